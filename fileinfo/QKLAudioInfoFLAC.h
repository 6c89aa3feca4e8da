#pragma once
// TFlacTag: stream information (channels, sample rate, bits per sample,
// total samples), the Vorbis comments, duration and average bit rate of a
// FLAC file, native ("fLaC") or carried in Ogg pages. Beside it two small
// pieces the Ogg reader (QKLAudioInfoVORBIS) shares: the Ogg page reader
// TOGGStream and GetID3v2Size, which both use to step over a leading ID3v2
// tag.
//
// The metadata walk reads 4-byte block headers and jumps over every block
// but VORBIS_COMMENT, through TBinaryReader's buffer, so a native file is
// read in a few large reads. In Ogg, page bodies are appended to a buffer as
// the walk needs bytes and dropped once walked over. Vorbis comment lengths
// are untrusted: the vendor and every field must fit in the block and in the
// bytes that remain; a field that does not ends the field list.
//
// Deliberately not read: APPLICATION, SEEKTABLE, CUESHEET and PICTURE
// blocks (skipped by length), audio frames.
//
// One object is used by one thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/QKLAudioInfoConsts.h"

namespace tally {

class TBinaryReader;
class TFlacTag;

// The byte length of an ID3v2 tag at offset 0: its syncsafe size plus the
// 10-byte header, plus 10 for the footer of a version 2.4 tag that has one;
// 0 when there is no tag or it would end beyond the stream.
uint64_t GetID3v2Size(TBinaryReader& AStream);

// Reads Ogg pages one after the other from the position it is created at.
// Neither the capture pattern nor the checksum is tested by ReadPage; the
// caller looks at Header() for "OggS". The source is not owned.
class TOGGStream {
 public:
  // The 27-byte page header and up to 255 lacing values.
  static constexpr size_t kHeaderAreaSize = 282;

  // Remembers the source and copies the header area at its position
  // (missing bytes are 0); the source's position is kept.
  explicit TOGGStream(TBinaryReader& ASource);
  // Appends the next page's body to ADest and moves the source behind the
  // page. False, with nothing appended, when the page header, its lacing
  // values or its body come up short.
  bool ReadPage(std::vector<uint8_t>& ADest);
  // The header area seen at creation.
  const std::array<uint8_t, kHeaderAreaSize>& Header() const { return FHeader; }
  bool StartsWithOggS() const;
  int64_t PageCount() const { return FPageCount; }

 private:
  TBinaryReader& FSource;
  int64_t FPageCount = 0;
  std::array<uint8_t, kHeaderAreaSize> FHeader{};
};

// Result codes of TFlacTag::ReadFromStream.
inline constexpr int kFlacRead = 0;
inline constexpr int kFlacStreamInfoLast = 1;
inline constexpr int kFlacCannotOpen = 4;
inline constexpr int kFlacOggVersion = 7;
inline constexpr int kFlacNotFlac = 8;

// One comment field.
class TVorbisComment {
 public:
  // The value with every byte below 32 except LF and CR made a blank, as
  // UTF-8 (invalid bytes become U+FFFD); "" for a kind other than 1.
  std::string GetText() const;

  std::string Name;   // upper-cased for a to z
  int32_t Kind = 1;   // 1: a text value (the only kind made here)
  std::string Data;   // the value bytes
  int32_t Index = 0;  // position in the owner's list
  TFlacTag* Owner = nullptr;  // the tag holding the field (not owned)
};

class TFlacTag {
 public:
  TFlacTag() { ResetData(); }
  TFlacTag(const TFlacTag&) = delete;
  TFlacTag& operator=(const TFlacTag&) = delete;

  void ResetData();
  // Resets, opens the file (read-only, shared) and reads it with comment
  // parsing on. True exactly when the result code is kFlacRead.
  bool ReadFromFile(const std::string& AFileName);
  // Reads from offset 0 of the stream (see the result codes); without
  // AParseComments the field bytes are read past.
  int ReadFromStream(TBinaryReader& AStream, bool AParseComments = true);

  // Native bytes starting with "fLaC" (or the Ogg mapping header holding
  // it), and channels, sample rate, bits and samples all above 0.
  bool IsValid() const;
  // aicUnknown when not valid; else by the channel count.
  TAudioInfoChannels GetChannelMode() const;
  // Samples / sample rate; 0 when not valid.
  double GetDuration() const;
  // The text of the first field with that name (a to z compared without
  // case); "" when there is none.
  std::string GetCommentValue(std::string_view AName) const;

  int32_t Channels = 0;
  int32_t SampleRate = 0;
  int32_t BitsPerSample = 0;
  int64_t Samples = 0;
  int64_t FileSize = 0;
  int64_t AudioStart = 0;
  int64_t AudioSize = 0;
  int32_t BitRate = 0;     // kbit/s, rounded
  int32_t StreamKind = 0;  // 0 none, 1 native FLAC, 2 FLAC in Ogg
  std::vector<uint8_t> StreamInfoBytes;  // 42 native bytes, or the 51-byte Ogg mapping header
  std::string Vendor;
  bool HasComments = false;
  std::vector<std::unique_ptr<TVorbisComment>> Comments;
  std::string Album, Artist, Comment, Genre, Title, Date, TrackNumber;
  // The VORBIS_COMMENT block and the first PADDING block: start of the body
  // (a stream offset for native files, an offset in the joined Ogg packets
  // otherwise), length and index among the metadata blocks; -1 when absent.
  int64_t VorbisPosition = -1;
  int32_t VorbisLength = 0;
  int32_t VorbisIndex = -1;
  int64_t PaddingPosition = -1;
  int32_t PaddingLength = 0;
  int32_t PaddingIndex = -1;
  bool PaddingLast = false;

 private:
  void DecodeStreamInfo(const uint8_t* AInfo);
  void ReadComments(const uint8_t* AData, size_t ASize, bool AParseComments);
  int WalkNative(TBinaryReader& AStream, bool AParseComments);
  int WalkOgg(TBinaryReader& AStream, bool AParseComments);
};

}  // namespace tally
