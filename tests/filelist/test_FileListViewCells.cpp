/*
 * Checks the texts a file list hands to its view, from single cells to whole rows. Tests append
 * items by hand, change their fields, records or the list's settings, and then ask again.
 * GetListCellText goes by column index and applies that column's format, GetCellText goes by
 * column kind and gives plainer texts, and ListViewData fills a row from the shown columns. The
 * two cell routes differ in what they return for missing data, so expectations for one cannot be
 * copied to the other. The expected size texts also depend on the number format that the fixture
 * sets.
 */
#include "filelist/FileListView.h"

#include <gtest/gtest.h>

#include "FileListTestUtil.h"
#include "core/QKLNumberFormat.h"
#include "core/QKLTextFiles.h"
#include "filelist/FileListQuickFilter.h"

#include <limits>
#include <stdexcept>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// The number format lives outside the list, so a change to it would leak into later tests. The
// destructor therefore puts back the format found at construction, while each test gets its own
// list.
class FileListViewCells : public ::testing::Test {
 protected:
  // The separators are fixed because expected texts contain both: the comma groups thousands in
  // "1,023 Byte" and the point marks decimals in "1.000 KB".
  FileListViewCells() : list(TestEnvironment()) { SetNumberFormat(NumberFormat{".", ","}); }
  ~FileListViewCells() override { SetNumberFormat(saved); }

  // Appends a file item under /home/user/Music with the given name.
  int32_t AddFile(const std::string& AName, int64_t ASize = 1024) {
    // The item is filled by hand, so its fields need not match a file on disk. Tests rely on these
    // values: category 3 reads as "Audio", and the default size of 1024 reads as "1.000 KB".
    TFileListViewItem item;
    item.FullPath = "/home/user/Music/" + AName;
    item.Ext = "MP3";
    item.Category = 3;
    item.Size = ASize;
    // The folder prefix has 17 characters, so "Band - Song.mp3" with its 15 gives the 32 expected
    // in the path length column.
    item.PathLength = static_cast<int32_t>(item.FullPath.size());
    item.FolderLevel = 3;
    item.IconIndex = 7;
    return list.AppendItem(std::move(item));
  }

  // The display text of the built-in column of that kind.
  std::string Cell(int32_t AItem, TFileListViewColumnType AKind, int32_t ACustomIndex = 0) {
    // Passing false means a missing description is reported as -1 instead of being registered. The
    // check below does not stop the test, but index -1 is harmless because GetListCellText answers
    // it with an empty text.
    const int32_t column = list.FindColumnInfo(AKind, ACustomIndex, false);
    EXPECT_GE(column, 0) << AKind;
    return list.GetListCellText(AItem, column);
  }

  // Starts from a new TRowData, so rows that are not filled show the default values. The reuse of
  // old buffers has to be tested by calling ListViewData directly.
  TFileListView::TRowData Row(int32_t ARow) {
    TFileListView::TRowData data;
    list.ListViewData(ARow, data);
    return data;
  }

  // Registers a visible column that is not customizable and returns its description index. That
  // index is what GetListCellText expects, while ACustomIndex selects the value within the item.
  int32_t AddCustomColumn(TFileListViewColumnType AKind, int32_t ACustomIndex,
                          TFileListViewFormatType AFormat = flvFormatDefault,
                          const TStrArray& AOptions = {}) {
    return list.AddColumnInfo(AKind, ACustomIndex, "Custom", 80, 100 + ACustomIndex, taLeftJustify,
                              flvEditNone, AFormat, AOptions, false, true);
  }

  // Initialised before the constructor body runs, so it holds the format from before
  // SetNumberFormat replaces it.
  NumberFormat saved = GetNumberFormat();
  TFileListView list;
};

}  // namespace

TEST_F(FileListViewCells, RowHoldsOneTextPerShownColumnInHeaderOrder) {
  // 1023 is the last size below one KB, so it is still shown in bytes, with a thousands separator.
  AddFile("Band - Song.mp3", 1023);
  // The first shown column goes to Caption and the others follow in SubItems, so here the size
  // becomes the caption although the name is the more usual first column.
  list.SetVisibleColumns(flvColSize, flvColName, flvColNumbering, flvColExt);
  const TFileListView::TRowData row = Row(0);
  EXPECT_TRUE(row.Filled);
  EXPECT_EQ(row.ImageIndex, 7);
  EXPECT_EQ(row.Caption, "1,023 Byte");
  EXPECT_EQ(row.SubItems, (TStrArray{"Band - Song.mp3", "1", "MP3"}));
  EXPECT_FALSE(row.HasCheckState);

  // The same buffers serve a narrower row afterwards.
  TFileListView::TRowData reused = row;
  // The copied row still holds three SubItems. With one shown column they must all go, or texts of
  // the former columns would remain in the row.
  list.SetVisibleColumns(flvColName);
  list.ListViewData(0, reused);
  EXPECT_EQ(reused.Caption, "Band - Song.mp3");
  EXPECT_TRUE(reused.SubItems.empty());
}

TEST_F(FileListViewCells, RowsWithoutItemOrColumnsStayEmpty) {
  AddFile("a.mp3");
  // With one item only row 0 exists: 1 is just past the end, -1 lies before the start and 1000 is
  // far outside.
  for (int32_t row : {1, -1, 1000}) {
    const TFileListView::TRowData data = Row(row);
    EXPECT_FALSE(data.Filled) << row;
    EXPECT_EQ(data.ImageIndex, -1);
    EXPECT_EQ(data.Caption, "");
    EXPECT_TRUE(data.SubItems.empty());
  }
  // Without shown columns even the existing row 0 counts as not filled.
  list.SetVisibleColumnTypes({});
  EXPECT_FALSE(Row(0).Filled);
  // An unknown item or column index gives an empty text, not the single blank used for missing
  // information.
  EXPECT_EQ(list.GetListCellText(5, list.FindColumnInfo(flvColName, 0, false)), "");
  EXPECT_EQ(list.GetListCellText(0, -1), "");
}

TEST_F(FileListViewCells, FilteredRowsShowTheirItemAndItsListPosition) {
  AddFile("a.mp3");
  AddFile("b.mp3");
  AddFile("c.mp3");
  list.SetVisibleColumns(flvColNumbering, flvColName);
  // Only the third path contains "c.mp3", so with the filter on, row 0 stands for item index 2.
  // Its numbering is still 2 + 1 = 3, because it counts positions in the whole list and not among
  // the filtered rows.
  TFileListViewFilterRec condition;
  condition.ColumnType = flvColPath;
  condition.Value = "c.mp3";
  condition.CompareMode = kFlvFilterCompareContains;
  list.SetQuickFilters({condition});
  list.SetFilterOn(true);
  ASSERT_TRUE(list.FilterOn());
  const TFileListView::TRowData row = Row(0);
  EXPECT_EQ(row.Caption, "3");
  EXPECT_EQ(row.SubItems, TStrArray{"c.mp3"});
  EXPECT_FALSE(Row(1).Filled);  // no second row while the filter shows one
}

TEST_F(FileListViewCells, ItemFieldColumns) {
  const int32_t i = AddFile("Band - Song.mp3");
  TFileListViewItem& item = *list.Item(i);
  // The whole part counts days from 30/12/1899 and the fraction is the time of day: 0.75 * 24 = 18
  // hours. A value of 0 is therefore a valid date and shows as that first day.
  item.Date = 45322.75;  // 2024-01-31 18:00
  item.Hidden = true;
  struct Case {
    TFileListViewColumnType kind;
    const char* expected;
  };
  const Case cases[] = {
      {flvColName, "Band - Song.mp3"},
      {flvColExt, "MP3"},
      {flvColType, "Audio"},
      {flvColSize, "1.000 KB"},
      {flvColDate, "31/01/2024 18:00:00"},
      {flvColPath, "/home/user/Music/Band - Song.mp3"},
      {flvColFolder, "Music"},
      {flvColNumbering, "1"},
      {flvColPathLength, "32"},
      {flvColFolderLevel, "3"},
      // Added while file dates were off: the zero date.
      {flvColDateModified, "30/12/1899 00:00:00"},
      {flvColDateAccessed, "30/12/1899 00:00:00"},
      {flvColDateCreated, "30/12/1899 00:00:00"},
      // Hidden and read-only need no attribute record.
      {flvColAttributeHidden, "Yes"},
      {flvColAttributeReadOnly, "No"},
      {flvColStatus, "New"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cell(i, c.kind), c.expected) << c.kind;

  // Settings and texts take effect at the next request.
  list.ExportFormat().FolderColumnLevel = 1;
  // The item itself stays unchanged from here on. New texts can only come from the changed
  // settings, which shows that cell texts are not kept from the first request.
  list.SetFileSizeIncludeUnit(false);
  list.SetDateFormat("yyyy-mm-dd");
  list.StrRes().Yes = "Ja";
  // Index 3 is the Category given by AddFile, so the type text is looked up by that number.
  list.StrRes().CategoryNames[3] = "Musik";
  // Level 1 selects the first folder below the root, "home" in /home/user/Music, where the default
  // gave the last one.
  EXPECT_EQ(Cell(i, flvColFolder), "home");
  EXPECT_EQ(Cell(i, flvColSize), "1.000");
  EXPECT_EQ(Cell(i, flvColDate), "2024-01-31");
  EXPECT_EQ(Cell(i, flvColAttributeHidden), "Ja");
  EXPECT_EQ(Cell(i, flvColType), "Musik");
}

TEST_F(FileListViewCells, OddItemValuesShowBlankNeverThrow) {
  const int32_t i = AddFile("x.mp3");
  TFileListViewItem& item = *list.Item(i);
  // Neither 13 nor the later -1 has a category name, so the index must be checked at both ends
  // before the lookup.
  item.Category = 13;
  item.DateModified = std::numeric_limits<double>::quiet_NaN();
  // A billion days is more than two million years, far beyond any date with a four-digit year.
  // Like NaN, it has to end as a blank and not as an exception while a row is drawn.
  item.DateCreated = 1e9;
  EXPECT_EQ(Cell(i, flvColType), " ");
  EXPECT_EQ(Cell(i, flvColDateModified), " ");
  EXPECT_EQ(Cell(i, flvColDateCreated), " ");
  item.Category = -1;
  EXPECT_EQ(Cell(i, flvColType), " ");
  // The cast forces a size type that gives no text at all. The result is empty here, unlike the
  // single blank of the cases above.
  list.SetFileSizeType(static_cast<TSizeType>(6));
  EXPECT_EQ(Cell(i, flvColSize), "");
}

TEST_F(FileListViewCells, MissingInformationTexts) {
  // A file: no folder measures (-1); not a text file; nothing read.
  const int32_t file = AddFile("a.mp3");
  // A folder whose measures are not computed yet (-2).
  const int32_t folder = AddFile("Folder");
  list.Item(folder)->IsFolder = true;
  list.Item(folder)->Category = 0;
  list.Item(folder)->FolderInfoIndex = kFlvInfoNotAppended;
  list.Item(file)->ImageInfoIndex = kFlvInfoNotAppended;
  list.Item(file)->AudioInfoIndex = 99;  // no such record: treated as missing
  struct Case {
    TFileListViewColumnType kind;
    const char* expected;
  };
  // Most kinds show one blank when their record is missing. The text file kinds have their own
  // answers: "BINARY", "UNKNOWN" or "0".
  const Case cases[] = {
      {flvColFileCountDirect, " "},   {flvColFolderCountDirect, " "}, {flvColFileCountAll, " "},
      {flvColFolderCountAll, " "},    {flvColFolderDeepness, " "},    {flvColVolumeName, " "},
      {flvColTextEncoding, "BINARY"}, {flvColTextBOM, "0"},           {flvColTextEncodingWithBOM, "BINARY"},
      {flvColTextLineBreakType, "UNKNOWN"}, {flvColTextLineCount, "0"}, {flvColTextCharCount, "0"},
      {flvColTextWordCount, "0"},     {flvColImageWidth, " "},        {flvColImageResHoriz, " "},
      {flvColAudioArtist, " "},       {flvColAudioDuration, " "},     {flvColVideoFPS, " "},
      {flvColDocumentPageCount, " "}, {flvColAttributeRating, " "},   {flvColAttributeLink, " "},
      {flvColCheckSumMD5, " "},       {flvColCheckSumSHA2_512, " "},  {flvColCombinedWidth, " "},
      {flvColCombinedHeight, " "},    {flvColCombinedAspectRatio, " "}, {flvColCombinedDuration, " "},
  };
  // Both items must give the same texts, so the different negative markers and an index past the
  // records are all treated as no record.
  for (const Case& c : cases) {
    EXPECT_EQ(Cell(file, c.kind), c.expected) << c.kind;
    EXPECT_EQ(Cell(folder, c.kind), c.expected) << c.kind;
  }
}

TEST_F(FileListViewCells, CellsReadTheItemsRecords) {
  const int32_t i = AddFile("Band - Song.mp3");
  TFileListViewItem& item = *list.Item(i);
  // Each append returns the index of the new record, and the item reaches the record only through
  // that index. The numbers differ from one another so that mixed-up fields would show: 3 is the
  // direct file count and 4 the count of all folders.
  item.FolderInfoIndex = list.AppendFolderInfo(10, 3, 4, 2, 5);
  item.TextInfoIndex = list.AppendTextInfo();
  // The path supplies the artist and title expected below: "Band - Song" gives "Band" and "Song".
  item.AudioInfoIndex = list.AppendAudioInfo(item.FullPath);
  item.ImageInfoIndex = list.AppendImageInfo();
  item.CheckSumInfoIndex = list.AppendCheckSumInfo();
  item.VolumeInfoIndex = list.AppendVolumeInfo();
  EXPECT_EQ(Cell(i, flvColFileCountDirect), "3");
  EXPECT_EQ(Cell(i, flvColFolderCountAll), "4");
  EXPECT_EQ(Cell(i, flvColTextEncoding), CodePageToShortName(0));
  EXPECT_EQ(Cell(i, flvColTextBOM), "No");
  EXPECT_EQ(Cell(i, flvColTextLineCount), "0");
  EXPECT_EQ(Cell(i, flvColAudioArtist), "Band");
  EXPECT_EQ(Cell(i, flvColAudioTitle), "Song");
  EXPECT_EQ(Cell(i, flvColAudioChannels), "Unknown");
  EXPECT_EQ(Cell(i, flvColAudioSampleRate), "0 Hz");
  EXPECT_EQ(Cell(i, flvColImageWidth), "0");
  // The combined columns draw on whichever record fits: the width comes from the image record and
  // the duration from the audio record.
  EXPECT_EQ(Cell(i, flvColCombinedWidth), "0");
  EXPECT_EQ(Cell(i, flvColCombinedDuration), "00:00");
  EXPECT_EQ(Cell(i, flvColCheckSumMD5), "");  // a record with nothing computed yet
  EXPECT_EQ(Cell(i, flvColVolumeName), "");
  // The same encoding column now uses the name that also tells about the BOM. The flag is false
  // because the fresh text record has none.
  list.ExportFormat().EncodingWithBOM = true;
  EXPECT_EQ(Cell(i, flvColTextEncoding), CodePageToShortNameBOM(0, false));
}

TEST_F(FileListViewCells, StatusTexts) {
  const int32_t i = AddFile("a.mp3");
  // Runs through every valid code and compares both routes with the same table, so they cannot
  // drift apart.
  for (int32_t code = 0; code < kFlvStatusCount; ++code) {
    list.Item(i)->Status = code;
    EXPECT_EQ(Cell(i, flvColStatus), list.StatusTexts()[static_cast<size_t>(code)]);
    EXPECT_EQ(list.GetCellText(i, flvColStatus, 0), list.StatusTexts()[static_cast<size_t>(code)]);
  }
  // The item still holds the last code of the loop, which pins the text at the end of the table.
  EXPECT_EQ(Cell(i, flvColStatus), "Error - Saving Failed");
  // Codes without a status text must give "?" and not read outside the table.
  for (int32_t code : {11, -1}) {
    list.Item(i)->Status = code;
    EXPECT_EQ(Cell(i, flvColStatus), "?") << code;
  }
}

TEST_F(FileListViewCells, CustomColumns) {
  const int32_t strColumn = AddCustomColumn(flvColCustomStr, 0);
  const int32_t strColumn1 = AddCustomColumn(flvColCustomStr, 1);
  // The value is a zero-based index into the options, so 2 shows "c". A value of 3 has no option
  // and falls back to the number itself.
  const int32_t optionColumn = AddCustomColumn(flvColCustomInt, 0, flvFormatShowOption, {"a", "b", "c"});
  const int32_t zerosColumn = AddCustomColumn(flvColCustomInt, 1, flvFormatLeadingZeros3);
  const int32_t withValues = AddFile("a.mp3");
  list.Item(withValues)->CustomStrValues = {"text"};
  list.Item(withValues)->CustomIntValues = {2, 7};
  const int32_t without = AddFile("b.mp3");

  EXPECT_EQ(list.GetListCellText(withValues, strColumn), "text");
  // The item has one custom string, so custom index 1 lies past its values and counts as missing.
  EXPECT_EQ(list.GetListCellText(withValues, strColumn1), " ");
  EXPECT_EQ(list.GetListCellText(withValues, optionColumn), "c");
  EXPECT_EQ(list.GetListCellText(withValues, zerosColumn), "007");
  list.Item(withValues)->CustomIntValues[0] = 3;
  EXPECT_EQ(list.GetListCellText(withValues, optionColumn), "3");
  for (int32_t column : {strColumn, optionColumn, zerosColumn}) {
    EXPECT_EQ(list.GetListCellText(without, column), " ") << column;
  }
  // GetCellText knows only kind and custom index, so the column's format is not applied: 7 stays
  // "7" where the list cell shows "007". A missing value is empty here, not a blank.
  EXPECT_EQ(list.GetCellText(withValues, flvColCustomStr, 0), "text");
  EXPECT_EQ(list.GetCellText(withValues, flvColCustomInt, 1), "7");
  EXPECT_EQ(list.GetCellText(without, flvColCustomInt, 0), "");
}

TEST_F(FileListViewCells, DynamicColumnAsksTheHandlerAtEveryRequest) {
  const int32_t column = AddCustomColumn(flvColCustomDynamicContent, 5);
  const int32_t i = AddFile("a.mp3");
  list.Item(i)->ID = 40;
  // Without a handler there is nothing to ask, and the cell shows "?".
  EXPECT_EQ(list.GetListCellText(i, column), "?");

  int calls = 0;
  // The ID is passed by reference and written back to the item, so the first request shows 40 and
  // leaves 41, and the second shows 41 and leaves 42. Two calls for two requests mean that content
  // is not cached.
  list.OnFetchDynamicColumnContent = [&](TFileListView& sender, int32_t AIndex, int32_t AFetchID,
                                         const std::string& AFileName, int32_t& AID,
                                         std::string& AContent) {
    ++calls;
    EXPECT_EQ(&sender, &list);
    EXPECT_EQ(AIndex, i);
    EXPECT_EQ(AFetchID, 5);
    EXPECT_EQ(AFileName, "/home/user/Music/a.mp3");
    EXPECT_EQ(AContent, "");
    AContent = "fetched " + std::to_string(AID);
    AID += 1;
  };
  EXPECT_EQ(list.GetListCellText(i, column), "fetched 40");
  EXPECT_EQ(list.Item(i)->ID, 41);
  EXPECT_EQ(list.GetListCellText(i, column), "fetched 41");
  EXPECT_EQ(list.Item(i)->ID, 42);
  EXPECT_EQ(calls, 2);

  // This handler changes both outputs before it throws. Neither "partial" nor the ID 0 may reach
  // the list, so results can be taken over only after the handler has returned.
  list.OnFetchDynamicColumnContent = [](TFileListView&, int32_t, int32_t, const std::string&,
                                        int32_t& AID, std::string& AContent) {
    AContent = "partial";
    AID = 0;
    throw std::runtime_error("handler failed");
  };
  EXPECT_EQ(list.GetListCellText(i, column), "?");
  EXPECT_EQ(list.Item(i)->ID, 42);  // a failed fetch changes nothing
}

TEST_F(FileListViewCells, DynamicHandlerThatEmptiesTheListDuringARow) {
  AddCustomColumn(flvColCustomDynamicContent, 0);
  AddFile("a.mp3");
  // The dynamic column comes first so that the list is already empty when the name and size of the
  // same row are requested.
  list.SetColumnsByTypeAndId({{flvColCustomDynamicContent, 0}, {flvColName, 0}, {flvColSize, 0}});
  list.OnFetchDynamicColumnContent = [](TFileListView& sender, int32_t, int32_t, const std::string&,
                                        int32_t& AID, std::string& AContent) {
    AID = 9;
    AContent = "gone";
    // Removes the item whose row is being filled. Code that runs after the handler must look the
    // item up again, both to store the new ID and to read the remaining columns.
    sender.ClearList();
  };
  const TFileListView::TRowData row = Row(0);
  // The row was valid when it was started, so it stays filled: the fetched text is kept and the
  // later columns become blanks.
  EXPECT_TRUE(row.Filled);
  EXPECT_EQ(row.Caption, "gone");
  EXPECT_EQ(row.SubItems, (TStrArray{" ", " "}));
  EXPECT_EQ(list.GetFileCount(), 0);
}

TEST_F(FileListViewCells, PlainCellTexts) {
  const int32_t i = AddFile("Band - Song.mp3");
  list.Item(i)->Date = 45322.75;
  const int32_t folder = AddFile("Sub");
  // The folder still has the size of 1024 from AddFile, yet its size cell is blank because
  // IsFolder takes precedence.
  list.Item(folder)->IsFolder = true;
  list.Item(folder)->Date = 45322;
  struct Case {
    int32_t item;
    TFileListViewColumnType kind;
    const char* expected;
  };
  // Missing records give an empty text for the volume and the artist, where GetListCellText gives
  // a blank. The "?" marks kinds this route does not answer, such as the hidden attribute.
  const Case cases[] = {
      {i, flvColName, "Band - Song.mp3"},
      {i, flvColType, "Audio"},
      {i, flvColSize, "1.000 KB"},
      {folder, flvColSize, " "},
      {i, flvColDate, "31/01/2024 18:00:00"},
      {folder, flvColDate, "31/01/2024"},  // midnight: no time
      {i, flvColFolder, "Music"},
      {folder, flvColNumbering, "2"},
      {i, flvColPathLength, "32"},
      {i, flvColVolumeName, ""},
      {i, flvColAudioArtist, ""},
      {i, flvColImageWidth, "?"},
      {i, flvColAttributeHidden, "?"},
      {5, flvColName, ""},
      {-1, flvColName, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.GetCellText(c.item, c.kind, 0), c.expected) << c.item << " " << c.kind;
  }
  // With a record the artist is found. The track stays empty because the file name supplies none.
  list.Item(i)->AudioInfoIndex = list.AppendAudioInfo(list.Item(i)->FullPath);
  EXPECT_EQ(list.GetCellText(i, flvColAudioArtist, 0), "Band");
  EXPECT_EQ(list.GetCellText(i, flvColAudioTrack, 0), "");
}
