#pragma once
// Small owning containers over the shared arrays of QKLBasic, for code that
// passes lists around as objects: a list of texts (TStrArrayObj), a list of
// (number, text) pairs used as a counting table (TIntStrArrayObj), a list of
// key/value texts with exact and case-insensitive lookup and the reading and
// writing of attribute texts such as key="value" (TKeyValueArrayObj), and a
// table of texts that grows on demand (TStrArray2DObj).
//
// The arrays are public: users read, grow and empty them directly. Lookups
// are linear scans in insertion order (the lists are short: attributes,
// comments, batch parameters); keys need not be unique and the first match
// wins. Text comparisons are exact unless named case-insensitive, which
// compares the simple Unicode lower-case forms (UTF8SameTextLowerCase).
// Indexes are 0-based; none of these classes locks.

#include "core/QKLBasic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

class TStrArrayObj {
 public:
  TStrArray Items;

  int Count() const { return static_cast<int>(Items.size()); }
};

struct TIntStrArrayObjItem {
  int32_t Int = 0;
  std::string Str;
  friend bool operator==(const TIntStrArrayObjItem&, const TIntStrArrayObjItem&) = default;
};

class TIntStrArrayObj {
 public:
  std::vector<TIntStrArrayObjItem> Items;

  int Count() const { return static_cast<int>(Items.size()); }

  // Appends the pair (duplicates allowed) and returns its index.
  int Append(int32_t number, std::string_view text);

  // Index of the first pair with exactly this text; -1 if none.
  int IndexOfStr(std::string_view text) const;

  // The number of pair `index`; 0 for an index outside the list.
  int32_t IntAt(int index) const;

  // The number of the first pair with the text, or `def`.
  int32_t IntByStr(std::string_view text, int32_t def) const;

  // Below the count the pairs from index on move up and the new pair takes
  // index; at or beyond the count the list grows to index + 1 pairs (those
  // in between hold 0 and "") first. A negative index does nothing.
  void InsertAt(int index, int32_t number, std::string_view text);

  // Adds delta to the number of pair `index` (wrapping on overflow); at or
  // beyond the count it is InsertAt(index, delta, ""). A negative index does
  // nothing.
  void IncAt(int index, int32_t delta);

  // Adds delta to the number of the first pair with the text, or appends
  // (delta, text): IncByStr(word, 1) counts words.
  void IncByStr(std::string_view text, int32_t delta);
};

struct TKeyValueArrayObjItem {
  std::string Key;
  std::string Value;
  friend bool operator==(const TKeyValueArrayObjItem&, const TKeyValueArrayObjItem&) = default;
};
using TKeyValueArrayObjItems = std::vector<TKeyValueArrayObjItem>;

class TKeyValueArrayObj {
 public:
  TKeyValueArrayObjItems Items;

  int Count() const { return static_cast<int>(Items.size()); }

  // Appends the pair without looking for the key; returns its index.
  int Add(std::string_view key, std::string_view value);

  // Appends copies of all pairs of `other`, in its order.
  void AddAll(const TKeyValueArrayObj& other);

  // Sets the value of the first pair with exactly this key, or appends the
  // pair; returns the index.
  int AddOrSet(std::string_view key, std::string_view value);

  // The same with a case-insensitive key; an existing pair keeps the
  // spelling of its key.
  int AddOrSetCI(std::string_view key, std::string_view value);

  // Sets the value of the first pair with exactly this key and returns its
  // index; -1, and nothing changed, when there is none.
  int SetValue(std::string_view key, std::string_view value);

  // Index of the first pair with this key (exact / case-insensitive); -1 if none.
  int IndexOf(std::string_view key) const;
  int IndexOfCI(std::string_view key) const;

  // True and the value of the first matching pair, or false and `def`.
  bool TryGetValue(std::string_view key, std::string& value, std::string_view def = {}) const;
  bool TryGetValueCI(std::string_view key, std::string& value, std::string_view def = {}) const;

  // The value of the first pair with exactly this key, or `def`.
  std::string GetValueDef(std::string_view key, std::string_view def) const;

  // The key of the first pair whose value equals the text exactly, or `def`.
  std::string KeyOfValue(std::string_view value, std::string_view def) const;

  // Key or value of pair `index`; "" for an index outside the list.
  std::string GetKey(int index) const;
  std::string GetValue(int index) const;

  // Appends the pairs of an attribute text: key="value" or key='value', with
  // blanks allowed around "=" and between pairs; the other kind of quote may
  // stand inside a value. The key is fixed at the first "=" after the
  // previous value (later ones are ignored until the next quoted value), a
  // value without quotes is not taken, a quoted value without a key before
  // it gets the key "", and a value still open at the end runs to the end:
  //   id="main" class='a "b"'  gives (id, main), (class, a "b")
  //   a=1 b="2"                gives (a, 2)
  void ParseAttributes(std::string_view text);

  // The pairs as key="value", separated by one blank; "" for no pairs. A
  // value holding " is written in single quotes instead, and one holding
  // both kinds of quote has its " written as &quot;, so that
  // ParseAttributes reads every value back unchanged except in that last
  // case.
  std::string ToAttributes() const;
};

class TStrArray2DObj {
 public:
  TStrArray2D Lines;  // lines of cells; lines may differ in length

  // Whether EnsureSize grows every line to the same length (default true).
  bool ExpandLinesToSameLength() const { return expandLinesToSameLength_; }
  void SetExpandLinesToSameLength(bool value) { expandLinesToSameLength_ = value; }

  int LineCount() const { return static_cast<int>(Lines.size()); }

  // Empties every line, then the list of lines.
  void Clear();

  // Makes cell (line, column) exist: lines are added up to line + 1; then
  // every line (with ExpandLinesToSameLength) or only the given one grows
  // to column + 1 cells. New cells hold "". Negative positions do nothing.
  void EnsureSize(int line, int column);

  // Number of cells whose text is not empty (a blank counts).
  int CountNonEmpty() const;

 private:
  bool expandLinesToSameLength_ = true;
};

}  // namespace tally
