// French texts of the library's range: a sparse table of translated
// ids ({id, "text"} pairs, see LibraryTexts.h); every id left out shows English.

#include "lang/LibraryTexts.h"

namespace tally {

// No translations yet: every id shows the English text.
TTextTable LibraryTextsFR() { return {}; }

}  // namespace tally
