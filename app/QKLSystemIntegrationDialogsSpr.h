#pragma once
// The save dialog of the main window's output commands, and the small
// dialog interface the main window shows its boxes through.
//
// ShowSaveFileDialog builds the title and filter of a save dialog from a
// format word ("TXT", "PNG") and, when asked to, confirms the replacement
// of an existing file. It never deletes the old file: it only checks that
// the file and its folder can be written, and the writer then replaces the
// file atomically, so a failed write keeps the old content.
//
// The dialogs themselves (file dialog, question, error box) go through
// TAppDialogs, so the logic runs in tests without showing a window;
// TQtAppDialogs is the real one (QFileDialog, the run-time question and
// message dialogs of the controls).
//
// The module also holds the autostart and file-association dialogs of the
// settings window's system-integration tab. They work through the back end
// of app/QKLSystemIntegration (a fake one in tests) and show their
// questions and reports through the run-time dialogs of the controls.

#include "core/QKLArrayObjects.h"

#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

class QPrinter;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace tally {

// The none marker (kNoneMarker of the controls): the one-character text
// holding U+0000, which callers compare with (not with "") to learn that
// nothing was chosen.
const std::string& NoneMarker();

// The modal boxes of the main window and its save dialog.
class TAppDialogs {
 public:
  virtual ~TAppDialogs();
  // A save dialog (the path must exist, no overwrite prompt of its own).
  // AFilter is in the form "Caption (*.ext)|*.ext" (caption and pattern
  // alternating, joined with "|"). Returns the chosen path, or "" when
  // the dialog was cancelled.
  virtual std::string SaveFileName(const std::string& ATitle, const std::string& AFilter,
                                   const std::string& AFolder, const std::string& AFileName,
                                   const std::string& ADefaultExt) = 0;
  // A question with two buttons; true only when AYes was chosen.
  virtual bool AskYesNo(const std::string& ACaption, const std::string& AMessage,
                        const std::string& AYes, const std::string& ANo) = 0;
  // An error box with an OK button.
  virtual void ShowError(const std::string& ACaption, const std::string& AMessage) = 0;
  // The print dialog titled ATitle, which sets up APrinter; true when the
  // user confirmed it.
  virtual bool SetUpPrinter(const std::string& ATitle, QPrinter& APrinter) = 0;
};

// The real dialogs. AParent (not owned, may be null) parents every box.
class TQtAppDialogs : public TAppDialogs {
 public:
  explicit TQtAppDialogs(QWidget* AParent = nullptr) : parent_(AParent) {}
  std::string SaveFileName(const std::string& ATitle, const std::string& AFilter,
                           const std::string& AFolder, const std::string& AFileName,
                           const std::string& ADefaultExt) override;
  bool AskYesNo(const std::string& ACaption, const std::string& AMessage, const std::string& AYes,
                const std::string& ANo) override;
  void ShowError(const std::string& ACaption, const std::string& AMessage) override;
  bool SetUpPrinter(const std::string& ATitle, QPrinter& APrinter) override;

 private:
  QWidget* parent_;
};

// The description of a format word by its file-type group, singular or
// plural: "Text File(s)" for the text group; for every other group the
// word in upper case and "-" first ("PNG-Image", "HTML-Web Pages",
// "XLSX-Documents", "DIF-Files").
std::string SaveFormatDescription(std::string_view AFormatWord, bool APlural);

// The dialog filter of a format word: AFilterText + " (*.ext)|*.ext", or
// the plural description as a dialog filter entry when AFilterText is "".
std::string SaveDialogFilter(std::string_view AFormatWord, std::string_view AFilterText);

// The pipe-separated filter as Qt's name filter list ("Caption (*.x);;...").
std::string PipeFilterToQtFilter(std::string_view AFilter);

// Shows the save dialog: title ATitle, else text 158 "Save as", a blank and
// the singular description; the default extension is the word in lower
// case. Returns the chosen path, or NoneMarker() when cancelled. With
// AConfirmOverwrite and an existing file the user is asked (texts 2, 120,
// 121, 147, 148); No gives NoneMarker(). On Yes the file is left in place
// for the writer to replace; when it or its folder cannot be written an
// error box (texts 7, 115, 132) follows and the result is NoneMarker().
std::string ShowSaveFileDialog(TAppDialogs& ADialogs, const std::string& ADefaultFileName,
                               const std::string& AFormatWord, const std::string& AInitialDir,
                               bool AConfirmOverwrite, const std::string& ATitle = {},
                               const std::string& AFilterText = {});

// ---------------------------------------------------------------------------
// System integration: autostart and file associations
// ---------------------------------------------------------------------------

enum TSystemIntegrationAutoStartOption { siAutoStartOff, siAutoStartNormal, siAutoStartTray };

// Offered options of the autostart dialog, summed.
inline constexpr int kAutoStartOfferOff = 1;
inline constexpr int kAutoStartOfferNormal = 2;
inline constexpr int kAutoStartOfferTray = 4;

// True when the program runs with administrator rights; otherwise shows
// texts 653 and 655 as information and returns false. Nothing restarts
// itself with raised rights (ARestartArguments is kept for callers).
bool RequireAdminRights(const std::string& ARestartArguments);

// The autostart state of the program as the dialog starts with it.
struct TAutostartState {
  TSystemIntegrationAutoStartOption Option = siAutoStartOff;
  bool ForAllUsers = false;
};
// Reads the state for N (blanks already removed): the entry N of each
// scope, in mode 1 also the shortcuts N and N + "Tray"; later findings win.
TAutostartState ReadAutostartState(const std::string& AName, const std::string& AProgramPath,
                                   int AMode);
// Removes every autostart entry of N, then writes the chosen one; true
// when all steps succeeded.
bool ApplyAutostartChoice(const std::string& AName, const std::string& AProgramPath, int AMode,
                          TSystemIntegrationAutoStartOption AOption, bool AForAllUsers);

// The dialog with the offered options and the two scopes. The all-users
// scope asks RequireAdminRights when chosen and stays disabled without them.
class TSystemIntegrationAutostartDialog : public QDialog {
 public:
  TSystemIntegrationAutostartDialog(int AOptions, const TAutostartState& AState,
                                    QWidget* AParent = nullptr);
  TSystemIntegrationAutoStartOption SelectedAutoStartOption() const;
  bool ForAllUsers() const;
  // The radio buttons (nullptr for an option not offered) and buttons.
  QRadioButton* OptionButton(TSystemIntegrationAutoStartOption AOption) const;
  QRadioButton* ScopeButton(bool AAllUsers) const;
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  void AllUsersToggled(bool AChecked);
  QRadioButton* options_[3] = {nullptr, nullptr, nullptr};
  QRadioButton* currentUser_ = nullptr;
  QRadioButton* allUsers_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// One row of the association dialog.
struct TSystemIntegrationFileAssociationsRec {
  std::string Extension;
  std::string Description;
  QPushButton* AssociateButton = nullptr;
  QPushButton* DeleteButton = nullptr;
  QWidget* StatusLabel = nullptr;  // a TColumnLabel
};
using TSystemIntegrationFileAssociationsRecArray =
    std::vector<TSystemIntegrationFileAssociationsRec>;

// The status text of a row (column-label mark-up) for the associated
// program AAssociated (kNoneMarker: none) and our program path.
std::string FileAssociationStatusText(const std::string& AExtension, const std::string& AAssociated,
                                      const std::string& AProgramPath);

class TSystemIntegrationFileAssociationsDialog : public QDialog {
 public:
  TSystemIntegrationFileAssociationsDialog(const std::string& AProgramName,
                                           const std::string& AProgramPath,
                                           const TKeyValueArrayObj& APairs,
                                           QWidget* AParent = nullptr);
  ~TSystemIntegrationFileAssociationsDialog() override;
  const TSystemIntegrationFileAssociationsRecArray& Rows() const { return rows_; }
  QPushButton* CloseButton() const { return close_; }
  // The handler of both row buttons: Tag i + 1 associates row i, Tag -(i + 1)
  // deletes its association.
  void AssociateButtonClick(int ATag);
  // Shows the state of row AIndex again.
  void RefreshRow(int AIndex);
  // True while the desktop databases are being updated after a change.
  bool UpdatesRunning() const { return updating_; }

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  std::string programName_;
  std::string programPath_;
  TSystemIntegrationFileAssociationsRecArray rows_;
  QPushButton* close_ = nullptr;
  bool updating_ = false;
};

// The entry points of the settings window's system-integration tab.
// AOptions: the offered options as a sum of kAutoStartOffer*; AMode 0 the
// autostart entry, 1 the startup shortcut. APairs: (extension, description).
// AParent (may be null) centres the dialog; the run-time dialogs' main
// window is used otherwise.
void ShowAutostartDialog(const std::string& AProgramName, const std::string& AProgramPath,
                         int AOptions, int AMode, QWidget* AParent = nullptr);
void ShowFileAssociationsDialog(const std::string& AProgramName, const std::string& AProgramPath,
                                const TKeyValueArrayObj& APairs, QWidget* AParent = nullptr);

}  // namespace tally
