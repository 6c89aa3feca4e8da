// Finishing an add (refresh, OnAddingDone, reader start), the removals with
// their veto event and bookkeeping, the FileLimit cut, and the actions on
// selected items through the shell.
#include "filelist/FileListView.h"

#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"
#include "filelist/FileListLargeArrays.h"

#include <algorithm>
#include <limits>
#include <malloc.h>
#include <set>
#include <utility>

namespace tally {

namespace {

// Items from which emptying the list hands the freed heap back at once.
constexpr size_t kLargeListItems = 10000;

// Clears a flag when the scope ends, also when a handler throws.
class FlagScope {
 public:
  explicit FlagScope(bool& AFlag) : flag_(AFlag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

// Renumbers item indexes after a removal pass: ANewIndex maps each old
// index to its new one (-1 removed); an index past the old items (an item
// appended while the pass ran) moves down by the number of removed items.
// Removed and invalid indexes are dropped.
void RemapItemIndexes(TIntArray& AIndexes, const TIntArray& ANewIndex, int32_t ARemoved) {
  const auto oldCount = static_cast<int32_t>(ANewIndex.size());
  size_t out = 0;
  for (const int32_t index : AIndexes) {
    int32_t mapped = -1;
    if (index >= 0 && index < oldCount) {
      mapped = ANewIndex[static_cast<size_t>(index)];
    } else if (index >= oldCount) {
      mapped = index - ARemoved;
    }
    if (mapped >= 0) AIndexes[out++] = mapped;
  }
  AIndexes.resize(out);
}

}  // namespace

// ---------------------------------------------------------------------------
// Finishing an add
// ---------------------------------------------------------------------------

void TFileListView::FinishAdding() {
  // Blocks prepared for arrays that were still growing are not needed now.
  ReleasePreparedLargeArrays();
  ReapplyQuickFilterIfOn();  // new matching items get their rows
  RefreshList();
  StartReaders();
}

void TFileListView::StartReaders() {
  // Taken out first, so a handler that adds and finishes again reports its
  // own items and nothing is lost or reported twice.
  TIntArray added;
  added.swap(recentlyAddedItems_);
  foldersNotEntered_ = std::exchange(foldersNotEnteredPending_, 0);
  if (OnAddingDone) OnAddingDone(*this, added);

  const std::pair<TFileListViewReaderKind, bool> kinds[] = {
      {flvReaderAudio, readOutAudioInfo_},      {flvReaderVideo, readOutVideoInfo_},
      {flvReaderText, readOutTextInfo_},        {flvReaderCheckSum, readOutCheckSums_},
      {flvReaderImage, readOutImageInfo_},      {flvReaderDocument, readOutDocumentInfo_},
      {flvReaderAttribute, readOutAttributes_}, {flvReaderVolume, readOutVolumeInfo_},
  };
  for (const auto& [kind, on] : kinds) {
    if (!on) continue;
    if (startReaderHook_) {
      startReaderHook_(*this, kind, false);
    } else {
      StartReader(kind, false);
    }
  }
}

// ---------------------------------------------------------------------------
// Rows, selection
// ---------------------------------------------------------------------------

TIntArray TFileListView::RowsOfItems() const {
  const auto count = static_cast<int32_t>(fileItems_.size());
  TIntArray rows(fileItems_.size(), -1);
  if (filterOn_) {
    for (size_t r = 0; r < filteredIndexes_.size(); ++r) {
      const int32_t index = filteredIndexes_[r];
      if (index >= 0 && index < count && rows[static_cast<size_t>(index)] < 0) {
        rows[static_cast<size_t>(index)] = static_cast<int32_t>(r);
      }
    }
  } else {
    // Items added since the last refresh have no row yet.
    const int32_t shown = std::clamp(Port().RowCount(), 0, count);
    for (int32_t i = 0; i < shown; ++i) rows[static_cast<size_t>(i)] = i;
  }
  return rows;
}

TIntArray TFileListView::SelectedItemIndexes() const {
  TIntArray selected;
  if (Port().SelectedRowCount() <= 0) return selected;
  const TIntArray rows = RowsOfItems();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] >= 0 && Port().IsRowSelected(rows[i])) selected.push_back(static_cast<int32_t>(i));
  }
  return selected;
}

// ---------------------------------------------------------------------------
// Removing
// ---------------------------------------------------------------------------

void TFileListView::RunRemovalPass(const TRemovalTest& ATest, bool AAskDeleteItem,
                                   bool AClearSelection) {
  if (searching_ || removing_) return;
  const FlagScope removing(removing_);

  Port().BeginUpdate();
  const size_t count = fileItems_.size();
  const TIntArray rows = RowsOfItems();
  const bool indexInStep = PresentPathsInStep();
  TIntArray newIndex(count, -1);
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const auto index = static_cast<int32_t>(i);
    bool remove = ATest(index, rows[i]);
    if (remove && AAskDeleteItem && OnDeleteItem) {
      bool canDelete = true;
      OnDeleteItem(*this, rows[i], index, fileItems_[i].ID, canDelete);
      remove = canDelete;
    }
    if (remove) {
      const std::string& path = fileItems_[i].FullPath;
      if (collectFilesRemoved_) filesRemoved_.push_back(path);
      if (indexInStep) NotePathRemoved(path);
    } else {
      if (kept != i) fileItems_[kept] = std::move(fileItems_[i]);
      newIndex[i] = static_cast<int32_t>(kept++);
    }
  }
  // Items a handler appended meanwhile follow the kept ones.
  const bool appendedMeanwhile = fileItems_.size() != count;
  fileItems_.erase(fileItems_.begin() + static_cast<std::ptrdiff_t>(kept),
                   fileItems_.begin() + static_cast<std::ptrdiff_t>(count));
  const auto removed = static_cast<int32_t>(count - kept);
  if (appendedMeanwhile || !indexInStep) presentPathsTotal_ = std::numeric_limits<size_t>::max();
  RemapItemIndexes(recentlyAddedItems_, newIndex, removed);
  ReapplyQuickFilterIfOn();  // the rows show what the filter chooses among the kept items
  if (AClearSelection) Port().ClearSelection();
  Port().EndUpdate();
  RefreshList();
  DoDeletionDone();
}

void TFileListView::RemoveSelected() { RemoveItems(false); }

void TFileListView::RemoveNotSelected() { RemoveItems(true); }

void TFileListView::RemoveItems(bool AInvert) {
  if (searching_ || removing_) return;
  const int32_t selectedRows = Port().SelectedRowCount();
  if (selectedRows <= 0) return;
  if (!AInvert && !OnDeleteItem && selectedRows == GetFileCount()) {
    Port().ClearSelection();
    RemoveAll();
    return;
  }
  RunRemovalPass(
      [this, AInvert](int32_t /*AIndex*/, int32_t ARow) {
        return ARow >= 0 && Port().IsRowSelected(ARow) != AInvert;
      },
      true, true);
}

void TFileListView::RemoveAll() {
  if (searching_ || removing_) return;
  if (collectFilesRemoved_) {
    for (const TFileListViewItem& item : fileItems_) filesRemoved_.push_back(item.FullPath);
  }
  fileItems_.clear();
  filteredIndexes_.clear();
  recentlyAddedItems_.clear();
  RefreshList();
  DoDeletionDone();
}

void TFileListView::RemoveFilesOrFolders(bool ARemoveFiles, bool ARemoveFolders) {
  RunRemovalPass(
      [this, ARemoveFiles, ARemoveFolders](int32_t AIndex, int32_t /*ARow*/) {
        return fileItems_[static_cast<size_t>(AIndex)].IsFolder ? ARemoveFolders : ARemoveFiles;
      },
      true, false);
}

void TFileListView::RemoveByStatus(int32_t AStatus, bool AEqual) {
  RunRemovalPass(
      [this, AStatus, AEqual](int32_t AIndex, int32_t /*ARow*/) {
        return (fileItems_[static_cast<size_t>(AIndex)].Status == AStatus) == AEqual;
      },
      true, false);
}

void TFileListView::RemoveNotMatchingFilter() {
  RunRemovalPass([this](int32_t AIndex, int32_t /*ARow*/) { return !ItemMatchesFilter(AIndex); },
                 true, false);
}

void TFileListView::DoDeletionDone() {
  if (fileItems_.empty()) {
    const bool large = fileItems_.capacity() >= kLargeListItems;
    duplicateFilter_->Clear();
    // The items' arrays go with their memory; the records follow in
    // EmptyInfoArrays.
    TFileListViewItems().swap(fileItems_);
    TIntArray().swap(filteredIndexes_);
    TIntArray().swap(recentlyAddedItems_);
    EmptyInfoArrays();
    ResetPresentPaths();
    ReleasePreparedLargeArrays();
    // What a large list freed on the heap (its paths and texts) goes back
    // to the system instead of waiting for the next list.
    if (large) ::malloc_trim(0);
  }
  if (OnDeletionDone) OnDeletionDone(*this);
  filesRemoved_.clear();
}

// ---------------------------------------------------------------------------
// The file limit
// ---------------------------------------------------------------------------

void TFileListView::SetFileLimit(int32_t AValue) {
  if (AValue == fileLimit_) return;
  fileLimit_ = AValue;
  CutToFileLimit();
}

void TFileListView::CutToFileLimit() {
  if (fileLimit_ <= 0 || GetFileCount() <= fileLimit_) return;
  const int32_t limit = fileLimit_;
  // The limit is the caller's rule, so no handler can keep an item past it.
  RunRemovalPass([limit](int32_t AIndex, int32_t /*ARow*/) { return AIndex >= limit; }, false,
                 false);
}

// ---------------------------------------------------------------------------
// Item actions
// ---------------------------------------------------------------------------

std::string TFileListView::GetItemFolder(int32_t AIndex) const {
  const TFileListViewItem* item = Item(AIndex);
  if (item == nullptr) return {};
  std::string folder;
  std::string name;
  if (!SplitFolderAndName(ExcludeTrailingPathDelimiter(item->FullPath), folder, name)) return {};
  return ExcludeTrailingPathDelimiter(folder);
}

void TFileListView::OpenSelectedFiles() {
  if (shell_ == nullptr) return;
  for (const int32_t index : SelectedItemIndexes()) {
    const TFileListViewItem& item = fileItems_[static_cast<size_t>(index)];
    const bool exists = item.IsFolder ? FolderExists(item.FullPath) : IsExistingFile(item.FullPath);
    if (exists) shell_->OpenDocument(item.FullPath);
  }
}

void TFileListView::OpenSelectedFolders() {
  if (shell_ == nullptr) return;
  std::set<std::string> opened;
  for (const int32_t index : SelectedItemIndexes()) {
    std::string folder = GetItemFolder(index);
    if (folder.empty() || opened.count(folder) != 0 || !FolderExists(folder)) continue;
    shell_->OpenDocument(folder);
    opened.insert(std::move(folder));
  }
}

void TFileListView::CopySelectedFilesToClipboard() {
  if (shell_ == nullptr) return;
  TStrArray paths;
  for (const int32_t index : SelectedItemIndexes()) {
    paths.push_back(fileItems_[static_cast<size_t>(index)].FullPath);
  }
  if (!paths.empty()) shell_->CopyFilesToClipboard(paths, false);
}

void TFileListView::ShowItemProperties(int32_t AIndex) {
  const TFileListViewItem* item = Item(AIndex);
  if (item == nullptr || shell_ == nullptr) return;
  shell_->ShowFileProperties(item->FullPath);
}

void TFileListView::ShowSelectedProperties() {
  for (const int32_t index : SelectedItemIndexes()) ShowItemProperties(index);
}

}  // namespace tally
