// The list's spreadsheet files, pictures and print job: every one of them
// starts from the export table and the export options and hands the work to
// a core writer (XLSX, ODS, DIF) or to the renderer. Nothing here changes
// list state.
#include "core/QKLColumnSpecificationObj.h"
#include "core/QKLDocDIF.h"
#include "core/QKLDocODSMinimal.h"
#include "core/QKLDocXLSXMinimal.h"
#include "core/QKLImageAndPrintObj.h"
#include "filelist/FileListView.h"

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
  size_t pos = 0;
  for (int32_t k = 0; k < ALines; ++k) {
    const size_t next = AText.find(kLineBreak, pos);
    if (next == std::string::npos) return 0;  // at most ALines lines
    pos = next + kLineBreak.size();
  }
  if (pos >= AText.size()) return 0;
  int64_t leftOut = 1;
  for (size_t next = AText.find(kLineBreak, pos); next != std::string::npos;
       next = AText.find(kLineBreak, next + kLineBreak.size())) {
    if (next + kLineBreak.size() < AText.size()) ++leftOut;
  }
  AText.resize(pos);
  return leftOut;
}

}  // namespace

namespace {

// The XLSX and ODS saves: the export table with its caption rows, text
// cells, widths taken from the contents.
template <typename TDoc>
bool SaveAsSpreadsheet(const TFileListView& AList, TDoc& ADoc, const std::string& AFileName) {
  const std::unique_ptr<TColumnSpecificationObj> spec = AList.BuildColumnSpecification();
  ADoc.SetDynamicCellFormat(false);
  ADoc.SetDynamicColumnWidth(true);
  ADoc.ColumnSpecifications().Assign(*spec);
  TStrArray2D table;
  AList.GetExportTable(true, table, true);
  ADoc.SetData(std::move(table));
  return ADoc.SaveToFile(AFileName);
}

}  // namespace

std::unique_ptr<TColumnSpecificationObj> TFileListView::BuildColumnSpecification() const {
  auto spec = std::make_unique<TColumnSpecificationObj>();
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormats(formats);
  for (const TFileListViewExportColumnFormatInfo& format : formats) {
    spec->Add(csDataStr, csWidthDynamic, 0.0, AlignmentToCSAlignment(format.Alignment));
  }
  return spec;
}

bool TFileListView::SaveAsXLSX(const std::string& AFileName) const {
  TDocXLSXMinimal doc;
  return SaveAsSpreadsheet(*this, doc, AFileName);
}

bool TFileListView::SaveAsODS(const std::string& AFileName) const {
  TDocODSMinimal doc;
  return SaveAsSpreadsheet(*this, doc, AFileName);
}

bool TFileListView::SaveAsDIF(const std::string& AFileName) const {
  const std::unique_ptr<TColumnSpecificationObj> spec = BuildColumnSpecification();
  TDocDIF doc;
  doc.ColumnSpecifications().Assign(*spec);
  TStrArray2D table;
  GetExportTable(true, table, true);
  doc.SetData(std::move(table));
  doc.SetSheetName(FileListTitle());
  return doc.SaveToFile(AFileName);
}

std::unique_ptr<TImageAndPrintObj> TFileListView::CreateExportImage(
    int32_t AMode, std::unique_ptr<TIPOPageTarget> ATarget, int32_t AMaxRows) const {
  std::unique_ptr<TImageAndPrintObj> obj;
  if (AMode == kExportRenderImage) {
    obj = TImageAndPrintObj::CreateImage(kExportImageInitialSide, kExportImageInitialSide,
                                         exportFormat_.ImageBackgroundColor);
  } else {
    // Modes other than the print job draw the print layout on a picture.
    const bool printing = AMode == kExportRenderPrinter;
    obj = TImageAndPrintObj::CreatePrinterOrAuto(!printing, std::string(),
                                                 printing ? std::move(ATarget) : nullptr);
  }
  RenderToImageObj(AMode, *obj, AMaxRows);
  return obj;
}

int64_t TFileListView::RenderToImageObj(int32_t AMode, TImageAndPrintObj& AImageObj,
                                        int32_t AMaxRows) const {
  const TFileListViewExportFormatInfo& options = exportFormat_;
  bool textStyle = false;
  if (AMode == kExportRenderImage) {
    AImageObj.SetAutoSize(true);
    AImageObj.SetFontSize(options.ImageFontSize);
    AImageObj.SetFontName(options.ImageFontName);
    AImageObj.SetFontColor(options.ImageFontColor);
    AImageObj.SetLineSpacing(static_cast<double>(options.ImageLineSpacing));
    AImageObj.SetColorBackground(options.ImageBackgroundColor);
    AImageObj.SetMarginTop(options.ImageMargins[kMarginTop]);
    AImageObj.SetMarginRight(options.ImageMargins[kMarginRight]);
    AImageObj.SetMarginLeft(options.ImageMargins[kMarginLeft]);
    AImageObj.SetMarginBottom(options.ImageMargins[kMarginBottom]);
    textStyle = options.ImageTextStyle;
  } else {
    AImageObj.SetFontSize(options.PrintFontSize);
    AImageObj.SetFontName(options.PrintFontName);
    AImageObj.SetFontColor(options.PrintFontColor);
    AImageObj.SetLineSpacing(options.PrintLineSpacing);
    AImageObj.SetMarginTop(options.PrintMargins[kMarginTop]);
    AImageObj.SetMarginRight(options.PrintMargins[kMarginRight]);
    AImageObj.SetMarginLeft(options.PrintMargins[kMarginLeft]);
    AImageObj.SetMarginBottom(options.PrintMargins[kMarginBottom]);
    textStyle = options.PrintTextStyle;
  }

  if (textStyle) {
    AImageObj.SetFontName(options.MonospaceFontName);
    AImageObj.ResetCursor();
    std::string text;
    BuildExportText(kExportTextTXT, text);
    const int64_t leftOut = AMaxRows >= 0 ? CutTextLines(text, AMaxRows) : 0;
    AImageObj.WriteText(text, taLeftJustify, true);
    return leftOut;
  }

  const bool grouped = ExportGroupingApplies();
  const bool headerRow = options.ColumnHeaders && !(grouped && options.GroupColumnHeaders);
  AImageObj.ResetCursor();
  if (options.OverallHeading && !options.OverallHeadingText.empty()) {
    AImageObj.SetFontBold(true);
    AImageObj.WriteLine(options.OverallHeadingText, taLeftJustify, true);
    AImageObj.WriteLine("", taLeftJustify, true);
    AImageObj.SetFontBold(false);
  }

  TStrArray2D table;
  GetExportTable(false, table, true);
  int64_t leftOut = 0;
  if (AMaxRows >= 0 && table.size() > static_cast<size_t>(AMaxRows)) {
    leftOut = static_cast<int64_t>(table.size() - static_cast<size_t>(AMaxRows));
    table.resize(static_cast<size_t>(AMaxRows));
  }
  TFileListViewExportColumnFormatInfoArray formats;
  GetExportColumnFormats(formats);
  TIPOColumnInfoRecArr columns;
  columns.reserve(formats.size());
  for (TFileListViewExportColumnFormatInfo& format : formats) {
    columns.push_back({format.Alignment, std::move(format.Caption)});
  }
  AImageObj.DrawTable(headerRow, columns, table);

  if (HasTotals()) {
    if (grouped) AImageObj.WriteLine("", taLeftJustify, true);
    AImageObj.SetFontItalic(true);
    std::string totals;
    GetTotalsText(totals);
    AImageObj.WriteLine(totals, taLeftJustify, true);
  }
  return leftOut;
}

bool TFileListView::SaveAsBMP(const std::string& AFileName) const {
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

bool TFileListView::PrintListTo(std::unique_ptr<TIPOPageTarget> ATarget,
                                const std::string& ADocumentTitle) const {
  if (!ATarget) return false;
  std::unique_ptr<TImageAndPrintObj> obj =
      TImageAndPrintObj::CreatePrinterOrAuto(false, ADocumentTitle, std::move(ATarget));
  if (!obj->Ok()) return false;  // the job could not start
  RenderToImageObj(kExportRenderPrinter, *obj);
  return obj->Finish();
}

bool TFileListView::PrintListToPDF(const std::string& AFileName,
                                   const std::string& ADocumentTitle) const {
  if (AFileName.empty()) return false;
  return PrintListTo(std::make_unique<TIPOPdfTarget>(AFileName), ADocumentTitle);
}

}  // namespace tally
