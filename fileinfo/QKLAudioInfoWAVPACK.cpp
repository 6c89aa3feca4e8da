/*
 * Reads a WavPack file's APE tag through the base class and its audio header here. ReadFromStream
 * clears both parts, reads the tag, and then lets ReadHeader choose between the RIFF layout and
 * the block layout by the first four bytes, whatever the tag's status was. Each layout's reader
 * sets FValid once it has accepted a header, and the final result combines that flag with the tag
 * status. FDuration is inherited, while the other header fields belong to this class.
 */
#include "fileinfo/QKLAudioInfoWAVPACK.h"

#include <cstring>
#include <vector>

#include "fileinfo/QKLBinaryReader.h"

namespace tally {

namespace {

constexpr size_t kBlockHeaderSize = 32;
constexpr size_t kOldHeaderSize = 36;
constexpr size_t kMetadataScan = 4096;  // bytes after the first block header searched for the mode
constexpr int32_t kDefaultSampleRate = 44100;

// Sample rates by the index in flag bits 23 to 26; index 15 means "other"
// and reads as 44100.
constexpr int32_t kSampleRates[16] = {6000,  8000,  9600,  11025, 12000, 16000, 22050,  24000,
                                      32000, 44100, 48000, 64000, 88200, 96000, 192000, 44100};

// Block header flags.
constexpr uint32_t kFlagMono = 0x4;
constexpr uint32_t kFlagHybrid = 0x8;

// Older (RIFF) header flags.
constexpr uint32_t kOldFlagMono = 0x1;
constexpr uint32_t kOldFlagFast = 0x2;
constexpr uint32_t kOldFlagHigh = 0x10;
constexpr uint32_t kOldFlagHybridLossless = 0x80;
constexpr uint32_t kOldFlagHybrid = 0x400;
constexpr uint32_t kOldFlagExtraHigh = 0x8000;

// ABits of 0 means lossless; otherwise the hybrid flag is tested before the plain lossy form.
// ABits 1 with flags 0x10 gives "4-bit lossy high".
std::string OldEncoder(uint32_t ABits, uint32_t AFlags) {
  if (ABits == 0) {
    // The extra-high flag counts only together with the high flag; without the high flag the file
    // is reported as fast mode.
    if (!(AFlags & kOldFlagHigh)) return "lossless (fast mode)";
    return (AFlags & kOldFlagExtraHigh) ? "lossless (high mode)" : "lossless";
  }
  if (AFlags & kOldFlagHybrid) {
    std::string E = "hybrid";
    E += (AFlags & kOldFlagHybridLossless) ? " lossless" : " lossy";
    if (AFlags & kOldFlagExtraHigh) E += " (high)";
    return E;
  }
  std::string E = std::to_string(ABits + 3) + "-bit lossy";
  // When both flags are set, high wins over fast.
  if (AFlags & (kOldFlagHigh | kOldFlagFast)) E += (AFlags & kOldFlagHigh) ? " high" : " fast";
  return E;
}

}  // namespace

// The read result is dropped, so a caller has to ask Valid() or FileName() afterwards.
TWavePackTag::TWavePackTag(const std::string& AFileName) {
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TWavePackTag::ClearHeader() {
  FFormatTag = 0;
  FWavPackVersion = 0;
  FChannelCount = 0;
  FSamples = 0;
  FBSamples = 0;
  FEncoder.clear();
  FBits = 0;
  FSampleRate = 0;
  FBitrate = 0;
  FValid = false;
}

TAudioInfoChannels TWavePackTag::Channels() const {
  if (FChannelCount == 1) return aicMono;
  if (FChannelCount == 2) return aicStereo;
  return aicMultiChannel;
}

bool TWavePackTag::ReadFromFile(const std::string& AFileName) {
  // Cleared here as well as in ReadFromStream, so that a missing or unopenable file does not leave
  // the previous file's values behind.
  ResetData();
  ClearHeader();
  if (!AudioFileExists(AFileName)) return false;
  TBinaryReader Reader;
  if (!Reader.Open(AFileName)) return false;
  if (!ReadFromStream(Reader)) return false;
  FFileName = AFileName;
  return true;
}

bool TWavePackTag::ReadFromStream(TBinaryReader& AStream) {
  ResetData();
  ClearHeader();
  // The qualified name is needed because this class's own ReadFromFile hides the base class's
  // overload for a stream.
  const int Status = TAPEv2Tag::ReadFromFile(AStream);
  ReadHeader(AStream);
  return (Status == kAPEStatusRead || Status == kAPEStatusBadVersion) && FValid;
}

void TWavePackTag::ReadHeader(TBinaryReader& AStream) {
  char Magic[4];
  if (!AStream.ReadAt(0, Magic, 4)) return;
  if (std::memcmp(Magic, "RIFF", 4) == 0) ReadRIFFHeader(AStream);
  else if (std::memcmp(Magic, "wvpk", 4) == 0) ReadBlockHeader(AStream);
}

// Accepts "fmt " chunks followed by "data"; another chunk, or "data" before "fmt ", ends the walk.
// Once a format has been read FValid stays true, even if no older WavPack header follows.
void TWavePackTag::ReadRIFFHeader(TBinaryReader& AStream) {
  uint8_t Head[12];
  if (!AStream.ReadAt(0, Head, sizeof Head) || std::memcmp(Head + 8, "WAVE", 4) != 0) return;
  const uint64_t Size = AStream.Size();
  uint64_t Pos = 12;
  bool HaveFormat = false;
  while (Pos < Size) {
    uint8_t Chunk[8];
    if (!AStream.ReadAt(Pos, Chunk, sizeof Chunk)) return;
    const uint32_t ChunkSize = GetU32LE(Chunk + 4);
    if (ChunkSize == 0) return;
    const uint64_t Body = Pos + 8;
    if (std::memcmp(Chunk, "fmt ", 4) == 0) {
      uint8_t F[16];
      if (ChunkSize < 16 || !AStream.ReadAt(Body, F, sizeof F)) return;
      FValid = true;
      FFormatTag = GetU16LE(F);
      FChannelCount = GetU16LE(F + 2);
      FSampleRate = static_cast<int32_t>(GetU32LE(F + 4));
      FBits = GetU16LE(F + 14);
      // Bits per second; replaced below when a WavPack header gives a duration.
      const uint64_t Bits = uint64_t(GetU32LE(F + 8)) * 8u;
      // Byte rates from 268,435,456 up would exceed the 32-bit range after the multiplication by
      // 8, so they are clamped.
      FBitrate = Bits > uint64_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(Bits);
      HaveFormat = true;
      // The next chunk starts after the pad byte of an odd-sized one.
      Pos = Body + ChunkSize + (ChunkSize & 1);
    } else if (std::memcmp(Chunk, "data", 4) == 0 && HaveFormat) {
      uint8_t W[kOldHeaderSize];
      if (!AStream.ReadAt(Body, W, sizeof W) || std::memcmp(W, "wvpk", 4) != 0) return;
      const uint32_t BlockSize = GetU32LE(W + 4);
      const uint32_t OldBits = GetU16LE(W + 10);
      const uint32_t Flags = GetU16LE(W + 12);
      FWavPackVersion = GetU16LE(W + 8);
      // The WavPack flag replaces the channel count taken from the "fmt " chunk.
      FChannelCount = (Flags & kOldFlagMono) ? 1 : 2;
      FSamples = GetU32LE(W + 16);
      FEncoder = OldEncoder(OldBits, Flags);
      // A rate above the signed range has become negative, so this replaces it as well as 0, and
      // the division below has a positive divisor.
      if (FSampleRate <= 0) FSampleRate = kDefaultSampleRate;
      FDuration = double(FSamples) / double(FSampleRate);
      // With no samples the duration is 0, so the division is skipped and the bit rate from the
      // "fmt " chunk stays.
      if (FDuration > 0)
        FBitrate = RoundToInt32((double(AStream.Size()) - double(BlockSize)) * 8.0 / FDuration);
      return;
    } else {
      return;
    }
  }
}

void TWavePackTag::ReadBlockHeader(TBinaryReader& AStream) {
  uint8_t H[kBlockHeaderSize] = {};
  AStream.ReadSomeAt(0, H, sizeof H);
  if (std::memcmp(H, "wvpk", 4) != 0) return;
  FValid = true;
  const uint32_t TotalSamples = GetU32LE(H + 12);
  const uint32_t Flags = GetU32LE(H + 24);
  FWavPackVersion = GetU16LE(H + 8) >> 8;
  FChannelCount = (Flags & kFlagMono) ? 1 : 2;
  // The low two bits hold the bytes per sample less one: 1 gives (1 + 1) * 8 = 16 bits.
  FBits = static_cast<int32_t>(((Flags & 3) + 1) * 8);
  FSamples = TotalSamples;
  FBSamples = GetU32LE(H + 20);
  // The mask keeps the index within 0 to 15, the size of the table; index 9 gives 44100.
  FSampleRate = kSampleRates[(Flags >> 23) & 0xF];
  FEncoder = (Flags & kFlagHybrid) ? "hybrid lossy" : "lossless";

  // No stored length: the blocks' sample counts summed, kept to 32 bits.
  uint64_t Count = TotalSamples;
  // 0 and all ones both count as no stored total. FSamples keeps the stored value, since the sum
  // is used only for duration and bit rate.
  if (TotalSamples == 0 || TotalSamples == 0xFFFFFFFFu) Count = CountSamples(AStream) & 0xFFFFFFFFu;
  FDuration = Count > 0 && FSampleRate > 0 ? double(Count) / double(FSampleRate) : 0.0;
  // Total bits divided by the duration, in one expression: 5,000,000 bytes with 4,410,000 samples
  // at 44100 last 100 s, so 400,000 bit/s.
  if (Count > 0) FBitrate = RoundToInt32(double(AStream.Size()) * 8.0 * double(FSampleRate) / double(Count));

  // The encoder's mode is in the first metadata: the pair 65 02, then a mode byte.
  std::vector<uint8_t> Meta(kMetadataScan, 0);
  // Bytes beyond a short file stay 0 and so cannot match the 0x65 searched for.
  AStream.ReadSomeAt(kBlockHeaderSize, Meta.data(), Meta.size());
  for (size_t I = 0; I + 2 < kMetadataScan; ++I) {
    if (Meta[I] != 0x65 || Meta[I + 1] != 0x02) continue;
    switch (Meta[I + 2]) {
      case 8: FEncoder += " (high)"; break;
      case 0: FEncoder += " (normal)"; break;
      case 2: FEncoder += " (fast)"; break;
      case 6: FEncoder += " (very fast)"; break;
      default: break;
    }
    // The first pair found ends the search, even when its mode byte is not one of those listed.
    break;
  }
}

// Adds the sample count at offset 20 of each block. The walk stops at the first place without a
// complete "wvpk" header, such as a tag after the last block, and returns the sum so far.
uint64_t TWavePackTag::CountSamples(TBinaryReader& AStream) {
  const uint64_t Size = AStream.Size();
  uint64_t Total = 0;
  uint64_t Pos = 0;
  for (;;) {
    uint8_t H[kBlockHeaderSize];
    if (!AStream.ReadAt(Pos, H, sizeof H) || std::memcmp(H, "wvpk", 4) != 0) break;
    Total += GetU32LE(H + 20);
    // Every block advances by at least its 8-byte preamble.
    const uint64_t Next = Pos + 8 + GetU32LE(H + 4);
    if (Next >= Size) break;
    Pos = Next;
  }
  return Total;
}

}  // namespace tally
