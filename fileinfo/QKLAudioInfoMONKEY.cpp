/*
 * Reads the APE tag of a Monkey's Audio file through the base class, then decodes the header at
 * offset 0. The version number behind the "MAC " mark picks one of two header layouts; both fill
 * the same fields, from which the level name, duration and bit rate are then derived in one place.
 * The tag and the header are both tried before their results are combined, so a failure in the tag
 * does not stop the header from being decoded.
 */
#include "fileinfo/QKLAudioInfoMONKEY.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/QKLNumberFormat.h"
#include "fileinfo/QKLBinaryReader.h"

namespace tally {

namespace {

constexpr int32_t kFirstDescriptorVersion = 3980;
constexpr uint32_t kDescriptorSize = 52;
constexpr uint32_t kHeaderSize = 24;
constexpr size_t kOldHeaderSize = 30;

// Format flags of the older header.
constexpr uint32_t kFlag8Bit = 0x1;
constexpr uint32_t kFlagPeakLevel = 0x4;
constexpr uint32_t kFlag24Bit = 0x8;
constexpr uint32_t kFlagSeekElements = 0x10;
constexpr uint32_t kFlagWavNotStored = 0x20;

// Blocks per frame of older files, by version and compression level.
uint32_t OldBlocksPerFrame(int32_t AVersion, int32_t ACompression) {
  // The older header stores no frame size, so it is inferred. Between 3800 and 3899 the level
  // decides: version 3850 gives 73728 at level 4000 but 9216 at 2000.
  if (AVersion >= 3950) return 294912;
  if (AVersion >= 3900 || (AVersion >= 3800 && ACompression == 4000)) return 73728;
  return 9216;
}

// (frames - 1) x blocks per frame + final frame blocks; the product of two
// 32-bit numbers fits in 64 unsigned bits, a result above the signed range
// is clamped.
int64_t SampleCount(uint32_t ATotalFrames, uint32_t ABlocksPerFrame, uint32_t AFinalFrameBlocks) {
  // Without this test ATotalFrames - 1 would wrap to 4294967295. Ten frames of 73728 with 1000 in
  // the last give 9 x 73728 + 1000 = 664552.
  if (ATotalFrames == 0) return 0;
  const uint64_t Count = uint64_t(ATotalFrames - 1) * uint64_t(ABlocksPerFrame) + uint64_t(AFinalFrameBlocks);
  return Count > uint64_t(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(Count);
}

}  // namespace

std::string MonkeysCompressionName(int32_t ALevel) {
  static constexpr const char* kNames[] = {"Unknown", "Fast", "Normal", "High", "Extra High", "Insane", "BrainDead"};
  // The range test keeps the index within the seven names: 4000 picks entry 4, while 2500 is
  // returned as "2500".
  if (ALevel >= 0 && ALevel % 1000 == 0 && ALevel <= 6000) return kNames[ALevel / 1000];
  return std::to_string(ALevel);
}

TMonkeysAudioTag::TMonkeysAudioTag(const std::string& AFileName) {
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TMonkeysAudioTag::ClearHeader() {
  FMacVersion = 0;
  FVersionStr.clear();
  FPeakLevel = 0;
  FPeakLevelRatio = 0.0;
  FTotalSamples = 0;
  FCompressionMode = 0;
  FCompressionModeStr.clear();
  FFormatFlags = 0;
  FHasPeakLevel = FHasSeekElements = FWavNotStored = false;
  FBits = 0;
  FSampleRate = 0;
  FChannelCount = 0;
  FBitrate = 0;
}

TAudioInfoChannels TMonkeysAudioTag::Channels() const {
  switch (FChannelCount) {
    case 0: return aicUnknown;
    case 1: return aicMono;
    case 2: return aicStereo;
    default: return aicMultiChannel;
  }
}

bool TMonkeysAudioTag::ReadFromFile(const std::string& AFileName) {
  // Clearing comes before the file checks so that a missing file does not leave the values of the
  // one read before.
  ResetData();
  ClearHeader();
  if (!AudioFileExists(AFileName)) return false;
  TBinaryReader Reader;
  if (!Reader.Open(AFileName)) return false;
  if (!ReadFromStream(Reader)) return false;
  FFileName = AFileName;
  return true;
}

bool TMonkeysAudioTag::ReadFromStream(TBinaryReader& AStream) {
  ResetData();
  ClearHeader();
  // The qualified name is needed because this class's own ReadFromFile hides the base overload
  // that takes a stream.
  const int Status = TAPEv2Tag::ReadFromFile(AStream);
  const bool Recognised = ReadHeader(AStream);
  return (Status == kAPEStatusRead || Status == kAPEStatusBadVersion) && Recognised;
}

bool TMonkeysAudioTag::ReadHeader(TBinaryReader& AStream) {
  uint8_t Start[6];
  if (!AStream.ReadAt(0, Start, sizeof Start) || std::memcmp(Start, "MAC ", 4) != 0) return false;
  // The version and its text stay set even when a later read comes up short and the header is
  // refused.
  FMacVersion = GetU16LE(Start + 4);
  FVersionStr = FormatFixed(FMacVersion / 1000.0, 2, false, NumberFormat{".", ""});

  if (FMacVersion >= kFirstDescriptorVersion) {
    uint8_t Rest[kDescriptorSize - 6];
    if (!AStream.ReadAt(6, Rest, sizeof Rest)) return false;
    const uint32_t DescriptorLength = GetU32LE(Rest + 2);  // file offset 8
    const uint32_t HeaderLength = GetU32LE(Rest + 6);      // file offset 12
    uint64_t HeaderPos = kDescriptorSize;
    // A descriptor of 60 bytes puts the header at 60; one that claims 40 leaves it at 52.
    if (DescriptorLength > kDescriptorSize) HeaderPos += DescriptorLength - kDescriptorSize;
    const uint32_t ToRead = HeaderLength < kHeaderSize ? HeaderLength : kHeaderSize;
    // Zeroed because a short header fills only its front. With 16 bytes the bits, channels and
    // rate stay 0, and the final test refuses the file.
    uint8_t H[kHeaderSize] = {};
    if (!AStream.ReadAt(HeaderPos, H, ToRead)) return false;
    FCompressionMode = GetU16LE(H);
    FFormatFlags = GetU16LE(H + 2);
    const uint32_t BlocksPerFrame = GetU32LE(H + 4);
    const uint32_t FinalFrameBlocks = GetU32LE(H + 8);
    const uint32_t TotalFrames = GetU32LE(H + 12);
    FBits = GetU16LE(H + 16);
    FChannelCount = GetU16LE(H + 18);
    FSampleRate = GetU32LE(H + 20);
    FTotalSamples = SampleCount(TotalFrames, BlocksPerFrame, FinalFrameBlocks);
  } else {
    // H begins at file offset 6, behind the mark and version, so H + 18 is file offset 24.
    uint8_t H[kOldHeaderSize];
    if (!AStream.ReadAt(6, H, sizeof H)) return false;
    FCompressionMode = GetU16LE(H);
    const uint32_t Flags = GetU16LE(H + 2);
    FFormatFlags = static_cast<int32_t>(Flags);
    FChannelCount = GetU16LE(H + 4);
    FSampleRate = GetU32LE(H + 6);
    const uint32_t TotalFrames = GetU32LE(H + 18);
    const uint32_t FinalFrameBlocks = GetU32LE(H + 22);
    // The 24-bit flag wins when both size flags are set; with neither, samples are 16 bits.
    FBits = (Flags & kFlag24Bit) ? 24 : (Flags & kFlag8Bit) ? 8 : 16;
    FHasPeakLevel = (Flags & kFlagPeakLevel) != 0;
    FHasSeekElements = (Flags & kFlagSeekElements) != 0;
    FWavNotStored = (Flags & kFlagWavNotStored) != 0;
    if (FHasPeakLevel) {
      FPeakLevel = GetU32LE(H + 26);
      // A peak of 32768 at 16 bits gives 32768 / 65536 x 0.5 x 100 = 25. FBits must be set before
      // this.
      FPeakLevelRatio = FPeakLevel / std::ldexp(1.0, FBits) * 0.5 * 100.0;
    }
    FTotalSamples = SampleCount(TotalFrames, OldBlocksPerFrame(FMacVersion, FCompressionMode), FinalFrameBlocks);
  }

  FCompressionModeStr = MonkeysCompressionName(FCompressionMode);
  if (FSampleRate > 0) FDuration = double(FTotalSamples) / double(FSampleRate);
  // Guards the division. 5,000,000 bytes at 44100 Hz with 4,410,000 samples, or 100 seconds, give
  // 400,000 bits per second.
  if (FTotalSamples > 0)
    FBitrate = RoundToInt64(double(AStream.Size()) * 8.0 * double(FSampleRate) / double(FTotalSamples));
  return FBits > 0 && FSampleRate > 0 && FTotalSamples > 0 && FChannelCount > 0;
}

}  // namespace tally
