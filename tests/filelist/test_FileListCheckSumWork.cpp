// The checksum work with a function that may hash several files at once:
// each file gets the digests that hashing it alone gives, hand-overs pass
// leading runs of finished jobs (each job once), no more files are hashed
// at once than allowed, and a cancel ends the run without results.
#include "FileListReaderTestUtil.h"

#include "fileinfo/QKLHash64Funcs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <random>

namespace tally::filelisttest {
namespace {

// What a run handed over: the ranges in order, the jobs as they were handed
// over, whether every job of a range was finished, and the done steps.
struct TRunLog {
  std::vector<std::pair<size_t, size_t>> Ranges;
  TFileListViewCheckSumTempInfoArray Jobs;
  bool OnlyFinishedJobs = true;
  int Done = 0;
};

// The eight checksum columns, each in its slot.
const TIntIntArray kColumns = {{kHashIdMD5, 0},      {kHashIdCRC32_BZIP2_REVERSED, 1}, {kHashIdCRC32_PKZIP, 2},
                               {kHashIdSHA1, 3},     {kHashIdSHA2_224, 4},            {kHashIdSHA2_256, 5},
                               {kHashIdSHA2_384, 6}, {kHashIdSHA2_512, 7}};

std::unique_ptr<TFileListCheckSumWork> MakeWork(const TFileListViewCheckSumTempInfoArray& AJobs,
                                                TFileListCheckSumFunc AHash, TRunLog& ALog) {
  ALog.Jobs.assign(AJobs.size(), {});
  auto transfer = [&ALog](const TFileListViewCheckSumTempInfoArray& AHanded, size_t AFrom, size_t ATo) {
    ALog.Ranges.emplace_back(AFrom, ATo);
    for (size_t j = AFrom; j < ATo; ++j) {
      if (!AHanded[j].Done) ALog.OnlyFinishedJobs = false;
      ALog.Jobs[j] = AHanded[j];
    }
  };
  return std::make_unique<TFileListCheckSumWork>(AJobs, kColumns, std::move(AHash), transfer,
                                                 [&ALog] { ++ALog.Done; });
}

// Runs the work on the inline dispatcher; AClock moves two seconds at every
// look, so that every chance of a hand-over is taken.
void RunInline(const TFileListViewCheckSumTempInfoArray& AJobs, TFileListCheckSumFunc AHash, TRunLog& ALog) {
  auto now = std::make_shared<std::atomic<uint64_t>>(0);
  TFileListReaderRun run(std::make_shared<TFileListInlineDispatcher>(), [now] { return now->fetch_add(2000); },
                         MakeWork(AJobs, std::move(AHash), ALog));
  run.Start();
}

// The ranges follow each other from 0 to the end without a gap.
void ExpectEveryJobOnce(const TRunLog& ALog, size_t AJobs) {
  size_t next = 0;
  for (const auto& [from, to] : ALog.Ranges) {
    EXPECT_EQ(next, from);
    EXPECT_LE(from, to);
    next = to;
  }
  EXPECT_EQ(AJobs, next);
  EXPECT_TRUE(ALog.OnlyFinishedJobs);
  EXPECT_EQ(1, ALog.Done);
}

TEST(FileListCheckSumWork, FilesAtOnceGiveTheDigestsOfOneAtATime) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::mt19937 rng(65);
  TFileListViewCheckSumTempInfoArray jobs;
  for (const size_t size : {size_t{0}, size_t{1}, size_t{99}, size_t{4095}, size_t{70000}, size_t{300001},
                            size_t{5000}, size_t{(1 << 20) + 3}, size_t{128}, size_t{600000}, size_t{2}}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    TFileListViewCheckSumTempInfo job;
    job.FullPath = dir.filePath(QString::number(jobs.size())).toStdString();
    std::ofstream(job.FullPath, std::ios::binary) << bytes;
    job.InfoIndex = static_cast<int32_t>(jobs.size());
    jobs.push_back(job);
  }
  jobs[3].CheckSums[0] = "KEPT";  // a digest the record has is not computed again
  TFileListViewCheckSumTempInfo missing;
  missing.FullPath = dir.filePath("missing").toStdString();
  jobs.insert(jobs.begin() + 5, missing);

  TRunLog concurrent;
  RunInline(jobs,
            TFileListCheckSumFunc::Concurrent(
                [](const std::string& APath, const TIntArray& AIds, std::stop_token AStop, size_t AThreads) {
                  return HashFileByIds(APath, AIds, kHashBaseHex, std::move(AStop), AThreads);
                },
                4),
            concurrent);
  ExpectEveryJobOnce(concurrent, jobs.size());

  TRunLog sequential;
  RunInline(jobs, [](const std::string& APath, const TIntArray& AIds, std::stop_token AStop) {
    return HashFileByIds(APath, AIds, kHashBaseHex, std::move(AStop), 1);
  }, sequential);
  ExpectEveryJobOnce(sequential, jobs.size());

  for (size_t j = 0; j < jobs.size(); ++j) {
    SCOPED_TRACE(jobs[j].FullPath);
    EXPECT_EQ(sequential.Jobs[j].CheckSums, concurrent.Jobs[j].CheckSums);
    for (const TIntInt& column : kColumns) {
      const std::string& digest = concurrent.Jobs[j].CheckSums[static_cast<size_t>(column.Int2)];
      if (j == 3 && column.Int2 == 0) {
        EXPECT_EQ("KEPT", digest);
      } else {
        EXPECT_EQ(HashFileById(jobs[j].FullPath, column.Int1), digest) << column.Int1;
      }
    }
  }
  EXPECT_EQ("", concurrent.Jobs[5].CheckSums[0]);  // the missing file
}

// Nine jobs, three at a time: the first three meet inside the hash function
// (a run that hashed one file after the other would never get there), and
// no fourth ever joins them. The last job, taken when no other is waiting,
// may use every core; the others share them.
TEST(FileListCheckSumWork, NeverMoreFilesAtOnceThanAllowed) {
  std::mutex mutex;
  std::condition_variable met;
  int inside = 0;
  int most = 0;
  std::map<std::string, size_t> budgets;
  auto hash = TFileListCheckSumFunc::Concurrent(
      [&](const std::string& APath, const TIntArray& AIds, std::stop_token, size_t AThreads) {
        std::unique_lock lock(mutex);
        budgets[APath] = AThreads;
        most = std::max(most, ++inside);
        met.notify_all();
        met.wait_for(lock, kHangGuard, [&] { return most >= 3; });
        --inside;
        return TStrArray(AIds.size(), "D");
      },
      3);
  TFileListViewCheckSumTempInfoArray jobs(9);
  for (size_t j = 0; j < jobs.size(); ++j) jobs[j].FullPath = "/" + std::to_string(j);
  TRunLog log;
  RunInline(jobs, hash, log);
  ExpectEveryJobOnce(log, jobs.size());
  EXPECT_EQ(3, most);
  ASSERT_EQ(jobs.size(), budgets.size());
  const size_t cores = TFileListCheckSumWork::AvailableCores();
  EXPECT_EQ(std::max<size_t>(1, cores / jobs.size()), budgets["/0"]);
  EXPECT_EQ(cores, budgets["/8"]);
  for (const auto& [path, threads] : budgets) EXPECT_GE(threads, 1u) << path;
  for (const TFileListViewCheckSumTempInfo& job : log.Jobs) EXPECT_EQ("D", job.CheckSums[7]);
}

// A cancel while files are being hashed: every hash is told to stop, none
// of the run's results lands, and the done step still comes.
TEST(FileListCheckSumWork, CancelEndsFilesAtOnce) {
  auto manual = std::make_shared<TFileListManualDispatcher>();
  std::mutex mutex;
  std::condition_variable_any changed;
  int entered = 0;
  auto hash = TFileListCheckSumFunc::Concurrent(
      [&](const std::string&, const TIntArray& AIds, std::stop_token AStop, size_t) {
        std::unique_lock lock(mutex);
        ++entered;
        changed.notify_all();
        changed.wait(lock, AStop, [] { return false; });  // until the stop
        return TStrArray(AIds.size());
      },
      2);
  TFileListViewCheckSumTempInfoArray jobs(5);
  for (size_t j = 0; j < jobs.size(); ++j) jobs[j].FullPath = "/" + std::to_string(j);
  TRunLog log;
  TFileListReaderRun run(manual, {}, MakeWork(jobs, hash, log));
  run.Start();
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, kHangGuard, [&] { return entered == 2; }));
  }
  run.RequestCancel();
  ASSERT_TRUE(manual->PumpUntil([&] { return log.Done == 1; }, kHangGuard));
  EXPECT_TRUE(log.Ranges.empty());
  EXPECT_EQ(2, entered);  // no file was taken after the cancel
}

}  // namespace
}  // namespace tally::filelisttest
