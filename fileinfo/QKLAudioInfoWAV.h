#pragma once
// TWAVTag: channels, sample rate, bit rate and playing time of a RIFF WAVE
// file, from its "fmt " and "data" chunks. The chunks are walked from offset
// 12 by their sizes (each odd-sized chunk followed by its pad byte), in any
// order; LIST and every other chunk are jumped over and no tags are read:
// artist and title come from the file name ("Artist - Title.wav").
//
// A data chunk that runs past the end of the file (a recording cut short)
// still counts with its declared size; a data size of 2 GiB or more (the
// FFFFFFFF of a stream written without a final size) counts as found but
// gives no duration.
//
// One object is used by one thread; the file is opened read-only and shared.

#include <cstdint>
#include <string>

#include "fileinfo/QKLAudioInfoConsts.h"

namespace tally {

class TBinaryReader;

class TWAVTag {
 public:
  TWAVTag() { Clear(); }
  // Numbers 0, texts empty.
  void Clear();
  // True when both a "fmt " and a "data" chunk were found. A missing file
  // gives false and changes nothing; any other file sets Artist and Title
  // from its name first, whatever follows.
  bool ReadFromFile(const std::string& AFileName);
  // The chunk walk on an open stream (Artist and Title untouched).
  bool ReadFromStream(TBinaryReader& AStream);

  // From the channel count: 0 aicUnknown, 1 aicMono, 2 aicStereo, more
  // aicMultiChannel.
  TAudioInfoChannels Channels() const;
  uint16_t ChannelCount() const { return FChannelCount; }
  // Samples per second; 0 when unknown.
  int32_t SampleRate() const { return FSampleRate; }
  // Seconds, cut to whole milliseconds; 0 when unknown.
  double Duration() const { return FDuration; }
  // Bits per second (not kbit/s); 0 when unknown.
  int32_t BitRate() const { return FBitRate; }
  // From the file name; "" when the name has no " - " (Artist) or before a read.
  const std::string& Title() const { return FTitle; }
  const std::string& Artist() const { return FArtist; }

 private:
  uint16_t FChannelCount = 0;
  int32_t FSampleRate = 0;
  double FDuration = 0.0;
  int32_t FBitRate = 0;
  std::string FTitle;
  std::string FArtist;
};

}  // namespace tally
