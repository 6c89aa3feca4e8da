/*
 * Translates between the column kinds and the text ids kept in settings files, in both directions
 * over one table. Built-in kinds are found by position: a kind's ordinal less that of flvColName
 * is its place in the table, so the table's order is as binding as its spelling. The custom kinds
 * have no entry and are put together, or taken apart, as a three-letter prefix and a decimal
 * number. Nothing is kept between calls, and an id written for a column kind reads back as the
 * same kind, with the number restored for the custom ones.
 */
#include "filelist/FileListColumnIds.h"

#include "core/QKLBasic.h"

#include <array>

namespace tally {

namespace {

// Fixed ids of the built-in kinds, indexed by ordinal - flvColName. Stored
// in settings files: never change one.
constexpr std::array<std::string_view, kFileListViewBuiltInColumnCount> kBuiltInIds = {
    "name",                  // flvColName
    "ext",                   // flvColExt
    "type",                  // flvColType
    "size",                  // flvColSize
    "date",                  // flvColDate
    "path",                  // flvColPath
    "folder",                // flvColFolder
    "numbering",             // flvColNumbering
    "filecount_direct",      // flvColFileCountDirect
    "foldercount_direct",    // flvColFolderCountDirect
    "filecount_all",         // flvColFileCountAll
    "foldercount_all",       // flvColFolderCountAll
    "path_length",           // flvColPathLength
    "folder_level",          // flvColFolderLevel
    "folder_deepness",       // flvColFolderDeepness
    "volume_name",           // flvColVolumeName
    "date_modified",         // flvColDateModified
    "date_accessed",         // flvColDateAccessed
    "date_created",          // flvColDateCreated
    "text_encoding",         // flvColTextEncoding
    "text_bom",              // flvColTextBOM
    "text_encodingwithbom",  // flvColTextEncodingWithBOM
    "text_linebreaktype",    // flvColTextLineBreakType
    "text_linecount",        // flvColTextLineCount
    "text_charcount",        // flvColTextCharCount
    "text_wordcount",        // flvColTextWordCount
    "image_width",           // flvColImageWidth
    "image_height",          // flvColImageHeight
    "image_aspectratio",     // flvColImageAspectRatio
    "image_colordepth",      // flvColImageColorDepth
    "image_reshoriz",        // flvColImageResHoriz
    "image_resvert",         // flvColImageResVert
    "image_imgcount",        // flvColImageImgCount
    "audio_artist",          // flvColAudioArtist
    "audio_title",           // flvColAudioTitle
    "audio_album",           // flvColAudioAlbum
    "audio_track",           // flvColAudioTrack
    "audio_duration",        // flvColAudioDuration
    "audio_year",            // flvColAudioYear
    "audio_genre",           // flvColAudioGenre
    "audio_comment",         // flvColAudioComment
    "audio_samplerate",      // flvColAudioSampleRate
    "audio_bitrate",         // flvColAudioBitRate
    "audio_channels",        // flvColAudioChannels
    "video_width",           // flvColVideoWidth
    "video_height",          // flvColVideoHeight
    "video_aspectratio",     // flvColVideoAspectRatio
    "video_duration",        // flvColVideoDuration
    "video_fps",             // flvColVideoFPS
    "document_author",       // flvColDocumentAuthor
    "document_title",        // flvColDocumentTitle
    "document_pagecount",    // flvColDocumentPageCount
    "attribute_hidden",      // flvColAttributeHidden
    "attribute_readonly",    // flvColAttributeReadOnly
    "attribute_rating",      // flvColAttributeRating
    "attribute_link",        // flvColAttributeLink
    "checksum_md5",          // flvColCheckSumMD5
    "checksum_crc32",        // flvColCheckSumCRC32
    "checksum_crc32b",       // flvColCheckSumCRC32B
    "checksum_sha1",         // flvColCheckSumSHA1
    "checksum_sha224",       // flvColCheckSumSHA2_224
    "checksum_sha256",       // flvColCheckSumSHA2_256
    "checksum_sha384",       // flvColCheckSumSHA2_384
    "checksum_sha512",       // flvColCheckSumSHA2_512
    "combined_width",        // flvColCombinedWidth
    "combined_height",       // flvColCombinedHeight
    "combined_aspectratio",  // flvColCombinedAspectRatio
    "combined_duration",     // flvColCombinedDuration
    "status",                // flvColStatus
};

// Prefixes of the custom kinds, each exactly three characters long.
constexpr std::string_view kCustomStrPrefix = "str";
// These prefixes are stored in settings files just like the fixed ids, so changing one would leave
// saved custom columns unreadable.
constexpr std::string_view kCustomIntPrefix = "int";
constexpr std::string_view kCustomDynPrefix = "dyn";
// Writer and reader must agree on this length: the reader cuts every custom id here, so a prefix
// of another length would never match.
constexpr size_t kCustomPrefixLength = 3;

}  // namespace

// Handles the built-in range first, then the three custom kinds, and answers for every other value
// too, so callers need not check the kind beforehand.
std::string ColumnTypeToId(TFileListViewColumnType AColumnType, int32_t ACustomIndex) {
  const int32_t kind = AColumnType;
  if (kind >= flvColName && kind <= flvColLastBuiltIn) {
    // Ordinals start at 1 and the table at 0: flvColSize is 4, which gives entry 3, "size". The
    // range test above keeps the index inside the table.
    return std::string(kBuiltInIds[static_cast<size_t>(kind - flvColName)]);
  }
  std::string_view prefix;
  switch (kind) {
    case flvColCustomStr: prefix = kCustomStrPrefix; break;
    case flvColCustomInt: prefix = kCustomIntPrefix; break;
    case flvColCustomDynamicContent: prefix = kCustomDynPrefix; break;
    // This text is not an id: ColumnIdToType refuses it, because "nown" after the first three
    // characters is no number.
    default: return "unknown";
  }
  std::string id(prefix);
  // A negative number brings its own sign, so -1 with the prefix "dyn" gives "dyn-1".
  id += std::to_string(ACustomIndex);
  return id;
}

// Tries the whole id against the fixed table first and only then splits it into prefix and number,
// so a fixed id always wins over a custom reading.
bool ColumnIdToType(std::string_view AId, TFileListViewColumnType& AColumnType,
                    int32_t& ACustomIndex) {
  // Both outputs are set before any return, so a failed call leaves no value from an earlier one
  // behind.
  AColumnType = flvColNone;
  ACustomIndex = 0;
  for (size_t i = 0; i < kBuiltInIds.size(); ++i) {
    if (kBuiltInIds[i] == AId) {
      // The reverse of the table lookup in ColumnTypeToId: "size" is found at i = 3, and 1 + 3 is
      // flvColSize.
      AColumnType = static_cast<TFileListViewColumnType>(flvColName + static_cast<int32_t>(i));
      return true;
    }
  }
  // A custom id needs at least one character after its prefix, so a bare "str" or an empty id ends
  // here.
  if (AId.size() <= kCustomPrefixLength) return false;
  const std::string_view prefix = AId.substr(0, kCustomPrefixLength);
  int32_t number = 0;
  if (!TryStrToInt(AId.substr(kCustomPrefixLength), number)) return false;
  // Written before the prefix is known to be valid: "abc12" answers false with flvColNone, yet
  // with the number 12. Callers should go by the result, not by the number.
  ACustomIndex = number;
  if (prefix == kCustomStrPrefix) {
    AColumnType = flvColCustomStr;
  } else if (prefix == kCustomIntPrefix) {
    AColumnType = flvColCustomInt;
  } else if (prefix == kCustomDynPrefix) {
    AColumnType = flvColCustomDynamicContent;
  } else {
    return false;
  }
  return true;
}

}  // namespace tally
