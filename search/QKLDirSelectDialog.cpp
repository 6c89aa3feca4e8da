// The folder dialog: its window is built in code at every Execute.
#include "search/QKLDirSelectDialog.h"

#include "controls/CheckBoxML.h"
#include "controls/PaddingButton.h"
#include "controls/QKLControlArranger.h"
#include "controls/QKLControlHelpers.h"
#include "controls/RawPanel.h"
#include "search/DirTreeView.h"
#include "search/OptionsPanel.h"
#include "search/QKLFileFilterObjects.h"
#include "search/QKLRegExprEngine.h"
#include "search/QKLRegExprW.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace tally {

namespace {

constexpr int kMargin = 10;                // outer space of the edit, the tree and the option controls
constexpr int kPathEditBelow = 6;
constexpr int kMainAreaTop = 10;           // between the top area and the tree
constexpr int kOptionsColumnMinWidth = 100;
constexpr int kOptionBelow = 5;            // below every control of the options column
constexpr int kHeaderAbove = 15;           // above every section header but the first
constexpr int kButtonMinWidth = 75;
constexpr int kButtonPadding = 13;         // on each side of a button caption
constexpr int kButtonInner = 6;            // between the buttons of the row
constexpr int kOptionsPanelColumns = 3;

// The dialog object keeps its texts as UTF-8 std::string and the widgets keep theirs as QString; Q
// and S are the two crossings used throughout this window.
QString Q(const std::string& AText) { return QString::fromUtf8(AText); }
std::string S(const QString& AText) { return AText.toUtf8().toStdString(); }

// Stands in when the engine rejects a pattern without giving a message: an empty result of
// RegExCompileError means "valid", so a failure must never come back empty.
constexpr const char* kRegExFallbackMessage = "Invalid regular expression";

}  // namespace

// Returns an empty string for a usable pattern, otherwise the text to show the user. An empty
// pattern counts as valid and is never compiled.
std::string RegExCompileError(const std::string& APattern, bool AMatchCase) {
  if (APattern.empty()) return {};
  TRegExprW engine;
  engine.SetModifier(rmiCaseInsensitive, !AMatchCase);
  // Ignoring case takes two steps that belong together: the engine's modifier above and the
  // pattern passed through UpperCasePattern. With AMatchCase the pattern is compiled exactly as
  // typed.
  const std::string pattern = AMatchCase ? APattern : UpperCasePattern(APattern);
  // The view points into the local string, which lives until the function returns and so covers
  // Compile and the reading of the message.
  engine.SetExpression(std::string_view(pattern));
  engine.Compile();
  if (engine.IsValid()) return {};
  return engine.ErrorMessage().empty() ? std::string(kRegExFallbackMessage) : engine.ErrorMessage();
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

class TDirSelectDialogWindow : public QDialog {
 public:
  explicit TDirSelectDialogWindow(TDirSelectDialog& AOwner);
  ~TDirSelectDialogWindow() override;

  void accept() override;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void Build();
  void BuildOptionsColumn(TRawPanel* AColumn);
  TCheckBoxML* AddOptionBox(TAlignLayout* ALayout, const std::string& ACaption, bool AChecked,
                            const char* AName);
  void AddOption(TAlignLayout* ALayout, QWidget* AControl, int ATop = 0);
  QLabel* AddHeader(TAlignLayout* ALayout, const std::string& ACaption);
  void Changed(QObject* ASender);
  void PathEdited();
  void FollowPath();
  void TreeSelectionChanged();
  void OpenFilter();

  // Edits are written straight into this object as they happen, not collected on OK. It outlives
  // the window, which exists only while Execute runs.
  TDirSelectDialog& d_;
  QLineEdit* pathEdit_ = nullptr;
  TCheckBoxML* subDirsTop_ = nullptr;
  TDirTreeView* tree_ = nullptr;
  TRawPanel* optionsColumn_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  TCheckBoxML* matchCase_ = nullptr;
  TCheckBoxML* regEx_ = nullptr;
  // Exactly one of extensionEdit_ and formats_ is created, depending on whether
  // filterExtensionGeneral_ is empty; the other stays null, so each use tests the pointer first.
  QLineEdit* extensionEdit_ = nullptr;
  TOptionsPanel* formats_ = nullptr;
  TCheckBoxML* subDirsOptions_ = nullptr;
  TCheckBoxML* hidden_ = nullptr;
  TCheckBoxML* textOnly_ = nullptr;
  TPaddingButton* ok_ = nullptr;
  TPaddingButton* cancel_ = nullptr;
  TPaddingButton* filter_ = nullptr;
  QTimer pathTimer_;
  bool shown_ = false;
  bool loading_ = false;  // the tree is being set up: the edit keeps its text
  int optionRows_ = 0;    // order key of the next control of the options column
};

// The window has no Qt parent, since Execute owns it through a unique_ptr. CustomizeWindowHint
// drops the default title bar parts, so only the title, system menu and close button listed here
// are asked for.
TDirSelectDialogWindow::TDirSelectDialogWindow(TDirSelectDialog& AOwner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      d_(AOwner) {
  setObjectName(QStringLiteral("DirSelectDialog"));
  setSizeGripEnabled(true);
  // Each start() of a running single-shot timer begins the delay anew, so a burst of typing moves
  // the tree once, after the last change, rather than at every letter.
  pathTimer_.setSingleShot(true);
  pathTimer_.setInterval(TDirSelectDialog::kPathTypingDelayMs);
  connect(&pathTimer_, &QTimer::timeout, this, [this] { FollowPath(); });
  Build();
}

TDirSelectDialogWindow::~TDirSelectDialogWindow() {
  // The children outlive this body: none may call back into it.
  pathTimer_.stop();
  // These two callbacks are plain members and not Qt connections, so the disconnect loop below
  // does not reach them and they are cleared by hand.
  tree_->OnSelectionChanged = nullptr;
  if (formats_) formats_->OnChange = nullptr;
  // The widgets are deleted by the QDialog base, after pathTimer_ and the other members are gone.
  // Naming this as the receiver also removes the lambda connections, because they were made with
  // this as their context object.
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

// Creates all widgets with their starting values first and connects the handlers last. Connected
// earlier, the initial setChecked calls could run Changed, which reads pathEdit_ and hidden_
// before both exist.
void TDirSelectDialogWindow::Build() {
  auto* layout = new TAlignLayout(this);

  // Button row: Cancel and OK at the left edge, the filter button at the right.
  auto* buttonRow = new TRawPanel();
  auto* buttons = new TAlignLayout(buttonRow);
  const auto makeButton = [](const std::string& ACaption, const char* AName) {
    auto* button = new TPaddingButton(Q(ACaption));
    button->setObjectName(QString::fromLatin1(AName));
    button->SetPaddingHorizontal(kButtonPadding);
    button->setMinimumWidth(kButtonMinWidth);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit would
    // then click one. With both flags off, Enter in the name or extension edit does not close the
    // dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
  };
  cancel_ = makeButton(d_.strCancel_, "Cancel");
  ok_ = makeButton(d_.strOk_, "Ok");
  filter_ = makeButton(d_.strFilter_ + "...", "FilterButton");
  // The last number orders widgets docked to the same edge: Cancel (0) comes before OK (1) from
  // the left. The filter button is docked to the other edge and starts its own count at 0.
  buttons->AddWidget(cancel_, alLeft, {kButtonInner, kMargin, kButtonInner, kMargin}, 0);
  buttons->AddWidget(ok_, alLeft, {kMargin, kMargin, kButtonInner, kMargin}, 1);
  buttons->AddWidget(filter_, alRight, {kButtonInner, kMargin, kMargin, kMargin}, 0);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // accept is virtual, so this pointer to the base method still runs the override of this class,
  // including its check of the regular expression.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(filter_, &QPushButton::clicked, this, [this] { OpenFilter(); });
  layout->AddWidget(buttonRow, alBottom);

  // Top area: the path edit and the subfolder box.
  auto* topArea = new TRawPanel();
  auto* top = new TAlignLayout(topArea);
  pathEdit_ = new QLineEdit(Q(d_.initialDir_));
  pathEdit_->setObjectName(QStringLiteral("PathEdit"));
  pathEdit_->installEventFilter(this);
  top->AddWidget(pathEdit_, alTop, {kMargin, kMargin, kMargin, kPathEditBelow}, 0);
  // The subfolder option has two boxes, this one and one in the options column, so that it can be
  // reached while the column is closed. Both start from searchSubDirs_ and Changed keeps them
  // equal.
  subDirsTop_ = new TCheckBoxML(d_.strSearchSubDirs_);
  subDirsTop_->setObjectName(QStringLiteral("SubDirsTop"));
  subDirsTop_->setChecked(d_.searchSubDirs_);
  top->AddWidget(subDirsTop_, alTop, {kMargin, 0, kMargin, 0}, 1);
  layout->AddWidget(topArea, alTop);

  // Main area: the options column at the right, the tree filling the rest.
  auto* mainArea = new TRawPanel();
  auto* main = new TAlignLayout(mainArea);
  optionsColumn_ = new TRawPanel();
  optionsColumn_->setObjectName(QStringLiteral("OptionsColumn"));
  optionsColumn_->setMinimumWidth(kOptionsColumnMinWidth);
  BuildOptionsColumn(optionsColumn_);
  main->AddWidget(optionsColumn_, alRight);
  auto* treeArea = new TRawPanel();
  auto* treeLayout = new TAlignLayout(treeArea);
  tree_ = new TDirTreeView();
  tree_->setObjectName(QStringLiteral("Tree"));
  treeLayout->AddWidget(tree_, alClient, {kMargin, 0, kMargin, 0});
  main->AddWidget(treeArea, alClient);
  layout->AddWidget(mainArea, alClient, {0, kMainAreaTop, 0, 0});

  // Which parts show.
  const bool search = d_.fileSearchDialog_;
  // In a file search with dsfoCollapsible this is false: the upper subfolder box and the filter
  // button show and the column waits for OpenFilter. When only a folder is chosen, the box, the
  // column and the button are all hidden, leaving the path edit, the tree, OK and Cancel.
  const bool optionsVisible = search && d_.filterOptions_ == dsfoVisible;
  subDirsTop_->setVisible(search && !optionsVisible);
  optionsColumn_->setVisible(optionsVisible);
  filter_->setVisible(search);

  // Everything reports through the common change handler.
  connect(pathEdit_, &QLineEdit::textChanged, this, [this] { PathEdited(); });
  // The box is captured and passed on as the sender, because Changed picks the field to update by
  // comparing pointers.
  for (TCheckBoxML* box : {subDirsTop_, subDirsOptions_, hidden_, textOnly_, matchCase_, regEx_}) {
    connect(box, &QCheckBox::toggled, this, [this, box] { Changed(box); });
  }
  connect(nameEdit_, &QLineEdit::textChanged, this, [this] { Changed(nameEdit_); });
  if (extensionEdit_)
    connect(extensionEdit_, &QLineEdit::textChanged, this, [this] { Changed(extensionEdit_); });
  if (formats_) formats_->OnChange = [this](TOptionsPanel* ASender) { Changed(ASender); };
  tree_->OnSelectionChanged = [this](TDirTreeView*) { TreeSelectionChanged(); };

  setWindowTitle(Q(d_.strCaption_));
  setMinimumSize(TDirSelectDialog::kMinWindowWidth, TDirSelectDialog::kMinWindowHeight);
  resize(TDirSelectDialog::kWindowWidth, TDirSelectDialog::kWindowHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Uses the size set by resize just above, so it has to follow it. For example, an 800 by 600
    // window on an available area of 1920 by 1080 starting at 0,0 is moved to 560,240.
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

// The running counter serves as the order key, so the controls of the column stand from top to
// bottom in the order of the calls.
void TDirSelectDialogWindow::AddOption(TAlignLayout* ALayout, QWidget* AControl, int ATop) {
  ALayout->AddWidget(AControl, alTop, {kMargin, ATop, kMargin, kOptionBelow}, optionRows_++);
}

// Only the very first control of the column gets no space above. With the extension edit in use,
// the name header takes key 0 and gets 0, while the extension header takes key 4 and gets
// kHeaderAbove, 15.
QLabel* TDirSelectDialogWindow::AddHeader(TAlignLayout* ALayout, const std::string& ACaption) {
  auto* label = new QLabel(Q(ACaption));
  label->setWordWrap(true);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  AddOption(ALayout, label, optionRows_ == 0 ? 0 : kHeaderAbove);
  return label;
}

TCheckBoxML* TDirSelectDialogWindow::AddOptionBox(TAlignLayout* ALayout, const std::string& ACaption,
                                                  bool AChecked, const char* AName) {
  auto* box = new TCheckBoxML(ACaption);
  box->setObjectName(QString::fromLatin1(AName));
  box->setChecked(AChecked);
  AddOption(ALayout, box);
  return box;
}

// Runs for every kind of dialog, even where the column stays hidden, since Changed reads hidden_
// on each call and Build connects the boxes without testing for null.
void TDirSelectDialogWindow::BuildOptionsColumn(TRawPanel* AColumn) {
  auto* column = new TAlignLayout(AColumn);
  AddHeader(column, d_.strName_);
  nameEdit_ = new QLineEdit(Q(d_.filterNameStr_));
  nameEdit_->setObjectName(QStringLiteral("NameEdit"));
  AddOption(column, nameEdit_);
  matchCase_ = AddOptionBox(column, d_.strMatchCase_, d_.filterNameMatchCase_, "MatchCase");
  regEx_ = AddOptionBox(column, d_.strInterpretAsRegex_, d_.filterNameIsRegEx_, "RegEx");
  // Without a general list of extensions the user types them freely; with one, a panel offers the
  // choices in three columns. Both variants end up in filterExtensionCurrent_.
  if (d_.filterExtensionGeneral_.empty()) {
    AddHeader(column, d_.strExtension_);
    extensionEdit_ = new QLineEdit(Q(d_.filterExtensionCurrent_));
    extensionEdit_->setObjectName(QStringLiteral("ExtensionEdit"));
    extensionEdit_->setToolTip(Q(d_.strFilterDesMultiCommaSemicolon_));
    AddOption(column, extensionEdit_);
  } else {
    AddHeader(column, d_.strFormat_);
    formats_ = new TOptionsPanel();
    formats_->setObjectName(QStringLiteral("Formats"));
    formats_->SetColumns(kOptionsPanelColumns);
    formats_->SetOptions(d_.filterExtensionCurrent_, d_.filterExtensionGeneral_);
    AddOption(column, formats_);
  }
  AddHeader(column, d_.strOptionen_);
  subDirsOptions_ = AddOptionBox(column, d_.strSearchSubDirs_, d_.searchSubDirs_, "SubDirsOptions");
  hidden_ = AddOptionBox(column, d_.strIncludeHiddenFilesAndFolders_, d_.addHiddenFiles_, "Hidden");
  textOnly_ = AddOptionBox(column, d_.strOnlyTextFiles_, d_.addOnlyTextFiles_, "TextOnly");
  // Hiding the box leaves addOnlyTextFiles_ at the caller's value, as that field is written only
  // when the box is toggled.
  textOnly_->setVisible(d_.showOptionOnlyTextFiles_);
}

void TDirSelectDialogWindow::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  // A window can get further show events, for instance after being hidden. Loading again would
  // throw the tree back to the initial folder, so the setup runs once per window.
  if (shown_) return;
  shown_ = true;
  // The tree opens at the initial folder; the edit keeps the text as given
  // (also when it names no folder: the tree then stays at its first node).
  loading_ = true;
  tree_->LoadRoots();
  tree_->SetPath(d_.initialDir_);
  // Taken when the initial path selected nothing. Because loading_ is still set, choosing the
  // first node changes neither the edit nor initialDir_.
  if (tree_->currentItem() == nullptr && tree_->topLevelItemCount() > 0)
    tree_->setCurrentItem(tree_->topLevelItem(0));
  loading_ = false;
  TControlArranger arranger;
  for (TPaddingButton* button : {ok_, cancel_}) button->setMinimumWidth(arranger.FitControlWidth(button));
  pathEdit_->setFocus();
}

// Enter in the path edit sends the tree to the typed folder at once instead of confirming the
// dialog.
bool TDirSelectDialogWindow::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == pathEdit_ && AEvent->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The tree goes there now, so the delayed jump still pending from typing is dropped.
      pathTimer_.stop();
      tree_->SetPath(S(pathEdit_->text()));
      return true;  // never reaches a button
    }
  }
  return QDialog::eventFilter(AWatched, AEvent);
}

// Keeps the dialog open while the name filter is an invalid regular expression: returning before
// QDialog::accept leaves exec running. Choosing a folder skips the check, as the name filter plays
// no part there.
void TDirSelectDialogWindow::accept() {
  if (d_.fileSearchDialog_ && d_.filterNameIsRegEx_) {
    const std::string error = RegExCompileError(d_.filterNameStr_, d_.filterNameMatchCase_);
    if (!error.empty()) {
      ShowMessageDialog(d_.strCaption_, error, d_.strOk_);
      // The name edit is not visible while the options column is closed, and the focus then stays
      // where it is.
      if (nameEdit_->isVisible()) nameEdit_->setFocus();
      return;
    }
  }
  QDialog::accept();
}

// Runs for typed text and for text set by TreeSelectionChanged. In the second case the text
// normally equals the tree's path, so no timer starts and the two do not chase each other. Changed
// stores the path immediately, without waiting for the tree.
void TDirSelectDialogWindow::PathEdited() {
  if (S(pathEdit_->text()) != tree_->Path()) pathTimer_.start();
  Changed(pathEdit_);
}

void TDirSelectDialogWindow::FollowPath() {
  const std::string text = S(pathEdit_->text());
  // Compared again because the tree or the text may have changed during the delay; PathEdited does
  // not stop a running timer when the two become equal.
  if (text != tree_->Path()) tree_->SetPath(text);
}

void TDirSelectDialogWindow::TreeSelectionChanged() {
  if (loading_) return;
  const std::string path = tree_->Path();
  // While the user types, the tree moves because of the edit, so writing its path back would
  // replace the text under the cursor. Only a selection made with the focus elsewhere is copied.
  if (path == S(pathEdit_->text()) || pathEdit_->hasFocus()) return;
  pathEdit_->setText(Q(path));  // the change handler takes it into InitialDir
  // Comes after setText, whose change handler has just stored the path as converted through
  // QString. For a name that is not valid UTF-8 that conversion alters bytes, and this assignment
  // stores the tree's own path.
  d_.initialDir_ = path;
}

// Opens the options column and widens the window to make room for it. The step is one-way for this
// window, as the button hides itself; filterOptions_ is not touched, so the next Execute starts
// closed again.
void TDirSelectDialogWindow::OpenFilter() {
  resize(width() + TDirSelectDialog::kFilterWidening, height());
  subDirsTop_->hide();
  optionsColumn_->show();
  filter_->hide();
}

// The path and the hidden-files option are read again on every call, whoever sent it, which is why
// hidden_ has no branch below. Every other field is updated only by its own control.
void TDirSelectDialogWindow::Changed(QObject* ASender) {
  d_.initialDir_ = S(pathEdit_->text());
  d_.addHiddenFiles_ = hidden_->isChecked();
  if (ASender == subDirsTop_ || ASender == subDirsOptions_) {
    const bool checked = static_cast<TCheckBoxML*>(ASender)->isChecked();
    d_.searchSubDirs_ = checked;
    // Set silently, because a toggled signal from the second box would call Changed again for the
    // same click.
    SetCheckedSilently(ASender == subDirsTop_ ? subDirsOptions_ : subDirsTop_, checked);
  } else if (ASender == matchCase_) {
    d_.filterNameMatchCase_ = matchCase_->isChecked();
  } else if (ASender == regEx_) {
    d_.filterNameIsRegEx_ = regEx_->isChecked();
  } else if (ASender == textOnly_) {
    d_.addOnlyTextFiles_ = textOnly_->isChecked();
  } else if (ASender == nameEdit_) {
    d_.filterNameStr_ = S(nameEdit_->text());
  } else if (extensionEdit_ && ASender == extensionEdit_) {
    d_.filterExtensionCurrent_ = S(extensionEdit_->text());
  } else if (formats_ && ASender == formats_) {
    // The chosen formats are joined with commas, the form in which the field is handed to
    // SetOptions when the next window is built.
    d_.filterExtensionCurrent_ = formats_->GetOptionsText(",");
  }
}

// ---------------------------------------------------------------------------
// The dialog object
// ---------------------------------------------------------------------------

TDirSelectDialog::TDirSelectDialog(bool AFileSearchDialog)
    : fileSearchDialog_(AFileSearchDialog),
      filterOptions_(AFileSearchDialog ? dsfoCollapsible : dsfoNone),
      strCaption_(AFileSearchDialog ? "Add Files from Folder" : "Select Directory") {}

// Defined here, where the window's type is complete, as the unique_ptr needs for deleting it.
TDirSelectDialog::~TDirSelectDialog() = default;

// Null except while Execute is running.
QDialog* TDirSelectDialog::Window() const { return window_.get(); }

// Blocks in exec until the window closes, and gives true only for OK. Each call builds a new
// window from the current fields, so choices carry over to the next call; since they are stored
// while editing, they also remain after Cancel.
bool TDirSelectDialog::Execute() {
  window_ = std::make_unique<TDirSelectDialogWindow>(*this);
  const int result = window_->exec();
  window_.reset();
  return result == QDialog::Accepted;
}

}  // namespace tally
