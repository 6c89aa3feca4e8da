// The dialogs of the list's commands: add files, search a folder, export
// and import a path list, the filter options. Each dialog is shown through
// the dialogs interface (TFileListViewDialogs); without one nothing is
// shown.
#include "filelist/FileListView.h"

#include "core/QKLPlatform.h"
#include "search/QKLFileAndDirFuncs.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tally {

namespace {

// A caption or filter text that is never empty: texts the language binding
// has not filled yet fall back to the English words.
std::string TextOr(const std::string& AText, std::string_view AEnglish) {
  return AText.empty() ? std::string(AEnglish) : AText;
}

std::string CurrentFolder() {
  std::error_code error;
  // The overload with an error code is used so that a working folder that cannot be read gives an
  // empty string instead of an exception.
  const std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

// Where a dialog opens: the remembered folder while it exists, else the
// user's home folder (the working folder only when there is no home).
std::string DialogStartFolder(const std::string& AInitialDir) {
  // The existence test matters because the remembered folder may have been deleted or unmounted
  // since. The result can still be empty when the home folder is missing and the working folder
  // cannot be read.
  if (!AInitialDir.empty() && FolderExists(AInitialDir)) return AInitialDir;
  const std::string home = GetSpecialFolderPath(kSpecialFolderProfile);
  return !home.empty() && FolderExists(home) ? home : CurrentFolder();
}

// The captions both filter dialogs share; the caller sets Caption.
TFileListViewFilterDialogTexts FilterDialogTexts(const TFileListViewStrRes& AStrRes) {
  // Caption is left empty here because it differs between the dialogs. A text added to the
  // structure needs its own TextOr line with an English word, or it reaches the dialog blank.
  TFileListViewFilterDialogTexts texts;
  texts.Ok = TextOr(AStrRes.OK, "OK");
  texts.Cancel = TextOr(AStrRes.Cancel, "Cancel");
  texts.Name = TextOr(AStrRes.FilterName, "Name");
  texts.InterpretAsRegex = TextOr(AStrRes.InterpretAsRegex, "Interpret as Regular Expression");
  texts.Extension = TextOr(AStrRes.FilterExtension, "Extension");
  texts.FilterDesMultiCommaSemicolon =
      TextOr(AStrRes.FilterSeparatorHint,
             "Multiple terms can be separated by a comma or a semicolon (Example: word1,word2)");
  texts.Optionen = TextOr(AStrRes.Options, "Options");
  texts.SearchSubDirs = TextOr(AStrRes.SearchSubfolders, "Search Subfolders");
  texts.IncludeHiddenFilesAndFolders =
      TextOr(AStrRes.IncludeHiddenFilesAndFolders, "Include Hidden Files and Folders");
  texts.Format = TextOr(AStrRes.FilterFormat, "Format");
  texts.MatchCase = TextOr(AStrRes.MatchCase, "Match Case");
  texts.Filter = TextOr(AStrRes.Filter, "Filter");
  texts.OnlyTextFiles = TextOr(AStrRes.OnlyTextFiles, "Only Text Files");
  texts.ApplyFilterOnlyForFolderSearch =
      TextOr(AStrRes.ApplyFilterOnlyForFolderSearch, "Apply Filter only when searching Folders");
  texts.ApplyFilterAlsoForSingleFiles =
      TextOr(AStrRes.ApplyFilterAlsoForSingleFiles, "Apply Filter also when adding single Files");
  texts.UpdateFileListAfterFilterChange =
      TextOr(AStrRes.UpdateFileListAfterFilterChange, "Update File List after Filter Change");
  texts.Always = TextOr(AStrRes.Always, "Always");
  texts.Ask = TextOr(AStrRes.Ask, "Ask");
  texts.Never = TextOr(AStrRes.Never, "Never");
  texts.Settings = TextOr(AStrRes.Settings, "Settings");
  texts.UpdateN = TextOr(AStrRes.Update, "Update");
  texts.ApplicationApply = TextOr(AStrRes.Application, "Application");
  return texts;
}

}  // namespace

// A cancelled dialog or an empty selection changes nothing, including the remembered folder. After
// a confirmed selection initialDir_ is updated before the files are added, so the next dialog
// starts from it whatever becomes of the files.
void TFileListView::ShowAddFilesDialog() {
  if (dialogs_ == nullptr) return;
  std::string folder = DialogStartFolder(initialDir_);
  TStrArray files;
  if (!dialogs_->OpenFiles(TextOr(strRes_.AddFilesDialogCaption, "Add Files"),
                           fileExtensionFilter_->GetDialogFilter(), folder, files) ||
      files.empty()) {
    return;
  }
  initialDir_ = folder;
  AddFileStrings(files, true);
}

void TFileListView::ShowAddFolderDialog() { ExecuteFolderDialog(true); }

// Serves both for running a search and, with AAddFolder false, for merely editing and storing its
// options. It works on a copy of the settings, so leaving the dialog without confirming, or with
// an empty folder, discards the changes.
void TFileListView::ExecuteFolderDialog(bool AAddFolder) {
  if (dialogs_ == nullptr) return;
  TFileListViewFilterDialogTexts texts = FilterDialogTexts(strRes_);
  // The caption speaks of adding files when the list takes files but not folders; the other
  // combinations use the search wording.
  texts.Caption = addFiles_ && !addFolders_
                      ? TextOr(strRes_.AddFilesFromFolder, "Add Files from Folder")
                      : TextOr(strRes_.SearchFolder, "Search Folder");
  TFileListViewFilterValues values = FilterDialogValues();
  // FilterDialogValues leaves the folder unset, so it is filled in here.
  values.Folder = DialogStartFolder(initialDir_);
  if (!dialogs_->SelectSearchFolder(texts, values) || values.Folder.empty()) return;
  // The options stay stored whether or not the folder can be searched.
  initialDir_ = values.Folder;
  searchSubDirectories_ = values.SearchSubDirs;
  addHiddenFiles_ = values.AddHiddenFiles;
  addOnlyTextFiles_ = values.AddOnlyTextFiles;
  // Both filters are replaced before AddFolder is called, so the search starts with the settings
  // just confirmed.
  fileExtensionFilter_->SetCurrentFilterStr(values.FilterExtensionCurrent);
  fileNameFilter_->SetFilter(values.FilterNameStr, values.FilterNameIsRegEx,
                             values.FilterNameMatchCase);
  if (!AAddFolder) return;
  // The dialog's answer may name a folder that does not exist, so it is checked before the search.
  // If it is missing, initialDir_ still holds it, and DialogStartFolder falls back to the home
  // folder next time.
  if (FolderExists(values.Folder)) {
    AddFolder(values.Folder);
  } else {
    dialogs_->ShowError(TextOr(strRes_.Error, "Error"),
                        TextOr(strRes_.DirectoryNotFound, "Directory not found."),
                        TextOr(strRes_.OK, "OK"));
  }
}

// Takes a snapshot of the current settings for a dialog to edit; the callers copy back the fields
// they accept. FilterExtensionGeneral goes one way, as neither filter dialog here stores it again.
TFileListViewFilterValues TFileListView::FilterDialogValues() const {
  TFileListViewFilterValues values;
  values.SearchSubDirs = searchSubDirectories_;
  values.AddHiddenFiles = addHiddenFiles_;
  values.AddOnlyTextFiles = addOnlyTextFiles_;
  values.ShowOptionOnlyTextFiles = showFilterOptOnlyTextFiles_;
  values.ApplyFilterForSingleFiles = applyFilterForSingleFiles_;
  values.UpdateFileListAfterFilterChange = updateFileListAfterFilterChange_;
  values.FilterExtensionCurrent = fileExtensionFilter_->GetCurrentExtensionsText(",");
  values.FilterExtensionGeneral = fileExtensionFilter_->GetGeneralExtensionsText(",");
  values.FilterNameStr = fileNameFilter_->FilterStr();
  values.FilterNameIsRegEx = fileNameFilter_->FilterStrIsRegex();
  values.FilterNameMatchCase = fileNameFilter_->FilterStrMatchCase();
  return values;
}

// Returns true when the list was written, even if some paths had to be left out. A cancelled
// dialog, an empty path, a failed export and a missing dialogs interface all give false.
bool TFileListView::ShowExportFileListDialog() {
  if (dialogs_ == nullptr) return false;
  const std::string title = TextOr(strRes_.FileListTitle, "File List");
  // Builds pairs of caption and pattern separated by bars. With the English texts and an extension
  // of abc this reads "File List|*.abc|Text File|*.txt".
  const std::string filter = title + "|*." + fileListExportExt_ + "|" +
                             TextOr(strRes_.TextFile, "Text File") + "|*.txt";
  // The title goes in as the initial path, so the dialog can suggest it as the file name.
  std::string path = title;
  if (!dialogs_->SaveFile(TextOr(strRes_.ExportFileList, "Export File List"), filter,
                          DialogStartFolder(initialDir_), path) ||
      path.empty()) {
    return false;
  }
  int32_t skipped = 0;
  const bool written = ExportFileList(path, skipped);
  if (written && skipped > 0) {
    // The marker in the message is replaced by the number of skipped paths. With the fallback text
    // and 3 skipped paths the message is just "3". A translated text without the marker is shown
    // as it is; the test is needed because replace throws when given npos as its position.
    std::string message = TextOr(strRes_.PathsNotWritten, "<X>");
    const size_t marker = message.find("<X>");
    if (marker != std::string::npos) message.replace(marker, 3, std::to_string(skipped));
    dialogs_->ShowError(TextOr(strRes_.Note, "Note"), message, TextOr(strRes_.OK, "OK"));
  }
  return written;
}

void TFileListView::ShowImportFileListDialog() {
  if (dialogs_ == nullptr) return;
  const std::string filter = TextOr(strRes_.FileListTitles, "File Lists") + "|*." +
                             fileListExportExt_ + "|" + TextOr(strRes_.TextFiles, "Text Files") +
                             "|*.txt|" + TextOr(strRes_.AllFiles, "All Files") + "|*.*";
  std::string folder = DialogStartFolder(initialDir_);
  TStrArray files;
  // The emptiness test has to precede front(), which must not be called on an empty array. The
  // existence test covers the first selected file; the others are handed to ImportFileLists as
  // they come.
  if (!dialogs_->OpenFiles(TextOr(strRes_.ImportFileList, "Import File List"), filter, folder,
                           files) ||
      files.empty() || !IsExistingFile(files.front())) {
    return;
  }
  ImportFileLists(files, true);
}

void TFileListView::ShowFilterOptionsDialog() {
  if (dialogs_ == nullptr) return;
  TFileListViewFilterDialogTexts texts = FilterDialogTexts(strRes_);
  texts.Caption = texts.Filter;
  TFileListViewFilterValues values = FilterDialogValues();
  // Cancelling returns before anything is stored. Otherwise, unlike the folder dialog, this one
  // also takes over the single-file option and the update mode.
  if (!dialogs_->EditFilterOptions(texts, values)) return;
  searchSubDirectories_ = values.SearchSubDirs;
  addHiddenFiles_ = values.AddHiddenFiles;
  addOnlyTextFiles_ = values.AddOnlyTextFiles;
  applyFilterForSingleFiles_ = values.ApplyFilterForSingleFiles;
  updateFileListAfterFilterChange_ = values.UpdateFileListAfterFilterChange;
  fileExtensionFilter_->SetCurrentFilterStr(values.FilterExtensionCurrent);
  fileNameFilter_->SetFilter(values.FilterNameStr, values.FilterNameIsRegEx,
                             values.FilterNameMatchCase);
  // Switches on the mode just confirmed, not the one in force when the dialog opened. It comes
  // after both filters are set, so the items already listed are judged by the new filter.
  switch (updateFileListAfterFilterChange_) {
    // The braces bound the lifetime of the scope object, which has to stay alive across both calls
    // and ends before the function returns.
    case anaOptAlways: {
      // One pass over the files for the test and the removal.
      const TOnlyTextScope scope(*this);
      if (HasItemsNotMatchingFilter()) RemoveNotMatchingFilter();
      break;
    }
    case anaOptNever: break;
    case anaOptAsk: AskRemoveNotMatchingFilter(); break;
  }
}

void TFileListView::ShowColumnsDialog() {
  if (dialogs_ == nullptr) return;
  // SetColumnsByTypeAndId changes the shown columns without touching their flags, so the flags are
  // brought in line before the layout is read. Otherwise the dialog could tick columns that are
  // not shown.
  SyncColumnVisibleFlags();
  TFileListViewColumnVisInfoArray layout = GetColumnLayout();
  if (!dialogs_->EditColumnLayout(*this, layout)) return;
  // The widths the user dragged are kept before the header is rebuilt.
  StoreColumnWidths();
  // Replaces the shown columns, then refreshes the header and the read-out flags, since newly
  // shown columns may need data not read so far.
  SetColumnLayout(true, true, layout);
}

}  // namespace tally
