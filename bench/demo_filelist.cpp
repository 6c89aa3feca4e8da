// demo_filelist [--quit-after SECONDS] FOLDER: shows the files of FOLDER
// (and its subfolders) in the file list view with the property readers
// running, for trying the control by hand: sort by clicking a header, drag
// rows, press Del, use the popup menu, tick the check boxes. With
// --quit-after the window closes by itself after that many seconds and a
// line with the number of items and the state of the readers is printed
// (for checking it offscreen).
#include "filelist/FileListView.h"
#include "filelist/FileListViewWidget.h"

#include "core/QKLNumberFormat.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tally;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int quitAfterSeconds = 0;
  int arg = 1;
  if (arg + 1 < argc && std::string(argv[arg]) == "--quit-after") {
    quitAfterSeconds = std::atoi(argv[arg + 1]);
    arg += 2;
  }
  if (arg + 1 != argc || quitAfterSeconds < 0) {
    std::fprintf(stderr, "usage: demo_filelist [--quit-after SECONDS] FOLDER\n");
    return 2;
  }
  const char* folder = argv[arg];
  InitNumberFormatFromSystem();

  QMainWindow window;
  auto* view = new TFileListViewWidget(&window);
  TFileListView& list = view->List();
  list.SetVisibleColumns(flvColName, flvColSize, flvColDate, flvColType, flvColImageWidth,
                         flvColImageHeight, flvColVideoDuration, flvColDocumentPageCount,
                         flvColCheckSumMD5);
  list.SetCheckboxes(true);
  list.SetShowStandardPopUpMenu(true);
  list.SetAllowDublicates(false);
  list.UpdateReadOutFlags();

  auto* status = new QLabel(&window);
  window.statusBar()->addWidget(status);
  list.OnReadingOutStatus = [status](TFileListView&, int32_t ACurrent, int32_t ACount,
                                     const TFileListViewReadingOutStatusInfoArray&) {
    status->setText(QStringLiteral("Reading %1 / %2").arg(ACurrent).arg(ACount));
  };
  bool readingDone = false;
  list.OnReadingOutDone = [status, &readingDone](TFileListView& ASender) {
    readingDone = true;
    status->setText(QStringLiteral("%1 items, all read").arg(ASender.GetFileCount()));
  };
  list.OnAddingDone = [status](TFileListView& ASender, const TIntArray&) {
    status->setText(QStringLiteral("%1 items").arg(ASender.GetFileCount()));
  };

  window.setCentralWidget(view);
  window.resize(1100, 650);
  window.setWindowTitle(QString::fromLocal8Bit(folder));
  window.show();
  if (quitAfterSeconds > 0) {
    QTimer::singleShot(quitAfterSeconds * 1000, &app, [&] {
      std::printf("%d items shown, %d rows, reading-out done: %s\n", list.GetFileCount(),
                  view->model()->rowCount(), readingDone ? "yes" : "no");
      std::fflush(stdout);
      app.quit();
    });
  }
  list.AddFolder(folder);
  return app.exec();
}
