// The dispatchers of the reader runs: a hand-over runs on the pumping (or
// event loop) thread while its work waits, a stop drops a waiting one, and a
// task that throws still releases its work.
#include "FileListReaderTestUtil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>
#include <thread>

namespace tally::filelisttest {
namespace {

TEST(FileListReaderDispatch, ManualPumpKeepsWhatAThrowingTaskLeftBehind) {
  TFileListManualDispatcher dispatcher;
  std::stop_source stop;
  std::atomic<int> answered{0};
  std::vector<std::thread::id> ranOn;
  const std::function<void()> bad = [] { throw std::runtime_error("handler"); };
  const std::function<void()> good = [&] { ranOn.push_back(std::this_thread::get_id()); };

  std::jthread first([&] {
    EXPECT_TRUE(dispatcher.HandOver(bad, stop.get_token()));
    ++answered;
  });
  ASSERT_TRUE(dispatcher.WaitForHandOver(kHangGuard, 1));
  std::jthread second([&] {
    EXPECT_TRUE(dispatcher.HandOver(good, stop.get_token()));
    ++answered;
  });
  ASSERT_TRUE(dispatcher.WaitForHandOver(kHangGuard, 2));

  EXPECT_THROW(dispatcher.Pump(), std::runtime_error);
  first.join();  // released although its task threw
  EXPECT_EQ(1, dispatcher.PendingCount());
  EXPECT_EQ(1, dispatcher.Pump());
  second.join();
  EXPECT_EQ(2, answered);
  ASSERT_EQ(1u, ranOn.size());
  EXPECT_EQ(std::this_thread::get_id(), ranOn[0]);
}

TEST(FileListReaderDispatch, StopDropsAWaitingHandOver) {
  TFileListManualDispatcher dispatcher;
  std::stop_source stop;
  bool ran = false;
  const std::function<void()> task = [&] { ran = true; };
  bool answer = true;
  std::jthread work([&] { answer = dispatcher.HandOver(task, stop.get_token()); });
  ASSERT_TRUE(dispatcher.WaitForHandOver(kHangGuard, 1));
  stop.request_stop();
  work.join();
  EXPECT_FALSE(answer);
  EXPECT_EQ(0, dispatcher.Pump());
  EXPECT_FALSE(ran);
  // Once stopped, a hand-over does not even wait.
  EXPECT_FALSE(dispatcher.HandOver(task, stop.get_token()));
}

TEST(FileListReaderDispatch, QtHandOverRunsOnTheEventLoopThread) {
  ASSERT_NE(nullptr, QCoreApplication::instance());
  TFileListQtDispatcher dispatcher;
  std::stop_source stop;
  std::thread::id ranOn;
  const std::function<void()> task = [&] { ranOn = std::this_thread::get_id(); };
  const std::function<void()> bad = [] { throw std::runtime_error("handler"); };
  std::atomic<int> answered{0};
  std::jthread work = dispatcher.Launch([&] {
    EXPECT_TRUE(dispatcher.HandOver(task, stop.get_token()));
    ++answered;
    EXPECT_TRUE(dispatcher.HandOver(bad, stop.get_token()));  // ended on the loop's side
    ++answered;
  });
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (answered < 2 && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  stop.request_stop();  // releases a hand-over the loop never took
  work.join();
  EXPECT_EQ(2, answered);
  EXPECT_EQ(std::this_thread::get_id(), ranOn);
}

// A held dispatcher runs nothing, however long the loop turns; the release
// runs what waited. A stop still releases a held hand-over.
TEST(FileListReaderDispatch, QtHoldKeepsHandOversWaitingUntilReleased) {
  TFileListQtDispatcher dispatcher;
  dispatcher.SetHeld(true);
  std::stop_source stop;
  std::atomic<int> ran{0};
  std::atomic<bool> answered{false};
  const std::function<void()> task = [&] { ++ran; };
  std::jthread work = dispatcher.Launch([&] {
    EXPECT_TRUE(dispatcher.HandOver(task, stop.get_token()));
    answered = true;
  });
  // The loop turns while the hand-over waits.
  for (int k = 0; k < 20; ++k) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(0, ran.load());
  EXPECT_FALSE(answered.load());
  dispatcher.SetHeld(false);
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  stop.request_stop();
  work.join();
  EXPECT_EQ(1, ran.load());

  dispatcher.SetHeld(true);
  std::stop_source stop2;
  bool handed = true;
  std::jthread held = dispatcher.Launch([&] { handed = dispatcher.HandOver(task, stop2.get_token()); });
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  stop2.request_stop();
  held.join();
  EXPECT_FALSE(handed);
  dispatcher.SetHeld(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(1, ran.load());
}

}  // namespace
}  // namespace tally::filelisttest
