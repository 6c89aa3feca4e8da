/*
 * Builds small Ogg streams in memory and checks what TVorbisTag reads from them, then repeats the
 * checks on encoded fixture files. In a built stream the identification page comes first, the
 * comment page second, and filler with an optional closing page last. The expected sample rate and
 * channels come from the first page, the text fields from the second, and the sample count from
 * the granule position of the closing page. Broken and truncated inputs show where reading is
 * refused and where it succeeds with fewer fields. The last test covers FormatByteSize, whose
 * output depends on the number format set beforehand.
 */
#include "fileinfo/QKLAudioInfoVORBIS.h"

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "core/QKLNumberFormat.h"
#include "fileinfo/QKLBinaryReader.h"

using namespace tally;
using namespace tally::testing_bytes;

namespace {

// One Ogg page holding ABody (lacing values as needed).
TBytes Page(const TBytes& ABody, int64_t AGranule = 0) {
  TBytes Lacing;
  size_t Left = ABody.Size();
  // A packet ends at the first lacing value below 255, so a body of exactly 255 bytes needs the
  // values 255 and 0; an empty body gets a single 0. The count below is one byte, which limits a
  // body to 254 * 255 + 254 = 65,024 bytes.
  do {
    const size_t L = Left < 255 ? Left : 255;
    Lacing.U8(unsigned(L));
    Left -= L;
    if (L < 255) break;
  } while (true);
  TBytes B;
  // The header type, sequence number and checksum are 0 on each page, so these tests pass only
  // while the reader does not insist on them. The fixed part takes 27 bytes, before the lacing
  // values.
  B.Str("OggS").U8(0).U8(0).LE64(uint64_t(AGranule)).LE32(1).LE32(0).LE32(0).U8(unsigned(Lacing.Size()));
  return B.Bytes(Lacing).Bytes(ABody);
}

TBytes VorbisIdent(uint32_t ARate, uint32_t ANominal, unsigned AChannels = 2) {
  TBytes B;
  // The three bit-rate fields are maximum, nominal and minimum; only the nominal one is set.
  return B.U8(1).Str("vorbis").LE32(0).U8(AChannels).LE32(ARate).LE32(0).LE32(ANominal).LE32(0).U8(0xB8).U8(1);
}

// AMagic is the codec's packet prefix, empty for Speex. Padding goes after the last field, so it
// enlarges the page without changing the fields.
TBytes CommentPacket(std::string_view AMagic, const std::vector<std::string>& AFields, size_t APadTo = 0) {
  TBytes B;
  B.Str(AMagic).LE32(6).Str("vendor").LE32(uint32_t(AFields.size()));
  for (const std::string& F : AFields) B.LE32(uint32_t(F.size())).Str(F);
  return B.PadTo(APadTo);
}

struct TRead {
  bool Result;
  std::unique_ptr<TVorbisTag> Tag;
};

// The reader is gone when this returns, so the getters called on the result must work from what
// the tag itself holds.
TRead Read(const TBytes& AFile) {
  TBinaryReader R(AFile);
  TRead Out{false, std::make_unique<TVorbisTag>()};
  Out.Result = Out.Tag->ReadFromStream(R);
  return Out;
}

TEST(QKLAudioInfoVORBISTest, VorbisDurationAndBitRate) {
  // 44100 Hz, last granule position 4,410,000: 100 s; nominal 128,000: 128.
  TBytes F = Page(VorbisIdent(44100, 128000));
  // Field names match without regard to case, and the first of two equal names wins: Title is
  // expected to be "X".
  F.Bytes(Page(CommentPacket("\x03vorbis", {"title=X", "TITLE=Y", "ARTIST=A"})));
  F.Fill(5000, 0x11).Bytes(Page(TBytes().Fill(10), 4410000));
  TRead R = Read(F);
  ASSERT_TRUE(R.Result);
  EXPECT_EQ(R.Tag->StreamKind, TVorbisTag::kVorbis);
  EXPECT_EQ(R.Tag->Samples, 4410000);
  EXPECT_DOUBLE_EQ(R.Tag->GetDuration(), 100.0);
  EXPECT_EQ(R.Tag->GetBitRate(), 128);
  EXPECT_EQ(R.Tag->Title, "X");
  EXPECT_EQ(R.Tag->Artist, "A");
  EXPECT_EQ(R.Tag->Vendor, "vendor");
  EXPECT_EQ(R.Tag->GetChannels(), aicStereo);

  // Nominal rate 0, 1,600,000 bytes, audio from 4,000: 1,596,000 / 100 / 125 = 127.68.
  const TBytes First = Page(VorbisIdent(44100, 0));
  TBytes G = First;
  // Sizes the comment page so that audio starts at 4000: the first page has 27 + 1 + 30 = 58
  // bytes, leaving a body of 3899, which needs 16 lacing values; 58 + 27 + 16 + 3899 = 4000.
  G.Bytes(Page(CommentPacket("\x03vorbis", {"TITLE=Z"}, 4000 - First.Size() - 27 - 16)));
  ASSERT_EQ(G.Size(), 4000u);
  const TBytes Last = Page(TBytes().Fill(10), 4410000);
  G.PadTo(1600000 - Last.Size(), 0x22).Bytes(Last);
  TRead R2 = Read(G);
  EXPECT_EQ(R2.Tag->AudioStart, 4000);
  // 127.68 is rounded to the nearest value, not cut to 127.
  EXPECT_EQ(R2.Tag->GetBitRate(), 128);

  // No final page: the duration comes from the nominal rate over the file.
  TBytes H = Page(VorbisIdent(44100, 64000, 1));
  H.Bytes(Page(CommentPacket("\x03vorbis", {})));
  const size_t Audio = 80000;
  H.PadTo(Audio, 0x33);
  TRead R3 = Read(H);
  EXPECT_EQ(R3.Tag->Samples, 0);
  // The headers count as well: 80,000 * 8 / 64,000 = 10 s.
  EXPECT_DOUBLE_EQ(R3.Tag->GetDuration(), Audio * 8 / 64000.0);
  EXPECT_EQ(R3.Tag->GetChannels(), aicMono);
}

TEST(QKLAudioInfoVORBISTest, OpusAndSpeex) {
  {
    TBytes Ident;
    Ident.Str("OpusHead").U8(1).U8(2).LE16(312).LE32(44100).LE16(0).U8(0);
    TBytes F = Page(Ident);
    F.Bytes(Page(CommentPacket("OpusTags", {"ARTIST=O"}))).Bytes(Page(TBytes().Fill(100), 480000));
    TRead R = Read(F);
    ASSERT_TRUE(R.Result);
    EXPECT_EQ(R.Tag->StreamKind, TVorbisTag::kOpus);
    // Opus granule positions count at 48 kHz whatever the input rate: 480,000 / 48,000 = 10 s,
    // where 44,100 would give about 10.88 s.
    EXPECT_DOUBLE_EQ(R.Tag->GetDuration(), 10.0) << "the pre-skip is not subtracted";
    EXPECT_EQ(R.Tag->GetSampleRate(), 44100) << "the input rate, not 48000";
    EXPECT_EQ(R.Tag->Artist, "O");
  }
  {
    TBytes Ident;
    // The Speex header has fixed offsets: the rate is at 36, the channel count at 48, and the
    // whole header is 80 bytes.
    Ident.Str("Speex   1.2").PadTo(36).LE32(16000).PadTo(48).LE32(1).PadTo(80);
    TBytes F = Page(Ident);
    F.Bytes(Page(CommentPacket("", {"TITLE=S"}))).Bytes(Page(TBytes().Fill(100), 160000));
    TRead R = Read(F);
    ASSERT_TRUE(R.Result);
    EXPECT_EQ(R.Tag->StreamKind, TVorbisTag::kSpeex);
    EXPECT_DOUBLE_EQ(R.Tag->GetDuration(), 10.0);
    EXPECT_EQ(R.Tag->Title, "S");
    EXPECT_EQ(R.Tag->GetChannels(), aicMono);
    // A tail of 40,964 bytes without "OggS": no samples, no duration, no bit rate.
    TBytes NoTail = Page(Ident);
    // The filler is longer than the searched tail, which keeps both header pages out of it.
    NoTail.Bytes(Page(CommentPacket("", {}))).Fill(41000, 0x44);
    TRead R2 = Read(NoTail);
    EXPECT_TRUE(R2.Result);
    EXPECT_EQ(R2.Tag->Samples, 0);
    EXPECT_EQ(R2.Tag->GetDuration(), 0.0);
    EXPECT_EQ(R2.Tag->GetBitRate(), 0);
  }
}

TEST(QKLAudioInfoVORBISTest, EncodedFixtures) {
  // ffprobe agrees on rates, channels and durations, Opus included (1.0065 s:
  // neither subtracts the pre-skip); it shows Speex as 1.000 s where the
  // last granule position gives 0.995 s.
  struct TCase {
    const char* File;
    int32_t Kind;
    const char* Artist;
    const char* Title;
    int32_t Rate;
    double Duration;
    int32_t BitRate;
    TAudioInfoChannels Channels;
  };
  // Durations are the last granule position over the clock rate; the Opus row divides by 48,000
  // although its reported rate is 8000.
  const TCase Cases[] = {
      {"vorbis.ogg", TVorbisTag::kVorbis, "Vorbis Band", "Vorbis Song", 8000, 1.0, 32, aicMono},
      {"opus.opus", TVorbisTag::kOpus, "Opus Band", "Opus Song", 8000, 48312 / 48000.0, 10, aicMono},
      {"speex.spx", TVorbisTag::kSpeex, "Speex Band", "Speex Song", 8000, 7960 / 8000.0, 16, aicMono},
      // Theora with a Vorbis track: the comment header is on the third page.
      {"theora.ogv", TVorbisTag::kTheora, "", "Theora Clip", 0, 0.0, 0, aicUnknown},
  };
  for (const TCase& C : Cases) {
    TVorbisTag T;
    ASSERT_TRUE(T.ReadFromFile(Fixture(C.File))) << C.File;
    EXPECT_EQ(T.FileName, Fixture(C.File));
    EXPECT_EQ(T.StreamKind, C.Kind) << C.File;
    EXPECT_EQ(T.Artist, C.Artist) << C.File;
    EXPECT_EQ(T.Title, C.Title) << C.File;
    EXPECT_EQ(T.GetSampleRate(), C.Rate) << C.File;
    EXPECT_DOUBLE_EQ(T.GetDuration(), C.Duration) << C.File;
    EXPECT_EQ(T.GetBitRate(), C.BitRate) << C.File;
    EXPECT_EQ(T.GetChannels(), C.Channels) << C.File;
  }
  TVorbisTag V;
  ASSERT_TRUE(V.ReadFromFile(Fixture("vorbis.ogg")));
  EXPECT_EQ(V.Comment, "Vorbis comment");
  EXPECT_EQ(V.Album, "Vorbis Album");
  EXPECT_EQ(V.Date, "2011");
  EXPECT_EQ(V.Genre, "Jazz");
  EXPECT_EQ(V.TrackNumber, "2");
  // The lookup ignores case, and a picture yields a size text instead of its data. The text
  // expects a point as decimal separator.
  EXPECT_EQ(V.GetFieldValue("metadata_block_picture"), "COVER ART BINARY 1.56 KB");
}

TEST(QKLAudioInfoVORBISTest, FilesThatAreNotRead) {
  // One tag object serves all the file reads here, so a refused file must not spoil a later
  // successful read.
  TVorbisTag T;
  EXPECT_FALSE(T.ReadFromFile(Fixture("ogg-flac.oga"))) << "FLAC in Ogg is no known stream kind";
  EXPECT_FALSE(T.ReadFromFile(Fixture("ogg-cut.ogg"))) << "the second page is cut short";
  EXPECT_FALSE(T.ReadFromFile(Fixture("native.flac")));
  EXPECT_FALSE(T.ReadFromFile(Fixture("missing.ogg")));
  EXPECT_EQ(T.FileName, "");

  // A vendor length far beyond the file: nothing is pulled in for it, the
  // stream still counts as read, no field is set.
  ASSERT_TRUE(T.ReadFromFile(Fixture("ogg-bogus-length.ogg")));
  EXPECT_TRUE(T.Comments.empty());
  EXPECT_EQ(T.Vendor, "");
  EXPECT_DOUBLE_EQ(T.GetDuration(), 1.0);

  // Field lengths beyond the remaining bytes end the list; fields before stay.
  TBytes F = Page(VorbisIdent(8000, 0));
  TBytes Comments = CommentPacket("\x03vorbis", {"ARTIST=kept"});
  // The field count follows the 7-byte magic, the 4-byte vendor length and the 6 bytes of
  // "vendor", at offset 17.
  Comments.PatchLE32(7 + 4 + 6, 5);  // five fields claimed
  // The second field claims 2,147,483,632 bytes and none follow. Added to an offset of 16 or more,
  // this length overflows a signed 32-bit integer.
  Comments.LE32(0x7FFFFFF0);
  F.Bytes(Page(Comments));
  TRead R = Read(F);
  EXPECT_TRUE(R.Result);
  EXPECT_EQ(R.Tag->Artist, "kept");

  // An ID3v2 tag in front is stepped over.
  TBytes Tagged;
  Tagged.Str("ID3").U8(3).U8(0).U8(0);
  SyncSafe(Tagged, 30).Fill(30);
  Tagged.Bytes(Page(VorbisIdent(22050, 96000))).Bytes(Page(CommentPacket("\x03vorbis", {"TITLE=behind"})));
  TRead R2 = Read(Tagged);
  EXPECT_TRUE(R2.Result);
  // 10 bytes of tag header plus the 30 stored in the size field.
  EXPECT_EQ(R2.Tag->ID3v2Size, 40);
  EXPECT_EQ(R2.Tag->Title, "behind");
  EXPECT_EQ(R2.Tag->GetSampleRate(), 22050);

  // Every truncation of a real file reads safely.
  const std::vector<uint8_t> Full = ReadAll(Fixture("vorbis.ogg"));
  for (size_t Len = 0; Len < Full.size(); Len += 61) {
    TBinaryReader Cut(std::span<const uint8_t>(Full).first(Len));
    TVorbisTag C;
    // 5420 belongs to this fixture and changes with it. With steps of 61 the switch is seen
    // between 5368 and 5429.
    EXPECT_EQ(C.ReadFromStream(Cut), Len >= 5420) << Len;
  }
}

TEST(QKLAudioInfoVORBISTest, ByteSizeTexts) {
  SetNumberFormat({".", ","});
  // The unit is chosen before rounding: 1,048,575 is still below 1024 * 1024, so it shows as
  // 1024.00 KB and not 1.00 MB. Plain byte counts get no decimals, and no thousands separator
  // appears.
  const std::pair<int64_t, const char*> Cases[] = {
      {0, "0 Byte"},         {1023, "1023 Byte"},         {1024, "1.00 KB"},
      {1536, "1.50 KB"},     {1048575, "1024.00 KB"},     {1234567, "1.18 MB"},
      {5000000000, "4.66 GB"}, {INT64_MAX, "8.00 EB"},
  };
  for (const auto& [Size, Text] : Cases) EXPECT_EQ(FormatByteSize(Size), Text) << Size;
  SetNumberFormat({",", "."});
  EXPECT_EQ(FormatByteSize(1536), "1,50 KB");
  // The format outlives this test, so the point and comma are put back for whatever runs later in
  // the same process.
  SetNumberFormat({".", ","});
}

}  // namespace
