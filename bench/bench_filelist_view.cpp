// The file list view with a million items, offscreen: adding them in one
// update, showing the view, scrolling to the end and sorting by name. The
// scroll benchmark also counts the rows the view asked for, and how many of
// them lay outside the viewport (which must stay 0).
#include "filelist/FileListView.h"
#include "filelist/FileListViewWidget.h"
#include "filelist/FileListViewWidgetModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

using namespace tally;

namespace {

constexpr int32_t kItems = 1000000;
// Extensions cycled through, so the icon cache sees several types.
constexpr const char* kExtensions[] = {"jpg", "txt", "mp3", "pdf", "dat"};

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_filelist_view";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

struct Fixture {
  TFileListView list;
  TFileListViewWidget widget{list};
  Fixture() { widget.resize(1000, 700); }
};

Fixture& Shared() {
  App();
  static Fixture fixture;
  return fixture;
}

// Adds the million items to an empty list (callers empty it first, outside
// the timed part).
void AddItems(TFileListView& list, TFileListViewPort& port) {
  port.BeginUpdate();
  char name[64];
  for (int32_t i = 0; i < kItems; ++i) {
    // Names in a scrambled order, so the sort has work to do.
    const uint32_t key = static_cast<uint32_t>(i) * 2654435761u;
    const char* ext = kExtensions[i % 5];
    std::snprintf(name, sizeof(name), "file_%010u.%s", key, ext);
    TFileListViewItem item;
    item.FullPath = std::string("/data/archive/2024/") + name;
    item.Ext = ext;
    item.Size = static_cast<int64_t>(key % 10000000u);
    item.Date = 45000.0 + (key % 1000u);
    item.PathLength = static_cast<int32_t>(item.FullPath.size());
    item.FolderLevel = 3;
    item.IconIndex = port.FileIconIndex(item.FullPath);
    list.AppendItem(std::move(item));
  }
  port.EndUpdate();
  list.FinishAdding();
}

void BM_ViewAddMillionItems(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    f.list.RemoveAll();
    state.ResumeTiming();
    AddItems(f.list, f.widget);
    benchmark::DoNotOptimize(f.widget.model()->rowCount());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ViewAddMillionItems)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ViewShowOffscreen(benchmark::State& state) {
  Fixture& f = Shared();
  if (f.list.GetFileCount() != kItems) {
    f.list.RemoveAll();
    AddItems(f.list, f.widget);
  }
  for (auto _ : state) {
    state.PauseTiming();
    f.widget.hide();
    f.widget.scrollToTop();
    // A fresh layout of all rows, as after a new list.
    f.list.RemoveAll();
    AddItems(f.list, f.widget);
    QApplication::processEvents();
    state.ResumeTiming();
    f.widget.show();
    QApplication::processEvents();
    f.widget.viewport()->repaint();
  }
}
BENCHMARK(BM_ViewShowOffscreen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ViewScrollToEnd(benchmark::State& state) {
  Fixture& f = Shared();
  if (f.list.GetFileCount() != kItems) {
    f.list.RemoveAll();
    AddItems(f.list, f.widget);
  }
  f.widget.show();
  QApplication::processEvents();
  std::set<int32_t> asked;
  int64_t outside = 0;
  int64_t askedTotal = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.widget.scrollToTop();
    f.widget.viewport()->repaint();
    asked.clear();
    f.widget.Model().SetRowProbe([&](int32_t row) { asked.insert(row); });
    state.ResumeTiming();
    f.widget.scrollToBottom();
    f.widget.viewport()->repaint();
    state.PauseTiming();
    f.widget.Model().SetRowProbe(nullptr);
    const QModelIndex first = f.widget.indexAt(QPoint(1, 1));
    const QModelIndex last = f.widget.indexAt(QPoint(1, f.widget.viewport()->height() - 1));
    const int32_t top = first.isValid() ? first.row() : 0;
    const int32_t bottom = last.isValid() ? last.row() : kItems - 1;
    for (int32_t row : asked) {
      if (row < top || row > bottom) ++outside;
    }
    askedTotal += static_cast<int64_t>(asked.size());
    state.ResumeTiming();
  }
  state.counters["rows_asked"] =
      benchmark::Counter(static_cast<double>(askedTotal), benchmark::Counter::kAvgIterations);
  state.counters["rows_outside_viewport"] = static_cast<double>(outside);
}
BENCHMARK(BM_ViewScrollToEnd)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ViewSortByName(benchmark::State& state) {
  Fixture& f = Shared();
  f.widget.show();
  QApplication::processEvents();
  for (auto _ : state) {
    // Every round sorts the scrambled order of a fresh list.
    state.PauseTiming();
    f.list.RemoveAll();
    AddItems(f.list, f.widget);
    f.widget.viewport()->repaint();
    state.ResumeTiming();
    f.list.SortByColumn(flvColName, 0, true);
    f.widget.viewport()->repaint();
  }
}
BENCHMARK(BM_ViewSortByName)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
