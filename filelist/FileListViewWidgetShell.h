#pragma once
// The desktop side of the file list's shell actions: opening files and
// folders with their default applications (QDesktopServices), the
// properties sheet (the file manager's ShowItemProperties over D-Bus, or a
// small window of ours when no file manager offers it), copying files to
// the clipboard as a file list, and a yes/no question.
//
// Nothing here runs a command line or hands a path to a shell: paths only
// become file URLs.

#include "core/QKLBasic.h"
#include "filelist/FileListViewServices.h"

#include <QDialog>
#include <QPointer>

#include <string>
#include <utility>
#include <vector>

class QMimeData;
class QWidget;

namespace tally {

// Preferred drop effects of a clipboard file list.
constexpr int32_t kDropEffectNone = 0;
constexpr int32_t kDropEffectCopy = 1;
constexpr int32_t kDropEffectMove = 2;
constexpr int32_t kDropEffectLink = 3;

// The clipboard content of a file list: "text/uri-list" (file URLs),
// "x-special/gnome-copied-files" ("cut" for a move, else "copy", then one
// URL per line), for a move also "application/x-kde-cutselection" = "1",
// and the paths as plain text, one per line. The caller owns the result.
QMimeData* MakeFileListMimeData(const TStrArray& AFiles, int32_t ADropEffect);
// Puts MakeFileListMimeData on the system clipboard.
void CopyFilesToClipboard(const TStrArray& AFiles, int32_t ADropEffect);

// The rows of our own properties window: (label, value) pairs for name,
// folder, kind, size, the three dates, permissions and owner; only the
// name and folder for a path that does not exist.
std::vector<std::pair<std::string, std::string>> FilePropertiesRows(const std::string& APath);

// Our own properties window of one file or folder; not modal, deletes
// itself when closed.
class TFileListViewWidgetPropertiesDialog : public QDialog {
 public:
  explicit TFileListViewWidgetPropertiesDialog(const std::string& APath, QWidget* AParent = nullptr);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

class TFileListViewWidgetShell : public TFileListViewShell {
 public:
  // AParent (not owned, may be null) parents the questions and windows.
  explicit TFileListViewWidgetShell(QWidget* AParent = nullptr) : parent_(AParent) {}

  void OpenDocument(const std::string& APath) override;
  // The file manager's properties sheet when the session bus offers one;
  // otherwise, or when the call fails, our own window.
  void ShowFileProperties(const std::string& APath) override;
  void CopyFilesToClipboard(const TStrArray& APaths, bool AMove) override;
  bool AskYesNo(const std::string& ACaption, const std::string& AMessage, const std::string& AYes,
                const std::string& ANo) override;

  // Skips the D-Bus attempt (tests, and desktops known to lack it).
  void SetUseFileManager(bool AValue) { useFileManager_ = AValue; }
  // Our properties window last shown; null once it closed.
  TFileListViewWidgetPropertiesDialog* LastPropertiesDialog() const { return lastDialog_; }

 private:
  void ShowOwnProperties(const std::string& APath);

  QPointer<QWidget> parent_;
  bool useFileManager_ = true;
  QPointer<TFileListViewWidgetPropertiesDialog> lastDialog_;
};

}  // namespace tally
