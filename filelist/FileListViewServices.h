#pragma once
// What the file list needs of the desktop around it while it adds and acts
// on items: the progress window of a folder search, the shell actions
// (open with the default application, the properties sheet, copying files
// to the clipboard, a yes/no question) and the file dialogs.
//
// All are small interfaces so that the list core stays free of the
// toolkit: the Qt view supplies the real window, shell and dialogs, tests
// supply recording fakes. A list without them simply shows no progress
// window and carries out no shell action (nothing is opened, copied or
// asked; a question counts as answered No; a dialog counts as cancelled).

#include "core/QKLBasic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tally {

class TFileListView;
struct TFileListViewColumnVisInfoRec;

// The captions a search's progress window shows, as the list fills them
// from its texts ("Search Folder" or "Add Files", "Found:", ...).
struct TFileListViewSearchProgressTexts {
  std::string Caption;
  std::string Found;            // row of the number of accepted entries
  std::string LastFound;        // row of the last accepted entry
  std::string CurrentFolder;
  std::string SearchedFiles;
  std::string SearchedFolders;
  std::string FoldersNotEntered;  // row of the folders the search could not open
  std::string Cancel;           // the button
};

// The non-modal progress window of one folder search. The list creates one
// per search through its factory, sets the texts, shows it, feeds it from
// the search callbacks and frees it when the search ends. Every setter only
// stores; UpdateLabels paints what is due (the window throttles itself) and
// lets pending events run, which is how its Cancel button is clicked while
// the search runs on the main thread. Callers must expect any event handler
// to run inside UpdateLabels.
class TFileListViewSearchProgress {
 public:
  virtual ~TFileListViewSearchProgress();
  virtual void SetTexts(const TFileListViewSearchProgressTexts& ATexts) = 0;
  virtual void Show() = 0;
  // Each call counts one accepted entry, also for the same path again.
  virtual void SetCurrentFile(const std::string& APath) = 0;
  virtual void SetCurrentFolder(const std::string& AFolder) = 0;
  virtual void SetSearchedFiles(int32_t ACount) = 0;
  virtual void SetSearchedFolders(int32_t ACount) = 0;
  // Folders the search could not open (or lay too deep); a window without
  // such a row ignores it.
  virtual void SetFoldersNotEntered(int32_t /*ACount*/) {}
  virtual void UpdateLabels() = 0;
  // Set once the user pressed Cancel; never reset.
  virtual bool Canceled() const = 0;
};

// Makes the progress window of a search; may return nullptr (no window).
using TFileListViewSearchProgressFactory =
    std::function<std::unique_ptr<TFileListViewSearchProgress>()>;

// The shell actions on items. Paths are full UTF-8 paths that the list
// checked to exist where it says so; the shell reports nothing back, a
// failure is silent.
class TFileListViewShell {
 public:
  virtual ~TFileListViewShell();
  // Opens a file or folder with the system's default application.
  virtual void OpenDocument(const std::string& APath) = 0;
  // Shows the system's properties sheet of a file or folder.
  virtual void ShowFileProperties(const std::string& APath) = 0;
  // Puts the paths on the clipboard as a file list, for moving with AMove,
  // else for copying.
  virtual void CopyFilesToClipboard(const TStrArray& APaths, bool AMove) = 0;
  // A modal question with two buttons; true when the user chose AYes.
  virtual bool AskYesNo(const std::string& ACaption, const std::string& AMessage,
                        const std::string& AYes, const std::string& ANo) = 0;
};

// What the folder dialog (in its file-search form) and the filter options
// dialog edit: the list's search switches and its two filters, as texts.
// The extension lists are joined with ","; an empty current list allows
// what the general list allows, an empty general list offers free text.
struct TFileListViewFilterValues {
  std::string Folder;                 // folder dialog only: start folder, then the choice
  bool SearchSubDirs = true;
  bool AddHiddenFiles = false;
  bool AddOnlyTextFiles = false;
  bool ShowOptionOnlyTextFiles = false;   // whether the only-text switch is offered
  bool ApplyFilterForSingleFiles = false;  // filter dialog only
  TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;  // filter dialog only
  std::string FilterExtensionCurrent;
  std::string FilterExtensionGeneral;
  std::string FilterNameStr;
  bool FilterNameIsRegEx = false;
  bool FilterNameMatchCase = true;
};

// The captions of those two dialogs, as the list fills them from its texts
// (never empty: a text the language binding left empty gives the English
// one). Each dialog uses the captions it shows.
struct TFileListViewFilterDialogTexts {
  std::string Caption;
  std::string Ok;
  std::string Cancel;
  std::string Name;
  std::string InterpretAsRegex;
  std::string Extension;
  std::string FilterDesMultiCommaSemicolon;
  std::string Optionen;
  std::string SearchSubDirs;
  std::string IncludeHiddenFilesAndFolders;
  std::string Format;
  std::string MatchCase;
  std::string Filter;
  std::string OnlyTextFiles;
  // Filter options dialog only.
  std::string ApplyFilterOnlyForFolderSearch;
  std::string ApplyFilterAlsoForSingleFiles;
  std::string UpdateFileListAfterFilterChange;
  std::string Always;
  std::string Ask;
  std::string Never;
  std::string Settings;
  std::string UpdateN;
  std::string ApplicationApply;
};

// The modal file dialogs of the list's commands (add files, search a
// folder, export and import a path list, the filter options). Filters are in the form
// "Caption|*.ext;*.ext2|Caption|*.*" (caption and patterns alternating,
// joined with "|"); an empty filter offers every file. Every call returns
// true only when the user confirmed with at least one path chosen.
class TFileListViewDialogs {
 public:
  virtual ~TFileListViewDialogs();
  // A multi-select open dialog for existing files. AFolder holds the start
  // folder on entry and, on OK, the folder the dialog ended in.
  virtual bool OpenFiles(const std::string& ACaption, const std::string& AFilter,
                         std::string& AFolder, TStrArray& AFiles) = 0;
  // A save dialog; APath holds the proposed name on entry and, on OK, the
  // path as the user typed it (no extension is added).
  virtual bool SaveFile(const std::string& ACaption, const std::string& AFilter,
                        const std::string& AFolder, std::string& APath) = 0;
  // The folder dialog in its file-search form: a folder and the search
  // options. AValues holds the list's values on entry and, on OK (true),
  // the user's; Folder may then be empty or name a missing folder (the
  // list checks it). After Cancel AValues is unchanged. The default shows
  // nothing and answers false.
  virtual bool SelectSearchFolder(const TFileListViewFilterDialogTexts& ATexts,
                                  TFileListViewFilterValues& AValues);
  // The filter options dialog; AValues as above (Folder is not used). The
  // default shows nothing and answers false.
  virtual bool EditFilterOptions(const TFileListViewFilterDialogTexts& ATexts,
                                 TFileListViewFilterValues& AValues);
  // A modal error box with one button.
  virtual void ShowError(const std::string& ACaption, const std::string& AMessage,
                         const std::string& AOk) = 0;
  // The columns dialog over AList's column descriptions, with the list's
  // texts and its default layout behind Reset. ALayout holds the current
  // layout on entry and, on OK (true), the user's. The default shows
  // nothing and answers false.
  virtual bool EditColumnLayout(const TFileListView& AList,
                                std::vector<TFileListViewColumnVisInfoRec>& ALayout);
};

}  // namespace tally
