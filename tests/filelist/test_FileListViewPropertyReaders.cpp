// The list's own text, attribute and volume readers: a real file added, the
// runs taken to their end with the inline dispatcher, the cells read.
#include "FileListReaderTestUtil.h"
#include "fileinfo/QKLVolumeInfo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

#include <unistd.h>

namespace tally::filelisttest {
namespace {

TEST(FileListPropertyReadersTest, TextAttributeAndVolumeCellsFillFromTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string notes = dir.filePath("notes.txt").toStdString();
  // The literal is split before the "e" because a hex escape takes all hex digits that follow, and
  // \x9F would swallow it. The temporary stream closes at the end of the statement, so the bytes
  // are on disk before the list reads them.
  std::ofstream(notes, std::ios::binary) << "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\r\nzwei W\xC3\xB6rter\r\n";
  const std::string alias = dir.filePath("alias.txt").toStdString();
  // The target is relative and resolves against the link's own directory. The link cell later
  // shows this stored text, not a full path.
  ASSERT_EQ(0, ::symlink("notes.txt", alias.c_str()));

  TFileListView list(TestEnvironment());
  list.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
  list.SetVisibleColumnTypes({flvColName, flvColTextEncodingWithBOM, flvColTextLineBreakType, flvColTextLineCount,
                              flvColTextCharCount, flvColTextWordCount, flvColAttributeLink,
                              flvColAttributeRating, flvColVolumeName});
  list.SetReadOutTextInfo(true);
  list.SetReadOutAttributes(true);
  list.SetReadOutVolumeInfo(true);
  list.AddFile(notes, false);
  list.AddFile(alias, true);
  ASSERT_EQ(2u, list.FileItems().size());
  ASSERT_TRUE(list.IsReadingOutDone());

  auto cell = [&](int32_t AItem, TFileListViewColumnType AKind) {
    return list.GetListCellText(AItem, list.FindColumnInfo(AKind, 0, false));
  };
  // Both items expect the same values because reading the alias follows the link to the same
  // content.
  for (int32_t item = 0; item < 2; ++item) {
    EXPECT_EQ("UTF-8 BOM", cell(item, flvColTextEncodingWithBOM)) << item;
    EXPECT_EQ("CRLF", cell(item, flvColTextLineBreakType)) << item;
    // Two line breaks make three lines, as the empty one after the last CRLF counts.
    EXPECT_EQ("3", cell(item, flvColTextLineCount)) << item;
    // Characters, not bytes: 5 for the first line, 11 for the second and 4 for the two CRLF pairs
    // make 20. The BOM is left out.
    EXPECT_EQ("20", cell(item, flvColTextCharCount)) << item;
    EXPECT_EQ("3", cell(item, flvColTextWordCount)) << item;
    EXPECT_EQ("0", cell(item, flvColAttributeRating)) << item;
    // The volume name depends on the machine, so the expected text is queried at run time.
    EXPECT_EQ(TVolumeInfo(notes).VolumeName(), cell(item, flvColVolumeName)) << item;
  }
  EXPECT_EQ("", cell(0, flvColAttributeLink));
  EXPECT_EQ("notes.txt", cell(1, flvColAttributeLink));
  for (const TFileListViewItem& item : list.FileItems()) {
    EXPECT_TRUE(list.TextInfos()[static_cast<size_t>(item.TextInfoIndex)].Read);
    EXPECT_TRUE(list.AttributeInfos()[static_cast<size_t>(item.AttributeInfoIndex)].Read);
    EXPECT_TRUE(list.VolumeInfos()[static_cast<size_t>(item.VolumeInfoIndex)].Read);
  }
}

}  // namespace
}  // namespace tally::filelisttest
