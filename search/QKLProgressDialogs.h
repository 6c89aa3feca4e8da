#pragma once
// TBaseProgressDialogObj: the small progress window of a long operation that
// runs on the window's thread: a title, an optional progress bar, up to six
// rows of caption and value (status count, current file, target file,
// searched files, current folder, searched folders) and Cancel. The window
// is built in code at the first Show. Setters store at once; UpdateLabels
// paints what is due at most every RefreshGUIInterval milliseconds and lets
// pending events run (at most every kProcessEventsIntervalMs), so that the
// window repaints and its Cancel button can be clicked while the operation
// runs. Any event handler of the program may thus run inside UpdateLabels.
//
// The clock is monotonic and 64-bit (a QElapsedTimer unless a test injects
// one); the first UpdateLabels always paints, whatever the clock reads.
//
// Cancel, Escape and closing the window through the window manager all set
// Canceled and leave the window open; the operation decides when to stop
// and its owner frees the object (and the window with it). With
// ApplicationModal set before Show, the window blocks the rest of the
// program while it is shown, so that only Cancel can be pressed.
//
// TFileSearchProgressObj is the variant for folder searches: no target-file
// row, "Found:" and "Last found:" as captions, and a row of the folders the
// search could not open, which appears once there is one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QDialog;

namespace tally {

class TBaseProgressDialogWindow;

class TBaseProgressDialogObj {
 public:
  static constexpr int kDefaultRefreshGUIInterval = 200;  // ms between two label refreshes
  static constexpr int kProcessEventsIntervalMs = 50;     // ms between two event pumps
  static constexpr int kMinWindowWidth = 700;
  static constexpr int kIconSize = 48;

  // Milliseconds of a monotonic clock.
  using TClock = std::function<int64_t()>;

  explicit TBaseProgressDialogObj(int32_t AFileCount);
  virtual ~TBaseProgressDialogObj();
  TBaseProgressDialogObj(const TBaseProgressDialogObj&) = delete;
  TBaseProgressDialogObj& operator=(const TBaseProgressDialogObj&) = delete;

  // Builds the window at the first call, then shows it.
  void Show();
  // Refreshes the labels when due and lets pending events run when due.
  void UpdateLabels();

  const std::string& CurrentFile() const { return currentFile_; }
  // Also the same text again counts CurrentFileNumber up.
  void SetCurrentFile(const std::string& AValue);
  const std::string& TargetFile() const { return targetFile_; }
  void SetTargetFile(const std::string& AValue);
  const std::string& CurrentFolder() const { return currentFolder_; }
  void SetCurrentFolder(const std::string& AValue);
  int32_t SearchedFiles() const { return searchedFiles_; }
  void SetSearchedFiles(int32_t AValue);
  int32_t SearchedFolders() const { return searchedFolders_; }
  void SetSearchedFolders(int32_t AValue);
  // Folders that could not be opened; its row is shown once this is above 0.
  int32_t FoldersNotEntered() const { return foldersNotEntered_; }
  void SetFoldersNotEntered(int32_t AValue);
  int32_t FileCount() const { return fileCount_; }
  int32_t CurrentFileNumber() const { return currentFileNumber_; }

  bool Canceled() const { return canceled_; }
  // What the Cancel button does (set once, never reset).
  void Cancel();

  bool AutoRefreshGUIOnValueChange() const { return autoRefresh_; }
  void SetAutoRefreshGUIOnValueChange(bool AValue) { autoRefresh_ = AValue; }
  int32_t RefreshGUIInterval() const { return refreshInterval_; }
  void SetRefreshGUIInterval(int32_t AValue) { refreshInterval_ = AValue < 0 ? 0 : AValue; }
  bool ApplicationModal() const { return applicationModal_; }
  void SetApplicationModal(bool AValue) { applicationModal_ = AValue; }

  // Which rows the window gets (read when it is built).
  bool ShowLabelStatus = false;
  bool ShowLabelCurrentFile = false;
  bool ShowLabelTargetFile = false;
  bool ShowLabelCurrentFolder = false;
  bool ShowLabelSearchedFiles = false;
  bool ShowLabelSearchedFolders = false;
  bool ShowLabelFoldersNotEntered = false;  // hidden while the count is 0

  // Captions (read when the window is built).
  std::string StrCancel = "Cancel";
  std::string StrCaption = "Caption";
  std::string StrStatus = "Status:";
  std::string StrCurrentFile = "Current File:";
  std::string StrSourceFile = "Source File:";
  std::string StrTargetFile = "Target File:";
  std::string StrCurrentFolder = "Current Folder:";
  std::string StrSearchedFiles = "Searched Files:";
  std::string StrSearchedFolders = "Searched Folders:";
  std::string StrFoldersNotEntered = "Folders not opened:";

  // Replaces the clock (tests); the default is a QElapsedTimer started with
  // the object.
  void SetClock(TClock AClock) { clock_ = std::move(AClock); }
  // Raised after every label refresh (benchmarks count the paints).
  std::function<void(TBaseProgressDialogObj& ASender)> OnLabelsRefreshed;

  // The window once built, else nullptr. Owned by this object.
  QDialog* Window() const;
  // Number of UpdateLabels calls and of refreshes that painted.
  int64_t RefreshAttempts() const { return refreshAttempts_; }
  int64_t Refreshes() const { return refreshes_; }

 private:
  friend class TBaseProgressDialogWindow;
  void ValueChanged();
  void RefreshLabels();

  int32_t fileCount_;
  std::string currentFile_;
  std::string targetFile_;
  std::string currentFolder_;
  int32_t searchedFiles_ = 0;
  int32_t searchedFolders_ = 0;
  int32_t foldersNotEntered_ = 0;
  int32_t currentFileNumber_ = 0;
  bool canceled_ = false;
  bool autoRefresh_ = true;
  int32_t refreshInterval_ = kDefaultRefreshGUIInterval;
  bool applicationModal_ = false;

  TClock clock_;
  bool painted_ = false;  // no refresh yet: the next one is due whatever the clock reads
  int64_t lastRefresh_ = 0;
  bool pumped_ = false;
  int64_t lastPump_ = 0;
  int64_t refreshAttempts_ = 0;
  int64_t refreshes_ = 0;

  std::unique_ptr<TBaseProgressDialogWindow> window_;
};

class TFileSearchProgressObj : public TBaseProgressDialogObj {
 public:
  TFileSearchProgressObj();
};

}  // namespace tally
