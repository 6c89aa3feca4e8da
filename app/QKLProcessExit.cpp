#include "app/QKLProcessExit.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_THREAD__)
#define TALLY_NO_MEMORY_RELEASER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TALLY_NO_MEMORY_RELEASER 1
#endif
#endif

namespace tally {

namespace {

#ifndef TALLY_NO_MEMORY_RELEASER

constexpr std::size_t kReleaserStackSize = 64 * 1024;
constexpr long kReleaserPollNs = 1000 * 1000;  // how often the helper looks whether the program has ended
// Descriptors closed one by one where the system has no close_range.
constexpr unsigned kDescriptorFallbackLimit = 65536;

// Set before the helper starts; the helper only reads them.
pid_t gProgramPid = 0;
unsigned gDescriptorLimit = 0;

// The helper. It shares the program's memory and its thread's register
// state, so it uses nothing but system calls on its own stack: no library
// state, no allocation, no sanitizer checks.
__attribute__((no_sanitize_address)) int ReleaserMain(void*) {
  if (syscall(SYS_close_range, 0U, ~0U, 0U) != 0) {
    for (unsigned fd = 0; fd < gDescriptorLimit; ++fd) syscall(SYS_close, fd);
  }
  // While the program (any of its threads) lives, the helper's parent is
  // the program's process; afterwards it is whoever adopts orphans.
  const struct timespec pause = {0, kReleaserPollNs};
  while (static_cast<pid_t>(syscall(SYS_getppid)) == gProgramPid) syscall(SYS_nanosleep, &pause, nullptr);
  syscall(SYS_exit, 0);
  return 0;
}

#endif

}  // namespace

pid_t StartMemoryReleaser() {
#ifdef TALLY_NO_MEMORY_RELEASER
  return -1;
#else
  gProgramPid = ::getpid();
  struct rlimit limit {};
  gDescriptorLimit = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < kDescriptorFallbackLimit
                         ? static_cast<unsigned>(limit.rlim_cur)
                         : kDescriptorFallbackLimit;
  void* stack = ::mmap(nullptr, kReleaserStackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return -1;
  // The same address space (CLONE_VM), but a descriptor table of its own,
  // which the helper empties; no signal to us when it ends.
  const pid_t pid = ::clone(ReleaserMain, static_cast<char*>(stack) + kReleaserStackSize, CLONE_VM, nullptr);
  if (pid < 0) {
    ::munmap(stack, kReleaserStackSize);
    return -1;
  }
  return pid;
#endif
}

void ExitProcessAtOnce(int ACode) {
  std::fflush(nullptr);
  StartMemoryReleaser();
  std::_Exit(ACode);
}

}  // namespace tally
