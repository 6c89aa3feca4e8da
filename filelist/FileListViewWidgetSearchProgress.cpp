/*
 * Hands the list's search texts to a progress object it owns: construction sets how the window
 * behaves, SetTexts fills in the labels and Show opens it.
 */
#include "filelist/FileListViewWidgetSearchProgress.h"

namespace tally {

TFileListViewWidgetSearchProgress::TFileListViewWidgetSearchProgress() {
  progress_.SetAutoRefreshGUIOnValueChange(false);
  progress_.SetApplicationModal(true);
}

TFileListViewWidgetSearchProgress::~TFileListViewWidgetSearchProgress() = default;

void TFileListViewWidgetSearchProgress::SetTexts(const TFileListViewSearchProgressTexts& ATexts) {
  progress_.StrCaption = ATexts.Caption;
  progress_.StrStatus = ATexts.Found;
  progress_.StrCurrentFile = ATexts.LastFound;
  progress_.StrCurrentFolder = ATexts.CurrentFolder;
  progress_.StrSearchedFiles = ATexts.SearchedFiles;
  progress_.StrSearchedFolders = ATexts.SearchedFolders;
  // An empty text here keeps the object's present one; the other labels are overwritten even by
  // empty texts.
  if (!ATexts.FoldersNotEntered.empty()) progress_.StrFoldersNotEntered = ATexts.FoldersNotEntered;
  progress_.StrCancel = ATexts.Cancel;
}

void TFileListViewWidgetSearchProgress::Show() { progress_.Show(); }

}  // namespace tally
