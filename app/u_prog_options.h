#pragma once
// The main window's option catalogue: every option the program offers, as
// data tables, plus the loops that declare them and the one table that
// says where each value goes in the file list's export record.
//
// Two places hold options:
// * the five custom tabs of the settings window (export_text, export_html,
//   export_csv, export_image, export_print), declared through the program
//   object and saved in the sections of the same names;
// * the 84 tabs of the settings container on the right of the main window
//   (ids 0..83 without gaps): thirteen group heads, 66 column tabs (each
//   with its "header" and "align" controls last but for a note label) and
//   the output tabs (order of files and columns, additional information,
//   grouping, format-specific settings).
//
// The tables are plain data, read by the declaring loops and by the tests.
// The mapping table (OptionMappings) is used both when every value is
// copied into the list at once and when a single control changes, so both
// paths give a field the same value (ConvertOptionValue).
//
// Values that depend on the system (the monospace font and size, the date
// format, the decimal separator) come in through TCatalogueDefaults.

#include "core/QKLBasic.h"
#include "core/QKLColors.h"
#include "filelist/FileListColumnIds.h"
#include "filelist/FileListExportFormat.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QLocale;

namespace tally {

class TSettingsContainerSpr;
class TQKTProgObj;

// ---------------------------------------------------------------------------
// System-dependent defaults
// ---------------------------------------------------------------------------

struct TCatalogueDefaults {
  std::string MonospaceFontName = "Monospace";  // never the none marker
  int32_t MonospaceFontSize = 12;
  std::string DateFormat = "dd.mm.yyyy hh:nn:ss";  // the list's format letters
  std::string DecimalSeparator = ".";
};

// The locale's short date format, a blank and its long time format, in the
// list's format letters, lower-cased and with day, month and year widened
// to two, two and four digits ("dd.MM.yy" + "HH:mm:ss" -> "dd.mm.yyyy hh:nn:ss").
std::string CatalogueDateFormat(const QLocale& ALocale);
// AValue with one decimal and ASeparator as decimal separator ("0,1").
std::string OneDecimalText(double AValue, const std::string& ASeparator);
// The defaults of a locale; the font stays as given.
TCatalogueDefaults CatalogueDefaultsFor(const QLocale& ALocale, const std::string& AMonospaceFontName,
                                        int32_t AMonospaceFontSize);

// ---------------------------------------------------------------------------
// Reader groups (bit set)
// ---------------------------------------------------------------------------

enum TOptReaderGroup : uint32_t {
  orgNone = 0,
  orgAudio = 1u << 0,
  orgVideo = 1u << 1,
  orgImage = 1u << 2,
  orgText = 1u << 3,
  orgDocument = 1u << 4,
  orgAttributes = 1u << 5,
  orgCheckSums = 1u << 6,
  orgVolume = 1u << 7,
};
// The readers a column kind needs; orgNone for names, sizes, dates, paths,
// folders, counts, the hidden and read-only attributes.
uint32_t ReaderGroupsOfColumnKind(TFileListViewColumnType AKind);

// ---------------------------------------------------------------------------
// The settings container's tabs
// ---------------------------------------------------------------------------

inline constexpr int32_t kOptTabCount = 84;
inline constexpr int32_t kOptIdColumnOrder = 199;
inline constexpr int32_t kOptIdFolderFormat = 43;
inline constexpr int32_t kOptIdFolderLevel = 46;
inline constexpr int32_t kOptIdGrouping = 279;
inline constexpr int32_t kOptIdGroupingCol1 = 280;
inline constexpr int32_t kOptIdGroupingCol2 = 281;
inline constexpr int32_t kOptIdGroupingCol3 = 282;
inline constexpr int32_t kOptIdGroupOrder = 283;
inline constexpr int32_t kOptIdGroupHeaders = 284;
inline constexpr int32_t kOptIdGroupColumnHeaders = 285;
inline constexpr int32_t kOptIdGroupFileInfos = 286;

// A group head: a label header collecting the tabs FirstMember..LastMember.
struct TOptGroupHead {
  int32_t TabId;
  const char* Section;
  int32_t CaptionId;
  int32_t FirstMember;
  int32_t LastMember;
  bool DefaultOpen;
  bool BoldCaption;
  bool SpaceBefore;
};
const std::vector<TOptGroupHead>& OptGroupHeads();

// A column tab: its check box switches the column on and off.
struct TOptColumnTab {
  int32_t TabId;
  const char* Section;
  int32_t CaptionId;
  TFileListViewColumnType Kind;
  int32_t HeaderTextId;  // default of "header"
  int32_t HeaderId;      // control id of "header"
  int32_t AlignId;       // control id of "align"
  int32_t Align;         // default: 0 left, 1 right
  bool DefaultActive;
  bool ChangesWhileInactive;
};
const std::vector<TOptColumnTab>& OptColumnTabs();
// The column tab of a tab id; nullptr for another tab.
const TOptColumnTab* OptColumnTabOf(int32_t ATabId);

// The output tabs 79..83 (label headers, no group mode).
struct TOptOutputTab {
  int32_t TabId;
  const char* Section;
  int32_t CaptionId;
};
const std::vector<TOptOutputTab>& OptOutputTabs();

// One item of an ID combo box, radio group or ordered list.
struct TOptItem {
  int32_t Value;
  const char* Key;
  int32_t CaptionId;
};

// Kinds of the further controls of the container's tabs.
enum TOptControlKind {
  ockLabel,
  ockCheckBox,
  ockLabeledEdit,
  ockEdit,
  ockRadioGroup,
  ockRadioItem,       // Items[0] of the row: its value, key, caption
  ockNumberCombo,     // with caption; Min..Max
  ockNumberComboNoCaption,
  ockSizeTypeCombo,
  ockIDCombo,         // with caption
  ockIDComboNoCaption,
  ockOrderedList,
};

// A control of a tab, in declaration order. Id -1: the next free id
// (labels and radio items). Group: the radio group of an item.
struct TOptControl {
  int32_t TabId;
  int32_t Id;
  TOptControlKind Kind;
  const char* Key;
  int32_t CaptionId;       // -1: none
  int32_t DefaultInt;
  const char* DefaultText; // "$date": the date format; "$yes"/"$no"/"$filelist": text ids
  int32_t DefaultTextId;   // texts taken from the text table at every reset; -1 none
  std::vector<TOptItem> Items;
  int32_t Min = 0;
  int32_t Max = 0;
  int32_t Group = -1;
  bool AfterHeader = false;  // note labels placed after header and align
};
// Every further control of the container, in tab order.
const std::vector<TOptControl>& OptControls();

// The 66 items of "column_order" in their default order (Value = tab id).
const std::vector<TOptItem>& OptColumnOrderItems();
// The items of the grouping combo boxes; AWithNone adds "none" first.
std::vector<TOptItem> OptGroupingItems(bool AWithNone);

// Declares the 84 tabs and their controls in id order; raises the
// container's declaration errors.
void DeclareSettingsContainer(TSettingsContainerSpr& ASC, const TCatalogueDefaults& ADefaults);

// ---------------------------------------------------------------------------
// The custom tabs of the settings window
// ---------------------------------------------------------------------------

enum TOptCustomKind {
  ocuHeading,
  ocuLabel,
  ocuEdit,
  ocuCheckBox,
  ocuFontName,
  ocuEncoding,
  ocuColor,
  ocuRadioGroup,
  ocuRadioItem,
};

struct TOptCustomControl {
  TOptCustomKind Kind;
  const char* Key;        // "" for headings, labels and radio items
  int32_t CaptionId;
  const char* DefaultText; // "$font", "$size", "$spacing", "$margin": system defaults
  int32_t DefaultInt;     // check boxes, radio group, encoding, radio item value
  bool Beside;
};

struct TOptCustomTab {
  const char* Name;
  int32_t CaptionId;
  int32_t MenuCaptionId;
  std::vector<TOptCustomControl> Controls;
};
const std::vector<TOptCustomTab>& OptCustomTabs();
// The default text of a custom control with the system defaults filled in.
std::string CustomDefaultText(const TOptCustomControl& AControl, const TCatalogueDefaults& ADefaults);

// Layout of the custom tabs: edit-like controls this wide, with their label
// to the right; "beside" controls this far from the left edge.
inline constexpr int32_t kCustomEditWidth = 185;
inline constexpr int32_t kCustomBesideIndent = 325;

// The indexes the program object gave the custom controls, by "tab/key".
using TCustomControlIds = std::map<std::string, int32_t>;
TCustomControlIds DeclareCustomTabs(TQKTProgObj& ASP, const TCatalogueDefaults& ADefaults);
inline std::string CustomKey(const std::string& ATab, const std::string& AKey) { return ATab + "/" + AKey; }

// ---------------------------------------------------------------------------
// The mapping into the export record
// ---------------------------------------------------------------------------

enum TOptConversion {
  ocvBool,          // value 1
  ocvInt,
  ocvText,
  ocvSizeType,      // 0..5, else the best unit
  ocvAlignment,     // 0 left, 1 right, 2 centre, else the default
  ocvAspectRatio,   // 0..2
  ocvColorDepth,    // 0..2
  ocvResolution,    // 0..4
  ocvColor,         // "#RRGGBB", else the default
  ocvFloat,         // a decimal number with "." or ","
  ocvMargin,        // a whole number clamped to 0..1000 (decimals rounded)
  ocvFloatMargin,   // a decimal number clamped to 0..1000
  ocvFontSize,      // a whole number clamped to kFontSizeMin..kFontSizeMax; 0 or less, or no number: the default
};

// Font sizes (points) the outputs accept from settings; others are clamped.
constexpr int32_t kFontSizeMin = 4;
constexpr int32_t kFontSizeMax = 200;

// A converted value; which member counts depends on the conversion.
struct TOptValue {
  bool Bool = false;
  int32_t Int = 0;
  std::string Text;
  double Float = 0;
  TColor Color = 0;
};

using TOptSetter = void (*)(TFileListViewExportFormatInfo&, const TOptValue&);

struct TOptMapping {
  bool Custom;              // a control of the settings window, else of the container
  std::string Section;      // container tab section, or custom tab name
  std::string Key;
  int32_t ControlId;        // container control id; -1 for custom controls
  std::string PartField;    // the field's name in the option vocabulary
  std::string RecordField;  // the export record's member it writes
  TOptConversion Conversion;
  std::string DefaultText;  // custom controls: passed when their value is read
  TOptSetter Set;
  TFileListViewColumnType Kind = flvColNone;  // header and align rows
};
// Every mapped value: the container rows (with "header" and "align" of
// every column tab) and the custom rows. Built once.
const std::vector<TOptMapping>& OptionMappings();
// The container row of a control id; nullptr for an unmapped id.
const TOptMapping* OptionMappingOfControl(int32_t AControlId);
// The custom row of a tab and key; nullptr when unmapped.
const TOptMapping* OptionMappingOfCustom(const std::string& ATab, const std::string& AKey);

// The value of a text and a number by a conversion (ADefaultText for what
// does not read). Both copy paths go through it.
TOptValue ConvertOptionValue(TOptConversion AConversion, const std::string& AText, int32_t AInt,
                             const std::string& ADefaultText);

// A stored group order: 1 and 2 stay, anything else is 0.
inline int32_t OptGroupOrder(int32_t AValue) { return AValue == 1 || AValue == 2 ? AValue : 0; }
// A grouping item key as a column id ("none" -> "", the two keys that
// differ translated).
std::string GroupingKeyToColumnId(const std::string& AKey);

}  // namespace tally
