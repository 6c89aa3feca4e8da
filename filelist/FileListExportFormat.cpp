/*
 * Turns a constant table, one row per built-in column kind, into the array of captions and
 * alignments that a new export options record copies. Rows may stand in any order, since each is
 * stored under its kind's ordinal. The array is built once, on the first request, and is read-only
 * afterwards; changes made in a record touch only that record's copy.
 */
#include "filelist/FileListExportFormat.h"

#include <string_view>

namespace tally {

namespace {

// Caption is a view because string literals live as long as the program, which lets the table be a
// compile-time constant; BuildDefaults makes the owned copies.
struct TDefaultExportFormat {
  TFileListViewColumnType Kind;
  std::string_view Caption;
  TAlignment Alignment;
};

// Short names keep each row on one line; no default is centred.
constexpr TAlignment L = taLeftJustify;
constexpr TAlignment R = taRightJustify;

// Export captions equal the English column captions; the alignments differ
// from the columns' own for a few kinds (the track number and the audio
// duration are right-aligned here, the aspect ratios left-aligned).
constexpr TDefaultExportFormat kDefaults[] = {
    {flvColName, "Name", L},
    {flvColExt, "Format", L},
    {flvColType, "Type", L},
    {flvColSize, "Size", R},
    {flvColDate, "Date", L},
    {flvColPath, "Path", L},
    {flvColFolder, "Folder", L},
    {flvColNumbering, "Number", R},
    {flvColFileCountDirect, "File Count Direct", R},
    {flvColFolderCountDirect, "Folder Count Direct", R},
    {flvColFileCountAll, "File Count", R},
    {flvColFolderCountAll, "Folder Count", R},
    {flvColPathLength, "Path Length", R},
    {flvColFolderLevel, "Folder Level", R},
    {flvColFolderDeepness, "Deepness", R},
    {flvColVolumeName, "Volume Name", L},
    {flvColDateModified, "Modified", L},
    {flvColDateAccessed, "Accessed", L},
    {flvColDateCreated, "Created", L},
    {flvColTextEncoding, "Encoding", L},
    {flvColTextBOM, "BOM", L},
    {flvColTextEncodingWithBOM, "Encoding", L},
    {flvColTextLineBreakType, "Line Break", L},
    {flvColTextLineCount, "Lines", R},
    {flvColTextCharCount, "Characters", R},
    {flvColTextWordCount, "Words", R},
    {flvColImageWidth, "Width", R},
    {flvColImageHeight, "Height", R},
    {flvColImageAspectRatio, "Aspect Ratio", L},
    {flvColImageColorDepth, "Color Depth", R},
    {flvColImageResHoriz, "Horizontal Resolution", R},
    {flvColImageResVert, "Vertical Resolution", R},
    {flvColImageImgCount, "Image Count", R},
    {flvColAudioArtist, "Artist", L},
    {flvColAudioTitle, "Title", L},
    {flvColAudioAlbum, "Album", L},
    {flvColAudioTrack, "Track", R},
    {flvColAudioDuration, "Duration", R},
    {flvColAudioYear, "Year", L},
    {flvColAudioGenre, "Genre", L},
    {flvColAudioComment, "Comment", L},
    {flvColAudioSampleRate, "SampleRate", R},
    {flvColAudioBitRate, "BitRate", R},
    {flvColAudioChannels, "Channels", L},
    {flvColVideoWidth, "Width", R},
    {flvColVideoHeight, "Height", R},
    {flvColVideoAspectRatio, "Aspect Ratio", L},
    {flvColVideoDuration, "Duration", R},
    {flvColVideoFPS, "FPS", R},
    {flvColDocumentAuthor, "Author", L},
    {flvColDocumentTitle, "Title", L},
    {flvColDocumentPageCount, "Page Count", R},
    {flvColAttributeHidden, "Hidden", L},
    {flvColAttributeReadOnly, "ReadOnly", L},
    {flvColAttributeRating, "Rating", R},
    {flvColAttributeLink, "Link", L},
    {flvColCheckSumMD5, "MD5", L},
    {flvColCheckSumCRC32, "CRC32", L},
    {flvColCheckSumCRC32B, "CRC32B", L},
    {flvColCheckSumSHA1, "SHA1", L},
    {flvColCheckSumSHA2_224, "SHA224", L},
    {flvColCheckSumSHA2_256, "SHA256", L},
    {flvColCheckSumSHA2_384, "SHA384", L},
    {flvColCheckSumSHA2_512, "SHA512", L},
    {flvColCombinedWidth, "Width", R},
    {flvColCombinedHeight, "Height", R},
    {flvColCombinedAspectRatio, "Aspect Ratio", L},
    {flvColCombinedDuration, "Duration", R},
    {flvColStatus, "Status", L},
};
// A new built-in kind without a row stops the build here. Only the number of rows is compared, so
// a kind listed twice in place of another has to be spotted by eye.
static_assert(std::size(kDefaults) == kFileListViewBuiltInColumnCount);

TFileListViewExportColumnFormats BuildDefaults() {
  TFileListViewExportColumnFormats formats{};  // custom kinds and flvColMax: "", left
  for (const TDefaultExportFormat& d : kDefaults) {
    // The row of flvColSize becomes formats[flvColSize] with caption "Size", right-aligned. A kind
    // must not exceed flvColMax, the last index of the array.
    formats[static_cast<size_t>(d.Kind)] = {std::string(d.Caption), d.Alignment};
  }
  return formats;
}

}  // namespace

const TFileListViewExportColumnFormats& DefaultExportColumnFormats() {
  // Built on first use, so a static object that constructs an export record before main still
  // finds the captions. The language runs this initialisation once even when several threads
  // arrive together.
  static const TFileListViewExportColumnFormats formats = BuildDefaults();
  return formats;
}

}  // namespace tally
