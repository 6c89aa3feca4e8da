/*
 * Checks the basic routines for text, numbers, sizes and arrays, mostly with tables of inputs and
 * expected results that one loop runs through. Number output depends on a shared number format, so
 * the tests that read it run in a fixture that sets point and comma first and puts the old format
 * back afterwards. Where two routines must agree, such as a direct comparison and a comparison of
 * upper-cased copies, one serves as the reference for the other.
 */
#include "core/QKLBasic.h"
#include "core/QKLNumberFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace tally;

namespace {

// Pins the number format that the formatting routines read.
class QKLBasicNumbers : public ::testing::Test {
 protected:
  // The current format has to be saved before it is replaced, or TearDown would put back the
  // pinned one and later tests would inherit it.
  void SetUp() override {
    saved_ = GetNumberFormat();
    SetNumberFormat({".", ","});
  }
  // googletest calls this after a fatal failure in the test body too, so a format changed halfway
  // through a test is also undone.
  void TearDown() override { SetNumberFormat(saved_); }

 private:
  NumberFormat saved_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Numbers and sizes
// ---------------------------------------------------------------------------

TEST_F(QKLBasicNumbers, FloatAcceptsEitherSeparator) {
  // Point and comma both work as decimal separator, but only one of them may appear: "1,234.5"
  // fails, so there is no thousands grouping. Surrounding white space is trimmed. Digits may be
  // missing on one side of the separator but not on both, and an exponent needs a digit. The forms
  // "inf", "nan" and "0x1p3", which strtod accepts, are refused.
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {" 3,5 ", true, 3.5}, {"\t3.5\r\n", true, 3.5}, {"-.5", true, -0.5}, {"+2,25", true, 2.25},
      {"5.", true, 5.0},    {"1e3", true, 1000.0},    {"1,5E-1", true, 0.15},
      {"1,234.5", false, 0}, {"1.234.5", false, 0}, {"", false, 0},  {"   ", false, 0},
      {".", false, 0},       {"1e", false, 0},      {"inf", false, 0}, {"nan", false, 0},
      {"0x1p3", false, 0},   {"1 000", false, 0},   {"12abc", false, 0},
  };
  // The configured separators must not influence the parser, so the whole table runs under both
  // settings.
  for (const NumberFormat& nf : {NumberFormat{".", ","}, NumberFormat{",", "."}}) {
    SetNumberFormat(nf);
    for (const auto& c : cases) {
      // No case expects 99, so the comparison below shows that a failed parse sets the output to 0
      // instead of leaving it alone.
      double v = 99;
      EXPECT_EQ(c.ok, TryStrToFloatAnySeparator(c.text, v)) << c.text << " sep " << nf.DecimalSeparator;
      EXPECT_DOUBLE_EQ(c.value, v) << c.text;
      EXPECT_DOUBLE_EQ(c.ok ? c.value : -1.0, StrToFloatAnySeparator(c.text, -1.0)) << c.text;
    }
  }
}

TEST(QKLBasic, IntegerParsing) {
  // Stricter than the float parser: no surrounding blanks, at most one sign, then at least one
  // digit. Both ends of the 32-bit range are accepted, and 2147483648, one past the top, fails
  // instead of wrapping.
  const struct {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"12", true, 12},          {"-7", true, -7},       {"+3", true, 3},
      {"2147483647", true, 2147483647}, {"-2147483648", true, std::numeric_limits<int32_t>::min()},
      {"2147483648", false, 0},  {" 1", false, 0},       {"1 ", false, 0},
      {"", false, 0},            {"+-1", false, 0},      {"1x", false, 0},
      {"0x10", false, 0},        {"+", false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(c.ok, TryStrToInt(c.text, v)) << c.text;
    // The output is compared only on success; the test asks nothing of its value after a failure.
    if (c.ok) {
      EXPECT_EQ(c.value, v) << c.text;
    }
    EXPECT_EQ(c.ok ? c.value : 42, StrToIntDef(c.text, 42)) << c.text;
  }
  int64_t big = 0;
  EXPECT_TRUE(TryStrToInt64("9223372036854775807", big));
  EXPECT_EQ(std::numeric_limits<int64_t>::max(), big);
}

TEST(QKLBasic, SizeTypeTextsAndOrdinals) {
  // The texts must stand in the order of the enum's ordinals, because the loop index serves both
  // as position here and, after the cast, as the enum value.
  const char* ids[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};
  for (int i = 0; i <= sizeTypeTB; ++i) {
    const auto type = static_cast<TSizeType>(i);
    EXPECT_EQ(ids[i], SizeTypeToStr(type));
    EXPECT_EQ(type, StrToSizeType(ids[i], sizeTypeGB));
    EXPECT_EQ(type, IntToSizeType(i, sizeTypeGB));
  }
  EXPECT_EQ(sizeTypeMB, StrToSizeType("kb", sizeTypeMB));  // case-sensitive
  EXPECT_EQ(sizeTypeMB, StrToSizeType("", sizeTypeMB));
  EXPECT_EQ(sizeTypeByte, IntToSizeType(6, sizeTypeByte));
  EXPECT_EQ(sizeTypeByte, IntToSizeType(-1, sizeTypeByte));
  EXPECT_EQ("1", BoolToStr01(true));
  EXPECT_EQ(0, BoolToInt(false));
}

TEST_F(QKLBasicNumbers, FormatFileSize) {
  // The unit moves up with every three digits, but the divisor is a power of 1024. So 1000 has
  // four digits and is shown in KB as 1000 / 1024 = 0.977, while 999999 is still KB. TB is the
  // last unit, which is why 10^18 gives a number in the hundred thousands. The negative count
  // stays in bytes.
  const struct {
    int64_t count;
    const char* text;
  } cases[] = {
      {0, "0 Byte"},
      {999, "999 Byte"},
      {1000, "0.977 KB"},  // units step by digits, divisors by 1024
      {999999, "976.562 KB"},
      {1048576, "1.000 MB"},
      {123456789, "117.738 MB"},
      {999999999999, "931.323 GB"},
      {1000000000000000, "909.495 TB"},
      {1000000000000000000, "909,494.702 TB"},
      {-5, "-5 Byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, FormatFileSize(c.count)) << c.count;
}

TEST_F(QKLBasicNumbers, FormatFileSizeByType) {
  // The shifted operand must be 64 bits wide, as shifting a 32-bit int by 40 is undefined.
  const int64_t tb = int64_t{1} << 40;
  // The best unit goes by 1024 here, not by digits: 1023 stays in bytes and 1900 becomes KB.
  // Without decimals, the thousands flag also decides the rounding: 1900 / 1024 = 1.855 gives 1
  // without it and 2 with it. For -1500 the quotient is -1.46 and the result -1; rounding down
  // would give -2.
  const struct {
    TSizeType type;
    int decimals;
    bool unit;
    int64_t count;
    bool thousands;
    const char* text;
  } cases[] = {
      {sizeTypeBestUnit, 0, true, 1900, false, "1 KB"},  // truncated
      {sizeTypeBestUnit, 0, true, 1900, true, "2 KB"},   // rounded
      {sizeTypeBestUnit, 2, true, 1900, false, "1.86 KB"},
      {sizeTypeBestUnit, 0, true, 1023, false, "1023 Byte"},
      {sizeTypeBestUnit, 1, true, 3 * tb / 2, false, "1.5 TB"},
      {sizeTypeBestUnit, 0, true, -5000, false, "-5000 Byte"},
      {sizeTypeTB, 0, true, 5 * tb, false, "5 TB"},
      {sizeTypeTB, 0, false, 5 * tb, false, "5"},
      {sizeTypeByte, 2, true, 1234, false, "1234 Byte"},  // bytes never show decimals
      {sizeTypeByte, 2, true, 1234, true, "1,234 Byte"},
      {sizeTypeKB, 0, true, int64_t{5000000} * 1024, true, "5,000,000 KB"},
      {sizeTypeKB, 1, false, int64_t{5000000} * 1024, false, "5000000.0"},
      {sizeTypeKB, 0, false, -1500, false, "-1"},  // toward zero
      {sizeTypeMB, 0, true, 1048575, false, "0 MB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.text, FormatFileSizeByType(c.type, c.decimals, c.unit, c.count, c.thousands))
        << c.type << " " << c.count;
}

TEST(QKLBasic, ColumnLetters) {
  // The letters count in base 26 without a zero digit: 26 is Z, 27 is AA, and 702 = 26 * 26 + 26
  // is ZZ, so 703 needs a third letter. Counting starts at 1 for A; 0 gives Z and a negative value
  // an empty text.
  const struct {
    int64_t value;
    const char* upper;
  } cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},  {28, "AB"},   {52, "AZ"},
               {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}, {0, "Z"}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.upper, IntToColumnLetters(c.value, true)) << c.value;
    EXPECT_EQ(ASCIILowerCase(c.upper), IntToColumnLetters(c.value, false)) << c.value;
  }
  EXPECT_EQ("", IntToColumnLetters(-1, true));
  // The range crosses both length changes, at 27 and at 703, where two separate implementations
  // would most easily drift apart.
  for (int32_t v = 1; v <= 800; ++v) ASSERT_EQ(IntToColumnLetters(v, true), IntToColumnLettersShort(v)) << v;
  EXPECT_EQ("Z", IntToColumnLettersShort(0));
  EXPECT_EQ("", IntToColumnLettersShort(-3));
}

TEST_F(QKLBasicNumbers, FormatAspectRatio) {
  // Mode 1 gives a decimal, mode 2 the ratio divided by the greatest common divisor, which is 120
  // for 1920x1080 and leads to 16:9. Mode 0 chooses between the two: 40:19 stays a ratio, 40:21
  // becomes 1.90. largerFirst swaps the sides beforehand, so 768x1366 gives 1.78 instead of 0.56.
  // A zero side must not become the divisor: 0x5 with the larger side first gives 0.00, and 0x0
  // gives 1:1.
  const struct {
    int w, h, mode;
    bool largerFirst;
    const char* text;
  } cases[] = {
      {1920, 1080, 0, true, "16:9"},     {1080, 1920, 0, true, "16:9"},
      {1080, 1920, 0, false, "9:16"},    {1366, 768, 0, true, "1.78"},
      {1366, 768, 2, true, "683:384"},   {768, 1366, 0, false, "0.56"},
      {768, 1366, 0, true, "1.78"},      {768, 1366, 2, true, "683:384"},
      {500, 500, 1, true, "1.00"},       {500, 500, 0, true, "1:1"},
      {0, 0, 2, true, "1:1"},            {0, 5, 1, true, "0.00"},
      {3, 4, 1, false, "0.75"},          {3, 4, 1, true, "1.33"},
      {0, 5, 2, false, "0:1"},           {40, 21, 0, true, "1.90"},
      {19, 40, 0, true, "40:19"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.text, FormatAspectRatio(c.w, c.h, c.mode, c.largerFirst, ":"))
        << c.w << "x" << c.h << " mode " << c.mode;
  EXPECT_EQ("16 / 9", FormatAspectRatio(1920, 1080, 2, true, " / "));
}

TEST(QKLBasic, FormatCaptionWithCount) {
  // Exactly one flag selects its own caption; both or neither select the common one, and if that
  // is empty the first caption steps in. The count is shown only when it is above zero.
  EXPECT_EQ("Both (12)", FormatCaptionWithCount(12, true, true, "Files", "Folders", "Both"));
  EXPECT_EQ("Files", FormatCaptionWithCount(0, true, false, "Files", "Folders", "Both"));
  EXPECT_EQ("Folders (1)", FormatCaptionWithCount(1, false, true, "Files", "Folders", "Both"));
  EXPECT_EQ("Both", FormatCaptionWithCount(-4, false, false, "Files", "Folders", "Both"));
  EXPECT_EQ("Files (3)", FormatCaptionWithCount(3, false, false, "Files", "Folders", ""));
}

// ---------------------------------------------------------------------------
// UTF-8 and case
// ---------------------------------------------------------------------------

TEST(QKLBasic, UTF8CaseMappingIsSimple) {
  const struct {
    const char* text;
    const char* upper;
  } cases[] = {
      {"stra\u00DFe", "STRA\u00DFE"},  // ß has no one-character upper case
      {"\u0131x", "IX"},               // two bytes become one
      {"\u00E9lan \u0444", "\u00C9LAN \u0424"},
      {"\xFF" "a\xC3", "\xFF" "A\xC3"},  // invalid bytes pass through
      {"\xF0\x9D\x84\x9E" "z", "\xF0\x9D\x84\x9E" "Z"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.upper, UTF8UpperCase(c.text)) << c.text;
    // The prefix shows that the appending form keeps what the target already holds.
    std::string appended = "#";
    UTF8UpperCaseAppend(appended, c.text);
    EXPECT_EQ(std::string("#") + c.upper, appended);
  }
  EXPECT_EQ("\u00E0b\u0444", UTF8LowerCase("\u00C0B\u0424"));
  EXPECT_EQ(4u, UTF8Length("a\u00E9\u20AC\U0001D11E"));
  // The four units are the lone lead byte C3, the letter a, and then E2 and 82 separately, because
  // the third byte of their sequence is missing.
  EXPECT_EQ(4u, UTF8Length("\xC3" "a\xE2\x82"));  // truncated sequences count per byte
  EXPECT_EQ(1u, UTF8CharLen("\xED\xA0\x80", 0));  // encoded surrogate is invalid
}

TEST(QKLBasic, UTF8CompareMatchesUpperCaseForms) {
  // The texts differ in case, length, validity and in how their size changes when upper-cased.
  // Each is paired with each, itself included, so both argument orders are covered.
  const char* texts[] = {"abc", "ABC", "abd", "ab", "\u00E9", "\u00C9", "E", "\u0131a", "Ib",
                         "I",   "\xFF", "z",   "",   "\u00DF", "SS",    "\U0001F600"};
  for (const char* a : texts)
    for (const char* b : texts) {
      // Only the sign counts, not the size of the result. The reference compares upper-cased
      // copies byte by byte: U+0131 followed by a becomes IA and sorts before IB, the form of
      // "Ib".
      const int expected = UTF8UpperCase(a).compare(UTF8UpperCase(b));
      const int got = UTF8CompareUpperCase(a, b);
      EXPECT_EQ(expected < 0, got < 0) << a << " vs " << b;
      EXPECT_EQ(expected == 0, got == 0) << a << " vs " << b;
      EXPECT_EQ(UTF8LowerCase(a) == UTF8LowerCase(b), UTF8SameTextLowerCase(a, b)) << a << " vs " << b;
    }
}

// ---------------------------------------------------------------------------
// Splitting
// ---------------------------------------------------------------------------

TEST(QKLBasic, SplitText) {
  // A text with n delimiters gives n + 1 parts, so an empty text gives one empty part. Matches are
  // taken from the left without overlap: "a---b" is cut at the first two dashes and leaves "-b".
  // An empty delimiter never matches.
  const struct {
    const char* delimiter;
    const char* text;
    TStrArray parts;
  } cases[] = {
      {",", "", {""}},
      {",", "a,,b", {"a", "", "b"}},
      {"|", "x|", {"x", ""}},
      {"--", "a---b", {"a", "-b"}},
      {"\r\n", "a\r\nb\nc", {"a", "b\nc"}},
      {"ab", "ababab", {"", "", "", ""}},
      {"", "whole", {"whole"}},
  };
  for (const auto& c : cases) {
    TStrArray parts;
    EXPECT_EQ(static_cast<int>(c.parts.size()), SplitText(parts, c.delimiter, c.text)) << c.text;
    EXPECT_EQ(c.parts, parts) << c.text;
    EXPECT_EQ(c.parts, SplitText(c.delimiter, c.text));
  }
}

TEST(QKLBasic, SplitLinesPicksOneBreak) {
  // One kind of break is chosen for the whole text: CR LF if it occurs, else LF, else CR. Other
  // kinds then stay inside the lines, as the CR in "a\nb\rc" does. A break at the end gives a last
  // empty line.
  const struct {
    const char* text;
    TStrArray lines;
  } cases[] = {
      {"a\r\nb\nc", {"a", "b\nc"}},  // the bare LF stays
      {"abc", {"abc"}},
      {"", {""}},
      {"a\nb\rc", {"a", "b\rc"}},
      {"a\rb\r", {"a", "b", ""}},
  };
  for (const auto& c : cases) {
    TStrArray lines;
    EXPECT_EQ(static_cast<int>(c.lines.size()), SplitLines(lines, c.text));
    EXPECT_EQ(c.lines, lines);
  }
}

TEST(QKLBasic, SplitByCharSet) {
  // Each character of the set is a delimiter by itself. With keep on, a part carries the delimiter
  // that ends it, as in "a;". The leading empty part comes back as ",", but the one between the
  // two semicolons stays empty.
  const struct {
    const char* text;
    bool keep;
    TStrArray parts;
  } cases[] = {
      {",a;;b", false, {"", "a", "", "b"}},
      {",a;;b", true, {",", "a;", "", "b"}},
      {"a,", false, {"a", ""}},
      {"a,", true, {"a,", ""}},
      {"", false, {""}},
      {"abc", true, {"abc"}},
  };
  for (const auto& c : cases) {
    TStrArray parts;
    EXPECT_EQ(static_cast<int>(c.parts.size()), SplitByCharSet(parts, ",;", c.text, c.keep)) << c.text;
    EXPECT_EQ(c.parts, parts) << c.text << " keep " << c.keep;
  }
}

TEST(QKLBasic, SplitByCharSetTrimmed) {
  // The old element must be gone afterwards: the output array is replaced, not extended.
  TStrArray parts{"old"};
  SplitByCharSetTrimmed(" txt, ;jpg ", true, true, parts, ",;", true);
  EXPECT_EQ((TStrArray{"txt", "jpg"}), parts);
  // With the last flag off, the middle part, which is only a blank before trimming, stays as an
  // empty string.
  SplitByCharSetTrimmed(" txt, ;jpg ", true, true, parts, ",;", false);
  EXPECT_EQ((TStrArray{"txt", "", "jpg"}), parts);
  SplitByCharSetTrimmed(" a , b", false, false, parts, ",", true);
  EXPECT_EQ((TStrArray{" a ", " b"}), parts);
  // A text that is blank throughout gives no parts at all, even with empty parts being kept.
  SplitByCharSetTrimmed("  ", true, true, parts, ",", false);
  EXPECT_TRUE(parts.empty());
}

TEST(QKLBasic, StrToIntArrayAndTables) {
  TIntArray values{9};
  // New values go behind the 9, and the result counts only the values added. The part x is skipped
  // without an error, and the blank before 3 does no harm, although TryStrToInt refuses one.
  EXPECT_EQ(2, StrToIntArray(values, ",", "1, x, 3"));
  EXPECT_EQ((TIntArray{9, 1, 3}), values);
  EXPECT_EQ(0, StrToIntArray(values, ";", ""));

  TStrArray2D rows{{"keep"}};
  // Three row delimiters give four rows, added behind the existing one. An empty row still has one
  // empty cell.
  SplitTextToStrArray2D(rows, "a;b|c||", "|", ";");
  EXPECT_EQ((TStrArray2D{{"keep"}, {"a", "b"}, {"c"}, {""}, {""}}), rows);
}

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------

TEST(QKLBasic, FillAndSum) {
  TIntArray values{1, 2, 3, 4};
  // The count sets the exact size, so the fourth element goes; a negative count empties the array.
  FillIntArray(3, 7, values);
  EXPECT_EQ((TIntArray{7, 7, 7}), values);
  FillIntArray(-1, 7, values);
  EXPECT_TRUE(values.empty());
  TBooleanArray flags;
  FillBooleanArray(2, true, flags);
  ASSERT_EQ(2u, flags.size());
  EXPECT_TRUE(flags[1]);
  EXPECT_EQ(0, SumIntArray({}));
  EXPECT_EQ(std::numeric_limits<int32_t>::min(),
            SumIntArray({std::numeric_limits<int32_t>::max(), 1}));  // wraps
}

TEST(QKLBasic, SortIgnoresCase) {
  TStrArray values{"b", "A", "c"};
  SortStrArrayAscending(values);
  EXPECT_EQ((TStrArray{"A", "b", "c"}), values);
  SortStrArrayDescending(values);
  EXPECT_EQ((TStrArray{"c", "b", "A"}), values);

  // Upper-case keys compare by code point: "EA" < "EB" < "ÉA".
  values = {"\u00E9a", "Eb", "ea"};
  SortStrArrayAscending(values);
  EXPECT_EQ((TStrArray{"ea", "Eb", "\u00E9a"}), values);

  values = {"x", "a", "A", "a"};  // equal keys keep their order
  SortStrArrayAscending(values);
  EXPECT_EQ((TStrArray{"a", "A", "a", "x"}), values);
}

TEST(QKLBasic, SortLargeAdversarialInput) {
  TStrArray values;
  // A falling sequence and a long run of equal texts are the inputs on which a simple quicksort
  // becomes quadratic or recurses too deeply.
  for (int i = 0; i < 50000; ++i) values.push_back(std::to_string(1000000 - i));
  values.push_back("x");
  for (int i = 0; i < 1000; ++i) values.push_back("same");
  TStrArray expected = values;
  // A plain byte sort can serve as reference, because the texts hold only digits and lower-case
  // letters, whose order upper-casing does not change.
  std::sort(expected.begin(), expected.end());
  SortStrArrayAscending(values);
  EXPECT_EQ(expected, values);
}

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

TEST(QKLBasic, TrimAndPad) {
  EXPECT_EQ("a", TrimCharSet("xxaxx", "x"));
  EXPECT_EQ("", TrimCharSet("xx", "x"));
  EXPECT_EQ("xxa", TrimRightCharSet("xxa;,", ",;"));
  EXPECT_EQ("a b", Trim("\t a b \r\n"));
  EXPECT_EQ("", Trim(" \x01 "));
  // Where char is signed these bytes are negative, so a direct "not above blank" test would strip
  // them.
  EXPECT_EQ("\u00E9", Trim(" \u00E9 "));  // bytes of 128 and up are kept
  EXPECT_EQ("a b c ", RemoveDoubleSpaces("a   b  c "));
  EXPECT_EQ("a\t\tb", RemoveDoubleSpaces("a\t\tb"));
  EXPECT_EQ("007", PadText("7", '0', 3));
  EXPECT_EQ("1234", PadText("1234", '0', 3));
  // The letter takes two bytes, so counting bytes would add only one zero.
  EXPECT_EQ("00\u00E9", PadText("\u00E9", '0', 3));  // counts code points
  EXPECT_EQ("x", PadText("x", '0', -2));
}

TEST(QKLBasic, ReplaceAll) {
  // The text is scanned once from the left, and inserted text is not searched again: "abb" becomes
  // "ba" plus the remaining "b", and the "ab" formed by that is left alone. An empty search text
  // changes nothing.
  const struct {
    const char *text, *search, *replacement, *result;
  } cases[] = {
      {"aaa", "aa", "ab", "aba"},
      {"abb", "ab", "ba", "bab"},  // same result whatever the lengths
      {"abb", "ab", "xyz", "xyzb"},
      {"abcabc", "b", "", "acac"},
      {"aaaa", "a", "bb", "bbbbbbbb"},
      {"x", "", "y", "x"},
      {"", "a", "b", ""},
      {"a\u00E9b\u00E9", "\u00E9", "e", "aebe"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, ReplaceAll(c.text, c.search, c.replacement)) << c.text;
}

TEST(QKLBasic, ReplaceTextEx) {
  const TReplaceFlags ic = rfIgnoreCase, all = rfReplaceAll;
  // Ignoring case means comparing upper-cased forms, but the cut has to be made in the source. In
  // U+0131 followed by x, the X is at byte 1 of the upper-cased text and at byte 2 of the source,
  // so positions must be mapped back.
  const struct {
    const char *text, *search, *replacement;
    TReplaceFlags flags;
    const char* result;
  } cases[] = {
      {"Hello hello", "HELLO", "x", ic, "x hello"},
      {"Hello hello", "HELLO", "x", ic | all, "x x"},
      {"aBcb", "b", "X", 0, "aBcX"},
      {"aBcb", "b", "X", all, "aBcX"},
      {"abab", "b", "X", 0, "aXab"},
      {"\u0131x", "X", "y", ic, "\u0131y"},  // upper-casing shrinks ı
      {"\u0131x\u0131x", "\u0131X", "-", ic | all, "--"},
      {"\u00C4\u00E4\u00C4", "\u00E4", "o", ic | all, "ooo"},
      {"Stra\u00DFe", "STRASSE", "x", ic, "Stra\u00DFe"},  // no full case folding
      {"abc", "", "x", ic | all, "abc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.result, ReplaceTextEx(c.text, c.search, c.replacement, c.flags))
        << c.text << " / " << c.search << " / " << c.flags;
}

TEST(QKLBasic, DigitsAndFilters) {
  // Only the first run of digits is returned; leading other characters are skipped and later runs
  // ignored.
  EXPECT_EQ("123", OnlyDigits("abc123def456"));
  EXPECT_EQ("3", OnlyDigits("3/12"));
  EXPECT_EQ("12", OnlyDigits("12 0 R"));
  EXPECT_EQ("", OnlyDigits("abc"));
  EXPECT_EQ("AB2C", FilterChars("Ab-2 c", true, true, true, true));
  // Turning the second flag off drops the A, and without the last flag the kept letters are not
  // upper-cased. The accented letter is dropped as well.
  EXPECT_EQ("b2c", FilterChars("Ab-2 c\u00E9", true, false, true, false));
  EXPECT_EQ("", FilterChars("Ab-2", false, false, false, false));
}

TEST(QKLBasic, CountWords) {
  // Blanks, line breaks and the marks . ! ? end a word; tabs, commas and hyphens do not. A hyphen
  // between blanks therefore counts as a word, while stretches without any character between
  // separators do not.
  const struct {
    const char* text;
    int words;
  } cases[] = {
      {"", 0},           {"Hi!", 1},           {"Hi", 1},
      {"Hello world", 2}, {"one - two", 3},     {"tab\tseparated", 1},
      {"Yes!No?Maybe.", 3}, {"  . ", 0},       {"a\r\nb\n", 2},
      {"well-known a,b", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.words, CountWords(c.text)) << c.text;
}

TEST(QKLBasic, HasBinaryControlChars) {
  EXPECT_FALSE(HasBinaryControlChars("a\tb\r\n\v\f"));
  EXPECT_FALSE(HasBinaryControlChars("\x15\x1A"));
  EXPECT_FALSE(HasBinaryControlChars("\x7F\xFF "));
  EXPECT_FALSE(HasBinaryControlChars(""));
  // The length must be given, because a string built from a plain literal would end before the
  // zero byte.
  EXPECT_TRUE(HasBinaryControlChars(std::string("a\0b", 3)));
  EXPECT_TRUE(HasBinaryControlChars("\x1B[0m"));
  EXPECT_TRUE(HasBinaryControlChars("\x08"));
}

TEST(QKLBasic, UnescapeLineBreaks) {
  // Each backslash of the text is written twice in these literals. Two backslashes and an n become
  // one backslash and an n; the pair has to be consumed as a unit, or its second half would join
  // the n and form a line break.
  const struct {
    const char *text, *result;
  } cases[] = {
      {"a\\nb", "a\nb"},
      {"a\\\\nb", "a\\nb"},  // a doubled backslash keeps the pair
      {"a\\rb\\n", "a\rb\n"},
      {"x\\\\r\\ry", "x\\r\ry"},
      {"plain \\t", "plain \\t"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, UnescapeLineBreaks(c.text)) << c.text;
}

TEST(QKLBasic, WrapLinesToLength) {
  // Lines break at a blank if one is in reach, and the blank is dropped; otherwise they are cut at
  // the limit, counted in code points. Breaks inside an input line also split it. A limit of 0
  // acts like 1, since a line that can hold nothing would never use up the text.
  const struct {
    int max;
    TStrArray lines;
    TStrArray wrapped;
  } cases[] = {
      {4, {"abcdefghi"}, {"abcd", "efgh", "i"}},
      {10, {"the quick brown fox"}, {"the quick", "brown fox"}},
      {3, {"\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4"}, {"\u00E4\u00E4\u00E4", "\u00E4\u00E4\u00E4"}},
      {10, {" ab ", "ab\r\ncd"}, {" ab ", "ab", "cd"}},
      {2, {"a   b"}, {"a", "", "b"}},
      {0, {"ab"}, {"a", "b"}},
  };
  for (const auto& c : cases) {
    TStrArray out{"old"};
    WrapLinesToLength(c.max, " ", out, c.lines);
    EXPECT_EQ(c.wrapped, out) << c.lines[0];
  }
}

TEST(QKLBasic, RemoveUnquotedLetterA) {
  // Only the letter itself goes, in either case, so "AM/PM" leaves "M/PM". Text in single quotes
  // is untouched.
  EXPECT_EQ("hh:nn /p", RemoveUnquotedLetterA("hh:nn a/p"));
  EXPECT_EQ("hh 'am'", RemoveUnquotedLetterA("hh 'am'"));
  EXPECT_EQ("hh:nn M/PM 'a'", RemoveUnquotedLetterA("hh:nn AM/PM 'a'"));
  EXPECT_EQ("dd.mm.yyyy", RemoveUnquotedLetterA("dd.mm.yyyy"));
}

TEST(QKLBasic, CodePointSets) {
  // Merging keeps the order of first appearance and adds each character once, while UTF8CharsNotIn
  // below keeps repeated ones.
  EXPECT_EQ("abc", UTF8MergeChars("ab", "bca"));
  EXPECT_EQ("a\u00E9\u20AC", UTF8MergeChars("a", "\u00E9a\u20AC\u00E9"));
  EXPECT_EQ("aca", UTF8CharsNotIn("abca", "b"));
  EXPECT_EQ("a", UTF8CharsNotIn(std::string("a\0b", 3), ""));  // stops at code point 0
  // The characters of the second argument are looked up in the first, so an empty second argument
  // is true.
  EXPECT_TRUE(UTF8AllCharsIn("abc", ""));
  EXPECT_TRUE(UTF8AllCharsIn("a\u00E9", "\u00E9a"));
  EXPECT_FALSE(UTF8AllCharsIn("ab", "abz"));
}
