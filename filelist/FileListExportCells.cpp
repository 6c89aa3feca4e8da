#include "filelist/FileListExportCells.h"

#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"

#include <charconv>

namespace tally {

namespace {

// AOut := the decimal digits of the value, keeping AOut's buffer.
void AssignDecimal(std::string& AOut, int64_t AValue) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, AValue).ptr;
  AOut.assign(digits, static_cast<size_t>(end - digits));
}

// AOut := AText, keeping AOut's buffer. (Clear and append: assign() of a
// constant trips a false -Wrestrict of g++ 12 at -O3.)
void SetText(std::string& AOut, std::string_view AText) {
  AOut.clear();
  AOut.append(AText);
}

void AppendDelimiterIfMissing(std::string& AText) {
  if (AText.empty() || AText.back() != PathDelim) AText.push_back(PathDelim);
}

template <typename TArray>
const typename TArray::value_type* ElementAt(const TArray& AArray, int32_t AIndex) {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= AArray.size()) return nullptr;
  return &AArray[static_cast<size_t>(AIndex)];
}

}  // namespace

std::string_view NameWithoutExtension(std::string_view AName) {
  const size_t dot = AName.rfind('.');
  return dot == std::string_view::npos ? AName : AName.substr(0, dot);
}

void FormatExportNameCell(const TFileListViewItem& AItem,
                          const TFileListViewExportFormatInfo& AOptions, std::string& AOut) {
  if (AOptions.NameWithExtension) {
    SetText(AOut, AOptions.NameWithPath ? std::string_view(AItem.FullPath) : AItem.Name());
    return;
  }
  const std::string_view bare = NameWithoutExtension(AItem.Name());
  AOut.clear();
  if (AOptions.NameWithPath) {
    // The root's name is its whole path: no folder goes in front of it.
    const size_t slash = AItem.FullPath.rfind(PathDelim);
    if (slash != std::string::npos && AItem.Name() != AItem.FullPath) {
      AOut.append(AItem.FullPath, 0, slash + 1);
    }
  }
  AOut.append(bare);
}

void FormatExportPathCell(std::string_view APath, const TFileListViewExportFormatInfo& AOptions,
                          std::string& AOut) {
  const int32_t format = AOptions.PathFormat;
  if (format == 0 && AOptions.PathWithName && AOptions.PathWithExtension) {
    SetText(AOut, APath);
    return;
  }
  const size_t slash = APath.rfind(PathDelim);
  if (slash == std::string_view::npos) {
    SetText(AOut, APath);
  } else {
    const std::string_view name = APath.substr(slash + 1);
    if (format == 1) {
      AOut = GetFolderAtLevel(APath, -1);
    } else {
      // The root keeps its "/".
      SetText(AOut, slash == 0 ? APath.substr(0, 1) : APath.substr(0, slash));
    }
    if (AOptions.PathWithName) {
      AppendDelimiterIfMissing(AOut);
      AOut.append(AOptions.PathWithExtension ? name : NameWithoutExtension(name));
    } else if (AOptions.PathTrailingDelimiter) {
      AppendDelimiterIfMissing(AOut);
    }
  }
  switch (format) {
    case 2: AOut = GetShortPath83(AOut); break;
    case 3:
      if (AOptions.PathFromLevel != 0) AOut = GetPathFromLevel(AOut, AOptions.PathFromLevel);
      break;
    case 4:
      AOut = ShortenPath(AOut, AOptions.PathMaxLength < 1 ? kExportPathDefaultMaxLength
                                                          : AOptions.PathMaxLength);
      break;
    default: break;
  }
}

void FormatExportDateCell(std::string_view AFormat, TDateTime AValue, std::string& AOut) {
  if (!IsDisplayableDateTime(AValue)) {
    AOut.clear();
    return;
  }
  AOut = FormatDateTime(AFormat, AValue);
}

// ---------------------------------------------------------------------------
// The formatter of one table
// ---------------------------------------------------------------------------

TFileListExportCellFormatter::TFileListExportCellFormatter(const TFileListView& AList)
    : list_(AList),
      options_(AList.ExportFormat()),
      dateFormatModified_(RemoveUnquotedLetterA(options_.DateFormatModified)),
      dateFormatCreated_(RemoveUnquotedLetterA(options_.DateFormatCreated)),
      dateFormatAccessed_(RemoveUnquotedLetterA(options_.DateFormatAccessed)) {
  recordTexts_.BOMYes = options_.BOMYesText;
  recordTexts_.BOMNo = options_.BOMNoText;
  recordTexts_.Colors = AList.ColorsText();
  recordTexts_.ExportRules = true;
}

void TFileListExportCellFormatter::FormatCell(TFileListViewColumnType AKind, int32_t AItemIndex,
                                              const TFileListViewItem& AItem,
                                              const TFileListCellRecords& ARecords,
                                              std::string& AOut) const {
  switch (AKind) {
    case flvColName: FormatExportNameCell(AItem, options_, AOut); return;
    case flvColExt: SetText(AOut, AItem.Ext); return;
    case flvColType: {
      const std::string* caption = ElementAt(list_.StrRes().CategoryNames, AItem.Category);
      SetText(AOut, caption ? std::string_view(*caption) : std::string_view());
      return;
    }
    case flvColSize:
      AOut = FormatListFileSize(AItem.Size, options_.SizeType, options_.SizeDecimalPlaces,
                                options_.SizeShowUnit, options_.SizeThousandSeparator);
      return;
    case flvColDate: FormatExportDateCell(options_.ItemDateFormat, AItem.Date, AOut); return;
    case flvColDateModified:
      FormatExportDateCell(dateFormatModified_, AItem.DateModified, AOut);
      return;
    case flvColDateCreated:
      FormatExportDateCell(dateFormatCreated_, AItem.DateCreated, AOut);
      return;
    case flvColDateAccessed:
      FormatExportDateCell(dateFormatAccessed_, AItem.DateAccessed, AOut);
      return;
    case flvColPath: FormatExportPathCell(AItem.FullPath, options_, AOut); return;
    case flvColFolder: AOut = GetFolderAtLevel(AItem.FullPath, options_.FolderColumnLevel); return;
    case flvColNumbering: AssignDecimal(AOut, int64_t{AItemIndex} + 1); return;
    case flvColPathLength: AssignDecimal(AOut, AItem.PathLength); return;
    case flvColFolderLevel: AssignDecimal(AOut, AItem.FolderLevel); return;
    case flvColAttributeHidden:
      SetText(AOut, AItem.Hidden ? options_.HiddenYesText : options_.HiddenNoText);
      return;
    case flvColAttributeReadOnly:
      SetText(AOut, AItem.ReadOnly ? options_.ReadOnlyYesText : options_.ReadOnlyNoText);
      return;
    case flvColStatus: {
      const std::string* status = ElementAt(list_.StatusTexts(), AItem.Status);
      SetText(AOut, status ? std::string_view(*status) : kFlvUnknownCellText);
      return;
    }
    default: break;
  }
  // The record kinds; every other kind (the custom ones included) reads no
  // record and stays empty.
  if (!FormatRecordCell(AKind, ARecords, options_, recordTexts_, AOut)) AOut.clear();
}

void TFileListExportCellFormatter::FormatItemCell(TFileListViewColumnType AKind, int32_t AItemIndex,
                                                  std::string& AOut) const {
  const TFileListViewItem* item = list_.Item(AItemIndex);
  if (item == nullptr) {
    AOut.clear();
    return;
  }
  FormatCell(AKind, AItemIndex, *item, GetItemCellRecords(list_, *item), AOut);
}

}  // namespace tally
