/*
 * Offers whole-text matching and replace-all over UTF-8 strings, running either the byte engine or
 * the UTF-16 engine depending on the characters involved. Each thread keeps one engine per build
 * for the last pattern used, so repeated calls with the same pattern reuse its compiled program. A
 * call first fetches the engine, which sets up the slot for that pattern, then sets the pass state
 * and searches through the slot. Replacement loops over successive matches within one pass and
 * returns the original text if the step budget runs out.
 */
#include "search/QKLRegExprFuncs.h"

#include <algorithm>
#include <memory>

#include "search/QKLRegExprA.h"
#include "search/QKLRegExprW.h"

namespace tally {

namespace {

// One cached engine of one build: the last pattern used on this thread.
template <class Engine>
struct TCacheSlot {
  std::unique_ptr<Engine> engine;
  std::string pattern;      // UTF-8 key
  bool doesNotCompile = false;  // the pattern gave no program; it never will
};

thread_local TCacheSlot<TRegExprA> gSlotA;
thread_local TCacheSlot<TRegExprW> gSlotW;
// Read only when an engine is created; an engine already in a slot keeps the budget it was given.
thread_local long gStepBudget = kRegExprStepBudget;

TRegExprA& EngineA(std::string_view pattern) {
  TCacheSlot<TRegExprA>& slot = gSlotA;
  // A different pattern gets a new engine rather than a new expression on the old one, because an
  // engine's IsValid never returns to true after an error. The returned reference lasts until this
  // thread asks for another pattern or clears the cache.
  if (!slot.engine || slot.pattern != pattern) {
    slot.engine = std::make_unique<TRegExprA>();
    slot.engine->SetStepBudget(gStepBudget);
    slot.engine->SetExpression(pattern);
    slot.pattern.assign(pattern.data(), pattern.size());
    slot.doesNotCompile = false;
  }
  return *slot.engine;
}

TRegExprW& EngineW(std::string_view pattern) {
  TCacheSlot<TRegExprW>& slot = gSlotW;
  if (!slot.engine || slot.pattern != pattern) {
    slot.engine = std::make_unique<TRegExprW>();
    slot.engine->SetStepBudget(gStepBudget);
    slot.engine->SetExpression(pattern);
    slot.pattern.assign(pattern.data(), pattern.size());
    slot.doesNotCompile = false;
  }
  return *slot.engine;
}

// Runs Exec (or the first attempt only), remembering a pattern that does not
// compile so that the next call with it answers at once instead of
// compiling again.
template <class Engine, class Subject>
bool CachedExec(TCacheSlot<Engine>& slot, Engine& engine, const Subject& subject, bool firstAttemptOnly) {
  if (slot.doesNotCompile) return false;
  const bool found = firstAttemptOnly ? engine.ExecAnchored(subject) : engine.Exec(subject);
  // Only a missing program sets the flag. A search that merely exhausts its steps leaves it clear,
  // so the pattern is tried again on the next subject.
  if (!engine.IsCompiled()) slot.doesNotCompile = true;
  return found;
}

bool HasHighByte(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

bool RegExprNeedsWideEngine(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 128) return true;
    if (c < 32 && c != 9 && c != 10 && c != 13 && c != 26) return true;
  }
  return false;
}

bool RegExprWholeMatchA(std::string_view text, std::string_view pattern) {
  TRegExprA& engine = EngineA(pattern);
  engine.EndPass();
  if (!CachedExec(gSlotA, engine, text, true)) return false;
  // The first alternative that matches decides: "a|ab" on "ab" matches one unit of two, so the
  // answer is false. Text holding a NUL also fails, since the engine's subject ends there while
  // text.size() counts on.
  return engine.MatchPos(0) == 1 && static_cast<size_t>(engine.MatchLen(0)) == text.size();
}

bool RegExprWholeMatchW(std::string_view text, std::string_view pattern) {
  const std::u16string subject = RegExprUtf8ToUtf16(text);
  TRegExprW& engine = EngineW(pattern);
  engine.EndPass();
  if (!CachedExec(gSlotW, engine, std::u16string_view(subject), true)) return false;
  return engine.MatchPos(0) == 1 && static_cast<size_t>(engine.MatchLen(0)) == subject.size();
}

bool RegExprWholeMatch(std::string_view text, std::string_view pattern) {
  // The pattern alone picks the engine, so an ASCII pattern sees a two-byte UTF-8 letter in the
  // text as two characters.
  return RegExprNeedsWideEngine(pattern) ? RegExprWholeMatchW(text, pattern)
                                         : RegExprWholeMatchA(text, pattern);
}

std::string RegExprReplaceAllA(std::string_view text, std::string_view pattern, std::string_view tmpl) {
  if (!pattern.empty() && pattern.back() == '[') return std::string(text);
  TRegExprA& engine = EngineA(pattern);
  engine.StartPass();
  std::string out;
  size_t copied = 0;  // 0-based index of the next character to copy
  if (CachedExec(gSlotA, engine, text, false)) {
    do {
      const size_t at = static_cast<size_t>(engine.MatchPos(0) - 1);
      if (at > copied) out.append(text.substr(copied, at - copied));
      out += engine.Substitute(tmpl);
      // An empty match leaves copied in place, so the character stepped over is output before the
      // next replacement: "a*" with "-" turns "baac" into "-b--c-".
      copied = std::max(copied, at + static_cast<size_t>(engine.MatchLen(0)));
    } while (engine.ExecNext());
  }
  // A search that ran out of steps leaves the rest unknown: no half-replaced text.
  const bool exhausted = engine.StepBudgetExhausted();
  engine.EndPass();
  if (exhausted) return std::string(text);
  if (copied < text.size()) out.append(text.substr(copied));
  return out;
}

std::string RegExprReplaceAllW(std::string_view text, std::string_view pattern, std::string_view tmpl) {
  if (!pattern.empty() && pattern.back() == '[') return std::string(text);
  const std::u16string subject = RegExprUtf8ToUtf16(text);
  const std::u16string templ = RegExprUtf8ToUtf16(tmpl);
  TRegExprW& engine = EngineW(pattern);
  engine.StartPass();
  std::u16string out;
  size_t copied = 0;
  if (CachedExec(gSlotW, engine, std::u16string_view(subject), false)) {
    for (;;) {
      const size_t at = static_cast<size_t>(engine.MatchPos(0) - 1);
      const size_t len = static_cast<size_t>(engine.MatchLen(0));
      if (at > copied) out.append(subject, copied, at - copied);
      out += engine.Base::Substitute(templ);
      copied = std::max(copied, at + len);
      bool more;
      const size_t end = at + len;
      if (len == 0 && end + 1 < subject.size() && IsHighSurrogate(subject[end]) &&
          IsLowSurrogate(subject[end + 1])) {
        // An empty match must not split a surrogate pair: go on after it.
        more = engine.ExecFrom(static_cast<int>(end) + 3);
      } else {
        more = engine.ExecNext();
      }
      if (!more) break;
    }
  }
  // A search that ran out of steps leaves the rest unknown: no half-replaced text.
  const bool exhausted = engine.StepBudgetExhausted();
  engine.EndPass();
  if (exhausted) return std::string(text);
  if (copied < subject.size()) out.append(subject, copied, std::u16string::npos);
  return RegExprUtf16ToUtf8(out);
}

std::string RegExprReplaceAll(std::string_view text, std::string_view pattern, std::string_view tmpl) {
  std::string both;
  both.reserve(pattern.size() + tmpl.size());
  both.append(pattern);
  both.append(tmpl);
  // A high byte in the text alone forces the wide engine, since a byte-wise match could cut a
  // UTF-8 sequence apart.
  if (RegExprNeedsWideEngine(both) || HasHighByte(text)) return RegExprReplaceAllW(text, pattern, tmpl);
  return RegExprReplaceAllA(text, pattern, tmpl);
}

void RegExprSetStepBudget(long steps) {
  gStepBudget = steps > 0 ? steps : 1;
  // Cached engines hold the old budget, so they are dropped and rebuilt on next use.
  RegExprClearCache();
}

void RegExprClearCache() {
  gSlotA = TCacheSlot<TRegExprA>();
  gSlotW = TCacheSlot<TRegExprW>();
}

}  // namespace tally
