// The export table of the list and its single export cells: the table every
// output starts from, built in one pass over the items with one formatter.
#include "filelist/FileListExportCells.h"
#include "filelist/FileListView.h"

#include <algorithm>

namespace tally {

namespace {

// Gives null for an index outside the array, negative ones included, so a caller can pass a record
// index without checking it first. The pointer points into the array itself and goes stale as soon
// as that array reallocates.
template <typename TArray>
const typename TArray::value_type* ElementAt(const TArray& AArray, int32_t AIndex) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= AArray.size()) return nullptr;
  return &AArray[static_cast<size_t>(AIndex)];
}

}  // namespace

// Gives one entry for each export column in column order, so AFormats[j] belongs to
// exportColumns_[j], and callers index the two in step. The entries are copies, which callers may
// change or move from.
void TFileListView::GetExportColumnFormats(
    TFileListViewExportColumnFormatInfoArray& AFormats) const {
  const TFileListViewExportColumnFormats& formats = exportFormat_.ColumnFormats;
  AFormats.clear();
  AFormats.reserve(exportColumns_.size());
  for (const TFileListViewColumnTypeIndexRec& column : exportColumns_) {
    const int32_t kind = column.ColumnType;
    if (kind >= 0 && static_cast<size_t>(kind) < formats.size()) {
      AFormats.push_back(formats[static_cast<size_t>(kind)]);
    } else {
      // A column type without a format still gets a default entry. Skipping it would shift the
      // formats of the columns after it: with types 2, 99, 3 and 50 formats, the entry for type 3
      // must stay at index 2.
      AFormats.emplace_back();
    }
  }
}

// AGroupCaptionRows matters only when grouping applies; the flat table has no use for it. Mind the
// argument order, which differs between the two calls.
void TFileListView::GetExportTable(bool AWithHeader, TStrArray2D& ATable,
                                   bool AGroupCaptionRows, int32_t AMaxRows) const {
  if (ExportGroupingApplies()) {
    GetExportTableGrouped(AGroupCaptionRows, ATable, AWithHeader, AMaxRows);
  } else {
    GetExportTableFlat(AWithHeader, ATable, AMaxRows);
  }
}

void TFileListView::GetExportTableFlat(bool AWithHeader, TStrArray2D& ATable, int32_t AMaxRows) const {
  const size_t columnCount = exportColumns_.size();
  // The header row needs both the caller's request and the user's option.
  const bool withHeader = AWithHeader && exportFormat_.ColumnHeaders;
  const size_t firstItemRow = withHeader ? 1 : 0;

  // A negative AMaxRows means no limit. The limit counts item rows, so a header row comes on top
  // of it.
  const size_t itemCount = AMaxRows >= 0 ? std::min(fileItems_.size(), static_cast<size_t>(AMaxRows))
                                         : fileItems_.size();
  ATable.clear();
  // Three items with a header and two columns give four rows of two empty cells, and item i lands
  // in row i + 1. Clearing first matters because resize would keep the old rows and their cells.
  ATable.resize(itemCount + firstItemRow, TStrArray(columnCount));

  if (withHeader) {
    TFileListViewExportColumnFormatInfoArray formats;
    GetExportColumnFormats(formats);
    // The captions can be moved out because formats is a local copy; the export options keep
    // theirs.
    for (size_t j = 0; j < columnCount; ++j) ATable[0][j] = std::move(formats[j].Caption);
  }

  const TFileListExportRowFormatter formatter(*this);
  for (size_t i = 0; i < itemCount; ++i) {
    formatter.FormatRow(static_cast<int32_t>(i), ATable[firstItemRow + i]);
  }
}

// ---------------------------------------------------------------------------
// Single export cells
// ---------------------------------------------------------------------------

void TFileListView::FormatPathCell(const std::string& APath, std::string& AText) const {
  FormatExportPathCell(APath, exportFormat_, AText);
}

// Only the text record is filled in, as the encoding cell is built from that one. When the
// formatter reports no cell, the text is cleared so that nothing of the caller's earlier string
// remains.
void TFileListView::FormatEncodingCell(int32_t ATextInfoIndex, std::string& AText) const {
  TFileListCellRecords records;
  records.Text = ElementAt(textInfos_, ATextInfoIndex);
  if (!FormatRecordCell(flvColTextEncoding, records, exportFormat_, TFileListCellTexts{}, AText)) {
    AText.clear();
  }
}

void TFileListView::FormatHiddenCell(int32_t AItemIndex, std::string& AText) const {
  const TFileListViewItem* item = Item(AItemIndex);
  // An unknown item gives an empty cell, not the "no" text, which would claim something about an
  // item that does not exist.
  if (item == nullptr) {
    AText.clear();
    return;
  }
  AText = item->Hidden ? exportFormat_.HiddenYesText : exportFormat_.HiddenNoText;
}

void TFileListView::FormatReadOnlyCell(int32_t AItemIndex, std::string& AText) const {
  const TFileListViewItem* item = Item(AItemIndex);
  if (item == nullptr) {
    AText.clear();
    return;
  }
  AText = item->ReadOnly ? exportFormat_.ReadOnlyYesText : exportFormat_.ReadOnlyNoText;
}

// This and the three methods after it build a formatter for a single cell. Whole rows go through
// TFileListExportRowFormatter instead, which GetExportTableFlat sets up once for the table.
void TFileListView::GetCombinedWidthText(int32_t AItemIndex, std::string& AText) const {
  TFileListExportCellFormatter(*this).FormatItemCell(flvColCombinedWidth, AItemIndex, AText);
}

void TFileListView::GetCombinedHeightText(int32_t AItemIndex, std::string& AText) const {
  TFileListExportCellFormatter(*this).FormatItemCell(flvColCombinedHeight, AItemIndex, AText);
}

void TFileListView::GetCombinedAspectRatioText(int32_t AItemIndex, std::string& AText) const {
  TFileListExportCellFormatter(*this).FormatItemCell(flvColCombinedAspectRatio, AItemIndex, AText);
}

void TFileListView::GetCombinedDurationText(int32_t AItemIndex, std::string& AText) const {
  TFileListExportCellFormatter(*this).FormatItemCell(flvColCombinedDuration, AItemIndex, AText);
}

}  // namespace tally
