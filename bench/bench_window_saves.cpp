// How long the main window's thread stalls while the window saves a long
// list: a heartbeat timer ticks every millisecond on the window's thread
// while Save runs (started from the event loop, as a click starts it), and
// the longest gap between two ticks is the longest the window could not
// repaint or answer. Counters: stall_ms (that gap), save_ms (the whole
// save), MB (the file written).
//  - XLSX of 1,000,000 items,
//  - CSV of 150,000 items,
//  - copying the TXT text of 150,000 items to the clipboard.
#include "BenchFileItems.h"
#include "BenchWindowApp.h"
#include "app/QKLSystemIntegrationDialogsSpr.h"
#include "app/u_prog.h"
#include "filelist/FileListView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

using namespace tally;

namespace {

QApplication& App() { return bench::BenchWindowApp("bench_window_saves"); }

// Answers the save dialog with a fixed path and every question with Yes.
struct TBenchDialogs : TAppDialogs {
  std::string savePath;
  std::string SaveFileName(const std::string&, const std::string&, const std::string&, const std::string&,
                           const std::string&) override {
    return savePath;
  }
  bool AskYesNo(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return true;
  }
  void ShowError(const std::string&, const std::string& AMessage) override {
    std::fprintf(stderr, "error box: %s\n", AMessage.c_str());
  }
  bool SetUpPrinter(const std::string&, QPrinter&) override { return false; }
};

// One window per list length, shown (offscreen), nothing opened after a save.
struct TBenchWindow {
  TBenchDialogs dialogs;
  std::unique_ptr<Tprog> window;
};

TBenchWindow& WindowWith(int32_t AItems) {
  App();
  static std::map<int32_t, std::unique_ptr<TBenchWindow>> windows;
  std::unique_ptr<TBenchWindow>& slot = windows[AItems];
  if (!slot) {
    // One window at a time: a million items take their memory.
    windows.clear();
    std::unique_ptr<TBenchWindow>& fresh = windows[AItems];
    fresh = std::make_unique<TBenchWindow>();
    fresh->window = std::make_unique<Tprog>(&fresh->dialogs);
    fresh->window->SetOpenDocumentProc([](const std::string&) { return true; });
    TFileListView& list = fresh->window->List();
    for (int32_t i = 0; i < AItems; ++i) list.AppendItem(bench::BenchFileItem(i));
    fresh->window->resize(1100, 800);
    fresh->window->show();
    QApplication::processEvents();
    return *fresh;
  }
  return *slot;
}

// Ticks every millisecond on the window's thread; the longest gap between
// two ticks (and between the last tick and Stop) is the longest stall.
class THeartbeat {
 public:
  THeartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    clock_.start();
    last_ = 0;
    longest_ = 0;
    timer_.start();
  }
  double StopMs() {
    Tick();
    timer_.stop();
    return static_cast<double>(longest_) / 1e6;
  }

 private:
  void Tick() {
    const qint64 now = clock_.nsecsElapsed();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

// Runs ACommand from the event loop, as a click would, and pumps events
// until it has returned; the longest stall of the thread meanwhile.
template <typename TCommand>
double StallDuring(TCommand ACommand, double& AWholeMs) {
  THeartbeat heartbeat;
  bool done = false;
  QElapsedTimer whole;
  heartbeat.Start();
  QTimer::singleShot(0, [&] {
    whole.start();
    ACommand();
    AWholeMs = static_cast<double>(whole.nsecsElapsed()) / 1e6;
    done = true;
  });
  while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();
  return heartbeat.StopMs();
}

void BM_SaveStall(benchmark::State& state, StorageFormatIndex AFormat, int32_t AItems, const char* AFile) {
  TBenchWindow& bench = WindowWith(AItems);
  Tprog& window = *bench.window;
  window.SetStorageFormat(AFormat);
  QTemporaryDir dir;
  bench.dialogs.savePath = dir.filePath(AFile).toStdString();
  double stall = 0, whole = 0;
  for (auto _ : state) {
    double ms = 0;
    stall = std::max(stall, StallDuring([&] { window.bt_saveClick(); }, ms));
    whole = std::max(whole, ms);
  }
  state.counters["stall_ms"] = stall;
  state.counters["save_ms"] = whole;
  state.counters["MB"] = static_cast<double>(QFileInfo(QString::fromStdString(bench.dialogs.savePath)).size()) / 1e6;
  state.counters["items"] = AItems;
}
BENCHMARK_CAPTURE(BM_SaveStall, XLSX_1M, sfXLSX, 1000000, "list.xlsx")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SaveStall, CSV_150k, sfCSV, 150000, "list.csv")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SaveStall, XLSX_150k, sfXLSX, 150000, "list.xlsx")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ClipboardStall(benchmark::State& state) {
  TBenchWindow& bench = WindowWith(150000);
  Tprog& window = *bench.window;
  window.SetStorageFormat(sfTXT);
  double stall = 0, whole = 0;
  for (auto _ : state) {
    double ms = 0;
    stall = std::max(stall, StallDuring([&] { window.bt_clipbrdClick(); }, ms));
    whole = std::max(whole, ms);
  }
  state.counters["stall_ms"] = stall;
  state.counters["copy_ms"] = whole;
}
BENCHMARK(BM_ClipboardStall)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
