#pragma once
// TFileListView: the file list at the heart of the program, as a core that
// holds all of the list's state and logic and knows no toolkit.
//
// The list keeps one TFileListViewItem per file or folder, in display order,
// and shows a configurable set of columns drawn from 72 column kinds. Values
// that are slow to obtain (audio tags, picture and video properties,
// document metadata, text statistics, attributes, volume names, checksums,
// folder measures) live in nine information arrays; each item points into
// them by index (see "Information indexes" below). Records are only ever
// appended, or all emptied together when the list becomes empty, so sorting,
// rearranging and removing items never invalidate an index a reader holds.
//
// A Qt view adapts this core: it implements TFileListViewPort (row count,
// repaints, header columns) and asks the core for the texts of the rows it
// paints; the core never calls the toolkit. Without a port (the tests, the
// benchmarks) every view notification goes nowhere.
//
// The class has many faces (model, construction, columns, adding, removing,
// cell formatting, readers, sorting, quick filter, selection, exports,
// settings), each in a file of its own (FileListView*.cpp) and each in a
// marked section below. All state belongs to the main thread; reader threads
// work on copies of their jobs and hand results over on the main thread.
//
// Rows and items: while the quick filter is on, row r shows the item
// FilteredIndexes()[r]; otherwise row r shows item r. Events that the
// toolkit would pass a list item get the row number instead.

#include "core/QKLAlignment.h"
#include "core/QKLBasic.h"
#include "core/QKLHashTables.h"
#include "filelist/FileListColumnIds.h"
#include "filelist/FileListExportFormat.h"
#include "filelist/FileListLargeArrays.h"
#include "filelist/FileListPathIndex.h"
#include "filelist/FileListQuickFilter.h"
#include "filelist/FileListReaderRun.h"
#include "filelist/FileListViewServices.h"
#include "search/QKLFileFilterObjects.h"
#include "search/QKLFileFinderObjects.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tally {

class TFileListView;
class TDocINI;                  // core/QKLDocINI.h
class TColumnSpecificationObj;  // core/QKLColumnSpecificationObj.h
class TImageAndPrintObj;        // core/QKLImageAndPrintObj.h
class TIPOPageTarget;           // core/QKLImageAndPrintObj.h

// ===========================================================================
// Records and enumerations
// ===========================================================================

// Value format of a custom integer column.
enum TFileListViewFormatType : int32_t {
  flvFormatDefault = 0,          // decimal
  flvFormatShowOption = 1,       // the value picks a text of DropDownItems
  flvFormatSecToHMS = 2,         // seconds as hours:minutes:seconds
  flvFormatSecToMSorHMS = 3,     // seconds as minutes:seconds, hours when needed
  flvFormatBytesToBestUnit = 4,  // a byte count as a size
  flvFormatFileDate = 5,         // a packed file date
  flvFormatLeadingZeros2 = 6,
  flvFormatLeadingZeros3 = 7,
  flvFormatLeadingZeros4 = 8,
  flvFormatPercentFromInt = 9,   // the value followed by " %"
};

// In-place editor of a column's cells.
enum TFileListViewEditType : int32_t {
  flvEditNone = 0,
  flvEditText = 1,          // edit box
  flvEditDropDown = 2,      // combo box that also takes free text
  flvEditDropDownList = 3,  // combo box limited to DropDownItems
};

// The reader kinds, in the order in which every per-kind operation visits
// them unless it says otherwise.
enum TFileListViewReaderKind : int32_t {
  flvReaderAudio = 0,
  flvReaderVideo = 1,
  flvReaderImage = 2,
  flvReaderText = 3,
  flvReaderDocument = 4,
  flvReaderAttribute = 5,
  flvReaderCheckSum = 6,
  flvReaderVolume = 7,
};
constexpr int32_t kFileListViewReaderKindCount = 8;

// Information indexes. An item's index into an information array is the
// record's position (0 or more) or one of these. Audio, video, image,
// document: -1 the kind does not apply (category or extension), -2 it
// applies but no record was appended because its read-out switch was off
// when the item was added. Folder: -1 not a folder, -2 a folder not
// measured yet. Text, attribute, volume, checksum: -1 no record yet (the
// reader's start step appends one); -2 is not used.
constexpr int32_t kFlvInfoNone = -1;
constexpr int32_t kFlvInfoNotAppended = -2;

// Item status codes 0..10; the texts are StatusTexts().
constexpr int32_t kFlvStatusNew = 0;
constexpr int32_t kFlvStatusCount = 11;

// Audio channel modes of TFileListViewAudioInfo::Channels.
constexpr int32_t kFlvAudioChannelsMono = 0;
constexpr int32_t kFlvAudioChannelsStereo = 1;
constexpr int32_t kFlvAudioChannelsMulti = 2;
constexpr int32_t kFlvAudioChannelsUnknown = 3;

// Item category of a folder; files carry the file kind of their extension
// (1..12, GetFileKindByExtension).
constexpr int32_t kFlvCategoryFolder = 0;
constexpr int32_t kFlvCategoryOther = 12;
constexpr int32_t kFlvCategoryCount = 13;

// Ext of a folder item.
inline constexpr std::string_view kFlvFolderExt = "DIR";

// An array kept behind one pointer, so that it costs a row nothing but the
// pointer while it is empty (as the custom values of most lists are).
// Copies are deep. Values() gives the array itself for callers that need
// one; the const form of an empty box is a shared empty array.
template <typename T>
class TFileListViewBoxedArray {
 public:
  using value_type = T;

  TFileListViewBoxedArray() = default;
  TFileListViewBoxedArray(std::initializer_list<T> AValues) { *this = AValues; }
  TFileListViewBoxedArray(const TFileListViewBoxedArray& AOther) { *this = AOther; }
  TFileListViewBoxedArray(TFileListViewBoxedArray&&) noexcept = default;
  TFileListViewBoxedArray& operator=(TFileListViewBoxedArray&&) noexcept = default;
  TFileListViewBoxedArray& operator=(const TFileListViewBoxedArray& AOther) {
    if (this != &AOther) Set(AOther.Values());
    return *this;
  }
  TFileListViewBoxedArray& operator=(std::initializer_list<T> AValues) {
    Set(std::vector<T>(AValues));
    return *this;
  }

  size_t size() const { return values_ ? values_->size() : 0; }
  bool empty() const { return size() == 0; }
  const T& operator[](size_t AIndex) const { return (*values_)[AIndex]; }
  T& operator[](size_t AIndex) { return (*values_)[AIndex]; }
  void assign(size_t ACount, const T& AValue) {
    if (ACount == 0) {
      values_.reset();
    } else {
      Values().assign(ACount, AValue);
    }
  }
  std::vector<T>& Values() {
    if (!values_) values_ = std::make_unique<std::vector<T>>();
    return *values_;
  }
  const std::vector<T>& Values() const {
    static const std::vector<T> kNone;
    return values_ ? *values_ : kNone;
  }

 private:
  void Set(const std::vector<T>& AValues) {
    if (AValues.empty()) {
      values_.reset();
    } else {
      values_ = std::make_unique<std::vector<T>>(AValues);
    }
  }

  std::unique_ptr<std::vector<T>> values_;
};

// A text of up to 15 bytes kept inside the record, a longer one on the
// heap: 16 bytes where a std::string takes 32, for texts that are nearly
// always short or empty (the file extension, the volume name, the link
// target of a plain file). Reads as a std::string_view.
class TFileListViewShortText {
 public:
  TFileListViewShortText() { SetInline({}); }
  TFileListViewShortText(std::string_view AText) { Init(AText); }
  TFileListViewShortText(const char* AText) { Init(AText); }
  TFileListViewShortText(const std::string& AText) { Init(AText); }
  TFileListViewShortText(const TFileListViewShortText& AOther) { Init(AOther.View()); }
  TFileListViewShortText(TFileListViewShortText&& AOther) noexcept : bytes_(AOther.bytes_) {
    AOther.SetInline({});
  }
  ~TFileListViewShortText() { Free(); }
  TFileListViewShortText& operator=(const TFileListViewShortText& AOther) {
    if (this != &AOther) *this = AOther.View();
    return *this;
  }
  TFileListViewShortText& operator=(TFileListViewShortText&& AOther) noexcept {
    if (this != &AOther) {
      Free();
      bytes_ = AOther.bytes_;
      AOther.SetInline({});
    }
    return *this;
  }
  TFileListViewShortText& operator=(const char* AText) { return *this = std::string_view(AText); }
  TFileListViewShortText& operator=(const std::string& AText) { return *this = std::string_view(AText); }
  TFileListViewShortText& operator=(std::string_view AText) {
    if (!OnHeap() && AText.size() <= kInlineMax) {
      SetInline(AText);
      return *this;
    }
    TFileListViewShortText copy(AText);  // AText may lie in this text
    *this = std::move(copy);
    return *this;
  }

  std::string_view View() const {
    if (OnHeap()) return {bytes_.Heap.Data, static_cast<size_t>(bytes_.Heap.Size & ~kHeapFlag)};
    return {bytes_.Inline, static_cast<size_t>(static_cast<unsigned char>(bytes_.Inline[kInlineMax]))};
  }
  operator std::string_view() const { return View(); }
  size_t size() const { return View().size(); }
  bool empty() const { return size() == 0; }
  friend bool operator==(const TFileListViewShortText& A, std::string_view B) { return A.View() == B; }

 private:
  static constexpr size_t kInlineMax = 15;
  static constexpr uint64_t kHeapFlag = uint64_t{1} << 63;  // in the byte that holds an inline length

  bool OnHeap() const { return (static_cast<unsigned char>(bytes_.Inline[kInlineMax]) & 0x80) != 0; }
  void SetInline(std::string_view AText) {
    std::copy(AText.begin(), AText.end(), bytes_.Inline);
    bytes_.Inline[kInlineMax] = static_cast<char>(AText.size());
  }
  void Init(std::string_view AText) {
    if (AText.size() <= kInlineMax) {
      SetInline(AText);
      return;
    }
    char* data = new char[AText.size()];
    std::copy(AText.begin(), AText.end(), data);
    bytes_.Heap.Data = data;
    bytes_.Heap.Size = AText.size() | kHeapFlag;
  }
  void Free() {
    if (OnHeap()) delete[] bytes_.Heap.Data;
  }

  union Bytes {
    char Inline[kInlineMax + 1];  // the last byte is the length
    struct {
      char* Data;
      uint64_t Size;  // with kHeapFlag set
    } Heap;
  } bytes_;
  static_assert(sizeof(Bytes) == 16, "a short text takes 16 bytes");
};

// One row. Fields are grouped by size to keep the row small (a million rows
// must fit); their order is stored nowhere. Records are copied whole when
// the list is compacted or rearranged; each owns its strings and arrays.
struct TFileListViewItem {
  std::string FullPath;    // the path exactly as added (key of the duplicate test)
  TFileListViewShortText Ext;  // files: upper-case extension without the dot ("" none); folders "DIR"
  TFileListViewBoxedArray<std::string> CustomStrValues;  // one per custom text column
  TFileListViewBoxedArray<int64_t> CustomIntValues;      // one per custom integer column
  int64_t Size = 0;        // bytes; a measured folder: the total size of its content
  int64_t SortKeyInt = 0;  // written by the sort
  double Date = 0;         // last write time of the entry, local (0 none)
  double SortKeyFloat = 0; // written by the sort
  double DateCreated = 0;  // the three file dates are only taken while ReadOutDates
  double DateAccessed = 0;
  double DateModified = 0;
  int32_t ID = 0;          // the caller's identifier (OnFetchCustomColumnContent)
  int32_t PathLength = 0;  // code points of FullPath
  int32_t FolderLevel = 0; // path delimiters in FullPath minus one
  int32_t IconIndex = -1;  // icon of the view's system icon list; -1 none
  int32_t FolderInfoIndex = kFlvInfoNone;
  int32_t VolumeInfoIndex = kFlvInfoNone;
  int32_t TextInfoIndex = kFlvInfoNone;
  int32_t AudioInfoIndex = kFlvInfoNone;
  int32_t VideoInfoIndex = kFlvInfoNone;
  int32_t ImageInfoIndex = kFlvInfoNone;
  int32_t DocumentInfoIndex = kFlvInfoNone;
  int32_t AttributeInfoIndex = kFlvInfoNone;
  int32_t CheckSumInfoIndex = kFlvInfoNone;
  int32_t Category = kFlvCategoryOther;  // file kind 0..12; 0 for folders
  int32_t Status = kFlvStatusNew;        // status code 0..10
  int32_t SortPosition = 0;              // index before a stable sort
  bool Hidden = false;
  bool ReadOnly = false;
  bool IsFolder = false;
  bool Checked = false;

  // The last component of FullPath, the file or folder name; a path that
  // ends in "/" (the root) is its own name. A view into FullPath: the name
  // is not kept a second time.
  std::string_view Name() const {
    const size_t slash = FullPath.rfind('/');
    if (slash == std::string::npos || slash + 1 == FullPath.size()) return FullPath;
    return std::string_view(FullPath).substr(slash + 1);
  }
};
using TFileListViewItems = std::vector<TFileListViewItem, TLargeArrayAllocator<TFileListViewItem>>;

// Folder measures; filled when appended (no Read flag). Hidden entries are
// not counted.
struct TFileListViewFolderInfo {
  int32_t FileCountAll = 0;       // files in the folder and all its subfolders
  int32_t FileCountDirect = 0;    // files directly in the folder
  int32_t FolderCountAll = 0;     // subfolders at all depths
  int32_t FolderCountDirect = 0;  // direct subfolders
  int32_t Deepness = 0;           // folder levels below the folder; 0 without subfolders
};

// The other records start with Read, false until a reader filled them; an
// unread record shows the values it was appended with. Only the audio record
// keeps a path (its reader builds its jobs from the records); the other
// readers take the items' FullPath, so only audio rows carry their path twice.
struct TFileListViewVolumeInfo {
  bool Read = false;
  TFileListViewShortText VolumeName;
};

struct TFileListViewTextInfo {
  int32_t Encoding = 0;   // encoding code (core/QKLTextFiles.h)
  int32_t LineBreak = 0;  // line-break code (core/QKLTextFiles.h)
  int32_t LineCount = 0;
  int32_t CharCount = 0;
  int32_t WordCount = 0;
  bool Read = false;      // (the two flags together keep the record at 24 bytes)
  bool HasBOM = false;
};

struct TFileListViewAudioInfo {
  bool Read = false;
  std::string Artist;
  std::string Title;
  std::string Album;
  std::string Track;  // as the tag holds it
  std::string Year;   // as the tag holds it
  std::string Genre;
  std::string Comment;
  int32_t Channels = kFlvAudioChannelsUnknown;
  int32_t SampleRate = 0;  // Hz
  int32_t BitRate = 0;
  double Duration = 0;     // seconds
  std::string FullPath;
};

struct TFileListViewImageInfo {
  bool Read = false;
  int32_t Width = 0;
  int32_t Height = 0;
  double AspectRatio = 0;  // longer side divided by shorter side
  int32_t ColorDepth = 0;  // bits per pixel
  int32_t ImageCount = 0;  // frames or pages
  int32_t ResolutionHoriz = 0;
  int32_t ResolutionVert = 0;
  int32_t ResolutionUnit = 0;  // 0 none, 1 per inch, 2 per centimetre
};

struct TFileListViewVideoInfo {
  bool Read = false;
  int32_t Width = 0;
  int32_t Height = 0;
  double Duration = 0;     // seconds
  double AspectRatio = 0;  // longer side divided by shorter side
  double FPS = 0;
};

struct TFileListViewDocumentInfo {
  bool Read = false;
  int32_t PageCount = 0;
  std::string Author;
  std::string Title;
};

struct TFileListViewAttributeInfo {
  TFileListViewShortText Link;  // target of a shortcut, address of an internet shortcut
  int32_t Rating = 0;  // 0..5 stars
  bool Read = false;
};

// Checksum slots: one digest text per slot, "" while not computed.
constexpr int32_t kFlvCheckSumSlotCount = 8;
constexpr int32_t kFlvCheckSumSlotMD5 = 0;
constexpr int32_t kFlvCheckSumSlotCRC32 = 1;
constexpr int32_t kFlvCheckSumSlotCRC32B = 2;
constexpr int32_t kFlvCheckSumSlotSHA1 = 3;
constexpr int32_t kFlvCheckSumSlotSHA224 = 4;
constexpr int32_t kFlvCheckSumSlotSHA256 = 5;
constexpr int32_t kFlvCheckSumSlotSHA384 = 6;
constexpr int32_t kFlvCheckSumSlotSHA512 = 7;
// The checksum algorithm id of each slot (the hash library's ids); the
// column kinds flvColCheckSumMD5..flvColCheckSumSHA2_512 map to slots 0..7.
constexpr std::array<int32_t, kFlvCheckSumSlotCount> kFlvCheckSumIds = {
    5003, 2001, 2002, 7001, 7002, 7003, 7004, 7005};
using TFileListViewCheckSumInfo = std::array<std::string, kFlvCheckSumSlotCount>;

using TFileListViewFolderInfoArray = std::vector<TFileListViewFolderInfo>;
using TFileListViewVolumeInfoArray = std::vector<TFileListViewVolumeInfo, TLargeArrayAllocator<TFileListViewVolumeInfo>>;
using TFileListViewTextInfoArray = std::vector<TFileListViewTextInfo, TLargeArrayAllocator<TFileListViewTextInfo>>;
using TFileListViewAudioInfoArray = std::vector<TFileListViewAudioInfo>;
using TFileListViewImageInfoArray = std::vector<TFileListViewImageInfo>;
using TFileListViewVideoInfoArray = std::vector<TFileListViewVideoInfo>;
using TFileListViewDocumentInfoArray = std::vector<TFileListViewDocumentInfo>;
using TFileListViewAttributeInfoArray = std::vector<TFileListViewAttributeInfo, TLargeArrayAllocator<TFileListViewAttributeInfo>>;
using TFileListViewCheckSumInfoArray = std::vector<TFileListViewCheckSumInfo>;

// One column description. A column is identified by (ColumnType,
// CustomIndex); built-in kinds have CustomIndex 0.
struct TFileListViewColumnInfo {
  int32_t ID = 0;  // the caller's identifier of the column
  TFileListViewColumnType ColumnType = flvColNone;
  std::string Caption;
  int32_t CustomIndex = 0;  // custom kinds: index into the item's values, or the fetch id
  int32_t DefaultWidth = 0; // width at definition, restored by a reset
  int32_t Width = 0;        // current width in pixels
  bool DefaultVisible = false;
  bool Visible = false;
  int32_t DefaultPosition = 0;
  int32_t Position = 0;
  TAlignment Alignment = taLeftJustify;
  TFileListViewFormatType FormatType = flvFormatDefault;
  TFileListViewEditType EditType = flvEditNone;
  TStrArray DropDownItems;  // drop-down choices; flvFormatShowOption: texts of 0, 1, 2 ...
  bool Customizable = false;  // offered in the column layouts (columns dialog)
};
using TFileListViewColumnInfos = std::vector<TFileListViewColumnInfo>;

// One entry of a column layout exchanged with the columns dialog and the
// settings: a ColumnInfos index and whether it is shown, in layout order.
struct TFileListViewColumnVisInfoRec {
  int32_t ColumnIndex = 0;
  bool Visible = false;
  friend bool operator==(const TFileListViewColumnVisInfoRec&,
                         const TFileListViewColumnVisInfoRec&) = default;
};
using TFileListViewColumnVisInfoArray = std::vector<TFileListViewColumnVisInfoRec>;

// The cell under a point. The toolkit's row object is the row number here.
struct TFileListViewCellInfo {
  int32_t ItemID = -1;           // ID of the row's item
  int32_t ColumnID = -1;         // ID of the column description
  int32_t ItemIndex = -1;        // row number
  int32_t VisibleColumn = -1;    // header column index
  int32_t ColumnInfoIndex = -1;  // index into ColumnInfos
  int32_t ListRow = -1;          // the row under the point; -1 none
  TFileListViewColumnType ColumnType = flvColNone;
  TFileListViewEditType EditType = flvEditNone;
  TFileListViewFormatType FormatType = flvFormatDefault;
  std::string Text;              // plain text of the cell
};

// One busy reader's progress in a reading-out status report.
struct TFileListViewReadingOutStatusInfoRec {
  std::string Caption;  // the reader's caption (StrRes().ReaderCaptions)
  int32_t Current = 0;
  int32_t Count = 0;
};
using TFileListViewReadingOutStatusInfoArray = std::vector<TFileListViewReadingOutStatusInfoRec>;

// The list's user-interface texts. English defaults as constructed; the
// language-bound list replaces them from the text table. Fields the
// constructor leaves empty are marked "(empty)".
struct TFileListViewStrRes {
  std::string OK = "OK";
  std::string Cancel = "Cancel";
  std::string Yes = "Yes";  // boolean cells, questions
  std::string No = "No";
  std::string Reset = "Reset";  // columns dialog
  std::string ResetToDefault = "Reset to Default";
  std::string File;   // file count in summaries (empty)
  std::string Files;  // (empty)
  std::string FileListTitle;   // path-list file type and default document title (empty)
  std::string FileListTitles;  // its plural (empty)
  std::string Line;   // line count in summaries (empty)
  std::string Lines;  // (empty)
  std::string Character = "Character";
  std::string Characters = "Characters";
  std::string Word = "Word";
  std::string Words = "Words";
  std::string SearchSubfolders = "Search Subfolders";
  std::string SearchFolder = "Search Folder";  // search caption while folders are added
  std::string AddFilesFromFolder = "Add Files from Folder";  // folder dialog caption
  std::string AddFiles = "Add Files";  // search caption (files only) and popup entry
  std::string Error = "Error";
  std::string DirectoryNotFound = "Directory not found.";
  std::string CurrentFolder = "Current Folder";  // progress window labels
  std::string SearchedFiles = "Searched Files";
  std::string SearchedFolders = "Searched Folders";
  std::string Found = "Found";
  std::string LastFound = "Last Found";
  std::string Note = "Note";
  std::string FilterChangeQuestion1;  // two lines of the filter-change question (empty)
  std::string FilterChangeQuestion2;  // (empty)
  // Popup entries
  std::string Open = "Open";
  std::string OpenContainingFolder = "Open containing Folder";
  std::string ImportFileList = "Import File List";
  std::string ExportFileList = "Export File List";
  std::string RemoveAll = "Remove all";
  std::string RemoveSelected = "Remove selected";
  std::string RemoveNotSelected = "Remove not selected";
  std::string RemoveFilesWithStatus = "Remove Files with Status";
  std::string RemoveFilesWithNotStatus = "Remove Files with not Status";
  std::string CopyToClipboard = "Copy to Clipboard";
  std::string Properties = "Properties";
  // Filter dialog texts (all empty)
  std::string Filter;
  std::string FilterName;
  std::string FilterExtension;
  std::string FilterFormat;
  std::string Options;
  std::string InterpretAsRegex;
  std::string FilterSeparatorHint;
  std::string IncludeHiddenFilesAndFolders;
  std::string ApplyFilterOnlyForFolderSearch;
  std::string ApplyFilterAlsoForSingleFiles;
  std::string MatchCase;
  std::string OnlyTextFiles;
  std::string AddFilesDialogCaption = "Add Files";
  // Filter update choice and filter dialog sections
  std::string UpdateFileListAfterFilterChange = "Update File List after Filter Change";
  std::string Always = "Always";
  std::string Ask = "Ask";
  std::string Never = "Never";
  std::string Settings = "Settings";
  std::string Update = "Update";
  std::string Application = "Application";
  std::string Colors = "Colors";  // word after a number of colours in image cells
  // Columns dialog
  std::string Column;  // (empty)
  std::string Columns = "Columns";
  std::string Category;  // (empty)
  // Reader captions in the reading-out status, indexed by
  // TFileListViewReaderKind; all empty but the volume reader's.
  std::array<std::string, kFileListViewReaderKindCount> ReaderCaptions{
      "", "", "", "", "", "", "", "Data Medium"};
  // File types of the path-list dialogs (all empty)
  std::string TextFile;
  std::string TextFiles;
  std::string AllFiles;
  // Category (file kind) names, indexed by kind 0..12
  std::array<std::string, kFlvCategoryCount> CategoryNames;
  std::array<std::string, kFlvCategoryCount> CategoryNamesPlural;
  // After a path-list export that left paths out; "<X>" is their number.
  std::string PathsNotWritten =
      "<X> paths hold line breaks and could not be written to the file list.";
};

// The eleven default status texts, codes 0..10.
const TStrArray& DefaultFileListStatusTexts();

// A stored choice as TAlwaysNeverAskOption: 1 anaOptNever, 2 anaOptAsk,
// anything else anaOptAlways.
TAlwaysNeverAskOption IntToAlwaysNeverAskOption(int32_t AValue);
// A stored group order (ExportGroupOrder) by the same mapping: 1 descending,
// 2 order of first appearance, anything else 0 ascending.
int32_t IntToExportGroupOrder(int32_t AValue);
// Appends AValue and returns its index.
int32_t AddToIntArray(TIntArray& AArray, int32_t AValue);

// What the list needs of its surroundings when it is built. FromSystem()
// asks the system; tests pass fixed values.
struct TFileListViewEnvironment {
  std::string ShortDateFormat = "dd/mm/yyyy";  // in the formatter's letters (core/QKLDateTime.h)
  std::string LongTimeFormat = "hh:nn:ss";
  std::string StartFolder;                     // start folder of the add dialogs (the user's home)
  std::string MonospaceFontName = "DejaVu Sans Mono";
  static TFileListViewEnvironment FromSystem();
};

// The monospace font the list offers as the default font of outputs in text
// style. The controls library knows the installed fonts and installs its own
// provider at start; until then (and in tests) the plain default answers.
using TMonospaceFontNameFunc = std::function<std::string()>;
inline constexpr std::string_view kDefaultMonospaceFontName = "DejaVu Sans Mono";
void SetMonospaceFontNameProvider(TMonospaceFontNameFunc AProvider);  // empty: the plain default
std::string GetMonospaceFontName();

// ===========================================================================
// Events. Every event passes the list as Sender first.
// ===========================================================================

// The toolkit's plain notification, with the list as Sender.
using TFileListViewNotifyEvent = std::function<void(TFileListView& Sender)>;
using TFileListViewSelectItemProc =
    std::function<void(TFileListView& Sender, int32_t ARow, bool ASelected, int32_t AIndex,
                       int32_t AID, const std::string& AFileName)>;
using TFileListViewCheckItemProc =
    std::function<void(TFileListView& Sender, int32_t ARow, bool AChecked, int32_t AIndex,
                       int32_t AID, const std::string& AFileName)>;
using TFileListViewFetchCustomColumnContentProc =
    std::function<void(TFileListView& Sender, int32_t AIndex, const std::string& AFileName,
                       int32_t& AID, TStrArray& ACustomStrColumns, TInt64Array& ACustomIntColumns)>;
using TFileListViewFetchDynamicColumnContentProc =
    std::function<void(TFileListView& Sender, int32_t AIndex, int32_t AFetchID,
                       const std::string& AFileName, int32_t& AID, std::string& AContent)>;
using TFileListViewCellChangeProc =
    std::function<void(TFileListView& Sender, const TFileListViewCellInfo& ACellInfo,
                       const std::string& AOldContent, const std::string& ANewContent,
                       bool& ACanChange)>;
using TFileListViewDeleteItemProc = std::function<void(TFileListView& Sender, int32_t ARow,
                                                       int32_t AIndex, int32_t AID, bool& ACanDelete)>;
using TFileListViewAddingDoneProc =
    std::function<void(TFileListView& Sender, const TIntArray& ARecentlyAddedItems)>;
using TFileListViewReadingOutStatusProc =
    std::function<void(TFileListView& Sender, int32_t AFileCurrent, int32_t AFileCount,
                       const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr)>;
using TFileListViewDblClickItemProc = std::function<void(
    TFileListView& Sender, int32_t ARow, int32_t AIndex, int32_t AID, const std::string& AFileName)>;
// The clicked menu entry is named by APopUpItemID; the Sender is the list.
using TFileListViewPopUpClickProc =
    std::function<void(TFileListView& Sender, int32_t APopUpItemID, int32_t ARow, int32_t AIndex,
                       int32_t AID, const std::string& AFileName)>;
// Names the category (group) of a column kind for the columns dialog.
using TFileListViewGroupNameProc =
    std::function<void(TFileListViewColumnType AColumnType, std::string& AText)>;

// ===========================================================================
// The view port: what the core tells its view. Every method has an empty
// default, so a view overrides what it needs and a missing view costs
// nothing. The core never owns its port; the view attaches itself with
// SetViewPort and detaches (SetViewPort(nullptr)) before it goes.
// ===========================================================================

class TFileListViewPort {
 public:
  virtual ~TFileListViewPort() = default;
  // The number of rows changed (RefreshList); repaint follows separately.
  virtual void RowCountChanged(int32_t /*ARowCount*/) {}
  // Rows AFirstRow..ALastRow (inclusive) show new values.
  virtual void RepaintRows(int32_t /*AFirstRow*/, int32_t /*ALastRow*/) {}
  virtual void RepaintAll() {}
  // Bring the header in line with VisibleColumns() and ColumnInfos(): the
  // captions, the widths (HeaderColumnWidths()) and/or the number of header
  // columns with their alignments.
  virtual void ColumnsRebuilt(bool /*ACaptions*/, bool /*AWidths*/, bool /*ACount*/) {}
  // Remove every header column.
  virtual void ColumnsCleared() {}
  // A batch of changes starts / ends: the view may hold back its repaints.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // The header as the user left it: number of header columns and the width
  // of one (0 for a column it does not have); the width of the list's client
  // area. A view-less list answers 0.
  virtual int32_t HeaderColumnCount() const { return 0; }
  virtual int32_t HeaderColumnWidth(int32_t /*AColumn*/) const { return 0; }
  virtual int32_t ClientWidth() const { return 0; }
  // The row selection, which the view keeps: the number of rows it shows
  // (the count of the last RowCountChanged), whether row ARow is selected,
  // how many rows are selected, and dropping the selection of every row. A
  // view-less list shows no rows and has no selection.
  virtual int32_t RowCount() const { return 0; }
  virtual bool IsRowSelected(int32_t /*ARow*/) const { return false; }
  virtual int32_t SelectedRowCount() const { return 0; }
  virtual void ClearSelection() {}
  // Icon indexes of the view's system icon list for a new item: the icon of
  // a file (by its path) and the folder icon; -1 without icons.
  virtual int32_t FileIconIndex(const std::string& /*APath*/) { return -1; }
  virtual int32_t FolderIconIndex() { return -1; }
};

// ===========================================================================
// The list
// ===========================================================================

class TFileListView {
 public:
  // -------------------------------------------------------------------------
  // Construction and defaults (FileListView.cpp)
  // -------------------------------------------------------------------------

  // Builds the complete default state: no items, the 69 built-in column
  // descriptions, Name, Date, Size and Path shown, ExportColumns Name, Size,
  // Date, Path, English texts, the filters allowing everything, the
  // duplicate filter of kDuplicateFilterInitialBits bits.
  TFileListView();  // with TFileListViewEnvironment::FromSystem()
  explicit TFileListView(const TFileListViewEnvironment& AEnvironment);
  // Detaches the view port, then ClearList (the readers' threads work on
  // copies, and no hand-over can run meanwhile: this is the main thread).
  // The readers' members are declared last, so they are destroyed first;
  // they cancel their runs, release any waiting hand-over and join.
  virtual ~TFileListView();
  TFileListView(const TFileListView&) = delete;
  TFileListView& operator=(const TFileListView&) = delete;

  // Empties the items, VisibleColumns and ColumnOrder, tells the view to drop
  // its header columns and refreshes the list, which empties the information
  // arrays. ColumnInfos stays; the caller shows columns again afterwards.
  void ClearList();

  // Search and filter switches, filters and column widths back to their
  // defaults: SearchSubDirectories true, AddHiddenFiles false,
  // ApplyFilterForSingleFiles false, AddOnlyTextFiles :=
  // AddOnlyTextFilesDefault, both filters re-apply their stored settings,
  // every Width := DefaultWidth. With AllowColumnCustomization the default
  // layout is applied and all columns rebuilt; otherwise the widths are
  // rebuilt when one changed.
  void ResetToDefaults();

  // The list's date format from the system's short date format and long
  // time format (formatter letters): both joined by a blank, lower-cased,
  // then (each replacing the first occurrence only) "d" becomes "dd" when
  // there is no "dd", "m" becomes "mm" when there is no "mm", "yy" becomes
  // "yyyy" when there is no "yyyy", and "y" becomes "yyyy" when there still
  // is none. "d/m/y" and "hh:nn:ss" give "dd/mm/yyyy hh:nn:ss".
  static std::string MakeDefaultDateFormat(std::string_view AShortDateFormat,
                                           std::string_view ALongTimeFormat);

  // Duplicate filter: its size at construction and the count of added paths
  // above which it is rebuilt larger.
  static constexpr int64_t kDuplicateFilterInitialBits = 4027;
  static constexpr int32_t kDuplicateFilterInitialLimit = 3500;

  // -------------------------------------------------------------------------
  // Model and properties (FileListView.cpp)
  // -------------------------------------------------------------------------

  // Number of items, whatever the quick filter shows.
  int32_t GetFileCount() const { return static_cast<int32_t>(fileItems_.size()); }
  // True while no reader kind is busy.
  bool IsReadingOutDone() const;
  // Asks every reader to stop at its next file, without waiting (for a
  // program that is about to exit; destroying the list waits for them).
  void RequestReadersStop() { readerRuns_.RequestStopAll(); }

  // The items in display order.
  const TFileListViewItems& FileItems() const { return fileItems_; }
  // The item with that index for the caller to change (its Status, say);
  // nullptr outside 0..GetFileCount()-1.
  TFileListViewItem* Item(int32_t AIndex);
  const TFileListViewItem* Item(int32_t AIndex) const;
  // Appends a filled item record at the end and records its index in
  // RecentlyAddedItems; returns the index. No admission rule, no duplicate
  // filter, no view notification: the adding steps build on it.
  int32_t AppendItem(TFileListViewItem AItem);

  // While FilterOn: the item index shown in each row.
  const TIntArray& FilteredIndexes() const { return filteredIndexes_; }
  // Indexes of the items added since the last finish step.
  const TIntArray& RecentlyAddedItems() const { return recentlyAddedItems_; }
  // Full paths of removed items, collected while CollectFilesRemoved.
  const TStrArray& FilesRemoved() const { return filesRemoved_; }

  // The nine information arrays (see "Information indexes" above).
  const TFileListViewFolderInfoArray& FolderInfos() const { return folderInfos_; }
  const TFileListViewVolumeInfoArray& VolumeInfos() const { return volumeInfos_; }
  const TFileListViewTextInfoArray& TextInfos() const { return textInfos_; }
  const TFileListViewAudioInfoArray& AudioInfos() const { return audioInfos_; }
  const TFileListViewVideoInfoArray& VideoInfos() const { return videoInfos_; }
  const TFileListViewImageInfoArray& ImageInfos() const { return imageInfos_; }
  const TFileListViewDocumentInfoArray& DocumentInfos() const { return documentInfos_; }
  const TFileListViewAttributeInfoArray& AttributeInfos() const { return attributeInfos_; }
  const TFileListViewCheckSumInfoArray& CheckSumInfos() const { return checkSumInfos_; }

  // Appenders: each appends one unread record and returns its index. The
  // audio record keeps the path and takes artist and title from the file
  // name: "Band - Song.mp3" gives "Band" and "Song" (both trimmed, split at
  // the first " - "), a name without " - " only the title.
  int32_t AppendAudioInfo(const std::string& AFullPath);
  int32_t AppendVideoInfo();
  int32_t AppendImageInfo();
  int32_t AppendDocumentInfo();
  int32_t AppendTextInfo();
  int32_t AppendAttributeInfo();
  int32_t AppendVolumeInfo();
  // A checksum record with every slot empty.
  int32_t AppendCheckSumInfo();
  // A folder record with the five measures; counts beyond the 32-bit range
  // saturate at its ends instead of wrapping.
  int32_t AppendFolderInfo(int64_t AFileCountAll, int64_t AFileCountDirect,
                           int64_t AFolderCountAll, int64_t AFolderCountDirect, int64_t ADeepness);

  // Counts how often the information arrays were emptied. A reader run
  // notes it when it starts and hands nothing over once it changed: its
  // record indexes would point into records appended since.
  uint64_t InfoArraysGeneration() const { return infoArraysGeneration_; }

  // Sets the view's row count (the length of FilteredIndexes while FilterOn,
  // else the number of items) and repaints; when no item is left it also
  // empties the information arrays.
  void RefreshList();

  // Per reader kind: a run is in progress; a start was asked for while busy;
  // InfoIndex of the last result handed over. False/false/0 for a kind
  // outside the enumeration.
  bool ReaderBusy(TFileListViewReaderKind AKind) const;
  bool ReaderRestart(TFileListViewReaderKind AKind) const;
  int32_t ReaderPosition(TFileListViewReaderKind AKind) const;

  // Owned filters (never null).
  TFileExtensionFilterObj& FileExtensionFilter() { return *fileExtensionFilter_; }
  const TFileExtensionFilterObj& FileExtensionFilter() const { return *fileExtensionFilter_; }
  TFileNameFilterObj& FileNameFilter() { return *fileNameFilter_; }
  const TFileNameFilterObj& FileNameFilter() const { return *fileNameFilter_; }
  // The Bloom filter over every added full path.
  const TBloomFilter& DuplicateFilter() const { return *duplicateFilter_; }
  int32_t DuplicateFilterLimit() const { return duplicateFilterLimit_; }

  // A folder search is running.
  bool Searching() const { return searching_; }
  // Start folder of the add dialogs; the program folder at start.
  const std::string& InitialDir() const { return initialDir_; }
  void SetInitialDir(std::string_view ADir) { initialDir_ = ADir; }
  // Number of custom text / integer columns; 0 in this program.
  int32_t CustomStrColumnCount() const { return customStrColumnCount_; }
  int32_t CustomIntColumnCount() const { return customIntColumnCount_; }

  // User-interface texts; the language binding replaces them.
  TFileListViewStrRes& StrRes() { return strRes_; }
  const TFileListViewStrRes& StrRes() const { return strRes_; }
  // Title of HTML pages and DIF sheets; "" until a language is applied.
  const std::string& FileListTitle() const { return strRes_.FileListTitle; }
  // Word after a number of colours.
  const std::string& ColorsText() const { return strRes_.Colors; }
  // The eleven status texts, index = status code.
  TStrArray& StatusTexts() { return statusTexts_; }
  const TStrArray& StatusTexts() const { return statusTexts_; }
  // The status text of the code; "?" for a code that has none.
  std::string GetStatusText(int32_t AStatus) const;
  // The singular or plural name of category 0..12 from StrRes(); "" outside.
  std::string GetCategoryName(int32_t ACategory, bool APlural) const;

  // Display and export options; the application changes fields directly.
  TFileListViewExportFormatInfo& ExportFormat() { return exportFormat_; }
  const TFileListViewExportFormatInfo& ExportFormat() const { return exportFormat_; }
  // The exported columns in output order. Elements whose kind is not a
  // column kind (flvColName..flvColCustomDynamicContent) are dropped.
  const TFileListViewColumnTypeIndexRecArr& ExportColumns() const { return exportColumns_; }
  void SetExportColumns(const TFileListViewColumnTypeIndexRecArr& AColumns);
  // Grouped outputs wanted; they apply when ExportGroupColumns is not empty.
  bool ExportGrouping() const { return exportGrouping_; }
  void SetExportGrouping(bool AValue) { exportGrouping_ = AValue; }
  // The kinds of the group key (at most three); empty at start.
  const TFileListViewColumnTypeArr& ExportGroupColumns() const { return exportGroupColumns_; }
  // Order of groups: 0 ascending, 1 descending, 2 order of first appearance.
  int32_t ExportGroupOrder() const { return exportGroupOrder_; }
  void SetExportGroupOrder(int32_t AValue) { exportGroupOrder_ = AValue; }

  // Published switches whose setters only store. Defaults in brackets.
  bool AllowDublicates() const { return allowDublicates_; }  // [true] same path more than once
  void SetAllowDublicates(bool AValue) { allowDublicates_ = AValue; }
  bool AllowItemRearranging() const { return allowItemRearranging_; }  // [true]
  void SetAllowItemRearranging(bool AValue) { allowItemRearranging_ = AValue; }
  bool AllowSortingColumnHeaders() const { return allowSortingColumnHeaders_; }  // [true]
  void SetAllowSortingColumnHeaders(bool AValue) { allowSortingColumnHeaders_ = AValue; }
  bool AllowDelKey() const { return allowDelKey_; }  // [true]
  void SetAllowDelKey(bool AValue) { allowDelKey_ = AValue; }
  bool AllowColumnCustomization() const { return allowColumnCustomization_; }  // [false]
  void SetAllowColumnCustomization(bool AValue) { allowColumnCustomization_ = AValue; }
  bool AllowFileListExport() const { return allowFileListExport_; }  // [true]
  void SetAllowFileListExport(bool AValue) { allowFileListExport_ = AValue; }
  bool AllowFileListImport() const { return allowFileListImport_; }  // [true]
  void SetAllowFileListImport(bool AValue) { allowFileListImport_ = AValue; }
  bool ApplyFilterForSingleFiles() const { return applyFilterForSingleFiles_; }  // [false]
  void SetApplyFilterForSingleFiles(bool AValue) { applyFilterForSingleFiles_ = AValue; }
  bool AddFiles() const { return addFiles_; }  // [true]
  void SetAddFiles(bool AValue) { addFiles_ = AValue; }
  bool AddFolders() const { return addFolders_; }  // [false] folders themselves become items
  void SetAddFolders(bool AValue) { addFolders_ = AValue; }
  bool AddFilesFromFolders() const { return addFilesFromFolders_; }  // [true]
  void SetAddFilesFromFolders(bool AValue) { addFilesFromFolders_ = AValue; }
  bool AddHiddenFiles() const { return addHiddenFiles_; }  // [false]
  void SetAddHiddenFiles(bool AValue) { addHiddenFiles_ = AValue; }
  bool AddOnlyTextFiles() const { return addOnlyTextFiles_; }  // [false]
  void SetAddOnlyTextFiles(bool AValue) { addOnlyTextFiles_ = AValue; }
  bool AddOnlyTextFilesDefault() const { return addOnlyTextFilesDefault_; }  // [false] for resets
  void SetAddOnlyTextFilesDefault(bool AValue) { addOnlyTextFilesDefault_ = AValue; }
  bool SearchSubDirectories() const { return searchSubDirectories_; }  // [true]
  void SetSearchSubDirectories(bool AValue) { searchSubDirectories_ = AValue; }
  TAlwaysNeverAskOption UpdateFileListAfterFilterChange() const {  // [anaOptAsk]
    return updateFileListAfterFilterChange_;
  }
  void SetUpdateFileListAfterFilterChange(TAlwaysNeverAskOption AValue) {
    updateFileListAfterFilterChange_ = AValue;
  }
  bool OpenFileOnDoubleClick() const { return openFileOnDoubleClick_; }  // [true]
  void SetOpenFileOnDoubleClick(bool AValue) { openFileOnDoubleClick_ = AValue; }
  bool ShowFileSearchProgressDialog() const { return showFileSearchProgressDialog_; }  // [true]
  void SetShowFileSearchProgressDialog(bool AValue) { showFileSearchProgressDialog_ = AValue; }
  bool ShowPopUpMenuFileAddingOptions() const { return showPopUpMenuFileAddingOptions_; }  // [true]
  void SetShowPopUpMenuFileAddingOptions(bool AValue) { showPopUpMenuFileAddingOptions_ = AValue; }
  bool ShowPopUpMenuOpenFile() const { return showPopUpMenuOpenFile_; }  // [true]
  void SetShowPopUpMenuOpenFile(bool AValue) { showPopUpMenuOpenFile_ = AValue; }
  bool ShowFilterOptOnlyTextFiles() const { return showFilterOptOnlyTextFiles_; }  // [false]
  void SetShowFilterOptOnlyTextFiles(bool AValue) { showFilterOptOnlyTextFiles_ = AValue; }
  bool SortStable() const { return sortStable_; }  // [true]
  void SetSortStable(bool AValue) { sortStable_ = AValue; }
  TSizeType FileSizeType() const { return fileSizeType_; }  // [sizeTypeBestUnit] Size column
  void SetFileSizeType(TSizeType AValue) { fileSizeType_ = AValue; }
  int32_t FileSizeDecimalPlaces() const { return fileSizeDecimalPlaces_; }  // [3]
  void SetFileSizeDecimalPlaces(int32_t AValue) { fileSizeDecimalPlaces_ = AValue; }
  bool FileSizeIncludeUnit() const { return fileSizeIncludeUnit_; }  // [true]
  void SetFileSizeIncludeUnit(bool AValue) { fileSizeIncludeUnit_ = AValue; }
  // Format of the date columns (formatter letters); [the system's, see
  // MakeDefaultDateFormat]. Changing it leaves ExportFormat()'s formats.
  const std::string& DateFormat() const { return dateFormat_; }
  void SetDateFormat(std::string_view AValue) { dateFormat_ = AValue; }
  bool CollectFilesRemoved() const { return collectFilesRemoved_; }  // [false]
  void SetCollectFilesRemoved(bool AValue) { collectFilesRemoved_ = AValue; }
  const std::string& FileListExportExt() const { return fileListExportExt_; }  // ["filelist"]
  void SetFileListExportExt(std::string_view AValue) { fileListExportExt_ = AValue; }
  bool ReadOutDates() const { return readOutDates_; }  // [false] file dates taken when adding
  void SetReadOutDates(bool AValue) { readOutDates_ = AValue; }

  // Published switches whose setters do more; the setters belong to their
  // faces (quick filter; read-out switches and popup menu).
  bool FilterOn() const { return filterOn_; }  // [false]
  bool ShowFileIcons() const { return showFileIcons_; }  // [true]
  bool ShowStandardPopUpMenu() const { return showStandardPopUpMenu_; }  // [false]
  bool Checkboxes() const { return checkboxes_; }  // [false]
  int32_t FileLimit() const { return fileLimit_; }  // [0] no limit
  bool ReadOutTextInfo() const { return readOutTextInfo_; }  // [false] for all but folders
  bool ReadOutImageInfo() const { return readOutImageInfo_; }
  bool ReadOutVolumeInfo() const { return readOutVolumeInfo_; }
  bool ReadOutAudioInfo() const { return readOutAudioInfo_; }
  bool ReadOutVideoInfo() const { return readOutVideoInfo_; }
  bool ReadOutDocumentInfo() const { return readOutDocumentInfo_; }
  bool ReadOutCheckSums() const { return readOutCheckSums_; }
  bool ReadOutAttributes() const { return readOutAttributes_; }
  bool ReadOutFolderInfo() const { return readOutFolderInfo_; }  // [true]
  // The next header click sorts descending; true at start.
  bool SortDescendingNext() const { return sortDescendingNext_; }

  // Events; unassigned at start.
  TFileListViewSelectItemProc OnSelectFileListItem;
  TFileListViewCheckItemProc OnCheckItem;
  TFileListViewFetchCustomColumnContentProc OnFetchCustomColumnContent;
  TFileListViewFetchDynamicColumnContentProc OnFetchDynamicColumnContent;
  TFileListViewCellChangeProc OnCellChange;
  TFileListViewDeleteItemProc OnDeleteItem;
  TFileListViewNotifyEvent OnDeletionDone;
  TFileListViewAddingDoneProc OnAddingDone;
  TFileListViewNotifyEvent OnSortingDone;
  TFileListViewNotifyEvent OnRearrangingDone;
  TFileListViewNotifyEvent OnReadingOutDone;
  TFileListViewReadingOutStatusProc OnReadingOutStatus;
  TFileListViewDblClickItemProc OnDblClickItem;
  TFileListViewPopUpClickProc OnPopUpClick;

  // -------------------------------------------------------------------------
  // Columns (FileListViewColumns.cpp)
  // -------------------------------------------------------------------------

  // Width of the header area that auto-sizing leaves free (scroll bar).
  static constexpr int32_t kAutoSizeReservedWidth = 25;

  // One description per defined column: the 69 built-in kinds in definition
  // order, then whatever callers add.
  const TFileListViewColumnInfos& ColumnInfos() const { return columnInfos_; }
  // The ColumnInfos index of each shown column, in header order; element 0
  // holds the row caption.
  const TIntArray& VisibleColumns() const { return visibleColumns_; }
  // ColumnInfos indexes of the last applied layout, in layout order, shown
  // or not; empty until a layout is applied.
  const TIntArray& ColumnOrder() const { return columnOrder_; }

  // Index of the first description with that kind and custom number, or -1.
  // With AAppend a missing one is appended (empty but for its kind and
  // custom number, so a later lookup finds it) and its index returned.
  int32_t FindColumnInfo(TFileListViewColumnType AColumnType, int32_t ACustomIndex, bool AAppend);
  // Finds or appends the description, then UpdateColumnInfo; its index. A
  // new description's DefaultPosition and Position are its index, so the
  // layouts list customizable descriptions in definition order until a
  // layout is applied; an existing one keeps its positions.
  int32_t AddColumnInfo(TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                        std::string_view ACaption, int32_t AWidth, int32_t AID,
                        TAlignment AAlignment, TFileListViewEditType AEditType,
                        TFileListViewFormatType AFormatType, const TStrArray& ADropDownItems,
                        bool ACustomizable, bool AVisible);
  // Sets Caption, DefaultWidth and Width, DefaultVisible and Visible, ID,
  // Alignment, EditType, FormatType, Customizable and DropDownItems of the
  // description. False for an index outside ColumnInfos.
  bool UpdateColumnInfo(int32_t AIndex, std::string_view ACaption, int32_t AWidth, int32_t AID,
                        TAlignment AAlignment, TFileListViewEditType AEditType,
                        TFileListViewFormatType AFormatType, const TStrArray& ADropDownItems,
                        bool ACustomizable, bool AVisible);

  // Shows the given kinds (flvColNone arguments are skipped) in this order.
  void SetVisibleColumns(TFileListViewColumnType AC1, TFileListViewColumnType AC2 = flvColNone,
                         TFileListViewColumnType AC3 = flvColNone,
                         TFileListViewColumnType AC4 = flvColNone,
                         TFileListViewColumnType AC5 = flvColNone,
                         TFileListViewColumnType AC6 = flvColNone,
                         TFileListViewColumnType AC7 = flvColNone,
                         TFileListViewColumnType AC8 = flvColNone,
                         TFileListViewColumnType AC9 = flvColNone);
  // VisibleColumns := the description of each kind (custom number 0,
  // appended when missing), then a full rebuild.
  void SetVisibleColumnTypes(const TFileListViewColumnTypeArr& ATypes);
  // The same for (kind, custom number) pairs.
  void SetColumnsByTypeAndId(const TFileListViewColumnTypeIndexRecArr& AColumns);

  // The customizable descriptions ordered by DefaultPosition with
  // DefaultVisible, or by Position with Visible. A position outside
  // 0..ColumnInfos().size()-1 is skipped; of two with one position the later
  // description wins.
  TFileListViewColumnVisInfoArray GetDefaultColumnLayout() const;
  TFileListViewColumnVisInfoArray GetColumnLayout() const;
  // Applies a layout: ColumnOrder := its indexes; each entry's description
  // gets Visible from the entry and Position := its place in the layout;
  // the visible ones become VisibleColumns. Entries naming no description
  // are skipped. With ARebuild a full rebuild follows; with AReadOut the
  // read-out switches follow the shown columns (read-out face).
  void SetColumnLayout(bool ARebuild, bool AReadOut, const TFileListViewColumnVisInfoArray& ALayout);
  // Visible := whether the description is listed in VisibleColumns.
  void SyncColumnVisibleFlags();
  // Width of each shown description := its header column's width as the
  // view reports it (the first min(header count, shown count) columns).
  void StoreColumnWidths();

  // Brings the view's header in line (captions, widths, column count) and,
  // while ReadOutCheckSums is on and a checksum column is shown, starts the
  // checksum reader with a full rescan (the shown checksum columns may have
  // changed; a widths-only rebuild starts nothing); nothing while
  // ColumnRebuildLock() is set.
  void RebuildColumns(bool ACaptions, bool AWidths, bool ACount);
  // Header widths for the shown columns: their Width, or with
  // ColumnAutoSize the widths scaled so that they fill AClientWidth minus
  // kAutoSizeReservedWidth (rounded down). Stored widths never change; a
  // zero sum or no room leaves the stored widths.
  TIntArray HeaderColumnWidths(int32_t AClientWidth) const;
  // Set by the language binding while it renames every column.
  bool ColumnRebuildLock() const { return columnRebuildLock_; }
  void SetColumnRebuildLock(bool AValue) { columnRebuildLock_ = AValue; }
  // Scale the shown columns to the list's width [false]; a change rebuilds
  // the widths.
  bool ColumnAutoSize() const { return columnAutoSize_; }
  void SetColumnAutoSize(bool AValue);

  // Caption of the built-in description of the kind / of (kind, custom
  // number); nothing when there is no such description. Rebuilds captions.
  void SetColumnCaption(TFileListViewColumnType AColumnType, std::string_view ACaption);
  void SetCustomColumnCaption(TFileListViewColumnType AColumnType, int32_t ACustomIndex,
                              std::string_view ACaption);
  // Kind and custom number of header column AColumn; false (flvColNone, 0)
  // beyond the shown columns.
  bool GetVisibleColumnKind(int32_t AColumn, TFileListViewColumnType& AColumnType,
                            int32_t& ACustomIndex) const;
  // Whether a shown column has that kind.
  bool IsColumnTypeVisible(TFileListViewColumnType AColumnType) const;
  // The category caption of a kind for the columns dialog; the default
  // provider answers "NOT IMPLEMENTED".
  std::string GetColumnTypeGroupName(TFileListViewColumnType AColumnType) const;
  // An empty provider restores the default.
  void SetGroupNameProc(TFileListViewGroupNameProc AProc);

  // -------------------------------------------------------------------------
  // Adding files and folders; folder search and file dialogs
  // (FileListViewAdding.cpp)
  // -------------------------------------------------------------------------
  // (AddFile, AddFolder, SearchFolder, AddFileArray, AddFilesAndFolders,
  //  IsInList, the duplicate filter's growth, the found-entry handler)
  //
  // Every path enters through AddFile or through a folder search's
  // found-entry handler; both apply the same admission rules (switches,
  // FileLimit, duplicates, the filters) and reject silently. A rejected
  // entry leaves no trace. New rows are shown only by the finish step
  // (FinishAdding), which also starts the readers. The dialogs that lead
  // here (add files, search folder, filter options) belong to the view.

  // Duplicate filter growth: the size after the first rebuild, the size
  // below which a rebuild jumps to it, and the limit as a share of the size.
  static constexpr int64_t kDuplicateFilterFirstGrowthBits = 64937;
  static constexpr int64_t kDuplicateFilterSmallBits = 5000;
  static constexpr int64_t kDuplicateFilterLimitNumerator = 4;  // limit = size * 4 / 5
  static constexpr int64_t kDuplicateFilterLimitDenominator = 5;

  // Adds one path. A trailing "/" is dropped (the root keeps it) and the
  // rest is used as given: FullPath, Name and the duplicate test see the
  // path without it. A path that does not exist is ignored. A file with the
  // extension FileListExportExt is first imported as a path list (while
  // AllowFileListImport) and then added like any file; a folder becomes an
  // item only while AddFolders, and its content is searched while
  // AddFilesFromFolders. With ADoFinish, FinishAdding follows in any case.
  void AddFile(const std::string& APath, bool ADoFinish);
  // Searches the folder's content (SearchSubDirectories) and finishes; the
  // folder itself is not added.
  void AddFolder(const std::string& APath);
  // Searches a folder with the list's switches and copies of its filters;
  // the found-entry handler admits and appends. Nothing while neither
  // AddFiles nor AddFolders, and refused (nothing at all) while another
  // search runs. A progress window is shown while
  // ShowFileSearchProgressDialog and a factory is set; its Cancel ends the
  // search, keeping what was added. With ADoFinish, FinishAdding follows.
  void SearchFolder(const std::string& APath, bool ASubDirectories, bool ADoFinish);
  // AddFile(path, false) for every path in order inside one update of the
  // view, then with ADoFinish the finish step (still inside it). Nothing at
  // all, not even the finish step, for an empty array.
  void AddFileArray(const TStrArray& APaths, bool ADoFinish);
  // The same for the string list of a dialog.
  void AddFileStrings(const TStrArray& APaths, bool ADoFinish);
  // As AddFileArray, with every folder first and then every file; each path
  // is still classified by the file system. Nothing when both are empty.
  void AddFilesAndFolders(const TStrArray& AFiles, const TStrArray& AFolders, bool ADoFinish);

  // Whether an item's FullPath equals APath byte for byte. The Bloom filter
  // answers most misses; a possible hit is decided by an index of the
  // items' paths, never by a walk over the items.
  bool IsInList(std::string_view APath) const;

  // The folder search's callbacks: an accepted entry (admitted and appended
  // by the same rules as AddFile, then reported to the progress window,
  // whose Cancel cancels ASender), and a folder entered (progress window
  // only). The counts are the finder's; the window gets their low 32 bits.
  void SearchFileFound(TFileFinderObj& ASender, const std::string& APath,
                       const TSearchRec& ASearchRec, int64_t AFilesSearched,
                       int64_t AFoldersSearched, bool AIsFolder);
  void SearchFolderEntered(TFileFinderObj& ASender, const std::string& AFolder,
                           int64_t AFilesSearched, int64_t AFoldersSearched);

  // Makes the progress window of each search; empty: no window.
  void SetSearchProgressFactory(TFileListViewSearchProgressFactory AFactory) {
    searchProgressFactory_ = std::move(AFactory);
  }
  const TFileListViewSearchProgressFactory& SearchProgressFactory() const { return searchProgressFactory_; }
  // The window of the running search; nullptr otherwise. Owned by the list.
  TFileListViewSearchProgress* SearchProgressDialog() const { return searchProgressDialog_.get(); }

  // Whether item AIndex passes the current switches and filters: AddFolders
  // or AddFiles for its kind, the name filter, the current extension list
  // (files), AddHiddenFiles, and with AddOnlyTextFiles a text content (the
  // file is read). False for an index outside the items.
  bool ItemMatchesFilter(int32_t AIndex) const;
  // Whether some item fails ItemMatchesFilter (stops at the first).
  bool HasItemsNotMatchingFilter() const;
  // When some item fails the filters, asks through the shell (a question
  // without a shell counts as No) and on Yes runs RemoveNotMatchingFilter.
  // The test and the removal read each file once.
  void AskRemoveNotMatchingFilter();
  // The content test of the only-text switch (true: not a text file), for
  // single added paths and ItemMatchesFilter; empty (the start): the core
  // library's IsBinaryFile. Tests count the reads through it.
  using TFileListViewBinaryFileTest = std::function<bool(const std::string& APath)>;
  void SetBinaryFileTest(TFileListViewBinaryFileTest ATest) { binaryFileTest_ = std::move(ATest); }

  // -------------------------------------------------------------------------
  // Removing items, finishing an add and item actions
  // (FileListViewRemoving.cpp)
  // -------------------------------------------------------------------------
  // (FinishAdding, StartReaders, RemoveItems, RemoveAll, RemoveByStatus,
  //  RemoveFilesOrFolders, RemoveNotMatchingFilter, DoDeletionDone, open,
  //  copy and properties of selected items)
  //
  // The selection commands (RemoveItems and the item actions) act on the
  // items that the selected rows show: with the quick filter on, row r
  // shows item FilteredIndexes()[r], and an item that no row shows is never
  // taken by them. Every removal keeps the order of the remaining items,
  // brings FilteredIndexes and RecentlyAddedItems up to date, refreshes the
  // view and ends with DoDeletionDone. Removals are refused (nothing
  // happens) while a folder search runs or while a removal is in progress
  // (a handler calling back). Information records of removed items stay.

  // RefreshList, then StartReaders.
  void FinishAdding();
  // Raises OnAddingDone with RecentlyAddedItems (an empty array too) and
  // empties it, then starts, in the order audio, video, text, checksums,
  // image, document, attributes, volume, the reader of every kind whose
  // read-out switch is on (plain form, not the rescan form).
  void StartReaders();
  // When set, StartReaders hands each kind it starts (ARescan false) to this
  // hook instead of the readers' start steps, so tests observe the starts
  // without threads. Unset, the start steps run.
  using TFileListViewStartReaderProc =
      std::function<void(TFileListView& Sender, TFileListViewReaderKind AKind, bool ARescan)>;
  void SetStartReaderHook(TFileListViewStartReaderProc AHook) { startReaderHook_ = std::move(AHook); }

  // RemoveItems(false) / RemoveItems(true).
  void RemoveSelected();
  void RemoveNotSelected();
  // Removes the items of the selected rows, or with AInvert those of the
  // rows that are not selected; clears the selection. Nothing (no event)
  // when no row is selected. Without AInvert and OnDeleteItem, with every
  // item selected, this is RemoveAll. OnDeleteItem may keep each item.
  void RemoveItems(bool AInvert);
  // Removes every item without asking OnDeleteItem.
  void RemoveAll();
  // Removes every file item (ARemoveFiles) and/or every folder item.
  void RemoveFilesOrFolders(bool ARemoveFiles, bool ARemoveFolders);
  // Removes the items whose Status equals AStatus (AEqual) or differs.
  void RemoveByStatus(int32_t AStatus, bool AEqual);
  // Removes every item that fails ItemMatchesFilter.
  void RemoveNotMatchingFilter();
  // The end of every removal: with no item left, the duplicate filter is
  // cleared (its size and limit stay) and the information arrays emptied;
  // then OnDeletionDone, then FilesRemoved is emptied.
  void DoDeletionDone();

  // The actions on the selected items, visited in item order. Missing files
  // and folders are skipped silently; without a shell nothing happens.
  void OpenSelectedFiles();
  // Opens the folder of each selected item (GetItemFolder), each folder once.
  void OpenSelectedFolders();
  void CopySelectedFilesToClipboard();
  void ShowSelectedProperties();
  // The properties sheet of item AIndex; nothing outside the items.
  void ShowItemProperties(int32_t AIndex);
  // A folder item's parent folder, a file item's folder, without trailing
  // "/" (the root keeps it); "" outside the items or for a path without "/".
  std::string GetItemFolder(int32_t AIndex) const;

  // The shell the actions and questions go to; nullptr (the start) for
  // none. Not owned.
  void SetShell(TFileListViewShell* AShell) { shell_ = AShell; }
  TFileListViewShell* Shell() const { return shell_; }

  // -------------------------------------------------------------------------
  // Cell display formatting (FileListViewCells.cpp)
  // -------------------------------------------------------------------------
  // (the texts of a row's cells for each column kind)
  //
  // The view keeps no texts: it asks for a row each time it paints it, and
  // every request formats the row anew from the item, its information
  // records and the current settings, so a reader's hand-over, a changed
  // option or a new language shows at the next repaint. Nothing is cached
  // and nothing but the row is visited. The value texts are the free
  // functions of filelist/FileListCellFormat.h, which the outputs share.
  // No cell request throws: a dynamic-column handler that throws gives
  // "?", and an item or column that went away gives an empty row or blank.

  // One row as the view shows it. A view keeps one and passes it again and
  // again, so the strings keep their buffers.
  struct TRowData {
    bool Filled = false;      // false: the row stays empty (no icon, no texts)
    int32_t ImageIndex = -1;  // the item's IconIndex
    std::string Caption;      // the cell of the first shown column
    TStrArray SubItems;       // one per further shown column, in header order
    bool HasCheckState = false;  // Checkboxes() is on
    bool Checked = false;        // the item's Checked, when HasCheckState
  };
  // The owner-data request of the view for row ARow (translated through
  // FilteredIndexes while FilterOn). The row stays empty (Filled false) for
  // a row that shows no item and while no column is shown.
  void ListViewData(int32_t ARow, TRowData& AData);
  // The display text of the cell of item AItemIndex (an item index, not a
  // row) in column description AColumnInfoIndex; "" for an item or
  // description that does not exist. Not const: a dynamic column raises
  // OnFetchDynamicColumnContent, whose handler may change the item's ID.
  std::string GetListCellText(int32_t AItemIndex, int32_t AColumnInfoIndex);
  void FormatListCell(int32_t AItemIndex, int32_t AColumnInfoIndex, std::string& AOut);
  // The plain text of a cell for the cell description under the mouse:
  // name, extension, type, size (blank for a folder item), the date in the
  // format "c", path, folder, number, path length, folder level, volume
  // name, the audio tag texts as stored ("" without a record), status and
  // the custom text and integer values (decimal; "" for an index outside
  // the item's values); "?" for every other kind; "" for an item that does
  // not exist.
  std::string GetCellText(int32_t AItemIndex, TFileListViewColumnType AColumnType,
                          int32_t ACustomIndex) const;

  // -------------------------------------------------------------------------
  // Sorting (FileListViewSorting.cpp)
  // -------------------------------------------------------------------------
  // One column at a time, in either direction. Every item's key is computed
  // once, before the list's quicksort (filelist/FileListSort.h) runs; the
  // whole item records then move once, the information records stay.
  //
  // Keys: texts compare as unsigned bytes, the shorter first on a common
  // prefix. Name, Ext, Path, Folder (the folder at
  // ExportFormat().FolderColumnLevel), the custom text column and the
  // dynamic column are upper-cased; every other text (volume name, audio
  // tags, Track and Year included, document author and title, link,
  // checksums) is compared as is, so its order is case-sensitive. Type sorts
  // by category number, Numbering gives every item 0, the dates and the
  // aspect ratios, durations and frame rates are doubles, the rest integers.
  // A key from an information record the item lacks takes the column's
  // "none" value: "" for texts; 0 for the folder counts, sample and bit
  // rate, aspect ratios, durations and frame rates; -1 for the text, image,
  // channel, video size, page count and rating columns and for a combined
  // column without either record. Records count whatever their Read flag.
  // The dynamic column asks OnFetchDynamicColumnContent once per item, in
  // item order (AFetchID = ACustomIndex; AID is the item's ID and a change
  // sticks); without a handler every key is "?".
  //
  // The item's SortPosition (with SortStable) and SortKeyInt or
  // SortKeyFloat (for those key kinds) hold the last sort's values; the
  // text keys are not kept in the items, which would double the memory of
  // the path column for nothing. No field means anything between sorts.

  // Sorts every item by the column's key. Nothing at all (no refresh, no
  // event) with fewer than two items, for a kind without a key (flvColNone,
  // flvColMax, values outside the kinds), while a folder search or a
  // removal runs (a handler calling back), or when the dynamic column's
  // handler changes the number of items. With
  // SortStable items with equal keys keep their previous order; without
  // it their order is the quicksort's. Then the quick filter is applied
  // again when it is on (else the list is refreshed) and OnSortingDone is
  // raised. An exception from OnFetchDynamicColumnContent propagates and
  // leaves the order unchanged. ACustomIndex matters for the custom kinds
  // only: out of range of an item's values it gives "" or 0.
  void SortByColumn(TFileListViewColumnType AColumnType, int32_t ACustomIndex, bool AAscending);
  void SortByColumnAscending(TFileListViewColumnType AColumnType, int32_t ACustomIndex) {
    SortByColumn(AColumnType, ACustomIndex, true);
  }
  void SortByColumnDescending(TFileListViewColumnType AColumnType, int32_t ACustomIndex) {
    SortByColumn(AColumnType, ACustomIndex, false);
  }
  // The sort of a header click on a column of that kind (the click handler
  // clears the selection and finds the clicked column's kind first).
  // Nothing for flvColNone or while AllowSortingColumnHeaders is off;
  // otherwise descending when SortDescendingNext is set, which it then
  // clears, else ascending, setting it. One flag serves every column, so
  // the first click after construction sorts descending and a click on
  // another column continues the alternation.
  void SortByHeaderClick(TFileListViewColumnType AColumnType, int32_t ACustomIndex);

  // -------------------------------------------------------------------------
  // Quick filter (FileListViewQuickFilter.cpp)
  // -------------------------------------------------------------------------
  // While FilterOn, the rows show only the items that match at least one of
  // the conditions (filelist/FileListQuickFilter.h), in item order: row r
  // shows item FilteredIndexes()[r]. The items themselves stay untouched.
  // A condition on an audio tag matches only items with an audio record (a
  // record not read yet holds empty texts, or the artist and title taken
  // from the file name). With no condition that can match, the filter
  // shows no row. FilteredIndexes is rebuilt whenever the items change
  // while the filter is on, so a row never shows another item than the
  // conditions chose.

  // The conditions; empty at start.
  const TFileListViewFilterArray& QuickFilters() const { return quickFilters_; }
  // Only stores: ApplyQuickFilter, or switching FilterOn on, applies them.
  void SetQuickFilters(TFileListViewFilterArray AFilters) { quickFilters_ = std::move(AFilters); }
  // No change: nothing; refused (nothing) while a folder search runs.
  // Otherwise stores; on: ApplyQuickFilter; off: RefreshList, so the rows
  // show every item again.
  void SetFilterOn(bool AValue);
  // Rebuilds FilteredIndexes from the conditions (each pattern compiled
  // once per call) and, while FilterOn, refreshes the list. Refused while a
  // folder search runs.
  void ApplyQuickFilter();
  // For the steps that change the items and refresh right afterwards
  // (finishing an add, every removal, the file limit cut): while FilterOn,
  // rebuilds FilteredIndexes without refreshing; nothing while off.
  void ReapplyQuickFilterIfOn();

  // -------------------------------------------------------------------------
  // Selection and rearranging (FileListViewRearranging.cpp)
  // -------------------------------------------------------------------------
  // The view forwards its select-item, drag-over and drop notifications
  // here, with row numbers in place of the toolkit's row objects. A drag of
  // the selected rows onto the list moves their items as one block inside
  // FileItems. Rearranging is refused while the quick filter is on (a drop
  // would permute items that no row shows) and while a folder search or a
  // removal runs.
  // Nothing survives from one drag to the next. The view starts drags only
  // while AllowItemRearranging is on.

  // The item row ARow shows: FilteredIndexes()[ARow] while FilterOn, else
  // ARow; -1 for a row that shows no item.
  int32_t RowToItemIndex(int32_t ARow) const;
  // Row ARow was selected or deselected: raises OnSelectFileListItem with
  // the row, ASelected, the item's index (not the row number), ID and
  // FullPath. Nothing for a row that shows no item.
  void ListViewSelectItem(int32_t ARow, bool ASelected);
  // Whether a drag is accepted: only one that comes from the list itself,
  // while AllowItemRearranging is on and rearranging is not refused.
  bool ListViewDragOver(bool ASourceIsList) const;
  // A drop on row ATargetRow (-1: below the last row or on empty space).
  // Nothing unless ListViewDragOver would accept. The items of the selected
  // rows move as one block in their order; the others keep theirs. On an
  // unselected target row a block dragged downwards lands just after it,
  // one dragged upwards just before it; on its own first row it stays; on
  // a selected row below a selected one, and without a target, it goes to
  // the end. Then the selection is cleared, the list refreshed and
  // OnRearrangingDone raised, also when no row was selected (nothing moves).
  // Items keep their ID, information indexes and everything else.
  void ListViewDragDrop(bool ASourceIsList, int32_t ATargetRow);

  // -------------------------------------------------------------------------
  // Readers (FileListViewReaders.cpp; start steps FileListViewReaderStart.cpp)
  // -------------------------------------------------------------------------
  // Eight reader kinds fill the information arrays in the background, at
  // most one run per kind at a time. A start step decides on the main
  // thread which records need reading, appends the records that served
  // items lack, and gives a private job list to a run of its kind. The run
  // reads file after file on a thread of the dispatcher
  // (filelist/FileListReaderDispatch.h) and hands its results over on the
  // main thread at most every kReaderHandOverIntervalMs and at its end
  // (filelist/FileListReaderRun.h). A hand-over writes the records, marks
  // them read, sets ReaderPosition, raises OnReadingOutStatus and repaints;
  // the done step clears ReaderBusy, starts the kind again with a full
  // rescan when ReaderRestart was asked for, and raises OnReadingOutDone
  // (then repaints) unless that started a new run or another kind is busy.
  //
  // Results of a run that started before the information arrays were
  // emptied are dropped whole (InfoArraysGeneration), so a late result never
  // lands on another file's record; ReaderPosition then stays. A reader that
  // throws gives the job its cleared record, marked read. Emptying the
  // information arrays (RemoveAll, removing the last item) cancels the busy
  // runs: each ends after the file at hand (a checksum also between the
  // chunks of a file), hands nothing more over and still ends with its done
  // step, so the items added meanwhile are read by the restart at once
  // instead of waiting behind a removed file. Destroying the list stops its
  // runs the same way but drops their done steps too, and waits for the
  // threads. Nothing else stops a run: switching a read-out switch off or
  // removing items that leave others does not.
  //
  // Every start step: with no items it clears ReaderRestart and starts
  // nothing; while its kind is busy it only sets ReaderRestart; a kind
  // without a reader in InfoReaders() clears ReaderRestart and starts
  // nothing. Otherwise it builds the jobs (ARescan: from the first item;
  // without: only the trailing items after the last one read) and, with at
  // least one job, starts a run: ReaderBusy is set and ReaderRestart
  // cleared (the request is served by that run). With no job it clears
  // ReaderRestart. Files are not opened by the start steps.

  // What each kind reads files with. Each factory makes the reader of one
  // run, on the main thread when the run starts; an empty factory means the
  // kind has no reader in this build. CheckSums computes the digests of one
  // file for several ids in one read.
  struct TInfoReaderSet {
    TFileListInfoReaderFactory<TFileListViewAudioInfo> Audio;
    TFileListInfoReaderFactory<TFileListViewVideoInfo> Video;
    TFileListInfoReaderFactory<TFileListViewImageInfo> Image;
    TFileListInfoReaderFactory<TFileListViewTextInfo> Text;
    TFileListInfoReaderFactory<TFileListViewDocumentInfo> Document;
    TFileListInfoReaderFactory<TFileListViewAttributeInfo> Attribute;
    TFileListInfoReaderFactory<TFileListViewVolumeInfo> Volume;
    TFileListCheckSumFunc CheckSums;
  };
  // The readers of this build: audio, video, image, text, document,
  // attribute and volume properties (fileinfo's TAudioInfo with line breaks
  // made blanks, TVideoInfo, TImageInfo, TTextInfo, TDocumentInfo,
  // TAttributeInfo, TVolumeInfo) and checksums (HashFileByIds).
  static TInfoReaderSet DefaultInfoReaders();
  // The list's readers, DefaultInfoReaders() at start; a change applies to
  // the runs started afterwards.
  TInfoReaderSet& InfoReaders() { return infoReaders_; }
  // The dispatcher of the runs started afterwards (shared with them).
  // nullptr, the start: a TFileListQtDispatcher made at the first start, on
  // the thread that starts, which must be the main thread.
  void SetReaderDispatcher(std::shared_ptr<TFileListReaderDispatcher> ADispatcher) {
    readerDispatcher_ = std::move(ADispatcher);
    if (readerDispatcher_ && readerResultsHeld_ > 0) readerDispatcher_->SetHeld(true);
  }
  // While held (calls nest), no reader writes its results into the list:
  // their hand-overs wait until the last hold ends (TFileListReaderDispatcher
  // ::SetHeld). An output reading the list on another thread holds it.
  void HoldReaderResults(bool AHold);
  // Clock of the hand-over interval of the runs started afterwards; empty,
  // the start: the steady clock.
  void SetReaderClock(TFileListReaderClock AClock) { readerClock_ = std::move(AClock); }

  // Video (Category 4), image (2), document (5 and 7), text, attribute and
  // volume (every item). The items' index means no record yet at -2 for the
  // first three, -1 for the others; -1 means not applicable for the first
  // three. The start item is item 0 with ARescan; without, the first of the
  // trailing served items whose record is missing or unread (walking back
  // over items not served or not applicable, stopping at the first served
  // item with a read record). From it to the last item every served item
  // without a record gets one (and a job), every one with an unread record
  // a job; jobs in item order. No extension is tested: every video item at
  // -2 gets a record.
  void StartVideoReader(bool ARescan);
  void StartImageReader(bool ARescan);
  void StartDocumentReader(bool ARescan);
  void StartTextReader(bool ARescan);
  void StartAttributeReader(bool ARescan);
  void StartVolumeReader(bool ARescan);
  // Audio works on the records: with ARescan every item at -2 first gets a
  // record when its Ext is one the audio reader knows, else -1. Then, unless
  // AudioInfos is empty or its last record is read, the run takes every
  // record after the last read one (from 0 when none is read), as (path,
  // index) jobs built here.
  void StartAudioReader(bool ARescan);
  // Checksums: the digests of the shown checksum columns (each slot once, in
  // header order). The start item is item 0 with ARescan, else the first of
  // the trailing items without a checksum record (none when the last item
  // has one). From it on, ordered by Size / 100 (negative sizes with 0) and
  // in item order within that band, every item without a record gets an
  // empty one and a job, every item whose record lacks a wanted digest a
  // job holding the digests it has; items with all of them are skipped. A
  // slot that stays empty (a folder, a missing file) is asked for again by
  // the next start with ARescan.
  void StartCheckSumReader(bool ARescan);
  // The start step of the kind; nothing for a value outside the kinds.
  void StartReader(TFileListViewReaderKind AKind, bool ARescan);

  // -------------------------------------------------------------------------
  // Read-out switches and popup menu
  // -------------------------------------------------------------------------
  // (setters of the nine read-out switches, ShowFileIcons, FileLimit,
  //  Checkboxes, ShowStandardPopUpMenu; UpdateReadOutFlags; the popup)

  // The read-out switches (FileListViewReadOut.cpp). Switching one on starts
  // its reader with a full rescan; switching one off only stores it (a
  // running reader goes on, records already read stay). These seven do
  // nothing when the value does not change.
  void SetReadOutAudioInfo(bool AValue);
  void SetReadOutVideoInfo(bool AValue);
  void SetReadOutImageInfo(bool AValue);
  void SetReadOutTextInfo(bool AValue);
  void SetReadOutDocumentInfo(bool AValue);
  void SetReadOutAttributes(bool AValue);
  void SetReadOutCheckSums(bool AValue);
  // Store also when unchanged; on: StartVolumeReader(true) / MeasureFolders.
  void SetReadOutVolumeInfo(bool AValue);
  void SetReadOutFolderInfo(bool AValue);

  // The nine read-out switches as one record.
  struct TReadOutSwitches {
    bool TextInfo = false;
    bool ImageInfo = false;
    bool AudioInfo = false;
    bool VideoInfo = false;
    bool DocumentInfo = false;
    bool FolderInfo = true;
    bool CheckSums = false;
    bool Attributes = false;
    bool VolumeInfo = false;
    friend bool operator==(const TReadOutSwitches&, const TReadOutSwitches&) = default;
  };
  // The switches as they were when the list was set up (Loaded); the
  // defaults until then. UpdateReadOutFlags starts from them.
  const TReadOutSwitches& DesignReadOut() const { return designReadOut_; }
  // The end of setting the list up: DesignReadOut := the current switches.
  void Loaded();
  // The read-out switches from the shown columns: each starts at its
  // DesignReadOut value and is switched on when a shown column needs it
  // (folder counts and depth: folder information; volume name; the text,
  // image, audio, video, document, rating and link, checksum kinds; the
  // combined width, height and aspect ratio: image and video; the combined
  // duration: audio and video). Then they are set through their setters in
  // the order attributes, text, image, audio, video, document, folder
  // information, checksums, volume, so a switch turned on starts its reader
  // (or measures the folders). ReadOutDates is not touched. (Also known as
  // UpdateReadOutFromColumns.)
  void UpdateReadOutFlags();
  // Measures every folder item whose FolderInfoIndex is -2 (hidden entries
  // not counted, links to folders not followed): a new folder record, its
  // index in the item, and the item's Size := the folder's total size. A
  // folder that cannot be read keeps -2. Runs on the main thread. (Also
  // known as ReadFolderInfos.)
  void MeasureFolders();

  // (FileListViewRemoving.cpp) Stores a changed limit (0 or less: none); a
  // positive limit below the number of items cuts the items to the first
  // AValue as a removal (FilesRemoved, refresh, OnDeletionDone; no
  // OnDeleteItem). During a search the cut waits for the search's end.
  void SetFileLimit(int32_t AValue);

  // The display switches (FileListViewPopup.cpp). ShowFileIcons stores and
  // repaints: the view draws the items' icons only while it is on (every
  // item gets its icon index either way). Checkboxes: no change, nothing;
  // else stores and repaints, the rows then carry a check state.
  void SetShowFileIcons(bool AValue);
  void SetCheckboxes(bool AValue);
  // No change: nothing. On: builds the standard popup menu
  // (BuildPopupMenu); off: drops it. The view opens the menu only while
  // StandardPopupMenu() exists.
  void SetShowStandardPopUpMenu(bool AValue);

  // The standard popup menu, toolkit-free: the view builds its menu from
  // these entries each time it opens (after PopupMenuPopup) and reports a
  // click with PopupItemClick. Tags name the entries: 1 to 15 the standard
  // ones (kPopupTag*), 16 a separator, 100 + i the caller-defined item i of
  // PopupCustomItems; a status sub-item's tag is its status code.
  static constexpr int32_t kPopupTagOpen = 1;
  static constexpr int32_t kPopupTagOpenFolder = 2;
  static constexpr int32_t kPopupTagRemoveAll = 3;
  static constexpr int32_t kPopupTagRemoveSelected = 4;
  static constexpr int32_t kPopupTagRemoveNotSelected = 5;
  static constexpr int32_t kPopupTagRemoveWithStatus = 6;     // submenu
  static constexpr int32_t kPopupTagRemoveWithNotStatus = 7;  // submenu
  static constexpr int32_t kPopupTagCopy = 8;
  static constexpr int32_t kPopupTagProperties = 9;
  static constexpr int32_t kPopupTagAddFiles = 10;
  static constexpr int32_t kPopupTagSearchFolder = 11;
  static constexpr int32_t kPopupTagExportFileList = 12;
  static constexpr int32_t kPopupTagImportFileList = 13;
  static constexpr int32_t kPopupTagFilter = 14;
  static constexpr int32_t kPopupTagColumns = 15;
  static constexpr int32_t kPopupTagSeparator = 16;
  static constexpr int32_t kPopupTagCustomBase = 100;

  // One caller-defined menu item.
  struct TFileListViewPopUpCustomItemRec {
    int32_t ID = 0;           // passed to OnPopUpClick as APopUpItemID
    std::string Caption;
    int32_t TextID = 0;       // above 0: the language binding sets Caption from that text
    int32_t Position = 0;     // 0 above the standard items; 1 below them, after a separator
    bool NeedsSelection = false;  // shown only while a row is selected
    bool NeedsItems = false;      // shown only while the list has items (unless NeedsSelection)
  };
  using TFileListViewPopUpCustomItemArray = std::vector<TFileListViewPopUpCustomItemRec>;
  // One menu entry; the status submenus (tags 6 and 7) hold one sub-entry
  // per status text.
  struct TPopupEntry {
    int32_t Tag = 0;
    std::string Caption;
    bool Visible = true;
    std::vector<TPopupEntry> SubEntries;
    bool IsSeparator() const { return Tag == kPopupTagSeparator; }
  };
  using TPopupEntries = std::vector<TPopupEntry>;

  // Caller-defined items, empty at start; read by the next BuildPopupMenu.
  TFileListViewPopUpCustomItemArray& PopupCustomItems() { return popupCustomItems_; }
  const TFileListViewPopUpCustomItemArray& PopupCustomItems() const { return popupCustomItems_; }
  // The menu's entries in menu order; nullptr while ShowStandardPopUpMenu
  // is off.
  const TPopupEntries* StandardPopupMenu() const { return standardPopupMenu_.get(); }
  // Builds the entries anew: the caller-defined items of Position 0, the
  // twenty standard entries, a separator and the items of Position 1 when
  // there are any, then the captions and one status sub-entry per status
  // text in both submenus.
  void BuildPopupMenu();
  // Every entry's caption from StrRes (an empty text gives the English
  // word), "..." after the ones that open a window; caller-defined items
  // take their Caption; status sub-entries their status text while the
  // submenu holds one per text.
  void SetPopupCaptions();
  // Decides which entries show, at each opening: the standard ones by
  // their rules (selection, items, switches, the Status column shown),
  // caller-defined ones by NeedsSelection / NeedsItems, a status sub-entry
  // only when an item has that status. A separator shows only between two
  // shown entries, so the menu never starts or ends with one and never
  // shows two in a row. Nothing while there is no menu.
  void PopupMenuPopup();
  // Carries out entry ATag (a status sub-entry: ATag 6 or 7 with its code
  // in AStatus). A caller-defined item raises OnPopUpClick with its ID and
  // the first selected row (GetSelectedItemInfo), or row and index -1, ID 0
  // and "" without one; nothing without a handler or for an item that no
  // longer exists.
  void PopupItemClick(int32_t ATag, int32_t AStatus = -1);
  // The first selected row and its item (translated through
  // FilteredIndexes while FilterOn); false, with "", ID 0, row and index
  // -1, when no row is selected or the row shows no item.
  bool GetSelectedItemInfo(std::string& AFileName, int32_t& AID, int32_t& ARow,
                           int32_t& AIndex) const;

  // The dialogs of the commands (FileListViewDialogs.cpp), shown through
  // the dialogs interface; nothing without one. Captions and filters come
  // from StrRes (an empty text gives the English one).
  // The add-files dialog in InitialDir (the current folder when empty),
  // filtered by the extension filter's dialog filter; on OK, InitialDir :=
  // the folder the dialog ended in and every chosen file is added, with
  // one finish step.
  void ShowAddFilesDialog();
  // The folder dialog in its file-search form ("Add Files from Folder"
  // while AddFiles is on and AddFolders off, else "Search Folder") with
  // InitialDir, the search switches and both filters. On OK with a folder:
  // InitialDir, SearchSubDirectories, AddHiddenFiles, AddOnlyTextFiles,
  // the current extension list and the name filter take the user's values;
  // then an existing folder is added (AddFolder), a missing one gives the
  // "Directory not found." error box (the options stay stored). Cancel
  // changes nothing.
  void ShowAddFolderDialog();
  // A save dialog proposing "File List"; on OK the path list is written to
  // the path as typed. True when a file was written.
  bool ShowExportFileListDialog();
  // A multi-select open dialog for path lists; on OK, when the first chosen
  // file exists, every chosen file is imported, with one finish step.
  void ShowImportFileListDialog();
  // The filter options dialog ("Filter") with the search switches, both
  // filters and UpdateFileListAfterFilterChange. On OK the four switches
  // (subfolders, hidden, only text, single files), the update choice, the
  // current extension list and the name filter take the user's values;
  // then items failing the new filters are removed (anaOptAlways), kept
  // (anaOptNever) or removed after asking (anaOptAsk, no question when
  // every item matches). Cancel changes nothing.
  void ShowFilterOptionsDialog();
  // The columns dialog (EditColumnLayout of the dialogs) over the current
  // layout, after SyncColumnVisibleFlags; on OK the header widths are
  // stored and the user's layout is applied with a rebuild and the
  // read-out switches.
  void ShowColumnsDialog();
  // The dialogs to show; nullptr (the start) for none. Not owned.
  void SetDialogs(TFileListViewDialogs* ADialogs) { dialogs_ = ADialogs; }
  TFileListViewDialogs* Dialogs() const { return dialogs_; }

  // -------------------------------------------------------------------------
  // Keyboard, mouse and cell editing
  // -------------------------------------------------------------------------
  // (key and click handling, GetCellInfoAt, GetCellText, the cell editor)
  //
  // The view hands its key presses, header clicks, mouse presses and double
  // clicks here (FileListViewKeys.cpp) after its own handling, with row
  // numbers for the toolkit's row objects and client pixels for points; it
  // goes on with the toolkit's handling afterwards, so no key is consumed.
  // Row r is translated to its item through FilteredIndexes while FilterOn.

  // Keys the list reacts to, and the modifier bits of a key press.
  enum TKey : int32_t { flvKeyOther = 0, flvKeyA = 1, flvKeyDelete = 2 };
  static constexpr uint32_t kShiftShift = 1;
  static constexpr uint32_t kShiftCtrl = 2;
  static constexpr uint32_t kShiftAlt = 4;
  static constexpr uint32_t kShiftMeta = 8;
  // What the view still has to do after KeyDown.
  enum TKeyAction : int32_t { flvKeyActionNone = 0, flvKeyActionSelectAll = 1 };
  // A with exactly Ctrl or exactly Meta: select all rows. While
  // AllowDelKey, Del with exactly Shift: RemoveNotSelected; exactly Ctrl:
  // RemoveAll; any other modifiers: RemoveSelected.
  TKeyAction KeyDown(TKey AKey, uint32_t AShift);
  // A click on header column AColumn: the selection is cleared, then the
  // column's kind sorts by SortByHeaderClick (nothing beyond the shown
  // columns).
  void ColClick(int32_t AColumn);
  // Width of the check-box zone at the left of every row, client pixels.
  static constexpr int32_t kCheckBoxZoneWidth = 18;
  // A mouse press (any button) at client x AX on row ARow (-1 none): while
  // Checkboxes and AX < kCheckBoxZoneWidth, the row's item changes its
  // Checked, OnCheckItem reports it and the list is refreshed.
  void MouseDown(int32_t AX, int32_t ARow);
  // A click ends an open cell edit.
  void Click() { EndCellEdit(); }
  // A double click with ACell the cell under the mouse: ends an open edit;
  // while OpenFileOnDoubleClick, the item of the first selected row is
  // opened through the shell when it still exists, unless ACell lies on a
  // row in a column with an editor; then OnDblClickItem reports that item
  // (whether or not it was opened).
  void DblClick(const TFileListViewCellInfo& ACell);

  // The reset values of a cell description.
  static void InitCellInfo(TFileListViewCellInfo& AInfo);
  // The cell at client x AX on row ARow (-1: no row under the point) with
  // the header scrolled by AScrollX pixels: the header columns are laid out
  // from -AScrollX by their widths (HeaderColumnWidth of the port). ItemIndex
  // and ListRow are the row; ItemID and Text belong to the item the row
  // shows. A point right of the last column keeps the column fields reset.
  void GetCellInfoAt(int32_t AX, int32_t ARow, int32_t AScrollX, TFileListViewCellInfo& AInfo);
  // GetCellText of the item row ARow shows, for header column AColumn's
  // kind; "" beyond the shown columns or for a row without an item.
  std::string GetCellTextAt(int32_t ARow, int32_t AColumn) const;

  // The cell editor's state. Nothing opens an editor yet; clicks,
  // scrolling and header resizing end one (EndCellEdit resets the state).
  bool CellEditing() const { return cellEditing_; }
  const TFileListViewCellInfo& CellInfo() const { return cellInfo_; }
  void EndCellEdit();

  // -------------------------------------------------------------------------
  // Exports
  // -------------------------------------------------------------------------
  // (export table, grouping, text formats, targets, path-list files)

  // Export table (FileListViewExportTable.cpp; the cells by the export's
  // rules are filelist/FileListExportCells.h). Every output starts from a
  // table of cell texts: one row per item in item order (the quick filter,
  // the selection and the check marks do not restrict it) and one cell per
  // element of ExportColumns. It is built afresh on every call; nothing is
  // cached. Records not read yet give their initial values; a missing
  // record gives an empty cell; the custom kinds give empty cells.

  // AFormats := one element per ExportColumns element: the caption and
  // alignment of its kind in ExportFormat().ColumnFormats.
  void GetExportColumnFormats(TFileListViewExportColumnFormatInfoArray& AFormats) const;
  // ATable := the export table, replacing whatever it held: the grouped
  // table (GetExportTableGrouped with AGroupCaptionRows; AWithHeader only
  // keeps one caption row on top when ColumnHeaders is on and
  // GroupColumnHeaders off) while grouping applies, else the flat table.
  // With AMaxRows >= 0 at most that many item rows are built (previews;
  // group rows come on top).
  void GetExportTable(bool AWithHeader, TStrArray2D& ATable, bool AGroupCaptionRows,
                      int32_t AMaxRows = -1) const;
  // ATable := the flat table: with AWithHeader and ExportFormat().
  // ColumnHeaders row 0 holds the captions of GetExportColumnFormats and
  // the items follow from row 1; otherwise the items start at row 0. Every
  // row has exactly ExportColumns().size() cells.
  void GetExportTableFlat(bool AWithHeader, TStrArray2D& ATable, int32_t AMaxRows = -1) const;

  // Single export cells by the export options; each writes AText.
  // The path column: ExportFormat()'s PathFormat (0 full path, 1 the folder
  // holding the item, 2 short path, 3 from PathFromLevel on, 4 shortened to
  // PathMaxLength, 65 when that is below 1), PathWithName,
  // PathWithExtension and PathTrailingDelimiter.
  void FormatPathCell(const std::string& APath, std::string& AText) const;
  // The encoding of text record ATextInfoIndex by its short name (with
  // EncodingWithBOM, " BOM" after it when the file has one); "" for an
  // index outside TextInfos.
  void FormatEncodingCell(int32_t ATextInfoIndex, std::string& AText) const;
  // HiddenYesText / HiddenNoText (ReadOnlyYesText / ReadOnlyNoText) by the
  // item's flag; "" for an index outside the items.
  void FormatHiddenCell(int32_t AItemIndex, std::string& AText) const;
  void FormatReadOnlyCell(int32_t AItemIndex, std::string& AText) const;
  // The combined columns: width, height and aspect ratio (by
  // CombinedAspectRatioFormat) of the image record, else of the video
  // record; the duration (milliseconds by CombinedDurationMilliseconds) of
  // the audio record, else of the video record. "" when the item has
  // neither record, or for an index outside the items.
  void GetCombinedWidthText(int32_t AItemIndex, std::string& AText) const;
  void GetCombinedHeightText(int32_t AItemIndex, std::string& AText) const;
  void GetCombinedAspectRatioText(int32_t AItemIndex, std::string& AText) const;
  void GetCombinedDurationText(int32_t AItemIndex, std::string& AText) const;

  // Grouped export (FileListViewExportGroups.cpp). Grouping applies when
  // ExportGrouping is on and ExportGroupColumns is not empty. An item's
  // group key joins its key parts (one per group kind, in order) by " > ",
  // the key built so far trimmed of characters below 33 before each part;
  // kinds without a key rule (name, size, dates, counts, checksums ...)
  // give an empty part. Each distinct key (compared exactly) is one group.

  // Most kinds a group key is built from.
  static constexpr size_t kMaxExportGroupColumns = 3;

  // One group of a grouped output: its heading (the key), its rows with
  // the flat table's cells, the items they show and the group's sums.
  struct TFileListViewExportGroup {
    std::string Heading;
    TStrArray2D Rows;      // one per item of the group, in item order
    TIntArray ItemIndexes; // per row, the index of its item in FileItems
    int64_t ItemCount = 0;
    int64_t SizeSum = 0;
    double DurationSum = 0;  // seconds: audio plus video duration of each item
    int64_t LineCountSum = 0;
    int64_t WordCountSum = 0;
    int64_t CharCountSum = 0;
  };
  using TFileListViewExportGroupArray = std::vector<TFileListViewExportGroup>;

  // ExportGroupColumns := the kinds of the ids that ColumnIdToType accepts
  // ("none" and "" are skipped), in order; the number of kinds minus 1
  // (-1 when none).
  int32_t SetExportGroupColumns(std::string_view AId1, std::string_view AId2 = {},
                                std::string_view AId3 = {});
  // ExportGroupColumns := the kinds of ATypes that are column kinds, the
  // first kMaxExportGroupColumns of them.
  void SetExportGroupColumnTypes(const TFileListViewColumnTypeArr& ATypes);
  // Whether grouped outputs apply now.
  bool ExportGroupingApplies() const { return exportGrouping_ && !exportGroupColumns_.empty(); }
  // The group key of item AItemIndex; "" for an index outside the items.
  std::string GetExportGroupKey(int32_t AItemIndex) const;
  // AGroups := the groups of every item in the order of ExportGroupOrder
  // (0 ascending, 1 descending by the upper-case keys, any other value the
  // order in which the keys first appear). Empty for an empty list.
  // With AMaxRows >= 0 only the first AMaxRows rows in group order are
  // built and the groups after them are left out; every group's sums and
  // ItemCount still cover all of its items. Without AWithRows the groups
  // get their ItemIndexes (capped the same way) and sums but no Rows, for
  // outputs that format each row when they write it.
  void GetExportGroups(TFileListViewExportGroupArray& AGroups, int32_t AMaxRows = -1,
                       bool AWithRows = true) const;
  // ATable := one table of AGroups: an empty row between groups, with
  // GroupHeadings a heading row (heading in the first cell), with
  // GroupColumnHeaders and AGroupCaptionRows a caption row, then the rows.
  // With AWithHeader, ColumnHeaders on and GroupColumnHeaders off, one
  // caption row stands on top. Empty for no groups.
  void FlattenExportGroups(bool AGroupCaptionRows, TStrArray2D& ATable,
                           const TFileListViewExportGroupArray& AGroups,
                           bool AWithHeader = false) const;
  // GetExportGroups, then FlattenExportGroups.
  void GetExportTableGrouped(bool AGroupCaptionRows, TStrArray2D& ATable,
                             bool AWithHeader = false, int32_t AMaxRows = -1) const;

  // Totals (FileListViewTotals.cpp): sums over every item (the quick
  // filter does not restrict them) and the totals lines.

  // Whether any of the six totals switches of ExportFormat() is on.
  bool HasTotals() const;
  // Sum of every item's Size (folders included).
  int64_t GetTotalSize() const;
  // Seconds: each item's audio duration plus its video duration.
  double GetTotalDuration() const;
  // Sums of the text records' counts (records not read count 0).
  int64_t GetTotalLineCount() const;
  int64_t GetTotalCharCount() const;
  int64_t GetTotalWordCount() const;
  // AText := the whole list's totals line: count, size, lines, characters,
  // words, duration (each by its switch; lines, characters, words and
  // duration only when above 0) joined by " - "; "" when no part is on.
  void GetTotalsText(std::string& AText) const;
  // The same line from one group's sums; may be "".
  void GetGroupTotalsText(const TFileListViewExportGroup& AGroup, std::string& AText) const;

  // Text exports (FileListViewExportText.cpp). Each builds its text, UTF-8,
  // every line ending in CR LF, flat or grouped as grouping applies: whole
  // in memory, or in pieces handed to a sink as the rows are formatted
  // (WriteExportText, SaveExportText), which never holds the table or the
  // whole text. Both give the same bytes. An empty list gives "" for every
  // kind.

  // Text kinds of BuildExportText (the writers' own numbers).
  static constexpr int32_t kExportTextTXT = 0;
  static constexpr int32_t kExportTextCSV = 1;
  static constexpr int32_t kExportTextHTML = 3;
  static constexpr int32_t kExportTextDIF = 4;
  // AText := the text of kind AKind (kExportText*), grouped when grouping
  // applies; "" for any other kind.
  // With AMaxRows >= 0 only the first AMaxRows item rows are written (a
  // preview); totals and group sums are still those of the whole list.
  void BuildExportText(int32_t AKind, std::string& AText, int32_t AMaxRows = -1) const;
  // With a progress routine: false when it stopped the text (AText then
  // holds no usable text).
  bool BuildExportText(int32_t AKind, std::string& AText, int32_t AMaxRows,
                       const std::function<bool(int64_t, int64_t)>& AProgress) const;
  // Receives an output piece by piece; returning false stops the output.
  using TExportSink = std::function<bool(std::string_view)>;
  // Told (item rows written, item rows in all) every kExportProgressRowStep
  // item rows of a text or table output; returning false stops the output,
  // which then fails as a refused piece does (a file being saved is
  // discarded, the old one stays). It runs on the thread of the output.
  using TExportProgress = std::function<bool(int64_t ADone, int64_t ATotal)>;
  static constexpr int64_t kExportProgressRowStep = 256;
  // The text of BuildExportText handed to ASink in pieces (of some 256 KiB)
  // as the rows are written; true when every piece was taken (and
  // AProgress, when given, never stopped it).
  bool WriteExportText(int32_t AKind, const TExportSink& ASink, int32_t AMaxRows = -1,
                       const TExportProgress& AProgress = {}) const;
  // Saves the text of kind AKind as the file AFileName in the encoding code
  // ACode (core/QKLTextFiles.h), with its byte-order mark when AWithMark,
  // as WriteTextFile does (atomic replace, missing folders made, a link's
  // target written), streaming it as the rows are written. False when the
  // file could not be written (the old one then stays); AError := the
  // system's error number of the failure, 0 after success.
  bool SaveExportText(int32_t AKind, const std::string& AFileName, int32_t ACode, bool AWithMark,
                      int* AError = nullptr, const TExportProgress& AProgress = {}) const;
  // The flat and the grouped forms of BuildExportText.
  void GetExportText(int32_t AKind, std::string& AText, int32_t AMaxRows = -1) const;
  void GetExportTextGrouped(int32_t AKind, std::string& AText, int32_t AMaxRows = -1) const;
  // AText := aligned plain text / CSV / HTML page / DIF text.
  void GetExportTextTXT(std::string& AText) const;
  void GetExportTextCSV(std::string& AText) const;
  void GetExportTextHTML(std::string& AText) const;
  void GetExportTextDIF(std::string& AText) const;
  // AText := the CSV text with a tab as separator and quotes only where
  // needed, whatever the CSV options say (they are not changed).
  void GetClipboardText(std::string& AText) const;
  // The same with a progress routine; false when it stopped the text.
  bool GetClipboardText(std::string& AText, const TExportProgress& AProgress) const;

  // Path-list files (FileListViewFileLists.cpp): one full path per line.
  // Written as UTF-8 without byte-order mark, every line ending in CR LF
  // (an empty list gives an empty file); read in any encoding the text
  // reader detects, split at its line breaks, each line trimmed of
  // characters below 33.

  // Deepest nesting of path-list files naming path-list files; a deeper
  // one is added as a file but not read.
  static constexpr int32_t kMaxFileListImportDepth = 16;

  // Writes every item's FullPath in item order (the quick filter does not
  // restrict it), replacing the file atomically; the writer's success.
  // Paths holding a character the line splitter breaks at (CR, LF, NEL, VT,
  // FF, LS, PS) cannot be one line: they are left out, and the second form
  // reports how many.
  bool ExportFileList(const std::string& APath) const;
  bool ExportFileList(const std::string& APath, int32_t& ASkipped) const;
  // Largest path-list file that is read; a larger one is refused.
  static constexpr int64_t kMaxFileListImportBytes = 256LL * 1024 * 1024;
  // Adds (AddFile, no finish step) every line that names an existing file;
  // folders, missing files and empty lines are skipped. A list that is
  // already being read (it names itself, directly or through others) is
  // not read again. With ADoFinish, FinishAdding follows. False, doing
  // nothing, when APath is not an existing file, cannot be read, or is
  // larger than kMaxFileListImportBytes.
  bool ImportFileList(const std::string& APath, bool ADoFinish);
  // ImportFileList for each path without finishing, then one finish step
  // with ADoFinish. False, doing nothing, for an empty array.
  bool ImportFileLists(const TStrArray& APaths, bool ADoFinish);

  // Spreadsheet and picture targets (FileListViewExportTargets.cpp). Each
  // builds its output from the export table and the export options and
  // changes no list state. Files are replaced only when the new file is
  // complete; a failed save keeps the old file and returns false. Printing
  // to a system printer and the clipboard need QtWidgets, which this core
  // does not link: they are in filelist/FileListViewWidgetOutputs.h, on top
  // of PrintListTo and CreateExportImage below.

  // Render modes of CreateExportImage / RenderToImageObj.
  static constexpr int32_t kExportRenderImage = 0;             // picture, image layout
  static constexpr int32_t kExportRenderPrinter = 1;           // print job, print layout
  static constexpr int32_t kExportRenderPrintLayoutImage = 2;  // growing picture, print layout
  // RenderToImageObj without a row limit.
  static constexpr int32_t kExportRenderAllRows = -1;

  // A new specification, one record per ExportColumns element: text
  // cells, dynamic width, the column's alignment.
  std::unique_ptr<TColumnSpecificationObj> BuildColumnSpecification() const;
  // The export table (header row when ColumnHeaders is on, group caption
  // rows) written as XLSX / ODS / DIF (DIF: sheet name FileListTitle()) as
  // its rows are formatted (TFileListExportTableRows: the table is never
  // held); the writer's success. AError := the system's error number of a
  // failed save (EFBIG past the ZIP limits), 0 after success. AProgress
  // (TExportProgress) sees the rows written and can stop the save, which
  // then keeps the old file (AError 0 when it stopped it, as nothing failed).
  bool SaveAsXLSX(const std::string& AFileName, int* AError = nullptr,
                  const TExportProgress& AProgress = {}) const;
  bool SaveAsODS(const std::string& AFileName, int* AError = nullptr,
                 const TExportProgress& AProgress = {}) const;
  bool SaveAsDIF(const std::string& AFileName, int* AError = nullptr,
                 const TExportProgress& AProgress = {}) const;
  // A new renderer holding the list drawn in AMode (kExportRender*). Mode 1
  // prints on ATarget (nullptr: a renderer whose Ok() is false and which
  // draws nothing); every other mode ignores ATarget, and a mode other than
  // 0 and 1 draws the print layout on a growing picture. AMaxRows as in
  // RenderToImageObj. Check Ok() before using the picture: a list too large
  // for a picture gives a renderer with Ok() false and no bitmap.
  std::unique_ptr<TImageAndPrintObj> CreateExportImage(
      int32_t AMode, std::unique_ptr<TIPOPageTarget> ATarget = nullptr,
      int32_t AMaxRows = kExportRenderAllRows) const;
  // Draws the list onto AImageObj with the image layout (mode 0) or the
  // print layout (any other mode): the TXT text in the monospace font in
  // text style, else heading, table and totals line. With AMaxRows >= 0 at
  // most that many table rows (text style: text lines) are drawn, for
  // previews. Returns how many were left out (0 when everything was drawn).
  // The same as PrepareRender followed by RenderPrepared.
  int64_t RenderToImageObj(int32_t AMode, TImageAndPrintObj& AImageObj,
                           int32_t AMaxRows = kExportRenderAllRows) const;

  // Everything a picture or print job of the list draws, copied out of the
  // list: the layout options, the TXT text (text style) or the heading,
  // table, column descriptions and totals line (table style). A prepared
  // render owns its data, so it can be drawn on another thread while the
  // list goes on changing.
  struct TFileListViewPreparedRender {
    int32_t Mode = kExportRenderImage;
    TFileListViewExportFormatInfo Options;
    bool TextStyle = false;
    std::string Text;            // text style: the TXT export text
    bool HeaderRow = false;      // table style: a caption row on top
    std::string Heading;         // "" for none
    TFileListViewExportColumnFormatInfoArray Columns;  // caption and alignment per column
    TStrArray2D Table;
    bool Totals = false;
    bool GroupedTotalsGap = false;  // an empty line before the totals line
    std::string TotalsText;
    int64_t LeftOut = 0;         // rows (text lines) cut by AMaxRows
  };
  // The render of AMode, with at most AMaxRows table rows (text lines).
  TFileListViewPreparedRender PrepareRender(int32_t AMode,
                                            int32_t AMaxRows = kExportRenderAllRows) const;
  // Draws a prepared render onto AImageObj (any thread that owns it);
  // returns the rows left out.
  static int64_t RenderPrepared(const TFileListViewPreparedRender& ARender,
                                TImageAndPrintObj& AImageObj);
  // A new picture renderer for a prepared render of mode 0 or 2 (the same
  // surface CreateExportImage starts from), drawn with AProgress reporting
  // (see TImageAndPrintObj::SetProgressProc; empty for none). Any thread.
  static std::unique_ptr<TImageAndPrintObj> CreatePreparedImage(
      const TFileListViewPreparedRender& ARender, std::function<bool(int64_t, int64_t)> AProgress = {});

  // The size a picture of the list would have, known before a pixel is
  // drawn. Rows counts the lines the picture would hold (table rows with
  // caption and group rows, heading and totals lines; text style: the text
  // lines); RowHeight is the height one more row adds. When the height
  // from Rows alone already passes AMaxSide, Width is 0 (not measured),
  // otherwise Width and Height are exact. MaxRows is how many item rows
  // fit a picture of AMaxSide pixels with the current layout (the other
  // lines kept).
  struct TFileListViewExportImageSize {
    int64_t Width = 0;
    int64_t Height = 0;
    int64_t Rows = 0;
    int64_t ItemRows = 0;
    int64_t RowHeight = 0;
    int64_t MaxRows = 0;
    bool Fits = false;     // both sides at most AMaxSide, and within the renderer's memory limit
    bool TooWide = false;  // the width alone passes AMaxSide (no row count helps)
  };
  // For mode 0 (picture) or 2 (print layout on a picture). Needs a
  // QGuiApplication.
  TFileListViewExportImageSize GetExportImageSize(int32_t AMode, int64_t AMaxSide) const;
  // The list as a mode-0 picture saved as BMP / PNG / JPEG (quality 100);
  // false for an empty name, a picture too large for the format or the
  // memory limits, or a failed write.
  bool SaveAsBMP(const std::string& AFileName) const;
  bool SaveAsPNG(const std::string& AFileName) const;
  bool SaveAsJPG(const std::string& AFileName) const;
  // Prints the list in mode 1 on ATarget with the document title and ends
  // the job; whether every page was handed over (false for nullptr, a job
  // that could not start or a failed page).
  bool PrintListTo(std::unique_ptr<TIPOPageTarget> ATarget, const std::string& ADocumentTitle) const;
  // PrintListTo a PDF file (A4 portrait), replaced only when complete.
  bool PrintListToPDF(const std::string& AFileName, const std::string& ADocumentTitle) const;

  // What a print job would lose at the right edge of the page. The table
  // of a print job is not wrapped or scaled: it runs past the right edge,
  // so a column whose right edge lies beyond the printable width is cut
  // off or left out (text style: the ends of lines wider than the page).
  struct TFileListViewPrintOverflow {
    std::vector<std::string> Columns;  // captions of the columns that do not fit, in column order
    bool LinesTooWide = false;         // text style: at least one line is wider than the page
    bool Cancelled = false;            // AProgress stopped the measuring; nothing else is set
    bool Any() const { return LinesTooWide || !Columns.empty(); }
  };
  // Lays a prepared render of mode 1 out on AJob, a print job in mode 1
  // (normally on a TIPOLayoutTarget, so nothing is printed), with the print
  // layout, and measures it against the job's page width. AProgress (may be
  // empty) sees the rows measured and can stop the work. Any thread.
  static TFileListViewPrintOverflow PrintOverflow(const TFileListViewPreparedRender& ARender,
                                                  TImageAndPrintObj& AJob,
                                                  std::function<bool(int64_t, int64_t)> AProgress = {});

  // -------------------------------------------------------------------------
  // Settings (FileListViewSettings.cpp)
  // -------------------------------------------------------------------------
  // (SaveToINI, LoadFromINI)
  //
  // One INI section holds the search switches, both filters, the remembered
  // search folder and, with AllowColumnCustomization, the column order and
  // visibility ("columns": id=1|id=0|..., display order); the widths that
  // differ from their defaults go to "columnwidths" (id=px|...). Loading
  // takes what is valid and keeps the current value of every key that is
  // missing, malformed or too long; nothing is reported.

  // Longest text value taken from a settings file (filters, folder).
  static constexpr size_t kMaxSettingsTextLength = 32 * 1024;
  // Widths outside 0..kMaxSettingsColumnWidth are skipped when loading.
  static constexpr int32_t kMaxSettingsColumnWidth = 10000;

  // Writes filter_name, filter_name_matchcase, filter_name_regex,
  // filter_extension, subdirectories, hiddenfiles, filtersinglefiles,
  // initialdir_search, onlytextfiles (only while ShowFilterOptOnlyTextFiles),
  // columns (only with AllowColumnCustomization and a ColumnOrder; the
  // visible flags are synchronised first) and, with AWithWidths, the
  // columnwidths of the descriptions whose width (taken from the header
  // first) differs from the default, in ColumnInfos order.
  void SaveToINI(TDocINI& AIni, bool AWithWidths, std::string_view ASection);
  // Reads the keys back: the extension list, the name filter (text and both
  // switches together), the switches, initialdir_search when it names an
  // existing folder, the column layout (entries of known, customizable
  // descriptions, each once, value a whole number: 1 shown, anything else
  // hidden; the customizable descriptions it does not name follow in
  // ColumnInfos order keeping their visibility; read-out switches follow),
  // then the widths; finally one rebuild (complete after a layout, widths
  // only after widths). A "columns" value without one valid entry leaves the
  // layout as it is.
  void LoadFromINI(const TDocINI& AIni, std::string_view ASection);

  // Export header captions the user set in the settings: the language
  // binding leaves them alone. Setting one stores the caption in
  // ExportFormat().ColumnFormats and marks it; kinds outside
  // flvColName..flvColMax are ignored.
  void SetExportColumnCaptionFromSettings(TFileListViewColumnType AKind, std::string_view ACaption);
  bool ExportColumnCaptionFromSettings(TFileListViewColumnType AKind) const;
  // Forgets every mark (the captions stay).
  void ClearExportColumnCaptionsFromSettings() { exportCaptionsFromSettings_.fill(false); }

  // -------------------------------------------------------------------------
  // View port (FileListView.cpp)
  // -------------------------------------------------------------------------

  // The view to notify; nullptr detaches. Not owned.
  void SetViewPort(TFileListViewPort* APort) { viewPort_ = APort; }
  TFileListViewPort* ViewPort() const { return viewPort_; }

 protected:
  // The attached port, or a port that ignores everything.
  TFileListViewPort& Port() const;

 private:
  // --- Dialogs ---------------------------------------------------------------
  // The body of ShowAddFolderDialog; AAddFolder false only stores the options.
  void ExecuteFolderDialog(bool AAddFolder);
  // The list's switches and filters as the two filter dialogs take them.
  TFileListViewFilterValues FilterDialogValues() const;

  // While one lives, the only-text test of ItemMatchesFilter reads each
  // path once and answers again from its memory: a filter check followed
  // by the removal reads every file once. Scopes nest (the outer one holds
  // the memory); after the last one ends every test reads the file again,
  // so a file changed since is seen at the next filter change.
  class TOnlyTextScope {
   public:
    explicit TOnlyTextScope(const TFileListView& AList);
    ~TOnlyTextScope();
    TOnlyTextScope(const TOnlyTextScope&) = delete;
    TOnlyTextScope& operator=(const TOnlyTextScope&) = delete;

   private:
    const TFileListView& list_;
    std::unordered_map<std::string, bool> binary_;  // path -> IsBinaryFile
    bool owner_ = false;
  };
  // The memory of the outermost scope, nullptr outside any. Not owned.
  mutable std::unordered_map<std::string, bool>* onlyTextBinary_ = nullptr;
  // The binary-file test (IsBinaryFile or the installed one), through the
  // memory of a live scope.
  bool IsBinaryForFilter(const std::string& APath) const;
  bool IsBinary(const std::string& APath) const;
  TFileListViewBinaryFileTest binaryFileTest_;

  // --- Model state ---------------------------------------------------------
  void EmptyInfoArrays();
  void DefineDefaultColumns();

  TFileListViewItems fileItems_;
  TIntArray filteredIndexes_;
  TIntArray recentlyAddedItems_;
  TStrArray filesRemoved_;
  TFileListViewFolderInfoArray folderInfos_;
  TFileListViewVolumeInfoArray volumeInfos_;
  TFileListViewTextInfoArray textInfos_;
  TFileListViewAudioInfoArray audioInfos_;
  TFileListViewVideoInfoArray videoInfos_;
  TFileListViewImageInfoArray imageInfos_;
  TFileListViewDocumentInfoArray documentInfos_;
  TFileListViewAttributeInfoArray attributeInfos_;
  TFileListViewCheckSumInfoArray checkSumInfos_;
  uint64_t infoArraysGeneration_ = 0;

  std::unique_ptr<TFileExtensionFilterObj> fileExtensionFilter_;
  std::unique_ptr<TFileNameFilterObj> fileNameFilter_;
  std::unique_ptr<TBloomFilter> duplicateFilter_;
  int32_t duplicateFilterLimit_ = kDuplicateFilterInitialLimit;

  // Per reader kind; a run is stopped through its thread's stop token.
  struct TReaderState {
    bool Busy = false;
    bool Restart = false;
    int32_t Position = 0;
  };
  std::array<TReaderState, kFileListViewReaderKindCount> readers_{};

  bool searching_ = false;
  std::string initialDir_;
  int32_t customStrColumnCount_ = 0;
  int32_t customIntColumnCount_ = 0;
  TFileListViewStrRes strRes_;
  TStrArray statusTexts_;

  TFileListViewExportFormatInfo exportFormat_;
  TFileListViewColumnTypeIndexRecArr exportColumns_;
  bool exportGrouping_ = false;
  TFileListViewColumnTypeArr exportGroupColumns_;
  int32_t exportGroupOrder_ = 0;

  bool allowDublicates_ = true;
  bool allowItemRearranging_ = true;
  bool allowSortingColumnHeaders_ = true;
  bool allowDelKey_ = true;
  bool allowColumnCustomization_ = false;
  bool allowFileListExport_ = true;
  bool allowFileListImport_ = true;
  bool applyFilterForSingleFiles_ = false;
  bool addFiles_ = true;
  bool addFolders_ = false;
  bool addFilesFromFolders_ = true;
  bool addHiddenFiles_ = false;
  bool addOnlyTextFiles_ = false;
  bool addOnlyTextFilesDefault_ = false;
  bool searchSubDirectories_ = true;
  TAlwaysNeverAskOption updateFileListAfterFilterChange_ = anaOptAsk;
  bool openFileOnDoubleClick_ = true;
  bool showFileSearchProgressDialog_ = true;
  bool showPopUpMenuFileAddingOptions_ = true;
  bool showPopUpMenuOpenFile_ = true;
  bool showFilterOptOnlyTextFiles_ = false;
  bool sortStable_ = true;
  TSizeType fileSizeType_ = sizeTypeBestUnit;
  int32_t fileSizeDecimalPlaces_ = 3;
  bool fileSizeIncludeUnit_ = true;
  std::string dateFormat_;
  bool collectFilesRemoved_ = false;
  std::string fileListExportExt_ = "filelist";
  bool readOutDates_ = false;
  bool filterOn_ = false;
  bool showFileIcons_ = true;
  bool showStandardPopUpMenu_ = false;
  bool checkboxes_ = false;
  int32_t fileLimit_ = 0;
  bool readOutTextInfo_ = false;
  bool readOutImageInfo_ = false;
  bool readOutVolumeInfo_ = false;
  bool readOutAudioInfo_ = false;
  bool readOutVideoInfo_ = false;
  bool readOutDocumentInfo_ = false;
  bool readOutCheckSums_ = false;
  bool readOutAttributes_ = false;
  bool readOutFolderInfo_ = true;
  bool sortDescendingNext_ = true;

  // --- Column state --------------------------------------------------------
  TFileListViewColumnInfos columnInfos_;
  TIntArray visibleColumns_;
  TIntArray columnOrder_;
  bool columnRebuildLock_ = false;
  bool columnAutoSize_ = false;
  TFileListViewGroupNameProc groupNameProc_;

  // --- View port -----------------------------------------------------------
  TFileListViewPort* viewPort_ = nullptr;

  // --- State of the later faces (each face adds its members in its block) --
  // Adding:
  // The paths of the items with how many items carry each: the exact half
  // of the duplicate test. A cache, rebuilt from FileItems when it is out
  // of step: its total differs from the number of items, or the list was
  // emptied since (InfoArraysGeneration changed) by a face that empties or
  // appends without telling it, or the items moved and a lookup found an
  // item index that no longer fits.
  mutable TFileListPathIndex presentPaths_;
  mutable size_t presentPathsTotal_ = 0;
  mutable uint64_t presentPathsGeneration_ = 0;
  bool PresentPathsInStep() const {
    return presentPathsGeneration_ == infoArraysGeneration_ &&
           presentPathsTotal_ == fileItems_.size();
  }
  // Whether the user can write an entry (the read-only flag of new items).
  TWriteAccess writeAccess_;
  void ResetPresentPaths();
  TStrArray importingLists_;  // path-list files being read, outermost first
  TFileListViewSearchProgressFactory searchProgressFactory_;
  std::unique_ptr<TFileListViewSearchProgress> searchProgressDialog_;

  // Facts of one directory entry on its way in.
  struct TEntryFacts;
  // Whether the path names an existing regular file (links followed).
  static bool IsExistingFile(const std::string& APath);
  // Whether a file is to be read as a path-list file when it is added.
  bool IsPathListFile(const std::string& APath) const;
  void SyncPresentPaths() const;
  void RebuildPresentPaths() const;
  void NotePathAdded(const std::string& APath);
  void NotePathRemoved(const std::string& APath);
  void GrowDuplicateFilter();
  bool AdmitEntry(const TEntryFacts& AEntry) const;
  void AppendEntry(const TEntryFacts& AEntry);
  // Removing and item actions:
  // The test of one removal: (item index, its row or -1) -> remove it.
  using TRemovalTest = std::function<bool(int32_t AIndex, int32_t ARow)>;
  void RunRemovalPass(const TRemovalTest& ATest, bool AAskDeleteItem, bool AClearSelection);
  void CutToFileLimit();
  // The row showing each item, -1 for an item that no row shows.
  TIntArray RowsOfItems() const;
  // The indexes of the items that selected rows show, ascending.
  TIntArray SelectedItemIndexes() const;
  bool removing_ = false;
  TFileListViewShell* shell_ = nullptr;
  TFileListViewStartReaderProc startReaderHook_;
  // Cell formatting:
  // The cell of a column description for an existing item.
  void FormatItemCell(int32_t AItemIndex, const TFileListViewColumnInfo& AColumn, std::string& AOut);
  // Sorting:
  // The keys of one sort (FileListViewSorting.cpp).
  struct TSortKeys;
  // Fills AKeys for the kind; false for a kind without a key, or when the
  // dynamic column's handler changed the number of items.
  bool BuildSortKeys(TFileListViewColumnType AColumnType, int32_t ACustomIndex, TSortKeys& AKeys);
  // Moves each item once so that position k holds the item that was at
  // AOrder[k] (a permutation of 0..count-1); RecentlyAddedItems follows its
  // items. Shared with the rearranging.
  void MoveItemsToOrder(const TIntArray& AOrder);
  // Quick filter:
  void RebuildFilteredIndexes();
  TFileListViewFilterArray quickFilters_;
  // Selection and rearranging:
  // While rearranging is refused whatever AllowItemRearranging says.
  bool RearrangingRefused() const { return filterOn_ || searching_ || removing_; }
  // Read-out switches and popup menu:
  TFileListViewPopUpCustomItemArray popupCustomItems_;
  std::unique_ptr<TPopupEntries> standardPopupMenu_;
  TFileListViewDialogs* dialogs_ = nullptr;
  // The first selected row, -1 for none.
  int32_t FirstSelectedRow() const;
  // Keyboard, mouse and cell editing:
  bool cellEditing_ = false;
  TFileListViewCellInfo cellInfo_;
  // Exports (FileListViewExportText.cpp): the text of a kind into AText,
  // whole without a sink, in pieces handed to ASink with one (AText is then
  // the buffer); false when the sink refused a piece.
  bool ExportTextApplies(int32_t AKind) const;
  // AProgress (may be nullptr) as in WriteExportText.
  bool WriteExportTextTo(int32_t AKind, const TExportSink* ASink, std::string& AText, int32_t AMaxRows,
                         const TExportProgress* AProgress = nullptr) const;
  bool WriteFlatText(int32_t AKind, const TExportSink* ASink, std::string& AText, int32_t AMaxRows,
                     const TExportProgress* AProgress = nullptr) const;
  bool WriteGroupedText(int32_t AKind, const TExportSink* ASink, std::string& AText, int32_t AMaxRows,
                        const TExportProgress* AProgress = nullptr) const;
  // The DIF text of GetExportTable(true, ..., true) under FileListTitle(),
  // also for an empty list.
  bool WriteDifText(const TExportSink* ASink, std::string& AText, int32_t AMaxRows,
                    const TExportProgress* AProgress = nullptr) const;
  // Settings:
  std::array<bool, static_cast<size_t>(flvColMax) + 1> exportCaptionsFromSettings_{};

  // --- Readers: declared last, so they are destroyed first, while every
  // --- other member they may touch still exists.
  // Makes the run of the kind around AWork, marks the kind busy, consumes
  // its restart request and launches the run (FileListViewReaders.cpp).
  void StartRun(TFileListViewReaderKind AKind, std::unique_ptr<TFileListReaderWork> AWork);
  // The run's main-thread steps: the end of a hand-over (ReaderPosition
  // := ALastInfoIndex when AWritten, status, repaint) and the done step.
  void FinishHandOver(TFileListViewReaderKind AKind, bool AWritten, int32_t ALastInfoIndex);
  void ReaderRunDone(TFileListViewReaderKind AKind);
  void DoReadingOutStatus();
  void DoReadingOutDone();
  // A run of a property kind over AJobs with a reader from AFactory, its
  // results going into AInfos (FileListViewReaderStart.cpp).
  template <typename TInfo, typename TAlloc>
  void StartInfoRun(TFileListViewReaderKind AKind, TFileListViewThreadFileList AJobs,
                    const TFileListInfoReaderFactory<TInfo>& AFactory, std::vector<TInfo, TAlloc>& AInfos);
  // The common opening of every start step; false when the step ends there.
  bool ReaderMayStart(TFileListViewReaderKind AKind, bool AHasReader);
  TReaderState& ReaderStateOf(TFileListViewReaderKind AKind) {
    return readers_[static_cast<size_t>(AKind)];
  }

  std::shared_ptr<TFileListReaderDispatcher> readerDispatcher_;
  int32_t readerResultsHeld_ = 0;
  TFileListReaderClock readerClock_;
  TInfoReaderSet infoReaders_ = DefaultInfoReaders();
  TReadOutSwitches designReadOut_;
  // Raised by every run start, per kind: the done step tells by it whether
  // its restart started a run (which may have ended already, inline).
  std::array<uint64_t, kFileListViewReaderKindCount> readerRunSerials_{};
  TFileListReaderRuns readerRuns_{kFileListViewReaderKindCount};
};

}  // namespace tally
