// The read-out switches: their setters, the switches as set up, the
// switches that follow the shown columns, and the measuring of folders.
#include "filelist/FileListView.h"

#include "search/QKLFileAndDirFuncs.h"

namespace tally {

namespace {

// Stores a changed switch; whether it was switched on.
bool SwitchedOn(bool& ASwitch, bool AValue) {
  // True only for a change from false to true. Setting true twice therefore starts a reader once,
  // and switching off just stores the value.
  if (ASwitch == AValue) return false;
  ASwitch = AValue;
  return AValue;
}

}  // namespace

void TFileListView::SetReadOutAudioInfo(bool AValue) {
  if (SwitchedOn(readOutAudioInfo_, AValue)) StartAudioReader(true);
}

void TFileListView::SetReadOutVideoInfo(bool AValue) {
  if (SwitchedOn(readOutVideoInfo_, AValue)) StartVideoReader(true);
}

void TFileListView::SetReadOutImageInfo(bool AValue) {
  if (SwitchedOn(readOutImageInfo_, AValue)) StartImageReader(true);
}

void TFileListView::SetReadOutTextInfo(bool AValue) {
  if (SwitchedOn(readOutTextInfo_, AValue)) StartTextReader(true);
}

void TFileListView::SetReadOutDocumentInfo(bool AValue) {
  if (SwitchedOn(readOutDocumentInfo_, AValue)) StartDocumentReader(true);
}

void TFileListView::SetReadOutAttributes(bool AValue) {
  if (SwitchedOn(readOutAttributes_, AValue)) StartAttributeReader(true);
}

void TFileListView::SetReadOutCheckSums(bool AValue) {
  if (SwitchedOn(readOutCheckSums_, AValue)) StartCheckSumReader(true);
}

// Unlike the setters above, this one has no check for a change, so every call with true starts the
// reader again.
void TFileListView::SetReadOutVolumeInfo(bool AValue) {
  readOutVolumeInfo_ = AValue;
  if (AValue) StartVolumeReader(true);
}

// Measures on every call with true, even when already on, which lets folders added since then be
// picked up. MeasureFolders skips those that already have a record.
void TFileListView::SetReadOutFolderInfo(bool AValue) {
  readOutFolderInfo_ = AValue;
  if (AValue) MeasureFolders();
}

void TFileListView::Loaded() {
  // Takes the switches as they stand now as the baseline for UpdateReadOutFlags. It must run
  // before that method changes them, or switches turned on by columns would be kept as if set up
  // that way.
  designReadOut_.TextInfo = readOutTextInfo_;
  designReadOut_.ImageInfo = readOutImageInfo_;
  designReadOut_.AudioInfo = readOutAudioInfo_;
  designReadOut_.VideoInfo = readOutVideoInfo_;
  designReadOut_.DocumentInfo = readOutDocumentInfo_;
  designReadOut_.FolderInfo = readOutFolderInfo_;
  designReadOut_.CheckSums = readOutCheckSums_;
  designReadOut_.Attributes = readOutAttributes_;
  designReadOut_.VolumeInfo = readOutVolumeInfo_;
}

void TFileListView::UpdateReadOutFlags() {
  // Starts from the baseline and not from the current switches, so columns can only add to it. If
  // AudioInfo is false there, showing flvColAudioArtist turns it on, and the next update after
  // hiding that column turns it off. A switch that is true in the baseline stays on whatever is
  // shown.
  TReadOutSwitches flags = designReadOut_;
  for (const int32_t column : visibleColumns_) {
    // Entries that point outside columnInfos_ are passed over and ask for nothing.
    if (column < 0 || static_cast<size_t>(column) >= columnInfos_.size()) continue;
    switch (columnInfos_[static_cast<size_t>(column)].ColumnType) {
      case flvColFileCountDirect:
      case flvColFolderCountDirect:
      case flvColFileCountAll:
      case flvColFolderCountAll:
      case flvColFolderDeepness:
        flags.FolderInfo = true;
        break;
      case flvColVolumeName:
        flags.VolumeInfo = true;
        break;
      case flvColTextEncoding:
      case flvColTextBOM:
      case flvColTextEncodingWithBOM:
      case flvColTextLineBreakType:
      case flvColTextLineCount:
      case flvColTextCharCount:
      case flvColTextWordCount:
        flags.TextInfo = true;
        break;
      case flvColImageWidth:
      case flvColImageHeight:
      case flvColImageAspectRatio:
      case flvColImageColorDepth:
      case flvColImageResHoriz:
      case flvColImageResVert:
      case flvColImageImgCount:
        flags.ImageInfo = true;
        break;
      case flvColAudioArtist:
      case flvColAudioTitle:
      case flvColAudioAlbum:
      case flvColAudioTrack:
      case flvColAudioDuration:
      case flvColAudioYear:
      case flvColAudioGenre:
      case flvColAudioComment:
      case flvColAudioSampleRate:
      case flvColAudioBitRate:
      case flvColAudioChannels:
        flags.AudioInfo = true;
        break;
      case flvColVideoWidth:
      case flvColVideoHeight:
      case flvColVideoAspectRatio:
      case flvColVideoDuration:
      case flvColVideoFPS:
        flags.VideoInfo = true;
        break;
      case flvColDocumentAuthor:
      case flvColDocumentTitle:
      case flvColDocumentPageCount:
        flags.DocumentInfo = true;
        break;
      case flvColAttributeRating:
      case flvColAttributeLink:
        flags.Attributes = true;
        break;
      case flvColCheckSumMD5:
      case flvColCheckSumCRC32:
      case flvColCheckSumCRC32B:
      case flvColCheckSumSHA1:
      case flvColCheckSumSHA2_224:
      case flvColCheckSumSHA2_256:
      case flvColCheckSumSHA2_384:
      case flvColCheckSumSHA2_512:
        flags.CheckSums = true;
        break;
      case flvColCombinedWidth:
      case flvColCombinedHeight:
      case flvColCombinedAspectRatio:
        // A combined column needs both sources, as its value can belong to an image or a video.
        flags.ImageInfo = true;
        flags.VideoInfo = true;
        break;
      case flvColCombinedDuration:
        flags.AudioInfo = true;
        flags.VideoInfo = true;
        break;
      default:
        break;
    }
  }
  // Applied only after all columns are counted, so each switch is set once to its final value.
  // Going through the setters is what starts a reader for a switch that has just come on.
  SetReadOutAttributes(flags.Attributes);
  SetReadOutTextInfo(flags.TextInfo);
  SetReadOutImageInfo(flags.ImageInfo);
  SetReadOutAudioInfo(flags.AudioInfo);
  SetReadOutVideoInfo(flags.VideoInfo);
  SetReadOutDocumentInfo(flags.DocumentInfo);
  // With a folder column shown, each update calls MeasureFolders again, so the cost depends on the
  // folders not yet measured.
  SetReadOutFolderInfo(flags.FolderInfo);
  SetReadOutCheckSums(flags.CheckSums);
  SetReadOutVolumeInfo(flags.VolumeInfo);
}

void TFileListView::MeasureFolders() {
  for (TFileListViewItem& item : fileItems_) {
    // The record index doubles as the "already measured" mark, so only folders still at
    // kFlvInfoNotAppended are processed.
    if (item.Category != kFlvCategoryFolder || item.FolderInfoIndex != kFlvInfoNotAppended) continue;
    int64_t filesAll = 0, filesDirect = 0, foldersAll = 0, foldersDirect = 0, size = 0;
    int32_t depth = 0;
    if (!GetFolderSizeAndCounts(item.FullPath, filesAll, filesDirect, foldersAll, foldersDirect, size,
                                depth, false)) {
      // A folder that could not be measured keeps its size and its mark, so the next call tries it
      // again.
      continue;
    }
    // Storing the index links the item to its counts and takes it out of later runs. A folder
    // changed on disk afterwards is not measured again while this index stays.
    item.FolderInfoIndex = AppendFolderInfo(filesAll, filesDirect, foldersAll, foldersDirect, depth);
    // The size goes into the item itself, while the counts and the depth go into the folder
    // record.
    item.Size = size;
  }
}

}  // namespace tally
