#pragma once
// The one record of display and export options of the file list.
//
// Every output of the list (the cell table, the TXT, CSV, HTML and DIF
// texts, spreadsheets, pictures, printed pages) and part of the on-screen
// cell formatting read their options from one TFileListViewExportFormatInfo
// that the list owns (TFileListView::ExportFormat()). It is a plain record:
// the application writes its fields directly, nothing validates them, and
// the readers of each field say what they do with odd values.
//
// A default-constructed record holds every default except the four date
// formats and the monospace font, which depend on the system: the list's
// constructor fills them (the dates from its DateFormat at that moment).
//
// Colours are 0x00BBGGRR (red in the low byte).

#include "core/QKLAlignment.h"
#include "core/QKLBasic.h"
#include "filelist/FileListColumnIds.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tally {

// One column kind's look in outputs.
struct TFileListViewExportColumnFormatInfo {
  std::string Caption;                   // text in header rows
  TAlignment Alignment = taLeftJustify;  // 0 left, 1 right, 2 centre
  friend bool operator==(const TFileListViewExportColumnFormatInfo&,
                         const TFileListViewExportColumnFormatInfo&) = default;
};
// One element per exported column, in output order.
using TFileListViewExportColumnFormatInfoArray = std::vector<TFileListViewExportColumnFormatInfo>;

// Caption and alignment per column kind, indexed by the kind's ordinal
// (ColumnFormats[flvColSize]). Kinds flvColName..flvColMax are meaningful;
// the element of flvColNone only keeps the indexing direct and stays empty.
using TFileListViewExportColumnFormats =
    std::array<TFileListViewExportColumnFormatInfo, static_cast<size_t>(flvColMax) + 1>;

// The defaults: every built-in kind its column caption ("Name", "Size" ...)
// with the export alignment (sizes, counts, dimensions, durations, rates,
// rating and page counts right-aligned; names, texts, dates, checksums and
// the three aspect-ratio kinds left-aligned); the custom kinds and flvColMax
// an empty caption, left-aligned.
const TFileListViewExportColumnFormats& DefaultExportColumnFormats();

// Indexes of ImageMargins and PrintMargins: stored top, right, left, bottom.
constexpr size_t kMarginTop = 0;
constexpr size_t kMarginRight = 1;
constexpr size_t kMarginLeft = 2;
constexpr size_t kMarginBottom = 3;

constexpr uint32_t kExportColorBlack = 0x000000;
constexpr uint32_t kExportColorWhite = 0xFFFFFF;

struct TFileListViewExportFormatInfo {
  // flvColName
  bool NameWithPath = false;       // the folder of the item in front of its name
  bool NameWithExtension = true;   // the name keeps its extension
  bool NameAsLink = false;         // HTML: the name links to the file
  // Date formats (run-time letters, as DateFormat); filled by the list
  std::string DateFormatModified;  // flvColDateModified
  std::string DateFormatCreated;   // flvColDateCreated
  std::string DateFormatAccessed;  // flvColDateAccessed
  std::string ItemDateFormat;      // flvColDate
  // flvColSize
  TSizeType SizeType = sizeTypeBestUnit;
  int32_t SizeDecimalPlaces = 3;   // decimals in units above bytes
  bool SizeShowUnit = true;
  bool SizeThousandSeparator = true;
  // flvColPath: 0 full path, 1 direct folder, 2 short (8.3) path, 3 from a
  // folder level, 4 shortened to a length
  int32_t PathFormat = 0;
  bool PathTrailingDelimiter = true;
  bool PathWithName = true;
  bool PathWithExtension = true;
  int32_t PathFromLevel = 2;       // level of PathFormat 3 (0 leaves the path)
  int32_t PathMaxLength = 65;      // length of PathFormat 4 (below 1 counts as 65)
  // flvColFolder: negative counts from the item's end (-1 the folder holding
  // it), 0 and up from the root
  int32_t FolderColumnLevel = -1;
  // Yes/no texts of the attribute and byte-order-mark columns
  std::string HiddenYesText = "1";
  std::string HiddenNoText = "0";
  std::string ReadOnlyYesText = "1";
  std::string ReadOnlyNoText = "0";
  std::string BOMYesText = "1";
  std::string BOMNoText = "0";
  bool EncodingWithBOM = false;    // flvColTextEncoding names a byte-order mark
  // Images: aspect ratio 0 adaptive, 1 factor, 2 ratio; colour depth 0 bits,
  // 1 number of colours, 2 name; resolutions 0 as stored, 1 dpi, 2 dpcm,
  // 3 inches, 4 centimetres
  int32_t ImageAspectRatioFormat = 0;
  bool ColorDepthShowUnit = false;
  int32_t ColorDepthFormat = 0;
  bool ResolutionXShowUnit = false;
  int32_t ResolutionXFormat = 0;
  bool ResolutionYShowUnit = false;
  int32_t ResolutionYFormat = 0;
  // Audio
  bool SampleRateShowUnit = true;  // " Hz"
  bool BitRateShowUnit = true;     // " kb/s"
  bool TrackNumberOnly = false;    // only the digits of track numbers
  bool AudioDurationMilliseconds = false;
  // Video and combined columns (aspect ratio formats as for images)
  int32_t VideoAspectRatioFormat = 0;
  bool VideoDurationMilliseconds = false;
  int32_t CombinedAspectRatioFormat = 0;
  bool CombinedDurationMilliseconds = false;
  // Heading, header row and totals line
  bool OverallHeading = false;
  std::string OverallHeadingText = "File List";
  bool ColumnHeaders = true;
  bool TotalsCount = true;
  bool TotalsSize = true;
  bool TotalsDuration = true;
  bool TotalsLineCount = true;
  bool TotalsCharCount = true;
  bool TotalsWordCount = false;
  // Font of picture and print output in text style; filled by the list
  std::string MonospaceFontName;
  // Grouped outputs
  bool GroupHeadings = true;
  bool GroupColumnHeaders = true;
  bool GroupTotals = true;
  // TXT
  std::string TxtFillCharacter = " ";
  std::string TxtHorizontalSeparator = "-";
  std::string TxtVerticalSeparator = "  ";
  bool TxtHorizontalLines = true;
  // CSV ("%tab%" in the separator or quote stands for a tab)
  std::string CsvFieldSeparator = ";";
  std::string CsvQuoteCharacter = "\"";
  bool CsvQuoteOnlyIfNecessary = true;
  // HTML: 0 plain tables, 1 alignment and widths, 2 as 1 plus a style block
  int32_t HtmlFormattingLevel = 2;
  std::string HtmlFontName = "Arial";
  std::string HtmlFontSize = "12px";      // CSS text
  uint32_t HtmlFontColor = kExportColorBlack;
  std::string HtmlLineSpacing = "1.5";    // CSS text
  uint32_t HtmlBackgroundColor = kExportColorWhite;
  // Pictures (margins in pixels, kMarginTop ...)
  bool ImageTextStyle = false;
  std::string ImageFontName = "Arial";
  int32_t ImageFontSize = 12;
  uint32_t ImageFontColor = kExportColorBlack;
  int32_t ImageLineSpacing = 0;
  uint32_t ImageBackgroundColor = kExportColorWhite;
  std::array<int32_t, 4> ImageMargins{20, 20, 20, 20};
  // Printing (margins in centimetres, kMarginTop ...)
  bool PrintTextStyle = false;
  std::string PrintFontName = "Arial";
  int32_t PrintFontSize = 12;
  uint32_t PrintFontColor = kExportColorBlack;
  float PrintLineSpacing = 0.0f;
  std::array<float, 4> PrintMargins{2.0f, 2.0f, 2.0f, 2.0f};
  // Caption and alignment of each column kind
  TFileListViewExportColumnFormats ColumnFormats = DefaultExportColumnFormats();

  friend bool operator==(const TFileListViewExportFormatInfo&, const TFileListViewExportFormatInfo&) = default;
};

}  // namespace tally
