/*
 * Converts colours between TColor, hexadecimal text and QColor, and measures and wraps text. The
 * hexadecimal readers share one path: strip every "#", then check for six digits, then decode.
 * Wrapping sees fonts only through a TTextMeasurer, so the same rule runs on real font metrics or
 * on fixed widths. Nothing here keeps state except the metrics inside TFontMetricsMeasurer.
 */
#include "controls/QKLGraphicsHelpers.h"

#include <QGuiApplication>
#include <QString>

#include <stdexcept>

namespace tally {

namespace {

constexpr int kShiftAmount = 50;        // how far ShiftColor moves each channel
constexpr double kContrastLimit = 128;  // brightness above which text turns black

std::string WithoutHashes(std::string_view AText) {
  std::string text;
  text.reserve(AText.size());
  for (char c : AText) {
    if (c != '#') text.push_back(c);
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSixHexDigits(const std::string& AText) {
  if (AText.size() != 6) return false;
  for (char c : AText) {
    if (HexDigit(c) < 0) return false;
  }
  return true;
}

QString Q(std::string_view AText) {
  // The length is passed because a string_view need not end in a null byte.
  return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

}  // namespace

std::string ColorToHex(TColor AColor) { return ColorToHexText(AColor); }

bool IsHexColor(std::string_view AText) { return IsSixHexDigits(WithoutHashes(AText)); }

TColor HexToColor(std::string_view AText) {
  const std::string text = WithoutHashes(AText);
  if (!IsSixHexDigits(text)) {
    throw std::invalid_argument("'" + std::string(AText) + "' is not a valid colour");
  }
  // Relies on the digit check above, since HexDigit's -1 would spoil the sum. For "#FF8000" the
  // pairs give 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0.
  auto byteAt = [&text](size_t at) {
    return static_cast<uint8_t>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1]));
  };
  return RGBToColor(byteAt(0), byteAt(2), byteAt(4));
}

TColor HexToColorDef(std::string_view AText, TColor ADefault) {
  // Checking first means bad text yields ADefault and never reaches the throw.
  return IsHexColor(AText) ? HexToColor(AText) : ADefault;
}

TColor ContrastTextColor(TColor ABackground) {
  // The weights are exact in binary, so the sum has no rounding to speak of.
  const double value = 0.25 * ColorRed(ABackground) + 0.625 * ColorGreen(ABackground) +
                       0.125 * ColorBlue(ABackground);
  // The weights add up to 1, so a grey keeps its own value: 128 gives white, 129 black.
  return value > kContrastLimit ? clBlack : clWhite;
}

TColor ShiftColor(TColor AColor) {
  auto shift = [](int channel) {
    // Results stay within 1 to 205, so the cast never wraps: 0 becomes 50, 50 becomes 100, 51
    // becomes 1 and 255 becomes 205.
    return static_cast<uint8_t>(channel > kShiftAmount ? channel - kShiftAmount
                                                       : channel + kShiftAmount);
  };
  return RGBToColor(shift(ColorRed(AColor)), shift(ColorGreen(AColor)), shift(ColorBlue(AColor)));
}

QColor ColorToQColor(TColor AColor, const QPalette& APalette, bool ABackground) {
  // The two special values are tested before the channels are read, or they would be painted as
  // ordinary colours.
  if (AColor == clNone) return QColor(Qt::transparent);
  if (AColor == clDefault) {
    return APalette.color(ABackground ? QPalette::Window : QPalette::WindowText);
  }
  return QColor(ColorRed(AColor), ColorGreen(AColor), ColorBlue(AColor));
}

QColor ColorToQColor(TColor AColor, bool ABackground) {
  return ColorToQColor(AColor, QGuiApplication::palette(), ABackground);
}

TColor QColorToColor(const QColor& AColor) {
  if (!AColor.isValid()) return clDefault;
  // Only alpha 0 becomes clNone; a partly transparent colour loses its alpha and comes back
  // opaque.
  if (AColor.alpha() == 0) return clNone;
  const QColor rgb = AColor.toRgb();
  return RGBToColor(static_cast<uint8_t>(rgb.red()), static_cast<uint8_t>(rgb.green()),
                    static_cast<uint8_t>(rgb.blue()));
}

// ---------------------------------------------------------------------------
// Measuring text
// ---------------------------------------------------------------------------

TTextMeasurer::~TTextMeasurer() = default;

// The font is read once here; a later change of the application font does not reach this measurer.
TFontMetricsMeasurer::TFontMetricsMeasurer() : metrics_(QGuiApplication::font()) {}

TFontMetricsMeasurer::TFontMetricsMeasurer(const QFont& AFont) : metrics_(AFont) {}

int TFontMetricsMeasurer::TextWidth(std::string_view AText) const {
  return metrics_.horizontalAdvance(Q(AText));
}

int TFontMetricsMeasurer::TextHeight(std::string_view) const { return metrics_.height(); }

int TFixedPitchMeasurer::TextWidth(std::string_view AText) const {
  return static_cast<int>(UTF8Length(AText)) * kCharWidth;
}

int TFixedPitchMeasurer::TextHeight(std::string_view) const { return kLineHeight; }

void WrapTextToWidth(std::string_view AText, int AMaxWidth, const TTextMeasurer& AMeasurer,
                     TStrArray& ALines) {
  ALines.clear();
  if (AText.empty()) return;
  std::string line;
  size_t start = 0;
  // With "<=", a text ending in a space still yields its last, empty word.
  while (start <= AText.size()) {
    size_t end = AText.find(' ', start);
    if (end == std::string_view::npos) end = AText.size();
    const std::string_view word = AText.substr(start, end - start);
    if (!line.empty()) {
      std::string joined = line + " ";
      joined.append(word);
      // The whole joined line is measured, not a sum of word widths. At 7 pixels per character and
      // a limit of 35, "aa bb cc" keeps "aa bb" (exactly 35) and moves "cc" to the next line.
      if (AMeasurer.TextWidth(joined) > AMaxWidth) {
        ALines.push_back(std::move(line));
        line.assign(word);
      } else {
        line = std::move(joined);
      }
    } else {
      line.assign(word);
    }
    start = end + 1;
  }
  // The line is empty here when a trailing space no longer fitted; it is then dropped.
  if (!line.empty()) ALines.push_back(std::move(line));
}

int GetTextWidth(const QFont& AFont, std::string_view AText) {
  return TFontMetricsMeasurer(AFont).TextWidth(AText);
}

}  // namespace tally
