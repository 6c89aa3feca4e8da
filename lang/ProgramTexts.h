#pragma once
// The program's own texts: text ids 786 to 977 of the global text table, after
// the library's 786 texts. Program text number n (0 .. 191) is text id 786 + n.
//
// The range joins the library only through the language-load hook:
// InstallProgramTexts() stores LoadProgramTexts there, and every LoadLanguage
// then ends with it, so the program's range is rebuilt with the library's on
// every language change. The program calls InstallProgramTexts() once at start,
// before the first LoadLanguage (and tests call it themselves): it is an
// explicit call because a self-registering object in a static library would be
// dropped by the linker, and the table would silently stop at 786 entries.
//
// Kinds of id in the range: fixed names (932-943, the same in every language),
// derived captions built after the language's table from other entries
// (855-931, 944-956), and translated texts (786-854, 957-977; 960-977 are the
// main window's notes, limits, progress texts and output failures), which the English
// table assigns in full and each other language's table (ProgramTexts<CODE>.cpp)
// as a sparse subset; every id a language leaves out shows English.

#include <cstdint>

#include "lang/SprResGlobal.h"

namespace tally {

// First id of the program's range.
constexpr int32_t kProgramTextBase = kLibraryTextCount;
// Program text numbers 0 .. 191.
constexpr int32_t kProgramTextNumberCount = 192;
// Length of the table once the program's texts are loaded.
constexpr int32_t kTextCountWithProgram = kProgramTextBase + kProgramTextNumberCount;
// Number of translated ids in the program's range.
constexpr int32_t kProgramTranslatedTextCount = 90;

// Text id of program text number ANumber.
constexpr int32_t ProgramTextId(int32_t ANumber) { return kProgramTextBase + ANumber; }

// Stores LoadProgramTexts in the language-load hook (replacing what was there).
// Call before the first LoadLanguage; calling again does no harm.
void InstallProgramTexts();

// The hook: grows the table to 978 entries and fills the program's range for
// ALanguage (fixed, English, the language's table, derived). Expects the
// library's range to be loaded, which LoadLanguage guarantees.
void LoadProgramTexts(int32_t ALanguage);

// True for the ids that a language's program table may assign: 786 .. 854 and
// 957 .. 977.
bool IsTranslatedProgramTextId(int32_t AId);

// The compiled-in program table laid over English for a language number: the
// table of German (1) .. Polish (12); an empty table for English (0), Serbian
// (11) and every other number.
TTextTable ProgramTranslationTable(int32_t ALanguage);

// Uses ATable instead of the compiled-in program table of ALanguage on the
// following loads (tests; checking a translation in progress). The table's data
// must outlive its use. Only numbers with a table slot (1 .. 10 and 12) take an
// override.
void SetProgramTranslationTable(int32_t ALanguage, TTextTable ATable);
// Back to the compiled-in program tables of every language.
void ResetProgramTranslationTables();

TTextTable ProgramTextsEN();
TTextTable ProgramTextsDE();
TTextTable ProgramTextsDA();
TTextTable ProgramTextsPTBR();
TTextTable ProgramTextsES();
TTextTable ProgramTextsZHSIMP();
TTextTable ProgramTextsFR();
TTextTable ProgramTextsRU();
TTextTable ProgramTextsNL();
TTextTable ProgramTextsIT();
TTextTable ProgramTextsJA();
TTextTable ProgramTextsPL();

}  // namespace tally
