/*
 * Checks functions that take a path apart, shorten it or adjust its end by looking at its text
 * alone, so the paths in the tables need not exist. Only "/" separates folders, and an extension
 * is looked for in the last name, after its last dot. The splitting functions answer through a
 * return value and through output strings, and the tests compare both, because some outputs are
 * filled even when the answer is false.
 */
#include "core/QKLPaths.h"

#include <gtest/gtest.h>

using namespace tally;

TEST(QKLPaths, NamesAndExtensions) {
  const struct {
    const char* path;
    const char* nameOnly;
    const char* extension;
  } cases[] = {
      {"/my.dir/file", "file", ""},           // a dot in a folder does not count
      {"archive.tar.gz", "archive.tar", "gz"},
      {"/x/name.", "name", ""},
      {"/a/.bashrc", "", "bashrc"},
      {"/a/README", "README", ""},
      {"a\\b.txt", "a\\b", "txt"},            // "\" and ":" are name characters
      {"dir.x/a:b", "a:b", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.nameOnly, GetFileNameOnly(c.path)) << c.path;
    EXPECT_EQ(c.extension, GetFileExtension(c.path)) << c.path;
  }
}

TEST(QKLPaths, HasFileExtension) {
  EXPECT_TRUE(HasFileExtension("photo.JPEG", ".jpeg"));
  EXPECT_FALSE(HasFileExtension("photo.JPEG", "jpg"));
  // Case is ignored and dots around the wanted extension are dropped, so "..jpg." means the same
  // as "jpg".
  for (const char* ext : {"JPG", ".jpg", "jpg", "..jpg."}) EXPECT_TRUE(HasFileExtension("/p/a.Jpg", ext)) << ext;
  EXPECT_FALSE(HasFileExtension("/my.dir/file", "dir"));
  // Only the part after the last dot is compared, here "gz", so a double extension never matches.
  EXPECT_FALSE(HasFileExtension("a.tar.gz", "tar.gz"));
  EXPECT_TRUE(HasEitherFileExtension("a.png", "jpg", "PNG"));
  EXPECT_FALSE(HasEitherFileExtension("a.gif", "jpg", "png"));
}

TEST(QKLPaths, SplitFolderAndName) {
  const struct {
    const char* path;
    bool ok;
    const char *folder, *name;
  } cases[] = {
      {"/", true, "/", ""},
      {"/a.txt", true, "/", "a.txt"},
      {"/home/me/a.txt", true, "/home/me", "a.txt"},
      {"/home/me/", true, "/home/me", ""},
      {"a.txt", false, "", ""},
  };
  for (const auto& c : cases) {
    // The outputs start as "x", so a call that fails without clearing them would show up.
    std::string folder = "x", name = "x";
    EXPECT_EQ(c.ok, SplitFolderAndName(c.path, folder, name)) << c.path;
    EXPECT_EQ(c.folder, folder) << c.path;
    EXPECT_EQ(c.name, name) << c.path;
  }
}

TEST(QKLPaths, SplitFileNameExtAndPathParts) {
  std::string name, ext;
  EXPECT_TRUE(SplitFileNameExt("/a.b/file.txt", name, ext));
  EXPECT_EQ("/a.b/file", name);
  EXPECT_EQ("txt", ext);
  EXPECT_FALSE(SplitFileNameExt("/a.b/file", name, ext));
  // Without an extension the name still receives the whole path, folder included, although the
  // result is false.
  EXPECT_EQ("/a.b/file", name);
  EXPECT_FALSE(SplitFileNameExt("x.", name, ext));
  EXPECT_EQ("x", name);

  const struct {
    const char* path;
    bool ok;
    const char *folder, *name, *extension;
  } cases[] = {
      {"/dir/name.ext", true, "/dir", "name", "ext"},
      {"name.ext", false, "", "name", "ext"},
      {"/dir/noext", false, "", "", ""},
      {"/my.dir/file", false, "", "", ""},  // the dot is searched in the name only
      {"/name.ext", true, "/", "name", "ext"},
      {"/d/a.b.c", true, "/d", "a.b", "c"},
  };
  for (const auto& c : cases) {
    // A path without a folder still gives its name and extension, while a name without a dot
    // empties all three outputs.
    std::string folder = "x", n = "x", e = "x";
    EXPECT_EQ(c.ok, SplitPathParts(c.path, folder, n, e)) << c.path;
    EXPECT_EQ(c.folder, folder) << c.path;
    EXPECT_EQ(c.name, n) << c.path;
    EXPECT_EQ(c.extension, e) << c.path;
  }
}

TEST(QKLPaths, FolderLevels) {
  const struct {
    const char* path;
    int level;
    const char* folder;
  } cases[] = {
      {"/a/b/c.txt", 0, "/"},  {"/a/b/c.txt", 1, "a"},  {"/a/b/c.txt", 2, "b"},
      {"/a/b/c.txt", 3, ""},   {"/a/b/c.txt", 5, ""},   {"/a/b/c.txt", -1, "b"},
      {"/a/b/c.txt", -2, "a"}, {"/a/b/c.txt", -3, "/"}, {"/a/b/c.txt", -4, ""},
      {"/a/b/", -1, "a"},      {"/a/b/", 0, "/"},       {"/c.txt", -1, "/"},
      {"c.txt", 0, ""},        {"x/y/c.txt", 0, "x"},   {"x/y/c.txt", -1, "y"},
  };
  // Level 0 is the root, or the first folder of a relative path, and -1 is the folder that holds
  // the last item. In "/a/b/" the last item is "b" itself, so -1 gives "a".
  for (const auto& c : cases) EXPECT_EQ(c.folder, GetFolderAtLevel(c.path, c.level)) << c.path << " " << c.level;
}

TEST(QKLPaths, PathFromLevelAndDepth) {
  const struct {
    int level;
    const char* tail;
  } cases[] = {{0, "/a/b/c.txt"},  {1, "/a/b/c.txt"},  {2, "/b/c.txt"},   {3, "/c.txt"},
               {9, "/"},           {-1, "/b/c.txt"},   {-2, "/a/b/c.txt"}, {-3, "/a/b/c.txt"},
               {-9, "/a/b/c.txt"}};
  // Levels 0 and 1 both keep the whole path, and 2 drops "/a". Negative levels count folders kept
  // before the name: -1 leaves "/b/c.txt". Too large a level gives "/", too small a one the full
  // path.
  for (const auto& c : cases) EXPECT_EQ(c.tail, GetPathFromLevel("/a/b/c.txt", c.level)) << c.level;
  EXPECT_EQ("/", GetPathFromLevel("c.txt", 1));
  EXPECT_EQ("c.txt", GetPathFromLevel("c.txt", -1));

  EXPECT_EQ(2, GetFolderDepth("/a/b/c.txt"));
  EXPECT_EQ(0, GetFolderDepth("/c.txt"));
  EXPECT_EQ(0, GetFolderDepth("c.txt"));
  // A trailing slash makes "b" count as a folder here, unlike in GetFolderAtLevel.
  EXPECT_EQ(2, GetFolderDepth("/a/b/"));
}

TEST(QKLPaths, ShortenPath) {
  const char* deep = "/home/me/Documents/Projects/file.txt";  // 36 code points
  const struct {
    const char* path;
    int max;
    const char* shortened;
  } cases[] = {
      {deep, 40, deep},
      {deep, 36, deep},
      {deep, 30, "/.../Projects/file.txt"},
      {deep, 22, "/.../Projects/file.txt"},
      {deep, 21, "/.../file.txt"},
      {deep, 12, "/......e.txt"},  // even the last step is too long: cut the middle
      {deep, 5, "file.txt"},
      {"/verylongname.txt", 5, "verylongname.txt"},  // no folder to drop
      {"noslash-but-long-name.txt", 3, "noslash-but-long-name.txt"},
      {"a/b/c/d.txt", 9, ".../d.txt"},
      {"/\u00E4\u00E4\u00E4/\u00F6\u00F6\u00F6/x.txt", 14, "/\u00E4\u00E4\u00E4/\u00F6\u00F6\u00F6/x.txt"},
      {"/\u00E4\u00E4\u00E4\u00E4\u00E4\u00E4/\u00F6\u00F6\u00F6/x.txt", 14, "/.../\u00F6\u00F6\u00F6/x.txt"},
  };
  // Lengths count code points, not bytes. "/.../Projects/file.txt" has 22, so a limit of 22 keeps
  // it and 21 drops one more folder. The limit is not a hard one: with 5, the bare name of 8 still
  // comes back.
  for (const auto& c : cases) EXPECT_EQ(c.shortened, ShortenPath(c.path, c.max)) << c.path << " " << c.max;
}

TEST(QKLPaths, TrailingDelimiters) {
  EXPECT_EQ("/a/", IncludeTrailingPathDelimiter("/a"));
  EXPECT_EQ("/a/", IncludeTrailingPathDelimiter("/a/"));
  EXPECT_EQ("", IncludeTrailingPathDelimiter(""));
  // All trailing slashes go, except that a path made of slashes alone keeps one.
  EXPECT_EQ("/a", ExcludeTrailingPathDelimiter("/a//"));
  EXPECT_EQ("/", ExcludeTrailingPathDelimiter("/"));
  EXPECT_EQ("/", ExcludeTrailingPathDelimiter("//"));
}
