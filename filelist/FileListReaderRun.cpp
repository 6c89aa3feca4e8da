// Reader runs: the thread of a run, the checksum work and the runs of a list.
#include "filelist/FileListReaderRun.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <sched.h>

namespace tally {

int32_t AddToThreadFileList(TFileListViewThreadFileList& AList, std::string APath, int32_t AInfoIndex) {
  AList.push_back({std::move(APath), AInfoIndex});
  // The first job added to an empty list gets index 0.
  return static_cast<int32_t>(AList.size() - 1);
}

TFileListReaderWork::~TFileListReaderWork() = default;

// ---------------------------------------------------------------------------
// A run
// ---------------------------------------------------------------------------

TFileListReaderRun::TFileListReaderRun(std::shared_ptr<TFileListReaderDispatcher> ADispatcher,
                                       TFileListReaderClock AClock,
                                       std::unique_ptr<TFileListReaderWork> AWork)
    : dispatcher_(std::move(ADispatcher)), clock_(std::move(AClock)), work_(std::move(AWork)) {}

// The stop has to come before the join: the launched function takes no stop token from its thread,
// and a work waiting in a hand-over for the thread that destroys the run would otherwise never be
// released. After an inline launch there is no thread to join.
TFileListReaderRun::~TFileListReaderRun() {
  RequestStop();
  if (thread_.joinable()) thread_.join();
}

void TFileListReaderRun::Start() {
  if (started_) return;
  started_ = true;
  if (!dispatcher_ || !work_) {
    // Without a dispatcher or a work the run counts as ended at once, so the owner can free it;
    // the done step is not called.
    finished_.store(true, std::memory_order_release);
    return;
  }
  thread_ = dispatcher_->Launch([this] {
    try {
      work_->Run(*this);
    } catch (...) {
      // A work ends with its done step even when it fails; nothing may
      // escape its thread all the same.
    }
    // Pairs with the acquire load in Finished(), so whoever sees true also sees everything the
    // work wrote.
    finished_.store(true, std::memory_order_release);
  });
}

bool TFileListReaderRun::HandOver(const std::function<void()>& ATask) {
  if (cancel_.stop_requested()) return false;
  return dispatcher_->HandOver(ATask, cancel_.get_token());
}

bool TFileListReaderRun::HandOverDone(const std::function<void()>& ATask) {
  if (stop_.stop_requested()) return false;
  // Tests stop_ and not cancel_, which is what lets the done step through after a cancel.
  return dispatcher_->HandOver(ATask, stop_.get_token());
}

// ---------------------------------------------------------------------------
// The checksum work
// ---------------------------------------------------------------------------

TFileListCheckSumWork::TFileListCheckSumWork(TFileListViewCheckSumTempInfoArray AJobs,
                                             TIntIntArray AAlgorithms, TFileListCheckSumFunc AHash,
                                             TTransferProc ATransfer, std::function<void()> ADone)
    : jobs_(std::move(AJobs)),
      algorithms_(std::move(AAlgorithms)),
      hash_(std::move(AHash)),
      transfer_(std::move(ATransfer)),
      done_(std::move(ADone)) {
  // HashJob uses Int2 unchecked as an index into the digest array, so a pair with slot -1 or 8 has
  // to go here.
  std::erase_if(algorithms_, [](const TIntInt& AAlgo) {
    return AAlgo.Int2 < 0 || AAlgo.Int2 >= kFileListCheckSumSlots;
  });
}

void TFileListCheckSumWork::Run(TFileListReaderRun& ARun) {
  try {
    RunJobs(ARun);
  } catch (...) {
    // Falls through to the done step.
  }
  ARun.HandOverDone(done_);  // answers false at once after a stop
}

size_t TFileListCheckSumWork::AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
    // The affinity mask can be smaller than the machine: a process bound to 2 of 16 cores gets 2.
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<size_t>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

void TFileListCheckSumWork::HashJob(size_t AIndex, std::stop_token AStop, size_t AThreads) {
  TFileListViewCheckSumTempInfo& job = jobs_[AIndex];
  try {
    TIntArray ids;
    TIntArray slots;
    for (const TIntInt& algo : algorithms_) {
      // ids and slots grow in step, so digest i belongs to slots[i]. With slot 0 filled and slot 3
      // empty, only the id of slot 3 is requested.
      if (job.CheckSums[static_cast<size_t>(algo.Int2)].empty()) {
        ids.push_back(algo.Int1);
        slots.push_back(algo.Int2);
      }
    }
    if (ids.empty() || !hash_) return;
    TStrArray digests = hash_(job.FullPath, ids, std::move(AStop), AThreads);
    // A short answer leaves the remaining slots empty, and surplus digests are ignored.
    const size_t n = std::min(digests.size(), slots.size());
    for (size_t i = 0; i < n; ++i) {
      job.CheckSums[static_cast<size_t>(slots[i])] = std::move(digests[i]);
    }
  } catch (...) {
    // The missing digests stay empty; the job counts as done.
  }
}

void TFileListCheckSumWork::RunJobs(TFileListReaderRun& ARun) {
  size_t workers = hash_.FilesAtOnce();
  if (workers == 0) workers = AvailableCores();
  // Three jobs on 8 cores with no fixed file count give 3 workers. A single job, an empty list or
  // a plain hash function stays below 2 and takes the sequential path.
  workers = std::min(workers, jobs_.size());
  if (workers >= 2) {
    RunJobsConcurrently(ARun, workers);
    return;
  }
  size_t handedOver = 0;  // jobs before this one are in the list already
  size_t finished = 0;
  // Captures the counters by reference, so each call passes their values at that moment; they
  // cannot change meanwhile because this thread waits in HandOver.
  const std::function<void()> transfer = [&] { transfer_(jobs_, handedOver, finished); };
  uint64_t t0 = ARun.Now();
  for (size_t j = 0; j < jobs_.size(); ++j) {
    if (ARun.StopRequested()) return;
    HashJob(j, ARun.StopToken(), 0);  // one file at a time: it may use every core
    if (ARun.StopRequested()) return;  // a stopped hash gives "" for a file that has digests
    jobs_[j].Done = true;
    ++finished;
    if (ARun.Now() - t0 > kReaderHandOverIntervalMs) {
      if (!ARun.HandOver(transfer)) return;
      // Moves on only after the task ran, so the next range starts where this one ended. If this
      // was the last job, the closing hand-over passes an empty range.
      handedOver = finished;
      t0 = ARun.Now();
    }
  }
  if (!jobs_.empty()) ARun.HandOver(transfer);
}

// Workers take and hash jobs while the calling thread coordinates and hands over. The mutex guards
// the counters and flags; a job's digests are written without it, by the one worker that took the
// job, and are read by a transfer only once leading has passed that job.
void TFileListCheckSumWork::RunJobsConcurrently(TFileListReaderRun& ARun, size_t AWorkers) {
  const size_t cores = AvailableCores();
  std::mutex mutex;
  std::condition_variable_any changed;
  size_t next = 0;          // the next job to take
  size_t leading = 0;       // jobs before this one are all finished
  size_t working = 0;       // workers that have not returned
  bool anyFinished = false; // a job finished since the coordinator last looked
  std::vector<char> finished(jobs_.size(), 0);

  const std::stop_token stop = ARun.StopToken();
  auto work = [&] {
    for (;;) {
      size_t index = 0;
      size_t untaken = 0;
      {
        const std::lock_guard lock(mutex);
        if (next >= jobs_.size() || stop.stop_requested()) break;
        index = next++;
        untaken = jobs_.size() - next;
      }
      // With 8 cores and 3 jobs the budgets are 8/3 = 2, 8/2 = 4 and 8/1 = 8 threads. With 100
      // jobs the first division gives 0, which is raised to 1.
      HashJob(index, stop, std::max<size_t>(1, cores / (untaken + 1)));
      if (stop.stop_requested()) break;  // a stopped hash gives "" for a file that has digests
      {
        const std::lock_guard lock(mutex);
        jobs_[index].Done = true;
        // If jobs 0 and 2 are finished, leading stays at 1; once job 1 finishes it jumps to 3.
        finished[index] = 1;
        while (leading < jobs_.size() && finished[leading]) ++leading;
        anyFinished = true;
      }
      changed.notify_all();
    }
    {
      const std::lock_guard lock(mutex);
      --working;
    }
    changed.notify_all();
  };

  std::vector<std::jthread> threads;
  try {
    threads.reserve(AWorkers);
    for (size_t w = 0; w < AWorkers; ++w) {
      {
        const std::lock_guard lock(mutex);
        // Counted before the thread starts, because a quick worker could otherwise decrement the
        // unsigned count below zero, or the coordinator could see 0 too early.
        ++working;
      }
      try {
        threads.emplace_back(work);
      } catch (...) {
        const std::lock_guard lock(mutex);
        --working;
        throw;
      }
    }
  } catch (...) {
    // Fewer threads than wanted; without any, this thread does the work.
    if (threads.empty()) {
      {
        const std::lock_guard lock(mutex);
        ++working;
      }
      // Returns with all jobs finished or a stop requested, so the loop below ends on its first
      // pass and only the final hand-over remains.
      work();
    }
  }

  size_t handedOver = 0;
  size_t handTo = 0;
  const std::function<void()> transfer = [&] { transfer_(jobs_, handedOver, handTo); };
  uint64_t t0 = ARun.Now();
  std::unique_lock lock(mutex);
  for (;;) {
    changed.wait(lock, stop, [&] { return anyFinished || working == 0; });
    if (stop.stop_requested()) break;
    const bool allDone = working == 0;
    anyFinished = false;
    if (allDone) break;
    if (leading > handedOver && ARun.Now() - t0 > kReaderHandOverIntervalMs) {
      // A fixed copy of the bound: workers may advance leading while the lock is released, and
      // handedOver must become exactly what was passed.
      handTo = leading;
      // Released so that workers can record finished jobs while the main thread takes the results.
      lock.unlock();
      const bool ok = ARun.HandOver(transfer);
      lock.lock();
      if (!ok) break;
      handedOver = handTo;
      t0 = ARun.Now();
    }
  }
  const bool stopped = stop.stop_requested();
  handTo = leading;
  lock.unlock();
  threads.clear();  // joins; after a stop each worker ends within a chunk of its file
  if (!stopped && !jobs_.empty()) ARun.HandOver(transfer);
}

// ---------------------------------------------------------------------------
// The runs of a list
// ---------------------------------------------------------------------------

void TFileListReaderRuns::RequestStopAll() {
  for (auto& run : current_) {
    if (run) run->RequestStop();
  }
  for (auto& run : retired_) run->RequestStop();
}

TFileListReaderRuns::~TFileListReaderRuns() {
  for (auto& run : current_) {
    if (run) run->RequestStop();
  }
  for (auto& run : retired_) run->RequestStop();
  current_.clear();
  retired_.clear();
}

TFileListReaderRun& TFileListReaderRuns::Replace(size_t AKind, std::unique_ptr<TFileListReaderRun> ARun) {
  ReapFinished();
  // An unknown kind throws from at(); ARun must not be null, since the result dereferences it.
  std::unique_ptr<TFileListReaderRun>& slot = current_.at(AKind);
  if (slot) {
    if (slot->Finished()) {
      slot.reset();
    } else {
      // Destroying an unfinished run would drop its done step and block here. A restart from
      // inside a done step also lands here, as that run is not finished until the step returns.
      retired_.push_back(std::move(slot));
    }
  }
  slot = std::move(ARun);
  return *slot;
}

void TFileListReaderRuns::CancelAll() {
  for (auto& run : current_) {
    if (run) run->RequestCancel();
  }
  // Replaced runs may still hold results for the old records, so they are cancelled too.
  for (auto& run : retired_) run->RequestCancel();
}

void TFileListReaderRuns::ReapFinished() {
  std::erase_if(retired_, [](const std::unique_ptr<TFileListReaderRun>& ARun) { return ARun->Finished(); });
}

}  // namespace tally
