/*
 * Translates between special characters and readable placeholders such as <space>, and keeps a
 * combo box's items and text in the words of the current language. Reading accepts the words of
 * all four languages, while writing uses the column of one language, so doing both in turn
 * translates a text from any of them. ToDisplayText adds the decimal separator to that, and
 * SetLanguage runs it over each item and the box text. User picks and edits both end in Changed,
 * which raises the events.
 */
#include "controls/TextComboBox.h"

#include "core/QKLBasic.h"
#include "core/QKLNumberFormat.h"
#include "lang/SprConsts.h"

#include <array>

namespace tally {

namespace {

// One placeholder kind in English, German, Spanish and French.
using TPlaceholderWords = std::array<const char*, 4>;

// The order English, German, Spanish, French must match WordColumn. No word contains a space, tab
// or line break, so later replacements leave words already inserted intact.
constexpr TPlaceholderWords kLinebreakWords = {"<linebreak>", "<zeilenumbruch>", "<salto-de-linea>",
                                               "<saut-de-ligne>"};
constexpr TPlaceholderWords kSpaceWords = {"<space>", "<leerzeichen>", "<espacio>", "<espace>"};
constexpr TPlaceholderWords kEmptyWords = {"<empty>", "<leer>", "<vacio>", "<vide>"};
constexpr const char* kTabWord = "<tab>";
constexpr const char* kCRLF = "\r\n";

// The column of a language in the word tables; English for all but three.
size_t WordColumn(int32_t ALanguage) {
  switch (ALanguage) {
    case kLanguageNumberDE:
      return 1;
    case kLanguageNumberES:
      return 2;
    case kLanguageNumberFR:
      return 3;
    default:
      return 0;
  }
}

std::string ReplaceEveryWord(std::string AText, const TPlaceholderWords& AWords, const char* AReplacement) {
  // Tries each language in turn and ignores case, so <Space> and <LEERZEICHEN> both become a
  // space.
  for (const char* word : AWords) AText = ReplaceTextEx(AText, word, AReplacement, rfReplaceAll | rfIgnoreCase);
  return AText;
}

bool Contains(const std::string& AText, const char* APart) { return AText.find(APart) != std::string::npos; }

// The decimal step of a language switch.
std::string AdaptDecimalSeparator(const std::string& AText, int32_t ALanguage, const std::string& ASeparator) {
  // The point is looked for first, so the comma branch sees only texts without one. "1.5" becomes
  // "1,5" for German, "1,5" becomes "1.5" for English, and other languages get ASeparator.
  if (Contains(AText, ".")) {
    if (ALanguage == kLanguageNumberDE) return ReplaceAll(AText, ".", ",");
    if (ALanguage == kLanguageNumberEN) return AText;
    return ReplaceAll(AText, ".", ASeparator);
  }
  if (Contains(AText, ",")) {
    if (ALanguage == kLanguageNumberEN) return ReplaceAll(AText, ",", ".");
    if (ALanguage == kLanguageNumberDE) return AText;
    return ReplaceAll(AText, ",", ASeparator);
  }
  return AText;
}

}  // namespace

std::string ReplaceTextPlaceholders(const std::string& AText, const TTextPlaceholderSwitches& ASwitches) {
  // Each placeholder starts with "<", so a text without one is returned unchanged.
  if (!Contains(AText, "<")) return AText;
  std::string text = AText;
  if (ASwitches.ReplaceLinebreak) text = ReplaceEveryWord(std::move(text), kLinebreakWords, kCRLF);
  if (ASwitches.ReplaceSpace) text = ReplaceEveryWord(std::move(text), kSpaceWords, " ");
  // The earlier steps may have used up the last "<", in which case the remaining searches are
  // skipped.
  if (Contains(text, "<")) {
    if (ASwitches.ReplaceTab) text = ReplaceTextEx(text, kTabWord, "\t", rfReplaceAll | rfIgnoreCase);
    if (ASwitches.ReplaceEmpty) text = ReplaceEveryWord(std::move(text), kEmptyWords, "");
  }
  return text;
}

std::string CharsToTextPlaceholders(const std::string& AText, const TTextPlaceholderSwitches& ASwitches,
                                    int32_t ALanguage) {
  const size_t column = WordColumn(ALanguage);
  std::string text = AText;
  // Only a wholly empty text gets this word, and it must come first, while the text is still as it
  // was given.
  if (ASwitches.ReplaceEmpty && text.empty()) text = kEmptyWords[column];
  if (ASwitches.ReplaceSpace) text = ReplaceAll(text, " ", kSpaceWords[column]);
  // Only the pair of carriage return and line feed counts as a line break; a lone line feed stays
  // as it is.
  if (ASwitches.ReplaceLinebreak) text = ReplaceAll(text, kCRLF, kLinebreakWords[column]);
  if (ASwitches.ReplaceTab) text = ReplaceAll(text, "\t", kTabWord);
  return text;
}

std::string TextPlaceholderDisplayText(const std::string& AText, const TTextPlaceholderSwitches& ASwitches,
                                       bool AReplaceDecimalSeparator, int32_t ALanguage,
                                       const std::string& ADecimalSeparator) {
  std::string text = AReplaceDecimalSeparator ? AdaptDecimalSeparator(AText, ALanguage, ADecimalSeparator) : AText;
  // Plain texts skip this step, so "a b" keeps its space. With a "<" present, the characters are
  // restored first and then written in ALanguage: with ReplaceSpace on, "a<space>b" becomes
  // "a<espacio>b" for Spanish.
  if (Contains(text, "<"))
    text = CharsToTextPlaceholders(ReplaceTextPlaceholders(text, ASwitches), ASwitches, ALanguage);
  return text;
}

TTextComboBox::TTextComboBox(QWidget* AParent) : TCustomComboBox(AParent) {}

int TTextComboBox::AddItem(const std::string& AText) {
  AppendItem(ComboQ(AText));
  // The new item goes to the end, so the last index is its own.
  return count() - 1;
}

void TTextComboBox::ClearItems() {
  // Saved and put back, so the text in the box outlives the list.
  const std::string text = Text();
  ReplaceItems({}, -1);
  SetText(text);
}

std::string TTextComboBox::ReplacePlaceholders(const std::string& AText) const {
  return ReplaceTextPlaceholders(AText, FSwitches);
}

std::string TTextComboBox::CharsToPlaceholders(const std::string& AText) const {
  return CharsToTextPlaceholders(AText, FSwitches, FLanguage);
}

std::string TTextComboBox::ToDisplayText(const std::string& AText) const {
  // The separator is read on each call, so a changed number format counts from the next conversion
  // on.
  return TextPlaceholderDisplayText(AText, FSwitches, FReplaceDecimalSeparator, FLanguage,
                                    GetNumberFormat().DecimalSeparator);
}

void TTextComboBox::SetLanguage(int32_t ALanguage) {
  // Must be set before the conversions, as ToDisplayText reads it. An unchanged language is not
  // skipped: items and text are converted again.
  FLanguage = ALanguage;
  // Items first: rewriting the current item would put its text into the box.
  const std::string text = Text();
  for (int i = 0; i < count(); ++i) SetItemTextAt(i, ComboQ(ToDisplayText(ItemText(i))));
  // Uses the text saved before the loop, so the box shows its own converted text and not that of
  // an item.
  SetText(ToDisplayText(text));
}

void TTextComboBox::Changed() {
  // OnSelectionChange runs before the general change event and gets the text both as shown and as
  // GetTextReplaced returns it.
  if (OnSelectionChange) OnSelectionChange(*this, Text(), GetTextReplaced());
  RaiseChange();
}

void TTextComboBox::UserPicked(int) { Changed(); }

void TTextComboBox::UserEdited(const QString&) { Changed(); }

}  // namespace tally
