// Sorting the file list: keys of the column kinds, stability, the header
// click's direction, and what a sort tells the view and the filter.
#include "filelist/FileListView.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"
#include "search/TempTree.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// Fills a list with small hand-made items, sorts it by one column kind after another and compares
// the resulting names with the expected order. The fixture hands the list a recording view port
// and counts the sort-done events, so a test can tell a sort that ran from one that was refused.
// Items go in through Fill, which finishes the adding and then empties the port's record. Later
// tests sort from inside callbacks (key fetching, a search's progress, a removal) and check that
// the list keeps its items consistent. The path is always "/f/" plus the name, which is why
// Names() gives back the plain names.
TFileListViewItem MakeItem(const std::string& name, int64_t size = 0) {
  TFileListViewItem item;
  item.FullPath = "/f/" + name;
  item.Size = size;
  return item;
}

struct FileListSortingTest : ::testing::Test {
  // Declared before the list, so it is destroyed after it; the list holds a pointer to it.
  SelectionPort port;
  TFileListView list{TestEnvironment()};
  int32_t sortsDone = 0;

  // Port and counter are hooked up before any item exists, so even a sort of the empty list would
  // be noticed.
  void SetUp() override {
    list.SetViewPort(&port);
    list.OnSortingDone = [this](TFileListView&) { ++sortsDone; };
  }
  void TearDown() override { list.SetViewPort(nullptr); }

  // Appends to whatever the list already holds, so a second call in one test adds behind the first
  // items. The port's record is emptied last; expectations on port.calls then cover just what
  // follows the filling.
  void Fill(const std::vector<TFileListViewItem>& items) {
    for (const TFileListViewItem& item : items) list.AppendItem(item);
    list.FinishAdding();
    port.calls.clear();
  }
  // Size is 0 for each of these items, so the name or a handler has to supply the differences.
  void FillNames(const std::vector<std::string>& names) {
    std::vector<TFileListViewItem> items;
    for (const std::string& name : names) items.push_back(MakeItem(name));
    Fill(items);
  }
  // Reads the stored items in their current order and not the filtered rows, so a test sees how
  // the records themselves moved.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TFileListViewItem& item : list.FileItems()) names.push_back(std::string(item.Name()));
    return names;
  }
  using Names_t = std::vector<std::string>;
};

}  // namespace

TEST_F(FileListSortingTest, FewerThanTwoItemsOrAKindWithoutKeyDoNothing) {
  // The first call meets an empty list, the second a list of one item. Neither may report a sort
  // or touch the view.
  list.SortByColumnAscending(flvColName, 0);
  FillNames({"b"});
  list.SortByColumnAscending(flvColName, 0);
  EXPECT_EQ(0, sortsDone);
  EXPECT_TRUE(port.calls.empty());

  // The list is now "b", "a", an order that an ascending name sort would change, so the unchanged
  // names below show that these kinds do not sort.
  FillNames({"a"});
  for (const auto kind : {flvColNone, flvColMax, static_cast<TFileListViewColumnType>(99)}) {
    list.SortByColumnAscending(kind, 0);
  }
  EXPECT_EQ((Names_t{"b", "a"}), Names());
  EXPECT_EQ(0, sortsDone);
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(FileListSortingTest, SizeSortIsStableBothWaysAndTellsTheView) {
  // Equal sizes in pairs, one pair at the end of the sorted list.
  Fill({MakeItem("a", 2), MakeItem("b", 1), MakeItem("c", 2), MakeItem("d", 1), MakeItem("e", 3),
        MakeItem("f", 3)});
  // The keys are 2, 1, 2, 1, 3, 3. Equal keys keep their earlier order, so b stays before d, a
  // before c and e before f.
  list.SortByColumnAscending(flvColSize, 0);
  EXPECT_EQ((Names_t{"b", "d", "a", "c", "e", "f"}), Names());
  EXPECT_EQ(1, sortsDone);
  EXPECT_EQ((std::vector<std::string>{"rows 6", "repaint"}), port.calls);

  // Descending turns the order of the keys, not of the ties: e still precedes f. Simply reversing
  // the ascending result would give f, e, c, a, d, b.
  list.SortByColumnDescending(flvColSize, 0);
  EXPECT_EQ((Names_t{"e", "f", "a", "c", "b", "d"}), Names());
  EXPECT_EQ(2, sortsDone);
  // The records moved whole; the sort's own fields say where they were.
  EXPECT_EQ("/f/e", list.FileItems()[0].FullPath);
  EXPECT_EQ(3, list.FileItems()[0].SortKeyInt);
  EXPECT_EQ(4, list.FileItems()[0].SortPosition);  // e stood fifth after the first sort
}

TEST_F(FileListSortingTest, NumberingOrdersByThePartitionWhenNotStable) {
  FillNames({"A", "B", "C", "D"});
  list.SortByColumnAscending(flvColNumbering, 0);
  EXPECT_EQ((Names_t{"A", "B", "C", "D"}), Names());
  // Without the stable option the expected order matches a partition that swaps equal keys as
  // well: the ends of A B C D are exchanged to D C B A, then each half is exchanged again, to C D
  // and A B.
  list.SetSortStable(false);
  list.SortByColumnAscending(flvColNumbering, 0);
  EXPECT_EQ((Names_t{"C", "D", "A", "B"}), Names());
}

TEST_F(FileListSortingTest, TextKeysIgnoreCaseOnlyWhereUpperCased) {
  // Names ignore case; audio tags are compared as is, so numbers in them
  // sort as texts. The records take artist and title from the file name.
  std::vector<TFileListViewItem> items;
  for (const auto& [artist, title] : std::vector<std::pair<std::string, std::string>>{
           {"b", "2"}, {"B", "10"}, {"a", "1"}, {"ä", "9"}}) {
    TFileListViewItem item = MakeItem(artist);
    item.FullPath = "/f/" + artist + " - " + title + ".mp3";
    // The audio record is appended first because the item carries its index; it must be set before
    // Fill copies the items into the list.
    item.AudioInfoIndex = list.AppendAudioInfo(item.FullPath);
    items.push_back(item);
  }
  Fill(items);
  // Stops here if the titles were not taken from the file names, since the orders expected below
  // rest on them.
  ASSERT_EQ("10", list.AudioInfos()[1].Title);

  list.SortByColumnAscending(flvColName, 0);  // "B - 10" between "a" and "b - 2"
  EXPECT_EQ((Names_t{"a - 1.mp3", "B - 10.mp3", "b - 2.mp3", "ä - 9.mp3"}), Names());
  // Compared as is, "B" (66) stands before "a" (97), the reverse of the name sort, where case is
  // ignored.
  list.SortByColumnAscending(flvColAudioArtist, 0);
  EXPECT_EQ((Names_t{"B - 10.mp3", "a - 1.mp3", "b - 2.mp3", "ä - 9.mp3"}), Names());  // "a" after "B"
  list.SortByColumnAscending(flvColAudioTitle, 0);
  EXPECT_EQ((Names_t{"a - 1.mp3", "B - 10.mp3", "b - 2.mp3", "ä - 9.mp3"}), Names());  // "10" before "2"
}

TEST_F(FileListSortingTest, MissingRecordsTakeTheNoneValue) {
  TFileListViewItem picture = MakeItem("picture");
  picture.ImageInfoIndex = list.AppendImageInfo();  // width 0, not read yet
  TFileListViewItem plain = MakeItem("plain");       // no image record
  TFileListViewItem folder = MakeItem("folder");
  folder.IsFolder = true;
  folder.FolderInfoIndex = list.AppendFolderInfo(-5, 0, 0, 0, 0);  // negative: sorts first
  TFileListViewItem stale = MakeItem("stale");
  stale.ImageInfoIndex = 42;  // points past the records
  Fill({picture, plain, folder, stale});

  // plain, folder and stale have no usable image record and share one key below 0, so they keep
  // the order they were filled in. picture has a record with width 0 and comes last. The index 42
  // must be treated like a missing record, not used for a lookup.
  list.SortByColumnAscending(flvColImageWidth, 0);
  EXPECT_EQ((Names_t{"plain", "folder", "stale", "picture"}), Names());
  list.SortByColumnAscending(flvColCombinedWidth, 0);
  EXPECT_EQ((Names_t{"plain", "folder", "stale", "picture"}), Names());
  // Files have no folder record and count as 0 files.
  list.SortByColumnAscending(flvColFileCountAll, 0);
  // The folder's -5 comes first; the other three tie at 0 and keep the order the previous sort
  // left. picture was filled in first and is last here only because of the width sort.
  EXPECT_EQ((Names_t{"folder", "plain", "stale", "picture"}), Names());
}

TEST_F(FileListSortingTest, TypeSortsByCategoryNumberNotByName) {
  std::vector<TFileListViewItem> items;
  for (const auto& [name, category] :
       std::vector<std::pair<std::string, int32_t>>{{"video", 4}, {"archive", 10}, {"text", 1}}) {
    TFileListViewItem item = MakeItem(name);
    // The number 10 also tells a numeric compare from a text compare: as texts, "10" would sort
    // before "4" and put archive ahead of video.
    item.Category = category;
    items.push_back(item);
  }
  Fill(items);
  list.SortByColumnAscending(flvColType, 0);
  // Alphabetically "Archive" < "Text" < "Video"; by number 1 < 4 < 10.
  EXPECT_EQ((Names_t{"text", "video", "archive"}), Names());
}

TEST_F(FileListSortingTest, FolderSortsByTheFolderAtTheShownLevel) {
  TFileListViewItem one = MakeItem("x");
  one.FullPath = "/b/Z/x";
  TFileListViewItem two = MakeItem("y");
  two.FullPath = "/a/y/y";
  TFileListViewItem three = MakeItem("z");
  three.FullPath = "/C/a/z";
  Fill({one, two, three});
  list.ExportFormat().FolderColumnLevel = -1;  // the folder holding the item
  // The keys are Z, y and a for x, y and z. Ignoring case gives a, y, Z; a compare by character
  // code would put Z first.
  list.SortByColumnAscending(flvColFolder, 0);
  EXPECT_EQ((Names_t{"z", "y", "x"}), Names());
  list.ExportFormat().FolderColumnLevel = 1;  // the first folder below the root
  // Now the keys are b, a and C, again ordered without regard to case. The level is changed
  // directly in the export format, and the next sort has to use the new value.
  list.SortByColumnAscending(flvColFolder, 0);
  EXPECT_EQ((Names_t{"y", "x", "z"}), Names());
}

TEST_F(FileListSortingTest, DynamicColumnAsksEachItemOnce) {
  FillNames({"one", "two", "three"});
  // Without a handler every key is "?": the stable sort changes nothing.
  list.SortByColumnDescending(flvColCustomDynamicContent, 5);
  EXPECT_EQ((Names_t{"one", "two", "three"}), Names());

  std::vector<std::string> asked;
  list.OnFetchDynamicColumnContent = [&](TFileListView&, int32_t AIndex, int32_t AFetchID,
                                         const std::string& AFileName, int32_t& AID,
                                         std::string& AContent) {
    asked.push_back(std::to_string(AIndex) + " " + std::to_string(AFetchID) + " " + AFileName);
    // The content arrives empty for each item, so a handler that sets nothing cannot pass on the
    // previous item's text.
    EXPECT_TRUE(AContent.empty());
    AContent = AFileName == "/f/two" ? "a" : "B";  // upper-cased: "A" < "B"
    AID = 100 + AIndex;
  };
  list.SortByColumnDescending(flvColCustomDynamicContent, 5);
  // Keys are fetched once per item, in list order, before anything moves; comparisons do not call
  // the handler again. The 5 is the number given to the sort call.
  EXPECT_EQ((std::vector<std::string>{"0 5 /f/one", "1 5 /f/two", "2 5 /f/three"}), asked);
  // The upper-cased keys are B, A, B. Descending puts the two B items first in their old order,
  // then two.
  EXPECT_EQ((Names_t{"one", "three", "two"}), Names());
  EXPECT_EQ(100, list.FileItems()[0].ID);  // the handler's ID stuck to its item
  EXPECT_EQ(101, list.FileItems()[2].ID);
  // The sort without a handler counts too, although it changed no position.
  EXPECT_EQ(2, sortsDone);
}

TEST_F(FileListSortingTest, ThrowingHandlerLeavesTheOrderAndRaisesNothing) {
  FillNames({"c", "b", "a"});
  list.OnFetchDynamicColumnContent = [](TFileListView&, int32_t AIndex, int32_t,
                                        const std::string&, int32_t&, std::string& AContent) {
    // Throws at the last of three items, when two keys have already been fetched. The exception
    // has to reach the caller with no item moved and nothing announced.
    if (AIndex == 2) throw std::runtime_error("gone");
    AContent = "x";
  };
  EXPECT_THROW(list.SortByColumnAscending(flvColCustomDynamicContent, 0), std::runtime_error);
  EXPECT_EQ((Names_t{"c", "b", "a"}), Names());
  EXPECT_EQ(0, sortsDone);
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(FileListSortingTest, HandlerThatRemovesItemsCancelsTheSort) {
  FillNames({"c", "b", "a"});
  list.OnFetchDynamicColumnContent = [](TFileListView& ASender, int32_t AIndex, int32_t,
                                        const std::string&, int32_t&, std::string&) {
    // Empties the list while the first key is being fetched. The sort must notice that its items
    // are gone and stop without indexing into them or reporting a finished sort.
    if (AIndex == 0) ASender.RemoveAll();
  };
  list.SortByColumnAscending(flvColCustomDynamicContent, 0);
  EXPECT_EQ(0, list.GetFileCount());
  EXPECT_EQ(0, sortsDone);
}

TEST_F(FileListSortingTest, CustomColumnsOutOfRangeSortAsEmpty) {
  TFileListViewItem a = MakeItem("a");
  a.CustomStrValues = {"zeta"};
  a.CustomIntValues = {7};
  TFileListViewItem b = MakeItem("b");  // no custom values
  TFileListViewItem c = MakeItem("c");
  c.CustomStrValues = {"Alpha"};
  c.CustomIntValues = {-3};
  Fill({a, b, c});
  list.SortByColumnAscending(flvColCustomStr, 0);
  // b has no value and sorts as an empty text, ahead of "Alpha" and "zeta". In the integer column
  // below it counts as 0 and lands between -3 and 7.
  EXPECT_EQ((Names_t{"b", "c", "a"}), Names());
  list.SortByColumnAscending(flvColCustomInt, 0);
  EXPECT_EQ((Names_t{"c", "b", "a"}), Names());
  list.SortByColumnAscending(flvColCustomInt, 3);  // every key 0: unchanged
  EXPECT_EQ((Names_t{"c", "b", "a"}), Names());
}

TEST_F(FileListSortingTest, HeaderClicksAlternateForAllColumnsTogether) {
  Fill({MakeItem("b", 1), MakeItem("a", 3), MakeItem("c", 2)});
  // The flag starts out true, so the first header click sorts descending, whichever column it
  // hits.
  EXPECT_TRUE(list.SortDescendingNext());
  list.SortByHeaderClick(flvColName, 0);
  EXPECT_EQ((Names_t{"c", "b", "a"}), Names());
  EXPECT_FALSE(list.SortDescendingNext());
  list.SortByHeaderClick(flvColSize, 0);  // another column: ascending
  EXPECT_EQ((Names_t{"b", "c", "a"}), Names());
  EXPECT_TRUE(list.SortDescendingNext());

  // No kind, or header sorting off: nothing sorts and the flag stays.
  list.SortByHeaderClick(flvColNone, 0);
  list.SetAllowSortingColumnHeaders(false);
  list.SortByHeaderClick(flvColName, 0);
  EXPECT_TRUE(list.SortDescendingNext());
  // Only the first two clicks count; the two refused ones leave both the counter and the flag
  // alone.
  EXPECT_EQ(2, sortsDone);
}

TEST_F(FileListSortingTest, FilteredRowsFollowTheNewOrder) {
  FillNames({"b1", "x", "a1", "c1"});
  TFileListViewFilterRec rec;
  rec.ColumnType = flvColPath;
  rec.CompareMode = kFlvFilterCompareContains;
  rec.Value = "1";
  list.SetQuickFilters({rec});
  list.SetFilterOn(true);
  EXPECT_EQ((TIntArray{0, 2, 3}), list.FilteredIndexes());
  // Drops what setting the filter told the port, so the check at the end sees the sort's calls
  // alone.
  port.calls.clear();

  list.SortByColumnAscending(flvColName, 0);
  EXPECT_EQ((Names_t{"a1", "b1", "c1", "x"}), Names());
  // The filtered indexes point into the stored items and must be rebuilt after a sort. x moved to
  // the end, so 0, 2, 3 becomes 0, 1, 2.
  EXPECT_EQ((TIntArray{0, 1, 2}), list.FilteredIndexes());
  // The view is told the 3 filtered rows, not the 4 stored items.
  EXPECT_EQ((std::vector<std::string>{"rows 3", "repaint"}), port.calls);
}

TEST_F(FileListSortingTest, RecentlyAddedItemsFollowTheirItems) {
  FillNames({"c", "a"});
  list.AppendItem(MakeItem("b"));  // not finished yet: index 2
  TIntArray reported;
  list.OnAddingDone = [&](TFileListView&, const TIntArray& AAdded) { reported = AAdded; };
  // Sorting c, a, b moves the pending item from index 2 to 1, so the list has to carry its note of
  // added items along; otherwise FinishAdding would report c as the new item.
  list.SortByColumnAscending(flvColName, 0);
  list.FinishAdding();
  ASSERT_EQ(1u, reported.size());
  EXPECT_EQ("b", list.FileItems()[static_cast<size_t>(reported[0])].Name());
}

TEST_F(FileListSortingTest, SortFilterAndDropAreRefusedWhileASearchRuns) {
  tally::testing::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("a.txt");
  FillNames({"b", "a"});
  // Gives the drop below a selected row to move, so a refusal is not just a lack of selection.
  port.selected = {0};
  const auto log = AttachProgress(list);
  int32_t rearranged = 0;
  list.OnRearrangingDone = [&](TFileListView&) { ++rearranged; };
  bool searched = false;
  // Runs inside the search's progress update, the moment at which sort, filter and drop are all
  // tried.
  log->onUpdate = [&] {
    searched = list.Searching();
    list.SortByColumnAscending(flvColName, 0);
    list.SetFilterOn(true);
    EXPECT_FALSE(list.ListViewDragOver(true));
    list.ListViewDragDrop(true, 1);
  };
  list.SearchFolder(tree.Root(), false, false);
  // Needed for the checks below to mean anything: had the callback not run during the search,
  // nothing would have been tried and they would pass regardless.
  ASSERT_TRUE(searched);
  EXPECT_EQ((Names_t{"b", "a", "a.txt"}), Names());
  EXPECT_FALSE(list.FilterOn());
  EXPECT_EQ(0, sortsDone);
  EXPECT_EQ(0, rearranged);
}

TEST_F(FileListSortingTest, SortFromARemovalsHandlerIsRefused) {
  FillNames({"c", "b", "a", "d"});
  port.selected = {0, 2};
  // Sorts and drops while the removal is still going through its selected rows, where moving items
  // would make the remaining indexes point at others.
  list.OnDeleteItem = [](TFileListView& ASender, int32_t, int32_t, int32_t, bool&) {
    ASender.SortByColumnAscending(flvColName, 0);
    ASender.ListViewDragDrop(true, 3);
  };
  list.RemoveSelected();
  EXPECT_EQ((Names_t{"b", "d"}), Names());
  // b and d stand in this order before and after a name sort, so the counter is what shows that
  // the sort was refused.
  EXPECT_EQ(0, sortsDone);
}
