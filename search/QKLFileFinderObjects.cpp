#include "search/QKLFileFinderObjects.h"

#include "core/QKLPaths.h"
#include "core/QKLTextFiles.h"

#include <sys/stat.h>
#include <utility>

namespace tally {

struct TFileFinderObj::RunState {
  bool IncludeHidden = false;
  bool ExtensionRestricts = false;
  bool NameRestricts = false;
  // Whether an accepted entry needs its size and times: a detail callback,
  // detail records or the total size ask for them.
  bool DetailsWanted = true;
  std::string ExtensionBuffer;  // upper-cased extension, reused for every file
  TDirReader Reader;            // reused for every folder; one folder open at a time
};

// One examined entry of a folder, as the listing step leaves it for the
// reporting step.
struct TFileFinderObj::FolderEntry {
  TSearchRec Rec;
  bool Accepted = false;  // files: passed the inclusion flag and both filters
};

TFileFinderObj::TFileFinderObj(std::string_view AFolder, bool ASearchSubDirs)
    : Folder(AFolder), SearchSubDirs(ASearchSubDirs) {}

bool TFileFinderObj::Execute() {
  Canceled = false;
  filesFound_ = filesSearched_ = foldersFound_ = foldersSearched_ = unreadableFolders_ = 0;
  struct stat st {};
  if (Folder.empty() || ::stat(Folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;

  RunState state;
  state.IncludeHidden = IncludeHiddenFiles;
  state.ExtensionRestricts = !ExtensionFilter.AllowAllExtensions();
  state.NameRestricts = !NameFilter.AllowAllNames();
  NameFilter.StartPass();
  state.DetailsWanted = CountTotalSize || static_cast<bool>(OnFoundDetails) ||
                        static_cast<bool>(OnFoundSearchRec) || (StoreResults && StoreDetails);
  SearchFolder(Folder, 0, state);
  Sort();
  return true;
}

void TFileFinderObj::AddDetail(TAdvancedFileRecArr& ADetails, const std::string& APath,
                               size_t AFolderLength, const TSearchRec& ARec) {
  TAdvandedFileRec rec;
  rec.FileName = APath;
  rec.Path = APath.substr(0, AFolderLength);
  rec.NameOnly = GetFileNameOnly(ARec.Name);
  rec.Size = ARec.IsDirectory() ? 0 : ARec.Size;
  rec.Date = ARec.LocalDate();
  ADetails.push_back(std::move(rec));
}

bool TFileFinderObj::PassesFilters(const std::string& AName, RunState& AState) {
  if (!IncludeFiles) return false;
  if (AState.ExtensionRestricts) {
    const size_t dot = AName.rfind('.');
    const std::string_view ext =
        dot == std::string::npos ? std::string_view() : std::string_view(AName).substr(dot + 1);
    bool allowed = false;
    if (UpperCaseExtensions) {
      AState.ExtensionBuffer.clear();
      UTF8UpperCaseAppend(AState.ExtensionBuffer, ext);
      allowed = ExtensionFilter.IsAllowed(AState.ExtensionBuffer, false);
    } else {
      allowed = ExtensionFilter.IsAllowed(ext, false);
    }
    if (!allowed) return false;
  }
  return !AState.NameRestricts || NameFilter.Matches(AName);
}

bool TFileFinderObj::ListFolder(const std::string& AFolder, RunState& AState,
                                std::vector<FolderEntry>& AEntries) {
  AEntries.clear();
  TDirReader& reader = AState.Reader;
  if (!reader.Open(AFolder)) return false;
  const char* name = nullptr;
  TDirEntryType type = TDirEntryType::Unknown;
  while (reader.Next(name, type)) {
    const bool hidden = name[0] == '.';
    if (hidden && !AState.IncludeHidden) continue;
    if (type == TDirEntryType::Other) continue;
    FolderEntry& entry = AEntries.emplace_back();
    entry.Rec.Name.assign(name);
    if (hidden) entry.Rec.Attr |= faHidden;
    bool describe = true;
    if (type == TDirEntryType::File) {
      // The name decides first; only a file that is kept is described.
      entry.Accepted = PassesFilters(entry.Rec.Name, AState);
      describe = entry.Accepted && AState.DetailsWanted;
    } else if (type == TDirEntryType::Folder) {
      entry.Rec.Attr |= faDirectory;
      describe = IncludeFolders && AState.DetailsWanted;
    }
    if (describe && !reader.Describe(name, entry.Rec)) {
      AEntries.pop_back();  // gone since the listing, or a link to a special file
      continue;
    }
    if (type == TDirEntryType::Unknown && !entry.Rec.IsDirectory()) {
      entry.Accepted = PassesFilters(entry.Rec.Name, AState);
    }
  }
  const bool ok = !reader.Failed();
  reader.Close();
  return ok;
}

void TFileFinderObj::SearchFolder(const std::string& AFolder, int ADepth, RunState& AState) {
  if (Canceled) return;
  const std::string folder = IncludeTrailingPathDelimiter(AFolder);
  if (OnFolderEnter) OnFolderEnter(*this, folder, filesFound_, filesSearched_, foldersFound_, foldersSearched_);

  std::vector<FolderEntry> entries;
  if (!ListFolder(folder, AState, entries)) ++unreadableFolders_;

  std::string path;
  path.reserve(folder.size() + 64);
  for (FolderEntry& folderEntry : entries) {
    if (Canceled) break;  // the rest of this level would be skipped one by one
    TSearchRec& entry = folderEntry.Rec;
    path.assign(folder);
    path += entry.Name;
    const bool isFolder = entry.IsDirectory();
    bool accepted = false;
    if (isFolder) {
      ++foldersSearched_;
      accepted = IncludeFolders;
      if (accepted) {
        ++foldersFound_;
        if (StoreResults) {
          Folders.push_back(path);
          if (StoreDetails) AddDetail(FolderDetails, path, folder.size(), entry);
        }
      }
    } else {
      ++filesSearched_;
      accepted = folderEntry.Accepted;
      if (accepted && OnlyTextFiles) {
        // A file that vanished passes; one that cannot be read is not text.
        bool readOk = true;
        const bool binary = IsBinaryFile(path, &readOk);
        accepted = readOk && !binary;
      }
      if (accepted) {
        ++filesFound_;
        if (CountTotalSize) TotalSize += entry.Size;
        if (StoreResults) {
          Files.push_back(path);
          if (StoreDetails) AddDetail(FileDetails, path, folder.size(), entry);
        }
      }
    }
    if (accepted) {
      if (OnFound) OnFound(*this, path, filesFound_, filesSearched_, foldersFound_, foldersSearched_, isFolder);
      if (OnFoundDetails)
        OnFoundDetails(*this, path, isFolder ? 0 : entry.Size, entry.LocalDate(), TotalSize, filesFound_,
                       filesSearched_, foldersFound_, foldersSearched_, isFolder);
      if (OnFoundSearchRec)
        OnFoundSearchRec(*this, path, entry, TotalSize, filesFound_, filesSearched_, foldersFound_,
                         foldersSearched_, isFolder);
    }
    if (isFolder && SearchSubDirs && !entry.IsSymLink()) {
      if (ADepth < kMaxFolderDepth)
        SearchFolder(path, ADepth + 1, AState);
      else
        ++unreadableFolders_;
    }
    if (OnEntry) OnEntry(*this, folder, path, filesFound_, filesSearched_, foldersFound_, foldersSearched_);
  }
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

namespace {

enum class SortKey { Name, Date, Size };

struct SortItem {
  std::string UpperPath;  // only with grouping by folder
  std::string UpperName;  // only for the name key
  TDateTime Date = 0;
  int64_t Size = 0;
  size_t Index = 0;  // position in the detail array before sorting
};

class DetailSorter {
 public:
  DetailSorter(SortKey key, bool groupByFolder, bool ascending)
      : key_(key), group_(groupByFolder), ascending_(ascending) {}

  // The classic middle-pivot partition. The smaller side recurses and the
  // larger one loops, which keeps the stack at log n levels; both sides are
  // independent, so the result is the same as in any other order.
  void Sort(std::vector<SortItem>& items, ptrdiff_t left, ptrdiff_t right) const {
    while (left < right) {
      const SortItem pivot = items[static_cast<size_t>(left + (right - left) / 2)];
      ptrdiff_t i = left;
      ptrdiff_t j = right;
      do {
        while (Before(items[static_cast<size_t>(i)], pivot)) ++i;
        while (After(items[static_cast<size_t>(j)], pivot)) --j;
        if (i <= j) {
          std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - left < right - i) {
        if (left < j) Sort(items, left, j);
        left = i;
      } else {
        if (i < right) Sort(items, i, right);
        right = j;
      }
    }
  }

 private:
  int Compare(const SortItem& a, const SortItem& b) const {
    if (group_) {
      const int c = a.UpperPath.compare(b.UpperPath);
      if (c != 0) return c;
    }
    switch (key_) {
      case SortKey::Name: return a.UpperName.compare(b.UpperName);
      case SortKey::Date: return a.Date < b.Date ? -1 : (a.Date > b.Date ? 1 : 0);
      case SortKey::Size: return a.Size < b.Size ? -1 : (a.Size > b.Size ? 1 : 0);
    }
    return 0;
  }
  bool Before(const SortItem& a, const SortItem& pivot) const {
    const int c = Compare(a, pivot);
    return ascending_ ? c < 0 : c > 0;
  }
  bool After(const SortItem& a, const SortItem& pivot) const {
    const int c = Compare(a, pivot);
    return ascending_ ? c > 0 : c < 0;
  }

  SortKey key_;
  bool group_;
  bool ascending_;
};

}  // namespace

void TFileFinderObj::Sort() {
  if (!(SortByName || SortByDate || SortBySize) || FileDetails.size() < 2) return;
  const SortKey key = SortByName ? SortKey::Name : (SortByDate ? SortKey::Date : SortKey::Size);

  std::vector<SortItem> items(FileDetails.size());
  for (size_t i = 0; i < FileDetails.size(); ++i) {
    const TAdvandedFileRec& rec = FileDetails[i];
    SortItem& item = items[i];
    if (SortGroupByFolder) item.UpperPath = UTF8UpperCase(rec.Path);
    if (key == SortKey::Name) item.UpperName = UTF8UpperCase(rec.NameOnly);
    item.Date = rec.Date;
    item.Size = rec.Size;
    item.Index = i;
  }
  DetailSorter(key, SortGroupByFolder, SortAscending)
      .Sort(items, 0, static_cast<ptrdiff_t>(items.size()) - 1);

  TAdvancedFileRecArr sorted;
  sorted.reserve(FileDetails.size());
  for (const SortItem& item : items) sorted.push_back(std::move(FileDetails[item.Index]));
  FileDetails = std::move(sorted);
  Files.clear();
  Files.reserve(FileDetails.size());
  for (const TAdvandedFileRec& rec : FileDetails) Files.push_back(rec.FileName);
}

}  // namespace tally
