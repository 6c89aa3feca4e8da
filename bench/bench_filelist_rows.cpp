// What a row of the file list costs: a million rows filled the way an add
// fills them with every reader switched off (item record, plus the text,
// attribute and volume records that are appended at once), then the same
// with an audio record per row. Reports the time and the heap bytes per row.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "filelist/FileListView.h"

namespace {

constexpr int32_t kRows = 1'000'000;

// A typical music-library path of about 60 bytes.
std::string PathOf(int32_t row) {
  return "/home/user/Music/Artist " + std::to_string(row / 1000) + "/Album " +
         std::to_string(row / 20) + "/Band - Title " + std::to_string(row) + ".mp3";
}

// Bytes in use on the heap, mmapped blocks and the list's own large arrays
// included.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + tally::LargeArrayBytesMapped();
}

void FillRows(tally::TFileListView& list, bool withAudio) {
  for (int32_t row = 0; row < kRows; ++row) {
    tally::TFileListViewItem item;
    item.FullPath = PathOf(row);
    item.Ext = "MP3";
    item.Category = 3;
    item.PathLength = static_cast<int32_t>(item.FullPath.size());
    item.FolderLevel = 5;
    item.Size = 4'000'000 + row;
    item.Date = 45000.5;
    item.TextInfoIndex = list.AppendTextInfo();
    item.AttributeInfoIndex = list.AppendAttributeInfo();
    item.VolumeInfoIndex = list.AppendVolumeInfo();
    if (withAudio) item.AudioInfoIndex = list.AppendAudioInfo(item.FullPath);
    list.AppendItem(std::move(item));
  }
}

void BM_FillMillionRows(benchmark::State& state) {
  const bool withAudio = state.range(0) != 0;
  tally::TFileListViewEnvironment environment;
  environment.StartFolder = "/opt/tally/";
  double bytesPerRow = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<tally::TFileListView>(environment);
    const size_t before = HeapInUse();
    state.ResumeTiming();
    FillRows(*list, withAudio);
    state.PauseTiming();
    bytesPerRow = static_cast<double>(HeapInUse() - before) / kRows;
    list.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_row"] = bytesPerRow;
  state.counters["sizeof_item"] = sizeof(tally::TFileListViewItem);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FillMillionRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
