// Path-list files: writing the list's paths and reading them back through
// the adding rules, lists that name lists included.
#include "filelist/FileListView.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"
#include "core/QKLTextFiles.h"
#include "search/TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace tally;
using namespace tally::filelisttest;
using tally::testing::TempTree;

namespace {

// Binary mode keeps CR LF pairs as they stand in the file. An empty file and one that could not be
// opened both give an empty string, so callers first assert that the export succeeded.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// GoogleTest builds a new fixture for each test, so the folder, the list and the counter start
// fresh. The list is declared after the tree and is therefore destroyed before it.
struct FileListPathListTest : ::testing::Test {
  TempTree tree;
  TFileListView list{TestEnvironment()};
  int32_t addingDone = 0;

  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test works on a tree that was
    // not created.
    ASSERT_TRUE(tree.Ok());
    // Counts runs of the finish step. A test that puts its own handler here has to raise
    // addingDone itself.
    list.OnAddingDone = [this](TFileListView&, const TIntArray&) { ++addingDone; };
  }
  std::string P(const std::string& rel) const { return tree.Path(rel); }
};

}  // namespace

TEST_F(FileListPathListTest, ExportWritesOneCrLfLinePerItemWithoutMark) {
  // The names bring in a blank and a non-ASCII letter. Both have to appear unquoted in the output,
  // and since the whole file is compared, a byte order mark before the first path would also fail
  // the check.
  for (const char* name : {"a.txt", "b c.txt", "ä.txt"}) {
    tree.File(name);
    list.AddFile(P(name), false);
  }
  ASSERT_TRUE(list.ExportFileList(P("out/list.filelist")));  // the folder is made
  EXPECT_EQ(P("a.txt") + "\r\n" + P("b c.txt") + "\r\n" + P("ä.txt") + "\r\n",
            ReadBytes(P("out/list.filelist")));

  TFileListView empty(TestEnvironment());
  // The target already has content, so this shows that exporting an empty list truncates the file
  // to zero bytes instead of leaving it alone.
  tree.File("old", "previous content");
  ASSERT_TRUE(empty.ExportFileList(P("old")));
  EXPECT_EQ("", ReadBytes(P("old")));

  // A file cannot hold a folder: the writer's failure comes back.
  EXPECT_FALSE(list.ExportFileList(P("a.txt") + "/x.filelist"));
}

TEST_F(FileListPathListTest, ImportAcceptsLineBreaksMarksAndBlanks) {
  tree.File("one.txt");
  tree.File("two.txt");
  tree.Dir("folder");
  const std::string one = P("one.txt");
  const std::string two = P("two.txt");
  struct Case {
    const char* name;
    std::string content;
  };
  // Each case wraps the same two paths differently, so one expected result serves them all. The LF
  // case has no break after its second path, which means an unterminated last line still counts.
  const Case cases[] = {
      {"CR LF", one + "\r\n" + two + "\r\n"},
      {"LF only", one + "\n" + two},
      {"UTF-8 mark", "\xEF\xBB\xBF" + one + "\n" + two + "\n"},
      {"UTF-16 LE", EncodeTextData(one + "\r\n" + two + "\r\n", kCodeUTF16LE, true)},
      {"blanks, tabs and empty lines", " " + one + "\t\r\n\r\n\t  \r\n" + two + "\r\n"},
      {"folders and missing files",
       P("folder") + "\r\n" + one + "\r\n" + P("missing.txt") + "\r\n" + two + "\r\n"},
  };
  for (const Case& c : cases) {
    tree.File("list.txt", c.content);
    // A new list for each case, because list.txt is rewritten under the same name and items of the
    // previous case would otherwise add up.
    TFileListView fresh(TestEnvironment());
    // Adding folders is switched on, yet the last case expects the folder line to be dropped. The
    // import itself leaves folders out, whatever this setting says.
    fresh.SetAddFolders(true);
    EXPECT_TRUE(fresh.ImportFileList(P("list.txt"), false)) << c.name;
    EXPECT_EQ((std::vector<std::string>{one, two}), Paths(fresh)) << c.name;
  }
}

TEST_F(FileListPathListTest, ImportOfWhatIsNotAFileDoesNothing) {
  tree.Dir("folder");
  EXPECT_FALSE(list.ImportFileList(P("missing.filelist"), true));
  EXPECT_FALSE(list.ImportFileList(P("folder"), true));
  // An empty vector counts as nothing to import and gives false, whereas a vector of unreadable
  // names gives true, as ListsThatCannotBeReadAddNothing checks. Although true asks for the finish
  // step in all three calls, addingDone stays 0.
  EXPECT_FALSE(list.ImportFileLists({}, true));
  EXPECT_EQ(0, addingDone);
  EXPECT_EQ(0, list.GetFileCount());
}

TEST_F(FileListPathListTest, ImportingTwiceWithoutDuplicatesAddsEachFileOnce) {
  tree.File("a.txt");
  tree.File("b.txt");
  // a.txt is named twice, so the duplicate rule is tested inside one list as well as across the
  // two imports.
  tree.File("l.filelist", P("a.txt") + "\r\n" + P("b.txt") + "\r\n" + P("a.txt") + "\r\n");
  list.SetAllowDublicates(false);
  EXPECT_TRUE(list.ImportFileList(P("l.filelist"), true));
  // The second import adds no item but still succeeds and runs the finish step, hence two finish
  // calls for two items.
  EXPECT_TRUE(list.ImportFileList(P("l.filelist"), true));
  EXPECT_EQ((std::vector<std::string>{P("a.txt"), P("b.txt")}), Paths(list));
  EXPECT_EQ(2, addingDone);
}

TEST_F(FileListPathListTest, SeveralListsFinishOnce) {
  tree.File("a.txt");
  tree.File("b.txt");
  tree.File("1.filelist", P("a.txt"));
  tree.File("2.filelist", P("b.txt"));
  TIntArray reported;
  // Replaces the fixture's handler, so the count is kept here together with the indices handed
  // over.
  list.OnAddingDone = [&](TFileListView&, const TIntArray& AAdded) {
    ++addingDone;
    reported = AAdded;
  };
  // The missing name in the middle neither stops the run nor turns the result to false. Index 0
  // comes from the first list and index 1 from the third name, both reported in one finish call.
  EXPECT_TRUE(list.ImportFileLists({P("1.filelist"), P("missing"), P("2.filelist")}, true));
  EXPECT_EQ(1, addingDone);
  EXPECT_EQ((TIntArray{0, 1}), reported);
}

TEST_F(FileListPathListTest, AddingAPathListFileImportsItFirst) {
  tree.File("a.txt");
  // The mixed-case extension is recognised just like the lower-case one used in the other tests.
  tree.File("list.FileList", P("a.txt") + "\r\n" + P("missing.txt") + "\r\n");
  list.AddFile(P("list.FileList"), true);
  // The contents come before the list file itself: a.txt takes index 0 and list.FileList index 1.
  // The nested import does not run a finish step of its own, so the count is 1.
  EXPECT_EQ((std::vector<std::string>{P("a.txt"), P("list.FileList")}), Paths(list));
  EXPECT_EQ(1, addingDone);

  TFileListView plain(TestEnvironment());
  // With the import switched off a list file is an ordinary item and its lines are not looked at.
  plain.SetAllowFileListImport(false);
  plain.AddFile(P("list.FileList"), false);
  EXPECT_EQ((std::vector<std::string>{P("list.FileList")}), Paths(plain));
}

TEST_F(FileListPathListTest, ListsThatNameThemselvesAreReadOnce) {
  tree.File("x.txt");
  tree.File("a.filelist",
            P("a.filelist") + "\r\n" + P("b.filelist") + "\r\n" + P("x.txt") + "\r\n");
  // b names a in another spelling.
  tree.File("b.filelist", tree.Root() + "/./a.filelist\r\n");
  list.SetAllowDublicates(false);
  // Reading a meets its own name first: it is already being read, so it only becomes an item. Then
  // b is read, which adds the other spelling of a, followed by b itself and x.txt. Last comes the
  // outer a, which the duplicate test drops because item 0 has the same path.
  list.AddFile(P("a.filelist"), true);
  // The other spelling is another path to the duplicate test, not another read.
  EXPECT_EQ((std::vector<std::string>{P("a.filelist"), tree.Root() + "/./a.filelist",
                                      P("b.filelist"), P("x.txt")}),
            Paths(list));

  // With duplicates allowed every mention adds an item, each list is read once.
  TFileListView all(TestEnvironment());
  all.AddFile(P("a.filelist"), false);
  // The fifth item is the outer a.filelist, added after its contents and no longer dropped as a
  // duplicate.
  EXPECT_EQ((std::vector<std::string>{P("a.filelist"), tree.Root() + "/./a.filelist",
                                      P("b.filelist"), P("x.txt"), P("a.filelist")}),
            Paths(all));
}

TEST_F(FileListPathListTest, NestingOfListsIsCapped) {
  // List i names file i and list i + 1, so each list that is read yields exactly one .txt item.
  // The chain must not be shorter than kMaxFileListImportDepth, or the files run out before the
  // cap is reached.
  constexpr int kChain = 20;
  for (int i = 0; i < kChain; ++i) {
    tree.File("f" + std::to_string(i) + ".txt");
    tree.File("l" + std::to_string(i) + ".filelist",
              P("f" + std::to_string(i) + ".txt") + "\r\n" +
                  P("l" + std::to_string(i + 1) + ".filelist"));
  }
  list.AddFile(P("l0.filelist"), false);
  int files = 0;
  // Counts only .txt items, since the list files are added as items too. The length test comes
  // first because size() - 4 would wrap around for a shorter path.
  for (const std::string& path : Paths(list))
    files += path.size() > 4 && path.substr(path.size() - 4) == ".txt";
  EXPECT_EQ(TFileListView::kMaxFileListImportDepth, files);
}

TEST_F(FileListPathListTest, ExportedListImportsToTheSameItems) {
  tree.Dir("d");
  for (const char* name : {"d/a", "d/b", "d/c"}) tree.File(name);
  list.AddFolder(P("d"));
  ASSERT_TRUE(list.ExportFileList(P("saved.filelist")));
  TFileListView other(TestEnvironment());
  EXPECT_TRUE(other.ImportFileList(P("saved.filelist"), true));
  // Compared with the first list's own order, so the test does not depend on the order in which
  // AddFolder finds the files.
  EXPECT_EQ(Paths(list), Paths(other));
}

TEST_F(FileListPathListTest, ListsThatCannotBeReadAddNothing) {
  tree.File("a.txt");
  const std::string body = P("a.txt") + "\r\n";
  // A FIFO would block a reader; a folder is no list.
  ASSERT_EQ(0, ::mkfifo(P("pipe.filelist").c_str(), 0600));
  tree.Dir("dir.filelist");
  // A list above the size cap (sparse, so it costs no disk).
  tree.File("huge.filelist", body);
  // Grows the file to one byte past the cap while the valid path stays at its start, so a reader
  // that ignored the cap would add a.txt and fail the last check.
  ASSERT_EQ(0, ::truncate(P("huge.filelist").c_str(), TFileListView::kMaxFileListImportBytes + 1));
  std::vector<std::string> refused = {P("pipe.filelist"), P("dir.filelist"), P("huge.filelist")};
  if (::geteuid() != 0) {  // root reads whatever the permissions say
    tree.File("locked.filelist", body);
    ASSERT_EQ(0, ::chmod(P("locked.filelist").c_str(), 0));
    refused.push_back(P("locked.filelist"));
  }
  for (const std::string& path : refused) {
    EXPECT_FALSE(list.ImportFileList(path, true)) << path;
    // AddFile is given false, so it does not raise the finish count. It may still add the list
    // file as an item, which is why the end of the test looks only for a.txt and not for an empty
    // list.
    EXPECT_NO_THROW(list.AddFile(path, false)) << path;
  }
  EXPECT_TRUE(list.ImportFileLists(refused, true));  // the names were given; nothing read
  EXPECT_EQ(1, addingDone);  // only the finish step of the multi-list import
  for (const std::string& path : Paths(list)) EXPECT_EQ(std::string::npos, path.find("a.txt"));
}

TEST_F(FileListPathListTest, ExportLeavesOutAndCountsPathsWithLineBreaks) {
  // Five of the seven names hold a character that a reader could take for a line break: LF, CR,
  // vertical tab, U+0085 and U+2028. Written out, such a path could come back as two lines.
  const char* names[] = {"plain.txt", "two\nlines.txt", "cr\rx.txt", "vt\vx.txt",
                         "nel\xC2\x85x.txt", "ls\xE2\x80\xA8x.txt", "last.txt"};
  for (const char* name : names) {
    tree.File(name);
    list.AddFile(P(name), false);
  }
  // All seven must be in the list first, so that the gaps in the file come from the export and not
  // from the adding.
  ASSERT_EQ(7, list.GetFileCount());
  // Starts at -1 so that a call which never sets the count cannot pass.
  int32_t skipped = -1;
  ASSERT_TRUE(list.ExportFileList(P("new/out.filelist"), skipped));
  EXPECT_EQ(5, skipped);
  EXPECT_EQ(P("plain.txt") + "\r\n" + P("last.txt") + "\r\n", ReadBytes(P("new/out.filelist")));
}

TEST_F(FileListPathListTest, PathsThatAreNotUtf8AreLeftOutSoTheListReadsBackWhole) {
  tree.Dir("d");
  const std::string latin1 = "caf\xE9.txt";  // a name written in another code page
  // Kept: a two- and a four-byte character. Left out: a Latin-1 byte, a
  // cut sequence, an overlong slash, a surrogate, a code point past U+10FFFF.
  for (const std::string& name :
       {latin1, std::string("\xC3\xBC.txt"), std::string("plain.txt"), std::string("cut\xC3.txt"),
        std::string("\xF0\x9F\x98\x80.txt"), std::string("over\xC0\xAF.txt"),
        std::string("sur\xED\xA0\x80.txt"), std::string("big\xF4\x90\x80\x80.txt")}) {
    tree.File("d/" + name);
  }
  list.AddFolder(P("d"));
  ASSERT_EQ(8, list.GetFileCount());
  int32_t skipped = -1;
  ASSERT_TRUE(list.ExportFileList(P("l1.filelist"), skipped));
  // Eight items less five refused leave the three that the second list must read back.
  EXPECT_EQ(5, skipped);

  TFileListView other(TestEnvironment());
  EXPECT_TRUE(other.ImportFileList(P("l1.filelist"), true));
  const std::vector<std::string> read = Paths(other);
  // Compared as sets, because the order in which AddFolder lists the directory is not part of this
  // test.
  EXPECT_EQ((std::set<std::string>{P("d/\xC3\xBC.txt"), P("d/plain.txt"), P("d/\xF0\x9F\x98\x80.txt")}),
            std::set<std::string>(read.begin(), read.end()));
}

TEST_F(FileListPathListTest, ImportRunsUnderTheSearchWindowAndCancelKeepsWhatWasAdded) {
  std::string body;
  for (int i = 0; i < 10; ++i) {
    tree.File("f" + std::to_string(i) + ".txt");
    // Every path ends with a break, so the body splits into ten paths and one empty last line.
    body += P("f" + std::to_string(i) + ".txt") + "\r\n";
  }
  tree.File("l.filelist", body);
  const auto log = AttachProgress(list);
  bool busySeen = false;
  log->onUpdate = [&] {
    // Once true the flag stays true, so one update during the search is enough, whatever later
    // updates see.
    busySeen = busySeen || list.Searching();
    // Removing while the import lets events run changes nothing.
    list.RemoveAll();
    // Cancels at the first update that finds three recorded files, which is why f0 to f2 remain.
    log->canceled = log->files.size() >= 3;
  };
  // The same list is named twice, but the cancel also ends the run before the second reading. The
  // result is still true, and one window covers both names.
  EXPECT_TRUE(list.ImportFileLists({P("l.filelist"), P("l.filelist")}, true));
  EXPECT_EQ("Import File List", log->texts.Caption);
  EXPECT_EQ(1, log->shown);
  EXPECT_EQ(1, log->destroyed);
  EXPECT_TRUE(busySeen);
  EXPECT_FALSE(list.Searching());
  EXPECT_EQ((std::vector<std::string>{P("f0.txt"), P("f1.txt"), P("f2.txt")}), Paths(list));
  EXPECT_EQ(1, addingDone);  // the finish step still runs, once

  // Without a cancel the window counts the lines it read.
  log->onUpdate = nullptr;
  // The log outlives the first import, so the cancel flag and the recorded files have to be reset
  // or they would carry over.
  log->canceled = false;
  log->files.clear();
  EXPECT_TRUE(list.ImportFileList(P("l.filelist"), false));
  EXPECT_EQ(10u, log->files.size());
  EXPECT_EQ(11, log->searchedFiles);  // ten paths and the empty line after the last break
  EXPECT_EQ(2, log->shown);
  // Three items kept from the cancelled run plus ten new ones. Duplicates are allowed here, so f0
  // to f2 are added a second time.
  EXPECT_EQ(13, list.GetFileCount());
}

TEST_F(FileListPathListTest, ImportAddsTheSameItemsWithAndWithoutTheWindow) {
  tree.File("text.txt", "plain text\n");
  // The explicit length keeps the zero byte, at which a plain literal would end.
  tree.File("binary.dat", std::string("\x01\x02\x00", 3));
  tree.File(".hidden.txt", "h");
  tree.Dir("folder");
  tree.Link("text.txt", "link.txt");
  tree.Link("nowhere.txt", "dangling.txt");
  tree.Link("folder", "link-to-folder");
  // Names a file that is already in the list by then, so with duplicates off only the inner list
  // file itself is new.
  tree.File("inner.filelist", P("text.txt") + "\n");
  const std::string body = P("text.txt") + "\r\n" + P("binary.dat") + "\r\n" + P(".hidden.txt") + "\r\n" +
                           P("folder") + "\r\n" + P("link.txt") + "\r\n" + P("dangling.txt") + "\r\n" +
                           P("link-to-folder") + "\r\n" + P("text.txt") + "/\r\n" + P("missing.txt") +
                           "\r\n" + P("inner.filelist") + "\r\n" + P("text.txt") + "\r\n";
  tree.File("l.filelist", body);
  for (const bool singleFileFilters : {false, true}) {
    std::vector<std::vector<std::string>> results;
    // Index 0 of results is the run without the window and index 1 the one with it. The settings
    // are otherwise the same, so a difference can only come from the window.
    for (const bool window : {false, true}) {
      TFileListView fresh(TestEnvironment());
      fresh.SetAllowDublicates(false);
      fresh.SetAddFolders(true);
      fresh.SetApplyFilterForSingleFiles(singleFileFilters);
      fresh.SetAddOnlyTextFiles(true);
      fresh.SetShowFileSearchProgressDialog(window);
      const auto log = AttachProgress(fresh);
      EXPECT_TRUE(fresh.ImportFileList(P("l.filelist"), true));
      // The progress log is attached in both runs, so a count of 0 shows that the switch keeps the
      // window away.
      EXPECT_EQ(window ? 1 : 0, log->shown);
      results.push_back(Paths(fresh));
    }
    EXPECT_EQ(results[0], results[1]) << singleFileFilters;
    // The single-file filters take out binary.dat and .hidden.txt. Without them both stay,
    // although only text files are asked for. Folders, the link to a folder, the dangling link,
    // the missing file and the path with a trailing slash are left out either way.
    const std::vector<std::string> expected =
        singleFileFilters
            ? std::vector<std::string>{P("text.txt"), P("link.txt"), P("inner.filelist")}
            : std::vector<std::string>{P("text.txt"), P("binary.dat"), P(".hidden.txt"), P("link.txt"),
                                       P("inner.filelist")};
    EXPECT_EQ(expected, results[0]) << singleFileFilters;
  }
}
