#pragma once
// What the XLSX and ODS writers share: the cell data as rows of UTF-8 texts,
// the two switches for automatic cell typing and automatic column widths, an
// owned column specification, and the rules that turn data and specification
// into one data type, one alignment and one width type per column. Also the
// small text routines both writers apply to every cell: the integer and
// number tests, percentage parsing, the general number format and XML
// escaping.
//
// The class holds data and answers questions about it; it writes nothing.
// The column count of a document is the length of its first row (after
// SetData / AddData all rows have the same length); a document without rows
// has no columns. A writer object is used once: create, set switches and
// specification, SetData (or SetRowSource), save.
//
// A table too large to hold comes as a row source instead of as data: the
// writers then take its rows one at a time, twice where they need the
// longest texts first (automatic widths), and never keep them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/QKLBasic.h"
#include "core/QKLColumnSpecificationObj.h"

namespace tally {

// Called with each row in turn; false stops the walk.
using TSpreadsheetRowVisitor = std::function<bool(const TStrArray&)>;

// Rows of a table handed out on demand. Every walk gives the same rows in
// the same order; every row has ColumnCount() cells (none when there are
// no rows). The row handed to the visitor lives until the visitor returns.
class TSpreadsheetRowSource {
 public:
  virtual ~TSpreadsheetRowSource() = default;
  virtual size_t RowCount() const = 0;
  virtual size_t ColumnCount() const = 0;
  // Visits every row in order; false when the visitor stopped the walk.
  virtual bool ForEachRow(const TSpreadsheetRowVisitor& AVisit) const = 0;
  // Per column the greatest length in code points (CountCodePoints) of its
  // cells over all rows, for the columns flagged in AWanted (0 for the
  // others). This walks the rows; a source that can measure faster (on
  // several threads) does so.
  virtual std::vector<size_t> ColumnTextLengths(const std::vector<bool>& AWanted) const;
};

class TDocBaseSpreadsheetMinimal {
 public:
  TDocBaseSpreadsheetMinimal() = default;
  TDocBaseSpreadsheetMinimal(const TDocBaseSpreadsheetMinimal&) = delete;
  TDocBaseSpreadsheetMinimal& operator=(const TDocBaseSpreadsheetMinimal&) = delete;
  ~TDocBaseSpreadsheetMinimal() = default;

  // The rows of cells; empty before SetData.
  const TStrArray2D& Data() const { return Data_; }

  // When true, columns without a data type of their own are csDataDynamic
  // instead of csDataDefault. Default false.
  bool DynamicCellFormat() const { return DynamicCellFormat_; }
  void SetDynamicCellFormat(bool value) { DynamicCellFormat_ = value; }

  // When true, columns without a specification record get csWidthDynamic,
  // and the writers write column definitions. Default false.
  bool DynamicColumnWidth() const { return DynamicColumnWidth_; }
  void SetDynamicColumnWidth(bool value) { DynamicColumnWidth_ = value; }

  // Owned by the document; callers fill it with Assign or Add.
  TColumnSpecificationObj& ColumnSpecifications() { return ColumnSpecifications_; }
  const TColumnSpecificationObj& ColumnSpecifications() const { return ColumnSpecifications_; }

  // Replaces the data with the rows (shorter rows padded with empty texts).
  void SetData(const TStrArray2D& data);
  void SetData(TStrArray2D&& data);
  // Appends the rows, then pads every row to the length of the longest one.
  void AddData(const TStrArray2D& data);
  // The rows come from ASource instead of Data (not owned: it must outlive
  // the save); nullptr goes back to Data.
  void SetRowSource(const TSpreadsheetRowSource* ASource) { RowSource_ = ASource; }

  // Length of the first row; 0 without rows.
  int32_t ColumnCount() const;
  // Number of rows.
  size_t RowCount() const;
  // Visits every row (of the row source or of Data) in order; false when
  // the visitor stopped the walk.
  bool ForEachRow(const TSpreadsheetRowVisitor& AVisit) const;

  // One entry per column (none without rows): the column specification's data type
  // where it is not csDataDefault, else csDataDynamic with DynamicCellFormat
  // and csDataDefault without.
  TCSDataTypeArr GetColumnDataTypes() const;

  // One entry per column: the column specification's alignment, else csAlignDefault.
  TCSAlignmentArr GetColumnAlignments() const;

  // The width type of column `index` and the record's width: a record always
  // decides; without one csWidthDynamic when DynamicColumnWidth is set, else
  // csWidthDefault (width 0).
  TCSWidthType GetColumnWidthType(int32_t index, double& width) const;

  // Whether the writers write column definitions: DynamicColumnWidth, or the
  // specification has widths or alignments.
  bool UsesColumnDefinitions() const;

  // Per column the greatest length in code points of its texts over all
  // rows; only columns flagged in `wanted` are measured (others give 0).
  std::vector<size_t> GetColumnTextLengths(const std::vector<bool>& wanted) const;

  // The number of a percentage text as a general number text: without "%"
  // the trimmed text as a number ("," or "." as decimal separator), with "%"
  // every "%" removed and the number divided by 100. "50%" gives "0.5",
  // "12,5 %" "0.125", "5%5" "0.55". False and "" for a text that is no number
  // ("", "abc", "%").
  static bool ParsePercent(std::string_view text, std::string& value);

 private:
  void PadRows();

  TStrArray2D Data_;
  const TSpreadsheetRowSource* RowSource_ = nullptr;
  bool DynamicCellFormat_ = false;
  bool DynamicColumnWidth_ = false;
  TColumnSpecificationObj ColumnSpecifications_;
};

// An integer text for csDataDynamic cells: an optional "+" or "-" and decimal
// digits, nothing else (no blanks, no base prefixes), within the signed
// 32-bit range.
bool IsIntegerText(std::string_view text);

// A plain decimal number that XML number values accept: optional sign,
// digits with an optional "." fraction, optional exponent ("1e5", "-2.5E-3",
// ".5"). No blanks, no thousands separators, no "inf" or "nan".
bool IsDecimalNumberText(std::string_view text);

// The value in the general format: at most 15 significant digits, "." as
// decimal separator, scientific notation for very large or small values
// ("0.25", "2.6", "1e+20").
std::string FormatGeneralNumber(long double value);

// Number of code points of well-formed UTF-8 (continuation bytes are not
// counted); fast, for column widths.
size_t CountCodePoints(std::string_view text);

// The longest start of the text that holds at most `maxUnits` UTF-16 code
// units, never cutting a character in two.
std::string_view CutToUTF16Units(std::string_view text, size_t maxUnits);

// How AppendXMLEscaped treats TAB, LF and CR.
enum TXMLEscapeMode {
  xemElement,    // kept as they are (element content)
  xemAttribute,  // written as character references, which attribute values keep
};

// Appends the text for XML: "&", "<", ">", "'" and the double quote as
// entities; characters XML does not allow (U+0000..U+001F except TAB, LF and
// CR, U+FFFE, U+FFFF) as one blank each; every byte that belongs to no
// well-formed UTF-8 sequence (stray continuation bytes, cut sequences,
// overlong forms, encoded surrogates, values above U+10FFFF) as one blank.
void AppendXMLEscaped(std::string& out, std::string_view text, TXMLEscapeMode mode);

}  // namespace tally
