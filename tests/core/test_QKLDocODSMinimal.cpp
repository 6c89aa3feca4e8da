/*
 * Checks the OpenDocument spreadsheets of TDocODSMinimal at three depths: the bytes and zip
 * members of a saved file, the generated content XML, and what odfpy and LibreOffice read back.
 * Each test builds its own document, gives it column specifications, data or both, then asks for
 * the XML text or saves to a file or device. The ODSDir tests take their paths from the fixture's
 * temporary directory, while the ODSParts tests stay in memory. The read-back tests skip
 * themselves when the outside program is absent, so a run without failures does not prove that
 * they ran.
 */
#include "core/QKLDocODSMinimal.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <filesystem>

#include "DocWriterTestSupport.h"

namespace tally {
namespace {

namespace fs = std::filesystem;
using namespace tally::testing;

// Adds nothing to the base; TEST_F takes the suite name from the class, so this gives the ODS
// tests a suite of their own.
class ODSDir : public DocWriterDir {};

TEST_F(ODSDir, MimetypeFirstAndStored) {
  TDocODSMinimal doc;
  doc.SetData({{"a"}});
  const std::string path = Path("list.ods");
  ASSERT_TRUE(doc.SaveToFile(path));
  const auto members = ListZip(path);
  // The order is part of the check, and the assertion must stop the test on a mismatch because the
  // next lines index three members.
  ASSERT_EQ(MemberNames(members),
            (std::vector<std::string>{"mimetype", "content.xml", "META-INF/manifest.xml"}));
  // Zip method 0 is stored, 8 is deflate. The media type has to stay stored, or the byte offsets
  // below would meet compressed data.
  EXPECT_EQ(members[0].Method, 0);
  EXPECT_EQ(members[1].Method, 8);
  EXPECT_EQ(members[2].Method, 8);
  // The media type sits uncompressed right behind the first local header, as
  // file-type sniffers expect.
  const std::string bytes = Slurp(path);
  // A local zip header has 30 fixed bytes, then the name. "mimetype" takes bytes 30 to 37, so the
  // 46 bytes of content start at 38, provided that no extra field lies between them.
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  EXPECT_EQ(bytes.substr(38, 46), "application/vnd.oasis.opendocument.spreadsheet");
  // Bytes 28 and 29 hold the length of the extra field, low byte first. Any other value would push
  // the media type away from offset 38.
  EXPECT_EQ(bytes[28], 0);  // no extra field
  EXPECT_EQ(bytes[29], 0);

  TZipFileExtractor extractor(path);
  EXPECT_EQ(extractor.ExtractToString("mimetype").size(), 46u);
  const std::string manifest = extractor.ExtractToString("META-INF/manifest.xml");
  EXPECT_EQ(manifest.substr(0, 5), "<?xml");  // no byte-order mark
  EXPECT_TRUE(Has(manifest, "<manifest:file-entry manifest:media-type=\"application/"
                            "vnd.oasis.opendocument.spreadsheet\" manifest:version=\"1.2\" "
                            "manifest:full-path=\"/\"/><manifest:file-entry manifest:media-type=\"text/xml\" "
                            "manifest:full-path=\"content.xml\"/>"));
  // The saved member must equal a freshly generated text, so the content may not depend on when or
  // how often it is built.
  EXPECT_EQ(extractor.ExtractToString("content.xml"), doc.GetContentXML());
}

TEST(ODSParts, ColumnStylesOnlyWhenAsked) {
  TDocODSMinimal doc;
  // One specification for two data columns: the second column has none and must not cause any
  // style either.
  doc.ColumnSpecifications().Add(csDataStr, csWidthDefault, 0, csAlignDefault);
  doc.SetData({{"a", "b"}});
  std::string content = doc.GetContentXML();
  EXPECT_FALSE(Has(content, "office:automatic-styles"));
  EXPECT_FALSE(Has(content, "table:table-column"));
  // The row follows the table tag directly, which shows that no column elements were written in
  // between.
  EXPECT_TRUE(Has(content, "<table:table table:name=\"Sheet\"><table:table-row>"
                           "<table:table-cell office:value-type=\"string\" office:string-value=\"a\"/>"));

  // Widths without alignments: no cell styles.
  doc.SetDynamicColumnWidth(true);
  // The XML is built anew from the current settings, so the same document can be changed and asked
  // again.
  content = doc.GetContentXML();
  EXPECT_TRUE(Has(content, "<office:automatic-styles><style:style style:name=\"col1\""));
  EXPECT_FALSE(Has(content, "cellal"));

  // One aligned column brings all four cell styles.
  doc.ColumnSpecifications().Add(csDataStr, csWidthDefault, 0, csAlignCenter);
  // The new specification belongs to the second column. The first keeps its default alignment, so
  // col1 gets no default cell style while col2 names cellalcenter; the four styles are written
  // although one is used.
  content = doc.GetContentXML();
  for (const char* s :
       {"<style:style style:name=\"cellalleft\" style:family=\"table-cell\"><style:paragraph-properties "
        "fo:text-align=\"start\"/></style:style>",
        "style:name=\"cellalcenter\" style:family=\"table-cell\"><style:paragraph-properties fo:text-align=\"center\"",
        "style:name=\"cellalright\" style:family=\"table-cell\"><style:paragraph-properties fo:text-align=\"end\"",
        "style:name=\"cellaljustify\" style:family=\"table-cell\"><style:paragraph-properties "
        "fo:text-align=\"justify\"",
        "<table:table-column table:style-name=\"col1\"/><table:table-column table:style-name=\"col2\" "
        "table:default-cell-style-name=\"cellalcenter\"/><table:table-row>"})
    EXPECT_TRUE(Has(content, s)) << s;
}

TEST(ODSParts, ColumnWidths) {
  TDocODSMinimal doc;
  // Without this switch the widths below would not appear; the test above shows that a document
  // without it, and without alignments, has no column elements.
  doc.SetDynamicColumnWidth(true);
  doc.ColumnSpecifications().Add(csDataStr, csWidthDynamic, 0, csAlignDefault);
  doc.ColumnSpecifications().Add(csDataStr, csWidthDynamic, 0, csAlignDefault);
  doc.ColumnSpecifications().Add(csDataStr, csWidthFixed, 3, csAlignDefault);
  doc.ColumnSpecifications().Add(csDataStr, csWidthDefault, 0, csAlignDefault);
  // The first text has 13 code points in 14 bytes, and 2.6cm is 13 times 0.2cm, so widths count
  // code points; bytes would give 2.8cm. The literal is split after \xA4 because the hex escape
  // would otherwise swallow the letters b to f that follow it.
  doc.SetData({{"\xC3\xA4" "bcdefghijklm", "twelve chars", "x", "y"}});
  const std::string content = doc.GetContentXML();
  EXPECT_TRUE(Has(content, "style:name=\"col1\" style:family=\"table-column\"><style:table-column-properties "
                           "style:column-width=\"2.6cm\" style:use-optimal-column-width=\"true\"/>"));
  // Twelve characters would come to 2.4cm; the expected 2.5cm is the lower bound of a dynamic
  // width.
  EXPECT_TRUE(Has(content, "style:name=\"col2\" style:family=\"table-column\"><style:table-column-properties "
                           "style:column-width=\"2.5cm\" style:use-optimal-column-width=\"true\"/>"));
  // A fixed width is written as given and without the optimal-width flag, which would let the
  // reader resize the column.
  EXPECT_TRUE(Has(content, "style:name=\"col3\" style:family=\"table-column\"><style:table-column-properties "
                           "style:column-width=\"3cm\"/>"));
  // A default width still gets its style, with empty properties, so that the numbering of the col
  // styles keeps step with the columns.
  EXPECT_TRUE(Has(content, "style:name=\"col4\" style:family=\"table-column\"><style:table-column-properties/>"));
}

TEST(ODSParts, CellValueTypes) {
  TDocODSMinimal doc;
  SampleSpecification(doc.ColumnSpecifications());
  doc.SetData(SampleTable());
  const std::string content = doc.GetContentXML();
  // The type of a cell depends on its text as well as on its column. A text that does not fit the
  // column falls back to string: "4.2" among the counts, "yes" among the flags, and 2021-02-30,
  // which has the right shape but is no day of the calendar. Tab and line feed are written as &#9;
  // and &#10;, since an XML parser turns the bare characters into spaces inside an attribute.
  const char* const snippets[] = {
      "office:value-type=\"string\" office:string-value=\"a&lt;b &amp; &apos;c&apos; &quot;q&quot;\"/>",
      "office:value-type=\"float\" office:value=\"42\"/>",
      "office:value-type=\"percentage\" office:value=\"0.5\"/>",
      "office:value-type=\"boolean\" office:boolean-value=\"true\"/>",
      "office:value-type=\"date\" office:date-value=\"2021-02-28\"/>",
      "office:value-type=\"float\" office:value=\"1024\"/>",
      "office:value-type=\"string\" office:string-value=\"4.2\"/>",
      "office:value-type=\"percentage\" office:value=\"0.125\"/>",
      "office:value-type=\"boolean\" office:boolean-value=\"false\"/>",
      "office:value-type=\"string\" office:string-value=\"2021-02-30\"/>",
      "office:value-type=\"string\" office:string-value=\"tab&#9;here&#10;next line\"/>",
      "office:value-type=\"string\" office:string-value=\"yes\"/>",
      "office:value-type=\"string\" office:string-value=\"28.02.2021\"/>",
      "office:value-type=\"string\" office:string-value=\"n/a\"/>",
      "office:value-type=\"string\" office:string-value=\"ctl x\"/>",
      "office:value-type=\"date\" office:date-value=\"2020-02-29\"/>",
      "office:value-type=\"string\" office:string-value=\"Size\"/>",  // a header is no number
  };
  for (const char* s : snippets) EXPECT_TRUE(Has(content, s)) << s;
  EXPECT_FALSE(Has(content, "</table:table-cell>"));  // values live in attributes only
}

TEST_F(ODSDir, EmptyTableStillHasARow) {
  TDocODSMinimal doc;
  doc.SetDynamicColumnWidth(true);
  // The specification is there but SetData is never called, so the number of columns has to come
  // from the data: the expected table has one empty cell and no column element.
  doc.ColumnSpecifications().Add(csDataStr, csWidthDynamic, 0, csAlignRight);
  const std::string content = doc.GetContentXML();
  EXPECT_TRUE(Has(content, "<table:table table:name=\"Sheet\"><table:table-row><table:table-cell/>"
                           "</table:table-row></table:table>"));
  ASSERT_TRUE(doc.SaveToFile(Path("empty.ods")));
}

TEST_F(ODSDir, SavesReplaceAtomicallyAndReportFailures) {
  const std::string path = Path("out.ods");
  // A folder next to the target, with a file in it, must survive both saves; a writer that used or
  // cleared this name would lose keep.txt.
  fs::create_directories(path + ".temp");
  Spit(path + ".temp/keep.txt", "mine");
  TDocODSMinimal doc;
  doc.SetData({{"first"}});
  ASSERT_TRUE(doc.SaveToFile(path));
  // The second save goes to an existing file and must replace its content.
  doc.SetData({{"second"}});
  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_TRUE(Has(TZipFileExtractor(path).ExtractToString("content.xml"), "\"second\""));
  EXPECT_EQ(Slurp(path + ".temp/keep.txt"), "mine");

  // The parent folder does not exist, so the save fails on opening, with an error code different
  // from that of a failed write.
  EXPECT_FALSE(doc.SaveToFile(Path("no/such/folder.ods")));
  EXPECT_EQ(doc.LastError(), zipErrOpenFailed);

  // A complete save comes first because the last limit below is derived from the size of the
  // archive.
  QBuffer full;
  full.open(QIODevice::WriteOnly);
  ASSERT_TRUE(doc.SaveToDevice(full));
  // Limit 60 falls inside the stored media type, which covers bytes 38 to 83, and the last limit
  // is one byte short of the whole archive. An error that shows up at the very end must be
  // reported too.
  for (qint64 limit : {qint64{0}, qint64{60}, full.data().size() - 1}) {
    FailingDevice device(limit);
    EXPECT_FALSE(doc.SaveToDevice(device)) << limit;
    EXPECT_EQ(doc.LastError(), zipErrWriteFailed);
  }
}

// Reads every cell back with odfpy and compares it with the source table.
TEST_F(ODSDir, ReadBackWithOdfpy) {
  if (!PythonHasModule("odf.opendocument")) GTEST_SKIP() << "python3-odf is not installed";
  TDocODSMinimal doc;
  doc.SetDynamicColumnWidth(true);
  SampleSpecification(doc.ColumnSpecifications());
  doc.SetData(SampleTable());
  const std::string path = Path("sample.ods");
  ASSERT_TRUE(doc.SaveToFile(path));

  // The attribute that holds a value depends on the type, hence the attrs table. A cell without a
  // type would raise a KeyError there, so even empty texts must be written as typed string cells.
  const char* script =
      "import sys, json\n"
      "from odf.opendocument import load\n"
      "from odf.table import Table, TableRow, TableCell\n"
      "from odf.namespaces import OFFICENS\n"
      "attrs = {'string': 'string-value', 'float': 'value', 'percentage': 'value',\n"
      "         'date': 'date-value', 'boolean': 'boolean-value'}\n"
      "doc = load(sys.argv[1])\n"
      "table = doc.spreadsheet.getElementsByType(Table)[0]\n"
      "rows = []\n"
      "for row in table.getElementsByType(TableRow):\n"
      "    cells = []\n"
      "    for cell in row.getElementsByType(TableCell):\n"
      "        t = cell.getAttrNS(OFFICENS, 'value-type')\n"
      "        cells.append([t, cell.getAttrNS(OFFICENS, attrs[t])])\n"
      "    rows.append(cells)\n"
      "print(json.dumps([doc.mimetype, table.getAttribute('name'), rows]))\n";
  std::string error;
  const QJsonDocument json = RunPythonJson(script, {QString::fromStdString(path)}, error);
  ASSERT_FALSE(json.isNull()) << error;
  EXPECT_EQ(json.array()[0].toString(), "application/vnd.oasis.opendocument.spreadsheet");
  EXPECT_EQ(json.array()[1].toString(), "Sheet");
  // The third element is the list of rows; it is wrapped in a document of its own because
  // JsonToTable takes one.
  const ReadTable table = JsonToTable(QJsonDocument(json.array()[2].toArray()));
  // These are the attribute texts as stored, not parsed numbers, so 1.5e3 keeps its spelling.
  // Empty, "0x10" and "%" in number columns come back as strings.
  const ReadTable expected = {
      {{"string", "Name"}, {"string", "Count"}, {"string", "Share"}, {"string", "Flag"}, {"string", "Date"},
       {"string", "Size"}},
      {{"string", "a<b & 'c' \"q\""}, {"float", "42"}, {"percentage", "0.5"}, {"boolean", "true"},
       {"date", "2021-02-28"}, {"float", "1024"}},
      {{"string", "\xC3\x9C" "bersicht \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"}, {"string", "4.2"},
       {"percentage", "0.125"}, {"boolean", "false"}, {"string", "2021-02-30"}, {"float", "1.5e3"}},
      {{"string", "tab\there\nnext line"}, {"string", ""}, {"string", "abc"}, {"string", "yes"},
       {"string", "28.02.2021"}, {"string", "n/a"}},
      {{"string", "ctl x"}, {"float", "-7"}, {"percentage", "0.25"}, {"boolean", "true"}, {"date", "2020-02-29"},
       {"float", "-3"}},
      {{"string", ""}, {"string", "0x10"}, {"string", "%"}, {"boolean", "false"}, {"string", ""}, {"string", ""}},
  };
  // Sizes must agree before the loop indexes both tables.
  ASSERT_EQ(table.size(), expected.size());
  for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(table[r], expected[r]) << "row " << r;
}

// LibreOffice, when installed, must open the document and show the texts.
TEST_F(ODSDir, OpensInLibreOffice) {
  const QString office = LibreOfficeProgram();
  if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  TDocODSMinimal doc;
  doc.SetDynamicColumnWidth(true);
  SampleSpecification(doc.ColumnSpecifications());
  doc.SetData(SampleTable());
  const std::string path = Path("sample.ods");
  ASSERT_TRUE(doc.SaveToFile(path));
  // One sample text contains a line break, so the row counts agree only if the CSV parser keeps a
  // quoted line break inside its field.
  const auto rows = ParseCSV(LibreOfficeToCSV(office, path, dir_.path().toStdString()));
  const TStrArray2D source = SampleTable();
  ASSERT_EQ(rows.size(), source.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_GE(rows[r].size(), 1u);
    // Row 4 is compared with the text as it is written to the file, not with its source.
    EXPECT_EQ(rows[r][0], r == 4 ? std::string("ctl x") : source[r][0]) << "row " << r;
  }
}

}  // namespace
}  // namespace tally
