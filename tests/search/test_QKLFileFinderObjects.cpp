#include "search/QKLFileFinderObjects.h"

#include "TempTree.h"
#include "core/QKLPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tally {
namespace {

using tally::testing::LocalTime;
using tally::testing::TempTree;

// root/
//   a.txt  b.JPG (binary)  noext  empty.txt  .hidden.txt
//   .hiddendir/inner.txt
//   sub/c.txt  sub/deeper/d.png
//   void/
class FinderTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t_.Ok());
    t_.File("a.txt", "hello\n");
    t_.File("b.JPG", std::string("\xFF\xD8\x01\x02", 4));
    t_.File("noext", "x");
    t_.File("empty.txt");
    t_.File(".hidden.txt", "h");
    t_.Dir(".hiddendir");
    t_.File(".hiddendir/inner.txt", "i");
    t_.Dir("sub");
    t_.File("sub/c.txt", "cc");
    t_.Dir("sub/deeper");
    t_.File("sub/deeper/d.png", "ddd");
    t_.Dir("void");
  }

  // Paths relative to the root, sorted, of a finder's Files.
  std::set<std::string> Rel(const TStrArray& paths) const {
    std::set<std::string> out;
    for (const std::string& p : paths) {
      EXPECT_EQ(p.rfind(t_.Root() + "/", 0), 0u) << p;
      out.insert(p.substr(t_.Root().size() + 1));
    }
    return out;
  }

  struct Counts {
    int64_t filesFound, filesSearched, foldersFound, foldersSearched;
    bool operator==(const Counts&) const = default;
  };
  static Counts CountsOf(const TFileFinderObj& f) {
    return {f.FilesFound(), f.FilesSearched(), f.FoldersFound(), f.FoldersSearched()};
  }

  TempTree t_;
};

TEST_F(FinderTree, MissingStartFolderCallsNothing) {
  TFileFinderObj f(t_.Path("missing"), true);
  int calls = 0;
  f.OnFolderEnter = [&](TFileFinderObj&, const std::string&, int64_t, int64_t, int64_t, int64_t) { ++calls; };
  f.OnEntry = [&](TFileFinderObj&, const std::string&, const std::string&, int64_t, int64_t, int64_t,
                  int64_t) { ++calls; };
  EXPECT_FALSE(f.Execute());
  f.Folder = t_.Path("a.txt");
  EXPECT_FALSE(f.Execute());
  EXPECT_EQ(calls, 0);
}

TEST_F(FinderTree, DefaultSearchSkipsHiddenEntries) {
  TFileFinderObj f(t_.Root(), true);
  std::vector<std::string> entered;
  f.OnFolderEnter = [&](TFileFinderObj&, const std::string& folder, int64_t, int64_t, int64_t, int64_t) {
    entered.push_back(folder);
  };
  ASSERT_TRUE(f.Execute());
  EXPECT_EQ(Rel(f.Files), (std::set<std::string>{"a.txt", "b.JPG", "noext", "empty.txt", "sub/c.txt",
                                                 "sub/deeper/d.png"}));
  EXPECT_TRUE(f.Folders.empty());
  EXPECT_EQ(CountsOf(f), (Counts{6, 6, 0, 3}));
  EXPECT_EQ(f.TotalSize, 6 + 4 + 1 + 0 + 2 + 3);
  ASSERT_EQ(entered.size(), 4u);
  EXPECT_EQ(entered[0], t_.Root() + "/");  // the start folder first, with its "/"
  EXPECT_EQ(f.UnreadableFolders(), 0);

  // A second run appends to the results of the first.
  f.IncludeHiddenFiles = true;
  ASSERT_TRUE(f.Execute());
  EXPECT_EQ(f.Files.size(), 6u + 8u);
  EXPECT_EQ(CountsOf(f), (Counts{8, 8, 0, 4}));
  EXPECT_EQ(f.FileDetails.size(), f.Files.size());
}

TEST_F(FinderTree, FiltersRestrictFilesOnly) {
  TFileFinderObj f(t_.Root(), true);
  f.IncludeFolders = true;
  f.ExtensionFilter.SetCurrentFilterStr("txt,png");
  ASSERT_TRUE(f.Execute());
  EXPECT_EQ(Rel(f.Files), (std::set<std::string>{"a.txt", "empty.txt", "sub/c.txt", "sub/deeper/d.png"}));
  EXPECT_EQ(Rel(f.Folders), (std::set<std::string>{"sub", "sub/deeper", "void"}));
  EXPECT_EQ(CountsOf(f), (Counts{4, 6, 3, 3}));

  TFileFinderObj n(t_.Root(), true);
  n.ExtensionFilter.SetCurrentFilterStr("TXT");
  n.NameFilter.SetFilter("^[ac]$", true, false);
  ASSERT_TRUE(n.Execute());
  EXPECT_EQ(Rel(n.Files), (std::set<std::string>{"a.txt", "sub/c.txt"}));

  // Without upper-casing, the lower-case extension misses the upper-case list.
  TFileFinderObj u(t_.Root(), false);
  u.UpperCaseExtensions = false;
  u.ExtensionFilter.SetCurrentFilterStr("jpg");
  ASSERT_TRUE(u.Execute());
  EXPECT_EQ(Rel(u.Files), (std::set<std::string>{"b.JPG"}));

  TFileFinderObj none(t_.Root(), true);
  none.IncludeFiles = false;
  ASSERT_TRUE(none.Execute());
  EXPECT_TRUE(none.Files.empty());
  EXPECT_EQ(CountsOf(none), (Counts{0, 6, 0, 3}));
}

TEST_F(FinderTree, OnlyTextFiles) {
  TFileFinderObj f(t_.Root(), false);
  f.OnlyTextFiles = true;
  ASSERT_TRUE(f.Execute());
  EXPECT_EQ(Rel(f.Files), (std::set<std::string>{"a.txt", "noext", "empty.txt"}));
  EXPECT_EQ(f.FilesSearched(), 4);
}

TEST_F(FinderTree, NoSubDirsStillCountsFolders) {
  TFileFinderObj f(t_.Root(), false);
  int entered = 0;
  f.OnFolderEnter = [&](TFileFinderObj&, const std::string&, int64_t, int64_t, int64_t, int64_t) { ++entered; };
  ASSERT_TRUE(f.Execute());
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(CountsOf(f), (Counts{4, 4, 0, 2}));
}

TEST_F(FinderTree, CallbackOrder) {
  TFileFinderObj f(t_.Root(), true);
  f.IncludeFolders = true;
  f.StoreResults = false;
  std::vector<std::string> events;
  const std::string root = t_.Root() + "/";
  auto rel = [&](const std::string& p) { return p.substr(root.size()); };
  f.OnFound = [&](TFileFinderObj&, const std::string& p, int64_t, int64_t, int64_t, int64_t, bool folder) {
    events.push_back("found " + rel(p) + (folder ? "/" : ""));
  };
  f.OnFoundDetails = [&](TFileFinderObj&, const std::string& p, int64_t, TDateTime, int64_t, int64_t,
                         int64_t, int64_t, int64_t, bool) { events.push_back("details " + rel(p)); };
  f.OnFoundSearchRec = [&](TFileFinderObj&, const std::string& p, TSearchRec& rec, int64_t, int64_t,
                           int64_t, int64_t, int64_t, bool) {
    EXPECT_EQ(p.substr(p.rfind('/') + 1), rec.Name);
    events.push_back("rec " + rel(p));
  };
  f.OnEntry = [&](TFileFinderObj&, const std::string& folder, const std::string& p, int64_t, int64_t,
                  int64_t, int64_t) {
    EXPECT_EQ(p.rfind(folder, 0), 0u);
    events.push_back("entry " + rel(p));
  };
  ASSERT_TRUE(f.Execute());
  EXPECT_TRUE(f.FileDetails.empty());

  auto at = [&](const std::string& e) {
    const auto it = std::find(events.begin(), events.end(), e);
    EXPECT_NE(it, events.end()) << e;
    return it - events.begin();
  };
  // Found, details, search record, then the entry; a folder is reported
  // before its contents and its entry event comes after them.
  EXPECT_LT(at("found a.txt"), at("details a.txt"));
  EXPECT_LT(at("details a.txt"), at("rec a.txt"));
  EXPECT_LT(at("rec a.txt"), at("entry a.txt"));
  EXPECT_LT(at("found sub/"), at("found sub/c.txt"));
  EXPECT_LT(at("found sub/deeper/"), at("found sub/deeper/d.png"));
  EXPECT_GT(at("entry sub"), at("entry sub/c.txt"));
  EXPECT_GT(at("entry sub"), at("entry sub/deeper/d.png"));
  EXPECT_GT(at("entry sub/deeper"), at("entry sub/deeper/d.png"));
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("entry", 0) == 0; }),
            9);
}

TEST_F(FinderTree, CancelStopsTheSearch) {
  TFileFinderObj f(t_.Root(), true);
  int entered = 0, entries = 0;
  f.OnFolderEnter = [&](TFileFinderObj& s, const std::string&, int64_t, int64_t, int64_t, int64_t) {
    ++entered;
    s.Canceled = true;
  };
  f.OnEntry = [&](TFileFinderObj&, const std::string&, const std::string&, int64_t, int64_t, int64_t,
                  int64_t) { ++entries; };
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(entries, 0);
  EXPECT_EQ(CountsOf(f), (Counts{0, 0, 0, 0}));
  EXPECT_TRUE(f.Files.empty());
  EXPECT_TRUE(f.Canceled);

  // Execute resets the flag; cancelling at the first find stops there.
  f.OnFolderEnter = nullptr;
  f.OnFound = [&](TFileFinderObj& s, const std::string&, int64_t, int64_t, int64_t, int64_t, bool) {
    s.Canceled = true;
  };
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(f.FilesFound(), 1);
  EXPECT_EQ(f.Files.size(), 1u);
}

TEST_F(FinderTree, DetailRecords) {
  t_.File("sub/.x", "1");
  t_.SetTime("sub/c.txt", LocalTime(2010, 7, 8, 9, 10, 11));
  TFileFinderObj f(t_.Path("sub"), false);
  f.IncludeHiddenFiles = true;
  f.IncludeFolders = true;
  ASSERT_TRUE(f.Execute());
  ASSERT_EQ(f.FileDetails.size(), 2u);
  std::sort(f.FileDetails.begin(), f.FileDetails.end(),
            [](const TAdvandedFileRec& a, const TAdvandedFileRec& b) { return a.FileName < b.FileName; });
  const TAdvandedFileRec& hidden = f.FileDetails[0];
  EXPECT_EQ(hidden.FileName, t_.Path("sub/.x"));
  EXPECT_EQ(hidden.NameOnly, "");
  const TAdvandedFileRec& c = f.FileDetails[1];
  EXPECT_EQ(c.FileName, t_.Path("sub/c.txt"));
  EXPECT_EQ(c.Path, t_.Path("sub/"));
  EXPECT_EQ(c.NameOnly, "c");
  EXPECT_EQ(c.Size, 2);
  TDateTime expected = 0;
  ASSERT_TRUE(TryEncodeDateTime(2010, 7, 8, 9, 10, 10, 0, expected));
  EXPECT_DOUBLE_EQ(c.Date, expected);
  ASSERT_EQ(f.FolderDetails.size(), 1u);
  EXPECT_EQ(f.FolderDetails[0].FileName, t_.Path("sub/deeper"));
  EXPECT_EQ(f.FolderDetails[0].NameOnly, "deeper");
  EXPECT_EQ(f.FolderDetails[0].Size, 0);

  TFileFinderObj plain(t_.Path("sub"), false);
  plain.StoreDetails = false;
  ASSERT_TRUE(plain.Execute());
  EXPECT_EQ(plain.Files.size(), 1u);
  EXPECT_TRUE(plain.FileDetails.empty());
}

TEST(FileFinder, SpecialEntries) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.Dir("d");
  t.Link("..", "d/loop");
  t.Fifo("d/pipe");
  t.SparseFile("d/big.bin", off_t{5} << 30);
  const std::string raw = "\xC3\x28\xFF.txt";  // invalid UTF-8
  t.File("d/" + raw, "r");

  TFileFinderObj f(t.Path("d"), true);
  f.IncludeFolders = true;
  f.OnlyTextFiles = false;
  int64_t bigSize = 0, totalAtBig = 0;
  f.OnFoundDetails = [&](TFileFinderObj&, const std::string& p, int64_t size, TDateTime, int64_t total, int64_t,
                         int64_t, int64_t, int64_t, bool) {
    if (p == t.Path("d/big.bin")) {
      bigSize = size;
      totalAtBig = total;
    }
  };
  ASSERT_TRUE(f.Execute());
  EXPECT_EQ(f.Folders, TStrArray{t.Path("d/loop")});  // reported, not descended
  std::set<std::string> files(f.Files.begin(), f.Files.end());
  EXPECT_EQ(files, (std::set<std::string>{t.Path("d/big.bin"), t.Path("d/" + raw)}));
  EXPECT_EQ(bigSize, int64_t{5} << 30);
  EXPECT_GE(totalAtBig, int64_t{5} << 30);
  EXPECT_EQ(f.TotalSize, (int64_t{5} << 30) + 1);
  EXPECT_EQ(f.FilesSearched(), 2);  // the FIFO is no entry
  EXPECT_EQ(f.FoldersSearched(), 1);

  // The text test never opens a FIFO and reads a sparse file to its first NUL only.
  TFileFinderObj text(t.Path("d"), true);
  text.OnlyTextFiles = true;
  ASSERT_TRUE(text.Execute());
  EXPECT_EQ(text.Files, TStrArray{t.Path("d/" + raw)});
}

TEST(FileFinder, VanishedFolderIsCounted) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.Dir("gone");
  t.File("gone/x");
  t.File("keep");
  TFileFinderObj f(t.Root(), true);
  f.IncludeFolders = true;
  f.OpenFolderLimit = 1;  // "gone" would read its names ahead: it never opens
  std::vector<std::string> entered;
  f.OnFound = [&](TFileFinderObj&, const std::string& p, int64_t, int64_t, int64_t, int64_t, bool folder) {
    if (folder) std::filesystem::remove_all(p);
  };
  f.OnFolderEnter = [&](TFileFinderObj&, const std::string& d, int64_t, int64_t, int64_t, int64_t) {
    entered.push_back(d);
  };
  ASSERT_TRUE(f.Execute());
  EXPECT_EQ(f.UnreadableFolders(), 1);
  EXPECT_EQ(entered.size(), 2u);
  EXPECT_EQ(f.Files, TStrArray{t.Path("keep")});
}

TEST(FileFinder, EntriesAreHandedOutWhileTheFolderIsRead) {
  // The first entry is reported before the next one is even looked at:
  // files removed from inside that report are not found any more.
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.Dir("d");
  for (int i = 0; i < 50; ++i) t.File("d/f" + std::to_string(i) + ".txt", "x");
  TFileFinderObj f(t.Path("d"), false);
  f.OnFound = [&](TFileFinderObj&, const std::string& p, int64_t found, int64_t, int64_t, int64_t, bool) {
    if (found != 1) return;
    for (int i = 0; i < 50; ++i) {
      const std::string other = t.Path("d/f" + std::to_string(i) + ".txt");
      if (other != p) ::unlink(other.c_str());
    }
  };
  ASSERT_TRUE(f.Execute());
  EXPECT_EQ(f.Files.size(), 1u);
  EXPECT_EQ(f.FilesSearched(), 1);
}

TEST(FileFinder, PulsesComeWhileNothingIsReportedAndCanCancel) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  constexpr int kFiles = 1000;
  for (int i = 0; i < kFiles; ++i) t.File("f" + std::to_string(i) + ".txt");
  TFileFinderObj f(t.Root(), true);
  f.ExtensionFilter.SetCurrentFilterStr("jpg");  // refuses every file
  int pulses = 0;
  f.OnPulse = [&](TFileFinderObj&, int64_t found, int64_t searched, int64_t, int64_t) {
    EXPECT_EQ(found, 0);
    EXPECT_LE(searched, kFiles);
    ++pulses;
  };
  ASSERT_TRUE(f.Execute());
  EXPECT_GE(pulses, kFiles / TFileFinderObj::kPulseInterval);
  EXPECT_EQ(f.FilesSearched(), kFiles);

  f.OnPulse = [&](TFileFinderObj& ASender, int64_t, int64_t, int64_t, int64_t) { ASender.Canceled = true; };
  ASSERT_TRUE(f.Execute());
  EXPECT_LE(f.FilesSearched(), TFileFinderObj::kPulseInterval);
  EXPECT_TRUE(f.Files.empty());
}

TEST(FileFinder, ResultsDoNotDependOnHowManyFoldersStayOpen) {
  // Below the open limit a folder reads its remaining names ahead and is
  // opened again after each subfolder; the reports are the same.
  TempTree t;
  ASSERT_TRUE(t.Ok());
  std::string dir;
  for (int level = 0; level < 5; ++level) {
    dir += (dir.empty() ? "" : "/") + std::string("l") + std::to_string(level);
    t.Dir(dir);
    for (int i = 0; i < 4; ++i) {
      t.File(dir + "/f" + std::to_string(i) + (i % 2 ? ".txt" : ".jpg"), std::string(static_cast<size_t>(i), 'x'));
      t.Dir(dir + "/s" + std::to_string(i));
      t.File(dir + "/s" + std::to_string(i) + "/in.txt", "in");
    }
    t.File(dir + "/.hidden.txt");
    t.Link("s0", dir + "/link-to-folder");
    t.Link("f1.txt", dir + "/link-to-file.txt");
  }
  const auto run = [&](int limit, bool folders, const char* ext) {
    TFileFinderObj f(t.Root(), true);
    f.OpenFolderLimit = limit;
    f.IncludeFolders = folders;
    if (*ext) f.ExtensionFilter.SetCurrentFilterStr(ext);
    std::vector<std::string> events;
    const auto counts = [](int64_t a, int64_t b, int64_t c, int64_t d) {
      return " " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
    };
    f.OnFolderEnter = [&](TFileFinderObj&, const std::string& d, int64_t a, int64_t b, int64_t c, int64_t e) {
      events.push_back("enter " + d + counts(a, b, c, e));
    };
    f.OnFoundSearchRec = [&](TFileFinderObj&, const std::string& p, TSearchRec& rec, int64_t total, int64_t a,
                             int64_t b, int64_t c, int64_t e, bool folder) {
      events.push_back("found " + p + (folder ? "/" : "") + " " + std::to_string(rec.Size) + " " +
                       std::to_string(total) + counts(a, b, c, e));
    };
    f.OnEntry = [&](TFileFinderObj&, const std::string&, const std::string& p, int64_t a, int64_t b, int64_t c,
                    int64_t e) { events.push_back("entry " + p + counts(a, b, c, e)); };
    EXPECT_TRUE(f.Execute());
    events.push_back("unreadable " + std::to_string(f.UnreadableFolders()));
    return events;
  };
  for (const bool folders : {false, true}) {
    for (const char* ext : {"", "txt"}) {
      SCOPED_TRACE(std::string(folders ? "folders " : "files ") + ext);
      const std::vector<std::string> open = run(TFileFinderObj::kDefaultOpenFolderLimit, folders, ext);
      EXPECT_GT(open.size(), 60u);
      for (const int limit : {1, 2, 4}) EXPECT_EQ(run(limit, folders, ext), open) << limit;
    }
  }
}

TEST(FileFinder, TrailingSlashAndRoot) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("x");
  TFileFinderObj f(t.Root() + "/", false);
  ASSERT_TRUE(f.Execute());
  EXPECT_EQ(f.Files, TStrArray{t.Path("x")});
}

// Sorting works on the detail records alone, so it is tested on records
// made by hand.
TEST(FileFinder, SortTable) {
  auto rec = [](const char* path, const char* name, double date, int64_t size) {
    TAdvandedFileRec r;
    r.Path = path;
    r.NameOnly = name;
    r.FileName = std::string(path) + name + ".txt";
    r.Date = date;
    r.Size = size;
    return r;
  };
  const TAdvancedFileRecArr records = {
      rec("/c/", "a", 3, 10),
      rec("/b/", "x", 1, 30),
      rec("/B/", "m", 2, 5),  // upper-cased, the folder equals /b/: the key decides
      rec("/c/", "B", 4, 20),
      rec("/a/", "z", 5, -1),
  };
  struct Case {
    const char* what;
    bool byName, byDate, bySize, group, ascending;
    std::vector<std::string> order;  // FileName without ".txt"
  };
  const Case cases[] = {
      {"name, grouped", true, false, false, true, true, {"/a/z", "/B/m", "/b/x", "/c/a", "/c/B"}},
      {"name, flat", true, false, false, false, true, {"/c/a", "/c/B", "/B/m", "/b/x", "/a/z"}},
      {"name, flat, descending", true, false, false, false, false, {"/a/z", "/b/x", "/B/m", "/c/B", "/c/a"}},
      {"date, flat", false, true, false, false, true, {"/b/x", "/B/m", "/c/a", "/c/B", "/a/z"}},
      {"date, grouped, descending", false, true, false, true, false, {"/c/B", "/c/a", "/B/m", "/b/x", "/a/z"}},
      {"size, flat", false, false, true, false, true, {"/a/z", "/B/m", "/c/a", "/c/B", "/b/x"}},
      {"name wins over size", true, false, true, false, true, {"/c/a", "/c/B", "/B/m", "/b/x", "/a/z"}},
      {"date wins over size", false, true, true, false, true, {"/b/x", "/B/m", "/c/a", "/c/B", "/a/z"}},
  };
  for (const Case& c : cases) {
    TFileFinderObj f("/", false);
    f.FileDetails = records;
    f.SortByName = c.byName;
    f.SortByDate = c.byDate;
    f.SortBySize = c.bySize;
    f.SortGroupByFolder = c.group;
    f.SortAscending = c.ascending;
    f.Sort();
    std::vector<std::string> order;
    for (const TAdvandedFileRec& r : f.FileDetails) order.push_back(r.FileName.substr(0, r.FileName.size() - 4));
    EXPECT_EQ(order, c.order) << c.what;
    ASSERT_EQ(f.Files.size(), f.FileDetails.size());
    for (size_t i = 0; i < f.Files.size(); ++i) EXPECT_EQ(f.Files[i], f.FileDetails[i].FileName);
  }

  // Nothing happens without a key.
  TFileFinderObj f("/", false);
  f.FileDetails = records;
  f.Files = {"untouched"};
  f.Sort();
  EXPECT_EQ(f.Files, TStrArray{"untouched"});
}

TEST(FileFinder, SortsManyRecords) {
  TFileFinderObj f("/", false);
  f.SortBySize = true;
  f.SortGroupByFolder = false;
  constexpr int kCount = 5000;
  for (int i = 0; i < kCount; ++i) {
    TAdvandedFileRec r;
    r.Size = (i * 7919) % 1000;  // many equal keys
    r.FileName = std::to_string(i);
    f.FileDetails.push_back(r);
  }
  f.Sort();
  ASSERT_EQ(f.FileDetails.size(), static_cast<size_t>(kCount));
  EXPECT_TRUE(std::is_sorted(f.FileDetails.begin(), f.FileDetails.end(),
                             [](const TAdvandedFileRec& a, const TAdvandedFileRec& b) { return a.Size < b.Size; }));
  std::set<std::string> names(f.Files.begin(), f.Files.end());
  EXPECT_EQ(names.size(), static_cast<size_t>(kCount));
}


// A filtered search reports exactly what the unfiltered search reports and
// the filters keep afterwards: same paths in the same order, same sizes,
// times and flags, same counts of examined entries. The tree holds links to
// files, folders, FIFOs and nothing, a FIFO and a folder nobody may read
// (it stays readable for root, which is fine: both runs see the same).
struct FoundEntry {
  std::string Path;
  int64_t Size = 0;
  int64_t MTime = 0;
  uint32_t Attr = 0;
  bool IsFolder = false;
  bool operator==(const FoundEntry&) const = default;
};

struct FilterCase {
  const char* What;
  const char* Ext;
  const char* Name;
  bool Regex;
  bool MatchCase;
  bool Folders;
  bool Hidden;
};

std::vector<FoundEntry> RunFinder(const std::string& root, const FilterCase& c, bool filtered,
                                  int64_t* total, int64_t* searched) {
  TFileFinderObj f(root, true);
  f.IncludeFolders = c.Folders;
  f.IncludeHiddenFiles = c.Hidden;
  f.StoreResults = false;
  if (filtered) {
    f.ExtensionFilter.SetCurrentFilterStr(c.Ext);
    f.NameFilter.SetFilter(c.Name, c.Regex, c.MatchCase);
  }
  std::vector<FoundEntry> found;
  f.OnFoundSearchRec = [&](TFileFinderObj&, const std::string& p, TSearchRec& rec, int64_t, int64_t, int64_t,
                           int64_t, int64_t, bool isFolder) {
    found.push_back({p, rec.Size, rec.MTimeSeconds, rec.Attr, isFolder});
  };
  EXPECT_TRUE(f.Execute());
  if (total) *total = f.TotalSize;
  if (searched) *searched = f.FilesSearched() * 100000 + f.FoldersSearched();
  return found;
}

TEST(FileFinder, FilteredSearchEqualsUnfilteredSearchFilteredAfterwards) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("a.jpg", "1");
  t.File("b.PNG", "22");
  t.File("c.txt", "333");
  t.File("bob.jpeg", "4444");
  t.File(".h.jpg", "55555");
  t.File("noext", "x");
  t.Dir("sub");
  t.File("sub/abc.png", "666666");
  t.File("sub/zz.jpg");
  t.Dir("sub/.hid");
  t.File("sub/.hid/in.png", "7");
  t.Fifo("pipe.jpg");
  t.Link("a.jpg", "link-to-file.jpg");
  t.Link("sub", "link-to-folder");
  t.Link("nowhere.png", "dangling.png");
  t.Link("pipe.jpg", "link-to-pipe.png");
  t.Dir("locked");
  t.File("locked/secret.jpg", "8");
  ASSERT_EQ(::chmod(t.Path("locked").c_str(), 0), 0);
  t.SetTime("c.txt", LocalTime(2003, 4, 5, 6, 7, 8));

  const FilterCase cases[] = {
      {"extensions", "jpg,png", "", false, false, false, false},
      {"extensions with folders and hidden", "jpg;png", "", false, false, true, true},
      {"plain name", "", "b", false, false, false, true},
      {"plain name with case", "", "B", false, true, true, false},
      {"regex name", "", "[a-c].*", true, true, false, true},
      {"both", "png,jpeg", "b", false, false, true, true},
      {"nothing passes", "gif", "", false, false, true, true},
  };
  for (const FilterCase& c : cases) {
    int64_t totalAll = 0, totalFiltered = 0, searchedAll = 0, searchedFiltered = 0;
    const std::vector<FoundEntry> all = RunFinder(t.Root(), c, false, &totalAll, &searchedAll);
    const std::vector<FoundEntry> filtered = RunFinder(t.Root(), c, true, &totalFiltered, &searchedFiltered);

    TFileExtensionFilterObj ext;
    ext.SetCurrentFilterStr(c.Ext);
    TFileNameFilterObj name;
    name.SetFilter(c.Name, c.Regex, c.MatchCase);
    std::vector<FoundEntry> expected;
    int64_t expectedTotal = 0;
    for (const FoundEntry& e : all) {
      const std::string entryName = e.Path.substr(e.Path.rfind('/') + 1);
      if (!e.IsFolder) {
        if (!ext.IsAllowed(UTF8UpperCase(GetFileExtension(entryName)), false)) continue;
        if (!name.Matches(entryName)) continue;
        expectedTotal += e.Size;
      }
      expected.push_back(e);
    }
    EXPECT_EQ(filtered, expected) << c.What;
    EXPECT_EQ(totalFiltered, expectedTotal) << c.What;
    EXPECT_EQ(searchedFiltered, searchedAll) << c.What;
    if (std::string(c.What) == "extensions") {
      EXPECT_FALSE(filtered.empty());
    }

    // Names only: the same paths and counts without reading any size.
    TFileFinderObj names(t.Root(), true);
    names.IncludeFolders = c.Folders;
    names.IncludeHiddenFiles = c.Hidden;
    names.StoreResults = false;
    names.CountTotalSize = false;
    names.ExtensionFilter.SetCurrentFilterStr(c.Ext);
    names.NameFilter.SetFilter(c.Name, c.Regex, c.MatchCase);
    std::vector<std::string> paths;
    names.OnFound = [&](TFileFinderObj&, const std::string& p, int64_t, int64_t, int64_t, int64_t, bool) {
      paths.push_back(p);
    };
    ASSERT_TRUE(names.Execute());
    std::vector<std::string> expectedPaths;
    for (const FoundEntry& e : expected) expectedPaths.push_back(e.Path);
    EXPECT_EQ(paths, expectedPaths) << c.What;
    EXPECT_EQ(names.TotalSize, 0) << c.What;
    EXPECT_EQ(names.FilesSearched() * 100000 + names.FoldersSearched(), searchedAll) << c.What;
  }
  ::chmod(t.Path("locked").c_str(), 0755);
}

}  // namespace
}  // namespace tally
