#include "fileinfo/QKLTextInfo.h"

#include "core/QKLBasic.h"
#include "core/QKLTextFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace tally {
namespace {

std::string WriteFile(const QTemporaryDir& ADir, const std::string& AName, const std::string& AData) {
  const std::string Path = ADir.path().toStdString() + "/" + AName;
  std::ofstream(Path, std::ios::binary) << AData;
  return Path;
}

struct TExpected {
  int32_t Encoding;
  bool BOM;
  int32_t Chars;
  int32_t Words;
  int32_t LineBreak;
  int32_t Lines;
  bool Result;
};

// The whole-file computation: detect, decode the whole file, test and count
// the text with the core's routines.
TExpected WholeFileReference(const std::string& APath) {
  int Code = 0;
  bool Mark = false;
  DetectTextFileEncoding(APath, Code, Mark);
  const std::string Text = DecodeTextFile(APath, Code);
  if (HasBinaryControlChars(Text)) return {kCodeBinary, Mark, 0, 0, kLineBreakBinary, 0, false};
  const int LineBreak = DetectLineBreak(Text);
  const int Lines = Text.empty() ? 0 : CountLineBreaks(Text, LineBreak) + 1;
  return {Code, Mark, static_cast<int32_t>(UTF8Length(Text)), CountWords(Text), LineBreak, Lines, true};
}

void ExpectInfo(const std::string& APath, const TExpected& AWant, const std::string& ALabel) {
  TTextInfo Info;
  EXPECT_EQ(Info.ReadFromFile(APath), AWant.Result) << ALabel;
  EXPECT_EQ(Info.Encoding(), AWant.Encoding) << ALabel;
  EXPECT_EQ(Info.HasBOM(), AWant.BOM) << ALabel;
  EXPECT_EQ(Info.CharCount(), AWant.Chars) << ALabel;
  EXPECT_EQ(Info.WordCount(), AWant.Words) << ALabel;
  EXPECT_EQ(Info.LineBreak(), AWant.LineBreak) << ALabel;
  EXPECT_EQ(Info.LineCount(), AWant.Lines) << ALabel;
}

TEST(TextInfoTest, CountsOfTheListedCases) {
  QTemporaryDir Dir;
  struct TCase {
    std::string Data;
    TExpected Want;
  };
  const TCase kCases[] = {
      {"Hello world", {kCodeASCII, false, 11, 2, kLineBreakNone, 1, true}},
      {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\r\n", {kCodeUTF8BOM, true, 7, 1, kLineBreakCRLF, 2, true}},
      {"a\nb\n", {kCodeASCII, false, 4, 2, kLineBreakLF, 3, true}},
      // CR LF ranks first and only complete pairs count.
      {"a\r\nb\nc", {kCodeASCII, false, 6, 3, kLineBreakCRLF, 2, true}},
      {"Yes!No?Maybe.", {kCodeASCII, false, 13, 3, kLineBreakNone, 1, true}},
      {"one - two", {kCodeASCII, false, 9, 3, kLineBreakNone, 1, true}},
      {"tab\tseparated", {kCodeASCII, false, 13, 1, kLineBreakNone, 1, true}},
      {"well-known a,b", {kCodeASCII, false, 14, 2, kLineBreakNone, 1, true}},
      {"", {kCodeASCII, false, 0, 0, kLineBreakNone, 0, true}},
      // UTF-16 without a mark and an executable's header hold byte 0.
      {std::string("h\0i\0", 4), {kCodeBinary, false, 0, 0, kLineBreakBinary, 0, false}},
      {std::string("\x7F" "ELF\x02\x01\x01\0\0\0", 10), {kCodeBinary, false, 0, 0, kLineBreakBinary, 0, false}},
      // A binary character after decoding keeps the detected mark.
      {std::string("\xFF\xFEh\0\0\0", 6), {kCodeBinary, true, 0, 0, kLineBreakBinary, 0, false}},
      // SUB and NL are text; NL ranks before VT and FF before NEL.
      {"a\x1A" "b\x0B" "c\x15" "d", {kCodeASCII, false, 7, 1, kLineBreakNL, 2, true}},
      {"a\x0C" "b\xC2\x85" "c", {kCodeUTF8, false, 5, 1, kLineBreakFF, 2, true}},
      {"a\xE2\x80\xA8" "b\xE2\x80\xA8", {kCodeUTF8, false, 4, 1, kLineBreakLS, 3, true}},
      // Continuation bytes 85 and A8 of other characters are no breaks.
      {"\xE2\x82\xA8 \xC3\x85 \xE2\x80\xA9", {kCodeUTF8, false, 5, 3, kLineBreakPS, 2, true}},
      // Windows-1252: 0x85 is an ellipsis there, not NEL.
      {"caf\xE9 \x85", {kCodeAnsi, false, 6, 2, kLineBreakNone, 1, true}},
      // A single byte is ASCII by rule and decodes as Latin-1, where 0x85 is NEL.
      {"\x85", {kCodeASCII, false, 1, 1, kLineBreakNEL, 2, true}},
      // UTF-16 with marks: a surrogate pair is one character, a lone one U+FFFD.
      {std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 10), {kCodeUTF16LE, true, 4, 2, kLineBreakCRLF, 2, true}},
      {std::string("\xFE\xFF\xD8\x3D\xDE\x00\x00 \xD8\x3D", 10), {kCodeUTF16BE, true, 3, 2, kLineBreakNone, 1, true}},
      {std::string("\xFF\xFE" "a", 3), {kCodeUTF16LE, true, 0, 0, kLineBreakNone, 0, true}},
      {std::string("\xFF\xFE\0\0x\0\0\0\n\0\0\0", 12), {kCodeUTF32LE, true, 2, 1, kLineBreakLF, 2, true}},
      {"+/v8-Hi!", {kCodeUTF7, true, 3, 1, kLineBreakNone, 1, true}},
      // Invalid UTF-8 after a mark: each bad byte is one character.
      {"\xEF\xBB\xBF\xFF\xFE" "a", {kCodeUTF8BOM, true, 3, 1, kLineBreakNone, 1, true}},
      {"\xEF\xBB\xBF", {kCodeUTF8BOM, true, 0, 0, kLineBreakNone, 0, true}},
  };
  int N = 0;
  for (const TCase& C : kCases) {
    const std::string Path = WriteFile(Dir, "case" + std::to_string(N++) + ".txt", C.Data);
    ExpectInfo(Path, C.Want, "case " + std::to_string(N - 1));
    ExpectInfo(Path, WholeFileReference(Path), "reference " + std::to_string(N - 1));
  }
}

TEST(TextInfoTest, MissingFileAndFolderChangeNothing) {
  QTemporaryDir Dir;
  TTextInfo Info;
  Info.SetTag(7);
  ASSERT_TRUE(Info.ReadFromFile(WriteFile(Dir, "good.txt", "a\nb\n")));
  EXPECT_FALSE(Info.ReadFromFile(Dir.path().toStdString() + "/missing.txt"));
  EXPECT_FALSE(Info.ReadFromFile(Dir.path().toStdString()));
  EXPECT_FALSE(Info.ReadFromFile(""));
  EXPECT_EQ(Info.LineCount(), 3);
  EXPECT_EQ(Info.WordCount(), 2);
  EXPECT_EQ(Info.Tag(), 7);
  Info.Clear();
  EXPECT_EQ(Info.LineCount(), 0);
  EXPECT_EQ(Info.Tag(), 7);
}

TEST(TextInfoTest, FileThatCannotBeReadClearsEverything) {
  QTemporaryDir Dir;
  TTextInfo Info;
  ASSERT_TRUE(Info.ReadFromFile(WriteFile(Dir, "good.txt", "\xEF\xBB\xBFone two")));
  // A FIFO is never opened (it would block): it cannot be read.
  const std::string Fifo = Dir.path().toStdString() + "/fifo.txt";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  EXPECT_FALSE(Info.ReadFromFile(Fifo));
  EXPECT_EQ(Info.Encoding(), 0);
  EXPECT_FALSE(Info.HasBOM());
  EXPECT_EQ(Info.CharCount(), 0);
  EXPECT_EQ(Info.WordCount(), 0);
  EXPECT_EQ(Info.LineCount(), 0);
}

// A pseudo-file of the kernel without a size may never end (procfs
// "self/pagemap"): it counts as a file that cannot be read, and the read
// comes back.
TEST(TextInfoTest, PseudoFileWithoutASizeIsNotRead) {
  struct stat St;
  if (::stat("/proc/self/pagemap", &St) != 0 || St.st_size != 0) GTEST_SKIP() << "no procfs here";
  QTemporaryDir Dir;
  TTextInfo Info;
  ASSERT_TRUE(Info.ReadFromFile(WriteFile(Dir, "good.txt", "one two\n")));
  for (const char* Pseudo : {"/proc/self/pagemap", "/proc/self/status"}) {
    EXPECT_FALSE(Info.ReadFromFile(Pseudo)) << Pseudo;
    EXPECT_EQ(Info.Encoding(), 0);
    EXPECT_EQ(Info.CharCount(), 0);
    EXPECT_EQ(Info.LineCount(), 0);
  }
}

// Streamed reading must give what decoding the whole file gives, with
// characters, CR LF pairs, surrogate pairs and words cut by block edges.
TEST(TextInfoTest, StreamedLargeFilesMatchTheWholeFileComputation) {
  QTemporaryDir Dir;
  constexpr size_t kBlock = 256 * 1024;  // the reader's block size
  std::string Edge(kBlock - 1, 'x');
  Edge += "\r\nword \xE2\x82\xAC";
  std::string Cut = std::string(kBlock - 2, ' ') + "\xE2\x82\xAC" + "\xF0\x9F\x98\x80 end";
  std::string Utf16 = "\xFF\xFE";
  while (Utf16.size() < kBlock - 2) Utf16 += std::string("w\0 \0", 4);
  Utf16 += std::string("\x3D\xD8\x00\xDE\r\0\n\0z", 9);  // pair across the edge, odd end byte
  // The same some blocks further on.
  const std::string Late(4 * kBlock, 'y');
  const std::pair<const char*, std::string> kFiles[] = {
      {"crlf-at-edge.txt", Edge},
      {"utf8-at-edge.txt", Cut},
      {"utf8-bom-at-edge.txt", "\xEF\xBB\xBF" + Cut.substr(3)},
      {"utf16-at-edge.txt", Utf16},
      {"binary-late.txt", std::string(3 * kBlock, 'a') + std::string(1, '\0')},
      {"crlf-at-late-edge.txt", Late + Edge},
      {"utf8-at-late-edge.txt", Late + Cut},
      {"utf16-at-late-edge.txt", Utf16.substr(0, 2) + Late + Utf16.substr(2)},
      {"binary-later.txt", std::string(7 * kBlock, 'a') + std::string(1, '\0') + Late},
  };
  for (const auto& [Name, Data] : kFiles) {
    const std::string Path = WriteFile(Dir, Name, Data);
    ExpectInfo(Path, WholeFileReference(Path), Name);
  }

  // Random mixtures of separators, breaks, valid and broken UTF-8 and the
  // odd control byte, several blocks long; half of them without ASCII
  // breaks, so that NEL, LS and PS decide.
  struct TPiece {
    const char* Bytes;
    bool Broken;      // not well-formed UTF-8
    bool AsciiBreak;  // CR, LF, FF, VT or NL
  };
  const TPiece kAlphabet[] = {
      {"a", false, false},           {"b", false, false},           {" ", false, false},
      {".", false, false},           {"\t", false, false},          {"\xC3\x85", false, false},
      {"\xE2\x82\xA8", false, false}, {"\xF0\x9F\x98\x80", false, false}, {"\xC2\x85", false, false},
      {"\xE2\x80\xA8", false, false}, {"\xE2\x80\xA9", false, false}, {"\r", false, true},
      {"\n", false, true},           {"\r\n", false, true},         {"\x0C", false, true},
      {"\x0B", false, true},         {"\x15", false, true},         {"\xC2", true, false},
      {"\xE0\x80", true, false},     {"\xED\xA0\x80", true, false}, {"\xF4\x90\x80\x80", true, false},
      {"\xFF", true, false},         {"\x80", true, false},
  };
  std::mt19937 Rng(20240611);
  for (int Round = 0; Round < 8; ++Round) {
    const bool Mark = Round % 2 == 1;
    const bool Broken = Round >= 4;
    const bool NoAsciiBreaks = Round % 4 >= 2;
    std::vector<std::string> Pieces;
    for (const TPiece& P : kAlphabet)
      if ((Broken || !P.Broken) && !(NoAsciiBreaks && P.AsciiBreak)) Pieces.push_back(P.Bytes);
    std::uniform_int_distribution<size_t> Pick(0, Pieces.size() - 1);
    std::string Data = Mark ? "\xEF\xBB\xBF" : "";
    while (Data.size() < (Round < 6 ? 2 : 5) * kBlock + 777) Data += Pieces[Pick(Rng)];
    if (Round == 7) Data[kBlock + 3] = '\x01';
    const std::string Path = WriteFile(Dir, "random" + std::to_string(Round) + ".txt", Data);
    ExpectInfo(Path, WholeFileReference(Path), "random " + std::to_string(Round));
  }
}

// Mostly well-formed text with sparse defects in every place of a block
// (the vector path counts runs of whole blocks at once and must fall back
// exactly where the byte steps decide): the AVX2 path, the byte steps and
// the whole-file computation agree, for CountText and for files with and
// without a mark.
TEST(TextInfoTest, VectorPathEqualsTheByteSteps) {
  QTemporaryDir Dir;
  const char* kValid[] = {"word ", "caf\xC3\xA9 ", "\xC3\xA8", "na\xC3\xAFve. ", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                          "\n", "\r\n", "\xC3\x85", "\xE2\x80\xA6", "!", "?"};
  const char* kDefects[] = {"\xC2", "\xE2\x82", "\xF0\x9F\x98", "\x80", "\xBF\xBF", "\xC0\x80", "\xC1",
                            "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5", "\xFF", "\xF8\x88\x80\x80",
                            "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\x85", "\xA8", "\x0B", "\x0C", "\x15"};
  std::mt19937 Rng(7031);
  std::vector<std::pair<std::string, std::string>> Texts;
  // A defect at each offset of a block, behind valid text.
  for (size_t D = 0; D < std::size(kDefects); ++D) {
    for (size_t Offset : {size_t{0}, size_t{1}, size_t{2}, size_t{31}, size_t{32}, size_t{61}, size_t{62},
                          size_t{63}}) {
      std::string T(128 + Offset, 'a');
      T += kDefects[D];
      while (T.size() < 400) T += kValid[Rng() % std::size(kValid)];
      Texts.emplace_back("defect " + std::to_string(D) + " at " + std::to_string(Offset), T);
    }
  }
  // Long texts: valid only, ASCII runs between, sparse defects, a cut
  // sequence at the reader's block edge, and a defect as the last bytes.
  for (int Round = 0; Round < 6; ++Round) {
    std::string T;
    while (T.size() < 600000) {
      if (Round >= 2 && Rng() % 400 == 0) T += kDefects[Rng() % std::size(kDefects)];
      else if (Round % 2 == 1 && Rng() % 50 == 0) T += std::string(Rng() % 300, 'x');
      else T += kValid[Rng() % std::size(kValid)];
    }
    if (Round == 4) T.insert(256 * 1024 - 1, "\xE2\x82\xAC");
    if (Round == 5) T += "\xF0\x9F";
    Texts.emplace_back("long " + std::to_string(Round), T);
  }
  // Two-byte sequences only (the common case of accented Latin text, which
  // has a check of its own), with and without their defects.
  const char* kTwoByte[] = {"word ", "caf\xC3\xA9 ", "\xC3\xA8", "\xC3\x85", "\n", "\xC2\xA0", "\xDF\xBF"};
  const char* kTwoByteDefects[] = {"\xC2", "\x80", "\xC0\x80", "\xC1\xBF", "\xC2\x85", "\x85", "\xDF", "\xBF\xBF",
                                   "\xC3\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  for (int Round = 0; Round < 4; ++Round) {
    std::string T;
    while (T.size() < 300000) {
      if (Round > 0 && Rng() % (Round == 1 ? 2000 : 150) == 0)
        T += kTwoByteDefects[Rng() % std::size(kTwoByteDefects)];
      else T += kTwoByte[Rng() % std::size(kTwoByte)];
    }
    Texts.emplace_back("two-byte " + std::to_string(Round), T);
  }
  for (size_t D = 0; D < std::size(kTwoByteDefects); ++D) {
    for (size_t Offset : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{62}, size_t{63}}) {
      std::string T;
      while (T.size() < 128 + Offset) T += "\xC3\xA9";
      T.resize(128 + Offset - (Offset % 2));
      T += kTwoByteDefects[D];
      while (T.size() < 400) T += kTwoByte[Rng() % std::size(kTwoByte)];
      Texts.emplace_back("two-byte defect " + std::to_string(D) + " at " + std::to_string(Offset), T);
    }
  }
  Texts.emplace_back("ends C0", std::string(63, 'a') + "\xC0");
  Texts.emplace_back("ends F5", std::string(127, 'a') + "\xF5");
  Texts.emplace_back("ends E2 82", std::string(62, 'a') + "\xE2\x82");

  // The vector path with 64-byte registers where the processor has them,
  // with 32-byte ones, and the byte steps.
  const auto UsePath = [](int APath) {
    SetTextInfoVectorPathEnabled(APath < 2);
    SetTextInfoAvx512Enabled(APath == 0);
  };
  const char* const kPathNames[] = {" AVX-512", " AVX2", " bytes"};
  for (const auto& [Label, Text] : Texts) {
    SCOPED_TRACE(Label);
    TTextInfo Counted[3];
    for (int Path = 0; Path < 3; ++Path) {
      UsePath(Path);
      Counted[Path].CountText(Text);
    }
    for (int Path = 0; Path < 2; ++Path) {
      EXPECT_EQ(Counted[Path].CharCount(), Counted[2].CharCount()) << kPathNames[Path];
      EXPECT_EQ(Counted[Path].WordCount(), Counted[2].WordCount()) << kPathNames[Path];
      EXPECT_EQ(Counted[Path].LineBreak(), Counted[2].LineBreak()) << kPathNames[Path];
      EXPECT_EQ(Counted[Path].LineCount(), Counted[2].LineCount()) << kPathNames[Path];
    }
    for (const bool Mark : {false, true}) {
      const std::string Path = WriteFile(Dir, "t.txt", (Mark ? "\xEF\xBB\xBF" : "") + Text);
      const TExpected Want = WholeFileReference(Path);
      for (int P = 0; P < 3; ++P) {
        UsePath(P);
        ExpectInfo(Path, Want, Label + kPathNames[P]);
      }
    }
    UsePath(0);
  }
}

// ASCII, accented UTF-8 and broken UTF-8 text of several megabytes, counted
// in every code path, give the counts of the whole-file computation.
TEST(TextInfoTest, LargeFilesGiveTheSameCountsOnEveryPath) {
  QTemporaryDir Dir;
  const char* kWords[] = {"alpha ", "beta. ", "gamma! ", "delta?\n", "some\ttext ", "with, words\r\n"};
  const char* kAccented[] = {"Gr\xC3\xBC\xC3\x9F" "e ", "caf\xC3\xA9. ", "na\xC3\xAFve\n", "\xC3\x84rger ",
                             "\xE2\x82\xAC ", "\xF0\x9F\x98\x80\r\n"};
  std::mt19937 Rng(64);
  for (int Kind = 0; Kind < 3; ++Kind) {
    std::string Text;
    while (Text.size() < (3u << 20)) {
      Text += Kind == 0 ? kWords[Rng() % std::size(kWords)] : kAccented[Rng() % std::size(kAccented)];
      if (Kind == 2 && Rng() % 5000 == 0) Text += "\xC3";  // a lead without its continuation
    }
    const std::string Path = WriteFile(Dir, "large" + std::to_string(Kind) + ".txt", Text);
    const TExpected Want = WholeFileReference(Path);
    for (const bool Wide : {true, false}) {
      SetTextInfoAvx512Enabled(Wide);
      for (const bool Vector : {true, false}) {
        SetTextInfoVectorPathEnabled(Vector);
        ExpectInfo(Path, Want, "kind " + std::to_string(Kind) + (Vector ? (Wide ? " AVX-512" : " AVX2") : " bytes"));
      }
    }
    SetTextInfoAvx512Enabled(true);
    SetTextInfoVectorPathEnabled(true);
  }
}

TEST(TextInfoTest, CountTextOfInvalidUtf8) {
  TTextInfo Info;
  EXPECT_TRUE(Info.CountText("a\xFF\xC3 \xE2\x82 b\r\nc\r"));
  EXPECT_EQ(Info.CharCount(), 12);
  EXPECT_EQ(Info.WordCount(), 4);
  EXPECT_EQ(Info.LineBreak(), kLineBreakCRLF);
  EXPECT_EQ(Info.LineCount(), 2);
}

}  // namespace
}  // namespace tally
