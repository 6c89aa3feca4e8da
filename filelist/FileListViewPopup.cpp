// The display switches and the standard popup menu: its entries, captions,
// visibility rules and clicks.
#include "filelist/FileListView.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tally {

namespace {

// Appended to the captions of entries that open a window.
constexpr std::string_view kEllipsis = "...";

// The standard entries in menu order.
constexpr std::array<int32_t, 20> kStandardTags = {
    TFileListView::kPopupTagOpen,
    TFileListView::kPopupTagSeparator,
    TFileListView::kPopupTagAddFiles,
    TFileListView::kPopupTagSearchFolder,
    TFileListView::kPopupTagSeparator,
    TFileListView::kPopupTagRemoveSelected,
    TFileListView::kPopupTagRemoveNotSelected,
    TFileListView::kPopupTagRemoveWithStatus,
    TFileListView::kPopupTagRemoveWithNotStatus,
    TFileListView::kPopupTagRemoveAll,
    TFileListView::kPopupTagSeparator,
    TFileListView::kPopupTagImportFileList,
    TFileListView::kPopupTagExportFileList,
    TFileListView::kPopupTagSeparator,
    TFileListView::kPopupTagCopy,
    TFileListView::kPopupTagOpenFolder,
    TFileListView::kPopupTagSeparator,
    TFileListView::kPopupTagProperties,
    TFileListView::kPopupTagFilter,
    TFileListView::kPopupTagColumns,
};

// A caption that is never empty: texts the language binding has not filled
// yet fall back to the English word.
std::string TextOr(const std::string& AText, std::string_view AEnglish) {
  return AText.empty() ? std::string(AEnglish) : AText;
}

std::string WithEllipsis(std::string AText) {
  // AText is taken by value, so the suffix goes onto a copy and the stored language text stays as
  // it was.
  AText += kEllipsis;
  return AText;
}

bool IsStatusSubmenu(int32_t ATag) {
  // These two entries carry one sub-entry per status code, which BuildPopupMenu, SetPopupCaptions
  // and PopupMenuPopup treat separately.
  return ATag == TFileListView::kPopupTagRemoveWithStatus ||
         ATag == TFileListView::kPopupTagRemoveWithNotStatus;
}

}  // namespace

// ---------------------------------------------------------------------------
// Display switches
// ---------------------------------------------------------------------------

void TFileListView::SetShowFileIcons(bool AValue) {
  // Has no check for an unchanged value, so every call repaints.
  showFileIcons_ = AValue;
  Port().RepaintAll();
}

void TFileListView::SetCheckboxes(bool AValue) {
  if (AValue == checkboxes_) return;
  checkboxes_ = AValue;
  Port().RepaintAll();
}

void TFileListView::SetShowStandardPopUpMenu(bool AValue) {
  // Without this check, setting true again would rebuild the menu and destroy the entries in use.
  if (AValue == showStandardPopUpMenu_) return;
  showStandardPopUpMenu_ = AValue;
  if (AValue) {
    BuildPopupMenu();
  } else {
    // A null menu is the off state: SetPopupCaptions and PopupMenuPopup return at once when they
    // find it.
    standardPopupMenu_.reset();
  }
}

// ---------------------------------------------------------------------------
// Building the menu
// ---------------------------------------------------------------------------

void TFileListView::BuildPopupMenu() {
  // The new menu is assembled aside and replaces the old one in a single step. Custom items with
  // Position 0 come first, then the standard entries, then a separator and the items with Position
  // 1. An item with any other Position gets no entry.
  auto menu = std::make_unique<TPopupEntries>();
  auto addCustom = [&](int32_t APosition) {
    for (size_t i = 0; i < popupCustomItems_.size(); ++i) {
      if (popupCustomItems_[i].Position != APosition) continue;
      TPopupEntry entry;
      // The tag encodes the index in popupCustomItems_, not the item's ID: index 2 becomes
      // kPopupTagCustomBase + 2, and captions, visibility and clicks subtract the base again.
      // Reordering popupCustomItems_ without a rebuild would make existing tags point at other
      // items.
      entry.Tag = kPopupTagCustomBase + static_cast<int32_t>(i);
      menu->push_back(std::move(entry));
    }
  };
  addCustom(0);
  for (const int32_t tag : kStandardTags) {
    TPopupEntry entry;
    entry.Tag = tag;
    menu->push_back(std::move(entry));
  }
  bool hasBelow = false;
  for (const TFileListViewPopUpCustomItemRec& item : popupCustomItems_) {
    if (item.Position == 1) hasBelow = true;
  }
  if (hasBelow) {
    TPopupEntry separator;
    separator.Tag = kPopupTagSeparator;
    menu->push_back(std::move(separator));
    addCustom(1);
  }
  // Must come before SetPopupCaptions, which works on the member and does nothing while it is
  // null.
  standardPopupMenu_ = std::move(menu);
  SetPopupCaptions();
  for (TPopupEntry& entry : *standardPopupMenu_) {
    if (!IsStatusSubmenu(entry.Tag)) continue;
    entry.SubEntries.clear();
    for (size_t code = 0; code < statusTexts_.size(); ++code) {
      TPopupEntry sub;
      // Inside a submenu the tag is the bare status code, the index into statusTexts_, and not one
      // of the kPopupTag values. PopupMenuPopup uses it as an index into the statuses present.
      sub.Tag = static_cast<int32_t>(code);
      sub.Caption = statusTexts_[code];
      entry.SubEntries.push_back(std::move(sub));
    }
  }
}

void TFileListView::SetPopupCaptions() {
  // Can be called again after the texts change: it rewrites captions in place and keeps entries,
  // tags and visibility.
  if (!standardPopupMenu_) return;
  const TFileListViewStrRes& s = strRes_;
  for (TPopupEntry& entry : *standardPopupMenu_) {
    switch (entry.Tag) {
      case kPopupTagOpen: entry.Caption = WithEllipsis(TextOr(s.Open, "Open")); break;
      case kPopupTagOpenFolder:
        entry.Caption = TextOr(s.OpenContainingFolder, "Open containing Folder");
        break;
      case kPopupTagRemoveAll: entry.Caption = TextOr(s.RemoveAll, "Remove all"); break;
      case kPopupTagRemoveSelected:
        entry.Caption = TextOr(s.RemoveSelected, "Remove selected");
        break;
      case kPopupTagRemoveNotSelected:
        entry.Caption = TextOr(s.RemoveNotSelected, "Remove not selected");
        break;
      case kPopupTagRemoveWithStatus:
        entry.Caption = TextOr(s.RemoveFilesWithStatus, "Remove Files with Status");
        break;
      case kPopupTagRemoveWithNotStatus:
        entry.Caption = TextOr(s.RemoveFilesWithNotStatus, "Remove Files with not Status");
        break;
      case kPopupTagCopy: entry.Caption = TextOr(s.CopyToClipboard, "Copy to Clipboard"); break;
      case kPopupTagProperties:
        entry.Caption = WithEllipsis(TextOr(s.Properties, "Properties"));
        break;
      case kPopupTagAddFiles: entry.Caption = WithEllipsis(TextOr(s.AddFiles, "Add Files")); break;
      case kPopupTagSearchFolder:
        entry.Caption = WithEllipsis(TextOr(s.SearchFolder, "Search Folder"));
        break;
      case kPopupTagExportFileList:
        entry.Caption = WithEllipsis(TextOr(s.ExportFileList, "Export File List"));
        break;
      case kPopupTagImportFileList:
        entry.Caption = WithEllipsis(TextOr(s.ImportFileList, "Import File List"));
        break;
      case kPopupTagFilter: entry.Caption = WithEllipsis(TextOr(s.Filter, "Filter")); break;
      case kPopupTagColumns: entry.Caption = WithEllipsis(TextOr(s.Columns, "Columns")); break;
      case kPopupTagSeparator: entry.Caption.assign(1, '-'); break;
      // Custom captions are copied as they are, with neither the English fallback nor an added
      // ellipsis. A tag outside the custom range keeps its caption.
      default: {
        const int32_t custom = entry.Tag - kPopupTagCustomBase;
        if (custom >= 0 && static_cast<size_t>(custom) < popupCustomItems_.size()) {
          entry.Caption = popupCustomItems_[static_cast<size_t>(custom)].Caption;
        }
        break;
      }
    }
    // While BuildPopupMenu runs, the submenus are still empty and are filled afterwards, so this
    // serves later calls. The size comparison keeps the index within SubEntries; on a mismatch the
    // old captions stay.
    if (IsStatusSubmenu(entry.Tag) && entry.SubEntries.size() == statusTexts_.size()) {
      for (size_t code = 0; code < statusTexts_.size(); ++code) {
        entry.SubEntries[code].Caption = statusTexts_[code];
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Opening the menu
// ---------------------------------------------------------------------------

void TFileListView::PopupMenuPopup() {
  // Recomputes the Visible flags from the current list, selection and switches, so it has to run
  // before each showing of the menu. It adds and removes no entries.
  if (!standardPopupMenu_) return;
  const bool hasItems = !fileItems_.empty();
  const bool hasSelection = Port().SelectedRowCount() > 0;
  const bool statusShown = IsColumnTypeVisible(flvColStatus);
  std::array<bool, kFlvStatusCount> statusPresent{};
  if (hasItems && statusShown) {
    for (const TFileListViewItem& item : fileItems_) {
      // A status outside the range has no slot in the array and is left out, so it makes no
      // sub-entry visible.
      if (item.Status >= 0 && item.Status < kFlvStatusCount) {
        statusPresent[static_cast<size_t>(item.Status)] = true;
      }
    }
  }

  // Separators never reach this rule; the loop below handles them first.
  auto visibleByRule = [&](const TPopupEntry& AEntry) {
    switch (AEntry.Tag) {
      case kPopupTagOpen: return showPopUpMenuOpenFile_ && hasSelection;
      case kPopupTagAddFiles:
      case kPopupTagSearchFolder:
      case kPopupTagFilter: return showPopUpMenuFileAddingOptions_;
      case kPopupTagRemoveSelected:
      case kPopupTagRemoveNotSelected:
      case kPopupTagCopy:
      case kPopupTagOpenFolder:
      case kPopupTagProperties: return hasSelection;
      case kPopupTagRemoveWithStatus:
      case kPopupTagRemoveWithNotStatus: return hasItems && statusShown;
      case kPopupTagRemoveAll: return hasItems;
      case kPopupTagImportFileList: return allowFileListImport_;
      case kPopupTagExportFileList: return allowFileListExport_ && hasItems;
      case kPopupTagColumns: return allowColumnCustomization_;
      default: {
        const int32_t custom = AEntry.Tag - kPopupTagCustomBase;
        // Tags that are neither standard nor a valid custom index are hidden.
        if (custom < 0 || static_cast<size_t>(custom) >= popupCustomItems_.size()) return false;
        const TFileListViewPopUpCustomItemRec& item = popupCustomItems_[static_cast<size_t>(custom)];
        // NeedsSelection is tested first, so an item with both flags set depends on the selection
        // alone.
        if (item.NeedsSelection) return hasSelection;
        if (item.NeedsItems) return hasItems;
        return true;
      }
    }
  };

  // A separator shows when a shown entry stands between it and the last
  // shown separator (or the start); trailing separators are hidden below.
  bool entrySinceSeparator = false;
  TPopupEntry* pendingSeparator = nullptr;
  for (TPopupEntry& entry : *standardPopupMenu_) {
    if (entry.IsSeparator()) {
      entry.Visible = entrySinceSeparator;
      if (entry.Visible) {
        // One pointer is enough: another separator can only show after a shown entry, and that
        // entry has already cleared this one.
        pendingSeparator = &entry;
        entrySinceSeparator = false;
      }
      continue;
    }
    entry.Visible = visibleByRule(entry);
    if (entry.Visible) {
      entrySinceSeparator = true;
      pendingSeparator = nullptr;
    }
    // Both submenus list just the statuses that occur in the list, including the one that removes
    // files without the chosen status. When the parent is hidden, the sub-entries keep their
    // former flags, which the next opening with a shown parent replaces.
    if (IsStatusSubmenu(entry.Tag) && hasItems && statusShown &&
        entry.SubEntries.size() == statusTexts_.size()) {
      for (TPopupEntry& sub : entry.SubEntries) {
        // The range test has to stand before the lookup, since statusPresent has exactly
        // kFlvStatusCount slots.
        sub.Visible = sub.Tag >= 0 && sub.Tag < kFlvStatusCount &&
                      statusPresent[static_cast<size_t>(sub.Tag)];
      }
    }
  }
  // A separator still pending here has no shown entry after it, so it would be the last line of
  // the menu.
  if (pendingSeparator != nullptr) pendingSeparator->Visible = false;
}

// ---------------------------------------------------------------------------
// Clicks
// ---------------------------------------------------------------------------

void TFileListView::PopupItemClick(int32_t ATag, int32_t AStatus) {
  // ATag names the entry in the main menu, and AStatus matters only for the two status entries,
  // where it carries the tag of the chosen sub-entry.
  switch (ATag) {
    case kPopupTagOpen: OpenSelectedFiles(); return;
    case kPopupTagOpenFolder: OpenSelectedFolders(); return;
    case kPopupTagRemoveAll: RemoveAll(); return;
    case kPopupTagRemoveSelected: RemoveSelected(); return;
    case kPopupTagRemoveNotSelected: RemoveNotSelected(); return;
    case kPopupTagRemoveWithStatus:
      // A negative status means no sub-entry was chosen, and nothing is removed. The flag passed
      // on tells the two entries apart: true for files with the status, false for files without
      // it.
      if (AStatus >= 0) RemoveByStatus(AStatus, true);
      return;
    case kPopupTagRemoveWithNotStatus:
      if (AStatus >= 0) RemoveByStatus(AStatus, false);
      return;
    case kPopupTagCopy: CopySelectedFilesToClipboard(); return;
    case kPopupTagProperties: ShowSelectedProperties(); return;
    case kPopupTagAddFiles: ShowAddFilesDialog(); return;
    case kPopupTagSearchFolder: ShowAddFolderDialog(); return;
    case kPopupTagExportFileList: ShowExportFileListDialog(); return;
    case kPopupTagImportFileList: ShowImportFileListDialog(); return;
    case kPopupTagFilter: ShowFilterOptionsDialog(); return;
    case kPopupTagColumns: ShowColumnsDialog(); return;
    default: break;
  }
  // The reverse of the tag given out in BuildPopupMenu. An unknown tag or an unset handler ends
  // the click quietly.
  const int32_t custom = ATag - kPopupTagCustomBase;
  if (custom < 0 || static_cast<size_t>(custom) >= popupCustomItems_.size() || !OnPopUpClick) {
    return;
  }
  const int32_t itemId = popupCustomItems_[static_cast<size_t>(custom)].ID;
  std::string fileName;
  int32_t id = 0;
  int32_t row = -1;
  int32_t index = -1;
  // The result is ignored on purpose of the defaults: without a selected item the handler is still
  // called, with row and index -1, id 0 and an empty name.
  GetSelectedItemInfo(fileName, id, row, index);
  OnPopUpClick(*this, itemId, row, index, id, fileName);
}

// Describes the first selected row only, however many are selected. The outputs are reset first
// and filled only once both row and item are known, so a false result leaves them all at their
// empty values, ARow included.
bool TFileListView::GetSelectedItemInfo(std::string& AFileName, int32_t& AID, int32_t& ARow,
                                        int32_t& AIndex) const {
  AFileName.clear();
  AID = 0;
  ARow = -1;
  AIndex = -1;
  const int32_t row = FirstSelectedRow();
  if (row < 0) return false;
  const int32_t index = RowToItemIndex(row);
  if (index < 0) return false;
  const TFileListViewItem& item = fileItems_[static_cast<size_t>(index)];
  AFileName = item.FullPath;
  AID = item.ID;
  ARow = row;
  AIndex = index;
  return true;
}

}  // namespace tally
