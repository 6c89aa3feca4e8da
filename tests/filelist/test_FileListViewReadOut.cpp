// The read-out switches: their setters, the switches that follow the shown
// columns, and the measuring of folder items.
#include "FileListFakes.h"
#include "FileListReaderTestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>

namespace tally::filelisttest {
namespace {

// An item that the kind's reader serves and that has no record yet.
TFileListViewItem ServedItem(TFileListViewReaderKind AKind, const std::string& APath) {
  switch (AKind) {
    case flvReaderAudio: {
      TFileListViewItem item = MakeReaderItem(APath, 3, "MP3");
      item.AudioInfoIndex = kFlvInfoNotAppended;
      return item;
    }
    case flvReaderVideo: {
      TFileListViewItem item = MakeReaderItem(APath, 4, "MP4");
      item.VideoInfoIndex = kFlvInfoNotAppended;
      return item;
    }
    case flvReaderImage: {
      TFileListViewItem item = MakeReaderItem(APath, 2, "PNG");
      item.ImageInfoIndex = kFlvInfoNotAppended;
      return item;
    }
    case flvReaderDocument: {
      TFileListViewItem item = MakeReaderItem(APath, 5, "PDF");
      item.DocumentInfoIndex = kFlvInfoNotAppended;
      return item;
    }
    default:
      return MakeReaderItem(APath, 1, "TXT");
  }
}

std::vector<std::string> ReadPaths(const PathLog& AReads, const HashLog& AHashes,
                                   TFileListViewReaderKind AKind) {
  return AKind == flvReaderCheckSum ? AHashes.Paths() : AReads.Paths();
}

// Switching a reader on starts it with a full rescan; switching it on again
// starts nothing, except for the volume reader, whose setter always acts.
TEST(FileListReadOut, SwitchingOnStartsAFullRescan) {
  for (int32_t k = 0; k < kFileListViewReaderKindCount; ++k) {
    const auto kind = static_cast<TFileListViewReaderKind>(k);
    SCOPED_TRACE(k);
    auto reads = std::make_shared<PathLog>();
    auto hashes = std::make_shared<HashLog>();
    TFileListView list(TestEnvironment());
    list.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
    UseFakeReaders(list, reads, hashes);
    list.SetVisibleColumns(flvColName, flvColCheckSumMD5);
    list.AppendItem(ServedItem(kind, "/a"));

    ASSERT_TRUE(SetReadOut(list, kind, true));
    EXPECT_EQ(std::vector<std::string>{"/a"}, ReadPaths(*reads, *hashes, kind));

    list.AppendItem(ServedItem(kind, "/b"));
    SetReadOut(list, kind, true);
    const bool again = kind == flvReaderVolume;
    const std::vector<std::string> once = {"/a"};
    const std::vector<std::string> twice = {"/a", "/b"};
    EXPECT_EQ(again ? twice : once, ReadPaths(*reads, *hashes, kind));

    // Off only stores; on again is a change and reads what is missing.
    SetReadOut(list, kind, false);
    SetReadOut(list, kind, true);
    EXPECT_EQ((std::vector<std::string>{"/a", "/b"}), ReadPaths(*reads, *hashes, kind));
    EXPECT_TRUE(list.IsReadingOutDone());
  }
}

TEST(FileListReadOut, ShownColumnsSwitchReadersOn) {
  using S = TFileListView::TReadOutSwitches;
  const auto with = [](void (*ASet)(S&)) {
    S s;
    ASet(s);
    return s;
  };
  const std::pair<TFileListViewColumnType, S> cases[] = {
      {flvColSize, S{}},
      {flvColAttributeHidden, S{}},  // taken when adding
      {flvColImageWidth, with([](S& s) { s.ImageInfo = true; })},
      {flvColAudioChannels, with([](S& s) { s.AudioInfo = true; })},
      {flvColVideoFPS, with([](S& s) { s.VideoInfo = true; })},
      {flvColTextBOM, with([](S& s) { s.TextInfo = true; })},
      {flvColDocumentPageCount, with([](S& s) { s.DocumentInfo = true; })},
      {flvColAttributeLink, with([](S& s) { s.Attributes = true; })},
      {flvColVolumeName, with([](S& s) { s.VolumeInfo = true; })},
      {flvColCheckSumSHA2_384, with([](S& s) { s.CheckSums = true; })},
      {flvColCombinedAspectRatio, with([](S& s) { s.ImageInfo = s.VideoInfo = true; })},
      {flvColCombinedDuration, with([](S& s) { s.AudioInfo = s.VideoInfo = true; })},
  };
  for (const auto& [column, expected] : cases) {
    SCOPED_TRACE(column);
    TFileListView list(TestEnvironment());
    list.SetReadOutFolderInfo(false);
    list.Loaded();  // folder information off from the start
    list.SetVisibleColumns(flvColName, column);
    list.UpdateReadOutFlags();
    const S actual{list.ReadOutTextInfo(),   list.ReadOutImageInfo(),    list.ReadOutAudioInfo(),
                   list.ReadOutVideoInfo(),  list.ReadOutDocumentInfo(), list.ReadOutFolderInfo(),
                   list.ReadOutCheckSums(),  list.ReadOutAttributes(),   list.ReadOutVolumeInfo()};
    S want = expected;
    want.FolderInfo = false;
    EXPECT_EQ(want, actual);
  }
  TFileListView folders(TestEnvironment());
  folders.SetReadOutFolderInfo(false);
  folders.Loaded();
  folders.SetVisibleColumns(flvColName, flvColFolderDeepness);
  folders.UpdateReadOutFlags();
  EXPECT_TRUE(folders.ReadOutFolderInfo());
}

// A layout applied with its read-out flag: a shown image column starts the
// image reader; hiding it switches reading off again unless the list was
// set up with it on.
TEST(FileListReadOut, LayoutDrivesTheSwitches) {
  for (const bool designOn : {false, true}) {
    SCOPED_TRACE(designOn);
    auto reads = std::make_shared<PathLog>();
    TFileListView list(TestEnvironment());
    list.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
    UseFakeReaders(list, reads, std::make_shared<HashLog>());
    list.SetAllowColumnCustomization(true);
    list.SetReadOutImageInfo(designOn);
    list.Loaded();
    EXPECT_EQ(designOn, list.DesignReadOut().ImageInfo);
    list.AppendItem(ServedItem(flvReaderImage, "/p.png"));
    list.FinishAdding();  // reads it when reading was on already

    const int32_t name = list.FindColumnInfo(flvColName, 0, false);
    const int32_t width = list.FindColumnInfo(flvColImageWidth, 0, false);
    ASSERT_GE(name, 0);
    ASSERT_GE(width, 0);
    list.SetColumnLayout(true, true, {{name, true}, {width, true}});
    EXPECT_TRUE(list.ReadOutImageInfo());
    EXPECT_EQ(std::vector<std::string>{"/p.png"}, reads->Paths());

    list.SetColumnLayout(true, true, {{name, true}, {width, false}});
    EXPECT_EQ(designOn, list.ReadOutImageInfo());
    EXPECT_TRUE(list.ImageInfos().at(0).Read);  // records read stay
  }
}

// A rebuild of the columns while checksums are read starts the checksum
// reader, so a newly shown checksum column gets its digests.
TEST(FileListReadOut, ColumnRebuildStartsTheCheckSumReader) {
  auto hashes = std::make_shared<HashLog>();
  TFileListView list(TestEnvironment());
  list.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
  UseFakeReaders(list, std::make_shared<PathLog>(), hashes);
  list.AppendItem(MakeReaderItem("/f", 1));
  list.SetVisibleColumns(flvColName);
  list.SetReadOutCheckSums(true);  // no checksum column: nothing to compute
  EXPECT_TRUE(hashes->Calls().empty());
  list.SetVisibleColumns(flvColName, flvColCheckSumSHA1);
  ASSERT_EQ(1u, hashes->Calls().size());
  EXPECT_EQ(TIntArray{7001}, hashes->Calls()[0].Ids);
  list.SetColumnRebuildLock(true);
  list.SetVisibleColumns(flvColName, flvColCheckSumSHA1, flvColCheckSumMD5);
  EXPECT_EQ(1u, hashes->Calls().size());  // the language binding's lock holds it back
}

void WriteBytes(const QString& APath, size_t ACount) {
  std::ofstream out(APath.toStdString(), std::ios::binary);
  out << std::string(ACount, 'x');
}

TEST(FileListReadOut, MeasureFoldersFillsTheFolderItems) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  QDir dir(root.path());
  ASSERT_TRUE(dir.mkpath("d/sub"));
  ASSERT_TRUE(dir.mkpath("elsewhere"));
  WriteBytes(dir.filePath("d/a.txt"), 3);
  WriteBytes(dir.filePath("d/.hidden"), 5);
  WriteBytes(dir.filePath("d/sub/b.txt"), 4);
  WriteBytes(dir.filePath("elsewhere/big.bin"), 1000);
  ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("d/link")));

  TFileListView list(TestEnvironment());
  TFileListViewItem folder = MakeReaderItem(dir.filePath("d").toStdString(), kFlvCategoryFolder, "DIR");
  folder.FolderInfoIndex = kFlvInfoNotAppended;
  folder.IsFolder = true;
  list.AppendItem(folder);
  TFileListViewItem gone = MakeReaderItem(dir.filePath("gone").toStdString(), kFlvCategoryFolder, "DIR");
  gone.FolderInfoIndex = kFlvInfoNotAppended;
  list.AppendItem(gone);
  list.AppendItem(MakeReaderItem(dir.filePath("d/a.txt").toStdString(), 1, "TXT", 3));

  ASSERT_TRUE(list.ReadOutFolderInfo());
  list.SetReadOutFolderInfo(true);  // on already: measures all the same
  const TFileListViewItem& measured = list.FileItems()[0];
  ASSERT_EQ(0, measured.FolderInfoIndex);
  EXPECT_EQ(7, measured.Size);  // no hidden file, nothing behind the link
  const TFileListViewFolderInfo& info = list.FolderInfos()[0];
  EXPECT_EQ(2, info.FileCountAll);
  EXPECT_EQ(1, info.FileCountDirect);
  EXPECT_EQ(1, info.Deepness);
  EXPECT_EQ(kFlvInfoNotAppended, list.FileItems()[1].FolderInfoIndex);
  EXPECT_EQ(kFlvInfoNone, list.FileItems()[2].FolderInfoIndex);
  EXPECT_EQ(1u, list.FolderInfos().size());

  list.MeasureFolders();  // measured items are not measured again
  EXPECT_EQ(1u, list.FolderInfos().size());
}

}  // namespace
}  // namespace tally::filelisttest
