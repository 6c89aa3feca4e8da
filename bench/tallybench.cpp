/*
 * Looks up the first argument among the commands registered during static initialisation and
 * passes the remaining arguments to the match, whose return value becomes the exit code.
 */
#include "tallybench.h"

#include <algorithm>
#include <iostream>

namespace tallybench {

namespace {

struct Command {
  std::string name;
  std::string synopsis;
  CommandFn run;
};

// A function-local static is built on first use, so registrars in other source files can run
// before this file's own statics are initialised.
std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

int RunVersion(const Args& args) {
  if (!args.empty()) return Usage("version");
  std::cout << "tallybench 0.1.0\n";
  return 0;
}

int PrintUsage() {
  std::vector<Command> sorted = Commands();
  std::sort(sorted.begin(), sorted.end(),
            [](const Command& a, const Command& b) { return a.name < b.name; });
  std::cerr << "usage: tallybench <command> [arguments]\ncommands:\n";
  for (const Command& c : sorted) std::cerr << "  " << c.synopsis << "\n";
  return kExitUsage;
}

}  // namespace

int Usage(const std::string& synopsis) {
  std::cerr << "usage: tallybench " << synopsis << "\n";
  return kExitUsage;
}

// The constant result gives the macro's static bool an initialiser, which is what makes the call
// run.
bool RegisterCommand(const char* name, const char* synopsis, CommandFn fn) {
  Commands().push_back({name, synopsis, fn});
  return true;
}

TALLYBENCH_COMMAND("version", "version", RunVersion);

}  // namespace tallybench

int main(int argc, char** argv) {
  using namespace tallybench;
  if (argc < 2) return PrintUsage();
  const std::string name = argv[1];
  // With argc 2 both pointers are equal and the command gets an empty list.
  Args args(argv + 2, argv + argc);
  for (const auto& c : Commands())
    if (c.name == name) return c.run(args);
  std::cerr << "tallybench: unknown command '" << name << "'\n";
  return PrintUsage();
}
