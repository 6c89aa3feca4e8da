/*
 * Checks the helpers for colors, text wrapping and text measuring, mostly with tables of inputs
 * and expected results. A TColor keeps red in its low byte and blue in its third, the reverse of
 * hex text, so the color tests pin down that order as well as the sentinels clDefault and clNone.
 * Wrapping is tested with a fixed-pitch measurer to get exact pixel widths, while the font-based
 * measurer is compared with Qt's own metrics, as its numbers depend on the installed font.
 */
#include "controls/QKLGraphicsHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tally;

TEST(GraphicsHelpers, ColorToHexWritesRedGreenBlueAndIgnoresTheHighByte) {
  struct Case {
    TColor color;
    const char* hex;
  };
  // In 0xAB0A0B0C the low byte 0C is red, 0B green and 0A blue, which gives "0C0B0A".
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

TEST(GraphicsHelpers, HexColorForms) {
  // Hash signs are skipped wherever they stand, and exactly six hex digits must remain: "99#6633"
  // has six, "#99663" only five.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"aBcDeF", true}, {"#996633", true}, {"##996633", true}, {"99#6633", true},
      {"99663", false}, {"#99663", false},  {"99663G", false}, {"", false},
      {"#", false},     {"9966331", false}, {" 99663", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsHexColor(c.text), c.valid) << c.text;

  EXPECT_EQ(HexToColor("#996633"), RGBToColor(0x99, 0x66, 0x33));
  EXPECT_EQ(HexToColor("aBcDeF"), RGBToColor(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(ColorToHex(HexToColor("#0A0B0C")), "0A0B0C");
  EXPECT_THROW(HexToColor("#99663"), std::invalid_argument);
  EXPECT_THROW(HexToColor("zz0000"), std::invalid_argument);
  EXPECT_EQ(HexToColorDef("#99663", clNone), clNone);
  EXPECT_EQ(HexToColorDef("#010203", clNone), RGBToColor(1, 2, 3));
}

TEST(GraphicsHelpers, ContrastTextColorTurnsBlackAbove128) {
  // The weights follow from the cases: red 63.75 / 255 = 0.25, green 159.375 / 255 = 0.625, and
  // 0.125 is left for blue, so pure blue comes to about 32 and gets white text.
  EXPECT_EQ(ContrastTextColor(RGBToColor(128, 128, 128)), clWhite);  // exactly 128
  EXPECT_EQ(ContrastTextColor(RGBToColor(129, 129, 129)), clBlack);
  EXPECT_EQ(ContrastTextColor(RGBToColor(0, 255, 0)), clBlack);  // 159.375
  EXPECT_EQ(ContrastTextColor(RGBToColor(255, 0, 0)), clWhite);  // 63.75
  EXPECT_EQ(ContrastTextColor(RGBToColor(0, 0, 255)), clWhite);
  EXPECT_EQ(ContrastTextColor(clWhite), clBlack);
}

TEST(GraphicsHelpers, ShiftColorMovesEachChannelBy50) {
  // A channel up to 50 gains 50 and a higher one loses 50, so 50 becomes 100 and 51 becomes 1, and
  // no channel leaves 0 to 255.
  EXPECT_EQ(ShiftColor(RGBToColor(50, 51, 0)), RGBToColor(100, 1, 50));
  EXPECT_EQ(ShiftColor(RGBToColor(255, 0, 51)), RGBToColor(205, 50, 1));
  EXPECT_EQ(ShiftColor(0xFF000000u | RGBToColor(50, 50, 50)), RGBToColor(100, 100, 100));
}

TEST(GraphicsHelpers, WrapTextToWidthWithFixedPitch) {
  const TFixedPitchMeasurer measurer;  // 7 px per character
  const struct {
    const char* text;
    int width;
    TStrArray lines;
  } cases[] = {
      {"", 100, {}},
      {"ab  cd", 100, {"ab  cd"}},          // the double blank stays
      {" ab cd", 100, {"ab cd"}},           // the leading blank goes
      {"ab cd ef", 35, {"ab cd", "ef"}},    // "ab cd" is exactly 35 wide
      {"ab cd ef", 34, {"ab", "cd", "ef"}},
      {"abcdefghij xy", 21, {"abcdefghij", "xy"}},  // an overlong word stands alone
      {"xy abcdefghij", 21, {"xy", "abcdefghij"}},
      {"\xC3\xA4\xC3\xB6 \xC3\xBC", 35, {"\xC3\xA4\xC3\xB6 \xC3\xBC"}},  // code points, not bytes
  };
  for (const auto& c : cases) {
    // The old entry must be gone afterwards, even for empty text, which yields no lines.
    TStrArray lines{"stale"};
    WrapTextToWidth(c.text, c.width, measurer, lines);
    EXPECT_EQ(lines, c.lines) << c.text << " @" << c.width;
  }
}

TEST(GraphicsHelpers, QColorConversionsResolveTheSentinels) {
  QPalette palette;
  palette.setColor(QPalette::WindowText, QColor(1, 2, 3));
  palette.setColor(QPalette::Window, QColor(4, 5, 6));
  EXPECT_EQ(ColorToQColor(clDefault, palette), QColor(1, 2, 3));
  EXPECT_EQ(ColorToQColor(clDefault, palette, true), QColor(4, 5, 6));
  EXPECT_EQ(ColorToQColor(clNone, palette).alpha(), 0);
  EXPECT_EQ(ColorToQColor(RGBToColor(0x99, 0x66, 0x33), palette), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(QColorToColor(QColor(0x99, 0x66, 0x33)), RGBToColor(0x99, 0x66, 0x33));
  EXPECT_EQ(QColorToColor(QColor()), clDefault);
  EXPECT_EQ(QColorToColor(QColor(Qt::transparent)), clNone);
}

TEST(GraphicsHelpers, FontMetricsMeasurerAgreesWithQt) {
  const QFont font;
  const TFontMetricsMeasurer measurer(font);
  const QFontMetrics metrics(font);
  EXPECT_EQ(measurer.TextWidth("Hello"), metrics.horizontalAdvance(QStringLiteral("Hello")));
  // Even empty text has the height of a full line.
  EXPECT_EQ(measurer.TextHeight(""), metrics.height());
  EXPECT_EQ(GetTextWidth(font, "Hello"), measurer.TextWidth("Hello"));
  EXPECT_GT(measurer.TextWidth("WWW"), measurer.TextWidth("W"));
}
