// tallybench search / import: a folder search of a shown file list the way
// the folder button runs it, or the import of path-list files the way
// Import File List runs it, with the list's own progress window (offscreen
// unless a platform is set). Prints the entries found, the folders the
// search could not open, the label refreshes of the window ("paints", at
// most duration / interval + 2 when the throttle works), the longest time
// the event loop went without a turn while the job ran, and with
// --cancel-after-ms N how late the click on the window's Cancel came (it
// is due N ms after the start and runs at the next turn of the event loop)
// and the time from that click to the end of the job.
#include "tallybench.h"

#include "filelist/FileListView.h"
#include "filelist/FileListViewWidget.h"
#include "filelist/FileListViewWidgetSearchProgress.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace tallybench {

namespace {

constexpr const char* kSearchSynopsis = "search DIR [--progress-window] [--cancel-after-ms N]";
constexpr const char* kImportSynopsis =
    "import LIST [LIST...] [--progress-window] [--cancel-after-ms N] [--allow-duplicates]";

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration ADuration) {
  return std::chrono::duration<double, std::milli>(ADuration).count();
}

struct JobOptions {
  std::vector<std::string> targets;
  bool window = false;
  bool duplicates = true;  // the list's default
  long cancelAfterMs = -1;
};

bool ParseJobArgs(const Args& args, bool AManyTargets, bool AWithDuplicates, JobOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--progress-window") {
      o.window = true;
    } else if (a == "--allow-duplicates" && AWithDuplicates) {
      o.duplicates = true;
    } else if (a == "--cancel-after-ms" && i + 1 < args.size()) {
      char* end = nullptr;
      o.cancelAfterMs = std::strtol(args[++i].c_str(), &end, 10);
      if (end == nullptr || *end != '\0' || o.cancelAfterMs < 0) return false;
    } else if (a.empty() || a[0] == '-' || (!AManyTargets && !o.targets.empty())) {
      return false;
    } else {
      o.targets.push_back(a);
    }
  }
  return !o.targets.empty() && (o.cancelAfterMs < 0 || o.window);
}

// Runs AJob on a shown list with the view's progress window, timing the
// event loop's turns and clicking Cancel when asked.
int RunWindowJob(const JobOptions& o, const std::function<void(tally::TFileListView&)>& AJob) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "tallybench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  tally::TFileListView list;
  list.SetShowFileSearchProgressDialog(o.window);
  list.SetAllowDublicates(o.duplicates);
  tally::TFileListViewWidget view(list);
  view.resize(800, 600);
  view.show();
  QApplication::processEvents();

  // The view's window, counted and cancelled from outside.
  int64_t paints = 0;
  int64_t longestStep = 0;
  int32_t longestStepItems = 0;
  int32_t interval = tally::TBaseProgressDialogObj::kDefaultRefreshGUIInterval;
  int32_t notEnteredShown = 0;
  QDialog* progressWindow = nullptr;
  const tally::TFileListViewSearchProgressFactory production = list.SearchProgressFactory();
  list.SetSearchProgressFactory([&] {
    std::unique_ptr<tally::TFileListViewSearchProgress> made = production();
    if (auto* w = dynamic_cast<tally::TFileListViewWidgetSearchProgress*>(made.get())) {
      interval = w->Progress().RefreshGUIInterval();
      // The longest step between two reports of the job (outside the
      // window's own work), with the number of items at its end.
      auto timer = std::make_shared<QElapsedTimer>();
      timer->start();
      auto last = std::make_shared<int64_t>(0);
      w->Progress().SetClock([&, timer, last] {
        const int64_t now = timer->elapsed();
        if (now - *last > longestStep) {
          longestStep = now - *last;
          longestStepItems = list.GetFileCount();
        }
        *last = now;
        return now;
      });
      w->Progress().OnLabelsRefreshed = [&](tally::TBaseProgressDialogObj& ASender) {
        ++paints;
        progressWindow = ASender.Window();
        notEnteredShown = ASender.FoldersNotEntered();
      };
    }
    return made;
  });

  // A zero timer fires at every turn of the event loop.
  Clock::time_point start;
  Clock::time_point lastTurn;
  double longestStall = 0;
  double stallEndsAt = 0;  // ms after the start
  QTimer turns;
  turns.setInterval(0);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    if (Ms(now - lastTurn) > longestStall) {
      longestStall = Ms(now - lastTurn);
      stallEndsAt = Ms(now - start);
    }
    lastTurn = now;
  });

  Clock::time_point cancelAt;
  bool canceled = false;
  QTimer cancel;
  cancel.setSingleShot(true);
  cancel.setTimerType(Qt::PreciseTimer);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (progressWindow == nullptr) return;
    if (auto* button = progressWindow->findChild<QPushButton*>(QStringLiteral("Cancel"))) {
      cancelAt = Clock::now();
      canceled = true;
      button->click();
    }
  });

  start = Clock::now();
  lastTurn = start;
  turns.start();
  if (o.cancelAfterMs >= 0) cancel.start(static_cast<int>(o.cancelAfterMs));
  AJob(list);
  const Clock::time_point end = Clock::now();
  turns.stop();
  if (Ms(end - lastTurn) > longestStall) {
    longestStall = Ms(end - lastTurn);
    stallEndsAt = Ms(end - start);
  }

  const double duration = Ms(end - start);
  std::cout << "found\t" << list.GetFileCount() << "\nfolders-not-entered\t" << list.FoldersNotEntered()
            << "\nseconds\t" << duration / 1000.0;
  if (o.window) {
    std::cout << "\npaints\t" << paints << "\npaints-allowed\t"
              << static_cast<int64_t>(duration / std::max(interval, 1)) + 2 << "\nlongest-stall-ms\t"
              << longestStall << "\nlongest-stall-ends-at-ms\t" << stallEndsAt
              << "\nlongest-search-step-ms\t" << longestStep << "\nlongest-step-items\t" << longestStepItems
              << "\nfolders-not-entered-shown\t" << notEnteredShown;
  }
  if (o.cancelAfterMs >= 0) {
    if (canceled) {
      std::cout << "\ncancel-click-late-ms\t" << Ms(cancelAt - start) - static_cast<double>(o.cancelAfterMs)
                << "\ncancel-ms\t" << Ms(end - cancelAt);
    } else {
      std::cout << "\ncancel-ms\tnot-clicked";
    }
  }
  std::cout << '\n';
  list.RequestReadersStop();
  return 0;
}

int RunSearch(const Args& args) {
  JobOptions o;
  if (!ParseJobArgs(args, false, false, o)) return Usage(kSearchSynopsis);
  const std::string folder = o.targets.front();
  return RunWindowJob(o, [&folder](tally::TFileListView& AList) { AList.AddFolder(folder); });
}

int RunImport(const Args& args) {
  JobOptions o;
  o.duplicates = false;  // as the program's list
  if (!ParseJobArgs(args, true, true, o)) return Usage(kImportSynopsis);
  return RunWindowJob(o, [&o](tally::TFileListView& AList) {
    if (!AList.ImportFileLists(o.targets, true)) std::cerr << "tallybench import: nothing to import\n";
  });
}

}  // namespace

TALLYBENCH_COMMAND("search", kSearchSynopsis, RunSearch);
TALLYBENCH_COMMAND("import", kImportSynopsis, RunImport);

}  // namespace tallybench
