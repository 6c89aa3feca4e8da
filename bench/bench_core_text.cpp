// Speed of the core text routines that run once per list row: case folding
// and comparison (sorting, filters), number and date formatting (cells).
#include "core/QKLBasic.h"
#include "core/QKLDateTime.h"
#include "core/QKLNumberFormat.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace tally;

namespace {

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
      out.clear();
      UTF8UpperCaseAppend(out, n);
      bytes += n.size();
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_UTF8UpperCaseAppend);

void BM_UTF8CompareUpperCase(benchmark::State& state) {
  const TStrArray names = FileNames(1000);
  int sum = 0;
  for (auto _ : state) {
    for (size_t i = 1; i < names.size(); ++i) sum += UTF8CompareUpperCase(names[i - 1], names[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 999);
}
BENCHMARK(BM_UTF8CompareUpperCase);

void BM_SortStrArrayAscending(benchmark::State& state) {
  const TStrArray names = FileNames(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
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
    size = size * 7 % 1000000000007;
  }
}
BENCHMARK(BM_FormatFileSize);

void BM_FormatDateTime(benchmark::State& state) {
  const TDateTimeFormatSettings settings;
  double value = 45322.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatDateTime("dd.mm.yyyy hh:nn:ss", value, settings));
    value += 0.37;
  }
}
BENCHMARK(BM_FormatDateTime);

}  // namespace
