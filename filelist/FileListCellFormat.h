#pragma once
// The texts of the file list's cells, as free functions that the list's
// display and its outputs share.
//
// Two conventions hold for every cell. Blank is a text of one space
// (kFlvBlankCellText): a cell whose information is not there shows it on
// screen. And an item lacks a kind of information when its index into that
// information array is below zero (-1 not applicable, -2 not read yet: no
// cell tells them apart) or, for robustness, beyond the array.
//
// Here: the value texts (sizes, dates, packed file dates, custom integer
// formats, colour depths, resolutions, aspect ratios, frame rates) and the
// record cells of the kinds that read an information record (folder,
// volume, text, image, audio, video, document, attribute, checksum and the
// combined kinds). FormatRecordCell answers false where the record is
// missing, so that the display puts its own text there (blank, "BINARY",
// "0" ...) and an export its empty cell. The cells that read only the item
// (name, dates, path, status, custom columns) are the list's own
// (TFileListView::FormatListCell), because they read the list's settings.
//
// Every function is a pure function of its arguments (and of the process-
// wide number and date formats, which are cached, never looked up per call),
// gives a text for any input, and throws nothing but std::bad_alloc.

#include "core/QKLBasic.h"
#include "core/QKLDateTime.h"
#include "filelist/FileListExportFormat.h"
#include "filelist/FileListView.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// The text of a cell without its information.
inline constexpr std::string_view kFlvBlankCellText = " ";
// The text of a cell whose value has no text (a status code without one, a
// dynamic column without a handler or whose handler failed).
inline constexpr std::string_view kFlvUnknownCellText = "?";
// The text columns' texts for an item that is no text file (or not read).
inline constexpr std::string_view kFlvNoEncodingText = "BINARY";
inline constexpr std::string_view kFlvNoLineBreakText = "UNKNOWN";
inline constexpr std::string_view kFlvNoCountText = "0";

// Largest colour depth whose count of colours (2 to that power) is written
// out; 4096 bits already give 1234 digits. Deeper values show blank.
constexpr int32_t kMaxColorCountBits = 4096;

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

// FormatFileSizeByType (core/QKLBasic.h) of the size, or "" for a size
// type outside the six TSizeType values.
std::string FormatListFileSize(int64_t ASize, TSizeType AType, int32_t ADecimals, bool AShowUnit,
                               bool AThousands = true);

// Whether the date-time can be shown: finite and inside the years
// 1..9999 after rounding to the millisecond. 0 (1899-12-30 00:00) can.
bool IsDisplayableDateTime(TDateTime AValue);

// FormatDateTime of the value with the format; blank when the value cannot
// be shown (IsDisplayableDateTime).
std::string FormatCellDateTime(std::string_view AFormat, TDateTime AValue);

// A packed file date and time (the FAT layout: seconds / 2 in bits 0..4,
// minutes 5..10, hours 11..15, day 16..20, month 21..24, years since 1980
// 25..31) as a date-time. False, AValue unchanged, when a field is out of
// range (0 included: it has month 0 and day 0).
bool DecodePackedFileDate(uint32_t APacked, TDateTime& AValue);

// The packed date in the system's short date format, a space and the long
// time format, the time left out at midnight (format "c"); blank when it
// does not decode.
std::string FormatPackedFileDate(uint32_t APacked);

// How a custom integer column shows a byte count (the list's size
// settings; thousands separators always on).
struct TFileListSizeFormat {
  TSizeType Type = sizeTypeBestUnit;
  int32_t Decimals = 3;
  bool ShowUnit = true;
};

// The text of a custom integer value by the column's format type. Formats
// that read a small number (option index, seconds, packed date, leading
// zeros) take the value's low 32 bits as a signed integer; the decimal,
// size and percent formats take the whole value. An option index outside
// ADropDownItems shows its decimal text; a format type outside the
// enumeration shows the decimal text of the value.
std::string FormatCustomIntCell(int64_t AValue, TFileListViewFormatType AFormat,
                                const TStrArray& ADropDownItems, const TFileListSizeFormat& ASize);

// A colour depth of ADepth bits. Format 0: the decimal bits (" bit" after it
// with AShowUnit). 1: the number of colours, 2 to that power rounded to a
// whole number and written out exactly (a negative depth gives "0"), then
// " " and AColorsText with AShowUnit; blank above kMaxColorCountBits.
// 2: "Monochrom" (1), "High Color" (15, 16), "True Color" (24), "Deep Color"
// (30, 32, 36, 42, 48), else the decimal bits and " bit" whatever AShowUnit.
// Any other format: "".
std::string FormatColorDepth(int32_t ADepth, int32_t AFormat, bool AShowUnit,
                             std::string_view AColorsText);

// A resolution of AResolution dots per AUnit (0 none given, 1 inch, 2
// centimetre) for an image side of AExtent pixels. Blank when the
// resolution is 0. Format 0: as stored (" dpi" / " dpc" / nothing by the
// unit); 1: dots per inch (" dpi"), 2: dots per centimetre (" dpc"), each
// converted with 2.54 and rounded half to even when stored in the other
// unit; 3: printed size in inches (" in"), 4: in centimetres (" cm"), with
// two decimals, "0" when the side or the resolution is below 1. The unit
// follows only with AShowUnit. Any other format: "".
std::string FormatImageResolution(int32_t AResolution, int32_t AUnit, int32_t AExtent,
                                  int32_t AFormat, bool AShowUnit);

// Whether FormatAspectRatio can express the pair in the format: always in
// format 1 (the factor; "0.00" for a zero side); otherwise the sides must
// be equal and not negative (0 by 0 gives "1:1") or both at least 1.
bool CanFormatAspectRatio(int32_t AWidth, int32_t AHeight, int32_t AFormat);

// FormatAspectRatio (core/QKLBasic.h) with the larger side first and ":",
// or blank when the pair cannot be expressed (CanFormatAspectRatio).
std::string FormatCellAspectRatio(int32_t AWidth, int32_t AHeight, int32_t AFormat);

// A frame rate with at most two decimals and no trailing zeros ("25",
// "29.97", "23.98" for 23.976, "0" for 0), the system's decimal separator.
std::string FormatFrameRate(double AFPS);

// ---------------------------------------------------------------------------
// Record cells
// ---------------------------------------------------------------------------

// The information records of one item; nullptr where it has none. Not
// owned: they point into the list's arrays and hold only until the list
// changes.
struct TFileListCellRecords {
  const TFileListViewFolderInfo* Folder = nullptr;
  const TFileListViewVolumeInfo* Volume = nullptr;
  const TFileListViewTextInfo* Text = nullptr;
  const TFileListViewAudioInfo* Audio = nullptr;
  const TFileListViewVideoInfo* Video = nullptr;
  const TFileListViewImageInfo* Image = nullptr;
  const TFileListViewDocumentInfo* Document = nullptr;
  const TFileListViewAttributeInfo* Attribute = nullptr;
  const TFileListViewCheckSumInfo* CheckSum = nullptr;
};

// The item's records in the list's arrays (bounds-checked).
TFileListCellRecords GetItemCellRecords(const TFileListView& AList, const TFileListViewItem& AItem);

// What a record cell needs besides the options: texts, and whose rules
// apply.
struct TFileListCellTexts {
  std::string_view BOMYes = "Yes";  // flvColTextBOM
  std::string_view BOMNo = "No";
  std::string_view Colors = "Colors";  // after a number of colours
  // The exports' rules: an aspect ratio that cannot be expressed
  // (CanFormatAspectRatio) and a number of colours of a negative depth or
  // of one deeper than kMaxColorCountBits give an empty cell, where the
  // display shows blank (and "0" colours for a negative depth).
  bool ExportRules = false;
};

// Whether the kind's cell is made from an information record: the folder
// measures, the volume name, the text, image, audio, video and document
// kinds, rating and link, the checksums and the combined kinds.
bool IsRecordCellKind(TFileListViewColumnType AKind);

// Sets AOut to the text of a record kind's cell and returns true, or
// returns false (AOut cleared) when the item lacks the record the kind
// needs or the kind reads none. The options that apply are the display and
// export options of AOptions (encoding with byte-order mark, aspect-ratio,
// colour-depth and resolution formats, units, track digits, milliseconds).
// The combined kinds take the image record before the video record for
// sizes and aspect ratios, the audio record before the video record for the
// duration.
bool FormatRecordCell(TFileListViewColumnType AKind, const TFileListCellRecords& ARecords,
                      const TFileListViewExportFormatInfo& AOptions, const TFileListCellTexts& ATexts,
                      std::string& AOut);

}  // namespace tally
