#pragma once
// TMonkeysAudioTag: format version, compression level, channels, bits,
// sample rate, sample count, duration and bit rate of a Monkey's Audio file,
// beside the APE tag at its end (the base class). Files of version 3.98 and
// later start with a descriptor and a header; older files with one header
// that also carries the peak level.
//
// A file counts as read only when it has an APE tag the tag reader accepts
// (status 0, or 8 for an unsupported tag version) and its header is
// recognised (bits, sample rate, total samples and channels all above 0);
// a file without an APE tag is reported as not read, even though its header
// fields are filled.
//
// The descriptor's own lengths are untrusted: a descriptor shorter than 52
// bytes is not skipped backwards, and a header shorter than 24 bytes is read
// with the missing bytes as 0.
//
// One object is used by one thread.

#include <cstdint>
#include <string>

#include "fileinfo/QKLAudioInfoAPE.h"
#include "fileinfo/QKLAudioInfoConsts.h"

namespace tally {

class TBinaryReader;

// The name of a compression level: "Fast", "Normal", "High", "Extra High",
// "Insane", "BrainDead" for 1000 to 6000 ("Unknown" for 0), the number in
// decimal for anything else.
std::string MonkeysCompressionName(int32_t ALevel);

class TMonkeysAudioTag : public TAPEv2Tag {
 public:
  // Empty; reads the file when the name is not empty.
  explicit TMonkeysAudioTag(const std::string& AFileName = {});

  // Clears everything, then reads the APE tag and the header (see the class
  // comment); FileName() is set only on success.
  bool ReadFromFile(const std::string& AFileName);
  // The same on an open stream (FileName() stays empty).
  bool ReadFromStream(TBinaryReader& AStream);

  // Format version times 1000 (3990); 0 when unknown. The APE tag's version
  // stays reachable as TAPEv2Tag::Version().
  int32_t Version() const { return FMacVersion; }
  // Version / 1000 with two decimals and a period ("3.99"); "" when unknown.
  const std::string& VersionStr() const { return FVersionStr; }
  // Peak level of older files; 0 when the file stores none.
  uint32_t PeakLevel() const { return FPeakLevel; }
  // PeakLevel / 2^Bits * 0.5 * 100; 0 when there is no peak level.
  double PeakLevelRatio() const { return FPeakLevelRatio; }
  // Samples per channel; 0 when unknown.
  int64_t TotalSamples() const { return FTotalSamples; }
  int32_t CompressionMode() const { return FCompressionMode; }
  // See MonkeysCompressionName; "" when no header was recognised.
  const std::string& CompressionModeStr() const { return FCompressionModeStr; }
  int32_t FormatFlags() const { return FFormatFlags; }
  // Flags of older headers (0x4, 0x10, 0x20); false for newer files.
  bool HasPeakLevel() const { return FHasPeakLevel; }
  bool HasSeekElements() const { return FHasSeekElements; }
  bool WavNotStored() const { return FWavNotStored; }
  int32_t Bits() const { return FBits; }
  uint32_t SampleRate() const { return FSampleRate; }
  // 0 aicUnknown, 1 aicMono, 2 aicStereo, 3 or more aicMultiChannel.
  TAudioInfoChannels Channels() const;
  uint16_t ChannelCount() const { return FChannelCount; }
  // Bits per second over the whole file; 0 when unknown.
  int64_t Bitrate() const { return FBitrate; }

 private:
  void ClearHeader();
  bool ReadHeader(TBinaryReader& AStream);

  int32_t FMacVersion = 0;
  std::string FVersionStr;
  uint32_t FPeakLevel = 0;
  double FPeakLevelRatio = 0.0;
  int64_t FTotalSamples = 0;
  int32_t FCompressionMode = 0;
  std::string FCompressionModeStr;
  int32_t FFormatFlags = 0;
  bool FHasPeakLevel = false;
  bool FHasSeekElements = false;
  bool FWavNotStored = false;
  int32_t FBits = 0;
  uint32_t FSampleRate = 0;
  uint16_t FChannelCount = 0;
  int64_t FBitrate = 0;
};

}  // namespace tally
