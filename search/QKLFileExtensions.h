#pragma once
// What the program knows about file types by their extension: the file kind
// (category) every list item carries and that the list shows and groups by,
// the captions of the kinds, the coarser file-type groups of dialog filters,
// and the building of dialog filter entries ("Images (*.jpg)|*.jpg").
//
// Free functions without state. Extensions are given without the dot and
// compared in upper case (ASCII letters only) and exactly; an unknown
// extension, the empty one included, is kind 12 ("Other") and group 7.
// Copying files to the clipboard belongs to the file list's view, not here.

#include "core/QKLBasic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// File kinds as stored in every list item. 0 is the folder kind;
// GetFileKindByExtension gives 1 to 12.
constexpr int32_t kFileKindFolder = 0;
constexpr int32_t kFileKindText = 1;
constexpr int32_t kFileKindImage = 2;
constexpr int32_t kFileKindAudio = 3;
constexpr int32_t kFileKindVideo = 4;
constexpr int32_t kFileKindDocument = 5;
constexpr int32_t kFileKindSpreadsheet = 6;
constexpr int32_t kFileKindWebsite = 7;
constexpr int32_t kFileKindFont = 8;
constexpr int32_t kFileKindExecutable = 9;
constexpr int32_t kFileKindArchive = 10;
constexpr int32_t kFileKindPlaylist = 11;
constexpr int32_t kFileKindOther = 12;
constexpr int32_t kFileKindMax = kFileKindOther;

// Dialog file-type groups (a smaller classification than the kinds).
constexpr int32_t kFileTypeGroupText = 0;
constexpr int32_t kFileTypeGroupImage = 1;
constexpr int32_t kFileTypeGroupAudio = 2;
constexpr int32_t kFileTypeGroupVideo = 3;
constexpr int32_t kFileTypeGroupDocument = 4;
constexpr int32_t kFileTypeGroupWebsite = 5;
constexpr int32_t kFileTypeGroupFont = 6;
constexpr int32_t kFileTypeGroupOther = 7;

// The kind (1 to 12) of an extension without dot, any letter case: "jpg" and
// "JPG" are 2, "xlx" is 6 while "xls" is 12, "" is 12.
int32_t GetFileKindByExtension(std::string_view AExt);

// Sets AText to the fixed English caption of the kind ("Folder" / "Folders"
// ... "Other" / "Others"), the plural with APlural. A kind outside 0..12
// leaves AText unchanged.
void GetFileKindName(int32_t AKind, bool APlural, std::string& AText);
// The same as a result; "" for a kind outside 0..12.
std::string GetFileKindName(int32_t AKind, bool APlural);

// The caption of the kind in the loaded language (the text table), singular
// or plural. Kind 11 is always "Playlist" / "Playlists"; kind 12 uses one
// text ("Others" in English) for both. A kind outside 0..12 leaves AText
// unchanged.
void GetFileKindNameSpr(int32_t AKind, std::string& AText);
void GetFileKindPluralNameSpr(int32_t AKind, std::string& AText);
// The same as results; "" for a kind outside 0..12.
std::string GetFileKindNameSpr(int32_t AKind);
std::string GetFileKindPluralNameSpr(int32_t AKind);

// The dialog file-type group (0 to 7) of an extension without dot, any
// letter case.
int32_t GetFileTypeGroupByExtension(std::string_view AExt);

// One group of extensions of a dialog filter.
struct TFileExtensionFileTypeRec {
  int32_t FileType = kFileTypeGroupOther;  // group number 0..7
  TStrArray Extensions;                    // in input order, duplicates kept
  friend bool operator==(const TFileExtensionFileTypeRec&, const TFileExtensionFileTypeRec&) = default;
};
using TFileExtensionFileTypeRecArr = std::vector<TFileExtensionFileTypeRec>;

// The extensions grouped by file-type group: groups in the order of their
// first extension; empty for no extensions.
TFileExtensionFileTypeRecArr GroupExtensionsByFileType(const TStrArray& AExtensions);

// One dialog filter entry for several extensions:
// "Images (*.jpg;*.png)|*.jpg;*.png"; without extensions "Files (*.*)|*.*".
// Extensions are lower-cased (ASCII).
std::string MakeGroupFilterEntry(std::string_view ACaption, const TStrArray& AExtensions);

// One dialog filter entry for one extension: "Text Files (*.txt)|*.txt".
std::string MakeDialogFilterEntry(std::string_view ACaption, std::string_view AExt);

}  // namespace tally
