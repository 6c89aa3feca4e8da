// The search progress window that the list's view installs: a real folder
// search under it, cancelled by a click on its Cancel button, and the
// installing and removing of its factory.
#include "filelist/FileListViewWidget.h"
#include "filelist/FileListViewWidgetSearchProgress.h"

#include "FileListTestUtil.h"
#include "search/TempTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;
using tally::testing::TempTree;

namespace {

// Creating the view puts a progress window factory into the list if it has none, and destroying
// the view takes that factory out again. The first test wraps this factory to control the window's
// clock and to post a click on Cancel while AddFolder runs; the second checks who owns the
// installed factory. The view works on the fixture's list, so the list must outlive it.
struct SearchProgressWidgetTest : ::testing::Test {
  TempTree tree;
  TFileListView list{TestEnvironment()};
  std::unique_ptr<TFileListViewWidget> widget;

  void SetUp() override {
    ASSERT_TRUE(tree.Ok());
    widget = std::make_unique<TFileListViewWidget>(list);
  }
  void TearDown() override { widget.reset(); }
};

TEST_F(SearchProgressWidgetTest, CancelDuringARealSearchKeepsTheFoundItemsAndFinishes) {
  tree.Dir("d");
  // Ten files against a cancel at three make a stopped search clearly different from a finished
  // one.
  for (int i = 0; i < 10; ++i) tree.File("d/f" + std::to_string(i) + ".txt", "x");
  list.SetReadOutTextInfo(true);
  std::vector<int32_t> readersStarted;
  list.SetStartReaderHook([&](TFileListView&, TFileListViewReaderKind AKind, bool) {
    readersStarted.push_back(AKind);
  });
  std::vector<TIntArray> addingDone;
  list.OnAddingDone = [&](TFileListView&, const TIntArray& AAdded) { addingDone.push_back(AAdded); };

  // The view's own window, with a clock that moves on 100 ms per look, and
  // a click on Cancel once three entries are in the list.
  ASSERT_TRUE(static_cast<bool>(list.SearchProgressFactory()));
  // A copy taken before the replacement below; asking the list for its factory inside the wrapper
  // would return the wrapper itself and recurse.
  const TFileListViewSearchProgressFactory production = list.SearchProgressFactory();
  std::string status;
  std::string caption;
  Qt::WindowModality modality = Qt::NonModal;
  bool clicked = false;
  list.SetSearchProgressFactory([&] {
    std::unique_ptr<TFileListViewSearchProgress> made = production();
    auto* window = dynamic_cast<TFileListViewWidgetSearchProgress*>(made.get());
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return made;
    TFileSearchProgressObj& progress = window->Progress();
    // Shared with the clock, which goes on counting after this factory call has returned.
    auto now = std::make_shared<int64_t>(0);
    progress.SetClock([&, now] {
      *now += 100;
      // The clock may be read before the window exists, so the window is tested first.
      if (progress.Window()) {
        modality = progress.Window()->windowModality();
        auto* label = progress.Window()->findChild<QLabel*>(QStringLiteral("StatusCaption"));
        if (label) caption = label->text().toStdString();
      }
      if (list.GetFileCount() >= 3 && !clicked) {
        // Set before the click is posted, so that later looks at the clock do not post another.
        clicked = true;
        QDialog* dialog = progress.Window();
        // The clock is read in the middle of the search's own work, so the click is left to the
        // next round of events instead of running right here. It is dropped if the dialog is gone
        // by then.
        QTimer::singleShot(0, dialog, [dialog] {
          dialog->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
        });
      }
      return *now;
    });
    // The text is copied at each refresh because the window no longer exists once AddFolder has
    // returned.
    progress.OnLabelsRefreshed = [&status](TBaseProgressDialogObj& ASender) {
      if (auto* label = ASender.Window()->findChild<QLabel*>(QStringLiteral("StatusValue")))
        status = label->text().toStdString();
    };
    return made;
  });

  list.AddFolder(tree.Path("d"));
  EXPECT_TRUE(clicked);
  // The click is posted at the third entry and takes effect before a fourth is added, so indexes
  // 0, 1 and 2 are reported, in a single call.
  EXPECT_EQ(list.GetFileCount(), 3);
  ASSERT_EQ(addingDone.size(), 1u);
  EXPECT_EQ(addingDone[0], (TIntArray{0, 1, 2}));
  EXPECT_FALSE(readersStarted.empty());
  EXPECT_EQ(modality, Qt::ApplicationModal);
  EXPECT_EQ(caption, "Found:");
  EXPECT_FALSE(list.Searching());
  EXPECT_EQ(list.SearchProgressDialog(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // freed with the search
  EXPECT_FALSE(status.empty());
  EXPECT_FALSE(widget->CancelSearch());  // no search, nothing to cancel
}

TEST_F(SearchProgressWidgetTest, TheViewInstallsItsFactoryOnlyWhereNoneIsAndRemovesOnlyItsOwn) {
  ASSERT_TRUE(static_cast<bool>(list.SearchProgressFactory()));
  std::unique_ptr<TFileListViewSearchProgress> made = list.SearchProgressFactory()();
  EXPECT_NE(dynamic_cast<TFileListViewWidgetSearchProgress*>(made.get()), nullptr);
  widget.reset();
  EXPECT_FALSE(static_cast<bool>(list.SearchProgressFactory()));

  // A factory of the caller's survives a view.
  bool own = false;
  // Returning no window is enough here, as only the call itself is of interest.
  list.SetSearchProgressFactory([&own] {
    own = true;
    return std::unique_ptr<TFileListViewSearchProgress>();
  });
  widget = std::make_unique<TFileListViewWidget>(list);
  widget.reset();
  // Must stop the test on failure: the next line calls the factory, and calling an empty
  // std::function throws.
  ASSERT_TRUE(static_cast<bool>(list.SearchProgressFactory()));
  list.SearchProgressFactory()();
  EXPECT_TRUE(own);
}

}  // namespace
