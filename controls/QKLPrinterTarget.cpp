#include "controls/QKLPrinterTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace tally {

TQKLPrinterTarget::TQKLPrinterTarget(const std::string& APrinterName)
    : ownPrinter_(std::make_unique<QPrinter>(QPrinter::HighResolution)), printer_(ownPrinter_.get()) {
  if (!APrinterName.empty()) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(APrinterName));
    // A name the system does not know keeps the default printer.
    if (!info.isNull()) printer_->setPrinterName(info.printerName());
  }
  SetDevice(printer_);
}

TQKLPrinterTarget::TQKLPrinterTarget(QPrinter* APrinter) : printer_(APrinter) {
  if (!printer_) {
    ownPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_ = ownPrinter_.get();
  }
  SetDevice(printer_);
}

// A job begun but never ended is cancelled, not printed; the printer of
// our own goes before the base class, so painting stops here.
TQKLPrinterTarget::~TQKLPrinterTarget() {
  if (Painter()) printer_->abort();
  AbortJob();
}

bool TQKLPrinterTarget::HasPrinters() { return !QPrinterInfo::availablePrinters().isEmpty(); }

bool TQKLPrinterTarget::PrepareJob(const std::string& ATitle) {
  const bool toFile = !printer_->outputFileName().isEmpty();
  if (!toFile && (printer_->outputFormat() != QPrinter::NativeFormat || !HasPrinters())) return false;
  if (!printer_->isValid()) return false;
  printer_->setDocName(QString::fromStdString(ATitle));
  if (toFile) {
    // A name of our own beside the target, reserved by creating it.
    targetFile_ = printer_->outputFileName();
    QTemporaryFile reserve(targetFile_ + QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
      // The folder is missing or not writable: the system says which.
      SetFailureDetail(reserve.errorString().toStdString());
      targetFile_.clear();
      return false;
    }
    tempFile_ = reserve.fileName();
    reserve.close();
    // The new file gets the old one's permissions, or those of a new file.
    const QFileInfo old(targetFile_);
    QFile::setPermissions(tempFile_, old.exists() ? old.permissions()
                                                  : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther);
    printer_->setOutputFileName(tempFile_);
  }
  return true;
}

void TQKLPrinterTarget::RestoreOutputFile() {
  if (!targetFile_.isEmpty()) printer_->setOutputFileName(targetFile_);
  targetFile_.clear();
  tempFile_.clear();
}

bool TQKLPrinterTarget::CompleteJob(bool APainterEnded) {
  if (tempFile_.isEmpty()) return APainterEnded;
  bool ok = APainterEnded && QFileInfo(tempFile_).size() > 0;
  // rename() replaces the target in one step.
  if (ok) ok = std::rename(QFile::encodeName(tempFile_).constData(), QFile::encodeName(targetFile_).constData()) == 0;
  if (!ok) QFile::remove(tempFile_);
  RestoreOutputFile();
  return ok;
}

void TQKLPrinterTarget::AbandonJob() {
  if (!tempFile_.isEmpty()) QFile::remove(tempFile_);
  RestoreOutputFile();
}

}  // namespace tally
