// What one cell of the file list costs to format: the owner-data request of
// a row for the main column kinds, one kind per benchmark, over rows that
// carry their information records (reported as ns per cell), and a whole
// row of the default columns.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchMusicList.h"
#include "filelist/FileListView.h"

namespace {

using namespace tally;

constexpr int32_t kRows = 4096;

std::unique_ptr<TFileListView> MakeList() {
  return bench::MakeMusicList(kRows, true);
}

void BM_Cell(benchmark::State& state) {
  const auto kind = static_cast<TFileListViewColumnType>(state.range(0));
  auto list = MakeList();
  list->SetVisibleColumns(kind);
  TFileListView::TRowData data;
  int32_t row = 0;
  for (auto _ : state) {
    list->ListViewData(row, data);
    benchmark::DoNotOptimize(data.Caption.data());
    row = (row + 1) % kRows;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(ColumnTypeToId(kind, 0));
}
BENCHMARK(BM_Cell)
    ->Arg(flvColName)
    ->Arg(flvColSize)
    ->Arg(flvColDate)
    ->Arg(flvColPath)
    ->Arg(flvColFolder)
    ->Arg(flvColNumbering)
    ->Arg(flvColTextEncoding)
    ->Arg(flvColImageAspectRatio)
    ->Arg(flvColImageResHoriz)
    ->Arg(flvColAudioArtist)
    ->Arg(flvColAudioDuration)
    ->Arg(flvColAudioBitRate)
    ->Arg(flvColCheckSumMD5)
    ->Arg(flvColStatus);

// The four default columns: name, date, size, path.
void BM_DefaultRow(benchmark::State& state) {
  auto list = MakeList();
  TFileListView::TRowData data;
  int32_t row = 0;
  for (auto _ : state) {
    list->ListViewData(row, data);
    benchmark::DoNotOptimize(data.SubItems.data());
    row = (row + 1) % kRows;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DefaultRow);

}  // namespace
