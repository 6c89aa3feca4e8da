#include "lang/SprResGlobal.h"

#include <array>
#include <optional>
#include <vector>

#include "lang/LibraryTexts.h"
#include "lang/SprConsts.h"

namespace tally {

namespace {

// Room for the library's and the program's ranges, reserved once so that the
// program's hook growing the table does not move the library's entries.
constexpr size_t kReservedTextCount = 966;

std::vector<std::string>& Table() {
  static std::vector<std::string> texts;
  return texts;
}

TLanguageLoadHook g_hook = nullptr;

std::array<std::optional<TTextTable>, kLanguageNumberCount>& Overrides() {
  static std::array<std::optional<TTextTable>, kLanguageNumberCount> overrides;
  return overrides;
}

// The full texts of each language number, built on demand by
// TextOfLanguage.
std::array<std::optional<std::vector<std::string>>, kLanguageNumberCount>& TextsOfLanguages() {
  static std::array<std::optional<std::vector<std::string>>, kLanguageNumberCount> texts;
  return texts;
}

// Texts that read the same in every language.
constexpr TTextEntry kFixedTexts[] = {
    {0, ""},
    {762, "Deutsch"},
    {763, "Ελληνικά"},
    {764, "English"},
    {765, "Español"},
    {766, "Français"},
    {767, "Русский"},
    {774, "URL-Encode (ab cd → ab%20cd)"},
    {775, "URL-Decode (ab%20cd → ab cd)"},
};

// Derived text = the loaded source text + a suffix that is never translated.
struct SuffixRule {
  int32_t Id;
  int32_t Source;
  std::string_view Suffix;
};

constexpr SuffixRule kSuffixRules[] = {
    // Letter-case captions with an example.
    {348, 336, " (Abc)"},
    {349, 337, " (Abc)"},
    {350, 338, " (ABC)"},
    {351, 339, " (abc)"},
    {352, 340, " (ABC)"},
    {353, 341, " (abc)"},
    {354, 344, " (aBc)"},
    // Character classes with their range; 411-414 are Cyrillic and Greek letters.
    {406, 326, " (0-9)"},
    {407, 367, " (A-Z)"},
    {408, 368, " (a-z)"},
    {409, 369, " (ÄÁÅ...)"},
    {410, 370, " (äáå...)"},
    {411, 371, " (А-Я)"},
    {412, 372, " (а-я)"},
    {413, 373, " (Α-Ω)"},
    {414, 374, " (α-ω)"},
    // The menu entry that opens the columns dialog.
    {442, 441, "..."},
};

// Language names: own name, plus the translated name in parentheses when the
// two differ.
struct LanguageNameRule {
  int32_t Id;
  int32_t OwnName;
  int32_t TranslatedName;
};

constexpr LanguageNameRule kLanguageNameRules[] = {
    {768, 762, 382}, {769, 763, 378}, {770, 764, 381},
    {771, 765, 384}, {772, 766, 383}, {773, 767, 385},
};

void SetFixedTexts() { ApplyTextTable(kFixedTexts); }

void SetTextsEN() { ApplyTextTable(LibraryTextsEN()); }

// The chosen language's table over the English one; nothing for English,
// Serbian and numbers without a language.
void SetTextsOfLanguage(int32_t ALanguage) {
  if (!LanguageNumberHasTable(ALanguage)) return;
  const std::optional<TTextTable>& over = Overrides()[static_cast<size_t>(ALanguage)];
  ApplyTextTable(over ? *over : LibraryTranslationTable(ALanguage));
}

void SetDerivedTexts() {
  for (const SuffixRule& r : kSuffixRules) {
    std::string s = Text(r.Source);
    s += r.Suffix;
    SetLanguageText(r.Id, s);
  }
  for (const LanguageNameRule& r : kLanguageNameRules) {
    std::string s = Text(r.OwnName);
    const std::string& translated = Text(r.TranslatedName);
    if (translated != s) {
      s += " (";
      s += translated;
      s += ")";
    }
    SetLanguageText(r.Id, s);
  }
}

}  // namespace

void LoadLanguage(int32_t ALanguage) {
  std::vector<std::string>& texts = Table();
  texts.reserve(kReservedTextCount);
  SetLanguageTextCount(kLibraryTextCount);
  SetFixedTexts();
  SetTextsEN();
  SetTextsOfLanguage(ALanguage);
  SetDerivedTexts();
  if (g_hook) g_hook(ALanguage);
}

namespace {

// A full load of ALanguage into a table of its own. The loaded table is
// swapped out meanwhile: swapping moves buffers, not strings, so every
// reference a caller holds into it stays valid.
const std::vector<std::string>& FullTextsOf(int32_t ALanguage) {
  std::optional<std::vector<std::string>>& slot = TextsOfLanguages()[static_cast<size_t>(ALanguage)];
  if (!slot) {
    std::vector<std::string> scratch;
    Table().swap(scratch);
    try {
      LoadLanguage(ALanguage);
    } catch (...) {
      Table().swap(scratch);
      throw;
    }
    Table().swap(scratch);
    slot = std::move(scratch);
  }
  return *slot;
}

}  // namespace

std::string TextOfLanguage(int32_t AId, int32_t ALanguage) {
  if (ALanguage < 0 || ALanguage >= kLanguageNumberCount) ALanguage = kLanguageNumberEN;
  if (!LanguageNumberHasTable(ALanguage)) ALanguage = kLanguageNumberEN;
  const std::vector<std::string>& texts = FullTextsOf(ALanguage);
  if (AId < 0 || static_cast<size_t>(AId) >= texts.size()) return {};
  return texts[static_cast<size_t>(AId)];
}

bool IsTextOfSomeLanguage(int32_t AId, std::string_view AText) {
  if (AId < 0) return false;
  for (int32_t language = 0; language < kLanguageNumberCount; ++language) {
    if (language != kLanguageNumberEN && !LanguageNumberHasTable(language)) continue;
    const std::vector<std::string>& texts = FullTextsOf(language);
    if (static_cast<size_t>(AId) < texts.size() && texts[static_cast<size_t>(AId)] == AText) return true;
  }
  return false;
}

void ForgetTextsOfLanguages() {
  for (std::optional<std::vector<std::string>>& texts : TextsOfLanguages()) texts.reset();
}

const std::string& Text(int32_t AId) {
  static const std::string kEmpty;
  const std::vector<std::string>& texts = Table();
  if (AId < 0 || static_cast<size_t>(AId) >= texts.size()) return kEmpty;
  return texts[static_cast<size_t>(AId)];
}

bool LanguageNumberHasTable(int32_t ALanguage) {
  return ALanguage >= 1 && ALanguage < kLanguageNumberCount && ALanguage != kLanguageNumberSR;
}

int32_t LanguageTextCount() { return static_cast<int32_t>(Table().size()); }

void SetLanguageLoadHook(TLanguageLoadHook AHook) {
  if (AHook != g_hook) ForgetTextsOfLanguages();
  g_hook = AHook;
}

TLanguageLoadHook LanguageLoadHook() { return g_hook; }

void SetLanguageTextCount(int32_t ACount) {
  Table().resize(ACount > 0 ? static_cast<size_t>(ACount) : 0);
}

void SetLanguageText(int32_t AId, std::string_view AText) {
  std::vector<std::string>& texts = Table();
  if (AId < 0 || static_cast<size_t>(AId) >= texts.size()) return;
  texts[static_cast<size_t>(AId)].assign(AText);
}

void ApplyTextTable(TTextTable ATable) {
  for (const TTextEntry& e : ATable) SetLanguageText(e.Id, e.Text);
}

void SetLibraryTranslationTable(int32_t ALanguage, TTextTable ATable) {
  if (!LanguageNumberHasTable(ALanguage)) return;
  Overrides()[static_cast<size_t>(ALanguage)] = ATable;
  ForgetTextsOfLanguages();
}

void ResetLibraryTranslationTables() {
  for (std::optional<TTextTable>& o : Overrides()) o.reset();
  ForgetTextsOfLanguages();
}

}  // namespace tally
