#pragma once
// TOutputJob runs one long output of the main window (drawing and saving a
// picture, printing the pages of a list) on a worker thread, while the
// window's thread shows a progress dialog with Cancel and keeps answering.
//
// The work gets a TOutputJobProgress to report rows done of rows and the
// page it is on, and to see whether Cancel was pressed; it must look at it
// often (the renderer does every few rows), so that a cancel ends it within
// a few polls. The dialog shows itself only when the work takes longer than
// kOutputJobShowAfterMs, so quick outputs flash no window. It is made wide
// enough for its title as window managers show it (with the program's
// name after it), so the title is not cut.
//
// What it deliberately does not do: the work never touches widgets or the
// file list (it gets a prepared copy of what it draws), and nothing here
// decides what a cancelled output leaves behind: the renderer's saves and
// print targets discard their unfinished files themselves.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class QProgressDialog;
class QWidget;

namespace tally {

// The dialog appears once the work has run this long.
inline constexpr int kOutputJobShowAfterMs = 500;
// How often the window's thread looks at the work (dialog, cancel, end).
inline constexpr int kOutputJobPollMs = 25;

// Shared between the work and the window's thread.
struct TOutputJobProgress {
  std::atomic<int64_t> Done{0};
  std::atomic<int64_t> Total{0};
  std::atomic<int64_t> Page{0};  // printing: the page being laid out
  std::atomic<bool> Cancel{false};
  // For the renderer's progress routine: stores the figures and answers
  // whether to go on.
  bool Report(int64_t ADone, int64_t ATotal) {
    Done.store(ADone, std::memory_order_relaxed);
    Total.store(ATotal, std::memory_order_relaxed);
    return !Cancel.load(std::memory_order_relaxed);
  }
};

enum class TOutputJobResult { Done, Failed, Cancelled };

class TOutputJob {
 public:
  // The work: runs on the worker thread; true when the output is complete.
  using TWork = std::function<bool(TOutputJobProgress& AProgress)>;
  // The dialog's label for the current figures (window's thread).
  using TLabel = std::function<std::string(const TOutputJobProgress& AProgress)>;
  // Called on every poll with the dialog (tests press Cancel through it).
  using TPollHook = std::function<void(QProgressDialog& ADialog, const TOutputJobProgress& AProgress)>;

  // Runs AWork and returns when it has ended: Done (the work returned
  // true, even if Cancel came too late to stop it), Cancelled (it returned
  // false after Cancel was pressed) or Failed. The dialog is window-modal over
  // AParent and titled ATitle.
  static TOutputJobResult Run(QWidget* AParent, const std::string& ATitle, const TLabel& ALabel,
                              const TWork& AWork, const TPollHook& AHook = {});
};

}  // namespace tally
