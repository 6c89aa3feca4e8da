// The list's text outputs: aligned plain text (TXT), CSV, an HTML page and
// DIF text, each flat or grouped. Every line end is CR LF. The writers
// hand their text out in pieces as the rows are formatted (to a file, say)
// or build it whole in one string; both give the same bytes.
//
// Rows are formatted when they are written, never held as a table: the
// flat rows straight from the items, the grouped ones through each group's
// item indexes. Where a format needs the whole table first (the column
// widths of TXT and of the grouped HTML captions), a first pass formats
// and measures every row and keeps only the widths. Saving (encodings,
// byte-order marks, files) is SaveExportText's; building alone writes no
// file.
#include "core/QKLBasic.h"
#include "core/QKLColors.h"
#include "core/QKLDocDIF.h"
#include "core/QKLTextFiles.h"
#include "filelist/FileListExportCells.h"
#include "filelist/FileListView.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tally {

namespace {

constexpr std::string_view kCRLF = "\r\n";

// Bytes a streamed text gathers before it hands them on.
constexpr size_t kTextFlushSize = 256 * 1024;

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

// Where a writer's text goes. Writers append to Text() as they like and
// call RowDone() after each row; with a sink the text gathered so far is
// handed on once it is large enough (and Finish hands on the rest), without
// one it all stays in the string. With ATrim, the text loses its leading
// line ends and every trailing character below 33, whether it is streamed
// or not. With a progress routine, every kExportProgressRowStep rows are
// reported against ATotalRows; when it answers false the writer stops as
// for a refused piece.
class TTextOut {
 public:
  TTextOut(std::string& AText, const TFileListView::TExportSink* ASink, bool ATrim,
           const TFileListView::TExportProgress* AProgress = nullptr, int64_t ATotalRows = 0)
      : text_(AText), sink_(ASink), trim_(ATrim), progress_(AProgress != nullptr && *AProgress ? AProgress : nullptr),
        totalRows_(ATotalRows) {
    text_.clear();
  }

  std::string& Text() { return text_; }
  // False once the sink refused a piece: the writer stops.
  bool Ok() const { return ok_; }

  void RowDone() {
    if (sink_ != nullptr && text_.size() >= kTextFlushSize) Hand(false);
    if (progress_ != nullptr && ++rows_ % TFileListView::kExportProgressRowStep == 0 &&
        !(*progress_)(rows_, totalRows_)) {
      ok_ = false;
      text_.clear();
    }
  }

  // Hands on what is left; false when the sink refused a piece.
  bool Finish() {
    if (sink_ != nullptr) {
      Hand(true);
      return ok_;
    }
    if (trim_) {
      const size_t first = text_.find_first_not_of("\r\n");
      size_t last = text_.size();
      while (last > 0 && static_cast<unsigned char>(text_[last - 1]) < 33) --last;
      if (first == std::string::npos || first >= last) {
        text_.clear();
      } else {
        text_.erase(last);
        text_.erase(0, first);
      }
    }
    return ok_;
  }

 private:
  void Hand(bool AAtEnd) {
    if (!ok_) {
      text_.clear();
      return;
    }
    size_t start = 0;
    size_t end = text_.size();
    if (trim_) {
      // Line ends before the first other character go; characters below 33
      // at the end wait until something else follows them (and go at the
      // very end).
      if (!started_) {
        start = text_.find_first_not_of("\r\n");
        if (start == std::string::npos) start = end;
      }
      size_t keep = end;
      while (keep > start && static_cast<unsigned char>(text_[keep - 1]) < 33) --keep;
      if (keep > start) started_ = true;
      end = keep;
    }
    if (end > start && !(*sink_)(std::string_view(text_).substr(start, end - start))) ok_ = false;
    if (AAtEnd || !ok_) {
      text_.clear();
    } else {
      text_.erase(0, end);
    }
  }

  std::string& text_;
  const TFileListView::TExportSink* sink_;
  bool trim_;
  const TFileListView::TExportProgress* progress_;
  int64_t totalRows_;
  int64_t rows_ = 0;
  bool started_ = false;  // trimming: a character other than a line end went out
  bool ok_ = true;
};

// The item rows of a set of groups.
int64_t GroupItemRows(const TFileListView::TFileListViewExportGroupArray& AGroups) {
  int64_t rows = 0;
  for (const auto& group : AGroups) rows += static_cast<int64_t>(group.ItemIndexes.size());
  return rows;
}

// The rows a text writer writes: the flat rows of the first items, or the
// groups' rows through their item indexes. Each row is formatted when it
// is asked for; the row handed to a visitor is reused for the next one.
class TTextRows {
 public:
  TTextRows(const TFileListView& AList, const TFileListView::TFileListViewExportGroupArray* AGroups,
            size_t AFlatRows)
      : list_(AList), formatter_(AList), groups_(AGroups), flatRows_(AFlatRows) {}

  // AWidths[j] := the most code points of cell j over every row to be
  // written, when that is more than AWidths[j] holds.
  void Measure(std::vector<size_t>& AWidths) const {
    MeasureExportCells(list_, flatRows_, groups_, &UTF8Length, AWidths);
  }

  bool Grouped() const { return groups_ != nullptr; }
  const TFileListView::TFileListViewExportGroupArray& Groups() const { return *groups_; }
  size_t FlatRows() const { return flatRows_; }

  // AVisit(row, item index) for each flat row in order; false stops.
  template <typename TVisit>
  bool ForEachFlatRow(TVisit AVisit) const {
    for (size_t i = 0; i < flatRows_; ++i) {
      formatter_.FormatRow(static_cast<int32_t>(i), row_);
      if (!AVisit(static_cast<const TStrArray&>(row_), static_cast<int32_t>(i))) return false;
    }
    return true;
  }

  // The same for the rows of one group.
  template <typename TVisit>
  bool ForEachGroupRow(const TFileListView::TFileListViewExportGroup& AGroup, TVisit AVisit) const {
    for (int32_t index : AGroup.ItemIndexes) {
      formatter_.FormatRow(index, row_);
      if (!AVisit(static_cast<const TStrArray&>(row_), index)) return false;
    }
    return true;
  }


 private:
  const TFileListView& list_;
  TFileListExportRowFormatter formatter_;
  const TFileListView::TFileListViewExportGroupArray* groups_;
  size_t flatRows_;
  mutable TStrArray row_;
};

// A text repeated without end and cut after whole code points: Prefix(n) is
// the first n code points of unit unit unit ... (nothing for an empty unit).
class TRepeatedText {
 public:
  TRepeatedText(std::string_view AUnit, size_t AMaxCodePoints) {
    for (size_t pos = 0; pos < AUnit.size(); pos += UTF8CharLen(AUnit, pos)) {
      unitOffsets_.push_back(pos);
    }
    unitOffsets_.push_back(AUnit.size());
    unitCodePoints_ = unitOffsets_.size() - 1;
    if (unitCodePoints_ == 0) return;
    const size_t repeats = AMaxCodePoints / unitCodePoints_ + 1;
    text_.reserve(repeats * AUnit.size());
    for (size_t k = 0; k < repeats; ++k) text_ += AUnit;
    maxCodePoints_ = repeats * unitCodePoints_;
  }

  std::string_view Prefix(size_t ACodePoints) const {
    if (unitCodePoints_ == 0) return {};
    ACodePoints = std::min(ACodePoints, maxCodePoints_);
    const size_t bytes = ACodePoints / unitCodePoints_ * (unitOffsets_.back()) +
                         unitOffsets_[ACodePoints % unitCodePoints_];
    return std::string_view(text_).substr(0, bytes);
  }

 private:
  std::string text_;
  std::vector<size_t> unitOffsets_;  // byte offset of each code point of the unit, then its size
  size_t unitCodePoints_ = 0;
  size_t maxCodePoints_ = 0;
};

// ---------------------------------------------------------------------------
// TXT
// ---------------------------------------------------------------------------

// Column widths, fill and rule of one aligned text, measured in a first
// pass over the rows that are then written (none without ARows: only the
// captions count).
struct TTxtLayout {
  TTxtLayout(const TFileListViewExportFormatInfo& AOptions,
             const TFileListViewExportColumnFormatInfoArray& AFormats, bool ACaptionsCount,
             const TTextRows* ARows)
      : options(AOptions), formats(AFormats) {
    const size_t columnCount = AFormats.size();
    widths.assign(columnCount, 0);
    captionLengths.resize(columnCount);
    for (size_t j = 0; j < columnCount; ++j) {
      captionLengths[j] = UTF8Length(AFormats[j].Caption);
      if (ACaptionsCount) widths[j] = captionLengths[j];
    }
    if (ARows != nullptr) ARows->Measure(widths);
    size_t maxWidth = 0;
    for (size_t width : widths) {
      tableWidth += width;
      maxWidth = std::max(maxWidth, width);
    }
    const size_t separatorLength = UTF8Length(AOptions.TxtVerticalSeparator);
    if (columnCount > 1) tableWidth += (columnCount - 1) * separatorLength;
    fill = TRepeatedText(AOptions.TxtFillCharacter, maxWidth);

    // The rule: the separator, then as much of it repeated as the table is
    // wider than the separator.
    const std::string& h = AOptions.TxtHorizontalSeparator;
    const size_t hLength = UTF8Length(h);
    rule = h;
    if (tableWidth > hLength) rule += TRepeatedText(h, tableWidth).Prefix(tableWidth - hLength);
    rule += kCRLF;
  }

  // Appends t aligned in column j (t has ALength code points).
  void AppendAligned(std::string& AOut, std::string_view AText, size_t ALength, size_t AColumn) const {
    const size_t width = widths[AColumn];
    if (ALength >= width) {
      AOut += AText;
      return;
    }
    const size_t v = width - ALength;
    switch (formats[AColumn].Alignment) {
      case taRightJustify:
        AOut += fill.Prefix(v);
        AOut += AText;
        break;
      case taCenter:
        AOut += fill.Prefix(v / 2);
        AOut += AText;
        AOut += fill.Prefix(v - v / 2);
        break;
      default:
        AOut += AText;
        AOut += fill.Prefix(v);
        break;
    }
  }

  // The aligned caption line, without line end.
  void AppendCaptionLine(std::string& AOut) const {
    for (size_t j = 0; j < formats.size(); ++j) {
      if (j > 0) AOut += options.TxtVerticalSeparator;
      AppendAligned(AOut, formats[j].Caption, captionLengths[j], j);
    }
  }

  // The aligned line of a row, without line end.
  void AppendRowLine(std::string& AOut, const TStrArray& ARow) const {
    for (size_t j = 0; j < formats.size(); ++j) {
      if (j > 0) AOut += options.TxtVerticalSeparator;
      const std::string_view cell = j < ARow.size() ? std::string_view(ARow[j]) : std::string_view();
      AppendAligned(AOut, cell, UTF8Length(cell), j);
    }
  }

  const TFileListViewExportFormatInfo& options;
  const TFileListViewExportColumnFormatInfoArray& formats;
  std::vector<size_t> widths;
  std::vector<size_t> captionLengths;
  size_t tableWidth = 0;
  TRepeatedText fill{std::string_view(), 0};
  std::string rule;  // with its line end
};

void AppendOverallHeading(const TFileListViewExportFormatInfo& AOptions, std::string& AText) {
  if (AOptions.OverallHeading && !AOptions.OverallHeadingText.empty()) {
    AText += AOptions.OverallHeadingText;
    AText += kCRLF;
    AText += kCRLF;
  }
}

// ---------------------------------------------------------------------------
// CSV
// ---------------------------------------------------------------------------

// "%tab%" in any letter case stands for a tab.
std::string ReplaceTabMarker(std::string_view AText) {
  return ReplaceTextEx(AText, "%tab%", "\t", rfReplaceAll | rfIgnoreCase);
}

struct TCsvStyle {
  explicit TCsvStyle(const TFileListViewExportFormatInfo& AOptions)
      : separator(ReplaceTabMarker(AOptions.CsvFieldSeparator)),
        quote(ReplaceTabMarker(AOptions.CsvQuoteCharacter)),
        forced(!AOptions.CsvQuoteOnlyIfNecessary) {
    if (quote.empty()) {
      quote = "\"";
      forced = false;
    }
    doubledQuote = quote;
    doubledQuote += quote;
    // With a quote and a separator of one byte each (the usual case) one
    // look at each byte of a field tells whether it needs quotes.
    singleBytes = quote.size() == 1 && separator.size() <= 1;
    if (singleBytes) {
      special[static_cast<unsigned char>(quote[0])] = true;
      if (!separator.empty()) special[static_cast<unsigned char>(separator[0])] = true;
      special['\r'] = special['\n'] = true;
    }
  }

  bool NeedsQuotes(std::string_view AField) const {
    if (forced) return true;
    if (singleBytes) {
      for (char c : AField) {
        if (special[static_cast<unsigned char>(c)]) return true;
      }
      return false;
    }
    // A line break always quotes: unquoted, it would split the record.
    return AField.find(quote) != std::string_view::npos ||
           (!separator.empty() && AField.find(separator) != std::string_view::npos) ||
           AField.find_first_of("\r\n") != std::string_view::npos;
  }

  void AppendField(std::string& AOut, std::string_view AField) const {
    if (!NeedsQuotes(AField)) {
      AOut += AField;
      return;
    }
    AOut += quote;
    size_t start = 0;
    for (size_t hit = AField.find(quote); hit != std::string_view::npos;
         hit = AField.find(quote, start)) {
      AOut.append(AField.substr(start, hit - start));
      AOut += doubledQuote;
      start = hit + quote.size();
    }
    AOut.append(AField.substr(start));
    AOut += quote;
  }

  template <typename TCells, typename TCellText>
  void AppendLine(std::string& AOut, const TCells& ACells, TCellText ACellText) const {
    for (size_t j = 0; j < ACells.size(); ++j) {
      if (j > 0) AOut += separator;
      AppendField(AOut, ACellText(ACells[j]));
    }
    AOut += kCRLF;
  }

  std::string separator;
  std::string quote;
  std::string doubledQuote;
  bool forced = false;
  bool singleBytes = false;
  std::array<bool, 256> special{};  // bytes that make a field need quotes
};

void WriteCsv(const TFileListViewExportFormatInfo& AOptions,
              const TFileListViewExportColumnFormatInfoArray& AFormats, const TTextRows& ARows,
              TTextOut& AOut) {
  const TCsvStyle style(AOptions);
  std::string& text = AOut.Text();
  const auto captionText = [](const TFileListViewExportColumnFormatInfo& f) -> std::string_view {
    return f.Caption;
  };
  const auto cellText = [](const std::string& ACell) -> std::string_view { return ACell; };
  const auto writeRow = [&](const TStrArray& ARow, int32_t) {
    style.AppendLine(text, ARow, cellText);
    AOut.RowDone();
    return AOut.Ok();
  };
  if (AOptions.ColumnHeaders) style.AppendLine(text, AFormats, captionText);
  if (!ARows.Grouped()) {
    ARows.ForEachFlatRow(writeRow);
    return;
  }
  for (const auto& group : ARows.Groups()) {
    text += kCRLF;
    // The heading stands alone on its line, unquoted, unless a line break
    // in it would split it.
    if (group.Heading.find_first_of("\r\n") != std::string::npos) {
      style.AppendField(text, group.Heading);
    } else {
      text += group.Heading;
    }
    text += kCRLF;
    if (!ARows.ForEachGroupRow(group, writeRow)) return;
  }
}

// ---------------------------------------------------------------------------
// HTML
// ---------------------------------------------------------------------------

void AppendHtmlEscaped(std::string& AOut, std::string_view AText) {
  size_t start = 0;
  for (size_t k = 0; k < AText.size(); ++k) {
    std::string_view reference;
    switch (AText[k]) {
      case '&': reference = "&amp;"; break;
      case '<': reference = "&lt;"; break;
      case '>': reference = "&gt;"; break;
      case '"': reference = "&quot;"; break;
      default: continue;
    }
    AOut.append(AText.substr(start, k - start));
    AOut += reference;
    start = k + 1;
  }
  AOut.append(AText.substr(start));
}

// Style settings come from settings files that users exchange: a value that
// could leave its place in the style block is replaced by the default.
std::string_view SafeStyleValue(std::string_view AValue, std::string_view ADefault) {
  for (char c : AValue) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || c == '<' || c == '>' || c == '"' || c == '{' || c == '}' ||
        c == ';') {
      return ADefault;
    }
  }
  return AValue;
}

// "file://" and the path percent-encoded (RFC 8089): unreserved characters,
// sub-delimiters, ":", "@", "/", "[" and "]" stay, every other byte becomes
// %XX with upper-case digits.
void AppendFileUrl(std::string& AOut, std::string_view APath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kKept = "-._~!$&'()*+,;=:@/[]";
  AOut += APath.empty() || APath[0] != '/' ? "file:///" : "file://";
  for (char c : APath) {
    const auto u = static_cast<unsigned char>(c);
    const bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    if (alnum || kKept.find(c) != std::string_view::npos) {
      AOut += c;
    } else {
      AOut += '%';
      AOut += kHex[u >> 4];
      AOut += kHex[u & 0x0F];
    }
  }
}

// "width * 100 / total" with two decimals and "." whatever the locale; an
// empty table shares the width equally.
std::string PercentText(size_t AWidth, size_t ATotal, size_t AColumnCount) {
  const double percent = ATotal > 0 ? static_cast<double>(AWidth) * 100.0 / static_cast<double>(ATotal)
                                    : 100.0 / static_cast<double>(std::max<size_t>(AColumnCount, 1));
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), percent, std::chars_format::fixed, 2);
  return std::string(buffer.data(), result.ptr);
}

struct THtmlWriter {
  THtmlWriter(const TFileListView& AList, const TFileListViewExportColumnFormatInfoArray& AFormats,
              std::string& AOut)
      : list(AList), options(AList.ExportFormat()), formats(AFormats), out(AOut) {
    const int32_t level = options.HtmlFormattingLevel;
    aligned = level == 1 || level == 2;
    for (size_t j = 0; j < AList.ExportColumns().size(); ++j) {
      linkColumn.push_back(options.NameAsLink && AList.ExportColumns()[j].ColumnType == flvColName);
    }
  }

  void AppendHead() {
    out += "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>";
    AppendHtmlEscaped(out, list.FileListTitle());
    out += "</title>";
    out += kCRLF;
    if (options.HtmlFormattingLevel == 2) {
      const TFileListViewExportFormatInfo defaults;
      out += "<style type=\"text/css\">\r\n<!--\r\n";
      out += "body{font-family:\"";
      out += SafeStyleValue(options.HtmlFontName, defaults.HtmlFontName);
      out += "\";font-size:";
      out += SafeStyleValue(options.HtmlFontSize, defaults.HtmlFontSize);
      out += ";";
      out += "color:#";
      out += ColorToHexText(options.HtmlFontColor);
      out += ";line-height:";
      out += SafeStyleValue(options.HtmlLineSpacing, defaults.HtmlLineSpacing);
      out += ";";
      out += "background-color:#";
      out += ColorToHexText(options.HtmlBackgroundColor);
      out += "}";
      out += kCRLF;
      out += "-->\r\n</style> \r\n";
    }
    out += "</head><body>\r\n";
    if (options.OverallHeading && !options.OverallHeadingText.empty()) {
      out += "<h1>";
      AppendHtmlEscaped(out, options.OverallHeadingText);
      out += "</h1>";
      out += kCRLF;
    }
  }

  void AppendTableStart() {
    out += aligned ? "<table style=\"width:100%\">\r\n" : "<table>\r\n";
  }
  void AppendTableEnd() { out += "</table>\r\n"; }

  void AppendParagraph(std::string_view AText) {
    out += aligned ? "<p style=\"font-style:italic\">" : "<p>";
    AppendHtmlEscaped(out, AText);
    out += "</p>";
    out += kCRLF;
  }

  void AppendFlatCaptionRow() {
    out += "<tr>";
    for (const TFileListViewExportColumnFormatInfo& format : formats) {
      if (!aligned) {
        out += "<td>";
      } else if (format.Alignment == taRightJustify) {
        out += "<td style=\"text-align:right;font-weight:bold\">";
      } else if (format.Alignment == taCenter) {
        out += "<td style=\"text-align:center;font-weight:bold\">";
      } else {
        out += "<td style=\"font-weight:bold\">";
      }
      AppendHtmlEscaped(out, format.Caption);
      out += "</td>";
    }
    out += "</tr>";
    out += kCRLF;
  }

  // AWidths / ATableWidth: the TXT widths of the grouped table.
  void AppendGroupedCaptionRow(const std::vector<size_t>& AWidths, size_t ATableWidth) {
    out += "<tr>";
    for (size_t j = 0; j < formats.size(); ++j) {
      const TFileListViewExportColumnFormatInfo& format = formats[j];
      if (!aligned) {
        out += "<td>";
      } else {
        if (format.Alignment == taRightJustify) {
          out += "<td style=\"text-align:right;font-weight:bold;width:";
        } else if (format.Alignment == taCenter) {
          out += "<td style=\"text-align:center;font-weight:bold;width:";
        } else {
          out += "<td style=\"font-weight:bold;width:";
        }
        out += PercentText(AWidths[j], ATableWidth, formats.size());
        out += "%\">";
      }
      AppendHtmlEscaped(out, format.Caption);
      out += "</td>";
    }
    out += "</tr>\r\n";
  }

  void AppendRow(const TStrArray& ARow, int32_t AItemIndex) {
    out += "<tr>";
    for (size_t j = 0; j < formats.size(); ++j) {
      if (!aligned || formats[j].Alignment == taLeftJustify) {
        out += "<td>";
      } else if (formats[j].Alignment == taRightJustify) {
        out += "<td style=\"text-align:right\">";
      } else {
        out += "<td style=\"text-align:center\">";
      }
      const std::string_view cell = j < ARow.size() ? std::string_view(ARow[j]) : std::string_view();
      const TFileListViewItem* item = linkColumn[j] ? list.Item(AItemIndex) : nullptr;
      if (item != nullptr) {
        link.clear();
        AppendFileUrl(link, item->FullPath);
        out += "<a href=\"";
        AppendHtmlEscaped(out, link);
        out += "\">";
        AppendHtmlEscaped(out, cell);
        out += "</a>";
      } else {
        AppendHtmlEscaped(out, cell);
      }
      out += "</td>";
    }
    out += "</tr>";
    out += kCRLF;
  }

  void AppendPageEnd() { out += "</body></html>"; }

  const TFileListView& list;
  const TFileListViewExportFormatInfo& options;
  const TFileListViewExportColumnFormatInfoArray& formats;
  std::string& out;
  bool aligned = false;
  std::vector<bool> linkColumn;
  std::string link;
};

// Saves what AWrite hands its sink as a text file; AError := the error
// number of a failure (0 when AProgress stopped the save: nothing failed).
bool SaveTextFile(const std::string& AFileName, int32_t ACode, bool AWithMark, int* AError,
                  const TFileListView::TExportProgress& AProgress,
                  const std::function<bool(const TFileListView::TExportSink&)>& AWrite) {
  TTextFileWriter file(AFileName, ACode, AWithMark);
  bool refused = false;
  const bool written = AWrite([&file, &refused](std::string_view APiece) {
    if (file.Write(APiece)) return true;
    refused = true;
    return false;
  });
  const bool ok = written && file.Commit();
  const bool stopped = !written && !refused && AProgress;
  if (AError != nullptr) *AError = ok || stopped ? 0 : (file.Error() != 0 ? file.Error() : EIO);
  return ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------

void TFileListView::BuildExportText(int32_t AKind, std::string& AText, int32_t AMaxRows) const {
  WriteExportTextTo(AKind, nullptr, AText, AMaxRows);
}

bool TFileListView::BuildExportText(int32_t AKind, std::string& AText, int32_t AMaxRows,
                                    const std::function<bool(int64_t, int64_t)>& AProgress) const {
  if (WriteExportTextTo(AKind, nullptr, AText, AMaxRows, &AProgress)) return true;
  AText.clear();
  return false;
}

bool TFileListView::WriteExportText(int32_t AKind, const TExportSink& ASink, int32_t AMaxRows,
                                    const TExportProgress& AProgress) const {
  std::string buffer;
  return WriteExportTextTo(AKind, &ASink, buffer, AMaxRows, &AProgress);
}

void TFileListView::GetExportText(int32_t AKind, std::string& AText, int32_t AMaxRows) const {
  AText.clear();
  if (!ExportTextApplies(AKind)) return;
  WriteFlatText(AKind, nullptr, AText, AMaxRows);
}

void TFileListView::GetExportTextGrouped(int32_t AKind, std::string& AText, int32_t AMaxRows) const {
  AText.clear();
  if (!ExportTextApplies(AKind)) return;
  WriteGroupedText(AKind, nullptr, AText, AMaxRows);
}

bool TFileListView::ExportTextApplies(int32_t AKind) const {
  return !fileItems_.empty() && (AKind == kExportTextTXT || AKind == kExportTextCSV ||
                                 AKind == kExportTextHTML || AKind == kExportTextDIF);
}

bool TFileListView::WriteExportTextTo(int32_t AKind, const TExportSink* ASink, std::string& AText,
                                      int32_t AMaxRows, const TExportProgress* AProgress) const {
  AText.clear();
  if (!ExportTextApplies(AKind)) return true;
  if (ExportGroupingApplies()) return WriteGroupedText(AKind, ASink, AText, AMaxRows, AProgress);
  return WriteFlatText(AKind, ASink, AText, AMaxRows, AProgress);
}

bool TFileListView::WriteDifText(const TExportSink* ASink, std::string& AText, int32_t AMaxRows,
                                 const TExportProgress* AProgress) const {
  const TFileListExportTableRows rows(*this, true, true, AMaxRows);
  TTextOut out(AText, ASink, false, AProgress, static_cast<int64_t>(rows.RowCount()));
  std::string& text = out.Text();
  TDocDIF::AppendHeader(text, FileListTitle(), rows.ColumnCount(), rows.RowCount());
  rows.ForEachRow([&](const TStrArray& ARow) {
    TDocDIF::AppendTuple(text, ARow);
    out.RowDone();
    return out.Ok();
  });
  if (out.Ok()) TDocDIF::AppendEnd(text);
  return out.Finish();
}

bool TFileListView::WriteFlatText(int32_t AKind, const TExportSink* ASink, std::string& AText,
                                  int32_t AMaxRows, const TExportProgress* AProgress) const {
  if (AKind == kExportTextDIF) return WriteDifText(ASink, AText, AMaxRows, AProgress);

  const size_t rowCount = AMaxRows >= 0 ? std::min(fileItems_.size(), static_cast<size_t>(AMaxRows))
                                        : fileItems_.size();
  const TTextRows rows(*this, nullptr, rowCount);
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormats(formats);
  const TFileListViewExportFormatInfo& options = exportFormat_;
  TTextOut out(AText, ASink, false, AProgress, static_cast<int64_t>(rowCount));
  std::string& text = out.Text();

  if (AKind == kExportTextCSV) {
    WriteCsv(options, formats, rows, out);
    return out.Finish();
  }

  if (AKind == kExportTextTXT) {
    const TTxtLayout layout(options, formats, options.ColumnHeaders, &rows);
    AppendOverallHeading(options, text);
    if (options.ColumnHeaders) {
      layout.AppendCaptionLine(text);
      text += kCRLF;
      if (options.TxtHorizontalLines) text += layout.rule;
    }
    rows.ForEachFlatRow([&](const TStrArray& ARow, int32_t AIndex) {
      if (AIndex > 0) text += kCRLF;
      layout.AppendRowLine(text, ARow);
      out.RowDone();
      return out.Ok();
    });
    if (out.Ok() && HasTotals()) {
      text += kCRLF;
      if (options.TxtHorizontalLines) text += layout.rule;
      std::string totals;
      GetTotalsText(totals);
      text += totals;
    }
    return out.Finish();
  }

  // HTML
  THtmlWriter html(*this, formats, text);
  html.AppendHead();
  html.AppendTableStart();
  if (options.ColumnHeaders) html.AppendFlatCaptionRow();
  rows.ForEachFlatRow([&](const TStrArray& ARow, int32_t AIndex) {
    html.AppendRow(ARow, AIndex);
    out.RowDone();
    return out.Ok();
  });
  html.AppendTableEnd();
  if (HasTotals()) {
    std::string totals;
    GetTotalsText(totals);
    html.AppendParagraph(totals);
  }
  html.AppendPageEnd();
  return out.Finish();
}

bool TFileListView::WriteGroupedText(int32_t AKind, const TExportSink* ASink, std::string& AText,
                                     int32_t AMaxRows, const TExportProgress* AProgress) const {
  if (AKind == kExportTextDIF) return WriteDifText(ASink, AText, AMaxRows, AProgress);

  TFileListViewExportGroupArray groups;
  GetExportGroups(groups, AMaxRows, false);
  const TTextRows rows(*this, &groups, 0);
  const int64_t itemRows = GroupItemRows(groups);
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormats(formats);
  const TFileListViewExportFormatInfo& options = exportFormat_;
  const bool totals = HasTotals();
  const bool groupTotals = totals && options.GroupTotals;
  std::string totalsLine;

  if (AKind == kExportTextCSV) {
    TTextOut out(AText, ASink, false, AProgress, itemRows);
    WriteCsv(options, formats, rows, out);
    return out.Finish();
  }

  if (AKind == kExportTextTXT) {
    // Captions printed per group count for the widths as the top one does.
    const TTxtLayout layout(options, formats, options.ColumnHeaders || options.GroupColumnHeaders, &rows);
    TTextOut out(AText, ASink, true, AProgress, itemRows);
    std::string& text = out.Text();
    AppendOverallHeading(options, text);
    if (options.ColumnHeaders && !options.GroupColumnHeaders) {
      layout.AppendCaptionLine(text);
      text += kCRLF;
      if (options.TxtHorizontalLines) text += layout.rule;
      if (options.GroupHeadings) text += kCRLF;
    }
    for (size_t g = 0; g < groups.size() && out.Ok(); ++g) {
      const TFileListViewExportGroup& group = groups[g];
      if (g > 0) text += kCRLF;
      if (options.GroupHeadings) {
        text += group.Heading;
        text += kCRLF;
        if (options.TxtHorizontalLines) text += layout.rule;
      }
      if (options.GroupColumnHeaders) {
        layout.AppendCaptionLine(text);
        text += kCRLF;
        if (options.TxtHorizontalLines) text += layout.rule;
      }
      rows.ForEachGroupRow(group, [&](const TStrArray& ARow, int32_t) {
        layout.AppendRowLine(text, ARow);
        text += kCRLF;
        out.RowDone();
        return out.Ok();
      });
      if (groupTotals) {
        if (options.TxtHorizontalLines) text += layout.rule;
        GetGroupTotalsText(group, totalsLine);
        if (!totalsLine.empty()) {
          text += totalsLine;
          text += kCRLF;
        }
      }
    }
    if (out.Ok() && totals) {
      text += kCRLF;
      if (options.TxtHorizontalLines) text += layout.rule;
      GetTotalsText(totalsLine);
      text += totalsLine;
    }
    // Only line ends go at the start (the fill before a right-aligned first
    // caption stays); the end loses every character below 33.
    return out.Finish();
  }

  // HTML: the caption rows share the table width as the TXT columns do,
  // which takes a measuring pass only when they show widths.
  const bool captionWidths = options.GroupColumnHeaders &&
                             (options.HtmlFormattingLevel == 1 || options.HtmlFormattingLevel == 2);
  const TTxtLayout layout(options, formats, options.ColumnHeaders || options.GroupColumnHeaders,
                          captionWidths ? &rows : nullptr);
  TTextOut out(AText, ASink, false, AProgress, itemRows);
  std::string& text = out.Text();
  THtmlWriter html(*this, formats, text);
  html.AppendHead();
  for (const TFileListViewExportGroup& group : groups) {
    if (!out.Ok()) break;
    if (options.GroupHeadings) {
      text += "<h2>";
      AppendHtmlEscaped(text, group.Heading);
      text += "</h2>";
      text += kCRLF;
    }
    html.AppendTableStart();
    if (options.GroupColumnHeaders) html.AppendGroupedCaptionRow(layout.widths, layout.tableWidth);
    rows.ForEachGroupRow(group, [&](const TStrArray& ARow, int32_t AIndex) {
      html.AppendRow(ARow, AIndex);
      out.RowDone();
      return out.Ok();
    });
    html.AppendTableEnd();
    if (groupTotals) {
      GetGroupTotalsText(group, totalsLine);
      if (!totalsLine.empty()) html.AppendParagraph(totalsLine);
    }
  }
  if (totals) {
    GetTotalsText(totalsLine);
    html.AppendParagraph(totalsLine);
  }
  html.AppendPageEnd();
  return out.Finish();
}

bool TFileListView::SaveExportText(int32_t AKind, const std::string& AFileName, int32_t ACode,
                                   bool AWithMark, int* AError, const TExportProgress& AProgress) const {
  return SaveTextFile(AFileName, ACode, AWithMark, AError, AProgress, [&](const TExportSink& ASink) {
    return WriteExportText(AKind, ASink, -1, AProgress);
  });
}

bool TFileListView::SaveAsDIF(const std::string& AFileName, int* AError, const TExportProgress& AProgress) const {
  // UTF-8 without mark, whatever the list holds (an empty list gives the
  // document of an empty table).
  return SaveTextFile(AFileName, kCodeUTF8, false, AError, AProgress, [&](const TExportSink& ASink) {
    std::string buffer;
    return WriteDifText(&ASink, buffer, -1, &AProgress);
  });
}

void TFileListView::GetExportTextTXT(std::string& AText) const {
  BuildExportText(kExportTextTXT, AText);
}

void TFileListView::GetExportTextCSV(std::string& AText) const {
  BuildExportText(kExportTextCSV, AText);
}

void TFileListView::GetExportTextHTML(std::string& AText) const {
  BuildExportText(kExportTextHTML, AText);
}

void TFileListView::GetExportTextDIF(std::string& AText) const {
  BuildExportText(kExportTextDIF, AText);
}

void TFileListView::GetClipboardText(std::string& AText) const { GetClipboardText(AText, TExportProgress()); }

bool TFileListView::GetClipboardText(std::string& AText, const TExportProgress& AProgress) const {
  AText.clear();
  if (fileItems_.empty()) return true;
  // A local copy: the list's own options never change, not even for a moment.
  TFileListViewExportFormatInfo options = exportFormat_;
  options.CsvFieldSeparator = "\t";
  options.CsvQuoteOnlyIfNecessary = true;
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormats(formats);
  if (ExportGroupingApplies()) {
    TFileListViewExportGroupArray groups;
    GetExportGroups(groups, -1, false);
    TTextOut out(AText, nullptr, false, &AProgress, GroupItemRows(groups));
    WriteCsv(options, formats, TTextRows(*this, &groups, 0), out);
    if (out.Finish()) return true;
  } else {
    TTextOut out(AText, nullptr, false, &AProgress, static_cast<int64_t>(fileItems_.size()));
    WriteCsv(options, formats, TTextRows(*this, nullptr, fileItems_.size()), out);
    if (out.Finish()) return true;
  }
  AText.clear();
  return false;
}

}  // namespace tally
