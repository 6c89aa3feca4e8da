/*
 * Shows one picture at a computed zoom and place, and turns mouse drags into frames in picture
 * pixels. ShowBitmap stores the image and ApplyZoom derives factor, shown size, place and scroll
 * ranges, in that order; paintEvent draws from these results. Three coordinate systems meet here:
 * viewport pixels, shown pixels relative to the picture's corner (ToPicture), and unscaled picture
 * pixels (ImageScrollBoxUnzoom). A drag is kept in shown pixels, while the band and the finished
 * frame are kept in picture pixels.
 */
#include "controls/ImageScrollBox.h"

#include "controls/QKLGraphicsHelpers.h"
#include "core/QKLImageAndPrintObj.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tally {

namespace {

constexpr int kCentreOffset = 2;   // a centred picture stands this much left of and above the middle
constexpr int kScrollLineStep = 20;

int Truncate(double AValue) { return static_cast<int>(AValue); }

}  // namespace

double ImageScrollBoxZoom(TImageScrollBoxZoomType AType, double ACurrent, int AW, int AH, int APW, int APH) {
  if (APW <= 0 || APH <= 0) return ACurrent;
  switch (AType) {
    case isZoomTypeFactor:
      return ACurrent;
    case isZoomTypeOriginalSize:
      return 1.0;
    case isZoomTypeAdjust:
    case isZoomTypeWindowSize: {
      if (AW <= kImageScrollBoxFitMargin || AH <= kImageScrollBoxFitMargin) return ACurrent;
      double sx = static_cast<double>(AW - kImageScrollBoxFitMargin) / APW;
      double sy = static_cast<double>(AH - kImageScrollBoxFitMargin) / APH;
      // Adjust caps both ratios at 1, so it only shrinks. A 100 x 50 picture in a 208 x 108 box
      // gives 200 / 100 = 2 and 100 / 50 = 2: adjust returns 1, window size returns 2. The smaller
      // ratio wins so that both sides fit.
      if (AType == isZoomTypeAdjust) {
        sx = std::min(sx, 1.0);
        sy = std::min(sy, 1.0);
      }
      return std::min(sx, sy);
    }
  }
  return ACurrent;
}

QSize ImageScrollBoxScaledSize(int APW, int APH, double AZoom) {
  if (AZoom == 1.0) return {APW, APH};
  // Truncation keeps a fitted picture from exceeding its room: 101 pixels at 0.5 become 50. A side
  // may reach 0, for example 1 pixel at 0.5, and paintEvent then draws nothing.
  return {Truncate(APW * AZoom), Truncate(APH * AZoom)};
}

QPoint ImageScrollBoxPlace(TImageScrollBoxPosition APosition, int AW, int AH, int Aw, int Ah) {
  if (APosition == isPositionTopLeft) return {0, 0};
  // A picture 100 wide in a box 208 wide stands at 54 - 2 = 52. Each axis is decided alone, so a
  // wide, low picture starts at 0 across and is still centred down.
  const int left = Aw >= AW ? 0 : Truncate((AW - Aw) * 0.5) - kCentreOffset;
  const int top = Ah >= AH ? 0 : Truncate((AH - Ah) * 0.5) - kCentreOffset;
  return {left, top};
}

int ImageScrollBoxUnzoom(int AValue, double AZoom) {
  if (AZoom == 1.0) return AValue;
  // At zoom 2, shown coordinate 5 is 2.5 and gives 2, while 7 is 3.5 and gives 4.
  return static_cast<int>(std::nearbyint(AValue / AZoom));  // the default rounding mode: halves to even
}

TImageScrollBoxRect ImageScrollBoxFrame(QPoint AStart, QPoint ALast, double AZoom, int APW, int APH) {
  // Sorting the corners lets the user drag in any direction. Equal points give a frame of zero
  // width and height.
  TImageScrollBoxRect r{std::min(AStart.x(), ALast.x()), std::min(AStart.y(), ALast.y()),
                        std::max(AStart.x(), ALast.x()), std::max(AStart.y(), ALast.y())};
  if (AZoom != 1.0) {
    r.Left = ImageScrollBoxUnzoom(r.Left, AZoom);
    r.Top = ImageScrollBoxUnzoom(r.Top, AZoom);
    r.Right = std::min(ImageScrollBoxUnzoom(r.Right, AZoom), APW);
    r.Bottom = std::min(ImageScrollBoxUnzoom(r.Bottom, AZoom), APH);
  }
  return r;
}

// ---------------------------------------------------------------------------

TImageScrollBox::TImageScrollBox(QWidget* AParent) : QAbstractScrollArea(AParent) {
  horizontalScrollBar()->setSingleStep(kScrollLineStep);
  verticalScrollBar()->setSingleStep(kScrollLineStep);
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);
  // Move events then arrive only while a button is held, which is all that dragging needs.
  viewport()->setMouseTracking(false);
}

TImageScrollBox::~TImageScrollBox() = default;

void TImageScrollBox::ShowBitmap(const QImage& ABitmap) {
  ClearSelectionFrame();
  if (ABitmap.isNull()) {
    ClearImage();
    return;
  }
  if (FImageBorderColor == clNone) {
    FImage = ABitmap;  // shared until either side writes
  } else {
    // The border becomes part of the stored image, so sizes and reported frames include it: the
    // bitmap's pixel (0, 0) is picture pixel (1, 1).
    QImage framed(ABitmap.width() + 2, ABitmap.height() + 2, QImage::Format_RGB32);
    framed.fill(ColorToQColor(FImageBorderColor, palette()));
    QPainter painter(&framed);
    painter.drawImage(1, 1, ABitmap);
    // The painter must let go of the image before it is moved away.
    painter.end();
    FImage = std::move(framed);
  }
  ApplyZoom();
}

void TImageScrollBox::ShowImageObj(TImageAndPrintObj& AImageObj) { ShowBitmap(AImageObj.GetBitmap()); }

void TImageScrollBox::ClearImage() {
  // The picture size goes too, so that a later resize does not bring back
  // a stretched remnant.
  FImage = QImage();
  FPictureRect = QRect(ImageScrollBoxPlace(FPosition, width(), height(), 0, 0), QSize(0, 0));
  FBandShown = false;
  FFrameRect = {};
  // Ends a drag in progress, so the coming release reports no frame.
  FDragStart = {-1, -1};
  UpdateScrollBars();
  viewport()->update();
}

void TImageScrollBox::SetPosition(TImageScrollBoxPosition AValue) {
  if (AValue == FPosition) return;
  FPosition = AValue;
  ApplyZoom();
}

void TImageScrollBox::SetZoomFactor(double AValue) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(AValue > 0.0) || AValue == FZoomFactor) return;
  FZoomFactor = AValue;
}

void TImageScrollBox::ApplyZoom() {
  const QSize picture = PictureSize();
  if (picture.isEmpty()) return;
  // Uses the size of the whole widget, not of the viewport: a scroll bar that appears narrows only
  // the viewport and so cannot change the zoom. The result replaces FZoomFactor, so a later switch
  // to the factor type goes on from the last fitted value.
  FZoomFactor = ImageScrollBoxZoom(FZoomType, FZoomFactor, width(), height(), picture.width(), picture.height());
  const QSize shown = ImageScrollBoxScaledSize(picture.width(), picture.height(), FZoomFactor);
  FPictureRect = QRect(ImageScrollBoxPlace(FPosition, width(), height(), shown.width(), shown.height()), shown);
  UpdateScrollBars();
  viewport()->update();
}

void TImageScrollBox::UpdateScrollBars() {
  const QSize view = viewport()->size();
  const int right = std::max(0, FPictureRect.x() + FPictureRect.width());
  const int bottom = std::max(0, FPictureRect.y() + FPictureRect.height());
  // The range is what sticks out past the viewport: a right edge at 600 in a view 400 wide gives 0
  // to 200, and a picture that fits gives 0 to 0.
  horizontalScrollBar()->setRange(0, std::max(0, right - view.width()));
  verticalScrollBar()->setRange(0, std::max(0, bottom - view.height()));
  horizontalScrollBar()->setPageStep(std::max(1, view.width()));
  verticalScrollBar()->setPageStep(std::max(1, view.height()));
}

void TImageScrollBox::resizeEvent(QResizeEvent* AEvent) {
  QAbstractScrollArea::resizeEvent(AEvent);
  ApplyZoom();
  // ApplyZoom returns early without a picture, but the page steps still have to follow the new
  // viewport size.
  UpdateScrollBars();
}

// Nothing is shifted here, because paintEvent reads the scroll bar values itself.
void TImageScrollBox::scrollContentsBy(int, int) { viewport()->update(); }

void TImageScrollBox::wheelEvent(QWheelEvent* AEvent) {
  QScrollBar* bar = verticalScrollBar();
  // Positive deltas, the wheel turned away from the user, scroll up; setValue keeps the result
  // within the range.
  bar->setValue(bar->value() - AEvent->angleDelta().y());
  AEvent->accept();
}

QPoint TImageScrollBox::ToPicture(QPoint AViewportPos) const {
  // Adding the scroll offset gives content coordinates, and subtracting the corner makes them
  // relative to the picture. The result is still zoomed.
  return AViewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()) -
         FPictureRect.topLeft();
}

void TImageScrollBox::SetBand(QPoint AStart, QPoint ALast) {
  // Kept in picture pixels so that a kept band follows the picture through later zoom changes.
  FBand = {ImageScrollBoxUnzoom(std::min(AStart.x(), ALast.x()), FZoomFactor),
           ImageScrollBoxUnzoom(std::min(AStart.y(), ALast.y()), FZoomFactor),
           ImageScrollBoxUnzoom(std::max(AStart.x(), ALast.x()), FZoomFactor),
           ImageScrollBoxUnzoom(std::max(AStart.y(), ALast.y()), FZoomFactor)};
  FBandShown = true;
  viewport()->update();
}

void TImageScrollBox::ClearSelectionFrame() {
  if (FBandShown) viewport()->update();
  FBandShown = false;
  FFrameRect = {};
}

void TImageScrollBox::mousePressEvent(QMouseEvent* AEvent) {
  QAbstractScrollArea::mousePressEvent(AEvent);
  const QPoint p = ToPicture(AEvent->position().toPoint());
  // A drag starts only on the picture, where x is 0 or more, so an FDragStart x of -1 can stand
  // for no drag.
  const bool onPicture = !FImage.isNull() && QRect(QPoint(0, 0), FPictureRect.size()).contains(p);
  if (!FAllowMouseSelectionFrame || !onPicture) return;
  ClearSelectionFrame();
  FDragStart = p;
  FDragLast = p;
}

void TImageScrollBox::mouseMoveEvent(QMouseEvent* AEvent) {
  QAbstractScrollArea::mouseMoveEvent(AEvent);
  if (!FAllowMouseSelectionFrame || !(AEvent->buttons() & Qt::LeftButton) || FDragStart.x() == -1) return;
  QPoint p = ToPicture(AEvent->position().toPoint());
  // The upper limit is the width itself, not width - 1: the right edge is exclusive, and the last
  // column could not be selected otherwise.
  p.setX(std::clamp(p.x(), 0, FPictureRect.width()));
  p.setY(std::clamp(p.y(), 0, FPictureRect.height()));
  SetBand(FDragStart, p);
  FDragLast = p;
}

void TImageScrollBox::mouseReleaseEvent(QMouseEvent* AEvent) {
  QAbstractScrollArea::mouseReleaseEvent(AEvent);
  if (!FAllowMouseSelectionFrame || FDragStart.x() == -1) return;
  const QSize picture = PictureSize();
  // Built from the last move, not from the release position; a click without a move therefore
  // reports an empty frame.
  const TImageScrollBoxRect r =
      ImageScrollBoxFrame(FDragStart, FDragLast, FZoomFactor, picture.width(), picture.height());
  // The drag is closed and all results are stored before the handler runs. The handler gets the
  // local r, which stays intact even if it clears the frame or shows another picture.
  FDragStart = {-1, -1};
  if (FMouseSelectionFrameKeepRect) {
    FBand = r;
    FBandShown = true;
  } else {
    FBandShown = false;
  }
  viewport()->update();
  FFrameRect = r;
  FBorders[0] = r.Left;
  FBorders[1] = r.Top;
  // Right is exclusive, so the distance needs no correction: 400 wide with Right at 300 leaves
  // 100.
  FBorders[2] = picture.width() - r.Right;
  FBorders[3] = picture.height() - r.Bottom;
  if (OnSelectFrame) OnSelectFrame(*this, r, FBorders[0], FBorders[1], FBorders[2], FBorders[3]);
}

void TImageScrollBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (FImage.isNull() || FPictureRect.isEmpty()) return;
  painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  if (FPictureRect.size() == FImage.size()) {
    painter.drawImage(FPictureRect.topLeft(), FImage);
  } else {
    // Smoothing applies only when shrinking; an enlarged picture keeps hard pixel edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, FZoomFactor < 1.0);
    painter.drawImage(FPictureRect, FImage);
  }
  if (!FBandShown) return;
  const double z = FZoomFactor;
  const QRectF band(FPictureRect.x() + FBand.Left * z, FPictureRect.y() + FBand.Top * z,
                    (FBand.Right - FBand.Left) * z, (FBand.Bottom - FBand.Top) * z);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // Black dots over a solid white line stay visible on both dark and light pictures. Pen width 0
  // is cosmetic, one pixel at any scale.
  painter.setPen(QPen(Qt::white, 0, Qt::SolidLine));
  painter.drawRect(band);
  painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
  painter.drawRect(band);
}

}  // namespace tally
