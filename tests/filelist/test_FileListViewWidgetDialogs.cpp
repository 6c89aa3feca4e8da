// The list's folder and filter commands with the real dialogs of the search
// library, driven as a user would: the values the list hands over show in
// the controls, and what the user changes reaches the list.
#include "controls/QKLControlHelpers.h"
#include "filelist/FileListView.h"
#include "filelist/FileListViewWidgetDialogs.h"
#include "filelist/FileListViewWidgetShell.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// Each command blocks in its dialog until the window closes, so WithDialog queues the user's
// actions before it calls the command, and they run inside the dialog's event loop. The window and
// its controls are found by object name. The fixture connects the dialogs and the shell to the
// list and records message boxes, so after the command returns the tests can compare the list's
// settings, its paths and the recorded calls.
constexpr int kGuardMs = 20000;  // a dialog the test could not close is rejected after this

// Hidden dialogs are skipped, so null means closed or not yet opened. WithDialog uses this both to
// find the window and to see whether the actions closed it.
QDialog* OpenDialog(const char* AName) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog != nullptr && dialog->isVisible() && dialog->objectName() == QLatin1String(AName))
      return dialog;
  }
  return nullptr;
}

// The lookup needs both the type and the object name to match; a miss is reported under the name
// that was asked for.
template <class T>
T* Child(QDialog* AWindow, const char* AName) {
  T* widget = AWindow->findChild<T*>(QString::fromLatin1(AName));
  EXPECT_NE(widget, nullptr) << AName;
  return widget;
}

// Runs ACommand (which opens the dialog AName modally) with AAct applied to
// the open window; a window AAct left open is cancelled, so nothing hangs.
void WithDialog(const char* AName, const std::function<void(QDialog*)>& AAct,
                const std::function<void()>& ACommand) {
  bool acted = false;
  // Must be queued before ACommand, which does not return while the window is open; the zero timer
  // then fires in the modal event loop.
  QTimer::singleShot(0, [&acted, AName, AAct] {
    QDialog* window = OpenDialog(AName);
    if (window == nullptr) return;
    acted = true;
    AAct(window);
    // A click on Ok or Cancel has already hidden the window, so this applies only to one left
    // open. With the window as context, the queued reject is dropped if the window is destroyed
    // first.
    if (OpenDialog(AName) == window) QTimer::singleShot(0, window, &QDialog::reject);
  });
  // The guard is local, so it dies with this call and cannot reject a dialog opened by a later
  // one.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [AName] {
    if (QDialog* window = OpenDialog(AName)) window->reject();
  });
  guard.start(kGuardMs);
  ACommand();
  // If the dialog never opened, the expectations inside AAct did not run; this keeps the test from
  // passing without them.
  EXPECT_TRUE(acted) << AName;
}

// Members are destroyed in reverse order: messageScope goes before the service it refers to, and
// dialogs and shell go before list. TearDown therefore takes both pointers out of the list while
// their objects still exist.
struct FileListWidgetDialogsTest : ::testing::Test {
  QTemporaryDir dir;
  TFileListView list{TestEnvironment()};
  TFileListViewWidgetDialogs dialogs;
  TFileListViewWidgetShell shell;
  TRecordingDialogService messages;
  TScopedDialogService messageScope{messages};

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    list.SetDialogs(&dialogs);
    list.SetShell(&shell);
  }
  void TearDown() override {
    list.SetDialogs(nullptr);
    list.SetShell(nullptr);
  }
  std::string P(const std::string& AName) const { return dir.path().toStdString() + "/" + AName; }
  // The stream is a temporary, closed at the end of its statement, so the text is on disk before
  // the path is returned.
  std::string MakeFile(const std::string& AName) {
    std::ofstream(P(AName)) << "text";
    return P(AName);
  }
};

TEST_F(FileListWidgetDialogsTest, FolderDialogShowsTheListsValuesAndSearchesTheChoice) {
  const std::string visible = MakeFile("in.txt");
  const std::string hidden = MakeFile(".hidden.txt");
  list.SetInitialDir(dir.path().toStdString());
  list.FileNameFilter().SetFilter("in", false, false);
  WithDialog("DirSelectDialog", [&](QDialog* w) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Add Files from Folder"));
    EXPECT_EQ(Child<QLineEdit>(w, "PathEdit")->text(), dir.path());
    EXPECT_EQ(Child<QLineEdit>(w, "NameEdit")->text(), QStringLiteral("in"));
    EXPECT_FALSE(Child<QCheckBox>(w, "MatchCase")->isChecked());
    QCheckBox* hiddenBox = Child<QCheckBox>(w, "Hidden");
    EXPECT_FALSE(hiddenBox->isChecked());
    // The name .hidden.txt starts with a dot and does not contain "in", so the test both ticks
    // Hidden and clears the name to have the two files found.
    hiddenBox->setChecked(true);
    Child<QLineEdit>(w, "NameEdit")->clear();
    QTest::mouseClick(Child<QPushButton>(w, "Ok"), Qt::LeftButton);
  }, [&] { list.ShowAddFolderDialog(); });
  std::vector<std::string> paths = Paths(list);
  // Sorting makes the check independent of the search order. Both paths share the folder, and '.'
  // sorts before 'i', so the hidden file comes first.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{hidden, visible}));
  EXPECT_TRUE(list.AddHiddenFiles());
  EXPECT_TRUE(list.FileNameFilter().AllowAllNames());
  EXPECT_TRUE(messages.Calls.empty());
}

TEST_F(FileListWidgetDialogsTest, FolderDialogWithAMissingFolderShowsTheErrorAndCancelKeepsAll) {
  MakeFile("in.txt");
  list.SetInitialDir(dir.path().toStdString());
  // With folders added as well, the same dialog carries another title, "Search Folder" in place of
  // "Add Files from Folder".
  list.SetAddFolders(true);
  const std::string missing = P("gone");
  WithDialog("DirSelectDialog", [&](QDialog* w) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Search Folder"));
    Child<QLineEdit>(w, "PathEdit")->setText(QString::fromStdString(missing));
    Child<QCheckBox>(w, "Hidden")->setChecked(true);
    QTest::mouseClick(Child<QPushButton>(w, "Ok"), Qt::LeftButton);
  }, [&] { list.ShowAddFolderDialog(); });
  EXPECT_EQ(list.GetFileCount(), 0);
  ASSERT_EQ(messages.Calls.size(), 1u);
  EXPECT_EQ(messages.Calls[0].Kind, rdkMessage);
  EXPECT_EQ(messages.Calls[0].Caption, "Error");
  EXPECT_EQ(messages.Calls[0].Text, "Directory not found.");
  // The dialog's values are taken over although the search failed: the missing folder becomes the
  // initial one and Hidden stays ticked.
  EXPECT_EQ(list.InitialDir(), missing);
  EXPECT_TRUE(list.AddHiddenFiles());

  // Both edits differ from what the first run left, so the unchanged values below show that Cancel
  // discards them.
  WithDialog("DirSelectDialog", [&](QDialog* w) {
    Child<QLineEdit>(w, "PathEdit")->setText(dir.path());
    Child<QCheckBox>(w, "Hidden")->setChecked(false);
    QTest::mouseClick(Child<QPushButton>(w, "Cancel"), Qt::LeftButton);
  }, [&] { list.ShowAddFolderDialog(); });
  EXPECT_EQ(list.GetFileCount(), 0);
  EXPECT_EQ(list.InitialDir(), missing);
  EXPECT_TRUE(list.AddHiddenFiles());
  EXPECT_EQ(messages.Calls.size(), 1u);
}

TEST_F(FileListWidgetDialogsTest, FilterDialogAppliesTheEditsThenRemovesOrAsks) {
  const std::string a = MakeFile("a.txt");
  const std::string b = MakeFile("b.jpg");
  list.AddFileArray({a, b}, true);

  // Always: the items the new filter rejects go without a question.
  WithDialog("FileFilterOptionsDialog", [&](QDialog* w) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Filter"));
    EXPECT_TRUE(Child<QRadioButton>(w, "Ask")->isChecked());
    Child<QLineEdit>(w, "ExtensionEdit")->setText(QStringLiteral("txt"));
    Child<QRadioButton>(w, "Always")->click();
    Child<QRadioButton>(w, "AlsoSingleFiles")->click();
    QTest::mouseClick(Child<QPushButton>(w, "Ok"), Qt::LeftButton);
  }, [&] { list.ShowFilterOptionsDialog(); });
  EXPECT_EQ(Paths(list), (std::vector<std::string>{a}));
  EXPECT_EQ(list.UpdateFileListAfterFilterChange(), anaOptAlways);
  EXPECT_TRUE(list.ApplyFilterForSingleFiles());
  // The extension was typed as "txt" and reads back in upper case.
  EXPECT_EQ(list.FileExtensionFilter().GetCurrentExtensionsText(","), "TXT");
  EXPECT_TRUE(messages.Calls.empty());

  // Cancel keeps the list and the settings.
  WithDialog("FileFilterOptionsDialog", [&](QDialog* w) {
    // The choice confirmed in the first run is what the reopened dialog shows.
    EXPECT_TRUE(Child<QRadioButton>(w, "Always")->isChecked());
    Child<QLineEdit>(w, "ExtensionEdit")->setText(QStringLiteral("jpg"));
    QTest::mouseClick(Child<QPushButton>(w, "Cancel"), Qt::LeftButton);
  }, [&] { list.ShowFilterOptionsDialog(); });
  EXPECT_EQ(Paths(list), (std::vector<std::string>{a}));
  EXPECT_EQ(list.FileExtensionFilter().GetCurrentExtensionsText(","), "TXT");

  // Ask: the question of the run-time dialogs, answered Yes.
  messages.QuestionAnswers = {mrYes};
  // The list holds only a.txt, which a jpg filter rejects; the queued Yes lets it go, so the count
  // drops from 1 to 0.
  WithDialog("FileFilterOptionsDialog", [&](QDialog* w) {
    Child<QLineEdit>(w, "ExtensionEdit")->setText(QStringLiteral("jpg"));
    Child<QRadioButton>(w, "Ask")->click();
    QTest::mouseClick(Child<QPushButton>(w, "Ok"), Qt::LeftButton);
  }, [&] { list.ShowFilterOptionsDialog(); });
  ASSERT_EQ(messages.Calls.size(), 1u);
  EXPECT_EQ(messages.Calls[0].Kind, rdkQuestion);
  EXPECT_EQ(messages.Calls[0].Caption, "Note");
  EXPECT_EQ(messages.Calls[0].FirstCaption, "Yes");
  EXPECT_EQ(list.GetFileCount(), 0);
  EXPECT_EQ(list.UpdateFileListAfterFilterChange(), anaOptAsk);
}

}  // namespace
