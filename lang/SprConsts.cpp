/*
 * Answers every conversion from one constant table with a row for each language. A language number
 * is looked up by searching the rows, a TLanguages value by indexing them directly. Both lookups
 * give nullptr when there is no row, and each converter turns that into its own fallback. The rows
 * must therefore keep the enumeration's order, while their numbers may come in any order.
 */
#include "lang/SprConsts.h"

#include <array>
#include <string_view>

namespace tally {

namespace {

struct LanguageRow {
  int32_t Number;
  std::string_view Code;
  std::string_view ISO;
  std::string_view NativeName;
  std::string_view Locale;
};

// Indexed by the ordinal of TLanguages.
constexpr std::array<LanguageRow, kLanguageEnumCount> kByEnum{{
    {kLanguageNumberEN, "EN", "en", "English", "en"},
    {kLanguageNumberDE, "DE", "de", "Deutsch", "de"},
    {kLanguageNumberDA, "DA", "da", "Dansk", "da"},
    {kLanguageNumberES, "ES", "es", "Español", "es"},
    {kLanguageNumberFR, "FR", "fr", "Français", "fr"},
    {kLanguageNumberIT, "IT", "it", "Italiano", "it"},
    {kLanguageNumberNL, "NL", "nl", "Nederlands", "nl"},
    {kLanguageNumberPL, "PL", "pl", "Polski", "pl"},
    {kLanguageNumberPTBR, "PTBR", "pt", "Português do Brasil", "pt_BR"},
    {kLanguageNumberRU, "RU", "ru", "Русский", "ru"},
    {kLanguageNumberSR, "SR", "sr", "Српски", "sr"},
    {kLanguageNumberJA, "JA", "ja", "日本語", "ja"},
    {kLanguageNumberZHSIMP, "ZHSIMP", "zh", "简体中文", "zh_CN"},
}};

// The row of a language number, or nullptr.
const LanguageRow* RowOfNumber(int32_t ALanguage) {
  // Searched, not indexed, because a number is not a position: number 4 is Spanish at index 3,
  // while index 4 holds French.
  for (const LanguageRow& row : kByEnum)
    if (row.Number == ALanguage) return &row;
  return nullptr;
}

const LanguageRow* RowOfEnum(TLanguages ALanguage) {
  // The enumeration's fixed int32_t type can carry a cast value such as -1 or 13, which would
  // index past the array.
  if (ALanguage < 0 || ALanguage >= kLanguageEnumCount) return nullptr;
  return &kByEnum[static_cast<size_t>(ALanguage)];
}

}  // namespace

std::string LanguageNumberToCode(int32_t ALanguage) {
  const LanguageRow* row = RowOfNumber(ALanguage);
  return row ? std::string(row->Code) : std::string();
}

std::string LanguageNumberToISO(int32_t ALanguage, bool AUpperCase) {
  const LanguageRow* row = RowOfNumber(ALanguage);
  std::string iso(row ? row->ISO : std::string_view("xx"));
  // ASCII arithmetic, independent of the process locale, is enough: the codes and the fallback use
  // only a to z.
  if (AUpperCase)
    for (char& c : iso)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return iso;
}

std::string LanguageNumberToLocaleName(int32_t ALanguage) {
  const LanguageRow* row = RowOfNumber(ALanguage);
  return row ? std::string(row->Locale) : std::string();
}

int32_t LanguageToNumber(TLanguages ALanguage) {
  const LanguageRow* row = RowOfEnum(ALanguage);
  return row ? row->Number : -1;
}

std::string LanguageToNativeName(TLanguages ALanguage) {
  const LanguageRow* row = RowOfEnum(ALanguage);
  return row ? std::string(row->NativeName) : std::string();
}

}  // namespace tally
