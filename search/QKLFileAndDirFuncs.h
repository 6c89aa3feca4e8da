#pragma once
// Folder helpers shared by the file list and the folder tree: whether a
// folder has subfolders, its immediate subfolders, the recursive size,
// counts and depth of a folder, the paths of two special folders, and the
// conversion of a native file time to a local date-time.
//
// Stateless; nothing raises or reports: a missing folder gives false or an
// empty result. Hidden entries (names starting with ".") are left out unless
// a routine says otherwise. Symbolic links to folders count as folders but
// are never descended, so a link loop cannot make a walk run forever. The
// shell's icons and properties sheet live with the list's view.

#include "core/QKLDateTime.h"
#include "search/QKLDirEntries.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// One subfolder of a folder.
struct TDirInfoRec {
  std::string Name;         // last path component
  std::string Path;         // full path as listed (parent + "/" + name)
  bool HasSubDirs = false;  // HasSubFolders(Path)
};
using TDirInfoRecArr = std::vector<TDirInfoRec>;

// Whether the folder holds at least one folder entry that is not hidden.
// False for a missing or unreadable folder.
bool HasSubFolders(const std::string& APath);

// The folder's immediate subfolders that are not hidden, in the order the
// file system lists them; empty when APath is no readable folder.
TDirInfoRecArr GetSubFolderList(const std::string& APath);

// Sizes and counts of the whole tree below APath: files and folders at all
// depths and directly inside, the sum of the file sizes, and the depth (the
// number of folder levels below APath: 0 without subfolders, 1 with only
// empty subfolders). Hidden entries count only with AIncludeHidden (every
// caller passes false). A subfolder that cannot be read counts as a folder
// and adds nothing. False, all outputs 0, when APath is not an existing
// folder.
bool GetFolderSizeAndCounts(const std::string& APath, int64_t& AFilesTotal, int64_t& AFilesDirect,
                            int64_t& AFoldersTotal, int64_t& AFoldersDirect, int64_t& ASize,
                            int32_t& ADepth, bool AIncludeHidden);

// Kinds of GetSpecialFolderPath.
constexpr int32_t kSpecialFolderDesktop = 0;
constexpr int32_t kSpecialFolderProfile = 1;

// 0: the user's desktop folder; 1: the user's home folder; "" for other
// numbers or when the system cannot tell. No trailing "/".
std::string GetSpecialFolderPath(int32_t AKind);

// The native file time (QKLDirEntries) as a local date-time; 0 for the
// time 0 ("not known") or when the moment cannot be converted.
TDateTime FileTimeToLocalDateTime(TFileTime AFileTime);

}  // namespace tally
