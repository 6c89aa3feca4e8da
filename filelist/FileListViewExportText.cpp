// The list's text outputs: aligned plain text (TXT), CSV, an HTML page and
// DIF text, each flat or grouped, built as one UTF-8 string in memory. Every
// line end is CR LF. Saving (encodings, byte-order marks, files) belongs to
// the callers; these writers only build the text.
//
// Each output string is reserved from the cell sizes and appended to; each
// cell's code points are counted once per text.
#include "core/QKLBasic.h"
#include "core/QKLColors.h"
#include "core/QKLDocDIF.h"
#include "filelist/FileListView.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

namespace {

constexpr std::string_view kCRLF = "\r\n";

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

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

// Where the cells of a table come from: the flat table or the groups.
struct TTextSource {
  const TStrArray2D* FlatRows = nullptr;  // flat form
  const TFileListView::TFileListViewExportGroupArray* Groups = nullptr;  // grouped form
};

size_t TextBytesOfRows(const TStrArray2D& ARows) {
  size_t bytes = 0;
  for (const TStrArray& row : ARows) {
    for (const std::string& cell : row) bytes += cell.size();
  }
  return bytes;
}

size_t TextBytes(const TTextSource& ASource) {
  if (ASource.FlatRows != nullptr) return TextBytesOfRows(*ASource.FlatRows);
  size_t bytes = 0;
  for (const auto& group : *ASource.Groups) bytes += group.Heading.size() + TextBytesOfRows(group.Rows);
  return bytes;
}

size_t RowCount(const TTextSource& ASource) {
  if (ASource.FlatRows != nullptr) return ASource.FlatRows->size();
  size_t rows = 0;
  for (const auto& group : *ASource.Groups) rows += group.Rows.size();
  return rows;
}

// ---------------------------------------------------------------------------
// TXT
// ---------------------------------------------------------------------------

// Column widths, fill and rule of one aligned text. The code points of
// every cell are counted once, in the order the rows are written.
struct TTxtLayout {
  TTxtLayout(const TFileListViewExportFormatInfo& AOptions,
             const TFileListViewExportColumnFormatInfoArray& AFormats, bool ACaptionsCount,
             const TTextSource& ASource)
      : options(AOptions), formats(AFormats) {
    const size_t columnCount = AFormats.size();
    widths.assign(columnCount, 0);
    captionLengths.resize(columnCount);
    for (size_t j = 0; j < columnCount; ++j) {
      captionLengths[j] = UTF8Length(AFormats[j].Caption);
      if (ACaptionsCount) widths[j] = captionLengths[j];
    }
    cellLengths.reserve(RowCount(ASource) * columnCount);
    const auto measure = [&](const TStrArray2D& ARows) {
      for (const TStrArray& row : ARows) {
        for (size_t j = 0; j < columnCount; ++j) {
          const size_t length = j < row.size() ? UTF8Length(row[j]) : 0;
          cellLengths.push_back(length);
          widths[j] = std::max(widths[j], length);
        }
      }
    };
    if (ASource.FlatRows != nullptr) {
      measure(*ASource.FlatRows);
    } else {
      for (const auto& group : *ASource.Groups) measure(group.Rows);
    }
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

  // The aligned line of the next row (rows are taken in measuring order).
  void AppendRowLine(std::string& AOut, const TStrArray& ARow) const {
    static const std::string kEmpty;
    for (size_t j = 0; j < formats.size(); ++j) {
      if (j > 0) AOut += options.TxtVerticalSeparator;
      AppendAligned(AOut, j < ARow.size() ? ARow[j] : kEmpty, cellLengths[nextCell++], j);
    }
  }

  const TFileListViewExportFormatInfo& options;
  const TFileListViewExportColumnFormatInfoArray& formats;
  std::vector<size_t> widths;
  std::vector<size_t> captionLengths;
  std::vector<size_t> cellLengths;
  mutable size_t nextCell = 0;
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
  }

  bool NeedsQuotes(std::string_view AField) const {
    // A line break always quotes: unquoted, it would split the record.
    return forced || AField.find(quote) != std::string_view::npos ||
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
};

void BuildCsv(const TFileListViewExportFormatInfo& AOptions,
              const TFileListViewExportColumnFormatInfoArray& AFormats, const TTextSource& ASource,
              std::string& AText) {
  const TCsvStyle style(AOptions);
  AText.reserve(TextBytes(ASource) + RowCount(ASource) * (AFormats.size() * 3 + 2) + 256);
  const auto captionText = [](const TFileListViewExportColumnFormatInfo& f) -> std::string_view {
    return f.Caption;
  };
  const auto cellText = [](const std::string& ACell) -> std::string_view { return ACell; };
  if (AOptions.ColumnHeaders) style.AppendLine(AText, AFormats, captionText);
  if (ASource.FlatRows != nullptr) {
    for (const TStrArray& row : *ASource.FlatRows) style.AppendLine(AText, row, cellText);
    return;
  }
  for (const auto& group : *ASource.Groups) {
    AText += kCRLF;
    // The heading stands alone on its line, unquoted, unless a line break
    // in it would split it.
    if (group.Heading.find_first_of("\r\n") != std::string::npos) {
      style.AppendField(AText, group.Heading);
    } else {
      AText += group.Heading;
    }
    AText += kCRLF;
    for (const TStrArray& row : group.Rows) style.AppendLine(AText, row, cellText);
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

}  // namespace

// ---------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------

void TFileListView::BuildExportText(int32_t AKind, std::string& AText, int32_t AMaxRows) const {
  if (ExportGroupingApplies()) {
    GetExportTextGrouped(AKind, AText, AMaxRows);
  } else {
    GetExportText(AKind, AText, AMaxRows);
  }
}

bool TFileListView::BeginExportText(int32_t AKind, std::string& AText, int32_t AMaxRows) const {
  AText.clear();
  if (fileItems_.empty()) return false;
  if (AKind != kExportTextTXT && AKind != kExportTextCSV && AKind != kExportTextHTML &&
      AKind != kExportTextDIF) {
    return false;
  }
  if (AKind == kExportTextDIF) {
    BuildDifText(AText, AMaxRows);
    return false;
  }
  return true;
}

void TFileListView::GetExportText(int32_t AKind, std::string& AText, int32_t AMaxRows) const {
  if (!BeginExportText(AKind, AText, AMaxRows)) return;

  TStrArray2D rows;
  GetExportTableFlat(false, rows, AMaxRows);
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormats(formats);
  const TTextSource source{&rows, nullptr};
  const TFileListViewExportFormatInfo& options = exportFormat_;

  if (AKind == kExportTextCSV) {
    BuildCsv(options, formats, source, AText);
    return;
  }

  if (AKind == kExportTextTXT) {
    const TTxtLayout layout(options, formats, options.ColumnHeaders, source);
    AText.reserve(rows.size() * (layout.tableWidth + 2) * 2 + 256);
    AppendOverallHeading(options, AText);
    if (options.ColumnHeaders) {
      layout.AppendCaptionLine(AText);
      AText += kCRLF;
      if (options.TxtHorizontalLines) AText += layout.rule;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) AText += kCRLF;
      layout.AppendRowLine(AText, rows[i]);
    }
    if (HasTotals()) {
      AText += kCRLF;
      if (options.TxtHorizontalLines) AText += layout.rule;
      std::string totals;
      GetTotalsText(totals);
      AText += totals;
    }
    return;
  }

  // HTML
  AText.reserve(TextBytes(source) * 2 + rows.size() * formats.size() * 12 + 1024);
  THtmlWriter html(*this, formats, AText);
  html.AppendHead();
  html.AppendTableStart();
  if (options.ColumnHeaders) html.AppendFlatCaptionRow();
  for (size_t i = 0; i < rows.size(); ++i) html.AppendRow(rows[i], static_cast<int32_t>(i));
  html.AppendTableEnd();
  if (HasTotals()) {
    std::string totals;
    GetTotalsText(totals);
    html.AppendParagraph(totals);
  }
  html.AppendPageEnd();
}

void TFileListView::GetExportTextGrouped(int32_t AKind, std::string& AText,
                                         int32_t AMaxRows) const {
  if (!BeginExportText(AKind, AText, AMaxRows)) return;

  TFileListViewExportGroupArray groups;
  GetExportGroups(groups, AMaxRows);
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormats(formats);
  const TTextSource source{nullptr, &groups};
  const TFileListViewExportFormatInfo& options = exportFormat_;
  const bool totals = HasTotals();
  const bool groupTotals = totals && options.GroupTotals;

  if (AKind == kExportTextCSV) {
    BuildCsv(options, formats, source, AText);
    return;
  }

  // Captions printed per group count for the widths as the top one does.
  const TTxtLayout layout(options, formats, options.ColumnHeaders || options.GroupColumnHeaders,
                          source);
  std::string totalsLine;

  if (AKind == kExportTextTXT) {
    AText.reserve(RowCount(source) * (layout.tableWidth + 2) * 2 + groups.size() * 256 + 256);
    AppendOverallHeading(options, AText);
    if (options.ColumnHeaders && !options.GroupColumnHeaders) {
      layout.AppendCaptionLine(AText);
      AText += kCRLF;
      if (options.TxtHorizontalLines) AText += layout.rule;
      if (options.GroupHeadings) AText += kCRLF;
    }
    for (size_t g = 0; g < groups.size(); ++g) {
      const TFileListViewExportGroup& group = groups[g];
      if (g > 0) AText += kCRLF;
      if (options.GroupHeadings) {
        AText += group.Heading;
        AText += kCRLF;
        if (options.TxtHorizontalLines) AText += layout.rule;
      }
      if (options.GroupColumnHeaders) {
        layout.AppendCaptionLine(AText);
        AText += kCRLF;
        if (options.TxtHorizontalLines) AText += layout.rule;
      }
      for (const TStrArray& row : group.Rows) {
        layout.AppendRowLine(AText, row);
        AText += kCRLF;
      }
      if (groupTotals) {
        if (options.TxtHorizontalLines) AText += layout.rule;
        GetGroupTotalsText(group, totalsLine);
        if (!totalsLine.empty()) {
          AText += totalsLine;
          AText += kCRLF;
        }
      }
    }
    if (totals) {
      AText += kCRLF;
      if (options.TxtHorizontalLines) AText += layout.rule;
      GetTotalsText(totalsLine);
      AText += totalsLine;
    }
    // Only line ends go at the start (the fill before a right-aligned first
    // caption stays); the end loses every character below 33.
    const size_t first = AText.find_first_not_of("\r\n");
    size_t last = AText.size();
    while (last > 0 && static_cast<unsigned char>(AText[last - 1]) < 33) --last;
    if (first == std::string::npos || first >= last) {
      AText.clear();
    } else {
      AText.erase(last);
      AText.erase(0, first);
    }
    return;
  }

  // HTML
  AText.reserve(TextBytes(source) * 2 + RowCount(source) * formats.size() * 12 +
                groups.size() * 512 + 1024);
  THtmlWriter html(*this, formats, AText);
  html.AppendHead();
  for (const TFileListViewExportGroup& group : groups) {
    if (options.GroupHeadings) {
      AText += "<h2>";
      AppendHtmlEscaped(AText, group.Heading);
      AText += "</h2>";
      AText += kCRLF;
    }
    html.AppendTableStart();
    if (options.GroupColumnHeaders) html.AppendGroupedCaptionRow(layout.widths, layout.tableWidth);
    for (size_t r = 0; r < group.Rows.size(); ++r) {
      html.AppendRow(group.Rows[r], r < group.ItemIndexes.size() ? group.ItemIndexes[r] : -1);
    }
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
}

void TFileListView::BuildDifText(std::string& AText, int32_t AMaxRows) const {
  TStrArray2D table;
  GetExportTable(true, table, true, AMaxRows);
  TDocDIF dif;
  dif.SetSheetName(FileListTitle());
  dif.SetData(std::move(table));
  dif.GetText(AText);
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

void TFileListView::GetClipboardText(std::string& AText) const {
  AText.clear();
  if (fileItems_.empty()) return;
  // A local copy: the list's own options never change, not even for a moment.
  TFileListViewExportFormatInfo options = exportFormat_;
  options.CsvFieldSeparator = "\t";
  options.CsvQuoteOnlyIfNecessary = true;
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormats(formats);
  if (ExportGroupingApplies()) {
    TFileListViewExportGroupArray groups;
    GetExportGroups(groups);
    BuildCsv(options, formats, TTextSource{nullptr, &groups}, AText);
  } else {
    TStrArray2D rows;
    GetExportTableFlat(false, rows);
    BuildCsv(options, formats, TTextSource{&rows, nullptr}, AText);
  }
}

}  // namespace tally
