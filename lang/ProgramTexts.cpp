/*
 * Fills the program's part of the global text table in passes that build on one another: fixed
 * names, English, the chosen language, then captions joined from entries that are finished by
 * then. Control arrives through the language-load hook, so a change of language runs all passes
 * again. The state kept here is one array of replacement tables, indexed by language number, which
 * the language pass consults before it falls back to the compiled-in table. Setting or clearing a
 * replacement shows its effect on the loads that follow.
 */
#include "lang/ProgramTexts.h"

#include <QString>
#include <array>
#include <optional>
#include <string>

#include "lang/SprConsts.h"

namespace tally {

namespace {

// One slot for each language number. An empty slot means "use the compiled-in table", while a slot
// holding an empty table is a real override that translates nothing, so every translated id then
// shows English. A plain TTextTable could not tell these two cases apart. Callers check
// LanguageNumberHasTable before they index, because the array itself checks no bounds.
std::array<std::optional<TTextTable>, kLanguageNumberCount>& Overrides() {
  // Built on the first call, so an override can be set even while other static objects are still
  // being initialized.
  static std::array<std::optional<TTextTable>, kLanguageNumberCount> overrides;
  return overrides;
}

// Format and checksum names, the same in every language.
constexpr TTextEntry kFixedTexts[] = {
    {932, "HTML"},   {933, "CSV"},    {934, "FPS"},    {935, "MD5"},
    {936, "CRC32"},  {937, "CRC32B"}, {938, "SHA1"},   {939, "SHA224"},
    {940, "SHA256"}, {941, "SHA384"}, {942, "SHA512"}, {943, "BOM"},
};

// One part of a derived text: the loaded text of an id, or a literal that is
// the same in every language. A default part adds nothing.
struct Part {
  // Also the switch between the two kinds of part: zero or above reads the table, a negative value
  // takes Literal.
  int32_t Id = -1;
  std::string_view Literal;
  constexpr Part() = default;
  // Not explicit, like the next constructor, so that a rule can mix ids and strings in plain
  // braces, as in {163, " ", 478}.
  constexpr Part(int32_t AId) : Id(AId) {}
  // Id stays at -1, which selects the literal. Only a view is kept, so the characters must outlive
  // the part; the string literals in kJoinRules do.
  constexpr Part(const char* ALiteral) : Literal(ALiteral) {}
};

// Rules 928 to 931 fill all six slots, for example 543, " (", 499, "/", 615, ")". A rule with a
// seventh part does not compile until this number is raised.
constexpr size_t kMaxParts = 6;  // the longest rule, "Width (Images/Videos)"

// An aggregate, so slots a rule leaves out become default parts. Rule 875 names just id 183; its
// other five slots add nothing and the result is a plain copy of that text.
struct JoinRule {
  int32_t Id;
  std::array<Part, kMaxParts> Parts;
};

// None of these refers to another derived text, so their order does not matter.
constexpr JoinRule kJoinRules[] = {
    // Export captions
    {855, {163, " ", 478}},
    {856, {163, " ", 182}},
    {857, {163, " ", 498}},
    {858, {163, " HTML"}},
    {859, {163, " CSV"}},
    {860, {163, " ", 494}},
    {861, {165, " ", 478}},
    {862, {165, " ", 498}},
    {863, {165, " HTML"}},
    {864, {165, " CSV"}},
    {865, {165, " ", 494}},
    // Names of the storage formats
    {866, {479, " (TXT)"}},
    {867, {498, " (BMP)"}},
    {868, {498, " (PNG)"}},
    {869, {498, " (JPG)"}},
    {870, {"Comma Separated Values (CSV)"}},
    {871, {487, " (HTML)"}},
    {872, {"Excel ", 494, " (XLSX)"}},
    {873, {"Open Document ", 494, " (ODS)"}},
    {874, {"Data Interchange Format (DIF)"}},
    {875, {183}},
    // A group word and a property
    {876, {88, " - ", 266}},
    {877, {88, " - ", 265}},
    {878, {88, " - ", 267}},
    {879, {598, " - ", 602}},
    {880, {598, " - ", 603}},
    {881, {598, " - ", 604}},
    {882, {598, " - ", 605}},
    {883, {598, " - ", 606}},
    {884, {598, " - ", 402}},
    {885, {598, " - ", 607}},
    {886, {598, " - ", 608}},
    {887, {598, " - ", 609}},
    {888, {598, " - ", 610}},
    {889, {598, " - ", 611}},
    {890, {614, " - ", 543}},
    {891, {614, " - ", 544}},
    {892, {614, " - ", 545}},
    {893, {614, " - ", 606}},
    {894, {614, " - ", 616}},
    {895, {499, " - ", 543}},
    {896, {499, " - ", 544}},
    {897, {499, " - ", 545}},
    {898, {499, " - ", 551}},
    {899, {499, " - ", 553}},
    {900, {499, " - ", 554}},
    {901, {499, " - ", 555}},
    {902, {478, " - ", 242}},
    {903, {478, " - ", 943}},
    {904, {478, " - ", 242, " + BOM"}},
    {905, {478, " - ", 101}},
    {906, {478, " - ", 105}},
    {907, {478, " - ", 332}},
    {908, {478, " - ", 335}},
    {909, {492, " - ", 617}},
    {910, {492, " - ", 603}},
    {911, {492, " - ", 537}},
    {912, {10, " ", 309}},
    {913, {202, " ", 309}},
    {914, {247, " ", 309}},
    {915, {248, " ", 309}},
    {916, {803, " - ", 543}},
    {917, {803, " - ", 544}},
    {918, {803, " - ", 545}},
    {919, {803, " - ", 606}},
    {920, {270, " - ", 275}},
    {921, {270, " - ", 273}},
    {922, {270, " - ", 280}},
    {923, {270, " - ", 485}},
    // Option captions (924 and 925 are lower-cased below)
    {926, {307, " (", 332, "):"}},
    {927, {250, ":"}},
    // Captions of the combined columns
    {928, {543, " (", 499, "/", 615, ")"}},
    {929, {544, " (", 499, "/", 615, ")"}},
    {930, {545, " (", 499, "/", 615, ")"}},
    {931, {606, " (", 598, "/", 615, ")"}},
    // Resolution and size units
    {944, {552, " - Dots per Inch (dpi)"}},
    {945, {552, " - ", 498}},
    {946, {552, " - Dots per Centimeter (dpc)"}},
    {947, {193, " - Inch (in)"}},
    {948, {193, " - ", 405, " (cm)"}},
    // Checksum column captions
    {949, {289, " - ", 935}},
    {950, {289, " - ", 936}},
    {951, {289, " - ", 937}},
    {952, {289, " - ", 938}},
    {953, {289, " - ", 939}},
    {954, {289, " - ", 940}},
    {955, {289, " - ", 941}},
    {956, {289, " - ", 942}},
};

// Unicode lower-casing of a UTF-8 text, the same for every language.
std::string LowerCase(const std::string& AText) {
  // Decoding first matters for letters outside ASCII: "É" takes two bytes in UTF-8, and
  // lower-casing byte by byte would miss or damage it. QString::toLower does not depend on the
  // system locale, so the result is the same on every machine.
  return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size())).toLower().toStdString();
}

// Must run before the derived pass: rule 903 reads 943, and rules 949 to 956 read 935 to 942.
void SetProgramFixedTexts() { ApplyTextTable(kFixedTexts); }

void SetProgramTextsEN() { ApplyTextTable(ProgramTextsEN()); }

// Lays one language over the English texts already in place. A number without a table changes
// nothing, which leaves English showing.
void SetProgramTextsOfLanguage(int32_t ALanguage) {
  // Has to come before the indexing below: a negative number cast to size_t would become a huge
  // index.
  if (!LanguageNumberHasTable(ALanguage)) return;
  const std::optional<TTextTable>& over = Overrides()[static_cast<size_t>(ALanguage)];
  // Tests whether an override is present, not whether it has entries, so an empty override still
  // wins over the compiled-in table.
  ApplyTextTable(over ? *over : ProgramTranslationTable(ALanguage));
}

// Joins each rule's parts from the current table. Rule 951, for instance, gives the text of 289,
// then " - ", then "CRC32B" from the fixed id 937. Because parts are read at this moment, a
// translation applied later would not reach the captions.
void SetProgramDerivedTexts() {
  std::string s;
  for (const JoinRule& r : kJoinRules) {
    // One buffer serves all rules; without this, each caption would begin with the one before it.
    s.clear();
    for (const Part& p : r.Parts) {
      if (p.Id >= 0)
        s += Text(p.Id);
      else
        s += p.Literal;
    }
    SetLanguageText(r.Id, s);
  }
  // Default texts of the yes/no columns.
  SetLanguageText(924, LowerCase(Text(147)));
  // 924 and 925 stand outside kJoinRules because a rule can only join texts, not change their
  // case.
  SetLanguageText(925, LowerCase(Text(148)));
}

}  // namespace

// Loads nothing itself; the program's range is filled when the hook is next called.
void InstallProgramTexts() { SetLanguageLoadHook(&LoadProgramTexts); }

// The order of the steps carries the fallback. Switching to Spanish, the English pass writes "Data
// Medium Information" to 802; the Spanish table has no 802, so that text remains. Swapping the two
// passes would put English over every translation.
void LoadProgramTexts(int32_t ALanguage) {
  // Comes first so that ids 786 to 977 exist before a pass writes to them.
  SetLanguageTextCount(kTextCountWithProgram);
  SetProgramFixedTexts();
  SetProgramTextsEN();
  SetProgramTextsOfLanguage(ALanguage);
  // Last, since rules 916 to 919 start with the translated text 803 and need it in the chosen
  // language.
  SetProgramDerivedTexts();
}

bool IsTranslatedProgramTextId(int32_t AId) {
  // The ranges hold 69 and 21 ids, together the 90 of kProgramTranslatedTextCount; change both
  // places when a translated id is added. The gap from 855 to 956 holds the derived and fixed ids.
  // A translation of 855 would be lost anyway, because the derived pass writes that id afterwards.
  return (AId >= 786 && AId <= 854) || (AId >= 957 && AId <= 977);
}

// Ignores overrides and reports only what is compiled in; the choice between the two is made in
// SetProgramTextsOfLanguage.
TTextTable ProgramTranslationTable(int32_t ALanguage) {
  switch (ALanguage) {
    case kLanguageNumberDE: return ProgramTextsDE();
    case kLanguageNumberDA: return ProgramTextsDA();
    case kLanguageNumberPTBR: return ProgramTextsPTBR();
    case kLanguageNumberES: return ProgramTextsES();
    case kLanguageNumberZHSIMP: return ProgramTextsZHSIMP();
    case kLanguageNumberFR: return ProgramTextsFR();
    case kLanguageNumberRU: return ProgramTextsRU();
    case kLanguageNumberNL: return ProgramTextsNL();
    case kLanguageNumberIT: return ProgramTextsIT();
    case kLanguageNumberJA: return ProgramTextsJA();
    case kLanguageNumberPL: return ProgramTextsPL();
    default: return {};  // English, Serbian and numbers without a language
  }
}

// A number without a slot is ignored silently. Passing an empty table does not remove an override
// but installs one without translations; ResetProgramTranslationTables restores the compiled-in
// tables.
void SetProgramTranslationTable(int32_t ALanguage, TTextTable ATable) {
  if (!LanguageNumberHasTable(ALanguage)) return;
  Overrides()[static_cast<size_t>(ALanguage)] = ATable;
  // Called after the slot is set, so that texts loaded from here on are built with the new table.
  ForgetTextsOfLanguages();
}

void ResetProgramTranslationTables() {
  // Empties the slots only; the data behind an override belongs to whoever supplied it.
  for (std::optional<TTextTable>& o : Overrides()) o.reset();
  ForgetTextsOfLanguages();
}

}  // namespace tally
