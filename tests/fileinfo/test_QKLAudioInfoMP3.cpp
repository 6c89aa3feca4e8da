#include "fileinfo/QKLAudioInfoMP3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TestBytes.h"
#include "core/QKLTextFiles.h"
#include "fileinfo/QKLBinaryReader.h"

using namespace tally;
using namespace tally::testing_bytes;

namespace {

// ---------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------

TBytes Frame23(std::string_view AID, const TBytes& ABody) {
  TBytes B;
  B.Str(AID).BE32(uint32_t(ABody.Size())).BE16(0).Bytes(ABody);
  return B;
}

TBytes Frame24(std::string_view AID, const TBytes& ABody) {
  TBytes B;
  B.Str(AID);
  SyncSafe(B, uint32_t(ABody.Size())).BE16(0).Bytes(ABody);
  return B;
}

TBytes Text(int AEncoding, std::string_view ABytes) {
  TBytes B;
  B.U8(AEncoding).Str(ABytes);
  return B;
}

// A tag of the version with the frames and some padding.
TBytes Tag(int AVersion, const std::vector<TBytes>& AFrames, int AFlags = 0, const TBytes& AExt = {},
           size_t APadding = 16) {
  TBytes Body;
  Body.Bytes(AExt);
  for (const TBytes& F : AFrames) Body.Bytes(F);
  Body.Fill(APadding);
  TBytes B;
  B.Str("ID3").U8(AVersion).U8(0).U8(AFlags);
  SyncSafe(B, uint32_t(Body.Size())).Bytes(Body);
  return B;
}

struct TReadTag {
  int Code;
  TID3v2Tag Tag;
};

TReadTag ReadV2(const TBytes& AFile) {
  TBinaryReader R(AFile);
  TReadTag Out;
  Out.Code = Out.Tag.ReadFromFile(R);
  return Out;
}

TBytes ID3v1Block(std::string_view ATitle, std::string_view AComment, int ATrack, int AGenre,
                  uint8_t AByte125 = 0) {
  TBytes B;
  B.Str("TAG").Str(ATitle).PadTo(33).Str("Band").PadTo(63).Str("Album").PadTo(93).Str("1999");
  B.Str(AComment).PadTo(125).U8(AByte125).U8(ATrack).U8(AGenre);
  return B;
}

// ---------------------------------------------------------------------------
// ID3v1
// ---------------------------------------------------------------------------

TEST(QKLAudioInfoMP3Test, ID3v1VersionsAndTexts) {
  {
    TBytes File;
    File.Str("audio").Bytes(ID3v1Block("Caf\xE9", std::string(28, 'c'), 7, 17));
    TBinaryReader R(File);
    TID3v1Tag T;
    EXPECT_EQ(T.ReadFromFile(R), kID3Read);
    EXPECT_TRUE(T.Exists);
    EXPECT_TRUE(T.IsVersion11);
    EXPECT_EQ(T.Track, 7);
    EXPECT_EQ(T.GetTrackText(), "7");
    EXPECT_EQ(T.Comment, std::string(28, 'c') + std::string(2, '\0'));
    EXPECT_EQ(T.Title, "Café" + std::string(26, '\0')) << "ISO 8859-1 converted, padding kept";
    EXPECT_EQ(T.Year, "1999");
    EXPECT_EQ(T.GetGenreName(), "Rock");
  }
  {
    // Byte 125 not 0: version 1.0, the comment takes all 30 bytes.
    TBytes File = ID3v1Block("T", std::string(28, 'c'), 'x', 92, 'y');
    TBinaryReader R(File);
    TID3v1Tag T;
    EXPECT_EQ(T.ReadFromFile(R), kID3Read);
    EXPECT_FALSE(T.IsVersion11);
    EXPECT_EQ(T.Track, 0);
    EXPECT_EQ(T.Comment, std::string(28, 'c') + "yx");
    EXPECT_EQ(T.GetGenreName(), "Progessive Rock");
  }
  {
    // A byte in 0x7F..0x9F: the ANSI code page (Windows-1252 here).
    SetSystemAnsiCodePage(1252);
    TBytes File = ID3v1Block("\x80 \x93quoted\x94", "", 0, 12);
    TBinaryReader R(File);
    TID3v1Tag T;
    T.ReadFromFile(R);
    EXPECT_EQ(T.Title.substr(0, 16), "€ “quoted”");
    EXPECT_EQ(T.GetGenreName(), "");
  }
}

TEST(QKLAudioInfoMP3Test, ID3v1Missing) {
  TID3v1Tag T;
  TBytes Short;
  Short.Str("TAG").Fill(100);
  TBinaryReader R1(Short);
  EXPECT_EQ(T.ReadFromFile(R1), kID3ShortRead);
  EXPECT_FALSE(T.Exists);
  EXPECT_EQ(T.Title, std::string(30, '\0'));
  TBytes NoTag;
  NoTag.Fill(300, 'x');
  TBinaryReader R2(NoTag);
  EXPECT_EQ(T.ReadFromFile(R2), kID3NoTag);
  EXPECT_EQ(ID3v1GenreName(255), "");
  EXPECT_EQ(ID3v1GenreName(0), "Blues");
  EXPECT_EQ(ID3v1GenreName(125), "Dance Hall");
  EXPECT_EQ(ID3v1GenreName(126), "");
}

// ---------------------------------------------------------------------------
// ID3v2
// ---------------------------------------------------------------------------

TEST(QKLAudioInfoMP3Test, TextEncodings) {
  struct TCase {
    int Encoding;
    std::string Bytes;
    std::string Text;
  };
  const TCase Cases[] = {
      {0, "Caf\xE9 ", "Café"},
      {1, std::string("\xFE\xFF\x00\x41\x00\x42", 6), "AB"},
      {1, std::string("\xFF\xFE\x41\x00\x42\x00", 6), "AB"},
      {1, std::string("\x41\x00\x42\x00", 4), "AB"},          // no mark: little-endian, nothing skipped
      {1, std::string("\xFF\xFE\x41\x00\x42\x00\x43", 7), "AB"},  // odd last byte dropped
      {1, std::string("\xFF\xFE\x3D\xD8\x00\xDE\x00\x00", 8), "😀"},
      {2, std::string("\x00\x41\x00\xE9", 4), "Aé"},
      {3, "  UTF-8 \xC3\xBC  ", "UTF-8 ü"},
      {3, "bad \xFF", "bad \xEF\xBF\xBD"},
      {4, "x", ""},
  };
  for (const TCase& C : Cases) {
    TReadTag R = ReadV2(Tag(3, {Frame23("TIT2", Text(C.Encoding, C.Bytes))}));
    EXPECT_EQ(R.Code, kID3Read);
    EXPECT_EQ(R.Tag.GetTitle(), C.Text) << C.Encoding << " " << C.Bytes;
  }
}

TEST(QKLAudioInfoMP3Test, HeaderSizesFlagsAndExtendedHeaders) {
  {
    // v2.3 with an extended header of size 6: frames start 10 bytes after the header.
    TBytes Ext;
    Ext.BE32(6).Fill(6);
    TReadTag R = ReadV2(Tag(3, {Frame23("TIT2", Text(0, "Ext"))}, 0x40, Ext));
    EXPECT_EQ(R.Code, kID3Read);
    EXPECT_TRUE(R.Tag.ExtendedHeader);
    EXPECT_EQ(R.Tag.GetTitle(), "Ext");
  }
  {
    // v2.4 with a syncsafe extended header size that counts itself.
    TBytes Ext;
    SyncSafe(Ext, 12).Fill(8);
    TReadTag R = ReadV2(Tag(4, {Frame24("TIT2", Text(3, "Ext4"))}, 0x40, Ext));
    EXPECT_EQ(R.Tag.GetTitle(), "Ext4");
  }
  {
    // Footer flag: the size grows by the footer's 10 bytes.
    TBytes File = Tag(4, {Frame24("TIT2", Text(3, "F"))}, 0x10 | 0x80 | 0x20, {}, 4);
    TReadTag R = ReadV2(File);
    EXPECT_TRUE(R.Tag.Footer);
    EXPECT_TRUE(R.Tag.Unsynchronised);
    EXPECT_TRUE(R.Tag.Experimental);
    EXPECT_EQ(R.Tag.Size, int32_t(File.Size()) + 10);
    EXPECT_EQ(R.Tag.Version, 4);
  }
  {
    // Version 2.2 ignores the extended-header and footer bits.
    TBytes F;
    F.Str("TT2").BE24(4).Str(std::string_view("\x00Old", 4));
    TReadTag R = ReadV2(Tag(2, {F}, 0x40 | 0x10));
    EXPECT_FALSE(R.Tag.ExtendedHeader);
    EXPECT_FALSE(R.Tag.Footer);
    EXPECT_EQ(R.Tag.GetTitle(), "Old");
  }
  const std::pair<TBytes, int> Bad[] = {
      {TBytes().Str("ID3\x03"), kID3ShortRead},
      {TBytes().Str("XYZ").Fill(20), kID3NoTag},
      {TBytes().Str("ID3\x05").Fill(20), kID3Unsupported},
      {TBytes().Str("ID3\x01").Fill(20), kID3Unsupported},
  };
  for (const auto& [File, Code] : Bad) {
    TReadTag R = ReadV2(File);
    EXPECT_EQ(R.Code, Code);
    EXPECT_FALSE(R.Tag.Exists);
  }
}

TEST(QKLAudioInfoMP3Test, FramesPaddingAndShortReads) {
  {
    // Two TIT2 frames: the second counts; zero bytes end the frame list.
    TReadTag R = ReadV2(Tag(3, {Frame23("TIT2", Text(0, "One")), Frame23("TIT2", Text(0, "Two"))}, 0, {}, 30));
    EXPECT_EQ(R.Tag.GetTitle(), "Two");
    EXPECT_EQ(R.Tag.Frames.size(), 2u);
    EXPECT_TRUE(R.Tag.PaddingFound);
    EXPECT_EQ(R.Tag.PaddingSize, 30);
    EXPECT_EQ(R.Tag.Frames[0].Header.size(), 10u);
    EXPECT_EQ(R.Tag.Frames[0].Size, 4);
  }
  {
    // A frame that runs past the end of the stream: code 6, earlier frames kept.
    TBytes Cut;
    Cut.Str("TIT2").BE32(1000).BE16(0).Str("short");
    TBytes File = Tag(3, {Frame23("TPE1", Text(0, "Kept")), Cut}, 0, {}, 0);
    TReadTag R = ReadV2(File);
    EXPECT_EQ(R.Code, kID3ShortRead);
    EXPECT_EQ(R.Tag.GetArtist(), "Kept");
    EXPECT_EQ(R.Tag.GetTitle(), "");
  }
  {
    // Frames of other ids are passed by; a frame may run past the tag size.
    TBytes File = Tag(3, {Frame23("APIC", TBytes().Fill(500, 0xFF)), Frame23("TALB", Text(0, "Album"))}, 0, {}, 0);
    TReadTag R = ReadV2(File);
    EXPECT_EQ(R.Tag.Frames.size(), 1u);
    EXPECT_EQ(R.Tag.GetAlbum(), "Album");
  }
  {
    // Version 4 frame sizes are syncsafe without masking; v2.4 year is TDRC.
    TReadTag R = ReadV2(Tag(4, {Frame24("TDRC", Text(3, "2024")), Frame24("TYER", Text(3, "1900"))}));
    EXPECT_EQ(R.Tag.GetYear(), "2024");
  }
}

TEST(QKLAudioInfoMP3Test, CommentsAndGenres) {
  auto Comm = [](int AEncoding, std::string_view ADesc, std::string_view AText) {
    TBytes B;
    B.U8(AEncoding).Str("eng").Str(ADesc).Str(AText);
    return Frame23("COMM", B);
  };
  {
    TReadTag R = ReadV2(Tag(3, {Comm(0, std::string("iTunNORM\0", 9), " 0000A"), Comm(0, std::string("\0", 1), "Real")}));
    EXPECT_EQ(R.Tag.GetComment(), "Real");
  }
  {
    // UTF-16: the terminator is two zero bytes at an even distance; "A\0" "\0B"
    // has zero bytes at an odd distance that do not end the description.
    const std::string Desc("\xFF\xFE" "A\0\0\x01" "\0\0", 8);
    const std::string Body("\xFF\xFE" "C\0", 4);
    TReadTag R = ReadV2(Tag(3, {Comm(1, std::string("\xFF\xFE\0\0", 4), Body), Comm(1, Desc, "x")}));
    EXPECT_EQ(R.Tag.GetComment(), "C");
    TReadTag R2 = ReadV2(Tag(3, {Comm(1, Desc, Body)}));
    EXPECT_EQ(R2.Tag.GetComment(), "") << "description is not empty";
  }
  {
    // A description of blanks counts as empty; a frame without terminator gives "".
    TReadTag R = ReadV2(Tag(3, {Comm(0, std::string("  \0", 3), "Blank desc")}));
    EXPECT_EQ(R.Tag.GetComment(), "Blank desc");
    TReadTag R2 = ReadV2(Tag(3, {Comm(0, "no terminator", ""), Comm(0, std::string("\0", 1), "Later")}));
    EXPECT_EQ(R2.Tag.GetComment(), "");
  }
  const std::pair<const char*, const char*> Genres[] = {
      {"(17)", "Rock"}, {"(17)Rock", "Rock"}, {"13)", "Pop"}, {"Rock", "Rock"}, {"(0)", "Blues"},
      {"(255)", "(255)"}, {"(300)", "(300)"}, {"(-1)", "(-1)"}, {")17(", ")17("}, {"(12)", ""},
      {"(x)", "(x)"},
  };
  for (const auto& [Stored, Shown] : Genres) {
    TReadTag R = ReadV2(Tag(3, {Frame23("TCON", Text(0, Stored))}));
    EXPECT_EQ(R.Tag.GetGenre(), Shown) << Stored;
  }
}

TEST(QKLAudioInfoMP3Test, TaggedFixtures) {
  struct TCase {
    const char* File;
    int Version;
    const char* Title;
    const char* Artist;
    const char* Album;
    const char* Year;
    const char* Genre;
    const char* Track;
    const char* Comment;
  };
  const TCase Cases[] = {
      {"id3v22.mp3", 2, "Title 2.2", "Art 2.2", "Album 2.2", "1972", "Rock", "11", "Comment 2.2"},
      {"id3v23.mp3", 3, "Títle 2.3", "Artist 2.3", "Album 2.3", "2003", "Rock", "3/12", "A real comment"},
      {"id3v24.mp3", 4, "Title 2.4 ünï", "Artist 2.4", "", "2004-05-06", "Rock", "8", ""},
      {"id3v24-footer.mp3", 4, "Footer Title", "Footer Band", "", "2010", "", "", ""},
      {"id3-negative-ext-v24.mp3", 4, "Ext4", "", "", "", "", "", ""},
      {"id3-negative-ext-v23.mp3", 3, "Ext3", "", "", "", "", "", ""},
  };
  for (const TCase& C : Cases) {
    const std::vector<uint8_t> Data = ReadAll(Fixture(C.File));
    ASSERT_FALSE(Data.empty()) << C.File;
    TBinaryReader R(Data);
    TID3v2Tag T;
    EXPECT_EQ(T.ReadFromFile(R), kID3Read) << C.File;
    EXPECT_EQ(T.Version, C.Version) << C.File;
    EXPECT_EQ(T.GetTitle(), C.Title) << C.File;
    EXPECT_EQ(T.GetArtist(), C.Artist) << C.File;
    EXPECT_EQ(T.GetAlbum(), C.Album) << C.File;
    EXPECT_EQ(T.GetYear(), C.Year) << C.File;
    EXPECT_EQ(T.GetGenre(), C.Genre) << C.File;
    EXPECT_EQ(T.GetTrack(), C.Track) << C.File;
    EXPECT_EQ(T.GetComment(), C.Comment) << C.File;
  }
  // id3v24-footer.mp3: 60 bytes of frames, 20 of padding, the footer: Size
  // is the syncsafe size plus 20, and the audio starts right there.
  const std::vector<uint8_t> Footer = ReadAll(Fixture("id3v24-footer.mp3"));
  TBinaryReader RF(Footer);
  TID3v2Tag TF;
  TF.ReadFromFile(RF);
  EXPECT_EQ(TF.Size, 100);
  EXPECT_EQ(Footer[100], 0xFF);
  EXPECT_TRUE(TF.PaddingFound);
  EXPECT_EQ(TF.PaddingSize, 30);
}

TEST(QKLAudioInfoMP3Test, UnsynchronisedFramesAreUsedAsStored) {
  const std::vector<uint8_t> Data = ReadAll(Fixture("id3v23-unsync.mp3"));
  TBinaryReader R(Data);
  TID3v2Tag T;
  EXPECT_EQ(T.ReadFromFile(R), kID3Read);
  EXPECT_TRUE(T.Unsynchronised);
  EXPECT_EQ(T.GetTitle(), std::string("A\xC3\xBF\0B", 5));
  EXPECT_EQ(T.GetArtist(), "Unsync Band");
}

TEST(QKLAudioInfoMP3Test, MalformedTagsReadSafely) {
  {
    // A frame that claims almost 4 GiB in a file of a few KB: nothing is
    // allocated for it and reading ends with a short read.
    const std::vector<uint8_t> Data = ReadAll(Fixture("id3-huge-frame.mp3"));
    TBinaryReader R(Data);
    TID3v2Tag T;
    EXPECT_EQ(T.ReadFromFile(R), kID3ShortRead);
    EXPECT_TRUE(T.Frames.empty());
  }
  {
    // A tag size of 0x7F7F7F7F: frames are read until the first non-frame.
    const std::vector<uint8_t> Data = ReadAll(Fixture("id3-huge-tag.mp3"));
    TBinaryReader R(Data);
    TID3v2Tag T;
    EXPECT_EQ(T.ReadFromFile(R), kID3Read);
    EXPECT_EQ(T.Size, 0x7F * ((1 << 21) + (1 << 14) + (1 << 7) + 1) + 10);
    EXPECT_EQ(T.GetTitle(), "Huge");
  }
  // Every truncation of a real tag reads without failing hard.
  const std::vector<uint8_t> Full = ReadAll(Fixture("id3v23.mp3"));
  for (size_t Len = 0; Len < 400 && Len < Full.size(); ++Len) {
    TBinaryReader R(std::span<const uint8_t>(Full).first(Len));
    TID3v2Tag T;
    const int Code = T.ReadFromFile(R);
    EXPECT_TRUE(Code == kID3Read || Code == kID3ShortRead || Code == kID3NoTag) << Len;
  }
}

// ---------------------------------------------------------------------------
// Byte and text conversions
// ---------------------------------------------------------------------------

TEST(QKLAudioInfoMP3Test, ByteConversions) {
  EXPECT_EQ(HexToBytes("48656C6C6F", ""), (TBuffer{0x48, 0x65, 0x6C, 0x6C, 0x6F}));
  EXPECT_EQ(HexToBytes("4G", ""), (TBuffer{0}));
  EXPECT_EQ(HexToBytes("ABC", ""), (TBuffer{0xAB}));
  EXPECT_EQ(HexToBytes("", ""), TBuffer{});
  EXPECT_EQ(HexToBytes("41 1FF zz  7", " "), (TBuffer{0x41, 0xFF, 0, 0, 7}));
  EXPECT_EQ(DetectBOMCodePage({0xFF, 0xFE}), 1200);
  EXPECT_EQ(DetectBOMCodePage({0xFE, 0xFF, 0}), 1201);
  EXPECT_EQ(DetectBOMCodePage({0xEF, 0xBB, 0xBF}), 65001);
  EXPECT_EQ(DetectBOMCodePage({0xEF, 0xBB}), 0);
  const std::pair<TBuffer, std::string> Texts[] = {
      {{0xFE, 0xFF, 0x00, 0x41}, "A"},
      {{0xEF, 0xBB, 0xBF, 0x41}, "A"},
      {{0x41, 0x42}, "AB"},
      {{0xFF, 0xFE}, ""},
      {{0xFF, 0xFE, 0x41, 0x00, 0x42}, "A"},
      {{}, ""},
  };
  for (const auto& [Bytes, Text] : Texts) EXPECT_EQ(BytesToUTF8Text(Bytes), Text);
  EXPECT_EQ(BytesToString({0x41, 0x00, 0x42}), std::string("A\0B", 3));

  const TBytes Stream = TBytes().Str("stream bytes");
  TBinaryReader R(Stream);
  R.Seek(5);
  EXPECT_EQ(BytesToString(StreamToBytes(R)), "stream bytes");
  EXPECT_EQ(R.Position(), 0u);
}

// ---------------------------------------------------------------------------
// MPEG audio frames
// ---------------------------------------------------------------------------

// A frame header: MPEG-1 Layer III without CRC unless told otherwise.
TBytes Header(int ABitRateIndex, int ARateIndex, int APadding = 0, int AMode = 1, uint8_t AB1 = 0xFB) {
  TBytes B;
  B.U8(0xFF).U8(AB1).U8((ABitRateIndex << 4) | (ARateIndex << 2) | (APadding << 1)).U8(AMode << 6);
  return B;
}

TEST(QKLAudioInfoMP3Test, FrameHeaderLengthsAndValidity) {
  struct TCase {
    TBytes Bytes;
    bool Valid;
    int Length;
  };
  const TCase Cases[] = {
      {Header(9, 0), true, 417},               // MPEG-1 L3 128 kbit/s 44.1 kHz
      {Header(9, 0, 1), true, 418},            // with padding
      {Header(8, 0, 0, 1, 0xF3), true, 208},   // MPEG-2 L3 64 kbit/s 22.05 kHz
      {Header(1, 0, 0, 1, 0xFF), true, 32},    // Layer I 32 kbit/s 44.1 kHz
      {Header(1, 0, 0, 1, 0xFD), false, 0},    // Layer II 32 kbit/s in stereo
      {Header(1, 0, 0, 3, 0xFD), true, 104},   // ... valid in single channel
      {Header(11, 0, 0, 3, 0xFD), false, 0},   // Layer II 224 kbit/s in single channel
      {Header(9, 3), false, 0},                // sample-rate index 3
      {Header(0, 0), false, 0},                // free format
      {Header(15, 0), false, 0},               // bit-rate index 15
      {Header(9, 0, 0, 1, 0xEB), false, 0},    // version bits 01
      {Header(9, 0, 0, 1, 0xF9), false, 0},    // layer bits 00
      {TBytes().U8(0xFE).U8(0xFB).U8(0x90).U8(0), false, 0},
  };
  for (const TCase& C : Cases) {
    const TMpegFrameHeader H = DecodeMpegFrameHeader(C.Bytes.Data().data());
    EXPECT_EQ(H.Valid, C.Valid) << int(C.Bytes.Data()[1]) << " " << int(C.Bytes.Data()[2]);
    if (C.Valid) {
      EXPECT_EQ(H.FrameLength, C.Length);
    }
  }
  const TMpegFrameHeader H = DecodeMpegFrameHeader(Header(9, 1, 0, 3, 0xFA).Data().data());
  EXPECT_TRUE(H.Protection);
  EXPECT_EQ(H.SampleRate, 48000);
  EXPECT_EQ(H.ChannelMode, 3);
}

// Frames of the header's length, one after the other; the last frame may be cut.
TBytes Frames(const TBytes& AHeader, int ACount, size_t ALastBytes = 0) {
  const size_t Len = DecodeMpegFrameHeader(AHeader.Data().data()).FrameLength;
  TBytes B;
  for (int K = 0; K < ACount; ++K) B.Bytes(AHeader).Fill(Len - 4, 0x55);
  if (ALastBytes > 0) B.Bytes(std::span<const uint8_t>(AHeader.Data()).first(ALastBytes));
  return B;
}

struct TScan {
  int Code;
  TMpegInfo Info;
};

TScan Scan(const TBytes& AData, uint64_t AStart = 0) {
  TBinaryReader R(AData);
  R.Seek(AStart);
  TScan S;
  S.Code = S.Info.ReadFromStream(R);
  return S;
}

TEST(QKLAudioInfoMP3Test, ScanNeedsThreeFramesInARow) {
  EXPECT_EQ(Scan(Frames(Header(9, 0), 1)).Code, kMpegNotFound);
  EXPECT_EQ(Scan(Frames(Header(9, 0), 1)).Info.Position, -1);
  EXPECT_EQ(Scan(Frames(Header(9, 0), 2, 1)).Code, kMpegNotFound);
  const TScan S = Scan(Frames(Header(9, 0), 2, 2));
  EXPECT_EQ(S.Code, kMpegFound);
  EXPECT_EQ(S.Info.Position, 0);
  EXPECT_TRUE(S.Info.Found);

  // A frame sync inside other data, not followed by a frame: passed over.
  TBytes Data;
  Data.Str("tag data ").Bytes(Header(9, 0)).Fill(700, 0x11);
  const size_t Real = Data.Size();
  Data.Bytes(Frames(Header(9, 0, 0, 3), 3));
  const TScan S2 = Scan(Data);
  EXPECT_EQ(S2.Info.Position, int64_t(Real));
  EXPECT_EQ(S2.Info.GetChannelMode(), aicMono);
  EXPECT_EQ(S2.Info.BitRate, 128);
  EXPECT_FALSE(S2.Info.IsVBR);
  EXPECT_EQ(S2.Info.Frames, 3);
  EXPECT_DOUBLE_EQ(S2.Info.Duration, 3 * 417 * 8 / 128000.0);

  // The scan starts at the stream's position (behind a tag).
  EXPECT_EQ(Scan(Data, Real + 1).Code, kMpegNotFound);
  for (int Mode : {0, 1, 2}) EXPECT_EQ(Scan(Frames(Header(9, 0, 0, Mode), 3)).Info.GetChannelMode(), aicStereo);
}

TEST(QKLAudioInfoMP3Test, ScanEndsOnStreamsWithoutFrames) {
  for (size_t Size : {0u, 3u, 4u, 511u, 512u, 513u, 3000u}) {
    TBytes Data;
    Data.Fill(Size, 0xFF);
    EXPECT_EQ(Scan(Data).Code, kMpegNotFound) << Size;
    // A valid header in the last four bytes, after a window boundary.
    Data.Bytes(Header(9, 0));
    EXPECT_EQ(Scan(Data).Code, kMpegNotFound) << Size;
  }
}

TBytes XingFrame(uint32_t AFrames, uint8_t AFlags) {
  TBytes B = Header(9, 0);
  B.Fill(32).Str("Xing").U8(0).U8(0).U8(0).U8(AFlags).BE32(AFrames);
  B.PadTo(417, 0);
  return B;
}

TEST(QKLAudioInfoMP3Test, XingHeaderGivesAverages) {
  // 1000 frames and 3,000,000 audio bytes at 44.1 kHz: 918.75 kbit/s cut to
  // 918, and the duration from that rounded rate.
  TBytes Data = XingFrame(1000, 0x0F);
  Data.Bytes(Frames(Header(9, 0), 2));
  Data.PadTo(417 + 3000000, 0);
  const TScan S = Scan(Data);
  EXPECT_EQ(S.Code, kMpegFound);
  EXPECT_TRUE(S.Info.IsVBR);
  EXPECT_EQ(S.Info.BitRate, 918);
  EXPECT_EQ(S.Info.Frames, 1000);
  EXPECT_NEAR(S.Info.Duration, 24000000.0 / 918000.0, 1e-9);

  // Without the frame-count flag the Xing frame is passed over and the
  // next frame is taken at constant bit rate.
  TBytes NoCount = XingFrame(1000, 0x0E);
  NoCount.Bytes(Frames(Header(9, 0), 3));
  const TScan S2 = Scan(NoCount);
  EXPECT_EQ(S2.Info.Position, 417);
  EXPECT_FALSE(S2.Info.IsVBR);
  EXPECT_EQ(S2.Info.BitRate, 128);

  // An average far above 65535 kbit/s is clamped.
  TBytes Huge = XingFrame(1, 0x01);
  Huge.Bytes(Frames(Header(9, 0), 2));
  Huge.PadTo(2000000, 0);
  EXPECT_EQ(Scan(Huge).Info.BitRate, 65535);
}

TEST(QKLAudioInfoMP3Test, EncodedFixtures) {
  // Expected values by the frame-scan formulas. ffprobe differs where it
  // reads the LAME "Info" frame count and drops encoder delay and padding
  // (cbr-44k-info 1.0449 s), uses the Xing count without rounding the bit
  // rate (vbr-44k-xing 1.0449 s), or decodes every frame of a VBR file
  // without Xing header (vbr-44k-noxing 1.0406 s); ours estimates from the
  // first frame there.
  struct TCase {
    const char* File;
    int Version, Layer, SampleRate, BitRate, Mode, Frames;
    bool VBR;
    double Duration;
  };
  const TCase Cases[] = {
      {"base-8k.mp3", 3, 3, 8000, 32, 3, 16, false, 4608 * 8 / 32000.0},
      {"cbr-44k-info.mp3", 1, 3, 44100, 128, 0, 41, false, 17135 * 8 / 128000.0},
      {"vbr-44k-xing.mp3", 1, 3, 44100, 37, 0, 40, true, (5152 - 208) * 8 / 37000.0},
      {"vbr-44k-noxing.mp3", 1, 3, 44100, 224, 1, 6, false, 4944 * 8 / 224000.0},
      {"layer2-22k-mono.mp2", 2, 2, 22050, 32, 3, 20, false, 4179 * 8 / 32000.0},
  };
  for (const TCase& C : Cases) {
    const std::vector<uint8_t> Data = ReadAll(Fixture(C.File));
    ASSERT_FALSE(Data.empty()) << C.File;
    TBinaryReader R(Data);
    TMpegInfo M;
    EXPECT_EQ(M.ReadFromStream(R), kMpegFound) << C.File;
    EXPECT_EQ(M.Position, 0) << C.File;
    EXPECT_EQ(M.Version, C.Version) << C.File;
    EXPECT_EQ(M.Layer, C.Layer) << C.File;
    EXPECT_EQ(M.SampleRate, C.SampleRate) << C.File;
    EXPECT_EQ(M.BitRate, C.BitRate) << C.File;
    EXPECT_EQ(M.ChannelMode, C.Mode) << C.File;
    EXPECT_EQ(M.Frames, C.Frames) << C.File;
    EXPECT_EQ(M.IsVBR, C.VBR) << C.File;
    EXPECT_NEAR(M.Duration, C.Duration, 1e-9) << C.File;
  }
}

}  // namespace

namespace {

TEST(QKLAudioInfoMP3Test, TruncatedStreams) {
  // base-8k.mp3: frames of 288 bytes. Two frames and the sync of a third
  // are needed, so a stream cut before 578 bytes holds no accepted frame.
  const std::vector<uint8_t> Full = ReadAll(Fixture("base-8k.mp3"));
  for (size_t Len = 0; Len <= 700; Len += 7) {
    TBinaryReader R(std::span<const uint8_t>(Full).first(Len));
    TMpegInfo M;
    EXPECT_EQ(M.ReadFromStream(R) == kMpegFound, Len >= 2 * 288 + 2) << Len;
  }
}

}  // namespace
