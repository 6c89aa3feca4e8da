#pragma once
// TStretchImage: a picture at its natural size at one of nine alignments;
// the rest of the control is filled by extending the picture's outermost
// pixel rows and columns to the control's edges, and the four corners take
// the colour of the nearest corner pixel. Optional one-pixel border lines.
// A picture is never scaled; without a picture nothing is drawn, not even
// the border lines.
//
// PaintStretchImage does the drawing on any painter (tests render into a
// QImage): each edge strip is one stretched 1-pixel slice of the picture,
// so the fill costs a handful of draw calls whatever the picture's size.

#include "core/QKLColors.h"
#include "core/QKLTypes.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace tally {

struct TStretchImageOptions {
  TOrientationHorizontal OrientationHorizontal = ohLeft;
  TOrientationVertical OrientationVertical = ovTop;
  bool DrawBorderTop = false;
  bool DrawBorderLeft = false;
  bool DrawBorderRight = false;
  bool DrawBorderBottom = false;
  QColor BorderColor;
};

// Paints APicture and its fill on an AW x AH area starting at (0, 0).
void PaintStretchImage(QPainter& APainter, int AW, int AH, const QImage& APicture,
                       const TStretchImageOptions& AOptions);

class TStretchImage : public QWidget {
 public:
  static constexpr int kDefaultSize = 100;

  explicit TStretchImage(QWidget* AParent = nullptr);

  // The owned picture (null when empty); writing copies the given one.
  const QImage& Picture() const { return FPicture; }
  void SetPicture(const QImage& AValue);
  // 0 when there is no picture.
  int OriginalImageWidth() const { return FPicture.isNull() ? 0 : FPicture.width(); }
  int OriginalImageHeight() const { return FPicture.isNull() ? 0 : FPicture.height(); }

  TOrientationHorizontal OrientationHorizontal() const { return FOptions.OrientationHorizontal; }
  void SetOrientationHorizontal(TOrientationHorizontal AValue);
  TOrientationVertical OrientationVertical() const { return FOptions.OrientationVertical; }
  void SetOrientationVertical(TOrientationVertical AValue);
  bool DrawBorderTop() const { return FOptions.DrawBorderTop; }
  void SetDrawBorderTop(bool AValue);
  bool DrawBorderLeft() const { return FOptions.DrawBorderLeft; }
  void SetDrawBorderLeft(bool AValue);
  bool DrawBorderRight() const { return FOptions.DrawBorderRight; }
  void SetDrawBorderRight(bool AValue);
  bool DrawBorderBottom() const { return FOptions.DrawBorderBottom; }
  void SetDrawBorderBottom(bool AValue);
  // clDefault (the start value): the palette's button-shadow colour.
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor AValue);

  std::function<void(TStretchImage& ASender)> OnClick;
  std::function<void(TStretchImage& ASender)> OnDblClick;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

 private:
  template <typename T>
  void SetOption(T& AField, T AValue);

  QImage FPicture;
  TStretchImageOptions FOptions;
  TColor FBorderColor = clDefault;
};

}  // namespace tally
