/*
 * Feeds TMonkeysAudioTag both header layouts of Monkey's Audio, from fixtures and from bytes built
 * here, and checks the derived values. NewHeader writes a descriptor and a separate header,
 * OldHeader the single block of earlier versions, and Read appends an APE tag before parsing,
 * because a file without one is not recognised. With the tag in place, a false result comes from
 * the header under test. Most numbers follow from one rule: all frames but the last are full, and
 * the last has its own block count.
 */
#include "fileinfo/QKLAudioInfoMONKEY.h"

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "fileinfo/QKLBinaryReader.h"

using namespace tally;
using namespace tally::testing_bytes;

namespace {

TBytes ApeFooterTag() {
  TBytes Items;
  Items.LE32(1).LE32(0).Str("Title").U8(0).Str("T");
  TBytes B;
  B.Bytes(Items).Str("APETAGEX").LE32(2000).LE32(uint32_t(Items.Size() + 32)).LE32(1).LE32(0).Fill(8);
  return B;
}

// Descriptor (with the given lengths) and header of version 3.98 and later.
TBytes NewHeader(uint16_t AVersion, uint32_t ADescriptorLength, uint32_t AHeaderLength, uint16_t ACompression,
                 uint16_t AChannels, uint32_t ARate, uint32_t ATotalFrames, uint32_t AFinalBlocks) {
  TBytes B;
  // These fields and the filler make 52 bytes, the regular descriptor length. A smaller given
  // length changes only the number stored, not the bytes written.
  B.Str("MAC ").LE16(AVersion).LE16(0).LE32(ADescriptorLength).LE32(AHeaderLength).Fill(36);
  if (ADescriptorLength > 52) B.Fill(ADescriptorLength - 52, 0xEE);
  TBytes H;
  H.LE16(ACompression).LE16(0).LE32(73728).LE32(AFinalBlocks).LE32(ATotalFrames).LE16(16).LE16(AChannels).LE32(ARate);
  // A length of 16 cuts the header after the frame count, so bits, channels and rate are not
  // written.
  B.Bytes(std::span<const uint8_t>(H.Data()).first(std::min<size_t>(AHeaderLength, 24)));
  // The filler is not zero on purpose of the checks: a reader going past a short header would pick
  // up 0x5A bytes as channels and rate instead of leaving them 0.
  return B.Fill(64, 0x5A);
}

TBytes OldHeader(uint16_t AVersion, uint16_t ACompression, uint16_t AFlags, uint32_t ATotalFrames,
                 uint32_t AFinalBlocks, uint32_t APeak = 0) {
  TBytes B;
  B.Str("MAC ").LE16(AVersion).LE16(ACompression).LE16(AFlags).LE16(2).LE32(44100).LE32(44).LE32(0);
  B.LE32(ATotalFrames).LE32(AFinalBlocks).LE32(APeak);
  return B.Fill(64, 0x5A);
}

struct TRead {
  bool Result;
  std::unique_ptr<TMonkeysAudioTag> Tag;
};

TRead Read(TBytes AFile, bool AWithTag = true) {
  // The file is taken by value, so the appended tag does not reach the caller's bytes.
  if (AWithTag) AFile.Bytes(ApeFooterTag());
  TBinaryReader R(AFile);
  TRead Out{false, std::make_unique<TMonkeysAudioTag>()};
  Out.Result = Out.Tag->ReadFromStream(R);
  return Out;
}

TEST(QKLAudioInfoMONKEYTest, HandBuiltFixtures) {
  struct TCase {
    const char* File;
    // False for the untagged file, whose technical values are filled all the same; only its tag
    // fields stay empty.
    bool Read;
    int32_t Version;
    const char* VersionStr;
    const char* Mode;
    TAudioInfoChannels Channels;
    int32_t Bits;
    uint32_t Rate;
    int64_t Samples;
  };
  const TCase Cases[] = {
      {"mac-3990.ape", true, 3990, "3.99", "Normal", aicStereo, 16, 8000, 8000},
      {"mac-3990-6ch.ape", true, 3990, "3.99", "Extra High", aicMultiChannel, 24, 48000, 73728 + 24000},
      {"mac-3990-untagged.ape", false, 3990, "3.99", "Normal", aicStereo, 16, 8000, 8000},
      {"mac-3970-old.ape", true, 3970, "3.97", "High", aicMono, 8, 8000, 8000},
  };
  for (const TCase& C : Cases) {
    const std::string Path = Fixture(C.File);
    const int64_t Size = int64_t(ReadAll(Path).size());
    TMonkeysAudioTag T(Path);
    // The constructor returns nothing, so success shows in the file name, which is set only for a
    // recognised file.
    EXPECT_EQ(T.FileName() == Path, C.Read) << C.File;
    EXPECT_EQ(T.Version(), C.Version) << C.File;
    EXPECT_EQ(T.VersionStr(), C.VersionStr) << C.File;
    EXPECT_EQ(T.CompressionModeStr(), C.Mode) << C.File;
    EXPECT_EQ(T.Channels(), C.Channels) << C.File;
    EXPECT_EQ(T.Bits(), C.Bits) << C.File;
    EXPECT_EQ(T.SampleRate(), C.Rate) << C.File;
    EXPECT_EQ(T.TotalSamples(), C.Samples) << C.File;
    EXPECT_DOUBLE_EQ(T.Duration(), double(C.Samples) / C.Rate) << C.File;
    // In bit/s and over the whole file, tags included.
    EXPECT_EQ(T.Bitrate(), RoundToInt64(double(Size) * 8 * C.Rate / double(C.Samples))) << C.File;
    EXPECT_EQ(T.Artist(), C.Read ? "MAC Band" : "") << C.File;
  }
  // The older header's flags: peak level 0x4, seek elements 0x10, no WAV header 0x20.
  TMonkeysAudioTag Old(Fixture("mac-3970-old.ape"));
  EXPECT_TRUE(Old.HasPeakLevel());
  EXPECT_TRUE(Old.HasSeekElements());
  EXPECT_TRUE(Old.WavNotStored());
  EXPECT_EQ(Old.PeakLevel(), 64u);
  // Eight-bit samples have 256 levels, so a peak of 64 gives 12.5.
  EXPECT_DOUBLE_EQ(Old.PeakLevelRatio(), 64.0 / 256 * 0.5 * 100);
  // The track is kept as written here; TAudioInfo is the one that drops "0".
  EXPECT_EQ(Old.Track(), "0");
}

TEST(QKLAudioInfoMONKEYTest, OlderBlocksPerFrame) {
  // 10 frames, 1000 final frame blocks.
  const std::tuple<uint16_t, uint16_t, int64_t> Cases[] = {
      {3970, 2000, 9 * 294912 + 1000}, {3950, 2000, 9 * 294912 + 1000}, {3900, 2000, 9 * 73728 + 1000},
      {3800, 4000, 9 * 73728 + 1000},  {3800, 3000, 9 * 9216 + 1000},   {3700, 4000, 9 * 9216 + 1000},
  };
  // Samples are (10 - 1) * blocks per frame + 1000. The blocks depend on the version, and at 3800
  // on the compression too: level 4000 has 73728, level 3000 only 9216.
  for (const auto& [Version, Compression, Samples] : Cases) {
    TRead R = Read(OldHeader(Version, Compression, 0, 10, 1000));
    EXPECT_TRUE(R.Result) << Version;
    EXPECT_EQ(R.Tag->TotalSamples(), Samples) << Version << " " << Compression;
    EXPECT_EQ(R.Tag->Bits(), 16);
    EXPECT_FALSE(R.Tag->HasPeakLevel());
    EXPECT_EQ(R.Tag->PeakLevel(), 0u) << "read only when the flag says so";
  }
  // 8 and 24 bits: 24 wins when both flags are set.
  EXPECT_EQ(Read(OldHeader(3970, 2000, 0x1 | 0x8, 1, 10, 99)).Tag->Bits(), 24);
  EXPECT_EQ(Read(OldHeader(3970, 2000, 0x1, 1, 10)).Tag->Bits(), 8);
  // No frames: no samples, not recognised.
  EXPECT_FALSE(Read(OldHeader(3970, 2000, 0, 0, 1000)).Result);
}

TEST(QKLAudioInfoMONKEYTest, DescriptorLengthsAreUntrusted) {
  // A longer descriptor is skipped to its end.
  TRead Long = Read(NewHeader(3990, 60, 24, 1000, 2, 44100, 2, 100));
  EXPECT_TRUE(Long.Result);
  // Two frames: one full one of 73728 blocks and a last one of 100.
  EXPECT_EQ(Long.Tag->TotalSamples(), 73728 + 100);
  EXPECT_EQ(Long.Tag->CompressionModeStr(), "Fast");
  // A descriptor length below 52 does not move the header backwards.
  TRead Short = Read(NewHeader(3990, 20, 24, 5000, 1, 44100, 1, 100));
  EXPECT_TRUE(Short.Result);
  EXPECT_EQ(Short.Tag->CompressionModeStr(), "Insane");
  EXPECT_EQ(Short.Tag->Channels(), aicMono);
  // A header of 16 bytes: channels and rate count as 0, not recognised.
  TRead Cut = Read(NewHeader(3990, 52, 16, 2000, 2, 44100, 1, 100));
  EXPECT_FALSE(Cut.Result);
  EXPECT_EQ(Cut.Tag->SampleRate(), 0u);
  EXPECT_EQ(Cut.Tag->Channels(), aicUnknown);
  // A huge descriptor length points past the end.
  TBytes Huge = NewHeader(3990, 52, 24, 2000, 2, 44100, 1, 100);
  // Offset 8 holds the descriptor length, after the marker, the version and two padding bytes.
  Huge.PatchLE32(8, 0xFFFFFFF0);
  EXPECT_FALSE(Read(Huge).Result);
  EXPECT_FALSE(Read(TBytes().Str("MAC ").LE16(3990)).Result);
  EXPECT_FALSE(Read(TBytes().Str("MAX ").LE16(3990).Fill(100)).Result);
}

TEST(QKLAudioInfoMONKEYTest, HugeCountsDoNotOverflow) {
  TBytes F = NewHeader(3990, 52, 24, 2000, 2, 44100, 0xFFFFFFFF, 0xFFFFFFFF);
  // The header starts at 52; its first four bytes are compression and flags.
  F.PatchLE32(52 + 4, 0xFFFFFFFF);  // blocks per frame
  TRead R = Read(F);
  EXPECT_TRUE(R.Result);
  // The product is close to 2^64, about twice what int64_t holds, so the count stops at the
  // maximum instead of wrapping to a negative number.
  EXPECT_EQ(R.Tag->TotalSamples(), INT64_MAX);
  EXPECT_GT(R.Tag->Duration(), 0.0);
}

TEST(QKLAudioInfoMONKEYTest, CompressionNames) {
  const std::pair<int32_t, const char*> Cases[] = {{0, "Unknown"},     {1000, "Fast"},   {2000, "Normal"},
                                                   {3000, "High"},     {4000, "Extra High"}, {5000, "Insane"},
                                                   {6000, "BrainDead"}, {2500, "2500"},  {7000, "7000"}};
  // Only the exact levels have names; 2500 is not rounded to a neighbour but shown as a number,
  // and 0 is "Unknown".
  for (const auto& [Level, Name] : Cases) EXPECT_EQ(MonkeysCompressionName(Level), Name);
}

}  // namespace
