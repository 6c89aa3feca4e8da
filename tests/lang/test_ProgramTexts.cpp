/*
 * Pins down the program's own texts, which sit behind the library's texts in one shared id space
 * starting at 786. The fixture installs the program's load hook, so a LoadLanguage call fills the
 * library range and then lets the hook add the program range. Some tests put small override tables
 * in place, load that language and read the merged result through Text. Others inspect the
 * translation tables directly, without loading. The loaded table, the overrides and the hook are
 * shared by the whole process, so the fixture restores them after a test.
 */
#include "lang/ProgramTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "TextTableCheck.h"
#include "lang/SprResGlobal.h"

namespace tally {
namespace {

using testing_support::IsValidUtf8;
using testing_support::ParseIdList;

// SetUp installs the hook but loads nothing, so a test has to call LoadLanguage itself before it
// reads Text.
class ProgramTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = LanguageLoadHook();
    InstallProgramTexts();
  }
  void TearDown() override {
    // The overrides and the hook go back first and the load comes last, because the load builds
    // the table from whatever is in place at that moment. Loading earlier would leave the next
    // test a table built with this fixture's hook.
    ResetLibraryTranslationTables();
    ResetProgramTranslationTables();
    SetLanguageLoadHook(saved_);
    LoadLanguage(0);
  }
  TLanguageLoadHook saved_ = nullptr;
};

// Collects the ids of a table while checking its entries. The expectations are non-fatal, so one
// bad entry does not hide the others. A repeated id fails at the insert and also makes the
// returned set smaller than the table.
std::set<int32_t> CheckTable(TTextTable table) {
  std::set<int32_t> ids;
  for (const TTextEntry& e : table) {
    EXPECT_TRUE(IsTranslatedProgramTextId(e.Id)) << e.Id;
    EXPECT_TRUE(ids.insert(e.Id).second) << "assigned twice: " << e.Id;
    EXPECT_FALSE(e.Text.empty()) << e.Id;
    EXPECT_TRUE(IsValidUtf8(e.Text)) << e.Id;
  }
  return ids;
}

// A program number maps to 786 plus that number: 786 + 173 = 959, and the last one is 786 + 191 =
// 977. The count is therefore 978, one past the highest id.
TEST_F(ProgramTextsTest, NumbersMapOntoTheRangeAfterTheLibrary) {
  EXPECT_EQ(ProgramTextId(0), 786);
  EXPECT_EQ(ProgramTextId(173), 959);
  EXPECT_EQ(ProgramTextId(191), 977);
  EXPECT_EQ(kTextCountWithProgram, 978);
}

TEST_F(ProgramTextsTest, EnglishAssignsEveryTranslatedIdAndEveryEntryIsFilled) {
  // CheckTable accepts translated ids only and the set drops duplicates, so reaching the full
  // count means that no translated id is missing. The loop below confirms that count against the
  // id range itself.
  EXPECT_EQ(CheckTable(ProgramTextsEN()).size(), static_cast<size_t>(kProgramTranslatedTextCount));
  LoadLanguage(0);
  int32_t translated = 0;
  for (int32_t id = kProgramTextBase; id < kTextCountWithProgram; ++id) {
    EXPECT_NE(Text(id), "") << id;
    if (IsTranslatedProgramTextId(id)) ++translated;
  }
  EXPECT_EQ(translated, kProgramTranslatedTextCount);
}

struct ExactCase {
  int32_t Id;
  const char* Text;
};

TEST_F(ProgramTextsTest, EnglishTextsAreExact) {
  LoadLanguage(0);
  // The comparison is exact to the byte, so the trailing blank of 820 and the CR LF pairs in 833
  // are part of the expected text.
  const ExactCase cases[] = {
      // Quoted texts that are easy to damage.
      {799, "Track Number Only (\"7\" instead of \"7/20\")"},
      {820, "Total Number of Words of all Text Files "},
      {833,
       "The order of files and folders corresponds to the order in the file list.\r\n\r\n"
       "With clicking a column header in the file list, you can sort the files and folders "
       "alphabetically within this column. Individual files and folders can also be moved with "
       "the mouse in the file list."},
      {836, "Please select at least one column for the export from the section \"Colums\"."},
      {847, "You can use the placeholder %tab% for entering a tab."},
      // Fixed names.
      {932, "HTML"},
      {938, "SHA1"},
      {943, "BOM"},
      // Derived captions.
      {855, "Export Text"},
      {856, "Export Print"},
      {858, "Export HTML"},
      {865, "Export as Spreadsheet"},
      {866, "Text File (TXT)"},
      {870, "Comma Separated Values (CSV)"},
      {871, "Web Page (HTML)"},
      {872, "Excel Spreadsheet (XLSX)"},
      {873, "Open Document Spreadsheet (ODS)"},
      {874, "Data Interchange Format (DIF)"},
      {875, "Print"},
      {884, "Audio - Year"},
      {894, "Video - Frames per Second"},
      {901, "Images - Image Count"},
      {903, "Text - BOM"},
      {904, "Text - Encoding + BOM"},
      {911, "Document - Number of Pages"},
      {915, "Folder Count Direct"},
      {919, "Combinations - Duration"},
      {923, "Attribute - Link"},
      {924, "yes"},
      {925, "no"},
      {926, "Maximum Length (Characters):"},
      {927, "Folder Level:"},
      {928, "Width (Images/Videos)"},
      {931, "Duration (Audio/Videos)"},
      {944, "Resolution - Dots per Inch (dpi)"},
      {946, "Resolution - Dots per Centimeter (dpc)"},
      {947, "Size - Inch (in)"},
      {948, "Size - Centimeter (cm)"},
      {949, "Check Sum - MD5"},
      {956, "Check Sum - SHA512"},
  };
  for (const ExactCase& c : cases) EXPECT_EQ(Text(c.Id), c.Text) << c.Id;
}

// Shows that derived texts are rebuilt from the loaded language's words. The override 494
// "Tabelle" turns up inside 872 as "Excel Tabelle (XLSX)", 163 "Exportieren" gives 859
// "Exportieren CSV", and 147 and 148 reach 924 and 925 in lower case.
TEST_F(ProgramTextsTest, DerivedTextsFollowTheLoadedLanguage) {
  const TTextEntry library[] = {
      {147, "ÄÖÜ Ja"},  // Unicode lower-casing, not ASCII only
      {148, "nein"},    // already lower case: unchanged
      {163, "Exportieren"},
      {478, "Text"},
      {494, "Tabelle"},
  };
  const TTextEntry program[] = {{786, "Liste speichern"}};
  SetLibraryTranslationTable(1, library);
  SetProgramTranslationTable(1, program);
  LoadLanguage(1);
  EXPECT_EQ(Text(924), "äöü ja");
  EXPECT_EQ(Text(925), "nein");
  EXPECT_EQ(Text(872), "Excel Tabelle (XLSX)");
  EXPECT_EQ(Text(873), "Open Document Tabelle (ODS)");
  EXPECT_EQ(Text(859), "Exportieren CSV");
  EXPECT_EQ(Text(903), "Text - BOM");
  EXPECT_EQ(Text(870), "Comma Separated Values (CSV)");
  EXPECT_EQ(Text(786), "Liste speichern");
  EXPECT_EQ(Text(787), "Print List");  // left out: English
  EXPECT_EQ(Text(940), "SHA256");

  const TTextEntry russian[] = {{147, "Да"}};
  SetLibraryTranslationTable(7, russian);
  SetProgramTranslationTable(7, {});  // no Russian program texts: 786 falls back to English
  LoadLanguage(7);
  EXPECT_EQ(Text(924), "да");
  EXPECT_EQ(Text(786), "Save List");  // German program text is gone
}

// The table fills 249 and 786 and leaves the rest open. Derived texts must see the gaps already
// filled with English, so 927 reads as a complete English caption.
TEST_F(ProgramTextsTest, GapsInALanguageShowEnglishAlsoInDerivedTexts) {
  // Danish leaves 250 (library) and 797 (program) to English.
  const TTextEntry library[] = {{249, "Stilængde"}};
  const TTextEntry program[] = {{786, "Gem liste"}};
  SetLibraryTranslationTable(2, library);
  SetProgramTranslationTable(2, program);
  LoadLanguage(2);
  EXPECT_EQ(Text(797), "From Folder Level:");
  EXPECT_EQ(Text(927), "Folder Level:");
  EXPECT_EQ(Text(786), "Gem liste");
}

TEST_F(ProgramTextsTest, LanguagesWithoutTableShowEnglishProgramTexts) {
  LoadLanguage(0);
  std::vector<std::string> english;
  // The strings are copied into the vector, so they stay valid for comparison while the loads
  // below refill the table.
  for (int32_t id = kProgramTextBase; id < kTextCountWithProgram; ++id) english.push_back(Text(id));
  // 11 is a real language number without a table, 13 is the first number past the last language,
  // and -7 is negative.
  for (int32_t n : {11, 13, -7}) {
    SCOPED_TRACE(n);
    LoadLanguage(n);
    // Fatal on purpose: with a wrong length the loop below would only add a failure for one id
    // after another. It finds the English text at id - 786, so 786 is index 0 and 977 is index
    // 191.
    ASSERT_EQ(LanguageTextCount(), kTextCountWithProgram);
    for (int32_t id = kProgramTextBase; id < kTextCountWithProgram; ++id)
      EXPECT_EQ(Text(id), english[static_cast<size_t>(id - kProgramTextBase)]) << id;
  }
}

// Assigned repeats what Exceptions implies, so a slip in either column shows up. Exceptions takes
// single ids and ranges: "802-807" stands for six ids.
struct CoverageCase {
  int32_t Language;
  size_t Assigned;
  const char* Exceptions;  // "" for none
};

// Ids that each language's program table leaves to English. A table that is
// still empty is a slot waiting for its translation and is not checked.
const CoverageCase kCoverage[] = {
    {1, 90, ""},
    {2, 64, "797, 799, 802-807, 809-811, 813-821, 824-829"},
    {3, 70, "797, 802, 809-811, 813-821, 824-829"},
    {4, 89, "802"},
    {5, 70, "797, 802, 809-811, 813-821, 824-829"},
    {6, 89, "802"},
    {7, 70, "797, 802, 809-811, 813-821, 824-829"},
    {8, 70, "797, 802, 809-811, 813-821, 824-829"},
    {9, 69, "797, 799, 802, 809-811, 813-821, 824-829"},
    {10, 70, "797, 802, 809-811, 813-821, 824-829"},
    {12, 70, "797, 802, 809-811, 813-821, 824-829"},
};

TEST_F(ProgramTextsTest, EveryLanguageTableIsWellFormedAndMatchesItsCoverage) {
  for (const CoverageCase& c : kCoverage) {
    SCOPED_TRACE(c.Language);
    const std::set<int32_t> assigned = CheckTable(ProgramTranslationTable(c.Language));
    const std::set<int32_t> exceptions =
        *c.Exceptions ? ParseIdList(c.Exceptions) : std::set<int32_t>();
    // Compares the two columns of the row and does not look at the table. For language 2 the list
    // names 26 ids, and 90 - 26 = 64.
    EXPECT_EQ(kProgramTranslatedTextCount - exceptions.size(), c.Assigned);
    if (assigned.empty()) continue;
    for (int32_t id = kProgramTextBase; id < kTextCountWithProgram; ++id)
      if (IsTranslatedProgramTextId(id)) {
        // Works in both directions: a missing id that is not listed fails, and so does a listed id
        // that has gained a translation. Filling a gap in a table therefore means updating its row
        // as well.
        EXPECT_EQ(assigned.count(id), exceptions.count(id) ? 0u : 1u) << id;
      }
  }
  // Language 0 has no translation table because its texts come from ProgramTextsEN. The other
  // numbers have no table slot and must give an empty table.
  for (int32_t n : {0, 11, 13, -1}) EXPECT_TRUE(ProgramTranslationTable(n).empty()) << n;
}

}  // namespace
}  // namespace tally
