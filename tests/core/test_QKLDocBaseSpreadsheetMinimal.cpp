/*
 * Checks a string table that keeps all rows equally long, and the column types, alignments and
 * widths derived from specification records and two switches for dynamic columns. A record applies
 * to the column at its own position, while the rows alone decide how many columns exist. The
 * remaining tests cover helpers that work on single texts: percent parsing, number recognition and
 * formatting, XML escaping and cutting to a UTF-16 length.
 */
#include "core/QKLDocBaseSpreadsheetMinimal.h"

#include <gtest/gtest.h>

#include <string>

namespace tally {
namespace {

TEST(SpreadsheetBase, SetDataPadsRowsAndReplaces) {
  TDocBaseSpreadsheetMinimal doc;
  // The longest row sets the width, here 3, and shorter rows are filled with empty strings.
  doc.SetData({{"a", "b", "c"}, {"d"}, {"e", "f"}});
  ASSERT_EQ(doc.Data().size(), 3u);
  for (const TStrArray& row : doc.Data()) EXPECT_EQ(row.size(), 3u);
  EXPECT_EQ(doc.Data()[1], (TStrArray{"d", "", ""}));
  EXPECT_EQ(doc.ColumnCount(), 3);

  // A replacement forgets the old width too: the table shrinks from three columns to one.
  doc.SetData({{"x"}});
  EXPECT_EQ(doc.Data(), (TStrArray2D{{"x"}}));

  // Appending a longer row pads the rows already there.
  doc.AddData({{"y", "z"}});
  EXPECT_EQ(doc.Data(), (TStrArray2D{{"x", ""}, {"y", "z"}}));

  // Handing the table over by move must pad as well, even a row without any cells.
  TStrArray2D moved{{"1", "2"}, {}};
  doc.SetData(std::move(moved));
  EXPECT_EQ(doc.Data(), (TStrArray2D{{"1", "2"}, {"", ""}}));
}

TEST(SpreadsheetBase, ColumnDataTypesFollowRecordsThenTheSwitch) {
  TDocBaseSpreadsheetMinimal doc;
  doc.ColumnSpecifications().Add(csDataNumber, csWidthDefault, 0, csAlignDefault);
  doc.ColumnSpecifications().Add(csDataDefault, csWidthDefault, 0, csAlignRight);
  // Two records exist, yet without rows the column count is 0 and both lists stay empty.
  EXPECT_TRUE(doc.GetColumnDataTypes().empty());  // no rows, no columns
  EXPECT_TRUE(doc.GetColumnAlignments().empty());

  doc.SetData({{"1", "2", "3", "4", "5"}});
  EXPECT_EQ(doc.GetColumnDataTypes(),
            (TCSDataTypeArr{csDataNumber, csDataDefault, csDataDefault, csDataDefault, csDataDefault}));
  // The switch changes only what default columns report, with or without a record; the explicit
  // number type of column 0 stays. Alignments are not affected.
  doc.SetDynamicCellFormat(true);
  EXPECT_EQ(doc.GetColumnDataTypes(),
            (TCSDataTypeArr{csDataNumber, csDataDynamic, csDataDynamic, csDataDynamic, csDataDynamic}));
  EXPECT_EQ(doc.GetColumnAlignments(),
            (TCSAlignmentArr{csAlignDefault, csAlignRight, csAlignDefault, csAlignDefault, csAlignDefault}));

  // Records past the column count are ignored.
  doc.SetData({{"1"}});
  EXPECT_EQ(doc.GetColumnDataTypes(), (TCSDataTypeArr{csDataNumber}));
}

TEST(SpreadsheetBase, WidthTypeOfColumnsWithAndWithoutRecords) {
  TDocBaseSpreadsheetMinimal doc;
  doc.ColumnSpecifications().Add(csDataStr, csWidthDefault, 0, csAlignDefault);
  doc.ColumnSpecifications().Add(csDataStr, csWidthFixed, 4, csAlignDefault);
  // Starts at -1 so that the later checks show the call itself wrote the width.
  double w = -1;
  EXPECT_EQ(doc.GetColumnWidthType(2, w), csWidthDefault);
  EXPECT_TRUE(doc.UsesColumnDefinitions());  // the fixed record counts
  doc.SetDynamicColumnWidth(true);
  EXPECT_EQ(doc.GetColumnWidthType(0, w), csWidthDefault);  // a record always decides
  EXPECT_EQ(doc.GetColumnWidthType(1, w), csWidthFixed);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(doc.GetColumnWidthType(2, w), csWidthDynamic);
  // The 4 left by the previous call must be cleared, as a dynamic column has no width of its own.
  EXPECT_EQ(w, 0);

  TDocBaseSpreadsheetMinimal plain;
  // A data type alone, with default width and alignment, does not count as a column definition.
  plain.ColumnSpecifications().Add(csDataPercentage, csWidthDefault, 0, csAlignDefault);
  EXPECT_FALSE(plain.UsesColumnDefinitions());
}

TEST(SpreadsheetBase, TextLengthsCountCodePoints) {
  TDocBaseSpreadsheetMinimal doc;
  // The literal is split after \x9C because the "b" that follows is a hex digit and would be taken
  // into the escape.
  doc.SetData({{"abc", "\xC3\x9C" "bersicht", "x"}, {"a", "\xE6\x97\xA5\xE6\x9C\xAC", "long text"}});
  // Each flag selects a column to measure. The second column gives 9, although its longest text
  // takes 10 bytes, and the unselected third gives 0 despite its text.
  const std::vector<size_t> lengths = doc.GetColumnTextLengths({true, true, false});
  EXPECT_EQ(lengths, (std::vector<size_t>{3, 9, 0}));
}

TEST(SpreadsheetBase, ParsePercent) {
  struct Case {
    const char* Text;
    bool Ok;
    const char* Value;
  };
  // A percent sign at any position is removed and divides the rest by 100, so "5%5" is 55 / 100. A
  // comma counts as the decimal point, which leaves "1,234.5%" with two of them and makes it fail.
  const Case cases[] = {
      {"50%", true, "0.5"},     {"12,5 %", true, "0.125"}, {"0.25", true, "0.25"},
      {"1,5", true, "1.5"},     {"5%5", true, "0.55"},     {"  7 ", true, "7"},
      {"25%", true, "0.25"},    {"-3%", true, "-0.03"},    {"abc", false, ""},
      {"%", false, ""},         {"", false, ""},           {"1,234.5%", false, ""},
  };
  for (const Case& c : cases) {
    // The junk shows that a failed parse clears the result instead of leaving the old text.
    std::string value = "junk";
    EXPECT_EQ(TDocBaseSpreadsheetMinimal::ParsePercent(c.Text, value), c.Ok) << c.Text;
    EXPECT_EQ(value, c.Value) << c.Text;
  }
  std::string value;
  ASSERT_TRUE(TDocBaseSpreadsheetMinimal::ParsePercent("1e30%", value));
  EXPECT_EQ(value, "1e+28");
}

TEST(SpreadsheetCells, IntegerAndNumberTexts) {
  struct Case {
    const char* Text;
    bool Integer, Number;
  };
  // An integer must fit 32 signed bits: 2147483648 is one too large but still a decimal number.
  // Blanks, base prefixes, thousands separators and "inf" are refused by both checks.
  const Case cases[] = {
      {"42", true, true},           {"-7", true, true},          {"+5", true, true},
      {"2147483647", true, true},   {"-2147483648", true, true}, {"2147483648", false, true},
      {"4.2", false, true},         {"1e3", false, true},        {".5", false, true},
      {"-2.5E-3", false, true},     {"", false, false},          {" 5", false, false},
      {"5 ", false, false},         {"$1F", false, false},       {"0x10", false, false},
      {"x10", false, false},        {"&17", false, false},       {"%101", false, false},
      {"1,000", false, false},      {"1e", false, false},        {"inf", false, false},
      {"-", false, false},          {".", false, false},         {"1.2.3", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsIntegerText(c.Text), c.Integer) << c.Text;
    EXPECT_EQ(IsDecimalNumberText(c.Text), c.Number) << c.Text;
  }
}

TEST(SpreadsheetCells, GeneralNumberFormat) {
  EXPECT_EQ(FormatGeneralNumber(13 * 0.2), "2.6");
  EXPECT_EQ(FormatGeneralNumber(2.5), "2.5");
  EXPECT_EQ(FormatGeneralNumber(3), "3");
  EXPECT_EQ(FormatGeneralNumber(0.1L + 0.2L), "0.3");
  // At most 15 significant digits are kept, which also hides the rounding noise of binary
  // fractions.
  EXPECT_EQ(FormatGeneralNumber(123456789012345678.0L), "1.23456789012346e+17");
}

TEST(SpreadsheetCells, XMLEscaping) {
  struct Case {
    std::string Text;
    std::string Element;
    std::string Attribute;
  };
  // Attributes need tab, LF and CR as character references, because an XML parser turns the raw
  // characters into blanks there. Each byte of malformed UTF-8 becomes one blank, so a cut-off
  // surrogate form gives three, while the well-formed but forbidden U+FFFE gives a single one.
  const Case cases[] = {
      {"a<b & 'c'", "a&lt;b &amp; &apos;c&apos;", "a&lt;b &amp; &apos;c&apos;"},
      {"\"q\" >", "&quot;q&quot; &gt;", "&quot;q&quot; &gt;"},
      {"t\tl\nc\r", "t\tl\nc\r", "t&#9;l&#10;c&#13;"},
      {std::string("n\0x", 3), "n x", "n x"},
      {"\x01\x08\x0B\x0C\x1F.", "     .", "     ."},
      {"\xC3\x9C\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\x9C\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\xC3\x9C\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"\xEF\xBF\xBE|\xEF\xBF\xBF", " | ", " | "},          // U+FFFE, U+FFFF
      {"\xED\xA0\x80", "   ", "   "},                       // an encoded surrogate
      {"\xC0\xAF|\xE0\x80\xAF", "  |   ", "  |   "},        // overlong forms
      {"\x80x\xC3", " x ", " x "},                          // stray and cut bytes
      {"\xF4\x90\x80\x80", "    ", "    "},                 // above U+10FFFF
  };
  for (const Case& c : cases) {
    std::string element, attribute;
    AppendXMLEscaped(element, c.Text, xemElement);
    AppendXMLEscaped(attribute, c.Text, xemAttribute);
    EXPECT_EQ(element, c.Element);
    EXPECT_EQ(attribute, c.Attribute);
  }
}

TEST(SpreadsheetCells, CutToUTF16UnitsKeepsWholeCharacters) {
  EXPECT_EQ(CutToUTF16Units("abcdef", 4), "abcd");
  EXPECT_EQ(CutToUTF16Units("abc", 4), "abc");
  // "ab" + U+1F600 (two units): cutting at 3 drops the whole character.
  EXPECT_EQ(CutToUTF16Units("ab\xF0\x9F\x98\x80", 3), "ab");
  // Two letters and the two-unit character fill the limit of 4 exactly, so only "z" is cut.
  EXPECT_EQ(CutToUTF16Units("ab\xF0\x9F\x98\x80z", 4), "ab\xF0\x9F\x98\x80");
  // Each letter takes two bytes but one unit, so a limit of 2 keeps four bytes.
  EXPECT_EQ(CutToUTF16Units("\xC3\x9C\xC3\x9C\xC3\x9C", 2), "\xC3\x9C\xC3\x9C");
}

}  // namespace
}  // namespace tally
