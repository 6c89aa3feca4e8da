/*
 * Checks folder measuring, subfolder listing, file-time conversion and special-folder lookup
 * against real folders and fixed moments. The folder tests each build their own temporary tree,
 * run the functions on it and compare the results with counts worked out by hand. Measurements
 * pass through one helper that gathers the result flag and the six outputs into a struct. The last
 * test changes the process-wide HOME variable and has to put it back.
 */
#include "search/QKLFileAndDirFuncs.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tally {
namespace {

using tally::testing::TempTree;

// Every count starts at -1, which no real measurement yields, so an output left unwritten shows
// up: six untouched fields would sum to -6, not 0.
struct Measure {
  bool ok = false;
  int64_t filesTotal = -1, filesDirect = -1, foldersTotal = -1, foldersDirect = -1, size = -1;
  int32_t depth = -1;
};

Measure MeasureOf(const std::string& path, bool hidden = false) {
  Measure m;
  m.ok = GetFolderSizeAndCounts(path, m.filesTotal, m.filesDirect, m.foldersTotal, m.foldersDirect, m.size,
                                m.depth, hidden);
  return m;
}

TEST(FolderSizeAndCounts, SmallTree) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("f1", "0123456789");
  t.File("f2", "01234");
  t.File(".h", std::string(100, 'x'));
  t.Dir("sub1");
  t.File("sub1/f3", "0123456");
  t.Dir("sub1/sub2");
  t.Dir("sub3");
  t.Dir(".hdir");
  t.File(".hdir/x", std::string(50, 'x'));
  t.Link("sub1", "link");  // a folder entry, never descended
  // Points back at the root, so a walk that followed links would go round in a loop.
  t.Link("..", "sub3/loop");

  Measure m = MeasureOf(t.Root());
  EXPECT_TRUE(m.ok);
  EXPECT_EQ(m.filesTotal, 3);
  EXPECT_EQ(m.filesDirect, 2);
  EXPECT_EQ(m.foldersTotal, 5);  // sub1, sub2, sub3, link, sub3/loop
  EXPECT_EQ(m.foldersDirect, 3);
  // 10 + 5 + 7 bytes from f1, f2 and sub1/f3; links add nothing.
  EXPECT_EQ(m.size, 22);
  // The deepest entries, such as sub1/sub2, lie two levels below the root, which itself counts as
  // 0.
  EXPECT_EQ(m.depth, 2);

  m = MeasureOf(t.Root(), true);
  EXPECT_EQ(m.filesTotal, 5);
  EXPECT_EQ(m.foldersDirect, 4);
  // The 22 visible bytes plus 100 from .h and 50 from .hdir/x, so hidden folders are descended
  // too.
  EXPECT_EQ(m.size, 172);
}

TEST(FolderSizeAndCounts, EdgeFolders) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.Dir("hiddenonly");
  t.File("hiddenonly/.a", "abc");
  t.Dir("hiddenonly/.b");
  t.Dir("oneempty");
  t.Dir("oneempty/e");
  t.File("file", "x");

  Measure m = MeasureOf(t.Path("hiddenonly"));
  EXPECT_TRUE(m.ok);
  EXPECT_EQ(m.filesTotal + m.filesDirect + m.foldersTotal + m.foldersDirect + m.size + m.depth, 0);

  m = MeasureOf(t.Path("oneempty/"));
  EXPECT_TRUE(m.ok);
  EXPECT_EQ(m.foldersTotal, 1);
  EXPECT_EQ(m.foldersDirect, 1);
  EXPECT_EQ(m.depth, 1);
  EXPECT_EQ(m.filesTotal, 0);

  // A missing path, a regular file and an empty path must fail and still set the outputs to zero.
  for (const std::string& bad : {t.Path("missing"), t.Path("file"), std::string()}) {
    m = MeasureOf(bad);
    EXPECT_FALSE(m.ok) << bad;
    EXPECT_EQ(m.filesTotal + m.filesDirect + m.foldersTotal + m.foldersDirect + m.size + m.depth, 0);
  }
}

TEST(SubFolders, ListAndHasSubFolders) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.Dir("a");
  t.Dir("a/inner");
  t.Dir("b");
  t.File("b/file");
  t.Dir(".hidden");
  t.File("top");

  EXPECT_TRUE(HasSubFolders(t.Root()));
  EXPECT_TRUE(HasSubFolders(t.Path("a")));
  EXPECT_FALSE(HasSubFolders(t.Path("b")));
  EXPECT_FALSE(HasSubFolders(t.Path("missing")));

  TDirInfoRecArr list = GetSubFolderList(t.Root() + "/");
  // Sorted by name because directory order is unspecified and the checks below go by index.
  std::sort(list.begin(), list.end(), [](const TDirInfoRec& x, const TDirInfoRec& y) { return x.Name < y.Name; });
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, "a");
  EXPECT_EQ(list[0].Path, t.Path("a"));
  EXPECT_TRUE(list[0].HasSubDirs);
  EXPECT_EQ(list[1].Name, "b");
  EXPECT_FALSE(list[1].HasSubDirs);
  EXPECT_TRUE(GetSubFolderList(t.Path("missing")).empty());
}

TEST(FolderHelpers, FileTimeToLocalDateTime) {
  EXPECT_EQ(FileTimeToLocalDateTime(0), 0.0);
  EXPECT_EQ(FileTimeToLocalDateTime(-5), 0.0);
  const int64_t moment = 1700000000;  // 2023-11-14
  // 250000000 ns is a whole number of 100 ns ticks, so the round trip loses no fraction.
  EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(UnixTimeToFileTime(moment, 250000000)),
                   UnixTimeToLocalDateTime(moment, 250000000));
  EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(UnixTimeToFileTime(-86400 * 365, 0)),
                   UnixTimeToLocalDateTime(-86400 * 365, 0));
  // The first tick, in 1601, is a moment the date-time type still holds.
  EXPECT_LT(FileTimeToLocalDateTime(1), -109000.0);
}

TEST(FolderHelpers, SpecialFolders) {
  const char* old = std::getenv("HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("HOME", "/home/someone/", 1);
  EXPECT_EQ(GetSpecialFolderPath(kSpecialFolderProfile), "/home/someone");
  EXPECT_FALSE(GetSpecialFolderPath(kSpecialFolderDesktop).empty());
  EXPECT_EQ(GetSpecialFolderPath(2), "");
  EXPECT_EQ(GetSpecialFolderPath(-1), "");
  // An unset HOME is removed again rather than left as an empty string.
  if (old)
    ::setenv("HOME", saved.c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace
}  // namespace tally
