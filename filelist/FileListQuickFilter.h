#pragma once
// The conditions of the file list's quick filter and their evaluation on
// one text.
//
// A condition (TFileListViewFilterRec) names a text of an item (its path or
// one of its audio tags), a value and a compare mode: equal, contains,
// starts with, or a regular expression that must match the whole text,
// optionally without regard to letter case. The list shows an item when any
// one condition matches it.
//
// TFileListQuickFilterCondition prepares one condition for a pass over many
// items: the value is upper-cased and a regular expression compiled once,
// then Matches tests one text after another. It does not pick the item's
// text (the list does, and upper-cases it once per item for all conditions
// that ignore case) and it knows no items.
//
// The upper-casing is the Unicode simple mapping of the UTF-8 text without
// language rules. A pattern is upper-cased except the character right after
// an unescaped backslash, so "\d" stays a digit class (the name filter's
// rule). Substring and prefix tests work on the bytes.

#include "filelist/FileListColumnIds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

class TRegExprA;
class TRegExprW;

// Compare modes of a condition; other values match nothing.
constexpr int32_t kFlvFilterCompareEqual = 0;       // the whole text, byte for byte
constexpr int32_t kFlvFilterCompareContains = 1;    // an empty value matches nothing
constexpr int32_t kFlvFilterCompareStartsWith = 2;  // an empty value matches nothing
constexpr int32_t kFlvFilterCompareRegEx = 3;       // the first match covers the whole text

// Value kind of a text condition; conditions of any other kind are skipped.
constexpr int32_t kFlvFilterValueText = 0;

// One condition. Stored settings keep the fields in this order.
struct TFileListViewFilterRec {
  int32_t ColumnType = flvColNone;  // a TFileListViewColumnType: which text is tested
  int32_t CustomIndex = 0;          // not read by the list
  std::string Value;                // the text or pattern compared with
  int32_t IntValue = 0;             // not read by the list
  int32_t CompareMode = kFlvFilterCompareEqual;
  bool CaseInsensitive = false;     // both sides are upper-cased first
  int32_t ValueKind = kFlvFilterValueText;
};
using TFileListViewFilterArray = std::vector<TFileListViewFilterRec>;

// The texts of an item a condition can test.
enum class TFileListQuickFilterText : int32_t {
  None = 0,  // a column kind that no condition can test
  Path,      // the item's FullPath
  AudioArtist,
  AudioTitle,
  AudioAlbum,
  AudioYear,
  AudioGenre,
  AudioComment,
};
constexpr int32_t kFileListQuickFilterTextCount = 8;

// The text a condition on that column kind tests; None for the kinds
// outside the table (flvColPath and the audio artist, title, album, year,
// genre and comment).
TFileListQuickFilterText QuickFilterTextOf(int32_t AColumnType);

class TFileListQuickFilterCondition {
 public:
  explicit TFileListQuickFilterCondition(const TFileListViewFilterRec& ARec);
  ~TFileListQuickFilterCondition();
  TFileListQuickFilterCondition(TFileListQuickFilterCondition&&) noexcept;
  TFileListQuickFilterCondition& operator=(TFileListQuickFilterCondition&&) noexcept;
  TFileListQuickFilterCondition(const TFileListQuickFilterCondition&) = delete;
  TFileListQuickFilterCondition& operator=(const TFileListQuickFilterCondition&) = delete;

  // Whether the condition takes part at all: a text value kind and a column
  // kind of the table. A skipped condition never matches.
  bool Active() const { return active_; }
  // The item text it tests; None when not Active.
  TFileListQuickFilterText Text() const { return text_; }
  bool CaseInsensitive() const { return caseInsensitive_; }
  // Whether the text matches. The caller passes the text upper-cased
  // (UTF8UpperCase) when CaseInsensitive(). False when not Active, for an
  // unknown compare mode and for a pattern that does not compile. A
  // condition is made for one pass over the items: every text gets its own
  // step budget and the pass a total of kRegExprPassBudgets budgets; once
  // that is used up the condition answers false for the rest of the pass,
  // so one bad pattern cannot stall the list.
  bool Matches(std::string_view AText);
  // True when the pass used up the expression's total step budget.
  bool StepBudgetExhausted() const;

 private:
  bool active_ = false;
  bool caseInsensitive_ = false;
  TFileListQuickFilterText text_ = TFileListQuickFilterText::None;
  int32_t compareMode_ = kFlvFilterCompareEqual;
  std::string value_;  // upper-cased when caseInsensitive_
  // Regular expressions: one engine, compiled once; the byte engine for a
  // plain pattern, the UTF-16 engine otherwise (as RegExprWholeMatch picks).
  std::unique_ptr<TRegExprA> regExA_;
  std::unique_ptr<TRegExprW> regExW_;
  std::u16string wideText_;  // the tested text in UTF-16, reused
};

}  // namespace tally
