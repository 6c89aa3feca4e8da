/*
 * Places child widgets against the edges of an area, one side after another, and supplies a plain
 * panel that passes presses, resizes and wheel turns to callbacks. TAlignLayout turns its entries
 * into TAlignItem values with Items(), and two free functions do the arithmetic on them:
 * AlignLayoutGeometry hands out rectangles, AlignLayoutSizeHint adds sizes up. Both depend on the
 * same side order, so changing it in one needs the matching change in the other. Size queries are
 * cached until invalidate(), which is why each change to an entry ends in that call.
 */
#include "controls/RawPanel.h"

#include "controls/QKLGraphicsHelpers.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWidgetItem>

#include <algorithm>

namespace tally {

namespace {

constexpr int kRawPanelStartSize = 100;  // a new panel's width and height

// Processing order of the sides.
constexpr TAlign kSideOrder[] = {alTop, alBottom, alLeft, alRight, alClient};

// Indices of the items aligned to ASide, nearest the edge first.
std::vector<size_t> ItemsOnSide(const std::vector<TAlignItem>& AItems, TAlign ASide) {
  std::vector<size_t> indices;
  for (size_t i = 0; i < AItems.size(); ++i) {
    if (AItems[i].Align == ASide) indices.push_back(i);
  }
  // The sort must be stable: items with equal Order keep the order in which they were added.
  std::stable_sort(indices.begin(), indices.end(),
                   [&AItems](size_t a, size_t b) { return AItems[a].Order < AItems[b].Order; });
  return indices;
}

// The function, when set, wins over the preferred height. Its answer may be negative, so
// AlignLayoutGeometry clamps it to 0.
int HeightFor(const TAlignItem& AItem, int AWidth) {
  return AItem.HeightForWidth ? AItem.HeightForWidth(AWidth) : AItem.Size.height();
}

int Horizontal(const TBorderSpacing& ASpacing) { return ASpacing.Left + ASpacing.Right; }
int Vertical(const TBorderSpacing& ASpacing) { return ASpacing.Top + ASpacing.Bottom; }

}  // namespace

// Each placed item cuts its strip, spacing included, off the free area, and the next item sees
// only the remainder. Results are stored by the item's own index, so sorting a side does not
// disturb the order of the returned rectangles.
std::vector<QRect> AlignLayoutGeometry(const QRect& AArea, const std::vector<TAlignItem>& AItems) {
  std::vector<QRect> rects(AItems.size());
  // What is left of the area; may shrink to nothing but never below.
  int left = AArea.left(), top = AArea.top();
  // Right and bottom are exclusive edges here: left 10 and width 100 give 110, whereas
  // QRect::right() would give 109. This keeps the subtractions below free of corrections by one.
  int right = AArea.left() + std::max(0, AArea.width());
  int bottom = AArea.top() + std::max(0, AArea.height());
  for (TAlign side : kSideOrder) {
    for (size_t index : ItemsOnSide(AItems, side)) {
      const TAlignItem& item = AItems[index];
      const TBorderSpacing& sp = item.Spacing;
      const int freeWidth = std::max(0, right - left - Horizontal(sp));
      const int freeHeight = std::max(0, bottom - top - Vertical(sp));
      switch (side) {
        case alTop: {
          // In an area of 100 x 50 at 0,0, an item 10 high with a spacing of 2 on every side gets
          // the rectangle 2,2 with size 96 x 10, and top moves to 14.
          const int h = std::max(0, HeightFor(item, freeWidth));
          rects[index] = QRect(left + sp.Left, top + sp.Top, freeWidth, h);
          // An item too high for the area keeps its full height and sticks out, but top stops at
          // bottom, so the items after it get a free height of 0 and not a negative one.
          top = std::min(bottom, top + sp.Top + h + sp.Bottom);
          break;
        }
        case alBottom: {
          const int h = std::max(0, HeightFor(item, freeWidth));
          rects[index] = QRect(left + sp.Left, bottom - sp.Bottom - h, freeWidth, h);
          // Mirror image of the top case: with bottom at 50, height 10 and spacings of 2, the item
          // starts at 38 and the new bottom is 36.
          bottom = std::max(top, bottom - sp.Bottom - h - sp.Top);
          break;
        }
        case alLeft: {
          const int w = std::max(0, item.Size.width());
          rects[index] = QRect(left + sp.Left, top + sp.Top, w, freeHeight);
          left = std::min(right, left + sp.Left + w + sp.Right);
          break;
        }
        case alRight: {
          const int w = std::max(0, item.Size.width());
          rects[index] = QRect(right - sp.Right - w, top + sp.Top, w, freeHeight);
          right = std::max(left, right - sp.Right - w - sp.Left);
          break;
        }
        default:  // client: every client item fills what is left
          // The free area is not reduced, so several client items lie on top of each other.
          rects[index] = QRect(left + sp.Left, top + sp.Top, freeWidth, freeHeight);
          break;
      }
    }
  }
  // No side in kSideOrder picks up alNone items, so their slots are still null rectangles at this
  // point.
  for (size_t i = 0; i < AItems.size(); ++i) {
    if (AItems[i].Align == alNone) rects[i] = AItems[i].Geometry;
  }
  return rects;
}

QSize AlignLayoutSizeHint(const std::vector<TAlignItem>& AItems) {
  // From the inside out: the client items, then the sides in reverse order
  // of placement, each wrapping what is inside it.
  int width = 0, height = 0;
  // Client items share one place, so the largest counts and not the sum. Items aligned to none add
  // nothing to the hint.
  for (const TAlignItem& item : AItems) {
    if (item.Align != alClient) continue;
    width = std::max(width, item.Size.width() + Horizontal(item.Spacing));
    height = std::max(height, item.Size.height() + Vertical(item.Spacing));
  }
  // Left and right items add to the width, top and bottom items to the height; across that
  // direction the maximum counts. A client of 40 x 40, a left item of 30 x 20 and a top item of 50
  // x 10 give 70 x 40 after the left item and 70 x 50 at the end.
  for (TAlign side : {alRight, alLeft, alBottom, alTop}) {
    std::vector<size_t> indices = ItemsOnSide(AItems, side);
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
      const TAlignItem& item = AItems[*it];
      if (side == alLeft || side == alRight) {
        width += item.Size.width() + Horizontal(item.Spacing);
        height = std::max(height, item.Size.height() + Vertical(item.Spacing));
      } else {
        height += item.Size.height() + Vertical(item.Spacing);
        width = std::max(width, item.Size.width() + Horizontal(item.Spacing));
      }
    }
  }
  return {width, height};
}

// ---------------------------------------------------------------------------
// TAlignLayout
// ---------------------------------------------------------------------------

TAlignLayout::TAlignLayout(QWidget* AParent) : QLayout(AParent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

// QLayout leaves its items to the subclass. Deleting a widget item does not delete the widget,
// which belongs to its parent.
TAlignLayout::~TAlignLayout() {
  for (TEntry& entry : entries_) delete entry.Item;
}

void TAlignLayout::AddWidget(QWidget* AWidget, TAlign AAlign, TBorderSpacing ASpacing,
                             int AOrder) {
  // Must come before the entry is stored: Qt takes a widget that another layout already manages
  // out of that layout here.
  addChildWidget(AWidget);
  entries_.push_back({new QWidgetItemV2(AWidget), AAlign, ASpacing, AOrder});
  invalidate();
}

// The pointer leads into entries_ and is good only until an entry is added or removed.
TAlignLayout::TEntry* TAlignLayout::Find(const QWidget* AWidget) {
  for (TEntry& entry : entries_) {
    if (entry.Item->widget() == AWidget) return &entry;
  }
  return nullptr;
}

void TAlignLayout::SetAlign(QWidget* AWidget, TAlign AAlign) {
  if (TEntry* entry = Find(AWidget)) entry->Align = AAlign;
  invalidate();
}

void TAlignLayout::SetBorderSpacing(QWidget* AWidget, TBorderSpacing ASpacing) {
  if (TEntry* entry = Find(AWidget)) entry->Spacing = ASpacing;
  invalidate();
}

void TAlignLayout::SetOrder(QWidget* AWidget, int AOrder) {
  if (TEntry* entry = Find(AWidget)) entry->Order = AOrder;
  invalidate();
}

// An unknown widget also yields alNone, so the answer does not tell it from one aligned to none.
TAlign TAlignLayout::AlignOf(const QWidget* AWidget) const {
  for (const TEntry& entry : entries_) {
    if (entry.Item->widget() == AWidget) return entry.Align;
  }
  return alNone;
}

void TAlignLayout::addItem(QLayoutItem* AItem) {
  entries_.push_back({AItem, alTop, {}, 0});
  invalidate();
}

QLayoutItem* TAlignLayout::itemAt(int AIndex) const {
  // QLayout walks the items upwards until it gets nullptr, so an index past the end is a normal
  // call.
  if (AIndex < 0 || AIndex >= count()) return nullptr;
  return entries_[static_cast<size_t>(AIndex)].Item;
}

// Ownership of the item passes to the caller; the destructor no longer sees it.
QLayoutItem* TAlignLayout::takeAt(int AIndex) {
  if (AIndex < 0 || AIndex >= count()) return nullptr;
  QLayoutItem* item = entries_[static_cast<size_t>(AIndex)].Item;
  entries_.erase(entries_.begin() + AIndex);
  invalidate();
  return item;
}

int TAlignLayout::count() const { return static_cast<int>(entries_.size()); }

// Returns one item per entry in the same order, hidden ones included, because setGeometry()
// matches rectangles to entries by index. With AMinimum the minimum size takes the place of the
// preferred one.
std::vector<TAlignItem> TAlignLayout::Items(bool AMinimum) const {
  std::vector<TAlignItem> items;
  items.reserve(entries_.size());
  for (const TEntry& entry : entries_) {
    TAlignItem item;
    QLayoutItem* layoutItem = entry.Item;
    const bool hidden = layoutItem->isEmpty();  // hidden widgets take no room
    item.Align = hidden ? alNone : entry.Align;
    item.Spacing = entry.Spacing;
    item.Order = entry.Order;
    item.Size = AMinimum ? layoutItem->minimumSize() : layoutItem->sizeHint();
    // A widget may have a minimum set above its own size hint; the larger of the two counts.
    item.Size = item.Size.expandedTo(layoutItem->minimumSize());
    item.Geometry = layoutItem->geometry();
    if (layoutItem->hasHeightForWidth()) {
      // Holds the bare item pointer, so the list must be used up before an entry is removed.
      item.HeightForWidth = [layoutItem](int AWidth) { return layoutItem->heightForWidth(AWidth); };
    }
    items.push_back(std::move(item));
  }
  return items;
}

QSize TAlignLayout::sizeHint() const {
  if (!cachedHint_) {
    const QMargins m = contentsMargins();
    cachedHint_ = AlignLayoutSizeHint(Items(false)) + QSize(m.left() + m.right(), m.top() + m.bottom());
  }
  return *cachedHint_;
}

QSize TAlignLayout::minimumSize() const {
  if (!cachedMinimum_) {
    const QMargins m = contentsMargins();
    cachedMinimum_ = AlignLayoutSizeHint(Items(true)) + QSize(m.left() + m.right(), m.top() + m.bottom());
  }
  return *cachedMinimum_;
}

void TAlignLayout::invalidate() {
  cachedHint_.reset();
  cachedMinimum_.reset();
  // The width alone marks the cached height as stale; the height itself can stay.
  cachedHfwWidth_ = -1;
  QLayout::invalidate();
}

bool TAlignLayout::hasHeightForWidth() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const TEntry& entry) { return entry.Item->hasHeightForWidth(); });
}

int TAlignLayout::heightForWidth(int AWidth) const {
  if (AWidth == cachedHfwWidth_) return cachedHfwHeight_;
  // The top and bottom items at this width, plus what the others need.
  const QMargins m = contentsMargins();
  const int inner = std::max(0, AWidth - m.left() - m.right());
  int stacked = 0, rest = 0;
  // Top and bottom heights add up; the others stand side by side, so only the tallest counts. A
  // top item of 20 with 5 below it, a left item of 40 and a client of 60 give 25 + 60 = 85.
  for (const TAlignItem& item : Items(false)) {
    const int spacing = Vertical(item.Spacing);
    if (item.Align == alTop || item.Align == alBottom) {
      stacked += spacing + HeightFor(item, std::max(0, inner - Horizontal(item.Spacing)));
    } else if (item.Align != alNone) {
      rest = std::max(rest, spacing + item.Size.height());
    }
  }
  cachedHfwWidth_ = AWidth;
  cachedHfwHeight_ = stacked + rest + m.top() + m.bottom();
  return cachedHfwHeight_;
}

void TAlignLayout::setGeometry(const QRect& ARect) {
  QLayout::setGeometry(ARect);
  const QRect area = ARect.marginsRemoved(contentsMargins());
  const std::vector<QRect> rects = AlignLayoutGeometry(area, Items(false));
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Hidden items appear as alNone in Items() while the entry keeps its real alignment, hence
    // both tests.
    if (entries_[i].Align == alNone || entries_[i].Item->isEmpty()) continue;
    entries_[i].Item->setGeometry(rects[i]);
  }
}

Qt::Orientations TAlignLayout::expandingDirections() const { return {}; }

// ---------------------------------------------------------------------------
// TRawPanel
// ---------------------------------------------------------------------------

TRawPanel::TRawPanel(QWidget* AParent) : QWidget(AParent) {
  setFocusPolicy(Qt::NoFocus);
  resize(kRawPanelStartSize, kRawPanelStartSize);
}

// Only the Window role is changed, on a copy of the current palette. Without a fill colour an
// empty palette brings back the inherited one.
void TRawPanel::SetColor(TColor AColor) {
  color_ = AColor;
  const bool fill = AColor != clDefault && AColor != clNone;
  if (fill) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(AColor, pal, true));
    setPalette(pal);
  } else {
    setPalette(QPalette());
  }
  setAutoFillBackground(fill);
}

void TRawPanel::mousePressEvent(QMouseEvent* AEvent) {
  // The base class ignores the event, which would send it on to the parent, so the accept() has to
  // follow this call.
  QWidget::mousePressEvent(AEvent);
  if (OnClick) {
    AEvent->accept();  // the panel answered; its parents do not see the press again
    OnClick(this);
  }
}

// Qt delays the event of a hidden widget until it is shown, so a handler set after construction
// can still get the starting size.
void TRawPanel::resizeEvent(QResizeEvent* AEvent) {
  QWidget::resizeEvent(AEvent);
  if (OnResize) OnResize(this);
}

// A wheel turn the handler declines goes to the base class, which ignores it and so lets a parent,
// such as a scroll area, have it.
void TRawPanel::wheelEvent(QWheelEvent* AEvent) {
  if (OnMouseWheel && OnMouseWheel(this, AEvent)) {
    AEvent->accept();
    return;
  }
  QWidget::wheelEvent(AEvent);
}

}  // namespace tally
