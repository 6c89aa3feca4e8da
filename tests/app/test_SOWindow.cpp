// The settings window on the offscreen platform: pages and names, value
// transfer both ways without stray change events, the language switch, the
// layout rules of a custom tab and the height rule.

#include "app/QKLInfoDialogObj.h"
#include "app/QKLSettingsObjectWindow.h"
#include "app/u_prog.h"

#include "AppTestUtil.h"
#include "controls/HTMLPanel.h"
#include "controls/QKLControlArranger.h"
#include "controls/QKLControlHelpers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <map>
#include <utility>
#include <vector>

namespace tally {
namespace {

// A count and the hook it stands in front of, both shared between CountingHook and the language
// test. That test must set both before it counts.
int gLoads = 0;
TLanguageLoadHook gPreviousHook = nullptr;
// Counts a language load and then passes it on, so the texts still change as usual while the hook
// is in place.
void CountingHook(int32_t ALanguage) {
  ++gLoads;
  if (gPreviousHook) gPreviousHook(ALanguage);
}

// One call of OnCustomControlChange. The defaulted comparison works member by member, so comparing
// with an expected Report checks id, text and value at once.
struct Report {
  int32_t id;
  std::string text;
  int32_t value;
  bool operator==(const Report&) const = default;
};

// Each test gets a fresh settings object with the file association and auto start parts on and the
// code page tab left off. No window exists until the test calls ShowSettingsWindow, so a test adds
// its controls first and shows the window afterwards. Tests then look widgets up by object name
// and compare them with the model in s_ and with the change events gathered in reports_.
class SOWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::UseEnglish();
    s_.SetProgName("Tallyscope");
    s_.SetProgFileExtSettings("tys");
    s_.SetLanguages(TLanguageSet::All());
    s_.SetTabFileAssociations(true);
    s_.SetTabAutoStart(true);
    InstallSettingsWindow(s_);
    // Stores the events in the order they arrive. The lambda refers to the fixture itself, and
    // TearDown deletes a window still open while reports_ is alive.
    s_.OnCustomControlChange = [this](int32_t AId, const std::string& AText, int32_t AValue) {
      reports_.push_back({AId, AText, AValue});
    };
  }
  // Removes a window the test left open. After CloseWindow, or when none was shown, Window() is
  // null and nothing is deleted.
  void TearDown() override {
    if (TSOWindow* w = Window()) delete w;
  }
  // Asks the settings object afresh at each call, so the result follows closing and reopening; it
  // is null while there is no window.
  TSOWindow* Window() const { return dynamic_cast<TSOWindow*>(s_.WindowView()); }
  // Searches the whole window for a child with that object name and the type T. It gives null
  // without a window, and also when the name exists but belongs to a widget of another type.
  template <class T>
  T* Find(const char* AName) const {
    return Window() ? Window()->findChild<T*>(QString::fromLatin1(AName)) : nullptr;
  }
  QWidget* Page(const char* AName) const { return Find<QWidget>(AName); }
  // Closes the window and proves that both the widget and the settings object's pointer to it are
  // gone. A failed ASSERT here leaves only this helper, not the test that called it.
  void CloseWindow() {
    QPointer<TSOWindow> w = Window();
    ASSERT_TRUE(w);
    w->close();
    // Closing a window with WA_DeleteOnClose only posts its deletion. No event loop runs in the
    // test to carry that out, so the posted DeferredDelete events are delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(s_.WindowView(), nullptr);
  }

  TSettingsObj s_;
  std::vector<Report> reports_;
};

TEST_F(SOWindowTest, BuildsThisProgramsPagesAndOpensOnTheFirstForAnAbsentTab) {
  const int32_t tab0 = s_.AddCustomTab(478, "export_text");
  s_.AddCustomTab(479, "export_html");
  s_.AddCustomCheckBox(tab0, 1, false, "k", true, false, 0);
  s_.ShowSettingsWindow(kSOTabCodePage);  // the code-page tab is off
  TSOWindow* w = Window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ActiveTabId(), 0);
  EXPECT_EQ(w->PageControl()->objectName(), "pc");
  QStringList names;
  for (int i = 0; i < w->PageControl()->count(); ++i) names << w->PageControl()->widget(i)->objectName();
  // Custom tabs come first, in the order they were added, and the fixed pages follow. The code
  // page tab is off and so leaves no page and no gap.
  EXPECT_EQ(names, (QStringList{"tab0", "tab1", "tab_systemintegration", "tab_lang", "tab_save"}));
  EXPECT_EQ(w->width(), kSOWindowWidth);
  // Only a lower bound, since the window may grow to fit the page it shows.
  EXPECT_GE(w->height(), kSOWindowHeight);
  EXPECT_EQ(w->minimumSize(), QSize(kSOWindowMinWidth, kSOWindowMinHeight));
  EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(w->windowTitle(), "Settings");
  EXPECT_EQ(w->PageControl()->tabText(2), "System Integration");
  // Twelve offered languages here plus the one without a table: one radio each.
  EXPECT_EQ(Page("tab_lang")->findChildren<QRadioButton*>().size(), 13);
  EXPECT_TRUE(reports_.empty());  // building raises no change events

  s_.ShowSettingsWindow(kSOTabSave);  // open: only selects
  EXPECT_EQ(Window(), w);
  EXPECT_EQ(w->ActiveTabId(), kSOTabSave);
  // The page shown got its captions and help text.
  EXPECT_EQ(Find<QAbstractButton>("bt_save_save_profile")->text(), "Save as Profile...");
  auto* help = Find<THTMLPanel>("hp_save");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->LinkColor(), kSOHelpLinkColor);
  EXPECT_EQ(help->URLAppendixForURLPart(), kSettingsHelpSiteWord);
  // The panel's markup writes a link as "<a=" followed by the address and ">". The expected
  // address comes from the same helper the window's help text relies on, so a changed address does
  // not break the test.
  EXPECT_NE(help->HTML().find("<a=" + SettingsHelpAddress(TSOHelpTopic::Settings, 0) + ">"), std::string::npos);
}

TEST_F(SOWindowTest, ValuesSurviveClosingAndLoadsUpdateTheOpenWindowSilently) {
  const int32_t tab = s_.AddCustomTab(478, "export_csv");
  // The default "10" is also a number, so the record starts with the text "10" and the integer 10.
  // The typing below depends on that.
  const int32_t edit = s_.AddCustomEdit(tab, 1, true, "separator", "10", false, 0, 0);
  const int32_t check = s_.AddCustomCheckBox(tab, 1, false, "quote", false, false, 0);
  s_.ShowSettingsWindow(0);
  // Widgets of a custom control are named by a prefix for the kind and the index that the Add call
  // returned, so the edit with index 0 is "ed0". The temporary string lives until the end of the
  // statement, long enough for Find.
  auto* ed = Find<QLineEdit>(("ed" + std::to_string(edit)).c_str());
  ASSERT_NE(ed, nullptr);
  // Emptied before the reports are dropped, so that whatever the clearing reports is not taken for
  // a result of the typing.
  ed->clear();
  reports_.clear();
  QTest::keyClicks(ed, "abc");
  EXPECT_EQ(s_.GetCustomText(edit, ""), "abc");
  // "abc" is no number, so the integer keeps its last value: text "10" with 10 becomes text "abc"
  // with 10.
  EXPECT_EQ(s_.CustomControls()[static_cast<size_t>(edit)].ValueInt, 10);
  ASSERT_FALSE(reports_.empty());
  // Keys arrive one at a time and may each raise a report, so only the last one is expected to
  // carry the whole text.
  EXPECT_EQ(reports_.back(), (Report{edit, "abc", 10}));
  Find<QCheckBox>(("cb" + std::to_string(check)).c_str())->click();
  EXPECT_TRUE(s_.GetCustomBool(check, false));
  CloseWindow();

  s_.ShowSettingsWindow(0);
  EXPECT_EQ(Find<QLineEdit>(("ed" + std::to_string(edit)).c_str())->text(), "abc");
  EXPECT_TRUE(Find<QCheckBox>(("cb" + std::to_string(check)).c_str())->isChecked());

  QTemporaryDir dir;
  const std::string path = dir.filePath("s.tys").toStdString();
  // A section bears the name of a custom tab and a key the name of its control, while [settings]
  // holds the standard values. Each value differs from the current state: the separator is "abc",
  // the quote box was just checked, and the file turns it off with 0.
  apptest::WriteAll(path, "[export_csv]\r\nseparator=;\r\nquote=0\r\n[settings]\r\nautosave=1\r\n");
  reports_.clear();
  int saveEvents = 0;
  s_.OnSaveSettingsChange = [&] { ++saveEvents; };
  ASSERT_TRUE(s_.LoadSettingsFromPath(path, false));
  EXPECT_EQ(Find<QLineEdit>(("ed" + std::to_string(edit)).c_str())->text(), ";");
  EXPECT_FALSE(Find<QCheckBox>(("cb" + std::to_string(check)).c_str())->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("cb_save_auto")->isChecked());
  // Loading writes into the widgets of the open window. If those writes counted as user input,
  // both checks would fail, and the model could be overwritten halfway through a load.
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(saveEvents, 0);
  EXPECT_EQ(s_.GetCustomText(edit, ""), ";");
}

TEST_F(SOWindowTest, RadioItemsAndStandardControlsReachTheModel) {
  const int32_t tab = s_.AddCustomTab(478, "export_html");
  // The group holds the value and has the default 2; the items only offer values for it. The item
  // with value 2 is therefore the one checked when the window opens.
  const int32_t group = s_.AddCustomRadioGroup(tab, "formattinglevel", 2);
  const int32_t item0 = s_.AddCustomRadioItem(tab, group, 0, "0", 1, false, 0, 0);
  const int32_t item2 = s_.AddCustomRadioItem(tab, group, 2, "2", 1, false, 0, 0);
  s_.ShowSettingsWindow(0);
  EXPECT_TRUE(Find<QRadioButton>(("rb" + std::to_string(item2)).c_str())->isChecked());
  Find<QRadioButton>(("rb" + std::to_string(item0)).c_str())->click();
  // The change is reported under the index of the group, not of the item clicked, with the item's
  // value as text and as number.
  EXPECT_EQ(reports_.back(), (Report{group, "0", 0}));
  EXPECT_EQ(s_.GetCustomText(group, ""), "0");
  EXPECT_EQ(s_.CustomControls()[static_cast<size_t>(group)].ValueInt, 0);

  int saveEvents = 0;
  s_.OnSaveSettingsChange = [&] { ++saveEvents; };
  Find<QRadioButton>("rb_save_appdir")->click();
  EXPECT_TRUE(s_.SaveToAppDir());
  Find<QCheckBox>("cb_save_windowsize")->click();
  EXPECT_FALSE(s_.SaveWindowSize());
  // One event for each of the two clicks: the choice of the folder and the window size box, which
  // starts out checked.
  EXPECT_EQ(saveEvents, 2);

  TFileAssociationPairs offered;
  // Takes the place of the dialog and keeps the pairs it would have been given, so the click below
  // returns without anything opening.
  s_.ShowFileAssociationsDialogProc = [&](const std::string&, const std::string&, const TFileAssociationPairs& APairs) {
    offered = APairs;
  };
  // Entries are split at the bar and trimmed. " ext | Desc " gives "ext" and "Desc", "x" has no
  // bar and is dropped, and "|Desc" is kept with an empty extension. The program's own settings
  // extension, "tys", comes ahead of them.
  s_.SetFileExtensions({" ext | Desc ", "x", "|Desc"});
  Find<QAbstractButton>("bt_fileassociations")->click();
  EXPECT_EQ(offered, (TFileAssociationPairs{{"tys", "Settings"}, {"ext", "Desc"}, {"", "Desc"}}));
}

TEST_F(SOWindowTest, ChoosingALanguageRecaptionsAndTheSameLanguageLoadsNothing) {
  s_.AddCustomTab(478, "export_text");
  // Read before the new hook is set. In the other order CountingHook would find itself here and
  // call itself without end.
  gPreviousHook = LanguageLoadHook();
  SetLanguageLoadHook(&CountingHook);
  gLoads = 0;
  std::vector<int32_t> changes;
  s_.OnLanguageChange = [&](int32_t ALanguage) { changes.push_back(ALanguage); };
  s_.ShowSettingsWindow(kSOTabLanguage);
  EXPECT_EQ(gLoads, 0);
  // A marker title. The language is already 0, so the title's return to "Settings" shows that the
  // captions are written again although no language was loaded.
  Window()->setWindowTitle("x");
  s_.SetLanguage(0);
  EXPECT_EQ(gLoads, 0);
  EXPECT_EQ(Window()->windowTitle(), "Settings");
  Find<QRadioButton>("rb_language_1")->click();
  EXPECT_EQ(gLoads, 1);
  // Only the click appears here; setting the language to the one already active reported no
  // change.
  EXPECT_EQ(changes, std::vector<int32_t>{1});
  EXPECT_EQ(Window()->windowTitle(), QString::fromStdString(Text(11)));
  // Guards the check above, which would also hold if the text table had stayed English and the
  // title with it.
  EXPECT_NE(Window()->windowTitle(), "Settings");
  EXPECT_NE(Find<THTMLPanel>("hp_languagemissing")->HTML().find(SettingsHelpAddress(TSOHelpTopic::Translation, 1)),
            std::string::npos);
  // The loaded texts are shared by the whole test program, so English is put back for the tests
  // that follow, and after it the former hook.
  s_.SetLanguage(0);
  SetLanguageLoadHook(gPreviousHook);
}

// The Language page keeps its geometry across a switch however it was
// reached: opened on it, or made current from another page of an open
// window (through the page control or the menu's way in).
TEST_F(SOWindowTest, TheLanguagePageKeepsItsGeometryHoweverItWasOpened) {
  s_.AddCustomTab(478, "export_text");
  const auto geometry = [this] {
    // The widths of the heading and the button follow their captions; their
    // rows and the radio buttons stay.
    std::vector<QRect> rects;
    for (const char* name : {"la_languagesettings", "bt_savelanguage"}) {
      const QRect r = Find<QWidget>(name)->geometry();
      rects.emplace_back(r.x(), r.y(), 0, r.height());
    }
    for (const char* name : {"rb_language_0", "rb_language_6", "rb_language_9"})
      rects.push_back(Find<QWidget>(name)->geometry());
    return rects;
  };
  for (const int way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    if (way == 0) {
      s_.ShowSettingsWindow(kSOTabLanguage);
    } else {
      s_.ShowSettingsWindow(kSOTabSave);
      if (way == 1)
        Find<QTabWidget>("pc")->setCurrentWidget(Page("tab_lang"));
      else
        s_.ShowSettingsWindow(kSOTabLanguage);
    }
    ASSERT_EQ(Find<QTabWidget>("pc")->currentWidget(), Page("tab_lang"));
    const std::vector<QRect> before = geometry();
    Find<QRadioButton>("rb_language_1")->click();
    EXPECT_EQ(geometry(), before);
    Find<QRadioButton>("rb_language_0")->click();
    EXPECT_EQ(geometry(), before);
    // Each way needs a window built anew. With the old one still open, ShowSettingsWindow would
    // only select a page in it. Deleting it directly avoids waiting for a posted deletion.
    delete Window();
  }
  s_.SetLanguage(0);
}

TEST_F(SOWindowTest, CustomTabLayoutFollowsTheArrangerRules) {
  const int32_t tab = s_.AddCustomTab(478, "t");
  const int32_t head1 = s_.AddCustomLabel(tab, 478, true, false, 0, 0);
  const int32_t label = s_.AddCustomLabel(tab, 479, false, false, 0, 0);
  const int32_t head2 = s_.AddCustomLabel(tab, 478, true, false, 10, 0);
  const int32_t head3 = s_.AddCustomLabel(tab, 478, true, false, 0, 0);
  const int32_t wide = s_.AddCustomEdit(tab, 1, false, "wide", "", false, 0, -1);
  const int32_t left = s_.AddCustomEdit(tab, 506, true, "a", "1", false, 0, 185);
  const int32_t beside = s_.AddCustomEdit(tab, 532, true, "b", "2", true, 313, 185);
  const int32_t check = s_.AddCustomCheckBox(tab, 1, false, "c", false, false, 0);
  s_.ShowSettingsWindow(0);
  QWidget* page = Page("tab0");
  // One record can own two widgets under the same index: an edit is found as "ed" and its caption
  // as "la", each followed by that index.
  const auto w = [&](const char* APrefix, int32_t AIndex) {
    return page->findChild<QWidget*>(QString::fromLatin1(APrefix) + QString::number(AIndex));
  };
  const int left0 = s_.ControlArrangementStartPositionLeft();
  const int row = s_.ControlArrangementSpaceVerticalBetweenControls();
  const int section = s_.ControlArrangementSpaceVertical();
  // First-record heading: no space; a later indented heading: none; one without indent: one.
  EXPECT_EQ(w("la", head1)->geometry().topLeft(), QPoint(left0, s_.ControlArrangementStartPositionTop()));
  // QRect::bottom() is the last row inside the rectangle, y + height - 1, so the + 1 gives the
  // first free row. A label at y 12 with height 20 has bottom 31, and the next control starts at
  // 32 plus the row space.
  EXPECT_EQ(w("la", label)->y(), w("la", head1)->geometry().bottom() + 1 + row);
  EXPECT_EQ(w("la", head2)->y(), w("la", label)->geometry().bottom() + 1 + row);
  EXPECT_EQ(w("la", head2)->x(), left0 + 10);
  EXPECT_EQ(w("la", head3)->y(), w("la", head2)->geometry().bottom() + 1 + row + section);
  // Width -1: from the left start to the same margin on the right, and it follows the page.
  QWidget* ed = w("ed", wide);
  EXPECT_EQ(w("la", wide)->x(), left0);
  EXPECT_LT(w("la", wide)->y(), ed->y());
  EXPECT_EQ(ed->x(), left0);
  EXPECT_EQ(page->width() - (ed->x() + ed->width()), left0);
  // The edit has to grow with the page. The events are processed first so that the resize has
  // reached the page before the margin is measured again.
  Window()->resize(Window()->width() + 100, Window()->height());
  QApplication::processEvents();
  EXPECT_EQ(page->width() - (ed->x() + ed->width()), left0);
  // Label to the right, fixed width; beside with indent 313 starts at 325.
  EXPECT_EQ(w("ed", left)->width(), 185);
  EXPECT_EQ(w("la", left)->x(), w("ed", left)->x() + 185 + 7);
  // The indent counts from the left start and not from the control before it: 12 + 313 = 325. The
  // caption follows at 325 + 185 + 7 = 517.
  EXPECT_EQ(w("ed", beside)->x(), 325);
  EXPECT_EQ(w("la", beside)->x(), 325 + 185 + 7);
  EXPECT_EQ(w("ed", beside)->y(), w("ed", left)->y());
  // The row of label and edit is centred on the taller; the check box below starts anew.
  const QWidget* la = w("la", left);
  const QWidget* edl = w("ed", left);
  EXPECT_EQ(la->y() + la->height() / 2, edl->y() + edl->height() / 2);
  EXPECT_EQ(w("cb", check)->x(), left0);
  EXPECT_GT(w("cb", check)->y(), edl->geometry().bottom());
}

// An edit with its caption on top cannot stand beside another control. The window reports this in
// a message and goes on: the edit still exists on the page and can be found by name.
TEST_F(SOWindowTest, LabelOnTopBesideIsReportedAndNotPlaced) {
  const int32_t tab = s_.AddCustomTab(478, "t");
  s_.AddCustomLabel(tab, 478, true, false, 0, 0);
  const int32_t top = s_.AddCustomEdit(tab, 1, false, "e", "", true, 0, 0);
  // Must be in place before the window is shown, because the message comes while the page is being
  // built.
  TRecordingDialogService recorder;
  TScopedDialogService scoped(recorder);
  s_.ShowSettingsWindow(0);
  ASSERT_FALSE(recorder.Calls.empty());
  EXPECT_EQ(recorder.Calls[0].Text, "\"ctEditTextTop AddBeside Not Implemented\"");
  EXPECT_NE(Page("tab0")->findChild<QWidget*>("ed" + QString::number(top)), nullptr);
}

// The height follows the page being shown, not the tallest page there is: opened on the short tab,
// the window keeps its standard height although the long tab exists. Once the long tab has made it
// grow, going back leaves it at that height.
TEST_F(SOWindowTest, TheWindowGrowsForALongTabAndNeverShrinks) {
  const int32_t longTab = s_.AddCustomTab(478, "long");
  for (int i = 0; i < 30; ++i) s_.AddCustomCheckBox(longTab, 1, false, "k" + std::to_string(i), false, false, 0);
  const int32_t shortTab = s_.AddCustomTab(479, "short");
  s_.AddCustomCheckBox(shortTab, 1, false, "s", false, false, 0);
  s_.ShowSettingsWindow(shortTab);
  EXPECT_EQ(Window()->height(), kSOWindowHeight);
  s_.ShowSettingsWindow(longTab);
  const int grown = Window()->height();
  EXPECT_GT(grown, kSOWindowHeight);
  s_.ShowSettingsWindow(shortTab);
  EXPECT_EQ(Window()->height(), grown);
}

// Builds one control of each kind on a single tab, checks that each has its widget, and then works
// the buttons and the characters box against a shared target edit.
TEST_F(SOWindowTest, EveryKindIsBuiltAndTheButtonsAct) {
  const int32_t tab = s_.AddCustomTab(478, "all");
  std::vector<int32_t> ids;
  // The kinds serve as indexes into ids and into the prefixes below, so ctHeading has to be 0 and
  // the kinds must follow one another without gaps. Each control is added in a general form and
  // given its real kind before the window is built.
  for (int kind = ctHeading; kind <= ctCheckBoxChars; ++kind) {
    const int32_t i = s_.AddCustomControl(tab, 1, true, "k" + std::to_string(kind), 0, "", false, 0, 0);
    s_.CustomControl(i)->Kind = static_cast<TSOControlType>(kind);
    ids.push_back(i);
  }
  const int32_t target = s_.AddCustomEdit(tab, 1, false, "target", "ab", false, 0, 0);
  TSOCustomControlRec& chars = *s_.CustomControl(ids[ctCheckBoxChars]);
  // The box switches the characters in its own ValueText on and off in the text of the linked
  // edit. The reset button below names the control it resets by the index in its ValueText.
  chars.LinkedIndex = target;
  chars.ValueText = "c";
  s_.CustomControl(ids[ctButtonResetControls])->ValueText = std::to_string(target);
  s_.CustomControl(ids[ctComboBox])->ComboItems = {"x", "y"};
  s_.CustomControl(ids[ctAlignmentComboBoxTextTop])->ValueInt = 2;
  std::vector<int32_t> clicks;
  s_.OnButtonClick = [&](int32_t AId) { clicks.push_back(AId); };
  TRecordingDialogService recorder;
  recorder.InputAnswers = {"typed text"};
  TScopedDialogService scoped(recorder);
  s_.ShowSettingsWindow(0);
  QWidget* page = Page("tab0");
  // One name prefix per kind, in the order of the enumeration; a new kind needs its entry at the
  // matching place. The empty entry belongs to the radio group, which the loop skips because its
  // items carry the widgets.
  const char* prefixes[] = {"la", "la", "cb", "rb", "ed", "ed", "ed", "co", "co", "co", "bt", "bt", "",  "rb",
                            "ce", "ce", "fe", "fe", "cp", "cp", "ac", "ac", "av", "av", "bt", "bt", "cb"};
  for (int kind = ctHeading; kind <= ctCheckBoxChars; ++kind) {
    SCOPED_TRACE(kind);
    if (kind == ctRadioGroup) continue;
    QWidget* c = page->findChild<QWidget*>(prefixes[kind] + QString::number(ids[static_cast<size_t>(kind)]));
    ASSERT_NE(c, nullptr);
    // The record also points to the widget built for it, so model and page can be matched in both
    // directions.
    EXPECT_EQ(s_.CustomControls()[static_cast<size_t>(ids[static_cast<size_t>(kind)])].Control, c);
  }
  EXPECT_EQ(page->findChild<QComboBox*>("ac" + QString::number(ids[ctAlignmentComboBoxTextTop]))->currentText(),
            "Center");
  EXPECT_TRUE(reports_.empty());

  const auto button = [&](int AKind) {
    return page->findChild<QAbstractButton*>("bt" + QString::number(ids[static_cast<size_t>(AKind)]));
  };
  button(ctButtonEvent)->click();
  EXPECT_EQ(clicks, std::vector<int32_t>{ids[ctButtonEvent]});
  // The recorder answers the memo dialog with its prepared text, which is stored as the text of
  // the button's own record.
  button(ctButtonTextInput)->click();
  EXPECT_EQ(s_.GetCustomText(ids[ctButtonTextInput], ""), "typed text");
  ASSERT_FALSE(recorder.Calls.empty());
  EXPECT_EQ(recorder.Calls.back().Kind, rdkInputMemo);

  auto* charsBox = page->findChild<QCheckBox*>("cb" + QString::number(ids[ctCheckBoxChars]));
  auto* targetEdit = page->findChild<QLineEdit*>("ed" + QString::number(target));
  reports_.clear();
  charsBox->click();
  EXPECT_EQ(targetEdit->text(), "abc");
  EXPECT_EQ(s_.GetCustomText(target, ""), "abc");
  ASSERT_FALSE(reports_.empty());
  // "ab" plus "c" gives "abc", reported under the target's index and not the box's. The value is 0
  // because the target's text has never been a number.
  EXPECT_EQ(reports_.back(), (Report{target, "abc", 0}));
  // Returns the target to the text it was added with, "ab", in the widget and in the model.
  button(ctButtonResetControls)->click();
  EXPECT_EQ(targetEdit->text(), "ab");
  EXPECT_EQ(s_.GetCustomText(target, ""), "ab");
}

TEST_F(SOWindowTest, CodePageTabSetsTheEncodingAndTheMark) {
  s_.SetTabCodePage(true);
  std::vector<std::pair<int32_t, bool>> changes;
  s_.OnCodePageChange = [&](int32_t ACode, bool ABom) { changes.emplace_back(ACode, ABom); };
  s_.ShowSettingsWindow(kSOTabCodePage);
  EXPECT_EQ(Window()->ActiveTabId(), kSOTabCodePage);
  EXPECT_EQ(Find<QRadioButton>("rb_codepage_65002"), nullptr);
  ASSERT_NE(Find<QRadioButton>("rb_codepage_65001"), nullptr);
  EXPECT_TRUE(Find<QRadioButton>("rb_codepage_65001")->isChecked());
  Find<QRadioButton>("rb_codepage_1252")->click();
  Find<QCheckBox>("cb_writebom")->click();
  // Each event carries the whole state: the second repeats the code page 1252 and adds the mark.
  EXPECT_EQ(changes, (std::vector<std::pair<int32_t, bool>>{{1252, false}, {1252, true}}));
  s_.ResetSettings();
  EXPECT_TRUE(Find<QRadioButton>("rb_codepage_65001")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("cb_writebom")->isChecked());
  // The reset moved the controls of the open window without raising an event, so the two from the
  // clicks are still the only ones.
  EXPECT_EQ(changes.size(), 2u);
}

TEST(SOWindowRules, HeightRuleAndHelpAddresses) {
  struct Case {
    int height, bottom, expected;
  };
  // The height stays as long as the lowest control ends no deeper than the height less 45: 480 -
  // 45 = 435 still fits. One more row and the height is built up from the bottom edge, the space
  // and 45: 436 + 12 + 45 = 493, so it jumps by 13 rather than 1.
  for (const Case& c : {Case{480, 300, 480}, Case{480, 435, 480}, Case{480, 436, 436 + 12 + 45},
                        Case{300, 600, 600 + 12 + 45}}) {
    EXPECT_EQ(SettingsWindowHeight(c.height, c.bottom, 12), c.expected) << c.height << " " << c.bottom;
  }
  // Number 7 leads to the same address as 0, while the pairs below must be told apart.
  EXPECT_EQ(SettingsHelpAddress(TSOHelpTopic::Settings, 0), SettingsHelpAddress(TSOHelpTopic::Settings, 7));
  EXPECT_NE(SettingsHelpAddress(TSOHelpTopic::Settings, 1), SettingsHelpAddress(TSOHelpTopic::Settings, 0));
  EXPECT_NE(SettingsHelpAddress(TSOHelpTopic::Settings, 4), SettingsHelpAddress(TSOHelpTopic::Settings, 6));
  // A search from position 0 backwards can match only at the start, so this asks whether the text
  // begins with a link.
  EXPECT_EQ(SettingsHelpHTML(0, TSOHelpTopic::Unicode, 0).rfind("<a=", 0), 0u);
}

TEST(SOWindowRules, TheWindowGoesWithItsSettingsObject) {
  apptest::UseEnglish();
  // Declared outside the block so that it outlives the settings object and can show that the
  // window went with it.
  QPointer<TSOWindow> window;
  {
    TSettingsObj s;
    InstallSettingsWindow(s);
    s.ShowSettingsWindow(kSOTabSave);
    window = dynamic_cast<TSOWindow*>(s.WindowView());
    ASSERT_FALSE(window.isNull());
  }
  EXPECT_TRUE(window.isNull());
}

TEST(SOWindowRules, TheMainWindowOpensTheSettingsWindowAndItsLanguageReachesEverything) {
  apptest::UseEnglish();
  // Declared before the program, which receives its address, and so destroyed after it.
  apptest::FakeDialogs dialogs;
  Tprog prog(&dialogs);
  auto* entry = prog.findChild<QAction*>(QStringLiteral("m_settings_language"));
  ASSERT_NE(entry, nullptr);
  const QString english = entry->text();
  entry->trigger();
  QPointer<TSOWindow> window = dynamic_cast<TSOWindow*>(prog.SP().Settings().WindowView());
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(window->findChild<QTabWidget*>(QStringLiteral("pc"))->currentWidget()->objectName(), "tab_lang");
  auto* german = window->findChild<QRadioButton*>(QStringLiteral("rb_language_1"));
  ASSERT_NE(german, nullptr);
  german->click();
  EXPECT_EQ(prog.SP().Language(), 1);
  // The choice made in the settings window has also reached the main window's menu, whose entry
  // was read in English before.
  EXPECT_NE(entry->text(), english);
  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  LoadLanguage(0);
}

// A language switch on the Language page: every open window of the program
// gets its title again once the program's name of the new language is in
// place (the window system shows that name after each title), and the page
// keeps its geometry, so the next click still lands where it was aimed.
TEST(SOWindowRules, ALanguageSwitchRetitlesEveryWindowAndKeepsTheLanguagePage) {
  apptest::UseEnglish();
  apptest::FakeDialogs dialogs;
  Tprog prog(&dialogs);
  // The title signals observed below come from the native window handle, which a widget does not
  // have before it is shown.
  prog.show();
  prog.findChild<QAction*>(QStringLiteral("m_settings_language"))->trigger();
  QPointer<TSOWindow> window = dynamic_cast<TSOWindow*>(prog.SP().Settings().WindowView());
  ASSERT_FALSE(window.isNull());
  prog.SP().InfoDialog().Execute(5000);
  QWidget* info = prog.findChild<QWidget*>(QStringLiteral("infowindow"));
  ASSERT_NE(info, nullptr);
  QApplication::processEvents();

  // What each window's title last became, with the program's name of that moment.
  std::map<QWidget*, std::pair<QString, QString>> last;
  for (QWidget* w : {static_cast<QWidget*>(&prog), static_cast<QWidget*>(window.data()), info}) {
    ASSERT_NE(w->windowHandle(), nullptr);
    QObject::connect(w->windowHandle(), &QWindow::windowTitleChanged, w, [&last, w](const QString& ATitle) {
      last[w] = {ATitle, QApplication::applicationDisplayName()};
    });
  }
  QWidget* page = window->findChild<QWidget*>(QStringLiteral("tab_lang"));
  ASSERT_NE(page, nullptr);
  const auto geometry = [page] {
    std::vector<QRect> rects;
    for (const QRadioButton* rb : page->findChildren<QRadioButton*>()) rects.push_back(rb->geometry());
    return rects;
  };
  const std::vector<QRect> before = geometry();

  struct Case {
    int32_t Language;
    const char* Name;
    bool Renamed;  // the program's name changes with this switch
  };
  // The cases depend on their order, since Renamed compares with the case before: Italian brings
  // "Tallyscope" back after "Zaehlsicht" and so renames, while Japanese and English then keep that
  // name.
  for (const Case& c : {Case{kLanguageNumberDE, "Zaehlsicht", true}, Case{kLanguageNumberIT, "Tallyscope", true},
                        Case{kLanguageNumberJA, "Tallyscope", false}, Case{kLanguageNumberEN, "Tallyscope", false}}) {
    SCOPED_TRACE(c.Language);
    // Forgets the titles of the previous switch, so an entry found below was made by this one.
    last.clear();
    window->findChild<QRadioButton*>(QStringLiteral("rb_language_") + QString::number(c.Language))->click();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::applicationDisplayName().toStdString(), c.Name);
    EXPECT_EQ(prog.windowTitle().toStdString(), c.Name);
    EXPECT_EQ(window->windowTitle().toStdString(), Text(11));
    for (QWidget* w : {static_cast<QWidget*>(&prog), static_cast<QWidget*>(window.data()), info}) {
      SCOPED_TRACE(w->objectName().toStdString());
      const auto it = last.find(w);
      // Without an entry the window's title did not change during this switch. That is accepted
      // only where the program's name stayed the same.
      if (it == last.end()) {
        EXPECT_FALSE(c.Renamed);  // no new name to show
        continue;
      }
      EXPECT_EQ(it->second.first, w->windowTitle());
      EXPECT_EQ(it->second.second.toStdString(), c.Name);
    }
    EXPECT_EQ(geometry(), before);
  }
  // Every language leaves the radio buttons where they were.
  for (int32_t l = 0; l < kLanguageEnumCount; ++l) {
    const int32_t number = LanguageToNumber(static_cast<TLanguages>(l));
    auto* radio = window->findChild<QRadioButton*>(QStringLiteral("rb_language_") + QString::number(number));
    // A language without a radio button on the page is passed over.
    if (!radio) continue;
    SCOPED_TRACE(number);
    radio->click();
    EXPECT_EQ(geometry(), before);
  }
  window->close();
  info->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  LoadLanguage(0);
}

TEST(SOWindowRules, SystemIntegrationButtonsOpenTheirDialogsOverTheWindow) {
  apptest::UseEnglish();
  apptest::UseScratchConfigFolder();
  TSettingsObj s;
  s.SetProgName("Tallyscope");
  s.SetProgFileExtSettings("tys");
  InstallSettingsWindow(s);
  s.SetTabFileAssociations(true);
  s.SetTabAutoStart(true);
  s.ShowSettingsWindow(7003);
  QPointer<TSOWindow> window = dynamic_cast<TSOWindow*>(s.WindowView());
  ASSERT_FALSE(window.isNull());
  for (const char* button : {"bt_fileassociations", "bt_autostart"}) {
    QWidget* shown = nullptr;
    QWidget* parent = nullptr;
    // Queued before the click, because click() does not return while the modal dialog is open. The
    // timer fires inside the dialog's own event loop, notes the dialog and its parent, and closes
    // it, which lets the click return. If no dialog is active, shown stays null and the check
    // below fails.
    QTimer::singleShot(0, [&] {
      shown = QApplication::activeModalWidget();
      if (shown == nullptr) return;
      parent = shown->parentWidget();
      shown->close();
    });
    auto* widget = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
    ASSERT_NE(widget, nullptr) << button;
    widget->click();
    ASSERT_NE(shown, nullptr) << button;
    // The dialog must have the settings window as its parent; that places it over this window. The
    // parent was noted while the dialog was open, since the dialog itself may be gone by now.
    EXPECT_EQ(parent, window.data()) << button;
  }
  window->close();
}

}  // namespace
}  // namespace tally
