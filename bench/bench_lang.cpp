// Switching the language: the whole table (library and program range) is
// rebuilt on every change, so this is what a language switch costs.
#include <benchmark/benchmark.h>

#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

namespace {

void BM_LoadLanguage(benchmark::State& state) {
  tally::InstallProgramTexts();
  const auto language = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    tally::LoadLanguage(language);
    benchmark::DoNotOptimize(tally::Text(959).data());
  }
}
BENCHMARK(BM_LoadLanguage)->Arg(0)->Arg(1);

}  // namespace
