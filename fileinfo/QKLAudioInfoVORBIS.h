#pragma once
// TVorbisTag: the first logical stream of an Ogg file recognised as Vorbis,
// Opus or Speex (or, failing those, a Theora stream's comment header): its
// identification header (channels, sample rate, nominal bit rate), its
// comment packet as a list of TVorbisTagFrame fields, the duration from the
// granule position of the last Ogg page, and the bit rate from the nominal
// rate or the file size. An ID3v2 tag in front of the first page is stepped
// over.
//
// Only the first pages and the last 40,964 bytes are read (once, searched
// in memory), never the whole file. The comment packet's lengths are
// untrusted: each is checked against the bytes that remain in the file
// before pages are pulled in for it, and the packet is capped at
// kVorbisMaxCommentPacket; a length that does not fit ends the field list
// (the fields read so far are kept).
//
// Left as stored files are read: the last page found may belong to any
// logical stream of a multiplexed file, and Opus durations do not subtract
// the pre-skip. FLAC in Ogg is not recognised here (see QKLAudioInfoFLAC).
//
// One object is used by one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/QKLAudioInfoConsts.h"

namespace tally {

class TBinaryReader;
class TOGGStream;
class TVorbisTag;

// Largest comment packet read (cover art can make it big).
inline constexpr size_t kVorbisMaxCommentPacket = 64u * 1024u * 1024u;
// Bytes at the end of a file searched for the last page header.
inline constexpr size_t kVorbisTailScan = 40964;

// A byte count as text: below 1024 "n Byte", else in the largest 1024-based
// unit that keeps the value at 1 or more (" KB" ... " YB"), rounded to four
// significant digits and shown with two decimals and the number format's
// decimal separator ("1.50 KB").
std::string FormatByteSize(int64_t ASize);

// One comment field.
class TVorbisTagFrame {
 public:
  // Kind 1: the value as UTF-8 (control characters stay, invalid bytes
  // become U+FFFD); kind 2: "COVER ART BINARY " and the value's size.
  std::string GetText() const;

  std::string Name;          // upper-cased for a to z
  int32_t Kind = 1;          // 1 text, 2 picture (METADATA_BLOCK_PICTURE)
  std::string Data;          // the value bytes
  int32_t Index = 0;         // position in the owner's list
  TVorbisTag* Owner = nullptr;  // the tag holding the field (not owned)
};

class TVorbisTag {
 public:
  // Kinds of the first stream.
  enum : int32_t { kNone = 0, kVorbis = 1, kOpus = 2, kTheora = 3, kSpeex = 4 };

  TVorbisTag() { ResetData(); }
  TVorbisTag(const TVorbisTag&) = delete;
  TVorbisTag& operator=(const TVorbisTag&) = delete;

  void ResetData();
  // Resets, reads the file (read-only, shared) and on success stores
  // FileName. False for a missing or unreadable file, a file that is not
  // Ogg, no known stream kind in the first 19 pages, or a page that comes
  // up short before the comment packet.
  bool ReadFromFile(const std::string& AFileName);
  // The same on an open stream (read from offset 0).
  bool ReadFromStream(TBinaryReader& AStream);

  // Seconds: Vorbis samples / rate (an estimate from the nominal bit rate
  // when no final granule position was found), Opus samples / 48000, Speex
  // samples / rate; 0 for Theora, no stream, or nothing to go on.
  double GetDuration() const;
  // The stream's rate (Opus: the input sample rate); 0 for other kinds.
  int32_t GetSampleRate() const;
  // kbit/s; 0 when unknown.
  int32_t GetBitRate() const { return BitRate; }
  // By the stream's channel count; aicUnknown for Theora and no stream.
  TAudioInfoChannels GetChannels() const;
  // The text of the first field with that name (a to z compared without
  // case); "" when there is none.
  std::string GetFieldValue(std::string_view AName) const;

  std::string Album, Artist, Comment;
  int64_t FileSize = 0;
  std::string Genre, Title, TrackNumber, Date, FileName;
  bool Valid = false;  // a comment packet was read
  std::vector<std::unique_ptr<TVorbisTagFrame>> Comments;
  std::vector<uint8_t> OpusHeader;    // 19 bytes when Opus
  std::vector<uint8_t> SpeexHeader;   // 80 bytes when Speex
  std::vector<uint8_t> VorbisHeader;  // 30 bytes when Vorbis
  int32_t ID3v2Size = 0;
  int64_t AudioStart = 0;  // file offset after the comment packet's pages
  int64_t PageCount = 0;
  int64_t Samples = 0;     // granule position of the last page
  double Duration = 0.0;
  int32_t BitRate = 0;
  std::string Vendor;
  std::vector<uint8_t> IdentPacket;  // the first page's body
  int32_t StreamKind = kNone;

 private:
  void ReadCommentPacket(TBinaryReader& AStream, TOGGStream& AOgg, std::vector<uint8_t>& AWork, size_t AStart);
  static int64_t LastGranulePosition(TBinaryReader& AStream);
  int32_t ChannelCount() const;
  int32_t NominalBitRate() const;
};

}  // namespace tally
