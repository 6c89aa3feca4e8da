/*
 * Works out the format and playing time of a RIFF WAVE file from two of its chunks. ReadFromFile
 * takes artist and title from the name before opening the file, then ReadFromStream walks the
 * chunks, gathering the format bytes and the data size in local variables. The number fields are
 * written only after both chunks were found, so a failed walk leaves them as they were.
 */
#include "fileinfo/QKLAudioInfoWAV.h"

#include <cstdint>
#include <cstring>

#include "fileinfo/QKLBinaryReader.h"

namespace tally {

namespace {

constexpr uint64_t kMinWaveFileSize = 36;  // RIFF header, one chunk header, 16 bytes of format
constexpr uint64_t kFirstChunk = 12;
constexpr uint64_t kChunkHeaderSize = 8;
constexpr size_t kFormatBytes = 24;  // chunk header and the first 16 bytes of the format

}  // namespace

void TWAVTag::Clear() {
  FChannelCount = 0;
  FSampleRate = 0;
  FDuration = 0.0;
  FBitRate = 0;
  FTitle.clear();
  FArtist.clear();
}

TAudioInfoChannels TWAVTag::Channels() const {
  switch (FChannelCount) {
    case 0: return aicUnknown;
    case 1: return aicMono;
    case 2: return aicStereo;
    default: return aicMultiChannel;
  }
}

bool TWAVTag::ReadFromFile(const std::string& AFileName) {
  if (!AudioFileExists(AFileName)) return false;
  Clear();
  SplitArtistTitle(AudioBaseName(AFileName), FArtist, FTitle);
  TBinaryReader Reader;
  if (!Reader.Open(AFileName)) return false;
  return ReadFromStream(Reader);
}

bool TWAVTag::ReadFromStream(TBinaryReader& AStream) {
  const uint64_t Size = AStream.Size();
  if (Size < kMinWaveFileSize) return false;
  uint8_t Head[12];
  if (!AStream.ReadAt(0, Head, sizeof Head)) return false;
  if (std::memcmp(Head, "RIFF", 4) != 0 || std::memcmp(Head + 8, "WAVE", 4) != 0) return false;

  bool HaveFormat = false, HaveData = false;
  uint8_t Format[kFormatBytes] = {};
  int32_t DataSize = 0;
  uint64_t Pos = kFirstChunk;
  while (Pos + kChunkHeaderSize <= Size) {
    uint8_t Chunk[kChunkHeaderSize];
    if (!AStream.ReadAt(Pos, Chunk, sizeof Chunk) || Chunk[0] == 0) break;
    // Read as signed, so 0xFFFFFFFF becomes -1 and ends the walk below, after the chunk itself has
    // been noted.
    const int32_t ChunkSize = static_cast<int32_t>(GetU32LE(Chunk + 4));
    if (std::memcmp(Chunk, "fmt ", 4) == 0) {
      std::memset(Format, 0, sizeof Format);
      // Copied from the chunk header on, so the offsets used later are 8 higher than in the format
      // itself: channels at 8 + 2 = 10.
      AStream.ReadSomeAt(Pos, Format, sizeof Format);  // missing bytes stay 0
      HaveFormat = true;
    } else if (std::memcmp(Chunk, "data", 4) == 0) {
      DataSize = ChunkSize;
      HaveData = true;
    }
    if (ChunkSize <= 0) break;
    const uint64_t Len = static_cast<uint64_t>(ChunkSize);
    // This also stops at a data chunk longer than the file, but its size was already recorded
    // above.
    if (Pos + Len + kChunkHeaderSize > Size) break;
    if (HaveFormat && HaveData) break;
    // An odd-sized chunk is followed by a pad byte.
    Pos += kChunkHeaderSize + Len + (Len & 1);
  }
  if (!HaveFormat || !HaveData) return false;

  FChannelCount = GetU16LE(Format + 10);
  FSampleRate = static_cast<int32_t>(GetU32LE(Format + 12));
  const uint32_t BytesPerSecond = GetU32LE(Format + 16);
  const uint64_t Bits = uint64_t(BytesPerSecond) * 8u;
  FBitRate = Bits > uint64_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(Bits);
  // Integer division cuts to milliseconds: 1,000,000 bytes at 176,400 per second give 5668 ms, so
  // 5.668.
  if (DataSize > 0 && BytesPerSecond > 0)
    FDuration = static_cast<double>(int64_t(DataSize) * 1000 / int64_t(BytesPerSecond)) / 1000.0;
  return true;
}

}  // namespace tally
