// Grouped export: group keys, the order of the groups, their sums and the
// flattened table.
#include "FileListExportFixture.h"

#include <string>

using namespace tally;
using namespace tally::filelisttest;

namespace {

class ExportGroups : public ExportFixture {
 protected:
  TFileListView::TFileListViewExportGroupArray Groups() const {
    TFileListView::TFileListViewExportGroupArray groups(2);  // replaced, never appended to
    list.GetExportGroups(groups);
    return groups;
  }
  std::vector<std::string> Headings() const {
    std::vector<std::string> headings;
    for (const auto& group : Groups()) headings.push_back(group.Heading);
    return headings;
  }
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(ExportGroups, SetExportGroupColumnsTakesTheKnownIds) {
  EXPECT_EQ(1, list.SetExportGroupColumns("type", "none", "path"));
  EXPECT_EQ((TFileListViewColumnTypeArr{flvColType, flvColPath}), list.ExportGroupColumns());
  EXPECT_EQ(-1, list.SetExportGroupColumns("", "Name", "none"));
  EXPECT_TRUE(list.ExportGroupColumns().empty());
  EXPECT_EQ(2, list.SetExportGroupColumns("ext", "folder", "ext"));

  list.SetExportGroupColumnTypes({flvColNone, flvColExt, flvColMax, flvColType, flvColPath, flvColSize});
  EXPECT_EQ((TFileListViewColumnTypeArr{flvColExt, flvColType, flvColPath}), list.ExportGroupColumns());

  // Grouping applies only with group columns.
  list.SetExportGrouping(true);
  EXPECT_TRUE(list.ExportGroupingApplies());
  list.SetExportGroupColumnTypes({});
  EXPECT_FALSE(list.ExportGroupingApplies());
}

TEST_F(ExportGroups, KeysJoinTheirPartsAndTrimBeforeEachPart) {
  Add("/data/docs/a.txt", "TXT", kTextKind, 1);
  SetColumns({flvColName});
  struct Case {
    TFileListViewColumnTypeArr kinds;
    const char* key;
  };
  // No audio record: the artist part is empty. Name and size have no key.
  const Case cases[] = {
      {{flvColExt, flvColAudioArtist, flvColFolder}, "TXT > > docs"},
      {{flvColAudioArtist, flvColExt}, "TXT"},
      {{flvColExt, flvColAudioArtist}, "TXT > "},
      {{flvColName, flvColSize, flvColType}, "Texts"},
      {{flvColPath, flvColAttributeHidden}, "/data/docs/a.txt > 0"},
      {{flvColStatus}, "New"},
  };
  for (const Case& c : cases) {
    list.SetExportGroupColumnTypes(c.kinds);
    EXPECT_EQ(c.key, list.GetExportGroupKey(0));
  }
  EXPECT_EQ("", list.GetExportGroupKey(1));
}

TEST_F(ExportGroups, GroupOrders) {
  Add("/z/b.txt", "TXT", kTextKind, 1);
  Add("/y/a.jpg", "JPG", kImageKind, 2);
  Add("/x/c.txt", "txt", kTextKind, 4);  // differs from "TXT" in case only
  Add("/w/d.TXT", "TXT", kTextKind, 8);
  SetColumns({flvColNumbering, flvColName});
  Group({flvColExt}, 0);
  EXPECT_EQ((Strings{"JPG", "TXT", "txt"}), Headings());  // equal upper case: first appearance
  list.SetExportGroupOrder(1);
  EXPECT_EQ((Strings{"TXT", "txt", "JPG"}), Headings());
  list.SetExportGroupOrder(2);
  EXPECT_EQ((Strings{"TXT", "JPG", "txt"}), Headings());

  // Rows keep list order; numbering counts the whole list.
  const auto groups = Groups();
  EXPECT_EQ((TStrArray2D{{"1", "b.txt"}, {"4", "d.TXT"}}), groups[0].Rows);
  EXPECT_EQ((TIntArray{0, 3}), groups[0].ItemIndexes);
  EXPECT_EQ((TStrArray2D{{"3", "c.txt"}}), groups[2].Rows);

  // By kind and folder: the images' heading sorts before the texts'.
  Group({flvColType, flvColFolder}, 0);
  EXPECT_EQ((Strings{"Images > y", "Texts > w", "Texts > x", "Texts > z"}), Headings());
}

TEST_F(ExportGroups, SumsPerGroup) {
  lines["/t/a.txt"] = 10;
  lines["/t/b.txt"] = 3;
  seconds["/m/x.mp3"] = 61.5;
  seconds["/m/y.mp3"] = 0.5;
  Add("/t/a.txt", "TXT", kTextKind, 100);
  Add("/m/x.mp3", "MP3", kAudioKind, 1000);
  Add("/t/b.txt", "TXT", kTextKind, 20);
  Add("/m/y.mp3", "MP3", kAudioKind, 3000);
  ReadAll();
  SetColumns({flvColName});
  Group({flvColExt}, 1);
  const auto groups = Groups();
  ASSERT_EQ(2u, groups.size());
  const auto& text = groups[0];
  EXPECT_EQ("TXT", text.Heading);
  EXPECT_EQ(2, text.ItemCount);
  EXPECT_EQ(120, text.SizeSum);
  EXPECT_EQ(13, text.LineCountSum);
  EXPECT_EQ(130, text.CharCountSum);
  EXPECT_EQ(26, text.WordCountSum);
  EXPECT_DOUBLE_EQ(0, text.DurationSum);
  const auto& audio = groups[1];
  EXPECT_EQ(2, audio.ItemCount);
  EXPECT_EQ(4000, audio.SizeSum);
  EXPECT_DOUBLE_EQ(62.0, audio.DurationSum);
  EXPECT_EQ(0, audio.LineCountSum);  // audio files have text records, read as 0 here
}

TEST_F(ExportGroups, FlattenedTables) {
  AddThree();
  SetColumns({flvColName, flvColExt});
  Group({flvColType});
  TFileListViewExportFormatInfo& f = list.ExportFormat();
  const TStrArray captions{"Name", "Format"};
  const TStrArray empty{"", ""};
  struct Case {
    bool headings, groupCaptions, withHeader, captionRows;
    TStrArray2D expected;
  };
  const Case cases[] = {
      {false, false, false, true, {{"b.jpg", "JPG"}, empty, {"a.txt", "TXT"}, {"c.txt", "TXT"}}},
      {true, true, false, true,
       {{"Images", ""}, captions, {"b.jpg", "JPG"}, empty, {"Texts", ""}, captions,
        {"a.txt", "TXT"}, {"c.txt", "TXT"}}},
      // Without caption rows asked for, the groups carry none.
      {true, true, true, false,
       {{"Images", ""}, {"b.jpg", "JPG"}, empty, {"Texts", ""}, {"a.txt", "TXT"}, {"c.txt", "TXT"}}},
      // Spreadsheets keep the one caption row when groups carry none.
      {true, false, true, true,
       {captions, {"Images", ""}, {"b.jpg", "JPG"}, empty, {"Texts", ""}, {"a.txt", "TXT"},
        {"c.txt", "TXT"}}},
  };
  for (const Case& c : cases) {
    f.GroupHeadings = c.headings;
    f.GroupColumnHeaders = c.groupCaptions;
    TStrArray2D table{{"stale"}};
    list.GetExportTable(c.withHeader, table, c.captionRows);
    EXPECT_EQ(c.expected, table) << c.headings << c.groupCaptions << c.withHeader << c.captionRows;
  }
  // Pictures ask without the header flag: no caption row on top.
  TStrArray2D table;
  list.GetExportTable(false, table, true);
  EXPECT_EQ(TStrArray({"Images", ""}), table.at(0));

  // Grouping switched off: the flat table.
  list.SetExportGrouping(false);
  list.GetExportTable(true, table, true);
  EXPECT_EQ((TStrArray2D{captions, {"a.txt", "TXT"}, {"b.jpg", "JPG"}, {"c.txt", "TXT"}}), table);
}

TEST_F(ExportGroups, EmptyListHasNoGroups) {
  SetColumns({flvColName});
  Group({flvColExt});
  EXPECT_TRUE(Groups().empty());
  TStrArray2D table{{"stale"}};
  list.GetExportTable(true, table, true);
  EXPECT_TRUE(table.empty());
}
