#pragma once
// TDocINI: the INI document every settings file of the program passes
// through. It holds an ordered list of sections, each an ordered list of
// key/value pairs, and the comment lines of the text it was read from, and
// writes them back in the same order.
//
// The text format (SaveToString writes it, LoadFromString reads it):
// * UTF-8 without byte-order mark; a leading mark is skipped on reading.
//   Every line ends with CR LF when written. On reading, the text is split at
//   the one kind of line break TextToLines finds (CR LF whenever the text
//   holds one); other breaks stay inside the lines.
// * "[name]" is a section header, "key=value" a key line (key before the
//   first "=", value after it, blanks kept); anything else is a comment.
//   Lines shorter than two bytes or made only of blanks and control
//   characters are dropped. A header with no key lines after it makes no
//   section.
// * Values escape their line breaks (see EscapeINIValue); keys and section
//   names are not escaped, so the writers refuse names that would change
//   the meaning of the text on reload (see IsValidKey, IsValidSectionName).
// * Booleans are "1" and "0", integers decimal; a 2-D array is one key per
//   cell named key|row|column (decimal, from 0).
//
// Sections and keys of the same name may occur more than once; names are
// compared exactly (case-sensitive, untrimmed). Most operations use the first
// section of a name; ReadBool and ReadInteger use the last one that holds
// the key (stored settings rely on that difference).
//
// A comment belongs to what it stands under: the lines before the first
// header, the header of a section, or a key. Deleting or replacing keys takes
// their comments with them, and never shifts a comment onto another key.
//
// Deliberately not here: where settings files live (QKLConfig), typed
// values other than booleans, integers and string arrays, and any locking.
// No operation throws; a missing section or key gives the default.

#include "core/QKLArrayObjects.h"
#include "core/QKLBasic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// One key line. Value is the stored (escaped) form; Comment the lines that
// stood under the key, joined with CR LF ("" when none).
struct TDocINIKey {
  std::string Key;
  std::string Value;
  std::string Comment;
};

// One section. Comment holds the lines that stood under its header.
struct TDocINISection {
  std::string Name;
  std::vector<TDocINIKey> Keys;
  std::string Comment;
};

// The stored form of a value. Only a value holding CR, LF, backslash-r or
// backslash-n is changed, by four replacements in this order, each for every
// occurrence: backslash-r to backslash-backslash-r, backslash-n to
// backslash-backslash-n, CR to backslash-r, LF to backslash-n.
// UnescapeLineBreaks (QKLBasic) reverses it. Stored files rely on this exact
// form, including its one lossy case: a backslash right before CR or LF
// reads back as a literal backslash and letter.
std::string EscapeINIValue(std::string_view value);

class TDocINI {
 public:
  static constexpr char kDefaultCommentChar = '#';

  // An empty document: no sections, KeepComments on, CommentChar "#".
  TDocINI() = default;

  // A new document loaded from the file (empty when it cannot be read).
  static TDocINI CreateFromFile(const std::string& path);

  // ---- Properties -------------------------------------------------------

  const std::vector<TDocINISection>& Sections() const { return sections_; }
  int SectionCount() const { return static_cast<int>(sections_.size()); }

  // Whether parsing keeps comment lines and saving writes them (default on).
  bool KeepComments() const { return keepComments_; }
  void SetKeepComments(bool value) { keepComments_ = value; }

  // A line whose first character is this one is never a key line.
  char CommentChar() const { return commentChar_; }
  void SetCommentChar(char value) { commentChar_ = value; }

  // The comments as a table: line 0 cell 0 holds the lines before the first
  // header; line s + 1 cell 0 those under the header of section s, cell k + 1
  // those under key k of section s. Every line has one cell per key plus
  // one; cells without comment are "". Built on each call.
  TStrArray2DObj Comments() const;

  // The lines before the first header, joined with CR LF; "" when none.
  const std::string& LeadingComment() const { return leadingComment_; }

  // ---- Text and files ---------------------------------------------------

  // The document as INI text; "" for a document without sections and
  // comments.
  std::string SaveToString() const;

  // Writes SaveToString as UTF-8 without mark, creating missing folders, and
  // replaces the file atomically. True when the new content is in place; on
  // failure an old file stays as it was.
  bool SaveToFile(const std::string& path) const;

  // Parses the text into the document. Into an empty document every header
  // makes a section of its own; into one that has sections, the keys under a
  // header replace those of the first section of that name (appended when
  // missing), and so do their comments. False, and no change, for an empty
  // text (a lone byte-order mark counts as empty).
  bool LoadFromString(std::string_view text);

  // LoadFromString of the file's text read as UTF-8 (a mark skipped, no
  // detection); the document is not cleared first. False when the file is
  // missing, empty or cannot be read.
  bool LoadFromFile(const std::string& path);

  // ---- Sections and keys ------------------------------------------------

  bool SectionExists(std::string_view section) const { return IndexOfSection(section) >= 0; }

  // Index of the first section of that name; -1 when there is none.
  int IndexOfSection(std::string_view section) const;

  // Index of the key within the first section of that name that holds it;
  // -1 when no such section holds it.
  int IndexOfKey(std::string_view section, std::string_view key) const;

  // Appends an empty section unless one of that name exists and force is
  // off. A name that IsValidSectionName refuses adds nothing.
  void AddSection(std::string_view section, bool force);

  // The keys of one section become exactly the pairs of the list, in its
  // order, with the values stored as given (callers hand over stored forms;
  // nothing is escaped) and no key comments. With newSection a section is
  // always appended, else the first of that name is used (appended when
  // missing). Returns the index of that section; -1, and no change, when
  // the section name or a key is refused or a value holds CR or LF.
  int SetSectionKeys(std::string_view section, const TKeyValueArrayObj& keys, bool newSection);

  // Removes the first key of that name from the first section of that name,
  // with its comment; false when the section or the key is missing.
  bool DeleteKey(std::string_view section, std::string_view key);

  // Removes every key of the first section of that name that starts with
  // the prefix (exact). False when the section is missing, else true (also
  // when nothing matched).
  bool DeleteKeysWithPrefix(std::string_view section, std::string_view prefix);

  // ---- Writing ----------------------------------------------------------
  // Each writes into the first section of that name and its first key of
  // that name, appending the section or the key when missing. False, and no
  // change, when the section name or the key is refused.

  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);
  bool WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // Removes the old cells (keys starting with key + "|") from the first
  // section of that name, then writes one key per cell, row by row, empty
  // cells included. An empty array only removes.
  bool WriteStrArray2D(std::string_view section, std::string_view key, const TStrArray2D& array);

  // ---- Reading ----------------------------------------------------------

  // The unescaped value from the first section of that name that holds the
  // key; `def` when none does.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;

  // True and the unescaped value when found (first section holding it);
  // false and "" otherwise.
  bool TryReadString(std::string_view section, std::string_view key, std::string& value) const;

  // From the last section of that name that holds the key: true for the
  // stored text "1", false for "0", `def` for any other text or a missing
  // key.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Whether the key exists (first section holding it); value is true
  // exactly when the stored text is "1".
  bool TryReadBool(std::string_view section, std::string_view key, bool& value) const;

  // From the last section of that name that holds the key: the value of an
  // integer text (optional sign and decimal digits, nothing else, within 32
  // bits); `def` for any other text or a missing key.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;

  // True and the value when the key exists (first section holding it) and
  // holds an integer text; false and 0 otherwise.
  bool TryReadInteger(std::string_view section, std::string_view key, int32_t& value) const;

  // Rebuilds an array written by WriteStrArray2D: each cell as ReadString
  // would read it; a row ends at its first missing column, the array at the
  // first row without column 0. `array` is emptied first. True when at
  // least one row was read.
  bool ReadStrArray2D(std::string_view section, std::string_view key, TStrArray2D& array) const;

  // ---- Names the text format can carry ------------------------------------

  // A key the writers accept: not empty, without "=", CR or LF, not starting
  // with CommentChar, and whose first character above blank is not "[" (such
  // a line could read back as a header).
  bool IsValidKey(std::string_view key) const;

  // A section name the writers accept: not empty, without "]", CR or LF.
  static bool IsValidSectionName(std::string_view section);

 private:
  // The stored value of the key in the first (or last) section of that name
  // that holds it; nullptr when none does.
  const std::string* FindValue(std::string_view section, std::string_view key, bool last) const;
  TDocINISection* FirstSection(std::string_view section);
  TDocINISection& FirstOrNewSection(std::string_view section);
  // The section's keys replaced by `keys`; returns the section's index.
  int TakeKeys(std::string_view section, std::vector<TDocINIKey>&& keys, bool newSection);

  std::vector<TDocINISection> sections_;
  std::string leadingComment_;
  bool keepComments_ = true;
  char commentChar_ = kDefaultCommentChar;
};

}  // namespace tally
