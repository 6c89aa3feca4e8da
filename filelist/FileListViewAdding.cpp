// Adding files and folders to the file list: the admission rules shared by
// single paths and folder searches, filling a new item, the duplicate test
// with its Bloom filter and path index, the folder search with its progress
// window, and the filter test of items already in the list.
#include "filelist/FileListView.h"

#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"
#include "core/QKLTextFiles.h"
#include "search/QKLDirEntries.h"
#include "search/QKLFileAndDirFuncs.h"
#include "search/QKLFileExtensions.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace tally {

namespace {

// Audio and video records are appended only for the extensions their
// readers understand; other files of the kind get no record.
constexpr std::array<std::string_view, 11> kAudioRecordExts = {
    "MP3", "OGG", "WMA", "WAV", "WAVE", "FLAC", "OPUS", "SPX", "APE", "WV", "BWF"};
constexpr std::array<std::string_view, 6> kVideoRecordExts = {"AVI", "MP4", "FLV",
                                                              "M4V", "F4V", "MOV"};

// Growth of the duplicate filter past its first rebuild: size * 3 + 13.
constexpr int64_t kDuplicateFilterGrowthFactor = 3;
constexpr int64_t kDuplicateFilterGrowthAddend = 13;
// The filter counts its bits in 32 bits.
constexpr int64_t kDuplicateFilterMaxBits = std::numeric_limits<uint32_t>::max();

// Items from which adding a known number of them reserves room first.
constexpr size_t kReserveForAddingFrom = 10000;

// Separators of the filter-change question's two lines.
constexpr std::string_view kQuestionLineGap = "\r\n\r\n";

// The comparison is exact, so AValue must already be in upper case. The extensions handed in come
// from UpperExtension, which sees to that.
template <size_t N>
bool IsOneOf(const std::array<std::string_view, N>& AList, std::string_view AValue) {
  return std::find(AList.begin(), AList.end(), AValue) != AList.end();
}

// The path without trailing "/"; the root keeps its one.
std::string StripTrailingDelimiter(const std::string& APath) {
  if (APath.empty() || APath.back() != PathDelim) return APath;
  return ExcludeTrailingPathDelimiter(APath);
}

// The file's extension after the last "." of its name, upper-cased.
std::string UpperExtension(const std::string& APath) {
  return UTF8UpperCase(GetFileExtension(APath));
}

// A counter beyond the 32-bit range wraps instead of being clamped: 4294967301 comes out as 5.
int32_t Low32(int64_t AValue) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(AValue)));
}

}  // namespace

// Path and Rec are references, so an entry must not outlive the path and the search record it was
// built from. The callers build it on the stack, pass it to AdmitEntry and, if admitted, straight
// on to AppendEntry.
struct TFileListView::TEntryFacts {
  const std::string& Path;  // as it becomes FullPath
  const TSearchRec& Rec;
  bool IsFolder;
  std::string Ext;  // files: upper-case extension; folders: ""
};

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

bool TFileListView::IsExistingFile(const std::string& APath) { return FileExists(APath); }

bool TFileListView::IsPathListFile(const std::string& APath) const {
  // With the import switched off no file counts as a path list, and one that is found is treated
  // like any other file.
  if (!allowFileListImport_) return false;
  // An extension of dots only would match every file without extension.
  if (fileListExportExt_.find_first_not_of('.') == std::string::npos) return false;
  return HasFileExtension(APath, fileListExportExt_);
}

// ---------------------------------------------------------------------------
// The duplicate test
// ---------------------------------------------------------------------------

namespace {

// The path of item i, for the path index.
struct ItemPathAt {
  // The index is asked with positions and gets the path texts through this functor. The returned
  // view points into the item, so it must not be kept across a change of the list.
  const TFileListViewItems& Items;
  std::string_view operator()(size_t AIndex) const { return Items[AIndex].FullPath; }
};

}  // namespace

// Reads every path of the list once, so it is left to the moment a duplicate test really needs it.
// The total and generation stored at the end are what NotePathAdded compares later to decide
// whether the index can simply be extended.
void TFileListView::RebuildPresentPaths() const {
  presentPaths_.Clear();
  presentPaths_.Reserve(fileItems_.size());
  presentPaths_.MarkVerified();
  for (size_t i = 0; i < fileItems_.size(); ++i) {
    presentPaths_.Add(fileItems_[i].FullPath, static_cast<uint32_t>(i));
  }
  presentPathsTotal_ = fileItems_.size();
  presentPathsGeneration_ = infoArraysGeneration_;
}

void TFileListView::SyncPresentPaths() const {
  if (!PresentPathsInStep()) RebuildPresentPaths();
}

// The largest size_t serves as the mark for "out of step". It also keeps NotePathAdded from
// extending such an index: the mark plus 1 wraps to 0, and the list has at least one item right
// after an append, so the two never agree.
void TFileListView::ResetPresentPaths() {
  presentPaths_.Clear();
  presentPathsTotal_ = fileItems_.size();
  presentPathsGeneration_ = infoArraysGeneration_;
  // Only an empty list has an empty index in step.
  if (!fileItems_.empty()) presentPathsTotal_ = std::numeric_limits<size_t>::max();
}

bool TFileListView::IsInList(std::string_view APath) const {
  // A Bloom filter can report a path that was never added but never misses one that was. Its "no"
  // is therefore final and spares the index, including a possible rebuild; its "yes" still has to
  // be confirmed by the exact lookup below.
  if (!duplicateFilter_->Contains(APath)) return false;
  SyncPresentPaths();
  const ItemPathAt pathAt{fileItems_};
  TFileListPathIndex::TLookup found = presentPaths_.Find(APath, fileItems_.size(), pathAt);
  // The lookup can find that the positions in the index no longer fit the items. One rebuild from
  // the present list settles that, and the second answer is taken as it is: anything but Present
  // counts as not listed.
  if (found == TFileListPathIndex::TLookup::Stale) {
    RebuildPresentPaths();
    found = presentPaths_.Find(APath, fileItems_.size(), pathAt);
  }
  return found == TFileListPathIndex::TLookup::Present;
}

// Must run after the item was appended, since the path is entered under the last position of the
// list. With 5 paths indexed and the list now at 6 items, 5 + 1 equals 6 and the path goes in as
// position 5.
void TFileListView::NotePathAdded(const std::string& APath) {
  duplicateFilter_->Add(APath);
  // The item is already appended; an index that was in step before it
  // takes it in, one that was not is rebuilt at the next test.
  if (presentPathsGeneration_ == infoArraysGeneration_ &&
      presentPathsTotal_ + 1 == fileItems_.size()) {
    presentPaths_.Add(APath, static_cast<uint32_t>(fileItems_.size() - 1));
    ++presentPathsTotal_;
  }
  // Growing comes last because the new filter is filled from fileItems_, which already holds the
  // path just added. The limit is what keeps the filter selective: the fuller its bits, the more
  // often it says "yes" to an unlisted path.
  if (duplicateFilter_->CountItemsAdded() > duplicateFilterLimit_) GrowDuplicateFilter();
}

// The Bloom filter is left alone, as single entries cannot be taken out of it. A removed path may
// still pass it, and then the index gives the right answer. If the index cannot remove the path,
// it is marked out of step, so that the next test rebuilds it.
void TFileListView::NotePathRemoved(const std::string& APath) {
  if (presentPathsTotal_ == std::numeric_limits<size_t>::max()) return;  // rebuilt anyway
  if (!presentPaths_.Remove(APath, fileItems_.size(), ItemPathAt{fileItems_})) {
    presentPathsTotal_ = std::numeric_limits<size_t>::max();
    return;
  }
  --presentPathsTotal_;
}

void TFileListView::GrowDuplicateFilter() {
  const int64_t oldSize = duplicateFilter_->FilterSize();
  // From kDuplicateFilterSmallBits on, a filter of 1000000 bits would grow to 1000000 * 3 + 13 =
  // 3000013. The calculation is done in 64 bits, so the cap below can act before anything
  // overflows; it takes hold once the old size reaches 1431655761.
  int64_t newSize = oldSize < kDuplicateFilterSmallBits
                        ? kDuplicateFilterFirstGrowthBits
                        : oldSize * kDuplicateFilterGrowthFactor + kDuplicateFilterGrowthAddend;
  newSize = std::min(newSize, kDuplicateFilterMaxBits);
  // Set bits cannot be carried over to another size, so the paths are all added again. The new
  // filter is completed on the side and swapped in only then; if memory runs out on the way, the
  // old one stays in use. Paths removed from the list since the last growth drop out here.
  auto filter = std::make_unique<TBloomFilter>(newSize);
  for (const TFileListViewItem& item : fileItems_) filter->Add(item.FullPath);
  duplicateFilter_ = std::move(filter);
  const int64_t limit = newSize * kDuplicateFilterLimitNumerator / kDuplicateFilterLimitDenominator;
  // The filter may have up to 4294967295 bits while the limit is kept in 32 signed bits, hence the
  // clamp.
  duplicateFilterLimit_ =
      static_cast<int32_t>(std::min<int64_t>(limit, std::numeric_limits<int32_t>::max()));
}

// ---------------------------------------------------------------------------
// Admission and filling
// ---------------------------------------------------------------------------

bool TFileListView::AdmitEntry(const TEntryFacts& AEntry) const {
  // A limit of 0 or less means no limit. With a limit of 100, an entry is still taken while the
  // list has 99 items and refused once it has 100.
  if (fileLimit_ > 0 && GetFileCount() >= fileLimit_) return false;
  // While duplicates are allowed IsInList is not called at all, so the path index is not rebuilt
  // for the sake of this test.
  if (!allowDublicates_ && IsInList(AEntry.Path)) return false;
  if (applyFilterForSingleFiles_) {
    if (!fileNameFilter_->AllowAllNames() && !fileNameFilter_->Matches(AEntry.Path)) return false;
    if (!addHiddenFiles_ && AEntry.Rec.IsHidden()) return false;
    // During a search the finder has made this test already.
    if (addOnlyTextFiles_ && !finderRunning_ && !AEntry.IsFolder && IsBinary(AEntry.Path)) {
      return false;
    }
  }
  // This test stands outside the switch above: files have to pass the extension filter even when
  // the other filters are not applied to single files, and the switch only changes the second
  // argument. Folders are exempt, their Ext being empty.
  if (!AEntry.IsFolder && !fileExtensionFilter_->AllowAllExtensions() &&
      !fileExtensionFilter_->IsAllowed(AEntry.Ext, !applyFilterForSingleFiles_)) {
    return false;
  }
  return true;
}

// Makes no admission test of its own, so the entry must have passed AdmitEntry. The records for
// the various kinds of information are appended before the item, because the item stores the
// indexes they got.
void TFileListView::AppendEntry(const TEntryFacts& AEntry) {
  // The arrays that grow with every item get their next block ready ahead,
  // unless room for this batch was reserved.
  if (fileItems_.capacity() != reservedItemsCapacity_) {
    // ReserveForAdding remembers the capacity it reached. As long as the array still has that
    // capacity there is room left from the reservation; after the first regrowth the two differ,
    // and the blocks are prepared ahead again.
    PrepareLargeArrayGrowth(fileItems_);
    if (!readOutTextInfo_) PrepareLargeArrayGrowth(textInfos_);
    if (!readOutAttributes_) PrepareLargeArrayGrowth(attributeInfos_);
    if (!readOutVolumeInfo_) PrepareLargeArrayGrowth(volumeInfos_);
  }
  const std::string& path = AEntry.Path;
  const TSearchRec& rec = AEntry.Rec;
  TFileListViewItem item;
  item.ID = 0;
  item.FullPath = path;
  item.Status = kFlvStatusNew;
  item.Checked = false;
  item.PathLength =
      static_cast<int32_t>(std::min<size_t>(UTF8Length(path), std::numeric_limits<int32_t>::max()));
  item.FolderLevel = GetFolderDepth(path);
  item.Size = rec.Size;
  item.IsFolder = AEntry.IsFolder;

  if (AEntry.IsFolder) {
    item.IconIndex = Port().FolderIconIndex();
    item.Ext = std::string(kFlvFolderExt);
    item.Category = kFlvCategoryFolder;
    item.FolderInfoIndex = kFlvInfoNotAppended;
    if (readOutFolderInfo_) {
      int64_t filesAll = 0, filesDirect = 0, foldersAll = 0, foldersDirect = 0, size = 0;
      int32_t depth = 0;
      // If the folder cannot be counted, the item keeps the size from the search record and the
      // "not appended" index set above. Only a successful count replaces both.
      if (GetFolderSizeAndCounts(path, filesAll, filesDirect, foldersAll, foldersDirect, size,
                                 depth, false)) {
        item.FolderInfoIndex =
            AppendFolderInfo(filesAll, filesDirect, foldersAll, foldersDirect, depth);
        item.Size = size;
      }
    }
  } else {
    item.IconIndex = Port().FileIconIndex(path);
    item.Ext = AEntry.Ext;
    item.Category = GetFileKindByExtension(item.Ext);
    item.FolderInfoIndex = kFlvInfoNone;
  }

  item.Date = rec.LocalDate();
  item.Hidden = rec.IsHidden();
  item.ReadOnly = !writeAccess_.CanWrite(path, rec);
  if (readOutDates_) {
    item.DateCreated = FileTimeToLocalDateTime(rec.CreationTime);
    item.DateAccessed = FileTimeToLocalDateTime(rec.LastAccessTime);
    item.DateModified = FileTimeToLocalDateTime(rec.LastWriteTime);
  }

  // A negative column count is taken as 0; converted to size_t directly, -1 would ask for the
  // largest possible number of values.
  item.CustomStrValues.assign(static_cast<size_t>(std::max(customStrColumnCount_, 0)),
                              std::string());
  item.CustomIntValues.assign(static_cast<size_t>(std::max(customIntColumnCount_, 0)), 0);
  if ((customStrColumnCount_ > 0 || customIntColumnCount_ > 0) && OnFetchCustomColumnContent) {
    // The item is not in the list yet, so the handler is told the position it is about to get:
    // with 7 items listed that is 7. The handler writes straight into the value arrays of the new
    // item.
    OnFetchCustomColumnContent(*this, GetFileCount(), path, item.ID, item.CustomStrValues.Values(),
                               item.CustomIntValues.Values());
  }

  // For the four kinds below, kFlvInfoNotAppended says that the category fits but its reader is
  // switched off, and kFlvInfoNone that there is no record to expect. An audio file with an
  // extension outside kAudioRecordExts thus gets kFlvInfoNone while the reader is on.
  const int32_t category = item.Category;
  if (category != kFileKindAudio) {
    item.AudioInfoIndex = kFlvInfoNone;
  } else if (!readOutAudioInfo_) {
    item.AudioInfoIndex = kFlvInfoNotAppended;
  } else {
    item.AudioInfoIndex =
        IsOneOf(kAudioRecordExts, item.Ext) ? AppendAudioInfo(path) : kFlvInfoNone;
  }
  if (category != kFileKindVideo) {
    item.VideoInfoIndex = kFlvInfoNone;
  } else if (!readOutVideoInfo_) {
    item.VideoInfoIndex = kFlvInfoNotAppended;
  } else {
    item.VideoInfoIndex = IsOneOf(kVideoRecordExts, item.Ext) ? AppendVideoInfo() : kFlvInfoNone;
  }
  if (category != kFileKindImage) {
    item.ImageInfoIndex = kFlvInfoNone;
  } else {
    item.ImageInfoIndex = readOutImageInfo_ ? AppendImageInfo() : kFlvInfoNotAppended;
  }
  if (category != kFileKindDocument && category != kFileKindWebsite) {
    item.DocumentInfoIndex = kFlvInfoNone;
  } else {
    item.DocumentInfoIndex = readOutDocumentInfo_ ? AppendDocumentInfo() : kFlvInfoNotAppended;
  }
  // A switched-on reader appends these records in its start step.
  item.TextInfoIndex = readOutTextInfo_ ? kFlvInfoNone : AppendTextInfo();
  // The switch works the other way round than for the audio, video, image and document records:
  // here the item gets its record at once when the reader is off.
  item.AttributeInfoIndex = readOutAttributes_ ? kFlvInfoNone : AppendAttributeInfo();
  item.VolumeInfoIndex = readOutVolumeInfo_ ? kFlvInfoNone : AppendVolumeInfo();
  item.CheckSumInfoIndex = kFlvInfoNone;

  // The item is moved away here, so the path is read back from the list afterwards. The order
  // matters as well: NotePathAdded relies on the list already counting the new item.
  AppendItem(std::move(item));
  NotePathAdded(fileItems_.back().FullPath);
}

// ---------------------------------------------------------------------------
// Adding
// ---------------------------------------------------------------------------

void TFileListView::AddFile(const std::string& APath, bool ADoFinish) {
  // Without this, "/data/music/" and "/data/music" would be two different texts to the duplicate
  // test, and the same folder could be listed twice.
  const std::string path = StripTrailingDelimiter(APath);
  TSearchRec rec;
  if (!path.empty() && DescribePath(path, rec)) {
    if (rec.IsDirectory()) {
      if (addFolders_) {
        const TEntryFacts entry{path, rec, true, {}};
        if (AdmitEntry(entry)) AppendEntry(entry);
      }
      // Whatever became of the folder itself.
      if (addFilesFromFolders_) SearchFolder(path, searchSubDirectories_, false);
    } else {
      AddDescribedFile(path, rec);
    }
  }
  if (ADoFinish) FinishAdding();
}

void TFileListView::AddDescribedFile(const std::string& APath, const TSearchRec& ARec) {
  if (!addFiles_) return;
  // A path list is imported and then also offered as an item itself. The import runs first, so the
  // paths it brings in already count when the list file is tested against the file limit and for
  // duplicates.
  if (IsPathListFile(APath)) ImportFileList(APath, false);
  const TEntryFacts entry{APath, ARec, false, UpperExtension(APath)};
  if (AdmitEntry(entry)) AppendEntry(entry);
}

bool TFileListView::DescribeExistingFile(const std::string& APath, TSearchRec& ARec) {
  // System calls read a path only up to its first NUL, so a text such as "/a", NUL, "b" would be
  // checked as "/a" and a different file would be described.
  if (APath.empty() || APath.find('\0') != std::string::npos) return false;
  if (!DescribePath(APath, ARec) || ARec.IsDirectory()) return false;
  // A dangling or looping link is described as a file but names none.
  return !(ARec.IsSymLink() && ARec.Mode == 0);
}

void TFileListView::ReserveForAdding(size_t ACount) {
  if (ACount < kReserveForAddingFrom) return;
  try {
    fileItems_.reserve(fileItems_.size() + ACount);
    recentlyAddedItems_.reserve(recentlyAddedItems_.size() + ACount);
    // Appended for every item while their reader is off.
    if (!readOutTextInfo_) textInfos_.reserve(textInfos_.size() + ACount);
    if (!readOutAttributes_) attributeInfos_.reserve(attributeInfos_.size() + ACount);
    if (!readOutVolumeInfo_) volumeInfos_.reserve(volumeInfos_.size() + ACount);
    // An index that is out of step is cleared and given its room by RebuildPresentPaths, so
    // reserving is of use only for one that is extended item by item.
    if (PresentPathsInStep()) presentPaths_.Reserve(fileItems_.size() + ACount);
    // Set only after all reservations have succeeded. If one of them throws, the old value stays,
    // and AppendEntry normally goes on preparing the growth block by block.
    reservedItemsCapacity_ = fileItems_.capacity();
  } catch (const std::bad_alloc&) {
    // Too much at once: the arrays grow as the items come.
  } catch (const std::length_error&) {
  }
}

// Goes straight to the search, without the admission step by which AddFile lists the folder
// itself.
void TFileListView::AddFolder(const std::string& APath) {
  SearchFolder(APath, searchSubDirectories_, true);
}

void TFileListView::AddFileArray(const TStrArray& APaths, bool ADoFinish) {
  // An empty array ends the call before FinishAdding, even with ADoFinish set.
  if (APaths.empty()) return;
  const TStrArray paths = APaths;  // the caller's array may belong to the list
  Port().BeginUpdate();
  // The guard ends the update also when a path throws. It runs when the method is left, so
  // FinishAdding below still falls within the same update block.
  const TScopeExit endUpdate([this] { Port().EndUpdate(); });
  for (const std::string& path : paths) AddFile(path, false);
  if (ADoFinish) FinishAdding();
}

void TFileListView::AddFileStrings(const TStrArray& APaths, bool ADoFinish) {
  AddFileArray(APaths, ADoFinish);
}

void TFileListView::AddFilesAndFolders(const TStrArray& AFiles, const TStrArray& AFolders,
                                       bool ADoFinish) {
  if (AFiles.empty() && AFolders.empty()) return;
  const TStrArray files = AFiles;
  const TStrArray folders = AFolders;
  Port().BeginUpdate();
  const TScopeExit endUpdate([this] { Port().EndUpdate(); });
  // Folders go in ahead of the files. Both arrays pass through AddFile, which looks at the path
  // itself to tell a folder from a file, so an entry in the wrong array is still handled by its
  // real kind.
  for (const std::string& path : folders) AddFile(path, false);
  for (const std::string& path : files) AddFile(path, false);
  if (ADoFinish) FinishAdding();
}

// ---------------------------------------------------------------------------
// Folder search
// ---------------------------------------------------------------------------

void TFileListView::SearchFolder(const std::string& APath, bool ASubDirectories, bool ADoFinish) {
  // The progress window lets events run; a second search from one of them
  // would run inside this one.
  if (searching_) return;
  // Leaves before a window is opened and, like the return above, without FinishAdding.
  if (!addFiles_ && !addFolders_) return;

  if (showFileSearchProgressDialog_ && searchProgressFactory_) {
    searchProgressDialog_ = searchProgressFactory_();
    if (searchProgressDialog_) {
      TFileListViewSearchProgressTexts texts;
      texts.Caption = addFolders_ ? strRes_.SearchFolder : strRes_.AddFiles;
      texts.Found = strRes_.Found + ":";
      texts.LastFound = strRes_.LastFound + ":";
      texts.CurrentFolder = strRes_.CurrentFolder + ":";
      texts.SearchedFiles = strRes_.SearchedFiles + ":";
      texts.SearchedFolders = strRes_.SearchedFolders + ":";
      if (!strRes_.FoldersNotEntered.empty()) texts.FoldersNotEntered = strRes_.FoldersNotEntered + ":";
      texts.Cancel = strRes_.Cancel;
      searchProgressDialog_->SetTexts(texts);
      searchProgressDialog_->Show();
    }
  }

  // The two flags serve different readers: searching_ turns away a nested SearchFolder, while
  // finderRunning_ tells AdmitEntry that the finder has already tested for text files.
  searching_ = true;
  finderRunning_ = true;
  Port().BeginUpdate();
  {
    // Declared before the finder so that it is destroyed after it: first the unreadable folders
    // are counted while the finder still exists, then the finder goes with its callbacks, and only
    // then is the progress window released. This order holds for exceptions too.
    const TScopeExit endSearch([this] {
      Port().EndUpdate();
      searching_ = false;
      finderRunning_ = false;
      searchProgressDialog_.reset();
    });
    TFileFinderObj finder(StripTrailingDelimiter(APath), ASubDirectories);
    finder.IncludeFiles = addFiles_;
    finder.IncludeFolders = addFolders_;
    finder.IncludeHiddenFiles = addHiddenFiles_;
    finder.OnlyTextFiles = addOnlyTextFiles_;
    finder.ExtensionFilter.Assign(*fileExtensionFilter_);
    finder.NameFilter.Assign(*fileNameFilter_);
    // Each entry goes into the list through OnFoundSearchRec as it is found, so the finder need
    // not keep results of its own.
    finder.StoreResults = false;
    finder.StoreDetails = false;
    finder.OnFoundSearchRec =
        [this](TFileFinderObj& ASender, const std::string& AFound, TSearchRec& ARec,
               int64_t /*ATotalSize*/, int64_t /*AFilesFound*/, int64_t AFilesSearched,
               int64_t /*AFoldersFound*/, int64_t AFoldersSearched, bool AIsFolder) {
          SearchFileFound(ASender, AFound, ARec, AFilesSearched, AFoldersSearched, AIsFolder);
        };
    if (searchProgressDialog_) {
      finder.OnFolderEnter = [this](TFileFinderObj& ASender, const std::string& AFolder,
                                    int64_t /*AFilesFound*/, int64_t AFilesSearched,
                                    int64_t /*AFoldersFound*/, int64_t AFoldersSearched) {
        SearchFolderEntered(ASender, AFolder, AFilesSearched, AFoldersSearched);
      };
      finder.OnPulse = [this](TFileFinderObj& ASender, int64_t /*AFilesFound*/, int64_t AFilesSearched,
                              int64_t /*AFoldersFound*/, int64_t AFoldersSearched) {
        SearchPulse(ASender, AFilesSearched, AFoldersSearched);
      };
    }
    // Counted also when a handler throws out of the search.
    const TScopeExit countNotEntered(
        [this, &finder] { foldersNotEnteredPending_ += finder.UnreadableFolders(); });
    finder.Execute();
  }
  // A limit lowered while the search ran is applied now.
  CutToFileLimit();
  // By now the guard has cleared the search flags and released the window, so finishing runs as it
  // does outside a search.
  if (ADoFinish) FinishAdding();
}

void TFileListView::SearchFileFound(TFileFinderObj& ASender, const std::string& APath,
                                    const TSearchRec& ASearchRec, int64_t AFilesSearched,
                                    int64_t AFoldersSearched, bool AIsFolder) {
  if (!AIsFolder && IsPathListFile(APath)) ImportFileList(APath, false);
  const TEntryFacts entry{APath, ASearchRec, AIsFolder,
                          AIsFolder ? std::string() : UpperExtension(APath)};
  if (AdmitEntry(entry)) AppendEntry(entry);

  // The window is kept up to date for refused entries as well, so a search that only meets listed
  // or filtered files still shows progress and can be canceled.
  if (searchProgressDialog_) {
    searchProgressDialog_->SetCurrentFile(APath);
    SearchPulse(ASender, AFilesSearched, AFoldersSearched);
  }
}

void TFileListView::SearchFolderEntered(TFileFinderObj& ASender, const std::string& AFolder,
                                        int64_t AFilesSearched, int64_t AFoldersSearched) {
  if (!searchProgressDialog_) return;
  searchProgressDialog_->SetCurrentFolder(AFolder);
  SearchPulse(ASender, AFilesSearched, AFoldersSearched);
}

void TFileListView::SearchPulse(TFileFinderObj& ASender, int64_t AFilesSearched,
                                int64_t AFoldersSearched) {
  if (!searchProgressDialog_) return;
  searchProgressDialog_->SetSearchedFiles(Low32(AFilesSearched));
  searchProgressDialog_->SetSearchedFolders(Low32(AFoldersSearched));
  searchProgressDialog_->SetFoldersNotEntered(
      static_cast<int32_t>(std::min<int64_t>(ASender.UnreadableFolders(), std::numeric_limits<int32_t>::max())));
  searchProgressDialog_->UpdateLabels();
  // The window lets events run, so it is tested again after the update. Cancel is only ever passed
  // on as true; a request the finder already has is not withdrawn here.
  if (searchProgressDialog_ && searchProgressDialog_->Canceled()) ASender.Canceled = true;
}

// ---------------------------------------------------------------------------
// The filter test of listed items
// ---------------------------------------------------------------------------

bool TFileListView::ItemMatchesFilter(int32_t AIndex) const {
  const TFileListViewItem* item = Item(AIndex);
  if (item == nullptr) return false;
  // Switching off files or folders as a kind makes the listed items of that kind count as not
  // matching, so they are up for removal too.
  if (item->IsFolder ? !addFolders_ : !addFiles_) return false;
  // Unlike AdmitEntry, this does not ask applyFilterForSingleFiles_: the filters are applied to
  // listed items however they got in.
  if (!fileNameFilter_->AllowAllNames() && !fileNameFilter_->Matches(item->FullPath)) return false;
  if (!item->IsFolder && !fileExtensionFilter_->AllowAllExtensions() &&
      !fileExtensionFilter_->IsAllowed(UpperExtension(item->FullPath), false)) {
    return false;
  }
  if (!addHiddenFiles_ && item->Hidden) return false;
  // Comes last because it has to look into the file, which is spared when a cheaper test has
  // already refused the item.
  if (addOnlyTextFiles_ && IsBinaryForFilter(item->FullPath)) return false;
  return true;
}

TFileListView::TOnlyTextScope::TOnlyTextScope(const TFileListView& AList) : list_(AList) {
  // Only the outermost scope lends its table to the list. A nested one finds the pointer set,
  // leaves owner_ untouched and uses the results already gathered, and its end does not take the
  // table away from the outer scope.
  if (list_.onlyTextBinary_ != nullptr) return;
  list_.onlyTextBinary_ = &binary_;
  owner_ = true;
}

TFileListView::TOnlyTextScope::~TOnlyTextScope() {
  if (owner_) list_.onlyTextBinary_ = nullptr;
}

bool TFileListView::IsBinary(const std::string& APath) const {
  return binaryFileTest_ ? binaryFileTest_(APath) : IsBinaryFile(APath);
}

bool TFileListView::IsBinaryForFilter(const std::string& APath) const {
  // Outside a scope nothing is remembered and the file is examined at each call, so a change on
  // disk is noticed. Inside one, the first result for a path holds until the scope ends.
  if (onlyTextBinary_ == nullptr) return IsBinary(APath);
  const auto known = onlyTextBinary_->find(APath);
  if (known != onlyTextBinary_->end()) return known->second;
  const bool binary = IsBinary(APath);
  onlyTextBinary_->emplace(APath, binary);
  return binary;
}

bool TFileListView::HasItemsNotMatchingFilter() const {
  for (int32_t i = 0; i < GetFileCount(); ++i) {
    if (!ItemMatchesFilter(i)) return true;
  }
  return false;
}

void TFileListView::AskRemoveNotMatchingFilter() {
  // One pass over the files for the test and the removal.
  const TOnlyTextScope scope(*this);
  if (!HasItemsNotMatchingFilter()) return;
  // Without a shell there is nobody to ask, and the items stay in the list.
  if (shell_ == nullptr) return;
  // Texts the language binding has not filled yet give the English words.
  const auto textOr = [](const std::string& AText, std::string_view AEnglish) {
    return AText.empty() ? std::string(AEnglish) : AText;
  };
  std::string message = textOr(strRes_.FilterChangeQuestion1,
                               "Your file list contains files not matching your modified filter "
                               "settings.");
  message += kQuestionLineGap;
  message += textOr(strRes_.FilterChangeQuestion2, "Do you want to remove those files?");
  if (shell_->AskYesNo(textOr(strRes_.Note, "Note"), message, textOr(strRes_.Yes, "Yes"),
                       textOr(strRes_.No, "No"))) {
    // The scope is still open here, so the results found before the question are used again. The
    // test stopped at the first item not matching, so files after it may be examined only now.
    RemoveNotMatchingFilter();
  }
}

}  // namespace tally
