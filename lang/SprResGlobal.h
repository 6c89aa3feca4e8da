#pragma once
// The global text table: every visible text of the program (captions, menu
// entries, column headers, messages, option names) is read from it by its
// text id. Ids 0 to 785 are the library's texts (LibraryTexts), ids 786 to 959
// the program's own texts (ProgramTexts), which join through the one-slot
// language-load hook.
//
// LoadLanguage fills the table for one language number (SprConsts): the texts
// that are the same in every language, the complete English table, the chosen
// language's table over it (a language's table assigns a subset; every id it
// leaves out keeps the English text), the texts built from other texts, and
// finally the hook. All texts are compiled in: no files, no parsing, no lookup
// by key. Because every load rewrites every entry, no text of a previously
// loaded language survives.
//
// Reading goes through Text() only; nothing indexes the table directly. A text id
// keeps its meaning forever: controls, menus and settings store ids as numbers.
// Texts with the placeholders "<X>", "<Y>" or "<EXT>" are completed by the code
// that shows them (replace every occurrence, case-sensitive).
//
// Threads: loading and reading happen on the main thread only; there is no lock.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tally {

// Length of the table after the library's own steps (ids 0 .. 785); the
// program's range starts at this id.
constexpr int32_t kLibraryTextCount = 786;

// One entry of a compiled-in text table: the text id and its UTF-8 text.
struct TTextEntry {
  int32_t Id;
  std::string_view Text;
};

// A compiled-in table: a sparse list of entries, in any order.
using TTextTable = std::span<const TTextEntry>;

// The language-load hook: a plain function that receives the language number,
// called at the end of every LoadLanguage.
using TLanguageLoadHook = void (*)(int32_t ALanguage);

// Rebuilds the table for a language number. Any integer is accepted: a number
// without a table (English 0, Serbian 11, negative, 13 and above) gives the
// English texts, and the hook still receives the number unchanged. Reports and
// raises nothing.
void LoadLanguage(int32_t ALanguage);

// The text with id AId in the loaded language. Returns "" for an id outside the
// table (negative, beyond its length, or any id before the first LoadLanguage).
// The reference stays valid only until the next LoadLanguage: copy the text to
// keep it, and read it again after a language change.
const std::string& Text(int32_t AId);

// True for the language numbers that have a translation table of their own:
// 1 .. 10 and 12. English (0) is the base, Serbian (11) has none.
bool LanguageNumberHasTable(int32_t ALanguage);

// Number of entries: 0 before the first LoadLanguage, 786 without the hook,
// kTextCountWithProgram (ProgramTexts.h) with the program's texts installed.
int32_t LanguageTextCount();

// One slot: setting replaces the previous hook; nullptr empties it. Empty at
// program start.
void SetLanguageLoadHook(TLanguageLoadHook AHook);
// The hook in the slot, or nullptr.
TLanguageLoadHook LanguageLoadHook();

// --- Texts of other languages -------------------------------------------------

// The text with id AId as language ALanguage has it, read without touching
// the loaded table; "" for an id outside that language's table. Each
// language's texts are built once (a full load into a table of their own,
// hook included) and kept until a table override or the hook changes.
std::string TextOfLanguage(int32_t AId, int32_t ALanguage);
// True when AText is the text with id AId in English or in one of the
// eleven translated languages (a text a control got as its default in any
// language). False for an id outside the table.
bool IsTextOfSomeLanguage(int32_t AId, std::string_view AText);
// Drops the kept texts of other languages (a table override changed them).
void ForgetTextsOfLanguages();

// --- Writing, for the language-load hook -----------------------------------

// Sets the number of entries: new entries start empty, entries beyond ACount
// are released. A negative count gives 0.
void SetLanguageTextCount(int32_t ACount);
// Assigns one entry; an id outside the table is ignored.
void SetLanguageText(int32_t AId, std::string_view AText);
// Assigns every entry of a table; ids outside the table are ignored.
void ApplyTextTable(TTextTable ATable);

// --- Replacing a language's library table ------------------------------------

// Uses ATable instead of the compiled-in library table of ALanguage on the
// following loads (tests; checking a translation in progress). The table's data
// must outlive its use. Only the numbers that have a table slot (1 .. 10 and 12)
// take an override; English, Serbian and other numbers are ignored.
void SetLibraryTranslationTable(int32_t ALanguage, TTextTable ATable);
// Back to the compiled-in library tables of every language.
void ResetLibraryTranslationTables();

}  // namespace tally
