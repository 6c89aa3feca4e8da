/*
 * Checks how text files are recognized, decoded, encoded and written, mostly by comparing exact
 * bytes. Encodings and line breaks travel as integer codes: names parse to codes, detection yields
 * a code, and decoding and writing take one, with UTF-8 as the form of text in memory. Tests that
 * touch the disk work in a temporary folder of their own, and some compare with stored fixture
 * files. The ANSI code page is shared by the process, so the test that changes it must set it
 * back. Failure tests look at the result, the reported reason and what is left in the folder.
 */
#include "core/QKLTextFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tally {
namespace {

namespace fs = std::filesystem;

// Builds strings from numbers because a literal passed as a C string would end at its first NUL,
// and UTF-16 and UTF-32 data are full of them.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::string Hex(const std::string& s) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 within 0 to 15. A signed E9 would be negative and index before
  // the digits; here it gives entries 14 and 9, "E9".
  for (unsigned char c : s) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// Reads the raw bytes without the functions under test. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A missing fixture reads as an empty string, so a test must expect data that is not empty or
// check for it.
std::string Fixture(const std::string& name) { return Slurp(std::string(TALLY_FIXTURES_DIR) + "/textfiles/" + name); }

class TextFilesDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tally-textfiles-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string Put(const std::string& name, const std::string& content) const {
    const std::string p = Path(name);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed to the caller. An existing file is emptied first.
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }

  // Names in the folder, so that a test can see that no temporary file is left.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so they are sorted to be
    // comparable with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

// ---------------------------------------------------------------------------
// Names and parsers
// ---------------------------------------------------------------------------

TEST(TextFilesNames, EncodingNamesKeepTheirSpellings) {
  EXPECT_EQ(CodePageToDisplayName(65002, false), "UTF-8 BOM");
  EXPECT_EQ(CodePageToDisplayName(65002, true), "UTF-8 BOM");
  // The short name drops the difference between 65001 and 65002; CodePageToShortNameBOM brings it
  // back through its flag.
  EXPECT_EQ(CodePageToShortName(65002), "UTF-8");
  EXPECT_EQ(CodePageToShortNameBOM(1200, true), "UTF-16LE BOM");
  EXPECT_EQ(CodePageToShortNameBOM(1200, false), "UTF-16LE");
  EXPECT_EQ(CodePageToDisplayName(1252, true), "WINDOWS-1252 (Western European)");
  EXPECT_EQ(CodePageToDisplayName(0, true), "ASCII (7 BIT)");
  EXPECT_EQ(CodePageToShortName(64999), "UTF-7");
  // An unknown code gives "Unknown" in the long display form and "UNKOWN" in the other two. Both
  // spellings are part of the expected output.
  for (int unknown : {-1, 4, 6, 999, 65003}) {
    EXPECT_EQ(CodePageToDisplayName(unknown, true), "Unknown") << unknown;
    EXPECT_EQ(CodePageToDisplayName(unknown, false), "UNKOWN") << unknown;
    EXPECT_EQ(CodePageToShortName(unknown), "UNKOWN") << unknown;
  }
  // The suffix depends on the flag alone, so even an unknown code gets it.
  EXPECT_EQ(CodePageToShortNameBOM(-1, true), "UNKOWN BOM");
}

TEST(TextFilesNames, EveryEncodingNameParsesBack) {
  std::vector<int> codes = GetCodePageList();
  // These codes are not in the list but have names that must parse back as well.
  for (int c : {2, 3, 5, 100, 101, 102, 103, 54936}) codes.push_back(c);
  for (int code : codes) {
    EXPECT_EQ(ParseCodePage(CodePageToDisplayName(code, false)), code) << code;
    EXPECT_EQ(ParseCodePage(CodePageToDisplayName(code, true)), code) << code;
    const int fromShort = ParseCodePage(CodePageToShortName(code));
    // Two short names are shared: "UTF-7" leads back to 65000 and "UTF-8" to 65001, so 64999 and
    // 65002 do not survive the trip through the short name.
    if (code == 64999) EXPECT_EQ(fromShort, 65000);
    else if (code == 65002) EXPECT_EQ(fromShort, 65001);
    else EXPECT_EQ(fromShort, code) << code;
  }
}

TEST(TextFilesNames, ParseCodePageSpellings) {
  struct Case {
    const char* name;
    int code;
  };
  // Case, surrounding blanks and the choice of "_" or "-" do not matter. A name that matches
  // nothing becomes 65001, the same code as for UTF-8, so ParseCodePage alone cannot tell the two
  // apart.
  const Case cases[] = {
      {" windows-1252 (western european) ", 1252},
      {"UTF_16_LE", 1200},
      {"LATIN-1 (ISO 8859-1)", 88591},
      {"iso-8859-2", 88592},
      {"\tutf-8\r\n", 65001},
      {"utf-7 ansi", 64999},
      {"Win-Ansi", 1},
      {"auto detect", 2},
      {"", 65001},
      {"UTF-32", 65001},  // "UTF-32 LE" without its "LE"
      {"Unknown", 65001},
      {"UNKOWN", 65001},
      {"WINDOWS-1254", 65001},
      {"\xC3\xA9utf8", 65001},  // non-ASCII bytes are neither trimmed nor folded
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCodePage(c.name), c.code) << c.name;
  // TryParseCodePage tells the names that name nothing apart from UTF-8.
  for (const Case& c : cases) {
    int code = -7;
    const bool known = TryParseCodePage(c.name, code);
    // The expected answer is worked out from the table: a name is known if its code is not the
    // fallback or if it really spells "utf-8". "\xC3\xA9utf8" has no dash and so counts as
    // unknown.
    EXPECT_EQ(known, std::string(c.name).find("tf-8") != std::string::npos || c.code != 65001) << c.name;
    // For an unknown name the output keeps its earlier value, here -7.
    EXPECT_EQ(code, known ? c.code : -7) << c.name;
  }
}

TEST(TextFilesNames, CodePageList) {
  EXPECT_EQ(GetCodePageList(),
            (std::vector<int>{0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000,
                              12001, 64999, 65002}));
}

TEST(TextFilesNames, LineBreakNamesParseBack) {
  std::vector<int> codes = GetLineBreakList(true);
  // These codes have names but are not offered in either list.
  for (int c : {2, 3, 4, 5}) codes.push_back(c);
  for (int code : codes) {
    EXPECT_EQ(ParseLineBreak(LineBreakToDisplayName(code, false)), code) << code;
    EXPECT_EQ(ParseLineBreak(LineBreakToDisplayName(code, true)), code) << code;
    EXPECT_EQ(ParseLineBreak(LineBreakToShortName(code)), code) << code;
  }
  EXPECT_EQ(LineBreakToDisplayName(1310, false), "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)");
  EXPECT_EQ(LineBreakToDisplayName(12028, true), "LS - Unicode Line Seperator (U+2028)");
  EXPECT_EQ(LineBreakToDisplayName(2, true), "Auto Detect");
  EXPECT_EQ(LineBreakToDisplayName(4, false), "SYSTEM");
  EXPECT_EQ(LineBreakToDisplayName(999, false), "UNKOWN");
  EXPECT_EQ(LineBreakToDisplayName(999, true), "Unknown");
  EXPECT_EQ(LineBreakToShortName(0), "UNKOWN");

  EXPECT_EQ(ParseLineBreak("crlf - windows, dos, os/2, cp/m, tos (u+000d + u+000a)"), 1310);
  EXPECT_EQ(ParseLineBreak("  Keep "), 3);
  EXPECT_EQ(ParseLineBreak("Auto Detect"), 2);
  // A name that matches nothing gives 65001, which is not one of the line break codes;
  // LineBreakToString turns it into CR LF.
  EXPECT_EQ(ParseLineBreak("Unknown"), 65001);
  EXPECT_EQ(ParseLineBreak(""), 65001);
  EXPECT_EQ(ParseLineBreak("C R"), 65001);
}

TEST(TextFilesNames, LineBreakListsAndCharacters) {
  EXPECT_EQ(GetLineBreakList(false), (std::vector<int>{1310, 10, 13}));
  EXPECT_EQ(GetLineBreakList(true), (std::vector<int>{1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11}));
  struct Case {
    int code;
    std::string chars;
  };
  const Case cases[] = {
      {1310, "\r\n"}, {10, "\n"}, {13, "\r"}, {11, "\x0B"}, {21, "\x15"}, {10000, "\x0C"},
      {10085, "\xC2\x85"}, {12028, "\xE2\x80\xA8"}, {12029, "\xE2\x80\xA9"},
      {0, "\r\n"}, {2, "\r\n"}, {3, "\r\n"}, {4, "\r\n"}, {5, "\r\n"}, {999, "\r\n"}, {65001, "\r\n"},
  };
  // Codes without characters of their own, such as 0, 2 or 999, fall back to CR LF, so callers
  // never get an empty line break.
  for (const Case& c : cases) EXPECT_EQ(LineBreakToString(c.code), c.chars) << c.code;
}

// ---------------------------------------------------------------------------
// Line breaks in texts
// ---------------------------------------------------------------------------

TEST(TextFilesLineBreaks, DetectLineBreak) {
  struct Case {
    std::string text;
    int code;
  };
  // The kind is chosen by rank and not by position: CR LF wins over an earlier LF, and LF over an
  // earlier CR. Some literals are cut in two because a hex escape takes in every hex digit after
  // it, so "\x15b" would be read as a single escape.
  const Case cases[] = {
      {"", 0},
      {"no breaks at all", 0},
      {"a\nb\r\nc", 1310},             // a lone LF before a later CR LF
      {"a\rb\nc", 10},                 // CR and LF apart: LF ranks first
      {"a\rb", 13},
      {"a\x15" "b\x0C", 21},
      {"a\x0C" "b\xC2\x85", 10000},
      {"a\xC2\x85" "b\xE2\x80\xA8", 10085},
      {"a\xE2\x80\xA8", 12028},
      {"only \xE2\x80\xA9 here", 12029},
      {"a\x0B" "b", 11},
      {"\xC5\x85", 0},                 // U+0145 holds a byte 85 but is no NEL
      {"\xE2\x80", 0},                 // a cut-off sequence
      {"x\r", 13},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectLineBreak(c.text), c.code) << Hex(c.text);
  // A text without any break has code 0, which becomes CR LF.
  EXPECT_EQ(LineBreakOfText("plain"), "\r\n");
  EXPECT_EQ(LineBreakOfText("a\nb"), "\n");
}

TEST(TextFilesLineBreaks, CountLineBreaks) {
  struct Case {
    std::string text;
    int code;
    int count;
  };
  const Case cases[] = {
      {"\r\n\r\n", 1310, 2}, {"\r\n\r\n", 13, 2}, {"\r\n\r\n", 10000, 0}, {"", 1310, 0},
      {"\r\r\n\n", 1310, 1},  // only complete pairs
      {"a\nb\nc\n", 10, 3}, {"a\nb", 4, 0},  // 4 counts CR LF
      {"\xE2\x80\xA8\xE2\x80\xA8x", 12028, 2}, {"\xC2\x85\xC2\x85", 10085, 2},
  };
  // The characters of the code are counted wherever they stand, so code 13 finds two in "\r\n\r\n"
  // although each belongs to a pair. In "\r\r\n\n" only the middle two bytes form a CR LF.
  for (const Case& c : cases) EXPECT_EQ(CountLineBreaks(c.text, c.code), c.count) << Hex(c.text) << " " << c.code;
}

TEST(TextFilesLineBreaks, TextToLinesSplitsAtTheDetectedKindOnly) {
  // CR LF is detected, so the lone LF stays inside the second line. The break at the end opens one
  // more, empty line, and for the same reason an empty text has one line and not none.
  EXPECT_EQ(TextToLines("a\r\nb\nc\r\n"), (std::vector<std::string>{"a", "b\nc", ""}));
  EXPECT_EQ(TextToLines("a\rb\rc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(TextToLines("single"), (std::vector<std::string>{"single"}));
  EXPECT_EQ(TextToLines(""), (std::vector<std::string>{""}));
}

// ---------------------------------------------------------------------------
// Detection
// ---------------------------------------------------------------------------

TEST_F(TextFilesDir, DetectionTable) {
  struct Case {
    std::string content;
    int withMarkFlag;  // GetTextFileEncoding(path, true)
  };
  // Longer marks have to be tried before shorter ones. FF FE 00 00 is UTF-32 LE, yet it begins
  // with the UTF-16 LE mark FF FE; with only three bytes it stays 1200. Without a mark, pure 7-bit
  // bytes give 0, well-formed multi-byte sequences give 65001, and anything else gives 1. The
  // check of sequences looks at lead and continuation bytes only, so overlong forms and surrogates
  // pass.
  const Case cases[] = {
      {"", 0},
      {"\xE9", 0},                                 // one byte: always ASCII
      {"\xEF\xBB\xBF", 100000 + 65002},
      {"\xEF\xBB\xBFtext", 100000 + 65002},
      {"+/v8-", 100000 + 65000},
      {"+/v9", 100000 + 65000},
      {"+/v+", 100000 + 65000},
      {"+/v/", 100000 + 65000},
      {"+/vA", 0},
      {Bytes({0xFF, 0xFE}), 100000 + 1200},
      {Bytes({0xFF, 0xFE, 0x00}), 100000 + 1200},  // too short for UTF-32
      {Bytes({0xFF, 0xFE, 0x00, 0x00}), 100000 + 12000},
      {Bytes({0x00, 0x00, 0xFE, 0xFF}), 100000 + 12001},
      {Bytes({0xFE, 0xFF, 0x00, 0x41}), 100000 + 1201},
      {Bytes({0xF7, 0x64, 0x4C}), 100000 + 100},
      {Bytes({0x0E, 0xFE, 0xFF}), 100000 + 101},
      {Bytes({0xFB, 0xEE, 0x28}), 100000 + 102},
      {Bytes({0xDD, 0x73, 0x66, 0x73}), 100000 + 103},
      {Bytes({0x84, 0x31, 0x95, 0x33}), 100000 + 54936},
      {"caf\xC3\xA9", 65001},
      {"caf\xE9", 1},                               // Windows-1252: a lone E9 at the end
      {std::string("a\0b", 3), 0},                  // NUL is an ordinary byte
      {"ab\xC3", 1},                                // a sequence cut off by the end
      {"ab\xF8\x80\x80\x80", 1},                    // no lead byte
      {"\xC0\x80 overlong", 65001},                 // overlong forms pass
      {"\xED\xA0\x80 surrogate", 65001},            // surrogates pass
      {"\xF4\x90\x80\x80", 65001},                  // F0..F7 + 3, whatever the value
      {"plain ascii\r\n", 0},
  };
  for (const Case& c : cases) {
    const std::string p = Put("d.txt", c.content);
    bool ok = false;
    EXPECT_EQ(GetTextFileEncoding(p, true, &ok), c.withMarkFlag) << Hex(c.content);
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetTextDataEncoding(c.content, true), c.withMarkFlag) << Hex(c.content);
    // With the flag set, 100000 is added to the code when a mark was found, so 165002 means 65002
    // with a mark. Subtracting it gives what the call without the flag returns.
    const int plain = c.withMarkFlag > 100000 ? c.withMarkFlag - 100000 : c.withMarkFlag;
    EXPECT_EQ(GetTextFileEncoding(p, false), plain) << Hex(c.content);
    int code = -1;
    bool mark = false;
    EXPECT_TRUE(DetectTextFileEncoding(p, code, mark));
    EXPECT_EQ(code, plain);
    EXPECT_EQ(mark, c.withMarkFlag > 100000);
  }
  EXPECT_EQ(GetTextFileEncoding(Path("missing.txt"), true), 0);
}

TEST_F(TextFilesDir, DetectionWalksPastBlockBoundaries) {
  // Large enough for several read blocks; the sequence straddles a block
  // boundary wherever the blocks fall, since every offset is tried nearby.
  std::string big(1 << 20, 'a');
  // Measured against multiples of 262144, the first and third offsets leave one byte of the
  // sequence before the boundary and the second leaves two, so both ways of cutting three bytes
  // occur.
  for (size_t at : {size_t(262143), size_t(262144 * 2 - 2), size_t(262144 * 3 - 1)}) {
    big[at] = '\xE2';
    big[at + 1] = '\x82';
    big[at + 2] = '\xAC';
  }
  EXPECT_EQ(GetTextFileEncoding(Put("big.txt", big), false), 65001);
  // The lead byte has nothing after it, and this alone turns the whole file from UTF-8 into ANSI,
  // however many good sequences came before.
  big[big.size() - 1] = '\xE9';  // one bad byte at the very end
  EXPECT_EQ(GetTextFileEncoding(Put("big.txt", big), false), 1);
  big.assign(1 << 20, 'a');
  EXPECT_EQ(GetTextFileEncoding(Put("big.txt", big), false), 0);
}

// ---------------------------------------------------------------------------
// Decoding
// ---------------------------------------------------------------------------

TEST(TextFilesDecode, UnicodeForms) {
  struct Case {
    std::string data;
    int code;
    std::string text;
  };
  // Broken input is treated differently by form: a lone UTF-16 surrogate becomes U+FFFD, a bad
  // UTF-32 value becomes "?", and bad UTF-8 is passed on as it is. In the 12001 row, 00 01 F6 00
  // is U+1F600, while 00 11 00 00 and 00 00 D8 00 each give a "?". Bytes left over at the end are
  // ignored. For 0 and 88591 the byte value is the code point, so E9 becomes U+00E9, or C3 A9.
  const Case cases[] = {
      {Bytes({0xFF, 0xFE, 0x41, 0x00, 0xE9, 0x00}), 1200, "A\xC3\xA9"},
      {Bytes({0x41, 0x00, 0xE9}), 1200, "A"},                       // no mark, odd byte ignored
      {Bytes({0xFF, 0xFE, 0x41}), 1200, ""},                        // fewer than two bytes after the mark
      {Bytes({0x3D, 0xD8, 0x00, 0xDE}), 1200, "\xF0\x9F\x98\x80"},  // surrogate pair
      {Bytes({0x00, 0xD8, 0x41, 0x00}), 1200, "\xEF\xBF\xBD" "A"},  // lone surrogate
      {Bytes({0xFE, 0xFF, 0x00, 0x41, 0x20, 0xAC}), 1201, "A\xE2\x82\xAC"},
      {Bytes({0xFF, 0xFE, 0x00, 0x00, 0x16, 0x04, 0x00, 0x00}), 12000, "\xD0\x96"},
      {Bytes({0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00}), 12000, "A"},  // trailing three
      {Bytes({0x00, 0x01, 0xF6, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0xD8, 0x00}), 12001,
       "\xF0\x9F\x98\x80??"},                                       // above U+10FFFF, surrogate
      {"\xEF\xBB\xBF" "abc", 65001, "abc"},
      {"\xEF\xBB\xBF" "abc", 65002, "abc"},
      {"a\xFF\xC3", 65001, "a\xFF\xC3"},                            // handed on unchanged
      {"+/v8-Hi", 65000, "Hi"},
      {"+/v8 x", 65000, "\xEF\xBB\xBF x"},                          // mark kept: U+FEFF
      {"+/v8-Hi", 64999, "Hi"},
      {"\xE9t\xE9", 0, "\xC3\xA9t\xC3\xA9"},
      {"\xE9t\xE9", 88591, "\xC3\xA9t\xC3\xA9"},
      {"\x80\x9F", 88591, "\xC2\x80\xC2\x9F"},
      {"\xE9\x84\x31", 54936, "\xE9\x84\x31"},                      // no conversion: bytes unchanged
      {"\xFF\x01", 5, "\xFF\x01"},
      {"\xFF\x01", 6, "\xFF\x01"},
  };
  // Both sides are shown as hex so that a failure prints control and broken bytes legibly.
  for (const Case& c : cases) EXPECT_EQ(Hex(DecodeTextData(c.data, c.code)), Hex(c.text)) << Hex(c.data) << " as " << c.code;
}

TEST(TextFilesDecode, CodePageTablesAgreeWithIconv) {
  std::string high;
  // The counter is an int because an unsigned char could never exceed 0xFF and the loop would not
  // end.
  for (int b = 0x80; b <= 0xFF; ++b) high.push_back(static_cast<char>(b));
  for (int code : {1250, 1251, 1252, 1253, 88592}) {
    const std::string expected = Fixture("decode-" + std::to_string(code) + ".utf8");
    // Stops here if the fixture is missing, which would otherwise look like a wrong table.
    ASSERT_FALSE(expected.empty()) << code;
    EXPECT_EQ(DecodeTextData(high, code), expected) << code;
    EXPECT_EQ(DecodeTextData("plain", code), "plain");
  }
}

TEST(TextFilesDecode, AnsiFollowsTheProcessSetting) {
  ASSERT_EQ(SystemAnsiCodePage(), 1252);
  EXPECT_EQ(DecodeTextData("\x80\xC6", 1), "\xE2\x82\xAC\xC3\x86");
  // Code 1 follows this setting in both directions: byte C6 is U+00C6 under 1252 and U+0416 under
  // 1251.
  ASSERT_TRUE(SetSystemAnsiCodePage(1251));
  EXPECT_EQ(DecodeTextData("\x88\xC6", 1), "\xE2\x82\xAC\xD0\x96");
  EXPECT_EQ(EncodeTextData("\xD0\x96", 1, false), "\xC6");
  EXPECT_FALSE(SetSystemAnsiCodePage(1254));
  // Code 1 stands for the setting itself and so cannot be its value. A refused call leaves the
  // page as it was.
  EXPECT_FALSE(SetSystemAnsiCodePage(1));
  EXPECT_EQ(SystemAnsiCodePage(), 1251);
  // Later tests expect 1252 for code 1, so the default has to be restored.
  ASSERT_TRUE(SetSystemAnsiCodePage(kDefaultAnsiCodePage));
}

TEST(TextFilesDecode, AnsiCodePageForLocale) {
  struct Case {
    const char* locale;
    int code;
  };
  const Case cases[] = {
      {"pl_PL.UTF-8", 1250}, {"cs", 1250}, {"HU_hu", 1250}, {"sk-SK", 1250}, {"sl", 1250}, {"hr_HR", 1250},
      {"ru_RU.UTF-8", 1251}, {"uk", 1251}, {"bg_BG", 1251}, {"sr@latin", 1251},
      {"el_GR", 1253},
      {"de_DE", 1252}, {"C.UTF-8", 1252}, {"", 1252}, {"pl2", 1252},
  };
  // Only the language before the first separator counts, in any case: "HU_hu" is Hungarian, but
  // "pl2" is not "pl" and falls back to 1252.
  for (const Case& c : cases) EXPECT_EQ(AnsiCodePageForLocale(c.locale), c.code) << c.locale;
}

// ---------------------------------------------------------------------------
// UTF-7
// ---------------------------------------------------------------------------

TEST(TextFilesUTF7, ExamplesOfTheRfc) {
  struct Case {
    const char* utf7;
    std::u16string text;
  };
  // In "+AGE-" the digits A, G and E are 0, 6 and 4, or 000000 000110 000100 in bits. The first 16
  // bits make 0061, the letter "a", and the two left over are dropped. In "+AGE+b" two more digits
  // bring the rest to 14 bits, too few for another unit, so nothing follows the "a".
  const Case cases[] = {
      {"Hi Mom -+Jjo--!", u"Hi Mom -\u263A-!"},
      {"A+ImIDkQ.", u"A\u2262\u0391."},
      {"+ZeVnLIqe-", u"\u65E5\u672C\u8A9E"},
      {"Item 3 is +AKM-1.", u"Item 3 is \u00A31."},
      {"+-", u"+"},
      {"a+-b+-", u"a+b+"},
      {"+AGE-b", u"ab"},           // the "-" that closes a run is consumed
      {"+AGE.b", u"a.b"},          // any other closing byte stays
      {"+AGE+b", u"a"},            // "+" and "b" are base64: still inside the run
      {"+AGE\xE9", u"a\u00E9"},   // a byte from 128 up closes the run and stays
      {"+", u""},
      {"+A", u""},                 // bits left at the end are dropped
      {"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(UTF7ToUTF16(c.utf7), c.text) << c.utf7;
}

TEST(TextFilesUTF7, EncoderRules) {
  EXPECT_EQ(UTF16ToUTF7(u"+"), "+-");
  // The closing "-" is written only where the next character would otherwise be misread. "B" is a
  // base64 digit, so it needs one; "." is not, so the run just ends there.
  EXPECT_EQ(UTF16ToUTF7(u"A~B"), "A+AH4-B");
  EXPECT_EQ(UTF16ToUTF7(u"letters and blanks"), "letters and blanks");
  EXPECT_EQ(UTF16ToUTF7(u"\u65E5\u672C\u8A9E"), "+ZeVnLIqe");  // no "-" at the end
  EXPECT_EQ(UTF16ToUTF7(u"\u00E9."), "+AOk.");                 // "." cannot be part of a run
  // A "-" of the text itself also needs the closing one, because the decoder swallows the first
  // "-" after a run.
  EXPECT_EQ(UTF16ToUTF7(u"\u00E9-"), "+AOk--");
  EXPECT_EQ(UTF16ToUTF7(u""), "");

  auto encode = [](const std::u16string& s, bool optional, bool alwaysEnd) {
    // kUTF7MaxBytesPerUnit covers the worst case for each unit, so the target cannot fill up. The
    // converter moves src and dst forward, and dst then marks the true length.
    std::string out(s.size() * kUTF7MaxBytesPerUnit, '\0');
    const char16_t* src = s.data();
    char* dst = out.data();
    ConvertUTF16ToUTF7(src, s.data() + s.size(), dst, out.data() + out.size(), optional, alwaysEnd);
    EXPECT_EQ(src, s.data() + s.size());
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
  };
  EXPECT_EQ(encode(u"a!b", false, false), "a+ACE-b");
  EXPECT_EQ(encode(u"a!b", true, false), "a!b");
  EXPECT_EQ(encode(u"\u00E9.", true, true), "+AOk-.");
  EXPECT_EQ(encode(u"\u00E9", true, true), "+AOk-");
  // The backslash is written as base64 even when the optional characters are allowed directly.
  EXPECT_EQ(encode(u"\\", true, false), "+AFw");
}

TEST(TextFilesUTF7, EncoderStopsAtTheEndOfASmallTarget) {
  const std::u16string s = u"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9";
  char buf[8];
  const char16_t* src = s.data();
  char* dst = buf;
  // One unit has 16 bits, so three need 48, which is "+" and eight digits, nine bytes in all. At
  // most two fit into eight bytes, and the source must stop before the end of the text.
  ConvertUTF16ToUTF7(src, s.data() + s.size(), dst, buf + sizeof buf, true, false);
  EXPECT_LT(src, s.data() + s.size());
  ASSERT_LE(dst, buf + sizeof buf);
  // What was written is a closed run of the units taken.
  const std::u16string back = UTF7ToUTF16(std::string(buf, dst));
  // The source pointer has to match what was written exactly, or a caller that continues from it
  // would lose or repeat units.
  EXPECT_EQ(back, s.substr(0, static_cast<size_t>(src - s.data())));
}

TEST(TextFilesUTF7, RoundTripsInEveryVariant) {
  // Deterministic mix of direct, optional, special and shifted units.
  std::u16string alphabet = u"aZ09 -+/!~\\\t\r\n.\"{}\u00E9\u20AC\u0416\uFEFF";
  // The units are picked one by one, so surrogates also turn up alone or in the wrong order. UTF-7
  // carries 16-bit units and not characters, so these have to survive too.
  alphabet += {char16_t(0xD83D), char16_t(0xDE00), char16_t(0x01), char16_t(0xDC00)};
  uint32_t seed = 12345;
  for (int round = 0; round < 200; ++round) {
    std::u16string s;
    const int len = round % 23;
    for (int i = 0; i < len; ++i) {
      // Unsigned arithmetic wraps, and the fixed start value makes every run use the same texts.
      // The upper bits are taken below because the low bits of such a generator repeat after a
      // short period.
      seed = seed * 1103515245u + 12345u;
      s.push_back(alphabet[(seed >> 16) % alphabet.size()]);
    }
    for (bool optional : {false, true})
      for (bool alwaysEnd : {false, true}) {
        std::string out(s.size() * kUTF7MaxBytesPerUnit, '\0');
        const char16_t* src = s.data();
        char* dst = out.data();
        ConvertUTF16ToUTF7(src, s.data() + s.size(), dst, out.data() + out.size(), optional, alwaysEnd);
        out.resize(static_cast<size_t>(dst - out.data()));
        EXPECT_EQ(UTF7ToUTF16(out), s) << out;
      }
  }
}

TEST(TextFilesUTF7, DecoderCarriesARunAcrossCalls) {
  const std::string data = Fixture("utf7-optional.bin") + "Hi Mom -+Jjo--!+-";
  const std::u16string whole = UTF7ToUTF16(data);
  std::u16string pieces;
  // The state has to live outside the loop: it carries the open run and the bits not yet used from
  // one byte to the next.
  TUTF7DecodeState state;
  // One unit of room is enough, since a single byte brings either one direct character or six
  // bits, and never completes more than one unit.
  char16_t unit[1];
  for (size_t i = 0; i < data.size(); ++i) {
    const char* src = data.data() + i;
    char16_t* dst = unit;
    ConvertUTF7ToUTF16(src, data.data() + i + 1, dst, unit + 1, state);
    EXPECT_EQ(src, data.data() + i + 1);
    pieces.append(unit, dst);
  }
  EXPECT_EQ(pieces, whole);
}

// ---------------------------------------------------------------------------
// UTF-16 helpers
// ---------------------------------------------------------------------------

TEST(TextFilesUTF16, CodePointToUTF16) {
  EXPECT_EQ(CodePointToUTF16(0x41), u"A");
  EXPECT_EQ(CodePointToUTF16(0xFFFF), std::u16string(1, char16_t(0xFFFF)));
  EXPECT_EQ(CodePointToUTF16(0x10000), (std::u16string{char16_t(0xD800), char16_t(0xDC00)}));
  EXPECT_EQ(CodePointToUTF16(0x10FFFF), (std::u16string{char16_t(0xDBFF), char16_t(0xDFFF)}));
  // 1F600 minus 10000 is F600. Its upper ten bits, 3D, are added to D800 and its lower ten, 200,
  // to DC00, which gives D83D DE00.
  EXPECT_EQ(CodePointToUTF16(0x1F600), u"\U0001F600");
  // Surrogates and values above 10FFFF are not characters and become "?", not U+FFFD.
  for (uint32_t bad : {0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) EXPECT_EQ(CodePointToUTF16(bad), u"?") << bad;
}

TEST(TextFilesUTF16, SwapStopsAtTheZeroUnit) {
  std::u16string s{char16_t(0x0041), char16_t(0x20AC), char16_t(0), char16_t(0x0042)};
  // The zero unit ends the work even in the middle of the string, so the last unit keeps its byte
  // order.
  SwapUTF16ByteOrder(s);
  EXPECT_EQ(s, (std::u16string{char16_t(0x4100), char16_t(0xAC20), char16_t(0), char16_t(0x0042)}));
}

TEST(TextFilesUTF16, InvalidUTF8BecomesReplacementCharacters) {
  EXPECT_EQ(UTF8ToUTF16("a\xFF" "b"), u"a\uFFFDb");
  // Each byte of a broken sequence gives a replacement character of its own. DecodeTextData with
  // 65001 differs, as it hands such bytes on unchanged.
  EXPECT_EQ(UTF8ToUTF16("\xE2\x82"), u"\uFFFD\uFFFD");   // cut off at the end: nothing read past it
  EXPECT_EQ(UTF8ToUTF16("\xC0\x80"), u"\uFFFD\uFFFD");   // overlong
  EXPECT_EQ(UTF8ToUTF16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(UTF8ToUTF16("\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(UTF16ToUTF8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

const char* const kMatrixText = "A\xC3\xA9\xE2\x82\xAC\xD0\x96\xCE\xB1";  // A é € Ж α

TEST_F(TextFilesDir, WritingMatrixMatchesTheFixtures) {
  // Every listed code needs two fixtures, with and without mark. A new code without them fails
  // here, because the written file is never empty while a missing fixture reads as empty.
  for (int code : GetCodePageList())
    for (bool mark : {false, true}) {
      const std::string name = "write-" + std::to_string(code) + (mark ? "-bom" : "") + ".bin";
      const std::string p = Path(name);
      ASSERT_TRUE(WriteTextFile(kMatrixText, p, code, mark, false)) << name;
      EXPECT_EQ(Hex(Slurp(p)), Hex(Fixture(name))) << name;
    }
}

// The writer's pieces end anywhere (inside a character too) and its text
// is larger than what it converts at a time: the file still holds what
// converting the whole text at once gives, in every encoding, with and
// without a mark.
TEST_F(TextFilesDir, WriterInPiecesGivesTheBytesOfTheWholeText) {
  static const char* const kParts[] = {"plain ASCII ", "caf\xC3\xA9 ", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                       "a+b-c~d\\", "\r\n", "\n", "\xFF\xC3", "\t\"q\" ", "\xE6\x97\xA5"};
  // This generator gives the same numbers everywhere for a fixed seed, so the text and the cuts
  // are repeatable.
  std::mt19937 random(11);
  std::string text;
  while (text.size() < 700 * 1024) text += kParts[random() % std::size(kParts)];
  TIntArray codes = GetCodePageList();
  // Adds codes outside the list, among them a number that names no encoding, which the writer must
  // treat as EncodeTextData does.
  for (int extra : {kCodeAutoDetect, kCodeBinary, kCodeGB18030, 4711}) codes.push_back(extra);
  for (int code : codes) {
    for (bool mark : {false, true}) {
      SCOPED_TRACE(std::to_string(code) + (mark ? " with mark" : ""));
      const std::string p = Path("pieces.txt");
      TTextFileWriter writer(p, code, mark);
      for (size_t at = 0; at < text.size();) {
        // Pieces are 1 to 90000 bytes long and cut without regard to characters, so a surrogate
        // pair, a UTF-7 run or an invalid sequence can be split between two calls.
        const size_t n = std::min<size_t>(text.size() - at, 1 + random() % 90000);
        ASSERT_TRUE(writer.Write(std::string_view(text).substr(at, n)));
        at += n;
      }
      ASSERT_TRUE(writer.Commit()) << writer.Error();
      // A plain comparison inside EXPECT_TRUE keeps a failure from printing two texts of some 700
      // KB.
      EXPECT_TRUE(Slurp(p) == EncodeTextData(text, code, mark));
    }
  }
  // Nothing written: the mark alone, as for the empty text.
  for (int code : {kCodeUTF8BOM, kCodeUTF16LE, kCodeUTF7, kCodeWindows1252}) {
    TTextFileWriter writer(Path("empty.txt"), code, true);
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(Hex(Slurp(Path("empty.txt"))), Hex(EncodeTextData("", code, true))) << code;
  }
}

TEST_F(TextFilesDir, WritingSmallCases) {
  struct Case {
    std::string text;
    int code;
    bool mark;
    std::string bytes;
  };
  const Case cases[] = {
      {"A\xC3\xA9", 0, false, "A??"},
      {"A\xC3\xA9", 0, true, "A??"},  // no mark for code 0
      {"A\xC3\xA9", 1200, true, Bytes({0xFF, 0xFE, 0x41, 0x00, 0xE9, 0x00})},
      {"A\xC3\xA9", 1201, true, Bytes({0xFE, 0xFF, 0x00, 0x41, 0x00, 0xE9})},
      {"A\xC3\xA9", 65002, false, "\xEF\xBB\xBF" "A\xC3\xA9"},
      {"A\xC3\xA9", 65001, false, "A\xC3\xA9"},
      {"A\xC3\xA9", 1253, true, "A?"},  // one "?" per missing character
      {"\xF0\x9F\x98\x80", 1200, false, Bytes({0x3D, 0xD8, 0x00, 0xDE})},
      {"\xF0\x9F\x98\x80", 12001, false, Bytes({0x00, 0x01, 0xF6, 0x00})},
      {"\xF0\x9F\x98\x80", 1252, false, "?"},
      {"a\xFF" "b", 1252, false, "a?b"},  // invalid UTF-8
      {"+", 64999, false, "+-"},
      {"+", 64999, true, "+-"},          // 64999 never carries a mark
      {"A~B", 64999, false, "A+AH4-B"},
      {"A", 65000, true, "+/v8-A"},
      {"letters and blanks", 65000, false, "letters and blanks"},
      {"\xC5\xA0", 1250, false, "\x8A"},
      {"\xC4\x84", 88592, false, "\xA1"},
      {"\xC4\x84", 88591, false, "?"},
      {"x\xC3\xA9", 54936, true, "x\xC3\xA9"},  // no conversion, no mark
      {"", 1200, true, Bytes({0xFF, 0xFE})},
  };
  for (const Case& c : cases) {
    const std::string p = Path("w.txt");
    ASSERT_TRUE(WriteTextFile(c.text, p, c.code, c.mark, false));
    EXPECT_EQ(Hex(Slurp(p)), Hex(c.bytes)) << Hex(c.text) << " as " << c.code;
    EXPECT_EQ(EncodeTextData(c.text, c.code, c.mark), c.bytes);
  }
}

TEST_F(TextFilesDir, UTF7WithTheOptionalSetAndNoClosingDash) {
  const std::string text =
      "a!\"#$%&*;<=>@[]^_`{|}\\~+b\xC3\xA9-c\xC3\xA9" "A\xC3\xA9";
  const std::string p = Path("u7.txt");
  ASSERT_TRUE(WriteTextFile(text, p, 64999, false, false));
  // A run before a "-" of the text is closed with another "-", while the one at the very end is
  // left open; the fixture pins both.
  EXPECT_EQ(Slurp(p), Fixture("utf7-optional.bin"));
  EXPECT_EQ(DecodeTextFile(p, 64999), text);
}

TEST_F(TextFilesDir, EveryCodeReadsBackWhatItWrote) {
  // Characters that every Unicode form and, for the code pages, the page holds.
  struct Case {
    int code;
    std::string text;
  };
  // Each text uses only characters its encoding can hold, since one replaced by "?" could not be
  // read back.
  const Case cases[] = {
      {0, "plain\r\n"}, {88591, "A\xC3\xA9\xC3\xBF"}, {88592, "\xC4\x84\xC5\x81"}, {1, "\xE2\x82\xAC\xC3\xA9"},
      {1250, "\xC5\xA0\xC5\xBE"}, {1251, "\xD0\x96\xD1\x8F"}, {1252, "\xE2\x82\xAC\xC5\x93"},
      {1253, "\xCE\xB1\xCE\xA9"}, {65000, kMatrixText}, {65001, kMatrixText}, {1200, kMatrixText},
      {1201, kMatrixText}, {12000, kMatrixText}, {12001, "\xF0\x9F\x98\x80"}, {64999, kMatrixText},
      {65002, kMatrixText},
  };
  for (const Case& c : cases)
    for (bool mark : {false, true}) {
      const std::string p = Path("rt.txt");
      ASSERT_TRUE(WriteTextFile(c.text, p, c.code, mark, false));
      EXPECT_EQ(DecodeTextFile(p, c.code), c.text) << c.code << " mark " << mark;
    }
}

TEST_F(TextFilesDir, ReadTextFileDetectsAndDropsTheMark) {
  ASSERT_TRUE(WriteTextFile(kMatrixText, Path("a.txt"), 1201, true, false));
  EXPECT_EQ(ReadTextFile(Path("a.txt")), kMatrixText);
  ASSERT_TRUE(WriteTextFile("", Path("b.txt"), 65002, false, false));
  // The flag was false, yet the mark is there, because 65002 always carries it.
  EXPECT_EQ(GetTextFileEncoding(Path("b.txt"), true), 100000 + 65002);
  EXPECT_EQ(ReadTextFile(Path("b.txt")), "");
  EXPECT_EQ(ReadTextFile(Put("c.txt", "\xE9")), "\xC3\xA9");          // one byte: ASCII rules, Latin-1 bytes
  // E9 at the end is no UTF-8, so the file counts as ANSI; the single byte above is taken as code
  // 0 instead. E9 is the same letter in both.
  EXPECT_EQ(ReadTextFile(Put("d.txt", "caf\xE9")), "caf\xC3\xA9");    // ANSI 1252
  bool ok = false;
  EXPECT_EQ(ReadTextFile(Path("missing.txt"), &ok), "");
  // A missing file is not an error for the reader: the text is empty and ok is true. Callers that
  // care must check for the file themselves.
  EXPECT_TRUE(ok);
}

// A kernel file that says size 0 is read while it has an end ("status"),
// and refused when it has none ("pagemap" goes on for as long as one reads).
TEST(TextFilesPseudo, SizelessKernelFilesAreReadOnlyWhileTheyEnd) {
  if (access("/proc/self/pagemap", R_OK) != 0) GTEST_SKIP() << "no readable procfs pagemap";
  // Starts with the opposite of the expected answer, so a call that never sets the flag is caught.
  bool ok = true;
  EXPECT_EQ(ReadTextFile("/proc/self/pagemap", &ok), "");
  EXPECT_FALSE(ok);
  ok = false;
  EXPECT_NE(ReadTextFile("/proc/self/status", &ok).find("Name:"), std::string::npos);
  EXPECT_TRUE(ok);
}

TEST_F(TextFilesDir, WritingCreatesFoldersAndReplacesWholly) {
  const std::string p = Path("x/y/z/out.txt");
  ASSERT_TRUE(WriteTextFile("a much longer first text", p, 65001, false, false));
  ASSERT_TRUE(WriteTextFile("short", p, 65001, false, false));
  // The second text is shorter, so a tail of the first would show if the file were overwritten
  // without being cut.
  EXPECT_EQ(Slurp(p), "short");
  // The missing folders were created, and nothing was left beside the topmost one.
  EXPECT_EQ(Entries(), std::vector<std::string>{"x"});
  EXPECT_EQ(fs::directory_iterator(Path("x/y/z"))->path().filename(), "out.txt");
}

TEST_F(TextFilesDir, AppendingAddsAtTheEndMarkIncluded) {
  const std::string p = Put("log.txt", "one");
  ASSERT_TRUE(WriteTextFile("two", p, 65001, true, true));
  // The mark is written at the join, so it ends up in the middle of the file when there was text
  // before it.
  EXPECT_EQ(Slurp(p), "one\xEF\xBB\xBFtwo");
  ASSERT_TRUE(WriteTextFile("new", Path("fresh.txt"), 65001, false, true));  // appending to nothing creates
  EXPECT_EQ(Slurp(Path("fresh.txt")), "new");
}

TEST_F(TextFilesDir, ReplacingKeepsPermissionsAndFollowsLinks) {
  const std::string p = Put("perm.txt", "old");
  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  // A new file moved over the old one would bring its own permissions, so the old ones have to be
  // carried over.
  ASSERT_TRUE(WriteTextFile("new", p, 65001, false, false));
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  fs::create_symlink(p, Path("link.txt"));
  // The write has to go to the target of the link; replacing the path itself would turn the link
  // into an ordinary file and leave the target with its old text.
  ASSERT_TRUE(WriteTextFile("via link", Path("link.txt"), 65001, false, false));
  EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
  EXPECT_EQ(Slurp(p), "via link");
}

TEST_F(TextFilesDir, FailedWritesReportFalseAndLeaveNoTrace) {
  // The folder cannot be made: a file is in its place.
  // Each failure tells the system's reason.
  Put("blocker", "file");
  // Shared by all the calls below, so each must store its own reason over the previous one.
  int error = 0;
  EXPECT_FALSE(WriteTextFile("x", Path("blocker/sub/out.txt"), 65001, false, false, &error));
  EXPECT_EQ(ENOTDIR, error);
  // The target is a folder.
  fs::create_directory(Path("folder"));
  EXPECT_FALSE(WriteTextFile("x", Path("folder"), 65001, false, false, &error));
  EXPECT_EQ(EISDIR, error);
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  EXPECT_FALSE(WriteTextFile("x", "", 65001, false, false, &error));
  EXPECT_EQ(ENOENT, error);
  // A path ending in "/" can only mean a folder, so it is refused as one although nothing of that
  // name exists.
  EXPECT_FALSE(WriteTextFile("x", Path("name/"), 65001, false, false, &error));
  EXPECT_EQ(EISDIR, error);
  // Neither a file called "name" nor a temporary one may have appeared.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"blocker", "folder"}));
}

// Lets writes fail past a file size, as a full disk would.
class FileSizeLimit {
 public:
  // The limit holds for the whole process, so an object of this class should live only around the
  // writes that must fail. Exceeding it normally raises SIGXFSZ, which ends the program; with the
  // signal ignored, the write returns EFBIG instead.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    // Only the soft limit is lowered. A lowered hard limit could not be raised again without
    // special rights.
    lim.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
  bool ok_ = false;
};

TEST_F(TextFilesDir, AFailingWriteKeepsTheOldFile) {
  const std::string p = Put("keep.txt", "old content");
  const std::string big(4096, 'n');
  {
    FileSizeLimit limit(100);
    ASSERT_TRUE(limit.Ok());
    int error = 0;
    EXPECT_FALSE(WriteTextFile(big, p, 65001, false, false, &error));
    EXPECT_EQ(EFBIG, error);
    // The old text has 11 bytes, so 89 more fit before the limit of 100 stops the append. Those
    // must be taken away again for the file to be unchanged.
    EXPECT_FALSE(WriteTextFile(big, p, 65001, false, true, &error));
    EXPECT_EQ(EFBIG, error);
  }
  EXPECT_EQ(Slurp(p), "old content");  // replaced neither in place nor in part
  EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"});
}

// ---------------------------------------------------------------------------
// Files that cannot be read, and binary files
// ---------------------------------------------------------------------------

TEST_F(TextFilesDir, SpecialFilesAreNeverOpened) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directory(Path("dir"));
  // Opening a fifo for reading would wait for a writer, and /dev/zero never ends, so the kind of
  // file has to be checked before it is opened.
  for (const std::string& p : {Path("fifo"), Path("dir"), std::string("/dev/zero")}) {
    bool ok = true;
    EXPECT_EQ(ReadTextFile(p, &ok), "") << p;
    EXPECT_FALSE(ok) << p;
    ok = true;
    EXPECT_EQ(DecodeTextFile(p, 65001, &ok), "");
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(GetTextFileEncoding(p, true, &ok), 0);
    EXPECT_FALSE(ok);
    int code = -1;
    bool mark = true;
    EXPECT_FALSE(DetectTextFileEncoding(p, code, mark));
    // Failure also resets both outputs to 0 and false; they do not keep their earlier values.
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(mark);
    ok = true;
    EXPECT_FALSE(IsBinaryFile(p, &ok));
    EXPECT_FALSE(ok);
  }
}

TEST_F(TextFilesDir, UnreadableFileIsToldFromAnEmptyOne) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const std::string p = Put("secret.txt", "text");
  ASSERT_EQ(::chmod(p.c_str(), 0), 0);
  bool ok = true;
  // The text is empty for both files, so only the flag separates an unreadable file from an empty
  // one.
  EXPECT_EQ(ReadTextFile(p, &ok), "");
  EXPECT_FALSE(ok);
  ok = false;
  EXPECT_EQ(ReadTextFile(Put("empty.txt", ""), &ok), "");
  EXPECT_TRUE(ok);
}

// The whole-file rule the streaming test must match.
bool HasBinaryChars(const std::string& text) {
  for (unsigned char c : text)
    if (c < 32 && !(c >= 9 && c <= 13) && c != 21 && c != 26) return true;
  return false;
}

TEST_F(TextFilesDir, IsBinaryFileMatchesTheDecodedText) {
  struct Case {
    std::string content;
    bool binary;
  };
  std::string bigUtf16 = Bytes({0xFF, 0xFE});
  for (int i = 0; i < 200000; ++i) bigUtf16 += Bytes({0x41, 0x00});
  // The only control character comes last, after 400,000 bytes of text, so a check that samples
  // just the start would miss it.
  std::string bigUtf16Control = bigUtf16 + Bytes({0x02, 0x00});
  std::string bigRaw(600000, 'x');
  std::string bigRawControl = bigRaw + "\x01";
  // The digits A, A and E are 0, 0 and 4, which gives the unit 0001. The control character exists
  // only after decoding; every raw byte of this file is printable.
  std::string bigUtf7 = "+/v8-" + std::string(300000, 'a') + "+AAE-";
  const Case cases[] = {
      {"", false},
      {"\tline\r\nline\n", false},
      {"a\x01" "b", true},
      {"a\x1A" "b", false},
      {"a\x15\x0B\x0C" "b", false},
      {std::string("a\0b", 3), true},
      {"\x7F\xFF\xFE\x80", false},
      {Bytes({0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}), false},   // zero bytes that decode to text
      {Bytes({0xFF, 0xFE, 0x41, 0x00, 0x1B, 0x00}), true},
      {Bytes({0xFF, 0xFE, 0x41, 0x00, 0x1B}), false},         // the odd byte is ignored
      {Bytes({0xFE, 0xFF, 0x01, 0x41}), false},               // U+0141
      {Bytes({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x41}), false},
      {Bytes({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x07}), true},
      {Bytes({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0xD8, 0x01}), false},  // invalid: "?"
      {"+/v8-+AAE-", true},                                    // U+0001 inside a run
      {"+/v8-a\x02", true},
      {"+/v8-plain", false},
      {"\xEF\xBB\xBF" "text\x03", true},
      {"\x01", true},                                          // one byte
      {bigUtf16, false},
      {bigUtf16Control, true},
      {bigRaw, false},
      {bigRawControl, true},
      {bigUtf7, true},
  };
  for (const Case& c : cases) {
    const std::string p = Put("b.bin", c.content);
    bool ok = false;
    EXPECT_EQ(IsBinaryFile(p, &ok), c.binary) << Hex(c.content.substr(0, 16)) << " size " << c.content.size();
    EXPECT_TRUE(ok);
    // Decodes the whole file and applies the plain rule, so the streaming answer is compared with
    // a second, independent one.
    EXPECT_EQ(HasBinaryChars(ReadTextFile(p)), c.binary) << Hex(c.content.substr(0, 16));
  }
  EXPECT_FALSE(IsBinaryFile(Path("missing.bin")));
}

}  // namespace
}  // namespace tally
