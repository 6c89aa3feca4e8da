/*
 * Builds the document from three kinds of piece, header, tuple and end, each appended to a string
 * the caller owns. GetText gathers all pieces in one string, while SaveToFile passes them on to a
 * file writer in portions. Both take the column count for the header from the first row alone,
 * which is right because each SetData and AddData ends in PadRows and so leaves the table
 * rectangular.
 */
#include "core/QKLDocDIF.h"

#include <algorithm>

#include "core/QKLTextFiles.h"

namespace tally {

namespace {

constexpr std::string_view kCRLF = "\r\n";

// Appends the text between double quotes, quotes doubled and each line break
// (CR LF, CR or LF) as one blank.
void AppendQuoted(std::string& out, std::string_view text) {
  out.push_back('"');
  size_t run = 0;
  // Plain stretches are copied in one go: `run` marks the first byte not yet written, and only a
  // quote or a break stops the scan.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '"' && c != '\r' && c != '\n') continue;
    out.append(text.data() + run, i - run);
    if (c == '"') {
      out.append("\"\"");
    } else {
      out.push_back(' ');
      // The LF of a CR LF pair is skipped here, before `run` is set, so "a", CR, LF, "b" gives "a
      // b" with one blank.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

void AppendLine(std::string& out, std::string_view line) {
  out.append(line);
  out.append(kCRLF);
}

}  // namespace

void TDocDIF::SetData(const TStrArray2D& data) {
  Data_.clear();
  AddData(data);
}

void TDocDIF::SetData(TStrArray2D&& data) {
  Data_ = std::move(data);
  PadRows();
}

void TDocDIF::AddData(const TStrArray2D& data) {
  Data_.insert(Data_.end(), data.begin(), data.end());
  PadRows();
}

void TDocDIF::PadRows() {
  size_t longest = 0;
  // Rows from earlier calls count too: adding a 3-cell row to a table of 2-cell rows widens all
  // the old ones to 3.
  for (const TStrArray& row : Data_) longest = std::max(longest, row.size());
  for (TStrArray& row : Data_)
    if (row.size() < longest) row.resize(longest);
}

std::string TDocDIF::GetText() const {
  std::string text;
  GetText(text);
  return text;
}

void TDocDIF::AppendHeader(std::string& AOut, std::string_view ASheetName, size_t AColumns, size_t ARows) {
  AppendLine(AOut, "TABLE");
  AppendLine(AOut, "0,1");
  AppendQuoted(AOut, ASheetName);
  AOut.append(kCRLF);
  AppendLine(AOut, "VECTORS");
  AppendLine(AOut, "0," + std::to_string(AColumns));
  AppendLine(AOut, "\"\"");
  AppendLine(AOut, "TUPLES");
  AppendLine(AOut, "0," + std::to_string(ARows));
  AppendLine(AOut, "\"\"");
  AppendLine(AOut, "DATA");
  AppendLine(AOut, "0,0");
  AppendLine(AOut, "\"\"");
  AppendLine(AOut, "-1,0");
}

// Nothing compares the row with the header, so callers must pass as many cells as AColumns
// announced and as many rows as ARows.
void TDocDIF::AppendTuple(std::string& AOut, const TStrArray& ARow) {
  AppendLine(AOut, "BOT");
  for (const std::string& cell : ARow) {
    AppendLine(AOut, "1,0");
    AppendQuoted(AOut, cell);
    AOut.append(kCRLF);
  }
  AppendLine(AOut, "-1,0");
}

void TDocDIF::AppendEnd(std::string& AOut) { AOut.append("EOD"); }

void TDocDIF::GetText(std::string& text) const {
  const size_t columns = Data_.empty() ? 0 : Data_.front().size();

  // Reserve: per cell "1,0" CRLF, the quotes, CRLF; per row BOT and -1,0.
  size_t size = 128 + SheetName_.size();
  for (const TStrArray& row : Data_) {
    // BOT and "-1,0" with their breaks take 11 bytes, so 14 leaves a little room. Doubled quotes
    // are not counted; the string then simply grows.
    size += 14;
    for (const std::string& cell : row) size += cell.size() + 9;
  }
  text.clear();
  text.reserve(size);
  AppendHeader(text, SheetName_, columns, Data_.size());
  for (const TStrArray& row : Data_) AppendTuple(text, row);
  AppendEnd(text);
}

bool TDocDIF::SaveToFile(const std::string& fileName) {
  constexpr size_t kPieceSize = 256 * 1024;  // text gathered before it goes to the writer
  TTextFileWriter file(fileName, Encoding_, false);
  std::string piece;
  AppendHeader(piece, SheetName_, Data_.empty() ? 0 : Data_.front().size(), Data_.size());
  for (const TStrArray& row : Data_) {
    AppendTuple(piece, row);
    // The size is tested after a whole tuple, so a portion can exceed the limit by one row.
    if (piece.size() >= kPieceSize) {
      if (!file.Write(piece)) break;
      piece.clear();
    }
  }
  AppendEnd(piece);
  const bool ok = file.Write(piece) && file.Commit();
  LastError_ = ok ? 0 : file.Error();
  return ok;
}

}  // namespace tally
