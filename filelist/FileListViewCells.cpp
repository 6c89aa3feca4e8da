// The display texts of the list's cells: the owner-data row request of the
// view, one cell of a column, and the plain cell text of the cell under the
// mouse.
#include "filelist/FileListCellFormat.h"
#include "filelist/FileListView.h"

#include "core/QKLPaths.h"

#include <charconv>
#include <exception>

namespace tally {

namespace {

// The date format of the plain cell texts: short date, then the long time
// unless it is midnight.
constexpr std::string_view kPlainDateFormat = "c";

// AOut := AText, keeping AOut's buffer. (Clear and append: assign() of a
// constant trips a false -Wrestrict of g++ 12 at -O3.)
void SetText(std::string& AOut, std::string_view AText) {
  AOut.clear();
  AOut.append(AText);
}

// The longest value, -9223372036854775808, has 20 characters, so 24 are enough and the conversion
// cannot fail. to_chars writes no terminating NUL, hence the length taken from its end pointer.
void AssignDecimal(std::string& AOut, int64_t AValue) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, AValue).ptr;
  AOut.assign(digits, static_cast<size_t>(end - digits));
}

// What a display cell shows when the item lacks the record of the kind.
std::string_view MissingRecordText(TFileListViewColumnType AKind) {
  // Used once FormatRecordCell has reported that it has nothing to show. The text columns have
  // placeholders of their own; the other kinds stay blank.
  switch (AKind) {
    case flvColTextEncoding:
    case flvColTextEncodingWithBOM: return kFlvNoEncodingText;
    case flvColTextLineBreakType: return kFlvNoLineBreakText;
    case flvColTextBOM:
    case flvColTextLineCount:
    case flvColTextCharCount:
    case flvColTextWordCount: return kFlvNoCountText;
    default: return kFlvBlankCellText;
  }
}

// Takes a signed 64-bit index so that negative marks and indexes that have become too large both
// give null instead of a wrong element. The pointer is valid only until the array changes.
template <typename TArray>
const typename TArray::value_type* ElementAt(const TArray& AArray, int64_t AIndex) {
  if (AIndex < 0 || static_cast<uint64_t>(AIndex) >= AArray.size()) return nullptr;
  return &AArray[static_cast<size_t>(AIndex)];
}

}  // namespace

void TFileListView::ListViewData(int32_t ARow, TRowData& AData) {
  // The row object may still hold the previous row, so the fields are reset first. A row that
  // cannot be resolved goes back with Filled false and no subitems.
  AData.Filled = false;
  AData.ImageIndex = -1;
  AData.Caption.clear();
  AData.HasCheckState = false;
  AData.Checked = false;

  int32_t itemIndex = ARow;
  if (filterOn_) {
    // With the filter on, rows count the filtered items only. If filteredIndexes_ holds 2, 5 and
    // 9, row 1 shows item 5, while row 3 has no entry, becomes -1 and is left unfilled.
    const int32_t* mapped = ElementAt(filteredIndexes_, ARow);
    itemIndex = mapped ? *mapped : -1;
  }
  const TFileListViewItem* item = ElementAt(fileItems_, itemIndex);
  if (item == nullptr || visibleColumns_.empty()) {
    AData.SubItems.clear();
    return;
  }
  AData.Filled = true;
  AData.ImageIndex = item->IconIndex;

  // A dynamic column's handler may change the list while the row is being
  // filled, so the shown columns and the item are looked up again for every
  // cell.
  const size_t subItemCount = visibleColumns_.size() - 1;
  // Column 0 is the caption, so 4 visible columns give 3 subitems, and subitem k shows visible
  // column k + 1. Resizing keeps the strings that are already there, whose buffers the cells can
  // use again.
  AData.SubItems.resize(subItemCount);
  FormatListCell(itemIndex, visibleColumns_[0], AData.Caption);
  for (size_t k = 0; k < subItemCount; ++k) {
    const int32_t* column = ElementAt(visibleColumns_, static_cast<int64_t>(k) + 1);
    // Happens when a handler has hidden columns since the subitems were counted; the surplus cells
    // are blanked so that they do not show text of an earlier row.
    if (column == nullptr) {
      SetText(AData.SubItems[k], kFlvBlankCellText);
      continue;
    }
    FormatListCell(itemIndex, *column, AData.SubItems[k]);
  }

  if (checkboxes_) {
    AData.HasCheckState = true;
    // The item pointer from the start of the method may be dangling after the handlers have run,
    // so the check state is read through a new lookup.
    const TFileListViewItem* checkedItem = ElementAt(fileItems_, itemIndex);
    AData.Checked = checkedItem != nullptr && checkedItem->Checked;
  }
}

std::string TFileListView::GetListCellText(int32_t AItemIndex, int32_t AColumnInfoIndex) {
  std::string text;
  FormatListCell(AItemIndex, AColumnInfoIndex, text);
  return text;
}

void TFileListView::FormatListCell(int32_t AItemIndex, int32_t AColumnInfoIndex, std::string& AOut) {
  const TFileListViewColumnInfo* column = ElementAt(columnInfos_, AColumnInfoIndex);
  // Both indexes are checked here, which is why FormatItemCell can access the item without a test.
  // A stale row or column gives an empty cell.
  if (column == nullptr || ElementAt(fileItems_, AItemIndex) == nullptr) {
    AOut.clear();
    return;
  }
  try {
    FormatItemCell(AItemIndex, *column, AOut);
  } catch (...) {
    // Out of memory on a long text; the cell must still come back.
    SetText(AOut, kFlvUnknownCellText);
  }
}

void TFileListView::FormatItemCell(int32_t AItemIndex, const TFileListViewColumnInfo& AColumn,
                                   std::string& AOut) {
  // This reference is good only until a handler changes the list, so the branch for dynamic
  // columns copies what it needs before its call and does not use the reference afterwards.
  const TFileListViewItem& item = fileItems_[static_cast<size_t>(AItemIndex)];
  const TFileListViewColumnType kind = AColumn.ColumnType;
  switch (kind) {
    case flvColName: AOut.assign(item.Name()); return;
    case flvColExt: AOut = item.Ext; return;
    case flvColType: {
      const std::string* name = ElementAt(strRes_.CategoryNames, item.Category);
      if (name != nullptr) {
        AOut = *name;
      } else {
        SetText(AOut, kFlvBlankCellText);
      }
      return;
    }
    case flvColSize:
      AOut = FormatListFileSize(item.Size, fileSizeType_, fileSizeDecimalPlaces_, fileSizeIncludeUnit_);
      return;
    case flvColDate: AOut = FormatCellDateTime(dateFormat_, item.Date); return;
    case flvColPath: AOut = item.FullPath; return;
    case flvColFolder: AOut = GetFolderAtLevel(item.FullPath, exportFormat_.FolderColumnLevel); return;
    // The number follows the position in the whole list, not the visible row: if the filter shows
    // item 5 in the first row, the cell reads 6. Widening before the addition keeps it from
    // overflowing.
    case flvColNumbering: AssignDecimal(AOut, int64_t{AItemIndex} + 1); return;
    case flvColPathLength: AssignDecimal(AOut, item.PathLength); return;
    case flvColFolderLevel: AssignDecimal(AOut, item.FolderLevel); return;
    case flvColDateModified: AOut = FormatCellDateTime(dateFormat_, item.DateModified); return;
    case flvColDateAccessed: AOut = FormatCellDateTime(dateFormat_, item.DateAccessed); return;
    case flvColDateCreated: AOut = FormatCellDateTime(dateFormat_, item.DateCreated); return;
    case flvColAttributeHidden: AOut = item.Hidden ? strRes_.Yes : strRes_.No; return;
    case flvColAttributeReadOnly: AOut = item.ReadOnly ? strRes_.Yes : strRes_.No; return;
    case flvColStatus: {
      const std::string* status = ElementAt(statusTexts_, item.Status);
      if (status != nullptr) {
        AOut = *status;
      } else {
        SetText(AOut, kFlvUnknownCellText);
      }
      return;
    }
    case flvColCustomStr: {
      const std::string* value = ElementAt(item.CustomStrValues, AColumn.CustomIndex);
      if (value != nullptr) {
        AOut = *value;
      } else {
        SetText(AOut, kFlvBlankCellText);
      }
      return;
    }
    case flvColCustomInt: {
      const int64_t* value = ElementAt(item.CustomIntValues, AColumn.CustomIndex);
      if (value == nullptr) {
        SetText(AOut, kFlvBlankCellText);
        return;
      }
      // Handed along for custom numbers whose format type shows them as a file size, so that they
      // follow the settings of the size column.
      const TFileListSizeFormat size{fileSizeType_, fileSizeDecimalPlaces_, fileSizeIncludeUnit_};
      AOut = FormatCustomIntCell(*value, AColumn.FormatType, AColumn.DropDownItems, size);
      return;
    }
    case flvColCustomDynamicContent: {
      if (!OnFetchDynamicColumnContent) {
        SetText(AOut, kFlvUnknownCellText);
        return;
      }
      // The handler may add or remove items and columns: it gets copies,
      // and the item is looked up again afterwards. AColumn may be gone.
      const int32_t fetchId = AColumn.CustomIndex;
      const std::string fileName = item.FullPath;
      const int32_t oldId = item.ID;
      int32_t id = oldId;
      std::string content;
      try {
        OnFetchDynamicColumnContent(*this, AItemIndex, fetchId, fileName, id, content);
      } catch (...) {
        SetText(AOut, kFlvUnknownCellText);
        return;
      }
      // The handler can change the ID through its id argument. It is written back only if it
      // differs and the list still has an item at this position.
      if (id != oldId) {
        if (TFileListViewItem* changed = Item(AItemIndex)) changed->ID = id;
      }
      AOut = std::move(content);
      return;
    }
    default: break;
  }

  // The kinds not handled above take their text from the item's records. If the needed record is
  // missing, FormatRecordCell returns false and the placeholder for that kind is shown, for
  // instance kFlvNoCountText for a line count.
  const TFileListCellTexts texts{strRes_.Yes, strRes_.No, strRes_.Colors};
  if (!FormatRecordCell(kind, GetItemCellRecords(*this, item), exportFormat_, texts, AOut)) {
    SetText(AOut, MissingRecordText(kind));
  }
}

// Takes the column kind and custom index directly instead of a column info, and calls no handler.
// Dynamic columns and the record kinds without a case of their own therefore end in the default
// branch with the unknown text.
std::string TFileListView::GetCellText(int32_t AItemIndex, TFileListViewColumnType AColumnType,
                                       int32_t ACustomIndex) const {
  const TFileListViewItem* item = ElementAt(fileItems_, AItemIndex);
  if (item == nullptr) return std::string();
  std::string out;
  try {
    switch (AColumnType) {
      case flvColName: return std::string(item->Name());
      case flvColExt: return std::string(item->Ext.View());
      case flvColType: return GetCategoryName(item->Category, false);
      case flvColSize:
        // Differs from the list cell on purpose of the branch alone: FormatItemCell formats the
        // size of folders too, while the plain text leaves it blank.
        if (item->IsFolder) return std::string(kFlvBlankCellText);
        return FormatListFileSize(item->Size, fileSizeType_, fileSizeDecimalPlaces_,
                                  fileSizeIncludeUnit_);
      case flvColDate: return FormatCellDateTime(kPlainDateFormat, item->Date);
      case flvColPath: return item->FullPath;
      case flvColFolder: return GetFolderAtLevel(item->FullPath, exportFormat_.FolderColumnLevel);
      case flvColNumbering: AssignDecimal(out, int64_t{AItemIndex} + 1); return out;
      case flvColPathLength: AssignDecimal(out, item->PathLength); return out;
      case flvColFolderLevel: AssignDecimal(out, item->FolderLevel); return out;
      case flvColVolumeName: {
        // An item without a volume record has an index outside the array, so the lookup gives null
        // and the text is empty.
        const TFileListViewVolumeInfo* volume = ElementAt(volumeInfos_, item->VolumeInfoIndex);
        return volume ? std::string(volume->VolumeName.View()) : std::string();
      }
      case flvColAudioArtist:
      case flvColAudioTitle:
      case flvColAudioAlbum:
      case flvColAudioTrack:
      case flvColAudioYear:
      case flvColAudioGenre:
      case flvColAudioComment: {
        const TFileListViewAudioInfo* audio = ElementAt(audioInfos_, item->AudioInfoIndex);
        if (audio == nullptr) return std::string();
        switch (AColumnType) {
          case flvColAudioArtist: return audio->Artist;
          case flvColAudioTitle: return audio->Title;
          case flvColAudioAlbum: return audio->Album;
          case flvColAudioTrack: return audio->Track;
          case flvColAudioYear: return audio->Year;
          case flvColAudioGenre: return audio->Genre;
          // Only the seven audio kinds of the outer cases get here, so the one left over is the
          // comment.
          default: return audio->Comment;
        }
      }
      case flvColStatus: return GetStatusText(item->Status);
      case flvColCustomStr: {
        const std::string* value = ElementAt(item->CustomStrValues, ACustomIndex);
        return value ? *value : std::string();
      }
      case flvColCustomInt: {
        const int64_t* value = ElementAt(item->CustomIntValues, ACustomIndex);
        // Gives the bare number, without the column's format type or drop-down texts that the list
        // cell applies. With no value at this index the text stays empty.
        if (value != nullptr) AssignDecimal(out, *value);
        return out;
      }
      default: return std::string(kFlvUnknownCellText);
    }
  } catch (const std::exception&) {
    return std::string(kFlvUnknownCellText);
  }
}

}  // namespace tally
