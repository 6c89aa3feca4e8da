// The list printed on a system printer and its picture on the clipboard: the
// device is picked here, the drawing is the list core's.
#include "filelist/FileListViewWidgetOutputs.h"

#include "controls/QKLPrinterTarget.h"
#include "core/QKLImageAndPrintObj.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <memory>

namespace tally {

bool PrintList(const TFileListView& AList, const std::string& ADocumentTitle,
               const std::string& APrinterName) {
  // Checked before a target is built, so without printers no job is attempted. Otherwise the
  // target's ownership passes to PrintListTo.
  if (!TQKLPrinterTarget::HasPrinters()) return false;
  return AList.PrintListTo(std::make_unique<TQKLPrinterTarget>(APrinterName), ADocumentTitle);
}

bool PrintList(const TFileListView& AList, const std::string& ADocumentTitle, QPrinter* APrinter) {
  if (APrinter == nullptr) return false;
  return AList.PrintListTo(std::make_unique<TQKLPrinterTarget>(APrinter), ADocumentTitle);
}

bool CopyImageToClipboard(const TFileListView& AList, bool APrintLayout) {
  // The cast fails without an application object and also with a plain QCoreApplication, as in a
  // console program, where the clipboard must not be requested.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  const std::unique_ptr<TImageAndPrintObj> obj = AList.CreateExportImage(
      APrintLayout ? TFileListView::kExportRenderPrintLayoutImage : TFileListView::kExportRenderImage);
  // The picture is a reference into obj, which therefore has to live until setImage has taken its
  // own copy.
  const QImage& picture = obj->GetBitmap();
  // Returning before setImage leaves the previous clipboard content in place when there is no
  // picture.
  if (picture.isNull()) return false;
  clipboard->setImage(picture);
  return true;
}

}  // namespace tally
