#pragma once
// The directory layer of the folder search: lists one folder and describes
// each entry with the attribute bits, size and times that the finder and the
// folder helpers expect of a directory search record.
//
// Rules (Linux):
// - hidden means the name starts with ".";
// - the entry type comes from lstat: a symbolic link to a folder is a folder
//   entry that carries faSymLink, and no recursive walk descends into it; a
//   link to a file is a file with its target's size and times; a dangling
//   link is a file of size 0 with the link's own times;
// - FIFOs, sockets and devices (and links to them) are no entries at all;
// - names stay raw bytes: nothing here converts a name or assumes UTF-8.
//
// A folder is read whole (names, then one statx per kept entry relative to
// the open folder) and closed before ListDirectory returns, so a walk keeps
// at most one folder open whatever the depth. An entry that vanishes between
// the listing and its statx is left out. Local dates are computed only when
// asked for (LocalDate), since a search asks for them on few entries.
//
// TDirReader is the same listing in two steps for walks that filter on the
// name: the names and types the folder itself holds come first, and an
// entry is described (statx) only when the caller asks, so a regular file
// that a filter refuses costs no system call.

#include "core/QKLDateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// Attribute bits of a search record (the values callers compare with).
constexpr uint32_t faReadOnly = 0x01;
constexpr uint32_t faHidden = 0x02;
constexpr uint32_t faSysFile = 0x04;   // never set on Linux
constexpr uint32_t faVolumeId = 0x08;  // never set on Linux
constexpr uint32_t faDirectory = 0x10;
constexpr uint32_t faArchive = 0x20;  // never set on Linux
constexpr uint32_t faSymLink = 0x400;
constexpr uint32_t faAnyFile = 0x1FF;  // the mask that lists every entry

// A native file time: 100-nanosecond ticks since 1601-01-01 00:00 UTC. 0
// means "not known" (a file system that keeps no creation time).
using TFileTime = int64_t;

// Ticks between 1601-01-01 and 1970-01-01 UTC.
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;
constexpr int64_t kFileTimeTicksPerSecond = 10000000;

// The file time of a Unix time; 0 for a moment before 1601 (which no
// file system hands out).
TFileTime UnixTimeToFileTime(int64_t seconds, int32_t nanoseconds);

// One entry of a folder.
struct TSearchRec {
  std::string Name;    // entry name without folder, raw bytes
  uint32_t Attr = 0;   // faDirectory, faHidden, faSymLink; see ReadOnly for faReadOnly
  int64_t Size = 0;    // bytes; 0 for folders and dangling links
  int64_t MTimeSeconds = 0;  // last write, Unix time
  TFileTime CreationTime = 0;  // 0 when the file system keeps none
  TFileTime LastAccessTime = 0;
  TFileTime LastWriteTime = 0;
  // Owner, group and mode bits of the entry (of its target for a link);
  // Mode is 0 for a dangling link and for a record that was not described.
  uint32_t Uid = 0;
  uint32_t Gid = 0;
  uint32_t Mode = 0;
  bool Immutable = false;  // the file system marks the entry immutable
  uint64_t MountId = 0;    // the mount holding the entry (its target); 0 not known

  bool IsDirectory() const { return (Attr & faDirectory) != 0; }
  bool IsHidden() const { return (Attr & faHidden) != 0; }
  bool IsSymLink() const { return (Attr & faSymLink) != 0; }

  // The last-write time in local time with two-second resolution (the Unix
  // time floored to an even second), as the date of a detail record; years
  // before 1980 work too. 0 only when the time cannot be converted.
  TDateTime LocalDate() const;

  // Attr with faReadOnly added when the user cannot write the entry
  // (access(W_OK) fails on fullPath). One system call per use: callers ask
  // only for entries they keep.
  uint32_t AttrWithReadOnly(const std::string& fullPath) const;
};

using TSearchRecArr = std::vector<TSearchRec>;

struct TDirListOptions {
  bool IncludeHidden = false;  // list hidden entries (else they are left out unexamined)
  bool FoldersOnly = false;    // leave file entries out unexamined
};

// Describes one path the way a folder listing describes its entries, so
// that a dropped or given path and a found one give the same record: Name
// is the part after the last "/", a leading dot makes it hidden, a link to
// a folder is a folder (with faSymLink), a link to a file has its target's
// size and times, a dangling link is a file of size 0 with the link's own
// times. False for FIFOs, sockets, devices and paths that do not exist.
bool DescribePath(const std::string& path, TSearchRec& rec);

// Replaces `entries` with the entries of the folder (a trailing "/" is
// optional), "." and ".." left out, in the order the file system gives them.
// False, with no entries, when the folder cannot be opened or read (missing,
// not a folder, no permission); an error in the middle of the listing keeps
// what was read and also gives false.
bool ListDirectory(const std::string& folder, const TDirListOptions& options,
                   TSearchRecArr& entries);

// Tells whether the user can write an entry, with access(W_OK)'s answer,
// from the owner and mode that describing the entry has read, where these
// decide it for certain. They decide on a local file system with plain
// permission bits that is not mounted read-only, for an entry that is not
// immutable and whose owner and group the kernel can map:
// - for root holding the right to override file permissions (as access()
//   sees it), writing is allowed;
// - for another user (the unmapped one too), when the user owns the entry
//   the owner's write bit decides, and when neither the group nor the
//   other bits grant writing it is refused (an ACL entry never grants more
//   than the group bits show).
// Every other case asks access(W_OK). Takes the real user and its rights
// once at construction and the state of each mount at most once a second;
// not shared between threads.
class TWriteAccess {
 public:
  TWriteAccess();
  // Whether access(APath, W_OK) succeeds; ARec is the entry's description.
  bool CanWrite(const std::string& APath, const TSearchRec& ARec);
  // Attr with faReadOnly added when CanWrite is false.
  uint32_t AttrWithReadOnly(const std::string& APath, const TSearchRec& ARec) {
    return CanWrite(APath, ARec) ? ARec.Attr : (ARec.Attr | faReadOnly);
  }
  // How many answers needed access() (for tests and measurements).
  int64_t AccessCalls() const { return accessCalls_; }

 private:
  // Whether the mount holding APath lets the mode decide.
  bool MountDecides(const std::string& APath, uint64_t AMountId);

  uint32_t uid_ = 0;
  uint32_t overflowUid_ = 0;  // the ids the kernel shows for unmapped owners
  uint32_t overflowGid_ = 0;
  bool modeCanDecide_ = false;  // false for root
  bool rootOverrides_ = false;  // root with the right to override permissions
  // What is known of the mounts is forgotten after a second, so that a
  // remount or a new mount under a reused id is seen.
  int64_t mountsKnownSince_ = 0;  // steady clock, milliseconds
  uint64_t lastMountId_ = 0;
  bool lastMountDecides_ = false;
  std::vector<std::pair<uint64_t, bool>> mounts_;  // mount id, mode decides
  int64_t accessCalls_ = 0;
};

// What a folder's own listing says about an entry's type.
enum class TDirEntryType : uint8_t {
  File,     // a regular file
  Folder,   // a folder
  Other,    // a FIFO, socket or device: no entry for a walk
  Unknown,  // a symbolic link, or a file system that does not say: describe it
};

// One open folder, read entry by entry; the folder is closed by Close, the
// next Open or the destructor. One reader can be reused for many folders
// (it keeps its buffer).
class TDirReader {
 public:
  TDirReader();
  ~TDirReader();
  TDirReader(const TDirReader&) = delete;
  TDirReader& operator=(const TDirReader&) = delete;

  // Opens the folder (a trailing "/" is optional); false when it cannot be
  // opened (missing, not a folder, no permission).
  bool Open(const std::string& folder);
  // The next entry, "." and ".." left out, in the order the file system
  // gives them; AName stays valid until the next call. False at the end of
  // the listing or on a read error (then Failed() is true).
  bool Next(const char*& AName, TDirEntryType& AType);
  bool Failed() const { return failed_; }
  // Fills ARec (Name and faHidden untouched) from a statx of the entry
  // relative to the open folder, with the rules of ListDirectory: a link to
  // a folder is a folder with faSymLink, a dangling link a file of size 0.
  // False when it is no entry for a walk (a special file, or gone).
  bool Describe(const char* AName, TSearchRec& ARec) const;
  void Close();

 private:
  int fd_ = -1;
  bool failed_ = false;
  size_t pos_ = 0;
  size_t got_ = 0;
  std::unique_ptr<char[]> buffer_;  // getdents64 records
};

}  // namespace tally
