#pragma once
// TRawPanel is the plain container of the controls library: a widget that
// paints nothing of its own (no caption, no border, no background unless a
// colour is set), takes no keyboard focus and raises OnClick on every mouse
// button press, at the press (there is no click-on-release of its own).
//
// TAlignLayout gives the children of any widget the classic docking
// placement: each item is aligned to the top, bottom, left or right edge of
// what is left of the area, or fills the rest (client), with a border
// spacing per side and an order key among the items on the same side
// (lower keys sit nearer the edge; equal keys keep the order of adding).
// Top items are placed first, then bottom, left, right and client ones.
// Where two facing spacings meet (one item's bottom spacing and the next
// one's top spacing), the gap is their sum. Items aligned to none keep the
// geometry they were given. The geometry is a pure function
// (AlignLayoutGeometry), tested without widgets.

#include "core/QKLColors.h"

#include <QLayout>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QMouseEvent;
class QWheelEvent;

namespace tally {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct TBorderSpacing {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  static TBorderSpacing All(int ASpace) { return {ASpace, ASpace, ASpace, ASpace}; }
  bool operator==(const TBorderSpacing&) const = default;
};

// One item of the align geometry.
struct TAlignItem {
  TAlign Align = alNone;
  TBorderSpacing Spacing;
  int Order = 0;
  QSize Size;             // preferred size (top/bottom use its height, left/right its width)
  QRect Geometry;         // alNone: kept as it is
  // When set, top and bottom items take their height for the width given.
  std::function<int(int)> HeightForWidth;
};

// The rectangle of every item (same order as AItems) inside AArea.
// Widths and heights never go below 0.
std::vector<QRect> AlignLayoutGeometry(const QRect& AArea, const std::vector<TAlignItem>& AItems);

// The smallest area that gives every item its preferred size.
QSize AlignLayoutSizeHint(const std::vector<TAlignItem>& AItems);

class TAlignLayout : public QLayout {
 public:
  explicit TAlignLayout(QWidget* AParent = nullptr);
  ~TAlignLayout() override;

  // Adds AWidget (reparented to the layout's widget) with its alignment.
  void AddWidget(QWidget* AWidget, TAlign AAlign, TBorderSpacing ASpacing = {}, int AOrder = 0);
  // Changes an added widget's settings; unknown widgets are ignored.
  void SetAlign(QWidget* AWidget, TAlign AAlign);
  void SetBorderSpacing(QWidget* AWidget, TBorderSpacing ASpacing);
  void SetOrder(QWidget* AWidget, int AOrder);
  TAlign AlignOf(const QWidget* AWidget) const;

  // QLayout
  void addItem(QLayoutItem* AItem) override;  // aligned to the top
  QLayoutItem* itemAt(int AIndex) const override;
  QLayoutItem* takeAt(int AIndex) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int AWidth) const override;
  void setGeometry(const QRect& ARect) override;
  Qt::Orientations expandingDirections() const override;
  // Forgets the sizes worked out since the last change.
  void invalidate() override;

 private:
  struct TEntry {
    QLayoutItem* Item = nullptr;
    TAlign Align = alTop;
    TBorderSpacing Spacing;
    int Order = 0;
  };
  std::vector<TAlignItem> Items(bool AMinimum) const;
  TEntry* Find(const QWidget* AWidget);
  std::vector<TEntry> entries_;
  // Sizes asked again and again while nested layouts are laid out: kept
  // until invalidate(), as Qt's own layouts keep theirs. Without them each
  // level asks its children several times and deep nesting costs
  // exponential time.
  mutable std::optional<QSize> cachedHint_;
  mutable std::optional<QSize> cachedMinimum_;
  mutable int cachedHfwWidth_ = -1;
  mutable int cachedHfwHeight_ = 0;
};

class TRawPanel : public QWidget {
 public:
  explicit TRawPanel(QWidget* AParent = nullptr);

  // Background: clDefault (the default) and clNone paint nothing.
  TColor Color() const { return color_; }
  void SetColor(TColor AColor);

  // Raised at every mouse button press (any button), before the release.
  std::function<void(TRawPanel* ASender)> OnClick;
  std::function<void(TRawPanel* ASender)> OnResize;
  // Returns true when it handled the wheel.
  std::function<bool(TRawPanel* ASender, QWheelEvent* AEvent)> OnMouseWheel;

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;

 private:
  TColor color_ = clDefault;
};

}  // namespace tally
