// Key presses, header clicks, the check-box zone, double clicks, the cell
// under a point and the end of a cell edit.
#include "filelist/FileListView.h"

#include "core/QKLPlatform.h"

#include <algorithm>
#include <string>

namespace tally {

// Turns input on the list, given as keys, columns, rows and x positions, into changes of
// fileItems_, handler calls or a filled cell record. A row is a view position, so code that needs
// the item maps it with RowToItemIndex and treats a negative result as no item. Handlers receive
// copied values because they may change the list while running. KeyDown only reports select-all
// back to its caller, but carries out Delete itself and then returns flvKeyActionNone.
TFileListView::TKeyAction TFileListView::KeyDown(TKey AKey, uint32_t AShift) {
  if (AKey == flvKeyA) {
    return AShift == kShiftCtrl || AShift == kShiftMeta ? flvKeyActionSelectAll
                                                         : flvKeyActionNone;
  }
  if (AKey != flvKeyDelete || !allowDelKey_) return flvKeyActionNone;
  if (AShift == kShiftShift) {
    RemoveNotSelected();
  } else if (AShift == kShiftCtrl) {
    RemoveAll();
  } else {
    // Any modifier state other than exactly Shift or exactly Ctrl lands here, so Ctrl+Shift+Delete
    // removes the selected rows, not all of them.
    RemoveSelected();
  }
  return flvKeyActionNone;
}

void TFileListView::ColClick(int32_t AColumn) {
  // The selection goes even when the column turns out to have no kind and no sort follows.
  Port().ClearSelection();
  TFileListViewColumnType kind = flvColNone;
  int32_t customIndex = 0;
  if (GetVisibleColumnKind(AColumn, kind, customIndex)) SortByHeaderClick(kind, customIndex);
}

void TFileListView::MouseDown(int32_t AX, int32_t ARow) {
  if (!checkboxes_ || AX >= kCheckBoxZoneWidth || ARow < 0) return;
  const int32_t index = RowToItemIndex(ARow);
  if (index < 0) return;
  TFileListViewItem& item = fileItems_[static_cast<size_t>(index)];
  item.Checked = !item.Checked;
  if (OnCheckItem) {
    // Copies: the handler may change the list.
    const bool checked = item.Checked;
    const int32_t id = item.ID;
    const std::string path = item.FullPath;
    OnCheckItem(*this, ARow, checked, index, id, path);
  }
  // Runs after the handler, so the view also picks up changes the handler made to the list.
  RefreshList();
}

void TFileListView::DblClick(const TFileListViewCellInfo& ACell) {
  EndCellEdit();
  // A negative ListRow means no cell was hit, which counts as not editable and so does not block
  // opening.
  const bool mayOpen = ACell.ListRow < 0 || ACell.EditType == flvEditNone;
  const int32_t row = FirstSelectedRow();
  if (row < 0) return;
  if (openFileOnDoubleClick_ && mayOpen && shell_ != nullptr) {
    const int32_t index = RowToItemIndex(row);
    if (index >= 0) {
      const TFileListViewItem& item = fileItems_[static_cast<size_t>(index)];
      const bool exists = item.IsFolder ? FolderExists(item.FullPath) : IsExistingFile(item.FullPath);
      if (exists) shell_->OpenDocument(item.FullPath);
    }
  }
  // Looked up again: opening may have let events run.
  const int32_t index = RowToItemIndex(row);
  if (index < 0 || !OnDblClickItem) return;
  const TFileListViewItem& item = fileItems_[static_cast<size_t>(index)];
  const int32_t id = item.ID;
  const std::string path = item.FullPath;
  // Called whether or not a document was opened: a missing path, a null shell_ or the switch being
  // off does not suppress it.
  OnDblClickItem(*this, row, index, id, path);
}

void TFileListView::InitCellInfo(TFileListViewCellInfo& AInfo) { AInfo = TFileListViewCellInfo{}; }

void TFileListView::GetCellInfoAt(int32_t AX, int32_t ARow, int32_t AScrollX,
                                  TFileListViewCellInfo& AInfo) {
  InitCellInfo(AInfo);
  if (ARow < 0 || ARow >= Port().RowCount()) return;
  AInfo.ListRow = ARow;
  AInfo.ItemIndex = ARow;
  const int32_t index = RowToItemIndex(ARow);
  if (index >= 0) AInfo.ItemID = fileItems_[static_cast<size_t>(index)].ID;

  // 64-bit sums: header widths come from the toolkit.
  int64_t right = -static_cast<int64_t>(std::max(AScrollX, 0));
  const int32_t columns = std::min(Port().HeaderColumnCount(),
                                   static_cast<int32_t>(visibleColumns_.size()));
  for (int32_t i = 0; i < columns; ++i) {
    right += std::max(Port().HeaderColumnWidth(i), 0);
    // A column of width 0 leaves the edge unchanged, so the column after it is found instead. Past
    // the last column the loop ends and the column fields keep their defaults, while the row
    // fields stay set.
    if (right <= AX) continue;
    const int32_t infoIndex = visibleColumns_[static_cast<size_t>(i)];
    if (infoIndex < 0 || static_cast<size_t>(infoIndex) >= columnInfos_.size()) return;
    const TFileListViewColumnInfo& column = columnInfos_[static_cast<size_t>(infoIndex)];
    AInfo.VisibleColumn = i;
    AInfo.ColumnInfoIndex = infoIndex;
    AInfo.ColumnID = column.ID;
    AInfo.ColumnType = column.ColumnType;
    AInfo.EditType = column.EditType;
    AInfo.FormatType = column.FormatType;
    AInfo.Text = GetCellTextAt(ARow, i);
    return;
  }
}

std::string TFileListView::GetCellTextAt(int32_t ARow, int32_t AColumn) const {
  TFileListViewColumnType kind = flvColNone;
  int32_t customIndex = 0;
  if (!GetVisibleColumnKind(AColumn, kind, customIndex)) return {};
  const int32_t index = RowToItemIndex(ARow);
  if (index < 0) return {};
  return GetCellText(index, kind, customIndex);
}

void TFileListView::EndCellEdit() {
  // Resets cellInfo_ only while an edit is running, so a second call changes nothing.
  if (!cellEditing_) return;
  InitCellInfo(cellInfo_);
  cellEditing_ = false;
}

int32_t TFileListView::FirstSelectedRow() const {
  const TFileListViewPort& port = Port();
  // The count check saves scanning all rows when nothing is selected.
  if (port.SelectedRowCount() <= 0) return -1;
  const int32_t rows = port.RowCount();
  for (int32_t row = 0; row < rows; ++row) {
    if (port.IsRowSelected(row)) return row;
  }
  return -1;
}

}  // namespace tally
