/*
 * Walks the metadata blocks of a FLAC stream, native or inside Ogg pages, and fills one tag object
 * with stream data, comments and block positions. ReadFromStream resets the object, steps over a
 * leading ID3v2 tag, decodes STREAMINFO from a fixed place and hands the remaining blocks to one
 * of two walkers, which share the comment parser. The audio start, audio size and bit rate are
 * derived from where the walker leaves the stream, so the walk has to come first. A walk that runs
 * out of data still counts as read.
 */
#include "fileinfo/QKLAudioInfoFLAC.h"

#include <algorithm>
#include <cstring>

#include "core/QKLBasic.h"
#include "fileinfo/QKLBinaryReader.h"

namespace tally {

namespace {

constexpr size_t kNativeHeadSize = 42;   // "fLaC", block header, STREAMINFO
constexpr size_t kOggMappingSize = 51;   // 7F "FLAC", versions, header count, "fLaC", block header, STREAMINFO
constexpr size_t kOggFirstPacket = 28;   // a first page of one segment: 27 header bytes, 1 lacing value
constexpr int kBlockPadding = 1;
constexpr int kBlockVorbisComment = 4;
constexpr int kLastKnownBlockType = 6;
// Walked-over Ogg bytes are dropped from the buffer once this many pile up.
constexpr size_t kOggCompactThreshold = 1u << 20;

}  // namespace

uint64_t GetID3v2Size(TBinaryReader& AStream) {
  uint8_t H[10] = {};
  AStream.ReadSomeAt(0, H, sizeof H);
  if (std::memcmp(H, "ID3", 3) != 0) return 0;
  // Each size byte carries seven bits: 00 00 02 01 is 2 x 128 + 1 = 257, and the header makes it
  // 267.
  uint64_t Size = ((uint64_t(H[6] & 0x7F) << 21) | (uint64_t(H[7] & 0x7F) << 14) | (uint64_t(H[8] & 0x7F) << 7) |
                   uint64_t(H[9] & 0x7F)) + 10;
  if (H[3] == 4 && (H[5] & 0x10)) Size += 10;  // the footer of a version 2.4 tag
  // With 0 for a tag that claims too much, the caller looks for the FLAC mark at the start of the
  // stream.
  return Size > AStream.Size() ? 0 : Size;
}

// ---------------------------------------------------------------------------
// TOGGStream
// ---------------------------------------------------------------------------

TOGGStream::TOGGStream(TBinaryReader& ASource) : FSource(ASource) {
  FSource.ReadSomeAt(FSource.Position(), FHeader.data(), FHeader.size());
}

bool TOGGStream::StartsWithOggS() const { return std::memcmp(FHeader.data(), "OggS", 4) == 0; }

bool TOGGStream::ReadPage(std::vector<uint8_t>& ADest) {
  const uint64_t Pos = FSource.Position();
  uint8_t H[27];
  if (!FSource.ReadAt(Pos, H, sizeof H)) return false;
  const size_t Segments = H[26];
  uint8_t Lacing[255];
  if (!FSource.ReadAt(Pos + 27, Lacing, Segments)) return false;
  size_t Body = 0;
  // The body length is the sum of the lacing values: 255, 255 and 10 give 520 bytes. Packet
  // boundaries are not kept, so bodies of successive pages simply join up in ADest.
  for (size_t K = 0; K < Segments; ++K) Body += Lacing[K];
  const size_t Old = ADest.size();
  if (Body > 0) {
    ADest.resize(Old + Body);
    if (!FSource.ReadAt(Pos + 27 + Segments, ADest.data() + Old, Body)) {
      // Cuts off the room made for the body, so that the caller's buffer ends where it did before
      // the call.
      ADest.resize(Old);
      return false;
    }
  }
  FSource.Seek(Pos + 27 + Segments + Body);
  ++FPageCount;
  return true;
}

// ---------------------------------------------------------------------------
// TVorbisComment
// ---------------------------------------------------------------------------

std::string TVorbisComment::GetText() const {
  if (Kind != 1) return {};
  std::string Text = Data;
  for (char& C : Text) {
    // Without the unsigned cast, bytes from 0x80 up could be negative and turn into blanks,
    // destroying multi-byte characters.
    const auto B = static_cast<unsigned char>(C);
    if (B < 32 && B != 10 && B != 13) C = ' ';
  }
  return SanitizeUTF8(Text);
}

// ---------------------------------------------------------------------------
// TFlacTag
// ---------------------------------------------------------------------------

void TFlacTag::ResetData() {
  Channels = SampleRate = BitsPerSample = 0;
  Samples = FileSize = AudioStart = AudioSize = 0;
  BitRate = 0;
  StreamKind = 0;
  StreamInfoBytes.clear();
  Vendor.clear();
  HasComments = false;
  Comments.clear();
  Album.clear();
  Artist.clear();
  Comment.clear();
  Genre.clear();
  Title.clear();
  Date.clear();
  TrackNumber.clear();
  // -1 marks absence because 0 is a possible offset. The walkers also test PaddingIndex < 0 to
  // recognise the first padding block, so a reset has to precede each walk.
  VorbisPosition = -1;
  VorbisLength = 0;
  VorbisIndex = -1;
  PaddingPosition = -1;
  PaddingLength = 0;
  PaddingIndex = -1;
  PaddingLast = false;
}

bool TFlacTag::ReadFromFile(const std::string& AFileName) {
  ResetData();
  if (!AudioFileExists(AFileName)) return false;
  TBinaryReader Reader;
  if (!Reader.Open(AFileName)) return false;
  // A file whose STREAMINFO is flagged as the last block gives false here, although its stream
  // fields have been filled.
  return ReadFromStream(Reader, true) == kFlacRead;
}

bool TFlacTag::IsValid() const {
  bool Marker = false;
  if (StreamKind == 1) Marker = StreamInfoBytes.size() >= 4 && std::memcmp(StreamInfoBytes.data(), "fLaC", 4) == 0;
  if (StreamKind == 2) Marker = StreamInfoBytes.size() >= 13 && std::memcmp(StreamInfoBytes.data() + 9, "fLaC", 4) == 0;
  // A stream that states 0 samples is not valid either. The duration and bit rate rely on this
  // test to keep their divisors above 0.
  return Marker && Channels != 0 && SampleRate > 0 && BitsPerSample != 0 && Samples > 0;
}

TAudioInfoChannels TFlacTag::GetChannelMode() const {
  if (!IsValid()) return aicUnknown;
  if (Channels == 1) return aicMono;
  if (Channels == 2) return aicStereo;
  return aicMultiChannel;
}

double TFlacTag::GetDuration() const { return IsValid() ? double(Samples) / double(SampleRate) : 0.0; }

std::string TFlacTag::GetCommentValue(std::string_view AName) const {
  // Stored names were upper-cased when parsed, so only the requested name needs it here. With
  // duplicate names the earliest field wins.
  const std::string Name = ASCIIUpperCase(AName);
  for (const auto& C : Comments)
    if (C->Name == Name) return C->GetText();
  return {};
}

void TFlacTag::DecodeStreamInfo(const uint8_t* I) {
  SampleRate = static_cast<int32_t>((uint32_t(I[10]) << 12) | (uint32_t(I[11]) << 4) | (I[12] >> 4));
  Channels = ((I[12] >> 1) & 7) + 1;
  BitsPerSample = (((I[12] & 1) << 4) | (I[13] >> 4)) + 1;
  Samples = static_cast<int64_t>((uint64_t(I[13] & 0x0F) << 32) | GetU32BE(I + 14));
}

void TFlacTag::ReadComments(const uint8_t* AData, size_t ASize, bool AParseComments) {
  size_t P = 0;
  auto Length = [&](uint32_t& AValue) {
    // P never passes ASize, so this subtraction cannot wrap. Lengths are compared with the bytes
    // left rather than added to P for the same reason.
    if (ASize - P < 4) return false;
    AValue = GetU32LE(AData + P);
    P += 4;
    return true;
  };
  uint32_t VendorLength = 0, Count = 0;
  if (Length(VendorLength) && VendorLength <= ASize - P) {
    Vendor = SanitizeUTF8(std::string_view(reinterpret_cast<const char*>(AData + P), VendorLength));
    P += VendorLength;
    if (Length(Count)) {
      // Taken from the stated count, so it can be true while Comments is empty, for instance when
      // parsing is off.
      HasComments = Count > 0;
      for (uint32_t K = 0; K < Count; ++K) {
        uint32_t FieldLength = 0;
        // A huge count cannot keep the loop running: each round takes at least the 4 length bytes
        // or ends here.
        if (!Length(FieldLength) || FieldLength > ASize - P) break;
        if (FieldLength == 0) continue;
        const std::string_view Field(reinterpret_cast<const char*>(AData + P), FieldLength);
        P += FieldLength;
        if (!AParseComments) continue;
        const std::string Text = SanitizeUTF8(Field);
        // Only the first "=" separates: "TITLE=a=b" has the value "a=b". A field without one is
        // dropped and uses up no index.
        const size_t Eq = Text.find('=');
        if (Eq == std::string::npos) continue;
        auto C = std::make_unique<TVorbisComment>();
        C->Name = ASCIIUpperCase(std::string_view(Text).substr(0, Eq));
        C->Data = Text.substr(Eq + 1);
        C->Index = static_cast<int32_t>(Comments.size());
        C->Owner = this;
        Comments.push_back(std::move(C));
      }
    }
  }
  // These copies follow the list, so they are empty when parsing is off. A second comment block
  // adds to the same list, and its fields show here only for names the first block lacked.
  Album = GetCommentValue("ALBUM");
  Artist = GetCommentValue("ARTIST");
  Comment = GetCommentValue("COMMENT");
  Genre = GetCommentValue("GENRE");
  Title = GetCommentValue("TITLE");
  Date = GetCommentValue("DATE");
  TrackNumber = GetCommentValue("TRACKNUMBER");
}

int TFlacTag::WalkNative(TBinaryReader& AStream, bool AParseComments) {
  const uint64_t Size = AStream.Size();
  // Numbering starts at 1 because STREAMINFO, block 0, was decoded by the caller.
  for (int32_t Index = 1;; ++Index) {
    if (AStream.AtEnd()) return kFlacRead;
    uint8_t H[4] = {};
    AStream.ReadSome(H, sizeof H);  // missing bytes count as 0
    const bool Last = (H[0] & 0x80) != 0;
    const int Type = H[0] & 0x7F;
    const uint32_t Length = GetU24BE(H + 1);
    // An unknown type ends the walk without an error, and the stream stays just behind these 4
    // header bytes.
    if (Type > kLastKnownBlockType) return kFlacRead;
    const uint64_t Body = AStream.Position();
    // A length that runs past the stream is cut to its end, where the next round stops.
    // VorbisLength and PaddingLength still record the length the header states.
    const uint64_t End = std::min<uint64_t>(Body + Length, Size);
    if (Length > 0 && Type == kBlockVorbisComment) {
      VorbisPosition = static_cast<int64_t>(Body);
      VorbisLength = static_cast<int32_t>(Length);
      VorbisIndex = Index;
      const std::vector<uint8_t> Data = AStream.ReadBytes(End - Body);
      ReadComments(Data.data(), Data.size(), AParseComments);
    } else if (Length > 0 && Type == kBlockPadding && PaddingIndex < 0) {
      PaddingPosition = static_cast<int64_t>(Body);
      PaddingLength = static_cast<int32_t>(Length);
      PaddingIndex = Index;
      PaddingLast = Last;
    }
    // Blocks that were not read are jumped here; after a comment block the stream is already due
    // at End.
    AStream.Seek(End);
    if (Last) return kFlacRead;
  }
}

int TFlacTag::WalkOgg(TBinaryReader& AStream, bool AParseComments) {
  TOGGStream Ogg(AStream);
  std::vector<uint8_t> Buf;
  size_t Off = 0;       // next unread byte of Buf
  // Dropped + Off is the offset in the joined page bodies, counted from the first page read here.
  // With 1000 bytes dropped and Off at 24 a block body starts at 1024. Whoever removes bytes from
  // the front of Buf must add them to Dropped.
  int64_t Dropped = 0;  // packet bytes dropped from the front of Buf
  if (!Ogg.ReadPage(Buf)) return kFlacRead;
  auto Ensure = [&](size_t ANeed) {
    // Reading a page can reallocate Buf, so pointers into it have to be taken after this call and
    // not used past the next one.
    while (Buf.size() - Off < ANeed)
      if (!Ogg.ReadPage(Buf)) return false;
    return true;
  };
  auto SkipBytes = [&](size_t ACount) {
    while (ACount > 0) {
      const size_t Avail = Buf.size() - Off;
      if (Avail == 0) {
        // Once everything buffered is used up the buffer is emptied before the next page, so a
        // large skipped block passes through page by page instead of piling up.
        Dropped += static_cast<int64_t>(Buf.size());
        Buf.clear();
        Off = 0;
        if (!Ogg.ReadPage(Buf)) return false;
        continue;
      }
      const size_t Take = std::min(Avail, ACount);
      Off += Take;
      ACount -= Take;
    }
    return true;
  };
  for (int32_t Index = 1;; ++Index) {
    // Done between blocks, when no pointer into Buf is in use.
    if (Off >= kOggCompactThreshold) {
      Buf.erase(Buf.begin(), Buf.begin() + static_cast<std::ptrdiff_t>(Off));
      Dropped += static_cast<int64_t>(Off);
      Off = 0;
    }
    if (!Ensure(4)) return kFlacRead;
    const uint8_t* H = Buf.data() + Off;
    const bool Last = (H[0] & 0x80) != 0;
    const int Type = H[0] & 0x7F;
    const uint32_t Length = GetU24BE(H + 1);
    Off += 4;
    if (Type > kLastKnownBlockType) return kFlacRead;
    if (Length > 0 && Type == kBlockVorbisComment) {
      // Unlike the native walk, a comment block that is cut short is not parsed at all, and its
      // position stays unset.
      if (!Ensure(Length)) return kFlacRead;
      VorbisPosition = Dropped + static_cast<int64_t>(Off);
      VorbisLength = static_cast<int32_t>(Length);
      VorbisIndex = Index;
      ReadComments(Buf.data() + Off, Length, AParseComments);
      Off += Length;
    } else if (Length > 0) {
      if (Type == kBlockPadding && PaddingIndex < 0) {
        // Recorded before SkipBytes, which moves Off and possibly Dropped past the body.
        PaddingPosition = Dropped + static_cast<int64_t>(Off);
        PaddingLength = static_cast<int32_t>(Length);
        PaddingIndex = Index;
        PaddingLast = Last;
      }
      if (!SkipBytes(Length)) return kFlacRead;
    }
    if (Last) return kFlacRead;
  }
}

int TFlacTag::ReadFromStream(TBinaryReader& AStream, bool AParseComments) {
  ResetData();
  if (AStream.Size() == 0) return kFlacCannotOpen;
  FileSize = static_cast<int64_t>(AStream.Size());
  const uint64_t Start = GetID3v2Size(AStream);
  uint8_t Head[kNativeHeadSize] = {};
  AStream.ReadSomeAt(Start, Head, sizeof Head);
  int Code;
  if (std::memcmp(Head, "fLaC", 4) == 0) {
    StreamKind = 1;
    StreamInfoBytes.assign(Head, Head + sizeof Head);
    // The body follows 4 bytes of mark and 4 of block header.
    DecodeStreamInfo(Head + 8);
    // No walk follows, so AudioStart, AudioSize and BitRate stay 0 on this path.
    if (Head[4] & 0x80) return kFlacStreamInfoLast;
    AStream.Seek(Start + kNativeHeadSize);
    Code = WalkNative(AStream, AParseComments);
  } else {
    uint8_t Page[TOGGStream::kHeaderAreaSize] = {};
    AStream.ReadSomeAt(Start, Page, sizeof Page);
    if (std::memcmp(Page, "OggS", 4) != 0) return kFlacNotFlac;
    uint8_t M[kOggMappingSize] = {};
    AStream.ReadSomeAt(Start + kOggFirstPacket, M, sizeof M);
    if (std::memcmp(M, "\x7F" "FLAC", 5) != 0) return kFlacNotFlac;
    if (M[5] != 1) return kFlacOggVersion;
    if (std::memcmp(M + 9, "fLaC", 4) != 0) return kFlacNotFlac;
    StreamKind = 2;
    StreamInfoBytes.assign(M, M + sizeof M);
    // 17 is 9 bytes of mapping fields, the 4-byte mark and the 4-byte block header.
    DecodeStreamInfo(M + 17);
    if (M[13] & 0x80) return kFlacStreamInfoLast;
    // The walk starts at the second page. One segment of 51 bytes puts it at Start + 27 + 1 + 51 =
    // Start + 79.
    uint64_t Next = Start + 27 + Page[26];
    for (size_t K = 0; K < Page[26]; ++K) Next += Page[27 + K];
    AStream.Seek(Next);
    Code = WalkOgg(AStream, AParseComments);
  }
  if (IsValid()) {
    AudioStart = static_cast<int64_t>(AStream.Position());
    AudioSize = FileSize - AudioStart;
    // 30,000,000 audio bytes over 240 seconds give 30000 x 8 / 240 = 1000 kbit/s.
    BitRate = RoundToInt32(double(AudioSize) / 1000.0 * 8.0 / GetDuration());
  }
  return Code;
}

}  // namespace tally
