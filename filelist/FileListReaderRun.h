#pragma once
// One run of a file list reader: a job list built on the main thread, the
// work that goes through it (on a thread of the dispatcher's choosing), and
// the hand-overs of its results to the main thread, at most every
// kReaderHandOverIntervalMs and once at the end, followed by the done step.
//
// The work only touches its own jobs and results, its reader object and the
// files it reads; the list is reached only inside hand-over tasks, which run
// on the main thread while the work waits (filelist/FileListReaderDispatch.h).
// The main-thread steps are callbacks that the list gives each work, so this
// module knows nothing of the list's records beyond their types.
//
// A run can be stopped in two ways. Either way the work ends after the file
// at hand (the checksum reader also between the chunks of a file), a waiting
// hand-over of results is dropped and no further results are handed over.
// A cancel (the list emptied its records, so nothing the run still holds has
// a place) keeps the done step, so the kind ends its run as usual and can
// restart at once for the items added since; a stop (the list is destroyed)
// drops the done step as well.

#include "core/QKLBasic.h"
#include "filelist/FileListReaderDispatch.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace tally {

// A job of a property reader: the file and the index of the record to fill.
struct TFileListViewThreadFileRec {
  std::string FullPath;
  int32_t InfoIndex = 0;
};
using TFileListViewThreadFileList = std::vector<TFileListViewThreadFileRec>;

// Appends a job; the index of the new job.
int32_t AddToThreadFileList(TFileListViewThreadFileList& AList, std::string APath, int32_t AInfoIndex);

// A job of the checksum reader: the digests by slot ("" not computed; the
// start step copies in those the record already has), the file, the record,
// and whether the job is finished.
inline constexpr int32_t kFileListCheckSumSlots = 8;
struct TFileListViewCheckSumTempInfo {
  std::array<std::string, kFileListCheckSumSlots> CheckSums;
  std::string FullPath;
  int32_t InfoIndex = 0;
  bool Done = false;
};
using TFileListViewCheckSumTempInfoArray = std::vector<TFileListViewCheckSumTempInfo>;

// Reads one kind of file properties into the list's record type TInfo. One
// object serves one run, on the run's thread, file after file (so a reader
// that needs per-thread set-up does it once per run).
template <typename TInfo>
class TFileListInfoReader {
 public:
  virtual ~TFileListInfoReader() = default;
  // Fills AInfo, which arrives as a cleared record (TInfo{}), from APath;
  // what it cannot read stays cleared. May throw: the run then keeps the
  // cleared record, which is handed over as read like any other.
  virtual void ReadInfo(const std::string& APath, TInfo& AInfo) = 0;
};

// Makes the reader of one run, on the main thread when the run starts.
template <typename TInfo>
using TFileListInfoReaderFactory = std::function<std::unique_ptr<TFileListInfoReader<TInfo>>()>;

class TFileListReaderRun;

// The work of one run, on the run's thread.
class TFileListReaderWork {
 public:
  virtual ~TFileListReaderWork();
  virtual void Run(TFileListReaderRun& ARun) = 0;
};

// One run: owns its work and the thread the work runs on.
class TFileListReaderRun {
 public:
  TFileListReaderRun(std::shared_ptr<TFileListReaderDispatcher> ADispatcher,
                     TFileListReaderClock AClock, std::unique_ptr<TFileListReaderWork> AWork);
  // Stops the work and waits for it (never destroy a run from inside one of
  // its own hand-overs); the work goes after that.
  ~TFileListReaderRun();
  TFileListReaderRun(const TFileListReaderRun&) = delete;
  TFileListReaderRun& operator=(const TFileListReaderRun&) = delete;

  // Launches the work through the dispatcher; once.
  void Start();
  // Asks the work to stop without its done step (see the module comment).
  // Any thread.
  void RequestStop() {
    cancel_.request_stop();
    stop_.request_stop();
  }
  // Asks the work to stop and hand over nothing but its done step. Any
  // thread.
  void RequestCancel() { cancel_.request_stop(); }
  // The work has returned.
  bool Finished() const { return finished_.load(std::memory_order_acquire); }

  // For the work, on its thread:
  // Runs ATask on the main thread and waits; false, without running it, once
  // a cancel or stop was requested.
  bool HandOver(const std::function<void()>& ATask);
  // The same for the done step, which only a stop drops.
  bool HandOverDone(const std::function<void()>& ATask);
  // A cancel or a stop was requested; the token fires on either.
  bool StopRequested() const { return cancel_.stop_requested(); }
  std::stop_token StopToken() const { return cancel_.get_token(); }
  uint64_t Now() const { return clock_ ? clock_() : FileListReaderSteadyTickMs(); }

 private:
  std::shared_ptr<TFileListReaderDispatcher> dispatcher_;
  TFileListReaderClock clock_;
  std::unique_ptr<TFileListReaderWork> work_;
  std::stop_source cancel_;  // also requested by every stop
  std::stop_source stop_;
  std::atomic<bool> finished_{false};
  bool started_ = false;
  std::jthread thread_;
};

// The result of one property job.
template <typename TInfo>
struct TFileListInfoResult {
  int32_t InfoIndex = 0;
  TInfo Info;
};

// The work of the seven property readers: one cleared record per job, read
// by the run's reader; after every job at an odd position the clock is
// looked at, and once more than kReaderHandOverIntervalMs passed since the
// last hand-over the results so far are handed over (the interval starts
// anew when the hand-over returned). After the last job the remaining
// results, then the done step. The done step also follows a run that failed
// on its way (what it had not handed over stays unread), so the kind never
// stays busy; only a stop skips it.
template <typename TInfo>
class TFileListPropertyWork final : public TFileListReaderWork {
 public:
  using TResults = std::vector<TFileListInfoResult<TInfo>>;
  // Main-thread steps: take the results handed over (the list empties the
  // array or not, the work empties it afterwards), and the done step.
  using TTransferProc = std::function<void(TResults& AResults)>;

  TFileListPropertyWork(TFileListViewThreadFileList AJobs,
                        std::unique_ptr<TFileListInfoReader<TInfo>> AReader, TTransferProc ATransfer,
                        std::function<void()> ADone)
      : jobs_(std::move(AJobs)),
        reader_(std::move(AReader)),
        transfer_(std::move(ATransfer)),
        done_(std::move(ADone)) {}

  void Run(TFileListReaderRun& ARun) override {
    try {
      RunJobs(ARun);
    } catch (...) {
      // Falls through to the done step.
    }
    ARun.HandOverDone(done_);  // answers false at once after a stop
  }

 private:
  void RunJobs(TFileListReaderRun& ARun) {
    const std::function<void()> transfer = [this] { transfer_(results_); };
    uint64_t t0 = ARun.Now();
    for (size_t p = 0; p < jobs_.size(); ++p) {
      if (ARun.StopRequested()) return;
      TFileListInfoResult<TInfo> result;
      result.InfoIndex = jobs_[p].InfoIndex;
      try {
        if (reader_) reader_->ReadInfo(jobs_[p].FullPath, result.Info);
      } catch (...) {
        result.Info = TInfo{};
      }
      results_.push_back(std::move(result));
      if (p % 2 == 1 && ARun.Now() - t0 > kReaderHandOverIntervalMs) {
        if (!ARun.HandOver(transfer)) return;
        results_.clear();
        t0 = ARun.Now();
      }
    }
    if (!results_.empty()) {
      if (!ARun.HandOver(transfer)) return;
      results_.clear();
    }
  }

  TFileListViewThreadFileList jobs_;
  std::unique_ptr<TFileListInfoReader<TInfo>> reader_;
  TTransferProc transfer_;
  std::function<void()> done_;
  TResults results_;
};

// Computes the digests of one file: one text per id, in order, "" where it
// could not. AThreads is how many threads the call may keep busy for this
// file (1: the calling thread alone; 0: as many as the process has cores).
// May throw: the job then keeps its empty slots.
using TFileListCheckSumProc = std::function<TStrArray(const std::string& APath, const TIntArray& AIds,
                                                      std::stop_token AStop, size_t AThreads)>;

// The checksum reader's hash function together with how the reader may call
// it. A plain function of (path, ids, stop token), the form tests give, is
// called for one file after the other, in job order, on the run's thread,
// since nothing says it is safe on several threads. Concurrent() wraps a
// function that is: the run then hashes up to AFilesAtOnce files at once
// (0: one per core) on threads of its own and gives each call a thread
// budget. Production: Concurrent over HashFileByIds (one read for all ids).
class TFileListCheckSumFunc {
 public:
  TFileListCheckSumFunc() = default;
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TFileListCheckSumFunc> &&
             std::is_invocable_r_v<TStrArray, F&, const std::string&, const TIntArray&, std::stop_token>)
  TFileListCheckSumFunc(F AFunc)  // NOLINT: a plain function converts on purpose
      : proc_([func = std::move(AFunc)](const std::string& APath, const TIntArray& AIds, std::stop_token AStop,
                                        size_t) mutable { return func(APath, AIds, std::move(AStop)); }) {}

  static TFileListCheckSumFunc Concurrent(TFileListCheckSumProc AProc, size_t AFilesAtOnce = 0) {
    TFileListCheckSumFunc func;
    func.proc_ = std::move(AProc);
    func.filesAtOnce_ = AFilesAtOnce;
    return func;
  }

  explicit operator bool() const { return static_cast<bool>(proc_); }
  TStrArray operator()(const std::string& APath, const TIntArray& AIds, std::stop_token AStop,
                       size_t AThreads = 1) const {
    return proc_(APath, AIds, std::move(AStop), AThreads);
  }
  // Files the run may hash at once: 1 for a plain function, else what
  // Concurrent() was given (0: one per core).
  size_t FilesAtOnce() const { return filesAtOnce_; }

 private:
  TFileListCheckSumProc proc_;
  size_t filesAtOnce_ = 1;
};

// The work of the checksum reader: for each job, every algorithm whose slot
// is still empty, all of them from one read of the file; then the job is
// done. The clock is looked at after every job. A hand-over passes the jobs
// finished since the previous one (the range [AFrom, ATo) of the jobs, empty
// when none finished since); a run with jobs hands over once more at its
// end, then comes the done step, as for the property readers also after a
// failure on the way.
//
// With a concurrent hash function and more than one job, several files are
// hashed at once, at most one per core (the jobs are taken in order, each
// file's digests on the thread that took it, the run's own thread only
// hands over). Jobs then finish out of order: a hand-over passes the
// leading run of finished jobs that were not handed over yet, so a job
// handed over never has an unfinished one before it. A file taken while
// few jobs are left gets a larger thread budget (the jobs come in
// ascending size, so the last ones tend to be the large ones): the budget
// is the cores divided among the jobs not taken yet and this one. Files
// hashed one after the other (one job, or a plain function) may each use
// every core.
class TFileListCheckSumWork final : public TFileListReaderWork {
 public:
  using TTransferProc = std::function<void(const TFileListViewCheckSumTempInfoArray& AJobs,
                                           size_t AFrom, size_t ATo)>;

  // AAlgorithms: (checksum id, slot) pairs; slots outside 0..7 are ignored.
  TFileListCheckSumWork(TFileListViewCheckSumTempInfoArray AJobs, TIntIntArray AAlgorithms,
                        TFileListCheckSumFunc AHash, TTransferProc ATransfer,
                        std::function<void()> ADone);
  void Run(TFileListReaderRun& ARun) override;

  // The cores this process may run on (at least 1).
  static size_t AvailableCores();

 private:
  void RunJobs(TFileListReaderRun& ARun);
  void RunJobsConcurrently(TFileListReaderRun& ARun, size_t AWorkers);
  // Hashes job AIndex with AThreads threads; the digests land in its slots.
  void HashJob(size_t AIndex, std::stop_token AStop, size_t AThreads);
  TFileListViewCheckSumTempInfoArray jobs_;
  TIntIntArray algorithms_;
  TFileListCheckSumFunc hash_;
  TTransferProc transfer_;
  std::function<void()> done_;
};

// The runs of one list: the current (or last) run of each kind and the
// runs replaced while their work was still ending. Destroying it stops every
// run first and then waits for them all.
class TFileListReaderRuns {
 public:
  explicit TFileListReaderRuns(size_t AKinds) : current_(AKinds) {}
  ~TFileListReaderRuns();
  TFileListReaderRuns(const TFileListReaderRuns&) = delete;
  TFileListReaderRuns& operator=(const TFileListReaderRuns&) = delete;

  // Makes ARun the run of kind AKind (not started yet); the previous one is
  // kept until its work has returned. Frees the kept runs that have ended.
  TFileListReaderRun& Replace(size_t AKind, std::unique_ptr<TFileListReaderRun> ARun);
  // Cancels every run (see TFileListReaderRun::RequestCancel); runs that
  // ended are not affected.
  void CancelAll();
  // Asks every run to stop without waiting for any (the program's exit).
  void RequestStopAll();

 private:
  void ReapFinished();
  std::vector<std::unique_ptr<TFileListReaderRun>> current_;
  std::vector<std::unique_ptr<TFileListReaderRun>> retired_;
};

}  // namespace tally
