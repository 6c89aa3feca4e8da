#include "app/QKLSplashScreen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace tally {
namespace {

// Closes whatever splash an earlier test (or a window's start) left open,
// and lets the deferred deletion run.
void CloseOpenSplash() {
  if (TSplashScreen* open = CurrentSplashScreen()) open->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override { CloseOpenSplash(); }
  void TearDown() override { CloseOpenSplash(); }
};

TEST(SplashInterval, IsAFifthOfTheDuration) {
  EXPECT_EQ(TSplashScreen::IntervalFor(2500), 500);
  EXPECT_EQ(TSplashScreen::IntervalFor(2504), 500);  // integer division
  EXPECT_EQ(TSplashScreen::IntervalFor(4), 0);
  EXPECT_EQ(TSplashScreen::IntervalFor(0), 0);
  EXPECT_EQ(TSplashScreen::IntervalFor(-10), 0);
}

// 2500 ms: a 500 ms timer; four ticks leave it open, the fifth closes it;
// a second call meanwhile shows the same window with its counter kept.
TEST_F(SplashTest, ClosesOnTheFifthTickAndASecondCallKeepsTheCounter) {
  QPixmap picture(120, 80);
  picture.fill(Qt::red);
  TSplashScreen* splash = ShowSplashScreen(picture, 2500);
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(CurrentSplashScreen(), splash);
  EXPECT_EQ(splash->Timer().interval(), 500);
  EXPECT_TRUE(splash->Timer().isActive());
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->size(), QSize(120, 80));  // the picture's size

  for (int i = 0; i < 4; ++i) splash->Tick();
  EXPECT_EQ(ShowSplashScreen(QPixmap(), 9000), splash);
  EXPECT_EQ(splash->Ticks(), 4);
  EXPECT_EQ(splash->Timer().interval(), 500);  // not restarted
  EXPECT_TRUE(splash->isVisible());

  splash->Tick();
  EXPECT_EQ(CurrentSplashScreen(), nullptr);
  EXPECT_FALSE(splash->isVisible());
  QPointer<TSplashScreen> gone(splash);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
}

TEST_F(SplashTest, AClickOnThePictureClosesIt) {
  QPixmap picture(50, 40);
  picture.fill(Qt::blue);
  TSplashScreen* splash = ShowSplashScreen(picture, 2500);
  EXPECT_EQ(splash->Picture().cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(&splash->Picture(), Qt::LeftButton);
  EXPECT_EQ(CurrentSplashScreen(), nullptr);
  EXPECT_FALSE(splash->isVisible());
  EXPECT_FALSE(splash->Timer().isActive());
  // After it closed, a call opens a new one.
  TSplashScreen* next = ShowSplashScreen(picture, 1000);
  EXPECT_EQ(next->Ticks(), 0);
  EXPECT_EQ(next->Timer().interval(), 200);
}

// An empty picture still shows the white, frameless, stay-on-top window of
// 300 x 200; a resource name that holds no picture is such an empty one.
TEST_F(SplashTest, EmptyPictureShowsTheWhiteWindow) {
  TSplashScreen* splash = ShowSplashScreen(std::string(":/no/such/picture.png"), 2500);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(splash->size(), QSize(TSplashScreen::kEmptyWidth, TSplashScreen::kEmptyHeight));
  EXPECT_EQ(splash->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(splash->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(SplashTest, TheProgramsPicturesAreInTheResources) {
  for (const char* name : {kSplashPictureEN, kSplashPictureDE}) {
    SCOPED_TRACE(name);
    const QPixmap picture(QString::fromLatin1(name));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), TSplashScreen::kEmptyWidth);
  }
  TSplashScreen* splash = ShowSplashScreen(std::string(kSplashPictureDE), 2500);
  EXPECT_EQ(splash->size(), QPixmap(QString::fromLatin1(kSplashPictureDE)).size());
}

}  // namespace
}  // namespace tally
