#pragma once
// Helpers shared by the regular-expression tests: texts in either build's
// code unit, an engine that records every error code, and a compact,
// offset-free rendering of a compiled program.

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "search/QKLRegExprA.h"
#include "search/QKLRegExprW.h"

namespace tally::regexprtest {

// An engine that keeps every error code it records, in order.
template <class Engine>
class Recording : public Engine {
 public:
  std::vector<int> codes;
  void Error(int code) override {
    codes.push_back(code);
    Engine::Error(code);
  }
};

// A UTF-8 text as the build's code units (bytes for A, UTF-16 for W).
template <class Engine>
typename Engine::String T(std::string_view utf8) {
  if constexpr (std::is_same_v<typename Engine::Char, char>) {
    return std::string(utf8);
  } else {
    return RegExprUtf8ToUtf16(utf8);
  }
}

// A build's text back as UTF-8 (bytes for A are taken as they are).
template <class String>
std::string U8(const String& s) {
  if constexpr (std::is_same_v<String, std::string>) {
    return s;
  } else {
    return RegExprUtf16ToUtf8(s);
  }
}

// The program's nodes in layout order, without offsets and links:
// "Alternative; Repeat {2,5}; Literal "a"; End".
template <class Engine>
std::string Shape(const Engine& e) {
  std::istringstream in(e.DumpProgram());
  std::string line, out;
  while (std::getline(in, line)) {
    const size_t colon = line.find(": ");
    if (colon == std::string::npos || line.compare(0, 10, "first char") == 0) continue;
    std::string node = line.substr(colon + 2);
    const size_t arrow = node.rfind(" -> ");
    if (arrow != std::string::npos) node.erase(arrow);
    const size_t back = node.find(" back ");
    if (back != std::string::npos) node.erase(back);
    if (!out.empty()) out += "; ";
    out += node;
  }
  return out;
}

// "pos,len" of group n after the last search, or "-1".
template <class Engine>
std::string Span(const Engine& e, int n = 0) {
  if (e.MatchPos(n) < 0) return "-1";
  return std::to_string(e.MatchPos(n)) + "," + std::to_string(e.MatchLen(n));
}

}  // namespace tally::regexprtest
