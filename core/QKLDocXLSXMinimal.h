#pragma once
// TDocXLSXMinimal writes a rows-and-columns table of UTF-8 texts as a
// one-sheet Office Open XML workbook (transitional namespaces): content
// types, package relationships, workbook relationships, a workbook with the
// sheet "Sheet1", a fixed style sheet only when the column specification
// needs styles (alignments, percentages, dates), and the sheet. Members are
// UTF-8 with a byte-order mark, one line each, all deflated.
//
// Cells are inline strings (no shared-strings part), numbers, booleans,
// percentages (style 5, "0.00%") or formulas, by the column data types of
// the base class. Dates stay text. A text cell longer than
// kXLSXMaxCellChars UTF-16 units is cut there (clients refuse longer ones);
// characters XML does not allow become blanks. A csDataNumber cell whose
// text is no plain decimal number is written as text rather than as an
// invalid number.
//
// The package is streamed into a save file as the rows come (from Data or
// a row source) and put in place atomically: SaveToFile replaces the target
// only when the whole archive was written; no folder is created or deleted.
// SaveToDevice writes the same bytes to an open device.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/QKLDocBaseSpreadsheetMinimal.h"
#include "core/QKLZIPObjects.h"

class QIODevice;

namespace tally {

// Most UTF-16 units a cell text may hold.
constexpr size_t kXLSXMaxCellChars = 32767;

class TDocXLSXMinimal : public TDocBaseSpreadsheetMinimal {
 public:
  // Writes the package, replacing the file; true when it is in place.
  bool SaveToFile(const std::string& fileName);
  // Writes the package to a device open for writing; true when all of it
  // was written.
  bool SaveToDevice(QIODevice& device);
  // Why the last save failed; zipErrNone after success.
  TZipError LastError() const { return LastError_; }
  // The system's error number behind it where there is one (a full disk,
  // no permission); 0 otherwise.
  int LastSystemError() const { return LastSystemError_; }

  // The members as written (each starting with the byte-order mark).
  std::string GetContentTypesXML() const;
  static std::string GetRelsXML();
  std::string GetWorkbookRelsXML() const;
  static std::string GetWorkbookXML();
  static std::string GetStylesXML();
  std::string GetSheetXML() const;

  // Streams the sheet member to `sink` in pieces; false when the sink
  // refused a piece.
  bool WriteSheetXML(const std::function<bool(std::string_view)>& sink) const;

 private:
  bool WritePackage(TZipWriter& writer) const;

  TZipError LastError_ = zipErrNone;
  int LastSystemError_ = 0;
};

}  // namespace tally
