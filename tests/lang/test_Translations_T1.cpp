// What the German, Spanish and French tables must keep of the English texts so
// that the code showing them works: placeholders, edge punctuation and line
// breaks, distinct texts where one English word has two roles, quoted names
// that match the texts they name, and the language list entries.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "lang/LibraryTexts.h"
#include "lang/ProgramTexts.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

namespace tally {
namespace {

struct LanguageCase {
  int32_t Language;
  const char* Code;
};

const LanguageCase kLanguages[] = {
    {kLanguageNumberDE, "DE"},
    {kLanguageNumberES, "ES"},
    {kLanguageNumberFR, "FR"},
};

size_t Count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
    ++n;
  return n;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::map<int32_t, std::string_view> EnglishById() {
  std::map<int32_t, std::string_view> english;
  for (const TTextEntry& e : LibraryTextsEN()) english[e.Id] = e.Text;
  for (const TTextEntry& e : ProgramTextsEN()) english[e.Id] = e.Text;
  return english;
}

// Runs ACheck(id, translation, english) over every entry of both tables of a
// language.
template <typename Check>
void ForEachTranslation(int32_t ALanguage, Check ACheck) {
  static const std::map<int32_t, std::string_view> english = EnglishById();
  for (TTextTable table : {LibraryTranslationTable(ALanguage), ProgramTranslationTable(ALanguage)}) {
    ASSERT_FALSE(table.empty());
    for (const TTextEntry& e : table) {
      const auto it = english.find(e.Id);
      ASSERT_NE(it, english.end()) << e.Id;
      ACheck(e.Id, e.Text, it->second);
    }
  }
}

TEST(TranslationsT1, PlaceholdersAppearAsOftenAsInEnglish) {
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.Code);
    ForEachTranslation(lang.Language, [](int32_t id, std::string_view text, std::string_view en) {
      for (std::string_view p : {"<X>", "<Y>", "<EXT>", "%tab%"})
        EXPECT_EQ(Count(text, p), Count(en, p)) << id << " " << p << ": " << text;
    });
  }
}

TEST(TranslationsT1, EdgesAndLineBreaksFollowEnglish) {
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.Code);
    ForEachTranslation(lang.Language, [](int32_t id, std::string_view text, std::string_view en) {
      EXPECT_EQ(text.front() == ' ', en.front() == ' ') << id << ": leading blank";
      EXPECT_EQ(text.back() == ' ', en.back() == ' ') << id << ": trailing blank";
      EXPECT_EQ(EndsWith(text, ":"), EndsWith(en, ":")) << id << ": " << text;
      EXPECT_EQ(EndsWith(text, "..."), EndsWith(en, "...")) << id << ": " << text;
      EXPECT_EQ(EndsWith(text, "?"), EndsWith(en, "?")) << id << ": " << text;
      EXPECT_EQ(Count(text, "\r\n"), Count(en, "\r\n")) << id;
      EXPECT_EQ(Count(text, "\n"), Count(en, "\n")) << id;
      EXPECT_EQ(Count(text, "\r"), Count(en, "\r")) << id;
      EXPECT_EQ(Count(text, "\t"), 0u) << id;
    });
  }
}

// French typography: a no-break space before ":" and "?" and inside « »,
// never an ordinary blank there (it would let the sign wrap onto a line of its own).
TEST(TranslationsT1, FrenchUsesNoBreakSpacesAroundHighSigns) {
  constexpr std::string_view kNbsp = "\u00A0";
  ForEachTranslation(kLanguageNumberFR, [&](int32_t id, std::string_view text, std::string_view) {
    for (std::string_view bad : {" :", " ?", "« ", " »"}) EXPECT_EQ(Count(text, bad), 0u) << id << ": " << text;
    for (size_t at = 0; at < text.size(); ++at) {
      if (text[at] != ':' && text[at] != '?') continue;
      EXPECT_TRUE(at >= kNbsp.size() && text.substr(at - kNbsp.size(), kNbsp.size()) == kNbsp)
          << id << ": " << text;
    }
    EXPECT_EQ(Count(text, "«"), Count(text, "«\u00A0")) << id;
    EXPECT_EQ(Count(text, "»"), Count(text, "\u00A0»")) << id;
    EXPECT_EQ(Count(text, "«"), Count(text, "»")) << id;
  });
}

class TranslationsT1Loaded : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = LanguageLoadHook();
    InstallProgramTexts();
  }
  void TearDown() override {
    SetLanguageLoadHook(saved_);
    LoadLanguage(0);
  }
  TLanguageLoadHook saved_ = nullptr;
};

TEST_F(TranslationsT1Loaded, GermanShowsEnglishOnlyForTheTrailingPathDelimiter) {
  LoadLanguage(kLanguageNumberDE);
  EXPECT_EQ(Text(246), "Trailing Path Delimiter");
  EXPECT_EQ(Text(211), "mit <X> führenden Nullen");
  EXPECT_EQ(Text(924), "ja");
  EXPECT_EQ(Text(925), "nein");
}

// One English word in two roles (noun and verb, noun and adjective) must not
// collapse into one text: callers pick the id by its role.
TEST_F(TranslationsT1Loaded, NounAndVerbStayApart) {
  const std::pair<int32_t, int32_t> pairs[] = {
      {27, 28}, {52, 53}, {72, 73}, {161, 162}, {163, 164}, {165, 166}, {182, 183}, {310, 311},
  };
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.Code);
    LoadLanguage(lang.Language);
    for (const auto& [a, b] : pairs) EXPECT_NE(Text(a), Text(b)) << a << "/" << b;
  }
}

// Messages that quote a button, menu, section or column by name must use the
// same words as that button's own text in the same language.
TEST_F(TranslationsT1Loaded, QuotedNamesMatchTheTextsTheyName) {
  struct QuoteCase {
    int32_t Id;
    int32_t Named;
    int32_t SubItem;  // -1: the name alone; else "Named > SubItem"
  };
  const QuoteCase cases[] = {
      {80, 62, -1},   {80, 63, -1},   {435, 432, -1}, {435, 433, -1}, {436, 432, -1},
      {436, 434, -1}, {437, 432, -1}, {437, 434, -1}, {804, 803, 543}, {805, 803, 544},
      {806, 803, 545}, {807, 803, 606}, {822, 11, -1}, {836, 491, -1},  {958, 432, -1},
      {958, 434, -1}, {958, 786, -1},
  };
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.Code);
    LoadLanguage(lang.Language);
    for (const QuoteCase& c : cases) {
      std::string name = Text(c.Named);
      if (c.SubItem >= 0) name += " > " + Text(c.SubItem);
      EXPECT_NE(Text(c.Id).find(name), std::string::npos) << c.Id << " lacks \"" << name << "\"";
    }
  }
}

// The language list shows a language's own name without a translation in
// parentheses when the loaded language is that language.
TEST_F(TranslationsT1Loaded, OwnLanguageNameIsShownOnce) {
  LoadLanguage(kLanguageNumberDE);
  EXPECT_EQ(Text(768), "Deutsch");
  EXPECT_EQ(Text(770), "English (Englisch)");
  LoadLanguage(kLanguageNumberES);
  EXPECT_EQ(Text(771), "Español");
  EXPECT_EQ(Text(772), "Français (Francés)");
  LoadLanguage(kLanguageNumberFR);
  EXPECT_EQ(Text(772), "Français");
  EXPECT_EQ(Text(768), "Deutsch (Allemand)");
}

}  // namespace
}  // namespace tally
