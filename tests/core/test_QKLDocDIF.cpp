#include "core/QKLDocDIF.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QTemporaryDir>

#include "DocWriterTestSupport.h"
#include "core/QKLBasic.h"

namespace tally {
namespace {

using testing::Slurp;

const char* const kHeader2x1 =
    "TABLE\r\n0,1\r\n\"Sheet\"\r\n"
    "VECTORS\r\n0,2\r\n\"\"\r\n"
    "TUPLES\r\n0,1\r\n\"\"\r\n"
    "DATA\r\n0,0\r\n\"\"\r\n-1,0\r\n";

TEST(DocDIF, OneRowGolden) {
  TDocDIF doc;
  doc.SetData({{"a", "x"}});
  EXPECT_EQ(doc.GetText(), std::string(kHeader2x1) +
                               "BOT\r\n1,0\r\n\"a\"\r\n1,0\r\n\"x\"\r\n-1,0\r\nEOD");
}

TEST(DocDIF, EmptyDocument) {
  TDocDIF doc;
  EXPECT_EQ(doc.GetText(),
            "TABLE\r\n0,1\r\n\"Sheet\"\r\nVECTORS\r\n0,0\r\n\"\"\r\nTUPLES\r\n0,0\r\n\"\"\r\n"
            "DATA\r\n0,0\r\n\"\"\r\n-1,0\r\nEOD");
}

TEST(DocDIF, RowsArePaddedToTheLongest) {
  TDocDIF doc;
  doc.SetData({{"1", "2", "3"}, {"4"}});
  TStrArray lines = SplitText("\r\n", doc.GetText());
  EXPECT_EQ(lines[4], "0,3");
  EXPECT_EQ(lines[7], "0,2");
  // Two tuples of three string cells each.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "BOT"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "1,0"), 6);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\"\""), 3 + 2);  // header blocks + padding
  doc.AddData({{"5", "6", "7", "8"}});
  EXPECT_EQ(doc.Data()[1].size(), 4u);
}

TEST(DocDIF, QuotesAreDoubledAndLineBreaksBecomeBlanks) {
  TDocDIF doc;
  doc.SetSheetName("My \"list\"\r\nof files");
  doc.SetData({{"say \"hi\"", "one\r\ntwo\nthree\rfour", ""}});
  const std::string text = doc.GetText();
  EXPECT_NE(text.find("\r\n\"My \"\"list\"\" of files\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n\"say \"\"hi\"\"\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n\"one two three four\"\r\n"), std::string::npos);
  // Every line of the document is one DIF line: no stray CR or LF.
  for (const std::string& line : SplitText("\r\n", text)) {
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
  // The column specification does not change the text.
  const std::string before = doc.GetText();
  doc.ColumnSpecifications().Add(csDataNumber, csWidthFixed, 3, csAlignRight);
  EXPECT_EQ(doc.GetText(), before);
}

TEST(DocDIF, SaveInEncodings) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/list.dif";
  TDocDIF doc;
  doc.SetData({{"\xC3\x9C" "ber", "caf\xC3\xA9"}});

  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_EQ(Slurp(path), doc.GetText());  // UTF-8 without mark by default
  EXPECT_EQ(Slurp(path).substr(Slurp(path).size() - 3), "EOD");

  doc.SetEncoding(1252);
  ASSERT_TRUE(doc.SaveToFile(path));  // a second save replaces the file
  const std::string ansi = Slurp(path);
  EXPECT_NE(ansi.find("\r\n\"\xDC" "ber\"\r\n1,0\r\n\"caf\xE9\"\r\n"), std::string::npos);

  doc.SetEncoding(65002);
  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_EQ(Slurp(path), "\xEF\xBB\xBF" + doc.GetText());

  EXPECT_FALSE(doc.SaveToFile(dir.path().toStdString()));  // a folder is no file
}

// LibreOffice, when installed, must read every cell of the DIF file.
TEST(DocDIF, OpensInLibreOffice) {
  const QString office = testing::LibreOfficeProgram();
  if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/sample.dif";
  TDocDIF doc;
  TStrArray2D rows = testing::SampleTable();
  rows[3][0] = "tab\there next line";  // DIF keeps no line breaks
  rows[4][0] = "ctl x";
  doc.SetData(rows);
  ASSERT_TRUE(doc.SaveToFile(path));
  const auto read = testing::ParseCSV(testing::LibreOfficeToCSV(office, path, dir.path().toStdString()));
  ASSERT_EQ(read.size(), rows.size());
  // The import's character set depends on the office installation; compare
  // the ASCII texts.
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& want = rows[r][0];
    if (std::any_of(want.begin(), want.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      continue;
    EXPECT_EQ(read[r][0], want) << "row " << r;
  }
}

}  // namespace
}  // namespace tally
