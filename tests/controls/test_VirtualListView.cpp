/*
 * Tests a virtual list on two levels: the core, driven through a recording port without a widget,
 * and the Qt view, driven with real mouse, key and drop events. The core tests set the port's
 * selection by hand, call the list, and compare item order, reported row counts and handler calls.
 * Item indices and view rows are separate numbers that differ once a filter hides items, and many
 * expected values rest on that difference. The view tests show a widget and process events first,
 * so they need a running QApplication and a finished layout. Number and date formats are set
 * globally, so a test that changes them has to put them back for the tests after it.
 */
#include "controls/VirtualListView.h"

#include "core/QKLDateTime.h"
#include "core/QKLNumberFormat.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace tally {
namespace {

// A view-less port with a selection the test sets.
class TFakePort : public TVirtualListViewPort {
 public:
  // Inclusive {first, last} row ranges. Row numbers, not item indices, and the list empties them
  // through ClearSelection, so a test sets them again before each action that needs a selection.
  TVirtualListRowRanges Selection;
  int Resets = 0;
  // Counted apart from Resets, so a test can tell single rows being appended from a full rebuild.
  int Appends = 0;
  int Repaints = 0;
  // The last row count reported by either a reset or an append; a repaint leaves it alone.
  int32_t Rows = 0;

  void RowsReset(int32_t ARowCount) override {
    ++Resets;
    Rows = ARowCount;
  }
  void RowsAppended(int32_t ARowCount) override {
    ++Appends;
    Rows = ARowCount;
  }
  void RepaintAll() override { ++Repaints; }
  // Returned by value, so a caller that already fetched the ranges keeps them after ClearSelection
  // has emptied the field.
  TVirtualListRowRanges SelectedRowRanges() const override { return Selection; }
  void ClearSelection() override { Selection.clear(); }
};

// The port is declared before the list, so it is built first and destroyed last while the list
// refers to it. Copying the fixture would leave the copied list tied to the first fixture's port.
struct CoreFixture {
  TFakePort port;
  TVirtualListViewCore list;
  CoreFixture() { list.SetViewPort(&port); }
};

// Items with texts "0".."n-1" in text column 0 and IDs 0..n-1.
void AddNumbered(TVirtualListViewCore& AList, int32_t ACount) {
  // A column is added only when there is no text column yet, so a test may declare its own columns
  // first. Without one, the item texts would have no place to go.
  if (AList.TextColumnCount() == 0) AList.AddColumn(vlvColCustomStr, 0, "Name", 100, 1);
  AList.BeginUpdate();
  for (int32_t i = 0; i < ACount; ++i) AList.AddItem(false, i, std::to_string(i));
  AList.EndUpdate();
}

// Walks the items rather than the rows, so items hidden by a filter are included in the result.
std::vector<int32_t> IDs(const TVirtualListViewCore& AList) {
  std::vector<int32_t> ids;
  for (const TVirtualListViewItem& item : AList.Items()) ids.push_back(item.ID);
  return ids;
}

// Needs at least one text column; otherwise Texts[0] would read past the end.
std::vector<std::string> Texts0(const TVirtualListViewCore& AList) {
  std::vector<std::string> texts;
  for (const TVirtualListViewItem& item : AList.Items()) texts.push_back(item.Texts[0]);
  return texts;
}

// ---------------------------------------------------------------------------
// Columns and items
// ---------------------------------------------------------------------------

TEST(VirtualListViewCore, AddColumnKindsOptionsAndWidening) {
  CoreFixture f;
  // A column of no kind is refused with -1 and leaves neither a record nor a view column behind.
  EXPECT_EQ(f.list.AddColumn(vlvColNone, 0, "None", 50, 9), -1);
  EXPECT_TRUE(f.list.ColumnInfos().empty());
  EXPECT_EQ(f.list.ViewColumnCount(), 0);

  EXPECT_EQ(f.list.AddColumn(vlvColCustomStr, 0, "Name", 100, 1, taLeftJustify, vlvEditNone,
                             vlvFormatShowOption, {" key = value ", "solo", "a=b=c"}),
            0);
  const TVirtualListViewColumnInfo& text = f.list.ColumnInfos()[0];
  // Text options split at the first "=" with the blanks around both parts trimmed, so "a=b=c"
  // gives key "a" and value "b=c". An option without "=" serves as its own key and value.
  EXPECT_EQ(text.Options, (TStrArray{"value", "solo", "b=c"}));
  ASSERT_EQ(text.OptionMap.Count(), 3);
  EXPECT_EQ(text.OptionMap.GetKey(0), "key");
  EXPECT_EQ(text.OptionMap.GetValue(0), "value");
  EXPECT_EQ(text.OptionMap.GetKey(1), "solo");
  EXPECT_EQ(text.OptionMap.GetValue(1), "solo");
  EXPECT_EQ(text.OptionMap.GetKey(2), "a");

  // Number options stay as they are.
  f.list.AddColumn(vlvColCustomInt, 0, "Kind", 60, 2, taRightJustify, vlvEditNone,
                   vlvFormatShowOption, {" x = y "});
  // A number picks its option by position, so there is no key to split off and even the outer
  // blanks stay.
  EXPECT_EQ(f.list.ColumnInfos()[1].Options, (TStrArray{" x = y "}));
  EXPECT_EQ(f.list.ColumnInfos()[1].OptionMap.Count(), 0);

  // Both items exist before the next column arrives, so the widening has to reach back to them.
  f.list.AddItem(true, 7, "first");
  f.list.AddItem(false, 8, "second");
  // Text column 3 widens every existing item to four texts.
  EXPECT_EQ(f.list.AddColumn(vlvColCustomStr, 3, "Fourth", 80, 3), 2);
  // The count is the highest text position plus one, not the number of text columns: positions 0
  // and 3 give 4.
  EXPECT_EQ(f.list.TextColumnCount(), 4);
  for (const TVirtualListViewItem& item : f.list.Items()) {
    EXPECT_EQ(item.Texts.size(), 4u);
    EXPECT_EQ(item.Numbers.size(), 1u);
  }

  // A redeclared column rewrites its record and shows once more.
  EXPECT_EQ(f.list.AddColumn(vlvColCustomStr, 0, "Renamed", 90, 11), 3);
  // AddColumn returned 3, the place of the fourth view column, while the records stay at three
  // because text position 0 already had one.
  EXPECT_EQ(f.list.ColumnInfos().size(), 3u);
  EXPECT_EQ(f.list.ColumnInfos()[0].Caption, "Renamed");
  EXPECT_TRUE(f.list.ColumnInfos()[0].Options.empty());
  // Each entry is the record index behind a view column, so view columns 0 and 3 share record 0
  // and both show its new caption.
  EXPECT_EQ(f.list.ViewColumns(), (TIntArray{0, 1, 2, 0}));

  // A dynamic column keeps its record's options.
  f.list.AddColumn(vlvColCustomStrDynamic, 1, "Dyn", 50, 4, taLeftJustify, vlvEditNone,
                   vlvFormatDefault, {"ignored"});
  EXPECT_TRUE(f.list.ColumnInfos().back().Options.empty());

  f.list.SetColumnCaption(vlvColCustomInt, 0, "Type");
  // There is no number record at position 5, so this call must pass without disturbing the caption
  // set just before.
  f.list.SetColumnCaption(vlvColCustomInt, 5, "Nothing");
  EXPECT_EQ(f.list.ColumnInfos()[1].Caption, "Type");
}

TEST(VirtualListViewCore, AddItemTakesOnlyGivenTexts) {
  CoreFixture f;
  for (int32_t i = 0; i < 6; ++i) f.list.AddColumn(vlvColCustomStr, i, "T", 40, i);
  const std::string& none = kNoneMarker;
  struct Case {
    std::string t0, t1, t2, t3, t4, t5;
    TStrArray expected;
  };
  // An empty string counts as given; only the marker means absent. In the last case text 3 is
  // empty but given, so "f" still reaches text 5, while in the first case text 3 is the marker and
  // both "e" and "f" are dropped.
  const std::vector<Case> cases = {
      // Texts 4 and 5 count only when text 3 is given.
      {"a", "b", none, none, "e", "f", {"a", "b", "", "", "", ""}},
      {"a", none, "c", "d", "e", none, {"a", "", "c", "d", "e", ""}},
      {"a", "b", "c", "d", "e", "f", {"a", "b", "c", "d", "e", "f"}},
      {"", none, none, "", none, "f", {"", "", "", "", "", "f"}},
  };
  for (const Case& c : cases) {
    // The same ID goes in each time: the list accepts duplicates, so the returned index is what
    // identifies the new item here.
    const int32_t index = f.list.AddItem(true, 5, c.t0, c.t1, c.t2, c.t3, c.t4, c.t5);
    EXPECT_EQ(f.list.Items()[static_cast<size_t>(index)].Texts, c.expected) << index;
  }
  EXPECT_EQ(f.port.Appends, 4);  // one row each, outside an update
  EXPECT_EQ(f.port.Rows, 4);

  // Texts beyond the text column count are dropped.
  CoreFixture g;
  g.list.AddColumn(vlvColCustomStr, 0, "T", 40, 0);
  g.list.AddItem(false, 1, "x", "y", "z");
  EXPECT_EQ(g.list.Items()[0].Texts, (TStrArray{"x"}));
  // An item starts without an image, on white and enabled; disabling it later shuts its check box
  // against clicks.
  EXPECT_EQ(g.list.Items()[0].ImageIndex, -1);
  EXPECT_EQ(g.list.Items()[0].BackColor, clWhite);
  EXPECT_TRUE(g.list.Items()[0].Enabled);
}

TEST(VirtualListViewCore, CellTextsGetAndSet) {
  CoreFixture f;
  f.list.AddColumn(vlvColCustomStr, 0, "Name", 100, 1);
  f.list.AddColumn(vlvColCustomInt, 0, "Count", 60, 2);
  f.list.AddItem(false, 1, "x");
  struct Case {
    std::string text;
    bool stored;
    int64_t value;
  };
  // A number cell accepts a whole decimal number within the signed 32-bit range, with blanks
  // around it or a plus sign. A refused text leaves the old value, so the expected values carry
  // over: 42 survives "1.5" and "12345678901", and INT32_MIN survives the next three refusals.
  const std::vector<Case> cases = {
      {" 42 ", true, 42},         {"1.5", false, 42},     {"12345678901", false, 42},
      {"-2147483648", true, INT32_MIN}, {"2147483648", false, INT32_MIN}, {"", false, INT32_MIN},
      {"0x10", false, INT32_MIN}, {"+7", true, 7},
  };
  // All cases write to the same cell, so their order matters.
  for (const Case& c : cases) {
    EXPECT_EQ(f.list.SetCellText(0, 1, c.text), c.stored) << c.text;
    EXPECT_EQ(f.list.Items()[0].Numbers[0], c.value) << c.text;
  }
  // Writing the field directly bypasses the 32-bit limit of SetCellText, and reading returns the
  // full 64-bit value, here 2 to the power of 40.
  f.list.ItemAt(0)->Numbers[0] = int64_t{1} << 40;
  EXPECT_EQ(f.list.GetCellText(0, 1), "1099511627776");
  // Unlike numbers, text is stored with its blanks.
  EXPECT_TRUE(f.list.SetCellText(0, 0, " kept as is "));
  EXPECT_EQ(f.list.GetCellText(0, 0), " kept as is ");
  // No record, no item.
  EXPECT_EQ(f.list.GetCellText(0, 2), "");
  // View column 2 does not exist, and neither do items 3 and -1: reads give an empty text and
  // writes report false.
  EXPECT_FALSE(f.list.SetCellText(0, 2, "1"));
  EXPECT_EQ(f.list.GetCellText(3, 0), "");
  EXPECT_FALSE(f.list.SetCellText(-1, 0, "1"));

  const TVirtualListViewCellInfo cell = f.list.GetCellInfo(0, 1);
  EXPECT_EQ(cell.ItemID, 1);
  // ColumnID is the ID passed to AddColumn, while ColumnInfoIndex is the position of the column's
  // record.
  EXPECT_EQ(cell.ColumnID, 2);
  EXPECT_EQ(cell.ColumnInfoIndex, 1);
  EXPECT_EQ(cell.Text, "1099511627776");
  const TVirtualListViewCellInfo none = f.list.GetCellInfo(5, 0);
  // For an item out of range the indices are -1, which callers can test before using the rest.
  EXPECT_EQ(none.ItemIndex, -1);
  EXPECT_EQ(none.ListItem, -1);
  EXPECT_EQ(none.Text, "");
}

TEST(VirtualListViewCore, ArraysRoundTripWithHeaderAtDataPositions) {
  CoreFixture f;
  // Declared number first and texts out of order: the header still goes
  // to the data positions.
  f.list.AddColumn(vlvColCustomInt, 0, "Size", 60, 3);
  f.list.AddColumn(vlvColCustomStr, 1, "Path", 100, 2);
  f.list.AddColumn(vlvColCustomStr, 0, "Name", 100, 1);
  f.list.AddColumn(vlvColCustomStrDynamic, 0, "Shadow", 50, 4);  // same position: first wins
  f.list.AddItem(true, 10, "a", "p");
  f.list.AddItem(false, -3, "b", "q");
  f.list.ItemAt(0)->Numbers[0] = int64_t{1} << 40;
  f.list.ItemAt(1)->Numbers[0] = -5;
  f.list.ItemAt(1)->ID2 = 9;

  const TStrArray2D rows = f.list.ItemsToArray(true, true, true);
  ASSERT_EQ(rows.size(), 3u);
  // Six entries per row: ID, ID2 and check state, then two texts and one number. The dynamic
  // column adds none, as it shares text position 0 with "Name".
  for (const TStrArray& row : rows) EXPECT_EQ(row.size(), 6u);
  EXPECT_EQ(rows[0], (TStrArray{"", "", "", "Name", "Path", "Size"}));
  // The check state is written as "1" or "0", and the number keeps all its 64 bits.
  EXPECT_EQ(rows[1], (TStrArray{"10", "0", "1", "a", "p", "1099511627776"}));
  EXPECT_EQ(rows[2], (TStrArray{"-3", "9", "0", "b", "q", "-5"}));

  CoreFixture g;
  g.list.AddColumn(vlvColCustomStr, 0, "Name", 100, 1);
  g.list.AddColumn(vlvColCustomStr, 1, "Path", 100, 2);
  g.list.AddColumn(vlvColCustomInt, 0, "Size", 60, 3);
  g.list.AddItem(false, 99, "old");
  // The header row is cut off, so only item rows go in.
  TStrArray2D data(rows.begin() + 1, rows.end());
  // A row needs at least 3 + 3 = 6 entries here. A shorter one is skipped whole, whereas the
  // seventh entry of the next row is simply not used.
  data.push_back({"1", "2", "1", "short", "row"});          // five entries: skipped
  data.push_back({"1x", "7", "true", "c", "r", "12", "extra"});  // bad ID, "true" unchecked
  data.push_back({"4", "5", "1", "d", "s", "9x"});
  g.list.ArrayToItems(data, true, true, true);
  // The item "old" is gone because the last flag clears the list first. What remains is two rows
  // from the first list plus two of the three added here.
  ASSERT_EQ(g.list.ItemCount(), 4);
  EXPECT_EQ(g.list.ItemsToArray(true, true, false)[0], rows[1]);
  EXPECT_EQ(g.list.ItemsToArray(true, true, false)[1], rows[2]);
  // A bad entry costs only its own field: "1x" becomes ID 0 and "true" counts as unchecked, while
  // 7 and 12 still arrive.
  const TVirtualListViewItem& bad = g.list.Items()[2];
  EXPECT_EQ(bad.ID, 0);
  EXPECT_EQ(bad.ID2, 7);
  EXPECT_FALSE(bad.Checked);
  EXPECT_EQ(bad.Numbers[0], 12);
  EXPECT_EQ(g.list.Items()[3].Numbers[0], 0);
  // The import must not leave an update open, and the port must have heard the final count of 4.
  EXPECT_FALSE(g.list.Updating());
  EXPECT_EQ(g.port.Rows, 4);

  // Without IDs and check state; appending to what is there.
  g.list.ArrayToItems({{"e", "t", "3"}}, false, false, false);
  // With the last flag false the four items stay and the new one follows them. Without ID and
  // check entries, a row of three is long enough.
  EXPECT_EQ(g.list.ItemCount(), 5);
  EXPECT_EQ(g.list.Items()[4].ID, 0);
  EXPECT_EQ(g.list.ItemsToArray(false, false, false)[4], (TStrArray{"e", "t", "3"}));
}

// ---------------------------------------------------------------------------
// Deleting and the item limit
// ---------------------------------------------------------------------------

TEST(VirtualListViewCore, DeleteSelectedWithAndWithoutHandler) {
  {
    CoreFixture f;
    AddNumbered(f.list, 4);
    int done = 0;
    f.list.OnDeletionDone = [&](TVirtualListViewCore&) { ++done; };
    f.list.DeleteSelected();  // nothing selected
    // An empty selection deletes nothing and must not raise the done event.
    EXPECT_EQ(done, 0);
    f.port.Selection = {{0, 3}};
    f.list.DeleteSelected();
    EXPECT_EQ(f.list.ItemCount(), 0);
    // One event for the whole batch of four, not one per item.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(f.port.Rows, 0);
  }
  {
    // Rows 1, 2 and 4 selected; the handler keeps item 2.
    CoreFixture f;
    AddNumbered(f.list, 6);
    std::vector<int32_t> asked;
    f.list.OnDeleteItem = [&](TVirtualListViewCore&, int32_t ARow, int32_t AIndex, int32_t AID,
                              bool& ACanDelete, bool&) {
      // Without a filter, a row and its item index are the same number.
      EXPECT_EQ(ARow, AIndex);
      asked.push_back(AID);
      ACanDelete = AID != 2;
    };
    f.port.Selection = {{1, 2}, {4, 4}};
    f.list.DeleteSelected();
    // The question for row 4 still names item 4, so deleting item 1 does not shift the rows
    // selected after it.
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(IDs(f.list), (std::vector<int32_t>{0, 2, 3, 5}));
    // The selection has to go, since its row numbers would now point at other items.
    EXPECT_TRUE(f.port.Selection.empty());
  }
  {
    // Apply to all with "keep": no further questions, every later one kept.
    CoreFixture f;
    AddNumbered(f.list, 6);
    int calls = 0;
    f.list.OnDeleteItem = [&](TVirtualListViewCore&, int32_t, int32_t, int32_t AID,
                              bool& ACanDelete, bool& AApplyToAll) {
      ++calls;
      // For items 0 and 1 the handler touches neither reference and both are deleted, so
      // ACanDelete arrives as true and AApplyToAll as false. The third call refuses item 2 for
      // good, and items 3 to 5 stay without being asked about.
      if (AID == 2) {
        ACanDelete = false;
        AApplyToAll = true;
      }
    };
    f.port.Selection = {{0, 5}};
    f.list.DeleteSelected();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(IDs(f.list), (std::vector<int32_t>{2, 3, 4, 5}));
  }
  {
    // With the filter on, items it hides stay.
    CoreFixture f;
    AddNumbered(f.list, 6);
    f.list.FilterRules = {{vlvColCustomStr, 0, "0", 0, vlvFilterNotEqual, 0, 0}};
    f.list.SetFilterOn(true);
    // Editing a rule changes nothing on screen until the filter is applied again. Item 0 was
    // hidden by the first rule and returns; item 3 goes instead.
    f.list.FilterRules[0].Text = "3";
    f.list.ApplyFilter();  // shows 0, 1, 2, 4, 5
    f.port.Selection = {{0, 4}};
    f.list.DeleteSelected();
    // Rows 0 to 4 stand for items 0, 1, 2, 4 and 5. Taking the rows for item indices would have
    // deleted item 3 and kept item 5.
    EXPECT_EQ(IDs(f.list), (std::vector<int32_t>{3}));
    // The one item left is still hidden by the rule, so the list has an item but no row.
    EXPECT_EQ(f.list.RowCount(), 0);
  }
}

TEST(VirtualListViewCore, ItemLimitCutsOnlyWhenBelowTheCount) {
  CoreFixture f;
  AddNumbered(f.list, 8);
  // Eight items against a limit of five: the last three are cut.
  f.list.SetItemLimit(5);
  EXPECT_EQ(IDs(f.list), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(f.port.Rows, 5);
  f.list.SetItemLimit(10);
  // Raising the limit does not bring back what was cut.
  EXPECT_EQ(f.list.ItemCount(), 5);
  f.list.AddItem(false, 5, "5");  // adding never consults it
  f.list.AddItem(false, 6, "6");
  EXPECT_EQ(f.list.ItemCount(), 7);
  // Zero is a real limit that empties the list; it does not mean "unlimited".
  f.list.SetItemLimit(0);
  EXPECT_EQ(f.list.ItemCount(), 0);
  EXPECT_EQ(f.port.Rows, 0);
}

// ---------------------------------------------------------------------------
// Formats
// ---------------------------------------------------------------------------

TEST(VirtualListViewFormat, NumberFormats) {
  // This format applies to the whole program, so it is set explicitly rather than taken from
  // whatever an earlier test left.
  SetNumberFormat({".", ","});
  SetDefaultDateTimeFormatSettings(TDateTimeFormatSettings());
  const TStrArray options = {"zero", "one", "two"};
  // 2024-03-15 13:45:30 and the same day at midnight as DOS date-time.
  const int64_t dosDate = (int64_t{(44 << 9) | (3 << 5) | 15} << 16) | ((13 << 11) | (45 << 5) | 15);
  // The date word fills the upper 16 bits: 44 is 2024 - 1980, then month 3 and day 15. The time
  // word stores seconds halved, so the 15 in dosDate means 30. When the time word is zero, only
  // the date is shown.
  const int64_t dosMidnight = int64_t{(44 << 9) | (3 << 5) | 15} << 16;
  struct Case {
    TVirtualListViewFormatType format;
    int64_t value;
    std::string expected;
  };
  // Percent values are hundredths, so 12345 reads 123.45. Zeros are padded in front of the whole
  // text, sign included: "-7" has two characters and becomes "0-7" at width three. Option numbers
  // outside the list fall back to the plain number. 3725 seconds are 1 x 3600 + 2 x 60 + 5.
  const std::vector<Case> cases = {
      {vlvFormatDefault, int64_t{1} << 40, "1099511627776"},
      {vlvFormatDefault, -12, "-12"},
      {vlvFormatShowOption, 1, "one"},
      {vlvFormatShowOption, 5, "5"},
      {vlvFormatShowOption, -1, "-1"},
      {vlvFormatShowOption, (int64_t{1} << 32) + 2, "two"},  // the low 32 bits count
      {vlvFormatSecToHMS, 3725, "01:02:05"},
      {vlvFormatSecToMSorHMS, 125, "02:05"},
      {vlvFormatSecToMSorHMS, 3725, "01:02:05"},
      {vlvFormatBytesToBestUnit, 500, FormatFileSize(500)},
      {vlvFormatBytesToBestUnit, int64_t{5} << 30, FormatFileSize(int64_t{5} << 30)},
      {vlvFormat100To1Percent, 12345, "123.45 %"},
      {vlvFormat100To1Percent, 5, "0.05 %"},
      {vlvFormat100To1Percent, -250, "-2.50 %"},
      {vlvFormatLeadingZeros2, 7, "07"},
      {vlvFormatLeadingZeros3, 7, "007"},
      {vlvFormatLeadingZeros3, 12345, "12345"},
      {vlvFormatLeadingZeros3, -7, "0-7"},
      {vlvFormatLeadingZeros4, 42, "0042"},
      {vlvFormatFileDate, dosDate, "15/03/2024 13:45:30"},
      {vlvFormatFileDate, dosMidnight, "15/03/2024"},
      {vlvFormatFileDate, 0, ""},                                         // month 0, day 0
      {vlvFormatFileDate, int64_t{(44 << 9) | (2 << 5) | 30} << 16, ""},  // 30 February
      {vlvFormatFileDate, (int64_t{(44 << 9) | (3 << 5) | 15} << 16) | (24 << 11), ""},
  };
  // A date or time that cannot exist, such as 30 February or hour 24, yields an empty text rather
  // than a rolled-over date.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatVirtualListNumber(c.format, options, c.value), c.expected)
        << c.format << " " << c.value;
  }
  // Settings passed with the call take precedence over the defaults set at the start.
  TDateTimeFormatSettings german;
  german.ShortDateFormat = "dd.mm.yyyy";
  german.DateSeparator = ".";
  EXPECT_EQ(FormatVirtualListNumber(vlvFormatFileDate, {}, dosDate, german), "15.03.2024 13:45:30");
  // The decimal sign is switched for a single check and then restored, since later tests would
  // otherwise format with a comma.
  SetNumberFormat({",", "."});
  EXPECT_EQ(FormatVirtualListNumber(vlvFormat100To1Percent, {}, 12345), "123,45 %");
  SetNumberFormat({".", ","});

  TKeyValueArrayObj map;
  map.Add("k", "Shown");
  // Text options are looked up by key. An unknown key shows as it is, and without the option
  // format the map is not consulted.
  EXPECT_EQ(FormatVirtualListText(vlvFormatShowOption, map, "k"), "Shown");
  EXPECT_EQ(FormatVirtualListText(vlvFormatShowOption, map, "other"), "other");
  EXPECT_EQ(FormatVirtualListText(vlvFormatDefault, map, "k"), "k");
}

TEST(VirtualListViewCore, DynamicColumnsAskTheOwner) {
  CoreFixture f;
  f.list.AddColumn(vlvColCustomStr, 0, "Name", 100, 1);
  f.list.AddColumn(vlvColCustomStrDynamic, 1, "Live", 100, 2, taLeftJustify, vlvEditNone,
                   vlvFormatShowOption);
  f.list.AddColumn(vlvColCustomStr, 2, "Mapped", 100, 3, taLeftJustify, vlvEditNone,
                   vlvFormatShowOption, {"y = Yes", "n = No"});
  f.list.AddItem(false, 4, "a", "stored", "y");
  // Without a handler, a dynamic column falls back to the stored text. Its option map is empty, so
  // the option format changes nothing.
  EXPECT_EQ(f.list.CellDisplayText(0, 1), "stored");
  EXPECT_EQ(f.list.CellDisplayText(0, 2), "Yes");
  // The handler gets the stored text and the ID by reference, so it can extend or replace both.
  f.list.OnFetchDynamicStrColumnContent = [](TVirtualListViewCore&, int32_t AItemIndex,
                                             int32_t AColumn, int32_t& AID, std::string& AText) {
    AText += "+" + std::to_string(AItemIndex) + "/" + std::to_string(AColumn);
    AID = 40;
  };
  EXPECT_EQ(f.list.CellDisplayText(0, 1), "stored+0/1");
  // The ID goes back into the item, so merely asking for a cell's display text can change the
  // data.
  EXPECT_EQ(f.list.Items()[0].ID, 40);
  // The handler is still set and would have appended to the text, so an empty result shows that
  // the row check has priority.
  EXPECT_EQ(f.list.CellDisplayText(1, 1), "");  // no such row
}

// ---------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------

TEST(VirtualListViewCore, SortsAreStableAndCaseBlind) {
  CoreFixture f;
  f.list.AddColumn(vlvColCustomStr, 0, "Name", 100, 1);
  f.list.AddColumn(vlvColCustomInt, 0, "Size", 60, 2);
  f.list.AddColumn(vlvColCustomStrDynamic, 1, "Live", 60, 3);
  int sorted = 0;
  f.list.OnSortingDone = [&](TVirtualListViewCore&) { ++sorted; };
  // "A" and "a" are equal keys, so their order after a sort tells whether it was stable.
  f.list.AddItem(false, 0, "b");
  f.list.AddItem(false, 1, "A");
  f.list.AddItem(false, 2, "a");
  f.list.SortAscending(vlvColCustomStr, 0);
  EXPECT_EQ(Texts0(f.list), (std::vector<std::string>{"A", "a", "b"}));
  // The sort text keeps the item's own letters, even though the comparison ignores case.
  EXPECT_EQ(f.list.Items()[0].SortText, "A");
  // "b" was item 0 before the sort; OriginalIndex keeps that earlier position.
  EXPECT_EQ(f.list.Items()[2].OriginalIndex, 0);
  f.list.SortDescending(vlvColCustomStr, 0);
  // Descending is not the mirror of ascending: the equal keys "A" and "a" stay in their order.
  EXPECT_EQ(Texts0(f.list), (std::vector<std::string>{"b", "A", "a"}));
  EXPECT_EQ(sorted, 2);

  // Numbers as 64-bit values.
  f.list.ItemAt(0)->Numbers[0] = int64_t{1} << 40;
  // The items now stand as b, A, a and get 2 to the power of 40, -1 and 3. Cut to 32 bits the
  // first would be 0 and "b" would land between the other two.
  f.list.ItemAt(1)->Numbers[0] = -1;
  f.list.ItemAt(2)->Numbers[0] = 3;
  f.list.SortAscending(vlvColCustomInt, 0);
  EXPECT_EQ(Texts0(f.list), (std::vector<std::string>{"A", "a", "b"}));
  EXPECT_EQ(f.list.Items()[2].SortNumber, int64_t{1} << 40);

  // Header clicks share one direction; a dynamic column flips it and sorts nothing.
  sorted = 0;
  f.port.Selection = {{0, 0}};
  // View column 2 is the dynamic one. The click still clears the selection and uses up the
  // ascending turn, so the next click on any column sorts descending.
  f.list.ColClick(2);
  EXPECT_TRUE(f.port.Selection.empty());
  EXPECT_EQ(sorted, 0);
  EXPECT_FALSE(f.list.NextSortAscending());
  f.list.ColClick(0);  // descending now
  EXPECT_EQ(Texts0(f.list), (std::vector<std::string>{"b", "A", "a"}));
  f.list.ColClick(1);  // ascending, other column
  EXPECT_EQ(Texts0(f.list), (std::vector<std::string>{"A", "a", "b"}));
  EXPECT_EQ(sorted, 2);
  // With header sorting off, the click raises no event.
  f.list.SetAllowSortingColumnHeaders(false);
  f.list.ColClick(0);
  EXPECT_EQ(sorted, 2);

  // One item: nothing, no event; a column number beyond the count neither.
  CoreFixture g;
  // A single item needs no sorting, so no done event is raised either.
  AddNumbered(g.list, 1);
  int one = 0;
  g.list.OnSortingDone = [&](TVirtualListViewCore&) { ++one; };
  g.list.SortAscending(vlvColCustomStr, 0);
  f.list.SortAscending(vlvColCustomStr, 7);
  EXPECT_EQ(one, 0);
  EXPECT_EQ(sorted, 2);
}

TEST(VirtualListViewCore, LongKeysAndOtherLettersSortByTheirBytes) {
  // Keys that agree on their first 16 bytes are told apart by the rest;
  // letters beyond ASCII order by their UTF-8 bytes, after "Z".
  const std::vector<std::string> texts = {
      "/home/user/music/b.mp3", "/home/user/music/a.mp3", "zebra",   "\xc3\xa9t\xc3\xa9",
      "/home/user/music/A.mp3", "/home/user/musi",        "Zebra",   "/home/user/music/a.mp3x",
  };
  // "/home/user/music" is exactly 16 bytes, so the paths below it differ only beyond that point,
  // while "/home/user/musi" ends earlier and comes first. Byte C3 lies above every ASCII letter,
  // which puts the accented word last. "a.mp3" precedes "A.mp3", and "zebra" precedes "Zebra",
  // because they were added in that order.
  const std::vector<std::string> ascending = {
      "/home/user/musi",        "/home/user/music/a.mp3", "/home/user/music/A.mp3",
      "/home/user/music/a.mp3x", "/home/user/music/b.mp3", "zebra",
      "Zebra",                  "\xc3\xa9t\xc3\xa9",
  };
  // Both sort modes must agree on the order of the keys; they may differ only among equal ones.
  for (const bool stable : {true, false}) {
    CoreFixture f;
    f.list.AddColumn(vlvColCustomStr, 0, "Name", 100, 1);
    f.list.SetSortStable(stable);
    for (const std::string& text : texts) f.list.AddItem(false, f.list.ItemCount(), text);
    f.list.SortAscending(vlvColCustomStr, 0);
    std::vector<std::string> got = Texts0(f.list);
    if (stable) {
      EXPECT_EQ(got, ascending);
    } else {
      // Equal keys in either order.
      for (size_t i = 0; i < got.size(); ++i) {
        // Folding both sides to upper case makes equal keys compare as the same, whichever came
        // first.
        EXPECT_EQ(UTF8UpperCase(got[i]), UTF8UpperCase(ascending[i])) << i;
      }
    }
    f.list.SortDescending(vlvColCustomStr, 0);
    got = Texts0(f.list);
    if (stable) {
      // Equal keys keep the order the ascending sort left them in.
      EXPECT_EQ(got, (std::vector<std::string>{"\xc3\xa9t\xc3\xa9", "zebra", "Zebra",
                                               "/home/user/music/b.mp3", "/home/user/music/a.mp3x",
                                               "/home/user/music/a.mp3", "/home/user/music/A.mp3",
                                               "/home/user/musi"}));
    }
  }
}

TEST(VirtualListViewCore, SortsAMillionSortedAndEqualKeys) {
  constexpr int32_t kCount = 1000000;
  // No port is attached, so this also runs the core entirely on its own.
  TVirtualListViewCore list;
  list.AddColumn(vlvColCustomStr, 0, "Name", 100, 1);
  list.AddColumn(vlvColCustomInt, 0, "Size", 100, 2);
  list.BeginUpdate();
  for (int32_t i = 0; i < kCount; ++i) list.AddItem(false, i, "same");
  list.EndUpdate();
  for (int32_t i = 0; i < kCount; ++i) list.ItemAt(i)->Numbers[0] = i;
  // Equal and already sorted keys are the classic worst cases for a simple quicksort, which can
  // turn quadratic or recurse very deeply. At a million items, either would show as a hang or a
  // stack overflow.
  list.SortDescending(vlvColCustomStr, 0);  // all equal: stays
  list.SortAscending(vlvColCustomInt, 0);   // already sorted
  bool inOrder = true;
  // The comparisons are gathered in one flag, so a wrong order gives one failure instead of a
  // million.
  for (int32_t i = 0; i < kCount; ++i) inOrder = inOrder && list.Items()[static_cast<size_t>(i)].ID == i;
  EXPECT_TRUE(inOrder);
  list.SortDescending(vlvColCustomInt, 0);
  EXPECT_EQ(list.Items().front().ID, kCount - 1);
  EXPECT_EQ(list.Items().back().ID, 0);
  // The numbers are all distinct, so the result is fixed even without stability. The input is in
  // exactly the reverse order here.
  list.SetSortStable(false);
  list.SortAscending(vlvColCustomInt, 0);
  EXPECT_EQ(list.Items().front().ID, 0);
}

// ---------------------------------------------------------------------------
// Filter, check boxes, keys, drops
// ---------------------------------------------------------------------------

TEST(VirtualListViewCore, FilterRules) {
  CoreFixture f;
  f.list.AddColumn(vlvColCustomStr, 0, "Name", 100, 1);
  f.list.AddColumn(vlvColCustomInt, 0, "Size", 60, 2);
  for (const char* name : {"apple", "pear", "apple", "applet", "pineapple"}) {
    f.list.AddItem(false, f.list.ItemCount(), name);
  }
  // Items 1 and 3 get size 1; items 0, 2 and 4 get size 0.
  for (int32_t i = 0; i < 5; ++i) f.list.ItemAt(i)->Numbers[0] = i % 2;
  f.list.SetFilterOn(true);
  EXPECT_EQ(f.list.RowCount(), 0);  // no rules: nothing passes
  struct Case {
    TVirtualListViewFilterArray rules;
    TIntArray shown;
  };
  // Matching respects case, unlike sorting: "Apple" finds nothing. "pineapple" contains "pp" but
  // does not begin with "app". In the last case the first rule alone would show item 1, and the
  // second overrides it with the zero sizes. Had the third decided, nothing would be shown, as no
  // name has an "x".
  const std::vector<Case> cases = {
      {{{1, 0, "apple", 0, vlvFilterEqual, 0, 0}}, {0, 2}},
      {{{1, 0, "apple", 0, vlvFilterNotEqual, 0, 0}}, {1, 3, 4}},
      {{{1, 0, "pp", 0, vlvFilterContains, 0, 0}}, {0, 2, 3, 4}},
      {{{1, 0, "app", 0, vlvFilterBeginsWith, 0, 0}}, {0, 2, 3}},
      {{{1, 0, "Apple", 0, vlvFilterEqual, 0, 0}}, {}},
      {{{2, 0, "", 1, vlvFilterEqual, 0, 1}}, {1, 3}},
      // The last applicable rule decides; rules of no kind are skipped.
      {{{1, 0, "pear", 0, vlvFilterEqual, 0, 0}, {2, 0, "", 0, vlvFilterEqual, 0, 1},
        {1, 0, "x", 0, vlvFilterContains, 0, 1}, {1, 5, "x", 0, vlvFilterNotEqual, 0, 0}},
       {0, 2, 4}},
  };
  for (const Case& c : cases) {
    f.list.FilterRules = c.rules;
    f.list.ApplyFilter();
    // The shown list holds item indices in list order, one for each row.
    EXPECT_EQ(f.list.ShownList(), c.shown);
    EXPECT_EQ(f.port.Rows, static_cast<int32_t>(c.shown.size()));
  }
  // The last case left items 0, 2 and 4 shown, so row 1 is item 2 and row 2 is item 4,
  // "pineapple".
  EXPECT_EQ(f.list.RowToItemIndex(1), 2);
  EXPECT_EQ(f.list.CellDisplayText(2, 0), "pineapple");
  f.list.SetFilterOn(false);
  EXPECT_EQ(f.port.Rows, 5);
  EXPECT_EQ(f.list.RowToItemIndex(1), 1);
}

TEST(VirtualListViewCore, CheckZoneAndEnabledItems) {
  CoreFixture f;
  AddNumbered(f.list, 3);
  std::vector<std::pair<int32_t, bool>> checks;
  f.list.OnCheckItem = [&](TVirtualListViewCore&, int32_t, bool AChecked, int32_t AIndex,
                           int32_t) { checks.emplace_back(AIndex, AChecked); };
  EXPECT_FALSE(f.list.MouseDown(2, 0));  // no check boxes yet
  f.list.SetCheckboxes(true);
  // Switching the check boxes on also switches the icons on, and switching them off takes the
  // icons away again.
  EXPECT_TRUE(f.list.ShowIcons());
  // The check zone ends after x = 17; a press at 18 is no longer taken.
  EXPECT_TRUE(f.list.MouseDown(17, 0));
  EXPECT_FALSE(f.list.MouseDown(18, 0));
  f.list.ItemAt(1)->Enabled = false;
  // A press inside the zone is still refused when the item is disabled or the row does not exist.
  EXPECT_FALSE(f.list.MouseDown(3, 1));
  EXPECT_FALSE(f.list.MouseDown(3, 7));
  f.list.SetCheckboxViaRow(true);
  // With checking via the row, the x position no longer matters. Two presses tick item 2 and clear
  // it again.
  EXPECT_TRUE(f.list.MouseDown(300, 2));
  EXPECT_TRUE(f.list.MouseDown(300, 2));
  // Only presses that were taken are reported, each with the new state.
  EXPECT_EQ(checks, (std::vector<std::pair<int32_t, bool>>{{0, true}, {2, true}, {2, false}}));
  f.list.SetCheckboxes(false);
  EXPECT_FALSE(f.list.ShowIcons());
}

TEST(VirtualListViewCore, KeysNeedExactlyCtrl) {
  CoreFixture f;
  AddNumbered(f.list, 3);
  int copies = 0;
  int pastes = 0;
  f.list.OnCopy = [&](TVirtualListViewCore&) { ++copies; };
  f.list.OnPaste = [&](TVirtualListViewCore&) { ++pastes; };
  // The return value tells whether the list took the key. An extra Shift is enough for it to be
  // refused.
  EXPECT_TRUE(f.list.KeyDown(vlvKeyC, vlvCtrl));
  EXPECT_FALSE(f.list.KeyDown(vlvKeyC, vlvCtrl | vlvShift));
  EXPECT_FALSE(f.list.KeyDown(vlvKeyC, 0));
  EXPECT_TRUE(f.list.KeyDown(vlvKeyV, vlvCtrl));
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(pastes, 1);
  f.port.Selection = {{1, 1}};
  // Delete is not bound to the rule for Ctrl and works with Shift held.
  f.list.KeyDown(vlvKeyDelete, vlvShift);
  EXPECT_EQ(IDs(f.list), (std::vector<int32_t>{0, 2}));
  f.list.SetAllowDelKey(false);
  f.port.Selection = {{0, 0}};
  f.list.KeyDown(vlvKeyDelete, 0);
  EXPECT_EQ(f.list.ItemCount(), 2);
}

TEST(VirtualListViewCore, DropOrders) {
  struct Case {
    TVirtualListRowRanges selection;
    int32_t target;
    std::vector<int32_t> order;
    bool moved;
  };
  // Selected rows move as one block in their own order. Coming from above they land after the
  // target, and coming from below before it. Rows 0 and 5 lie on either side of row 3, and both
  // land after it: 1, 2, 3, 0, 5, 4.
  const std::vector<Case> cases = {
      {{{1, 2}}, 4, {0, 3, 4, 1, 2, 5}, true},
      {{{4, 4}}, 1, {0, 4, 1, 2, 3, 5}, true},
      {{{1, 1}, {3, 3}}, -1, {0, 2, 4, 5, 1, 3}, true},  // below the last row
      {{{1, 2}}, 2, {0, 1, 2, 3, 4, 5}, false},          // onto a selected row
      {{{0, 0}, {5, 5}}, 3, {1, 2, 3, 0, 5, 4}, true},
      {{}, 3, {0, 1, 2, 3, 4, 5}, false},
  };
  for (const Case& c : cases) {
    CoreFixture f;
    AddNumbered(f.list, 6);
    int done = 0;
    f.list.OnRearrangingDone = [&](TVirtualListViewCore&) { ++done; };
    f.port.Selection = c.selection;
    // The result tells whether anything moved, and the done event follows it: a refused drop
    // raises none.
    EXPECT_EQ(f.list.ListViewDragDrop(true, c.target), c.moved) << c.target;
    EXPECT_EQ(IDs(f.list), c.order) << c.target;
    EXPECT_EQ(done, c.moved ? 1 : 0);
  }
  // From another widget, or with rearranging off: refused.
  CoreFixture f;
  AddNumbered(f.list, 6);
  f.port.Selection = {{1, 2}};
  // The first argument says whether the drag comes from this same list.
  EXPECT_FALSE(f.list.ListViewDragOver(false));
  EXPECT_FALSE(f.list.ListViewDragDrop(false, 4));
  f.list.SetAllowItemRearranging(false);
  EXPECT_FALSE(f.list.ListViewDragDrop(true, 4));
  EXPECT_EQ(IDs(f.list), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

  // With the filter on, hidden items keep their places.
  CoreFixture g;
  AddNumbered(g.list, 6);
  g.list.FilterRules = {{vlvColCustomStr, 0, "2", 0, vlvFilterNotEqual, 0, 0}};
  g.list.SetFilterOn(true);  // rows show items 0, 1, 3, 4, 5
  g.port.Selection = {{0, 0}};
  EXPECT_TRUE(g.list.ListViewDragDrop(true, 3));  // item 0 after item 4
  // Target row 3 is item 4, as item 2 is hidden, so item 0 lands right after item 4. Read as an
  // item index, row 3 would have put it after item 3.
  EXPECT_EQ(IDs(g.list), (std::vector<int32_t>{1, 2, 3, 4, 0, 5}));
  EXPECT_EQ(g.list.RowCount(), 5);
}

// ---------------------------------------------------------------------------
// The view, offscreen
// ---------------------------------------------------------------------------

struct ViewFixture {
  std::unique_ptr<TVirtualListView> view = std::make_unique<TVirtualListView>();
  // Sizes fall as IDs rise, from 100 for ID 0 to 95 for ID 5 with the default six rows, so sorting
  // by size visibly reverses the list.
  explicit ViewFixture(int32_t ARows = 6) {
    view->resize(400, 300);
    view->AddColumn(vlvColCustomStr, 0, "Name", 120, 1);
    view->AddColumn(vlvColCustomInt, 0, "Size", 80, 2, taRightJustify);
    view->BeginUpdate();
    for (int32_t i = 0; i < ARows; ++i) {
      view->AddItem(false, i, "item " + std::to_string(i));
      view->ItemAt(i)->Numbers[0] = 100 - i;
    }
    view->EndUpdate();
    view->show();
    // Row positions are read from the view's layout, so the show events have to be handled before
    // any point is computed.
    QApplication::processEvents();
  }
  // Gives a point in viewport coordinates: the caller picks x, and y is the middle of the row. The
  // row must be laid out, or the rectangle is empty.
  QPoint RowPoint(int32_t ARow, int32_t AX) const {
    const QRect rect = view->visualRect(view->model()->index(ARow, 0));
    return QPoint(AX, rect.center().y());
  }
};

TEST(VirtualListView, ModelIsSoundThroughChanges) {
  TVirtualListView view;
  // In this mode the tester aborts at the first inconsistent model change, so the steps below are
  // checked even where no expectation follows them. Declared after the view, it is destroyed
  // before the model it watches.
  QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  view.AddColumn(vlvColCustomStr, 0, "Name", 120, 1);
  // Added outside an update, this row takes a different path from the twenty bundled ones below.
  view.AddItem(false, 1, "one");
  view.AddColumn(vlvColCustomInt, 0, "Size", 80, 2, taRightJustify, vlvEditNone,
                 vlvFormatBytesToBestUnit);
  view.SetCheckboxes(true);
  view.BeginUpdate();
  for (int32_t i = 0; i < 20; ++i) view.AddItem(i % 2 == 0, i, "n" + std::to_string(20 - i));
  view.EndUpdate();
  // One single item plus twenty. Row 1 is the first of the bundle, i = 0, so it is checked and
  // reads "n20".
  EXPECT_EQ(view.model()->rowCount(), 21);
  EXPECT_EQ(view.model()->columnCount(), 2);
  const QModelIndex first = view.model()->index(1, 0);
  EXPECT_EQ(first.data().toString(), "n20");
  EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  // Only the first column carries the check state.
  EXPECT_FALSE(view.model()->index(1, 1).data(Qt::CheckStateRole).isValid());
  EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), "Size");
  EXPECT_EQ(view.model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
            Qt::AlignRight);
  EXPECT_FALSE(view.model()->index(0, 0).data(Qt::DecorationRole).isValid());
  // With this flag Qt's standard delegate would react to clicks on the box itself, alongside the
  // list's own check zone.
  EXPECT_FALSE(view.model()->flags(first) & Qt::ItemIsUserCheckable);
  ASSERT_EQ(view.CheckBoxImages().Images.size(), 2u);

  view.ItemAt(1)->FontStyle = vlvFontBold;
  view.ItemAt(1)->FontColor = RGBToColor(255, 0, 0);
  EXPECT_TRUE(first.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(first.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
  view.SetDefaultDraw(true);
  // Default drawing suppresses the item's own font and colour without erasing them from the item.
  EXPECT_FALSE(first.data(Qt::FontRole).isValid());
  EXPECT_FALSE(first.data(Qt::ForegroundRole).isValid());

  view.SortAscending(vlvColCustomStr, 0);
  view.FilterRules = {{vlvColCustomStr, 0, "1", 0, vlvFilterContains, 0, 0}};
  view.SetFilterOn(true);
  EXPECT_EQ(view.model()->rowCount(), static_cast<int>(view.ShownList().size()));
  view.selectionModel()->select(view.model()->index(0, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  view.DeleteSelected();
  // The limit counts items, not shown rows: three remain once the filter is off.
  view.SetItemLimit(3);
  view.SetFilterOn(false);
  EXPECT_EQ(view.model()->rowCount(), 3);
  view.Clear();
  EXPECT_EQ(view.model()->rowCount(), 0);
}

TEST(VirtualListView, ClicksInTheCheckZone) {
  ViewFixture f;
  f.view->SetCheckboxes(true);
  int checks = 0;
  f.view->OnCheckItem = [&](TVirtualListViewCore&, int32_t, bool, int32_t, int32_t) { ++checks; };
  // The same edge as in the core test, now through real events: 17 toggles and 18 does not.
  QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.RowPoint(1, 17));
  EXPECT_TRUE(f.view->Items()[1].Checked);
  QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.RowPoint(1, 18));
  EXPECT_TRUE(f.view->Items()[1].Checked);
  // The right button toggles as well, so item 1 returns to unchecked.
  QTest::mouseClick(f.view->viewport(), Qt::RightButton, {}, f.RowPoint(1, 5));
  EXPECT_FALSE(f.view->Items()[1].Checked);
  f.view->ItemAt(2)->Enabled = false;
  QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.RowPoint(2, 5));
  EXPECT_FALSE(f.view->Items()[2].Checked);
  // Only the presses at 17 and 5 on row 1 count; those outside the zone and on the disabled item
  // are not reported.
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(f.view->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  // Both presses of a double click count.
  QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, f.RowPoint(3, 5));
  // Two more toggles on row 3, which therefore ends unchecked as it began.
  EXPECT_EQ(checks, 4);
  EXPECT_FALSE(f.view->Items()[3].Checked);
}

TEST(VirtualListView, KeysAndHeaderClicks) {
  ViewFixture f;
  // Needed for Ctrl+A below, which has to select all six rows.
  f.view->SetMultiSelect(true);
  int copies = 0;
  f.view->OnCopy = [&](TVirtualListViewCore&) { ++copies; };
  f.view->setFocus();
  QTest::keyClick(f.view.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(copies, 0);
  QTest::keyClick(f.view.get(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);

  // Typing does not search the rows.
  f.view->setCurrentIndex(f.view->model()->index(3, 0));
  // Each text begins with "item", so Qt's built-in keyboard search would move the current row on
  // from 3.
  QTest::keyClick(f.view.get(), Qt::Key_I);
  EXPECT_EQ(f.view->currentIndex().row(), 3);

  QTest::keyClick(f.view.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(f.view->selectionModel()->selectedRows().size(), 6);
  f.view->selectionModel()->clearSelection();
  f.view->selectionModel()->select(f.view->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QTest::keyClick(f.view.get(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(f.view->ItemCount(), 5);
  EXPECT_EQ(f.view->model()->rowCount(), 5);

  // The header of the number column: ascending by size, then descending.
  int sorts = 0;
  f.view->OnSortingDone = [&](TVirtualListViewCore&) { ++sorts; };
  QHeaderView* head = f.view->header();
  // Ten pixels into the section, because a press right at its edge would grab the resize handle
  // instead.
  const QPoint sizeHeader(head->sectionViewportPosition(1) + 10, head->height() / 2);
  QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, sizeHeader);
  EXPECT_EQ(sorts, 1);
  // ID 5 has the smallest size, 95, and the second click brings ID 0 with 100 to the front.
  EXPECT_EQ(f.view->Items().front().ID, 5);
  EXPECT_EQ(f.view->model()->index(0, 0).data().toString(), "item 5");
  QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, sizeHeader);
  EXPECT_EQ(f.view->Items().front().ID, 0);
  EXPECT_EQ(sorts, 2);
}

TEST(VirtualListView, SelectionReportsEachRowOnce) {
  ViewFixture f;
  f.view->SetMultiSelect(true);
  f.view->selectionModel()->select(f.view->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(f.view->LastSelectedRow(), 3);  // remembered without a handler
  EXPECT_EQ(f.view->LastSelectedID(), 3);
  std::vector<std::pair<int32_t, bool>> reports;
  f.view->OnSelectVirtualListItem = [&](TVirtualListViewCore&, int32_t ARow, bool ASelected,
                                        int32_t, int32_t) { reports.emplace_back(ARow, ASelected); };
  // The range spans two columns, so it holds six cells but must give only three reports.
  const QItemSelection range(f.view->model()->index(0, 0), f.view->model()->index(2, 1));
  f.view->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
  // The row losing its selection is reported before the rows gaining it, so the last selected row
  // ends up as 2 rather than 3.
  EXPECT_EQ(reports, (std::vector<std::pair<int32_t, bool>>{{3, false}, {0, true}, {1, true}, {2, true}}));
  EXPECT_EQ(f.view->LastSelectedRow(), 2);
}

TEST(VirtualListView, EmptyCellsOfTheSelectedRowTakeTheHighlightColour) {
  ViewFixture f;
  // No text is given for this column, so its cells are empty in each row. It becomes view column
  // 2.
  f.view->AddColumn(vlvColCustomStr, 1, "Empty", 60, 3);
  f.view->SetColorHighlight(RGBToColor(0, 128, 0));
  f.view->activateWindow();
  f.view->setFocus();
  // The highlight depends on keyboard focus, which needs an active window, so the test stops here
  // if the window does not become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.view.get()));
  f.view->selectionModel()->select(f.view->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  auto background = [&](int ARow, int AColumn) {
    return f.view->model()->index(ARow, AColumn).data(Qt::BackgroundRole);
  };
  ASSERT_TRUE(background(1, 2).isValid());
  EXPECT_EQ(background(1, 2).value<QBrush>().color(), QColor(0, 128, 0));
  EXPECT_FALSE(background(1, 1).isValid());  // has a text
  EXPECT_FALSE(background(1, 0).isValid());  // the first column
  EXPECT_FALSE(background(2, 2).isValid());  // not selected
  // Losing the focus removes the colour even though the row stays selected.
  f.view->clearFocus();
  EXPECT_FALSE(background(1, 2).isValid());
}

TEST(VirtualListView, DropsOnlyFromItself) {
  ViewFixture f;
  f.view->SetMultiSelect(true);
  f.view->selectionModel()->select(
      QItemSelection(f.view->model()->index(1, 0), f.view->model()->index(2, 0)),
      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // A second view supplies drag data that does not belong to the view under test.
  TVirtualListView other;
  auto drop = [&](QMimeData* AData, int32_t ARow) {
    // As a real drag: the drop goes to the widget that accepted the enter.
    QDragEnterEvent enter(f.RowPoint(ARow, 30), Qt::MoveAction, AData, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &enter);
    QDropEvent event(f.RowPoint(ARow, 30), Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &event);
    return event.isAccepted();
  };
  // The caller owns the drag data. Being refused or accepted depends on which view made it, as
  // both drops are otherwise alike.
  std::unique_ptr<QMimeData> foreign(other.MakeDragMimeData());
  EXPECT_FALSE(drop(foreign.get(), 4));
  EXPECT_EQ(IDs(*f.view), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  std::unique_ptr<QMimeData> own(f.view->MakeDragMimeData());
  EXPECT_TRUE(drop(own.get(), 4));
  // Rows 1 and 2 come from above, so they land after row 4, just as in the core test.
  EXPECT_EQ(IDs(*f.view), (std::vector<int32_t>{0, 3, 4, 1, 2, 5}));
  // The selection is dropped after the move, since the same row numbers now show other items.
  EXPECT_TRUE(f.view->selectionModel()->selection().isEmpty());
}

}  // namespace
}  // namespace tally
