// The language binding of the file list.
#include "filelist/FileListViewSpr.h"

#include "lang/SprResGlobal.h"
#include "search/QKLFileExtensions.h"

#include <string_view>

namespace tally {

namespace {

// A text of the table; "" for an id it does not hold.
std::string T(int32_t AId) { return Text(AId); }

// Joins two table texts with a single blank. The blank is added even when one id is missing from
// the table, so T2(10, 309) without a text 309 gives the text of 10 followed by a blank.
std::string T2(int32_t AFirst, int32_t ASecond) { return T(AFirst) + " " + T(ASecond); }

// The caption of a built-in kind; "" for the custom kinds, which keep the
// captions their caller gave them.
std::string ColumnCaption(TFileListViewColumnType AKind) {
  // Kinds that show the same quantity share one id: the audio, video and combined durations all
  // read 606. A built-in kind without a case here ends in the default and gets an empty caption,
  // so a new kind needs its own line.
  switch (AKind) {
    case flvColName: return T(190);
    case flvColExt: return T(241);
    case flvColType: return T(191);
    case flvColSize: return T(193);
    case flvColDate: return T(88);
    case flvColPath: return T(196);
    case flvColFolder: return T(200);
    case flvColNumbering: return T(572);
    case flvColFileCountDirect: return T2(10, 309);
    case flvColFolderCountDirect: return T2(202, 309);
    case flvColFileCountAll: return T(247);
    case flvColFolderCountAll: return T(248);
    case flvColPathLength: return T(249);
    case flvColFolderLevel: return T(250);
    case flvColFolderDeepness: return T(251);
    case flvColVolumeName: return T(254);
    case flvColDateModified: return T(266);
    case flvColDateAccessed: return T(267);
    case flvColDateCreated: return T(265);
    case flvColTextEncoding:
    case flvColTextEncodingWithBOM: return T(242);
    // Literal captions such as this one, "FPS" and the checksum names bypass the table and stay
    // the same in every language.
    case flvColTextBOM: return "BOM";
    case flvColTextLineBreakType: return T(101);
    case flvColTextLineCount: return T(105);
    case flvColTextCharCount: return T(332);
    case flvColTextWordCount: return T(335);
    case flvColImageWidth:
    case flvColVideoWidth:
    case flvColCombinedWidth: return T(543);
    case flvColImageHeight:
    case flvColVideoHeight:
    case flvColCombinedHeight: return T(544);
    case flvColImageAspectRatio:
    case flvColVideoAspectRatio:
    case flvColCombinedAspectRatio: return T(545);
    case flvColImageColorDepth: return T(551);
    case flvColImageResHoriz: return T(553);
    case flvColImageResVert: return T(554);
    case flvColImageImgCount: return T(555);
    case flvColAudioArtist: return T(602);
    case flvColAudioTitle: return T(603);
    case flvColAudioAlbum: return T(604);
    case flvColAudioTrack: return T(605);
    case flvColAudioDuration: return T(606);
    case flvColAudioYear: return T(402);
    case flvColAudioGenre: return T(607);
    case flvColAudioComment: return T(608);
    case flvColAudioSampleRate: return T(609);
    case flvColAudioBitRate: return T(610);
    case flvColAudioChannels: return T(611);
    case flvColVideoDuration:
    case flvColCombinedDuration: return T(606);
    case flvColVideoFPS: return "FPS";
    case flvColDocumentAuthor: return T(617);
    case flvColDocumentTitle: return T(603);
    case flvColDocumentPageCount: return T(537);
    case flvColAttributeHidden: return T(275);
    case flvColAttributeReadOnly: return T(273);
    case flvColAttributeRating: return T(280);
    case flvColAttributeLink: return T(485);
    case flvColCheckSumMD5: return "MD5";
    case flvColCheckSumCRC32: return "CRC32";
    case flvColCheckSumCRC32B: return "CRC32B";
    case flvColCheckSumSHA1: return "SHA1";
    case flvColCheckSumSHA2_224: return "SHA224";
    case flvColCheckSumSHA2_256: return "SHA256";
    case flvColCheckSumSHA2_384: return "SHA384";
    case flvColCheckSumSHA2_512: return "SHA512";
    case flvColStatus: return T(194);
    default: return {};
  }
}

// Overwrites each text it names, so an id the table lacks replaces the former text with "". The
// category names are not set here; SetLanguage fills them in a loop of its own. Some ids feed two
// fields, such as 432 for AddFiles and its dialog caption, so changing one table text can change
// several places in the interface.
void ApplyStrRes(TFileListViewStrRes& R) {
  R.OK = T(146);
  R.Cancel = T(154);
  R.Reset = T(95);
  R.ResetToDefault = T(96);
  R.Yes = T(147);
  R.No = T(148);
  R.AddFilesFromFolder = T(439);
  R.SearchSubfolders = T(259);
  R.SearchFolder = T(434);
  R.Filter = T(72);
  R.Error = T(7);
  R.DirectoryNotFound = T(136);
  R.AddFiles = T(432);
  R.AddFilesDialogCaption = T(432);
  R.File = T(9);
  R.Files = T(10);
  R.Line = T(104);
  R.Lines = T(105);
  R.Character = T(331);
  R.Characters = T(332);
  R.Word = T(334);
  R.Words = T(335);
  R.FileListTitle = T(206);
  R.FileListTitles = T(207);
  R.CurrentFolder = T(445);
  R.SearchedFiles = T(446);
  R.SearchedFolders = T(447);
  R.Found = T(448);
  R.LastFound = T(449);
  R.Note = T(4);
  R.FilterChangeQuestion1 = T(286);
  R.FilterChangeQuestion2 = T(287);
  R.Open = T(175);
  R.OpenContainingFolder = T(260);
  R.CopyToClipboard = T(460);
  R.Properties = T(261);
  R.RemoveAll = T(44);
  R.RemoveSelected = T(50);
  R.RemoveNotSelected = T(51);
  R.RemoveFilesWithStatus = T(46);
  R.RemoveFilesWithNotStatus = T(47);
  R.ImportFileList = T(212);
  R.ExportFileList = T(213);
  R.FilterName = T(190);
  R.FilterExtension = T(245);
  R.FilterFormat = T(241);
  R.Options = T(19);
  R.InterpretAsRegex = T(86);
  R.MatchCase = T(83);
  R.FilterSeparatorHint = T(74);
  R.IncludeHiddenFilesAndFolders = T(283);
  R.ApplyFilterOnlyForFolderSearch = T(284);
  R.ApplyFilterAlsoForSingleFiles = T(285);
  R.OnlyTextFiles = T(481);
  R.UpdateFileListAfterFilterChange = T(76);
  R.Always = T(151);
  R.Ask = T(153);
  R.Never = T(152);
  R.Settings = T(11);
  R.Update = T(27);
  R.Application = T(57);
  R.Column = T(490);
  R.Columns = T(491);
  R.Category = T(195);
  R.Colors = T(518);
  // Each caption is placed by its reader constant, so the order of these lines does not matter. A
  // reader without a line here would keep whatever caption it had before the switch.
  R.ReaderCaptions[flvReaderDocument] = T(493);
  R.ReaderCaptions[flvReaderImage] = T(499);
  R.ReaderCaptions[flvReaderCheckSum] = T(288);
  R.ReaderCaptions[flvReaderVolume] = T(253);
  R.ReaderCaptions[flvReaderText] = T(480);
  R.ReaderCaptions[flvReaderVideo] = T(615);
  R.ReaderCaptions[flvReaderAudio] = T(599);
  R.ReaderCaptions[flvReaderAttribute] = T(271);
  R.TextFile = T(479);
  R.TextFiles = T(480);
  R.AllFiles = T(500);
}

// Status texts 5..10: "Error - " and the detail.
std::string ErrorStatus(int32_t AId) { return T(7) + " - " + T(AId); }

// Removes every dot, not just a closing one: "Error - Not found." becomes "Error - Not found", but
// "a.b." becomes "ab". The text is taken by value, so the caller's string is left alone.
std::string WithoutDots(std::string AText) {
  std::erase(AText, '.');
  return AText;
}

}  // namespace

// Delegates to the constructor below, so that the group name callback is installed on both ways of
// construction.
TFileListViewSpr::TFileListViewSpr() : TFileListViewSpr(TFileListViewEnvironment::FromSystem()) {}

TFileListViewSpr::TFileListViewSpr(const TFileListViewEnvironment& AEnvironment)
    : TFileListView(AEnvironment) {
  // The callback captures nothing and calls a static method, so it holds no pointer to this list.
  // It looks the text up at the moment it is called, which means the category captions follow a
  // language switch even before SetLanguage runs again.
  SetGroupNameProc([](TFileListViewColumnType AColumnType, std::string& AText) {
    AText = ColumnGroupCaption(AColumnType);
  });
}

// Works in a fixed order: captions, export captions, filter and interface texts, status texts and
// popup items first, then the rebuilds that show them. With an empty table it returns before
// touching anything, because each lookup would give "" and wipe the texts now in place.
void TFileListViewSpr::SetLanguage() {
  if (LanguageTextCount() <= 0) return;
  // The lock covers all the steps up to the matching call near the end, so that setting the
  // captions one by one does not rebuild the header for each kind. A return added in between would
  // leave the list locked.
  SetColumnRebuildLock(true);
  // Counts through the enum by value, so the built-in kinds must follow one another from
  // flvColName to flvColLastBuiltIn. Kinds outside that range keep their captions.
  for (int32_t kind = flvColName; kind <= flvColLastBuiltIn; ++kind) {
    SetColumnCaption(static_cast<TFileListViewColumnType>(kind),
                     ColumnCaption(static_cast<TFileListViewColumnType>(kind)));
  }
  // A reference into the list's own export format, so the assignments below change it directly.
  // The array is indexed by the kind's numeric value.
  TFileListViewExportColumnFormats& formats = ExportFormat().ColumnFormats;
  for (int32_t kind = flvColName; kind <= flvColLastBuiltIn; ++kind) {
    const auto type = static_cast<TFileListViewColumnType>(kind);
    // The test is made for each kind on its own, so one caption from the settings does not stop
    // the others from following the language.
    if (!ExportColumnCaptionFromSettings(type)) {
      formats[static_cast<size_t>(kind)].Caption = ColumnCaption(type);
    }
  }

  TFileExtensionFilterObj& filter = FileExtensionFilter();
  filter.SetStrAllFiles(T(500));
  filter.SetStrDocuments(T(493));
  filter.SetStrFiles(T(10));
  filter.SetStrFonts(T(504));
  filter.SetStrImages(T(499));
  filter.SetStrTextFiles(T(480));

  TFileListViewStrRes& res = StrRes();
  ApplyStrRes(res);
  // Kinds run from 0 to kFlvCategoryCount - 1 and serve as index into both arrays, which therefore
  // need at least that many entries.
  for (int32_t kind = 0; kind < kFlvCategoryCount; ++kind) {
    res.CategoryNames[static_cast<size_t>(kind)] = GetFileKindNameSpr(kind);
    res.CategoryNamesPlural[static_cast<size_t>(kind)] = GetFileKindPluralNameSpr(kind);
  }

  // The position in this list is the status number, so the order must not change. Positions 0 to 3
  // are plain texts, 4 is the bare error word, and 5 to 10 add a detail to it: position 7 is the
  // text of 7, " - " and the text of 119. Only the detail at position 5 has its dots removed.
  StatusTexts() = {T(187),          T(266),          T(475),          T(453),
                   T(7),            WithoutDots(ErrorStatus(116)),    ErrorStatus(110),
                   ErrorStatus(119), ErrorStatus(111), ErrorStatus(112), ErrorStatus(113)};

  for (TFileListViewPopUpCustomItemRec& item : PopupCustomItems()) {
    // Items with a text id of 0 or less are not bound to the table and keep the caption they were
    // given.
    if (item.TextID > 0) item.Caption = T(item.TextID);
  }

  // Released before the rebuild, which the lock would otherwise hold back. The rebuild asks for
  // captions only, since a language switch changes neither the widths nor the number of columns.
  SetColumnRebuildLock(false);
  RebuildColumns(true, false, false);
  // Comes last so that the new menu is built from the interface texts and item captions set above.
  if (StandardPopupMenu() != nullptr) BuildPopupMenu();
}

// Sorts a kind in two stages: the switch names kinds one by one, and the range tests below take
// whole families by their place in the enum. The first match decides, and a kind that nothing
// matches gets the text of 189.
std::string TFileListViewSpr::ColumnGroupCaption(TFileListViewColumnType AColumnType) {
  // The second word of the family captions: text kinds, for example, get T2(479, 262).
  constexpr int32_t kProperty = 262;
  switch (AColumnType) {
    case flvColName:
    case flvColExt:
    case flvColPath:
    case flvColPathLength: return T(234);
    case flvColType:
    case flvColSize: return T(238);
    case flvColDate:
    case flvColDateModified:
    case flvColDateAccessed:
    case flvColDateCreated: return T(237);
    case flvColFolder:
    case flvColFileCountDirect:
    case flvColFolderCountDirect:
    case flvColFileCountAll:
    case flvColFolderCountAll:
    case flvColFolderLevel:
    case flvColFolderDeepness: return T(200);
    case flvColNumbering: return T(14);
    case flvColVolumeName: return T(253);
    case flvColAttributeHidden:
    case flvColAttributeReadOnly:
    case flvColAttributeRating:
    case flvColAttributeLink: return T(269);
    case flvColStatus: return T(194);
    default: break;
  }
  // The range tests depend on the enum order. A kind inserted between the first and last of a
  // family joins its group without a change here, while one added after the last falls through to
  // the later tests. Moving either end would regroup columns silently.
  if (AColumnType >= flvColTextEncoding && AColumnType <= flvColTextWordCount) {
    return T2(479, kProperty);
  }
  if (AColumnType >= flvColImageWidth && AColumnType <= flvColImageImgCount) {
    return T2(498, kProperty);
  }
  if (AColumnType >= flvColAudioArtist && AColumnType <= flvColAudioChannels) {
    return T2(600, kProperty);
  }
  if (AColumnType >= flvColVideoWidth && AColumnType <= flvColVideoFPS) {
    return T2(614, kProperty);
  }
  if (AColumnType >= flvColDocumentAuthor && AColumnType <= flvColDocumentPageCount) {
    return T2(492, kProperty);
  }
  if (AColumnType >= flvColCheckSumMD5 && AColumnType <= flvColCheckSumSHA2_512) return T(289);
  // Asked only after the built-in families, so a custom kind must not have a value inside one of
  // their ranges.
  if (IsCustomColumnKind(AColumnType)) return T(557);
  return T(189);
}

}  // namespace tally
