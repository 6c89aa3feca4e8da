/*
 * Turns list items into export text at three levels: single cells, whole rows, and the complete
 * table with its captions, headings and separating rows. The table object settles its layout and
 * row count once when built; each walk then formats the item rows one after another into a reused
 * buffer and hands them to a visitor. Column widths come from a separate pass that formats every
 * row and drops it, split over threads for large lists. All levels read the list by reference, so
 * it must stay alive and unchanged while they are in use.
 */
#include "filelist/FileListExportCells.h"

#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <thread>

namespace tally {

namespace {

// AOut := the decimal digits of the value, keeping AOut's buffer.
void AssignDecimal(std::string& AOut, int64_t AValue) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion cannot
  // run out of room. No terminator is written, which is why the length comes from the end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, AValue).ptr;
  AOut.assign(digits, static_cast<size_t>(end - digits));
}

// AOut := AText, keeping AOut's buffer. (Clear and append: assign() of a
// constant trips a false -Wrestrict of g++ 12 at -O3.)
void SetText(std::string& AOut, std::string_view AText) {
  // AOut is emptied before AText is read, so AText must not be a view into AOut.
  AOut.clear();
  AOut.append(AText);
}

// Makes the text ready for a name to follow: "/docs" becomes "/docs/", while "/" stays as it is.
// An empty text becomes "/".
void AppendDelimiterIfMissing(std::string& AText) {
  if (AText.empty() || AText.back() != PathDelim) AText.push_back(PathDelim);
}

// The element at the index, or nullptr when the index is negative or past the end, so that callers
// choose their own fallback text. The pointer lasts only as long as the array is left unchanged.
template <typename TArray>
const typename TArray::value_type* ElementAt(const TArray& AArray, int32_t AIndex) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= AArray.size()) return nullptr;
  return &AArray[static_cast<size_t>(AIndex)];
}

}  // namespace

// Only the last dot counts, so "a.tar.gz" gives "a.tar". The result is a view into AName and is
// valid no longer than the text behind it.
std::string_view NameWithoutExtension(std::string_view AName) {
  const size_t dot = AName.rfind('.');
  return dot == std::string_view::npos ? AName : AName.substr(0, dot);
}

// Without the extension the cell is built from two pieces, folder and bare name, because the cut
// must apply to the name alone and not to a dot in a folder's name.
void FormatExportNameCell(const TFileListViewItem& AItem,
                          const TFileListViewExportFormatInfo& AOptions, std::string& AOut) {
  if (AOptions.NameWithExtension) {
    SetText(AOut, AOptions.NameWithPath ? std::string_view(AItem.FullPath) : AItem.Name());
    return;
  }
  const std::string_view bare = NameWithoutExtension(AItem.Name());
  AOut.clear();
  if (AOptions.NameWithPath) {
    // The root's name is its whole path: no folder goes in front of it.
    const size_t slash = AItem.FullPath.rfind(PathDelim);
    // For "/docs/a.txt" the last slash is at 5, so six characters, "/docs/", go in front of "a".
    // For a root "/" the name equals the path, and without the second test the cell would read
    // "//".
    if (slash != std::string::npos && AItem.Name() != AItem.FullPath) {
      AOut.append(AItem.FullPath, 0, slash + 1);
    }
  }
  AOut.append(bare);
}

// Works in two stages: first the folder is joined with the name or trailing delimiter the options
// ask for, then the format's own step runs on that joined text.
void FormatExportPathCell(std::string_view APath, const TFileListViewExportFormatInfo& AOptions,
                          std::string& AOut) {
  const int32_t format = AOptions.PathFormat;
  // The plain full path needs no splitting. Formats 2 to 4 with the same two options do pass
  // through the split, which puts the path together again before their last step.
  if (format == 0 && AOptions.PathWithName && AOptions.PathWithExtension) {
    SetText(AOut, APath);
    return;
  }
  const size_t slash = APath.rfind(PathDelim);
  if (slash == std::string_view::npos) {
    // With no folder to separate, the text is taken as it is and the name and delimiter options
    // have no effect. The format's last step below still applies.
    SetText(AOut, APath);
  } else {
    const std::string_view name = APath.substr(slash + 1);
    if (format == 1) {
      AOut = GetFolderAtLevel(APath, -1);
    } else {
      // The root keeps its "/".
      SetText(AOut, slash == 0 ? APath.substr(0, 1) : APath.substr(0, slash));
    }
    // The name takes precedence: the trailing delimiter is considered only when no name is
    // appended. For "/a.txt" the folder is already "/", so no second slash is added.
    if (AOptions.PathWithName) {
      AppendDelimiterIfMissing(AOut);
      AOut.append(AOptions.PathWithExtension ? name : NameWithoutExtension(name));
    } else if (AOptions.PathTrailingDelimiter) {
      AppendDelimiterIfMissing(AOut);
    }
  }
  // These steps see the name or trailing delimiter already in place, so for format 4 both count
  // towards the maximum length. Format 1 was finished above and falls to the default with format
  // 0.
  switch (format) {
    case 2: AOut = GetShortPath83(AOut); break;
    case 3:
      if (AOptions.PathFromLevel != 0) AOut = GetPathFromLevel(AOut, AOptions.PathFromLevel);
      break;
    case 4:
      AOut = ShortenPath(AOut, AOptions.PathMaxLength < 1 ? kExportPathDefaultMaxLength
                                                          : AOptions.PathMaxLength);
      break;
    default: break;
  }
}

void FormatExportDateCell(std::string_view AFormat, TDateTime AValue, std::string& AOut) {
  // Tested before formatting, so a date that cannot be shown becomes an empty cell and the
  // previous text in AOut does not survive.
  if (!IsDisplayableDateTime(AValue)) {
    AOut.clear();
    return;
  }
  AOut = FormatDateTime(AFormat, AValue);
}

// ---------------------------------------------------------------------------
// The formatter of one table
// ---------------------------------------------------------------------------

TFileListExportCellFormatter::TFileListExportCellFormatter(const TFileListView& AList)
    : list_(AList),
      options_(AList.ExportFormat()),
      dateFormatModified_(RemoveUnquotedLetterA(options_.DateFormatModified)),
      dateFormatCreated_(RemoveUnquotedLetterA(options_.DateFormatCreated)),
      dateFormatAccessed_(RemoveUnquotedLetterA(options_.DateFormatAccessed)) {
  // The three date formats are initialised from options_, which works because the class declares
  // options_ before them. Keep that order of the members.
  recordTexts_.BOMYes = options_.BOMYesText;
  recordTexts_.BOMNo = options_.BOMNoText;
  recordTexts_.Colors = AList.ColorsText();
  // Tells the formatter shared with the display to follow the export rules where the two differ.
  recordTexts_.ExportRules = true;
}

// Kinds answered from the item itself or the list's texts are handled in the switch; the rest go
// to the shared record formatter. Every path sets or clears AOut, which matters because rows reuse
// their strings.
void TFileListExportCellFormatter::FormatCell(TFileListViewColumnType AKind, int32_t AItemIndex,
                                              const TFileListViewItem& AItem,
                                              const TFileListCellRecords& ARecords,
                                              std::string& AOut) const {
  switch (AKind) {
    case flvColName: FormatExportNameCell(AItem, options_, AOut); return;
    case flvColExt: SetText(AOut, AItem.Ext); return;
    case flvColType: {
      const std::string* caption = ElementAt(list_.StrRes().CategoryNames, AItem.Category);
      SetText(AOut, caption ? std::string_view(*caption) : std::string_view());
      return;
    }
    case flvColSize:
      AOut = FormatListFileSize(AItem.Size, options_.SizeType, options_.SizeDecimalPlaces,
                                options_.SizeShowUnit, options_.SizeThousandSeparator);
      return;
    // This format is used as it stands; only the three file-date formats below were stripped of
    // the letter a.
    case flvColDate: FormatExportDateCell(options_.ItemDateFormat, AItem.Date, AOut); return;
    case flvColDateModified:
      FormatExportDateCell(dateFormatModified_, AItem.DateModified, AOut);
      return;
    case flvColDateCreated:
      FormatExportDateCell(dateFormatCreated_, AItem.DateCreated, AOut);
      return;
    case flvColDateAccessed:
      FormatExportDateCell(dateFormatAccessed_, AItem.DateAccessed, AOut);
      return;
    case flvColPath: FormatExportPathCell(AItem.FullPath, options_, AOut); return;
    case flvColFolder: AOut = GetFolderAtLevel(AItem.FullPath, options_.FolderColumnLevel); return;
    // Widened to 64 bits before adding, so the largest 32-bit index cannot overflow. The item at
    // index 0 gets "1".
    case flvColNumbering: AssignDecimal(AOut, int64_t{AItemIndex} + 1); return;
    case flvColPathLength: AssignDecimal(AOut, AItem.PathLength); return;
    case flvColFolderLevel: AssignDecimal(AOut, AItem.FolderLevel); return;
    case flvColAttributeHidden:
      SetText(AOut, AItem.Hidden ? options_.HiddenYesText : options_.HiddenNoText);
      return;
    case flvColAttributeReadOnly:
      SetText(AOut, AItem.ReadOnly ? options_.ReadOnlyYesText : options_.ReadOnlyNoText);
      return;
    case flvColStatus: {
      const std::string* status = ElementAt(list_.StatusTexts(), AItem.Status);
      // A status outside the list's texts shows the common unknown text, whereas a category
      // outside its names gives an empty cell.
      SetText(AOut, status ? std::string_view(*status) : kFlvUnknownCellText);
      return;
    }
    default: break;
  }
  // The record kinds; every other kind (the custom ones included) reads no
  // record and stays empty.
  if (!FormatRecordCell(AKind, ARecords, options_, recordTexts_, AOut)) AOut.clear();
}

// Looks up the item and its records on every call, which suits single cells. For whole rows,
// FormatRow fetches the records once for all columns.
void TFileListExportCellFormatter::FormatItemCell(TFileListViewColumnType AKind, int32_t AItemIndex,
                                                  std::string& AOut) const {
  const TFileListViewItem* item = list_.Item(AItemIndex);
  if (item == nullptr) {
    AOut.clear();
    return;
  }
  FormatCell(AKind, AItemIndex, *item, GetItemCellRecords(list_, *item), AOut);
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

TFileListExportRowFormatter::TFileListExportRowFormatter(const TFileListView& AList)
    : list_(AList), cells_(AList) {
  // The kinds are copied here, so later changes to the export columns do not reach this formatter.
  // The custom number is left out because custom kinds give empty cells whatever their number.
  kinds_.reserve(AList.ExportColumns().size());
  for (const TFileListViewColumnTypeIndexRec& column : AList.ExportColumns()) {
    kinds_.push_back(column.ColumnType);
  }
}

void TFileListExportRowFormatter::FormatRow(int32_t AItemIndex, TStrArray& ARow) const {
  // The index is not checked, unlike in FormatItemCell: callers must pass one inside the items.
  const TFileListViewItem& item = list_.FileItems()[static_cast<size_t>(AItemIndex)];
  const TFileListCellRecords records = GetItemCellRecords(list_, item);
  // Resizing keeps the strings already in the row, so a caller passing the same row again reuses
  // their buffers.
  ARow.resize(kinds_.size());
  for (size_t j = 0; j < kinds_.size(); ++j) cells_.FormatCell(kinds_[j], AItemIndex, item, records, ARow[j]);
}

namespace {

// Rows below which a measuring pass stays on the calling thread.
constexpr size_t kParallelMeasureRows = 20000;
// Threads of a measuring pass at most.
constexpr unsigned kMaxMeasureThreads = 4;

}  // namespace

// Treats flat and grouped tables alike by laying all runs end to end and numbering their rows from
// 0 to total. Threads then take equal stretches of that numbering, whatever the group sizes.
void MeasureExportCells(const TFileListView& AList, size_t AFlatRows,
                        const TFileListView::TFileListViewExportGroupArray* AGroups, TCellLengthFunc ALength,
                        std::vector<size_t>& AWidths) {
  // The items as runs of consecutive positions: [0, AFlatRows), or each
  // group's item indexes.
  struct TRun {
    const int32_t* Indexes;  // nullptr: the positions themselves
    size_t Count;
  };
  std::vector<TRun> runs;
  size_t total = 0;
  if (AGroups == nullptr) {
    runs.push_back({nullptr, AFlatRows});
    total = AFlatRows;
  } else {
    for (const auto& group : *AGroups) {
      // Only pointers are taken, so the groups must stay unchanged until the pass ends. An empty
      // group may give a null pointer, but its count of 0 means that no row is read through it.
      runs.push_back({group.ItemIndexes.data(), group.ItemIndexes.size()});
      total += group.ItemIndexes.size();
    }
  }
  const size_t columns = AList.ExportColumns().size();
  // Grows the result but never shrinks it, so there is a slot for every column and widths passed
  // in by the caller survive.
  if (AWidths.size() < columns) AWidths.resize(columns, 0);
  // Measures the rows [ABegin, AEnd) of the runs joined into AOut.
  const auto measureRange = [&](size_t ABegin, size_t AEnd, std::vector<size_t>& AOut) {
    // Formatter and row buffer are local to each call, so threads share neither.
    const TFileListExportRowFormatter formatter(AList);
    TStrArray row;
    size_t position = 0;
    for (const TRun& run : runs) {
      const size_t runEnd = position + run.Count;
      // Cuts the run to the wanted range. With runs of 3 and 5 rows and the range [2, 6), the
      // first run gives its row 2 and the second its rows 0 to 2.
      for (size_t k = std::max(position, ABegin); k < std::min(runEnd, AEnd); ++k) {
        const size_t at = k - position;
        formatter.FormatRow(run.Indexes ? run.Indexes[at] : static_cast<int32_t>(at), row);
        for (size_t c = 0; c < columns; ++c) AOut[c] = std::max(AOut[c], ALength(row[c]));
      }
      position = runEnd;
      if (position >= AEnd) break;
    }
  };
  // hardware_concurrency may answer 0 when the number is not known; that counts as one thread.
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = total < kParallelMeasureRows ? 1 : std::min(hardware, kMaxMeasureThreads);
  if (threads <= 1) {
    measureRange(0, total, AWidths);
    return;
  }
  // Each thread writes only to its own entry of parts and failures, so no lock is needed.
  std::vector<std::vector<size_t>> parts(threads, std::vector<size_t>(columns, 0));
  std::vector<std::exception_ptr> failures(threads);
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  // Rounded up so that no row is left over: 20001 rows on 4 threads give shares of 5001, and the
  // last thread takes the remaining 4998. The min calls below keep the final share inside total.
  const size_t share = (total + threads - 1) / threads;
  const auto measureShare = [&](unsigned AThread) {
    // An exception leaving a thread's function would end the program, so it is caught and stored
    // here. For share 0 this also makes sure that the calling thread reaches the joins.
    try {
      measureRange(std::min(total, AThread * share), std::min(total, (AThread + 1) * share), parts[AThread]);
    } catch (...) {
      failures[AThread] = std::current_exception();  // rethrown on the caller's thread
    }
  };
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(measureShare, t);
  measureShare(0);
  // All threads must be finished before failures and parts are read.
  for (std::thread& worker : workers) worker.join();
  // If several shares failed, the one with the lowest number is reported. This comes before the
  // merge, so no measured width reaches AWidths after a failure.
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  for (const std::vector<size_t>& part : parts) {
    for (size_t c = 0; c < columns; ++c) AWidths[c] = std::max(AWidths[c], part[c]);
  }
}

// Decides which extra rows the table has and counts them in advance. The count must match what
// WalkRows emits, so a change to the layout has to be made in both places.
TFileListExportTableRows::TFileListExportTableRows(const TFileListView& AList, bool AWithHeader,
                                                   bool AGroupCaptionRows, int32_t AMaxRows)
    : list_(AList), formatter_(AList), grouped_(AList.ExportGroupingApplies()) {
  const TFileListViewExportFormatInfo& options = AList.ExportFormat();
  const size_t items = AList.FileItems().size();
  if (grouped_) {
    AList.GetExportGroups(groups_, AMaxRows, false);
    groupCaptions_ = options.GroupColumnHeaders && AGroupCaptionRows;
    // Spreadsheets keep the list's one caption row on top when the groups
    // carry none of their own.
    topCaptions_ = AWithHeader && options.ColumnHeaders && !options.GroupColumnHeaders;
    groupHeadings_ = options.GroupHeadings;
    // Without groups the count stays 0 even if a top caption row was asked for, and the table has
    // no rows at all.
    if (!groups_.empty()) {
      rowCount_ = topCaptions_ ? 1 : 0;
      for (const auto& group : groups_) {
        // Items, one separating row, and the optional heading and caption rows. Groups of 2 and 3
        // items with both options on count 5 + 6 = 11, and 10 once the first separator is taken
        // off.
        rowCount_ += group.ItemIndexes.size() + 1 + (groupHeadings_ ? 1 : 0) + (groupCaptions_ ? 1 : 0);
      }
      --rowCount_;  // no empty row before the first group
    }
  } else {
    // A negative limit means all items. A limit of 0 leaves no item rows, but the caption row
    // still counts.
    flatRows_ = AMaxRows >= 0 ? std::min(items, static_cast<size_t>(AMaxRows)) : items;
    topCaptions_ = AWithHeader && options.ColumnHeaders;
    rowCount_ = flatRows_ + (topCaptions_ ? 1 : 0);
  }
  if (topCaptions_ || groupCaptions_) {
    TFileListViewExportColumnFormatInfoArray formats;
    AList.GetExportColumnFormats(formats);
    captions_.reserve(formats.size());
    for (TFileListViewExportColumnFormatInfo& format : formats) captions_.push_back(std::move(format.Caption));
  }
}

std::vector<size_t> TFileListExportTableRows::ColumnTextLengths(const std::vector<bool>& AWanted) const {
  const size_t columns = ColumnCount();
  std::vector<size_t> lengths(columns, 0);
  // Formatting every row is the costly part, so it is skipped when no column is wanted. An empty
  // AWanted counts as none.
  if (std::none_of(AWanted.begin(), AWanted.end(), [](bool b) { return b; })) return lengths;
  const auto measure = [&](const TStrArray& ARow) {
    for (size_t c = 0; c < columns && c < ARow.size(); ++c) lengths[c] = std::max(lengths[c], CountCodePoints(ARow[c]));
  };
  // The rows that are not item rows: captions, headings (the empty rows
  // count nothing).
  if (topCaptions_ || groupCaptions_) measure(captions_);
  // Headings are written to the first cell only, so they can widen no other column.
  if (grouped_ && groupHeadings_ && columns > 0) {
    for (const auto& group : groups_) lengths[0] = std::max(lengths[0], CountCodePoints(group.Heading));
  }
  // The lengths gathered so far go in as starting values and are only ever raised. When the table
  // is grouped, the groups decide the rows and flatRows_ is not used.
  MeasureExportCells(list_, flatRows_, grouped_ ? &groups_ : nullptr, &CountCodePoints, lengths);
  // The pass measures all columns together, so those not asked for are reset afterwards. Columns
  // beyond the end of AWanted count as not asked for.
  for (size_t c = 0; c < columns; ++c) {
    if (c >= AWanted.size() || !AWanted[c]) lengths[c] = 0;
  }
  return lengths;
}

// Adds progress reporting around WalkRows by wrapping the visitor, which keeps the walk itself
// free of it.
bool TFileListExportTableRows::ForEachRow(const TSpreadsheetRowVisitor& AVisit) const {
  if (progress_ == nullptr) return WalkRows(AVisit);
  int64_t done = 0;
  const int64_t total = static_cast<int64_t>(rowCount_);
  const TFileListView::TExportProgress& progress = *progress_;
  return WalkRows([&](const TStrArray& ARow) {
    if (!AVisit(ARow)) return false;
    // A row counts once the visitor has accepted it, captions, headings and empty rows included.
    // Progress is called only at full steps, so the last report may be below the total.
    return ++done % TFileListView::kExportProgressRowStep != 0 || progress(done, total);
  });
}

// Emits the rows in the order the constructor counted them and stops at the first false from the
// visitor. True means that every row was visited.
bool TFileListExportTableRows::WalkRows(const TSpreadsheetRowVisitor& AVisit) const {
  if (rowCount_ == 0) return true;
  if (topCaptions_ && !AVisit(captions_)) return false;
  // One buffer serves all item rows, so a visitor that needs a row after returning must copy it.
  TStrArray row;
  if (!grouped_) {
    for (size_t i = 0; i < flatRows_; ++i) {
      formatter_.FormatRow(static_cast<int32_t>(i), row);
      if (!AVisit(row)) return false;
    }
    return true;
  }
  const TStrArray empty(formatter_.ColumnCount());
  TStrArray heading(formatter_.ColumnCount());
  for (size_t g = 0; g < groups_.size(); ++g) {
    const auto& group = groups_[g];
    // The separator goes before every group but the first, matching the row taken off in the
    // constructor.
    if (g > 0 && !AVisit(empty)) return false;
    if (groupHeadings_) {
      // Only the first cell ever changes, so the others stay empty from group to group. A table
      // without columns has no cell to write to.
      if (!heading.empty()) heading[0] = group.Heading;
      if (!AVisit(heading)) return false;
    }
    if (groupCaptions_ && !AVisit(captions_)) return false;
    for (int32_t index : group.ItemIndexes) {
      formatter_.FormatRow(index, row);
      if (!AVisit(row)) return false;
    }
  }
  return true;
}

}  // namespace tally
