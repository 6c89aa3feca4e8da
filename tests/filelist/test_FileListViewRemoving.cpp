// Removing items from the file list, finishing an add, the FileLimit cut
// and the actions on selected items.
#include "filelist/FileListView.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"
#include "search/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;
using tally::testing::TempTree;

namespace {

// Checks which items each way of removing takes out and what is left behind: paths, pending
// additions, filtered indexes, port rows and the paths handed to OnDeletionDone. Most tests append
// made-up items that need no file on disk, call FinishAdding so that they get rows, then set the
// port's selection and run one command. Selection commands work on rows, while removal by status,
// by kind or by the file limit works on items, and several tests turn on that difference. The
// fixture copies FilesRemoved inside the event, because the list is empty again once the command
// returns.
TFileListViewItem MakeItem(const std::string& path, bool folder = false, int32_t status = 0) {
  TFileListViewItem item;
  item.FullPath = path;
  item.IsFolder = folder;
  item.Status = status;
  return item;
}

// A list of items that need no file system, shown in the port.
struct FileListRemovingTest : ::testing::Test {
  SelectionPort port;
  TFileListView list{TestEnvironment()};
  int32_t deletions = 0;
  // One entry per event, with an empty entry for a removal that took nothing, so removedSeen[n]
  // belongs to the n-th event.
  std::vector<std::vector<std::string>> removedSeen;  // FilesRemoved in each OnDeletionDone

  void SetUp() override {
    list.SetViewPort(&port);
    // Has to be on before the first removal, as the tests compare the collected paths.
    list.SetCollectFilesRemoved(true);
    list.OnDeletionDone = [this](TFileListView& ASender) {
      ++deletions;
      removedSeen.push_back(ASender.FilesRemoved());
    };
  }
  void TearDown() override { list.SetViewPort(nullptr); }

  // FinishAdding gives the appended items their rows; without it a selection command would not see
  // them.
  void Fill(const std::vector<TFileListViewItem>& items) {
    for (const TFileListViewItem& item : items) list.AppendItem(item);
    list.FinishAdding();
  }
  void FillNumbered(int count) {
    std::vector<TFileListViewItem> items;
    for (int i = 0; i < count; ++i) items.push_back(MakeItem("/f/" + std::to_string(i)));
    Fill(items);
  }
};

}  // namespace

TEST_F(FileListRemovingTest, RemoveSelectedWithEverythingSelectedEmptiesTheList) {
  FillNumbered(3);
  // A record that no item refers to: it must go as well when the list becomes empty.
  list.AppendTextInfo();
  port.SelectAll();
  list.RemoveSelected();
  EXPECT_EQ(0, list.GetFileCount());
  EXPECT_EQ(1, deletions);
  EXPECT_EQ((std::vector<std::string>{"/f/0", "/f/1", "/f/2"}), removedSeen[0]);
  EXPECT_TRUE(list.FilesRemoved().empty());
  EXPECT_TRUE(list.TextInfos().empty());
  EXPECT_EQ(0, port.rows);
  EXPECT_TRUE(port.selected.empty());
}

TEST_F(FileListRemovingTest, EmptyingTheListGivesTheArraysMemoryBack) {
  // By every way the last item goes: the items and every record array hold
  // no memory afterwards, and no block prepared for their growth is kept.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    // Each round refills the list the previous one emptied, so it also has to work again after
    // giving up its memory.
    FillNumbered(20000);
    for (int i = 0; i < 20000; ++i) {
      list.AppendTextInfo();
      list.AppendAudioInfo("/f/x.mp3");
    }
    // Makes sure there is memory to give back, otherwise the zero capacities below would prove
    // nothing.
    ASSERT_GT(list.FileItems().capacity(), 0u);
    if (way == 0) {
      list.RemoveAll();
    } else if (way == 1) {
      port.SelectAll();
      list.RemoveItems(false);
    } else {
      // Items from MakeItem have status 0 unless told otherwise, so this matches all 20000.
      list.RemoveByStatus(0, true);
    }
    EXPECT_EQ(0, list.GetFileCount());
    EXPECT_EQ(0u, list.FileItems().capacity());
    EXPECT_EQ(0u, list.TextInfos().capacity());
    EXPECT_EQ(0u, list.AudioInfos().capacity());
    EXPECT_EQ(0u, PreparedLargeArrayCount());
  }
}

TEST_F(FileListRemovingTest, RemoveNotSelectedWithEverythingSelectedRemovesNothing) {
  FillNumbered(3);
  port.SelectAll();
  list.RemoveNotSelected();
  EXPECT_EQ(3, list.GetFileCount());
  // The command ran, so the event comes although no item went. With no row selected, as in the
  // next test, there is no event.
  EXPECT_EQ(1, deletions);
  EXPECT_TRUE(removedSeen[0].empty());
}

TEST_F(FileListRemovingTest, NoSelectedRowDoesNothing) {
  FillNumbered(3);
  list.RemoveSelected();
  // An empty selection does not mean "remove everything": all three items stay.
  list.RemoveNotSelected();
  EXPECT_EQ(3, list.GetFileCount());
  EXPECT_EQ(0, deletions);
}

TEST_F(FileListRemovingTest, DeleteItemHandlerCanKeepItems) {
  FillNumbered(4);
  std::vector<std::string> asked;  // row, index, ID
  list.OnDeleteItem = [&](TFileListView&, int32_t ARow, int32_t AIndex, int32_t AID,
                          bool& ACanDelete) {
    asked.push_back(std::to_string(ARow) + "," + std::to_string(AIndex) + "," +
                    std::to_string(AID));
    // The flag arrives as true, so a handler that leaves it alone agrees to the removal.
    EXPECT_TRUE(ACanDelete);
    ACanDelete = false;
  };
  port.SelectAll();
  list.RemoveSelected();
  EXPECT_EQ(4, list.GetFileCount());
  EXPECT_EQ((std::vector<std::string>{"0,0,0", "1,1,0", "2,2,0", "3,3,0"}), asked);
  EXPECT_EQ(1, deletions);
  EXPECT_TRUE(removedSeen[0].empty());
  // The selection is cleared even though every selected item was kept.
  EXPECT_TRUE(port.selected.empty());

  // Keep only the odd ones.
  list.OnDeleteItem = [](TFileListView&, int32_t, int32_t AIndex, int32_t, bool& ACanDelete) {
    // AIndex is the index from before the removal. Had the indexes moved up after /f/0 went, /f/1
    // would be asked about as 0 and go too; instead 0 and 2 go and 1 and 3 stay.
    ACanDelete = AIndex % 2 == 0;
  };
  port.SelectAll();
  list.RemoveSelected();
  EXPECT_EQ((std::vector<std::string>{"/f/1", "/f/3"}), Paths(list));
  EXPECT_EQ((std::vector<std::string>{"/f/0", "/f/2"}), removedSeen[1]);
  EXPECT_EQ(2, port.rows);
}

TEST_F(FileListRemovingTest, RemoveAllHandsEveryPathToTheEventInOrder) {
  FillNumbered(3);
  list.OnDeleteItem = [](TFileListView&, int32_t, int32_t, int32_t, bool& ACanDelete) {
    ACanDelete = false;  // not asked
  };
  list.RemoveAll();
  EXPECT_EQ(0, list.GetFileCount());
  ASSERT_EQ(1, deletions);
  EXPECT_EQ((std::vector<std::string>{"/f/0", "/f/1", "/f/2"}), removedSeen[0]);
  EXPECT_TRUE(list.FilesRemoved().empty());
}

TEST_F(FileListRemovingTest, RemoveByStatusAndByKind) {
  struct Case {
    const char* name;
    std::function<void(TFileListView&)> remove;
    std::vector<std::string> left;
  };
  // The items are files /a and /b with status 0, folder /d1 with status 1 and file /c with status
  // 4. The second argument of RemoveByStatus chooses between items with the status and items
  // without it: (0, true) leaves /d1 and /c, (0, false) leaves /a and /b.
  const Case cases[] = {
      {"status 0", [](TFileListView& l) { l.RemoveByStatus(0, true); }, {"/d1", "/c"}},
      {"not status 0", [](TFileListView& l) { l.RemoveByStatus(0, false); }, {"/a", "/b"}},
      {"status 4", [](TFileListView& l) { l.RemoveByStatus(4, true); }, {"/a", "/b", "/d1"}},
      {"files", [](TFileListView& l) { l.RemoveFilesOrFolders(true, false); }, {"/d1"}},
      {"folders",
       [](TFileListView& l) { l.RemoveFilesOrFolders(false, true); },
       {"/a", "/b", "/c"}},
      {"both", [](TFileListView& l) { l.RemoveFilesOrFolders(true, true); }, {}},
      {"neither",
       [](TFileListView& l) { l.RemoveFilesOrFolders(false, false); },
       {"/a", "/b", "/d1", "/c"}},
  };
  for (const Case& c : cases) {
    // A list without a port and without FinishAdding: these removals need neither rows nor a view.
    TFileListView fresh(TestEnvironment());
    int32_t events = 0;
    fresh.OnDeletionDone = [&](TFileListView&) { ++events; };
    for (const TFileListViewItem& item :
         {MakeItem("/a"), MakeItem("/b"), MakeItem("/d1", true, 1), MakeItem("/c", false, 4)}) {
      fresh.AppendItem(item);
    }
    c.remove(fresh);
    EXPECT_EQ(c.left, Paths(fresh)) << c.name;
    // One event per call, also for "neither", which removes nothing.
    EXPECT_EQ(1, events) << c.name;
  }
}

TEST_F(FileListRemovingTest, ItemsWithoutARowAreKeptBySelectionCommands) {
  FillNumbered(3);
  list.AppendItem(MakeItem("/f/3"));  // added, not shown yet
  list.AppendItem(MakeItem("/f/4"));
  ASSERT_EQ(3, port.rows);
  // Rows 1 and 2 are unselected and go. The two late items have no row, so they count neither as
  // selected nor as unselected and move from indexes 3 and 4 to 1 and 2.
  port.selected = {0};
  list.RemoveNotSelected();
  EXPECT_EQ((std::vector<std::string>{"/f/0", "/f/3", "/f/4"}), Paths(list));
  // The unshown items were renumbered in the items added since the finish.
  EXPECT_EQ((TIntArray{1, 2}), list.RecentlyAddedItems());
  // The removal brought the rows up to date, so the late items are shown now, though their report
  // is still pending.
  EXPECT_EQ(3, port.rows);

  // Other removals see every item; an item without a row gets row -1.
  std::vector<int32_t> rows;
  list.OnDeleteItem = [&](TFileListView&, int32_t ARow, int32_t, int32_t, bool&) {
    rows.push_back(ARow);
  };
  // Appended after that update, so this one has index 3 and no row.
  list.AppendItem(MakeItem("/f/5"));
  list.RemoveByStatus(0, true);
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, -1}), rows);
  EXPECT_EQ(0, list.GetFileCount());
  EXPECT_TRUE(list.RecentlyAddedItems().empty());
}

TEST_F(FileListRemovingTest, WithTheQuickFilterOnSelectionCommandsTakeOnlyShownItems) {
  TFileListViewFilterRec keep;
  keep.ColumnType = flvColPath;
  keep.CompareMode = kFlvFilterCompareContains;
  keep.Value = "/keep/";
  // Starts each part from the same five items. RemoveAll does not consult OnDeleteItem, so
  // refilling adds nothing to asked.
  const auto refill = [&] {
    list.RemoveAll();
    Fill({MakeItem("/keep/0"), MakeItem("/drop/1"), MakeItem("/keep/2"), MakeItem("/drop/3"),
          MakeItem("/keep/4")});
  };
  list.SetQuickFilters({keep});
  list.SetFilterOn(true);
  refill();
  ASSERT_EQ((TIntArray{0, 2, 4}), list.FilteredIndexes());
  ASSERT_EQ(3, port.rows);

  std::vector<std::string> asked;  // row:index
  list.OnDeleteItem = [&](TFileListView&, int32_t ARow, int32_t AIndex, int32_t, bool&) {
    asked.push_back(std::to_string(ARow) + ":" + std::to_string(AIndex));
  };
  // Row 1 is item 2, /keep/2. Once it is gone, /keep/4 moves from index 4 to 3 and the filtered
  // indexes become {0, 3}.
  port.selected = {1};
  list.RemoveSelected();
  EXPECT_EQ((std::vector<std::string>{"1:2"}), asked);
  EXPECT_EQ((std::vector<std::string>{"/keep/0", "/drop/1", "/drop/3", "/keep/4"}), Paths(list));
  EXPECT_EQ((TIntArray{0, 3}), list.FilteredIndexes());
  EXPECT_EQ(2, port.rows);

  // Every row selected is not every item: hidden items stay.
  list.OnDeleteItem = nullptr;
  port.SelectAll();
  list.RemoveSelected();
  EXPECT_EQ((std::vector<std::string>{"/drop/1", "/drop/3"}), Paths(list));
  EXPECT_TRUE(list.FilteredIndexes().empty());

  refill();
  // Row 2 is /keep/4. The other shown items, /keep/0 and /keep/2, go; the hidden ones were never
  // candidates.
  port.selected = {2};
  list.RemoveNotSelected();
  EXPECT_EQ((std::vector<std::string>{"/drop/1", "/drop/3", "/keep/4"}), Paths(list));

  RecordingShell shell;
  list.SetShell(&shell);
  refill();
  // Rows 1 and 2 stand for items 2 and 4; using the row numbers as item indexes would copy /drop/1
  // and /keep/2 instead.
  port.selected = {2, 1};
  list.CopySelectedFilesToClipboard();
  ASSERT_EQ(1u, shell.clipboard.size());
  EXPECT_EQ((TStrArray{"/keep/2", "/keep/4"}), shell.clipboard[0]);
}

TEST_F(FileListRemovingTest, FinishAddingReportsEvenAnEmptyAdd) {
  std::vector<TIntArray> reports;
  list.OnAddingDone = [&](TFileListView& ASender, const TIntArray& AAdded) {
    reports.push_back(AAdded);
    // The pending list is already emptied when the handler runs, so the added indexes have to be
    // taken from the argument.
    EXPECT_TRUE(ASender.RecentlyAddedItems().empty());
  };
  list.AppendItem(MakeItem("/a"));
  list.AppendItem(MakeItem("/b"));
  list.FinishAdding();
  // Nothing was added since the last finish, yet the event comes again, with an empty array.
  list.FinishAdding();
  ASSERT_EQ(2u, reports.size());
  EXPECT_EQ((TIntArray{0, 1}), reports[0]);
  EXPECT_TRUE(reports[1].empty());
}

TEST_F(FileListRemovingTest, StartReadersStartsTheSwitchedOnKindsInOrder) {
  std::vector<int32_t> started;
  list.SetStartReaderHook([&](TFileListView&, TFileListViewReaderKind AKind, bool ARescan) {
    // Readers started by a finish get ARescan as false.
    EXPECT_FALSE(ARescan);
    started.push_back(AKind);
  });
  list.FinishAdding();
  EXPECT_TRUE(started.empty());  // every reader is off

  for (int32_t k = 0; k < kFileListViewReaderKindCount; ++k) {
    if (!SetReadOut(list, static_cast<TFileListViewReaderKind>(k), true)) {
      GTEST_SKIP() << "no read-out setters";
    }
  }
  // Drops any start the setters may have caused, so that the comparison covers this finish alone.
  started.clear();
  list.FinishAdding();
  EXPECT_EQ((std::vector<int32_t>{flvReaderAudio, flvReaderVideo, flvReaderText, flvReaderCheckSum,
                                  flvReaderImage, flvReaderDocument, flvReaderAttribute,
                                  flvReaderVolume}),
            started);
}

TEST_F(FileListRemovingTest, FileLimitCutsAsARemoval) {
  FillNumbered(50);
  list.AppendItem(MakeItem("/late"));  // index 50, not finished
  // Zero means no limit, and 100 is above the 51 items: neither cuts anything.
  list.SetFileLimit(0);
  list.SetFileLimit(100);
  EXPECT_EQ(51, list.GetFileCount());
  EXPECT_EQ(0, deletions);

  // The first 20 items stay. Indexes 20 to 50 go, 31 items with the unfinished /late as the last,
  // and it leaves the pending additions too.
  list.SetFileLimit(20);
  EXPECT_EQ(20, list.GetFileCount());
  EXPECT_EQ("/f/19", list.FileItems().back().FullPath);
  ASSERT_EQ(1, deletions);
  ASSERT_EQ(31u, removedSeen[0].size());
  EXPECT_EQ("/f/20", removedSeen[0].front());
  EXPECT_EQ("/late", removedSeen[0].back());
  EXPECT_TRUE(list.RecentlyAddedItems().empty());
  EXPECT_EQ(20, port.rows);

  list.SetFileLimit(20);  // unchanged: nothing
  EXPECT_EQ(1, deletions);
}

TEST_F(FileListRemovingTest, RemovedPathsCanBeAddedAgainWithoutDuplicates) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  // Real files, since this test adds by path through AddFile and AddFileArray instead of appending
  // ready items.
  for (const char* name : {"a", "b", "c"}) tree.File(name);
  list.SetAllowDublicates(false);
  list.AddFileArray({tree.Path("a"), tree.Path("b"), tree.Path("c")}, true);
  ASSERT_EQ(3, list.GetFileCount());

  list.RemoveByStatus(0, true);
  EXPECT_EQ(0, list.DuplicateFilter().CountItemsAdded());  // cleared with the last item
  EXPECT_EQ(4027u, list.DuplicateFilter().FilterSize());
  // Accepted again: a removed path must not be held as a duplicate.
  list.AddFile(tree.Path("a"), false);
  EXPECT_EQ(1, list.GetFileCount());

  list.AddFileArray({tree.Path("b"), tree.Path("c")}, true);
  // The list is a, b, c here, so row 1 is b.
  port.selected = {1};
  list.RemoveSelected();  // b
  // a and c are still listed and are refused as duplicates; b was forgotten when it was removed
  // and goes to the end, giving a, c, b.
  list.AddFileArray({tree.Path("a"), tree.Path("b"), tree.Path("c")}, true);
  EXPECT_EQ((std::vector<std::string>{tree.Path("a"), tree.Path("c"), tree.Path("b")}),
            Paths(list));

  // Cuts a, c, b down to a.
  list.SetFileLimit(1);
  list.AddFile(tree.Path("c"), false);  // cut, but the limit still holds
  list.SetFileLimit(0);
  // a is refused as a duplicate and c is accepted, so neither the cut nor the add that the limit
  // stopped left c behind in the duplicate filter.
  list.AddFileArray({tree.Path("a"), tree.Path("c")}, false);
  EXPECT_EQ((std::vector<std::string>{tree.Path("a"), tree.Path("c")}), Paths(list));
}

TEST_F(FileListRemovingTest, ItemFolders) {
  Fill({MakeItem("/a/b/c.txt"), MakeItem("/a/b", true), MakeItem("/x.txt"), MakeItem("/", true),
        MakeItem("/a/b/", true), MakeItem("plain")});
  // The result is the folder that holds the item, for folders as well: /a/b gives /a, with or
  // without a trailing slash. The root gives itself and a bare name gives an empty string.
  const std::vector<std::string> expected = {"/a/b", "/a", "/", "/", "/a", ""};
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(expected[static_cast<size_t>(i)], list.GetItemFolder(i)) << i;
  // An index outside the list gives an empty string.
  EXPECT_EQ("", list.GetItemFolder(6));
  EXPECT_EQ("", list.GetItemFolder(-1));
}

TEST_F(FileListRemovingTest, ActionsOnSelectedItems) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.Dir("one");
  tree.Dir("two");
  for (const char* name : {"one/a", "one/b", "one/c", "two/d"}) tree.File(name);
  RecordingShell shell;
  list.SetShell(&shell);
  // "gone" is not created on disk, so row 2 is an item whose file does not exist. Row 4 is a
  // folder.
  Fill({MakeItem(tree.Path("one/a")), MakeItem(tree.Path("one/b")), MakeItem(tree.Path("gone")),
        MakeItem(tree.Path("one/c")), MakeItem(tree.Path("two"), true),
        MakeItem(tree.Path("two/d"))});

  // Nothing is selected yet, so the clipboard is not touched at all.
  list.CopySelectedFilesToClipboard();
  EXPECT_TRUE(shell.clipboard.empty());

  port.selected = {5, 0, 1, 2, 3};
  // Rows 0, 1 and 3 share a folder, which is opened once. The folder of "gone" is the tree's root,
  // which exists, so it is opened although the file is missing. The order is that of the rows.
  list.OpenSelectedFolders();
  EXPECT_EQ((std::vector<std::string>{tree.Path("one"), tree.Root(), tree.Path("two")}),
            shell.opened);

  shell.opened.clear();
  port.selected = {0, 2, 4};
  // Opening skips the missing file, while the clipboard and the properties below still get its
  // path.
  list.OpenSelectedFiles();
  EXPECT_EQ((std::vector<std::string>{tree.Path("one/a"), tree.Path("two")}), shell.opened);

  list.CopySelectedFilesToClipboard();
  ASSERT_EQ(1u, shell.clipboard.size());
  EXPECT_EQ((TStrArray{tree.Path("one/a"), tree.Path("gone"), tree.Path("two")}),
            shell.clipboard[0]);

  list.ShowSelectedProperties();
  // Both indexes lie outside the six items and add nothing to the shell's record.
  list.ShowItemProperties(6);
  list.ShowItemProperties(-1);
  EXPECT_EQ((std::vector<std::string>{tree.Path("one/a"), tree.Path("gone"), tree.Path("two")}),
            shell.properties);
}
