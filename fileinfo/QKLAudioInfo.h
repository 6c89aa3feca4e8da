#pragma once
// TAudioInfo: the tags and stream properties of one audio file in a flat
// record of texts and numbers (artist, title, album, year, genre, track,
// comment, duration, bit rate, sample rate, channel layout), as the file
// list's audio columns show them.
//
// The reader is chosen by the upper-case extension (WV, WMA, WAV/WAVE/BWF,
// OGG/OPUS/SPX, MP3/MP2/MP1, FLAC, APE); when that reader cannot read the
// file, by the file's first twelve bytes (DetectAudioFormat), unless that
// picks the reader that already failed. For MP3 the ID3v2 and ID3v1 tags
// are merged field by field (an ID3v1 value only when the file has an ID3v1
// tag), and the MPEG frame scan, which starts behind the ID3v2 tag, decides
// success. A file no reader can read gets artist and title from its name
// ("Artist - Title.ext"). Finally every text has NUL and TAB (and with
// RemoveLineBreaks CR and LF) made blanks and runs of blanks shortened.
//
// It never throws and always leaves the fields in a defined state; whatever
// they hold after ReadFromFile is meant to be shown, whatever the result.
// Each format reader object lives only inside one read. One object is used
// by one thread; the only shared state is the compile-time genre table.

#include <cstdint>
#include <string>

#include "fileinfo/QKLAudioInfoConsts.h"

namespace tally {

class TBinaryReader;

// The reader that produced the values; the ordinals are stored. No reader
// produces aifOPUS or aifSPX (Opus and Speex report aifOGG).
enum TAudioInfoFormat : int32_t {
  aifUnknow = 0,
  aifMP3,
  aifFLAC,
  aifOGG,
  aifOPUS,
  aifSPX,
  aifWMA,
  aifWAV,
  aifAPE,
  aifWV,
};

// The kind given by the first 12 bytes of the file; aifUnknow for a file
// that cannot be opened, is shorter than 12 bytes or has no known signature.
// Only FF FB counts as an MPEG start (other frame syncs are found through
// the extension).
TAudioInfoFormat DetectAudioFormat(const std::string& AFileName);
// The same on an open reader (reads from offset 0; the position is kept).
TAudioInfoFormat DetectAudioFormat(TBinaryReader& AReader);

class TAudioInfo {
 public:
  // RemoveLineBreaks false, Tag 0, cleared; reads the file when the name is
  // not empty.
  explicit TAudioInfo(const std::string& AFileName = {});

  // Resets every field but RemoveLineBreaks and Tag.
  void Clear();
  // Clears, then reads the file (see the class comment). True when a format
  // reader read the file.
  bool ReadFromFile(const std::string& AFileName);

  // The path given to ReadFromFile; "" after Clear.
  const std::string& FileName() const { return FFileName; }
  // aifUnknow unless a reader succeeded.
  TAudioInfoFormat Format() const { return FFormat; }
  // Texts; "" when unknown.
  const std::string& Artist() const { return FArtist; }
  const std::string& Title() const { return FTitle; }
  const std::string& Album() const { return FAlbum; }
  const std::string& Year() const { return FYear; }
  const std::string& Genre() const { return FGenre; }
  // As tagged ("3/12").
  const std::string& Track() const { return FTrack; }
  // The first run of decimal digits in Track ("3" for "3/12"); "" when none.
  std::string TrackNumber() const;
  // No reader fills it: always "".
  const std::string& DiscNumber() const { return FDiscNumber; }
  const std::string& Comment() const { return FComment; }
  // Whole seconds, rounded half to even; 0 when unknown.
  int32_t Duration() const { return FDuration; }
  // Seconds; 0 when unknown.
  double DurationExact() const { return FDurationExact; }
  // kbit/s; 0 when unknown.
  int32_t BitRate() const { return FBitRate; }
  // aicUnknown when unknown.
  TAudioInfoChannels Channels() const { return FChannels; }
  // No reader fills it: "Unknown".
  const std::string& Codec() const { return FCodec; }
  // Hz; 0 when unknown.
  int32_t SampleRate() const { return FSampleRate; }

  // Whether CR and LF in the texts become blanks (false after construction;
  // Clear and reads keep it).
  bool RemoveLineBreaks() const { return FRemoveLineBreaks; }
  void SetRemoveLineBreaks(bool AValue) { FRemoveLineBreaks = AValue; }

  // The caller's value: 0 after construction; Clear and reads leave it.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

  // The names under which the file list's reader thread knows the layout
  // and the line-break switch: ChannelMode is the ordinal of Channels (0
  // mono, 1 stereo, 2 multichannel, 3 undetermined).
  int32_t ChannelMode() const { return static_cast<int32_t>(FChannels); }
  bool LineBreaksToBlanks() const { return FRemoveLineBreaks; }
  void SetLineBreaksToBlanks(bool AValue) { FRemoveLineBreaks = AValue; }

 private:
  enum class TStep { None, MP3, FLAC, OGG, WMA, WavPack, MonkeysAudio, WAV };
  static TStep StepForExtension(const std::string& AUpperExt);
  static TStep StepForFormat(TAudioInfoFormat AFormat);
  bool RunStep(TStep AStep, const std::string& AFileName);

  bool ReadMP3(const std::string& AFileName);
  bool ReadFLAC(const std::string& AFileName);
  bool ReadOGG(const std::string& AFileName);
  bool ReadWMA(const std::string& AFileName);
  bool ReadWavPack(const std::string& AFileName);
  bool ReadMonkeysAudio(const std::string& AFileName);
  bool ReadWAV(const std::string& AFileName);
  bool SetNamesFromFileName();
  void CleanTexts();
  void SetDuration(double ASeconds);
  template <typename TTag>
  void TakeAPEFields(const TTag& ATag, TAudioInfoFormat AFormat);

  std::string FFileName;
  TAudioInfoFormat FFormat = aifUnknow;
  std::string FArtist, FTitle, FAlbum, FYear, FGenre, FTrack, FDiscNumber, FComment;
  int32_t FDuration = 0;
  double FDurationExact = 0.0;
  int32_t FBitRate = 0;
  TAudioInfoChannels FChannels = aicUnknown;
  std::string FCodec;
  int32_t FSampleRate = 0;
  bool FRemoveLineBreaks = false;
  int32_t FTag = 0;
};

}  // namespace tally
