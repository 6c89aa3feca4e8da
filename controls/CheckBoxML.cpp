/*
 * Sizes and draws a check box or radio button whose caption may take several lines. WordWrapLines
 * breaks the caption for painting, and WordWrapPreferredHeight repeats its width test to work out
 * the height, so the two must change together. The functions in wordwrap read the text, font and
 * state from the button at each call and keep nothing in between.
 */
#include "controls/CheckBoxML.h"

#include "core/QKLBasic.h"

#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

namespace tally {

namespace {
constexpr std::string_view kBoxRoomText = "ww";  // the room of the mark and its gap
}

// "a\r\nb" first becomes "a", two spaces, "b", then "a b". A caption without line breaks returns
// early, so its double spaces stay.
std::string NormalizeWordWrapCaption(std::string_view ACaption) {
  if (ACaption.find_first_of("\r\n") == std::string_view::npos) return std::string(ACaption);
  std::string text(ACaption);
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return ReplaceAll(text, "  ", " ");
}

TStrArray WordWrapLines(std::string_view ACaption, int AWidth, bool AWordWrap, const TTextMeasurer& AMeasurer) {
  TStrArray lines;
  if (ACaption.empty()) return lines;
  const int available = AWidth - AMeasurer.TextWidth(kBoxRoomText);
  // The comparison is strict: a caption exactly as wide as the room goes through WrapTextToWidth.
  if (!AWordWrap || AMeasurer.TextWidth(ACaption) < available) {
    lines.emplace_back(ACaption);
    return lines;
  }
  WrapTextToWidth(ACaption, available, AMeasurer, lines);
  return lines;
}

int WordWrapPreferredHeight(std::string_view ACaption, int AWidth, int ADefaultHeight, bool AWordWrap,
                            const TTextMeasurer& AMeasurer) {
  if (!AWordWrap || ACaption.empty()) return ADefaultHeight;
  // Negative when the button is narrower than the box room; the caption then fails the test below
  // and is wrapped.
  const int available = AWidth - AMeasurer.TextWidth(kBoxRoomText);
  if (AMeasurer.TextWidth(ACaption) < available) return ADefaultHeight;
  TStrArray lines;
  WrapTextToWidth(ACaption, available, AMeasurer, lines);
  return static_cast<int>(lines.size()) * AMeasurer.TextHeight(ACaption);
}

namespace wordwrap {

void Paint(QAbstractButton& AButton, QStyle::PrimitiveElement AIndicator, QStyle::PixelMetric ALabelSpacing,
           bool AWordWrap) {
  QPainter painter(&AButton);
  QStyleOptionButton option;
  option.initFrom(&AButton);
  // initFrom copies general widget state such as enabled and focus; checked and pressed have to be
  // added here or the mark would not show them.
  option.state |= AButton.isChecked() ? QStyle::State_On : QStyle::State_Off;
  if (AButton.isDown()) option.state |= QStyle::State_Sunken;
  QStyle* style = AButton.style();
  const bool isRadio = AIndicator == QStyle::PE_IndicatorRadioButton;
  const int indicatorWidth =
      style->pixelMetric(isRadio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, &option, &AButton);
  const int indicatorHeight =
      style->pixelMetric(isRadio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, &option, &AButton);
  QStyleOptionButton indicator = option;
  indicator.rect = QRect(0, (AButton.height() - indicatorHeight) / 2, indicatorWidth, indicatorHeight);
  style->drawPrimitive(AIndicator, &indicator, &painter, &AButton);

  const TFontMetricsMeasurer measurer(AButton.font());
  const TStrArray lines = WordWrapLines(AButton.text().toStdString(), AButton.width(), AWordWrap, measurer);
  // An empty caption ends here, so it gets no focus frame either.
  if (lines.empty()) return;
  const int lineHeight = measurer.TextHeight("");
  const int left = indicatorWidth + style->pixelMetric(ALabelSpacing, &option, &AButton);
  const int blockHeight = static_cast<int>(lines.size()) * lineHeight;
  // Centres the block: height 40 with two lines of 15 gives top 5. A block taller than the button
  // gives a negative top and is cut at both ends.
  int top = (AButton.height() - blockHeight) / 2;
  int widest = 0;
  painter.setPen(AButton.palette().color(AButton.isEnabled() ? QPalette::Active : QPalette::Disabled,
                                         QPalette::WindowText));
  for (const std::string& line : lines) {
    const QString text = QString::fromStdString(line);
    const QRect lineRect(left, top, std::max(0, AButton.width() - left), lineHeight);
    style->drawItemText(&painter, lineRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                        AButton.palette(), AButton.isEnabled(), text);
    widest = std::max(widest, measurer.TextWidth(line));
    top += lineHeight;
  }
  if (AButton.hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(&AButton);
    // One pixel wider than the text on each side, then clipped so that a tall block cannot push
    // the frame outside the button.
    focus.rect = QRect(left - 1, (AButton.height() - blockHeight) / 2 - 1, widest + 2, blockHeight + 2)
                     .intersected(AButton.rect());
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &AButton);
  }
}

int HeightForWidth(const QAbstractButton& AButton, int AWidth, int ADefaultHeight, bool AWordWrap) {
  const TFontMetricsMeasurer measurer(AButton.font());
  // Wrapping can only raise the height: with a default of 22, one line of 15 stays at 22 and two
  // lines give 30.
  return std::max(ADefaultHeight,
                  WordWrapPreferredHeight(AButton.text().toStdString(), AWidth, ADefaultHeight, AWordWrap, measurer));
}

int MinimumWidth(const QAbstractButton& AButton) {
  return TFontMetricsMeasurer(AButton.font()).TextWidth("wwwwww");
}

}  // namespace wordwrap

}  // namespace tally
