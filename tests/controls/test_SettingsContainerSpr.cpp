/*
 * Builds settings containers in memory and checks how their captions, items and default texts
 * depend on the loaded language. Each test first fills the global text table, then adds tabs and
 * controls by index, and in most tests calls CreateControls before reading the widgets. A language
 * switch takes two steps: the text table is reloaded, then SetLanguage makes the container read it
 * again. Because the table is shared by the whole process, each test loads the texts it needs
 * before it builds a container. Values move between container, widgets and INI document by tab
 * name as section and control name as key.
 */
#include "controls/SettingsContainerSpr.h"

#include "controls/CheckBoxML.h"
#include "controls/EditWithButton.h"
#include "controls/IDComboBox.h"
#include "controls/PaddingButton.h"
#include "core/QKLDocINI.h"
#include "lang/ProgramTexts.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace tally;

namespace {

// Loads English and puts fake texts over the ids the tests read.
void LoadFakeTexts(const std::string& ASuffix) {
  // The load comes first because the fake texts are laid over the table it sets up. The highest id
  // written below is 804, so a count of 900 covers them all.
  LoadLanguage(0);
  SetLanguageTextCount(900);
  SetLanguageText(19, "Options" + ASuffix);
  SetLanguageText(791, "Tab five" + ASuffix);
  SetLanguageText(800, "Save & exit" + ASuffix);
  SetLanguageText(801, "Name" + ASuffix);
  SetLanguageText(802, "Default name" + ASuffix);
  SetLanguageText(803, "First" + ASuffix);
  SetLanguageText(804, "Second" + ASuffix);
  SetLanguageText(438, "Add" + ASuffix);
}

}  // namespace

// The Prog forms take a small number and store a text id. The expected pairs all differ by 786: 5
// gives 791, 14 gives 800 and 18 gives 804. A missing number gives -1, and so does the largest
// int, where adding the offset would overflow.
TEST(SettingsContainerSpr, ProgFormsMapNumbersToProgramTextIds) {
  LoadFakeTexts("");
  EXPECT_EQ(TSettingsContainerSpr::VariantToProgTextId(5), 791);
  EXPECT_EQ(TSettingsContainerSpr::VariantToProgTextId(std::nullopt), -1);
  EXPECT_EQ(TSettingsContainerSpr::VariantToProgTextId(std::numeric_limits<int>::max()), -1);

  TSettingsContainerSpr sc;
  // A tab without a number is refused and leaves no gap, so the next tab still gets index 0.
  EXPECT_EQ(sc.AddTabProg(std::nullopt, "none", -1, true, false), -1);
  EXPECT_EQ(sc.TabCount(), 0);
  const int32_t tab = sc.AddTabProg(5, "five", -1, true, false);
  ASSERT_EQ(tab, 0);
  EXPECT_EQ(sc.Tab(tab).Caption, "Tab five");
  EXPECT_EQ(sc.Tab(tab).CaptionSprId, 791);

  const int32_t check = sc.AddCheckBoxProg(tab, "check", true, 14);
  // Unlike a tab, a label without a number is still added; it just carries the text id -1.
  const int32_t label = sc.AddLabelProg(tab, std::nullopt);
  // Two kinds of number meet in this call: 15 is a program number and becomes 801, while the last
  // argument is already a text id and is stored unchanged as 802.
  const int32_t edit = sc.AddLabeledEditProg(tab, "edit", "x", 15, -1, 802);
  const int32_t group = sc.AddRadioGroup(tab, "group", 1);
  const int32_t radio = sc.AddRadioButtonProg(tab, group, 1, "one", 16);
  const int32_t list = sc.AddOrderedIDList(tab, "order", false);
  const int32_t item = sc.AddOrderedIDListItemProg(tab, list, 7, "seven", 17);
  const int32_t combo = sc.AddIDComboBox(tab, "combo", 2, "b", 801);
  // The result is the position of the item inside its combo box, not a control index. The item's
  // text id is kept in the combo's IntList2, here 18 turned into 804.
  EXPECT_EQ(sc.AddControlItemProg(combo, 2, "b", 18), 0);
  const int32_t size = sc.AddSizeTypeComboBox(tab, "size", sizeTypeMB, 801);
  const int32_t number = sc.AddNumberComboBox(tab, "number", 5, 1, 10, 1, 801);
  EXPECT_EQ(sc.Control(check).CaptionTextId, 800);
  EXPECT_EQ(sc.Control(label).CaptionTextId, -1);
  EXPECT_EQ(sc.Control(edit).CaptionTextId, 801);
  EXPECT_EQ(sc.Control(edit).DefaultTextId, 802);
  EXPECT_EQ(sc.Control(radio).CaptionTextId, 802);
  EXPECT_EQ(sc.Control(item).CaptionTextId, 803);
  EXPECT_EQ(sc.Control(item).ItemValue, 7);
  EXPECT_EQ(sc.Control(combo).Kind, sckLabeledIDComboBox);
  EXPECT_EQ(sc.Control(combo).CaptionTextId, 801);
  EXPECT_EQ(sc.Control(combo).IntList2, TIntArray{804});
  EXPECT_EQ(sc.Control(size).SpaceBefore, false);
  EXPECT_EQ(sc.Control(number).Kind, sckLabeledNumberComboBox);
  // The start value 5 is not part of the list; IntList holds the three numbers that follow it in
  // the call.
  EXPECT_EQ(sc.Control(number).IntList, (TIntArray{1, 10, 1}));
}

// Covers each kind of caption a switch has to renew: tab, check box, edit label, combo items and
// list buttons. The widget pointers fetched after the first switch are used again after the
// second, so SetLanguage must relabel the existing widgets and not rebuild them.
TEST(SettingsContainerSpr, CaptionsFollowTheLanguage) {
  LoadFakeTexts("");
  TSettingsContainerSpr sc;
  const int32_t tab = sc.AddTabProg(5, "five", -1, true, true, scTabTypeLabel);
  const int32_t check = sc.AddCheckBoxProg(tab, "check", false, 14);
  const int32_t plain = sc.AddCheckBox(tab, "plain", false);
  // This caption has no text id behind it, so SetLanguage must leave it in place, yet its "&"
  // still has to be doubled for display.
  sc.Control(plain).Caption = "R&D";
  const int32_t edit = sc.AddLabeledEditProg(tab, "edit", "", 15);
  const int32_t combo = sc.AddIDComboBoxNoCaption(tab, "combo", 1, "a");
  sc.AddControlItemProg(combo, 1, "a", 17);
  // An item with text id -1 has no text to look up and shows as an empty entry, which still takes
  // its place at index 1.
  sc.AddControlItem(combo, 2, "b", -1);
  const int32_t view = sc.AddListView(tab);
  sc.AddListViewColumn(tab, view, 0, -1);
  const int32_t row = sc.AddListButtonRow(tab, view);
  sc.CreateControls();
  sc.SetLanguage(1);
  EXPECT_EQ(sc.Language(), 1);

  auto* box = dynamic_cast<TCheckBoxML*>(sc.Control(check).Control);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Caption(), "Save && exit");  // the toolkit draws one "&"
  EXPECT_EQ(dynamic_cast<TCheckBoxML*>(sc.Control(plain).Control)->Caption(), "R&&D");
  // The colon belongs to the label and not to the text. It is added after the lookup, which is why
  // it follows the suffix in "Name (de):" further down.
  EXPECT_EQ(qobject_cast<QLabel*>(sc.Control(edit).CaptionLabel)->text(), "Name:");
  auto* ids = dynamic_cast<TIDComboBox*>(sc.Control(combo).Control);
  ASSERT_NE(ids, nullptr);
  // The combo without a caption still owns a label widget; its text is empty and must stay so
  // after a switch.
  EXPECT_EQ(qobject_cast<QLabel*>(sc.Control(combo).CaptionLabel)->text(), "");
  EXPECT_EQ(ids->itemText(0), "First");
  const auto buttons = sc.Control(row).Control->findChildren<TPaddingButton*>();
  ASSERT_EQ(buttons.size(), 4);
  EXPECT_EQ(buttons[0]->text(), "Add...");

  LoadFakeTexts(" (de)");
  // The language number is the same as before, but the table behind it has changed. SetLanguage
  // must therefore read the texts again even when the number does not change.
  sc.SetLanguage(1);
  EXPECT_EQ(sc.Tab(tab).Caption, "Tab five (de)");
  EXPECT_EQ(qobject_cast<QLabel*>(sc.Control(edit).CaptionLabel)->text(), "Name (de):");
  EXPECT_EQ(qobject_cast<QLabel*>(sc.Control(combo).CaptionLabel)->text(), "");
  EXPECT_EQ(ids->itemText(0), "First (de)");
  EXPECT_EQ(ids->itemText(1), "");
  EXPECT_EQ(buttons[0]->text(), "Add (de)...");
  EXPECT_EQ(sc.StrCaptionOptionButtons(), "Options (de)");
}

// Three edits share the default text 802 and then part ways: one is changed through its widget,
// one is loaded from a file and one is left alone. Only the last may follow the language.
TEST(SettingsContainerSpr, DefaultTextsFollowUntilSetByUserOrFile) {
  LoadFakeTexts("");
  TSettingsContainerSpr sc;
  const int32_t tab = sc.AddTab(801, "general", -1, true, true, scTabTypeLabel);
  const int32_t typed = sc.AddLabeledEdit(tab, "typed", "", 801, -1, 802);
  const int32_t loaded = sc.AddLabeledEdit(tab, "loaded", "", 801, -1, 802);
  const int32_t left = sc.AddLabeledEdit(tab, "left", "", 801, -1, 802);
  sc.CreateControls();
  sc.SetLanguage(0);
  auto* typedEdit = qobject_cast<QLineEdit*>(sc.Control(typed).Control);
  auto* leftEdit = qobject_cast<QLineEdit*>(sc.Control(left).Control);
  EXPECT_EQ(leftEdit->text(), "Default name");
  EXPECT_FALSE(sc.Control(left).Modified);  // applying texts is no user change
  // Writing to the widget from outside counts as a user change, whereas the same kind of write
  // made by SetLanguage does not. The container has to tell the two apart, or each switch would
  // freeze the defaults.
  typedEdit->setText("mine");

  LoadFakeTexts(" (de)");
  sc.SetLanguage(1);
  EXPECT_EQ(leftEdit->text(), "Default name (de)");
  EXPECT_EQ(sc.GetValueText(left, ""), "Default name (de)");
  EXPECT_EQ(typedEdit->text(), "mine");

  TDocINI ini;
  // The document holds a value for one edit. The other two have no key, so loading must keep
  // "mine" in the typed one.
  ini.WriteString("general", "loaded", "from file");
  sc.LoadFromINI(ini);
  LoadFakeTexts(" (en)");
  sc.SetLanguage(0);
  EXPECT_EQ(sc.GetValueText(loaded, ""), "from file");
  EXPECT_EQ(typedEdit->text(), "mine");
  // A reset takes the default in the loaded language.
  sc.ResetToDefaults();
  // The reset also ends the user's claim on both values, and they take the text loaded last, with
  // the suffix "(en)".
  EXPECT_EQ(typedEdit->text(), "Default name (en)");
  EXPECT_EQ(sc.GetValueText(loaded, ""), "Default name (en)");
}

TEST(SettingsContainerSpr, FolderButtonTakesTheChosenFolder) {
  LoadFakeTexts("");
  TSettingsContainerSpr sc;
  const int32_t tab = sc.AddTab(801, "general", -1, true, true, scTabTypeLabel);
  const int32_t folder = sc.AddEditWithButton(tab, "folder", "/start", 801);
  std::vector<std::string> asked;
  std::optional<std::string> answer = "/chosen";
  // The replacement dialog records the folder it is opened with and returns the answer variable by
  // reference, so the test can change the reply between clicks.
  sc.SetFolderDialog([&](QWidget*, const std::string& AInitial) {
    asked.push_back(AInitial);
    return answer;
  });
  sc.CreateControls();
  auto* edit = dynamic_cast<TEditWithButton*>(sc.Control(folder).Control);
  ASSERT_NE(edit, nullptr);
  edit->ButtonControl()->click();
  EXPECT_EQ(asked, std::vector<std::string>{"/start"});
  EXPECT_EQ(sc.GetValueText(folder, ""), "/chosen");
  EXPECT_EQ(edit->Value(), "/chosen");
  answer = std::nullopt;  // cancelled: nothing changes
  edit->ButtonControl()->click();
  // The dialog was opened with the current value, "/chosen", and not with the "/start" given at
  // creation.
  EXPECT_EQ(asked.back(), "/chosen");
  EXPECT_EQ(sc.GetValueText(folder, ""), "/chosen");
}

// Every settings file holds the default texts of the language it was
// written in. Such a text, in whatever language, stays a default: it takes
// the loaded language at once and follows the next switch. Any other text
// is the user's and stays as written, through a switch and a save.
TEST(SettingsContainerSpr, ALoadedDefaultOfAnyLanguageStaysADefault) {
  // The cases compare texts across real languages, so the program's own texts are installed in
  // place of fake ones.
  InstallProgramTexts();
  constexpr int32_t kSize = 193;  // "Size", a column header
  constexpr int32_t kNo = 925;    // "no", derived in the program's range
  struct Case {
    std::string Stored;
    int32_t TextId;
    bool Default;
  };
  const std::vector<Case> cases = {
      {TextOfLanguage(kSize, kLanguageNumberEN), kSize, true},
      {TextOfLanguage(kSize, kLanguageNumberDE), kSize, true},
      {TextOfLanguage(kSize, kLanguageNumberJA), kSize, true},
      {TextOfLanguage(kNo, kLanguageNumberDE), kNo, true},
      {TextOfLanguage(kNo, kLanguageNumberEN), kNo, true},
      {"Bytes", kSize, false},
      {"", kSize, false},
      {"size", kSize, false},  // not a default in any language
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    // The previous case ended in German, so each one starts by loading English again, with a new
    // container whose Modified flag is untouched.
    LoadLanguage(kLanguageNumberEN);
    TSettingsContainerSpr sc;
    const int32_t tab = sc.AddTab(kSize, "column_size", -1, true, true, scTabTypeLabel);
    const int32_t edit = sc.AddLabeledEdit(tab, "header", Text(c.TextId), 789, -1, c.TextId);
    sc.CreateControls();
    sc.SetLanguage(kLanguageNumberEN);
    auto* line = qobject_cast<QLineEdit*>(sc.Control(edit).Control);
    ASSERT_NE(line, nullptr);

    TDocINI ini;
    ini.WriteString("column_size", "header", c.Stored);
    sc.LoadFromINI(ini);
    EXPECT_EQ(sc.Control(edit).Modified, !c.Default);
    const std::string english = c.Default ? TextOfLanguage(c.TextId, kLanguageNumberEN) : c.Stored;
    // The fallback "?" tells a missing value from an empty one: the case that stores "" must give
    // "" back, since an empty text is a user's choice too.
    EXPECT_EQ(sc.GetValueText(edit, "?"), english);
    EXPECT_EQ(line->text().toStdString(), english);

    // The table is loaded before the container is told, because SetLanguage applies whatever texts
    // are loaded at that moment.
    LoadLanguage(kLanguageNumberDE);
    sc.SetLanguage(kLanguageNumberDE);
    const std::string german = c.Default ? Text(c.TextId) : c.Stored;
    EXPECT_EQ(sc.GetValueText(edit, "?"), german);
    EXPECT_EQ(line->text().toStdString(), german);
    TDocINI saved;
    sc.SaveToINI(saved);
    // A default is saved as plain text in the current language. The file has no mark for it, so
    // the next load must recognise it by its wording.
    EXPECT_EQ(saved.ReadString("column_size", "header", "?"), german);

    // A file without the section leaves a default a default.
    sc.LoadFromINI(TDocINI());
    // The same check covers the user's texts, which must remain marked as modified when the file
    // says nothing about them.
    EXPECT_EQ(sc.Control(edit).Modified, !c.Default);
  }
  // The text table outlives this test, so English is put back for whatever runs next.
  LoadLanguage(kLanguageNumberEN);
}
