// The model, construction and defaults of the file list; the view port.
#include "filelist/FileListView.h"

#include "core/QKLDateTime.h"
#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"
#include "search/QKLFileAndDirFuncs.h"
#include "search/QKLFileExtensions.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tally {

namespace {

// Separator of artist and title in the name of an audio file.
constexpr std::string_view kArtistTitleSeparator = " - ";

// The text of a status code without one.
constexpr std::string_view kUnknownStatusText = "?";

// One port serves every list that has no view. It inherits the empty defaults of
// TFileListViewPort, which answer 0, false or -1, so code calling through Port() needs no null
// test.
TFileListViewPort& NullPort() {
  static TFileListViewPort port;
  return port;
}

// A function-local static is built on first use, so a provider can be installed even from another
// static initializer. The reference lets the setter replace the stored function; nothing here
// locks it.
TMonospaceFontNameFunc& MonospaceFontNameProvider() {
  static TMonospaceFontNameFunc provider;
  return provider;
}

int32_t SaturateToInt32(int64_t value) {
  // The clamp runs in 64 bits before the cast. A count of 3,000,000,000 becomes 2,147,483,647,
  // where a bare cast would give -1,294,967,296.
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Replaces the first occurrence of `search` when there is one.
void ReplaceFirst(std::string& text, std::string_view search, std::string_view replacement) {
  const size_t pos = text.find(search);
  if (pos != std::string::npos) text.replace(pos, search.size(), replacement);
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Returns the new record's position, so the third record gives 2. The push may move the whole
// array: an index taken earlier stays valid, a pointer or reference to a record does not.
template <typename TArray>
int32_t AppendRecord(TArray& infos, typename TArray::value_type record) {
  infos.push_back(std::move(record));
  return static_cast<int32_t>(infos.size() - 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Small shared pieces
// ---------------------------------------------------------------------------

const TStrArray& DefaultFileListStatusTexts() {
  // The position in this array is the status code (4 is "Error"), so reordering changes what
  // stored codes mean. Each list copies the array at construction and edits only its own copy.
  static const TStrArray texts = {
      "New",
      "Changed",
      "Not Changed",
      "Processed",
      "Error",
      "Error - File not found",
      "Error - Invalid Filename",
      "Error - File already exists",
      "Error - Loading Failed",
      "Error - Processing Failed",
      "Error - Saving Failed",
  };
  return texts;
}

void SetMonospaceFontNameProvider(TMonospaceFontNameFunc AProvider) {
  MonospaceFontNameProvider() = std::move(AProvider);
}

std::string GetMonospaceFontName() {
  const TMonospaceFontNameFunc& provider = MonospaceFontNameProvider();
  return provider ? provider() : std::string(kDefaultMonospaceFontName);
}

TFileListViewEnvironment TFileListViewEnvironment::FromSystem() {
  const TDateTimeFormatSettings settings = DateTimeFormatSettingsFromSystem();
  TFileListViewEnvironment environment;
  environment.ShortDateFormat = settings.ShortDateFormat;
  environment.LongTimeFormat = settings.LongTimeFormat;
  // The dialogs open in the home folder until a folder is chosen (or a
  // stored one that still exists is loaded); the program's own folder is
  // no place for the user's files on Linux.
  environment.StartFolder = GetSpecialFolderPath(kSpecialFolderProfile);
  // The name is taken once. A provider installed later does not reach an environment already
  // filled, nor a list built from it.
  environment.MonospaceFontName = GetMonospaceFontName();
  return environment;
}

// ---------------------------------------------------------------------------
// Construction and defaults
// ---------------------------------------------------------------------------

TFileListView::TFileListView() : TFileListView(TFileListViewEnvironment::FromSystem()) {}

TFileListView::TFileListView(const TFileListViewEnvironment& AEnvironment) {
  // Switches, texts and arrays start at their member defaults; what follows
  // depends on the surroundings or on other members.
  initialDir_ = AEnvironment.StartFolder;
  // Must be set before the export format below, which takes four copies of it.
  dateFormat_ = MakeDefaultDateFormat(AEnvironment.ShortDateFormat, AEnvironment.LongTimeFormat);
  SetGroupNameProc(nullptr);
  // The descriptions must exist before SetVisibleColumns looks them up, since a kind it cannot
  // find would be appended with an empty caption and no width.
  DefineDefaultColumns();

  // Both filters have to be in place before ResetToDefaults, which dereferences them untested.
  fileExtensionFilter_ = std::make_unique<TFileExtensionFilterObj>();
  fileNameFilter_ = std::make_unique<TFileNameFilterObj>();
  duplicateFilter_ = std::make_unique<TBloomFilter>(kDuplicateFilterInitialBits);
  duplicateFilterLimit_ = kDuplicateFilterInitialLimit;

  SetVisibleColumns(flvColName, flvColDate, flvColSize, flvColPath);

  columnRebuildLock_ = false;
  for (int32_t kind = 0; kind < kFlvCategoryCount; ++kind) {
    const auto k = static_cast<size_t>(kind);
    strRes_.CategoryNames[k] = GetFileKindName(kind, false);
    strRes_.CategoryNamesPlural[k] = GetFileKindName(kind, true);
  }

  // Column customization is still off at this point, so this call applies no layout and the four
  // columns chosen above stay shown.
  ResetToDefaults();

  exportColumns_ = {{flvColName, 0}, {flvColSize, 0}, {flvColDate, 0}, {flvColPath, 0}};

  // The fresh value comes first, as assigning it after the date formats or the font name would
  // wipe them.
  exportFormat_ = TFileListViewExportFormatInfo();
  exportFormat_.DateFormatModified = dateFormat_;
  exportFormat_.DateFormatCreated = dateFormat_;
  exportFormat_.DateFormatAccessed = dateFormat_;
  exportFormat_.ItemDateFormat = dateFormat_;
  exportFormat_.MonospaceFontName = AEnvironment.MonospaceFontName;

  statusTexts_ = DefaultFileListStatusTexts();
}

TFileListView::~TFileListView() {
  // A view that is itself being torn down must not be called back.
  viewPort_ = nullptr;
  // Runs while all members are still alive, including the reader runs that emptying the
  // information arrays cancels. With the port detached, its notifications go to the null port.
  ClearList();
}

void TFileListView::ClearList() {
  // The items go before RefreshList, which empties the information arrays only when it finds no
  // item left. With the filtered indexes gone too, it reports 0 rows whether the quick filter is
  // on or off.
  fileItems_.clear();
  filteredIndexes_.clear();
  visibleColumns_.clear();
  columnOrder_.clear();
  Port().ColumnsCleared();
  RefreshList();
}

void TFileListView::ResetToDefaults() {
  searchSubDirectories_ = true;
  addHiddenFiles_ = false;
  applyFilterForSingleFiles_ = false;
  addOnlyTextFiles_ = addOnlyTextFilesDefault_;
  fileExtensionFilter_->ReapplyFilterStrs();
  fileNameFilter_->ReapplyFilter();

  bool widthChanged = false;
  // Widths are put back before either rebuild below, because the header takes its widths from
  // these descriptions.
  for (TFileListViewColumnInfo& info : columnInfos_) {
    if (info.Width != info.DefaultWidth) {
      info.Width = info.DefaultWidth;
      widthChanged = true;
    }
  }
  // Applying the layout rebuilds everything, widths included, so widthChanged matters only in the
  // other branch.
  if (allowColumnCustomization_) {
    SetColumnLayout(true, true, GetDefaultColumnLayout());
  } else if (widthChanged) {
    RebuildColumns(false, true, false);
  }
}

std::string TFileListView::MakeDefaultDateFormat(std::string_view AShortDateFormat,
                                                 std::string_view ALongTimeFormat) {
  std::string format(AShortDateFormat);
  format += ' ';
  format += ALongTimeFormat;
  format = UTF8LowerCase(format);
  // A longer run such as "ddd" contains "dd" and is left alone. As the date part stands first, its
  // letters are the ones replaced: "M/d/yy" with "h:nn" ends as "mm/dd/yyyy h:nn".
  if (!Contains(format, "dd")) ReplaceFirst(format, "d", "dd");
  if (!Contains(format, "mm")) ReplaceFirst(format, "m", "mm");
  // "yy" has to be tried before "y": replacing a single "y" of "yy" would give "yyyyy". Once this
  // line has produced "yyyy", the next one does nothing.
  if (!Contains(format, "yyyy")) ReplaceFirst(format, "yy", "yyyy");
  if (!Contains(format, "yyyy")) ReplaceFirst(format, "y", "yyyy");
  return format;
}

// ---------------------------------------------------------------------------
// Model
// ---------------------------------------------------------------------------

bool TFileListView::IsReadingOutDone() const {
  return std::none_of(readers_.begin(), readers_.end(),
                      [](const TReaderState& reader) { return reader.Busy; });
}

// The pointer leads into the item array, so appending, removing or rearranging items can leave it
// dangling or on another item. Keep the index and ask again after such a step.
TFileListViewItem* TFileListView::Item(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= GetFileCount()) return nullptr;
  return &fileItems_[static_cast<size_t>(AIndex)];
}

const TFileListViewItem* TFileListView::Item(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= GetFileCount()) return nullptr;
  return &fileItems_[static_cast<size_t>(AIndex)];
}

int32_t TFileListView::AppendItem(TFileListViewItem AItem) {
  const int32_t index = AppendRecord(fileItems_, std::move(AItem));
  recentlyAddedItems_.push_back(index);
  return index;
}

int32_t TFileListView::AppendAudioInfo(const std::string& AFullPath) {
  TFileListViewAudioInfo info;
  info.FullPath = AFullPath;
  const std::string name = GetFileNameOnly(AFullPath);
  // For the name "Band - Song - Live" the separator is found at 4, so the artist is "Band" and the
  // title starts at 7: "Song - Live". Read stays false, so these are provisional values until a
  // reader fills the record.
  const size_t separator = name.find(kArtistTitleSeparator);
  if (separator != std::string::npos) {
    info.Artist = Trim(std::string_view(name).substr(0, separator));
    info.Title = Trim(std::string_view(name).substr(separator + kArtistTitleSeparator.size()));
  } else {
    info.Title = name;
  }
  return AppendRecord(audioInfos_, std::move(info));
}

int32_t TFileListView::AppendVideoInfo() {
  return AppendRecord(videoInfos_, TFileListViewVideoInfo{});
}

int32_t TFileListView::AppendImageInfo() {
  return AppendRecord(imageInfos_, TFileListViewImageInfo{});
}

int32_t TFileListView::AppendDocumentInfo() {
  return AppendRecord(documentInfos_, TFileListViewDocumentInfo{});
}

int32_t TFileListView::AppendTextInfo() {
  return AppendRecord(textInfos_, TFileListViewTextInfo{});
}

int32_t TFileListView::AppendAttributeInfo() {
  return AppendRecord(attributeInfos_, TFileListViewAttributeInfo{});
}

int32_t TFileListView::AppendVolumeInfo() {
  return AppendRecord(volumeInfos_, TFileListViewVolumeInfo{});
}

int32_t TFileListView::AppendCheckSumInfo() {
  return AppendRecord(checkSumInfos_, TFileListViewCheckSumInfo{});
}

int32_t TFileListView::AppendFolderInfo(int64_t AFileCountAll, int64_t AFileCountDirect,
                                        int64_t AFolderCountAll, int64_t AFolderCountDirect,
                                        int64_t ADeepness) {
  TFileListViewFolderInfo info;
  info.FileCountAll = SaturateToInt32(AFileCountAll);
  info.FileCountDirect = SaturateToInt32(AFileCountDirect);
  info.FolderCountAll = SaturateToInt32(AFolderCountAll);
  info.FolderCountDirect = SaturateToInt32(AFolderCountDirect);
  info.Deepness = SaturateToInt32(ADeepness);
  return AppendRecord(folderInfos_, info);
}

void TFileListView::EmptyInfoArrays() {
  folderInfos_.clear();
  volumeInfos_.clear();
  textInfos_.clear();
  audioInfos_.clear();
  videoInfos_.clear();
  imageInfos_.clear();
  documentInfos_.clear();
  attributeInfos_.clear();
  checkSumInfos_.clear();
  // New records start again at index 0, so without a new number a late result for old record 5
  // could land on the new record 5. The change also puts the cache of present paths out of step
  // (PresentPathsInStep).
  ++infoArraysGeneration_;
  // Whatever a busy run still holds has no record left: it ends now instead
  // of reading on (a removed file of gigabytes would hold back the items
  // added next), and its done step restarts the kind for those.
  readerRuns_.CancelAll();
}

void TFileListView::RefreshList() {
  // FilteredIndexes is counted as it stands, so a caller that changed the items while the filter
  // is on must rebuild it first.
  const size_t rows = filterOn_ ? filteredIndexes_.size() : fileItems_.size();
  // The count goes out before the repaint, so that the view does not paint rows that no longer
  // exist.
  Port().RowCountChanged(static_cast<int32_t>(rows));
  Port().RepaintAll();
  // Tests the items, not the rows: a quick filter that hides everything must not cost the items
  // their records.
  if (fileItems_.empty()) EmptyInfoArrays();
}

bool TFileListView::ReaderBusy(TFileListViewReaderKind AKind) const {
  if (AKind < 0 || AKind >= kFileListViewReaderKindCount) return false;
  return readers_[static_cast<size_t>(AKind)].Busy;
}

bool TFileListView::ReaderRestart(TFileListViewReaderKind AKind) const {
  if (AKind < 0 || AKind >= kFileListViewReaderKindCount) return false;
  return readers_[static_cast<size_t>(AKind)].Restart;
}

int32_t TFileListView::ReaderPosition(TFileListViewReaderKind AKind) const {
  // 0 is also a real record index, so the answer alone does not tell whether anything was handed
  // over yet.
  if (AKind < 0 || AKind >= kFileListViewReaderKindCount) return 0;
  return readers_[static_cast<size_t>(AKind)].Position;
}

std::string TFileListView::GetStatusText(int32_t AStatus) const {
  // Checked against the actual array, not kFlvStatusCount, because callers can change its length
  // through StatusTexts().
  if (AStatus < 0 || static_cast<size_t>(AStatus) >= statusTexts_.size()) {
    return std::string(kUnknownStatusText);
  }
  return statusTexts_[static_cast<size_t>(AStatus)];
}

std::string TFileListView::GetCategoryName(int32_t ACategory, bool APlural) const {
  if (ACategory < 0 || ACategory >= kFlvCategoryCount) return {};
  const auto k = static_cast<size_t>(ACategory);
  return APlural ? strRes_.CategoryNamesPlural[k] : strRes_.CategoryNames[k];
}

void TFileListView::SetExportColumns(const TFileListViewColumnTypeIndexRecArr& AColumns) {
  TFileListViewColumnTypeIndexRecArr columns;  // AColumns may be ExportColumns() itself
  columns.reserve(AColumns.size());
  for (const TFileListViewColumnTypeIndexRec& column : AColumns) {
    // Only the kind is tested: repeated columns stay, and an input without a valid kind leaves no
    // export columns.
    if (IsColumnKind(column.ColumnType)) columns.push_back(column);
  }
  exportColumns_ = std::move(columns);
}

// ---------------------------------------------------------------------------
// View port
// ---------------------------------------------------------------------------

TFileListViewPort& TFileListView::Port() const {
  // The pointer is read on every call, so attaching or detaching a view takes effect with the next
  // notification.
  return viewPort_ ? *viewPort_ : NullPort();
}

}  // namespace tally
