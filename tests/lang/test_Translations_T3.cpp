// Checks of the Danish, Polish, Russian, Japanese and simplified Chinese
// tables: each assigns exactly the ids its language covers, and keeps what the
// code and the layout rely on of the English text (placeholders, line breaks,
// trailing blanks, the closing colon, ellipsis, question mark or full stop).
// Texts that quote a caption quote it as it reads in the same language, with
// the language's own quotation marks.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TextTableCheck.h"
#include "TranslationChecks.h"
#include "lang/LibraryTexts.h"
#include "lang/ProgramTexts.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

namespace tally {
namespace {

using testing_support::CountOf;
using testing_support::EndsWith;
using testing_support::EnglishTextsById;
using testing_support::IsValidUtf8;
using testing_support::ParseIdList;

struct LanguageCase {
  int32_t Language;
  const char* Code;
  const char* LibraryExceptions;  // ids that show English
  const char* ProgramExceptions;
  const char* OpenQuote;
  const char* CloseQuote;
  bool FullWidthPunctuation;  // "：", "？" and "。" stand for ":", "?" and "."
};

const LanguageCase kLanguages[] = {
    {kLanguageNumberDA, "DA",
     "13, 17-18, 27, 41, 44, 46-47, 49-51, 55, 57, 59-61, 66-67, 71, 76, 78-82, 90-91, 98, "
     "103-114, 119, 151-153, 156, 159, 161-162, 167, 171, 188-189, 195, 197-199, 201, 207-208, "
     "210-213, 222-233, 235-239, 243, 246-255, 258, 263-264, 272, 274, 276, 279-280, 286-287, "
     "290-291, 298, 302, 309, 327-328, 333, 355-359, 363-365, 375-387, 404-405, 419, 424-426, "
     "441, 443, 453-458, 467, 481, 485-486, 537, 542, 545-546, 550-558, 572, 576-579, 583-586, "
     "588-597, 608-612, 616-619, 639-640, 651-652, 669, 703, 705, 708-710, 776-785",
     "797, 799, 802-807, 809-811, 813-821, 824-829", "»", "«", false},
    {kLanguageNumberPL, "PL",
     "55, 80, 107, 197-198, 208, 210-211, 235-236, 246, 253-255, 279, 380, 453, 586, 780-785",
     "797, 802, 809-811, 813-821, 824-829", "„", "”", false},
    {kLanguageNumberRU, "RU",
     "17, 55, 61, 80, 107, 197-199, 208, 210-211, 235-236, 246, 253-255, 264, 279, 302, 380, "
     "453, 586, 778-785",
     "797, 802, 809-811, 813-821, 824-829", "«", "»", false},
    {kLanguageNumberJA, "JA",
     "17, 55, 61, 66-67, 78-80, 107, 114, 197-199, 207-208, 210-213, 235-236, 246, 253-255, 264, "
     "272, 274, 276, 279, 290-291, 302, 355-359, 380, 404, 453, 586, 776-785",
     "797, 802, 809-811, 813-821, 824-829", "「", "」", true},
    {kLanguageNumberZHSIMP, "ZHSIMP",
     "17, 55, 61, 80, 107, 197-199, 208, 210-211, 235-236, 246, 253-255, 264, 279, 302, 380, "
     "453, 586, 778-785",
     "797, 802, 809-811, 813-821, 824-829", "“", "”", true},
};

// The ids of a table; every text must be non-empty valid UTF-8 and every id
// appear once.
std::set<int32_t> AssignedIds(TTextTable ATable) {
  std::set<int32_t> ids;
  for (const TTextEntry& e : ATable) {
    EXPECT_TRUE(ids.insert(e.Id).second) << "assigned twice: " << e.Id;
    EXPECT_FALSE(e.Text.empty()) << e.Id;
    EXPECT_TRUE(IsValidUtf8(e.Text)) << e.Id;
  }
  return ids;
}

// Every translatable id of [AFirst, AEnd) that is not an exception.
template <typename IsTranslated>
std::set<int32_t> ExpectedIds(int32_t AFirst, int32_t AEnd, IsTranslated AIsTranslated,
                              const char* AExceptions) {
  const std::set<int32_t> exceptions = ParseIdList(AExceptions);
  std::set<int32_t> ids;
  for (int32_t id = AFirst; id < AEnd; ++id)
    if (AIsTranslated(id) && !exceptions.count(id)) ids.insert(id);
  return ids;
}

std::vector<int32_t> Minus(const std::set<int32_t>& A, const std::set<int32_t>& B) {
  std::vector<int32_t> out;
  for (int32_t id : A)
    if (!B.count(id)) out.push_back(id);
  return out;
}

TEST(TranslationsT3, TablesAssignExactlyTheirCoverage) {
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.Code);
    const std::set<int32_t> library = AssignedIds(LibraryTranslationTable(lang.Language));
    const std::set<int32_t> expectedLibrary =
        ExpectedIds(0, kLibraryTextCount, IsTranslatedLibraryTextId, lang.LibraryExceptions);
    EXPECT_EQ(Minus(expectedLibrary, library), std::vector<int32_t>()) << "library ids missing";
    EXPECT_EQ(Minus(library, expectedLibrary), std::vector<int32_t>()) << "library ids not covered";

    const std::set<int32_t> program = AssignedIds(ProgramTranslationTable(lang.Language));
    const std::set<int32_t> expectedProgram =
        ExpectedIds(kProgramTextBase, kTextCountWithProgram, IsTranslatedProgramTextId, lang.ProgramExceptions);
    EXPECT_EQ(Minus(expectedProgram, program), std::vector<int32_t>()) << "program ids missing";
    EXPECT_EQ(Minus(program, expectedProgram), std::vector<int32_t>()) << "program ids not covered";
  }
}

// The sign a text closes with, after its trailing blanks: "...", ":", "?", "."
// or "" for anything else. With full-width punctuation, "：", "？" and "。"
// count as their ASCII signs.
std::string_view ClosingSign(std::string_view AText, bool AFullWidth) {
  while (!AText.empty() && AText.back() == ' ') AText.remove_suffix(1);
  if (EndsWith(AText, "...")) return "...";
  for (std::string_view sign : {":", "?", "."})
    if (EndsWith(AText, sign)) return sign;
  if (AFullWidth) {
    if (EndsWith(AText, "：")) return ":";
    if (EndsWith(AText, "？")) return "?";
    if (EndsWith(AText, "。")) return ".";
  }
  return "";
}

// Placeholders are replaced by the code that shows the text, %tab% by the CSV
// options; line breaks, blanks at the end and the closing sign belong to the
// layout of the dialogs, where a caption is followed by a field or a link.
TEST(TranslationsT3, TranslationsKeepPlaceholdersAndLayoutMarks) {
  const auto& english = EnglishTextsById();
  const std::string_view kKept[] = {"<X>", "<Y>", "<EXT>", "%tab%", "\r", "\n", "→"};
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.Code);
    for (TTextTable table : {LibraryTranslationTable(lang.Language), ProgramTranslationTable(lang.Language)}) {
      ASSERT_FALSE(table.empty());
      for (const TTextEntry& e : table) {
        SCOPED_TRACE(e.Id);
        const auto found = english.find(e.Id);
        ASSERT_NE(found, english.end());
        const std::string_view en = found->second;
        for (std::string_view part : kKept) EXPECT_EQ(CountOf(e.Text, part), CountOf(en, part)) << part;
        EXPECT_EQ(EndsWith(e.Text, " "), EndsWith(en, " ")) << e.Text;
        EXPECT_EQ(ClosingSign(e.Text, lang.FullWidthPunctuation), ClosingSign(en, false)) << e.Text;
        EXPECT_NE(e.Text.front(), ' ');
        EXPECT_EQ(CountOf(e.Text, "\t"), 0u);
      }
    }
  }
}

// Names are quoted with the language's own marks, which must pair up; the
// ASCII double quote stays only where the English text shows it as a
// character of its own (the XML/HTML syntax characters).
TEST(TranslationsT3, QuotationMarksAreTheLanguagesOwn) {
  const auto& english = EnglishTextsById();
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.Code);
    for (TTextTable table : {LibraryTranslationTable(lang.Language), ProgramTranslationTable(lang.Language)}) {
      for (const TTextEntry& e : table) {
        const bool syntaxSample = e.Id == 778 || e.Id == 779;
        EXPECT_EQ(CountOf(e.Text, "\""), syntaxSample ? CountOf(english.at(e.Id), "\"") : 0u) << e.Id;
        EXPECT_EQ(CountOf(e.Text, lang.OpenQuote), CountOf(e.Text, lang.CloseQuote)) << e.Id << ": " << e.Text;
      }
    }
  }
}

class TranslationsT3Loaded : public ::testing::Test {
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

bool Assigns(int32_t ALanguage, int32_t AId) {
  for (TTextTable table : {LibraryTranslationTable(ALanguage), ProgramTranslationTable(ALanguage)})
    for (const TTextEntry& e : table)
      if (e.Id == AId) return true;
  return false;
}

// A text that names a button, menu, section or column quotes it exactly as
// that caption reads in the loaded language.
TEST_F(TranslationsT3Loaded, QuotedCaptionsMatchTheTranslatedCaptions) {
  struct QuotedCaption {
    int32_t Id;
    int32_t First;
    const char* Joiner;  // between First and Second
    int32_t Second;      // -1: First alone
  };
  const QuotedCaption cases[] = {
      {435, 432, "/", 433},    // "Add Files/Folder"
      {436, 432, "/", 434},    // "Add Files/Search Folder"
      {437, 432, "/", 434},
      {804, 803, " > ", 543},  // "Combinations > Width"
      {805, 803, " > ", 544},
      {806, 803, " > ", 545},
      {807, 803, " > ", 606},
      {822, 11, "", -1},       // menu "Settings"
      {836, 491, "", -1},      // section "Columns"
      {958, 432, "", -1},      // buttons "Add Files", "Search Folder", "Save List"
      {958, 434, "", -1},
      {958, 786, "", -1},
  };
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.Code);
    LoadLanguage(lang.Language);
    for (const QuotedCaption& c : cases) {
      if (!Assigns(lang.Language, c.Id)) continue;  // shows the English text
      std::string quoted = lang.OpenQuote + Text(c.First);
      if (c.Second >= 0) quoted += c.Joiner + Text(c.Second);
      quoted += lang.CloseQuote;
      EXPECT_NE(Text(c.Id).find(quoted), std::string::npos) << c.Id << ": " << Text(c.Id) << " lacks " << quoted;
    }
  }
}

// Callers pick a text by its role (noun or verb, noun or adjective); where
// the language has two words, the two ids must not collapse into one text.
// Chinese uses one word for the noun and the verb of import, export and print.
TEST_F(TranslationsT3Loaded, NounAndVerbStayApart) {
  const std::pair<int32_t, int32_t> pairs[] = {
      {27, 28}, {52, 53}, {72, 73}, {161, 162}, {163, 164}, {165, 166}, {182, 183}, {310, 311},
  };
  const std::set<int32_t> chineseOneWord = {161, 163, 165, 182};
  for (const LanguageCase& lang : kLanguages) {
    SCOPED_TRACE(lang.Code);
    LoadLanguage(lang.Language);
    for (const auto& [a, b] : pairs) {
      if (!Assigns(lang.Language, a) || !Assigns(lang.Language, b)) continue;
      if (lang.Language == kLanguageNumberZHSIMP && chineseOneWord.count(a)) continue;
      EXPECT_NE(Text(a), Text(b)) << a << "/" << b;
    }
  }
}

// The language list adds the translated name in parentheses unless it equals
// the language's own name; Danish leaves the language names to English.
TEST_F(TranslationsT3Loaded, LanguageListNamesFollowTheLoadedLanguage) {
  struct NameCase {
    int32_t Language;
    int32_t Id;
    const char* Text;
  };
  const NameCase cases[] = {
      {kLanguageNumberRU, 773, "Русский"},
      {kLanguageNumberRU, 768, "Deutsch (Немецкий)"},
      {kLanguageNumberPL, 770, "English (Angielski)"},
      {kLanguageNumberJA, 772, "Français (フランス語)"},
      {kLanguageNumberZHSIMP, 771, "Español (西班牙语)"},
      {kLanguageNumberDA, 768, "Deutsch (German)"},
  };
  for (const NameCase& c : cases) {
    LoadLanguage(c.Language);
    EXPECT_EQ(Text(c.Id), c.Text) << c.Language;
  }
}

}  // namespace
}  // namespace tally
