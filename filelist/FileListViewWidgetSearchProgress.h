#pragma once
// The file list's search progress window on the screen: a
// TFileSearchProgressObj (search/QKLProgressDialogs.h) behind the list's
// progress interface. The list's Qt view installs a factory of these as the
// list's search progress factory, so every folder search of a shown list
// (the folder button, dropped folders, the command line) shows it.
//
// The window is application-modal while the search runs, so that only its
// Cancel can be pressed; the object refreshes itself only when the list
// calls UpdateLabels (automatic refresh is off).

#include "filelist/FileListViewServices.h"
#include "search/QKLProgressDialogs.h"

namespace tally {

class TFileListViewWidgetSearchProgress : public TFileListViewSearchProgress {
 public:
  TFileListViewWidgetSearchProgress();
  ~TFileListViewWidgetSearchProgress() override;

  void SetTexts(const TFileListViewSearchProgressTexts& ATexts) override;
  void Show() override;
  void SetCurrentFile(const std::string& APath) override { progress_.SetCurrentFile(APath); }
  void SetCurrentFolder(const std::string& AFolder) override { progress_.SetCurrentFolder(AFolder); }
  void SetSearchedFiles(int32_t ACount) override { progress_.SetSearchedFiles(ACount); }
  void SetSearchedFolders(int32_t ACount) override { progress_.SetSearchedFolders(ACount); }
  void SetFoldersNotEntered(int32_t ACount) override { progress_.SetFoldersNotEntered(ACount); }
  void UpdateLabels() override { progress_.UpdateLabels(); }
  bool Canceled() const override { return progress_.Canceled(); }

  TFileSearchProgressObj& Progress() { return progress_; }

 private:
  TFileSearchProgressObj progress_;
};

}  // namespace tally
