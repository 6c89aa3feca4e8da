// Sorting a million rows of the file list: (a) the whole SortByColumn (keys,
// sort phase, moving the records, refresh) by name and by size, stable; (b)
// the sort phase alone on precomputed keys, as the list runs it (its
// quicksort, then the stable pass), against std::stable_sort of the same
// entries with the same comparison.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/QKLBasic.h"
#include "filelist/FileListSort.h"
#include "filelist/FileListView.h"

namespace {

constexpr int32_t kRows = 1'000'000;
// Sizes repeat: about two files per size, so the stable pass has work.
constexpr uint32_t kDistinctSizes = 500'000;

struct RowValues {
  std::vector<std::string> names;
  std::vector<int64_t> sizes;
  std::vector<double> dates;  // a random order to start every sort from
};

const RowValues& Values() {
  static const RowValues values = [] {
    RowValues v;
    std::mt19937 random(20240611);
    v.names.reserve(kRows);
    for (int32_t row = 0; row < kRows; ++row) {
      v.names.push_back("Band " + std::to_string(random() % 5000) + " - Title " +
                        std::to_string(random() % 100000) + ".mp3");
      v.sizes.push_back(static_cast<int64_t>(random() % kDistinctSizes) * 1000);
      v.dates.push_back(40000.0 + static_cast<double>(random() % 10'000'000) / 1000.0);
    }
    return v;
  }();
  return values;
}

std::unique_ptr<tally::TFileListView> MakeList() {
  tally::TFileListViewEnvironment environment;
  environment.StartFolder = "/opt/tally/";
  auto list = std::make_unique<tally::TFileListView>(environment);
  const RowValues& v = Values();
  for (int32_t row = 0; row < kRows; ++row) {
    tally::TFileListViewItem item;
    item.FullPath = "/home/user/Music/" + v.names[static_cast<size_t>(row)];
    item.Ext = "MP3";
    item.Size = v.sizes[static_cast<size_t>(row)];
    item.Date = v.dates[static_cast<size_t>(row)];
    list->AppendItem(std::move(item));
  }
  list->FinishAdding();
  return list;
}

// (a) Arg 0: by name; 1: by size. Each run starts from the random date order.
void BM_SortByColumn(benchmark::State& state) {
  const auto column = state.range(0) == 0 ? tally::flvColName : tally::flvColSize;
  auto list = MakeList();
  for (auto _ : state) {
    state.PauseTiming();
    list->SortByColumnAscending(tally::flvColDate, 0);
    state.ResumeTiming();
    list->SortByColumnAscending(column, 0);
  }
  state.SetLabel(state.range(0) == 0 ? "name, stable" : "size, stable");
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortByColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// (b) Arg 0: the list's sort phase (stable); 1: std::stable_sort of the same
// entries, same comparison.
template <typename TEntries>
void RunSortPhase(benchmark::State& state, const TEntries& base) {
  using TEntry = typename TEntries::value_type;
  const auto less = [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; };
  TEntries work;
  for (auto _ : state) {
    state.PauseTiming();
    work = base;
    state.ResumeTiming();
    if (state.range(0) == 0) {
      tally::SortFileListEntries(work, true, true);
    } else {
      std::stable_sort(work.begin(), work.end(), less);
    }
    benchmark::DoNotOptimize(work.data());
  }
  state.SetLabel(state.range(0) == 0 ? "list sort phase" : "std::stable_sort");
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortPhaseByName(benchmark::State& state) {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> upper;
    for (const std::string& name : Values().names) upper.push_back(tally::UTF8UpperCase(name));
    return upper;
  }();
  tally::TFileListTextSortEntries base(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) base[i] = {keys[i], static_cast<int32_t>(i)};
  RunSortPhase(state, base);
}
BENCHMARK(BM_SortPhaseByName)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortPhaseBySize(benchmark::State& state) {
  const std::vector<int64_t>& sizes = Values().sizes;
  tally::TFileListIntSortEntries base(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) base[i] = {sizes[i], static_cast<int32_t>(i)};
  RunSortPhase(state, base);
}
BENCHMARK(BM_SortPhaseBySize)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
