#pragma once
// Stateless colour and text helpers shared by the controls and the settings
// code, and the text measurer the controls place and wrap text with.
//
// Colours are TColor values (core/QKLColors.h, red in the low byte). The
// text form of a colour is six hexadecimal digits, red, green, blue,
// optionally after "#"; ColorToHex writes it without "#" (callers that
// store a colour put "#" in front). The digits come from core's
// ColorToHexText, so the list's exports, which sit below this library,
// write the same text. Conversion to QColor happens here and only where
// something is painted.
//
// TTextMeasurer answers "how wide and how high is this text" for one font.
// Wrapping and placement rules take a measurer instead of a font, so that
// tests assert them with exact numbers through TFixedPitchMeasurer, while
// the program measures with TFontMetricsMeasurer.

#include "core/QKLBasic.h"
#include "core/QKLColors.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>

#include <string>
#include <string_view>

namespace tally {

// ---------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------

// Six upper-case hexadecimal digits for red, green and blue (the lowest
// three bytes of the value, lowest first); the highest byte is ignored.
std::string ColorToHex(TColor AColor);

// True when AText, with every "#" removed, is exactly six hexadecimal
// digits (either case).
bool IsHexColor(std::string_view AText);

// The colour of a text accepted by IsHexColor ("#" removed; digits 1-2
// red, 3-4 green, 5-6 blue). Throws std::invalid_argument on any other text.
TColor HexToColor(std::string_view AText);

// HexToColor(AText) when IsHexColor(AText), else ADefault.
TColor HexToColorDef(std::string_view AText, TColor ADefault);

// Black or white, whichever reads better on ABackground: black when
// 0.25 R + 0.625 G + 0.125 B is above 128, else white (exactly 128 is white).
TColor ContrastTextColor(TColor ABackground);

// Each channel 50 darker when above 50, else 50 lighter; high byte 0.
// Used for the colour of highlighted entries.
TColor ShiftColor(TColor AColor);

// The colour to paint with. clDefault resolves to the palette's text colour
// (its window colour when ABackground); clNone gives a fully transparent
// colour, which paints nothing. Other values use their lowest three bytes.
QColor ColorToQColor(TColor AColor, const QPalette& APalette, bool ABackground = false);
// The same against the application's palette.
QColor ColorToQColor(TColor AColor, bool ABackground = false);

// The TColor of a QColor: an invalid colour gives clDefault, a fully
// transparent one clNone, any other its red, green and blue.
TColor QColorToColor(const QColor& AColor);

// ---------------------------------------------------------------------------
// Measuring text
// ---------------------------------------------------------------------------

// Width and height in pixels of a single-line text in one font.
class TTextMeasurer {
 public:
  virtual ~TTextMeasurer();
  virtual int TextWidth(std::string_view AText) const = 0;
  // The height of a line of text; the same for every text of one font
  // (also for the empty text).
  virtual int TextHeight(std::string_view AText) const = 0;
};

// Measures with QFontMetrics of a font (the application's default font
// when none is given). Needs a QGuiApplication.
class TFontMetricsMeasurer : public TTextMeasurer {
 public:
  TFontMetricsMeasurer();
  explicit TFontMetricsMeasurer(const QFont& AFont);
  int TextWidth(std::string_view AText) const override;
  int TextHeight(std::string_view AText) const override;

 private:
  QFontMetrics metrics_;
};

// A font where every code point is kCharWidth wide and every line
// kLineHeight high: the tests' measurer.
class TFixedPitchMeasurer : public TTextMeasurer {
 public:
  static constexpr int kCharWidth = 7;
  static constexpr int kLineHeight = 16;
  int TextWidth(std::string_view AText) const override;
  int TextHeight(std::string_view AText) const override;
};

// The words of AText (cut at every single space, so two spaces in a row
// leave an empty word between them) joined into lines no wider than
// AMaxWidth where possible: a word wider than AMaxWidth stands alone on its
// line; a line may be exactly AMaxWidth wide. Empty text gives no line; a
// leading space is lost. Line breaks in AText are not special (callers
// replace them by spaces first).
void WrapTextToWidth(std::string_view AText, int AMaxWidth, const TTextMeasurer& AMeasurer,
                     TStrArray& ALines);

// The width in pixels of AText drawn in AFont.
int GetTextWidth(const QFont& AFont, std::string_view AText);

}  // namespace tally
