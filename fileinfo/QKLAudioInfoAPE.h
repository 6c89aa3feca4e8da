#pragma once
// TAPEv2Tag: the key-and-value tag (versions 1.0 and 2.0) at the end of
// Monkey's Audio and WavPack files, read from its footer: the last 32 bytes
// of the file, or the 32 bytes before a 128-byte ID3v1 block that ends the
// file. The items lie directly before the footer; a tag header in front of
// them (same layout as the footer) is not read, and the footer's flags are
// stored but not interpreted. Each item becomes a TAPEv2Frame; the seven
// common keys (ARTIST, TITLE, ALBUM, TRACK, GENRE, YEAR, COMMENT, in any
// letter case) fill the text fields.
//
// TAPEv2Tag is the base of the WavPack and Monkey's Audio readers, which add
// the stream properties and set Duration and FileName.
//
// Every size in the tag is untrusted: the tag size must lie between 32 and
// the footer's end, every value must fit in the item region, keys are at
// most 255 bytes and one value at most kAPEMaxValueSize bytes. Items of the
// external-reference and reserved kinds are skipped by their size.
//
// Also here: IsLatin1Text, which the ID3 reader asks before it converts a
// single-byte text from ISO 8859-1.
//
// One object is used by one thread; objects share nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

class TBinaryReader;
class TAPEv2Tag;

// Status numbers of TAPEv2Tag::ReadFromFile.
inline constexpr int kAPEStatusRead = 0;
inline constexpr int kAPEStatusNoFooter = 1;
inline constexpr int kAPEStatusValueTooLarge = 7;
inline constexpr int kAPEStatusBadVersion = 8;
inline constexpr int kAPEStatusShortFooter = 9;
inline constexpr int kAPEStatusError = 65535;

// Largest item value kept; a larger one (only a huge picture would be) is
// skipped without making an item.
inline constexpr uint32_t kAPEMaxValueSize = 16u * 1024u * 1024u;
// Longest key read; the format allows 255 bytes.
inline constexpr size_t kAPEMaxKeyLength = 255;

// False when a byte of the text lies in 0x7F..0x9F (which ISO 8859-1 has no
// printable character for), true otherwise, the empty text included.
bool IsLatin1Text(std::string_view AText);

// The size text of a byte count by its number of decimal digits: up to 3
// digits "n Byte", then KB, MB, GB, TB (1024-based) with three decimals and
// the number format's separators ("0.977 KB" for 1000, "4.883 KB" for 5000).
std::string APESizeText(uint64_t ACount);

// One item of an APE tag.
class TAPEv2Frame {
 public:
  explicit TAPEv2Frame(TAPEv2Tag* AOwner = nullptr) : Owner(AOwner) {}

  // The value as text, trailing characters below 33 removed: "BINARY " and
  // the size text for a binary item; "" without data; otherwise the bytes
  // as UTF-8 when they are well-formed, else decoded in the process's ANSI
  // code page.
  std::string GetText() const;
  // The same without the UTF-8 attempt (APE 1.0 values).
  std::string GetTextAnsi() const;
  // Replaces the value by the UTF-8 bytes of the text; the kind becomes 1.
  bool SetText(const std::string& AText);

  std::string Name;        // the key as text
  int32_t Kind = 0;        // 0 none, 1 text, 2 binary
  std::string Data;        // the value bytes
  int32_t Index = 0;       // position in the owner's list
  TAPEv2Tag* Owner;        // the tag holding the item (not owned)
};

class TAPEv2Tag {
 public:
  TAPEv2Tag() { ResetData(); }
  TAPEv2Tag(const TAPEv2Tag&) = delete;
  TAPEv2Tag& operator=(const TAPEv2Tag&) = delete;

  // Reads the tag of the open stream (see the status numbers above). The
  // stream's position is the same afterwards as before. Fields are filled
  // only with status 0.
  int ReadFromFile(TBinaryReader& AStream);

  // Frees every item and empties every field.
  void ResetData();
  void ClearFrames() { FFrames.clear(); }
  // Appends an item with the key and returns it (owned by the tag).
  TAPEv2Frame& AddFrame(const std::string& AKey);
  int32_t FrameCount() const { return static_cast<int32_t>(FFrames.size()); }
  const TAPEv2Frame& Frame(int32_t AIndex) const { return *FFrames[static_cast<size_t>(AIndex)]; }
  // Sets the seven text fields from the items; a later item with the same
  // key wins.
  void FillFields();
  // Reads 8 bytes and tells whether they are "APETAGEX"; false when fewer
  // bytes are left.
  static bool CheckPreamble(TBinaryReader& AStream);

  // Size of the stream whose tag was read; 0 before a read.
  int64_t FileSize() const { return FFileSize; }
  // Item values; "" when the tag has no such item.
  const std::string& Artist() const { return FArtist; }
  const std::string& Title() const { return FTitle; }
  const std::string& Album() const { return FAlbum; }
  const std::string& Track() const { return FTrack; }
  const std::string& Genre() const { return FGenre; }
  const std::string& Year() const { return FYear; }
  const std::string& Comment() const { return FComment; }
  // Length of the audio in seconds; set by the subclasses, 0 otherwise.
  double Duration() const { return FDuration; }
  // The file a subclass read successfully; "" otherwise.
  const std::string& FileName() const { return FFileName; }
  // At least one item was read.
  bool HasTag() const { return FHasTag; }
  // Tag version from the footer: 1000 or 2000; 0 before a read.
  int32_t Version() const { return FVersion; }
  // The footer's flags as stored.
  int32_t Flags() const { return FFlags; }
  // Tag size from the footer: items and footer, without a header.
  int32_t Size() const { return FSize; }

 protected:
  int64_t FFileSize = 0;
  std::string FGenre, FTitle, FTrack, FYear, FAlbum, FArtist, FComment;
  double FDuration = 0.0;
  std::string FFileName;
  bool FHasTag = false;
  int32_t FVersion = 0;
  int32_t FFlags = 0;
  int32_t FSize = 0;
  std::vector<std::unique_ptr<TAPEv2Frame>> FFrames;

 private:
  int ReadItems(TBinaryReader& AStream, uint64_t AFooterStart, uint32_t AItemCount);
};

}  // namespace tally
