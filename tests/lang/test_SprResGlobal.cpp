/*
 * Pins how the shared text table is loaded, extended, read and written. LoadLanguage fills 786
 * library texts, using English where a language has no text, and then calls the one installed
 * hook, which may lengthen the table with the program's texts. Recording hooks log the numbers
 * they receive, and snapshots of the whole table show whether anything remains from an earlier
 * load. The last test reads other languages through TextOfLanguage and IsTextOfSomeLanguage, which
 * must not disturb the loaded table.
 */
#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lang/ProgramTexts.h"

namespace tally {
namespace {

// Global because the hooks are plain functions and have nowhere else to keep their calls. SetUp
// empties it before a test.
std::vector<int32_t> g_hookCalls;

void RecordingHook(int32_t ALanguage) { g_hookCalls.push_back(ALanguage); }

// There is room for one hook only, so a recorder that should keep the program's texts has to call
// LoadProgramTexts itself. Without that call the table would stay at 786 entries.
void RecordingProgramHook(int32_t ALanguage) {
  g_hookCalls.push_back(ALanguage);
  LoadProgramTexts(ALanguage);
}

// The offset of 1000 tells its calls apart from those of RecordingHook: language 7 would appear as
// 1007.
void OtherHook(int32_t ALanguage) { g_hookCalls.push_back(1000 + ALanguage); }

// Returns copies, so a snapshot can be compared after later loads. Comparing two snapshots also
// compares the table lengths.
std::vector<std::string> Snapshot() {
  std::vector<std::string> all;
  for (int32_t id = 0; id < LanguageTextCount(); ++id) all.push_back(Text(id));
  return all;
}

// The table and the hook are process-wide: every test leaves them as it found them.
class LanguageTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = LanguageLoadHook();
    g_hookCalls.clear();
  }
  // The final load also repairs a table that a test has shortened or written to, and it runs after
  // the recording hook has been taken out.
  void TearDown() override {
    ResetLibraryTranslationTables();
    ResetProgramTranslationTables();
    SetLanguageLoadHook(saved_);
    LoadLanguage(0);
  }
  TLanguageLoadHook saved_ = nullptr;
};

TEST_F(LanguageTextsTest, TableLengthFollowsTheHook) {
  SetLanguageLoadHook(nullptr);
  LoadLanguage(0);
  EXPECT_EQ(LanguageTextCount(), 786);

  InstallProgramTexts();
  EXPECT_EQ(LanguageLoadHook(), &LoadProgramTexts);
  LoadLanguage(0);
  EXPECT_EQ(LanguageTextCount(), kTextCountWithProgram);
  EXPECT_EQ(Text(786), "Save List");

  // Without the hook the program's entries of the previous load are gone.
  SetLanguageLoadHook(nullptr);
  LoadLanguage(0);
  EXPECT_EQ(LanguageTextCount(), 786);
  EXPECT_EQ(Text(786), "");
}

TEST_F(LanguageTextsTest, LanguagesWithoutTableGiveEnglishAndStillReachTheHook) {
  SetLanguageLoadHook(&RecordingProgramHook);
  LoadLanguage(0);
  const std::vector<std::string> english = Snapshot();
  // Makes sure the hook added the program range; otherwise the comparisons below would cover the
  // library texts alone.
  ASSERT_EQ(english.size(), static_cast<size_t>(kTextCountWithProgram));

  // An override for a number without a table slot must not take effect.
  const TTextEntry serbian[] = {{1, "Информација"}};
  const TTextEntry serbianProgram[] = {{786, "Сачувај листу"}};
  SetLibraryTranslationTable(11, serbian);
  SetProgramTranslationTable(11, serbianProgram);

  for (int32_t n : {11, 42, 13, -1, INT32_MIN}) {
    SCOPED_TRACE(n);
    LoadLanguage(n);
    EXPECT_EQ(Snapshot(), english);
  }
  // The leading 0 comes from the load for the English snapshot. The hook receives the number
  // exactly as it was passed in, even where the texts fall back to English.
  EXPECT_EQ(g_hookCalls, (std::vector<int32_t>{0, 11, 42, 13, -1, INT32_MIN}));
}

TEST_F(LanguageTextsTest, HookHasOneSlot) {
  SetLanguageLoadHook(&OtherHook);
  SetLanguageLoadHook(&RecordingHook);
  LoadLanguage(7);
  // A single 7 shows that the second call replaced OtherHook; a chain of hooks would have added
  // 1007.
  EXPECT_EQ(g_hookCalls, std::vector<int32_t>{7});
  EXPECT_EQ(LanguageLoadHook(), &RecordingHook);
}

TEST_F(LanguageTextsTest, AccessorAndWritersStayInsideTheTable) {
  SetLanguageLoadHook(nullptr);
  LoadLanguage(0);
  // Without the hook the table ends at 785, so the program's ids 786 and 959 are outside it too
  // and read as an empty string.
  for (int32_t id : {-1, 786, 959, 100000, INT32_MIN, INT32_MAX}) EXPECT_EQ(Text(id), "") << id;
  SetLanguageText(786, "beyond");
  SetLanguageText(-5, "before");
  // The valid entry comes last, so this also shows that entries outside the table are skipped one
  // by one and do not stop the rest.
  const TTextEntry outside[] = {{2000, "x"}, {-1, "y"}, {1, "Info"}};
  ApplyTextTable(outside);
  EXPECT_EQ(LanguageTextCount(), 786);
  EXPECT_EQ(Text(1), "Info");
  SetLanguageTextCount(-3);
  EXPECT_EQ(LanguageTextCount(), 0);
  EXPECT_EQ(Text(0), "");
}

TEST_F(LanguageTextsTest, FixedTextsReadTheSameAfterEveryLoad) {
  InstallProgramTexts();
  const TTextEntry german[] = {{1, "Information"}, {382, "Deutsch"}};
  SetLibraryTranslationTable(1, german);
  // Runs from one below the first language number to one above the last. The German override sets
  // 382, the translated name of the language, while 762, its own name, must not move.
  for (int32_t n = -1; n <= 13; ++n) {
    SCOPED_TRACE(n);
    LoadLanguage(n);
    EXPECT_EQ(Text(0), "");
    EXPECT_EQ(Text(762), "Deutsch");
    EXPECT_EQ(Text(763), "Ελληνικά");
    EXPECT_EQ(Text(764), "English");
    EXPECT_EQ(Text(765), "Español");
    EXPECT_EQ(Text(766), "Français");
    EXPECT_EQ(Text(767), "Русский");
    EXPECT_EQ(Text(774), "URL-Encode (ab cd → ab%20cd)");
    EXPECT_EQ(Text(775), "URL-Decode (ab%20cd → ab cd)");
  }
}

TEST_F(LanguageTextsTest, NoTextOfAnEarlierLanguageSurvivesAReload) {
  InstallProgramTexts();
  LoadLanguage(0);
  const std::vector<std::string> english = Snapshot();

  const TTextEntry german[] = {{27, "Aktualisierung"}};
  SetLibraryTranslationTable(1, german);
  LoadLanguage(1);
  EXPECT_EQ(Text(27), "Aktualisierung");
  EXPECT_EQ(Text(28), "Update");  // left out by the table: English

  LoadLanguage(0);
  EXPECT_EQ(Snapshot(), english);
}

struct DerivedCase {
  int32_t Id;
  const char* English;
};

// Derived texts add a fixed part to a base text. The list entries 768 to 773 put the translated
// name in parentheses after the language's own name; where both are equal the name stands once, so
// 770 is "English".
TEST_F(LanguageTextsTest, DerivedTextsInEnglish) {
  SetLanguageLoadHook(nullptr);
  LoadLanguage(0);
  const DerivedCase cases[] = {
      {348, "Capitalize Words (Abc)"},
      {350, "All Letters Uppercase (ABC)"},
      {354, "Randomly Mixed (aBc)"},
      {406, "Digits (0-9)"},
      {409, "Uppercase Latin Diacritics (ÄÁÅ...)"},
      {410, "Lowercase Latin Diacritics (äáå...)"},
      {411, "Uppercase Cyrillic Letters (А-Я)"},
      {412, "Lowercase Cyrillic Letters (а-я)"},
      {413, "Uppercase Greek Letters (Α-Ω)"},
      {414, "Lowercase Greek Letters (α-ω)"},
      {442, "Configure Columns..."},
      {768, "Deutsch (German)"},
      {769, "Ελληνικά (Greek)"},
      {770, "English"},
      {771, "Español (Spanish)"},
      {772, "Français (French)"},
      {773, "Русский (Russian)"},
  };
  for (const DerivedCase& c : cases) EXPECT_EQ(Text(c.Id), c.English) << c.Id;
}

// Base 336 feeds 348 and base 441 feeds 442. For 768 the own name "Deutsch" equals override 382,
// so nothing is added, while 770 joins "English" with override 381 to "English (Englisch)".
TEST_F(LanguageTextsTest, DerivedTextsUseTheLoadedTextsAndEnglishForGaps) {
  SetLanguageLoadHook(nullptr);
  const TTextEntry german[] = {
      {336, "Wörter groß schreiben"},
      {441, "Spalten konfigurieren"},
      {381, "Englisch"},
      {382, "Deutsch"},
  };
  SetLibraryTranslationTable(1, german);
  LoadLanguage(1);
  EXPECT_EQ(Text(348), "Wörter groß schreiben (Abc)");
  EXPECT_EQ(Text(442), "Spalten konfigurieren...");
  EXPECT_EQ(Text(768), "Deutsch");  // translated name equals the own name
  EXPECT_EQ(Text(770), "English (Englisch)");
  EXPECT_EQ(Text(349), "First Letter Uppercase (Abc)");  // base left out: English
  EXPECT_EQ(Text(772), "Français (French)");
}

// Texts of other languages are read from tables of their own: the loaded
// table, references into it and its language stay as they were; a changed
// table override is seen at once.
TEST_F(LanguageTextsTest, TextsOfOtherLanguagesLeaveTheLoadedTableAlone) {
  InstallProgramTexts();
  LoadLanguage(0);
  const std::vector<std::string> english = Snapshot();
  // The reference and the buffer address are taken before the two loads below. The checks further
  // down therefore require text 15 to stay in place through those loads as well as through reads
  // of other languages.
  const std::string& preview = Text(15);
  const char* before = preview.data();

  LoadLanguage(1);
  // A copy and not a reference, because the next load puts the English text back into the same
  // entry.
  const std::string germanPreview = Text(15);
  const std::string germanNo = Text(925);  // derived in the program's range
  LoadLanguage(0);
  // If both texts were equal, the cases below could not tell which language was read.
  ASSERT_NE(germanPreview, "Preview");

  struct Case {
    int32_t id, language;
    std::string want;
  };
  const Case cases[] = {
      {15, 1, germanPreview}, {925, 1, germanNo}, {15, 0, "Preview"},
      {15, 11, "Preview"},  // Serbian reads English
      {15, 42, "Preview"},  {-1, 1, ""}, {100000, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOfLanguage(c.id, c.language), c.want) << c.id << "/" << c.language;
  EXPECT_EQ(Snapshot(), english);
  EXPECT_EQ(&Text(15), &preview);
  EXPECT_EQ(preview.data(), before);

  EXPECT_TRUE(IsTextOfSomeLanguage(15, germanPreview));
  EXPECT_TRUE(IsTextOfSomeLanguage(15, "Preview"));
  EXPECT_TRUE(IsTextOfSomeLanguage(925, germanNo));
  EXPECT_FALSE(IsTextOfSomeLanguage(15, "preview"));
  // TextOfLanguage gives an empty string for an id outside the table, so comparing texts alone
  // would report a match here. Such an id must be refused whatever the text is.
  EXPECT_FALSE(IsTextOfSomeLanguage(-1, ""));
  EXPECT_FALSE(IsTextOfSomeLanguage(100000, ""));

  const TTextEntry other[] = {{15, "Vorschau neu"}};
  // No load happens between the override and the reads, so texts already read for German must not
  // be served again. After the reset the former German text is back.
  SetLibraryTranslationTable(1, other);
  EXPECT_EQ(TextOfLanguage(15, 1), "Vorschau neu");
  EXPECT_TRUE(IsTextOfSomeLanguage(15, "Vorschau neu"));
  ResetLibraryTranslationTables();
  EXPECT_EQ(TextOfLanguage(15, 1), germanPreview);
}

}  // namespace
}  // namespace tally
