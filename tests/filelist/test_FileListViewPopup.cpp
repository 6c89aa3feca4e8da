// The standard popup menu's entries, visibility rules and clicks, and the
// display switches.
#include "filelist/FileListView.h"

#include "FileListFakes.h"
#include "FileListTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// The port is declared before the list, so it is destroyed after it. TearDown detaches it as well,
// so the list holds no pointer to the port by the time either is destroyed.
struct FileListPopupTest : ::testing::Test {
  SelectionPort port;
  TFileListView list{TestEnvironment()};

  void SetUp() override { list.SetViewPort(&port); }
  void TearDown() override { list.SetViewPort(nullptr); }

  // Appends items "/p/0", "/p/1" and so on, and finishes the add once after the loop. IDs start at
  // 50 so that an ID can't be mistaken for a row or an index: item 2 has ID 52.
  void Fill(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      TFileListViewItem item;
      item.FullPath = "/p/" + std::to_string(i);
      item.ID = 50 + i;
      list.AppendItem(item);
    }
    list.FinishAdding();
  }
  // The captions of the shown entries after opening ("-" separators).
  std::vector<std::string> Shown() {
    // Opening the menu brings the visibility up to date with the current selection and switches,
    // so it comes before each look at the entries. StandardPopupMenu is null while the menu is
    // off, so a test must switch it on before calling Shown.
    list.PopupMenuPopup();
    std::vector<std::string> shown;
    for (const TFileListView::TPopupEntry& entry : *list.StandardPopupMenu()) {
      if (entry.Visible) shown.push_back(entry.IsSeparator() ? "-" : entry.Caption);
    }
    return shown;
  }
};

TEST_F(FileListPopupTest, SelectionItemsAndSwitchesDecideTheEntries) {
  list.SetShowStandardPopUpMenu(true);
  Fill(3);
  // With items but no selection, the entries that act on selected files are hidden, and the
  // separators around them go too.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Add Files...", "Search Folder...", "-",
                                               "Remove all", "-", "Import File List...",
                                               "Export File List...", "-", "Filter..."}));
  // One row of three is selected, so both "Remove selected" and "Remove not selected" have
  // something to act on.
  port.selected = {1};
  list.SetAllowColumnCustomization(true);
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Open...", "-", "Add Files...", "Search Folder...", "-",
                         "Remove selected", "Remove not selected", "Remove all", "-",
                         "Import File List...", "Export File List...", "-", "Copy to Clipboard",
                         "Open containing Folder", "-", "Properties...", "Filter...",
                         "Columns..."}));
  // Without the adding options, open or import nothing starts or ends the
  // menu with a separator, and none is doubled.
  list.SetShowPopUpMenuOpenFile(false);
  list.SetShowPopUpMenuFileAddingOptions(false);
  list.SetAllowFileListImport(false);
  list.SetAllowFileListExport(false);
  list.SetAllowColumnCustomization(false);
  port.selected.clear();
  // "Filter..." is gone as well, although there are still three items as in the first check, so
  // its visibility follows the switches and not just the presence of items.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Remove all"}));
}

TEST_F(FileListPopupTest, StatusSubmenusNeedTheStatusColumn) {
  list.SetShowStandardPopUpMenu(true);
  Fill(2);
  // Item 0 keeps its default status, which makes the two items differ for the removal at the end.
  list.Item(1)->Status = 4;
  // Counts the visible entries that have sub-entries. It reopens the menu on each call, so a
  // column change between two calls is taken into account.
  auto submenuShown = [&] {
    list.PopupMenuPopup();
    int shown = 0;
    for (const TFileListView::TPopupEntry& entry : *list.StandardPopupMenu()) {
      if (!entry.SubEntries.empty() && entry.Visible) ++shown;
    }
    return shown;
  };
  EXPECT_EQ(submenuShown(), 0);
  list.SetVisibleColumns(flvColName, flvColStatus);
  EXPECT_EQ(submenuShown(), 2);
  // The second argument is the status to compare with. Items whose status is not 4 are removed, so
  // item 0 goes and "/p/1" stays.
  list.PopupItemClick(TFileListView::kPopupTagRemoveWithNotStatus, 4);
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"/p/1"}));
}

TEST_F(FileListPopupTest, CallerItemsShowByTheirNeedsAndReportTheSelection) {
  TFileListView::TFileListViewPopUpCustomItemRec top;
  top.ID = 7;
  top.Caption = "Top";
  TFileListView::TFileListViewPopUpCustomItemRec below;
  below.ID = 8;
  below.Caption = "Needs both";
  // Position 1 puts the entry below the standard ones, while the default position of the other
  // item puts it at the top.
  below.Position = 1;
  below.NeedsSelection = true;
  below.NeedsItems = true;
  list.PopupCustomItems() = {top, below};
  list.SetShowStandardPopUpMenu(true);
  Fill(3);

  std::vector<std::string> shown = Shown();
  // Nothing is selected yet, so "Needs both" is hidden together with its separator, and
  // "Filter..." is the last entry.
  EXPECT_EQ(shown.front(), "Top");
  EXPECT_EQ(shown.back(), "Filter...");
  port.selected = {2};
  shown = Shown();
  EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()),
            (std::vector<std::string>{"Filter...", "-", "Needs both"}));

  std::vector<std::string> clicks;
  list.OnPopUpClick = [&](TFileListView&, int32_t AItemID, int32_t ARow, int32_t AIndex,
                          int32_t AID, const std::string& AFileName) {
    clicks.push_back(std::to_string(AItemID) + " " + std::to_string(ARow) + " " +
                     std::to_string(AIndex) + " " + std::to_string(AID) + " " + AFileName);
  };
  // The tag offset is the index in PopupCustomItems, not the item's own ID: offset 1 reports ID 8,
  // with row 2, index 2, item ID 52 and "/p/2".
  list.PopupItemClick(TFileListView::kPopupTagCustomBase + 1);
  port.selected.clear();
  // Without a selection the click is still reported, with row and index -1, ID 0 and an empty file
  // name. That is why the expected text "7 -1 -1 0 " ends in a space.
  list.PopupItemClick(TFileListView::kPopupTagCustomBase + 0);
  list.PopupItemClick(TFileListView::kPopupTagCustomBase + 2);  // no such item
  EXPECT_EQ(clicks, (std::vector<std::string>{"8 2 2 52 /p/2", "7 -1 -1 0 "}));
}

TEST_F(FileListPopupTest, TheMenuExistsExactlyWhileSwitchedOnAndFollowsTheTexts) {
  EXPECT_EQ(list.StandardPopupMenu(), nullptr);
  list.SetShowStandardPopUpMenu(true);
  ASSERT_NE(list.StandardPopupMenu(), nullptr);
  list.SetShowStandardPopUpMenu(false);
  EXPECT_EQ(list.StandardPopupMenu(), nullptr);
  list.SetShowStandardPopUpMenu(true);
  ASSERT_NE(list.StandardPopupMenu(), nullptr);

  list.StrRes().AddFiles = "Dateien hinzufügen";
  list.StatusTexts()[0] = "Neu";
  // Carries the changed texts into the menu that already exists. The caption gets its "..." here,
  // so the resource text is set without it.
  list.SetPopupCaptions();
  // Starts as false so that a missing "Add Files" entry fails the test too, not just a wrong
  // caption.
  bool renamed = false;
  for (const TFileListView::TPopupEntry& entry : *list.StandardPopupMenu()) {
    if (entry.Tag == TFileListView::kPopupTagAddFiles) {
      renamed = entry.Caption == "Dateien hinzufügen...";
    }
    if (entry.Tag == TFileListView::kPopupTagRemoveWithStatus) {
      // Asserted before the first sub-entry is accessed, and it ties the submenu to one entry per
      // status text.
      ASSERT_EQ(entry.SubEntries.size(), list.StatusTexts().size());
      EXPECT_EQ(entry.SubEntries[0].Caption, "Neu");
    }
  }
  EXPECT_TRUE(renamed);
}

TEST_F(FileListPopupTest, DisplaySwitchesRepaint) {
  // Drops whatever was logged while the port was attached in SetUp, so that just the switches
  // below are counted.
  port.calls.clear();
  list.SetCheckboxes(true);
  list.SetCheckboxes(true);  // unchanged: nothing
  list.SetShowFileIcons(false);
  EXPECT_EQ(port.calls, (std::vector<std::string>{"repaint", "repaint"}));
  EXPECT_TRUE(list.Checkboxes());
  EXPECT_FALSE(list.ShowFileIcons());
}

}  // namespace
