#pragma once
// TSearchProgressWindow is the progress window of a folder search: the
// entries found, the last one, the folder being searched, the files and
// folders searched so far, and Cancel. The list runs its search on the
// window's thread and feeds this object from the search callbacks; every
// UpdateLabels repaints at most every kSearchProgressUpdateMs and lets
// pending events run, so the main window keeps painting and Cancel can be
// pressed while the search goes on.
//
// It is window-modal over its parent: while a search runs, the list's own
// commands cannot be started a second time from inside it.

#include "filelist/FileListViewServices.h"

#include <QElapsedTimer>

#include <cstdint>
#include <memory>
#include <string>

class QProgressDialog;
class QWidget;

namespace tally {

// Least time between two repaints of the window.
inline constexpr int kSearchProgressUpdateMs = 100;
// The window appears once a search has run this long.
inline constexpr int kSearchProgressShowAfterMs = 300;

class TSearchProgressWindow : public TFileListViewSearchProgress {
 public:
  explicit TSearchProgressWindow(QWidget* AParent);
  ~TSearchProgressWindow() override;

  void SetTexts(const TFileListViewSearchProgressTexts& ATexts) override;
  void Show() override;
  void SetCurrentFile(const std::string& APath) override;
  void SetCurrentFolder(const std::string& AFolder) override;
  void SetSearchedFiles(int32_t ACount) override;
  void SetSearchedFolders(int32_t ACount) override;
  void UpdateLabels() override;
  bool Canceled() const override;

  // The label as it stands (tests).
  std::string LabelText() const;
  QProgressDialog& Dialog() { return *dialog_; }

 private:
  std::string BuildLabel() const;

  std::unique_ptr<QProgressDialog> dialog_;
  TFileListViewSearchProgressTexts texts_;
  QElapsedTimer sinceStart_;
  QElapsedTimer sinceUpdate_;
  int64_t found_ = 0;
  std::string lastFound_;
  std::string currentFolder_;
  int32_t searchedFiles_ = 0;
  int32_t searchedFolders_ = 0;
  bool canceled_ = false;
};

}  // namespace tally
