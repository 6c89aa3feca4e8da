// The folder dialog: properties that follow the user's edits, the two forms,
// the mirrored subfolder boxes, the format choice, the path edit and the
// tree, the filter button and the regular-expression check on OK.
#include "FolderFixture.h"
#include "controls/QKLControlHelpers.h"
#include "lang/SprResGlobal.h"
#include "search/DirTreeView.h"
#include "search/OptionsPanel.h"
#include "search/QKLDirSelectDialog.h"
#include "search/QKLDirSelectDialogSpr.h"

#include "DialogRunner.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

using namespace tally;
using tally::testing::FolderFixture;

namespace {

using tally::testing::Find;
using tally::testing::RunDialog;

// Runs the folder dialog for real, with each test's actions applied to its open window from a
// timer that fires inside Execute. Properties set before the run fill the widgets, the callback
// edits and clicks them, and the properties are read back once the window is gone. Widgets are
// found by object name, so a renamed widget fails the test that looks for it. A callback that
// leaves the window open has it cancelled afterwards. The folders come from the fixture, which
// builds a new tree for each test.
void Click(QDialog* AWindow, const char* AButton) { Find<QPushButton>(AWindow, AButton)->click(); }

using DirSelectDialogTest = FolderFixture;

TEST_F(DirSelectDialogTest, CancelKeepsTheEditedValues) {
  TDirSelectDialog dialog(true);
  dialog.SetInitialDir(P("A"));
  // The false result says only that OK was not pressed. Edits reach the properties whichever
  // button closes the window.
  EXPECT_FALSE(RunDialog(dialog, [](QDialog* w) {
    Find<QCheckBox>(w, "Hidden")->setChecked(true);
    QTest::keyClicks(Find<QLineEdit>(w, "NameEdit"), "x");
    Click(w, "Cancel");
  }));
  EXPECT_TRUE(dialog.AddHiddenFiles());
  EXPECT_EQ(dialog.FilterNameStr(), "x");
  EXPECT_EQ(dialog.Window(), nullptr);  // freed after every run

  // The next run builds a new window from the stored values; OK reports true.
  EXPECT_TRUE(RunDialog(dialog, [](QDialog* w) {
    EXPECT_TRUE(Find<QCheckBox>(w, "Hidden")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(w, "NameEdit")->text(), QStringLiteral("x"));
    Find<QCheckBox>(w, "MatchCase")->setChecked(false);
    Find<QCheckBox>(w, "RegEx")->setChecked(true);
    Click(w, "Ok");
  }));
  EXPECT_FALSE(dialog.FilterNameMatchCase());
  EXPECT_TRUE(dialog.FilterNameIsRegEx());
  EXPECT_EQ(dialog.InitialDir(), P("A"));
}

TEST_F(DirSelectDialogTest, SubfolderBoxesMirrorEachOtherSilently) {
  TDirSelectDialog dialog(true);
  RunDialog(dialog, [](QDialog* w) {
    QCheckBox* top = Find<QCheckBox>(w, "SubDirsTop");
    QCheckBox* options = Find<QCheckBox>(w, "SubDirsOptions");
    int optionsSignals = 0;
    // Counts the signals of the box that is not clicked: the copied state has to arrive without
    // one. The counter lives only as long as this callback, so nothing may toggle the box after
    // it.
    QObject::connect(options, &QCheckBox::toggled, [&optionsSignals] { ++optionsSignals; });
    EXPECT_TRUE(top->isChecked());
    top->click();
    EXPECT_FALSE(options->isChecked());
    EXPECT_EQ(optionsSignals, 0);
    options->click();
    EXPECT_TRUE(top->isChecked());
    Click(w, "Cancel");
  });
  // Cleared through one box and set again through the other: the property follows the last click,
  // and Cancel does not undo it.
  EXPECT_TRUE(dialog.SearchSubDirs());
}

TEST_F(DirSelectDialogTest, FormatChoiceWritesTheCheckedOnes) {
  TDirSelectDialog dialog(true);
  // A general list replaces the free extension edit with one box per format. The second dialog
  // below has no such list and so keeps the edit.
  dialog.SetFilterExtensionGeneral("JPG,PNG,GIF");
  dialog.SetFilterExtensionCurrent("GIF");
  RunDialog(dialog, [](QDialog* w) {
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("ExtensionEdit")), nullptr);
    TOptionsPanel* formats = Find<TOptionsPanel>(w, "Formats");
    EXPECT_EQ(formats->Columns(), 3);
    // Index 1 is PNG. GIF is already checked from the current filter, and the result keeps the
    // order of the general list, "PNG,GIF".
    formats->Options()[1].Control->click();
    Click(w, "Ok");
  });
  EXPECT_EQ(dialog.FilterExtensionCurrent(), "PNG,GIF");

  TDirSelectDialog free(true);
  RunDialog(free, [](QDialog* w) {
    QLineEdit* edit = Find<QLineEdit>(w, "ExtensionEdit");
    edit->setText(QStringLiteral("txt;log"));
    Click(w, "Ok");
  });
  // Free text is stored as typed; the semicolon does not become a comma.
  EXPECT_EQ(free.FilterExtensionCurrent(), "txt;log");
}

TEST_F(DirSelectDialogTest, FormsAndTheFilterButton) {
  struct Case {
    bool search;
    TDirSelectDialogFilterOptions options;
    bool topBox, column, filterButton;
  };
  // The plain form shows no filter controls. The search form shows either the single subfolder box
  // or the whole options column, not both, and dsfoNone looks the same there as dsfoCollapsible.
  const Case cases[] = {
      {false, dsfoNone, false, false, false},
      {true, dsfoNone, true, false, true},
      {true, dsfoCollapsible, true, false, true},
      {true, dsfoVisible, false, true, true},
  };
  for (const Case& c : cases) {
    TDirSelectDialog dialog(c.search);
    // The default depends on the form, so it has to be read before the next line overwrites it.
    EXPECT_EQ(dialog.FilterOptions(), c.search ? dsfoCollapsible : dsfoNone);
    dialog.SetFilterOptions(c.options);
    RunDialog(dialog, [&c](QDialog* w) {
      EXPECT_EQ(Find<QWidget>(w, "SubDirsTop")->isVisible(), c.topBox);
      EXPECT_EQ(Find<QWidget>(w, "OptionsColumn")->isVisible(), c.column);
      EXPECT_EQ(Find<QWidget>(w, "FilterButton")->isVisible(), c.filterButton);
      // This box stays hidden even when the options column is shown; it needs
      // SetShowOptionOnlyTextFiles, as on the dialog after the loop.
      EXPECT_FALSE(Find<QWidget>(w, "TextOnly")->isVisible());
      EXPECT_GE(Find<QWidget>(w, "Ok")->width(), 75);
      if (c.search && c.options != dsfoVisible) {
        // Measured before the click, because the window grows by a fixed amount from its current
        // width. The button then hides itself along with the top box, so the column cannot be
        // folded away again with it.
        const int width = w->width();
        Click(w, "FilterButton");
        EXPECT_EQ(w->width(), width + TDirSelectDialog::kFilterWidening);
        EXPECT_FALSE(Find<QWidget>(w, "SubDirsTop")->isVisible());
        EXPECT_TRUE(Find<QWidget>(w, "OptionsColumn")->isVisible());
        EXPECT_FALSE(Find<QWidget>(w, "FilterButton")->isVisible());
      }
    });
  }
  TDirSelectDialog textOnly(true);
  textOnly.SetShowOptionOnlyTextFiles(true);
  textOnly.SetFilterOptions(dsfoVisible);
  RunDialog(textOnly, [](QDialog* w) {
    // No button is pressed, so the helper cancels the window, and the property still keeps the
    // click.
    Find<QCheckBox>(w, "TextOnly")->click();
    EXPECT_TRUE(Find<QWidget>(w, "TextOnly")->isVisible());
  });
  EXPECT_TRUE(textOnly.AddOnlyTextFiles());
}

TEST_F(DirSelectDialogTest, PathEditAndTreeDriveEachOther) {
  TDirSelectDialog dialog(false);
  dialog.SetInitialDir(P("A"));
  EXPECT_TRUE(RunDialog(dialog, [this](QDialog* w) {
    TDirTreeView* tree = Find<TDirTreeView>(w, "Tree");
    QLineEdit* edit = Find<QLineEdit>(w, "PathEdit");
    EXPECT_EQ(tree->Path(), P("A"));
    // Enter sends the text to the tree at once and presses no button.
    edit->setText(QString::fromUtf8(P("A/B")));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(tree->Path(), P("A/B"));
    // Enter in a dialog normally presses the default button, which would accept the window here.
    EXPECT_NE(w->result(), QDialog::Accepted);
    // Typing moves the tree after a pause.
    edit->setText(QString::fromUtf8(P("C")));
    // Waits at most 250 * 20 ms = 5 s but stops as soon as the tree has moved, so the test does
    // not depend on the exact pause.
    for (int i = 0; i < 250 && tree->Path() != P("C"); ++i) QTest::qWait(20);
    EXPECT_EQ(tree->Path(), P("C"));
    // A text that is no folder leaves the tree where it is.
    edit->setText(QStringLiteral("/no/such/folder"));
    // Enter makes the tree try the text at once, so its refusal can be checked without waiting for
    // the pause.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(tree->Path(), P("C"));
    // Selecting in the tree writes the edit while the edit has no focus.
    tree->setFocus();
    edit->clearFocus();
    tree->SetPath(P("A"));
    // Whether focus really leaves the edit depends on the window system, and the text is expected
    // to follow the tree only when it has.
    if (!edit->hasFocus()) {
      EXPECT_EQ(edit->text(), QString::fromUtf8(P("A")));
    }
    Click(w, "Ok");
  }));
  EXPECT_EQ(dialog.InitialDir(), P("A"));
}

TEST_F(DirSelectDialogTest, AMissingInitialFolderKeepsItsText) {
  TDirSelectDialog dialog(false);
  dialog.SetInitialDir(P("missing"));
  EXPECT_TRUE(RunDialog(dialog, [this](QDialog* w) {
    TDirTreeView* tree = Find<TDirTreeView>(w, "Tree");
    // The tree falls back to its first node, but that selection must not overwrite the edit. OK
    // then returns the text and not the path of the tree.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(Find<QLineEdit>(w, "PathEdit")->text(), QString::fromUtf8(P("missing")));
    Click(w, "Ok");
  }));
  EXPECT_EQ(dialog.InitialDir(), P("missing"));
}

TEST_F(DirSelectDialogTest, ABrokenRegularExpressionKeepsTheWindowOpen) {
  // An empty message means that the pattern compiles, and an empty pattern counts as valid.
  EXPECT_EQ(RegExCompileError("a+b", true), "");
  EXPECT_EQ(RegExCompileError("", true), "");
  EXPECT_NE(RegExCompileError("(", false), "");

  // Takes the place of the dialog service within this scope, so the error message is recorded as a
  // call. The recorder is declared first and therefore outlives the scope object that refers to
  // it.
  TRecordingDialogService recorder;
  TScopedDialogService scoped(recorder);
  TDirSelectDialog dialog(true);
  dialog.SetFilterNameIsRegEx(true);
  dialog.SetFilterNameStr("(");
  bool stayedOpen = false;
  EXPECT_TRUE(RunDialog(dialog, [&](QDialog* w) {
    Click(w, "Ok");
    // Both values must be read inside the callback, as the window is gone after the run in any
    // case.
    stayedOpen = dialog.Window() != nullptr && w->result() != QDialog::Accepted;
    Find<QLineEdit>(w, "NameEdit")->setText(QStringLiteral("(a)"));
    Click(w, "Ok");
  }));
  EXPECT_TRUE(stayedOpen);
  // One message, from the first OK; the corrected pattern adds none.
  ASSERT_EQ(recorder.Calls.size(), 1u);
  EXPECT_EQ(recorder.Calls[0].Kind, rdkMessage);
  EXPECT_EQ(recorder.Calls[0].Text, RegExCompileError("(", true));
  EXPECT_EQ(dialog.FilterNameStr(), "(a)");
}

TEST_F(DirSelectDialogTest, CaptionsFromTheTextTable) {
  // The exact texts below belong to language 0, so it is loaded here and not taken over from an
  // earlier test.
  LoadLanguage(0);
  TDirSelectDialogSpr search(true);
  TDirSelectDialogSpr plain(false);
  EXPECT_EQ(search.StrCaption(), "Add Files from Folder");
  EXPECT_EQ(plain.StrCaption(), "Select Directory");
  EXPECT_EQ(search.StrFilterDesMultiCommaSemicolon(),
            "Multiple terms can be separated by a comma or a semicolon (Example: word1,word2)");
  EXPECT_EQ(search.StrIncludeHiddenFilesAndFolders(), "Include Hidden Files and Folders");
  EXPECT_EQ(search.StrOnlyTextFiles(), "Only Text Files");
  RunDialog(search, [](QDialog* w) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Add Files from Folder"));
    EXPECT_EQ(Find<QPushButton>(w, "FilterButton")->text(), QStringLiteral("Filter..."));
    // The first eight letters are enough to show that the hint about multiple terms became the
    // tool tip.
    EXPECT_EQ(Find<QWidget>(w, "ExtensionEdit")->toolTip().left(8), QStringLiteral("Multiple"));
  });
  RunDialog(plain, [](QDialog* w) { EXPECT_EQ(w->windowTitle(), QStringLiteral("Select Directory")); });
  LoadLanguage(1);
  TDirSelectDialogSpr german(true);
  // The wording in language 1 is left open. The check for an empty text is needed as well, because
  // a missing caption would also differ from the English one.
  EXPECT_NE(german.StrCaption(), "Add Files from Folder");
  EXPECT_FALSE(german.StrCaption().empty());
  // The language applies to the whole program, so it is set back for the tests that run later.
  LoadLanguage(0);
}

}  // namespace
