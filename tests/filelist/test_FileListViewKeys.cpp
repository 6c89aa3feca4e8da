// The core's side of the mouse: the cell under a point, the check-box zone
// under the quick filter, double clicks on editable columns, and the end
// of the checksum restart on column rebuilds.
#include "filelist/FileListView.h"

#include "filelist/FileListReaderDispatch.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// The port and the shell are declared before the list that points to them, so they are destroyed
// after it.
struct FileListKeysTest : ::testing::Test {
  SelectionPort port;
  RecordingShell shell;
  TFileListView list{TestEnvironment()};

  void SetUp() override {
    list.SetViewPort(&port);
    list.SetShell(&shell);
  }
  // Detaches the port while both objects still exist.
  void TearDown() override { list.SetViewPort(nullptr); }

  void Fill(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
      TFileListViewItem item;
      item.FullPath = "/k/" + names[i];
      // IDs start at 10 so that an ID can never be mistaken for a row or an item index in the
      // checks.
      item.ID = static_cast<int32_t>(10 + i);
      list.AppendItem(item);
    }
    // Ends the batch once all items are appended, as the callers expect a finished list.
    list.FinishAdding();
  }
};

TEST_F(FileListKeysTest, CellInfoFollowsTheHeaderWidthsAndTheScrollPosition) {
  Fill({"a", "b"});
  list.SetVisibleColumns(flvColName, flvColPath);
  port.headerWidths = {100, 200};
  struct Case {
    int32_t x;
    int32_t row;
    int32_t scroll;
    int32_t column;  // -1: no column
    std::string text;
  };
  // The name column covers x from 0 to 99 and the path column from 100 to 299; 300 lies past both.
  // The scroll position is added to x before the lookup: 50 + 80 = 130 falls in the path column,
  // 50 - 40 = 10 in the name column. Row -1 gives no column even though x lies inside the first
  // one.
  const Case cases[] = {
      {0, 1, 0, 0, "b"},        {99, 1, 0, 0, "b"},     {100, 1, 0, 1, "/k/b"},
      {299, 0, 0, 1, "/k/a"},   {300, 0, 0, -1, ""},    {50, 0, 80, 1, "/k/a"},
      {50, 0, -40, 0, "a"},     {10, -1, 0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " row " + std::to_string(c.row) + " scroll " +
                 std::to_string(c.scroll));
    TFileListViewCellInfo info;
    list.GetCellInfoAt(c.x, c.row, c.scroll, info);
    EXPECT_EQ(info.VisibleColumn, c.column);
    EXPECT_EQ(info.Text, c.text);
    EXPECT_EQ(info.ListRow, c.row);
    // Fill numbers the items from 10, so row 1 must give ID 11. Without a row the ID is -1.
    EXPECT_EQ(info.ItemID, c.row >= 0 ? 10 + c.row : -1);
    EXPECT_EQ(info.ColumnType, c.column == 0 ? flvColName : c.column == 1 ? flvColPath : flvColNone);
  }
}

TEST_F(FileListKeysTest, UnderTheQuickFilterRowsAreTranslatedToTheirItems) {
  // The filter leaves two rows: row 0 shows item 0 and row 1 shows item 2.
  Fill({"keep1", "drop", "keep2"});
  TFileListViewFilterRec condition;
  condition.ColumnType = flvColPath;
  condition.CompareMode = kFlvFilterCompareContains;
  condition.Value = "keep";
  list.SetQuickFilters({condition});
  list.SetFilterOn(true);
  list.SetCheckboxes(true);
  port.headerWidths = {100};

  // Row 1 has to check item 2. Taking the row for an item index would check "drop" instead, which
  // the second expectation rules out.
  list.MouseDown(5, 1);
  EXPECT_TRUE(list.Item(2)->Checked);
  EXPECT_FALSE(list.Item(1)->Checked);

  TFileListViewCellInfo info;
  list.GetCellInfoAt(5, 1, 0, info);
  EXPECT_EQ(info.ItemIndex, 1);  // the row
  EXPECT_EQ(info.ItemID, 12);    // the item it shows
  EXPECT_EQ(info.Text, "keep2");
  EXPECT_EQ(list.GetCellTextAt(1, 3), "/k/keep2");
  EXPECT_EQ(list.GetCellTextAt(1, 4), "");  // beyond the shown columns
}

TEST_F(FileListKeysTest, CheckBoxZoneNeedsCheckboxesAnItemAndASmallX) {
  Fill({"a"});
  int32_t reports = 0;
  list.OnCheckItem = [&](TFileListView&, int32_t, bool, int32_t, int32_t, const std::string&) {
    ++reports;
  };
  // Four clicks that must change nothing, each missing one condition. The box state and the report
  // count are checked once after all of them.
  list.MouseDown(5, 0);  // Checkboxes off
  list.SetCheckboxes(true);
  // The zone's width is its first x outside, so a click exactly there does not count.
  list.MouseDown(TFileListView::kCheckBoxZoneWidth, 0);
  list.MouseDown(5, 1);  // below the last row
  list.MouseDown(5, -1);
  EXPECT_FALSE(list.Item(0)->Checked);
  EXPECT_EQ(reports, 0);
  // The same item and row with an x inside the zone, so only the position differs from the click
  // that missed.
  list.MouseDown(17, 0);
  EXPECT_TRUE(list.Item(0)->Checked);
  EXPECT_EQ(reports, 1);
}

TEST_F(FileListKeysTest, DoubleClickOpensUnlessSwitchedOffOrOnAnEditableCell) {
  // The process ID in the name keeps test runs that go on at the same time out of each other's
  // folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tally_keys_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "f.txt").string();
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // list sees it.
  std::ofstream(path) << "x";
  TFileListViewItem item;
  item.FullPath = path;
  list.AppendItem(item);
  list.FinishAdding();
  // The double click acts on the selected row and not on the row of the cell: the case with cell
  // row -1 still reports row 0.
  port.selected = {0};
  const int32_t editable = list.AddColumnInfo(flvColCustomStr, 0, "Note", 80, 0, taLeftJustify,
                                              flvEditText, flvFormatDefault, {}, false, true);

  struct Case {
    const char* name;
    bool openOnDoubleClick;
    int32_t cellRow;
    TFileListViewEditType editType;
    bool opens;
  };
  // An edit type holds back the opening only when the cell also has a row. With row -1 the same
  // column opens the file.
  const Case cases[] = {
      {"plain cell", true, 0, flvEditNone, true},
      {"editable cell", true, 0, flvEditText, false},
      {"editable column, no row", true, -1, flvEditText, true},
      {"switched off", false, 0, flvEditNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The shell is shared by the cases, so files opened by an earlier one must not be counted
    // again.
    shell.opened.clear();
    int32_t reports = 0;
    // The report is expected once in every case, also when nothing is opened.
    list.OnDblClickItem = [&](TFileListView&, int32_t ARow, int32_t AIndex, int32_t,
                              const std::string& AFileName) {
      ++reports;
      EXPECT_EQ(ARow, 0);
      EXPECT_EQ(AIndex, 0);
      EXPECT_EQ(AFileName, path);
    };
    list.SetOpenFileOnDoubleClick(c.openOnDoubleClick);
    TFileListViewCellInfo cell;
    cell.ListRow = c.cellRow;
    cell.ColumnInfoIndex = editable;
    cell.EditType = c.editType;
    list.DblClick(cell);
    EXPECT_EQ(shell.opened.size(), c.opens ? 1u : 0u);
    EXPECT_EQ(reports, 1);
  }
  std::filesystem::remove_all(dir);
}

// A widths-only rebuild (a resize) and a rebuild without a shown checksum
// column start no checksum run; a full rebuild with one does.
TEST_F(FileListKeysTest, ColumnRebuildsRestartTheChecksumReaderOnlyWhenItMatters) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tally_rebuild_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "f.bin").string();
  std::ofstream(path) << "data";
  TFileListViewItem item;
  item.FullPath = path;
  list.AppendItem(item);
  list.FinishAdding();

  // Counts calls of the checksum reader. It is atomic because a reader callback may in general run
  // on another thread.
  std::atomic<int32_t> hashed{0};
  // The counts below are read right after each call without waiting, which relies on this
  // dispatcher finishing its work inside the call. It is set before the checksums are switched on,
  // so the first run already uses it.
  list.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
  // Digests stay empty, so every full rescan asks again.
  list.InfoReaders().CheckSums = [&](const std::string&, const TIntArray& AIds, std::stop_token) {
    ++hashed;
    // One empty string for each requested ID, so the result has the length of the request.
    return TStrArray(AIds.size());
  };
  list.SetVisibleColumns(flvColName, flvColCheckSumMD5);
  // The column is already shown, so switching on the read-out brings the count to exactly 1, the
  // base for the steps below.
  list.SetReadOutCheckSums(true);
  ASSERT_EQ(hashed, 1);

  // Leaves the count at 1, while the call with all three flags set raises it to 2.
  list.RebuildColumns(false, true, false);
  EXPECT_EQ(hashed, 1);
  list.RebuildColumns(true, true, true);
  EXPECT_EQ(hashed, 2);
  // This also changes the columns, but no checksum column is left in view, so the count stays at
  // 2.
  list.SetVisibleColumns(flvColName, flvColSize);
  EXPECT_EQ(hashed, 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
