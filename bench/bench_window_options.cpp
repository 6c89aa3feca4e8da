// The main window with its option catalogue, offscreen:
//  - the start to the first paint: the application object (first
//    iteration only, reported apart), then creating the window (84 option
//    tabs with their controls, the settings window's export tabs, the
//    program object's start-up) and showing it until it is exposed;
//  - a settings load that changes 50 options: its time and the number of
//    previews it builds (one is the target).
#include "BenchWindowApp.h"
#include "app/u_prog.h"
#include "app/u_prog_options.h"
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

double gAppInitMs = 0;

QApplication& App() { return bench::BenchWindowApp("bench_window_options", &gAppInitMs); }
using bench::TExposeClock;


void BM_StartToFirstPaint(benchmark::State& AState) {
  App();
  double createMs = 0, paintMs = 0;
  for (auto _ : AState) {
    QElapsedTimer clock;
    clock.start();
    TExposeClock exposed(clock);
    auto window = std::make_unique<Tprog>();
    createMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    window->winId();
    window->windowHandle()->installEventFilter(&exposed);
    window->show();
    while (exposed.ExposedNs < 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    paintMs += static_cast<double>(exposed.ExposedNs) / 1e6;
    window.reset();
  }
  const auto n = static_cast<double>(AState.iterations());
  AState.counters["app_init_ms"] = gAppInitMs;
  AState.counters["create_ms"] = createMs / n;
  AState.counters["first_paint_ms"] = paintMs / n;
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A settings file that changes 50 options: the headers of 25 column tabs
// and 25 switches of the others (reader-free columns, so no reader's end
// adds a preview of its own).
std::string FiftyChanges(bool AOdd) {
  std::string file;
  int changes = 0;
  for (const TOptColumnTab& t : OptColumnTabs()) {
    if (changes >= 50) break;
    if (ReaderGroupsOfColumnKind(t.Kind) != orgNone) continue;
    file += "[" + std::string(t.Section) + "]\r\nactive=" + ((t.DefaultActive != AOdd) ? "1" : "0") +
            "\r\nheader=" + (AOdd ? "A" : "B") + std::to_string(changes) + "\r\nalign=center\r\n";
    changes += 2;
  }
  return file;
}

void BM_LoadFiftyOptions(benchmark::State& AState) {
  App();
  Tprog window;
  window.show();
  QTemporaryDir dir;
  const std::string a = dir.path().toStdString() + "/a.tys";
  const std::string b = dir.path().toStdString() + "/b.tys";
  std::ofstream(a, std::ios::binary) << FiftyChanges(true);
  std::ofstream(b, std::ios::binary) << FiftyChanges(false);
  int64_t loads = 0;
  int32_t previews = 0;
  bool odd = true;
  for (auto _ : AState) {
    const int32_t before = window.PreviewBuildCount();
    window.SP().Settings().LoadSettingsFromPath(odd ? a : b, false);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    previews += window.PreviewBuildCount() - before;
    ++loads;
    odd = !odd;
  }
  AState.counters["previews_per_load"] = static_cast<double>(previews) / static_cast<double>(loads);
}
BENCHMARK(BM_LoadFiftyOptions)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
