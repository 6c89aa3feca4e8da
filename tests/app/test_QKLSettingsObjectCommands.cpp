// The settings object's side of the settings window: the change handler's
// conversion by kind, the characters and reset buttons, the file-association
// pairs and the system-integration hooks, and the save tab's commands with
// their dialogs and messages.

#include "test_QKLSettingsObjectSupport.h"

#include <deque>

namespace tally {
namespace {

using namespace settingstest;

// One call of OnCustomControlChange. The defaulted comparison lets whole vectors of reports be
// compared in one expectation.
struct Report {
  int32_t id;
  std::string text;
  int32_t value;
  bool operator==(const Report&) const = default;
};

// Answers the input and file dialogs from queues and notes every call.
struct ScriptedDialogs : FakeMessages {
  std::deque<std::optional<std::string>> inputs;  // InputText and ChooseItem
  std::string savePath, openPath;
  std::vector<std::string> calls;
  // The proposed text is noted in brackets, so a test can see what the user is offered when the
  // question is asked again. The answer comes from the queue.
  std::optional<std::string> InputText(int32_t ATitle, int32_t APrompt, int32_t AOk, int32_t ACancel,
                                       const std::string& ADefault) override {
    calls.push_back("input " + std::to_string(ATitle) + " " + std::to_string(APrompt) + " " +
                    std::to_string(AOk) + " " + std::to_string(ACancel) + " [" + ADefault + "]");
    return Next();
  }
  // Each item is noted with a closing ";", so a list holding the single profile Work reads
  // "Work;".
  std::optional<std::string> ChooseItem(int32_t ATitle, int32_t APrompt, int32_t AOk, int32_t ACancel,
                                        const TStrArray& AItems) override {
    std::string items;
    for (const std::string& i : AItems) items += i + ";";
    calls.push_back("choose " + std::to_string(ATitle) + " " + std::to_string(APrompt) + " " +
                    std::to_string(AOk) + " " + std::to_string(ACancel) + " " + items);
    return Next();
  }
  // An empty savePath stands for a cancelled dialog; it stays empty until a test sets it.
  // OpenFileName does the same with openPath.
  std::string SaveFileName(int32_t ATitle, const std::string& AFilter, const std::string& AFileName,
                           const std::string& AExt) override {
    calls.push_back("save " + std::to_string(ATitle) + " " + AFilter + " " + AFileName + " " + AExt);
    return savePath;
  }
  std::string OpenFileName(int32_t ATitle, const std::string& AFilter, const std::string& AExt) override {
    calls.push_back("open " + std::to_string(ATitle) + " " + AFilter + " " + AExt);
    return openPath;
  }
  // An empty queue answers like a cancelled dialog, so a test that queues nothing cancels. The
  // entries are optional themselves, which allows a cancel to be queued after other answers. The
  // entry is copied before pop_front, because front() returns a reference that the pop would
  // invalidate.
  std::optional<std::string> Next() {
    if (inputs.empty()) return std::nullopt;
    auto v = inputs.front();
    inputs.pop_front();
    return v;
  }
};

class SettingsCommands : public SettingsFolders {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the one of the base class, so the base version has to be called
    // explicitly, and first.
    SettingsFolders::SetUp();
    Identify(s_);
    // From here on the message ids arrive in dialogs_ instead of messages_. The profile test
    // checks both: messages_ stays empty while dialogs_ holds the ids.
    s_.SetDialogs(&dialogs_);
    tab_ = s_.AddCustomTab(478, "export_csv");
    edit_ = s_.AddCustomEdit(tab_, 1, true, "separator", ";", false, 0, 0);
    // The callback holds this, which is fine because the settings object is a member of the same
    // fixture.
    s_.OnCustomControlChange = [this](int32_t AId, const std::string& AText, int32_t AValue) {
      reports_.push_back({AId, AText, AValue});
    };
  }
  TSettingsObj s_;
  ScriptedDialogs dialogs_;
  int32_t tab_ = 0, edit_ = 0;
  std::vector<Report> reports_;
};

TEST(SettingsWindowModel, ChangeHandlerConvertsByKind) {
  TSettingsObj s;
  const int32_t tab = s.AddCustomTab(1, "t");
  const int32_t edit = s.AddCustomEdit(tab, 1, false, "e", "10", false, 0, 0);
  const int32_t check = s.AddCustomCheckBox(tab, 1, false, "c", false, false, 0);
  // The third argument makes the difference between the two: with true the control acts as a radio
  // button and ignores being unchecked, with false it is a check box that reports both states.
  const int32_t radio = s.AddCustomCheckBox(tab, 1, true, "r", true, false, 0);
  const int32_t color = s.AddCustomColorEdit(tab, 1, false, "col", "#000000", false, 0, 0);
  const int32_t font = s.AddCustomFontNameBox(tab, 1, false, "f", "Arial", false, 0, 0);
  const int32_t cp = s.AddCustomEncodingBox(tab, 1, false, "cp", 65001, false, 0, 0);
  std::vector<Report> reports;
  s.OnCustomControlChange = [&](int32_t AId, const std::string& AText, int32_t AValue) {
    reports.push_back({AId, AText, AValue});
  };
  struct Case {
    const char* what;
    int32_t index;
    TSOControlState state;
    std::optional<Report> expected;  // nullopt: nothing reported, nothing stored
  };
  // The cases share one settings object, so their order matters. "abc" is no integer and keeps the
  // edit's 10; run after the " 42 " case it would keep 42. The colour "#12AB34" becomes 0x34AB12,
  // as red sits in the lowest byte and blue in the highest. Each kind reads its own part of the
  // state: the flag for boxes, the text for edits, the number for encodings.
  const Case cases[] = {
      {"word in an edit", edit, {false, "abc", 0}, Report{edit, "abc", 10}},
      {"number in an edit", edit, {false, " 42 ", 0}, Report{edit, " 42 ", 42}},
      {"check box on", check, {true, "", 0}, Report{check, "1", 1}},
      {"check box off", check, {false, "", 0}, Report{check, "0", 0}},
      {"radio button unchecked", radio, {false, "", 0}, std::nullopt},
      {"radio button checked", radio, {true, "", 0}, Report{radio, "1", 1}},
      {"colour", color, {false, "#12AB34", 0}, Report{color, "#12AB34", 0x34AB12}},
      {"colour word", color, {false, "red", 0}, std::nullopt},
      {"colour without #", color, {false, "12AB34", 0}, std::nullopt},
      {"font", font, {false, "DejaVu Sans", 0}, Report{font, "DejaVu Sans", 0}},
      {"encoding", cp, {false, "", 1252}, Report{cp, "WIN-1252", 1252}},
      {"out of range", 99, {true, "x", 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reports.clear();
    // The text before the call is kept to show that a refused input leaves it alone. Index 99 has
    // no record, so there the missing report is all that can be checked.
    const std::string before = c.index < s.CustomControlCount() ? s.GetCustomText(c.index, "") : "";
    s.CustomControlChange(c.index, c.state);
    if (!c.expected) {
      EXPECT_TRUE(reports.empty());
      if (c.index < s.CustomControlCount()) {
        EXPECT_EQ(s.GetCustomText(c.index, ""), before);
      }
      continue;
    }
    // This has to be an ASSERT: with an empty vector the next line would read past its end.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], *c.expected);
    EXPECT_EQ(s.GetCustomText(c.index, ""), c.expected->text);
    EXPECT_EQ(s.CustomControls()[static_cast<size_t>(c.index)].ValueInt, c.expected->value);
  }
}

TEST(SettingsWindowModel, RadioItemReportsItsKeyThroughTheGroup) {
  TSettingsObj s;
  const int32_t tab = s.AddCustomTab(1, "t");
  const int32_t group = s.AddCustomRadioGroup(tab, "formattinglevel", 2);
  // The key 0 is a valid choice and must not be mistaken for "no value"; the group starts at 2, so
  // picking this item is a real change.
  const int32_t item0 = s.AddCustomRadioItem(tab, group, 0, "0", 1, false, 0, 0);
  s.AddCustomRadioItem(tab, group, 2, "2", 1, false, 0, 0);
  std::vector<Report> reports;
  s.OnCustomControlChange = [&](int32_t AId, const std::string& AText, int32_t AValue) {
    reports.push_back({AId, AText, AValue});
  };
  s.CustomControlChange(item0, TSOControlState{true, "", 0});
  // The report carries the group's index and the item's key as text and number, not the item's own
  // index. The item's record just notes that it is checked.
  EXPECT_EQ(reports, (std::vector<Report>{{group, "0", 0}}));
  EXPECT_EQ(s.GetCustomText(group, ""), "0");
  EXPECT_EQ(s.CustomControls()[static_cast<size_t>(group)].ValueInt, 0);
  EXPECT_EQ(s.CustomControls()[static_cast<size_t>(item0)].ValueInt, 1);
}

TEST(SettingsWindowModel, CharactersBoxAndResetButtonWorkOnTheirRecords) {
  TSettingsObj s;
  const int32_t tab = s.AddCustomTab(1, "t");
  const int32_t target = s.AddCustomEdit(tab, 1, false, "chars", "ab", false, 0, 0);
  const int32_t other = s.AddCustomEdit(tab, 1, false, "other", "x", false, 0, 0);
  // The box's text is the set of characters it stands for. The "ü" takes more than one byte in
  // UTF-8, so adding and removing must work by whole characters.
  const int32_t box = s.AddCustomControl(tab, 1, false, "", 0, "bcü", false, 0, 0);
  s.CustomControl(box)->Kind = ctCheckBoxChars;
  s.CustomControl(box)->LinkedIndex = target;
  // One of the three characters, "b", is already in "ab", but the box counts as checked only when
  // it finds all of them.
  EXPECT_FALSE(s.CharsCheckBoxChecked(box));
  EXPECT_EQ(s.CharsCheckBoxChange(box, true), target);
  // Switching on appends what is missing: "ab" has the b already, so "c" and "ü" follow. Switching
  // off removes all three, also the "b" that was there from the start, and leaves "a".
  EXPECT_EQ(s.GetCustomText(target, ""), "abcü");
  EXPECT_TRUE(s.CharsCheckBoxChecked(box));
  EXPECT_EQ(s.CharsCheckBoxChange(box, false), target);
  EXPECT_EQ(s.GetCustomText(target, ""), "a");
  s.CustomControl(box)->LinkedIndex = 99;
  // A link to a control that does not exist gives -1 instead of a target index, and the box then
  // reads as unchecked.
  EXPECT_EQ(s.CharsCheckBoxChange(box, true), -1);
  EXPECT_FALSE(s.CharsCheckBoxChecked(box));

  // The button's text is a list of control indexes, here "0, x,99,1". The word and the index out
  // of range are passed over, and the entries after them still count.
  const int32_t reset = s.AddCustomControl(tab, 1, false, "", 0, std::to_string(target) + ", x,99," +
                                                                    std::to_string(other), false, 0, 0);
  s.CustomControl(reset)->Kind = ctButtonResetControls;
  s.CustomControl(other)->ValueText = "changed";
  s.ResetControlsButtonClick(reset);
  // The target was left at "a" by the characters box, so "ab" shows that the initial text came
  // back.
  EXPECT_EQ(s.GetCustomText(target, ""), "ab");
  EXPECT_EQ(s.GetCustomText(other, ""), "x");
}

TEST(SettingsWindowModel, TextInputButtonStoresAndReportsItsText) {
  TSettingsObj s;
  const int32_t tab = s.AddCustomTab(1, "t");
  const int32_t button = s.AddCustomControl(tab, 1, true, "memo", 5, "5", false, 0, 0);
  s.CustomControl(button)->Kind = ctButtonTextInput;
  std::vector<Report> reports;
  s.OnCustomControlChange = [&](int32_t AId, const std::string& AText, int32_t AValue) {
    reports.push_back({AId, AText, AValue});
  };
  s.TextInputDone(button, "line 1\nline 2");
  s.TextInputDone(button, "17");
  // A text that is no integer keeps the last number, so the two lines report 5; "17" then reports
  // 17. The line break inside the text must survive.
  EXPECT_EQ(reports, (std::vector<Report>{{button, "line 1\nline 2", 5}, {button, "17", 17}}));
}

TEST(SettingsWindowModel, FileAssociationPairsAndTheSystemIntegrationHooks) {
  InstallProgramTexts();
  LoadLanguage(0);
  TSettingsObj s;
  s.SetProgName("Tallyscope");
  s.SetProgFileExtSettings("tys");
  // Blanks around both halves are cut. "x" has no bar and is dropped, "|Desc" keeps its empty
  // extension, and "a|b|c" is split at the first bar, which leaves "b|c" as the description.
  s.SetFileExtensions({" ext | Desc ", "x", "|Desc", "a|b|c"});
  const TFileAssociationPairs expected = {{"tys", "Settings"}, {"ext", "Desc"}, {"", "Desc"}, {"a", "b|c"}};
  EXPECT_EQ(s.FileAssociationPairs(), expected);
  s.SetFileExtensionSettings(false);
  // The settings extension contributed the first pair, so switching it off leaves the three from
  // the list.
  EXPECT_EQ(s.FileAssociationPairs().size(), 3u);

  // Without a hook the two buttons report false and do nothing else.
  EXPECT_FALSE(s.FileAssociationsButtonClick());
  EXPECT_FALSE(s.AutostartButtonClick());
  std::vector<std::string> calls;
  // The hook notes the number of pairs and adds " no exe" if the program path is empty. The
  // expected entry "Tallyscope 3" thus also proves that a path was passed.
  s.ShowFileAssociationsDialogProc = [&](const std::string& AName, const std::string& AExe,
                                         const TFileAssociationPairs& APairs) {
    calls.push_back(AName + " " + std::to_string(APairs.size()) + (AExe.empty() ? " no exe" : ""));
  };
  s.ShowAutostartDialogProc = [&](const std::string& AName, const std::string&, int32_t AParams, int32_t ABatch) {
    calls.push_back(AName + " " + std::to_string(AParams) + " " + std::to_string(ABatch));
  };
  EXPECT_TRUE(s.FileAssociationsButtonClick());
  EXPECT_TRUE(s.AutostartButtonClick());
  s.SetEnableParameterTray(true);
  s.SetEnableBatchProcessor(true);
  s.AutostartButtonClick();
  // With tray and batch processing both switched on, the autostart hook's numbers go from 3 and 0
  // to 7 and 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"Tallyscope 3", "Tallyscope 3 0", "Tallyscope 7 1"}));
}

TEST_F(SettingsCommands, ProfileSavedThenLoadedThroughTheDialogs) {
  int profileEvents = 0;
  s_.OnProfilesChange = [&] { ++profileEvents; };
  s_.CustomControl(edit_)->ValueText = "|";
  dialogs_.inputs = {std::string("Work")};
  s_.SaveButtonClick("bt_save_save_profile");
  EXPECT_TRUE(fs::exists(UserDir() + "Work.tys"));
  EXPECT_EQ(profileEvents, 1);
  EXPECT_EQ(messages_.Take(), std::vector<int32_t>{});
  EXPECT_EQ(dialogs_.Take(), (std::vector<int32_t>{kTextIdSaved}));

  // The value is changed once more after saving, so that "|" can come back only from the file.
  s_.CustomControl(edit_)->ValueText = ",";
  dialogs_.inputs = {std::string("Work")};
  s_.LoadButtonClick("bt_save_load_profile");
  EXPECT_EQ(s_.GetCustomText(edit_, ""), "|");
  EXPECT_EQ(dialogs_.Take(), (std::vector<int32_t>{kTextIdLoaded}));
  // The numbers are the text ids of title, prompt, OK and cancel. The first question proposes no
  // name, and the second offers the profile just saved.
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"input 681 682 157 154 []", "choose 683 684 174 154 Work;"}));
}

TEST_F(SettingsCommands, RefusedProfileNamesSayWhyAndAskAgain) {
  int profileEvents = 0;
  s_.OnProfilesChange = [&] { ++profileEvents; };
  // Two refused names and then a cancel, which ends the repeated question.
  dialogs_.inputs = {std::string("../evil"), std::string(".."), std::nullopt};
  s_.SaveButtonClick("bt_save_save_profile");
  // Each refusal asks again with the refused name as the proposal, so the user can correct it
  // instead of retyping it.
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"input 681 682 157 154 []", "input 681 682 157 154 [../evil]",
                                                      "input 681 682 157 154 [..]"}));
  EXPECT_EQ(dialogs_.Take(), (std::vector<int32_t>{kTextIdInvalidFileName, kTextIdInvalidFileName}));
  EXPECT_EQ(profileEvents, 0);
  // A refused name must not even create the user folder.
  EXPECT_FALSE(fs::exists(UserDir()));
  // An empty name does nothing either.
  dialogs_.inputs = {std::string()};
  s_.SaveButtonClick("bt_save_save_profile");
  EXPECT_TRUE(dialogs_.Take().empty());
  EXPECT_EQ(profileEvents, 0);
}

TEST_F(SettingsCommands, ProfileLoadWithoutProfilesSaysSoAndCancelChangesNothing) {
  s_.LoadButtonClick("bt_save_load_profile");
  EXPECT_EQ(dialogs_.Take(), (std::vector<int32_t>{kTextIdNoStoredSettings}));
  // With no profile to offer, the message replaces the dialog; the choice is never shown.
  EXPECT_TRUE(dialogs_.calls.empty());
  // The profile holds "#" where the control has ";", so an unwanted load would be visible. No
  // answer is queued, so the choice now counts as cancelled.
  WriteAll(UserDir() + "Home.tys", "[export_csv]\r\nseparator=#\r\n");
  s_.LoadButtonClick("bt_save_load_profile");  // cancelled
  EXPECT_EQ(s_.GetCustomText(edit_, ""), ";");
  EXPECT_TRUE(dialogs_.Take().empty());
}

TEST_F(SettingsCommands, AProfileThatIsTooLargeIsRefusedForItsSizeAndChangesNothing) {
  const std::string path = UserDir() + "Big.tys";
  WriteAll(path, "[export_csv]\r\nseparator=#\r\n");
  // The file starts with valid settings and is then stretched to 1073741824 bytes. If it were
  // loaded after all, the separator would turn into "#". Stretching it this way avoids writing
  // that much data.
  fs::resize_file(path, uintmax_t{1} << 30);
  dialogs_.inputs = {std::string("Big")};
  s_.LoadButtonClick("bt_save_load_profile");
  EXPECT_EQ(s_.GetCustomText(edit_, ""), ";");
  EXPECT_EQ(dialogs_.Take(), (std::vector<int32_t>{kTextIdSettingsFileTooLarge}));
}

TEST_F(SettingsCommands, StartSettingsButtonsSaveAndLoadWithTheirMessages) {
  s_.LoadButtonClick("bt_save_load_start");
  EXPECT_EQ(dialogs_.Take(), (std::vector<int32_t>{kTextIdNoStoredSettings}));
  // The target folder depends on SaveToAppDir: the user folder while it is false, the program
  // folder after it is switched on below.
  s_.SaveButtonClick("bt_save_save_start");
  EXPECT_TRUE(fs::exists(UserDir() + "start.tys"));
  s_.SetSaveToAppDir(true);
  s_.SaveButtonClick("bt_save_save_start");
  EXPECT_TRUE(fs::exists(ProgramDir() + "start.tys"));
  s_.LoadButtonClick("bt_save_load_start");
  EXPECT_EQ(dialogs_.Take(), (std::vector<int32_t>{kTextIdSaved, kTextIdSaved, kTextIdLoaded}));
  // Button names that match no command are ignored without a message.
  s_.SaveButtonClick("bt_unknown");
  s_.LoadButtonClick("bt_unknown");
  EXPECT_TRUE(dialogs_.Take().empty());
}

TEST_F(SettingsCommands, SettingsFilesThroughTheFileDialogs) {
  // The filter is put together from the program name and the settings extension, both set by the
  // fixture.
  const std::string filter = "Tallyscope Settings (*.tys)|*.tys";
  EXPECT_EQ(s_.SettingsFileFilter(), filter);
  s_.SaveButtonClick("bt_save_save_file");  // cancelled
  EXPECT_TRUE(dialogs_.Take().empty());
  dialogs_.savePath = WorkDir() + "mine.tys";
  s_.SaveButtonClick("bt_save_save_file");
  EXPECT_TRUE(fs::exists(dialogs_.savePath));
  EXPECT_EQ(dialogs_.Take(), (std::vector<int32_t>{kTextIdSaved}));

  // The file was saved while the control held ";". The "x" set now shows whether a load took
  // place.
  s_.CustomControl(edit_)->ValueText = "x";
  s_.LoadButtonClick("bt_save_load_file");  // cancelled
  EXPECT_EQ(s_.GetCustomText(edit_, ""), "x");
  EXPECT_TRUE(dialogs_.Take().empty());

  // A file far over the size cap is refused before it is read.
  const std::string huge = WorkDir() + "huge.tys";
  { std::ofstream(huge, std::ios::binary) << "[export_csv]\r\nseparator=big\r\n"; }
  fs::resize_file(huge, uintmax_t{1} << 30);
  dialogs_.openPath = huge;
  s_.LoadButtonClick("bt_save_load_file");
  EXPECT_EQ(s_.GetCustomText(edit_, ""), "x");
  EXPECT_EQ(dialogs_.Take(), (std::vector<int32_t>{kTextIdSettingsFileTooLarge}));

  dialogs_.openPath = WorkDir() + "mine.tys";
  s_.LoadButtonClick("bt_save_load_file");
  EXPECT_EQ(s_.GetCustomText(edit_, ""), ";");
  EXPECT_EQ(dialogs_.Take(), (std::vector<int32_t>{kTextIdLoaded}));
  // Cancelled dialogs are in the list as well: two saves, the first cancelled, and three opens for
  // cancel, oversized file and success. "Settings" is the file name proposed.
  EXPECT_EQ(dialogs_.calls, (std::vector<std::string>{"save 476 " + filter + " Settings tys",
                                                      "save 476 " + filter + " Settings tys",
                                                      "open 477 " + filter + " tys", "open 477 " + filter + " tys",
                                                      "open 477 " + filter + " tys"}));
}

}  // namespace
}  // namespace tally
