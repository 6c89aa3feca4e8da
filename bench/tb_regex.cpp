// tallybench regex: runs the regular-expression engines on the lines of a
// file (like a small grep), or prints a compiled program.
//
//   tallybench regex [--ansi|--wide] [-c] [--whole] [--mods imsrgx-flags] PATTERN FILE
//   tallybench regex --dump [--ansi|--wide] [--mods imsrgx-flags] PATTERN
//
// Without --ansi or --wide the build is chosen as the whole-match wrapper
// does (wide when the pattern needs it). --mods takes modifier letters, a "-"
// switching the letters after it off ("i-g": case-insensitive, lazy). Lines
// end at LF; a CR before it is dropped. --whole keeps only lines the first
// match covers whole, tried at the line's start only, as the name and quick
// filters test. The run is one pass: every line has its own step budget and
// the run a total of kRegExprPassBudgets budgets, past which the remaining
// lines are not tried. Exit code 1 when the pattern does not compile or the
// file cannot be read, 2 when a search ran out of steps (the errors are
// printed on standard error; the count may then be short).

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "search/QKLRegExprA.h"
#include "search/QKLRegExprFuncs.h"
#include "search/QKLRegExprW.h"
#include "tallybench.h"

namespace tallybench {
namespace {

constexpr const char* kSynopsis =
    "regex [--ansi|--wide] [-c] [--whole] [--mods imsrgx-flags] PATTERN FILE | regex --dump [--ansi|--wide] [--mods imsrgx-flags] PATTERN";

template <class Engine>
class LoggingEngine : public Engine {
 public:
  struct Entry {
    int code;
    int position;
    std::string message;
  };
  std::vector<Entry> log;
  void Error(int code) override {
    Engine::Error(code);
    log.push_back({code, this->ErrorPosition(), this->ErrorMessage()});
  }
};

template <class Engine>
void PrintLog(const LoggingEngine<Engine>& e, std::ostream& out) {
  for (const auto& entry : e.log) {
    out << "error " << entry.code << " at " << entry.position << ": " << entry.message << "\n";
  }
}

// Applies "i-g"-style letters; false on an unknown letter.
template <class Engine>
bool ApplyMods(Engine& e, const std::string& mods) {
  static const std::string kLetters = "irsgmx";
  bool on = true;
  for (char c : mods) {
    if (c == '-') {
      on = false;
      continue;
    }
    const size_t index = kLetters.find(c);
    if (index == std::string::npos) return false;
    e.SetModifier(static_cast<int>(index) + 1, on);
  }
  return true;
}

template <class Engine>
int Run(const std::string& pattern, const std::string& mods, bool dump, bool count, bool whole,
        const std::string& file) {
  LoggingEngine<Engine> e;
  if (!ApplyMods(e, mods)) return Usage(kSynopsis);
  e.SetExpression(pattern);
  e.Compile();
  if (dump) {
    std::cout << e.DumpProgram();
    PrintLog(e, std::cout);
    return e.IsCompiled() ? 0 : 1;
  }
  if (!e.IsCompiled()) {
    PrintLog(e, std::cerr);
    return 1;
  }
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) {
    std::cerr << "tallybench regex: cannot read " << file << "\n";
    return 1;
  }
  long matches = 0;
  bool outOfSteps = false;
  e.StartPass();
  long notTried = 0;
  auto test = [&](std::string_view line) {
    if (e.PassBudgetExhausted()) {
      ++notTried;
      return;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The UTF-16 build converts the line straight into its subject copy.
    bool found;
    if (whole) {
      found = e.ExecAnchored(line) && static_cast<size_t>(e.MatchLen(0)) == e.SubjectLength();
    } else {
      found = e.Exec(line);
    }
    if (e.StepBudgetExhausted()) outOfSteps = true;
    if (found) {
      ++matches;
      if (!count) std::cout << line << "\n";
    }
  };
  // Read in blocks; a line that does not fit grows the buffer.
  std::vector<char> buffer(size_t{1} << 20);
  size_t held = 0;  // bytes of an unfinished line at the buffer's start
  bool readError = false;
  for (;;) {
    if (held == buffer.size()) buffer.resize(buffer.size() * 2);
    const size_t got = std::fread(buffer.data() + held, 1, buffer.size() - held, in);
    if (got == 0) {
      readError = std::ferror(in) != 0;
      break;
    }
    const size_t filled = held + got;
    size_t start = 0;
    for (;;) {
      const void* nl = std::memchr(buffer.data() + start, '\n', filled - start);
      if (!nl) break;
      const size_t end = static_cast<size_t>(static_cast<const char*>(nl) - buffer.data());
      test(std::string_view(buffer.data() + start, end - start));
      start = end + 1;
    }
    held = filled - start;
    std::memmove(buffer.data(), buffer.data() + start, held);
  }
  std::fclose(in);
  if (held > 0) test(std::string_view(buffer.data(), held));
  if (readError) {
    std::cerr << "tallybench regex: cannot read " << file << "\n";
    return 1;
  }
  if (count) std::cout << matches << "\n";
  PrintLog(e, std::cerr);  // errors met while matching (step budget, backtracking room)
  if (notTried > 0) {
    std::cerr << "tallybench regex: the run used up its step budget; " << notTried << " lines were not tried\n";
  }
  return outOfSteps ? 2 : 0;
}

int RunRegex(const Args& args) {
  bool dump = false, count = false, ansi = false, wide = false, whole = false;
  std::string mods;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--dump") {
      dump = true;
    } else if (a == "-c") {
      count = true;
    } else if (a == "--whole") {
      whole = true;
    } else if (a == "--ansi") {
      ansi = true;
    } else if (a == "--wide") {
      wide = true;
    } else if (a == "--mods") {
      if (++i >= args.size()) return Usage(kSynopsis);
      mods = args[i];
    } else {
      rest.push_back(a);
    }
  }
  if ((ansi && wide) || rest.size() != (dump ? 1u : 2u) || (dump && count)) return Usage(kSynopsis);
  const std::string& pattern = rest[0];
  const std::string file = dump ? std::string() : rest[1];
  if (!ansi && !wide) wide = tally::RegExprNeedsWideEngine(pattern);
  return wide ? Run<tally::TRegExprW>(pattern, mods, dump, count, whole, file)
              : Run<tally::TRegExprA>(pattern, mods, dump, count, whole, file);
}

}  // namespace

TALLYBENCH_COMMAND("regex", kSynopsis, RunRegex);

}  // namespace tallybench
