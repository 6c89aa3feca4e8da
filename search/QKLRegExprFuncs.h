#pragma once
// One-call regular-expression routines on UTF-8 texts, for the file list's
// column filter and the HTML panel's automatic mark-up.
//
// Each routine picks a build per call: the byte engine (TRegExprA) runs on
// the UTF-8 bytes when the pattern (and template) are plain text, the UTF-16
// engine (TRegExprW) on converted texts otherwise. Engine errors are not
// reported: a pattern that does not compile simply never matches.
//
// Each thread keeps the last compiled engine of each build, keyed by its
// pattern, so that a filter pass over many cells compiles once. Results are
// the same as with a fresh engine per call: every call starts with a full
// step budget, whatever an earlier call on the same engine met.
//
// RegExprWholeMatch tries the match at the text's first position only (the
// only start a match covering the whole text can have). RegExprReplaceAll
// gives each of its searches its own step budget and the whole call a total
// of kRegExprPassBudgets budgets; past the total it returns the text
// unchanged, as for a pattern that does not compile (never half-replaced).

#include <string>
#include <string_view>

namespace tally {

// True when the text holds a byte of 128 or more, or a control byte other
// than TAB, LF, CR and SUB (26). False for an empty text.
bool RegExprNeedsWideEngine(std::string_view text);

// True when the first match of the pattern covers the whole text. Uses the
// wide engine when RegExprNeedsWideEngine(pattern). False for an empty or
// invalid pattern.
bool RegExprWholeMatch(std::string_view text, std::string_view pattern);
bool RegExprWholeMatchA(std::string_view text, std::string_view pattern);
bool RegExprWholeMatchW(std::string_view text, std::string_view pattern);

// The text with every match, from left to right, replaced by the template
// expanded for that match ("$1", "${1}", "$&", "\c"); the rest is copied
// unchanged. A pattern ending in "[" or one that does not compile gives the
// text unchanged. Uses the wide engine when the pattern plus template need
// it or the text holds a byte of 128 or more, so that valid UTF-8 input
// always gives valid UTF-8.
std::string RegExprReplaceAll(std::string_view text, std::string_view pattern, std::string_view tmpl);
// The byte build on the text's bytes (the caller vouches that this is wanted).
std::string RegExprReplaceAllA(std::string_view text, std::string_view pattern, std::string_view tmpl);
// The UTF-16 build; an empty match before a surrogate pair steps past the whole pair.
std::string RegExprReplaceAllW(std::string_view text, std::string_view pattern, std::string_view tmpl);

// Forgets this thread's cached engines.
void RegExprClearCache();

// Node visits each search of this thread's wrapper engines may make
// (kRegExprStepBudget until set); forgets the cached engines.
void RegExprSetStepBudget(long steps);

}  // namespace tally
