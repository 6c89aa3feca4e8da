#include "controls/QKLPrinterTarget.h"

#include <QPrinter>
#include <QPrinterInfo>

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
  return true;
}

}  // namespace tally
