#pragma once
// TRegExprA: the byte build of the regular-expression engine.
//
// It runs on single bytes (the wrappers feed it plain-ASCII patterns over
// UTF-8 text). Classes are compiled into lists of up to three bytes or
// 256-bit sets, "\w" and "\s" become such classes when compiling, and a
// first-character set computed after compiling lets the search skip
// positions. Defaults differ from the wide build: "\w" is the 62 ASCII
// letters and digits (no underscore), lines end at CR and LF, and the case
// swap only swaps ASCII letters (bytes of 128 and more are left alone; the
// engine knows no code page).
//
// Everything else (syntax, errors, matching, substitution) is the shared
// engine of search/QKLRegExprEngine.h.

#include "search/QKLRegExprEngine.h"

namespace tally {

class TRegExprA : public TRegExprEngine<TRegExprTraitsA> {
 public:
  TRegExprA() = default;
};

}  // namespace tally
