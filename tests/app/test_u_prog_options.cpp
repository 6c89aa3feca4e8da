/*
 * Checks how an option travels from the option tables, a settings file or a control to the file
 * list's columns, its export record and its outputs. CatalogueTable tests look at a bare settings
 * container, the two plain suites call the conversion functions directly, and ProgOptionsTest
 * drives a whole Tprog. There Start() builds the window, the settings object loads, saves or
 * resets, and the container's events or direct handler calls stand for the user. The order
 * matters: start settings must be on disk before the window is built, and a restart means dropping
 * the old window before calling Start() again. Many tests use fixed tab and control ids, so
 * renumbering the tables breaks them.
 */
#include "app/u_prog.h"
#include "app/u_prog_options.h"

#include "AppTestUtil.h"
#include "controls/SettingsContainerSpr.h"
#include "core/QKLDocINI.h"
#include "core/QKLNumberFormat.h"
#include "filelist/FileListViewWidget.h"
#include "search/QKLFileAndDirFuncs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

namespace tally {
namespace {

// ---------------------------------------------------------------------------
// The tables
// ---------------------------------------------------------------------------

class CatalogueTable : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::UseEnglish();
    DeclareSettingsContainer(sc, TCatalogueDefaults{});
  }
  // Built anew for each test, so tabs switched on in one test cannot reach another.
  TSettingsContainerSpr sc;
};

// Code elsewhere can use a tab's id as its index only while the two are equal, so the ids have to
// run from 0 to kOptTabCount - 1 without a gap.
TEST_F(CatalogueTable, TabIdsAreContiguousWithUniqueSectionsAndMembersInsideTheirHeads) {
  ASSERT_EQ(sc.TabCount(), kOptTabCount);
  std::set<std::string> sections;
  for (int32_t id = 0; id < sc.TabCount(); ++id) {
    EXPECT_EQ(sc.Tab(id).TabID, id);
    sections.insert(sc.Tab(id).INISection);
  }
  // A set drops duplicates: two tabs sharing one section name would leave it smaller than the tab
  // count. Such tabs would also read and write each other's keys in a settings file.
  EXPECT_EQ(sections.size(), static_cast<size_t>(kOptTabCount));
  for (const TOptGroupHead& head : OptGroupHeads()) {
    EXPECT_EQ(sc.Tab(head.TabId).GroupMode, 1) << head.Section;
    // A head has parent -1, so a group cannot sit inside another group and one look at ParentGroup
    // is enough to find a tab's head.
    EXPECT_EQ(sc.Tab(head.TabId).ParentGroup, -1) << head.Section;
    // The member range includes both ends.
    for (int32_t member = head.FirstMember; member <= head.LastMember; ++member)
      EXPECT_EQ(sc.Tab(member).ParentGroup, head.TabId) << sc.Tab(member).INISection;
  }
  // Every tab is a head or the member of exactly one.
  for (int32_t id = 0; id < sc.TabCount(); ++id) {
    const bool isHead = std::any_of(OptGroupHeads().begin(), OptGroupHeads().end(),
                                    [id](const TOptGroupHead& h) { return h.TabId == id; });
    EXPECT_TRUE(isHead || sc.Tab(id).ParentGroup >= 0) << id;
  }
}

// Ties three tables together: the column tabs, their kinds and the items of the order list. A new
// column needs an entry in both lists, a kind of its own, and the counts of 66 raised here.
TEST_F(CatalogueTable, ColumnTabsHaveColumnKindsAndTheOrderListHoldsExactlyThem) {
  std::set<int32_t> columnTabs;
  std::set<int32_t> kinds;
  for (const TOptColumnTab& t : OptColumnTabs()) {
    EXPECT_TRUE(IsColumnKind(t.Kind)) << t.Section;
    kinds.insert(t.Kind);
    columnTabs.insert(t.TabId);
    EXPECT_EQ(sc.Tab(t.TabId).TabType, scTabTypeCheckBox) << t.Section;
    // "header" and "align" sit in the tab under their keys.
    EXPECT_EQ(sc.Control(t.HeaderId).INIKey, "header");
    EXPECT_EQ(sc.Control(t.HeaderId).TabIndex, t.TabId);
    EXPECT_EQ(sc.Control(t.AlignId).INIKey, "align");
    EXPECT_EQ(sc.Control(t.AlignId).Kind, sckAlignmentComboBox);
    EXPECT_EQ(sc.GetValueInt(t.AlignId, -1), t.Align) << t.Section;
  }
  EXPECT_EQ(columnTabs.size(), 66u);
  EXPECT_EQ(kinds.size(), 66u);
  std::set<int32_t> items;
  for (const TOptItem& item : OptColumnOrderItems()) items.insert(item.Value);
  // The size is taken from the list itself and not from the set: 66 entries that make up a set
  // equal to the 66 tabs can hold neither a duplicate nor a tab that is left out.
  EXPECT_EQ(OptColumnOrderItems().size(), 66u);
  EXPECT_EQ(items, columnTabs);
  EXPECT_EQ(std::string(OptColumnOrderItems().back().Key), "path");
}

TEST_F(CatalogueTable, EveryMappedContainerRowNamesADeclaredControlOfItsSection) {
  for (const TOptMapping& m : OptionMappings()) {
    // Custom rows belong to controls of the settings window, which this bare container does not
    // hold.
    if (m.Custom) continue;
    // Stops the test here, because the next line looks the control up by this id.
    ASSERT_TRUE(sc.IsControl(m.ControlId)) << m.Section << "/" << m.Key;
    const TSettingsContainerControl& c = sc.Control(m.ControlId);
    EXPECT_EQ(c.INIKey, m.Key) << m.ControlId;
    EXPECT_EQ(sc.Tab(c.TabIndex).INISection, m.Section) << m.ControlId;
  }
  // The grouping items: "none" first only where asked, kinds of columns.
  EXPECT_EQ(std::string(OptGroupingItems(true).front().Key), "none");
  // Follows a grouping key in two steps, first to a column id and then to a kind. The first step
  // is needed because some keys differ from the ids: "text_encoding_bom" stands for the column
  // "text_encodingwithbom".
  for (const TOptItem& item : OptGroupingItems(false)) {
    TFileListViewColumnType kind = flvColNone;
    int32_t custom = 0;
    EXPECT_TRUE(ColumnIdToType(GroupingKeyToColumnId(item.Key), kind, custom)) << item.Key;
    EXPECT_EQ(kind, item.Value) << item.Key;
  }
}

TEST_F(CatalogueTable, ResetActivatesExactlyNameFormatSizeAndPath) {
  // Switches on every third tab and the others off, so the reset has to work in both directions:
  // tabs that are wrongly on must go off, and default ones that are off must come on.
  for (int32_t id = 0; id < sc.TabCount(); ++id) sc.SetTabActive(id, id % 3 == 0);
  sc.ResetToDefaults();
  std::vector<std::string> active;
  for (const TOptColumnTab& t : OptColumnTabs())
    if (sc.Tab(t.TabId).TabActive) active.push_back(t.Section);
  EXPECT_EQ(active, (std::vector<std::string>{"column_name", "column_format", "column_size", "column_path"}));
  TIntArray ids;
  sc.ReadOrderAsIntIDs(kOptIdColumnOrder, true, ids);
  // The order list's values are tab ids, so these are the tabs of the four active columns in list
  // order. The ids between and after them are missing because their tabs are off.
  EXPECT_EQ(ids, (TIntArray{1, 2, 4, 5}));
}

// The locales are built by name and not taken from the system, so the result is the same on any
// machine. In the format text "mm" is the month and "nn" the minutes.
TEST(CatalogueDefaults, GermanLocaleGivesItsDateOrderAndDecimalComma) {
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_EQ(CatalogueDateFormat(german), "dd.mm.yyyy hh:nn:ss");
  const TCatalogueDefaults d = CatalogueDefaultsFor(german, "Mono", 10);
  EXPECT_EQ(d.DecimalSeparator, ",");
  const TOptCustomTab& print = OptCustomTabs().back();
  // The print tab is found by its place at the end of the list. This stops the test with a clear
  // message if another tab is added behind it.
  ASSERT_EQ(std::string(print.Name), "export_print");
  std::map<std::string, std::string> defaults;
  // Default texts are written with the locale's separator, so a margin of 2.0 shows as "2,0" on a
  // German system. The conversions below have to accept that text again as well as one with a
  // point.
  for (const TOptCustomControl& c : print.Controls) defaults[c.Key] = CustomDefaultText(c, d);
  EXPECT_EQ(defaults["linespacing"], "0,1");
  EXPECT_EQ(defaults["margin_top"], "2,0");
  EXPECT_EQ(defaults["margin_left"], "2,0");
  // Read back with either separator.
  EXPECT_DOUBLE_EQ(ConvertOptionValue(ocvFloatMargin, "0,1", 0, "0.1").Float, 0.1);
  EXPECT_DOUBLE_EQ(ConvertOptionValue(ocvFloatMargin, "2,0", 0, "2.0").Float, 2.0);
  // An American locale keeps month first.
  EXPECT_EQ(CatalogueDateFormat(QLocale(QLocale::English, QLocale::UnitedStates)).substr(0, 10), "mm/dd/yyyy");
}

TEST(CatalogueConversion, OddValuesGiveSoundOnes) {
  // One conversion and its result. Some conversions read the text and fall back to def when it is
  // no number; the choice kinds in the table are given an empty text and take the number instead.
  struct Case {
    TOptConversion conv;
    const char* text;
    int32_t number;
    const char* def;
    double expectFloat;
    int32_t expectInt;
  };
  // Numbers outside the range are pulled to its nearest end (a margin of -5 gives 0, 1e9 gives
  // 1000), while text that is no number gives the default ("abc" gives 15). The margin 2.6 keeps
  // its fraction in Float and is rounded to 3 in Int. Choices out of range fall back too:
  // alignment 7 becomes 1, from its default.
  const Case cases[] = {
      {ocvMargin, "-5", 0, "15", 0, 0},          {ocvMargin, "1e9", 0, "15", 1000, 1000},
      {ocvMargin, "abc", 0, "15", 15, 15},       {ocvMargin, "2.6", 0, "15", 2.6, 3},
      {ocvFloatMargin, "2.5", 0, "2.0", 2.5, 2}, {ocvFloatMargin, "nan", 0, "2.0", 2.0, 2},
      {ocvFloat, "2,5", 0, "0.1", 2.5, 2},       {ocvSizeType, "", 9, "", 0, sizeTypeBestUnit},
      {ocvAlignment, "", 7, "1", 0, 1},          {ocvResolution, "", 5, "", 0, 0},
      // Font sizes as the preview fonts take them: 4..200, not set (0 or
      // less, no number) the default.
      {ocvFontSize, "100000", 0, "11", 200, 200}, {ocvFontSize, "1", 0, "11", 4, 4},
      {ocvFontSize, "12.6", 0, "11", 13, 13},     {ocvFontSize, "0", 0, "11", 11, 11},
      {ocvFontSize, "-3", 0, "12", 12, 12},       {ocvFontSize, "big", 0, "12", 12, 12},
  };
  for (const Case& c : cases) {
    const TOptValue v = ConvertOptionValue(c.conv, c.text, c.number, c.def);
    EXPECT_EQ(v.Int, c.expectInt) << c.text;
    // For the choice kinds expectFloat is only a filler, so Float is compared just for the kinds
    // that hold a measure.
    if (c.conv == ocvMargin || c.conv == ocvFloatMargin || c.conv == ocvFloat || c.conv == ocvFontSize)
      EXPECT_DOUBLE_EQ(v.Float, c.expectFloat) << c.text;
  }
  // The text has red first, but the stored number has red in its lowest byte, so "#FF0000" becomes
  // 0x0000FF. Text that is not a # with six hex digits, such as a colour name or "#12345", gives
  // the default colour.
  EXPECT_EQ(ConvertOptionValue(ocvColor, "#FF0000", 0, "#000000").Color, 0x0000FFu);
  EXPECT_EQ(ConvertOptionValue(ocvColor, "red", 0, "#FFFFFF").Color, 0xFFFFFFu);
  EXPECT_EQ(ConvertOptionValue(ocvColor, "#12345", 0, "#000000").Color, 0u);
  EXPECT_EQ(GroupingKeyToColumnId("none"), "");
  EXPECT_EQ(GroupingKeyToColumnId("text_encoding_bom"), "text_encodingwithbom");
  EXPECT_EQ(GroupingKeyToColumnId("image_imagecount"), "image_imgcount");
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

class ProgOptionsTest : public apptest::ScratchProgramConfigTest {
 protected:
  // The window goes before the base class tears down the scratch set-up, so whatever it does while
  // it is destroyed still finds that set-up in place.
  void TearDown() override {
    prog.reset();
    ScratchProgramConfigTest::TearDown();
  }
  // Writes start.tys only when text is given; with an empty text a file already there stays and is
  // read, which the restart test relies on. The new window is built before the assignment destroys
  // an old one, so call prog.reset() first when two must not exist at once. The reference returned
  // is valid until the next reset.
  Tprog& Start(const std::string& AStartSettings = "") {
    if (!AStartSettings.empty()) apptest::WriteAll(userDir + "start.tys", AStartSettings);
    prog = std::make_unique<Tprog>(&dialogs);
    return *prog;
  }
  // An unknown tab or key is reported as a failure and gives -1, but the test goes on, so callers
  // check the record they look up with the id.
  int32_t CustomId(const std::string& ATab, const std::string& AKey) {
    const auto it = prog->CustomControlIds().find(CustomKey(ATab, AKey));
    EXPECT_NE(it, prog->CustomControlIds().end()) << ATab << "/" << AKey;
    return it == prog->CustomControlIds().end() ? -1 : it->second;
  }
  // A value typed into the settings window's control.
  void TypeCustom(const std::string& ATab, const std::string& AKey, const std::string& AText) {
    const int32_t id = CustomId(ATab, AKey);
    TSOCustomControlRec* rec = prog->SP().Settings().CustomControl(id);
    // An ASSERT in a helper leaves only the helper; the calling test runs on with the failure
    // noted.
    ASSERT_NE(rec, nullptr);
    // The record takes the text first and the change is reported afterwards, so that the control's
    // record and the event agree, as they would after real typing. ValueInt stays as it was.
    rec->ValueText = AText;
    prog->SPSettingsCustomInputChange(id, AText, rec->ValueInt);
  }
  std::string AddSample(const std::string& AName, const std::string& AText) {
    const std::string path = data.path().toStdString() + "/" + AName;
    apptest::WriteAll(path, AText);
    prog->List().AddFileArray({path}, true);
    return path;
  }
  std::string Txt() {
    std::string text;
    prog->List().BuildExportText(TFileListView::kExportTextTXT, text, -1);
    return text;
  }

  // Declared before prog, which gets a pointer to it: members are destroyed in reverse order, so
  // the dialogs outlive the window.
  apptest::FakeDialogs dialogs;
  std::unique_ptr<Tprog> prog;
};

TEST_F(ProgOptionsTest, AFreshStartShowsAndWritesNameFormatSizeAndPath) {
  Tprog& p = Start();
  EXPECT_EQ(p.List().ExportColumns(),
            (TFileListViewColumnTypeIndexRecArr{{flvColName, 0}, {flvColExt, 0}, {flvColSize, 0}, {flvColPath, 0}}));
  // The right panel is the option container, not a placeholder.
  EXPECT_EQ(p.findChild<TSettingsContainerSpr*>("SC"), &p.SettingsContainer());
  EXPECT_EQ(p.SettingsContainer().TabCount(), kOptTabCount);
  // Reset after switching more on gives the four again.
  p.SettingsContainer().SetTabActive(23, true);
  // SetTabActive already raises this event, so here it arrives twice. The count of 5 shows that a
  // repeated event does not add the column a second time.
  p.SCTabActivationChange(23, true);
  EXPECT_EQ(p.List().ExportColumns().size(), 5u);
  // The reset is asked of the settings object, not of the container, and still has to reach the
  // container's tabs and from there the list.
  p.SP().Settings().ResetSettings();
  EXPECT_EQ(p.List().ExportColumns(),
            (TFileListViewColumnTypeIndexRecArr{{flvColName, 0}, {flvColExt, 0}, {flvColSize, 0}, {flvColPath, 0}}));
  EXPECT_FALSE(p.List().ReadOutAudioInfo());
}

TEST_F(ProgOptionsTest, PathFirstInTheColumnOrderLeadsTheListAndTheTextOutput) {
  Tprog& p = Start();
  AddSample("a.txt", "alpha");
  TSettingsContainerSpr& sc = p.SettingsContainer();
  // Only the keys named here change places. "number" stands second but its tab is off, so it
  // appears neither in the export columns nor in the text.
  const TIntArray order = sc.TextToOrder(kOptIdColumnOrder, "path|number|name|format|size");
  sc.OrderedListRearranged(kOptIdColumnOrder, order);
  ASSERT_FALSE(p.List().ExportColumns().empty());
  EXPECT_EQ(p.List().ExportColumns().front().ColumnType, flvColPath);
  // rfind with position 0 looks at the start of the text only, so this means that the output
  // begins with the Path heading.
  EXPECT_EQ(Txt().rfind("Path", 0), 0u) << Txt();
}

TEST_F(ProgOptionsTest, AnAudioColumnRunsTheAudioReaderOnlyWhileItIsOn) {
  Tprog& p = Start();
  // As a click on the tab's check box: the container raises the event.
  p.SettingsContainer().SetTabActive(23, true);
  // The reader follows the columns in use: switching the tab on asks for audio data, switching it
  // off stops that again, with no separate option to set.
  EXPECT_TRUE(p.List().ReadOutAudioInfo());
  EXPECT_EQ(p.List().ExportColumns().size(), 5u);
  p.SettingsContainer().SetTabActive(23, false);
  EXPECT_FALSE(p.List().ReadOutAudioInfo());
  EXPECT_EQ(p.List().ExportColumns().size(), 4u);
}

TEST_F(ProgOptionsTest, StartSettingsReachTheListWithoutAnyFurtherChange) {
  // The file is on disk before the window is built, and nothing is changed afterwards, so what the
  // list shows below can only come from the start itself.
  Tprog& p = Start(
      "[grouping]\r\nactive=1\r\ngrouping=1\r\ngroupingcol1=text_encoding_bom\r\ngroup_order=down\r\n"
      "[export_image]\r\nmargin_bottom=30\r\n"
      "[column_hash_md5]\r\nactive=1\r\nheader=Digest\r\nalign=right\r\n");
  EXPECT_TRUE(p.List().ExportGrouping());
  EXPECT_EQ(p.List().ExportGroupOrder(), 1);
  EXPECT_EQ(p.List().ExportGroupColumns(), (TFileListViewColumnTypeArr{flvColTextEncodingWithBOM}));
  EXPECT_TRUE(p.List().ReadOutTextInfo());  // the grouping column needs the text reader
  const TFileListViewExportFormatInfo& f = p.List().ExportFormat();
  EXPECT_EQ(f.ImageMargins[kMarginBottom], 30);
  // The file sets only the bottom margin; a key that is not in the file leaves its field at the
  // default, here 15.
  EXPECT_EQ(f.ImageMargins[kMarginTop], 15);
  EXPECT_EQ(f.ColumnFormats[flvColCheckSumMD5].Caption, "Digest");
  EXPECT_EQ(f.ColumnFormats[flvColCheckSumMD5].Alignment, taRightJustify);
  EXPECT_TRUE(p.List().ReadOutCheckSums());
}

TEST_F(ProgOptionsTest, SaveAndReloadKeepBlanksOfTheTextSeparators) {
  Tprog& p = Start();
  // Two blanks are a value of their own. Trimming at any step of writing or reading would turn
  // them into an empty separator, and the padding character, a single blank, would be lost the
  // same way.
  TypeCustom("export_text", "verticalseparator", "  ");
  const std::string path = data.path().toStdString() + "/saved.tys";
  ASSERT_TRUE(p.SP().Settings().SaveSettings(kSaveModePath, path, false));
  const std::string saved = apptest::ReadAll(path);
  EXPECT_NE(saved.find("paddingcharacter= \r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("verticalseparator=  \r\n"), std::string::npos) << saved;
  prog.reset();
  Tprog& again = Start();
  ASSERT_TRUE(again.SP().Settings().LoadSettingsFromPath(path, false));
  EXPECT_EQ(again.List().ExportFormat().TxtFillCharacter, " ");
  EXPECT_EQ(again.List().ExportFormat().TxtVerticalSeparator, "  ");
  const std::string path2 = data.path().toStdString() + "/again.tys";
  ASSERT_TRUE(again.SP().Settings().SaveSettings(kSaveModePath, path2, false));
  // The second save must match the first byte for byte, which also catches a loss that the two
  // fields above do not show.
  EXPECT_EQ(apptest::ReadAll(path2), saved);
}

TEST_F(ProgOptionsTest, DecimalsTypedWithAPointCountAtOnceOnACommaSystem) {
  Tprog& p = Start();
  // Comma for decimals and point for thousands. Read strictly by this format, "2.5" could become
  // 25; the options accept either sign as the decimal one.
  SetNumberFormat(NumberFormat{",", "."});
  TypeCustom("export_print", "linespacing", "2.5");
  EXPECT_FLOAT_EQ(p.List().ExportFormat().PrintLineSpacing, 2.5f);
  TypeCustom("export_print", "margin_left", "1,5");
  EXPECT_FLOAT_EQ(p.List().ExportFormat().PrintMargins[kMarginLeft], 1.5f);
}

TEST_F(ProgOptionsTest, BadValuesInASettingsFileGiveSoundValuesThatAreSavedBack) {
  // Covers several kinds of bad input at once: a section and a key that do not exist, an unknown
  // and a doubled column in the order, an unknown grouping column, a colour name, and numbers
  // outside their range.
  Tprog& p = Start(
      "[column_foo]\r\nactive=1\r\n[order_columns]\r\ncolumn_order=bogus|path|path|name\r\nunknown=1\r\n"
      "[grouping]\r\ngroupingcol1=no_such_column\r\n"
      "[export_html]\r\ncolor_font=red\r\n"
      "[export_image]\r\nmargin_top=-5\r\nmargin_left=1e9\r\nfontsize=100000\r\n"
      "[export_print]\r\nfontsize=2\r\n");
  const TFileListViewExportFormatInfo& f = p.List().ExportFormat();
  EXPECT_EQ(f.HtmlFontColor, kExportColorBlack);
  EXPECT_EQ(f.ImageMargins[kMarginTop], 0);
  EXPECT_EQ(f.ImageMargins[kMarginLeft], 1000);
  EXPECT_EQ(f.ImageFontSize, kFontSizeMax);
  EXPECT_EQ(f.PrintFontSize, kFontSizeMin);
  // path and name first, the rest follows in the default order.
  ASSERT_EQ(p.List().ExportColumns().size(), 4u);
  EXPECT_EQ(p.List().ExportColumns()[0].ColumnType, flvColPath);
  EXPECT_EQ(p.List().ExportColumns()[1].ColumnType, flvColName);
  const std::string path = data.path().toStdString() + "/fixed.tys";
  ASSERT_TRUE(p.SP().Settings().SaveSettings(kSaveModePath, path, false));
  const std::string saved = apptest::ReadAll(path);
  // The corrected values are saved and not the ones read, so a bad file is put right by the next
  // save.
  EXPECT_NE(saved.find("margin_top=0\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("margin_left=1000\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("fontsize=200\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("fontsize=4\r\n"), std::string::npos) << saved;
  // From "bogus|path|path|name" the unknown key and the second path are dropped. The columns not
  // named follow in default order, so "number" comes next.
  EXPECT_NE(saved.find("column_order=path|name|number|"), std::string::npos) << saved;
}

TEST_F(ProgOptionsTest, AFileWithoutTheContainerSectionsLeavesTheColumnsAsTheyWere) {
  Tprog& p = Start("[main]\r\nadd_folders=1\r\n");
  EXPECT_EQ(p.List().ExportColumns().size(), 4u);
  dialogs.errors.clear();
  AddSample("a.txt", "alpha");
  EXPECT_TRUE(p.CheckListBeforeOutput(true));
  EXPECT_TRUE(dialogs.errors.empty());
}

// A stored value and the export record's field it sets: each value differs
// from the field's default, and reaches the field both by a load of a
// settings file and by a single change of its control.
struct FieldCase {
  const char* Section;
  const char* Key;
  const char* Value;
  // Reads the field back as text, so that flags, numbers and strings can share one comparison.
  std::function<std::string(const TFileListViewExportFormatInfo&)> Field;
  std::string Want;
};
std::string B(bool AValue) { return AValue ? "1" : "0"; }
// QString::number gives six significant digits and changes to exponent form for large numbers. A
// wanted colour therefore has to go through N as well and cannot be written as plain digits.
std::string N(double AValue) { return QString::number(AValue).toStdString(); }
using EF = const TFileListViewExportFormatInfo&;
// Built once, on the first call. A new row needs a value that differs from the field's default,
// and its Want must be in the form B or N gives. For example, "#336699" is wanted as 0x996633,
// because red is in the lowest byte.
const std::vector<FieldCase>& FieldCases() {
  static const std::vector<FieldCase> cases = {
      {"column_name", "path", "1", [](EF f) { return B(f.NameWithPath); }, "1"},
      {"column_name", "extension", "0", [](EF f) { return B(f.NameWithExtension); }, "0"},
      {"column_size", "unit", "MB", [](EF f) { return N(f.SizeType); }, N(sizeTypeMB)},
      {"column_size", "decimalplaces", "0", [](EF f) { return N(f.SizeDecimalPlaces); }, "0"},
      {"column_size", "thousandseparator", "0", [](EF f) { return B(f.SizeThousandSeparator); }, "0"},
      {"column_size", "align", "center", [](EF f) { return N(f.ColumnFormats[flvColSize].Alignment); },
       N(taCenter)},
      {"column_path", "format", "fromfolderlevel", [](EF f) { return N(f.PathFormat); }, "3"},
      {"column_path", "fromlevel", "-3", [](EF f) { return N(f.PathFromLevel); }, "-3"},
      {"column_path", "path_max_len", "40", [](EF f) { return N(f.PathMaxLength); }, "40"},
      {"column_path", "trailingpathdelimiter", "0", [](EF f) { return B(f.PathTrailingDelimiter); }, "0"},
      {"column_date_created", "format", "yyyy-mm-dd", [](EF f) { return f.DateFormatCreated; }, "yyyy-mm-dd"},
      {"column_folder", "format", "folderlevel", [](EF f) { return N(f.FolderColumnLevel); }, "1"},
      {"column_audio_track", "number_only", "1", [](EF f) { return B(f.TrackNumberOnly); }, "1"},
      {"column_video_aspectratio", "format", "factor", [](EF f) { return N(f.VideoAspectRatioFormat); }, "1"},
      {"column_image_colordepth", "format", "notation", [](EF f) { return N(f.ColorDepthFormat); }, "2"},
      {"column_image_resolution_y", "format", "cm", [](EF f) { return N(f.ResolutionYFormat); }, "4"},
      {"column_text_bom", "yes", "with", [](EF f) { return f.BOMYesText; }, "with"},
      {"column_attribute_hidden", "no", "visible", [](EF f) { return f.HiddenNoText; }, "visible"},
      {"column_attribute_readonly", "yes", "locked", [](EF f) { return f.ReadOnlyYesText; }, "locked"},
      {"column_hash_sha1", "header", "Digest", [](EF f) { return f.ColumnFormats[flvColCheckSumSHA1].Caption; },
       "Digest"},
      {"column_combinations_duration", "show_milliseconds", "1",
       [](EF f) { return B(f.CombinedDurationMilliseconds); }, "1"},
      {"additional_information", "overallheading_text", "All files", [](EF f) { return f.OverallHeadingText; },
       "All files"},
      {"additional_information", "number", "0", [](EF f) { return B(f.TotalsCount); }, "0"},
      {"grouping", "file_infos", "0", [](EF f) { return B(f.GroupTotals); }, "0"},
      {"export_text", "horizontalseparator", "=", [](EF f) { return f.TxtHorizontalSeparator; }, "="},
      {"export_text", "inserthorizontallines", "0", [](EF f) { return B(f.TxtHorizontalLines); }, "0"},
      {"export_csv", "fieldseparator", ",", [](EF f) { return f.CsvFieldSeparator; }, ","},
      {"export_html", "formattinglevel", "1", [](EF f) { return N(f.HtmlFormattingLevel); }, "1"},
      {"export_html", "color_font", "#336699", [](EF f) { return N(f.HtmlFontColor); }, N(0x996633)},
      {"export_image", "fontsize", "14", [](EF f) { return N(f.ImageFontSize); }, "14"},
      {"export_image", "margin_bottom", "30", [](EF f) { return N(f.ImageMargins[kMarginBottom]); }, "30"},
      {"export_print", "linespacing", "2.5", [](EF f) { return N(f.PrintLineSpacing); }, "2.5"},
      {"export_print", "margin_left", "1.5", [](EF f) { return N(f.PrintMargins[kMarginLeft]); }, "1.5"},
  };
  return cases;
}

TEST_F(ProgOptionsTest, EachStoredValueReachesItsFieldByALoadAndByASingleChange) {
  // The file, one section per tab.
  std::map<std::string, std::string> sections;
  // Several rows share a section, such as column_size, so their keys are gathered under one
  // heading. The map sorts the sections by name, so their order in the file is not that of the
  // table.
  for (const FieldCase& c : FieldCases()) sections[c.Section] += std::string(c.Key) + "=" + c.Value + "\r\n";
  std::string file;
  for (const auto& [section, keys] : sections) file += "[" + section + "]\r\n" + keys;

  // A single change: the container's records take the file without any
  // event, then each control reports its value on its own.
  {
    Tprog& p = Start();
    TSettingsContainerSpr& sc = p.SettingsContainer();
    TDocINI doc;
    for (const FieldCase& c : FieldCases()) doc.WriteString(c.Section, c.Key, c.Value);
    // Fills the container's records only. The list still has its old values after this, which the
    // check at the start of each round depends on.
    sc.LoadFromINI(doc);
    for (const FieldCase& c : FieldCases()) {
      SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
      // Without this a case could pass although its change never arrived, because the field had
      // the wanted value from the start or from an earlier case.
      ASSERT_NE(c.Field(p.List().ExportFormat()), c.Want) << "the case changes nothing";
      // A row found here belongs to the settings window and is reported through its handler; the
      // others belong to the container and are searched for below by section and key.
      if (const TOptMapping* m = OptionMappingOfCustom(c.Section, c.Key)) {
        ASSERT_TRUE(m->Custom);
        const int32_t id = CustomId(c.Section, c.Key);
        TSOCustomControlRec* rec = p.SP().Settings().CustomControl(id);
        ASSERT_NE(rec, nullptr);
        rec->ValueText = c.Value;
        // Text that is no number, such as "=", gives 0 here; the handler gets both forms and the
        // option's conversion decides which one counts.
        rec->ValueInt = StrToIntDef(c.Value, 0);
        p.SPSettingsCustomInputChange(id, rec->ValueText, rec->ValueInt);
      } else {
        int32_t id = -1;
        for (const TOptMapping& m : OptionMappings())
          if (!m.Custom && m.Section == c.Section && m.Key == c.Key) id = m.ControlId;
        ASSERT_GE(id, 0);
        p.SCCustomTabValueChange(id, sc.GetValueText(id, ""), sc.GetValueInt(id, 0), 0);
      }
      EXPECT_EQ(c.Field(p.List().ExportFormat()), c.Want);
    }
    // The fields now hold the wanted values, so the load below needs a new window that starts from
    // the defaults.
    prog.reset();
  }

  // A load.
  const std::string path = data.path().toStdString() + "/fields.tys";
  apptest::WriteAll(path, file);
  Tprog& p = Start();
  ASSERT_TRUE(p.SP().Settings().LoadSettingsFromPath(path, false));
  for (const FieldCase& c : FieldCases()) {
    SCOPED_TRACE(std::string(c.Section) + "/" + c.Key);
    EXPECT_EQ(c.Field(p.List().ExportFormat()), c.Want);
  }
}

// A settings file the program wrote itself holds the default texts of its
// language (column headers, yes/no texts). After a restart a language
// switch still moves every output to the new language, as the list itself;
// a header the user typed stays as typed through the save, the restart,
// the switch and the next save and restart.
TEST_F(ProgOptionsTest, AfterTheProgramsOwnFileTheOutputsFollowALanguageSwitch) {
  // With autosave on, closing the window writes start.tys, so the next start reads a file made by
  // the program itself.
  apptest::WriteAll(userDir + "start.tys", "[savesetting]\r\nautosave=1\r\n");
  // Closes the window so that it saves, destroys it, and starts again without text, which leaves
  // the file just written in place.
  const auto closeAndStartAgain = [this]() -> Tprog& {
    prog->show();
    prog->close();
    prog.reset();
    return Start();
  };
  {
    Tprog& p = Start();
    p.SettingsContainer().SetTabActive(60, true);  // the hidden column
    auto* nameHeader = qobject_cast<QLineEdit*>(p.SettingsContainer().Control(4).Control);
    ASSERT_NE(nameHeader, nullptr);
    // Goes through the line edit itself, so the container learns of the text from the widget and
    // can tell it from a default.
    nameHeader->setText("File");  // as typed
  }
  Tprog& p = closeAndStartAgain();
  const std::string written = apptest::ReadAll(userDir + "start.tys");
  // The test means something only if the English default texts really are in the file; otherwise
  // there would be nothing to hold the outputs back at the switch.
  ASSERT_NE(written.find("header=Size\r\n"), std::string::npos) << written;
  ASSERT_NE(written.find("no=no\r\n"), std::string::npos) << written;
  ASSERT_NE(written.find("header=File\r\n"), std::string::npos) << written;

  AddSample(".hidden.txt", "x");
  AddSample("shown.txt", "y");
  TSettingsObj& s = p.SP().Settings();
  s.SetLanguage(kLanguageNumberDE);
  // Setting the language and announcing it are two steps; the callback is called by hand, as the
  // settings window would do.
  s.OnLanguageChange(kLanguageNumberDE);
  const std::string size = Text(193), hidden = Text(275), yes = Text(924), no = Text(925);
  // The texts are looked up after the switch. If they equalled the English ones, the checks below
  // could not tell whether anything had changed.
  ASSERT_NE(size, "Size");
  ASSERT_NE(no, "no");
  const TFileListViewExportFormatInfo& f = p.List().ExportFormat();
  EXPECT_EQ(f.ColumnFormats[flvColSize].Caption, size);
  EXPECT_EQ(f.ColumnFormats[flvColAttributeHidden].Caption, hidden);
  EXPECT_EQ(f.HiddenYesText, yes);
  EXPECT_EQ(f.HiddenNoText, no);
  EXPECT_EQ(f.ColumnFormats[flvColName].Caption, "File");
  // The list, the preview's text and a saved file say the same.
  const QAbstractItemView* view = &p.ListWidget();
  QStringList listHeaders;
  for (int c = 0; c < view->model()->columnCount(); ++c)
    listHeaders << view->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_TRUE(listHeaders.contains(QString::fromStdString(size))) << listHeaders.join("|").toStdString();
  dialogs.savePath = data.path().toStdString() + "/out.txt";
  p.bt_saveClick();
  // Compares the text built from the list with the file saved by the button, as both have to use
  // the new texts.
  for (const std::string& output : {Txt(), apptest::ReadAll(dialogs.savePath)}) {
    SCOPED_TRACE(output);
    EXPECT_NE(output.find(size), std::string::npos);
    EXPECT_NE(output.find(hidden), std::string::npos);
    // The two blanks in front mean a cell behind column padding, so the letters inside another
    // word do not count.
    EXPECT_NE(output.find("  " + no), std::string::npos);
    EXPECT_NE(output.find("File"), std::string::npos);
    EXPECT_EQ(output.find("Size"), std::string::npos);
    EXPECT_EQ(output.find("Hidden"), std::string::npos);
  }

  // Saved in German, started again in English: the defaults are English,
  // the typed header is still the user's.
  Tprog& again = closeAndStartAgain();
  ASSERT_EQ(again.SP().Language(), kLanguageNumberEN);
  const TFileListViewExportFormatInfo& e = again.List().ExportFormat();
  EXPECT_EQ(e.ColumnFormats[flvColSize].Caption, "Size");
  EXPECT_EQ(e.HiddenNoText, "no");
  EXPECT_EQ(e.ColumnFormats[flvColName].Caption, "File");
  // The typed header is still marked as the user's after two restarts, while control 14, whose
  // text came from the same files, is not. A default written in one language is thus not mistaken
  // for typed text in another.
  EXPECT_TRUE(again.SettingsContainer().Control(4).Modified);
  EXPECT_FALSE(again.SettingsContainer().Control(14).Modified);
}

TEST_F(ProgOptionsTest, ALoadOfFiftyChangesAndTypingIntoAHeaderBuildOnePreviewEach) {
  Tprog& p = Start();
  AddSample("a.txt", "alpha");
  // Lets the preview for the added file finish first, so that it is not counted below.
  QApplication::processEvents();
  std::string file;
  int changes = 0;
  for (const TOptColumnTab& t : OptColumnTabs()) {
    if (changes == 50) break;
    // Headers only: no reader starts and ends with a preview of its own.
    file += "[" + std::string(t.Section) + "]\r\nactive=" + (t.DefaultActive ? "1" : "0") + "\r\nheader=H" +
            std::to_string(changes) + "\r\n";
    ++changes;
  }
  ASSERT_EQ(changes, 50);
  const std::string path = data.path().toStdString() + "/fifty.tys";
  apptest::WriteAll(path, file);
  const int32_t before = p.PreviewBuildCount();
  ASSERT_TRUE(p.SP().Settings().LoadSettingsFromPath(path, false));
  // A preview may be put off to the event loop, so several rounds are run before counting;
  // previews built one after another would show as more than 1.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(p.PreviewBuildCount() - before, 1);
  EXPECT_EQ(p.List().ExportFormat().ColumnFormats[flvColName].Caption, "H0");

  // Keys typed in a row into the name column's header: one preview after
  // the pause, with the last text.
  const int32_t typed = p.PreviewBuildCount();
  std::string header;
  for (char c : std::string("Datei")) {
    header += c;
    // Each key reports the whole text so far: "D", "Da", "Dat" and so on.
    p.SettingsContainer().ControlValueChange(4, TSettingsContainerValue{header, 0, 0});
    QApplication::processEvents();
  }
  // Nothing may be built while keys still come in, so this is checked before the wait.
  EXPECT_EQ(p.PreviewBuildCount(), typed);
  // Has to be longer than the pause after which the preview is built; a longer pause in the
  // program needs a longer wait here.
  QTest::qWait(400);
  EXPECT_EQ(p.PreviewBuildCount() - typed, 1);
  EXPECT_EQ(p.List().ExportFormat().ColumnFormats[flvColName].Caption, "Datei");
}

TEST_F(ProgOptionsTest, ASaveFolderThatIsGoneOpensTheDialogAtHome) {
  Tprog& p = Start("[main]\r\ninitialdir_save=" + data.path().toStdString() + "/gone/\r\n");
  AddSample("a.txt", "alpha");
  // An empty path makes the fake dialog answer as cancelled. It still records the folder it was
  // opened with, which is what the test looks at.
  dialogs.savePath.clear();  // cancelled
  p.bt_saveClick();
  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(dialogs.saves[0].Folder, GetSpecialFolderPath(kSpecialFolderProfile));
  p.SetInitialDirSave(data.path().toStdString() + "/");
  p.bt_saveClick();
  ASSERT_EQ(dialogs.saves.size(), 2u);
  EXPECT_EQ(dialogs.saves[1].Folder, data.path().toStdString() + "/");
}

// The program's own start settings as a fresh start writes them: every
// section and key in order. Values that depend on the machine (the
// monospace font and its size, the system's date format, the folder the
// search starts in) are masked.
std::string MaskMachineValues(const std::string& AText) {
  std::string out;
  size_t start = 0;
  while (start < AText.size()) {
    size_t end = AText.find('\n', start);
    if (end == std::string::npos) end = AText.size();
    std::string line = AText.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq != std::string::npos) {
      const std::string key = line.substr(0, eq);
      const std::string value = line.substr(eq + 1);
      if (key == "preview_fontname" || key == "preview_fontsize" || key == "initialdir_search" ||
          value.find("yyyy") != std::string::npos)
        line = key + "=<machine>\r";
    }
    out += line + "\n";
    start = end + 1;
  }
  return out;
}

TEST_F(ProgOptionsTest, AFreshStartWritesTheGoldenStartSettingsAndReadsThemBackUnchanged) {
  const std::string golden = std::string(TALLY_FIXTURES_DIR) + "/settings/program-start.tys";
  Tprog& p = Start();
  const std::string out = data.path().toStdString() + "/fresh.tys";
  ASSERT_TRUE(p.SP().Settings().SaveSettings(kSaveModePath, out, false));
  const std::string fresh = MaskMachineValues(apptest::ReadAll(out));
  // TALLY_UPDATE_GOLDEN=1 rewrites the fixture after a deliberate change.
  if (std::getenv("TALLY_UPDATE_GOLDEN") != nullptr) apptest::WriteAll(golden, fresh);
  // A golden file that is missing or empty fails here by itself and not as one long difference.
  ASSERT_FALSE(apptest::ReadAll(golden).empty());
  EXPECT_EQ(fresh, apptest::ReadAll(golden));
  // When the golden file is being rewritten the comparison above always holds, so these sections
  // are looked for separately to keep a broken save from becoming the new golden file.
  for (const char* section : {"[main]", "[column_name]", "[order_columns]", "[grouping]", "[filelist]",
                              "[export_text]", "[export_print]", "[settings]"}) {
    EXPECT_NE(fresh.find(section), std::string::npos) << section;
  }

  // Read back by a second start: the same file again.
  prog.reset();
  Tprog& again = Start();
  // Loads the unmasked file, since the masked text has no usable font, folder or date format; only
  // the comparison is made on masked text.
  ASSERT_TRUE(again.SP().Settings().LoadSettingsFromPath(out, false));
  const std::string out2 = data.path().toStdString() + "/again.tys";
  ASSERT_TRUE(again.SP().Settings().SaveSettings(kSaveModePath, out2, false));
  EXPECT_EQ(MaskMachineValues(apptest::ReadAll(out2)), fresh);
  EXPECT_EQ(again.List().ExportColumns().size(), 4u);
}

}  // namespace
}  // namespace tally
