#include "search/QKLFileExtensions.h"

#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

namespace tally {
namespace {

TEST(FileExtensions, KindByExtension) {
  struct Case {
    const char* ext;
    int32_t kind;
  };
  const Case cases[] = {
      {"jpg", 2},   {"JPG", 2},   {"Jpeg", 2},  {"", 12},      {"xls", 12},  {"xlx", 6},
      {"XLSX", 6},  {"txt", 1},   {"md", 12},   {"mp3", 3},    {"wave", 3},  {"m2ts", 4},
      {"ts", 4},    {"pdf", 5},   {"html", 7},  {"dfont", 8},  {"sh", 9},    {"7z", 10},
      {"m3u8", 11}, {"xspf", 11}, {"tiff", 2},  {"tiffx", 12}, {"jpg ", 12}, {".jpg", 12},
      {"\xC3\xA4", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileKindByExtension(c.ext), c.kind) << c.ext;
}

TEST(FileExtensions, GroupByExtension) {
  struct Case {
    const char* ext;
    int32_t group;
  };
  const Case cases[] = {
      {"txt", 0}, {"PNG", 1}, {"cur", 7}, {"flac", 2}, {"aac", 7}, {"mpeg", 3}, {"mkv", 7},
      {"docx", 4}, {"pdf", 7}, {"htm", 5}, {"ttf", 6}, {"", 7},    {"zip", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileTypeGroupByExtension(c.ext), c.group) << c.ext;
}

TEST(FileExtensions, FixedKindCaptions) {
  const char* singular[] = {"Folder",   "Text",        "Image",   "Audio", "Video",
                            "Document", "Spreadsheet", "Website", "Font",  "Executable",
                            "Archive",  "Playlist",    "Other"};
  const char* plural[] = {"Folders",   "Text Files",   "Images",   "Audio Files", "Videos",
                          "Documents", "Spreadsheets", "Websites", "Fonts",       "Executables",
                          "Archives",  "Playlists",    "Others"};
  for (int32_t kind = 0; kind <= kFileKindMax; ++kind) {
    EXPECT_EQ(GetFileKindName(kind, false), singular[kind]);
    EXPECT_EQ(GetFileKindName(kind, true), plural[kind]);
  }
  std::string text = "keep";
  GetFileKindName(13, false, text);
  GetFileKindName(-1, true, text);
  EXPECT_EQ(text, "keep");
}

TEST(FileExtensions, LanguageKindCaptions) {
  LoadLanguage(0);
  EXPECT_EQ(GetFileKindNameSpr(7), "Web Page");
  EXPECT_EQ(GetFileKindPluralNameSpr(7), "Web Pages");
  EXPECT_EQ(GetFileKindName(7, false), "Website");
  EXPECT_EQ(GetFileKindNameSpr(12), "Others");
  EXPECT_EQ(GetFileKindPluralNameSpr(12), "Others");
  EXPECT_EQ(GetFileKindNameSpr(3), "Audio");
  EXPECT_EQ(GetFileKindPluralNameSpr(0), "Folders");

  LoadLanguage(1);  // German: the playlist captions stay English
  EXPECT_EQ(GetFileKindNameSpr(11), "Playlist");
  EXPECT_EQ(GetFileKindPluralNameSpr(11), "Playlists");
  EXPECT_EQ(GetFileKindNameSpr(0), Text(200));
  LoadLanguage(0);

  std::string text = "keep";
  GetFileKindNameSpr(13, text);
  GetFileKindPluralNameSpr(-5, text);
  EXPECT_EQ(text, "keep");
}

TEST(FileExtensions, GroupingKeepsFirstSeenOrder) {
  const TFileExtensionFileTypeRecArr groups =
      GroupExtensionsByFileType({"PNG", "TXT", "XYZ", "JPG", "ZIP", "PNG"});
  const TFileExtensionFileTypeRecArr expected = {
      {1, {"PNG", "JPG", "PNG"}},
      {0, {"TXT"}},
      {7, {"XYZ", "ZIP"}},
  };
  EXPECT_EQ(groups, expected);
  EXPECT_TRUE(GroupExtensionsByFileType({}).empty());
}

TEST(FileExtensions, DialogFilterEntries) {
  EXPECT_EQ(MakeGroupFilterEntry("Images", {"JPG", "PNG"}), "Images (*.jpg;*.png)|*.jpg;*.png");
  EXPECT_EQ(MakeGroupFilterEntry("Files", {}), "Files (*.*)|*.*");
  EXPECT_EQ(MakeDialogFilterEntry("Text Files", "TXT"), "Text Files (*.txt)|*.txt");
}

}  // namespace
}  // namespace tally
