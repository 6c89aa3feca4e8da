// The progress window of long operations on the window's thread.
#include "search/QKLProgressDialogs.h"

#include "controls/PaddingButton.h"
#include "controls/RawPanel.h"
#include "fileinfo/QKLNumbers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace tally {

namespace {

// Spacing values go into the margin lists of AddWidget in the order left, top, right, bottom.
constexpr int kIconLeft = 20;
constexpr int kIconTop = 20;
constexpr int kIconRight = 26;
constexpr int kTitlePointSize = 12;
constexpr int kTitleAbove = 20;
constexpr int kTitleBelow = 14;
constexpr int kRightSpace = 20;          // right of the bar and of every value
constexpr int kBarBelow = 20;
constexpr int kRowBelow = 5;
constexpr int kCaptionExtra = 20;        // caption column: widest caption plus this
constexpr int kPathLabelReserve = 15;    // a shortened path leaves this much of its label free
constexpr int kButtonMinWidth = 80;
constexpr int kButtonAbove = 15;
constexpr int kButtonBelow = 20;
constexpr int kButtonRight = 7;

// Bytes that are not valid UTF-8 come out as replacement characters, so the result is for display
// and must not be turned back into a path.
QString Q(const std::string& AText) { return QString::fromUtf8(AText); }

// The enumerators index values, rowPanels, kRowNames, shown and captions, and their order is also
// the order of the rows in the window. A new row needs an entry at the same position in kRowNames,
// shown and captions; rowCount has to stay last.
enum TRow {
  rowStatus,
  rowCurrentFile,
  rowTargetFile,
  rowSearchedFiles,
  rowCurrentFolder,
  rowSearchedFolders,
  rowFoldersNotEntered,
  rowCount
};

// Stems of the object names: "Status" gives StatusCaption, StatusValue and StatusRow.
const char* const kRowNames[rowCount] = {"Status",        "CurrentFile",     "TargetFile",       "SearchedFiles",
                                         "CurrentFolder", "SearchedFolders", "FoldersNotEntered"};

}  // namespace

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

class TBaseProgressDialogWindow : public QDialog {
 public:
  explicit TBaseProgressDialogWindow(TBaseProgressDialogObj& AOwner);

  // Escape ends up here. The base method is not called, since it would hide the window while the
  // operation is still running.
  void reject() override { owner_.Cancel(); }

  // The size the content asks for, at least the minimum width (a single
  // fixed border); again after a row appears.
  void FitSize();

  // Entries stay null for rows that are switched off, so test them before use.
  QLabel* values[rowCount] = {};
  QWidget* rowPanels[rowCount] = {};
  // Null when the owner has no positive file count.
  QProgressBar* bar = nullptr;

 protected:
  void closeEvent(QCloseEvent* AEvent) override {
    owner_.Cancel();
    AEvent->ignore();
  }

 private:
  TBaseProgressDialogObj& owner_;
};

// Builds the whole window from the owner's captions, ShowLabel flags and file count. They are read
// only here, so they must be set before the first Show; a later change does not reach an existing
// window.
TBaseProgressDialogWindow::TBaseProgressDialogWindow(TBaseProgressDialogObj& AOwner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowStaysOnTopHint),
      owner_(AOwner) {
  setObjectName(QStringLiteral("ProgressDialog"));
  setWindowTitle(Q(owner_.StrCaption));
  auto* layout = new TAlignLayout(this);

  // Left column: the program's icon.
  auto* left = new TRawPanel();
  auto* leftLayout = new TAlignLayout(left);
  auto* icon = new QLabel();
  icon->setObjectName(QStringLiteral("Icon"));
  icon->setFixedSize(TBaseProgressDialogObj::kIconSize, TBaseProgressDialogObj::kIconSize);
  icon->setScaledContents(true);
  const QIcon appIcon = QApplication::windowIcon();
  // Without an application icon the label stays empty but keeps its fixed size, so the content
  // column does not move.
  if (!appIcon.isNull())
    icon->setPixmap(appIcon.pixmap(TBaseProgressDialogObj::kIconSize, TBaseProgressDialogObj::kIconSize));
  leftLayout->AddWidget(icon, alTop, {kIconLeft, kIconTop, kIconRight, 0});
  layout->AddWidget(left, alLeft);

  // Content: title, bar, rows, buttons.
  auto* content = new TRawPanel();
  auto* contentLayout = new TAlignLayout(content);
  // Numbers the blocks from top to bottom without a gap: title 0, bar 1, rows 2, buttons 3, or
  // rows 1 and buttons 2 when there is no bar.
  int order = 0;
  auto* title = new QLabel(Q(owner_.StrCaption));
  title->setObjectName(QStringLiteral("Title"));
  QFont titleFont = title->font();
  titleFont.setPointSize(kTitlePointSize);
  title->setFont(titleFont);
  contentLayout->AddWidget(title, alTop, {0, kTitleAbove, 0, kTitleBelow}, order++);

  // With an unknown total there is no bar at all; a range of 0 to 0 would make Qt show a busy
  // indicator instead.
  if (owner_.FileCount() > 0) {
    bar = new QProgressBar();
    bar->setObjectName(QStringLiteral("ProgressBar"));
    bar->setRange(0, owner_.FileCount());
    bar->setValue(0);
    contentLayout->AddWidget(bar, alTop, {0, 0, kRightSpace, kBarBelow}, order++);
  }

  const bool shown[rowCount] = {owner_.ShowLabelStatus,        owner_.ShowLabelCurrentFile,
                                owner_.ShowLabelTargetFile,    owner_.ShowLabelSearchedFiles,
                                owner_.ShowLabelCurrentFolder, owner_.ShowLabelSearchedFolders,
                                owner_.ShowLabelFoldersNotEntered};
  // When a target file is shown too, the current file is the source of the pair and takes that
  // caption.
  const std::string captions[rowCount] = {
      owner_.StrStatus,
      owner_.ShowLabelTargetFile ? owner_.StrSourceFile : owner_.StrCurrentFile,
      owner_.StrTargetFile,
      owner_.StrSearchedFiles,
      owner_.StrCurrentFolder,
      owner_.StrSearchedFolders,
      owner_.StrFoldersNotEntered};
  // The caption column fits the widest caption of the rows in use: 90 pixels at most gives a
  // column of 110. The row for folders not entered counts even while it is hidden, so the column
  // keeps its width when that row appears.
  const QFontMetrics metrics(font());
  int captionWidth = 0;
  for (int row = 0; row < rowCount; ++row) {
    if (shown[row]) captionWidth = std::max(captionWidth, metrics.horizontalAdvance(Q(captions[row])));
  }
  captionWidth += kCaptionExtra;

  auto* rows = new TRawPanel();
  rows->setObjectName(QStringLiteral("Rows"));
  auto* rowsLayout = new TAlignLayout(rows);
  for (int row = 0; row < rowCount; ++row) {
    if (!shown[row]) continue;
    auto* panel = new TRawPanel();
    auto* rowLayout = new TAlignLayout(panel);
    auto* caption = new QLabel(Q(captions[row]));
    caption->setObjectName(QString::fromLatin1(kRowNames[row]) + QStringLiteral("Caption"));
    // Each row has a layout of its own, so only this shared minimum makes the values line up.
    caption->setMinimumWidth(captionWidth);
    rowLayout->AddWidget(caption, alLeft, {0, 0, 0, kRowBelow});
    auto* value = new QLabel();
    value->setObjectName(QString::fromLatin1(kRowNames[row]) + QStringLiteral("Value"));
    // By default a QLabel guesses the format, and a file name that looks like HTML would be
    // rendered instead of shown literally.
    value->setTextFormat(Qt::PlainText);
    if (row == rowCurrentFile || row == rowTargetFile || row == rowCurrentFolder) {
      // Paths take the row's width and never widen the window.
      value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      value->setMinimumWidth(0);
    }
    rowLayout->AddWidget(value, alClient, {0, 0, kRightSpace, kRowBelow});
    values[row] = value;
    rowPanels[row] = panel;
    panel->setObjectName(QString::fromLatin1(kRowNames[row]) + QStringLiteral("Row"));
    // At a count of 0 the row is built but explicitly hidden, which survives showing the window;
    // RefreshLabels reveals it once the count is positive.
    if (row == rowFoldersNotEntered) panel->setVisible(owner_.FoldersNotEntered() > 0);
    rowsLayout->AddWidget(panel, alTop, {}, row);
  }
  contentLayout->AddWidget(rows, alTop, {}, order++);

  auto* buttonRow = new TRawPanel();
  auto* buttons = new TAlignLayout(buttonRow);
  auto* cancel = new TPaddingButton(Q(owner_.StrCancel));
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setMinimumWidth(kButtonMinWidth);
  // Buttons in a QDialog are auto-default, so Enter could otherwise press Cancel.
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, [this] { owner_.Cancel(); });
  buttons->AddWidget(cancel, alLeft, {0, kButtonAbove, kButtonRight, kButtonBelow});
  contentLayout->AddWidget(buttonRow, alTop, {}, order++);
  layout->AddWidget(content, alClient);

  FitSize();
  // Needs the final size, hence after FitSize. Without a primary screen the placement is left to
  // the window system.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TBaseProgressDialogWindow::FitSize() {
  QLayout* layout = this->layout();
  // Rows shown or hidden since the last fit are measured anew.
  for (QLayout* inner : findChildren<QLayout*>()) inner->invalidate();
  layout->invalidate();
  const QSize hint = layout->sizeHint();
  const int width = std::max(TBaseProgressDialogObj::kMinWindowWidth, hint.width());
  // The hint's height belongs to the hint's width. If the minimum made the window wider, the
  // layout is asked again for that width, but the height never drops below the hint.
  const int height = layout->hasHeightForWidth() ? std::max(hint.height(), layout->heightForWidth(width))
                                                 : hint.height();
  setFixedSize(width, height);
  // Applies the new geometry now instead of waiting for the next layout event.
  layout->activate();
}

// ---------------------------------------------------------------------------
// The object
// ---------------------------------------------------------------------------

TBaseProgressDialogObj::TBaseProgressDialogObj(int32_t AFileCount) : fileCount_(AFileCount) {
  // The lambda shares ownership of the timer, so the timer lives as long as the clock. Times are
  // milliseconds since construction.
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  clock_ = [timer] { return static_cast<int64_t>(timer->elapsed()); };
}

// Defined here because destroying window_ needs the complete window class.
TBaseProgressDialogObj::~TBaseProgressDialogObj() = default;

// Null until the first Show.
QDialog* TBaseProgressDialogObj::Window() const { return window_.get(); }

// The first call creates the window, later calls show the same one again. Modality is set before
// showing because Qt does not apply a change to a visible window.
void TBaseProgressDialogObj::Show() {
  if (!window_) {
    window_ = std::make_unique<TBaseProgressDialogWindow>(*this);
    if (applicationModal_) window_->setWindowModality(Qt::ApplicationModal);
  }
  window_->show();
}

// Only raises the flag: the window stays open, and the running operation has to check the flag and
// stop by itself.
void TBaseProgressDialogObj::Cancel() { canceled_ = true; }

// With automatic refresh off, the caller must call UpdateLabels itself, otherwise neither the
// labels change nor is a click on Cancel processed from here.
void TBaseProgressDialogObj::ValueChanged() {
  if (autoRefresh_) UpdateLabels();
}

void TBaseProgressDialogObj::SetCurrentFile(const std::string& AValue) {
  currentFile_ = AValue;
  // Each call counts as one more file, even with the same path, so there is no test for an
  // unchanged value as in the setters below.
  ++currentFileNumber_;
  ValueChanged();
}

void TBaseProgressDialogObj::SetTargetFile(const std::string& AValue) {
  targetFile_ = AValue;
  ValueChanged();
}

void TBaseProgressDialogObj::SetCurrentFolder(const std::string& AValue) {
  // An unchanged value returns before ValueChanged, so it neither refreshes labels nor processes
  // events. The numeric setters do the same.
  if (AValue == currentFolder_) return;
  currentFolder_ = AValue;
  ValueChanged();
}

void TBaseProgressDialogObj::SetSearchedFiles(int32_t AValue) {
  if (AValue == searchedFiles_) return;
  searchedFiles_ = AValue;
  ValueChanged();
}

void TBaseProgressDialogObj::SetSearchedFolders(int32_t AValue) {
  if (AValue == searchedFolders_) return;
  searchedFolders_ = AValue;
  ValueChanged();
}

void TBaseProgressDialogObj::SetFoldersNotEntered(int32_t AValue) {
  if (AValue == foldersNotEntered_) return;
  foldersNotEntered_ = AValue;
  ValueChanged();
}

void TBaseProgressDialogObj::UpdateLabels() {
  ++refreshAttempts_;
  const int64_t now = clock_();
  // The first call is always due. After that, with an interval of 100 and a refresh at 1000, a
  // call at 1060 leaves the labels alone and one at 1100 refreshes them. Values set in between are
  // stored and appear with the next refresh.
  const bool refreshDue = !painted_ || now - lastRefresh_ >= refreshInterval_;
  if (refreshDue) {
    painted_ = true;
    lastRefresh_ = now;
    RefreshLabels();
  }
  // One pass over the pending events at most every kProcessEventsIntervalMs,
  // so that a search reporting thousands of entries a second does not spend
  // its time in the event loop, while a click on Cancel is still seen within
  // a few tens of milliseconds.
  if (refreshDue || !pumped_ || now - lastPump_ >= kProcessEventsIntervalMs) {
    // Stamped before the events run: a handler may call UpdateLabels again, and that nested call
    // then does not start another pass unless a refresh is due.
    pumped_ = true;
    lastPump_ = now;
    QCoreApplication::processEvents();
  }
}

// Refreshes regardless of the interval. Without a window it still counts the refresh and calls
// OnLabelsRefreshed.
void TBaseProgressDialogObj::RefreshLabels() {
  ++refreshes_;
  if (window_) {
    const auto setPath = [](QLabel* ALabel, const std::string& APath) {
      if (ALabel == nullptr) return;
      const QFontMetrics metrics(ALabel->font());
      // A label 200 pixels wide leaves 185 for the path. Before layout or in a tiny label this can
      // be negative, hence the lower bound of 0 in the elision below.
      const int width = ALabel->width() - kPathLabelReserve;
      const std::string shortened = ShortenPathToWidth(
          APath, [&metrics](const std::string& AText) { return metrics.horizontalAdvance(Q(AText)); },
          width);
      // A bare name wider than the label is cut in its middle.
      ALabel->setText(metrics.elidedText(Q(shortened), Qt::ElideMiddle, std::max(width, 0)));
    };
    TBaseProgressDialogWindow& w = *window_;
    setPath(w.values[rowCurrentFile], currentFile_);
    setPath(w.values[rowTargetFile], targetFile_);
    if (QLabel* status = w.values[rowStatus]) {
      // The third file of ten reads "3 / 10"; with no known total it reads just "3".
      if (fileCount_ > 0) {
        status->setText(QString::number(currentFileNumber_) + QStringLiteral(" / ") + QString::number(fileCount_));
      } else {
        status->setText(QString::number(currentFileNumber_));
      }
    }
    // QProgressBar ignores values outside its range, so file 11 of 10 is shown as 10.
    if (w.bar) w.bar->setValue(std::min(currentFileNumber_, fileCount_));
    if (QLabel* label = w.values[rowSearchedFiles]) label->setText(QString::number(searchedFiles_));
    if (QLabel* label = w.values[rowSearchedFolders]) label->setText(QString::number(searchedFolders_));
    if (QLabel* label = w.values[rowFoldersNotEntered]) {
      label->setText(QString::number(foldersNotEntered_));
      QWidget* row = w.rowPanels[rowFoldersNotEntered];
      // Tests isHidden, not visibility: a row also counts as invisible while its window is not
      // shown, which would cause a new fit on each refresh. The row stays once shown, even if the
      // count returns to 0.
      if (foldersNotEntered_ > 0 && row->isHidden()) {
        row->show();
        w.FitSize();
      }
    }
    setPath(w.values[rowCurrentFolder], currentFolder_);
  }
  if (OnLabelsRefreshed) OnLabelsRefreshed(*this);
}

// ---------------------------------------------------------------------------
// The search variant
// ---------------------------------------------------------------------------

TFileSearchProgressObj::TFileSearchProgressObj() : TBaseProgressDialogObj(0) {
  // The base gets a file count of 0, so there is no bar and the status row shows a plain number:
  // how many times SetCurrentFile was called, which the captions below present as files found.
  ShowLabelStatus = true;
  ShowLabelCurrentFile = true;
  ShowLabelCurrentFolder = true;
  ShowLabelSearchedFiles = true;
  ShowLabelSearchedFolders = true;
  ShowLabelFoldersNotEntered = true;
  StrStatus = "Found:";
  StrCurrentFile = "Last found:";
}

}  // namespace tally
