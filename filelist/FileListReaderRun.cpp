// Reader runs: the thread of a run, the checksum work and the runs of a list.
#include "filelist/FileListReaderRun.h"

#include <algorithm>

namespace tally {

int32_t AddToThreadFileList(TFileListViewThreadFileList& AList, std::string APath, int32_t AInfoIndex) {
  AList.push_back({std::move(APath), AInfoIndex});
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

TFileListReaderRun::~TFileListReaderRun() {
  RequestStop();
  if (thread_.joinable()) thread_.join();
}

void TFileListReaderRun::Start() {
  if (started_) return;
  started_ = true;
  if (!dispatcher_ || !work_) {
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
    finished_.store(true, std::memory_order_release);
  });
}

bool TFileListReaderRun::HandOver(const std::function<void()>& ATask) {
  if (cancel_.stop_requested()) return false;
  return dispatcher_->HandOver(ATask, cancel_.get_token());
}

bool TFileListReaderRun::HandOverDone(const std::function<void()>& ATask) {
  if (stop_.stop_requested()) return false;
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
  // Everything is handed over: the jobs (a path and eight digests each)
  // need not wait for the run to be freed.
  TFileListViewCheckSumTempInfoArray().swap(jobs_);
  ARun.HandOverDone(done_);  // answers false at once after a stop
}

void TFileListCheckSumWork::RunJobs(TFileListReaderRun& ARun) {
  size_t handedOver = 0;  // jobs before this one are in the list already
  size_t finished = 0;
  const std::function<void()> transfer = [&] { transfer_(jobs_, handedOver, finished); };
  TIntArray ids;
  TIntArray slots;
  uint64_t t0 = ARun.Now();
  for (TFileListViewCheckSumTempInfo& job : jobs_) {
    if (ARun.StopRequested()) return;
    ids.clear();
    slots.clear();
    for (const TIntInt& algo : algorithms_) {
      if (job.CheckSums[static_cast<size_t>(algo.Int2)].empty()) {
        ids.push_back(algo.Int1);
        slots.push_back(algo.Int2);
      }
    }
    if (!ids.empty() && hash_) {
      try {
        TStrArray digests = hash_(job.FullPath, ids, ARun.StopToken());
        const size_t n = std::min(digests.size(), slots.size());
        for (size_t i = 0; i < n; ++i) {
          job.CheckSums[static_cast<size_t>(slots[i])] = std::move(digests[i]);
        }
      } catch (...) {
        // The missing digests stay empty; the job counts as done.
      }
    }
    if (ARun.StopRequested()) return;  // a stopped hash gives "" for a file that has digests
    job.Done = true;
    ++finished;
    if (ARun.Now() - t0 > kReaderHandOverIntervalMs) {
      if (!ARun.HandOver(transfer)) return;
      handedOver = finished;
      t0 = ARun.Now();
    }
  }
  if (!jobs_.empty()) ARun.HandOver(transfer);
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
  std::unique_ptr<TFileListReaderRun>& slot = current_.at(AKind);
  if (slot) {
    if (slot->Finished()) {
      slot.reset();
    } else {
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
  for (auto& run : retired_) run->RequestCancel();
}

void TFileListReaderRuns::ReleaseFinished() {
  for (auto& run : current_) {
    if (run && run->Finished()) run.reset();
  }
  ReapFinished();
}

void TFileListReaderRuns::ReapFinished() {
  std::erase_if(retired_, [](const std::unique_ptr<TFileListReaderRun>& ARun) { return ARun->Finished(); });
}

}  // namespace tally
