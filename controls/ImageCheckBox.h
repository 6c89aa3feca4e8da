#pragma once
// TImageCheckBox: a painted open/close toggle drawn as an arrow, a square or
// a circle, open or filled. The settings container and the collapsible
// panel use it as the switch of their sections. It is not a QCheckBox: it
// has no caption, no focus frame and no keyboard handling; any mouse button
// flips it.
//
// DrawCheckBoxStateImages renders the style's check-box element, unchecked
// and checked, into a small picture list, for lists that show check states
// as row pictures (picture 0 unchecked, picture 1 checked).
//
// The figures are computed by ImageCheckBoxFigure (no painting), so the
// pixel rules are tested without a display.

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

namespace tally {

enum TImageCheckBoxIconType { itArrow, itSquare, itCircle };

// What one paint of the box draws, in widget pixels.
struct TImageCheckBoxFigure {
  // Arrow: one-pixel-high runs; a run covers Rect (end-exclusive).
  std::vector<QRect> Runs;
  // Square and circle: the figure's box (n x n pixels).
  QRect Box;
  bool Filled = false;
};

// The figure of a box of AWidth x AHeight with icon size AIconSize. The
// arrow starts at x = (width - n) / 2 and y = height / 2 - n / 4 (plus n / 2
// when checked), each run one pixel shorter on both ends than the one
// before and one row lower (unchecked, pointing down) or higher (checked,
// pointing up).
TImageCheckBoxFigure ImageCheckBoxFigure(int AWidth, int AHeight, int AIconSize,
                                         TImageCheckBoxIconType AType, bool AChecked);

class TImageCheckBox : public QWidget {
 public:
  static constexpr int kDefaultSize = 25;     // width and height of a new box
  static constexpr int kDefaultIconSize = 11;

  explicit TImageCheckBox(QWidget* AParent = nullptr);

  bool Checked() const { return FChecked; }
  // A change stores the value, raises OnChange and repaints; the same value
  // again does nothing.
  void SetChecked(bool AValue);

  TImageCheckBoxIconType IconType() const { return FIconType; }
  void SetIconType(TImageCheckBoxIconType AValue);

  int IconSize() const { return FIconSize; }
  void SetIconSize(int AValue);

  // Raised after every change of Checked, by the user or by code.
  std::function<void(TImageCheckBox& ASender)> OnChange;

  // IconSize + 2 in both directions.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  bool FChecked = false;
  TImageCheckBoxIconType FIconType = itArrow;
  int FIconSize = kDefaultIconSize;
};

// A list of same-sized pictures.
struct TCheckBoxImageList {
  int Width = 0;
  int Height = 0;
  std::vector<QPixmap> Images;
};

// Sets the list's picture size to the style's check-box indicator size and
// appends two pictures on white: the unchecked and the checked indicator.
// The list is not emptied first.
void DrawCheckBoxStateImages(TCheckBoxImageList& AList, const QWidget* AStyleSource = nullptr);

}  // namespace tally
