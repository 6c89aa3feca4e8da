#pragma once
// TGridPreviewModel: the spreadsheet preview's table model. It holds one
// export table (the cell texts the XLSX, ODS and DIF saves write) and the
// alignment of each column, and answers for the cells the view shows:
// headers A, B, C ... over the columns as a spreadsheet labels them, row
// numbers from 1 down the side. The table is moved in whole; nothing is
// copied per cell, so a list of a hundred thousand rows costs one move, not
// one item object per cell, each time the preview is rebuilt.

#include "core/QKLAlignment.h"
#include "core/QKLBasic.h"

#include <QAbstractTableModel>

#include <vector>

namespace tally {

class TGridPreviewModel : public QAbstractTableModel {
 public:
  explicit TGridPreviewModel(QObject* AParent = nullptr);

  // Replaces the table; AAlignments[c] aligns column c (left past its end).
  // The column count is the widest row's; short rows show empty cells.
  void SetTable(TStrArray2D ATable, std::vector<TAlignment> AAlignments);
  void Clear();

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

 private:
  TStrArray2D table_;
  std::vector<TAlignment> alignments_;
  int columns_ = 0;
};

}  // namespace tally
