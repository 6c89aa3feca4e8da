// The start steps of the readers: which items become jobs, which records are
// appended, the order of the checksum jobs, and the restart request.
#include "FileListReaderTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tally::filelisttest {
namespace {

class FileListReaderStartTest : public ::testing::Test {
 protected:
  FileListReaderStartTest() : list(TestEnvironment()) {
    list.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
    UseFakeReaders(list, reads, hashes);
    events.Attach(list);
  }

  int32_t Add(TFileListViewItem AItem) { return list.AppendItem(std::move(AItem)); }
  const TFileListViewItem& ItemAt(int32_t AIndex) { return list.FileItems()[static_cast<size_t>(AIndex)]; }

  std::shared_ptr<PathLog> reads = std::make_shared<PathLog>();
  std::shared_ptr<HashLog> hashes = std::make_shared<HashLog>();
  ReadingOutLog events;
  TFileListView list;
};

TEST_F(FileListReaderStartTest, EmptyListStartsNothing) {
  for (int32_t k = 0; k < kFileListViewReaderKindCount; ++k) {
    const auto kind = static_cast<TFileListViewReaderKind>(k);
    list.StartReader(kind, true);
    list.StartReader(kind, false);
    EXPECT_FALSE(list.ReaderBusy(kind)) << k;
    EXPECT_FALSE(list.ReaderRestart(kind)) << k;
  }
  EXPECT_TRUE(reads->Paths().empty());
  EXPECT_TRUE(list.TextInfos().empty());
  EXPECT_EQ(0, events.Done);
}

// Which categories each item-based kind serves, and what a full start
// appends: the kinds with -2 for "no record yet" pass over items at -1.
TEST_F(FileListReaderStartTest, FullStartServesTheKindsCategories) {
  struct Case {
    TFileListViewReaderKind kind;
    int32_t TFileListViewItem::*index;
    int32_t noRecord;
    int32_t category;  // of the extra item that does not apply; 0: none
    std::vector<std::string> expected;
  };
  const std::vector<std::string> all = {"/img", "/vid", "/doc", "/web", "/txt"};
  const Case cases[] = {
      {flvReaderImage, &TFileListViewItem::ImageInfoIndex, kFlvInfoNotAppended, 2, {"/img"}},
      {flvReaderVideo, &TFileListViewItem::VideoInfoIndex, kFlvInfoNotAppended, 4, {"/vid"}},
      {flvReaderDocument, &TFileListViewItem::DocumentInfoIndex, kFlvInfoNotAppended, 5,
       {"/doc", "/web"}},
      {flvReaderText, &TFileListViewItem::TextInfoIndex, kFlvInfoNone, 0, all},
      {flvReaderAttribute, &TFileListViewItem::AttributeInfoIndex, kFlvInfoNone, 0, all},
      {flvReaderVolume, &TFileListViewItem::VolumeInfoIndex, kFlvInfoNone, 0, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TFileListView fresh(TestEnvironment());
    fresh.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
    auto log = std::make_shared<PathLog>();
    UseFakeReaders(fresh, log, hashes);
    const std::pair<const char*, int32_t> items[] = {
        {"/img", 2}, {"/vid", 4}, {"/doc", 5}, {"/web", 7}, {"/txt", 1}};
    for (const auto& [path, category] : items) {
      TFileListViewItem item = MakeReaderItem(path, category);
      item.*c.index = c.noRecord;
      fresh.AppendItem(std::move(item));
    }
    if (c.category != 0) {
      TFileListViewItem na = MakeReaderItem("/na", c.category);
      na.*c.index = kFlvInfoNone;
      fresh.AppendItem(std::move(na));
    }
    fresh.StartReader(c.kind, true);
    EXPECT_EQ(c.expected, log->Paths());
    EXPECT_FALSE(fresh.ReaderBusy(c.kind));
    // One record per job, appended in item order.
    int32_t next = 0;
    for (const TFileListViewItem& item : fresh.FileItems()) {
      if (std::find(c.expected.begin(), c.expected.end(), item.FullPath) != c.expected.end()) {
        EXPECT_EQ(next++, item.*c.index) << item.FullPath;
      } else {
        EXPECT_LT(item.*c.index, 0) << item.FullPath;
      }
    }
  }
}

TEST_F(FileListReaderStartTest, IncrementalStartTakesOnlyTheItemsAfterTheLastRead) {
  for (int i = 0; i < 2; ++i) {
    TFileListViewItem item = MakeReaderItem("/old" + std::to_string(i), 2);
    item.ImageInfoIndex = kFlvInfoNotAppended;
    Add(std::move(item));
  }
  list.StartImageReader(false);
  ASSERT_EQ(2u, reads->Paths().size());
  reads->Clear();

  std::vector<std::string> added;
  for (int i = 0; i < 10; ++i) {
    TFileListViewItem item = MakeReaderItem("/new" + std::to_string(i), 2);
    item.ImageInfoIndex = kFlvInfoNotAppended;
    added.push_back(item.FullPath);
    Add(std::move(item));
    // Items of other kinds in between neither start nor stop the walk.
    Add(MakeReaderItem("/other" + std::to_string(i), 1));
  }
  list.StartImageReader(false);
  EXPECT_EQ(added, reads->Paths());
  ASSERT_EQ(12u, list.ImageInfos().size());
  for (const TFileListViewImageInfo& info : list.ImageInfos()) EXPECT_TRUE(info.Read);

  reads->Clear();
  list.StartImageReader(false);  // nothing left
  EXPECT_TRUE(reads->Paths().empty());
}

TEST_F(FileListReaderStartTest, UnreadRecordBeforeAReadOneWaitsForAFullStart) {
  TFileListViewItem b = MakeReaderItem("/b", 2);
  b.ImageInfoIndex = kFlvInfoNotAppended;
  Add(std::move(b));
  list.StartImageReader(false);
  ASSERT_TRUE(list.ImageInfos()[0].Read);

  TFileListViewItem a = MakeReaderItem("/a", 2);
  a.ImageInfoIndex = list.AppendImageInfo();
  Add(std::move(a));
  list.SortByColumn(flvColName, 0, true);  // the unread item moves before the read one
  ASSERT_EQ("/a", ItemAt(0).FullPath);
  reads->Clear();

  list.StartImageReader(false);
  EXPECT_TRUE(reads->Paths().empty());
  EXPECT_FALSE(list.ImageInfos()[1].Read);
  list.StartImageReader(true);
  EXPECT_EQ(std::vector<std::string>{"/a"}, reads->Paths());
  EXPECT_TRUE(list.ImageInfos()[1].Read);
}

TEST_F(FileListReaderStartTest, AudioRescanDecidesTheUndecidedItems) {
  const std::pair<const char*, const char*> files[] = {
      {"/a.wv", "WV"}, {"/b.ape", "APE"}, {"/c.aac", "AAC"}, {"/d.bwf", "BWF"}};
  for (const auto& [path, ext] : files) {
    TFileListViewItem item = MakeReaderItem(path, 3, ext);
    item.AudioInfoIndex = kFlvInfoNotAppended;  // added while audio reading was off
    Add(std::move(item));
  }
  list.StartAudioReader(false);  // no rescan: nothing is decided, no record exists
  EXPECT_TRUE(list.AudioInfos().empty());
  EXPECT_TRUE(reads->Paths().empty());

  list.SetReadOutAudioInfo(true);
  EXPECT_EQ((std::vector<std::string>{"/a.wv", "/b.ape", "/d.bwf"}), reads->Paths());
  EXPECT_EQ(0, ItemAt(0).AudioInfoIndex);
  EXPECT_EQ(1, ItemAt(1).AudioInfoIndex);
  EXPECT_EQ(kFlvInfoNone, ItemAt(2).AudioInfoIndex);
  EXPECT_EQ(2, ItemAt(3).AudioInfoIndex);
  ASSERT_EQ(3u, list.AudioInfos().size());
  EXPECT_TRUE(list.AudioInfos()[2].Read);
  EXPECT_EQ("/d.bwf", list.AudioInfos()[2].FullPath);  // the record keeps its path

  // Records appended later: only those after the last read one are read.
  reads->Clear();
  TFileListViewItem late = MakeReaderItem("/e.mp3", 3, "MP3");
  late.AudioInfoIndex = list.AppendAudioInfo(late.FullPath);
  Add(std::move(late));
  list.StartAudioReader(false);
  EXPECT_EQ(std::vector<std::string>{"/e.mp3"}, reads->Paths());
}

TEST_F(FileListReaderStartTest, CheckSumJobsRunInSizeBands) {
  struct Case {
    std::vector<int64_t> sizes;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {{250, 40, 120, 99}, {"/40", "/99", "/120", "/250"}},
      {{130, 110}, {"/130", "/110"}},  // one band: item order
      {{-5, 100, 0, 99}, {"/-5", "/0", "/99", "/100"}},
  };
  for (const Case& c : cases) {
    TFileListView fresh(TestEnvironment());
    fresh.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
    auto log = std::make_shared<HashLog>();
    UseFakeReaders(fresh, reads, log);
    fresh.SetVisibleColumns(flvColName, flvColCheckSumMD5);
    for (const int64_t size : c.sizes) {
      fresh.AppendItem(MakeReaderItem("/" + std::to_string(size), 1, "", size));
    }
    fresh.StartCheckSumReader(false);
    EXPECT_EQ(c.order, log->Paths());
    // Records are appended in job order.
    for (size_t j = 0; j < c.order.size(); ++j) {
      const auto it = std::find_if(fresh.FileItems().begin(), fresh.FileItems().end(),
                                   [&](const TFileListViewItem& AItem) { return AItem.FullPath == c.order[j]; });
      ASSERT_NE(fresh.FileItems().end(), it);
      EXPECT_EQ(static_cast<int32_t>(j), it->CheckSumInfoIndex);
    }
  }
}

TEST_F(FileListReaderStartTest, CheckSumJobsAskOnlyForMissingDigests) {
  list.SetVisibleColumns(flvColName, flvColCheckSumMD5);
  Add(MakeReaderItem("/f", 1));
  list.StartCheckSumReader(false);
  ASSERT_EQ(1u, list.CheckSumInfos().size());
  EXPECT_EQ("5003:/f", list.CheckSumInfos()[0][kFlvCheckSumSlotMD5]);

  // Every shown digest is there: neither a rescan nor an incremental start
  // hands the item over again.
  list.StartCheckSumReader(true);
  list.StartCheckSumReader(false);
  EXPECT_EQ(1u, hashes->Calls().size());
  EXPECT_FALSE(list.ReaderRestart(flvReaderCheckSum));

  // SHA-256 newly shown, after MD5 and in front of it: only SHA-256 is
  // computed, MD5 stays as it was.
  list.SetVisibleColumns(flvColName, flvColCheckSumSHA2_256, flvColCheckSumMD5, flvColCheckSumSHA2_256);
  list.StartCheckSumReader(true);
  const std::vector<HashCall> calls = hashes->Calls();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(TIntArray{7003}, calls[1].Ids);
  EXPECT_EQ("5003:/f", list.CheckSumInfos()[0][kFlvCheckSumSlotMD5]);
  EXPECT_EQ("7003:/f", list.CheckSumInfos()[0][kFlvCheckSumSlotSHA256]);
  EXPECT_EQ("", list.CheckSumInfos()[0][kFlvCheckSumSlotSHA1]);
}

TEST_F(FileListReaderStartTest, CheckSumStartNeedsAShownColumnAndTrailingNewItems) {
  Add(MakeReaderItem("/a", 1));
  list.StartCheckSumReader(true);  // Name, Date, Size, Path: no checksum column
  EXPECT_TRUE(list.CheckSumInfos().empty());
  EXPECT_EQ(kFlvInfoNone, ItemAt(0).CheckSumInfoIndex);

  list.SetVisibleColumns(flvColCheckSumCRC32);
  list.StartCheckSumReader(false);
  ASSERT_EQ(1u, hashes->Calls().size());
  Add(MakeReaderItem("/b", 1));
  Add(MakeReaderItem("/c", 1));
  list.StartCheckSumReader(false);
  EXPECT_EQ((std::vector<std::string>{"/a", "/b", "/c"}), hashes->Paths());
  list.StartCheckSumReader(false);  // the last item has a record
  EXPECT_EQ(3u, hashes->Calls().size());
}

// A start while the kind is busy only asks for a restart; the restart is
// served by one more run (full rescan) when the busy one ends.
TEST_F(FileListReaderStartTest, StartWhileBusyOnlyAsksForARestart) {
  TFileListViewItem first = MakeReaderItem("/1", 2);
  first.ImageInfoIndex = kFlvInfoNotAppended;
  Add(std::move(first));
  bool asked = false;
  events.OnStatus = [&] {
    if (asked) return;
    asked = true;
    TFileListViewItem late = MakeReaderItem("/late", 2);
    late.ImageInfoIndex = kFlvInfoNotAppended;
    const int32_t index = Add(std::move(late));
    list.StartImageReader(false);
    EXPECT_TRUE(list.ReaderBusy(flvReaderImage));
    EXPECT_TRUE(list.ReaderRestart(flvReaderImage));
    EXPECT_EQ(kFlvInfoNotAppended, ItemAt(index).ImageInfoIndex);  // no record yet
    EXPECT_EQ(1u, list.ImageInfos().size());
  };
  list.StartImageReader(false);
  EXPECT_EQ((std::vector<std::string>{"/1", "/late"}), reads->Paths());
  EXPECT_FALSE(list.ReaderBusy(flvReaderImage));
  EXPECT_FALSE(list.ReaderRestart(flvReaderImage));
  EXPECT_EQ(1, events.Done);  // once, after the restarted run
}

}  // namespace
}  // namespace tally::filelisttest
