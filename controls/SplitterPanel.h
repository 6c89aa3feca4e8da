#pragma once
// TSplitterPanel: a container with exactly two panes divided by a draggable
// splitter, side by side (soHorizontal, sizes are widths) or one above the
// other (soVertical, sizes are heights). When the panel is resized the
// splitter keeps its place by one of six rules: in proportion, with the
// first or the second pane of fixed size, in the middle, or at one or two
// thirds. The position is read and written in pixels (the first pane's
// size) and, for settings files, as a ratio scaled by 10000.
//
// The rules are a pure geometry core (TSplitterPanelGeometry), tested
// without widgets. The widget lays its two panes out on a QSplitter with a
// style handle and applies the core's sizes with setSizes after every
// resize: QSplitter's own stretch distribution does not follow the rules.
// There is no gap between the first pane and the handle, so the handle
// starts at the first pane's size. Child widgets go on the panes (SideA,
// SideB); the panel holds no other children, and a third pane is refused.

#include "controls/StyleSplitter.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QSplitter;

namespace tally {

enum TSplitterPanelOrientation { soHorizontal, soVertical };

enum TSplitterPanelResizeBehavior {
  rbProportional,  // keep the ratio
  rbFixedSideA,    // keep the first pane's size
  rbFixedSideB,    // keep the second pane's size
  rbMiddle,        // ratio 0.5
  rbThirdOne,      // ratio 1/3
  rbThirdTwo,      // ratio 2/3
};

inline constexpr int kSplitterPanelDefaultPosition = 98;
inline constexpr int kSplitterPanelHandleSize = 5;     // also the thickness assumed without a splitter
inline constexpr int kSplitterPanelSideMinSize = 50;   // minimum width and height of a pane
inline constexpr int kSplitterPanelDefaultSize = 200;  // a new panel is 200 x 200
inline constexpr int kSplitterPanelRatioScale = 10000; // the integer form of the ratio

// The nearest integer, halves to the even neighbour.
int RoundHalfEven(double AValue);

// The splitter's geometry along the panel's direction: the total size, the
// handle's thickness, the panes' minimum sizes, the stored position, the
// first pane's actual size, the ratio (-1: not yet known) and the fixed
// size (-1: not yet known). Until Create the panes have no sizes: position
// writes and ratios are only stored.
class TSplitterPanelGeometry {
 public:
  int Total() const { return total_; }
  int HandleSize() const { return handle_; }
  void SetHandleSize(int AValue) { handle_ = AValue < 0 ? 0 : AValue; }
  int MinSizeA() const { return minA_; }
  int MinSizeB() const { return minB_; }
  void SetMinSizes(int AMinA, int AMinB) {
    minA_ = AMinA;
    minB_ = AMinB;
  }
  bool Created() const { return created_; }

  // The first pane's size as laid out (the stored position until Create).
  int FirstSize() const { return created_ ? first_ : position_; }
  // What is left after the first pane and the handle, never below 0.
  int SecondSize() const;
  double Ratio() const { return ratio_; }
  int FixedSize() const { return fixed_; }

  // The panes get their sizes in a panel of ATotal: the stored position is
  // applied, the position becomes the first pane's size, and an unknown
  // ratio or fixed size is taken from the sizes.
  void Create(int ATotal);

  // The stored position (refreshed from the first pane once created).
  int Position();
  // Negative values store 0; once created the position is applied and
  // ratio and fixed size follow it.
  void SetPosition(int AValue);

  TSplitterPanelResizeBehavior ResizeBehavior() const { return behavior_; }
  void SetResizeBehavior(TSplitterPanelResizeBehavior AValue);

  // The panel got the new total size: the rule gives the new position.
  void Resize(int ATotal);
  // The user dragged the splitter so that the first pane is AFirstSize.
  void SplitterMoved(int AFirstSize);

  // 0 <= ARatio < 1, else false and nothing changes. Before Create the ratio
  // (and for the fixed rules the fixed size) is only stored and the result
  // is false; after it, false when no position fits the panes.
  bool SetPositionRatio(double ARatio);
  // (first pane + half the handle) / total once created, else the stored ratio.
  double GetPositionRatio() const;
  void SetPositionInt(int AValue) { SetPositionRatio(static_cast<double>(AValue) / kSplitterPanelRatioScale); }
  int GetPositionInt() const { return RoundHalfEven(GetPositionRatio() * kSplitterPanelRatioScale); }

  // The steps of the rules, public for tests.
  bool ApplyPosition(int& APosition, bool ARecomputeRatio, bool AStoreFixedSize);
  // APosition into MinSizeA .. Total - MinSizeB; false when no position fits.
  bool ClampPosition(int& APosition) const;
  void StoreRatio();
  void StoreFixedSize();
  void ApplyResizeBehavior();

 private:
  // What the panes make of a first-pane size: their minimum sizes hold.
  int FittedFirstSize(int ASize) const;

  int total_ = kSplitterPanelDefaultSize;
  int handle_ = kSplitterPanelHandleSize;
  int minA_ = kSplitterPanelSideMinSize;
  int minB_ = kSplitterPanelSideMinSize;
  int position_ = kSplitterPanelDefaultPosition;
  int first_ = kSplitterPanelDefaultPosition;
  double ratio_ = -1.0;
  int fixed_ = -1;
  TSplitterPanelResizeBehavior behavior_ = rbProportional;
  bool created_ = false;
  bool applyOnResize_ = true;  // off while a position is being applied
};

// One pane: a plain container with a minimum size of 50 x 50.
class TSplitterPanelSide : public QWidget {
 public:
  explicit TSplitterPanelSide(QWidget* AParent = nullptr);
  // Whether the panel made this pane (and frees it).
  bool CreatedByPanel() const { return createdByPanel_; }
  void SetCreatedByPanel(bool AValue) { createdByPanel_ = AValue; }

 private:
  bool createdByPanel_ = false;
};

class TSplitterPanel : public QWidget {
 public:
  // A 200 x 200 panel at 0, 0 with its two panes.
  explicit TSplitterPanel(QWidget* AParent = nullptr);
  ~TSplitterPanel() override;

  TSplitterPanelOrientation SplitterOrientation() const { return orientation_; }
  // Lays the panes out again in the new direction.
  void SetSplitterOrientation(TSplitterPanelOrientation AValue);
  // The first pane's size in pixels [98].
  int SplitterPosition();
  void SetSplitterPosition(int AValue);
  TStyleSplitterStyle SplitterStyle() const { return style_; }
  void SetSplitterStyle(TStyleSplitterStyle AValue);
  TSplitterPanelResizeBehavior ResizeBehavior() const { return geometry_.ResizeBehavior(); }
  void SetResizeBehavior(TSplitterPanelResizeBehavior AValue);

  bool SetPositionRatio(double ARatio);
  double GetPositionRatio() const { return geometry_.GetPositionRatio(); }
  void SetPositionInt(int AValue);
  int GetPositionInt() const { return geometry_.GetPositionInt(); }

  // The panes; nullptr for an empty place.
  TSplitterPanelSide* SideA() const { return sideA_; }
  TSplitterPanelSide* SideB() const { return sideB_; }
  // Takes a pane into the first empty place (reparenting it); false when
  // the pane is held already or both places are taken.
  bool AddSide(TSplitterPanelSide* ASide);
  // Empties the place holding the pane (which the caller then owns).
  void RemoveSide(TSplitterPanelSide* ASide);

  // The handle's thickness (5).
  int HandleSize() const;
  const TSplitterPanelGeometry& Geometry() const { return geometry_; }
  QSplitter* Splitter() const;

  std::function<void(TSplitterPanel& ASender)> OnResize;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  int TotalSize() const;
  void SyncMinSizes();
  // Gives the splitter the panes in their places and the core's sizes.
  void ApplySizes();
  void Moved();

  TStyleHandleSplitter* splitter_ = nullptr;  // child
  TSplitterPanelSide* sideA_ = nullptr;        // children of the splitter
  TSplitterPanelSide* sideB_ = nullptr;
  TSplitterPanelGeometry geometry_;
  TSplitterPanelOrientation orientation_ = soHorizontal;
  TStyleSplitterStyle style_ = ssStyleNone;
  bool applying_ = false;
};

}  // namespace tally
