// The program's main block: sets up texts, number format and code page,
// builds the main window, hands it the files and folders named on the
// command line (listed once the window has painted) and runs the event loop
// until the window closes.
//
// The event loop ends when the main window closes, whatever other window
// of the program is open (they close with it). The exit does not wait: the
// readers are asked to stop and the process ends at once, without tearing
// down a list of perhaps a million items or joining a reader that is
// blocked in a read (EndProgramAfterEventLoop). Nothing is written at exit;
// every save is complete before the event loop can end.
#include "app/u_prog.h"

#include "controls/QKLControlArranger.h"
#include "core/QKLNumberFormat.h"
#include "core/QKLTextFiles.h"
#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <QApplication>

#include <QLocale>
#include <QScreen>
#include <QStringList>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tallyscope"));
  QApplication::setOrganizationName(QStringLiteral("Quillmark Media"));

  tally::InstallProgramTexts();
  tally::LoadLanguage(0);
  tally::InitNumberFormatFromSystem();
  tally::SetSystemAnsiCodePage(tally::AnsiCodePageForLocale(QLocale::system().name().toStdString()));

  // The list's monospace output font: the first installed of the known
  // families, else the list's own default.
  tally::SetMonospaceFontNameProvider([] {
    return tally::GetMonospaceFontName(std::string(tally::kDefaultMonospaceFontName));
  });

  tally::TStrArray args;
  const QStringList arguments = QApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) args.push_back(arguments[i].toStdString());
  // The program object's start-up runs inside: language, start settings,
  // the command line (its folders are searched once the window has painted).
  tally::Tprog window(nullptr, nullptr, args);
  if (!window.SP().WindowPositionLoaded()) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = window.frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      window.move(frame.topLeft());
    }
  }
  window.show();

  EndProgramAfterEventLoop(window, QApplication::exec());
}
