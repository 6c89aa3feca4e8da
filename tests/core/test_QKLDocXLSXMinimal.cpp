/*
 * Checks the workbooks of TDocXLSXMinimal from the zip container up to the cells. Documents get
 * column specifications and data, and the tests then compare the generated XML parts, the members
 * of saved archives, or what openpyxl and LibreOffice read back. A file save and a device save of
 * the same document must agree, and both must match the text of the part getters. The XLSXDir
 * tests share the fixture's temporary directory for their paths, the XLSXParts tests need no
 * files. Tests that depend on an outside program skip when it is not installed.
 */
#include "core/QKLDocXLSXMinimal.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <filesystem>

#include "DocWriterTestSupport.h"

namespace tally {
namespace {

namespace fs = std::filesystem;
using namespace tally::testing;

// The UTF-8 byte-order mark, three bytes. The XLSX parts start with it, unlike the ODS manifest.
constexpr std::string_view kBOM = "\xEF\xBB\xBF";

// Opens the archive anew on each call, so after a second save it reads the new file and not an
// earlier state.
std::string Member(const std::string& archive, const std::string& name) {
  return TZipFileExtractor(archive).ExtractToString(name);
}

class XLSXDir : public DocWriterDir {};

TEST_F(XLSXDir, MembersOrderCompressionAndMarks) {
  TDocXLSXMinimal doc;
  SampleSpecification(doc.ColumnSpecifications());
  doc.SetData(SampleTable());
  const std::string path = Path("list.xlsx");
  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_EQ(doc.LastError(), zipErrNone);

  const auto members = ListZip(path);
  // The styles part is present because the sample columns need it; a document without such columns
  // does without.
  EXPECT_EQ(MemberNames(members),
            (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels",
                                      "xl/workbook.xml", "xl/styles.xml", "xl/worksheets/sheet.xml"}));
  for (const ZipMember& m : members) {
    EXPECT_EQ(m.Method, 8) << m.Name;
    const std::string text = Member(path, m.Name);
    // The part getters return the mark as well, otherwise the comparison with GetStylesXML below
    // could not hold.
    EXPECT_EQ(text.substr(0, 3), kBOM) << m.Name;
    // The sheet is exempt because a sample cell contains a line break; the other parts are written
    // on one line.
    if (m.Name != "xl/worksheets/sheet.xml") {
      EXPECT_EQ(text.find('\n'), std::string::npos) << m.Name;
    }
  }
  // No shared strings: every text is an inline string.
  const std::string types = Member(path, "[Content_Types].xml");
  EXPECT_FALSE(Has(types, "sharedStrings"));
  EXPECT_TRUE(Has(types, "<Override PartName=\"/xl/styles.xml\""));
  EXPECT_TRUE(Has(Member(path, "xl/_rels/workbook.xml.rels"), "Id=\"rId2\""));
  // The whole part is compared, so any change of namespace, sheet name or relationship id shows up
  // here. rId1 must name the sheet in the relationships part, rId2 is the style sheet.
  EXPECT_EQ(Member(path, "xl/workbook.xml"),
            std::string(kBOM) +
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><x:workbook "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheets><x:sheet "
                "name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets></x:workbook>");
  EXPECT_EQ(Member(path, "xl/styles.xml"), TDocXLSXMinimal::GetStylesXML());
}

// The file is written as the sheet grows; the archive that is kept whole in
// memory (any device but a file) is the reference: same members, order,
// methods and bytes.
TEST_F(XLSXDir, SavedFileHasTheMembersOfTheDeviceArchive) {
  // Enough rows to make the sheet grow well past a small buffer, with two-byte characters and
  // markup characters in every row. The products stay within int: 29999 squared is 899,940,001.
  TStrArray2D big;
  for (int r = 0; r < 30000; ++r)
    big.push_back({"row " + std::to_string(r), std::to_string(r * 37 % 1009), "0.5", "1",
                   "\xC3\x9C" + std::to_string(r * r % 65521) + " <&>"});
  // Round 0 takes the small sample without dynamic widths, round 1 the big table with them, so
  // both settings pass through both ways of saving.
  for (int Fixture = 0; Fixture < 2; ++Fixture) {
    SCOPED_TRACE(Fixture);
    TDocXLSXMinimal doc;
    doc.SetDynamicColumnWidth(Fixture == 1);
    SampleSpecification(doc.ColumnSpecifications());
    doc.SetData(Fixture == 0 ? SampleTable() : big);
    const std::string path = Path("file" + std::to_string(Fixture) + ".xlsx");
    ASSERT_TRUE(doc.SaveToFile(path));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(doc.SaveToDevice(buffer));
    const std::string reference = Path("buffer" + std::to_string(Fixture) + ".xlsx");
    // The device archive is put on disk because the zip helpers read from a path.
    Spit(reference, buffer.data().toStdString());
    const auto members = ListZip(path);
    const auto expected = ListZip(reference);
    // Names are compared before the loop uses one index for both lists.
    ASSERT_EQ(MemberNames(members), MemberNames(expected));
    ASSERT_EQ(members.size(), 6u);
    for (size_t i = 0; i < members.size(); ++i) {
      EXPECT_EQ(members[i].Method, expected[i].Method) << members[i].Name;
      EXPECT_EQ(members[i].Size, expected[i].Size) << members[i].Name;
    }
    // The extractor stops at 16 MiB; the sheets here are smaller.
    for (const ZipMember& m : members) EXPECT_EQ(Member(path, m.Name), Member(reference, m.Name)) << m.Name;
    // Ties both archives to the getter: the file equals the reference, and here it equals the text
    // built in memory.
    EXPECT_EQ(Member(path, "xl/worksheets/sheet.xml"), doc.GetSheetXML());
  }
}

TEST(XLSXParts, StylesOnlyWhenNeeded) {
  TDocXLSXMinimal doc;
  // Neither a text nor a boolean column with default alignment needs a cell style, so the style
  // part, its content type and its relationship must all be left out together.
  doc.ColumnSpecifications().Add(csDataStr, csWidthDefault, 0, csAlignDefault);
  doc.ColumnSpecifications().Add(csDataBoolean, csWidthDefault, 0, csAlignDefault);
  doc.SetData({{"a", "1"}, {"b", "0"}});
  EXPECT_FALSE(Has(doc.GetContentTypesXML(), "styles"));
  EXPECT_FALSE(Has(doc.GetWorkbookRelsXML(), "rId2"));
  const std::string sheet = doc.GetSheetXML();
  EXPECT_FALSE(Has(sheet, "<cols>"));
  EXPECT_FALSE(Has(sheet, " s=\""));
  // The first row gets no special treatment: "1" in B1 becomes a boolean. In this plain form the
  // row elements carry neither a number nor spans.
  EXPECT_TRUE(Has(sheet, "<sheetData><row><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
                         "<c r=\"B1\" t=\"b\"><v>1</v></c></row><row>"));

  // Saving must also succeed when the style part is left out.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(doc.SaveToDevice(buffer));
  // The date column alone asks for the style sheet.
  doc.ColumnSpecifications().Add(csDataDate, csWidthDefault, 0, csAlignDefault);
  EXPECT_TRUE(Has(doc.GetContentTypesXML(), "/xl/styles.xml"));
  EXPECT_TRUE(Has(doc.GetWorkbookRelsXML(), "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                                            "officeDocument/2006/relationships/styles\" Target=\"styles.xml\""));
}

TEST(XLSXParts, ColumnWidths) {
  TDocXLSXMinimal doc;
  doc.SetDynamicColumnWidth(true);
  // A reference into the document, so what is added here takes effect without being set back.
  TColumnSpecificationObj& spec = doc.ColumnSpecifications();
  spec.Add(csDataStr, csWidthDynamic, 0, csAlignDefault);
  spec.Add(csDataStr, csWidthDynamic, 0, csAlignDefault);
  spec.Add(csDataStr, csWidthFixed, 2.5, csAlignDefault);
  spec.Add(csDataStr, csWidthFixed, 3.0, csAlignDefault);
  spec.Add(csDataStr, csWidthDefault, 0, csAlignDefault);
  std::string thirty;  // 30 code points, 60 bytes
  for (int i = 0; i < 30; ++i) thirty += "\xC3\xA4";
  // The six columns cover one case each. Thirty code points give 30, not the 60 of the byte count;
  // "abcde" is raised to the minimum of 12. A fixed width is multiplied by 5: 3.0 gives 15, and
  // 2.5 gives 12.5, which ends as 12. The default column has no width, and the sixth, without a
  // specification, is sized from its 28 characters.
  doc.SetData({{thirty, "abcde", "x", "x", "x", "no record: dynamic, 27 chars"}, {"a", "b"}});
  const std::string sheet = doc.GetSheetXML();
  EXPECT_TRUE(Has(sheet, "<cols><col min=\"1\" max=\"1\" width=\"30\" customWidth=\"1\"/>"
                         "<col min=\"2\" max=\"2\" width=\"12\" customWidth=\"1\"/>"
                         "<col min=\"3\" max=\"3\" width=\"12\" customWidth=\"1\"/>"
                         "<col min=\"4\" max=\"4\" width=\"15\" customWidth=\"1\"/>"
                         "<col min=\"5\" max=\"5\"/>"
                         "<col min=\"6\" max=\"6\" width=\"28\" customWidth=\"1\"/></cols>"));
  // This row has two cells, yet its spans cover the six columns of the sheet.
  EXPECT_TRUE(Has(sheet, "<row r=\"2\" spans=\"1:6\"><c r=\"A2\""));
}

TEST(XLSXParts, CellReferencesPastTwoLetters) {
  TDocXLSXMinimal doc;
  // Column letters count in base 26 without a zero: Z is 26, AA 27, AZ 52, BA 53, ZZ 702 and AAA
  // 703. So 703 columns are the fewest that reach three letters, and ten rows bring in a two-digit
  // row number.
  TStrArray2D rows(10, TStrArray(703, "v"));
  doc.SetData(rows);
  const std::string sheet = doc.GetSheetXML();
  for (const char* ref : {"A1", "Z1", "AA1", "AZ1", "BA1", "ZZ1", "AAA1", "A10", "AAA10"})
    EXPECT_TRUE(Has(sheet, std::string("<c r=\"") + ref + "\" t=\"inlineStr\">")) << ref;
}

TEST(XLSXParts, CellKindsAndStyles) {
  TDocXLSXMinimal doc;
  SampleSpecification(doc.ColumnSpecifications());
  doc.ColumnSpecifications().Add(csDataFormula, csWidthDefault, 0, csAlignDefault);
  TStrArray2D rows = SampleTable();
  // Index 1 is sheet row 2, and the seventh value lands in column G, under the formula
  // specification added above.
  rows[1].push_back("SUM(B2:B5)&\"x\"");
  doc.SetData(rows);
  const std::string sheet = doc.GetSheetXML();
  // The s number picks a style: 3 is right-aligned, 2 centred and 5 the percent format, as the
  // openpyxl test confirms. Alignment stays when a value falls back to text, as "yes" in D4 does,
  // but the percent format goes, as in C4. An empty count becomes an empty inline string. The
  // formula is stored without an equals sign and without a cached result, and its quotes and
  // ampersand are escaped.
  const char* const snippets[] = {
      "<c r=\"A2\" t=\"inlineStr\" s=\"3\"><is><t>a&lt;b &amp; &apos;c&apos; &quot;q&quot;</t></is></c>",
      "<c r=\"B2\" t=\"n\"><v>42</v></c>",
      "<c r=\"C2\" t=\"n\" s=\"5\"><v>0.5</v></c>",
      "<c r=\"D2\" t=\"b\" s=\"2\"><v>1</v></c>",
      "<c r=\"E2\" t=\"inlineStr\"><is><t>2021-02-28</t></is></c>",
      "<c r=\"F2\" t=\"n\"><v>1024</v></c>",
      "<c r=\"G2\" t=\"str\"><f>SUM(B2:B5)&amp;&quot;x&quot;</f></c>",
      "<c r=\"B3\" t=\"inlineStr\"><is><t>4.2</t></is></c>",
      "<c r=\"C3\" t=\"n\" s=\"5\"><v>0.125</v></c>",
      "<c r=\"D3\" t=\"b\" s=\"2\"><v>0</v></c>",
      "<c r=\"F3\" t=\"n\"><v>1.5e3</v></c>",
      "<c r=\"B4\" t=\"inlineStr\"><is><t></t></is></c>",
      "<c r=\"C4\" t=\"inlineStr\"><is><t>abc</t></is></c>",
      "<c r=\"D4\" t=\"inlineStr\" s=\"2\"><is><t>yes</t></is></c>",
      "<c r=\"F4\" t=\"inlineStr\"><is><t>n/a</t></is></c>",
      "<c r=\"A5\" t=\"inlineStr\" s=\"3\"><is><t>ctl x</t></is></c>",
      "<c r=\"B6\" t=\"inlineStr\"><is><t>0x10</t></is></c>",
      "<c r=\"F1\" t=\"inlineStr\"><is><t>Size</t></is></c>",  // a header is no number
  };
  for (const char* s : snippets) EXPECT_TRUE(Has(sheet, s)) << s;
}

TEST(XLSXParts, LongCellsAreCutAtTheClientLimit) {
  TDocXLSXMinimal doc;
  // The limit counts UTF-16 units. One less than the limit plus a surrogate pair is one too many,
  // and the pair must be dropped whole, since half of it would not be a valid character.
  std::string text(kXLSXMaxCellChars - 1, 'a');
  text += "\xF0\x9F\x98\x80";  // two units: one too many
  doc.SetData({{std::string(40000, 'b'), text, std::string(kXLSXMaxCellChars, 'c')}});
  const std::string sheet = doc.GetSheetXML();
  // The closing tag right after the run proves the exact length. The third cell sits on the limit
  // and must not lose anything.
  EXPECT_TRUE(Has(sheet, "<t>" + std::string(kXLSXMaxCellChars, 'b') + "</t>"));
  EXPECT_TRUE(Has(sheet, "<t>" + std::string(kXLSXMaxCellChars - 1, 'a') + "</t>"));
  EXPECT_TRUE(Has(sheet, "<t>" + std::string(kXLSXMaxCellChars, 'c') + "</t>"));
}

TEST_F(XLSXDir, SavesReplaceAtomicallyAndReportFailures) {
  const std::string path = Path("out.xlsx");
  // A folder of the user's that happens to carry the old temporary name.
  fs::create_directories(path + ".temp");
  Spit(path + ".temp/keep.txt", "mine");

  TDocXLSXMinimal doc;
  doc.SetData({{"first"}});
  ASSERT_TRUE(doc.SaveToFile(path));
  doc.SetData({{"second"}});
  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_TRUE(Has(Member(path, "xl/worksheets/sheet.xml"), "second"));
  EXPECT_EQ(Slurp(path + ".temp/keep.txt"), "mine");
  // Lists what the two saves left in the directory: a temporary file that was not renamed or
  // removed would show up as a third name.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_.path().toStdString()))
    names.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"out.xlsx", "out.xlsx.temp"}));

  EXPECT_FALSE(doc.SaveToFile(Path("no/such/folder.xlsx")));
  EXPECT_EQ(doc.LastError(), zipErrOpenFailed);
  // A failed save must not create the folders that are missing.
  EXPECT_FALSE(fs::exists(Path("no")));
  EXPECT_FALSE(doc.SaveToFile(path + ".temp"));  // a folder is no file
  EXPECT_TRUE(fs::is_directory(path + ".temp"));

  // The size of a complete archive gives the last limit, one byte short, where the failure comes
  // at the very end.
  QBuffer full;
  full.open(QIODevice::WriteOnly);
  ASSERT_TRUE(doc.SaveToDevice(full));
  for (qint64 limit : {qint64{0}, qint64{100}, full.data().size() - 1}) {
    FailingDevice device(limit);
    EXPECT_FALSE(doc.SaveToDevice(device)) << limit;
    EXPECT_EQ(doc.LastError(), zipErrWriteFailed);
  }
}

TEST_F(XLSXDir, EmptyDocumentIsAValidWorkbook) {
  TDocXLSXMinimal doc;
  doc.SetDynamicColumnWidth(true);
  // Dynamic width and a column specification would normally call for a cols element. Without data
  // there are no columns, and it must be absent rather than empty.
  doc.ColumnSpecifications().Add(csDataStr, csWidthDynamic, 0, csAlignRight);
  const std::string path = Path("empty.xlsx");
  ASSERT_TRUE(doc.SaveToFile(path));
  const std::string sheet = Member(path, "xl/worksheets/sheet.xml");
  EXPECT_FALSE(Has(sheet, "<cols"));
  EXPECT_TRUE(Has(sheet, "<sheetData></sheetData></worksheet>"));
  // The checks above have already run when this skips; a failure there still counts.
  if (!PythonHasModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  std::string error;
  const QJsonDocument json = RunPythonJson(
      "import sys, json, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
      "print(json.dumps([ws.title, ws.max_row, ws.cell(1, 1).value]))\n",
      {QString::fromStdString(path)}, error);
  // A workbook that openpyxl cannot load ends here, with the script's error in the message.
  ASSERT_FALSE(json.isNull()) << error;
  EXPECT_EQ(json.array()[0].toString(), "Sheet1");
}

// Reads every cell back with openpyxl and compares it with the source table.
TEST_F(XLSXDir, ReadBackWithOpenpyxl) {
  if (!PythonHasModule("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  TDocXLSXMinimal doc;
  doc.SetDynamicColumnWidth(true);
  SampleSpecification(doc.ColumnSpecifications());
  doc.SetData(SampleTable());
  const std::string path = Path("sample.xlsx");
  ASSERT_TRUE(doc.SaveToFile(path));

  // The bool test must come before the number test, because bool is a subclass of int in Python
  // and True would be formatted as 1. The format .15g drops a needless fraction and exponent. Rows
  // and columns in cell() count from 1, so cell(2, 3) is C2.
  const char* script =
      "import sys, json, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
      "def text(v):\n"
      "    if v is None: return ''\n"
      "    if isinstance(v, bool): return 'true' if v else 'false'\n"
      "    if isinstance(v, (int, float)): return format(v, '.15g')\n"
      "    return str(v)\n"
      "rows = [[[c.data_type, text(c.value)] for c in row] for row in ws.iter_rows()]\n"
      "extra = {'formats': [ws.cell(2, 3).number_format, ws.cell(2, 2).number_format],\n"
      "         'align': [ws.cell(2, 1).alignment.horizontal, ws.cell(3, 4).alignment.horizontal],\n"
      "         'widths': [ws.column_dimensions[k].width for k in 'ABCDEF']}\n"
      "print(json.dumps([rows, extra]))\n";
  std::string error;
  const QJsonDocument json = RunPythonJson(script, {QString::fromStdString(path)}, error);
  ASSERT_FALSE(json.isNull()) << error;
  const ReadTable table = JsonToTable(QJsonDocument(json.array()[0].toArray()));
  // Numbers went through openpyxl, so 1.5e3 comes back as 1500 here, while the ODS test sees the
  // spelling. Dates have type s because they are written as text.
  const ReadTable expected = {
      {{"s", "Name"}, {"s", "Count"}, {"s", "Share"}, {"s", "Flag"}, {"s", "Date"}, {"s", "Size"}},
      {{"s", "a<b & 'c' \"q\""}, {"n", "42"}, {"n", "0.5"}, {"b", "true"}, {"s", "2021-02-28"}, {"n", "1024"}},
      {{"s", "\xC3\x9C" "bersicht \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"}, {"s", "4.2"}, {"n", "0.125"},
       {"b", "false"}, {"s", "2021-02-30"}, {"n", "1500"}},
      {{"s", "tab\there\nnext line"}, {"s", ""}, {"s", "abc"}, {"s", "yes"}, {"s", "28.02.2021"}, {"s", "n/a"}},
      {{"s", "ctl x"}, {"n", "-7"}, {"n", "0.25"}, {"b", "true"}, {"s", "2020-02-29"}, {"n", "-3"}},
      {{"s", ""}, {"s", "0x10"}, {"s", "%"}, {"b", "false"}, {"s", ""}, {"s", ""}},
  };
  // The row loop indexes both tables, so a different size has to end the test first.
  ASSERT_EQ(table.size(), expected.size());
  for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(table[r], expected[r]) << "row " << r;

  const QJsonObject extra = json.array()[1].toObject();
  // C2 has the percent style; B2 has no style number and so shows the General format.
  EXPECT_EQ(extra["formats"].toArray()[0].toString(), "0.00%");
  EXPECT_EQ(extra["formats"].toArray()[1].toString(), "General");
  EXPECT_EQ(extra["align"].toArray()[0].toString(), "right");
  EXPECT_EQ(extra["align"].toArray()[1].toString(), "center");
  const QJsonArray widths = extra["widths"].toArray();
  EXPECT_EQ(widths[0].toDouble(), 18);  // "tab\there\nnext line" has 18 code points
  EXPECT_EQ(widths[1].toDouble(), 12);
  EXPECT_EQ(widths[5].toDouble(), 15);
}

// LibreOffice, when installed, must open the workbook and show the texts.
TEST_F(XLSXDir, OpensInLibreOffice) {
  const QString office = LibreOfficeProgram();
  if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  TDocXLSXMinimal doc;
  doc.SetDynamicColumnWidth(true);
  SampleSpecification(doc.ColumnSpecifications());
  doc.SetData(SampleTable());
  const std::string path = Path("sample.xlsx");
  ASSERT_TRUE(doc.SaveToFile(path));
  // The temporary directory also serves as the place for the converted file.
  const auto rows = ParseCSV(LibreOfficeToCSV(office, path, dir_.path().toStdString()));
  const TStrArray2D source = SampleTable();
  ASSERT_EQ(rows.size(), source.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_GE(rows[r].size(), 1u);
    // Row 4 is expected as the writer stores it, which is not checked against its source text.
    const std::string want = r == 4 ? "ctl x" : source[r][0];
    EXPECT_EQ(rows[r][0], want) << "row " << r;
    // The column holds a real date, an impossible one and one in another notation; equal texts
    // show that LibreOffice did not reformat any of them.
    EXPECT_EQ(rows[r][4], source[r][4]) << "row " << r;  // dates stay text
  }
}

}  // namespace
}  // namespace tally
