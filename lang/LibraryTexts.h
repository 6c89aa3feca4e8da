#pragma once
// The compiled-in text tables of the library's range (ids 0 .. 785), one per
// language, each in its own source file LibraryTexts<CODE>.cpp.
//
// Only translated ids belong in these tables: the fixed texts (0, 762-767,
// 774-775) and the derived texts (348-354, 406-414, 442, 768-773) are set by
// LoadLanguage itself, and 723-761 are unused and stay empty. The English table
// assigns every translated id (715 of them); another language's table is a
// sparse subset, and every id it leaves out shows the English text. A table of
// a language that has no translations yet is empty.

#include <cstdint>

#include "lang/SprResGlobal.h"

namespace tally {

// Number of translated ids in the library's range.
constexpr int32_t kLibraryTranslatedTextCount = 715;

// True for the ids that a language's library table may assign: 1 .. 722 and
// 776 .. 785 without the derived ids 348-354, 406-414 and 442 (720-722, the
// settings object's messages about files that hold no settings, came later
// and took the first unused ids).
bool IsTranslatedLibraryTextId(int32_t AId);

// The compiled-in library table laid over English for a language number: the
// table of German (1) .. Polish (12); an empty table for English (0), Serbian
// (11, no translation) and every other number.
TTextTable LibraryTranslationTable(int32_t ALanguage);

TTextTable LibraryTextsEN();
TTextTable LibraryTextsDE();
TTextTable LibraryTextsDA();
TTextTable LibraryTextsPTBR();
TTextTable LibraryTextsES();
TTextTable LibraryTextsZHSIMP();
TTextTable LibraryTextsFR();
TTextTable LibraryTextsRU();
TTextTable LibraryTextsNL();
TTextTable LibraryTextsIT();
TTextTable LibraryTextsJA();
TTextTable LibraryTextsPL();

}  // namespace tally
