/*
 * Runs a modal font chooser: a name box above a font list, with a side panel that holds the
 * example text, the name filter and eight class switches. One TFontManager is made with the dialog
 * and outlives its windows, while Execute builds a window, runs it and deletes it again. Input in
 * the panel goes to the manager as a filter, ListChanged then brings the row count up to date, and
 * the rows pull their text through OnData by visible index. Font classes are drawn on the
 * manager's worker thread; StartClassifying sets that going and a window timer collects the
 * results in PollClasses.
 */
#include "controls/QKLFontSelectDialog.h"

#include "controls/CheckBoxML.h"
#include "controls/FontListBox.h"
#include "controls/QKLControlHelpers.h"
#include "controls/QKLGraphicsHelpers.h"

#include <QDialog>

#include <algorithm>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace tally {

namespace {

constexpr int kMargin = 10;          // outer spacing of the rows
constexpr int kPanelGap = 5;         // below every part of the side panel
constexpr int kHeadingGap = 15;      // above every heading but the first
constexpr int kButtonPadding = 12;   // caption padding of OK and Cancel
constexpr const char* kNamePlaceholder = "%name%";

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

QLabel* Heading(const std::string& AText, QWidget* AParent) {
  auto* label = new QLabel(Q(AText), AParent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// "Sample %name%" with the font Arial gives "Sample Arial"; an example without the placeholder
// shows the same text in every row.
std::string FontExampleText(const std::string& AExample, const std::string& AFontName) {
  return ReplaceAll(AExample, kNamePlaceholder, AFontName);
}

// The families are loaded here, before a window exists, and BuildWindow takes its rows from that
// list. A null platform makes the manager use the Qt one.
TFontSelectDialog::TFontSelectDialog(bool AShowAdvanced, std::shared_ptr<TFontPlatform> APlatform)
    : showAdvanced_(AShowAdvanced), manager_(std::make_unique<TFontManager>(std::move(APlatform))) {
  manager_->LoadSystemFonts();
}

// The window has to go while manager_ is still alive, because its callbacks read the manager. The
// manager is destroyed after this body and then waits for a font its worker is still drawing.
TFontSelectDialog::~TFontSelectDialog() { delete window_; }

// The index follows the panel order: 0 to 2 are the types, 3 and 4 the character widths, 5 to 7
// the line weights. The result is null outside that range and also after Execute has deleted its
// window.
QCheckBox* TFontSelectDialog::ClassSwitch(int AIndex) const {
  return AIndex >= 0 && AIndex < kClassSwitchCount ? switches_[AIndex] : nullptr;
}

void TFontSelectDialog::BuildWindow() {
  window_ = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                     Qt::WindowCloseButtonHint);
  window_->setMinimumSize(kMinWidth, kMinHeight);
  window_->resize(kWindowWidth, kWindowHeight);
  auto* outer = new QVBoxLayout(window_);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Top row: the name box.
  nameBox_ = new QLineEdit(Q(InitialFont), window_);
  nameBox_->setObjectName(QStringLiteral("NameBox"));
  auto* top = new QHBoxLayout;
  top->setContentsMargins(kMargin, kMargin, kMargin, 0);
  top->addWidget(nameBox_);
  outer->addLayout(top);

  // Main area: the font list and the side panel.
  auto* main = new QHBoxLayout;
  main->setContentsMargins(kMargin, kMargin, 0, 0);
  main->setSpacing(kMargin);
  fontList_ = new TFontListBox(window_);
  fontList_->setObjectName(QStringLiteral("FontList"));
  fontList_->SetShowFont(true);
  fontList_->SetShowSubTitle(true);
  fontList_->SetFontSize(kListFontSize);
  fontList_->SetOwnerData(true);
  fontList_->OnData = [this](TFontListBox&, std::string& AFontName, std::string& ATextFont, std::string& ASubTitle,
                             TFontStyles& AStyles, int32_t AIndex) {
    // The list may count style variants while the rows read visible fonts:
    // a row beyond them stays empty.
    const TFMFontRec rec = manager_->GetVisibleFont(AIndex);
    AFontName = rec.Name;
    AStyles = 0;
    // The example box is created after the list, so a row requested before then falls back to the
    // font name.
    ATextFont = exampleBox_ ? FontExampleText(exampleBox_->text().toStdString(), rec.Name) : rec.Name;
    ASubTitle = rec.Name;
  };
  fontList_->OnSelectFont = [this](TFontListBox&, const std::string& AName) {
    // While the name box has the focus its text stays as it is, so a selection change does not
    // overwrite what is being typed.
    if (!nameBox_->hasFocus()) nameBox_->setText(Q(AName));
  };
  main->addWidget(fontList_, 1);

  sidePanel_ = new QWidget(window_);
  sidePanel_->setObjectName(QStringLiteral("SidePanel"));
  sidePanel_->setMinimumWidth(kAdvancedWidth);
  sidePanel_->setMaximumWidth(kAdvancedWidth);
  auto* panel = new QVBoxLayout(sidePanel_);
  panel->setContentsMargins(kMargin, 0, kMargin, 0);
  panel->setSpacing(kPanelGap);
  panel->addWidget(Heading(StrExampleText, sidePanel_));
  // The placeholder alone is the starting example, so each row shows its own font's name until the
  // text is edited.
  exampleBox_ = new QLineEdit(Q(kNamePlaceholder), sidePanel_);
  exampleBox_->setObjectName(QStringLiteral("ExampleBox"));
  panel->addWidget(exampleBox_);
  // The layout already leaves kPanelGap between neighbours, so 15 - 5 = 10 extra pixels make up
  // the full heading gap.
  panel->addSpacing(kHeadingGap - kPanelGap);
  panel->addWidget(Heading(StrFilter, sidePanel_));
  filterBox_ = new QLineEdit(Q(FilterNameStr), sidePanel_);
  filterBox_->setObjectName(QStringLiteral("FilterBox"));
  filterBox_->setToolTip(Q(StrFilterDesMultiCommaSemicolon));
  panel->addWidget(filterBox_);
  const std::string* groups[3] = {&StrType, &StrCharacterWidth, &StrLineWeight};
  const std::string* captions[kClassSwitchCount] = {&StrSerif,     &StrSansSerif,     &StrOthers,
                                                    &StrFixedWidth, &StrVariableWidth, &StrThin,
                                                    &StrAverage,   &StrThick};
  // Group g owns the switches from groupStart[g] up to, but not including, groupStart[g + 1]:
  // group 1, the character width, gets 3 and 4. The captions above must keep this order, since
  // ApplyClassSwitches addresses the switches by number.
  const int groupStart[4] = {0, 3, 5, 8};
  for (int g = 0; g < 3; ++g) {
    panel->addSpacing(kHeadingGap - kPanelGap);
    panel->addWidget(Heading(*groups[g], sidePanel_));
    for (int k = groupStart[g]; k < groupStart[g + 1]; ++k) {
      auto* box = new TCheckBoxML(*captions[k], sidePanel_);
      // Checked before the signal is connected: a toggle at this point would run
      // ApplyClassSwitches while later entries of switches_ have no box yet.
      box->setChecked(true);
      applied_[k] = true;
      QObject::connect(box, &QCheckBox::toggled, window_, [this] { ApplyClassSwitches(); });
      switches_[k] = box;
      panel->addWidget(box);
    }
  }
  panel->addStretch(1);
  sidePanel_->hide();
  main->addWidget(sidePanel_);
  outer->addLayout(main, 1);

  // Bottom row: Cancel and OK at the left, Advanced at the right.
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  cancelButton_ = new QPushButton(window_);
  cancelButton_->setObjectName(QStringLiteral("CancelButton"));
  okButton_ = new QPushButton(window_);
  okButton_->setObjectName(QStringLiteral("OkButton"));
  okButton_->setDefault(true);
  advancedButton_ = new QPushButton(window_);
  advancedButton_->setObjectName(QStringLiteral("AdvancedButton"));
  for (QPushButton* button : {cancelButton_, okButton_, advancedButton_}) button->setMinimumWidth(kButtonMinWidth);
  bottom->addWidget(cancelButton_);
  bottom->addWidget(okButton_);
  bottom->addStretch(1);
  bottom->addWidget(advancedButton_);
  // Only this button's handler shows the side panel, so without the button the example, filter and
  // switches stay out of reach.
  advancedButton_->setVisible(showAdvanced_);
  outer->addLayout(bottom);

  QObject::connect(okButton_, &QPushButton::clicked, window_, &QDialog::accept);
  QObject::connect(cancelButton_, &QPushButton::clicked, window_, &QDialog::reject);
  QObject::connect(advancedButton_, &QPushButton::clicked, window_, [this] {
    // The window grows by the panel's width first, so the list keeps its own width when the panel
    // appears.
    window_->resize(window_->width() + kAdvancedWidth, window_->height());
    sidePanel_->show();
    advancedButton_->hide();
    StartClassifying();  // the switches are in reach now: have their classes ready
  });
  classTimer_ = new QTimer(window_);
  classTimer_->setInterval(kClassPollMs);
  QObject::connect(classTimer_, &QTimer::timeout, window_, [this] { PollClasses(); });
  QObject::connect(filterBox_, &QLineEdit::textChanged, window_, [this](const QString& AText) {
    manager_->SetFilter(AText.toStdString());
    ListChanged();
  });
  // The example reaches the rows only through OnData, so the fonts and the row count stay the same
  // and a repaint is enough.
  QObject::connect(exampleBox_, &QLineEdit::textChanged, fontList_, [this] { fontList_->update(); });

  fontList_->SetCount(manager_->FontCountVisible());
  // The initial font, when it is listed, starts as the current row.
  const std::string initialUpper = UTF8UpperCase(InitialFont);
  for (int32_t i = 0; i < manager_->FontCountVisible(); ++i) {
    const TFMFontRec rec = manager_->GetVisibleFont(i);
    // Upper-cased names are compared, so an initial font "arial" finds "Arial", and the listed
    // spelling is what the list receives.
    if (rec.UpperName != initialUpper) continue;
    fontList_->SetInitialFontName(rec.Name);
    fontList_->SelectIndex(i, true);
    break;
  }
}

void TFontSelectDialog::ShowWindow() {
  window_->setWindowTitle(Q(StrCaption));
  okButton_->setText(Q(StrOk));
  cancelButton_->setText(Q(StrCancel));
  advancedButton_->setText(Q(StrAdvanced + "..."));
  // Both buttons get the larger of the two fitted widths. The captions must be set before this, as
  // the fit depends on them.
  const int width = std::max(FitControlWidth(okButton_, TFontMetricsMeasurer(okButton_->font()), kButtonMinWidth,
                                             kButtonPadding),
                             FitControlWidth(cancelButton_, TFontMetricsMeasurer(cancelButton_->font()),
                                             kButtonMinWidth, kButtonPadding));
  okButton_->setFixedWidth(width);
  cancelButton_->setFixedWidth(width);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = window_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window_->move(frame.topLeft());
  }
}

// Can be called repeatedly: the manager starts no second worker while results are outstanding, and
// an active timer is left running. The busy cursor appears only with a switch off, because only
// then are fonts missing from the list until their classes arrive.
void TFontSelectDialog::StartClassifying() {
  manager_->StartBackgroundClassification();
  // Classes the process drew before come at once: the worker may be done
  // already, with its results still to be taken.
  if (manager_->UnclassifiedCount() > 0 && !classTimer_->isActive()) classTimer_->start();
  if (classTimer_->isActive() && AnySwitchOff()) fontList_->setCursor(Qt::BusyCursor);
}

void TFontSelectDialog::PollClasses() {
  const int32_t applied = manager_->TakeBackgroundClasses();
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The worker counts as running until its last results are taken (taking
  // them may start another one, for fonts it never had).
  const bool finished = !manager_->BackgroundClassificationRunning();
  // With every switch on, classes do not affect which fonts are listed, so there is nothing to
  // refresh. Otherwise new classes refresh the list at most once per kListRefreshMs, and the final
  // poll refreshes regardless of the interval, which picks up batches that came too soon after the
  // previous refresh.
  if (AnySwitchOff() && (applied > 0 || finished) && (finished || now - lastRefreshMs_ >= kListRefreshMs)) {
    RefreshKeepingSelection();
    lastRefreshMs_ = now;
  }
  if (finished) {
    classTimer_->stop();
    fontList_->unsetCursor();
  }
}

// Reads the states recorded by ApplyClassSwitches, not the check boxes themselves.
bool TFontSelectDialog::AnySwitchOff() const {
  return std::find(std::begin(applied_), std::end(applied_), false) != std::end(applied_);
}

// The order matters: applied_ is updated before AnySwitchOff reads it, and StartClassifying comes
// before SetFilters. Once classification is deferred to the worker, the filter skips fonts without
// classes; otherwise it would draw each of them on this thread and block the window.
void TFontSelectDialog::ApplyClassSwitches() {
  bool wanted[kClassSwitchCount];
  for (int k = 0; k < kClassSwitchCount; ++k) wanted[k] = switches_[k]->isChecked();
  std::copy(std::begin(wanted), std::end(wanted), std::begin(applied_));
  // Fonts still without classes stay out of a filtered list until the
  // worker has drawn them.
  if (AnySwitchOff()) StartClassifying();
  // The manager expects type, weight, width, while the panel is ordered type, width, weight; hence
  // 5, 6, 7 come before 3, 4. Passing all eight together runs the filter once.
  manager_->SetFilters(wanted[0], wanted[1], wanted[2], wanted[5], wanted[6], wanted[7], wanted[3], wanted[4]);
  if (!AnySwitchOff() || !classTimer_->isActive()) fontList_->unsetCursor();
  ListChanged();
}

void TFontSelectDialog::RefreshKeepingSelection() {
  const int32_t current = fontList_->ItemIndex();
  const std::string name = current >= 0 ? manager_->GetVisibleFont(current).Name : std::string();
  const std::string topName = manager_->GetVisibleFont(fontList_->TopIndex()).Name;
  ListChanged();
  // The current font and the old top row are found again by name; the
  // selection first, since selecting scrolls to the selected row.
  int32_t newCurrent = -1, newTop = -1;
  for (int32_t i = 0; i < manager_->FontCountVisible() && (newCurrent < 0 || newTop < 0); ++i) {
    const std::string visible = manager_->GetVisibleFont(i).Name;
    if (newCurrent < 0 && !name.empty() && visible == name) newCurrent = i;
    if (newTop < 0 && !topName.empty() && visible == topName) newTop = i;
  }
  if (newCurrent >= 0) fontList_->SelectIndex(newCurrent, true);
  if (newTop >= 0) fontList_->MakeVisible(newTop);
}

void TFontSelectDialog::ListChanged() {
  // Rows are visible fonts times style variants: 40 fonts in two variants count as 80.
  const int32_t count = manager_->StyleFontCountVisible();
  if (count == fontList_->Count()) {
    // Other fonts in as many rows: the rows' heights and selection are stale.
    fontList_->ResetItems();
    fontList_->update();
  } else {
    fontList_->SetCount(count);
  }
}

bool TFontSelectDialog::Execute() {
  delete window_;
  BuildWindow();
  ShowWindow();
  // The zero delay postpones this until exec has entered its event loop, so OnShown runs with the
  // modal window up.
  QTimer::singleShot(0, window_, [this] {
    fontList_->setFocus();
    if (OnShown) OnShown(*this);
  });
  const bool ok = window_->exec() == QDialog::Accepted;
  // Read before the window is deleted, since the box goes with it. The text is stored after Cancel
  // too, so only the result tells whether the choice was accepted.
  InitialFont = nameBox_->text().toStdString();
  delete window_;
  window_ = nullptr;
  // These widgets were children of the window and died with it; clearing the pointers makes
  // ClassSwitch return null instead of a dangling box.
  nameBox_ = nullptr;
  fontList_ = nullptr;
  exampleBox_ = nullptr;
  filterBox_ = nullptr;
  sidePanel_ = nullptr;
  okButton_ = cancelButton_ = advancedButton_ = nullptr;
  std::fill(std::begin(switches_), std::end(switches_), nullptr);
  classTimer_ = nullptr;  // the worker goes on; the next window takes what it found
  return ok;
}

}  // namespace tally
