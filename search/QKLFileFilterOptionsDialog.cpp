// The filter options dialog: its window is built in code at every Execute.
#include "search/QKLFileFilterOptionsDialog.h"

#include "controls/CheckBoxML.h"
#include "controls/PaddingButton.h"
#include "controls/QKLControlArranger.h"
#include "controls/QKLControlHelpers.h"
#include "controls/RadioButtonML.h"
#include "controls/RawPanel.h"
#include "search/OptionsPanel.h"
#include "search/QKLDirSelectDialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>

namespace tally {

namespace {

constexpr int kMargin = 10;        // left and right of every page control, around the pages
constexpr int kControlBelow = 5;   // below every page control
constexpr int kFirstHeaderAbove = 10;
constexpr int kHeaderAbove = 15;
constexpr int kButtonMinWidth = 75;
constexpr int kButtonPadding = 13;  // on each side of a button caption
constexpr int kButtonInner = 6;

// Properties hold UTF-8 and Qt controls hold UTF-16; this function and the next one convert at
// every crossing between them.
QString Q(const std::string& AText) { return QString::fromUtf8(AText); }
std::string S(const QString& AText) { return AText.toUtf8().toStdString(); }

// The controls of one page, stacked from the top in the order of adding.
class TPageStack {
 public:
  // The stack object is a short-lived helper of the window's constructor. It does not delete the
  // layout, which goes on serving the page after the helper is gone.
  explicit TPageStack(QWidget* APage) : layout_(new TAlignLayout(APage)) {}

  void Add(QWidget* AControl, int ATop = 0, int ALeft = kMargin) {
    // The running row number fixes the position, so the order of the Add calls is the order on
    // screen from top to bottom.
    layout_->AddWidget(AControl, alTop, {ALeft, ATop, kMargin, kControlBelow}, rows_++);
  }
  QLabel* Header(const std::string& ACaption, bool ABold = true) {
    auto* label = new QLabel(Q(ACaption));
    label->setWordWrap(true);
    if (ABold) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
      // rows_ is read before Add raises it, so only a header that opens the page gets the smaller
      // gap.
      Add(label, rows_ == 0 ? kFirstHeaderAbove : kHeaderAbove);
    } else {
      // A plain header gets no extra space above, which keeps it close to the bold header it
      // explains.
      Add(label);
    }
    return label;
  }
  // T needs a constructor taking the caption as std::string. The object name gives each box a
  // fixed identifier that does not change with the caption's language.
  template <class T>
  T* Box(const std::string& ACaption, bool AChecked, const char* AName) {
    auto* box = new T(ACaption);
    box->setObjectName(QString::fromLatin1(AName));
    box->setChecked(AChecked);
    Add(box);
    return box;
  }

 private:
  TAlignLayout* layout_;
  int rows_ = 0;
};

}  // namespace

// The window for one run of the dialog. Its constructor fills the controls from the owner's
// properties, and done writes them back, so between the two the properties do not follow the
// user's edits. The owner holds the window and outlives it, which keeps the reference d_ valid.
class TFileFilterOptionsDialogWindow : public QDialog {
 public:
  explicit TFileFilterOptionsDialogWindow(TFileFilterOptionsDialog& AOwner);

  void accept() override;
  void done(int AResult) override;

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  void StoreValues();

  TFileFilterOptionsDialog& d_;
  QLineEdit* nameEdit_ = nullptr;
  TCheckBoxML* matchCase_ = nullptr;
  TCheckBoxML* regEx_ = nullptr;
  // Exactly one of extensionEdit_ and formats_ is created, depending on FilterExtensionGeneral;
  // the other stays null, and StoreValues uses that to choose its source.
  QLineEdit* extensionEdit_ = nullptr;
  TOptionsPanel* formats_ = nullptr;
  TCheckBoxML* subDirs_ = nullptr;
  TCheckBoxML* hidden_ = nullptr;
  TCheckBoxML* textOnly_ = nullptr;
  TRadioButtonML* onlyFolderSearch_ = nullptr;
  TRadioButtonML* alsoSingleFiles_ = nullptr;
  TRadioButtonML* always_ = nullptr;
  TRadioButtonML* never_ = nullptr;
  TRadioButtonML* ask_ = nullptr;
  TPaddingButton* ok_ = nullptr;
  TPaddingButton* cancel_ = nullptr;
  bool shown_ = false;
};

// The dialog has no Qt parent, so the owner's unique_ptr alone is responsible for deleting it.
TFileFilterOptionsDialogWindow::TFileFilterOptionsDialogWindow(TFileFilterOptionsDialog& AOwner)
    : QDialog(nullptr), d_(AOwner) {
  setObjectName(QStringLiteral("FileFilterOptionsDialog"));
  setWindowTitle(Q(d_.StrCaption));
  setSizeGripEnabled(true);
  auto* layout = new TAlignLayout(this);

  // Button row: Cancel, then OK, at the left edge.
  auto* buttonRow = new TRawPanel();
  auto* buttons = new TAlignLayout(buttonRow);
  const auto makeButton = [](const std::string& ACaption, const char* AName) {
    auto* button = new TPaddingButton(Q(ACaption));
    button->setObjectName(QString::fromLatin1(AName));
    button->SetPaddingHorizontal(kButtonPadding);
    button->setMinimumWidth(kButtonMinWidth);
    return button;
  };
  cancel_ = makeButton(d_.StrCancel, "Cancel");
  // An auto-default button becomes the default one when it gets the focus. Switching this off for
  // Cancel keeps Enter in an edit field tied to OK.
  cancel_->setAutoDefault(false);
  ok_ = makeButton(d_.StrOk, "Ok");
  ok_->setAutoDefault(true);
  ok_->setDefault(true);
  buttons->AddWidget(cancel_, alLeft, {kButtonInner, kMargin, kButtonInner, kMargin}, 0);
  buttons->AddWidget(ok_, alLeft, {kMargin, kMargin, kButtonInner, kMargin}, 1);
  // Both buttons end in done, which is virtual, so Cancel stores the values as well; accept checks
  // the expression before it gets there.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  layout->AddWidget(buttonRow, alBottom);

  auto* pages = new QTabWidget();
  pages->setObjectName(QStringLiteral("Pages"));
  // No margin below the pages, because the buttons bring their own space above them.
  layout->AddWidget(pages, alClient, {kMargin, kMargin, kMargin, 0});

  // First page: name, extension or formats, options.
  auto* filterPage = new TRawPanel();
  filterPage->setObjectName(QStringLiteral("FilterPage"));
  TPageStack filter(filterPage);
  filter.Header(d_.StrName);
  nameEdit_ = new QLineEdit(Q(d_.FilterNameStr));
  nameEdit_->setObjectName(QStringLiteral("NameEdit"));
  filter.Add(nameEdit_);
  matchCase_ = filter.Box<TCheckBoxML>(d_.StrMatchCase, d_.FilterNameMatchCase, "MatchCase");
  regEx_ = filter.Box<TCheckBoxML>(d_.StrInterpretAsRegex, d_.FilterNameIsRegEx, "RegEx");
  // A general list limits what can be chosen, so its formats are offered for picking; without one
  // the user types extensions freely.
  if (!d_.FilterExtensionGeneral.empty()) {
    filter.Header(d_.StrFormat);
    formats_ = new TOptionsPanel();
    formats_->setObjectName(QStringLiteral("Formats"));
    formats_->SetColumns(TFileFilterOptionsDialog::kFormatColumns);
    formats_->SetOptions(d_.FilterExtensionCurrent, d_.FilterExtensionGeneral);
    filter.Add(formats_);
  } else {
    filter.Header(d_.StrExtension);
    extensionEdit_ = new QLineEdit(Q(d_.FilterExtensionCurrent));
    extensionEdit_->setObjectName(QStringLiteral("ExtensionEdit"));
    extensionEdit_->setToolTip(Q(d_.StrFilterDesMultiCommaSemicolon));
    extensionEdit_->setPlaceholderText(Q(d_.StrFilterDesMultiCommaSemicolon));
    filter.Add(extensionEdit_);
  }
  filter.Header(d_.StrOptionen);
  subDirs_ = filter.Box<TCheckBoxML>(d_.StrSearchSubDirs, d_.SearchSubDirs, "SubDirs");
  hidden_ = filter.Box<TCheckBoxML>(d_.StrIncludeHiddenFilesAndFolders, d_.AddHiddenFiles, "Hidden");
  textOnly_ = filter.Box<TCheckBoxML>(d_.StrOnlyTextFiles, d_.AddOnlyTextFiles, "TextOnly");
  // The box is hidden, not left out: StoreValues reads it in any case, and AddOnlyTextFiles then
  // comes back with the value it had.
  textOnly_->setVisible(d_.ShowOptionOnlyTextFiles);
  pages->addTab(filterPage, Q(d_.StrCaption));

  // Second page: where the filters apply, what a change does to the list.
  auto* settingsPage = new TRawPanel();
  settingsPage->setObjectName(QStringLiteral("SettingsPage"));
  TPageStack settings(settingsPage);
  settings.Header(d_.StrApplicationApply);
  // The two boxes get opposite states from one flag, so exactly one starts checked, and
  // StoreValues needs to read only the second.
  onlyFolderSearch_ = settings.Box<TRadioButtonML>(d_.StrApplyFilterOnlyForFolderSearch,
                                                   !d_.ApplyFilterForSingleFiles, "OnlyFolderSearch");
  alsoSingleFiles_ = settings.Box<TRadioButtonML>(d_.StrApplyFilterAlsoForSingleFiles,
                                                  d_.ApplyFilterForSingleFiles, "AlsoSingleFiles");
  settings.Header(d_.StrUpdateN);
  settings.Header(d_.StrUpdateFileListAfterFilterChange, false);
  // Qt radio buttons exclude each other among those with the same parent. On the settings page
  // itself, choosing "Always" would clear the choice between folder search and single files.
  auto* updateGroup = new TRawPanel();  // a group of its own
  updateGroup->setObjectName(QStringLiteral("UpdateGroup"));
  TPageStack update(updateGroup);
  always_ = update.Box<TRadioButtonML>(d_.StrAlways, d_.UpdateFileListAfterFilterChange == anaOptAlways,
                                       "Always");
  never_ = update.Box<TRadioButtonML>(d_.StrNever, d_.UpdateFileListAfterFilterChange == anaOptNever,
                                      "Never");
  ask_ = update.Box<TRadioButtonML>(d_.StrAsk, d_.UpdateFileListAfterFilterChange == anaOptAsk, "Ask");
  // The left margin is 0 because the boxes inside the group already have kMargin; otherwise they
  // would be indented twice.
  settings.Add(updateGroup, 0, 0);
  pages->addTab(settingsPage, Q(d_.StrSettings));

  setMinimumSize(TFileFilterOptionsDialog::kMinWindowWidth, TFileFilterOptionsDialog::kMinWindowHeight);
  resize(TFileFilterOptionsDialog::kWindowWidth, TFileFilterOptionsDialog::kWindowHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    // Centres on the area left free by panels and docks. For a free area of 1920 x 1040 at the
    // origin, the 400 x 450 window lands at (760, 295). Without a primary screen the placement is
    // left to the platform.
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TFileFilterOptionsDialogWindow::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  // A window can be shown more than once, for example after being hidden; the widths and the
  // initial focus are set only the first time, so a later show does not move the user's focus.
  if (shown_) return;
  shown_ = true;
  TControlArranger arranger;
  // The fitted width replaces kButtonMinWidth as the minimum, so that it follows the actual
  // caption.
  for (TPaddingButton* button : {ok_, cancel_}) button->setMinimumWidth(arranger.FitControlWidth(button));
  ok_->setFocus();
}

void TFileFilterOptionsDialogWindow::accept() {
  if (regEx_->isChecked()) {
    // Tests what the controls hold now, since the properties still have the values from before. An
    // empty result means that the expression compiles.
    const std::string error = RegExCompileError(S(nameEdit_->text()), matchCase_->isChecked());
    if (!error.empty()) {
      ShowMessageDialog(d_.StrCaption, error, d_.StrOk);
      nameEdit_->setFocus();
      // Returning without QDialog::accept keeps the window open, and as done is not reached,
      // nothing is stored.
      return;
    }
  }
  QDialog::accept();
}

void TFileFilterOptionsDialogWindow::done(int AResult) {
  // QDialog sends accept, reject and closing by the window manager through done, so this one call
  // covers every way out. It has to happen while the controls exist, before Execute destroys the
  // window.
  StoreValues();
  QDialog::done(AResult);
}

void TFileFilterOptionsDialogWindow::StoreValues() {
  // Both sources yield one text: the picked formats joined with ",", or the typed text without
  // outer spaces. The name below is not trimmed, as spaces can be part of what is searched for.
  d_.FilterExtensionCurrent = formats_ ? formats_->GetOptionsText(",") : Trim(S(extensionEdit_->text()));
  d_.SearchSubDirs = subDirs_->isChecked();
  d_.AddHiddenFiles = hidden_->isChecked();
  d_.AddOnlyTextFiles = textOnly_->isChecked();
  d_.ApplyFilterForSingleFiles = alsoSingleFiles_->isChecked();
  d_.FilterNameStr = S(nameEdit_->text());
  d_.FilterNameMatchCase = matchCase_->isChecked();
  d_.FilterNameIsRegEx = regEx_->isChecked();
  // If none of the three is checked, which happens when the property held another value at the
  // start, the property stays unchanged.
  if (always_->isChecked()) {
    d_.UpdateFileListAfterFilterChange = anaOptAlways;
  } else if (never_->isChecked()) {
    d_.UpdateFileListAfterFilterChange = anaOptNever;
  } else if (ask_->isChecked()) {
    d_.UpdateFileListAfterFilterChange = anaOptAsk;
  }
}

// ---------------------------------------------------------------------------
// The dialog object
// ---------------------------------------------------------------------------

TFileFilterOptionsDialog::TFileFilterOptionsDialog() = default;

// Defined here because the window class is complete only in this file, and unique_ptr needs that
// to delete it.
TFileFilterOptionsDialog::~TFileFilterOptionsDialog() = default;

QDialog* TFileFilterOptionsDialog::Window() const { return window_.get(); }

int32_t TFileFilterOptionsDialog::Execute() {
  // window_ is set before exec, so Window() returns the dialog while the nested event loop runs.
  window_ = std::make_unique<TFileFilterOptionsDialogWindow>(*this);
  const int result = window_->exec();
  window_.reset();
  // Qt's codes are mapped to the dialog's own: Accepted (1) gives 1, and Rejected (0) gives 2.
  return result == QDialog::Accepted ? kResultOk : kResultCancel;
}

}  // namespace tally
