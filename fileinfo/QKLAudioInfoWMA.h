#pragma once
// TWMATag: sample rate, channels, bit rate, the playing time and
// the texts (title, artist, album, track, year, genre, comment) of a
// Windows Media Audio file, from the header objects of its ASF container:
// file properties, stream properties, content description and extended
// content description. The media data is never read.
//
// Reading succeeds when the header walk ends without error, whether or not
// the values are plausible: a file that is no ASF file reads as true with
// every value empty (HeaderFound false), and Valid tells whether the stream
// values passed the plausibility test. Object sizes are untrusted: a size
// below 24 bytes or one that would pass the end of the file ends the walk as
// an error (false, every field cleared), and the object count is bounded by
// what the header object's size can hold. File sizes are 64-bit.
//
// The playing time is the file properties' play duration minus its preroll;
// a file without a play duration (or a broadcast one, which has none) gets
// the estimate file size x 8 / maximum bit rate.
//
// Texts are cut to 250 characters; WM/TrackNumber and names other than the
// seven listed in the source are not read.
//
// One object is used by one thread.

#include <cstdint>
#include <string>

#include "fileinfo/QKLAudioInfoConsts.h"

namespace tally {

class TBinaryReader;

// Most UTF-16 units kept of one text.
inline constexpr uint32_t kWMAMaxTextUnits = 250;

// The integer value of the whole text; 0 when it is not one ("5/12" gives 0).
int32_t ExtractTrack(const std::string& AText);

class TWMATag {
 public:
  TWMATag() { Clear(); }
  // Valid false, numbers 0, texts empty.
  void Clear();
  // True when the header walk ended without error (see the class comment);
  // false for a missing or unreadable file, a file shorter than 16 bytes,
  // or header objects that run past the end of the file.
  bool ReadFromFile(const std::string& AFileName);
  // The same on an open stream.
  bool ReadFromStream(TBinaryReader& AStream);
  // ChannelModeID 1 aicMono, 2 aicStereo, anything else aicUnknown.
  TAudioInfoChannels GetChannelMode() const;

  bool HeaderFound = false;  // the file starts with the ASF header object
  bool Valid = false;        // the stream values passed the plausibility test
  int64_t FileSize = 0;
  uint8_t ChannelModeID = 0;
  int32_t SampleRate = 0;
  double Duration = 0.0;     // seconds: play duration - preroll, else the estimate
  int32_t BitRate = 0;       // kbit/s (1000 bits)
  std::string Title, Artist, Album;
  int32_t Track = 0;
  std::string Year, Genre, Comment;
};

}  // namespace tally
