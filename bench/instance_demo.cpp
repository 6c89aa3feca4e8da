// instance_demo --out FILE [--exit-after N] [ARGS...]: the single-instance
// manager between real processes.
// The first instance listens and appends every argument list a later
// instance hands over to FILE, one argument per line and a blank line after
// each list; it runs until SIGINT/SIGTERM or until N lists arrived. A later
// instance hands its ARGS over and exits 0 (1 when the first one did not
// take them; it then ends instead of starting alone).
#include "app/QKLInstanceManager.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::atomic<bool> gStop{false};
void OnSignal(int) { gStop = true; }

int Usage() {
  std::cerr << "usage: instance_demo --out FILE [--exit-after N] [ARGS...]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  long exitAfter = 0;
  tally::TStrArray args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc && out.empty()) {
      out = argv[++i];
    } else if (a == "--exit-after" && i + 1 < argc && exitAfter == 0) {
      exitAfter = std::strtol(argv[++i], nullptr, 10);
    } else {
      args.push_back(a);
    }
  }
  if (out.empty()) return Usage();

  QCoreApplication app(argc, argv);
  tally::TInstanceManager manager("Tallyscope", nullptr, args);
  manager.SetSetFirstInstanceToForeground(false);
  manager.SetEnableNewInstanceNotifyProc(false);
  long lists = 0;
  manager.OnNewInstanceParams = [&](const tally::TStrArray& AParams, bool) {
    std::ofstream file(out, std::ios::app | std::ios::binary);
    for (const std::string& p : AParams) file << p << '\n';
    file << '\n';
    file.flush();
    if (exitAfter > 0 && ++lists >= exitAfter) QCoreApplication::quit();
  };
  if (manager.IsOtherInstanceRunning()) return 0;
  if (!manager.IsFirstInstance()) {
    std::cerr << "instance_demo: the first instance did not answer\n";
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [] {
    if (gStop) QCoreApplication::quit();
  });
  poll.start(50);
  std::cout << "listening" << std::endl;
  return app.exec();
}
