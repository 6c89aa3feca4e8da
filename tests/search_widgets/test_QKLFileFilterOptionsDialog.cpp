// The filter options dialog: results of the ways of closing, the values it
// copies back (trimmed extension, name as typed), the format choice, the
// hidden text-files box, the two radio groups, a reused dialog and the
// regular-expression check on OK.
#include "controls/QKLControlHelpers.h"
#include "search/OptionsPanel.h"
#include "search/QKLDirSelectDialog.h"
#include "search/QKLFileFilterOptionsDialog.h"

#include "DialogRunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

using namespace tally;

namespace {

using tally::testing::Find;
using tally::testing::RunDialog;

// Each test fills the public fields of a dialog, then hands RunDialog a callback that finds
// widgets by object name, edits them and usually clicks a button. The fields are the input before
// the run and the output after it, so checks inside the callback look at the window built from
// them, and checks after it look at what was copied back. The result of the run is 1 for OK and 2
// for Cancel.
TEST(FileFilterOptionsDialogTest, EveryWayOfClosingCopiesTheEditsBack) {
  enum { viaCancel, viaOk, viaEnter, viaEscape };
  struct Case {
    int way;
    int32_t result;
  };
  for (const Case c : {Case{viaCancel, 2}, Case{viaOk, 1}, Case{viaEnter, 1}, Case{viaEscape, 2}}) {
    SCOPED_TRACE(c.way);
    TFileFilterOptionsDialog dialog;
    dialog.FilterNameStr = "old";
    const int32_t result = RunDialog(dialog, [&c](QDialog* w) {
      // A window that the platform has not activated cannot give a child the focus, so the focus
      // counts only when the window is active.
      EXPECT_TRUE(Find<QPushButton>(w, "Ok")->hasFocus() || !w->isActiveWindow());
      EXPECT_TRUE(Find<QPushButton>(w, "Ok")->isDefault());
      QLineEdit* name = Find<QLineEdit>(w, "NameEdit");
      name->setText(" a ");
      // Only the outer blanks go: "  jpg, png  " comes back as "jpg, png", with the blank after
      // the comma kept, while the name keeps both of its blanks.
      Find<QLineEdit>(w, "ExtensionEdit")->setText("  jpg, png  ");
      Find<QCheckBox>(w, "Hidden")->setChecked(true);
      switch (c.way) {
        case viaCancel: Find<QPushButton>(w, "Cancel")->click(); break;
        case viaOk: Find<QPushButton>(w, "Ok")->click(); break;
        // The key goes to the edit, not to the button, so this way relies on Ok being the default
        // button.
        case viaEnter: QTest::keyClick(name, Qt::Key_Return); break;
        case viaEscape: QTest::keyClick(w, Qt::Key_Escape); break;
      }
    });
    // Cancel and Escape differ from the other two ways only here; the edits below must come back
    // even with result 2.
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dialog.FilterNameStr, " a ");
    EXPECT_EQ(dialog.FilterExtensionCurrent, "jpg, png");
    EXPECT_TRUE(dialog.AddHiddenFiles);
    EXPECT_EQ(dialog.Window(), nullptr);
  }
}

TEST(FileFilterOptionsDialogTest, HiddenTextFilesBoxKeepsItsValue) {
  TFileFilterOptionsDialog dialog;
  dialog.ShowOptionOnlyTextFiles = false;
  // Starts as true because an unchecked box copied back by mistake would turn it into false.
  dialog.AddOnlyTextFiles = true;
  EXPECT_EQ(RunDialog(dialog, [](QDialog* w) {
              EXPECT_FALSE(Find<QCheckBox>(w, "TextOnly")->isVisibleTo(w));
              Find<QPushButton>(w, "Ok")->click();
            }),
            1);
  EXPECT_TRUE(dialog.AddOnlyTextFiles);
}

TEST(FileFilterOptionsDialogTest, RadioGroupsSetTheUpdateChoiceAndTheScope) {
  TFileFilterOptionsDialog dialog;
  EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptAsk);
  RunDialog(dialog, [](QDialog* w) {
    EXPECT_TRUE(Find<QRadioButton>(w, "Ask")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(w, "OnlyFolderSearch")->isChecked());
    Find<QRadioButton>(w, "Never")->click();
    Find<QRadioButton>(w, "AlsoSingleFiles")->click();
    // The two groups are apart: the second click leaves Never checked.
    EXPECT_TRUE(Find<QRadioButton>(w, "Never")->isChecked());
    Find<QPushButton>(w, "Ok")->click();
  });
  EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptNever);
  EXPECT_TRUE(dialog.ApplyFilterForSingleFiles);

  // A reused dialog starts from the properties as they are now.
  dialog.UpdateFileListAfterFilterChange = anaOptAlways;
  // Both fields now differ from what the first run returned, so widget states left over from that
  // run would show up below.
  dialog.ApplyFilterForSingleFiles = false;
  RunDialog(dialog, [](QDialog* w) {
    EXPECT_TRUE(Find<QRadioButton>(w, "Always")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(w, "OnlyFolderSearch")->isChecked());
  });
  EXPECT_EQ(dialog.UpdateFileListAfterFilterChange, anaOptAlways);
}

TEST(FileFilterOptionsDialogTest, FormatChoiceReplacesTheExtensionEdit) {
  TFileFilterOptionsDialog dialog;
  dialog.FilterExtensionGeneral = "JPG,PNG,GIF,BMP,TIF";
  dialog.FilterExtensionCurrent = "PNG";
  RunDialog(dialog, [](QDialog* w) {
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("ExtensionEdit")), nullptr);
    auto* formats = Find<TOptionsPanel>(w, "Formats");
    EXPECT_EQ(formats->Columns(), 4);
    EXPECT_EQ(formats->GetOptionsText(","), "PNG");
    // Ticking the first format, JPG, next to PNG gives "JPG,PNG": the order is that of the general
    // list, not that of the ticking.
    formats->Options()[0].Control->setChecked(true);
    Find<QPushButton>(w, "Cancel")->click();
  });
  EXPECT_EQ(dialog.FilterExtensionCurrent, "JPG,PNG");
}

TEST(FileFilterOptionsDialogTest, BadRegularExpressionKeepsTheDialogOpen) {
  TRecordingDialogService recorder;
  TScopedDialogService scoped(recorder);
  TFileFilterOptionsDialog dialog;
  dialog.FilterNameIsRegEx = true;
  bool stayedOpen = false;
  EXPECT_EQ(RunDialog(dialog, [&](QDialog* w) {
              Find<QLineEdit>(w, "NameEdit")->setText(QStringLiteral("(abc"));
              Find<QPushButton>(w, "Ok")->click();
              // Has to be read inside the callback, between the two clicks, because the second
              // click accepts the dialog.
              stayedOpen = dialog.Window() != nullptr && w->result() != QDialog::Accepted;
              Find<QLineEdit>(w, "NameEdit")->setText(QStringLiteral("(abc)"));
              Find<QPushButton>(w, "Ok")->click();
            }),
            1);
  EXPECT_TRUE(stayedOpen);
  // One call in total means that the valid "(abc)" raised no second message.
  ASSERT_EQ(recorder.Calls.size(), 1u);
  EXPECT_EQ(recorder.Calls[0].Kind, rdkMessage);
  EXPECT_EQ(recorder.Calls[0].Text, RegExCompileError("(abc", true));
  EXPECT_EQ(dialog.FilterNameStr, "(abc)");
}

}  // namespace
