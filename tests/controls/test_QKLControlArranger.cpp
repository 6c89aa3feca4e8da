/*
 * Checks how an arranger places widgets in rows, using a measurer with a fixed character width so
 * that expected pixels don't depend on installed fonts. The arranger carries its position from
 * call to call, so the order of placement calls within a test matters. Each test builds its own
 * parent widget and arranger. The last two tests turn to free functions that choose a monospace
 * family and the font size for a wanted height.
 */
#include "controls/QKLControlArranger.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tally;

namespace {

// Hands ownership of a new measurer to the arranger, so the tests have nothing to delete.
TControlArranger FixedArranger() {
  return TControlArranger(std::make_unique<TFixedPitchMeasurer>());
}

// The parent owns the box and deletes it, which is why tests keep plain pointers.
QWidget* Box(QWidget* AParent, int AWidth, int AHeight) {
  auto* widget = new QWidget(AParent);
  widget->resize(AWidth, AHeight);
  return widget;
}

}  // namespace

TEST(ControlArranger, RowsAdvanceBySizeAndSpacing) {
  QWidget parent;
  TControlArranger a = FixedArranger();
  QWidget* first = Box(&parent, 50, 20);
  QWidget* second = Box(&parent, 50, 23);
  a.PlaceControl(first);
  EXPECT_EQ(first->pos(), QPoint(0, 0));
  a.PlaceControl(second);
  EXPECT_EQ(second->pos(), QPoint(0, 27));
  // AddSpace between two rows of 23: + 23 + 7 + 18.
  QWidget* third = Box(&parent, 50, 23);
  a.AddSpace();
  a.PlaceControl(third);
  EXPECT_EQ(third->y(), 27 + 23 + 7 + 18);
  a.AddHalfSpace();
  a.AddThirdSpace();
  // CurrentTop still holds the third row's top, 75, plus 9 and 6, giving 90. The row's own height
  // and spacing are added when the next control is placed, not before.
  EXPECT_EQ(a.CurrentTop, third->y() + 9 + 6);
}

TEST(ControlArranger, PlaceRowCentresOnTheTallest) {
  QWidget parent;
  TControlArranger a = FixedArranger();
  a.SetStart(10, 50);
  a.Reset();
  QWidget* label = Box(&parent, 40, 15);
  QWidget* edit = Box(&parent, 100, 23);
  a.PlaceRow(label, edit);
  // The label is 15 high beside a 23-high edit, so it drops by (23 - 15) / 2 = 4, from 50 to 54.
  EXPECT_EQ(label->pos(), QPoint(10, 54));
  EXPECT_EQ(edit->pos(), QPoint(10 + 40 + 7, 50));
  EXPECT_EQ(a.LastHeight, 23);
  EXPECT_EQ(a.LastWidth, 10 + 40 + 7 + 100 + 7);
  EXPECT_EQ(a.GetBottom(), 80);
  // ResetLeft, then a new row at StartLeft below the last one.
  QWidget* next = Box(&parent, 30, 10);
  a.ResetLeft();
  a.PlaceControl(next);
  EXPECT_EQ(next->pos(), QPoint(10, 80));
}

TEST(ControlArranger, PlaceControlRightContinuesTheRow) {
  QWidget parent;
  TControlArranger a = FixedArranger();
  QWidget* first = Box(&parent, 100, 20);
  QWidget* second = Box(&parent, 60, 20);
  QWidget* third = Box(&parent, 60, 20);
  a.PlaceControl(first);
  a.PlaceControlRight(second);
  a.PlaceControlRight(third);
  EXPECT_EQ(second->pos(), QPoint(107, 0));
  EXPECT_EQ(third->pos(), QPoint(107 + 60 + 7, 0));
  // PlaceRowRight after a control: one spacing after it, centred among itself.
  QWidget* low = Box(&parent, 20, 10);
  QWidget* high = Box(&parent, 20, 30);
  a.PlaceRowRight(low, high);
  EXPECT_EQ(low->pos(), QPoint(174 + 60 + 7, 10));
  EXPECT_EQ(high->pos(), QPoint(174 + 60 + 7 + 27, 0));
}

TEST(ControlArranger, SideBySideAndFitting) {
  QWidget parent;
  TControlArranger a = FixedArranger();
  auto* ok = new QPushButton(QStringLiteral("OK"), &parent);
  auto* cancel = new QPushButton(QStringLiteral("Cancel everything"), &parent);  // 119 px
  ok->move(40, 5);
  cancel->move(0, 9);
  // A null entry is skipped. "OK" needs 14 + 26 = 40 px and is raised to 75. Tops stay as they
  // were, 5 and 9, and the arranger's running position is untouched.
  a.PlaceSideBySide(nullptr, ok, cancel);
  EXPECT_EQ(ok->geometry().topLeft(), QPoint(40, 5));  // the first given keeps its place
  EXPECT_EQ(ok->width(), 75);                          // the minimum
  EXPECT_EQ(cancel->pos(), QPoint(40 + 75 + 7, 9));
  EXPECT_EQ(cancel->width(), 119 + 26);
  EXPECT_EQ(a.CurrentTop, 0);
  EXPECT_EQ(a.LastHeight, 0);
}

TEST(ControlArranger, StretchToParentWidth) {
  QWidget parent;
  parent.resize(400, 300);
  TControlArranger a = FixedArranger();
  QWidget* wide = Box(&parent, 10, 10);
  a.CurrentLeft = 10;
  a.StretchToParentWidth(wide, true);
  EXPECT_EQ(wide->x(), 10);
  EXPECT_EQ(wide->width(), 380);
  a.StretchToParentWidth(wide, false);
  EXPECT_EQ(wide->x(), 0);
  EXPECT_EQ(wide->width(), 400);
  a.CurrentLeft = 300;  // a margin wider than half the parent
  a.StretchToParentWidth(wide, true);
  // 400 - 2 * 300 is negative, so the width stops at 0.
  EXPECT_EQ(wide->width(), 0);

  QScrollArea area;
  area.resize(300, 200);
  auto* content = new QWidget;
  content->resize(1000, 1000);
  area.setWidget(content);
  area.show();
  QWidget* inside = Box(content, 10, 10);
  a.CurrentLeft = 0;
  a.StretchToParentWidth(inside, false);
  // The content is 1000 wide, yet the widget is fitted to the visible part of the scroll area, so
  // its width lies between the viewport's and the area's 300.
  EXPECT_LE(inside->width(), 300);
  EXPECT_GE(inside->width(), area.viewport()->width());
}

TEST(ControlArranger, MonospaceChoiceOverInstalledFamilies) {
  const struct {
    TStrArray installed;
    const char* result;
  } cases[] = {
      {{"Courier New", "Consolas"}, "Consolas"},
      {{"Consolas", "Courier New"}, "Consolas"},
      {{"DejaVu Sans Mono", "Arial"}, "Fallback"},
      {{"consolas", "liberation mono"}, "Fallback"},  // case-sensitive
      {{"Courier", "Liberation Mono"}, "Liberation Mono"},
      {{}, "Fallback"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetMonospaceFontName("Fallback", c.installed), c.result);
  }
  EXPECT_EQ(MonospaceFontCandidates().size(), 11u);
}

TEST(ControlArranger, FontSizeForTextHeight) {
  const auto twicePlusOne = [](int ASize) { return 2 * ASize + 1; };
  EXPECT_EQ(FontSizeForTextHeight(twicePlusOne, 0), 1);
  EXPECT_EQ(FontSizeForTextHeight(twicePlusOne, 3), 1);
  EXPECT_EQ(FontSizeForTextHeight(twicePlusOne, 4), 2);
  EXPECT_EQ(FontSizeForTextHeight(twicePlusOne, 21), 10);
  // A height that never grows can't reach 6, so the search ends at the upper limit.
  EXPECT_EQ(FontSizeForTextHeight([](int) { return 5; }, 6), kMaxFontSizeForHeight);
  EXPECT_EQ(FontSizeForTextHeight("DejaVu Sans Mono", 0), 1);
  const int size = FontSizeForTextHeight("DejaVu Sans Mono", 30);
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setPointSize(size);
  EXPECT_GE(QFontMetrics(font).height(), 30);
  // One size smaller must fall short, which shows that the result is the smallest size that
  // reaches 30.
  font.setPointSize(size - 1);
  EXPECT_LT(QFontMetrics(font).height(), 30);
}
