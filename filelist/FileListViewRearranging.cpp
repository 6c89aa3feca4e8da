// Selection reports and the rearranging of items by dragging rows.
#include "filelist/FileListView.h"

#include <algorithm>

namespace tally {

int32_t TFileListView::RowToItemIndex(int32_t ARow) const {
  int32_t index = ARow;
  if (filterOn_) {
    if (ARow < 0 || static_cast<size_t>(ARow) >= filteredIndexes_.size()) return -1;
    index = filteredIndexes_[static_cast<size_t>(ARow)];
  }
  return index >= 0 && index < GetFileCount() ? index : -1;
}

void TFileListView::ListViewSelectItem(int32_t ARow, bool ASelected) {
  if (ARow < 0 || ARow >= GetFileCount()) return;
  const int32_t index = RowToItemIndex(ARow);
  if (index < 0 || !OnSelectFileListItem) return;
  // Copies: the handler may change the list.
  const TFileListViewItem& item = fileItems_[static_cast<size_t>(index)];
  const int32_t id = item.ID;
  const std::string path = item.FullPath;
  OnSelectFileListItem(*this, ARow, ASelected, index, id, path);
}

bool TFileListView::ListViewDragOver(bool ASourceIsList) const {
  return ASourceIsList && allowItemRearranging_ && !RearrangingRefused();
}

void TFileListView::ListViewDragDrop(bool ASourceIsList, int32_t ATargetRow) {
  if (!ListViewDragOver(ASourceIsList)) return;
  Port().BeginUpdate();

  // With the filter off, rows are items. A target beyond the items counts
  // as no target: the block goes to the end.
  const auto count = static_cast<int32_t>(fileItems_.size());
  const bool hasTarget = ATargetRow >= 0 && ATargetRow < count;
  TIntArray unselected;
  TIntArray block;
  unselected.reserve(fileItems_.size());
  int32_t selectedAbove = 0;  // selected rows above the target row
  for (int32_t row = 0; row < count; ++row) {
    if (Port().IsRowSelected(row)) {
      block.push_back(row);
      if (hasTarget && row < ATargetRow) ++selectedAbove;
    } else {
      unselected.push_back(row);
    }
  }

  // Insertion place among the unselected items, counted from 0. A block
  // dropped on its own selected rows below a selected one would land past
  // the unselected items: it follows them, as without a target.
  const auto unselectedCount = static_cast<int32_t>(unselected.size());
  int32_t place = unselectedCount;
  if (hasTarget) {
    place = selectedAbove == 0 ? ATargetRow : ATargetRow - selectedAbove + 1;
    place = std::min(place, unselectedCount);
  }
  if (!block.empty()) {
    TIntArray order;
    order.reserve(fileItems_.size());
    order.insert(order.end(), unselected.begin(), unselected.begin() + place);
    order.insert(order.end(), block.begin(), block.end());
    order.insert(order.end(), unselected.begin() + place, unselected.end());
    MoveItemsToOrder(order);
  }

  Port().ClearSelection();
  RefreshList();
  Port().EndUpdate();
  if (OnRearrangingDone) OnRearrangingDone(*this);
}

}  // namespace tally
