// Polish texts of the program's range: a sparse table of translated
// ids ({id, "text"} pairs, see ProgramTexts.h); every id left out shows English.

#include "lang/ProgramTexts.h"

namespace tally {

// No translations yet: every id shows the English text.
TTextTable ProgramTextsPL() { return {}; }

}  // namespace tally
