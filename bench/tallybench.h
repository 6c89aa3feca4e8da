#pragma once
// tallybench: a command-line driver over the libraries. Each subcommand runs
// one job (hash a file, search a folder, read a file's properties, export a
// list ...) and prints its result, so that outputs and speed can be compared
// with other tools. Each subcommand lives in its own bench/tb_<name>.cpp and
// registers itself with TALLYBENCH_COMMAND; the object files are linked into
// the executable directly, so the registrars are never dropped.

#include <string>
#include <vector>

namespace tallybench {

using Args = std::vector<std::string>;
using CommandFn = int (*)(const Args& args);

// Exit code for bad arguments: the command printed a usage line.
constexpr int kExitUsage = 2;

// Prints "usage: tallybench <synopsis>" to standard error and returns kExitUsage.
int Usage(const std::string& synopsis);

// Adds a subcommand; used through TALLYBENCH_COMMAND at namespace scope.
bool RegisterCommand(const char* name, const char* synopsis, CommandFn fn);

}  // namespace tallybench

#define TALLYBENCH_CONCAT2(a, b) a##b
#define TALLYBENCH_CONCAT(a, b) TALLYBENCH_CONCAT2(a, b)
#define TALLYBENCH_COMMAND(name, synopsis, fn)                      \
  static const bool TALLYBENCH_CONCAT(tallybench_registered_, __LINE__) = \
      ::tallybench::RegisterCommand(name, synopsis, fn)
