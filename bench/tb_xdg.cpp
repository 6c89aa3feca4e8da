// tallybench xdg: the freedesktop back end of autostart and file
// associations, run against the XDG folders of the environment.
//   tallybench xdg associate|unassociate|status EXT [PROGRAM]
//   tallybench xdg autostart normal|tray|off|status [PROGRAM]
// PROGRAM defaults to the program built beside tallybench (app/tallyscope),
// else tallybench itself. associate and unassociate wait for the desktop
// databases to be updated before they exit. status prints one line:
// "associated", "not associated" or "other PROGRAM"; "off", "normal" or
// "tray". Exit 0 on success, 1 when a change failed.
#include "tallybench.h"

#include "app/QKLSystemIntegration.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <iostream>

namespace tallybench {

namespace {

constexpr const char* kXdgSynopsis =
    "xdg associate|unassociate|status EXT [PROGRAM] | xdg autostart normal|tray|off|status "
    "[PROGRAM]";
constexpr const char* kProgramName = "Tallyscope";
constexpr const char* kDescription = "Tallyscope Settings";

std::string DefaultProgram() {
  const QString self = QCoreApplication::applicationFilePath();
  const QString beside = QFileInfo(self).absolutePath() + "/../app/tallyscope";
  if (QFileInfo(beside).isExecutable()) return QFileInfo(beside).canonicalFilePath().toStdString();
  return self.toStdString();
}

int Association(const std::string& AVerb, const std::string& AExt, const std::string& AProgram) {
  if (AVerb == "associate")
    return tally::RegisterFileAssociation(AExt, kDescription, AProgram, true) ? 0 : 1;
  if (AVerb == "unassociate") return tally::UnregisterFileAssociation(AExt, true) ? 0 : 1;
  const std::string current = tally::GetFileAssociationText(AExt);
  if (current == std::string(1, '\0'))
    std::cout << "not associated\n";
  else if (current == AProgram)
    std::cout << "associated\n";
  else
    std::cout << "other " << current << "\n";
  return 0;
}

int Autostart(const std::string& AMode, const std::string& AProgram) {
  const std::string name = tally::AutostartName(kProgramName);
  if (AMode == "status") {
    std::string args;
    if (!tally::GetAutostartEntry(name, AProgram, false, args))
      std::cout << "off\n";
    else
      std::cout << (args == "-tray" ? "tray" : "normal") << "\n";
    return 0;
  }
  // Remove the old entry first, then write the new one.
  if (!tally::SetAutostartEntry(name, AProgram, "", true, false)) return 1;
  if (AMode == "off") return 0;
  return tally::SetAutostartEntry(name, AProgram, AMode == "tray" ? "-tray" : "", false, false) ? 0
                                                                                                : 1;
}

int RunXdg(const Args& args) {
  if (args.size() < 2 || args.size() > 3) return Usage(kXdgSynopsis);
  int argc = 1;
  char name[] = "tallybench";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const std::string& verb = args[0];
  const std::string program = args.size() == 3 ? args[2] : DefaultProgram();
  if (verb == "associate" || verb == "unassociate" || verb == "status")
    return Association(verb, args[1], program);
  if (verb == "autostart" &&
      (args[1] == "normal" || args[1] == "tray" || args[1] == "off" || args[1] == "status"))
    return Autostart(args[1], program);
  return Usage(kXdgSynopsis);
}

}  // namespace

TALLYBENCH_COMMAND("xdg", kXdgSynopsis, RunXdg);

}  // namespace tallybench
