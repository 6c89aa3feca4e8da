/*
 * Feeds a read-only table of cell texts to a Qt view. SetTable swaps in a whole table with its
 * alignments and works out the column count once; rowCount and columnCount give the view its
 * bounds, and data and headerData then build each answer from the stored values on request.
 */
#include "app/GridPreviewModel.h"

#include <algorithm>
#include <utility>

namespace tally {

TGridPreviewModel::TGridPreviewModel(QObject* AParent) : QAbstractTableModel(AParent) {}

void TGridPreviewModel::SetTable(TStrArray2D ATable, std::vector<TAlignment> AAlignments) {
  // The reset encloses the whole change, so the view drops its old indexes before it asks for new
  // cells.
  beginResetModel();
  table_ = std::move(ATable);
  alignments_ = std::move(AAlignments);
  columns_ = 0;
  // Rows of 2, 5 and 3 cells give 5 columns; an empty table leaves 0.
  for (const TStrArray& row : table_) columns_ = std::max(columns_, static_cast<int>(row.size()));
  endResetModel();
}

void TGridPreviewModel::Clear() { SetTable({}, {}); }

int TGridPreviewModel::rowCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : static_cast<int>(table_.size());
}

int TGridPreviewModel::columnCount(const QModelIndex& AParent) const { return AParent.isValid() ? 0 : columns_; }

QVariant TGridPreviewModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid() || AIndex.row() >= static_cast<int>(table_.size())) return {};
  const size_t column = static_cast<size_t>(AIndex.column());
  if (ARole == Qt::DisplayRole) {
    const TStrArray& row = table_[static_cast<size_t>(AIndex.row())];
    return column < row.size() ? QString::fromStdString(row[column]) : QString();
  }
  if (ARole == Qt::TextAlignmentRole) {
    const TAlignment alignment = column < alignments_.size() ? alignments_[column] : taLeftJustify;
    const Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight
                                     : alignment == taCenter     ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    return QVariant::fromValue(horizontal | Qt::AlignVCenter);
  }
  return {};
}

QVariant TGridPreviewModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  if (ARole != Qt::DisplayRole || ASection < 0) return {};
  // Qt counts sections from 0, so section 0 passes 1 here for the first letter.
  if (AOrientation == Qt::Horizontal) return QString::fromStdString(IntToColumnLetters(int64_t{ASection} + 1, true));
  return QString::number(ASection + 1);
}

}  // namespace tally
