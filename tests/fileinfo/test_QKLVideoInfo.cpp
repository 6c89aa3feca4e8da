#include "fileinfo/QKLVideoInfo.h"

#include "fileinfo/QKLBinaryReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <tuple>

using namespace tally;

namespace {

std::string BE16(unsigned AValue) {
  return {static_cast<char>(AValue >> 8), static_cast<char>(AValue)};
}
std::string BE32(uint32_t AValue) { return BE16(AValue >> 16) + BE16(AValue & 0xFFFF); }
std::string BE64(uint64_t AValue) { return BE32(uint32_t(AValue >> 32)) + BE32(uint32_t(AValue)); }
std::string LE32(uint32_t AValue) {
  std::string S;
  for (int I = 0; I < 4; ++I) S.push_back(static_cast<char>(AValue >> (8 * I)));
  return S;
}
std::string DoubleBE(double AValue) { return BE64(std::bit_cast<uint64_t>(AValue)); }
std::string Zeros(size_t ACount) { return std::string(ACount, '\0'); }

std::span<const uint8_t> Bytes(const std::string& AData) {
  return {reinterpret_cast<const uint8_t*>(AData.data()), AData.size()};
}

// --- MP4 boxes -------------------------------------------------------------

std::string Box(std::string_view AName, const std::string& APayload) {
  return BE32(static_cast<uint32_t>(8 + APayload.size())) + std::string(AName) + APayload;
}
std::string Ftyp(std::string_view ABrand) { return Box("ftyp", std::string(ABrand) + Zeros(4) + "isom"); }
std::string Mvhd(uint32_t ATimescale, uint32_t ADuration) {
  return Box("mvhd", Zeros(4) + Zeros(8) + BE32(ATimescale) + BE32(ADuration) + Zeros(80));
}
std::string MvhdV1(uint32_t ATimescale, uint64_t ADuration) {
  return Box("mvhd", std::string(1, '\1') + Zeros(3) + Zeros(16) + BE32(ATimescale) + BE64(ADuration) + Zeros(80));
}
std::string Tkhd(unsigned AWidth, unsigned AHeight, bool AVersion1 = false) {
  const std::string Head = AVersion1 ? std::string(1, '\1') + Zeros(3) + Zeros(32) : Zeros(4) + Zeros(20);
  return Box("tkhd", Head + Zeros(52) + BE16(AWidth) + Zeros(2) + BE16(AHeight) + Zeros(2));
}
std::string Stsz(uint32_t ACount) { return Box("stsz", Zeros(4) + BE32(0) + BE32(ACount)); }
std::string Stz2(uint32_t ACount) { return Box("stz2", Zeros(8) + BE32(ACount)); }
std::string Trak(const std::string& ATkhd, const std::string& ASampleSizes) {
  return Box("trak", ATkhd + Box("mdia", Box("mdhd", Zeros(24)) + Box("minf", Box("stbl", ASampleSizes))));
}
// ftyp with the brand, a media data box, then the movie box.
std::string Mp4(std::string_view ABrand, const std::string& AMoovChildren) {
  return Ftyp(ABrand) + Box("mdat", Zeros(16)) + Box("moov", AMoovChildren);
}

// --- AVI and FLV -----------------------------------------------------------

std::string Avi(uint32_t AMicroSecPerFrame, uint32_t AFrames, uint32_t AWidth, uint32_t AHeight) {
  std::string S = "RIFF" + LE32(1000) + "AVI LIST" + LE32(200) + "hdrlavih" + LE32(56);
  S += LE32(AMicroSecPerFrame) + Zeros(12) + LE32(AFrames) + Zeros(12) + LE32(AWidth) + LE32(AHeight);
  return S + Zeros(16);
}

// The onMetaData entry of a number: name length, name, type 0, double.
std::string FlvNumber(std::string_view AName, double AValue) {
  return BE16(static_cast<unsigned>(AName.size())) + std::string(AName) + std::string(1, '\0') + DoubleBE(AValue);
}
// FLV header with the flags, previous tag size, script tag header and the
// onMetaData array of the entries.
std::string Flv(unsigned AFlags, const std::string& AEntries, char AVersion = '\1') {
  std::string S = std::string("FLV") + AVersion + static_cast<char>(AFlags) + BE32(9) + BE32(0);
  S += std::string(1, '\x12') + Zeros(10);  // script tag: type, data size, time stamps, stream id
  S += std::string(1, '\x02') + BE16(10) + "onMetaData" + std::string(1, '\x08') + BE32(4);
  return S + AEntries + Zeros(3);
}

struct TExpect {
  bool Result;
  TVideoInfoFormat Format;
  int32_t Width, Height, Duration;
  double DurationExact, FPS;
  int32_t StreamKind;
  std::string Aspect;
};

void ExpectFields(const TVideoInfo& AInfo, const TExpect& E) {
  EXPECT_EQ(AInfo.Format(), E.Format);
  EXPECT_EQ(AInfo.Width(), E.Width);
  EXPECT_EQ(AInfo.Height(), E.Height);
  EXPECT_EQ(AInfo.Duration(), E.Duration);
  EXPECT_DOUBLE_EQ(AInfo.DurationExact(), E.DurationExact);
  EXPECT_DOUBLE_EQ(AInfo.FramesPerSecond(), E.FPS);
  EXPECT_EQ(AInfo.StreamKind(), E.StreamKind);
  EXPECT_EQ(AInfo.AspectRatioStr(), E.Aspect);
}

void ExpectCleared(const TVideoInfo& AInfo) {
  ExpectFields(AInfo, {false, vifUnknown, 0, 0, 0, 0.0, 0.0, 0, ""});
  EXPECT_EQ(AInfo.AspectRatioFactor(), 0.0);
}

bool Read(TVideoInfo& AInfo, const std::string& AData, std::string_view AExt) {
  return AInfo.ReadFromBuffer(Bytes(AData), AExt);
}

std::string WriteFile(const QTemporaryDir& ADir, const std::string& AName, const std::string& AData) {
  const std::string P = ADir.path().toStdString() + "/" + AName;
  std::ofstream(P, std::ios::binary).write(AData.data(), static_cast<std::streamsize>(AData.size()));
  return P;
}

}  // namespace

TEST(QKLVideoInfoTest, DetectsFormatsByFirstTwelveBytes) {
  struct TCase {
    std::string Head;
    TVideoInfoFormat Format;
  };
  const TCase kCases[] = {
      {"\x1A\x45\xDF\xA3", vifMKV},
      {"\x1A\x45\xDF\xA4", vifUnknown},
      {"FLV\x01", vifFLV},
      {"FLX\x01", vifUnknown},
      {"RIFF" + LE32(0) + "AVI ", vifAVI},
      {"RIFF" + LE32(0) + "WAVE", vifUnknown},
      {BE32(24) + "ftypisom", vifMP4},
      {BE32(24) + "ftypmp42", vifMP4},
      {BE32(24) + "ftypMSNV", vifMP4},
      {BE32(24) + "ftypmp41", vifUnknown},
      {BE32(24) + "ftypM4V ", vifUnknown},
      {BE32(24) + "ftypiso2", vifUnknown},
      {BE32(20) + "ftypqt  ", vifUnknown},
      {BE32(24) + "ftypavc1", vifUnknown},
      // The brand test comes after the first-byte tests, whatever byte 0 is,
      // but a failed first-byte test ends the detection at once.
      {"FLV\x01" "ftypisom", vifMP4},
      {"RIFFftypisom", vifUnknown},
  };
  for (const TCase& C : kCases) {
    SCOPED_TRACE(C.Head);
    std::string Data = C.Head;
    Data.resize(12, '\0');
    TBinaryReader R(Bytes(Data));
    EXPECT_EQ(DetectVideoFormat(R), C.Format);
    Data.resize(11);  // shorter than 12 bytes: never recognised
    TBinaryReader Short(Bytes(Data));
    EXPECT_EQ(DetectVideoFormat(Short), vifUnknown);
  }
  QTemporaryDir Dir;
  EXPECT_EQ(DetectVideoFormat(Dir.path().toStdString() + "/missing.mp4"), vifUnknown);
  EXPECT_EQ(DetectVideoFormat(WriteFile(Dir, "x.avi", Avi(1, 1, 1, 1))), vifAVI);
}

TEST(QKLVideoInfoTest, AviMainHeader) {
  TVideoInfo Info;
  EXPECT_TRUE(Read(Info, Avi(40000, 250, 720, 576), "avi"));
  ExpectFields(Info, {true, vifAVI, 720, 576, 10, 10.0, 25.0, 0, "5:4"});
  EXPECT_DOUBLE_EQ(Info.AspectRatioFactor(), 1.25);
  EXPECT_DOUBLE_EQ(Info.AspectRatio(), 1.25);
  EXPECT_DOUBLE_EQ(Info.FPS(), 25.0);

  // No frame time: no rate and no playing time, but still read.
  EXPECT_TRUE(Read(Info, Avi(0, 250, 640, 480), "AVI"));
  ExpectFields(Info, {true, vifAVI, 640, 480, 0, 0.0, 0.0, 0, "4:3"});

  // 33,367 us per frame over 7 frames: 0.233569 s, rounds to 0.
  EXPECT_TRUE(Read(Info, Avi(33367, 7, 320, 240), "avi"));
  EXPECT_EQ(Info.Duration(), 0);
  EXPECT_DOUBLE_EQ(Info.DurationExact(), 7 / (1000000.0 / 33367));

  // A file cut inside the height field: the height counts as 0, no ratio.
  std::string Cut = Avi(40000, 25, 720, 576);
  Cut.resize(70);
  EXPECT_TRUE(Read(Info, Cut, "avi"));
  ExpectFields(Info, {true, vifAVI, 720, 0, 1, 1.0, 25.0, 0, ""});

  // The RIFF form must be AVI.
  std::string Wave = Avi(40000, 25, 720, 576);
  Wave.replace(8, 4, "WAVE");
  EXPECT_FALSE(Read(Info, Wave, "avi"));
  ExpectCleared(Info);
}

TEST(QKLVideoInfoTest, Mp4MovieAndTrackHeaders) {
  TVideoInfo Info;
  // The worked example: 12.345 s, one 1920 x 1080 track of 300 samples,
  // followed by an audio track (0 x 0) with its own sample count.
  const std::string Video = Trak(Tkhd(1920, 1080), Stsz(300));
  const std::string Audio = Trak(Tkhd(0, 0), Stsz(531));
  EXPECT_TRUE(Read(Info, Mp4("isom", Mvhd(1000, 12345) + Video + Audio), "mp4"));
  ExpectFields(Info, {true, vifMP4, 1920, 1080, 12, 12.345, 300 / 12.345, 0, "16:9"});

  // Version 1 headers, a compact sample-size box, the movie header after
  // the tracks.
  EXPECT_TRUE(Read(Info, Mp4("mp42", Trak(Tkhd(720, 576, true), Stz2(250)) + MvhdV1(90000, 900000)), "MP4"));
  ExpectFields(Info, {true, vifMP4, 720, 576, 10, 10.0, 25.0, 0, "5:4"});

  // The sides are the largest of all tracks; the count that of the last
  // visual track.
  EXPECT_TRUE(Read(Info, Mp4("isom", Mvhd(600, 1200) + Trak(Tkhd(640, 200), Stsz(10)) +
                                         Trak(Tkhd(320, 480), Stsz(48)) + Audio),
                   "mov"));
  ExpectFields(Info, {true, vifMP4, 640, 480, 2, 2.0, 24.0, 0, "4:3"});

  // A movie of 0.4 s rounds to 0: not read, but the sides stay (and with
  // them the ratio); so does the rate, which needs only the exact time.
  EXPECT_FALSE(Read(Info, Mp4("isom", Mvhd(1000, 400) + Video), "mp4"));
  ExpectFields(Info, {false, vifUnknown, 1920, 1080, 0, 0.4, 750.0, 0, "16:9"});

  // No movie header: no time and no rate.
  EXPECT_FALSE(Read(Info, Mp4("isom", Video), "mp4"));
  ExpectFields(Info, {false, vifUnknown, 1920, 1080, 0, 0.0, 0.0, 0, "16:9"});

  // A timescale of 0 gives no time.
  EXPECT_FALSE(Read(Info, Mp4("isom", Mvhd(0, 1000) + Video), "mp4"));
  EXPECT_EQ(Info.DurationExact(), 0.0);
}

TEST(QKLVideoInfoTest, Mp4HugeDurationIsClamped) {
  TVideoInfo Info;
  EXPECT_TRUE(Read(Info, Mp4("isom", MvhdV1(1, std::numeric_limits<uint64_t>::max())), "mp4"));
  EXPECT_EQ(Info.Duration(), std::numeric_limits<int32_t>::max());
  EXPECT_DOUBLE_EQ(Info.DurationExact(), 18446744073709551615.0);
}

TEST(QKLVideoInfoTest, Mp4MajorBrands) {
  struct TCase {
    const char* Brand;
    bool Read;
    bool BySignature;  // recognised as MP4 under another extension
  };
  const TCase kCases[] = {
      {"isom", true, true}, {"mp42", true, true},  {"MSNV", true, true},  {"qt  ", true, false},
      {"avc1", true, false}, {"f4v ", true, false}, {"M4V ", false, false}, {"mp41", false, false},
      {"iso2", false, false},
  };
  const std::string Moov = Mvhd(1000, 2000) + Trak(Tkhd(64, 48), Stsz(30));
  for (const TCase& C : kCases) {
    SCOPED_TRACE(C.Brand);
    const std::string File = Mp4(C.Brand, Moov);
    TVideoInfo Info;
    EXPECT_EQ(Read(Info, File, "mp4"), C.Read);
    if (C.Read) {
      ExpectFields(Info, {true, vifMP4, 64, 48, 2, 2.0, 15.0, 0, "4:3"});
    } else {
      ExpectCleared(Info);  // refused before any box is read
    }
    EXPECT_EQ(Read(Info, File, "dat"), C.BySignature);
  }
}

TEST(QKLVideoInfoTest, Mp4MovieBoxFoundAfterABoxOfSizeZero) {
  const std::string Moov = Box("moov", Mvhd(1000, 3000) + Trak(Tkhd(320, 240), Stsz(75)));
  const TExpect Found{true, vifMP4, 320, 240, 3, 3.0, 25.0, 0, "4:3"};
  TVideoInfo Info;
  // A top-level box of size 0 ends the first walk; the search for "moov"
  // leads to the movie box behind it.
  const std::string ZeroSized = Ftyp("isom") + BE32(0) + "mdat" + Zeros(100) + Moov;
  EXPECT_TRUE(Read(Info, ZeroSized, "mp4"));
  ExpectFields(Info, Found);

  // A box of size 1 (64-bit size) leaves the walk one byte further on,
  // among bytes that name nothing; the search rescues it the same way.
  const std::string LargeSize = Ftyp("isom") + BE32(1) + "mdat" + BE64(24) + Zeros(8) + Moov;
  EXPECT_TRUE(Read(Info, LargeSize, "mp4"));
  ExpectFields(Info, Found);

  // The first "moov" bytes win, even inside other data: the walk from
  // there finds nothing.
  const std::string Decoy = Ftyp("isom") + BE32(0) + "mdat" + "xxxxmoov" + Zeros(100) + Moov;
  EXPECT_FALSE(Read(Info, Decoy, "mp4"));
}

// The search reads pieces of 1 MiB; a "moov" across a piece boundary is
// still found, from memory and from a file.
TEST(QKLVideoInfoTest, Mp4SearchFindsMoovAcrossPieces) {
  constexpr size_t kPiece = 1u << 20;
  const std::string Head = Ftyp("isom") + BE32(0) + "mdat";
  const std::string Moov = Box("moov", Mvhd(10, 25) + Trak(Tkhd(16, 16), Stsz(5)));
  QTemporaryDir Dir;
  for (size_t At : {kPiece - 4, kPiece - 3, kPiece - 2, kPiece - 1, kPiece, kPiece + 1}) {
    SCOPED_TRACE(At);
    // The name "moov" starts at At, its box 4 bytes earlier.
    const std::string File = Head + std::string(At - 4 - Head.size(), 'x') + Moov;
    TVideoInfo Info;
    EXPECT_TRUE(Read(Info, File, "mp4"));
    EXPECT_EQ(Info.Duration(), 2);  // 2.5 s rounds to even
    EXPECT_DOUBLE_EQ(Info.FramesPerSecond(), 2.0);
    TVideoInfo FromFile;
    EXPECT_TRUE(FromFile.ReadFromFile(WriteFile(Dir, "big.mp4", File)));
    EXPECT_DOUBLE_EQ(FromFile.DurationExact(), 2.5);
  }
}

TEST(QKLVideoInfoTest, Mp4WalkEndsOnBrokenSizes) {
  TVideoInfo Info;
  // Child sizes far beyond their parent and the file, boxes of size 1
  // everywhere, a movie box smaller than its header: every walk ends.
  const std::string Huge = Ftyp("isom") + BE32(0xFFFFFFF0) + "moov" + Mvhd(1000, 5000);
  EXPECT_TRUE(Read(Info, Huge, "mp4"));
  EXPECT_EQ(Info.Duration(), 5);
  std::string Ones = Ftyp("isom");
  for (int I = 0; I < 2000; ++I) Ones += BE32(1) + "moov";
  EXPECT_FALSE(Read(Info, Ones, "mp4"));
  // The first child is read before the end test, even when it starts
  // beyond the end of a box smaller than its own header.
  EXPECT_TRUE(Read(Info, Ftyp("isom") + BE32(4) + "moov" + Mvhd(1000, 5000), "mp4"));
  EXPECT_EQ(Info.Duration(), 5);
  // A movie header cut off after its timescale: the duration reads as 0.
  const std::string Cut = Ftyp("isom") + BE32(108) + "moov" + BE32(100) + "mvhd" + Zeros(12) + BE32(1000) + "\x01";
  EXPECT_FALSE(Read(Info, Cut, "mp4"));
}

TEST(QKLVideoInfoTest, FlvMetaData) {
  const std::string Entries = FlvNumber("duration", 61.5) + FlvNumber("width", 640) + FlvNumber("height", 360) +
                              FlvNumber("videodatarate", 700) + FlvNumber("framerate", 29.97);
  TVideoInfo Info;
  EXPECT_TRUE(Read(Info, Flv(0x05, Entries), "flv"));
  ExpectFields(Info, {true, vifFLV, 640, 360, 62, 61.5, 29.97, 1, "16:9"});

  const std::pair<unsigned, int32_t> kFlags[] = {{0x04, 2}, {0x01, 3}};
  for (auto [Flags, Kind] : kFlags) {
    EXPECT_TRUE(Read(Info, Flv(Flags, Entries), "flv"));
    EXPECT_EQ(Info.StreamKind(), Kind);
  }
  for (unsigned Flags : {0x00u, 0x02u, 0x07u}) {
    EXPECT_FALSE(Read(Info, Flv(Flags, Entries), "flv"));
    ExpectCleared(Info);
  }
  EXPECT_FALSE(Read(Info, Flv(0x05, Entries, '\2'), "flv"));

  // A name met twice: the later one wins; 2.5 rounds to even.
  EXPECT_TRUE(Read(Info, Flv(0x01, FlvNumber("width", 100) + FlvNumber("width", 2.5)), "flv"));
  EXPECT_EQ(Info.Width(), 2);

  // No numbers at all: still an FLV.
  EXPECT_TRUE(Read(Info, std::string("FLV\x01\x01"), "flv"));
  ExpectFields(Info, {true, vifFLV, 0, 0, 0, 0.0, 0.0, 3, ""});
}

TEST(QKLVideoInfoTest, FlvScanStaysInTheBytesRead) {
  // The scan covers positions 0 to 236 after the 5-byte header.
  auto At = [](size_t APos, const std::string& AEntry) {
    return std::string("FLV\x01\x01") + std::string(APos, 'x') + AEntry + Zeros(64);
  };
  TVideoInfo Info;
  EXPECT_TRUE(Read(Info, At(236, "width" + std::string(1, '\0') + DoubleBE(77)), "flv"));
  EXPECT_EQ(Info.Width(), 77);
  EXPECT_TRUE(Read(Info, At(237, "width" + std::string(1, '\0') + DoubleBE(77)), "flv"));
  EXPECT_EQ(Info.Width(), 0);

  // A file that ends inside a number: the name is there, the number is not.
  const std::string Full = std::string("FLV\x01\x01") + FlvNumber("duration", 12.0) + FlvNumber("width", 320);
  for (size_t Cut = 1; Cut < 8; ++Cut) {
    SCOPED_TRACE(Cut);
    EXPECT_TRUE(Read(Info, Full.substr(0, Full.size() - Cut), "flv"));
    EXPECT_EQ(Info.Duration(), 12);
    EXPECT_EQ(Info.Width(), 0);
  }
}

TEST(QKLVideoInfoTest, FlvOddNumbers) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  TVideoInfo Info;
  EXPECT_TRUE(Read(Info,
                   Flv(0x01, FlvNumber("duration", kNaN) + FlvNumber("width", 1e300) + FlvNumber("height", kNaN) +
                                 FlvNumber("framerate", kInf)),
                   "flv"));
  EXPECT_EQ(Info.Duration(), 0);
  EXPECT_EQ(Info.DurationExact(), 0.0);
  EXPECT_EQ(Info.FramesPerSecond(), 0.0);
  EXPECT_EQ(Info.Width(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Info.Height(), 0);
  EXPECT_EQ(Info.AspectRatioStr(), "");

  EXPECT_TRUE(Read(Info, Flv(0x01, FlvNumber("duration", 1e12) + FlvNumber("height", -3e12)), "flv"));
  EXPECT_EQ(Info.Duration(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Info.Height(), std::numeric_limits<int32_t>::min());
}

TEST(QKLVideoInfoTest, ExtensionFirstThenSignature) {
  TVideoInfo Info;
  const std::string AviFile = Avi(40000, 50, 640, 360);
  // A matching extension in any case, or a wrong one that the signature
  // overrules.
  for (const char* Ext : {"avi", "AVI", "Avi", "mp4", "flv", "webm", "mkv", "bin", ""}) {
    SCOPED_TRACE(Ext);
    EXPECT_TRUE(Read(Info, AviFile, Ext));
    ExpectFields(Info, {true, vifAVI, 640, 360, 2, 2.0, 25.0, 0, "16:9"});
  }
  EXPECT_TRUE(Read(Info, Flv(0x05, FlvNumber("duration", 3)), "mov"));
  EXPECT_EQ(Info.Format(), vifFLV);
  EXPECT_TRUE(Read(Info, Mp4("isom", Mvhd(1, 4)), "avi"));
  EXPECT_EQ(Info.Format(), vifMP4);

  // Matroska and WebM are recognised and never read.
  const std::string Ebml = std::string("\x1A\x45\xDF\xA3") + AviFile.substr(4);
  for (const char* Ext : {"webm", "mkv", "avi"}) {
    SCOPED_TRACE(Ext);
    EXPECT_FALSE(Read(Info, Ebml, Ext));
    ExpectCleared(Info);
  }
  // Nothing known.
  EXPECT_FALSE(Read(Info, std::string(300, 'x'), "mp4"));
  ExpectCleared(Info);
  EXPECT_FALSE(Read(Info, std::string(), "avi"));
  ExpectCleared(Info);
}

TEST(QKLVideoInfoTest, FilesFoldersAndTag) {
  QTemporaryDir Dir;
  const std::string Path = WriteFile(Dir, "clip.avi", Avi(40000, 250, 720, 576));
  TVideoInfo Info(Path);
  EXPECT_EQ(Info.Tag(), 0);
  EXPECT_EQ(Info.Duration(), 10);
  Info.SetTag(42);
  EXPECT_TRUE(Info.ReadFromFile(Path));
  EXPECT_EQ(Info.Tag(), 42);
  for (const std::string& Missing : {Dir.path().toStdString() + "/none.avi", Dir.path().toStdString(),
                                     std::string(), std::string("a\0b.avi", 7)}) {
    EXPECT_FALSE(Info.ReadFromFile(Missing));
    ExpectCleared(Info);
  }
  EXPECT_TRUE(Info.ReadFromFile(Path));
  Info.Clear();
  ExpectCleared(Info);
  EXPECT_EQ(Info.Tag(), 42);
  TVideoInfo Empty;
  ExpectCleared(Empty);
}

namespace {

struct TFixture {
  std::string Name;
  TExpect E;
};

std::vector<TFixture> LoadFixtures() {
  std::ifstream In(std::string(TALLY_FIXTURES_DIR) + "/video/expected.tsv");
  std::vector<TFixture> Out;
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.empty() || Line[0] == '#') continue;
    std::vector<std::string> F;
    std::stringstream S(Line);
    for (std::string Cell; std::getline(S, Cell, '\t');) F.push_back(Cell);
    if (F.size() == 9) F.emplace_back();  // an empty aspect ratio at the line's end
    if (F.size() != 10) {
      ADD_FAILURE() << "bad line: " << Line;
      continue;
    }
    static const std::pair<const char*, TVideoInfoFormat> kFormats[] = {
        {"vifUnknown", vifUnknown}, {"vifAVI", vifAVI}, {"vifMP4", vifMP4}, {"vifFLV", vifFLV}, {"vifMKV", vifMKV}};
    TFixture X;
    X.Name = F[0];
    X.E.Result = F[1] == "1";
    X.E.Format = vifUnknown;
    for (auto [Text, Format] : kFormats)
      if (F[2] == Text) X.E.Format = Format;
    X.E.Width = std::stoi(F[3]);
    X.E.Height = std::stoi(F[4]);
    X.E.Duration = std::stoi(F[5]);
    X.E.DurationExact = std::stod(F[6]);
    X.E.FPS = std::stod(F[7]);
    X.E.StreamKind = std::stoi(F[8]);
    X.E.Aspect = F[9];
    Out.push_back(X);
  }
  return Out;
}

std::string ReadAll(const std::string& APath) {
  std::ifstream In(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(QKLVideoInfoTest, RealFilesGiveTheirHeaderValues) {
  const std::vector<TFixture> Fixtures = LoadFixtures();
  ASSERT_GE(Fixtures.size(), 13u);
  for (const TFixture& X : Fixtures) {
    SCOPED_TRACE(X.Name);
    TVideoInfo Info;
    EXPECT_EQ(Info.ReadFromFile(std::string(TALLY_FIXTURES_DIR) + "/video/" + X.Name), X.E.Result);
    ExpectFields(Info, X.E);
  }
}

// Every prefix of every real file (a file cut off anywhere) reads without a
// fault and leaves the fields in a consistent, repeatable state.
TEST(QKLVideoInfoTest, EveryPrefixOfARealFileIsSafe) {
  for (const TFixture& X : LoadFixtures()) {
    SCOPED_TRACE(X.Name);
    const std::string Data = ReadAll(std::string(TALLY_FIXTURES_DIR) + "/video/" + X.Name);
    const std::string Ext = X.Name.substr(X.Name.rfind('.') + 1);
    ASSERT_FALSE(Data.empty());
    TVideoInfo A, B;
    for (size_t N = 0; N <= Data.size(); ++N) {
      const std::span<const uint8_t> Prefix = Bytes(Data).first(N);
      const bool Ok = A.ReadFromBuffer(Prefix, Ext);
      ASSERT_EQ(Ok, A.Format() != vifUnknown) << N;
      const bool HasSides = A.Width() > 0 && A.Height() > 0;
      ASSERT_EQ(A.AspectRatioStr().empty(), !HasSides) << N;
      ASSERT_EQ(A.AspectRatioFactor() >= 1.0, HasSides) << N;
      ASSERT_EQ(double(A.Duration()), std::nearbyint(A.DurationExact())) << N;
      ASSERT_GE(A.FramesPerSecond(), 0.0) << N;
      // Same bytes, same answer (no value comes from outside the prefix).
      ASSERT_EQ(B.ReadFromBuffer(Prefix, Ext), Ok) << N;
      ASSERT_EQ(std::make_tuple(A.Width(), A.Height(), A.DurationExact(), A.FramesPerSecond()),
                std::make_tuple(B.Width(), B.Height(), B.DurationExact(), B.FramesPerSecond()))
          << N;
    }
    ExpectFields(A, X.E);
  }
}
