#pragma once
// TImageAndPrintObj renders lines of text, blocks of text and tables, with an
// optional page header and footer, onto one of three surfaces:
//
//   mode 0  a picture of a given size (lengths in pixels),
//   mode 1  the pages of a print job (lengths in centimetres),
//   mode 2  a picture that grows with what is written (lengths in
//           centimetres at 28.35 pixels per centimetre, 72 dpi).
//
// It keeps a drawing cursor, margins, spacings and font settings, converts
// the caller's lengths into device pixels, breaks pages when printing, and
// saves the picture as BMP, PNG or JPEG. The file list renders its picture,
// print, clipboard and preview outputs through it; those list-side entry
// points only set properties, call WriteLine / WriteText / DrawTable and
// then GetBitmap, a SaveAs... routine or Finish.
//
// What it deliberately does not do: no borders, backgrounds or clipping of
// tables (they are plain text columns; the five TableAdv colours are only
// stored for callers), no text wrapping, and no knowledge of printers. Pages
// go to a TIPOPageTarget: the PDF target below lives here (QtGui only), the
// printer target lives with the controls (it needs QtPrintSupport, which
// pulls in QtWidgets). Text in pictures is measured and drawn at a fixed
// density, so a picture has the same size on every machine.
//
// Growing pictures are not reallocated for every line: the bitmap keeps
// spare room that grows geometrically and is cropped once (Finish, GetBitmap,
// the saves). Width() and Height() are always the visible size. A size above
// the limits below is refused: the bitmap is released, nothing more is
// drawn, Ok() turns false and LastError() says why; the cursor and Height()
// are still tracked, so the caller can see how tall the picture would be.
//
// The header and footer of the last page are drawn by FinishPage, which
// GetBitmap, the saves and Finish call, so a picture handed on already
// shows them; a print job ends with Finish or, at the latest, when the
// object is destroyed. One object is used by one thread at a time; that may
// be a worker thread (pictures and print jobs paint through QImage and
// QPagedPaintDevice, which Qt allows off the GUI thread), but a
// QGuiApplication must exist before anything is measured or drawn.
//
// Long work (a table of many rows, a print job of many pages, a large save)
// reports progress through a routine that can also cancel it; a print job
// can be limited to a page range.

#include "core/QKLAlignment.h"
#include "core/QKLBasic.h"
#include "core/QKLColors.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPdfWriter;
class QSaveFile;

namespace tally {

// Surface modes (TImageAndPrintObj::Mode()).
inline constexpr int32_t ipoModeImage = 0;      // picture of fixed size, pixels
inline constexpr int32_t ipoModePrinter = 1;    // print job, centimetres
inline constexpr int32_t ipoModeAutoImage = 2;  // growing picture, centimetres

// Pixels per centimetre of the growing picture (72 dpi).
inline constexpr double kIPOAutoImagePixelsPerCm = 28.35;
// Density at which text in pictures is measured and drawn (96 dpi, as on a
// common screen); fixed so that sizes do not depend on the machine.
inline constexpr int kIPOBitmapDotsPerMetre = 3780;
// Largest side of a picture the renderer allocates (pixels).
inline constexpr int32_t kIPOMaxBitmapSide = 1'000'000;
// Largest side of a picture that common viewers, browsers and Qt's own
// reader still open; callers that write picture files keep below it.
inline constexpr int32_t kIPOMaxPictureSide = 32'767;
// Rows (text lines) drawn between two calls of the progress routine.
inline constexpr int32_t kIPOProgressRowStep = 16;
// Largest bitmap the renderer allocates, spare room included (bytes; four
// bytes per pixel).
inline constexpr int64_t kIPOMaxBitmapBytes = int64_t{1} << 30;
// Largest side a JPEG file can describe.
inline constexpr int32_t kIPOMaxJpegSide = 65'500;
// Quality of written JPEG files.
inline constexpr int kIPOJpegQuality = 100;
// Decoding limit for header pictures read from files (megabytes).
inline constexpr int kIPOPictureAllocationLimitMB = 128;
// Distances of the header and footer lines from the top and bottom margin,
// and of their texts from the lines (unit of the mode).
inline constexpr double kIPOHeaderFooterLineDistance = 0.5;
inline constexpr double kIPOHeaderFooterTextDistance = 0.2;
// Replaced by the current page number in header and footer texts.
inline constexpr std::string_view kIPOPageNumberPlaceholder = "%PAGE_NUMBER%";

// What went wrong, for callers that tell the user in their own words
// (TImageAndPrintObj::LastFailure); LastError() has the same in English.
enum class TIPOFailure {
  None,
  NoTarget,     // nothing to print on
  JobStart,     // the print job (printer, output file) could not start
  JobEnd,       // a page or the end of the job could not be handed over
  TooLarge,     // the picture is larger than the renderer's limits
  OutOfMemory,  // the picture could not be allocated
  Cancelled,
  NoPicture,    // a print job or an empty picture has nothing to save
  Write,        // the picture file could not be written
};

// Progress of a long drawing or save: ADone of ATotal steps. Returning
// false stops the work (see TImageAndPrintObj::SetProgressProc).
using TIPOProgressProc = std::function<bool(int64_t ADone, int64_t ATotal)>;

// One table column for DrawTable.
struct TIPOColumnInfoRec {
  TAlignment Alignment = taLeftJustify;
  std::string Caption;  // header text
};
using TIPOColumnInfoRecArr = std::vector<TIPOColumnInfoRec>;

// Where DrawTable puts a column: its left edge and width in pixels.
struct TIPOColumnExtent {
  int64_t Left = 0;
  int64_t Width = 0;
};
using TIPOColumnExtentArr = std::vector<TIPOColumnExtent>;

// Where the pages of a print job go: a printer, a PDF file. The renderer
// calls BeginJob once, paints through Painter(), calls NewPage between
// pages and EndJob once at the end.
class TIPOPageTarget {
 public:
  virtual ~TIPOPageTarget();
  // Starts the job with its document title. False when nothing can be
  // printed on (no printer, the file cannot be opened, painting cannot
  // begin); then no other call follows but EndJob.
  virtual bool BeginJob(const std::string& ATitle) = 0;
  // The painter of the current page; nullptr outside a started job.
  virtual QPainter* Painter() = 0;
  // Printable size of a page in device pixels (0 before BeginJob).
  virtual int32_t PageWidth() const = 0;
  virtual int32_t PageHeight() const = 0;
  // Device dots per inch (0 before BeginJob).
  virtual int32_t ResolutionX() const = 0;
  virtual int32_t ResolutionY() const = 0;
  // Ends the current page and starts the next; false when that failed.
  virtual bool NewPage() = 0;
  // Ends the job; true when the pages were handed over (file written, job
  // spooled). False also when the job never began.
  virtual bool EndJob() = 0;
  // Why BeginJob or EndJob failed in the system's words (a file that could
  // not be written and the system's reason); "" when the target cannot say.
  virtual std::string FailureDetail() const { return {}; }
};

// A page target over any paged Qt device. Subclasses own the device, pass
// it to SetDevice before BeginJob and may hook the start and the end. A
// subclass that owns its device calls AbortJob in its destructor, while the
// device still exists.
class TIPOPagedDeviceTarget : public TIPOPageTarget {
 public:
  TIPOPagedDeviceTarget();
  ~TIPOPagedDeviceTarget() override;
  bool BeginJob(const std::string& ATitle) override;
  QPainter* Painter() override;
  int32_t PageWidth() const override;
  int32_t PageHeight() const override;
  int32_t ResolutionX() const override;
  int32_t ResolutionY() const override;
  bool NewPage() override;
  bool EndJob() override;
  std::string FailureDetail() const override { return failureDetail_; }

 protected:
  void SetDevice(QPagedPaintDevice* ADevice) { device_ = ADevice; }
  // For PrepareJob and CompleteJob: the reason FailureDetail gives.
  void SetFailureDetail(std::string ADetail) { failureDetail_ = std::move(ADetail); }
  // Stops painting on a job that was begun but never ended; its pages are
  // not handed over by this target (subclasses discard what the device
  // wrote).
  void AbortJob();
  // Before painting begins: set the title, open files. False stops the job.
  virtual bool PrepareJob(const std::string& ATitle);
  // After painting ended (APainterEnded: the device accepted the end);
  // returns whether the pages were handed over.
  virtual bool CompleteJob(bool APainterEnded);
  // When the job is given up (BeginJob failed after PrepareJob).
  virtual void AbandonJob();

 private:
  QPagedPaintDevice* device_ = nullptr;  // owned by the subclass
  std::unique_ptr<QPainter> painter_;
  bool begun_ = false;
  bool ended_ = false;
  std::string failureDetail_;
};

// Pages laid out on nothing: a page of the given printable size and
// resolution whose text is measured as a printer of that resolution would
// measure it, and which keeps nothing that is drawn. Callers find out how a
// print job would lay out (which columns fit the page) before the job
// itself starts.
class TIPOLayoutTarget : public TIPOPageTarget {
 public:
  TIPOLayoutTarget(int32_t APageWidth, int32_t APageHeight, int32_t AResolutionX, int32_t AResolutionY);
  ~TIPOLayoutTarget() override;
  bool BeginJob(const std::string& ATitle) override;
  QPainter* Painter() override;
  int32_t PageWidth() const override { return begun_ ? pageWidth_ : 0; }
  int32_t PageHeight() const override { return begun_ ? pageHeight_ : 0; }
  int32_t ResolutionX() const override { return begun_ ? resolutionX_ : 0; }
  int32_t ResolutionY() const override { return begun_ ? resolutionY_ : 0; }
  bool NewPage() override { return begun_; }
  bool EndJob() override;

 private:
  int32_t pageWidth_, pageHeight_, resolutionX_, resolutionY_;
  QImage surface_;  // 1 x 1 at the resolution; what is drawn lands here
  std::unique_ptr<QPainter> painter_;
  bool begun_ = false;
};

// Pages written as a PDF file (A4 portrait, no device margins), replaced
// atomically: the file appears only when EndJob succeeds.
class TIPOPdfTarget : public TIPOPagedDeviceTarget {
 public:
  // Dots per inch of the page coordinates.
  static constexpr int kDefaultDpi = 300;
  explicit TIPOPdfTarget(const std::string& AFileName, int ADpi = kDefaultDpi);
  ~TIPOPdfTarget() override;

 protected:
  bool PrepareJob(const std::string& ATitle) override;
  bool CompleteJob(bool APainterEnded) override;
  void AbandonJob() override;

 private:
  std::unique_ptr<QSaveFile> file_;
  std::unique_ptr<QPdfWriter> writer_;
};

class TImageAndPrintObj {
 public:
  // Mode 0: a picture of the given size filled with the colour; font size
  // 12, margins 12, line spacing 0, column spacing 15 (all pixels).
  static std::unique_ptr<TImageAndPrintObj> CreateImage(int32_t AWidth, int32_t AHeight,
                                                        TColor AColorBackground);
  // AAutoSizeMode true: a growing white picture of 1 x 1 pixels (mode 2);
  // ATarget is not used. False: a print job on ATarget with the title
  // (mode 1); the surface is the target's printable page. Both: font size
  // 12, margins top and bottom 1.5, left and right 1.3, line spacing 0,
  // column spacing 0.7 (centimetres). A job that cannot start (no target,
  // BeginJob false) leaves Ok() false and draws nothing.
  static std::unique_ptr<TImageAndPrintObj> CreatePrinterOrAuto(
      bool AAutoSizeMode, const std::string& ATitle, std::unique_ptr<TIPOPageTarget> ATarget);

  TImageAndPrintObj(const TImageAndPrintObj&) = delete;
  TImageAndPrintObj& operator=(const TImageAndPrintObj&) = delete;
  // Printing: Finish() (the pending footer and header, the end of the job).
  ~TImageAndPrintObj();

  int32_t Mode() const { return mode_; }
  // False after a refused picture size, a failed allocation, a print job
  // that could not start or a page or job end that failed (a failed save
  // does not count: its result says so).
  bool Ok() const { return !failed_; }
  // Text of the last failure, a failed save included; "" when nothing
  // failed yet.
  const std::string& LastError() const { return lastError_; }
  // The system's error number of the last failed save (a full disk, no
  // permission, a missing folder); 0 after a successful one and for a
  // failure the system did not cause (a refused picture).
  int LastSaveError() const { return lastSaveError_; }
  // The kind of the last failure (TIPOFailure::None when nothing failed)
  // and, where the system gave one, its own reason ("No space left on
  // device", the print target's FailureDetail); "" otherwise.
  TIPOFailure LastFailure() const { return lastFailure_; }
  const std::string& LastFailureDetail() const { return lastFailureDetail_; }

  // --- Long work ----------------------------------------------------------
  // Called every kIPOProgressRowStep table rows or text lines and between
  // the blocks a save writes. When it returns false the work is cancelled:
  // nothing more is drawn, Ok() turns false, Cancelled() true, and a save
  // in progress fails and leaves the old file as it was. The routine runs
  // on the drawing thread. Empty: no progress is reported.
  void SetProgressProc(TIPOProgressProc AProc) { progress_ = std::move(AProc); }
  bool Cancelled() const { return cancelled_; }
  // Measuring only (bitmap modes; set before anything is written): no
  // bitmap is allocated and nothing is drawn, but Width() and Height()
  // grow exactly as they would, without any size limit. The size of a
  // picture is known this way before a pixel is spent on it.
  void SetMeasureOnly(bool AValue);
  bool MeasureOnly() const { return measureOnly_; }
  // Printing: only pages AFrom .. ATo (from 1; 0 for no bound) reach the
  // target; the pages before are laid out but not drawn, and once the last
  // page of the range is done nothing more is laid out (Stopped()).
  void SetPageRange(int32_t AFrom, int32_t ATo);
  int32_t PageFrom() const { return pageFrom_; }
  int32_t PageTo() const { return pageTo_; }
  // True after a cancel or once the page range is done: drawing calls then
  // do nothing.
  bool Stopped() const { return stopped_; }

  // --- Properties -------------------------------------------------------
  // Text and table operations enlarge Width and Height to fit (never when
  // printing).
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool AValue) { autoSize_ = AValue; }
  // "" while the default font is used. Names are matched by the system's
  // font configuration ("Arial" gives its metric-compatible substitute).
  const std::string& FontName() const { return fontName_; }
  void SetFontName(const std::string& AValue);
  int32_t FontSize() const { return fontSize_; }  // points
  void SetFontSize(int32_t AValue);
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor AValue);
  bool FontBold() const { return fontBold_; }
  void SetFontBold(bool AValue);
  bool FontItalic() const { return fontItalic_; }
  void SetFontItalic(bool AValue);
  bool FontUnderline() const { return fontUnderline_; }
  void SetFontUnderline(bool AValue);
  bool FontStrikeOut() const { return fontStrikeOut_; }
  void SetFontStrikeOut(bool AValue);
  // Background of text and colour of the area added by growing. clNone
  // paints no text background (areas added by growing are then white).
  TColor ColorBackground() const { return colorBackground_; }
  void SetColorBackground(TColor AValue);
  // Visible size of the surface in pixels.
  int32_t Width() const { return width_; }
  void SetWidth(int32_t AValue);
  int32_t Height() const { return height_; }
  void SetHeight(int32_t AValue);
  // Lengths in the unit of the mode.
  double LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(double AValue);
  double ColSpacing() const { return colSpacing_; }
  void SetColSpacing(double AValue);
  double MarginTop() const { return marginTop_; }
  void SetMarginTop(double AValue);
  double MarginRight() const { return marginRight_; }
  void SetMarginRight(double AValue);
  double MarginBottom() const { return marginBottom_; }
  void SetMarginBottom(double AValue);
  double MarginLeft() const { return marginLeft_; }
  void SetMarginLeft(double AValue);
  // Number of the current page (from 1); replaces the page-number
  // placeholder in header and footer texts.
  int32_t PageNumber() const { return pageNumber_; }
  void SetPageNumber(int32_t AValue) { pageNumber_ = AValue; }
  // Space between the cursor and the bottom margin in the unit of the mode.
  double RemainingSpaceToMarginBottom() const;

  bool Footer() const { return footer_; }
  void SetFooter(bool AValue) { footer_ = AValue; }
  bool FooterLine() const { return footerLine_; }
  void SetFooterLine(bool AValue) { footerLine_ = AValue; }
  const std::string& FooterTextLeft() const { return footerTextLeft_; }
  void SetFooterTextLeft(const std::string& AValue) { footerTextLeft_ = AValue; }
  const std::string& FooterTextRight() const { return footerTextRight_; }
  void SetFooterTextRight(const std::string& AValue) { footerTextRight_ = AValue; }
  const std::string& FooterTextCenter() const { return footerTextCenter_; }
  void SetFooterTextCenter(const std::string& AValue) { footerTextCenter_ = AValue; }
  bool Header() const { return header_; }
  void SetHeader(bool AValue) { header_ = AValue; }
  bool HeaderLine() const { return headerLine_; }
  void SetHeaderLine(bool AValue) { headerLine_ = AValue; }
  const std::string& HeaderTextLeft() const { return headerTextLeft_; }
  void SetHeaderTextLeft(const std::string& AValue) { headerTextLeft_ = AValue; }
  const std::string& HeaderTextRight() const { return headerTextRight_; }
  void SetHeaderTextRight(const std::string& AValue) { headerTextRight_ = AValue; }
  const std::string& HeaderTextCenter() const { return headerTextCenter_; }
  void SetHeaderTextCenter(const std::string& AValue) { headerTextCenter_ = AValue; }
  // Picture files (BMP, JPEG, PNG) shown in the header, joined by "|".
  const std::string& HeaderGraphicFile() const { return headerGraphicFile_; }
  void SetHeaderGraphicFile(const std::string& AValue) { headerGraphicFile_ = AValue; }
  TAlignment HeaderGraphicPosition() const { return headerGraphicPosition_; }
  void SetHeaderGraphicPosition(TAlignment AValue) { headerGraphicPosition_ = AValue; }

  // Stored for callers; nothing here draws with them.
  TColor TableAdvHeaderColorBackground() const { return tableAdvHeaderColorBackground_; }
  void SetTableAdvHeaderColorBackground(TColor AValue) { tableAdvHeaderColorBackground_ = AValue; }
  TColor TableAdvHeaderColorText() const { return tableAdvHeaderColorText_; }
  void SetTableAdvHeaderColorText(TColor AValue) { tableAdvHeaderColorText_ = AValue; }
  TColor TableAdvDataColorBackground() const { return tableAdvDataColorBackground_; }
  void SetTableAdvDataColorBackground(TColor AValue) { tableAdvDataColorBackground_ = AValue; }
  TColor TableAdvDataColorText() const { return tableAdvDataColorText_; }
  void SetTableAdvDataColorText(TColor AValue) { tableAdvDataColorText_ = AValue; }
  TColor TableAdvBorderColor() const { return tableAdvBorderColor_; }
  void SetTableAdvBorderColor(TColor AValue) { tableAdvBorderColor_ = AValue; }

  // --- State for callers that place things themselves ------------------
  int32_t CursorX() const { return cursorX_; }  // pixels
  int32_t CursorY() const { return cursorY_; }  // top of the next line
  bool AtFirstLine() const { return atFirstLine_; }
  bool HeaderDone() const { return headerDone_; }
  bool FooterDone() const { return footerDone_; }
  int32_t MarginTopPx() const { return marginTopPx_; }
  int32_t MarginRightPx() const { return marginRightPx_; }
  int32_t MarginBottomPx() const { return marginBottomPx_; }
  int32_t MarginLeftPx() const { return marginLeftPx_; }
  int32_t LineSpacingPx() const { return lineSpacingPx_; }
  int32_t ColSpacingPx() const { return colSpacingPx_; }
  // Drawn size of the last header picture; 0 when nothing was drawn.
  int32_t LastGraphicWidth() const { return lastGraphicWidth_; }
  int32_t LastGraphicHeight() const { return lastGraphicHeight_; }

  // --- Measuring --------------------------------------------------------
  // A length of the mode's unit in pixels, rounded half to even
  // (horizontal lengths use the horizontal resolution when printing).
  int32_t ToPixels(bool AHorizontal, double AValue) const;
  // Height of "Wg" in the current font.
  int32_t LineHeight();
  int32_t TextWidth(std::string_view AText);
  // n lines: n x line height + (n - 1) x line spacing; with AFontSize not 0
  // measured in that size (the font size is restored afterwards).
  int32_t TextBlockHeight(int32_t ALines, int32_t AFontSize = 0);

  // --- Drawing ----------------------------------------------------------
  // Cursor to the top-left corner of the content area.
  void ResetCursor();
  // One line at the cursor, placed between the cursor and the right margin.
  void WriteLine(std::string_view AText, TAlignment AAlignment, bool ANewLine);
  // A text that may hold CRLF line breaks; with ANewLine false the cursor
  // goes back to where the text began.
  void WriteText(std::string_view AText, TAlignment AAlignment, bool ANewLine);
  // Cursor one line down; when printing, a new page when the next line
  // would cross the bottom margin.
  void NewLine();
  // Footer and header of the ending page, the page number up, the next page
  // (when printing), its footer and header, the cursor reset.
  void NewPage();
  // A table of plain text columns at the cursor, the cursor left below its
  // last row. The first row sets the column count; shorter rows count as
  // empty cells, longer ones are cut; a column without an entry in
  // AColumns is left-justified without caption. No rows draw nothing.
  void DrawTable(bool AShowHeader, const TIPOColumnInfoRecArr& AColumns, const TStrArray2D& ARows);
  // Where DrawTable would put each column of the table at the cursor in
  // the current font, without drawing anything or moving the cursor: one
  // extent per column of the first row (none for no rows). Reports
  // progress like DrawTable's measuring pass; a cancel gives an empty
  // result.
  TIPOColumnExtentArr MeasureTable(bool AShowHeader, const TIPOColumnInfoRecArr& AColumns,
                                   const TStrArray2D& ARows);
  // Header and footer of the current page, each only when switched on.
  void DrawHeader();
  void DrawFooter();
  // A line from the cursor to the right margin.
  void DrawHorizontalLine();
  // A picture at (AX, AY). AWidth and AHeight both at least 1: stretched to
  // them; one of them below 1: scaled to the other keeping the aspect; both
  // below 1: natural size. A picture with a zero side draws nothing. The
  // alignment places it: left edge AX, right edge AX from the surface's
  // right edge, or centred on AX. Sets LastGraphicWidth/Height.
  void DrawGraphic(const QImage& APicture, int32_t AX, int32_t AY, int32_t AWidth,
                   int32_t AHeight, TAlignment AAlignment);
  // DrawGraphic with a BMP, JPEG or PNG file (kind by extension); a missing
  // file, another extension or a picture that does not decode is skipped.
  void DrawGraphicFile(const std::string& AFileName, int32_t AX, int32_t AY, int32_t AWidth,
                       int32_t AHeight, TAlignment AAlignment);

  // Every "%PAGE_NUMBER%" (exact case) replaced by PageNumber.
  std::string ReplacePageNumber(std::string_view AText) const;
  // 0 for "", 1 for a text without CRLF, else the number of CRLF + 1.
  static int32_t CountTextLines(std::string_view AText);

  // --- Output -----------------------------------------------------------
  // Draws the footer and header of the current page when they are on and
  // not drawn yet, and crops the picture to its visible size.
  void FinishPage();
  // FinishPage, then (printing) ends the job; a cancelled job is given up
  // instead (its target discards what it had). Returns Ok(). Nothing is
  // drawn after the job ended. Pictures need no Finish; a print job that is
  // destroyed unfinished is finished then.
  bool Finish();
  // The finished picture (FinishPage first); a null image when printing,
  // when the size was refused or for a surface of zero size. Owned by the
  // object; valid until the next drawing call or its destruction.
  const QImage& GetBitmap();
  // Write the finished picture; false for an empty name (nothing written),
  // a refused or empty picture (JPEG: also a side above kIPOMaxJpegSide) or
  // a failed write. The file is replaced only when the whole new file was
  // written (TSaveFile: a symbolic link stays and its file is written);
  // LastError() tells why a save failed, LastSaveError() the system's error
  // number behind it.
  bool SaveAsBMP(const std::string& AFileName);
  bool SaveAsJPG(const std::string& AFileName);
  bool SaveAsPNG(const std::string& AFileName);
  // Not supported: writes nothing and returns false.
  bool SaveAsGIF(const std::string& AFileName);

 private:
  explicit TImageAndPrintObj(int32_t AMode);

  enum class TSaveKind { Bmp, Png, Jpeg };
  bool SaveBitmap(const std::string& AFileName, TSaveKind AKind);
  void SetError(TIPOFailure AFailure, std::string AMessage, bool AFatal, std::string ADetail = {});
  // The column widths of a table in the current font (captions in bold
  // alone), with each cell's width in ACellWidths when it is not null.
  // False when the progress routine cancelled the work.
  bool MeasureColumns(bool AShowHeader, const TIPOColumnInfoRecArr& AColumns, const TStrArray2D& ARows,
                      int64_t AProgressTotal, std::vector<int64_t>& AWidths,
                      std::vector<int32_t>* ACaptionWidths, std::vector<int32_t>* ACellWidths);
  void ApplyFontStyle();
  void FontChanged();
  const QFontMetrics& Metrics();
  QPainter* Canvas();
  void ClosePainter();
  void ResizeSurface(int64_t AWidth, int64_t AHeight);
  bool EnsureCapacity(int32_t AWidth, int32_t AHeight);
  void FillSurface(int32_t AX, int32_t AY, int32_t AWidth, int32_t AHeight);
  void GrowTo(int64_t AWidth, int64_t AHeight);
  void PaintText(int32_t AX, int32_t AY, const QString& AText, int32_t ATextWidth);
  int64_t BlockHeight(int64_t ALines);
  void AdvanceY(int64_t ADelta);
  // The progress routine for ADone of ATotal; false (and the object
  // cancelled) when it asked to stop.
  bool ReportProgress(int64_t ADone, int64_t ATotal);
  bool PageInRange() const;

  int32_t mode_;
  bool autoSize_ = false;
  std::string fontName_;
  int32_t fontSize_ = 0;
  TColor fontColor_ = clBlack;
  bool fontBold_ = false;
  bool fontItalic_ = false;
  bool fontUnderline_ = false;
  bool fontStrikeOut_ = false;
  TColor colorBackground_ = clBlack;
  int32_t width_ = 0;
  int32_t height_ = 0;
  double lineSpacing_ = 0;
  double colSpacing_ = 0;
  double marginTop_ = 0;
  double marginRight_ = 0;
  double marginBottom_ = 0;
  double marginLeft_ = 0;
  int32_t pageNumber_ = 1;
  bool footer_ = false;
  bool footerLine_ = true;
  std::string footerTextLeft_;
  std::string footerTextRight_;
  std::string footerTextCenter_;
  bool header_ = false;
  bool headerLine_ = true;
  std::string headerTextLeft_;
  std::string headerTextRight_;
  std::string headerTextCenter_;
  std::string headerGraphicFile_;
  TAlignment headerGraphicPosition_ = taRightJustify;
  TColor tableAdvHeaderColorBackground_ = 0xC47244;
  TColor tableAdvHeaderColorText_ = 0xFFFFFF;
  TColor tableAdvDataColorBackground_ = 0xF3E2D9;
  TColor tableAdvDataColorText_ = 0;
  TColor tableAdvBorderColor_ = 0xC47244;

  bool footerDone_ = false;
  bool headerDone_ = false;
  int32_t marginTopPx_ = 0;
  int32_t marginRightPx_ = 0;
  int32_t marginBottomPx_ = 0;
  int32_t marginLeftPx_ = 0;
  int32_t lineSpacingPx_ = 0;
  int32_t colSpacingPx_ = 0;
  int32_t cursorX_ = 0;
  int32_t cursorY_ = 0;
  bool atFirstLine_ = true;
  int32_t lastGraphicHeight_ = 0;
  int32_t lastGraphicWidth_ = 0;

  // Canvas state. The brush starts white and changes only through
  // SetColorBackground (the growing picture stores its white background
  // without touching it).
  TColor brushColor_ = clWhite;
  QFont font_;
  std::optional<QFontMetrics> metrics_;
  bool painterFontStale_ = true;
  // The bitmap: at least Width x Height, cropped to it by FinishPage.
  QImage image_;
  QImage metricsImage_;  // 1 x 1 at the picture density, for measuring
  std::unique_ptr<QPainter> imagePainter_;
  bool refused_ = false;
  // Printing.
  std::unique_ptr<TIPOPageTarget> target_;
  bool jobActive_ = false;
  int32_t resolutionX_ = 72;  // what a missing printer reports
  int32_t resolutionY_ = 72;
  // Set while a header or footer is drawn: their lines never start a page
  // (on a page too small for them that would recurse without end).
  bool drawingHeaderFooter_ = false;
  bool failed_ = false;
  std::string lastError_;
  int lastSaveError_ = 0;
  TIPOFailure lastFailure_ = TIPOFailure::None;
  std::string lastFailureDetail_;
  // Long work.
  TIPOProgressProc progress_;
  bool cancelled_ = false;
  bool stopped_ = false;
  bool measureOnly_ = false;
  int32_t pageFrom_ = 0;
  int32_t pageTo_ = 0;
};

}  // namespace tally
