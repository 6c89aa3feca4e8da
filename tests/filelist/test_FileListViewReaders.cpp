// Reader runs of the file list: hand-over batching, status reports, the done
// step and restarts, stale results, failing readers, real checksums, and
// runs on real threads (destroying the list while they work).
#include "FileListReaderTestUtil.h"
#include "fileinfo/QKLHash64Funcs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <future>
#include <stdexcept>
#include <thread>

namespace tally::filelisttest {
namespace {

void WriteFile(const std::string& APath, const std::string& AText) {
  std::ofstream out(APath, std::ios::binary | std::ios::trunc);
  out << AText;
}

TFileListViewItem ImageItem(const std::string& APath) {
  TFileListViewItem item = MakeReaderItem(APath, 2);
  item.ImageInfoIndex = kFlvInfoNotAppended;
  return item;
}

class FileListReadersTest : public ::testing::Test {
 protected:
  FileListReadersTest() : list(TestEnvironment()) {
    UseFakeReaders(list, reads, hashes);
    list.SetReaderClock(clock.Clock());
    events.Attach(list);
  }

  void UseInline() { list.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>()); }
  std::shared_ptr<TFileListManualDispatcher> UseManual() {
    auto manual = std::make_shared<TFileListManualDispatcher>();
    list.SetReaderDispatcher(manual);
    return manual;
  }

  // Declared before the list: its runs may still use them while it goes.
  FakeClock clock;
  std::shared_ptr<PathLog> reads = std::make_shared<PathLog>();
  std::shared_ptr<HashLog> hashes = std::make_shared<HashLog>();
  ReadingOutLog events;
  TFileListView list;
};

// Hand-overs of a run whose reader takes AStepMs per file: the property
// readers look at the clock after odd positions only and end with the
// results not handed over yet (if any); the checksum reader looks after every
// job and always hands over once more at its end. Each hand-over raises one
// status event.
TEST_F(FileListReadersTest, HandOversComeInBatches) {
  struct Case {
    int jobs;
    uint64_t stepMs;
    size_t propertyHandOvers;
    size_t checkSumHandOvers;
  };
  const Case cases[] = {
      {1, 5000, 1, 2},   // a single job: position 0 is even; checksums look after it
      {4, 0, 1, 1},      // a quick run: only the final hand-over
      {2, 2000, 1, 3},   // checksums after both jobs, then the final one
      {3, 1000, 2, 2},   // at position 1, then the rest at the end
      {4, 700, 1, 2},    // 1400 ms at position 1 is not more than the interval
      {10, 1000, 5, 6},  // positions 1, 3, 5, 7, 9; nothing left for the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.jobs << " jobs of " << c.stepMs << " ms");
    for (const bool checkSum : {false, true}) {
      FakeClock fake;
      TFileListView fresh(TestEnvironment());
      fresh.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
      fresh.SetReaderClock(fake.Clock());
      fresh.InfoReaders().Image = LoggingFactory<TFileListViewImageInfo>(
          reads, [&](const std::string&, TFileListViewImageInfo&) { fake.Advance(c.stepMs); });
      fresh.InfoReaders().CheckSums = FakeHash(hashes, [&] { fake.Advance(c.stepMs); });
      fresh.SetVisibleColumns(flvColName, flvColCheckSumSHA1);
      ReadingOutLog log;
      log.Attach(fresh);
      for (int i = 0; i < c.jobs; ++i) fresh.AppendItem(ImageItem("/" + std::to_string(i)));
      if (checkSum) {
        fresh.StartCheckSumReader(true);
        EXPECT_EQ(c.checkSumHandOvers, log.Status.size()) << "checksums";
      } else {
        fresh.StartImageReader(true);
        EXPECT_EQ(c.propertyHandOvers, log.Status.size()) << "images";
      }
      EXPECT_EQ(1, log.Done);
      ASSERT_FALSE(log.Status.empty());
      // The last report names the last record handed over.
      EXPECT_EQ(c.jobs - 1, log.Status.back().Records.at(0).Current);
      EXPECT_EQ(c.jobs, log.Status.back().Count);
    }
  }
}

TEST_F(FileListReadersTest, HandOverWritesTheRecordsAndKeepsTheAudioPath) {
  UseInline();
  list.InfoReaders().Audio = LoggingFactory<TFileListViewAudioInfo>(
      reads, [](const std::string& APath, TFileListViewAudioInfo& AInfo) {
        AInfo.Artist = "A";
        AInfo.Title = "T";
        AInfo.Duration = 61.5;
        AInfo.FullPath = "not" + APath;  // must not replace the record's path
      });
  TFileListViewItem item = MakeReaderItem("/x/Band - Song.mp3", 3, "MP3");
  item.AudioInfoIndex = list.AppendAudioInfo(item.FullPath);
  list.AppendItem(std::move(item));
  EXPECT_EQ("Band", list.AudioInfos()[0].Artist);

  list.StartAudioReader(false);
  const TFileListViewAudioInfo& info = list.AudioInfos()[0];
  EXPECT_TRUE(info.Read);
  EXPECT_EQ("A", info.Artist);
  EXPECT_EQ("T", info.Title);
  EXPECT_DOUBLE_EQ(61.5, info.Duration);
  EXPECT_EQ("/x/Band - Song.mp3", info.FullPath);
  EXPECT_EQ(0, list.ReaderPosition(flvReaderAudio));
}

// A reader that throws gives its record the cleared values, marked read;
// the run goes on and ends with its done step.
TEST_F(FileListReadersTest, ThrowingReaderGivesClearedReadRecords) {
  UseInline();
  list.InfoReaders().Image = LoggingFactory<TFileListViewImageInfo>(
      reads, [](const std::string& APath, TFileListViewImageInfo& AInfo) {
        AInfo.Width = 640;
        if (APath == "/bad") throw std::runtime_error("broken reader");
      });
  list.InfoReaders().CheckSums = [](const std::string& APath, const TIntArray& AIds, std::stop_token) {
    if (APath == "/bad") throw std::bad_alloc();
    return TStrArray(AIds.size(), "D");
  };
  list.SetVisibleColumns(flvColName, flvColCheckSumMD5);
  list.AppendItem(ImageItem("/good"));
  list.AppendItem(ImageItem("/bad"));
  list.AppendItem(ImageItem("/after"));

  list.StartImageReader(true);
  list.StartCheckSumReader(true);
  ASSERT_EQ(3u, list.ImageInfos().size());
  EXPECT_EQ(640, list.ImageInfos()[0].Width);
  EXPECT_TRUE(list.ImageInfos()[1].Read);
  EXPECT_EQ(0, list.ImageInfos()[1].Width);
  EXPECT_EQ(640, list.ImageInfos()[2].Width);
  EXPECT_EQ("D", list.CheckSumInfos()[0][0]);
  EXPECT_EQ("", list.CheckSumInfos()[1][0]);
  EXPECT_EQ("D", list.CheckSumInfos()[2][0]);
  EXPECT_TRUE(list.IsReadingOutDone());
  EXPECT_EQ(2, events.Done);
}

// A run that fails on its way (here its clock) still ends with its done
// step: the kind is idle again, done is raised, and what was not handed over
// stays unread for the next start.
TEST_F(FileListReadersTest, RunThatFailsOnItsWayStillEnds) {
  for (const TFileListViewReaderKind kind : {flvReaderImage, flvReaderCheckSum}) {
    SCOPED_TRACE(kind);
    TFileListView fresh(TestEnvironment());
    fresh.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
    UseFakeReaders(fresh, reads, hashes);
    int calls = 0;
    fresh.SetReaderClock([&calls]() -> uint64_t {
      if (++calls > 1) throw std::runtime_error("clock");
      return 0;
    });
    fresh.SetVisibleColumns(flvColName, flvColCheckSumSHA1);
    ReadingOutLog log;
    log.Attach(fresh);
    for (int i = 0; i < 3; ++i) fresh.AppendItem(ImageItem("/" + std::to_string(i)));

    fresh.StartReader(kind, true);
    EXPECT_FALSE(fresh.ReaderBusy(kind));
    EXPECT_TRUE(fresh.IsReadingOutDone());
    EXPECT_EQ(1, log.Done);
    EXPECT_TRUE(log.Status.empty());
    const auto allRead = [&] {
      if (kind == flvReaderImage) {
        return fresh.ImageInfos().size() == 3 &&
               std::all_of(fresh.ImageInfos().begin(), fresh.ImageInfos().end(),
                           [](const TFileListViewImageInfo& AInfo) { return AInfo.Read; });
      }
      return fresh.CheckSumInfos().size() == 3 &&
             std::all_of(fresh.CheckSumInfos().begin(), fresh.CheckSumInfos().end(),
                         [](const TFileListViewCheckSumInfo& AInfo) {
                           return !AInfo[kFlvCheckSumSlotSHA1].empty();
                         });
    };
    EXPECT_FALSE(allRead());

    fresh.SetReaderClock(clock.Clock());
    fresh.StartReader(kind, true);
    EXPECT_TRUE(allRead());
    EXPECT_EQ(2, log.Done);
  }
}

// A restart asked for during a run is served by exactly one more run, also
// for a job whose digests stay empty (a folder) and would be taken again by
// every full start.
TEST_F(FileListReadersTest, RestartIsServedOnce) {
  UseInline();
  list.SetVisibleColumns(flvColName, flvColCheckSumMD5);
  list.InfoReaders().CheckSums = [this](const std::string& APath, const TIntArray& AIds,
                                        std::stop_token) {
    hashes->Add({APath, AIds});
    return TStrArray(AIds.size(), "");  // a folder has no digest
  };
  TFileListViewItem folder = MakeReaderItem("/dir", kFlvCategoryFolder);
  list.AppendItem(std::move(folder));
  events.OnStatus = [this] {
    if (hashes->Calls().size() == 1) list.StartCheckSumReader(true);
  };
  list.StartCheckSumReader(true);
  EXPECT_EQ(2u, hashes->Calls().size());
  EXPECT_FALSE(list.ReaderRestart(flvReaderCheckSum));
  EXPECT_FALSE(list.ReaderBusy(flvReaderCheckSum));
  EXPECT_EQ(1, events.Done);

  list.StartCheckSumReader(true);  // a later full start takes the job again
  EXPECT_EQ(3u, hashes->Calls().size());
}

TEST_F(FileListReadersTest, RestartThatFindsNothingStillRaisesDone) {
  UseInline();
  list.AppendItem(ImageItem("/1"));
  events.OnStatus = [this] { list.StartImageReader(false); };
  list.StartImageReader(false);
  EXPECT_EQ(std::vector<std::string>{"/1"}, reads->Paths());
  EXPECT_FALSE(list.ReaderRestart(flvReaderImage));
  EXPECT_EQ(1, events.Done);
}

// Two kinds at once: each report lists every busy kind in the kinds' order
// with its sums; done is raised once, when the second kind ends.
TEST_F(FileListReadersTest, StatusReportsEveryBusyKind) {
  auto manual = UseManual();
  list.StrRes().ReaderCaptions[flvReaderAudio] = "Audio Files";
  list.StrRes().ReaderCaptions[flvReaderImage] = "Images";
  for (int i = 0; i < 3; ++i) {
    TFileListViewItem song = MakeReaderItem("/s" + std::to_string(i) + ".mp3", 3, "MP3");
    song.AudioInfoIndex = list.AppendAudioInfo(song.FullPath);
    list.AppendItem(std::move(song));
  }
  list.AppendItem(ImageItem("/p0"));
  list.AppendItem(ImageItem("/p1"));
  list.StartImageReader(false);
  list.StartAudioReader(false);
  EXPECT_TRUE(list.ReaderBusy(flvReaderAudio));
  EXPECT_TRUE(list.ReaderBusy(flvReaderImage));
  EXPECT_FALSE(list.IsReadingOutDone());

  // Both results wait before either is taken, so both kinds are busy in
  // both reports whatever their order.
  ASSERT_TRUE(manual->WaitForHandOver(kHangGuard, 2));
  EXPECT_EQ(2, manual->Pump());
  ASSERT_EQ(2u, events.Status.size());
  for (const StatusEvent& event : events.Status) {
    ASSERT_EQ(2u, event.Records.size());
    EXPECT_EQ("Audio Files", event.Records[0].Caption);
    EXPECT_EQ(3, event.Records[0].Count);
    EXPECT_EQ("Images", event.Records[1].Caption);
    EXPECT_EQ(2, event.Records[1].Count);
    EXPECT_EQ(event.Records[0].Current + event.Records[1].Current, event.Current);
    EXPECT_EQ(5, event.Count);
  }
  // After both hand-overs each kind reports its last record.
  EXPECT_EQ(2, events.Status[1].Records[0].Current);
  EXPECT_EQ(1, events.Status[1].Records[1].Current);
  EXPECT_EQ(0, events.Done);

  ASSERT_TRUE(manual->PumpUntil([&] { return list.IsReadingOutDone(); }, kHangGuard));
  EXPECT_EQ(1, events.Done);
  EXPECT_EQ(2u, events.Status.size());
}

// Results of a run that started before the list was emptied are dropped,
// also where their indexes fit the records appended since.
TEST_F(FileListReadersTest, StaleResultsAreDropped) {
  auto manual = UseManual();
  list.InfoReaders().Image = LoggingFactory<TFileListViewImageInfo>(
      reads, [](const std::string&, TFileListViewImageInfo& AInfo) { AInfo.Width = 1; });
  list.AppendItem(ImageItem("/old0"));
  list.AppendItem(ImageItem("/old1"));
  list.StartImageReader(false);
  ASSERT_TRUE(manual->WaitForHandOver(kHangGuard));

  list.RemoveAll();
  for (int i = 0; i < 2; ++i) {
    TFileListViewItem item = MakeReaderItem("/new" + std::to_string(i), 2);
    item.ImageInfoIndex = list.AppendImageInfo();
    list.AppendItem(std::move(item));
  }
  ASSERT_TRUE(manual->PumpUntil([&] { return list.IsReadingOutDone(); }, kHangGuard));
  ASSERT_EQ(2u, list.ImageInfos().size());
  for (const TFileListViewImageInfo& info : list.ImageInfos()) {
    EXPECT_FALSE(info.Read);
    EXPECT_EQ(0, info.Width);
  }
  EXPECT_EQ(0, list.ReaderPosition(flvReaderImage));
  EXPECT_EQ(1, events.Done);
}

// A reader job held until the test lets it go or its run is stopped;
// safe from reader threads.
class JobGate {
 public:
  // Called by the job: blocks until Release or AStop; whether released.
  bool Pass(std::stop_token AStop) {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, AStop, [this] { return released_; });
    stopped_ = !released_;
    return released_;
  }
  bool WaitEntered() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kHangGuard, [this] { return entered_; });
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }
  bool Stopped() {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  bool entered_ = false;
  bool released_ = false;
  bool stopped_ = false;
};

// A checksum function whose job for "/huge" waits at the gate (and gives no
// digest when stopped there); every other job answers at once.
TFileListCheckSumFunc GatedHash(std::shared_ptr<HashLog> ALog, std::shared_ptr<JobGate> AGate) {
  const TFileListCheckSumFunc quick = FakeHash(ALog);
  return [quick, ALog, AGate](const std::string& APath, const TIntArray& AIds, std::stop_token AStop) {
    if (APath != "/huge") return quick(APath, AIds, AStop);
    ALog->Add({APath, AIds});
    return AGate->Pass(AStop) ? TStrArray(AIds.size(), "done") : TStrArray(AIds.size(), "");
  };
}

// Emptying the list, by removing everything or the last item, ends a busy
// run at once: the hash that would never end by itself is stopped, nothing
// of the run lands, its done step clears the kind, and the restart the next
// item asks for reads that item.
TEST_F(FileListReadersTest, EmptyingTheListEndsABusyRun) {
  constexpr int32_t kHugeStatus = 7;
  const std::vector<std::pair<const char*, std::function<void(TFileListView&)>>> emptyings = {
      {"RemoveAll", [](TFileListView& AList) { AList.RemoveAll(); }},
      {"last item", [](TFileListView& AList) { AList.RemoveByStatus(kHugeStatus, true); }},
  };
  for (const auto& [name, empty] : emptyings) {
    SCOPED_TRACE(name);
    auto manual = std::make_shared<TFileListManualDispatcher>();
    auto hashLog = std::make_shared<HashLog>();
    auto gate = std::make_shared<JobGate>();
    TFileListView emptied(TestEnvironment());
    ReadingOutLog log;
    log.Attach(emptied);
    emptied.SetReaderDispatcher(manual);
    emptied.SetVisibleColumns(flvColName, flvColCheckSumMD5);
    emptied.InfoReaders().CheckSums = GatedHash(hashLog, gate);
    TFileListViewItem huge = MakeReaderItem("/huge", 12, "BIN", int64_t{3} << 30);
    huge.Status = kHugeStatus;
    emptied.AppendItem(std::move(huge));
    emptied.StartCheckSumReader(false);
    ASSERT_TRUE(gate->WaitEntered());

    empty(emptied);
    ASSERT_EQ(0, emptied.GetFileCount());
    EXPECT_TRUE(emptied.ReaderBusy(flvReaderCheckSum));  // until its done step
    emptied.AppendItem(MakeReaderItem("/small", 12, "BIN", 9));
    emptied.StartCheckSumReader(false);
    EXPECT_TRUE(emptied.ReaderRestart(flvReaderCheckSum));

    ASSERT_TRUE(manual->PumpUntil([&] { return emptied.IsReadingOutDone(); }, kHangGuard));
    EXPECT_TRUE(gate->Stopped());
    EXPECT_EQ((std::vector<std::string>{"/huge", "/small"}), hashLog->Paths());
    ASSERT_EQ(1u, emptied.CheckSumInfos().size());
    EXPECT_EQ("5003:/small", emptied.CheckSumInfos()[0][kFlvCheckSumSlotMD5]);
    EXPECT_FALSE(emptied.ReaderRestart(flvReaderCheckSum));
    EXPECT_EQ(1, log.Done);
  }
}

// A property run stopped by the emptying hands over neither the file it was
// reading nor reads the next one; removals that leave items let a run go on.
TEST_F(FileListReadersTest, EmptyingStopsAPropertyRunAndPartialRemovalDoesNot) {
  auto manual = UseManual();
  // An image run over AGated (status 1; its read waits at the gate) and
  // AOther, whose reads give AWidth; returns once AGated is being read.
  auto startGatedRun = [this](const std::string& AGated, const std::string& AOther, int32_t AWidth) {
    auto gate = std::make_shared<JobGate>();
    list.InfoReaders().Image = LoggingFactory<TFileListViewImageInfo>(
        reads, [gate, AGated, AWidth](const std::string& APath, TFileListViewImageInfo& AInfo) {
          if (APath == AGated) gate->Pass(std::stop_token{});
          AInfo.Width = AWidth;
        });
    TFileListViewItem gated = ImageItem(AGated);
    gated.Status = 1;
    list.AppendItem(std::move(gated));
    list.AppendItem(ImageItem(AOther));
    list.StartImageReader(false);
    EXPECT_TRUE(gate->WaitEntered());
    return gate;
  };

  auto gate = startGatedRun("/first", "/second", 1);
  list.RemoveByStatus(1, true);  // "/second" stays: the run goes on
  list.RemoveAll();
  gate->Release();
  list.AppendItem(ImageItem("/third"));
  list.StartImageReader(false);
  ASSERT_TRUE(manual->PumpUntil([&] { return list.IsReadingOutDone(); }, kHangGuard));
  EXPECT_EQ((std::vector<std::string>{"/first", "/third"}), reads->Paths());
  ASSERT_EQ(1u, list.ImageInfos().size());
  EXPECT_TRUE(list.ImageInfos()[0].Read);
  EXPECT_EQ(1, events.Done);

  // Removing some items while a run is busy keeps the run and its results.
  reads->Clear();
  auto keepGate = startGatedRun("/slow", "/kept", 2);
  list.RemoveByStatus(1, true);
  keepGate->Release();
  ASSERT_TRUE(manual->PumpUntil([&] { return list.IsReadingOutDone(); }, kHangGuard));
  EXPECT_EQ((std::vector<std::string>{"/slow", "/kept"}), reads->Paths());
  ASSERT_EQ(3u, list.ImageInfos().size());
  EXPECT_EQ(2, list.ImageInfos()[1].Width);
  EXPECT_EQ(2, list.ImageInfos()[2].Width);
}

TEST_F(FileListReadersTest, DestroyingTheListReleasesAWaitingHandOver) {
  auto manual = std::make_shared<TFileListManualDispatcher>();
  int statusEvents = 0;
  {
    TFileListView busy(TestEnvironment());
    busy.SetReaderDispatcher(manual);
    UseFakeReaders(busy, reads, hashes);
    busy.OnReadingOutStatus = [&](TFileListView&, int32_t, int32_t,
                                  const TFileListViewReadingOutStatusInfoArray&) { ++statusEvents; };
    busy.AppendItem(ImageItem("/a"));
    busy.StartImageReader(false);
    ASSERT_TRUE(manual->WaitForHandOver(kHangGuard));
  }
  EXPECT_EQ(0, manual->PendingCount());
  EXPECT_EQ(0, manual->Pump());  // the dropped hand-over never runs
  EXPECT_EQ(0, statusEvents);
}

// Closing the list while a large file is being hashed: the hash stops
// between chunks. The file is sparse and far too large to be read within
// the test's run, so a hash that ignored the stop would hang the test.
TEST_F(FileListReadersTest, DestroyingTheListStopsALargeHash) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("huge.bin").toStdString();
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  constexpr off_t kHugeSize = off_t{1} << 40;  // 1 TiB of holes
  const bool sized = ::ftruncate(fd, kHugeSize) == 0;
  ::close(fd);
  if (!sized) GTEST_SKIP() << "no sparse file of that size here";

  std::promise<void> started;
  std::atomic<bool> returned{false};
  TStrArray digests;
  {
    TFileListView closing(TestEnvironment());
    closing.SetReaderDispatcher(std::make_shared<TFileListManualDispatcher>());
    closing.SetVisibleColumns(flvColName, flvColCheckSumSHA2_512, flvColCheckSumMD5);
    closing.InfoReaders().CheckSums = [&](const std::string& APath, const TIntArray& AIds,
                                          std::stop_token AStop) {
      started.set_value();
      digests = HashFileByIds(APath, AIds, kHashBaseHex, AStop);
      returned = true;
      return digests;
    };
    closing.AppendItem(MakeReaderItem(path, 12, "BIN", kHugeSize));
    closing.StartCheckSumReader(false);
    ASSERT_EQ(std::future_status::ready, started.get_future().wait_for(kHangGuard));
  }
  EXPECT_TRUE(returned);
  EXPECT_EQ(TStrArray(2, ""), digests);
}

// The digests of "123456789" through the list's own checksum path; a
// digest once there is kept, and a newly shown column computes only its own.
TEST_F(FileListReadersTest, RealCheckSums) {
  UseInline();
  list.InfoReaders().CheckSums = TFileListView::DefaultInfoReaders().CheckSums;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("check.txt").toStdString();
  WriteFile(path, "earlier content");
  const std::string earlierMD5 = HashFileById(path, kHashIdMD5);
  list.SetVisibleColumns(flvColName, flvColCheckSumMD5);
  list.AppendItem(MakeReaderItem(path, 1, "TXT", 9));
  list.AppendItem(MakeReaderItem(dir.filePath("missing").toStdString(), 1, "", 0));
  list.StartCheckSumReader(false);
  ASSERT_EQ(2u, list.CheckSumInfos().size());
  const auto fileRecord = static_cast<size_t>(list.FileItems()[0].CheckSumInfoIndex);
  const auto missingRecord = static_cast<size_t>(list.FileItems()[1].CheckSumInfoIndex);
  EXPECT_EQ(earlierMD5, list.CheckSumInfos()[fileRecord][kFlvCheckSumSlotMD5]);

  WriteFile(path, "123456789");
  list.SetVisibleColumnTypes({flvColName, flvColCheckSumMD5, flvColCheckSumCRC32, flvColCheckSumCRC32B,
                              flvColCheckSumSHA1, flvColCheckSumSHA2_224, flvColCheckSumSHA2_256,
                              flvColCheckSumSHA2_384, flvColCheckSumSHA2_512});
  list.StartCheckSumReader(true);
  const TFileListViewCheckSumInfo expected = {
      earlierMD5,                          // kept from the first run
      "181989FC",                          // CRC-32/BZIP2 FC891918, bytes reversed
      "CBF43926",                          // CRC-32 check value
      "F7C3BC1D808E04732ADF679965CCC34CA7AE3441",  // sha1sum
      "9B3E61BF29F17C75572FAE2E86E17809A4513D07C8A18152ACF34521",
      "15E2B0D3C33891EBB0F1EF609EC419420C20E320CE94C65FBC8C3312448EB225",
      "EB455D56D2C1A69DE64E832011F3393D45F3FA31D6842F21AF92D2FE469C499DA5E3179847334A18479C8D1DEDEA1BE3",
      "D9E6762DD1C8EAF6D61B3C6192FC408D4D6D5F1176D0C29169BC24E71C3F274AD27FCD5811B313D681F7E55EC02D73D4"
      "99C95455B6B5BB503ACF574FBA8FFE85",
  };
  EXPECT_EQ(expected, list.CheckSumInfos()[fileRecord]);
  EXPECT_EQ(TFileListViewCheckSumInfo{}, list.CheckSumInfos()[missingRecord]);
  EXPECT_EQ("25F9E794323B453885F5181F1B624D0B", HashFileById(path, kHashIdMD5));  // md5sum
}

// The program's road: real threads, the Qt dispatcher onto this thread's
// event loop, the default readers.
TEST_F(FileListReadersTest, RealThreadsThroughTheEventLoop) {
  ASSERT_NE(nullptr, QCoreApplication::instance());
  TFileListView real(TestEnvironment());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::thread::id mainThread = std::this_thread::get_id();
  int done = 0;
  bool everyEventOnThisThread = true;
  real.OnReadingOutStatus = [&](TFileListView&, int32_t, int32_t,
                                const TFileListViewReadingOutStatusInfoArray&) {
    everyEventOnThisThread = everyEventOnThisThread && std::this_thread::get_id() == mainThread;
  };
  real.OnReadingOutDone = [&](TFileListView&) {
    everyEventOnThisThread = everyEventOnThisThread && std::this_thread::get_id() == mainThread;
    ++done;
  };
  real.SetVisibleColumns(flvColName, flvColCheckSumCRC32B);
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) {
    paths.push_back(dir.filePath(QString("f%1.txt").arg(i)).toStdString());
    WriteFile(paths.back(), std::string(static_cast<size_t>(i) * 1000, 'x'));
    TFileListViewItem item = MakeReaderItem(paths.back(), 1, "TXT", i * 1000);
    item.TextInfoIndex = kFlvInfoNone;
    real.AppendItem(std::move(item));
  }
  real.InfoReaders().Text = LoggingFactory<TFileListViewTextInfo>(
      reads, [](const std::string&, TFileListViewTextInfo& AInfo) { AInfo.LineCount = 1; });
  real.StartCheckSumReader(false);
  real.StartTextReader(false);

  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (!real.IsReadingOutDone() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_TRUE(real.IsReadingOutDone());
  EXPECT_EQ(1, done);
  EXPECT_TRUE(everyEventOnThisThread);
  for (size_t i = 0; i < paths.size(); ++i) {
    const TFileListViewItem& item = real.FileItems()[i];
    EXPECT_EQ(HashFileById(paths[i], kHashIdCRC32_PKZIP),
              real.CheckSumInfos()[static_cast<size_t>(item.CheckSumInfoIndex)][kFlvCheckSumSlotCRC32B]);
    EXPECT_TRUE(real.TextInfos()[static_cast<size_t>(item.TextInfoIndex)].Read);
  }
}

}  // namespace
}  // namespace tally::filelisttest
