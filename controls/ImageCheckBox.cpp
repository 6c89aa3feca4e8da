/*
 * Computes and paints a two-state toggle, and renders the style's check-box indicator into
 * pictures. A mouse press goes through SetChecked, which stores the state, tells the handler and
 * schedules a repaint; paintEvent then asks ImageCheckBoxFigure for the geometry and only fills or
 * outlines it. DrawCheckBoxStateImages is independent of the widget's state.
 */
#include "controls/ImageCheckBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace tally {

TImageCheckBoxFigure ImageCheckBoxFigure(int AWidth, int AHeight, int AIconSize,
                                         TImageCheckBoxIconType AType, bool AChecked) {
  TImageCheckBoxFigure figure;
  int n = AIconSize;
  int x = (AWidth - n) / 2;
  int y = (AHeight - n) / 2;
  switch (AType) {
    case itArrow:
      // In a 25 x 25 box with n = 11 the unchecked arrow starts at x = 7, y = 12 - 2 = 10 and
      // draws runs 11, 9, 7, 5, 3 and 1 wide on rows 10 to 15. Checked, it starts at 10 + 5 = 15
      // and climbs to 10, so both arrows cover the same rows.
      y = AHeight / 2 - n / 4 + (AChecked ? n / 2 : 0);
      while (n > 0) {
        figure.Runs.emplace_back(x, y, n, 1);
        x += 1;
        y += AChecked ? -1 : 1;
        n -= 2;
      }
      figure.Filled = true;
      break;
    case itSquare:
    case itCircle:
      // A negative icon size becomes an empty box, which paintEvent skips.
      figure.Box = QRect(x, y, std::max(n, 0), std::max(n, 0));
      figure.Filled = AChecked;
      break;
  }
  return figure;
}

TImageCheckBox::TImageCheckBox(QWidget* AParent) : QWidget(AParent) {
  resize(kDefaultSize, kDefaultSize);
  // Fixed makes a layout use sizeHint, 13 x 13 with the default icon; the 25 x 25 above holds only
  // outside a layout.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TImageCheckBox::SetChecked(bool AValue) {
  if (AValue == FChecked) return;
  FChecked = AValue;
  // The new value is already stored, so a handler that writes it again returns at once instead of
  // recursing.
  if (OnChange) OnChange(*this);
  update();
}

void TImageCheckBox::SetIconType(TImageCheckBoxIconType AValue) {
  if (AValue == FIconType) return;
  FIconType = AValue;
  update();
}

void TImageCheckBox::SetIconSize(int AValue) {
  if (AValue == FIconSize) return;
  FIconSize = AValue;
  // The size hint depends on the icon size, so the layout must be told to ask again.
  updateGeometry();
  update();
}

QSize TImageCheckBox::sizeHint() const { return {FIconSize + 2, FIconSize + 2}; }

void TImageCheckBox::paintEvent(QPaintEvent*) {
  // No background of its own: the figure is drawn over the parent's pixels.
  QPainter painter(this);
  const TImageCheckBoxFigure figure = ImageCheckBoxFigure(width(), height(), FIconSize, FIconType, FChecked);
  const QColor ink = palette().color(QPalette::WindowText);
  for (const QRect& run : figure.Runs) painter.fillRect(run, ink);
  // An arrow leaves Box empty and is finished here.
  if (figure.Box.isEmpty()) return;
  painter.setPen(ink);
  // Outlines are drawn inside the n x n box (the pen's last pixel is the
  // box's last pixel).
  const QRect outline = figure.Box.adjusted(0, 0, -1, -1);
  if (FIconType == itSquare) {
    if (figure.Filled)
      painter.fillRect(figure.Box, ink);
    else
      painter.drawRect(outline);
  } else {
    if (figure.Filled) painter.setBrush(ink);
    painter.drawEllipse(outline);
  }
}

void TImageCheckBox::mousePressEvent(QMouseEvent* AEvent) {
  // Any button flips the box; the press is not passed on.
  AEvent->accept();
  SetChecked(!FChecked);
}

void DrawCheckBoxStateImages(TCheckBoxImageList& AList, const QWidget* AStyleSource) {
  QStyle* style = AStyleSource ? AStyleSource->style() : QApplication::style();
  const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, AStyleSource);
  const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, AStyleSource);
  AList.Width = w;
  AList.Height = h;
  for (const bool checked : {false, true}) {
    QPixmap picture(w, h);
    // A new pixmap has undefined content, and the style need not cover every pixel.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, w, h);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    if (AStyleSource) option.palette = AStyleSource->palette();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, AStyleSource);
    painter.end();
    AList.Images.push_back(picture);
  }
}

}  // namespace tally
