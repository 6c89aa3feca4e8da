// The settings object's model: defaults, custom tabs and controls with their
// values, registered objects and the reset.

#include "test_QKLSettingsObjectSupport.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

using settingstest::FakeObject;
using settingstest::FakeWindow;

// The expected values are the contract for a fresh object. Other tests lean on them: the storage
// setters test passes these same values to prove that nothing is raised, and the reset test
// expects code page 65001 to come back.
TEST(SettingsObject, StartsWithTheDocumentedDefaults) {
  TSettingsObj s;
  EXPECT_EQ(s.ProgFileExtSettings(), "cfg");
  EXPECT_EQ(s.StartSettingsFile(), "start.cfg");
  EXPECT_EQ(s.CodePage(), 65001);
  EXPECT_FALSE(s.CodePageWriteBOM());
  EXPECT_TRUE(s.TabLanguage());
  EXPECT_TRUE(s.TabSaveSettings());
  EXPECT_FALSE(s.TabCodePage());
  EXPECT_TRUE(s.SaveWindowSize());
  EXPECT_FALSE(s.SaveToAppDir());
  EXPECT_FALSE(s.AutoSaveOnExit());
  EXPECT_TRUE(s.FileExtensionSettings());
  EXPECT_EQ(s.ControlArrangementStartPositionLeft(), 12);
  EXPECT_EQ(s.ControlArrangementStartPositionTop(), 16);
  EXPECT_EQ(s.ControlArrangementSpaceVertical(), 12);
  EXPECT_EQ(s.ControlArrangementSpaceVerticalBetweenControls(), 7);
  s.SetProgFileExtSettings("tys");
  // The start file name follows the extension: "start." plus "cfg" at first, "start.tys" once the
  // extension is "tys". No separate setter is called for it here.
  EXPECT_EQ(s.StartSettingsFile(), "start.tys");
}

TEST(SettingsObject, EditValuesAsTextAndInteger) {
  struct Case {
    const char* text;
    int32_t valueInt, customInt;
    double customFloat;
  };
  // ValueInt takes the whole trimmed text as an integer or gives 0, so "12.5" yields 0.
  // GetCustomInt also takes fractions and rounds halves to the even neighbour: 12.5 to 12, 13.5 to
  // 14, -2.5 to -2. A comma counts as the decimal point. 1e20 is a valid float but does not fit an
  // int32_t, so both integers are 0.
  const Case cases[] = {
      {"12", 12, 12, 12.0},     {" 12 ", 12, 12, 12.0},  {"12.5", 0, 12, 12.5},
      {"13,5", 0, 14, 13.5},    {"-2.5", 0, -2, -2.5},   {"12abc", 0, 0, -1.0},
      {"", 0, 0, -1.0},         {"1e20", 0, 0, 1e20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TSettingsObj s;
    const int32_t tab = s.AddCustomTab(478, "t");
    const int32_t i = s.AddCustomEdit(tab, 1, true, "k", c.text, false, 0, 0);
    EXPECT_EQ(s.CustomControls()[static_cast<size_t>(i)].ValueInt, c.valueInt);
    EXPECT_EQ(s.CustomControls()[static_cast<size_t>(i)].Kind, ctEditTextRight);
    // The text comes back as entered; " 12 " keeps its blanks although the number is read without
    // them.
    EXPECT_EQ(s.GetCustomText(i, "x"), c.text);
    // The default -7 never shows up in the table: a text that is no number gives 0 for an index
    // that exists. GetCustomFloat differs and returns its default, here -1.0, for "12abc" and "".
    EXPECT_EQ(s.GetCustomInt(i, -7), c.customInt);
    EXPECT_DOUBLE_EQ(s.GetCustomFloat(i, -1.0), c.customFloat);
  }
}

TEST(SettingsObject, GettersGiveTheirDefaultsOutOfRangeAndForWrongTexts) {
  TSettingsObj s;
  const int32_t tab = s.AddCustomTab(1, "t");
  const int32_t red = s.AddCustomColorEdit(tab, 1, false, "c", "red", false, 0, 0);
  // Blanks around a colour and lower-case digits are accepted, whereas the next control has five
  // digits instead of six and falls back to the default.
  const int32_t hex = s.AddCustomColorEdit(tab, 1, false, "c2", " #ff8000 ", false, 0, 0);
  const int32_t shortHex = s.AddCustomColorEdit(tab, 1, false, "c3", "#FF800", false, 0, 0);
  const int32_t box = s.AddCustomCheckBox(tab, 1, false, "b", true, false, 0);
  EXPECT_EQ(s.GetCustomColor(red, clDefault), clDefault);
  EXPECT_EQ(s.GetCustomColor(hex, clNone), RGBToColor(0xFF, 0x80, 0x00));
  EXPECT_EQ(s.GetCustomColor(shortHex, clNone), clNone);
  EXPECT_TRUE(s.GetCustomBool(box, false));
  EXPECT_EQ(s.GetCustomText(box, ""), "1");
  // Four controls were added, so -1 and 99 lie below and above the valid indexes. The defaults
  // passed here differ from zero, false and empty, which tells a returned default from a blank
  // result.
  for (int32_t bad : {-1, 99}) {
    EXPECT_EQ(s.GetCustomText(bad, "d"), "d");
    EXPECT_TRUE(s.GetCustomBool(bad, true));
    EXPECT_EQ(s.GetCustomInt(bad, 5), 5);
    EXPECT_DOUBLE_EQ(s.GetCustomFloat(bad, 2.5), 2.5);
    EXPECT_EQ(s.GetCustomColor(bad, clBlack), clBlack);
    EXPECT_EQ(s.CustomControl(bad), nullptr);
  }
}

TEST(SettingsObject, RadioItemOfTheGroupDefaultStartsChecked) {
  TSettingsObj s;
  const int32_t tab = s.AddCustomTab(1, "t");
  // The 2 is the key of the item to check, not its position or index. The item added with key 2
  // therefore starts with ValueInt 1 while the others start with 0.
  const int32_t group = s.AddCustomRadioGroup(tab, "level", 2);
  const int32_t i1 = s.AddCustomRadioItem(tab, group, 1, "low", 10, false, 0, 0);
  const int32_t i2 = s.AddCustomRadioItem(tab, group, 2, "mid", 11, false, 0, 0);
  const int32_t i3 = s.AddCustomRadioItem(tab, group, 3, "high", 12, false, 0, 0);
  const auto& c = s.CustomControls();
  EXPECT_EQ(c[static_cast<size_t>(group)].ValueText, "2");
  // Items holds the indexes of the item controls, in the order they were added, not their keys.
  EXPECT_EQ(c[static_cast<size_t>(group)].Items, (TIntArray{i1, i2, i3}));
  EXPECT_EQ(c[static_cast<size_t>(i1)].ValueInt, 0);
  EXPECT_EQ(c[static_cast<size_t>(i2)].ValueInt, 1);
  EXPECT_EQ(c[static_cast<size_t>(i2)].ValueText, "1");
  EXPECT_EQ(c[static_cast<size_t>(i3)].ValueInt, 0);
  // Group and item point at each other by index. The item itself is not marked for saving, as the
  // choice is kept in the group's ValueText.
  EXPECT_EQ(c[static_cast<size_t>(i3)].GroupIndex, group);
  EXPECT_FALSE(c[static_cast<size_t>(i3)].Saved);
  // The lookup goes from an item's name to its key: "high" gives 3. A name no item has gives 2,
  // the value the group was created with.
  EXPECT_EQ(s.FindRadioItemValue(group, "high"), 3);
  EXPECT_EQ(s.FindRadioItemValue(group, "none"), 2);
  // An index that names no group makes an item of no group.
  const int32_t stray = s.AddCustomRadioItem(tab, i1, 1, "x", 1, false, 0, 0);
  EXPECT_EQ(s.CustomControls()[static_cast<size_t>(stray)].GroupIndex, -1);
  // i1 is a radio item, so it must not have been turned into a group by being passed as one.
  EXPECT_TRUE(s.CustomControls()[static_cast<size_t>(i1)].Items.empty());
}

TEST(SettingsObject, CustomTabMenuCaptionChangesAloneAndRangesAreChecked) {
  // Captions are compared with Text(), so the texts have to be installed and a language loaded
  // before the tab is asked.
  InstallProgramTexts();
  LoadLanguage(0);
  TSettingsObj s;
  const int32_t tab = s.AddCustomTab(478, "export_text");
  EXPECT_EQ(s.CustomTabCount(), 1);
  EXPECT_EQ(s.GetCustomTabCaption(tab), Text(478));
  // The new text id shows in GetCustomTabCaption while CaptionTextId stays at 478. The call with
  // index 5 names no tab and must change nothing.
  s.SetCustomTabTextId(tab, 182);
  s.SetCustomTabTextId(5, 1);
  EXPECT_EQ(s.CustomTabs()[0].CaptionTextId, 478);
  EXPECT_EQ(s.GetCustomTabCaption(tab), Text(182));
  EXPECT_EQ(s.GetCustomTabCaption(1), "");
  EXPECT_FALSE(s.HasCustomTabDivider(tab));
  EXPECT_FALSE(s.HasCustomTabDivider(-1));
}

TEST(SettingsObject, StorageSettersRaiseTheirEventOnlyOnChange) {
  TSettingsObj s;
  int raised = 0;
  s.OnSaveSettingsChange = [&] { ++raised; };
  // These three values equal the defaults, so nothing changes and the counter stays at 0. The
  // second round flips all three and gives exactly 3.
  s.SetSaveToAppDir(false);
  s.SetAutoSaveOnExit(false);
  s.SetSaveWindowSize(true);
  EXPECT_EQ(raised, 0);
  s.SetSaveToAppDir(true);
  s.SetAutoSaveOnExit(true);
  s.SetSaveWindowSize(false);
  EXPECT_EQ(raised, 3);
}

TEST(SettingsObject, ResetRestoresDefaultsInOrderAndRaisesOnceAtTheEnd) {
  std::vector<std::string> log;
  FakeObject container("sc", &log), list("fl", &log), box("cb", &log), text("tc", &log),
      listView("lv", &log), splitter("sp", &log);
  // keys differs from defaults before the reset, so their equality afterwards proves that the list
  // was really reset.
  list.defaults = {{"k", "default"}};
  list.keys = {{"k", "changed"}};
  FakeWindow window(&log);
  TSettingsObj s;
  s.RegisterContainer(&container);
  s.RegisterFileList(&list, "filelist");
  s.RegisterCheckBox(&box, "main", "add_files", true);
  s.RegisterItem(&text, rkTextComboBox, "main", "t", 0, "<keep>");
  s.RegisterItem(&listView, rkVirtualListView, "main", "l", 0, "");
  s.RegisterItem(&splitter, rkSplitterPanel, "main", "ratio", 0, "");
  s.RegisterItem(nullptr, rkCheckBox, "main", "gone", 1, "1");  // skipped
  const int32_t tab = s.AddCustomTab(1, "t");
  const int32_t edit = s.AddCustomEdit(tab, 1, true, "e", "10", false, 0, 0);
  // Writing into the record bypasses the change handler. Text and integer are set to values that
  // do not match, so the reset has to restore both, to "10" and 10.
  s.CustomControl(edit)->ValueText = "word";
  s.CustomControl(edit)->ValueInt = 3;
  s.SetCodePage(1252);
  s.SetCodePageWriteBOM(true);
  s.SetSaveToAppDir(true);
  s.SetAutoSaveOnExit(true);
  s.SetWindowView(&window);
  int resets = 0;
  s.OnResetSettings = [&](TSettingsObj* ASender) {
    EXPECT_EQ(ASender, &s);
    ++resets;
    log.push_back("event:reset");
  };
  int saveChanges = 0;
  // The counter is attached after the two storage setters above ran, so it counts nothing but what
  // the reset itself raises.
  s.OnSaveSettingsChange = [&] { ++saveChanges; };

  s.ResetSettings();

  EXPECT_EQ(resets, 1);
  EXPECT_EQ(saveChanges, 0);
  EXPECT_EQ(s.CodePage(), 65001);
  EXPECT_FALSE(s.CodePageWriteBOM());
  // Where and when to save survives the reset, unlike the code page and its mark.
  EXPECT_TRUE(s.SaveToAppDir());
  EXPECT_TRUE(s.AutoSaveOnExit());
  EXPECT_EQ(s.GetCustomText(edit, ""), "10");
  EXPECT_EQ(s.GetCustomInt(edit, 0), 10);
  EXPECT_EQ(list.keys, list.defaults);
  // The order is the point: registered objects first, then the window, and the event last, so that
  // a listener sees finished values. The text box gets its default before its language. The
  // splitter and the null registration leave no entry.
  EXPECT_EQ(log, (std::vector<std::string>{"sc:reset", "fl:reset", "cb:set 1", "tc:set <keep>",
                                           "tc:lang0", "lv:items 0", "window:values",
                                           "event:reset"}));
}

TEST(SettingsObject, ContainersGetControlsLanguageAndLinkBaseByKind) {
  std::vector<std::string> log;
  FakeObject container("sc", &log), list("fl", &log), panel("sp", &log), box("cb", &log),
      text("tc", &log);
  TSettingsObj s;
  s.RegisterContainer(&container);
  s.RegisterFileList(&list, "filelist");
  s.RegisterItem(&panel, rkSaveTargetPanel, "save", "", 0, "");
  s.RegisterCheckBox(&box, "main", "k", false);
  s.RegisterItem(&text, rkTextComboBox, "main", "t", 0, "");
  s.RefreshContainers();
  s.SetContainersLanguage(4);
  s.SetContainersLinkBase("?ref=x", "site");
  // Controls are created and links set for the container alone. The language reaches the
  // container, the file list, the panel and the text box, but not the check box.
  EXPECT_EQ(log, (std::vector<std::string>{"sc:create", "sc:lang4", "fl:lang4", "sp:lang4",
                                           "tc:lang4", "sc:link ?ref=x site"}));
}

TEST(SettingsObject, SetLanguageLoadsOnlyANewLanguageAndRecaptionsTheWindow) {
  InstallProgramTexts();
  LoadLanguage(0);
  std::vector<std::string> log;
  FakeWindow window(&log);
  TSettingsObj s;
  s.SetWindowView(&window);
  // The text is copied before the switch, since Text() answers from the language loaded at the
  // time of the call.
  const std::string english = Text(11);
  s.SetLanguage(1);
  EXPECT_EQ(s.Language(), 1);
  EXPECT_NE(Text(11), english);
  s.SetLanguage(1);
  // Text() takes no settings object, so the loaded language is shared state. Going back to 0 also
  // leaves it as it was for the tests that follow.
  s.SetLanguage(0);
  EXPECT_EQ(Text(11), english);
  // This count is the baseline for the next call: a reset of an index that does not exist must add
  // no entry.
  EXPECT_EQ(log.size(), 3u);
  s.ResetCustomControl(7);  // out of range: nothing
  EXPECT_EQ(log.size(), 3u);
}

}  // namespace
}  // namespace tally
