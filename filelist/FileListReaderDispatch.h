#pragma once
// How the file list's reader runs reach the main thread: a run's work calls
// HandOver, and the dispatcher runs the given task on the main thread while
// the work waits. Everything a reader writes into the list goes through such
// a task, so the list itself needs no lock.
//
// Three dispatchers: the Qt one of the program (the work runs on a thread of
// its own; a hand-over is queued onto a context object that lives on the
// thread that made the dispatcher, and the event loop runs it), a manual one
// for tests (a thread per run as well, but the hand-overs wait until the test
// pumps them), and an inline one for tests (the work runs right inside
// Launch, on the calling thread, and every hand-over runs at once).
//
// A waiting hand-over is released when the run's stop is requested: the task
// then never runs and HandOver answers false. This is what lets a list be
// destroyed while its readers are busy: it stops them, and no task runs on a
// list that is going away.
//
// The dispatchers know nothing of the list; the clock the runs measure their
// hand-over interval with is injectable too, so tests need neither sleeping
// nor a real clock.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tally {

// Milliseconds on a steady clock; any fixed origin. Called on reader threads,
// so a clock must be safe to call from several threads at once.
using TFileListReaderClock = std::function<uint64_t()>;
// The real clock: milliseconds since an arbitrary point, never going back.
uint64_t FileListReaderSteadyTickMs();

// Results reach the list at most this often per run, plus once at its end.
inline constexpr uint64_t kReaderHandOverIntervalMs = 1500;

class TFileListReaderDispatcher {
 public:
  virtual ~TFileListReaderDispatcher();

  // Starts the work of one run. Threaded dispatchers run AWork on a new
  // thread and return it; the inline one runs it here and returns an empty
  // (not joinable) thread.
  virtual std::jthread Launch(std::function<void()> AWork) = 0;

  // Called by a run's work: runs ATask on the main thread and returns true
  // once it has run. When AStop is requested before the task started, the
  // task is dropped and false comes back; a task that already started is
  // waited for. ATask is not used after HandOver has returned.
  virtual bool HandOver(const std::function<void()>& ATask, std::stop_token AStop) = 0;

  // While held, the program's dispatcher runs no hand-over: they wait
  // (a stop still releases them) and run once the hold ends. Used while
  // another thread reads the list. The test dispatchers ignore it.
  virtual void SetHeld(bool /*AHeld*/) {}
};

// Runs the work inside Launch and every hand-over at once, all on the
// calling thread. A run is complete when the start step that launched it
// returns; restarts from a done step nest inside it.
class TFileListInlineDispatcher final : public TFileListReaderDispatcher {
 public:
  std::jthread Launch(std::function<void()> AWork) override;
  bool HandOver(const std::function<void()>& ATask, std::stop_token AStop) override;
};

// One waiting hand-over, shared by the waiting work and whoever runs it.
struct TFileListHandOverSlot;

// A real thread per run; hand-overs wait until the test's thread pumps them.
class TFileListManualDispatcher final : public TFileListReaderDispatcher {
 public:
  std::jthread Launch(std::function<void()> AWork) override;
  bool HandOver(const std::function<void()>& ATask, std::stop_token AStop) override;

  // Runs, on the calling thread and oldest first, every hand-over that waits
  // when the call begins; the number run. An exception from a task
  // propagates after its work was released.
  int32_t Pump();
  // Hand-overs waiting now (dropped ones do not count).
  int32_t PendingCount() const;
  // Blocks until at least ACount hand-overs wait or AGuard passed; whether
  // they wait. The guard only keeps a broken test from hanging.
  bool WaitForHandOver(std::chrono::milliseconds AGuard, int32_t ACount = 1);
  // Pumps until ADone holds, waiting for hand-overs in between; false when
  // AGuard passed once without a hand-over arriving and ADone still fails.
  bool PumpUntil(const std::function<bool()>& ADone, std::chrono::milliseconds AGuard);

 private:
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::shared_ptr<TFileListHandOverSlot>> pending_;
};

// The program's dispatcher: hand-overs are queued onto a context object of
// the thread that constructs the dispatcher (construct it on the main
// thread), and that thread's event loop runs them. Without a running event
// loop a hand-over waits until its run is stopped. A task that throws is
// ended there: an exception must not cross the event loop.
class TFileListQtDispatcher final : public TFileListReaderDispatcher {
 public:
  TFileListQtDispatcher();
  ~TFileListQtDispatcher() override;
  std::jthread Launch(std::function<void()> AWork) override;
  bool HandOver(const std::function<void()>& ATask, std::stop_token AStop) override;
  // Main thread only.
  void SetHeld(bool AHeld) override;

 private:
  class TContext;  // a QObject on the constructing thread
  std::unique_ptr<TContext> context_;
};

}  // namespace tally
