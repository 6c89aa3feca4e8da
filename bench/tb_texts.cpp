// tallybench texts: the loaded text table of one language, one "id<TAB>text"
// line per entry (CR and LF shown as \r and \n), for reviewing translations
// and their English gaps.
#include "tallybench.h"

#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace tallybench {

namespace {

constexpr const char* kTextsSynopsis = "texts LANGUAGE-NUMBER [ID]";

bool ParseInt(const std::string& s, int32_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

void PrintEntry(int32_t id) {
  std::cout << id << '\t';
  for (char c : tally::Text(id)) {
    if (c == '\r')
      std::cout << "\\r";
    else if (c == '\n')
      std::cout << "\\n";
    else
      std::cout << c;
  }
  std::cout << '\n';
}

int RunTexts(const Args& args) {
  int32_t language = 0;
  int32_t id = -1;
  if (args.empty() || args.size() > 2 || !ParseInt(args[0], language)) return Usage(kTextsSynopsis);
  if (args.size() == 2 && (!ParseInt(args[1], id) || id < 0)) return Usage(kTextsSynopsis);
  tally::InstallProgramTexts();
  tally::LoadLanguage(language);
  if (id >= 0) {
    if (id >= tally::LanguageTextCount()) {
      std::cerr << "tallybench: no text " << id << '\n';
      return 1;
    }
    PrintEntry(id);
    return 0;
  }
  for (int32_t i = 0; i < tally::LanguageTextCount(); ++i) PrintEntry(i);
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("texts", kTextsSynopsis, RunTexts);

}  // namespace tallybench
