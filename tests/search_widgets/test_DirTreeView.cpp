// The folder tree: its top level, paths in and out, lazy expansion and the
// pure path and mount-table rules below it.
#include "FolderFixture.h"
#include "core/QKLPaths.h"
#include "search/QKLFileAndDirFuncs.h"
#include "search/DirTreeView.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidgetItem>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

using namespace tally;
using tally::testing::FolderFixture;

namespace {

QTreeWidgetItem* Child(QTreeWidgetItem* AParent, const char* ACaption) {
  for (int i = 0; i < AParent->childCount(); ++i) {
    if (AParent->child(i)->text(0) == QString::fromUtf8(ACaption)) return AParent->child(i);
  }
  return nullptr;
}

QTreeWidgetItem* TopOf(QTreeWidgetItem* ANode) {
  while (ANode && ANode->parent()) ANode = ANode->parent();
  return ANode;
}

// Lets a background read of ANode finish (the reads of the test folders
// take no time; the bound only keeps a broken build from hanging).
void WaitForRead(const TDirTreeView& ATree, const QTreeWidgetItem* ANode) {
  for (int i = 0; i < 1000 && ATree.IsReading(ANode); ++i) QTest::qWait(5);
  EXPECT_FALSE(ATree.IsReading(ANode));
}

bool HasIndicator(const QTreeWidgetItem* ANode) {
  return ANode->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

TEST(DirTreePathsTest, SplitAtEveryDelimiter) {
  struct Case {
    const char* path;
    TStrArray parts;
  };
  const Case cases[] = {
      {"/a/b", {"/", "a", "b"}},
      {"/a/b/", {"/", "a", "b"}},
      {"/", {"/"}},
      {"a/b", {"a", "b"}},
      {"//a", {"/", "", "a"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTreePath(c.path), c.parts) << c.path;
}

TEST(DirTreePathsTest, PartsBelowARoot) {
  TStrArray parts;
  EXPECT_TRUE(RootRelativeParts("/r/t", "/r/t/a/b", parts));
  EXPECT_EQ(parts, (TStrArray{"a", "b"}));
  EXPECT_TRUE(RootRelativeParts("/r/t", "/r/t", parts));
  EXPECT_TRUE(parts.empty());
  EXPECT_TRUE(RootRelativeParts("/r/t", "/r/t/..x", parts));  // a name, not the parent
  EXPECT_EQ(parts, (TStrArray{"..x"}));
  EXPECT_FALSE(RootRelativeParts("/r/t", "/r/u", parts));
  EXPECT_FALSE(RootRelativeParts("/r/t", "/r", parts));
  EXPECT_TRUE(RootRelativeParts("/", "/x/y", parts));
  EXPECT_EQ(parts, (TStrArray{"x", "y"}));
}

TEST(DirTreePathsTest, RemovableMountPointsFromTheMountTable) {
  const std::string table =
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sdb1 /media/ann/USB\\040Stick vfat rw 0 0\n"
      "/dev/sdc1 /run/media/bob/CARD exfat rw 0 0\n"
      "server:/x /mnt/share nfs rw 0 0\n"
      "tmpfs /mnt tmpfs rw 0 0\n"
      "/dev/sdb1 /media/ann/USB\\040Stick vfat rw 0 0\n"
      "/dev/sdd1 /mediafiles ext4 rw 0 0\n"
      "broken-line-without-fields\n";
  EXPECT_EQ(RemovableMountPoints(table),
            (TStrArray{"/media/ann/USB Stick", "/run/media/bob/CARD", "/mnt/share"}));
  EXPECT_TRUE(RemovableMountPoints("").empty());
}

using DirTreeViewTest = FolderFixture;

TEST_F(DirTreeViewTest, RootModeSelectsWithAndWithoutTrailingDelimiter) {
  TDirTreeView tree;
  tree.SetRoot(T());
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree.topLevelItem(0);
  EXPECT_EQ(root->text(0), QString::fromUtf8(T()));
  EXPECT_EQ(tree.GetNodePath(root), T() + "/");
  EXPECT_TRUE(root->isExpanded());

  tree.SetPath(P("A/B"));
  QTreeWidgetItem* b = tree.currentItem();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->text(0), QStringLiteral("B"));
  EXPECT_EQ(tree.Path(), P("A/B"));
  tree.SetPath(T());
  EXPECT_EQ(tree.currentItem(), root);
  tree.SetPath(P("A/B") + "/");
  EXPECT_EQ(tree.Path(), P("A/B"));
  // A relative path is taken below the root.
  tree.SetPath("C");
  EXPECT_EQ(tree.Path(), P("C"));
  // Outside the root nothing changes.
  tree.SetPath("/");
  EXPECT_EQ(tree.Path(), P("C"));
}

TEST_F(DirTreeViewTest, HiddenAndMiscasedPaths) {
  TDirTreeView tree;
  tree.SetRoot(T());
  int events = 0;
  tree.OnSelectionChanged = [&events](TDirTreeView*) { ++events; };
  tree.SetPath(P("A/.x"));  // hidden: the deepest visible folder
  EXPECT_EQ(tree.Path(), P("A"));
  EXPECT_EQ(events, 1);  // one event for the whole walk
  tree.SetPath(P("a/B"));  // no such folder on a case-sensitive disk
  EXPECT_EQ(tree.Path(), P("A"));
  tree.SetPath(P("A/nothing"));
  EXPECT_EQ(tree.Path(), P("A"));
  EXPECT_EQ(events, 1);
  QTreeWidgetItem* a = tree.currentItem();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->childCount(), 1);  // B only, never .x
}

TEST_F(DirTreeViewTest, IndicatorsFollowTheDisk) {
  TDirTreeView tree;
  tree.SetRoot(T());
  QTreeWidgetItem* root = tree.topLevelItem(0);
  ASSERT_EQ(root->childCount(), 3);  // A, C, D; the hidden .h is left out
  QTreeWidgetItem* a = Child(root, "A");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(HasIndicator(a));
  EXPECT_FALSE(HasIndicator(Child(root, "C")));
  EXPECT_FALSE(HasIndicator(Child(root, "D")));  // only a hidden folder inside

  tree.expandItem(a);
  WaitForRead(tree, a);
  EXPECT_EQ(a->childCount(), 1);
  tree.collapseItem(a);
  std::filesystem::remove(P("A/B"));
  tree.expandItem(a);  // read again: B is gone
  WaitForRead(tree, a);
  EXPECT_EQ(a->childCount(), 0);
  EXPECT_FALSE(HasIndicator(a));
  EXPECT_FALSE(a->isExpanded());

  // A folder that vanished as a whole gives no children and no error.
  tree.SetPath(P("C"));
  QTreeWidgetItem* c = tree.currentItem();
  std::filesystem::remove(P("C"));
  EXPECT_FALSE(tree.ExpandNode(c));
  EXPECT_EQ(c->childCount(), 0);
}

TEST_F(DirTreeViewTest, ASlowFolderIsReadInTheBackground) {
  // A lister that answers only when the test lets it: a mount that does
  // not answer.
  struct Gate {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Open = false;
  };
  auto gate = std::make_shared<Gate>();
  TDirTreeView tree;
  tree.SetRoot(T());
  QTreeWidgetItem* a = Child(tree.topLevelItem(0), "A");
  ASSERT_NE(a, nullptr);
  tree.SetSubFolderLister([gate](const std::string& APath) {
    std::unique_lock<std::mutex> lock(gate->Mutex);
    gate->Changed.wait(lock, [&gate] { return gate->Open; });
    return GetSubFolderList(APath);
  });
  tree.expandItem(a);
  EXPECT_TRUE(tree.IsReading(a));
  ASSERT_EQ(a->childCount(), 1);
  EXPECT_EQ(a->child(0)->text(0), QStringLiteral("..."));
  tree.setCurrentItem(a);
  tree.setCurrentItem(a->child(0));  // the stand-in is never the selection
  EXPECT_EQ(tree.currentItem(), a);
  EXPECT_EQ(tree.Path(), P("A"));
  // Collapsing drops the read; its late answer changes nothing.
  tree.collapseItem(a);
  EXPECT_FALSE(tree.IsReading(a));
  tree.expandItem(a);
  EXPECT_TRUE(tree.IsReading(a));
  {
    std::lock_guard<std::mutex> lock(gate->Mutex);
    gate->Open = true;
  }
  gate->Changed.notify_all();
  WaitForRead(tree, a);
  ASSERT_EQ(a->childCount(), 1);
  EXPECT_EQ(a->child(0)->text(0), QStringLiteral("B"));
  // Clearing the tree while a read runs drops it too.
  {
    std::lock_guard<std::mutex> lock(gate->Mutex);
    gate->Open = false;
  }
  tree.collapseItem(a);
  tree.expandItem(a);
  EXPECT_TRUE(tree.IsReading(a));
  tree.SetSubFolderLister(nullptr);  // the new root is read at once, with the real lister
  tree.SetRoot(P("A"));
  {
    std::lock_guard<std::mutex> lock(gate->Mutex);
    gate->Open = true;
  }
  gate->Changed.notify_all();
  QTest::qWait(4 * TDirTreeView::kPollIntervalMs);
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(tree.topLevelItem(0)->childCount(), 1);  // B, from the root's own read
}

TEST_F(DirTreeViewTest, ChildrenAreSortedAsAUserReadsThem) {
  for (const char* dir : {"C/x10", "C/X2", "C/x1", "C/b", "C/a01"}) Tree().Dir(dir);
  TDirTreeView tree;
  tree.SetRoot(P("C"));
  QStringList captions;
  for (int i = 0; i < tree.topLevelItem(0)->childCount(); ++i) captions << tree.topLevelItem(0)->child(i)->text(0);
  EXPECT_EQ(captions, (QStringList{"a01", "b", "x1", "X2", "x10"}));
}

TEST_F(DirTreeViewTest, DefaultTopLevelWalksFromTheRootNode) {
  TDirTreeView tree;
  tree.LoadRoots();
  ASSERT_GE(tree.topLevelItemCount(), 2);
  // No desktop folder: home first, captioned with its last component.
  std::string folder, name;
  SplitFolderAndName(T(), folder, name);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), QString::fromUtf8(name));
  EXPECT_EQ(tree.GetNodePath(tree.topLevelItem(0)), T() + "/");
  EXPECT_EQ(tree.ProfileName(), name);
  QTreeWidgetItem* slash = tree.topLevelItem(1);
  EXPECT_EQ(slash->text(0), QStringLiteral("/"));
  EXPECT_EQ(tree.GetNodePath(slash), "/");

  tree.SetPath(P("A/B"));
  EXPECT_EQ(tree.Path(), P("A/B"));
  EXPECT_EQ(TopOf(tree.currentItem()), slash);  // never through the home node
  EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
  // Below "/" no path doubles the delimiter.
  EXPECT_EQ(tree.GetNodePath(slash->child(0)).substr(0, 2).find("//"), std::string::npos);
}

TEST_F(DirTreeViewTest, DesktopOnlyWhenItExistsAndIconsCanBeSwitchedOff) {
  Tree().Dir("Desktop");
  TDirTreeView tree;
  tree.LoadRoots();
  ASSERT_GE(tree.topLevelItemCount(), 3);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Desktop"));
  EXPECT_EQ(tree.GetNodePath(tree.topLevelItem(0)), P("Desktop") + "/");
  EXPECT_FALSE(tree.topLevelItem(0)->icon(0).isNull());
  tree.SetShowFileIcons(false);
  EXPECT_TRUE(tree.topLevelItem(0)->icon(0).isNull());
  tree.SetPath(P("A"));
  EXPECT_TRUE(tree.currentItem()->icon(0).isNull());
  tree.SetShowFileIcons(true);
  EXPECT_FALSE(tree.currentItem()->icon(0).isNull());
  // Setting the root back to empty brings the default top level back.
  tree.SetRoot(P("A"));
  EXPECT_EQ(tree.topLevelItemCount(), 1);
  tree.SetRoot("");
  EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Desktop"));
}

}  // namespace
