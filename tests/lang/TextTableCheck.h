#pragma once
// Helpers of the text-table tests: a strict UTF-8 check (no overlong forms, no
// surrogates, nothing above U+10FFFF, no truncated sequences) and id lists.

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace tally::testing_support {

inline bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      cp = b0 & 0x1Fu;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      cp = b0 & 0x0Fu;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      cp = b0 & 0x07u;
    } else {
      return false;
    }
    if (s.size() - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// Parses an id list such as "13, 17-18, 27" into a set.
inline std::set<int32_t> ParseIdList(std::string_view list) {
  std::set<int32_t> ids;
  std::istringstream in{std::string(list)};
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t dash = item.find('-');
    const int32_t first = std::stoi(item.substr(0, dash));
    const int32_t last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
    for (int32_t id = first; id <= last; ++id) ids.insert(id);
  }
  return ids;
}

}  // namespace tally::testing_support
