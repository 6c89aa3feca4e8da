/*
 * Recognises the first stream of an Ogg file and fills the tag from it. ReadFromStream takes the
 * first page into IdentPacket and the second into a work buffer, picks StreamKind from their
 * leading bytes and hands the buffer to ReadCommentPacket, which keeps appending pages to it. The
 * end of the file is searched afterwards, and Samples has to be set before GetDuration runs,
 * because the bit rate may be derived from that duration. The getters work from StreamKind and the
 * saved header bytes.
 */
#include "fileinfo/QKLAudioInfoVORBIS.h"

#include <charconv>
#include <cstring>

#include "core/QKLBasic.h"
#include "core/QKLNumberFormat.h"
#include "fileinfo/QKLAudioInfoFLAC.h"
#include "fileinfo/QKLBinaryReader.h"

namespace tally {

namespace {

// An Ogg page header has 27 fixed bytes and then one length byte per segment, so 27 + 1 = 28.
constexpr size_t kFirstPacketOffset = 28;  // a first page of one segment
constexpr size_t kOpusHeaderSize = 19;
constexpr size_t kSpeexHeaderSize = 80;
constexpr size_t kVorbisHeaderSize = 30;
constexpr int kTheoraSearchPages = 17;     // pages after the second one searched for Theora
constexpr double kOpusGranuleRate = 48000.0;

bool StartsWith(const std::vector<uint8_t>& AData, std::string_view APrefix) {
  return AData.size() >= APrefix.size() && std::memcmp(AData.data(), APrefix.data(), APrefix.size()) == 0;
}

// The result has ASize bytes even when the file is shorter, so the getters can read at fixed
// offsets without running past the buffer.
std::vector<uint8_t> ReadHeader(TBinaryReader& AStream, uint64_t AOffset, size_t ASize) {
  std::vector<uint8_t> H(ASize, 0);  // missing bytes count as 0
  AStream.ReadSomeAt(AOffset, H.data(), H.size());
  return H;
}

}  // namespace

// 1234567 bytes are divided twice to 1.17738, rounded to 1.177 and shown as 1.18 with " MB". The
// unit is chosen before rounding, so 1048575 bytes become 1024 in KB, not 1 in MB.
std::string FormatByteSize(int64_t ASize) {
  if (ASize < 1024) return std::to_string(ASize) + " Byte";
  static constexpr const char* kUnits[] = {" KB", " MB", " GB", " TB", " PB", " EB", " ZB", " YB"};
  double Value = double(ASize) / 1024.0;
  size_t Unit = 0;
  while (Value >= 1024.0 && Unit + 1 < std::size(kUnits)) {
    Value /= 1024.0;
    ++Unit;
  }
  // Four significant digits first, then two decimals.
  char Buf[32];
  // Precision 3 means one digit before the point and three after it. to_chars writes no
  // terminating NUL, so Res.ptr marks the end for reading back.
  const auto Res = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::scientific, 3);
  std::from_chars(Buf, Res.ptr, Value);
  return FormatFixed(Value, 2, false) + kUnits[Unit];
}

// For a picture the size is that of the field's stored text, which is not decoded here.
std::string TVorbisTagFrame::GetText() const {
  if (Kind == 2) return "COVER ART BINARY " + FormatByteSize(static_cast<int64_t>(Data.size()));
  return SanitizeUTF8(Data);
}

// Clearing Comments destroys the frames, so pointers to them from an earlier read become invalid.
void TVorbisTag::ResetData() {
  Album.clear();
  Artist.clear();
  Comment.clear();
  FileSize = 0;
  Genre.clear();
  Title.clear();
  TrackNumber.clear();
  Date.clear();
  FileName.clear();
  Valid = false;
  Comments.clear();
  OpusHeader.clear();
  SpeexHeader.clear();
  VorbisHeader.clear();
  ID3v2Size = 0;
  AudioStart = 0;
  PageCount = 0;
  Samples = 0;
  Duration = 0.0;
  BitRate = 0;
  Vendor.clear();
  IdentPacket.clear();
  StreamKind = kNone;
}

bool TVorbisTag::ReadFromFile(const std::string& AFileName) {
  ResetData();
  if (!AudioFileExists(AFileName)) return false;
  TBinaryReader Reader;
  if (!Reader.Open(AFileName) || !ReadFromStream(Reader)) return false;
  // Has to come after ReadFromStream, whose reset clears FileName.
  FileName = AFileName;
  return true;
}

bool TVorbisTag::ReadFromStream(TBinaryReader& AStream) {
  ResetData();
  FileSize = static_cast<int64_t>(AStream.Size());
  const uint64_t Start = GetID3v2Size(AStream);
  ID3v2Size = static_cast<int32_t>(Start);
  if (!AStream.Seek(Start)) return false;
  TOGGStream Ogg(AStream);
  if (!Ogg.StartsWithOggS()) return false;
  // From here a failure returns with the fields read so far still filled; Valid stays false.
  if (!Ogg.ReadPage(IdentPacket)) return false;
  AudioStart = static_cast<int64_t>(AStream.Position());
  std::vector<uint8_t> Work;
  if (!Ogg.ReadPage(Work)) return false;

  // Bytes in front of the vendor length in the comment packet: 8 for "OpusTags", 7 for a type byte
  // and six letters, 0 for Speex.
  size_t Magic = 0;
  const uint64_t HeaderAt = Start + kFirstPacketOffset;
  if (StartsWith(Work, "OpusTags")) {
    StreamKind = kOpus;
    OpusHeader = ReadHeader(AStream, HeaderAt, kOpusHeaderSize);
    Magic = 8;
  } else if (StartsWith(Work, "\x03vorbis")) {
    StreamKind = kVorbis;
    VorbisHeader = ReadHeader(AStream, HeaderAt, kVorbisHeaderSize);
    Magic = 7;
  } else if (StartsWith(IdentPacket, "Speex  ")) {
    // A Speex comment packet has no signature of its own, so the kind is taken from the first page
    // and Magic stays 0.
    StreamKind = kSpeex;
    SpeexHeader = ReadHeader(AStream, HeaderAt, kSpeexHeaderSize);
  } else {
    for (int K = 0; K < kTheoraSearchPages && StreamKind == kNone; ++K) {
      // ReadPage appends, so without this the signature would be compared with the start of an
      // older page.
      Work.clear();
      if (!Ogg.ReadPage(Work)) return false;
      if (StartsWith(Work, "\x81theora")) StreamKind = kTheora;
    }
    if (StreamKind == kNone) return false;
    Magic = 7;
  }

  ReadCommentPacket(AStream, Ogg, Work, Magic);
  // Set even when the field list is empty or ended early, since ReadCommentPacket reports no
  // failure.
  Valid = true;
  PageCount = Ogg.PageCount();
  if (StreamKind != kTheora) {
    Samples = LastGranulePosition(AStream);
    Duration = GetDuration();
    // A nominal rate is preferred for Vorbis. Otherwise bytes per second divided by 125 give
    // kbit/s: 4,000,000 bytes over 200 s are 20,000 bytes per second, so 160.
    const int32_t Nominal = NominalBitRate();
    if (StreamKind == kVorbis && Nominal != 0)
      BitRate = Nominal / 1000;
    else if (Duration > 0)
      BitRate = RoundToInt32(double(FileSize - AudioStart) / Duration / 125.0);
  }
  return true;
}

// Walks the packet with the cursor P: vendor length and text, field count, then one length and one
// "NAME=value" text per field. AStart must point just past the signature.
void TVorbisTag::ReadCommentPacket(TBinaryReader& AStream, TOGGStream& AOgg, std::vector<uint8_t>& AWork,
                                   size_t AStart) {
  size_t P = AStart;
  // Makes ANeed bytes available from P: page bodies are appended while the
  // file can still hold them and the packet stays under its cap.
  auto Ensure = [&](uint64_t ANeed) {
    // Keeps the unsigned subtraction below from wrapping.
    if (P > AWork.size()) return false;
    const uint64_t Have = AWork.size() - P;
    if (Have >= ANeed) return true;
    // Refuses an oversized length before any page is read for it. ANeed is 64 bits wide, so P +
    // ANeed cannot wrap for a 32-bit length.
    if (ANeed - Have > AStream.Remaining() || P + ANeed > kVorbisMaxCommentPacket) return false;
    while (AWork.size() - P < ANeed)
      if (!AOgg.ReadPage(AWork)) return false;
    return true;
  };
  // Call only after Ensure has succeeded for the same length. The view points into AWork and dies
  // when a later Ensure makes the buffer grow, so it must be turned into a string first.
  auto Text = [&](uint32_t ALength) {
    std::string_view S(reinterpret_cast<const char*>(AWork.data() + P), ALength);
    P += ALength;
    return S;
  };
  auto Length = [&](uint32_t& AValue) {
    if (!Ensure(4)) return false;
    AValue = GetU32LE(AWork.data() + P);
    P += 4;
    return true;
  };
  uint32_t VendorLength = 0, Count = 0;
  if (Length(VendorLength) && Ensure(VendorLength)) {
    Vendor = SanitizeUTF8(Text(VendorLength));
    if (Length(Count)) {
      // Count reserves no memory; if it is too high, the loop ends at the first length that does
      // not fit.
      for (uint32_t K = 0; K < Count; ++K) {
        uint32_t FieldLength = 0;
        if (!Length(FieldLength) || !Ensure(FieldLength)) break;
        const std::string Field = SanitizeUTF8(Text(FieldLength));
        // Only the first '=' splits, so "A=B=C" gives the name "A" and the value "B=C". Fields
        // without one are dropped and take no Index.
        const size_t Eq = Field.find('=');
        if (Eq == std::string::npos) continue;
        auto F = std::make_unique<TVorbisTagFrame>();
        F->Name = ASCIIUpperCase(std::string_view(Field).substr(0, Eq));
        F->Kind = F->Name == "METADATA_BLOCK_PICTURE" ? 2 : 1;
        F->Data = Field.substr(Eq + 1);
        F->Index = static_cast<int32_t>(Comments.size());
        F->Owner = this;
        Comments.push_back(std::move(F));
      }
    }
  }
  AudioStart = static_cast<int64_t>(AStream.Position());
  // With duplicate names the first field wins here; the others stay reachable through Comments.
  Album = GetFieldValue("ALBUM");
  Artist = GetFieldValue("ARTIST");
  Comment = GetFieldValue("COMMENT");
  Genre = GetFieldValue("GENRE");
  Title = GetFieldValue("TITLE");
  Date = GetFieldValue("DATE");
  TrackNumber = GetFieldValue("TRACKNUMBER");
}

int64_t TVorbisTag::LastGranulePosition(TBinaryReader& AStream) {
  const uint64_t Size = AStream.Size();
  const size_t N = Size < kVorbisTailScan ? static_cast<size_t>(Size) : kVorbisTailScan;
  if (N < 4) return 0;
  // A match at the last possible place, N - 4, reads its granule position up to N + 10, which the
  // 14 spare zero bytes cover.
  std::vector<uint8_t> Tail(N + 14, 0);  // room for a header cut off at the end
  AStream.ReadSomeAt(Size - N, Tail.data(), N);
  // Searching backwards makes the first hit the last page. The decrement inside the condition lets
  // the unsigned index reach 0 and then stop. A granule position of all ones comes back as -1,
  // which GetDuration treats as missing.
  for (size_t I = N - 4 + 1; I-- > 0;)
    if (std::memcmp(Tail.data() + I, "OggS", 4) == 0) return static_cast<int64_t>(GetU64LE(Tail.data() + I + 6));
  return 0;
}

// The size checks make a header that was not filled count as 0 channels.
int32_t TVorbisTag::ChannelCount() const {
  switch (StreamKind) {
    case kVorbis: return VorbisHeader.size() > 11 ? VorbisHeader[11] : 0;
    case kOpus: return OpusHeader.size() > 9 ? OpusHeader[9] : 0;
    case kSpeex: return SpeexHeader.size() > 48 ? SpeexHeader[48] : 0;
    default: return 0;
  }
}

int32_t TVorbisTag::NominalBitRate() const {
  return StreamKind == kVorbis && VorbisHeader.size() >= 24 ? static_cast<int32_t>(GetU32LE(VorbisHeader.data() + 20))
                                                            : 0;
}

// No size checks here: the header belonging to StreamKind must be filled, as ReadFromStream does
// when it sets the kind.
int32_t TVorbisTag::GetSampleRate() const {
  switch (StreamKind) {
    case kVorbis: return static_cast<int32_t>(GetU32LE(VorbisHeader.data() + 12));
    case kOpus: return static_cast<int32_t>(GetU32LE(OpusHeader.data() + 12));
    case kSpeex: return static_cast<int32_t>(GetU32LE(SpeexHeader.data() + 36));
    default: return 0;
  }
}

double TVorbisTag::GetDuration() const {
  const int32_t Rate = GetSampleRate();
  switch (StreamKind) {
    case kVorbis: {
      if (Samples > 0) return Rate > 0 ? double(Samples) / Rate : 0.0;
      // No final granule position: the audio bytes at the nominal rate.
      const int32_t Nominal = NominalBitRate();
      // 3,000,000 bytes at 128,000 bit/s give 187.5 seconds.
      if (Nominal > 0 && ChannelCount() != 0) return double(FileSize - ID3v2Size) * 8.0 / Nominal;
      return 0.0;
    }
    // Opus granule positions count at 48 kHz whatever the input rate, so the rate in the header
    // must not be used.
    case kOpus: return Samples > 0 ? double(Samples) / kOpusGranuleRate : 0.0;
    case kSpeex: return Samples > 0 && Rate > 0 ? double(Samples) / Rate : 0.0;
    default: return 0.0;
  }
}

TAudioInfoChannels TVorbisTag::GetChannels() const {
  const int32_t Count = ChannelCount();
  if (Count == 0) return aicUnknown;
  if (Count == 1) return aicMono;
  if (Count == 2) return aicStereo;
  return aicMultiChannel;
}

// Names were upper-cased when stored, so upper-casing the request makes an exact comparison
// enough.
std::string TVorbisTag::GetFieldValue(std::string_view AName) const {
  const std::string Name = ASCIIUpperCase(AName);
  for (const auto& F : Comments)
    if (F->Name == Name) return F->GetText();
  return {};
}

}  // namespace tally
