/*
 * Checks a check box drawn as an arrow, square or circle, first as computed geometry and then as a
 * painted widget. ImageCheckBoxFigure turns size, icon type and state into runs or a box, which
 * can be compared without painting; the render test then confirms that the same arrow reaches the
 * pixels. Clicks and the list of state pictures are covered as well.
 */
#include "controls/ImageCheckBox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QTest>

namespace tally {
namespace {

// Adds up areas, so overlapping runs would count twice. The sum equals the painted pixels only
// while the runs are disjoint.
int RunPixels(const TImageCheckBoxFigure& AFigure) {
  int pixels = 0;
  for (const QRect& run : AFigure.Runs) pixels += run.width() * run.height();
  return pixels;
}

TEST(ImageCheckBox, ArrowRunsPointDownUncheckedAndUpChecked) {
  const TImageCheckBoxFigure down = ImageCheckBoxFigure(25, 25, 11, itArrow, false);
  ASSERT_EQ(down.Runs.size(), 6u);
  EXPECT_EQ(down.Runs.front(), QRect(QPoint(7, 10), QPoint(17, 10)));  // (7,10) to (18,10), end excluded
  EXPECT_EQ(down.Runs.back(), QRect(12, 15, 1, 1));
  // Six rows shrink by two pixels each: 11 + 9 + 7 + 5 + 3 + 1 = 36.
  EXPECT_EQ(RunPixels(down), 36);

  const TImageCheckBoxFigure up = ImageCheckBoxFigure(25, 25, 11, itArrow, true);
  ASSERT_EQ(up.Runs.size(), 6u);
  EXPECT_EQ(up.Runs.front().top(), 15);
  EXPECT_EQ(up.Runs.back().top(), 10);
  EXPECT_EQ(RunPixels(up), 36);
}

TEST(ImageCheckBox, SquareAndCircleShareTheCentredBox) {
  for (const TImageCheckBoxIconType type : {itSquare, itCircle}) {
    const TImageCheckBoxFigure open = ImageCheckBoxFigure(25, 25, 11, type, false);
    const TImageCheckBoxFigure filled = ImageCheckBoxFigure(25, 25, 11, type, true);
    // Centred: (25 - 11) / 2 = 7 on both axes.
    EXPECT_EQ(open.Box, QRect(7, 7, 11, 11));
    EXPECT_FALSE(open.Filled);
    EXPECT_TRUE(filled.Filled);
    EXPECT_TRUE(open.Runs.empty());
  }
}

TEST(ImageCheckBox, EveryPressFlipsAndOnlyChangesRaiseOnChange) {
  TImageCheckBox box;
  int changes = 0;
  box.OnChange = [&](TImageCheckBox&) { ++changes; };
  box.SetChecked(false);
  EXPECT_EQ(changes, 0);
  QTest::mouseClick(&box, Qt::LeftButton);
  QTest::mouseClick(&box, Qt::RightButton);
  // Both mouse buttons flip the state, so two clicks end unchecked again.
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(box.Checked());
  box.SetChecked(true);
  box.SetChecked(true);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(box.sizeHint(), QSize(13, 13));
}

TEST(ImageCheckBox, PaintedArrowHasItsPixels) {
  TImageCheckBox box;
  box.resize(25, 25);
  QImage image(25, 25, QImage::Format_ARGB32);
  // A new QImage has undefined contents, so it needs a known light background before dark pixels
  // can be counted.
  image.fill(Qt::white);
  box.render(&image);
  int dark = 0;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 25; ++x) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_EQ(dark, 36);
  EXPECT_LT(qGray(image.pixel(7, 10)), 128);
  EXPECT_GT(qGray(image.pixel(18, 10)), 128);  // the run's end is excluded
}

TEST(ImageCheckBox, CheckBoxPicturesAreAppended) {
  TCheckBoxImageList list;
  DrawCheckBoxStateImages(list);
  ASSERT_EQ(list.Images.size(), 2u);
  EXPECT_GT(list.Width, 0);
  EXPECT_EQ(list.Images[0].size(), QSize(list.Width, list.Height));
  EXPECT_NE(list.Images[0].toImage(), list.Images[1].toImage());
  // A second call adds another pair and leaves the first two pictures in the list.
  DrawCheckBoxStateImages(list);
  EXPECT_EQ(list.Images.size(), 4u);
}

}  // namespace
}  // namespace tally
