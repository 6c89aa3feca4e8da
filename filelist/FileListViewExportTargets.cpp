// The list's spreadsheet files, pictures and print job: every one of them
// starts from the export table and the export options and hands the work to
// a core writer (XLSX, ODS, DIF) or to the renderer. Nothing here changes
// list state.
#include "core/QKLColumnSpecificationObj.h"
#include "core/QKLDocODSMinimal.h"
#include "core/QKLDocXLSXMinimal.h"
#include "core/QKLImageAndPrintObj.h"
#include "filelist/FileListExportCells.h"
#include "filelist/FileListView.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace tally {

namespace {

// Picture the image layout starts from; it grows with what is drawn.
constexpr int32_t kExportImageInitialSide = 10;

constexpr std::string_view kLineBreak = "\r\n";

// The first ALines lines of a CRLF text (each with its break) and how many
// lines were left out.
int64_t CutTextLines(std::string& AText, int32_t ALines) {
  // For "a", "b", "c" joined by CRLF and ALines 1, pos becomes 3 after the loop. The break found
  // at 4 has text behind it, so leftOut goes from 1 to 2, and the text is cut to "a" with its
  // break.
  size_t pos = 0;
  for (int32_t k = 0; k < ALines; ++k) {
    const size_t next = AText.find(kLineBreak, pos);
    if (next == std::string::npos) return 0;  // at most ALines lines
    pos = next + kLineBreak.size();
  }
  // The text ends right after the last line to keep, so nothing is left out.
  if (pos >= AText.size()) return 0;
  int64_t leftOut = 1;
  for (size_t next = AText.find(kLineBreak, pos); next != std::string::npos;
       next = AText.find(kLineBreak, next + kLineBreak.size())) {
    // A break that ends the text starts no further line and is not counted.
    if (next + kLineBreak.size() < AText.size()) ++leftOut;
  }
  AText.resize(pos);
  return leftOut;
}

}  // namespace

namespace {

// The XLSX and ODS saves: the export table with its caption rows, text
// cells, widths taken from the contents; its rows are formatted as the
// writer walks them (twice: once for the widths).
// AProgress (may be empty) sees the rows written and can stop the save.
template <typename TDoc>
bool SaveAsSpreadsheet(const TFileListView& AList, TDoc& ADoc, const std::string& AFileName, int* AError,
                       const TFileListView::TExportProgress& AProgress) {
  const std::unique_ptr<TColumnSpecificationObj> spec = AList.BuildColumnSpecification();
  ADoc.SetDynamicCellFormat(false);
  ADoc.SetDynamicColumnWidth(true);
  ADoc.ColumnSpecifications().Assign(*spec);
  TFileListExportTableRows rows(AList, true, true);
  // Whether the progress routine stopped the save (not a failure).
  bool stopped = false;
  // The wrapper remembers that the stop came from the progress routine. SaveToFile returns false
  // for a stop and for a failure alike, and the error number below has to tell them apart. Only
  // the address of this object is handed on, so it must live until the save is over.
  const TFileListView::TExportProgress progress = [&](int64_t ADone, int64_t ATotal) {
    stopped = !AProgress(ADone, ATotal);
    return !stopped;
  };
  // Without a routine the wrapper is not installed, since calling an empty std::function throws.
  if (AProgress) rows.SetProgress(&progress);
  ADoc.SetRowSource(&rows);
  const bool ok = ADoc.SaveToFile(AFileName);
  // The document belongs to the caller and outlives rows, so it must not keep a pointer to this
  // local object.
  ADoc.SetRowSource(nullptr);
  // A false result with error number 0 therefore means that the user stopped the save; any real
  // failure is translated from the document's two error values.
  if (AError != nullptr) {
    *AError = ok || stopped ? 0 : ZipSaveErrorNumber(ADoc.LastError(), ADoc.LastSystemError());
  }
  return ok;
}

}  // namespace

namespace {

// The layout options of a mode: the image options in mode 0, the print
// options in the others.
void ApplyRenderLayout(int32_t AMode, const TFileListViewExportFormatInfo& AOptions,
                       TImageAndPrintObj& AImageObj) {
  // Only the image branch sets auto size and a background colour. The print branch leaves both as
  // the renderer was created, so it can serve a print job as well as a picture with the print
  // layout.
  if (AMode == TFileListView::kExportRenderImage) {
    AImageObj.SetAutoSize(true);
    AImageObj.SetFontSize(AOptions.ImageFontSize);
    AImageObj.SetFontName(AOptions.ImageFontName);
    AImageObj.SetFontColor(AOptions.ImageFontColor);
    AImageObj.SetLineSpacing(static_cast<double>(AOptions.ImageLineSpacing));
    AImageObj.SetColorBackground(AOptions.ImageBackgroundColor);
    AImageObj.SetMarginTop(AOptions.ImageMargins[kMarginTop]);
    AImageObj.SetMarginRight(AOptions.ImageMargins[kMarginRight]);
    AImageObj.SetMarginLeft(AOptions.ImageMargins[kMarginLeft]);
    AImageObj.SetMarginBottom(AOptions.ImageMargins[kMarginBottom]);
  } else {
    AImageObj.SetFontSize(AOptions.PrintFontSize);
    AImageObj.SetFontName(AOptions.PrintFontName);
    AImageObj.SetFontColor(AOptions.PrintFontColor);
    AImageObj.SetLineSpacing(AOptions.PrintLineSpacing);
    AImageObj.SetMarginTop(AOptions.PrintMargins[kMarginTop]);
    AImageObj.SetMarginRight(AOptions.PrintMargins[kMarginRight]);
    AImageObj.SetMarginLeft(AOptions.PrintMargins[kMarginLeft]);
    AImageObj.SetMarginBottom(AOptions.PrintMargins[kMarginBottom]);
  }
}

bool TextStyleOf(int32_t AMode, const TFileListViewExportFormatInfo& AOptions) {
  return AMode == TFileListView::kExportRenderImage ? AOptions.ImageTextStyle : AOptions.PrintTextStyle;
}

// A renderer of the mode's picture surface (mode 0 a picture in the image
// background, any other a growing white picture), not drawn on yet.
std::unique_ptr<TImageAndPrintObj> NewPictureRenderer(int32_t AMode, TColor ABackground) {
  if (AMode == TFileListView::kExportRenderImage) {
    return TImageAndPrintObj::CreateImage(kExportImageInitialSide, kExportImageInitialSide, ABackground);
  }
  return TImageAndPrintObj::CreatePrinterOrAuto(true, std::string(), nullptr);
}

}  // namespace

// Adds one specification per export column, in the order of GetExportColumnFormats. Each column is
// declared as text, because the cells arrive already formatted, and has a dynamic width, so the
// 0.0 is no real width.
std::unique_ptr<TColumnSpecificationObj> TFileListView::BuildColumnSpecification() const {
  auto spec = std::make_unique<TColumnSpecificationObj>();
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormats(formats);
  for (const TFileListViewExportColumnFormatInfo& format : formats) {
    spec->Add(csDataStr, csWidthDynamic, 0.0, AlignmentToCSAlignment(format.Alignment));
  }
  return spec;
}

bool TFileListView::SaveAsXLSX(const std::string& AFileName, int* AError, const TExportProgress& AProgress) const {
  TDocXLSXMinimal doc;
  return SaveAsSpreadsheet(*this, doc, AFileName, AError, AProgress);
}

bool TFileListView::SaveAsODS(const std::string& AFileName, int* AError, const TExportProgress& AProgress) const {
  TDocODSMinimal doc;
  return SaveAsSpreadsheet(*this, doc, AFileName, AError, AProgress);
}

// ATarget is used only by the print mode; in the other modes it is destroyed unused when the call
// returns. The job is not finished here: a caller that prints has to call Finish on the result, as
// PrintListTo does.
std::unique_ptr<TImageAndPrintObj> TFileListView::CreateExportImage(
    int32_t AMode, std::unique_ptr<TIPOPageTarget> ATarget, int32_t AMaxRows) const {
  std::unique_ptr<TImageAndPrintObj> obj;
  if (AMode == kExportRenderPrinter) {
    obj = TImageAndPrintObj::CreatePrinterOrAuto(false, std::string(), std::move(ATarget));
  } else {
    // Modes other than the print job draw the print layout on a picture.
    obj = NewPictureRenderer(AMode, exportFormat_.ImageBackgroundColor);
  }
  RenderToImageObj(AMode, *obj, AMaxRows);
  return obj;
}

// Returns how many table rows, or text lines in text style, AMaxRows left out.
int64_t TFileListView::RenderToImageObj(int32_t AMode, TImageAndPrintObj& AImageObj,
                                        int32_t AMaxRows) const {
  return RenderPrepared(PrepareRender(AMode, AMaxRows), AImageObj);
}

// Collects everything a drawing needs into one value, options included. RenderPrepared,
// CreatePreparedImage and PrintOverflow then read that value and not the list, so later changes to
// the list's options do not reach a prepared render.
TFileListView::TFileListViewPreparedRender TFileListView::PrepareRender(int32_t AMode,
                                                                        int32_t AMaxRows) const {
  TFileListViewPreparedRender render;
  render.Mode = AMode;
  render.Options = exportFormat_;
  const TFileListViewExportFormatInfo& options = exportFormat_;
  render.TextStyle = TextStyleOf(AMode, options);
  if (render.TextStyle) {
    BuildExportText(kExportTextTXT, render.Text);
    // The limit counts lines of the finished text, so headings, captions and rules use it up too.
    // The column widths still come from the whole list, because the cut is made after the text is
    // built.
    if (AMaxRows >= 0) render.LeftOut = CutTextLines(render.Text, AMaxRows);
    return render;
  }
  const bool grouped = ExportGroupingApplies();
  // When each group shows its own captions, a caption row on top would repeat them.
  render.HeaderRow = options.ColumnHeaders && !(grouped && options.GroupColumnHeaders);
  if (options.OverallHeading) render.Heading = options.OverallHeadingText;
  // The table is requested without a header because DrawTable gets the captions separately through
  // the column infos.
  GetExportTable(false, render.Table, true);
  // The limit applies to finished table rows, group rows included. A table of 120 rows with
  // AMaxRows 50 keeps the first 50 and reports 70 left out.
  if (AMaxRows >= 0 && render.Table.size() > static_cast<size_t>(AMaxRows)) {
    render.LeftOut = static_cast<int64_t>(render.Table.size() - static_cast<size_t>(AMaxRows));
    render.Table.resize(static_cast<size_t>(AMaxRows));
  }
  GetExportColumnFormats(render.Columns);
  render.Totals = HasTotals();
  render.GroupedTotalsGap = grouped;
  // The totals are requested without the row limit, so a shortened picture still shows the same
  // totals line as the full one.
  if (render.Totals) GetTotalsText(render.TotalsText);
  return render;
}

int64_t TFileListView::RenderPrepared(const TFileListViewPreparedRender& ARender,
                                      TImageAndPrintObj& AImageObj) {
  ApplyRenderLayout(ARender.Mode, ARender.Options, AImageObj);
  if (ARender.TextStyle) {
    // Must follow ApplyRenderLayout, which sets the proportional or other font of the mode. The
    // TXT layout aligns columns by counting characters, so they line up only when all characters
    // are equally wide.
    AImageObj.SetFontName(ARender.Options.MonospaceFontName);
    AImageObj.ResetCursor();
    AImageObj.WriteText(ARender.Text, taLeftJustify, true);
    return ARender.LeftOut;
  }
  AImageObj.ResetCursor();
  if (!ARender.Heading.empty()) {
    AImageObj.SetFontBold(true);
    AImageObj.WriteLine(ARender.Heading, taLeftJustify, true);
    AImageObj.WriteLine("", taLeftJustify, true);
    // Bold has to go off again before the table, which would otherwise be drawn with it.
    AImageObj.SetFontBold(false);
  }
  TIPOColumnInfoRecArr columns;
  columns.reserve(ARender.Columns.size());
  for (const TFileListViewExportColumnFormatInfo& format : ARender.Columns) {
    columns.push_back({format.Alignment, format.Caption});
  }
  AImageObj.DrawTable(ARender.HeaderRow, columns, ARender.Table);
  // A renderer that stopped during the table gets no totals line.
  if (ARender.Totals && !AImageObj.Stopped()) {
    if (ARender.GroupedTotalsGap) AImageObj.WriteLine("", taLeftJustify, true);
    AImageObj.SetFontItalic(true);
    AImageObj.WriteLine(ARender.TotalsText, taLeftJustify, true);
  }
  return ARender.LeftOut;
}

// Draws on a picture in any mode; a render prepared for printing gets the growing white picture
// with the print layout. The number of rows left out is not returned here but can be read from
// ARender.LeftOut.
std::unique_ptr<TImageAndPrintObj> TFileListView::CreatePreparedImage(
    const TFileListViewPreparedRender& ARender, std::function<bool(int64_t, int64_t)> AProgress) {
  std::unique_ptr<TImageAndPrintObj> obj = NewPictureRenderer(ARender.Mode, ARender.Options.ImageBackgroundColor);
  obj->SetProgressProc(std::move(AProgress));
  RenderPrepared(ARender, *obj);
  return obj;
}

// Answers in two steps. A lower bound of the height, reckoned from line counts alone, rejects
// lists that are far too long without formatting a row. Only lists that pass it are prepared in
// full and run through the same drawing code as a real picture, in measuring mode.
TFileListView::TFileListViewExportImageSize TFileListView::GetExportImageSize(int32_t AMode,
                                                                              int64_t AMaxSide) const {
  TFileListViewExportImageSize size;
  const TFileListViewExportFormatInfo& options = exportFormat_;
  const bool textStyle = TextStyleOf(AMode, options);
  const std::unique_ptr<TImageAndPrintObj> probe = NewPictureRenderer(AMode, options.ImageBackgroundColor);
  probe->SetMeasureOnly(true);
  ApplyRenderLayout(AMode, options, *probe);
  if (textStyle) probe->SetFontName(options.MonospaceFontName);
  const int64_t lineHeight = probe->LineHeight();
  const int64_t spacing = probe->LineSpacingPx();
  // One operand is widened first so that the sum is made in 64 bits.
  const int64_t margins = int64_t{probe->MarginTopPx()} + probe->MarginBottomPx();
  size.RowHeight = lineHeight + spacing;

  // Lines besides the item rows that are known without building anything:
  // caption row, heading and its blank line, totals line and its gap. The
  // group rows come on top of these, so this is a lower bound.
  const bool grouped = ExportGroupingApplies();
  int64_t fixedLines = 0;
  if (!textStyle) {
    if (options.ColumnHeaders && !(grouped && options.GroupColumnHeaders)) ++fixedLines;
    if (options.OverallHeading && !options.OverallHeadingText.empty()) fixedLines += 2;
    if (HasTotals()) fixedLines += grouped ? 2 : 1;
  }
  size.ItemRows = static_cast<int64_t>(fileItems_.size());
  const int64_t lowerLines = size.ItemRows + fixedLines;
  // Spacing lies only between lines, hence one less than the line count. With margins 20, line
  // height 15 and spacing 5, 100 lines give 20 + 1500 + 495 = 2015.
  const int64_t lowerHeight = margins + lowerLines * lineHeight + std::max<int64_t>(lowerLines - 1, 0) * spacing;
  if (lowerHeight > AMaxSide) {
    size.Rows = lowerLines;
    size.Height = lowerHeight;
    size.Fits = false;
    const int64_t over = lowerHeight - AMaxSide;
    // The surplus is rounded up to whole rows. With 100 item rows, a surplus of 15 and a row
    // height of 20, (15 + 19) / 20 = 1 row has to go, so MaxRows is 99. The inner max prevents a
    // division by zero. The width is not measured on this path.
    size.MaxRows = std::max<int64_t>(size.ItemRows - (over + size.RowHeight - 1) / std::max<int64_t>(size.RowHeight, 1), 0);
    return size;
  }

  // Small enough to be worth measuring: the whole picture, measured only.
  const TFileListViewPreparedRender render = PrepareRender(AMode);
  RenderPrepared(render, *probe);
  size.Width = probe->Width();
  size.Height = probe->Height();
  if (textStyle) {
    size.Rows = TImageAndPrintObj::CountTextLines(render.Text);
  } else {
    // The table holds item and group rows; the caption, heading and totals lines are drawn outside
    // it and are added here.
    size.Rows = static_cast<int64_t>(render.Table.size()) + fixedLines;
  }
  // The renderer also refuses a picture whose pixels pass its memory
  // limit, even with both sides below AMaxSide.
  const int64_t maxHeight =
      std::min<int64_t>(AMaxSide, kIPOMaxBitmapBytes / (4 * std::max<int64_t>(size.Width, 1)));
  // Kept apart from the height because MaxRows is reckoned from the height alone and says nothing
  // about a picture that is too wide.
  size.TooWide = size.Width > AMaxSide;
  size.Fits = !size.TooWide && size.Height <= maxHeight;
  // With a row height of 20, 100 pixels to spare allow 5 rows more than the list has, so MaxRows
  // can exceed ItemRows. If 50 pixels are missing, (50 + 19) / 20 = 3 rows must go.
  const int64_t room = maxHeight - size.Height;
  size.MaxRows = room >= 0 ? size.ItemRows + room / std::max<int64_t>(size.RowHeight, 1)
                           : std::max<int64_t>(size.ItemRows - (-room + size.RowHeight - 1) / std::max<int64_t>(size.RowHeight, 1), 0);
  return size;
}

// Finds what would run past the right edge of the job's page. Text style gives just a flag, a
// table the captions of the columns concerned. The third member of the result is true when the
// progress routine cancelled the check, and the other two then say nothing.
TFileListView::TFileListViewPrintOverflow TFileListView::PrintOverflow(
    const TFileListViewPreparedRender& ARender, TImageAndPrintObj& AJob,
    std::function<bool(int64_t, int64_t)> AProgress) {
  TFileListViewPrintOverflow overflow;
  ApplyRenderLayout(kExportRenderPrinter, ARender.Options, AJob);
  AJob.ResetCursor();
  const int64_t pageWidth = AJob.Width();
  if (ARender.TextStyle) {
    AJob.SetFontName(ARender.Options.MonospaceFontName);
    const std::string_view text = ARender.Text;
    const int64_t lines = TImageAndPrintObj::CountTextLines(text);
    int64_t line = 0;
    for (size_t pos = 0; pos < text.size(); ++line) {
      if (line % kIPOProgressRowStep == 0 && AProgress && !AProgress(line, lines)) {
        return {{}, false, true};
      }
      size_t end = text.find(kLineBreak, pos);
      if (end == std::string_view::npos) end = text.size();
      // The loop only measures, so CursorX stays at the start of the line and supplies the left
      // offset. One line that is too wide settles the answer, and the search ends there.
      if (AJob.CursorX() + int64_t{AJob.TextWidth(text.substr(pos, end - pos))} > pageWidth) {
        overflow.LinesTooWide = true;
        break;
      }
      // For a last line without a break, end is the text size, so pos moves past it and the loop
      // ends.
      pos = end + kLineBreak.size();
    }
    return overflow;
  }
  TIPOColumnInfoRecArr columns;
  columns.reserve(ARender.Columns.size());
  for (const TFileListViewExportColumnFormatInfo& format : ARender.Columns) {
    columns.push_back({format.Alignment, format.Caption});
  }
  AJob.SetProgressProc(std::move(AProgress));
  const TIPOColumnExtentArr extents = AJob.MeasureTable(ARender.HeaderRow, columns, ARender.Table);
  // The job belongs to the caller and may go on to print; the routine passed for this check must
  // not be called from there.
  AJob.SetProgressProc({});
  if (AJob.Cancelled()) return {{}, false, true};
  for (size_t c = 0; c < extents.size(); ++c) {
    // A column that ends exactly at the page width still fits: left 500 and width 100 pass on a
    // page of 600, width 101 does not.
    if (extents[c].Left + extents[c].Width <= pageWidth) continue;
    // An extent without a column info is reported with an empty caption, so the overflow is still
    // noticed.
    overflow.Columns.push_back(c < columns.size() ? columns[c].Caption : std::string());
  }
  return overflow;
}

bool TFileListView::SaveAsBMP(const std::string& AFileName) const {
  // Refuses an empty name before the costly drawing of the whole list; the PNG and JPG saves do
  // the same.
  if (AFileName.empty()) return false;
  return CreateExportImage(kExportRenderImage)->SaveAsBMP(AFileName);
}

bool TFileListView::SaveAsPNG(const std::string& AFileName) const {
  if (AFileName.empty()) return false;
  return CreateExportImage(kExportRenderImage)->SaveAsPNG(AFileName);
}

bool TFileListView::SaveAsJPG(const std::string& AFileName) const {
  if (AFileName.empty()) return false;
  return CreateExportImage(kExportRenderImage)->SaveAsJPG(AFileName);
}

// Takes over the target in every case, even when the job cannot start. True needs a target, a
// started job and a successful Finish.
bool TFileListView::PrintListTo(std::unique_ptr<TIPOPageTarget> ATarget,
                                const std::string& ADocumentTitle) const {
  if (!ATarget) return false;
  // The renderer is created here and not through CreateExportImage, which passes an empty document
  // title.
  std::unique_ptr<TImageAndPrintObj> obj =
      TImageAndPrintObj::CreatePrinterOrAuto(false, ADocumentTitle, std::move(ATarget));
  if (!obj->Ok()) return false;  // the job could not start
  RenderToImageObj(kExportRenderPrinter, *obj);
  return obj->Finish();
}

bool TFileListView::PrintListToPDF(const std::string& AFileName,
                                   const std::string& ADocumentTitle) const {
  // Checked before the PDF target is constructed for that name.
  if (AFileName.empty()) return false;
  return PrintListTo(std::make_unique<TIPOPdfTarget>(AFileName), ADocumentTitle);
}

}  // namespace tally
