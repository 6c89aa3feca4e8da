#include "search/QKLRegExprA.h"

namespace tally {

char TRegExprTraitsA::DefaultCaseSwap(char c) {
  // ASCII only: a UTF-8 byte swapped through a code page would break the text.
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

std::string TRegExprTraitsA::DefaultWordChars() {
  return "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

std::string TRegExprTraitsA::DefaultSpaceChars() { return std::string(" \t\n\r\f"); }

std::string TRegExprTraitsA::DefaultLineSeparators() { return std::string("\r\n"); }

}  // namespace tally
