// Speed of the core text routines that run once per list row: case folding
// and comparison (sorting, filters), number and date formatting (cells);
// and the text columns' counting pass over text in memory, by code path.
#include "core/QKLBasic.h"
#include "core/QKLDateTime.h"
#include "core/QKLNumberFormat.h"
#include "fileinfo/QKLHashBase.h"
#include "fileinfo/QKLTextInfo.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>
#include <vector>

using namespace tally;

namespace {

// The generator starts from the same seed on each call, so equal counts give equal lists and a
// shorter list is the beginning of a longer one. A name is three parts, an underscore and a number
// below 100000, such as "report2024data_512.txt"; parts can repeat, and several hold non-ASCII
// letters so that folding leaves the plain ASCII case.
TStrArray FileNames(size_t count) {
  static const char* const kParts[] = {"report", "Stra\u00DFe", "IMG_", "\u00C9t\u00E9", "\u0444\u0430\u0439\u043B",
                                       "data",   "Notes",       "2024", "final",         "\u6587\u4EF6"};
  std::mt19937 rng(42);
  TStrArray names;
  names.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string name;
    for (int k = 0; k < 3; ++k) name += kParts[rng() % 10];
    name += "_" + std::to_string(rng() % 100000) + ".txt";
    names.push_back(std::move(name));
  }
  return names;
}

void BM_UTF8UpperCaseAppend(benchmark::State& state) {
  const TStrArray names = FileNames(1000);
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& n : names) {
      // Clearing keeps the string's capacity, so after the first names the appends hardly allocate
      // and the figure is mostly the folding itself.
      out.clear();
      UTF8UpperCaseAppend(out, n);
      bytes += n.size();
    }
    benchmark::DoNotOptimize(out.data());
  }
  // The byte count already runs over all iterations, so it is not multiplied by them here.
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_UTF8UpperCaseAppend);

void BM_UTF8CompareUpperCase(benchmark::State& state) {
  const TStrArray names = FileNames(1000);
  int sum = 0;
  for (auto _ : state) {
    // Neighbours are compared, so 1000 names make the 999 pairs counted as items below.
    for (size_t i = 1; i < names.size(); ++i) sum += UTF8CompareUpperCase(names[i - 1], names[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 999);
}
BENCHMARK(BM_UTF8CompareUpperCase);

void BM_SortStrArrayAscending(benchmark::State& state) {
  const TStrArray names = FileNames(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // Each round needs the unsorted order again; the copy is made inside the timed loop and is
    // part of the figure.
    TStrArray copy = names;
    SortStrArrayAscending(copy);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SortStrArrayAscending)->Arg(100000);

void BM_FormatFileSize(benchmark::State& state) {
  int64_t size = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFileSize(size));
    // Walks through sizes of many magnitudes: 1, 7, 49 and so on, wrapping first at the fifteenth
    // step to 747561509915. The modulus is no multiple of 7, so the size never becomes 0, and the
    // product stays far below the int64_t limit.
    size = size * 7 % 1000000000007;
  }
}
BENCHMARK(BM_FormatFileSize);

void BM_FormatDateTime(benchmark::State& state) {
  const TDateTimeFormatSettings settings;
  double value = 45322.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatDateTime("dd.mm.yyyy hh:nn:ss", value, settings));
    // Both the whole and the fractional part move, 45322.5 to 45322.87 to 45323.24, so successive
    // calls format different values.
    value += 0.37;
  }
}
BENCHMARK(BM_FormatDateTime);

// 4 MiB of lines of words: ASCII (range 0) or accented Latin (range 1).
const std::string& CountedText(int64_t AKind) {
  // Built at the first call and kept, so the returned reference stays valid between runs. The kind
  // is used directly as the index and must be 0 or 1.
  static const std::array<std::string, 2> kTexts = [] {
    const std::vector<std::string> ascii = {"alpha", "beta", "gamma", "delta", "some", "text", "with", "words"};
    const std::vector<std::string> accented = {"Gr\u00FC\u00DFe", "caf\u00E9", "na\u00EFve", "\u00C4rger",
                                               "\u00D6l",         "\u00FCber", "se\u00F1or", "Stra\u00DFe"};
    std::string made[2];
    std::mt19937 rng(7);
    for (int k = 0; k < 2; ++k) {
      const auto& words = k == 0 ? ascii : accented;
      // The size is checked only between lines, so a text ends with a whole line slightly past 4
      // MiB.
      while (made[k].size() < (4u << 20)) {
        // Gives 3 to 12 words a line.
        for (int w = 3 + static_cast<int>(rng() % 10); w > 0; --w) made[k] += words[rng() % words.size()] + " ";
        made[k] += ".\n";
      }
    }
    return std::array<std::string, 2>{made[0], made[1]};
  }();
  return kTexts[AKind];
}

// Range 1: 0 bytes, 1 AVX2, 2 AVX-512BW.
void BM_TextInfoCountText(benchmark::State& state) {
  const std::string& text = CountedText(state.range(0));
  const int64_t path = state.range(1);
  // Checked before the switches are touched, so a skipped run leaves them as they were.
  if ((path >= 1 && !CpuHasAvx2Bmi2()) || (path == 2 && !CpuHasAvx512Bw())) {
    state.SkipWithError("not on this processor");
    return;
  }
  // Path 0 turns both switches off, path 1 only the AVX-512 one, path 2 neither.
  SetTextInfoVectorPathEnabled(path >= 1);
  SetTextInfoAvx512Enabled(path == 2);
  TTextInfo info;
  for (auto _ : state) {
    info.CountText(text);
    benchmark::DoNotOptimize(info.WordCount());
  }
  // The switches outlive this function, so both are turned on again for whatever runs next.
  SetTextInfoVectorPathEnabled(true);
  SetTextInfoAvx512Enabled(true);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetLabel(std::string(state.range(0) ? "accented" : "ASCII") + (path == 0 ? " bytes" : path == 1 ? " AVX2" : " AVX-512"));
}
// Six runs: each of the two texts with each of the three paths.
BENCHMARK(BM_TextInfoCountText)->ArgsProduct({{0, 1}, {0, 1, 2}});

}  // namespace
