#pragma once
// The channel layout every audio reader reports, and the few byte and text
// helpers that the tag readers (APE, ID3, FLAC, Vorbis, WMA, WAV ...) share:
// UTF-8 checking, UTF-16 bytes to UTF-8, trimming and ASCII upper-casing of
// keys, and the bit-rate and duration conversions with their clamping.
//
// Deliberately not here: the cell texts of audio values (channel names, bit
// and sample rate texts), which live with the cell formatting, and anything
// that reads a file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// Channel layout of an audio stream; the ordinals are stored in the file
// list's audio records.
enum TAudioInfoChannels : int32_t { aicMono = 0, aicStereo, aicMultiChannel, aicUnknown };

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF). The empty text is valid.
bool IsValidUTF8(std::string_view AText);

// The bytes as UTF-8: unchanged when valid, otherwise every byte that is not
// part of a well-formed sequence becomes U+FFFD.
std::string SanitizeUTF8(std::string_view AText);

// ACount bytes of UTF-16 (a last odd byte is dropped) as UTF-8; a lone
// surrogate becomes U+FFFD. Zero units are kept (as NUL bytes).
std::string UTF16BytesToUTF8(const uint8_t* AData, size_t ACount, bool ABigEndian);

// The text without trailing characters below code 33.
std::string TrimRightBelow33(std::string_view AText);

// True when the path names an existing file that is not a folder.
bool AudioFileExists(const std::string& AFileName);

// The file name without its folder and without its last extension.
std::string AudioBaseName(const std::string& AFileName);

// Artist and title from a base name of the form "Artist - Title" (split at
// the first " - ", both trimmed of characters below 33); otherwise an empty
// artist and the whole name, untrimmed, as title. True when the name held
// " - ".
bool SplitArtistTitle(const std::string& ABaseName, std::string& AArtist, std::string& ATitle);

// A double turned into a 32-bit integer rounded half to even; NaN gives 0,
// values outside the range the nearest bound.
int32_t RoundToInt32(double AValue);

// The same for 64 bits.
int64_t RoundToInt64(double AValue);

}  // namespace tally
