/*
 * Builds and refreshes a tabbed info window whose pages are mark-up strings put together in code.
 * Execute either creates the window through BuildWindow or brings the open one forward on the
 * wanted page. BuildWindow lays out empty panels and leaves captions, page text and header picture
 * to Retext, which SetLanguage also calls, so both paths fill the window by the same code. The
 * widgets are found again by object name, and window_ turns null by itself once the window is
 * freed.
 */
#include "app/QKLInfoDialogObj.h"

#include "app/QKLProgMenus.h"
#include "controls/HTMLPanel.h"
#include "controls/StretchImage.h"
#include "lang/SprResGlobal.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

namespace tally {

namespace {

// Text ids.
constexpr int32_t kTextWindowCaption = 686;    // "Help and Introduction"
// Headings inside the pages; the tab captions have their own list below. The two can differ: page
// 5002 is headed by text 689 under a tab captioned with text 688.
constexpr int32_t kTextIntroduction = 658;
constexpr int32_t kTextOtherSoftware = 689;
constexpr int32_t kTextYourConcerns = 711;
constexpr int32_t kTextReportHeading = 714;
constexpr int32_t kTextIndividual = 691;
constexpr int32_t kTextWhyDonate = 692;
constexpr int32_t kTextLicenceAbout = 694;

// Tab captions of the pages 5000 .. 5005.
constexpr int32_t kTabCaptions[] = {658, 688, 659, 691, 692, 694};

// The versions of a fixed text stand in the order English, German, Spanish, French; a new text has
// to keep it.
constexpr TFixedText kSoftwareIntro{
    "Besides this program, we offer a number of other small tools for everyday work with files, texts and "
    "pictures. Here is a short overview:",
    "Neben diesem Programm bieten wir eine Reihe weiterer kleiner Werkzeuge für die tägliche Arbeit mit "
    "Dateien, Texten und Bildern an. Hier ein kurzer Überblick:",
    "Además de este programa, ofrecemos otras pequeñas herramientas para el trabajo diario con archivos, "
    "textos e imágenes. Aquí tiene un breve resumen:",
    "Outre ce programme, nous proposons d'autres petits outils pour le travail quotidien avec des fichiers, "
    "des textes et des images. En voici un bref aperçu :"};
constexpr TFixedText kAllSoftware{"All our programs", "Alle unsere Programme", "Todos nuestros programas",
                                  "Tous nos programmes"};
constexpr TFixedText kIndividualText{
    "We develop software to your requirements: from small tools that take a repetitive task off your hands "
    "to complete applications and web sites. We also adapt our existing programs to your needs.",
    "Wir entwickeln Software nach Ihren Anforderungen: vom kleinen Werkzeug, das Ihnen eine wiederkehrende "
    "Aufgabe abnimmt, bis zu vollständigen Anwendungen und Webseiten. Auch unsere bestehenden Programme passen "
    "wir an Ihre Bedürfnisse an.",
    "Desarrollamos software según sus requisitos: desde pequeñas herramientas que le quitan una tarea "
    "repetitiva hasta aplicaciones y sitios web completos. También adaptamos nuestros programas a sus "
    "necesidades.",
    "Nous développons des logiciels selon vos besoins : du petit outil qui vous décharge d'une tâche "
    "répétitive aux applications et sites web complets. Nous adaptons aussi nos programmes existants à vos "
    "besoins."};
constexpr TFixedText kIndividualLink{"Individual software", "Individuelle Software", "Software individual",
                                     "Logiciel sur mesure"};
constexpr TFixedText kAdaptionLink{"Adaption of existing software", "Anpassung bestehender Software",
                                   "Adaptación de software existente", "Adaptation de logiciels existants"};
constexpr TFixedText kDonationLink{"Support this software with a donation",
                                   "Unterstützen Sie diese Software mit einer Spende",
                                   "Apoye este software con una donación", "Soutenez ce logiciel par un don"};
// The terms sentence is cut in three around its link, and BuildPageText joins the parts without
// adding spaces. The blanks at the cuts therefore belong to the texts, and the German verb has to
// follow the link.
constexpr TFixedText kTermsBefore{"This software is provided under our ", "Diese Software wird unter unseren ",
                                  "Este software se ofrece bajo nuestras ",
                                  "Ce logiciel est fourni selon nos "};
constexpr TFixedText kTermsLink{"terms of use", "Nutzungsbedingungen", "condiciones de uso",
                                "conditions d'utilisation"};
constexpr TFixedText kTermsAfter{". You use it at your own risk.",
                                 " bereitgestellt. Die Nutzung erfolgt auf eigene Gefahr.",
                                 ". Su uso es bajo su propio riesgo.", ". Vous l'utilisez à vos propres risques."};
constexpr TFixedText kVersionWord{"Version", "Version", "Versión", "Version"};
constexpr TFixedText kThanksHeading{"<b>Thanks</b><p2>", "<b>Danke</b><p2>", "<b>Agradecimientos</b><p2>",
                                    "<b>Remerciements</b><p2>"};
// Not text for the reader: these are picture names that page 5004 puts into an image tag, one for
// each language.
constexpr TFixedText kDonationPicture{"donen", "donde", "dones", "donfr"};

// A link of the mark-up to a page of the maker's site.
std::string SiteLink(std::string_view ASlug, int32_t ALanguage, std::string_view ACaption) {
  return "<a=" + RewriteWebLink(MakerPageAddress(ASlug, ALanguage), "", "") + ">" + std::string(ACaption) +
         "</a>";
}

// Prefix "hp" and page 5003 give "hp5003". The builder and the lookups of numbered widgets share
// this function, so their names cannot drift apart.
std::string Name(const char* APrefix, int32_t APage) { return APrefix + std::to_string(APage); }

}  // namespace

TInfoDialogObj::TInfoDialogObj(QWidget* AWindowParent) : windowParent_(AWindowParent) {}

TInfoDialogObj::~TInfoDialogObj() {
  // A window with a parent would otherwise stay open after this object is gone. If the user closed
  // it or the parent freed it first, the pointer is null and the delete does nothing.
  delete window_.data();
  HelpTexts.clear();
}

void TInfoDialogObj::SetLanguage(int32_t AValue) {
  language_ = AValue;
  if (window_) Retext();
}

// An open window is not filled again here, so identity fields or help texts changed meanwhile
// appear with the next SetLanguage or in a newly built window.
void TInfoDialogObj::Execute(int32_t APage) {
  if (!window_) {
    BuildWindow(APage);
    return;
  }
  auto* pc = window_->findChild<QTabWidget*>(QStringLiteral("pc"));
  auto* tab = window_->findChild<QWidget*>(QString::fromStdString(Name("tab", APage)));
  if (pc && tab) pc->setCurrentWidget(tab);
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void TInfoDialogObj::BuildWindow(int32_t APage) {
  auto* window = new QWidget(windowParent_, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window->setObjectName(QStringLiteral("infowindow"));
  window->setAttribute(Qt::WA_DeleteOnClose);
  // The program ends with its main window, whether this one is open or not.
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->resize(kClientWidth, kClientHeight);
  window->setMinimumSize(kMinWidth, kMinHeight);
  // Retext and eventFilter reach the window through this pointer, so it has to be set before
  // either has work to do.
  window_ = window;
  // Escape closes it, as it closes the program's dialogs.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);

  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* header = new TStretchImage(window);
  header->setObjectName(QStringLiteral("headerimg"));
  header->SetDrawBorderBottom(true);
  header->hide();
  layout->addWidget(header);

  auto* pcLayout = new QVBoxLayout();
  pcLayout->setContentsMargins(5, 10, 5, 5);
  layout->addLayout(pcLayout, 1);
  auto* pc = new QTabWidget(window);
  pc->setObjectName(QStringLiteral("pc"));
  pcLayout->addWidget(pc);

  for (int32_t id = kFirstPage; id <= kLastPage; ++id) {
    auto* tab = new QWidget(pc);
    tab->setObjectName(QString::fromStdString(Name("tab", id)));
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto* sb = new QScrollArea(tab);
    sb->setObjectName(QString::fromStdString(Name("sb", id)));
    sb->setFrameShape(QFrame::NoFrame);
    sb->setWidgetResizable(true);
    sb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sb->setProperty("Tag", id);
    tabLayout->addWidget(sb);
    auto* hp = new THTMLPanel();
    hp->setObjectName(QString::fromStdString(Name("hp", id)));
    // eventFilter reads this number to find the scroll area of the same page.
    hp->setProperty("Tag", id);
    hp->resize(kPanelWidth, 100);
    hp->SetPadding(kPanelPadding);
    hp->SetParagraphHeight(12);
    hp->SetParagraphHeight2(6);
    hp->SetLinkColor(kLinkColor);
    hp->SetTransparentColorBitmapRes(kTransparentColor);
    hp->SetAutoSize(true);
    // With height-for-width set, the scroll area asks the panel how tall it is at the current
    // viewport width. A narrower window can thus make the page longer and scroll it vertically,
    // while the horizontal bar stays off.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    hp->setSizePolicy(policy);
    // Passed on at build time: an opener set later reaches the panels of the next window, not
    // those of an open one. An empty one is not passed, which keeps the panel's own default.
    if (URLOpener) hp->URLOpener = URLOpener;
    hp->installEventFilter(this);
    sb->setWidget(hp);
    pc->addTab(tab, QString());
    // A tab can become current only after it was added. For an APage outside 5000 to 5005 the
    // first tab stays current.
    if (id == APage) pc->setCurrentWidget(tab);
  }

  Retext();
  // Centres on the screen of the parent window, else on the primary one. Half of 730 by 600 puts
  // the corner 365 left of and 300 above the middle. Without a screen no position is set.
  if (QScreen* screen = windowParent_ && windowParent_->screen() ? windowParent_->screen()
                                                                 : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
  }
  window->show();
  window->raise();
  window->activateWindow();
}

void TInfoDialogObj::Retext() {
  QWidget* window = window_.data();
  if (!window) return;
  window->setWindowTitle(QString::fromStdString(Text(kTextWindowCaption)));
  auto* pc = window->findChild<QTabWidget*>(QStringLiteral("pc"));
  for (int32_t id = kFirstPage; id <= kLastPage; ++id) {
    auto* tab = window->findChild<QWidget*>(QString::fromStdString(Name("tab", id)));
    if (pc && tab) {
      const int index = pc->indexOf(tab);
      // The captions run parallel to the page numbers: page 5003 takes entry 3, text 691. A page
      // added to the range needs an entry there too, or the index runs past the array.
      if (index >= 0) pc->setTabText(index, QString::fromStdString(Text(kTabCaptions[id - kFirstPage])));
    }
    if (auto* hp = window->findChild<THTMLPanel*>(QString::fromStdString(Name("hp", id)))) {
      hp->SetURLAppendix(ProgURLRef);
      hp->SetURLAppendixForURLPart(MakerCatalogue().SiteWord);
      hp->SetHTML(BuildPageText(id));
    }
  }
  if (auto* header = window->findChild<TStretchImage*>(QStringLiteral("headerimg"))) {
    // The picture starts out null, so a missing callback and one that leaves it untouched both
    // hide the header, even when an earlier language had shown one.
    QImage picture;
    if (OnFetchHeaderImage) OnFetchHeaderImage(language_, picture);
    if (!picture.isNull()) {
      header->SetPicture(picture);
      header->setFixedHeight(header->OriginalImageHeight() + 1);
      header->show();
    } else {
      header->hide();
    }
  }
  window->update();
}

// The panels' wheel events come here first. One usual wheel step reports 120, so turning towards
// the user gives -120 and moves the bar 120 further down; the bar keeps the value within its
// range. Returning true ends the event, which could otherwise scroll the page a second time.
bool TInfoDialogObj::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::Wheel && window_) {
    const QVariant tag = AWatched->property("Tag");
    if (tag.isValid()) {
      auto* sb = window_->findChild<QScrollArea*>(QString::fromStdString(Name("sb", tag.toInt())));
      if (sb) {
        QScrollBar* bar = sb->verticalScrollBar();
        bar->setValue(bar->value() - static_cast<QWheelEvent*>(AEvent)->angleDelta().y());
        return true;
      }
    }
  }
  return QObject::eventFilter(AWatched, AEvent);
}

std::string TInfoDialogObj::BuildPageText(int32_t APage) const {
  const int32_t lang = language_;
  const TMakerCatalogue& maker = MakerCatalogue();
  const auto heading = [](int32_t AId) { return "<b>" + Text(AId) + "</b><p2>"; };
  std::string html;
  switch (APage) {
    case 5000:
      // Without help texts the introduction heading is left out too, so it does not stand over an
      // empty section; the section after it stays.
      if (!HelpTexts.empty()) {
        html += heading(kTextIntroduction);
        for (int32_t id : HelpTexts) html += Text(id) + "<p>";
      }
      html += heading(kTextYourConcerns) + Text(712) + "<p>" + Text(713);
      break;
    case 5001:
      html += heading(kTextReportHeading) + Text(715) + "<p>" + Text(716) + "<p>" + Text(717);
      break;
    case 5002:
      html += heading(kTextOtherSoftware) + std::string(PickFixedText(kSoftwareIntro, lang)) + "<p>";
      for (const TMakerProgram& program : maker.Programs) {
        // Leaves the running program out of the list of others. Both ids are upper-cased, so "Abc"
        // and "ABC" count as the same program.
        if (UTF8UpperCase(program.Id) == UTF8UpperCase(ProgID)) continue;
        html += "<b>" + std::string(program.Name) + "</b><br>" +
                std::string(PickFixedText(program.Description, lang)) + "<br>" +
                SiteLink(program.Slug, lang, MakerPageAddress(program.Slug, lang)) + "<p>";
      }
      html += SiteLink(maker.SoftwareSlug, lang, PickFixedText(kAllSoftware, lang));
      break;
    case 5003:
      html += heading(kTextIndividual) + std::string(PickFixedText(kIndividualText, lang)) + "<p>" +
              SiteLink(maker.IndividualSlug, lang, PickFixedText(kIndividualLink, lang)) + "<br>" +
              SiteLink(maker.AdaptionSlug, lang, PickFixedText(kAdaptionLink, lang));
      break;
    case 5004:
      html += heading(kTextWhyDonate) + "<img=" + std::string(PickFixedText(kDonationPicture, lang)) + "><p>" +
              SiteLink(maker.DonationSlug, lang, PickFixedText(kDonationLink, lang));
      break;
    case 5005: {
      html += heading(kTextLicenceAbout);
      html += std::string(PickFixedText(kTermsBefore, lang)) +
              SiteLink(maker.TermsSlug, lang, PickFixedText(kTermsLink, lang)) +
              std::string(PickFixedText(kTermsAfter, lang)) + "<p>";
      html += "© " + ProgYear;
      // Two different years are joined to a range; an empty or equal second year leaves the first
      // one alone.
      if (!ProgCompilationYear.empty() && ProgCompilationYear != ProgYear) html += "–" + ProgCompilationYear;
      html += " " + std::string(maker.RightsHolder);
      html += "<p>" + std::string(PickFixedText(kVersionWord, lang)) + " " + ProgVersion + "<p>";
      if (!InfoThanks.empty()) {
        html += "<br>" + std::string(PickFixedText(kThanksHeading, lang));
        for (const std::string& line : InfoThanks) html += line + "<br>";
      }
      break;
    }
    default:
      break;
  }
  return html;
}

}  // namespace tally
