// Grouped export: the items divided into groups by a key made of up to three
// column kinds, the groups' order and sums, and the one table that the
// table-based outputs take from them.
//
// Each item's key is computed once; only the distinct keys are sorted, and
// the key-to-group lookup is a hash map, so grouping stays linear in the
// number of items apart from the sort of the distinct keys.
#include "core/QKLBasic.h"
#include "filelist/FileListExportCells.h"
#include "filelist/FileListView.h"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace tally {

namespace {

constexpr std::string_view kGroupKeySeparator = " > ";

// Whether the key part of the kind is the kind's export cell.
bool KeyPartIsCell(TFileListViewColumnType AKind) {
  switch (AKind) {
    case flvColPath:
    case flvColFolder:
    case flvColPathLength:
    case flvColFolderLevel:
    case flvColVolumeName:
    case flvColTextEncoding:
    case flvColTextBOM:
    case flvColTextEncodingWithBOM:
    case flvColTextLineBreakType:
    case flvColImageWidth:
    case flvColImageHeight:
    case flvColImageColorDepth:
    case flvColImageImgCount:
    case flvColAudioArtist:
    case flvColAudioTitle:
    case flvColAudioAlbum:
    case flvColAudioYear:
    case flvColAudioGenre:
    case flvColAudioSampleRate:
    case flvColAudioBitRate:
    case flvColAudioChannels:
    case flvColVideoWidth:
    case flvColVideoHeight:
    case flvColDocumentAuthor:
    case flvColDocumentTitle:
    case flvColAttributeHidden:
    case flvColAttributeReadOnly:
    case flvColAttributeRating:
    case flvColCombinedWidth:
    case flvColCombinedHeight:
    case flvColStatus:
      return true;
    default:
      return false;
  }
}

template <typename TArray>
const typename TArray::value_type* RecordAt(const TArray& AArray, int32_t AIndex) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= AArray.size()) return nullptr;
  return &AArray[static_cast<size_t>(AIndex)];
}

// The key of one item, built into AKey with APart as scratch space.
void BuildGroupKey(const TFileListView& AList, const TFileListExportCellFormatter& AFormatter,
                          const TFileListViewColumnTypeArr& AKinds, int32_t AItemIndex,
                          const TFileListViewItem& AItem, const TFileListCellRecords& ARecords,
                          std::string& AKey, std::string& APart) {
  AKey.clear();
  for (TFileListViewColumnType kind : AKinds) {
    // The key so far loses surrounding blanks before each part, so an empty
    // part in the middle leaves a lone ">" and leading empty parts vanish.
    const std::string_view trimmed = TrimView(AKey);
    if (trimmed.size() != AKey.size()) {
      AKey.assign(trimmed.data(), trimmed.size());
    }
    APart.clear();
    if (kind == flvColExt) {
      APart = AItem.Ext;
    } else if (kind == flvColType) {
      APart = AList.GetCategoryName(AItem.Category, true);
    } else if (KeyPartIsCell(kind)) {
      AFormatter.FormatCell(kind, AItemIndex, AItem, ARecords, APart);
    }
    if (AKey.empty()) {
      AKey = APart;
    } else {
      AKey += kGroupKeySeparator;
      AKey += APart;
    }
  }
}

}  // namespace

int32_t TFileListView::SetExportGroupColumns(std::string_view AId1, std::string_view AId2,
                                             std::string_view AId3) {
  exportGroupColumns_.clear();
  for (std::string_view id : {AId1, AId2, AId3}) {
    TFileListViewColumnType kind = flvColNone;
    int32_t custom = 0;
    if (ColumnIdToType(id, kind, custom) && IsColumnKind(kind)) exportGroupColumns_.push_back(kind);
  }
  return static_cast<int32_t>(exportGroupColumns_.size()) - 1;
}

void TFileListView::SetExportGroupColumnTypes(const TFileListViewColumnTypeArr& ATypes) {
  exportGroupColumns_.clear();
  for (TFileListViewColumnType kind : ATypes) {
    if (exportGroupColumns_.size() >= kMaxExportGroupColumns) break;
    if (IsColumnKind(kind)) exportGroupColumns_.push_back(kind);
  }
}

std::string TFileListView::GetExportGroupKey(int32_t AItemIndex) const {
  std::string key, part;
  const TFileListViewItem* item = Item(AItemIndex);
  if (item == nullptr) return key;
  const TFileListExportCellFormatter formatter(*this);
  BuildGroupKey(*this, formatter, exportGroupColumns_, AItemIndex, *item,
                GetItemCellRecords(*this, *item), key, part);
  return key;
}

void TFileListView::GetExportGroups(TFileListViewExportGroupArray& AGroups, int32_t AMaxRows,
                                   bool AWithRows) const {
  AGroups.clear();
  const size_t itemCount = fileItems_.size();
  if (itemCount == 0) return;

  const TFileListExportCellFormatter formatter(*this);
  const TFileListExportRowFormatter rowFormatter(*this);

  // First pass: each item's key, numbered by first appearance. Only the
  // distinct keys are kept (a deque: the map's views into them stay valid).
  std::deque<std::string> distinctKeys;
  std::string key, part;
  std::unordered_map<std::string_view, int32_t> distinctOf;  // key -> first-appearance number
  distinctOf.reserve(std::min<size_t>(itemCount, 1024));
  TIntArray itemDistinct(itemCount);
  for (size_t i = 0; i < itemCount; ++i) {
    const TFileListViewItem& item = fileItems_[i];
    BuildGroupKey(*this, formatter, exportGroupColumns_, static_cast<int32_t>(i), item,
                  GetItemCellRecords(*this, item), key, part);
    auto it = distinctOf.find(key);
    if (it == distinctOf.end()) {
      distinctKeys.push_back(key);
      it = distinctOf.emplace(distinctKeys.back(), static_cast<int32_t>(distinctKeys.size() - 1)).first;
    }
    itemDistinct[i] = it->second;
  }

  // The order of the distinct keys; equal upper-case forms keep the order
  // of first appearance.
  TIntArray order(distinctKeys.size());
  for (size_t d = 0; d < order.size(); ++d) order[d] = static_cast<int32_t>(d);
  const auto keyOf = [&](int32_t ADistinct) -> const std::string& {
    return distinctKeys[static_cast<size_t>(ADistinct)];
  };
  if (exportGroupOrder_ == 0) {
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      return UTF8CompareUpperCase(keyOf(a), keyOf(b)) < 0;
    });
  } else if (exportGroupOrder_ == 1) {
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      return UTF8CompareUpperCase(keyOf(a), keyOf(b)) > 0;
    });
  }

  TIntArray groupOf(order.size());
  AGroups.resize(order.size());
  for (size_t g = 0; g < order.size(); ++g) {
    groupOf[static_cast<size_t>(order[g])] = static_cast<int32_t>(g);
    AGroups[g].Heading = keyOf(order[g]);
  }
  distinctOf.clear();
  distinctKeys.clear();

  // Second pass: item indexes and sums (and the rows, when wanted and not
  // capped).
  const bool rowsNow = AWithRows && AMaxRows < 0;
  for (size_t i = 0; i < itemCount; ++i) {
    const TFileListViewItem& item = fileItems_[i];
    TFileListViewExportGroup& group =
        AGroups[static_cast<size_t>(groupOf[static_cast<size_t>(itemDistinct[i])])];
    group.ItemCount += 1;
    group.SizeSum = static_cast<int64_t>(static_cast<uint64_t>(group.SizeSum) +
                                         static_cast<uint64_t>(item.Size));
    if (const auto* text = RecordAt(textInfos_, item.TextInfoIndex)) {
      group.LineCountSum += text->LineCount;
      group.WordCountSum += text->WordCount;
      group.CharCountSum += text->CharCount;
    }
    if (const auto* audio = RecordAt(audioInfos_, item.AudioInfoIndex)) {
      group.DurationSum += audio->Duration;
    }
    if (const auto* video = RecordAt(videoInfos_, item.VideoInfoIndex)) {
      group.DurationSum += video->Duration;
    }
    group.ItemIndexes.push_back(static_cast<int32_t>(i));
    if (rowsNow) rowFormatter.FormatRow(static_cast<int32_t>(i), group.Rows.emplace_back());
  }
  if (AMaxRows < 0) return;

  // A capped table: the first AMaxRows rows in group order, the groups
  // after them left out (their sums stay in the totals of the whole list).
  size_t budget = static_cast<size_t>(AMaxRows);
  size_t kept = 0;
  for (TFileListViewExportGroup& group : AGroups) {
    if (budget == 0) break;
    ++kept;
    const size_t rows = std::min(budget, group.ItemIndexes.size());
    group.ItemIndexes.resize(rows);
    if (AWithRows) {
      group.Rows.resize(rows);
      for (size_t r = 0; r < rows; ++r) rowFormatter.FormatRow(group.ItemIndexes[r], group.Rows[r]);
    }
    budget -= rows;
  }
  AGroups.resize(kept);
}

namespace {

// One table of the groups; with AMoveRows the groups' rows are moved out.
template <typename TGroups>
void FlattenGroups(const TFileListView& AList, bool AGroupCaptionRows, bool AWithHeader,
                   TGroups& AGroups, bool AMoveRows, TStrArray2D& ATable) {
  ATable.clear();
  if (AGroups.empty()) return;
  const TFileListViewExportFormatInfo& options = AList.ExportFormat();
  const size_t columnCount = AList.ExportColumns().size();
  const bool groupCaptions = options.GroupColumnHeaders && AGroupCaptionRows;
  // Spreadsheets keep the list's one caption row on top when the groups
  // carry none of their own.
  const bool topCaptions = AWithHeader && options.ColumnHeaders && !options.GroupColumnHeaders;
  TStrArray captions;
  if (groupCaptions || topCaptions) {
    TFileListViewExportColumnFormatInfoArray formats;
    AList.GetExportColumnFormats(formats);
    captions.reserve(columnCount);
    for (TFileListViewExportColumnFormatInfo& format : formats) {
      captions.push_back(std::move(format.Caption));
    }
  }

  size_t rowCount = topCaptions ? 1 : 0;
  for (const auto& group : AGroups) {
    rowCount += group.Rows.size() + 1 + (options.GroupHeadings ? 1 : 0) + (groupCaptions ? 1 : 0);
  }
  ATable.reserve(rowCount);

  if (topCaptions) ATable.push_back(captions);
  for (size_t g = 0; g < AGroups.size(); ++g) {
    auto& group = AGroups[g];
    if (g > 0) ATable.emplace_back(columnCount);
    if (options.GroupHeadings) {
      TStrArray& heading = ATable.emplace_back(columnCount);
      if (columnCount > 0) heading[0] = group.Heading;
    }
    if (groupCaptions) ATable.push_back(captions);
    for (auto& row : group.Rows) {
      if constexpr (std::is_const_v<TGroups>) {
        ATable.push_back(row);
      } else if (AMoveRows) {
        ATable.push_back(std::move(row));
      } else {
        ATable.push_back(row);
      }
    }
  }
}

}  // namespace

void TFileListView::FlattenExportGroups(bool AGroupCaptionRows, TStrArray2D& ATable,
                                        const TFileListViewExportGroupArray& AGroups,
                                        bool AWithHeader) const {
  FlattenGroups(*this, AGroupCaptionRows, AWithHeader, AGroups, false, ATable);
}

void TFileListView::GetExportTableGrouped(bool AGroupCaptionRows, TStrArray2D& ATable,
                                          bool AWithHeader, int32_t AMaxRows) const {
  TFileListViewExportGroupArray groups;
  GetExportGroups(groups, AMaxRows);
  FlattenGroups(*this, AGroupCaptionRows, AWithHeader, groups, true, ATable);
}

}  // namespace tally
