#pragma once
// TDirSelectDialog: the modal folder dialog, built anew at every Execute, in
// which the user picks a folder from a folder tree or types its path. In its
// file-search form it also offers the search options: subfolders, a name
// filter (text or regular expression, with or without case), an extension
// filter (free text, or a choice of formats when FilterExtensionGeneral is
// set), hidden files and folders, and text files only.
//
// The object keeps every value in its properties: the caller fills them,
// runs Execute and reads them back when it returns true. The properties
// follow the user's edits while the window is open, so after Cancel they
// hold the edited values too (callers copy them back only on true).
// InitialDir is always the text of the path edit: it can be any text, an
// empty one or a folder that does not exist; callers check it.
//
// The path edit and the tree drive each other: typing moves the tree after
// a short pause (200 ms) when the text is an existing folder, Enter moves it
// at once (and never presses a button); selecting in the tree writes its
// path to the edit only while the edit does not have the focus, so typing
// is never overwritten. OK with a name filter marked as a regular
// expression that does not compile shows the compiler's message and keeps
// the window open.
//
// Captions are properties with English defaults; TDirSelectDialogSpr takes
// them from the text table.

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

class QDialog;

namespace tally {

enum TDirSelectDialogFilterOptions {
  dsfoNone,         // as dsfoCollapsible
  dsfoCollapsible,  // options column hidden, opened by the filter button
  dsfoVisible,      // options column shown from the start
};

class TDirSelectDialogWindow;

class TDirSelectDialog {
 public:
  static constexpr int kWindowWidth = 400;
  static constexpr int kWindowHeight = 550;
  static constexpr int kMinWindowWidth = 400;
  static constexpr int kMinWindowHeight = 350;
  static constexpr int kFilterWidening = 200;      // the filter button widens the window by this
  static constexpr int kPathTypingDelayMs = 200;   // pause after typing before the tree follows

  explicit TDirSelectDialog(bool AFileSearchDialog);
  virtual ~TDirSelectDialog();
  TDirSelectDialog(const TDirSelectDialog&) = delete;
  TDirSelectDialog& operator=(const TDirSelectDialog&) = delete;

  // Builds the window, shows it modally; true when it was closed with OK.
  bool Execute();
  // The open window while Execute runs, else nullptr.
  QDialog* Window() const;

  bool FileSearchDialog() const { return fileSearchDialog_; }

  const std::string& InitialDir() const { return initialDir_; }
  void SetInitialDir(const std::string& AValue) { initialDir_ = AValue; }
  bool SearchSubDirs() const { return searchSubDirs_; }
  void SetSearchSubDirs(bool AValue) { searchSubDirs_ = AValue; }
  bool AddHiddenFiles() const { return addHiddenFiles_; }
  void SetAddHiddenFiles(bool AValue) { addHiddenFiles_ = AValue; }
  bool AddOnlyTextFiles() const { return addOnlyTextFiles_; }
  void SetAddOnlyTextFiles(bool AValue) { addOnlyTextFiles_ = AValue; }
  bool ShowOptionOnlyTextFiles() const { return showOptionOnlyTextFiles_; }
  void SetShowOptionOnlyTextFiles(bool AValue) { showOptionOnlyTextFiles_ = AValue; }
  const std::string& FilterExtensionCurrent() const { return filterExtensionCurrent_; }
  void SetFilterExtensionCurrent(const std::string& AValue) { filterExtensionCurrent_ = AValue; }
  const std::string& FilterExtensionGeneral() const { return filterExtensionGeneral_; }
  void SetFilterExtensionGeneral(const std::string& AValue) { filterExtensionGeneral_ = AValue; }
  const std::string& FilterNameStr() const { return filterNameStr_; }
  void SetFilterNameStr(const std::string& AValue) { filterNameStr_ = AValue; }
  bool FilterNameIsRegEx() const { return filterNameIsRegEx_; }
  void SetFilterNameIsRegEx(bool AValue) { filterNameIsRegEx_ = AValue; }
  bool FilterNameMatchCase() const { return filterNameMatchCase_; }
  void SetFilterNameMatchCase(bool AValue) { filterNameMatchCase_ = AValue; }
  TDirSelectDialogFilterOptions FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(TDirSelectDialogFilterOptions AValue) { filterOptions_ = AValue; }

  // Captions.
  const std::string& StrCaption() const { return strCaption_; }
  void SetStrCaption(const std::string& AValue) { strCaption_ = AValue; }
  const std::string& StrOk() const { return strOk_; }
  void SetStrOk(const std::string& AValue) { strOk_ = AValue; }
  const std::string& StrCancel() const { return strCancel_; }
  void SetStrCancel(const std::string& AValue) { strCancel_ = AValue; }
  const std::string& StrSearchSubDirs() const { return strSearchSubDirs_; }
  void SetStrSearchSubDirs(const std::string& AValue) { strSearchSubDirs_ = AValue; }
  const std::string& StrExtension() const { return strExtension_; }
  void SetStrExtension(const std::string& AValue) { strExtension_ = AValue; }
  const std::string& StrFilterDesMultiCommaSemicolon() const { return strFilterDesMultiCommaSemicolon_; }
  void SetStrFilterDesMultiCommaSemicolon(const std::string& AValue) {
    strFilterDesMultiCommaSemicolon_ = AValue;
  }
  const std::string& StrIncludeHiddenFilesAndFolders() const { return strIncludeHiddenFilesAndFolders_; }
  void SetStrIncludeHiddenFilesAndFolders(const std::string& AValue) {
    strIncludeHiddenFilesAndFolders_ = AValue;
  }
  const std::string& StrInterpretAsRegex() const { return strInterpretAsRegex_; }
  void SetStrInterpretAsRegex(const std::string& AValue) { strInterpretAsRegex_ = AValue; }
  const std::string& StrName() const { return strName_; }
  void SetStrName(const std::string& AValue) { strName_ = AValue; }
  const std::string& StrOptionen() const { return strOptionen_; }
  void SetStrOptionen(const std::string& AValue) { strOptionen_ = AValue; }
  const std::string& StrFilter() const { return strFilter_; }
  void SetStrFilter(const std::string& AValue) { strFilter_ = AValue; }
  const std::string& StrFormat() const { return strFormat_; }
  void SetStrFormat(const std::string& AValue) { strFormat_ = AValue; }
  const std::string& StrMatchCase() const { return strMatchCase_; }
  void SetStrMatchCase(const std::string& AValue) { strMatchCase_ = AValue; }
  const std::string& StrOnlyTextFiles() const { return strOnlyTextFiles_; }
  void SetStrOnlyTextFiles(const std::string& AValue) { strOnlyTextFiles_ = AValue; }

 private:
  friend class TDirSelectDialogWindow;

  bool fileSearchDialog_;
  std::string initialDir_;
  bool searchSubDirs_ = true;
  bool addHiddenFiles_ = false;
  bool addOnlyTextFiles_ = false;
  bool showOptionOnlyTextFiles_ = false;
  std::string filterExtensionCurrent_;
  std::string filterExtensionGeneral_;
  std::string filterNameStr_;
  bool filterNameIsRegEx_ = false;
  bool filterNameMatchCase_ = true;
  TDirSelectDialogFilterOptions filterOptions_;

  std::string strCaption_;
  std::string strOk_ = "OK";
  std::string strCancel_ = "Cancel";
  std::string strSearchSubDirs_ = "Search Subfolders";
  std::string strExtension_ = "Extension";
  std::string strFilterDesMultiCommaSemicolon_;
  std::string strIncludeHiddenFilesAndFolders_ = "Include Hidden Files and Folders";
  std::string strInterpretAsRegex_ = "Interpret as Regular Expression";
  std::string strName_ = "Name";
  std::string strOptionen_ = "Options";
  std::string strFilter_ = "Filter";
  std::string strFormat_ = "Format";
  std::string strMatchCase_ = "Match Case";
  std::string strOnlyTextFiles_ = "Only Text Files";

  std::unique_ptr<TDirSelectDialogWindow> window_;
};

// The message of the regular-expression compiler for APattern with or
// without case, or "" when it compiles (an empty pattern always does).
std::string RegExCompileError(const std::string& APattern, bool AMatchCase);

}  // namespace tally
