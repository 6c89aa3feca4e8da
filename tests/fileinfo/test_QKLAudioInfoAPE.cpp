/*
 * Builds APE tags in memory and checks how TAPEv2Tag finds, decodes and rejects them. ApeTag
 * writes items and footer, Read places the stream, lets the tag read itself and notes the status
 * and the position afterwards, and the tests compare those with the fields and frames. The bad
 * tags are mostly good ones with a single number patched, so each status can be traced to one
 * cause. Two fixture files made outside these helpers check that the builder and the reader do not
 * merely agree with each other.
 */
#include "fileinfo/QKLAudioInfoAPE.h"

#include <gtest/gtest.h>

#include "TestBytes.h"
#include "core/QKLNumberFormat.h"
#include "core/QKLTextFiles.h"
#include "fileinfo/QKLBinaryReader.h"

using namespace tally;
using namespace tally::testing_bytes;

namespace {

struct TItem {
  std::string Key;
  std::string Value;
  // The kind of the item sits in bits 1 and 2: 0 is text, 1 binary, 2 a reference and 3 reserved.
  uint32_t Flags = 0;
};

// Items followed by a footer; the tag size covers items and footer.
TBytes ApeTag(const std::vector<TItem>& AItems, uint32_t AVersion = 2000) {
  TBytes Items;
  for (const TItem& I : AItems)
    Items.LE32(uint32_t(I.Value.size())).LE32(I.Flags).Str(I.Key).U8(0).Str(I.Value);
  TBytes B;
  // The footer has 32 bytes: marker, version, size, count, flags and eight reserved bytes. For
  // Artist = "A" the item takes 4 + 4 + 6 + 1 + 1 = 16 bytes, so the size is 48.
  B.Bytes(Items).Str("APETAGEX").LE32(AVersion).LE32(uint32_t(Items.Size() + 32)).LE32(uint32_t(AItems.size()));
  B.LE32(0).Fill(8);
  return B;
}

TBytes Id3v1() {
  TBytes B;
  // An ID3v1 block always has 128 bytes, and the footer has to be looked for in front of it.
  B.Str("TAG").Str("v1 title").PadTo(128);
  return B;
}

struct TRead {
  int Status = -1;
  uint64_t PositionAfter = 0;
};

TRead Read(TAPEv2Tag& ATag, const TBytes& AFile, uint64_t AStartPos = 0) {
  TBinaryReader R(AFile);
  // The start position should have no effect on the search, which works from the end of the file;
  // it is set so that its restoring can be checked.
  R.Seek(AStartPos);
  TRead Out;
  Out.Status = ATag.ReadFromFile(R);
  Out.PositionAfter = R.Position();
  return Out;
}

TEST(QKLAudioInfoAPETest, ReadsTagBeforeAndWithoutID3v1) {
  const std::vector<TItem> Items = {{"Artist", "Band"}, {"TITLE", "Song"},   {"album", "Record"},
                                    {"Track", "3/12"},  {"Year", "1999"},    {"Genre", "Rock"},
                                    {"Comment", "Nice  \r\n"}, {"Other", "x"}};
  for (bool WithID3v1 : {false, true}) {
    TBytes File;
    File.Str("audio data ").Bytes(ApeTag(Items));
    if (WithID3v1) File.Bytes(Id3v1());
    TAPEv2Tag Tag;
    const TRead R = Read(Tag, File, 5);
    EXPECT_EQ(R.Status, kAPEStatusRead) << WithID3v1;
    EXPECT_EQ(R.PositionAfter, 5u) << "the stream position is restored";
    EXPECT_TRUE(Tag.HasTag());
    EXPECT_EQ(Tag.Version(), 2000);
    EXPECT_EQ(Tag.FileSize(), int64_t(File.Size()));
    EXPECT_EQ(Tag.Artist(), "Band");
    EXPECT_EQ(Tag.Title(), "Song");
    EXPECT_EQ(Tag.Album(), "Record");
    EXPECT_EQ(Tag.Track(), "3/12");
    EXPECT_EQ(Tag.Year(), "1999");
    EXPECT_EQ(Tag.Genre(), "Rock");
    EXPECT_EQ(Tag.Comment(), "Nice") << "trailing blanks and line ends go";
    ASSERT_EQ(Tag.FrameCount(), 8);
    // A key without a field of its own is still kept as a frame, in file order.
    EXPECT_EQ(Tag.Frame(7).Name, "Other");
    EXPECT_EQ(Tag.Frame(7).Index, 7);
  }
}

TEST(QKLAudioInfoAPETest, LaterItemWinsAndLeadingBlanksStay) {
  // Keys are compared without regard to case, so both items set the same field.
  TBytes File = ApeTag({{"ARTIST", "First"}, {"artist", "  Second"}});
  TAPEv2Tag Tag;
  EXPECT_EQ(Read(Tag, File).Status, kAPEStatusRead);
  EXPECT_EQ(Tag.Artist(), "  Second");
}

TEST(QKLAudioInfoAPETest, BinaryItemsShowTheirSize) {
  // The separators are shared by the whole program, so the test sets them instead of relying on
  // what ran before.
  SetNumberFormat({".", ","});
  TBytes File = ApeTag({{"Comment", std::string(5000, 'x'), 1u << 1}, {"Cover", std::string(12, '\1'), 1u << 1}});
  TAPEv2Tag Tag;
  EXPECT_EQ(Read(Tag, File).Status, kAPEStatusRead);
  // 5000 / 1024 = 4.883; the content of a binary item never reaches the field.
  EXPECT_EQ(Tag.Comment(), "BINARY 4.883 KB");
  EXPECT_EQ(Tag.Frame(1).GetText(), "BINARY 12 Byte");
  // The kind is 2, the same value as the flag 1 << 1, and not the 1 left after shifting.
  EXPECT_EQ(Tag.Frame(1).Kind, 2);
}

TEST(QKLAudioInfoAPETest, SizeTexts) {
  SetNumberFormat({".", ","});
  // The unit changes at 1000 but each step divides by 1024, so 1000 gives 0.977 KB and 1048576,
  // still 1024 as KB, goes on to 1.000 MB.
  const std::pair<uint64_t, const char*> Cases[] = {
      {0, "0 Byte"},          {999, "999 Byte"},          {1000, "0.977 KB"},
      {2048, "2.000 KB"},     {1048576, "1.000 MB"},      {999999, "976.562 KB"},
      {1234567890123ull, "1.123 TB"},
  };
  for (const auto& [Count, Text] : Cases) EXPECT_EQ(APESizeText(Count), Text) << Count;
  SetNumberFormat({",", "."});
  EXPECT_EQ(APESizeText(1000), "0,977 KB");
  // Puts the point back for the tests that follow.
  SetNumberFormat({".", ","});
}

// The title literal is split before the "e", which the hex escape would otherwise take as another
// digit.
TEST(QKLAudioInfoAPETest, Version1TextsAreReadInTheAnsiCodePage) {
  // "Café" and "Größe" in Windows-1252.
  TBytes File = ApeTag({{"Artist", "Caf\xE9"}, {"Title", "Gr\xF6\xDF" "e"}}, 1000);
  TAPEv2Tag Tag;
  EXPECT_EQ(Read(Tag, File).Status, kAPEStatusRead);
  EXPECT_EQ(Tag.Artist(), "Café");
  EXPECT_EQ(Tag.Title(), "Größe");
  // A version 2 value that is not UTF-8 falls back to the ANSI code page too.
  TBytes File2 = ApeTag({{"Artist", "Caf\xE9"}});
  EXPECT_EQ(Read(Tag, File2).Status, kAPEStatusRead);
  EXPECT_EQ(Tag.Artist(), "Café");
}

TEST(QKLAudioInfoAPETest, StatusesOfBadTags) {
  struct TCase {
    const char* Name;
    TBytes File;
    int Status;
  };
  std::vector<TCase> Cases;
  Cases.push_back({"no tag", TBytes().Str("just some audio bytes, no footer here at all"), kAPEStatusNoFooter});
  Cases.push_back({"empty file", TBytes(), kAPEStatusNoFooter});
  Cases.push_back({"version 3000", ApeTag({{"Artist", "A"}}, 3000), kAPEStatusBadVersion});
  Cases.push_back({"footer cut short", TBytes().Str("APETAGEX").LE32(2000), kAPEStatusShortFooter});
  {
    // A value that claims more bytes than the whole tag.
    TBytes F = ApeTag({{"Artist", "A"}});
    // Offset 0 is the value length of the first item.
    F.PatchLE32(0, 1000);
    Cases.push_back({"value larger than tag", F, kAPEStatusValueTooLarge});
  }
  {
    // A value that fits the tag size but runs into the footer.
    TBytes F = ApeTag({{"Artist", "A"}, {"Title", "B"}});
    // The two items take 16 + 15 = 31 bytes and the tag size is 63. The value starts at 15, so 20
    // bytes pass the size check but end at 35, inside the footer.
    F.PatchLE32(0, 20);
    Cases.push_back({"value past the items", F, kAPEStatusValueTooLarge});
  }
  {
    TBytes F = ApeTag({{"Artist", "A"}});
    // The footer starts 32 bytes before the end; the tag size is at offset 12 in it and the item
    // count at 16.
    F.PatchLE32(F.Size() - 32 + 12, 0xFFFFFFF0u);  // tag size far beyond the file
    Cases.push_back({"huge tag size", F, kAPEStatusError});
    TBytes G = ApeTag({{"Artist", "A"}});
    G.PatchLE32(G.Size() - 32 + 12, 16);  // smaller than the footer
    Cases.push_back({"tag size below 32", G, kAPEStatusError});
    TBytes H = ApeTag({{"Artist", "A"}});
    H.PatchLE32(H.Size() - 32 + 16, 0x7FFFFFFF);  // item count far beyond the items
    Cases.push_back({"huge item count", H, kAPEStatusError});
  }
  {
    // A key of 300 bytes without its terminator inside the items.
    TBytes Items;
    // No NUL follows the key, so the search for it has to stop at the end of the items and not run
    // on into the footer.
    Items.LE32(1).LE32(0).Str(std::string(300, 'k'));
    TBytes F;
    F.Bytes(Items).Str("APETAGEX").LE32(2000).LE32(uint32_t(Items.Size() + 32)).LE32(1).LE32(0).Fill(8);
    Cases.push_back({"unterminated key", F, kAPEStatusError});
  }
  for (const TCase& C : Cases) {
    TAPEv2Tag Tag;
    const TRead R = Read(Tag, C.File);
    EXPECT_EQ(R.Status, C.Status) << C.Name;
    // The position is restored on failure too.
    EXPECT_EQ(R.PositionAfter, 0u) << C.Name;
    // Some of these tags hold a well-formed Artist item, yet a failed read must not leave it
    // behind.
    EXPECT_EQ(Tag.Artist(), "") << C.Name;
  }
}

TEST(QKLAudioInfoAPETest, ReferenceAndReservedItemsAreSkippedBySize) {
  TBytes File = ApeTag({{"Artist", "A"},
                        {"Link", "http://example.org/x", 2u << 1},
                        {"Reserved", "12345", 3u << 1},
                        {"Title", "T"}});
  TAPEv2Tag Tag;
  EXPECT_EQ(Read(Tag, File).Status, kAPEStatusRead);
  // The footer counts four items; only those kept become frames.
  EXPECT_EQ(Tag.FrameCount(), 2);
  EXPECT_EQ(Tag.Artist(), "A");
  EXPECT_EQ(Tag.Title(), "T") << "the item after the skipped ones is read from the right place";
}

TEST(QKLAudioInfoAPETest, TinyFilesAndEveryTruncation) {
  const TBytes Full = ApeTag({{"Artist", "Band"}, {"Title", "Song"}});
  // Each cut takes bytes from the footer at the end, so only the full 69 bytes can be read.
  for (size_t Len = 0; Len <= Full.Size(); ++Len) {
    TBytes Cut;
    Cut.Bytes(std::span<const uint8_t>(Full.Data()).first(Len));
    TAPEv2Tag Tag;
    const int Status = Read(Tag, Cut).Status;
    if (Len == Full.Size()) {
      EXPECT_EQ(Status, kAPEStatusRead);
    } else {
      EXPECT_NE(Status, kAPEStatusRead) << Len;
    }
  }
}

TEST(QKLAudioInfoAPETest, FixturesWrittenByAnotherTagger) {
  // apev2-binary.tag: items written by mutagen (with a tag header in front,
  // which is not read) after some bytes of "audio".
  const std::vector<uint8_t> Data = ReadAll(Fixture("apev2-binary.tag"));
  ASSERT_FALSE(Data.empty());
  TBinaryReader R(Data);
  TAPEv2Tag Tag;
  EXPECT_EQ(Tag.ReadFromFile(R), kAPEStatusRead);
  EXPECT_EQ(Tag.Artist(), "Künstler");
  EXPECT_EQ(Tag.Title(), "Titel – Eins");
  EXPECT_EQ(Tag.Track(), "7");
  EXPECT_EQ(Tag.Comment(), "BINARY 300 Byte");

  // apev1-cp1252.tag: a hand-built APE 1.0 tag in Windows-1252.
  const std::vector<uint8_t> Data1 = ReadAll(Fixture("apev1-cp1252.tag"));
  ASSERT_FALSE(Data1.empty());
  TBinaryReader R1(Data1);
  TAPEv2Tag Tag1;
  EXPECT_EQ(Tag1.ReadFromFile(R1), kAPEStatusRead);
  EXPECT_EQ(Tag1.Version(), 1000);
  EXPECT_EQ(Tag1.Artist(), "Motörhead");
  // The dash and the euro sign lie between 0x80 and 0x9F, where Windows-1252 has characters and
  // Latin-1 control codes, so this fails if the text is decoded as Latin-1.
  EXPECT_EQ(Tag1.Title(), "Ace – of Spades €");
}

TEST(QKLAudioInfoAPETest, IsLatin1Text) {
  EXPECT_TRUE(IsLatin1Text(""));
  EXPECT_TRUE(IsLatin1Text("plain ASCII"));
  EXPECT_TRUE(IsLatin1Text("caf\xE9"));
  // The bytes 0x7F to 0x9F are refused; 0xA0 is the first one accepted again.
  EXPECT_FALSE(IsLatin1Text("x\x80y"));
  EXPECT_FALSE(IsLatin1Text("\x7F"));
  EXPECT_FALSE(IsLatin1Text("\x9F"));
  EXPECT_TRUE(IsLatin1Text("\xA0"));
}

}  // namespace
