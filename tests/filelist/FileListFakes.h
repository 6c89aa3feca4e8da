#pragma once
// Fakes for the adding and removing tests of the file list: a view port that
// keeps a row count and a row selection, a shell and a search progress
// window that record what the list asked of them, and switches for the
// read-out setters that another face of the list provides.

#include "FileListTestUtil.h"
#include "filelist/FileListView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tally::filelisttest {

// Rows as the list last announced them, a selection the test sets, and the
// update brackets ("begin", "end") among the recorded calls.
class SelectionPort : public RecordingPort {
 public:
  int32_t rows = 0;
  std::set<int32_t> selected;
  int32_t clearSelectionCalls = 0;

  void RowCountChanged(int32_t ARowCount) override {
    rows = ARowCount;
    RecordingPort::RowCountChanged(ARowCount);
  }
  void BeginUpdate() override { calls.push_back("begin"); }
  void EndUpdate() override { calls.push_back("end"); }
  int32_t RowCount() const override { return rows; }
  bool IsRowSelected(int32_t ARow) const override { return selected.count(ARow) != 0; }
  int32_t SelectedRowCount() const override { return static_cast<int32_t>(selected.size()); }
  void ClearSelection() override {
    selected.clear();
    ++clearSelectionCalls;
  }
  void SelectAll() {
    for (int32_t r = 0; r < rows; ++r) selected.insert(r);
  }
};

class RecordingShell : public TFileListViewShell {
 public:
  std::vector<std::string> opened;
  std::vector<std::string> properties;
  std::vector<TStrArray> clipboard;
  std::vector<std::string> questions;  // caption + "|" + message + "|" + yes + "|" + no
  bool answer = false;

  void OpenDocument(const std::string& APath) override { opened.push_back(APath); }
  void ShowFileProperties(const std::string& APath) override { properties.push_back(APath); }
  void CopyFilesToClipboard(const TStrArray& APaths, bool AMove) override {
    EXPECT_FALSE(AMove);
    clipboard.push_back(APaths);
  }
  bool AskYesNo(const std::string& ACaption, const std::string& AMessage, const std::string& AYes,
                const std::string& ANo) override {
    questions.push_back(ACaption + "|" + AMessage + "|" + AYes + "|" + ANo);
    return answer;
  }
};

// What a search's progress window was told; shared with the test, since
// the list owns (and frees) the window itself.
struct ProgressLog {
  TFileListViewSearchProgressTexts texts;
  int32_t shown = 0;
  std::vector<std::string> files;    // every SetCurrentFile
  std::vector<std::string> folders;  // every SetCurrentFolder
  int32_t searchedFiles = 0;
  int32_t foldersNotEntered = 0;
  int32_t updates = 0;
  int32_t destroyed = 0;
  bool canceled = false;
  // Runs inside UpdateLabels, where the real window lets events run.
  std::function<void()> onUpdate;
};

class FakeProgress : public TFileListViewSearchProgress {
 public:
  explicit FakeProgress(std::shared_ptr<ProgressLog> ALog) : log_(std::move(ALog)) {}
  ~FakeProgress() override { ++log_->destroyed; }
  void SetTexts(const TFileListViewSearchProgressTexts& ATexts) override { log_->texts = ATexts; }
  void Show() override { ++log_->shown; }
  void SetCurrentFile(const std::string& APath) override { log_->files.push_back(APath); }
  void SetCurrentFolder(const std::string& AFolder) override { log_->folders.push_back(AFolder); }
  void SetSearchedFiles(int32_t ACount) override { log_->searchedFiles = ACount; }
  void SetSearchedFolders(int32_t /*ACount*/) override {}
  void SetFoldersNotEntered(int32_t ACount) override { log_->foldersNotEntered = ACount; }
  void UpdateLabels() override {
    ++log_->updates;
    if (log_->onUpdate) log_->onUpdate();
  }
  bool Canceled() const override { return log_->canceled; }

 private:
  std::shared_ptr<ProgressLog> log_;
};

inline std::shared_ptr<ProgressLog> AttachProgress(TFileListView& list) {
  auto log = std::make_shared<ProgressLog>();
  list.SetSearchProgressFactory([log] { return std::make_unique<FakeProgress>(log); });
  return log;
}

// The read-out switches' setters belong to the readers' face of the list;
// a test that needs a switch on skips itself while the setter is missing.
template <typename L>
bool SetReadOut(L& list, TFileListViewReaderKind kind, bool on) {
  switch (kind) {
    case flvReaderAudio:
      if constexpr (requires { list.SetReadOutAudioInfo(on); }) {
        list.SetReadOutAudioInfo(on);
        return true;
      }
      break;
    case flvReaderVideo:
      if constexpr (requires { list.SetReadOutVideoInfo(on); }) {
        list.SetReadOutVideoInfo(on);
        return true;
      }
      break;
    case flvReaderImage:
      if constexpr (requires { list.SetReadOutImageInfo(on); }) {
        list.SetReadOutImageInfo(on);
        return true;
      }
      break;
    case flvReaderText:
      if constexpr (requires { list.SetReadOutTextInfo(on); }) {
        list.SetReadOutTextInfo(on);
        return true;
      }
      break;
    case flvReaderDocument:
      if constexpr (requires { list.SetReadOutDocumentInfo(on); }) {
        list.SetReadOutDocumentInfo(on);
        return true;
      }
      break;
    case flvReaderAttribute:
      if constexpr (requires { list.SetReadOutAttributes(on); }) {
        list.SetReadOutAttributes(on);
        return true;
      }
      break;
    case flvReaderCheckSum:
      if constexpr (requires { list.SetReadOutCheckSums(on); }) {
        list.SetReadOutCheckSums(on);
        return true;
      }
      break;
    case flvReaderVolume:
      if constexpr (requires { list.SetReadOutVolumeInfo(on); }) {
        list.SetReadOutVolumeInfo(on);
        return true;
      }
      break;
  }
  return false;
}

// The full paths of the items, in item order.
inline std::vector<std::string> Paths(const TFileListView& list) {
  std::vector<std::string> paths;
  for (const TFileListViewItem& item : list.FileItems()) paths.push_back(item.FullPath);
  return paths;
}

}  // namespace tally::filelisttest
