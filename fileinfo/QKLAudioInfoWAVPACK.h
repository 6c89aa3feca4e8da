#pragma once
// TWavePackTag: format version, channels, bits, sample rate, sample count,
// duration, bit rate and encoding mode of a WavPack file, beside the APE tag
// at its end (the base class). Two layouts are read: the block format of
// current files ("wvpk" at offset 0, 32-byte block headers) and older files
// that wrap their data in RIFF (a "fmt " chunk, then a "data" chunk holding
// the older "wvpk" header).
//
// A file counts as read only when it has an APE tag the tag reader accepts
// (status 0, or 8 for an unsupported tag version) and its header is
// recognised: a WavPack file without an APE tag is reported as not read,
// even though its header fields are filled. The bit rate is kept in bits per
// second in both layouts.
//
// When a block-format file stores no total sample count, the blocks are
// walked (each advances by 8 + its block size) and their sample counts
// summed, reading 32 bytes per block through the buffered reader.
//
// One object is used by one thread.

#include <cstdint>
#include <string>

#include "fileinfo/QKLAudioInfoAPE.h"
#include "fileinfo/QKLAudioInfoConsts.h"

namespace tally {

class TBinaryReader;

class TWavePackTag : public TAPEv2Tag {
 public:
  // Empty; reads the file when the name is not empty.
  explicit TWavePackTag(const std::string& AFileName = {});

  // Clears everything, then reads the APE tag and the header. True as the
  // class comment says; FileName() is set only then. The header fields keep
  // what was read also when the result is false.
  bool ReadFromFile(const std::string& AFileName);
  // The same on an open stream (FileName() stays empty).
  bool ReadFromStream(TBinaryReader& AStream);

  // Format tag of the RIFF "fmt " chunk (older files); 0 otherwise.
  int32_t FormatTag() const { return FFormatTag; }
  // WavPack format version (4 for block version 0x0407); 0 when unknown.
  // The APE tag's version stays reachable as TAPEv2Tag::Version().
  int32_t Version() const { return FWavPackVersion; }
  // 1 channel aicMono, 2 aicStereo, any other count aicMultiChannel.
  TAudioInfoChannels Channels() const;
  int32_t ChannelCount() const { return FChannelCount; }
  // Total samples as stored in the header (4294967295 when the file stores
  // none); 0 when unknown.
  int64_t Samples() const { return FSamples; }
  // Samples of the first block (block format); 0 otherwise.
  int64_t BSamples() const { return FBSamples; }
  // "lossless", "hybrid lossy", "lossless (high)" ...; "" when unknown.
  const std::string& Encoder() const { return FEncoder; }
  int32_t Bits() const { return FBits; }
  int32_t SampleRate() const { return FSampleRate; }
  // Bits per second; 0 when unknown.
  int32_t Bitrate() const { return FBitrate; }
  // A header was recognised.
  bool Valid() const { return FValid; }

 private:
  void ClearHeader();
  void ReadHeader(TBinaryReader& AStream);
  void ReadRIFFHeader(TBinaryReader& AStream);
  void ReadBlockHeader(TBinaryReader& AStream);
  static uint64_t CountSamples(TBinaryReader& AStream);

  int32_t FFormatTag = 0;
  int32_t FWavPackVersion = 0;
  int32_t FChannelCount = 0;
  int64_t FSamples = 0;
  int64_t FBSamples = 0;
  std::string FEncoder;
  int32_t FBits = 0;
  int32_t FSampleRate = 0;
  int32_t FBitrate = 0;
  bool FValid = false;
};

}  // namespace tally
