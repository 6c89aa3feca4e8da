// The virtual list view offscreen (800 x 600) with 10,000 and 1,000,000
// rows of three text and two number columns: adding every row in one
// update, scrolling from top to bottom in 100 painted steps, and a stable
// sort by one text column against std::stable_sort of the same keys.
//
// The scroll case counts the distinct rows data() was asked for
// (AskedRows) and those of them that were never inside the viewport
// (OutsideRows, which must stay 0).
#include "controls/VirtualListView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tally;

namespace {

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;
constexpr int kScrollSteps = 100;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_controls_list";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own statics are gone before ours, and a
  // QApplication torn down after them crashes.
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The scrambled key of row i, so that the sort has work to do.
uint32_t Key(int32_t ARow) { return static_cast<uint32_t>(ARow) * 2654435761u; }

std::string NameText(int32_t ARow) {
  char text[32];
  std::snprintf(text, sizeof(text), "%s %010u", (ARow % 3 == 0) ? "File" : "file", Key(ARow));
  return text;
}

std::unique_ptr<TVirtualListView> MakeView() {
  App();
  auto view = std::make_unique<TVirtualListView>();
  view->resize(kViewWidth, kViewHeight);
  view->AddColumn(vlvColCustomStr, 0, "Name", 200, 1);
  view->AddColumn(vlvColCustomStr, 1, "Folder", 200, 2);
  view->AddColumn(vlvColCustomStr, 2, "Kind", 100, 3);
  view->AddColumn(vlvColCustomInt, 0, "Size", 120, 4, taRightJustify, vlvEditNone,
                  vlvFormatBytesToBestUnit);
  view->AddColumn(vlvColCustomInt, 1, "Length", 100, 5, taRightJustify, vlvEditNone,
                  vlvFormatSecToMSorHMS);
  view->show();
  QApplication::processEvents();
  return view;
}

void AddRows(TVirtualListView& AView, int32_t ARows) {
  static const std::string kFolders[] = {"/home/user/music", "/home/user/photos/2024",
                                         "/srv/archive"};
  static const std::string kKinds[] = {"Audio", "Picture", "Document", "Video"};
  AView.BeginUpdate();
  for (int32_t i = 0; i < ARows; ++i) {
    const int32_t index = AView.AddItem(i % 2 == 0, i, NameText(i), kFolders[i % 3], kKinds[i % 4]);
    TVirtualListViewItem* item = AView.ItemAt(index);
    item->Numbers[0] = static_cast<int64_t>(Key(i) % 100000000u);
    item->Numbers[1] = static_cast<int64_t>(Key(i) % 7200u);
  }
  AView.EndUpdate();
}

void BM_VirtualListAdd(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  std::unique_ptr<TVirtualListView> view = MakeView();
  for (auto _ : state) {
    state.PauseTiming();
    view->ClearItems();
    QApplication::processEvents();
    state.ResumeTiming();
    AddRows(*view, rows);
    QApplication::processEvents();  // the view lays the rows out
    view->viewport()->repaint();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_VirtualListAdd)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VirtualListScroll(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  std::unique_ptr<TVirtualListView> view = MakeView();
  AddRows(*view, rows);
  QApplication::processEvents();
  QScrollBar* bar = view->verticalScrollBar();
  std::set<int32_t> asked;
  std::vector<std::pair<int32_t, int32_t>> shown;
  int64_t askedTotal = 0;
  int64_t outside = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bar->setValue(0);
    view->viewport()->repaint();
    asked.clear();
    shown.clear();
    view->Model().SetRowProbe([&](int32_t ARow) { asked.insert(ARow); });
    state.ResumeTiming();
    for (int step = 0; step <= kScrollSteps; ++step) {
      bar->setValue(static_cast<int>(static_cast<int64_t>(bar->maximum()) * step / kScrollSteps));
      view->viewport()->repaint();
      state.PauseTiming();
      const int32_t top = view->RowAt(0);
      const int32_t bottom = view->RowAt(view->viewport()->height() - 1);
      shown.emplace_back(top, bottom >= 0 ? bottom : rows - 1);
      state.ResumeTiming();
    }
    state.PauseTiming();
    view->Model().SetRowProbe(nullptr);
    for (int32_t row : asked) {
      const bool inside = std::any_of(shown.begin(), shown.end(), [row](const auto& ARange) {
        return row >= ARange.first && row <= ARange.second;
      });
      if (!inside) ++outside;
    }
    askedTotal += static_cast<int64_t>(asked.size());
    state.ResumeTiming();
  }
  state.counters["AskedRows"] =
      benchmark::Counter(static_cast<double>(askedTotal), benchmark::Counter::kAvgIterations);
  state.counters["OutsideRows"] = static_cast<double>(outside);
}
BENCHMARK(BM_VirtualListScroll)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VirtualListSort(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    // Every round sorts a freshly filled list in its scrambled order, as
    // after loading it.
    state.PauseTiming();
    std::unique_ptr<TVirtualListView> view = MakeView();
    view->SetSortStable(true);
    AddRows(*view, rows);
    QApplication::processEvents();
    state.ResumeTiming();
    view->SortAscending(vlvColCustomStr, 0);
    // The sort only schedules the repaint; painting is the scroll case's.
    state.PauseTiming();
    view->viewport()->repaint();
    view.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_VirtualListSort)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_VirtualListSort)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StableSortBaseline(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  std::vector<std::string> keys(static_cast<size_t>(rows));
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = 0; i < rows; ++i) keys[static_cast<size_t>(i)] = UTF8UpperCase(NameText(i));
    state.ResumeTiming();
    std::stable_sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_StableSortBaseline)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StableSortBaseline)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
