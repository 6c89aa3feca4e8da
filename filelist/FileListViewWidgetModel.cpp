// The owner-data table model of the file list view.
#include "filelist/FileListViewWidgetModel.h"

#include "search/QKLSysIcons.h"

#include <QIcon>
#include <QString>

#include <algorithm>

namespace tally {

namespace {

// Left alignment leaves the switch and shares the final return, so a value outside the three cases
// also ends up left-aligned.
Qt::Alignment ToQtAlignment(TAlignment AAlignment) {
  switch (AAlignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// The list and the icons are kept by reference and pointer, so both must outlive the model. Both
// counts start at 0: a view sees an empty table until SetRowCount and SetColumnCount are called.
TFileListViewWidgetModel::TFileListViewWidgetModel(TFileListView& AList,
                                                   const TSysIconsImageList* AIcons,
                                                   QObject* AParent)
    : QAbstractTableModel(AParent), list_(AList), icons_(AIcons) {}

int TFileListViewWidgetModel::rowCount(const QModelIndex& AParent) const {
  // A valid parent is a cell, and cells of a table have no children.
  return AParent.isValid() ? 0 : rows_;
}

int TFileListViewWidgetModel::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : columns_;
}

// Maps in two steps: the header position picks an entry of VisibleColumns, and that entry is the
// index into ColumnInfos. With visible columns {0, 3, 5}, header column 1 gives infos[3]. Both
// steps are range-checked because columns_ is set separately and can differ from the list's
// current visible columns.
const TFileListViewColumnInfo* TFileListViewWidgetModel::ColumnAt(int32_t AColumn) const {
  const TIntArray& visible = list_.VisibleColumns();
  if (AColumn < 0 || static_cast<size_t>(AColumn) >= visible.size()) return nullptr;
  const int32_t index = visible[static_cast<size_t>(AColumn)];
  const TFileListViewColumnInfos& infos = list_.ColumnInfos();
  if (index < 0 || static_cast<size_t>(index) >= infos.size()) return nullptr;
  return &infos[static_cast<size_t>(index)];
}

QVariant TFileListViewWidgetModel::data(const QModelIndex& AIndex, int ARole) const {
  // Rejects an index that a view kept from before the counts shrank.
  if (!AIndex.isValid() || AIndex.row() >= rows_ || AIndex.column() >= columns_) return {};
  try {
    const int32_t row = AIndex.row();
    const int32_t column = AIndex.column();
    switch (ARole) {
      case Qt::DisplayRole: {
        const int32_t item = list_.RowToItemIndex(row);
        // The ColumnAt check also guards the unchecked VisibleColumns access below, so it has to
        // come first.
        if (item < 0 || ColumnAt(column) == nullptr) return {};
        // Runs only for display requests that passed both checks; the other roles do not reach the
        // probe.
        if (rowProbe_) rowProbe_(row);
        // The shared buffer saves an allocation per cell but makes this const method unfit for
        // concurrent calls. The QString built from it is a copy, so the next request may overwrite
        // the buffer.
        list_.FormatListCell(item, list_.VisibleColumns()[static_cast<size_t>(column)], cellText_);
        return QString::fromUtf8(cellText_.data(), static_cast<qsizetype>(cellText_.size()));
      }
      case Qt::DecorationRole: {
        if (column != 0 || icons_ == nullptr || !list_.ShowFileIcons()) return {};
        const TFileListViewItem* item = list_.Item(list_.RowToItemIndex(row));
        if (item == nullptr || item->IconIndex < 0) return {};
        const QIcon icon = icons_->Icon(item->IconIndex);
        return icon.isNull() ? QVariant() : QVariant(icon);
      }
      case Qt::CheckStateRole: {
        if (column != 0 || !list_.Checkboxes()) return {};
        const TFileListViewItem* item = list_.Item(list_.RowToItemIndex(row));
        if (item == nullptr) return {};
        return static_cast<int>(item->Checked ? Qt::Checked : Qt::Unchecked);
      }
      case Qt::TextAlignmentRole: {
        const TFileListViewColumnInfo* info = ColumnAt(column);
        if (info == nullptr) return {};
        return static_cast<int>(ToQtAlignment(info->Alignment));
      }
      default: return {};
    }
  } catch (...) {
    // An exception must not travel through Qt's event handling, so a failing cell is shown empty
    // instead.
    return {};
  }
}

QVariant TFileListViewWidgetModel::headerData(int ASection, Qt::Orientation AOrientation,
                                              int ARole) const {
  if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= columns_) return {};
  try {
    const TFileListViewColumnInfo* info = ColumnAt(ASection);
    if (info == nullptr) return {};
    if (ARole == Qt::DisplayRole) return QString::fromUtf8(info->Caption);
    if (ARole == Qt::TextAlignmentRole) return static_cast<int>(ToQtAlignment(info->Alignment));
    return {};
  } catch (...) {
    return {};
  }
}

Qt::ItemFlags TFileListViewWidgetModel::flags(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return Qt::NoItemFlags;
  // No ItemIsUserCheckable: the list toggles check marks itself (the
  // check-box zone), the toolkit must not toggle them a second time.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
         Qt::ItemNeverHasChildren;
}

void TFileListViewWidgetModel::SetRowCount(int32_t ARows) {
  const int32_t rows = std::max(ARows, 0);
  if (rows == rows_) return;
  if (rows > rows_) {
    // Qt expects inclusive ranges: growing from 5 to 8 rows announces 5 to 7. The count must
    // change between the begin and end calls, because views read rowCount() again when the end
    // signal arrives.
    beginInsertRows(QModelIndex(), rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else {
    // Shrinking from 8 to 5 announces rows 5 to 7, still numbered as before the removal.
    beginRemoveRows(QModelIndex(), rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
}

void TFileListViewWidgetModel::SetColumnCount(int32_t AColumns) {
  const int32_t columns = std::max(AColumns, 0);
  // Only the number is compared. Other columns in the same number send no signal here, so the
  // header needs HeaderChanged as well.
  if (columns == columns_) return;
  if (columns > columns_) {
    beginInsertColumns(QModelIndex(), columns_, columns - 1);
    columns_ = columns;
    endInsertColumns();
  } else {
    beginRemoveColumns(QModelIndex(), columns, columns_ - 1);
    columns_ = columns;
    endRemoveColumns();
  }
}

void TFileListViewWidgetModel::HeaderChanged() {
  // Without columns the range would be 0 to -1, which is not a valid section range. The signal
  // concerns the header alone; cells get no dataChanged from it.
  if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

}  // namespace tally
