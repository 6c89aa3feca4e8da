/*
 * Checks a drawn splitter bar in three layers: the pure functions that place its marks, the
 * painting, and the dragging that resizes a neighbouring widget. The position functions take a
 * flag for an upright bar and swap the axes when it is false. Painting is judged by the pixels of
 * a rendered parent, dragging by simulated mouse events. The last test covers the handles of a
 * QSplitter, which share the same styles.
 */
#include "controls/StyleSplitter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

namespace tally {
namespace {

TEST(StyleSplitter, DotsAreCentredThreePixelsApart) {
  // Five dots lie around the middle of the bar: 100 / 2 = 50, then 3 and 6 px to either side.
  // Across the bar the middle is a whole-number division, so a width of 9 gives 4.
  const auto dots = StyleSplitterDots(QRect(0, 0, 10, 100), true);
  std::vector<int> ys;
  for (const QPoint& dot : dots) {
    EXPECT_EQ(dot.x(), 5);
    ys.push_back(dot.y());
  }
  EXPECT_EQ(ys, (std::vector<int>{44, 47, 50, 53, 56}));
  const auto across = StyleSplitterDots(QRect(0, 0, 100, 9), false);
  EXPECT_EQ(across.front(), QPoint(44, 4));
  EXPECT_EQ(across.back(), QPoint(56, 4));
}

TEST(StyleSplitter, CrossLineSitsAt45) {
  // The line keeps its distance of 45 from the start whatever the length of the bar, here 200 and
  // 300, and spans its full thickness.
  EXPECT_EQ(StyleSplitterOrthLine(10, 200, true), QLine(0, 45, 10, 45));
  EXPECT_EQ(StyleSplitterOrthLine(300, 10, false), QLine(45, 0, 45, 10));
}

TEST(StyleSplitter, DragIsClampedByMinSize) {
  TStyleSplitter left;
  left.SetAlign(alLeft);
  // Both sides keep at least 30 px. A drag of -90 would leave 10 and gives 30; a drag of 500 would
  // give 600 and stops at 400 - 30 = 370.
  EXPECT_EQ(left.DraggedSize(100, 25, 400), 125);
  EXPECT_EQ(left.DraggedSize(100, -90, 400), 30);
  EXPECT_EQ(left.DraggedSize(100, 500, 400), 370);
  TStyleSplitter right;
  right.SetAlign(alRight);
  EXPECT_EQ(right.DraggedSize(100, 25, 400), 75);  // a right neighbour shrinks when dragged right
}

// The image starts out white, so a spot that no widget paints cannot pass for the green or red the
// test looks for.
QImage Grab(QWidget& AWidget) {
  QImage image(AWidget.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  AWidget.render(&image);
  return image;
}

TEST(StyleSplitter, StyleNoneLeavesTheParentsPixels) {
  QWidget parent;
  parent.resize(60, 120);
  parent.setAutoFillBackground(true);
  QPalette palette = parent.palette();
  palette.setColor(QPalette::Window, QColor(10, 200, 30));
  parent.setPalette(palette);
  auto* splitter = new TStyleSplitter(&parent);
  splitter->setGeometry(20, 0, 10, 120);
  // The colour is set while the style is still none, and must not show until a style that paints
  // is chosen.
  splitter->SetColor(Qt::red);
  const QImage none = Grab(parent);
  EXPECT_EQ(none.pixelColor(25, 60), QColor(10, 200, 30));
  splitter->SetStyle(ssStyleDots);
  const QImage dots = Grab(parent);
  // The probe sits near the top left of the bar, well away from the dots around its middle, so it
  // reads the fill and not a dot.
  EXPECT_EQ(dots.pixelColor(21, 5), QColor(Qt::red));  // the dotted style fills its bar
}

TEST(StyleSplitter, DraggingResizesTheNeighbourAndReportsOnce) {
  QWidget parent;
  parent.resize(400, 100);
  auto* neighbour = new QWidget(&parent);
  neighbour->setGeometry(0, 0, 100, 100);
  auto* splitter = new TStyleSplitter(&parent);
  splitter->setGeometry(100, 0, 5, 100);
  splitter->SetResizeControl(neighbour);
  int moved = 0;
  splitter->OnMoved = [&](TStyleSplitter&) { ++moved; };
  parent.show();
  // The drag goes from x = 2 to x = 42, so the neighbour grows by 40 from 100 to 140. OnMoved
  // counts once for press, move and release together.
  QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 50));
  QTest::mouseMove(splitter, QPoint(42, 50));
  QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(42, 50));
  EXPECT_EQ(neighbour->width(), 140);
  EXPECT_EQ(moved, 1);
}

TEST(StyleSplitter, HandleSplitterMakesStyledHandles) {
  TStyleHandleSplitter splitter(Qt::Horizontal, nullptr, ssStyleDots);
  splitter.addWidget(new QWidget);
  splitter.addWidget(new QWidget);
  // Handle 1 is the one between the two widgets; QSplitter keeps handle 0 hidden. The same pointer
  // is read again after SetHandleStyle, so a new style must reach handles that already exist.
  auto* handle = dynamic_cast<TStyleSplitterHandle*>(splitter.handle(1));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->Style(), ssStyleDots);
  splitter.SetHandleStyle(ssStyleOrthLine);
  EXPECT_EQ(handle->Style(), ssStyleOrthLine);
}

}  // namespace
}  // namespace tally
