// The progress window: the refresh clock, the counting rules of the setters,
// the status with and without a total, the rows of the search variant, the
// shortened paths and the ways of cancelling.
#include "search/QKLProgressDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

using namespace tally;

namespace {

// The progress windows are driven through their setters, and the label texts are read back to see
// what was painted. A hand-set clock replaces real time, so a test decides whether the refresh
// interval has passed. Setters store their values at once, while the labels may lag behind;
// Refreshes counts the paints, and RefreshAttempts also counts the tries that the clock held back.
// The lambda from Clock keeps a pointer to its FakeClock, which therefore has to outlive the
// window using it and is declared first in the tests.
struct FakeClock {
  int64_t now = 0;
  TBaseProgressDialogObj::TClock Clock() {
    return [this] { return now; };
  }
};

// Rows are found by object name, so "Status" looks up "StatusValue". The result is null when the
// window has no such row, and Window() itself must not be null.
QLabel* Value(TBaseProgressDialogObj& AObj, const char* ARow) {
  return AObj.Window()->findChild<QLabel*>(QString::fromLatin1(ARow) + QStringLiteral("Value"));
}

// The placeholder turns a missing row into a failed comparison instead of a null dereference.
std::string Text(TBaseProgressDialogObj& AObj, const char* ARow) {
  QLabel* label = Value(AObj, ARow);
  return label ? label->text().toStdString() : std::string("<no row>");
}

// The clock is set before Show so that no paint can be timed by the real one.
std::unique_ptr<TFileSearchProgressObj> ShownSearchWindow(FakeClock& AClock) {
  auto obj = std::make_unique<TFileSearchProgressObj>();
  obj->SetClock(AClock.Clock());
  obj->Show();
  return obj;
}

TEST(ProgressDialogTest, ValuesArePaintedAtMostOncePerInterval) {
  FakeClock clock;
  clock.now = 1000;
  auto obj = ShownSearchWindow(clock);
  obj->SetCurrentFile("x");
  EXPECT_EQ(Text(*obj, "Status"), "1");
  EXPECT_EQ(Text(*obj, "CurrentFile"), "x");
  clock.now = 1100;
  obj->SetCurrentFile("y");
  // The count moves on although the paint is held back: 100 after the first paint the labels still
  // show file 1 and "x".
  EXPECT_EQ(obj->CurrentFileNumber(), 2);
  EXPECT_EQ(Text(*obj, "Status"), "1");
  EXPECT_EQ(Text(*obj, "CurrentFile"), "x");
  clock.now = 1200;
  obj->UpdateLabels();
  EXPECT_EQ(Text(*obj, "Status"), "2");
  EXPECT_EQ(Text(*obj, "CurrentFile"), "y");
  EXPECT_EQ(obj->Refreshes(), 2);
}

// A last-paint time that merely starts at 0 would make this update look like a repeat with no time
// passed, and it would be held back.
TEST(ProgressDialogTest, TheFirstUpdatePaintsAlsoAtClockZero) {
  FakeClock clock;
  auto obj = ShownSearchWindow(clock);
  obj->SetSearchedFiles(4);
  EXPECT_EQ(obj->Refreshes(), 1);
  EXPECT_EQ(Text(*obj, "SearchedFiles"), "4");
}

TEST(ProgressDialogTest, UnchangedCountsDoNotRefreshButTheSameFileCountsUp) {
  FakeClock clock;
  auto obj = ShownSearchWindow(clock);
  obj->SetSearchedFiles(5);
  obj->SetSearchedFiles(5);
  obj->SetSearchedFolders(0);  // the start value
  obj->SetCurrentFolder("");
  // Only the first call tried to refresh; the other three passed the value already stored.
  EXPECT_EQ(obj->RefreshAttempts(), 1);
  obj->SetCurrentFile("/a");
  obj->SetCurrentFile("/a");
  // Every call stands for one more file, even with the same path, so both calls count and both try
  // to refresh, taking the attempts from 1 to 3.
  EXPECT_EQ(obj->CurrentFileNumber(), 2);
  EXPECT_EQ(obj->RefreshAttempts(), 3);

  // With automatic refresh off only UpdateLabels refreshes.
  obj->SetAutoRefreshGUIOnValueChange(false);
  obj->SetSearchedFiles(6);
  obj->SetCurrentFile("/b");
  EXPECT_EQ(obj->RefreshAttempts(), 3);
  EXPECT_EQ(obj->CurrentFileNumber(), 3);
}

TEST(ProgressDialogTest, StatusShowsTheTotalAndTheBarOnlyWithAFileCount) {
  for (const int32_t count : {0, 10}) {
    SCOPED_TRACE(count);
    FakeClock clock;
    TBaseProgressDialogObj obj(count);
    obj.SetClock(clock.Clock());
    obj.ShowLabelStatus = true;
    // The clock stands still here, so painting is left to the one UpdateLabels after the third
    // file; otherwise the first file would use up the paint.
    obj.SetAutoRefreshGUIOnValueChange(false);
    obj.Show();
    for (const char* file : {"a", "b", "c"}) obj.SetCurrentFile(file);
    obj.UpdateLabels();
    auto* bar = obj.Window()->findChild<QProgressBar*>();
    // A count of 0 means that the total is not known, so there is nothing to measure a bar
    // against.
    if (count == 0) {
      EXPECT_EQ(bar, nullptr);
      EXPECT_EQ(Text(obj, "Status"), "3");
    } else {
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->maximum(), 10);
      EXPECT_EQ(bar->value(), 3);
      EXPECT_EQ(Text(obj, "Status"), "3 / 10");
    }
  }
}

TEST(ProgressDialogTest, SearchWindowRowsAndCaptions) {
  FakeClock clock;
  auto obj = ShownSearchWindow(clock);
  QDialog* window = obj->Window();
  const auto caption = [window](const char* ARow) {
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(ARow) + QStringLiteral("Caption"));
    return label ? label->text().toStdString() : std::string("<no row>");
  };
  EXPECT_EQ(caption("Status"), "Found:");
  EXPECT_EQ(caption("CurrentFile"), "Last found:");
  EXPECT_EQ(caption("TargetFile"), "<no row>");
  EXPECT_EQ(caption("CurrentFolder"), "Current Folder:");
  EXPECT_EQ(caption("SearchedFiles"), "Searched Files:");
  EXPECT_EQ(caption("SearchedFolders"), "Searched Folders:");
  EXPECT_EQ(obj->FileCount(), 0);
  EXPECT_GE(window->width(), TBaseProgressDialogObj::kMinWindowWidth);
  EXPECT_TRUE(window->testAttribute(Qt::WA_WState_Visible));
  EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->windowModality(), Qt::NonModal);

  // With a target row the current file is the source file.
  TBaseProgressDialogObj copy(0);
  // The row switches are set before Show, and the target row also changes the caption of the
  // current file.
  copy.ShowLabelCurrentFile = true;
  copy.ShowLabelTargetFile = true;
  copy.Show();
  auto* source = copy.Window()->findChild<QLabel*>(QStringLiteral("CurrentFileCaption"));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->text(), QStringLiteral("Source File:"));
}

TEST(ProgressDialogTest, TheRowOfFoldersNotOpenedAppearsWithTheFirstOne) {
  FakeClock clock;
  auto obj = ShownSearchWindow(clock);
  QDialog* window = obj->Window();
  // The row exists from the start but is hidden, so the test can tell a hidden row from a missing
  // one.
  auto* row = window->findChild<QWidget*>(QStringLiteral("FoldersNotEnteredRow"));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->isHidden());
  const int height = window->height();
  obj->SetFoldersNotEntered(0);  // unchanged: nothing shows
  EXPECT_TRUE(row->isHidden());

  // Moves a whole interval on so that an earlier paint cannot hold back the one for the new value.
  clock.now += TBaseProgressDialogObj::kDefaultRefreshGUIInterval;
  obj->SetFoldersNotEntered(3);
  EXPECT_FALSE(row->isHidden());
  EXPECT_EQ(Text(*obj, "FoldersNotEntered"), "3");
  auto* caption = window->findChild<QLabel*>(QStringLiteral("FoldersNotEnteredCaption"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), QStringLiteral("Folders not opened:"));
  // The window grows by the row and still shows every row whole.
  EXPECT_GT(window->height(), height);
  // Growing alone is not enough: a window lower than the layout's size hint would squeeze the
  // rows.
  EXPECT_GE(window->height(), window->layout()->sizeHint().height());
  EXPECT_GE(window->width(), TBaseProgressDialogObj::kMinWindowWidth);

  // The plain window has no such row.
  TBaseProgressDialogObj plain(0);
  plain.ShowLabelStatus = true;
  plain.Show();
  // The setter must also cope with a window that was built without this row.
  plain.SetFoldersNotEntered(2);
  EXPECT_EQ(plain.Window()->findChild<QWidget*>(QStringLiteral("FoldersNotEnteredRow")), nullptr);
}

TEST(ProgressDialogTest, LongPathsAreShortenedAndNeverWidenTheWindow) {
  FakeClock clock;
  auto obj = ShownSearchWindow(clock);
  const int width = obj->Window()->width();
  // The loop adds the length so far to each folder name, giving /folder0, /folder8, /folder16 and
  // so on up to at least 4000 characters.
  std::string path;
  while (path.size() < 4000) path += "/folder" + std::to_string(path.size());
  path += "/name.txt";
  obj->SetCurrentFile(path);
  obj->SetCurrentFolder(path + "/");
  // The file took the first paint at clock 0, so the folder set at the same reading has to wait
  // for the next interval.
  clock.now += TBaseProgressDialogObj::kDefaultRefreshGUIInterval;
  obj->UpdateLabels();
  EXPECT_EQ(obj->Window()->width(), width);
  for (const char* row : {"CurrentFile", "CurrentFolder"}) {
    QLabel* label = Value(*obj, row);
    ASSERT_NE(label, nullptr);
    const std::string shown = label->text().toStdString();
    EXPECT_LT(shown.size(), 200u) << row;
    // Measured in the label's own font, since a character count does not tell whether the text
    // fits.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << row;
    EXPECT_EQ(shown.substr(0, 4), "/...") << row;
  }
  const std::string file = Text(*obj, "CurrentFile");
  // The last 9 characters are the whole "/name.txt", so the shortening cuts from the middle and
  // keeps the file name.
  EXPECT_EQ(file.substr(file.size() - 9), "/name.txt");
}

TEST(ProgressDialogTest, CancelEscapeAndCloseAllCancelAndKeepTheWindow) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    FakeClock clock;
    auto obj = ShownSearchWindow(clock);
    QDialog* window = obj->Window();
    EXPECT_FALSE(obj->Canceled());
    if (way == 0) {
      window->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
    } else if (way == 1) {
      QTest::keyClick(window, Qt::Key_Escape);
    } else {
      QCloseEvent event;
      // sendEvent delivers the event before it returns, so its accepted flag can be read right
      // away; a refused close event is what keeps the window open.
      QCoreApplication::sendEvent(window, &event);
      EXPECT_FALSE(event.isAccepted());
    }
    EXPECT_TRUE(obj->Canceled());
    EXPECT_TRUE(window->isVisible());
  }
}

TEST(ProgressDialogTest, ApplicationModalWhenAsked) {
  TFileSearchProgressObj obj;
  obj.SetApplicationModal(true);
  // Modality is set before this call because Qt does not apply a change to a window that is
  // already visible.
  obj.Show();
  EXPECT_EQ(obj.Window()->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(QApplication::activeModalWidget(), obj.Window());
}

}  // namespace
