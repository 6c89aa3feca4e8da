#include "filelist/FileListView.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "FileListTestUtil.h"
#include "controls/QKLPrinterTarget.h"
#include "core/DocWriterTestSupport.h"
#include "core/QKLColumnSpecificationObj.h"
#include "core/QKLImageAndPrintObj.h"
#include "core/QKLNumberFormat.h"
#include "core/QKLTextFiles.h"
#include "filelist/FileListViewWidgetOutputs.h"

using namespace tally;
using namespace tally::filelisttest;
using tally::testing::PythonHasModule;
using tally::testing::RunPythonJson;
using tally::testing::Slurp;
using tally::testing::Spit;

namespace {

constexpr const char* kSansFont = "DejaVu Sans";
constexpr const char* kMonoFont = "DejaVu Sans Mono";

bool HasTool(const char* name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

std::string RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(-1) || p.exitCode() != 0) return "<failed>";
  return p.readAllStandardOutput().toStdString();
}

// The "Pages:" figure of pdfinfo; -1 when it is not there.
int PdfPages(const std::string& file) {
  const std::string info = RunTool("pdfinfo", {QString::fromStdString(file)});
  const size_t at = info.find("Pages:");
  if (at == std::string::npos) return -1;
  return std::stoi(info.substr(at + 6));
}

// Every row padded with empty cells to the widest row, so that tables read
// back (which fill every row to the sheet's width) compare cell by cell.
TStrArray2D Padded(TStrArray2D ATable) {
  size_t width = 0;
  for (const TStrArray& row : ATable) width = std::max(width, row.size());
  for (TStrArray& row : ATable) row.resize(width);
  return ATable;
}

TStrArray2D JsonRows(const QJsonArray& ARows) {
  TStrArray2D table;
  for (const QJsonValue& row : ARows) {
    TStrArray cells;
    for (const QJsonValue& cell : row.toArray()) cells.push_back(cell.toString().toStdString());
    table.push_back(std::move(cells));
  }
  return table;
}

class ExportTargets : public ::testing::Test {
 protected:
  ExportTargets() : list(TestEnvironment()) {
    SetNumberFormat(NumberFormat{".", ","});
    TFileListViewExportFormatInfo& options = list.ExportFormat();
    options.ImageFontName = kSansFont;
    options.PrintFontName = kSansFont;
    options.MonospaceFontName = kMonoFont;
    list.StrRes().FileListTitle = "File List";
    SetColumns({flvColName, flvColSize, flvColPath});
  }
  ~ExportTargets() override { SetNumberFormat(saved); }

  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  int32_t AddFile(const std::string& AFolder, const std::string& AName, int64_t ASize) {
    TFileListViewItem item;
    item.FullPath = AFolder + "/" + AName;
    item.Ext = "TXT";
    item.Category = kFlvCategoryOther;
    item.Size = ASize;
    item.Date = 45356.5;
    item.PathLength = static_cast<int32_t>(item.FullPath.size());
    item.FolderLevel = 2;
    return list.AppendItem(std::move(item));
  }
  void AddFiles(int ACount, const std::string& AFolder = "/data") {
    for (int k = 0; k < ACount; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "item-%03d.txt", k);
      AddFile(AFolder, name, 1000 + k);
    }
  }
  void SetColumns(std::initializer_list<TFileListViewColumnType> AKinds) {
    TFileListViewColumnTypeIndexRecArr columns;
    for (TFileListViewColumnType kind : AKinds) columns.push_back({kind, 0});
    list.SetExportColumns(columns);
  }
  void SetNoTotals() {
    TFileListViewExportFormatInfo& o = list.ExportFormat();
    o.TotalsCount = o.TotalsSize = o.TotalsDuration = o.TotalsLineCount = o.TotalsCharCount =
        o.TotalsWordCount = false;
  }
  // Two folders, grouped by folder.
  void MakeGrouped() {
    AddFile("/data/a", "one.txt", 10);
    AddFile("/data/b", "two.txt", 20);
    AddFile("/data/a", "three.txt", 30);
    list.SetExportGroupColumnTypes({flvColFolder});
    list.SetExportGrouping(true);
    ASSERT_TRUE(list.ExportGroupingApplies());
  }

  QImage Picture(int32_t AMode = TFileListView::kExportRenderImage) const {
    std::unique_ptr<TImageAndPrintObj> obj = list.CreateExportImage(AMode);
    EXPECT_TRUE(obj->Ok()) << obj->LastError();
    return obj->GetBitmap().copy();
  }
  TStrArray2D Table() const {
    TStrArray2D table;
    list.GetExportTable(true, table, true);
    return table;
  }
  std::string Path(const char* AName) const { return dir.filePath(AName).toStdString(); }

  NumberFormat saved = GetNumberFormat();
  TFileListView list;
  QTemporaryDir dir;
};

}  // namespace

TEST_F(ExportTargets, ColumnSpecificationFollowsTheExportColumns) {
  list.ExportFormat().ColumnFormats[flvColPath].Alignment = taCenter;
  const std::unique_ptr<TColumnSpecificationObj> spec = list.BuildColumnSpecification();
  ASSERT_EQ(spec->Count(), 3);
  const TCSAlignment expected[] = {csAlignLeft, csAlignRight, csAlignCenter};
  for (int32_t c = 0; c < 3; ++c) {
    const TCSColumnRec& rec = spec->Columns()[static_cast<size_t>(c)];
    EXPECT_EQ(rec.DataType, csDataStr) << c;
    EXPECT_EQ(rec.WidthType, csWidthDynamic) << c;
    EXPECT_EQ(rec.Width, 0.0) << c;
    EXPECT_EQ(rec.Alignment, expected[c]) << c;
  }
  list.SetExportColumns({});
  EXPECT_EQ(list.BuildColumnSpecification()->Count(), 0);
}

// Every cell of the sheet, read by openpyxl, equals the export table; all
// cells are text (sizes included), alignments and widths come along.
TEST_F(ExportTargets, XLSXReadBackWithOpenpyxl) {
  if (!PythonHasModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  AddFile("/data", "a&<>'\"b.txt", 1023);
  AddFile("/data/\xC3\x9C" "bersicht", "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.txt", 5 << 20);
  const char* script =
      "import sys, json, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
      "rows = [['' if c.value is None else str(c.value) for c in row] for row in ws.iter_rows()]\n"
      "types = sorted({c.data_type for row in ws.iter_rows() for c in row})\n"
      "align = [ws.cell(ws.max_row, k).alignment.horizontal for k in (1, 2)]\n"
      "widths = [ws.column_dimensions[k].width for k in 'ABC']\n"
      "print(json.dumps([rows, types, align, widths]))\n";

  const std::string path = Path("list.xlsx");
  ASSERT_TRUE(list.SaveAsXLSX(path));
  std::string error;
  QJsonDocument json = RunPythonJson(script, {QString::fromStdString(path)}, error);
  ASSERT_FALSE(json.isNull()) << error;
  EXPECT_EQ(JsonRows(json.array()[0].toArray()), Table());
  EXPECT_EQ(Table()[0], (TStrArray{"Name", "Size", "Path"}));
  EXPECT_EQ(json.array()[1].toArray(), QJsonArray{"s"});
  EXPECT_EQ(json.array()[2].toArray()[0].toString(), "left");
  EXPECT_EQ(json.array()[2].toArray()[1].toString(), "right");
  for (const QJsonValue& width : json.array()[3].toArray()) EXPECT_GT(width.toDouble(), 0);

  // Without column headers the first row of the sheet is the first item.
  list.ExportFormat().ColumnHeaders = false;
  ASSERT_TRUE(list.SaveAsXLSX(path));
  json = RunPythonJson(script, {QString::fromStdString(path)}, error);
  ASSERT_FALSE(json.isNull()) << error;
  const TStrArray2D rows = JsonRows(json.array()[0].toArray());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "a&<>'\"b.txt");
}

TEST_F(ExportTargets, GroupedXLSXHoldsHeadingsAndCaptionRows) {
  if (!PythonHasModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  MakeGrouped();
  const std::string path = Path("grouped.xlsx");
  ASSERT_TRUE(list.SaveAsXLSX(path));
  std::string error;
  const QJsonDocument json = RunPythonJson(
      "import sys, json, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
      "print(json.dumps([['' if c.value is None else str(c.value) for c in row]"
      " for row in ws.iter_rows()]))\n",
      {QString::fromStdString(path)}, error);
  ASSERT_FALSE(json.isNull()) << error;
  const TStrArray2D table = Table();
  ASSERT_GT(table.size(), 3u);  // more than the items: headings, caption rows
  EXPECT_EQ(JsonRows(json.array()), Padded(table));
}

TEST_F(ExportTargets, ODSReadBackWithOdfpy) {
  if (!PythonHasModule("odf.opendocument")) GTEST_SKIP() << "python3-odf is not installed";
  AddFile("/data", "a&<>'\"b.txt", 1023);
  AddFile("/data", "tab\there.txt", 7);
  AddFile("/data/\xC3\x9C" "bersicht", "\xE6\x97\xA5\xE6\x9C\xAC.txt", 5 << 20);
  const std::string path = Path("list.ods");
  ASSERT_TRUE(list.SaveAsODS(path));
  std::string error;
  const QJsonDocument json = RunPythonJson(
      "import sys, json\n"
      "from odf.opendocument import load\n"
      "from odf.table import Table, TableRow, TableCell\n"
      "from odf.namespaces import OFFICENS\n"
      "table = load(sys.argv[1]).spreadsheet.getElementsByType(Table)[0]\n"
      "rows = [[[c.getAttrNS(OFFICENS, 'value-type'), c.getAttrNS(OFFICENS, 'string-value') or '']\n"
      "         for c in r.getElementsByType(TableCell)] for r in table.getElementsByType(TableRow)]\n"
      "print(json.dumps(rows))\n",
      {QString::fromStdString(path)}, error);
  ASSERT_FALSE(json.isNull()) << error;
  const TStrArray2D table = Table();
  const QJsonArray rows = json.array();
  ASSERT_EQ(static_cast<size_t>(rows.size()), table.size());
  for (size_t r = 0; r < table.size(); ++r) {
    const QJsonArray cells = rows[static_cast<int>(r)].toArray();
    ASSERT_EQ(static_cast<size_t>(cells.size()), table[r].size()) << "row " << r;
    for (size_t c = 0; c < table[r].size(); ++c) {
      const QJsonArray cell = cells[static_cast<int>(c)].toArray();
      EXPECT_EQ(cell[0].toString(), "string") << r << "," << c;
      EXPECT_EQ(cell[1].toString().toStdString(), table[r][c]) << r << "," << c;
    }
  }
}

TEST_F(ExportTargets, DIFFileHoldsTheTableUnderTheListTitle) {
  SetColumns({flvColName, flvColSize});
  AddFile("/data", "say \"hi\".txt", 1023);
  const std::string path = Path("list.dif");
  ASSERT_TRUE(list.SaveAsDIF(path));
  const std::string expected =
      "TABLE\r\n0,1\r\n\"File List\"\r\nVECTORS\r\n0,2\r\n\"\"\r\nTUPLES\r\n0,2\r\n\"\"\r\n"
      "DATA\r\n0,0\r\n\"\"\r\n-1,0\r\n"
      "BOT\r\n1,0\r\n\"Name\"\r\n1,0\r\n\"Size\"\r\n-1,0\r\n"
      "BOT\r\n1,0\r\n\"say \"\"hi\"\".txt\"\r\n1,0\r\n\"1,023 Byte\"\r\n-1,0\r\nEOD";
  EXPECT_EQ(Slurp(path), expected);
  // The preview and clipboard text is the same document.
  std::string text;
  list.GetExportTextDIF(text);
  EXPECT_EQ(text, expected);
}

// A failed save says so and leaves what was there.
TEST_F(ExportTargets, FailedSpreadsheetSavesReportFalse) {
  AddFiles(2);
  const std::string missing = Path("no/such/folder/list");
  EXPECT_FALSE(list.SaveAsXLSX(missing + ".xlsx"));
  EXPECT_FALSE(list.SaveAsODS(missing + ".ods"));
  EXPECT_FALSE(std::filesystem::exists(Path("no")));
  // A folder in the way of the target is not replaced.
  const std::string folder = Path("taken.xlsx");
  std::filesystem::create_directory(folder);
  Spit(folder + "/keep", "x");
  EXPECT_FALSE(list.SaveAsXLSX(folder));
  EXPECT_FALSE(list.SaveAsODS(folder));
  EXPECT_FALSE(list.SaveAsDIF(folder));
  EXPECT_EQ(Slurp(folder + "/keep"), "x");
  EXPECT_FALSE(list.SaveAsXLSX(""));
}

TEST_F(ExportTargets, PictureSavesOfASmallList) {
  AddFiles(3);
  const QImage expected = Picture();
  ASSERT_FALSE(expected.isNull());
  struct Case {
    const char* file;
    bool (TFileListView::*save)(const std::string&) const;
  };
  for (const Case& c : {Case{"list.png", &TFileListView::SaveAsPNG},
                        Case{"list.bmp", &TFileListView::SaveAsBMP},
                        Case{"list.jpg", &TFileListView::SaveAsJPG}}) {
    const std::string path = Path(c.file);
    ASSERT_TRUE((list.*c.save)(path)) << c.file;
    const QImage saved(QString::fromStdString(path));
    EXPECT_EQ(saved.size(), expected.size()) << c.file;
    // An empty name writes nothing; a missing folder is not made.
    EXPECT_FALSE((list.*c.save)("")) << c.file;
    EXPECT_FALSE((list.*c.save)(Path("no/such/folder/") + c.file)) << c.file;
    EXPECT_FALSE(std::filesystem::exists(Path("no"))) << c.file;
  }
  // Lossless formats hold the very picture.
  EXPECT_EQ(QImage(QString::fromStdString(Path("list.png"))).convertToFormat(QImage::Format_RGB32),
            expected.convertToFormat(QImage::Format_RGB32));
  if (HasTool("identify")) {
    EXPECT_EQ(RunTool("identify", {"-format", "%Q", dir.filePath("list.jpg")}), "100");
  }
}

// The image layout takes its margins, background and line spacing from the
// image options; each item adds one line.
TEST_F(ExportTargets, ImageLayoutGeometry) {
  SetNoTotals();
  AddFiles(3);
  TFileListViewExportFormatInfo& options = list.ExportFormat();
  options.ImageBackgroundColor = RGBToColor(0x20, 0x80, 0xC0);
  const QImage three = Picture();
  EXPECT_EQ(three.pixel(0, 0), qRgb(0x20, 0x80, 0xC0));
  AddFile("/data", "x.txt", 1);
  const QImage four = Picture();
  const int step = four.height() - three.height();
  EXPECT_GT(step, 0);

  options.ImageMargins[kMarginTop] += 10;
  options.ImageMargins[kMarginLeft] += 7;
  const QImage moved = Picture();
  EXPECT_EQ(moved.height(), four.height() + 10);
  EXPECT_EQ(moved.width(), four.width() + 7);
  options.ImageMargins[kMarginTop] -= 10;
  options.ImageMargins[kMarginLeft] -= 7;

  options.ImageLineSpacing = 5;  // between lines: four items and the header row
  EXPECT_EQ(Picture().height(), four.height() + 4 * 5);
  options.ImageLineSpacing = 0;

  // The header row is one line.
  options.ColumnHeaders = false;
  EXPECT_EQ(Picture().height(), three.height());
  options.ColumnHeaders = true;

  // A heading switched on without text draws nothing; with text a bold
  // line and an empty line.
  options.OverallHeading = true;
  options.OverallHeadingText = "";
  EXPECT_EQ(Picture(), four);
  options.OverallHeadingText = "My Files";
  EXPECT_NEAR(Picture().height(), four.height() + 2 * step, 2);
}

TEST_F(ExportTargets, TotalsLine) {
  AddFiles(3);
  SetNoTotals();
  const QImage without = Picture();
  list.ExportFormat().TotalsCount = true;
  const QImage with = Picture();
  AddFile("/data", "x.txt", 1);
  const int step = Picture().height() - with.height();
  EXPECT_EQ(with.height(), without.height() + step);
}

// Grouped with group column headers: no caption row on top (ColumnHeaders
// changes nothing), and an empty line before the totals line.
TEST_F(ExportTargets, GroupedPicture) {
  MakeGrouped();
  SetNoTotals();
  list.ExportFormat().GroupColumnHeaders = true;
  const QImage grouped = Picture();
  list.ExportFormat().ColumnHeaders = false;
  EXPECT_EQ(Picture(), grouped);
  list.ExportFormat().ColumnHeaders = true;

  AddFile("/data/a", "four.txt", 40);  // one more row in an existing group
  const int step = Picture().height() - grouped.height();
  ASSERT_GT(step, 0);
  list.ExportFormat().TotalsCount = true;
  const QImage withTotals = Picture();
  EXPECT_EQ(withTotals.height(), grouped.height() + step + 2 * step);

  // Without group column headers the two caption rows go, and the caption
  // row comes once on top when ColumnHeaders asks for it.
  list.ExportFormat().TotalsCount = false;
  list.ExportFormat().GroupColumnHeaders = false;
  list.ExportFormat().ColumnHeaders = false;
  const QImage noCaptions = Picture();
  EXPECT_EQ(noCaptions.height(), grouped.height() + step - 2 * step);
  list.ExportFormat().ColumnHeaders = true;
  EXPECT_EQ(Picture().height(), noCaptions.height() + step);
}

// Text style shows exactly the TXT text in the monospace font.
TEST_F(ExportTargets, TextStyleDrawsTheTXTText) {
  AddFiles(4);
  list.ExportFormat().ImageTextStyle = true;
  list.ExportFormat().OverallHeading = true;
  const QImage picture = Picture();

  const TFileListViewExportFormatInfo& o = list.ExportFormat();
  std::unique_ptr<TImageAndPrintObj> ref =
      TImageAndPrintObj::CreateImage(10, 10, o.ImageBackgroundColor);
  ref->SetAutoSize(true);
  ref->SetFontSize(o.ImageFontSize);
  ref->SetFontName(kMonoFont);
  ref->SetFontColor(o.ImageFontColor);
  ref->SetColorBackground(o.ImageBackgroundColor);
  ref->SetMarginTop(o.ImageMargins[kMarginTop]);
  ref->SetMarginRight(o.ImageMargins[kMarginRight]);
  ref->SetMarginLeft(o.ImageMargins[kMarginLeft]);
  ref->SetMarginBottom(o.ImageMargins[kMarginBottom]);
  ref->ResetCursor();
  std::string text;
  list.GetExportTextTXT(text);
  ASSERT_FALSE(text.empty());
  ref->WriteText(text, taLeftJustify, true);
  EXPECT_EQ(picture, ref->GetBitmap());
}

// Every layout option lands on its own renderer property: the image options
// in mode 0, the print options (centimetres) in the print layout, whether on
// a growing picture or on pages; text style swaps in the monospace font.
TEST_F(ExportTargets, LayoutOptionsReachTheRenderer) {
  AddFiles(2);
  TFileListViewExportFormatInfo& o = list.ExportFormat();
  o.OverallHeading = true;
  o.ImageFontSize = 15;
  o.ImageFontColor = RGBToColor(1, 2, 3);
  o.ImageLineSpacing = 3;
  o.ImageBackgroundColor = RGBToColor(0xF0, 0xE0, 0xD0);
  o.ImageMargins = {11, 22, 33, 44};  // top, right, left, bottom
  o.PrintFontName = "DejaVu Serif";
  o.PrintFontSize = 9;
  o.PrintFontColor = RGBToColor(4, 5, 6);
  o.PrintLineSpacing = 0.25f;
  o.PrintMargins = {1.0f, 1.5f, 2.0f, 2.5f};

  struct Expected {
    bool autoSize;
    const char* font;
    int32_t size;
    TColor color;
    double lineSpacing;
    TColor background;
    double top, right, left, bottom;
  };
  const Expected image{true, kSansFont, 15, o.ImageFontColor, 3, o.ImageBackgroundColor,
                       11, 22, 33, 44};
  const Expected print{false, "DejaVu Serif", 9, o.PrintFontColor, 0.25, clWhite,
                       1.0, 1.5, 2.0, 2.5};
  const auto check = [&](TImageAndPrintObj& obj, const Expected& e, bool textStyle,
                         const std::string& label) {
    EXPECT_TRUE(obj.Ok()) << label << ": " << obj.LastError();
    EXPECT_EQ(obj.FontName(), textStyle ? std::string(kMonoFont) : std::string(e.font)) << label;
    EXPECT_EQ(obj.FontSize(), e.size) << label;
    EXPECT_EQ(obj.FontColor(), e.color) << label;
    EXPECT_EQ(obj.LineSpacing(), e.lineSpacing) << label;
    EXPECT_EQ(obj.ColorBackground(), e.background) << label;
    EXPECT_EQ(obj.MarginTop(), e.top) << label;
    EXPECT_EQ(obj.MarginRight(), e.right) << label;
    EXPECT_EQ(obj.MarginLeft(), e.left) << label;
    EXPECT_EQ(obj.MarginBottom(), e.bottom) << label;
    // The heading is bold, the totals line after it italic.
    EXPECT_FALSE(obj.FontBold()) << label;
    EXPECT_EQ(obj.FontItalic(), !textStyle) << label;
  };
  for (const bool textStyle : {false, true}) {
    o.ImageTextStyle = o.PrintTextStyle = textStyle;
    const std::string style = textStyle ? "text style" : "table style";
    std::unique_ptr<TImageAndPrintObj> obj = list.CreateExportImage(TFileListView::kExportRenderImage);
    EXPECT_TRUE(obj->AutoSize());
    check(*obj, image, textStyle, "image, " + style);

    obj = list.CreateExportImage(TFileListView::kExportRenderPrintLayoutImage);
    EXPECT_TRUE(obj->AutoSize());
    check(*obj, print, textStyle, "print layout picture, " + style);

    obj = list.CreateExportImage(TFileListView::kExportRenderPrinter,
                                 std::make_unique<TIPOPdfTarget>(Path("layout.pdf")));
    EXPECT_FALSE(obj->AutoSize());
    check(*obj, print, textStyle, "pages, " + style);
    // Centimetres at the page resolution (300 dpi): 2 cm left, 1 cm top.
    EXPECT_EQ(obj->MarginLeftPx(), 236);
    EXPECT_EQ(obj->MarginTopPx(), 118);
    EXPECT_TRUE(obj->Finish());
  }
}

// Table style, drawn step by step on a renderer of its own: a bold heading
// and an empty line, the table with its bold caption row, the italic totals
// line, all in the image options.
TEST_F(ExportTargets, TableStyleDrawsHeadingTableAndTotals) {
  AddFiles(3);
  TFileListViewExportFormatInfo& o = list.ExportFormat();
  o.OverallHeading = true;
  o.OverallHeadingText = "My Files";
  o.ImageFontSize = 14;
  o.ImageFontColor = RGBToColor(0x10, 0x20, 0x90);
  o.ImageLineSpacing = 2;
  o.ImageBackgroundColor = RGBToColor(0xFF, 0xFF, 0xE0);
  o.ImageMargins = {5, 9, 13, 17};
  o.ColumnFormats[flvColPath].Alignment = taCenter;
  const QImage picture = Picture();

  std::unique_ptr<TImageAndPrintObj> ref =
      TImageAndPrintObj::CreateImage(10, 10, o.ImageBackgroundColor);
  ref->SetAutoSize(true);
  ref->SetFontSize(14);
  ref->SetFontName(kSansFont);
  ref->SetFontColor(o.ImageFontColor);
  ref->SetLineSpacing(2);
  ref->SetMarginTop(5);
  ref->SetMarginRight(9);
  ref->SetMarginLeft(13);
  ref->SetMarginBottom(17);
  ref->ResetCursor();
  ref->SetFontBold(true);
  ref->WriteLine("My Files", taLeftJustify, true);
  ref->WriteLine("", taLeftJustify, true);
  ref->SetFontBold(false);
  TStrArray2D rows;
  list.GetExportTable(false, rows, true);
  ASSERT_EQ(rows.size(), 3u);
  ref->DrawTable(true,
                 {{taLeftJustify, "Name"}, {taRightJustify, "Size"}, {taCenter, "Path"}}, rows);
  std::string totals;
  list.GetTotalsText(totals);
  ASSERT_FALSE(totals.empty());
  ref->SetFontItalic(true);
  ref->WriteLine(totals, taLeftJustify, true);
  EXPECT_EQ(picture, ref->GetBitmap());
}

// An empty list gives the outputs of an empty table; nothing refuses it.
TEST_F(ExportTargets, EmptyListGivesEmptyOutputs) {
  SetNoTotals();
  list.ExportFormat().ColumnHeaders = false;
  EXPECT_TRUE(list.SaveAsXLSX(Path("empty.xlsx")));
  EXPECT_TRUE(list.SaveAsODS(Path("empty.ods")));
  EXPECT_TRUE(list.SaveAsDIF(Path("empty.dif")));
  ASSERT_TRUE(list.SaveAsPNG(Path("empty.png")));
  // The starting picture, untouched.
  const QImage saved(QString::fromStdString(Path("empty.png")));
  EXPECT_EQ(saved.size(), QSize(10, 10));
  EXPECT_EQ(saved.pixel(5, 5), qRgb(0xFF, 0xFF, 0xFF));
}

// Previews draw at most a number of rows and say how many were left out.
TEST_F(ExportTargets, RowCapForPreviews) {
  SetNoTotals();
  AddFiles(3);
  const QImage three = Picture();
  AddFiles(7);  // ten items
  std::unique_ptr<TImageAndPrintObj> obj = TImageAndPrintObj::CreateImage(10, 10, clWhite);
  EXPECT_EQ(list.RenderToImageObj(TFileListView::kExportRenderImage, *obj, 3), 7);
  EXPECT_EQ(obj->GetBitmap(), three);
  obj = TImageAndPrintObj::CreateImage(10, 10, clWhite);
  EXPECT_EQ(list.RenderToImageObj(TFileListView::kExportRenderImage, *obj, 10), 0);

  list.ExportFormat().ImageTextStyle = true;
  std::string text;
  list.GetExportTextTXT(text);
  const int64_t lines = static_cast<int64_t>(SplitText("\r\n", text).size()) -
                        (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0 ? 1 : 0);
  obj = TImageAndPrintObj::CreateImage(10, 10, clWhite);
  EXPECT_EQ(list.RenderToImageObj(TFileListView::kExportRenderImage, *obj, 2), lines - 2);
  obj = TImageAndPrintObj::CreateImage(10, 10, clWhite);
  EXPECT_EQ(list.RenderToImageObj(TFileListView::kExportRenderImage, *obj,
                                  static_cast<int32_t>(lines)),
            0);
}

// The print layout on a picture measures in centimetres from the print
// options.
TEST_F(ExportTargets, PrintLayoutPicture) {
  AddFiles(3);
  const QImage base = Picture(TFileListView::kExportRenderPrintLayoutImage);
  list.ExportFormat().PrintMargins[kMarginLeft] += 1.0f;
  const QImage wider = Picture(TFileListView::kExportRenderPrintLayoutImage);
  EXPECT_NEAR(wider.width() - base.width(), kIPOAutoImagePixelsPerCm, 1.0);
  // The image options do not apply.
  list.ExportFormat().ImageMargins[kMarginLeft] += 50;
  EXPECT_EQ(Picture(TFileListView::kExportRenderPrintLayoutImage), wider);
}

// Too large for a picture: refused cleanly, the old file stays.
TEST_F(ExportTargets, HugeListIsRefusedCleanly) {
  SetColumns({flvColName});
  AddFiles(100'000);
  const std::string path = Path("huge.png");
  Spit(path, "old");
  EXPECT_FALSE(list.SaveAsPNG(path));
  EXPECT_EQ(Slurp(path), "old");
  std::unique_ptr<TImageAndPrintObj> obj = list.CreateExportImage(TFileListView::kExportRenderImage);
  EXPECT_FALSE(obj->Ok());
  EXPECT_FALSE(obj->LastError().empty());
  EXPECT_TRUE(obj->GetBitmap().isNull());
  EXPECT_FALSE(CopyImageToClipboard(list, false));
}

// Taller than JPEG allows, small enough for memory: only the JPEG save fails.
TEST_F(ExportTargets, JPEGSideLimit) {
  SetColumns({flvColName});
  SetNoTotals();
  AddFiles(3600);
  const std::string path = Path("tall.jpg");
  Spit(path, "old");
  std::unique_ptr<TImageAndPrintObj> obj = list.CreateExportImage(TFileListView::kExportRenderImage);
  ASSERT_TRUE(obj->Ok());
  ASSERT_GT(obj->Height(), kIPOMaxJpegSide);
  EXPECT_FALSE(list.SaveAsJPG(path));
  EXPECT_EQ(Slurp(path), "old");
}

TEST_F(ExportTargets, PrintToPDF) {
  if (!HasTool("pdfinfo") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler tools missing";
  AddFiles(200);
  const std::string file = Path("list.pdf");
  std::unique_ptr<TImageAndPrintObj> obj = list.CreateExportImage(
      TFileListView::kExportRenderPrinter, std::make_unique<TIPOPdfTarget>(file));
  ASSERT_TRUE(obj->Ok()) << obj->LastError();
  const int32_t pages = obj->PageNumber();
  EXPECT_GT(pages, 2);
  ASSERT_TRUE(obj->Finish());
  obj.reset();
  EXPECT_EQ(PdfPages(file), pages);
  const std::string text = RunTool("pdftotext", {QString::fromStdString(file), "-"});
  EXPECT_NE(text.find("item-000.txt"), std::string::npos);
  EXPECT_NE(text.find("item-199.txt"), std::string::npos);

  const std::string titled = Path("titled.pdf");
  ASSERT_TRUE(list.PrintListToPDF(titled, "My List"));
  EXPECT_EQ(PdfPages(titled), pages);
  EXPECT_NE(RunTool("pdfinfo", {QString::fromStdString(titled)}).find("My List"), std::string::npos);
}

TEST_F(ExportTargets, PrintFailuresReportFalse) {
  AddFiles(2);
  EXPECT_FALSE(list.PrintListTo(nullptr, "t"));
  EXPECT_FALSE(list.PrintListToPDF(Path("no/such/folder/list.pdf"), "t"));
  EXPECT_FALSE(std::filesystem::exists(Path("no")));
  EXPECT_FALSE(list.PrintListToPDF("", "t"));
  // Mode 1 without a page target draws nowhere.
  EXPECT_FALSE(list.CreateExportImage(TFileListView::kExportRenderPrinter)->Ok());
  EXPECT_FALSE(PrintList(list, "t", static_cast<QPrinter*>(nullptr)));
  if (!TQKLPrinterTarget::HasPrinters()) {
    EXPECT_FALSE(PrintList(list, "t", std::string()));
  }
}

// The widget-side print goes through a printer set up by a print dialog;
// here one that prints to a PDF file.
TEST_F(ExportTargets, PrintListOnAConfiguredPrinter) {
  if (!HasTool("pdfinfo")) GTEST_SKIP() << "poppler tools missing";
  AddFiles(5);
  const std::string file = Path("printer.pdf");
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(file));
  ASSERT_TRUE(PrintList(list, "Printed", &printer));
  EXPECT_EQ(PdfPages(file), 1);
}

TEST_F(ExportTargets, PictureOnTheClipboard) {
  AddFiles(3);
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_NE(clipboard, nullptr);
  ASSERT_TRUE(CopyImageToClipboard(list, false));
  EXPECT_EQ(clipboard->image().size(), Picture().size());
  ASSERT_TRUE(CopyImageToClipboard(list, true));
  EXPECT_EQ(clipboard->image().size(), Picture(TFileListView::kExportRenderPrintLayoutImage).size());
}

// The size decided before drawing is the size of the picture drawn, in both
// picture modes and both styles, with heading and totals.
TEST_F(ExportTargets, PictureSizeIsKnownBeforeDrawing) {
  AddFiles(60);
  TFileListViewExportFormatInfo& o = list.ExportFormat();
  o.OverallHeading = true;
  o.OverallHeadingText = "All files";
  o.TotalsCount = true;
  for (const int32_t mode : {TFileListView::kExportRenderImage, TFileListView::kExportRenderPrintLayoutImage}) {
    for (const bool textStyle : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (textStyle ? " text" : " table"));
      o.ImageTextStyle = o.PrintTextStyle = textStyle;
      const auto size = list.GetExportImageSize(mode, kIPOMaxPictureSide);
      const QImage picture = Picture(mode);
      EXPECT_TRUE(size.Fits);
      EXPECT_EQ(size.Width, picture.width());
      EXPECT_EQ(size.Height, picture.height());
      EXPECT_EQ(size.ItemRows, 60);
      EXPECT_GT(size.MaxRows, 60);
    }
  }
}

// Right at the limit: the most rows that fit do fit, one more does not, and
// a list far over the limit is refused without being measured.
TEST_F(ExportTargets, PictureSizeLimitAndTheRowsThatFit) {
  SetNoTotals();
  AddFiles(40);
  const auto probe = list.GetExportImageSize(TFileListView::kExportRenderImage, 1'000'000);
  const int64_t limit = probe.Height + 10 * probe.RowHeight + probe.RowHeight / 2;
  const auto at40 = list.GetExportImageSize(TFileListView::kExportRenderImage, limit);
  EXPECT_TRUE(at40.Fits);
  EXPECT_EQ(at40.MaxRows, 50);
  AddFiles(10, "/more");
  EXPECT_TRUE(list.GetExportImageSize(TFileListView::kExportRenderImage, limit).Fits);
  AddFiles(1, "/last");
  const auto over = list.GetExportImageSize(TFileListView::kExportRenderImage, limit);
  EXPECT_FALSE(over.Fits);
  EXPECT_EQ(over.ItemRows, 51);
  EXPECT_EQ(over.MaxRows, 50);

  AddFiles(5000, "/many");
  const auto far = list.GetExportImageSize(TFileListView::kExportRenderImage, limit);
  EXPECT_FALSE(far.Fits);
  EXPECT_EQ(far.Width, 0);  // not measured
  EXPECT_EQ(far.MaxRows, 50);
}

// A prepared render owns its data: drawn after the list changed, it still
// shows the list as it was.
TEST_F(ExportTargets, PreparedRenderIsASnapshot) {
  AddFiles(5);
  const TFileListView::TFileListViewPreparedRender render =
      list.PrepareRender(TFileListView::kExportRenderImage);
  const QImage before = Picture();
  list.RemoveAll();
  auto obj = TImageAndPrintObj::CreateImage(10, 10, list.ExportFormat().ImageBackgroundColor);
  TFileListView::RenderPrepared(render, *obj);
  EXPECT_EQ(obj->GetBitmap(), before);
}

// A print job runs the table past the right edge of the page: the columns
// whose right edge passes the printable width are named before printing,
// in column order; a page wide enough (landscape) keeps more of them.
TEST_F(ExportTargets, PrintOverflowNamesTheColumnsBeyondThePage) {
  SetColumns({flvColName, flvColSize, flvColPath, flvColFolder, flvColExt, flvColPathLength});
  AddFiles(20, "/data/a folder with a rather long name/and more");
  const TFileListView::TFileListViewPreparedRender render = list.PrepareRender(TFileListView::kExportRenderPrinter);
  // A4 at 300 dpi with a small printable area, portrait and landscape.
  auto overflowOn = [&](int32_t AWidth, int32_t AHeight) {
    auto job = TImageAndPrintObj::CreatePrinterOrAuto(false, "", std::make_unique<TIPOLayoutTarget>(AWidth, AHeight, 300, 300));
    EXPECT_TRUE(job->Ok());
    return TFileListView::PrintOverflow(render, *job);
  };
  list.ExportFormat().PrintFontSize = 14;
  const TFileListView::TFileListViewPrintOverflow portrait = overflowOn(2480, 3508);
  const TFileListView::TFileListViewPrintOverflow landscape = overflowOn(3508, 2480);
  ASSERT_TRUE(portrait.Any());
  EXPECT_FALSE(portrait.Cancelled);
  EXPECT_FALSE(portrait.LinesTooWide);
  // The captions of the last columns, in order; the first never passes.
  const std::vector<std::string> captions = {
      list.ExportFormat().ColumnFormats[flvColName].Caption, list.ExportFormat().ColumnFormats[flvColSize].Caption,
      list.ExportFormat().ColumnFormats[flvColPath].Caption, list.ExportFormat().ColumnFormats[flvColFolder].Caption,
      list.ExportFormat().ColumnFormats[flvColExt].Caption, list.ExportFormat().ColumnFormats[flvColPathLength].Caption};
  const std::vector<std::string> tail(captions.end() - static_cast<long>(portrait.Columns.size()), captions.end());
  EXPECT_EQ(portrait.Columns, tail);
  EXPECT_LT(landscape.Columns.size(), portrait.Columns.size());
  EXPECT_FALSE(overflowOn(20000, 3508).Any());

  // Text style: the lines as a whole.
  list.ExportFormat().PrintTextStyle = true;
  const TFileListView::TFileListViewPreparedRender text = list.PrepareRender(TFileListView::kExportRenderPrinter);
  auto job = TImageAndPrintObj::CreatePrinterOrAuto(false, "", std::make_unique<TIPOLayoutTarget>(2480, 3508, 300, 300));
  const TFileListView::TFileListViewPrintOverflow lines = TFileListView::PrintOverflow(text, *job);
  EXPECT_TRUE(lines.LinesTooWide);
  EXPECT_TRUE(lines.Columns.empty());
  auto wide = TImageAndPrintObj::CreatePrinterOrAuto(false, "", std::make_unique<TIPOLayoutTarget>(20000, 3508, 300, 300));
  EXPECT_FALSE(TFileListView::PrintOverflow(text, *wide).Any());

  // A cancel in the measuring gives nothing but the cancel.
  auto cancelled = TImageAndPrintObj::CreatePrinterOrAuto(false, "", std::make_unique<TIPOLayoutTarget>(2480, 3508, 300, 300));
  const TFileListView::TFileListViewPrintOverflow stopped =
      TFileListView::PrintOverflow(render, *cancelled, [](int64_t, int64_t) { return false; });
  EXPECT_TRUE(stopped.Cancelled);
  EXPECT_FALSE(stopped.Any());
}

// Both sides below the side limit can still pass the renderer's memory
// limit (a huge font): such a picture does not fit either, and a width
// past the side limit is told as such, whatever the rows.
TEST_F(ExportTargets, PictureSizeCountsTheMemoryLimitAndTheWidth) {
  SetNoTotals();
  const std::string longFolder = "/data/" + std::string(100, 'x');
  AddFiles(60, longFolder);
  TFileListViewExportFormatInfo& o = list.ExportFormat();
  o.ImageFontSize = 200;
  const auto size = list.GetExportImageSize(TFileListView::kExportRenderImage, kIPOMaxPictureSide);
  ASSERT_LE(size.Width, kIPOMaxPictureSide);
  ASSERT_LE(size.Height, kIPOMaxPictureSide);
  ASSERT_GT(size.Width * size.Height * 4, kIPOMaxBitmapBytes);
  EXPECT_FALSE(size.Fits);
  EXPECT_FALSE(size.TooWide);
  EXPECT_LT(size.MaxRows, 60);
  EXPECT_GT(size.MaxRows, 0);
  // The picture the check refused is refused by the renderer as well.
  EXPECT_FALSE(list.CreateExportImage(TFileListView::kExportRenderImage)->Ok());

  list.RemoveAll();
  AddFiles(2, longFolder + "/" + std::string(100, 'y'));
  SetColumns({flvColPath, flvColFolder});
  const auto wide = list.GetExportImageSize(TFileListView::kExportRenderImage, kIPOMaxPictureSide);
  EXPECT_TRUE(wide.TooWide);
  EXPECT_FALSE(wide.Fits);
}

namespace {

// Each output with a progress routine (empty: none); its success.
using TProgressSave =
    std::function<bool(const TFileListView&, const std::string&, int*, const TFileListView::TExportProgress&)>;
struct ProgressCase {
  const char* Name;
  TProgressSave Save;
  bool Zip;
};
const ProgressCase kProgressCases[] = {
    {"list.txt",
     [](const TFileListView& L, const std::string& P, int* E, const TFileListView::TExportProgress& G) {
       return L.SaveExportText(TFileListView::kExportTextTXT, P, kCodeUTF8, false, E, G);
     },
     false},
    {"list.csv",
     [](const TFileListView& L, const std::string& P, int* E, const TFileListView::TExportProgress& G) {
       return L.SaveExportText(TFileListView::kExportTextCSV, P, kCodeUTF16LE, true, E, G);
     },
     false},
    {"list.html",
     [](const TFileListView& L, const std::string& P, int* E, const TFileListView::TExportProgress& G) {
       return L.SaveExportText(TFileListView::kExportTextHTML, P, kCodeUTF8, false, E, G);
     },
     false},
    {"list.dif",
     [](const TFileListView& L, const std::string& P, int* E, const TFileListView::TExportProgress& G) {
       return L.SaveAsDIF(P, E, G);
     },
     false},
    {"list.xlsx",
     [](const TFileListView& L, const std::string& P, int* E, const TFileListView::TExportProgress& G) {
       return L.SaveAsXLSX(P, E, G);
     },
     true},
    {"list.ods",
     [](const TFileListView& L, const std::string& P, int* E, const TFileListView::TExportProgress& G) {
       return L.SaveAsODS(P, E, G);
     },
     true},
};

}  // namespace

// A progress routine sees the rows as they are written and changes no byte;
// its false stops the save, which keeps the old file, leaves no other file
// and is no failure (error 0). Flat and grouped.
TEST_F(ExportTargets, ProgressSeesTheRowsAndCanStopEverySave) {
  for (const bool grouped : {false, true}) {
    if (grouped) MakeGrouped();
    AddFiles(1000, grouped ? "/data/b" : "/data");
    const int64_t items = static_cast<int64_t>(list.FileItems().size());
    for (const ProgressCase& c : kProgressCases) {
      SCOPED_TRACE(std::string(c.Name) + (grouped ? " grouped" : " flat"));
      const std::string plain = Path("plain"), watched = Path(c.Name);
      int error = -1;
      ASSERT_TRUE(c.Save(list, plain, &error, {}));
      EXPECT_EQ(error, 0);
      int64_t reports = 0, last = 0, total = 0;
      ASSERT_TRUE(c.Save(list, watched, &error, [&](int64_t ADone, int64_t ATotal) {
        EXPECT_GT(ADone, last);
        last = ADone;
        total = ATotal;
        ++reports;
        return true;
      }));
      if (c.Zip) {
        EXPECT_EQ(tally::testing::ZipContents(watched), tally::testing::ZipContents(plain));
      } else {
        EXPECT_EQ(Slurp(watched), Slurp(plain));
      }
      // Every kExportProgressRowStep rows, against the item rows (the
      // tables count their caption and group rows too).
      EXPECT_GE(total, items);
      EXPECT_LE(total, items + 16);
      EXPECT_EQ(reports, total / TFileListView::kExportProgressRowStep);

      Spit(watched, "old contents");
      int calls = 0;
      EXPECT_FALSE(c.Save(list, watched, &error, [&](int64_t, int64_t) { return ++calls < 2; }));
      EXPECT_EQ(calls, 2);
      EXPECT_EQ(error, 0);
      EXPECT_EQ(Slurp(watched), "old contents");
      std::filesystem::remove(plain);
      std::filesystem::remove(watched);
      EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString())) << "a temporary file stayed";
    }
  }
}

// The texts of the clipboard and the preview stop as the saves do.
TEST_F(ExportTargets, ProgressStopsTheTextsInMemory) {
  AddFiles(600);
  std::string expected, text;
  list.GetClipboardText(expected);
  EXPECT_TRUE(list.GetClipboardText(text, [](int64_t, int64_t) { return true; }));
  EXPECT_EQ(text, expected);
  EXPECT_FALSE(list.GetClipboardText(text, [](int64_t, int64_t) { return false; }));
  EXPECT_TRUE(text.empty());
  list.BuildExportText(TFileListView::kExportTextTXT, expected);
  EXPECT_TRUE(list.BuildExportText(TFileListView::kExportTextTXT, text, -1, [](int64_t, int64_t) { return true; }));
  EXPECT_EQ(text, expected);
  EXPECT_FALSE(list.BuildExportText(TFileListView::kExportTextTXT, text, -1, [](int64_t, int64_t) { return false; }));
  EXPECT_TRUE(text.empty());
}
