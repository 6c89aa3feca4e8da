#include "controls/QKLGraphicsHelpers.h"

namespace tally {

std::string ColorToHex(TColor AColor) { return ColorToHexText(AColor); }

}  // namespace tally
