// The quick filter of the file list: switching it, and rebuilding the rows'
// item indexes from the conditions.
#include "filelist/FileListView.h"

#include "core/QKLBasic.h"

#include <array>
#include <utility>

namespace tally {

namespace {

// The item's text of the kind; nullptr for an audio text without an audio
// record.
const std::string* ItemText(const TFileListViewItem& AItem, const TFileListViewAudioInfo* AAudio,
                            TFileListQuickFilterText AText) {
  // The path is answered before the audio check because it exists for every item.
  if (AText == TFileListQuickFilterText::Path) return &AItem.FullPath;
  if (AAudio == nullptr) return nullptr;
  switch (AText) {
    case TFileListQuickFilterText::AudioArtist: return &AAudio->Artist;
    case TFileListQuickFilterText::AudioTitle: return &AAudio->Title;
    case TFileListQuickFilterText::AudioAlbum: return &AAudio->Album;
    case TFileListQuickFilterText::AudioYear: return &AAudio->Year;
    case TFileListQuickFilterText::AudioGenre: return &AAudio->Genre;
    case TFileListQuickFilterText::AudioComment: return &AAudio->Comment;
    // Returning null here also keeps such a kind from being used as an index into the upper-case
    // cache.
    default: return nullptr;
  }
}

}  // namespace

void TFileListView::SetFilterOn(bool AValue) {
  // A request made while searching_ is set is dropped, not remembered: filterOn_ keeps its old
  // value.
  if (AValue == filterOn_ || searching_) return;
  filterOn_ = AValue;
  if (filterOn_) {
    ApplyQuickFilter();
  } else {
    // The indexes stay stored; switching on again rebuilds them before the refresh.
    RefreshList();
  }
}

void TFileListView::ApplyQuickFilter() {
  if (searching_) return;
  // The indexes are rebuilt even with the filter off, but the view is refreshed only when it is
  // on.
  RebuildFilteredIndexes();
  if (filterOn_) RefreshList();
}

void TFileListView::ReapplyQuickFilterIfOn() {
  // Does not refresh the view, so the caller has to do that.
  if (filterOn_) RebuildFilteredIndexes();
}

void TFileListView::RebuildFilteredIndexes() {
  filteredIndexes_.clear();
  std::vector<TFileListQuickFilterCondition> conditions;
  conditions.reserve(quickFilters_.size());
  for (const TFileListViewFilterRec& rec : quickFilters_) {
    TFileListQuickFilterCondition condition(rec);
    if (condition.Active()) conditions.push_back(std::move(condition));
  }
  // With no active condition the result is empty, the same as when no item matches.
  if (conditions.empty()) return;

  // Each text is upper-cased at most once per item, whatever the number of
  // conditions that ignore case.
  std::array<std::string, kFileListQuickFilterTextCount> upper;
  std::array<bool, kFileListQuickFilterTextCount> haveUpper{};
  const auto count = static_cast<int32_t>(fileItems_.size());
  for (int32_t i = 0; i < count; ++i) {
    const TFileListViewItem& item = fileItems_[static_cast<size_t>(i)];
    const TFileListViewAudioInfo* audio = nullptr;
    if (item.AudioInfoIndex >= 0 && static_cast<size_t>(item.AudioInfoIndex) < audioInfos_.size()) {
      audio = &audioInfos_[static_cast<size_t>(item.AudioInfoIndex)];
    }
    // Drops the cached texts of the previous item; without it, conditions would be tested against
    // that item's text.
    haveUpper.fill(false);
    for (TFileListQuickFilterCondition& condition : conditions) {
      const std::string* raw = ItemText(item, audio, condition.Text());
      // An item without the text cannot meet this condition, but a later one may still accept it.
      if (raw == nullptr) continue;
      std::string_view text = *raw;
      if (condition.CaseInsensitive()) {
        const auto slot = static_cast<size_t>(condition.Text());
        if (!haveUpper[slot]) {
          upper[slot].clear();
          UTF8UpperCaseAppend(upper[slot], *raw);
          haveUpper[slot] = true;
        }
        text = upper[slot];
      }
      // Conditions are joined by "or". Stopping at the first match enters an item once, and the
      // indexes stay ascending: if items 0 and 2 of three match, the result is 0, 2.
      if (condition.Matches(text)) {
        filteredIndexes_.push_back(i);
        break;
      }
    }
  }
}

}  // namespace tally
