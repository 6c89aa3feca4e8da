#pragma once
// TDocDIF turns a rows-and-columns table of UTF-8 texts into a Data
// Interchange Format document (TABLE, VECTORS, TUPLES and DATA header
// sections, then one tuple per row, then EOD) and writes it as a text file
// in a chosen encoding. Lines end with CR LF; the document ends with "EOD"
// and no line break.
//
// Every cell is written as a string value, whatever the column
// specification says: it is carried for callers that fill
// all writers alike, but the text does not depend on it. A double quote in a
// cell or in the sheet name is doubled, and a line break (CR LF, CR or LF)
// inside either becomes one blank, since a raw break would split the record.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/QKLBasic.h"
#include "core/QKLColumnSpecificationObj.h"

namespace tally {

class TDocDIF {
 public:
  TDocDIF() = default;
  TDocDIF(const TDocDIF&) = delete;
  TDocDIF& operator=(const TDocDIF&) = delete;

  // The rows of cells; empty before SetData.
  const TStrArray2D& Data() const { return Data_; }

  // An encoding code of core/QKLTextFiles.h; default 65001 (UTF-8).
  int32_t Encoding() const { return Encoding_; }
  void SetEncoding(int32_t code) { Encoding_ = code; }

  // Default "Sheet".
  const std::string& SheetName() const { return SheetName_; }
  void SetSheetName(const std::string& name) { SheetName_ = name; }

  // Owned by the document; not used for the text.
  TColumnSpecificationObj& ColumnSpecifications() { return ColumnSpecifications_; }
  const TColumnSpecificationObj& ColumnSpecifications() const { return ColumnSpecifications_; }

  // Replaces the data with the rows (shorter rows padded with empty texts).
  void SetData(const TStrArray2D& data);
  void SetData(TStrArray2D&& data);
  // Appends the rows, then pads every row to the length of the longest one.
  void AddData(const TStrArray2D& data);

  // The whole document.
  std::string GetText() const;
  void GetText(std::string& text) const;

  // Writes GetText in Encoding without byte-order mark (65002 always carries
  // one), replacing the file atomically, one tuple after the other; false
  // when the file could not be written (the old one then stays, and
  // LastError() tells the system's error number).
  bool SaveToFile(const std::string& fileName);
  // The error number of the last failed save; 0 after a success.
  int LastError() const { return LastError_; }

  // The document in pieces, for rows that are not held as Data: the header
  // of AColumns columns and ARows rows (the sheet name quoted), one tuple
  // per row (every cell of it), and the end. GetText is AppendHeader, one
  // AppendTuple per row of Data, AppendEnd.
  static void AppendHeader(std::string& AOut, std::string_view ASheetName, size_t AColumns, size_t ARows);
  static void AppendTuple(std::string& AOut, const TStrArray& ARow);
  static void AppendEnd(std::string& AOut);

 private:
  void PadRows();

  TStrArray2D Data_;
  int LastError_ = 0;
  int32_t Encoding_ = 65001;
  std::string SheetName_ = "Sheet";
  TColumnSpecificationObj ColumnSpecifications_;
};

}  // namespace tally
