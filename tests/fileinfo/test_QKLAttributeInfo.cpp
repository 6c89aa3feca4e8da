/*
 * Ratings and link targets are checked from the conversion functions up to TAttributeInfo, which
 * reads both for a given path. A rating travels from half stars to a value on the shell's scale
 * and from there to whole stars. A link comes from a symbolic link itself or, by extension, from
 * the contents of a shortcut, .url or .desktop file. Several tests reuse one TAttributeInfo for
 * many files, so they also require that a read leaves nothing behind from the file before.
 */
#include "fileinfo/QKLAttributeInfo.h"

#include "fileinfo/QKLShellLinks.h"
#include "fileinfo/QKLShellRating.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/xattr.h>
#include <unistd.h>

namespace tally {
namespace {

const std::string kLinks = std::string(TALLY_FIXTURES_DIR) + "/links/";

std::string WriteFile(const QTemporaryDir& ADir, const std::string& AName, const std::string& AData) {
  const std::string Path = ADir.path().toStdString() + "/" + AName;
  // The unnamed stream is destroyed at the end of this statement, so the data is written out
  // before the path is returned.
  std::ofstream(Path, std::ios::binary) << AData;
  return Path;
}

std::vector<uint8_t> ReadBytes(const std::string& APath) {
  std::ifstream In(APath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), {});
}

// Gives every file the same value on the shell's scale.
class TFixedRatingSource final : public IRatingSource {
 public:
  explicit TFixedRatingSource(int32_t AValue) : FValue(AValue) {}
  int32_t ShellRating(const std::string&) const override { return FValue; }

 private:
  int32_t FValue;
};

TEST(ShellRatingTest, ShellScaleToStars) {
  // The pairs sit on both sides of each step: 11/12, 35/36, 66/67 and 85/86. Zero and below give
  // no stars, and values beyond 99 stay at five.
  const std::pair<int32_t, int32_t> kCases[] = {{-5, 0}, {0, 0},  {1, 1},  {11, 1}, {12, 2}, {25, 2},
                                                {35, 2}, {36, 3}, {50, 3}, {66, 3}, {67, 4}, {75, 4},
                                                {85, 4}, {86, 5}, {99, 5}, {1000, 5}};
  for (const auto& [Value, Stars] : kCases) EXPECT_EQ(ShellRatingToStars(Value), Stars) << Value;
}

TEST(ShellRatingTest, HalfStarsRoundUpToWholeStars) {
  // Half stars 0..10 (and beyond) -> shell value -> stars.
  const int32_t kStars[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5};
  for (int32_t Half = 0; Half < static_cast<int32_t>(std::size(kStars)); ++Half)
    EXPECT_EQ(ShellRatingToStars(HalfStarsToShellRating(Half)), kStars[Half]) << Half;
  // The round trip above would accept any value from 67 to 85 for four stars; this pins the exact
  // one.
  EXPECT_EQ(HalfStarsToShellRating(8), 75);
  EXPECT_EQ(HalfStarsToShellRating(-1), 0);
}

TEST(AttributeInfoTest, RatingOnlyForShellRatedExtensions) {
  QTemporaryDir Dir;
  // 75 is four stars, so a 0 below can only come from the extension. The source is declared before
  // Info because Info uses it through a pointer in later reads.
  const TFixedRatingSource FourStars(75);
  TAttributeInfo Info({}, &FourStars);
  // Case is ignored, but the extension must be a listed one: "jpg" is rated while "jpeg" is not.
  const std::pair<const char*, int32_t> kCases[] = {
      {"photo.JPG", 4}, {"photo.jpg", 4}, {"photo.jpeg", 0}, {"photo.png", 0}, {"scan.TIFF", 4},
      {"song.mp3", 4},  {"clip.mov", 4},  {"a.jfif", 4},     {"notes.txt", 0}, {"noext", 0}};
  for (const auto& [Name, Stars] : kCases) {
    EXPECT_TRUE(Info.ReadFromFile(WriteFile(Dir, Name, "x")));
    EXPECT_EQ(Info.Rating(), Stars) << Name;
  }
}

TEST(AttributeInfoTest, RatingFromTheExtendedAttribute) {
  QTemporaryDir Dir;
  const std::string Photo = WriteFile(Dir, "photo.jpg", "x");
  // The attribute holds half stars as decimal text: "8" becomes 75 on the shell's scale and so 4
  // stars.
  const std::string Value = "8";
  if (::setxattr(Photo.c_str(), kRatingAttributeName, Value.data(), Value.size(), 0) != 0)
    GTEST_SKIP() << "no user extended attributes here (errno " << errno << ")";
  TAttributeInfo Info(Photo);
  EXPECT_EQ(Info.Rating(), 4);
  // The whole text must be a number in range: "8 stars" is not read as 8. The file itself still
  // reads successfully, with a rating of 0. strlen leaves out the terminator, so the last case
  // stores an attribute of zero length.
  for (const char* Bad : {"x", "-3", "8 stars", ""}) {
    ASSERT_EQ(::setxattr(Photo.c_str(), kRatingAttributeName, Bad, std::strlen(Bad), 0), 0);
    EXPECT_TRUE(Info.ReadFromFile(Photo));
    EXPECT_EQ(Info.Rating(), 0) << Bad;
  }
  ASSERT_EQ(::setxattr(Photo.c_str(), kRatingAttributeName, "10", 2, 0), 0);
  EXPECT_EQ(TAttributeInfo(Photo).Rating(), 5);
}

TEST(AttributeInfoTest, MissingFileKeepsItsName) {
  TAttributeInfo Info;
  // The tag is the caller's own value, and a failed read must leave it alone.
  Info.SetTag(3);
  EXPECT_FALSE(Info.ReadFromFile("x.lnk"));
  EXPECT_EQ(Info.FileName(), "x.lnk");
  EXPECT_EQ(Info.Link(), "");
  EXPECT_EQ(Info.Rating(), 0);
  EXPECT_EQ(Info.Tag(), 3);
  QTemporaryDir Dir;
  // A folder exists but does not count as a file.
  EXPECT_FALSE(Info.ReadFromFile(Dir.path().toStdString()));
}

TEST(ShellLinkTest, TargetsOfHandmadeShortcuts) {
  // The expected path is normalised, since the fixture folder may be spelled with parts such as
  // "..", and the comparison is on plain text.
  const std::string Target = std::filesystem::path(kLinks + "target.txt").lexically_normal().string();
  const std::pair<const char*, std::string> kCases[] = {
      // Windows paths come as the shortcut stores them (ANSI decoded).
      {"notes.lnk", "C:\\Users\\Zo\xC3\xAB\\Notes.txt"},
      // The UTF-16 form wins over its ANSI stand-in.
      {"unicode.lnk", "C:\\Users\\Zo\xC3\xAB\\\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1"
                      "\x8B\\Gr\xC3\xBC\xC3\x9F" "e.txt"},
      {"network.lnk", "\\\\server\\share\\docs\\report.txt"},
      // POSIX targets only while they exist.
      {"posix-root.lnk", "/"},
      {"posix-gone.lnk", ""},
      // Without link information: the relative path from the shortcut's folder.
      {"relative.lnk", Target},
      {"relative-gone.lnk", ""},
      // Not a shortcut at all.
      {"target.txt", ""},
  };
  TAttributeInfo Info;
  for (const auto& [Name, Want] : kCases) {
    EXPECT_EQ(GetShortcutTarget(kLinks + Name), Want) << Name;
  }
  // The same shortcut read through TAttributeInfo must give the target that GetShortcutTarget
  // found.
  EXPECT_TRUE(Info.ReadFromFile(kLinks + "network.lnk"));
  EXPECT_EQ(Info.Link(), "\\\\server\\share\\docs\\report.txt");

  TShellLinkData Data;
  // Parsing directly shows the descriptive strings, which the target checks above do not reach.
  ASSERT_TRUE(ParseShellLink(ReadBytes(kLinks + "notes.lnk"), Data));
  EXPECT_EQ(Data.Name, "Notes");
  EXPECT_EQ(Data.RelativePath, ".\\Notes.txt");
  EXPECT_EQ(Data.WorkingDir, "C:\\Users\\Zo\xC3\xAB");
}

// Cut and damaged shortcuts: never a read outside the bytes, and a damaged
// header gives nothing.
TEST(ShellLinkTest, TruncatedAndDamagedShortcutsAreSafe) {
  for (const char* Name : {"notes.lnk", "unicode.lnk", "network.lnk"}) {
    const std::vector<uint8_t> Bytes = ReadBytes(kLinks + Name);
    ASSERT_FALSE(Bytes.empty()) << Name;
    TShellLinkData Data;
    for (size_t N = 0; N < Bytes.size(); ++N) {
      const bool Ok = ParseShellLink(std::span(Bytes.data(), N), Data);
      // 0x4C (76) bytes is the fixed header. A cut at 75 fails, while a cut at 76 or later
      // succeeds even though the parts that follow are incomplete.
      EXPECT_EQ(Ok, N >= 0x4C) << Name << " cut at " << N;
    }
    for (size_t I = 0; I < Bytes.size(); ++I) {
      // Each byte in turn becomes zero, all ones or the largest positive signed value, which
      // drives size and offset fields to their extremes. Results are ignored because some damaged
      // files still parse; the calls only have to return.
      for (uint8_t Value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F)}) {
        std::vector<uint8_t> Damaged = Bytes;
        Damaged[I] = Value;
        (void)ParseShellLink(Damaged, Data);
        (void)StoredShellLinkTarget(Data);
      }
    }
    std::vector<uint8_t> BadHeader = Bytes;
    // Byte 4 is the first of the identifier after the header's size field. Flipping a bit, rather
    // than storing a constant, is sure to change it.
    BadHeader[4] ^= 1;
    EXPECT_FALSE(ParseShellLink(BadHeader, Data));
    // Data was used by the loops above, so an empty target means the failed parse left no old
    // strings in it.
    EXPECT_EQ(StoredShellLinkTarget(Data), "");
  }
}

TEST(AttributeInfoTest, LinksOfUrlDesktopAndSymbolicLinks) {
  QTemporaryDir Dir;
  struct TCase {
    const char* Name;
    std::string Data;
    const char* Link;
  };
  // The URL counts only in the right context: under [InternetShortcut] for .url, and with
  // Type=Link for .desktop.
  const TCase kCases[] = {
      {"site.url", "[InternetShortcut]\r\nURL=https://example.org/a?b=c\r\nIconIndex=0\r\n",
       "https://example.org/a?b=c"},
      {"site.URL", "[Other]\nURL=https://example.org/\n", ""},
      {"empty.url", "", ""},
      {"web.desktop", "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org/x\n",
       "https://example.org/x"},
      {"app.desktop", "[Desktop Entry]\nType=Application\nExec=true\nURL=https://example.org/\n", ""},
      // The .url rules are not asked of other extensions.
      {"site.txt", "[InternetShortcut]\nURL=https://example.org/\n", ""},
  };
  TAttributeInfo Info;
  for (const TCase& C : kCases) {
    EXPECT_TRUE(Info.ReadFromFile(WriteFile(Dir, C.Name, C.Data)));
    EXPECT_EQ(Info.Link(), C.Link) << C.Name;
  }

  const std::string Target = WriteFile(Dir, "real.txt", "x");
  // The name ends in .url but the file is a symbolic link, and the link wins. Its target is
  // expected as stored, "real.txt", not resolved to a full path.
  const std::string Link = Dir.path().toStdString() + "/alias.url";
  ASSERT_EQ(::symlink("real.txt", Link.c_str()), 0);
  EXPECT_TRUE(Info.ReadFromFile(Link));
  EXPECT_EQ(Info.Link(), "real.txt");
  // A dangling or looping link is a missing file, but its stored target
  // is still what the link column shows.
  const std::string Dangling = Dir.path().toStdString() + "/dangling.txt";
  ASSERT_EQ(::symlink("nowhere.txt", Dangling.c_str()), 0);
  EXPECT_FALSE(Info.ReadFromFile(Dangling));
  EXPECT_EQ(Info.Link(), "nowhere.txt");
  EXPECT_EQ(Info.FileName(), Dangling);
  const std::string Loop = Dir.path().toStdString() + "/loop.mp3";
  // The link names itself, so following it can never reach a file. The .mp3 extension is a rated
  // one, yet the rating must be 0.
  ASSERT_EQ(::symlink("loop.mp3", Loop.c_str()), 0);
  EXPECT_FALSE(Info.ReadFromFile(Loop));
  EXPECT_EQ(Info.Link(), "loop.mp3");
  EXPECT_EQ(Info.Rating(), 0);
  // A missing file that is no link has no target.
  EXPECT_FALSE(Info.ReadFromFile(Dir.path().toStdString() + "/absent.txt"));
  // The read before left "loop.mp3" here, so this also checks that a failed read clears the link.
  EXPECT_EQ(Info.Link(), "");
}

}  // namespace
}  // namespace tally
