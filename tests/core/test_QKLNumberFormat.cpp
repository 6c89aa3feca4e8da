/*
 * Checks the exact strings that numbers turn into for a given decimal mark and thousands
 * separator. The tests before the last one pass the format with each call. The last one replaces
 * the format shared by the whole process, formats without passing one, and then puts the saved
 * format back so that later tests see no change.
 */
#include "core/QKLNumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tally;

namespace {

const NumberFormat kEnglish{".", ","};
const NumberFormat kGerman{",", "."};

struct FixedCase {
  double value;
  int decimals;
  bool thousands;
  const char* expected;
};

}  // namespace

TEST(QKLNumberFormat, FormatFixedRoundsAndGroups) {
  const FixedCase cases[] = {
      {0.125, 2, false, "0.12"},  // exact tie: to even
      {0.375, 2, false, "0.38"},
      {2.5, 0, false, "2"},
      {3.5, 0, false, "4"},
      {976.5615234375, 3, true, "976.562"},  // 999,999 / 1024
      {-0.001, 2, false, "0.00"},            // no minus on a rounded zero
      {-1234.5, 1, true, "-1,234.5"},
      {1234567.891, 2, true, "1,234,567.89"},
      {1234567.891, 2, false, "1234567.89"},
      {123.0, 2, true, "123.00"},
      {1e20, 0, true, "100,000,000,000,000,000,000"},
      {1.5, -3, false, "2"},  // negative decimals count as 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, FormatFixed(c.value, c.decimals, c.thousands, kEnglish))
        << c.value << " / " << c.decimals;
  // Not-a-number and infinity ignore the decimals and the grouping, and minus infinity keeps its
  // sign.
  EXPECT_EQ("NAN", FormatFixed(std::nan(""), 2, true, kEnglish));
  EXPECT_EQ("-INF", FormatFixed(-std::numeric_limits<double>::infinity(), 2, true, kEnglish));
  // Asking for 99 decimals gives kMaxFixedDecimals zeros, so the count is capped at the top as
  // well as at 0.
  EXPECT_EQ(std::string("1.") + std::string(kMaxFixedDecimals, '0'), FormatFixed(1.0, 99, false, kEnglish));
}

TEST(QKLNumberFormat, SeparatorsComeFromTheFormat) {
  EXPECT_EQ("1.234.567,50", FormatFixed(1234567.5, 2, true, kGerman));
  EXPECT_EQ("-9.876", FormatInteger(-9876, true, kGerman));
  const NumberFormat narrowSpace{",", "\u202F"};
  EXPECT_EQ("12\u202F345,0", FormatFixed(12345.0, 1, true, narrowSpace));
  const NumberFormat noGrouping{".", ""};
  EXPECT_EQ("12345.0", FormatFixed(12345.0, 1, true, noGrouping));
}

TEST(QKLNumberFormat, FormatInteger) {
  EXPECT_EQ("0", FormatInteger(0, true, kEnglish));
  EXPECT_EQ("999", FormatInteger(999, true, kEnglish));
  EXPECT_EQ("1,000", FormatInteger(1000, true, kEnglish));
  EXPECT_EQ("-123,456", FormatInteger(-123456, true, kEnglish));
  // The magnitude of the smallest int64_t is one above the largest positive value, so plain
  // negation would overflow.
  EXPECT_EQ("-9,223,372,036,854,775,808",
            FormatInteger(std::numeric_limits<int64_t>::min(), true, kEnglish));
}

TEST(QKLNumberFormat, GlobalFormatIsSettable) {
  const NumberFormat saved = GetNumberFormat();
  SetNumberFormat(kGerman);
  EXPECT_EQ("1.000,5", FormatFixed(1000.5, 1, true));
  std::string out = "x=";
  // 2.25 is exact in binary, so the tie goes to the even digit; the text already in the string
  // stays.
  AppendFixed(out, 2.25, 1, false);
  EXPECT_EQ("x=2,2", out);
  SetNumberFormat(saved);
}
