#include "search/QKLDirEntries.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tally {

namespace {

// Bytes handed to one getdents64 call; a folder of a few hundred entries
// is read in one call.
constexpr size_t kDirBufferSize = 64 * 1024;

// What statx is asked for; the creation time only where the file system keeps one.
constexpr unsigned kStatxMask =
    STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_BTIME |
    STATX_MNT_ID;
constexpr int kStatxFlags = AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT;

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

void FillOwner(TSearchRec& rec, const struct statx& st) {
  rec.Uid = st.stx_uid;
  rec.Gid = st.stx_gid;
  rec.Mode = st.stx_mode;
  rec.Immutable = (st.stx_attributes_mask & STATX_ATTR_IMMUTABLE) != 0 &&
                  (st.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
  rec.MountId = (st.stx_mask & STATX_MNT_ID) ? st.stx_mnt_id : 0;
  // A file system that does not say whether the entry is immutable leaves
  // the question to access().
  if ((st.stx_attributes_mask & STATX_ATTR_IMMUTABLE) == 0) rec.MountId = 0;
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
      rec.Uid = st.stx_uid;
      rec.Gid = st.stx_gid;
      rec.Mode = 0;  // nothing to write through
      rec.Immutable = false;
      rec.MountId = 0;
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
    FillOwner(rec, target);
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
  FillOwner(rec, st);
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

namespace {

// File systems whose permission checks are the mode bits and POSIX ACLs on
// the local machine (no server, no user-space daemon, no layering).
constexpr std::array<int64_t, 5> kPlainPermissionFileSystems = {
    0xEF53,      // ext2, ext3, ext4
    0x58465342,  // xfs
    0x9123683E,  // btrfs
    0x01021994,  // tmpfs
    static_cast<int64_t>(0xF2F52010),  // f2fs
};

// How long the state of a mount is trusted.
constexpr int64_t kMountStateLifetimeMs = 1000;

// The id the kernel shows for owners (or groups) it cannot map; a process
// running as that id cannot tell its own entries from unmapped ones.
uint32_t OverflowId(const char* AFile) {
  std::ifstream in(AFile);
  uint32_t id = 65534;
  if (!(in >> id)) id = 65534;
  return id;
}

// Bit of CAP_DAC_OVERRIDE in the capability sets of /proc/self/status.
constexpr uint64_t kCapDacOverrideBit = uint64_t{1} << 1;

// Whether the process holds CAP_DAC_OVERRIDE in its permitted and its
// effective set. access() of a real root checks with the permitted set (or
// with the effective one where the no-setuid-fixup bit is set), so holding
// it in both decides either way.
bool HoldsDacOverride() {
  std::ifstream in("/proc/self/status");
  std::string key;
  uint64_t permitted = 0, effective = 0;
  bool sawPermitted = false, sawEffective = false;
  while (in >> key) {
    if (key == "CapPrm:") sawPermitted = static_cast<bool>(in >> std::hex >> permitted >> std::dec);
    if (key == "CapEff:") sawEffective = static_cast<bool>(in >> std::hex >> effective >> std::dec);
    in.ignore(1 << 10, '\n');
  }
  return sawPermitted && sawEffective && (permitted & kCapDacOverrideBit) != 0 &&
         (effective & kCapDacOverrideBit) != 0;
}

}  // namespace

TWriteAccess::TWriteAccess() {
  uid_ = ::getuid();
  overflowUid_ = OverflowId("/proc/sys/kernel/overflowuid");
  overflowGid_ = OverflowId("/proc/sys/kernel/overflowgid");
  // The unmapped user decides too: CanWrite leaves entries that show the
  // unmapped owner or group (its own ones among them) to access().
  modeCanDecide_ = uid_ != 0;
  rootOverrides_ = uid_ == 0 && HoldsDacOverride();
}

bool TWriteAccess::MountDecides(const std::string& APath, uint64_t AMountId) {
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  if (mounts_.empty() || now - mountsKnownSince_ > kMountStateLifetimeMs) {
    mounts_.clear();
    lastMountId_ = 0;
    mountsKnownSince_ = now;
  }
  if (AMountId == lastMountId_) return lastMountDecides_;
  bool decides = false;
  const auto known = std::find_if(mounts_.begin(), mounts_.end(),
                                  [AMountId](const auto& m) { return m.first == AMountId; });
  if (known != mounts_.end()) {
    decides = known->second;
  } else {
    struct statfs fs {};
    if (::statfs(APath.c_str(), &fs) == 0) {
      const auto type = static_cast<int64_t>(static_cast<uint32_t>(fs.f_type));
      decides = (fs.f_flags & ST_RDONLY) == 0 &&
                std::find(kPlainPermissionFileSystems.begin(), kPlainPermissionFileSystems.end(),
                          type) != kPlainPermissionFileSystems.end();
      mounts_.emplace_back(AMountId, decides);
    }
  }
  lastMountId_ = AMountId;
  lastMountDecides_ = decides;
  return decides;
}

bool TWriteAccess::CanWrite(const std::string& APath, const TSearchRec& ARec) {
  // The kernel refuses every write to an entry whose owner or group it
  // cannot map, whoever asks.
  if ((modeCanDecide_ || rootOverrides_) && ARec.Mode != 0 && ARec.MountId != 0 && !ARec.Immutable &&
      ARec.Uid != overflowUid_ && ARec.Gid != overflowGid_) {
    if (rootOverrides_) {
      if (MountDecides(APath, ARec.MountId)) return true;
    } else {
      const bool owner = ARec.Uid == uid_;
      const bool othersDenied = (ARec.Mode & (S_IWGRP | S_IWOTH)) == 0;
      if ((owner || othersDenied) && MountDecides(APath, ARec.MountId)) {
        return owner && (ARec.Mode & S_IWUSR) != 0;
      }
    }
  }
  ++accessCalls_;
  return ::access(APath.c_str(), W_OK) == 0;
}

TDirReader::TDirReader() = default;

TDirReader::~TDirReader() { Close(); }

void TDirReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pos_ = got_ = 0;
}

bool TDirReader::Open(const std::string& folder) {
  Close();
  failed_ = false;
  if (folder.empty()) return false;
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return false;
  if (!buffer_) buffer_ = std::make_unique<char[]>(kDirBufferSize);
  return true;
}

bool TDirReader::Next(const char*& AName, TDirEntryType& AType) {
  if (fd_ < 0) return false;
  for (;;) {
    if (pos_ >= got_) {
      const ssize_t got = ::getdents64(fd_, buffer_.get(), kDirBufferSize);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got < 0) failed_ = true;
        pos_ = got_ = 0;
        return false;
      }
      pos_ = 0;
      got_ = static_cast<size_t>(got);
    }
    const auto* d = reinterpret_cast<const struct dirent64*>(buffer_.get() + pos_);
    if (d->d_reclen == 0) {  // never from the kernel; guards the loop
      pos_ = got_;
      continue;
    }
    pos_ += d->d_reclen;
    const char* name = d->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    AName = name;
    switch (d->d_type) {
      case DT_REG: AType = TDirEntryType::File; break;
      case DT_DIR: AType = TDirEntryType::Folder; break;
      case DT_FIFO:
      case DT_SOCK:
      case DT_CHR:
      case DT_BLK: AType = TDirEntryType::Other; break;
      default: AType = TDirEntryType::Unknown; break;  // DT_LNK, DT_UNKNOWN
    }
    return true;
  }
}

bool TDirReader::Describe(const char* AName, TSearchRec& ARec) const {
  return fd_ >= 0 && DescribeEntry(fd_, AName, ARec);
}

bool ListDirectory(const std::string& folder, const TDirListOptions& options, TSearchRecArr& entries) {
  entries.clear();
  thread_local TDirReader reader;
  if (!reader.Open(folder)) return false;
  const char* name = nullptr;
  TDirEntryType type = TDirEntryType::Unknown;
  while (reader.Next(name, type)) {
    const bool hidden = name[0] == '.';
    if (hidden && !options.IncludeHidden) continue;
    if (type == TDirEntryType::Other) continue;
    if (type == TDirEntryType::File && options.FoldersOnly) continue;
    TSearchRec rec;
    rec.Name.assign(name);
    if (hidden) rec.Attr |= faHidden;
    if (!reader.Describe(name, rec)) continue;
    if (options.FoldersOnly && !rec.IsDirectory()) continue;
    entries.push_back(std::move(rec));
  }
  const bool ok = !reader.Failed();
  reader.Close();
  return ok;
}

}  // namespace tally
