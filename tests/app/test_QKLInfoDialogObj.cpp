/*
 * Tests the information window's object in two ways: page texts are taken from BuildPageText and
 * compared as strings, and the window is driven through Execute and examined by its child widgets.
 * Those are found by object names that carry the page number, such as tab5005, hp5005 and sb5000,
 * so renaming a widget breaks the lookups. The fixture gives each test a new object with fixed
 * program data, from which the expected version, years and link appendix follow.
 */
#include "app/QKLInfoDialogObj.h"

#include "AppTestUtil.h"
#include "app/QKLProgMenus.h"
#include "controls/HTMLPanel.h"
#include "controls/StretchImage.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

namespace tally {
namespace {

class InfoDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::UseEnglish();
    info.ProgID = "TY";
    info.ProgYear = "2009";
    info.ProgCompilationYear = "2020";
    info.ProgVersion = "20.12.24";
    info.ProgURLRef = "&rf=tyhwen201224";
  }
  // Identifies the page by its object name, not its position among the tabs. The window must exist
  // and contain the tab widget "pc", as neither is checked here.
  static QString Current(QWidget* AWindow) {
    return AWindow->findChild<QTabWidget*>(QStringLiteral("pc"))->currentWidget()->objectName();
  }

  TInfoDialogObj info;
};

TEST_F(InfoDialogTest, ExecuteBuildsOnceSwitchesPagesAndBuildsAfreshAfterClosing) {
  EXPECT_EQ(info.InfoWindow(), nullptr);
  info.Execute(5005);
  // A QPointer turns null when its widget is destroyed, which is how the test later tells a
  // deleted window from a merely hidden one.
  QPointer<QWidget> first = info.InfoWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(Current(first), QStringLiteral("tab5005"));
  EXPECT_EQ(first->minimumSize(), QSize(660, 550));
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Help and Introduction"));
  auto* pc = first->findChild<QTabWidget*>(QStringLiteral("pc"));
  ASSERT_EQ(pc->count(), 6);
  EXPECT_EQ(pc->tabText(0), QStringLiteral("Introduction"));
  EXPECT_EQ(pc->tabText(5), QStringLiteral("Licence/About"));
  auto* hp = first->findChild<THTMLPanel*>(QStringLiteral("hp5005"));
  ASSERT_NE(hp, nullptr);
  EXPECT_EQ(hp->HTML(), info.BuildPageText(5005));
  EXPECT_EQ(hp->URLAppendix(), "&rf=tyhwen201224");
  EXPECT_EQ(hp->URLAppendixForURLPart(), MakerCatalogue().SiteWord);
  EXPECT_EQ(hp->ParagraphHeight2(), 6);

  info.Execute(5001);
  // The same address shows that the open window was reused and only its page changed.
  EXPECT_EQ(info.InfoWindow(), first.data());
  EXPECT_EQ(Current(first), QStringLiteral("tab5001"));
  info.Execute(4999);  // no such page: only shown
  EXPECT_EQ(Current(first), QStringLiteral("tab5001"));

  first->close();
  // No event loop is running here to carry out a deferred deletion, so the test delivers those
  // events itself; without this the pointer could still be set after closing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(info.InfoWindow(), nullptr);
  info.Execute(5000);
  ASSERT_NE(info.InfoWindow(), nullptr);
  EXPECT_EQ(Current(info.InfoWindow()), QStringLiteral("tab5000"));

  // Escape closes it, wherever the focus is in it.
  QPointer<QWidget> second = info.InfoWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(second));
  // The key goes to the tab widget, not to the window, so Escape has to work from a child. The
  // wait above makes sure the window is active first.
  QTest::keyClick(second->findChild<QTabWidget*>(QStringLiteral("pc")), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(info.InfoWindow(), nullptr);
}

TEST_F(InfoDialogTest, HeaderPictureOnlyWhenOneIsSupplied) {
  info.Execute(5000);
  auto* header = info.InfoWindow()->findChild<TStretchImage*>(QStringLiteral("headerimg"));
  ASSERT_NE(header, nullptr);
  EXPECT_FALSE(header->isVisible());

  // Stays -1 if the callback is never called, so the check below also proves the call.
  int32_t askedFor = -1;
  info.OnFetchHeaderImage = [&](int32_t ALanguage, QImage& APicture) {
    askedFor = ALanguage;
    // Only German gets a picture; for another language APicture is left as it came, which stands
    // for "none supplied".
    if (ALanguage == kLanguageNumberDE) APicture = QImage(40, 20, QImage::Format_RGB32);
  };
  info.SetLanguage(kLanguageNumberDE);  // re-texts the open window
  EXPECT_EQ(askedFor, kLanguageNumberDE);
  EXPECT_TRUE(header->isVisible());
  // One more than the 20 rows of the supplied picture.
  EXPECT_EQ(header->height(), 21);
  info.SetLanguage(kLanguageNumberEN);
  // The German picture must not linger after the switch to a language without one.
  EXPECT_FALSE(header->isVisible());
}

TEST_F(InfoDialogTest, IntroductionPage) {
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // "begins with". Without help texts the page opens with text 711; with them, as below, it has
  // its own title and joins the texts with paragraph marks.
  EXPECT_EQ(info.BuildPageText(5000).rfind("<b>" + Text(711) + "</b><p2>", 0), 0u);
  info.HelpTexts = {957, 959};
  const std::string page = info.BuildPageText(5000);
  EXPECT_EQ(page.rfind("<b>Introduction</b><p2>" + Text(957) + "<p>" + Text(959) + "<p><b>Your Concerns</b>", 0), 0u);
  EXPECT_EQ(info.BuildPageText(5001).rfind("<b>Report Bug or Improvement</b><p2>", 0), 0u);
  EXPECT_EQ(info.BuildPageText(6000), "");
}

TEST_F(InfoDialogTest, LicencePagePerLanguageAndRightsLine) {
  struct Case {
    int32_t language;
    const char* version;
    const char* thanks;
  };
  // Japanese expects the English wording in both places. It also has to stay last, because the
  // checks after the loop run in the language of the last case.
  const Case cases[] = {
      {kLanguageNumberEN, "<p>Version 20.12.24<p>", "<b>Thanks</b><p2>"},
      {kLanguageNumberES, "<p>Versión 20.12.24<p>", "<b>Agradecimientos</b><p2>"},
      {kLanguageNumberDE, "<p>Version 20.12.24<p>", "<b>Danke</b><p2>"},
      {kLanguageNumberFR, "<p>Version 20.12.24<p>", "<b>Remerciements</b><p2>"},
      {kLanguageNumberJA, "<p>Version 20.12.24<p>", "<b>Thanks</b><p2>"},
  };
  info.InfoThanks = {"Ann", "Bo"};
  for (const Case& c : cases) {
    info.SetLanguage(c.language);
    const std::string page = info.BuildPageText(5005);
    EXPECT_NE(page.find(c.version), std::string::npos) << c.language;
    EXPECT_NE(page.find(std::string("<br>") + c.thanks + "Ann<br>Bo<br>"), std::string::npos) << c.language;
    // The search text stops at "Ver" so that it fits both "Version" and "Versión", and it pins the
    // rights line directly before the version.
    EXPECT_NE(page.find("© 2009–2020 " + std::string(MakerCatalogue().RightsHolder) + "<p>Ver"), std::string::npos);
  }
  // With both years equal, the range shrinks to a single "2009", and the page then holds no dash
  // at all.
  info.ProgCompilationYear = "2009";
  info.InfoThanks.clear();
  const std::string single = info.BuildPageText(5005);
  EXPECT_NE(single.find("© 2009 " + std::string(MakerCatalogue().RightsHolder)), std::string::npos);
  EXPECT_EQ(single.find("–"), std::string::npos);
  // Japanese is still set and its heading is "Thanks", so this does look for the heading that an
  // empty list of names must leave out.
  EXPECT_EQ(single.find("Thanks"), std::string::npos);
}

TEST_F(InfoDialogTest, SoftwarePageLeavesThisProgramOut) {
  // Lower case on purpose: the catalogue has "TY", so the program is left out only if the
  // comparison ignores case.
  info.ProgID = "ty";
  const std::string page = info.BuildPageText(5002);
  EXPECT_EQ(page.find("<b>Tallyscope</b>"), std::string::npos);
  for (const TMakerProgram& program : MakerCatalogue().Programs)
    if (program.Id != "TY") EXPECT_NE(page.find("<b>" + std::string(program.Name) + "</b>"), std::string::npos);
  EXPECT_NE(page.find("<a=https://www.quillmark.example/en/"), std::string::npos);
  info.SetLanguage(kLanguageNumberES);
  EXPECT_NE(info.BuildPageText(5002).find("<a=https://es.quillmark.example/"), std::string::npos);
  EXPECT_NE(info.BuildPageText(5004).find("<img=dones><p>"), std::string::npos);
}

TEST_F(InfoDialogTest, WheelScrollsOnlyThePageUnderIt) {
  // Forty copies of one text make the page much taller than its view, so that there is something
  // to scroll.
  info.HelpTexts = std::vector<int32_t>(40, 958);
  info.Execute(5000);
  QWidget* window = info.InfoWindow();
  // Lets pending layout work finish, since the scroll range is read right after.
  QApplication::processEvents();
  auto* sb0 = window->findChild<QScrollArea*>(QStringLiteral("sb5000"));
  auto* sb1 = window->findChild<QScrollArea*>(QStringLiteral("sb5001"));
  auto* hp0 = window->findChild<THTMLPanel*>(QStringLiteral("hp5000"));
  ASSERT_TRUE(sb0 && sb1 && hp0);
  // A range above 200 leaves room for the whole step of 120; a shorter one could cut it off and
  // spoil the check.
  ASSERT_GT(sb0->verticalScrollBar()->maximum(), 200);
  // An angle delta of -120 is one notch towards the user. The event goes to the panel inside the
  // scroll area, as it would with the mouse over the text, and is expected to move that area by
  // 120.
  QWheelEvent wheel(QPointF(10, 10), hp0->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(hp0, &wheel);
  EXPECT_EQ(sb0->verticalScrollBar()->value(), 120);
  EXPECT_EQ(sb1->verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace tally
