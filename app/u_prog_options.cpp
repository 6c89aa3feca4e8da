/*
 * Holds the export options of the file list as static tables and works on them in two directions.
 * DeclareSettingsContainer and DeclareCustomTabs walk the tables to create tabs and controls with
 * their defaults; OptionMappings, its two lookups and ConvertOptionValue lead from a stored value
 * back to a field of TFileListViewExportFormatInfo. Tab ids, control ids and section/key pairs tie
 * the tables together, so a number or key changed in one must be changed in the others. Each table
 * is built on its first call and then stays constant, which keeps the pointers handed out by the
 * lookups valid.
 */
#include "app/u_prog_options.h"

#include "app/QKTProgObj.h"
#include "controls/QKLGraphicsHelpers.h"
#include "controls/SettingsContainerSpr.h"
#include "core/QKLDateTime.h"
#include "filelist/FileListView.h"
#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tally {

// ---------------------------------------------------------------------------
// System-dependent defaults
// ---------------------------------------------------------------------------

std::string CatalogueDateFormat(const QLocale& ALocale) {
  // Qt writes date patterns in its own notation, so both patterns pass through QtToDateTimeFormat
  // before MakeDefaultDateFormat gets them. The date comes from the locale's short form, the time
  // from its long form. The result ends up as the default of the three date columns, through the
  // "$date" marker that ControlDefaultText resolves.
  const std::string shortDate = QtToDateTimeFormat(ALocale.dateFormat(QLocale::ShortFormat).toStdString());
  const std::string longTime = QtToDateTimeFormat(ALocale.timeFormat(QLocale::LongFormat).toStdString());
  return TFileListView::MakeDefaultDateFormat(shortDate, longTime);
}

// Prints the value with exactly one decimal and then swaps the point for ASeparator, which may
// have more than one character. With a comma as separator, 2.0 becomes "2,0" and 0.1 becomes
// "0,1".
std::string OneDecimalText(double AValue, const std::string& ASeparator) {
  char buffer[64];
  // The size argument bounds the output to the buffer, terminator included, so a very large value
  // is cut off instead of running past the end.
  std::snprintf(buffer, sizeof buffer, "%.1f", AValue);
  std::string text = buffer;
  const size_t dot = text.find('.');
  // snprintf takes its decimal character from the C locale, so a point need not be there. Without
  // the npos test, replace would throw std::out_of_range in that case; with it the text stays as
  // printed.
  if (dot != std::string::npos) text.replace(dot, 1, ASeparator);
  return text;
}

// Collects the defaults that can't stand in the constant tables because they depend on the
// machine. The caller supplies the monospace font, the locale supplies the date format and the
// decimal separator. The tables refer to these values by markers such as "$date" or "$font", which
// are replaced while the controls are declared.
TCatalogueDefaults CatalogueDefaultsFor(const QLocale& ALocale, const std::string& AMonospaceFontName,
                                        int32_t AMonospaceFontSize) {
  TCatalogueDefaults d;
  d.MonospaceFontName = AMonospaceFontName;
  d.MonospaceFontSize = AMonospaceFontSize;
  d.DateFormat = CatalogueDateFormat(ALocale);
  d.DecimalSeparator = ALocale.decimalPoint().toStdString();
  // OneDecimalText puts this text in place of the point. An empty separator would turn the default
  // margin 2.0 into "20", ten times the value.
  if (d.DecimalSeparator.empty()) d.DecimalSeparator = ".";
  return d;
}

// ---------------------------------------------------------------------------
// Reader groups
// ---------------------------------------------------------------------------

uint32_t ReaderGroupsOfColumnKind(TFileListViewColumnType AKind) {
  // Returns a bit mask of the reader groups that a column draws on, so a caller can combine the
  // masks of several columns with a bitwise or. The range tests below rely on the declaration
  // order of TFileListViewColumnType: a kind inserted between two bounds joins that group by
  // itself, while one added outside all ranges ends at orgNone.
  if (AKind == flvColVolumeName) return orgVolume;
  if (AKind >= flvColTextEncoding && AKind <= flvColTextWordCount) return orgText;
  if (AKind >= flvColImageWidth && AKind <= flvColImageImgCount) return orgImage;
  if (AKind >= flvColAudioArtist && AKind <= flvColAudioChannels) return orgAudio;
  if (AKind >= flvColVideoWidth && AKind <= flvColVideoFPS) return orgVideo;
  if (AKind >= flvColDocumentAuthor && AKind <= flvColDocumentPageCount) return orgDocument;
  // Rating and link are tested one by one, not as a range. The hidden and read-only columns match
  // no test here and so fall through to orgNone.
  if (AKind == flvColAttributeRating || AKind == flvColAttributeLink) return orgAttributes;
  if (AKind >= flvColCheckSumMD5 && AKind <= flvColCheckSumSHA2_512) return orgCheckSums;
  // A combined column can show the value of either kind of file, so it asks for both groups. The
  // combined duration follows separately because it pairs audio with video, not images with video.
  if (AKind >= flvColCombinedWidth && AKind <= flvColCombinedAspectRatio) return orgImage | orgVideo;
  if (AKind == flvColCombinedDuration) return orgAudio | orgVideo;
  // Reached by the columns that belong to no group, for instance name, size, path and the dates.
  return orgNone;
}

// ---------------------------------------------------------------------------
// Tables of the settings container
// ---------------------------------------------------------------------------

const std::vector<TOptGroupHead>& OptGroupHeads() {
  // Each row gives the tab id of a heading, its section name, its caption text id, the first and
  // last tab id below it and three display flags. A heading's id comes directly before those of
  // its children: 8 is the heading of the dates and 9 to 11 are its columns.
  // DeclareSettingsContainer doesn't read the first and last id but relies on this numbering, so a
  // new tab has to keep its id inside the run of its heading.
  static const std::vector<TOptGroupHead> heads = {
      {0, "columns_general", 14, 1, 7, true, false, false},
      {8, "columns_dates", 88, 9, 11, false, false, false},
      {12, "columns_folder", 200, 13, 19, false, false, false},
      {20, "columns_datamedium", 253, 21, 21, false, false, false},
      {22, "columns_audio", 598, 23, 33, false, false, false},
      {34, "columns_video", 614, 35, 39, false, false, false},
      {40, "columns_images", 499, 41, 47, false, false, false},
      {48, "columns_text", 478, 49, 54, false, false, false},
      {55, "columns_document", 493, 56, 58, false, false, false},
      {59, "columns_attributes", 271, 60, 63, false, false, false},
      {64, "columns_hashes", 288, 65, 72, false, false, false},
      {73, "columns_combinations", 803, 74, 77, false, false, false},
      {78, "table_structure", 809, 79, 83, false, true, true},
  };
  return heads;
}

namespace {
// Alignment numbers for the last column of the table below. They serve as the default of the
// alignment box and, written as text, as the default in OptionMappings, so they must stay within
// the 0 to 2 that ConvertOptionValue accepts.
constexpr int32_t L = 0;  // left
constexpr int32_t R = 1;  // right
// Picks tabs by number: 5 is the path, 13 the folder, 31 and 32 the audio sample rate and bit
// rate, 44 the colour depth, 49 and 50 the text encoding and BOM, 60 and 61 the hidden and
// read-only attributes. The answer is handed to AddTab. Renumbering the tabs means changing these
// cases too, since nothing links them to the table.
bool ChangesWhileInactive(int32_t ATab) {
  switch (ATab) {
    case 5: case 13: case 31: case 32: case 44: case 49: case 50: case 60: case 61: return true;
    default: return false;
  }
}
// The columns that are switched on by default: name (1), format (2), size (4) and path (5). Like
// the cases above, these are bare tab ids that must follow any renumbering.
bool DefaultActiveTab(int32_t ATab) { return ATab == 1 || ATab == 2 || ATab == 4 || ATab == 5; }
}  // namespace

// One entry for each column of the list. Besides the container itself, OptionMappings is built
// from it: every row yields a header mapping and an alignment mapping there, so a new row gets
// both without further code.
const std::vector<TOptColumnTab>& OptColumnTabs() {
  struct Row {
    int32_t tab;
    const char* section;
    int32_t caption;
    TFileListViewColumnType kind;
    int32_t header;
    int32_t headerId;
    int32_t alignId;
    int32_t align;
  };
  static const std::vector<TOptColumnTab> tabs = [] {
    // The caption names the tab in the settings, while the header is the default text over the
    // column in the list. They are often the same text id but may differ: tab 74 has caption 928
    // and header 543, the header that the plain image and video widths use too. headerId and
    // alignId are control ids and share one number space with the ids in OptControls, so they must
    // not collide with those or with each other.
    const Row rows[] = {
        {1, "column_name", 190, flvColName, 190, 4, 5, L},
        {2, "column_format", 241, flvColExt, 241, 6, 7, L},
        {3, "column_type", 191, flvColType, 191, 8, 9, L},
        {4, "column_size", 193, flvColSize, 193, 14, 15, R},
        {5, "column_path", 196, flvColPath, 196, 28, 29, L},
        {6, "column_pathlength", 249, flvColPathLength, 249, 30, 31, R},
        {7, "column_numbering", 571, flvColNumbering, 572, 32, 33, R},
        {9, "column_date_modified", 266, flvColDateModified, 266, 35, 36, L},
        {10, "column_date_created", 265, flvColDateCreated, 265, 38, 39, L},
        {11, "column_date_accessed", 267, flvColDateAccessed, 267, 41, 42, L},
        {13, "column_folder", 200, flvColFolder, 200, 47, 48, L},
        {14, "column_folderlevel", 250, flvColFolderLevel, 250, 49, 50, R},
        {15, "column_filecount_all", 247, flvColFileCountAll, 10, 51, 52, R},
        {16, "column_filecount_direct", 914, flvColFileCountDirect, 912, 53, 54, R},
        {17, "column_foldercount_all", 248, flvColFolderCountAll, 202, 55, 56, R},
        {18, "column_foldercount_direct", 915, flvColFolderCountDirect, 913, 57, 58, R},
        {19, "column_folderdeepness", 251, flvColFolderDeepness, 251, 59, 60, R},
        {21, "column_volume_name", 254, flvColVolumeName, 254, 61, 62, L},
        {23, "column_audio_artist", 602, flvColAudioArtist, 602, 63, 64, L},
        {24, "column_audio_title", 603, flvColAudioTitle, 603, 65, 66, L},
        {25, "column_audio_album", 604, flvColAudioAlbum, 604, 67, 68, L},
        {26, "column_audio_track", 605, flvColAudioTrack, 605, 71, 73, R},
        {27, "column_audio_duration", 606, flvColAudioDuration, 606, 76, 77, R},
        {28, "column_audio_year", 402, flvColAudioYear, 402, 79, 80, L},
        {29, "column_audio_genre", 607, flvColAudioGenre, 607, 81, 82, L},
        {30, "column_audio_comment", 608, flvColAudioComment, 608, 83, 84, L},
        {31, "column_audio_samplerate", 609, flvColAudioSampleRate, 609, 87, 88, R},
        {32, "column_audio_bitrate", 610, flvColAudioBitRate, 610, 91, 92, R},
        {33, "column_audio_channels", 611, flvColAudioChannels, 611, 93, 94, L},
        {35, "column_video_width", 543, flvColVideoWidth, 543, 95, 96, R},
        {36, "column_video_height", 544, flvColVideoHeight, 544, 98, 99, R},
        {37, "column_video_aspectratio", 545, flvColVideoAspectRatio, 545, 102, 103, L},
        {38, "column_video_duration", 606, flvColVideoDuration, 606, 107, 108, R},
        {39, "column_video_fps", 616, flvColVideoFPS, 934, 110, 111, R},
        {41, "column_image_width", 543, flvColImageWidth, 543, 112, 113, R},
        {42, "column_image_height", 544, flvColImageHeight, 544, 115, 116, R},
        {43, "column_image_aspectratio", 545, flvColImageAspectRatio, 545, 119, 120, L},
        {44, "column_image_colordepth", 551, flvColImageColorDepth, 551, 124, 125, R},
        {45, "column_image_resolution_x", 553, flvColImageResHoriz, 553, 128, 129, R},
        {46, "column_image_resolution_y", 554, flvColImageResVert, 554, 132, 133, R},
        {47, "column_image_imagecount", 555, flvColImageImgCount, 555, 134, 135, R},
        {49, "column_text_encoding", 242, flvColTextEncoding, 242, 138, 139, L},
        {50, "column_text_bom", 258, flvColTextBOM, 943, 142, 143, L},
        {51, "column_text_linebreaktype", 108, flvColTextLineBreakType, 101, 144, 145, L},
        {52, "column_text_linecount", 106, flvColTextLineCount, 105, 146, 147, R},
        {53, "column_text_charcount", 333, flvColTextCharCount, 332, 148, 149, R},
        {54, "column_text_wordcount", 335, flvColTextWordCount, 335, 150, 151, R},
        {56, "column_document_author", 617, flvColDocumentAuthor, 617, 152, 153, L},
        {57, "column_document_title", 603, flvColDocumentTitle, 603, 154, 155, L},
        {58, "column_document_pagecount", 537, flvColDocumentPageCount, 537, 156, 157, R},
        {60, "column_attribute_hidden", 275, flvColAttributeHidden, 275, 160, 161, L},
        {61, "column_attribute_readonly", 273, flvColAttributeReadOnly, 273, 164, 165, L},
        {62, "column_attribute_rating", 280, flvColAttributeRating, 280, 166, 167, R},
        {63, "column_attribute_link", 485, flvColAttributeLink, 485, 168, 169, L},
        {65, "column_hash_md5", 935, flvColCheckSumMD5, 935, 170, 171, L},
        {66, "column_hash_crc32", 936, flvColCheckSumCRC32, 936, 172, 173, L},
        {67, "column_hash_crc32b", 937, flvColCheckSumCRC32B, 937, 174, 175, L},
        {68, "column_hash_sha1", 938, flvColCheckSumSHA1, 938, 176, 177, L},
        {69, "column_hash_sha224", 939, flvColCheckSumSHA2_224, 939, 178, 179, L},
        {70, "column_hash_sha256", 940, flvColCheckSumSHA2_256, 940, 180, 181, L},
        {71, "column_hash_sha384", 941, flvColCheckSumSHA2_384, 941, 182, 183, L},
        {72, "column_hash_sha512", 942, flvColCheckSumSHA2_512, 942, 184, 185, L},
        {74, "column_combinations_width", 928, flvColCombinedWidth, 543, 186, 187, R},
        {75, "column_combinations_height", 929, flvColCombinedHeight, 544, 188, 189, R},
        {76, "column_combinations_aspectratio", 930, flvColCombinedAspectRatio, 545, 191, 192, L},
        {77, "column_combinations_duration", 931, flvColCombinedDuration, 606, 195, 196, R},
    };
    std::vector<TOptColumnTab> out;
    // Copies the rows and adds the two flags that are kept outside the table. The lambda runs
    // once, when the static is initialised, so this cost isn't repeated on later calls.
    for (const Row& r : rows) {
      out.push_back({r.tab, r.section, r.caption, r.kind, r.header, r.headerId, r.alignId, r.align,
                     DefaultActiveTab(r.tab), ChangesWhileInactive(r.tab)});
    }
    return out;
  }();
  return tabs;
}

// Searches the table from front to back and returns a pointer into the static vector, which the
// caller must not free. Null is a normal answer: headings and output tabs have no entry here, and
// DeclareSettingsContainer uses that to tell them from columns.
const TOptColumnTab* OptColumnTabOf(int32_t ATabId) {
  for (const TOptColumnTab& t : OptColumnTabs())
    if (t.TabId == ATabId) return &t;
  return nullptr;
}

const std::vector<TOptOutputTab>& OptOutputTabs() {
  // The tabs below the heading 78, "table_structure". They describe the output as a whole and not
  // one column, so they carry no column kind, header or alignment, and all of their controls come
  // from OptControls.
  static const std::vector<TOptOutputTab> tabs = {
      {79, "order_files", 832},
      {80, "order_columns", 830},
      {81, "additional_information", 810},
      {82, "grouping", 823},
      {83, "format_specific_options", 811},
  };
  return tabs;
}

namespace {

// Each item holds the stored number, the stored key and the caption text id. The order is that in
// which the items are added to the box and is independent of the numbers: "ratio" has the number 2
// but stands before "factor" with 1. Sort or insert freely, but keep the numbers, since they are
// what ConvertOptionValue checks and the setters write.
const std::vector<TOptItem> kAspectItems = {{0, "adaptive", 556}, {2, "ratio", 546}, {1, "factor", 558}};
const std::vector<TOptItem> kColorDepthItems = {{0, "bitdepth", 550}, {1, "colors", 518}, {2, "notation", 298}};
// The numbers 0 to 4 match the range that ocvResolution accepts. A sixth unit would also need that
// upper bound raised, or it would be read back as 0, "image".
const std::vector<TOptItem> kResolutionItems = {
    {0, "image", 945}, {1, "dpi", 944}, {2, "dpc", 946}, {3, "inch", 947}, {4, "cm", 948}};
const std::vector<TOptItem> kGroupOrderItems = {{0, "up", 321}, {1, "down", 322}, {2, "list", 828}};

// Shorthands for the control table.
TOptControl Label(int32_t ATab, int32_t ACaption, bool AAfterHeader = false) {
  // A label stores nothing, so its id is -1 and its key is empty. AAfterHeader moves it behind the
  // header and alignment controls of a column tab, which DeclareSettingsContainer inserts between
  // the two groups of controls.
  TOptControl c{ATab, -1, ockLabel, "", ACaption, 0, "", -1, {}};
  c.AfterHeader = AAfterHeader;
  return c;
}
TOptControl Check(int32_t ATab, int32_t AId, const char* AKey, int32_t ACaption, bool ADefault) {
  // The default is kept as the number 1 or 0 in the field that other kinds use for their number;
  // DeclareControl compares it with 1 to get the bool back.
  return {ATab, AId, ockCheckBox, AKey, ACaption, ADefault ? 1 : 0, "", -1, {}};
}
TOptControl LabeledEdit(int32_t ATab, int32_t AId, const char* AKey, int32_t ACaption, const char* ADefault,
                        int32_t ADefaultTextId = -1) {
  // With a text id of 0 or more, ADefault is ignored and the default is the program text of that
  // id, unless ADefault is the "$date" marker, which is tested first.
  return {ATab, AId, ockLabeledEdit, AKey, ACaption, 0, ADefault, ADefaultTextId, {}};
}
TOptControl IDCombo(int32_t ATab, int32_t AId, const char* AKey, int32_t ACaption, int32_t ADefaultInt,
                    const char* ADefault, const std::vector<TOptItem>& AItems) {
  // A negative caption id selects the variant without a caption. The default is given twice, as
  // number and as key, and both must name the same item, for example 0 and "adaptive".
  return {ATab, AId, ACaption < 0 ? ockIDComboNoCaption : ockIDCombo, AKey, ACaption, ADefaultInt, ADefault, -1,
          AItems};
}
TOptControl RadioGroup(int32_t ATab, int32_t AId, const char* AKey, int32_t ADefault) {
  return {ATab, AId, ockRadioGroup, AKey, -1, ADefault, "", -1, {}};
}
TOptControl RadioItem(int32_t ATab, int32_t AGroup, TOptItem AItem) {
  // AGroup is the control id of the radio group that the button belongs to, not its position. The
  // button itself has no id, because the chosen value is stored under the group. DeclareControl
  // reads value, key and caption from Items[0], so that one item must be there.
  TOptControl c{ATab, -1, ockRadioItem, AItem.Key, AItem.CaptionId, AItem.Value, "", -1, {AItem}};
  c.Group = AGroup;
  return c;
}
TOptControl NumberCombo(int32_t ATab, int32_t AId, const char* AKey, int32_t ACaption, int32_t ADefault,
                        int32_t AMin, int32_t AMax) {
  // AMin and AMax limit the numbers on offer; DeclareControl adds a fixed step of 1. As with
  // IDCombo, a negative caption id gives a box without a caption.
  TOptControl c{ATab, AId, ACaption < 0 ? ockNumberComboNoCaption : ockNumberCombo, AKey, ACaption, ADefault, "",
                -1, {}};
  c.Min = AMin;
  c.Max = AMax;
  return c;
}

}  // namespace

// All controls that differ from tab to tab. Within a tab, the order of the rows is the order in
// which the controls are added, apart from those marked AfterHeader; rows of different tabs don't
// affect each other. The item lists above are namespace-scope objects and are copied in on the
// first call, so that call must not come from the static initialisers of another source file,
// which might run before those lists exist.
const std::vector<TOptControl>& OptControls() {
  static const std::vector<TOptControl> controls = [] {
    std::vector<TOptControl> c;
    // Name
    c.push_back(Label(1, 241));
    c.push_back(Check(1, 1, "path", 791, false));
    c.push_back(Check(1, 2, "extension", 790, true));
    c.push_back(Check(1, 3, "link", 793, false));
    // Size
    c.push_back({4, 10, ockSizeTypeCombo, "unit", 299, sizeTypeBestUnit, "", -1, {}});
    c.push_back(Check(4, 11, "unit_show", 792, true));
    c.push_back(Check(4, 12, "thousandseparator", 794, true));
    c.push_back(NumberCombo(4, 13, "decimalplaces", 319, 3, 0, 12));
    // Path: the level and the length follow the radio items they belong to.
    c.push_back(Label(5, 241));
    // The group comes before its buttons because they refer to its id, 17. Default 0 selects
    // "full".
    c.push_back(RadioGroup(5, 17, "format", 0));
    c.push_back(RadioItem(5, 17, {0, "full", 795}));
    c.push_back(RadioItem(5, 17, {1, "directfolder", 796}));
    c.push_back(RadioItem(5, 17, {2, "short", 798}));
    c.push_back(RadioItem(5, 17, {3, "fromfolderlevel", 797}));
    // Stands between the buttons 3 and 4 so that it is added right behind "fromfolderlevel", the
    // choice it completes. The range runs from -7 to 7 and includes 0.
    c.push_back(NumberCombo(5, 22, "fromlevel", -1, 2, -7, 7));
    c.push_back(RadioItem(5, 17, {4, "maxcharlength", 926}));
    // An edit takes its default from the text "65"; the number 65 beside it isn't read by
    // DeclareControl for this kind. Change both together so that the row stays consistent.
    c.push_back({5, 24, ockEdit, "path_max_len", -1, 65, "65", -1, {}});
    c.push_back(Check(5, 25, "trailingpathdelimiter", 246, true));
    c.push_back(Check(5, 26, "name", 190, true));
    c.push_back(Check(5, 27, "extension", 245, true));
    // Dates
    c.push_back(LabeledEdit(9, 34, "format", 241, "$date"));
    c.push_back(LabeledEdit(10, 37, "format", 241, "$date"));
    c.push_back(LabeledEdit(11, 40, "format", 241, "$date"));
    // Folder
    c.push_back(RadioGroup(13, 43, "format", 1));
    c.push_back(RadioItem(13, 43, {1, "directfolder", 796}));
    c.push_back(RadioItem(13, 43, {2, "folderlevel", 927}));
    c.push_back(NumberCombo(13, 46, "level", -1, 1, -7, 7));
    // Audio
    c.push_back(Label(26, 241));
    c.push_back(Check(26, 70, "number_only", 799, false));
    c.push_back(Label(27, 241));
    c.push_back(Check(27, 75, "show_milliseconds", 404, false));
    // This label follows the header and the alignment, although the rows before it are placed
    // ahead of them. The width, height and aspect ratio tabs use the same flag for their labels.
    c.push_back(Label(27, 807, true));
    c.push_back(Label(31, 241));
    c.push_back(Check(31, 86, "unit_show", 792, true));
    c.push_back(Label(32, 241));
    c.push_back(Check(32, 90, "unit_show", 792, true));
    // Video
    c.push_back(Label(35, 804, true));
    c.push_back(Label(36, 805, true));
    // The same item list serves video (37), images (43) and the combined column (76), while each
    // has its own control id and therefore its own stored choice.
    c.push_back(IDCombo(37, 101, "format", 241, 0, "adaptive", kAspectItems));
    c.push_back(Label(37, 806, true));
    c.push_back(Label(38, 241));
    c.push_back(Check(38, 106, "show_milliseconds", 404, false));
    c.push_back(Label(38, 807, true));
    // Images
    c.push_back(Label(41, 804, true));
    c.push_back(Label(42, 805, true));
    c.push_back(IDCombo(43, 118, "format", 241, 0, "adaptive", kAspectItems));
    c.push_back(Label(43, 806, true));
    c.push_back(IDCombo(44, 122, "format", 241, 0, "bitdepth", kColorDepthItems));
    c.push_back(Check(44, 123, "unit", 792, false));
    c.push_back(IDCombo(45, 126, "format", 241, 0, "image", kResolutionItems));
    c.push_back(Check(45, 127, "unit", 792, true));
    c.push_back(IDCombo(46, 130, "format", 241, 0, "image", kResolutionItems));
    c.push_back(Check(46, 131, "unit", 792, true));
    // Text
    c.push_back(Label(49, 241));
    c.push_back(Check(49, 137, "bom", 258, false));
    // The default is left empty and the words come from the program texts 924 and 925, so they
    // follow the program's language. The two attribute tabs below use the same texts.
    c.push_back(LabeledEdit(50, 140, "yes", 800, "", 924));
    c.push_back(LabeledEdit(50, 141, "no", 801, "", 925));
    // Attributes
    c.push_back(LabeledEdit(60, 158, "yes", 800, "", 924));
    c.push_back(LabeledEdit(60, 159, "no", 801, "", 925));
    c.push_back(LabeledEdit(61, 162, "yes", 800, "", 924));
    c.push_back(LabeledEdit(61, 163, "no", 801, "", 925));
    // Combinations
    c.push_back(IDCombo(76, 190, "format", 241, 0, "adaptive", kAspectItems));
    c.push_back(Label(77, 241));
    c.push_back(Check(77, 194, "show_milliseconds", 404, false));
    // Order of files and of columns
    c.push_back(Label(79, 833));
    c.push_back(Label(80, 831));
    // The items are the column tabs themselves, with their tab ids as numbers, so every column can
    // be moved in this list.
    c.push_back({80, kOptIdColumnOrder, ockOrderedList, "column_order", -1, 0, "", -1, OptColumnOrderItems()});
    // Additional information
    c.push_back(Label(81, 813));
    c.push_back(Check(81, 268, "overallheading", 815, false));
    // The heading's default is program text 206. The check box before it, 268, is a separate
    // option with its own mapping, so text and switch are stored independently.
    c.push_back({81, 269, ockEdit, "overallheading_text", -1, 0, "", 206, {}});
    c.push_back(Check(81, 270, "columnheaders", 812, true));
    c.push_back(Label(81, 814));
    c.push_back(Check(81, 272, "number", 817, true));
    c.push_back(Check(81, 273, "size", 816, true));
    c.push_back(Check(81, 274, "linecount", 818, true));
    c.push_back(Check(81, 275, "charcount", 819, true));
    c.push_back(Check(81, 276, "wordcount", 820, true));
    c.push_back(Check(81, 277, "duration", 821, true));
    // Grouping
    c.push_back(Check(82, kOptIdGrouping, "grouping", 824, false));
    // Level one must name a column and starts with the file type. Levels two and three are built
    // with the extra "none" item and start on it, so the default is a single level of grouping.
    c.push_back(IDCombo(82, kOptIdGroupingCol1, "groupingcol1", -1, flvColType, "type", OptGroupingItems(false)));
    c.push_back(IDCombo(82, kOptIdGroupingCol2, "groupingcol2", -1, 0, "none", OptGroupingItems(true)));
    c.push_back(IDCombo(82, kOptIdGroupingCol3, "groupingcol3", -1, 0, "none", OptGroupingItems(true)));
    c.push_back(IDCombo(82, kOptIdGroupOrder, "group_order", 570, 0, "up", kGroupOrderItems));
    c.push_back(Check(82, kOptIdGroupHeaders, "group_headers", 826, true));
    c.push_back(Check(82, kOptIdGroupColumnHeaders, "column_headers", 827, true));
    c.push_back(Check(82, kOptIdGroupFileInfos, "file_infos", 829, true));
    // Format-specific settings
    c.push_back(Label(83, 822));
    return c;
  }();
  return controls;
}

// The default order of the columns, with the number column first and the path last. The numbers
// are the tab ids of OptColumnTabs, not column kinds: 13 is the folder tab. Each column tab
// appears here exactly once, and a new column needs an entry as well or it will be missing from
// the order list. The captions are mostly more specific than those of the tabs, because here the
// audio, video and image columns stand together without a heading.
const std::vector<TOptItem>& OptColumnOrderItems() {
  static const std::vector<TOptItem> items = {
      {7, "number", 571},           {1, "name", 190},
      {2, "format", 241},           {3, "type", 191},
      {4, "size", 193},             {6, "path_length", 249},
      {13, "folder", 200},          {14, "folder_level", 250},
      {9, "date_modified", 876},    {10, "date_created", 877},
      {11, "date_accessed", 878},   {15, "filecount_all", 247},
      {16, "filecount_direct", 914}, {17, "foldercount_all", 248},
      {18, "foldercount_direct", 915}, {19, "folder_deepness", 252},
      {21, "volume_name", 254},     {23, "audio_artist", 879},
      {24, "audio_title", 880},     {25, "audio_album", 881},
      {26, "audio_track", 882},     {27, "audio_duration", 883},
      {28, "audio_year", 884},      {29, "audio_genre", 885},
      {30, "audio_comment", 886},   {31, "audio_samplerate", 887},
      {32, "audio_bitrate", 888},   {33, "audio_channels", 889},
      {35, "video_width", 890},     {36, "video_height", 891},
      {37, "video_aspectratio", 892}, {38, "video_duration", 893},
      {39, "video_fps", 894},       {41, "image_width", 895},
      {42, "image_height", 896},    {43, "image_aspectratio", 897},
      {44, "image_colordepth", 898}, {45, "image_resx", 899},
      {46, "image_resy", 900},      {47, "image_imagecount", 901},
      {49, "text_encoding", 902},   {50, "text_bom", 903},
      {51, "text_linebreaktype", 905}, {52, "text_linecount", 906},
      {53, "text_charcount", 907},  {54, "text_wordcount", 908},
      {56, "document_author", 909}, {57, "document_title", 910},
      {58, "document_pagecount", 911}, {74, "combined_width", 916},
      {75, "combined_height", 917}, {76, "combined_aspectratio", 918},
      {77, "combined_duration", 919}, {60, "attribute_hidden", 920},
      {61, "attribute_readonly", 921}, {62, "attribute_rating", 922},
      {63, "attribute_link", 923},  {65, "checksum_md5", 949},
      {66, "checksum_crc32", 950},  {67, "checksum_crc32b", 951},
      {68, "checksum_sha1", 952},   {69, "checksum_sha224", 953},
      {70, "checksum_sha256", 954}, {71, "checksum_sha384", 955},
      {72, "checksum_sha512", 956}, {5, "path", 196},
  };
  return items;
}

// The numbers here are not tab ids, unlike those in OptColumnOrderItems: the folder is 7 here but
// 13 there, and the audio artist is 34 instead of 23. Don't exchange items between the two lists.
// The result is a fresh copy on each call, since it depends on AWithNone.
std::vector<TOptItem> OptGroupingItems(bool AWithNone) {
  static const std::vector<TOptItem> items = {
      {3, "type", 191},           {2, "ext", 241},
      {6, "path", 196},           {7, "folder", 200},
      {13, "path_length", 249},   {14, "folder_level", 250},
      {16, "volume_name", 254},   {34, "audio_artist", 879},
      {35, "audio_title", 880},   {36, "audio_album", 881},
      {39, "audio_year", 884},    {40, "audio_genre", 885},
      {42, "audio_samplerate", 887}, {43, "audio_bitrate", 888},
      {44, "audio_channels", 889}, {45, "video_width", 890},
      {46, "video_height", 891},  {27, "image_width", 895},
      {28, "image_height", 896},  {30, "image_colordepth", 898},
      {33, "image_imagecount", 901}, {20, "text_encoding", 902},
      {22, "text_encoding_bom", 904}, {21, "text_bom", 903},
      {23, "text_linebreaktype", 905}, {50, "document_author", 909},
      {51, "document_title", 910}, {53, "attribute_hidden", 920},
      {54, "attribute_readonly", 921}, {55, "attribute_rating", 922},
      {65, "combined_width", 916}, {66, "combined_height", 917},
  };
  std::vector<TOptItem> out;
  // "none" goes in front with the number 0, which no real column in this list uses. It matches the
  // default of 0 and "none" that the second and third grouping boxes are declared with.
  if (AWithNone) out.push_back({0, "none", 825});
  out.insert(out.end(), items.begin(), items.end());
  return out;
}

// Translates the stored key of a grouping box into the id of a column. Most keys are the same in
// both; two differ, so "image_imagecount" becomes "image_imgcount" and "text_encoding_bom" becomes
// "text_encodingwithbom". "none" gives an empty string, which a caller must take as no grouping at
// this level. An unknown key is passed through unchanged and not rejected.
std::string GroupingKeyToColumnId(const std::string& AKey) {
  if (AKey == "none") return "";
  if (AKey == "image_imagecount") return "image_imgcount";
  if (AKey == "text_encoding_bom") return "text_encodingwithbom";
  return AKey;
}

// ---------------------------------------------------------------------------
// Declaring the container
// ---------------------------------------------------------------------------

namespace {

// Works out the default text in a fixed order: the "$date" marker first, then a program text if
// the row names one, then the literal text of the row. Text id 924, for instance, wins over the
// empty literal of the "yes" edits. The program text is looked up at this moment, so the language
// must be set before the controls are declared.
std::string ControlDefaultText(const TOptControl& AControl, const TCatalogueDefaults& ADefaults) {
  const std::string text = AControl.DefaultText;
  if (text == "$date") return ADefaults.DateFormat;
  if (AControl.DefaultTextId >= 0) return Text(AControl.DefaultTextId);
  return text;
}

// Turns one table row into calls on the container. Kinds with items need two steps: the control is
// created first, and the id that comes back is used to attach the items. The switch has no default
// branch, so a new kind needs its own case here or its rows are silently passed over.
void DeclareControl(TSettingsContainerSpr& ASC, const TOptControl& C, const TCatalogueDefaults& ADefaults) {
  const std::string def = ControlDefaultText(C, ADefaults);
  switch (C.Kind) {
    case ockLabel: ASC.AddLabel(C.TabId, C.CaptionId); break;
    case ockCheckBox: ASC.AddCheckBox(C.TabId, C.Key, C.DefaultInt == 1, C.CaptionId, C.Id); break;
    // The text id goes along with the finished text, so the container also learns which program
    // text the default came from. It is -1 for a literal default.
    case ockLabeledEdit: ASC.AddLabeledEdit(C.TabId, C.Key, def, C.CaptionId, C.Id, C.DefaultTextId); break;
    case ockEdit: ASC.AddEdit(C.TabId, C.Key, def, C.Id, false, C.DefaultTextId); break;
    case ockRadioGroup: ASC.AddRadioGroup(C.TabId, C.Key, C.DefaultInt, C.Id); break;
    case ockRadioItem:
      // C.Group must be the id of a group added earlier, which the row order in OptControls
      // ensures.
      ASC.AddRadioButtonById(C.TabId, C.Group, C.Items[0].Value, C.Items[0].Key, C.Items[0].CaptionId);
      break;
    case ockNumberCombo:
      ASC.AddNumberComboBoxById(C.TabId, C.Key, C.DefaultInt, C.Min, C.Max, 1, C.CaptionId, C.Id);
      break;
    case ockNumberComboNoCaption:
      ASC.AddNumberComboBoxNoCaption(C.TabId, C.Key, C.DefaultInt, C.Min, C.Max, 1, C.Id);
      break;
    case ockSizeTypeCombo:
      ASC.AddSizeTypeComboBox(C.TabId, C.Key, static_cast<TSizeType>(C.DefaultInt), C.CaptionId, C.Id);
      break;
    case ockIDCombo:
    case ockIDComboNoCaption: {
      // Both variants return the id of the new box, and the items are attached to that returned id
      // and not to C.Id.
      const int32_t id = C.Kind == ockIDCombo
                             ? ASC.AddIDComboBoxById(C.TabId, C.Key, C.DefaultInt, def, C.CaptionId, C.Id)
                             : ASC.AddIDComboBoxNoCaption(C.TabId, C.Key, C.DefaultInt, def, C.Id);
      for (const TOptItem& item : C.Items) ASC.AddControlItem(id, item.Value, item.Key, item.CaptionId);
      break;
    }
    case ockOrderedList: {
      const int32_t id = ASC.AddOrderedIDList(C.TabId, C.Key, true, C.Id);
      for (const TOptItem& item : C.Items)
        ASC.AddOrderedIDListItem(C.TabId, id, item.Value, item.Key, item.CaptionId);
      break;
    }
  }
}

}  // namespace

// Adds all tabs in one pass over the ids from 0 up to, but not including, kOptTabCount. Each id is
// looked up as a heading, then as a column and at last as an output tab; an id found in none of
// the tables adds nothing. kOptTabCount must therefore be greater than the highest id in use, 83,
// or the last tabs would be left out. ASC should be empty of these tabs beforehand, since the
// function adds and doesn't replace.
void DeclareSettingsContainer(TSettingsContainerSpr& ASC, const TCatalogueDefaults& ADefaults) {
  const std::vector<TOptControl>& controls = OptControls();
  // Declares the controls of one tab that stand on one side of the header block. It scans the full
  // table each time and keeps the row order; the tables are small and this runs while the settings
  // are set up.
  const auto declareControlsOf = [&](int32_t ATab, bool AAfterHeader) {
    for (const TOptControl& c : controls)
      if (c.TabId == ATab && c.AfterHeader == AAfterHeader) DeclareControl(ASC, c, ADefaults);
  };
  const std::vector<TOptGroupHead>& heads = OptGroupHeads();
  const TOptGroupHead* openHead = nullptr;
  for (int32_t tab = 0; tab < kOptTabCount; ++tab) {
    const auto head = std::find_if(heads.begin(), heads.end(),
                                   [tab](const TOptGroupHead& h) { return h.TabId == tab; });
    if (head != heads.end()) {
      // A new heading ends the sub-tabs of the one before it. At tab 8 this closes the group
      // opened by tab 0, so that the date columns don't land below the general ones. The first
      // heading has nothing to close, hence the null test.
      if (openHead != nullptr) ASC.EndSubTabs();
      ASC.AddTab(head->CaptionId, head->Section, tab, false, head->DefaultOpen, scTabTypeLabel, 1, 0,
                 head->BoldCaption, head->SpaceBefore);
      // Points into the static heading table, not to the iterator's temporary, so it stays valid
      // in later passes. Its value matters merely as a sign that a group is open.
      openHead = &*head;
      continue;
    }
    if (const TOptColumnTab* column = OptColumnTabOf(tab)) {
      ASC.AddTab(column->CaptionId, column->Section, tab, column->DefaultActive, false, scTabTypeDefault, 0,
                 0, false, false, column->ChangesWhileInactive);
      // AddTab has already received the same flag as the tab's default; this call sets the state
      // itself, and the tab must exist for that.
      if (column->DefaultActive) ASC.SetTabActive(tab, true);
      // The order of the next four calls is the order on the tab: the column's own options, then
      // the header text, then the alignment, then the rows marked AfterHeader. For the audio
      // duration (27) this gives the milliseconds check box, header, alignment and finally the
      // label 807.
      declareControlsOf(tab, false);
      // Every column tab uses the keys "header" and "align"; it is the tab's section that keeps
      // them apart. OptionMappings relies on these two exact keys and on the same ids.
      ASC.AddLabeledEdit(tab, "header", Text(column->HeaderTextId), 789, column->HeaderId, column->HeaderTextId);
      ASC.AddAlignmentComboBox(tab, "align", column->Align, 528, column->AlignId);
      declareControlsOf(tab, true);
      continue;
    }
    for (const TOptOutputTab& output : OptOutputTabs()) {
      if (output.TabId != tab) continue;
      ASC.AddTab(output.CaptionId, output.Section, tab, false, false, scTabTypeLabel, 0, 0);
      // Output tabs have no header block, so a second call for AfterHeader rows isn't made; such a
      // row on one of these tabs would not be shown.
      declareControlsOf(tab, false);
    }
  }
  // No further heading follows to close the last group, so it is closed here. Without this, tabs
  // added later by the caller would be placed under "table_structure".
  if (openHead != nullptr) ASC.EndSubTabs();
}

// ---------------------------------------------------------------------------
// Custom tabs
// ---------------------------------------------------------------------------

namespace {

// The code page number of UTF-8, used as the default of the encoding boxes on the text and CSV
// tabs.
constexpr int32_t kUTF8CodePage = 65001;

// The helpers from here on fill the row of a custom control in the order kind, key, caption id,
// default text, default number and whether it stands beside the control before it. Headings have
// no key, and DeclareCustomTabs records no id for them.
TOptCustomControl Heading(int32_t ACaption) { return {ocuHeading, "", ACaption, "", 0, false}; }
TOptCustomControl Edit(const char* AKey, int32_t ACaption, const char* ADefault, bool ABeside = false) {
  return {ocuEdit, AKey, ACaption, ADefault, 0, ABeside};
}
TOptCustomControl CheckBox(const char* AKey, int32_t ACaption, bool AOn) {
  return {ocuCheckBox, AKey, ACaption, "", AOn ? 1 : 0, false};
}
TOptCustomControl FontName(const char* AKey, const char* ADefault) {
  // The caption id is fixed, as all font boxes share one caption; the colour helper below does the
  // same.
  return {ocuFontName, AKey, 503, ADefault, 0, false};
}
TOptCustomControl Color(const char* AKey, const char* ADefault) { return {ocuColor, AKey, 517, ADefault, 0, false}; }
TOptCustomControl Encoding() { return {ocuEncoding, "encoding", 242, "", kUTF8CodePage, false}; }

}  // namespace

// The tabs for the export formats, with name, two text ids and controls. Keys need to be unique
// within a tab but not across tabs: "fontname" occurs for HTML, image and print. Ids and mappings
// are therefore looked up by tab name and key together. The preview fonts, the encoding and the
// BOM switch have no row in OptionMappings, so OptionMappingOfCustom returns null for them and a
// caller must read them in another way.
const std::vector<TOptCustomTab>& OptCustomTabs() {
  static const std::vector<TOptCustomTab> tabs = {
      {"export_text",
       478,
       855,
       {Heading(861), Edit("paddingcharacter", 842, " "), Edit("horizontalseparator", 843, "-"),
        Edit("verticalseparator", 844, "  "), Heading(808), CheckBox("inserthorizontallines", 845, true),
        Heading(15), FontName("preview_fontname", "$font"), Edit("preview_fontsize", 506, "$size"), Heading(181),
        Encoding(), CheckBox("bom", 257, false)}},
      {"export_html",
       932,
       858,
       {Heading(863), {ocuRadioGroup, "formattinglevel", -1, "", 2, false}, {ocuRadioItem, "0", 850, "", 0, false},
        {ocuRadioItem, "1", 851, "", 1, false}, {ocuRadioItem, "2", 852, "", 2, false}, Heading(503),
        FontName("fontname", "Arial"), Edit("fontsize", 506, "12px", true), Color("color_font", "#000000"),
        Edit("linespacing", 532, "1.5", true), Heading(562), Color("color_background", "#FFFFFF"), Heading(15),
        FontName("preview_fontname", "$font"), Edit("preview_fontsize", 506, "$size", true)}},
      {"export_csv",
       933,
       859,
       {Heading(864), Edit("fieldseparator", 846, ";"), Edit("quotecharacter", 848, "\""),
        {ocuLabel, "", 847, "", 0, false}, Heading(808), CheckBox("quoteonlyifnecessary", 849, true), Heading(15),
        FontName("preview_fontname", "$font"), Edit("preview_fontsize", 506, "$size"), Heading(181), Encoding(),
        CheckBox("bom", 257, false)}},
      {"export_image",
       498,
       857,
       {Heading(503), FontName("fontname", "Arial"), Edit("fontsize", 506, "11", true),
        Color("color_font", "#000000"), Edit("linespacing", 532, "0", true), Heading(562),
        Color("color_background", "#FFFFFF"), Heading(560), Edit("margin_top", 521, "15"),
        Edit("margin_left", 524, "15", true), Edit("margin_bottom", 523, "15"),
        Edit("margin_right", 525, "15", true), Heading(19), CheckBox("textstyle", 853, false)}},
      {"export_print",
       182,
       856,
       {Heading(503), FontName("fontname", "Arial"), Edit("fontsize", 506, "11", true),
        Color("color_font", "#000000"), Edit("linespacing", 532, "$spacing", true), Heading(538),
        Edit("margin_top", 521, "$margin"), Edit("margin_left", 524, "$margin", true),
        Edit("margin_bottom", 523, "$margin"), Edit("margin_right", 525, "$margin", true), Heading(19),
        CheckBox("textstyle", 854, false)}},
  };
  return tabs;
}

// Resolves the markers of the custom tabs. The print spacing 0.1 and margin 2.0 are written with
// the locale's separator, so a locale with a decimal comma shows "0,1" and "2,0". Text that is no
// marker is returned as it stands, and a misspelt marker would therefore appear in the control.
std::string CustomDefaultText(const TOptCustomControl& AControl, const TCatalogueDefaults& ADefaults) {
  const std::string text = AControl.DefaultText;
  if (text == "$font") return ADefaults.MonospaceFontName;
  if (text == "$size") return std::to_string(ADefaults.MonospaceFontSize);
  if (text == "$spacing") return OneDecimalText(0.1, ADefaults.DecimalSeparator);
  if (text == "$margin") return OneDecimalText(2.0, ADefaults.DecimalSeparator);
  return text;
}

// Creates the export tabs in ASP and returns the ids assigned to the controls, keyed by tab name
// and control key. These ids are chosen at run time, unlike the fixed ones in OptControls, so the
// returned map is the link from a table row to its control; the caller has to keep it.
TCustomControlIds DeclareCustomTabs(TQKTProgObj& ASP, const TCatalogueDefaults& ADefaults) {
  TCustomControlIds ids;
  for (const TOptCustomTab& tab : OptCustomTabs()) {
    const int32_t t = ASP.AddCustomTabById(tab.CaptionId, tab.Name);
    // The description is passed as an offset from kProgramTextBase, while the tab caption above is
    // passed as the full text id. The caption of a radio item is an offset as well.
    ASP.SetCustomTabDescription(t, tab.MenuCaptionId - kProgramTextBase);
    // Starts again for each tab, so radio items can't attach themselves to a group of the tab
    // before.
    int32_t group = -1;
    for (const TOptCustomControl& c : tab.Controls) {
      const int32_t indent = c.Beside ? kCustomBesideIndent : 0;
      const std::string def = CustomDefaultText(c, ADefaults);
      // Stays -1 for headings, labels and radio items, which hold no value of their own; the test
      // after the switch then keeps them out of the map.
      int32_t id = -1;
      switch (c.Kind) {
        case ocuHeading: ASP.AddCustomLabelById(t, c.CaptionId, true, false, 0, 0); break;
        case ocuLabel: ASP.AddCustomLabelById(t, c.CaptionId, false, false, 0, 0); break;
        case ocuEdit:
          id = ASP.AddCustomComboEditById(t, c.CaptionId, true, c.Key, def, c.Beside, indent, kCustomEditWidth);
          break;
        case ocuCheckBox:
          id = ASP.AddCustomCheckBoxById(t, c.CaptionId, false, c.Key, c.DefaultInt == 1, c.Beside, indent);
          break;
        case ocuFontName:
          id = ASP.AddCustomFontNameBox(t, c.CaptionId, true, c.Key, def, c.Beside, indent, kCustomEditWidth);
          break;
        case ocuEncoding:
          id = ASP.AddCustomEncodingBox(t, c.CaptionId, true, c.Key, c.DefaultInt, c.Beside, indent,
                                        kCustomEditWidth);
          break;
        case ocuColor:
          id = ASP.AddCustomColorEdit(t, c.CaptionId, true, c.Key, def, c.Beside, indent, kCustomEditWidth);
          break;
        case ocuRadioGroup:
          // Remembers the group for the items that follow. A group row must come before its items
          // in the table, otherwise they would be added with group -1.
          group = id = ASP.AddCustomRadioGroup(t, c.Key, c.DefaultInt);
          break;
        case ocuRadioItem:
          // For an item, the fields of the row mean something else: DefaultInt is the value that
          // the button stands for, not a default. The group's own DefaultInt chooses the button,
          // so "formattinglevel" with 2 starts on the item with value 2.
          ASP.AddCustomRadioItem(t, group, c.CaptionId - kProgramTextBase, c.DefaultInt, c.Key,
                                 c.Beside, indent, 0);
          break;
      }
      // The combined key is needed since several tabs use the same control key, and with the plain
      // key a later tab would overwrite the ids of an earlier one.
      if (id >= 0 && c.Kind != ocuRadioItem) ids[CustomKey(tab.Name, c.Key)] = id;
    }
  }
  return ids;
}

// ---------------------------------------------------------------------------
// Mapping
// ---------------------------------------------------------------------------

namespace {

// Upper limit for margins and line spacings of the image and print export; negative values are
// raised to 0.
constexpr int32_t kMaxMargin = 1000;

using F = TFileListViewExportFormatInfo;
using V = TOptValue;

}  // namespace

// Turns a raw setting into the value that a setter can store. Text, Int and Bool are always filled
// from the input, and the conversion then replaces or adds what its kind needs. Bad input never
// raises an error here but falls back, either to a constant or to ADefaultText. That default is
// read for alignment, colour, float, margin and font size and ignored for the other kinds, so
// those five need a usable one in the mapping.
TOptValue ConvertOptionValue(TOptConversion AConversion, const std::string& AText, int32_t AInt,
                             const std::string& ADefaultText) {
  TOptValue v;
  v.Text = AText;
  v.Int = AInt;
  // Exactly 1 counts as on; 0, -1 and 2 are all off.
  v.Bool = AInt == 1;
  switch (AConversion) {
    case ocvBool:
    case ocvInt:
    case ocvText:
      // Taken over without a range check. A setter that needs limits has to apply them itself, as
      // the one for the HTML formatting level does.
      break;
    case ocvSizeType:
      // Depends on sizeTypeBestUnit and sizeTypeTB being the lowest and highest value of
      // TSizeType. Anything outside becomes the best unit.
      v.Int = (AInt >= sizeTypeBestUnit && AInt <= sizeTypeTB) ? AInt : sizeTypeBestUnit;
      break;
    case ocvAlignment:
      // An alignment outside 0 to 2 goes back to the default of its column and not to a common
      // one. A stored 5 for the size column, whose default text is "1", gives 1; for the name
      // column it gives 0.
      v.Int = (AInt >= 0 && AInt <= 2) ? AInt : StrToIntDef(ADefaultText, 0);
      break;
    case ocvAspectRatio:
    case ocvColorDepth:
      v.Int = (AInt >= 0 && AInt <= 2) ? AInt : 0;
      break;
    case ocvResolution:
      v.Int = (AInt >= 0 && AInt <= 4) ? AInt : 0;
      break;
    case ocvColor: {
      const std::string t = Trim(AText);
      const std::string d = Trim(ADefaultText);
      // Builds the fallback first, because it is needed twice below. A default that isn't "#" plus
      // six characters is itself replaced by "#000000".
      const TColor fallback = HexToColorDef(d.size() == 7 && d[0] == '#' ? d : std::string("#000000"), 0);
      // Just the form is tested here: seven characters after trimming, starting with "#". So "
      // #FF0000 " is read as a colour, while "#F00" and "red" give the fallback. Wrong digits in a
      // text of the right form are left to HexToColorDef, which gets the same fallback.
      v.Color = (t.size() == 7 && t[0] == '#') ? HexToColorDef(t, fallback) : fallback;
      break;
    }
    case ocvFloat:
    case ocvFloatMargin:
    case ocvMargin: {
      double f = 0;
      // Parsing may succeed and still give infinity or NaN, which no clamp can turn into a useful
      // margin, so both count as unreadable and the default is taken.
      if (!TryStrToFloatAnySeparator(AText, f) || !std::isfinite(f))
        f = StrToFloatAnySeparator(ADefaultText, 0);
      // Margins are held between 0 and kMaxMargin: "-3" becomes 0 and "1500" becomes 1000. This
      // also applies to a value that came from the default text.
      if (AConversion != ocvFloat) f = std::clamp(f, 0.0, static_cast<double>(kMaxMargin));
      v.Float = f;
      // Clamping to plus or minus 1e9 keeps the cast inside int32_t, where a larger double would
      // be undefined behaviour. nearbyint follows the current rounding mode, by default to the
      // nearest even number on a tie, so 2.5 gives 2 and 3.5 gives 4. Float keeps the unrounded
      // value.
      v.Int = static_cast<int32_t>(std::nearbyint(std::clamp(f, -1e9, 1e9)));
      break;
    }
    case ocvFontSize: {
      // A size the renderer cannot sensibly draw (fontsize=100000 in a
      // settings file) would make a picture no program opens.
      double f = 0;
      // Sizes that round to 0 or less count as unreadable and take the default, so "0", "-5" and
      // "0.4" don't turn into the smallest font. A value such as "0.6" rounds to 1 and goes on to
      // the limits below.
      if (!TryStrToFloatAnySeparator(AText, f) || !std::isfinite(f) || std::nearbyint(f) <= 0)
        f = StrToFloatAnySeparator(ADefaultText, 0);
      // Unlike a size of 0, one that is too large isn't replaced by the default but reduced to
      // kFontSizeMax.
      v.Int = static_cast<int32_t>(std::nearbyint(std::clamp(f, double{kFontSizeMin}, double{kFontSizeMax})));
      // Set from the rounded number so that both fields agree, whichever one a setter reads.
      v.Float = v.Int;
      break;
    }
  }
  return v;
}

// Connects each stored option with the field it controls. A row holds the place of the option
// (section and key, plus control id for the container), two names for the target, the conversion
// and the setter. To apply a row, pass its conversion and default text with the raw value to
// ConvertOptionValue and give the result to the setter. The setter may be null, so test it before
// the call.
const std::vector<TOptMapping>& OptionMappings() {
  static const std::vector<TOptMapping> mappings = [] {
    std::vector<TOptMapping> m;
    // Rows for the settings container. ARecord repeats as text the field that the setter writes,
    // and the compiler can't compare the two, so change them together. The default text is empty,
    // because the conversions used in these rows don't read it.
    const auto sc = [&m](const char* ASection, const char* AKey, int32_t AId, const char* APart,
                         const char* ARecord, TOptConversion AConv, TOptSetter ASet) {
      m.push_back({false, ASection, AKey, AId, APart, ARecord, AConv, "", ASet});
    };
    // Rows for the export tabs. Their control ids are assigned at run time by DeclareCustomTabs,
    // so -1 is stored and the row is found by tab and key. The default is given as text and in the
    // notation with a point, independent of the locale.
    const auto cu = [&m](const char* ATab, const char* AKey, const char* APart, const char* ARecord,
                         TOptConversion AConv, const char* ADefault, TOptSetter ASet) {
      m.push_back({true, ATab, AKey, -1, APart, ARecord, AConv, ADefault, ASet});
    };
    // clang-format off
    sc("column_name", "path", 1, "NameWithPath", "NameWithPath", ocvBool, [](F& f, const V& v) { f.NameWithPath = v.Bool; });
    sc("column_name", "extension", 2, "NameWithExtension", "NameWithExtension", ocvBool, [](F& f, const V& v) { f.NameWithExtension = v.Bool; });
    sc("column_name", "link", 3, "NameAsLink", "NameAsLink", ocvBool, [](F& f, const V& v) { f.NameAsLink = v.Bool; });
    sc("column_size", "unit", 10, "SizeType", "SizeType", ocvSizeType, [](F& f, const V& v) { f.SizeType = static_cast<TSizeType>(v.Int); });
    sc("column_size", "unit_show", 11, "SizeShowUnit", "SizeShowUnit", ocvBool, [](F& f, const V& v) { f.SizeShowUnit = v.Bool; });
    sc("column_size", "thousandseparator", 12, "SizeThousandSeparator", "SizeThousandSeparator", ocvBool, [](F& f, const V& v) { f.SizeThousandSeparator = v.Bool; });
    sc("column_size", "decimalplaces", 13, "SizeDecimalPlaces", "SizeDecimalPlaces", ocvInt, [](F& f, const V& v) { f.SizeDecimalPlaces = v.Int; });
    sc("column_path", "format", 17, "PathFormat", "PathFormat", ocvInt, [](F& f, const V& v) { f.PathFormat = v.Int; });
    sc("column_path", "fromlevel", 22, "PathFromLevel", "PathFromLevel", ocvInt, [](F& f, const V& v) { f.PathFromLevel = v.Int; });
    // The control is a text edit, but ocvInt reads the number argument. The caller has to parse
    // the text first and pass the result as AInt.
    sc("column_path", "path_max_len", 24, "PathMaxLength", "PathMaxLength", ocvInt, [](F& f, const V& v) { f.PathMaxLength = v.Int; });
    sc("column_path", "trailingpathdelimiter", 25, "PathTrailingDelimiter", "PathTrailingDelimiter", ocvBool, [](F& f, const V& v) { f.PathTrailingDelimiter = v.Bool; });
    sc("column_path", "name", 26, "PathWithName", "PathWithName", ocvBool, [](F& f, const V& v) { f.PathWithName = v.Bool; });
    sc("column_path", "extension", 27, "PathWithExtension", "PathWithExtension", ocvBool, [](F& f, const V& v) { f.PathWithExtension = v.Bool; });
    sc("column_date_modified", "format", 34, "DateModifiedFormat", "DateFormatModified", ocvText, [](F& f, const V& v) { f.DateFormatModified = v.Text; });
    sc("column_date_created", "format", 37, "DateCreatedFormat", "DateFormatCreated", ocvText, [](F& f, const V& v) { f.DateFormatCreated = v.Text; });
    sc("column_date_accessed", "format", 40, "DateAccessedFormat", "DateFormatAccessed", ocvText, [](F& f, const V& v) { f.DateFormatAccessed = v.Text; });
    // "format" (43) and "level" (46) of the folder column share one field:
    // the window combines them (FolderLevel rule), so they have no setter.
    sc("column_folder", "format", kOptIdFolderFormat, "FolderLevel", "FolderColumnLevel", ocvInt, nullptr);
    sc("column_folder", "level", kOptIdFolderLevel, "FolderLevel", "FolderColumnLevel", ocvInt, nullptr);
    sc("column_audio_track", "number_only", 70, "AudioTrackNumberOnly", "TrackNumberOnly", ocvBool, [](F& f, const V& v) { f.TrackNumberOnly = v.Bool; });
    sc("column_audio_duration", "show_milliseconds", 75, "AudioDurationShowMilliseconds", "AudioDurationMilliseconds", ocvBool, [](F& f, const V& v) { f.AudioDurationMilliseconds = v.Bool; });
    sc("column_audio_samplerate", "unit_show", 86, "AudioSampleRateShowUnit", "SampleRateShowUnit", ocvBool, [](F& f, const V& v) { f.SampleRateShowUnit = v.Bool; });
    sc("column_audio_bitrate", "unit_show", 90, "AudioBitRateShowUnit", "BitRateShowUnit", ocvBool, [](F& f, const V& v) { f.BitRateShowUnit = v.Bool; });
    sc("column_video_aspectratio", "format", 101, "VideoAspectRatioFormat", "VideoAspectRatioFormat", ocvAspectRatio, [](F& f, const V& v) { f.VideoAspectRatioFormat = v.Int; });
    sc("column_video_duration", "show_milliseconds", 106, "VideoDurationShowMilliseconds", "VideoDurationMilliseconds", ocvBool, [](F& f, const V& v) { f.VideoDurationMilliseconds = v.Bool; });
    sc("column_image_aspectratio", "format", 118, "ImageAspectRatioFormat", "ImageAspectRatioFormat", ocvAspectRatio, [](F& f, const V& v) { f.ImageAspectRatioFormat = v.Int; });
    sc("column_image_colordepth", "format", 122, "ImageColorDepthFormat", "ColorDepthFormat", ocvColorDepth, [](F& f, const V& v) { f.ColorDepthFormat = v.Int; });
    sc("column_image_colordepth", "unit", 123, "ImageColorDepthShowUnit", "ColorDepthShowUnit", ocvBool, [](F& f, const V& v) { f.ColorDepthShowUnit = v.Bool; });
    sc("column_image_resolution_x", "format", 126, "ImageResHorizUnit", "ResolutionXFormat", ocvResolution, [](F& f, const V& v) { f.ResolutionXFormat = v.Int; });
    sc("column_image_resolution_x", "unit", 127, "ImageResHorizShowUnit", "ResolutionXShowUnit", ocvBool, [](F& f, const V& v) { f.ResolutionXShowUnit = v.Bool; });
    sc("column_image_resolution_y", "format", 130, "ImageResVertUnit", "ResolutionYFormat", ocvResolution, [](F& f, const V& v) { f.ResolutionYFormat = v.Int; });
    sc("column_image_resolution_y", "unit", 131, "ImageResVertShowUnit", "ResolutionYShowUnit", ocvBool, [](F& f, const V& v) { f.ResolutionYShowUnit = v.Bool; });
    sc("column_text_encoding", "bom", 137, "EncodingWithBom", "EncodingWithBOM", ocvBool, [](F& f, const V& v) { f.EncodingWithBOM = v.Bool; });
    sc("column_text_bom", "yes", 140, "BomYesText", "BOMYesText", ocvText, [](F& f, const V& v) { f.BOMYesText = v.Text; });
    sc("column_text_bom", "no", 141, "BomNoText", "BOMNoText", ocvText, [](F& f, const V& v) { f.BOMNoText = v.Text; });
    sc("column_attribute_hidden", "yes", 158, "HiddenYesText", "HiddenYesText", ocvText, [](F& f, const V& v) { f.HiddenYesText = v.Text; });
    sc("column_attribute_hidden", "no", 159, "HiddenNoText", "HiddenNoText", ocvText, [](F& f, const V& v) { f.HiddenNoText = v.Text; });
    sc("column_attribute_readonly", "yes", 162, "ReadOnlyYesText", "ReadOnlyYesText", ocvText, [](F& f, const V& v) { f.ReadOnlyYesText = v.Text; });
    sc("column_attribute_readonly", "no", 163, "ReadOnlyNoText", "ReadOnlyNoText", ocvText, [](F& f, const V& v) { f.ReadOnlyNoText = v.Text; });
    sc("column_combinations_aspectratio", "format", 190, "CombinedAspectRatioFormat", "CombinedAspectRatioFormat", ocvAspectRatio, [](F& f, const V& v) { f.CombinedAspectRatioFormat = v.Int; });
    sc("column_combinations_duration", "show_milliseconds", 194, "CombinedDurationShowMilliseconds", "CombinedDurationMilliseconds", ocvBool, [](F& f, const V& v) { f.CombinedDurationMilliseconds = v.Bool; });
    sc("additional_information", "overallheading", 268, "OverallHeading", "OverallHeading", ocvBool, [](F& f, const V& v) { f.OverallHeading = v.Bool; });
    sc("additional_information", "overallheading_text", 269, "OverallHeadingText", "OverallHeadingText", ocvText, [](F& f, const V& v) { f.OverallHeadingText = v.Text; });
    sc("additional_information", "columnheaders", 270, "ShowColumnHeaders", "ColumnHeaders", ocvBool, [](F& f, const V& v) { f.ColumnHeaders = v.Bool; });
    sc("additional_information", "number", 272, "TotalFileCount", "TotalsCount", ocvBool, [](F& f, const V& v) { f.TotalsCount = v.Bool; });
    sc("additional_information", "size", 273, "TotalFileSize", "TotalsSize", ocvBool, [](F& f, const V& v) { f.TotalsSize = v.Bool; });
    sc("additional_information", "linecount", 274, "TotalLineCount", "TotalsLineCount", ocvBool, [](F& f, const V& v) { f.TotalsLineCount = v.Bool; });
    sc("additional_information", "charcount", 275, "TotalCharCount", "TotalsCharCount", ocvBool, [](F& f, const V& v) { f.TotalsCharCount = v.Bool; });
    sc("additional_information", "wordcount", 276, "TotalWordCount", "TotalsWordCount", ocvBool, [](F& f, const V& v) { f.TotalsWordCount = v.Bool; });
    sc("additional_information", "duration", 277, "TotalDuration", "TotalsDuration", ocvBool, [](F& f, const V& v) { f.TotalsDuration = v.Bool; });
    sc("grouping", "group_headers", kOptIdGroupHeaders, "GroupHeaders", "GroupHeadings", ocvBool, [](F& f, const V& v) { f.GroupHeadings = v.Bool; });
    sc("grouping", "column_headers", kOptIdGroupColumnHeaders, "GroupColumnHeaders", "GroupColumnHeaders", ocvBool, [](F& f, const V& v) { f.GroupColumnHeaders = v.Bool; });
    sc("grouping", "file_infos", kOptIdGroupFileInfos, "GroupFileInfos", "GroupTotals", ocvBool, [](F& f, const V& v) { f.GroupTotals = v.Bool; });

    cu("export_text", "paddingcharacter", "TxtPaddingChar", "TxtFillCharacter", ocvText, " ", [](F& f, const V& v) { f.TxtFillCharacter = v.Text; });
    cu("export_text", "horizontalseparator", "TxtHorizontalSeparator", "TxtHorizontalSeparator", ocvText, "-", [](F& f, const V& v) { f.TxtHorizontalSeparator = v.Text; });
    cu("export_text", "verticalseparator", "TxtVerticalSeparator", "TxtVerticalSeparator", ocvText, "  ", [](F& f, const V& v) { f.TxtVerticalSeparator = v.Text; });
    cu("export_text", "inserthorizontallines", "TxtHorizontalLines", "TxtHorizontalLines", ocvBool, "1", [](F& f, const V& v) { f.TxtHorizontalLines = v.Bool; });
    cu("export_csv", "fieldseparator", "CsvFieldSeparator", "CsvFieldSeparator", ocvText, ";", [](F& f, const V& v) { f.CsvFieldSeparator = v.Text; });
    cu("export_csv", "quotecharacter", "CsvQuoteChar", "CsvQuoteCharacter", ocvText, "\"", [](F& f, const V& v) { f.CsvQuoteCharacter = v.Text; });
    cu("export_csv", "quoteonlyifnecessary", "CsvQuoteOnlyIfNecessary", "CsvQuoteOnlyIfNecessary", ocvBool, "1", [](F& f, const V& v) { f.CsvQuoteOnlyIfNecessary = v.Bool; });
    // ocvInt passes any number through, so the setter limits it to the three levels on offer: 7
    // becomes 2 and -1 becomes 0.
    cu("export_html", "formattinglevel", "HtmlFormattingLevel", "HtmlFormattingLevel", ocvInt, "2", [](F& f, const V& v) { f.HtmlFormattingLevel = std::clamp(v.Int, 0, 2); });
    cu("export_html", "fontname", "HtmlFontName", "HtmlFontName", ocvText, "Arial", [](F& f, const V& v) { f.HtmlFontName = v.Text; });
    // Kept as text because the size carries a unit, as in "12px". The image and print sizes are
    // plain numbers and go through ocvFontSize with its limits.
    cu("export_html", "fontsize", "HtmlFontSize", "HtmlFontSize", ocvText, "12px", [](F& f, const V& v) { f.HtmlFontSize = v.Text; });
    cu("export_html", "color_font", "HtmlFontColor", "HtmlFontColor", ocvColor, "#000000", [](F& f, const V& v) { f.HtmlFontColor = v.Color; });
    cu("export_html", "linespacing", "HtmlLineSpacing", "HtmlLineSpacing", ocvText, "1.5", [](F& f, const V& v) { f.HtmlLineSpacing = v.Text; });
    cu("export_html", "color_background", "HtmlBackgroundColor", "HtmlBackgroundColor", ocvColor, "#FFFFFF", [](F& f, const V& v) { f.HtmlBackgroundColor = v.Color; });
    cu("export_image", "textstyle", "ImageUseTextStyle", "ImageTextStyle", ocvBool, "0", [](F& f, const V& v) { f.ImageTextStyle = v.Bool; });
    cu("export_image", "fontname", "ImageFontName", "ImageFontName", ocvText, "Arial", [](F& f, const V& v) { f.ImageFontName = v.Text; });
    cu("export_image", "fontsize", "ImageFontSize", "ImageFontSize", ocvFontSize, "11", [](F& f, const V& v) { f.ImageFontSize = v.Int; });
    cu("export_image", "color_font", "ImageFontColor", "ImageFontColor", ocvColor, "#000000", [](F& f, const V& v) { f.ImageFontColor = v.Color; });
    // Image spacing and margins are whole numbers, so the setters take the rounded Int. The print
    // rows below use ocvFloatMargin and take Float, since a spacing of 0.1 would be rounded to 0.
    cu("export_image", "linespacing", "ImageLineSpacing", "ImageLineSpacing", ocvMargin, "0", [](F& f, const V& v) { f.ImageLineSpacing = v.Int; });
    cu("export_image", "color_background", "ImageBackgroundColor", "ImageBackgroundColor", ocvColor, "#FFFFFF", [](F& f, const V& v) { f.ImageBackgroundColor = v.Color; });
    cu("export_image", "margin_top", "ImageMarginTop", "ImageMargins[kMarginTop]", ocvMargin, "15", [](F& f, const V& v) { f.ImageMargins[kMarginTop] = v.Int; });
    cu("export_image", "margin_right", "ImageMarginRight", "ImageMargins[kMarginRight]", ocvMargin, "15", [](F& f, const V& v) { f.ImageMargins[kMarginRight] = v.Int; });
    cu("export_image", "margin_bottom", "ImageMarginBottom", "ImageMargins[kMarginBottom]", ocvMargin, "15", [](F& f, const V& v) { f.ImageMargins[kMarginBottom] = v.Int; });
    cu("export_image", "margin_left", "ImageMarginLeft", "ImageMargins[kMarginLeft]", ocvMargin, "15", [](F& f, const V& v) { f.ImageMargins[kMarginLeft] = v.Int; });
    cu("export_print", "textstyle", "PrintUseTextStyle", "PrintTextStyle", ocvBool, "0", [](F& f, const V& v) { f.PrintTextStyle = v.Bool; });
    cu("export_print", "fontname", "PrintFontName", "PrintFontName", ocvText, "Arial", [](F& f, const V& v) { f.PrintFontName = v.Text; });
    cu("export_print", "fontsize", "PrintFontSize", "PrintFontSize", ocvFontSize, "12", [](F& f, const V& v) { f.PrintFontSize = v.Int; });
    cu("export_print", "color_font", "PrintFontColor", "PrintFontColor", ocvColor, "#000000", [](F& f, const V& v) { f.PrintFontColor = v.Color; });
    cu("export_print", "linespacing", "PrintLineSpacing", "PrintLineSpacing", ocvFloatMargin, "0.1", [](F& f, const V& v) { f.PrintLineSpacing = static_cast<float>(v.Float); });
    cu("export_print", "margin_top", "PrintMarginTop", "PrintMargins[kMarginTop]", ocvFloatMargin, "2.0", [](F& f, const V& v) { f.PrintMargins[kMarginTop] = static_cast<float>(v.Float); });
    cu("export_print", "margin_right", "PrintMarginRight", "PrintMargins[kMarginRight]", ocvFloatMargin, "2.0", [](F& f, const V& v) { f.PrintMargins[kMarginRight] = static_cast<float>(v.Float); });
    cu("export_print", "margin_bottom", "PrintMarginBottom", "PrintMargins[kMarginBottom]", ocvFloatMargin, "2.0", [](F& f, const V& v) { f.PrintMargins[kMarginBottom] = static_cast<float>(v.Float); });
    cu("export_print", "margin_left", "PrintMarginLeft", "PrintMargins[kMarginLeft]", ocvFloatMargin, "2.0", [](F& f, const V& v) { f.PrintMargins[kMarginLeft] = static_cast<float>(v.Float); });
    // clang-format on

    // Header and alignment of every column tab.
    for (const TOptColumnTab& t : OptColumnTabs()) {
      // These two rows have no setter, because a setter sees the record and the value but not the
      // column. The row carries the column kind instead, and the caller uses it to choose the
      // entry in ColumnFormats.
      TOptMapping header{false, t.Section, "header", t.HeaderId, "ColumnFormats[K].Caption",
                         "ColumnFormats[K].Caption", ocvText, "", nullptr, t.Kind};
      // The column's own alignment travels as text, "0" or "1", and ConvertOptionValue turns it
      // back into a number when the stored value is out of range.
      TOptMapping align{false, t.Section, "align", t.AlignId, "ColumnFormats[K].Alignment",
                        "ColumnFormats[K].Alignment", ocvAlignment, std::to_string(t.Align), nullptr, t.Kind};
      m.push_back(header);
      m.push_back(align);
    }
    return m;
  }();
  return mappings;
}

// Finds the mapping of a container control by its id. The index is built once and points into the
// static table, so it must not outlive a change of that table, which is const. Null means that the
// control has no mapping, as with the column order and the boxes that choose the grouping columns;
// callers have to allow for it.
const TOptMapping* OptionMappingOfControl(int32_t AControlId) {
  static const std::map<int32_t, const TOptMapping*> byId = [] {
    std::map<int32_t, const TOptMapping*> out;
    // The export rows all have the id -1 and would overwrite one another under that key; skipping
    // them also makes a lookup of -1, the id of labels, return null. Among the container rows an
    // id used twice would keep the later row.
    for (const TOptMapping& m : OptionMappings())
      if (!m.Custom) out[m.ControlId] = &m;
    return out;
  }();
  const auto it = byId.find(AControlId);
  return it == byId.end() ? nullptr : it->second;
}

// Needs both names because keys repeat between tabs: "margin_top" exists for image and for print.
// The comparison is exact and case-sensitive. A linear search is used here instead of an index,
// and null is returned for a control without a mapping, such as "preview_fontname".
const TOptMapping* OptionMappingOfCustom(const std::string& ATab, const std::string& AKey) {
  for (const TOptMapping& m : OptionMappings())
    if (m.Custom && m.Section == ATab && m.Key == AKey) return &m;
  return nullptr;
}

}  // namespace tally
