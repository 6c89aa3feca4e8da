#pragma once
// A chain of folders below a root whose full path outgrows what the system
// opens by name, with a file "bottom.txt" at the bottom. Built and removed
// relative to open folders, so neither step needs the long path itself.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace tally::testutil {

inline constexpr int kDeepLevels = 18;
inline const std::string kDeepName(250, 'd');

inline bool MakeDeepChain(const std::string& ARoot) {
  int fd = ::open(ARoot.c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < kDeepLevels && fd >= 0; ++level) {
    if (::mkdirat(fd, kDeepName.c_str(), 0755) != 0) break;
    const int next = ::openat(fd, kDeepName.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  if (fd < 0) return false;
  const int file = ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT, 0644);
  ::close(fd);
  if (file < 0) return false;
  ::close(file);
  return true;
}

inline void RemoveDeepChain(const std::string& ARoot, int ALevel = 0, int AParent = -1) {
  const int fd = AParent < 0 ? ::open(ARoot.c_str(), O_RDONLY | O_DIRECTORY)
                             : ::openat(AParent, kDeepName.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  if (ALevel < kDeepLevels) RemoveDeepChain(ARoot, ALevel + 1, fd);
  ::unlinkat(fd, "bottom.txt", 0);
  ::unlinkat(fd, kDeepName.c_str(), AT_REMOVEDIR);
  ::close(fd);
}

}  // namespace tally::testutil
