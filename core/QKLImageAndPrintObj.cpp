/*
 * Lays out and paints text, tables, pictures, headers and footers on a bitmap or on the pages of a
 * print job, moving one cursor down the surface. Drawing calls measure with the current font,
 * enlarge an auto-sized bitmap where needed, then paint through Canvas; when that gives null,
 * layout goes on without ink. Refusals, cancelling and fatal errors are kept as state that later
 * calls test. A bitmap goes through FinishPage before it is handed out or saved, and a print job
 * has to be ended by Finish, which the destructor calls too.
 */
#include "core/QKLImageAndPrintObj.h"

#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <limits>
#include <utility>

// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

namespace tally {

namespace {

// Positions are summed in 64 bits and brought back here, so one past the range sticks at the limit
// instead of wrapping to the other sign.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Rounded half to even, clamped to the 32-bit range (NaN gives 0).
int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(value);
  // The range is tested on the double, because casting one outside the 32-bit range is undefined.
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// A real colour as QColor; the sentinels (and anything above the colour
// range) give the fallback.
QColor ToQColor(TColor color, const QColor& fallback) {
  if (color > 0xFFFFFF) return fallback;
  return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A failed allocation comes back as a null image, which EnsureCapacity tests for. RGB32 takes four
// bytes per pixel; the size limits and the row copy there count on it.
QImage NewBitmap(int32_t width, int32_t height) {
  QImage image(width, height, QImage::Format_RGB32);
  if (!image.isNull()) {
    image.setDotsPerMeterX(kIPOBitmapDotsPerMetre);
    image.setDotsPerMeterY(kIPOBitmapDotsPerMetre);
  }
  return image;
}

std::string SizeText(int64_t width, int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// The file a save writes, seen through the progress routine: every block
// the encoder hands over is passed on only while the routine lets the save
// go on, so a cancelled save fails at its next write.
// A sequential device over a save file, for the picture encoders.
class TSaveFileWriteDevice : public QIODevice {
 public:
  // Opens itself, so an encoder can write at once. The save file is only referenced and must
  // outlive the device.
  explicit TSaveFileWriteDevice(TSaveFile& AFile) : file_(AFile) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* AData, qint64 ALength) override {
    return file_.Write(AData, static_cast<size_t>(ALength)) ? ALength : -1;
  }

 private:
  TSaveFile& file_;
};

class TProgressWriteDevice : public QIODevice {
 public:
  TProgressWriteDevice(QIODevice& ATarget, std::function<bool(int64_t)> AGoOn)
      : target_(ATarget), goOn_(std::move(AGoOn)) {
    open(QIODevice::WriteOnly);
  }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* AData, qint64 ALength) override {
    // The callback gets the bytes passed on before this block, so its first call sees 0. An empty
    // callback lets every block through.
    if (goOn_ && !goOn_(written_)) return -1;
    const qint64 n = target_.write(AData, ALength);
    // Only bytes the target accepted are counted; a short count or -1 goes back to the encoder
    // unchanged.
    if (n > 0) written_ += n;
    return n;
  }

 private:
  QIODevice& target_;
  std::function<bool(int64_t)> goOn_;
  int64_t written_ = 0;
};

// --- JPEG through libjpeg -------------------------------------------------

constexpr size_t kJpegBufferSize = 64 * 1024;  // bytes handed to the device at once

// pub has to stay the first member: libjpeg knows only a pointer to it, and JpegErrorExit casts
// that pointer back to reach jump and message.
struct JpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this routine does not return. The message is formatted before the jump,
// and the setjmp in EncodeJpegRGB32 then yields 1 and takes its cleanup branch.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

void JpegOutputMessage(j_common_ptr) {}  // warnings are not shown

// Here too pub comes first, so that cinfo->dest can be cast back. device and buffer are borrowed;
// the callbacks set failed and the encoding loop reads it.
struct JpegDestination {
  jpeg_destination_mgr pub;
  QIODevice* device;
  JOCTET* buffer;
  bool failed;
};

// Called by libjpeg from jpeg_start_compress. The entire buffer is free then, so 65536 bytes
// gather before the first write.
void JpegInitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kJpegBufferSize;
}

// A failed write is remembered instead of jumping out of the encoder, so no
// frame of ours is ever skipped by longjmp.
boolean JpegEmptyBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
  // libjpeg wants the full buffer written here, whatever free_in_buffer says. After one failure no
  // further write is tried and later output is dropped.
  if (!dest->failed &&
      dest->device->write(reinterpret_cast<const char*>(dest->buffer), kJpegBufferSize) !=
          static_cast<qint64>(kJpegBufferSize))
    dest->failed = true;
  // The buffer is declared empty even after a failure, since returning FALSE would suspend the
  // encoder instead of letting it run on to the check of failed.
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kJpegBufferSize;
  return TRUE;
}

// Writes the last, partly filled buffer when jpeg_finish_compress ends the file: with 65000 bytes
// free, 536 are written.
void JpegTermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
  const size_t count = kJpegBufferSize - dest->pub.free_in_buffer;
  if (count > 0 && !dest->failed &&
      dest->device->write(reinterpret_cast<const char*>(dest->buffer), static_cast<qint64>(count)) !=
          static_cast<qint64>(count))
    dest->failed = true;
}

// Encodes an RGB32 image. Only trivially destructible objects live in this
// frame, so the error jump skips no destructor; the buffers belong to the
// caller. Returns false with a message on any error.
bool EncodeJpegRGB32(const QImage& image, QIODevice* device, JOCTET* buffer, JSAMPLE* row,
                     char* message, size_t messageSize) {
  jpeg_compress_struct cinfo;
  JpegError error;
  JpegDestination dest;
  cinfo.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = JpegErrorExit;
  error.pub.output_message = JpegOutputMessage;
  error.message[0] = '\0';
  // From here on a libjpeg error lands in this branch, so the setjmp has to stand before
  // jpeg_create_compress. The message is copied out because error ends with this frame.
  if (setjmp(error.jump)) {
    std::snprintf(message, messageSize, "%s", error.message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  dest.pub.init_destination = JpegInitDestination;
  dest.pub.empty_output_buffer = JpegEmptyBuffer;
  dest.pub.term_destination = JpegTermDestination;
  dest.device = device;
  dest.buffer = buffer;
  dest.failed = false;
  cinfo.dest = &dest.pub;
  cinfo.image_width = static_cast<JDIMENSION>(image.width());
  cinfo.image_height = static_cast<JDIMENSION>(image.height());
  // These two describe the bytes the loop below puts into row. They must be set before
  // jpeg_set_defaults, which chooses the colour space of the file from in_color_space.
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Has to follow jpeg_set_defaults, which would reset the tables. TRUE keeps the table entries
  // within 255, as baseline JPEG needs.
  jpeg_set_quality(&cinfo, kIPOJpegQuality, TRUE);
  cinfo.density_unit = 1;  // dots per inch
  // An inch is 0.0254 m, so 3780 dots per metre give 96. The density fields have 16 bits, hence
  // the upper clamp below.
  const int dpi = static_cast<int>(std::lround(image.dotsPerMeterX() * 0.0254));
  cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(std::clamp(dpi, 1, 65535));
  jpeg_start_compress(&cinfo, TRUE);
  const int width = image.width();
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    if (dest.failed) {  // the file takes no more: stop encoding
      jpeg_destroy_compress(&cinfo);
      std::snprintf(message, messageSize, "%s", "the file could not be written");
      return false;
    }
    // One row at a time is unpacked from 32-bit pixels to three samples each, so row needs 3 *
    // width entries; pixel 2 fills row[6] to row[8].
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(cinfo.next_scanline)));
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<JSAMPLE>(qRed(pixels[x]));
      row[3 * x + 1] = static_cast<JSAMPLE>(qGreen(pixels[x]));
      row[3 * x + 2] = static_cast<JSAMPLE>(qBlue(pixels[x]));
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Asked once more because jpeg_finish_compress still writes through the callbacks, and the last
  // block can fail as well.
  if (dest.failed) {
    std::snprintf(message, messageSize, "%s", "the file could not be written");
    return false;
  }
  return true;
}

}  // namespace

// ===========================================================================
// Page targets
// ===========================================================================

TIPOPageTarget::~TIPOPageTarget() = default;

// The painter is idle until BeginJob, and device_ must be set by then, as TIPOPdfTarget does with
// SetDevice in its constructor.
TIPOPagedDeviceTarget::TIPOPagedDeviceTarget() : painter_(std::make_unique<QPainter>()) {}

// From this destructor a virtual call reaches only the AbandonJob of this class, so a derived
// class with something to clean up must call AbortJob in its own destructor.
TIPOPagedDeviceTarget::~TIPOPagedDeviceTarget() { AbortJob(); }

// Acts only on a job that was begun and not ended. ended_ is set first, so the second call from
// the base destructor does nothing; the painter ends before AbandonJob takes its output away.
void TIPOPagedDeviceTarget::AbortJob() {
  if (begun_ && !ended_) {
    ended_ = true;
    if (painter_->isActive()) painter_->end();
    AbandonJob();
  }
}

// Defaults for a device without setup: starting succeeds, the outcome is that of ending the
// painter, and abandoning does nothing.
bool TIPOPagedDeviceTarget::PrepareJob(const std::string&) { return true; }
bool TIPOPagedDeviceTarget::CompleteJob(bool APainterEnded) { return APainterEnded; }
void TIPOPagedDeviceTarget::AbandonJob() {}

// begun_ is set before anything can fail, so a target runs one job at most and a failed start
// cannot be repeated. PrepareJob comes before the painter because it may have to open what the
// device writes to; AbandonJob undoes it when the painter refuses.
bool TIPOPagedDeviceTarget::BeginJob(const std::string& ATitle) {
  if (begun_ || !device_) return false;
  begun_ = true;
  if (!PrepareJob(ATitle)) return false;
  if (!painter_->begin(device_)) {
    AbandonJob();
    return false;
  }
  return true;
}

// Null before BeginJob, after EndJob or AbortJob, and when the painter could not start; NewPage
// uses this as its test for a running job.
QPainter* TIPOPagedDeviceTarget::Painter() {
  return (begun_ && !ended_ && painter_->isActive()) ? painter_.get() : nullptr;
}

int32_t TIPOPagedDeviceTarget::PageWidth() const { return (begun_ && device_) ? device_->width() : 0; }
int32_t TIPOPagedDeviceTarget::PageHeight() const { return (begun_ && device_) ? device_->height() : 0; }
int32_t TIPOPagedDeviceTarget::ResolutionX() const { return (begun_ && device_) ? device_->logicalDpiX() : 0; }
int32_t TIPOPagedDeviceTarget::ResolutionY() const { return (begun_ && device_) ? device_->logicalDpiY() : 0; }

bool TIPOPagedDeviceTarget::NewPage() {
  if (!Painter()) return false;
  return device_->newPage();
}

// ended_ is set before the painter ends, so the destructor leaves a completed job alone.
// CompleteJob runs even if ending failed, which lets the target drop its output.
bool TIPOPagedDeviceTarget::EndJob() {
  if (!begun_ || ended_ || !painter_->isActive()) return false;
  ended_ = true;
  const bool ended = painter_->end();
  return CompleteJob(ended);
}

// Negative page sizes become 0, and a resolution of 0 or less becomes 72, so callers may divide by
// it.
TIPOLayoutTarget::TIPOLayoutTarget(int32_t APageWidth, int32_t APageHeight, int32_t AResolutionX,
                                   int32_t AResolutionY)
    : pageWidth_(std::max(APageWidth, 0)),
      pageHeight_(std::max(APageHeight, 0)),
      resolutionX_(AResolutionX > 0 ? AResolutionX : 72),
      resolutionY_(AResolutionY > 0 ? AResolutionY : 72),
      painter_(std::make_unique<QPainter>()) {}

TIPOLayoutTarget::~TIPOLayoutTarget() {
  if (painter_->isActive()) painter_->end();
}

bool TIPOLayoutTarget::BeginJob(const std::string&) {
  if (begun_) return false;
  // Text is measured through the painter's device: at the printer's
  // resolution it gets the printer's widths.
  surface_ = QImage(1, 1, QImage::Format_RGB32);
  if (surface_.isNull()) return false;
  // Dots per inch over 0.0254 give dots per metre: 600 becomes 23622. One pixel is enough, as only
  // the resolution matters for measuring.
  surface_.setDotsPerMeterX(static_cast<int>(std::lround(resolutionX_ / 0.0254)));
  surface_.setDotsPerMeterY(static_cast<int>(std::lround(resolutionY_ / 0.0254)));
  if (!painter_->begin(&surface_)) return false;
  // Set only on success, so unlike in TIPOPagedDeviceTarget a failed start can be tried again.
  begun_ = true;
  return true;
}

QPainter* TIPOLayoutTarget::Painter() { return (begun_ && painter_->isActive()) ? painter_.get() : nullptr; }

bool TIPOLayoutTarget::EndJob() {
  if (!begun_ || !painter_->isActive()) return false;
  return painter_->end();
}

// writer_ is built on file_, so file_ must be declared first in the class; destruction then
// removes the writer before the file it writes to.
TIPOPdfTarget::TIPOPdfTarget(const std::string& AFileName, int ADpi)
    : file_(std::make_unique<QSaveFile>(QString::fromStdString(AFileName))),
      writer_(std::make_unique<QPdfWriter>(file_.get())) {
  writer_->setResolution(ADpi > 0 ? ADpi : kDefaultDpi);
  // No margins here, so the device size covers the full sheet; TImageAndPrintObj applies its own
  // margins inside it.
  writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  writer_->setCreator(QStringLiteral("Tallyscope"));
  SetDevice(writer_.get());
}

// The writer and the file go before the base class: stop painting first.
// The temporary file of an unfinished job is discarded with the QSaveFile.
TIPOPdfTarget::~TIPOPdfTarget() { AbortJob(); }

// An empty name fails without a detail, while a file that cannot be opened leaves the error text
// for FailureDetail.
bool TIPOPdfTarget::PrepareJob(const std::string& ATitle) {
  if (file_->fileName().isEmpty()) return false;
  writer_->setTitle(QString::fromStdString(ATitle));
  if (file_->open(QIODevice::WriteOnly)) return true;
  SetFailureDetail(file_->errorString().toStdString());
  return false;
}

// The pages sit in a temporary file until commit, so the file of that name keeps its old content
// on failure. The error text is read before cancelWriting, which puts an error of its own in its
// place.
bool TIPOPdfTarget::CompleteJob(bool APainterEnded) {
  if (!APainterEnded) {
    if (file_->error() != QFileDevice::NoError) SetFailureDetail(file_->errorString().toStdString());
    file_->cancelWriting();
    file_->commit();  // discards the temporary file
    return false;
  }
  if (file_->commit()) return true;
  SetFailureDetail(file_->errorString().toStdString());
  return false;
}

// Can run twice, once from a failed BeginJob and again from the destructor; commit closes the
// file, so the second call finds nothing open.
void TIPOPdfTarget::AbandonJob() {
  if (file_->isOpen()) {
    file_->cancelWriting();
    file_->commit();
  }
}

// ===========================================================================
// Construction
// ===========================================================================

TImageAndPrintObj::TImageAndPrintObj(int32_t AMode)
    : mode_(AMode), imagePainter_(std::make_unique<QPainter>()) {
  // The bitmap modes measure text on this pixel, so metrics work before a bitmap exists and in
  // measure-only mode. It has the resolution of the real bitmap, which keeps the widths equal.
  metricsImage_ = NewBitmap(1, 1);
  SetFontSize(10);
}

// Margins and spacings are pixels in this mode. Negative sizes become 0, which leaves the object
// without a bitmap until it gets a size.
std::unique_ptr<TImageAndPrintObj> TImageAndPrintObj::CreateImage(int32_t AWidth, int32_t AHeight,
                                                                  TColor AColorBackground) {
  std::unique_ptr<TImageAndPrintObj> obj(new TImageAndPrintObj(ipoModeImage));
  // Set before ResizeSurface, because EnsureCapacity fills the new bitmap with this colour. The
  // brush takes it too, as the ground behind each text.
  obj->colorBackground_ = AColorBackground;
  obj->brushColor_ = AColorBackground;
  const int32_t width = std::max(AWidth, 0);
  const int32_t height = std::max(AHeight, 0);
  obj->ResizeSurface(width, height);
  if (obj->EnsureCapacity(width, height)) obj->FillSurface(0, 0, width, height);
  obj->SetFontSize(12);
  obj->SetMarginTop(12);
  obj->SetMarginRight(12);
  obj->SetMarginBottom(12);
  obj->SetMarginLeft(12);
  obj->SetLineSpacing(0);
  obj->SetColSpacing(15);
  obj->ResetCursor();
  return obj;
}

// In auto mode a single pixel grows with the content and ATarget is not used. Otherwise the object
// takes over the target and starts the job at once. A missing target or failed start still gives
// an object, with a fatal error recorded and jobActive_ unset, so layout calls run without
// painting.
std::unique_ptr<TImageAndPrintObj> TImageAndPrintObj::CreatePrinterOrAuto(
    bool AAutoSizeMode, const std::string& ATitle, std::unique_ptr<TIPOPageTarget> ATarget) {
  std::unique_ptr<TImageAndPrintObj> obj(
      new TImageAndPrintObj(AAutoSizeMode ? ipoModeAutoImage : ipoModePrinter));
  if (AAutoSizeMode) {
    obj->autoSize_ = true;
    obj->colorBackground_ = clWhite;  // the fill of the first pixel and of growth
    obj->ResizeSurface(1, 1);
    if (obj->EnsureCapacity(1, 1)) obj->FillSurface(0, 0, 1, 1);
  } else {
    obj->target_ = std::move(ATarget);
    if (!obj->target_) {
      obj->SetError(TIPOFailure::NoTarget, "no printer to print on", true);
    } else if (!obj->target_->BeginJob(ATitle)) {
      const std::string detail = obj->target_->FailureDetail();
      obj->SetError(TIPOFailure::JobStart,
                    "the print job could not be started" + (detail.empty() ? std::string() : ": " + detail), true,
                    detail);
    } else {
      obj->jobActive_ = true;
      // Read after BeginJob, since a paged device target answers 0 earlier, and before the margin
      // setters below, which convert with the resolution: 1.5 cm at 600 dpi are 354 pixels.
      if (obj->target_->ResolutionX() > 0) obj->resolutionX_ = obj->target_->ResolutionX();
      if (obj->target_->ResolutionY() > 0) obj->resolutionY_ = obj->target_->ResolutionY();
      obj->width_ = std::max(obj->target_->PageWidth(), 0);
      obj->height_ = std::max(obj->target_->PageHeight(), 0);
      obj->FontChanged();  // measure on the printer from now on
    }
  }
  obj->SetFontSize(12);
  obj->SetMarginTop(1.5);
  obj->SetMarginBottom(1.5);
  obj->SetMarginLeft(1.3);
  obj->SetMarginRight(1.3);
  obj->SetLineSpacing(0);
  obj->SetColSpacing(0.7);
  obj->colorBackground_ = clWhite;  // stored without touching the brush
  // Must follow the margin setters, because the cursor starts at their pixel values.
  obj->ResetCursor();
  return obj;
}

TImageAndPrintObj::~TImageAndPrintObj() {
  // Nobody sees a picture after this point, so only a print job needs its
  // last header, footer and end.
  if (mode_ == ipoModePrinter) Finish();
  // A painter still active on image_ has to end before that image is destroyed.
  ClosePainter();
}

// A later error replaces the text and kind of an earlier one, but failed_ is not cleared here, so
// a fatal failure outlasts a minor one that follows.
void TImageAndPrintObj::SetError(TIPOFailure AFailure, std::string AMessage, bool AFatal, std::string ADetail) {
  lastError_ = std::move(AMessage);
  lastFailure_ = AFailure;
  lastFailureDetail_ = std::move(ADetail);
  if (AFatal) failed_ = true;
}

// Switching either way throws the picture away; switching back gives an empty one of the current
// size in the background colour. The painter is closed first because it works on image_.
void TImageAndPrintObj::SetMeasureOnly(bool AValue) {
  if (mode_ == ipoModePrinter || AValue == measureOnly_) return;
  measureOnly_ = AValue;
  ClosePainter();
  image_ = QImage();
  if (!AValue) EnsureCapacity(width_, height_);
}

// 0 leaves that side open, and negative values count as 0: from 3 to 0 prints page 3 and all later
// ones.
void TImageAndPrintObj::SetPageRange(int32_t AFrom, int32_t ATo) {
  pageFrom_ = std::max(AFrom, 0);
  pageTo_ = std::max(ATo, 0);
}

bool TImageAndPrintObj::PageInRange() const {
  if (mode_ != ipoModePrinter) return true;
  return (pageFrom_ == 0 || pageNumber_ >= pageFrom_) && (pageTo_ == 0 || pageNumber_ <= pageTo_);
}

// Tells whether work may go on. One refusal is final: later calls answer false without asking the
// routine, and stopped_ makes Canvas return null and ends the line and row loops.
bool TImageAndPrintObj::ReportProgress(int64_t ADone, int64_t ATotal) {
  if (cancelled_) return false;
  if (!progress_ || progress_(ADone, ATotal)) return true;
  cancelled_ = true;
  stopped_ = true;
  SetError(TIPOFailure::Cancelled, "cancelled", true);
  return false;
}

// ===========================================================================
// Font and canvas
// ===========================================================================

void TImageAndPrintObj::FontChanged() {
  // Both are only marked here and renewed on the next use, so several font changes in a row cost
  // one rebuild.
  metrics_.reset();
  painterFontStale_ = true;
}

void TImageAndPrintObj::ApplyFontStyle() {
  font_.setBold(fontBold_);
  font_.setItalic(fontItalic_);
  font_.setUnderline(fontUnderline_);
  font_.setStrikeOut(fontStrikeOut_);
  FontChanged();
}

void TImageAndPrintObj::SetFontName(const std::string& AValue) {
  if (AValue == fontName_) return;
  fontName_ = AValue;
  // An empty name goes back to the family of the default font.
  font_.setFamily(AValue.empty() ? QFont().family() : QString::fromStdString(AValue));
  FontChanged();
}

void TImageAndPrintObj::SetFontSize(int32_t AValue) {
  if (AValue == fontSize_) return;
  fontSize_ = AValue;
  // QFont accepts only positive point sizes, so 0 or less is remembered but leaves the font as it
  // is.
  if (AValue > 0) font_.setPointSize(AValue);
  FontChanged();
}

void TImageAndPrintObj::SetFontColor(TColor AValue) { fontColor_ = AValue; }

void TImageAndPrintObj::SetFontBold(bool AValue) {
  if (AValue == fontBold_) return;
  fontBold_ = AValue;
  ApplyFontStyle();
}

void TImageAndPrintObj::SetFontItalic(bool AValue) {
  if (AValue == fontItalic_) return;
  fontItalic_ = AValue;
  ApplyFontStyle();
}

void TImageAndPrintObj::SetFontUnderline(bool AValue) {
  if (AValue == fontUnderline_) return;
  fontUnderline_ = AValue;
  ApplyFontStyle();
}

void TImageAndPrintObj::SetFontStrikeOut(bool AValue) {
  if (AValue == fontStrikeOut_) return;
  fontStrikeOut_ = AValue;
  ApplyFontStyle();
}

// Pixels already painted keep their colour. Setting the value already held leaves the brush alone
// too, which matters after CreatePrinterOrAuto, where white is stored without the brush.
void TImageAndPrintObj::SetColorBackground(TColor AValue) {
  if (AValue == colorBackground_) return;
  colorBackground_ = AValue;
  brushColor_ = AValue;
}

// Widths depend on the resolution, so a running print job is measured on its own device and
// everything else on metricsImage_. The result is cached, and the reference holds until the font
// changes or Finish drops it.
const QFontMetrics& TImageAndPrintObj::Metrics() {
  if (!metrics_) {
    QPainter* printer = (mode_ == ipoModePrinter && jobActive_) ? target_->Painter() : nullptr;
    const QPaintDevice* device = printer ? printer->device() : &metricsImage_;
    metrics_.emplace(font_, device);
  }
  return *metrics_;
}

// Callers must test for null, which means lay out but do not paint. The bitmap painter is opened
// on first use and stays open, so code that replaces image_ has to call ClosePainter first.
QPainter* TImageAndPrintObj::Canvas() {
  if (stopped_) return nullptr;
  QPainter* painter = nullptr;
  if (mode_ == ipoModePrinter) {
    if (!jobActive_ || !PageInRange()) return nullptr;
    painter = target_->Painter();
  } else {
    if (refused_ || measureOnly_ || image_.isNull()) return nullptr;
    if (!imagePainter_->isActive()) {
      if (!imagePainter_->begin(&image_)) return nullptr;
      // A painter that has just begun has the default font of its device, so ours must be set
      // again.
      painterFontStale_ = true;
    }
    painter = imagePainter_.get();
  }
  if (painter && painterFontStale_) {
    painter->setFont(font_);
    painterFontStale_ = false;
  }
  return painter;
}

void TImageAndPrintObj::ClosePainter() {
  if (imagePainter_ && imagePainter_->isActive()) imagePainter_->end();
}

int32_t TImageAndPrintObj::LineHeight() { return Metrics().height(); }

int32_t TImageAndPrintObj::TextWidth(std::string_view AText) {
  if (AText.empty()) return 0;
  return Metrics().horizontalAdvance(ToQString(AText));
}

// n lines have n - 1 gaps: 3 lines of 20 pixels with spacing 4 take 68.
int64_t TImageAndPrintObj::BlockHeight(int64_t ALines) {
  return ALines * LineHeight() + (ALines - 1) * lineSpacingPx_;
}

// AFontSize 0 means the current font. Another size is switched on for the measurement and then put
// back, so the caller's font is unchanged.
int32_t TImageAndPrintObj::TextBlockHeight(int32_t ALines, int32_t AFontSize) {
  if (AFontSize == 0) return ClampToInt32(BlockHeight(ALines));
  const int32_t previous = fontSize_;
  SetFontSize(AFontSize);
  const int32_t result = ClampToInt32(BlockHeight(ALines));
  SetFontSize(previous);
  return result;
}

// ===========================================================================
// Surface size
// ===========================================================================

// Makes the bitmap hold at least AWidth x AHeight pixels. New room grows by
// half of the old size so that a picture written line by line is copied a
// logarithmic number of times; the spare room is never larger than the
// allocation limit. Returns false (refused, bitmap released) when even the
// exact size is above the limits or cannot be allocated.
bool TImageAndPrintObj::EnsureCapacity(int32_t AWidth, int32_t AHeight) {
  // A refusal is final, even for a smaller size later.
  if (refused_) return false;
  // Success without a bitmap: in measure-only mode sizes may grow past the limits.
  if (measureOnly_) return true;
  const int32_t capWidth = image_.isNull() ? 0 : image_.width();
  const int32_t capHeight = image_.isNull() ? 0 : image_.height();
  if (AWidth <= capWidth && AHeight <= capHeight) return true;
  if (AWidth <= 0 || AHeight <= 0) return true;  // nothing to hold yet
  // Calculated in 64 bits, because 40000 x 40000 pixels of 4 bytes are 6.4 billion bytes, more
  // than 32 bits hold.
  auto fits = [](int64_t w, int64_t h) {
    return w <= kIPOMaxBitmapSide && h <= kIPOMaxBitmapSide && w * h * 4 <= kIPOMaxBitmapBytes;
  };
  if (!fits(AWidth, AHeight)) {
    refused_ = true;
    ClosePainter();
    image_ = QImage();
    SetError(TIPOFailure::TooLarge, "a picture of " + SizeText(AWidth, AHeight) + " is larger than the limit of " +
             std::to_string(kIPOMaxBitmapSide) + " pixels per side and " +
             std::to_string(kIPOMaxBitmapBytes / (1024 * 1024)) + " MB",
             true);
    return false;
  }
  const bool firstBitmap = capWidth == 0 || capHeight == 0;
  int64_t newWidth = std::max<int64_t>(AWidth, capWidth);
  int64_t newHeight = std::max<int64_t>(AHeight, capHeight);
  if (!firstBitmap) {
    // A bitmap 1000 wide becomes 1500 wide when 1010 are needed, but exactly 2000 when 2000 are
    // needed. A side with enough room keeps its size.
    if (AWidth > capWidth) newWidth = std::max<int64_t>(AWidth, capWidth + capWidth / 2);
    if (AHeight > capHeight) newHeight = std::max<int64_t>(AHeight, capHeight + capHeight / 2);
    newWidth = std::min<int64_t>(newWidth, kIPOMaxBitmapSide);
    newHeight = std::min<int64_t>(newHeight, kIPOMaxBitmapSide);
    if (!fits(newWidth, newHeight)) {  // no spare room near the limit
      // The exact size passed the test above. One side may now be smaller than in the old bitmap,
      // which is why the copy below takes the smaller count of rows and bytes.
      newWidth = AWidth;
      newHeight = AHeight;
    }
  }
  QImage bigger = NewBitmap(static_cast<int32_t>(newWidth), static_cast<int32_t>(newHeight));
  if (bigger.isNull()) {
    refused_ = true;
    ClosePainter();
    image_ = QImage();
    SetError(TIPOFailure::OutOfMemory, "not enough memory for a picture of " + SizeText(newWidth, newHeight), true);
    return false;
  }
  // Room outside the old bitmap starts in the background colour, so no
  // pixel is ever undefined.
  bigger.fill(ToQColor(colorBackground_, Qt::white));
  if (!image_.isNull()) {
    // The old image is about to be read directly and replaced, so its painter must be closed. Rows
    // are copied singly because bitmaps of different widths have different line lengths.
    ClosePainter();
    const int32_t rows = std::min<int32_t>(capHeight, static_cast<int32_t>(newHeight));
    const size_t bytes = static_cast<size_t>(std::min<int64_t>(capWidth, newWidth)) * 4;
    for (int32_t y = 0; y < rows; ++y) std::memcpy(bigger.scanLine(y), image_.constScanLine(y), bytes);
  }
  image_ = std::move(bigger);
  return true;
}

// Paints nothing for an empty area or without a canvas; a background that is no real colour
// becomes white.
void TImageAndPrintObj::FillSurface(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight) {
  if (AWidth <= 0 || AHeight <= 0) return;
  QPainter* canvas = Canvas();
  if (!canvas) return;
  canvas->fillRect(QRect(AX, AY, AWidth, AHeight), ToQColor(colorBackground_, Qt::white));
}

// The visible size changes; in the bitmap modes the strip added by growing
// is filled with ColorBackground (only when the other side is not 0).
void TImageAndPrintObj::ResizeSurface(int64_t AWidth, int64_t AHeight) {
  const int32_t newWidth = std::clamp<int32_t>(ClampToInt32(AWidth), 0, std::numeric_limits<int32_t>::max());
  const int32_t newHeight = std::clamp<int32_t>(ClampToInt32(AHeight), 0, std::numeric_limits<int32_t>::max());
  const int32_t oldWidth = width_;
  const int32_t oldHeight = height_;
  // The size changes even when no bitmap can follow, so layout continues with the requested size
  // after a refusal or while only measuring.
  width_ = newWidth;
  height_ = newHeight;
  if (mode_ == ipoModePrinter || refused_ || measureOnly_) return;
  if (!EnsureCapacity(newWidth, newHeight)) return;
  // Spare room may still hold pixels from before the picture was made smaller, so the added strips
  // are painted again. Growing from 100 x 50 to 120 x 80 fills 20 x 80 on the right and 120 x 30
  // at the bottom.
  if (newWidth > oldWidth && oldHeight > 0) FillSurface(oldWidth, 0, newWidth - oldWidth, newHeight);
  if (newHeight > oldHeight && oldWidth > 0) FillSurface(0, oldHeight, newWidth, newHeight - oldHeight);
}

void TImageAndPrintObj::SetWidth(int32_t AValue) {
  if (AValue == width_) return;
  ResizeSurface(AValue, height_);
}

void TImageAndPrintObj::SetHeight(int32_t AValue) {
  if (AValue == height_) return;
  ResizeSurface(width_, AValue);
}

void TImageAndPrintObj::GrowTo(int64_t AWidth, int64_t AHeight) {
  // Only an auto-sized bitmap grows, and no side shrinks, so passing 0 leaves a side as it is;
  // WriteText does this with the width.
  if (!autoSize_ || mode_ == ipoModePrinter) return;
  if (AWidth > width_) ResizeSurface(AWidth, height_);
  if (AHeight > height_) ResizeSurface(width_, AHeight);
}

// ===========================================================================
// Lengths
// ===========================================================================

int32_t TImageAndPrintObj::ToPixels(bool AHorizontal, double AValue) const {
  // Printer lengths are centimetres at the resolution of their direction, so 2.54 at 600 dpi gives
  // 600 pixels. A plain image takes the value as pixels and only rounds it.
  switch (mode_) {
    case ipoModePrinter:
      return RoundToInt32(AValue * (AHorizontal ? resolutionX_ : resolutionY_) / 2.54);
    case ipoModeAutoImage:
      return RoundToInt32(AValue * kIPOAutoImagePixelsPerCm);
    default:
      return RoundToInt32(AValue);
  }
}

// The length is kept as given and in pixels. The pixels are worked out only on a change of the
// value, so the resolution must be known beforehand; the margin setters and SetColSpacing work the
// same way.
void TImageAndPrintObj::SetLineSpacing(double AValue) {
  if (AValue == lineSpacing_) return;
  lineSpacing_ = AValue;
  lineSpacingPx_ = ToPixels(false, AValue);
}

void TImageAndPrintObj::SetColSpacing(double AValue) {
  if (AValue == colSpacing_) return;
  colSpacing_ = AValue;
  colSpacingPx_ = ToPixels(true, AValue);
}

void TImageAndPrintObj::SetMarginTop(double AValue) {
  if (AValue == marginTop_) return;
  marginTop_ = AValue;
  marginTopPx_ = ToPixels(false, AValue);
}

void TImageAndPrintObj::SetMarginRight(double AValue) {
  if (AValue == marginRight_) return;
  marginRight_ = AValue;
  marginRightPx_ = ToPixels(true, AValue);
}

void TImageAndPrintObj::SetMarginBottom(double AValue) {
  if (AValue == marginBottom_) return;
  marginBottom_ = AValue;
  marginBottomPx_ = ToPixels(false, AValue);
}

void TImageAndPrintObj::SetMarginLeft(double AValue) {
  if (AValue == marginLeft_) return;
  marginLeft_ = AValue;
  marginLeftPx_ = ToPixels(true, AValue);
}

double TImageAndPrintObj::RemainingSpaceToMarginBottom() const {
  // The inverse of ToPixels, in the unit of the lengths: 600 pixels at 600 dpi give 2.54. Below
  // zero once the cursor has passed the margin.
  const double pixels = static_cast<double>(height_) - marginBottomPx_ - cursorY_;
  switch (mode_) {
    case ipoModePrinter:
      return pixels * 2.54 / resolutionY_;
    case ipoModeAutoImage:
      return pixels / kIPOAutoImagePixelsPerCm;
    default:
      return pixels;
  }
}

// ===========================================================================
// Text
// ===========================================================================

void TImageAndPrintObj::AdvanceY(int64_t ADelta) { cursorY_ = ClampToInt32(cursorY_ + ADelta); }

void TImageAndPrintObj::ResetCursor() {
  cursorX_ = marginLeftPx_;
  cursorY_ = marginTopPx_;
}

void TImageAndPrintObj::PaintText(int32_t AX, int32_t AY, const QString& AText, int32_t ATextWidth) {
  if (AText.isEmpty()) return;
  QPainter* canvas = Canvas();
  if (!canvas) return;
  const QFontMetrics& metrics = Metrics();
  // The ground behind the text is as wide as the text and one line high, so the spacing between
  // lines stays free. clNone paints none.
  if (brushColor_ != clNone)
    canvas->fillRect(QRect(AX, AY, ATextWidth, metrics.height()), ToQColor(brushColor_, Qt::white));
  canvas->setPen(ToQColor(fontColor_, Qt::black));
  // drawText wants the baseline, while AY is the top of the line; the ascent is the distance
  // between them.
  canvas->drawText(QPoint(AX, AY + metrics.ascent()), AText);
}

void TImageAndPrintObj::WriteLine(std::string_view AText, TAlignment AAlignment, bool ANewLine) {
  const QString text = ToQString(AText);
  const int32_t textWidth = text.isEmpty() ? 0 : Metrics().horizontalAdvance(text);
  // Growing comes first because right and centred placing use width_, and text beyond the bitmap
  // would be lost. The line spacing is counted for the first line as well, which does not use it.
  GrowTo(int64_t{cursorX_} + textWidth + marginRightPx_,
         int64_t{cursorY_} + LineHeight() + lineSpacingPx_ + marginBottomPx_);
  if (!atFirstLine_) AdvanceY(lineSpacingPx_);
  const int64_t left = cursorX_;
  const int64_t right = int64_t{width_} - marginRightPx_;
  // With the cursor at 10, the right edge at 110 and a text of 40, right-justified text starts at
  // 70 and centred text at 40. Text wider than this room starts left of the cursor in both cases.
  int64_t x = left;
  if (AAlignment == taRightJustify)
    x = right - textWidth;
  else if (AAlignment == taCenter)
    x = left + (right - left - textWidth) / 2;
  PaintText(ClampToInt32(x), cursorY_, text, textWidth);
  if (ANewLine) NewLine();
}

void TImageAndPrintObj::WriteText(std::string_view AText, TAlignment AAlignment, bool ANewLine) {
  // Only the pair CR LF breaks a line; a lone line feed stays inside its line.
  if (AText.find("\r\n") == std::string_view::npos) {
    WriteLine(AText, AAlignment, ANewLine);
    return;
  }
  const TStrArray lines = SplitText("\r\n", AText);
  const int32_t startY = cursorY_;
  // Height for the whole block is made at once instead of line by line; the width is left to
  // WriteLine.
  GrowTo(0, int64_t{cursorY_} + BlockHeight(static_cast<int64_t>(lines.size())) + marginBottomPx_);
  const int64_t total = static_cast<int64_t>(lines.size());
  for (int64_t k = 0; k < total && !stopped_; ++k) {
    if (k % kIPOProgressRowStep == 0 && !ReportProgress(k, total)) return;
    WriteLine(lines[static_cast<size_t>(k)], AAlignment, true);
  }
  // Back to the top of the block, not of its last line, so that a following text can stand beside
  // it.
  if (!ANewLine) cursorY_ = startY;
}

void TImageAndPrintObj::NewLine() {
  AdvanceY(LineHeight());
  // The page ends when the next line would not fit above the margin. With height 1000, margin 100
  // and lines of 20, a cursor at 880 still fits and 881 does not. Headers and footers lie in the
  // margins and are exempt; otherwise drawing them could start a page from within NewPage.
  if (mode_ == ipoModePrinter && !drawingHeaderFooter_ &&
      int64_t{height_} - marginBottomPx_ < int64_t{cursorY_} + LineHeight())
    NewPage();
  atFirstLine_ = false;
}

void TImageAndPrintObj::NewPage() {
  if (stopped_) return;
  // Makes up for a footer or header not drawn yet, while pageNumber_ still has the number of the
  // page being left.
  if (footer_ && !footerDone_) DrawFooter();
  if (header_ && !headerDone_) DrawHeader();
  // Has to be asked before the number changes. With a range from 3, going from page 2 to 3 needs
  // no new target page, but going from 3 to 4 does.
  const bool endedInRange = PageInRange();
  ++pageNumber_;
  if (mode_ == ipoModePrinter) {
    // Passing the last wanted page is no failure: failed_ stays unset and Finish still ends the
    // job normally.
    if (pageTo_ > 0 && pageNumber_ > pageTo_) {
      stopped_ = true;  // the range is done
      return;
    }
    // Pages before the range are laid out on nothing: the target's first
    // page is still empty when the range begins.
    if (jobActive_ && endedInRange && PageInRange() && !target_->NewPage())
      SetError(TIPOFailure::JobEnd, "the next page could not be started", true);
    footerDone_ = false;
    headerDone_ = false;
  }
  // In the bitmap modes there is no second surface, so both are drawn on the same picture again.
  // The cursor is reset last because both of them move it.
  DrawFooter();
  DrawHeader();
  ResetCursor();
}

// ===========================================================================
// Tables
// ===========================================================================

void TImageAndPrintObj::DrawTable(bool AShowHeader, const TIPOColumnInfoRecArr& AColumns,
                                  const TStrArray2D& ARows) {
  if (ARows.empty()) return;
  // The first row alone sets the number of columns. Further cells in longer rows are not drawn;
  // missing cells and missing column records count as empty.
  const size_t columns = ARows.front().size();
  static const TIPOColumnInfoRec kNoColumn;
  auto column = [&](size_t c) -> const TIPOColumnInfoRec& {
    return c < AColumns.size() ? AColumns[c] : kNoColumn;
  };
  auto cell = [&](const TStrArray& row, size_t c) -> std::string_view {
    return c < row.size() ? std::string_view(row[c]) : std::string_view();
  };

  // Bold alone for the header row; the previous style comes back after.
  const bool oldBold = fontBold_, oldItalic = fontItalic_, oldUnderline = fontUnderline_,
             oldStrikeOut = fontStrikeOut_;
  auto headerStyle = [&] {
    fontBold_ = true;
    fontItalic_ = fontUnderline_ = fontStrikeOut_ = false;
    ApplyFontStyle();
  };
  auto restoreStyle = [&] {
    fontBold_ = oldBold;
    fontItalic_ = oldItalic;
    fontUnderline_ = oldUnderline;
    fontStrikeOut_ = oldStrikeOut;
    ApplyFontStyle();
  };

  // Progress counts every row twice: once measured, once drawn.
  const int64_t rowCount = static_cast<int64_t>(ARows.size());
  const int64_t progressTotal = 2 * rowCount;
  const int64_t lineCount = rowCount + (AShowHeader ? 1 : 0);
  // Each row takes one line, as does the header: from 12, three lines of 20 without spacing and a
  // margin of 12 need 84.
  const int64_t neededHeight = int64_t{cursorY_} + BlockHeight(lineCount) + marginBottomPx_;
  // A picture already refused is only followed line by line (its width is
  // no longer tracked).
  auto followLines = [&] {
    // Moves the cursor just as drawing would, so that what follows the table keeps its place.
    GrowTo(0, neededHeight);
    for (int64_t line = 0; line < lineCount && !stopped_; ++line) {
      if (!atFirstLine_) AdvanceY(lineSpacingPx_);
      NewLine();
    }
  };
  if (refused_) {
    followLines();
    return;
  }

  std::vector<int64_t> widths;
  std::vector<int32_t> captionWidths;
  // Cell widths are kept for the drawing pass (placing right-justified and
  // centred cells, text backgrounds) so that every cell is measured once.
  std::vector<int32_t> cellWidths;
  // A false result means cancelled. The font style is already restored then, because captions are
  // measured before the rows.
  if (!MeasureColumns(AShowHeader, AColumns, ARows, progressTotal, widths, &captionWidths, &cellWidths)) return;
  int64_t totalWidth = 0;
  for (int64_t w : widths) totalWidth += w;
  // Spacing lies only between columns: from 12, widths 50 and 30 with spacing 15 and a margin of
  // 12 need 119. The signed cast keeps columns - 1 from wrapping when the first row is empty.
  const int64_t neededWidth =
      int64_t{cursorX_} + totalWidth + (static_cast<int64_t>(columns) - 1) * colSpacingPx_ + marginRightPx_;

  // A growing picture that this table would make too large is refused
  // before a single cell is drawn; the refusal names the whole size.
  if (autoSize_ && mode_ != ipoModePrinter && !measureOnly_ &&
      (neededHeight > height_ || neededWidth > width_)) {
    const int64_t w = std::max<int64_t>(neededWidth, width_);
    const int64_t h = std::max<int64_t>(neededHeight, height_);
    if (w > kIPOMaxBitmapSide || h > kIPOMaxBitmapSide || w * h * 4 > kIPOMaxBitmapBytes) {
      // ResizeSurface gets both sides in one call; GrowTo would try the width with the old height
      // first and could name a size that is neither.
      ResizeSurface(w, h);
      if (refused_) {
        followLines();
        return;
      }
    }
  }

  // Each column starts after its left neighbour and the spacing: from 12, with a first width of 50
  // and spacing 15, the second starts at 77.
  std::vector<int64_t> lefts(columns, cursorX_);
  for (size_t c = 1; c < columns; ++c) lefts[c] = lefts[c - 1] + widths[c - 1] + colSpacingPx_;

  // The drawing below does not grow the picture line by line, so it has to reach its final size
  // here.
  GrowTo(neededWidth, neededHeight);

  // In a column at 77 with width 30, a text of 20 starts at 87 right-justified and at 82 centred.
  // The slack is not negative, because a column is as wide as its widest text.
  auto place = [&](size_t c, int32_t textWidth) -> int32_t {
    switch (column(c).Alignment) {
      case taRightJustify:
        return ClampToInt32(lefts[c] + widths[c] - textWidth);
      case taCenter:
        return ClampToInt32(lefts[c] + (widths[c] - textWidth) / 2);
      default:
        return ClampToInt32(lefts[c]);
    }
  };

  if (AShowHeader) {
    // Captions must be painted in the style they were measured in. It is restored only after
    // NewLine, so the header line advances by the height of the bold font.
    headerStyle();
    if (!atFirstLine_) AdvanceY(lineSpacingPx_);
    for (size_t c = 0; c < columns; ++c)
      PaintText(place(c, captionWidths[c]), cursorY_, ToQString(column(c).Caption), captionWidths[c]);
    NewLine();
    restoreStyle();
  }
  for (size_t r = 0; r < ARows.size() && !stopped_; ++r) {
    if (r % kIPOProgressRowStep == 0 &&
        !ReportProgress(rowCount + static_cast<int64_t>(r), progressTotal))
      return;
    if (!atFirstLine_) AdvanceY(lineSpacingPx_);
    // On a page outside the range the cells are skipped in one test, but NewLine still counts the
    // line, which keeps the page breaks and numbers right.
    if (Canvas()) {
      for (size_t c = 0; c < columns; ++c) {
        // Widths are stored row by row: with 3 columns, row 2 and column 1 are at index 7.
        const int32_t w = cellWidths[r * columns + c];
        PaintText(place(c, w), cursorY_, ToQString(cell(ARows[r], c)), w);
      }
    }
    NewLine();
  }
}

bool TImageAndPrintObj::MeasureColumns(bool AShowHeader, const TIPOColumnInfoRecArr& AColumns,
                                       const TStrArray2D& ARows, int64_t AProgressTotal,
                                       std::vector<int64_t>& AWidths, std::vector<int32_t>* ACaptionWidths,
                                       std::vector<int32_t>* ACellWidths) {
  const size_t columns = ARows.empty() ? 0 : ARows.front().size();
  // A column becomes as wide as its widest caption or cell. The two pointers may be null; without
  // a header the caption widths are left untouched, and DrawTable does not read them then.
  AWidths.assign(columns, 0);
  if (AShowHeader) {
    const bool oldBold = fontBold_, oldItalic = fontItalic_, oldUnderline = fontUnderline_,
               oldStrikeOut = fontStrikeOut_;
    // DrawTable paints captions in this same style. The caller's style has to be back before the
    // cells are measured.
    fontBold_ = true;
    fontItalic_ = fontUnderline_ = fontStrikeOut_ = false;
    ApplyFontStyle();
    if (ACaptionWidths) ACaptionWidths->assign(columns, 0);
    for (size_t c = 0; c < columns; ++c) {
      const int32_t w = c < AColumns.size() ? TextWidth(AColumns[c].Caption) : 0;
      if (ACaptionWidths) (*ACaptionWidths)[c] = w;
      AWidths[c] = w;
    }
    fontBold_ = oldBold;
    fontItalic_ = oldItalic;
    fontUnderline_ = oldUnderline;
    fontStrikeOut_ = oldStrikeOut;
    ApplyFontStyle();
  }
  if (ACellWidths) ACellWidths->assign(ARows.size() * columns, 0);
  for (size_t r = 0; r < ARows.size(); ++r) {
    // On cancelling, the widths cover only the rows seen so far, so callers have to drop them.
    if (r % kIPOProgressRowStep == 0 && !ReportProgress(static_cast<int64_t>(r), AProgressTotal)) return false;
    const TStrArray& row = ARows[r];
    for (size_t c = 0; c < columns; ++c) {
      const int32_t w = c < row.size() ? TextWidth(row[c]) : 0;
      if (ACellWidths) (*ACellWidths)[r * columns + c] = w;
      AWidths[c] = std::max<int64_t>(AWidths[c], w);
    }
  }
  return true;
}

TIPOColumnExtentArr TImageAndPrintObj::MeasureTable(bool AShowHeader, const TIPOColumnInfoRecArr& AColumns,
                                                    const TStrArray2D& ARows) {
  // Uses the same measuring as DrawTable, so the extents match a table drawn from this cursor with
  // this font. Nothing is painted and the cursor stays; an empty table and a cancelled measurement
  // both give an empty result.
  std::vector<int64_t> widths;
  if (ARows.empty() || !MeasureColumns(AShowHeader, AColumns, ARows, static_cast<int64_t>(ARows.size()),
                                       widths, nullptr, nullptr))
    return {};
  TIPOColumnExtentArr extents(widths.size());
  int64_t left = cursorX_;
  for (size_t c = 0; c < widths.size(); ++c) {
    extents[c] = {left, widths[c]};
    left += widths[c] + colSpacingPx_;
  }
  return extents;
}

// ===========================================================================
// Header and footer
// ===========================================================================

std::string TImageAndPrintObj::ReplacePageNumber(std::string_view AText) const {
  // The number is filled in when the text is drawn, so one stored text serves all pages.
  return ReplaceAll(AText, kIPOPageNumberPlaceholder, std::to_string(pageNumber_));
}

int32_t TImageAndPrintObj::CountTextLines(std::string_view AText) {
  // One more than the number of CR LF pairs, except that an empty text has no lines. Searching on
  // from pos + 2 steps over the pair just counted.
  if (AText.empty()) return 0;
  int64_t count = 1;
  for (size_t pos = AText.find("\r\n"); pos != std::string_view::npos; pos = AText.find("\r\n", pos + 2))
    ++count;
  return ClampToInt32(count);
}

void TImageAndPrintObj::DrawHorizontalLine() {
  QPainter* canvas = Canvas();
  if (!canvas) return;
  canvas->setPen(QPen(Qt::black, 1));
  canvas->drawLine(QPoint(cursorX_, cursorY_), QPoint(ClampToInt32(int64_t{width_} - marginRightPx_), cursorY_));
}

void TImageAndPrintObj::DrawHeader() {
  if (!header_) return;
  // While this is set, NewLine starts no page. The previous value comes back at the end, so a
  // nested call does not clear it too early.
  const bool wasDrawing = std::exchange(drawingHeaderFooter_, true);
  cursorX_ = marginLeftPx_;
  // The header is built upwards from the top margin: the line a little above it, then a gap, then
  // the text block, which thus ends above the line whatever its height.
  cursorY_ = ClampToInt32(int64_t{marginTopPx_} - ToPixels(false, kIPOHeaderFooterLineDistance));
  if (headerLine_) DrawHorizontalLine();
  AdvanceY(-int64_t{ToPixels(false, kIPOHeaderFooterTextDistance)});
  // The text with the most lines sets the height of the block, and so the top shared by all three.
  const int32_t lines = std::max({CountTextLines(headerTextRight_), CountTextLines(headerTextCenter_),
                                  CountTextLines(headerTextLeft_)});
  const int32_t blockHeight = TextBlockHeight(lines);
  AdvanceY(-int64_t{blockHeight});
  const int32_t top = cursorY_;
  // The three texts share one top, whatever the line spacing adds.
  const std::pair<const std::string*, TAlignment> texts[] = {
      {&headerTextLeft_, taLeftJustify}, {&headerTextCenter_, taCenter}, {&headerTextRight_, taRightJustify}};
  for (const auto& [text, alignment] : texts) {
    if (text->empty()) continue;
    cursorY_ = top;
    WriteText(ReplacePageNumber(*text), alignment, false);
  }
  if (!headerGraphicFile_.empty()) {
    // Several files may be given, separated by a bar; they are set side by side, with offset
    // summing the widths drawn so far.
    const TStrArray files = SplitText("|", headerGraphicFile_);
    int64_t offset = 0;
    // Centred pictures start from the middle of the content area.
    const int64_t centre = marginLeftPx_ + (int64_t{width_} - marginLeftPx_ - marginRightPx_) / 2;
    for (const std::string& file : files) {
      int64_t x = offset;
      // For right-justified pictures DrawGraphic counts x from the right edge, so the first file
      // stands outermost and later ones further in.
      if (headerGraphicPosition_ == taLeftJustify)
        x = marginLeftPx_ + offset;
      else if (headerGraphicPosition_ == taRightJustify)
        x = marginRightPx_ + offset;
      else
        x = centre + offset;
      // Width 0 lets the picture keep its proportions at the height of the text block. A file that
      // cannot be drawn leaves lastGraphicWidth_ at 0 and thus no gap.
      DrawGraphicFile(file, ClampToInt32(x), top, 0, blockHeight, headerGraphicPosition_);
      offset += lastGraphicWidth_;
    }
  }
  headerDone_ = true;
  drawingHeaderFooter_ = wasDrawing;
}

void TImageAndPrintObj::DrawFooter() {
  if (!footer_) return;
  const bool wasDrawing = std::exchange(drawingHeaderFooter_, true);
  cursorX_ = marginLeftPx_;
  // The mirror image of the header: line, gap and text go downwards from the bottom margin,
  // outside the content area.
  cursorY_ = ClampToInt32(int64_t{height_} - marginBottomPx_ + ToPixels(false, kIPOHeaderFooterLineDistance));
  if (footerLine_) DrawHorizontalLine();
  AdvanceY(ToPixels(false, kIPOHeaderFooterTextDistance));
  const int32_t top = cursorY_;
  const std::pair<const std::string*, TAlignment> texts[] = {
      {&footerTextLeft_, taLeftJustify}, {&footerTextCenter_, taCenter}, {&footerTextRight_, taRightJustify}};
  for (const auto& [text, alignment] : texts) {
    if (text->empty()) continue;
    cursorY_ = top;
    // WriteLine does not split its text, so a footer text stays on one line, unlike the header
    // texts.
    WriteLine(ReplacePageNumber(*text), alignment, false);
  }
  footerDone_ = true;
  drawingHeaderFooter_ = wasDrawing;
}

// ===========================================================================
// Pictures
// ===========================================================================

void TImageAndPrintObj::DrawGraphic(const QImage& APicture, int32_t AX, int32_t AY, int32_t AWidth,
                                    int32_t AHeight, TAlignment AAlignment) {
  // Reset first, so that after a picture that is not drawn the caller reads 0 and not the size of
  // an earlier one.
  lastGraphicHeight_ = 0;
  lastGraphicWidth_ = 0;
  if (APicture.isNull() || APicture.width() < 1 || APicture.height() < 1) return;
  const double pictureWidth = APicture.width();
  const double pictureHeight = APicture.height();
  const bool natural = AWidth < 1 && AHeight < 1;
  int32_t drawWidth = APicture.width();
  int32_t drawHeight = APicture.height();
  // A side below 1 follows from the other: a 400 x 200 picture with height 50 is drawn 100 x 50.
  // With both sides given it is stretched to them.
  if (!natural) {
    if (AWidth >= 1 && AHeight >= 1) {
      drawWidth = AWidth;
      drawHeight = AHeight;
    } else if (AWidth < 1) {
      drawHeight = AHeight;
      drawWidth = RoundToInt32(pictureWidth / (pictureHeight / AHeight));
    } else {
      drawWidth = AWidth;
      drawHeight = RoundToInt32(pictureHeight / (pictureWidth / AWidth));
    }
  }
  int64_t left = AX;
  // AX is the gap to the right edge for right-justified pictures and the middle for centred ones.
  // A picture of 100 on a width of 1000 starts at 880 for AX 20, and centred on AX 500 at 450.
  if (AAlignment == taRightJustify)
    left = int64_t{width_} - AX - drawWidth;
  else if (AAlignment == taCenter)
    left = int64_t{AX} - RoundToInt32(drawWidth * 0.5);
  if (QPainter* canvas = Canvas(); canvas && drawWidth > 0 && drawHeight > 0) {
    if (natural) {
      canvas->drawImage(QPoint(ClampToInt32(left), AY), APicture);
    } else {
      // Saving and restoring keeps the smoothing hint from reaching later drawing.
      canvas->save();
      canvas->setRenderHint(QPainter::SmoothPixmapTransform, true);
      canvas->drawImage(QRect(ClampToInt32(left), AY, drawWidth, drawHeight), APicture);
      canvas->restore();
    }
  }
  // Set even when nothing was painted, so the layout of a header is the same on pages outside the
  // range.
  lastGraphicHeight_ = drawHeight;
  lastGraphicWidth_ = drawWidth;
}

void TImageAndPrintObj::DrawGraphicFile(const std::string& AFileName, int32_t AX, int32_t AY,
                                        int32_t AWidth, int32_t AHeight, TAlignment AAlignment) {
  lastGraphicHeight_ = 0;
  lastGraphicWidth_ = 0;
  const QString fileName = QString::fromStdString(AFileName);
  // A missing file, another extension or an unreadable picture draws nothing and records no error;
  // the last sizes stay 0.
  if (AFileName.empty() || !QFileInfo(fileName).isFile()) return;
  QByteArray format;
  if (HasFileExtension(AFileName, "BMP"))
    format = "bmp";
  else if (HasEitherFileExtension(AFileName, "JPG", "JPEG"))
    format = "jpeg";
  else if (HasFileExtension(AFileName, "PNG"))
    format = "png";
  else
    return;
  // The extension alone selects the decoder, so a PNG file named as JPG is not read. A picture
  // above the allocation limit gives a null image.
  QImageReader reader(fileName, format);
  reader.setDecideFormatFromContent(false);
  reader.setAllocationLimit(kIPOPictureAllocationLimitMB);
  const QImage picture = reader.read();
  if (picture.isNull()) return;
  DrawGraphic(picture, AX, AY, AWidth, AHeight, AAlignment);
}

// ===========================================================================
// Output
// ===========================================================================

void TImageAndPrintObj::FinishPage() {
  // May run repeatedly: the done flags stop a second footer or header, and the crop is skipped
  // once the sizes match.
  if (footer_ && !footerDone_) DrawFooter();
  if (header_ && !headerDone_) DrawHeader();
  if (mode_ == ipoModePrinter) return;
  ClosePainter();
  if (refused_ || measureOnly_ || image_.isNull()) return;
  if (width_ <= 0 || height_ <= 0) {
    image_ = QImage();
  } else if (image_.width() != width_ || image_.height() != height_) {
    // Cuts off the spare room EnsureCapacity may have added. The copy needs memory beside the old
    // bitmap, so it can fail even though that one exists.
    QImage cropped = image_.copy(0, 0, width_, height_);
    if (cropped.isNull()) {
      refused_ = true;
      image_ = QImage();
      SetError(TIPOFailure::OutOfMemory, "not enough memory for a picture of " + SizeText(width_, height_), true);
      return;
    }
    cropped.setDotsPerMeterX(kIPOBitmapDotsPerMetre);
    cropped.setDotsPerMeterY(kIPOBitmapDotsPerMetre);
    image_ = std::move(cropped);
  }
}

bool TImageAndPrintObj::Finish() {
  FinishPage();
  if (mode_ == ipoModePrinter && jobActive_) {
    // Cleared first, so the Finish in the destructor does not end the job again. The metrics were
    // measured on the target's device and go with it.
    jobActive_ = false;
    metrics_.reset();
    if (cancelled_) {
      target_.reset();  // a cancelled job is given up, not printed
      return false;
    }
    if (!target_->EndJob()) {
      const std::string detail = target_->FailureDetail();
      SetError(TIPOFailure::JobEnd,
               "the print job could not be completed" + (detail.empty() ? std::string() : ": " + detail), true,
               detail);
    }
  }
  return Ok();
}

const QImage& TImageAndPrintObj::GetBitmap() {
  // A print job has no bitmap, so it returns a null image. Otherwise the reference is to the
  // object's own picture, which later drawing changes.
  if (mode_ != ipoModePrinter) FinishPage();
  return image_;
}

bool TImageAndPrintObj::SaveAsBMP(const std::string& AFileName) { return SaveBitmap(AFileName, TSaveKind::Bmp); }
bool TImageAndPrintObj::SaveAsJPG(const std::string& AFileName) { return SaveBitmap(AFileName, TSaveKind::Jpeg); }
bool TImageAndPrintObj::SaveAsPNG(const std::string& AFileName) { return SaveBitmap(AFileName, TSaveKind::Png); }
// Returns false without recording an error.
bool TImageAndPrintObj::SaveAsGIF(const std::string&) { return false; }

bool TImageAndPrintObj::SaveBitmap(const std::string& AFileName, TSaveKind AKind) {
  if (AFileName.empty()) return false;
  if (mode_ == ipoModePrinter) {
    SetError(TIPOFailure::NoPicture, "a print job has no picture to save", false);
    return false;
  }
  FinishPage();
  // The reason was recorded when the picture was refused or the work cancelled, so it is not
  // overwritten.
  if (refused_ || cancelled_) return false;
  if (image_.isNull()) {
    SetError(TIPOFailure::NoPicture, "the picture is empty", false);
    return false;
  }
  // Checked before the file is opened, so nothing is written for such a picture. The error is not
  // fatal: it can still be saved as PNG.
  if (AKind == TSaveKind::Jpeg && (image_.width() > kIPOMaxJpegSide || image_.height() > kIPOMaxJpegSide)) {
    SetError(TIPOFailure::TooLarge, "a JPEG picture can have at most " + std::to_string(kIPOMaxJpegSide) + " pixels per side; this one has " +
             SizeText(image_.width(), image_.height()), false);
    return false;
  }
  lastSaveError_ = 0;
  TSaveFile file;
  if (!file.Open(AFileName)) {
    lastSaveError_ = file.Error();
    SetError(TIPOFailure::Write, "cannot write " + AFileName + ": " + SystemErrorText(file.Error()), false,
             SystemErrorText(file.Error()));
    return false;
  }
  // Data passes from the encoder through device and out to file. Each refers to the next, so they
  // must be declared in this order to be destroyed in reverse.
  TSaveFileWriteDevice out(file);
  bool written = false;
  std::string why;
  // Progress of a save: the rows of the picture, estimated from the bytes
  // written so far against the size of the raw pixels.
  const int64_t rows = image_.height();
  // BMP counts three bytes per pixel, the compressed kinds one: for a PNG of 100 x 50, 2500 bytes
  // written report row 25 of 50. The lower bound of 1 keeps the division valid.
  const int64_t rawBytes = std::max<int64_t>(int64_t{image_.width()} * rows * (AKind == TSaveKind::Bmp ? 3 : 1), 1);
  TProgressWriteDevice device(out, [this, rows, rawBytes](int64_t AWritten) {
    return ReportProgress(std::min<int64_t>(rows, AWritten * rows / rawBytes), rows);
  });
  if (AKind == TSaveKind::Jpeg) {
    std::vector<JOCTET> buffer(kJpegBufferSize);
    std::vector<JSAMPLE> row(static_cast<size_t>(image_.width()) * 3);
    char message[JMSG_LENGTH_MAX + 64] = {};
    written = EncodeJpegRGB32(image_, &device, buffer.data(), row.data(), message, sizeof message);
    if (!written) why = message;
  } else {
    QImageWriter writer(&device, AKind == TSaveKind::Png ? QByteArray("png") : QByteArray("bmp"));
    written = writer.write(image_);
    if (!written) why = writer.errorString().toStdString();
  }
  // Cancelling counts even if the encoder reports success.
  if (!written || cancelled_) {
    // Taken before Discard, so that it is the error of the failed write.
    lastSaveError_ = file.Error();
    file.Discard();  // the old file stays
    if (!cancelled_) {
      // The file's own error (a full disk) says more than the encoder's.
      if (lastSaveError_ != 0) why = SystemErrorText(lastSaveError_);
      SetError(TIPOFailure::Write, "cannot write " + AFileName + ": " + why, false, why);
    }
    return false;
  }
  // Only now does the new file take its name, and this step can fail although all data was
  // written.
  if (!file.Commit()) {
    lastSaveError_ = file.Error();
    SetError(TIPOFailure::Write, "cannot write " + AFileName + ": " + SystemErrorText(file.Error()), false,
             SystemErrorText(file.Error()));
    return false;
  }
  return true;
}

}  // namespace tally
