// The main window's start with a folder of 10,000 files on the command line,
// offscreen: the time from creating the window (start sequence, program
// object, start settings) to its first paint, and on to the list holding
// every file of the folder; then the time of one language switch (the
// program object's and the window's re-captioning, the preview after it),
// with an empty list and with 150,000 items.
#include "BenchFileItems.h"
#include "BenchWindowApp.h"
#include "app/u_prog.h"
#include "filelist/FileListView.h"
#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace tally;

namespace {

constexpr int kFolderFiles = 10000;

QApplication& App() { return bench::BenchWindowApp("bench_window_start"); }

const std::string& Folder() {
  static QTemporaryDir dir;
  static const std::string path = [] {
    const std::string p = dir.path().toStdString();
    for (int i = 0; i < kFolderFiles; ++i) std::ofstream(p + "/file" + std::to_string(i) + ".txt") << "x";
    return p;
  }();
  return path;
}

using bench::TExposeClock;

template <typename TDone>
void PumpUntil(TDone ADone) {
  while (!ADone()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_StartWithFolder(benchmark::State& AState) {
  App();
  const std::string folder = Folder();
  double paintMs = 0, filledMs = 0;
  for (auto _ : AState) {
    QElapsedTimer clock;
    clock.start();
    TExposeClock exposed(clock);
    auto window = std::make_unique<Tprog>(nullptr, nullptr, TStrArray{folder});
    window->winId();  // the platform window, to watch its exposure
    window->windowHandle()->installEventFilter(&exposed);
    window->show();
    // The folder search starts in the turn after the first paint.
    PumpUntil([&] { return exposed.ExposedNs >= 0; });
    paintMs += static_cast<double>(exposed.ExposedNs) / 1e6;
    PumpUntil([&] {
      return !window->CommandLinePending() && !window->List().Searching() &&
             window->List().GetFileCount() == kFolderFiles;
    });
    filledMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    window->List().RequestReadersStop();
    window.reset();
  }
  const auto n = static_cast<double>(AState.iterations());
  AState.counters["first_paint_ms"] = paintMs / n;
  AState.counters["list_filled_ms"] = filledMs / n;
}
BENCHMARK(BM_StartWithFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One switch to German and one back to English per iteration, with a list
// of Arg items; each switch ends with the preview it schedules.
void BM_LanguageSwitch(benchmark::State& AState) {
  App();
  Tprog window;
  for (int64_t i = 0; i < AState.range(0); ++i) window.List().AppendItem(bench::BenchFileItem(static_cast<int32_t>(i)));
  window.show();
  QCoreApplication::processEvents();
  // As the settings window's language choice raises it: the text table,
  // the program object, then the window.
  auto& change = window.SP().Settings().OnLanguageChange;
  for (auto _ : AState) {
    change(1);
    QCoreApplication::processEvents();
    change(0);
    QCoreApplication::processEvents();
  }
  AState.counters["per_switch_ms"] = benchmark::Counter(
      static_cast<double>(AState.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LanguageSwitch)->Arg(0)->Arg(150000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
