#pragma once
// The user-interface languages the program knows, and the conversions between
// the three ways a language is named:
//  - the enumeration TLanguages (sets of offered languages, the language choice
//    of the settings window),
//  - the language number (selects the text tables of SprResGlobal, is reported
//    by language-change events and is what the settings store),
//  - text codes: the upper-case code ("PTBR"), the two-letter ISO 639-1 code
//    ("pt") and the language's own name ("Português do Brasil").
// The enumeration order and the numbering differ (stored settings rely on both),
// so every conversion goes through the tables of this module, never through an
// ordinal. The functions are plain and keep no state. All texts are UTF-8.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace tally {

// Declaration order is the ordinal (0 to 12); settings and sets rely on it.
enum TLanguages : int32_t {
  langEN,
  langDE,
  langDA,
  langES,
  langFR,
  langIT,
  langNL,
  langPL,
  langPTBR,
  langRU,
  langSR,
  langJA,
  langZHSIMP,
};

constexpr int32_t kLanguageEnumCount = 13;  // values of TLanguages

// Language numbers: the valid ones are 0 to 12. Serbian has a number and codes
// but no text table, so it shows English.
constexpr int32_t kLanguageNumberEN = 0;
constexpr int32_t kLanguageNumberDE = 1;
constexpr int32_t kLanguageNumberDA = 2;
constexpr int32_t kLanguageNumberPTBR = 3;
constexpr int32_t kLanguageNumberES = 4;
constexpr int32_t kLanguageNumberZHSIMP = 5;
constexpr int32_t kLanguageNumberFR = 6;
constexpr int32_t kLanguageNumberRU = 7;
constexpr int32_t kLanguageNumberNL = 8;
constexpr int32_t kLanguageNumberIT = 9;
constexpr int32_t kLanguageNumberJA = 10;
constexpr int32_t kLanguageNumberSR = 11;
constexpr int32_t kLanguageNumberPL = 12;
constexpr int32_t kLanguageNumberCount = 13;  // numbers 0 .. 12

// A set of TLanguages, with which a program declares the languages it offers.
// Values outside the thirteen are never members and are ignored by Include.
class TLanguageSet {
 public:
  constexpr TLanguageSet() = default;
  constexpr TLanguageSet(std::initializer_list<TLanguages> ALanguages) {
    for (TLanguages l : ALanguages) Include(l);
  }
  // Every one of the thirteen languages.
  static constexpr TLanguageSet All() {
    TLanguageSet s;
    s.bits_ = (1u << kLanguageEnumCount) - 1;
    return s;
  }

  constexpr bool Contains(TLanguages ALanguage) const {
    return Valid(ALanguage) && (bits_ & Bit(ALanguage)) != 0;
  }
  constexpr void Include(TLanguages ALanguage) {
    if (Valid(ALanguage)) bits_ |= Bit(ALanguage);
  }
  constexpr void Exclude(TLanguages ALanguage) {
    if (Valid(ALanguage)) bits_ &= ~Bit(ALanguage);
  }
  constexpr bool Empty() const { return bits_ == 0; }
  // Bit n stands for the language of ordinal n.
  constexpr uint32_t Bits() const { return bits_; }

  friend constexpr bool operator==(TLanguageSet, TLanguageSet) = default;

 private:
  static constexpr bool Valid(TLanguages l) { return l >= 0 && l < kLanguageEnumCount; }
  static constexpr uint32_t Bit(TLanguages l) { return 1u << static_cast<uint32_t>(l); }
  uint32_t bits_ = 0;
};

// Raised with the new language number after the language has changed.
using TLanguageChangeNotification = std::function<void(int32_t ANewLanguage)>;

// The upper-case code of a language number ("EN", "DE", "DA", "PTBR", "ES",
// "ZHSIMP", "FR", "RU", "NL", "IT", "JA", "SR", "PL"); "" for any other number.
// The settings store it lower-cased as the user's language choice.
std::string LanguageNumberToCode(int32_t ALanguage);

// The two-letter ISO 639-1 code of a language number, without region part
// (Brazilian Portuguese "pt", simplified Chinese "zh"); "xx" for any other
// number. With AUpperCase the result is upper-cased ("PT", "XX").
std::string LanguageNumberToISO(int32_t ALanguage, bool AUpperCase);

// The locale name of a language number as the toolkit's translation
// catalogues are named ("de", "pt_BR", "zh_CN"); "" for any other number.
std::string LanguageNumberToLocaleName(int32_t ALanguage);

// The language number of an enumeration value; -1 for a value outside the
// thirteen.
int32_t LanguageToNumber(TLanguages ALanguage);

// The language's own name ("Deutsch", "日本語"); "" for a value outside the
// thirteen.
std::string LanguageToNativeName(TLanguages ALanguage);

}  // namespace tally
