/*
 * Checks number conversion between bases 2 to 62, the digit-list number type behind such sums, and
 * the shortening of file paths to a given width. Conversions are compared with fixed tables, with
 * the compiler's own 128-bit arithmetic and with their own reverse. The tests share no state, but
 * within the big-number test one object is carried from step to step, so its expectations hold
 * only in the written order. Random inputs use fixed seeds and repeat on each run.
 */
#include "fileinfo/QKLNumbers.h"

#include <gtest/gtest.h>

#include <random>

using namespace tally;

namespace {

// The remainders come lowest digit first, so each is put in front. Zero needs its own branch, as
// the loop would leave the text empty.
std::string ToDecimal(unsigned __int128 V) {
  if (V == 0) return "0";
  std::string Out;
  for (; V > 0; V /= 10) Out.insert(Out.begin(), static_cast<char>('0' + static_cast<int>(V % 10)));
  return Out;
}

}  // namespace

TEST(QKLNumbers, ConvertNumberBaseTable) {
  // Rows with odd digits still follow place value: "F-F" is 15 * 256 + 0 * 16 + 15 = 3855, and
  // "1G" is 16 + 16 = 32, written 20 in base 16.
  const struct {
    const char* Text;
    int From, To;
    const char* Expected;
  } kCases[] = {
      {"FF", 16, 10, "255"},
      {"FF", 16, 2, "11111111"},
      {"ff", 16, 10, "255"},     // bases up to 36 read either case
      {"zz", 62, 10, "3843"},    // 61 * 62 + 61
      {"ZZ", 62, 10, "2205"},    // 35 * 62 + 35: above 36 case matters
      {"zz", 36, 10, "1295"},
      {"0", 16, 10, "0"},
      {"", 16, 10, "0"},
      {"0000", 16, 10, "0"},
      {"1A", 16, 16, "1A"},
      {"1a", 16, 16, "1A"},
      {"00FF", 16, 16, "00FF"},  // the number's own base keeps leading zeros
      {"00FF", 16, 10, "255"},
      {" \tFF\r\n", 16, 10, "255"},
      {"F-F", 16, 10, "3855"},   // a non-digit counts as 0
      {"G", 16, 10, "16"},       // a digit not below the base counts as it is
      {"1G", 16, 16, "20"},
      {"255", 10, 16, "FF"},
      {"3843", 10, 62, "zz"},
      {"D41D8CD98F00B204E9800998ECF8427E", 16, 10, "281949768489412648962353822266799178366"},
  };
  for (const auto& C : kCases)
    EXPECT_EQ(C.Expected, ConvertNumberBase(C.Text, C.From, C.To))
        << C.Text << " " << C.From << "->" << C.To;
  for (int Bad : {-1, 0, 1, 63, 255})
    EXPECT_EQ("", ConvertNumberBase("FF", 16, Bad)) << Bad;
  EXPECT_EQ("", ConvertNumberBase("FF", 0, 10));
}

TEST(QKLNumbers, HexToDecimalAgreesWith128BitArithmetic) {
  std::mt19937_64 Rng(5);
  for (int I = 0; I < 200; ++I) {
    unsigned __int128 V = (static_cast<unsigned __int128>(Rng()) << 64) | Rng();
    // The shift runs from 0 to 127, below the type's width as C++ requires, and gives values of
    // many lengths. The text stays 32 digits, so leading zeros must vanish in decimal.
    V >>= (I % 128);
    char Hex[40];
    std::snprintf(Hex, sizeof Hex, "%016llX%016llX", static_cast<unsigned long long>(V >> 64),
                  static_cast<unsigned long long>(V));
    EXPECT_EQ(ToDecimal(V), ConvertNumberBase(Hex, 16, 10)) << Hex;
  }
}

TEST(QKLNumbers, LongHexRoundTripsThroughBase62) {
  std::mt19937 Rng(8);
  // A nonzero first digit is needed: leading zeros are lost on the way through another base, and
  // the round trip would then differ.
  std::string Hex = "F";
  while (Hex.size() < 128) Hex += "0123456789ABCDEF"[Rng() % 16];
  const std::string In62 = ConvertNumberBase(Hex, 16, 62);
  EXPECT_LT(In62.size(), Hex.size());
  EXPECT_EQ(Hex, ConvertNumberBase(In62, 62, 16));
  EXPECT_EQ(Hex, ConvertNumberBase(ConvertNumberBase(Hex, 16, 2), 2, 16));
}

TEST(QKLNumbers, DigitsAndBigNumberOperations) {
  EXPECT_EQ(0, DigitValue('0'));
  EXPECT_EQ(35, DigitValue('Z'));
  EXPECT_EQ(36, DigitValue('a'));
  EXPECT_EQ(61, DigitValue('z'));
  EXPECT_EQ(0, DigitValue('-'));
  EXPECT_EQ("z", DigitChar(61));
  EXPECT_EQ("A", DigitChar(10));
  EXPECT_EQ("", DigitChar(62));
  EXPECT_EQ("", DigitChar(-1));

  TBigNumber N(10);
  EXPECT_EQ("0", N.ToText());
  EXPECT_TRUE(N.GetDigits().empty());
  N.AddInt(7);
  EXPECT_EQ((std::vector<int32_t>{7}), N.GetDigits());
  N.MulInt(1000000);  // 7000000
  N.AddInt(123);
  EXPECT_EQ("7000123", N.ToText());
  // 7000123 + 99999999 = 107000122, so the carry must run past the last digit of both numbers.
  N.AddDigits({9, 9, 9, 9, 9, 9, 9, 9});  // + 99999999
  EXPECT_EQ("107000122", N.ToText());
  N.SetValue("FF", 16);  // adds
  EXPECT_EQ("107000377", N.ToText());

  TBigNumber Raw(16);
  Raw.SetAutoNormalize(false);
  // The lowest digit comes first. Without normalizing, 20 stays although it exceeds base 16;
  // Normalize then leaves 4 and carries 1, giving "14".
  Raw.AddDigits({20, 0});
  EXPECT_EQ((std::vector<int32_t>{20, 0}), Raw.GetDigits());
  Raw.Normalize();
  EXPECT_EQ("14", Raw.ToText());
  Raw.SetValue("000", 16);
  EXPECT_EQ("014", Raw.ToText());  // leading zero digits are written

  EXPECT_THROW(TBigNumber(1), std::invalid_argument);
  EXPECT_THROW(TBigNumber(63), std::invalid_argument);
}

TEST(QKLNumbers, ShortenPathToWidth) {
  // One unit per byte makes each width below a plain string length.
  const TTextWidthFunction Chars = [](const std::string& S) { return static_cast<int>(S.size()); };
  const std::string Path = "/home/ann/Documents/Reports/2019/summary.txt";  // 44 characters
  EXPECT_EQ(Path, ShortenPathToWidth(Path, Chars, 44));
  EXPECT_EQ("/.../ann/Documents/Reports/2019/summary.txt", ShortenPathToWidth(Path, Chars, 43));
  // Dropping "home" leaves 43 characters, still too wide; dropping "ann" as well leaves 39.
  EXPECT_EQ("/.../Documents/Reports/2019/summary.txt", ShortenPathToWidth(Path, Chars, 42));
  EXPECT_EQ("/.../Reports/2019/summary.txt", ShortenPathToWidth(Path, Chars, 38));
  EXPECT_EQ("/.../summary.txt", ShortenPathToWidth(Path, Chars, 16));
  EXPECT_EQ("summary.txt", ShortenPathToWidth(Path, Chars, 15));
  EXPECT_EQ("summary.txt", ShortenPathToWidth(Path, Chars, 1));
  // Replacing only "aa" would lengthen the path from 10 to 11 characters; without "b" it is 9 and
  // fits.
  EXPECT_EQ(".../c.txt", ShortenPathToWidth("aa/b/c.txt", Chars, 9));  // a relative path
  EXPECT_EQ("c.txt", ShortenPathToWidth("aa/b/c.txt", Chars, 8));
  // Without a delimiter the path stays whatever its width; "/name" has no
  // folders to drop.
  EXPECT_EQ("summary.txt", ShortenPathToWidth("summary.txt", Chars, 3));
  EXPECT_EQ("summary.txt", ShortenPathToWidth("/summary.txt", Chars, 5));
  EXPECT_EQ(Path, ShortenPathToWidth(Path, nullptr, 5));

  // A path of thousands of folders (a search at the path limit) keeps the
  // same rule and is measured a few times, not once per folder.
  std::string Deep = "/";
  for (int I = 0; I < 4000; ++I) Deep += "d/";
  Deep += "file.txt";
  int Measured = 0;
  const TTextWidthFunction Counting = [&Measured](const std::string& S) {
    ++Measured;
    return static_cast<int>(S.size());
  };
  // Three folders make 19 characters, a fourth would make 21.
  EXPECT_EQ("/.../d/d/d/file.txt", ShortenPathToWidth(Deep, Counting, 20));
  EXPECT_LE(Measured, 20);
}
