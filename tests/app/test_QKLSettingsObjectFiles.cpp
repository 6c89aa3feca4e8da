// Settings files: the layout written, loading with its search and apply
// order, start settings, profiles, lang.cfg, failing writes and hostile
// files.

#include "test_QKLSettingsObjectSupport.h"

#include "core/QKLTextFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>

namespace tally {
namespace {

using settingstest::FakeObject;
using settingstest::FakeWindow;
using settingstest::ReadAll;
using settingstest::WriteAll;
namespace fs = std::filesystem;

// The declarations of this program, with fakes where the real objects will
// stand: four registered check boxes, a settings container, the file list,
// the five export tabs and the program object's keys through OnSaveSettings.
struct ProgramLike {
  // The log stands before the fakes that get its address, so it is constructed before them and
  // destroyed after them.
  std::vector<std::string> log;
  FakeObject files{"cb_files", &log}, folders{"cb_folders", &log}, openAfter{"cb_open", &log},
      preview{"cb_preview", &log};
  FakeObject container{"sc", &log}, list{"filelist", &log};
  std::string ratioVertical = "5000", storageFormat = "0", initialDir;
  // Control indexes that tests need later; -1 until the constructor has added the control.
  int32_t padding = -1, level = -1, fontSize = -1;

  // The settings object keeps pointers to the fakes, and the callbacks hold this object and a
  // reference to the settings. So it must stay in place, neither copied nor moved, while s saves
  // or loads.
  explicit ProgramLike(TSettingsObj& s) {
    container.sections = {{"columns", {{"col_name", "1"}, {"col_size", "1"}}},
                          {"structure", {{"grouping", "0"}}}};
    list.keys = {{"sort_column", "name"}, {"columnwidths", "200|80"}};
    list.defaults = list.keys;
    // The check boxes start with the same values that are registered as their defaults below, so a
    // save straight afterwards describes a fresh start.
    files.value = "1";
    folders.value = "0";
    openAfter.value = "1";
    preview.value = "1";
    s.RegisterCheckBox(&files, "main", "add_files", true);
    s.RegisterCheckBox(&folders, "main", "add_folders", false);
    s.RegisterCheckBox(&openAfter, "main", "open_after_creation", true);
    s.RegisterCheckBox(&preview, "main", "show_preview", true);
    s.RegisterContainer(&container);
    s.RegisterFileList(&list, "filelist");

    const int32_t text = s.AddCustomTab(478, "export_text");
    // The menu caption becomes text 1641 (786 + 855), while the tab keeps 478 as its own caption
    // id.
    s.SetCustomTabTextId(text, 786 + 855);
    s.AddCustomLabel(text, 480, true, false, 0, 0);
    // The value is a single blank. A file format that trimmed values would lose it, which makes
    // this control a good probe for the round trip.
    padding = s.AddCustomEdit(text, 1, true, "paddingcharacter", " ", false, 0, 185);
    s.AddCustomEdit(text, 1, true, "horizontalseparator", "-", true, 0, 185);
    s.AddCustomEdit(text, 1, true, "verticalseparator", "  ", false, 0, 185);
    s.AddCustomCheckBox(text, 1, false, "inserthorizontallines", true, false, 0);
    s.AddCustomFontNameBox(text, 1, true, "preview_fontname", "Courier New", false, 0, 185);
    fontSize = s.AddCustomEdit(text, 1, true, "preview_fontsize", "10", true, 0, 185);
    const int32_t html = s.AddCustomTab(932, "export_html");
    // The default is the key 2, so "full" starts checked. The names matter too: "simple" is
    // accepted as a value in place of its key 1.
    level = s.AddCustomRadioGroup(html, "formattinglevel", 2);
    s.AddCustomRadioItem(html, level, 0, "none", 1, false, 0, 0);
    s.AddCustomRadioItem(html, level, 1, "simple", 1, false, 0, 0);
    s.AddCustomRadioItem(html, level, 2, "full", 1, false, 0, 0);
    s.AddCustomEdit(html, 1, true, "fontname", "Arial", false, 0, 185);
    s.AddCustomEdit(html, 1, true, "fontsize", "12px", true, 0, 185);
    s.AddCustomColorEdit(html, 1, true, "color_font", "#000000", false, 0, 185);
    s.AddCustomEdit(html, 1, true, "linespacing", "1.5", true, 0, 185);
    s.AddCustomColorEdit(html, 1, true, "color_background", "#FFFFFF", false, 0, 185);
    const int32_t csv = s.AddCustomTab(933, "export_csv");
    s.AddCustomEdit(csv, 1, true, "fieldseparator", ";", false, 0, 185);
    s.AddCustomEdit(csv, 1, true, "quotecharacter", "\"", true, 0, 185);
    s.AddCustomCheckBox(csv, 1, false, "quoteonlyifnecessary", true, false, 0);
    s.AddCustomEncodingBox(csv, 1, true, "encoding", 65001, false, 0, 185);
    const int32_t image = s.AddCustomTab(498, "export_image");
    s.AddCustomCheckBox(image, 1, false, "textstyle", false, false, 0);
    s.AddCustomFontNameBox(image, 1, true, "fontname", "Arial", false, 0, 185);
    s.AddCustomEdit(image, 1, true, "fontsize", "11", true, 0, 185);
    for (const char* margin : {"margin_top", "margin_right", "margin_bottom", "margin_left"})
      s.AddCustomEdit(image, 1, true, margin, "15", false, 0, 185);
    const int32_t print = s.AddCustomTab(182, "export_print");
    s.AddCustomCheckBox(print, 1, false, "textstyle", false, false, 0);
    s.AddCustomColorEdit(print, 1, true, "color_font", "#000000", false, 0, 185);

    // This runs after the object has written its own sections: storage_format joins the existing
    // [main] behind the check boxes, while [windowsize] lands behind [settings]. The settings
    // object is captured by reference because the window size option has to be asked at the time
    // of saving.
    s.OnSaveSettings = [this, &s](TConfigSaver& ADoc) {
      if (s.SaveWindowSize()) {
        ADoc.WriteString("windowsize", "ratio_vertical", ratioVertical);
        ADoc.WriteString("windowsize", "ratio_horizontal", "3000");
      }
      ADoc.WriteString("main", "storage_format", storageFormat);
      ADoc.WriteString("main", "initialdir_save", initialDir);
    };
    // The current value is passed as the default, so a key missing from the file changes nothing.
    // The horizontal ratio is written as a constant and not read back.
    s.OnLoadSettings = [this](TConfigSaver& ADoc) {
      ratioVertical = ADoc.ReadString("windowsize", "ratio_vertical", ratioVertical);
      storageFormat = ADoc.ReadString("main", "storage_format", storageFormat);
      initialDir = ADoc.ReadString("main", "initialdir_save", initialDir);
    };
  }
};

// Parses the text again and lists the section names in file order, which keeps the order check
// independent of the keys inside.
TStrArray SectionNames(const std::string& AText) {
  TDocINI doc;
  doc.LoadFromString(AText);
  TStrArray names;
  for (const TDocINISection& s : doc.Sections()) names.push_back(s.Name);
  return names;
}

class SettingsFiles : public settingstest::SettingsFolders {};

// TALLY_FIXTURES_DIR has to be defined by the build as a string. The path is read for comparison
// and is also the one rewritten when an update is asked for.
std::string GoldenPath() { return std::string(TALLY_FIXTURES_DIR) + "/settings/fresh-start.tys"; }

TEST_F(SettingsFiles, AFreshStartWritesTheGoldenFileAndReadsItBackUnchanged) {
  TSettingsObj fresh;
  Identify(fresh);
  ProgramLike program(fresh);
  const std::string out = root_ + "/fresh.tys";
  // In this mode the second argument is a complete path. The last argument asks for a message;
  // with no dialogs set, it arrives in messages_.
  ASSERT_TRUE(fresh.SaveSettings(kSaveModePath, out, true));
  EXPECT_EQ(messages_.Take(), (std::vector<int32_t>{kTextIdSaved}));
  // TALLY_UPDATE_GOLDEN=1 rewrites the fixture after a deliberate change.
  if (std::getenv("TALLY_UPDATE_GOLDEN") != nullptr) WriteAll(GoldenPath(), ReadAll(out));
  const std::string golden = ReadAll(GoldenPath());
  // Stops here if the fixture is empty, since two empty strings would otherwise pass the
  // comparison below.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(ReadAll(out), golden);

  // A second object loads the fixture and saves it over the first output. Equal bytes then show
  // that loading neither loses nor adds a value.
  TSettingsObj again;
  Identify(again);
  ProgramLike program2(again);
  ASSERT_TRUE(again.LoadSettingsFromPath(GoldenPath(), false));
  ASSERT_TRUE(again.SaveSettings(kSaveModePath, out, false));
  EXPECT_EQ(ReadAll(out), golden);
}

TEST_F(SettingsFiles, SaveLoadSaveIsByteIdenticalInTheSectionOrderWithBlanksKept) {
  TSettingsObj a;
  Identify(a);
  ProgramLike pa(a);
  // Values that are easily damaged on the way: blanks at both ends, a radio choice given by name,
  // a changed file list key and a path with blanks around it.
  a.CustomControl(pa.padding)->ValueText = "  x ";
  a.CustomControl(pa.level)->ValueText = "simple";
  pa.folders.value = "1";
  pa.list.keys[0].second = "size";
  pa.initialDir = " /home/u/My Lists ";
  a.SetAutoSaveOnExit(true);
  ASSERT_TRUE(a.SaveSettings(kSaveModeUserFolder, "first.tys", false));
  const std::string first = ReadAll(UserDir() + "first.tys");
  // The order expected: the registered check boxes in [main], the container's sections, the file
  // list, the custom tabs as they were added, [settings], and last what the save event adds.
  EXPECT_EQ(SectionNames(first),
            (TStrArray{"main", "columns", "structure", "filelist", "export_text", "export_html",
                       "export_csv", "export_image", "export_print", "settings", "windowsize"}));
  EXPECT_NE(first.find("[main]\r\nadd_files=1\r\nadd_folders=1\r\nopen_after_creation=1\r\n"
                       "show_preview=1\r\nstorage_format=0\r\ninitialdir_save= /home/u/My Lists \r\n"),
            std::string::npos);
  EXPECT_NE(first.find("[settings]\r\nautosave=1\r\nlocation=0\r\nwindowsize=1\r\n"),
            std::string::npos);
  // The code page tab is off by default, so its section is not written.
  EXPECT_EQ(first.find("[textfiles]"), std::string::npos);

  TSettingsObj b;
  Identify(b);
  ProgramLike pb(b);
  // The name is given without an extension and must still find first.tys in the user folder.
  ASSERT_TRUE(b.LoadSettings("first", true));
  EXPECT_EQ(messages_.Take(), (std::vector<int32_t>{kTextIdLoaded}));
  EXPECT_EQ(b.GetCustomText(pb.padding, ""), "  x ");
  // The file was saved with "simple" as the level, and the number read from it is that item's key,
  // 1.
  EXPECT_EQ(b.GetCustomInt(pb.level, -1), 1);
  EXPECT_EQ(pb.folders.value, "1");
  EXPECT_EQ(pb.list.keys[0].second, "size");
  EXPECT_EQ(pb.initialDir, " /home/u/My Lists ");
  EXPECT_TRUE(b.AutoSaveOnExit());
  ASSERT_TRUE(b.SaveSettings(kSaveModeProgramFolder, "second.tys", false));
  // The second file goes to the other folder but must be the same byte for byte. The save mode
  // decides where it lands and does not alter location=0 in the text.
  EXPECT_EQ(ReadAll(ProgramDir() + "second.tys"), first);

  // Without window sizes the file list is told so and [windowsize] is left out.
  b.SetSaveWindowSize(false);
  // The log is emptied so that the entry looked for below must stem from this build and not from
  // the loading before.
  pb.log.clear();
  const std::string text = b.BuildSettingsDocument().SaveToString();
  EXPECT_EQ(text.find("[windowsize]"), std::string::npos);
  EXPECT_NE(std::find(pb.log.begin(), pb.log.end(), "filelist:save"), pb.log.end());
}

TEST_F(SettingsFiles, LoadAppliesRegisteredObjectsThenTabsThenSettingsThenTheEvents) {
  std::vector<std::string> log;
  FakeObject container("sc", &log), list("fl", &log), box("cb", &log);
  FakeWindow window(&log);
  TSettingsObj s;
  Identify(s);
  s.RegisterContainer(&container);
  s.RegisterFileList(&list, "filelist");
  s.RegisterCheckBox(&box, "main", "add_files", true);
  s.SetWindowView(&window);
  s.OnLoadSettings = [&](TConfigSaver&) { log.push_back("event:load"); };
  int saveChanges = 0;
  s.OnSaveSettingsChange = [&] { ++saveChanges; };
  // No [filelist] in the file: the list keeps what it has.
  WriteAll(root_ + "/a.tys", "[main]\r\nadd_files=0\r\n[settings]\r\nlocation=1\r\n");
  ASSERT_TRUE(s.LoadSettingsFromPath(root_ + "/a.tys", false));
  // The container is asked to load although the file has none of its sections, while the list is
  // not called because [filelist] is missing. The event comes after the tabs and settings are
  // applied, and the window is refreshed last.
  EXPECT_EQ(log, (std::vector<std::string>{"sc:load", "cb:set 0", "event:load", "window:values"}));
  EXPECT_TRUE(s.SaveToAppDir());
  // Loading changed SaveToAppDir from false to true, yet the change event stays silent; it belongs
  // to the setters.
  EXPECT_EQ(saveChanges, 0);

  // A missing key leaves the box alone.
  log.clear();
  WriteAll(root_ + "/b.tys", "[filelist]\r\nsort=name\r\n[main]\r\nother=1\r\n");
  ASSERT_TRUE(s.LoadSettingsFromPath(root_ + "/b.tys", false));
  // This file has [filelist], so the list now loads, between container and event. The check box
  // gets no call because add_files is missing, which is not the same as being set to its default.
  EXPECT_EQ(log, (std::vector<std::string>{"sc:load", "fl:load", "event:load", "window:values"}));
}

TEST_F(SettingsFiles, OldSaveSettingSectionWinsOverSettings) {
  TSettingsObj s;
  Identify(s);
  // Both sections are present and contradict each other. windowsize=0 stands in [settings] alone
  // and must have no effect: the old section replaces the new one as a whole, and the two are not
  // merged key by key.
  WriteAll(root_ + "/old.tys",
           "[settings]\r\nautosave=0\r\nlocation=0\r\nwindowsize=0\r\n"
           "[savesetting]\r\nautosave=1\r\nlocation=1\r\n");
  ASSERT_TRUE(s.LoadSettingsFromPath(root_ + "/old.tys", false));
  EXPECT_TRUE(s.AutoSaveOnExit());
  EXPECT_TRUE(s.SaveToAppDir());
  EXPECT_TRUE(s.SaveWindowSize());
  // Values that are not "1"/"0" keep the current ones.
  WriteAll(root_ + "/odd.tys", "[settings]\r\nautosave=yes\r\nlocation=0\r\nwindowsize=2\r\n");
  // Each key is judged on its own: location=0 is valid and applied, while "yes" and "2" leave
  // autosave and the window size at true.
  ASSERT_TRUE(s.LoadSettingsFromPath(root_ + "/odd.tys", false));
  EXPECT_TRUE(s.AutoSaveOnExit());
  EXPECT_FALSE(s.SaveToAppDir());
  EXPECT_TRUE(s.SaveWindowSize());
  // With the save tab off, [settings] is neither written nor read: a file
  // with nothing else holds no settings.
  s.SetTabSaveSettings(false);
  WriteAll(root_ + "/on.tys", "[settings]\r\nlocation=1\r\n");
  EXPECT_FALSE(s.LoadSettingsFromPath(root_ + "/on.tys", false));
  EXPECT_FALSE(s.SaveToAppDir());
  // No object or tab is registered and the save tab is off, so nothing is left to write, not even
  // an empty section.
  EXPECT_EQ(s.BuildSettingsDocument().SaveToString(), "");
}

TEST_F(SettingsFiles, TextFilesSectionOnlyWithTheCodePageTab) {
  TSettingsObj s;
  Identify(s);
  // With the save tab off, [textfiles] is the one section that could make this file count as
  // settings.
  s.SetTabSaveSettings(false);
  const std::string win = CodePageToDisplayName(1252, false);
  WriteAll(root_ + "/cp.tys", "[textfiles]\r\ncodepage=" + win + "\r\nbom=1\r\n");
  // The tab is off, so the section is not recognised: the load fails and neither the code page nor
  // its mark changes.
  EXPECT_FALSE(s.LoadSettingsFromPath(root_ + "/cp.tys", false));  // nothing it reads
  EXPECT_EQ(s.CodePage(), 65001);
  EXPECT_FALSE(s.CodePageWriteBOM());
  s.SetTabCodePage(true);
  ASSERT_TRUE(s.LoadSettingsFromPath(root_ + "/cp.tys", false));
  EXPECT_EQ(s.CodePage(), 1252);
  EXPECT_TRUE(s.CodePageWriteBOM());
  // Writing gives back the code page by its display name, not as the number 1252.
  EXPECT_EQ(s.BuildSettingsDocument().SaveToString(),
            "[textfiles]\r\ncodepage=" + win + "\r\nbom=1\r\n");
  // A missing code page key keeps the current one.
  WriteAll(root_ + "/bom.tys", "[textfiles]\r\nbom=0\r\n");
  ASSERT_TRUE(s.LoadSettingsFromPath(root_ + "/bom.tys", false));
  EXPECT_EQ(s.CodePage(), 1252);
  EXPECT_FALSE(s.CodePageWriteBOM());
}

TEST_F(SettingsFiles, LoadedTextsGiveIntegersByKind) {
  TSettingsObj s;
  Identify(s);
  const int32_t tab = s.AddCustomTab(1, "t");
  const int32_t group = s.AddCustomRadioGroup(tab, "level", 1);
  s.AddCustomRadioItem(tab, group, 0, "low", 1, false, 0, 0);
  s.AddCustomRadioItem(tab, group, 1, "high", 1, false, 0, 0);
  const int32_t enc = s.AddCustomEncodingBox(tab, 1, false, "enc", 65001, false, 0, 0);
  const int32_t align = s.AddCustomControl(tab, 1, true, "align", 0, "left", false, 0, 0);
  // The generic AddCustomControl creates the record, and the kind is set by hand afterwards. The
  // kind decides how the loaded text becomes an integer.
  s.CustomControl(align)->Kind = ctAlignmentComboBoxTextRight;
  const int32_t valign = s.AddCustomControl(tab, 1, true, "valign", 0, "top", false, 0, 0);
  s.CustomControl(valign)->Kind = ctAlignmentVerticalComboBoxTextTop;
  const int32_t color = s.AddCustomColorEdit(tab, 1, false, "color", "#102030", false, 0, 0);
  const int32_t edit = s.AddCustomEdit(tab, 1, false, "size", "10", false, 0, 0);
  struct Case {
    std::string level, enc, align, valign, color, size;
    int32_t levelInt, encInt, alignInt, valignInt;
    TColor colorValue;
    int32_t sizeInt;
  };
  // A level may be a key or a name: "2" gives 2 and "high" gives 1, while "bogus" gives the
  // group's default 1. For alignment, "right" is 1 and "center" 2; vertically, "center" is 1 and
  // "bottom" 2. These words are case-sensitive, so "Right" and "Bottom" give 0. An unknown
  // encoding falls back to 65001. Since one object runs through all rows, the last row also shows
  // that bad texts do not keep the numbers of the row before, such as 1200.
  const Case cases[] = {
      {"2", "WIN-1252", "center", "bottom", "red", "12abc", 2, 1252, 2, 2, clNone, 0},
      {"high", "UTF-16LE", "right", "center", "#A0b0C0", " 7 ", 1, 1200, 1, 1,
       RGBToColor(0xA0, 0xB0, 0xC0), 7},
      {"bogus", "nonsense", "Right", "Bottom", "", "", 1, 65001, 0, 0, clNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    WriteAll(root_ + "/k.tys", "[t]\r\nlevel=" + c.level + "\r\nenc=" + c.enc +
                                   "\r\nalign=" + c.align + "\r\nvalign=" + c.valign +
                                   "\r\ncolor=" + c.color + "\r\nsize=" + c.size + "\r\n");
    ASSERT_TRUE(s.LoadSettingsFromPath(root_ + "/k.tys", false));
    EXPECT_EQ(s.CustomControls()[static_cast<size_t>(group)].ValueInt, c.levelInt);
    EXPECT_EQ(s.CustomControls()[static_cast<size_t>(enc)].ValueInt, c.encInt);
    EXPECT_EQ(s.CustomControls()[static_cast<size_t>(align)].ValueInt, c.alignInt);
    EXPECT_EQ(s.CustomControls()[static_cast<size_t>(valign)].ValueInt, c.valignInt);
    EXPECT_EQ(s.GetCustomColor(color, clNone), c.colorValue);
    // The text is kept as it stands in the file even when it gives no number: "12abc" stays and
    // its integer is 0.
    EXPECT_EQ(s.GetCustomText(edit, "?"), c.size);
    EXPECT_EQ(s.GetCustomInt(edit, -1), c.sizeInt);
  }
}

TEST_F(SettingsFiles, ListViewsAndSplittersKeepTheirOwnKeys) {
  // These fakes get no log, because this test looks at the values and not at the order of calls.
  FakeObject listView("lv", nullptr), splitter("sp", nullptr), combo("co", nullptr);
  TSettingsObj s;
  Identify(s);
  // Leaves out [settings], so that the whole document can be compared with a short literal.
  s.SetTabSaveSettings(false);
  s.RegisterItem(&listView, rkVirtualListView, "lists", "rows", 0, "");
  s.RegisterItem(&splitter, rkSplitterPanel, "windowsize", "split", 0, "");
  s.RegisterItem(&combo, rkComboBox, "main", "combo", 0, "a");
  // Each cell becomes a key of the form name|row|column: " b " is rows|0|1 with its blanks, and
  // the empty cell is written too as rows|1|1, which lets the second row come back with two
  // columns.
  listView.items = {{"a", " b "}, {"c", ""}};
  splitter.value = "4500";
  combo.value = "x y";
  TConfigSaver doc = s.BuildSettingsDocument();
  EXPECT_EQ(doc.SaveToString(),
            "[lists]\r\nrows|0|0=a\r\nrows|0|1= b \r\nrows|1|0=c\r\nrows|1|1=\r\n"
            "[main]\r\ncombo=x y\r\n");
  // The position is added to the same document by a separate call; the general build above left it
  // out.
  EXPECT_TRUE(s.SaveSplitterPositions(doc));
  EXPECT_EQ(doc.ReadInteger("windowsize", "split", 0), 4500);
  // All three objects are emptied first, so what they hold afterwards must come from the document.
  listView.items.clear();
  splitter.value = "0";
  combo.value.clear();
  s.ApplySettingsDocument(doc);
  EXPECT_EQ(listView.items, (TStrArray2D{{"a", " b "}, {"c", ""}}));
  EXPECT_EQ(combo.value, "x y");
  EXPECT_EQ(splitter.value, "0");  // splitters only through their own operation
  EXPECT_TRUE(s.LoadSplitterPositions(doc));
  EXPECT_EQ(splitter.value, "4500");
  // A position of 0 is not written.
  splitter.value = "0";
  TDocINI empty;
  s.SaveSplitterPositions(empty);
  // Not even an empty [windowsize] section may be created for it.
  EXPECT_EQ(empty.SectionCount(), 0);
}

TEST_F(SettingsFiles, ProfilesAreListedOnceAndTheStartSettingsNever) {
  TSettingsObj s;
  Identify(s);
  // Files that test the filter: start.tys is the start settings file and left out, but Start.tys
  // counts as an ordinary profile, as case matters here. notes.txt has another extension, ".tys"
  // has no name, and sub/inner.tys lies deeper than the listing goes. The folder dir.tys below is
  // no file.
  for (const char* name : {"Work.tys", "start.tys", "Start.tys", "notes.txt", ".tys", "sub/inner.tys"})
    WriteAll(UserDir() + name, "[a]\r\nb=1\r\n");
  fs::create_directories(UserDir() + "dir.tys");
  for (const char* name : {"work.tys", "other.tys", "start.tys"})
    WriteAll(ProgramDir() + name, "[a]\r\nb=1\r\n");
  // Full paths keep both "Work" and "work", the user folder first, then the program folder.
  EXPECT_EQ(s.GetProfileFiles(true, true),
            (TStrArray{UserDir() + "Start.tys", UserDir() + "Work.tys", ProgramDir() + "other.tys",
                       ProgramDir() + "work.tys"}));
  // Names that differ only in case are merged, and the user folder's spelling wins, so "Work"
  // hides "work". The sorting ignores case as well, which puts "other" before "Start".
  EXPECT_EQ(s.GetProfileNames(true, true), (TStrArray{"other", "Start", "Work"}));
  // The first flag stands for the program folder and the second for the user folder.
  EXPECT_EQ(s.GetProfileNames(true, false), (TStrArray{"other", "work"}));
  EXPECT_EQ(s.GetProfileNames(false, true), (TStrArray{"Start", "Work"}));
  EXPECT_TRUE(s.GetProfileNames(false, false).empty());
}

TEST_F(SettingsFiles, NamesAreSearchedInTheTwoFoldersOnlyWithAndWithoutExtension) {
  TSettingsObj s;
  Identify(s);
  // The files set different keys, so the results tell which one was read: autosave means the user
  // folder, location the working folder.
  WriteAll(UserDir() + "work.tys", "[settings]\r\nautosave=1\r\n");
  WriteAll(WorkDir() + "work", "[settings]\r\nlocation=1\r\n");
  WriteAll(WorkDir() + "start.tys", "[settings]\r\nlocation=1\r\n");
  // The working folder belongs to the whole process and is put back below. The checks in between
  // are EXPECTs, which do not leave the test early and skip that step.
  const fs::path old = fs::current_path();
  fs::current_path(WorkDir());
  EXPECT_TRUE(s.LoadSettings("work", false));
  EXPECT_TRUE(s.AutoSaveOnExit());
  EXPECT_FALSE(s.SaveToAppDir());
  // The start settings of a foreign working folder are not taken ...
  EXPECT_FALSE(s.LoadStartSettings(TStrArray{}));
  EXPECT_FALSE(s.SaveToAppDir());
  // ... but a relative path from the user is.
  EXPECT_TRUE(s.LoadSettingsFromPath("start.tys", false));
  EXPECT_TRUE(s.SaveToAppDir());
  fs::current_path(old);

  // The program folder comes first, whatever SaveToAppDir says.
  WriteAll(ProgramDir() + "work.tys", "[settings]\r\nautosave=0\r\n");
  s.SetSaveToAppDir(false);
  // The program folder's file says autosave=0 and the user folder's says 1. Ending at false shows
  // which one was taken.
  EXPECT_TRUE(s.LoadSettings("work.tys", false));
  EXPECT_FALSE(s.AutoSaveOnExit());
}

TEST_F(SettingsFiles, MissingFilesLeaveEverythingAndNameTheRightMessage) {
  TSettingsObj s;
  Identify(s);
  int loads = 0;
  s.OnLoadSettings = [&](TConfigSaver&) { ++loads; };
  // A missing start file gets its own message, "no stored settings"; other missing names and paths
  // get "file not found". The fifth call passes false and adds no message, so five calls give four
  // entries.
  EXPECT_FALSE(s.LoadSettings("start.tys", true));
  EXPECT_FALSE(s.LoadSettings("nope", true));
  EXPECT_FALSE(s.LoadSettingsFromPath(root_ + "/nope.tys", true));
  // A name that climbs out of the folder is answered like a file that does not exist.
  EXPECT_FALSE(s.LoadSettings("../config/x", true));
  EXPECT_FALSE(s.LoadSettings("start.tys", false));
  EXPECT_EQ(messages_.Take(), (std::vector<int32_t>{kTextIdNoStoredSettings, kTextIdFileNotFound,
                                                    kTextIdFileNotFound, kTextIdFileNotFound}));
  // An empty file, a folder and a FIFO in place of settings files: each
  // is refused for what it is (the first refusal is told), not "not found".
  WriteAll(UserDir() + "start.tys", "");
  EXPECT_FALSE(s.LoadSettings("start.tys", true));
  // The program folder is searched first, so its folder named start.tys is met before the empty
  // file in the user folder, and that refusal is the one told.
  fs::create_directories(ProgramDir() + "start.tys");
  // Opening a FIFO for reading blocks until a writer appears, so the kind of file has to be
  // checked without an ordinary open; otherwise this test would hang.
  ASSERT_EQ(::mkfifo((ProgramDir() + "fifo.tys").c_str(), 0600), 0);
  EXPECT_FALSE(s.LoadSettings("start.tys", true));
  EXPECT_FALSE(s.LoadSettings("fifo", true));
  EXPECT_FALSE(s.LoadSettingsFromPath(ProgramDir() + "fifo.tys", true));
  EXPECT_EQ(messages_.Take(), (std::vector<int32_t>{kTextIdNoSettingsInFile, kTextIdNotARegularFile,
                                                    kTextIdNotARegularFile, kTextIdNotARegularFile}));
  // None of the refused files may reach the load event.
  EXPECT_EQ(loads, 0);
}

TEST_F(SettingsFiles, StartSettingsThenCommandLineFilesAlsoInBatchMode) {
  TSettingsObj s;
  Identify(s);
  WriteAll(UserDir() + "start.tys", "[settings]\r\nautosave=1\r\n");
  WriteAll(root_ + "/x.TYS", "[settings]\r\nlocation=1\r\n");
  WriteAll(root_ + "/y.txt", "[settings]\r\nwindowsize=0\r\n");
  s.SetBatchMode(true);
  // In batch mode the start settings are skipped, so autosave stays false. y.txt is ignored for
  // its extension and the window size stays true, while x.TYS is taken because the extension is
  // compared without regard to case.
  EXPECT_TRUE(s.LoadStartSettings(TStrArray{root_ + "/y.txt", root_ + "/x.TYS"}));
  EXPECT_FALSE(s.AutoSaveOnExit());
  EXPECT_TRUE(s.SaveToAppDir());
  EXPECT_TRUE(s.SaveWindowSize());
  EXPECT_TRUE(s.LoadStartSettings(TStrArray{}));  // batch mode: nothing to load
  s.SetBatchMode(false);
  // Outside batch mode the start settings load first and switch autosave on. The missing file
  // after them then makes the result false without undoing that.
  EXPECT_FALSE(s.LoadStartSettings(TStrArray{root_ + "/gone.tys"}));  // the last load counts
  EXPECT_TRUE(s.AutoSaveOnExit());
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SettingsFiles, SaveOnExitOnlyWithAutoSaveAndOutsideBatchMode) {
  TSettingsObj s;
  Identify(s);
  // With autosave off there is nothing to do, which counts as success; no file is written.
  EXPECT_TRUE(s.SaveOnExit());
  EXPECT_FALSE(fs::exists(UserDir() + "start.tys"));
  s.SetAutoSaveOnExit(true);
  s.SetBatchMode(true);
  EXPECT_TRUE(s.SaveOnExit());
  EXPECT_FALSE(fs::exists(UserDir() + "start.tys"));
  s.SetBatchMode(false);
  EXPECT_TRUE(s.SaveOnExit());
  EXPECT_TRUE(fs::exists(UserDir() + "start.tys"));
  // The save on exit follows the chosen location too: first the user folder, now the program
  // folder.
  s.SetSaveToAppDir(true);
  EXPECT_TRUE(s.SaveOnExit());
  EXPECT_TRUE(fs::exists(ProgramDir() + "start.tys"));
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SettingsFiles, ProfileNamesThatLeaveTheFolderAreRefused) {
  TSettingsObj s;
  Identify(s);
  int changes = 0;
  s.OnProfilesChange = [&] { ++changes; };
  // The names would leave the folder or are no plain file name. The backslash is refused although
  // POSIX systems allow it in a name. The last one needs its length given, as otherwise the string
  // would end at the NUL and be just "a".
  for (const std::string& name :
       {std::string("../x"), std::string("a/b"), std::string("."), std::string(".."),
        std::string("a\\b"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(s.SaveProfile(name, true));
    EXPECT_EQ(messages_.Take(), (std::vector<int32_t>{kTextIdNotCreated}));
  }
  // An empty profile name is refused silently, unlike an empty file name passed to SaveSettings
  // below, which reports an error.
  EXPECT_FALSE(s.SaveProfile("", true));
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_FALSE(s.SaveSettings(kSaveModeProgramFolder, "../evil.tys", true));
  EXPECT_FALSE(s.SaveSettings(kSaveModeUserFolder, "", true));
  // 7 is none of the save modes and must fail instead of falling back to some folder.
  EXPECT_FALSE(s.SaveSettings(7, "x.tys", true));
  EXPECT_EQ(messages_.Take(),
            (std::vector<int32_t>{kTextIdNotCreated, kTextIdNotCreated, kTextIdNotCreated}));
  size_t files = 0;
  // The search starts at root_ and covers its subfolders, so a file that ended up beside the
  // settings folders would be counted too.
  for (const auto& e : fs::recursive_directory_iterator(root_)) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
  EXPECT_EQ(changes, 0);

  EXPECT_TRUE(s.SaveProfile("My Work", true));
  EXPECT_TRUE(fs::exists(UserDir() + "My Work.tys"));
  EXPECT_EQ(messages_.Take(), (std::vector<int32_t>{kTextIdSaved}));
  // The counter moves for the one successful save, after none of the refused names touched it.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(s.GetProfileNames(true, true), (TStrArray{"My Work"}));
}

TEST_F(SettingsFiles, LanguageConfigIsExactlyTheKeyAndCode) {
  TSettingsObj s;
  Identify(s);
  s.SetLanguage(kLanguageNumberPTBR);
  EXPECT_TRUE(s.SaveLanguageConfig());
  // The exact comparison also rules out a line break or a section header around the pair.
  EXPECT_EQ(ReadAll(UserDir() + "lang.cfg"), "lang=ptbr");
  s.SetSaveToAppDir(true);
  s.SetLanguage(kLanguageNumberZHSIMP);
  EXPECT_TRUE(s.SaveLanguageConfig());
  EXPECT_EQ(ReadAll(ProgramDir() + "lang.cfg"), "lang=zhsimp");
  // The folder is set before the blocking file is written; it is used only when the save tries to
  // create it.
  s.SetProgramFolder(root_ + "/missing/deeper");
  // A folder that cannot be made (a file stands in its way).
  WriteAll(root_ + "/missing", "x");
  EXPECT_FALSE(s.SaveLanguageConfig());
  EXPECT_EQ(messages_.Take(), (std::vector<int32_t>{kTextIdSaved, kTextIdSaved, kTextIdNotCreated}));
  // Back to language 0, because the loaded language is shared by all tests in the process.
  s.SetLanguage(0);
}

TEST_F(SettingsFiles, DeletingRemovesTheUserFolderOnly) {
  TSettingsObj s;
  Identify(s);
  int changes = 0;
  s.OnProfilesChange = [&] { ++changes; };
  // Both folders get a start file, so the test can tell that the user folder goes as a whole,
  // lang.cfg included, while the program folder keeps its file.
  WriteAll(UserDir() + "start.tys", "[a]\r\nb=1\r\n");
  WriteAll(UserDir() + "lang.cfg", "lang=de");
  WriteAll(ProgramDir() + "start.tys", "[a]\r\nb=1\r\n");
  EXPECT_TRUE(s.DeleteStoredSettings());
  EXPECT_FALSE(fs::exists(UserDir()));
  EXPECT_TRUE(fs::exists(ProgramDir() + "start.tys"));
  EXPECT_EQ(changes, 1);
  // The program name is part of the user folder's path. With ".." it would point at the parent, so
  // the deletion has to refuse, without raising the event again.
  s.SetProgName("..");
  EXPECT_FALSE(s.DeleteStoredSettings());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(messages_.Take(), (std::vector<int32_t>{kTextIdDeleted, kTextIdNotDeleted}));
}

// The device fills up after a few bytes: the file size limit of the process
// makes every write past it fail, as a full disk would.
TEST_F(SettingsFiles, AWriteThatFailsPartWayKeepsTheOldFileWhole) {
  TSettingsObj s;
  Identify(s);
  ProgramLike program(s);
  const std::string old = "[settings]\r\nautosave=0\r\n";
  WriteAll(UserDir() + "start.tys", old);
  // By default SIGXFSZ ends the process when the limit is passed. Ignored, it lets the write fail
  // with an error that the code under test can handle.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // 100 bytes are fewer than the document of the program declared above needs, so the write stops
  // part way. Only the soft limit is lowered, which lets the process raise it again.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked after limit and signal handler are restored, so that test
  // output going to a file is not cut off by the same limit.
  const bool ok = s.SaveSettings(kSaveModeUserFolder, "start.tys", true);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  // The old content is still complete, so the new text cannot have been written straight over it.
  EXPECT_EQ(ReadAll(UserDir() + "start.tys"), old);
  EXPECT_EQ(messages_.Take(), (std::vector<int32_t>{kTextIdNotCreated}));
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(UserDir())) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1u);  // no temporary file left behind
  // With room again the same save succeeds.
  EXPECT_TRUE(s.SaveSettings(kSaveModeUserFolder, "start.tys", false));
  // The failed attempt leaves nothing behind that blocks the next save.
  EXPECT_NE(ReadAll(UserDir() + "start.tys"), old);
}

TEST_F(SettingsFiles, HostileFilesLoadWhatIsValidAndNeverMore) {
  // An array, not a pointer, so that sizeof gives the length including the embedded NUL; the 1
  // subtracted below removes the terminator. "\0b" is a NUL and then a "b", as b is no octal
  // digit.
  static const char kOddBytes[] =
      "[t]\r\nedit=a\0b\r\nedit=second\r\n[settings]\r\nautosave=\xff\r\n";
  // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string binary(4096, '\0');
  for (char& c : binary) c = static_cast<char>(random());
  std::string manySections;
  // The section that counts comes after the million others, so the reader must get through all of
  // them to find it.
  for (int i = 0; i < 1000000; ++i) manySections += "[s" + std::to_string(i) + "]\r\nk=v\r\n";
  manySections += "[t]\r\nedit=many\r\n";
  // A settings file copied into UTF-16 (with its mark) reads as no settings.
  const std::string plain = "[t]\r\nedit=utf16\r\n[settings]\r\nautosave=1\r\n";
  std::string utf16 = "\xFF\xFE";
  // Each character is followed by a NUL byte, which is UTF-16 with the low byte first, as the mark
  // FF FE says. The braces build a string of two characters.
  for (char c : plain) utf16 += std::string{c, '\0'};
  struct Case {
    const char* what;
    std::string content;
    int32_t message;  // kTextIdLoaded when it loads
    std::string edit;  // the custom edit's text afterwards
    bool autosave;
  };
  // The million sections come to about 15.9 million bytes and still load, while the 20 MB case,
  // 20971535 bytes, is refused, so the size cap lies between them. Of two equal keys the first
  // wins: "a\0b" stays and "second" is ignored. The autosave value \xff is neither 1 nor 0 and
  // leaves false. A refused file changes nothing, so the edit keeps "start".
  const Case cases[] = {
      {"binary", binary, kTextIdNoSettingsInFile, "start", false},
      {"no sections", "edit=x\r\nautosave=1\r\n", kTextIdNoSettingsInFile, "start", false},
      {"sections of nobody", "[elsewhere]\r\nedit=x\r\n", kTextIdNoSettingsInFile, "start", false},
      {"UTF-16", utf16, kTextIdNoSettingsInFile, "start", false},
      {"10 MB line", "[settings]\r\nautosave=1\r\n" + std::string(10 << 20, 'x') +
                         "\r\n[t]\r\nedit=after\r\n",
       kTextIdLoaded, "after", true},
      {"NUL bytes, bad UTF-8, repeated keys",
       std::string(kOddBytes, sizeof kOddBytes - 1), kTextIdLoaded,
       std::string("a\0b", 3), false},
      {"a million sections", manySections, kTextIdLoaded, "many", false},
      {"20 MB", "[t]\r\nedit=big\r\n" + std::string(20 << 20, 'y'), kTextIdSettingsFileTooLarge, "start", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, so that no value from an earlier file can hide a failed load.
    TSettingsObj s;
    Identify(s);
    const int32_t tab = s.AddCustomTab(1, "t");
    const int32_t edit = s.AddCustomEdit(tab, 1, false, "edit", "start", false, 0, 0);
    WriteAll(root_ + "/hostile.tys", c.content);
    int loads = 0;
    s.OnLoadSettings = [&](TConfigSaver&) { ++loads; };
    EXPECT_EQ(s.LoadSettingsFromPath(root_ + "/hostile.tys", true), c.message == kTextIdLoaded);
    // The load event is raised once for an accepted file and not at all for a refused one, in step
    // with the return value.
    EXPECT_EQ(loads, c.message == kTextIdLoaded ? 1 : 0);
    EXPECT_EQ(s.GetCustomText(edit, "?"), c.edit);
    EXPECT_EQ(s.AutoSaveOnExit(), c.autosave);
    EXPECT_EQ(messages_.Take(), (std::vector<int32_t>{c.message}));
  }
}

}  // namespace
}  // namespace tally
