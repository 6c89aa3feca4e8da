/*
 * Drives the column chooser dialog through a fake column source, with its buttons and list
 * operated while Execute blocks. A layout goes in through SetColumnInfo, the user's actions change
 * it, and GetColumnVisibility returns the columns in display order with their visible flags. The
 * source supplies captions, group names and the default layout, and its column count bounds the
 * accepted indexes. The window doesn't exist before the first Execute and is reused by later ones.
 */
#include "controls/QKLFileListViewColumnsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tally {
namespace {

// Twelve columns: index i has kind 100 + i and caption "C<i>"; column 2 is
// "Size". The default layout shows the first three in reverse order.
class TFakeSource : public TFileListViewColumnsDialogSource {
 public:
  int32_t ColumnCount() const override { return 12; }
  int32_t ColumnType(int32_t AIndex) const override { return 100 + AIndex; }
  std::string ColumnCaption(int32_t AIndex) const override {
    return AIndex == 2 ? "Size" : "C" + std::to_string(AIndex);
  }
  // Takes the column type, not the index, so column 3 with type 103 belongs to "G103".
  std::string ColumnTypeGroupName(int32_t AColumnType) const override {
    return "G" + std::to_string(AColumnType);
  }
  TFileListViewColumnsDialogVisArray DefaultColumnLayout() const override {
    return {{2, true}, {1, true}, {0, false}};
  }
};

// Columns with an even index are visible and odd ones hidden, so a single toggle is easy to spot
// in the result.
TFileListViewColumnsDialogVisArray AllColumns() {
  TFileListViewColumnsDialogVisArray layout;
  for (int32_t i = 0; i < 12; ++i) layout.push_back({i, i % 2 == 0});
  return layout;
}

// Runs Execute with AAct called once the window is up.
int ExecuteWith(TFileListViewColumnsDialog& ADialog, std::function<void(TFileListViewColumnsDialog&)> AAct) {
  QTimer::singleShot(0, [&ADialog, AAct] { AAct(ADialog); });
  return ADialog.Execute();
}

// Clears the old selection first, so that a following move or Delete acts on this one row.
void SelectRow(TVirtualListView& AList, int ARow) {
  AList.selectionModel()->select(AList.Model().index(ARow, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

TEST(FileListViewColumnsDialog, RecordsBeforeTheWindowAndIndexCheck) {
  TFakeSource source;
  TFileListViewColumnsDialog dialog(source);
  // With twelve columns, 42 and -1 are out of range and dropped without an error, while the other
  // two keep their order.
  dialog.SetColumnInfo({{3, true}, {42, true}, {-1, false}, {2, false}});
  ASSERT_EQ(dialog.ColumnInfo().size(), 2u);
  EXPECT_EQ(dialog.ColumnInfo()[0].Caption, "C3");
  EXPECT_EQ(dialog.ColumnInfo()[0].GroupName, "G103");
  EXPECT_EQ(dialog.Window(), nullptr);
  // Returns the position of the new entry: two records were there, so it is 2.
  EXPECT_EQ(dialog.AddColumnInfo(7, 107, true, "X", "Y"), 2);
  EXPECT_EQ(dialog.GetColumnVisibility(),
            (TFileListViewColumnsDialogVisArray{{3, true}, {2, false}, {7, true}}));
}

TEST(FileListViewColumnsDialog, OkCancelEscapeAndWindow) {
  TFakeSource source;
  TFileListViewColumnsDialog dialog(source);
  // Set before the first Execute, when the window and its title don't exist yet.
  dialog.StrColumns = "Spalten";
  dialog.SetColumnInfo(AllColumns());
  EXPECT_EQ(ExecuteWith(dialog, [](TFileListViewColumnsDialog& d) {
              EXPECT_EQ(d.Window()->focusWidget(), d.OkButton());
              d.OkButton()->click();
            }),
            kColumnsDialogResultOk);
  QDialog* window = dialog.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Spalten");
  EXPECT_EQ(window->size(), QSize(430, 480));
  EXPECT_EQ(window->minimumSize(), QSize(350, 350));
  EXPECT_EQ(dialog.ResetButton()->toolTip(), "Reset to Default");
  EXPECT_EQ(dialog.GetColumnVisibility(), AllColumns());

  EXPECT_EQ(ExecuteWith(dialog, [](TFileListViewColumnsDialog& d) { d.CancelButton()->click(); }),
            kColumnsDialogResultCancel);
  EXPECT_EQ(ExecuteWith(dialog, [](TFileListViewColumnsDialog& d) {
              QTest::keyClick(d.Window(), Qt::Key_Escape);
            }),
            kColumnsDialogResultCancel);
  EXPECT_EQ(dialog.Window(), window);  // the window is kept
}

TEST(FileListViewColumnsDialog, MoveDeleteAndCheck) {
  TFakeSource source;
  TFileListViewColumnsDialog dialog(source);
  dialog.SetColumnInfo(AllColumns());
  ASSERT_EQ(ExecuteWith(dialog,
                        [](TFileListViewColumnsDialog& d) {
                          TVirtualListView& list = *d.ListView();
                          SelectRow(list, 7);
                          // Row 7 goes to the top and the rows above it move down by one, which
                          // puts "Size" at row 3 instead of 2.
                          EXPECT_TRUE(list.ListViewDragDrop(true, 0));
                          SelectRow(list, 3);  // "Size" moved down one row
                          ASSERT_EQ(list.CellDisplayText(3, 0), "Size");
                          list.setFocus();
                          QTest::keyClick(&list, Qt::Key_Delete);
                          // The top row is now column 7, hidden at the start because 7 is odd; the
                          // click makes it visible, as the {7, true} check after the run expects.
                          EXPECT_TRUE(list.MouseDown(5, 0));  // the check zone toggles
                          EXPECT_FALSE(list.MouseDown(40, 1));  // the text does not
                          d.OkButton()->click();
                        }),
            kColumnsDialogResultOk);
  const TFileListViewColumnsDialogVisArray result = dialog.GetColumnVisibility();
  ASSERT_EQ(result.size(), 11u);
  EXPECT_EQ(result[0], (TFileListViewColumnsDialogVisRec{7, true}));
  for (const auto& entry : result) EXPECT_NE(entry.ColumnIndex, 2);
}

TEST(FileListViewColumnsDialog, ResetReloadsTheDefaultLayout) {
  TFakeSource source;
  TFileListViewColumnsDialog dialog(source);
  dialog.SetColumnInfo(AllColumns());
  ASSERT_EQ(ExecuteWith(dialog, [](TFileListViewColumnsDialog& d) {
              d.ResetButton()->click();
              d.OkButton()->click();
            }),
            kColumnsDialogResultOk);
  // Reset replaces the whole list, so twelve entries shrink to the source's three, the hidden one
  // included.
  EXPECT_EQ(dialog.GetColumnVisibility(), source.DefaultColumnLayout());
}

}  // namespace
}  // namespace tally
