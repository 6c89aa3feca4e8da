// Construction, defaults, the data model and the export options record of
// the file list.
#include "filelist/FileListView.h"

#include "FileListTestUtil.h"
#include "core/QKLPlatform.h"
#include "search/QKLFileAndDirFuncs.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// Sets nothing but the path, so the other fields show the item's defaults. Enough for tests that
// look at counts, indexes and view calls.
TFileListViewItem MakeItem(const std::string& path) {
  TFileListViewItem item;
  item.FullPath = path;
  return item;
}

}  // namespace

// Pins what a list holds before anything is added or configured. The columns need care: the
// descriptions, the visible columns and the export columns are three separate sets, each with its
// own order, and a change to one default does not carry over to the others.
TEST(FileListView, ConstructedEmptyWithDefaultColumns) {
  TFileListView list(TestEnvironment());
  EXPECT_EQ(0, list.GetFileCount());
  EXPECT_TRUE(list.IsReadingOutDone());
  EXPECT_TRUE(list.RecentlyAddedItems().empty());
  EXPECT_TRUE(list.AudioInfos().empty());
  EXPECT_TRUE(list.FolderInfos().empty());
  EXPECT_TRUE(list.CheckSumInfos().empty());
  // Before any run a reader is neither busy nor marked for a restart, and it starts at item 0.
  for (int32_t k = 0; k < kFileListViewReaderKindCount; ++k) {
    const auto kind = static_cast<TFileListViewReaderKind>(k);
    EXPECT_FALSE(list.ReaderBusy(kind));
    EXPECT_FALSE(list.ReaderRestart(kind));
    EXPECT_EQ(0, list.ReaderPosition(kind));
  }

  const TFileListViewColumnInfos& infos = list.ColumnInfos();
  // Stops the test on a wrong count, because the table below reads the descriptions by index up to
  // 68.
  ASSERT_EQ(69u, infos.size());
  // The set drops duplicates, so 69 entries from 69 descriptions prove that no kind occurs twice.
  // It is also ordered, which makes its first and last entries the lowest and highest built-in
  // kind.
  std::set<int32_t> kinds;
  for (const TFileListViewColumnInfo& info : infos) {
    kinds.insert(info.ColumnType);
    EXPECT_EQ(0, info.CustomIndex);
    EXPECT_EQ(0, info.ID);
    EXPECT_EQ(info.DefaultWidth, info.Width);
    // The flag is false even for the four columns shown at the start. Which columns are visible is
    // asked of the list, through VisibleKinds and IsColumnTypeVisible below, and not of the
    // description.
    EXPECT_FALSE(info.Visible);
    EXPECT_FALSE(info.DefaultVisible);
    EXPECT_FALSE(info.Customizable);
    EXPECT_EQ(flvFormatDefault, info.FormatType);
    EXPECT_EQ(flvEditNone, info.EditType);
    EXPECT_TRUE(info.DropDownItems.empty());
  }
  EXPECT_EQ(69u, kinds.size());  // each built-in kind once
  EXPECT_EQ(flvColName, *kinds.begin());
  EXPECT_EQ(flvColStatus, *kinds.rbegin());

  // Definition order, captions, widths and alignments at a few telling places.
  const struct {
    // The place in the description array, which is not the kind's numeric value: flvColStatus is
    // the highest built-in kind but stands at index 19. Code that needs a description by kind has
    // to look it up, as ExportColumnFormatDefaults does with FindColumnInfo.
    size_t index;
    TFileListViewColumnType kind;
    const char* caption;
    int32_t width;
    TAlignment alignment;
  } pinned[] = {
      {0, flvColName, "Name", 150, taLeftJustify},
      {1, flvColSize, "Size", 100, taRightJustify},
      {2, flvColDate, "Date", 135, taLeftJustify},
      {5, flvColPath, "Path", 300, taLeftJustify},
      {19, flvColStatus, "Status", 110, taLeftJustify},
      {22, flvColTextBOM, "BOM", 45, taLeftJustify},
      {30, flvColAudioTrack, "Track", 60, taLeftJustify},
      {40, flvColVideoAspectRatio, "Aspect Ratio", 110, taRightJustify},
      {47, flvColImageResHoriz, "Horizontal Resolution", 80, taRightJustify},
      {56, flvColAttributeLink, "Link", 150, taLeftJustify},
      {57, flvColCombinedWidth, "Width", 80, taRightJustify},
      {61, flvColCheckSumMD5, "MD5", 90, taLeftJustify},
      {68, flvColCheckSumSHA2_512, "SHA512", 90, taLeftJustify},
  };
  for (const auto& p : pinned) {
    const TFileListViewColumnInfo& info = infos[p.index];
    EXPECT_EQ(p.kind, info.ColumnType) << p.index;
    EXPECT_EQ(p.caption, info.Caption) << p.index;
    EXPECT_EQ(p.width, info.DefaultWidth) << p.index;
    EXPECT_EQ(p.alignment, info.Alignment) << p.index;
  }

  // On screen Date comes before Size, while the export columns checked below have Size before
  // Date.
  EXPECT_EQ((std::vector<TFileListViewColumnType>{flvColName, flvColDate, flvColSize, flvColPath}),
            VisibleKinds(list));
  // The order stays empty until a layout is applied, although four columns are visible. An empty
  // order therefore does not mean that no column is shown.
  EXPECT_TRUE(list.ColumnOrder().empty());
  EXPECT_TRUE(list.IsColumnTypeVisible(flvColSize));
  EXPECT_FALSE(list.IsColumnTypeVisible(flvColStatus));
  EXPECT_TRUE(list.GetDefaultColumnLayout().empty());  // nothing is customizable yet
  EXPECT_EQ("NOT IMPLEMENTED", list.GetColumnTypeGroupName(flvColSize));

  // The second value is the custom index, which is 0 for these built-in kinds. The extra
  // parentheses keep the commas inside the braces from being read as further macro arguments.
  EXPECT_EQ((TFileListViewColumnTypeIndexRecArr{
                {flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}, {flvColPath, 0}}),
            list.ExportColumns());
  EXPECT_FALSE(list.ExportGrouping());
  EXPECT_TRUE(list.ExportGroupColumns().empty());
  EXPECT_EQ(0, list.ExportGroupOrder());

  EXPECT_EQ(4027u, list.DuplicateFilter().FilterSize());
  EXPECT_EQ(0, list.DuplicateFilter().CountItemsAdded());
  EXPECT_EQ(3500, list.DuplicateFilterLimit());
  EXPECT_TRUE(list.FileExtensionFilter().AllowAllExtensions());
  EXPECT_TRUE(list.FileNameFilter().AllowAllNames());
}

// Pins the switches an application gets when it sets nothing. A changed default here alters the
// behaviour of callers that never touch the switch, so the value and this test have to be changed
// together.
TEST(FileListView, DefaultSwitchesAndSurroundings) {
  TFileListView list(TestEnvironment());
  EXPECT_TRUE(list.AllowDublicates());
  EXPECT_TRUE(list.AllowItemRearranging());
  EXPECT_TRUE(list.AllowSortingColumnHeaders());
  EXPECT_TRUE(list.AllowDelKey());
  EXPECT_FALSE(list.AllowColumnCustomization());
  EXPECT_TRUE(list.AllowFileListExport());
  EXPECT_TRUE(list.AllowFileListImport());
  EXPECT_FALSE(list.ApplyFilterForSingleFiles());
  EXPECT_FALSE(list.FilterOn());
  EXPECT_TRUE(list.AddFiles());
  EXPECT_FALSE(list.AddFolders());
  EXPECT_TRUE(list.AddFilesFromFolders());
  EXPECT_FALSE(list.AddHiddenFiles());
  EXPECT_FALSE(list.AddOnlyTextFiles());
  // Kept apart from AddOnlyTextFiles because it is the value that ResetToDefaults later copies
  // into that switch.
  EXPECT_FALSE(list.AddOnlyTextFilesDefault());
  EXPECT_TRUE(list.SearchSubDirectories());
  EXPECT_EQ(anaOptAsk, list.UpdateFileListAfterFilterChange());
  EXPECT_TRUE(list.OpenFileOnDoubleClick());
  EXPECT_TRUE(list.ShowFileIcons());
  EXPECT_TRUE(list.ShowFileSearchProgressDialog());
  EXPECT_FALSE(list.ShowStandardPopUpMenu());
  EXPECT_TRUE(list.ShowPopUpMenuFileAddingOptions());
  EXPECT_TRUE(list.ShowPopUpMenuOpenFile());
  EXPECT_FALSE(list.ShowFilterOptOnlyTextFiles());
  EXPECT_TRUE(list.SortStable());
  EXPECT_TRUE(list.SortDescendingNext());
  EXPECT_EQ(sizeTypeBestUnit, list.FileSizeType());
  EXPECT_EQ(3, list.FileSizeDecimalPlaces());
  EXPECT_TRUE(list.FileSizeIncludeUnit());
  EXPECT_EQ(0, list.FileLimit());
  EXPECT_FALSE(list.CollectFilesRemoved());
  EXPECT_EQ("filelist", list.FileListExportExt());
  EXPECT_FALSE(list.ColumnAutoSize());
  EXPECT_FALSE(list.Checkboxes());
  EXPECT_FALSE(list.Searching());
  EXPECT_FALSE(list.ColumnRebuildLock());
  EXPECT_EQ(0, list.CustomStrColumnCount());
  EXPECT_EQ(0, list.CustomIntColumnCount());
  EXPECT_FALSE(list.ReadOutDates());
  // Folder information is the one kind read out by default; the dates above and the eight kinds in
  // the loop below have to be switched on.
  EXPECT_TRUE(list.ReadOutFolderInfo());
  for (bool readOut : {list.ReadOutTextInfo(), list.ReadOutImageInfo(), list.ReadOutVolumeInfo(),
                       list.ReadOutAudioInfo(), list.ReadOutVideoInfo(), list.ReadOutDocumentInfo(),
                       list.ReadOutCheckSums(), list.ReadOutAttributes()}) {
    EXPECT_FALSE(readOut);
  }

  // These texts belong to a list built with the test environment. SystemSurroundings covers a list
  // built without one, which takes them from the system.
  EXPECT_EQ("/opt/tally/", list.InitialDir());
  EXPECT_EQ("dd/mm/yyyy hh:nn:ss", list.DateFormat());
  EXPECT_EQ("Test Mono", list.ExportFormat().MonospaceFontName);
}

TEST(FileListView, SystemSurroundings) {
  // The provider has to be in place before the list is constructed, since the list takes the font
  // name into its export options. It is set outside the list, so it must be removed again at the
  // end or later tests would see it.
  SetMonospaceFontNameProvider([] { return std::string("Provided Mono"); });
  {
    TFileListView list;
    EXPECT_EQ(GetSpecialFolderPath(kSpecialFolderProfile), list.InitialDir());  // the home folder
    // The format depends on the system's settings, so the test can only ask that there is one. The
    // exact rules are checked in DateFormatFromSystemFormats.
    EXPECT_FALSE(list.DateFormat().empty());
    EXPECT_EQ("Provided Mono", list.ExportFormat().MonospaceFontName);
  }
  SetMonospaceFontNameProvider(nullptr);
  // With no provider set, the name falls back to the built-in constant instead of being empty.
  EXPECT_EQ(std::string(kDefaultMonospaceFontName), GetMonospaceFontName());
}

// The date part is turned to lower case and its short day, month and year are widened: "M/d/yyyy"
// becomes "m/d/yyyy" and then "mm/dd/yyyy", and "yy" becomes "yyyy". The time part is only turned
// to lower case, so "h:nn:ss" keeps its single h. A blank joins the two.
TEST(FileListView, DateFormatFromSystemFormats) {
  const struct {
    const char* shortDate;
    const char* longTime;
    const char* expected;
  } cases[] = {
      {"d/m/y", "hh:nn:ss", "dd/mm/yyyy hh:nn:ss"},
      {"dd.MM.yyyy", "HH:nn:ss", "dd.mm.yyyy hh:nn:ss"},
      {"d.m.yy", "hh:nn:ss", "dd.mm.yyyy hh:nn:ss"},
      {"M/d/yyyy", "h:nn:ss", "mm/dd/yyyy h:nn:ss"},
      {"yyyy-mm-dd", "hh:nn", "yyyy-mm-dd hh:nn"},        // nothing to widen
      {"d. mmmm yyyy", "hh:nn:ss", "dd. mmmm yyyy hh:nn:ss"},  // "mmmm" holds "mm"
      {"D/M/Y", "HH:NN:SS", "dd/mm/yyyy hh:nn:ss"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, TFileListView::MakeDefaultDateFormat(c.shortDate, c.longTime))
        << c.shortDate << " " << c.longTime;
  }
  // Repeats one row of the table through the constructor, to show that a list builds its format
  // from the environment. Both formats have to be set before the list is made.
  TFileListViewEnvironment environment = TestEnvironment();
  environment.ShortDateFormat = "M/d/yyyy";
  environment.LongTimeFormat = "h:nn:ss";
  TFileListView list(environment);
  EXPECT_EQ("mm/dd/yyyy h:nn:ss", list.DateFormat());
}

TEST(FileListView, DefaultTexts) {
  TFileListView list(TestEnvironment());
  const TStrArray expected = {"New",
                              "Changed",
                              "Not Changed",
                              "Processed",
                              "Error",
                              "Error - File not found",
                              "Error - Invalid Filename",
                              "Error - File already exists",
                              "Error - Loading Failed",
                              "Error - Processing Failed",
                              "Error - Saving Failed"};
  // Compares the whole table, because a status is stored as an index into it. Inserting a text in
  // the middle would give existing codes another meaning.
  EXPECT_EQ(expected, list.StatusTexts());
  EXPECT_EQ("New", list.GetStatusText(0));
  EXPECT_EQ("Error - Saving Failed", list.GetStatusText(10));
  EXPECT_EQ("?", list.GetStatusText(11));
  EXPECT_EQ("?", list.GetStatusText(-1));
  // The lowest int32_t cannot be negated within its type, so a check that works with the absolute
  // value could go wrong here.
  EXPECT_EQ("?", list.GetStatusText(std::numeric_limits<int32_t>::min()));
  list.StatusTexts().resize(3);  // a shortened table never reads past its end
  // Index 3 was "Processed" a moment ago. The limit has to come from the table's present size and
  // not from the number of built-in texts, since the application can change the table through
  // StatusTexts.
  EXPECT_EQ("?", list.GetStatusText(3));

  const TFileListViewStrRes& texts = list.StrRes();
  EXPECT_EQ("OK", texts.OK);
  EXPECT_EQ("Yes", texts.Yes);
  EXPECT_EQ("Reset to Default", texts.ResetToDefault);
  // Some texts are empty by default. Code that shows them has to cope with that, and filling one
  // in changes what is shown.
  EXPECT_EQ("", texts.File);
  EXPECT_EQ("Characters", texts.Characters);
  EXPECT_EQ("Directory not found.", texts.DirectoryNotFound);
  EXPECT_EQ("Remove Files with not Status", texts.RemoveFilesWithNotStatus);
  EXPECT_EQ("", texts.InterpretAsRegex);
  EXPECT_EQ("Update File List after Filter Change", texts.UpdateFileListAfterFilterChange);
  EXPECT_EQ("Data Medium", texts.ReaderCaptions[flvReaderVolume]);
  EXPECT_EQ("", texts.ReaderCaptions[flvReaderAudio]);
  EXPECT_EQ("", list.FileListTitle());
  EXPECT_EQ("Colors", list.ColorsText());

  // Categories run from 0 to 12, and the second argument asks for the plural. Outside that range
  // the name is empty, unlike GetStatusText, which answers "?".
  EXPECT_EQ("Folder", list.GetCategoryName(0, false));
  EXPECT_EQ("Folders", list.GetCategoryName(0, true));
  EXPECT_EQ("Audio Files", list.GetCategoryName(3, true));
  EXPECT_EQ("Other", list.GetCategoryName(12, false));
  EXPECT_EQ("Others", list.GetCategoryName(12, true));
  EXPECT_EQ("", list.GetCategoryName(13, false));
  EXPECT_EQ("", list.GetCategoryName(-1, true));
}

// These are the options the export starts with. The four date formats all begin as the list's own
// date format, while the other values do not depend on the environment, apart from the font name
// checked in DefaultSwitchesAndSurroundings.
TEST(FileListView, ExportFormatDefaults) {
  TFileListView list(TestEnvironment());
  const TFileListViewExportFormatInfo& format = list.ExportFormat();
  EXPECT_EQ("dd/mm/yyyy hh:nn:ss", format.DateFormatModified);
  EXPECT_EQ("dd/mm/yyyy hh:nn:ss", format.DateFormatCreated);
  EXPECT_EQ("dd/mm/yyyy hh:nn:ss", format.DateFormatAccessed);
  EXPECT_EQ("dd/mm/yyyy hh:nn:ss", format.ItemDateFormat);
  EXPECT_TRUE(format.SizeThousandSeparator);
  EXPECT_TRUE(format.NameWithExtension);
  EXPECT_FALSE(format.NameAsLink);
  EXPECT_EQ(-1, format.FolderColumnLevel);
  // The same value that the path format with a maximum length falls back to when it is given 0 or
  // less.
  EXPECT_EQ(65, format.PathMaxLength);
  EXPECT_EQ("File List", format.OverallHeadingText);
  EXPECT_EQ(";", format.CsvFieldSeparator);
  EXPECT_EQ("\"", format.CsvQuoteCharacter);
  EXPECT_EQ("  ", format.TxtVerticalSeparator);
  EXPECT_EQ(2, format.HtmlFormattingLevel);
  EXPECT_EQ(0xFFFFFFu, format.HtmlBackgroundColor);
  // The array is wrapped in parentheses because the preprocessor would otherwise split the macro's
  // arguments at the commas inside the braces.
  EXPECT_EQ((std::array<int32_t, 4>{20, 20, 20, 20}), format.ImageMargins);
  EXPECT_EQ((std::array<float, 4>{2.0f, 2.0f, 2.0f, 2.0f}), format.PrintMargins);
  EXPECT_FALSE(format.TotalsWordCount);
  EXPECT_TRUE(format.TotalsCharCount);

  // The date formats are copies: changing DateFormat later leaves them.
  list.SetDateFormat("yyyy");
  EXPECT_EQ("dd/mm/yyyy hh:nn:ss", list.ExportFormat().ItemDateFormat);
}

// The format table has an entry for each kind from flvColName to flvColMax and is indexed by the
// kind's numeric value. A new kind therefore needs its entry at the matching place, or the entries
// after it belong to the wrong columns.
TEST(FileListView, ExportColumnFormatDefaults) {
  const TFileListViewExportColumnFormats& formats = DefaultExportColumnFormats();
  // Export alignment is set apart from the alignment on screen. The audio track is left-aligned in
  // the list but right-aligned here, and the video aspect ratio is the other way round.
  const std::set<TFileListViewColumnType> rightAligned = {
      flvColSize, flvColNumbering, flvColFileCountDirect, flvColFolderCountDirect,
      flvColFileCountAll, flvColFolderCountAll, flvColPathLength, flvColFolderLevel,
      flvColFolderDeepness, flvColTextLineCount, flvColTextCharCount, flvColTextWordCount,
      flvColImageWidth, flvColImageHeight, flvColImageColorDepth, flvColImageResHoriz,
      flvColImageResVert, flvColImageImgCount, flvColAudioTrack, flvColAudioDuration,
      flvColAudioSampleRate, flvColAudioBitRate, flvColVideoWidth, flvColVideoHeight,
      flvColVideoDuration, flvColVideoFPS, flvColDocumentPageCount, flvColAttributeRating,
      flvColCombinedWidth, flvColCombinedHeight, flvColCombinedDuration};
  // A kind entered twice in the set would vanish silently; the count makes that visible.
  ASSERT_EQ(31u, rightAligned.size());

  TFileListView list(TestEnvironment());
  for (int32_t k = flvColName; k <= flvColMax; ++k) {
    const auto kind = static_cast<TFileListViewColumnType>(k);
    const TFileListViewExportColumnFormatInfo& format = formats[static_cast<size_t>(k)];
    EXPECT_EQ(rightAligned.count(kind) ? taRightJustify : taLeftJustify, format.Alignment) << k;
    // Kinds above flvColLastBuiltIn, the custom ones among them, have no fixed caption, so theirs
    // has to be empty here.
    if (k <= flvColLastBuiltIn) {
      // The export caption of every built-in kind is its column caption.
      const int32_t index = list.FindColumnInfo(kind, 0, false);
      // Stops before the cast below, where a negative result would turn into a huge index.
      ASSERT_GE(index, 0) << k;
      EXPECT_EQ(list.ColumnInfos()[static_cast<size_t>(index)].Caption, format.Caption) << k;
    } else {
      EXPECT_EQ("", format.Caption) << k;
    }
  }
  for (TFileListViewColumnType kind :
       {flvColImageAspectRatio, flvColVideoAspectRatio, flvColCombinedAspectRatio}) {
    EXPECT_EQ(taLeftJustify, formats[kind].Alignment) << kind;
  }
  // A new list starts with a full copy of the default table, so the checks above hold for its own
  // formats too.
  EXPECT_EQ(formats, list.ExportFormat().ColumnFormats);

  // What a fresh list exports: Name, Size, Date, Path, only the size right.
  for (const TFileListViewColumnTypeIndexRec& column : list.ExportColumns()) {
    const TFileListViewExportColumnFormatInfo& format =
        list.ExportFormat().ColumnFormats[column.ColumnType];
    EXPECT_EQ(column.ColumnType == flvColSize ? taRightJustify : taLeftJustify, format.Alignment);
  }
  EXPECT_EQ("Path", list.ExportFormat().ColumnFormats[flvColPath].Caption);
}

// Entries that do not name a real column are dropped: flvColNone, flvColMax and numbers outside
// the enumeration such as -1 and 99. The rest keep their order and custom index. That matters
// because the kind is used as an index into the format table.
TEST(FileListView, ExportColumnsKeepOnlyColumnKinds) {
  TFileListView list(TestEnvironment());
  list.SetExportColumns({{flvColNone, 0},
                         {flvColStatus, 0},
                         {flvColMax, 0},
                         {static_cast<TFileListViewColumnType>(-1), 0},
                         {static_cast<TFileListViewColumnType>(99), 0},
                         {flvColCustomDynamicContent, 4},
                         {flvColName, 0}});
  // The dynamic column keeps its index 4 although the list has no such column, so the filter looks
  // at the kind alone.
  const TFileListViewColumnTypeIndexRecArr expected = {
      {flvColStatus, 0}, {flvColCustomDynamicContent, 4}, {flvColName, 0}};
  EXPECT_EQ(expected, list.ExportColumns());
  // The argument may refer to the very array being replaced, so the old content must not be
  // cleared before it has been filtered.
  list.SetExportColumns(list.ExportColumns());  // assigning its own value keeps it
  EXPECT_EQ(expected, list.ExportColumns());
}

// An append returns the index of the new entry, and the item and information arrays count
// separately: six audio records are added here beside two items. Nothing in the append itself ties
// a record to an item.
TEST(FileListView, ItemsAndInfoRecords) {
  TFileListView list(TestEnvironment());
  EXPECT_EQ(nullptr, list.Item(0));
  EXPECT_EQ(0, list.AppendItem(MakeItem("/m/a.mp3")));
  EXPECT_EQ(1, list.AppendItem(MakeItem("/m/b.mp3")));
  EXPECT_EQ(2, list.GetFileCount());
  // Appended items are also remembered by index, in the order they were added.
  EXPECT_EQ((TIntArray{0, 1}), list.RecentlyAddedItems());
  ASSERT_NE(nullptr, list.Item(1));
  // Item returns a pointer to the stored record and not to a copy, so the write shows up in
  // FileItems. An index outside the list gives a null pointer, which callers have to check.
  list.Item(1)->Status = 4;  // the application sets codes through the record
  EXPECT_EQ(4, list.FileItems()[1].Status);
  EXPECT_EQ(nullptr, list.Item(2));
  EXPECT_EQ(nullptr, list.Item(-1));

  const struct {
    const char* path;
    const char* artist;
    const char* title;
  } audio[] = {
      {"/m/Band - Song.mp3", "Band", "Song"},
      {"/m/  Band   -   Song  .mp3", "Band", "Song"},
      {"/m/A - B - C.ogg", "A", "B - C"},  // the first separator splits
      {"/m/Song.mp3", "", "Song"},
      {"/m/Band-Song.mp3", "", "Band-Song"},
      {"/m/x - y/Song.mp3", "", "Song"},  // folders do not count
  };
  // Artist and title are first taken from the file name. It is split at the first " - " and both
  // parts are trimmed, so "A - B - C.ogg" gives "A" and "B - C". A hyphen without blanks does not
  // split, and without a separator the whole name becomes the title.
  for (size_t i = 0; i < std::size(audio); ++i) {
    EXPECT_EQ(static_cast<int32_t>(i), list.AppendAudioInfo(audio[i].path));
    const TFileListViewAudioInfo& info = list.AudioInfos()[i];
    // Values guessed from the name do not count as read, so a reader can still tell that the file
    // itself has to be opened.
    EXPECT_FALSE(info.Read);
    EXPECT_EQ(audio[i].path, info.FullPath);
    EXPECT_EQ(audio[i].artist, info.Artist) << audio[i].path;
    EXPECT_EQ(audio[i].title, info.Title) << audio[i].path;
    EXPECT_EQ(kFlvAudioChannelsUnknown, info.Channels);
    EXPECT_EQ("", info.Album);
  }

  EXPECT_EQ(0, list.AppendTextInfo());
  EXPECT_EQ(1, list.AppendTextInfo());
  EXPECT_FALSE(list.TextInfos()[1].Read);
  EXPECT_EQ(0, list.AppendCheckSumInfo());
  for (const std::string& digest : list.CheckSumInfos()[0]) EXPECT_EQ("", digest);

  // Folder measures saturate instead of wrapping.
  const int64_t big = int64_t{1} << 33;
  // The first and third measures do not fit 32 bits. A plain cast would turn 2 to the power of 33
  // into 0 and the largest int32_t plus one into a negative number; both have to stop at
  // 2147483647.
  EXPECT_EQ(0, list.AppendFolderInfo(big, 5, int64_t{std::numeric_limits<int32_t>::max()} + 1, 2, 1));
  const TFileListViewFolderInfo& folder = list.FolderInfos()[0];
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), folder.FileCountAll);
  EXPECT_EQ(5, folder.FileCountDirect);
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), folder.FolderCountAll);
  EXPECT_EQ(2, folder.FolderCountDirect);
  EXPECT_EQ(1, folder.Deepness);
}

// Covers the case with an item present: the image record has to survive and the generation must
// not change, since nothing that refers to the arrays has become outdated.
TEST(FileListView, RefreshListEmptiesInfoArraysOnlyWithoutItems) {
  TFileListView list(TestEnvironment());
  RecordingPort port;
  list.SetViewPort(&port);
  list.AppendItem(MakeItem("/a.jpg"));
  list.AppendImageInfo();
  const uint64_t generation = list.InfoArraysGeneration();

  list.RefreshList();
  // The calls were not cleared after the append, so this also shows that appending an item does
  // not notify the view. The row count goes out before the repaint, which would otherwise draw
  // with the old count.
  EXPECT_EQ((std::vector<std::string>{"rows 1", "repaint"}), port.calls);
  EXPECT_EQ(1u, list.ImageInfos().size());
  EXPECT_EQ(generation, list.InfoArraysGeneration());
  // The port is declared after the list and so destroyed before it. Detaching keeps the list from
  // holding a pointer to a dead object.
  list.SetViewPort(nullptr);
}

// Clearing takes away the items, the information records, the visible columns and the column
// order, but keeps the column descriptions, so columns can be shown again without being defined
// anew.
TEST(FileListView, ClearListEmptiesItemsColumnsAndInfoArrays) {
  TFileListView list(TestEnvironment());
  RecordingPort port;
  list.SetViewPort(&port);
  for (const char* path : {"/d/a.mp3", "/d/b.jpg", "/d/c.txt"}) {
    list.AppendItem(MakeItem(path));
    list.AppendTextInfo();
    list.AppendAttributeInfo();
    list.AppendVolumeInfo();
  }
  list.AppendAudioInfo("/d/a.mp3");
  list.AppendImageInfo();
  list.AppendVideoInfo();
  list.AppendDocumentInfo();
  list.AppendCheckSumInfo();
  list.AppendFolderInfo(1, 1, 0, 0, 0);
  // Applies a layout so that the column order is not empty. Without it the check after the
  // clearing would pass even if ClearList left the order alone.
  list.SetColumnLayout(false, false, {{0, true}, {1, false}});
  ASSERT_FALSE(list.ColumnOrder().empty());
  const TFileListViewColumnInfos columnsBefore = list.ColumnInfos();
  const uint64_t generation = list.InfoArraysGeneration();
  // Drops what the preparation may have recorded, leaving only the calls made by ClearList.
  port.calls.clear();

  list.ClearList();
  EXPECT_EQ(0, list.GetFileCount());
  EXPECT_TRUE(list.VisibleColumns().empty());
  EXPECT_TRUE(list.ColumnOrder().empty());
  EXPECT_EQ(columnsBefore.size(), list.ColumnInfos().size());
  EXPECT_TRUE(list.FolderInfos().empty());
  EXPECT_TRUE(list.VolumeInfos().empty());
  EXPECT_TRUE(list.TextInfos().empty());
  EXPECT_TRUE(list.AudioInfos().empty());
  EXPECT_TRUE(list.VideoInfos().empty());
  EXPECT_TRUE(list.ImageInfos().empty());
  EXPECT_TRUE(list.DocumentInfos().empty());
  EXPECT_TRUE(list.AttributeInfos().empty());
  EXPECT_TRUE(list.CheckSumInfos().empty());
  // Work begun before the clearing can compare the generation it remembered with the present one
  // and discard its result, instead of writing to records that are gone.
  EXPECT_NE(generation, list.InfoArraysGeneration());  // a late hand-over can tell
  // The order counts: the view learns of the clearing first, then of the row count 0, and repaints
  // last.
  EXPECT_EQ((std::vector<std::string>{"cleared", "rows 0", "repaint"}), port.calls);

  // Columns can be shown again afterwards.
  list.SetVisibleColumns(flvColName);
  EXPECT_EQ((std::vector<TFileListViewColumnType>{flvColName}), VisibleKinds(list));
  list.SetViewPort(nullptr);
}

// The inner block ends the list while the port still lives, so calls made during destruction would
// be recorded and seen. In an application the view may already be gone by then.
TEST(FileListView, DestructionDoesNotCallTheView) {
  RecordingPort port;
  {
    TFileListView list(TestEnvironment());
    list.SetViewPort(&port);
    list.AppendItem(MakeItem("/a"));
    port.calls.clear();
  }
  EXPECT_TRUE(port.calls.empty());
}

// A reset restores the search switches, both filters and the column widths, and asks the view for
// a rebuild only if the columns changed. With customization allowed it also applies the default
// column layout.
TEST(FileListView, ResetToDefaults) {
  TFileListView list(TestEnvironment());
  RecordingPort port;
  list.SetViewPort(&port);

  // Nothing changed: no rebuild.
  list.ResetToDefaults();
  EXPECT_TRUE(port.calls.empty());

  list.SetSearchSubDirectories(false);
  list.SetAddHiddenFiles(true);
  list.SetApplyFilterForSingleFiles(true);
  list.SetAddOnlyTextFilesDefault(true);
  list.FileExtensionFilter().SetCurrentFilterStr("jpg");
  list.FileNameFilter().SetFilter("holiday", false, false);
  // One width for each of the four visible columns, in their order on screen. StoreColumnWidths
  // copies them from the view into the descriptions, which gives the reset something to undo.
  port.headerWidths = {40, 50, 60, 70};
  list.StoreColumnWidths();
  ASSERT_EQ(40, list.ColumnInfos()[0].Width);

  list.ResetToDefaults();
  EXPECT_TRUE(list.SearchSubDirectories());
  EXPECT_FALSE(list.AddHiddenFiles());
  EXPECT_FALSE(list.ApplyFilterForSingleFiles());
  EXPECT_TRUE(list.AddOnlyTextFiles());  // from AddOnlyTextFilesDefault
  EXPECT_TRUE(list.FileExtensionFilter().AllowAllExtensions());
  EXPECT_TRUE(list.FileNameFilter().AllowAllNames());
  for (const TFileListViewColumnInfo& info : list.ColumnInfos()) {
    EXPECT_EQ(info.DefaultWidth, info.Width);
  }
  // The recorder was empty before the changes, so this single rebuild comes from all the steps
  // since then: the reset does not rebuild once per column.
  EXPECT_EQ((std::vector<std::string>{"rebuild 0 1 0"}), port.calls);

  // With customization the default layout is applied: only customizable
  // descriptions, in their default order.
  list.SetAllowColumnCustomization(true);
  // The last two arguments make the column customizable and visible by default. "Count" below is
  // customizable but hidden by default.
  list.AddColumnInfo(flvColCustomStr, 0, "Tag", 70, 5, taLeftJustify, flvEditNone,
                     flvFormatDefault, {}, true, true);
  list.AddColumnInfo(flvColCustomInt, 0, "Count", 60, 6, taRightJustify, flvEditNone,
                     flvFormatDefault, {}, true, false);
  port.calls.clear();
  list.ResetToDefaults();
  EXPECT_EQ((std::vector<std::string>{"rebuild 1 1 1"}), port.calls);
  // Both custom columns are in the order, yet only "Tag" is visible. The built-in columns drop out
  // because none of them is customizable.
  EXPECT_EQ(2u, list.ColumnOrder().size());
  EXPECT_EQ((std::vector<TFileListViewColumnType>{flvColCustomStr}), VisibleKinds(list));
  list.SetViewPort(nullptr);
}


// Runs the same steps on an empty text, on 3, 15 and 16 characters and on a longer one, so that
// copies, moves and assignments hold for short and long contents alike.
TEST(FileListViewShortText, KeepsShortAndLongTextsThroughCopiesAndMoves) {
  const std::string longText = "AVERYLONGEXTENSIONOFTHIRTYBYTES";
  for (const std::string& text : {std::string(), std::string("MP3"), std::string(15, 'X'),
                                  std::string(16, 'Y'), longText}) {
    TFileListViewShortText a(text);
    EXPECT_EQ(a.View(), text);
    TFileListViewShortText b(a);
    EXPECT_EQ(b, text);
    TFileListViewShortText c(std::move(a));
    EXPECT_EQ(c, text);
    // The source of a move is left empty at all of these lengths. That is stricter than the usual
    // promise of a valid but unspecified state.
    EXPECT_TRUE(a.empty());
    c = c;
    EXPECT_EQ(c, text);
    // The assigned view points into the storage of c itself, so the assignment must not free or
    // overwrite that storage before the part is copied. For "MP3" the half is 3 / 2 = 1, which
    // leaves "P3".
    c = c.View().substr(c.size() / 2);  // a part of itself
    EXPECT_EQ(c, text.substr(text.size() / 2));
    b = "DIR";
    EXPECT_EQ(b, "DIR");
    // Takes b from a short text to a long one and then replaces that by a move, so the old
    // contents have to be given up correctly each time.
    b = longText;
    b = std::move(c);
    EXPECT_EQ(b, text.substr(text.size() / 2));
  }
}
