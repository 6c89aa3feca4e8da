// The column registry of the file list: the column descriptions, which of
// them are shown in which order, layouts and header widths.
#include "filelist/FileListView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace tally {

namespace {

// One row of the built-in table. It holds no custom index, visibility or edit type, because
// DefineDefaultColumns passes the same values of these for each row.
struct TDefaultColumn {
  TFileListViewColumnType Kind;
  std::string_view Caption;
  int32_t Width;
  TAlignment Alignment;
};

constexpr TAlignment L = taLeftJustify;
constexpr TAlignment R = taRightJustify;

// The built-in columns in the order they are defined, which is their order
// in ColumnInfos (not the order of the kinds' ordinals).
constexpr TDefaultColumn kDefaultColumns[] = {
    {flvColName, "Name", 150, L},
    {flvColSize, "Size", 100, R},
    {flvColDate, "Date", 135, L},
    {flvColExt, "Format", 80, L},
    {flvColType, "Type", 90, L},
    {flvColPath, "Path", 300, L},
    {flvColPathLength, "Path Length", 90, R},
    {flvColDateModified, "Modified", 135, L},
    {flvColDateAccessed, "Accessed", 135, L},
    {flvColDateCreated, "Created", 135, L},
    {flvColVolumeName, "Volume Name", 110, L},
    {flvColFolderLevel, "Folder Level", 90, R},
    {flvColFolderDeepness, "Deepness", 90, R},
    {flvColFileCountAll, "File Count", 90, R},
    {flvColFolderCountAll, "Folder Count", 90, R},
    {flvColFileCountDirect, "File Count Direct", 90, R},
    {flvColFolderCountDirect, "Folder Count Direct", 90, R},
    {flvColFolder, "Folder", 90, L},
    {flvColNumbering, "Number", 90, R},
    {flvColStatus, "Status", 110, L},
    {flvColTextEncoding, "Encoding", 100, L},
    {flvColTextEncodingWithBOM, "Encoding", 110, L},
    {flvColTextBOM, "BOM", 45, L},
    {flvColTextLineBreakType, "Line Break", 95, L},
    {flvColTextLineCount, "Lines", 70, R},
    {flvColTextCharCount, "Characters", 70, R},
    {flvColTextWordCount, "Words", 70, R},
    {flvColAudioArtist, "Artist", 100, L},
    {flvColAudioTitle, "Title", 120, L},
    {flvColAudioAlbum, "Album", 120, L},
    {flvColAudioTrack, "Track", 60, L},
    {flvColAudioDuration, "Duration", 70, L},
    {flvColAudioYear, "Year", 60, L},
    {flvColAudioGenre, "Genre", 90, L},
    {flvColAudioComment, "Comment", 120, L},
    {flvColAudioSampleRate, "SampleRate", 75, R},
    {flvColAudioBitRate, "BitRate", 75, R},
    {flvColAudioChannels, "Channels", 75, L},
    {flvColVideoWidth, "Width", 80, R},
    {flvColVideoHeight, "Height", 80, R},
    {flvColVideoAspectRatio, "Aspect Ratio", 110, R},
    {flvColVideoDuration, "Duration", 70, R},
    {flvColVideoFPS, "FPS", 60, R},
    {flvColImageWidth, "Width", 80, R},
    {flvColImageHeight, "Height", 80, R},
    {flvColImageAspectRatio, "Aspect Ratio", 110, R},
    {flvColImageColorDepth, "Color Depth", 80, R},
    {flvColImageResHoriz, "Horizontal Resolution", 80, R},
    {flvColImageResVert, "Vertical Resolution", 80, R},
    {flvColImageImgCount, "Image Count", 80, R},
    {flvColDocumentAuthor, "Author", 120, L},
    {flvColDocumentTitle, "Title", 120, L},
    {flvColDocumentPageCount, "Page Count", 75, R},
    {flvColAttributeHidden, "Hidden", 110, L},
    {flvColAttributeReadOnly, "ReadOnly", 110, L},
    {flvColAttributeRating, "Rating", 75, R},
    {flvColAttributeLink, "Link", 150, L},
    {flvColCombinedWidth, "Width", 80, R},
    {flvColCombinedHeight, "Height", 80, R},
    {flvColCombinedAspectRatio, "Aspect Ratio", 110, R},
    {flvColCombinedDuration, "Duration", 70, R},
    {flvColCheckSumMD5, "MD5", 90, L},
    {flvColCheckSumCRC32, "CRC32", 90, L},
    {flvColCheckSumCRC32B, "CRC32B", 90, L},
    {flvColCheckSumSHA1, "SHA1", 90, L},
    {flvColCheckSumSHA2_224, "SHA224", 90, L},
    {flvColCheckSumSHA2_256, "SHA256", 90, L},
    {flvColCheckSumSHA2_384, "SHA384", 90, L},
    {flvColCheckSumSHA2_512, "SHA512", 90, L},
};
// Ties the table to the declared count, so adding or removing a row without adjusting
// kFileListViewBuiltInColumnCount stops the build. It checks the number of rows and not their
// kinds: a kind listed twice would compile, and its second row would overwrite the description
// made by the first.
static_assert(std::size(kDefaultColumns) == kFileListViewBuiltInColumnCount);

// The group-name provider a list starts with; the language binding
// installs one that answers the kind's category caption.
constexpr std::string_view kGroupNameNotImplemented = "NOT IMPLEMENTED";

// Stands in whenever SetGroupNameProc is given an empty function, so GetColumnTypeGroupName can
// call the provider without testing it.
void DefaultGroupName(TFileListViewColumnType /*AColumnType*/, std::string& AText) {
  AText = kGroupNameNotImplemented;
}

// The sign is tested before the cast, so a negative index never reaches the unsigned comparison.
// With a count of 0 no index is inside, and an index equal to count is already outside.
bool IsInside(int32_t index, size_t count) {
  return index >= 0 && static_cast<size_t>(index) < count;
}

// The customizable descriptions by the given position field, with the given
// visible flag (GetDefaultColumnLayout / GetColumnLayout).
TFileListViewColumnVisInfoArray LayoutBy(const TFileListViewColumnInfos& infos,
                                         int32_t TFileListViewColumnInfo::*position,
                                         bool TFileListViewColumnInfo::*visible) {
  // Sorts by placing: each slot stands for a position and holds the index of the description that
  // claims it, or -1 while free. Positions outside the table are dropped, and of two equal
  // positions the later description wins. With three customizable descriptions at positions 2, 0
  // and 2 the table becomes {1, -1, 2}.
  TIntArray table(infos.size(), -1);
  for (size_t i = 0; i < infos.size(); ++i) {
    const TFileListViewColumnInfo& info = infos[i];
    if (!info.Customizable) continue;
    const int32_t p = info.*position;
    if (IsInside(p, table.size())) table[static_cast<size_t>(p)] = static_cast<int32_t>(i);
  }
  // Free slots are passed over, so gaps between positions close up and the layout may be shorter
  // than the registry. The table {1, -1, 2} gives the entries for descriptions 1 and 2, in that
  // order.
  TFileListViewColumnVisInfoArray layout;
  for (int32_t index : table) {
    if (index >= 0) layout.push_back({index, infos[static_cast<size_t>(index)].*visible});
  }
  return layout;
}

}  // namespace

// On an empty registry the row number becomes the index in columnInfos_, so Size gets index 1. The
// columns are registered as neither customizable nor visible, which keeps them out of both layouts
// until UpdateColumnInfo or AddColumnInfo changes that. A second call appends nothing: it finds
// each description by its key and resets its caption, widths and flags.
void TFileListView::DefineDefaultColumns() {
  for (const TDefaultColumn& column : kDefaultColumns) {
    AddColumnInfo(column.Kind, 0, column.Caption, column.Width, 0, column.Alignment, flvEditNone,
                  flvFormatDefault, {}, false, false);
  }
}

// The kind and the custom index together form the key of a description, and a linear search
// returns its first match. Without AAppend a missing key gives -1; with it the result is a usable
// index in each case. New descriptions go to the end, so indexes already stored in visibleColumns_
// and columnOrder_ keep their meaning. Callers should hold the index, not a reference, across a
// call that may append.
int32_t TFileListView::FindColumnInfo(TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                                      bool AAppend) {
  for (size_t i = 0; i < columnInfos_.size(); ++i) {
    const TFileListViewColumnInfo& info = columnInfos_[i];
    if (info.ColumnType == AColumnType && info.CustomIndex == ACustomIndex) {
      return static_cast<int32_t>(i);
    }
  }
  if (!AAppend) return -1;
  // The new description carries its key: an empty one (kind flvColNone)
  // would never be found again and every lookup would append another.
  TFileListViewColumnInfo info;
  info.ColumnType = AColumnType;
  info.CustomIndex = ACustomIndex;
  columnInfos_.push_back(std::move(info));
  return static_cast<int32_t>(columnInfos_.size() - 1);
}

int32_t TFileListView::AddColumnInfo(TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                                     std::string_view ACaption, int32_t AWidth, int32_t AID,
                                     TAlignment AAlignment, TFileListViewEditType AEditType,
                                     TFileListViewFormatType AFormatType,
                                     const TStrArray& ADropDownItems, bool ACustomizable,
                                     bool AVisible) {
  // FindColumnInfo does not tell whether it found or appended the description, so the size taken
  // before the call is compared with the size after it.
  const size_t countBefore = columnInfos_.size();
  const int32_t index = FindColumnInfo(AColumnType, ACustomIndex, true);
  TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(index)];
  info.ColumnType = AColumnType;
  info.CustomIndex = ACustomIndex;
  // A description that already existed skips this branch and keeps its positions. Registering a
  // column again therefore renews its texts and widths without undoing an order set through
  // SetColumnLayout.
  if (columnInfos_.size() > countBefore) {
    // A new description takes its place in definition order in both
    // layouts; with every position at 0 a layout would hold only the last
    // customizable description.
    info.DefaultPosition = index;
    info.Position = index;
  }
  UpdateColumnInfo(index, ACaption, AWidth, AID, AAlignment, AEditType, AFormatType,
                   ADropDownItems, ACustomizable, AVisible);
  return index;
}

// Replaces what a description holds apart from its key and its two positions. It neither rebuilds
// the header nor touches visibleColumns_, so AVisible changes the flags the layouts report, not
// what is shown, until a layout is applied. An index outside the registry returns false and
// changes nothing.
bool TFileListView::UpdateColumnInfo(int32_t AIndex, std::string_view ACaption, int32_t AWidth,
                                     int32_t AID, TAlignment AAlignment,
                                     TFileListViewEditType AEditType,
                                     TFileListViewFormatType AFormatType,
                                     const TStrArray& ADropDownItems, bool ACustomizable,
                                     bool AVisible) {
  if (!IsInside(AIndex, columnInfos_.size())) return false;
  TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(AIndex)];
  info.Caption = ACaption;
  // The default and the current width are set together, so a width that StoreColumnWidths took
  // from the header is replaced here as well.
  info.DefaultWidth = AWidth;
  info.Width = AWidth;
  info.DefaultVisible = AVisible;
  info.Visible = AVisible;
  info.ID = AID;
  info.Alignment = AAlignment;
  info.EditType = AEditType;
  info.FormatType = AFormatType;
  info.Customizable = ACustomizable;
  info.DropDownItems = ADropDownItems;
  return true;
}

void TFileListView::SetVisibleColumns(TFileListViewColumnType AC1, TFileListViewColumnType AC2,
                                      TFileListViewColumnType AC3, TFileListViewColumnType AC4,
                                      TFileListViewColumnType AC5, TFileListViewColumnType AC6,
                                      TFileListViewColumnType AC7, TFileListViewColumnType AC8,
                                      TFileListViewColumnType AC9) {
  TFileListViewColumnTypeArr types;
  // Unused arguments may stand anywhere in the list, since flvColNone is skipped and the rest move
  // up: Name, flvColNone, Size shows Name and Size side by side.
  for (TFileListViewColumnType kind : {AC1, AC2, AC3, AC4, AC5, AC6, AC7, AC8, AC9}) {
    if (kind != flvColNone) types.push_back(kind);
  }
  SetVisibleColumnTypes(types);
}

void TFileListView::SetVisibleColumnTypes(const TFileListViewColumnTypeArr& ATypes) {
  TFileListViewColumnTypeIndexRecArr columns;
  columns.reserve(ATypes.size());
  // Pairs each kind with custom index 0, the key under which DefineDefaultColumns registers the
  // built-in columns.
  for (TFileListViewColumnType kind : ATypes) columns.push_back({kind, 0});
  SetColumnsByTypeAndId(columns);
}

// Shows exactly the given columns in the given order; a pair listed twice is shown twice. Unknown
// pairs get a new description, so no entry is -1. The Visible flags of the descriptions stay as
// they were, which is why SyncColumnVisibleFlags has to run before GetColumnLayout is used to
// describe the shown columns.
void TFileListView::SetColumnsByTypeAndId(const TFileListViewColumnTypeIndexRecArr& AColumns) {
  TIntArray visible;
  visible.reserve(AColumns.size());
  for (const TFileListViewColumnTypeIndexRec& column : AColumns) {
    visible.push_back(FindColumnInfo(column.ColumnType, column.Index, true));
  }
  // The new list must be in place before RebuildColumns runs, because that looks through
  // visibleColumns_ for a checksum column.
  visibleColumns_ = std::move(visible);
  RebuildColumns(true, true, true);
}

TFileListViewColumnVisInfoArray TFileListView::GetDefaultColumnLayout() const {
  return LayoutBy(columnInfos_, &TFileListViewColumnInfo::DefaultPosition,
                  &TFileListViewColumnInfo::DefaultVisible);
}

// Reports the Position and Visible fields, not visibleColumns_ itself, and leaves out descriptions
// that are not customizable.
TFileListViewColumnVisInfoArray TFileListView::GetColumnLayout() const {
  return LayoutBy(columnInfos_, &TFileListViewColumnInfo::Position,
                  &TFileListViewColumnInfo::Visible);
}

// Applies a layout by writing positions and flags into the descriptions and deriving both index
// lists from it. The shown columns come from the layout alone: a column shown before but missing
// here is no longer shown, although its Position and Visible fields stay untouched.
void TFileListView::SetColumnLayout(bool ARebuild, bool AReadOut,
                                    const TFileListViewColumnVisInfoArray& ALayout) {
  TIntArray order;
  TIntArray visible;
  order.reserve(ALayout.size());
  for (size_t p = 0; p < ALayout.size(); ++p) {
    const TFileListViewColumnVisInfoRec& entry = ALayout[p];
    // Unknown indexes are skipped but still use up their position. In a registry of 70
    // descriptions, entries for 4, 999 and 2 give description 4 position 0 and description 2
    // position 2, while the order list becomes {4, 2}. LayoutBy closes the gap when the layout is
    // read again.
    if (!IsInside(entry.ColumnIndex, columnInfos_.size())) continue;
    TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(entry.ColumnIndex)];
    info.Visible = entry.Visible;
    info.Position = static_cast<int32_t>(p);
    order.push_back(entry.ColumnIndex);
    if (entry.Visible) visible.push_back(entry.ColumnIndex);
  }
  columnOrder_ = std::move(order);
  visibleColumns_ = std::move(visible);
  // The two flags are independent, so a caller can store a layout without refreshing the header or
  // the read-out flags. Both steps come after the lists are replaced.
  if (ARebuild) RebuildColumns(true, true, true);
  if (AReadOut) UpdateReadOutFlags();
}

// Derives the flags from visibleColumns_, the list that decides what is shown. Clearing comes
// first, or columns that have left the list would keep a flag from earlier.
void TFileListView::SyncColumnVisibleFlags() {
  for (TFileListViewColumnInfo& info : columnInfos_) info.Visible = false;
  for (int32_t index : visibleColumns_) {
    if (IsInside(index, columnInfos_.size())) columnInfos_[static_cast<size_t>(index)].Visible = true;
  }
}

// Matches header column i with visibleColumns_[i], so it has to run while the header still shows
// that list. Called after the list was replaced, it would store widths under the wrong
// descriptions.
void TFileListView::StoreColumnWidths() {
  const TFileListViewPort& port = Port();
  // A negative count from the port is raised to 0 before the cast, which would otherwise turn it
  // into a huge number. The smaller of the two counts is used, so a header with five columns and a
  // list of three reads three widths.
  const size_t count =
      std::min(static_cast<size_t>(std::max(port.HeaderColumnCount(), 0)), visibleColumns_.size());
  for (size_t i = 0; i < count; ++i) {
    const int32_t index = visibleColumns_[i];
    if (!IsInside(index, columnInfos_.size())) continue;
    columnInfos_[static_cast<size_t>(index)].Width = port.HeaderColumnWidth(static_cast<int32_t>(i));
  }
}

void TFileListView::RebuildColumns(bool ACaptions, bool AWidths, bool ACount) {
  // While the lock is set the request is dropped, not queued, and the checksum reader is not
  // started either.
  if (columnRebuildLock_) return;
  Port().ColumnsRebuilt(ACaptions, AWidths, ACount);
  // The digests the checksum reader computes follow the shown columns. A
  // widths-only rebuild (a resize) shows no other column, and without a
  // shown checksum column there is no digest to compute.
  if (!readOutCheckSums_ || (AWidths && !ACaptions && !ACount)) return;
  const bool checksumShown =
      std::any_of(visibleColumns_.begin(), visibleColumns_.end(), [&](int32_t index) {
        if (!IsInside(index, columnInfos_.size())) return false;
        const TFileListViewColumnType kind = columnInfos_[static_cast<size_t>(index)].ColumnType;
        // Relies on the checksum kinds lying together in the enumeration from flvColCheckSumMD5 to
        // flvColCheckSumSHA2_512. A new checksum kind has to be placed between them to start the
        // reader.
        return kind >= flvColCheckSumMD5 && kind <= flvColCheckSumSHA2_512;
      });
  if (checksumShown) StartCheckSumReader(true);
}

// Returns one width for each shown column, in the same order, without changing the stored ones.
// With automatic sizing they are scaled in proportion to fill the client width less
// kAutoSizeReservedWidth. The sum is kept in 64 bits so that large widths cannot overflow it.
TIntArray TFileListView::HeaderColumnWidths(int32_t AClientWidth) const {
  TIntArray widths;
  widths.reserve(visibleColumns_.size());
  int64_t sum = 0;
  for (int32_t index : visibleColumns_) {
    // An index without a description yields width 0 instead of being skipped, which keeps the
    // result aligned with visibleColumns_.
    const int32_t width =
        IsInside(index, columnInfos_.size()) ? columnInfos_[static_cast<size_t>(index)].Width : 0;
    widths.push_back(width);
    sum += width;
  }
  const int64_t room = static_cast<int64_t>(AClientWidth) - kAutoSizeReservedWidth;
  // Scaling needs a positive sum and positive room; otherwise the ratio would be zero, negative or
  // a division by zero. The stored widths are returned unscaled in these cases.
  if (!columnAutoSize_ || sum <= 0 || room <= 0) return widths;
  const double ratio = static_cast<double>(sum) / static_cast<double>(room);
  // Clamped before the conversion: stored widths come from settings files,
  // and a negative one can make the ratio tiny and a scaled width huge.
  constexpr double kMaxWidth = std::numeric_limits<int32_t>::max();
  for (int32_t& width : widths) {
    // Rounding down keeps the total of non-negative widths within the room. Three columns of 100
    // in a room of 200 give a ratio of 1.5 and 66 each, leaving 2 unused.
    width = static_cast<int32_t>(std::clamp(std::floor(width / ratio), 0.0, kMaxWidth));
  }
  return widths;
}

void TFileListView::SetColumnAutoSize(bool AValue) {
  if (AValue == columnAutoSize_) return;
  columnAutoSize_ = AValue;
  // Asks for widths alone, so RebuildColumns returns before its checksum test and no reader is
  // started by this switch.
  RebuildColumns(false, true, false);
}

void TFileListView::SetColumnCaption(TFileListViewColumnType AColumnType,
                                     std::string_view ACaption) {
  SetCustomColumnCaption(AColumnType, 0, ACaption);
}

void TFileListView::SetCustomColumnCaption(TFileListViewColumnType AColumnType,
                                           int32_t ACustomIndex, std::string_view ACaption) {
  // Looks up without appending, so a caption for an unknown column is ignored and creates no
  // description.
  const int32_t index = FindColumnInfo(AColumnType, ACustomIndex, false);
  if (index < 0) return;
  columnInfos_[static_cast<size_t>(index)].Caption = ACaption;
  // A caption change is not a widths-only rebuild, so it also reaches the checksum test in
  // RebuildColumns.
  RebuildColumns(true, false, false);
}

// AColumn counts header columns, not descriptions, so the lookup takes two steps. With the default
// registry and visibleColumns_ {3, 0}, column 0 leads to description 3 and answers flvColExt. The
// outputs are reset first, so a false result leaves flvColNone and 0.
bool TFileListView::GetVisibleColumnKind(int32_t AColumn, TFileListViewColumnType& AColumnType,
                                         int32_t& ACustomIndex) const {
  AColumnType = flvColNone;
  ACustomIndex = 0;
  if (!IsInside(AColumn, visibleColumns_.size())) return false;
  const int32_t index = visibleColumns_[static_cast<size_t>(AColumn)];
  if (!IsInside(index, columnInfos_.size())) return false;
  const TFileListViewColumnInfo& info = columnInfos_[static_cast<size_t>(index)];
  AColumnType = info.ColumnType;
  ACustomIndex = info.CustomIndex;
  return true;
}

// Compares the kind alone, so a shown column with another custom index counts too. It reads
// visibleColumns_ and does not depend on the Visible flags being in step.
bool TFileListView::IsColumnTypeVisible(TFileListViewColumnType AColumnType) const {
  return std::any_of(visibleColumns_.begin(), visibleColumns_.end(), [&](int32_t index) {
    return IsInside(index, columnInfos_.size()) &&
           columnInfos_[static_cast<size_t>(index)].ColumnType == AColumnType;
  });
}

std::string TFileListView::GetColumnTypeGroupName(TFileListViewColumnType AColumnType) const {
  std::string text;
  groupNameProc_(AColumnType, text);
  return text;
}

// Passing an empty function restores the default provider. GetColumnTypeGroupName calls
// groupNameProc_ unconditionally, so it must not be left empty.
void TFileListView::SetGroupNameProc(TFileListViewGroupNameProc AProc) {
  groupNameProc_ = AProc ? std::move(AProc) : TFileListViewGroupNameProc(DefaultGroupName);
}

}  // namespace tally
