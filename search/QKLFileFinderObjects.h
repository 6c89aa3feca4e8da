#pragma once
// TFileFinderObj walks a folder tree depth-first (pre-order: a subfolder is
// searched completely before the next entry of its parent), tests every entry
// against the inclusion flags, the extension filter, the name filter and the
// optional text-only test, counts what it examined and accepted, reports each
// step through optional callbacks, and can collect the accepted paths and
// detail records, which it sorts at the end.
//
// It runs synchronously on the caller's thread and has no window: progress
// display and cancelling come from the callbacks (a callback sets Canceled;
// the remaining entries are then skipped, no further folder is entered, the
// sort still runs). Hidden entries (names starting with ".") are skipped
// unless IncludeHiddenFiles, and a skipped hidden folder is not descended.
// Symbolic links to folders are reported as folders but never descended.
// Names and paths are raw bytes. A folder that cannot be listed adds
// nothing and is counted in UnreadableFolders().
//
// Entries are handed out as a folder is read, in the order the folder
// gives them, so a large folder reports its first entries at once and a
// callback that sets Canceled stops the search at the next entry. The
// folders along the current path stay open (up to OpenFolderLimit of them);
// below that depth a folder's remaining names are read ahead and the folder
// is closed before a subfolder is searched, which gives the same results
// with a bounded number of open folders. A regular file is tested against
// the filters by its name and described (statx) only when it is kept and
// the run wants sizes or times; links and entries of unknown type are
// always described.
//
// Typical use: the file list creates one finder per searched folder, copies
// its filters in with Assign, switches StoreResults off and adds an item in
// OnFoundSearchRec.

#include "core/QKLBasic.h"
#include "core/QKLDateTime.h"
#include "search/QKLDirEntries.h"
#include "search/QKLFileFilterObjects.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tally {

// One accepted entry. (The type name is spelt so in every caller.)
struct TAdvandedFileRec {
  std::string FileName;  // full path: folder with trailing "/" + entry name
  std::string Path;      // folder part of FileName, up to and including the last "/"
  std::string NameOnly;  // entry name without its last extension; "" for ".name"
  int64_t Size = 0;      // bytes; 0 for folders
  TDateTime Date = 0;    // last write, local, two-second resolution
};
using TAdvancedFileRecArr = std::vector<TAdvandedFileRec>;

class TFileFinderObj;

// Counts passed to every callback, always in this order: files found
// (accepted), files searched (examined), folders found, folders searched.
using TFileFinderFolderEnterProc =
    std::function<void(TFileFinderObj& ASender, const std::string& AFolder, int64_t AFilesFound,
                       int64_t AFilesSearched, int64_t AFoldersFound, int64_t AFoldersSearched)>;
using TFileFinderFoundProc =
    std::function<void(TFileFinderObj& ASender, const std::string& APath, int64_t AFilesFound,
                       int64_t AFilesSearched, int64_t AFoldersFound, int64_t AFoldersSearched,
                       bool AIsFolder)>;
using TFileFinderFoundDetailsProc = std::function<void(
    TFileFinderObj& ASender, const std::string& APath, int64_t ASize, TDateTime ADate,
    int64_t ATotalSize, int64_t AFilesFound, int64_t AFilesSearched, int64_t AFoldersFound,
    int64_t AFoldersSearched, bool AIsFolder)>;
using TFileFinderFoundSearchRecProc = std::function<void(
    TFileFinderObj& ASender, const std::string& APath, TSearchRec& ASearchRec, int64_t ATotalSize,
    int64_t AFilesFound, int64_t AFilesSearched, int64_t AFoldersFound, int64_t AFoldersSearched,
    bool AIsFolder)>;
// Fired while the search works on without reporting anything (entries the
// filters refuse, files the text test reads, names read ahead), at least
// every kPulseInterval such entries, and at once after a folder that could
// not be read, so that a caller can keep a window turning, show
// UnreadableFolders() and set Canceled. Counts as in the other callbacks.
using TFileFinderPulseProc =
    std::function<void(TFileFinderObj& ASender, int64_t AFilesFound, int64_t AFilesSearched,
                       int64_t AFoldersFound, int64_t AFoldersSearched)>;
using TFileFinderEntryProc =
    std::function<void(TFileFinderObj& ASender, const std::string& AFolder, const std::string& APath,
                       int64_t AFilesFound, int64_t AFilesSearched, int64_t AFoldersFound,
                       int64_t AFoldersSearched)>;

class TFileFinderObj {
 public:
  // Deepest folder level a search enters below its start folder; a path
  // that deep is longer than any the system can open.
  static constexpr int kMaxFolderDepth = 2048;
  // Folders kept open at once along the current path by default.
  static constexpr int kDefaultOpenFolderLimit = 32;
  // Entries (or names read ahead) between two OnPulse calls at most; a file
  // read by the text test counts as this many.
  static constexpr int kPulseInterval = 64;

  TFileFinderObj(std::string_view AFolder, bool ASearchSubDirs);
  TFileFinderObj(const TFileFinderObj&) = delete;
  TFileFinderObj& operator=(const TFileFinderObj&) = delete;

  // Resets Canceled and the counters; false, calling nothing, when Folder is
  // not an existing folder. Otherwise searches, sorts and returns true (also
  // when cancelled). Files, Folders, the detail arrays and TotalSize are not
  // cleared: a second run appends. Each run is a new pass of the name filter
  // (NameFilter.RegExPassBudgetExhausted() tells afterwards whether its
  // expression used up the pass's step budget).
  bool Execute();

  std::string Folder;             // start folder; the trailing "/" is optional
  bool Canceled = false;          // set by a callback to stop the search
  bool IncludeFiles = true;       // files can be accepted
  bool IncludeFolders = false;    // folders can be accepted (no filter applies to them)
  bool SearchSubDirs = true;      // descend into subfolders
  bool UpperCaseExtensions = true;  // upper-case the extension before the filter test
  bool IncludeHiddenFiles = false;  // examine hidden entries
  bool OnlyTextFiles = false;     // accept a file only when its content is text
  TFileExtensionFilterObj ExtensionFilter;  // allows all until set
  TFileNameFilterObj NameFilter;            // allows all until set
  bool StoreResults = true;       // append accepted paths to Files / Folders
  bool StoreDetails = true;       // with StoreResults, also fill the detail arrays
  TStrArray Files;                // accepted files (re-ordered by the sort)
  TStrArray Folders;              // accepted folders, in search order
  TAdvancedFileRecArr FileDetails;
  TAdvancedFileRecArr FolderDetails;
  int64_t TotalSize = 0;          // sum of the sizes of accepted files
  // Sum the accepted files' sizes into TotalSize. Off, a run without detail
  // callbacks and detail records reads no entry's size or times at all: it
  // tells files from folders by the folder listing alone (names only).
  bool CountTotalSize = true;
  bool SortAscending = true;
  bool SortByDate = false;
  bool SortGroupByFolder = true;  // compare the folder first
  bool SortByName = false;        // the first key set of name, date, size wins
  bool SortBySize = false;
  // How many folders along the current path stay open (at least 1); below
  // that depth a folder's remaining names are read ahead before a subfolder
  // is searched. The results are the same whatever the value.
  int OpenFolderLimit = kDefaultOpenFolderLimit;

  TFileFinderFolderEnterProc OnFolderEnter;  // entering a folder, before it is listed
  TFileFinderFoundProc OnFound;              // each accepted entry
  TFileFinderFoundDetailsProc OnFoundDetails;      // each accepted entry, after OnFound
  TFileFinderFoundSearchRecProc OnFoundSearchRec;  // each accepted entry, after OnFoundDetails
  TFileFinderEntryProc OnEntry;  // each examined entry; for a folder after its descent
  TFileFinderPulseProc OnPulse;  // now and then while nothing is reported

  // The counters of the last (or running) Execute; 0 before the first.
  int64_t FilesFound() const { return filesFound_; }
  int64_t FilesSearched() const { return filesSearched_; }
  int64_t FoldersFound() const { return foldersFound_; }
  int64_t FoldersSearched() const { return foldersSearched_; }
  // Folders that could not be listed (fully or in part) or lay deeper than
  // kMaxFolderDepth; 0 when every folder was read.
  int64_t UnreadableFolders() const { return unreadableFolders_; }

  // Sorts FileDetails by the active key and refills Files in that order;
  // nothing unless a key is set and there are two records or more. Execute
  // calls it once at the end.
  void Sort();

 private:
  struct RunState;
  struct AheadNames;
  // The inclusion flag and both filters on a file's name.
  bool PassesFilters(const std::string& AName, RunState& AState);
  void SearchFolder(const std::string& AFolder, int ADepth, RunState& AState);
  // Counts one entry (or AWeight) that nothing reported; fires OnPulse when due.
  void Quiet(RunState& AState, int AWeight = 1);
  // Counts a folder that could not be read (fully) and pulses at once.
  void NotEntered(RunState& AState);
  void AddDetail(TAdvancedFileRecArr& ADetails, const std::string& APath, size_t AFolderLength,
                 const TSearchRec& ARec);

  int64_t filesFound_ = 0;
  int64_t filesSearched_ = 0;
  int64_t foldersFound_ = 0;
  int64_t foldersSearched_ = 0;
  int64_t unreadableFolders_ = 0;
};

}  // namespace tally
