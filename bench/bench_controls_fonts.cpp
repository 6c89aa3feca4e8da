// The font manager and the font selection dialog over 5,000 injected
// family names (none installed, so every one is drawn in Qt's fallback
// font): loading, the first classification (cache dropped), a filter run,
// and opening the dialog a second time (cache warm, first rows painted).
// The peer: Qt's own font dialog over the installed fonts, opened and
// painted the same way, beside our dialog over the same installed fonts.
#include "controls/FontListBox.h"
#include "controls/QKLFontManager.h"
#include "controls/QKLFontSelectDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QFontDialog>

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
