#include "fileinfo/QKLAudioInfoFLAC.h"

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "fileinfo/QKLBinaryReader.h"

using namespace tally;
using namespace tally::testing_bytes;

namespace {

TBytes StreamInfo(uint32_t ARate, uint32_t AChannels, uint32_t ABits, uint64_t ASamples) {
  TBytes B;
  B.BE16(4096).BE16(4096).BE24(0).BE24(0);
  const uint64_t Packed = (uint64_t(ARate) << 44) | (uint64_t(AChannels - 1) << 41) | (uint64_t(ABits - 1) << 36) |
                          (ASamples & 0xFFFFFFFFFull);
  B.BE32(uint32_t(Packed >> 32)).BE32(uint32_t(Packed));
  return B.Fill(16);
}

TBytes BlockHeader(int AType, uint32_t ALength, bool ALast) {
  TBytes B;
  return B.U8((ALast ? 0x80 : 0) | AType).BE24(ALength);
}

TBytes Comments(const std::vector<std::string>& AFields, std::string_view AVendor = "test vendor") {
  TBytes B;
  B.LE32(uint32_t(AVendor.size())).Str(AVendor).LE32(uint32_t(AFields.size()));
  for (const std::string& F : AFields) B.LE32(uint32_t(F.size())).Str(F);
  return B;
}

// "fLaC", STREAMINFO and the blocks (type, body) in order; the last one is
// flagged as last.
TBytes Native(const std::vector<std::pair<int, TBytes>>& ABlocks, const TBytes& AInfo = StreamInfo(44100, 2, 16, 441000)) {
  TBytes B;
  B.Str("fLaC").Bytes(BlockHeader(0, 34, ABlocks.empty())).Bytes(AInfo);
  for (size_t K = 0; K < ABlocks.size(); ++K)
    B.Bytes(BlockHeader(ABlocks[K].first, uint32_t(ABlocks[K].second.Size()), K + 1 == ABlocks.size()))
        .Bytes(ABlocks[K].second);
  return B;
}

struct TRead {
  int Code;
  std::unique_ptr<TFlacTag> Tag;
};

TRead Read(const TBytes& AFile) {
  TBinaryReader R(AFile);
  TRead Out{0, std::make_unique<TFlacTag>()};
  Out.Code = Out.Tag->ReadFromStream(R);
  return Out;
}

TEST(QKLAudioInfoFLACTest, StreamInfoDurationAndBitRate) {
  // 44100 Hz, 2 channels, 16 bits, 441,000 samples; a file of 1,000,000
  // bytes whose metadata ends at 8,342: 991,658 / 1000 * 8 / 10 = 793.3.
  const TBytes Fields = Comments({"TITLE=x"});
  TBytes F = Native({{4, Fields}, {1, TBytes().Fill(8342 - 42 - 4 - Fields.Size() - 4)}});
  ASSERT_EQ(F.Size(), 8342u);
  F.PadTo(1000000, 0xAA);
  TRead R = Read(F);
  EXPECT_EQ(R.Code, kFlacRead);
  EXPECT_TRUE(R.Tag->IsValid());
  EXPECT_EQ(R.Tag->StreamKind, 1);
  EXPECT_EQ(R.Tag->SampleRate, 44100);
  EXPECT_EQ(R.Tag->Channels, 2);
  EXPECT_EQ(R.Tag->BitsPerSample, 16);
  EXPECT_DOUBLE_EQ(R.Tag->GetDuration(), 10.0);
  EXPECT_EQ(R.Tag->GetChannelMode(), aicStereo);
  EXPECT_EQ(R.Tag->AudioStart, 8342);
  EXPECT_EQ(R.Tag->BitRate, 793);
  EXPECT_EQ(R.Tag->PaddingIndex, 2);
  EXPECT_TRUE(R.Tag->PaddingLast);
  EXPECT_EQ(R.Tag->VorbisIndex, 1);

  // A 36-bit sample count above 2^32 is read whole.
  TRead Big = Read(Native({}, StreamInfo(96000, 6, 24, 0x9'0000'0001ull)));
  EXPECT_EQ(Big.Code, kFlacStreamInfoLast) << "STREAMINFO flagged as last";
  EXPECT_EQ(Big.Tag->Samples, int64_t(0x9'0000'0001ull));
  EXPECT_EQ(Big.Tag->GetChannelMode(), aicMultiChannel);
  EXPECT_FALSE(Big.Tag->ReadFromFile(""));
}

TEST(QKLAudioInfoFLACTest, MetadataWalk) {
  {
    // STREAMINFO, VORBIS_COMMENT, PICTURE, PADDING: the picture is skipped,
    // the walk ends at the padding's last-block flag.
    TRead R = Read(Native({{4, Comments({"ARTIST=A"})}, {6, TBytes().Fill(300, 0xFF)}, {1, TBytes().Fill(10)}}));
    EXPECT_EQ(R.Code, kFlacRead);
    EXPECT_EQ(R.Tag->Artist, "A");
    EXPECT_EQ(R.Tag->PaddingIndex, 3);
  }
  {
    // A block of type 127 stops the walk; later blocks are not read.
    TBytes F = Native({{2, TBytes().Fill(8)}});
    F.Data()[42 + 0] = 127;  // the APPLICATION block header, not last
    F.Bytes(BlockHeader(4, 20, true)).Bytes(Comments({"TITLE=late"}));
    TRead R = Read(F);
    EXPECT_EQ(R.Code, kFlacRead);
    EXPECT_EQ(R.Tag->Title, "");
  }
  {
    // A file that ends right after a block without the last-block flag.
    TBytes F = Native({{4, Comments({"TITLE=t"})}});
    F.Data()[42] &= 0x7F;
    TRead R = Read(F);
    EXPECT_EQ(R.Code, kFlacRead);
    EXPECT_EQ(R.Tag->Title, "t");
    EXPECT_EQ(R.Tag->AudioStart, int64_t(F.Size()));
  }
  {
    // An ID3v2 tag in front (v2.4 with footer too) is skipped.
    for (bool Footer : {false, true}) {
      TBytes F;
      F.Str("ID3").U8(Footer ? 4 : 3).U8(0).U8(Footer ? 0x10 : 0);
      SyncSafe(F, 20).Fill(20);
      if (Footer) F.Str("3DI").U8(4).U8(0).U8(0x10).Fill(4);
      F.Bytes(Native({{4, Comments({"TITLE=behind id3"})}}));
      TRead R = Read(F);
      EXPECT_EQ(R.Code, kFlacRead) << Footer;
      EXPECT_EQ(R.Tag->Title, "behind id3") << Footer;
    }
  }
  EXPECT_EQ(Read(TBytes()).Code, kFlacCannotOpen);
  EXPECT_EQ(Read(TBytes().Str("RIFF").Fill(100)).Code, kFlacNotFlac);
}

TEST(QKLAudioInfoFLACTest, CommentFields) {
  TRead R = Read(Native({{4, Comments({"artist=A", "ARTIST=B", "no equals sign", "TITLE=", "Comment=tab\there\x01.\r\n",
                                       "Genre=G=H", "tracknumber=5", "Date=\xFF" "bad"})}}));
  EXPECT_EQ(R.Tag->Artist, "A");
  EXPECT_EQ(R.Tag->Title, "");
  EXPECT_EQ(R.Tag->Comment, "tab here .\r\n");
  EXPECT_EQ(R.Tag->Genre, "G=H");
  EXPECT_EQ(R.Tag->TrackNumber, "5");
  EXPECT_EQ(R.Tag->Date, "\xEF\xBF\xBD" "bad");
  EXPECT_EQ(R.Tag->Comments.size(), 7u);
  EXPECT_EQ(R.Tag->Vendor, "test vendor");
  EXPECT_TRUE(R.Tag->HasComments);
  EXPECT_EQ(R.Tag->GetCommentValue("tItLe"), "");

  // Lengths beyond the block end the field list; a vendor that does not fit
  // leaves every field empty.
  TBytes Bad = Comments({"ARTIST=kept"});
  Bad.LE32(0xFFFFFF00).Str("TITLE=never");
  Bad.PatchLE32(4 + 11, 3);  // three fields claimed
  TRead R2 = Read(Native({{4, Bad}}));
  EXPECT_EQ(R2.Code, kFlacRead);
  EXPECT_EQ(R2.Tag->Artist, "kept");
  EXPECT_EQ(R2.Tag->Title, "");
  TRead R3 = Read(Native({{4, TBytes().LE32(0x7FFFFFFF).Str("x")}}));
  EXPECT_EQ(R3.Code, kFlacRead);
  EXPECT_TRUE(R3.Tag->Comments.empty());
  // A comment block longer than the file: read to the end.
  TBytes Cut = Native({{4, Comments({"ARTIST=cut"})}});
  Cut.Data()[42 + 1] = 0x7F;  // length 0x7Fxxxx
  TRead R4 = Read(Cut);
  EXPECT_EQ(R4.Tag->Artist, "cut");
}

TEST(QKLAudioInfoFLACTest, EncodedFixtures) {
  // Checked against metaflac --list: 8000 Hz, 1 channel, 16 bits, 8000
  // samples; native metadata ends at 8304 (seek table, comments, padding).
  TFlacTag T;
  ASSERT_TRUE(T.ReadFromFile(Fixture("native.flac")));
  EXPECT_EQ(T.StreamKind, 1);
  EXPECT_EQ(T.SampleRate, 8000);
  EXPECT_EQ(T.Channels, 1);
  EXPECT_EQ(T.Samples, 8000);
  EXPECT_EQ(T.GetChannelMode(), aicMono);
  EXPECT_EQ(T.AudioStart, 8304);
  EXPECT_EQ(T.BitRate, 48);  // (14335 - 8304) / 1000 * 8 / 1 s = 48.25
  EXPECT_EQ(T.Artist, "Flac Band");
  EXPECT_EQ(T.Title, "Flac Song");
  EXPECT_EQ(T.Album, "Lossless");
  EXPECT_EQ(T.Date, "2004");
  EXPECT_EQ(T.Genre, "Ambient");
  EXPECT_EQ(T.TrackNumber, "5");
  EXPECT_EQ(T.Comment, "Flac comment");
  EXPECT_EQ(T.VorbisPosition, 68);
  EXPECT_EQ(T.VorbisLength, 168);
  EXPECT_EQ(T.VorbisIndex, 2);

  ASSERT_TRUE(T.ReadFromFile(Fixture("no-title.flac")));
  EXPECT_EQ(T.Title, "");
  EXPECT_EQ(T.Artist, "Flac Band");

  // FLAC in Ogg: comments on the second page, seek table and padding on the
  // next two; the audio starts behind the fourth page.
  ASSERT_TRUE(T.ReadFromFile(Fixture("ogg-flac.oga")));
  EXPECT_EQ(T.StreamKind, 2);
  EXPECT_EQ(T.SampleRate, 8000);
  EXPECT_EQ(T.Samples, 8000);
  EXPECT_EQ(T.Artist, "Ogg Flac Band");
  EXPECT_EQ(T.Title, "Ogg Flac Song");
  EXPECT_EQ(T.AudioStart, 8504);
  EXPECT_EQ(T.BitRate, 49);  // (14586 - 8504) / 1000 * 8 = 48.66

  EXPECT_FALSE(T.ReadFromFile(Fixture("vorbis.ogg")));
  EXPECT_FALSE(T.ReadFromFile(Fixture("plain-8k.wav")));
}

TEST(QKLAudioInfoFLACTest, OggMappingHeader) {
  std::vector<uint8_t> Data = ReadAll(Fixture("ogg-flac.oga"));
  ASSERT_GT(Data.size(), 100u);
  auto ReadData = [](const std::vector<uint8_t>& AData) {
    TBinaryReader R(AData);
    TFlacTag T;
    return T.ReadFromStream(R);
  };
  std::vector<uint8_t> V2 = Data;
  V2[28 + 5] = 2;  // major version 2
  EXPECT_EQ(ReadData(V2), kFlacOggVersion);
  std::vector<uint8_t> NoMarker = Data;
  NoMarker[28 + 9] = 'X';
  EXPECT_EQ(ReadData(NoMarker), kFlacNotFlac);
  // Every truncation reads safely; the comments need their whole page.
  for (size_t Len = 0; Len < 400; Len += 7) {
    TBinaryReader R(std::span<const uint8_t>(Data).first(Len));
    TFlacTag T;
    const int Code = T.ReadFromStream(R);
    EXPECT_TRUE(Code == kFlacRead || Code == kFlacNotFlac || Code == kFlacCannotOpen) << Len;
    if (Len < 79 + 28 + 91) {
      EXPECT_EQ(T.Artist, "") << Len;
    }
  }
}

TEST(QKLAudioInfoFLACTest, OggPagesAndID3Size) {
  TBytes Pages;
  Pages.Str("OggS").Fill(22).U8(2).U8(3).U8(2).Str("abcde");
  Pages.Str("OggS").Fill(22).U8(0);
  Pages.Str("OggS").Fill(22).U8(1).U8(200).Str("short");
  TBinaryReader R(Pages);
  TOGGStream Ogg(R);
  EXPECT_TRUE(Ogg.StartsWithOggS());
  std::vector<uint8_t> Body;
  EXPECT_TRUE(Ogg.ReadPage(Body));
  EXPECT_EQ(std::string(Body.begin(), Body.end()), "abcde");
  EXPECT_TRUE(Ogg.ReadPage(Body)) << "an empty body";
  EXPECT_EQ(Body.size(), 5u);
  EXPECT_FALSE(Ogg.ReadPage(Body)) << "a body cut short";
  EXPECT_EQ(Body.size(), 5u);
  EXPECT_FALSE(Ogg.ReadPage(Body));
  EXPECT_EQ(Ogg.PageCount(), 2);

  TBytes Tag;
  Tag.Str("ID3").U8(3).U8(0).U8(0);
  SyncSafe(Tag, 100).Fill(100);
  TBinaryReader T1(Tag);
  EXPECT_EQ(GetID3v2Size(T1), 110u);
  Tag.Data().resize(50);
  TBinaryReader T2(Tag);
  EXPECT_EQ(GetID3v2Size(T2), 0u) << "a tag longer than the stream";
}

}  // namespace
