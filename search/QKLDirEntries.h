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

#include "core/QKLDateTime.h"

#include <cstdint>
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

}  // namespace tally
