#include "fileinfo/QKLAudioInfoWMA.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "TestBytes.h"
#include "fileinfo/QKLBinaryReader.h"

using namespace tally;
using namespace tally::testing_bytes;

namespace {

const uint8_t kHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                             0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const uint8_t kFileProps[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const uint8_t kStreamProps[16] = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                  0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const uint8_t kContent[16] = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const uint8_t kExtContent[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};

TBytes Object(const uint8_t* AGUID, const TBytes& ABody) {
  TBytes B;
  return B.Bytes(std::span<const uint8_t>(AGUID, 16)).LE64(24 + ABody.Size()).Bytes(ABody);
}

TBytes UTF16(std::string_view AASCII) {
  TBytes B;
  for (char C : AASCII) B.LE16(uint8_t(C));
  return B.LE16(0);
}

TBytes Descriptor(std::string_view AName, uint16_t AType, const TBytes& AValue) {
  const TBytes Name = UTF16(AName);
  TBytes B;
  return B.LE16(uint16_t(Name.Size())).Bytes(Name).LE16(AType).LE16(uint16_t(AValue.Size())).Bytes(AValue);
}

// The file properties' timing: play duration (100 ns), preroll (ms), flags.
struct TTiming {
  uint64_t Play = 0;
  uint64_t Preroll = 0;
  uint32_t Flags = 0;
};

// A header object with file and stream properties and the extra objects.
TBytes Asf(int32_t AMaxBitRate, uint16_t AChannels, uint32_t ARate, uint32_t AByteRate,
           const std::vector<TBytes>& AExtra = {}, const TTiming& ATiming = {}) {
  const TBytes FileProps = TBytes().Fill(40).LE64(ATiming.Play).LE64(0).LE64(ATiming.Preroll).LE32(ATiming.Flags)
                               .Fill(8).LE32(uint32_t(AMaxBitRate));
  std::vector<TBytes> Objects = {Object(kFileProps, FileProps),
                                 Object(kStreamProps, TBytes().Fill(54).LE16(0x161).LE16(AChannels).LE32(ARate)
                                                          .LE32(AByteRate).Fill(8))};
  Objects.insert(Objects.end(), AExtra.begin(), AExtra.end());
  TBytes Body;
  for (const TBytes& O : Objects) Body.Bytes(O);
  TBytes B;
  B.Bytes(std::span<const uint8_t>(kHeader, 16)).LE64(30 + Body.Size()).LE32(uint32_t(Objects.size())).U8(1).U8(2);
  return B.Bytes(Body);
}

bool Read(TWMATag& ATag, const TBytes& AFile) {
  TBinaryReader R(AFile);
  return ATag.ReadFromStream(R);
}

TEST(QKLAudioInfoWMATest, StreamValues) {
  // 3,000,000 bytes, 128,000 bit/s at most, stereo 44.1 kHz, 16,000 bytes/s.
  TBytes F = Asf(128000, 2, 44100, 16000);
  F.PadTo(3000000);
  TWMATag T;
  EXPECT_TRUE(Read(T, F));
  EXPECT_TRUE(T.Valid);
  EXPECT_TRUE(T.HeaderFound);
  EXPECT_DOUBLE_EQ(T.Duration, 187.5);
  EXPECT_EQ(T.BitRate, 128);
  EXPECT_EQ(T.SampleRate, 44100);
  EXPECT_EQ(T.GetChannelMode(), aicStereo);

  // Values outside the plausibility test: read, but not valid and empty.
  const std::tuple<int32_t, uint16_t, uint32_t, uint32_t> Implausible[] = {
      {0, 2, 44100, 16000}, {320000, 2, 44100, 16000}, {128000, 3, 44100, 16000},
      {128000, 2, 7999, 16000}, {128000, 2, 96001, 16000}, {128000, 2, 44100, 40000}};
  for (const auto& [Max, Channels, Rate, Bytes] : Implausible) {
    TWMATag V;
    EXPECT_TRUE(Read(V, Asf(Max, Channels, Rate, Bytes)));
    EXPECT_FALSE(V.Valid);
    EXPECT_EQ(V.SampleRate, 0);
    EXPECT_EQ(V.GetChannelMode(), aicUnknown);
  }
}

TEST(QKLAudioInfoWMATest, PlayDurationLessPreroll) {
  // 16,000 bytes at 128,000 bit/s at most: the estimate is 1 s.
  struct TCase {
    TTiming Timing;
    double Duration;
  };
  const TCase kCases[] = {
      {{35000000, 500, 0}, 3.0},   // 3.5 s played, 0.5 s of it preroll
      {{35000000, 0, 0}, 3.5},
      {{0, 500, 0}, 1.0},          // no play duration: the estimate
      {{35000000, 500, 1}, 1.0},   // broadcast: the play duration is not set
      {{5000000, 500, 0}, 1.0},    // the preroll takes it all
      {{5000000, 600, 0}, 1.0},
  };
  for (const TCase& C : kCases) {
    TBytes F = Asf(128000, 2, 44100, 16000, {}, C.Timing);
    F.PadTo(16000);
    TWMATag T;
    EXPECT_TRUE(Read(T, F));
    EXPECT_DOUBLE_EQ(T.Duration, C.Duration) << C.Timing.Play << " " << C.Timing.Preroll;
  }
}

TEST(QKLAudioInfoWMATest, LargeFileSizesAre64Bit) {
  // 400,000,000 bytes (sparse) at 192,000 bit/s: the product passes 32 bits.
  TTempFiles Files;
  const std::string Path = Files.Write("big.wma", Asf(192000, 2, 44100, 24000));
  ASSERT_EQ(::truncate(Path.c_str(), 400000000), 0);
  TWMATag T;
  EXPECT_TRUE(T.ReadFromFile(Path));
  EXPECT_NEAR(T.Duration, 16666.67, 0.01);
  EXPECT_EQ(T.FileSize, 400000000);
}

TEST(QKLAudioInfoWMATest, Texts) {
  const std::string Long(300, 'L');
  TBytes Lengths;
  const TBytes Title = UTF16(Long), Author = UTF16("Author"), Copyright = UTF16("(c)"), Desc = UTF16("Desc");
  Lengths.LE16(uint16_t(Title.Size())).LE16(uint16_t(Author.Size())).LE16(uint16_t(Copyright.Size()))
      .LE16(uint16_t(Desc.Size())).LE16(0);
  TBytes Standard = Lengths;
  Standard.Bytes(Title).Bytes(Author).Bytes(Copyright).Bytes(Desc);
  TBytes Ext;
  Ext.LE16(5).Bytes(Descriptor("wm/AlbumTitle", 0, UTF16("Album")))
      .Bytes(Descriptor("WM/Year", 0, UTF16("1999")))
      .Bytes(Descriptor("WM/Year", 3, TBytes().LE32(2001)))
      .Bytes(Descriptor("WM/TRACK", 0, UTF16("5/12")))
      .Bytes(Descriptor("WM/Genre", 0, UTF16("  Genre  ")));
  TWMATag T;
  EXPECT_TRUE(Read(T, Asf(128000, 1, 22050, 4000, {Object(kContent, Standard), Object(kExtContent, Ext)})));
  EXPECT_EQ(T.Title, std::string(250, 'L'));
  EXPECT_EQ(T.Artist, "Author");
  EXPECT_EQ(T.Comment, "Desc");
  EXPECT_EQ(T.Album, "Album");
  EXPECT_EQ(T.Year, "1999") << "a DWORD value leaves the text";
  EXPECT_EQ(T.Track, 0) << "5/12 is no number";
  EXPECT_EQ(T.Genre, "Genre");
  EXPECT_EQ(T.GetChannelMode(), aicMono);
  EXPECT_EQ(ExtractTrack("5"), 5);
  EXPECT_EQ(ExtractTrack(""), 0);
  EXPECT_EQ(ExtractTrack("x"), 0);
}

TEST(QKLAudioInfoWMATest, Fixtures) {
  // asf-tags.wma: objects written by hand. Extended title wins; a DWORD
  // WM/Year after the text leaves it; WM/TrackNumber is not read.
  TWMATag T;
  ASSERT_TRUE(T.ReadFromFile(Fixture("asf-tags.wma")));
  EXPECT_TRUE(T.Valid);
  EXPECT_EQ(T.Title, "Extended Title");
  EXPECT_EQ(T.Artist, "ASF Band");
  EXPECT_EQ(T.Album, "ASF Album");
  EXPECT_EQ(T.Year, "1995");
  EXPECT_EQ(T.Track, 5);
  EXPECT_EQ(T.Genre, "Trip-Hop");
  EXPECT_EQ(T.Comment, "ASF comment");
  EXPECT_DOUBLE_EQ(T.Duration, 16000 * 8 / 128000.0);

  // wma.wma, written by ffmpeg, which stores year, track and comment under
  // names this reader does not read ("year", "WM/TrackNumber",
  // "Description"); ffprobe shows them. Its duration is the play duration
  // less the preroll, 4.121 - 3.1 = 1.021 s as ffprobe gives it (the
  // estimate from the maximum bit rate would be 7220 * 8 / 32000 = 1.805 s);
  // asf-tags.wma above has no play duration and keeps the estimate.
  ASSERT_TRUE(T.ReadFromFile(Fixture("wma.wma")));
  EXPECT_TRUE(T.Valid);
  EXPECT_EQ(T.Title, "WMA Song");
  EXPECT_EQ(T.Artist, "WMA Band");
  EXPECT_EQ(T.Album, "WMA Album");
  EXPECT_EQ(T.Genre, "Pop");
  EXPECT_EQ(T.Year, "");
  EXPECT_EQ(T.SampleRate, 22050);
  EXPECT_EQ(T.BitRate, 32);
  EXPECT_NEAR(T.Duration, 1.021, 1e-9);
  EXPECT_EQ(T.GetChannelMode(), aicMono);
}

TEST(QKLAudioInfoWMATest, BadFiles) {
  TTempFiles Files;
  TWMATag T;
  EXPECT_TRUE(T.ReadFromFile(Files.Write("x.wma", TBytes().Str("This is a text file, not an ASF file.\n"))));
  EXPECT_FALSE(T.Valid);
  EXPECT_FALSE(T.HeaderFound);
  EXPECT_EQ(T.Title, "");
  EXPECT_FALSE(T.ReadFromFile(Files.Write("ten.wma", TBytes().Fill(10))));
  EXPECT_FALSE(T.ReadFromFile(Files.Path("missing.wma")));
  // Objects smaller than their own header, running past the end, or more
  // objects than the header object can hold: read errors, every field cleared.
  for (const char* Name : {"asf-small-object.wma", "asf-past-end.wma", "asf-huge-count.wma"}) {
    EXPECT_FALSE(T.ReadFromFile(Fixture(Name))) << Name;
    EXPECT_FALSE(T.HeaderFound) << Name;
    EXPECT_FALSE(T.Valid) << Name;
  }
  // Every truncation of a real header reads safely.
  const std::vector<uint8_t> Full = ReadAll(Fixture("asf-tags.wma"));
  const uint64_t HeaderSize = GetU64LE(Full.data() + 16);
  for (size_t Len = 0; Len < HeaderSize; Len += 13) {
    TBinaryReader R(std::span<const uint8_t>(Full).first(Len));
    TWMATag C;
    C.ReadFromStream(R);
    EXPECT_FALSE(C.Valid) << Len;
  }
}

}  // namespace
