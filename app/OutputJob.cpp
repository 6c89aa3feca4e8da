#include "app/OutputJob.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <thread>

namespace tally {

namespace {

// Room a title bar takes besides its text: the window's icon, its buttons
// and the frame (logical pixels; generous for common window managers).
constexpr int kTitleBarAllowance = 140;

// The width a window needs for its title not to be cut: window systems show
// it with the program's name after it (Qt adds " — " and the display name),
// commonly in a bold face of the application's font.
int TitleBarWidth(const QWidget& AWindow, const QString& ATitle) {
  QString shown = ATitle;
  const QString name = QGuiApplication::applicationDisplayName();
  if (!name.isEmpty() && !ATitle.endsWith(name)) shown += QStringLiteral(" \u2014 ") + name;
  QFont font = AWindow.font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(shown) + kTitleBarAllowance;
}

// QProgressDialog counts in int; large figures are scaled into its range.
int ToDialogValue(int64_t AValue, int64_t ATotal) {
  if (ATotal <= INT_MAX) return static_cast<int>(std::clamp<int64_t>(AValue, 0, ATotal));
  return static_cast<int>(std::clamp<int64_t>(AValue, 0, ATotal) * 10000 / ATotal);
}

}  // namespace

TOutputJobResult TOutputJob::Run(QWidget* AParent, const std::string& ATitle, const TLabel& ALabel,
                                 const TWork& AWork, const TPollHook& AHook) {
  TOutputJobProgress progress;
  std::atomic<bool> finished{false};
  bool ok = false;
  std::thread worker([&] {
    try {
      ok = AWork(progress);
    } catch (...) {
      ok = false;
    }
    finished.store(true, std::memory_order_release);
  });

  QProgressDialog dialog(AParent);
  dialog.setWindowTitle(QString::fromStdString(ATitle));
  dialog.setMinimumWidth(std::max(dialog.minimumWidth(), TitleBarWidth(dialog, dialog.windowTitle())));
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(kOutputJobShowAfterMs);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setRange(0, 0);
  QObject::connect(&dialog, &QProgressDialog::canceled, [&] { progress.Cancel.store(true); });

  QEventLoop loop;
  QTimer poll;
  poll.setInterval(kOutputJobPollMs);
  auto tick = [&] {
    if (finished.load(std::memory_order_acquire)) {
      loop.quit();
      return;
    }
    const int64_t total = progress.Total.load(std::memory_order_relaxed);
    const int64_t done = progress.Done.load(std::memory_order_relaxed);
    if (total > 0) {
      const int maximum = total <= INT_MAX ? static_cast<int>(total) : 10000;
      if (dialog.maximum() != maximum) dialog.setRange(0, maximum);
    }
    if (ALabel) dialog.setLabelText(QString::fromStdString(ALabel(progress)));
    // setValue also lets the dialog show itself once the delay has passed.
    dialog.setValue(total > 0 ? ToDialogValue(done, total) : 0);
    if (AHook) AHook(dialog, progress);
    if (dialog.wasCanceled()) progress.Cancel.store(true);
  };
  QObject::connect(&poll, &QTimer::timeout, &loop, tick);
  poll.start();
  if (!finished.load(std::memory_order_acquire)) loop.exec(QEventLoop::AllEvents);
  poll.stop();
  worker.join();
  dialog.hide();
  // Work that completed before it saw the cancel is done all the same.
  if (ok) return TOutputJobResult::Done;
  return progress.Cancel.load() ? TOutputJobResult::Cancelled : TOutputJobResult::Failed;
}

}  // namespace tally
