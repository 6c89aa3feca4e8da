#include "controls/QKLPrinterTarget.h"

#include <QByteArray>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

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
  lastError_ = 0;
  SetFailureDetail({});
  const bool toFile = !printer_->outputFileName().isEmpty();
  if (!toFile && (printer_->outputFormat() != QPrinter::NativeFormat || !HasPrinters())) return false;
  if (!printer_->isValid()) return false;
  printer_->setDocName(QString::fromStdString(ATitle));
  if (toFile) {
    targetFile_ = printer_->outputFileName();
    saveFile_ = std::make_unique<TSaveFile>();
    if (!saveFile_->Open(QFile::encodeName(targetFile_).toStdString())) {
      // The folder is missing or not writable: the system says which.
      lastError_ = saveFile_->Error();
      SetFailureDetail(SystemErrorText(lastError_));
      saveFile_.reset();
      targetFile_.clear();
      return false;
    }
    // QPrinter opens the file by its name: the temporary file's own.
    printer_->setOutputFileName(QFile::decodeName(QByteArray::fromStdString(saveFile_->TemporaryPath())));
  }
  return true;
}

void TQKLPrinterTarget::RestoreOutputFile() {
  if (!targetFile_.isEmpty()) printer_->setOutputFileName(targetFile_);
  targetFile_.clear();
  saveFile_.reset();
}

namespace {

// The bytes at the end of a PDF that hold its trailer: "startxref", the
// offset, "%%EOF" and a line end or two.
constexpr size_t kPdfTailSize = 1024;

// Whether the file ends as a PDF that was written to its end does: the
// trailer's "startxref" offset names a cross-reference table in the file,
// and "%%EOF" comes last (line ends after it allowed). A write that failed
// on the way leaves a shorter file, whose end is no trailer or whose
// offset no longer fits.
bool PdfIsWhole(int AFd) {
  struct stat st {};
  if (::fstat(AFd, &st) != 0 || st.st_size <= 0) return false;
  const off_t size = st.st_size;
  const off_t tailAt = size > static_cast<off_t>(kPdfTailSize) ? size - static_cast<off_t>(kPdfTailSize) : 0;
  std::string tail(static_cast<size_t>(size - tailAt), '\0');
  if (ReadWhole(AFd, tail.data(), tail.size(), tailAt) != static_cast<ssize_t>(tail.size())) return false;
  while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
  static constexpr std::string_view kEof = "%%EOF";
  if (tail.size() < kEof.size() || tail.compare(tail.size() - kEof.size(), kEof.size(), kEof) != 0) return false;
  const size_t startxref = tail.rfind("startxref");
  if (startxref == std::string::npos) return false;
  size_t pos = startxref + 9;
  while (pos < tail.size() && (tail[pos] == '\n' || tail[pos] == '\r' || tail[pos] == ' ')) ++pos;
  off_t offset = 0;
  size_t digits = 0;
  for (; pos < tail.size() && tail[pos] >= '0' && tail[pos] <= '9' && digits < 18; ++pos, ++digits) {
    offset = offset * 10 + (tail[pos] - '0');
  }
  if (digits == 0 || offset + 4 > size) return false;
  char xref[4];
  return ReadWhole(AFd, xref, sizeof xref, offset) == 4 && std::memcmp(xref, "xref", 4) == 0;
}

// Why a file in AFolder came out incomplete: a full file system, or a
// failure the system did not tell about.
int IncompleteFileReason(const std::string& AFolder) {
  struct statvfs fs {};
  if (::statvfs(AFolder.empty() ? "." : AFolder.c_str(), &fs) == 0 && fs.f_bavail == 0) return ENOSPC;
  return EIO;
}

}  // namespace

bool TQKLPrinterTarget::CompleteJob(bool APainterEnded) {
  if (!saveFile_) return APainterEnded;
  bool ok = APainterEnded;
  if (!ok) {
    lastError_ = ECANCELED;
  } else if (::fdatasync(saveFile_->Handle()) != 0) {
    lastError_ = errno;
    ok = false;
  } else if (!PdfIsWhole(saveFile_->Handle())) {
    const std::string& target = saveFile_->Target();
    const size_t slash = target.rfind('/');
    lastError_ = IncompleteFileReason(slash == std::string::npos ? std::string() : target.substr(0, slash));
    ok = false;
  }
  if (ok && !saveFile_->Commit()) {
    lastError_ = saveFile_->Error();
    ok = false;
  }
  if (!ok) {
    saveFile_->Discard();
    if (lastError_ != ECANCELED) SetFailureDetail(SystemErrorText(lastError_));
  }
  RestoreOutputFile();
  return ok;
}

void TQKLPrinterTarget::AbandonJob() {
  if (saveFile_) {
    saveFile_->Discard();
    lastError_ = ECANCELED;
  }
  RestoreOutputFile();
}

}  // namespace tally
