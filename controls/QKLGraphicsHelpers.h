#pragma once
// Stateless colour helpers shared by the controls and the settings code.
//
// Colours are TColor values (core/QKLColors.h, red in the low byte). The
// text form of a colour is six hexadecimal digits, red, green, blue; the
// routine here writes it without "#" (callers that store a colour put "#"
// in front). The digits come from core's ColorToHexText, so the list's
// exports, which sit below this library, write the same text.
//
// Deliberately no widgets here: nothing in this module paints or measures.

#include "core/QKLColors.h"

#include <string>

namespace tally {

// Six upper-case hexadecimal digits for red, green and blue (the lowest
// three bytes of the value, lowest first); the highest byte is ignored.
std::string ColorToHex(TColor AColor);

}  // namespace tally
