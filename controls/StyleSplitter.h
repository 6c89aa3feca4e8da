#pragma once
// Splitters that paint nothing, five dots, a short cross line, or the
// style's own look.
//
// One paint routine (PaintStyleSplitter) serves two widgets:
// - TStyleSplitter, a standalone bar placed between a neighbour and the rest
//   of its parent (for parents laid out by TAlignLayout or by hand): a drag
//   resizes the neighbour on its Align side, never below MinSize, and raises
//   OnMoved when the button is released;
// - TStyleSplitterHandle, the handle of a TStyleHandleSplitter, for places
//   that use QSplitter's own pane arithmetic.
// With ssStyleNone nothing at all is painted, not even a background, so the
// parent's pixels show through.

#include "controls/RawPanel.h"

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QSplitter>
#include <QSplitterHandle>
#include <QWidget>

#include <array>
#include <functional>

class QPainter;

namespace tally {

enum TStyleSplitterStyle { ssStyleNone, ssStyleDots, ssStyleOrthLine, ssStyleDefault };

constexpr int kStyleSplitterDotCount = 5;
constexpr int kStyleSplitterDotStep = 3;      // pixels between the dots' top-left corners
constexpr int kStyleSplitterLineOffset = 45;  // position of the cross line

// The top-left corners of the five 2 x 2 dots inside AClient: centred, three
// pixels apart, along the bar (down a vertical bar, across a horizontal one).
std::array<QPoint, kStyleSplitterDotCount> StyleSplitterDots(const QRect& AClient, bool AVerticalBar);

// The cross line of ssStyleOrthLine for a bar of AWidth x AHeight: at y = 45
// across a vertical bar (aligned left or right), at x = 45 down a horizontal
// one.
QLine StyleSplitterOrthLine(int AWidth, int AHeight, bool AVerticalBar);

// Paints AStyle into AClient; ssStyleDefault paints nothing here (the
// caller draws the style's own splitter).
void PaintStyleSplitter(QPainter& APainter, const QRect& AClient, TStyleSplitterStyle AStyle,
                        bool AVerticalBar, const QColor& AColor, const QPalette& APalette);

class TStyleSplitter : public QWidget {
 public:
  static constexpr int kDefaultMinSize = 30;
  static constexpr int kDefaultThickness = 5;

  explicit TStyleSplitter(QWidget* AParent = nullptr);

  TStyleSplitterStyle Style() const { return FStyle; }
  void SetStyle(TStyleSplitterStyle AValue);

  // The side the bar sits on: left or right make a vertical bar that
  // resizes the neighbour's width, top or bottom a horizontal one.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign AValue);
  bool IsVerticalBar() const { return FAlign == alLeft || FAlign == alRight; }

  int MinSize() const { return FMinSize; }
  void SetMinSize(int AValue) { FMinSize = AValue; }

  // The bar's colour for ssStyleDots (clDefault: the window colour).
  QColor Color() const;
  void SetColor(const QColor& AValue);

  // The widget whose size a drag changes (not owned). Without one, a drag
  // does nothing.
  QWidget* ResizeControl() const { return FResizeControl; }
  void SetResizeControl(QWidget* AValue) { FResizeControl = AValue; }

  // The neighbour's new size for a drag of ADelta pixels from AStartSize,
  // clamped to MinSize .. AAvailable - MinSize (AAvailable: the room the
  // neighbour and the rest of the parent share).
  int DraggedSize(int AStartSize, int ADelta, int AAvailable) const;

  std::function<void(TStyleSplitter& ASender)> OnMoved;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

 private:
  void UpdateCursor();

  TStyleSplitterStyle FStyle = ssStyleNone;
  TAlign FAlign = alLeft;
  int FMinSize = kDefaultMinSize;
  QColor FColor;
  QWidget* FResizeControl = nullptr;
  bool FDragging = false;
  QPoint FDragStart;
  int FStartSize = 0;
};

class TStyleSplitterHandle : public QSplitterHandle {
 public:
  TStyleSplitterHandle(Qt::Orientation AOrientation, QSplitter* AParent, TStyleSplitterStyle AStyle);

  TStyleSplitterStyle Style() const { return FStyle; }
  void SetStyle(TStyleSplitterStyle AValue);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  TStyleSplitterStyle FStyle;
};

// A QSplitter whose handles are TStyleSplitterHandle of one style.
class TStyleHandleSplitter : public QSplitter {
 public:
  explicit TStyleHandleSplitter(Qt::Orientation AOrientation, QWidget* AParent = nullptr,
                                TStyleSplitterStyle AStyle = ssStyleDots);

  TStyleSplitterStyle HandleStyle() const { return FStyle; }
  // Applies to the handles made so far and to later ones.
  void SetHandleStyle(TStyleSplitterStyle AValue);

 protected:
  QSplitterHandle* createHandle() override;

 private:
  TStyleSplitterStyle FStyle;
};

}  // namespace tally
