/*
 * Adapts the shared engine to UTF-16: the traits say which characters fold case, form words,
 * separate words or end lines, and the class wraps the engine in a UTF-8 boundary. A subject is
 * decoded straight into the engine's own buffer and then searched there, anchored or not. Patterns
 * and templates go through temporary UTF-16 strings instead, and expanded text is turned back into
 * UTF-8.
 */
#include "search/QKLRegExprW.h"

namespace tally {

char16_t TRegExprTraitsW::DefaultCaseSwap(char16_t c) {
  // Characters of 128 and more keep their case; below, only letters have one.
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  return c;
}

std::u16string TRegExprTraitsW::DefaultWordChars() {
  return u"0123456789"
         u"a\u00E4bcdefghijklmno\u00F6pqrs\u00DFtu\u00FCvwxyz"
         u"A\u00C4BCDEFGHIJKLMNO\u00D6PQRSTU\u00DCVWXYZ"
         u"_";
}

std::u16string TRegExprTraitsW::DefaultSpaceChars() { return std::u16string(u" \t\n\r\f"); }

std::u16string TRegExprTraitsW::DefaultLineSeparators() {
  return std::u16string(u"\r\n\u000B\u000C\u2028\u2029\u0085");
}

void TRegExprW::SetExpression(std::string_view utf8Pattern) {
  Base::SetExpression(RegExprUtf8ToUtf16(utf8Pattern));
}

void TRegExprW::StoreUtf8Subject(std::string_view utf8Subject) {
  // The first NUL ends the subject; in UTF-8 it is the NUL byte.
  const size_t nul = utf8Subject.find('\0');
  if (nul != std::string_view::npos) utf8Subject = utf8Subject.substr(0, nul);
  // Valid UTF-8 of n bytes gives at most n UTF-16 units (four bytes make one surrogate pair), so
  // the byte count is room enough. The true length is known only after decoding and is set last.
  SetSubjectLength(RegExprUtf8ToUtf16Raw(SubjectBuffer(utf8Subject.size()), utf8Subject));
}

bool TRegExprW::Exec(std::string_view utf8Subject) {
  StoreUtf8Subject(utf8Subject);
  return SearchSubject(false);
}

bool TRegExprW::ExecAnchored(std::string_view utf8Subject) {
  StoreUtf8Subject(utf8Subject);
  return SearchSubject(true);
}

std::string TRegExprW::Substitute(std::string_view utf8Template) {
  return RegExprUtf16ToUtf8(Base::Substitute(RegExprUtf8ToUtf16(utf8Template)));
}

std::string TRegExprW::MatchUtf8(int n) const { return RegExprUtf16ToUtf8(Match(n)); }

char16_t* RegExprStrCopyW(char16_t* dst, const char16_t* src) {
  char16_t* d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

size_t RegExprStrLenW(const char16_t* s) {
  if (!s) return 0;
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Orders by unit value, so a surrogate (D800 to DFFF) sorts below U+E000 to U+FFFF although its
// character is higher.
int RegExprStrLCompW(const char16_t* a, const char16_t* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

const char16_t* RegExprStrScanW(const char16_t* s, char16_t c) {
  for (;; ++s) {
    // Tested before the end of text, so that a search for NUL finds the terminator.
    if (*s == c) return s;
    if (*s == 0) return nullptr;
  }
}

}  // namespace tally
