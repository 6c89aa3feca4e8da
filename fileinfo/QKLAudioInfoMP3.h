#pragma once
// The readers of MPEG audio files: the ID3v1/ID3v1.1 block at the end of a
// file (TID3v1Tag), the ID3v2.2/2.3/2.4 tag at its start (TID3v2Tag), and
// the MPEG audio frame scan (TMpegInfo) that finds the first trustworthy
// frame and derives version, layer, sample rate, channel mode, bit rate and
// duration. Beside them: the ID3v1 genre list and the byte and text
// conversions (HexToBytes, BytesToUTF8Text, StreamToBytes ...) that the PDF
// reader uses too.
//
// All three readers work on an open TBinaryReader, so the audio reader opens
// a file once and hands the same stream to each. Every size from a file is
// checked against the bytes that remain before anything is allocated.
//
// ID3v2 specifics kept as stored files and the audio columns expect them:
// unsynchronisation is recorded but not undone, frame flags stay in Header
// only (compressed or encrypted frames are decoded like plain ones), a frame
// may run past the tag's size into the audio data as long as the file has
// the bytes, and syncsafe numbers are combined without masking the top bit
// of each byte. Only the frames that the text getters look up are stored.
//
// The genre list is a compile-time table; everything else is per object.
// One object is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/QKLAudioInfoConsts.h"

namespace tally {

class TBinaryReader;

// A dynamic array of bytes.
using TBuffer = std::vector<uint8_t>;

// Result codes of the ID3 readers.
inline constexpr int kID3Read = 0;
inline constexpr int kID3ShortRead = 6;
inline constexpr int kID3NoTag = 9;
inline constexpr int kID3Unsupported = 10;
inline constexpr int kID3Error = 11;

// Entries of the ID3v1 genre list (0 "Blues" .. 125 "Dance Hall").
inline constexpr int kID3v1GenreCount = 126;
// The genre list entry; "" outside 0..125 (entry 12 is "" as well).
std::string_view ID3v1GenreName(int AIndex);

// Combines four bytes of 7 significant bits (most significant first), each
// shifted by 21, 14, 7 and 0 bits. With AMaskTopBits the top bit of every
// byte is dropped first (the ID3v2 rule); without it the bytes are taken as
// they are, as the tag reader does.
uint32_t SyncSafeToInt(const uint8_t* ABytes, bool AMaskTopBits);

// ---------------------------------------------------------------------------
// Byte and text conversions
// ---------------------------------------------------------------------------

// With a separator: every piece between separators read as a hexadecimal
// number (0 when it is not one), stored as its low 8 bits. Without one:
// every two characters make one byte (0 when they are not hexadecimal); a
// last odd character is ignored.
TBuffer HexToBytes(std::string_view AText, std::string_view ASeparator);
// The bytes as they are, as a text.
std::string BytesToString(const TBuffer& ABytes);
// 1200 for FF FE at the start, 1201 for FE FF, 65001 for EF BB BF, else 0.
int DetectBOMCodePage(const TBuffer& ABytes);
// The bytes as UTF-8 text by their byte-order mark: UTF-16 (either order) is
// converted, UTF-8 taken as it is, no mark gives the bytes unchanged. The
// mark is never part of the result.
std::string BytesToUTF8Text(const TBuffer& ABytes);
// Most bytes StreamToBytes reads; a larger stream gives its first
// kStreamToBytesCap bytes.
inline constexpr uint64_t kStreamToBytesCap = 64u * 1024u * 1024u;
// The whole stream from offset 0 (at most kStreamToBytesCap bytes); the
// stream is left at position 0.
TBuffer StreamToBytes(TBinaryReader& AStream);

// ---------------------------------------------------------------------------
// ID3v1
// ---------------------------------------------------------------------------

class TID3v1Tag {
 public:
  TID3v1Tag() { ResetData(); }
  // Texts become 30 NUL characters, numbers and flags 0.
  void ResetData();
  // Reads the last 128 bytes of the stream: kID3Read, kID3ShortRead for a
  // stream shorter than 128 bytes, kID3NoTag without "TAG".
  int ReadFromFile(TBinaryReader& AStream);
  // The genre's name; "" for a genre above 125.
  std::string GetGenreName() const;
  // Track in decimal ("0" when there is none).
  std::string GetTrackText() const;

  // The texts hold all their bytes (NUL padding and all, 30 NULs when there
  // is no tag), converted from ISO 8859-1 or, when a byte lies in
  // 0x7F..0x9F, from the ANSI code page; callers trim them.
  std::string Title, Artist, Album, Comment;
  int32_t Track = 0;   // ID3v1.1 track number; 0 when none
  std::string Year;    // trailing characters below 33 removed
  uint8_t Genre = 0;
  bool Exists = false;
  bool IsVersion11 = false;
};

// ---------------------------------------------------------------------------
// ID3v2
// ---------------------------------------------------------------------------

// One raw frame.
struct TID3v2Frame {
  std::string ID;   // 3 (v2.2) or 4 characters
  int32_t Size = 0; // body size as stored
  TBuffer Header;   // the header as read, 6 or 10 bytes
  TBuffer Data;     // the body
};

// Most body bytes stored for one frame; a larger wanted frame is passed by.
inline constexpr uint32_t kID3v2MaxFrameSize = 16u * 1024u * 1024u;

// Indexes of the texts the getters look up.
enum TID3v2TextIndex : int { id3Artist = 0, id3Title, id3Album, id3Year, id3Genre, id3Comment, id3Track };

// The frame id of a text index for a tag version (2, 3 or 4): "TP1"/"TPE1",
// ..., "TYE"/"TYER"/"TDRC" for the year.
std::string_view ID3v2FrameID(int AVersion, TID3v2TextIndex AIndex);

// The body of a text frame without its encoding byte decoded to UTF-8 by
// that encoding: 0 ISO 8859-1 (the ANSI code page when a byte lies in
// 0x7F..0x9F), 1 UTF-16 with an optional byte-order mark (big-endian only
// after FE FF), 2 UTF-16 big-endian, 3 UTF-8 as stored; "" for any other.
// Not trimmed.
std::string DecodeID3Text(int AEncoding, const uint8_t* AData, size_t ACount);

class TID3v2Tag {
 public:
  TID3v2Tag() { ResetData(); }
  void ResetData();
  // Reads the tag at offset 0: kID3Read, kID3ShortRead (frames read before
  // a short read stay), kID3NoTag, kID3Unsupported (major version not 2, 3
  // or 4). The stream ends up behind the last frame read.
  int ReadFromFile(TBinaryReader& AStream);

  // Trimmed texts of the last frame with the id; "" when there is none.
  std::string GetArtist() const { return GetText(id3Artist); }
  std::string GetTitle() const { return GetText(id3Title); }
  std::string GetAlbum() const { return GetText(id3Album); }
  std::string GetYear() const { return GetText(id3Year); }
  std::string GetTrack() const { return GetText(id3Track); }
  // The genre text; "(17)", "(17)Rock" and "17)" give list entry 17.
  std::string GetGenre() const;
  // The text of the first comment frame whose description is empty; "" when
  // there is none.
  std::string GetComment() const;

  bool Exists = false;
  uint8_t Version = 3;
  uint8_t Revision = 0;
  bool Unsynchronised = false;
  bool ExtendedHeader = false;
  bool Experimental = false;
  bool Footer = false;
  int32_t PaddingSize = 0;  // bytes from the first non-frame position to the tag's end
  int32_t Size = 0;         // the whole tag: header, frames, padding and footer
  bool PaddingFound = false;
  std::vector<TID3v2Frame> Frames;

 private:
  std::string GetText(TID3v2TextIndex AIndex) const;
  const TID3v2Frame* LastFrame(std::string_view AID) const;
  int ReadFrames(TBinaryReader& AStream);
};

// ---------------------------------------------------------------------------
// MPEG audio frames
// ---------------------------------------------------------------------------

// Result codes of TMpegInfo::ReadFromStream.
inline constexpr int kMpegFound = 0;
inline constexpr int kMpegNotFound = 12;

// Window the frame scan reads at a time.
inline constexpr size_t kMpegWindowSize = 512;

// One decoded frame header.
struct TMpegFrameHeader {
  int32_t Version = 0;   // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
  int32_t Layer = 0;     // 1, 2 or 3
  bool Protection = false;
  uint16_t BitRate = 0;  // kbit/s
  int32_t SampleRate = 0;
  uint8_t ChannelMode = 0;
  uint8_t ModeExtension = 0;
  uint8_t Copyright = 0;
  uint8_t Original = 0;
  uint8_t Emphasis = 0;
  uint8_t Padding = 0;
  uint16_t FrameLength = 0;  // bytes
  bool Valid = false;
};

// Decodes the four bytes of a frame header (ISO/IEC 11172-3, 13818-3 and
// the MPEG-2.5 extension); Valid false when it is no usable header.
TMpegFrameHeader DecodeMpegFrameHeader(const uint8_t* ABytes);

// Samples per frame divided by 8: 48 for Layer I, 144 for Layer II and for
// Layer III of MPEG-1, 72 for Layer III of MPEG-2 and 2.5.
int MpegSlotFactor(int32_t AVersion, int32_t ALayer);

// TMpegInfo: the first MPEG audio frame that is followed by a second valid
// frame header and the sync word of a third, where the frame lengths say.
// With a Xing header carrying a frame count in that frame, bit rate and
// duration are averages (VBR); otherwise they come from the header (CBR).
// Only Xing headers are looked for: a LAME "Info" or a "VBRI" header reads
// as constant bit rate. The duration counts everything from the frame to
// the end of the stream, trailing tags included.
class TMpegInfo {
 public:
  // Scans from the stream's current position to its end (the position is
  // moved freely): kMpegFound or kMpegNotFound.
  int ReadFromStream(TBinaryReader& AStream);
  // aicMono for single channel, aicStereo for every other mode.
  TAudioInfoChannels GetChannelMode() const { return ChannelMode == 3 ? aicMono : aicStereo; }

  int64_t FileSize = 0;
  int32_t Version = 0;
  int32_t Layer = 0;
  bool Protection = false;
  uint16_t BitRate = 0;   // kbit/s (an average when IsVBR)
  int32_t SampleRate = 0;
  uint8_t ChannelMode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
  uint8_t ModeExtension = 0;
  uint8_t Copyright = 0;
  uint8_t Original = 0;
  uint8_t Emphasis = 0;
  int32_t Frames = 0;     // Xing count, or estimated
  double Duration = 0.0;  // seconds
  bool IsVBR = false;
  bool Found = false;
  int64_t Position = -1;  // offset of the accepted frame; -1 when none

 private:
  bool Accept(const TMpegFrameHeader& AHeader, uint64_t ACandidate, uint32_t AXingFrames, bool AXing);
};

}  // namespace tally
