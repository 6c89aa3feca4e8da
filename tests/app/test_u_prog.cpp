/*
 * Drives the program window through its own widgets, with scripted dialogs in place of real ones,
 * and checks what arrives in the list, the preview, the status line, the clipboard and the files
 * on disk. Input goes in through drops, command-line paths and format choices; a list change only
 * queues a preview, so tests pump the event loop before they read it. For an output, a test sets
 * the answers in the fake dialogs, calls the click handler and then reads back the errors,
 * questions and save requests the fake recorded. One fixture builds a fresh window for each test
 * and two derived ones add a scratch folder, while the start-up fixture leaves building to the
 * test because the settings files must exist first. Tests that change the language or number
 * format put it back, since those texts are shared by the whole process.
 */
#include "app/u_prog.h"

#include "DeepFolderChain.h"
#include "AppTestUtil.h"
#include "controls/CheckBoxML.h"
#include "controls/CollapsiblePanel.h"
#include "controls/ImageScrollBox.h"
#include "controls/PaddingButton.h"
#include "controls/RawPanel.h"
#include "controls/SettingsContainerSpr.h"
#include "controls/StyleSplitter.h"
#include "filelist/FileListViewWidget.h"
#include "filelist/FileListViewWidgetSearchProgress.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QThread>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QImage>
#include <QPlainTextEdit>
#include <QFontMetrics>
#include <QTextDocument>
#include <QTextCursor>
#include <QTextBlock>
#include <QScrollBar>
#include <QProgressBar>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QWindow>
#include <QUrl>

#include <chrono>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tally {
namespace {

using apptest::FakeDialogs;
using namespace tally::testutil;

// Tests rely on this folder holding exactly alpha.txt, beta.csv and gamma.md. A further file there
// would change the caption "Files (3)" that the command-line test expects.
const std::string kSample = std::string(TALLY_FIXTURES_DIR) + "/sample";

// The window keeps working with the fake dialogs it was given, so dialogs is declared before prog:
// members are destroyed in reverse order and the window goes first.
class ProgTest : public ::testing::Test {
 protected:
  // The language is set before the window is built because the tests compare its captions with
  // English texts.
  void SetUp() override {
    apptest::UseEnglish();
    prog = std::make_unique<Tprog>(&dialogs);
    // Stands in for opening a saved file. It notes the path in opened and answers openWorks, so a
    // test can see that an open was tried and can also make it fail.
    prog->SetOpenDocumentProc([this](const std::string& APath) {
      opened.push_back(APath);
      return openWorks;
    });
  }
  // A widget of the right name but another class gives null as well, because findChild filters by
  // type. The check has to be an EXPECT, since a fatal ASSERT cannot return from a function with a
  // result; a missing widget is therefore named in the output, but the caller still gets the null
  // pointer.
  template <typename T>
  T* Find(const char* AName) {
    T* w = prog->findChild<T*>(QString::fromLatin1(AName));
    EXPECT_NE(w, nullptr) << AName;
    return w;
  }
  std::string Caption(const char* ALabel) { return Find<QLabel>(ALabel)->text().toStdString(); }
  // Chooses a storage format by its text id, as a user would. A failed ASSERT leaves only this
  // helper, so the calling test goes on with the format it had before.
  void SelectFormat(const char* AStrId) {
    auto* combo = Find<TComboBoxSpr>("cb_storageformat");
    const int index = combo->IndexOfStrId(AStrId);
    ASSERT_GE(index, 0) << AStrId;
    combo->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand.
    emit combo->activated(index);
  }

  FakeDialogs dialogs;
  std::unique_ptr<Tprog> prog;
  std::vector<std::string> opened;
  bool openWorks = true;  // what the open-after step answers
};

TEST_F(ProgTest, TheWindowUsesTheProgramsOwnControls) {
  // Each control is looked up by its Qt base class and then cast to the program's own class. That
  // way a missing widget and a widget of the wrong class fail at different checks.
  auto* include = dynamic_cast<TCollapsiblePanel*>(Find<QWidget>("pa_include"));
  ASSERT_NE(include, nullptr);
  EXPECT_EQ(include->Caption(), "Include");
  EXPECT_EQ(include->CaptionBorderSpacingLeft(), 5);
  EXPECT_EQ(include->CaptionBorderSpacingTop(), 10);
  // The check box must sit on the panel's inner page, not on the panel itself, so that folding the
  // panel can hide it.
  EXPECT_EQ(Find<QCheckBox>("cb_files")->parentWidget(), include->Tab());
  auto* format = dynamic_cast<TCollapsiblePanel*>(Find<QWidget>("pa_storageformat"));
  ASSERT_NE(format, nullptr);
  EXPECT_TRUE(format->Open());
  EXPECT_NE(dynamic_cast<TCheckBoxML*>(Find<QCheckBox>("cb_showpreview")), nullptr);
  EXPECT_NE(dynamic_cast<TCheckBoxML*>(Find<QCheckBox>("cb_openfileaftercreation")), nullptr);
  auto* filter = dynamic_cast<TPaddingButton*>(Find<QPushButton>("bt_filter"));
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->PaddingVertical(), 2);
  for (const char* name : {"bt_addfiles", "bt_searchdir", "bt_removeall"}) {
    auto* button = dynamic_cast<TPaddingButton*>(Find<QPushButton>(name));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->PaddingVertical(), 4) << name;
  }
  for (const char* name : {"splitter_left_right", "splitter_files_preview"}) {
    auto* splitter = dynamic_cast<TStyleHandleSplitter*>(Find<QWidget>(name));
    ASSERT_NE(splitter, nullptr) << name;
    // Handle 0 of a QSplitter is hidden and unused. The one between the first two panes has index
    // 1.
    EXPECT_NE(dynamic_cast<TStyleSplitterHandle*>(splitter->handle(1)), nullptr) << name;
  }
  // Closing the storage-format panel hides its options.
  format->SetOpen(false);
  // The window is never shown here, so isVisible would be false in either state. isVisibleTo asks
  // whether the page would show if the panel did, which does tell open from closed.
  EXPECT_FALSE(format->Tab()->isVisibleTo(format));
}

TEST_F(ProgTest, ControlsCarryTheirNamesAndEnglishCaptions) {
  for (const char* name :
       {"pa_bottom", "la_donate", "pa_top", "pa_left", "pa_right", "pa_actions_top",
        "pa_actions_bottom", "pa_actions_client", "RawPanel1", "SC", "pa_files",
        "pa_files_bottom", "pa_files_client", "pa_status", "pa_preview", "pa_previewarea"}) {
    // The result is not needed, because Find itself reports a name that has no widget.
    Find<QWidget>(name);
  }
  // The option container is built and took the language's texts.
  auto* sc = dynamic_cast<TSettingsContainerSpr*>(Find<QWidget>("SC"));
  ASSERT_NE(sc, nullptr);
  EXPECT_TRUE(sc->ControlsCreated());
  EXPECT_EQ(sc->StrCaptionOptionButtons(), "Options");
  EXPECT_EQ(Find<QPushButton>("bt_save")->text(), "Save...");
  EXPECT_EQ(Find<QPushButton>("bt_clipbrd")->text(), "Clipboard");
  EXPECT_EQ(Find<QPushButton>("bt_addfiles")->text(), "Add Files...");
  EXPECT_EQ(Find<QPushButton>("bt_searchdir")->text(), "Search Folder...");
  EXPECT_EQ(Find<QPushButton>("bt_removeall")->text(), "Remove All");
  EXPECT_EQ(Find<QCheckBox>("cb_files")->text(), "Files");
  EXPECT_TRUE(Find<QCheckBox>("cb_files")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("cb_folders")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("cb_openfileaftercreation")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("cb_showpreview")->isChecked());
  EXPECT_EQ(Caption("la_preview"), "Preview");
  EXPECT_EQ(Caption("la_files"), "Files");
  Find<TFileListViewWidget>("lv_files");
  Find<QProgressBar>("pb_status");

  auto* combo = Find<TComboBoxSpr>("cb_storageformat");
  ASSERT_EQ(combo->Count(), 10);
  // Count() comes from the program's combo class and count() from QComboBox. They must agree, or
  // an index would stand for different items in the two.
  ASSERT_EQ(combo->count(), 10);
  const char* ids[] = {"txt", "html", "csv", "xlsx", "ods", "dif", "png", "jpg", "bmp", "print"};
  // The integer ids do not follow the order on screen: html is at index 1 with id 2, and csv at
  // index 2 with id 1. Code that takes the combo index for a format id would mix up these two.
  const int ints[] = {0, 2, 1, 6, 7, 8, 4, 5, 3, 9};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(combo->Items()[static_cast<size_t>(i)].StrId, ids[i]);
    EXPECT_EQ(combo->Items()[static_cast<size_t>(i)].IntId, ints[i]);
  }
  EXPECT_EQ(combo->Style(), csDropDownList);
  EXPECT_EQ(combo->DropDownCount(), 12);
  EXPECT_EQ(combo->SelectedIntId(), sfTXT);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->itemText(0), "Text File (TXT)");
  EXPECT_EQ(combo->itemText(2), "Comma Separated Values (CSV)");
  EXPECT_EQ(combo->itemText(9), "Print");

  // Compares the whole menu by object name, dividers included, so an action that is added, dropped
  // or moved shows up here even if its caption stays the same.
  std::vector<std::string> menu;
  for (QAction* a : Find<QMenu>("m_file")->actions()) menu.push_back(a->objectName().toStdString());
  const std::vector<std::string> expected = {
      "m_save",          "m_print",           "m_clipbrd",        "m_file_divider1",
      "m_addfiles",      "m_searchdir",       "m_file_divider2",  "m_removeselected",
      "m_removenotselected", "m_removeall",   "MenuItem3",        "m_exportfilelist",
      "m_importfilelist", "m_file_divider3", "m_exit"};
  EXPECT_EQ(menu, expected);
}

TEST_F(ProgTest, PlainPanelsAreRawPanels) {
  for (const char* name : {"pa_top", "pa_bottom", "pa_left", "pa_right", "pa_actions_client",
                           "pa_files", "pa_preview", "pa_status", "pa_files_list"}) {
    // findChild is asked for TRawPanel directly, so a plain QWidget with the right name also
    // counts as not found.
    EXPECT_NE(prog->findChild<TRawPanel*>(QString::fromLatin1(name)), nullptr) << name;
  }
}

TEST_F(ProgTest, FolderOnTheCommandLineListsItsFilesAndFillsThePreview) {
  // The second path does not exist. It must be passed over without adding an item or stopping the
  // first path from being listed.
  prog->OpenCommandLine({kSample, "/no/such/path"});
  EXPECT_EQ(Caption("la_files"), "Files (3)");
  EXPECT_EQ(prog->List().GetFileCount(), 3);
  for (const TFileListViewItem& item : prog->List().FileItems()) {
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // path starts with the sample folder.
    EXPECT_EQ(item.FullPath.rfind(kSample + "/", 0), 0u) << item.FullPath;
  }
  // Listing the files only marks the preview as due. The text is built by the event pass below, so
  // reading the memo before it would show the old state.
  ASSERT_TRUE(prog->PreviewPending());
  QCoreApplication::processEvents();
  const std::string preview =
      Find<QPlainTextEdit>("memo_preview")->toPlainText().toStdString();
  EXPECT_NE(preview.find("alpha.txt"), std::string::npos) << preview;
  EXPECT_NE(preview.find("gamma.md"), std::string::npos) << preview;
}

// Folder searches run under the list's own progress window; closing the
// main window during one cancels it and closes once the search returned.
TEST_F(ProgTest, CloseDuringASearchCancelsItAndClosesAfterwards) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (int i = 0; i < 30; ++i) {
    std::ofstream(dir.path().toStdString() + "/f" + std::to_string(i) + ".txt") << "x";
  }
  prog->show();
  TFileListView& list = prog->List();
  // The window's own factory is kept so that the replacement can still create the real progress
  // window and only add a clock to it.
  const TFileListViewSearchProgressFactory production = list.SearchProgressFactory();
  ASSERT_TRUE(static_cast<bool>(production));
  bool closeAsked = false;
  bool productionWindow = false;
  // The replacement hands on what the real factory made. If that is of another class, it is
  // returned unchanged and productionWindow stays false, which fails the check after the search.
  list.SetSearchProgressFactory([&] {
    std::unique_ptr<TFileListViewSearchProgress> made = production();
    auto* window = dynamic_cast<TFileListViewWidgetSearchProgress*>(made.get());
    productionWindow = window != nullptr;
    if (window == nullptr) return made;
    // The counter is shared and captured by value, because the clock function lives on in the
    // progress window after this factory call has returned.
    auto now = std::make_shared<int64_t>(0);
    // This clock does two jobs. Each reading moves time on by 100, so the progress window sees
    // time pass without any waiting, and since it is read from inside the search it is also the
    // place where the test can step in.
    window->Progress().SetClock([&, now] {
      *now += 100;
      // Waits for two items, so that the search is under way, and asks just once although the
      // clock is read many times.
      if (list.GetFileCount() >= 2 && !closeAsked) {
        closeAsked = true;
        // The close is queued rather than called here, so it arrives as an event while the search
        // pumps the loop, as a click on the window's close button would.
        QTimer::singleShot(0, prog.get(), [this] { prog->close(); });
      }
      return *now;
    });
    return made;
  });
  prog->OpenCommandLine({dir.path().toStdString()});
  EXPECT_TRUE(productionWindow);
  EXPECT_TRUE(closeAsked);
  // Fewer than the 30 files in the folder proves that the search was cut short, and at least two
  // proves that it had begun.
  EXPECT_LT(list.GetFileCount(), 30);
  EXPECT_GE(list.GetFileCount(), 2);
  EXPECT_TRUE(prog->isVisible());  // not closed inside the search
  // The delayed close needs the event loop to run. The wait ends as soon as the window is gone and
  // gives up after 250 rounds of 20 ms, which is five seconds.
  for (int i = 0; i < 250 && prog->isVisible(); ++i) QTest::qWait(20);
  EXPECT_FALSE(prog->isVisible());
}

// Folders a search cannot open are counted by the list, named in its
// progress window and told in the status line after the search.
TEST_F(ProgTest, FoldersASearchCouldNotOpenAreNamedInTheStatusLine) {
  EXPECT_EQ(prog->List().StrRes().FoldersNotEntered, "Folders not opened");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string root = dir.path().toStdString();
  std::ofstream(root + "/top.txt") << "x";
  // Builds a chain of folders below root that the search cannot follow to its end, next to one
  // ordinary file that it can list.
  ASSERT_TRUE(MakeDeepChain(root));
  prog->OpenCommandLine({root});
  // The checks below read only the list and the window, so the chain can be removed as soon as the
  // search has returned.
  RemoveDeepChain(root);
  EXPECT_EQ(prog->List().GetFileCount(), 1);
  EXPECT_EQ(prog->List().FoldersNotEntered(), 1);
  const std::string note = "Folders that could not be opened: 1. Their contents are not in the list.";
  EXPECT_EQ(Caption("la_status"), note);
  EXPECT_FALSE(Find<QWidget>("pa_status")->isHidden());

  // The readers' progress keeps the note beside it, and it stays after them.
  int32_t percent = 0;
  // Calls the status handler directly with one of two files read, so no reader thread has to be
  // running. The progress text must come first, then a bar, then the note.
  prog->lv_filesReadingOutStatus(1, 2, {});
  EXPECT_EQ(Caption("la_status"), ReadingOutStatusText(1, 2, {}, percent) + " | " + note);
  prog->lv_filesReadingOutDone();
  EXPECT_EQ(Caption("la_status"), note);
  EXPECT_FALSE(Find<QWidget>("pa_status")->isHidden());

  // An adding that reaches every folder takes the note down.
  prog->OpenCommandLine({kSample});
  EXPECT_EQ(prog->List().FoldersNotEntered(), 0);
  EXPECT_TRUE(Find<QWidget>("pa_status")->isHidden());
}

TEST_F(ProgTest, RelativeArgumentsAreMadeAbsolute) {
  const QString saved = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(kSample));
  prog->OpenCommandLine({"beta.csv"});
  // The working directory belongs to the whole process. It is put back before the first ASSERT,
  // because a failed ASSERT leaves the test at once and later tests would run in the sample
  // folder.
  QDir::setCurrent(saved);
  ASSERT_EQ(prog->List().GetFileCount(), 1);
  EXPECT_EQ(prog->List().FileItems()[0].FullPath, kSample + "/beta.csv");
}

TEST_F(ProgTest, ListChangesInOneTurnBuildOnePreview) {
  // Lets any preview still queued from building the window run first, so it is not counted below.
  QCoreApplication::processEvents();
  const int32_t before = prog->PreviewBuildCount();
  prog->FormDropFiles({kSample + "/alpha.txt"});
  prog->FormDropFiles({kSample + "/beta.csv", kSample + "/gamma.md"});
  prog->List().RemoveAll();
  prog->FormDropFiles({kSample + "/alpha.txt"});
  // Four list changes have been made and none of them may build a preview by itself. The single
  // event pass that follows then raises the count by exactly one, for the final list of one file.
  EXPECT_EQ(prog->PreviewBuildCount(), before);
  QCoreApplication::processEvents();
  EXPECT_EQ(prog->PreviewBuildCount(), before + 1);
  EXPECT_EQ(Caption("la_files"), "Files (1)");
}

TEST_F(ProgTest, DroppedLocalFilesAreAddedAndOtherUrlsIgnored) {
  // Qt's drag and drop events keep only a pointer to the mime data, so it must live until the drop
  // has been delivered.
  QMimeData mime;
  mime.setUrls({QUrl("https://example.org/page.html"),
                QUrl::fromLocalFile(QString::fromStdString(kSample + "/alpha.txt")),
                QUrl::fromLocalFile(QString::fromStdString(kSample + "/gamma.md"))});
  // A drop reaches the widget that accepted the drag's entry.
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // The drag's entry is sent before the drop, and both must come back accepted. Of the three urls
  // the web address is dropped, which leaves two files.
  QCoreApplication::sendEvent(prog.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(prog.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_EQ(prog->List().GetFileCount(), 2);
  EXPECT_EQ(prog->List().FileItems()[0].Name(), "alpha.txt");
  EXPECT_EQ(Caption("la_files"), "Files (2)");

  // Dropped onto the list itself, the files reach the window too.
  QMimeData more;
  more.setUrls({QUrl::fromLocalFile(QString::fromStdString(kSample + "/beta.csv"))});
  // A scroll area receives drag events on its viewport, not on the outer widget, so the events are
  // sent there.
  QWidget* viewport = prog->ListWidget().viewport();
  QDragEnterEvent enterList(QPoint(5, 5), Qt::CopyAction, &more, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enterList);
  QDropEvent dropList(QPointF(5, 5), Qt::CopyAction, &more, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &dropList);
  EXPECT_EQ(prog->List().GetFileCount(), 3);

  QMimeData remote;
  remote.setUrls({QUrl("ftp://example.org/x.txt")});
  QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
  // The flag is cleared first, so that if it were set afterwards, only the window's handler could
  // have set it.
  refused.ignore();
  QCoreApplication::sendEvent(prog.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_EQ(prog->List().GetFileCount(), 3);
}

TEST_F(ProgTest, PreviewOffBuildsNothingAndOnBuildsAtOnce) {
  auto* memo = Find<QPlainTextEdit>("memo_preview");
  // setChecked emits toggled but not clicked, so the window has to react to the changed state and
  // not only to a mouse click.
  Find<QCheckBox>("cb_showpreview")->setChecked(false);
  EXPECT_TRUE(Find<QWidget>("pa_preview")->isHidden());
  prog->FormDropFiles({kSample + "/alpha.txt"});
  QCoreApplication::processEvents();
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  Find<QCheckBox>("cb_showpreview")->setChecked(true);
  EXPECT_FALSE(Find<QWidget>("pa_preview")->isHidden());
  // No event pass comes between switching the preview on and reading it: this build must happen
  // within the call, unlike the queued one after a list change.
  EXPECT_TRUE(memo->toPlainText().contains("alpha.txt"));
}

TEST_F(ProgTest, SpreadsheetPreviewShowsLettersAndRows) {
  prog->FormDropFiles({kSample + "/alpha.txt", kSample + "/beta.csv"});
  SelectFormat("ods");
  // The model is fetched once and read again after the list was emptied. The window must therefore
  // refill this same model and not give the table a new one.
  QAbstractItemModel* grid = Find<QTableView>("grid_preview")->model();
  ASSERT_EQ(grid->columnCount(), 4);
  EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), "A");
  EXPECT_EQ(grid->headerData(3, Qt::Horizontal).toString(), "D");
  ASSERT_EQ(grid->rowCount(), 3);  // the caption row and two files
  EXPECT_EQ(grid->headerData(0, Qt::Vertical).toString(), "1");
  EXPECT_EQ(grid->headerData(2, Qt::Vertical).toString(), "3");
  EXPECT_EQ(grid->index(0, 0).data().toString(), "Name");
  EXPECT_EQ(grid->index(1, 0).data().toString(), "alpha.txt");
  EXPECT_TRUE(grid->index(1, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);  // sizes
  prog->List().RemoveAll();
  QCoreApplication::processEvents();
  // An empty list leaves an empty grid: even the caption row, which made up row 1 above, is gone.
  EXPECT_EQ(grid->columnCount(), 0);
  EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(ProgTest, PicturePreviewOfALargeListDrawsTheFirstRowsAndSaysSo) {
  QTemporaryDir dir;
  for (int i = 0; i < 300; ++i) apptest::WriteAll(dir.filePath(QString("f%1.txt").arg(i)).toStdString(), "x");
  prog->OpenCommandLine({dir.path().toStdString()});
  SelectFormat("png");
  QCoreApplication::processEvents();
  auto* note = Find<QLabel>("la_previewnote");
  EXPECT_FALSE(note->isHidden());
  // The note has to name the full number of rows, 300, and not just the number drawn.
  EXPECT_TRUE(note->text().contains("300")) << note->text().toStdString();
  // The height of the shortened picture is kept as the measure for the saved one, so the test
  // needs no fixed row height or row limit.
  const int cutHeight = prog->PreviewPicture().height();
  EXPECT_GT(cutHeight, 0);

  // Saving draws every row: the file's picture is taller than the preview.
  const std::string path = dir.filePath("all.png").toStdString();
  ASSERT_TRUE(prog->List().SaveAsPNG(path));
  EXPECT_GT(QImage(QString::fromStdString(path)).height(), cutHeight);

  SelectFormat("csv");
  // The same 300 rows fit into a text preview, which is cut only after 1,000 rows, so the note
  // must go when the format changes.
  EXPECT_TRUE(note->isHidden());
}

TEST_F(ProgTest, IncludeOptionsRemoveItemsAndNameTheCaption) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/sub")));
  apptest::WriteAll(root + "/one.txt", "1");
  apptest::WriteAll(root + "/sub/two.txt", "2");

  Find<QCheckBox>("cb_folders")->setChecked(true);
  // With an empty list the caption carries no number in brackets. It only follows the check boxes.
  EXPECT_EQ(Caption("la_files"), "Files and Folders");
  prog->OpenCommandLine({root + "/sub", root + "/one.txt"});
  int folders = 0;
  for (const TFileListViewItem& item : prog->List().FileItems()) folders += item.IsFolder ? 1 : 0;
  ASSERT_EQ(folders, 1);
  // The total is taken from the list instead of being written down. The checks that matter are
  // relative to it: the caption shows it, and switching folders off lowers it by the one folder
  // counted above.
  const int32_t all = prog->List().GetFileCount();
  EXPECT_EQ(Caption("la_files"), "Files and Folders (" + std::to_string(all) + ")");

  Find<QCheckBox>("cb_folders")->setChecked(false);
  EXPECT_EQ(prog->List().GetFileCount(), all - 1);
  for (const TFileListViewItem& item : prog->List().FileItems()) EXPECT_FALSE(item.IsFolder);
  // Besides removing the folder items, the box must switch the list's own option off, or the next
  // adding would bring folders back.
  EXPECT_FALSE(prog->List().AddFolders());

  Find<QCheckBox>("cb_files")->setChecked(false);
  EXPECT_EQ(prog->List().GetFileCount(), 0);
  // With both boxes off the caption falls back to naming both kinds, without a count.
  EXPECT_EQ(Caption("la_files"), "Files and Folders");
}

TEST_F(ProgTest, ReadingOutStatusShowsCountsPercentAndBar) {
  const TFileListViewReaderKind audio = flvReaderAudio, sums = flvReaderCheckSum;
  const auto& captions = prog->List().StrRes().ReaderCaptions;
  EXPECT_EQ(captions[audio], Text(599));
  EXPECT_EQ(captions[sums], Text(288));
  // Each entry holds a caption, the files done and the files in total. The overall figures are
  // passed separately: 3 of 8 gives 37.50 %, while check sums stand at 1 of 8.
  const TFileListViewReadingOutStatusInfoArray info = {{captions[audio], 3, 8},
                                                       {captions[sums], 1, 8}};
  prog->lv_filesReadingOutStatus(3, 8, info);
  EXPECT_EQ(Caption("la_status"),
            "File Information is being read out: Audio Files (3/8) - Check Sums (1/8) - 37.50 % ");
  EXPECT_EQ(Find<QProgressBar>("pb_status")->value(), 37);  // rounded down as the text: full means done
  EXPECT_FALSE(Find<QWidget>("pa_status")->isHidden());

  int32_t percent = -1;
  // A count of zero must not lead to a division by zero. It gives 0.00 % and sets the percent to
  // 0, which is why percent starts at -1.
  EXPECT_EQ(ReadingOutStatusText(0, 0, {}, percent), "File Information is being read out: 0.00 % ");
  EXPECT_EQ(percent, 0);
  // The number format is shared by the whole process. With a comma as decimal sign 33.33 becomes
  // 33,33, and the default is restored two checks later so that other tests are not affected.
  SetNumberFormat(NumberFormat{",", "."});
  EXPECT_EQ(ReadingOutStatusText(1, 3, {}, percent), "File Information is being read out: 33,33 % ");
  EXPECT_EQ(percent, 33);
  SetNumberFormat(NumberFormat{});
  // Rounded down: 100 % only when every file is read.
  struct Case {
    int32_t Current, Count;
    const char* Text;
    int32_t Percent;
  };
  // Text and bar both cut off digits instead of rounding. 2 of 3 is 66.666..., shown as 66.66 with
  // the bar at 66; 157611 of 157613 is 99.9987..., which ordinary rounding would turn into 100.00
  // while two files are still unread.
  const Case cases[] = {
      {2, 3, "66.66", 66}, {157611, 157613, "99.99", 99}, {199, 200, "99.50", 99}, {157613, 157613, "100.00", 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadingOutStatusText(c.Current, c.Count, {}, percent),
              std::string("File Information is being read out: ") + c.Text + " % ")
        << c.Current;
    EXPECT_EQ(percent, c.Percent) << c.Current;
  }

  prog->lv_filesReadingOutDone();
  EXPECT_TRUE(Find<QWidget>("pa_status")->isHidden());
  EXPECT_EQ(Find<QProgressBar>("pb_status")->value(), 0);
}

TEST_F(ProgTest, PrintFormatRenamesTheSaveButtonAndSwitchesThePreviewWidget) {
  SelectFormat("print");
  EXPECT_EQ(prog->StorageFormat(), sfPrint);
  EXPECT_EQ(Find<QPushButton>("bt_save")->text(), "Print...");
  // isHidden reads the widget's own hide flag, so it works although the window is never shown.
  // Print uses the same image box as the picture formats.
  EXPECT_FALSE(Find<QWidget>("imagescrollbox_preview")->isHidden());
  EXPECT_TRUE(Find<QWidget>("memo_preview")->isHidden());
  SelectFormat("xlsx");
  EXPECT_EQ(Find<QPushButton>("bt_save")->text(), "Save...");
  EXPECT_FALSE(Find<QWidget>("grid_preview")->isHidden());
  SelectFormat("csv");
  EXPECT_EQ(prog->StorageFormat(), sfCSV);
  EXPECT_FALSE(Find<QWidget>("memo_preview")->isHidden());
}

TEST_F(ProgTest, LanguageSwitchRecaptionsTheStorageFormatsAndKeepsTheChoice) {
  SelectFormat("csv");
  // The texts of the new language are loaded first and the window is told afterwards, because it
  // takes its captions from the loaded texts.
  LoadLanguage(1);
  prog->SetLanguage(1);
  auto* combo = Find<TComboBoxSpr>("cb_storageformat");
  EXPECT_EQ(combo->ItemText(0), "Textdatei (TXT)");
  // The combo's items get new captions while csv stays chosen at index 2. A choice lost in the
  // process would silently change the format of the next save.
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->SelectedStrId(), "csv");
  auto* sc = dynamic_cast<TSettingsContainerSpr*>(Find<QWidget>("SC"));
  ASSERT_NE(sc, nullptr);
  EXPECT_EQ(sc->Language(), 1);
  EXPECT_EQ(sc->StrCaptionOptionButtons(), Text(19));
  // The loaded texts are shared by all windows in the process, so English is loaded again, which
  // also shows that switching back works.
  LoadLanguage(0);
  prog->SetLanguage(0);
  EXPECT_EQ(combo->ItemText(0), "Text File (TXT)");
  EXPECT_EQ(sc->StrCaptionOptionButtons(), "Options");
}

TEST_F(ProgTest, EmptyListSaveShowsTheErrorAndWritesNothing) {
  prog->bt_saveClick();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0],
            "Error|With your current settings, no export is possible.\r\n\r\n"
            "Please add at least one file or one folder to the list.");
  // The list is checked before a file name is asked for, so the save dialog must never have been
  // opened.
  EXPECT_TRUE(dialogs.saves.empty());
  prog->bt_clipbrdClick();
  // The clipboard button goes through the same check and adds a second error box.
  EXPECT_EQ(dialogs.errors.size(), 2u);
  EXPECT_TRUE(dialogs.saves.empty());
}

TEST_F(ProgTest, NoExportColumnNamesTheColumnsInstead) {
  prog->FormDropFiles({kSample + "/alpha.txt"});
  // The list has a file but no column to export, so the refusal has to speak of columns and not of
  // missing files.
  prog->List().SetExportColumns({});
  EXPECT_FALSE(prog->CheckListBeforeOutput(true));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("Please select at least one column"), std::string::npos);
  // With false the method gives the same answer but shows no box, so the number of errors stays at
  // one.
  EXPECT_FALSE(prog->CheckListBeforeOutput(false));
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST(ProgOutputCheck, UnfinishedListQuestionNamesTheBusyReaders) {
  apptest::UseEnglish();
  const std::string head =
      "There has not yet been read out all necessary information from the files. Therefore, a "
      "full export is not possible at the moment.\r\n\r\nMissing Information: \r\n";
  const std::string tail = "\r\nDo you want to save the unfinished list?";
  // One flag per reader kind, all false at the start. The question is built from these flags
  // alone, so no window or running reader is needed.
  std::array<bool, kFileListViewReaderKindCount> busy{};
  busy[flvReaderAttribute] = true;  // adds no line
  EXPECT_EQ(UnfinishedListQuestion(busy), head + tail);
  // The flags are set in another order than the lines appear in. The text follows the function's
  // own order: audio, check sums, data medium.
  busy[flvReaderCheckSum] = busy[flvReaderAudio] = busy[flvReaderVolume] = true;
  EXPECT_EQ(UnfinishedListQuestion(busy),
            head + "- Audio Information\r\n- Check Sums\r\n- Data Medium Information\r\n" + tail);
}

// Starts each test with two listed files of known size, five bytes and one byte, which is what the
// Size column of the CSV test shows. As members of the derived class, the folder and its path are
// destroyed before the window is.
class ProgSaveTest : public ProgTest {
 protected:
  void SetUp() override {
    // The base set-up must run first, because it creates the window that receives the two files
    // below.
    ProgTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString();
    apptest::WriteAll(folder + "/a.txt", "12345");
    apptest::WriteAll(folder + "/b.csv", "x");
    prog->FormDropFiles({folder + "/a.txt", folder + "/b.csv"});
  }
  QTemporaryDir dir;
  std::string folder;
};

TEST_F(ProgSaveTest, CsvSaveWritesTheListAndOpensIt) {
  SelectFormat("csv");
  dialogs.savePath = folder + "/out.csv";
  prog->bt_saveClick();
  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(dialogs.saves[0].FileName, "filelist");
  EXPECT_EQ(dialogs.saves[0].DefaultExt, "csv");
  // UTF-8 without byte-order mark, the list's CSV with its default options.
  const std::string expected = "Name;Format;Size;Path\r\n"
                               "a.txt;TXT;5 Byte;" + folder + "/a.txt\r\n"
                               "b.csv;CSV;1 Byte;" + folder + "/b.csv\r\n";
  EXPECT_EQ(apptest::ReadAll(folder + "/out.csv"), expected);
  // No test step switches opening on: the box is checked from the start, so a successful save must
  // pass the new file to the open step exactly once.
  EXPECT_EQ(opened, std::vector<std::string>{folder + "/out.csv"});
  // The folder of the last save is remembered with a slash at the end.
  EXPECT_EQ(prog->InitialDirSave(), folder + "/");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ProgSaveTest, TxtSaveProposesFileListAndReplacesAfterYes) {
  Find<QCheckBox>("cb_openfileaftercreation")->setChecked(false);
  const std::string target = folder + "/list.txt";
  apptest::WriteAll(target, "old");
  dialogs.savePath = target;
  // The target exists, so the save has to ask before replacing it. The first round answers no and
  // must leave the old content alone; the second answers yes.
  dialogs.answerYes = false;
  prog->bt_saveClick();
  EXPECT_EQ(dialogs.saves.at(0).FileName, "File List");
  EXPECT_EQ(apptest::ReadAll(target), "old");

  dialogs.answerYes = true;
  prog->bt_saveClick();
  std::string text;
  // The expected text is fetched from the list itself, so the test checks that the file holds
  // exactly the list's own export and does not repeat its layout here.
  prog->List().GetExportTextTXT(text);
  EXPECT_EQ(apptest::ReadAll(target), text);
  EXPECT_NE(text.find("a.txt"), std::string::npos);
  EXPECT_TRUE(opened.empty());
}

TEST_F(ProgSaveTest, FailedWriteShowsTheErrorAndKeepsNothingHalfWritten) {
  SelectFormat("html");
  // A path below a regular file cannot be created.
  dialogs.savePath = folder + "/a.txt/out.html";
  prog->bt_saveClick();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // The last paragraph is the system's message for the failed write. a.txt is a regular file, so
  // it cannot serve as a folder in the path.
  EXPECT_EQ(dialogs.errors[0],
            "Error|File could not be created.\r\n\r\n" + folder + "/a.txt/out.html\r\n\r\nNot a directory");
  EXPECT_EQ(apptest::ReadAll(folder + "/a.txt"), "12345");
  EXPECT_TRUE(opened.empty());
}

// A full disk: the box says so, for text and spreadsheet saves alike, and
// the old file stays.
TEST_F(ProgSaveTest, AFullDiskSaysWhyAndKeepsTheOldFile) {
  const std::string small = folder + "/small";
  ASSERT_EQ(0, ::mkdir(small.c_str(), 0755));
  // Mounting needs rights that a normal test run may not have, so a refusal skips the test instead
  // of failing it.
  if (::mount("tmpfs", small.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
  }
  // Unmounts on every way out, including a failed ASSERT. The object is a local, so this happens
  // before the fixture removes the scratch folder around it, and the detaching form works even if
  // a file there is still open.
  struct Unmount {
    std::string Folder;
    ~Unmount() { ::umount2(Folder.c_str(), MNT_DETACH); }
  } unmount{small};
  apptest::WriteAll(small + "/old.csv", "old");
  // The file system holds 64 KiB. With pages of 4 KiB, old.csv takes one page and the filler the
  // other 15, so no page is left for a new file.
  apptest::WriteAll(small + "/filler", std::string(60 * 1024, 'f'));  // the last free pages
  dialogs.answerYes = true;
  for (const char* format : {"csv", "xlsx"}) {
    SCOPED_TRACE(format);
    SelectFormat(format);
    dialogs.errors.clear();
    // Both passes aim at the same file although one format is a spreadsheet. After each, the old
    // three bytes must still be there, so a new file may not take its place before it is
    // completely written.
    dialogs.savePath = small + "/old.csv";
    prog->bt_saveClick();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], "Error|File could not be created.\r\n\r\n" + small +
                                     "/old.csv\r\n\r\nNo space left on device");
    EXPECT_EQ(apptest::ReadAll(small + "/old.csv"), "old");
  }
}

TEST_F(ProgSaveTest, ClipboardGetsTheTextOfTheFormat) {
  prog->bt_clipbrdClick();
  std::string text;
  prog->List().GetExportTextTXT(text);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
  SelectFormat("ods");
  prog->bt_clipbrdClick();
  // A spreadsheet format has no text of its own for the clipboard, so it uses the list's clipboard
  // text, with tabs between the cells.
  prog->List().GetClipboardText(text);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
  EXPECT_NE(text.find('\t'), std::string::npos);

  // The other text formats put their own text there, line breaks and all.
  const TFileListView& list = prog->List();
  // Pairs each format id with the list method that makes its text. The methods are const, which is
  // part of the pointer type, so the type must name it too.
  const std::pair<const char*, void (TFileListView::*)(std::string&) const> texts[] = {
      {"csv", &TFileListView::GetExportTextCSV},
      {"html", &TFileListView::GetExportTextHTML},
      {"dif", &TFileListView::GetExportTextDIF}};
  for (const auto& [format, getter] : texts) {
    SelectFormat(format);
    prog->bt_clipbrdClick();
    (list.*getter)(text);
    EXPECT_NE(text.find("a.txt"), std::string::npos) << format;
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text) << format;
  }
  // Pictures and print go there as a bitmap.
  for (const char* format : {"png", "print"}) {
    // Emptied before each pass, so that the picture of the format before cannot pass for the new
    // one.
    QGuiApplication::clipboard()->clear();
    SelectFormat(format);
    prog->bt_clipbrdClick();
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull()) << format;
  }
}

TEST_F(ProgSaveTest, EachFormatWritesItsFileAndOnlyPicturesReplaceUnasked) {
  struct Case {
    const char* format;
    const char* name;
    const char* start;  // the first bytes of a file of that kind
    bool asks;          // an existing file is confirmed first
  };
  const Case cases[] = {
      {"txt", "File List", "Name ", true},
      {"html", "filelist", "<!DOCTYPE", true},  // never a byte-order mark
      {"xlsx", "filelist", "PK", true}, {"ods", "filelist", "PK", true},
      {"dif", "filelist", "TABLE", true}, {"png", "filelist", "\x89PNG", false},
      {"bmp", "filelist", "BM", false},  {"jpg", "filelist", "\xFF\xD8", false},
  };
  // The old file is written anew for each format, so every pass has something to replace. Text,
  // spreadsheet and DIF formats must ask once; the three picture formats must replace it without
  // asking.
  for (const Case& c : cases) {
    SelectFormat(c.format);
    const std::string target = folder + "/out." + c.format;
    apptest::WriteAll(target, "old");
    dialogs.savePath = target;
    dialogs.questions.clear();
    prog->bt_saveClick();
    EXPECT_EQ(dialogs.saves.back().FileName, c.name) << c.format;
    EXPECT_EQ(dialogs.questions.size(), c.asks ? 1u : 0u) << c.format;
    // A start that matches the format also proves that the old content was replaced, since "old"
    // begins none of these files.
    EXPECT_EQ(apptest::ReadAll(target).rfind(c.start, 0), 0u) << c.format;
  }
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(opened.size(), 8u);
}

TEST_F(ProgSaveTest, PicturePreviewAndPrintingUseTheListsLayouts) {
  SelectFormat("png");
  EXPECT_FALSE(prog->PreviewPicture().isNull());
  // The picture shows unscaled in the image scroll box.
  auto* box = Find<TImageScrollBox>("imagescrollbox_preview");
  // At original size the drawn rectangle, the box's picture and the window's picture must all have
  // the same size. A scaled display would differ in the first.
  EXPECT_EQ(box->ZoomType(), isZoomTypeOriginalSize);
  EXPECT_EQ(box->PictureSize(), prog->PreviewPicture().size());
  EXPECT_EQ(box->PictureRect().size(), prog->PreviewPicture().size());
  SelectFormat("print");
  EXPECT_FALSE(prog->PreviewPicture().isNull());
  prog->List().RemoveAll();
  QCoreApplication::processEvents();
  // An empty list has no picture at all, rather than one with only a caption row.
  EXPECT_TRUE(prog->PreviewPicture().isNull());
  prog->FormDropFiles({folder + "/a.txt"});

  dialogs.printToPdf.clear();
  prog->m_printClick();  // cancelled
  ASSERT_EQ(dialogs.printDialogs, std::vector<std::string>{"Print List"});
  dialogs.printToPdf = folder + "/printed.pdf";
  // With the print format chosen the save button prints, so the PDF comes from here without going
  // through the menu action.
  prog->bt_saveClick();
  EXPECT_EQ(apptest::ReadAll(folder + "/printed.pdf").rfind("%PDF", 0), 0u);
  EXPECT_TRUE(opened.empty());  // printing opens nothing
}

TEST_F(ProgTest, LanguageChangeResetsTheYesNoTextsOfTheExport) {
  // Taken by reference, so the checks below see what SetLanguage writes into the list itself.
  TFileListViewExportFormatInfo& format = prog->List().ExportFormat();
  format.HiddenYesText = format.ReadOnlyYesText = "typed";
  format.HiddenNoText = format.ReadOnlyNoText = "typed";
  // The language was already 0. The typed texts must be replaced even so, both for the hidden and
  // for the read-only column, which share the same pair of words.
  prog->SetLanguage(0);
  EXPECT_EQ(format.HiddenYesText, Text(924));
  EXPECT_EQ(format.ReadOnlyYesText, Text(924));
  EXPECT_EQ(format.HiddenNoText, Text(925));
  EXPECT_EQ(format.ReadOnlyNoText, Text(925));
  EXPECT_EQ(Text(924), "yes");
}

// A stored left/right position wider than the window allows is clamped now
// and applied again once the window is shown with its final width.
TEST_F(ProgTest, StoredLeftRightPositionIsClampedAgainWhenShown) {
  prog->ApplyLeftRightSplitterPos(5000);  // before the window has its size
  prog->show();
  QCoreApplication::processEvents();
  const int width = Find<QWidget>("pa_top")->width();
  // Makes sure that the window is wide enough for both panes. Otherwise the lower and upper bounds
  // would cross and the next check would not test the upper one.
  ASSERT_GT(width, kLeftMinWidth + kRightMinWidth + kSplitterClampMargin);
  // The stored 5000 is far too wide, so the left pane ends at the upper bound: the full width less
  // the right pane's minimum and the margin.
  EXPECT_EQ(Find<QWidget>("pa_left")->width(), width - kRightMinWidth - kSplitterClampMargin);
  EXPECT_GE(Find<QWidget>("pa_right")->width(), kRightMinWidth);
  // The list/preview splitter starts in the middle of pa_top.
  EXPECT_NEAR(prog->FilesPreviewRatio(), 5000, 1);
  EXPECT_NEAR(Find<QWidget>("pa_files")->height(), Find<QWidget>("pa_top")->height() / 2, 1);
}

// Real readers: while check sums are being read, an output asks first and
// Cancel writes nothing; the window may be closed while they still run.
TEST_F(ProgTest, BusyReadersAskBeforeOutputAndDoNotOutliveTheWindow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  // One MiB per file, and 64 files of it, give the check sum reader enough work to be still busy
  // when the save is tried.
  const std::string block(1 << 20, 'x');
  TStrArray files;
  for (int i = 0; i < 64; ++i) {
    files.push_back(folder + "/f" + std::to_string(i) + ".bin");
    apptest::WriteAll(files.back(), block);
  }
  TFileListView& list = prog->List();
  const TFileListViewColumnTypeIndexRecArr columns = {{flvColName, 0}, {flvColCheckSumMD5, 0}};
  list.SetColumnsByTypeAndId(columns);
  list.SetExportColumns(columns);
  // Turns the columns just set into what the readers have to fetch. It comes before the files are
  // added, so that they are read for check sums from the start.
  list.UpdateReadOutFlags();
  prog->FormDropFiles(files);
  // The rest of the test means something only while readers run, so it stops here if they have
  // already finished.
  ASSERT_FALSE(list.IsReadingOutDone());
  ASSERT_TRUE(list.ReaderBusy(flvReaderCheckSum));

  dialogs.answerYes = false;
  dialogs.savePath = folder + "/out.txt";
  // The no given above stands for Cancel. The question comes before the save dialog, so no file
  // name is asked for and nothing is written.
  prog->bt_saveClick();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].rfind("Information|", 0), 0u);
  EXPECT_NE(dialogs.questions[0].find("- Check Sums\r\n"), std::string::npos);
  EXPECT_NE(dialogs.questions[0].find("|Yes|Cancel"), std::string::npos);
  EXPECT_TRUE(dialogs.saves.empty());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/out.txt")));

  // Some hand-overs may arrive, then the window goes while readers run.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // Destroys the window while reader threads still work for its list. The event pass after it
  // would deliver anything they had queued, which must not reach the destroyed objects.
  prog.reset();
  QCoreApplication::processEvents();
}

// The list's own reader events reach the status line and the preview.
TEST_F(ProgSaveTest, FinishedReadersHideTheStatusAndRefreshThePreview) {
  TFileListView& list = prog->List();
  const TFileListViewColumnTypeIndexRecArr columns = {{flvColName, 0}, {flvColCheckSumMD5, 0}};
  list.SetColumnsByTypeAndId(columns);
  list.SetExportColumns(columns);
  list.UpdateReadOutFlags();
  // The set-up added its files before the check sum column existed. The list is emptied and a.txt
  // added again, so that it is read with the new columns.
  list.RemoveAll();
  prog->FormDropFiles({folder + "/a.txt"});
  ASSERT_FALSE(list.IsReadingOutDone());
  // Waits for the reader thread; the cap only keeps a broken reader from
  // hanging the suite.
  for (int i = 0; i < 6000 && !list.IsReadingOutDone(); ++i) {
    QThread::msleep(5);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(list.IsReadingOutDone());
  // One more pass lets the preview that was queued when reading finished be built before the memo
  // is read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(Find<QWidget>("pa_status")->isHidden());
  EXPECT_EQ(Find<QProgressBar>("pb_status")->value(), 0);
  const std::string preview = Find<QPlainTextEdit>("memo_preview")->toPlainText().toStdString();
  // The check sum that belongs to the five bytes 12345, which the set-up wrote into a.txt. Finding
  // it shows that the preview was rebuilt after the reader had delivered its result.
  EXPECT_NE(preview.find("827CCB0EEA8A706C4C34A16891F84E7B"), std::string::npos) << preview;
  // With reading finished the output check passes without a question, the opposite of the busy
  // case.
  EXPECT_TRUE(prog->CheckListBeforeOutput(true));
  EXPECT_TRUE(dialogs.questions.empty());
}

TEST(ProgLayout, SplitterPositionsAreClamped) {
  struct Case {
    int32_t height, ratio;
    bool preview;
    int32_t current, top, ratioAfter;
  };
  // The wanted top is height times ratio over 10000, then bounded. 700 at 1000 gives 70 and is
  // raised to 200; 500 at 9000 gives 450 and is lowered to 500 - 200 - 40 = 260. For 300 the lower
  // bound asks for 200, but the upper one of 60 is applied last. Without a preview, a ratio that
  // was set leaves the current position as it is.
  const Case cases[] = {
      {700, 0, true, 5, 350, 5000},     // never set: the middle
      {700, 0, false, 5, 350, 5000},
      {700, 5000, true, 5, 350, 5000},
      {700, 1000, true, 5, 200, 1000},  // the list keeps its 200 pixels
      {500, 9000, true, 5, 260, 9000},  // the preview keeps its 200 plus 40
      {300, 5000, true, 5, 60, 5000},   // both bounds cross: the upper one wins
      {700, 9000, false, 123, 123, 9000},
  };
  for (const Case& c : cases) {
    // The function takes the ratio by reference and turns 0 into 5000, so it gets a copy. A ratio
    // that was already set must come back unchanged even when the position was bounded.
    int32_t ratio = c.ratio;
    EXPECT_EQ(FilesPreviewSplitterTop(c.height, ratio, c.preview, c.current), c.top) << c.height;
    EXPECT_EQ(ratio, c.ratioAfter);
  }
  // At a width of 1079 positions from 450 to 799 are allowed. 100 is raised to the lower end, 600
  // stays, and 5000 is cut to the upper end.
  EXPECT_EQ(ClampLeftRightSplitterPos(100, 1079), 450);
  EXPECT_EQ(ClampLeftRightSplitterPos(600, 1079), 600);
  EXPECT_EQ(ClampLeftRightSplitterPos(5000, 1079), 1079 - 280);
}

TEST(ProgDrop, OnlyLocalUrlsAreTaken) {
  // The first path contains a space, which must come back as a plain character and not in its url
  // form. The order of the local paths is kept.
  const QList<QUrl> urls = {QUrl::fromLocalFile("/tmp/a b.txt"), QUrl("https://example.org/x"),
                            QUrl::fromLocalFile("/tmp/dir")};
  EXPECT_EQ(LocalPathsFromUrls(urls), (TStrArray{"/tmp/a b.txt", "/tmp/dir"}));
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// A folder of ACount small files named f0000.txt, f0001.txt, ...
void MakeFiles(const QTemporaryDir& ADir, int ACount) {
  for (int i = 0; i < ACount; ++i) {
    // Pads the number to four digits with zeros, so 7 gives f0007.txt. With up to 10,000 files all
    // names have the same length, and none is the beginning of another.
    apptest::WriteAll(ADir.filePath(QString("f%1.txt").arg(i, 4, 10, QChar('0'))).toStdString(), "x");
  }
}

// Pumps events until ADone holds or a generous deadline passes.
template <typename TDone>
bool WaitFor(TDone ADone) {
  // Runs at most 2000 rounds, each sleeping at least a millisecond after the event pass. The
  // condition is asked once more at the end, so one that came true in the last round still counts.
  for (int k = 0; k < 2000 && !ADone(); ++k) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return ADone();
}

// Leaves the scratch folder empty. Each test fills it with as many files as its limit needs and
// lists it afterwards.
class ProgBigListTest : public ProgTest {
 protected:
  void SetUp() override {
    ProgTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString();
  }
  QTemporaryDir dir;
  std::string folder;
};

// The picture limit: one row over it gives the refusal box with the row
// figures and no save dialog; one row under it saves without a box.
TEST_F(ProgBigListTest, PictureOneRowOverTheLimitIsRefusedWithItsRowFigures) {
  MakeFiles(dir, 30);
  prog->OpenCommandLine({folder});
  ASSERT_EQ(prog->List().GetFileCount(), 30);
  SelectFormat("png");
  // Measures the full picture with a side limit large enough for 30 rows, so the limits below
  // follow the real row height and do not depend on the font.
  const auto size = prog->List().GetExportImageSize(TFileListView::kExportRenderImage, 1'000'000);
  // A limit that holds 29 rows: the 30 rows are one over it.
  prog->SetMaxPictureSide(size.Height - size.RowHeight);
  dialogs.savePath = folder + "/out.png";
  prog->bt_saveClick();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("The list has 30 rows, but one picture can hold at most 29 rows"),
            std::string::npos)
      << dialogs.errors[0];
  EXPECT_NE(dialogs.errors[0].find("PDF"), std::string::npos);
  // The size is checked before the save dialog opens, so the user is not asked for a name that
  // cannot be used.
  EXPECT_TRUE(dialogs.saves.empty());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/out.png")));
  // The clipboard picture follows the same rule.
  prog->bt_clipbrdClick();
  EXPECT_EQ(dialogs.errors.size(), 2u);

  // One row under: saved, no box.
  dialogs.errors.clear();
  prog->SetMaxPictureSide(size.Height + size.RowHeight);
  prog->bt_saveClick();
  // The message after the check is evaluated only when the check fails, so the empty list of
  // errors is not indexed on success.
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors[0];
  EXPECT_EQ(QImage(QString::fromStdString(folder + "/out.png")).height(), size.Height);
}

// Cancel while a picture is written: the old file stays whole and no other
// file (no temporary one) is left behind.
TEST_F(ProgBigListTest, CancelDuringAPictureSaveLeavesTheOldFileWhole) {
  MakeFiles(dir, 400);
  prog->OpenCommandLine({folder});
  Find<QCheckBox>("cb_openfileaftercreation")->setChecked(false);
  SelectFormat("png");
  const std::string target = folder + "/list.png";
  // Written after the folder was listed and before the file names are noted, so it is not a row of
  // the picture but is part of the comparison at the end.
  apptest::WriteAll(target, "old picture");
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  dialogs.savePath = target;
  int polls = 0;
  // The hook is called while the output runs and gets its progress dialog. It cancels on the first
  // call only and just counts the later ones.
  prog->SetOutputPollHook([&](QProgressDialog& ADialog, const TOutputJobProgress&) {
    if (++polls == 1) ADialog.cancel();
  });
  // The work is slowed down only by being large; the cancel comes with the
  // first poll, long before 400 rows are drawn and written.
  prog->bt_saveClick();
  EXPECT_GE(polls, 1);
  EXPECT_FALSE(prog->OutputRunning());
  EXPECT_EQ(apptest::ReadAll(target), "old picture");
  // The same names before and after show that no partly written file was left beside the target.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
  EXPECT_TRUE(dialogs.errors.empty());
}

// Text previews show the first 1,000 rows and say so; their totals line is
// that of the whole list.
// A grouped list with a wide last group, as a long preview: scrolled to the
// end, the last line (the totals line) is whole at any height.
TEST_F(ProgBigListTest, TheLastLineOfATextPreviewIsWholeWhenScrolledToTheEnd) {
  QDir(dir.path()).mkpath("a");
  QDir(dir.path()).mkpath("z");
  TStrArray paths;
  // The 300 short names make the preview long. The five names of over 120 characters in the second
  // folder form the last group and make it wide enough to need a horizontal scroll bar.
  for (int i = 0; i < 300; ++i) paths.push_back(folder + "/a/" + std::to_string(i) + ".txt");
  for (int i = 0; i < 5; ++i)
    paths.push_back(folder + "/z/" + std::string(120, 'w') + std::to_string(i) + ".txt");
  for (const std::string& path : paths) apptest::WriteAll(path, "x");
  prog->resize(1100, 800);
  prog->show();
  // Scroll ranges and line positions depend on the real layout, so the test waits until the window
  // is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(prog.get()));
  prog->FormDropFiles(paths);
  TFileListView& list = prog->List();
  list.SetExportGroupColumnTypes({flvColFolder});
  list.SetExportGrouping(true);
  SelectFormat("txt");
  // Builds the preview at once, so the grouped text is in place before the first measurement.
  prog->CreatePreview();
  auto* memo = Find<QPlainTextEdit>("memo_preview");
  QCoreApplication::processEvents();
  // Scrolled to the end at several heights of the window.
  for (int height = 600; height <= 800; height += 25) {
    SCOPED_TRACE(height);
    prog->resize(1100, height);
    QCoreApplication::processEvents();
    // The maximum is read after the event pass, because the new height changes the scroll range.
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const QRect last = memo->cursorRect(QTextCursor(memo->document()->lastBlock()));
    // The rectangle is in viewport coordinates, so a bottom edge within the viewport's height
    // means that the line is not cut off.
    EXPECT_LE(last.bottom(), memo->viewport()->height()) << memo->document()->lastBlock().text().toStdString();
  }
  // The horizontal bar takes height away from the text. If it were missing, the loop above would
  // not have tested the difficult case.
  EXPECT_FALSE(memo->horizontalScrollBar()->isHidden());
  prog->hide();
}

TEST_F(ProgBigListTest, TextPreviewIsCappedWithANoteAndTotalsOfTheWholeList) {
  MakeFiles(dir, 1005);
  prog->OpenCommandLine({folder});
  QCoreApplication::processEvents();
  ASSERT_EQ(prog->List().GetFileCount(), 1005);
  auto* note = Find<QLabel>("la_previewnote");
  auto* memo = Find<QPlainTextEdit>("memo_preview");
  // The folder's own order: row 1,000 is shown, row 1,001 is not.
  const std::string shown = "/" + std::string(prog->List().Item(999)->Name());
  const std::string cut = "/" + std::string(prog->List().Item(1000)->Name());
  for (const char* format : {"txt", "csv", "html", "dif"}) {
    SCOPED_TRACE(format);
    SelectFormat(format);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text().toStdString(),
              "Preview of the first 1,000 of 1,005 rows; saving, printing and the clipboard take every row.");
    const std::string text = memo->toPlainText().toStdString();
    EXPECT_NE(text.find(shown), std::string::npos);
    EXPECT_EQ(text.find(cut), std::string::npos);
  }
  SelectFormat("txt");
  const std::string txt = memo->toPlainText().toStdString();
  // The totals line must say 1005 although only 1,000 rows are shown, so it cannot be counted from
  // the rows in the preview.
  EXPECT_NE(txt.find("1005 Files"), std::string::npos) << txt.substr(txt.size() - 200);

  // Saving takes every row.
  dialogs.savePath = folder + "/all.txt";
  prog->bt_saveClick();
  EXPECT_NE(apptest::ReadAll(folder + "/all.txt").find("f1004.txt"), std::string::npos);

  // Under the cap there is no note.
  prog->List().RemoveAll();
  prog->FormDropFiles({folder + "/f0001.txt"});
  QCoreApplication::processEvents();
  EXPECT_TRUE(note->isHidden());
}

// Folders from the command line are searched once the window has been
// exposed, under the search's progress window.
TEST_F(ProgBigListTest, CommandLineFoldersAreListedAfterTheFirstPaint) {
  MakeFiles(dir, 20);
  bool exposedAtFirstItem = false;
  bool sawItems = false;
  TFileListView& list = prog->List();
  // The window's own handler is kept and called from the new one. Without that call the window
  // would not learn of the added files and no preview would follow.
  auto done = list.OnAddingDone;
  list.OnAddingDone = [&](TFileListView& AList, const TIntArray& AAdded) {
    // Only the first call records the state. Later ones would come when the window is on screen
    // anyway and would hide a start that was too early.
    if (!sawItems) exposedAtFirstItem = prog->windowHandle() && prog->windowHandle()->isExposed();
    sawItems = true;
    done(AList, AAdded);
  };
  prog->show();
  prog->OpenCommandLineAfterFirstPaint({folder});
  EXPECT_EQ(list.GetFileCount(), 0);  // nothing before the window is on screen
  ASSERT_TRUE(WaitFor([&] { return list.GetFileCount() == 20; }));
  EXPECT_TRUE(exposedAtFirstItem);
  EXPECT_FALSE(prog->CommandLinePending());
  // The preview is built after the files have arrived, so it gets a wait of its own before the
  // memo is read.
  EXPECT_TRUE(WaitFor([&] { return !prog->PreviewPending(); }));
  EXPECT_NE(Find<QPlainTextEdit>("memo_preview")->toPlainText().toStdString().find("f0019.txt"),
            std::string::npos);
}

// "Open file after creating" without a program for the type: the file is
// saved and the status line says why nothing opened.
TEST_F(ProgBigListTest, OpenAfterCreatingWithoutAHandlerTellsTheStatusLine) {
  MakeFiles(dir, 2);
  prog->OpenCommandLine({folder});
  // The file is still written and the open step still tried, as the recorded path shows. Only its
  // answer is no, and that must lead to a status line and not to an error box.
  openWorks = false;
  SelectFormat("csv");
  dialogs.savePath = folder + "/list.csv";
  prog->bt_saveClick();
  EXPECT_EQ(opened, std::vector<std::string>{folder + "/list.csv"});
  EXPECT_FALSE(Find<QWidget>("pa_status")->isHidden());
  EXPECT_EQ(Caption("la_status"),
            "The file has been saved, but no program could open it: " + folder + "/list.csv");
  EXPECT_TRUE(dialogs.errors.empty());
}

// The print dialog's page range: only those pages reach the PDF.
TEST_F(ProgBigListTest, PrintingHonoursThePageRange) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "pdfinfo missing";
  MakeFiles(dir, 300);
  prog->OpenCommandLine({folder});
  SelectFormat("print");
  // Has pdfinfo read the file and returns the number after "Pages:", or -1 if there is no such
  // line, as for a missing file. stoi skips the blanks before the number and stops after it.
  auto pages = [&](const std::string& APdf) {
    QProcess p;
    p.start("pdfinfo", {QString::fromStdString(APdf)});
    p.waitForFinished(-1);
    const std::string info = p.readAllStandardOutput().toStdString();
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  };
  dialogs.printToPdf = folder + "/all.pdf";
  prog->bt_saveClick();
  const int all = pages(folder + "/all.pdf");
  // With at least three pages in full, page 2 is neither the first nor the last, so one page in
  // the second file really comes from the range.
  ASSERT_GE(all, 3);
  dialogs.printToPdf = folder + "/range.pdf";
  dialogs.printFrom = 2;
  dialogs.printTo = 2;
  prog->bt_saveClick();
  EXPECT_EQ(pages(folder + "/range.pdf"), 1);

  // A cancelled print job leaves no file.
  dialogs.printToPdf = folder + "/cancelled.pdf";
  dialogs.printFrom = 0;
  // Cancels at every poll. The hook stays in place for the rest of the window's life, so this is
  // the last output of the test.
  prog->SetOutputPollHook([](QProgressDialog& ADialog, const TOutputJobProgress&) { ADialog.cancel(); });
  prog->bt_saveClick();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/cancelled.pdf")));
}

}  // namespace
}  // namespace tally

namespace tally {
namespace {

// The window's program object: the start settings and the command line of
// the start, lang.cfg, and the check boxes saved in [main].
class ProgStartTest : public apptest::ScratchProgramConfigTest {
 protected:
  // Binary mode keeps the line ends as given. The stream is a temporary and closes at the end of
  // the statement, so the file is complete before a window reads it.
  void Write(const std::string& APath, const std::string& AText) { std::ofstream(APath, std::ios::binary) << AText; }

  // Each test makes its window as a local, so the window is gone before these dialogs are.
  apptest::FakeDialogs dialogs;
};

TEST_F(ProgStartTest, StartSettingsAndCommandLineReachTheWindow) {
  // Must exist before the window is made, because the constructor already applies it.
  Write(userDir + "start.tys", "[main]\nadd_folders=1\nshow_preview=0\n");
  const std::string folder = data.path().toStdString() + "/DIR";
  QDir().mkpath(QString::fromStdString(folder));
  Write(folder + "/a.txt", "a");
  Write(folder + "/b.txt", "b");
  const std::string profile = data.path().toStdString() + "/p.tys";
  Write(profile, "[main]\nopen_after_creation=0\n");
  // Mixes the kinds of argument: a settings file, a folder with a slash at the end, a plain word
  // and a switch. The first two checks below come from start.tys, the third from p.tys, so both
  // files must have been applied.
  Tprog prog(&dialogs, nullptr, {profile, folder + "/", "word", "-hide"});
  EXPECT_TRUE(prog.findChild<QCheckBox*>("cb_folders")->isChecked());
  EXPECT_FALSE(prog.findChild<QCheckBox*>("cb_showpreview")->isChecked());
  EXPECT_FALSE(prog.findChild<QCheckBox*>("cb_openfileaftercreation")->isChecked());  // p.tys applied
  EXPECT_EQ(prog.windowTitle().toStdString(), "Tallyscope");
  EXPECT_EQ(prog.List().GetFileCount(), 0);  // the folder waits for the first paint
  prog.show();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Ends as soon as both files are listed. The deadline of 20 seconds only bounds a run in which
  // they never arrive.
  while (prog.List().GetFileCount() < 2 && std::chrono::steady_clock::now() < deadline)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  bool listsProfile = false;
  for (const auto& item : prog.List().FileItems()) listsProfile |= item.FullPath == profile;
  // At least two and not exactly two, because add_folders=1 also allows folder items. The settings
  // file was an argument as well but must have been used up, not listed.
  EXPECT_GE(prog.List().GetFileCount(), 2);
  EXPECT_FALSE(listsProfile);
}

TEST_F(ProgStartTest, LangCfgStartsTheWindowInGerman) {
  Write(userDir + "lang.cfg", "lang=de");
  Tprog prog(&dialogs);
  EXPECT_EQ(prog.SP().Language(), kLanguageNumberDE);
  EXPECT_EQ(prog.windowTitle().toStdString(), "Zaehlsicht");
  EXPECT_EQ(prog.findChild<QLabel*>("la_preview")->text().toStdString(), Text(15));
  // The check above compares with the loaded language's text, whatever that is. This one shows
  // that it is not the English text, so the window really changed its language.
  EXPECT_NE(Text(15), "Preview");
}

TEST_F(ProgStartTest, ClosingWithAutoSaveWritesTheMainSection) {
  Write(userDir + "start.tys", "[savesetting]\nautosave=1\n");
  {
    // The inner block ends the window's life before the file is read, so everything written on
    // closing or destruction is there.
    Tprog prog(&dialogs);
    prog.findChild<QCheckBox*>("cb_files")->setChecked(false);
    prog.show();
    prog.close();
  }
  std::ifstream in(userDir + "start.tys");
  // The extra parentheses around the first iterator keep the compiler from taking the line for a
  // function declaration. The empty braces are the end iterator.
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("add_files=0"), std::string::npos) << text;
  // Closing also writes the window's size, so the section appears although start.tys did not have
  // it before.
  EXPECT_NE(text.find("[windowsize]"), std::string::npos) << text;
}

}  // namespace
}  // namespace tally
