#pragma once
// TDirTreeView: a tree of folders that reads the disk lazily. The top level
// shows the desktop folder (captioned "Desktop", only when it exists), the
// home folder (captioned with its last component), the root "/" and the
// volumes mounted below the usual removable-media folders (/media, /run/media,
// /mnt; captioned with their mount path). Every expansion reads the node's
// subfolders anew, so the tree shows the disk as it is at that moment; a
// node whose folder turns out empty (or vanished, or cannot be read) loses
// its expand indicator. Hidden folders are never listed. Children are shown
// sorted by name as a user reads it (without case, numbers by value),
// whatever order the file system lists.
//
// Path gives the path of the selected node: a top node's path ends with "/"
// (the desktop and home folders, "/", a mount point), a folder below it has
// none. Setting Path opens the tree down to a folder and selects it: the
// path is split at every "/" and walked from the "/" node, never through the
// desktop or home nodes; names compare exactly (the file system is
// case-sensitive), and the deepest node reached stays selected. A path that
// is not an existing folder changes nothing.
//
// With Root set the tree shows that one folder as its only top node and
// paths are walked below it; a path outside the root is ignored.
//
// Main thread only. A node the user opens is read on a worker thread: when
// the answer takes longer than a moment (a huge folder, a mount that does
// not answer) the node shows a "..." child (or its earlier children) until
// it arrives, and the window stays usable; collapsing the node drops the
// read. The top level never touches a mount point. ExpandNode and Path
// writes read synchronously (they need the children at once).

#include "core/QKLBasic.h"
#include "search/QKLSysIcons.h"

#include "search/QKLFileAndDirFuncs.h"

#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// The caption of the desktop node, in every language.
inline constexpr std::string_view kDirTreeDesktopCaption = "Desktop";

// The parts Path walks: APath split at every "/"; an empty last part (from
// a trailing "/") is dropped and an empty first part (an absolute path)
// becomes "/". "/a/b/" gives "/", "a", "b".
TStrArray SplitTreePath(std::string_view APath);

// The parts of APath below ARoot (both absolute): the components of the
// relative path from ARoot to APath ("." gives none). False when APath lies
// outside ARoot (the relative path's first component is exactly "..").
bool RootRelativeParts(const std::string& ARoot, const std::string& APath, TStrArray& AParts);

// The mount points of a mount table (the text of /proc/self/mounts: the
// second field of every line, with its octal escapes decoded) that lie
// below one of the removable-media folders, in table order, each once.
TStrArray RemovableMountPoints(std::string_view AMountsText);

class TDirTreeView : public QTreeWidget {
 public:
  // How long an expansion by the user waits for its worker before the node
  // shows "..." and the answer is taken when it comes.
  static constexpr int kForegroundWaitMs = 150;
  static constexpr int kPollIntervalMs = 25;

  // Lists the subfolders of a folder (called on a worker thread too).
  using TSubFolderLister = std::function<TDirInfoRecArr(const std::string& APath)>;

  explicit TDirTreeView(QWidget* AParent = nullptr);
  ~TDirTreeView() override;

  // Clears the tree and builds the default top level (see above).
  void LoadRoots();

  std::string Path() const;
  void SetPath(const std::string& APath);

  const std::string& Root() const { return root_; }
  // A new value clears the tree; a non-empty one becomes the only top node
  // (captioned as given, standing for its absolute form) and is expanded
  // once; an empty one loads the default top level.
  void SetRoot(const std::string& AValue);

  bool ShowFileIcons() const { return showFileIcons_; }
  void SetShowFileIcons(bool AValue);

  // The path a node stands for ("" for none).
  std::string GetNodePath(const QTreeWidgetItem* ANode) const;
  // Reads the node's subfolders anew; when it has any it is expanded,
  // otherwise it loses its indicator. True when it has subfolders.
  bool ExpandNode(QTreeWidgetItem* ANode);

  // Read at construction; no trailing "/".
  const std::string& DesktopPath() const { return desktopPath_; }
  const std::string& ProfilePath() const { return profilePath_; }
  const std::string& ProfileName() const { return profileName_; }

  TSysIconsImageList& Icons() { return icons_; }

  // GetSubFolderList unless another lister is installed (tests).
  void SetSubFolderLister(TSubFolderLister ALister);
  // True while ANode's subfolders are being read in the background.
  bool IsReading(const QTreeWidgetItem* ANode) const;

  // Raised when the selected node changes (once per Path write).
  std::function<void(TDirTreeView* ASender)> OnSelectionChanged;

  void scrollTo(const QModelIndex& AIndex, ScrollHint AHint = EnsureVisible) override;

 private:
  struct TReadJob;
  struct TPendingRead {
    QPersistentModelIndex Node;
    std::shared_ptr<TReadJob> Job;
  };

  void FillNode(QTreeWidgetItem* ANode, TDirInfoRecArr& AFolders);
  void StartRead(QTreeWidgetItem* ANode);
  void CancelRead(const QTreeWidgetItem* ANode);
  void CancelAllReads();
  void PollReads();
  QTreeWidgetItem* AddTopNode(const std::string& ACaption, const std::string& APath,
                              bool APathIcon);
  void ApplyIcon(QTreeWidgetItem* ANode);
  void NodeExpanded(QTreeWidgetItem* ANode);
  void CurrentChanged();

  TSysIconsImageList icons_;
  std::string root_;
  std::string absoluteRoot_;
  bool showFileIcons_ = true;
  std::string desktopPath_;
  std::string profilePath_;
  std::string profileName_;
  bool expanding_ = false;       // ExpandNode at work: the view's expansion signal is ours
  bool walking_ = false;         // SetPath at work: one selection event at its end
  TSubFolderLister lister_;
  std::vector<TPendingRead> pending_;
  QTimer pollTimer_;
};

}  // namespace tally
