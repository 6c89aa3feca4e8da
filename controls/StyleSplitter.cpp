/*
 * Draws splitter bars and runs the drag that resizes a neighbouring widget. Both paint handlers
 * leave ssStyleDefault to Qt and pass the other styles to PaintStyleSplitter, which takes its
 * geometry from two functions that need no widget. A drag goes press, move, release: the press
 * stores the pointer position and the neighbour's size, moves work out a new size from those
 * stored values, and the release ends the drag and raises OnMoved. FAlign decides the cursor, the
 * size hint, the drag axis and its direction.
 */
#include "controls/StyleSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace tally {

std::array<QPoint, kStyleSplitterDotCount> StyleSplitterDots(const QRect& AClient, bool AVerticalBar) {
  // The centre uses the edges as the classic rectangle holds them (right and
  // bottom exclusive), each sum halved toward zero.
  const int right = AClient.left() + AClient.width();
  const int bottom = AClient.top() + AClient.height();
  const QPoint centre((AClient.left() + right) / 2, (AClient.top() + bottom) / 2);
  const QPoint step = AVerticalBar ? QPoint(0, kStyleSplitterDotStep) : QPoint(kStyleSplitterDotStep, 0);
  std::array<QPoint, kStyleSplitterDotCount> dots;
  // Starting two steps early puts the third of five dots on the centre, so the factor 2 goes with
  // the dot count. A vertical bar of 5 x 100 at (0, 0) has its centre at (2, 50) and gets dots at
  // y = 44, 47, 50, 53 and 56.
  QPoint at = centre - 2 * step;
  for (QPoint& dot : dots) {
    dot = at;
    at += step;
  }
  return dots;
}

QLine StyleSplitterOrthLine(int AWidth, int AHeight, bool AVerticalBar) {
  if (AVerticalBar) return QLine(0, kStyleSplitterLineOffset, AWidth, kStyleSplitterLineOffset);
  return QLine(kStyleSplitterLineOffset, 0, kStyleSplitterLineOffset, AHeight);
}

void PaintStyleSplitter(QPainter& APainter, const QRect& AClient, TStyleSplitterStyle AStyle,
                        bool AVerticalBar, const QColor& AColor, const QPalette& APalette) {
  switch (AStyle) {
    case ssStyleNone:
    case ssStyleDefault:
      return;
    case ssStyleDots: {
      APainter.fillRect(AClient, AColor);
      const QColor shadow = APalette.color(QPalette::Dark);
      const QColor light = APalette.color(QPalette::Light);
      for (const QPoint& dot : StyleSplitterDots(AClient, AVerticalBar)) {
        // A dot is two pixels on a diagonal, shadow above light; the other two pixels of its
        // square keep AColor.
        APainter.fillRect(QRect(dot, QSize(1, 1)), shadow);
        APainter.fillRect(QRect(dot + QPoint(1, 1), QSize(1, 1)), light);
      }
      return;
    }
    case ssStyleOrthLine: {
      // This style fills no background and ignores AColor, so whatever was there before stays
      // visible around the line.
      APainter.setPen(APalette.color(QPalette::Dark));
      QLine line = StyleSplitterOrthLine(AClient.width(), AClient.height(), AVerticalBar);
      // The classic line leaves out its end point.
      if (AVerticalBar)
        line.setP2(line.p2() - QPoint(1, 0));
      else
        line.setP2(line.p2() - QPoint(0, 1));
      // The line was built for a bar starting at (0, 0), so it moves to AClient's corner here. A
      // vertical bar 5 pixels wide gets (0, 45) to (4, 45), as QPainter draws both end points.
      APainter.drawLine(line.translated(AClient.topLeft()));
      return;
    }
  }
}

// ---------------------------------------------------------------------------

TStyleSplitter::TStyleSplitter(QWidget* AParent) : QWidget(AParent) {
  setAttribute(Qt::WA_NoSystemBackground, false);
  setAutoFillBackground(false);
  resize(kDefaultThickness, kDefaultThickness);
  // SetAlign returns early for an unchanged value, so the cursor for the initial alLeft has to be
  // set here.
  UpdateCursor();
}

void TStyleSplitter::SetStyle(TStyleSplitterStyle AValue) {
  if (AValue == FStyle) return;
  FStyle = AValue;
  update();
}

void TStyleSplitter::SetAlign(TAlign AValue) {
  if (AValue == FAlign) return;
  FAlign = AValue;
  UpdateCursor();
  // The size hint swaps its axes with FAlign, so a parent layout must ask for it again.
  updateGeometry();
  update();
}

// An invalid FColor stands for the palette's window colour, looked up on each call so that palette
// changes come through.
QColor TStyleSplitter::Color() const { return FColor.isValid() ? FColor : palette().color(QPalette::Window); }

void TStyleSplitter::SetColor(const QColor& AValue) {
  FColor = AValue;
  update();
}

int TStyleSplitter::DraggedSize(int AStartSize, int ADelta, int AAvailable) const {
  // Left and top neighbours grow with the drag, right and bottom ones shrink.
  const bool grows = FAlign == alLeft || FAlign == alTop;
  int size = AStartSize + (grows ? ADelta : -ADelta);
  // The upper limit comes first so that FMinSize wins when the room is too small for both sides.
  // With a minimum of 30 and 200 available, a left neighbour of 100 dragged by 90 stops at 170;
  // with only 50 available the limit of 20 is raised to 30.
  size = std::min(size, AAvailable - FMinSize);
  return std::max(size, FMinSize);
}

QSize TStyleSplitter::sizeHint() const {
  // Only the thickness is asked for; the 0 leaves the length to whoever lays the bar out.
  return IsVerticalBar() ? QSize(kDefaultThickness, 0) : QSize(0, kDefaultThickness);
}

void TStyleSplitter::UpdateCursor() { setCursor(IsVerticalBar() ? Qt::SplitHCursor : Qt::SplitVCursor); }

void TStyleSplitter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (FStyle == ssStyleDefault) {
    QStyleOption option;
    option.initFrom(this);
    option.rect = rect();
    // QStyle names the splitter by how its panes lie, so a vertical bar counts as horizontal.
    if (IsVerticalBar()) option.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
    return;
  }
  PaintStyleSplitter(painter, rect(), FStyle, IsVerticalBar(), Color(), palette());
}

void TStyleSplitter::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton || !FResizeControl) return QWidget::mousePressEvent(AEvent);
  FDragging = true;
  // Global coordinates keep the distance right even when the bar itself moves as the neighbour
  // changes size.
  FDragStart = AEvent->globalPosition().toPoint();
  FStartSize = IsVerticalBar() ? FResizeControl->width() : FResizeControl->height();
}

void TStyleSplitter::mouseMoveEvent(QMouseEvent* AEvent) {
  if (!FDragging || !FResizeControl) return QWidget::mouseMoveEvent(AEvent);
  const QPoint delta = AEvent->globalPosition().toPoint() - FDragStart;
  QWidget* parent = parentWidget();
  const int thickness = IsVerticalBar() ? width() : height();
  // The bar's own thickness is not room to share. Without a parent the limit becomes FStartSize,
  // since DraggedSize takes FMinSize off again, so the neighbour can shrink but not grow past its
  // starting size.
  const int available = parent ? (IsVerticalBar() ? parent->width() : parent->height()) - thickness
                               : FStartSize + FMinSize;
  // Each move starts again from FStartSize and the whole distance, so clamping at a limit leaves
  // no error behind when the pointer comes back.
  const int size = DraggedSize(FStartSize, IsVerticalBar() ? delta.x() : delta.y(), available);
  if (IsVerticalBar())
    FResizeControl->setFixedWidth(size);
  else
    FResizeControl->setFixedHeight(size);
}

void TStyleSplitter::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (!FDragging) return QWidget::mouseReleaseEvent(AEvent);
  FDragging = false;
  // Also raised after a press without movement. FDragging is already false, so the handler sees a
  // finished drag.
  if (OnMoved) OnMoved(*this);
}

// ---------------------------------------------------------------------------

TStyleSplitterHandle::TStyleSplitterHandle(Qt::Orientation AOrientation, QSplitter* AParent,
                                           TStyleSplitterStyle AStyle)
    : QSplitterHandle(AOrientation, AParent), FStyle(AStyle) {}

void TStyleSplitterHandle::SetStyle(TStyleSplitterStyle AValue) {
  if (AValue == FStyle) return;
  FStyle = AValue;
  update();
}

void TStyleSplitterHandle::paintEvent(QPaintEvent* AEvent) {
  // This comes before the painter is created, because the base class opens its own painter on the
  // same widget.
  if (FStyle == ssStyleDefault) return QSplitterHandle::paintEvent(AEvent);
  QPainter painter(this);
  // A horizontal splitter lays its panes side by side: its handles are
  // vertical bars.
  PaintStyleSplitter(painter, rect(), FStyle, orientation() == Qt::Horizontal,
                     palette().color(QPalette::Window), palette());
}

TStyleHandleSplitter::TStyleHandleSplitter(Qt::Orientation AOrientation, QWidget* AParent,
                                           TStyleSplitterStyle AStyle)
    : QSplitter(AOrientation, AParent), FStyle(AStyle) {}

void TStyleHandleSplitter::SetHandleStyle(TStyleSplitterStyle AValue) {
  // Stored first because createHandle reads FStyle for handles made later; the loop then updates
  // the existing ones.
  FStyle = AValue;
  for (int i = 0; i < count(); ++i)
    if (auto* styled = dynamic_cast<TStyleSplitterHandle*>(handle(i))) styled->SetStyle(AValue);
}

QSplitterHandle* TStyleHandleSplitter::createHandle() {
  // The splitter passed as parent owns the handle.
  return new TStyleSplitterHandle(orientation(), this, FStyle);
}

}  // namespace tally
