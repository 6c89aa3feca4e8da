#pragma once
// TFileListViewWidget: the Qt view of the file list. A QTreeView in report
// style (no root decoration, uniform row heights, whole-row selection,
// extended selection while MultiSelect) over an owner-data model
// (filelist/FileListViewWidgetModel.h) of a toolkit-free TFileListView
// core, which it owns or is given. It is the core's view port: it keeps
// the row and column counts the core announces, the selection, the header
// and its widths, and repaints when told.
//
// The view adds no behaviour of its own: key presses, header clicks, mouse
// presses in the check-box zone, double clicks, drags of rows onto the
// list and the popup menu go to the core, which decides what they do; the
// toolkit's own handling follows where the core expects it. It also
// supplies the core's shell (QDesktopServices, the properties sheet, the
// clipboard, questions), dialogs (QFileDialog) and the search progress
// window (FileListViewWidgetSearchProgress.h) unless the core already has
// its own, and the system icon list.
//
// Selection reports: OnSelectFileListItem is raised per row whose
// selection the user changed, and only while a handler is assigned (a
// select-all of a million rows costs one range otherwise). A selection
// the core itself clears (ClearSelection of the port) reports nothing.
//
// Drags: only rows of this very list may be dropped on it, and only while
// the core accepts rearranging (not with the quick filter on, not during a
// search); the drag carries no row data, only a token of this list.

#include "controls/QKLControlHelpers.h"
#include "filelist/FileListView.h"
#include "filelist/FileListViewWidgetDialogs.h"
#include "filelist/FileListViewWidgetShell.h"
#include "search/QKLSysIcons.h"

#include <QByteArray>
#include <QTreeView>

#include <memory>
#include <vector>

class QMenu;
class QMimeData;

namespace tally {

class TFileListViewWidgetModel;

class TFileListViewWidget : public QTreeView, public TFileListViewPort {
 public:
  // A view with a list of its own (built for this system's settings).
  explicit TFileListViewWidget(QWidget* AParent = nullptr);
  // A view of AList, which must outlive the view. The view attaches itself
  // as the list's port and, where the list has none, as its shell and
  // dialogs; the destructor detaches whatever it attached.
  explicit TFileListViewWidget(TFileListView& AList, QWidget* AParent = nullptr);
  // A view that owns AList (a derived list such as the language-bound one).
  explicit TFileListViewWidget(std::unique_ptr<TFileListView> AList, QWidget* AParent = nullptr);
  ~TFileListViewWidget() override;
  TFileListViewWidget(const TFileListViewWidget&) = delete;
  TFileListViewWidget& operator=(const TFileListViewWidget&) = delete;

  TFileListView& List() { return list_; }
  const TFileListView& List() const { return list_; }
  TFileListViewWidgetModel& Model() { return *model_; }
  TSysIconsImageList& SysIcons() { return sysIcons_; }
  TFileListViewWidgetShell& WidgetShell() { return shell_; }
  // Presses Cancel of the running search's progress window when it is this
  // view's kind; false when no such window is open.
  bool CancelSearch();

  // Several rows may be selected [true].
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool AValue);

  // The popup menu as it would open now (entries shown by the core's rules);
  // nullptr while ShowStandardPopUpMenu is off. Owned by the view.
  QMenu* PreparePopupMenu();
  // The payload of a drag of this list's rows (the caller owns it).
  QMimeData* MakeDragMimeData() const;
  // The MIME format of that payload.
  static const char* DragMimeFormat();

  // --- TFileListViewPort --------------------------------------------------
  void RowCountChanged(int32_t ARowCount) override;
  void RepaintRows(int32_t AFirstRow, int32_t ALastRow) override;
  void RepaintAll() override;
  void ColumnsRebuilt(bool ACaptions, bool AWidths, bool ACount) override;
  void ColumnsCleared() override;
  void BeginUpdate() override;
  void EndUpdate() override;
  int32_t HeaderColumnCount() const override;
  int32_t HeaderColumnWidth(int32_t AColumn) const override;
  // The width of the whole control, which auto-sizing fills less its
  // reserved 25 pixels.
  int32_t ClientWidth() const override;
  int32_t RowCount() const override;
  bool IsRowSelected(int32_t ARow) const override;
  int32_t SelectedRowCount() const override;
  void ClearSelection() override;
  int32_t FileIconIndex(const std::string& APath) override;
  int32_t FolderIconIndex() override;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void startDrag(Qt::DropActions ASupportedActions) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

 private:
  TFileListViewWidget(std::unique_ptr<TFileListView> AOwned, TFileListView* AList,
                      QWidget* AParent);
  // The row at viewport height AY, whatever the horizontal position; -1.
  int32_t RowAt(int32_t AY) const;
  // Sets the header widths of columns AFirst.. from the core.
  void ApplyHeaderWidths(int32_t AFirst);
  bool IsOwnDrag(const QDropEvent* AEvent) const;
  void SelectionChanged(const QItemSelection& ASelected, const QItemSelection& ADeselected);
  void RebuildSelectionCache() const;

  std::unique_ptr<TFileListView> ownedList_;
  TFileListView& list_;
  TSysIconsImageList sysIcons_;
  TFileListViewWidgetShell shell_;
  TFileListViewWidgetDialogs dialogs_;
  TFileListViewWidgetModel* model_ = nullptr;  // child object
  QMenu* popupMenu_ = nullptr;                 // child object, made on first use
  TOwnDragToken dragToken_;  // per view
  bool multiSelect_ = true;
  bool attachedShell_ = false;
  bool attachedDialogs_ = false;
  bool attachedProgress_ = false;
  int32_t updateDepth_ = 0;
  bool applyingWidths_ = false;
  bool reportSelection_ = true;
  // Selected rows, rebuilt from the selection ranges when asked after a
  // change.
  mutable std::vector<bool> selectedRows_;
  mutable int32_t selectedRowCount_ = 0;
  mutable bool selectionCacheValid_ = false;
};

}  // namespace tally
