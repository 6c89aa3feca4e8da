/*
 * Checks a scrolling picture view and a painter that fills the space around a picture from its
 * edge pixels. The zoom, placement and frame rules are tested first as plain functions with
 * numbers, then through the widget with synthetic mouse and wheel events sent to its viewport. A
 * drag runs from viewport points through the zoom back to picture pixels, and is reported as a
 * frame plus its distances to the four picture edges. The stretch tests paint into an image and
 * read single pixels back.
 */
#include "controls/ImageScrollBox.h"
#include "controls/StretchImage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace tally {
namespace {

TEST(ImageScrollBox, ZoomRules) {
  // Eight pixels are taken off each box side first: (508 - 8) / 200 = 2.5 and (308 - 8) / 100 = 3.
  // Both exceed 1, and adjusting never enlarges, so the result is 1.
  EXPECT_DOUBLE_EQ(ImageScrollBoxZoom(isZoomTypeAdjust, 1, 508, 308, 200, 100), 1.0);
  EXPECT_DOUBLE_EQ(ImageScrollBoxZoom(isZoomTypeAdjust, 1, 108, 308, 200, 100), 0.5);
  EXPECT_EQ(ImageScrollBoxScaledSize(200, 100, 0.5), QSize(100, 50));
  // Window size may enlarge. The smaller ratio wins so that the whole picture fits: 1000 / 200 = 5
  // against 300 / 100 = 3.
  EXPECT_DOUBLE_EQ(ImageScrollBoxZoom(isZoomTypeWindowSize, 1, 1008, 308, 200, 100), 3.0);
  EXPECT_EQ(ImageScrollBoxScaledSize(200, 100, 3.0), QSize(600, 300));
  EXPECT_DOUBLE_EQ(ImageScrollBoxZoom(isZoomTypeOriginalSize, 0.3, 10, 10, 200, 100), 1.0);
  EXPECT_DOUBLE_EQ(ImageScrollBoxZoom(isZoomTypeFactor, 0.3, 1000, 1000, 200, 100), 0.3);
  // A box of 8 pixels or less keeps the factor instead of going to 0 or below.
  EXPECT_DOUBLE_EQ(ImageScrollBoxZoom(isZoomTypeWindowSize, 0.7, 8, 300, 200, 100), 0.7);
  EXPECT_DOUBLE_EQ(ImageScrollBoxZoom(isZoomTypeAdjust, 0.7, 300, 3, 200, 100), 0.7);
  EXPECT_EQ(ImageScrollBoxScaledSize(3, 3, 0.5), QSize(1, 1));  // truncated
}

TEST(ImageScrollBox, CentringAndRounding) {
  // Half the free space minus 2: (300 - 100) / 2 - 2 = 98. With one free pixel the halves truncate
  // to 0, which gives -2. A picture as large as the box or larger starts at 0, without the shift.
  EXPECT_EQ(ImageScrollBoxPlace(isPositionCenter, 300, 300, 100, 300).x(), 98);
  EXPECT_EQ(ImageScrollBoxPlace(isPositionCenter, 300, 300, 299, 300).x(), -2);
  EXPECT_EQ(ImageScrollBoxPlace(isPositionCenter, 300, 300, 300, 301), QPoint(0, 0));
  EXPECT_EQ(ImageScrollBoxPlace(isPositionCenter, 300, 200, 500, 101).y(), 47);
  EXPECT_EQ(ImageScrollBoxPlace(isPositionTopLeft, 300, 300, 10, 10), QPoint(0, 0));
  // Halves go to even.
  EXPECT_EQ(ImageScrollBoxUnzoom(5, 2.0), 2);
  EXPECT_EQ(ImageScrollBoxUnzoom(7, 2.0), 4);
  EXPECT_EQ(ImageScrollBoxUnzoom(7, 1.0), 7);
  // The corners may come in either order; the frame is sorted into left, top, right, bottom.
  EXPECT_EQ(ImageScrollBoxFrame({50, 40}, {10, 20}, 1.0, 300, 200), (TImageScrollBoxRect{10, 20, 50, 40}));
  // Points are divided by the zoom and then limited: 75 / 0.5 = 150 is cut to 149, and 50 / 0.5 =
  // 100 to 99.
  EXPECT_EQ(ImageScrollBoxFrame({10, 10}, {75, 50}, 0.5, 149, 99), (TImageScrollBoxRect{20, 20, 149, 99}));
}

QImage Filled(int AW, int AH, QColor AColor) {
  QImage image(AW, AH, QImage::Format_RGB32);
  image.fill(AColor);
  return image;
}

void SendMouse(QWidget* AWidget, QEvent::Type AType, QPoint APos, Qt::MouseButtons AButtons) {
  // The button argument names the button of the event, while AButtons is what is held afterwards.
  // That is why a release passes NoButton.
  QMouseEvent event(AType, QPointF(APos), AWidget->mapToGlobal(QPointF(APos)), Qt::LeftButton, AButtons,
                    Qt::NoModifier);
  // sendEvent runs the handler before it returns, so the event can live on the stack and callers
  // can check results at once.
  QApplication::sendEvent(AWidget, &event);
}

void Drag(TImageScrollBox& ABox, QPoint AFrom, QPoint ATo) {
  // A scroll area receives its mouse input through the viewport, so the points are viewport
  // coordinates.
  QWidget* view = ABox.viewport();
  SendMouse(view, QEvent::MouseButtonPress, AFrom, Qt::LeftButton);
  SendMouse(view, QEvent::MouseMove, (AFrom + ATo) / 2, Qt::LeftButton);
  SendMouse(view, QEvent::MouseMove, ATo, Qt::LeftButton);
  SendMouse(view, QEvent::MouseButtonRelease, ATo, Qt::NoButton);
}

TEST(ImageScrollBox, FramedPictureAndZoomWrites) {
  TImageScrollBox box;
  box.resize(300, 300);
  box.SetImageBorderColor(RGBToColor(255, 0, 0));
  box.ShowBitmap(Filled(10, 10, Qt::white));
  // The border adds one pixel on each side, so 10 becomes 12 and the picture itself starts at (1,
  // 1).
  EXPECT_EQ(box.PictureSize(), QSize(12, 12));
  EXPECT_EQ(box.Image().pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(box.Image().pixelColor(1, 1), QColor(Qt::white));
  EXPECT_EQ(box.Image().pixelColor(11, 6), QColor(255, 0, 0));
  EXPECT_DOUBLE_EQ(box.ZoomFactor(), 1.0);  // adjust never enlarges
  EXPECT_EQ(box.PictureRect(), QRect((300 - 12) / 2 - 2, (300 - 12) / 2 - 2, 12, 12));

  box.SetZoomType(isZoomTypeFactor);
  // Zero and negative factors are ignored; the previous factor stays.
  box.SetZoomFactor(0);
  box.SetZoomFactor(-1);
  EXPECT_DOUBLE_EQ(box.ZoomFactor(), 1.0);
  box.SetZoomFactor(2);
  EXPECT_EQ(box.PictureRect().size(), QSize(12, 12));  // not before the next picture or resize
  box.ApplyZoom();  // what a resize does
  EXPECT_EQ(box.PictureRect().size(), QSize(24, 24));
  box.ClearImage();
  EXPECT_EQ(box.PictureSize(), QSize(0, 0));
  box.ApplyZoom();
  EXPECT_TRUE(box.PictureRect().isEmpty());
}

TEST(ImageScrollBox, SelectionFrameFromADrag) {
  TImageScrollBox box;
  box.resize(400, 400);
  // With the picture at the top left and zoom 1, viewport points equal picture pixels, so the
  // expected frame can be read straight from the drag.
  box.SetPosition(isPositionTopLeft);
  box.SetZoomType(isZoomTypeOriginalSize);
  box.SetAllowMouseSelectionFrame(true);
  box.ShowBitmap(Filled(300, 200, Qt::white));
  std::vector<TImageScrollBoxRect> frames;
  std::vector<int> borders;
  box.OnSelectFrame = [&](TImageScrollBox&, const TImageScrollBoxRect& AFrame, int32_t l, int32_t t, int32_t r,
                          int32_t b) {
    frames.push_back(AFrame);
    borders = {l, t, r, b};
  };
  Drag(box, {50, 40}, {10, 20});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], (TImageScrollBoxRect{10, 20, 50, 40}));
  // Right and bottom are distances from the far edges: 300 - 50 = 250 and 200 - 40 = 160.
  EXPECT_EQ(borders, (std::vector<int>{10, 20, 250, 160}));
  EXPECT_EQ(box.FrameRect(), frames[0]);

  // At zoom 0.5 a drag past the picture stops at its edge.
  box.SetZoomType(isZoomTypeFactor);
  // Set before ShowBitmap because a new factor takes effect only with the next picture or resize.
  box.SetZoomFactor(0.5);
  box.ShowBitmap(Filled(150, 100, Qt::white));
  EXPECT_EQ(box.FrameRect(), TImageScrollBoxRect{});  // a new picture clears the frame
  EXPECT_EQ(box.PictureRect().size(), QSize(75, 50));
  Drag(box, {10, 10}, {400, 300});
  ASSERT_EQ(frames.size(), 2u);
  // The start (10, 10) becomes (20, 20) at zoom 0.5. The end lies outside the 75 x 50 view of the
  // picture and is held at 150 x 100, which leaves borders of 0 on the right and bottom.
  EXPECT_EQ(frames[1], (TImageScrollBoxRect{20, 20, 150, 100}));
  EXPECT_EQ(borders, (std::vector<int>{20, 20, 0, 0}));
  // A press beside the picture starts no drag; without the switch nothing is reported.
  Drag(box, {200, 200}, {10, 10});
  box.SetAllowMouseSelectionFrame(false);
  Drag(box, {10, 10}, {20, 20});
  EXPECT_EQ(frames.size(), 2u);
}

TEST(ImageScrollBox, WheelScrollsVertically) {
  TImageScrollBox box;
  box.resize(200, 200);
  box.SetZoomType(isZoomTypeOriginalSize);
  box.ShowBitmap(Filled(100, 2000, Qt::white));
  // Makes sure the bar has room, so that its limit cannot cut the step checked below.
  ASSERT_GT(box.verticalScrollBar()->maximum(), 1000);
  QWheelEvent wheel(QPointF(50, 50), box.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(box.viewport(), &wheel);
  // An angle delta of -120 moves the bar by +120: rolling towards the user goes down the picture.
  EXPECT_EQ(box.verticalScrollBar()->value(), 120);
}

TEST(StretchImage, FillsFromTheEdgePixels) {
  // 100 x 100 picture: first column red, last column blue, the rest green;
  // the top-left pixel white.
  QImage picture = Filled(100, 100, Qt::green);
  for (int r = 0; r < 100; ++r) {
    picture.setPixelColor(0, r, Qt::red);
    picture.setPixelColor(99, r, Qt::blue);
  }
  // Has to come after the loop, which would paint this pixel red again. It makes row 0 of the left
  // strip differ from the rows below.
  picture.setPixelColor(0, 0, Qt::white);
  TStretchImageOptions options;
  options.OrientationHorizontal = ohCenter;
  QImage out = Filled(300, 100, Qt::black);
  {
    // The inner block ends the painter before the image is read or assigned again; a QImage must
    // not be replaced while it is being painted on.
    QPainter painter(&out);
    PaintStretchImage(painter, 300, 100, picture, options);
  }
  // Centred, the picture covers x from (300 - 100) / 2 = 100 to 199. The strips to its left and
  // right repeat column 0 and column 99 row by row.
  EXPECT_EQ(out.pixelColor(100, 50), QColor(Qt::red));
  EXPECT_EQ(out.pixelColor(150, 50), QColor(Qt::green));
  for (const int x : {0, 50, 99}) {
    EXPECT_EQ(out.pixelColor(x, 0), QColor(Qt::white)) << x;
    EXPECT_EQ(out.pixelColor(x, 1), QColor(Qt::red)) << x;
    EXPECT_EQ(out.pixelColor(x, 99), QColor(Qt::red)) << x;
  }
  for (const int x : {200, 250, 299}) EXPECT_EQ(out.pixelColor(x, 37), QColor(Qt::blue)) << x;

  // Bottom-right placement: strips above and left, corner from pixel (0, 0),
  // and the border lines.
  options.OrientationHorizontal = ohRight;
  // The 4 x 4 picture now starts at (6, 6) in the 10 x 10 area, so (7, 3) lies above column 1 and
  // (0, 7) left of row 1.
  options.OrientationVertical = ovBottom;
  options.DrawBorderTop = options.DrawBorderRight = true;
  options.BorderColor = Qt::yellow;
  QImage small = Filled(4, 4, Qt::black);
  small.setPixelColor(0, 0, Qt::white);
  small.setPixelColor(1, 0, Qt::cyan);
  small.setPixelColor(0, 1, Qt::magenta);
  out = Filled(10, 10, Qt::black);
  {
    QPainter painter(&out);
    PaintStretchImage(painter, 10, 10, small, options);
  }
  EXPECT_EQ(out.pixelColor(2, 3), QColor(Qt::white));    // corner
  EXPECT_EQ(out.pixelColor(7, 3), QColor(Qt::cyan));     // above column 1
  EXPECT_EQ(out.pixelColor(0, 7), QColor(Qt::magenta));  // left of row 1
  EXPECT_EQ(out.pixelColor(6, 6), QColor(Qt::white));    // the picture itself
  EXPECT_EQ(out.pixelColor(4, 0), QColor(Qt::yellow));
  EXPECT_EQ(out.pixelColor(9, 5), QColor(Qt::yellow));
  // This point repeats picture pixel (0, 3), which is black, so a border line here would show as
  // yellow.
  EXPECT_EQ(out.pixelColor(0, 9), QColor(Qt::black));    // no left or bottom line

  // No picture: nothing at all, not even the border lines.
  out = Filled(10, 10, Qt::black);
  {
    QPainter painter(&out);
    PaintStretchImage(painter, 10, 10, QImage(), options);
  }
  EXPECT_EQ(out, Filled(10, 10, Qt::black));
  TStretchImage image;
  EXPECT_EQ(image.OriginalImageWidth(), 0);
  image.SetPicture(small);
  EXPECT_EQ(image.OriginalImageHeight(), 4);
}

}  // namespace
}  // namespace tally
