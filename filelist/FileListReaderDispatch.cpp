// The three ways a reader run's hand-over reaches the main thread.
#include "filelist/FileListReaderDispatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define TALLY_THREAD_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TALLY_THREAD_CHECKER 1
#endif
#endif
#if defined(TALLY_THREAD_CHECKER)
#include <sanitizer/tsan_interface.h>
#endif

namespace tally {

uint64_t FileListReaderSteadyTickMs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

TFileListReaderDispatcher::~TFileListReaderDispatcher() = default;

// ---------------------------------------------------------------------------
// The hand-over slot: the waiting work and the runner agree through it on
// whether the task runs. Its mutex also orders the work's writes before the
// task and the task's writes before the work goes on.
// ---------------------------------------------------------------------------

struct TFileListHandOverSlot {
  enum class TState { Waiting, Running, Done, Dropped };

  explicit TFileListHandOverSlot(const std::function<void()>& ATask) : Task(&ATask) {}

  std::mutex Mutex;
  std::condition_variable_any Changed;
  TState State = TState::Waiting;
  const std::function<void()>* Task;  // valid while State is Waiting or Running

  // Runner side: runs the task unless the work gave up waiting; whether it
  // ran. The work is released also when the task throws.
  bool Run() {
    {
      std::lock_guard lock(Mutex);
      if (State != TState::Waiting) return false;
      State = TState::Running;
    }
    struct Release {
      TFileListHandOverSlot& Slot;
      ~Release() {
        {
          std::lock_guard lock(Slot.Mutex);
          Slot.State = TState::Done;
        }
        Slot.Changed.notify_all();
      }
    } release{*this};
    (*Task)();
    return true;
  }

  // Work side: waits until the task ran (true) or the stop came first
  // (false, the task is dropped). A task that is running is waited for.
  bool Wait(std::stop_token AStop) {
    std::unique_lock lock(Mutex);
    Changed.wait(lock, AStop, [this] { return State == TState::Done; });
    if (State == TState::Done) return true;
    if (State == TState::Waiting) {
      State = TState::Dropped;
      return false;
    }
    Changed.wait(lock, [this] { return State == TState::Done; });
    return true;
  }

  bool IsWaiting() {
    std::lock_guard lock(Mutex);
    return State == TState::Waiting;
  }
};

// ---------------------------------------------------------------------------
// Inline
// ---------------------------------------------------------------------------

std::jthread TFileListInlineDispatcher::Launch(std::function<void()> AWork) {
  AWork();
  return {};
}

bool TFileListInlineDispatcher::HandOver(const std::function<void()>& ATask, std::stop_token AStop) {
  if (AStop.stop_requested()) return false;
  ATask();
  return true;
}

// ---------------------------------------------------------------------------
// Manual
// ---------------------------------------------------------------------------

std::jthread TFileListManualDispatcher::Launch(std::function<void()> AWork) {
  return std::jthread(std::move(AWork));
}

bool TFileListManualDispatcher::HandOver(const std::function<void()>& ATask, std::stop_token AStop) {
  if (AStop.stop_requested()) return false;
  auto slot = std::make_shared<TFileListHandOverSlot>(ATask);
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(slot);
  }
  arrived_.notify_all();
  return slot->Wait(std::move(AStop));
}

int32_t TFileListManualDispatcher::Pump() {
  std::deque<std::shared_ptr<TFileListHandOverSlot>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
  }
  int32_t ran = 0;
  try {
    while (!batch.empty()) {
      const std::shared_ptr<TFileListHandOverSlot> slot = std::move(batch.front());
      batch.pop_front();
      if (slot->Run()) ++ran;
    }
  } catch (...) {
    // The hand-overs not run yet wait for the next pump, oldest first.
    std::lock_guard lock(mutex_);
    pending_.insert(pending_.begin(), batch.begin(), batch.end());
    throw;
  }
  return ran;
}

int32_t TFileListManualDispatcher::PendingCount() const {
  std::lock_guard lock(mutex_);
  int32_t count = 0;
  for (const auto& slot : pending_) {
    if (slot->IsWaiting()) ++count;
  }
  return count;
}

bool TFileListManualDispatcher::WaitForHandOver(std::chrono::milliseconds AGuard, int32_t ACount) {
  std::unique_lock lock(mutex_);
  const auto waiting = [this, ACount] {
    int32_t count = 0;
    for (const auto& slot : pending_) {
      if (slot->IsWaiting()) ++count;
    }
    return count >= ACount;
  };
  return arrived_.wait_for(lock, AGuard, waiting);
}

bool TFileListManualDispatcher::PumpUntil(const std::function<bool()>& ADone,
                                          std::chrono::milliseconds AGuard) {
  while (!ADone()) {
    if (!WaitForHandOver(AGuard)) return ADone();
    Pump();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Qt
// ---------------------------------------------------------------------------

namespace {

// Qt's event queue synchronises in code that the thread checker does not
// see, so it cannot tell that posting an event happens before the event is
// delivered. These marks say so; everything else the two sides share goes
// through our own mutex. They do nothing in other builds.
#if defined(TALLY_THREAD_CHECKER)
char qtQueueSync;
void MarkPosted() { __tsan_release(&qtQueueSync); }
void MarkDelivered() { __tsan_acquire(&qtQueueSync); }
#else
void MarkPosted() {}
void MarkDelivered() {}
#endif

}  // namespace

// Lives on the thread that made the dispatcher. Work threads queue their
// hand-overs here and post a wake-up event; the event carries nothing, the
// context runs every queued hand-over when it arrives. A task that throws is
// ended here: an exception must not cross the event loop.
class TFileListQtDispatcher::TContext final : public QObject {
 public:
  void Queue(std::shared_ptr<TFileListHandOverSlot> ASlot) {
    {
      std::lock_guard lock(mutex_);
      queued_.push_back(std::move(ASlot));
    }
    auto* wake = new QEvent(QEvent::User);
    MarkPosted();
    QCoreApplication::postEvent(this, wake);  // thread-safe; takes the event
  }

  // Held: the wake-ups leave the queue as it is; the release wakes it.
  void SetHeld(bool AHeld) {
    held_ = AHeld;
    if (AHeld) return;
    auto* wake = new QEvent(QEvent::User);
    MarkPosted();
    QCoreApplication::postEvent(this, wake);
  }

  bool event(QEvent* AEvent) override {
    MarkDelivered();
    if (AEvent->type() != QEvent::User) return QObject::event(AEvent);
    if (held_) return true;
    std::deque<std::shared_ptr<TFileListHandOverSlot>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(queued_);
    }
    for (const std::shared_ptr<TFileListHandOverSlot>& slot : batch) {
      try {
        slot->Run();
      } catch (...) {
        // Nothing may unwind into the event loop.
      }
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::deque<std::shared_ptr<TFileListHandOverSlot>> queued_;
  bool held_ = false;  // the context's own thread only
};

TFileListQtDispatcher::TFileListQtDispatcher() : context_(std::make_unique<TContext>()) {}

TFileListQtDispatcher::~TFileListQtDispatcher() = default;

std::jthread TFileListQtDispatcher::Launch(std::function<void()> AWork) {
  return std::jthread(std::move(AWork));
}

void TFileListQtDispatcher::SetHeld(bool AHeld) { context_->SetHeld(AHeld); }

bool TFileListQtDispatcher::HandOver(const std::function<void()>& ATask, std::stop_token AStop) {
  if (AStop.stop_requested()) return false;
  auto slot = std::make_shared<TFileListHandOverSlot>(ATask);
  // The context keeps a reference to the slot until it runs (or the context
  // goes away with its queue); a run that is stopped first drops the task.
  context_->Queue(slot);
  return slot->Wait(std::move(AStop));
}

}  // namespace tally
