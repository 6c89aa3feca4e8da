/*
 * Checks the text that the export writes into a cell, from sizes, names and paths to dates,
 * attributes and media data. The fixture owns one list and filled records for an image, a song, a
 * clip, a text and checksums. A test changes the list's export options, then Cell builds a
 * formatter on that list, formats a single cell and returns the text for comparison. The number
 * format lies outside the list, so the fixture replaces it on construction and puts the old one
 * back on destruction.
 */
#include "filelist/FileListExportCells.h"

#include <gtest/gtest.h>

#include "FileListTestUtil.h"
#include "core/QKLDateTime.h"
#include "core/QKLNumberFormat.h"
#include "core/QKLPaths.h"
#include "core/QKLTextFiles.h"

#include <limits>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// The 1 is widened to 64 bits before the shift, because shifting a 32-bit int by 40 is undefined.
// The value is 1,099,511,627,776.
constexpr int64_t kTB = int64_t{1} << 40;

// One picture, one song, one clip and one text file with filled records,
// beside a list whose options and texts the formatter reads. The records
// are the fixture's own, passed to the formatter the way a table passes
// the list's.
class ExportCells : public ::testing::Test {
 protected:
  ExportCells() : list(TestEnvironment()) {
    // Expected texts such as "1,023 Byte" and "23.98" need these two separators, whatever was set
    // before. The old format is already in saved at this point, since member initializers run
    // before the constructor's body.
    SetNumberFormat(NumberFormat{".", ","});
    image.Read = true;
    image.Width = 300;
    image.Height = 200;
    image.ColorDepth = 24;
    image.ImageCount = 1;
    image.ResolutionHoriz = 100;
    image.ResolutionVert = 100;
    image.ResolutionUnit = 1;

    audio.Read = true;
    audio.Artist = "Band";
    audio.Title = "Song";
    audio.Album = "Album";
    audio.Track = "Track 07/12";
    audio.Year = "1999";
    audio.Genre = "Rock";
    audio.Comment = "Nice";
    audio.Channels = kFlvAudioChannelsMulti;
    audio.SampleRate = 44100;
    audio.BitRate = 128;
    // 125.4 seconds rounds down to 02:05 while the clip's 3725.6 rounds up to 01:02:06, so a
    // duration that is merely cut off would pass for the song and fail for the clip.
    audio.Duration = 125.4;

    video.Read = true;
    video.Width = 1920;
    video.Height = 1080;
    video.Duration = 3725.6;
    video.FPS = 23.976;

    text.Read = true;
    text.Encoding = 65001;
    text.HasBOM = true;
    text.LineBreak = 1310;
    text.LineCount = 12;
    text.CharCount = 345;
    text.WordCount = 67;

    // Only two slots are filled. The SHA1 row further down relies on its slot being empty.
    checkSums[kFlvCheckSumSlotMD5] = "D41D8CD98F00B204E9800998ECF8427E";
    checkSums[kFlvCheckSumSlotSHA512] = "CF83E135";
  }
  ~ExportCells() override { SetNumberFormat(saved); }

  // Derives the extension, length and folder depth from the path, so a test sets just the fields
  // it is about. Size, dates, status and attributes keep the item's defaults.
  static TFileListViewItem File(const std::string& APath) {
    TFileListViewItem item;
    item.FullPath = APath;
    item.Ext = UTF8UpperCase(GetFileExtension(APath));
    item.Category = kFlvCategoryOther;
    item.PathLength = static_cast<int32_t>(APath.size());
    item.FolderLevel = GetFolderDepth(APath);
    return item;
  }

  // The cell of the kind, formatted with the list's current options.
  std::string Cell(TFileListViewColumnType AKind, const TFileListViewItem& AItem,
                   const TFileListCellRecords& ARecords = {}, int32_t AIndex = 0) const {
    // A new formatter for each call makes options and texts changed just before it count, even if
    // the formatter reads them when it is constructed.
    const TFileListExportCellFormatter formatter(list);
    // Filled beforehand so that a formatter which returns without writing fails where an empty
    // cell is expected.
    std::string out = "stale";
    formatter.FormatCell(AKind, AIndex, AItem, ARecords, out);
    return out;
  }
  std::string ImageCell(TFileListViewColumnType AKind) const {
    TFileListCellRecords records;
    records.Image = &image;
    return Cell(AKind, File("/pics/a.png"), records);
  }

  TFileListViewExportFormatInfo& Options() { return list.ExportFormat(); }

  // Has to be read before the constructor's body sets the test's format; otherwise the destructor
  // would restore that one.
  NumberFormat saved = GetNumberFormat();
  TFileListView list;
  TFileListViewImageInfo image;
  TFileListViewAudioInfo audio;
  TFileListViewVideoInfo video;
  TFileListViewTextInfo text;
  TFileListViewCheckSumInfo checkSums;
};

}  // namespace

// The best unit changes at 1024: 1023 stays in bytes, 1024 becomes 1.000 KB. The unit is chosen
// before rounding, so one byte below a terabyte is still GB, shown as 1,024.0. Bytes get no
// decimals whatever the option says, and -5000 stays in bytes. With 0 decimals the separator
// option also decides the rounding: 1536 / 1024 = 1.5 gives 2 with it and 1 without.
TEST_F(ExportCells, SizesFollowTheExportOptionsNotTheListsOwn) {
  struct Case {
    int64_t size;
    TSizeType type;
    int32_t decimals;
    bool unit, thousands;
    const char* expected;
  };
  const Case cases[] = {
      {1023, sizeTypeBestUnit, 3, true, true, "1,023 Byte"},
      {1024, sizeTypeBestUnit, 3, true, true, "1.000 KB"},
      {1536, sizeTypeKB, 0, true, false, "1 KB"},  // truncated
      {1536, sizeTypeKB, 0, true, true, "2 KB"},   // rounded
      {1536, sizeTypeBestUnit, 2, false, false, "1.50"},
      {3 * kTB, sizeTypeByte, 3, true, true, "3,298,534,883,328 Byte"},
      {3 * kTB, sizeTypeByte, 0, true, false, "3298534883328 Byte"},
      {kTB - 1, sizeTypeBestUnit, 1, true, true, "1,024.0 GB"},
      {kTB, sizeTypeBestUnit, 3, true, true, "1.000 TB"},
      {1234567, sizeTypeKB, 1, true, false, "1205.6 KB"},
      {-5000, sizeTypeBestUnit, 3, true, true, "-5,000 Byte"},
  };
  // The list's own size properties are for its display only.
  list.SetFileSizeType(sizeTypeTB);
  // TB with seven decimals and no unit fits none of the expected texts, so a cell that used the
  // list's display settings would fail.
  list.SetFileSizeDecimalPlaces(7);
  list.SetFileSizeIncludeUnit(false);
  for (const Case& c : cases) {
    Options().SizeType = c.type;
    Options().SizeDecimalPlaces = c.decimals;
    Options().SizeShowUnit = c.unit;
    Options().SizeThousandSeparator = c.thousands;
    TFileListViewItem item = File("/data/a.bin");
    item.Size = c.size;
    EXPECT_EQ(Cell(flvColSize, item), c.expected) << c.size << " type " << c.type;
  }
}

// Only the last extension is cut, so archive.tar.gz becomes archive.tar. A name whose only dot
// comes first counts as all extension: .bashrc leaves nothing, or just the folder with its slash
// when the path is wanted.
TEST_F(ExportCells, NamesWithAndWithoutExtensionAndPath) {
  struct Case {
    const char* path;
    bool withPath, withExtension;
    const char* expected;
  };
  const Case cases[] = {
      {"/home/user/report.txt", false, true, "report.txt"},
      {"/home/user/report.txt", true, true, "/home/user/report.txt"},
      {"/home/user/report.txt", false, false, "report"},
      {"/home/user/report.txt", true, false, "/home/user/report"},
      {"/home/user/archive.tar.gz", false, false, "archive.tar"},
      {"/home/user/README", true, false, "/home/user/README"},
      {"/home/user/.bashrc", false, false, ""},
      {"/home/user/.bashrc", true, false, "/home/user/"},
      {"/a.txt", true, false, "/a"},
  };
  for (const Case& c : cases) {
    Options().NameWithPath = c.withPath;
    Options().NameWithExtension = c.withExtension;
    EXPECT_EQ(Cell(flvColName, File(c.path)), c.expected)
        << c.path << " path " << c.withPath << " ext " << c.withExtension;
  }
}

// Formats 0 and 2 write the whole path, 1 the last folder, 3 the path from a folder level on and 4
// the path shortened to a length. Levels count from 1: in /home/user/docs level 2 starts at /user,
// -1 takes the last folder, 0 keeps everything, and 9, being deeper than the path, leaves just
// "/".
TEST_F(ExportCells, PathFormats) {
  // At 90 characters this path exceeds both lengths used below, 30 and 65. The 21 characters of
  // /home/user/docs/a.txt fit into 30 and stay unchanged.
  const std::string deep =
      "/home/user/Projects/Tallyscope/releases/2024/autumn/builds/nightly/linux/tallyscope.tar.gz";
  struct Case {
    int32_t format;
    bool withName, withExtension, trailing;
    // In format 4 a length of 0 or less falls back to 65, as the last two rows show.
    int32_t level;  // PathFromLevel (format 3) or PathMaxLength (format 4)
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {0, true, true, false, 0, "/data/report.txt", "/data/report.txt"},
      {0, true, false, false, 0, "/data/report.txt", "/data/report"},
      {0, false, true, true, 0, "/data/report.txt", "/data/"},
      {0, false, true, false, 0, "/data/report.txt", "/data"},
      {0, false, true, false, 0, "/report.txt", "/"},  // the root keeps its "/"
      {0, true, false, false, 0, "/report.txt", "/report"},
      {0, true, false, false, 0, "report.txt", "report.txt"},  // no folder: taken whole
      {1, true, true, false, 0, "/home/user/a.txt", "user/a.txt"},
      {1, false, true, true, 0, "/home/user/a.txt", "user/"},
      {1, false, true, false, 0, "/home/user/a.txt", "user"},
      {2, true, true, false, 0, "/home/user/a.txt", "/home/user/a.txt"},
      {3, true, true, false, 2, "/home/user/docs/a.txt", "/user/docs/a.txt"},
      {3, true, false, false, -1, "/home/user/docs/a.txt", "/docs/a"},
      {3, true, true, false, 0, "/home/user/docs/a.txt", "/home/user/docs/a.txt"},
      {3, false, true, true, 9, "/home/user/docs/a.txt", "/"},
      {4, true, true, false, 30, "/home/user/docs/a.txt", "/home/user/docs/a.txt"},
      {4, true, true, false, 30, deep, ShortenPath(deep, 30)},
      {4, true, true, false, 0, deep, ShortenPath(deep, 65)},
      {4, true, true, false, -3, deep, ShortenPath(deep, 65)},
  };
  for (const Case& c : cases) {
    Options().PathFormat = c.format;
    Options().PathWithName = c.withName;
    Options().PathWithExtension = c.withExtension;
    Options().PathTrailingDelimiter = c.trailing;
    // The option that does not belong to the row's format goes back to a fixed value, so a level
    // such as 9 or -3 cannot leak into a later row.
    Options().PathFromLevel = c.format == 3 ? c.level : 2;
    Options().PathMaxLength = c.format == 4 ? c.level : 65;
    std::string viaList;
    // The same path runs through the list's own FormatPathCell and through the export cell. Both
    // have to give the same text, so a change to one must keep the other in step.
    list.FormatPathCell(c.path, viaList);
    EXPECT_EQ(viaList, c.expected) << c.path << " format " << c.format << " level " << c.level;
    EXPECT_EQ(Cell(flvColPath, File(c.path)), c.expected) << c.path;
  }
  // A long path shortened to the default length really is shorter.
  EXPECT_LE(UTF8Length(ShortenPath(deep, 65)), 65u);
  EXPECT_NE(ShortenPath(deep, 65), deep);
}

// Each of the four date cells has its own field and its own format option. Losing the a also turns
// off the 12-hour clock: 14:05 is "02:05 p" with a/p, but "14:05 /p" without the a. The quoted a
// in 'Day' survives.
TEST_F(ExportCells, FourDateFormatsAndTheLetterA) {
  TFileListViewItem item = File("/data/a.txt");
  TDateTime value = 0;
  ASSERT_TRUE(TryEncodeDateTime(2024, 3, 5, 14, 5, 9, 0, value));
  item.Date = value;
  item.DateModified = value;
  // A TDateTime counts in days, so adding 1 and 2 to 5 March gives 6 and 7 March at the same time
  // of day.
  item.DateCreated = value + 1;
  item.DateAccessed = value + 2;
  Options().ItemDateFormat = "hh:nn a/p";
  Options().DateFormatModified = "hh:nn a/p";
  Options().DateFormatCreated = "'Day' d mmm yyyy";
  Options().DateFormatAccessed = "yyyy-mm-dd";
  // The item's date keeps its a/p; the three file dates lose every
  // unquoted a and A ("hh:nn a/p" is written as "hh:nn /p").
  EXPECT_EQ(Cell(flvColDate, item), "02:05 p");
  EXPECT_EQ(Cell(flvColDateModified, item), "14:05 /p");
  EXPECT_EQ(Cell(flvColDateCreated, item), "Day 6 Mar 2024");
  EXPECT_EQ(Cell(flvColDateAccessed, item), "2024-03-07");

  // The list's own date format is for its display only; "no date" (0) is
  // still a date; a value that no calendar shows gives an empty cell.
  list.SetDateFormat("yyyy");
  Options().DateFormatModified = "dd/mm/yyyy hh:nn:ss";
  item.DateModified = 0;
  EXPECT_EQ(Cell(flvColDateModified, item), "30/12/1899 00:00:00");
  // NaN is neither below nor above a limit, so a range check that only looks for values outside
  // the limits would let it through. It has to be turned down like the two values far beyond the
  // calendar.
  for (double odd : {std::numeric_limits<double>::quiet_NaN(), 1e12, -1e12}) {
    item.DateModified = odd;
    EXPECT_EQ(Cell(flvColDateModified, item), "") << odd;
  }
}

TEST_F(ExportCells, ItemCellsByTheExportTexts) {
  TFileListViewItem item = File("/home/user/Music/song.mp3");
  item.Category = 3;
  item.Hidden = true;
  item.Status = 4;
  // Hidden is set, so its yes text is used; ReadOnly was left unset, so its no text is.
  Options().HiddenYesText = "hidden";
  Options().ReadOnlyNoText = "writable";
  Options().FolderColumnLevel = 1;
  EXPECT_EQ(Cell(flvColExt, item), "MP3");
  EXPECT_EQ(Cell(flvColType, item), "Audio");
  EXPECT_EQ(Cell(flvColFolder, item), "home");
  EXPECT_EQ(Cell(flvColPathLength, item), "25");
  EXPECT_EQ(Cell(flvColFolderLevel, item), "3");
  // The index counts from 0 and the numbering from 1.
  EXPECT_EQ(Cell(flvColNumbering, item, {}, 41), "42");
  EXPECT_EQ(Cell(flvColAttributeHidden, item), "hidden");
  EXPECT_EQ(Cell(flvColAttributeReadOnly, item), "writable");
  EXPECT_EQ(Cell(flvColStatus, item), list.StatusTexts()[4]);

  // Kinds without a caption or text, and the kinds no export fills.
  for (int32_t category : {-1, 13, 1000}) {
    item.Category = category;
    EXPECT_EQ(Cell(flvColType, item), "") << category;
  }
  item.Category = 7;
  EXPECT_EQ(Cell(flvColType, item), "Website");
  // Unlike an unknown category, which leaves the cell empty, a status outside the table is written
  // as "?".
  for (int32_t status : {-1, kFlvStatusCount}) {
    item.Status = status;
    EXPECT_EQ(Cell(flvColStatus, item), "?") << status;
  }
  // The item does carry custom values here, so the empty cells come from the column kind and not
  // from a lack of data.
  item.CustomStrValues = {"text"};
  item.CustomIntValues = {7};
  for (TFileListViewColumnType kind :
       {flvColCustomStr, flvColCustomInt, flvColCustomDynamicContent, flvColNone, flvColMax}) {
    EXPECT_EQ(Cell(kind, item), "") << kind;
  }
}

// Format 0 writes the depth, 1 the colour count as 2 to the power of the depth, 2 a name. Depth 63
// already exceeds int64_t and 64 exceeds any 64-bit integer, yet both counts are written in full.
// A negative depth, or one above kMaxColorCountBits, has no count and leaves the cell empty, unit
// included. In format 2 a depth without a name falls back to "8 bit" even with the unit switched
// off.
TEST_F(ExportCells, ColorDepthFormats) {
  struct Case {
    int32_t depth, format;
    bool unit;
    const char* expected;
  };
  const Case cases[] = {
      {24, 0, false, "24"},
      {24, 0, true, "24 bit"},
      {-1, 0, false, "-1"},
      {24, 1, false, "16777216"},
      {24, 1, true, "16777216 Colours"},
      {0, 1, false, "1"},
      {62, 1, false, "4611686018427387904"},
      {63, 1, false, "9223372036854775808"},
      {64, 1, true, "18446744073709551616 Colours"},
      {-1, 1, true, ""},
      {kMaxColorCountBits + 1, 1, false, ""},
      {1, 2, false, "Monochrom"},
      {16, 2, false, "High Color"},
      {24, 2, true, "True Color"},
      {42, 2, false, "Deep Color"},
      {8, 2, false, "8 bit"},
      {-1, 2, false, "-1 bit"},
  };
  list.StrRes().Colors = "Colours";
  for (const Case& c : cases) {
    image.ColorDepth = c.depth;
    Options().ColorDepthFormat = c.format;
    Options().ColorDepthShowUnit = c.unit;
    EXPECT_EQ(ImageCell(flvColImageColorDepth), c.expected)
        << c.depth << " format " << c.format << " unit " << c.unit;
  }
}

// Format 0 writes the stored value with its own unit, 1 and 2 convert to dots per inch and per
// centimetre, 3 and 4 give the printed size in inches and centimetres. With 2.54 cm to the inch,
// 300 dpi becomes 118.1, written as 118 dpc, and 300 pixels at 100 dpi make 3.00 in or 7.62 cm.
TEST_F(ExportCells, Resolutions) {
  struct Case {
    int32_t resolution, unit, format;
    bool showUnit;
    const char* horizontal;
  };
  // 300 x 200 pixels.
  const Case cases[] = {
      {75, 2, 1, true, "190 dpi"},  // 190.5 rounds to the even 190
      {300, 1, 2, true, "118 dpc"},
      {100, 1, 3, true, "3.00 in"},
      {100, 1, 4, false, "7.62"},
      {100, 2, 0, true, "100 dpc"},
      {100, 0, 0, true, "100"},
      {0, 1, 3, true, " "},  // no resolution: one blank
  };
  for (const Case& c : cases) {
    image.ResolutionHoriz = c.resolution;
    image.ResolutionUnit = c.unit;
    Options().ResolutionXFormat = c.format;
    Options().ResolutionXShowUnit = c.showUnit;
    EXPECT_EQ(ImageCell(flvColImageResHoriz), c.horizontal)
        << c.resolution << " format " << c.format;
  }
  // The vertical column has its own options and divides the height.
  image.ResolutionVert = 100;
  // ResolutionHoriz is still 0 from the last row and would give a blank, so "2.00 in" can only
  // come from the height of 200 divided by the vertical 100.
  image.ResolutionUnit = 1;
  Options().ResolutionYFormat = 3;
  Options().ResolutionYShowUnit = true;
  EXPECT_EQ(ImageCell(flvColImageResVert), "2.00 in");
  // Without an image record the cell is empty.
  EXPECT_EQ(Cell(flvColImageResHoriz, File("/pics/a.png")), "");
}

// Format 1 writes a quotient and 2 the reduced ratio; 0 writes 16:9 for 1920 x 1080, but the
// quotient for 1366 x 768, which reduces only to 683:384. The quotient of 1080 x 1920 is 1.78 as
// well, so the longer side is divided by the shorter. Two zero sides count as 1:1, while -5 x -5
// stays empty although its sides are equal.
TEST_F(ExportCells, AspectRatiosWithoutAGreatestCommonDivisorAreEmpty) {
  struct Case {
    int32_t width, height, format;
    const char* expected;
  };
  const Case cases[] = {
      {1920, 1080, 0, "16:9"}, {1366, 768, 0, "1.78"}, {1366, 768, 2, "683:384"},
      {1080, 1920, 1, "1.78"}, {0, 0, 0, "1:1"},       {0, 0, 2, "1:1"},
      {0, 0, 1, "1.00"},       {0, 100, 1, "0.00"},    {0, 100, 0, ""},
      {100, 0, 2, ""},         {-4, 3, 0, ""},         {-5, -5, 2, ""},
  };
  for (const Case& c : cases) {
    image.Width = c.width;
    image.Height = c.height;
    video.Width = c.width;
    video.Height = c.height;
    Options().ImageAspectRatioFormat = c.format;
    Options().VideoAspectRatioFormat = c.format;
    Options().CombinedAspectRatioFormat = c.format;
    TFileListCellRecords records;
    // No image record is passed, so the combined cell has to use the clip's size.
    records.Video = &video;
    EXPECT_EQ(Cell(flvColVideoAspectRatio, File("/v.mp4"), records), c.expected)
        << c.width << "x" << c.height << " format " << c.format;
    EXPECT_EQ(Cell(flvColCombinedAspectRatio, File("/v.mp4"), records), c.expected);
    EXPECT_EQ(ImageCell(flvColImageAspectRatio), c.expected);
  }
}

// The table runs twice over the same records, before and after the options change. Without
// milliseconds a duration is rounded, with them the seconds are kept: 3725.6 becomes 01:02:06 or
// 01:02:05:600.
TEST_F(ExportCells, AudioVideoTextAndChecksumCells) {
  TFileListCellRecords records;
  records.Audio = &audio;
  records.Video = &video;
  records.Text = &text;
  records.CheckSum = &checkSums;
  const TFileListViewItem item = File("/m/a.mp3");
  struct Case {
    TFileListViewColumnType kind;
    const char* defaults;
    const char* changed;  // with the options below
  };
  const Case cases[] = {
      {flvColAudioArtist, "Band", "Band"},
      {flvColAudioTrack, "Track 07/12", "07"},
      {flvColAudioDuration, "02:05", "02:05:400"},
      {flvColAudioSampleRate, "44100 Hz", "44100"},
      {flvColAudioBitRate, "128 kb/s", "128"},
      {flvColAudioChannels, "MultiChannel", "MultiChannel"},
      {flvColVideoWidth, "1920", "1920"},
      {flvColVideoDuration, "01:02:06", "01:02:05:600"},
      {flvColVideoFPS, "23.98", "23.98"},
      {flvColCombinedWidth, "1920", "1920"},  // the video's: no image record
      {flvColCombinedDuration, "02:05", "02:05:400"},  // the audio's before the video's
      {flvColTextEncoding, "UTF-8", "UTF-8 BOM"},
      {flvColTextEncodingWithBOM, "UTF-8 BOM", "UTF-8 BOM"},
      {flvColTextBOM, "1", "with BOM"},
      {flvColTextLineBreakType, "CRLF", "CRLF"},
      {flvColTextWordCount, "67", "67"},
      {flvColCheckSumMD5, "D41D8CD98F00B204E9800998ECF8427E", "D41D8CD98F00B204E9800998ECF8427E"},
      {flvColCheckSumSHA1, "", ""},
      {flvColCheckSumSHA2_512, "CF83E135", "CF83E135"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cell(c.kind, item, records), c.defaults) << c.kind;
  Options().TrackNumberOnly = true;
  Options().AudioDurationMilliseconds = true;
  Options().VideoDurationMilliseconds = true;
  Options().CombinedDurationMilliseconds = true;
  Options().SampleRateShowUnit = false;
  Options().BitRateShowUnit = false;
  // Affects the plain encoding column only; flvColTextEncodingWithBOM names the BOM under both
  // settings.
  Options().EncodingWithBOM = true;
  Options().BOMYesText = "with BOM";
  for (const Case& c : cases) EXPECT_EQ(Cell(c.kind, item, records), c.changed) << c.kind;

  // Missing records give empty cells, also where the display writes
  // "BINARY", "0" or a blank.
  for (TFileListViewColumnType kind :
       {flvColTextEncoding, flvColTextBOM, flvColTextLineCount, flvColAudioArtist,
        flvColVideoFPS, flvColCombinedWidth, flvColCombinedDuration, flvColCheckSumMD5,
        flvColFileCountAll, flvColVolumeName, flvColDocumentPageCount, flvColAttributeRating}) {
    EXPECT_EQ(Cell(kind, item), "") << kind;
  }
}
