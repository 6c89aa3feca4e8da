// The Qt view of the file list, offscreen: the owner-data model, keys,
// header clicks, the check-box zone, double clicks, drops, auto-sizing and
// the popup menu.
#include "filelist/FileListViewWidget.h"

#include "filelist/FileListViewWidgetMenu.h"
#include "filelist/FileListViewWidgetModel.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// Runs the real Qt widget on a core list and feeds it key, mouse, drag and resize events, then
// compares the list's items, the model and the header with what the event should have done. Fill
// appends items and refreshes the list, which is what makes them rows of the model; tests that
// need row positions on screen call ShowWidget first. Files are opened through a recording shell,
// so a double click leaves a trace instead of starting a program. The list outlives the widget,
// since the widget works on it until it is destroyed.
class FileListViewWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the widget exists, so that no open request can go past the recorder.
    list.SetShell(&shell);
    widget = std::make_unique<TFileListViewWidget>(list);
    widget->resize(640, 400);
  }
  // Destroys the widget while the list and shell it works with are still alive.
  void TearDown() override { widget.reset(); }

  // Items with the given names (path "/w/<name>") and sizes, shown.
  void Fill(const std::vector<std::string>& names, const std::vector<int64_t>& sizes = {}) {
    for (size_t i = 0; i < names.size(); ++i) {
      TFileListViewItem item;
      item.FullPath = "/w/" + names[i];
      // IDs start at 100 again with each call and differ from the index, so a report that mixes up
      // the two is caught. Missing sizes become 0.
      item.ID = static_cast<int32_t>(100 + i);
      item.Size = i < sizes.size() ? sizes[i] : 0;
      list.AppendItem(item);
    }
    list.RefreshList();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TFileListViewItem& item : list.FileItems()) names.push_back(std::string(item.Name()));
    return names;
  }
  // Adds whole rows to the current selection; rows selected earlier stay selected.
  void SelectRows(const std::set<int>& rows) {
    for (int row : rows) {
      widget->selectionModel()->select(widget->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // Waits until the window is exposed, because row rectangles and mouse positions depend on a
  // finished layout. A failed assertion leaves just this helper, not the calling test.
  void ShowWidget() {
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
  }
  // Gives a viewport point at half the row's height. A negative x means the middle of the first
  // column; otherwise x is taken as it is, which the check-box test uses to hit exact pixels.
  QPoint RowPoint(int row, int x = -1) {
    const QRect rect = widget->visualRect(widget->model()->index(row, 0));
    return QPoint(x >= 0 ? x : rect.center().x(), rect.center().y());
  }

  RecordingShell shell;
  TFileListView list{TestEnvironment()};
  std::unique_ptr<TFileListViewWidget> widget;
};

// The texts of the shown entries of a menu ("-" for a separator).
std::vector<std::string> VisibleEntries(const QMenu& menu) {
  std::vector<std::string> texts;
  for (QAction* action : menu.actions()) {
    // Hidden actions remain in the menu's list, so they are skipped to get what a user would see.
    if (!action->isVisible()) continue;
    texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  return texts;
}

// ---------------------------------------------------------------------------
// Model
// ---------------------------------------------------------------------------

TEST_F(FileListViewWidgetTest, ModelPassesTheModelTesterThroughGrowthShrinkAndColumnChanges) {
  // Attached before the first change, so the tester follows each insert, remove and reset. In
  // fatal mode a broken model signal ends the run at once instead of being logged.
  QAbstractItemModelTester tester(&widget->Model(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  list.SetCheckboxes(true);
  Fill({"a", "b", "c"});
  EXPECT_EQ(widget->model()->rowCount(), 3);
  list.SetVisibleColumns(flvColName, flvColSize);
  EXPECT_EQ(widget->model()->columnCount(), 2);
  EXPECT_EQ(widget->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
  // The items were given no other status and count as new, so this takes away all three rows.
  list.RemoveByStatus(kFlvStatusNew, true);
  EXPECT_EQ(widget->model()->rowCount(), 0);
  list.ClearList();
  // Clearing the list drops its columns too, unlike the removal above, which leaves them.
  EXPECT_EQ(widget->model()->columnCount(), 0);
}

TEST_F(FileListViewWidgetTest, RowsAppearOnlyWithTheRefreshAndKeepTheSelectionWhenTheyGrow) {
  Fill({"a", "b"});
  SelectRows({1});
  TFileListViewItem late;
  late.FullPath = "/w/late";
  list.AppendItem(late);
  EXPECT_EQ(widget->model()->rowCount(), 2);  // not refreshed yet
  list.RefreshList();
  EXPECT_EQ(widget->model()->rowCount(), 3);
  // The new row has to be announced as an insertion. A model reset would clear the selection in
  // Qt, and row 1 would be lost.
  EXPECT_TRUE(widget->IsRowSelected(1));
  EXPECT_EQ(widget->SelectedRowCount(), 1);
}

TEST_F(FileListViewWidgetTest, CellsShowTheCoreTextsIconsAndCheckStates) {
  Fill({"one.txt"}, {2048});
  // The item is checked before the boxes are shown; the model must hide the state until the list
  // has check boxes.
  list.Item(0)->Checked = true;
  QAbstractItemModel& model = *widget->model();
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("one.txt"));
  // Compared with the core's own text and not a literal, since the point is that the model passes
  // it through unchanged.
  EXPECT_EQ(model.data(model.index(0, 2)).toString().toStdString(),
            list.GetListCellText(0, list.VisibleColumns()[2]));
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
  list.SetCheckboxes(true);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  // Only the first column carries the box.
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());
  EXPECT_TRUE(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);

  // The index must come from the widget's own icon source, since the model turns it back into a
  // picture.
  list.Item(0)->IconIndex = widget->SysIcons().GetFileIconIndex("/w/one.txt");
  ASSERT_GE(list.Item(0)->IconIndex, 0);
  EXPECT_TRUE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
  list.SetShowFileIcons(false);
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
}

// With a million items only the rows in the viewport are asked for, before
// and after scrolling to the end.
TEST_F(FileListViewWidgetTest, OnlyVisibleRowsAreAskedForAmongAMillion) {
  constexpr int32_t kItems = 1000000;
  for (int32_t i = 0; i < kItems; ++i) {
    TFileListViewItem item;
    item.FullPath = "/m/f" + std::to_string(i);
    list.AppendItem(std::move(item));
  }
  // Finishes the adding once for the whole million instead of refreshing the list for each item.
  list.FinishAdding();
  std::set<int32_t> asked;
  // The probe is called with the rows the model is asked for; the set folds repeated questions
  // about one row into a single entry.
  widget->Model().SetRowProbe([&](int32_t row) { asked.insert(row); });
  ShowWidget();
  // Paints at once, whereas an update() would merely schedule the painting and leave the set
  // possibly empty.
  widget->viewport()->repaint();
  ASSERT_FALSE(asked.empty());
  const int32_t rowHeight = std::max(widget->visualRect(widget->model()->index(0, 0)).height(), 1);
  // Two extra rows allow for rows cut off at the top and bottom. With a viewport of 380 and rows
  // of 20 pixels that is 19 + 2 = 21.
  const int32_t pageRows = widget->viewport()->height() / rowHeight + 2;
  EXPECT_LE(static_cast<int32_t>(asked.size()), pageRows);
  // The count alone would not show which rows were asked for; the largest number proves that they
  // lie at the top.
  EXPECT_LT(*asked.rbegin(), pageRows);

  asked.clear();
  widget->scrollToBottom();
  widget->viewport()->repaint();
  ASSERT_FALSE(asked.empty());
  EXPECT_LE(static_cast<int32_t>(asked.size()), pageRows);
  // After scrolling, the smallest row asked for must lie within the last page, so no row from the
  // top is fetched again.
  EXPECT_GE(*asked.begin(), kItems - pageRows);
  // The probe refers to the local set, so it is removed before that goes out of scope, while the
  // widget lives on.
  widget->Model().SetRowProbe(nullptr);
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

TEST_F(FileListViewWidgetTest, DelKeysRemoveAsTheirModifiersSay) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    bool allowDelKey;
    std::vector<std::string> remaining;
  };
  // With b and c selected, Del removes the selection, Shift+Del keeps just the selection, and
  // Ctrl+Del empties the list. Ctrl+Shift+Del ends in the same list as plain Del here. In the last
  // case the key is switched off and nothing goes.
  const Case cases[] = {
      {"Del", Qt::NoModifier, true, {"a", "d"}},
      {"Shift+Del", Qt::ShiftModifier, true, {"b", "c"}},
      {"Ctrl+Del", Qt::ControlModifier, true, {}},
      {"Ctrl+Shift+Del", Qt::ControlModifier | Qt::ShiftModifier, true, {"a", "d"}},
      {"Del refused", Qt::NoModifier, false, {"a", "b", "c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is shared by all cases, so the previous remainder is cleared before the four items
    // are added again.
    list.RemoveAll();
    Fill({"a", "b", "c", "d"});
    list.SetAllowDelKey(c.allowDelKey);
    SelectRows({1, 2});
    QTest::keyClick(widget.get(), Qt::Key_Delete, c.modifiers);
    EXPECT_EQ(Names(), c.remaining);
    EXPECT_EQ(widget->model()->rowCount(), static_cast<int>(c.remaining.size()));
  }
}

TEST_F(FileListViewWidgetTest, CtrlOrMetaASelectsAllButNotWithShift) {
  Fill({"a", "b", "c", "d"});
  int reports = 0;
  list.OnSelectFileListItem = [&](TFileListView&, int32_t, bool ASelected, int32_t, int32_t,
                                  const std::string&) { reports += ASelected ? 1 : 0; };
  SelectRows({1});
  // Selecting row 1 has already been reported, so the count starts over before the keys are
  // pressed.
  reports = 0;
  // With Shift added the shortcut must do nothing, and the selection stays at one row.
  QTest::keyClick(widget.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(widget->SelectedRowCount(), 1);
  QTest::keyClick(widget.get(), Qt::Key_A, Qt::MetaModifier);
  EXPECT_EQ(widget->SelectedRowCount(), 4);
  EXPECT_EQ(reports, 3);  // one per newly selected row
  // Starts from no selection again, so that the Ctrl variant has to select all four rows itself.
  widget->ClearSelection();
  QTest::keyClick(widget.get(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(widget->SelectedRowCount(), 4);
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

TEST_F(FileListViewWidgetTest, HeaderClicksSortDescendingFirstThenAlternate) {
  Fill({"b", "c", "a"}, {30, 10, 20});
  ShowWidget();
  // Gives the click a selection to clear, which is checked after the first sort.
  SelectRows({0});
  QHeaderView* head = widget->header();
  // Clicks are sent to the header's viewport, which receives its mouse events. The 5 pixels keep
  // the point inside the section rather than on its border.
  auto clickHeader = [&](int column) {
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {},
                      QPoint(head->sectionViewportPosition(column) + 5, head->height() / 2));
  };
  clickHeader(0);  // Name
  EXPECT_EQ(Names(), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(widget->SelectedRowCount(), 0);
  clickHeader(2);  // Size, ascending now
  // The sizes are b 30, c 10, a 20, so ascending gives c, a, b. The direction alternates over all
  // columns, not for each column separately.
  EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(FileListViewWidgetTest, TheCheckBoxZoneTogglesWithAnyButtonLeftOf18Pixels) {
  Fill({"a", "b"});
  list.SetCheckboxes(true);
  ShowWidget();
  std::vector<std::string> reports;
  list.OnCheckItem = [&](TFileListView&, int32_t ARow, bool AChecked, int32_t AIndex, int32_t AID,
                         const std::string& AFileName) {
    reports.push_back(std::to_string(ARow) + " " + (AChecked ? "on " : "off ") +
                      std::to_string(AIndex) + " " + std::to_string(AID) + " " + AFileName);
  };
  // x = 10 lies inside the zone, and the right button toggles as well as the left.
  QTest::mouseClick(widget->viewport(), Qt::RightButton, {}, RowPoint(1, 10));
  EXPECT_TRUE(list.Item(1)->Checked);
  // 18 is the first pixel outside the zone, so this click must leave the box as it is.
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, RowPoint(1, 18));
  EXPECT_TRUE(list.Item(1)->Checked);
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, RowPoint(1, 3));
  EXPECT_FALSE(list.Item(1)->Checked);
  // Two reports for three clicks: the one at 18 sends none. Each holds the row, the new state, the
  // index, the ID (100 + 1) and the path.
  EXPECT_EQ(reports, (std::vector<std::string>{"1 on 1 101 /w/b", "1 off 1 101 /w/b"}));
  EXPECT_EQ(widget->model()->data(widget->model()->index(1, 0), Qt::CheckStateRole).toInt(),
            Qt::Unchecked);
}

TEST_F(FileListViewWidgetTest, DoubleClickOpensAnExistingFileAndReportsTheItem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = (dir.path() + QStringLiteral("/doc.txt")).toStdString();
  // Creates an empty file on disk, because the widget opens just what exists.
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TFileListViewItem item;
  item.FullPath = path;
  item.ID = 7;
  list.AppendItem(item);
  // Adds a second item whose path has no file behind it; Fill's numbering gives it ID 100 at index
  // 1.
  Fill({"missing"});
  ShowWidget();

  std::vector<std::string> reports;
  list.OnDblClickItem = [&](TFileListView&, int32_t ARow, int32_t AIndex, int32_t AID,
                            const std::string& AFileName) {
    reports.push_back(std::to_string(ARow) + " " + std::to_string(AIndex) + " " +
                      std::to_string(AID) + " " + AFileName);
  };
  // A double click follows a click, which selects the row.
  for (int row : {0, 1}) {
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, RowPoint(row));
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, RowPoint(row));
  }
  // The missing file is not passed to the shell, yet its double click is still reported.
  EXPECT_EQ(shell.opened, (std::vector<std::string>{path}));
  EXPECT_EQ(reports, (std::vector<std::string>{"0 0 7 " + path, "1 1 100 /w/missing"}));
}

// ---------------------------------------------------------------------------
// Drag and drop
// ---------------------------------------------------------------------------

TEST_F(FileListViewWidgetTest, DropsOfTheListsOwnRowsRearrangeAndOthersAreRefused) {
  struct Case {
    const char* name;
    std::set<int> selected;
    int targetRow;  // -1: below the last row
    bool ownToken;
    bool filterOn;
    std::vector<std::string> order;
  };
  // Direction decides the side on which rows land. Moving 1 and 2 down onto 4 leaves 0 3 4 5 and
  // puts them behind 4; moving 4 and 5 up onto 1 puts them ahead of it. Below the last row means
  // the end of the list. A foreign token or an active filter keeps the order.
  const Case cases[] = {
      {"down onto row 4", {1, 2}, 4, true, false, {"0", "3", "4", "1", "2", "5"}},
      {"up onto row 1", {4, 5}, 1, true, false, {"0", "4", "5", "1", "2", "3"}},
      {"below the last row", {1}, -1, true, false, {"0", "2", "3", "4", "5", "1"}},
      {"foreign drag", {1, 2}, 4, false, false, {"0", "1", "2", "3", "4", "5"}},
      {"quick filter on", {1, 2}, 4, true, true, {"0", "1", "2", "3", "4", "5"}},
  };
  ShowWidget();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Switched off at the start of each case, so that rows and stored items match again whatever
    // the case before left behind.
    list.SetFilterOn(false);
    list.RemoveAll();
    Fill({"0", "1", "2", "3", "4", "5"});
    if (c.filterOn) {
      TFileListViewFilterRec condition;
      // The condition matches all six items, so every row stays visible and the refusal comes from
      // the filter being on, not from missing rows.
      condition.ColumnType = flvColPath;
      condition.CompareMode = kFlvFilterCompareStartsWith;
      condition.Value = "/w/";
      list.SetQuickFilters({condition});
      list.SetFilterOn(true);
    }
    SelectRows(c.selected);
    int rearranged = 0;
    list.OnRearrangingDone = [&](TFileListView&) { ++rearranged; };

    std::unique_ptr<QMimeData> mime(widget->MakeDragMimeData());
    // Overwrites the list's own token, so the data keeps the right format but no longer names this
    // list as its source.
    if (!c.ownToken) mime->setData(TFileListViewWidget::DragMimeFormat(), "someone else");
    // Two pixels above the viewport's lower edge is empty space, as the six rows do not reach that
    // far.
    const QPoint point = c.targetRow >= 0 ? RowPoint(c.targetRow)
                                          : QPoint(20, widget->viewport()->height() - 2);
    // As a real drag: the drop goes to the widget that accepted the enter.
    QDragEnterEvent enter(point, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &enter);
    // Acceptance is checked apart from the move, since it decides whether a real drag could drop
    // here at all.
    EXPECT_EQ(enter.isAccepted(), c.ownToken && !c.filterOn);
    QDropEvent drop(point, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &drop);

    EXPECT_EQ(Names(), c.order);
    const bool moved = c.ownToken && !c.filterOn;
    EXPECT_EQ(rearranged, moved ? 1 : 0);
    if (moved) {
      // After a move the old row numbers hold other items, so the selection must be gone.
      EXPECT_EQ(widget->SelectedRowCount(), 0);
    }
    // The handler refers to this case's local counter and must not outlive it.
    list.OnRearrangingDone = nullptr;
  }
}

// While a folder search runs (its progress window lets events run), the
// list's own rows may not be dropped: the drag is refused and a drop that
// arrives all the same moves nothing.
TEST_F(FileListViewWidgetTest, NoDropsWhileASearchRuns) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Two files for the search to find, so that it has some progress to report.
  for (const char* name : {"x.txt", "y.txt"}) {
    QFile file(dir.path() + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  Fill({"0", "1", "2"});
  ShowWidget();
  std::unique_ptr<QMimeData> mime(widget->MakeDragMimeData());
  int rearranged = 0;
  list.OnRearrangingDone = [&](TFileListView&) { ++rearranged; };
  // Sends the drop even when the enter was refused, because the list has to turn down a drop that
  // arrives anyway. Returns whether the enter was accepted.
  auto dragOnto = [&](int row) {
    SelectRows({0});
    const QPoint point = RowPoint(row);
    QDragEnterEvent enter(point, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &enter);
    QDropEvent drop(point, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &drop);
    return enter.isAccepted();
  };

  std::vector<bool> acceptedDuringSearch;
  std::vector<std::string> namesDuringSearch;
  auto log = AttachProgress(list);
  log->onUpdate = [&] {
    // Updates can come more than once; the drag is tried on the first one alone.
    if (!acceptedDuringSearch.empty()) return;
    acceptedDuringSearch.push_back(dragOnto(2));
    // Copied right after the drop, before the search goes on adding items.
    namesDuringSearch = Names();
  };
  // Without the progress dialog switched on there might be no update from which to try the drag.
  list.SetShowFileSearchProgressDialog(true);
  list.AddFolder(dir.path().toStdString());
  // Also proves that the callback ran: an empty vector would fail here instead of letting the test
  // pass untried.
  ASSERT_EQ(acceptedDuringSearch, std::vector<bool>{false});
  // Compares the first three names only, as files already found may stand behind them.
  EXPECT_EQ(std::vector<std::string>(namesDuringSearch.begin(), namesDuringSearch.begin() + 3),
            (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(rearranged, 0);

  // After the search the same drag is taken.
  EXPECT_TRUE(dragOnto(2));
  // Still 1 after both drags, so just the one after the search moved anything.
  EXPECT_EQ(rearranged, 1);
  list.OnRearrangingDone = nullptr;
}

// ---------------------------------------------------------------------------
// Header widths
// ---------------------------------------------------------------------------

TEST_F(FileListViewWidgetTest, AutoSizeScalesTheHeaderOnResizeAndKeepsTheStoredWidths) {
  // Columns are kept by index, so both are looked up once and used for setting and for checking
  // the widths.
  const int32_t name = list.FindColumnInfo(flvColName, 0, false);
  const int32_t size = list.FindColumnInfo(flvColSize, 0, false);
  list.UpdateColumnInfo(name, "Name", 100, 0, taLeftJustify, flvEditNone, flvFormatDefault, {},
                        false, true);
  list.UpdateColumnInfo(size, "Size", 300, 0, taRightJustify, flvEditNone, flvFormatDefault, {},
                        false, true);
  list.SetVisibleColumns(flvColName, flvColSize);
  list.SetColumnAutoSize(true);
  ShowWidget();
  struct Case {
    int width;
    int first;
    int second;
  };
  // At 20 pixels there is no room: the stored widths stay.
  const Case cases[] = {{425, 100, 300}, {225, 50, 150}, {20, 100, 300}};
  // The stored widths stand at 1 to 3. At 425 pixels the sections share 400, 25 less than the
  // widget, and fit unscaled; at 225 they share 200, which gives 50 and 150.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    widget->resize(c.width, 300);
    // Lets pending resize work finish before the sections are measured.
    QApplication::processEvents();
    EXPECT_EQ(widget->header()->sectionSize(0), c.first);
    EXPECT_EQ(widget->header()->sectionSize(1), c.second);
  }
  // Scaling must not write back to the columns: the next resize has to start from 100 and 300, or
  // repeated resizing would wear the widths down.
  EXPECT_EQ(list.ColumnInfos()[static_cast<size_t>(name)].Width, 100);
  EXPECT_EQ(list.ColumnInfos()[static_cast<size_t>(size)].Width, 300);
}

// Stored widths as a settings file may hold them: nothing to share keeps
// every section at least 1 pixel wide; a negative width beside a huge one
// (a tiny ratio) gives bounded sections, never an overflow.
TEST_F(FileListViewWidgetTest, AutoSizeKeepsSectionsVisibleAndBoundedForOddStoredWidths) {
  const int32_t name = list.FindColumnInfo(flvColName, 0, false);
  const int32_t size = list.FindColumnInfo(flvColSize, 0, false);
  // Sets both columns and then the visible columns again, so that the header is built from the new
  // widths.
  auto setWidths = [&](int32_t AFirst, int32_t ASecond) {
    list.UpdateColumnInfo(name, "Name", AFirst, 0, taLeftJustify, flvEditNone, flvFormatDefault,
                          {}, false, true);
    list.UpdateColumnInfo(size, "Size", ASecond, 0, taRightJustify, flvEditNone,
                          flvFormatDefault, {}, false, true);
    list.SetVisibleColumns(flvColName, flvColSize);
  };
  list.SetColumnAutoSize(true);
  ShowWidget();
  widget->resize(425, 300);
  QApplication::processEvents();

  // A sum of 0 offers no ratio to scale by, so the sections fall back to the minimum.
  setWidths(0, 0);
  EXPECT_EQ(widget->header()->sectionSize(0), 1);
  EXPECT_EQ(widget->header()->sectionSize(1), 1);

  constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();
  // The sum is small, but the single widths are not: sharing 400 pixels at a ratio of 1 to 400
  // would multiply the first width far beyond 32 bits.
  setWidths(kHuge, -(kHuge - 1));  // sum 1
  const TIntArray scaled = list.HeaderColumnWidths(425);
  // The core caps the first width at the largest integer and lifts the negative one to 0. The
  // header then narrows this further, to between 1 and 100000 pixels, as checked next.
  EXPECT_EQ(scaled, (TIntArray{kHuge, 0}));
  EXPECT_GE(widget->header()->sectionSize(0), 1);
  EXPECT_LE(widget->header()->sectionSize(0), 100000);
  EXPECT_EQ(widget->header()->sectionSize(1), 1);
  // The header adds up its sections in an int, so a total above 0 shows that the sum did not wrap.
  EXPECT_GT(widget->header()->length(), 0);
}

TEST_F(FileListViewWidgetTest, StoreColumnWidthsTakesWhatTheUserDragged) {
  list.SetVisibleColumns(flvColName, flvColSize);
  // Resizing the section by code stands for the user's drag; the column record takes the 123 once
  // the widths are stored.
  widget->header()->resizeSection(1, 123);
  list.StoreColumnWidths();
  EXPECT_EQ(list.ColumnInfos()[static_cast<size_t>(list.FindColumnInfo(flvColSize, 0, false))].Width,
            123);
}

// ---------------------------------------------------------------------------
// Popup menu
// ---------------------------------------------------------------------------

TEST_F(FileListViewWidgetTest, PopupMenuOfAnEmptyList) {
  // Without the option there is no menu at all, so callers must expect null.
  EXPECT_EQ(widget->PreparePopupMenu(), nullptr);  // off by default
  list.SetShowStandardPopUpMenu(true);
  QMenu* menu = widget->PreparePopupMenu();
  ASSERT_NE(menu, nullptr);
  // With no items, the entries that would need some are hidden, and no separator is left doubled
  // or at either end.
  EXPECT_EQ(VisibleEntries(*menu),
            (std::vector<std::string>{"Add Files...", "Search Folder...", "-",
                                      "Import File List...", "-", "Filter..."}));
}

TEST_F(FileListViewWidgetTest, StatusSubmenusOfferOnlyTheStatusesPresent) {
  list.SetVisibleColumns(flvColName, flvColStatus);
  Fill({"a", "b", "c"});
  // One item gets status 4, shown as "Error"; the other two keep the default, shown as "New".
  // These are the two entries expected in each submenu.
  list.Item(1)->Status = 4;
  list.SetShowStandardPopUpMenu(true);
  QMenu* menu = widget->PreparePopupMenu();
  ASSERT_NE(menu, nullptr);
  int submenus = 0;
  for (QAction* action : menu->actions()) {
    if (action->menu() == nullptr) continue;
    ++submenus;
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(VisibleEntries(*action->menu()), (std::vector<std::string>{"New", "Error"}));
  }
  // Counted as well, because the checks in the loop would pass unnoticed if there were no submenu.
  EXPECT_EQ(submenus, 2);

  // "Remove Files with Status" > "Error" removes item b, after the menu's
  // own signal has returned.
  QAction* error = nullptr;
  for (QAction* action : menu->actions()) {
    // Found by its tag, since both submenus hold an "Error" entry and the text alone would not
    // tell them apart.
    if (action->property(kPopupTagProperty).toInt() != TFileListView::kPopupTagRemoveWithStatus) {
      continue;
    }
    for (QAction* sub : action->menu()->actions()) {
      if (sub->text() == QStringLiteral("Error")) error = sub;
    }
  }
  ASSERT_NE(error, nullptr);
  error->trigger();
  // All three items are still there right after the trigger; the removal is queued and runs when
  // events are processed.
  EXPECT_EQ(Names().size(), 3u);
  QApplication::processEvents();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
}

}  // namespace
