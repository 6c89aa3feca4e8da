/*
 * Turns a column layout into records, shows them in a list inside a modal window, and reads the
 * edited layout back from that list. Records enter through SetColumnInfo or AddColumnInfo, and
 * FillList copies them to the list; edits made there do not flow back into the records.
 * BuildWindow runs once, from the first Execute, so list_ being null marks the time before the
 * window, when the records themselves are the answer. Execute reports only how the window was
 * closed, and the caller then asks GetColumnVisibility for the result.
 */
#include "controls/QKLFileListViewColumnsDialog.h"

#include "controls/RawPanel.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace tally {

TFileListViewColumnsDialogSource::~TFileListViewColumnsDialogSource() = default;

namespace {

constexpr int kListBorder = 10;

// The dialog's window: the OK button takes the focus whenever it is shown.
class TColumnsDialogWindow : public QDialog {
 public:
  QPushButton* FocusButton = nullptr;

 protected:
  // The window object is reused by later Execute calls, so the focus is set on each show rather
  // than once when building; otherwise a reopened dialog would keep the focus where the user left
  // it.
  void showEvent(QShowEvent* AEvent) override {
    QDialog::showEvent(AEvent);
    if (FocusButton != nullptr) FocusButton->setFocus();
  }
};

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

}  // namespace

TFileListViewColumnsDialog::TFileListViewColumnsDialog(const TFileListViewColumnsDialogSource& ASource)
    : source_(ASource) {}

TFileListViewColumnsDialog::~TFileListViewColumnsDialog() = default;

// Layout order becomes record order, and a repeated index yields a repeated record. With three
// columns, the layout 2, 5, 0 gives records for columns 2 and 0, as 5 is out of range.
void TFileListViewColumnsDialog::SetColumnInfo(const TFileListViewColumnsDialogVisArray& ALayout) {
  records_.clear();
  const int32_t count = source_.ColumnCount();
  for (const TFileListViewColumnsDialogVisRec& entry : ALayout) {
    if (entry.ColumnIndex < 0 || entry.ColumnIndex >= count) continue;
    TFileListViewColumnsDialogColInfoRec record;
    record.ColumnIndex = entry.ColumnIndex;
    record.ColumnType = source_.ColumnType(entry.ColumnIndex);
    record.Caption = source_.ColumnCaption(entry.ColumnIndex);
    record.GroupName = source_.ColumnTypeGroupName(record.ColumnType);
    record.Visible = entry.Visible;
    records_.push_back(std::move(record));
  }
  // Before the first Execute there is no list to fill; BuildWindow does it later from the records
  // stored here.
  if (list_ != nullptr) FillList();
}

int32_t TFileListViewColumnsDialog::AddColumnInfo(int32_t AColumnIndex, int32_t AColumnType,
                                                  bool AVisible, const std::string& ACaption,
                                                  const std::string& AGroupName) {
  // The braces follow the field order of the record, in which Visible comes last, not the
  // parameter order.
  records_.push_back({AColumnIndex, AColumnType, ACaption, AGroupName, AVisible});
  return static_cast<int32_t>(records_.size()) - 1;
}

// Rebuilds all rows from the records, so checks, order and removals the user made since the last
// fill are lost.
void TFileListViewColumnsDialog::FillList() {
  list_->BeginUpdate();
  list_->ClearItems();
  for (const TFileListViewColumnsDialogColInfoRec& record : records_)
    list_->AddItem(record.Visible, record.ColumnIndex, record.Caption, record.GroupName);
  list_->EndUpdate();
}

void TFileListViewColumnsDialog::BuildWindow() {
  // Held by its concrete type until the end of the method, since FocusButton cannot be reached
  // through the QDialog pointer in window_.
  auto window = std::make_unique<TColumnsDialogWindow>();
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window->setWindowTitle(Q(StrColumns));
  window->setMinimumSize(kMinSize, kMinSize);
  window->resize(kWidth, kHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // For an available area of 1920 by 1040 at the origin, the center is (959, 519) and the window
    // goes to (744, 279).
    window->move(area.center() - QPoint(kWidth / 2, kHeight / 2));
  }

  auto* layout = new TAlignLayout(window.get());
  auto* buttons = new TRawPanel;
  auto* content = new TRawPanel;
  layout->AddWidget(buttons, alBottom);
  layout->AddWidget(content, alClient);

  auto* contentLayout = new TAlignLayout(content);
  list_ = new TVirtualListView;
  list_->SetCheckboxes(true);
  list_->SetCheckboxViaRow(false);
  list_->AddColumn(vlvColCustomStr, 0, StrColumn, kListColumnWidth, 0, taLeftJustify, vlvEditNone);
  list_->AddColumn(vlvColCustomStr, 1, StrCategory, kListColumnWidth, 1, taLeftJustify, vlvEditNone);
  contentLayout->AddWidget(list_, alClient, {kListBorder, kListBorder, kListBorder, 0});
  FillList();

  auto* buttonLayout = new TAlignLayout(buttons);
  auto makeButton = [](const std::string& ACaption) {
    auto* button = new QPushButton(Q(ACaption));
    button->setMinimumWidth(kButtonMinWidth);
    return button;
  };
  cancel_ = makeButton(StrCancel);
  ok_ = makeButton(StrOk);
  reset_ = makeButton(StrReset);
  buttonLayout->AddWidget(cancel_, alLeft, {6, 10, 6, 10});
  buttonLayout->AddWidget(ok_, alLeft, {10, 10, 6, 10});
  buttonLayout->AddWidget(reset_, alRight, {6, 10, 10, 10});
  ok_->setDefault(true);
  reset_->setToolTip(Q(StrResetToDefault));

  QDialog* dialog = window.get();
  QObject::connect(ok_, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel_, &QPushButton::clicked, dialog, &QDialog::reject);
  // Reset replaces the records as well as the rows, and does so at once; a later Cancel does not
  // bring the earlier records back. Capturing this is sound because the dialog object owns the
  // window that holds the connection.
  QObject::connect(reset_, &QPushButton::clicked, dialog,
                   [this] { SetColumnInfo(source_.DefaultColumnLayout()); });
  window->FocusButton = ok_;
  window_ = std::move(window);
}

// Edits stay in the list after Cancel too, so the caller has to look at the result before it
// adopts GetColumnVisibility.
int TFileListViewColumnsDialog::Execute() {
  if (!window_) BuildWindow();
  return window_->exec() == QDialog::Accepted ? kColumnsDialogResultOk : kColumnsDialogResultCancel;
}

TFileListViewColumnsDialogVisArray TFileListViewColumnsDialog::GetColumnVisibility() const {
  TFileListViewColumnsDialogVisArray result;
  if (list_ == nullptr) {
    for (const TFileListViewColumnsDialogColInfoRec& record : records_)
      result.push_back({record.ColumnIndex, record.Visible});
    return result;
  }
  const int32_t rows = list_->RowCount();
  const TVirtualListViewItems& items = list_->Items();
  for (int32_t row = 0; row < rows; ++row) {
    // Rows are what the user sees, items are how they are stored; going through the row index
    // yields the displayed order. Rows that were removed are absent from the result instead of
    // being reported as hidden.
    const int32_t index = list_->RowToItemIndex(row);
    if (index < 0 || index >= static_cast<int32_t>(items.size())) continue;
    result.push_back({items[index].ID, items[index].Checked});
  }
  return result;
}

}  // namespace tally
