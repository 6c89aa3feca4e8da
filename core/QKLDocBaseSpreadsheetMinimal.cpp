/*
 * Keeps a spreadsheet's cell texts and answers what a writer asks about its columns, with helpers
 * that parse, measure, cut and escape those texts. Cells come either from the document's own rows
 * or from a row source; once a source is set, counts, iteration and text lengths come from it and
 * the own rows are ignored. Own rows are brought to one length after each change, so the first row
 * can speak for all when columns are counted. Column types, alignments and widths start from
 * document-wide defaults, which the column specifications override.
 */
#include "core/QKLDocBaseSpreadsheetMinimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tally {

// ---------------------------------------------------------------------------
// Data
// ---------------------------------------------------------------------------

void TDocBaseSpreadsheetMinimal::SetData(const TStrArray2D& data) {
  Data_.clear();
  AddData(data);
}

// Takes over the caller's rows instead of copying them; they may differ in length, so they are
// padded here too.
void TDocBaseSpreadsheetMinimal::SetData(TStrArray2D&& data) {
  Data_ = std::move(data);
  PadRows();
}

// Padding runs over old and new rows together: adding a row of 4 cells to rows of 2 widens the old
// ones to 4.
void TDocBaseSpreadsheetMinimal::AddData(const TStrArray2D& data) {
  Data_.insert(Data_.end(), data.begin(), data.end());
  PadRows();
}

// Finds the longest row first, then only lengthens: rows of 3, 1 and 2 cells all end with 3, the
// added ones empty. No cell is cut off.
void TDocBaseSpreadsheetMinimal::PadRows() {
  size_t longest = 0;
  for (const TStrArray& row : Data_) longest = std::max(longest, row.size());
  for (TStrArray& row : Data_)
    if (row.size() < longest) row.resize(longest);
}

// A source without rows counts as having no columns, whatever its own column count says, which
// matches the result for empty own data.
int32_t TDocBaseSpreadsheetMinimal::ColumnCount() const {
  if (RowSource_ != nullptr) {
    return RowSource_->RowCount() == 0 ? 0 : static_cast<int32_t>(RowSource_->ColumnCount());
  }
  return Data_.empty() ? 0 : static_cast<int32_t>(Data_.front().size());
}

size_t TDocBaseSpreadsheetMinimal::RowCount() const {
  return RowSource_ != nullptr ? RowSource_->RowCount() : Data_.size();
}

// The visitor stops the pass by returning false, and that becomes the result; with no rows the
// result is true.
bool TDocBaseSpreadsheetMinimal::ForEachRow(const TSpreadsheetRowVisitor& AVisit) const {
  if (RowSource_ != nullptr) return RowSource_->ForEachRow(AVisit);
  for (const TStrArray& row : Data_) {
    if (!AVisit(row)) return false;
  }
  return true;
}

TCSDataTypeArr TDocBaseSpreadsheetMinimal::GetColumnDataTypes() const {
  const int32_t count = ColumnCount();
  TCSDataTypeArr types(static_cast<size_t>(count), DynamicCellFormat_ ? csDataDynamic : csDataDefault);
  const TCSColumnRecArr& recs = ColumnSpecifications_.Columns();
  // Both bounds are needed because specifications may be fewer or more than the columns. With 3
  // columns and 2 specifications, the third column keeps the document-wide default.
  for (size_t i = 0; i < types.size() && i < recs.size(); ++i)
    if (recs[i].DataType != csDataDefault) types[i] = recs[i].DataType;
  return types;
}

TCSAlignmentArr TDocBaseSpreadsheetMinimal::GetColumnAlignments() const {
  const int32_t count = ColumnCount();
  TCSAlignmentArr alignments(static_cast<size_t>(count), csAlignDefault);
  const TCSColumnRecArr& recs = ColumnSpecifications_.Columns();
  for (size_t i = 0; i < alignments.size() && i < recs.size(); ++i)
    if (recs[i].Alignment != csAlignDefault) alignments[i] = recs[i].Alignment;
  return alignments;
}

// An explicit width wins over the dynamic setting. Without one, `width` is reset to 0, so the
// caller does not depend on what it held before.
TCSWidthType TDocBaseSpreadsheetMinimal::GetColumnWidthType(int32_t index, double& width) const {
  TCSWidthType type = csWidthDefault;
  if (ColumnSpecifications_.GetWidth(index, type, width)) return type;
  width = 0.0;
  return DynamicColumnWidth_ ? csWidthDynamic : csWidthDefault;
}

// Specified data types alone do not make this true.
bool TDocBaseSpreadsheetMinimal::UsesColumnDefinitions() const {
  return DynamicColumnWidth_ || ColumnSpecifications_.HasWidths() ||
         ColumnSpecifications_.HasAlignments();
}

std::vector<size_t> TSpreadsheetRowSource::ColumnTextLengths(const std::vector<bool>& AWanted) const {
  const size_t count = RowCount() == 0 ? 0 : ColumnCount();
  std::vector<size_t> lengths(count, 0);
  // Avoids a full pass over the rows when no column is wanted; this also covers an empty
  // `AWanted`.
  if (std::none_of(AWanted.begin(), AWanted.end(), [](bool b) { return b; })) return lengths;
  ForEachRow([&](const TStrArray& row) {
    for (size_t c = 0; c < count && c < row.size() && c < AWanted.size(); ++c)
      if (AWanted[c]) lengths[c] = std::max(lengths[c], CountCodePoints(row[c]));
    return true;
  });
  return lengths;
}

std::vector<size_t> TDocBaseSpreadsheetMinimal::GetColumnTextLengths(
    const std::vector<bool>& wanted) const {
  if (RowSource_ != nullptr) {
    std::vector<size_t> lengths = RowSource_->ColumnTextLengths(wanted);
    // Guarantees one entry per column, whatever length the source returned.
    lengths.resize(static_cast<size_t>(ColumnCount()), 0);
    return lengths;
  }
  const size_t count = static_cast<size_t>(ColumnCount());
  std::vector<size_t> lengths(count, 0);
  if (std::none_of(wanted.begin(), wanted.end(), [](bool b) { return b; })) return lengths;
  ForEachRow([&](const TStrArray& row) {
    for (size_t c = 0; c < count && c < row.size() && c < wanted.size(); ++c)
      if (wanted[c]) lengths[c] = std::max(lengths[c], CountCodePoints(row[c]));
    return true;
  });
  return lengths;
}

// A text with a percent sign is divided by 100, so "12.5%" gives "0.125"; one without it is only
// rewritten in the general form. On failure `value` is left empty.
bool TDocBaseSpreadsheetMinimal::ParsePercent(std::string_view text, std::string& value) {
  value.clear();
  double number = 0;
  if (text.find('%') == std::string_view::npos) {
    if (!TryStrToFloatAnySeparator(text, number)) return false;
    value = FormatGeneralNumber(number);
    return true;
  }
  const std::string stripped = ReplaceAll(text, "%", "");
  if (!TryStrToFloatAnySeparator(stripped, number)) return false;
  value = FormatGeneralNumber(static_cast<long double>(number) / 100.0L);
  return true;
}

// ---------------------------------------------------------------------------
// Cell text routines
// ---------------------------------------------------------------------------

bool IsIntegerText(std::string_view text) {
  int32_t value = 0;
  return TryStrToInt(text, value);
}

// Checks form only, not range: "5.", ".5" and "+1e-3" pass, and so does "1e999"; "", ".", "1e" and
// texts with blanks fail.
bool IsDecimalNumberText(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  auto digits = [&]() {
    const size_t start = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  // Digits on both sides of the point are added up, so either side may be missing but not both.
  size_t mantissa = digits();
  if (i < n && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == n;
}

// Rounding to 15 digits hides binary noise: 0.1 + 0.2 gives "0.3". The point is used in any
// locale, and large values turn to exponent form, 10^15 giving "1e+15".
std::string FormatGeneralNumber(long double value) {
  constexpr int kSignificantDigits = 15;  // what spreadsheet clients keep of a double
  if (!std::isfinite(value)) return "0";
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, kSignificantDigits);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

// Counts each byte that is not a UTF-8 continuation byte, so a two-byte letter counts once.
size_t CountCodePoints(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// Returns a view into `text`, ending before the first character that would exceed the limit. With
// a limit of 3, "ab" followed by a four-byte character gives "ab", as the pair would make 4 units.
std::string_view CutToUTF16Units(std::string_view text, size_t maxUnits) {
  if (text.size() <= maxUnits) return text;  // a byte never makes more than one unit
  size_t units = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t len = UTF8CharLen(text, i);
    const size_t need = len == 4 ? 2 : 1;  // four-byte characters take a surrogate pair
    if (units + need > maxUnits) break;
    units += need;
    i += len;
  }
  return text.substr(0, i);
}

namespace {

inline bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence starting with lead byte `c` at
// text[i] (c >= 0x80), 0 when it is not well-formed. `blank` is set when
// the sequence encodes a character XML does not allow (U+FFFE, U+FFFF).
size_t WellFormedLength(std::string_view text, size_t i, bool& blank) {
  blank = false;
  const size_t rest = text.size() - i;
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char c = b(0);
  if (c >= 0xC2 && c <= 0xDF) return rest >= 2 && IsCont(b(1)) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // The length test must come first, since it keeps `b` from reading past the end of the text.
    if (rest < 3 || !IsCont(b(1)) || !IsCont(b(2))) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(1) > 0x9F) return 0;   // surrogate
    if (c == 0xEF && b(1) == 0xBF && (b(2) == 0xBE || b(2) == 0xBF)) blank = true;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (rest < 4 || !IsCont(b(1)) || !IsCont(b(2)) || !IsCont(b(3))) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
    if (c == 0xF4 && b(1) > 0x8F) return 0;  // above U+10FFFF
    return 4;
  }
  // Reached by stray continuation bytes, by C0 and C1, which could only start overlong forms, and
  // by F5 and above.
  return 0;
}

// Bytes that need a look: controls, the five escaped characters, non-ASCII.
constexpr bool NeedsLook(unsigned char c) {
  return c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '\'' || c == '"';
}

// Filled at compile time, so the escaping loop decides on a byte with one lookup.
struct TLookTable {
  bool Look[256];
  constexpr TLookTable() : Look() {
    for (int i = 0; i < 256; ++i) Look[i] = NeedsLook(static_cast<unsigned char>(i));
  }
};
constexpr TLookTable kLook;

}  // namespace

// Appends to `out` without clearing it. Unchanged bytes from `run` up to `i` are copied in one
// piece once a byte needs replacing: "a<b" appends "a", then "&lt;", then "b".
void AppendXMLEscaped(std::string& out, std::string_view text, TXMLEscapeMode mode) {
  const size_t n = text.size();
  size_t run = 0;  // start of the bytes not yet appended
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!kLook.Look[c]) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      bool blank = false;
      const size_t len = WellFormedLength(text, i, blank);
      if (len != 0 && !blank) {
        i += len;
        continue;
      }
      out.append(text.data() + run, i - run);
      out.push_back(' ');
      // A malformed byte is skipped alone, so the byte after it is still examined; a well-formed
      // but forbidden character is skipped whole and leaves one blank.
      i += len != 0 ? len : 1;
      run = i;
      continue;
    }
    out.append(text.data() + run, i - run);
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '\'': out.append("&apos;"); break;
      case '"': out.append("&quot;"); break;
      // In attributes these go out as character references, because an XML parser turns literal
      // tabs and line breaks there into blanks.
      case '\t': out.append(mode == xemAttribute ? "&#9;" : "\t"); break;
      case '\n': out.append(mode == xemAttribute ? "&#10;" : "\n"); break;
      case '\r': out.append(mode == xemAttribute ? "&#13;" : "\r"); break;
      default: out.push_back(' '); break;  // a control character XML forbids
    }
    ++i;
    run = i;
  }
  out.append(text.data() + run, n - run);
}

}  // namespace tally
