#pragma once
// Helpers of the translation tests: counting parts of a text, its ending, and
// the English text of every translated id, against which a translation is
// compared.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

#include "lang/LibraryTexts.h"
#include "lang/ProgramTexts.h"

namespace tally::testing_support {

// Non-overlapping occurrences of APart in AText.
inline size_t CountOf(std::string_view AText, std::string_view APart) {
  size_t n = 0;
  for (size_t at = AText.find(APart); at != std::string_view::npos; at = AText.find(APart, at + APart.size()))
    ++n;
  return n;
}

inline bool EndsWith(std::string_view AText, std::string_view AEnd) {
  return AText.size() >= AEnd.size() && AText.substr(AText.size() - AEnd.size()) == AEnd;
}

// The English text of every id that a translation table may assign, library
// and program range together.
inline const std::map<int32_t, std::string_view>& EnglishTextsById() {
  static const std::map<int32_t, std::string_view> en = [] {
    std::map<int32_t, std::string_view> m;
    for (const TTextEntry& e : LibraryTextsEN()) m[e.Id] = e.Text;
    for (const TTextEntry& e : ProgramTextsEN()) m[e.Id] = e.Text;
    return m;
  }();
  return en;
}

}  // namespace tally::testing_support
