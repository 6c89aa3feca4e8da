/*
 * Paints up to three captions on one line and keeps the widget as high as that line. Positions are
 * not stored: each paint lays the captions out again from the current width and font, so a caption
 * change needs only a repaint. Height follows a separate path, UpdateSize, which runs at
 * construction, on a font change and when automatic sizing is switched.
 */
#include "controls/MultiLabel.h"

#include "controls/ColumnLabel.h"

#include <QEvent>
#include <QPainter>

#include <cstdlib>

namespace tally {

namespace {
constexpr std::string_view kLineProbe = "Wg";
}

std::vector<TMultiLabelDrawItem> LayoutMultiLabel(std::string_view ALeft, std::string_view ACenter,
                                                  std::string_view ARight, int AWidth,
                                                  const TTextMeasurer& AMeasurer) {
  std::vector<TMultiLabelDrawItem> items;
  if (!ALeft.empty()) items.push_back({0, std::string(ALeft)});
  // Width 200 and a 50 pixel text give X 150; a 250 pixel text gives -50, so its start is cut off,
  // not its end.
  if (!ARight.empty()) items.push_back({AWidth - AMeasurer.TextWidth(ARight), std::string(ARight)});
  if (!ACenter.empty()) items.push_back({(AWidth - AMeasurer.TextWidth(ACenter)) / 2, std::string(ACenter)});
  return items;
}

TMultiLabel::TMultiLabel(QWidget* AParent) : QWidget(AParent) {
  resize(kDefaultWidth, kDefaultHeight);
  // Comes after resize so that the one-line height replaces the default height.
  UpdateSize();
}

void TMultiLabel::SetCaption(std::string& AField, std::string_view AValue) {
  if (AField == AValue) return;
  AField = std::string(AValue);
  update();
}

void TMultiLabel::SetCaptionLeft(std::string_view AValue) { SetCaption(FCaptionLeft, AValue); }
void TMultiLabel::SetCaptionCenter(std::string_view AValue) { SetCaption(FCaptionCenter, AValue); }
void TMultiLabel::SetCaptionRight(std::string_view AValue) { SetCaption(FCaptionRight, AValue); }

void TMultiLabel::SetAutoSize(bool AValue) {
  if (AValue == FAutoSize) return;
  FAutoSize = AValue;
  UpdateSize();
}

void TMultiLabel::UpdateSize() {
  ApplyLabelAutoHeight(*this, FAutoSize, sizeHint().height());
}

QSize TMultiLabel::sizeHint() const {
  return {kDefaultWidth, TFontMetricsMeasurer(font()).TextHeight(kLineProbe)};
}

void TMultiLabel::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  // Line height depends on the font, so the old height would no longer fit.
  if (AEvent->type() == QEvent::FontChange) UpdateSize();
}

void TMultiLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TFontMetricsMeasurer measurer(font());
  const int lineHeight = measurer.TextHeight(kLineProbe);
  for (const TMultiLabelDrawItem& item :
       LayoutMultiLabel(FCaptionLeft, FCaptionCenter, FCaptionRight, width(), measurer))
    painter.drawText(QRect(item.X, 0, width() + std::abs(item.X), lineHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(item.Text));
}

}  // namespace tally
