#pragma once
// TFileListViewColumnsDialog: the modal dialog in which the user chooses
// which columns the file list shows and in which order. It lists every
// column of a layout with its caption and the caption of its group, a check
// box per column for "shown" (toggled only left of the check zone), rows the
// user drags into a new order or removes with Delete, and a Reset button
// that puts back the list's default layout.
//
// The controls library cannot see the file list, so the dialog reads the
// columns (kind, caption), the group captions and the default layout
// through TFileListViewColumnsDialogSource, with layout records of its own.
// The window is built on the first Execute and kept until the dialog object
// is destroyed; the records change only through SetColumnInfo and
// AddColumnInfo, the user's changes live in the list until
// GetColumnVisibility reads them.

#include "controls/VirtualListView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QPushButton;

namespace tally {

// One layout entry: a column index of the source and whether it is shown.
struct TFileListViewColumnsDialogVisRec {
  int32_t ColumnIndex = 0;
  bool Visible = false;
  friend bool operator==(const TFileListViewColumnsDialogVisRec&,
                         const TFileListViewColumnsDialogVisRec&) = default;
};
using TFileListViewColumnsDialogVisArray = std::vector<TFileListViewColumnsDialogVisRec>;

// What the dialog reads of the list it belongs to.
class TFileListViewColumnsDialogSource {
 public:
  virtual ~TFileListViewColumnsDialogSource();
  // The number of column descriptions; indexes 0 .. count - 1 are valid.
  virtual int32_t ColumnCount() const = 0;
  virtual int32_t ColumnType(int32_t AIndex) const = 0;
  virtual std::string ColumnCaption(int32_t AIndex) const = 0;
  // The caption of a column kind's group.
  virtual std::string ColumnTypeGroupName(int32_t AColumnType) const = 0;
  virtual TFileListViewColumnsDialogVisArray DefaultColumnLayout() const = 0;
};

struct TFileListViewColumnsDialogColInfoRec {
  int32_t ColumnIndex = 0;
  int32_t ColumnType = 0;
  std::string Caption;
  std::string GroupName;
  bool Visible = false;
};
using TFileListViewColumnsDialogColInfoArr = std::vector<TFileListViewColumnsDialogColInfoRec>;

inline constexpr int kColumnsDialogResultOk = 1;
inline constexpr int kColumnsDialogResultCancel = 2;

class TFileListViewColumnsDialog {
 public:
  static constexpr int kWidth = 430;
  static constexpr int kHeight = 480;
  static constexpr int kMinSize = 350;
  static constexpr int kListColumnWidth = 190;
  static constexpr int kButtonMinWidth = 75;

  // ASource (not owned) must outlive the dialog.
  explicit TFileListViewColumnsDialog(const TFileListViewColumnsDialogSource& ASource);
  ~TFileListViewColumnsDialog();
  TFileListViewColumnsDialog(const TFileListViewColumnsDialog&) = delete;
  TFileListViewColumnsDialog& operator=(const TFileListViewColumnsDialog&) = delete;

  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrColumns = "Columns";    // the window's caption
  std::string StrColumn = "Column";      // header of the first list column
  std::string StrCategory = "Category";  // header of the second
  std::string StrReset = "Reset";
  std::string StrResetToDefault = "Reset to Default";  // hint of Reset

  // One record per layout entry, in layout order, with kind, caption and
  // group from the source; entries whose index the source does not have
  // are skipped. Refills the list once the window exists.
  void SetColumnInfo(const TFileListViewColumnsDialogVisArray& ALayout);
  // Appends a record (shown from the next fill) and returns its index.
  int32_t AddColumnInfo(int32_t AColumnIndex, int32_t AColumnType, bool AVisible,
                        const std::string& ACaption, const std::string& AGroupName);
  const TFileListViewColumnsDialogColInfoArr& ColumnInfo() const { return records_; }

  // Shows the window modally: 1 for OK, 2 for Cancel, Escape and the
  // title bar's close button.
  int Execute();
  // One entry per list row in row order (ID and check state); before the
  // window exists, the records.
  TFileListViewColumnsDialogVisArray GetColumnVisibility() const;

  // The window and its parts once built, else nullptr (tests drive them).
  QDialog* Window() const { return window_.get(); }
  TVirtualListView* ListView() const { return list_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* ResetButton() const { return reset_; }

 private:
  void BuildWindow();
  void FillList();

  const TFileListViewColumnsDialogSource& source_;
  TFileListViewColumnsDialogColInfoArr records_;
  std::unique_ptr<QDialog> window_;
  TVirtualListView* list_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* reset_ = nullptr;
};

}  // namespace tally
