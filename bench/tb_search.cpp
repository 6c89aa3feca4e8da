// tallybench search: a folder search of a shown file list the way the folder
// button runs it, with the list's own progress window (offscreen unless a
// platform is set). Prints the entries found, the label refreshes of the
// window ("paints", at most duration / interval + 2 when the throttle
// works), the longest time the event loop went without a turn while the
// search ran, and with --cancel-after-ms N the time from a click on the
// window's Cancel (N ms after the start) to the end of the search.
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
#include <iostream>
#include <memory>
#include <string>

namespace tallybench {

namespace {

constexpr const char* kSearchSynopsis = "search DIR [--progress-window] [--cancel-after-ms N]";

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration ADuration) {
  return std::chrono::duration<double, std::milli>(ADuration).count();
}

int RunSearch(const Args& args) {
  std::string folder;
  bool window = false;
  long cancelAfterMs = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--progress-window") {
      window = true;
    } else if (a == "--cancel-after-ms" && i + 1 < args.size()) {
      char* end = nullptr;
      cancelAfterMs = std::strtol(args[++i].c_str(), &end, 10);
      if (end == nullptr || *end != '\0' || cancelAfterMs < 0) return Usage(kSearchSynopsis);
    } else if (a.empty() || a[0] == '-' || !folder.empty()) {
      return Usage(kSearchSynopsis);
    } else {
      folder = a;
    }
  }
  if (folder.empty() || (cancelAfterMs >= 0 && !window)) return Usage(kSearchSynopsis);

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "tallybench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  tally::TFileListView list;
  list.SetShowFileSearchProgressDialog(window);
  tally::TFileListViewWidget view(list);
  view.resize(800, 600);
  view.show();
  QApplication::processEvents();

  // The view's window, counted and cancelled from outside.
  int64_t paints = 0;
  int64_t longestStep = 0;
  int32_t longestStepItems = 0;
  int32_t interval = tally::TBaseProgressDialogObj::kDefaultRefreshGUIInterval;
  QDialog* progressWindow = nullptr;
  const tally::TFileListViewSearchProgressFactory production = list.SearchProgressFactory();
  list.SetSearchProgressFactory([&] {
    std::unique_ptr<tally::TFileListViewSearchProgress> made = production();
    if (auto* w = dynamic_cast<tally::TFileListViewWidgetSearchProgress*>(made.get())) {
      interval = w->Progress().RefreshGUIInterval();
      // The longest step between two reports of the search (outside the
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
  if (cancelAfterMs >= 0) cancel.start(static_cast<int>(cancelAfterMs));
  list.AddFolder(folder);
  const Clock::time_point end = Clock::now();
  turns.stop();
  if (Ms(end - lastTurn) > longestStall) {
    longestStall = Ms(end - lastTurn);
    stallEndsAt = Ms(end - start);
  }

  const double duration = Ms(end - start);
  std::cout << "found\t" << list.GetFileCount() << "\nseconds\t" << duration / 1000.0;
  if (window) {
    std::cout << "\npaints\t" << paints << "\npaints-allowed\t"
              << static_cast<int64_t>(duration / std::max(interval, 1)) + 2 << "\nlongest-stall-ms\t"
              << longestStall << "\nlongest-stall-ends-at-ms\t" << stallEndsAt
              << "\nlongest-search-step-ms\t" << longestStep << "\nlongest-step-items\t" << longestStepItems;
  }
  if (cancelAfterMs >= 0) {
    if (canceled) {
      std::cout << "\ncancel-ms\t" << Ms(end - cancelAt);
    } else {
      std::cout << "\ncancel-ms\tnot-clicked";
    }
  }
  std::cout << '\n';
  list.RequestReadersStop();
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("search", kSearchSynopsis, RunSearch);

}  // namespace tallybench
