#pragma once
// TImageScrollBox: a scroll box that shows one picture, zoomed by a chosen
// rule (a factor, the original size, shrunk to fit, or shrunk or enlarged to
// fit), centred or at the top left, scrolled by the mouse wheel. With
// AllowMouseSelectionFrame the user drags a dotted selection frame over the
// picture; the finished frame is reported in picture pixels together with
// its distances to the picture's four edges.
//
// The box keeps one QImage and draws it at the computed place and scale on
// every paint: no scaled copy is made per zoom step. It derives from
// QAbstractScrollArea, not QScrollArea, because a scroll area re-positions
// its widget and would undo the centring offset. The selection band is an
// overlay; the picture's pixels are never changed.
//
// The rules (zoom, scaled size, place, frame from a drag) are free functions
// so that they are tested without a display.

#include "core/QKLColors.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>

namespace tally {

class TImageAndPrintObj;

enum TImageScrollBoxPosition { isPositionCenter, isPositionTopLeft };
enum TImageScrollBoxZoomType { isZoomTypeFactor, isZoomTypeOriginalSize, isZoomTypeAdjust, isZoomTypeWindowSize };

// A rectangle as left, top, right, bottom (right and bottom exclusive).
struct TImageScrollBoxRect {
  int32_t Left = -1;
  int32_t Top = -1;
  int32_t Right = -1;
  int32_t Bottom = -1;
  bool operator==(const TImageScrollBoxRect&) const = default;
};

// Room the fitting zoom types leave around the picture.
inline constexpr int kImageScrollBoxFitMargin = 8;

// The zoom factor for a picture of APW x APH in a box of AW x AH. The
// factor type keeps ACurrent; the fitting types keep it too while the box
// is kImageScrollBoxFitMargin pixels or smaller in either direction, or
// while there is no picture.
double ImageScrollBoxZoom(TImageScrollBoxZoomType AType, double ACurrent, int AW, int AH, int APW, int APH);

// The shown size: APW x APH at factor 1, else both times AZoom, truncated.
QSize ImageScrollBoxScaledSize(int APW, int APH, double AZoom);

// The top-left corner of a shown picture of Aw x Ah in a box of AW x AH:
// (0, 0) for the top-left position; centred, less 2, when smaller than the
// box, else 0, for the centre position.
QPoint ImageScrollBoxPlace(TImageScrollBoxPosition APosition, int AW, int AH, int Aw, int Ah);

// A picture coordinate of a shown coordinate: divided by the zoom and
// rounded to the nearest integer, halves to even; unchanged at zoom 1.
int ImageScrollBoxUnzoom(int AValue, double AZoom);

// The frame of a drag from AStart to ALast (shown coordinates): normalised,
// in picture pixels, right and bottom limited to APW and APH when zoomed.
TImageScrollBoxRect ImageScrollBoxFrame(QPoint AStart, QPoint ALast, double AZoom, int APW, int APH);

class TImageScrollBox : public QAbstractScrollArea {
 public:
  explicit TImageScrollBox(QWidget* AParent = nullptr);
  ~TImageScrollBox() override;

  // Shows a copy of ABitmap (with a one-pixel frame of ImageBorderColor
  // around it when that is not clNone); clears a kept selection frame.
  void ShowBitmap(const QImage& ABitmap);
  void ShowImageObj(TImageAndPrintObj& AImageObj);
  // Shows nothing.
  void ClearImage();

  // The picture as shown unscaled, frame included; a null image when none.
  const QImage& Image() const { return FImage; }
  // PW x PH: the picture's size with its frame (0 x 0 when none).
  QSize PictureSize() const { return FImage.isNull() ? QSize(0, 0) : FImage.size(); }
  // The shown picture's place and size in content coordinates (before
  // scrolling).
  QRect PictureRect() const { return FPictureRect; }

  TColor ImageBorderColor() const { return FImageBorderColor; }
  void SetImageBorderColor(TColor AValue) { FImageBorderColor = AValue; }
  TImageScrollBoxPosition Position() const { return FPosition; }
  // A change re-applies the zoom.
  void SetPosition(TImageScrollBoxPosition AValue);
  bool AllowMouseSelectionFrame() const { return FAllowMouseSelectionFrame; }
  void SetAllowMouseSelectionFrame(bool AValue) { FAllowMouseSelectionFrame = AValue; }
  bool MouseSelectionFrameKeepRect() const { return FMouseSelectionFrameKeepRect; }
  void SetMouseSelectionFrameKeepRect(bool AValue) { FMouseSelectionFrameKeepRect = AValue; }
  // For the fitting types, the factor last computed.
  double ZoomFactor() const { return FZoomFactor; }
  // Values of 0 or less are refused; takes effect at the next picture or resize.
  void SetZoomFactor(double AValue);
  TImageScrollBoxZoomType ZoomType() const { return FZoomType; }
  // Takes effect at the next picture or resize.
  void SetZoomType(TImageScrollBoxZoomType AValue) { FZoomType = AValue; }
  // Computes the zoom now and places the picture (what a resize does).
  void ApplyZoom();

  // The last finished frame, (-1, -1, -1, -1) when there is none.
  TImageScrollBoxRect FrameRect() const { return FFrameRect; }
  int32_t BorderLeft() const { return FBorders[0]; }
  int32_t BorderTop() const { return FBorders[1]; }
  int32_t BorderRight() const { return FBorders[2]; }
  int32_t BorderBottom() const { return FBorders[3]; }
  // Removes a kept frame.
  void ClearSelectionFrame();

  std::function<void(TImageScrollBox& ASender, const TImageScrollBoxRect& AFrame, int32_t ABorderLeft,
                     int32_t ABorderTop, int32_t ABorderRight, int32_t ABorderBottom)>
      OnSelectFrame;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;

 private:
  QPoint ToPicture(QPoint AViewportPos) const;
  void UpdateScrollBars();
  void SetBand(QPoint AStart, QPoint ALast);

  QImage FImage;
  QRect FPictureRect;
  TColor FImageBorderColor = clNone;
  TImageScrollBoxPosition FPosition = isPositionCenter;
  bool FAllowMouseSelectionFrame = false;
  bool FMouseSelectionFrameKeepRect = true;
  double FZoomFactor = 1.0;
  TImageScrollBoxZoomType FZoomType = isZoomTypeAdjust;

  QPoint FDragStart{-1, -1};
  QPoint FDragLast{-1, -1};
  TImageScrollBoxRect FFrameRect;
  int32_t FBorders[4] = {0, 0, 0, 0};
  // The band shown over the picture, in picture pixels; none when invalid.
  bool FBandShown = false;
  TImageScrollBoxRect FBand;
};

}  // namespace tally
