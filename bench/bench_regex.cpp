// Exec of the byte engine against pcre2_match (no JIT) over one million
// real-looking file names, for the patterns the filters typically see.
// Both sides must count the same matches; a difference aborts the run.
// BM_TallyExecW runs the UTF-16 engine on the same names (already
// converted), for comparison with the byte engine; BM_TallyExecWFromUtf8
// converts them on the way in.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "search/QKLRegExprA.h"
#include "search/QKLRegExprW.h"

namespace {

// Counts how many of a shared list of generated file names a pattern matches, with one full pass
// over the list per iteration. Names() builds the list once; CountTally and Pcre::Count make the
// pass for the byte engine and for PCRE2, while the two UTF-16 benchmarks loop by themselves. The
// benchmark argument is an index into kPatterns, and the expression is set before the timed loop
// starts. Of the Tally benchmarks, BM_TallyExecA is the one that checks its count against PCRE2;
// the others just report theirs.
constexpr int kNames = 1000000;
constexpr uint32_t kSeed = 20240607;

// The last two patterns find nothing in these names: no name has a slash, and where a year and
// month are followed by more text it is a space or a day, not the extension. They therefore time
// how fast an engine gives up, while the others also have hits.
const char* const kPatterns[] = {"[0-9]{4}-[0-9]{2}", "(jpg|png|gif)", "^lib.*so", "(?i)readme", "(ab|cd)+x",
                                 "[0-9]{4}-[0-9]{2}\\.(jpg|png)$", "(?i).*/FILE_1[0-9]+ - TITLE [0-9]*7\\.MP3"};
// Index of the last pattern, since DenseRange includes its upper end: 7 patterns give 6. A pattern
// added to the array is picked up by the registrations without further change.
constexpr int kLastPattern = static_cast<int>(sizeof kPatterns / sizeof kPatterns[0]) - 1;

// Deterministic names in the shapes a disk holds: camera files, screenshots,
// documents with dates, shared libraries, read-me files, music, source code.
const std::vector<std::string>& Names() {
  // Built on the first call and kept for the rest of the process, so the engines and patterns see
  // the same names in the same order.
  static const std::vector<std::string> names = [] {
    static const char* const kWords[] = {
        "report", "final", "draft", "invoice", "photo", "holiday", "notes", "summary", "budget", "meeting",
        "backup", "project", "thesis", "letter", "scan", "track", "album", "video", "clip", "data",
        "index", "main", "setup", "config", "readme", "ReadMe", "README", "changelog", "license", "todo",
        "abcd", "cdab", "abx", "Mix", "export", "import", "sample", "test", "build", "release"};
    static const char* const kExts[] = {"jpg", "JPG", "png", "gif", "jpeg", "txt", "pdf", "docx", "xlsx", "mp3",
                                        "flac", "mp4", "mkv", "cpp", "h", "html", "md", "zip", "tar.gz", "so",
                                        "so.1", "exe", "csv", "log", "ini", "iso", "svg", "wav", "odt", "xml"};
    std::mt19937 rng(kSeed);
    // Gives 0 to n - 1, so n must be above zero. The remainder is taken unsigned because rng()
    // returns an unsigned value.
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    const int words = static_cast<int>(sizeof kWords / sizeof kWords[0]);
    const int exts = static_cast<int>(sizeof kExts / sizeof kExts[0]);
    std::vector<std::string> out;
    out.reserve(kNames);
    char buf[160];
    for (int i = 0; i < kNames; ++i) {
      // Values 0 to 6 have a shape each; 7, 8 and 9 fall to the default, which so makes about
      // three names in ten.
      switch (pick(10)) {
        case 0:
          std::snprintf(buf, sizeof buf, "IMG_%04d.%s", pick(10000), pick(2) ? "jpg" : "JPG");
          break;
        case 1:
          // Days stop at 28, so the date exists in every month. The year runs from 2015 to 2024.
          std::snprintf(buf, sizeof buf, "Screenshot %04d-%02d-%02d at %02d.%02d.%02d.png", 2015 + pick(10),
                        1 + pick(12), 1 + pick(28), pick(24), pick(60), pick(60));
          break;
        case 2:
          std::snprintf(buf, sizeof buf, "%s-%04d-%02d %s.%s", kWords[pick(words)], 2000 + pick(25), 1 + pick(12),
                        kWords[pick(words)], kExts[pick(exts)]);
          break;
        case 3:
          // Gives names such as libindex-core.so.3.12, the shape that "^lib.*so" finds.
          std::snprintf(buf, sizeof buf, "lib%s%s.so.%d.%d", kWords[pick(words)], pick(2) ? "-core" : "", pick(7),
                        pick(20));
          break;
        case 4:
          std::snprintf(buf, sizeof buf, "%02d - %s %s.%s", 1 + pick(20), kWords[pick(words)], kWords[pick(words)],
                        pick(2) ? "mp3" : "flac");
          break;
        case 5:
          std::snprintf(buf, sizeof buf, "%s_%s_v%d.%s", kWords[pick(words)], kWords[pick(words)], pick(12),
                        kExts[pick(exts)]);
          break;
        case 6:
          std::snprintf(buf, sizeof buf, "%s (%d).%s", kWords[pick(words)], 1 + pick(9), kExts[pick(exts)]);
          break;
        default:
          // pick(3) is zero one time in three, and then a second word is joined on without a
          // separator, as in "abcdMix.txt".
          std::snprintf(buf, sizeof buf, "%s%s.%s", kWords[pick(words)], pick(3) ? "" : kWords[pick(words)],
                        kExts[pick(exts)]);
          break;
      }
      out.emplace_back(buf);
    }
    return out;
  }();
  return names;
}

long CountTally(tally::TRegExprA& e) {
  long n = 0;
  for (const std::string& name : Names()) n += e.Exec(name) ? 1 : 0;
  return n;
}

// PCRE2 side of the comparison: a compiled pattern and the match data it needs. The object owns
// both and frees them in its destructor, so it has to stay where it was made; a copy would hold
// the same pointers.
struct Pcre {
  pcre2_code* code = nullptr;
  pcre2_match_data* md = nullptr;
  explicit Pcre(const char* pattern) {
    int err = 0;
    PCRE2_SIZE off = 0;
    // DOTALL lets a dot match a newline too, and DOLLAR_ENDONLY lets $ match at the very end
    // alone, not before a final newline. Without the UTF option the pattern and the names are
    // treated as single bytes.
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                         PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY, &err, &off, nullptr);
    // A pattern PCRE2 rejects ends the whole program here, as there would be no reference to
    // compare with.
    if (!code) std::abort();
    // Sized for the pattern's capture groups and reused for each name, so a pass makes no new
    // match data.
    md = pcre2_match_data_create_from_pattern(code, nullptr);
  }
  ~Pcre() {
    pcre2_match_data_free(md);
    pcre2_code_free(code);
  }
  long Count() {
    long n = 0;
    for (const std::string& name : Names()) {
      // A match returns the number of captured pairs, at least 1 because the match data is large
      // enough. No match and errors are negative, and both count as 0.
      n += pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(name.data()), name.size(), 0, 0, md, nullptr) > 0 ? 1 : 0;
    }
    return n;
  }
};

void BM_TallyExecA(benchmark::State& state) {
  const char* pattern = kPatterns[state.range(0)];
  tally::TRegExprA e;
  e.SetExpression(pattern);
  Pcre reference(pattern);
  // Counted once, outside the timing. This also makes sure the name list exists before the first
  // timed pass.
  const long expected = reference.Count();
  long found = 0;
  for (auto _ : state) {
    // Overwritten in each iteration, so found is the count of one pass and can be compared with
    // expected directly.
    found = CountTally(e);
    benchmark::DoNotOptimize(found);
  }
  if (found != expected) {
    std::fprintf(stderr, "match counts differ for %s: %ld vs %ld\n", pattern, found, expected);
    std::abort();
  }
  state.SetLabel(pattern);
  state.counters["matches"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * kNames);
}

void BM_Pcre2Match(benchmark::State& state) {
  const char* pattern = kPatterns[state.range(0)];
  Pcre p(pattern);
  long found = 0;
  for (auto _ : state) {
    found = p.Count();
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(pattern);
  state.counters["matches"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * kNames);
}

void BM_TallyExecW(benchmark::State& state) {
  const char* pattern = kPatterns[state.range(0)];
  // Converted once, by the first pattern that runs, and shared by the later ones. The conversion
  // is thus left out of the timing, unlike in BM_TallyExecWFromUtf8.
  static const std::vector<std::u16string> wide = [] {
    std::vector<std::u16string> out;
    out.reserve(Names().size());
    for (const std::string& name : Names()) out.push_back(tally::RegExprUtf8ToUtf16(name));
    return out;
  }();
  tally::TRegExprW e;
  e.SetExpression(std::string(pattern));
  long found = 0;
  for (auto _ : state) {
    // Reset for each pass; otherwise the matches counter would grow with the number of iterations.
    found = 0;
    for (const std::u16string& name : wide) found += e.Exec(name) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(pattern);
  state.counters["matches"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * kNames);
}

// The UTF-16 engine on the UTF-8 names, converted on the way in as the
// filters give them.
void BM_TallyExecWFromUtf8(benchmark::State& state) {
  const char* pattern = kPatterns[state.range(0)];
  tally::TRegExprW e;
  e.SetExpression(std::string(pattern));
  long found = 0;
  for (auto _ : state) {
    found = 0;
    // The string_view hands over the UTF-8 bytes, so the conversion is repeated for each name and
    // is part of the measured time.
    for (const std::string& name : Names()) found += e.Exec(std::string_view(name)) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(pattern);
  state.counters["matches"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * kNames);
}

BENCHMARK(BM_TallyExecA)->DenseRange(0, kLastPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TallyExecW)->DenseRange(0, kLastPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TallyExecWFromUtf8)->DenseRange(0, kLastPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pcre2Match)->DenseRange(0, kLastPattern)->Unit(benchmark::kMillisecond);

}  // namespace
