/*
 * Tests how cells of a virtual list are edited, at two levels. The core tests run the list without
 * widgets: a fake port records which editors were opened and supplies the typed text, while
 * callbacks log change and done events, so a test can compare stored values with the exact event
 * sequence. The view tests repeat the main paths on a real widget with mouse, keyboard, wheel and
 * focus input. Both levels share the same column and row setup, and in both an edit runs from
 * opening a cell, through text in the editor, to a commit that stores or an end that drops.
 */
#include "controls/VirtualListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <vector>

namespace tally {
namespace {

// A view-less port whose editor is a text the test types into.
class TEditPort : public TVirtualListViewPort {
 public:
  bool HasEditor = false;
  std::string Typed;
  // Grows with each editor opened and is not reset when one is destroyed, so it holds the whole
  // path of an edit; a test that wants a fresh path clears it itself.
  std::vector<std::pair<int32_t, int32_t>> Shown;  // (row, view column) of each editor

  void ShowCellEditor(const TVirtualListViewCellInfo& ACell, const TVirtualListViewColumnInfo&,
                      const std::string& AShown) override {
    // Starts Typed with the shown text, so a commit without further typing counts as unchanged.
    HasEditor = true;
    Typed = AShown;
    Shown.emplace_back(ACell.ListItem, ACell.ViewColumn);
  }
  // Answers with the none marker when no editor is open, which keeps text left in Typed from
  // passing as input.
  std::string CellEditorText() const override { return HasEditor ? Typed : kNoneMarker; }
  void DestroyCellEditor() override { HasEditor = false; }
};

// Columns: 0 text (edit), 1 number through options "a","b","c" (fixed
// drop-down), 2 text through "k1 = one", "k2 = two" (drop-down), 3 text
// without editing.
void DeclareColumns(TVirtualListViewCore& AList) {
  AList.AddColumn(vlvColCustomStr, 0, "Name", 100, 1, taLeftJustify, vlvEditText);
  AList.AddColumn(vlvColCustomInt, 0, "Choice", 80, 2, taLeftJustify, vlvEditDropDownList,
                  vlvFormatShowOption, {"a", "b", "c"});
  AList.AddColumn(vlvColCustomStr, 1, "Key", 80, 3, taLeftJustify, vlvEditDropDown,
                  vlvFormatShowOption, {"k1 = one", "k2 = two"});
  AList.AddColumn(vlvColCustomStr, 2, "Fixed", 80, 4);
}

// Row i gets ID 100 + i and the texts "n" + i, "k1" and "f" for text columns 0 to 2. Row 1, for
// example, is ID 101 with "n1".
void AddRows(TVirtualListViewCore& AList, int32_t ACount) {
  for (int32_t i = 0; i < ACount; ++i) {
    const int32_t index = AList.AddItem(false, 100 + i, "n" + std::to_string(i), "k1", "f");
    // The number column stores an option index, so 1 makes each row show "b", the second option.
    AList.ItemAt(index)->Numbers[0] = 1;
  }
}

// The callbacks capture this, so a fixture must stay where it was built and not be copied or
// moved. The port is declared before the list and therefore outlives it, as the list works through
// a pointer to it.
struct EditFixture {
  TEditPort port;
  TVirtualListViewCore list;
  std::vector<std::string> log;
  EditFixture() {
    list.SetViewPort(&port);
    DeclareColumns(list);
    AddRows(list, 3);
    // Logs stored values, not shown texts: choosing "c" over "b" appears as "change 1>2". The bool
    // parameter is left alone, so the change goes ahead.
    list.OnCellChange = [this](TVirtualListViewCore&, const TVirtualListViewCellInfo&, int32_t,
                               int32_t, const std::string& AOld, const std::string& ANew,
                               bool&) { log.push_back("change " + AOld + ">" + ANew); };
    list.OnCellChangeDone = [this](TVirtualListViewCore&) { log.push_back("done"); };
  }
};

TEST(VirtualListEditPure, ColumnAtXAndScrollArithmetic) {
  // The columns start at 0, 100, 180 and 300 and end at 360. A column includes its left edge but
  // not its right one, so x 99 is still column 0 and x 100 is column 1.
  const TIntArray widths = {100, 80, 120, 60};
  EXPECT_EQ(VirtualListColumnAtX(widths, 0, 0), 0);
  EXPECT_EQ(VirtualListColumnAtX(widths, 99, 0), 0);
  EXPECT_EQ(VirtualListColumnAtX(widths, 100, 0), 1);
  EXPECT_EQ(VirtualListColumnAtX(widths, 359, 0), 3);
  EXPECT_EQ(VirtualListColumnAtX(widths, 360, 0), -1);  // right of all columns
  // The scroll position is added to x: 0 + 150 falls in column 1, which covers 100 to 179.
  EXPECT_EQ(VirtualListColumnAtX(widths, 0, 150), 1);
  EXPECT_EQ(VirtualListColumnAtX(widths, 0, -20), 0);  // a negative position counts as 0

  // Fields are the column to reveal, the current scroll position, the width of the visible area
  // and the position wanted afterwards.
  struct Case {
    int32_t column, pos, client, expected;
  } cases[] = {
      {0, 90, 150, 0},           // first: far left
      {3, 10, 150, 210},         // last: far right (the maximum)
      {2, 0, 150, 200},          // right edge beyond: 300 - 150 + 50
      {1, 150, 200, 100},        // left edge left of the view: to its start
      {1, 100, 200, 100},        // at its start already
      {1, 50, 200, 50},          // wholly shown: unchanged
      {7, 33, 200, 33},          // no such column
  };
  for (const Case& c : cases) {
    // The last argument is the largest scroll position, 210 = 360 - 150 for the narrower client
    // width. In the case for column 2, 300 - 150 + 50 = 200 stays just under it.
    EXPECT_EQ(VirtualListScrollPosForColumn(widths, c.column, c.pos, c.client, 210), c.expected)
        << c.column << " " << c.pos;
  }
}

// Checks both directions of the mapping between what a cell stores and what its editor shows,
// including the fallbacks for values that match no option.
TEST(VirtualListEditPure, OptionLookupsAndCommitMapping) {
  EditFixture f;
  TVirtualListViewCore& list = f.list;
  const TVirtualListViewCellInfo number = list.GetCellInfo(0, 1);
  const TVirtualListViewCellInfo text = list.GetCellInfo(0, 2);
  EXPECT_EQ(list.EditorTextOf(number, "1"), "b");
  // An index outside the options is shown as the number itself, while text that is no number, as
  // in the next check, turns into -1 and is shown as such.
  EXPECT_EQ(list.EditorTextOf(number, "7"), "7");
  EXPECT_EQ(list.EditorTextOf(number, "x"), "-1");
  EXPECT_EQ(list.StoredValueOf(number, "c"), "2");
  // The none marker tells the commit to store nothing. The keyed text column differs: an unknown
  // text there maps to an empty string.
  EXPECT_EQ(list.StoredValueOf(number, "zz"), kNoneMarker);
  EXPECT_EQ(list.EditorTextOf(text, "k2"), "two");
  EXPECT_EQ(list.EditorTextOf(text, "k9"), "k9");
  EXPECT_EQ(list.StoredValueOf(text, "one"), "k1");
  EXPECT_EQ(list.StoredValueOf(text, "zz"), "");
  // Column 0 has no options, so its text passes through unchanged.
  EXPECT_EQ(list.StoredValueOf(list.GetCellInfo(0, 0), "zz"), "zz");

  const int32_t numberColumn = number.ColumnInfoIndex;
  list.AddColumn(vlvColCustomInt, 1, "Eq", 50, 9, taLeftJustify, vlvEditNone, vlvFormatShowOption,
                 {"x=1", "plain"});
  // The new column is the fifth, hence view column 4; the lookups below take the column info
  // index, not the view position.
  const int32_t eqColumn = list.GetCellInfo(0, 4).ColumnInfoIndex;
  // With true, only the part after "=" is returned; with false, the whole option. An option
  // without "=" comes back whole even with true.
  EXPECT_EQ(list.GetOptionText(0, eqColumn, true), "1");
  EXPECT_EQ(list.GetOptionText(0, eqColumn, false), "x=1");
  EXPECT_EQ(list.GetOptionText(1, eqColumn, true), "plain");
  EXPECT_EQ(list.GetOptionText(-1, numberColumn, false), "-1");
  EXPECT_EQ(list.IndexOfOption("B", numberColumn), -1);  // case counts
  // Key and value are compared without the blanks around "=", so "k2 = two" gives exactly "k2" and
  // "two".
  EXPECT_EQ(list.GetOptionKey("two", text.ColumnInfoIndex), "k2");
  EXPECT_EQ(list.GetOptionKey("TWO", text.ColumnInfoIndex), kNoneMarker);
  EXPECT_EQ(list.GetOptionValue("k1", text.ColumnInfoIndex), "one");
}

// Neighbour lookups do not wrap: stepping past an edge gives a cell with ListItem -1. They also
// ignore whether a cell can be edited, so going right from column 2 reaches column 3, which Tab
// skips.
TEST(VirtualListEditCore, NavigationCells) {
  EditFixture f;
  TVirtualListViewCore& list = f.list;
  const TVirtualListViewCellInfo cell = list.GetCellInfo(1, 2);
  EXPECT_EQ(list.GetCellBelow(cell).ListItem, 2);
  EXPECT_EQ(list.GetCellBelow(cell).ViewColumn, 2);
  EXPECT_EQ(list.GetCellBelow(list.GetCellInfo(2, 2)).ListItem, -1);
  EXPECT_EQ(list.GetCellRight(cell).ViewColumn, 3);
  EXPECT_EQ(list.GetCellRight(list.GetCellInfo(1, 3)).ListItem, -1);
  EXPECT_EQ(list.GetCellLeft(list.GetCellInfo(1, 0)).ListItem, -1);
  EXPECT_EQ(list.GetFirstCellOfRow(2).ViewColumn, 0);
  EXPECT_EQ(list.GetLastCellOfRow(2).ViewColumn, 3);
  EXPECT_EQ(list.GetLastCellOfRow(3).ListItem, -1);
  const TVirtualListViewCellInfo rowOnly = list.GetRowCellInfo(1);
  EXPECT_EQ(rowOnly.ListItem, 1);
  EXPECT_EQ(rowOnly.ItemID, 101);
  // A cell info for a whole row has a valid item but no column, which is why BeginCellEdit refuses
  // it in a later test.
  EXPECT_EQ(rowOnly.ViewColumn, -1);
}

TEST(VirtualListEditCore, TabWrapsOverEditableCells) {
  EditFixture f;
  TVirtualListViewCore& list = f.list;
  // Forward: 0,0 -> 0,1 -> 0,2 -> (3 is not editable) 1,0.
  list.BeginCellEdit(list.GetCellInfo(0, 0));
  // Three Tabs give four entries in Shown, since the first editor came from BeginCellEdit.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(list.EditorKeyDown(vlvEditorKeyTab));
  EXPECT_EQ(f.port.Shown, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}}));
  // Backward from 1,0 wraps to row 0's last editable cell.
  f.port.Shown.clear();
  ASSERT_TRUE(list.EditorKeyDown(vlvEditorKeyBackTab));
  EXPECT_EQ(f.port.Shown, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}}));
  // Shift+Tab in the first editable cell of the first row stores and ends.
  list.BeginCellEdit(list.GetCellInfo(0, 0));
  f.port.Typed = "first";
  // Cleared after the edit is opened, so that done events from the earlier Tabs do not count here.
  f.log.clear();
  ASSERT_TRUE(list.EditorKeyDown(vlvEditorKeyBackTab));
  EXPECT_FALSE(list.Editing());
  EXPECT_EQ(list.GetCellText(0, 0), "first");
  EXPECT_EQ(f.log, (std::vector<std::string>{"change n0>first", "done"}));
  // Forward from the last editable cell of the last row ends.
  list.BeginCellEdit(list.GetCellInfo(2, 2));
  ASSERT_TRUE(list.EditorKeyDown(vlvEditorKeyTab));
  EXPECT_FALSE(list.Editing());
}

TEST(VirtualListEditCore, CommitLifeCycle) {
  EditFixture f;
  TVirtualListViewCore& list = f.list;
  // The number column shows "b" for 1; choosing "c" stores 2.
  list.BeginCellEdit(list.GetCellInfo(0, 1));
  ASSERT_TRUE(list.Editing());
  EXPECT_EQ(f.port.Typed, "b");
  f.port.Typed = "c";
  list.CommitCellEdit();
  EXPECT_EQ(list.Items()[0].Numbers[0], 2);
  EXPECT_EQ(f.log, (std::vector<std::string>{"change 1>2", "done"}));
  // The editor stays; committing again changes nothing more.
  EXPECT_TRUE(f.port.HasEditor);
  f.log.clear();
  // The commit compares with the value now stored, 2, and "c" maps to 2 again, so no change event
  // is raised but done still is.
  list.CommitCellEdit();
  EXPECT_EQ(f.log, (std::vector<std::string>{"done"}));
  // Not an option: nothing is stored, only done.
  f.port.Typed = "zz";
  f.log.clear();
  list.CommitCellEdit();
  EXPECT_EQ(list.Items()[0].Numbers[0], 2);
  EXPECT_EQ(f.log, (std::vector<std::string>{"done"}));
  // Escape drops.
  f.port.Typed = "a";
  f.log.clear();
  // "a" would map to 0, so the 2 checked below shows that Escape did not commit.
  EXPECT_TRUE(list.EditorKeyDown(vlvEditorKeyEscape));
  EXPECT_FALSE(list.Editing());
  EXPECT_FALSE(f.port.HasEditor);
  EXPECT_TRUE(f.log.empty());
  EXPECT_EQ(list.Items()[0].Numbers[0], 2);
  // A refusing OnCellChange stores nothing and raises no done.
  list.OnCellChange = [&](TVirtualListViewCore&, const TVirtualListViewCellInfo&, int32_t, int32_t,
                          const std::string&, const std::string&, bool& ACan) { ACan = false; };
  list.BeginCellEdit(list.GetCellInfo(1, 0));
  f.port.Typed = "x";
  list.CommitCellEdit();
  EXPECT_EQ(list.GetCellText(1, 0), "n1");
  EXPECT_TRUE(f.log.empty());
  // Enter in the last row stores and opens nothing further.
  list.OnCellChange = nullptr;
  list.BeginCellEdit(list.GetCellInfo(2, 0));
  f.port.Typed = "last";
  EXPECT_TRUE(list.EditorKeyDown(vlvEditorKeyEnter));
  EXPECT_EQ(list.GetCellText(2, 0), "last");
  EXPECT_FALSE(list.Editing());
  EXPECT_FALSE(f.port.HasEditor);
  // Enter elsewhere opens the cell below.
  list.BeginCellEdit(list.GetCellInfo(0, 0));
  EXPECT_TRUE(list.EditorKeyDown(vlvEditorKeyEnter));
  EXPECT_TRUE(list.Editing());
  EXPECT_EQ(list.EditCell().ListItem, 1);
}

TEST(VirtualListEditCore, NoEditorCellsAndRefusals) {
  EditFixture f;
  TVirtualListViewCore& list = f.list;
  list.ItemAt(1)->Enabled = false;
  int inits = 0;
  std::string give;
  bool show = false;
  // Lets each step choose the value offered and whether an editor opens; an empty give leaves the
  // cell's own value. The counter shows whether the list got as far as asking.
  list.OnCellChangeInit = [&](TVirtualListViewCore&, const TVirtualListViewCellInfo&, int32_t,
                              int32_t, std::string& AValue, bool&, bool& AShow) {
    ++inits;
    AShow = show;
    if (!give.empty()) AValue = give;
  };
  // A new value without an editor: change, store, done; stored as given.
  give = "direct";
  list.BeginCellEdit(list.GetCellInfo(0, 0));
  EXPECT_EQ(f.log, (std::vector<std::string>{"change n0>direct", "done"}));
  EXPECT_EQ(list.GetCellText(0, 0), "direct");
  EXPECT_FALSE(list.Editing());
  // The same value: nothing further.
  f.log.clear();
  // Unlike CommitCellEdit, which raises done even for an unchanged value, this path without an
  // editor raises no event at all when the value is the same.
  list.BeginCellEdit(list.GetCellInfo(0, 0));
  EXPECT_TRUE(f.log.empty());
  // The none marker stops, also with an editor asked for.
  give = kNoneMarker;
  show = true;
  list.BeginCellEdit(list.GetCellInfo(0, 0));
  EXPECT_FALSE(list.Editing());
  EXPECT_TRUE(f.port.Shown.empty());
  // A disabled item, a column without edit type, a row without column:
  // no event at all.
  inits = 0;
  list.BeginCellEdit(list.GetCellInfo(1, 0));
  list.BeginCellEdit(list.GetCellInfo(0, 3));
  list.BeginCellEdit(list.GetRowCellInfo(0));
  EXPECT_EQ(inits, 0);
  EXPECT_TRUE(f.port.Shown.empty());
}

TEST(VirtualListEditCore, ReorderingRowsEndsTheEdit) {
  EditFixture f;
  TVirtualListViewCore& list = f.list;
  list.BeginCellEdit(list.GetCellInfo(0, 0));
  f.port.Typed = "typed";
  // The edit is bound to a row position. If it survived the sort, "typed" would be stored in "n2",
  // which now occupies row 0.
  list.SortDescending(vlvColCustomStr, 0);  // "n0" goes to the last row
  EXPECT_FALSE(list.Editing());
  EXPECT_FALSE(f.port.HasEditor);
  // With no edit open this does nothing, not even raise done; the empty log at the end of the test
  // covers it.
  list.CommitCellEdit();
  EXPECT_EQ(list.GetCellText(0, 0), "n2");
  EXPECT_EQ(list.GetCellText(2, 0), "n0");
  list.BeginCellEdit(list.GetCellInfo(1, 0));
  list.Clear();
  EXPECT_FALSE(list.Editing());
  EXPECT_TRUE(f.log.empty());
}

// --- The view, offscreen --------------------------------------------------

struct ViewFixture {
  TVirtualListView view;
  std::vector<std::string> log;
  explicit ViewFixture(int32_t ARows = 3) {
    DeclareColumns(view);
    // The rows are added inside one update bracket, which is closed before the view is shown and
    // clicked.
    view.BeginUpdate();
    AddRows(view, ARows);
    view.EndUpdate();
    view.OnCellChange = [this](TVirtualListViewCore&, const TVirtualListViewCellInfo&, int32_t,
                               int32_t, const std::string& AOld, const std::string& ANew,
                               bool&) { log.push_back("change " + AOld + ">" + ANew); };
    view.OnCellChangeDone = [this](TVirtualListViewCore&) { log.push_back("done"); };
    // The columns take 340 of the 500 pixels, leaving free space to the right for a click outside
    // all columns. The low height makes 100 rows overflow, which the scrolling test needs.
    view.resize(500, 200);
    view.show();
    view.activateWindow();
    // Focus changes depend on an active window, so the tests wait for it. EXPECT is used because
    // ASSERT returns from the function and cannot be used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
  }
  // The rectangle is in viewport coordinates, which is why the clicks are sent to the viewport and
  // not to the view.
  QPoint CellCenter(int ARow, int AColumn) {
    return view.visualRect(view.model()->index(ARow, AColumn)).center();
  }
  void DoubleClick(int ARow, int AColumn) {
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, CellCenter(ARow, AColumn));
  }
  // Null both when no editor is open and when the editor is a combo box. Call it again after a key
  // that moves the edit, as another widget may have taken over.
  QLineEdit* Edit() { return qobject_cast<QLineEdit*>(view.CellEditor()); }
};

TEST(VirtualListEditView, EscapeAfterTypingChangesNothing) {
  ViewFixture f;
  f.DoubleClick(0, 0);
  ASSERT_NE(f.Edit(), nullptr);
  EXPECT_EQ(f.Edit()->text(), QStringLiteral("n0"));
  EXPECT_EQ(f.Edit()->geometry(), f.view.visualRect(f.view.model()->index(0, 0)));
  QTest::keyClicks(f.Edit(), QStringLiteral("xyz"));
  QTest::keyClick(f.Edit(), Qt::Key_Escape);
  EXPECT_EQ(f.view.CellEditor(), nullptr);
  EXPECT_FALSE(f.view.Editing());
  EXPECT_EQ(f.view.GetCellText(0, 0), "n0");
  EXPECT_TRUE(f.log.empty());
}

TEST(VirtualListEditView, EnterAndTab) {
  ViewFixture f;
  // An unchanged commit raises only done; Enter moves down.
  f.DoubleClick(1, 0);
  ASSERT_NE(f.Edit(), nullptr);
  QTest::keyClick(f.Edit(), Qt::Key_Return);
  EXPECT_EQ(f.log, (std::vector<std::string>{"done"}));
  ASSERT_NE(f.Edit(), nullptr);
  EXPECT_EQ(f.view.EditCell().ListItem, 2);
  // Enter in the last row stores and leaves no editor.
  f.log.clear();
  f.Edit()->setText(QStringLiteral("end"));
  QTest::keyClick(f.Edit(), Qt::Key_Return);
  EXPECT_EQ(f.view.GetCellText(2, 0), "end");
  EXPECT_EQ(f.view.CellEditor(), nullptr);
  EXPECT_EQ(f.log, (std::vector<std::string>{"change n2>end", "done"}));

  // Tab from the last editable cell of row 0 (column 2) opens row 1's first.
  f.DoubleClick(0, 2);
  auto* combo = qobject_cast<QComboBox*>(f.view.CellEditor());
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->isEditable());
  EXPECT_EQ(combo->maxVisibleItems(), 16);
  EXPECT_EQ(combo->currentText(), QStringLiteral("one"));
  combo->setEditText(QStringLiteral("two"));
  // The key goes to the line edit inside the combo box, the part that receives typing when the box
  // is editable.
  QTest::keyClick(combo->lineEdit(), Qt::Key_Tab);
  // The shown text "two" is stored as its key.
  EXPECT_EQ(f.view.GetCellText(0, 2), "k2");
  ASSERT_NE(f.Edit(), nullptr);
  EXPECT_EQ(f.view.EditCell().ListItem, 1);
  EXPECT_EQ(f.view.EditCell().ViewColumn, 0);
  QTest::keyClick(f.Edit(), Qt::Key_Tab);
  combo = qobject_cast<QComboBox*>(f.view.CellEditor());
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->currentText(), QStringLiteral("b"));
}

TEST(VirtualListEditView, DoubleClicksThatOpenNothing) {
  ViewFixture f;
  f.view.ItemAt(1)->Enabled = false;
  int inits = 0;
  f.view.OnCellChangeInit = [&](TVirtualListViewCore&, const TVirtualListViewCellInfo&, int32_t,
                                int32_t, std::string&, bool&, bool&) { ++inits; };
  f.DoubleClick(1, 0);  // disabled item
  f.DoubleClick(0, 3);  // no edit type
  const QRect last = f.view.visualRect(f.view.model()->index(0, 3));
  // 20 pixels past the last column but at the height of row 0, so only the missing column can be
  // the reason for refusing.
  QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, QPoint(last.right() + 20, last.center().y()));
  EXPECT_EQ(f.view.GetCellInfoAt(last.right() + 20, last.center().y()).ViewColumn, -1);
  EXPECT_EQ(inits, 0);
  EXPECT_EQ(f.view.CellEditor(), nullptr);
}

TEST(VirtualListEditView, ScrollingDropsTheEdit) {
  ViewFixture f(100);
  f.DoubleClick(0, 0);
  ASSERT_NE(f.Edit(), nullptr);
  f.Edit()->setText(QStringLiteral("typed"));
  const QPoint at = f.CellCenter(3, 0);
  // An angle delta of -120 is one wheel notch downwards. The event goes straight to the viewport,
  // under the editor's row.
  QWheelEvent wheel(at, f.view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.view.viewport(), &wheel);
  EXPECT_GT(f.view.verticalScrollBar()->value(), 0);
  EXPECT_EQ(f.view.CellEditor(), nullptr);
  // Scrolling discards the typed text, whereas losing the focus stores it, as the next test shows.
  EXPECT_EQ(f.view.GetCellText(0, 0), "n0");
  EXPECT_TRUE(f.log.empty());
  // So does a column resize by the header.
  f.DoubleClick(5, 0);
  ASSERT_NE(f.Edit(), nullptr);
  f.Edit()->setText(QStringLiteral("typed"));
  // Resizes column 1 while column 0 is being edited, so a change to another column is enough to
  // drop the edit.
  f.view.header()->resizeSection(1, 120);
  EXPECT_EQ(f.view.CellEditor(), nullptr);
  EXPECT_EQ(f.view.GetCellText(5, 0), "n5");
  EXPECT_TRUE(f.log.empty());
}

TEST(VirtualListEditView, FocusLossStoresAndKeepsTheEditor) {
  ViewFixture f;
  // A child of the view, declared after the fixture so that it is destroyed first; otherwise the
  // view would delete an object living on the stack.
  QLineEdit other(&f.view);
  other.move(0, 150);
  other.show();
  f.DoubleClick(0, 0);
  ASSERT_NE(f.Edit(), nullptr);
  f.Edit()->setText(QStringLiteral("left"));
  other.setFocus();
  EXPECT_EQ(f.view.GetCellText(0, 0), "left");
  // The commit on focus loss does not close the editor, so the user can return to it.
  EXPECT_NE(f.view.CellEditor(), nullptr);
  EXPECT_EQ(f.log, (std::vector<std::string>{"change n0>left", "done"}));
  // The combo box's own list is no focus loss.
  f.view.EndCellEdit();
  f.log.clear();
  f.DoubleClick(1, 1);
  auto* combo = qobject_cast<QComboBox*>(f.view.CellEditor());
  ASSERT_NE(combo, nullptr);
  combo->showPopup();
  // Lets pending focus events from opening the list arrive, so that a wrong commit would show up
  // in the log.
  QApplication::processEvents();
  combo->hidePopup();
  EXPECT_EQ(f.view.CellEditor(), combo);
  EXPECT_TRUE(f.log.empty());
  // A click on the list ends the edit.
  QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, f.CellCenter(2, 3));
  EXPECT_EQ(f.view.CellEditor(), nullptr);
}

}  // namespace
}  // namespace tally
