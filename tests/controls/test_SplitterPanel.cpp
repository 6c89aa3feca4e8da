/*
 * Checks how a two-pane splitter divides its length, first as bare arithmetic in the geometry
 * class, then through real widgets that must arrive at the same numbers. The handle takes 5 px,
 * and a ratio refers to its middle, so the first pane is ratio times total less 2.5, rounded with
 * halves to even. A resize starts from the stored ratio or fixed size, as the resize rule demands.
 * Positions and drags therefore have to update these stored values, or the next resize would undo
 * them.
 */
#include "controls/SplitterPanel.h"

#include <gtest/gtest.h>

#include <QSplitter>

#include <memory>

namespace tally {
namespace {

TEST(SplitterPanelGeometry, NewPanelAndRatioForms) {
  TSplitterPanelGeometry g;
  // A new panel is split in the middle: 0.5 * 200 - 2.5 = 97.5, rounded to 98. The second pane
  // gets the rest, 200 - 98 - 5 = 97.
  g.Create(200);
  EXPECT_EQ(g.FirstSize(), 98);
  EXPECT_EQ(g.SecondSize(), 97);

  TSplitterPanelGeometry wide;
  wide.Create(405);
  // The integer form counts in ten-thousandths, so 5000 means a ratio of 0.5.
  wide.SetPositionInt(5000);
  EXPECT_EQ(wide.FirstSize(), 200);  // round(202.5 - 2.5)
  EXPECT_EQ(wide.Position(), 200);
  EXPECT_EQ(wide.GetPositionInt(), 5000);

  // A refused ratio returns false and leaves the panes where they were; 1.0 itself is already out
  // of range.
  for (const double refused : {1.0, -0.1, 1.5}) {
    EXPECT_FALSE(wide.SetPositionRatio(refused)) << refused;
    EXPECT_EQ(wide.FirstSize(), 200);
  }
  EXPECT_EQ(RoundHalfEven(197.5), 198);
  EXPECT_EQ(RoundHalfEven(198.5), 198);
}

// Before Create there are no panes to move, so the setter returns false although the ratio is
// kept. The fixed size is worked out from a length of 195, that is 200 less the handle, and a
// negative position becomes 0.
TEST(SplitterPanelGeometry, BeforeCreateOnlyStores) {
  TSplitterPanelGeometry g;
  g.SetResizeBehavior(rbFixedSideB);
  EXPECT_FALSE(g.SetPositionRatio(0.25));
  EXPECT_DOUBLE_EQ(g.GetPositionRatio(), 0.25);
  EXPECT_EQ(g.FixedSize(), RoundHalfEven(195 * 0.75));
  g.SetPosition(-7);
  EXPECT_EQ(g.Position(), 0);
}

TEST(SplitterPanelGeometry, RulesOnResize) {
  struct TCase {
    TSplitterPanelResizeBehavior Rule;
    int Total;
    int First;
  };
  // From a 300 panel whose first pane is 100.
  const TCase cases[] = {
      {rbProportional, 400, 134},  // round((102.5 / 300) * 400 - 2.5)
      {rbFixedSideA, 400, 100},
      {rbFixedSideB, 400, 200},   // the second pane keeps 195
      {rbMiddle, 400, 198},       // round(197.5)
      {rbThirdOne, 400, 131},
      {rbThirdTwo, 300, 198},     // round(197.5): halves go to the even neighbour
  };
  for (const TCase& c : cases) {
    TSplitterPanelGeometry g;
    g.Create(300);
    g.SetPosition(100);
    g.SetResizeBehavior(c.Rule);
    g.Resize(c.Total);
    EXPECT_EQ(g.FirstSize(), c.First) << c.Rule;
    if (c.Rule == rbFixedSideB) {
      EXPECT_EQ(g.SecondSize(), 195);
    }
  }
}

TEST(SplitterPanelGeometry, NoPositionFitsLeavesPanes) {
  TSplitterPanelGeometry g;
  g.Create(200);
  g.Resize(90);  // 50 + 50 do not fit
  EXPECT_EQ(g.FirstSize(), 98);
  int p = 70;
  EXPECT_FALSE(g.ClampPosition(p));
  // The failed resize has not damaged the stored ratio of 100.5 / 200, so the first pane becomes
  // 148 as soon as there is room again.
  g.Resize(300);
  EXPECT_EQ(g.FirstSize(), RoundHalfEven(100.5 / 200 * 300 - 2.5));
}

// A drag must store both forms of the new position, since the rule may change later: the pane size
// 120 and the ratio of the handle's middle, 122.5 / 300.
TEST(SplitterPanelGeometry, DragStoresRatioAndFixedSize) {
  TSplitterPanelGeometry g;
  g.Create(300);
  g.SetResizeBehavior(rbFixedSideA);
  g.SplitterMoved(120);
  EXPECT_EQ(g.FixedSize(), 120);
  EXPECT_DOUBLE_EQ(g.Ratio(), 122.5 / 300);
  g.Resize(500);
  EXPECT_EQ(g.FirstSize(), 120);
}

TEST(SplitterPanel, ResizedUnderEachRule) {
  struct TCase {
    TSplitterPanelResizeBehavior Rule;
    int First;
  };
  // A new panel (first pane 98 of 200) widened to 300 keeps its ratio
  // (first pane 148), then takes the rule and is widened to 400.
  const TCase cases[] = {{rbProportional, 198}, {rbFixedSideA, 148}, {rbFixedSideB, 248},
                         {rbMiddle, 198},       {rbThirdOne, 131},   {rbThirdTwo, 264}};
  for (const TCase& c : cases) {
    QWidget host;
    host.resize(500, 300);
    auto& panel = *new TSplitterPanel(&host);
    host.show();
    ASSERT_EQ(panel.SideA()->width(), 98);
    panel.resize(300, 100);
    ASSERT_EQ(panel.Splitter()->sizes().front(), 148) << c.Rule;
    // The rule is set after the first widening, so a fixed side takes its size from the 300 px
    // state. For side B that is 300 - 148 - 5 = 147, and at 400 px the first pane gets 248.
    panel.SetResizeBehavior(c.Rule);
    panel.resize(400, 100);
    const QList<int> sizes = panel.Splitter()->sizes();
    EXPECT_EQ(sizes.front(), c.First) << c.Rule;
    EXPECT_EQ(sizes.front() + sizes.back() + panel.HandleSize(), 400) << c.Rule;
    EXPECT_EQ(panel.SplitterPosition(), c.First) << c.Rule;
  }
}

TEST(SplitterPanel, PositionIntOrientationAndThirdPane) {
  QWidget host;
  host.resize(500, 300);
  auto& panel = *new TSplitterPanel(&host);
  panel.resize(405, 200);
  host.show();
  panel.SetPositionInt(5000);
  EXPECT_EQ(panel.SideA()->width(), 200);
  EXPECT_EQ(panel.GetPositionInt(), 5000);

  panel.SetSplitterOrientation(soVertical);
  EXPECT_EQ(panel.Splitter()->orientation(), Qt::Vertical);
  // After the turn the panes share the panel's height of 200 instead of its width of 405.
  EXPECT_EQ(panel.Splitter()->sizes().front() + panel.Splitter()->sizes().back() + panel.HandleSize(),
            200);

  // A refused side must not be adopted: it keeps no parent and the caller still owns it. Otherwise
  // both the splitter and the unique_ptr would delete it.
  auto extra = std::make_unique<TSplitterPanelSide>();
  EXPECT_FALSE(panel.AddSide(extra.get()));
  EXPECT_EQ(panel.Splitter()->count(), 2);
  EXPECT_EQ(extra->parent(), nullptr);
}

}  // namespace
}  // namespace tally
