/*
 * Checks the functions that turn sizes, dates, custom integers, colour depths, resolutions, aspect
 * ratios, frame rates and record fields into cell text. Most tests walk a table of inputs with
 * their expected text and stream the inputs into the failure message, so that a failing row can be
 * found at once. The number format is state outside the tests, so a test whose result depends on
 * the separators sets it through a guard that puts the old one back. The record tests share one
 * filled set of records and a helper that keeps "no text for this column" apart from an empty
 * text.
 */
#include "filelist/FileListCellFormat.h"

#include <gtest/gtest.h>

#include "core/QKLNumberFormat.h"
#include "core/QKLTextFiles.h"

#include <cmath>
#include <limits>

using namespace tally;

namespace {

// Pins "." and "," for one test and restores the previous format after it.
class PinnedNumberFormat {
 public:
  // The initializer list runs before the body, so saved_ holds the format from before the change.
  // Read after SetNumberFormat, it would hold the pinned one and the destructor would restore
  // nothing.
  explicit PinnedNumberFormat(const char* ADecimal = ".", const char* AThousands = ",")
      : saved_(GetNumberFormat()) {
    SetNumberFormat(NumberFormat{ADecimal, AThousands});
  }
  // Also runs when a failed ASSERT_ returns early from the test, so the pinned format does not
  // leak into the next one.
  ~PinnedNumberFormat() { SetNumberFormat(saved_); }

 private:
  NumberFormat saved_;
};

// A packed file date from its fields.
uint32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  // From the top: 7 bits for the years since 1980, 4 month, 5 day, 5 hour, 6 minute, 5 for the
  // seconds in steps of two. An odd second is rounded down. Nothing is masked, so a value too
  // large for its field would spill into the next one up. The year 2044 gives 64 << 25, which is
  // bit 31, and 2107 gives 127, the largest year the field can hold.
  return (uint32_t(year - 1980) << 25) | (uint32_t(month) << 21) | (uint32_t(day) << 16) |
         (uint32_t(hour) << 11) | (uint32_t(minute) << 5) | uint32_t(second / 2);
}

// The operand is made 64 bits wide before the shift, because shifting a 32-bit int by 40 is
// undefined.
constexpr int64_t kTB = int64_t{1} << 40;

}  // namespace

TEST(FileListCellFormat, SizesByUnitAndSwitches) {
  PinnedNumberFormat pinned;
  struct Case {
    int64_t size;
    TSizeType type;
    int decimals;
    bool unit;
    const char* expected;
  };
  // The best unit is picked from the exact size, not from the rounded text: one byte below kTB
  // stays in GB and then rounds up to 1,024.000. -5000 stays in bytes although its magnitude is
  // above 1024. Byte counts get no decimals even when 3 are asked for. 1536 bytes are 1.5 KB,
  // which 0 decimals turn into 2. The type numbers 6 and 7 give an empty text.
  const Case cases[] = {
      {1023, sizeTypeBestUnit, 3, true, "1,023 Byte"},
      {1024, sizeTypeBestUnit, 3, true, "1.000 KB"},
      {kTB - 1, sizeTypeBestUnit, 3, true, "1,024.000 GB"},
      {kTB, sizeTypeBestUnit, 3, true, "1.000 TB"},
      {-5000, sizeTypeBestUnit, 3, true, "-5,000 Byte"},
      {1023, sizeTypeBestUnit, 3, false, "1,023"},
      {1024, sizeTypeBestUnit, 3, false, "1.000"},
      {kTB, sizeTypeByte, 3, true, "1,099,511,627,776 Byte"},
      {512, sizeTypeKB, 2, true, "0.50 KB"},
      {1536, sizeTypeKB, 0, true, "2 KB"},
      {1024, static_cast<TSizeType>(6), 3, true, ""},
      {1024, static_cast<TSizeType>(7), 3, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatListFileSize(c.size, c.type, c.decimals, c.unit), c.expected)
        << c.size << " type " << c.type;
  }
}

TEST(FileListCellFormat, DatesBlankOnlyWhenNotShowable) {
  const char* format = "dd.mm.yyyy hh:nn:ss";
  // Day 0 is a date like the others and not a mark for "unset". The fraction is the time of day,
  // so .75 gives 18:00. -693593 and 2958465 are the first and the last whole day that can be
  // shown.
  EXPECT_EQ(FormatCellDateTime(format, 0), "30.12.1899 00:00:00");
  EXPECT_EQ(FormatCellDateTime(format, 45322.75), "31.01.2024 18:00:00");
  EXPECT_EQ(FormatCellDateTime(format, -693593), "01.01.0001 00:00:00");
  EXPECT_EQ(FormatCellDateTime(format, 2958465.5), "31.12.9999 12:00:00");
  // The result for these is a single space, not an empty text. 2958466 and -693594 are the whole
  // days just outside the two limits tested above.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 2958466.0, -693594.0, 1e12,
                     // rounds to the millisecond into year 0 / year 10000
                     -693593.9999999999, 2958465.9999999999}) {
    EXPECT_EQ(FormatCellDateTime(format, bad), " ") << bad;
  }
}

TEST(FileListCellFormat, PackedFileDates) {
  // The default format settings: "dd/mm/yyyy" and "hh:nn:ss".
  EXPECT_EQ(FormatPackedFileDate(Packed(2024, 1, 31, 13, 45, 30)), "31/01/2024 13:45:30");
  // A time of midnight is dropped together with the space before it, so only the date is left.
  EXPECT_EQ(FormatPackedFileDate(Packed(2024, 1, 31, 0, 0, 0)), "31/01/2024");
  // Years from 2044 set the top bit of the 32-bit value.
  EXPECT_EQ(FormatPackedFileDate(Packed(2107, 12, 31, 23, 59, 58)), "31/12/2107 23:59:58");
  EXPECT_EQ(FormatPackedFileDate(Packed(2044, 2, 29, 12, 0, 0)), "29/02/2044 12:00:00");
  // A value that no decoded date here would give; it must survive the failed call, which shows
  // that the output is written on success only.
  TDateTime value = -1;
  EXPECT_FALSE(DecodePackedFileDate(0, value));
  EXPECT_EQ(value, -1);
  // The wrong fields still fit their bits (month 13 in 4, hour 24 in 5, minute 60 in 6, second 60
  // stored as 30 in 5). So nothing spills into a neighbour, and it is the range of the field
  // itself that gets the value refused.
  for (uint32_t bad : {0u, Packed(2024, 13, 1, 0, 0, 0), Packed(2024, 2, 30, 0, 0, 0),
                       Packed(2024, 1, 1, 24, 0, 0), Packed(2024, 1, 1, 0, 60, 0),
                       Packed(2024, 1, 1, 0, 0, 60), Packed(2024, 0, 1, 0, 0, 0)}) {
    EXPECT_EQ(FormatPackedFileDate(bad), " ") << bad;
  }
}

TEST(FileListCellFormat, CustomIntegerFormats) {
  PinnedNumberFormat pinned;
  const TStrArray options = {"zero", "one", "two"};
  const TFileListSizeFormat size;  // best unit, 3 decimals, unit
  // Adding 2^32 leaves the low 32 bits alone. This tells the formats that look at those bits only
  // (options, leading zeros) from those that use the whole value (percent).
  const int64_t high = int64_t{1} << 32;
  struct Case {
    int64_t value;
    TFileListViewFormatType format;
    const char* expected;
  };
  // An option number outside the list, here 3 and -1, shows the number itself, and so does the
  // format number 99. 3725 seconds are 1 h 2 min 5 s; the shorter form leaves the hours out when
  // there are none, so 125 gives 02:05. Leading zeros pad but do not cut: 1234 stays whole at
  // three digits. Plain numbers get no thousands separator although one is pinned.
  const Case cases[] = {
      {5000000000, flvFormatDefault, "5000000000"},
      {-12, flvFormatDefault, "-12"},
      {2, flvFormatShowOption, "two"},
      {3, flvFormatShowOption, "3"},
      {-1, flvFormatShowOption, "-1"},
      {high + 1, flvFormatShowOption, "one"},  // the low 32 bits pick the option
      {3725, flvFormatSecToHMS, "01:02:05"},
      {125, flvFormatSecToMSorHMS, "02:05"},
      {3725, flvFormatSecToMSorHMS, "01:02:05"},
      {1024, flvFormatBytesToBestUnit, "1.000 KB"},
      {kTB - 1, flvFormatBytesToBestUnit, "1,024.000 GB"},
      {Packed(2024, 1, 31, 13, 45, 30), flvFormatFileDate, "31/01/2024 13:45:30"},
      {0, flvFormatFileDate, " "},
      {7, flvFormatLeadingZeros3, "007"},
      {1234, flvFormatLeadingZeros3, "1234"},
      {high + 7, flvFormatLeadingZeros3, "007"},
      {5, flvFormatLeadingZeros2, "05"},
      {42, flvFormatLeadingZeros4, "0042"},
      {42, flvFormatPercentFromInt, "42 %"},
      {high, flvFormatPercentFromInt, "4294967296 %"},
      {77, static_cast<TFileListViewFormatType>(99), "77"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatCustomIntCell(c.value, c.format, options, size), c.expected)
        << c.value << " format " << c.format;
  }
}

TEST(FileListCellFormat, ColorDepths) {
  struct Case {
    int32_t depth;
    int32_t format;
    bool unit;
    const char* expected;
  };
  // Format 0 shows the depth, 1 the number of colours as 2 to the power of the depth, 2 a name; 3
  // and -1 give an empty text. A depth of 0 therefore gives 1 colour, while -1 gives 0. At 63 bits
  // the count no longer fits a signed 64-bit integer and at 64 bits not an unsigned one, so these
  // rows need exact decimal digits from wider arithmetic. One bit above the limit gives a blank.
  const Case cases[] = {
      {24, 0, false, "24"},
      {24, 0, true, "24 bit"},
      {24, 1, false, "16777216"},
      {24, 1, true, "16777216 Colors"},
      {24, 2, false, "True Color"},
      {8, 2, false, "8 bit"},
      {1, 2, true, "Monochrom"},
      {15, 2, false, "High Color"},
      {16, 2, false, "High Color"},
      {30, 2, false, "Deep Color"},
      {48, 2, false, "Deep Color"},
      {0, 1, false, "1"},
      {-1, 1, false, "0"},
      {62, 1, false, "4611686018427387904"},
      {63, 1, false, "9223372036854775808"},
      {64, 1, false, "18446744073709551616"},
      {128, 1, false, "340282366920938463463374607431768211456"},
      {200, 1, false, "1606938044258990275541962092341162602522202993782792835301376"},
      {kMaxColorCountBits + 1, 1, false, " "},
      {24, 3, true, ""},
      {24, -1, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatColorDepth(c.depth, c.format, c.unit, "Colors"), c.expected)
        << c.depth << " format " << c.format << " unit " << c.unit;
  }
  // 2^4096 has 1234 digits and ends in ...6.
  const std::string big = FormatColorDepth(kMaxColorCountBits, 1, false, "");
  // 4096 times log10(2) is about 1233.019: 1234 digits, and the rest of .019 gives the leading
  // 1.044. Powers of two whose exponent is a multiple of 4 end in 6.
  EXPECT_EQ(big.size(), 1234u);
  EXPECT_EQ(big.substr(0, 4), "1044");
  EXPECT_EQ(big.back(), '6');
}

TEST(FileListCellFormat, Resolutions) {
  PinnedNumberFormat pinned;
  struct Case {
    int32_t resolution, unit, extent, format;
    bool showUnit;
    const char* expected;
  };
  // Unit 1 counts per inch, 2 per centimetre, 0 is unknown. Format 0 keeps the stored unit, 1 and
  // 2 convert to dpi and dpc, 3 and 4 give the printed length in inches and centimetres. 118 per
  // cm times 2.54 is 299.72, shown as 300; 3000 pixels at 300 dpi are 10 in or 25.40 cm. With unit
  // 0 nothing is converted. An extent of 0 or a negative resolution gives a bare 0 without
  // decimals.
  const Case cases[] = {
      {118, 2, 100, 1, true, "300 dpi"},
      {300, 1, 100, 2, true, "118 dpc"},
      {300, 1, 100, 1, true, "300 dpi"},
      {300, 0, 100, 2, true, "300 dpc"},
      {300, 1, 100, 0, true, "300 dpi"},
      {118, 2, 100, 0, true, "118 dpc"},
      {300, 0, 100, 0, true, "300"},
      {300, 1, 100, 0, false, "300"},
      {300, 1, 3000, 3, false, "10.00"},
      {300, 1, 3000, 3, true, "10.00 in"},
      {10, 2, 254, 3, true, "10.00 in"},
      {300, 1, 0, 3, false, "0"},
      {300, 1, 0, 3, true, "0 in"},
      {300, 1, 3000, 4, true, "25.40 cm"},
      {118, 2, 295, 4, true, "2.50 cm"},
      {300, 0, 3000, 4, false, "10.00"},
      {-3, 1, 3000, 4, false, "0"},
      {300, 1, 3000, 5, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatImageResolution(c.resolution, c.unit, c.extent, c.format, c.showUnit), c.expected)
        << c.resolution << " unit " << c.unit << " format " << c.format;
  }
  // No resolution: blank in every format, with or without the unit.
  for (int32_t format = -1; format <= 5; ++format) {
    // Format 5 gives an empty text for a resolution of 300 but a blank here, so a resolution of 0
    // is decided before the format is looked at.
    for (bool showUnit : {false, true}) {
      EXPECT_EQ(FormatImageResolution(0, 1, 3000, format, showUnit), " ") << format;
    }
  }
}

TEST(FileListCellFormat, AspectRatios) {
  PinnedNumberFormat pinned;
  struct Case {
    int32_t width, height, format;
    const char* expected;
  };
  // Format 2 reduces by the common divisor with the longer side first: 1366x768 becomes 683:384,
  // and 1080x1920 becomes 16:9. Format 0 shows such a pair for 16:9 but falls back to the quotient
  // 1.78 for 683:384. Format 1 is the quotient alone. Two sides of 0 count as equal, while a
  // single 0 is blank in the pair formats and 0.00 as a quotient. The rows with a negative side
  // are blank.
  const Case cases[] = {
      {1920, 1080, 0, "16:9"}, {1080, 1920, 0, "16:9"}, {1920, 1080, 1, "1.78"},
      {1080, 1920, 2, "16:9"}, {1366, 768, 0, "1.78"},  {1366, 768, 2, "683:384"},
      {500, 500, 0, "1:1"},    {0, 0, 0, "1:1"},        {0, 0, 2, "1:1"},
      {0, 0, 1, "1.00"},       {0, 100, 0, " "},        {100, 0, 2, " "},
      {0, 100, 1, "0.00"},     {-4, 3, 0, " "},         {-5, -5, 2, " "},
      {4, -3, 7, " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatCellAspectRatio(c.width, c.height, c.format), c.expected)
        << c.width << "x" << c.height << " format " << c.format;
  }
}

TEST(FileListCellFormat, FrameRatesDropTrailingZeros) {
  {
    // The rate is rounded to two decimals first and trimmed afterwards: 1000.999 becomes 1001.00
    // and then 1001, and 0.001 ends as 0. The inner block ends this guard before the next one is
    // made, so the second saves the format from before the test.
    PinnedNumberFormat pinned;
    EXPECT_EQ(FormatFrameRate(25), "25");
    EXPECT_EQ(FormatFrameRate(29.97), "29.97");
    EXPECT_EQ(FormatFrameRate(23.976), "23.98");
    EXPECT_EQ(FormatFrameRate(24.5), "24.5");
    EXPECT_EQ(FormatFrameRate(0), "0");
    EXPECT_EQ(FormatFrameRate(0.001), "0");
    EXPECT_EQ(FormatFrameRate(1000.999), "1001");
  }
  // With "." between thousands, 1500 would read 1.500 if rates were grouped. Trimming has to work
  // with a decimal comma as well.
  PinnedNumberFormat comma(",", ".");
  EXPECT_EQ(FormatFrameRate(29.97), "29,97");
  EXPECT_EQ(FormatFrameRate(1500), "1500");
}

namespace {

// One filled record of each sort. Values that could be mixed up differ: the five folder counts,
// the two resolutions, and the sizes and durations of image, audio and video, so that a text shows
// which field it came from. The braced lists are positional and follow the field order of the
// record types.
struct RecordFixture {
  TFileListViewFolderInfo folder{10, 3, 4, 2, 5};
  TFileListViewVolumeInfo volume{true, "DATA"};
  TFileListViewTextInfo text{65001, kLineBreakCRLF, 12, 345, 67, true, true};
  TFileListViewImageInfo image;
  TFileListViewAudioInfo audio;
  TFileListViewVideoInfo video;
  TFileListViewDocumentInfo document{true, 12, "Ann Author", "Doc Title"};
  TFileListViewAttributeInfo attribute{"/target/file", 4, true};
  TFileListViewCheckSumInfo checksums{"md5", "crc32", "crc32b", "sha1",
                                      "sha224", "sha256", "sha384", "sha512"};
  RecordFixture() {
    image.Width = 1920;
    image.Height = 1080;
    image.ColorDepth = 24;
    image.ImageCount = 1;
    image.ResolutionHoriz = 300;
    image.ResolutionVert = 150;
    image.ResolutionUnit = 1;
    audio.Artist = "Band";
    audio.Title = "Song";
    audio.Album = "Album";
    audio.Track = "3/12";
    audio.Year = "1999";
    audio.Genre = "Rock";
    audio.Comment = "Nice";
    // This is a code and not a count: 1 is shown as "Stereo".
    audio.Channels = 1;
    audio.SampleRate = 44100;
    audio.BitRate = 128;
    audio.Duration = 125.4;
    video.Width = 640;
    video.Height = 480;
    // 1 h 2 min 5.6 s. Without milliseconds this rounds up to 01:02:06, with them it reads
    // 01:02:05:600, so rounding can be told from cutting off.
    video.Duration = 3725.6;
    video.FPS = 29.97;
  }
  // The result holds addresses of this fixture's members, so the fixture must outlive it. The
  // order is that of TFileListCellRecords, with audio and video before image, unlike the members
  // above.
  TFileListCellRecords All() const {
    return {&folder, &volume, &text, &audio, &video, &image, &document, &attribute, &checksums};
  }
};

std::string RecordCell(TFileListViewColumnType kind, const TFileListCellRecords& records,
                       const TFileListViewExportFormatInfo& options = {}) {
  std::string out = "stale";
  if (!FormatRecordCell(kind, records, options, TFileListCellTexts{}, out)) {
    EXPECT_EQ(out, "") << kind;
    return "<none>";
  }
  return out;
}

}  // namespace

TEST(FileListCellFormat, RecordCellsWithDefaultOptions) {
  PinnedNumberFormat pinned;
  const RecordFixture f;
  const TFileListCellRecords all = f.All();
  struct Case {
    TFileListViewColumnType kind;
    const char* expected;
  };
  // By default the sample and bit rates carry their unit, colour depth and resolution do not, and
  // durations are in whole seconds. All records are present, so the combined columns have a
  // choice: they take the size from the image and the duration from the audio.
  const Case cases[] = {
      {flvColFileCountDirect, "3"},
      {flvColFolderCountDirect, "2"},
      {flvColFileCountAll, "10"},
      {flvColFolderCountAll, "4"},
      {flvColFolderDeepness, "5"},
      {flvColVolumeName, "DATA"},
      {flvColTextEncoding, "UTF-8"},
      {flvColTextEncodingWithBOM, "UTF-8 BOM"},
      {flvColTextBOM, "Yes"},
      {flvColTextLineBreakType, "CRLF"},
      {flvColTextLineCount, "12"},
      {flvColTextCharCount, "345"},
      {flvColTextWordCount, "67"},
      {flvColImageWidth, "1920"},
      {flvColImageHeight, "1080"},
      {flvColImageAspectRatio, "16:9"},
      {flvColImageColorDepth, "24"},
      {flvColImageResHoriz, "300"},
      {flvColImageResVert, "150"},
      {flvColImageImgCount, "1"},
      {flvColAudioArtist, "Band"},
      {flvColAudioTitle, "Song"},
      {flvColAudioAlbum, "Album"},
      {flvColAudioTrack, "3/12"},
      {flvColAudioDuration, "02:05"},
      {flvColAudioYear, "1999"},
      {flvColAudioGenre, "Rock"},
      {flvColAudioComment, "Nice"},
      {flvColAudioSampleRate, "44100 Hz"},
      {flvColAudioBitRate, "128 kb/s"},
      {flvColAudioChannels, "Stereo"},
      {flvColVideoWidth, "640"},
      {flvColVideoHeight, "480"},
      {flvColVideoAspectRatio, "4:3"},
      {flvColVideoDuration, "01:02:06"},
      {flvColVideoFPS, "29.97"},
      {flvColDocumentAuthor, "Ann Author"},
      {flvColDocumentTitle, "Doc Title"},
      {flvColDocumentPageCount, "12"},
      {flvColAttributeRating, "4"},
      {flvColAttributeLink, "/target/file"},
      {flvColCheckSumMD5, "md5"},
      {flvColCheckSumCRC32, "crc32"},
      {flvColCheckSumCRC32B, "crc32b"},
      {flvColCheckSumSHA1, "sha1"},
      {flvColCheckSumSHA2_224, "sha224"},
      {flvColCheckSumSHA2_256, "sha256"},
      {flvColCheckSumSHA2_384, "sha384"},
      {flvColCheckSumSHA2_512, "sha512"},
      {flvColCombinedWidth, "1920"},
      {flvColCombinedHeight, "1080"},
      {flvColCombinedAspectRatio, "16:9"},
      {flvColCombinedDuration, "02:05"},
  };
  // Without records the same kinds must yield no text, although IsRecordCellKind still accepts
  // them: it judges the kind alone.
  const TFileListCellRecords none;
  for (const Case& c : cases) {
    EXPECT_TRUE(IsRecordCellKind(c.kind)) << c.kind;
    EXPECT_EQ(RecordCell(c.kind, all), c.expected) << c.kind;
    EXPECT_EQ(RecordCell(c.kind, none), "<none>") << c.kind;
  }
  // The kinds that read the item only are no record kinds.
  for (TFileListViewColumnType kind :
       {flvColName, flvColPathLength, flvColFolderLevel, flvColDateModified, flvColDateCreated,
        flvColAttributeHidden, flvColAttributeReadOnly, flvColStatus, flvColCustomInt, flvColNone,
        flvColMax}) {
    // All records are supplied in the next check, so a refusal can only come from the kind.
    EXPECT_FALSE(IsRecordCellKind(kind)) << kind;
    EXPECT_EQ(RecordCell(kind, all), "<none>") << kind;
  }
}

TEST(FileListCellFormat, RecordCellsFollowTheOptions) {
  PinnedNumberFormat pinned;
  const RecordFixture f;
  const TFileListCellRecords all = f.All();
  // Each option set below changes a text of the previous test. The two resolutions get different
  // formats, so that an option read for the wrong axis is noticed: 1920 / 300 is 6.40 in, and 150
  // / 2.54 is 59 dpc.
  TFileListViewExportFormatInfo options;
  options.EncodingWithBOM = true;
  options.ImageAspectRatioFormat = 1;
  options.VideoAspectRatioFormat = 1;
  options.CombinedAspectRatioFormat = 1;
  options.ColorDepthFormat = 1;
  options.ColorDepthShowUnit = true;
  options.ResolutionXFormat = 3;
  options.ResolutionXShowUnit = true;
  options.ResolutionYFormat = 2;
  options.ResolutionYShowUnit = true;
  options.SampleRateShowUnit = false;
  options.BitRateShowUnit = false;
  options.TrackNumberOnly = true;
  options.AudioDurationMilliseconds = true;
  options.VideoDurationMilliseconds = true;
  options.CombinedDurationMilliseconds = true;
  EXPECT_EQ(RecordCell(flvColTextEncoding, all, options), "UTF-8 BOM");
  EXPECT_EQ(RecordCell(flvColImageAspectRatio, all, options), "1.78");
  EXPECT_EQ(RecordCell(flvColVideoAspectRatio, all, options), "1.33");
  EXPECT_EQ(RecordCell(flvColCombinedAspectRatio, all, options), "1.78");
  EXPECT_EQ(RecordCell(flvColImageColorDepth, all, options), "16777216 Colors");
  EXPECT_EQ(RecordCell(flvColImageResHoriz, all, options), "6.40 in");  // 1920 px at 300 dpi
  EXPECT_EQ(RecordCell(flvColImageResVert, all, options), "59 dpc");    // 150 dpi
  EXPECT_EQ(RecordCell(flvColAudioSampleRate, all, options), "44100");
  EXPECT_EQ(RecordCell(flvColAudioBitRate, all, options), "128");
  // The stored "3/12" is cut at the slash.
  EXPECT_EQ(RecordCell(flvColAudioTrack, all, options), "3");
  EXPECT_EQ(RecordCell(flvColAudioDuration, all, options), "02:05:400");
  EXPECT_EQ(RecordCell(flvColVideoDuration, all, options), "01:02:05:600");
  EXPECT_EQ(RecordCell(flvColCombinedDuration, all, options), "02:05:400");

  // The texts of the byte-order-mark column and of the colour count.
  std::string out;
  // The text record was filled with a byte order mark, so the first of the three texts is shown;
  // the third follows the colour count.
  ASSERT_TRUE(FormatRecordCell(flvColTextBOM, all, options, {"1", "0", "Farben"}, out));
  EXPECT_EQ(out, "1");
  ASSERT_TRUE(FormatRecordCell(flvColImageColorDepth, all, options, {"1", "0", "Farben"}, out));
  EXPECT_EQ(out, "16777216 Farben");
}

TEST(FileListCellFormat, CombinedCellsPickTheirSource) {
  PinnedNumberFormat pinned;
  const RecordFixture f;
  // The later sets copy this one and add a single record, so a text that changes can only come
  // from the record added.
  TFileListCellRecords videoOnly;
  videoOnly.Video = &f.video;
  EXPECT_EQ(RecordCell(flvColCombinedWidth, videoOnly), "640");
  EXPECT_EQ(RecordCell(flvColCombinedHeight, videoOnly), "480");
  EXPECT_EQ(RecordCell(flvColCombinedAspectRatio, videoOnly), "4:3");
  EXPECT_EQ(RecordCell(flvColCombinedDuration, videoOnly), "01:02:06");

  // An image beside a video wins the sizes; the video the duration when
  // there is no audio record.
  TFileListCellRecords imageAndVideo = videoOnly;
  imageAndVideo.Image = &f.image;
  EXPECT_EQ(RecordCell(flvColCombinedWidth, imageAndVideo), "1920");
  EXPECT_EQ(RecordCell(flvColCombinedAspectRatio, imageAndVideo), "16:9");
  EXPECT_EQ(RecordCell(flvColCombinedDuration, imageAndVideo), "01:02:06");

  // An audio file with video information shows the audio duration.
  TFileListCellRecords audioAndVideo = videoOnly;
  audioAndVideo.Audio = &f.audio;
  EXPECT_EQ(RecordCell(flvColCombinedDuration, audioAndVideo), "02:05");
  EXPECT_EQ(RecordCell(flvColCombinedWidth, audioAndVideo), "640");

  // An audio record alone gives no size.
  TFileListCellRecords audioOnly;
  audioOnly.Audio = &f.audio;
  EXPECT_EQ(RecordCell(flvColCombinedWidth, audioOnly), "<none>");
  EXPECT_EQ(RecordCell(flvColCombinedDuration, audioOnly), "02:05");
}

TEST(FileListCellFormat, RecordCellsOfUnreadOrOddRecords) {
  // A record appended but not read yet shows its zero values.
  const TFileListViewImageInfo image;
  TFileListCellRecords records;
  records.Image = &image;
  // Both sides are 0, which counts as a square, while a resolution of 0 is blank.
  EXPECT_EQ(RecordCell(flvColImageWidth, records), "0");
  EXPECT_EQ(RecordCell(flvColImageAspectRatio, records), "1:1");
  EXPECT_EQ(RecordCell(flvColImageResHoriz, records), " ");
  // A checksum not computed yet is empty; a stray channel code too.
  const TFileListViewCheckSumInfo checksums;
  TFileListViewAudioInfo audio;
  audio.Channels = 9;
  records.CheckSum = &checksums;
  records.Audio = &audio;
  EXPECT_EQ(RecordCell(flvColCheckSumSHA1, records), "");
  EXPECT_EQ(RecordCell(flvColAudioChannels, records), "");
  // A video with one side 0 cannot be reduced.
  TFileListViewVideoInfo video;
  // The height keeps its initial 0, which makes this 640x0.
  video.Width = 640;
  records.Video = &video;
  EXPECT_EQ(RecordCell(flvColVideoAspectRatio, records), " ");
}
