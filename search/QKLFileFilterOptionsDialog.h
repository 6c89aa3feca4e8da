#pragma once
// TFileFilterOptionsDialog: the modal dialog, built in code at every
// Execute, in which the user edits the file list's filters and their scope:
// the name filter (text or regular expression, with or without case), the
// extension filter (free text, or a choice of formats in four columns when
// FilterExtensionGeneral is set), subfolders, hidden files, text files only,
// whether the filters also apply to single added files, and what becomes of
// listed items after a change (always removed, never, or after asking).
//
// The object keeps every value in its properties: the caller fills them,
// runs Execute and reads them back when it returns 1 (OK). Every way of
// closing the window (OK, Cancel, Escape, the window manager) copies the
// controls into the properties, so after Cancel (2) they hold the edited
// values too; the extension text comes back trimmed, the name text as
// typed. Each Execute builds the window from the properties as they are
// then. OK with a name filter marked as a regular expression that does not
// compile shows the compiler's message and keeps the window open.
//
// Captions are properties with English defaults; the file list sets them
// from its texts.

#include "core/QKLBasic.h"

#include <cstdint>
#include <memory>
#include <string>

class QDialog;

namespace tally {

class TFileFilterOptionsDialogWindow;

class TFileFilterOptionsDialog {
 public:
  static constexpr int kWindowWidth = 400;
  static constexpr int kWindowHeight = 450;
  static constexpr int kMinWindowWidth = 250;
  static constexpr int kMinWindowHeight = 350;
  static constexpr int kFormatColumns = 4;
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;

  TFileFilterOptionsDialog();
  virtual ~TFileFilterOptionsDialog();
  TFileFilterOptionsDialog(const TFileFilterOptionsDialog&) = delete;
  TFileFilterOptionsDialog& operator=(const TFileFilterOptionsDialog&) = delete;

  // Builds the window, shows it modally; kResultOk or kResultCancel.
  int32_t Execute();
  // The open window while Execute runs, else nullptr.
  QDialog* Window() const;

  std::string FilterNameStr;
  bool FilterNameIsRegEx = false;
  bool FilterNameMatchCase = true;
  std::string FilterExtensionCurrent;
  std::string FilterExtensionGeneral;  // not empty: a format choice replaces the extension edit
  bool SearchSubDirs = true;
  bool AddHiddenFiles = false;
  bool AddOnlyTextFiles = false;
  bool ShowOptionOnlyTextFiles = false;
  bool ApplyFilterForSingleFiles = false;
  TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;

  // Captions.
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrCaption;
  std::string StrSearchSubDirs = "Search Subfolders";
  std::string StrExtension = "Extension";
  std::string StrFilterDesMultiCommaSemicolon;
  std::string StrIncludeHiddenFilesAndFolders = "Include Hidden Files and Folders";
  std::string StrInterpretAsRegex = "Interpret as Regular Expression";
  std::string StrName = "Name";
  std::string StrOptionen = "Options";
  std::string StrFormat = "Format";
  std::string StrMatchCase = "Match Case";
  std::string StrOnlyTextFiles = "Only Text Files";
  std::string StrAlways = "Always";
  std::string StrAsk = "Ask";
  std::string StrNever = "Never";
  std::string StrUpdateFileListAfterFilterChange = "Update File List after Filter Change";
  std::string StrApplicationApply = "Application";
  std::string StrSettings = "Settings";
  std::string StrUpdateN = "Update";
  std::string StrApplyFilterOnlyForFolderSearch;
  std::string StrApplyFilterAlsoForSingleFiles;

 private:
  std::unique_ptr<TFileFilterOptionsDialogWindow> window_;
};

}  // namespace tally
