// Adding files and folders to the file list: the admission rules, the new
// item's fields, the duplicate test and its filter, the folder search with
// its progress window, and the filter test of listed items.
#include "DeepFolderChain.h"
#include "filelist/FileListView.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"
#include "core/QKLPaths.h"
#include "search/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;
using tally::testing::TempTree;
using namespace tally::testutil;

namespace {

// The members are destroyed in reverse order, so the list goes before the port it points to and
// before the tree that holds its files.
struct FileListAddingTest : ::testing::Test {
  TempTree tree;
  SelectionPort port;
  TFileListView list{TestEnvironment()};
  // Holds one entry for each finish step that reaches the fixture's handler, so its size counts
  // finishes and an empty entry means a finish that added nothing.
  std::vector<TIntArray> addingDone;

  void SetUp() override {
    ASSERT_TRUE(tree.Ok());
    list.SetViewPort(&port);
    list.OnAddingDone = [this](TFileListView&, const TIntArray& AAdded) {
      addingDone.push_back(AAdded);
    };
  }
  // Takes the port away while both objects still exist, so the list is torn down without a view.
  void TearDown() override { list.SetViewPort(nullptr); }

  std::string P(const std::string& rel) const { return tree.Path(rel); }
  // Drops order and repeats, so it suits tests that must not depend on the order of a folder
  // search. It cannot show that a path was listed twice; check GetFileCount or Paths for that.
  std::set<std::string> PathSet() const {
    const std::vector<std::string> paths = Paths(list);
    return {paths.begin(), paths.end()};
  }
};

}  // namespace

TEST_F(FileListAddingTest, FoldersTheSearchCannotOpenAreCountedForItsFinishStep) {
  tree.Dir("d");
  tree.File("d/top.txt");
  ASSERT_TRUE(MakeDeepChain(P("d")));
  const auto log = AttachProgress(list);
  std::vector<int64_t> notEntered;
  // Replaces the fixture's handler, so addingDone stays empty in this test. The count is read
  // inside the handler because the next finish starts again from zero. The lambda refers to a
  // local vector and is good only while this test body runs.
  list.OnAddingDone = [&](TFileListView& AList, const TIntArray&) { notEntered.push_back(AList.FoldersNotEntered()); };

  list.AddFolder(P("d"));
  // Every folder whose path the system still opens was searched; the first
  // one past that is counted, in the window and for the finish step.
  EXPECT_EQ(std::vector<int64_t>{1}, notEntered);
  EXPECT_EQ(1, log->foldersNotEntered);
  EXPECT_EQ((std::vector<std::string>{P("d/top.txt")}), Paths(list));

  // Searches without a finish add up until the next finish; the one after
  // that has its own count.
  list.SearchFolder(P("d"), true, false);
  // Each of the two searches meets the same folder that cannot be opened, so the pending count
  // goes from 1 to 2 before FinishAdding reports it.
  list.SearchFolder(P("d"), true, false);
  list.FinishAdding();
  // Adding a single file searches no folder, so its finish reports 0. That shows the 2 was cleared
  // by the finish before.
  list.AddFile(P("d/top.txt"), true);
  EXPECT_EQ((std::vector<int64_t>{1, 2, 0}), notEntered);
  // The chain reaches deeper than a path the system opens, so it is taken down by its own helper
  // before the tree goes.
  RemoveDeepChain(P("d"));
}

TEST_F(FileListAddingTest, FileItemIsFilledFromTheFileSystem) {
  tree.Dir("sub");
  tree.File("sub/Nötes.Txt", "hello");
  const std::string path = P("sub/Nötes.Txt");

  // The second argument decides whether the finish step runs within the call. With false the item
  // is already in the list, but the view and the handler hear nothing until FinishAdding.
  list.AddFile(path, false);
  ASSERT_EQ(1, list.GetFileCount());
  const TFileListViewItem& item = list.FileItems()[0];
  EXPECT_EQ("Nötes.Txt", item.Name());
  EXPECT_EQ(path, item.FullPath);
  // The extension is kept without its dot and in upper case, so Txt becomes TXT.
  EXPECT_EQ("TXT", item.Ext);
  EXPECT_EQ(1, item.Category);
  // The length counts characters while path.size() counts bytes, so the one two-byte letter makes
  // the difference of 1.
  EXPECT_EQ(static_cast<int32_t>(path.size()) - 1, item.PathLength);  // "ö" is two bytes
  EXPECT_EQ(GetFolderDepth(path), item.FolderLevel);
  EXPECT_EQ(5, item.Size);
  EXPECT_FALSE(item.IsFolder);
  EXPECT_FALSE(item.Hidden);
  EXPECT_FALSE(item.Checked);
  EXPECT_EQ(0, item.Status);
  EXPECT_GT(item.Date, 0.0);
  EXPECT_EQ(0.0, item.DateModified);  // ReadOutDates is off
  EXPECT_EQ(kFlvInfoNone, item.FolderInfoIndex);
  EXPECT_EQ(kFlvInfoNone, item.AudioInfoIndex);
  EXPECT_EQ(kFlvInfoNone, item.ImageInfoIndex);
  EXPECT_EQ(kFlvInfoNone, item.CheckSumInfoIndex);
  // The readers of these kinds are off, so their records come at once.
  EXPECT_EQ(0, item.TextInfoIndex);
  EXPECT_EQ(0, item.AttributeInfoIndex);
  EXPECT_EQ(0, item.VolumeInfoIndex);
  EXPECT_EQ((TIntArray{0}), list.RecentlyAddedItems());
  // Nothing is shown before the finish step.
  EXPECT_EQ(0, port.rows);
  EXPECT_TRUE(addingDone.empty());

  // The finish hands the collected indexes to the handler, gives the view its row count and then
  // empties the collection, so the next finish reports only newer items.
  list.FinishAdding();
  EXPECT_EQ(1, port.rows);
  ASSERT_EQ(1u, addingDone.size());
  EXPECT_EQ((TIntArray{0}), addingDone[0]);
  EXPECT_TRUE(list.RecentlyAddedItems().empty());
}

TEST_F(FileListAddingTest, FileDatesAreTakenOnlyWhenAsked) {
  tree.File("a.txt", "x");
  // The odd second is what makes the two resolutions differ: 14:30:11 is cut to 14:30:10 in Date
  // and stays 14:30:11 in DateModified.
  tree.SetTime("a.txt", tally::testing::LocalTime(2021, 6, 5, 14, 30, 11));
  list.SetReadOutDates(true);
  list.AddFile(P("a.txt"), false);
  ASSERT_EQ(1, list.GetFileCount());
  const TFileListViewItem& item = list.FileItems()[0];
  // Date has the two-second resolution of a directory entry; the others do not.
  const double second = 1.0 / 86400.0;
  EXPECT_NEAR(item.DateModified, item.Date + second, second / 100);
  EXPECT_GT(item.DateAccessed, 0.0);
}

TEST_F(FileListAddingTest, MissingPathIsIgnoredButTheFinishStepStillRuns) {
  // The handler is called with an empty array, so a caller waiting for the finish is not left
  // hanging by a path that does not exist.
  list.AddFile(P("nothing-here.txt"), true);
  EXPECT_EQ(0, list.GetFileCount());
  ASSERT_EQ(1u, addingDone.size());
  EXPECT_TRUE(addingDone[0].empty());
}

TEST_F(FileListAddingTest, FolderBecomesAnItemWithItsMeasuresAndItsContentIsSearched) {
  tree.Dir("d");
  tree.Dir("d/sub");
  tree.File("d/a.txt", "123");
  tree.File("d/sub/b.txt", "4567");
  // With this switch on, AddFile does two things for a folder: it lists the folder itself and then
  // searches it. The folder is entered first, which is why the checks below read item 0.
  list.SetAddFolders(true);

  list.AddFile(P("d") + "/", false);  // the trailing "/" is dropped
  const std::string folder = P("d");
  ASSERT_FALSE(list.FileItems().empty());
  const TFileListViewItem& item = list.FileItems()[0];
  EXPECT_EQ(folder, item.FullPath);
  EXPECT_EQ("d", item.Name());
  EXPECT_TRUE(item.IsFolder);
  EXPECT_EQ("DIR", item.Ext);
  EXPECT_EQ(0, item.Category);
  // The size sums all levels below the folder: 3 bytes in a.txt and 4 in sub/b.txt give 7.
  EXPECT_EQ(7, item.Size);  // the folder's content
  // The index points into FolderInfos, not into the item list. The counts there leave out the
  // folder itself, so d has one folder below it, not two.
  ASSERT_EQ(0, item.FolderInfoIndex);
  const TFileListViewFolderInfo& measures = list.FolderInfos()[0];
  EXPECT_EQ(2, measures.FileCountAll);
  EXPECT_EQ(1, measures.FileCountDirect);
  EXPECT_EQ(1, measures.FolderCountAll);
  EXPECT_EQ(1, measures.FolderCountDirect);
  EXPECT_EQ(1, measures.Deepness);
  EXPECT_EQ((std::set<std::string>{folder, P("d/sub"), P("d/a.txt"), P("d/sub/b.txt")}), PathSet());
}

TEST_F(FileListAddingTest, FolderWithoutAddFoldersOnlyGivesItsContent) {
  tree.Dir("d");
  tree.File("d/a.txt");
  list.AddFile(P("d"), false);
  EXPECT_EQ((std::set<std::string>{P("d/a.txt")}), PathSet());

  // A second list keeps the items found above out of the count. With folders neither listed nor
  // searched, adding one has no effect.
  TFileListView quiet(TestEnvironment());
  quiet.SetAddFilesFromFolders(false);
  quiet.AddFile(P("d"), false);
  EXPECT_EQ(0, quiet.GetFileCount());
}

TEST_F(FileListAddingTest, FileLimitRejectsFurtherEntriesButFoldersAreStillSearched) {
  tree.File("a.txt");
  tree.File("b.txt");
  tree.File("c.txt");
  tree.Dir("d");
  tree.File("d/e.txt");
  // The first two files use up the limit, so c.txt and the folder are both refused as items. Only
  // the folder has a further effect, because its search does not depend on its being listed.
  list.SetFileLimit(2);
  list.SetAddFolders(true);
  const auto log = AttachProgress(list);

  list.AddFile(P("a.txt"), false);
  list.AddFile(P("b.txt"), false);
  list.AddFile(P("c.txt"), false);
  list.AddFile(P("d"), false);
  EXPECT_EQ((std::vector<std::string>{P("a.txt"), P("b.txt")}), Paths(list));
  // The folder was refused as an item, yet searched: its file met the limit.
  EXPECT_EQ((std::vector<std::string>{P("d/e.txt")}), log->files);
}

TEST_F(FileListAddingTest, SearchStopsAddingAtTheLimitButRunsToItsEnd) {
  tree.Dir("d");
  for (int i = 0; i < 5; ++i) tree.File("d/f" + std::to_string(i) + ".txt");
  for (int i = 0; i < 8; ++i) {
    tree.File("x" + std::to_string(i) + ".txt");
    list.AddFile(P("x" + std::to_string(i) + ".txt"), false);
  }
  // Eight items are listed already, so the limit leaves two places for the five files in d. The
  // list ends at 10, while the log still shows all five as met.
  list.SetFileLimit(10);
  const auto log = AttachProgress(list);

  list.AddFolder(P("d"));
  EXPECT_EQ(10, list.GetFileCount());
  EXPECT_EQ(5u, log->files.size());
}

TEST_F(FileListAddingTest, DuplicateTestIsByteExact) {
  tree.File("a.txt");
  tree.File("A.txt");
  tree.Dir("d");
  list.SetAllowDublicates(false);
  list.SetAddFolders(true);
  // Keeps d from being searched, so each folder call can add at most the folder item.
  list.SetAddFilesFromFolders(false);

  list.AddFile(P("a.txt"), false);
  list.AddFile(P("a.txt"), false);
  list.AddFile(P("A.txt"), false);
  list.AddFile(P("d"), false);
  // The trailing slash is dropped before the duplicate test, so this is the same path as the line
  // above and is refused.
  list.AddFile(P("d") + "/", false);
  EXPECT_EQ((std::vector<std::string>{P("a.txt"), P("A.txt"), P("d")}), Paths(list));
  EXPECT_TRUE(list.IsInList(P("a.txt")));
  EXPECT_FALSE(list.IsInList(P("a.txT")));

  // Switching the test off lets the same path in again: three items become four.
  list.SetAllowDublicates(true);
  list.AddFile(P("a.txt"), false);
  EXPECT_EQ(4, list.GetFileCount());
}

TEST_F(FileListAddingTest, DuplicateTestFollowsAListEmptiedElsewhere) {
  // Seven files in two groups: a to c fill the list that is then cleared, d to g refill it.
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) tree.File(name);
  list.SetAllowDublicates(false);
  list.AddFileArray({P("a"), P("b"), P("c")}, true);
  list.ClearList();
  // As many new paths as the old ones plus one, then each of them again.
  list.AddFileArray({P("d"), P("e"), P("f"), P("g"), P("d"), P("g")}, false);
  EXPECT_EQ((std::vector<std::string>{P("d"), P("e"), P("f"), P("g")}), Paths(list));
  EXPECT_FALSE(list.IsInList(P("a")));
  // The path was listed before the clearing. An entry left over from then would refuse it; instead
  // it becomes the fifth item.
  list.AddFile(P("a"), false);
  EXPECT_EQ(5, list.GetFileCount());
}

TEST_F(FileListAddingTest, DuplicateTestFollowsSortingAndRemoving) {
  for (const char* name : {"a", "b", "c", "d"}) tree.File(name);
  list.SetAllowDublicates(true);
  // Duplicates are still allowed here, which is how a comes to be listed twice. The test switched
  // on afterwards must cope with repeats it did not let in itself.
  list.AddFileArray({P("a"), P("b"), P("c"), P("a")}, false);
  list.SetAllowDublicates(false);
  list.SortByColumnDescending(flvColName, 0);  // the items move under the index
  // Only the first d is new, since b and a are listed and the second d repeats the first. Four
  // items become five.
  list.AddFileArray({P("b"), P("a"), P("d"), P("d")}, false);
  EXPECT_EQ(5, list.GetFileCount());
  for (const char* name : {"a", "b", "c", "d"}) EXPECT_TRUE(list.IsInList(P(name))) << name;

  // Two items carry a: taking one away keeps it listed, taking both frees it.
  constexpr int32_t kMark = 7;
  auto removeOneOf = [this](const std::string& APath) {
    // Stops at the first match, so one call removes a single item even when two carry the path.
    for (int32_t i = 0; i < list.GetFileCount(); ++i) {
      if (list.Item(i)->FullPath == APath) {
        list.Item(i)->Status = kMark;
        break;
      }
    }
    list.RemoveByStatus(kMark, true);
  };
  removeOneOf(P("a"));
  // The second a is still listed, so the path is refused and the count stays at the 4 left by the
  // removal.
  list.AddFile(P("a"), false);
  EXPECT_EQ(4, list.GetFileCount());
  list.SortByColumnAscending(flvColName, 0);
  // With the last a gone only b, c and d remain. The path is then accepted again, while c is still
  // refused.
  removeOneOf(P("a"));
  EXPECT_FALSE(list.IsInList(P("a")));
  list.AddFile(P("a"), false);
  list.AddFile(P("c"), false);
  const std::vector<std::string> paths = Paths(list);
  // A multiset keeps repeats, so a path listed twice would fail here where a plain set would hide
  // it.
  EXPECT_EQ((std::multiset<std::string>{P("a"), P("b"), P("c"), P("d")}),
            (std::multiset<std::string>{paths.begin(), paths.end()}));
}

TEST_F(FileListAddingTest, DuplicateFilterGrowsPastItsLimit) {
  TStrArray paths;
  for (int i = 0; i < 3501; ++i) {
    const std::string name = "f" + std::to_string(i);
    tree.File(name);
    paths.push_back(P(name));
  }
  list.SetAllowDublicates(false);
  // Copied before pop_back, which destroys the element. Holding this path back lets the first
  // batch fill the filter exactly to its limit of 3500, so that one more path crosses it.
  const std::string last = paths.back();
  paths.pop_back();

  list.AddFileArray(paths, false);
  EXPECT_EQ(4027u, list.DuplicateFilter().FilterSize());
  EXPECT_EQ(3500, list.DuplicateFilterLimit());

  list.AddFile(last, false);
  EXPECT_EQ(64937u, list.DuplicateFilter().FilterSize());
  EXPECT_EQ(51949, list.DuplicateFilterLimit());
  // Growing does not lose the old entries: the 3500 earlier paths are counted in the larger filter
  // together with the new one.
  EXPECT_EQ(3501, list.DuplicateFilter().CountItemsAdded());
  // The rebuilt filter knows every path.
  list.AddFileArray(paths, false);
  list.AddFile(last, false);
  EXPECT_EQ(3501, list.GetFileCount());
}

TEST_F(FileListAddingTest, SingleFileFilters) {
  tree.File(".hidden.txt", "text");
  tree.File("a.jpg");
  tree.File("keep_me.txt", "text");
  tree.File("other.txt", "text");
  // The two control bytes make the content binary although the name ends in .txt, so only a look
  // into the file can tell it from keep_me.txt. The length is given because the text is passed as
  // raw bytes.
  tree.File("bin.txt", std::string("\x01\x02text", 6));
  tree.Dir("folder");

  // Each case starts from default settings, applies setup and adds one entry; added says whether
  // it must end up in the list.
  struct Case {
    const char* name;
    const char* file;
    bool applyToSingleFiles;
    std::function<void(TFileListView&)> setup;
    bool added;
  };
  const auto none = [](TFileListView&) {};
  // The first argument is the filter in force and the second the general list. Here both hold only
  // TXT, so a.jpg is outside both and is refused even when filters are not applied to single
  // files.
  const auto onlyTxt = [](TFileListView& l) {
    l.FileExtensionFilter().SetFilterStrs("TXT", "TXT");
  };
  // Here a.jpg is in the general list but not in the filter in force, so applyToSingleFiles
  // decides: false admits it, true refuses it.
  const auto txtOfTxtJpg = [](TFileListView& l) {
    l.FileExtensionFilter().SetFilterStrs("TXT", "TXT,JPG");
  };
  const auto nameKeep = [](TFileListView& l) {
    l.FileNameFilter().SetFilter("keep", false, false);
  };
  const auto textOnly = [](TFileListView& l) { l.SetAddOnlyTextFiles(true); };
  // Shows that the extension filter passes over folders: this one has no extension, let alone TXT,
  // and is still listed.
  const auto folders = [](TFileListView& l) {
    l.FileExtensionFilter().SetFilterStrs("TXT", "TXT");
    l.SetAddFolders(true);
    l.SetAddFilesFromFolders(false);
  };
  const Case cases[] = {
      {"hidden, filters for searches only", ".hidden.txt", false, none, true},
      {"hidden, filters for single files", ".hidden.txt", true, none, false},
      {"hidden allowed", ".hidden.txt", true, [](TFileListView& l) { l.SetAddHiddenFiles(true); },
       true},
      {"extension outside both lists", "a.jpg", false, onlyTxt, false},
      {"extension outside both lists, single files", "a.jpg", true, onlyTxt, false},
      {"extension in the general list only", "a.jpg", false, txtOfTxtJpg, true},
      {"extension in the general list only, single files", "a.jpg", true, txtOfTxtJpg, false},
      {"folder and extension filter", "folder", true, folders, true},
      {"name filter matches", "keep_me.txt", true, nameKeep, true},
      {"name filter rejects", "other.txt", true, nameKeep, false},
      {"name filter for searches only", "other.txt", false, nameKeep, true},
      {"binary content", "bin.txt", true, textOnly, false},
      {"text content", "keep_me.txt", true, textOnly, true},
      {"binary content, filters for searches only", "bin.txt", false, textOnly, true},
  };
  for (const Case& c : cases) {
    // A new list for each case keeps one case's filters and items out of the next.
    TFileListView fresh(TestEnvironment());
    fresh.SetApplyFilterForSingleFiles(c.applyToSingleFiles);
    c.setup(fresh);
    fresh.AddFile(P(c.file), false);
    EXPECT_EQ(c.added ? 1 : 0, fresh.GetFileCount()) << c.name;
    // An accepted text file gets its text record at once and is entered in the duplicate filter.
    // Checking that these are empty shows the refusal comes before such side effects.
    if (!c.added) {
      // A rejected entry leaves no trace.
      EXPECT_TRUE(fresh.TextInfos().empty()) << c.name;
      EXPECT_TRUE(fresh.RecentlyAddedItems().empty()) << c.name;
      EXPECT_EQ(0, fresh.DuplicateFilter().CountItemsAdded()) << c.name;
    }
  }
}

TEST_F(FileListAddingTest, InformationIndexesFollowCategoryAndSwitches) {
  // The four index fields tell two situations apart: no such information exists for this kind of
  // file, or it does but its reader is switched off.
  struct Case {
    const char* file;
    int32_t category;
    int32_t audio, video, image, document;
  };
  constexpr int32_t N = kFlvInfoNone;
  constexpr int32_t O = kFlvInfoNotAppended;  // applies, but the reader is off
  const Case cases[] = {
      {"Band - Song.mp3", 3, O, N, N, N}, {"clip.mp4", 4, N, O, N, N},
      {"photo.jpg", 2, N, N, O, N},       {"paper.pdf", 5, N, N, N, O},
      {"page.html", 7, N, N, N, O},       {"notes.txt", 1, N, N, N, N},
  };
  // The document index does not simply follow the category: page.html has category 7 and paper.pdf
  // category 5, yet both count as documents.
  for (const Case& c : cases) {
    tree.File(c.file);
    TFileListView fresh(TestEnvironment());
    fresh.AddFile(P(c.file), false);
    ASSERT_EQ(1, fresh.GetFileCount()) << c.file;
    const TFileListViewItem& item = fresh.FileItems()[0];
    EXPECT_EQ(c.category, item.Category) << c.file;
    EXPECT_EQ(c.audio, item.AudioInfoIndex) << c.file;
    EXPECT_EQ(c.video, item.VideoInfoIndex) << c.file;
    EXPECT_EQ(c.image, item.ImageInfoIndex) << c.file;
    EXPECT_EQ(c.document, item.DocumentInfoIndex) << c.file;
  }
}

TEST_F(FileListAddingTest, AudioRecordTakesArtistAndTitleFromTheFileName) {
  // The switches are reached through a test helper that can report failure, in which case the test
  // is skipped, not failed.
  if (!SetReadOut(list, flvReaderAudio, true)) GTEST_SKIP() << "no read-out setters";
  tree.File("Band - Song.mp3");
  tree.File("Song.aac");
  tree.File("Solo.flac");
  list.AddFile(P("Band - Song.mp3"), false);
  list.AddFile(P("Song.aac"), false);
  list.AddFile(P("Solo.flac"), false);
  ASSERT_EQ(3, list.GetFileCount());
  EXPECT_EQ(0, list.FileItems()[0].AudioInfoIndex);
  EXPECT_EQ(kFlvInfoNone, list.FileItems()[1].AudioInfoIndex);  // no reader for the extension
  // The index counts audio records, not items. Song.aac got no record, so the third item holds
  // index 1.
  EXPECT_EQ(1, list.FileItems()[2].AudioInfoIndex);
  ASSERT_EQ(2u, list.AudioInfos().size());
  EXPECT_EQ("Band", list.AudioInfos()[0].Artist);
  EXPECT_EQ("Song", list.AudioInfos()[0].Title);
  EXPECT_EQ(P("Band - Song.mp3"), list.AudioInfos()[0].FullPath);
  // The record already has artist and title split from the name at " - ", but the file itself has
  // not been read. Without that separator the whole name becomes the title and the artist stays
  // empty.
  EXPECT_FALSE(list.AudioInfos()[0].Read);
  EXPECT_EQ("", list.AudioInfos()[1].Artist);
  EXPECT_EQ("Solo", list.AudioInfos()[1].Title);
}

TEST_F(FileListAddingTest, TextRecordWaitsForASwitchedOnReader) {
  if (!SetReadOut(list, flvReaderText, true)) GTEST_SKIP() << "no read-out setters";
  tree.File("a.txt");
  list.AddFile(P("a.txt"), false);
  ASSERT_EQ(1, list.GetFileCount());
  // With the reader off the record is made during adding and the index is 0. Switched on, the
  // reader is left to supply it, so adding creates none.
  EXPECT_EQ(kFlvInfoNone, list.FileItems()[0].TextInfoIndex);
  EXPECT_TRUE(list.TextInfos().empty());
}

TEST_F(FileListAddingTest, BatchAddersHoldOneUpdateAndFinishInsideIt) {
  tree.File("a.txt");
  tree.File("b.txt");
  tree.Dir("d");
  tree.File("d/c.txt");

  // Empty batches return before any update or finish, even though the finish is asked for. This
  // differs from a single missing path, which still finishes.
  list.AddFileArray({}, true);
  list.AddFilesAndFolders({}, {}, true);
  EXPECT_TRUE(addingDone.empty());
  EXPECT_TRUE(port.calls.empty());

  list.AddFilesAndFolders({P("a.txt"), P("b.txt")}, {P("d")}, true);
  // Folders are added before files, although the files are the first argument, so c.txt comes
  // first.
  EXPECT_EQ((std::vector<std::string>{P("d/c.txt"), P("a.txt"), P("b.txt")}), Paths(list));
  // The folder's search does not finish on its own; the batch finishes once for all three items.
  ASSERT_EQ(1u, addingDone.size());
  EXPECT_EQ((TIntArray{0, 1, 2}), addingDone[0]);
  // The folder's search nests its own update inside the batch's.
  ASSERT_FALSE(port.calls.empty());
  EXPECT_EQ("begin", port.calls.front());
  EXPECT_EQ("end", port.calls.back());
  // With begin as the first call and end as the last, finding the row count among them shows that
  // the view was told of it while the update was still held.
  const auto rows = std::find(port.calls.begin(), port.calls.end(), "rows 3");
  EXPECT_NE(port.calls.end(), rows);
}

TEST_F(FileListAddingTest, ProgressWindowFollowsTheSearch) {
  tree.Dir("d");
  tree.Dir("d/sub");
  tree.File("d/a.txt");
  tree.File("d/sub/b.txt");
  const auto log = AttachProgress(list);
  bool searchingSeen = false;
  // Runs while the search is under way, the one time these two states can be seen. Both are back
  // to idle by the time AddFolder returns.
  log->onUpdate = [&] {
    searchingSeen = list.Searching() && list.SearchProgressDialog() != nullptr;
  };

  list.AddFolder(P("d"));
  EXPECT_EQ("Add Files", log->texts.Caption);
  EXPECT_EQ("Found:", log->texts.Found);
  EXPECT_EQ("Last Found:", log->texts.LastFound);
  EXPECT_EQ("Current Folder:", log->texts.CurrentFolder);
  EXPECT_EQ("Searched Files:", log->texts.SearchedFiles);
  EXPECT_EQ("Searched Folders:", log->texts.SearchedFolders);
  EXPECT_EQ("Cancel", log->texts.Cancel);
  EXPECT_EQ(1, log->shown);
  EXPECT_EQ(2u, log->files.size());
  EXPECT_EQ(2, log->searchedFiles);
  EXPECT_EQ(2u, log->folders.size());  // d/ and d/sub/
  EXPECT_TRUE(searchingSeen);
  EXPECT_EQ(1, log->destroyed);
  EXPECT_FALSE(list.Searching());
  EXPECT_EQ(nullptr, list.SearchProgressDialog());
  EXPECT_EQ(1u, addingDone.size());

  // The caption depends on whether folders are listed too, so the same call now opens its window
  // under another title.
  list.SetAddFolders(true);
  list.AddFolder(P("d"));
  EXPECT_EQ("Search Folder", log->texts.Caption);

  // Switched off, no window is made.
  list.SetShowFileSearchProgressDialog(false);
  list.AddFolder(P("d"));
  // The window was shown for the first two searches only; the third left the count alone.
  EXPECT_EQ(2, log->shown);
}

TEST_F(FileListAddingTest, CancelKeepsWhatWasFoundAndStillFinishes) {
  tree.Dir("d");
  for (int i = 0; i < 6; ++i) tree.File("d/f" + std::to_string(i));
  const auto log = AttachProgress(list);
  // The flag stays false for the first and second file and turns true at the third. The search
  // then stops before another file is added, leaving 3 of the 6.
  log->onUpdate = [&] { log->canceled = log->files.size() >= 3; };

  list.AddFolder(P("d"));
  EXPECT_EQ(3, list.GetFileCount());
  ASSERT_EQ(1u, addingDone.size());
  // A cancelled search still goes through the normal finish, so the handler gets the indexes of
  // what was found and the view gets its rows.
  EXPECT_EQ((TIntArray{0, 1, 2}), addingDone[0]);
  EXPECT_EQ(3, port.rows);
}

TEST_F(FileListAddingTest, EventsInsideASearchCannotStartAnotherOrRemove) {
  tree.Dir("d");
  tree.Dir("other");
  for (int i = 0; i < 4; ++i) tree.File("d/f" + std::to_string(i));
  tree.File("other/o.txt");
  list.SetCollectFilesRemoved(true);
  int32_t deletions = 0;
  // Counts removals that were really carried out. Had a RemoveAll or RemoveByStatus inside the
  // search taken effect, the total would be above the single one the limit causes.
  list.OnDeletionDone = [&](TFileListView&) { ++deletions; };
  const auto log = AttachProgress(list);
  log->onUpdate = [&] {
    list.AddFolder(P("other"));
    list.RemoveAll();
    list.RemoveByStatus(0, true);
    // Lowers the limit below what is already listed in the middle of the search. Cutting the list
    // there would move items under the running search, so the excess goes afterwards, in one
    // removal.
    if (log->files.size() == 2) list.SetFileLimit(1);
  };

  list.AddFolder(P("d"));
  // Neither the nested search nor the removals ran; the lowered limit was
  // applied once the search was over.
  EXPECT_EQ(1, list.GetFileCount());
  EXPECT_EQ(1, deletions);
  for (const std::string& path : Paths(list)) EXPECT_NE(P("other/o.txt"), path);
}

TEST_F(FileListAddingTest, SearchingTheSameFolderTwiceWithoutDuplicatesAddsNothingNew) {
  tree.Dir("d");
  tree.File("d/a.txt");
  tree.File("d/b.txt");
  list.SetAllowDublicates(false);
  list.AddFolder(P("d"));
  list.AddFolder(P("d"));
  EXPECT_EQ(2, list.GetFileCount());
  ASSERT_EQ(2u, addingDone.size());
  // The second search finishes as well, but each file it met was already listed, so it reports no
  // indexes.
  EXPECT_TRUE(addingDone[1].empty());
}

TEST_F(FileListAddingTest, SearchFiltersFilesButNotFolders) {
  tree.Dir("d");
  tree.Dir("d/sub.jpg");
  tree.File("d/a.txt");
  tree.File("d/b.jpg");
  // Neither list contains JPG, so b.jpg must be refused, while the folder sub.jpg must pass in
  // spite of its name.
  list.FileExtensionFilter().SetFilterStrs("TXT", "TXT,PNG");
  list.SetAddFolders(true);
  // Files met in a search obey the filter whatever this switch says; it matters only for entries
  // added one by one.
  for (bool singleFiles : {false, true}) {
    list.RemoveAll();
    list.SetApplyFilterForSingleFiles(singleFiles);
    list.AddFolder(P("d"));
    // The searched folder itself is not in the result. AddFolder lists only what lies below it,
    // whereas AddFile on a folder also lists the folder.
    EXPECT_EQ((std::set<std::string>{P("d/sub.jpg"), P("d/a.txt")}), PathSet()) << singleFiles;
  }
}

TEST_F(FileListAddingTest, SearchImportsPathListFilesItMeets) {
  tree.File("outside.txt");
  tree.Dir("d");
  // The listed path lies outside the searched folder, so it can enter the list only by import. The
  // path list file stays an ordinary item too and follows the entries it brought in.
  tree.File("d/list.filelist", P("outside.txt") + "\r\n");
  list.AddFolder(P("d"));
  EXPECT_EQ((std::vector<std::string>{P("outside.txt"), P("d/list.filelist")}), Paths(list));
}

TEST_F(FileListAddingTest, ItemMatchesFilterTestsTheCurrentSettings) {
  tree.Dir("d");
  tree.File("a.txt", "text");
  tree.File(".h.txt", "text");
  tree.File("b.jpg");
  tree.File("bin.txt", std::string("\x01", 1));
  list.SetAddFolders(true);
  list.SetAddFilesFromFolders(false);
  list.SetAddHiddenFiles(true);
  for (const char* name : {"d", "a.txt", ".h.txt", "b.jpg", "bin.txt"})
    list.AddFile(P(name), false);
  ASSERT_EQ(5, list.GetFileCount());
  EXPECT_FALSE(list.HasItemsNotMatchingFilter());
  // The valid indexes are 0 to 4, so these are the nearest ones outside at either end. Both give
  // false and do not fail.
  EXPECT_FALSE(list.ItemMatchesFilter(5));
  EXPECT_FALSE(list.ItemMatchesFilter(-1));

  // The change is made after adding, so the items stay listed and are only judged against the new
  // setting.
  struct Case {
    const char* name;
    std::function<void(TFileListView&)> change;
    std::vector<bool> matches;  // d, a.txt, .h.txt, b.jpg, bin.txt
  };
  // Folders are subject to the name filter but not to the extension filter, hence the differing
  // first values. The lower-case txt still matches, although items keep their extension in upper
  // case.
  const Case cases[] = {
      {"no folders",
       [](TFileListView& l) { l.SetAddFolders(false); },
       {false, true, true, true, true}},
      {"no files",
       [](TFileListView& l) { l.SetAddFiles(false); },
       {true, false, false, false, false}},
      {"name filter",
       [](TFileListView& l) { l.FileNameFilter().SetFilter("a", false, false); },
       {false, true, false, false, false}},
      {"extensions",
       [](TFileListView& l) { l.FileExtensionFilter().SetCurrentFilterStr("txt"); },
       {true, true, true, false, true}},
      {"no hidden",
       [](TFileListView& l) { l.SetAddHiddenFiles(false); },
       {true, true, false, true, true}},
      {"only text",
       [](TFileListView& l) { l.SetAddOnlyTextFiles(true); },
       {true, true, true, true, false}},
  };
  for (const Case& c : cases) {
    TFileListView copy(TestEnvironment());
    copy.SetAddFolders(true);
    copy.SetAddFilesFromFolders(false);
    copy.SetAddHiddenFiles(true);
    // Adds the paths in the order of the first list, so index i means the same entry in each copy
    // and in the matches column.
    copy.AddFileArray(Paths(list), false);
    c.change(copy);
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(c.matches[static_cast<size_t>(i)], copy.ItemMatchesFilter(i)) << c.name << " " << i;
    }
    EXPECT_TRUE(copy.HasItemsNotMatchingFilter()) << c.name;
  }
}

TEST_F(FileListAddingTest, AskRemoveNotMatchingFilterAsksOnlyWhenSomethingFails) {
  tree.File("a.txt");
  tree.File("b.jpg");
  list.AddFile(P("a.txt"), false);
  list.AddFile(P("b.jpg"), false);
  RecordingShell shell;
  // The shell is a local that is destroyed before the fixture's list, so resetting it to null
  // further down also keeps the list from holding a dangling pointer.
  list.SetShell(&shell);
  list.StrRes().FilterChangeQuestion1 = "Q1";
  list.StrRes().FilterChangeQuestion2 = "Q2";

  list.AskRemoveNotMatchingFilter();
  EXPECT_TRUE(shell.questions.empty());

  // From here b.jpg fails the filter. Changing the filter removes nothing by itself; removal
  // happens only through the question and a yes.
  list.FileExtensionFilter().SetCurrentFilterStr("TXT");
  list.AskRemoveNotMatchingFilter();
  ASSERT_EQ(1u, shell.questions.size());
  EXPECT_EQ("Note|Q1\r\n\r\nQ2|Yes|No", shell.questions[0]);
  // The question was not answered with yes, so the item that fails stays listed.
  EXPECT_EQ(2, list.GetFileCount());

  shell.answer = true;
  list.AskRemoveNotMatchingFilter();
  EXPECT_EQ((std::vector<std::string>{P("a.txt")}), Paths(list));

  // Without a shell nothing is asked and nothing removed.
  list.SetShell(nullptr);
  // The remaining a.txt fails this filter, so its staying in the list is due to the missing shell
  // and not to a lack of anything to remove.
  list.FileExtensionFilter().SetCurrentFilterStr("JPG");
  list.AskRemoveNotMatchingFilter();
  EXPECT_EQ(1, list.GetFileCount());
}
