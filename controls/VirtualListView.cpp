/*
 * Holds rows of texts and 64-bit numbers and shows them as a table with sorting, filter, check
 * boxes, dragging and in-place editing. The core keeps items, columns and rules and reaches the
 * screen only through a port, null while no view is attached; the Qt view supplies port and model
 * and passes events to the core. A row is a shown line, an item index a place in the array, and
 * RowToItemIndex leads from one to the other. When items come or go, RefreshRowCount or
 * ItemsReordered brings the model back in step and ends an edit that could now point elsewhere.
 */
#include "controls/VirtualListView.h"

#include "controls/QKLGraphicsHelpers.h"
#include "core/QKLDateTime.h"
#include "core/QKLNumberFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <charconv>
#include <exception>

namespace tally {

namespace {

// The payload format of a drag of rows; the data is the view's token.
constexpr const char* kDragMimeFormat = "application/x-tallyscope-virtual-list-rows";

// Seconds of a packed DOS time are stored halved.
constexpr int kDosSecondsStep = 2;

// Reads a packed DOS date (high word) and time (low word); false for a date
// or time that does not exist (0, month 0, day 32, 24:00, ...).
bool DosDateTimeToDateTime(uint32_t APacked, TDateTime& AValue) {
  // 0x5A216000 splits into date 0x5A21 and time 0x6000: year 1980 + 45, month 1, day 1, hour 12,
  // so 2025-01-01 12:00:00. The bit fields can hold values no calendar has, and their ranges are
  // left to TryEncodeDateTime.
  const uint32_t date = APacked >> 16;
  const uint32_t time = APacked & 0xFFFFu;
  const int year = 1980 + static_cast<int>(date >> 9);
  const int month = static_cast<int>((date >> 5) & 0x0Fu);
  const int day = static_cast<int>(date & 0x1Fu);
  const int hour = static_cast<int>(time >> 11);
  const int minute = static_cast<int>((time >> 5) & 0x3Fu);
  const int second = static_cast<int>(time & 0x1Fu) * kDosSecondsStep;
  return TryEncodeDateTime(year, month, day, hour, minute, second, 0, AValue);
}

std::string Int64ToText(int64_t AValue) {
  // The longest value, the smallest int64_t, takes 20 characters, so to_chars cannot run out of
  // room and its error code is not looked at.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), AValue);
  return std::string(buffer, result.ptr);
}

// Hundredths as "i.ff" with the decimal separator, exact for every value.
std::string HundredthsToText(int64_t AValue) {
  const bool negative = AValue < 0;
  // Magnitude without overflow for INT64_MIN.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(AValue) : static_cast<uint64_t>(AValue);
  // The sign is written apart from the digits because the whole part can be 0: -5 becomes "-0.05"
  // with a point as separator. The two digits after it are written singly so that 12305 keeps its
  // zero and reads "123.05".
  std::string text = negative ? "-" : "";
  text += std::to_string(magnitude / 100);
  text += GetNumberFormat().DecimalSeparator;
  const uint64_t cents = magnitude % 100;
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  return text;
}

// A cell or import number: decimal with an optional sign and nothing else.
bool ReadInt64(const std::string& AText, int64_t& AValue) { return TryStrToInt64(AText, AValue); }

// Whatever TryStrToInt refuses becomes 0, so a bad identifier in imported data does not stop the
// import.
int32_t ReadInt32Or0(const std::string& AText) {
  int32_t value = 0;
  return TryStrToInt(AText, value) ? value : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cell texts
// ---------------------------------------------------------------------------

std::string FormatVirtualListNumber(TVirtualListViewFormatType AFormat, const TStrArray& AOptions,
                                    int64_t AValue, const TDateTimeFormatSettings& ADateFormat) {
  // The low 32 bits as a signed number, used by the option, duration, date and leading-zero
  // formats: 4294967297 counts as 1 there. File sizes, percentages and the default format take the
  // full 64 bits.
  const auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(AValue)));
  switch (AFormat) {
    case vlvFormatShowOption:
      // The stored number is a position in the options. One without an option is shown as the
      // number itself, so with two options 1 shows the second and 7 shows "7".
      if (low >= 0 && static_cast<size_t>(low) < AOptions.size()) {
        return AOptions[static_cast<size_t>(low)];
      }
      return Int64ToText(low);
    case vlvFormatSecToHMS:
      return FormatDurationHMS(low, ":");
    case vlvFormatSecToMSorHMS:
      return FormatDurationLong(low, ":");
    case vlvFormatBytesToBestUnit:
      return FormatFileSize(AValue);
    case vlvFormatFileDate: {
      TDateTime value = 0;
      // A packed value that is no real date leaves the cell empty instead of showing a made-up
      // one.
      if (!DosDateTimeToDateTime(static_cast<uint32_t>(low), value)) return "";
      return FormatDateTime("c", value, ADateFormat);
    }
    case vlvFormat100To1Percent:
      return HundredthsToText(AValue) + " %";
    case vlvFormatLeadingZeros2:
      return PadText(Int64ToText(low), '0', 2);
    case vlvFormatLeadingZeros3:
      return PadText(Int64ToText(low), '0', 3);
    case vlvFormatLeadingZeros4:
      return PadText(Int64ToText(low), '0', 4);
    case vlvFormatDefault:
      break;
  }
  return Int64ToText(AValue);
}

// For texts, only the option format changes anything. A text that is no key of the map is shown as
// stored, so unknown values stay visible.
std::string FormatVirtualListText(TVirtualListViewFormatType AFormat,
                                  const TKeyValueArrayObj& AOptionMap, const std::string& AText) {
  if (AFormat != vlvFormatShowOption) return AText;
  std::string value;
  if (AOptionMap.TryGetValue(AText, value)) return value;
  return AText;
}

// ---------------------------------------------------------------------------
// The core: options
// ---------------------------------------------------------------------------

TVirtualListViewCore::TVirtualListViewCore() = default;

TVirtualListViewCore::~TVirtualListViewCore() = default;

void TVirtualListViewCore::SetAllowItemRearranging(bool AValue) {
  if (allowItemRearranging_ == AValue) return;
  allowItemRearranging_ = AValue;
  // The port reads the options back from the core, so the new value has to be stored before the
  // port is told.
  if (viewPort_ != nullptr) viewPort_->OptionsChanged();
}

void TVirtualListViewCore::SetShowIcons(bool AValue) {
  if (showIcons_ == AValue) return;
  showIcons_ = AValue;
  if (viewPort_ != nullptr) viewPort_->OptionsChanged();
}

// Cuts from the end of the array, not from the end of the shown rows; with the filter on, the
// remaining rows are worked out again. A negative limit counts as 0.
void TVirtualListViewCore::SetItemLimit(int32_t AValue) {
  AValue = std::max(AValue, 0);
  if (itemLimit_ == AValue) return;
  itemLimit_ = AValue;
  if (AValue < ItemCount()) {
    items_.resize(static_cast<size_t>(AValue));
    ItemsReordered();
  }
}

// Takes showIcons_ along in both directions, so switching the check boxes off hides the icons too.
// A later SetShowIcons can still set the two apart.
void TVirtualListViewCore::SetCheckboxes(bool AValue) {
  if (checkboxes_ == AValue) return;
  checkboxes_ = AValue;
  showIcons_ = AValue;
  if (viewPort_ != nullptr) {
    viewPort_->OptionsChanged();
    viewPort_->RepaintAll();
  }
}

void TVirtualListViewCore::SetDefaultDraw(bool AValue) {
  if (defaultDraw_ == AValue) return;
  defaultDraw_ = AValue;
  RepaintItems();
}

// ApplyFilter refreshes the row count itself because filterOn_ is already set. Switching off
// leaves shown_ as it is; it is not read while the filter is off.
void TVirtualListViewCore::SetFilterOn(bool AValue) {
  if (filterOn_ == AValue) return;
  filterOn_ = AValue;
  if (AValue) {
    ApplyFilter();
  } else {
    RefreshRowCount();
  }
}

void TVirtualListViewCore::SetColorHighlight(TColor AValue) {
  if (colorHighlight_ == AValue) return;
  colorHighlight_ = AValue;
  RepaintItems();
}

void TVirtualListViewCore::SetDateTimeFormat(const TDateTimeFormatSettings& AValue) {
  dateTimeFormat_ = AValue;
  RepaintItems();
}

void TVirtualListViewCore::SetMultiSelect(bool AValue) {
  if (multiSelect_ == AValue) return;
  multiSelect_ = AValue;
  if (viewPort_ != nullptr) viewPort_->OptionsChanged();
}

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

int32_t TVirtualListViewCore::FindColumn(TVirtualListViewColumnType AType, int32_t ANumber) const {
  // Type and number together identify a record, so text column 0 and number column 0 are two
  // different columns.
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].ColumnType == AType && columns_[i].Index == ANumber) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

// Goes from the place on screen to the record through viewColumns_, as several view columns may
// share one record. The pointer leads into columns_ and may dangle once another column has been
// added, so it must not be kept across calls that can declare columns.
const TVirtualListViewColumnInfo* TVirtualListViewCore::ColumnAt(int32_t AViewColumn) const {
  if (AViewColumn < 0 || AViewColumn >= ViewColumnCount()) return nullptr;
  const int32_t record = viewColumns_[static_cast<size_t>(AViewColumn)];
  if (record < 0 || static_cast<size_t>(record) >= columns_.size()) return nullptr;
  return &columns_[static_cast<size_t>(record)];
}

// Items made before a column was declared get empty texts and zeros for it. Cells are only added
// here, so existing contents stay.
void TVirtualListViewCore::WidenItems() {
  for (TVirtualListViewItem& item : items_) {
    if (item.Texts.size() < static_cast<size_t>(textCount_)) {
      item.Texts.resize(static_cast<size_t>(textCount_));
    }
    if (item.Numbers.size() < static_cast<size_t>(numberCount_)) {
      item.Numbers.resize(static_cast<size_t>(numberCount_), 0);
    }
  }
}

// A call with a known type and number updates that record but still appends a view column, so the
// same data can be shown twice. The two then share caption, options and formats, and the last call
// decides them. Returns the new view column, or -1 for a type or number it does not take.
int32_t TVirtualListViewCore::AddColumn(TVirtualListViewColumnType AType, int32_t ANumber,
                                        const std::string& ACaption, int32_t AWidth,
                                        int32_t AColumnID, TAlignment AAlignment,
                                        TVirtualListViewEditType AEditType,
                                        TVirtualListViewFormatType AFormat,
                                        const TStrArray& AOptions) {
  if (AType != vlvColCustomStr && AType != vlvColCustomInt && AType != vlvColCustomStrDynamic) {
    return -1;
  }
  // A negative number would index the cells from the wrong end.
  if (ANumber < 0) return -1;
  int32_t record = FindColumn(AType, ANumber);
  if (record < 0) {
    columns_.emplace_back();
    record = static_cast<int32_t>(columns_.size()) - 1;
  }
  TVirtualListViewColumnInfo& info = columns_[static_cast<size_t>(record)];
  info.ColumnType = AType;
  info.Alignment = AAlignment;
  info.Caption = ACaption;
  info.Width = AWidth;
  info.ColumnID = AColumnID;
  info.Index = ANumber;
  info.EditType = AEditType;
  info.FormatType = AFormat;
  // Number columns look options up by position and text columns by key, so only the latter fill
  // the map. Options passed for a dynamic column are not stored.
  if (AOptions.empty()) {
    info.Options.clear();
    if (AType == vlvColCustomStr) info.OptionMap.Items.clear();
  } else if (AType == vlvColCustomInt) {
    info.Options = AOptions;
  } else if (AType == vlvColCustomStr) {
    info.Options.clear();
    info.OptionMap.Items.clear();
    for (const std::string& option : AOptions) {
      // Only the first equals sign splits: "1 = One" gives key "1" and value "One", "a=b=c" gives
      // "a" and "b=c". An option without the sign is both key and value. Options receives the
      // value, which is what the editor lists.
      const size_t equals = option.find('=');
      if (equals == std::string::npos) {
        const std::string solo = Trim(option);
        info.Options.push_back(solo);
        info.OptionMap.Add(solo, solo);
      } else {
        const std::string key = Trim(std::string_view(option).substr(0, equals));
        const std::string value = Trim(std::string_view(option).substr(equals + 1));
        info.Options.push_back(value);
        info.OptionMap.Add(key, value);
      }
    }
  }
  viewColumns_.push_back(record);
  const int32_t viewColumn = ViewColumnCount() - 1;

  // The counts are the highest number plus one, so declaring only text column 4 gives an item five
  // text cells. Dynamic columns draw on the same text cells as plain ones.
  if (AType == vlvColCustomInt) {
    numberCount_ = std::max(numberCount_, ANumber + 1);
  } else {
    textCount_ = std::max(textCount_, ANumber + 1);
  }
  // Before the port is told, because the view may ask for the new column's cells as soon as it
  // exists.
  WidenItems();
  if (viewPort_ != nullptr) viewPort_->ColumnAppended(viewColumn, AWidth);
  return viewColumn;
}

// The caption belongs to the record, so each view column that shows this record gets it.
void TVirtualListViewCore::SetColumnCaption(TVirtualListViewColumnType AType, int32_t ANumber,
                                            const std::string& ACaption) {
  const int32_t record = FindColumn(AType, ANumber);
  if (record < 0) return;
  columns_[static_cast<size_t>(record)].Caption = ACaption;
  if (viewPort_ != nullptr) viewPort_->HeaderChanged();
}

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

void TVirtualListViewCore::NewItem(int32_t AID, bool AChecked) {
  TVirtualListViewItem& item = items_.emplace_back();
  item.ID = AID;
  item.Checked = AChecked;
  item.Texts.resize(static_cast<size_t>(textCount_));
  item.Numbers.resize(static_cast<size_t>(numberCount_), 0);
}

// Columns have to be declared first: a text for a cell that does not exist yet is dropped, not
// kept for later. The none marker leaves its cell empty, and as AText3 it also stops AText4 and
// AText5 from being stored. Returns the place in the array, which under a filter is not the row.
int32_t TVirtualListViewCore::AddItem(bool AChecked, int32_t AID, const std::string& AText0,
                                      const std::string& AText1, const std::string& AText2,
                                      const std::string& AText3, const std::string& AText4,
                                      const std::string& AText5) {
  NewItem(AID, AChecked);
  TStrArray& texts = items_.back().Texts;
  auto put = [&texts](size_t APosition, const std::string& AText) {
    if (APosition < texts.size() && !IsNoneMarker(AText)) texts[APosition] = AText;
  };
  put(0, AText0);
  put(1, AText1);
  put(2, AText2);
  put(3, AText3);
  if (!IsNoneMarker(AText3)) {
    put(4, AText4);
    put(5, AText5);
  }
  // Between BeginUpdate and EndUpdate the row count waits for EndUpdate. Otherwise rows are
  // appended without a reset, which keeps selection and scroll position.
  if (!updating_) RefreshRowCount(true);
  return ItemCount() - 1;
}

// The pointer is good only until the array grows, shrinks or is reordered.
TVirtualListViewItem* TVirtualListViewCore::ItemAt(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= ItemCount()) return nullptr;
  return &items_[static_cast<size_t>(AIndex)];
}

void TVirtualListViewCore::ClearItems() {
  items_.clear();
  ItemsReordered();
}

void TVirtualListViewCore::Clear() {
  ClearItems();
  if (OnDeletionDone) OnDeletionDone(*this);
}

// Turns the selected rows into array positions, ascending and without repeats. DeleteSelected
// compares their number with the item count and the drop subtracts it, so a repeat would throw
// both off. Without a port there is no selection and the result is empty.
TIntArray TVirtualListViewCore::SelectedItemIndexes() const {
  TIntArray indexes;
  if (viewPort_ == nullptr) return indexes;
  for (const auto& [first, last] : viewPort_->SelectedRowRanges()) {
    for (int32_t row = std::max(first, 0); row <= last; ++row) {
      const int32_t index = RowToItemIndex(row);
      if (index < 0) break;  // past the shown rows
      indexes.push_back(index);
    }
  }
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  return indexes;
}

// Works in three steps: mark what may go, asking OnDeleteItem if it is set; close the gaps in the
// array; then refresh the rows and raise OnDeletionDone. The array stays untouched by this method
// until the last question is answered, so rows and indexes given to the handler belong to the old
// order.
void TVirtualListViewCore::DeleteSelected() {
  TIntArray selected = SelectedItemIndexes();
  if (selected.empty()) return;
  // Compares with the item count, not the row count, so items hidden by the filter keep this short
  // way closed. A handler closes it too, since it may refuse single items.
  if (static_cast<int32_t>(selected.size()) == ItemCount() && !OnDeleteItem) {
    items_.clear();
    ItemsReordered();
    if (OnDeletionDone) OnDeletionDone(*this);
    return;
  }
  // Paired with UnlockUpdates further down, so the view paints once, after the array, the
  // selection and the row count agree again.
  if (viewPort_ != nullptr) viewPort_->LockUpdates();
  // The handler sees the items in row order, each with its row.
  std::vector<bool> remove(items_.size(), false);
  bool applyToAll = false;
  bool canDeleteAll = true;
  if (OnDeleteItem) {
    const int32_t rows = RowCount();
    std::vector<bool> isSelected(items_.size(), false);
    for (int32_t index : selected) isSelected[static_cast<size_t>(index)] = true;
    // The ranges are a copy taken before the first question, so a handler that changes the
    // selection does not disturb the loop.
    for (const auto& [first, last] : viewPort_ != nullptr ? viewPort_->SelectedRowRanges()
                                                          : TVirtualListRowRanges{}) {
      for (int32_t row = std::max(first, 0); row <= last && row < rows; ++row) {
        const int32_t index = RowToItemIndex(row);
        if (index < 0 || index >= static_cast<int32_t>(isSelected.size()) ||
            !isSelected[static_cast<size_t>(index)]) {
          continue;
        }
        isSelected[static_cast<size_t>(index)] = false;  // asked once
        bool canDelete = true;
        // Once a handler sets applyToAll, its answer for that item holds for the later ones
        // without asking. If the second of five says no for all, items two to five stay, while the
        // first keeps its own answer.
        if (applyToAll) {
          canDelete = canDeleteAll;
        } else {
          const TVirtualListViewItem& item = items_[static_cast<size_t>(index)];
          OnDeleteItem(*this, row, index, item.ID, canDelete, applyToAll);
          if (applyToAll) canDeleteAll = canDelete;
          // The handler may have changed the items.
          if (static_cast<size_t>(index) >= remove.size()) continue;
        }
        remove[static_cast<size_t>(index)] = canDelete;
      }
    }
  } else {
    for (int32_t index : selected) remove[static_cast<size_t>(index)] = true;
  }
  // Closes the gaps in place and in order. With 1 and 3 of five marked, item 2 moves to place 1
  // and item 4 to place 2, and kept ends at 3. The test against i avoids moving an item onto
  // itself.
  size_t kept = 0;
  const size_t count = std::min(items_.size(), remove.size());
  for (size_t i = 0; i < count; ++i) {
    if (remove[i]) continue;
    if (kept != i) items_[kept] = std::move(items_[i]);
    ++kept;
  }
  // Items the handler appended lie beyond the marks and are kept.
  for (size_t i = count; i < items_.size(); ++i) {
    if (kept != i) items_[kept] = std::move(items_[i]);
    ++kept;
  }
  items_.resize(kept);
  // The rows are about to stand for other items, so the old selection would be wrong. The port
  // clears it without raising selection events.
  if (viewPort_ != nullptr) viewPort_->ClearSelection();
  ItemsReordered();
  if (viewPort_ != nullptr) viewPort_->UnlockUpdates();
  if (OnDeletionDone) OnDeletionDone(*this);
}

// updating_ is a flag, not a counter, so the first EndUpdate ends the batch; pairs should not be
// nested. The port's lock does count, which allows DeleteSelected inside such a pair.
void TVirtualListViewCore::BeginUpdate() {
  if (viewPort_ != nullptr) viewPort_->LockUpdates();
  updating_ = true;
}

void TVirtualListViewCore::EndUpdate() {
  updating_ = false;
  // The rows are refreshed while painting is still locked, so the view goes from the old state to
  // the new one in a single paint.
  RefreshRowCount();
  if (viewPort_ != nullptr) viewPort_->UnlockUpdates();
}

void TVirtualListViewCore::RepaintItems() const {
  if (viewPort_ != nullptr) viewPort_->RepaintAll();
}

// Appended rows leave the earlier ones as they are, so selection, scroll position and an open
// editor survive. The other way resets the model, which drops the selection.
void TVirtualListViewCore::RefreshRowCount(bool AAppendedOnly) {
  if (viewPort_ == nullptr) return;
  if (AAppendedOnly) {
    viewPort_->RowsAppended(RowCount());
  } else {
    // The edited cell may be gone or stand for another item now.
    EndCellEdit();
    viewPort_->RowsReset(RowCount());
  }
}

// shown_ holds array positions, and those are stale once items have moved or gone. ApplyFilter
// builds them again and refreshes the row count itself.
void TVirtualListViewCore::ItemsReordered() {
  if (filterOn_) {
    ApplyFilter();
  } else {
    RefreshRowCount();
  }
}

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------

TStrArray2D TVirtualListViewCore::ItemsToArray(bool AWithIDs, bool AWithCheckState,
                                               bool AHeader) const {
  // A row is laid out as ID, ID2, check state, texts, numbers, and ArrayToItems reads the same
  // layout. With IDs, check state, two texts and one number the prefix is 3 and the width 6.
  const size_t prefix = (AWithIDs ? 2 : 0) + (AWithCheckState ? 1 : 0);
  const size_t width = prefix + static_cast<size_t>(textCount_) + static_cast<size_t>(numberCount_);
  TStrArray2D rows;
  rows.reserve(items_.size() + (AHeader ? 1 : 0));
  if (AHeader) {
    TStrArray header(width);
    std::vector<bool> taken(width, false);
    for (const TVirtualListViewColumnInfo& info : columns_) {
      // A caption goes where its data goes, by type and number, not by the order on screen. A text
      // column and a dynamic column with the same number share a place, and the one declared first
      // wins. Cells no column was declared for keep an empty caption.
      size_t position = prefix + static_cast<size_t>(info.Index);
      if (info.ColumnType == vlvColCustomInt) position += static_cast<size_t>(textCount_);
      if (position >= width || taken[position]) continue;
      taken[position] = true;
      header[position] = info.Caption;
    }
    rows.push_back(std::move(header));
  }
  for (const TVirtualListViewItem& item : items_) {
    TStrArray row;
    row.reserve(width);
    if (AWithIDs) {
      row.push_back(Int64ToText(item.ID));
      row.push_back(Int64ToText(item.ID2));
    }
    if (AWithCheckState) row.push_back(BoolToStr01(item.Checked));
    for (int32_t i = 0; i < textCount_; ++i) {
      // The owner can reach the items and may have shortened their cells, so a missing one is
      // written as empty or 0 to keep the row's width.
      row.push_back(static_cast<size_t>(i) < item.Texts.size() ? item.Texts[static_cast<size_t>(i)]
                                                               : std::string());
    }
    for (int32_t i = 0; i < numberCount_; ++i) {
      row.push_back(Int64ToText(static_cast<size_t>(i) < item.Numbers.size()
                                    ? item.Numbers[static_cast<size_t>(i)]
                                    : 0));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// The switches must match those the data was written with, since positions alone tell what a field
// is. AData should come without a header row: one as wide as the data would be read as an item.
void TVirtualListViewCore::ArrayToItems(const TStrArray2D& AData, bool AWithIDs,
                                        bool AWithCheckState, bool AClearFirst) {
  // Remembers an update already in progress, so that an import between BeginUpdate and EndUpdate
  // leaves the refresh to EndUpdate.
  const bool wasUpdating = updating_;
  updating_ = true;
  if (AClearFirst) items_.clear();
  const size_t prefix = (AWithIDs ? 2 : 0) + (AWithCheckState ? 1 : 0);
  const size_t width = prefix + static_cast<size_t>(textCount_) + static_cast<size_t>(numberCount_);
  for (const TStrArray& row : AData) {
    // A row that is too short is skipped as a whole, because its fields could not be told apart;
    // surplus fields at the end are ignored.
    if (row.size() < width) continue;
    NewItem(0, false);
    TVirtualListViewItem& item = items_.back();
    size_t at = 0;
    if (AWithIDs) {
      item.ID = ReadInt32Or0(row[at++]);
      item.ID2 = ReadInt32Or0(row[at++]);
    }
    // Exactly "1" means checked; other text, also " 1" or "true", means unchecked.
    if (AWithCheckState) item.Checked = row[at++] == "1";
    for (int32_t i = 0; i < textCount_; ++i) item.Texts[static_cast<size_t>(i)] = row[at++];
    for (int32_t i = 0; i < numberCount_; ++i) {
      int64_t value = 0;
      // A number that cannot be read is stored as 0 and the rest of the row is still taken.
      item.Numbers[static_cast<size_t>(i)] = ReadInt64(row[at++], value) ? value : 0;
    }
  }
  updating_ = wasUpdating;
  if (!wasUpdating) ItemsReordered();
}

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

std::string TVirtualListViewCore::GetCellText(int32_t AItemIndex, int32_t AViewColumn) const {
  // Gives the stored value without any format, as the editor and OnCellChange need it. For a
  // dynamic column that is the text in the item, not the one its handler would supply. A cell that
  // does not exist gives an empty text.
  const TVirtualListViewColumnInfo* info = ColumnAt(AViewColumn);
  if (info == nullptr || AItemIndex < 0 || AItemIndex >= ItemCount()) return "";
  const TVirtualListViewItem& item = items_[static_cast<size_t>(AItemIndex)];
  const auto number = static_cast<size_t>(info->Index);
  switch (info->ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic:
      return number < item.Texts.size() ? item.Texts[number] : std::string();
    case vlvColCustomInt:
      return number < item.Numbers.size() ? Int64ToText(item.Numbers[number]) : std::string();
    case vlvColNone:
      break;
  }
  return "?";
}

bool TVirtualListViewCore::SetCellText(int32_t AItemIndex, int32_t AViewColumn,
                                       const std::string& AText) {
  // Only stores: no event and no repaint, which are up to the caller. A number is trimmed before
  // reading, and if it cannot be read the cell keeps its value and the result is false.
  const TVirtualListViewColumnInfo* info = ColumnAt(AViewColumn);
  if (info == nullptr || AItemIndex < 0 || AItemIndex >= ItemCount()) return false;
  TVirtualListViewItem& item = items_[static_cast<size_t>(AItemIndex)];
  const auto number = static_cast<size_t>(info->Index);
  switch (info->ColumnType) {
    case vlvColCustomStr:
    case vlvColCustomStrDynamic:
      if (number >= item.Texts.size()) return false;
      item.Texts[number] = AText;
      return true;
    case vlvColCustomInt: {
      int32_t value = 0;
      if (number >= item.Numbers.size() || !TryStrToInt(TrimView(AText), value)) return false;
      item.Numbers[number] = value;
      return true;
    }
    case vlvColNone:
      break;
  }
  return false;
}

// A snapshot of one cell. When there is no such cell the defaults come back, which callers
// recognise by a negative ListItem. Text is the stored value at this moment and later serves the
// edit as the old value, so a snapshot should not be kept across changes.
TVirtualListViewCellInfo TVirtualListViewCore::GetCellInfo(int32_t ARow, int32_t AViewColumn) const {
  TVirtualListViewCellInfo cell;
  const int32_t index = RowToItemIndex(ARow);
  const TVirtualListViewColumnInfo* info = ColumnAt(AViewColumn);
  if (index < 0 || info == nullptr) return cell;
  const TVirtualListViewItem& item = items_[static_cast<size_t>(index)];
  cell.ItemID = item.ID;
  cell.ItemID2 = item.ID2;
  cell.ColumnID = info->ColumnID;
  cell.ItemIndex = index;
  cell.ViewColumn = AViewColumn;
  // The place of the column record, not of the view column; the option functions expect this one.
  cell.ColumnInfoIndex = viewColumns_[static_cast<size_t>(AViewColumn)];
  cell.ListItem = ARow;
  cell.ColumnType = info->ColumnType;
  cell.EditType = info->EditType;
  cell.FormatType = info->FormatType;
  cell.Text = GetCellText(index, AViewColumn);
  return cell;
}

// ---------------------------------------------------------------------------
// Cells and in-place editing
// ---------------------------------------------------------------------------

namespace {

constexpr int32_t kColumnScrollMargin = 50;  // pixels shown past a column scrolled in from the right

}  // namespace

// Adds up right edges, beginning left of the view by the scrolled distance. Widths 100, 50, 80
// scrolled by 30 have their edges at 70, 120 and 200, so x = 75 is in column 1. A column of width
// 0 is never hit for x from 0 up, and past the last column the result is -1.
int32_t VirtualListColumnAtX(const TIntArray& AWidths, int32_t AX, int32_t AScrollPos) {
  int64_t right = -static_cast<int64_t>(std::max(AScrollPos, 0));
  for (size_t column = 0; column < AWidths.size(); ++column) {
    right += AWidths[column];
    if (right > AX) return static_cast<int32_t>(column);
  }
  return -1;
}

// Four columns of 100 in a client width of 250 at position 0: column 2 ends at 300, so the target
// is 300 - 250 + 50 = 100. From position 150, column 1 begins at 100 to the left of the view, so
// the target is 100. A column already in full view leaves the position alone.
int32_t VirtualListScrollPosForColumn(const TIntArray& AWidths, int32_t AColumn,
                                      int32_t AScrollPos, int32_t AClientWidth, int32_t AMaxPos) {
  const auto count = static_cast<int32_t>(AWidths.size());
  if (AColumn < 0 || AColumn >= count) return AScrollPos;
  // The outer columns go right to the ends of the scroll range, whatever is visible now.
  if (AColumn == 0) return 0;
  if (AColumn == count - 1) return std::max(AMaxPos, 0);
  const int64_t p = std::max(AScrollPos, 0);
  int64_t left = 0;
  for (int32_t column = 0; column < AColumn; ++column) left += AWidths[static_cast<size_t>(column)];
  const int64_t width = AWidths[static_cast<size_t>(AColumn)];
  int64_t target = p;
  if (AClientWidth + p < left + width) {
    target = left + width - AClientWidth + kColumnScrollMargin;
  } else if (p >= left) {
    target = left;
  }
  // The margin can push the target past the end of the scroll range, so it is limited here.
  return static_cast<int32_t>(std::clamp<int64_t>(target, 0, std::max(AMaxPos, 0)));
}

// For a point that hits a row but no column, such as the space right of the last one. ListItem is
// set and the column fields keep their defaults, so callers have to test ViewColumn as well.
TVirtualListViewCellInfo TVirtualListViewCore::GetRowCellInfo(int32_t ARow) const {
  TVirtualListViewCellInfo cell;
  const int32_t index = RowToItemIndex(ARow);
  if (index < 0) return cell;
  const TVirtualListViewItem& item = items_[static_cast<size_t>(index)];
  cell.ItemID = item.ID;
  cell.ItemID2 = item.ID2;
  cell.ItemIndex = index;
  cell.ListItem = ARow;
  return cell;
}

// The neighbour functions rely on GetCellInfo to return an empty cell past the last row or column,
// so a walk over cells ends when ListItem turns negative.
TVirtualListViewCellInfo TVirtualListViewCore::GetCellBelow(
    const TVirtualListViewCellInfo& ACell) const {
  if (ACell.ListItem < 0) return {};
  return GetCellInfo(ACell.ListItem + 1, ACell.ViewColumn);
}

TVirtualListViewCellInfo TVirtualListViewCore::GetCellRight(
    const TVirtualListViewCellInfo& ACell) const {
  if (ACell.ListItem < 0 || ACell.ViewColumn < 0) return {};
  return GetCellInfo(ACell.ListItem, ACell.ViewColumn + 1);
}

TVirtualListViewCellInfo TVirtualListViewCore::GetCellLeft(
    const TVirtualListViewCellInfo& ACell) const {
  if (ACell.ListItem < 0 || ACell.ViewColumn <= 0) return {};
  return GetCellInfo(ACell.ListItem, ACell.ViewColumn - 1);
}

TVirtualListViewCellInfo TVirtualListViewCore::GetFirstCellOfRow(int32_t ARow) const {
  return GetCellInfo(ARow, 0);
}

TVirtualListViewCellInfo TVirtualListViewCore::GetLastCellOfRow(int32_t ARow) const {
  return GetCellInfo(ARow, ViewColumnCount() - 1);
}

// AColumn is the index of a column record. Number columns keep their options as given, so
// AValueOnly is needed to turn "1=One" into "One". A value without an option comes back as its
// number.
std::string TVirtualListViewCore::GetOptionText(int32_t AValue, int32_t AColumn,
                                                bool AValueOnly) const {
  if (AColumn < 0 || AColumn >= static_cast<int32_t>(columns_.size())) return std::to_string(AValue);
  const TStrArray& options = columns_[static_cast<size_t>(AColumn)].Options;
  if (AValue < 0 || AValue >= static_cast<int32_t>(options.size())) return std::to_string(AValue);
  const std::string& option = options[static_cast<size_t>(AValue)];
  if (AValueOnly) {
    const size_t equals = option.find('=');
    if (equals != std::string::npos) return option.substr(equals + 1);
  }
  return option;
}

std::string TVirtualListViewCore::GetOptionValue(const std::string& AKey, int32_t AColumn) const {
  if (AColumn < 0 || AColumn >= static_cast<int32_t>(columns_.size())) return AKey;
  std::string value;
  if (columns_[static_cast<size_t>(AColumn)].OptionMap.TryGetValue(AKey, value)) return value;
  return AKey;
}

// Compares the whole text including case and returns the first match, so of two equal options the
// later one cannot be reached.
int32_t TVirtualListViewCore::IndexOfOption(const std::string& AText, int32_t AColumn) const {
  if (AColumn < 0 || AColumn >= static_cast<int32_t>(columns_.size())) return -1;
  const TStrArray& options = columns_[static_cast<size_t>(AColumn)].Options;
  const auto it = std::find(options.begin(), options.end(), AText);
  return it == options.end() ? -1 : static_cast<int32_t>(it - options.begin());
}

// The none marker means that no key was found, which keeps that apart from a key that is an empty
// text.
std::string TVirtualListViewCore::GetOptionKey(const std::string& AValue, int32_t AColumn) const {
  if (AColumn < 0 || AColumn >= static_cast<int32_t>(columns_.size())) return kNoneMarker;
  return columns_[static_cast<size_t>(AColumn)].OptionMap.KeyOfValue(AValue, kNoneMarker);
}

// The opposite of StoredValueOf: turns a stored value into what the editor shows. With the options
// "Low" and "High" a stored 1 shows as "High". The full option text is asked for, because the
// drop-down list holds full texts and the match is exact.
std::string TVirtualListViewCore::EditorTextOf(const TVirtualListViewCellInfo& ACell,
                                               const std::string& AValue) const {
  if (ACell.FormatType != vlvFormatShowOption) return AValue;
  switch (ACell.ColumnType) {
    case vlvColCustomInt: {
      int32_t value = -1;
      if (!TryStrToInt(AValue, value)) value = -1;
      return GetOptionText(value, ACell.ColumnInfoIndex, false);
    }
    case vlvColCustomStr:
      return GetOptionValue(AValue, ACell.ColumnInfoIndex);
    case vlvColCustomStrDynamic:
      return "";
    case vlvColNone:
      break;
  }
  return AValue;
}

// Turns the editor's text back into the value to store, so "High" from "Low" and "High" becomes
// "1". A text that is no option gives the none marker for a number column, and CommitCellEdit then
// stores nothing; for a text column it gives an empty text.
std::string TVirtualListViewCore::StoredValueOf(const TVirtualListViewCellInfo& ACell,
                                                const std::string& AText) const {
  if (IsNoneMarker(AText) || ACell.FormatType != vlvFormatShowOption) return AText;
  if (ACell.ColumnType == vlvColCustomInt) {
    const int32_t position = IndexOfOption(AText, ACell.ColumnInfoIndex);
    return position < 0 ? kNoneMarker : std::to_string(position);
  }
  if (ACell.ColumnType == vlvColCustomStr) {
    const std::string key = GetOptionKey(AText, ACell.ColumnInfoIndex);
    return IsNoneMarker(key) ? std::string() : key;
  }
  return AText;
}

// Starts an edit in two stages: OnCellChangeInit may change the value, refuse the edit or do
// without an editor, and only then does the port show one. Each early return leaves the list with
// no edit in progress.
void TVirtualListViewCore::BeginCellEdit(const TVirtualListViewCellInfo& ACell) {
  if (editing_) EndCellEdit();
  if (ACell.ListItem < 0 || ACell.EditType == vlvEditNone) return;
  const TVirtualListViewColumnInfo* column = ColumnAt(ACell.ViewColumn);
  const int32_t index = RowToItemIndex(ACell.ListItem);
  // ACell is a snapshot, so its row must still stand for the same item. Disabled items cannot be
  // edited.
  if (column == nullptr || index < 0 || index != ACell.ItemIndex ||
      !items_[static_cast<size_t>(index)].Enabled) {
    return;
  }
  std::string value = GetCellText(index, ACell.ViewColumn);
  bool canChange = true;
  bool showEditor = true;
  if (OnCellChangeInit) {
    OnCellChangeInit(*this, ACell, ACell.ItemIndex, ACell.ItemID, value, canChange, showEditor);
  }
  if (IsNoneMarker(value) || !canChange) return;
  // The handler has set the value itself and wants no editor. The change still goes through
  // OnCellChange, which may refuse it, and an unchanged value raises nothing.
  if (!showEditor) {
    if (value == ACell.Text) return;
    if (OnCellChange) {
      OnCellChange(*this, ACell, ACell.ItemIndex, ACell.ItemID, ACell.Text, value, canChange);
    }
    if (!canChange) return;
    SetCellText(ACell.ItemIndex, ACell.ViewColumn, value);
    if (OnCellChangeDone) OnCellChangeDone(*this);
    if (viewPort_ != nullptr) viewPort_->RepaintRows(ACell.ListItem, ACell.ListItem);
    return;
  }
  // The column record may have gone during the event; look again.
  column = ColumnAt(ACell.ViewColumn);
  if (column == nullptr || viewPort_ == nullptr) return;
  const std::string shown = EditorTextOf(ACell, value);
  viewPort_->ShowCellEditor(ACell, *column, shown);
  // Set only after the editor is placed. Placing it may scroll the view, and the scroll bars call
  // EndCellEdit, which does nothing while editing_ is false; set earlier, the new edit would be
  // ended at once.
  editCell_ = ACell;
  editing_ = true;
}

// Stores the editor's text but leaves the editor open; closing is the task of EndCellEdit, which
// on its own discards. OnCellChangeDone is raised for an unchanged value as well, but not when
// OnCellChange refused.
void TVirtualListViewCore::CommitCellEdit() {
  if (!editing_) return;
  // A copy, because a handler may end the edit, and that resets editCell_ while the cell is still
  // needed here.
  const TVirtualListViewCellInfo cell = editCell_;
  const std::string old = cell.Text;
  bool canChange = true;
  std::string value =
      viewPort_ != nullptr ? StoredValueOf(cell, viewPort_->CellEditorText()) : kNoneMarker;
  if (!IsNoneMarker(value) && value != old) {
    if (OnCellChange) OnCellChange(*this, cell, cell.ItemIndex, cell.ItemID, old, value, canChange);
    // A handler may have ended the edit or changed the rows; store only
    // into the cell still being edited.
    if (canChange && editing_ && RowToItemIndex(cell.ListItem) == cell.ItemIndex &&
        SetCellText(cell.ItemIndex, cell.ViewColumn, value)) {
      // The stored text becomes the new old value, so a later commit of the same edit compares
      // against what is in the cell now.
      editCell_.Text = GetCellText(cell.ItemIndex, cell.ViewColumn);
      if (viewPort_ != nullptr) viewPort_->RepaintRows(cell.ListItem, cell.ListItem);
    }
  }
  if (canChange && OnCellChangeDone) OnCellChangeDone(*this);
}

void TVirtualListViewCore::EndCellEdit() {
  if (!editing_) return;
  // Cleared before the editor is destroyed: taking it away moves the focus, and a commit or a
  // second end triggered by that must find no edit in progress.
  editing_ = false;
  editCell_ = TVirtualListViewCellInfo();
  if (viewPort_ != nullptr) {
    viewPort_->DestroyCellEditor();
    viewPort_->RepaintAll();
  }
}

// True means that the key was used up and must not reach the editor. Escape discards; Enter and
// Tab store first and then move on.
bool TVirtualListViewCore::EditorKeyDown(TVirtualListViewEditorKey AKey) {
  if (!editing_) return false;
  switch (AKey) {
    case vlvEditorKeyEscape:
      EndCellEdit();
      return true;
    case vlvEditorKeyEnter: {
      // The next cell is worked out first, because EndCellEdit wipes editCell_.
      const TVirtualListViewCellInfo next = GetCellBelow(editCell_);
      CommitCellEdit();
      EndCellEdit();
      if (next.ListItem >= 0) {
        if (viewPort_ != nullptr) {
          // Shows one row more than the next one, so the user sees what follows. It has to come
          // before BeginCellEdit, since scrolling ends an edit.
          viewPort_->ScrollRowIntoView(next.ListItem + 1 < RowCount() ? next.ListItem + 1
                                                                       : next.ListItem);
        }
        // Read anew, because the commit's handlers may have changed the cell since next was taken.
        BeginCellEdit(GetCellInfo(next.ListItem, next.ViewColumn));
      }
      return true;
    }
    case vlvEditorKeyTab:
    case vlvEditorKeyBackTab: {
      const bool forward = AKey == vlvEditorKeyTab;
      auto step = [this, forward](const TVirtualListViewCellInfo& ACell) {
        return forward ? GetCellRight(ACell) : GetCellLeft(ACell);
      };
      // Walks in the direction of the key until a cell can be edited or the row ends. Each step
      // moves one column, so the walk is finite. A disabled item is not noticed here;
      // BeginCellEdit turns it down.
      auto skipUneditable = [&step](TVirtualListViewCellInfo ACell) {
        while (ACell.ListItem >= 0 && ACell.EditType == vlvEditNone) ACell = step(ACell);
        return ACell;
      };
      const int32_t row = editCell_.ListItem;
      TVirtualListViewCellInfo target = skipUneditable(step(editCell_));
      CommitCellEdit();
      EndCellEdit();
      // With columns 0 and 2 editable, Tab in column 2 of row 4 goes to column 0 of row 5, and
      // Shift+Tab goes back. One other row is enough to try, since the edit type belongs to the
      // column and is the same in each row.
      if (target.ListItem < 0) {
        const int32_t other = forward ? row + 1 : row - 1;
        if (other >= 0 && other < RowCount()) {
          target = skipUneditable(forward ? GetFirstCellOfRow(other) : GetLastCellOfRow(other));
        }
      }
      if (target.ListItem >= 0) BeginCellEdit(GetCellInfo(target.ListItem, target.ViewColumn));
      return true;
    }
    case vlvEditorKeyOther:
      break;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Rows and display
// ---------------------------------------------------------------------------

int32_t TVirtualListViewCore::RowCount() const {
  return filterOn_ ? static_cast<int32_t>(shown_.size()) : ItemCount();
}

int32_t TVirtualListViewCore::RowToItemIndex(int32_t ARow) const {
  if (ARow < 0) return -1;
  int32_t index = ARow;
  if (filterOn_) {
    if (static_cast<size_t>(ARow) >= shown_.size()) return -1;
    index = shown_[static_cast<size_t>(ARow)];
  }
  // shown_ may be older than the array, so a position past the array's end counts as no item.
  return index < ItemCount() ? index : -1;
}

// Not const, because a dynamic column asks a handler that may change the item. Unlike GetCellText
// this applies the column's format.
std::string TVirtualListViewCore::CellDisplayText(int32_t ARow, int32_t AViewColumn) {
  const int32_t index = RowToItemIndex(ARow);
  const TVirtualListViewColumnInfo* info = ColumnAt(AViewColumn);
  if (index < 0 || info == nullptr) return "";
  const auto number = static_cast<size_t>(info->Index);
  TVirtualListViewItem& item = items_[static_cast<size_t>(index)];
  switch (info->ColumnType) {
    case vlvColCustomStr:
      if (number >= item.Texts.size()) return "";
      return FormatVirtualListText(info->FormatType, info->OptionMap, item.Texts[number]);
    case vlvColCustomInt:
      if (number >= item.Numbers.size()) return "";
      return FormatVirtualListNumber(info->FormatType, info->Options, item.Numbers[number],
                                     dateTimeFormat_);
    case vlvColCustomStrDynamic: {
      std::string text = number < item.Texts.size() ? item.Texts[number] : std::string();
      // The handler gets the stored text to start from and its answer is shown but not stored, so
      // it is asked each time the text is needed and should be quick. A changed id is written back
      // to the item, after a check that the item still exists.
      if (OnFetchDynamicStrColumnContent) {
        int32_t id = item.ID;
        const TKeyValueArrayObj optionMap = info->OptionMap;  // the handler may redeclare columns
        const TVirtualListViewFormatType format = info->FormatType;
        OnFetchDynamicStrColumnContent(*this, index, static_cast<int32_t>(number), id, text);
        if (index < ItemCount()) items_[static_cast<size_t>(index)].ID = id;
        return FormatVirtualListText(format, optionMap, text);
      }
      return FormatVirtualListText(info->FormatType, info->OptionMap, text);
    }
    case vlvColNone:
      break;
  }
  return "";
}

// Deselected rows set the last-selected fields too. SelectionChanged reports deselected rows
// before selected ones, so a newly selected row has the last word.
void TVirtualListViewCore::ListViewSelectItem(int32_t ARow, bool ASelected) {
  const int32_t index = RowToItemIndex(ARow);
  if (index < 0) return;
  const int32_t id = items_[static_cast<size_t>(index)].ID;
  // Stored before the event, so that the handler already finds the new values.
  lastSelectedID_ = id;
  lastSelectedRow_ = ARow;
  if (OnSelectVirtualListItem) OnSelectVirtualListItem(*this, ARow, ASelected, index, id);
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

void TVirtualListViewCore::SortAscending(TVirtualListViewColumnType AType, int32_t ANumber) {
  SortByColumn(AType, ANumber, true);
}

void TVirtualListViewCore::SortDescending(TVirtualListViewColumnType AType, int32_t ANumber) {
  SortByColumn(AType, ANumber, false);
}

namespace {

// How many items ahead the sort's scattered reads are fetched.
constexpr size_t kSortPrefetchDistance = 16;

// Puts the items in the order of APermutation (entry i: the old position of
// the item that goes to position i). Gathering into a new array reads the
// old one once and writes the new one in order.
void ApplyPermutation(TVirtualListViewItems& AItems, const std::vector<uint32_t>& APermutation) {
  // Each item is moved out of the old array, so APermutation must name every position exactly
  // once.
  TVirtualListViewItems sorted;
  sorted.reserve(AItems.size());
  const size_t count = APermutation.size();
  for (size_t i = 0; i < count; ++i) {
    // The reads jump around: ask for the item a few steps ahead early.
    if (i + kSortPrefetchDistance < count) {
      const char* ahead = reinterpret_cast<const char*>(&AItems[APermutation[i + kSortPrefetchDistance]]);
      __builtin_prefetch(ahead);
      // The last byte as well, because an item may reach across more than one cache line.
      __builtin_prefetch(ahead + sizeof(TVirtualListViewItem) - 1);
    }
    sorted.push_back(std::move(AItems[APermutation[i]]));
  }
  AItems.swap(sorted);
}

// A text sort key as two big-endian words of its first 16 bytes (zero
// padded), so that most comparisons are two integer ones; keys that agree
// there are compared in full afterwards.
struct TTextSortRecord {
  uint64_t High = 0;
  uint64_t Low = 0;
  uint32_t Index = 0;
};

// The first byte ends up highest, so comparing the integers compares the texts byte by byte: "AB"
// gives 0x4142000000000000, which is below the word of "ABC". Bytes past the end count as 0.
uint64_t BigEndianWord(const std::string& AText, size_t AOffset) {
  uint64_t word = 0;
  for (size_t i = 0; i < 8; ++i) {
    const size_t at = AOffset + i;
    const uint64_t byte = at < AText.size() ? static_cast<unsigned char>(AText[at]) : 0;
    word = (word << 8) | byte;
  }
  return word;
}

// Descending swaps the arguments of the comparison rather than reversing the result. Reversing
// would turn round the equal records too and break the promise of a stable sort.
template <typename TRecord, typename TLess>
void SortRecords(std::vector<TRecord>& ARecords, TLess ALess, bool AAscending, bool AStable) {
  auto descending = [&ALess](const TRecord& a, const TRecord& b) { return ALess(b, a); };
  if (AStable) {
    if (AAscending) {
      std::stable_sort(ARecords.begin(), ARecords.end(), ALess);
    } else {
      std::stable_sort(ARecords.begin(), ARecords.end(), descending);
    }
  } else if (AAscending) {
    std::sort(ARecords.begin(), ARecords.end(), ALess);
  } else {
    std::sort(ARecords.begin(), ARecords.end(), descending);
  }
}

// The permutation that orders the items by their SortText, compared byte
// by byte (std::string compares its bytes as unsigned: code-point order).
std::vector<uint32_t> TextSortPermutation(const TVirtualListViewItems& AItems, bool AAscending,
                                          bool AStable) {
  // Sorting small records with a prefix and an index spares the sort from moving whole items and
  // from following each text to its own memory. SortText has to be filled before.
  std::vector<TTextSortRecord> records(AItems.size());
  for (size_t i = 0; i < AItems.size(); ++i) {
    const std::string& key = AItems[i].SortText;
    records[i] = {BigEndianWord(key, 0), BigEndianWord(key, 8), static_cast<uint32_t>(i)};
  }
  auto prefixLess = [](const TTextSortRecord& a, const TTextSortRecord& b) {
    return a.High != b.High ? a.High < b.High : a.Low < b.Low;
  };
  SortRecords(records, prefixLess, AAscending, AStable);
  // Runs of equal prefixes: the whole keys decide (a stable run is still in
  // its previous order, so equal keys keep it).
  auto fullLess = [&AItems](const TTextSortRecord& a, const TTextSortRecord& b) {
    return AItems[a.Index].SortText < AItems[b.Index].SortText;
  };
  // "INTERNATIONAL TRADE" and "INTERNATIONAL TRAVEL" agree in their first 16 bytes and land in one
  // run, which is then sorted by the whole texts. Records outside a run already have their final
  // place, so only runs longer than one are touched.
  for (size_t first = 0; first < records.size();) {
    size_t last = first + 1;
    while (last < records.size() && records[last].High == records[first].High &&
           records[last].Low == records[first].Low) {
      ++last;
    }
    if (last - first > 1) {
      std::vector<TTextSortRecord> run(records.begin() + static_cast<std::ptrdiff_t>(first),
                                       records.begin() + static_cast<std::ptrdiff_t>(last));
      SortRecords(run, fullLess, AAscending, AStable);
      std::copy(run.begin(), run.end(), records.begin() + static_cast<std::ptrdiff_t>(first));
    }
    first = last;
  }
  std::vector<uint32_t> permutation(records.size());
  for (size_t i = 0; i < records.size(); ++i) permutation[i] = records[i].Index;
  return permutation;
}

struct TNumberSortRecord {
  int64_t Key = 0;
  uint32_t Index = 0;
};

std::vector<uint32_t> NumberSortPermutation(const TVirtualListViewItems& AItems, bool AAscending,
                                            bool AStable) {
  // Needs SortNumber filled in beforehand. The number fits into the record whole, so one sort
  // settles the order.
  std::vector<TNumberSortRecord> records(AItems.size());
  for (size_t i = 0; i < AItems.size(); ++i) {
    records[i] = {AItems[i].SortNumber, static_cast<uint32_t>(i)};
  }
  SortRecords(
      records, [](const TNumberSortRecord& a, const TNumberSortRecord& b) { return a.Key < b.Key; },
      AAscending, AStable);
  std::vector<uint32_t> permutation(records.size());
  for (size_t i = 0; i < records.size(); ++i) permutation[i] = records[i].Index;
  return permutation;
}

}  // namespace

// Writes a sort key into each item, sorts small records made from the keys and then moves each
// item once. With fewer than two items, an undeclared column or a dynamic one it returns without
// sorting, and OnSortingDone is not raised.
void TVirtualListViewCore::SortByColumn(TVirtualListViewColumnType AType, int32_t ANumber,
                                        bool AAscending) {
  if (items_.size() < 2 || ANumber < 0) return;
  const auto column = static_cast<size_t>(ANumber);
  std::vector<uint32_t> permutation;
  if (AType == vlvColCustomStr) {
    if (ANumber >= textCount_) return;
    const size_t count = items_.size();
    for (size_t i = 0; i < count; ++i) {
      // Each item's texts live in a block of their own, wherever it was
      // allocated: ask for the block a few items ahead early.
      if (i + kSortPrefetchDistance < count) {
        const TStrArray& ahead = items_[i + kSortPrefetchDistance].Texts;
        if (column < ahead.size()) __builtin_prefetch(&ahead[column]);
      }
      TVirtualListViewItem& item = items_[i];
      // The key is the upper-case form of the text, so the order does not depend on case. An item
      // without this cell keeps an empty key and sorts among the empty texts.
      item.SortText.clear();
      if (column < item.Texts.size()) UTF8UpperCaseAppend(item.SortText, item.Texts[column]);
    }
    permutation = TextSortPermutation(items_, AAscending, sortStable_);
  } else if (AType == vlvColCustomInt) {
    if (ANumber >= numberCount_) return;
    for (TVirtualListViewItem& item : items_) {
      // A missing number sorts as 0, the same value ItemsToArray writes for it.
      item.SortNumber = column < item.Numbers.size() ? item.Numbers[column] : 0;
    }
    permutation = NumberSortPermutation(items_, AAscending, sortStable_);
  } else {
    return;
  }
  if (sortStable_) {
    // Has to happen before the items move: it records the place each had before this sort.
    for (size_t i = 0; i < items_.size(); ++i) items_[i].OriginalIndex = static_cast<int32_t>(i);
  }
  // The edited cell would stand for another item after the sort.
  EndCellEdit();
  ApplyPermutation(items_, permutation);
  // Sorting changes no row count, so without a filter a repaint is enough. With one, shown_ names
  // positions that now hold other items.
  if (filterOn_) {
    ApplyFilter();
  } else {
    RepaintItems();
  }
  if (OnSortingDone) OnSortingDone(*this);
}

// ---------------------------------------------------------------------------
// Filter
// ---------------------------------------------------------------------------

void TVirtualListViewCore::ApplyFilter() {
  // Collects the array positions of the items that pass, in ascending order, so the rows keep the
  // order of the array. Rules name a column by type and number, not by its place on screen, and
  // compare stored values, not displayed ones.
  shown_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    const TVirtualListViewItem& item = items_[i];
    bool passes = false;
    for (const TVirtualListViewFilterRec& rule : FilterRules) {
      if (rule.Index < 0) continue;
      const auto column = static_cast<size_t>(rule.Index);
      // Text comparisons respect case, unlike the sort. A rule whose column the item has no cell
      // for is passed over.
      if (rule.RuleKind == 0 && rule.ColumnType == vlvColCustomStr && column < item.Texts.size()) {
        const std::string& text = item.Texts[column];
        switch (rule.Operator) {
          case vlvFilterEqual: passes = text == rule.Text; break;
          case vlvFilterNotEqual: passes = text != rule.Text; break;
          case vlvFilterContains: passes = text.find(rule.Text) != std::string::npos; break;
          case vlvFilterBeginsWith: passes = text.compare(0, rule.Text.size(), rule.Text) == 0; break;
          default: break;
        }
      } else if (rule.RuleKind == 1 && rule.ColumnType == vlvColCustomInt &&
                 column < item.Numbers.size()) {
        const int64_t value = item.Numbers[column];
        if (rule.Operator == vlvFilterEqual) passes = value == static_cast<int64_t>(rule.Number);
        if (rule.Operator == vlvFilterNotEqual) passes = value != static_cast<int64_t>(rule.Number);
      }
    }
    if (passes) shown_.push_back(static_cast<int32_t>(i));
  }
  // May also be called while the filter is off; the list is then prepared, but the rows stay as
  // they are.
  if (filterOn_) RefreshRowCount();
}

// ---------------------------------------------------------------------------
// Mouse, keys, header
// ---------------------------------------------------------------------------

bool TVirtualListViewCore::MouseDown(int32_t AX, int32_t ARow) {
  // Toggles the check mark and returns true only when it did. Unless checkboxViaRow_ is on, the
  // press has to fall into the zone at the left edge. Disabled items do not react.
  if (!checkboxes_) return false;
  if (!checkboxViaRow_ && AX >= kVirtualListCheckZoneWidth) return false;
  const int32_t index = RowToItemIndex(ARow);
  if (index < 0) return false;
  TVirtualListViewItem& item = items_[static_cast<size_t>(index)];
  if (!item.Enabled) return false;
  item.Checked = !item.Checked;
  // State and ID are copied before the event, because a handler that changes the items may leave
  // the reference dangling.
  const bool checked = item.Checked;
  const int32_t id = item.ID;
  if (OnCheckItem) OnCheckItem(*this, ARow, checked, index, id);
  if (viewPort_ != nullptr) viewPort_->RepaintRows(ARow, ARow);
  return true;
}

bool TVirtualListViewCore::KeyDown(TVirtualListViewKey AKey, TVirtualListViewShiftState AShift) {
  // Delete returns false even after deleting, so the view still passes the key on to the toolkit.
  // Modifiers are not looked at for this key.
  if (AKey == vlvKeyDelete) {
    if (allowDelKey_) DeleteSelected();
    return false;
  }
  // Ctrl has to be the only modifier. A, C and V count as used even when there is no handler or
  // nothing to select, which keeps the toolkit's own reaction away.
  if (AShift != vlvCtrl) return false;
  switch (AKey) {
    case vlvKeyA:
      if (multiSelect_ && viewPort_ != nullptr) viewPort_->SelectAll();
      return true;
    case vlvKeyC:
      if (OnCopy) OnCopy(*this);
      return true;
    case vlvKeyV:
      if (OnPaste) OnPaste(*this);
      return true;
    default:
      return false;
  }
}

// The selection goes first, even when the click sorts nothing: after a sort the same rows would
// stand for other items.
void TVirtualListViewCore::ColClick(int32_t AViewColumn) {
  if (viewPort_ != nullptr) viewPort_->ClearSelection();
  const TVirtualListViewColumnInfo* info = ColumnAt(AViewColumn);
  if (info == nullptr || info->ColumnType == vlvColNone || !allowSortingColumnHeaders_) return;
  const TVirtualListViewColumnType type = info->ColumnType;
  const int32_t number = info->Index;
  // One direction for the whole list, turned round at each sorting click. After an ascending sort
  // by one column, a click on another one therefore sorts descending.
  const bool ascending = nextSortAscending_;
  nextSortAscending_ = !ascending;
  SortByColumn(type, number, ascending);
}

// ---------------------------------------------------------------------------
// Rearranging
// ---------------------------------------------------------------------------

bool TVirtualListViewCore::ListViewDragOver(bool AFromSelf) const { return AFromSelf && allowItemRearranging_; }

// Moves the selected items as one block and keeps their order. In A B C D E, B dropped onto D
// gives A C D B E, and D dropped onto B gives A D B C E: moved down, the block lands behind the
// target, moved up, in front of it. False means that nothing was changed.
bool TVirtualListViewCore::ListViewDragDrop(bool AFromSelf, int32_t ATargetRow) {
  if (!ListViewDragOver(AFromSelf)) return false;
  const TIntArray selected = SelectedItemIndexes();
  if (selected.empty()) return false;
  const int32_t target = RowToItemIndex(ATargetRow);
  std::vector<bool> isSelected(items_.size(), false);
  for (int32_t index : selected) isSelected[static_cast<size_t>(index)] = true;
  // Dropped onto itself: the block stays where it is.
  if (target >= 0 && isSelected[static_cast<size_t>(target)]) return false;

  if (viewPort_ != nullptr) viewPort_->LockUpdates();
  // Item order, so that rows hidden by the filter keep their places.
  TVirtualListViewItems block;
  TVirtualListViewItems rest;
  block.reserve(selected.size());
  rest.reserve(items_.size() - selected.size());
  size_t insertAt = std::string::npos;
  size_t selectedAbove = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (static_cast<int32_t>(i) == target) {
      // Before the target when nothing selected lies above it, else after it.
      insertAt = selectedAbove == 0 ? rest.size() : rest.size() + 1;
    }
    if (isSelected[i]) {
      block.push_back(std::move(items_[i]));
      if (target >= 0 && static_cast<int32_t>(i) < target) ++selectedAbove;
    } else {
      rest.push_back(std::move(items_[i]));
    }
  }
  // A drop below the rows goes to the end of the array, also behind items the filter hides.
  if (target < 0) insertAt = rest.size();
  insertAt = std::min(insertAt, rest.size());
  rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(insertAt),
              std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
  items_ = std::move(rest);
  // The rows stand for other items now, so the old selection would mark the wrong ones.
  if (viewPort_ != nullptr) viewPort_->ClearSelection();
  ItemsReordered();
  if (viewPort_ != nullptr) viewPort_->UnlockUpdates();
  if (OnRearrangingDone) OnRearrangingDone(*this);
  return true;
}

// ---------------------------------------------------------------------------
// The model
// ---------------------------------------------------------------------------

namespace {

Qt::Alignment ToQtAlignment(TAlignment AAlignment) {
  switch (AAlignment) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify: break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

TVirtualListViewModel::TVirtualListViewModel(TVirtualListViewCore& ACore,
                                             const QWidget* AFontSource, QObject* AParent)
    : QAbstractTableModel(AParent), core_(ACore), fontSource_(AFontSource) {}

// The number last announced to the view, not the core's: Qt requires that counts change only
// between its begin and end calls, while the core's array changes earlier.
int TVirtualListViewModel::rowCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : rows_;
}

int TVirtualListViewModel::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : columns_;
}

Qt::ItemFlags TVirtualListViewModel::flags(const QModelIndex& AIndex) const {
  // No drop flags are given; the view's own drag handlers decide about drops without asking the
  // model.
  if (!AIndex.isValid()) return Qt::NoItemFlags;
  // No ItemIsUserCheckable: the core's check zone decides, not the delegate.
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (core_.AllowItemRearranging()) result |= Qt::ItemIsDragEnabled;
  return result;
}

QVariant TVirtualListViewModel::data(const QModelIndex& AIndex, int ARole) const {
  if (!AIndex.isValid() || AIndex.parent().isValid() || AIndex.row() >= rows_ ||
      AIndex.column() >= columns_) {
    return {};
  }
  // CellData can run the application's handler for dynamic columns, and an exception from it must
  // not travel through Qt's painting code. The cell is left blank instead.
  try {
    return CellData(AIndex.row(), AIndex.column(), ARole);
  } catch (const std::exception&) {
    return {};
  } catch (...) {
    return {};
  }
}

QVariant TVirtualListViewModel::CellData(int32_t ARow, int32_t AColumn, int ARole) const {
  // Roles without an answer are turned away before the row is looked up, since the view asks for
  // many roles per cell.
  switch (ARole) {
    case Qt::DisplayRole:
    case Qt::CheckStateRole:
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole:
    case Qt::TextAlignmentRole:
      break;
    default:
      return {};
  }
  const int32_t index = core_.RowToItemIndex(ARow);
  // The core may have fewer rows than were last announced, so a row without an item gets an empty
  // answer.
  if (index < 0) return {};
  // Called for each request that gets this far, so several times for one painted cell.
  if (rowProbe_) rowProbe_(ARow);
  const TVirtualListViewItem& item = core_.Items()[static_cast<size_t>(index)];
  switch (ARole) {
    case Qt::DisplayRole:
      return QString::fromStdString(core_.CellDisplayText(ARow, AColumn));
    case Qt::CheckStateRole:
      // The check mark belongs to the item, so only the first view column shows it.
      if (AColumn != 0 || !core_.Checkboxes()) return {};
      return static_cast<int>(item.Checked ? Qt::Checked : Qt::Unchecked);
    case Qt::ForegroundRole:
      if (core_.DefaultDraw()) return {};
      return QBrush(ColorToQColor(item.FontColor));
    case Qt::FontRole: {
      // Without a style of its own the item needs no font, and the view's font is used.
      if (core_.DefaultDraw() || item.FontStyle == 0) return {};
      QFont font = fontSource_ != nullptr ? fontSource_->font() : QFont();
      font.setBold((item.FontStyle & vlvFontBold) != 0);
      font.setItalic((item.FontStyle & vlvFontItalic) != 0);
      font.setUnderline((item.FontStyle & vlvFontUnderline) != 0);
      font.setStrikeOut((item.FontStyle & vlvFontStrikeOut) != 0);
      return font;
    }
    case Qt::BackgroundRole: {
      // The empty cells of a selected row, while the list has the focus.
      if (core_.DefaultDraw() || AColumn == 0 || !highlightTest_ || !highlightTest_(ARow)) return {};
      // The text is worked out to learn whether the cell is empty, so a dynamic column's handler
      // is asked here as well as for the display.
      if (!core_.CellDisplayText(ARow, AColumn).empty()) return {};
      const TColor color = core_.ColorHighlight();
      // With the default colour no brush is given, and the delegate leaves the palette's highlight
      // in place.
      if (color == clDefault) return {};
      return QBrush(ColorToQColor(color));
    }
    case Qt::TextAlignmentRole: {
      const TVirtualListViewColumnInfo* info = core_.ColumnAt(AColumn);
      return static_cast<int>(ToQtAlignment(info != nullptr ? info->Alignment : taLeftJustify));
    }
    default:
      return {};
  }
}

QVariant TVirtualListViewModel::headerData(int ASection, Qt::Orientation AOrientation,
                                           int ARole) const {
  if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= columns_) return {};
  const TVirtualListViewColumnInfo* info = core_.ColumnAt(ASection);
  if (info == nullptr) return {};
  if (ARole == Qt::DisplayRole) return QString::fromStdString(info->Caption);
  if (ARole == Qt::TextAlignmentRole) return static_cast<int>(ToQtAlignment(info->Alignment));
  return {};
}

// The reset makes the view drop its selection and forget its row positions. Columns are taken over
// as well, so both counts match the core afterwards.
void TVirtualListViewModel::ResetRows(int32_t ARows) {
  beginResetModel();
  rows_ = std::max(ARows, 0);
  columns_ = core_.ViewColumnCount();
  endResetModel();
}

// From 3 to 5 rows, rows 3 and 4 are inserted. A smaller number is no append and falls back to a
// reset; an equal one does nothing.
void TVirtualListViewModel::AppendRows(int32_t ARows) {
  if (ARows <= rows_) {
    if (ARows != rows_) ResetRows(ARows);
    return;
  }
  beginInsertRows(QModelIndex(), rows_, ARows - 1);
  rows_ = ARows;
  endInsertRows();
}

void TVirtualListViewModel::AppendColumn() {
  const int32_t columns = core_.ViewColumnCount();
  // The count may already be up to date because ResetRows takes over the columns too; inserting
  // again would announce columns that do not exist.
  if (columns <= columns_) return;
  beginInsertColumns(QModelIndex(), columns_, columns - 1);
  columns_ = columns;
  endInsertColumns();
}

// The limits come from the caller and are cut to the rows there are. Without rows or columns there
// is no valid index to report.
void TVirtualListViewModel::RowsChanged(int32_t AFirst, int32_t ALast) {
  AFirst = std::max(AFirst, 0);
  ALast = std::min(ALast, rows_ - 1);
  if (AFirst > ALast || columns_ == 0) return;
  emit dataChanged(index(AFirst, 0), index(ALast, columns_ - 1));
}

void TVirtualListViewModel::HeaderChanged() {
  if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

namespace {

// Paints the highlight of a selected cell with its background brush when
// the model gives one (the list's own highlight colour of empty cells).
class TVirtualListViewDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base call comes first, since it fills backgroundBrush from the model's BackgroundRole.
  // Both colour groups are changed because a window that is not in front paints with the inactive
  // one.
  void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override {
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    if ((AOption->state & QStyle::State_Selected) &&
        AOption->backgroundBrush.style() != Qt::NoBrush) {
      AOption->palette.setBrush(QPalette::Active, QPalette::Highlight, AOption->backgroundBrush);
      AOption->palette.setBrush(QPalette::Inactive, QPalette::Highlight, AOption->backgroundBrush);
    }
  }
};

TVirtualListViewKey ToListKey(int AKey) {
  switch (AKey) {
    case Qt::Key_A: return vlvKeyA;
    case Qt::Key_C: return vlvKeyC;
    case Qt::Key_V: return vlvKeyV;
    case Qt::Key_Delete: return vlvKeyDelete;
    default: return vlvKeyOther;
  }
}

// The keypad flag is left out, so it does not spoil the exact comparison with Ctrl in KeyDown.
TVirtualListViewShiftState ToShiftState(Qt::KeyboardModifiers AModifiers) {
  TVirtualListViewShiftState state = 0;
  if (AModifiers & Qt::ShiftModifier) state |= vlvShift;
  if (AModifiers & Qt::ControlModifier) state |= vlvCtrl;
  if (AModifiers & Qt::AltModifier) state |= vlvAlt;
  if (AModifiers & Qt::MetaModifier) state |= vlvMeta;
  return state;
}

}  // namespace

// What the core asks of the view.
class TVirtualListView::TPort : public TVirtualListViewPort {
 public:
  explicit TPort(TVirtualListView& AView) : view_(AView) {}

  void RowsReset(int32_t ARowCount) override { view_.model_->ResetRows(ARowCount); }
  void RowsAppended(int32_t ARowCount) override { view_.model_->AppendRows(ARowCount); }
  void RepaintRows(int32_t AFirst, int32_t ALast) override {
    view_.model_->RowsChanged(AFirst, ALast);
  }
  // The view keeps nothing per row, so a repaint of what shows is enough;
  // a data change over every row would cost the view a pass over them all.
  void RepaintAll() override { view_.viewport()->update(); }
  void ColumnAppended(int32_t AViewColumn, int32_t AWidth) override {
    // The header has a section for the new column only after the model announced it, so the width
    // comes second. A width below 1 is raised to 1.
    view_.model_->AppendColumn();
    if (AViewColumn < view_.header()->count()) {
      view_.header()->resizeSection(AViewColumn, std::max(AWidth, 1));
    }
  }
  void HeaderChanged() override { view_.model_->HeaderChanged(); }
  void LockUpdates() override {
    // Counted, so that locks can be nested; only the outermost pair switches painting off and on.
    if (view_.lockDepth_++ == 0) view_.viewport()->setUpdatesEnabled(false);
  }
  void UnlockUpdates() override {
    // An unlock without a lock is ignored, so the depth cannot become negative and upset the next
    // pair.
    if (view_.lockDepth_ <= 0) return;
    if (--view_.lockDepth_ == 0) {
      view_.viewport()->setUpdatesEnabled(true);
      view_.viewport()->update();
    }
  }
  TVirtualListRowRanges SelectedRowRanges() const override {
    TVirtualListRowRanges ranges;
    const int32_t rows = view_.model_->rowCount();
    for (const QItemSelectionRange& range : view_.selectionModel()->selection()) {
      if (range.parent().isValid()) continue;
      const int32_t top = std::max(range.top(), 0);
      const int32_t bottom = std::min(range.bottom(), rows - 1);
      if (top <= bottom) ranges.emplace_back(top, bottom);
    }
    std::sort(ranges.begin(), ranges.end());
    // Ranges of several columns of one row block overlap: merge them.
    TVirtualListRowRanges merged;
    for (const auto& range : ranges) {
      // Adjacent ranges are joined as well as overlapping ones: 2-4, 2-4 and 5-6 become 2-6. This
      // needs the ranges sorted by their first row. The result holds each selected row once.
      if (!merged.empty() && range.first <= merged.back().second + 1) {
        merged.back().second = std::max(merged.back().second, range.second);
      } else {
        merged.push_back(range);
      }
    }
    return merged;
  }
  // Quiet on purpose: clearing before a sort or delete is no choice of the user, so no selection
  // events are raised. The old flag is put back rather than set to true, in case reporting was off
  // already.
  void ClearSelection() override {
    const bool report = view_.reportSelection_;
    view_.reportSelection_ = false;
    view_.selectionModel()->clearSelection();
    view_.reportSelection_ = report;
  }
  void SelectAll() override { view_.selectAll(); }
  void OptionsChanged() override { view_.ApplyOptions(); }
  void ShowCellEditor(const TVirtualListViewCellInfo& ACell,
                      const TVirtualListViewColumnInfo& AColumn,
                      const std::string& AShown) override {
    view_.MakeCellEditor(ACell, AColumn, AShown);
  }
  std::string CellEditorText() const override { return view_.CellEditorValue(); }
  void DestroyCellEditor() override { view_.RemoveCellEditor(); }
  void ScrollRowIntoView(int32_t ARow) override {
    if (ARow < 0 || ARow >= view_.model_->rowCount()) return;
    // Vertically only: the column stays where ScrollColumnIntoView put it.
    QScrollBar* bar = view_.horizontalScrollBar();
    const int position = bar->value();
    view_.scrollTo(view_.model_->index(ARow, 0));
    bar->setValue(position);
  }

 private:
  TVirtualListView& view_;
};

TVirtualListView::TVirtualListView(QWidget* AParent)
    : QTreeView(AParent), port_(std::make_unique<TPort>(*this)), dragToken_(kDragMimeFormat) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The toolkit's sorting stays off because clicks on the header go to ColClick, and the core
  // sorts its own array.
  setSortingEnabled(false);
  setDropIndicatorShown(false);
  setItemDelegate(new TVirtualListViewDelegate(this));

  QHeaderView* head = header();
  head->setStretchLastSection(false);
  head->setSectionsMovable(false);
  head->setSectionsClickable(true);
  head->setSectionResizeMode(QHeaderView::Interactive);
  head->setMinimumSectionSize(1);

  // The same object three times: as the core with the data, as the source of the font and as the
  // parent.
  model_ = new TVirtualListViewModel(*this, this, this);
  model_->SetHighlightTest([this](int32_t ARow) {
    return hasFocus() && selectionModel() != nullptr &&
           selectionModel()->isRowSelected(ARow, QModelIndex());
  });
  setModel(model_);
  // Has to follow setModel, which creates the selection model this connects to.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& ASelected, const QItemSelection& ADeselected) {
            SelectionChanged(ASelected, ADeselected);
          });
  connect(head, &QHeaderView::sectionClicked, this, [this](int ASection) { ColClick(ASection); });
  // Scrolling and the start of a column resize drop an edit in progress.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The editor is placed once and does not follow its cell, so it has to go when columns or rows
  // shift under it.
  connect(head, &QHeaderView::sectionResized, this, [this](int, int, int) { EndCellEdit(); });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { EndCellEdit(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { EndCellEdit(); });

  SetColorHighlight(QColorToColor(palette().color(QPalette::Active, QPalette::Highlight)));
  SetDateTimeFormat(DateTimeFormatSettingsFromSystem());
  // The port works on model_ and the header, so it is attached only when they are ready. The
  // setters above ran without it and repainted nothing; ApplyOptions below then brings the
  // toolkit's switches in line with the core's options.
  SetViewPort(port_.get());
  ApplyOptions();
}

TVirtualListView::~TVirtualListView() {
  // An open editor is a child of the viewport and is destroyed only later, by the base class.
  // Without this its last events would call a filter whose object is half gone.
  if (editor_ != nullptr) {
    editor_->removeEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(editor_.data()); combo && combo->lineEdit()) {
      combo->lineEdit()->removeEventFilter(this);
    }
  }
  // From here on the core finds no port and cannot reach the view any more.
  SetViewPort(nullptr);
  // The model reads the core, which goes before the QTreeView part does.
  setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

// Sets the toolkit's switches from the core's options. It runs on each option change and does
// everything again, so it does not matter which option changed.
void TVirtualListView::ApplyOptions() {
  setSelectionMode(MultiSelect() ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
  const bool rearranging = AllowItemRearranging();
  setDragEnabled(rearranging);
  setAcceptDrops(rearranging);
  viewport()->setAcceptDrops(rearranging);
  setDragDropMode(rearranging ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
  // Emptied first, so that a list without check boxes keeps no images, and the others are drawn
  // for the present look of the view.
  checkImages_ = TCheckBoxImageList();
  if (Checkboxes()) DrawCheckBoxStateImages(checkImages_, this);
}

// Takes its x from the first visible column, so a press right of the last column still finds its
// row, where indexAt would find nothing. Gives -1 below the last row and when no column is
// visible.
int32_t TVirtualListView::RowAt(int32_t AY) const {
  const QHeaderView* head = header();
  for (int32_t column = 0; column < head->count(); ++column) {
    if (head->isSectionHidden(column) || head->sectionSize(column) <= 0) continue;
    const QModelIndex index = indexAt(QPoint(head->sectionViewportPosition(column), AY));
    return index.isValid() ? index.row() : -1;
  }
  return -1;
}

void TVirtualListView::SelectionChanged(const QItemSelection& ASelected,
                                        const QItemSelection& ADeselected) {
  // Off while the port clears the selection on behalf of the core.
  if (!reportSelection_) return;
  if (!OnSelectVirtualListItem) {
    // Only the last selected row is remembered; a range is not walked.
    if (!ASelected.isEmpty()) ListViewSelectItem(ASelected.last().bottom(), true);
    return;
  }
  // Ranges may cover the same row once per column, so the rows are sorted and repeats removed; the
  // handler then hears of each row once per list.
  auto rowsOf = [](const QItemSelection& ARanges) {
    TIntArray rows;
    for (const QItemSelectionRange& range : ARanges) {
      if (range.parent().isValid()) continue;
      for (int32_t row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
  };
  for (int32_t row : rowsOf(ADeselected)) ListViewSelectItem(row, false);
  for (int32_t row : rowsOf(ASelected)) ListViewSelectItem(row, true);
}

// Typing letters does not move the current row. The toolkit's search would also fetch the display
// text of row after row, which is slow for long lists and runs handlers of dynamic columns.
void TVirtualListView::keyboardSearch(const QString& /*ASearch*/) {}

void TVirtualListView::keyPressEvent(QKeyEvent* AEvent) {
  // The core is asked first; keys it does not use up go on to the toolkit, for example the arrow
  // keys.
  if (KeyDown(ToListKey(AEvent->key()), ToShiftState(AEvent->modifiers()))) {
    // Ctrl+C would put the current cell on the clipboard after OnCopy.
    AEvent->accept();
    return;
  }
  QTreeView::keyPressEvent(AEvent);
}

void TVirtualListView::mousePressEvent(QMouseEvent* AEvent) {
  // The editor stored its value when the press took its focus.
  EndCellEdit();
  // The toolkit selects first, so a handler of the check event already finds the new selection.
  QTreeView::mousePressEvent(AEvent);
  const QPoint point = AEvent->position().toPoint();
  MouseDown(point.x(), RowAt(point.y()));
}

void TVirtualListView::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  EndCellEdit();
  // The second press of a double click toggles as well.
  QTreeView::mouseDoubleClickEvent(AEvent);
  const QPoint point = AEvent->position().toPoint();
  MouseDown(point.x(), RowAt(point.y()));
  // After the toolkit's handling, which may scroll to the pressed cell and
  // would so end an edit begun before it.
  const TVirtualListViewCellInfo cell = GetCellInfoAt(point.x(), point.y());
  // Right of the last column the cell has a row but no column, and then no edit begins.
  if (cell.ListItem >= 0 && cell.ViewColumn >= 0 && cell.EditType != vlvEditNone) {
    BeginCellEdit(cell);
  }
}

// ---------------------------------------------------------------------------
// The view: in-place editing
// ---------------------------------------------------------------------------

namespace {

constexpr int kEditorDropDownRows = 16;  // rows the combo box's list shows

// Shift+Tab is recognised in both forms, as a key of its own and as Tab with the Shift flag.
TVirtualListViewEditorKey ToEditorKey(const QKeyEvent* AEvent) {
  switch (AEvent->key()) {
    case Qt::Key_Escape: return vlvEditorKeyEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vlvEditorKeyEnter;
    case Qt::Key_Backtab: return vlvEditorKeyBackTab;
    case Qt::Key_Tab:
      return (AEvent->modifiers() & Qt::ShiftModifier) ? vlvEditorKeyBackTab : vlvEditorKeyTab;
    default: return vlvEditorKeyOther;
  }
}

}  // namespace

// Hidden columns are listed with width 0 instead of being left out, so a position in the result is
// the view column, and VirtualListColumnAtX passes over them.
TIntArray TVirtualListView::ColumnWidths() const {
  TIntArray widths;
  const QHeaderView* head = header();
  for (int32_t column = 0; column < ViewColumnCount() && column < head->count(); ++column) {
    widths.push_back(head->isSectionHidden(column) ? 0 : head->sectionSize(column));
  }
  return widths;
}

// The scroll bar's value can be used as a distance in pixels because the constructor sets
// horizontal scrolling per pixel.
TVirtualListViewCellInfo TVirtualListView::GetCellInfoAt(int32_t AX, int32_t AY) const {
  const int32_t row = RowAt(AY);
  if (row < 0) return {};
  const int32_t column = VirtualListColumnAtX(ColumnWidths(), AX, horizontalScrollBar()->value());
  return column < 0 ? GetRowCellInfo(row) : GetCellInfo(row, column);
}

void TVirtualListView::ScrollColumnIntoView(int32_t AViewColumn) {
  const TIntArray widths = ColumnWidths();
  if (AViewColumn < 0 || AViewColumn >= static_cast<int32_t>(widths.size())) return;
  QScrollBar* bar = horizontalScrollBar();
  bar->setValue(VirtualListScrollPosForColumn(widths, AViewColumn, bar->value(),
                                              viewport()->width(), bar->maximum()));
}

QRect TVirtualListView::GetCellRect(int32_t ARow, int32_t AViewColumn, bool AScrollIntoView) {
  if (ARow < 0 || ARow >= model_->rowCount() || AViewColumn < 0 ||
      AViewColumn >= model_->columnCount()) {
    return {};
  }
  // Before the rectangle is measured, because visualRect counts from the visible area and
  // scrolling would make the result stale.
  if (AScrollIntoView) {
    ScrollColumnIntoView(AViewColumn);
    port_->ScrollRowIntoView(ARow);
  }
  return visualRect(model_->index(ARow, AViewColumn));
}

// Tied to the edit, not only to the widget, so the result is null as soon as the edit is over.
QWidget* TVirtualListView::CellEditor() const { return Editing() ? editor_.data() : nullptr; }

// Creates a line edit for plain text and a combo box for the other edit types, shows it over the
// cell and gives it the focus. Runs before the core marks the edit as begun, so scrolling and
// focus changes here neither store nor end anything.
void TVirtualListView::MakeCellEditor(const TVirtualListViewCellInfo& ACell,
                                      const TVirtualListViewColumnInfo& AColumn,
                                      const std::string& AShown) {
  RemoveCellEditor();
  const QRect rect = GetCellRect(ACell.ListItem, ACell.ViewColumn, true);
  QWidget* editor = nullptr;
  if (ACell.EditType == vlvEditText) {
    auto* edit = new QLineEdit(viewport());
    edit->setText(QString::fromStdString(AShown));
    edit->setAlignment(ToQtAlignment(AColumn.Alignment));
    edit->installEventFilter(this);
    editor = edit;
  } else {
    auto* combo = new QComboBox(viewport());
    combo->setMaxVisibleItems(kEditorDropDownRows);
    // Free text is allowed for one edit type only; with the others the user has to pick from the
    // options.
    combo->setEditable(ACell.EditType == vlvEditDropDown);
    for (const std::string& option : AColumn.Options) combo->addItem(QString::fromStdString(option));
    const QString shown = QString::fromStdString(AShown);
    if (combo->isEditable()) {
      combo->setEditText(shown);
      // The keys and the focus of an editable combo box go to its inner line edit, so that is
      // watched as well as the box itself.
      combo->lineEdit()->installEventFilter(this);
    } else {
      // The text must match an option exactly, including case. If none does, the index is -1 and
      // the box starts with nothing chosen.
      combo->setCurrentIndex(combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    combo->installEventFilter(this);
    editor = combo;
  }
  editor_ = editor;
  editor->setGeometry(rect);
  editor->show();
  editor->setFocus(Qt::OtherFocusReason);
}

void TVirtualListView::RemoveCellEditor() {
  if (editor_ == nullptr) return;
  QWidget* editor = editor_.data();
  // Cleared at once, so a second call caused by the focus change below finds nothing left to
  // remove.
  editor_ = nullptr;
  // Detached first: losing the focus below must store nothing.
  editor->removeEventFilter(this);
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit()) {
    combo->lineEdit()->removeEventFilter(this);
  }
  const QWidget* focus = QApplication::focusWidget();
  // The focus returns to the list only if the editor had it. When the user clicked into another
  // control, it stays there.
  if (focus != nullptr && (focus == editor || editor->isAncestorOf(focus))) {
    setFocus(Qt::OtherFocusReason);
  }
  editor->hide();
  // Later: this may run inside one of the editor's own event handlers.
  editor->deleteLater();
}

std::string TVirtualListView::CellEditorValue() const {
  if (auto* edit = qobject_cast<QLineEdit*>(editor_.data())) return edit->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(editor_.data())) {
    return combo->currentText().toStdString();
  }
  // Without an editor the none marker tells CommitCellEdit to store nothing, which an empty text
  // would not.
  return kNoneMarker;
}

bool TVirtualListView::IsEditorObject(const QObject* AObject) const {
  if (editor_ == nullptr || AObject == nullptr) return false;
  if (AObject == editor_.data()) return true;
  const auto* combo = qobject_cast<const QComboBox*>(editor_.data());
  return combo != nullptr && combo->lineEdit() != nullptr && AObject == combo->lineEdit();
}

bool TVirtualListView::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Events of other objects, and those that arrive before the edit has begun or after it has
  // ended, get the default treatment.
  if (!IsEditorObject(AWatched) || !Editing()) return QTreeView::eventFilter(AWatched, AEvent);
  switch (AEvent->type()) {
    case QEvent::KeyPress: {
      const TVirtualListViewEditorKey key = ToEditorKey(static_cast<QKeyEvent*>(AEvent));
      if (key != vlvEditorKeyOther) {
        EditorKeyDown(key);
        // Swallowed, because the edit may be over and the editor waiting for its deletion.
        return true;
      }
      break;
    }
    case QEvent::ShortcutOverride:
      // Escape, Enter and Tab belong to the editor, not to a shortcut.
      if (ToEditorKey(static_cast<QKeyEvent*>(AEvent)) != vlvEditorKeyOther) {
        // Accepting makes Qt deliver the key as an ordinary key press afterwards, and that arrives
        // in the case above.
        AEvent->accept();
        return true;
      }
      break;
    case QEvent::FocusOut: {
      const auto* focus = static_cast<QFocusEvent*>(AEvent);
      // The combo box's own list (or the edit's context menu): the focus
      // comes back when it closes. Or the focus passing inside the editor.
      if (focus->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget() != nullptr) {
        break;
      }
      const QWidget* now = QApplication::focusWidget();
      if (now != nullptr && (now == editor_.data() || editor_->isAncestorOf(now))) break;
      // Stores but does not close: the editor stays until a key, a press in the list or scrolling
      // ends the edit.
      CommitCellEdit();
      break;
    }
    default:
      break;
  }
  return QTreeView::eventFilter(AWatched, AEvent);
}

const char* TVirtualListView::DragMimeFormat() { return kDragMimeFormat; }

QMimeData* TVirtualListView::MakeDragMimeData() const { return dragToken_.MakeMimeData(); }

bool TVirtualListView::IsOwnDrag(const QDropEvent* AEvent) const { return dragToken_.IsOwnDrag(AEvent, this); }

void TVirtualListView::startDrag(Qt::DropActions /*ASupportedActions*/) {
  // Passing true asks whether the list's own rows may be moved; this drag is its own by
  // definition.
  if (!ListViewDragOver(true) || selectionModel()->selection().isEmpty()) return;
  // Our own drag: the toolkit's would copy every selected row's data and
  // remove the rows from the model after a move.
  auto* drag = new QDrag(this);
  drag->setMimeData(MakeDragMimeData());
  // Runs until the drag is over. A drop on this list has then been handled by dropEvent, so the
  // result is not needed.
  drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void TVirtualListView::AnswerDrag(QDragMoveEvent* AEvent) const {
  if (ListViewDragOver(IsOwnDrag(AEvent))) {
    AEvent->setDropAction(Qt::MoveAction);
    AEvent->accept();
  } else {
    AEvent->ignore();
  }
}

void TVirtualListView::dragEnterEvent(QDragEnterEvent* AEvent) { AnswerDrag(AEvent); }

void TVirtualListView::dragMoveEvent(QDragMoveEvent* AEvent) {
  // Called first because the toolkit gives its own answer to the drag, which AnswerDrag then
  // replaces.
  QTreeView::dragMoveEvent(AEvent);  // scrolls near the edges
  AnswerDrag(AEvent);
}

void TVirtualListView::dropEvent(QDropEvent* AEvent) {
  // The toolkit's dropEvent is not called, so scrolling begun near an edge has to be stopped here.
  stopAutoScroll();
  const bool own = IsOwnDrag(AEvent);
  if (!ListViewDragOver(own)) {
    AEvent->ignore();
    return;
  }
  AEvent->setDropAction(Qt::MoveAction);
  AEvent->accept();
  // Only the height of the drop point counts. Below the last row RowAt gives -1, which moves the
  // block to the end.
  ListViewDragDrop(own, RowAt(AEvent->position().toPoint().y()));
}

}  // namespace tally
