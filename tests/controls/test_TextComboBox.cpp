/*
 * Checks a combo box whose text may contain words in angle brackets that stand for a space, a line
 * break, a tab or an empty text. The free functions convert in both directions and are tested
 * first; the box then has to use them for its text, its items and its events. Writing placeholders
 * needs a language, while reading them accepts the words of all the tested languages. The raw text
 * is what the box shows, the replaced text is what it means.
 */
#include "controls/TextComboBox.h"
#include "core/QKLNumberFormat.h"
#include "lang/SprConsts.h"

#include "ComboBoxTestUtil.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

using combotest::TEventLog;

// A default-constructed set has all four replacements switched on.
const TTextPlaceholderSwitches kAll;

TEST(TextComboBox, PlaceholdersRoundTripInEveryLanguage) {
  struct Case {
    int32_t Language;
    const char* Shown;
  };
  const Case cases[] = {
      {kLanguageNumberEN, "a<space>b<linebreak>c<tab>d"},
      {kLanguageNumberDE, "a<leerzeichen>b<zeilenumbruch>c<tab>d"},
      {kLanguageNumberES, "a<espacio>b<salto-de-linea>c<tab>d"},
      {kLanguageNumberFR, "a<espace>b<saut-de-ligne>c<tab>d"},
      {kLanguageNumberIT, "a<space>b<linebreak>c<tab>d"},  // English words
  };
  // The text holds one of each character to replace. The line break is the pair CR LF, which
  // becomes a single placeholder.
  const std::string raw = "a b\r\nc\td";
  // These run parallel to the cases by index, so a new language needs an entry in both arrays.
  const char* empties[] = {"<empty>", "<leer>", "<vacio>", "<vide>", "<empty>"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Language);
    EXPECT_EQ(CharsToTextPlaceholders(raw, kAll, c.Language), c.Shown);
    // No language is passed here: a text written under one language must still be understood after
    // a switch to another.
    EXPECT_EQ(ReplaceTextPlaceholders(c.Shown, kAll), raw);
    EXPECT_EQ(CharsToTextPlaceholders("", kAll, c.Language), empties[i]);
    EXPECT_EQ(ReplaceTextPlaceholders(empties[i], kAll), "");
  }
  // A lone CR or LF stays as it is.
  EXPECT_EQ(CharsToTextPlaceholders("a\nb\rc", kAll, kLanguageNumberEN), "a\nb\rc");
}

TEST(TextComboBox, ReplacingIgnoresCaseAndHonoursTheSwitches) {
  EXPECT_EQ(ReplaceTextPlaceholders("<LineBreak>", kAll), "\r\n");
  EXPECT_EQ(ReplaceTextPlaceholders("<ZEILENUMBRUCH><Espacio>", kAll), "\r\n ");
  // Inside a longer text the placeholder for emptiness simply disappears; it does not empty the
  // rest.
  EXPECT_EQ(ReplaceTextPlaceholders("a<empty>b", kAll), "ab");
  EXPECT_EQ(ReplaceTextPlaceholders("<TAB>", kAll), "\t");
  EXPECT_EQ(ReplaceTextPlaceholders("<other> stays", kAll), "<other> stays");
  EXPECT_EQ(ReplaceTextPlaceholders("no brackets <", kAll), "no brackets <");

  // One switch covers both directions, so a tab that is not replaced on reading is not written as
  // a placeholder either.
  TTextPlaceholderSwitches noTab;
  noTab.ReplaceTab = false;
  EXPECT_EQ(ReplaceTextPlaceholders("x<tab>y", noTab), "x<tab>y");
  EXPECT_EQ(CharsToTextPlaceholders("x\ty", noTab, kLanguageNumberEN), "x\ty");
  TTextPlaceholderSwitches nothing{false, false, false, false};
  EXPECT_EQ(ReplaceTextPlaceholders("<space><linebreak><empty>", nothing), "<space><linebreak><empty>");
  EXPECT_EQ(CharsToTextPlaceholders("", nothing, kLanguageNumberEN), "");
}

TEST(TextComboBox, DisplayFormForALanguageSwitch) {
  struct Case {
    const char* Text;
    bool Decimal;
    int32_t Language;
    const char* Shown;
  };
  const std::string separator = "'";  // stands for the system's separator
  // Two independent steps are covered. Placeholders are translated if the text holds a "<", and
  // real characters are left alone. With the decimal flag set, "." and "," are also exchanged:
  // German gets a comma, English a point, and other languages the separator passed in, so "1.5"
  // becomes "1'5" in French.
  const Case cases[] = {
      {"<linebreak>", false, kLanguageNumberDE, "<zeilenumbruch>"},
      {"<EMPTY>", false, kLanguageNumberFR, "<vide>"},
      {"", false, kLanguageNumberFR, ""},        // holds no "<"
      {"a b", false, kLanguageNumberDE, "a b"},  // a real space without "<" stays
      {"1.5", false, kLanguageNumberDE, "1.5"},
      {"1.5", true, kLanguageNumberDE, "1,5"},
      {"1.5", true, kLanguageNumberEN, "1.5"},
      {"1,5", true, kLanguageNumberEN, "1.5"},
      {"1,5", true, kLanguageNumberDE, "1,5"},
      {"1.5", true, kLanguageNumberFR, "1'5"},
      {"1,5", true, kLanguageNumberES, "1'5"},
      {"1.5<space>", true, kLanguageNumberDE, "1,5<leerzeichen>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " -> " + std::to_string(c.Language));
    EXPECT_EQ(TextPlaceholderDisplayText(c.Text, kAll, c.Decimal, c.Language, separator), c.Shown);
  }
}

TEST(TextComboBox, BoxSwitchesLanguageOfTextAndItemsWithoutEvents) {
  // The number format is global. It makes the comma the system's decimal separator, which Italian
  // uses below, and is reset at the end so that other tests do not inherit it.
  SetNumberFormat(NumberFormat{",", "."});
  TTextComboBox box;
  EXPECT_EQ(box.Style(), csDropDown);
  box.SetReplaceDecimalSeparatorForLanguage(true);
  box.AddItem("<space>");
  box.AddItem("0.5");
  box.SetTextRaw("<LINEBREAK>");
  TEventLog log;
  // The handlers are attached once the box is filled, so the log would show just those events that
  // a language switch raises, and there must be none.
  box.OnSelectionChange = [&log](TTextComboBox&, const std::string& ARaw, const std::string& AReplaced) {
    log.push_back(ARaw + "|" + AReplaced);
  };
  box.OnChange = [&log](TCustomComboBox&) { log.push_back("change"); };

  box.SetLanguage(kLanguageNumberDE);
  // The switch rewrites the raw text itself, also from upper case to the usual spelling, while its
  // meaning stays a line break.
  EXPECT_EQ(box.TextRaw(), "<zeilenumbruch>");
  EXPECT_EQ(box.GetTextReplaced(), "\r\n");
  EXPECT_EQ(box.ItemText(0), "<leerzeichen>");
  EXPECT_EQ(box.ItemText(1), "0,5");
  box.SetLanguage(kLanguageNumberIT);
  EXPECT_EQ(box.ItemText(1), "0,5");  // Italian: the system's separator
  EXPECT_EQ(box.ToDisplayText("2.5"), "2,5");
  EXPECT_TRUE(log.empty());
  SetNumberFormat(NumberFormat{});
}

// Each key raises two events in a fixed order, first the one with both texts, then OnChange. A
// handler of OnChange can thus rely on the other having run.
TEST(TextComboBox, TypingRaisesBothTextsOnEveryKeyBeforeOnChange) {
  TTextComboBox box;
  box.AddItem("<tab>");
  TEventLog log;
  box.OnSelectionChange = [&log](TTextComboBox&, const std::string& ARaw, const std::string& AReplaced) {
    log.push_back(ARaw + "|" + AReplaced);
  };
  box.OnChange = [&log](TCustomComboBox&) { log.push_back("change"); };
  combotest::Retype(box, QStringLiteral("a<"));
  // The unfinished "<" is no placeholder yet, so raw and replaced text are still equal.
  EXPECT_EQ(log, (TEventLog{"a|a", "change", "a<|a<", "change"}));

  log.clear();
  combotest::Type(box, QStringLiteral("space>"), true);
  // Six keys with two events each make 12; the Enter that follows adds none. Index 10 is the text
  // event of the closing ">", the first moment at which the placeholder is complete.
  EXPECT_EQ(log.size(), 12u);
  EXPECT_EQ(log[10], "a<space>|a ");
  EXPECT_EQ(box.count(), 1);  // Enter adds nothing

  log.clear();
  // Picking an item reports just like typing, but with one pair of events for the whole text.
  combotest::PressDown(box);  // picks the item
  EXPECT_EQ(log, (TEventLog{"<tab>|\t", "change"}));
}

}  // namespace
}  // namespace tally
