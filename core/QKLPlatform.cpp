/*
 * Answers questions about the process, paths and volumes through /proc, stat and Qt, and writes
 * saves to a temporary file that replaces the target at the end. TSaveFile::Open lets
 * ResolveSaveTarget follow links to the real target and creates the temporary file in that folder,
 * since linking and renaming work only within one file system. Write and WriteAt fill it, then
 * Commit syncs it and LinkInPlace gives it its name. These steps share fd_, tempName_ and error_:
 * an open fd_ with an empty tempName_ is a file without a name, and a nonzero error_ blocks
 * further writes and the final swap.
 */
#include "core/QKLPlatform.h"

#include "core/QKLPaths.h"

#include <QCoreApplication>
#include <QStorageInfo>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace tally {

std::string GetProgramFolder() {
  // Worked out once, on the first call; later calls copy the stored text, even if it is empty.
  static const std::string folder = [] {
    std::string buf(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink cuts a long text without reporting it, so a result that fills the whole buffer
    // counts as possibly incomplete and Qt is asked instead.
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) {
      if (QCoreApplication::instance() == nullptr) return std::string();
      return IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath().toStdString());
    }
    buf.resize(static_cast<size_t>(n));
    const size_t slash = buf.rfind(PathDelim);
    return slash == std::string::npos ? std::string() : buf.substr(0, slash + 1);
  }();
  return folder;
}

bool IsRunningFromZipArchive() { return false; }

TStrArray GetCommandLineParams() {
  TStrArray params;
  if (QCoreApplication::instance() != nullptr) {
    for (const QString& arg : QCoreApplication::arguments()) params.push_back(arg.toStdString());
    return params;
  }
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  // Each argument ends with a zero byte, so "a\0\0b\0" gives "a", "" and "b"; the last zero byte
  // adds no empty argument because start then equals the size.
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    params.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return params;
}

bool HasCommandLineParam(std::string_view text, const TStrArray& params) {
  for (size_t i = 1; i < params.size(); ++i)
    if (params[i] == text) return true;
  return false;
}

bool HasCommandLineParam(std::string_view text) { return HasCommandLineParam(text, GetCommandLineParams()); }

bool FolderExists(std::string_view path) {
  // c_str() would end at an embedded zero byte, and stat would then answer for a shorter path than
  // the one asked about.
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  const std::string p = ExcludeTrailingPathDelimiter(path);
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  // A trailing "/" is kept here, unlike in FolderExists, so "/a.txt/" gives false even when
  // "/a.txt" is a file.
  const std::string p(path);
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ---------------------------------------------------------------------------
// Saving files
// ---------------------------------------------------------------------------

namespace {

// The folder part of a path: "" without "/", "/" for a file in the root.
std::string FolderPart(const std::string& APath) {
  const size_t slash = APath.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return APath.substr(0, slash);
}

// A name in the folder of ATarget that no file has yet: ".name.tmpPID-N".
std::string TemporaryNameBeside(const std::string& ATarget) {
  // The process number keeps processes apart and the counter keeps calls apart: "/d/a.txt" in
  // process 42 gives "/d/.a.txt.tmp42-0", then "-1". The folder is not looked at, so callers must
  // create the name in a way that fails with EEXIST and then ask for another.
  static std::atomic<unsigned> counter{0};
  constexpr size_t kMaxNamePart = 100;  // keeps the temporary name within the file system's limit
  const size_t slash = ATarget.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : ATarget.substr(0, slash + 1);
  const std::string name = (slash == std::string::npos ? ATarget : ATarget.substr(slash + 1)).substr(0, kMaxNamePart);
  return folder + "." + name + ".tmp" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
}

constexpr int kTempNameAttempts = 100;  // names that exist already are skipped; this many are tried

}  // namespace

bool ResolveSaveTarget(const std::string& APath, std::string& ATarget, int& AError) {
  AError = 0;
  ATarget = APath;
  if (APath.empty() || APath.find('\0') != std::string::npos) {
    AError = ENOENT;
    return false;
  }
  for (int depth = 0;; ++depth) {
    struct stat lst {};
    // lstat looks at the link itself, where stat would already have followed it. A missing folder
    // also ends up as ENOENT here and is caught by the folder check after the loop.
    if (::lstat(ATarget.c_str(), &lst) != 0) {
      if (errno != ENOENT) {
        AError = errno;
        return false;
      }
      break;  // a new file
    }
    if (!S_ISLNK(lst.st_mode)) {
      if (S_ISDIR(lst.st_mode)) {
        AError = EISDIR;
        return false;
      }
      break;
    }
    // depth is the number of links followed so far, so the 40th link is still followed and a 41st
    // gives ELOOP.
    if (depth >= kMaxSaveLinkDepth) {
      AError = ELOOP;
      return false;
    }
    std::string text(static_cast<size_t>(lst.st_size > 0 ? lst.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(ATarget.c_str(), text.data(), text.size());
    if (n < 0) {
      AError = errno;
      return false;
    }
    text.resize(static_cast<size_t>(n));
    if (text.empty()) {
      AError = ENOENT;
      return false;
    }
    // A link "/a/b/link" with the text "../c" becomes "/a/b/../c"; the dots are left for the
    // system to resolve. A link in the root gets no second "/".
    if (text[0] != '/') {
      const std::string folder = FolderPart(ATarget);
      if (!folder.empty()) text = (folder == "/" ? folder : folder + "/") + text;
    }
    ATarget = text;
  }
  // The folder must be there: a save makes no folders behind a link.
  const std::string folder = FolderPart(ATarget);
  struct stat st {};
  // A bare name such as "a.txt" has no folder part and is checked against the current folder.
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) {
    AError = errno;
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    AError = ENOTDIR;
    return false;
  }
  return true;
}

ssize_t ReadWhole(int AFd, void* ABuffer, size_t ASize, int64_t AOffset) {
  char* p = static_cast<char*>(ABuffer);
  size_t got = 0;
  while (got < ASize) {
    const ssize_t n = AOffset < 0 ? ::read(AFd, p + got, ASize - got)
                                  : ::pread(AFd, p + got, ASize - got, static_cast<off_t>(AOffset) + static_cast<off_t>(got));
    // An error after some bytes were read still gives -1, so the partial count is lost; at a
    // negative AOffset the file position has moved on all the same.
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

bool IsSizelessPseudoFile(int AFd) {
  // The file system magic numbers of <linux/magic.h>.
  constexpr uint32_t kProcMagic = 0x9fa0;
  constexpr uint32_t kSysfsMagic = 0x62656572;
  constexpr uint32_t kDebugfsMagic = 0x64626720;
  constexpr uint32_t kTracefsMagic = 0x74726163;
  struct stat St;
  if (::fstat(AFd, &St) != 0 || St.st_size != 0) return false;
  struct statfs Fs;
  if (::fstatfs(AFd, &Fs) != 0) return false;
  // The type of f_type differs between architectures, so the comparison is made on 32 unsigned
  // bits.
  const auto Type = static_cast<uint32_t>(Fs.f_type);
  return Type == kProcMagic || Type == kSysfsMagic || Type == kDebugfsMagic || Type == kTracefsMagic;
}

std::string SystemErrorText(int AError) {
  if (AError == 0) return {};
  char buffer[256];
  // The GNU strerror_r: the text may be a static one instead of the buffer.
  const char* text = ::strerror_r(AError, buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : std::to_string(AError);
}

TSaveFile::~TSaveFile() {
  if (!committed_) Discard();
}

// Returns false in every case, so that a failing method can record its error and return in one
// statement.
bool TSaveFile::SetError(int AError) {
  if (error_ == 0) error_ = AError != 0 ? AError : EIO;
  return false;
}

void TSaveFile::Fail(int AError) { SetError(AError); }

bool TSaveFile::Open(const std::string& APath) {
  // A second Open during a running save records EBUSY, which makes that save fail at Commit too.
  if (fd_ >= 0 || committed_ || error_ != 0) return SetError(EBUSY);
  int why = 0;
  if (!ResolveSaveTarget(APath, target_, why)) return SetError(why);
  struct stat old {};
  hadTarget_ = ::stat(target_.c_str(), &old) == 0;
  const std::string folder = FolderPart(target_);
  const std::string openIn = folder.empty() ? std::string(".") : folder;
  // O_TMPFILE takes the folder, not a file name. O_EXCL must stay out of these flags: with it the
  // file could not be linked to a name later.
  fd_ = ::open(openIn.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  // These errors mean that the file system or kernel does not support O_TMPFILE. Others, such as a
  // missing write permission, would hit a named file as well and are reported at once.
  if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // This file system keeps no unnamed files: a named one beside the target.
    for (int attempt = 0; attempt < kTempNameAttempts && fd_ < 0; ++attempt) {
      tempName_ = TemporaryNameBeside(target_);
      fd_ = ::open(tempName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    // The last name tried was not created by this object, so it is forgotten; otherwise Discard
    // would delete a file that belongs to someone else.
    if (fd_ < 0) tempName_.clear();
  }
  if (fd_ < 0) return SetError(errno);
  // Keep the replaced file's permissions; not being allowed to is no failure.
  if (hadTarget_) (void)::fchmod(fd_, old.st_mode & 07777);
  return true;
}

std::string TSaveFile::TemporaryPath() const {
  if (fd_ < 0) return {};
  if (!tempName_.empty()) return tempName_;
  // "self" makes this path valid only inside this process, and only while fd_ stays open.
  return "/proc/self/fd/" + std::to_string(fd_);
}

namespace {

// Writes all of AData at AOffset, or at the file's position when AOffset is
// negative; 0 or the reason it stopped.
int WriteWhole(int AFd, const void* AData, size_t ASize, int64_t AOffset) {
  const char* p = static_cast<const char*>(AData);
  while (ASize > 0) {
    const ssize_t w = AOffset < 0 ? ::write(AFd, p, ASize) : ::pwrite(AFd, p, ASize, static_cast<off_t>(AOffset));
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Bytes were still left to write, so going on after a zero result could loop forever.
    if (w == 0) return EIO;
    p += w;
    ASize -= static_cast<size_t>(w);
    // A negative offset is left alone, so that every round keeps using the file's own position.
    if (AOffset >= 0) AOffset += w;
  }
  return 0;
}

}  // namespace

bool TSaveFile::Write(const void* AData, size_t ASize) {
  if (error_ != 0) return false;
  if (fd_ < 0) return SetError(EBADF);
  const int error = WriteWhole(fd_, AData, ASize, -1);
  return error == 0 || SetError(error);
}

bool TSaveFile::WriteAt(uint64_t AOffset, const void* AData, size_t ASize) {
  if (error_ != 0) return false;
  if (fd_ < 0) return SetError(EBADF);
  // A larger value would turn negative in the cast, and WriteWhole would take that as a request to
  // write at the file's position.
  if (AOffset > static_cast<uint64_t>(INT64_MAX)) return SetError(EINVAL);
  const int error = WriteWhole(fd_, AData, ASize, static_cast<int64_t>(AOffset));
  return error == 0 || SetError(error);
}

// Expects a synced file from Commit: a named one is already closed, an unnamed one must still be
// open because only fd_ leads to it.
bool TSaveFile::LinkInPlace() {
  if (!tempName_.empty()) {
    if (::rename(tempName_.c_str(), target_.c_str()) != 0) return SetError(errno);
    tempName_.clear();
    return true;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  // Without /proc the descriptor itself (which needs the right to do so).
  const auto link = [&](const std::string& AName) {
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, AName.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    int why = errno;
    // ENOENT can mean that /proc is absent, hence the second way; when that fails too, its error
    // is the one reported.
    if (why == ENOENT && ::linkat(fd_, "", AT_FDCWD, AName.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (why == ENOENT) why = errno;
    return why;
  };
  // A new file: its name at once, no temporary name ever shows.
  struct stat st {};
  // The target is looked at again because it may have come or gone since Open. linkat never
  // overwrites, so a file that appears after this check gives EEXIST and is handled by the rename
  // below.
  if (::lstat(target_.c_str(), &st) != 0 && errno == ENOENT) {
    const int why = link(target_);
    if (why == 0) return true;
    if (why != EEXIST) return SetError(why);
  }
  // An existing file: a temporary name first, then one rename over it.
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    const std::string name = TemporaryNameBeside(target_);
    const int why = link(name);
    if (why == EEXIST) continue;
    if (why != 0) return SetError(why);
    if (::rename(name.c_str(), target_.c_str()) == 0) return true;
    // Kept before unlink, which may change errno.
    const int renameError = errno;
    ::unlink(name.c_str());
    return SetError(renameError);
  }
  return SetError(EEXIST);
}

bool TSaveFile::Commit() {
  // A repeated Commit returns false and sets Error(), but the file already saved stays in place.
  if (committed_) return SetError(EBUSY);
  if (fd_ < 0 && error_ == 0) SetError(EBADF);
  // The sync comes before the swap, so that after a crash the target's name does not lead to data
  // that never reached the disk.
  if (error_ == 0 && ::fdatasync(fd_) != 0) SetError(errno);
  // A named file is closed before the rename, while a closing error can still stop the swap. An
  // unnamed file would vanish if closed here, so it stays open until it is linked.
  if (error_ == 0 && !tempName_.empty() && ::close(std::exchange(fd_, -1)) != 0) SetError(errno);
  if (error_ == 0) LinkInPlace();
  if (error_ != 0) {
    Discard();
    return false;
  }
  committed_ = true;
  // The data is on the disk: what closing says no longer matters.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  return true;
}

// Closing is enough to remove an unnamed file; a named one must also be unlinked. Each step clears
// its field, so a repeated call, such as the destructor's after a failed Commit, does nothing.
void TSaveFile::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!tempName_.empty()) {
    ::unlink(tempName_.c_str());
    tempName_.clear();
  }
}

std::string GetShortPath83(std::string_view path) { return std::string(path); }

std::string GetDriveVolumeName(std::string_view path) {
  if (path.empty()) return "";
  // The length is passed along because a string_view need not end with a zero byte.
  const QStorageInfo info(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
  if (!info.isValid()) return "";
  return info.name().toStdString();
}

}  // namespace tally
