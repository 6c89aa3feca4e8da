/*
 * Implements the lookups, updates and text conversions of the pair lists and the growing text
 * table. The pair lists scan from index 0 and stop at the first match, and the update methods
 * build on those scans: a match is changed in place, and a miss either appends a pair or leaves
 * the list alone. Attribute text is read in one pass that appends a pair whenever a quoted value
 * ends, and the writer picks its quotes so that the reader can take the text back. The table grows
 * on request only, so callers make a cell exist before they write to it.
 */
#include "core/QKLArrayObjects.h"

namespace tally {

namespace {

// Adds through uint32_t because signed overflow is undefined in C++, while unsigned arithmetic
// wraps. For example 2147483647 + 1 comes out as -2147483648.
int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// ---------------------------------------------------------------------------
// TIntStrArrayObj
// ---------------------------------------------------------------------------

int TIntStrArrayObj::Append(int32_t number, std::string_view text) {
  // The pair owns a copy of the text, so the caller's view need not outlive the call.
  Items.push_back({number, std::string(text)});
  return Count() - 1;
}

int TIntStrArrayObj::IndexOfStr(std::string_view text) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Str == text) return static_cast<int>(i);
  return -1;
}

int32_t TIntStrArrayObj::IntAt(int index) const {
  if (index < 0 || index >= Count()) return 0;
  return Items[static_cast<size_t>(index)].Int;
}

int32_t TIntStrArrayObj::IntByStr(std::string_view text, int32_t def) const {
  const int i = IndexOfStr(text);
  return i < 0 ? def : Items[static_cast<size_t>(i)].Int;
}

void TIntStrArrayObj::InsertAt(int index, int32_t number, std::string_view text) {
  if (index < 0) return;
  const size_t at = static_cast<size_t>(index);
  if (at < Items.size()) {
    // The new pair is built before the vector moves its elements, so a text that views an item of
    // this list is still intact when it is copied.
    Items.insert(Items.begin() + index, {number, std::string(text)});
    return;
  }
  // With 2 pairs, InsertAt(5, 7, "x") resizes to 6: indexes 2 to 4 get the default 0 and "", and
  // index 5 is then overwritten with (7, "x").
  Items.resize(at + 1);
  Items[at] = {number, std::string(text)};
}

void TIntStrArrayObj::IncAt(int index, int32_t delta) {
  if (index < 0) return;
  if (index >= Count()) {
    // A pair that does not exist yet counts as 0, so delta itself becomes its number.
    InsertAt(index, delta, "");
    return;
  }
  int32_t& value = Items[static_cast<size_t>(index)].Int;
  value = WrappingAdd(value, delta);
}

void TIntStrArrayObj::IncByStr(std::string_view text, int32_t delta) {
  const int i = IndexOfStr(text);
  // An unknown text starts its count at delta. Later calls find that pair again, so counting
  // through this method alone keeps one pair for each text.
  if (i < 0) {
    Append(delta, text);
    return;
  }
  int32_t& value = Items[static_cast<size_t>(i)].Int;
  value = WrappingAdd(value, delta);
}

// ---------------------------------------------------------------------------
// TKeyValueArrayObj
// ---------------------------------------------------------------------------

int TKeyValueArrayObj::Add(std::string_view key, std::string_view value) {
  Items.push_back({std::string(key), std::string(value)});
  return Count() - 1;
}

void TKeyValueArrayObj::AddAll(const TKeyValueArrayObj& other) {
  if (&other == this) {
    // A vector must not insert a range of its own elements, because growing can move them while
    // they are read. Appending a list to itself therefore goes through a copy, and (a, b) becomes
    // (a, b, a, b).
    const TKeyValueArrayObjItems copy = other.Items;
    Items.insert(Items.end(), copy.begin(), copy.end());
    return;
  }
  Items.insert(Items.end(), other.Items.begin(), other.Items.end());
}

int TKeyValueArrayObj::AddOrSet(std::string_view key, std::string_view value) {
  const int i = IndexOf(key);
  if (i < 0) return Add(key, value);
  Items[static_cast<size_t>(i)].Value = value;
  return i;
}

int TKeyValueArrayObj::AddOrSetCI(std::string_view key, std::string_view value) {
  // The scan takes the first key that matches in any spelling, even if a later pair has exactly
  // the given one.
  const int i = IndexOfCI(key);
  if (i < 0) return Add(key, value);
  Items[static_cast<size_t>(i)].Value = value;
  return i;
}

int TKeyValueArrayObj::SetValue(std::string_view key, std::string_view value) {
  const int i = IndexOf(key);
  if (i >= 0) Items[static_cast<size_t>(i)].Value = value;
  return i;
}

int TKeyValueArrayObj::IndexOf(std::string_view key) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Key == key) return static_cast<int>(i);
  return -1;
}

int TKeyValueArrayObj::IndexOfCI(std::string_view key) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (UTF8SameTextLowerCase(Items[i].Key, key)) return static_cast<int>(i);
  return -1;
}

bool TKeyValueArrayObj::TryGetValue(std::string_view key, std::string& value, std::string_view def) const {
  const int i = IndexOf(key);
  // The lookup has finished before value is written, so key may be a view of the same string that
  // receives the result.
  value = i < 0 ? std::string(def) : Items[static_cast<size_t>(i)].Value;
  return i >= 0;
}

bool TKeyValueArrayObj::TryGetValueCI(std::string_view key, std::string& value, std::string_view def) const {
  const int i = IndexOfCI(key);
  value = i < 0 ? std::string(def) : Items[static_cast<size_t>(i)].Value;
  return i >= 0;
}

std::string TKeyValueArrayObj::GetValueDef(std::string_view key, std::string_view def) const {
  const int i = IndexOf(key);
  return i < 0 ? std::string(def) : Items[static_cast<size_t>(i)].Value;
}

std::string TKeyValueArrayObj::KeyOfValue(std::string_view value, std::string_view def) const {
  for (const auto& item : Items)
    if (item.Value == value) return item.Key;
  return std::string(def);
}

std::string TKeyValueArrayObj::GetKey(int index) const {
  if (index < 0 || index >= Count()) return "";
  return Items[static_cast<size_t>(index)].Key;
}

std::string TKeyValueArrayObj::GetValue(int index) const {
  if (index < 0 || index >= Count()) return "";
  return Items[static_cast<size_t>(index)].Value;
}

void TKeyValueArrayObj::ParseAttributes(std::string_view text) {
  constexpr size_t kNone = std::string_view::npos;
  // Outside a value openQuote is 0 and the text from keyStart to the first "=" is the key; inside
  // one, only the same quote character ends it. For id="main" the "=" at 2 fixes the key id, the
  // quote at 3 sets valueStart to 4, and the quote at 8 adds characters 4 to 7.
  char openQuote = 0;       // the quote that opened the current value, or 0
  size_t keyStart = 0;      // kNone once the key is fixed
  size_t valueStart = kNone;
  std::string key;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      if (openQuote == 0) {
        openQuote = c;
        valueStart = i + 1;
      } else if (openQuote == c) {
        Add(key, text.substr(valueStart, i - valueStart));
        openQuote = 0;
        // The next key starts right behind the closing quote. The blanks between two pairs fall
        // into that range and are trimmed when its "=" is reached.
        keyStart = i + 1;
      }
    } else if (c == '=' && openQuote == 0 && keyStart != kNone) {
      key = Trim(text.substr(keyStart, i - keyStart));
      // Marks the key as fixed, so in a=1 b="2" the second "=" cannot replace a, and the value 2
      // goes to it.
      keyStart = kNone;
    }
  }
  if (openQuote != 0) Add(key, text.substr(valueStart));
}

std::string TKeyValueArrayObj::ToAttributes() const {
  std::string out;
  for (const auto& item : Items) {
    // Each pair writes at least "=", so out is empty only before the first pair, even when keys
    // are empty.
    if (!out.empty()) out.push_back(' ');
    out += item.Key;
    out.push_back('=');
    const bool hasDouble = item.Value.find('"') != std::string::npos;
    const bool hasSingle = item.Value.find('\'') != std::string::npos;
    if (hasDouble && !hasSingle) {
      out.push_back('\'');
      out += item.Value;
      out.push_back('\'');
    } else {
      out.push_back('"');
      // Double quotes are the normal case. A value reaches the replacement here only when it holds
      // both kinds, since neither kind could then enclose it unchanged.
      out += hasDouble ? ReplaceAll(item.Value, "\"", "&quot;") : item.Value;
      out.push_back('"');
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// TStrArray2DObj
// ---------------------------------------------------------------------------

void TStrArray2DObj::Clear() {
  for (auto& line : Lines) line.clear();
  Lines.clear();
}

void TStrArray2DObj::EnsureSize(int line, int column) {
  if (line < 0 || column < 0) return;
  const size_t lineCount = static_cast<size_t>(line) + 1;
  const size_t cellCount = static_cast<size_t>(column) + 1;
  if (Lines.size() < lineCount) Lines.resize(lineCount);
  if (expandLinesToSameLength_) {
    for (auto& l : Lines)
      if (l.size() < cellCount) l.resize(cellCount);
  } else if (Lines[lineCount - 1].size() < cellCount) {
    Lines[lineCount - 1].resize(cellCount);
  }
}

int TStrArray2DObj::CountNonEmpty() const {
  int count = 0;
  for (const auto& line : Lines)
    for (const auto& cell : line)
      if (!cell.empty()) ++count;
  return count;
}

}  // namespace tally
