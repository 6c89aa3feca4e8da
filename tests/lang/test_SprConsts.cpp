/*
 * Pins the conversions between the language enum, the stored language number and the codes and
 * names derived from them, and the set type built on the enum. One table of expected values drives
 * the main test; the others cover exact bytes, values outside the tables and set membership. Enum
 * position and stored number are different things: langES is fourth in the enum (ordinal 3) but
 * has number 4.
 */
#include "lang/SprConsts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace tally {
namespace {

// Code and ISO are separate because they can differ: number 3 has "PTBR" and "pt". The rows must
// stay in enum order, since the test counts ordinals along them.
struct LanguageCase {
  TLanguages Language;
  int32_t Number;
  const char* Code;
  const char* ISO;
  const char* NativeName;
  const char* Locale;  // the toolkit's catalogue suffix
};

// Every stored value of every language; settings and help addresses rely on them.
const LanguageCase kLanguages[] = {
    {langEN, 0, "EN", "en", "English", "en"},
    {langDE, 1, "DE", "de", "Deutsch", "de"},
    {langDA, 2, "DA", "da", "Dansk", "da"},
    {langES, 4, "ES", "es", "Español", "es"},
    {langFR, 6, "FR", "fr", "Français", "fr"},
    {langIT, 9, "IT", "it", "Italiano", "it"},
    {langNL, 8, "NL", "nl", "Nederlands", "nl"},
    {langPL, 12, "PL", "pl", "Polski", "pl"},
    {langPTBR, 3, "PTBR", "pt", "Português do Brasil", "pt_BR"},
    {langRU, 7, "RU", "ru", "Русский", "ru"},
    {langSR, 11, "SR", "sr", "Српски", "sr"},
    {langJA, 10, "JA", "ja", "日本語", "ja"},
    {langZHSIMP, 5, "ZHSIMP", "zh", "简体中文", "zh_CN"},
};

TEST(SprConstsTest, EveryLanguageConvertsThroughTheTableNotTheOrdinal) {
  std::set<std::string> codes;
  int ordinal = 0;
  for (const LanguageCase& c : kLanguages) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(static_cast<int>(c.Language), ordinal++);
    EXPECT_EQ(LanguageToNumber(c.Language), c.Number);
    EXPECT_EQ(LanguageNumberToCode(c.Number), c.Code);
    EXPECT_EQ(LanguageNumberToISO(c.Number, false), c.ISO);
    std::string upper = c.ISO;
    // Shifting by the distance between 'a' and 'A' is enough here because the ISO column holds
    // only the letters a to z.
    for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
    EXPECT_EQ(LanguageNumberToISO(c.Number, true), upper);
    EXPECT_EQ(LanguageToNativeName(c.Language), c.NativeName);
    EXPECT_EQ(LanguageNumberToLocaleName(c.Number), c.Locale);
    codes.insert(LanguageNumberToCode(LanguageToNumber(c.Language)));
  }
  // Thirteen distinct codes rule out two languages sharing one. After the loop ordinal equals the
  // number of rows, so a language added to the enum count fails until it gets a row.
  EXPECT_EQ(codes.size(), 13u);
  EXPECT_EQ(ordinal, kLanguageEnumCount);
}

// Escapes fix the bytes whatever encoding the source is read in. The "s" after \xAA is no hex
// digit, so it ends the escape.
TEST(SprConstsTest, NativeNamesKeepTheirExactUtf8) {
  EXPECT_EQ(LanguageToNativeName(langZHSIMP), "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(LanguageToNativeName(langPTBR), "Portugu\xC3\xAAs do Brasil");
}

// Valid numbers run from 0 to 12, so 13 is the first one outside. Unknown numbers give "xx" or
// "XX" as ISO code, and unknown enum values give the number -1, which is itself outside the
// tables.
TEST(SprConstsTest, ValuesOutsideTheTablesGiveTheMarkers) {
  for (int32_t n : {-1, 13, 100, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(LanguageNumberToCode(n), "");
    EXPECT_EQ(LanguageNumberToISO(n, false), "xx");
    EXPECT_EQ(LanguageNumberToISO(n, true), "XX");
    EXPECT_EQ(LanguageNumberToLocaleName(n), "");
  }
  for (int32_t v : {-1, 13, 42}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(LanguageToNumber(static_cast<TLanguages>(v)), -1);
    EXPECT_EQ(LanguageToNativeName(static_cast<TLanguages>(v)), "");
  }
}

TEST(SprConstsTest, LanguageSetHoldsOnlyTheThirteen) {
  TLanguageSet s{langDE, langZHSIMP};
  EXPECT_TRUE(s.Contains(langDE));
  EXPECT_TRUE(s.Contains(langZHSIMP));
  EXPECT_FALSE(s.Contains(langEN));
  s.Exclude(langDE);
  EXPECT_FALSE(s.Contains(langDE));
  // Including a value outside the enum must leave the set unchanged; a stray bit would break the
  // equality below.
  s.Include(static_cast<TLanguages>(13));
  s.Include(static_cast<TLanguages>(-1));
  EXPECT_EQ(s, TLanguageSet{langZHSIMP});
  EXPECT_FALSE(s.Contains(static_cast<TLanguages>(40)));
  EXPECT_TRUE(TLanguageSet().Empty());
  // Thirteen languages take bits 0 to 12, and 2^13 - 1 is 0x1FFF.
  EXPECT_EQ(TLanguageSet::All().Bits(), 0x1FFFu);
}

}  // namespace
}  // namespace tally
