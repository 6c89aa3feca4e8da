/*
 * Checks the library text tables in two ways: directly as tables, and through the texts that a
 * loaded language returns. The table tests pass each table through one shape check and compare the
 * returned ids with a count or with a list of expected exceptions. The loading tests change
 * process-wide state, the load hook and the current language, so the fixture puts both back after
 * each test. A translation that gains or loses an id therefore needs its coverage row changed as
 * well.
 */
#include "lang/LibraryTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "TextTableCheck.h"
#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

namespace tally {
namespace {

using testing_support::IsValidUtf8;
using testing_support::ParseIdList;

class LibraryTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = LanguageLoadHook(); }
  // The hook goes back before English is reloaded, so that the reload runs under the saved hook
  // and not under the one a test left behind.
  void TearDown() override {
    SetLanguageLoadHook(saved_);
    LoadLanguage(0);
  }
  TLanguageLoadHook saved_ = nullptr;
};

// Checks the shape every library table must have: translated ids only, each
// once, with a non-empty valid UTF-8 text. Returns the assigned ids.
std::set<int32_t> CheckTable(TTextTable table) {
  std::set<int32_t> ids;
  for (const TTextEntry& e : table) {
    EXPECT_TRUE(IsTranslatedLibraryTextId(e.Id)) << e.Id;
    // The set takes an id only once, so a second entry with the same id makes insert report false.
    // Without this check the duplicate would vanish in the returned set.
    EXPECT_TRUE(ids.insert(e.Id).second) << "assigned twice: " << e.Id;
    EXPECT_FALSE(e.Text.empty()) << e.Id;
    EXPECT_TRUE(IsValidUtf8(e.Text)) << e.Id;
  }
  return ids;
}

TEST_F(LibraryTextsTest, EnglishAssignsEveryTranslatedIdOnce) {
  const std::set<int32_t> ids = CheckTable(LibraryTextsEN());
  EXPECT_EQ(ids.size(), static_cast<size_t>(kLibraryTranslatedTextCount));
  // Counts the ids the predicate accepts, independently of the table. With both numbers equal to
  // the constant, and every table id accepted by the predicate, no translated id can be missing
  // unnoticed.
  int32_t translated = 0;
  for (int32_t id = 0; id < kLibraryTextCount; ++id)
    if (IsTranslatedLibraryTextId(id)) ++translated;
  EXPECT_EQ(translated, kLibraryTranslatedTextCount);
}

TEST_F(LibraryTextsTest, LoadedEnglishHasEveryListedTextAndLeavesTheGapEmpty) {
  // Without a hook the load is not influenced by one that was set before the test.
  SetLanguageLoadHook(nullptr);
  LoadLanguage(0);
  for (int32_t id = 1; id < kLibraryTextCount; ++id) {
    // Both bounds belong to the gap: 723 and 761 must be empty, while 722 and 762 must have a
    // text. Id 0 is not checked.
    if (id >= 723 && id <= 761) {
      EXPECT_EQ(Text(id), "") << id;
    } else {
      EXPECT_NE(Text(id), "") << id;
    }
  }
}

struct ExactCase {
  int32_t Id;
  const char* Text;
};

// Texts whose quotes, arrows, placeholders and trailing blanks are easy to lose.
TEST_F(LibraryTextsTest, DelicateEnglishTextsAreExact) {
  SetLanguageLoadHook(nullptr);
  LoadLanguage(0);
  const ExactCase cases[] = {
      {27, "Update"},
      {28, "Update"},
      {80, "The contents of the \"Find\" and \"Replace\" fields do not differ."},
      {211, "with <X> leading Zeros"},
      {246, "Trailing Path Delimiter"},
      {345, "Separate CamelCase (AbcDe → Abc De)"},
      {347, "Remove Diacritics (ä → a)"},
      {437, "You can drag Files or Folders onto the Application or you can click on \"Add Files/Search Folder\"."},
      {536, "Page <X> of <Y>"},
      {579, "Without leading zeros "},
      {631, "The file extension <EXT> has been associated with this program successfully."},
      {668, "Loads the saved startup settings if available. "},
      {702, "Documemtation of all functions"},
      {778, "Encode XML/HTML-Syntax Characters (<>&\"' → &lt;...)"},
      {779, "Decode XML/HTML-Syntax Characters (&lt;... → <>&\"')"},
      {785, "Characters from <X> to <Y>"},
  };
  for (const ExactCase& c : cases) EXPECT_EQ(Text(c.Id), c.Text) << c.Id;
}

// Ids that each language's library table leaves to English. A table that is
// still empty is a slot waiting for its translation and is not checked.
struct CoverageCase {
  int32_t Language;
  size_t Assigned;
  const char* Exceptions;
};

// In each row Assigned plus the number of excepted ids gives the same total: 714 + 1 for language
// 1, 710 + 5 for language 4, 708 + 7 for language 6, where 224-225 counts as two.
const CoverageCase kCoverage[] = {
    {1, 714, "246"},
    {2, 506,
     "13, 17-18, 27, 41, 44, 46-47, 49-51, 55, 57, 59-61, 66-67, 71, 76, 78-82, 90-91, 98, "
     "103-114, 119, 151-153, 156, 159, 161-162, 167, 171, 188-189, 195, 197-199, 201, 207-208, "
     "210-213, 222-233, 235-239, 243, 246-255, 258, 263-264, 272, 274, 276, 279-280, 286-287, "
     "290-291, 298, 302, 309, 327-328, 333, 355-359, 363-365, 375-387, 404-405, 419, 424-426, "
     "441, 443, 453-458, 467, 481, 485-486, 537, 542, 545-546, 550-558, 572, 576-579, 583-586, "
     "588-597, 608-612, 616-619, 639-640, 651-652, 669, 703, 705, 708-710, 776-785"},
    {3, 642,
     "17, 55, 61, 66-67, 78-80, 98, 107, 109, 114, 197-199, 207-208, 210-213, 235-236, 246, "
     "253-255, 264, 272, 274, 276, 279, 290-291, 302, 355-359, 363-365, 380, 404, 453, 586, 588, "
     "590-597, 651-652, 703, 705, 708-710, 776-785"},
    {4, 710, "61, 98, 246, 255, 279"},
    {5, 684,
     "17, 55, 61, 80, 107, 197-199, 208, 210-211, 235-236, 246, 253-255, 264, 279, 302, 380, "
     "453, 586, 778-785"},
    {6, 708, "61, 98, 224-225, 246, 255, 279"},
    {7, 684,
     "17, 55, 61, 80, 107, 197-199, 208, 210-211, 235-236, 246, 253-255, 264, 279, 302, 380, "
     "453, 586, 778-785"},
    {8, 642,
     "17, 55, 61, 66-67, 78-80, 98, 107, 109, 114, 197-199, 207-208, 210-213, 235-236, 246, "
     "253-255, 264, 272, 274, 276, 279, 290-291, 302, 355-359, 363-365, 380, 404, 453, 586, 588, "
     "590-597, 651-652, 703, 705, 708-710, 776-785"},
    {9, 616,
     "17, 49, 55, 61, 66-67, 71, 78-80, 98, 107, 109, 114, 197-199, 207-208, 210-213, 222-223, "
     "235-236, 246-248, 251-255, 264, 272, 274, 276, 279-280, 290-291, 302, 309, 355-359, "
     "363-365, 380, 404, 453-458, 485-486, 537, 557, 586, 588, 590-597, 608-612, 617, 649, "
     "651-652, 703, 705, 708-710, 776-785"},
    {10, 663,
     "17, 55, 61, 66-67, 78-80, 107, 114, 197-199, 207-208, 210-213, 235-236, 246, 253-255, 264, "
     "272, 274, 276, 279, 290-291, 302, 355-359, 380, 404, 453, 586, 776-785"},
    {12, 691,
     "55, 80, 107, 197-198, 208, 210-211, 235-236, 246, 253-255, 279, 380, 453, 586, 780-785"},
};

TEST_F(LibraryTextsTest, EveryLanguageTableIsWellFormedAndMatchesItsCoverage) {
  for (const CoverageCase& c : kCoverage) {
    // Adds the language number to each failure, since the messages of CheckTable name only the id.
    SCOPED_TRACE(c.Language);
    const std::set<int32_t> assigned = CheckTable(LibraryTranslationTable(c.Language));
    const std::set<int32_t> exceptions = ParseIdList(c.Exceptions);
    // The expected lists themselves must add up.
    EXPECT_EQ(kLibraryTranslatedTextCount - exceptions.size(), c.Assigned);
    if (assigned.empty()) continue;
    for (int32_t id = 0; id < kLibraryTextCount; ++id)
      if (IsTranslatedLibraryTextId(id)) {
        // Works in both directions: an id outside the exceptions must be assigned, and a listed
        // one must not be. Translating 246 for language 1 fails here until its row is updated.
        EXPECT_EQ(assigned.count(id), exceptions.count(id) ? 0u : 1u) << id;
      }
  }
  // Numbers without a library translation give an empty table, including 0, whose texts come from
  // LibraryTextsEN, and 11, which has no coverage row.
  for (int32_t n : {0, 11, 13, -1}) EXPECT_TRUE(LibraryTranslationTable(n).empty()) << n;
}

TEST_F(LibraryTextsTest, EveryLoadedLanguageIsValidUtf8) {
  InstallProgramTexts();
  for (int32_t n = 0; n <= 12; ++n) {
    SCOPED_TRACE(n);
    LoadLanguage(n);
    // The assertion ends the test on a wrong count, as the loop below takes its bound from that
    // count and a short table would pass with ids unchecked. Language 11 must reach the full count
    // too.
    ASSERT_EQ(LanguageTextCount(), kTextCountWithProgram);
    for (int32_t id = 0; id < LanguageTextCount(); ++id) EXPECT_TRUE(IsValidUtf8(Text(id))) << id;
  }
}

}  // namespace
}  // namespace tally
