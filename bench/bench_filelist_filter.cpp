// The quick filter over a million music items: one regular-expression
// condition on the path (whole-match, as the list tests it), with and
// without letter case, and a substring condition for comparison. Each
// iteration rebuilds the shown rows from all items.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchMusicList.h"
#include "filelist/FileListQuickFilter.h"
#include "filelist/FileListView.h"

using namespace tally;

namespace {

constexpr int32_t kRows = 1000000;

TFileListView& List() {
  static std::unique_ptr<TFileListView> list = bench::MakeMusicList(kRows, false);
  return *list;
}

struct Job {
  int32_t mode;
  const char* value;
  bool caseInsensitive;
};

const Job kJobs[] = {
    {kFlvFilterCompareRegEx, ".*/Band - Title [0-9]*7\\.mp3", false},
    {kFlvFilterCompareRegEx, ".*/band - title 1[0-9]+7\\.MP3", true},
    {kFlvFilterCompareRegEx, "/home/user/Music/Artist [0-9]+/.*", true},
    {kFlvFilterCompareContains, "TITLE 12", true},
};

void BM_QuickFilter(benchmark::State& state) {
  TFileListView& list = List();
  const Job& job = kJobs[state.range(0)];
  TFileListViewFilterRec rec;
  rec.ColumnType = flvColPath;
  rec.CompareMode = job.mode;
  rec.Value = job.value;
  rec.CaseInsensitive = job.caseInsensitive;
  list.SetQuickFilters({rec});
  for (auto _ : state) {
    list.ApplyQuickFilter();
    benchmark::DoNotOptimize(list.FilteredIndexes().size());
  }
  state.SetLabel(std::string(job.value) + (job.caseInsensitive ? " (i)" : ""));
  state.counters["shown"] = static_cast<double>(list.FilteredIndexes().size());
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_QuickFilter)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
