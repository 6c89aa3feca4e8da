/*
 * Keeps a list of records in display order and lets the user select, delete and drag them into
 * another order. Changes go to the array first and then to the model: SyncCount when entries came
 * or went, Repaint when the same number of rows holds other contents. A drag carries only a token
 * by which the box knows its own drag again; the drop turns the current selection flags and the
 * target row into an order array, which SetOrder checks and applies. The delegate paints straight
 * from the records, so no second copy of a caption has to be kept in step.
 */
#include "controls/VirtualListBox.h"

#include "controls/QKLGraphicsHelpers.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tally {

namespace {

constexpr const char* kDragMimeFormat = "application/x-tallyscope-virtual-list-box-entries";
constexpr const char* kHeightSample = "Wg";  // the text whose height an entry gets by default

// Draws an entry from the box's records: the highlight colour behind a
// selected entry, the text black or grey at a quarter of the row height.
class TVirtualListBoxDelegate : public QStyledItemDelegate {
 public:
  explicit TVirtualListBoxDelegate(TVirtualListBox& ABox)
      : QStyledItemDelegate(&ABox), box_(ABox) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override {
    const QRect rect = AOption.rect;
    APainter->save();
    if (AOption.state & QStyle::State_Selected) {
      APainter->fillRect(rect, ColorToQColor(box_.ColorHighlight(), AOption.palette, true));
    } else {
      APainter->fillRect(rect, AOption.palette.brush(QPalette::Base));
    }
    const int32_t row = AIndex.row();
    if (row >= 0 && row < box_.Count()) {
      const TVirtualListBoxItem& item = box_.Items()[static_cast<size_t>(row)];
      APainter->setFont(AOption.font);
      APainter->setPen(ColorToQColor(item.Enabled ? clBlack : kVirtualListBoxDisabledColor));
      const QFontMetrics metrics(AOption.font);
      // A row 20 pixels high starts its text 5 pixels from the left, and a font 16 pixels high
      // gets 2 pixels above it. QRect::right is the last pixel inside, hence the + 1 below; a row
      // narrower than the indent gets width 0.
      const int x = rect.left() + rect.height() / 4;
      const int y = rect.top() + (rect.height() - metrics.height()) / 2;
      APainter->drawText(QRect(x, y, std::max(rect.right() - x + 1, 0), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdString(item.Text));
    }
    APainter->restore();
  }

  // Only the height is replaced, so a new ItemHeight reaches the view through here once the items
  // are laid out again.
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    const QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
    return {size.width(), box_.EntryHeight()};
  }

 private:
  TVirtualListBox& box_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Order rules
// ---------------------------------------------------------------------------

TIntArray VirtualListBoxDropOrder(const TBooleanArray& ASelected, int32_t ATarget) {
  // Entries 1 and 3 of five dropped onto 4 give 0 2, 1 3, 4; with target -1 the target becomes 5
  // and the result is 0 2 4 1 3. A target that is itself selected, say 1, gives 0, 1 3, 2 4. The
  // selected entries keep their order among themselves.
  const auto count = static_cast<int32_t>(ASelected.size());
  if (ATarget < 0 || ATarget > count) ATarget = count;
  TIntArray order;
  order.reserve(ASelected.size());
  for (int32_t i = 0; i < ATarget; ++i) {
    if (!ASelected[static_cast<size_t>(i)]) order.push_back(i);
  }
  for (int32_t i = 0; i < count; ++i) {
    if (ASelected[static_cast<size_t>(i)]) order.push_back(i);
  }
  for (int32_t i = ATarget; i < count; ++i) {
    if (!ASelected[static_cast<size_t>(i)]) order.push_back(i);
  }
  return order;
}

// With the length right, the values in range and none seen twice, no number can be missing. For a
// count of 3, the order 0 2 2 fails at the second 2.
bool IsPermutationOf(const TIntArray& AOrder, int32_t ACount) {
  if (static_cast<int32_t>(AOrder.size()) != ACount) return false;
  std::vector<bool> seen(AOrder.size(), false);
  for (int32_t value : AOrder) {
    if (value < 0 || value >= ACount || seen[static_cast<size_t>(value)]) return false;
    seen[static_cast<size_t>(value)] = true;
  }
  return true;
}

// Works on AIDs in place, so corrections stay in the caller's list even when the result is false.
// Entries 10 20 30 with AIDs 30 10 first get 20 appended, and the order becomes 2 0 1. Lists of
// equal length are not corrected: 30 10 99 fails at 99.
bool VirtualListBoxOrderOfIDs(const TIntArray& AEntryIDs, TIntArray& AIDs, TIntArray& AOrder) {
  AOrder.clear();
  auto firstEntryOf = [&AEntryIDs](int32_t AID) {
    const auto it = std::find(AEntryIDs.begin(), AEntryIDs.end(), AID);
    return it == AEntryIDs.end() ? -1 : static_cast<int32_t>(it - AEntryIDs.begin());
  };
  if (AIDs.size() > AEntryIDs.size()) {
    // Backwards, because an erase shifts the positions behind it, and those have been looked at
    // already.
    for (size_t i = AIDs.size(); i-- > 0;) {
      if (firstEntryOf(AIDs[i]) < 0) AIDs.erase(AIDs.begin() + static_cast<ptrdiff_t>(i));
    }
  } else if (AIDs.size() < AEntryIDs.size()) {
    for (int32_t id : AEntryIDs) {
      // Searched in the growing list, so an identifier shared by two entries is appended once at
      // most.
      if (std::find(AIDs.begin(), AIDs.end(), id) == AIDs.end()) AIDs.push_back(id);
    }
  }
  if (AIDs.size() != AEntryIDs.size()) return false;
  std::vector<bool> taken(AEntryIDs.size(), false);
  TIntArray order;
  order.reserve(AIDs.size());
  for (int32_t id : AIDs) {
    const int32_t entry = firstEntryOf(id);
    // firstEntryOf returns the same entry for equal identifiers, so a repeated one lands on a
    // taken entry and ends the attempt.
    if (entry < 0 || taken[static_cast<size_t>(entry)]) return false;
    taken[static_cast<size_t>(entry)] = true;
    order.push_back(entry);
  }
  AOrder = std::move(order);
  return true;
}

// ---------------------------------------------------------------------------
// The model
// ---------------------------------------------------------------------------

TVirtualListBoxModel::TVirtualListBoxModel(const TVirtualListBoxItems& AItems, QObject* AParent)
    : QAbstractListModel(AParent), items_(AItems) {}

// The count last announced, not items_.size(): Qt must see the old number until a begin/end pair
// reports the change.
int TVirtualListBoxModel::rowCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : rows_;
}

QVariant TVirtualListBoxModel::data(const QModelIndex& AIndex, int ARole) const {
  // The array may already be shorter than rows_ when entries were removed and SyncCount has not
  // run yet, so both bounds are checked.
  if (!AIndex.isValid() || AIndex.row() >= rows_ ||
      AIndex.row() >= static_cast<int>(items_.size()) || ARole != Qt::DisplayRole) {
    return {};
  }
  return QString::fromStdString(items_[static_cast<size_t>(AIndex.row())].Text);
}

Qt::ItemFlags TVirtualListBoxModel::flags(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

// Going from 5 to 3 entries resets to 0 rows and then inserts rows 0 to 2; the reset also drops
// the selection. Growing only inserts at the end and leaves the selection alone. An equal count
// does nothing here, even when the contents changed.
void TVirtualListBoxModel::SyncCount() {
  const auto count = static_cast<int32_t>(items_.size());
  if (rows_ == count) return;
  if (rows_ > count) {
    beginResetModel();
    rows_ = 0;
    endResetModel();
  }
  if (count > rows_) {
    beginInsertRows(QModelIndex(), rows_, count - 1);
    rows_ = count;
    endInsertRows();
  }
}

void TVirtualListBoxModel::Repaint() {
  if (rows_ > 0) emit dataChanged(index(0), index(rows_ - 1));
}

// ---------------------------------------------------------------------------
// The box
// ---------------------------------------------------------------------------

TVirtualListBox::TVirtualListBox(QWidget* AParent)
    : QListView(AParent), dragToken_(kDragMimeFormat) {
  model_ = new TVirtualListBoxModel(items_, this);
  setModel(model_);
  setItemDelegate(new TVirtualListBoxDelegate(*this));
  // Lets the view measure one entry and use its size for the others, which holds because
  // EntryHeight does not depend on the entry.
  setUniformItemSizes(true);
  setDropIndicatorShown(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  colorHighlight_ = QColorToColor(palette().color(QPalette::Active, QPalette::Highlight));
  colorFontHighlightEnabled_ =
      QColorToColor(palette().color(QPalette::Active, QPalette::HighlightedText));
  colorFontHighlightDisabled_ = colorFontHighlightEnabled_;
  ApplySelectionMode();
  // allowItemRearranging_ starts as true, but the toolkit's drag and drop switches are set only by
  // this call.
  SetAllowItemRearranging(true);
}

TVirtualListBox::~TVirtualListBox() {
  // The model refers to items_, which is destroyed before the QListView part; left attached, it
  // could be asked for rows over a dead array.
  setModel(nullptr);
  delete model_;
  model_ = nullptr;
  items_.clear();
}

int32_t TVirtualListBox::AddItem(const std::string& AText, int32_t AIntID,
                                 const std::string& AStrID, bool AEnabled, int32_t ACaptionID) {
  TVirtualListBoxItem item;
  item.CaptionID = ACaptionID;
  item.StrID = AStrID;
  item.IntID = AIntID;
  item.Text = AText;
  item.Enabled = AEnabled;
  items_.push_back(std::move(item));
  model_->SyncCount();
  return Count() - 1;
}

TBooleanArray TVirtualListBox::SelectedFlags() const {
  TBooleanArray flags(items_.size(), false);
  const QItemSelectionModel* selection = selectionModel();
  if (selection == nullptr) return flags;
  for (const QModelIndex& index : selection->selectedIndexes()) {
    if (index.row() >= 0 && index.row() < Count()) flags[static_cast<size_t>(index.row())] = true;
  }
  return flags;
}

// Nothing is removed until the loop is through, so the handler gets the indexes from before the
// deletion. An entry it refuses to give up stays in its order but loses its selection.
// OnDeletionDone follows even when everything was refused.
void TVirtualListBox::DeleteSelected() {
  const TBooleanArray selected = SelectedFlags();
  const auto selectedCount =
      std::count_if(selected.begin(), selected.end(), [](TBool AFlag) { return AFlag.Value; });
  if (selectedCount == 0) return;
  // This short way is closed while a handler is set, since it may refuse single entries. Clear
  // raises OnDeletionDone itself.
  if (selectedCount == Count() && !OnDeleteItem) {
    Clear();
    return;
  }
  TVirtualListBoxItems kept;
  kept.reserve(items_.size());
  for (int32_t i = 0; i < Count(); ++i) {
    const TVirtualListBoxItem& item = items_[static_cast<size_t>(i)];
    bool remove = selected[static_cast<size_t>(i)];
    if (remove && OnDeleteItem) {
      bool canDelete = true;
      OnDeleteItem(*this, i, item.IntID, item.StrID, canDelete);
      remove = canDelete;
    }
    if (!remove) kept.push_back(item);
  }
  // When everything was refused the count stays the same and SyncCount does no reset, so the
  // selection has to be cleared here.
  selectionModel()->clearSelection();
  items_ = std::move(kept);
  model_->SyncCount();
  model_->Repaint();
  if (OnDeletionDone) OnDeletionDone(*this);
}

void TVirtualListBox::Clear() {
  items_.clear();
  model_->SyncCount();
  if (OnDeletionDone) OnDeletionDone(*this);
}

TIntArray TVirtualListBox::GetIDs() const {
  TIntArray ids;
  ids.reserve(items_.size());
  for (const TVirtualListBoxItem& item : items_) ids.push_back(item.IntID);
  return ids;
}

int32_t TVirtualListBox::IndexOfIntID(int32_t AID) const {
  for (int32_t i = 0; i < Count(); ++i) {
    if (items_[static_cast<size_t>(i)].IntID == AID) return i;
  }
  return -1;
}

// Moves the records out one by one, so AOrder has to be a permutation: a repeated index would pick
// up a record already moved away. Order 2 0 1 turns A B C into C A B.
void TVirtualListBox::ApplyOrder(const TIntArray& AOrder) {
  TVirtualListBoxItems ordered;
  ordered.reserve(items_.size());
  for (int32_t from : AOrder) ordered.push_back(std::move(items_[static_cast<size_t>(from)]));
  items_ = std::move(ordered);
  // dataChanged, not a layout change: the selection stays at its rows.
  model_->Repaint();
  viewport()->update();
}

bool TVirtualListBox::SetOrder(const TIntArray& ANewOrder) {
  if (!IsPermutationOf(ANewOrder, Count())) return false;
  ApplyOrder(ANewOrder);
  return true;
}

bool TVirtualListBox::SetOrderByIDs(TIntArray& AIDs) {
  TIntArray order;
  // An order that comes back with true is a permutation already, so it goes to ApplyOrder without
  // the check of SetOrder.
  if (!VirtualListBoxOrderOfIDs(GetIDs(), AIDs, order)) return false;
  if (!order.empty()) ApplyOrder(order);
  return true;
}

// The handler sees the new order before anything moves. SetOrder checks that order afterwards,
// which catches a handler that changed the number of entries. With nothing selected the order is 0
// 1 2 and so on, and both events are still raised.
bool TVirtualListBox::DropSelectedAt(int32_t ATarget) {
  if (!allowItemRearranging_) return false;
  const TIntArray order = VirtualListBoxDropOrder(SelectedFlags(), ATarget);
  bool canRearrange = true;
  if (OnRearrangingInit) OnRearrangingInit(*this, order, canRearrange);
  if (!canRearrange || !SetOrder(order)) return false;
  if (OnRearrangingDone) OnRearrangingDone(*this);
  return true;
}

void TVirtualListBox::SetAllowItemRearranging(bool AValue) {
  allowItemRearranging_ = AValue;
  setDragEnabled(AValue);
  setAcceptDrops(AValue);
  // Drag events of a scroll area arrive at its viewport, so that has to accept drops too.
  viewport()->setAcceptDrops(AValue);
  setDragDropMode(AValue ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

// extendedSelect_ counts only while multiSelect_ is on; both are stored anyway, so their setters
// may be called in either order.
void TVirtualListBox::ApplySelectionMode() {
  if (!multiSelect_) {
    setSelectionMode(QAbstractItemView::SingleSelection);
  } else {
    setSelectionMode(extendedSelect_ ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::MultiSelection);
  }
}

void TVirtualListBox::SetMultiSelect(bool AValue) {
  multiSelect_ = AValue;
  ApplySelectionMode();
}

void TVirtualListBox::SetExtendedSelect(bool AValue) {
  extendedSelect_ = AValue;
  ApplySelectionMode();
}

void TVirtualListBox::SetItemHeight(int32_t AValue) {
  itemHeight_ = AValue;
  // The layout works with the old entry height until it is redone; the size hint depends on that
  // height as well.
  doItemsLayout();
  updateGeometry();
}

int32_t TVirtualListBox::EntryHeight() const {
  if (itemHeight_ > 0) return itemHeight_;
  return TFontMetricsMeasurer(font()).TextHeight(kHeightSample);
}

// The current entry can be unselected, for instance after Ctrl+click on it, and then the result is
// -1 even if other entries are selected.
int32_t TVirtualListBox::ItemIndex() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || selectionModel() == nullptr ||
      !selectionModel()->isSelected(current)) {
    return -1;
  }
  return current.row();
}

void TVirtualListBox::SetItemIndex(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) {
    selectionModel()->clearSelection();
    setCurrentIndex(QModelIndex());
    return;
  }
  selectionModel()->setCurrentIndex(model_->index(AIndex), QItemSelectionModel::ClearAndSelect);
}

bool TVirtualListBox::Selected(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < Count() && selectionModel()->isSelected(model_->index(AIndex));
}

void TVirtualListBox::SetSelected(int32_t AIndex, bool AValue) {
  if (AIndex < 0 || AIndex >= Count()) return;
  // The selection model does not know the view's single-selection mode and would add a second
  // entry, so this goes through SetItemIndex, which clears first and also moves the current entry.
  if (!multiSelect_ && AValue) {
    SetItemIndex(AIndex);
    return;
  }
  selectionModel()->select(model_->index(AIndex),
                           AValue ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void TVirtualListBox::SetColorHighlight(TColor AValue) {
  colorHighlight_ = AValue;
  viewport()->update();
}

QSize TVirtualListBox::sizeHint() const {
  return {QListView::sizeHint().width(), PreferredHeight()};
}

void TVirtualListBox::keyPressEvent(QKeyEvent* AEvent) {
  // The keypad flag is ignored, but Ctrl+Shift+A is not taken for Ctrl+A.
  if (multiSelect_ && AEvent->key() == Qt::Key_A &&
      (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
    selectAll();
    AEvent->accept();
    return;
  }
  if (AEvent->key() == Qt::Key_Delete && allowDelKey_) {
    DeleteSelected();
    AEvent->accept();
    return;
  }
  QListView::keyPressEvent(AEvent);
}

const char* TVirtualListBox::DragMimeFormat() { return kDragMimeFormat; }

QMimeData* TVirtualListBox::MakeDragMimeData() const { return dragToken_.MakeMimeData(); }

bool TVirtualListBox::IsOwnDrag(const QDropEvent* AEvent) const { return dragToken_.IsOwnDrag(AEvent, this); }

void TVirtualListBox::startDrag(Qt::DropActions /*ASupportedActions*/) {
  if (!allowItemRearranging_ || selectionModel()->selection().isEmpty()) return;
  // Our own payload: the toolkit's move would remove the rows from the model.
  auto* drag = new QDrag(this);
  drag->setMimeData(MakeDragMimeData());
  drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void TVirtualListBox::AnswerDrag(QDragMoveEvent* AEvent) const {
  if (allowItemRearranging_ && IsOwnDrag(AEvent)) {
    AEvent->setDropAction(Qt::MoveAction);
    AEvent->accept();
  } else {
    AEvent->ignore();
  }
}

void TVirtualListBox::dragEnterEvent(QDragEnterEvent* AEvent) { AnswerDrag(AEvent); }

void TVirtualListBox::dragMoveEvent(QDragMoveEvent* AEvent) {
  // Called first because the toolkit gives its own answer to the drag; AnswerDrag then has the
  // last word.
  QListView::dragMoveEvent(AEvent);  // scrolls near the edges
  AnswerDrag(AEvent);
}

void TVirtualListBox::dropEvent(QDropEvent* AEvent) {
  // The toolkit's dropEvent is not called, so the scrolling that its dragMoveEvent may have
  // started is stopped here.
  stopAutoScroll();
  if (!allowItemRearranging_ || !IsOwnDrag(AEvent)) {
    AEvent->ignore();
    return;
  }
  AEvent->setDropAction(Qt::MoveAction);
  AEvent->accept();
  // Below the last entry there is no valid index, and -1 puts the selection at the end.
  const QModelIndex target = indexAt(AEvent->position().toPoint());
  DropSelectedAt(target.isValid() ? target.row() : -1);
}

}  // namespace tally
