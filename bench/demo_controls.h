#pragma once
// demo_controls PAGE [ARGS...]: the controls' gallery, one page per call.
//
// Each page lives in a file bench/demo_controls_<group>.cpp of its own and
// registers itself with TALLY_DEMO_PAGE. The window is titled
// "Controls demo - PAGE"; Ctrl+Q (application-wide) or closing the window
// ends the program and prints the page's state as key=value lines, which is
// how scripts check a page under Xvfb.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tally::demo {

using TDemoState = std::vector<std::pair<std::string, std::string>>;

struct TDemoContext {
  QWidget* Window = nullptr;  // the page's window, shown after the page is built
  QStringList Args;           // the arguments after PAGE
  // Filled by the page: the key=value lines printed when the program ends.
  std::function<void(TDemoState&)> OnState;
  // Ends the program now, printing the state first.
  std::function<void()> Quit;
};

using TDemoPageProc = std::function<void(TDemoContext&)>;

bool RegisterDemoPage(const char* AName, TDemoPageProc AProc);

// Value of "--name VALUE" among the page's arguments, or ADefault.
QString DemoArg(const TDemoContext& AContext, const QString& AName, const QString& ADefault = {});

}  // namespace tally::demo

#define TALLY_DEMO_CONCAT2(a, b) a##b
#define TALLY_DEMO_CONCAT(a, b) TALLY_DEMO_CONCAT2(a, b)
// TALLY_DEMO_PAGE("name", [](tally::demo::TDemoContext& c) { ... });
#define TALLY_DEMO_PAGE(name, proc) \
  static const bool TALLY_DEMO_CONCAT(tallyDemoPage_, __LINE__) = ::tally::demo::RegisterDemoPage(name, proc)
