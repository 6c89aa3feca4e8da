#pragma once
// A throw-away folder tree under /tmp for the folder-walking tests: files,
// folders, symbolic links and FIFOs by relative path, removed again (without
// following links) when the tree goes out of scope.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tally::testing {

class TempTree {
 public:
  TempTree() {
    char tmpl[] = "/tmp/tally-search-XXXXXX";
    if (::mkdtemp(tmpl) != nullptr) root_ = tmpl;
  }
  ~TempTree() {
    if (root_.empty()) return;
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  bool Ok() const { return !root_.empty(); }
  // The root without a trailing "/".
  const std::string& Root() const { return root_; }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }

  void File(const std::string& rel, const std::string& content = {}) const {
    const int fd = ::open(Path(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << rel;
    ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    ::close(fd);
  }
  // A sparse file of the given size (no data blocks).
  void SparseFile(const std::string& rel, off_t size) const {
    const int fd = ::open(Path(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << rel;
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }
  void Dir(const std::string& rel) const { ASSERT_EQ(::mkdir(Path(rel).c_str(), 0755), 0) << rel; }
  void Link(const std::string& target, const std::string& rel) const {
    ASSERT_EQ(::symlink(target.c_str(), Path(rel).c_str()), 0) << rel;
  }
  void Fifo(const std::string& rel) const { ASSERT_EQ(::mkfifo(Path(rel).c_str(), 0644), 0) << rel; }
  // Last-write and last-access time, Unix seconds; the link itself is left alone.
  void SetTime(const std::string& rel, time_t seconds) const {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path(rel).c_str(), times, 0), 0) << rel;
  }

 private:
  std::string root_;
};

// Unix time of a local wall-clock time (through the C library's time zone).
inline time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

}  // namespace tally::testing
