#pragma once
// Captions of encoding and line-break items in the loaded language: drop-in
// replacements for CodePageToDisplayName and LineBreakToDisplayName as the
// DisplayNameFunc of the encoding and line-break boxes. Only the words that
// have a translation come from the text table (detect, keep, the system's
// line break, the four Windows code-page regions); every other code gives the
// default name. Read the texts again after a language change (the boxes'
// RefreshItems).

#include <string>

namespace tally {

// The long (with description) or short caption of an encoding code.
std::string GetEncodingDisplayNames(int ACode, bool ALongForm);

// The long or short caption of a line-break code.
std::string GetLineBreakDisplayNames(int ACode, bool ALongForm);

}  // namespace tally
