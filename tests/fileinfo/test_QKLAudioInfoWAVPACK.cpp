/*
 * Checks how TWavePackTag decodes WavPack audio, both as a chain of blocks and inside the older
 * RIFF layout, together with the APE tag at the end of the file. Fixtures go through the
 * constructor that takes a path, while files assembled from Block and ApeFooterTag go through
 * Read, which parses them from memory. Audio and tag are judged separately: a file without a tag
 * still gives its stream values, and one with unrecognised audio still gives its title. A read
 * succeeds only when both are found, so a built file needs the tag appended last before true can
 * be expected.
 */
#include "fileinfo/QKLAudioInfoWAVPACK.h"

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "fileinfo/QKLBinaryReader.h"

using namespace tally;
using namespace tally::testing_bytes;

namespace {

// One text item followed by a 32-byte footer and no tag header. The footer's size field counts the
// items and the footer itself: for "T" the item takes 4 + 4 + 6 + 1 = 15 bytes, so the field holds
// 47.
TBytes ApeFooterTag(std::string_view ATitle) {
  TBytes Items;
  Items.LE32(uint32_t(ATitle.size())).LE32(0).Str("Title").U8(0).Str(ATitle);
  TBytes B;
  B.Bytes(Items).Str("APETAGEX").LE32(2000).LE32(uint32_t(Items.Size() + 32)).LE32(1).LE32(0).Fill(8);
  return B;
}

// A 32-byte block header followed by ABody bytes.
TBytes Block(uint32_t ATotal, uint32_t ABlockSamples, uint32_t AFlags, size_t ABody = 0, uint16_t AVersion = 0x407) {
  TBytes B;
  // The size field leaves out the first 8 bytes, the mark and the field itself, hence 24 + ABody
  // for a block of 32 + ABody bytes.
  B.Str("wvpk").LE32(uint32_t(24 + ABody)).LE16(AVersion).U8(0).U8(0).LE32(ATotal).LE32(0);
  B.LE32(ABlockSamples).LE32(AFlags).LE32(0).Fill(ABody);
  return B;
}

// The sample rate is stored as a table index that starts at bit 23 of the block flags.
constexpr uint32_t RateIndex(uint32_t AIndex) { return AIndex << 23; }

bool Read(TWavePackTag& ATag, const TBytes& AFile) {
  TBinaryReader R(AFile);
  return ATag.ReadFromStream(R);
}

TEST(QKLAudioInfoWAVPACKTest, EncodedFixtures) {
  struct TCase {
    const char* File;
    bool Read;
    TAudioInfoChannels Channels;
    const char* Encoder;
    const char* Title;
  };
  // Checked against wvunpack -s: 8000 Hz, 16 bits, 1.00 s, the channel
  // counts and the modalities; the bit rate is ours (whole file, tags too).
  const TCase Cases[] = {
      {"wavpack-normal.wv", true, aicMono, "lossless (normal)", "WV Song"},
      {"wavpack-high.wv", true, aicStereo, "lossless (high)", "WV High"},
      {"wavpack-hybrid.wv", true, aicMono, "hybrid lossy", "WV Hybrid"},
      {"wavpack-untagged.wv", false, aicMono, "lossless (normal)", ""},
      {"wavpack-nolength.wv", true, aicMono, "lossless (normal)", "WV Song"},
  };
  for (const TCase& C : Cases) {
    const std::string Path = Fixture(C.File);
    const int64_t Size = int64_t(ReadAll(Path).size());
    TWavePackTag T(Path);
    // The file name stays empty after a failed read, which is how the outcome of the constructor
    // is seen here.
    EXPECT_EQ(!T.FileName().empty(), C.Read) << C.File;
    EXPECT_EQ(T.Version(), 4) << C.File;
    EXPECT_EQ(T.Bits(), 16) << C.File;
    EXPECT_EQ(T.SampleRate(), 8000) << C.File;
    EXPECT_EQ(T.Channels(), C.Channels) << C.File;
    EXPECT_EQ(T.Encoder(), C.Encoder) << C.File;
    EXPECT_DOUBLE_EQ(T.Duration(), 1.0) << C.File;
    // Each fixture lasts one second, so the bits of the whole file equal the rate.
    EXPECT_EQ(T.Bitrate(), Size * 8) << C.File;
    EXPECT_EQ(T.Title(), C.Read ? C.Title : "") << C.File;
  }
  TWavePackTag NoLength(Fixture("wavpack-nolength.wv"));
  // Samples keeps the stored FFFFFFFF mark for an unknown length; the duration comes from BSamples
  // instead, 8000 / 8000 Hz = 1 s.
  EXPECT_EQ(NoLength.Samples(), 4294967295);
  EXPECT_EQ(NoLength.BSamples(), 8000);
  TWavePackTag Normal(Fixture("wavpack-normal.wv"));
  EXPECT_EQ(Normal.Artist(), "WV Band");
  EXPECT_EQ(Normal.Track(), "4");
  // The qualified call reaches the tag's version, which the stream version of the same name hides.
  EXPECT_EQ(Normal.TAPEv2Tag::Version(), 2000);
}

TEST(QKLAudioInfoWAVPACKTest, OlderRiffFile) {
  const std::string Path = Fixture("wavpack-riff-old.wv");
  const int64_t Size = int64_t(ReadAll(Path).size());
  TWavePackTag T(Path);
  EXPECT_EQ(T.FileName(), Path);
  EXPECT_EQ(T.Title(), "Old WavPack");
  EXPECT_EQ(T.FormatTag(), 1);
  EXPECT_EQ(T.Version(), 3);
  EXPECT_EQ(T.Channels(), aicStereo);
  EXPECT_EQ(T.SampleRate(), 8000);
  EXPECT_EQ(T.Bits(), 16);
  EXPECT_EQ(T.Samples(), 8000);
  EXPECT_EQ(T.Encoder(), "lossless");
  EXPECT_DOUBLE_EQ(T.Duration(), 1.0);
  EXPECT_EQ(T.Bitrate(), (Size - 3000) * 8) << "bits per second, not kbit/s";
}

TEST(QKLAudioInfoWAVPACKTest, BlockHeaderFields) {
  // 1,000,000 bytes, 441,000 samples at 44100 Hz (index 9): 10 s, 800000 bit/s.
  {
    TBytes F = Block(441000, 441000, RateIndex(9) | 0x1);
    const TBytes Tag = ApeFooterTag("T");
    // The padding leaves room for the tag, so the file is exactly 1,000,000 bytes with the tag at
    // its end: 8,000,000 bits / 10 s = 800,000.
    F.PadTo(1000000 - Tag.Size()).Bytes(Tag);
    TWavePackTag T;
    EXPECT_TRUE(Read(T, F));
    EXPECT_DOUBLE_EQ(T.Duration(), 10.0);
    EXPECT_EQ(T.Bitrate(), 800000);
    EXPECT_EQ(T.Bits(), 16);
    EXPECT_EQ(T.Channels(), aicStereo);
  }
  // Index 15 has no rate of its own and falls back to 44100.
  const std::pair<uint32_t, int32_t> Rates[] = {{0, 6000}, {9, 44100}, {14, 192000}, {15, 44100}};
  for (const auto& [Index, Rate] : Rates) {
    TWavePackTag T;
    Read(T, Block(1000, 1000, RateIndex(Index)).Bytes(ApeFooterTag("T")));
    EXPECT_EQ(T.SampleRate(), Rate) << Index;
  }
  {
    // Mono, 24 bits (flags 2), hybrid, and the mode byte after 65 02.
    TBytes F = Block(1000, 1000, RateIndex(9) | 0x4 | 0x2 | 0x8, 64);
    // The mode bytes lie 20 bytes into the body, after the 32-byte header; 08 adds "(high)" to the
    // name.
    F.Data()[32 + 20] = 0x65;
    F.Data()[32 + 21] = 0x02;
    F.Data()[32 + 22] = 0x08;
    F.Bytes(ApeFooterTag("T"));
    TWavePackTag T;
    EXPECT_TRUE(Read(T, F));
    EXPECT_EQ(T.Channels(), aicMono);
    EXPECT_EQ(T.Bits(), 24);
    EXPECT_EQ(T.Encoder(), "hybrid lossy (high)");
  }
  {
    // No stored length: the blocks' samples are summed.
    TBytes F = Block(0xFFFFFFFF, 3000, RateIndex(1), 40);
    // 3000 + 5000 = 8000 samples at 8000 Hz give the one second expected below.
    F.Bytes(Block(0, 5000, RateIndex(1), 40)).Bytes(ApeFooterTag("T"));
    TWavePackTag T;
    EXPECT_TRUE(Read(T, F));
    EXPECT_EQ(T.Samples(), 4294967295);
    EXPECT_DOUBLE_EQ(T.Duration(), 1.0);
    // A block size that would step backwards is impossible: every block
    // advances by at least 8 bytes, so a huge chain of empty blocks ends.
    TBytes Chain;
    for (int K = 0; K < 1000; ++K) Chain.Str("wvpk").LE32(24).Fill(24);
    Chain.PatchLE32(12, 0);
    TWavePackTag C;
    Read(C, Chain);
    EXPECT_EQ(C.Samples(), 0);
  }
}

TEST(QKLAudioInfoWAVPACKTest, OlderEncoderNames) {
  // bits, flags -> encoder of the older RIFF header.
  const std::tuple<uint16_t, uint16_t, const char*> Cases[] = {
      {0, 0x0, "lossless (fast mode)"},  {0, 0x10 | 0x8000, "lossless (high mode)"}, {0, 0x10, "lossless"},
      {5, 0x400 | 0x80, "hybrid lossless"}, {5, 0x400 | 0x8000, "hybrid lossy (high)"}, {5, 0, "8-bit lossy"},
      {5, 0x10, "8-bit lossy high"},      {5, 0x2, "8-bit lossy fast"},
  };
  for (const auto& [Bits, Flags, Name] : Cases) {
    TBytes F;
    F.Str("RIFF").LE32(0).Str("WAVE").Str("fmt ").LE32(16).LE16(1).LE16(1).LE32(0).LE32(8000).LE16(2).LE16(16);
    // The rate in the format chunk is 0, so the 44100 samples stored after "wvpk" last one second
    // only if the default rate is used. The bits and flags choose the name together: flag 10 (hex)
    // means "lossless" with 0 bits but "8-bit lossy high" with 5.
    F.Str("data").LE32(100).Str("wvpk").LE32(100).LE16(3).LE16(Bits).LE16(Flags).LE16(0).LE32(44100).Fill(16);
    F.Bytes(ApeFooterTag("T"));
    TWavePackTag T;
    EXPECT_TRUE(Read(T, F)) << Name;
    EXPECT_EQ(T.Encoder(), Name);
    EXPECT_EQ(T.SampleRate(), 44100) << "a rate of 0 becomes 44100";
    EXPECT_DOUBLE_EQ(T.Duration(), 1.0);
  }
  // "data" before "fmt ": not recognised.
  TBytes F;
  F.Str("RIFF").LE32(0).Str("WAVE").Str("data").LE32(36).Str("wvpk").Fill(32).Bytes(ApeFooterTag("T"));
  TWavePackTag T;
  EXPECT_FALSE(Read(T, F));
  EXPECT_FALSE(T.Valid());
  EXPECT_EQ(T.Title(), "T");
}

TEST(QKLAudioInfoWAVPACKTest, TruncatedFilesReadSafely) {
  const std::vector<uint8_t> Full = ReadAll(Fixture("wavpack-normal.wv"));
  // Len stays below the full size, so each cut loses at least the last byte of the tag.
  for (size_t Len = 0; Len < Full.size(); Len += 97) {
    TBinaryReader R(std::span<const uint8_t>(Full).first(Len));
    TWavePackTag T;
    EXPECT_FALSE(T.ReadFromStream(R)) << Len;  // the APE tag at the end is gone
  }
}

}  // namespace
