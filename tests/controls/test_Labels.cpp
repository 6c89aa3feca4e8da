/*
 * Checks the layout of three text labels: one with columns, one with left, centre and right
 * captions, and one with clickable tabs. Layout functions take a text measurer and return
 * positions and lines, so most checks need no widget and no real font. The fake measurer gives 7
 * pixels per character and 16 per line, which makes the expected numbers simple sums. The last
 * test drives the tab widget with mouse clicks and uses its real font.
 */
#include "controls/ColumnLabel.h"
#include "controls/MultiLabel.h"
#include "controls/TabbedLabel.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

namespace tally {
namespace {

constexpr int kW = TFixedPitchMeasurer::kCharWidth;  // 7
const TFixedPitchMeasurer kFake;

// Bold text two pixels wider per code point than the fake's normal text.
class TBoldFake : public TTextMeasurer {
 public:
  // Multiplies before dividing to stay exact: "ab" is 14 wide, and 14 * 9 / 7 = 18, or 9 per
  // character.
  int TextWidth(std::string_view AText) const override { return kFake.TextWidth(AText) * 9 / 7; }
  int TextHeight(std::string_view AText) const override { return kFake.TextHeight(AText); }
};
const TBoldFake kBoldFake;

TEST(ColumnLabel, ColumnsFollowTheWidestUnmarkedCell) {
  TStrArray2D cells;
  TBooleanArray2D flags;
  // Tabs separate cells and line breaks separate rows. Rows may differ in length: here two cells,
  // then three.
  ParseColumnLabelCaption("ab\tx\r\nabcd\ty\tz", cells, flags);
  ASSERT_EQ(cells.size(), 2u);
  // A column starts after the widest cell of the one before plus 20: "abcd" gives 28 + 20 = 48,
  // then "y" gives 48 + 7 + 20 = 75.
  EXPECT_EQ(ColumnLabelPositions(cells, flags, kFake), (TIntArray{0, 4 * kW + 20, 4 * kW + 20 + kW + 20}));
  const auto items = LayoutColumnLabel(cells, flags, 0, false, kFake);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[1].X, 4 * kW + 20);
  EXPECT_EQ(items[2].Y, 16);
  EXPECT_EQ(items[3].X, 48);
  // A fixed width places cell c at c x width.
  const auto fixed = LayoutColumnLabel(cells, flags, 100, false, kFake);
  // Items run row by row, so number 4 is "z" in column 2, at 2 x 100.
  EXPECT_EQ(fixed[4].X, 200);
  EXPECT_EQ(ColumnLabelPreferredHeight(2, kFake), 32);
  EXPECT_EQ(ColumnLabelPreferredHeight(0, kFake), kColumnLabelEmptyHeight);
}

TEST(ColumnLabel, MarkedCellsDoNotWidenTheirColumn) {
  TStrArray2D cells;
  TBooleanArray2D flags;
  ParseColumnLabelCaption("#CLS#A long heading\r\nab\tcd", cells, flags);
  EXPECT_EQ(cells[0][0], "A long heading");
  EXPECT_TRUE(flags[0][0]);
  EXPECT_FALSE(flags[1][0]);
  // The mark is cut from the text and the heading is left out of the width, so "ab" decides: 14 +
  // 20 = 34.
  EXPECT_EQ(ColumnLabelPositions(cells, flags, kFake)[1], 2 * kW + 20);
}

TEST(ColumnLabel, FormattingCodes) {
  const TColumnLabelCellStyle style = ColumnLabelCellStyle("\\b\\cFF0000 word");
  EXPECT_EQ(style.Text, "word");
  EXPECT_TRUE(style.Bold);
  EXPECT_EQ(style.Color, RGBToColor(255, 0, 0));

  struct Case {
    const char* cell;
    const char* text;
    bool bold;
    TColor color;
  };
  // Codes count only if a blank ends them, and the text starts after the first blank. Without one
  // the whole cell is plain text. An unknown code is skipped, and a colour without six valid hex
  // digits stays black, but both are still removed from the text.
  for (const Case& c : {Case{"plain", "plain", false, clBlack}, Case{"\\bnoblank", "\\bnoblank", false, clBlack},
                        Case{"\\cZZZZZZ x", "x", false, clBlack}, Case{"\\c00ff00 g", "g", false, RGBToColor(0, 255, 0)},
                        Case{"\\c00ff0 g", "g", false, clBlack}, Case{"\\x\\b y z", "y z", true, clBlack}}) {
    const TColumnLabelCellStyle s = ColumnLabelCellStyle(c.cell);
    EXPECT_EQ(s.Text, c.text) << c.cell;
    EXPECT_EQ(s.Bold, c.bold) << c.cell;
    EXPECT_EQ(s.Color, c.color) << c.cell;
  }
  // Without formatting the codes are drawn, in the control's colour.
  TStrArray2D cells{{"\\b\\cFF0000 word"}};
  TBooleanArray2D flags{{false}};
  const auto plain = LayoutColumnLabel(cells, flags, 0, false, kFake);
  EXPECT_EQ(plain[0].Style.Text, "\\b\\cFF0000 word");
  EXPECT_EQ(plain[0].Style.Color, clDefault);
  EXPECT_EQ(LayoutColumnLabel(cells, flags, 0, true, kFake)[0].Style.Text, "word");
}

TEST(MultiLabel, PlacesThreeCaptionsAndSkipsEmptyOnes) {
  auto items = LayoutMultiLabel("ab", "", "xyz", 200, kFake);
  // The empty caption yields no item, so index 1 is the right caption and not the centre slot.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].X, 0);
  EXPECT_EQ(items[1].X, 200 - 3 * kW);
  items = LayoutMultiLabel("", "mid", "", 100, kFake);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].X, (100 - 21) / 2);
  TMultiLabel label;
  EXPECT_EQ(label.CaptionLeft(), "Left");
  EXPECT_EQ(label.CaptionCenter(), "Center");
  EXPECT_EQ(label.CaptionRight(), "Right");
}

TEST(TabbedLabel, EdgesLinesAndHitTest) {
  const TStrArray tabs{"ab", "cde", "f"};
  TTabbedLabelOptions options;
  options.TabIndex = 0;
  const TTabbedLabelLayout layout = LayoutTabbedLabel(tabs, options, 250, 25, kFake, kBoldFake);
  ASSERT_EQ(layout.TabEdges.size(), 3u);
  // Each edge is the end of its text + 15.
  EXPECT_EQ(layout.TabEdges, (TIntArray{14 + 15, 29 + 15 + 21 + 15, 80 + 15 + 7 + 15}));
  EXPECT_EQ(layout.Texts[1].X, 29 + 15);
  EXPECT_EQ(layout.Texts[0].Y, (25 - 16) / 2);
  // The selected tab 0 is bold, moved left by half the extra width, never left of 0.
  EXPECT_TRUE(layout.Texts[0].Bold);
  // Bold "ab" is 18 instead of 14, so half the extra would put it at -2; it is held at 0.
  EXPECT_EQ(layout.Texts[0].X, 0);
  EXPECT_FALSE(layout.Texts[1].Bold);
  // Separators after every tab but the last.
  ASSERT_EQ(layout.Lines.size(), 2u);
  EXPECT_EQ(layout.Lines[0], QLine(29, 0, 29, 24));
  EXPECT_TRUE(layout.HandCursor);
  // Between the first text and the first separator: tab 0.
  EXPECT_EQ(TabbedLabelHitTest(layout.TabEdges, 20), 0);
  // An edge already belongs to the next tab: x = 29 is tab 1, x = 28 still tab 0.
  EXPECT_EQ(TabbedLabelHitTest(layout.TabEdges, 29), 1);
  EXPECT_EQ(TabbedLabelHitTest(layout.TabEdges, 500), -1);
  EXPECT_EQ(TabbedLabelHitTest({}, 0), -1);

  options.TabIndex = 1;
  const auto moved = LayoutTabbedLabel(tabs, options, 250, 25, kFake, kBoldFake);
  EXPECT_EQ(moved.Texts[1].X, 44 - (27 - 21) / 2);

  EXPECT_EQ(TabbedLabelPreferredWidth(tabs, options, kFake), 42 + 3 * 30);
  options.TabSpacingSidewards = true;
  EXPECT_EQ(TabbedLabelPreferredWidth(tabs, options, kFake), 42 + 3 * 30 - 15);
  EXPECT_EQ(LayoutTabbedLabel(tabs, options, 250, 25, kFake, kBoldFake).TabEdges[0], 15 + 14 + 15);
  options.FixedTabWidth = 50;
  EXPECT_EQ(TabbedLabelPreferredWidth(tabs, options, kFake), 150);
  const auto fixed = LayoutTabbedLabel(tabs, options, 250, 25, kFake, kBoldFake);
  // A fixed width replaces both text widths and spacing, and each text is centred in its tab: 100
  // + (50 - 7) / 2 = 121.
  EXPECT_EQ(fixed.TabEdges, (TIntArray{50, 100, 150}));
  EXPECT_EQ(fixed.Texts[2].X, 100 + (50 - 7) / 2);
  EXPECT_EQ(TabbedLabelPreferredHeight(kFake), 24);
}

TEST(TabbedLabel, RectsOpenAtTheBottomOfTheSelectedTab) {
  TTabbedLabelOptions options;
  options.DrawTabRects = true;
  options.TabIndex = 0;
  options.TabStartPosition = 5;
  const auto layout = LayoutTabbedLabel({"ab", "c"}, options, 100, 20, kFake, kFake);
  // The comparison includes the order of the lines. Tab 0 ends at 5 + 14 + 15 = 34 and tab 1 at 34
  // + 15 + 7 + 15 = 71. Horizontal lines stop one pixel before the next separator, and the
  // selected tab has no bottom line.
  const std::vector<QLine> expected{
      {0, 19, 4, 19},                           // left of the first tab
      {34, 0, 34, 19},  {5, 0, 5, 19},          // separator after tab 0, and its left edge
      {5, 0, 33, 0},                            // top of tab 0, no bottom (selected)
      {71, 0, 71, 19},  {34, 0, 70, 0}, {34, 19, 70, 19},  // tab 1
      {71, 19, 99, 19}};                        // the rest of the bottom
  EXPECT_EQ(layout.Lines, expected);
}

TEST(TabbedLabel, WidgetClickAndTabs) {
  TTabbedLabel label;
  EXPECT_EQ(label.TabIndex(), -1);
  label.SetTabs({"one"});
  EXPECT_EQ(label.TabIndex(), 0);
  EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
  label.SetTabs({"one", "two", "three"});
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  label.SetTabIndex(2);
  label.SetTabs({});
  // An empty list leaves the index alone, although no tab 2 exists any more.
  EXPECT_EQ(label.TabIndex(), 2);
  // Setting tabs again selects the first one, which is why the first click below still sees index
  // 0.
  label.SetTabs({"one", "two", "three"});

  std::vector<std::pair<int, int>> clicks;  // (tab, index at the click)
  label.OnTabClick = [&](TTabbedLabel& ASender, int ATab) { clicks.emplace_back(ATab, ASender.TabIndex()); };
  label.resize(400, 25);
  QFont bold = label.font();
  bold.setBold(true);
  // Real font widths differ between systems, so the click points come from a layout with the
  // widget's own fonts. The selected tab does not matter here because edges do not depend on it.
  const TIntArray edges = LayoutTabbedLabel(label.Tabs(), TTabbedLabelOptions{}, 400, 25,
                                            TFontMetricsMeasurer(label.font()), TFontMetricsMeasurer(bold))
                              .TabEdges;
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(edges.back() + 1, 5));
  EXPECT_TRUE(clicks.empty());  // beyond the last tab
  QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(edges[0] + 1, 5));
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(1, 5));
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], std::make_pair(1, 0));  // raised while the old tab is still selected
  // The second click sees index 1, so the first one stored its tab after the handler returned. The
  // right button selects just like the left.
  EXPECT_EQ(clicks[1], std::make_pair(0, 1));
  EXPECT_EQ(label.TabIndex(), 0);
}

}  // namespace
}  // namespace tally
