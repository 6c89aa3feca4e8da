// The file list's settings section: search switches, filters, the
// remembered search folder, the column layout and the column widths.
#include "filelist/FileListView.h"

#include "core/QKLDocINI.h"
#include "core/QKLPlatform.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

namespace {

// SaveToINI and LoadFromINI share these names. Changing one cuts the link to values already stored
// under it: the load then finds no such key and keeps the list's current value.
constexpr std::string_view kKeyFilterName = "filter_name";
constexpr std::string_view kKeyFilterNameMatchCase = "filter_name_matchcase";
constexpr std::string_view kKeyFilterNameRegex = "filter_name_regex";
constexpr std::string_view kKeyFilterExtension = "filter_extension";
constexpr std::string_view kKeySubdirectories = "subdirectories";
constexpr std::string_view kKeyHiddenFiles = "hiddenfiles";
constexpr std::string_view kKeyFilterSingleFiles = "filtersinglefiles";
constexpr std::string_view kKeyInitialDirSearch = "initialdir_search";
constexpr std::string_view kKeyOnlyTextFiles = "onlytextfiles";
constexpr std::string_view kKeyColumns = "columns";
constexpr std::string_view kKeyColumnWidths = "columnwidths";

// A column text has the form "id=number|id=number"; saving joins and loading splits with the same
// two characters, so neither may occur in a column id.
constexpr char kEntrySeparator = '|';
constexpr char kValueSeparator = '=';
constexpr std::string_view kExtensionSeparator = ",";

// A whole decimal number (optional "-", digits, nothing else) that fits 32
// bits.
bool ParseWholeNumber(std::string_view AText, int32_t& AValue) {
  if (AText.empty()) return false;
  const char* first = AText.data();
  const char* last = first + AText.size();
  // from_chars accepts no leading space or "+" and stops at the first character that is no digit.
  // "12x" therefore parses as 12 but leaves end before last and is refused, while "3000000000"
  // fails as out of range. AValue may already be overwritten when the answer is false.
  const auto [end, error] = std::from_chars(first, last, AValue);
  return error == std::errc() && end == last;
}

// One "id=number" entry of a column list, split and checked for form.
struct TColumnEntry {
  TFileListViewColumnType Kind = flvColNone;
  int32_t CustomIndex = 0;
  int32_t Value = 0;
};

bool ParseColumnEntry(std::string_view AEntry, TColumnEntry& AOut) {
  // The split is at the first "=", so in "a=1=0" the number part is "1=0", which ParseWholeNumber
  // refuses. On false AOut may be partly filled and must be dropped.
  const size_t separator = AEntry.find(kValueSeparator);
  if (separator == std::string_view::npos) return false;
  if (!ParseWholeNumber(AEntry.substr(separator + 1), AOut.Value)) return false;
  return ColumnIdToType(AEntry.substr(0, separator), AOut.Kind, AOut.CustomIndex);
}

// Calls AVisit for each part of AText split at "|" (empty parts included).
template <typename TVisit>
void ForEachEntry(std::string_view AText, TVisit AVisit) {
  size_t start = 0;
  // The test is <=, not <, so that a trailing separator still yields its empty part: for "a|" the
  // second round starts at 2, the size, and visits "". An empty text gives one empty part.
  while (start <= AText.size()) {
    size_t end = AText.find(kEntrySeparator, start);
    if (end == std::string_view::npos) end = AText.size();
    AVisit(AText.substr(start, end - start));
    start = end + 1;
  }
}

std::string JoinEntries(const TStrArray& AEntries) {
  std::string text;
  for (const std::string& entry : AEntries) {
    // An empty text marks the first entry. This holds because the callers' entries contain at
    // least the "=" and so are not empty.
    if (!text.empty()) text += kEntrySeparator;
    text += entry;
  }
  return text;
}

// A text key when present and not longer than the limit.
bool ReadTextSetting(const TDocINI& AIni, std::string_view ASection, std::string_view AKey,
                     std::string& AValue) {
  // Reading into a local keeps AValue untouched when the key is missing or the text too long;
  // LoadFromINI relies on this to keep the current name filter. The limit counts bytes, not
  // characters.
  std::string value;
  if (!AIni.TryReadString(ASection, AKey, value)) return false;
  if (value.size() > TFileListView::kMaxSettingsTextLength) return false;
  AValue = std::move(value);
  return true;
}

}  // namespace

TAlwaysNeverAskOption IntToAlwaysNeverAskOption(int32_t AValue) {
  switch (AValue) {
    case 1: return anaOptNever;
    case 2: return anaOptAsk;
    // Numbers other than 1 and 2, negative ones included, fall back to Always.
    default: return anaOptAlways;
  }
}

int32_t IntToExportGroupOrder(int32_t AValue) {
  return AValue == 1 || AValue == 2 ? AValue : 0;
}

int32_t AddToIntArray(TIntArray& AArray, int32_t AValue) {
  AArray.push_back(AValue);
  // The index of the value just added: appending to an array of three returns 3.
  return static_cast<int32_t>(AArray.size() - 1);
}

void TFileListView::SaveToINI(TDocINI& AIni, bool AWithWidths, std::string_view ASection) {
  const TFileNameFilterObj& nameFilter = *fileNameFilter_;
  AIni.WriteString(ASection, kKeyFilterName, nameFilter.FilterStr());
  AIni.WriteBool(ASection, kKeyFilterNameMatchCase, nameFilter.FilterStrMatchCase());
  AIni.WriteBool(ASection, kKeyFilterNameRegex, nameFilter.FilterStrIsRegex());
  AIni.WriteString(ASection, kKeyFilterExtension,
                   fileExtensionFilter_->GetCurrentExtensionsText(kExtensionSeparator));
  AIni.WriteBool(ASection, kKeySubdirectories, searchSubDirectories_);
  AIni.WriteBool(ASection, kKeyHiddenFiles, addHiddenFiles_);
  AIni.WriteBool(ASection, kKeyFilterSingleFiles, applyFilterForSingleFiles_);
  AIni.WriteString(ASection, kKeyInitialDirSearch, initialDir_);
  // Written only while the option is offered, and LoadFromINI reads it under the same condition,
  // so a list without the option does not touch a stored value.
  if (showFilterOptOnlyTextFiles_) AIni.WriteBool(ASection, kKeyOnlyTextFiles, addOnlyTextFiles_);

  if (allowColumnCustomization_) {
    // Comes before the loop because the loop writes each column's Visible flag.
    SyncColumnVisibleFlags();
    TStrArray entries;
    // The order of the entries carries the column order. With columnOrder_ {2, 0} and column 0
    // hidden, the text is the id of column 2 with "=1", then "|", then the id of column 0 with
    // "=0". An index outside columnInfos_ is skipped.
    for (int32_t index : columnOrder_) {
      if (index < 0 || static_cast<size_t>(index) >= columnInfos_.size()) continue;
      const TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(index)];
      entries.push_back(ColumnTypeToId(info.ColumnType, info.CustomIndex) + kValueSeparator +
                        (info.Visible ? "1" : "0"));
    }
    if (!entries.empty()) AIni.WriteString(ASection, kKeyColumns, JoinEntries(entries));
  }

  if (AWithWidths) {
    StoreColumnWidths();
    TStrArray entries;
    for (const TFileListViewColumnInfo& info : columnInfos_) {
      // Only widths that differ from the default are listed; on loading, a column not named keeps
      // the width it has.
      if (info.Width == info.DefaultWidth) continue;
      entries.push_back(ColumnTypeToId(info.ColumnType, info.CustomIndex) + kValueSeparator +
                        std::to_string(info.Width));
    }
    if (!entries.empty()) AIni.WriteString(ASection, kKeyColumnWidths, JoinEntries(entries));
  }
}

void TFileListView::LoadFromINI(const TDocINI& AIni, std::string_view ASection) {
  std::string text;
  if (ReadTextSetting(AIni, ASection, kKeyFilterExtension, text)) {
    fileExtensionFilter_->SetCurrentFilterStr(text);
  }

  TFileNameFilterObj& nameFilter = *fileNameFilter_;
  // The current settings serve as defaults, so a missing key changes nothing. Name, regex switch
  // and case switch are collected first and handed over in one SetFilter call, so the new text is
  // not combined with the old switches.
  const bool matchCase =
      AIni.ReadBool(ASection, kKeyFilterNameMatchCase, nameFilter.FilterStrMatchCase());
  const bool isRegex = AIni.ReadBool(ASection, kKeyFilterNameRegex, nameFilter.FilterStrIsRegex());
  std::string name = nameFilter.FilterStr();
  ReadTextSetting(AIni, ASection, kKeyFilterName, name);
  nameFilter.SetFilter(name, isRegex, matchCase);

  searchSubDirectories_ = AIni.ReadBool(ASection, kKeySubdirectories, searchSubDirectories_);
  addHiddenFiles_ = AIni.ReadBool(ASection, kKeyHiddenFiles, addHiddenFiles_);
  applyFilterForSingleFiles_ =
      AIni.ReadBool(ASection, kKeyFilterSingleFiles, applyFilterForSingleFiles_);
  if (showFilterOptOnlyTextFiles_) {
    addOnlyTextFiles_ = AIni.ReadBool(ASection, kKeyOnlyTextFiles, addOnlyTextFiles_);
  }

  // The stored folder is taken only if it still exists; otherwise initialDir_ stays as it is.
  if (ReadTextSetting(AIni, ASection, kKeyInitialDirSearch, text) && !text.empty() &&
      FolderExists(text)) {
    initialDir_ = text;
  }

  bool layoutApplied = false;
  std::string columns;
  if (allowColumnCustomization_ && AIni.TryReadString(ASection, kKeyColumns, columns) &&
      !columns.empty()) {
    // Needed before the layout is built, because columns missing from the text take over their
    // present Visible flag below.
    SyncColumnVisibleFlags();
    std::vector<bool> named(columnInfos_.size(), false);
    TFileListViewColumnVisInfoArray layout;
    ForEachEntry(columns, [&](std::string_view AEntry) {
      TColumnEntry entry;
      // An entry that is malformed, names a column this list does not have or one that is not
      // customizable is skipped alone; the rest of the text still counts. Of two entries for the
      // same column the first wins.
      if (!ParseColumnEntry(AEntry, entry)) return;
      const int32_t index = FindColumnInfo(entry.Kind, entry.CustomIndex, false);
      if (index < 0) return;
      const auto k = static_cast<size_t>(index);
      if (!columnInfos_[k].Customizable || named[k]) return;
      named[k] = true;
      // Only the number 1 shows the column; other numbers hide it.
      layout.push_back({index, entry.Value == 1});
    });
    if (!layout.empty()) {
      // Customizable columns the text does not name go to the end in columnInfos_ order. With four
      // such columns and a text naming 2 and 0, the layout becomes 2, 0, 1, 3. If no entry was
      // usable, the whole layout stays unchanged.
      for (size_t k = 0; k < columnInfos_.size(); ++k) {
        if (columnInfos_[k].Customizable && !named[k]) {
          layout.push_back({static_cast<int32_t>(k), columnInfos_[k].Visible});
        }
      }
      SetColumnLayout(false, false, layout);
      UpdateReadOutFlags();
      layoutApplied = true;
    }
  }

  bool widthSet = false;
  std::string widths;
  if (AIni.TryReadString(ASection, kKeyColumnWidths, widths) && !widths.empty()) {
    ForEachEntry(widths, [&](std::string_view AEntry) {
      TColumnEntry entry;
      if (!ParseColumnEntry(AEntry, entry)) return;
      // A width outside 0 to kMaxSettingsColumnWidth is ignored, not clamped. Unlike the layout
      // above, a repeated column takes its last valid width, and allowColumnCustomization_ plays
      // no part.
      if (entry.Value < 0 || entry.Value > kMaxSettingsColumnWidth) return;
      const int32_t index = FindColumnInfo(entry.Kind, entry.CustomIndex, false);
      if (index < 0) return;
      columnInfos_[static_cast<size_t>(index)].Width = entry.Value;
      widthSet = true;
    });
  }

  // The rebuild waits until the widths are in columnInfos_, so one call covers both. With a new
  // layout the first form runs even if widths changed too.
  if (layoutApplied) {
    RebuildColumns(true, true, true);
  } else if (widthSet) {
    RebuildColumns(false, true, false);
  }
}

void TFileListView::SetExportColumnCaptionFromSettings(TFileListViewColumnType AKind,
                                                       std::string_view ACaption) {
  // The kind is used directly as an array index, so both arrays need a slot for flvColMax itself.
  // Kinds outside the range are ignored.
  if (AKind < flvColName || AKind > flvColMax) return;
  const auto k = static_cast<size_t>(AKind);
  exportFormat_.ColumnFormats[k].Caption = ACaption;
  exportCaptionsFromSettings_[k] = true;
}

bool TFileListView::ExportColumnCaptionFromSettings(TFileListViewColumnType AKind) const {
  // The same range as in the setter; a kind outside it counts as having no caption from the
  // settings.
  if (AKind < flvColName || AKind > flvColMax) return false;
  return exportCaptionsFromSettings_[static_cast<size_t>(AKind)];
}

}  // namespace tally
