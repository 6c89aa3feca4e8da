#include "search/QKLFileFinderObjects.h"

#include "core/QKLPaths.h"
#include "core/QKLTextFiles.h"

#include <algorithm>
#include <memory>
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
  int OpenLimit = kDefaultOpenFolderLimit;
  int QuietEntries = 0;         // entries since the last report or pulse
  std::string ExtensionBuffer;  // upper-cased extension, reused for every file
  // One reader per open level of the current path (each keeps its buffer
  // for the next folder at that depth); the levels from OpenLimit on share
  // the last one, since each of them is closed before it descends.
  std::vector<std::unique_ptr<TDirReader>> Readers;

  TDirReader& ReaderAt(int ADepth) {
    const auto level = static_cast<size_t>(std::min(ADepth, OpenLimit));
    if (Readers.size() <= level) Readers.resize(level + 1);
    if (!Readers[level]) Readers[level] = std::make_unique<TDirReader>();
    return *Readers[level];
  }
};

// The names (and types) of a folder read ahead of their turn, so that the
// folder can be closed while a subfolder is searched.
struct TFileFinderObj::AheadNames {
  std::string Bytes;  // the names, each ended by a NUL
  std::vector<std::pair<size_t, TDirEntryType>> Entries;  // offset into Bytes, type
  size_t Next = 0;

  void Add(const char* AName, TDirEntryType AType) {
    Entries.emplace_back(Bytes.size(), AType);
    Bytes.append(AName);
    Bytes.push_back('\0');
  }
  bool Take(const char*& AName, TDirEntryType& AType) {
    if (Next >= Entries.size()) return false;
    AName = Bytes.data() + Entries[Next].first;
    AType = Entries[Next].second;
    ++Next;
    return true;
  }
};

namespace {

// The record of the next entry, its name's buffer kept.
void ResetEntry(TSearchRec& ARec, const char* AName, bool AHidden) {
  ARec.Name.assign(AName);
  ARec.Attr = AHidden ? faHidden : 0;
  ARec.Size = 0;
  ARec.MTimeSeconds = 0;
  ARec.CreationTime = ARec.LastAccessTime = ARec.LastWriteTime = 0;
  ARec.Uid = ARec.Gid = ARec.Mode = 0;
  ARec.Immutable = false;
  ARec.MountId = 0;
}

}  // namespace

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
  state.OpenLimit = std::max(OpenFolderLimit, 1);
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

void TFileFinderObj::Quiet(RunState& AState, int AWeight) {
  AState.QuietEntries += AWeight;
  if (AState.QuietEntries < kPulseInterval) return;
  AState.QuietEntries = 0;
  if (OnPulse) OnPulse(*this, filesFound_, filesSearched_, foldersFound_, foldersSearched_);
}

void TFileFinderObj::NotEntered(RunState& AState) {
  ++unreadableFolders_;
  Quiet(AState, kPulseInterval);  // the caller hears of it at once
}

void TFileFinderObj::SearchFolder(const std::string& AFolder, int ADepth, RunState& AState) {
  if (Canceled) return;
  const std::string folder = IncludeTrailingPathDelimiter(AFolder);
  AState.QuietEntries = 0;
  if (OnFolderEnter) OnFolderEnter(*this, folder, filesFound_, filesSearched_, foldersFound_, foldersSearched_);

  // A level below the open limit shares its reader with the deeper levels:
  // it reads its remaining names ahead and closes before it descends, and
  // opens again afterwards only to describe them.
  const bool staysOpen = ADepth < AState.OpenLimit;
  TDirReader& reader = AState.ReaderAt(ADepth);
  if (!reader.Open(folder)) {
    NotEntered(AState);
    return;
  }
  bool failed = false;
  bool readAhead = false;
  AheadNames ahead;

  TSearchRec entry;
  std::string path;
  path.reserve(folder.size() + 64);
  const char* name = nullptr;
  TDirEntryType type = TDirEntryType::Unknown;
  while (!Canceled) {
    if (readAhead ? !ahead.Take(name, type) : !reader.Next(name, type)) break;
    const bool hidden = name[0] == '.';
    if ((hidden && !AState.IncludeHidden) || type == TDirEntryType::Other) {
      Quiet(AState);
      continue;
    }
    ResetEntry(entry, name, hidden);
    bool accepted = false;
    bool describe = true;
    if (type == TDirEntryType::File) {
      // The name decides first; only a file that is kept is described.
      accepted = PassesFilters(entry.Name, AState);
      describe = accepted && AState.DetailsWanted;
    } else if (type == TDirEntryType::Folder) {
      entry.Attr |= faDirectory;
      describe = IncludeFolders && AState.DetailsWanted;
    }
    if (describe && !reader.Describe(entry.Name.c_str(), entry)) {
      Quiet(AState);  // gone since the listing, or a link to a special file
      continue;
    }
    if (type == TDirEntryType::Unknown && !entry.IsDirectory()) accepted = PassesFilters(entry.Name, AState);

    path.assign(folder);
    path += entry.Name;
    const bool isFolder = entry.IsDirectory();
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
      if (accepted && OnlyTextFiles) {
        // A file that vanished passes; one that cannot be read is not text.
        bool readOk = true;
        const bool binary = IsBinaryFile(path, &readOk);
        accepted = readOk && !binary;
        if (!accepted) Quiet(AState, kPulseInterval);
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
      AState.QuietEntries = 0;
      if (OnFound) OnFound(*this, path, filesFound_, filesSearched_, foldersFound_, foldersSearched_, isFolder);
      if (OnFoundDetails)
        OnFoundDetails(*this, path, isFolder ? 0 : entry.Size, entry.LocalDate(), TotalSize, filesFound_,
                       filesSearched_, foldersFound_, foldersSearched_, isFolder);
      if (OnFoundSearchRec)
        OnFoundSearchRec(*this, path, entry, TotalSize, filesFound_, filesSearched_, foldersFound_,
                         foldersSearched_, isFolder);
    } else {
      Quiet(AState);
    }
    if (isFolder && SearchSubDirs && !entry.IsSymLink()) {
      if (ADepth >= kMaxFolderDepth) {
        NotEntered(AState);
      } else if (staysOpen) {
        SearchFolder(path, ADepth + 1, AState);
      } else {
        if (!readAhead) {
          while (!Canceled && reader.Next(name, type)) {
            ahead.Add(name, type);
            Quiet(AState);
          }
          failed = reader.Failed();
          readAhead = true;
        }
        reader.Close();
        SearchFolder(path, ADepth + 1, AState);
        // The rest is described relative to the folder opened anew; a
        // folder that is gone now cannot give the rest.
        if (!Canceled && ahead.Next < ahead.Entries.size() && !reader.Open(folder)) {
          failed = true;
          break;
        }
      }
    }
    if (OnEntry) OnEntry(*this, folder, path, filesFound_, filesSearched_, foldersFound_, foldersSearched_);
  }
  if (!readAhead) failed = reader.Failed();
  reader.Close();
  if (failed) NotEntered(AState);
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
