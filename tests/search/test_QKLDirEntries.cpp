#include "search/QKLDirEntries.h"

#include "TempTree.h"

#include <gtest/gtest.h>

#include <map>

namespace tally {
namespace {

using tally::testing::LocalTime;
using tally::testing::TempTree;

std::map<std::string, TSearchRec> ByName(const TSearchRecArr& entries) {
  std::map<std::string, TSearchRec> out;
  for (const TSearchRec& e : entries) out[e.Name] = e;
  return out;
}

TEST(DirEntries, DescribesEachKindOfEntry) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("plain.txt", "abc");
  t.File(".hidden", "12345");
  t.Dir("folder");
  t.Link("plain.txt", "to-file");
  t.Link("folder", "to-folder");
  t.Link("missing", "dangling");
  t.Link("self", "self");  // a link to itself never resolves
  t.Fifo("pipe");
  t.Link("pipe", "to-pipe");
  const std::string raw = "\xFF\xFEraw.txt";  // not UTF-8
  t.File(raw, "xy");

  TSearchRecArr entries;
  ASSERT_TRUE(ListDirectory(t.Root(), TDirListOptions{}, entries));
  auto m = ByName(entries);
  EXPECT_EQ(m.size(), 7u);
  EXPECT_EQ(m.count(".hidden"), 0u);
  EXPECT_EQ(m.count("pipe"), 0u);
  EXPECT_EQ(m.count("to-pipe"), 0u);

  EXPECT_EQ(m["plain.txt"].Attr, 0u);
  EXPECT_EQ(m["plain.txt"].Size, 3);
  EXPECT_EQ(m["folder"].Attr, faDirectory);
  EXPECT_EQ(m["to-file"].Attr, faSymLink);
  EXPECT_EQ(m["to-file"].Size, 3);
  EXPECT_EQ(m["to-folder"].Attr, faDirectory | faSymLink);
  EXPECT_EQ(m["to-folder"].Size, 0);
  EXPECT_EQ(m["dangling"].Attr, faSymLink);
  EXPECT_EQ(m["dangling"].Size, 0);
  EXPECT_EQ(m["self"].Attr, faSymLink);
  ASSERT_EQ(m.count(raw), 1u);
  EXPECT_EQ(m[raw].Size, 2);

  TDirListOptions hidden;
  hidden.IncludeHidden = true;
  ASSERT_TRUE(ListDirectory(t.Root() + "/", hidden, entries));
  m = ByName(entries);
  ASSERT_EQ(m.count(".hidden"), 1u);
  EXPECT_EQ(m[".hidden"].Attr, faHidden);
  EXPECT_EQ(m[".hidden"].Size, 5);

  TDirListOptions folders;
  folders.FoldersOnly = true;
  ASSERT_TRUE(ListDirectory(t.Root(), folders, entries));
  m = ByName(entries);
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(m.count("folder"), 1u);
  EXPECT_EQ(m.count("to-folder"), 1u);
}

TEST(DirEntries, MissingOrNonFolderGivesFalse) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("f");
  TSearchRecArr entries{TSearchRec{}};
  EXPECT_FALSE(ListDirectory(t.Path("nope"), TDirListOptions{}, entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(ListDirectory(t.Path("f"), TDirListOptions{}, entries));
  EXPECT_FALSE(ListDirectory("", TDirListOptions{}, entries));
  ASSERT_TRUE(ListDirectory(t.Root(), TDirListOptions{}, entries));
  EXPECT_EQ(entries.size(), 1u);
}

TEST(DirEntries, TimesAndLocalDate) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("new");
  t.File("old");
  const time_t recent = LocalTime(2001, 2, 3, 4, 5, 7);
  const time_t before1980 = LocalTime(1975, 6, 1, 12, 0, 1);
  t.SetTime("new", recent);
  t.SetTime("old", before1980);

  TSearchRecArr entries;
  ASSERT_TRUE(ListDirectory(t.Root(), TDirListOptions{}, entries));
  auto m = ByName(entries);
  TDateTime expected = 0;
  ASSERT_TRUE(TryEncodeDateTime(2001, 2, 3, 4, 5, 6, 0, expected));  // two-second steps
  EXPECT_DOUBLE_EQ(m["new"].LocalDate(), expected);
  ASSERT_TRUE(TryEncodeDateTime(1975, 6, 1, 12, 0, 0, 0, expected));
  EXPECT_DOUBLE_EQ(m["old"].LocalDate(), expected);

  EXPECT_EQ(m["new"].MTimeSeconds, recent);
  EXPECT_EQ(m["new"].LastWriteTime, UnixTimeToFileTime(recent, 0));
  EXPECT_EQ(m["new"].LastAccessTime, UnixTimeToFileTime(recent, 0));
  EXPECT_EQ(UnixTimeToFileTime(0, 0), kFileTimeUnixEpoch);
  EXPECT_EQ(UnixTimeToFileTime(1, 500), kFileTimeUnixEpoch + kFileTimeTicksPerSecond + 5);
  EXPECT_EQ(UnixTimeToFileTime(-20000000000LL, 0), 0);
}

TEST(DirEntries, ReadOnlyOnlyWhenAsked) {
  TempTree t;
  ASSERT_TRUE(t.Ok());
  t.File("ro");
  t.File("rw");
  ASSERT_EQ(::chmod(t.Path("ro").c_str(), 0444), 0);
  TSearchRecArr entries;
  ASSERT_TRUE(ListDirectory(t.Root(), TDirListOptions{}, entries));
  auto m = ByName(entries);
  EXPECT_EQ(m["ro"].Attr, 0u);
  EXPECT_EQ(m["rw"].AttrWithReadOnly(t.Path("rw")), 0u);
  if (::geteuid() != 0) {
    EXPECT_EQ(m["ro"].AttrWithReadOnly(t.Path("ro")), faReadOnly);
  }
}

}  // namespace
}  // namespace tally
