#include "fileinfo/QKLVideoInfo.h"

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"
#include "fileinfo/QKLBinaryReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tally {

namespace {

// DetectVideoFormat and the MP4 brand test look at this many first bytes.
constexpr size_t kSignatureBytes = 12;
// AVI: the main AVI header fields sit at fixed offsets of a file that
// starts RIFF, AVI, LIST, hdrl, avih.
constexpr size_t kAviMicroSecPerFrameAt = 32;
constexpr size_t kAviTotalFramesAt = 48;
constexpr size_t kAviWidthAt = 64;
constexpr size_t kAviHeightAt = 68;
constexpr size_t kAviHeaderBytes = 72;
// FLV: the 5-byte file header, then this many bytes of the script data
// (onMetaData) are scanned for the number names.
constexpr size_t kFlvHeaderBytes = 5;
constexpr size_t kFlvMetaBytes = 256;
// The last scan position: a name found there still has its number within
// a full read of kFlvMetaBytes.
constexpr size_t kFlvLastScanPos = 236;
// A walk of one box level ends after this many boxes (boxes of size 1 to
// 7 advance a few bytes at a time through large files).
constexpr uint32_t kMaxBoxesPerLevel = 1000000;
// The fallback search for "moov" reads the file in pieces of this size,
// each overlapping the previous one by three bytes.
constexpr size_t kMoovSearchChunk = 1u << 20;
constexpr size_t kMoovSearchOverlap = 3;
constexpr uint64_t kNotFound = std::numeric_limits<uint64_t>::max();
// Aspect-ratio text: both sides reduced, never shown as a quotient.
constexpr int kAspectRatioWholeNumbers = 2;

const uint8_t kEbmlMagic[4] = {0x1A, 0x45, 0xDF, 0xA3};

// Rounded half to even, clamped to the 32-bit range; NaN gives 0.
int32_t RoundToInt32(double AValue) {
  const double R = std::nearbyint(AValue);
  if (std::isnan(R)) return 0;
  if (R >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (R <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(R);
}

// A number from a file that the list shows and sums: infinities and NaN
// become 0.
double FiniteOrZero(double AValue) { return std::isfinite(AValue) ? AValue : 0.0; }

enum class TBrandTest { NotTested, Passed, Failed };

// The brand test of bytes 4 to 11, chosen by byte 8 (the first character
// of the major brand).
TBrandTest TestBrand(const uint8_t* AHead) {
  const char* Want = nullptr;
  switch (AHead[8]) {
    case 0x4D: Want = "ftypMSNV"; break;
    case 0x69: Want = "ftypisom"; break;
    case 0x6D: Want = "ftypmp42"; break;
    default: return TBrandTest::NotTested;
  }
  return std::memcmp(AHead + 4, Want, 8) == 0 ? TBrandTest::Passed : TBrandTest::Failed;
}

// Whether the bytes at APos of the first ACount bytes of ABuf spell AName.
bool NameAt(const uint8_t* ABuf, size_t ACount, size_t APos, std::string_view AName) {
  return APos + AName.size() <= ACount && std::memcmp(ABuf + APos, AName.data(), AName.size()) == 0;
}

// File position of the first "moov" in the whole input; kNotFound when
// there is none.
uint64_t FindFirstMoov(TBinaryReader& AReader) {
  static constexpr std::string_view kMoov = "moov";
  const TReadBuffer Buf(static_cast<size_t>(std::min<uint64_t>(kMoovSearchChunk, AReader.Size())));  // where the kernel copies fast
  uint64_t Pos = 0;
  while (Pos < AReader.Size()) {
    const size_t Got = AReader.ReadSomeAt(Pos, Buf.Data(), Buf.Size());
    if (Got < kMoov.size()) break;
    const size_t K = std::string_view(reinterpret_cast<const char*>(Buf.Data()), Got).find(kMoov);
    if (K != std::string_view::npos) return Pos + K;
    Pos += Got - kMoovSearchOverlap;  // Got >= 4: always moves on
  }
  return kNotFound;
}

}  // namespace

void ReadChunkInfo(TBinaryReader& AReader, uint64_t APos, TChunkInfo& AChunk) {
  uint8_t H[8] = {};
  const size_t Got = AReader.ReadSomeAt(APos, H, sizeof H);
  AChunk.StartPos = APos;
  AChunk.DataPos = APos + 8;
  AChunk.Size = Got >= 4 ? GetU32BE(H) : 0;
  AChunk.Name.clear();
  for (size_t I = 4; I < Got && H[I] != 0; ++I) AChunk.Name.push_back(static_cast<char>(H[I]));
  AChunk.EndPos = APos + AChunk.Size;
  AReader.ClearError();
  AReader.Seek(std::min(AChunk.EndPos, AReader.Size()));
}

double ReadDoubleBE(std::span<const uint8_t> ABuffer, size_t APosition) {
  if (APosition > ABuffer.size() || ABuffer.size() - APosition < 8) return 0.0;
  return std::bit_cast<double>(GetU64BE(ABuffer.data() + APosition));
}

TVideoInfoFormat DetectVideoFormat(TBinaryReader& AReader) {
  if (AReader.Size() < kSignatureBytes) return vifUnknown;
  uint8_t B[kSignatureBytes];
  if (!AReader.ReadAt(0, B, sizeof B)) return vifUnknown;
  TVideoInfoFormat Result = vifUnknown;
  switch (B[0]) {
    case 0x1A:
      if (std::memcmp(B, kEbmlMagic, 4) != 0) return vifUnknown;
      Result = vifMKV;
      break;
    case 0x46:
      if (std::memcmp(B, "FLV", 3) != 0) return vifUnknown;
      Result = vifFLV;
      break;
    case 0x52:
      if (std::memcmp(B, "RIFF", 4) != 0 || std::memcmp(B + 8, "AVI ", 4) != 0) return vifUnknown;
      Result = vifAVI;
      break;
    default: break;
  }
  // Whatever came before: an ftyp box with a known major brand is MP4.
  if (B[4] == 0x66 && TestBrand(B) == TBrandTest::Passed) Result = vifMP4;
  return Result;
}

TVideoInfoFormat DetectVideoFormat(const std::string& AFileName) {
  TBinaryReader R;
  if (!R.Open(AFileName)) return vifUnknown;
  return DetectVideoFormat(R);
}

TVideoInfo::TVideoInfo(const std::string& AFileName) {
  Clear();
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TVideoInfo::Clear() {
  FFormat = vifUnknown;
  FWidth = FHeight = 0;
  FDuration = 0;
  FDurationExact = 0.0;
  FFramesPerSecond = 0.0;
  FStreamKind = 0;
  FAspectRatioFactor = 0.0;
  FAspectRatioStr.clear();
}

bool TVideoInfo::ReadFromFile(const std::string& AFileName) {
  Clear();
  if (AFileName.empty() || AFileName.find('\0') != std::string::npos) return false;
  struct stat St;
  if (::stat(AFileName.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) return false;
  // A file that cannot be opened leaves the reader closed: every reader
  // then fails its first test and the signature gives vifUnknown.
  TBinaryReader R;
  R.Open(AFileName);
  return ReadFrom(R, GetFileExtension(AFileName));
}

bool TVideoInfo::ReadFromBuffer(std::span<const uint8_t> AData, std::string_view AExtension) {
  Clear();
  TBinaryReader R(AData);
  return ReadFrom(R, AExtension);
}

TVideoInfo::TReaderKind TVideoInfo::ReaderForExtension(std::string_view AUpperExt) {
  struct TEntry {
    const char* Ext;
    TReaderKind Kind;
  };
  static constexpr TEntry kTable[] = {
      {"WEBM", TReaderKind::MKV}, {"MKV", TReaderKind::MKV}, {"MP4", TReaderKind::MP4},
      {"MOV", TReaderKind::MP4},  {"M4V", TReaderKind::MP4}, {"F4V", TReaderKind::MP4},
      {"FLV", TReaderKind::FLV},  {"AVI", TReaderKind::AVI},
  };
  for (const TEntry& E : kTable)
    if (AUpperExt == E.Ext) return E.Kind;
  return TReaderKind::None;
}

TVideoInfo::TReaderKind TVideoInfo::ReaderForFormat(TVideoInfoFormat AFormat) {
  switch (AFormat) {
    case vifAVI: return TReaderKind::AVI;
    case vifMP4: return TReaderKind::MP4;
    case vifFLV: return TReaderKind::FLV;
    case vifMKV: return TReaderKind::MKV;
    default: return TReaderKind::None;
  }
}

bool TVideoInfo::RunReader(TReaderKind AKind, TBinaryReader& AReader) {
  AReader.ClearError();
  AReader.Seek(0);
  switch (AKind) {
    case TReaderKind::AVI: return ReadAVI(AReader);
    case TReaderKind::MP4: return ReadMP4(AReader);
    case TReaderKind::FLV: return ReadFLV(AReader);
    case TReaderKind::MKV: return ReadMKV(AReader);
    case TReaderKind::None: break;
  }
  return false;
}

bool TVideoInfo::ReadFrom(TBinaryReader& AReader, std::string_view AExtension) {
  const TReaderKind ByExt = ReaderForExtension(ASCIIUpperCase(AExtension));
  bool Result = ByExt != TReaderKind::None && RunReader(ByExt, AReader);
  if (!Result) {
    const TReaderKind BySignature = ReaderForFormat(DetectVideoFormat(AReader));
    // The same reader on the same bytes fails the same way again (and the
    // MP4 reader's fallback search runs at most once per file): the second
    // run is left out, its result is the first one's.
    if (BySignature != TReaderKind::None && BySignature != ByExt) Result = RunReader(BySignature, AReader);
  }
  if (FWidth > 0 && FHeight > 0) {
    FAspectRatioFactor = FWidth >= FHeight ? double(FWidth) / FHeight : double(FHeight) / FWidth;
    FAspectRatioStr = FormatAspectRatio(FWidth, FHeight, kAspectRatioWholeNumbers, true, ":");
  }
  return Result;
}

void TVideoInfo::SetDurationExact(double ASeconds) {
  FDurationExact = FiniteOrZero(ASeconds);
  FDuration = RoundToInt32(FDurationExact);
}

// Fixed offsets of the main AVI header; the chunk layout is not checked.
bool TVideoInfo::ReadAVI(TBinaryReader& AReader) {
  uint8_t H[kAviHeaderBytes] = {};
  const size_t Got = AReader.ReadSomeAt(0, H, sizeof H);
  if (Got < kSignatureBytes || std::memcmp(H, "RIFF", 4) != 0 || std::memcmp(H + 8, "AVI ", 4) != 0)
    return false;
  // A value the file does not hold whole counts as 0.
  auto LE32At = [&](size_t AOffset) -> uint32_t { return AOffset + 4 <= Got ? GetU32LE(H + AOffset) : 0; };
  const uint32_t MicroSecPerFrame = LE32At(kAviMicroSecPerFrameAt);
  const uint32_t TotalFrames = LE32At(kAviTotalFramesAt);
  if (MicroSecPerFrame > 0) {
    FFramesPerSecond = 1000000.0 / MicroSecPerFrame;
    SetDurationExact(TotalFrames / FFramesPerSecond);
  }
  FWidth = static_cast<int32_t>(LE32At(kAviWidthAt));
  FHeight = static_cast<int32_t>(LE32At(kAviHeightAt));
  FFormat = vifAVI;
  return true;
}

// The numbers of the onMetaData array, found by their names in the first
// bytes of the script data. Each name is followed by a one-byte type and
// the eight-byte big-endian double.
bool TVideoInfo::ReadFLV(TBinaryReader& AReader) {
  uint8_t H[kFlvHeaderBytes];
  if (!AReader.ReadAt(0, H, sizeof H) || std::memcmp(H, "FLV\x01", 4) != 0) return false;
  switch (H[4]) {
    case 0x05: FStreamKind = 1; break;
    case 0x04: FStreamKind = 2; break;
    case 0x01: FStreamKind = 3; break;
    default: return false;
  }
  uint8_t M[kFlvMetaBytes];
  const size_t Got = AReader.ReadSomeAt(kFlvHeaderBytes, M, sizeof M);
  const std::span<const uint8_t> Meta(M, Got);
  // A name whose number is cut off by the end of the bytes read is left
  // alone.
  auto Has = [&](size_t APos, std::string_view AName) {
    return NameAt(M, Got, APos, AName) && APos + AName.size() + 1 + 8 <= Got;
  };
  for (size_t I = 0; I <= kFlvLastScanPos && I < Got; ++I) {
    if (Has(I, "duration")) SetDurationExact(ReadDoubleBE(Meta, I + 9));
    if (Has(I, "framerate")) FFramesPerSecond = FiniteOrZero(ReadDoubleBE(Meta, I + 10));
    if (Has(I, "height")) FHeight = RoundToInt32(ReadDoubleBE(Meta, I + 7));
    if (Has(I, "width")) FWidth = RoundToInt32(ReadDoubleBE(Meta, I + 6));
  }
  FFormat = vifFLV;
  return true;
}

// Matroska and WebM are recognised and read no further, so no playing time
// is found: never a success.
bool TVideoInfo::ReadMKV(TBinaryReader& /*AReader*/) { return false; }

bool TVideoInfo::ReadMP4(TBinaryReader& AReader) {
  uint8_t Head[kSignatureBytes] = {};
  // Bytes missing at the end stay 0, which no brand character equals.
  AReader.ReadSomeAt(0, Head, sizeof Head);
  if (TestBrand(Head) == TBrandTest::Failed) return false;

  TMp4State State;
  WalkMP4(AReader, 0, AReader.Size(), TBoxLevel::Top, State);
  if (FDuration == 0) {
    // A top-level box of size 0 (or a broken size) ends the first walk
    // early; the movie box may still be further on.
    const uint64_t Q = FindFirstMoov(AReader);
    if (Q != kNotFound && Q > 4) WalkMP4(AReader, Q - 4, AReader.Size(), TBoxLevel::Top, State);
  }
  if (State.Timescale != 0 && State.SampleCount != 0 && FDurationExact > 0)
    FFramesPerSecond = State.SampleCount / FDurationExact;
  if (FDuration <= 0) return false;
  FFormat = vifMP4;
  return true;
}

// One level of boxes from AStart: a box of size 0 ends it, and it goes on
// while the last box ends before AParentEnd. Every box has a size of at
// least 1 here, so each step moves on. The recursion is as deep as the
// box levels (at most five).
void TVideoInfo::WalkMP4(TBinaryReader& AReader, uint64_t AStart, uint64_t AParentEnd, TBoxLevel ALevel,
                         TMp4State& AState) {
  uint64_t Pos = AStart;
  TChunkInfo C;
  for (uint32_t N = 0; N < kMaxBoxesPerLevel; ++N) {
    ReadChunkInfo(AReader, Pos, C);
    if (C.Size == 0) return;
    switch (ALevel) {
      case TBoxLevel::Top:
        if (C.Name == "moov") WalkMP4(AReader, C.DataPos, C.EndPos, TBoxLevel::Moov, AState);
        break;
      case TBoxLevel::Moov:
        if (C.Name == "mvhd") {
          ReadMovieHeader(AReader, C, AState);
        } else if (C.Name == "trak") {
          AState.Visual = false;
          WalkMP4(AReader, C.DataPos, C.EndPos, TBoxLevel::Trak, AState);
        }
        break;
      case TBoxLevel::Trak:
        if (C.Name == "tkhd") ReadTrackHeader(AReader, C, AState);
        else if (C.Name == "mdia") WalkMP4(AReader, C.DataPos, C.EndPos, TBoxLevel::Mdia, AState);
        break;
      case TBoxLevel::Mdia:
        if (C.Name == "minf") WalkMP4(AReader, C.DataPos, C.EndPos, TBoxLevel::Minf, AState);
        break;
      case TBoxLevel::Minf:
        if (C.Name == "stbl") WalkMP4(AReader, C.DataPos, C.EndPos, TBoxLevel::Stbl, AState);
        break;
      case TBoxLevel::Stbl:
        if (C.Name == "stsz" || C.Name == "stz2") {
          AReader.ClearError();
          AReader.Seek(C.DataPos);
          // stsz: version, flags, sample size; stz2: version, flags,
          // reserved, field size. Then the sample count.
          AReader.Skip(C.Name == "stsz" ? 1 + 3 + 4 : 8);
          const uint32_t Count = AReader.U32BE();
          if (AState.Visual) AState.SampleCount = Count;
        }
        break;
    }
    Pos = C.EndPos;
    if (C.EndPos >= AParentEnd) return;
  }
}

// Timescale and duration; a missing field reads as 0.
void TVideoInfo::ReadMovieHeader(TBinaryReader& AReader, const TChunkInfo& ABox, TMp4State& AState) {
  AReader.ClearError();
  AReader.Seek(ABox.DataPos);
  const uint8_t Version = AReader.U8();
  AReader.Skip(3);  // flags
  uint64_t Duration = 0;
  if (Version == 1) {
    AReader.Skip(16);  // 64-bit creation and modification times
    AState.Timescale = AReader.U32BE();
    Duration = AReader.U64BE();
  } else {
    AReader.Skip(8);
    AState.Timescale = AReader.U32BE();
    Duration = AReader.U32BE();
  }
  if (AState.Timescale != 0 && Duration != 0) SetDurationExact(double(Duration) / AState.Timescale);
}

// The integer parts of the 16.16 track sides; a track with a height is a
// visual one.
void TVideoInfo::ReadTrackHeader(TBinaryReader& AReader, const TChunkInfo& ABox, TMp4State& AState) {
  AReader.ClearError();
  AReader.Seek(ABox.DataPos);
  const uint8_t Version = AReader.U8();
  AReader.Skip(3);  // flags
  // Times, track id, reserved, duration (64-bit times and duration in
  // version 1).
  AReader.Skip(Version == 1 ? 16 + 4 + 4 + 8 : 8 + 4 + 4 + 4);
  // Reserved, layer, alternate group, volume, reserved, matrix.
  AReader.Skip(8 + 2 + 2 + 2 + 2 + 36);
  const uint16_t W = AReader.U16BE();
  AReader.Skip(2);
  const uint16_t H = AReader.U16BE();
  FWidth = std::max<int32_t>(FWidth, W);
  FHeight = std::max<int32_t>(FHeight, H);
  if (H != 0) AState.Visual = true;
}

}  // namespace tally
