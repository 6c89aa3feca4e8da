#include "search/QKLDirEntries.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tally {

namespace {

// Bytes handed to one getdents64 call; a folder of a few hundred entries
// is read in one call.
constexpr size_t kDirBufferSize = 64 * 1024;

// What statx is asked for; the creation time only where the file system keeps one.
constexpr unsigned kStatxMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_BTIME;
constexpr int kStatxFlags = AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT;

class DirFd {
 public:
  explicit DirFd(int fd) : fd_(fd) {}
  ~DirFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirFd(const DirFd&) = delete;
  DirFd& operator=(const DirFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

TFileTime ToFileTime(const struct statx_timestamp& ts) {
  return UnixTimeToFileTime(ts.tv_sec, static_cast<int32_t>(ts.tv_nsec));
}

void FillTimes(TSearchRec& rec, const struct statx& st) {
  rec.MTimeSeconds = st.stx_mtime.tv_sec;
  rec.LastWriteTime = ToFileTime(st.stx_mtime);
  rec.LastAccessTime = ToFileTime(st.stx_atime);
  rec.CreationTime = (st.stx_mask & STATX_BTIME) ? ToFileTime(st.stx_btime) : 0;
}

enum class Kind { Skip, File, Folder };

Kind KindOfMode(uint16_t mode) {
  if (S_ISREG(mode)) return Kind::File;
  if (S_ISDIR(mode)) return Kind::Folder;
  return Kind::Skip;
}

// Describes one entry of the open folder; false when it is no entry for us
// (a special file, or gone since the listing).
bool DescribeEntry(int dirFd, const char* name, TSearchRec& rec) {
  struct statx st {};
  if (::statx(dirFd, name, kStatxFlags | AT_SYMLINK_NOFOLLOW, kStatxMask, &st) != 0) return false;
  if (S_ISLNK(st.stx_mode)) {
    struct statx target {};
    if (::statx(dirFd, name, kStatxFlags, kStatxMask, &target) != 0) {
      // Dangling (or looping) link: a file of size 0 with the link's own times.
      rec.Attr |= faSymLink;
      rec.Size = 0;
      FillTimes(rec, st);
      return true;
    }
    const Kind kind = KindOfMode(target.stx_mode);
    if (kind == Kind::Skip) return false;
    rec.Attr |= faSymLink;
    if (kind == Kind::Folder) {
      rec.Attr |= faDirectory;
      rec.Size = 0;
    } else {
      rec.Size = static_cast<int64_t>(target.stx_size);
    }
    FillTimes(rec, target);
    return true;
  }
  const Kind kind = KindOfMode(st.stx_mode);
  if (kind == Kind::Skip) return false;
  if (kind == Kind::Folder) {
    rec.Attr |= faDirectory;
    rec.Size = 0;
  } else {
    rec.Size = static_cast<int64_t>(st.stx_size);
  }
  FillTimes(rec, st);
  return true;
}

}  // namespace

bool DescribePath(const std::string& path, TSearchRec& rec) {
  const size_t slash = path.rfind('/');
  rec.Name = slash == std::string::npos ? path : path.substr(slash + 1);
  rec.Attr = (!rec.Name.empty() && rec.Name.front() == '.') ? faHidden : 0;
  return DescribeEntry(AT_FDCWD, path.c_str(), rec);
}

TFileTime UnixTimeToFileTime(int64_t seconds, int32_t nanoseconds) {
  constexpr int64_t kMinSeconds = -kFileTimeUnixEpoch / kFileTimeTicksPerSecond;
  constexpr int64_t kMaxSeconds =
      (std::numeric_limits<int64_t>::max() - kFileTimeUnixEpoch) / kFileTimeTicksPerSecond - 1;
  if (seconds < kMinSeconds || seconds > kMaxSeconds) return 0;
  const int64_t ticks = nanoseconds > 0 ? nanoseconds / 100 : 0;
  return kFileTimeUnixEpoch + seconds * kFileTimeTicksPerSecond + ticks;
}

TDateTime TSearchRec::LocalDate() const {
  // Two-second resolution, floored also for times before 1970.
  const int64_t even = MTimeSeconds - (((MTimeSeconds % 2) + 2) % 2);
  return UnixTimeToLocalDateTime(even, 0);
}

uint32_t TSearchRec::AttrWithReadOnly(const std::string& fullPath) const {
  return ::access(fullPath.c_str(), W_OK) != 0 ? (Attr | faReadOnly) : Attr;
}

bool ListDirectory(const std::string& folder, const TDirListOptions& options, TSearchRecArr& entries) {
  entries.clear();
  if (folder.empty()) return false;
  const DirFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
  if (dir.Get() < 0) return false;

  thread_local std::unique_ptr<char[]> buffer;
  if (!buffer) buffer = std::make_unique<char[]>(kDirBufferSize);

  bool ok = true;
  for (;;) {
    const ssize_t got = ::getdents64(dir.Get(), buffer.get(), kDirBufferSize);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    size_t pos = 0;
    while (pos < static_cast<size_t>(got)) {
      const auto* d = reinterpret_cast<const struct dirent64*>(buffer.get() + pos);
      if (d->d_reclen == 0) break;  // never from the kernel; guards the loop
      pos += d->d_reclen;
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      const bool hidden = name[0] == '.';
      if (hidden && !options.IncludeHidden) continue;
      const unsigned char type = d->d_type;
      switch (type) {
        case DT_FIFO:
        case DT_SOCK:
        case DT_CHR:
        case DT_BLK: continue;
        case DT_REG:
          if (options.FoldersOnly) continue;
          break;
        default: break;  // DT_DIR, DT_LNK and DT_UNKNOWN need statx
      }
      TSearchRec rec;
      rec.Name.assign(name);
      if (hidden) rec.Attr |= faHidden;
      if (!DescribeEntry(dir.Get(), name, rec)) continue;
      if (options.FoldersOnly && !rec.IsDirectory()) continue;
      entries.push_back(std::move(rec));
    }
  }
  return ok;
}

}  // namespace tally
