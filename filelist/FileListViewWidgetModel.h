#pragma once
// TFileListViewWidgetModel: the file list core as a Qt table model in
// owner-data style. The model holds nothing but a row count and a column
// count, both set only when the core says so (RefreshList, the header
// rebuild), and answers the view's questions for exactly the cells it
// asks about: the display text (formatted anew from the item at every
// request), the icon and check state of the first column, and the column's
// alignment. No row is visited that the view does not paint, so a million
// items cost nothing until they are shown.
//
// Rows grow and shrink at the end only (insert/remove notifications, never
// a reset), so the view keeps its selection and its header widths. The
// core's repaints are the view's business and do not pass through here.
// Nothing throws out of the model.

#include "filelist/FileListView.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <string>

namespace tally {

class TSysIconsImageList;

class TFileListViewWidgetModel : public QAbstractTableModel {
 public:
  // AIcons (may be null) draws the items' icons; neither is owned.
  TFileListViewWidgetModel(TFileListView& AList, const TSysIconsImageList* AIcons,
                           QObject* AParent = nullptr);

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation,
                      int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

  // The row count the core announced; rows are added or removed at the end.
  void SetRowCount(int32_t ARows);
  // The number of header columns; columns are added or removed at the end.
  void SetColumnCount(int32_t AColumns);
  // The header captions or alignments changed.
  void HeaderChanged();

  // Called with the row of every data() request that reaches an item
  // (tests and benchmarks count them); empty: nothing is called.
  using TRowProbe = std::function<void(int32_t ARow)>;
  void SetRowProbe(TRowProbe AProbe) { rowProbe_ = std::move(AProbe); }

 private:
  // The ColumnInfos entry behind header column AColumn, or nullptr.
  const TFileListViewColumnInfo* ColumnAt(int32_t AColumn) const;

  TFileListView& list_;
  const TSysIconsImageList* icons_;
  int32_t rows_ = 0;
  int32_t columns_ = 0;
  TRowProbe rowProbe_;
  mutable std::string cellText_;  // reused by every display request
};

}  // namespace tally
