// What the export table costs: the flat table of 100,000 items in ten
// columns (names, sizes, dates, paths, folders, kinds, numbers and two audio
// columns from the items' records), built whole per iteration (the
// previews and the clipboard grid take it so), against the outputs that
// format each row as they write it: the table's rows walked one at a time,
// the widths measured (on several threads), and the CSV and TXT texts
// handed to a sink that only counts their bytes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchMusicList.h"
#include "core/QKLDocBaseSpreadsheetMinimal.h"
#include "filelist/FileListExportCells.h"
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

void BM_StreamedExportRows(benchmark::State& state) {
  auto list = MakeList();
  for (auto _ : state) {
    const TFileListExportTableRows rows(*list, true, true);
    size_t cells = 0;
    rows.ForEachRow([&cells](const TStrArray& ARow) {
      cells += ARow.size();
      return true;
    });
    benchmark::DoNotOptimize(cells);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kRows});
}
BENCHMARK(BM_StreamedExportRows)->Unit(benchmark::kMillisecond);

void BM_MeasuredWidths(benchmark::State& state) {
  auto list = MakeList();
  const TFileListExportTableRows rows(*list, true, true);
  const std::vector<bool> wanted(list->ExportColumns().size(), true);
  for (auto _ : state) benchmark::DoNotOptimize(rows.ColumnTextLengths(wanted));
  state.SetItemsProcessed(state.iterations() * int64_t{kRows});
}
BENCHMARK(BM_MeasuredWidths)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamedText(benchmark::State& state) {
  auto list = MakeList();
  const int32_t kind = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    size_t bytes = 0;
    list->WriteExportText(kind, [&bytes](std::string_view APiece) {
      bytes += APiece.size();
      return true;
    });
    state.counters["bytes"] = static_cast<double>(bytes);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kRows});
}
BENCHMARK(BM_StreamedText)
    ->Arg(TFileListView::kExportTextCSV)
    ->Arg(TFileListView::kExportTextTXT)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
