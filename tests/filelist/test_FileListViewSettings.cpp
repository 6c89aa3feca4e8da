// The list's settings section: what is written, what a (possibly foreign)
// section loads, and the reset.
#include "filelist/FileListView.h"

#include "FileListTestUtil.h"
#include "core/QKLDocINI.h"
#include "search/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;
using tally::testing::TempTree;

namespace {

// Round-trips the list's settings through one INI section and feeds that section with incomplete
// and malformed text. SaveToINI writes switches, filters, column layout and widths; LoadFromINI
// judges each entry on its own, so a bad one leaves the current value and does not stop those
// after it. The fixture first makes the built-in columns customisable and applies the default
// layout, which gives the tests a known start: name, size and path shown, the others hidden. Saved
// widths come from the port's header, so a list needs a port to save a changed one.
constexpr std::string_view kSection = "filelist";

// A list whose built-in columns may all be customised, as the program's is.
struct FileListSettingsTest : ::testing::Test {
  TFileListView list{TestEnvironment()};

  void SetUp() override { MakeCustomizable(list); }

  static void MakeCustomizable(TFileListView& AList) {
    AList.SetAllowColumnCustomization(true);
    // A copy, because the loop redefines columns of the very list the array comes from.
    const TFileListViewColumnInfos infos = AList.ColumnInfos();
    for (const TFileListViewColumnInfo& info : infos) {
      const bool shown = info.ColumnType == flvColName || info.ColumnType == flvColSize ||
                         info.ColumnType == flvColPath;
      // Adding a kind and custom index that already exist redefines that column; the other
      // properties are passed back as they were.
      AList.AddColumnInfo(info.ColumnType, info.CustomIndex, info.Caption, info.DefaultWidth,
                          info.ID, info.Alignment, info.EditType, info.FormatType,
                          info.DropDownItems, true, shown);
    }
    // Applied after the loop, so that order and visibility follow the new definitions.
    AList.SetColumnLayout(false, false, AList.GetDefaultColumnLayout());
  }

  // ColumnOrder holds indexes into ColumnInfos, so a position on screen needs two lookups. Hidden
  // columns have a position as well.
  TFileListViewColumnType KindAt(const TFileListView& AList, size_t APos) const {
    return AList.ColumnInfos()[static_cast<size_t>(AList.ColumnOrder()[APos])].ColumnType;
  }
  // AKind must be a defined column, as the index found is used directly.
  const TFileListViewColumnInfo& Info(TFileListViewColumnType AKind) {
    return list.ColumnInfos()[static_cast<size_t>(list.FindColumnInfo(AKind, 0, false))];
  }
  // A failed ASSERT_TRUE returns from this helper only, and the calling test goes on. It also
  // requires the helper to return void.
  void Load(const std::string& AText) {
    TDocINI ini;
    ASSERT_TRUE(ini.LoadFromString("[filelist]\r\n" + AText));
    list.LoadFromINI(ini, kSection);
  }
};

TEST_F(FileListSettingsTest, SaveWritesTheKeysInOrderAndOnlyWhenAsked) {
  list.FileNameFilter().SetFilter("abc", false, false);
  list.FileExtensionFilter().SetCurrentFilterStr("jpg;png");
  list.SetAddHiddenFiles(true);
  list.SetInitialDir("/data/x");
  TDocINI ini;
  list.SaveToINI(ini, true, kSection);
  // Compared up to the columns key. The extensions were set as "jpg;png" and are written in upper
  // case with commas.
  EXPECT_EQ(
      "[filelist]\r\nfilter_name=abc\r\nfilter_name_matchcase=0\r\nfilter_name_regex=0\r\n"
      "filter_extension=JPG,PNG\r\nsubdirectories=1\r\nhiddenfiles=1\r\nfiltersinglefiles=0\r\n"
      "initialdir_search=/data/x\r\n",
      ini.SaveToString().substr(0, ini.SaveToString().find("columns=")));
  // Every width at its default: no widths key; the only-text switch only
  // where it is offered.
  std::string value;
  EXPECT_FALSE(ini.TryReadString(kSection, "columnwidths", value));
  EXPECT_FALSE(ini.TryReadString(kSection, "onlytextfiles", value));
  ASSERT_TRUE(ini.TryReadString(kSection, "columns", value));
  // Just the start is compared: 1 marks a shown column, 0 a hidden one, in layout order.
  EXPECT_EQ(0u, value.find("name=1|size=1|date=0|ext=0|type=0|path=1|"));

  list.SetShowFilterOptOnlyTextFiles(true);
  // Without customisation the layout is not the user's to change, and the columns key is left out.
  list.SetAllowColumnCustomization(false);
  TDocINI second;
  list.SaveToINI(second, false, kSection);
  EXPECT_TRUE(second.TryReadString(kSection, "onlytextfiles", value));
  EXPECT_FALSE(second.TryReadString(kSection, "columns", value));
}

TEST_F(FileListSettingsTest, SaveThenLoadIntoAFreshListGivesTheSameState) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.Dir("start");
  list.FileNameFilter().SetFilter("^a.*", true, false);
  list.FileExtensionFilter().SetCurrentFilterStr("txt,md");
  list.SetSearchSubDirectories(false);
  list.SetApplyFilterForSingleFiles(true);
  list.SetInitialDir(tree.Path("start"));
  TFileListViewColumnVisInfoArray layout = list.GetColumnLayout();
  // Moves away from the default in both respects: name and path trade places, and the hidden ext
  // column is shown.
  std::swap(layout[0], layout[5]);
  layout[3].Visible = true;
  list.SetColumnLayout(false, false, layout);
  list.AddColumnInfo(flvColSize, 0, "Size", 100, 0, taRightJustify, flvEditNone, flvFormatDefault,
                     {}, true, true);  // definition again: width 100 is the default
  const int32_t sizeIndex = list.FindColumnInfo(flvColSize, 0, false);
  RecordingPort port;
  list.SetViewPort(&port);
  // One header width per visible column, in the order of VisibleColumns. Only size differs from
  // its default, 77 against 100, so it is the only entry in columnwidths.
  for (int32_t index : list.VisibleColumns()) port.headerWidths.push_back(index == sizeIndex ? 77 : list.ColumnInfos()[static_cast<size_t>(index)].DefaultWidth);
  TDocINI ini;
  list.SaveToINI(ini, true, kSection);
  // The port is local and ends before the fixture's list does, so it has to be detached here.
  list.SetViewPort(nullptr);
  EXPECT_EQ("size=77", ini.ReadString(kSection, "columnwidths", ""));

  TFileListView fresh(TestEnvironment());
  // Gives both lists the same definitions, so sizeIndex is valid in both and any difference in
  // layout has to come from the section.
  MakeCustomizable(fresh);
  fresh.LoadFromINI(ini, kSection);
  EXPECT_EQ("^a.*", fresh.FileNameFilter().FilterStr());
  EXPECT_TRUE(fresh.FileNameFilter().FilterStrIsRegex());
  EXPECT_FALSE(fresh.FileNameFilter().FilterStrMatchCase());
  EXPECT_EQ("TXT,MD", fresh.FileExtensionFilter().GetCurrentExtensionsText(","));
  EXPECT_FALSE(fresh.SearchSubDirectories());
  EXPECT_TRUE(fresh.ApplyFilterForSingleFiles());
  EXPECT_EQ(tree.Path("start"), fresh.InitialDir());
  EXPECT_EQ(list.ColumnOrder(), fresh.ColumnOrder());
  EXPECT_EQ(list.VisibleColumns(), fresh.VisibleColumns());
  EXPECT_EQ(77, fresh.ColumnInfos()[static_cast<size_t>(sizeIndex)].Width);
}

TEST_F(FileListSettingsTest, ColumnsPlaceTheNamedOnesFirst) {
  Load("columns=name=1|size=0|path=1\r\n");
  EXPECT_EQ(flvColName, KindAt(list, 0));
  EXPECT_EQ(flvColSize, KindAt(list, 1));
  EXPECT_EQ(flvColPath, KindAt(list, 2));
  EXPECT_EQ(flvColDate, KindAt(list, 3));  // then the others in definition order
  EXPECT_EQ(list.ColumnInfos().size(), list.ColumnOrder().size());
  EXPECT_EQ((std::vector<TFileListViewColumnType>{flvColName, flvColPath}), VisibleKinds(list));
  // A hidden column still takes up its place: size stays at 1, between name and path.
  EXPECT_EQ(1, Info(flvColSize).Position);
}

TEST_F(FileListSettingsTest, AStrangersSectionLoadsWhatIsValidAndSkipsTheRest) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // An existing folder, so that the missing one in the section has something to fail to replace.
  list.SetInitialDir(tree.Path(""));
  list.FileNameFilter().SetFilter("keep", false, true);
  const std::string huge(1024 * 1024, 'x');
  // Columns: name=yes and the overlong size number are invalid, so these two keep their visibility
  // and follow the placed ones. type=2 is a number but not 1, so it is placed and hidden. The
  // second date entry is ignored. Widths: -5 and 1000000000 are refused, leaving 150 and 100,
  // while path takes 333.
  Load("columns=name=yes|type=2|str99=1|bogus=1|ext|date=1|date=0|size=99999999999999|"
       "path=1\r\nfilter_name=" + huge + "\r\nsubdirectories=maybe\r\nhiddenfiles=1\r\n"
       "initialdir_search=" + tree.Path("gone") + "\r\n"
       "columnwidths=name=-5|size=1000000000|path=333|path|bogus=4\r\n");
  EXPECT_EQ(flvColType, KindAt(list, 0));  // placed, hidden
  EXPECT_EQ(flvColDate, KindAt(list, 1));  // once, shown by its first entry
  EXPECT_EQ(flvColPath, KindAt(list, 2));
  EXPECT_EQ((std::vector<TFileListViewColumnType>{flvColDate, flvColPath, flvColName,
                                                  flvColSize}),
            VisibleKinds(list));  // name and size keep their visibility
  EXPECT_EQ(list.ColumnInfos().size(), list.ColumnOrder().size());
  EXPECT_EQ(150, Info(flvColName).Width);
  EXPECT_EQ(100, Info(flvColSize).Width);
  EXPECT_EQ(333, Info(flvColPath).Width);
  // The filter text of 1 MiB is refused as a whole, not shortened.
  EXPECT_EQ("keep", list.FileNameFilter().FilterStr());
  EXPECT_TRUE(list.SearchSubDirectories());
  // Read although the key before it was unusable.
  EXPECT_TRUE(list.AddHiddenFiles());
  EXPECT_EQ(tree.Path(""), list.InitialDir());
}

TEST_F(FileListSettingsTest, ColumnsWithoutAValidEntryLeaveTheLayout) {
  // Copies taken before loading, to compare with afterwards.
  const TIntArray order = list.ColumnOrder();
  const TIntArray shown = list.VisibleColumns();
  // name has no value and the other two match no column. With no usable entry the layout is left
  // alone instead of being rebuilt.
  Load("columns=name|bogus=1|str99=1\r\n");
  EXPECT_EQ(order, list.ColumnOrder());
  EXPECT_EQ(shown, list.VisibleColumns());
  Load("");  // a section without keys changes nothing either
  EXPECT_EQ(order, list.ColumnOrder());
}

TEST_F(FileListSettingsTest, ResetRestoresSwitchesFiltersWidthsAndLayout) {
  list.SetSearchSubDirectories(false);
  list.SetAddHiddenFiles(true);
  list.FileNameFilter().SetFilter("x", true, false);
  list.FileExtensionFilter().SetCurrentFilterStr("jpg");
  // Puts path first, hides name and narrows path to 10, so the reset has order, visibility and a
  // width to undo.
  Load("columns=path=1|name=0\r\ncolumnwidths=path=10\r\n");
  list.SetInitialDir("/kept");
  list.ResetToDefaults();
  EXPECT_TRUE(list.SearchSubDirectories());
  EXPECT_FALSE(list.AddHiddenFiles());
  EXPECT_EQ("", list.FileNameFilter().FilterStr());
  EXPECT_FALSE(list.FileNameFilter().FilterStrMatchCase());  // match case stays
  EXPECT_TRUE(list.FileExtensionFilter().AllowAllExtensions());
  EXPECT_EQ(300, Info(flvColPath).Width);
  EXPECT_EQ(flvColName, KindAt(list, 0));
  // The starting folder is not part of the reset.
  EXPECT_EQ("/kept", list.InitialDir());
}

TEST(FileListSettingsConversions, StoredChoicesMapToTheirOptions) {
  EXPECT_EQ(anaOptAlways, IntToAlwaysNeverAskOption(0));
  EXPECT_EQ(anaOptNever, IntToAlwaysNeverAskOption(1));
  EXPECT_EQ(anaOptAsk, IntToAlwaysNeverAskOption(2));
  // A number outside the known choices falls back to the same option as 0, so whatever was stored
  // gives a valid value.
  EXPECT_EQ(anaOptAlways, IntToAlwaysNeverAskOption(7));
  EXPECT_EQ(anaOptAlways, IntToAlwaysNeverAskOption(-1));
  EXPECT_EQ(0, IntToExportGroupOrder(0));
  EXPECT_EQ(1, IntToExportGroupOrder(1));
  EXPECT_EQ(2, IntToExportGroupOrder(2));
  EXPECT_EQ(0, IntToExportGroupOrder(3));
  TIntArray values{4};
  // The result is the index of the appended value: 9 lands at 1, behind the 4.
  EXPECT_EQ(1, AddToIntArray(values, 9));
  EXPECT_EQ((TIntArray{4, 9}), values);
}

}  // namespace
