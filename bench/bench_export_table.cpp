// What the export table costs: the flat table of 100,000 items in ten
// columns (names, sizes, dates, paths, folders, kinds, numbers and two audio
// columns from the items' records), built whole per iteration, as every
// output does before it writes anything.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "filelist/FileListView.h"

namespace {

using namespace tally;

constexpr int32_t kRows = 100000;

std::unique_ptr<TFileListView> MakeList() {
  TFileListViewEnvironment environment;
  environment.ProgramFolder = "/opt/tally/";
  auto list = std::make_unique<TFileListView>(environment);
  for (int32_t row = 0; row < kRows; ++row) {
    TFileListViewItem item;
    item.FullPath = "/home/user/Music/Artist " + std::to_string(row / 100) + "/Band - Title " +
                    std::to_string(row) + ".mp3";
    item.Name = item.FullPath.substr(item.FullPath.rfind('/') + 1);
    item.Ext = "MP3";
    item.Category = 3;
    item.PathLength = static_cast<int32_t>(item.FullPath.size());
    item.FolderLevel = 4;
    item.Size = 4'000'000 + int64_t{row} * 1337;
    item.Date = 45000.5 + row / 1000.0;
    item.AudioInfoIndex = list->AppendAudioInfo(item.FullPath);
    list->AppendItem(std::move(item));
  }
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
