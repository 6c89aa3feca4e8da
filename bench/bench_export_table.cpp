// What the export table costs: the flat table of 100,000 items in ten
// columns (names, sizes, dates, paths, folders, kinds, numbers and two audio
// columns from the items' records), built whole per iteration, as every
// output does before it writes anything.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchMusicList.h"
#include "filelist/FileListView.h"

namespace {

using namespace tally;

constexpr int32_t kRows = 100000;

std::unique_ptr<TFileListView> MakeList() {
  auto list = bench::MakeMusicList(kRows, false);
  list->SetExportColumns({{flvColName, 0},
                          {flvColExt, 0},
                          {flvColType, 0},
                          {flvColSize, 0},
                          {flvColDate, 0},
                          {flvColPath, 0},
                          {flvColFolder, 0},
                          {flvColNumbering, 0},
                          {flvColAudioTitle, 0},
                          {flvColAudioDuration, 0}});
  return list;
}

void BM_FlatExportTable(benchmark::State& state) {
  auto list = MakeList();
  TStrArray2D table;
  for (auto _ : state) {
    list->GetExportTableFlat(true, table);
    benchmark::DoNotOptimize(table.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kRows});
}
BENCHMARK(BM_FlatExportTable)->Unit(benchmark::kMillisecond);

}  // namespace
