/*
 * Turns tag blocks and MPEG frame headers into text and numbers through three separate passes over
 * a TBinaryReader. The ID3v1 pass measures from the end of the stream and the ID3v2 pass from
 * offset 0, but the frame scan starts wherever the reader stands, so the caller's last seek
 * decides what it searches. ID3v2 bodies are stored raw and decoded when a getter asks, using ids
 * chosen by Version, so Version and Frames must come from the same read. The scan tries one byte
 * offset after another, confirms a candidate by the frames behind it and leaves bit rate and
 * duration to Accept. Each pass first resets its own object, which can therefore be reused.
 */
#include "fileinfo/QKLAudioInfoMP3.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/QKLBasic.h"
#include "core/QKLTextFiles.h"
#include "fileinfo/QKLAudioInfoAPE.h"
#include "fileinfo/QKLBinaryReader.h"

namespace tally {

namespace {

// The ID3v1 list with its common extensions; entry 12 is left empty and
// entry 92 keeps its old spelling, as stored lists show them.
constexpr std::string_view kGenres[kID3v1GenreCount] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz",
    "Metal", "New Age", "Oldies", "", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
    "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno",
    "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental",
    "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk",
    "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave",
    "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy",
    "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American",
    "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal",
    "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progessive Rock", "Psychedelic Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour",
    "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus",
    "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
    "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A capella",
    "Euro-House", "Dance Hall"};

constexpr size_t kID3v1Size = 128;
constexpr size_t kID3v1TextSize = 30;
constexpr size_t kID3v2HeaderSize = 10;
constexpr size_t kID3v2FooterSize = 10;

// Most frames one tag stores, and most body bytes all of them together: a
// tag of millions of tiny or huge wanted frames must not fill the memory.
constexpr size_t kID3v2MaxStoredFrames = 4096;
// Four frames of the largest storable size, 16 MiB each, use up this total.
constexpr uint64_t kID3v2MaxStoredBytes = 64u * 1024u * 1024u;

// Frame ids by text index, for versions 2, 3 and 4.
constexpr std::string_view kFrameIDs[3][7] = {
    {"TP1", "TT2", "TAL", "TYE", "TCO", "COM", "TRK"},
    {"TPE1", "TIT2", "TALB", "TYER", "TCON", "COMM", "TRCK"},
    {"TPE1", "TIT2", "TALB", "TDRC", "TCON", "COMM", "TRCK"},
};

// Returns -1 for a character that is no hexadecimal digit, so callers must test the sign before
// they combine digits.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// A hexadecimal number of at most 8 digits (a 32-bit value); 0 for anything
// else, the empty text included.
uint32_t HexValue(std::string_view AText) {
  // Eight digits fill 32 bits exactly; a ninth would shift the first one out of V.
  if (AText.empty() || AText.size() > 8) return 0;
  uint32_t V = 0;
  for (char C : AText) {
    const int D = HexDigit(C);
    if (D < 0) return 0;
    V = (V << 4) | uint32_t(D);
  }
  return V;
}

// The code page is chosen for the whole run of bytes, so a single byte outside Latin-1 switches
// the entire field to the ANSI page. Each tag field is converted by its own call and may end up
// with a different page than its neighbour.
std::string SingleByteToUTF8(const uint8_t* AData, size_t ACount) {
  const std::string Bytes(reinterpret_cast<const char*>(AData), ACount);
  return DecodeTextData(Bytes, IsLatin1Text(Bytes) ? kCodeLatin1 : kCodeAnsi);
}

// Lower-case letters, spaces and zero bytes fail, which is how ReadFrames notices that padding has
// begun.
bool IsFrameIDChar(uint8_t C) { return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z'); }

}  // namespace

// The view points into the static table, so it stays valid for the whole run of the program.
std::string_view ID3v1GenreName(int AIndex) {
  if (AIndex < 0 || AIndex >= kID3v1GenreCount) return {};
  return kGenres[AIndex];
}

uint32_t SyncSafeToInt(const uint8_t* ABytes, bool AMaskTopBits) {
  const uint32_t M = AMaskTopBits ? 0x7F : 0xFF;
  // The parts are added, not or-ed, because unmasked bytes can overlap: 00 00 01 80 gives 128 +
  // 128 = 256 unmasked, but 128 masked. Even four FF bytes give 538984575, which still fits a
  // signed 32-bit size.
  return ((ABytes[0] & M) << 21) + ((ABytes[1] & M) << 14) + ((ABytes[2] & M) << 7) + (ABytes[3] & M);
}

// ---------------------------------------------------------------------------
// Byte and text conversions
// ---------------------------------------------------------------------------

TBuffer HexToBytes(std::string_view AText, std::string_view ASeparator) {
  TBuffer Out;
  if (!ASeparator.empty()) {
    for (const std::string& Piece : SplitText(ASeparator, AText))
      Out.push_back(static_cast<uint8_t>(HexValue(Piece) & 0xFF));
    return Out;
  }
  Out.reserve(AText.size() / 2);
  // Testing I + 1 keeps the pair inside the text and avoids a subtraction that would wrap on empty
  // input. "1FG0A" gives 31 for "1F", 0 for "G0", and drops the last "A".
  for (size_t I = 0; I + 1 < AText.size(); I += 2) {
    const int Hi = HexDigit(AText[I]);
    const int Lo = HexDigit(AText[I + 1]);
    Out.push_back(Hi < 0 || Lo < 0 ? 0 : static_cast<uint8_t>(Hi * 16 + Lo));
  }
  return Out;
}

std::string BytesToString(const TBuffer& ABytes) {
  // The explicit length keeps zero bytes inside the data from ending the text.
  return std::string(reinterpret_cast<const char*>(ABytes.data()), ABytes.size());
}

int DetectBOMCodePage(const TBuffer& ABytes) {
  // The size test comes first in each condition, so an empty or one-byte buffer is never indexed.
  if (ABytes.size() >= 2 && ABytes[0] == 0xFF && ABytes[1] == 0xFE) return kCodeUTF16LE;
  if (ABytes.size() >= 2 && ABytes[0] == 0xFE && ABytes[1] == 0xFF) return kCodeUTF16BE;
  if (ABytes.size() >= 3 && ABytes[0] == 0xEF && ABytes[1] == 0xBB && ABytes[2] == 0xBF) return kCodeUTF8;
  return 0;
}

std::string BytesToUTF8Text(const TBuffer& ABytes) {
  switch (DetectBOMCodePage(ABytes)) {
    case kCodeUTF16LE:
    case kCodeUTF16BE:
      // A UTF-16 result from DetectBOMCodePage guarantees two bytes, so the size cannot wrap below
      // zero. The first byte alone then tells the order: FE means big-endian.
      return UTF16BytesToUTF8(ABytes.data() + 2, ABytes.size() - 2, ABytes[0] == 0xFE);
    case kCodeUTF8:
      return std::string(reinterpret_cast<const char*>(ABytes.data()) + 3, ABytes.size() - 3);
    default:
      return BytesToString(ABytes);
  }
}

TBuffer StreamToBytes(TBinaryReader& AStream) {
  // Reading starts at 0 wherever the stream stood, and that earlier position is not restored
  // afterwards.
  AStream.Seek(0);
  TBuffer Out = AStream.ReadBytes(CapCount(AStream.Size(), kStreamToBytesCap), kStreamToBytesCap);
  AStream.Seek(0);
  return Out;
}

// ---------------------------------------------------------------------------
// ID3v1
// ---------------------------------------------------------------------------

void TID3v1Tag::ResetData() {
  // Year gets the same 30 NULs as the other texts here, although a successful read leaves it at
  // most four characters' worth of text.
  const std::string Nuls(kID3v1TextSize, '\0');
  Title = Artist = Album = Comment = Year = Nuls;
  Track = 0;
  Genre = 0;
  Exists = false;
  IsVersion11 = false;
}

int TID3v1Tag::ReadFromFile(TBinaryReader& AStream) {
  ResetData();
  uint8_t B[kID3v1Size];
  // The size must be compared before the subtraction, which is unsigned and would wrap to a huge
  // offset for a short stream.
  if (AStream.Size() < kID3v1Size || !AStream.ReadAt(AStream.Size() - kID3v1Size, B, kID3v1Size))
    return kID3ShortRead;
  if (std::memcmp(B, "TAG", 3) != 0) return kID3NoTag;
  Exists = true;
  // Version 1.1 takes the last two comment bytes: a zero at 125 and the track at 126. A zero track
  // is therefore indistinguishable from version 1.0, and the comment is then read at its full 30
  // bytes.
  IsVersion11 = B[125] == 0 && B[126] != 0;
  Title = SingleByteToUTF8(B + 3, 30);
  Artist = SingleByteToUTF8(B + 33, 30);
  Album = SingleByteToUTF8(B + 63, 30);
  Year = TrimRightBelow33(SingleByteToUTF8(B + 93, 4));
  if (IsVersion11) {
    // Two NULs replace the marker and track bytes, so both versions hand out a comment made from
    // 30 bytes.
    Comment = SingleByteToUTF8(B + 97, 28) + std::string(2, '\0');
    Track = B[126];
  } else {
    Comment = SingleByteToUTF8(B + 97, 30);
    Track = 0;
  }
  Genre = B[127];
  return kID3Read;
}

std::string TID3v1Tag::GetGenreName() const { return std::string(ID3v1GenreName(Genre)); }

std::string TID3v1Tag::GetTrackText() const { return std::to_string(Track); }

// ---------------------------------------------------------------------------
// ID3v2
// ---------------------------------------------------------------------------

std::string_view ID3v2FrameID(int AVersion, TID3v2TextIndex AIndex) {
  // Versions below 3 use the first row and those above 3 the last. AIndex is not range-checked, so
  // it must be one of the enum values.
  const int V = AVersion <= 2 ? 0 : AVersion == 3 ? 1 : 2;
  return kFrameIDs[V][AIndex];
}

std::string DecodeID3Text(int AEncoding, const uint8_t* AData, size_t ACount) {
  switch (AEncoding) {
    case 0:
      return SingleByteToUTF8(AData, ACount);
    case 1: {
      // Only a real byte-order mark is skipped; without one the text is
      // little-endian and its first character is kept.
      if (ACount >= 2 && AData[0] == 0xFE && AData[1] == 0xFF) return UTF16BytesToUTF8(AData + 2, ACount - 2, true);
      if (ACount >= 2 && AData[0] == 0xFF && AData[1] == 0xFE) return UTF16BytesToUTF8(AData + 2, ACount - 2, false);
      return UTF16BytesToUTF8(AData, ACount, false);
    }
    case 2:
      return UTF16BytesToUTF8(AData, ACount, true);
    case 3:
      return SanitizeUTF8(std::string_view(reinterpret_cast<const char*>(AData), ACount));
    default:
      return {};
  }
}

void TID3v2Tag::ResetData() {
  Exists = false;
  Version = 3;
  Revision = 0;
  Unsynchronised = ExtendedHeader = Experimental = Footer = false;
  PaddingSize = 0;
  Size = 0;
  PaddingFound = false;
  Frames.clear();
}

int TID3v2Tag::ReadFromFile(TBinaryReader& AStream) {
  ResetData();
  uint8_t H[kID3v2HeaderSize];
  if (!AStream.ReadAt(0, H, sizeof H)) return kID3ShortRead;
  if (std::memcmp(H, "ID3", 3) != 0) return kID3NoTag;
  if (H[3] < 2 || H[3] > 4) return kID3Unsupported;
  const uint8_t Flags = H[5];
  // The stored size leaves out the ten header bytes: 00 00 02 01 means 2 * 128 + 1 = 257, so Size
  // becomes 267. Counting the header lets Size be compared directly with stream positions, since
  // the tag starts at 0.
  Size = static_cast<int32_t>(SyncSafeToInt(H + 6, false) + kID3v2HeaderSize);
  // Set before the extended header and frames are read, so a tag cut short later still counts as
  // existing.
  Exists = true;
  Unsynchronised = (Flags & 0x80) != 0;
  // Bits 0x40 and 0x20 are looked at from version 3 on; in a version 2 tag they leave both flags
  // false.
  if (H[3] >= 3) {
    ExtendedHeader = (Flags & 0x40) != 0;
    Experimental = (Flags & 0x20) != 0;
  }
  if (H[3] == 4) {
    Footer = (Flags & 0x10) != 0;
    if (Footer) Size += static_cast<int32_t>(kID3v2FooterSize);
  }
  // Must be set before the steps below: the extended header's size rule and the frame header
  // layout both depend on it.
  Version = H[3];
  Revision = H[4];

  AStream.Seek(kID3v2HeaderSize);
  if (ExtendedHeader) {
    uint8_t E[6];
    if (AStream.ReadSome(E, sizeof E) != sizeof E) return kID3ShortRead;
    // Version 4 counts the whole extended header, version 3 all but its
    // four size bytes; a size too small to cover what was read skips nothing.
    const int64_t ExtSize = Version == 4 ? int64_t(SyncSafeToInt(E, false)) : int64_t(GetU32BE(E));
    // Six bytes are already consumed. A version 3 size of 10 means 4 + 10 bytes in all, so 8
    // remain; version 4 stores 14 for the same block and also leaves 8. Signed 64-bit arithmetic
    // lets a too small size go negative instead of wrapping.
    const int64_t Skip = Version == 4 ? ExtSize - 6 : ExtSize - 2;
    if (Skip > 0) AStream.Skip(static_cast<uint64_t>(Skip));
  }
  return ReadFrames(AStream);
}

int TID3v2Tag::ReadFrames(TBinaryReader& AStream) {
  PaddingFound = false;
  Frames.clear();
  const size_t HeaderLen = Version == 2 ? 6 : 10;
  const size_t IDLen = Version == 2 ? 3 : 4;
  uint64_t StoredBytes = 0;
  for (;;) {
    const uint64_t Pos = AStream.Position();
    // The tag's end is tested only between frames.
    if (Pos >= static_cast<uint64_t>(Size) || AStream.AtEnd()) return kID3Read;
    uint8_t FH[10];
    if (AStream.ReadSome(FH, HeaderLen) != HeaderLen) return kID3ShortRead;
    bool IDValid = true;
    for (size_t K = 0; K < IDLen; ++K) IDValid = IDValid && IsFrameIDChar(FH[K]);
    if (!IDValid) {
      // Pos is below Size here, thanks to the test at the top of the loop, so the difference is
      // positive.
      PaddingSize = static_cast<int32_t>(static_cast<uint64_t>(Size) - Pos);
      PaddingFound = true;
      return kID3Read;
    }
    // Version 2 has a three-byte size right behind its three-character id. Later versions have
    // four size bytes behind four characters, plain big-endian in version 3 and in 7-bit steps in
    // version 4.
    const uint32_t FrameSize = Version == 2 ? GetU24BE(FH + 3)
                               : Version == 3 ? GetU32BE(FH + 4)
                                              : SyncSafeToInt(FH + 4, false);
    // Checked before the frame is skipped or allocated, so a damaged size ends the read while the
    // frames already stored remain.
    if (FrameSize > AStream.Remaining()) return kID3ShortRead;

    const std::string_view ID(reinterpret_cast<const char*>(FH), IDLen);
    bool Wanted = false;
    for (int K = id3Artist; K <= id3Track; ++K)
      Wanted = Wanted || ID == ID3v2FrameID(Version, static_cast<TID3v2TextIndex>(K));
    // A wanted frame beyond a limit is skipped like an unwanted one, so reading goes on and a
    // smaller frame behind it can still be stored. The 16 MiB limit also makes the later cast to
    // int32_t lossless.
    Wanted = Wanted && FrameSize <= kID3v2MaxFrameSize && Frames.size() < kID3v2MaxStoredFrames &&
             StoredBytes + FrameSize <= kID3v2MaxStoredBytes;
    if (!Wanted) {
      AStream.Skip(FrameSize);
      continue;
    }
    TID3v2Frame F;
    // A copy is needed because ID is a view into FH, which the next turn of the loop overwrites.
    F.ID = std::string(ID);
    F.Size = static_cast<int32_t>(FrameSize);
    F.Header.assign(FH, FH + HeaderLen);
    F.Data = AStream.ReadBytes(FrameSize, kID3v2MaxFrameSize);
    StoredBytes += FrameSize;
    Frames.push_back(std::move(F));
  }
}

const TID3v2Frame* TID3v2Tag::LastFrame(std::string_view AID) const {
  // Searching backwards makes the last of several frames with one id win. The pointer refers into
  // Frames and holds only until that vector changes.
  for (auto It = Frames.rbegin(); It != Frames.rend(); ++It)
    if (It->ID == AID) return &*It;
  return nullptr;
}

std::string TID3v2Tag::GetText(TID3v2TextIndex AIndex) const {
  const TID3v2Frame* F = LastFrame(ID3v2FrameID(Version, AIndex));
  // The body must have at least its encoding byte; with that byte alone, the text length below is
  // 0.
  if (!F || F->Data.empty()) return {};
  return Trim(DecodeID3Text(F->Data[0], F->Data.data() + 1, F->Data.size() - 1));
}

std::string TID3v2Tag::GetComment() const {
  const std::string_view ID = ID3v2FrameID(Version, id3Comment);
  for (const TID3v2Frame& F : Frames) {
    if (F.ID != ID || F.Data.empty()) continue;
    const uint8_t* D = F.Data.data();
    const size_t N = F.Data.size();
    const int Encoding = D[0];
    const bool Wide = Encoding == 1 || Encoding == 2;
    // Encoding byte, three language bytes, the description up to its
    // terminator (two zero bytes at an even distance for UTF-16), the text.
    size_t Term = N;
    if (Wide) {
      // Steps of two keep the search on character boundaries. For "A" in little-endian form, 41 00
      // 00 00, an unaligned search would stop one byte early, at the high byte of the letter.
      for (size_t I = 4; I + 1 < N; I += 2)
        if (D[I] == 0 && D[I + 1] == 0) {
          Term = I;
          break;
        }
    } else {
      for (size_t I = 4; I < N; ++I)
        if (D[I] == 0) {
          Term = I;
          break;
        }
    }
    // Also catches bodies shorter than four bytes, where neither loop runs, so Term - 4 below
    // cannot wrap. The return ends the search, and later comment frames are not looked at.
    if (Term == N) return {};  // no terminator: empty description, no text
    // A frame with a description is passed over. The description is decoded first, so a UTF-16 one
    // holding just a byte-order mark counts as empty too.
    if (!Trim(DecodeID3Text(Encoding, D + 4, Term - 4)).empty()) continue;
    // The body 00 "eng" 00 "Hi" has its terminator at 4, so the text starts at 5; with a two-byte
    // terminator it would start at 6.
    const size_t TextStart = Term + (Wide ? 2 : 1);
    return Trim(DecodeID3Text(Encoding, D + TextStart, N - TextStart));
  }
  return {};
}

std::string TID3v2Tag::GetGenre() const {
  std::string Text = GetText(id3Genre);
  // Positions counted from 1, 0 when the character is missing.
  const size_t Open = Text.find('(');
  const size_t Close = Text.find(')');
  const size_t P1 = Open == std::string::npos ? 0 : Open + 1;
  const size_t P2 = Close == std::string::npos ? 0 : Close + 1;
  // For "(17)", P1 is 1 and P2 is 4, so two characters from index 1 give "17". For "17)", P1 is 0
  // and P2 is 3, which gives "17" again. Plain "Rock" has 0 for both and is returned as it stands.
  if (P1 < P2) {
    int32_t Number = -1;
    // Text in the brackets that is no number, or a number such as 126 past the list, falls through
    // and the whole text is returned unchanged.
    if (TryStrToInt(std::string_view(Text).substr(P1, P2 - P1 - 1), Number) && Number >= 0 &&
        Number < kID3v1GenreCount)
      return std::string(ID3v1GenreName(Number));
  }
  return Text;
}

// ---------------------------------------------------------------------------
// MPEG audio frames
// ---------------------------------------------------------------------------

namespace {

// Bit rates in kbit/s by [MPEG-1 / MPEG-2 and 2.5][layer - 1][index]; index
// 0 (free format) and 15 are not valid.
constexpr uint16_t kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};

// Sample rates by [version - 1][index].
constexpr int32_t kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// Found with Frames at 0 means a Xing header without a usable count. Accept rejects such a frame,
// whereas a frame with no Xing header is taken as constant bit rate.
struct TXingInfo {
  uint32_t Frames = 0;
  uint32_t FrameLength = 0;
  bool Found = false;
};

// The Xing header of the frame at AFrame (AAvailable bytes from there).
TXingInfo CheckXing(const uint8_t* AFrame, size_t AAvailable, const TMpegFrameHeader& AHeader) {
  TXingInfo X;
  const bool Mono = AHeader.ChannelMode == 3;
  // The Xing mark follows the 4-byte frame header and the Layer III side information: 32 bytes for
  // MPEG-1 (17 in mono), 17 for the later versions (9 in mono). MPEG-1 stereo thus gives 4 + 32 =
  // 36.
  const size_t Offset = AHeader.Version == 1 ? (Mono ? 21 : 36) : (Mono ? 13 : 21);
  // Twelve bytes cover the mark, the four flag bytes and the frame count, so nothing below reads
  // past AAvailable.
  if (AAvailable < Offset + 12) return X;
  const uint8_t* P = AFrame + Offset;
  if (std::memcmp(P, "Xing", 4) != 0) return X;
  X.Found = true;
  X.FrameLength = AHeader.FrameLength;
  // The lowest flag bit says that a frame count is stored; without it those four bytes mean
  // something else.
  X.Frames = (P[7] & 1) ? GetU32BE(P + 8) : 0;
  return X;
}

// The sync word is eleven set bits: all of the first byte and the top three of the second. Both
// bytes must be readable.
bool IsSync(const uint8_t* P) { return P[0] == 0xFF && P[1] >= 0xE0; }

}  // namespace

// The factor times bits per second, divided by the sample rate, gives a frame's bytes. Accept
// turns the same relation round to get an average bit rate from a frame count.
int MpegSlotFactor(int32_t AVersion, int32_t ALayer) {
  if (ALayer == 1) return 48;
  if (ALayer == 2 || AVersion == 1) return 144;
  return 72;
}

// Four bytes must be readable at B. Every early return leaves Valid false, with the fields decoded
// so far still filled in, so callers must test Valid first. FF FB 90 00 gives MPEG-1 Layer III,
// bit rate index 9 = 128 kbit/s, 44100 Hz and stereo.
TMpegFrameHeader DecodeMpegFrameHeader(const uint8_t* B) {
  TMpegFrameHeader H;
  if (!IsSync(B)) return H;
  switch ((B[1] >> 3) & 3) {
    case 0: H.Version = 3; break;
    case 2: H.Version = 2; break;
    case 3: H.Version = 1; break;
    default: return H;
  }
  switch ((B[1] >> 1) & 3) {
    case 3: H.Layer = 1; break;
    case 2: H.Layer = 2; break;
    case 1: H.Layer = 3; break;
    default: return H;
  }
  // The bit is inverted in the stream: 0 means that a checksum is present.
  H.Protection = (B[1] & 1) == 0;
  const int BitRateIndex = B[2] >> 4;
  if (BitRateIndex == 0 || BitRateIndex == 15) return H;
  H.BitRate = kBitRates[H.Version == 1 ? 0 : 1][H.Layer - 1][BitRateIndex];
  const int RateIndex = (B[2] >> 2) & 3;
  if (RateIndex == 3) return H;
  H.SampleRate = kSampleRates[H.Version - 1][RateIndex];
  H.Padding = (B[2] >> 1) & 1;
  H.ChannelMode = B[3] >> 6;
  H.ModeExtension = (B[3] >> 4) & 3;
  H.Copyright = (B[3] >> 3) & 1;
  H.Original = (B[3] >> 2) & 1;
  H.Emphasis = B[3] & 3;
  // Layer II ties some bit rates to the channel mode. Refusing the forbidden pairs weeds out
  // chance matches in other data; 192, for example, is accepted with any mode.
  if (H.Layer == 2) {
    const uint16_t R = H.BitRate;
    const bool MonoOnly = R == 32 || R == 48 || R == 56 || R == 80;
    const bool StereoOnly = R == 224 || R == 256 || R == 320 || R == 384;
    if ((MonoOnly && H.ChannelMode != 3) || (StereoOnly && H.ChannelMode == 3)) return H;
  }
  const uint32_t Bits = uint32_t(H.BitRate) * 1000;
  const uint32_t Rate = static_cast<uint32_t>(H.SampleRate);
  if (H.Layer == 1)
    H.FrameLength = static_cast<uint16_t>((12 * Bits / Rate + H.Padding) * 4);
  else
    H.FrameLength = static_cast<uint16_t>(uint32_t(MpegSlotFactor(H.Version, H.Layer)) * Bits / Rate + H.Padding);
  // A positive length is part of validity because Accept divides by it.
  H.Valid = H.FrameLength > 0;
  return H;
}

// Header fields are copied before the Xing checks, so a refused candidate leaves them set; Found
// and Position change only on success.
bool TMpegInfo::Accept(const TMpegFrameHeader& H, uint64_t ACandidate, uint32_t AXingFrames, bool AXing) {
  Version = H.Version;
  Layer = H.Layer;
  Protection = H.Protection;
  SampleRate = H.SampleRate;
  ChannelMode = H.ChannelMode;
  ModeExtension = H.ModeExtension;
  Copyright = H.Copyright;
  Original = H.Original;
  Emphasis = H.Emphasis;
  const double Slot = MpegSlotFactor(H.Version, H.Layer);
  if (AXing) {
    if (AXingFrames == 0) return false;
    // The frame carrying the Xing header holds no sound and is left out.
    const double Audio = double(FileSize) - double(ACandidate) - double(H.FrameLength);
    // With 4180000 bytes, 10000 frames, 44100 Hz and factor 144 this is 128.01, floored to 128,
    // and the duration becomes 261.25 seconds.
    const double Rate = std::floor(Audio * H.SampleRate / 1000.0 / (double(AXingFrames) * Slot));
    // A rate below 1 would become 0 in BitRate, by which Duration is divided.
    if (!(Rate >= 1.0)) return false;
    BitRate = Rate > 65535.0 ? 65535 : static_cast<uint16_t>(Rate);
    IsVBR = true;
    Duration = Audio * 8.0 / (double(BitRate) * 1000.0);
    Frames = AXingFrames > uint32_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                         : static_cast<int32_t>(AXingFrames);
  } else {
    const uint64_t Audio = static_cast<uint64_t>(FileSize) - ACandidate;
    // An estimate, since the first frame's length stands for all: 4180000 bytes at 417 per frame
    // give 10023, even if some frames are padded to 418.
    const uint64_t Count = Audio / H.FrameLength;
    Frames = Count > uint64_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                   : static_cast<int32_t>(Count);
    BitRate = H.BitRate;
    IsVBR = false;
    Duration = double(Audio) * 8.0 / (double(BitRate) * 1000.0);
  }
  Found = true;
  Position = static_cast<int64_t>(ACandidate);
  return true;
}

int TMpegInfo::ReadFromStream(TBinaryReader& AStream) {
  *this = TMpegInfo();
  const uint64_t Size = AStream.Size();
  FileSize = static_cast<int64_t>(Size);
  const uint64_t Start = AStream.Position();
  uint8_t Window[kMpegWindowSize];
  uint64_t WinStart = Start;
  size_t WinLen = AStream.ReadSomeAt(WinStart, Window, sizeof Window);
  TBuffer Frame;  // a frame that does not fit in the window, with the next header

  // Size is tested first because Size - 4 would wrap for a tiny stream. A rejected candidate moves
  // the scan by one byte only, as a false sync may lie inside or just before a real frame.
  for (uint64_t C = Start; Size >= 4 && C <= Size - 4; ++C) {
    size_t I = static_cast<size_t>(C - WinStart);
    // Move the window to the candidate when its header reaches the window's
    // last four bytes; a window that already starts there is not re-read.
    if (I + 4 >= WinLen && WinStart != C) {
      // With a full window from 0, candidate 508 is the first to trigger this: 508 + 4 reaches
      // 512, and the window restarts at 508 with room for the following frames.
      WinStart = C;
      WinLen = AStream.ReadSomeAt(WinStart, Window, sizeof Window);
      I = 0;
    }
    if (I + 4 > WinLen) break;  // the file shrank while being read
    const TMpegFrameHeader H1 = DecodeMpegFrameHeader(Window + I);
    if (!H1.Valid) continue;
    const uint32_t L1 = H1.FrameLength;

    TMpegFrameHeader H2;
    TXingInfo Xing;
    // Frame lengths can exceed the whole window. At window offset 100, a 417-byte frame needs
    // bytes up to 521, so it is read separately into Frame together with the four header bytes
    // behind it.
    if (I + L1 + 4 <= WinLen) {
      H2 = DecodeMpegFrameHeader(Window + I + L1);
      Xing = CheckXing(Window + I, WinLen - I, H1);
    } else if (C + L1 + 4 <= Size) {
      Frame.resize(L1 + 4);
      if (AStream.ReadAt(C, Frame.data(), Frame.size())) {
        Xing = CheckXing(Frame.data(), Frame.size(), H1);
        H2 = DecodeMpegFrameHeader(Frame.data() + L1);
      }
    } else {
      continue;
    }
    if (!H2.Valid) continue;

    // The third frame: only its sync word is tested.
    const uint64_t Third = C + L1 + H2.FrameLength;
    uint8_t Sync[2];
    // Sync bytes outside the window are read from the stream. If the stream ends before them the
    // candidate is dropped, so two frames with nothing behind them are not enough.
    if (I + L1 + H2.FrameLength + 4 <= WinLen) {
      std::memcpy(Sync, Window + I + L1 + H2.FrameLength, 2);
    } else if (Third + 2 <= Size) {
      if (!AStream.ReadAt(Third, Sync, 2)) continue;
    } else {
      continue;
    }
    if (!IsSync(Sync)) continue;
    // A refusal by Accept does not end the scan; the search goes on at the next byte.
    if (Accept(H1, C, Xing.Frames, Xing.Found)) return kMpegFound;
  }
  Found = false;
  Position = -1;
  return kMpegNotFound;
}

}  // namespace tally
