/*
 * Answers questions about folders by listing them with ListDirectory and working on the entries it
 * returns. The subfolder routines look one level down, while the size routine walks the whole tree
 * recursively, each level filling its own totals that its parent then adds up. Nothing is kept
 * between calls, so each answer costs fresh disk reads. The special folder and file time routines
 * stand apart from the listing.
 */
#include "search/QKLFileAndDirFuncs.h"

#include "core/QKLPaths.h"

#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tally {

namespace {

// Deepest level the size walk enters; a path that deep is longer than any the
// system can open, so this only guards the stack.
constexpr int kMaxWalkDepth = 2048;

// Totals of one folder and what lies below it. The two Direct counts describe that folder alone,
// so the parent never adds them to its own.
struct FolderTotals {
  int64_t FilesTotal = 0;
  int64_t FilesDirect = 0;
  int64_t FoldersTotal = 0;
  int64_t FoldersDirect = 0;
  int64_t Size = 0;
  int32_t Depth = 0;
};

// False when the folder cannot be opened (nothing is added then).
bool MeasureFolder(const std::string& path, const TDirListOptions& options, int level,
                   FolderTotals& totals) {
  TSearchRecArr entries;
  const bool listed = ListDirectory(path, options, entries);
  // A listing that reports failure but still delivered entries is counted with what it has; only
  // failure with no entries makes the folder unreadable.
  if (!listed && entries.empty()) return false;
  const std::string base = IncludeTrailingPathDelimiter(path);
  int32_t deepest = -1;  // largest depth among the subfolders; -1: none
  for (const TSearchRec& e : entries) {
    if (!e.IsDirectory()) {
      ++totals.FilesTotal;
      ++totals.FilesDirect;
      totals.Size += e.Size;
      continue;
    }
    ++totals.FoldersTotal;
    ++totals.FoldersDirect;
    FolderTotals sub;
    // The link test comes before the recursive call, so a linked folder is counted but not
    // entered. Linked, too deep and unreadable folders all land in the else branch and count as
    // empty subfolders.
    if (!e.IsSymLink() && level < kMaxWalkDepth && MeasureFolder(base + e.Name, options, level + 1, sub)) {
      totals.FilesTotal += sub.FilesTotal;
      totals.FoldersTotal += sub.FoldersTotal;
      totals.Size += sub.Size;
      deepest = std::max(deepest, sub.Depth);
    } else {
      deepest = std::max(deepest, 0);
    }
  }
  // With a/b/c, c has no subfolders and gets 0, b gets 0 + 1 = 1 and a gets 1 + 1 = 2. Starting
  // deepest at -1 keeps "no subfolder" (0) apart from "only empty subfolders" (1).
  totals.Depth = deepest < 0 ? 0 : deepest + 1;
  return true;
}

// A non-empty HOME wins over the user database, which is asked for the effective user. pw_dir
// points into buf, so the path has to be copied into the result before buf goes away.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  struct passwd pw {};
  struct passwd* found = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

}  // namespace

// The result of ListDirectory is ignored on purpose of the contract: an unreadable folder leaves
// no entries and so gives false.
bool HasSubFolders(const std::string& APath) {
  TSearchRecArr entries;
  TDirListOptions options;
  options.FoldersOnly = true;
  ListDirectory(APath, options, entries);
  return !entries.empty();
}

// Each subfolder is listed once more for HasSubDirs, so a folder with 50 subfolders costs 51
// listings.
TDirInfoRecArr GetSubFolderList(const std::string& APath) {
  TDirInfoRecArr result;
  TSearchRecArr entries;
  TDirListOptions options;
  options.FoldersOnly = true;
  ListDirectory(APath, options, entries);
  const std::string base = IncludeTrailingPathDelimiter(APath);
  result.reserve(entries.size());
  for (TSearchRec& e : entries) {
    TDirInfoRec rec;
    rec.Path = base + e.Name;
    rec.HasSubDirs = HasSubFolders(rec.Path);
    // The name is moved out last, because Path above is still built from it.
    rec.Name = std::move(e.Name);
    result.push_back(std::move(rec));
  }
  return result;
}

bool GetFolderSizeAndCounts(const std::string& APath, int64_t& AFilesTotal, int64_t& AFilesDirect,
                            int64_t& AFoldersTotal, int64_t& AFoldersDirect, int64_t& ASize,
                            int32_t& ADepth, bool AIncludeHidden) {
  FolderTotals totals;
  TDirListOptions options;
  options.IncludeHidden = AIncludeHidden;
  const bool ok = MeasureFolder(APath, options, 0, totals);
  if (!ok) totals = FolderTotals{};
  AFilesTotal = totals.FilesTotal;
  AFilesDirect = totals.FilesDirect;
  AFoldersTotal = totals.FoldersTotal;
  AFoldersDirect = totals.FoldersDirect;
  ASize = totals.Size;
  ADepth = totals.Depth;
  return ok;
}

std::string GetSpecialFolderPath(int32_t AKind) {
  std::string path;
  if (AKind == kSpecialFolderDesktop) {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    path = QFile::encodeName(desktop).toStdString();
  } else if (AKind == kSpecialFolderProfile) {
    path = HomeFolder();
  }
  return path.empty() ? path : ExcludeTrailingPathDelimiter(path);
}

TDateTime FileTimeToLocalDateTime(TFileTime AFileTime) {
  if (AFileTime <= 0) return 0;
  // Negative for moments before 1970, which the correction below handles.
  const int64_t sinceUnix = AFileTime - kFileTimeUnixEpoch;
  int64_t seconds = sinceUnix / kFileTimeTicksPerSecond;
  int64_t rest = sinceUnix % kFileTimeTicksPerSecond;
  // C++ division rounds toward zero, so a negative time leaves a negative rest. One tick before
  // 1970 gives seconds 0 and rest -1; this turns it into second -1 with a rest of
  // kFileTimeTicksPerSecond - 1, the same moment with a non-negative fraction.
  if (rest < 0) {
    rest += kFileTimeTicksPerSecond;
    --seconds;
  }
  return UnixTimeToLocalDateTime(seconds, static_cast<int32_t>(rest * 100));
}

}  // namespace tally
