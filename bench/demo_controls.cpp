// demo_controls PAGE [ARGS...]: see demo_controls.h.
#include "demo_controls.h"

#include "core/QKLNumberFormat.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

#include <cstdio>
#include <map>

namespace tally::demo {

namespace {

// Runs one demo page picked by name on the command line. Pages add themselves to this map while
// static variables are initialised, before main runs, so the map is a function-local static: it
// exists from the first call, whichever file registers first. main then looks up the page, fills
// its context, lets it build its widgets and only afterwards shows the window and enters the event
// loop. Ctrl+Q, closing the window and the page's Quit all end in PrintStateAndQuit.
std::map<std::string, TDemoPageProc>& Pages() {
  static std::map<std::string, TDemoPageProc> pages;
  return pages;
}

// Prints the page's state once and leaves the event loop.
class TWindow : public QWidget {
 public:
  TDemoContext Context;
  bool Printed = false;

  void PrintStateAndQuit() {
    if (!Printed) {
      Printed = true;
      TDemoState state;
      if (Context.OnState) Context.OnState(state);
      for (const auto& [key, value] : state) std::printf("%s=%s\n", key.c_str(), value.c_str());
      std::fflush(stdout);
    }
    // Stays outside the guard: a call made before the event loop runs cannot end it, so a later
    // call must still quit although the state is already printed.
    QApplication::quit();
  }

 protected:
  void closeEvent(QCloseEvent* AEvent) override {
    QWidget::closeEvent(AEvent);
    PrintStateAndQuit();
  }
};

}  // namespace

bool RegisterDemoPage(const char* AName, TDemoPageProc AProc) {
  Pages()[AName] = std::move(AProc);
  return true;
}

QString DemoArg(const TDemoContext& AContext, const QString& AName, const QString& ADefault) {
  const int at = AContext.Args.indexOf(AName);
  // A name that comes last has no value and gives the default.
  if (at < 0 || at + 1 >= AContext.Args.size()) return ADefault;
  return AContext.Args.at(at + 1);
}

}  // namespace tally::demo

int main(int argc, char** argv) {
  using namespace tally::demo;
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  // Checking first also keeps the later operator[] from inserting an empty function, whose call
  // would throw.
  if (args.size() < 2 || !Pages().count(args.at(1).toStdString())) {
    std::fprintf(stderr, "usage: demo_controls PAGE [ARGS...]\npages:");
    for (const auto& page : Pages()) std::fprintf(stderr, " %s", page.first.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  tally::InitNumberFormatFromSystem();
  const QString page = args.at(1);
  TWindow window;
  window.setWindowTitle(QStringLiteral("Controls demo - ") + page);
  window.Context.Window = &window;
  window.Context.Args = args.mid(2);
  window.Context.Quit = [&window] { window.PrintStateAndQuit(); };
  auto* quit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), &window);
  quit->setContext(Qt::ApplicationShortcut);
  QObject::connect(quit, &QShortcut::activated, &window, [&window] { window.PrintStateAndQuit(); });
  Pages()[page.toStdString()](window.Context);
  window.show();
  return app.exec();
}
