#include "controls/RawPanel.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace tally;

namespace {

TAlignItem Item(TAlign AAlign, QSize ASize, TBorderSpacing ASpacing = {}, int AOrder = 0) {
  TAlignItem item;
  item.Align = AAlign;
  item.Size = ASize;
  item.Spacing = ASpacing;
  item.Order = AOrder;
  return item;
}

}  // namespace

TEST(AlignLayout, MixedSidesTakeTheirShareInTurn) {
  // Top first, then bottom, left, right; the client gets what is left.
  const std::vector<TAlignItem> items = {
      Item(alClient, {10, 10}),
      Item(alLeft, {30, 0}),
      Item(alTop, {0, 20}),
      Item(alRight, {40, 0}),
      Item(alBottom, {0, 25}),
  };
  const std::vector<QRect> rects = AlignLayoutGeometry(QRect(0, 0, 300, 200), items);
  EXPECT_EQ(rects[2], QRect(0, 0, 300, 20));
  EXPECT_EQ(rects[4], QRect(0, 175, 300, 25));
  EXPECT_EQ(rects[1], QRect(0, 20, 30, 155));
  EXPECT_EQ(rects[3], QRect(260, 20, 40, 155));
  EXPECT_EQ(rects[0], QRect(30, 20, 230, 155));
}

TEST(AlignLayout, OrderKeysAndSummedSpacings) {
  // Two top items: the lower order key sits nearer the edge, whatever the
  // order of adding; the facing spacings (5 below the first, 10 above the
  // second) add up to a 15-pixel gap.
  const std::vector<TAlignItem> items = {
      Item(alTop, {0, 30}, {10, 10, 10, 10}, 2),
      Item(alTop, {0, 20}, {0, 0, 0, 5}, 1),
      Item(alTop, {0, 7}, {}, 2),  // same key as the first: after it
  };
  const std::vector<QRect> rects = AlignLayoutGeometry(QRect(0, 0, 200, 100), items);
  EXPECT_EQ(rects[1], QRect(0, 0, 200, 20));
  EXPECT_EQ(rects[0], QRect(10, 35, 180, 30));
  EXPECT_EQ(rects[2], QRect(0, 75, 200, 7));
  // Two left items with right spacing 6 each, as a button row.
  const std::vector<TAlignItem> row = {Item(alLeft, {80, 0}, {0, 0, 6, 0}),
                                       Item(alLeft, {60, 0}, {0, 0, 6, 0})};
  const std::vector<QRect> buttons = AlignLayoutGeometry(QRect(0, 0, 300, 27), row);
  EXPECT_EQ(buttons[1].left(), 86);
}

TEST(AlignLayout, SizesNeverGoNegativeAndNoneKeepsItsPlace) {
  TAlignItem fixed = Item(alNone, {});
  fixed.Geometry = QRect(5, 6, 7, 8);
  const std::vector<TAlignItem> items = {Item(alTop, {0, 80}, TBorderSpacing::All(30)),
                                         Item(alClient, {}), fixed};
  const std::vector<QRect> rects = AlignLayoutGeometry(QRect(0, 0, 50, 50), items);
  EXPECT_EQ(rects[0].width(), 0);
  EXPECT_GE(rects[1].width(), 0);
  EXPECT_GE(rects[1].height(), 0);
  EXPECT_EQ(rects[2], QRect(5, 6, 7, 8));
  EXPECT_EQ(AlignLayoutSizeHint({Item(alTop, {100, 20}, TBorderSpacing::All(10)),
                                 Item(alLeft, {30, 40}), Item(alClient, {50, 60})}),
            QSize(120, 100));
}

TEST(AlignLayout, PlacesWidgets) {
  QWidget parent;
  auto* layout = new TAlignLayout(&parent);
  auto* top = new QWidget;
  auto* client = new QWidget;
  top->setMinimumHeight(20);
  layout->AddWidget(client, alClient);
  layout->AddWidget(top, alTop, TBorderSpacing::All(10));
  parent.resize(200, 100);
  parent.show();
  layout->activate();
  EXPECT_EQ(top->parentWidget(), &parent);
  EXPECT_EQ(top->geometry(), QRect(10, 10, 180, top->sizeHint().expandedTo({0, 20}).height()));
  EXPECT_EQ(client->geometry().top(), top->geometry().bottom() + 1 + 10);
  EXPECT_EQ(layout->AlignOf(top), alTop);
}

namespace {
// A leaf that counts how often its size is asked.
class TCountingWidget : public QWidget {
 public:
  mutable int Asked = 0;
  QSize sizeHint() const override {
    ++Asked;
    return {40, 12};
  }
  QSize minimumSizeHint() const override {
    ++Asked;
    return {10, 12};
  }
};
}  // namespace

TEST(AlignLayout, DeepNestingAsksEachLeafAFewTimesAndFollowsChanges) {
  // Eight panels inside each other (as tabs inside groups inside the
  // option page): without kept sizes every level asks its child several
  // times, and the leaf is asked thousands of times for one layout pass.
  QWidget root;
  auto* layout = new TAlignLayout(&root);
  QWidget* parent = &root;
  TAlignLayout* parentLayout = layout;
  for (int level = 0; level < 8; ++level) {
    auto* panel = new QWidget;
    parentLayout->AddWidget(panel, alTop);
    parentLayout = new TAlignLayout(panel);
    parent = panel;
  }
  auto* leaf = new TCountingWidget;
  parentLayout->AddWidget(leaf, alTop);
  root.resize(300, 400);
  root.show();
  layout->activate();
  leaf->Asked = 0;
  const QSize hint = layout->sizeHint();
  (void)layout->minimumSize();
  (void)layout->heightForWidth(300);
  EXPECT_LE(leaf->Asked, 50);
  EXPECT_EQ(hint.height(), 12);
  // A child that grows is seen again.
  auto* second = new QLabel("second line");
  parentLayout->AddWidget(second, alTop);
  second->show();
  EXPECT_GT(layout->sizeHint().height(), hint.height());
  (void)parent;
}

TEST(RawPanel, ClickAtEveryPressBeforeRelease) {
  TRawPanel panel;
  EXPECT_EQ(panel.size(), QSize(100, 100));
  EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(panel.Color(), clDefault);
  int clicks = 0;
  TRawPanel* sender = nullptr;
  panel.OnClick = [&](TRawPanel* ASender) {
    ++clicks;
    sender = ASender;
  };
  panel.show();
  QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 1);  // at the press
  QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 1);  // nothing more at the release
  QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(5, 5));
  QTest::mouseRelease(&panel, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(sender, &panel);
}
