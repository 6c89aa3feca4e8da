// The dialogs of the list's commands: add files, search a folder, export
// and import a path list. Each dialog is shown through the dialogs
// interface (TFileListViewDialogs); without one nothing is shown.
#include "filelist/FileListView.h"

#include "core/QKLPlatform.h"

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
  const std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

}  // namespace

void TFileListView::ShowAddFilesDialog() {
  if (dialogs_ == nullptr) return;
  std::string folder = initialDir_.empty() ? CurrentFolder() : initialDir_;
  TStrArray files;
  if (!dialogs_->OpenFiles(TextOr(strRes_.AddFilesDialogCaption, "Add Files"),
                           fileExtensionFilter_->GetDialogFilter(), folder, files) ||
      files.empty()) {
    return;
  }
  initialDir_ = folder;
  AddFileStrings(files, true);
}

void TFileListView::ShowAddFolderDialog() {
  if (dialogs_ == nullptr) return;
  const std::string caption = addFiles_ && !addFolders_
                                  ? TextOr(strRes_.AddFilesFromFolder, "Add Files from Folder")
                                  : TextOr(strRes_.SearchFolder, "Search Folder");
  std::string folder = initialDir_;
  if (!dialogs_->SelectFolder(caption, folder) || folder.empty()) return;
  initialDir_ = folder;
  if (FolderExists(folder)) {
    AddFolder(folder);
  } else {
    dialogs_->ShowError(TextOr(strRes_.Error, "Error"),
                        TextOr(strRes_.DirectoryNotFound, "Directory not found."),
                        TextOr(strRes_.OK, "OK"));
  }
}

bool TFileListView::ShowExportFileListDialog() {
  if (dialogs_ == nullptr) return false;
  const std::string title = TextOr(strRes_.FileListTitle, "File List");
  const std::string filter = title + "|*." + fileListExportExt_ + "|" +
                             TextOr(strRes_.TextFile, "Text File") + "|*.txt";
  std::string path = title;
  if (!dialogs_->SaveFile(TextOr(strRes_.ExportFileList, "Export File List"), filter,
                          initialDir_, path) ||
      path.empty()) {
    return false;
  }
  int32_t skipped = 0;
  const bool written = ExportFileList(path, skipped);
  if (written && skipped > 0) {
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
  std::string folder = initialDir_.empty() ? CurrentFolder() : initialDir_;
  TStrArray files;
  if (!dialogs_->OpenFiles(TextOr(strRes_.ImportFileList, "Import File List"), filter, folder,
                           files) ||
      files.empty() || !IsExistingFile(files.front())) {
    return;
  }
  ImportFileLists(files, true);
}

void TFileListView::ShowFilterOptionsDialog() {}

void TFileListView::ShowColumnsDialog() {
  if (dialogs_ == nullptr) return;
  SyncColumnVisibleFlags();
  TFileListViewColumnVisInfoArray layout = GetColumnLayout();
  if (!dialogs_->EditColumnLayout(*this, layout)) return;
  // The widths the user dragged are kept before the header is rebuilt.
  StoreColumnWidths();
  SetColumnLayout(true, true, layout);
}

}  // namespace tally
