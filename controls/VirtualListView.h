#pragma once
// The virtual list view: a report-style list whose rows live in its own
// array of records. The owner declares text, number and dynamic text
// columns, adds items with an ID, a check state and cell values, and gets
// them back as a two-dimensional text array for saving. The settings
// container's list option, the column dialog of the file list and the
// settings object's registered lists are built on it.
//
// Three objects, as in the file list:
//  - TVirtualListViewCore owns the items, the column records, the options,
//    the shown-row map of the filter and every rule: cell texts and number
//    formats, check toggling, keys, header-click sorting, filtering,
//    deleting and rearranging. It knows no widget; it talks to whatever
//    shows it through a TVirtualListViewPort (rows, repaints, header,
//    selection), so it is tested without a display.
//  - TVirtualListViewModel is a QAbstractTableModel over the core in
//    owner-data style: it keeps a row and a column count, changed only when
//    the core says so, and formats the cells the view asks for (display,
//    check state, foreground, background, font, alignment) and nothing
//    else. A million items cost nothing until they are painted.
//  - TVirtualListView is a QTreeView in report style (no root decoration,
//    uniform row heights, whole-row selection, header sections that cannot
//    be moved, so that view order is declaration order) which is also the
//    core: every operation below is called on the view itself.
//
// Rows: a shown row r stands for item r while FilterOn is off and for item
// ShownList()[r] while it is on; everything that takes a row maps it first.
// BeginUpdate / EndUpdate wrap bulk work in one model reset; one AddItem
// outside an update inserts one row. Nothing throws out of the model.
//
// In-place editing: a double click on a cell whose column has an edit type
// (of an enabled item) opens an editor over the cell, a line edit aligned
// like its column or a combo box of the column's options. The life cycle
// (BeginCellEdit, CommitCellEdit, EndCellEdit) and the keys (Escape drops,
// Enter stores and moves one row down, Tab and Shift+Tab store and move to
// the next or previous editable cell, wrapping into the next or previous
// row) live in the core; the view only makes, places and removes the
// editor through the port, and routes the editor's keys and focus loss to
// the core instead of the toolkit's own editing. Losing the focus stores
// the value and leaves the editor in place; a click on the list, scrolling
// either way and the start of a column resize end the edit and drop
// whatever was typed since; so does anything that reorders or removes rows
// (a sort, the filter, deleting, dropping, clearing), since the edited cell
// would then stand for another item. Columns shown through their options
// are edited in the shown form and stored in the stored form.

#include "controls/ImageCheckBox.h"
#include "controls/QKLControlHelpers.h"
#include "core/QKLAlignment.h"
#include "core/QKLArrayObjects.h"
#include "core/QKLBasic.h"
#include "core/QKLColors.h"
#include "core/QKLDateTime.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QPointer>
#include <QRect>
#include <QTreeView>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QMimeData;

namespace tally {

// ---------------------------------------------------------------------------
// Kinds and records
// ---------------------------------------------------------------------------

enum TVirtualListViewColumnType : int32_t {
  vlvColNone = 0,
  vlvColCustomStr = 1,         // text column
  vlvColCustomInt = 2,         // number column (64-bit values)
  vlvColCustomStrDynamic = 3,  // text column whose shown text the owner gives at paint time
};

enum TVirtualListViewFormatType : int32_t {
  vlvFormatDefault = 0,
  vlvFormatShowOption,        // numbers: the option with that index; texts: the option map's value
  vlvFormatSecToHMS,          // seconds as hh:nn:ss
  vlvFormatSecToMSorHMS,      // seconds as nn:ss, hh:nn:ss from one hour
  vlvFormatBytesToBestUnit,   // a file size
  vlvFormatFileDate,          // a packed DOS file date and time
  vlvFormat100To1Percent,     // hundredths of a percent: 12345 is "123.45 %"
  vlvFormatLeadingZeros2,
  vlvFormatLeadingZeros3,
  vlvFormatLeadingZeros4,
};

enum TVirtualListViewEditType : int32_t {
  vlvEditNone = 0,
  vlvEditText,
  vlvEditDropDown,
  vlvEditDropDownList,
};

// The font style set of a row (bits).
using TVirtualListViewFontStyles = uint8_t;
inline constexpr TVirtualListViewFontStyles vlvFontBold = 1;
inline constexpr TVirtualListViewFontStyles vlvFontItalic = 2;
inline constexpr TVirtualListViewFontStyles vlvFontUnderline = 4;
inline constexpr TVirtualListViewFontStyles vlvFontStrikeOut = 8;

struct TVirtualListViewItem {
  int32_t ImageIndex = -1;
  int32_t ID = 0;           // the owner's identifier
  int32_t ID2 = 0;          // a second identifier (set only by ArrayToItems)
  TStrArray Texts;          // by text column number; as long as the text column count
  TInt64Array Numbers;      // by number column number; as long as the number column count
  std::string SortText;     // sort key, written by sorting
  int64_t SortNumber = 0;   // sort key, written by sorting
  TColor FontColor = clBlack;
  TColor BackColor = clWhite;  // kept with the item; nothing draws it
  TVirtualListViewFontStyles FontStyle = 0;
  int32_t OriginalIndex = 0;  // position before the last stable sort
  bool Enabled = true;        // the check box may be toggled
  bool Checked = false;
};
using TVirtualListViewItems = std::vector<TVirtualListViewItem>;

struct TVirtualListViewColumnInfo {
  int32_t ColumnID = 0;  // the owner's identifier
  TVirtualListViewColumnType ColumnType = vlvColNone;
  std::string Caption;
  int32_t Index = 0;  // number within its kind: position in Texts (text, dynamic) or Numbers
  int32_t Width = 0;  // pixels
  TAlignment Alignment = taLeftJustify;
  TVirtualListViewFormatType FormatType = vlvFormatDefault;
  TVirtualListViewEditType EditType = vlvEditNone;
  TStrArray Options;            // the option texts (text columns: the shown values)
  TKeyValueArrayObj OptionMap;  // text columns: stored key to shown value
};
using TVirtualListViewColumnInfos = std::vector<TVirtualListViewColumnInfo>;

// One cell, as handed to events. The defaults are the value for no cell.
struct TVirtualListViewCellInfo {
  int32_t ItemID = -1;
  int32_t ColumnID = -1;
  int32_t ItemID2 = 0;
  int32_t ItemIndex = -1;
  int32_t ViewColumn = -1;
  int32_t ColumnInfoIndex = -1;
  int32_t ListItem = -1;  // the shown row; -1: no cell
  TVirtualListViewColumnType ColumnType = vlvColNone;
  TVirtualListViewEditType EditType = vlvEditNone;
  TVirtualListViewFormatType FormatType = vlvFormatDefault;
  std::string Text;  // GetCellText of the cell
};

// A filter rule (see ApplyFilter).
struct TVirtualListViewFilterRec {
  int32_t ColumnType = 0;  // 1 text column, 2 number column
  int32_t Index = 0;       // column number within the kind
  std::string Text;
  int32_t Number = 0;
  int32_t Operator = 0;  // 0 equal, 1 not equal, 2 contains, 3 begins with (texts only)
  int32_t Reserved = 0;  // not read
  int32_t RuleKind = 0;  // 0 text rule, 1 number rule
};
using TVirtualListViewFilterArray = std::vector<TVirtualListViewFilterRec>;

inline constexpr int32_t vlvFilterEqual = 0;
inline constexpr int32_t vlvFilterNotEqual = 1;
inline constexpr int32_t vlvFilterContains = 2;
inline constexpr int32_t vlvFilterBeginsWith = 3;

// Presses left of this x (viewport pixels) hit a row's check box.
inline constexpr int32_t kVirtualListCheckZoneWidth = 18;

// ---------------------------------------------------------------------------
// Cell texts
// ---------------------------------------------------------------------------

// The shown text of a number cell of AValue in the format: decimal;
// ShowOption: AOptions[s] for 0 <= s < count, else s; durations of s
// seconds; FormatFileSize of AValue; the DOS file date s as short date and
// long time (no time at midnight; "" for
// a date or time that does not exist); AValue / 100 with two decimals and
// " %"; s padded with "0" to 2, 3 or 4 characters. s is the low 32 bits of
// AValue read as a signed number. Decimal separators are NumberFormat's;
// dates take the short date and long time format of ADateFormat.
std::string FormatVirtualListNumber(
    TVirtualListViewFormatType AFormat, const TStrArray& AOptions, int64_t AValue,
    const TDateTimeFormatSettings& ADateFormat = DefaultDateTimeFormatSettings());

// The shown text of a text cell: with ShowOption the map's value for AText
// as key, or AText itself when the map has no such key; other formats
// show AText.
std::string FormatVirtualListText(TVirtualListViewFormatType AFormat,
                                  const TKeyValueArrayObj& AOptionMap, const std::string& AText);

// ---------------------------------------------------------------------------
// The core
// ---------------------------------------------------------------------------

// Inclusive row ranges, ascending and not overlapping.
using TVirtualListRowRanges = std::vector<std::pair<int32_t, int32_t>>;

// What shows the core. Every call has a no-op default: a core without a
// port shows no rows and has no selection.
class TVirtualListViewPort {
 public:
  virtual ~TVirtualListViewPort() = default;
  // The rows changed in any way: the view starts over with ARowCount rows.
  virtual void RowsReset(int32_t /*ARowCount*/) {}
  // Rows were appended; ARowCount is the new count.
  virtual void RowsAppended(int32_t /*ARowCount*/) {}
  // Rows AFirst..ALast (inclusive) show new values.
  virtual void RepaintRows(int32_t /*AFirst*/, int32_t /*ALast*/) {}
  virtual void RepaintAll() {}
  // A header column was appended at AViewColumn with the width.
  virtual void ColumnAppended(int32_t /*AViewColumn*/, int32_t /*AWidth*/) {}
  // Header captions changed.
  virtual void HeaderChanged() {}
  // The toolkit's update lock.
  virtual void LockUpdates() {}
  virtual void UnlockUpdates() {}
  // The selected rows; dropping every selection (no selection events);
  // selecting every row.
  virtual TVirtualListRowRanges SelectedRowRanges() const { return {}; }
  virtual void ClearSelection() {}
  virtual void SelectAll() {}
  // Checkboxes, MultiSelect, AllowItemRearranging or ShowIcons changed.
  virtual void OptionsChanged() {}
  // In-place editing: make the editor for ACell (of the column record
  // AColumn) showing AShown, place it over the cell (scrolled into view)
  // and give it the focus; the editor's text now (kNoneMarker when there is
  // no editor); remove the editor without reading it; show ARow.
  virtual void ShowCellEditor(const TVirtualListViewCellInfo& /*ACell*/,
                              const TVirtualListViewColumnInfo& /*AColumn*/,
                              const std::string& /*AShown*/) {}
  virtual std::string CellEditorText() const { return std::string(1, '\0'); }
  virtual void DestroyCellEditor() {}
  virtual void ScrollRowIntoView(int32_t /*ARow*/) {}
};

// The keys the cell editor hands to the core.
enum TVirtualListViewEditorKey {
  vlvEditorKeyOther,
  vlvEditorKeyEscape,
  vlvEditorKeyEnter,
  vlvEditorKeyTab,
  vlvEditorKeyBackTab,  // Shift+Tab
};

// The view column under viewport x AX with columns of AWidths from the
// left, scrolled by AScrollPos pixels (negative counts as 0): the first
// column whose right edge lies beyond AX; -1 right of all columns.
int32_t VirtualListColumnAtX(const TIntArray& AWidths, int32_t AX, int32_t AScrollPos);

// The horizontal scroll position that shows column AColumn: 0 for the
// first, AMaxPos for the last; otherwise, with p = AScrollPos (0 when
// negative), L the widths before the column, w its width and W
// AClientWidth: L + w - W + 50 (50 pixels past its right edge) when its
// right edge lies beyond the client area, else L when its left edge lies
// left of it, else p; clamped to 0..AMaxPos.
// A column that does not exist gives AScrollPos.
int32_t VirtualListScrollPosForColumn(const TIntArray& AWidths, int32_t AColumn,
                                      int32_t AScrollPos, int32_t AClientWidth, int32_t AMaxPos);

class TVirtualListViewCore;

using TVirtualListViewNotifyEvent = std::function<void(TVirtualListViewCore& Sender)>;
using TVirtualListViewSelectItemProc = std::function<void(
    TVirtualListViewCore& Sender, int32_t AItem, bool ASelected, int32_t AIndex, int32_t AID)>;
using TVirtualListViewCheckItemProc = std::function<void(
    TVirtualListViewCore& Sender, int32_t AItem, bool AChecked, int32_t AIndex, int32_t AID)>;
using TVirtualListViewCellChangeInitProc = std::function<void(
    TVirtualListViewCore& Sender, const TVirtualListViewCellInfo& ACellInfo, int32_t AIndex,
    int32_t AID, std::string& AValue, bool& ACanChange, bool& AShowEditInput)>;
using TVirtualListViewCellChangeProc = std::function<void(
    TVirtualListViewCore& Sender, const TVirtualListViewCellInfo& ACellInfo, int32_t AIndex,
    int32_t AID, const std::string& AOldContent, const std::string& ANewContent,
    bool& ACanChange)>;
using TVirtualListViewDeleteItemProc =
    std::function<void(TVirtualListViewCore& Sender, int32_t AItem, int32_t AIndex, int32_t AID,
                       bool& ACanDelete, bool& AApplyToAll)>;
using TVirtualListViewFetchDynamicStrColumnContentProc =
    std::function<void(TVirtualListViewCore& Sender, int32_t AItemIndex, int32_t AStrColumnIndex,
                       int32_t& AID, std::string& AContent)>;
using TVirtualListViewAddingDoneProc =
    std::function<void(TVirtualListViewCore& Sender, const TIntArray& ARecentlyAddedItems)>;
using TVirtualListViewReplacingDoneProc =
    std::function<void(TVirtualListViewCore& Sender, int32_t AItemIndexReplaced)>;

// Keys the core reacts to, and the modifier bits.
enum TVirtualListViewKey { vlvKeyOther, vlvKeyA, vlvKeyC, vlvKeyV, vlvKeyDelete };
using TVirtualListViewShiftState = uint32_t;
inline constexpr TVirtualListViewShiftState vlvShift = 1;
inline constexpr TVirtualListViewShiftState vlvCtrl = 2;
inline constexpr TVirtualListViewShiftState vlvAlt = 4;
inline constexpr TVirtualListViewShiftState vlvMeta = 8;

// The list's data and rules, without any widget. The port (not owned) is
// told about every change that shows.
class TVirtualListViewCore {
 public:
  TVirtualListViewCore();
  virtual ~TVirtualListViewCore();
  TVirtualListViewCore(const TVirtualListViewCore&) = delete;
  TVirtualListViewCore& operator=(const TVirtualListViewCore&) = delete;

  TVirtualListViewPort* ViewPort() const { return viewPort_; }
  void SetViewPort(TVirtualListViewPort* APort) { viewPort_ = APort; }

  // --- Options ------------------------------------------------------------
  // Stored only [false].
  bool AllowDublicates() const { return allowDublicates_; }
  void SetAllowDublicates(bool AValue) { allowDublicates_ = AValue; }
  // The user may drag rows to new places [true].
  bool AllowItemRearranging() const { return allowItemRearranging_; }
  void SetAllowItemRearranging(bool AValue);
  // Delete removes the selected items [true].
  bool AllowDelKey() const { return allowDelKey_; }
  void SetAllowDelKey(bool AValue) { allowDelKey_ = AValue; }
  // A header click sorts [true].
  bool AllowSortingColumnHeaders() const { return allowSortingColumnHeaders_; }
  void SetAllowSortingColumnHeaders(bool AValue) { allowSortingColumnHeaders_ = AValue; }
  // The check-box pictures are the list's row pictures [false]; Checkboxes
  // sets it. Rows have no other pictures.
  bool ShowIcons() const { return showIcons_; }
  void SetShowIcons(bool AValue);
  // 0 or more [0]: a value below the item count cuts the items to that many
  // (0 empties the list). Adding never consults it.
  int32_t ItemLimit() const { return itemLimit_; }
  void SetItemLimit(int32_t AValue);
  // Rows show a check box [false].
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool AValue);
  // A press anywhere on a row toggles its check box, not only left of
  // kVirtualListCheckZoneWidth [false].
  bool CheckboxViaRow() const { return checkboxViaRow_; }
  void SetCheckboxViaRow(bool AValue) { checkboxViaRow_ = AValue; }
  // True leaves drawing to the toolkit; false draws rows in their items'
  // font colour and style [false].
  bool DefaultDraw() const { return defaultDraw_; }
  void SetDefaultDraw(bool AValue);
  // Only the items passing FilterRules show, in item order [false].
  bool FilterOn() const { return filterOn_; }
  void SetFilterOn(bool AValue);
  // The fill of empty cells of a selected row while the list has the focus
  // [clDefault: the palette's highlight; the view sets the system colour].
  TColor ColorHighlight() const { return colorHighlight_; }
  void SetColorHighlight(TColor AValue);
  // Equal sort keys keep their order [true].
  bool SortStable() const { return sortStable_; }
  void SetSortStable(bool AValue) { sortStable_ = AValue; }
  // Several rows may be selected [false].
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool AValue);
  // The formats DOS file dates show in [the process defaults; the view
  // takes the system's].
  const TDateTimeFormatSettings& DateTimeFormat() const { return dateTimeFormat_; }
  void SetDateTimeFormat(const TDateTimeFormatSettings& AValue);

  // --- Events -------------------------------------------------------------
  TVirtualListViewSelectItemProc OnSelectVirtualListItem;  // a row's selection changed
  TVirtualListViewCheckItemProc OnCheckItem;               // after a toggle by the mouse
  TVirtualListViewCellChangeInitProc OnCellChangeInit;     // in-place editing
  TVirtualListViewCellChangeProc OnCellChange;             // in-place editing
  TVirtualListViewNotifyEvent OnCellChangeDone;            // in-place editing
  TVirtualListViewDeleteItemProc OnDeleteItem;    // per selected item DeleteSelected removes
  TVirtualListViewNotifyEvent OnDeletionDone;     // after Clear and DeleteSelected
  TVirtualListViewNotifyEvent OnRearrangingDone;  // after rows were dragged
  TVirtualListViewNotifyEvent OnSortingDone;      // after a sort
  TVirtualListViewFetchDynamicStrColumnContentProc OnFetchDynamicStrColumnContent;
  TVirtualListViewNotifyEvent OnCopy;   // Ctrl+C
  TVirtualListViewNotifyEvent OnPaste;  // Ctrl+V
  TVirtualListViewAddingDoneProc OnAddingDone;        // stored only
  TVirtualListViewReplacingDoneProc OnReplacingDone;  // stored only

  // --- Columns ------------------------------------------------------------
  // Declares (or redeclares) column (AType, ANumber) and appends a header
  // column showing it; returns that view column, or -1 for vlvColNone.
  // Options of a text column are "key = value" (trimmed; "solo" is its own
  // key and value): Options takes the values, OptionMap the pairs. A
  // number column keeps the texts as they are; a dynamic one keeps the
  // options its record had.
  int32_t AddColumn(TVirtualListViewColumnType AType, int32_t ANumber, const std::string& ACaption,
                    int32_t AWidth, int32_t AColumnID, TAlignment AAlignment = taLeftJustify,
                    TVirtualListViewEditType AEditType = vlvEditNone,
                    TVirtualListViewFormatType AFormat = vlvFormatDefault,
                    const TStrArray& AOptions = {});
  // Recaptions column (AType, ANumber); an unknown pair changes nothing.
  void SetColumnCaption(TVirtualListViewColumnType AType, int32_t ANumber,
                        const std::string& ACaption);
  const TVirtualListViewColumnInfos& ColumnInfos() const { return columns_; }
  // Header columns, each the index of its record, in view order.
  const TIntArray& ViewColumns() const { return viewColumns_; }
  int32_t ViewColumnCount() const { return static_cast<int32_t>(viewColumns_.size()); }
  // The record behind a view column, or nullptr.
  const TVirtualListViewColumnInfo* ColumnAt(int32_t AViewColumn) const;
  int32_t TextColumnCount() const { return textCount_; }
  int32_t NumberColumnCount() const { return numberCount_; }

  // --- Items --------------------------------------------------------------
  // Appends an item and returns its index. A text that is kNoneMarker is
  // not given; texts 4 and 5 count only when text 3 is given; texts beyond
  // the text column count are dropped.
  int32_t AddItem(bool AChecked, int32_t AID, const std::string& AText0,
                  const std::string& AText1 = kNoneMarker, const std::string& AText2 = kNoneMarker,
                  const std::string& AText3 = kNoneMarker, const std::string& AText4 = kNoneMarker,
                  const std::string& AText5 = kNoneMarker);
  // Stored items (not shown rows).
  int32_t ItemCount() const { return static_cast<int32_t>(items_.size()); }
  const TVirtualListViewItems& Items() const { return items_; }
  // Item AIndex to change in place (call RepaintItems afterwards), or nullptr.
  TVirtualListViewItem* ItemAt(int32_t AIndex);
  // Removes every item; ClearItems raises nothing, Clear OnDeletionDone.
  void ClearItems();
  void Clear();
  // Removes the selected items, asking OnDeleteItem for each one when it is
  // assigned; raises OnDeletionDone unless nothing was selected.
  void DeleteSelected();
  // Bulk work: rows are announced once, by EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updating_; }
  // Tells the port that items changed in place.
  void RepaintItems() const;

  // The items as rows: ID and ID2 (with IDs), "1"/"0" (with the check
  // state), the texts by number, the numbers by number in decimal. With
  // AHeader a first row holds each column's caption at its data position
  // (the first declared of one position wins) and "" elsewhere.
  TStrArray2D ItemsToArray(bool AWithIDs, bool AWithCheckState, bool AHeader) const;
  // Appends one item per row of the layout ItemsToArray writes (there is
  // no header flag: a header row would be read as an item). Rows shorter
  // than the layout are skipped, longer ones cut; IDs that are no 32-bit
  // decimal numbers and numbers that are no 64-bit ones read as 0; the
  // check state is "1" exactly.
  void ArrayToItems(const TStrArray2D& AData, bool AWithIDs, bool AWithCheckState,
                    bool AClearFirst);

  // The raw text of a cell: the text, or the number in decimal; "" for a
  // view column without a record or an item that does not exist; "?" for
  // a record of no kind.
  std::string GetCellText(int32_t AItemIndex, int32_t AViewColumn) const;
  // Stores a text as it is, or a trimmed 32-bit decimal number in a number
  // cell; false, and nothing changed, otherwise.
  bool SetCellText(int32_t AItemIndex, int32_t AViewColumn, const std::string& AText);
  // The cell at shown row ARow, or the value for no cell.
  TVirtualListViewCellInfo GetCellInfo(int32_t ARow, int32_t AViewColumn) const;

  // --- Cells and in-place editing ------------------------------------------
  // The cell of view column AViewColumn in the next shown row, or no cell
  // after the last row.
  TVirtualListViewCellInfo GetCellBelow(const TVirtualListViewCellInfo& ACell) const;
  // The cell of the next or previous view column in the same row, or no
  // cell beyond the last or first column.
  TVirtualListViewCellInfo GetCellRight(const TVirtualListViewCellInfo& ACell) const;
  TVirtualListViewCellInfo GetCellLeft(const TVirtualListViewCellInfo& ACell) const;
  // The cell of the first or last view column of shown row ARow, or no cell
  // when the row does not exist.
  TVirtualListViewCellInfo GetFirstCellOfRow(int32_t ARow) const;
  TVirtualListViewCellInfo GetLastCellOfRow(int32_t ARow) const;
  // The row fields of shown row ARow with no column (ViewColumn -1), or no
  // cell when the row does not exist.
  TVirtualListViewCellInfo GetRowCellInfo(int32_t ARow) const;

  // Option lookups over column record AColumn (an index of ColumnInfos()):
  // the option at position AValue, else AValue in decimal (with
  // AValueOnly, an option holding "=" gives what follows its first "=");
  // the OptionMap value of AKey, else AKey; the first position whose
  // option equals AText exactly, or -1; the first OptionMap key whose
  // value equals AValue exactly, or kNoneMarker.
  std::string GetOptionText(int32_t AValue, int32_t AColumn, bool AValueOnly) const;
  std::string GetOptionValue(const std::string& AKey, int32_t AColumn) const;
  int32_t IndexOfOption(const std::string& AText, int32_t AColumn) const;
  std::string GetOptionKey(const std::string& AValue, int32_t AColumn) const;
  // What the editor of ACell shows for the raw value AValue: with
  // ShowOption a number column's option text (the full text; a value that
  // is no number counts as -1), a text column's mapped value, an empty
  // text for a dynamic column; AValue otherwise.
  std::string EditorTextOf(const TVirtualListViewCellInfo& ACell, const std::string& AValue) const;
  // What an edit of ACell to the editor text AText stores: with ShowOption
  // a number column's option position in decimal (kNoneMarker when AText
  // is no option), a text column's key ("" when no key has that value);
  // AText otherwise. kNoneMarker stays kNoneMarker.
  std::string StoredValueOf(const TVirtualListViewCellInfo& ACell, const std::string& AText) const;

  // Starts editing ACell (a row with an editable column of an enabled
  // item): OnCellChangeInit may change the value, refuse, or ask for no
  // editor (then a changed value is stored at once, as given). An edit in
  // progress ends first.
  void BeginCellEdit(const TVirtualListViewCellInfo& ACell);
  // Stores the editor's value (mapped back from its shown form) when it
  // differs and OnCellChange allows it, then raises OnCellChangeDone
  // unless refused. The editor stays. Nothing while no edit runs.
  void CommitCellEdit();
  // Removes the editor without storing; nothing while no edit runs.
  void EndCellEdit();
  // A key in the editor; true when it was used up (Escape, Enter, Tab,
  // Shift+Tab).
  bool EditorKeyDown(TVirtualListViewEditorKey AKey);
  bool Editing() const { return editing_; }
  // The cell being edited; no cell while idle.
  const TVirtualListViewCellInfo& EditCell() const { return editCell_; }

  // --- Rows, display ------------------------------------------------------
  // The number of shown rows.
  int32_t RowCount() const;
  // The item shown at ARow, or -1.
  int32_t RowToItemIndex(int32_t ARow) const;
  // Items passing the filter, in item order (meaningful while FilterOn).
  const TIntArray& ShownList() const { return shown_; }
  // The shown text of a cell (formats, option map, dynamic content). May
  // call OnFetchDynamicStrColumnContent, which may change the item's ID.
  std::string CellDisplayText(int32_t ARow, int32_t AViewColumn);
  // ID and row of the most recently selected item; -1 before any.
  int32_t LastSelectedID() const { return lastSelectedID_; }
  int32_t LastSelectedRow() const { return lastSelectedRow_; }

  // --- Sorting and filtering ----------------------------------------------
  // Sort every item by column (AType, ANumber): texts upper-cased and
  // compared byte by byte, numbers as 64-bit values; equal keys keep their
  // order while SortStable. Fewer than two items, a dynamic column or a
  // column number beyond the kind's count sort nothing and raise nothing;
  // otherwise OnSortingDone follows.
  void SortAscending(TVirtualListViewColumnType AType, int32_t ANumber);
  void SortDescending(TVirtualListViewColumnType AType, int32_t ANumber);
  void SortByColumn(TVirtualListViewColumnType AType, int32_t ANumber, bool AAscending);
  // The direction of the next header-click sort (one for every column).
  bool NextSortAscending() const { return nextSortAscending_; }

  // The rules ApplyFilter reads; the owner fills them. Each applicable rule
  // sets the item's outcome, so the last applicable one decides; an item
  // no rule applies to fails, and so does every item of an empty list.
  TVirtualListViewFilterArray FilterRules;
  // Rebuilds the shown list (and the rows while FilterOn).
  void ApplyFilter();

  // --- What the view hands on ----------------------------------------------
  // A mouse press (any button) at viewport x AX on shown row ARow (-1:
  // none): toggles an enabled item's check box in the check zone (or
  // anywhere with CheckboxViaRow) and raises OnCheckItem. True when it
  // toggled.
  bool MouseDown(int32_t AX, int32_t ARow);
  // A key press before the toolkit's own handling: with exactly Ctrl, A
  // selects all (MultiSelect only), C raises OnCopy, V OnPaste; Delete with
  // any modifiers runs DeleteSelected while AllowDelKey. True when the key
  // was used up and must not reach the toolkit (Ctrl+A, Ctrl+C, Ctrl+V).
  bool KeyDown(TVirtualListViewKey AKey, TVirtualListViewShiftState AShift);
  // A click on the header of AViewColumn: clears the selection, then sorts
  // by its column in the next direction and flips it (while
  // AllowSortingColumnHeaders, for a column of any kind but none).
  void ColClick(int32_t AViewColumn);
  // The selection of ARow changed: remembers it as the last selected row
  // and raises OnSelectVirtualListItem.
  void ListViewSelectItem(int32_t ARow, bool ASelected);
  // Whether a drag may be dropped: only the list's own rows, while
  // AllowItemRearranging.
  bool ListViewDragOver(bool AFromSelf) const;
  // Drops the selected rows at shown row ATargetRow (-1: below the last
  // row, they go to the end): before the target when no selected row lies
  // above it, else after it; onto a selected row nothing moves. Returns
  // whether the order changed (then OnRearrangingDone was raised).
  bool ListViewDragDrop(bool AFromSelf, int32_t ATargetRow);

 private:
  // The port announces the rows (appended only, or anything else).
  void RefreshRowCount(bool AAppendedOnly = false);
  // After items were removed or reordered: the filter again, or the rows.
  void ItemsReordered();
  // Item indexes of the selected rows, ascending, and whether each item is one.
  TIntArray SelectedItemIndexes() const;
  // Every item's Texts and Numbers as long as the counts.
  void WidenItems();
  // The record index for (AType, ANumber), or -1.
  int32_t FindColumn(TVirtualListViewColumnType AType, int32_t ANumber) const;
  void NewItem(int32_t AID, bool AChecked);

  TVirtualListViewPort* viewPort_ = nullptr;
  TVirtualListViewItems items_;
  TVirtualListViewColumnInfos columns_;
  TIntArray viewColumns_;
  TIntArray shown_;
  int32_t textCount_ = 0;
  int32_t numberCount_ = 0;
  bool updating_ = false;
  int32_t lastSelectedID_ = -1;
  int32_t lastSelectedRow_ = -1;
  bool nextSortAscending_ = true;
  TVirtualListViewCellInfo editCell_;
  bool editing_ = false;

  bool allowDublicates_ = false;
  bool allowItemRearranging_ = true;
  bool allowDelKey_ = true;
  bool allowSortingColumnHeaders_ = true;
  bool showIcons_ = false;
  int32_t itemLimit_ = 0;
  bool checkboxes_ = false;
  bool checkboxViaRow_ = false;
  bool defaultDraw_ = false;
  bool filterOn_ = false;
  TColor colorHighlight_ = clDefault;
  bool sortStable_ = true;
  bool multiSelect_ = false;
  TDateTimeFormatSettings dateTimeFormat_ = DefaultDateTimeFormatSettings();
};

// ---------------------------------------------------------------------------
// The model
// ---------------------------------------------------------------------------

class TVirtualListViewModel : public QAbstractTableModel {
 public:
  // AFontSource (not owned, may be null) gives the font that rows with a
  // style start from. The core is not owned and must outlive the model.
  TVirtualListViewModel(TVirtualListViewCore& ACore, const QWidget* AFontSource,
                        QObject* AParent = nullptr);

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation,
                      int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

  // The core's announcements.
  void ResetRows(int32_t ARows);
  void AppendRows(int32_t ARows);
  void AppendColumn();
  void RowsChanged(int32_t AFirst, int32_t ALast);
  void HeaderChanged();

  // Whether a row is selected while the view has the focus (the fill of
  // its empty cells); empty: never.
  using TRowTest = std::function<bool(int32_t ARow)>;
  void SetHighlightTest(TRowTest ATest) { highlightTest_ = std::move(ATest); }
  // Called with the row of every data() request that reaches an item
  // (benchmarks and tests count them); empty: nothing is called.
  using TRowProbe = std::function<void(int32_t ARow)>;
  void SetRowProbe(TRowProbe AProbe) { rowProbe_ = std::move(AProbe); }

 private:
  QVariant CellData(int32_t ARow, int32_t AColumn, int ARole) const;

  TVirtualListViewCore& core_;
  const QWidget* fontSource_;
  int32_t rows_ = 0;
  int32_t columns_ = 0;
  TRowTest highlightTest_;
  TRowProbe rowProbe_;
};

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

class TVirtualListView : public QTreeView, public TVirtualListViewCore {
 public:
  explicit TVirtualListView(QWidget* AParent = nullptr);
  ~TVirtualListView() override;
  TVirtualListView(const TVirtualListView&) = delete;
  TVirtualListView& operator=(const TVirtualListView&) = delete;

  TVirtualListViewModel& Model() { return *model_; }
  // The check-box pictures (0 unchecked, 1 checked) while Checkboxes is on,
  // else empty. Rows show the style's check box through the check state.
  const TCheckBoxImageList& CheckBoxImages() const { return checkImages_; }
  // The payload of a drag of this list's rows (the caller owns it), and
  // its MIME format.
  QMimeData* MakeDragMimeData() const;
  static const char* DragMimeFormat();
  // The shown row at viewport height AY, whatever the x; -1 for none.
  int32_t RowAt(int32_t AY) const;
  // Typing does not search the rows: the toolkit's search reads every row
  // until one matches, which a million rows would feel.
  void keyboardSearch(const QString& ASearch) override;

  // The cell under the viewport point (AX, AY): no cell without a row, a
  // row without a column (ViewColumn -1) right of all columns.
  TVirtualListViewCellInfo GetCellInfoAt(int32_t AX, int32_t AY) const;
  // The cell's rectangle in viewport coordinates, after scrolling its
  // column (and row) into view when asked.
  QRect GetCellRect(int32_t ARow, int32_t AViewColumn, bool AScrollIntoView);
  // Scrolls horizontally so that the view column shows (see
  // VirtualListScrollPosForColumn); nothing for a column that does not
  // exist.
  void ScrollColumnIntoView(int32_t AViewColumn);
  // The editor while an edit runs (a QLineEdit or a QComboBox), else null.
  QWidget* CellEditor() const;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void startDrag(Qt::DropActions ASupportedActions) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

 private:
  class TPort;
  friend class TPort;
  bool IsOwnDrag(const QDropEvent* AEvent) const;
  // Accepts a drag entering or moving over the list, or refuses it.
  void AnswerDrag(QDragMoveEvent* AEvent) const;
  void SelectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected);
  void ApplyOptions();

  void MakeCellEditor(const TVirtualListViewCellInfo& ACell,
                      const TVirtualListViewColumnInfo& AColumn, const std::string& AShown);
  void RemoveCellEditor();
  std::string CellEditorValue() const;
  // Header widths of the view columns, left to right.
  TIntArray ColumnWidths() const;
  bool IsEditorObject(const QObject* AObject) const;

  std::unique_ptr<TPort> port_;
  QPointer<QWidget> editor_;  // child of the viewport while an edit runs
  TVirtualListViewModel* model_ = nullptr;  // child object
  TCheckBoxImageList checkImages_;
  TOwnDragToken dragToken_;  // per view
  bool reportSelection_ = true;
  int32_t lockDepth_ = 0;
};

}  // namespace tally
