// The image, audio, video and document readers behind the list: real
// files of the reader fixtures added, the runs taken to their end with the
// inline dispatcher, the cells read as the list shows them.
#include "FileListReaderTestUtil.h"
#include "filelist/FileListCellFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tally::filelisttest {
namespace {

// ARelative goes without a leading slash, because the prefix already ends in one:
// "audio/truncated.wav" lands directly below fixtures/.
std::string ReaderFixture(const std::string& ARelative) {
  return std::string(TALLY_SOURCE_DIR) + "/tests/fileinfo/fixtures/" + ARelative;
}

// One fixture with the cell texts expected for it. The position of a case in the table is also its
// item index in the list, because the files are added in table order.
struct MediaCase {
  const char* File;
  std::vector<std::pair<TFileListViewColumnType, std::string>> Cells;
};

TEST(FileListMediaReadersTest, EveryKindFillsItsColumnsFromTheFile) {
  const std::vector<MediaCase> cases = {
      {"images/jfif-72dpi.jpg",
       {{flvColImageWidth, "160"}, {flvColImageHeight, "90"}, {flvColImageColorDepth, "24"},
        {flvColImageImgCount, "1"}}},
      {"audio/native.flac",
       {{flvColAudioArtist, "Flac Band"}, {flvColAudioTitle, "Flac Song"}, {flvColAudioAlbum, "Lossless"},
        {flvColAudioTrack, "5"}, {flvColAudioYear, "2004"}, {flvColAudioSampleRate, "8000 Hz"}}},
      {"video/mpeg4-25fps.avi", {{flvColVideoWidth, "80"}, {flvColVideoHeight, "60"}}},
      {"documents/notes.odt",
       {{flvColDocumentAuthor, "Max Mustermann"}, {flvColDocumentPageCount, "3"}}},
  };

  TFileListView list(TestEnvironment());
  list.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
  // The columns of all cases are shown together, 1 + 4 + 6 + 2 + 2 = 15 of them, so each row also
  // has columns of the other kinds. The blank checks at the end depend on that.
  TFileListViewColumnTypeArr kinds = {flvColName};
  for (const MediaCase& c : cases)
    for (const auto& [kind, text] : c.Cells) kinds.push_back(kind);
  list.SetVisibleColumnTypes(kinds);
  list.SetReadOutImageInfo(true);
  list.SetReadOutAudioInfo(true);
  list.SetReadOutVideoInfo(true);
  list.SetReadOutDocumentInfo(true);
  // The second argument is true just for the last file, at i = 3 of 4, so the four files go in as
  // one batch.
  for (size_t i = 0; i < cases.size(); ++i) list.AddFile(ReaderFixture(cases[i].File), i + 1 == cases.size());
  ASSERT_EQ(cases.size(), list.FileItems().size());
  // The inline dispatcher leaves nothing to wait for. An assertion is used because the cell checks
  // below mean nothing before the runs have ended.
  ASSERT_TRUE(list.IsReadingOutDone());

  for (size_t i = 0; i < cases.size(); ++i) {
    for (const auto& [kind, text] : cases[i].Cells) {
      // GetListCellText takes a column index, not a kind, so FindColumnInfo translates it first.
      // The kind is printed as its number on failure.
      EXPECT_EQ(text, list.GetListCellText(static_cast<int32_t>(i), list.FindColumnInfo(kind, 0, false)))
          << cases[i].File << " column " << static_cast<int>(kind);
    }
  }
  // A file of one kind has no record of the others: their cells are blank.
  EXPECT_EQ(kFlvBlankCellText, list.GetListCellText(0, list.FindColumnInfo(flvColAudioArtist, 0, false)));
  // Item 1 is the FLAC file and item 0 above is the JPEG.
  EXPECT_EQ(kFlvBlankCellText, list.GetListCellText(1, list.FindColumnInfo(flvColImageWidth, 0, false)));
}

TEST(FileListMediaReadersTest, ABrokenFileGivesEmptyCellsAndTheRunStillEnds) {
  TFileListView list(TestEnvironment());
  list.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
  list.SetVisibleColumnTypes({flvColName, flvColAudioDuration, flvColImageWidth});
  list.SetReadOutAudioInfo(true);
  list.SetReadOutImageInfo(true);
  list.AddFile(ReaderFixture("audio/truncated.wav"), false);
  list.AddFile(ReaderFixture("audio/id3-huge-tag.mp3"), true);
  ASSERT_EQ(2u, list.FileItems().size());
  EXPECT_TRUE(list.IsReadingOutDone());
  // Unreadable audio gives empty values, marked read; no image record.
  for (int32_t item = 0; item < 2; ++item) {
    const TFileListViewItem& record = list.FileItems()[static_cast<size_t>(item)];
    // A negative index means there is no record. It has to stop the test here, since the cast to
    // size_t below would turn -1 into a huge subscript.
    ASSERT_GE(record.AudioInfoIndex, 0) << item;
    EXPECT_TRUE(list.AudioInfos()[static_cast<size_t>(record.AudioInfoIndex)].Read) << item;
    EXPECT_EQ(kFlvBlankCellText, list.GetListCellText(item, list.FindColumnInfo(flvColImageWidth, 0, false))) << item;
  }
}

}  // namespace
}  // namespace tally::filelisttest
