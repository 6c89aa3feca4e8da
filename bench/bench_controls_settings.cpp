// The language-bound settings container offscreen as the program starts it:
// declaring 84 tabs with 400 option controls of mixed kinds, building the
// controls once and applying one language. One iteration makes a fresh
// container; the figure is the whole start.
#include "controls/SettingsContainerSpr.h"
#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

using namespace tally;

namespace {

constexpr int kTabs = 84;
constexpr int kControls = 400;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_controls_settings";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own statics are gone before ours.
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// One control (with its items) of a kind chosen by its number.
void DeclareControl(TSettingsContainerSpr& ASC, int32_t ATab, int AIndex) {
  const std::string key = "k" + std::to_string(AIndex);
  const int32_t text = 786 + AIndex % 170;
  switch (AIndex % 12) {
    case 0:
      ASC.AddCheckBox(ATab, key, AIndex % 2 == 0, text);
      break;
    case 1:
      ASC.AddLabeledEdit(ATab, key, "", text, -1, 19);
      break;
    case 2: {
      const int32_t group = ASC.AddRadioGroup(ATab, key, 1);
      for (int v = 0; v < 3; ++v) ASC.AddRadioButtonProg(ATab, group, v, "r" + std::to_string(v), v);
      break;
    }
    case 3: {
      const int32_t box = ASC.AddIDComboBox(ATab, key, 1, "a", text);
      for (int v = 0; v < 5; ++v) ASC.AddControlItemProg(box, v, "i" + std::to_string(v), v);
      break;
    }
    case 4:
      ASC.AddNumberComboBox(ATab, key, 5, 1, 20, 1, text);
      break;
    case 5:
      ASC.AddLabel(ATab, text);
      break;
    case 6:
      ASC.AddAlignmentComboBox(ATab, key, 0, text);
      break;
    case 7:
      ASC.AddSizeTypeComboBox(ATab, key, sizeTypeKB, text);
      break;
    case 8:
      ASC.AddCodePageComboBox(ATab, key, 65001, text);
      break;
    case 9:
      ASC.AddLineBreakComboBox(ATab, key, 0, text);
      break;
    case 10: {
      const int32_t list = ASC.AddOrderedIDList(ATab, key, false);
      for (int v = 0; v < 4; ++v) ASC.AddOrderedIDListItemProg(ATab, list, v, "o" + std::to_string(v), v);
      break;
    }
    default:
      ASC.AddMemo(ATab, key, "", 60, true, text, -1, 19);
      break;
  }
}

// AShow: also shows the container with every tab open and lays it out
// once, as the window's first paint does.
void Start(benchmark::State& AState, bool AShow) {
  App();
  InstallProgramTexts();
  LoadLanguage(1);
  for (auto _ : AState) {
    auto sc = std::make_unique<TSettingsContainerSpr>();
    sc->resize(400, 800);
    for (int t = 0; t < kTabs; ++t) {
      sc->AddTabProg(t % 170, "tab" + std::to_string(t), -1, t % 3 == 0, false, scTabTypeDefault, 0,
                     AShow ? 1 : 0);
    }
    for (int i = 0; i < kControls; ++i) DeclareControl(*sc, i % kTabs, i);
    sc->CreateControls();
    sc->SetLanguage(1);
    if (AShow) {
      sc->show();
      QApplication::processEvents();
    }
    benchmark::DoNotOptimize(sc->ControlCount());
  }
}

void BM_SettingsContainerStart(benchmark::State& AState) { Start(AState, false); }
void BM_SettingsContainerStartShownOpen(benchmark::State& AState) { Start(AState, true); }
BENCHMARK(BM_SettingsContainerStart)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SettingsContainerStartShownOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
