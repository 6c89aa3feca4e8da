// demo_filelist FOLDER: shows the files of FOLDER (and its subfolders) in
// the file list view with the property readers running, for trying the
// control by hand: sort by clicking a header, drag rows, press Del, use the
// popup menu, tick the check boxes.
#include "filelist/FileListView.h"
#include "filelist/FileListViewWidget.h"

#include "core/QKLNumberFormat.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QString>

#include <cstdio>
#include <string>

using namespace tally;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: demo_filelist FOLDER\n");
    return 2;
  }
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
  list.OnReadingOutDone = [status](TFileListView& ASender) {
    status->setText(QStringLiteral("%1 items, all read").arg(ASender.GetFileCount()));
  };
  list.OnAddingDone = [status](TFileListView& ASender, const TIntArray&) {
    status->setText(QStringLiteral("%1 items").arg(ASender.GetFileCount()));
  };

  window.setCentralWidget(view);
  window.resize(1100, 650);
  window.setWindowTitle(QString::fromLocal8Bit(argv[1]));
  window.show();
  list.AddFolder(argv[1]);
  return app.exec();
}
