// Selection reports and rearranging items by dropping the selected rows.
#include "filelist/FileListView.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// Plays the part of the view: a fake port supplies the selected rows and records the calls made on
// it, while the tests call the drag, drop and selection handlers directly. The drop tests fill the
// list, set port.selected and then compare the item order, the selection left in the port and the
// events raised. An item carries its starting number in its ID, so the order after a drop can be
// read back from the items themselves. A drop takes its rows from the port, so the selection must
// be set before ListViewDragDrop.
struct FileListRearrangingTest : ::testing::Test {
  // Declared before the list and so destroyed after it: the list does not outlive the port it
  // points to.
  SelectionPort port;
  TFileListView list{TestEnvironment()};
  int32_t rearranged = 0;

  void SetUp() override {
    list.SetViewPort(&port);
    list.OnRearrangingDone = [this](TFileListView&) { ++rearranged; };
  }
  void TearDown() override { list.SetViewPort(nullptr); }

  // Items "/r/0" .. with ID = 10 + their number.
  void Fill(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      TFileListViewItem item;
      item.FullPath = "/r/" + std::to_string(i);
      item.ID = 10 + i;
      list.AppendItem(item);
    }
    list.FinishAdding();
  }
  std::vector<int32_t> Order() const {
    std::vector<int32_t> order;
    // The ID minus 10 is the row the item was filled at, so {0, 3, 4, 1, 2, 5} says that items 1
    // and 2 now stand behind item 4.
    for (const TFileListViewItem& item : list.FileItems()) order.push_back(item.ID - 10);
    return order;
  }
};

}  // namespace

TEST_F(FileListRearrangingTest, DropMovesTheSelectedRowsAsOneBlock) {
  const struct {
    int32_t rows;
    std::set<int32_t> selected;
    int32_t target;  // -1: below the last row
    std::vector<int32_t> order;
  } cases[] = {
      {6, {1, 2}, 4, {0, 3, 4, 1, 2, 5}},   // downwards: after the target
      {6, {4, 5}, 1, {0, 4, 5, 1, 2, 3}},   // upwards: before the target
      {6, {2, 3}, 2, {0, 1, 2, 3, 4, 5}},   // on its own first row
      {6, {0, 5}, 3, {1, 2, 3, 0, 5, 4}},
      {6, {1, 3}, 3, {0, 2, 4, 1, 3, 5}},   // on a selected row
      {5, {3, 4}, 4, {0, 1, 2, 3, 4}},      // past the unselected rows: to the end
      {6, {1}, -1, {0, 2, 3, 4, 5, 1}},
      {6, {1}, 6, {0, 2, 3, 4, 5, 1}},      // a row beyond the items counts as none
      {6, {}, 2, {0, 1, 2, 3, 4, 5}},       // nothing selected: nothing moves
  };
  // rearranged is not reset between the cases, so this running count demands exactly one event per
  // accepted drop, even if the order stays the same or nothing was selected.
  int32_t drops = 0;
  for (const auto& c : cases) {
    list.RemoveAll();
    Fill(c.rows);
    port.selected = c.selected;
    // Forgets what the refill recorded, so that the comparison below sees the drop's calls alone.
    port.calls.clear();
    ASSERT_TRUE(list.ListViewDragOver(true));
    list.ListViewDragDrop(true, c.target);
    EXPECT_EQ(c.order, Order()) << "target " << c.target;
    EXPECT_TRUE(port.selected.empty());
    EXPECT_EQ(++drops, rearranged);
    EXPECT_EQ((std::vector<std::string>{"begin", "rows " + std::to_string(c.rows), "repaint", "end"}),
              port.calls);
  }
}

TEST_F(FileListRearrangingTest, DropsThatAreNotAcceptedChangeNothing) {
  Fill(4);
  port.selected = {0};
  EXPECT_FALSE(list.ListViewDragOver(false));  // a drag from another control
  // The drop is sent although the drag was refused: it has to apply the same conditions itself.
  list.ListViewDragDrop(false, 3);

  list.SetAllowItemRearranging(false);
  EXPECT_FALSE(list.ListViewDragOver(true));
  list.ListViewDragDrop(true, 3);
  // Switched on again so that the next refusal can come from the quick filter alone.
  list.SetAllowItemRearranging(true);

  // With the quick filter on, rows are not items: refused.
  TFileListViewFilterRec rec;
  rec.ColumnType = flvColPath;
  rec.CompareMode = kFlvFilterCompareContains;
  // Matches all four items, so rows and item indexes still agree; the filter being on is enough
  // for the refusal.
  rec.Value = "/r/";
  list.SetQuickFilters({rec});
  list.SetFilterOn(true);
  EXPECT_FALSE(list.ListViewDragOver(true));
  list.ListViewDragDrop(true, 3);

  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), Order());
  EXPECT_EQ((std::set<int32_t>{0}), port.selected);
  EXPECT_EQ(0, rearranged);
}

TEST_F(FileListRearrangingTest, MovedItemsKeepTheirRecordsAndPendingReports) {
  Fill(3);
  list.Item(2)->TextInfoIndex = list.AppendTextInfo();
  TFileListViewItem late;
  late.FullPath = "/r/late";
  late.ID = 13;
  list.AppendItem(late);  // index 3, reported by the next finish step
  // Gives the late item a row before FinishAdding, so that it can be selected and moved while its
  // report is still pending.
  list.RefreshList();
  port.selected = {2, 3};
  list.ListViewDragDrop(true, 0);
  EXPECT_EQ((std::vector<int32_t>{2, 3, 0, 1}), Order());
  // Item 2 now stands first and still refers to text record 0: the index moves with the item, the
  // record stays where it is.
  EXPECT_EQ(0, list.FileItems()[0].TextInfoIndex);
  TIntArray reported;
  list.OnAddingDone = [&](TFileListView&, const TIntArray& AAdded) { reported = AAdded; };
  list.FinishAdding();
  // The late item went from index 3 to 1, and the pending report must name the new index.
  EXPECT_EQ(TIntArray{1}, reported);
}

TEST_F(FileListRearrangingTest, SelectionReportsTheItemBehindTheRow) {
  Fill(4);
  std::vector<std::string> reports;
  list.OnSelectFileListItem = [&](TFileListView&, int32_t ARow, bool ASelected, int32_t AIndex,
                                  int32_t AID, const std::string& AFileName) {
    reports.push_back(std::to_string(ARow) + (ASelected ? " on " : " off ") + std::to_string(AIndex) +
                      " " + std::to_string(AID) + " " + AFileName);
  };
  list.ListViewSelectItem(1, true);
  list.ListViewSelectItem(-1, true);
  list.ListViewSelectItem(4, true);

  TFileListViewFilterRec rec;
  rec.ColumnType = flvColPath;
  rec.CompareMode = kFlvFilterCompareRegEx;
  // Matches items 1 and 3, so row 0 shows item 1 and row 1 shows item 3 with ID 13.
  rec.Value = "/r/[13]";
  list.SetQuickFilters({rec});
  list.SetFilterOn(true);
  list.ListViewSelectItem(1, false);  // row 1 shows item 3
  list.ListViewSelectItem(2, true);   // no such row while filtered
  EXPECT_EQ((std::vector<std::string>{"1 on 1 11 /r/1", "1 off 3 13 /r/3"}), reports);
}
