#pragma once
// TVideoInfo: picture size, playing time and frame rate of a video file,
// read from its container headers without decoding anything. It knows AVI
// (the main AVI header at its fixed place), the MP4 family (MP4, MOV, M4V,
// F4V: the movie header, track headers and sample-size boxes) and FLV (the
// onMetaData numbers near the start). Matroska and WebM files are
// recognised by their signature but give no values: ReadFromFile is false
// for them with every field cleared.
//
// The extension picks a reader first; when that reader fails, the file's
// first bytes pick one (DetectVideoFormat). Only a few fixed signatures
// count: MP4 files are recognised by their first bytes only with the major
// brands isom, mp42 and MSNV; others (qt, M4V, mp41, ...) are read through
// their extension alone. An MP4 whose major brand starts with M, i or m
// but is not one of those three (M4V, mp41, iso2, ...) is not read at all,
// even as .mp4.
//
// What it deliberately does not do: read stream headers (codecs, audio
// formats, bit rates), 64-bit box sizes (a box of size 1 is taken as one
// byte long, so the walk finds nothing known after it), or Matroska
// elements.
//
// The file list's video reader thread creates one object per file, reads,
// and copies Width, Height, DurationExact, AspectRatioFactor and
// FramesPerSecond whatever ReadFromFile returned, so every field is in a
// defined state after any read: values a reader could not read stay 0 or
// empty. An MP4 without a playing time fails but keeps the sides (and
// aspect ratio) found on the way.
//
// Every size, offset and number comes from the file and is treated as
// untrusted (all reads go through TBinaryReader): box walks advance with
// every box and stop after a fixed number of boxes per level, numbers are
// clamped before they become integers, and the FLV scan looks only at the
// bytes it read. AVI, FLV and Matroska read at most 261 bytes; the MP4 walk
// reads box headers and a few fields, except for the one fallback search
// for "moov" (see ReadFromFile), which reads the file in chunks.
//
// One object is used by one thread; objects share nothing.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tally {

class TBinaryReader;

// Kinds of video container; the numbering is stored, so it stays as it is.
enum TVideoInfoFormat : int32_t {
  vifUnknown = 0,
  vifAVI,
  vifMP4,
  vifFLV,
  vifMKV,
};

// The header of one box of an MP4-family file. Positions are 0-based file
// offsets.
struct TChunkInfo {
  uint64_t StartPos = 0;  // the box's first byte
  uint64_t DataPos = 0;   // StartPos + 8, the first byte after the header
  uint32_t Size = 0;      // the big-endian size field, header included
  std::string Name;       // the four type characters, ending early at a 00 byte
  uint64_t EndPos = 0;    // StartPos + Size
};

// Reads the box header at APos into AChunk and moves the reader to its
// EndPos (to the end when EndPos lies beyond it). A header cut off by the
// end of the input gives what was there: Size 0 when the size field is
// incomplete, a shorter Name when the type is.
void ReadChunkInfo(TBinaryReader& AReader, uint64_t APos, TChunkInfo& AChunk);

// The IEEE 754 double stored big-endian in the eight bytes at APosition of
// ABuffer; 0.0 when those bytes are not all inside the buffer.
double ReadDoubleBE(std::span<const uint8_t> ABuffer, size_t APosition);

// The kind given by the file's first 12 bytes; vifUnknown for a shorter
// file, one that cannot be opened, or an unknown signature.
TVideoInfoFormat DetectVideoFormat(const std::string& AFileName);
// The same on an open reader (reads at offset 0; the position is kept).
TVideoInfoFormat DetectVideoFormat(TBinaryReader& AReader);

class TVideoInfo {
 public:
  // Cleared, Tag 0; reads the file when the name is not empty.
  explicit TVideoInfo(const std::string& AFileName = {});

  // Every field but Tag becomes 0, 0.0, vifUnknown or empty.
  void Clear();

  // Clears, then reads the file: the reader of the extension (MKV, WEBM,
  // MP4, MOV, M4V, F4V, FLV, AVI; any letter case), and when there is none
  // or it fails, the reader of DetectVideoFormat. Sides above 0 give the
  // aspect ratio whatever the result. True when the last reader run read
  // the file; false for a missing file or a folder, a file that cannot be
  // opened, Matroska and WebM, and an MP4 whose playing time rounds to 0 s.
  // An MP4 whose first walk over the boxes finds no playing time is
  // searched once for the first "moov" bytes, and the walk runs again from
  // the box they name (a top-level box of size 0 ends the first walk).
  // Never throws.
  bool ReadFromFile(const std::string& AFileName);

  // Reads bytes as if they were a file with the extension AExtension
  // (without the dot, any letter case). For tests and the fuzz harness.
  bool ReadFromBuffer(std::span<const uint8_t> AData, std::string_view AExtension);

  // The container read; vifUnknown unless a reader succeeded.
  TVideoInfoFormat Format() const { return FFormat; }
  // Picture sides in pixels; 0 when unknown. MP4: the largest track
  // header sides of the file (audio tracks have 0 x 0).
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Playing time in whole seconds: DurationExact rounded half to even
  // (clamped to the 32-bit range); 0 when unknown.
  int32_t Duration() const { return FDuration; }
  // Playing time in seconds; 0 when unknown. This is what the list shows.
  double DurationExact() const { return FDurationExact; }
  // Frames per second; 0 when unknown. MP4: the sample count of the last
  // visual track's sample-size box divided by the movie's playing time.
  double FramesPerSecond() const { return FFramesPerSecond; }
  // FLV only: 1 audio and video, 2 audio only, 3 video only; 0 otherwise.
  int32_t StreamKind() const { return FStreamKind; }
  // Larger side / smaller side; 0 while a side is below 1.
  double AspectRatioFactor() const { return FAspectRatioFactor; }
  // Reduced ratio, larger number first ("16:9"); empty while a side is
  // below 1.
  const std::string& AspectRatioStr() const { return FAspectRatioStr; }

  // The names under which the file list copies the values.
  double AspectRatio() const { return FAspectRatioFactor; }
  double FPS() const { return FFramesPerSecond; }

  // The caller's value: 0 after construction; Clear and reads leave it.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

 private:
  enum class TReaderKind { None, AVI, MP4, FLV, MKV };
  // What the MP4 walk carries from box to box (over both walks).
  struct TMp4State {
    uint32_t Timescale = 0;    // of the last movie header read
    uint32_t SampleCount = 0;  // of the last sample-size box in a visual track
    bool Visual = false;       // the current track has a picture height
  };
  enum class TBoxLevel { Top, Moov, Trak, Mdia, Minf, Stbl };

  static TReaderKind ReaderForExtension(std::string_view AUpperExt);
  static TReaderKind ReaderForFormat(TVideoInfoFormat AFormat);
  bool ReadFrom(TBinaryReader& AReader, std::string_view AExtension);
  bool RunReader(TReaderKind AKind, TBinaryReader& AReader);

  bool ReadAVI(TBinaryReader& AReader);
  bool ReadMP4(TBinaryReader& AReader);
  bool ReadFLV(TBinaryReader& AReader);
  bool ReadMKV(TBinaryReader& AReader);
  void WalkMP4(TBinaryReader& AReader, uint64_t AStart, uint64_t AParentEnd, TBoxLevel ALevel,
               TMp4State& AState);
  void ReadMovieHeader(TBinaryReader& AReader, const TChunkInfo& ABox, TMp4State& AState);
  void ReadTrackHeader(TBinaryReader& AReader, const TChunkInfo& ABox, TMp4State& AState);
  void SetDurationExact(double ASeconds);

  TVideoInfoFormat FFormat = vifUnknown;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FDuration = 0;
  double FDurationExact = 0.0;
  double FFramesPerSecond = 0.0;
  int32_t FStreamKind = 0;
  double FAspectRatioFactor = 0.0;
  std::string FAspectRatioStr;
  int32_t FTag = 0;
};

}  // namespace tally
