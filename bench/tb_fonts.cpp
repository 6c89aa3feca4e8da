// tallybench fonts: the font manager's visible fonts in its order, one a
// line; with --classes each line also carries the classes found by drawing:
// NAME<TAB>fixed=0|1<TAB>type=serif|sans|other<TAB>weight=thin|average|thick
#include "tallybench.h"

#include "controls/QKLFontManager.h"

#include <QGuiApplication>

#include <iostream>

namespace tallybench {

namespace {

// Loads the system fonts into a font manager, narrows them with the filter text and prints what
// remains visible. The Qt application object has to exist before the manager touches any font, and
// classes are worked out only on request, after the filter is set.
constexpr const char* kFontsSynopsis = "fonts [--filter TEXT] [--classes]";

const char* TypeName(int32_t AType) {
  return AType == tally::kFMTypeSerif ? "serif" : AType == tally::kFMTypeSansSerif ? "sans" : "other";
}

// Any value other than thin or average prints as "thick".
const char* WeightName(int32_t AWeight) {
  return AWeight == tally::kFMWeightThin ? "thin" : AWeight == tally::kFMWeightAverage ? "average" : "thick";
}

int RunFonts(const Args& args) {
  std::string filter;
  bool classes = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // A --filter without a value falls through to the usage text.
    if (args[i] == "--filter" && i + 1 < args.size())
      filter = args[++i];
    else if (args[i] == "--classes")
      classes = true;
    else
      return Usage(kFontsSynopsis);
  }
  // Must come before the application object, which picks its platform plugin while it is
  // constructed. A variable that is set but empty counts as not set.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "tallybench";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  tally::TFontManager manager;
  manager.LoadSystemFonts();
  manager.SetFilter(filter);
  if (classes) manager.ClassifyFonts();
  for (int32_t i = 0; i < manager.FontCountVisible(); ++i) {
    const tally::TFMFontRec rec = manager.GetVisibleFont(i);
    std::cout << rec.Name;
    if (classes)
      std::cout << "\tfixed=" << (rec.FixedWidth ? 1 : 0) << "\ttype=" << TypeName(rec.TypeClass)
                << "\tweight=" << WeightName(rec.WeightClass);
    std::cout << '\n';
  }
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("fonts", kFontsSynopsis, RunFonts);

}  // namespace tallybench
