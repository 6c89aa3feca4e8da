// Ending the process at once: the helper that returns the memory starts,
// lets go of every descriptor, outlives the program only until the program
// has ended, and then ends by itself.
#include "app/QKLProcessExit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tally {
namespace {

// Waits (up to 20 s) for a child of ours; false when it did not end.
bool WaitForChild(pid_t APid, int& AStatus) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t r = ::waitpid(APid, &AStatus, WNOHANG);
    if (r == APid) return true;
    if (r < 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(APid, SIGKILL);
  ::waitpid(APid, &AStatus, 0);
  return false;
}

TEST(ProcessExit, TheMemoryHelperEndsAfterTheProgramByItself) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer build ends without the helper";
#endif
  // Orphans of the program come to this test, so that it sees the helper end.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    // The "program": some memory of its own, the helper, and the end.
    ::close(fds[0]);
    const std::size_t size = 32u << 20;
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) std::memset(memory, 1, size);
    const pid_t helper = StartMemoryReleaser();
    [[maybe_unused]] const ssize_t n = ::write(fds[1], &helper, sizeof(helper));
    ::_exit(helper > 0 ? 7 : 8);
  }
  ::close(fds[1]);
  pid_t helper = -1;
  ASSERT_EQ(::read(fds[0], &helper, sizeof(helper)), static_cast<ssize_t>(sizeof(helper)));
  // The end of the pipe: neither the program nor the helper holds it.
  char rest = 0;
  EXPECT_EQ(::read(fds[0], &rest, 1), 0);
  ::close(fds[0]);

  int status = 0;
  ASSERT_TRUE(WaitForChild(program, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "status " << status;
  ASSERT_GT(helper, 0);
  int helperStatus = 0;
  EXPECT_TRUE(WaitForChild(helper, helperStatus)) << "the helper outlived the program";
  EXPECT_TRUE(WIFEXITED(helperStatus) && WEXITSTATUS(helperStatus) == 0) << "status " << helperStatus;
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
}  // namespace tally
