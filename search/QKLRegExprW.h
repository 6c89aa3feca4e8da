#pragma once
// TRegExprW: the UTF-16 build of the regular-expression engine.
//
// It runs on UTF-16 code units; a surrogate pair is two characters and
// nothing treats it specially. Classes keep their member lists, and "\w",
// "\s" and word boundaries test WordCharList and SpaceCharList while
// matching. Defaults: "\w" is the digits, the ASCII letters with the German
// umlauts and sharp s, and the underscore (70 characters); lines end at CR,
// LF, VT, FF, U+2028, U+2029 and U+0085; only ASCII letters fold case.
//
// Besides the UTF-16 interface of the shared engine it takes UTF-8 texts at
// its boundary (converted on the way in; positions and lengths stay in
// UTF-16 code units, which is what callers compare with).

#include "search/QKLRegExprEngine.h"

#include <string>
#include <string_view>

namespace tally {

class TRegExprW : public TRegExprEngine<TRegExprTraitsW> {
 public:
  using Base = TRegExprEngine<TRegExprTraitsW>;
  using Base::Exec;
  using Base::ExecAnchored;
  using Base::SetExpression;
  using Base::Substitute;

  TRegExprW() = default;

  // The pattern given as UTF-8.
  void SetExpression(std::string_view utf8Pattern);
  // Exec on a UTF-8 subject; positions refer to its UTF-16 form. The text is
  // converted straight into the subject copy.
  bool Exec(std::string_view utf8Subject);
  // ExecAnchored on a UTF-8 subject, converted the same way.
  bool ExecAnchored(std::string_view utf8Subject);
  // Substitute with a UTF-8 template, giving UTF-8.
  std::string Substitute(std::string_view utf8Template);
  // Text of group n as UTF-8; empty when the group did not take part.
  std::string MatchUtf8(int n) const;

 private:
  void StoreUtf8Subject(std::string_view utf8Subject);
};

// Text routines for NUL-terminated UTF-16 text.
// Copies src up to and including its NUL into dst, which must hold
// RegExprStrLenW(src) + 1 units; returns dst.
char16_t* RegExprStrCopyW(char16_t* dst, const char16_t* src);
// Units before the first NUL; 0 for a null pointer.
size_t RegExprStrLenW(const char16_t* s);
// Compares at most n units, stopping after a NUL: negative, 0 or positive.
int RegExprStrLCompW(const char16_t* a, const char16_t* b, size_t n);
// The first occurrence of c in s (the terminating NUL when c is NUL); nullptr when there is none.
const char16_t* RegExprStrScanW(const char16_t* s, char16_t c);

}  // namespace tally
