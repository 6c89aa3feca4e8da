// The icon list that the folder tree and the file list share.
#include "search/QKLSysIcons.h"

#include <gtest/gtest.h>

using namespace tally;

namespace {

TEST(SysIconsTest, IconsAreCachedPerExtensionAndFoldersShareOne) {
  TSysIconsImageList icons;
  const int32_t txt = icons.GetFileIconIndex("/a/one.txt");
  ASSERT_GE(txt, 0);
  EXPECT_EQ(icons.GetFileIconIndex("/b/two.TXT"), txt);
  EXPECT_EQ(icons.GetCachedIconIndex("TXT"), txt);
  EXPECT_EQ(icons.GetCachedIconIndex("PNG"), -1);
  EXPECT_FALSE(icons.Icon(txt).isNull());
  EXPECT_TRUE(icons.Icon(icons.Count()).isNull());

  EXPECT_EQ(icons.FolderIconIndex(), -1);
  const int32_t folder = icons.GetFolderIconIndex();
  ASSERT_GE(folder, 0);
  EXPECT_EQ(icons.GetFolderIconIndex("/tmp"), folder);
}

TEST(SysIconsTest, ATypeWithoutIconGetsOneThatIsCached) {
  TSysIconsImageList icons;
  const int32_t unknown = icons.GetFileIconIndex("/x/file.zzqv");
  ASSERT_GE(unknown, 0);
  EXPECT_FALSE(icons.Icon(unknown).isNull());
  const int32_t count = icons.Count();
  EXPECT_EQ(icons.GetFileIconIndex("/y/other.ZZQV"), unknown);
  EXPECT_EQ(icons.Count(), count);
  // Real paths get their own image each time; missing ones none.
  EXPECT_GE(icons.GetPathIconIndex("/"), 0);
  EXPECT_EQ(icons.GetPathIconIndex("/no/such/path/anywhere"), -1);
}

}  // namespace
