// The desktop side of the file list: clipboard file lists, dialog filters
// and our own properties window.
#include "controls/QKLControlHelpers.h"
#include "filelist/FileListViewWidgetDialogs.h"
#include "filelist/FileListViewWidgetShell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <string>

using namespace tally;

namespace {

// Covers what the shell passes to the desktop and what it shows itself. Copied or cut files are
// offered in several clipboard formats at once, filter strings are rewritten for Qt's file
// dialogs, and file properties appear in our own window when no file manager is used. Questions
// and errors go to a recording service, so no test waits for a user.
TEST(FileListViewWidgetShellTest, FileListMimeDataForCopyAndMove) {
  const TStrArray files = {"/tmp/a b.txt", "/data/ü.png"};
  // The function hands over a new object that the caller owns, so each result is held in a
  // unique_ptr.
  std::unique_ptr<QMimeData> copy(MakeFileListMimeData(files, kDropEffectCopy));
  ASSERT_EQ(copy->urls().size(), 2);
  EXPECT_EQ(copy->urls()[0], QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")));
  EXPECT_EQ(copy->urls()[1].toLocalFile(), QString::fromUtf8("/data/ü.png"));
  EXPECT_EQ(copy->text(), QString::fromUtf8("/tmp/a b.txt\n/data/ü.png"));
  // The first line is the verb, then one encoded URL per line with no newline at the end: the
  // space becomes %20 and ü its two UTF-8 bytes, %C3%BC. The plain text above keeps the paths as
  // they are.
  EXPECT_EQ(copy->data(QStringLiteral("x-special/gnome-copied-files")),
            QByteArray("copy\nfile:///tmp/a%20b.txt\nfile:///data/%C3%BC.png"));
  EXPECT_FALSE(copy->hasFormat(QStringLiteral("application/x-kde-cutselection")));

  std::unique_ptr<QMimeData> move(MakeFileListMimeData(files, kDropEffectMove));
  EXPECT_TRUE(move->data(QStringLiteral("x-special/gnome-copied-files")).startsWith("cut\n"));
  EXPECT_EQ(move->data(QStringLiteral("application/x-kde-cutselection")), QByteArray("1"));

  // No files and no effect still give the verb "copy", without a newline after it.
  std::unique_ptr<QMimeData> none(MakeFileListMimeData({}, kDropEffectNone));
  EXPECT_TRUE(none->urls().isEmpty());
  EXPECT_EQ(none->data(QStringLiteral("x-special/gnome-copied-files")), QByteArray("copy"));
}

TEST(FileListViewWidgetShellTest, TheShellPutsTheFilesOnTheClipboard) {
  TFileListViewWidgetShell shell;
  shell.CopyFilesToClipboard({"/tmp/x.txt"}, false);
  // The clipboard owns this object, so it is not deleted here.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->urls().size(), 1);
  EXPECT_EQ(data->urls()[0].toLocalFile(), QStringLiteral("/tmp/x.txt"));
}

// Names and patterns alternate between bars. "Images (*.jpg;*.png)|*.jpg;*.png" loses the list in
// its name and gets its patterns back separated by spaces, giving "Images (*.jpg *.png)"; entries
// are joined with ";;". A name without patterns yields no entry.
TEST(FileListViewWidgetShellTest, DialogFiltersInTheToolkitsForm) {
  struct Case {
    std::string filter;
    const char* expected;
  };
  const Case cases[] = {
      {"File List|*.filelist|Text File|*.txt", "File List (*.filelist);;Text File (*.txt)"},
      {"Images (*.jpg;*.png)|*.jpg;*.png|All Files|*.*", "Images (*.jpg *.png);;All Files (*.*)"},
      {"", ""},
      {"No patterns|", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(ToQtFileDialogFilter(c.filter).toStdString(), c.expected);
  }
}

TEST(FileListViewWidgetShellTest, OwnPropertiesWindowWhenNoFileManagerAnswers) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.path() + QStringLiteral("/note.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("12345");
  // Closing flushes the five bytes, which the Size row below must report.
  file.close();

  const auto rows = FilePropertiesRows(path.toStdString());
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"Name", "note.txt"}));
  EXPECT_EQ(rows[1].second, dir.path().toStdString());
  bool sized = false;
  for (const auto& [label, value] : rows) {
    if (label == "Size") sized = value.find("5 Byte") != std::string::npos;
  }
  EXPECT_TRUE(sized);
  // A folder path with a trailing delimiter names the folder itself.
  EXPECT_EQ(FilePropertiesRows(dir.path().toStdString() + "/")[0].second,
            QFileInfo(dir.path()).fileName().toStdString());
  // A path that does not exist still gives two rows, where the real file gives at least four.
  EXPECT_EQ(FilePropertiesRows("/no/such/file").size(), 2u);

  TFileListViewWidgetShell shell;
  // Keeps the result independent of the desktop the test runs on.
  shell.SetUseFileManager(false);
  shell.ShowFileProperties(path.toStdString());
  ASSERT_NE(shell.LastPropertiesDialog(), nullptr);
  EXPECT_EQ(shell.LastPropertiesDialog()->Path(), path.toStdString());
  EXPECT_TRUE(shell.LastPropertiesDialog()->isVisible());
  shell.LastPropertiesDialog()->close();
  QApplication::processEvents();
  // Deferred deletes are not handled by processEvents outside a running event loop, so they are
  // sent explicitly; after that the shell must no longer return the closed window.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shell.LastPropertiesDialog(), nullptr);
}

// Without a file manager on the session bus (none running, none that the
// bus could start) the shell falls back to our own window at once.
TEST(FileListViewWidgetShellTest, OwnPropertiesWindowWhenTheBusHasNoFileManager) {
  const QString service = QStringLiteral("org.freedesktop.FileManager1");
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Either a running file manager or one the bus can start would take the request, and our own
  // window would not appear, so the test is skipped.
  if (bus.isConnected() && bus.interface() != nullptr &&
      (bus.interface()->isServiceRegistered(service).value() ||
       bus.interface()->activatableServiceNames().value().contains(service))) {
    GTEST_SKIP() << "a file manager answers on this session bus";
  }
  TFileListViewWidgetShell shell;
  shell.ShowFileProperties("/tmp/");
  ASSERT_NE(shell.LastPropertiesDialog(), nullptr);
  EXPECT_EQ(shell.LastPropertiesDialog()->Path(), "/tmp/");
  shell.LastPropertiesDialog()->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

namespace {

TEST(FileListViewWidgetShellTest, QuestionsAndErrorsUseTheRunTimeDialogs) {
  TRecordingDialogService fake;
  TScopedDialogService scope(fake);
  // Answers are used up in order: the first question gets Yes, the second No. ShowError is then
  // the third call, at index 2.
  fake.QuestionAnswers = {mrYes, mrNo};
  TFileListViewWidgetShell shell;
  EXPECT_TRUE(shell.AskYesNo("Note", "Remove them?", "Yes", "No"));
  EXPECT_FALSE(shell.AskYesNo("Note", "Remove them?", "Yes", "No"));
  TFileListViewWidgetDialogs dialogs;
  dialogs.ShowError("Error", "Not saved", "OK");
  ASSERT_EQ(fake.Calls.size(), 3u);
  EXPECT_EQ(fake.Calls[0].Kind, rdkQuestion);
  EXPECT_EQ(fake.Calls[0].Text, "Remove them?");
  // A question with two buttons passes this marker in place of a third caption.
  EXPECT_EQ(fake.Calls[0].ThirdCaption, kNoneMarker);
  EXPECT_EQ(fake.Calls[2].Kind, rdkMessage);
  EXPECT_EQ(fake.Calls[2].Caption, "Error");
  EXPECT_EQ(fake.Calls[2].FirstCaption, "OK");
}

}  // namespace
