/*
 * Builds small file lists in memory and compares the string tables exported from them, cell by
 * cell, with literal rows. Items go in through the fixture's append helper, the export columns are
 * chosen, and the table is then requested with or without its header row. Later tests attach empty
 * image, audio, video or text records to items by index, to pin down what a cell shows before
 * anything has been read. Number formatting is state outside the list, so the fixture sets it for
 * each test and puts it back afterwards.
 */
#include "filelist/FileListView.h"

#include <gtest/gtest.h>

#include "FileListTestUtil.h"
#include "core/QKLNumberFormat.h"
#include "core/QKLTextFiles.h"

using namespace tally;
using namespace tally::filelisttest;

namespace {

class ExportTable : public ::testing::Test {
 protected:
  // Fixes the separators that the expected size texts contain: comma for thousands in "1,023
  // Byte", point for decimals in "1.000 KB".
  ExportTable() : list(TestEnvironment()) { SetNumberFormat(NumberFormat{".", ","}); }
  ~ExportTable() override { SetNumberFormat(saved); }

  // Returns the index given by AppendItem, which tests use to reach the item again through
  // list.Item(). Ext is "TXT" whatever the name, so only ACategory tells pictures, songs and texts
  // apart here.
  int32_t AddFile(const std::string& AName, int64_t ASize, int32_t ACategory = kFlvCategoryOther) {
    TFileListViewItem item;
    item.FullPath = "/data/" + AName;
    item.Ext = "TXT";
    item.Category = ACategory;
    item.Size = ASize;
    item.Date = 45356.5;  // 2024-03-05 12:00
    item.PathLength = static_cast<int32_t>(item.FullPath.size());
    item.FolderLevel = 1;
    return list.AppendItem(std::move(item));
  }

  void SetColumns(std::initializer_list<TFileListViewColumnType> AKinds) {
    TFileListViewColumnTypeIndexRecArr columns;
    for (TFileListViewColumnType kind : AKinds) columns.push_back({kind, 0});
    list.SetExportColumns(columns);
  }

  TStrArray2D Table(bool AWithHeader) const {
    TStrArray2D table{{"stale", "row"}, {"and", "more"}};  // replaced, never appended to
    list.GetExportTableFlat(AWithHeader, table);
    return table;
  }

  // Member initializers run before the constructor body, so this holds the format in force before
  // the fixture changes it.
  NumberFormat saved = GetNumberFormat();
  TFileListView list;
};

}  // namespace

TEST_F(ExportTable, DefaultColumnsAndFormats) {
  // The stale entry must be gone afterwards: the call replaces the array's contents.
  TFileListViewExportColumnFormatInfoArray formats{{"stale", taCenter}};
  list.GetExportColumnFormats(formats);
  const TFileListViewExportColumnFormatInfoArray expected{
      {"Name", taLeftJustify}, {"Size", taRightJustify}, {"Date", taLeftJustify},
      {"Path", taLeftJustify}};
  EXPECT_EQ(formats, expected);

  // 1023 and 1024 sit on either side of the unit step: the first stays in whole bytes, the second
  // becomes 1024 / 1024 = "1.000 KB" with three decimals.
  AddFile("a.txt", 1023);
  AddFile("b.txt", 1024);
  const TStrArray2D expectedTable{
      {"Name", "Size", "Date", "Path"},
      {"a.txt", "1,023 Byte", "05/03/2024 12:00:00", "/data/a.txt"},
      {"b.txt", "1.000 KB", "05/03/2024 12:00:00", "/data/b.txt"},
  };
  EXPECT_EQ(Table(true), expectedTable);
  EXPECT_EQ(Table(false), TStrArray2D(expectedTable.begin() + 1, expectedTable.end()));
  // The header row also needs ColumnHeaders.
  list.ExportFormat().ColumnHeaders = false;
  EXPECT_EQ(Table(true), TStrArray2D(expectedTable.begin() + 1, expectedTable.end()));
}

TEST_F(ExportTable, EmptyListGivesOnlyTheHeaderRow) {
  EXPECT_EQ(Table(true), (TStrArray2D{{"Name", "Size", "Date", "Path"}}));
  // Also shows that the stale rows which Table() starts with are cleared when there is nothing to
  // export.
  EXPECT_TRUE(Table(false).empty());
  list.ExportFormat().ColumnHeaders = false;
  EXPECT_TRUE(Table(true).empty());
  // No columns: empty rows, the header row's too.
  AddFile("a.txt", 1);
  list.SetExportColumns({});
  list.ExportFormat().ColumnHeaders = true;
  // Parentheses give a count, not contents: two rows without cells, one for the header and one for
  // the item.
  EXPECT_EQ(Table(true), TStrArray2D(2));
}

TEST_F(ExportTable, EveryItemInListOrderWithItsNumber) {
  // The names are not in alphabetical order, so a sorted table would fail the comparison.
  for (const char* name : {"c.txt", "a.txt", "b.txt"}) AddFile(name, 10);
  SetColumns({flvColNumbering, flvColName, flvColCustomStr});
  // The quick filter hides rows on screen only (with no condition it shows
  // none); the table still holds every item.
  list.SetFilterOn(true);
  ASSERT_TRUE(list.FilteredIndexes().empty());
  const TStrArray2D expected{
      {"Number", "Name", ""}, {"1", "c.txt", ""}, {"2", "a.txt", ""}, {"3", "b.txt", ""}};
  EXPECT_EQ(Table(true), expected);
  TStrArray2D viaEntry;
  // Grouping is not switched on here, so the general entry point must give the same rows as the
  // flat one.
  list.GetExportTable(true, viaEntry, true);
  EXPECT_EQ(viaEntry, expected);
}

TEST_F(ExportTable, EveryKindGivesOneCellPerColumn) {
  TFileListViewColumnTypeIndexRecArr columns;
  // Walks the enum by value, so a kind's column in the table is its value minus flvColName. The
  // cell lookups below depend on that.
  for (int32_t kind = flvColName; kind <= flvColCustomDynamicContent; ++kind) {
    columns.push_back({static_cast<TFileListViewColumnType>(kind), 0});
  }
  list.SetExportColumns(columns);
  AddFile("a.txt", 1);
  AddFile("b.txt", 2);
  list.OnFetchDynamicColumnContent = [](TFileListView&, int32_t, int32_t, const std::string&,
                                        int32_t&, std::string& AContent) { AContent = "dyn"; };
  const TStrArray2D table = Table(true);
  // Stops the test unless there is a header and two item rows, since the checks below index rows 0
  // to 2.
  ASSERT_EQ(table.size(), 3u);
  for (const TStrArray& row : table) EXPECT_EQ(row.size(), columns.size());
  EXPECT_EQ(table[0][flvColCheckSumSHA2_512 - flvColName], "SHA512");
  EXPECT_EQ(table[0][flvColCustomDynamicContent - flvColName], "");
  EXPECT_EQ(table[1][flvColCustomDynamicContent - flvColName], "");  // no handler is asked
  EXPECT_EQ(table[2][flvColNumbering - flvColName], "2");
}

TEST_F(ExportTable, UnreadAndMissingRecords) {
  const int32_t picture = AddFile("p.png", 100, 2);
  const int32_t song = AddFile("Band - Song.mp3", 100, 3);
  const int32_t plain = AddFile("notes.txt", 100, 1);
  // Taken after the last AppendItem, so the reference does not depend on how the list stores its
  // items as it grows.
  TFileListViewItem& pictureItem = *list.Item(picture);
  pictureItem.ImageInfoIndex = list.AppendImageInfo();
  pictureItem.TextInfoIndex = list.AppendTextInfo();
  TFileListViewItem& songItem = *list.Item(song);
  // The record is given the path because artist and title come from it: "Band - Song.mp3" yields
  // "Band" and "Song" without the file being read.
  songItem.AudioInfoIndex = list.AppendAudioInfo(songItem.FullPath);
  // Set explicitly here, while the item's other record indexes keep their defaults; both must give
  // empty cells.
  list.Item(plain)->ImageInfoIndex = kFlvInfoNotAppended;
  SetColumns({flvColImageWidth, flvColImageAspectRatio, flvColImageResHoriz, flvColAudioArtist,
              flvColAudioTitle, flvColAudioDuration, flvColFileCountAll, flvColTextEncoding,
              flvColTextLineCount, flvColCombinedWidth, flvColType});
  // Cells follow the column order set above. A zero by zero picture has the ratio "1:1", and its
  // combined width is "0", whereas the song, having no picture or video record, leaves that cell
  // empty.
  const TStrArray2D expected{
      // An unread picture record shows its zero values.
      {"0", "1:1", " ", "", "", "", "", CodePageToShortName(0), "0", "0", "Image"},
      // An unread song record shows what the file name gave.
      {"", "", "", "Band", "Song", "00:00", "", "", "", "", "Audio"},
      // No records at all: every record cell is empty.
      {"", "", "", "", "", "", "", "", "", "", "Text"},
  };
  EXPECT_EQ(Table(false), expected);
}

TEST_F(ExportTable, SingleCellRoutinesOfTheList) {
  const int32_t clip = AddFile("clip.mp4", 1, 4);
  const int32_t song = AddFile("song.mp3", 1, 3);
  list.Item(clip)->VideoInfoIndex = list.AppendVideoInfo();
  list.Item(song)->AudioInfoIndex = list.AppendAudioInfo(list.Item(song)->FullPath);
  list.Item(song)->Hidden = true;
  // This record belongs to no item. FormatEncodingCell takes the index of a text record, while the
  // other routines here take an item index.
  const int32_t textRecord = list.AppendTextInfo();

  std::string out = "stale";
  list.GetCombinedWidthText(clip, out);
  EXPECT_EQ(out, "0");  // the video's
  list.GetCombinedAspectRatioText(clip, out);
  EXPECT_EQ(out, "1:1");
  list.GetCombinedDurationText(clip, out);
  EXPECT_EQ(out, "00:00");
  list.GetCombinedWidthText(song, out);
  EXPECT_EQ(out, "");  // a song has no size
  list.GetCombinedHeightText(song, out);
  EXPECT_EQ(out, "");
  list.GetCombinedDurationText(song, out);
  EXPECT_EQ(out, "00:00");

  list.FormatHiddenCell(song, out);
  EXPECT_EQ(out, "1");
  list.FormatReadOnlyCell(song, out);
  EXPECT_EQ(out, "0");
  list.FormatEncodingCell(textRecord, out);
  EXPECT_EQ(out, CodePageToShortName(0));
  // The option is read at each call, so the same record now gives the name in its BOM form.
  list.ExportFormat().EncodingWithBOM = true;
  list.FormatEncodingCell(textRecord, out);
  EXPECT_EQ(out, CodePageToShortNameBOM(0, false));

  // Indexes that name nothing.
  for (int32_t index : {-1, 2, 1000}) {
    // Reset before each call, or the empty result of the previous one would let a routine that
    // writes nothing pass. With two items and one text record, index 2 is past the end of both.
    out = "stale";
    list.GetCombinedWidthText(index, out);
    EXPECT_EQ(out, "") << index;
    out = "stale";
    list.FormatHiddenCell(index, out);
    EXPECT_EQ(out, "") << index;
    out = "stale";
    list.FormatEncodingCell(index, out);
    EXPECT_EQ(out, "") << index;
  }
}
