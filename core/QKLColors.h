#pragma once
// Colour values as the program stores them: a 32-bit unsigned number with
// red in the low byte, then green, then blue (0x00BBGGRR), the layout that
// settings files and export options keep. Two sentinels sit above the range
// of real colours: clDefault ("whatever the surface uses by default") and
// clNone ("no colour": nothing is filled). Conversion to QColor happens only
// where something is painted, so this header needs no Qt.

#include <cstdint>
#include <string>

namespace tally {

using TColor = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;     // nothing is painted with it
inline constexpr TColor clDefault = 0x20000000;  // the surface's own default colour

// A real colour from its three components.
constexpr TColor RGBToColor(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) |
         (static_cast<TColor>(blue) << 16);
}

// The components of a colour (of its lowest three bytes; sentinels give
// meaningless components, callers test for them first).
constexpr uint8_t ColorRed(TColor color) { return static_cast<uint8_t>(color & 0xFF); }
constexpr uint8_t ColorGreen(TColor color) { return static_cast<uint8_t>((color >> 8) & 0xFF); }
constexpr uint8_t ColorBlue(TColor color) { return static_cast<uint8_t>((color >> 16) & 0xFF); }

// The colour as six upper-case hexadecimal digits, red, then green, then
// blue (its lowest three bytes, lowest first), without "#"; the highest byte
// is ignored. 0x00336699 gives "996633".
inline std::string ColorToHexText(TColor color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(6, '0');
  for (int k = 0; k < 3; ++k) {
    const unsigned byte = (color >> (8 * k)) & 0xFFu;
    text[static_cast<size_t>(2 * k)] = kDigits[byte >> 4];
    text[static_cast<size_t>(2 * k + 1)] = kDigits[byte & 0x0Fu];
  }
  return text;
}

}  // namespace tally
