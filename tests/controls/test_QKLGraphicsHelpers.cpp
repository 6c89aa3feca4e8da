#include "controls/QKLGraphicsHelpers.h"

#include <gtest/gtest.h>

using namespace tally;

TEST(GraphicsHelpers, ColorToHexWritesRedGreenBlueAndIgnoresTheHighByte) {
  struct Case {
    TColor color;
    const char* hex;
  };
  const Case cases[] = {
      {RGBToColor(0x99, 0x66, 0x33), "996633"},
      {0x00000000, "000000"},
      {0x00FFFFFF, "FFFFFF"},
      {0x000000FF, "FF0000"},   // red lives in the low byte
      {0x00FF0000, "0000FF"},
      {0xAB0A0B0C, "0C0B0A"},   // the high byte does not show
      {clDefault, "000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToHex(c.color), c.hex) << std::hex << c.color;
  }
}
