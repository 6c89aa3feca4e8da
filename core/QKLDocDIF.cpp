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
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '"' && c != '\r' && c != '\n') continue;
    out.append(text.data() + run, i - run);
    if (c == '"') {
      out.append("\"\"");
    } else {
      out.push_back(' ');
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
  for (const TStrArray& row : Data_) longest = std::max(longest, row.size());
  for (TStrArray& row : Data_)
    if (row.size() < longest) row.resize(longest);
}

std::string TDocDIF::GetText() const {
  std::string text;
  GetText(text);
  return text;
}

void TDocDIF::GetText(std::string& text) const {
  const size_t columns = Data_.empty() ? 0 : Data_.front().size();
  const size_t rows = Data_.size();

  // Reserve: per cell "1,0" CRLF, the quotes, CRLF; per row BOT and -1,0.
  size_t size = 128 + SheetName_.size();
  for (const TStrArray& row : Data_) {
    size += 14;
    for (const std::string& cell : row) size += cell.size() + 9;
  }
  text.clear();
  text.reserve(size);

  AppendLine(text, "TABLE");
  AppendLine(text, "0,1");
  AppendQuoted(text, SheetName_);
  text.append(kCRLF);
  AppendLine(text, "VECTORS");
  AppendLine(text, "0," + std::to_string(columns));
  AppendLine(text, "\"\"");
  AppendLine(text, "TUPLES");
  AppendLine(text, "0," + std::to_string(rows));
  AppendLine(text, "\"\"");
  AppendLine(text, "DATA");
  AppendLine(text, "0,0");
  AppendLine(text, "\"\"");
  AppendLine(text, "-1,0");
  for (const TStrArray& row : Data_) {
    AppendLine(text, "BOT");
    for (const std::string& cell : row) {
      AppendLine(text, "1,0");
      AppendQuoted(text, cell);
      text.append(kCRLF);
    }
    AppendLine(text, "-1,0");
  }
  text.append("EOD");
}

bool TDocDIF::SaveToFile(const std::string& fileName) const {
  return WriteTextFile(GetText(), fileName, Encoding_, false, false);
}

}  // namespace tally
