#include "fileinfo/QKLAudioInfoWAV.h"

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "fileinfo/QKLBinaryReader.h"

using namespace tally;
using namespace tally::testing_bytes;

namespace {

// RIFF WAVE with a format chunk and a data chunk that may claim more bytes
// than it holds.
TBytes Wave(uint16_t AChannels, uint32_t ARate, uint32_t ABytesPerSecond, uint32_t ADataSize, size_t AHeld = 16) {
  TBytes B;
  B.Str("RIFF").LE32(0).Str("WAVE").Str("fmt ").LE32(16).LE16(1).LE16(AChannels).LE32(ARate);
  B.LE32(ABytesPerSecond).LE16(4).LE16(16).Str("data").LE32(ADataSize).Fill(AHeld);
  return B;
}

TEST(QKLAudioInfoWAVTest, FormatAndDurationFromTheChunks) {
  TTempFiles Files;
  {
    TWAVTag T;
    EXPECT_TRUE(T.ReadFromFile(Files.Write("Band - Song.wav", Wave(2, 44100, 176400, 1764000))));
    EXPECT_EQ(T.Artist(), "Band");
    EXPECT_EQ(T.Title(), "Song");
    EXPECT_EQ(T.Channels(), aicStereo);
    EXPECT_EQ(T.SampleRate(), 44100);
    EXPECT_EQ(T.BitRate(), 1411200);
    EXPECT_DOUBLE_EQ(T.Duration(), 10.0);
  }
  {
    // 125.000125 s cut to whole milliseconds.
    TWAVTag T;
    EXPECT_TRUE(T.ReadFromFile(Files.Write("recording.wav", Wave(1, 8000, 8000, 1000001))));
    EXPECT_DOUBLE_EQ(T.Duration(), 125.0);
    EXPECT_EQ(T.Artist(), "");
    EXPECT_EQ(T.Title(), "recording");
    EXPECT_EQ(T.Channels(), aicMono);
  }
  TWAVTag Multi;
  EXPECT_TRUE(Multi.ReadFromFile(Files.Write("six.wav", Wave(6, 48000, 576000, 100))));
  EXPECT_EQ(Multi.Channels(), aicMultiChannel);
}

TEST(QKLAudioInfoWAVTest, Fixtures) {
  struct TCase {
    const char* File;
    bool Read;
    double Duration;
  };
  const TCase Cases[] = {
      {"plain-8k.wav", true, 1.0},
      {"list-info.wav", true, 1.0},        // LIST chunk between fmt and data
      {"odd-chunk.wav", true, 1.0},        // 3-byte chunk and its pad byte before data
      {"data-before-fmt.wav", true, 1.0},
      {"streamed.wav", true, 0.0},         // sizes FFFFFFFF: data found, no duration
      {"truncated.wav", true, 2.0},        // the declared data size counts
      {"no-data.wav", false, 0.0},
  };
  for (const TCase& C : Cases) {
    TWAVTag T;
    EXPECT_EQ(T.ReadFromFile(Fixture(C.File)), C.Read) << C.File;
    EXPECT_DOUBLE_EQ(T.Duration(), C.Duration) << C.File;
    EXPECT_EQ(T.Title(), std::string(C.File).substr(0, std::string(C.File).size() - 4)) << C.File;
    if (C.Read) {
      EXPECT_EQ(T.SampleRate(), 8000) << C.File;
      EXPECT_EQ(T.BitRate(), 128000) << C.File;
      EXPECT_EQ(T.Channels(), aicMono) << C.File;
    }
  }
}

TEST(QKLAudioInfoWAVTest, FilesThatAreNotRead) {
  TTempFiles Files;
  TWAVTag T;
  EXPECT_FALSE(T.ReadFromFile(Files.Path("missing - file.wav")));
  EXPECT_EQ(T.Title(), "") << "a missing file changes nothing";
  EXPECT_FALSE(T.ReadFromFile(Files.Write("A - short.wav", TBytes().Str("RIFF").LE32(0).Str("WAVE"))));
  EXPECT_EQ(T.Artist(), "A") << "the name is taken before the file is examined";
  EXPECT_EQ(T.Title(), "short");
  TBytes NotWave = Wave(1, 8000, 16000, 16);
  NotWave.Data()[8] = 'X';
  EXPECT_FALSE(T.ReadFromFile(Files.Write("x.wav", NotWave)));

  // Every truncation of a real file reads without trouble.
  const std::vector<uint8_t> Full = ReadAll(Fixture("list-info.wav"));
  for (size_t Len = 0; Len < 120; ++Len) {
    TBinaryReader R(std::span<const uint8_t>(Full).first(Len));
    TWAVTag Cut;
    EXPECT_EQ(Cut.ReadFromStream(R), Len >= 82) << Len;  // fmt at 12, LIST at 36, data header at 74..82
  }
}

}  // namespace
