/*
 * Fills one flat record from whichever format reader can make sense of the file. ReadFromFile
 * clears the object, runs the step chosen by the extension, then if needed the step chosen by the
 * first bytes, and cleans the texts last. Each step creates its own reader object, copies the
 * results into the fields and returns true; FFormat is set only on that path. A failed step writes
 * at most artist and title, so the second step still finds the other fields cleared.
 */
#include "fileinfo/QKLAudioInfo.h"

#include <cstdint>
#include <cstring>

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"
#include "fileinfo/QKLAudioInfoFLAC.h"
#include "fileinfo/QKLAudioInfoMONKEY.h"
#include "fileinfo/QKLAudioInfoMP3.h"
#include "fileinfo/QKLAudioInfoVORBIS.h"
#include "fileinfo/QKLAudioInfoWAV.h"
#include "fileinfo/QKLAudioInfoWAVPACK.h"
#include "fileinfo/QKLAudioInfoWMA.h"
#include "fileinfo/QKLBinaryReader.h"

namespace tally {

namespace {

// Twelve bytes cover the longest test, a WAV file with RIFF at offsets 0..3 and WAVE at 8..11.
constexpr size_t kSignatureSize = 12;
constexpr const char* kUnknownCodec = "Unknown";

// A track text of "0" means no track.
std::string ClearZeroTrack(std::string ATrack) { return ATrack == "0" ? std::string() : ATrack; }

}  // namespace

// A file that begins with "ID3" counts as MP3 whatever follows the tag. A file shorter than the
// buffer is rejected before any comparison, so even a complete four-byte signature is not enough.
TAudioInfoFormat DetectAudioFormat(TBinaryReader& AReader) {
  uint8_t B[kSignatureSize];
  if (!AReader.ReadAt(0, B, sizeof B)) return aifUnknow;
  // The length comes from strlen, so a signature given to Is must not contain a zero byte, and
  // offset plus length must stay within the buffer.
  auto Is = [&](const char* ABytes, size_t AOffset = 0) {
    return std::memcmp(B + AOffset, ABytes, std::strlen(ABytes)) == 0;
  };
  if (B[0] == 0xFF && B[1] == 0xFB) return aifMP3;
  if (Is("ID3")) return aifMP3;
  if (Is("fLaC")) return aifFLAC;
  if (Is("OggS")) return aifOGG;
  if (Is("\x30\x26\xB2\x75\x8E\x66\xCF\x11")) return aifWMA;  // first half of the ASF header GUID
  // This half has a zero byte at index 2. Is would stop there and compare only A6 D9, so the
  // length 8 is given explicitly.
  if (std::memcmp(B, "\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 8) == 0) return aifWMA;  // its second half
  if (Is("wvpk")) return aifWV;
  if (Is("MAC ")) return aifAPE;
  if (Is("RIFF") && Is("WAVE", 8)) return aifWAV;
  return aifUnknow;
}

TAudioInfoFormat DetectAudioFormat(const std::string& AFileName) {
  TBinaryReader Reader;
  if (!Reader.Open(AFileName)) return aifUnknow;
  return DetectAudioFormat(Reader);
}

TAudioInfo::TAudioInfo(const std::string& AFileName) {
  // Needed even for a new object: the member initializers leave FCodec empty, and Clear gives it
  // the "Unknown" text.
  Clear();
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TAudioInfo::Clear() {
  FFileName.clear();
  FFormat = aifUnknow;
  FArtist.clear();
  FTitle.clear();
  FAlbum.clear();
  FYear.clear();
  FGenre.clear();
  FTrack.clear();
  FDiscNumber.clear();
  FComment.clear();
  FDuration = 0;
  FDurationExact = 0.0;
  FBitRate = 0;
  FChannels = aicUnknown;
  FCodec = kUnknownCodec;
  FSampleRate = 0;
}

std::string TAudioInfo::TrackNumber() const { return OnlyDigits(FTrack); }

// Expects the extension in upper case and without its dot; "mp3" or ".MP3" would give None.
TAudioInfo::TStep TAudioInfo::StepForExtension(const std::string& AUpperExt) {
  if (AUpperExt == "WV") return TStep::WavPack;
  if (AUpperExt == "WMA") return TStep::WMA;
  if (AUpperExt == "WAVE" || AUpperExt == "WAV" || AUpperExt == "BWF") return TStep::WAV;
  if (AUpperExt == "SPX" || AUpperExt == "OPUS" || AUpperExt == "OGG") return TStep::OGG;
  if (AUpperExt == "MP3" || AUpperExt == "MP2" || AUpperExt == "MP1") return TStep::MP3;
  if (AUpperExt == "FLAC") return TStep::FLAC;
  if (AUpperExt == "APE") return TStep::MonkeysAudio;
  return TStep::None;
}

TAudioInfo::TStep TAudioInfo::StepForFormat(TAudioInfoFormat AFormat) {
  switch (AFormat) {
    case aifMP3: return TStep::MP3;
    case aifFLAC: return TStep::FLAC;
    case aifOGG:
    case aifOPUS:
    case aifSPX: return TStep::OGG;
    case aifWMA: return TStep::WMA;
    case aifWAV: return TStep::WAV;
    case aifAPE: return TStep::MonkeysAudio;
    case aifWV: return TStep::WavPack;
    default: return TStep::None;
  }
}

// None is a valid step: it takes artist and title from the file name and returns false, so
// ReadFromFile goes on to the signature test for an unfamiliar extension.
bool TAudioInfo::RunStep(TStep AStep, const std::string& AFileName) {
  switch (AStep) {
    case TStep::MP3: return ReadMP3(AFileName);
    case TStep::FLAC: return ReadFLAC(AFileName);
    case TStep::OGG: return ReadOGG(AFileName);
    case TStep::WMA: return ReadWMA(AFileName);
    case TStep::WavPack: return ReadWavPack(AFileName);
    case TStep::MonkeysAudio: return ReadMonkeysAudio(AFileName);
    case TStep::WAV: return ReadWAV(AFileName);
    case TStep::None: break;
  }
  return SetNamesFromFileName();
}

bool TAudioInfo::ReadFromFile(const std::string& AFileName) {
  bool Result = false;
  try {
    Clear();
    // The name is stored after Clear, which empties it, and before the steps, because
    // SetNamesFromFileName and TakeAPEFields read FFileName.
    FFileName = AFileName;
    const TStep ByExtension = StepForExtension(ASCIIUpperCase(GetFileExtension(AFileName)));
    Result = RunStep(ByExtension, AFileName);
    if (!Result) {
      const TStep BySignature = StepForFormat(DetectAudioFormat(AFileName));
      // A FLAC file named song.mp3 fails in ReadMP3 when no MPEG frame is found, is then detected
      // as FLAC and read by ReadFLAC, which replaces the artist and title guessed from the name.
      // Running the same step twice would only repeat the failure.
      if (BySignature != TStep::None && BySignature != ByExtension) Result = RunStep(BySignature, AFileName);
    }
  } catch (...) {
    // Only an allocation can fail here; the fields read so far are shown.
    Result = false;
  }
  // Runs after failures too, since names taken from the file name are shown as well.
  CleanTexts();
  return Result;
}

void TAudioInfo::SetDuration(double ASeconds) {
  FDurationExact = ASeconds;
  FDuration = RoundToInt32(ASeconds);
}

// The constant false lets a reader end with "return SetNamesFromFileName()" and report its failure
// in the same statement.
bool TAudioInfo::SetNamesFromFileName() {
  SplitArtistTitle(AudioBaseName(FFileName), FArtist, FTitle);
  return false;
}

bool TAudioInfo::ReadMP3(const std::string& AFileName) {
  if (!AudioFileExists(AFileName)) return false;
  TBinaryReader Reader;
  if (!Reader.Open(AFileName)) return false;
  TID3v1Tag V1;
  V1.ReadFromFile(Reader);
  TID3v2Tag V2;
  V2.ReadFromFile(Reader);
  // The tag reads may have left the reader in a failed state; it is reset so that the frame scan
  // starts fresh.
  Reader.ClearError();
  Reader.Seek(V2.Exists ? static_cast<uint64_t>(V2.Size) : 0);
  TMpegInfo Mpeg;
  Mpeg.ReadFromStream(Reader);
  // A negative position means that no MPEG frame was found. The tags already read are then
  // dropped, and only the file name supplies artist and title.
  if (Mpeg.Position < 0) return SetNamesFromFileName();

  // The ID3v2 value unless it is empty; an ID3v1 value only from a real tag.
  auto Merge = [&](const std::string& AV2, const std::string& AV1) {
    // The choice is made before trimming: an ID3v2 value of blanks alone still wins over ID3v1 and
    // ends up empty.
    return Trim(!AV2.empty() ? AV2 : V1.Exists ? AV1 : std::string());
  };
  FArtist = Merge(V2.GetArtist(), V1.Artist);
  FTitle = Merge(V2.GetTitle(), V1.Title);
  FAlbum = Merge(V2.GetAlbum(), V1.Album);
  FYear = Merge(V2.GetYear(), V1.Year);
  FGenre = Merge(V2.GetGenre(), V1.GetGenreName());
  FComment = Merge(V2.GetComment(), V1.Comment);
  // Only the exact text "0" is emptied; "0/12" stays as tagged. Merge has trimmed the value first,
  // so " 0 " is caught too.
  FTrack = ClearZeroTrack(Merge(V2.GetTrack(), V1.GetTrackText()));
  SetDuration(Mpeg.Duration);
  FSampleRate = Mpeg.SampleRate;
  FBitRate = Mpeg.BitRate;
  FChannels = Mpeg.GetChannelMode();
  FFormat = aifMP3;
  return true;
}

bool TAudioInfo::ReadFLAC(const std::string& AFileName) {
  if (!AudioFileExists(AFileName)) return false;
  TFlacTag Flac;
  if (!Flac.ReadFromFile(AFileName)) return SetNamesFromFileName();
  FArtist = Trim(Flac.Artist);
  FTitle = Trim(Flac.Title);
  // The test follows the trimming, so a title of blanks alone is also replaced by the file's base
  // name. ReadMP3 has no such fallback and leaves an untagged title empty.
  if (FTitle.empty()) FTitle = AudioBaseName(AFileName);
  FAlbum = Trim(Flac.Album);
  FYear = Trim(Flac.Date);
  FGenre = Trim(Flac.Genre);
  FTrack = ClearZeroTrack(Trim(Flac.TrackNumber));
  FComment = Trim(Flac.Comment);
  SetDuration(Flac.GetDuration());
  FSampleRate = Flac.SampleRate;
  FBitRate = Flac.BitRate;
  FChannels = Flac.GetChannelMode();
  FFormat = aifFLAC;
  return true;
}

bool TAudioInfo::ReadOGG(const std::string& AFileName) {
  if (!AudioFileExists(AFileName)) return false;
  TVorbisTag Ogg;
  if (!Ogg.ReadFromFile(AFileName)) return SetNamesFromFileName();
  FArtist = Trim(Ogg.Artist);
  FTitle = Trim(Ogg.Title);
  if (FTitle.empty()) FTitle = AudioBaseName(AFileName);
  FAlbum = Trim(Ogg.Album);
  FYear = Trim(Ogg.Date);
  FGenre = Trim(Ogg.Genre);
  FTrack = ClearZeroTrack(Trim(Ogg.TrackNumber));
  FComment = Trim(Ogg.Comment);
  SetDuration(Ogg.GetDuration());
  FSampleRate = Ogg.GetSampleRate();
  FBitRate = Ogg.GetBitRate();
  FChannels = Ogg.GetChannels();
  FFormat = aifOGG;
  return true;
}

bool TAudioInfo::ReadWMA(const std::string& AFileName) {
  if (!AudioFileExists(AFileName)) return false;
  TWMATag Wma;
  // Only a file that starts with the ASF header counts, whether or not its
  // values pass the plausibility test.
  if (!Wma.ReadFromFile(AFileName) || !Wma.HeaderFound) return SetNamesFromFileName();
  FArtist = Trim(Wma.Artist);
  FTitle = Wma.Title;
  if (FTitle.empty()) FTitle = AudioBaseName(AFileName);
  FAlbum = Trim(Wma.Album);
  FYear = Trim(Wma.Year);
  FGenre = Trim(Wma.Genre);
  // This reader gives the track as a number, so a missing track arrives as 0, becomes the text "0"
  // and is then emptied.
  FTrack = Trim(ClearZeroTrack(std::to_string(Wma.Track)));
  FComment = Trim(Wma.Comment);
  SetDuration(Wma.Duration);
  FSampleRate = Wma.SampleRate;
  FBitRate = Wma.BitRate;
  FChannels = Wma.GetChannelMode();
  FFormat = aifWMA;
  return true;
}

// A template because the WavPack and Monkey's Audio readers add their stream properties
// separately, under the same method names, while the tag base class has none for sample rate, bit
// rate or channels.
template <typename TTag>
void TAudioInfo::TakeAPEFields(const TTag& ATag, TAudioInfoFormat AFormat) {
  FArtist = Trim(ATag.Artist());
  FTitle = ATag.Title().empty() ? AudioBaseName(FFileName) : ATag.Title();
  FTitle = Trim(FTitle);
  FAlbum = Trim(ATag.Album());
  FYear = Trim(ATag.Year());
  FGenre = Trim(ATag.Genre());
  FTrack = Trim(ClearZeroTrack(ATag.Track()));
  FComment = Trim(ATag.Comment());
  SetDuration(ATag.Duration());
  // Widened to 64 bits before the comparison, so an unsigned rate above INT32_MAX is capped
  // instead of turning negative: 3,000,000,000 becomes 2,147,483,647.
  const int64_t Rate = static_cast<int64_t>(ATag.SampleRate());
  FSampleRate = Rate > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Rate);
  // Bits per second to kbit/s by 1024 (a 1,411,200 bit/s file shows 1378).
  FBitRate = RoundToInt32(double(ATag.Bitrate()) / 1024.0);
  FChannels = ATag.Channels();
  FFormat = AFormat;
}

bool TAudioInfo::ReadWavPack(const std::string& AFileName) {
  if (!AudioFileExists(AFileName)) return false;
  TWavePackTag Tag;
  if (!Tag.ReadFromFile(AFileName)) return SetNamesFromFileName();
  TakeAPEFields(Tag, aifWV);
  return true;
}

bool TAudioInfo::ReadMonkeysAudio(const std::string& AFileName) {
  if (!AudioFileExists(AFileName)) return false;
  TMonkeysAudioTag Tag;
  if (!Tag.ReadFromFile(AFileName)) return SetNamesFromFileName();
  TakeAPEFields(Tag, aifAPE);
  return true;
}

// Takes only artist and title as texts; album, year, genre, track and comment keep the empty
// values set by Clear.
bool TAudioInfo::ReadWAV(const std::string& AFileName) {
  if (!AudioFileExists(AFileName)) return false;
  TWAVTag Wav;
  if (!Wav.ReadFromFile(AFileName)) return SetNamesFromFileName();
  FArtist = Trim(Wav.Artist());
  FTitle = Trim(Wav.Title().empty() ? AudioBaseName(AFileName) : Wav.Title());
  SetDuration(Wav.Duration());
  FSampleRate = Wav.SampleRate();
  // Uses the same divisor of 1024 as TakeAPEFields, so equal bit rates show the same number in
  // both kinds of file.
  FBitRate = RoundToInt32(double(Wav.BitRate()) / 1024.0);
  FChannels = Wav.Channels();
  FFormat = aifWAV;
  return true;
}

// Changes the texts in place. FFileName is left out because it must remain the exact path that was
// given.
void TAudioInfo::CleanTexts() {
  for (std::string* Text : {&FArtist, &FTitle, &FAlbum, &FYear, &FGenre, &FTrack, &FComment, &FCodec}) {
    if (Text->empty()) continue;
    for (char& C : *Text) {
      if (C == '\0' || C == '\t' || (FRemoveLineBreaks && (C == '\n' || C == '\r'))) C = ' ';
    }
    // Must follow the replacement, which can itself create runs of blanks: with FRemoveLineBreaks
    // set, "A", CR, LF, "B" first becomes "A", two blanks, "B" and is then shortened to "A B".
    if (Text->find("  ") != std::string::npos) *Text = RemoveDoubleSpaces(*Text);
  }
}

}  // namespace tally
