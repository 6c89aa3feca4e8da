#pragma once
// Small helpers the libFuzzer harnesses share: splitting one input into
// parts, and an in-memory file that readers taking a path can open.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

namespace fuzzinput {

// Takes bytes from the front of the input.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // The bytes up to the next NUL (which is skipped), or the rest.
  std::string_view Part() {
    const size_t start = pos_;
    while (pos_ < size_ && data_[pos_] != 0) ++pos_;
    std::string_view part(reinterpret_cast<const char*>(data_) + start, pos_ - start);
    if (pos_ < size_) ++pos_;
    return part;
  }
  std::string_view Rest() {
    std::string_view rest(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
    pos_ = size_;
    return rest;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A memfd reached through /proc/self/fd: a regular file that never touches
// the disk. Valid() is false when the kernel refuses one.
class MemFile {
 public:
  explicit MemFile(const char* name) : fd_(::memfd_create(name, 0)) {
    if (fd_ >= 0) path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;
  bool Valid() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  // Replaces the content; false when a write fails.
  bool Set(const uint8_t* data, size_t size) {
    if (fd_ < 0 || ::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return false;
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd_, data + done, size - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace fuzzinput
