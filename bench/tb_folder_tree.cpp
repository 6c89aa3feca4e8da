// tallybench folder-tree: the folder tree's top level and where a path
// lands in it, as the folder dialog shows them. Prints one
// "caption<TAB>path" line per top node, then "selected<TAB>path" after the
// tree was sent to PATH (empty when nothing is selected). Runs offscreen
// unless QT_QPA_PLATFORM says otherwise.
#include "tallybench.h"

#include "search/DirTreeView.h"

#include <QApplication>
#include <QTreeWidgetItem>

#include <cstdlib>
#include <iostream>

namespace tallybench {

namespace {

constexpr const char* kFolderTreeSynopsis = "folder-tree [--root R] --path P";

int RunFolderTree(const Args& args) {
  std::string root, path;
  bool hasPath = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--root" && i + 1 < args.size()) {
      root = args[++i];
    } else if (args[i] == "--path" && i + 1 < args.size()) {
      path = args[++i];
      hasPath = true;
    } else {
      return Usage(kFolderTreeSynopsis);
    }
  }
  if (!hasPath) return Usage(kFolderTreeSynopsis);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char name[] = "tallybench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  tally::TDirTreeView tree;
  if (root.empty())
    tree.LoadRoots();
  else
    tree.SetRoot(root);
  for (int i = 0; i < tree.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* node = tree.topLevelItem(i);
    std::cout << node->text(0).toStdString() << '\t' << tree.GetNodePath(node) << '\n';
  }
  tree.SetPath(path);
  std::cout << "selected\t" << tree.Path() << '\n';
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("folder-tree", kFolderTreeSynopsis, RunFolderTree);

}  // namespace tallybench
