// The Qt view of the file list: port, event plumbing, drag and drop and the
// popup menu.
#include "filelist/FileListViewWidget.h"
#include "filelist/FileListViewWidgetSearchProgress.h"

#include "filelist/FileListViewWidgetMenu.h"
#include "filelist/FileListViewWidgetModel.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <malloc.h>

namespace tally {

namespace {

// Names the data of a row drag. The constructor hands it to dragToken_, which makes the data when
// a drag starts and later recognises the view's own drags.
constexpr char kDragMimeFormat[] = "application/x-tallyscope-filelist-rows";

// Rows from which emptying the list hands the freed heap back once the
// events after it have run, and how long after.
constexpr int kTrimAfterRows = 10000;
constexpr int kTrimDelayMs = 500;

// Widest header section: stored widths come from settings files, and the
// header adds its section widths in int.
constexpr int32_t kMaxHeaderSectionWidth = 100000;

// Collects the modifiers as bits, so Ctrl+Shift gives kShiftCtrl and kShiftShift together.
// Modifiers without a counterpart, such as the keypad flag, are dropped, which makes Delete on the
// keypad count like the normal key.
uint32_t ToShiftState(Qt::KeyboardModifiers AModifiers) {
  uint32_t shift = 0;
  if (AModifiers.testFlag(Qt::ShiftModifier)) shift |= TFileListView::kShiftShift;
  if (AModifiers.testFlag(Qt::ControlModifier)) shift |= TFileListView::kShiftCtrl;
  if (AModifiers.testFlag(Qt::AltModifier)) shift |= TFileListView::kShiftAlt;
  if (AModifiers.testFlag(Qt::MetaModifier)) shift |= TFileListView::kShiftMeta;
  return shift;
}

// Every key without a case becomes flvKeyOther, so the list still hears of it but cannot tell
// which one it was.
TFileListView::TKey ToListKey(int AKey) {
  switch (AKey) {
    case Qt::Key_A: return TFileListView::flvKeyA;
    case Qt::Key_Delete: return TFileListView::flvKeyDelete;
    default: return TFileListView::flvKeyOther;
  }
}

// The factory the view installs; it names its view so that the view's
// destructor removes only its own.
struct TSearchProgressFactory {
  // Serves only as a mark to compare with; the factory does not reach through it.
  const TFileListViewWidget* View = nullptr;
  std::unique_ptr<TFileListViewSearchProgress> operator()() const {
    return std::make_unique<TFileListViewWidgetSearchProgress>();
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TFileListViewWidget::TFileListViewWidget(QWidget* AParent)
    : TFileListViewWidget(std::make_unique<TFileListView>(), nullptr, AParent) {}

// The view does not own this list. The list must outlive the view, whose model reads it and whose
// destructor still calls it.
TFileListViewWidget::TFileListViewWidget(TFileListView& AList, QWidget* AParent)
    : TFileListViewWidget(nullptr, &AList, AParent) {}

// The view takes the list over and destroys it with itself. The pointer must not be null, because
// list_ is bound to what it points to.
TFileListViewWidget::TFileListViewWidget(std::unique_ptr<TFileListView> AList, QWidget* AParent)
    : TFileListViewWidget(std::move(AList), nullptr, AParent) {}

// All the other constructors end here with either an owned list or a foreign one. The
// initialisation of list_ reads ownedList_, not AOwned, which has been moved from by then;
// ownedList_ must therefore be declared before list_ in the class.
TFileListViewWidget::TFileListViewWidget(std::unique_ptr<TFileListView> AOwned,
                                         TFileListView* AList, QWidget* AParent)
    : QTreeView(AParent),
      ownedList_(std::move(AOwned)),
      list_(AList != nullptr ? *AList : *ownedList_),
      shell_(this),
      dialogs_(this),
      dragToken_(kDragMimeFormat) {
  // Turns the tree view into a flat table: no branches, no expanding, whole rows selected. Uniform
  // row heights spare Qt from measuring each row, which matters for long lists.
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Qt's own sorting stays off because a click on the header goes to the list's ColClick, which
  // decides what happens.
  setSortingEnabled(false);
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setContextMenuPolicy(Qt::DefaultContextMenu);

  QHeaderView* head = header();
  head->setStretchLastSection(false);
  // With fixed sections, a section's index is also its place among the visible columns, and
  // ColClick and the width code pass it on as such.
  head->setSectionsMovable(false);
  head->setSectionsClickable(true);
  head->setSectionResizeMode(QHeaderView::Interactive);
  // Stored and scaled widths are shown as they are, down to 1 pixel; the
  // style's minimum would widen narrow columns behind the list's back.
  head->setMinimumSectionSize(1);

  model_ = new TFileListViewWidgetModel(list_, &sysIcons_, this);
  setModel(model_);

  // Must come after setModel, which creates the selection model connected here.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& ASelected, const QItemSelection& ADeselected) {
            SelectionChanged(ASelected, ADeselected);
          });
  // Row changes reshape the selection without always reporting it.
  auto invalidate = [this] { selectionCacheValid_ = false; };
  connect(model_, &QAbstractItemModel::rowsInserted, this, invalidate);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, invalidate);
  connect(model_, &QAbstractItemModel::modelReset, this, invalidate);
  connect(head, &QHeaderView::sectionClicked, this, [this](int ASection) {
    list_.ColClick(ASection);
  });
  // A change of column width ends a running cell edit, as do the scroll connections below, because
  // the cell moves away from under the editor. Widths set by ApplyHeaderWidths are left out
  // through applyingWidths_.
  connect(head, &QHeaderView::sectionResized, this, [this] {
    if (!applyingWidths_) list_.EndCellEdit();
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { list_.EndCellEdit(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { list_.EndCellEdit(); });
  connect(this, &QAbstractItemView::clicked, this, [this] { list_.Click(); });

  list_.SetViewPort(this);
  // The view lends its shell, dialogs and search progress only where the list has none yet. The
  // flags record what was lent, so that the destructor takes back those and leaves the services of
  // others in place.
  if (list_.Shell() == nullptr) {
    list_.SetShell(&shell_);
    attachedShell_ = true;
  }
  if (list_.Dialogs() == nullptr) {
    list_.SetDialogs(&dialogs_);
    attachedDialogs_ = true;
  }
  if (!list_.SearchProgressFactory()) {
    list_.SetSearchProgressFactory(TSearchProgressFactory{this});
    attachedProgress_ = true;
  }
  // The list may already hold rows and columns.
  model_->SetColumnCount(static_cast<int32_t>(list_.VisibleColumns().size()));
  // Needs the column count set first: the method stops at the header's section count, so without
  // sections no width would be applied.
  ApplyHeaderWidths(0);
  list_.RefreshList();
}

// Takes back only what still points to this view, since someone may have replaced the port or a
// service in the meantime. A foreign list lives on after the view and must not keep pointers to
// its members.
TFileListViewWidget::~TFileListViewWidget() {
  if (list_.ViewPort() == this) list_.SetViewPort(nullptr);
  if (attachedShell_ && list_.Shell() == &shell_) list_.SetShell(nullptr);
  if (attachedDialogs_ && list_.Dialogs() == &dialogs_) list_.SetDialogs(nullptr);
  if (attachedProgress_) {
    // target gives null when the stored function is of another type. If it is the factory of
    // another view, the type matches and only the View pointer tells them apart.
    const auto* factory = list_.SearchProgressFactory().target<TSearchProgressFactory>();
    if (factory != nullptr && factory->View == this) list_.SetSearchProgressFactory(nullptr);
  }
  // The model reads the list; it goes before an owned list does.
  setModel(nullptr);
  // Deleted by hand because a child object is otherwise freed in the QObject destructor, which
  // runs after this class's members, among them an owned list and sysIcons_, are gone.
  delete model_;
  model_ = nullptr;
}

// The cast gives null both when no progress object exists and when it comes from another factory;
// in both cases nothing is cancelled. True tells only that the cancel was passed on.
bool TFileListViewWidget::CancelSearch() {
  auto* progress = dynamic_cast<TFileListViewWidgetSearchProgress*>(list_.SearchProgressDialog());
  if (progress == nullptr) return false;
  progress->Progress().Cancel();
  return true;
}

void TFileListViewWidget::SetMultiSelect(bool AValue) {
  // Kept beside Qt's selection mode because keyPressEvent asks it before it selects all rows.
  multiSelect_ = AValue;
  setSelectionMode(AValue ? QAbstractItemView::ExtendedSelection
                          : QAbstractItemView::SingleSelection);
}

// ---------------------------------------------------------------------------
// The port
// ---------------------------------------------------------------------------

void TFileListViewWidget::RowCountChanged(int32_t ARowCount) {
  const int32_t before = model_->rowCount();
  model_->SetRowCount(ARowCount);
  selectionCacheValid_ = false;
  // A large list emptied: the list hands its memory back at once, but the
  // view's per-row layout and the previews go only once the events after
  // the removal have run; their heap is handed back after them.
  if (ARowCount == 0 && before >= kTrimAfterRows) {
    // The timer is tied to this view, so it does not fire once the view is gone. The call concerns
    // the heap of the whole process and is specific to glibc.
    QTimer::singleShot(kTrimDelayMs, this, [] { ::malloc_trim(0); });
  }
}

void TFileListViewWidget::RepaintRows(int32_t /*AFirstRow*/, int32_t /*ALastRow*/) {
  // The range is ignored and the whole viewport is marked; Qt merges such requests into one paint,
  // so many calls in a row stay cheap.
  viewport()->update();
}

void TFileListViewWidget::RepaintAll() { viewport()->update(); }

// The old column count is read first, since it tells which sections are new. Going from 5 to 7
// columns without AWidths gives sections 5 and 6 their widths and leaves 0 to 4 as the user has
// them.
void TFileListViewWidget::ColumnsRebuilt(bool ACaptions, bool AWidths, bool ACount) {
  const int32_t before = model_->columnCount();
  const auto shown = static_cast<int32_t>(list_.VisibleColumns().size());
  if (ACount) model_->SetColumnCount(shown);
  if (ACaptions || ACount) model_->HeaderChanged();
  // New header columns always get their widths.
  if (AWidths) {
    ApplyHeaderWidths(0);
  } else if (ACount && shown > before) {
    ApplyHeaderWidths(before);
  }
  viewport()->update();
}

// After this the column count is 0, so the next ColumnsRebuilt that changes the count treats all
// sections as new and gives them widths.
void TFileListViewWidget::ColumnsCleared() { model_->SetColumnCount(0); }

void TFileListViewWidget::BeginUpdate() {
  // Calls may be nested; only the outermost pair switches painting off and on again.
  if (updateDepth_++ == 0) viewport()->setUpdatesEnabled(false);
}

void TFileListViewWidget::EndUpdate() {
  // A surplus call is ignored. A depth of -1 would make the next BeginUpdate miss its zero test
  // and leave painting on.
  if (updateDepth_ <= 0) return;
  if (--updateDepth_ == 0) {
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
  }
}

int32_t TFileListViewWidget::HeaderColumnCount() const { return header()->count(); }

int32_t TFileListViewWidget::HeaderColumnWidth(int32_t AColumn) const {
  if (AColumn < 0 || AColumn >= header()->count()) return 0;
  return header()->sectionSize(AColumn);
}

// The width of the whole widget, frame and vertical scroll bar included, so it does not change
// when the scroll bar comes or goes.
int32_t TFileListViewWidget::ClientWidth() const { return width(); }

int32_t TFileListViewWidget::RowCount() const { return model_->rowCount(); }

// Turns Qt's selection ranges into one flag per row, and only when asked after a change. The list
// can then query row after row without a search through the ranges each time. Whatever alters rows
// or selection has to clear selectionCacheValid_.
void TFileListViewWidget::RebuildSelectionCache() const {
  if (selectionCacheValid_) return;
  const int32_t rows = model_->rowCount();
  selectedRows_.assign(static_cast<size_t>(rows), false);
  selectedRowCount_ = 0;
  // Ranges, not isRowSelected: a range made before a column was added
  // still selects its rows.
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (range.parent().isValid()) continue;
    // Ranges are cut to the present rows, so that one reaching too far cannot write outside the
    // flags.
    const int32_t top = std::max(range.top(), 0);
    const int32_t bottom = std::min(range.bottom(), rows - 1);
    for (int32_t row = top; row <= bottom; ++row) {
      // Ranges may overlap, and a row counts once: 2 to 5 and 4 to 7 make 6 selected rows, not 8.
      if (!selectedRows_[static_cast<size_t>(row)]) {
        selectedRows_[static_cast<size_t>(row)] = true;
        ++selectedRowCount_;
      }
    }
  }
  selectionCacheValid_ = true;
}

bool TFileListViewWidget::IsRowSelected(int32_t ARow) const {
  RebuildSelectionCache();
  return ARow >= 0 && static_cast<size_t>(ARow) < selectedRows_.size() &&
         selectedRows_[static_cast<size_t>(ARow)];
}

int32_t TFileListViewWidget::SelectedRowCount() const {
  RebuildSelectionCache();
  return selectedRowCount_;
}

// Clears without telling the list, which would otherwise get a deselect report for each row. The
// former value of reportSelection_ is put back instead of true, so a caller that had switched the
// reports off keeps them off.
void TFileListViewWidget::ClearSelection() {
  const bool report = reportSelection_;
  reportSelection_ = false;
  selectionModel()->clearSelection();
  reportSelection_ = report;
  selectionCacheValid_ = false;
}

int32_t TFileListViewWidget::FileIconIndex(const std::string& APath) {
  return sysIcons_.GetFileIconIndex(APath);
}

int32_t TFileListViewWidget::FolderIconIndex() { return sysIcons_.GetFolderIconIndex(); }

void TFileListViewWidget::ApplyHeaderWidths(int32_t AFirst) {
  const TIntArray widths = list_.HeaderColumnWidths(ClientWidth());
  // The list and the header can differ in their number of columns for a while, so only the common
  // part is set.
  const int32_t count = std::min(header()->count(), static_cast<int32_t>(widths.size()));
  applyingWidths_ = true;
  // A stored width of 0 becomes 1, and one of 250000 becomes 100000.
  for (int32_t i = std::max(AFirst, 0); i < count; ++i) {
    // A zero-width section would vanish from the header for good.
    header()->resizeSection(
        i, std::clamp(widths[static_cast<size_t>(i)], 1, kMaxHeaderSectionWidth));
  }
  applyingWidths_ = false;
}

// ---------------------------------------------------------------------------
// Selection reports
// ---------------------------------------------------------------------------

void TFileListViewWidget::SelectionChanged(const QItemSelection& ASelected,
                                           const QItemSelection& ADeselected) {
  // Marked before the reports go out, because a handler called from them may ask IsRowSelected and
  // must see the new state.
  selectionCacheValid_ = false;
  if (!reportSelection_ || !list_.OnSelectFileListItem) return;
  auto report = [this](const QItemSelection& ARanges, bool ASelectedState) {
    for (const QItemSelectionRange& range : ARanges) {
      if (range.parent().isValid()) continue;
      for (int32_t row = range.top(); row <= range.bottom(); ++row) {
        list_.ListViewSelectItem(row, ASelectedState);
      }
    }
  };
  // Deselected rows are reported first: when the selection moves from row 3 to row 7, the list
  // hears that 3 is off, then that 7 is on.
  report(ADeselected, false);
  report(ASelected, true);
}

// ---------------------------------------------------------------------------
// Keys and mouse
// ---------------------------------------------------------------------------

int32_t TFileListViewWidget::RowAt(int32_t AY) const {
  // Looks the row up at the left edge of the first visible column instead of the mouse's own x, so
  // a point to the right of the last column still finds its row. Gives -1 below the last row or
  // when no column is visible.
  const QHeaderView* head = header();
  for (int32_t column = 0; column < head->count(); ++column) {
    if (head->isSectionHidden(column) || head->sectionSize(column) <= 0) continue;
    const QModelIndex index = indexAt(QPoint(head->sectionViewportPosition(column), AY));
    return index.isValid() ? index.row() : -1;
  }
  return -1;
}

void TFileListViewWidget::keyPressEvent(QKeyEvent* AEvent) {
  const TFileListView::TKeyAction action =
      list_.KeyDown(ToListKey(AEvent->key()), ToShiftState(AEvent->modifiers()));
  // The list only asks for the selection; in single selection mode the request is dropped. The
  // base class gets the key in any case, which keeps the arrow keys and the like working.
  if (action == TFileListView::flvKeyActionSelectAll && multiSelect_) selectAll();
  QTreeView::keyPressEvent(AEvent);
}

void TFileListViewWidget::mousePressEvent(QMouseEvent* AEvent) {
  // The base class goes first, so that the selection is already up to date when the list handles
  // the click. The row is -1 for a click on empty space.
  QTreeView::mousePressEvent(AEvent);
  const QPoint point = AEvent->position().toPoint();
  list_.MouseDown(point.x(), RowAt(point.y()));
}

void TFileListViewWidget::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  const QPoint point = AEvent->position().toPoint();
  TFileListViewCellInfo cell;
  // The x is relative to the viewport, so the scroll position is passed along for the list to find
  // the column.
  list_.GetCellInfoAt(point.x(), RowAt(point.y()), horizontalScrollBar()->value(), cell);
  list_.DblClick(cell);
  QTreeView::mouseDoubleClickEvent(AEvent);
}

void TFileListViewWidget::resizeEvent(QResizeEvent* AEvent) {
  QTreeView::resizeEvent(AEvent);
  // Asks for widths only, and only when columns follow the view's width; otherwise the user's
  // widths stay.
  if (list_.ColumnAutoSize()) list_.RebuildColumns(false, true, false);
}

// ---------------------------------------------------------------------------
// Popup menu
// ---------------------------------------------------------------------------

QMenu* TFileListViewWidget::PreparePopupMenu() {
  if (!list_.ShowStandardPopUpMenu() || list_.StandardPopupMenu() == nullptr) return nullptr;
  // Runs before the menu is filled, so that whatever the list updates at this point is in the menu
  // the user sees.
  list_.PopupMenuPopup();
  // One menu is made on first use and filled anew each time. As a child of the view it is
  // destroyed with it.
  if (popupMenu_ == nullptr) popupMenu_ = new QMenu(this);
  FillPopupMenu(*popupMenu_, *list_.StandardPopupMenu(),
                [this](int32_t ATag, int32_t AStatus) { list_.PopupItemClick(ATag, AStatus); });
  return popupMenu_;
}

void TFileListViewWidget::contextMenuEvent(QContextMenuEvent* AEvent) {
  QMenu* menu = PreparePopupMenu();
  if (menu == nullptr) {
    QTreeView::contextMenuEvent(AEvent);
    return;
  }
  // Does not wait for the menu to close, which works because the menu belongs to the view and not
  // to this call.
  menu->popup(AEvent->globalPos());
  AEvent->accept();
}

// ---------------------------------------------------------------------------
// Drag and drop
// ---------------------------------------------------------------------------

const char* TFileListViewWidget::DragMimeFormat() { return kDragMimeFormat; }

QMimeData* TFileListViewWidget::MakeDragMimeData() const { return dragToken_.MakeMimeData(); }

bool TFileListViewWidget::IsOwnDrag(const QDropEvent* AEvent) const { return dragToken_.IsOwnDrag(AEvent, this); }

void TFileListViewWidget::startDrag(Qt::DropActions /*ASupportedActions*/) {
  // The list has to allow moving rows and accept a drag in its present state; a drag without
  // selected rows is not started either.
  if (!list_.AllowItemRearranging() || !list_.ListViewDragOver(true)) return;
  if (SelectedRowCount() == 0) return;
  // Our own drag: the toolkit's would copy the data of every selected row
  // and remove the rows from the model after a move.
  auto* drag = new QDrag(this);
  drag->setMimeData(MakeDragMimeData());
  // The result is not needed: the rows are moved in dropEvent, by the list itself.
  drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void TFileListViewWidget::dragEnterEvent(QDragEnterEvent* AEvent) {
  if (IsOwnDrag(AEvent) && list_.ListViewDragOver(true)) {
    AEvent->setDropAction(Qt::MoveAction);
    AEvent->accept();
  } else {
    AEvent->ignore();
  }
}

void TFileListViewWidget::dragMoveEvent(QDragMoveEvent* AEvent) {
  // The base class scrolls near the edges; the decision is the list's.
  QTreeView::dragMoveEvent(AEvent);
  // Set after the base class has run, so this answer replaces the one it gave.
  if (IsOwnDrag(AEvent) && list_.ListViewDragOver(true)) {
    AEvent->setDropAction(Qt::MoveAction);
    AEvent->accept();
  } else {
    AEvent->ignore();
  }
}

void TFileListViewWidget::dropEvent(QDropEvent* AEvent) {
  // The base class's dropEvent is not called, so the scrolling that dragMoveEvent may have started
  // near an edge has to be stopped here.
  stopAutoScroll();
  if (!IsOwnDrag(AEvent) || !list_.ListViewDragOver(true)) {
    AEvent->ignore();
    return;
  }
  AEvent->setDropAction(Qt::MoveAction);
  AEvent->accept();
  // The list moves its own rows; going through the base class would make Qt insert the data into
  // the model. A drop below the last row arrives as row -1.
  list_.ListViewDragDrop(true, RowAt(AEvent->position().toPoint().y()));
}

}  // namespace tally
