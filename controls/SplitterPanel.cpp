/*
 * Keeps the divider between two panes in place as the panel changes size. The geometry core holds
 * sizes, ratio and fixed size as plain numbers; the widget feeds it totals and minimum sizes and
 * hands the resulting pane sizes to the QSplitter. A resize runs from resizeEvent through Resize
 * and ApplyResizeBehavior to ApplySizes, while a drag comes back through Moved to SplitterMoved,
 * which records the new ratio and fixed size. Minimum sizes have to reach the core before Create,
 * because the first position is fitted against them.
 */
#include "controls/SplitterPanel.h"

#include <QList>
#include <QResizeEvent>
#include <QSplitter>

#include <algorithm>
#include <cmath>

namespace tally {

int RoundHalfEven(double AValue) { return static_cast<int>(std::nearbyint(AValue)); }

// ---------------------------------------------------------------------------
// TSplitterPanelGeometry
// ---------------------------------------------------------------------------

int TSplitterPanelGeometry::SecondSize() const {
  return std::max(0, total_ - FirstSize() - handle_);
}

int TSplitterPanelGeometry::FittedFirstSize(int ASize) const {
  const int low = minA_;
  // Raised to low because std::clamp needs low <= high. With a total of 90 the upper bound would
  // be 90 - 5 - 50 = 35, so it becomes 50 and the first pane keeps its minimum.
  const int high = std::max(low, total_ - handle_ - minB_);
  return std::clamp(ASize, low, high);
}

void TSplitterPanelGeometry::Create(int ATotal) {
  total_ = ATotal;
  created_ = true;
  ApplyPosition(position_, false, false);
  position_ = first_;
  if (ratio_ < 0) StoreRatio();
  if (fixed_ < 0) StoreFixedSize();
}

int TSplitterPanelGeometry::Position() {
  if (created_) {
    // -1 lies outside the range ApplyPosition accepts, so the first pane keeps its size and only
    // the ratio is refreshed from it.
    int none = -1;
    ApplyPosition(none, true, false);
    position_ = first_;
  }
  return position_;
}

void TSplitterPanelGeometry::SetPosition(int AValue) {
  if (AValue == position_) return;
  position_ = std::max(0, AValue);
  if (created_) ApplyPosition(position_, true, true);
}

bool TSplitterPanelGeometry::ApplyPosition(int& APosition, bool ARecomputeRatio, bool AStoreFixedSize) {
  if (!created_) return false;
  applyOnResize_ = false;
  // A request at or beyond either end leaves first_ as it was; the next line then reports the size
  // really in use back through the reference.
  if (APosition > 0 && APosition < total_) first_ = FittedFirstSize(APosition);
  APosition = first_;
  if (ARecomputeRatio || behavior_ == rbFixedSideA || behavior_ == rbFixedSideB) StoreRatio();
  if (AStoreFixedSize) StoreFixedSize();
  applyOnResize_ = true;
  return true;
}

bool TSplitterPanelGeometry::ClampPosition(int& APosition) const {
  const int high = total_ - minB_;
  if (APosition < minA_) APosition = minA_;
  if (APosition > high) APosition = high;
  return minA_ < high;
}

void TSplitterPanelGeometry::StoreRatio() {
  if (!created_ || total_ <= 0 || first_ <= 0) return;
  // Measured to the middle of the handle: 98 of 200 gives 100.5 / 200 = 0.5025.
  // ApplyResizeBehavior reverses this, so a total of 300 puts the first pane at 148.25, rounded to
  // 148.
  ratio_ = (first_ + handle_ * 0.5) / total_;
}

void TSplitterPanelGeometry::StoreFixedSize() {
  if (!created_) return;
  if (behavior_ == rbFixedSideA) fixed_ = first_;
  else if (behavior_ == rbFixedSideB) fixed_ = SecondSize();
}

void TSplitterPanelGeometry::ApplyResizeBehavior() {
  if (!created_ || !applyOnResize_) return;
  const double t = total_;
  const double s = handle_;
  int p = 0;
  switch (behavior_) {
    case rbProportional:
      if (ratio_ < 0) return;
      p = RoundHalfEven(ratio_ * t - s * 0.5);
      break;
    case rbFixedSideA:
      if (fixed_ < 0) return;
      p = fixed_;
      break;
    case rbFixedSideB:
      if (fixed_ < 0) return;
      p = total_ - fixed_ - handle_;
      break;
    case rbMiddle: p = RoundHalfEven(t * 0.5 - s * 0.5); break;
    case rbThirdOne: p = RoundHalfEven(t / 3 - s * 0.5); break;
    case rbThirdTwo: p = RoundHalfEven(t / 3 * 2 - s * 0.5); break;
  }
  if (!ClampPosition(p)) return;
  if (p != position_) {
    position_ = p;
    // Neither flag is set, so proportional resizing keeps working from the same ratio instead of
    // piling up rounding, and a fixed pane squeezed by a small panel gets its size back once there
    // is room.
    ApplyPosition(position_, false, false);
  }
}

void TSplitterPanelGeometry::SetResizeBehavior(TSplitterPanelResizeBehavior AValue) {
  if (AValue == behavior_) return;
  behavior_ = AValue;
  // Taken from the current layout before the rule runs, so switching to a fixed rule freezes the
  // pane at the size it has at that moment.
  StoreFixedSize();
  if (behavior_ == rbMiddle) ratio_ = 0.5;
  else if (behavior_ == rbThirdOne) ratio_ = 1.0 / 3;
  else if (behavior_ == rbThirdTwo) ratio_ = 2.0 / 3;
  ApplyResizeBehavior();
}

void TSplitterPanelGeometry::Resize(int ATotal) {
  total_ = ATotal;
  ApplyResizeBehavior();
}

void TSplitterPanelGeometry::SplitterMoved(int AFirstSize) {
  if (!created_) return;
  // The size is taken as given, without fitting. Under the middle and third rules it lasts only
  // until the next resize, which computes the place from the total alone.
  first_ = AFirstSize;
  position_ = AFirstSize;
  StoreRatio();
  StoreFixedSize();
}

bool TSplitterPanelGeometry::SetPositionRatio(double ARatio) {
  // Written as a negation so that NaN is refused too.
  if (!(ARatio >= 0 && ARatio < 1)) return false;
  if (!created_) {
    ratio_ = ARatio;
    // No layout exists yet, so the fixed size is estimated from the total held so far: ratio 0.25
    // of 200 - 5 gives 48.75, stored as 49. The false result here does not mean the ratio was
    // refused.
    const double room = total_ - kSplitterPanelHandleSize;
    if (behavior_ == rbFixedSideA) fixed_ = RoundHalfEven(room * ARatio);
    else if (behavior_ == rbFixedSideB) fixed_ = RoundHalfEven(room * (1 - ARatio));
    return false;
  }
  applyOnResize_ = false;
  int p = RoundHalfEven(total_ * ARatio - handle_ * 0.5);
  const bool fits = ClampPosition(p);
  if (fits && p != position_) {
    position_ = p;
    ApplyPosition(position_, true, true);
  }
  applyOnResize_ = true;
  return fits;
}

double TSplitterPanelGeometry::GetPositionRatio() const {
  if (created_ && total_ > 0) return (first_ + handle_ * 0.5) / total_;
  return ratio_;
}

// ---------------------------------------------------------------------------
// Widgets
// ---------------------------------------------------------------------------

TSplitterPanelSide::TSplitterPanelSide(QWidget* AParent) : QWidget(AParent) {
  setMinimumSize(kSplitterPanelSideMinSize, kSplitterPanelSideMinSize);
}

TSplitterPanel::TSplitterPanel(QWidget* AParent) : QWidget(AParent) {
  // A hidden widget gets its resize event only when shown, so resizeEvent does not run before
  // splitter_ exists.
  setGeometry(0, 0, kSplitterPanelDefaultSize, kSplitterPanelDefaultSize);
  splitter_ = new TStyleHandleSplitter(Qt::Horizontal, this, style_);
  splitter_->setChildrenCollapsible(false);
  splitter_->setHandleWidth(kSplitterPanelHandleSize);
  splitter_->setGeometry(rect());
  geometry_.SetHandleSize(kSplitterPanelHandleSize);
  for (TSplitterPanelSide** place : {&sideA_, &sideB_}) {
    *place = new TSplitterPanelSide;
    (*place)->SetCreatedByPanel(true);
    splitter_->addWidget(*place);
  }
  SyncMinSizes();
  geometry_.Create(TotalSize());
  ApplySizes();
  QObject::connect(splitter_, &QSplitter::splitterMoved, this, [this](int, int) { Moved(); });
}

TSplitterPanel::~TSplitterPanel() = default;

QSplitter* TSplitterPanel::Splitter() const { return splitter_; }

int TSplitterPanel::HandleSize() const { return splitter_->handleWidth(); }

int TSplitterPanel::TotalSize() const { return orientation_ == soHorizontal ? width() : height(); }

void TSplitterPanel::SyncMinSizes() {
  auto minOf = [this](const QWidget* ASide) {
    if (ASide == nullptr) return 0;
    return orientation_ == soHorizontal ? ASide->minimumWidth() : ASide->minimumHeight();
  };
  geometry_.SetMinSizes(minOf(sideA_), minOf(sideB_));
}

void TSplitterPanel::ApplySizes() {
  // While this is set, Moved ignores the splitter, so sizes applied from the core are not stored
  // as if the user had dragged the handle.
  applying_ = true;
  if (splitter_->geometry() != rect()) splitter_->setGeometry(rect());
  if (sideA_ != nullptr && sideB_ != nullptr)
    splitter_->setSizes(QList<int>{geometry_.FirstSize(), geometry_.SecondSize()});
  applying_ = false;
}

void TSplitterPanel::Moved() {
  if (applying_ || sideA_ == nullptr) return;
  const QList<int> sizes = splitter_->sizes();
  if (!sizes.isEmpty()) geometry_.SplitterMoved(sizes.front());
}

void TSplitterPanel::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  splitter_->setGeometry(rect());
  geometry_.Resize(TotalSize());
  ApplySizes();
  if (OnResize) OnResize(*this);
}

void TSplitterPanel::SetSplitterOrientation(TSplitterPanelOrientation AValue) {
  if (AValue == orientation_) return;
  orientation_ = AValue;
  splitter_->setOrientation(AValue == soHorizontal ? Qt::Horizontal : Qt::Vertical);
  SyncMinSizes();
  geometry_.Create(TotalSize());
  ApplySizes();
}

int TSplitterPanel::SplitterPosition() { return geometry_.Position(); }

void TSplitterPanel::SetSplitterPosition(int AValue) {
  geometry_.SetPosition(AValue);
  ApplySizes();
}

void TSplitterPanel::SetSplitterStyle(TStyleSplitterStyle AValue) {
  if (AValue == style_) return;
  style_ = AValue;
  splitter_->SetHandleStyle(AValue);
}

void TSplitterPanel::SetResizeBehavior(TSplitterPanelResizeBehavior AValue) {
  geometry_.SetResizeBehavior(AValue);
  ApplySizes();
}

bool TSplitterPanel::SetPositionRatio(double ARatio) {
  const bool result = geometry_.SetPositionRatio(ARatio);
  ApplySizes();
  return result;
}

void TSplitterPanel::SetPositionInt(int AValue) {
  // 2500 becomes 0.25; 10000 becomes 1 and is refused.
  SetPositionRatio(static_cast<double>(AValue) / kSplitterPanelRatioScale);
}

bool TSplitterPanel::AddSide(TSplitterPanelSide* ASide) {
  if (ASide == nullptr || ASide == sideA_ || ASide == sideB_) return false;
  if (sideA_ == nullptr) {
    sideA_ = ASide;
    // Index 0 keeps this pane in front of a second pane that is still there.
    splitter_->insertWidget(0, ASide);
  } else if (sideB_ == nullptr) {
    sideB_ = ASide;
    splitter_->addWidget(ASide);
  } else {
    return false;
  }
  SyncMinSizes();
  geometry_.Create(TotalSize());
  ApplySizes();
  return true;
}

void TSplitterPanel::RemoveSide(TSplitterPanelSide* ASide) {
  if (ASide == nullptr) return;
  if (ASide == sideA_) sideA_ = nullptr;
  else if (ASide == sideB_) sideB_ = nullptr;
  else return;
  // Unparenting takes the pane out of the splitter and hides it; from here on the caller has to
  // delete it.
  ASide->setParent(nullptr);
  SyncMinSizes();
}

}  // namespace tally
