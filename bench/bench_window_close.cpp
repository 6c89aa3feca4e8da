// Closing the main window with a long list, measured as the user sees it:
// from the close request (the window manager's close, delivered to the
// window's platform window) to the end of the process.
//
// Each iteration starts this program again as a child (--close-child N
// AUTOSAVE EXIT), offscreen: the child builds the window with N made-up
// items, lets the list, the preview and the start picture settle, says
// "ready" and waits for a line on its standard input; then it asks its
// window to close and ends the way the program does
// (EndProgramAfterEventLoop), or, for comparison, with a plain _Exit after
// the event loop (the system returns the memory before the end is
// reported). The parent notes the time between writing that line and the
// child's end, so start-up, the list and the preview are not counted.
//
//   bench_window_close [--benchmark_filter=...]
//   Arguments: item count; 1 when the start settings are saved on exit;
//   1 for the program's own end, 0 for the plain _Exit.
#include "BenchFileItems.h"
#include "app/QKLSplashScreen.h"
#include "app/QKTProgObj.h"
#include "app/u_prog.h"
#include "filelist/FileListView.h"
#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

using namespace tally;

namespace {

std::string gSelf;  // this program's path, for the children

// The child: the window with AItems items, closed on a line of input.
int RunCloseChild(int32_t AItems, bool AAutoSave, bool AProgramEnd) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "bench_window_close";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  InstallProgramTexts();
  LoadLanguage(0);

  Tprog window;
  window.SP().SetSettingsAutoSaveOnExit(AAutoSave);
  TFileListView& list = window.List();
  for (int32_t i = 0; i < AItems; ++i) list.AppendItem(bench::BenchFileItem(i));
  list.FinishAdding();
  window.show();
  // The list's rows and the preview it scheduled.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500 || window.PreviewPending() || CurrentSplashScreen() != nullptr)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
    input.setEnabled(false);
    char line[8];
    [[maybe_unused]] const ssize_t n = ::read(STDIN_FILENO, line, sizeof(line));
    // As the window manager's close button: a close of the platform window.
    window.windowHandle()->close();
  });
  std::printf("ready\n");
  std::fflush(stdout);
  const int result = QApplication::exec();
  if (!AProgramEnd) {
    window.List().RequestReadersStop();
    std::fflush(nullptr);
    std::_Exit(result);
  }
  EndProgramAfterEventLoop(window, result);
}

// Runs one child and returns the time from the close request to its end
// (ms), or a negative value when the child failed.
double CloseOnce(int32_t AItems, bool AAutoSave, bool AProgramEnd, const QString& AConfigFolder) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), AConfigFolder);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QString::fromStdString(gSelf),
              {QStringLiteral("--close-child"), QString::number(AItems), AAutoSave ? "1" : "0",
               AProgramEnd ? "1" : "0"});
  if (!child.waitForStarted(10000)) return -1;
  QByteArray out;
  while (!out.contains("ready\n")) {
    if (!child.waitForReadyRead(120000)) return -1;
    out += child.readAllStandardOutput();
  }
  QElapsedTimer clock;
  clock.start();
  child.write("c\n");
  child.waitForBytesWritten(1000);
  if (!child.waitForFinished(60000)) {
    child.kill();
    return -1;
  }
  const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  return child.exitStatus() == QProcess::NormalExit ? ms : -1;
}

void BM_CloseWindow(benchmark::State& AState) {
  const auto items = static_cast<int32_t>(AState.range(0));
  const bool autoSave = AState.range(1) != 0;
  const bool programEnd = AState.range(2) != 0;
  QTemporaryDir config;
  std::vector<double> times;
  for (auto _ : AState) {
    const double ms = CloseOnce(items, autoSave, programEnd, config.path());
    if (ms < 0) {
      AState.SkipWithError("the child failed");
      break;
    }
    AState.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
  }
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  AState.counters["median_ms"] = times[times.size() / 2];
  AState.counters["max_ms"] = times.back();
}
BENCHMARK(BM_CloseWindow)
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 1})
    ->Args({1000000, 0, 1})
    ->Args({1000000, 1, 1})
    ->Args({1000000, 0, 0})
    ->Args({1000000, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--close-child") == 0)
    return RunCloseChild(static_cast<int32_t>(std::atoi(argv[2])), std::strcmp(argv[3], "1") == 0,
                         std::strcmp(argv[4], "1") == 0);
  gSelf = argv[0];
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n > 0) gSelf.assign(buffer, static_cast<std::size_t>(n));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
