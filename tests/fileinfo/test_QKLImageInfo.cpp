#include "fileinfo/QKLImageInfo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <limits>
#include <tuple>

#include <sys/stat.h>

#include "TestBytes.h"

using namespace tally;

namespace {

using testing_bytes::TBytes;

const char kPngSig[] = "\x89PNG\r\n\x1a\n";

TBytes Png(uint32_t AWidth, uint32_t AHeight, unsigned ADepth, unsigned AType) {
  TBytes B;
  B.Str(std::string_view(kPngSig, 8)).BE32(13).Str("IHDR").BE32(AWidth).BE32(AHeight);
  B.U8(ADepth).U8(AType).U8(0).U8(0).U8(0).BE32(0);  // compression, filter, interlace, CRC
  return B;
}

// SOI, optional JFIF APP0, SOF0 with the given size and components, EOI.
TBytes Jpeg(unsigned AWidth, unsigned AHeight, unsigned AComponents, int AUnit = -1, unsigned ADensity = 0) {
  TBytes B;
  B.U8(0xFF).U8(0xD8);
  if (AUnit >= 0) {
    B.U8(0xFF).U8(0xE0).BE16(16).Str(std::string_view("JFIF\0", 5)).U8(1).U8(1);
    B.U8(static_cast<unsigned>(AUnit)).BE16(ADensity).BE16(ADensity).U8(0).U8(0);
  }
  B.U8(0xFF).U8(0xC0).BE16(8 + 3 * AComponents).U8(8).BE16(AHeight).BE16(AWidth).U8(AComponents);
  for (unsigned I = 0; I < AComponents; ++I) B.U8(I + 1).U8(0x11).U8(0);
  B.U8(0xFF).U8(0xD9);
  return B;
}

TBytes Bmp(int32_t AWidth, int32_t AHeight, unsigned ABits) {
  TBytes B;
  B.Str("BM").LE32(0).LE32(0).LE32(54);
  B.LE32(40).LE32(static_cast<uint32_t>(AWidth)).LE32(static_cast<uint32_t>(AHeight)).LE16(1).LE16(ABits);
  B.Fill(24);
  return B;
}

// A GIF with a global colour table of 2^(ABitsMinus1 + 1) entries and
// AFrames image descriptors at left position ALeft.
TBytes Gif(std::string_view AVersion, unsigned AWidth, unsigned AHeight, unsigned AFrames, unsigned ALeft = 0) {
  TBytes B;
  B.Str(AVersion).LE16(AWidth).LE16(AHeight).U8(0x80 | 0x01).U8(0).U8(0);
  B.Fill(3 * 4);  // global colour table of 4 entries
  for (unsigned F = 0; F < AFrames; ++F) {
    B.U8(0x21).U8(0xF9).U8(4).U8(0).LE16(10).U8(0).U8(0);  // graphic control extension
    B.U8(0x2C).LE16(ALeft).LE16(0).LE16(AWidth).LE16(AHeight).U8(0);
    B.U8(2).U8(2).U8(0x4C).U8(0x01).U8(0);  // LZW minimum size, one data block, terminator
  }
  B.U8(0x3B);
  return B;
}

struct TTiffEntry {
  uint16_t Tag, Type;
  uint32_t Count, Value;  // Value: the 4-byte field read as one number in the file's order
};

// A TIFF with one IFD at offset 8, its entries in the given order, and the
// next-IFD offset; AExtra follows the IFD (at offset 8 + 2 + 12n + 4).
TBytes Tiff(bool ABigEndian, const std::vector<TTiffEntry>& AEntries, uint32_t ANext, const TBytes& AExtra = {}) {
  TBytes B;
  auto W16 = [&](unsigned V) -> TBytes& { return ABigEndian ? B.BE16(V) : B.LE16(V); };
  auto W32 = [&](uint32_t V) -> TBytes& { return ABigEndian ? B.BE32(V) : B.LE32(V); };
  B.Str(ABigEndian ? "MM" : "II");
  W16(42);
  W32(8);
  W16(static_cast<unsigned>(AEntries.size()));
  for (const TTiffEntry& E : AEntries) {
    W16(E.Tag);
    W16(E.Type);
    W32(E.Count);
    if (E.Type == 3 && E.Count == 1) {  // a SHORT sits in the first two bytes
      W16(E.Value);
      W16(0);
    } else {
      W32(E.Value);
    }
  }
  W32(ANext);
  B.Str(std::string_view(reinterpret_cast<const char*>(AExtra.Data().data()), AExtra.Size()));
  return B;
}

uint32_t TiffExtraOffset(size_t AEntries) { return static_cast<uint32_t>(8 + 2 + 12 * AEntries + 4); }

struct TExpect {
  int32_t Width, Height, ColorDepth, ResX, ResY, Unit, Images, Quality;
  TImageInfoFormat Format;
};

void ExpectFields(const TImageInfo& AInfo, const TExpect& E) {
  EXPECT_EQ(AInfo.Width(), E.Width);
  EXPECT_EQ(AInfo.Height(), E.Height);
  EXPECT_EQ(AInfo.ColorDepth(), E.ColorDepth);
  EXPECT_EQ(AInfo.ResolutionX(), E.ResX);
  EXPECT_EQ(AInfo.ResolutionY(), E.ResY);
  EXPECT_EQ(AInfo.ResolutionUnit(), E.Unit);
  EXPECT_EQ(AInfo.ImageCount(), E.Images);
  EXPECT_EQ(AInfo.Quality(), E.Quality);
  EXPECT_EQ(AInfo.Format(), E.Format);
}

void ExpectCleared(const TImageInfo& AInfo) {
  ExpectFields(AInfo, {0, 0, 0, 0, 0, 0, 0, 0, iifUnknow});
  EXPECT_EQ(AInfo.AspectRatioFactor(), 0.0);
  EXPECT_EQ(AInfo.AspectRatioStr(), "");
}

class QKLImageInfoFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& AName, std::span<const uint8_t> AData) {
    const std::string P = FDir.path().toStdString() + "/" + AName;
    std::ofstream(P, std::ios::binary)
        .write(reinterpret_cast<const char*>(AData.data()), static_cast<std::streamsize>(AData.size()));
    return P;
  }
  std::string Write(const std::string& AName, std::string_view AText) {
    return Write(AName, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(AText.data()), AText.size()));
  }
  QTemporaryDir FDir;
};

}  // namespace

TEST(QKLImageInfoTest, DetectsFormatsByFirstBytes) {
  struct TCase {
    std::string Head;
    TImageInfoFormat Format;
  };
  const TCase kCases[] = {
      {std::string("\0\0\1\0", 4), iifICO},   {std::string("\0\0\2\0", 4), iifCUR},
      {std::string("\0\1\1\0", 4), iifUnknow}, {"BM", iifBMP},
      {"BA", iifUnknow},                       {"GIF87a", iifGIF},
      {"GIF89a", iifGIF},                      {"GIF88a", iifUnknow},
      {"GIF89b", iifUnknow},                   {std::string("II*\0", 4), iifTIFF},
      {std::string("MM\0*", 4), iifTIFF},      {std::string("II\0*", 4), iifUnknow},
      {"8BPS", iifPSD},                        {"P1", iifPBM},
      {"P4", iifPBM},                          {"P2", iifPGM},
      {"P5", iifPGM},                          {"P3", iifPPM},
      {"P6", iifPPM},                          {"P7", iifPAM},
      {"PF", iifPFM},                          {"Pf", iifPFM},
      {"P8", iifUnknow},                       {std::string(kPngSig, 8), iifPNG},
      {"\x89PNG\r\n\x1a\x0b", iifUnknow},      {"\xFF\xD8", iifJPG},
      {"\xFF\xD9", iifUnknow},                 {"RIFF", iifUnknow},
  };
  QTemporaryDir Dir;
  for (const TCase& C : kCases) {
    SCOPED_TRACE(C.Head);
    std::string Data = C.Head;
    Data.resize(10, '\0');
    const std::string P = Dir.path().toStdString() + "/f";
    std::ofstream(P, std::ios::binary) << Data;
    EXPECT_EQ(DetectImageFormat(P), C.Format);
    Data.resize(9);  // shorter than 10 bytes: never recognised
    std::ofstream(P, std::ios::binary | std::ios::trunc) << Data;
    EXPECT_EQ(DetectImageFormat(P), iifUnknow);
  }
  EXPECT_EQ(DetectImageFormat(Dir.path().toStdString() + "/missing"), iifUnknow);
}

TEST_F(QKLImageInfoFileTest, MissingFoldersAndUnknownFiles) {
  TImageInfo Info;
  Info.SetTag(7);
  EXPECT_FALSE(Info.ReadFromFile(FDir.path().toStdString() + "/missing.png"));
  ExpectCleared(Info);
  EXPECT_EQ(Info.FileName(), "");
  EXPECT_FALSE(Info.ReadFromFile(FDir.path().toStdString()));
  EXPECT_EQ(Info.FileName(), "");

  // A 9-byte file with an unknown extension: no reader, no signature.
  const std::string Short = Write("nine.dat", std::string_view("\x89PNG\r\n\x1a\n\0", 9));
  EXPECT_FALSE(Info.ReadFromFile(Short));
  ExpectCleared(Info);
  EXPECT_EQ(Info.FileName(), Short);

  // A FIFO exists but is no file to read: false without blocking.
  const std::string Fifo = FDir.path().toStdString() + "/pipe.png";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  EXPECT_FALSE(Info.ReadFromFile(Fifo));
  ExpectCleared(Info);
  EXPECT_EQ(Info.Tag(), 7);
}

TEST_F(QKLImageInfoFileTest, SignatureRescuesAWrongExtensionAndReadsClear) {
  const std::string Path = Write("photo.jpg", Png(640, 480, 8, 2));
  TImageInfo Info(Path);
  EXPECT_EQ(Info.Tag(), 0);
  ExpectFields(Info, {640, 480, 24, 0, 0, 0, 1, 0, iifPNG});
  EXPECT_EQ(Info.AspectRatioStr(), "4:3");
  EXPECT_EQ(Info.FileName(), Path);

  // A second read keeps nothing of the first but the tag.
  Info.SetTag(3);
  const std::string Dib = Write("scan.DIB", Bmp(100, -50, 8));
  EXPECT_TRUE(Info.ReadFromFile(Dib));
  ExpectFields(Info, {100, 50, 8, 0, 0, 0, 1, 100, iifBMP});
  EXPECT_EQ(Info.AspectRatioStr(), "2:1");
  EXPECT_EQ(Info.Tag(), 3);
  Info.Clear();
  ExpectCleared(Info);
  EXPECT_EQ(Info.FileName(), "");
  EXPECT_EQ(Info.Tag(), 3);

  // A text file named .ico: true, nothing read, no second pass.
  const std::string Ico = Write("x.ico", "just some text, not an icon");
  EXPECT_TRUE(Info.ReadFromFile(Ico));
  ExpectCleared(Info);
}

TEST(QKLImageInfoTest, JpegFrameAndJfifHeader) {
  TImageInfo Info;
  TBytes Hd = Jpeg(1920, 1080, 3, 1, 72);
  Hd.PadTo(352512);
  EXPECT_TRUE(Info.ReadFromBuffer(Hd, "jpg"));
  ExpectFields(Info, {1920, 1080, 24, 72, 72, 1, 1, 29, iifJPG});
  EXPECT_EQ(Info.AspectRatioStr(), "16:9");
  EXPECT_DOUBLE_EQ(Info.AspectRatioFactor(), 1920.0 / 1080.0);
  EXPECT_DOUBLE_EQ(Info.AspectRatio(), Info.AspectRatioFactor());
  EXPECT_EQ(Info.ResolutionHoriz(), 72);

  // Height 0: no quality, no aspect ratio, still a frame.
  EXPECT_TRUE(Info.ReadFromBuffer(Jpeg(100, 0, 1, 2, 28), "jpeg"));
  ExpectFields(Info, {100, 0, 8, 28, 28, 2, 1, 0, iifJPG});
  EXPECT_EQ(Info.AspectRatioStr(), "");

  // An unknown unit byte gives no unit; fill bytes before a marker are skipped.
  TBytes Fill;
  Fill.U8(0xFF).U8(0xD8).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xE0).BE16(16).Str(std::string_view("JFIF\0", 5));
  Fill.U8(1).U8(2).U8(7).BE16(300).BE16(200).U8(0).U8(0);
  Fill.U8(0xFF).U8(0xC2).BE16(11).U8(8).BE16(20).BE16(30).U8(1).U8(1).U8(0x11).U8(0).PadTo(200);
  EXPECT_TRUE(Info.ReadFromBuffer(Fill, "jpe"));
  ExpectFields(Info, {30, 20, 8, 300, 200, 0, 1, 57, iifJPG});
  EXPECT_EQ(Info.AspectRatioStr(), "3:2");

  // A 1x1 frame in a large file: the quality estimate is clamped.
  TBytes Tiny = Jpeg(1, 1, 3);
  Tiny.PadTo(20u * 1024 * 1024);
  EXPECT_TRUE(Info.ReadFromBuffer(Tiny, "jpg"));
  EXPECT_EQ(Info.Quality(), std::numeric_limits<int32_t>::max());
}

TEST(QKLImageInfoTest, JpegWalksThatFindNoFrame) {
  TImageInfo Info;
  // APP0 read, then only an arithmetic-coded frame (C9), which is skipped.
  TBytes NoFrame;
  NoFrame.U8(0xFF).U8(0xD8).U8(0xFF).U8(0xE0).BE16(16).Str(std::string_view("JFIF\0", 5)).U8(1).U8(1);
  NoFrame.U8(1).BE16(96).BE16(96).U8(0).U8(0);
  NoFrame.U8(0xFF).U8(0xC9).BE16(11).U8(8).BE16(20).BE16(30).U8(1).U8(1).U8(0x11).U8(0).PadTo(100);
  EXPECT_FALSE(Info.ReadFromBuffer(NoFrame, "jpg"));
  ExpectFields(Info, {0, 0, 0, 96, 96, 1, 0, 0, iifUnknow});

  // Lengths that cannot move the walk forward end it.
  TBytes ZeroLength;
  ZeroLength.U8(0xFF).U8(0xD8).U8(0xFF).U8(0xDB).BE16(0).Fill(4);
  ZeroLength.U8(0xFF).U8(0xC0).BE16(11).U8(8).BE16(20).BE16(30).U8(1).PadTo(64);
  EXPECT_FALSE(Info.ReadFromBuffer(ZeroLength, "jpg"));
  TBytes ShortApp0;
  ShortApp0.U8(0xFF).U8(0xD8).U8(0xFF).U8(0xE0).BE16(4).Fill(2);
  ShortApp0.U8(0xFF).U8(0xC0).BE16(11).U8(8).BE16(20).BE16(30).U8(1).PadTo(64);
  EXPECT_FALSE(Info.ReadFromBuffer(ShortApp0, "jpg"));
  EXPECT_EQ(Info.Width(), 0);

  // A segment length running past the end of the file.
  TBytes Past;
  Past.U8(0xFF).U8(0xD8).U8(0xFF).U8(0xE1).BE16(0xFFFF).PadTo(40);
  EXPECT_FALSE(Info.ReadFromBuffer(Past, "jpg"));
  // Eight bytes or fewer: never a JPEG.
  EXPECT_FALSE(Info.ReadFromBuffer(TBytes().U8(0xFF).U8(0xD8).U8(0xFF).U8(0xC0).PadTo(8), "jpg"));
}

TEST(QKLImageInfoTest, PngDepthByColourTypeAndSideModulo) {
  struct TCase {
    unsigned Depth, Type;
    int32_t ColorDepth;
  };
  const TCase kCases[] = {{1, 0, 1}, {16, 0, 16}, {8, 2, 24}, {16, 2, 48}, {4, 3, 4},
                          {8, 4, 16}, {8, 6, 32}, {16, 6, 64}, {8, 5, 8}};
  TImageInfo Info;
  for (const TCase& C : kCases) {
    SCOPED_TRACE(C.Type * 100 + C.Depth);
    EXPECT_TRUE(Info.ReadFromBuffer(Png(3, 2, C.Depth, C.Type), "png"));
    EXPECT_EQ(Info.ColorDepth(), C.ColorDepth);
    EXPECT_EQ(Info.Format(), iifPNG);
  }
  EXPECT_TRUE(Info.ReadFromBuffer(Png(70000, 10, 8, 6), "png"));
  EXPECT_EQ(Info.Width(), 4464);
  EXPECT_EQ(Info.Quality(), 0);
  // A side whose low half is 0 fails (65536 wide); the count stays.
  EXPECT_FALSE(Info.ReadFromBuffer(Png(65536, 10, 8, 6), "png"));
  ExpectFields(Info, {0, 10, 32, 0, 0, 0, 1, 0, iifUnknow});
}

TEST(QKLImageInfoTest, BmpHeights) {
  TImageInfo Info;
  EXPECT_TRUE(Info.ReadFromBuffer(Bmp(640, -480, 24), "bmp"));
  ExpectFields(Info, {640, 480, 24, 0, 0, 0, 1, 100, iifBMP});
  EXPECT_TRUE(Info.ReadFromBuffer(Bmp(1, std::numeric_limits<int32_t>::min(), 1), "bmp"));
  EXPECT_EQ(Info.Height(), std::numeric_limits<int32_t>::max());
  // Sizes are not tested: a negative width stays, and no aspect ratio.
  EXPECT_TRUE(Info.ReadFromBuffer(Bmp(-5, 5, 8), "bmp"));
  EXPECT_EQ(Info.Width(), -5);
  EXPECT_EQ(Info.AspectRatioStr(), "");
  // An info header cut short fails.
  TBytes Cut = Bmp(640, 480, 24);
  EXPECT_FALSE(Info.ReadFromBuffer(std::span<const uint8_t>(Cut.Data().data(), 53), "bmp"));
  ExpectCleared(Info);
}

TEST(QKLImageInfoTest, GifFramesAtLeftPositionZero) {
  TImageInfo Info;
  EXPECT_TRUE(Info.ReadFromBuffer(Gif("GIF87a", 32, 16, 1), "gif"));
  ExpectFields(Info, {32, 16, 2, 0, 0, 0, 1, 100, iifGIF});
  EXPECT_TRUE(Info.ReadFromBuffer(Gif("GIF89a", 32, 16, 12), "gif"));
  EXPECT_EQ(Info.ImageCount(), 12);
  // Frames placed elsewhere are not counted.
  EXPECT_TRUE(Info.ReadFromBuffer(Gif("GIF89a", 32, 16, 3, 5), "gif"));
  EXPECT_EQ(Info.ImageCount(), 0);

  // 2C 00 00 inside the global colour table is skipped with the table.
  TBytes InTable;
  InTable.Str("GIF89a").LE16(4).LE16(4).U8(0x80).U8(0).U8(0).U8(0x2C).U8(0).U8(0).Fill(3).U8(0x3B);
  EXPECT_TRUE(Info.ReadFromBuffer(InTable, "gif"));
  EXPECT_EQ(Info.ImageCount(), 0);

  // A separator across the border of two scan chunks counts once; the
  // count does not depend on where the chunks fall.
  for (size_t At : {size_t(256 * 1024 - 1), size_t(256 * 1024), size_t(256 * 1024 + 1), size_t(512 * 1024 - 2)}) {
    SCOPED_TRACE(At);
    TBytes Big;
    Big.Str("GIF89a").LE16(4).LE16(4).U8(0).U8(0).U8(0);  // no colour table: the scan starts at 13
    Big.PadTo(13 + At);
    Big.U8(0x2C).U8(0).U8(0).U8(0x2C).U8(0).U8(0).PadTo(13 + 600 * 1024);
    EXPECT_TRUE(Info.ReadFromBuffer(Big, "gif"));
    EXPECT_EQ(Info.ImageCount(), 2);
  }

  EXPECT_FALSE(Info.ReadFromBuffer(TBytes().Str("GIF88a").LE16(4).LE16(4).PadTo(20), "gif"));
  // Zero width: counted and kept, but not a GIF.
  EXPECT_FALSE(Info.ReadFromBuffer(Gif("GIF89a", 0, 16, 2), "gif"));
  ExpectFields(Info, {0, 16, 2, 0, 0, 0, 2, 100, iifUnknow});
}

TEST(QKLImageInfoTest, TiffFirstDirectoryValues) {
  TImageInfo Info;
  // Big-endian, BitsPerSample 8,8,8 at an offset, rational resolutions, inch.
  const uint32_t Extra = TiffExtraOffset(7);
  TBytes Data;
  Data.BE16(8).BE16(8).BE16(8).BE32(300).BE32(1).BE32(601).BE32(2);
  const TBytes Be = Tiff(true,
                         {{256, 3, 1, 640}, {257, 4, 1, 480}, {258, 3, 3, Extra}, {262, 3, 1, 2},
                          {282, 5, 1, Extra + 6}, {283, 5, 1, Extra + 14}, {296, 3, 1, 2}},
                         0, Data);
  EXPECT_TRUE(Info.ReadFromBuffer(Be, "tif"));
  ExpectFields(Info, {640, 480, 24, 300, 300, 1, 1, 0, iifTIFF});  // 601/2 rounds half to even

  // Little-endian, centimetre, one sample, two pages.
  TBytes Page2;
  Page2.LE16(1).LE16(256).LE16(3).LE32(1).LE32(5).LE32(0);
  const TBytes Le = Tiff(false, {{256, 4, 1, 20}, {257, 3, 1, 10}, {258, 3, 1, 16}, {296, 3, 1, 3}},
                         TiffExtraOffset(4), Page2);
  EXPECT_TRUE(Info.ReadFromBuffer(Le, "tiff"));
  ExpectFields(Info, {20, 10, 16, 0, 0, 2, 2, 0, iifTIFF});

  // Odd fields: BYTE samples inside the value field (two 16-bit numbers
  // fit there: low bytes 8 and 8), a zero denominator, a rational above
  // the 32-bit range, an unknown unit, an absurd sample count at an
  // offset outside the file.
  TBytes Rats;
  Rats.LE32(7).LE32(0).LE32(0xFFFFFFFF).LE32(1);
  const uint32_t R0 = TiffExtraOffset(5);
  const TBytes Odd =
      Tiff(false, {{256, 3, 1, 5}, {257, 3, 1, 5}, {258, 1, 3, 0x00080808}, {282, 5, 1, R0}, {283, 5, 1, R0 + 8}},
           0, Rats);
  EXPECT_TRUE(Info.ReadFromBuffer(Odd, "tif"));
  ExpectFields(Info, {5, 5, 16, 0, std::numeric_limits<int32_t>::max(), 0, 1, 0, iifTIFF});
  const TBytes Absurd = Tiff(false, {{256, 3, 1, 5}, {257, 3, 1, 5}, {258, 3, 0xFFFFFFFF, 0xFFFFFFF0}, {296, 3, 1, 9}}, 0);
  EXPECT_TRUE(Info.ReadFromBuffer(Absurd, "tif"));
  ExpectFields(Info, {5, 5, 0, 0, 0, 0, 1, 0, iifTIFF});
}

TEST(QKLImageInfoTest, TiffDirectoryChain) {
  TImageInfo Info;
  // The directory points to itself: the count stops after 100000.
  const TBytes Loop = Tiff(false, {{256, 3, 1, 64}, {257, 3, 1, 32}}, 8);
  EXPECT_FALSE(Info.ReadFromBuffer(Loop, "tif"));
  ExpectFields(Info, {64, 32, 0, 0, 0, 0, 100001, 0, iifUnknow});
  EXPECT_EQ(Info.AspectRatioStr(), "2:1");  // kept values still give a ratio

  // A next offset beyond the end counts once and ends the chain.
  const TBytes Dangling = Tiff(true, {{256, 3, 1, 64}, {257, 3, 1, 32}}, 0x7FFFFFF0);
  EXPECT_TRUE(Info.ReadFromBuffer(Dangling, "tif"));
  EXPECT_EQ(Info.ImageCount(), 2);

  // First IFD outside the file, and no sides: not a TIFF.
  TBytes Outside;
  Outside.Str("II").LE16(42).LE32(0xFFFFFF00).PadTo(16);
  EXPECT_FALSE(Info.ReadFromBuffer(Outside, "tif"));
  ExpectFields(Info, {0, 0, 0, 0, 0, 0, 1, 0, iifUnknow});
  EXPECT_FALSE(Info.ReadFromBuffer(TBytes().Str("II").LE16(43).LE32(8).PadTo(16), "tif"));
}

namespace {

struct TIconImage {
  uint8_t W, H;
  uint16_t DirBits;  // the directory's bit count (ICO) or hot-spot y (CUR)
  std::vector<uint8_t> Data;
};

std::vector<uint8_t> DibHeader(int32_t AWidth, int32_t AHeight, unsigned ABits) {
  TBytes B;
  B.LE32(40).LE32(static_cast<uint32_t>(AWidth)).LE32(static_cast<uint32_t>(AHeight * 2)).LE16(1).LE16(ABits);
  B.Fill(24);
  return B.Data();
}

TBytes Icon(unsigned AType, const std::vector<TIconImage>& AImages) {
  TBytes B;
  B.LE16(0).LE16(AType).LE16(static_cast<unsigned>(AImages.size()));
  uint32_t Offset = static_cast<uint32_t>(6 + 16 * AImages.size());
  for (const TIconImage& I : AImages) {
    B.U8(I.W).U8(I.H).U8(0).U8(0).LE16(AType == 2 ? 3 : 1).LE16(I.DirBits);
    B.LE32(static_cast<uint32_t>(I.Data.size())).LE32(Offset);
    Offset += static_cast<uint32_t>(I.Data.size());
  }
  for (const TIconImage& I : AImages) B.Str(std::string_view(reinterpret_cast<const char*>(I.Data.data()), I.Data.size()));
  return B;
}

}  // namespace

TEST(QKLImageInfoTest, IconDirectory) {
  TImageInfo Info;
  // 16x16 with 8 bits in the directory, then 256x256 (bytes of 0) as PNG
  // with no bit count in the directory: the widest image, bits from IHDR.
  const TBytes Ico = Icon(1, {{16, 16, 8, DibHeader(16, 16, 8)}, {0, 0, 0, Png(256, 256, 8, 6).Data()}});
  EXPECT_TRUE(Info.ReadFromBuffer(Ico, "ico"));
  ExpectFields(Info, {256, 256, 32, 0, 0, 0, 2, 100, iifICO});
  EXPECT_EQ(Info.AspectRatioStr(), "1:1");

  // Equal widths: the first one wins. Bits from the BITMAPINFOHEADER when
  // the directory says 0; a bit count outside the pixel formats gives 0.
  const TBytes Same = Icon(1, {{32, 32, 0, DibHeader(32, 32, 4)}, {32, 32, 32, DibHeader(32, 32, 32)}});
  EXPECT_TRUE(Info.ReadFromBuffer(Same, "ico"));
  ExpectFields(Info, {32, 32, 4, 0, 0, 0, 2, 100, iifICO});
  EXPECT_TRUE(Info.ReadFromBuffer(Icon(1, {{48, 24, 2, DibHeader(48, 24, 2)}}), "ico"));
  EXPECT_EQ(Info.ColorDepth(), 0);

  // A cursor's directory holds the hot spot: bits always from the image.
  const TBytes Cur = Icon(2, {{32, 32, 17, DibHeader(32, 32, 1)}});
  EXPECT_TRUE(Info.ReadFromBuffer(Cur, "cur"));
  ExpectFields(Info, {32, 32, 1, 0, 0, 0, 1, 100, iifCUR});

  // The signature chooses the reader for an icon with another extension.
  EXPECT_TRUE(Info.ReadFromBuffer(Cur, "bin"));
  EXPECT_EQ(Info.Format(), iifCUR);
}

TEST(QKLImageInfoTest, BrokenIconsFail) {
  TImageInfo Info;
  TBytes Outside = Icon(1, {{16, 16, 8, DibHeader(16, 16, 8)}});
  std::vector<uint8_t> D = Outside.Data();
  D[6 + 12] = 0xF0;  // image offset far beyond the end
  EXPECT_FALSE(Info.ReadFromBuffer(D, "ico"));
  ExpectCleared(Info);

  D = Outside.Data();
  D[6 + 8] = 0xFF;  // image size beyond the end
  D[6 + 9] = 0xFF;
  EXPECT_FALSE(Info.ReadFromBuffer(D, "ico"));

  // No images; a directory longer than the file; an unreadable image header.
  EXPECT_FALSE(Info.ReadFromBuffer(TBytes().LE16(0).LE16(1).LE16(0).PadTo(22), "ico"));
  EXPECT_FALSE(Info.ReadFromBuffer(TBytes().LE16(0).LE16(1).LE16(500).PadTo(64), "ico"));
  std::vector<uint8_t> Junk(40, 0x55);
  EXPECT_FALSE(Info.ReadFromBuffer(Icon(1, {{16, 16, 0, Junk}}), "ico"));
  ExpectCleared(Info);
}

TEST(QKLImageInfoTest, PsdHeader) {
  TImageInfo Info;
  TBytes Psd;
  Psd.Str("8BPS").BE16(1).Fill(6).BE16(3).BE32(600).BE32(800).BE16(16).BE16(3);
  EXPECT_TRUE(Info.ReadFromBuffer(Psd, "psd"));
  ExpectFields(Info, {800, 600, 16, 0, 0, 0, 1, 0, iifPSD});
  EXPECT_EQ(Info.AspectRatioStr(), "4:3");
  EXPECT_TRUE(Info.ReadFromBuffer(Psd, "pdd"));
  EXPECT_FALSE(Info.ReadFromBuffer(std::span<const uint8_t>(Psd.Data().data(), 25), "psd"));
  ExpectCleared(Info);
}

TEST(QKLImageInfoTest, NetpbmHeaders) {
  struct TCase {
    const char* Name;
    std::string Text;
    TExpect E;
  };
  const TCase kCases[] = {
      {"pam", "P7\nWIDTH 227\nHEIGHT 149\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n",
       {227, 149, 3, 0, 0, 0, 1, 100, iifPAM}},
      {"pam-no-depth", "P7\nWIDTH 4\nHEIGHT 2\nMAXVAL 255\nENDHDR\n", {4, 2, 32, 0, 0, 0, 1, 100, iifPAM}},
      {"ppm16", "P6\n640 480\n65535\n", {640, 480, 32, 0, 0, 0, 1, 100, iifPPM}},
      {"ppm8", "P3 4 3 255 1 2 3", {4, 3, 24, 0, 0, 0, 1, 100, iifPPM}},
      {"pgm16", "P5 8 8 256\n", {8, 8, 16, 0, 0, 0, 1, 100, iifPGM}},
      {"pgm-comments", "P2\n# made by hand\n4 # width\n\t3 #height\n15\n", {4, 3, 8, 0, 0, 0, 1, 100, iifPGM}},
      {"pbm", "P4\n16 8\n\x01\x02", {16, 8, 1, 0, 0, 0, 1, 100, iifPBM}},
      {"pfm", "PF\n3 2\n-1.0\n", {3, 2, 1, 0, 0, 0, 1, 100, iifPFM}},
      {"nul-ends-text", std::string("P5 7 \0 9 255", 12), {7, 0, 8, 0, 0, 0, 1, 100, iifPGM}},
  };
  TImageInfo Info;
  for (const TCase& C : kCases) {
    SCOPED_TRACE(C.Name);
    std::string Text = C.Text;
    if (Text.size() < 8) Text.resize(8, ' ');
    const std::span<const uint8_t> Bytes(reinterpret_cast<const uint8_t*>(Text.data()), Text.size());
    EXPECT_TRUE(Info.ReadFromBuffer(Bytes, "pnm"));
    ExpectFields(Info, C.E);
  }
  const std::string Bad = "P9 4 4 255\n";
  EXPECT_FALSE(Info.ReadFromBuffer(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Bad.data()), Bad.size()), "ppm"));
  ExpectCleared(Info);
  const std::string Tiny = "P6 1 1";
  EXPECT_FALSE(Info.ReadFromBuffer(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Tiny.data()), Tiny.size()), "ppm"));
}

namespace {

struct TFixture {
  std::string Name;
  std::string Format;
  TExpect E;
  std::string Aspect;
};

const char* const kFormatNames[] = {"iifUnknow", "iifJPG", "iifPNG", "iifBMP", "iifGIF",
                                    "iifTIFF",   "iifICO", "iifCUR", "iifPSD", "iifTGA",
                                    "iifPBM",    "iifPGM", "iifPPM", "iifPAM", "iifPFM"};

// expected.tsv is written by scripts/image_fixture_expected.py from the
// header fields of each file.
std::vector<TFixture> LoadFixtures() {
  std::vector<TFixture> Out;
  std::ifstream In(std::string(TALLY_FIXTURES_DIR) + "/images/expected.tsv");
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.empty() || Line[0] == '#') continue;
    std::vector<std::string> F;
    size_t Start = 0;
    for (size_t Tab; (Tab = Line.find('\t', Start)) != std::string::npos; Start = Tab + 1)
      F.push_back(Line.substr(Start, Tab - Start));
    F.push_back(Line.substr(Start));
    if (F.size() != 11) continue;
    TFixture X;
    X.Name = F[0];
    X.Format = F[1];
    X.E = {std::stoi(F[2]), std::stoi(F[3]), std::stoi(F[4]), std::stoi(F[5]), std::stoi(F[6]),
           std::stoi(F[7]), std::stoi(F[8]), std::stoi(F[9]), iifUnknow};
    for (int32_t K = 0; K <= iifPFM; ++K)
      if (X.Format == kFormatNames[K]) X.E.Format = static_cast<TImageInfoFormat>(K);
    X.Aspect = F[10];
    Out.push_back(X);
  }
  return Out;
}

std::vector<uint8_t> ReadAll(const std::string& APath) {
  std::ifstream In(APath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(QKLImageInfoTest, RealFilesGiveTheirHeaderValues) {
  const std::vector<TFixture> Fixtures = LoadFixtures();
  ASSERT_GE(Fixtures.size(), 14u);
  for (const TFixture& X : Fixtures) {
    SCOPED_TRACE(X.Name);
    ASSERT_NE(X.E.Format, iifUnknow);
    const std::string Path = std::string(TALLY_FIXTURES_DIR) + "/images/" + X.Name;
    TImageInfo Info;
    EXPECT_TRUE(Info.ReadFromFile(Path));
    ExpectFields(Info, X.E);
    EXPECT_EQ(Info.AspectRatioStr(), X.Aspect);
    EXPECT_EQ(DetectImageFormat(Path), X.E.Format);
  }
}

// Every prefix of every real file (a file cut off anywhere) reads without a
// fault and leaves the fields in a consistent, repeatable state.
TEST(QKLImageInfoTest, EveryPrefixOfARealFileIsSafe) {
  for (const TFixture& X : LoadFixtures()) {
    SCOPED_TRACE(X.Name);
    const std::vector<uint8_t> Data = ReadAll(std::string(TALLY_FIXTURES_DIR) + "/images/" + X.Name);
    const std::string Ext = X.Name.substr(X.Name.rfind('.') + 1);
    ASSERT_FALSE(Data.empty());
    TImageInfo A, B;
    for (size_t N = 0; N <= Data.size(); ++N) {
      const std::span<const uint8_t> Prefix(Data.data(), N);
      const bool Ok = A.ReadFromBuffer(Prefix, Ext);
      if (A.Format() != iifUnknow) {
        ASSERT_TRUE(Ok) << N;
      }
      const bool HasSides = A.Width() >= 1 && A.Height() >= 1;
      ASSERT_EQ(A.AspectRatioStr().empty(), !HasSides) << N;
      ASSERT_EQ(A.AspectRatioFactor() >= 1.0, HasSides) << N;
      ASSERT_GE(A.ImageCount(), 0) << N;
      ASSERT_GE(A.Quality(), 0) << N;
      ASSERT_EQ(A.FileName(), "");
      // Same bytes, same answer (no value comes from outside the prefix).
      ASSERT_EQ(B.ReadFromBuffer(Prefix, Ext), Ok) << N;
      ASSERT_EQ(std::make_tuple(A.Width(), A.Height(), A.ColorDepth(), A.ImageCount(), A.ResolutionX()),
                std::make_tuple(B.Width(), B.Height(), B.ColorDepth(), B.ImageCount(), B.ResolutionX()))
          << N;
    }
    ExpectFields(A, X.E);
  }
}
