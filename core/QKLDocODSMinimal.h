#pragma once
// TDocODSMinimal writes a rows-and-columns table of UTF-8 texts as a
// one-sheet OpenDocument spreadsheet (ODF 1.2 package): "mimetype" first and
// stored, then "content.xml" (automatic column and cell styles and the
// table "Sheet") and "META-INF/manifest.xml", both deflated, UTF-8 without
// byte-order mark, one line each.
//
// Every cell is an empty table:table-cell whose value lives in attributes
// (office:value-type and one value attribute), typed by the column data
// types of the base class: strings, floats, percentages, dates (YYYY-MM-DD)
// and booleans. Formula columns are written as strings. Characters XML does
// not allow become blanks; TAB, LF and CR inside values are written as
// character references, since attribute values would lose them. A table
// without rows gets one empty row, which the format requires. A csDataNumber
// cell whose text is no plain decimal number is written as a string.
//
// The package is streamed into a save file and put in place atomically, as
// the XLSX writer does it.

#include <functional>
#include <string>
#include <string_view>

#include "core/QKLDocBaseSpreadsheetMinimal.h"
#include "core/QKLZIPObjects.h"

class QIODevice;

namespace tally {

class TDocODSMinimal : public TDocBaseSpreadsheetMinimal {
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

  // The members as written.
  static std::string GetMimeType();
  static std::string GetManifestXML();
  std::string GetContentXML() const;

  // Streams "content.xml" to `sink` in pieces; false when the sink refused
  // a piece.
  bool WriteContentXML(const std::function<bool(std::string_view)>& sink) const;

 private:
  bool WritePackage(TZipWriter& writer) const;

  TZipError LastError_ = zipErrNone;
  int LastSystemError_ = 0;
};

}  // namespace tally
