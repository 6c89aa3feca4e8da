#pragma once
// Shared pieces of the main-window benchmarks: one application object per
// process (offscreen unless a platform is set, English texts, start settings
// in a scratch folder of the bench's own, never the user's), and a clock of
// a window's first exposure (the window paints while handling it).

#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>

namespace tally::bench {

// The process's application object; AInitMs (when given) receives the time
// of its creation and the text load, measured at the first call.
inline QApplication& BenchWindowApp(const char* AName, double* AInitMs = nullptr) {
  static int argc = 1;
  static std::string name = AName;
  static char* argv[] = {name.data(), nullptr};
  static QTemporaryDir config;
  static double initMs = 0;
  static std::unique_ptr<QApplication> app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QElapsedTimer clock;
    clock.start();
    auto a = std::make_unique<QApplication>(argc, argv);
    InstallProgramTexts();
    LoadLanguage(0);
    initMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return a;
  }();
  if (AInitMs != nullptr) *AInitMs = initMs;
  return *app;
}

// Notes the time of the window's first exposure, as an event filter on the
// window handle.
class TExposeClock : public QObject {
 public:
  explicit TExposeClock(const QElapsedTimer& AClock) : clock_(AClock) {}
  qint64 ExposedNs = -1;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Expose && ExposedNs < 0 && static_cast<QWindow*>(AWatched)->isExposed())
      ExposedNs = clock_.nsecsElapsed();
    return false;
  }

 private:
  const QElapsedTimer& clock_;
};

}  // namespace tally::bench
