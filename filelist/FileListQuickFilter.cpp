/*
 * Tests one text of a list item against one filter condition, prepared once so that many items can
 * be tested cheaply. The constructor picks the text the column stands for and readies either a
 * comparison value or one compiled regular expression; Matches then only compares. Case is folded
 * on the condition's side alone, so for a case-insensitive condition the caller passes text that
 * is already upper-cased.
 */
#include "filelist/FileListQuickFilter.h"

#include "core/QKLBasic.h"
#include "search/QKLFileFilterObjects.h"
#include "search/QKLRegExprA.h"
#include "search/QKLRegExprFuncs.h"
#include "search/QKLRegExprW.h"

#include <utility>

namespace tally {

namespace {

// Whether the engine's first match starts at the first character and covers
// all ALength characters.
template <class Engine>
bool CoversWhole(const Engine& AEngine, size_t ALength) {
  // Match positions count from 1. Lengths are in the engine's own units, so a match of 2 in a text
  // of 3 fails.
  return AEngine.MatchPos(0) == 1 && static_cast<size_t>(AEngine.MatchLen(0)) == ALength;
}

template <class Engine>
std::unique_ptr<Engine> CompiledEngine(std::string_view APattern) {
  auto engine = std::make_unique<Engine>();
  engine->SetExpression(APattern);
  engine->Compile();
  // A null engine makes the condition match nothing, so a pattern that does not compile needs no
  // separate flag.
  if (!engine->IsValid()) return nullptr;
  engine->StartPass();
  return engine;
}

}  // namespace

TFileListQuickFilterText QuickFilterTextOf(int32_t AColumnType) {
  switch (AColumnType) {
    case flvColPath: return TFileListQuickFilterText::Path;
    case flvColAudioArtist: return TFileListQuickFilterText::AudioArtist;
    case flvColAudioTitle: return TFileListQuickFilterText::AudioTitle;
    case flvColAudioAlbum: return TFileListQuickFilterText::AudioAlbum;
    case flvColAudioYear: return TFileListQuickFilterText::AudioYear;
    case flvColAudioGenre: return TFileListQuickFilterText::AudioGenre;
    case flvColAudioComment: return TFileListQuickFilterText::AudioComment;
    // None leaves the condition inactive, and Matches then answers false whatever the text.
    default: return TFileListQuickFilterText::None;
  }
}

TFileListQuickFilterCondition::TFileListQuickFilterCondition(const TFileListViewFilterRec& ARec)
    : caseInsensitive_(ARec.CaseInsensitive), compareMode_(ARec.CompareMode) {
  text_ = ARec.ValueKind == kFlvFilterValueText ? QuickFilterTextOf(ARec.ColumnType)
                                                : TFileListQuickFilterText::None;
  active_ = text_ != TFileListQuickFilterText::None;
  if (!active_) return;
  if (compareMode_ == kFlvFilterCompareRegEx) {
    // Plain upper-casing would turn an escape such as \d into its opposite \D, hence a separate
    // function for patterns.
    const std::string pattern = caseInsensitive_ ? UpperCasePattern(ARec.Value) : ARec.Value;
    // An empty pattern matches nothing, as with RegExprWholeMatch.
    if (pattern.empty()) return;
    // At most one of the two engines is set; Matches and StepBudgetExhausted rely on that.
    if (RegExprNeedsWideEngine(pattern)) {
      regExW_ = CompiledEngine<TRegExprW>(pattern);
    } else {
      regExA_ = CompiledEngine<TRegExprA>(pattern);
    }
  } else {
    value_ = caseInsensitive_ ? UTF8UpperCase(ARec.Value) : ARec.Value;
  }
}

TFileListQuickFilterCondition::~TFileListQuickFilterCondition() = default;
TFileListQuickFilterCondition::TFileListQuickFilterCondition(
    TFileListQuickFilterCondition&&) noexcept = default;
TFileListQuickFilterCondition& TFileListQuickFilterCondition::operator=(
    TFileListQuickFilterCondition&&) noexcept = default;

// Not const: matching changes the engine's state and the wideText_ buffer, so threads must not
// share a condition without locking.
bool TFileListQuickFilterCondition::Matches(std::string_view AText) {
  if (!active_) return false;
  switch (compareMode_) {
    case kFlvFilterCompareEqual:
      // An empty value equals an empty text here, while the two modes below reject an empty value.
      return AText == value_;
    case kFlvFilterCompareContains:
      return !value_.empty() && AText.find(value_) != std::string_view::npos;
    case kFlvFilterCompareStartsWith:
      // substr stops at the end of a shorter text, so "AB" against "ABC" compares unequal without
      // reading past it.
      return !value_.empty() && AText.substr(0, value_.size()) == value_;
    case kFlvFilterCompareRegEx:
      // Only a match at the first position can cover the whole text.
      if (regExA_) return regExA_->ExecAnchored(AText) && CoversWhole(*regExA_, AText.size());
      if (regExW_) {
        // The whole-text check needs the converted length: "é" is two bytes in UTF-8 but one
        // UTF-16 unit.
        RegExprUtf8ToUtf16Into(wideText_, AText);
        return regExW_->ExecAnchored(std::u16string_view(wideText_)) && CoversWhole(*regExW_, wideText_.size());
      }
      return false;
    default:
      return false;
  }
}

// Plain comparisons have no step budget and answer false.
bool TFileListQuickFilterCondition::StepBudgetExhausted() const {
  if (regExA_) return regExA_->PassBudgetExhausted();
  if (regExW_) return regExW_->PassBudgetExhausted();
  return false;
}

}  // namespace tally
