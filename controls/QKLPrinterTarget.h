#pragma once
// TQKLPrinterTarget hands the pages of a TImageAndPrintObj print job to a
// system printer through QPrinter. It is the only piece of printing that
// needs QtPrintSupport (and with it QtWidgets), which is why it lives here
// and not beside the renderer in the core library.
//
// It decides nothing about layout: it picks the printer, gives the job its
// title and reports whether a job can run at all. With no printer installed
// (and no print-to-file output chosen) BeginJob fails, so the renderer and
// the list's print entry point report false instead of pretending to print.
//
// Printing into a file (the print dialog's PDF output) replaces that file
// atomically, like every save (TSaveFile): the pages go to an unnamed
// temporary file in the target's folder, which takes the target's place
// only when the job ended well and the file is whole: synced to the disk
// without error and ending in the trailer QPrinter writes last (its
// "startxref" pointing at the cross-reference table, then "%%EOF"). QPrinter
// itself reports no write errors, so a full disk shows only there. A job
// that is cancelled or fails leaves the old file as it was and nothing
// else; LastError() tells why it failed.

#include "core/QKLImageAndPrintObj.h"
#include "core/QKLPlatform.h"

#include <QString>

#include <memory>
#include <string>

class QPrinter;

namespace tally {

class TQKLPrinterTarget : public TIPOPagedDeviceTarget {
 public:
  // A printer of its own: the one named APrinterName when the system knows
  // it, otherwise the default printer.
  explicit TQKLPrinterTarget(const std::string& APrinterName);
  // A printer configured elsewhere (by the print dialog, possibly printing
  // to a file). Not owned; it must outlive the target.
  explicit TQKLPrinterTarget(QPrinter* APrinter);
  ~TQKLPrinterTarget() override;

  // Whether the system has at least one printer.
  static bool HasPrinters();
  // The printer used; never nullptr.
  QPrinter* Printer() const { return printer_; }

  // Why the last job into a file failed, as the system's error number
  // (ENOSPC: the disk filled up, so the file came out incomplete; EIO: it
  // is incomplete for another reason; ECANCELED: the job was given up);
  // 0 after a job that succeeded or printed to no file.
  int LastError() const { return lastError_; }
  // The same as the system's text ("No space left on device"); "" for 0.
  std::string LastErrorText() const { return SystemErrorText(lastError_); }

 protected:
  bool PrepareJob(const std::string& ATitle) override;
  bool CompleteJob(bool APainterEnded) override;
  void AbandonJob() override;

 private:
  // Printing into a file: the file asked for and its save.
  void RestoreOutputFile();
  QString targetFile_;
  std::unique_ptr<TSaveFile> saveFile_;
  int lastError_ = 0;
  std::unique_ptr<QPrinter> ownPrinter_;
  QPrinter* printer_ = nullptr;
};

}  // namespace tally
