#pragma once
// The cells of the file list's exports, by the exports' own rules.
//
// Every output of the list (the text formats, spreadsheets, pictures, print
// and the preview) takes its cells from here, flat or grouped. The rules
// differ from the list's display (FileListViewCells.cpp) in places: sizes
// follow the export options (unit, decimals, thousands separators, unit
// text) instead of the list's size properties; the name and path cells
// follow the name and path options; each date column has its own format,
// and the three file-date formats lose every letter a or A outside single
// quotes (so "hh:nn a/p" is written as "hh:nn /p"; stored settings rely on
// it); the yes/no cells take the options' texts; and a value without a text
// is an empty cell where the display shows blank. A resolution of 0 stays a
// single blank, which outputs written so far carry.
//
// The value texts themselves are shared with the display
// (filelist/FileListCellFormat.h, fileinfo/QKLAudioValueTexts.h); nothing
// here formats a value a second way.
//
// Besides the cells, the rows: a formatter of whole rows, and the export
// table handed out row by row (TFileListExportTableRows) for the writers
// that take rows one at a time, so that a large list is written without
// holding its table. Deliberately not here: which columns a table holds
// (the list's ExportColumns), how the groups are made (the list's
// GetExportGroups), and how an output writes the cells.

#include "core/QKLDocBaseSpreadsheetMinimal.h"
#include "filelist/FileListCellFormat.h"
#include "filelist/FileListView.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// Path cells of PathFormat 4 when PathMaxLength is below 1.
constexpr int32_t kExportPathDefaultMaxLength = 65;

// The name without its extension: the text up to its last "." (all of it
// without one), so ".bashrc" gives "".
std::string_view NameWithoutExtension(std::string_view AName);

// The name cell: with NameWithExtension the item's FullPath (NameWithPath)
// or Name; without it the name without extension, after the folder of
// FullPath up to and including its last "/" when NameWithPath.
void FormatExportNameCell(const TFileListViewItem& AItem,
                          const TFileListViewExportFormatInfo& AOptions, std::string& AOut);

// The path cell of a path by PathFormat (0 full path, 1 the folder holding
// the item, 2 short path, 3 the path from level PathFromLevel on, level 0
// leaving it whole, 4 shortened to PathMaxLength code points, or to
// kExportPathDefaultMaxLength when that is below 1), with the item's name
// (PathWithName, with or without its extension) or with a trailing "/"
// (PathTrailingDelimiter).
// Format 0 with name and extension is the path unchanged; a path without
// "/" is taken whole before the format's last step. Any other format
// number is treated as format 0.
void FormatExportPathCell(std::string_view APath, const TFileListViewExportFormatInfo& AOptions,
                          std::string& AOut);

// A date cell: the value by the format, or "" when it cannot be shown
// (IsDisplayableDateTime).
void FormatExportDateCell(std::string_view AFormat, TDateTime AValue, std::string& AOut);

// Formats the cells of one table. Built once per table from the list (the
// date formats are prepared then, not per cell), it keeps references to the
// list's options and texts: it must not outlive the list or a change of
// them.
class TFileListExportCellFormatter {
 public:
  explicit TFileListExportCellFormatter(const TFileListView& AList);
  TFileListExportCellFormatter(const TFileListExportCellFormatter&) = delete;
  TFileListExportCellFormatter& operator=(const TFileListExportCellFormatter&) = delete;

  // AOut := the cell of kind AKind for AItem, the item at AItemIndex (its
  // number is AItemIndex + 1), whose records are ARecords (which need not
  // be the list's: tests and previews pass their own). An empty cell for
  // the custom kinds, flvColNone, flvColMax and a missing record.
  void FormatCell(TFileListViewColumnType AKind, int32_t AItemIndex, const TFileListViewItem& AItem,
                  const TFileListCellRecords& ARecords, std::string& AOut) const;

  // The same for the list's item AItemIndex and its records; "" for an
  // index outside the items.
  void FormatItemCell(TFileListViewColumnType AKind, int32_t AItemIndex, std::string& AOut) const;

 private:
  const TFileListView& list_;
  const TFileListViewExportFormatInfo& options_;
  std::string dateFormatModified_;
  std::string dateFormatCreated_;
  std::string dateFormatAccessed_;
  TFileListCellTexts recordTexts_;
};

// Formats whole rows of the export table: one cell per ExportColumns
// element. Built once per output, with the same lifetime rule as the cell
// formatter (it must not outlive the list or a change of its options).
class TFileListExportRowFormatter {
 public:
  explicit TFileListExportRowFormatter(const TFileListView& AList);

  // Cells per row.
  size_t ColumnCount() const { return kinds_.size(); }
  // ARow := the cells of item AItemIndex (an index inside the items),
  // reusing ARow's strings.
  void FormatRow(int32_t AItemIndex, TStrArray& ARow) const;

 private:
  const TFileListView& list_;
  TFileListExportCellFormatter cells_;
  TFileListViewColumnTypeArr kinds_;
};

// The longest cells of the export rows of some items: AWidths[j] := the
// greatest ALength of cell j (keeping what AWidths held when that is more)
// over the rows of the first AFlatRows items, or, with AGroups, of the
// groups' items. The rows are formatted and dropped, on several threads
// for a large list (each thread with formatters of its own; the list is
// only read, and must not change meanwhile).
using TCellLengthFunc = size_t (*)(std::string_view);
void MeasureExportCells(const TFileListView& AList, size_t AFlatRows,
                        const TFileListView::TFileListViewExportGroupArray* AGroups, TCellLengthFunc ALength,
                        std::vector<size_t>& AWidths);

// The export table of GetExportTable (same arguments, same rows) handed out
// row by row: the caption rows, group headings and empty rows between
// groups are made as they come, the item rows formatted as they are
// visited, so nothing but the groups' item indexes is held. The groups are
// made once, by the constructor; each walk formats the rows afresh. Keeps
// a reference to the list: it must not outlive it or a change of its items
// or options.
class TFileListExportTableRows : public TSpreadsheetRowSource {
 public:
  TFileListExportTableRows(const TFileListView& AList, bool AWithHeader, bool AGroupCaptionRows,
                           int32_t AMaxRows = -1);

  size_t RowCount() const override { return rowCount_; }
  // ExportColumns().size(), or 0 for a table without rows.
  size_t ColumnCount() const override { return rowCount_ == 0 ? 0 : formatter_.ColumnCount(); }
  bool ForEachRow(const TSpreadsheetRowVisitor& AVisit) const override;
  // Measured with MeasureExportCells: the item rows on several threads.
  std::vector<size_t> ColumnTextLengths(const std::vector<bool>& AWanted) const override;
  // Each walk reports its rows (of RowCount) to AProgress every
  // kExportProgressRowStep rows; its false ends the walk as a visitor's
  // false does. Empty for none; kept by reference while set.
  void SetProgress(const TFileListView::TExportProgress* AProgress) {
    progress_ = AProgress != nullptr && *AProgress ? AProgress : nullptr;
  }

 private:
  bool WalkRows(const TSpreadsheetRowVisitor& AVisit) const;
  const TFileListView& list_;
  const TFileListView::TExportProgress* progress_ = nullptr;
  TFileListExportRowFormatter formatter_;
  bool grouped_ = false;
  TFileListView::TFileListViewExportGroupArray groups_;  // item indexes and sums, no rows
  size_t flatRows_ = 0;      // flat: item rows
  bool topCaptions_ = false; // a caption row first
  bool groupHeadings_ = false;
  bool groupCaptions_ = false;
  TStrArray captions_;
  size_t rowCount_ = 0;
};

}  // namespace tally
