/*
 * Keeps the document as a vector of sections that is searched from the front by exact name, and
 * converts it to and from INI text. The writers test names before they touch anything and store
 * values escaped; the string and array readers undo that escaping. Loading collects the keys under
 * a header and hands them to TakeKeys, which SetSectionKeys uses as well. Pointers and references
 * into the sections hold only until the next section or key is added or removed.
 */
#include "core/QKLDocINI.h"

#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"
#include "core/QKLTextFiles.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace tally {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUTF8Mark = "\xEF\xBB\xBF";
constexpr char kCellDelim = '|';  // key|row|column of an array cell

// SetSectionKeys needs this because it stores values unescaped, and a raw break would split the
// key line in the saved text.
bool HasLineBreakChar(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

void AppendCommentLine(std::string& cell, std::string_view line) {
  // The break goes before every line but the first, so the joined text has none at its end;
  // SaveToString adds that one.
  if (!cell.empty()) cell += kLineEnd;
  cell += line;
}

// Row 2, column 0 gives "2|0". Numbers are not padded, and ReadStrArray2D looks up exactly this
// form.
std::string CellSuffix(size_t row, size_t column) {
  std::string s = std::to_string(row);
  s += kCellDelim;
  s += std::to_string(column);
  return s;
}

}  // namespace

std::string EscapeINIValue(std::string_view value) {
  if (value.find_first_of("\r\n") == std::string_view::npos &&
      value.find("\\r") == std::string_view::npos && value.find("\\n") == std::string_view::npos)
    return std::string(value);
  // The letters r and n after a backslash must be handled before the real breaks. In the other
  // order, the backslash-r just made from a CR would be doubled as if it had been in the text. The
  // test is on the letter pair only, so C:\temp stays as it is while C:\new is stored as C:\\new.
  std::string s = ReplaceAll(value, "\\r", "\\\\r");
  s = ReplaceAll(s, "\\n", "\\\\n");
  s = ReplaceAll(s, "\r", "\\r");
  return ReplaceAll(s, "\n", "\\n");
}

TDocINI TDocINI::CreateFromFile(const std::string& path) {
  TDocINI doc;
  doc.LoadFromFile(path);
  return doc;
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

bool TDocINI::IsValidKey(std::string_view key) const {
  if (key.empty() || key.front() == commentChar_) return false;
  if (key.find_first_of("=\r\n") != std::string_view::npos) return false;
  // Loading trims a line before it looks for a header, so leading blanks do not protect a key. Key
  // " [a" with value "x]" would be saved as " [a=x]" and come back as the header of section "a=x".
  // A key made only of blanks is accepted.
  for (char c : key) {
    if (static_cast<unsigned char>(c) > 32) return c != '[';
  }
  return true;
}

bool TDocINI::IsValidSectionName(std::string_view section) {
  // These are the names the header test in LoadFromString cannot read back: it wants at least one
  // character between the brackets and the first "]" at the very end.
  return !section.empty() && section.find_first_of("]\r\n") == std::string_view::npos;
}

// ---------------------------------------------------------------------------
// Lookup
// ---------------------------------------------------------------------------

int TDocINI::IndexOfSection(std::string_view section) const {
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (sections_[i].Name == section) return static_cast<int>(i);
  }
  return -1;
}

// The search goes on past sections of that name without the key, so the index may belong to a
// later section than the one IndexOfSection reports.
int TDocINI::IndexOfKey(std::string_view section, std::string_view key) const {
  for (const TDocINISection& s : sections_) {
    if (s.Name != section) continue;
    for (size_t k = 0; k < s.Keys.size(); ++k) {
      if (s.Keys[k].Key == key) return static_cast<int>(k);
    }
  }
  return -1;
}

const std::string* TDocINI::FindValue(std::string_view section, std::string_view key,
                                      bool last) const {
  const std::string* found = nullptr;
  // Within one section the first key of the name wins in both modes; `last` only chooses among
  // sections. With k=1 in the first section "A" and k=2 in the second, the result is 1 without
  // `last` and 2 with it.
  for (const TDocINISection& s : sections_) {
    if (s.Name != section) continue;
    for (const TDocINIKey& k : s.Keys) {
      if (k.Key == key) {
        found = &k.Value;
        break;
      }
    }
    if (found != nullptr && !last) return found;
  }
  return found;
}

TDocINISection* TDocINI::FirstSection(std::string_view section) {
  const int i = IndexOfSection(section);
  return i < 0 ? nullptr : &sections_[static_cast<size_t>(i)];
}

// The reference is good only until another section is appended, since the vector may then move its
// elements.
TDocINISection& TDocINI::FirstOrNewSection(std::string_view section) {
  if (TDocINISection* s = FirstSection(section)) return *s;
  sections_.push_back(TDocINISection{std::string(section), {}, {}});
  return sections_.back();
}

TStrArray2DObj TDocINI::Comments() const {
  TStrArray2DObj table;
  table.Lines.reserve(sections_.size() + 1);
  table.Lines.push_back(TStrArray{leadingComment_});
  for (const TDocINISection& s : sections_) {
    TStrArray line;
    line.reserve(s.Keys.size() + 1);
    line.push_back(s.Comment);
    for (const TDocINIKey& k : s.Keys) line.push_back(k.Comment);
    table.Lines.push_back(std::move(line));
  }
  return table;
}

// ---------------------------------------------------------------------------
// Sections and keys
// ---------------------------------------------------------------------------

void TDocINI::AddSection(std::string_view section, bool force) {
  if (!IsValidSectionName(section)) return;
  if (!force && SectionExists(section)) return;
  sections_.push_back(TDocINISection{std::string(section), {}, {}});
}

// The key list is replaced as a whole, so the old key comments go with it, while the section's own
// comment stays. With newSection a section is appended even if the name already exists.
int TDocINI::TakeKeys(std::string_view section, std::vector<TDocINIKey>&& keys, bool newSection) {
  if (newSection) {
    sections_.push_back(TDocINISection{std::string(section), std::move(keys), {}});
    return static_cast<int>(sections_.size() - 1);
  }
  TDocINISection& s = FirstOrNewSection(section);
  s.Keys = std::move(keys);
  // The reference points into the vector, so its distance from the first element is the index,
  // also when the section was just appended.
  return static_cast<int>(&s - sections_.data());
}

int TDocINI::SetSectionKeys(std::string_view section, const TKeyValueArrayObj& keys,
                            bool newSection) {
  if (!IsValidSectionName(section)) return -1;
  // The pairs are gathered aside first, so a refused one halfway through leaves the document
  // untouched.
  std::vector<TDocINIKey> taken;
  taken.reserve(keys.Items.size());
  for (const TKeyValueArrayObjItem& item : keys.Items) {
    if (!IsValidKey(item.Key) || HasLineBreakChar(item.Value)) return -1;
    taken.push_back(TDocINIKey{item.Key, item.Value, {}});
  }
  return TakeKeys(section, std::move(taken), newSection);
}

bool TDocINI::DeleteKey(std::string_view section, std::string_view key) {
  TDocINISection* s = FirstSection(section);
  if (s == nullptr) return false;
  for (auto it = s->Keys.begin(); it != s->Keys.end(); ++it) {
    if (it->Key == key) {
      // Only one key goes. If the section holds the name twice, the second one is what later reads
      // find.
      s->Keys.erase(it);
      return true;
    }
  }
  return false;
}

bool TDocINI::DeleteKeysWithPrefix(std::string_view section, std::string_view prefix) {
  TDocINISection* s = FirstSection(section);
  if (s == nullptr) return false;
  std::erase_if(s->Keys, [prefix](const TDocINIKey& k) { return k.Key.starts_with(prefix); });
  return true;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

bool TDocINI::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // Both names are tested before FirstOrNewSection, otherwise a refused key would leave an empty
  // section behind.
  if (!IsValidSectionName(section) || !IsValidKey(key)) return false;
  TDocINISection& s = FirstOrNewSection(section);
  for (TDocINIKey& k : s.Keys) {
    if (k.Key == key) {
      // Only the value changes, so an existing key keeps its place and its comment.
      k.Value = EscapeINIValue(value);
      return true;
    }
  }
  s.Keys.push_back(TDocINIKey{std::string(key), EscapeINIValue(value), {}});
  return true;
}

bool TDocINI::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool TDocINI::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool TDocINI::WriteStrArray2D(std::string_view section, std::string_view key,
                              const TStrArray2D& array) {
  if (!IsValidSectionName(section) || !IsValidKey(key)) return false;
  // The delimiter is part of the prefix, so clearing "list" removes "list|0|0" but neither "list"
  // itself nor "list2|0|0".
  std::string prefix(key);
  prefix += kCellDelim;
  // All old cells must go, not just those overwritten: if 3 rows were replaced by 2, the third
  // would still be read back.
  DeleteKeysWithPrefix(section, prefix);
  bool any = false;
  // An array whose rows are all empty has no cells to write, so it returns early and creates no
  // section.
  for (const TStrArray& row : array) any = any || !row.empty();
  if (!any) return true;
  // With the old cells gone from the first section, no cell key is left in
  // it, so every cell is appended at its end.
  TDocINISection& s = FirstOrNewSection(section);
  for (size_t r = 0; r < array.size(); ++r) {
    for (size_t c = 0; c < array[r].size(); ++c) {
      s.Keys.push_back(TDocINIKey{prefix + CellSuffix(r, c), EscapeINIValue(array[r][c]), {}});
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

std::string TDocINI::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const std::string* v = FindValue(section, key, false);
  return v == nullptr ? std::string(def) : UnescapeLineBreaks(*v);
}

bool TDocINI::TryReadString(std::string_view section, std::string_view key,
                            std::string& value) const {
  const std::string* v = FindValue(section, key, false);
  value = v == nullptr ? std::string() : UnescapeLineBreaks(*v);
  return v != nullptr;
}

bool TDocINI::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // The last section decides here, but the first one in TryReadBool. With k=1 in the first section
  // "A" and k=0 in the second, ReadBool gives false and TryReadBool gives true.
  const std::string* v = FindValue(section, key, true);
  if (v == nullptr) return def;
  if (*v == "1") return true;
  if (*v == "0") return false;
  return def;
}

bool TDocINI::TryReadBool(std::string_view section, std::string_view key, bool& value) const {
  const std::string* v = FindValue(section, key, false);
  value = v != nullptr && *v == "1";
  return v != nullptr;
}

int32_t TDocINI::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const std::string* v = FindValue(section, key, true);
  if (v == nullptr) return def;
  return StrToIntDef(*v, def);
}

bool TDocINI::TryReadInteger(std::string_view section, std::string_view key,
                             int32_t& value) const {
  value = 0;
  const std::string* v = FindValue(section, key, false);
  if (v == nullptr || !TryStrToInt(*v, value)) {
    // Set again so that the caller gets 0 whatever the failed conversion left in `value`.
    value = 0;
    return false;
  }
  return true;
}

bool TDocINI::ReadStrArray2D(std::string_view section, std::string_view key,
                             TStrArray2D& array) const {
  array.clear();
  std::string prefix(key);
  prefix += kCellDelim;
  // One pass over the sections: the stored value of every cell key, taken
  // from the first section that holds it and its first key of that name,
  // which is what ReadString would find.
  std::unordered_map<std::string_view, const std::string*> cells;
  for (const TDocINISection& s : sections_) {
    if (s.Name != section) continue;
    for (const TDocINIKey& k : s.Keys) {
      if (k.Key.starts_with(prefix))
        cells.try_emplace(std::string_view(k.Key).substr(prefix.size()), &k.Value);
    }
  }
  if (cells.empty()) return false;
  // The size is not stored, so the missing keys end the loops. Cells 0|0, 0|1 and 1|0 give a row
  // of two and a row of one. A row without cells ends the array: from {a}, {}, {b} only {a} comes
  // back.
  for (size_t r = 0;; ++r) {
    TStrArray row;
    for (size_t c = 0;; ++c) {
      const auto it = cells.find(CellSuffix(r, c));
      if (it == cells.end()) break;
      row.push_back(UnescapeLineBreaks(*it->second));
    }
    if (row.empty()) break;
    array.push_back(std::move(row));
  }
  // Cells may exist and still give no row, for instance when 1|0 is there but 0|0 is not.
  return !array.empty();
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

std::string TDocINI::SaveToString() const {
  std::string out;
  const auto addLine = [&out](std::string_view a, std::string_view b = {},
                              std::string_view c = {}) {
    out += a;
    out += b;
    out += c;
    out += kLineEnd;
  };
  if (keepComments_ && !leadingComment_.empty()) addLine(leadingComment_);
  for (const TDocINISection& s : sections_) {
    addLine("[", s.Name, "]");
    if (keepComments_ && !s.Comment.empty()) addLine(s.Comment);
    for (const TDocINIKey& k : s.Keys) {
      addLine(k.Key, "=", k.Value);
      if (keepComments_ && !k.Comment.empty()) addLine(k.Comment);
    }
  }
  return out;
}

bool TDocINI::LoadFromString(std::string_view text) {
  if (text.starts_with(kUTF8Mark)) text.remove_prefix(kUTF8Mark.size());
  if (text.empty()) return false;

  // This must be read before the first hand-over, because the sections made here would otherwise
  // count as old ones. A text with "[A]" twice gives two sections in an empty document; in a
  // filled one, the second set of keys replaces the first.
  const bool wasEmpty = sections_.empty();
  const TStrArray lines = TextToLines(std::string(text));

  // Keys and comments wait here until the next header or the end, so that a
  // header without keys makes no section and its comments go to the header
  // of the next section that is made.
  enum class Place { Leading, Header, Key };
  Place place = Place::Leading;
  bool inSection = false;
  std::string sectionName;
  std::string headerComment;
  std::vector<TDocINIKey> pending;

  const auto handOver = [&] {
    // An index is used rather than a reference because appending may move the sections. `pending`
    // is cleared afterwards since a moved-from vector has no guaranteed content.
    const int index = TakeKeys(sectionName, std::move(pending), wasEmpty);
    pending.clear();
    // A merge keeps the section's old header comment unless the text brings
    // one of its own.
    if (!headerComment.empty())
      sections_[static_cast<size_t>(index)].Comment = std::move(headerComment);
    headerComment.clear();
  };

  std::string leading;
  for (const std::string& line : lines) {
    // The shortest key line, such as "k=", has two bytes, so no key is lost here; a lone comment
    // character is dropped.
    if (line.size() < 2) continue;
    const std::string_view trimmed = TrimView(line);
    if (trimmed.empty()) continue;

    // The header test comes before the key test, so "[a=b]" is a header although it holds "=".
    // "[]" and "[a]b]" fail it and are treated as other lines.
    if (trimmed.size() > 2 && trimmed.front() == '[' && trimmed.find(']') == trimmed.size() - 1) {
      // Without pending keys there is no hand-over, so the comment lines gathered so far stay in
      // `headerComment` for the next section.
      if (!pending.empty()) handOver();
      sectionName.assign(trimmed.substr(1, trimmed.size() - 2));
      inSection = true;
      place = Place::Header;
      continue;
    }

    const size_t eq = line.find('=');
    // A line starting with "=" or standing before the first header is no key line. "k = a=b" gives
    // key "k " and value " a=b". The comment character counts only as the very first byte, so "
    // #k=v" is a key line.
    if (eq != std::string::npos && eq > 0 && inSection && line.front() != commentChar_) {
      pending.push_back(TDocINIKey{line.substr(0, eq), line.substr(eq + 1), {}});
      place = Place::Key;
      continue;
    }

    if (!keepComments_) continue;
    // `place` becomes Key only when a key has been added, and a hand-over within the loop is
    // followed by Header, so pending.back() always has an element.
    switch (place) {
      case Place::Leading: AppendCommentLine(leading, line); break;
      case Place::Header: AppendCommentLine(headerComment, line); break;
      case Place::Key: AppendCommentLine(pending.back().Comment, line); break;
    }
  }
  // No header follows the last section, so its keys are handed over here.
  if (!pending.empty()) handOver();
  // A text without leading comment lines leaves the document's old ones in place.
  if (!leading.empty()) leadingComment_ = std::move(leading);
  return true;
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

bool TDocINI::SaveToFile(const std::string& path) const {
  std::string folder, name;
  if (SplitFolderAndName(path, folder, name) && !folder.empty() && !FolderExists(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder is looked up again instead of trusting the error code, so it also counts when
    // someone else created it in the meantime. A path without a folder part skips this block.
    if (!FolderExists(folder)) return false;
  }
  return WriteTextFile(SaveToString(), path, kCodeUTF8, false, false);
}

bool TDocINI::LoadFromFile(const std::string& path) {
  bool ok = true;
  const std::string text = DecodeTextFile(path, kCodeUTF8, &ok);
  // A failed read returns before parsing, so the document keeps what it held.
  if (!ok) return false;
  return LoadFromString(text);
}

}  // namespace tally
