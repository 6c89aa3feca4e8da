/*
 * Paints a picture at its own size, aligned in the widget, and continues its outer pixels to the
 * widget's edges so that no gap shows. The setters store an option and ask for a repaint;
 * paintEvent then resolves the border colour against the palette and passes a copy of the options
 * to PaintStretchImage, which needs no widget and can draw on another painter too. Clicks and
 * double clicks go on to the optional callbacks.
 */
#include "controls/StretchImage.h"

#include "controls/QKLGraphicsHelpers.h"

#include <QMouseEvent>

namespace tally {

void PaintStretchImage(QPainter& APainter, int AW, int AH, const QImage& APicture,
                       const TStretchImageOptions& AOptions) {
  const int PW = APicture.width();
  const int PH = APicture.height();
  if (APicture.isNull() || PW < 1 || PH < 1) return;
  int x = 0;
  int y = 0;
  // A picture wider than the area gets a negative offset and is cut: 150 in 100, centred, starts
  // at -25 and loses 25 pixels on each side.
  if (AOptions.OrientationHorizontal == ohCenter) x = (AW - PW) / 2;
  if (AOptions.OrientationHorizontal == ohRight) x = AW - PW;
  if (AOptions.OrientationVertical == ovMiddle) y = (AH - PH) / 2;
  if (AOptions.OrientationVertical == ovBottom) y = AH - PH;

  APainter.save();
  // Without smoothing the stretched slices repeat the edge colours exactly.
  APainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  APainter.drawImage(x, y, APicture);
  const bool right = x + PW < AW;
  const bool below = y + PH < AH;
  const bool left = x > 0;
  const bool above = y > 0;
  // Each strip is a 1-pixel slice stretched across the uncovered area.
  if (right) APainter.drawImage(QRect(x + PW, y, AW - x - PW, PH), APicture, QRect(PW - 1, 0, 1, PH));
  if (below) APainter.drawImage(QRect(x, y + PH, PW, AH - y - PH), APicture, QRect(0, PH - 1, PW, 1));
  if (left) APainter.drawImage(QRect(0, y, x, PH), APicture, QRect(0, 0, 1, PH));
  if (above) APainter.drawImage(QRect(x, 0, PW, y), APicture, QRect(0, 0, PW, 1));
  const auto pixel = [&](int c, int r) { return APicture.pixelColor(c, r); };
  // The strips span only the picture's own rows and columns, so the outer corners are filled with
  // the nearest corner pixel.
  if (right && below) APainter.fillRect(QRect(x + PW, y + PH, AW - x - PW, AH - y - PH), pixel(PW - 1, PH - 1));
  if (left && above) APainter.fillRect(QRect(0, 0, x, y), pixel(0, 0));
  if (right && above) APainter.fillRect(QRect(x + PW, 0, AW - x - PW, y), pixel(PW - 1, 0));
  if (left && below) APainter.fillRect(QRect(0, y + PH, x, AH - y - PH), pixel(0, PH - 1));
  const QColor border = AOptions.BorderColor;
  // Drawn last, so the lines lie over the picture and its strips.
  if (AOptions.DrawBorderTop) APainter.fillRect(QRect(0, 0, AW, 1), border);
  if (AOptions.DrawBorderLeft) APainter.fillRect(QRect(0, 0, 1, AH), border);
  if (AOptions.DrawBorderRight) APainter.fillRect(QRect(AW - 1, 0, 1, AH), border);
  if (AOptions.DrawBorderBottom) APainter.fillRect(QRect(0, AH - 1, AW, 1), border);
  APainter.restore();
}

// ---------------------------------------------------------------------------

TStretchImage::TStretchImage(QWidget* AParent) : QWidget(AParent) { resize(kDefaultSize, kDefaultSize); }

void TStretchImage::SetPicture(const QImage& AValue) {
  FPicture = AValue;
  update();
}

// An unchanged value causes no repaint. T is deduced from both arguments, so field and value must
// have the same type.
template <typename T>
void TStretchImage::SetOption(T& AField, T AValue) {
  if (AField == AValue) return;
  AField = AValue;
  update();
}

void TStretchImage::SetOrientationHorizontal(TOrientationHorizontal AValue) {
  SetOption(FOptions.OrientationHorizontal, AValue);
}
void TStretchImage::SetOrientationVertical(TOrientationVertical AValue) {
  SetOption(FOptions.OrientationVertical, AValue);
}
void TStretchImage::SetDrawBorderTop(bool AValue) { SetOption(FOptions.DrawBorderTop, AValue); }
void TStretchImage::SetDrawBorderLeft(bool AValue) { SetOption(FOptions.DrawBorderLeft, AValue); }
void TStretchImage::SetDrawBorderRight(bool AValue) { SetOption(FOptions.DrawBorderRight, AValue); }
void TStretchImage::SetDrawBorderBottom(bool AValue) { SetOption(FOptions.DrawBorderBottom, AValue); }
void TStretchImage::SetBorderColor(TColor AValue) { SetOption(FBorderColor, AValue); }

void TStretchImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  TStretchImageOptions options = FOptions;
  // Resolved at each paint, so a palette change takes effect without a setter call.
  options.BorderColor =
      FBorderColor == clDefault ? palette().color(QPalette::Dark) : ColorToQColor(FBorderColor, palette());
  PaintStretchImage(painter, width(), height(), FPicture, options);
}

void TStretchImage::mouseReleaseEvent(QMouseEvent* AEvent) {
  QWidget::mouseReleaseEvent(AEvent);
  // A release outside the widget cancels the click. A double click runs OnClick, OnDblClick and
  // OnClick again, because Qt sends a release after each press.
  if (OnClick && rect().contains(AEvent->position().toPoint())) OnClick(*this);
}

void TStretchImage::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  QWidget::mouseDoubleClickEvent(AEvent);
  if (OnDblClick) OnDblClick(*this);
}

}  // namespace tally
