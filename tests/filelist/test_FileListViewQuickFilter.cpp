// The quick filter of the file list: the conditions, their compare modes
// and case rule, and the rows it leaves while items come and go.
#include "filelist/FileListView.h"
#include "filelist/FileListQuickFilter.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;

namespace {

TFileListViewFilterRec Condition(TFileListViewColumnType kind, int32_t mode, const std::string& value,
                                 bool caseInsensitive = false) {
  TFileListViewFilterRec rec;
  rec.ColumnType = kind;
  rec.CompareMode = mode;
  rec.Value = value;
  rec.CaseInsensitive = caseInsensitive;
  return rec;
}

struct FileListQuickFilterTest : ::testing::Test {
  SelectionPort port;
  TFileListView list{TestEnvironment()};

  void SetUp() override { list.SetViewPort(&port); }
  void TearDown() override { list.SetViewPort(nullptr); }

  // Appends an item per path, with an audio record (artist and title from
  // the file name) for the ".mp3" ones, and finishes the add.
  void Add(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      TFileListViewItem item;
      item.FullPath = path;
      if (path.ends_with(".mp3")) item.AudioInfoIndex = list.AppendAudioInfo(path);
      list.AppendItem(item);
    }
    list.FinishAdding();
  }
  // The item indexes the filter shows for these conditions.
  TIntArray Shown(const TFileListViewFilterArray& conditions) {
    list.SetQuickFilters(conditions);
    list.ApplyQuickFilter();
    return list.FilteredIndexes();
  }
};

}  // namespace

TEST_F(FileListQuickFilterTest, ConditionsCombineWithOrInItemOrder) {
  Add({"/music/Band - Song.mp3", "/docs/Report.txt", "/music/Other - Tune.mp3", "/docs/notes.md"});
  list.SetFilterOn(true);
  EXPECT_EQ(0, port.rows);  // no condition: an empty list

  port.calls.clear();
  const TIntArray shown = Shown({Condition(flvColPath, kFlvFilterCompareContains, "/DOCS/", true),
                                 Condition(flvColAudioArtist, kFlvFilterCompareEqual, "Other")});
  EXPECT_EQ((TIntArray{1, 2, 3}), shown);
  EXPECT_EQ((std::vector<std::string>{"rows 3", "repaint"}), port.calls);
}

TEST_F(FileListQuickFilterTest, CompareModesAndLetterCase) {
  Add({"/Data/Mixed/File1.TXT", "/data/other", "/x/Band - Title.mp3"});
  const struct {
    TFileListViewFilterRec rec;
    TIntArray shown;
  } cases[] = {
      {Condition(flvColPath, kFlvFilterCompareStartsWith, "/data/mixed", true), {0}},
      {Condition(flvColPath, kFlvFilterCompareStartsWith, "/data/mixed"), {}},
      {Condition(flvColPath, kFlvFilterCompareStartsWith, "/data"), {1}},
      {Condition(flvColPath, kFlvFilterCompareEqual, "/data/other"), {1}},
      {Condition(flvColPath, kFlvFilterCompareEqual, "/DATA/OTHER", true), {1}},
      {Condition(flvColPath, kFlvFilterCompareEqual, "/data/oth"), {}},
      {Condition(flvColPath, kFlvFilterCompareContains, "mixed"), {}},
      {Condition(flvColPath, kFlvFilterCompareContains, "mixed", true), {0}},
      {Condition(flvColAudioTitle, kFlvFilterCompareContains, "itl"), {2}},
      // Regular expressions cover the whole text.
      {Condition(flvColPath, kFlvFilterCompareRegEx, "/data/.*"), {1}},
      {Condition(flvColPath, kFlvFilterCompareRegEx, "/data"), {}},
      {Condition(flvColPath, kFlvFilterCompareRegEx, "/data/mixed/file1\\.txt", true), {0}},
      // Ignoring case keeps the escaped letter: "\d" stays a digit class.
      {Condition(flvColPath, kFlvFilterCompareRegEx, ".*file\\d\\.txt", true), {0}},
      {Condition(flvColPath, kFlvFilterCompareRegEx, ".*\\w+", true), {0, 1, 2}},
      {Condition(flvColAudioArtist, kFlvFilterCompareRegEx, "b.nd", true), {2}},
      // Patterns with characters beyond ASCII run on the UTF-16 engine.
      {Condition(flvColPath, kFlvFilterCompareRegEx, "(ä|/x/).*"), {2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.shown, Shown({c.rec})) << c.rec.Value << " mode " << c.rec.CompareMode;
  }
}

TEST_F(FileListQuickFilterTest, EmptyValuesAndMissingAudioRecords) {
  Add({"/a/Only Title.mp3", "/a/plain.txt", "/a/Band - Song.mp3"});
  // Contains and starts-with an empty value match nothing.
  EXPECT_EQ(TIntArray{}, Shown({Condition(flvColPath, kFlvFilterCompareContains, "")}));
  EXPECT_EQ(TIntArray{}, Shown({Condition(flvColPath, kFlvFilterCompareStartsWith, "")}));
  // Equal to an empty value matches the empty texts, only of items with an
  // audio record.
  EXPECT_EQ(TIntArray{0}, Shown({Condition(flvColAudioArtist, kFlvFilterCompareEqual, "")}));
  EXPECT_EQ(TIntArray{}, Shown({Condition(flvColAudioAlbum, kFlvFilterCompareRegEx, "")}));
  EXPECT_EQ((TIntArray{0, 2}), Shown({Condition(flvColAudioAlbum, kFlvFilterCompareEqual, "")}));
}

TEST_F(FileListQuickFilterTest, ConditionsThatCannotMatch) {
  Add({"/a/b.txt", "/a/c.txt"});
  TFileListViewFilterRec otherKind = Condition(flvColPath, kFlvFilterCompareContains, "a");
  otherKind.ValueKind = 1;
  const TFileListViewFilterRec never[] = {
      Condition(flvColName, kFlvFilterCompareContains, "b"),  // a column no condition tests
      Condition(flvColPath, 4, "/a/b.txt"),                   // unknown compare mode
      Condition(flvColPath, -1, "/a/b.txt"),
      Condition(flvColPath, kFlvFilterCompareRegEx, "(unclosed"),
      otherKind,
  };
  for (const TFileListViewFilterRec& rec : never) {
    EXPECT_EQ(TIntArray{}, Shown({rec})) << rec.ColumnType << " " << rec.CompareMode;
  }
  // A condition that cannot match does not stop the next one.
  EXPECT_EQ(TIntArray{1}, Shown({never[3], Condition(flvColPath, kFlvFilterCompareEqual, "/a/c.txt")}));
}

TEST_F(FileListQuickFilterTest, SwitchingShowsTheSameRowsAgain) {
  Add({"/a/1", "/b/2", "/a/3"});
  list.SetQuickFilters({Condition(flvColPath, kFlvFilterCompareStartsWith, "/a/")});
  list.SetFilterOn(true);
  EXPECT_EQ((TIntArray{0, 2}), list.FilteredIndexes());
  EXPECT_EQ(2, port.rows);
  EXPECT_EQ(0, list.RowToItemIndex(0));
  EXPECT_EQ(2, list.RowToItemIndex(1));
  EXPECT_EQ(-1, list.RowToItemIndex(2));

  port.calls.clear();
  list.SetFilterOn(true);  // no change: nothing
  EXPECT_TRUE(port.calls.empty());
  list.SetFilterOn(false);
  EXPECT_EQ(3, port.rows);
  EXPECT_EQ(2, list.RowToItemIndex(2));
  list.SetFilterOn(true);
  EXPECT_EQ((TIntArray{0, 2}), list.FilteredIndexes());
  EXPECT_EQ(2, port.rows);
}

TEST_F(FileListQuickFilterTest, RowsFollowAddsRemovalsAndTheLimit) {
  Add({"/keep/1", "/drop/2", "/keep/3"});
  list.SetQuickFilters({Condition(flvColPath, kFlvFilterCompareStartsWith, "/keep/")});
  list.SetFilterOn(true);

  // A new matching item gets its row when the add finishes.
  Add({"/keep/4", "/drop/5"});
  EXPECT_EQ((TIntArray{0, 2, 3}), list.FilteredIndexes());
  EXPECT_EQ(3, port.rows);

  // Removing the item of row 0 leaves the rows of the other kept items.
  port.selected = {0};
  list.RemoveSelected();
  EXPECT_EQ((std::vector<std::string>{"/drop/2", "/keep/3", "/keep/4", "/drop/5"}), Paths(list));
  EXPECT_EQ((TIntArray{1, 2}), list.FilteredIndexes());
  EXPECT_EQ(2, port.rows);

  list.SetFileLimit(2);
  EXPECT_EQ((TIntArray{1}), list.FilteredIndexes());
  EXPECT_EQ(1, port.rows);

  list.ClearList();
  EXPECT_TRUE(list.FilteredIndexes().empty());
  EXPECT_EQ(0, port.rows);
}

TEST_F(FileListQuickFilterTest, RegexBudgetAndNulPatterns) {
  // An item that uses up a search's steps drops only itself.
  Add({"/a/" + std::string(40, 'a') + "c", "/a/aab", "/a/b", "/a/abc"});
  EXPECT_EQ((TIntArray{1, 2}), Shown({Condition(flvColPath, kFlvFilterCompareRegEx, "/a/(a|aa)*b")}));
  // The first match must be the whole text: "a|abc" stops at "a".
  EXPECT_EQ(TIntArray{}, Shown({Condition(flvColPath, kFlvFilterCompareRegEx, "/a/(a|abc)")}));
  EXPECT_EQ(TIntArray{3}, Shown({Condition(flvColPath, kFlvFilterCompareRegEx, "/a/(abc|a)")}));
  // NUL characters in patterns never match and never crash.
  for (const char* pattern : {"\\x00|[bc]", "a\\x00[bc]", "a\\x00", "\\x{}*", "/a/\\x00|/a/b"}) {
    const TIntArray expected = std::string(pattern) == "/a/\\x00|/a/b" ? TIntArray{2} : TIntArray{};
    EXPECT_EQ(expected, Shown({Condition(flvColPath, kFlvFilterCompareRegEx, pattern)})) << pattern;
    EXPECT_EQ(expected, Shown({Condition(flvColPath, kFlvFilterCompareRegEx, pattern, true)})) << pattern;
  }
}

TEST(FileListQuickFilterCondition, PassBudgetStaysRecorded) {
  TFileListViewFilterRec rec = Condition(flvColPath, kFlvFilterCompareRegEx, "(a|aa)*b");
  TFileListQuickFilterCondition condition(rec);
  EXPECT_FALSE(condition.Matches(std::string(40, 'a') + "c"));
  EXPECT_TRUE(condition.Matches("aab"));
  EXPECT_FALSE(condition.StepBudgetExhausted());  // one search's budget is far from the pass's total
}
