// The font manager and the font selection dialog over 5,000 injected
// family names (none installed, so every one is drawn in Qt's fallback
// font): loading, the first classification (cache dropped), a filter run,
// and opening the dialog a second time (cache warm, first rows painted).
// The peer: Qt's own font dialog over the installed fonts, opened and
// painted the same way, beside our dialog over the same installed fonts.
// The first classification in the dialog (side panel open, a class switch
// off, the classes drawn on the worker) counts the time until the last
// class arrived and the longest stall of the window's thread meanwhile.
#include "controls/FontListBox.h"
#include "controls/QKLFontManager.h"
#include "controls/QKLFontSelectDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace tally;

namespace {

constexpr int kFamilies = 5000;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_controls_fonts";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Given names; classes drawn (and cached) as the Qt platform does.
class TBenchFontPlatform : public TQtFontPlatform {
 public:
  TBenchFontPlatform() {
    for (int i = 0; i < kFamilies; ++i) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "Bench Family %05d", (i * 7919) % kFamilies);
      names_.emplace_back(buffer);
    }
  }
  TStrArray Families() const override { return names_; }

 private:
  TStrArray names_;
};

std::shared_ptr<TFontPlatform> Platform() {
  static const std::shared_ptr<TFontPlatform> platform = std::make_shared<TBenchFontPlatform>();
  return platform;
}

void BM_LoadFonts(benchmark::State& AState) {
  App();
  for (auto _ : AState) {
    TFontManager manager(Platform());
    manager.LoadSystemFonts();
    benchmark::DoNotOptimize(manager.FontCountVisible());
  }
}
BENCHMARK(BM_LoadFonts)->Unit(benchmark::kMillisecond);

void BM_FirstClassification(benchmark::State& AState) {
  App();
  for (auto _ : AState) {
    AState.PauseTiming();
    ClearFontClassCache();
    TFontManager manager(Platform());
    manager.LoadSystemFonts();
    AState.ResumeTiming();
    manager.SetShowWidthFixedFonts(false);  // a class switch off: every font is classified
    benchmark::DoNotOptimize(manager.FontCountVisible());
  }
}
BENCHMARK(BM_FirstClassification)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opens the dialog with the class cache dropped, opens the side panel,
// switches "Thin" off and turns the window's event loop until every font is
// classified and shown.
void ClassifyInTheDialog(benchmark::State& AState, const std::shared_ptr<TFontPlatform>& APlatform) {
  App();
  double longestMs = 0, doneMs = 0, fonts = 0;
  for (auto _ : AState) {
    ClearFontClassCache();
    TFontSelectDialog dialog(true, APlatform);
    dialog.OnShown = [&](TFontSelectDialog& ADialog) {
      TFontManager& manager = ADialog.FontManager();
      fonts = manager.FontCountAll();
      QElapsedTimer clock;
      clock.start();
      ADialog.AdvancedButton()->click();
      ADialog.ClassSwitch(5)->setChecked(false);
      qint64 last = clock.nsecsElapsed();
      const auto turn = [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 now = clock.nsecsElapsed();
        longestMs = std::max(longestMs, static_cast<double>(now - last) / 1e6);
        last = now;
      };
      while (manager.BackgroundClassificationRunning() || manager.UnclassifiedCount() > 0) turn();
      doneMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      for (int i = 0; i < 20; ++i) turn();  // the last refresh of the list
      ADialog.Window()->accept();
    };
    benchmark::DoNotOptimize(dialog.Execute());
  }
  AState.counters["fonts"] = fonts;
  AState.counters["classified_ms"] = doneMs;
  AState.counters["longest_stall_ms"] = longestMs;
}

// The same window with nothing to draw (every class known), its event loop
// turned for two seconds: the stalls of the window's own work (the list
// shown again, its rows painted) and of the machine's load, to set beside
// the ones above.
void IdleDialogStall(benchmark::State& AState, const std::shared_ptr<TFontPlatform>& APlatform) {
  App();
  constexpr qint64 kTurnNs = 2'000'000'000;
  double longestMs = 0;
  for (auto _ : AState) {
    TFontSelectDialog dialog(true, APlatform);
    dialog.FontManager().ClassifyFonts();
    dialog.OnShown = [&](TFontSelectDialog& ADialog) {
      ADialog.AdvancedButton()->click();
      ADialog.ClassSwitch(5)->setChecked(false);
      QElapsedTimer clock;
      clock.start();
      qint64 last = 0;
      while (clock.nsecsElapsed() < kTurnNs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 now = clock.nsecsElapsed();
        longestMs = std::max(longestMs, static_cast<double>(now - last) / 1e6);
        last = now;
      }
      ADialog.Window()->accept();
    };
    benchmark::DoNotOptimize(dialog.Execute());
  }
  AState.counters["longest_stall_ms"] = longestMs;
}

void BM_IdleDialogStall(benchmark::State& AState) { IdleDialogStall(AState, Platform()); }
BENCHMARK(BM_IdleDialogStall)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_IdleDialogStallInstalledFonts(benchmark::State& AState) { IdleDialogStall(AState, QtFontPlatform()); }
BENCHMARK(BM_IdleDialogStallInstalledFonts)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstClassificationInTheDialog(benchmark::State& AState) { ClassifyInTheDialog(AState, Platform()); }
BENCHMARK(BM_FirstClassificationInTheDialog)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstClassificationInTheDialogInstalledFonts(benchmark::State& AState) {
  ClassifyInTheDialog(AState, QtFontPlatform());
}
BENCHMARK(BM_FirstClassificationInTheDialogInstalledFonts)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Filter(benchmark::State& AState) {
  App();
  TFontManager manager(Platform());
  manager.LoadSystemFonts();
  manager.SetShowWidthFixedFonts(false);
  bool flip = false;
  for (auto _ : AState) {
    manager.SetFilter(flip ? "family 1; family 2" : "-family 3");
    flip = !flip;
    benchmark::DoNotOptimize(manager.FontCountVisible());
  }
}
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond);

void BM_SecondDialogOpen(benchmark::State& AState) {
  App();
  {  // the first open fills the caches
    TFontManager warm(Platform());
    warm.LoadSystemFonts();
    warm.ClassifyFonts();
  }
  for (auto _ : AState) {
    TFontSelectDialog dialog(true, Platform());
    dialog.OnShown = [](TFontSelectDialog& ADialog) {
      benchmark::DoNotOptimize(ADialog.FontList()->grab());  // the first rows painted
      ADialog.Window()->accept();
    };
    benchmark::DoNotOptimize(dialog.Execute());
  }
}
BENCHMARK(BM_SecondDialogOpen)->Unit(benchmark::kMillisecond);

void BM_DialogOpenInstalledFonts(benchmark::State& AState) {
  App();
  for (auto _ : AState) {
    TFontSelectDialog dialog(true);
    dialog.OnShown = [](TFontSelectDialog& ADialog) {
      benchmark::DoNotOptimize(ADialog.FontList()->grab());
      ADialog.Window()->accept();
    };
    benchmark::DoNotOptimize(dialog.Execute());
  }
}
BENCHMARK(BM_DialogOpenInstalledFonts)->Unit(benchmark::kMillisecond);

void BM_PeerQtFontDialogOpenInstalledFonts(benchmark::State& AState) {
  App();
  for (auto _ : AState) {
    QFontDialog dialog(QFont(QStringLiteral("DejaVu Sans")));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.show();
    benchmark::DoNotOptimize(dialog.grab());
    dialog.accept();
  }
}
BENCHMARK(BM_PeerQtFontDialogOpenInstalledFonts)->Unit(benchmark::kMillisecond);

}  // namespace
