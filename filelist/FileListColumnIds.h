#pragma once
// The column kinds of the file list and their stable text ids.
//
// Every column the list can show is one of 72 kinds: 69 built-in kinds
// (flvColName ... flvColStatus) and three caller-defined kinds (a text, an
// integer and a dynamically fetched column), each of which also carries a
// custom number. The ordinals are fixed: settings, export groupings and
// callers store them, and the reader start steps test ranges of them.
//
// Settings files do not store ordinals but lower-case ids ("name", "size",
// "checksum_sha512"; "str3", "int12", "dyn-1" for the custom kinds).
// ColumnTypeToId and ColumnIdToType convert between the two; the comparison
// is exact (case-sensitive), so "Name" is no id.
//
// Deliberately not here: what a column shows (cell formatting) and its
// caption or width (the list's column registry).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

enum TFileListViewColumnType : int32_t {
  flvColNone = 0,  // marks the start of the range; names no column
  flvColName = 1,
  flvColExt = 2,
  flvColType = 3,
  flvColSize = 4,
  flvColDate = 5,
  flvColPath = 6,
  flvColFolder = 7,
  flvColNumbering = 8,
  flvColFileCountDirect = 9,
  flvColFolderCountDirect = 10,
  flvColFileCountAll = 11,
  flvColFolderCountAll = 12,
  flvColPathLength = 13,
  flvColFolderLevel = 14,
  flvColFolderDeepness = 15,
  flvColVolumeName = 16,
  flvColDateModified = 17,
  flvColDateAccessed = 18,
  flvColDateCreated = 19,
  flvColTextEncoding = 20,
  flvColTextBOM = 21,
  flvColTextEncodingWithBOM = 22,
  flvColTextLineBreakType = 23,
  flvColTextLineCount = 24,
  flvColTextCharCount = 25,
  flvColTextWordCount = 26,
  flvColImageWidth = 27,
  flvColImageHeight = 28,
  flvColImageAspectRatio = 29,
  flvColImageColorDepth = 30,
  flvColImageResHoriz = 31,
  flvColImageResVert = 32,
  flvColImageImgCount = 33,
  flvColAudioArtist = 34,
  flvColAudioTitle = 35,
  flvColAudioAlbum = 36,
  flvColAudioTrack = 37,
  flvColAudioDuration = 38,
  flvColAudioYear = 39,
  flvColAudioGenre = 40,
  flvColAudioComment = 41,
  flvColAudioSampleRate = 42,
  flvColAudioBitRate = 43,
  flvColAudioChannels = 44,
  flvColVideoWidth = 45,
  flvColVideoHeight = 46,
  flvColVideoAspectRatio = 47,
  flvColVideoDuration = 48,
  flvColVideoFPS = 49,
  flvColDocumentAuthor = 50,
  flvColDocumentTitle = 51,
  flvColDocumentPageCount = 52,
  flvColAttributeHidden = 53,
  flvColAttributeReadOnly = 54,
  flvColAttributeRating = 55,
  flvColAttributeLink = 56,
  flvColCheckSumMD5 = 57,
  flvColCheckSumCRC32 = 58,
  flvColCheckSumCRC32B = 59,
  flvColCheckSumSHA1 = 60,
  flvColCheckSumSHA2_224 = 61,
  flvColCheckSumSHA2_256 = 62,
  flvColCheckSumSHA2_384 = 63,
  flvColCheckSumSHA2_512 = 64,
  flvColCombinedWidth = 65,
  flvColCombinedHeight = 66,
  flvColCombinedAspectRatio = 67,
  flvColCombinedDuration = 68,
  flvColStatus = 69,
  flvColCustomStr = 70,            // a text value of the item (CustomStrValues)
  flvColCustomInt = 71,            // an integer value of the item (CustomIntValues)
  flvColCustomDynamicContent = 72, // fetched from the caller at every paint
  flvColMax = 73,                  // marks the end of the range; names no column
};

// The last built-in kind: kinds flvColName..flvColLastBuiltIn have one fixed
// description each and custom number 0.
constexpr TFileListViewColumnType flvColLastBuiltIn = flvColStatus;

// Number of built-in kinds (69).
constexpr int32_t kFileListViewBuiltInColumnCount = flvColLastBuiltIn - flvColName + 1;

// Whether the value names a column at all (flvColName..flvColCustomDynamicContent).
constexpr bool IsColumnKind(int32_t AKind) {
  return AKind >= flvColName && AKind <= flvColCustomDynamicContent;
}

// Whether the kind is one of the three caller-defined kinds.
constexpr bool IsCustomColumnKind(int32_t AKind) {
  return AKind >= flvColCustomStr && AKind <= flvColCustomDynamicContent;
}

using TFileListViewColumnTypeArr = std::vector<TFileListViewColumnType>;

// A column named by kind and custom number (0 for the built-in kinds).
struct TFileListViewColumnTypeIndexRec {
  TFileListViewColumnType ColumnType = flvColNone;
  int32_t Index = 0;
  friend bool operator==(const TFileListViewColumnTypeIndexRec&,
                         const TFileListViewColumnTypeIndexRec&) = default;
};
using TFileListViewColumnTypeIndexRecArr = std::vector<TFileListViewColumnTypeIndexRec>;

// The id of the kind: the fixed id of a built-in kind (the custom number is
// ignored), "str", "int" or "dyn" followed by the custom number in decimal
// for the custom kinds ("int12", "dyn-1"), "unknown" for flvColNone,
// flvColMax and any value outside the enumeration.
std::string ColumnTypeToId(TFileListViewColumnType AColumnType, int32_t ACustomIndex);

// The kind and custom number of an id. A fixed id gives its kind and 0.
// Otherwise the first three characters are the prefix and the rest must be a
// whole 32-bit decimal number (an optional sign, nothing else): "str", "int"
// and "dyn" then give the custom kinds with that number. Anything else
// answers false with flvColNone and the parsed number (0 when the rest is no
// number). Both outputs are always written.
bool ColumnIdToType(std::string_view AId, TFileListViewColumnType& AColumnType,
                    int32_t& ACustomIndex);

}  // namespace tally
