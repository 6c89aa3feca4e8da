/*
 * Asks the user for save paths, printer settings, autostart choices and file associations, and
 * applies the last two to the desktop. ShowSaveFileDialog reaches the screen through the
 * TAppDialogs it is given and puts the overwrite question and the write check around the bare file
 * dialog. The system dialogs go through SystemIntegrationBackend(): state is read, shown in a
 * modal dialog and changed by the same back end. Autostart is written once, after Save, while
 * associations change at each button click and the desktop databases follow in the background.
 * NoneMarker() stands for a cancelled save as well as for an extension without a program.
 */
#include "app/QKLSystemIntegrationDialogsSpr.h"

#include "app/QKLSystemIntegration.h"
#include "controls/ColumnLabel.h"
#include "controls/QKLControlHelpers.h"
#include "controls/RadioButtonML.h"
#include "core/QKLBasic.h"
#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"
#include "lang/SprResGlobal.h"
#include "search/QKLFileExtensions.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tally {

namespace {

// Text ids of the dialog's captions and messages.
constexpr int32_t kTextConfirmation = 2;
constexpr int32_t kTextError = 7;
constexpr int32_t kTextFile = 9;
constexpr int32_t kTextFiles = 10;
constexpr int32_t kTextFileNotCreated = 115;
constexpr int32_t kTextFileExists = 120;
constexpr int32_t kTextOverwrite = 121;
constexpr int32_t kTextOk = 146;
constexpr int32_t kTextFileBlocked = 132;
constexpr int32_t kTextYes = 147;
constexpr int32_t kTextNo = 148;
constexpr int32_t kTextSaveAs = 158;
constexpr int32_t kTextWebPages = 484;
constexpr int32_t kTextWebPage = 487;
constexpr int32_t kTextTextFile = 479;
constexpr int32_t kTextTextFiles = 480;
constexpr int32_t kTextDocument = 492;
constexpr int32_t kTextDocuments = 493;
constexpr int32_t kTextImage = 498;
constexpr int32_t kTextImages = 499;
constexpr int32_t kTextFont = 503;
constexpr int32_t kTextFonts = 504;

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

// stat() follows symbolic links, so a link to a missing target counts as absent, as does a path in
// a folder we may not search.
bool PathExists(const std::string& APath) {
  struct stat st {};
  return ::stat(APath.c_str(), &st) == 0;
}

// Whether a file at APath can be replaced: the folder takes a new entry
// (the writer renames a temporary file over the target) and an existing
// target is writable by us and no folder. 0 when it can, else the system's
// error number that says why not.
int CanReplaceFile(const std::string& APath) {
  struct stat st {};
  // Folders are turned down first because a writable folder would pass both access() tests below.
  if (::stat(APath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  std::string folder, name;
  const bool split = SplitFolderAndName(APath, folder, name) && !folder.empty();
  // Making an entry in a folder needs write and search permission together. A name without a
  // folder part is tested against the current directory.
  if (::access(split ? folder.c_str() : ".", W_OK | X_OK) != 0) return errno;
  // A target that does not exist yet is fine. The existence test runs first, so errno here comes
  // from the access() call that failed.
  if (PathExists(APath) && ::access(APath.c_str(), W_OK) != 0) return errno;
  return 0;
}

}  // namespace

// The marker differs from an empty string, so callers must compare with NoneMarker() and not test
// empty().
const std::string& NoneMarker() { return kNoneMarker; }

TAppDialogs::~TAppDialogs() = default;

// Gives the chosen path, or an empty string on cancel; ShowSaveFileDialog turns that empty string
// into NoneMarker().
std::string TQtAppDialogs::SaveFileName(const std::string& ATitle, const std::string& AFilter,
                                        const std::string& AFolder, const std::string& AFileName,
                                        const std::string& ADefaultExt) {
  QFileDialog dialog(parent_, Q(ATitle));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // ShowSaveFileDialog asks about overwriting itself, with texts from the text table; without this
  // option the user would be asked twice.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setSizeGripEnabled(true);
  if (!AFolder.empty()) dialog.setDirectory(Q(AFolder));
  dialog.setNameFilter(Q(PipeFilterToQtFilter(AFilter)));
  // Qt adds this suffix to a typed name that has none, so the path returned, and with it the later
  // overwrite test, already carries the extension.
  dialog.setDefaultSuffix(Q(ADefaultExt));
  dialog.selectFile(Q(AFileName));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? std::string() : files.first().toStdString();
}

bool TQtAppDialogs::AskYesNo(const std::string& ACaption, const std::string& AMessage,
                             const std::string& AYes, const std::string& ANo) {
  // The qualifier is needed: inside the class a bare AskYesNo finds this four-argument member and
  // hides the free function.
  return tally::AskYesNo(ACaption, AMessage, AYes, ANo, true);
}

void TQtAppDialogs::ShowError(const std::string& ACaption, const std::string& AMessage) {
  // An empty text would leave the button without a caption.
  const std::string ok = Text(kTextOk);
  ShowMessageDialog(ACaption, AMessage, ok.empty() ? std::string("OK") : ok);
}

// The dialog works directly on APrinter, so an accepted dialog leaves the user's settings in the
// caller's object.
bool TQtAppDialogs::SetUpPrinter(const std::string& ATitle, QPrinter& APrinter) {
  QPrintDialog dialog(&APrinter, parent_);
  dialog.setWindowTitle(Q(ATitle));
  return dialog.exec() == QDialog::Accepted;
}

// Names a file format for titles and filters. The format word goes in upper case before the
// group's text: a "png" that falls into the image group gives "PNG-" plus the text kTextImages in
// the plural. An extension of no listed group keeps the general file or files text.
std::string SaveFormatDescription(std::string_view AFormatWord, bool APlural) {
  const int32_t group = GetFileTypeGroupByExtension(AFormatWord);
  int32_t id = APlural ? kTextFiles : kTextFile;
  switch (group) {
    // Text formats return at once because their text stands alone, without the format word and
    // hyphen.
    case kFileTypeGroupText: return Text(APlural ? kTextTextFiles : kTextTextFile);
    case kFileTypeGroupImage: id = APlural ? kTextImages : kTextImage; break;
    case kFileTypeGroupDocument: id = APlural ? kTextDocuments : kTextDocument; break;
    case kFileTypeGroupWebsite: id = APlural ? kTextWebPages : kTextWebPage; break;
    case kFileTypeGroupFont: id = APlural ? kTextFonts : kTextFont; break;
    default: break;
  }
  return ASCIIUpperCase(AFormatWord) + "-" + Text(id);
}

// Builds one "caption|pattern" pair. The word "PDF" with the filter text "Report" gives "Report
// (*.pdf)|*.pdf"; without a filter text the plural description becomes the caption.
std::string SaveDialogFilter(std::string_view AFormatWord, std::string_view AFilterText) {
  const std::string ext = ASCIILowerCase(AFormatWord);
  if (AFilterText.empty()) return MakeDialogFilterEntry(SaveFormatDescription(AFormatWord, true), ext);
  return std::string(AFilterText) + " (*." + ext + ")|*." + ext;
}

// Turns "caption|pattern|caption|pattern" into Qt's list separated by ";;". Only the captions are
// kept, since Qt reads the patterns from the parentheses in them: "Text (*.txt)|*.txt|All (*)|*"
// becomes "Text (*.txt);;All (*)". A caption must therefore carry its pattern in parentheses.
std::string PipeFilterToQtFilter(std::string_view AFilter) {
  std::string out;
  size_t start = 0;
  bool caption = true;
  while (start <= AFilter.size()) {
    size_t bar = AFilter.find('|', start);
    // The last part has no bar after it and runs to the end; start then becomes size + 1, which
    // ends the loop. An empty filter makes one pass and gives an empty result.
    if (bar == std::string_view::npos) bar = AFilter.size();
    const std::string_view part = AFilter.substr(start, bar - start);
    if (caption && !part.empty()) {
      if (!out.empty()) out += ";;";
      out += part;
    }
    // Flips for empty parts too, otherwise one empty caption would make the following patterns
    // pass for captions.
    caption = !caption;
    start = bar + 1;
  }
  return out;
}

// Returns the path to write to, or NoneMarker() when the user cancels, declines to overwrite, or
// the existing file cannot be replaced. Nothing is created or changed here. A new path, or any
// path when AConfirmOverwrite is false, is returned without the write check, so the caller still
// has to handle a failed write.
std::string ShowSaveFileDialog(TAppDialogs& ADialogs, const std::string& ADefaultFileName,
                               const std::string& AFormatWord, const std::string& AInitialDir,
                               bool AConfirmOverwrite, const std::string& ATitle,
                               const std::string& AFilterText) {
  const std::string title =
      ATitle.empty() ? Text(kTextSaveAs) + " " + SaveFormatDescription(AFormatWord, false) : ATitle;
  const std::string chosen =
      ADialogs.SaveFileName(title, SaveDialogFilter(AFormatWord, AFilterText), AInitialDir,
                            ADefaultFileName, ASCIILowerCase(AFormatWord));
  if (chosen.empty()) return NoneMarker();
  if (AConfirmOverwrite && PathExists(chosen)) {
    const std::string question = Text(kTextFileExists) + "\r\n\r\n" + chosen + "\r\n\r\n" +
                                 Text(kTextOverwrite);
    // Declining ends the whole call; the file dialog is not opened a second time.
    if (!ADialogs.AskYesNo(Text(kTextConfirmation), question, Text(kTextYes), Text(kTextNo))) {
      return NoneMarker();
    }
    // Checked after the user agreed, so a file that cannot be replaced is reported before the
    // caller starts writing.
    if (const int why = CanReplaceFile(chosen); why != 0) {
      // The system's reason after the text table's guess.
      ADialogs.ShowError(Text(kTextError), Text(kTextFileNotCreated) + "\r\n\r\n" + chosen +
                                               "\r\n\r\n" + Text(kTextFileBlocked) + "\r\n\r\n" +
                                               SystemErrorText(why));
      return NoneMarker();
    }
  }
  return chosen;
}

// ---------------------------------------------------------------------------
// System integration dialogs
// ---------------------------------------------------------------------------

namespace {

constexpr int32_t kTextInformation = 1;
constexpr int32_t kTextWarning = 3;
constexpr int32_t kTextOptions = 19;
constexpr int32_t kTextCancel = 154;
constexpr int32_t kTextSave = 157;
constexpr int32_t kTextClose = 176;
constexpr int32_t kTextStatus = 194;
constexpr int32_t kTextFileExtension = 244;
constexpr int32_t kTextFileAssociations = 623;
constexpr int32_t kTextAssociated = 626;
constexpr int32_t kTextNotAssociated = 627;
constexpr int32_t kTextAssociatedOther = 628;
constexpr int32_t kTextAssociate = 629;
constexpr int32_t kTextDeleteAssociation = 630;
constexpr int32_t kTextAssociateDone = 631;
constexpr int32_t kTextAssociateFailed = 632;
constexpr int32_t kTextDeleteDone = 633;
constexpr int32_t kTextDeleteFailed = 634;
constexpr int32_t kTextAssociatedWith = 635;
constexpr int32_t kTextTakeOver = 636;
constexpr int32_t kTextNoAutoStart = 644;
constexpr int32_t kTextNormalAutoStart = 645;
constexpr int32_t kTextTrayAutoStart = 646;
constexpr int32_t kTextAutoStartDone = 647;
constexpr int32_t kTextAutoStartFailed = 648;
constexpr int32_t kTextAutoStartSettings = 650;
constexpr int32_t kTextCurrentUser = 651;
constexpr int32_t kTextAllUsers = 652;
constexpr int32_t kTextNeedsAdmin = 653;
constexpr int32_t kTextNotAdmin = 655;

// Shortcut kinds of the two autostart folders.
constexpr int kKindUserAutostart = 1;
constexpr int kKindCommonAutostart = 3;
// ApplyAutostartChoice writes this argument and ReadAutostartState compares with it exactly.
// Changing it would make entries already on disk read back as normal autostart.
const char* const kTrayArgument = "-tray";
const char* const kRestartArguments = "-wait750";

std::string OkCaption() {
  const std::string ok = Text(kTextOk);
  return ok.empty() ? std::string("OK") : ok;
}

// Shows the outcome as information or as an error. With the default empty AExt, "<EXT>"
// placeholders in the text are simply removed.
void Report(bool AOk, int32_t AOkText, int32_t AFailText, const std::string& AExt = {}) {
  const auto fill = [&](int32_t AId) {
    return ReplaceTextEx(Text(AId), "<EXT>", AExt, rfReplaceAll);
  };
  ShowMessageDialog(Text(AOk ? kTextInformation : kTextError), fill(AOk ? AOkText : AFailText),
                    OkCaption());
}

QLabel* BoldLabel(const std::string& AText, QWidget* AParent) {
  // AParent owns the label, so callers need not delete it.
  auto* label = new QLabel(Q(AText), AParent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setWordWrap(true);
  return label;
}

// Without an active window this is still null, and the dialog then opens without a parent.
QWidget* DialogParent(QWidget* AParent) {
  return AParent != nullptr ? AParent : QApplication::activeWindow();
}

void SetUpDialogWindow(QDialog& ADialog, int32_t ACaption, int AMinWidth) {
  ADialog.setWindowTitle(Q(Text(ACaption)));
  // This replaces the whole set of flags, so each wanted title bar element is named. Qt hides a
  // visible window when its flags change, which is why this belongs in the constructors, before
  // the dialog is shown.
  ADialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  ADialog.setMinimumWidth(AMinWidth);
}

}  // namespace

// False means the user has already been told, so callers only have to take back the choice and
// need no message of their own.
bool RequireAdminRights(const std::string& ARestartArguments) {
  (void)ARestartArguments;  // nothing restarts itself with raised rights
  if (SystemIntegrationBackend().IsUserAdmin()) return true;
  ShowMessageDialog(Text(kTextInformation), Text(kTextNeedsAdmin) + " " + Text(kTextNotAdmin),
                    OkCaption());
  return false;
}

// Collects what is set up now; each later find overwrites an earlier one, so the order of the
// lookups decides when several entries exist. In mode 1 the shortcuts are looked up after the
// autostart entries and win over them.
TAutostartState ReadAutostartState(const std::string& AName, const std::string& AProgramPath,
                                   int AMode) {
  TSystemIntegrationBackend& b = SystemIntegrationBackend();
  TAutostartState state;
  const auto found = [&](TSystemIntegrationAutoStartOption AOption, bool AAllUsers) {
    state.Option = AOption;
    state.ForAllUsers = AAllUsers;
  };
  // The user's scope comes first, so an entry for all users wins. A user entry with "-tray" beside
  // a plain one for all users gives normal autostart for all users.
  for (const bool allUsers : {false, true}) {
    std::string args;
    // Only a command whose arguments are exactly "-tray" counts as tray start; other or no
    // arguments count as normal.
    if (b.GetAutostartEntry(AName, AProgramPath, allUsers, args))
      found(args == kTrayArgument ? siAutoStartTray : siAutoStartNormal, allUsers);
  }
  if (AMode == 1) {
    // ShortcutExists tells nothing about arguments, so the tray variant has a name of its own:
    // "MyTool" and "MyToolTray". Within a scope the tray shortcut is asked last and wins.
    const std::string tray = AName + "Tray";
    if (b.ShortcutExists(AName, kKindUserAutostart, {})) found(siAutoStartNormal, false);
    if (b.ShortcutExists(tray, kKindUserAutostart, {})) found(siAutoStartTray, false);
    if (b.ShortcutExists(AName, kKindCommonAutostart, {})) found(siAutoStartNormal, true);
    if (b.ShortcutExists(tray, kKindCommonAutostart, {})) found(siAutoStartTray, true);
  }
  return state;
}

// Removes the old settings in both scopes, then writes the new one, so that no second entry starts
// the program twice. The first failed removal stops everything that follows, and nothing new is
// written.
bool ApplyAutostartChoice(const std::string& AName, const std::string& AProgramPath, int AMode,
                          TSystemIntegrationAutoStartOption AOption, bool AForAllUsers) {
  TSystemIntegrationBackend& b = SystemIntegrationBackend();
  const std::string tray = AName + "Tray";
  // Deleting an absent entry succeeds, so a user without administrator rights gets past this line
  // when no entry for all users exists. If one exists and cannot be removed, the user's own entry
  // is still untouched.
  bool ok = b.SetAutostartEntry(AName, AProgramPath, {}, true, true);
  if (ok) ok = b.SetAutostartEntry(AName, AProgramPath, {}, true, false);
  // Both names have to go, because switching from tray to normal start changes the shortcut's
  // name. In other modes shortcuts are left alone.
  if (AMode == 1) {
    for (const int kind : {kKindUserAutostart, kKindCommonAutostart}) {
      if (ok) ok = b.DeleteShortcut(AName, kind, {});
      if (ok) ok = b.DeleteShortcut(tray, kind, {});
    }
  }
  // For the off choice the removal was the whole job, so its result is the answer.
  if (!ok || AOption == siAutoStartOff) return ok;
  const bool isTray = AOption == siAutoStartTray;
  if (AMode == 1)
    return b.CreateShortcut(AProgramPath, isTray ? kTrayArgument : "", isTray ? tray : AName, {},
                            AForAllUsers ? kKindCommonAutostart : kKindUserAutostart);
  return b.SetAutostartEntry(AName, AProgramPath, isTray ? kTrayArgument : "", false, AForAllUsers);
}

// Builds the window from AState and offers only the start options whose bits are set in AOptions.
// The constructor and the buttons change nothing on the system; the caller reads the choice after
// exec().
TSystemIntegrationAutostartDialog::TSystemIntegrationAutostartDialog(int AOptions,
                                                                     const TAutostartState& AState,
                                                                     QWidget* AParent)
    : QDialog(AParent) {
  SetUpDialogWindow(*this, kTextAutoStartSettings, 450);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(5);
  layout->addWidget(BoldLabel(Text(kTextAutoStartSettings), this));
  const struct {
    int Offer;
    int32_t TextId;
    TSystemIntegrationAutoStartOption Option;
  } kOptions[] = {{kAutoStartOfferOff, kTextNoAutoStart, siAutoStartOff},
                  {kAutoStartOfferNormal, kTextNormalAutoStart, siAutoStartNormal},
                  {kAutoStartOfferTray, kTextTrayAutoStart, siAutoStartTray}};
  // Radio buttons exclude each other among children of one parent. The options and the scopes need
  // separate boxes, or choosing a scope would uncheck the option.
  auto* optionBox = new QWidget(this);
  auto* optionLayout = new QVBoxLayout(optionBox);
  optionLayout->setContentsMargins(0, 0, 0, 0);
  for (const auto& o : kOptions) {
    // An option not offered gets no button, so readers of options_ must expect a null pointer. If
    // the current state is such an option, no button starts out checked.
    if ((AOptions & o.Offer) == 0) continue;
    auto* radio = new TRadioButtonML(Text(o.TextId), optionBox);
    radio->setChecked(AState.Option == o.Option);
    optionLayout->addWidget(radio);
    options_[o.Option] = radio;
  }
  layout->addWidget(optionBox);
  auto* optionsLabel = BoldLabel(Text(kTextOptions), this);
  layout->addSpacing(5);
  layout->addWidget(optionsLabel);
  auto* scopeBox = new QWidget(this);
  auto* scopeLayout = new QVBoxLayout(scopeBox);
  scopeLayout->setContentsMargins(0, 0, 0, 0);
  currentUser_ = new TRadioButtonML(Text(kTextCurrentUser), scopeBox);
  allUsers_ = new TRadioButtonML(Text(kTextAllUsers), scopeBox);
  currentUser_->setChecked(!AState.ForAllUsers);
  allUsers_->setChecked(AState.ForAllUsers);
  scopeLayout->addWidget(currentUser_);
  scopeLayout->addWidget(allUsers_);
  layout->addWidget(scopeBox);
  // Connected after the initial setChecked() calls, so opening the dialog on an existing entry for
  // all users does not bring up the administrator message.
  connect(allUsers_, &QRadioButton::toggled, this, [this](bool c) { AllUsersToggled(c); });

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  save_ = new QPushButton(Q(Text(kTextSave)), this);
  cancel_ = new QPushButton(Q(Text(kTextCancel)), this);
  save_->setDefault(true);
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);
  layout->addSpacing(5);
  layout->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Allows the scope of all users only with administrator rights; otherwise the choice falls back to
// the current user. Unchecking returns before the rights are asked, so it shows no message.
void TSystemIntegrationAutostartDialog::AllUsersToggled(bool AChecked) {
  if (!AChecked || RequireAdminRights(kRestartArguments)) return;
  // Checking this button unchecks the other one, which calls this method again with false; that
  // call returns at the first test.
  currentUser_->setChecked(true);
  // Stays disabled while the dialog lives, so the message does not come up again.
  allUsers_->setEnabled(false);
}

// Gives siAutoStartOff when neither of the two start buttons exists and is checked, which includes
// the case that nothing is selected.
TSystemIntegrationAutoStartOption TSystemIntegrationAutostartDialog::SelectedAutoStartOption()
    const {
  if (options_[siAutoStartTray] && options_[siAutoStartTray]->isChecked()) return siAutoStartTray;
  if (options_[siAutoStartNormal] && options_[siAutoStartNormal]->isChecked())
    return siAutoStartNormal;
  return siAutoStartOff;
}

bool TSystemIntegrationAutostartDialog::ForAllUsers() const { return allUsers_->isChecked(); }

// Null for an option that was not offered.
QRadioButton* TSystemIntegrationAutostartDialog::OptionButton(
    TSystemIntegrationAutoStartOption AOption) const {
  return options_[AOption];
}

QRadioButton* TSystemIntegrationAutostartDialog::ScopeButton(bool AAllUsers) const {
  return AAllUsers ? allUsers_ : currentUser_;
}

void TSystemIntegrationAutostartDialog::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  adjustSize();
}

// Builds the status of one row as tab-separated columns. The "\b" and "\c" marks are meant for a
// TColumnLabel with formatting enabled. There are three cases: no program, our program (paths
// compared without regard to case), or another program, whose path follows on a line of its own.
std::string FileAssociationStatusText(const std::string& AExtension, const std::string& AAssociated,
                                      const std::string& AProgramPath) {
  std::string r = Text(kTextFileExtension) + ":\t" + ASCIIUpperCase(AExtension) + "\r\n" +
                  Text(kTextStatus) + ": \t";
  if (AAssociated == NoneMarker())
    r += "\\b\\c9B0000 " + Text(kTextNotAssociated);
  else if (UTF8UpperCase(AAssociated) == UTF8UpperCase(AProgramPath))
    r += "\\b\\c007500 " + Text(kTextAssociated);
  else
    r += "\\b\\c9B0000 " + Text(kTextAssociatedOther) + "\r\n \t" + AAssociated;
  return r;
}

TSystemIntegrationFileAssociationsDialog::TSystemIntegrationFileAssociationsDialog(
    const std::string& AProgramName, const std::string& AProgramPath,
    const TKeyValueArrayObj& APairs, QWidget* AParent)
    : QDialog(AParent), programName_(AProgramName), programPath_(AProgramPath) {
  SetUpDialogWindow(*this, kTextFileAssociations, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(5);
  // Each pair makes one row, with the extension as key and the description as value. Rows keep the
  // order of APairs, so i is also the index in rows_.
  for (int i = 0; i < APairs.Count(); ++i) {
    TSystemIntegrationFileAssociationsRec rec;
    rec.Extension = APairs.GetKey(i);
    rec.Description = APairs.GetValue(i);
    if (i > 0) layout->addSpacing(5);
    layout->addWidget(BoldLabel(rec.Description, this));
    auto* status = new TColumnLabel(this);
    status->SetFormattingEnabled(true);
    layout->addWidget(status);
    rec.StatusLabel = status;
    auto* row = new QHBoxLayout();
    rec.AssociateButton = new QPushButton(Q(Text(kTextAssociate)), this);
    rec.DeleteButton = new QPushButton(Q(Text(kTextDeleteAssociation)), this);
    row->addWidget(rec.AssociateButton);
    row->addWidget(rec.DeleteButton);
    row->addStretch(1);
    layout->addLayout(row);
    // The sign of the tag carries the action and its size the row plus one, since zero has no
    // sign: row 0 sends 1 to associate and -1 to delete.
    connect(rec.AssociateButton, &QPushButton::clicked, this,
            [this, i] { AssociateButtonClick(i + 1); });
    connect(rec.DeleteButton, &QPushButton::clicked, this,
            [this, i] { AssociateButtonClick(-(i + 1)); });
    // The record must be stored before RefreshRow runs, because that method looks it up in rows_
    // and ignores an index past the end.
    rows_.push_back(rec);
    RefreshRow(i);
  }
  auto* bottom = new QHBoxLayout();
  bottom->addStretch(1);
  close_ = new QPushButton(Q(Text(kTextClose)), this);
  bottom->addWidget(close_);
  layout->addSpacing(5);
  layout->addLayout(bottom);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

TSystemIntegrationFileAssociationsDialog::~TSystemIntegrationFileAssociationsDialog() {
  // Drops just the records; the widgets are children of the dialog and are deleted with it.
  rows_.clear();
}

// Asks the back end again instead of relying on the last action, so the row shows what the system
// reports. An index out of range is ignored.
void TSystemIntegrationFileAssociationsDialog::RefreshRow(int AIndex) {
  if (AIndex < 0 || AIndex >= static_cast<int>(rows_.size())) return;
  TSystemIntegrationFileAssociationsRec& rec = rows_[static_cast<std::size_t>(AIndex)];
  const std::string associated = SystemIntegrationBackend().GetFileAssociationText(rec.Extension);
  // Uses the same comparison as FileAssociationStatusText, so the text and the buttons agree.
  // Exactly one of the two buttons is enabled afterwards.
  const bool ours =
      associated != NoneMarker() && UTF8UpperCase(associated) == UTF8UpperCase(programPath_);
  // The cast holds because the constructor stores only TColumnLabel objects in StatusLabel.
  static_cast<TColumnLabel*>(rec.StatusLabel)
      ->SetCaption(FileAssociationStatusText(rec.Extension, associated, programPath_));
  rec.AssociateButton->setEnabled(!ours);
  rec.DeleteButton->setEnabled(ours);
}

// Handles both buttons of a row: a positive tag associates, a negative one deletes. The files are
// changed first, then the row is refreshed, the database update started and the result reported.
void TSystemIntegrationFileAssociationsDialog::AssociateButtonClick(int ATag) {
  // Tags 3 and -3 both give index 2. Tag 0 would give -1 and is turned away on the next line
  // before rows_ is read.
  const int index = ATag < 1 ? -ATag - 1 : ATag - 1;
  if (ATag == 0 || index >= static_cast<int>(rows_.size())) return;
  TSystemIntegrationBackend& b = SystemIntegrationBackend();
  // A copy, so the values stay valid while the question below is open.
  const TSystemIntegrationFileAssociationsRec rec = rows_[static_cast<std::size_t>(index)];
  const std::string ext = ASCIIUpperCase(rec.Extension);
  bool ok = false;
  if (ATag < 1) {
    // No notification is asked for here or when registering, because that would block until the
    // database tools end; the background update below takes its place.
    ok = b.UnregisterFileAssociation(rec.Extension, false);
  } else {
    const std::string current = b.GetFileAssociationText(rec.Extension);
    // The question comes up only when another program holds the extension. A free extension, or
    // one that is already ours, is registered without asking.
    if (current != NoneMarker() && UTF8UpperCase(current) != UTF8UpperCase(programPath_)) {
      const auto fill = [&](int32_t AId) {
        return ReplaceTextEx(Text(AId), "<EXT>", ext, rfReplaceAll);
      };
      const std::string question =
          fill(kTextAssociatedWith) + "\r\n\r\n" + current + "\r\n\r\n" + fill(kTextTakeOver);
      // Declining leaves everything as it was, and no result is reported.
      if (!AskYesNo(Text(kTextWarning), question, Text(kTextYes), Text(kTextNo), true)) return;
    }
    // The association id is derived from this description: "Tallyscope" and "Settings" give the id
    // "TallyscopeSettings". Changing how the text is put together would therefore register under a
    // different id.
    ok = b.RegisterFileAssociation(rec.Extension, programName_ + " " + rec.Description,
                                   programPath_, false, {}, "%1");
  }
  // Runs after a failure too, since the buttons must match whatever state was left behind.
  RefreshRow(index);
  if (ok) {
    // The desktop databases follow in the background; the rows show their
    // state again when they are done.
    updating_ = true;
    // The update belongs to the back end and can outlast the dialog. The QPointer turns null when
    // the dialog is destroyed, and the callback then does nothing.
    QPointer<TSystemIntegrationFileAssociationsDialog> self(this);
    // The callback may run within this call when no database tool is installed, so updating_ has
    // to be set beforehand.
    b.StartDatabaseUpdates([self] {
      if (!self) return;
      self->updating_ = false;
      for (int i = 0; i < static_cast<int>(self->rows_.size()); ++i) self->RefreshRow(i);
    });
  }
  // Tells whether our own files were changed; it does not wait for the database update or reflect
  // its result.
  if (ATag < 1)
    Report(ok, kTextDeleteDone, kTextDeleteFailed);
  else
    Report(ok, kTextAssociateDone, kTextAssociateFailed, ext);
}

void TSystemIntegrationFileAssociationsDialog::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  adjustSize();
  // With the focus on Close, pressing Enter right after opening closes the dialog instead of
  // changing an association.
  if (close_ != nullptr) close_->setFocus();
}

void ShowAutostartDialog(const std::string& AProgramName, const std::string& AProgramPath,
                         int AOptions, int AMode, QWidget* AParent) {
  // Reading and writing must use this same reduced name ("My Tool" becomes "MyTool"), or the
  // existing entry would not be found again.
  const std::string name = AutostartName(AProgramName);
  TSystemIntegrationAutostartDialog dialog(AOptions, ReadAutostartState(name, AProgramPath, AMode),
                                           DialogParent(AParent));
  // Cancel ends here with nothing written and nothing reported.
  if (dialog.exec() != QDialog::Accepted) return;
  const bool ok = ApplyAutostartChoice(name, AProgramPath, AMode, dialog.SelectedAutoStartOption(),
                                       dialog.ForAllUsers());
  Report(ok, kTextAutoStartDone, kTextAutoStartFailed);
}

void ShowFileAssociationsDialog(const std::string& AProgramName, const std::string& AProgramPath,
                                const TKeyValueArrayObj& APairs, QWidget* AParent) {
  TSystemIntegrationFileAssociationsDialog dialog(AProgramName, AProgramPath, APairs,
                                                  DialogParent(AParent));
  // The result is ignored because each click has already taken effect; closing has nothing to save
  // or undo.
  dialog.exec();
}

}  // namespace tally
