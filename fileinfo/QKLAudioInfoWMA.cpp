#include "fileinfo/QKLAudioInfoWMA.h"

#include <array>
#include <cstring>

#include "core/QKLBasic.h"
#include "fileinfo/QKLBinaryReader.h"

namespace tally {

namespace {

using TGUID = std::array<uint8_t, 16>;

// The published GUIDs as the 16 bytes stored in a file.
constexpr TGUID kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr TGUID kFilePropertiesObject = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                         0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr TGUID kStreamPropertiesObject = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                           0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr TGUID kContentDescriptionObject = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr TGUID kExtendedContentDescriptionObject = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                     0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};

constexpr uint64_t kHeaderObjectStart = 30;  // GUID, size, object count, two reserved bytes
constexpr uint64_t kObjectHeaderSize = 24;   // GUID and 64-bit size

enum TTagIndex { tagTitle, tagArtist, tagAlbum, tagTrack, tagYear, tagGenre, tagComment, tagCount };

// The file properties object's broadcast flag: its play duration is not set.
constexpr uint32_t kBroadcastFlag = 0x1;
constexpr double kHundredNsPerSecond = 1e7;
constexpr double kMsPerSecond = 1e3;

struct TFileData {
  int32_t MaxBitRate = 0;
  uint64_t PlayDuration = 0;  // 100 ns units, the preroll included; 0 when not set
  uint64_t Preroll = 0;       // ms
  uint16_t Channels = 0;
  int32_t SampleRate = 0;
  int32_t ByteRate = 0;
  std::string TagData[tagCount];  // UTF-8, terminating NULs included
};

// L bytes of UTF-16 little-endian as UTF-8: at most kWMAMaxTextUnits units
// are kept, the rest is read past.
std::string ReadFieldString(TBinaryReader& AStream, uint32_t ALength) {
  uint32_t Units = ALength / 2;
  if (Units > kWMAMaxTextUnits) Units = kWMAMaxTextUnits;
  uint8_t Buf[2 * kWMAMaxTextUnits];
  if (!AStream.Read(Buf, 2 * Units)) return {};
  AStream.Skip(ALength - 2 * Units);
  return UTF16BytesToUTF8(Buf, 2 * Units, false);
}

void ReadTagStandard(TBinaryReader& AStream, TFileData& AData) {
  uint16_t Lengths[5];
  for (uint16_t& L : Lengths) L = AStream.U16LE();
  // title, author, copyright, description, rating
  constexpr int kTarget[5] = {tagTitle, tagArtist, -1, tagComment, -1};
  for (int K = 0; K < 5; ++K) {
    if (Lengths[K] == 0) continue;
    std::string Text = ReadFieldString(AStream, Lengths[K]);
    if (kTarget[K] >= 0) AData.TagData[kTarget[K]] = std::move(Text);
  }
}

void ReadTagExtended(TBinaryReader& AStream, TFileData& AData) {
  static constexpr std::pair<std::string_view, int> kNames[] = {
      {"WM/TITLE", tagTitle}, {"WM/AUTHOR", tagArtist}, {"WM/ALBUMTITLE", tagAlbum}, {"WM/TRACK", tagTrack},
      {"WM/YEAR", tagYear},   {"WM/GENRE", tagGenre},   {"WM/DESCRIPTION", tagComment}};
  const uint16_t Count = AStream.U16LE();
  for (uint16_t K = 0; K < Count && !AStream.Failed(); ++K) {
    const std::string Name = ASCIIUpperCase(Trim(ReadFieldString(AStream, AStream.U16LE())));
    const uint16_t Type = AStream.U16LE();
    const uint16_t ValueLength = AStream.U16LE();
    if (Type != 0) {
      AStream.Skip(ValueLength);
      continue;
    }
    std::string Value = ReadFieldString(AStream, ValueLength);
    for (const auto& [Key, Index] : kNames)
      if (Name == Key) AData.TagData[Index] = Value;
  }
}

// One object at APos (its GUID already read); false when a read ran past
// the end of the file.
bool ReadObject(const TGUID& AGUID, uint64_t APos, TBinaryReader& AStream, TFileData& AData) {
  if (AGUID == kFilePropertiesObject) {
    // Play duration at object offset 64, send duration, preroll, flags, the
    // two packet sizes, then the maximum bit rate at 100.
    AStream.Seek(APos + 64);
    const uint64_t PlayDuration = AStream.U64LE();
    AStream.Skip(8);
    const uint64_t Preroll = AStream.U64LE();
    const uint32_t Flags = AStream.U32LE();
    AData.PlayDuration = (Flags & kBroadcastFlag) ? 0 : PlayDuration;
    AData.Preroll = Preroll;
    AStream.Seek(APos + 100);
    AData.MaxBitRate = AStream.S32LE();
  } else if (AGUID == kStreamPropertiesObject) {
    // The audio format starts at object offset 78; its channel field at 80.
    AStream.Seek(APos + 80);
    AData.Channels = AStream.U16LE();
    AData.SampleRate = AStream.S32LE();
    AData.ByteRate = AStream.S32LE();
  } else if (AGUID == kContentDescriptionObject) {
    AStream.Seek(APos + 24);
    ReadTagStandard(AStream, AData);
  } else if (AGUID == kExtendedContentDescriptionObject) {
    AStream.Seek(APos + 24);
    ReadTagExtended(AStream, AData);
  }
  return !AStream.Failed();
}

// The header walk; false on a read error. AHeaderFound tells whether the
// file starts with the header object at all.
bool ReadData(TBinaryReader& AStream, TFileData& AData, bool& AHeaderFound) {
  AHeaderFound = false;
  TGUID GUID;
  if (!AStream.ReadAt(0, GUID.data(), GUID.size())) return false;
  if (GUID != kHeaderObject) return true;
  AHeaderFound = true;
  AStream.Seek(16);
  const uint64_t HeaderSize = AStream.U64LE();
  uint64_t Count = AStream.U32LE();
  if (AStream.Failed()) return false;
  // Every object takes at least its 24-byte header inside the header object.
  const uint64_t MaxCount = HeaderSize > kHeaderObjectStart ? (HeaderSize - kHeaderObjectStart) / kObjectHeaderSize : 0;
  if (Count > MaxCount) Count = MaxCount;
  const uint64_t FileSize = AStream.Size();
  uint64_t Pos = kHeaderObjectStart;
  for (uint64_t K = 0; K < Count; ++K) {
    uint8_t Head[kObjectHeaderSize];
    if (!AStream.ReadAt(Pos, Head, sizeof Head)) return false;
    const uint64_t Size = GetU64LE(Head + 16);
    if (Size < kObjectHeaderSize || Size > FileSize - Pos) return false;
    TGUID ObjectGUID;
    std::memcpy(ObjectGUID.data(), Head, ObjectGUID.size());
    if (!ReadObject(ObjectGUID, Pos, AStream, AData)) return false;
    Pos += Size;
  }
  return true;
}

bool IsPlausible(const TFileData& AData) {
  return AData.MaxBitRate > 0 && AData.MaxBitRate < 320000 && (AData.Channels == 1 || AData.Channels == 2) &&
         AData.SampleRate >= 8000 && AData.SampleRate <= 96000 && AData.ByteRate > 0 && AData.ByteRate < 40000;
}

}  // namespace

int32_t ExtractTrack(const std::string& AText) {
  int32_t V = 0;
  return TryStrToInt(AText, V) ? V : 0;
}

void TWMATag::Clear() {
  HeaderFound = false;
  Valid = false;
  FileSize = 0;
  ChannelModeID = 0;
  SampleRate = 0;
  Duration = 0.0;
  BitRate = 0;
  Title.clear();
  Artist.clear();
  Album.clear();
  Track = 0;
  Year.clear();
  Genre.clear();
  Comment.clear();
}

TAudioInfoChannels TWMATag::GetChannelMode() const {
  if (ChannelModeID == 1) return aicMono;
  if (ChannelModeID == 2) return aicStereo;
  return aicUnknown;
}

bool TWMATag::ReadFromFile(const std::string& AFileName) {
  Clear();
  if (!AudioFileExists(AFileName)) return false;
  TBinaryReader Reader;
  if (!Reader.Open(AFileName)) return false;
  return ReadFromStream(Reader);
}

bool TWMATag::ReadFromStream(TBinaryReader& AStream) {
  Clear();
  TFileData Data;
  bool Found = false;
  if (!ReadData(AStream, Data, Found)) return false;  // every field stays cleared
  HeaderFound = Found;
  if (!IsPlausible(Data)) return true;
  Valid = true;
  FileSize = static_cast<int64_t>(AStream.Size());
  SampleRate = Data.SampleRate;
  ChannelModeID = static_cast<uint8_t>(Data.Channels);
  // The play duration counts the preroll too; without one (or with a
  // preroll that leaves nothing), the estimate from the maximum bit rate.
  const double Played = double(Data.PlayDuration) / kHundredNsPerSecond - double(Data.Preroll) / kMsPerSecond;
  Duration = Data.PlayDuration > 0 && Played > 0 ? Played : double(FileSize) * 8.0 / double(Data.MaxBitRate);
  BitRate = static_cast<int32_t>(int64_t(Data.ByteRate) * 8 / 1000);
  Title = Trim(Data.TagData[tagTitle]);
  Artist = Trim(Data.TagData[tagArtist]);
  Album = Trim(Data.TagData[tagAlbum]);
  Year = Trim(Data.TagData[tagYear]);
  Genre = Trim(Data.TagData[tagGenre]);
  Comment = Trim(Data.TagData[tagComment]);
  Track = ExtractTrack(Trim(Data.TagData[tagTrack]));
  return true;
}

}  // namespace tally
