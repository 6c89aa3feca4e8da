/*
 * Supplies the out-of-line destructors and the fallback answers of the three optional dialogs.
 * Each fallback returns false at once and leaves the values passed by reference untouched, so a
 * caller takes the same path as after a Cancel.
 */
#include "filelist/FileListViewServices.h"

namespace tally {

// Out of line so that the interfaces' tables live in one object file.
TFileListViewSearchProgress::~TFileListViewSearchProgress() = default;
TFileListViewShell::~TFileListViewShell() = default;
TFileListViewDialogs::~TFileListViewDialogs() = default;

bool TFileListViewDialogs::EditColumnLayout(const TFileListView&,
                                            std::vector<TFileListViewColumnVisInfoRec>&) {
  return false;
}

bool TFileListViewDialogs::SelectSearchFolder(const TFileListViewFilterDialogTexts&,
                                              TFileListViewFilterValues&) {
  return false;
}

bool TFileListViewDialogs::EditFilterOptions(const TFileListViewFilterDialogTexts&,
                                             TFileListViewFilterValues&) {
  return false;
}

}  // namespace tally
