// The file list's columns dialog as the list runs it: the current layout
// in, and on OK the stored header widths and the user's layout applied.
#include "filelist/FileListView.h"
#include "filelist/FileListViewWidgetDialogs.h"

#include "FileListTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>


using namespace tally;
using namespace tally::filelisttest;

namespace {

// Answers the columns dialog with a fixed layout (or Cancel) and records
// what it was given.
class TLayoutDialogs : public TFileListViewDialogs {
 public:
  bool OpenFiles(const std::string&, const std::string&, std::string&, TStrArray&) override { return false; }
  bool SaveFile(const std::string&, const std::string&, const std::string&, std::string&) override {
    return false;
  }
  void ShowError(const std::string&, const std::string&, const std::string&) override {}
  bool EditColumnLayout(const TFileListView&, TFileListViewColumnVisInfoArray& ALayout) override {
    // The layout is copied before the confirm check, so given holds the list's input on Cancel
    // too, and before answer replaces it on OK.
    given = ALayout;
    if (!confirm) return false;
    ALayout = answer;
    return true;
  }
  bool confirm = true;
  TFileListViewColumnVisInfoArray given;
  TFileListViewColumnVisInfoArray answer;
};

// The returned index names the column in layouts and is also its position in ColumnInfos().
int32_t AddCustom(TFileListView& list, int32_t custom, const char* caption, bool visible) {
  return list.AddColumnInfo(flvColCustomStr, custom, caption, 50, 100 + custom, taLeftJustify,
                            flvEditNone, flvFormatDefault, {}, true, visible);
}

class FileListViewColumnsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    list.SetViewPort(&port);
    list.SetDialogs(&dialogs);
    a = AddCustom(list, 1, "A", true);
    b = AddCustom(list, 2, "B", true);
    c = AddCustom(list, 3, "C", false);
    list.SetColumnLayout(true, false, {{a, true}, {b, true}, {c, false}});
  }
  void TearDown() override {
    // The port and the dialogs are declared after the list and so destroyed before it; detaching
    // them here leaves the list no pointer to a dead object.
    list.SetDialogs(nullptr);
    list.SetViewPort(nullptr);
  }

  TFileListView list{TestEnvironment()};
  RecordingPort port;
  TLayoutDialogs dialogs;
  int32_t a = 0, b = 0, c = 0;
};

}  // namespace

TEST_F(FileListViewColumnsDialog, OkAppliesLayoutAndKeepsDraggedWidths) {
  // One width per visible column in header order: 120 belongs to A and 80 to B, while hidden C has
  // none.
  port.headerWidths = {120, 80};  // the user dragged A wider
  dialogs.answer = {{c, true}, {a, true}, {b, false}};
  list.ShowColumnsDialog();
  EXPECT_EQ((TFileListViewColumnVisInfoArray{{a, true}, {b, true}, {c, false}}), dialogs.given);
  EXPECT_EQ((TIntArray{c, a}), list.VisibleColumns());
  // A now stands second but keeps 120. The widths must be stored while the old order still holds;
  // read against the new order {C, A}, 120 would go to C and 80 to A.
  EXPECT_EQ(120, list.ColumnInfos()[static_cast<size_t>(a)].Width);
}

TEST_F(FileListViewColumnsDialog, CancelLeavesTheList) {
  dialogs.confirm = false;
  // The answer differs from the current layout, so a list that applied it despite Cancel would
  // show only C.
  dialogs.answer = {{c, true}};
  list.ShowColumnsDialog();
  EXPECT_EQ((TIntArray{a, b}), list.VisibleColumns());
}

TEST_F(FileListViewColumnsDialog, WidgetDialogShowsTheListsColumns) {
  list.StrRes().Column = "Spalte";
  TFileListViewWidgetDialogs widgetDialogs;
  TFileListViewColumnVisInfoArray layout = list.GetColumnLayout();
  // The timer is queued before the call because EditColumnLayout returns only once the dialog is
  // answered; the dialog's event loop then runs the lambda, which accepts it.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(top);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      EXPECT_EQ(dialog->windowTitle(), "Columns");
      dialog->accept();
    }
  });
  ASSERT_TRUE(widgetDialogs.EditColumnLayout(list, layout));
  // Accepting without an edit hands back the same order and visibility, hidden C included.
  EXPECT_EQ((TFileListViewColumnVisInfoArray{{a, true}, {b, true}, {c, false}}), layout);
}
