// Checks of the Italian, Dutch and Brazilian Portuguese tables beyond their
// coverage: the parts of a text that the code or the layout relies on stay as
// in English, and texts that quote another caption quote it as it reads in
// the same language.

#include <gtest/gtest.h>

#include <cstddef>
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

constexpr int32_t kLanguages[] = {kLanguageNumberIT, kLanguageNumberNL, kLanguageNumberPTBR};

size_t CountOf(std::string_view AText, std::string_view APart) {
  size_t n = 0;
  for (size_t at = AText.find(APart); at != std::string_view::npos; at = AText.find(APart, at + APart.size()))
    ++n;
  return n;
}

bool EndsWith(std::string_view AText, std::string_view AEnd) {
  return AText.size() >= AEnd.size() && AText.substr(AText.size() - AEnd.size()) == AEnd;
}

std::map<int32_t, std::string_view> EnglishById() {
  std::map<int32_t, std::string_view> en;
  for (const TTextEntry& e : LibraryTextsEN()) en[e.Id] = e.Text;
  for (const TTextEntry& e : ProgramTextsEN()) en[e.Id] = e.Text;
  return en;
}

class TranslationsT2Test : public ::testing::Test {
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

// Placeholders are replaced by the code that shows the text, %tab% by the CSV
// options, and the line breaks, trailing blanks, colons and ellipses belong to
// the layout of the dialogs; a translation keeps every one of them.
TEST_F(TranslationsT2Test, TranslationsKeepPlaceholdersAndLayoutMarks) {
  const std::map<int32_t, std::string_view> en = EnglishById();
  const std::string_view kKept[] = {"<X>", "<Y>", "<EXT>", "%tab%", "\r", "\n", "→"};
  for (int32_t language : kLanguages) {
    SCOPED_TRACE(language);
    for (TTextTable table : {LibraryTranslationTable(language), ProgramTranslationTable(language)}) {
      ASSERT_FALSE(table.empty());
      for (const TTextEntry& e : table) {
        SCOPED_TRACE(e.Id);
        const auto found = en.find(e.Id);
        ASSERT_NE(found, en.end());
        const std::string_view english = found->second;
        for (std::string_view part : kKept)
          EXPECT_EQ(CountOf(e.Text, part), CountOf(english, part)) << part;
        EXPECT_EQ(EndsWith(e.Text, " "), EndsWith(english, " "));
        EXPECT_EQ(EndsWith(e.Text, ":"), EndsWith(english, ":"));
        EXPECT_EQ(EndsWith(e.Text, "..."), EndsWith(english, "..."));
        EXPECT_NE(e.Text.front(), ' ');
      }
    }
  }
}

// A text that names a button, menu or column in quotes: the quoted part is
// built from the captions of the loaded language.
struct QuotedCaption {
  int32_t Id;
  int32_t First;
  const char* Joiner;  // between First and Second
  int32_t Second;      // -1: First alone
};

TEST_F(TranslationsT2Test, QuotedCaptionsMatchTheTranslatedCaptions) {
  const QuotedCaption cases[] = {
      {436, 432, "/", 434},  // "Add Files/Search Folder"
      {437, 432, "/", 434},
      {804, 803, " > ", 543},  // "Combinations > Width"
      {805, 803, " > ", 544},
      {806, 803, " > ", 545},
      {807, 803, " > ", 606},
      {822, 11, "", -1},   // menu "Settings"
      {836, 491, "", -1},  // section "Columns"
      {958, 432, "", -1},  // buttons "Add Files", "Search Folder", "Save List"
      {958, 434, "", -1},
      {958, 786, "", -1},
  };
  for (int32_t language : kLanguages) {
    SCOPED_TRACE(language);
    LoadLanguage(language);
    for (const QuotedCaption& c : cases) {
      std::string quoted = "\"" + Text(c.First);
      if (c.Second >= 0) quoted += c.Joiner + Text(c.Second);
      quoted += "\"";
      EXPECT_NE(Text(c.Id).find(quoted), std::string::npos) << c.Id << ": " << Text(c.Id) << " lacks " << quoted;
    }
  }
}

TEST_F(TranslationsT2Test, GermanLeavesTheTrailingDelimiterOptionInEnglish) {
  LoadLanguage(kLanguageNumberDE);
  EXPECT_EQ(Text(246), "Trailing Path Delimiter");
}

}  // namespace
}  // namespace tally
