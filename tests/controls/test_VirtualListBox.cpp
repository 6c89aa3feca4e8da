/*
 * Checks a list box that keeps its own entries and lets the user reorder and delete them. Two free
 * functions work out a new order, one from a drop position and one from a list of ids; the box
 * applies such an order through its own methods and asks its handlers first. An order lists old
 * indexes by new row, so {2, 0, 1} puts the third entry first. The selection belongs to rows and
 * not to entries, which matters after a move. The later tests send real drop and key events and
 * read back painted pixels.
 */
#include "controls/VirtualListBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

#include <set>

namespace tally {
namespace {

// Entries "e0".."e(n-1)" with IntIDs 0..n-1 (or the given ones).
void Fill(TVirtualListBox& ABox, const TIntArray& AIDs) {
  // Text, number and string id all come from the same number, so a test can tell from any of them
  // which entry it is looking at.
  for (int32_t id : AIDs) ABox.AddItem("e" + std::to_string(id), id, "s" + std::to_string(id));
}

// The selected entries are gathered in their old sequence and placed before the target; -1 means
// behind the last entry. With 1 and 3 selected and target 2, the result is 0, then 1 and 3, then 2
// and 4. With nothing selected the order stays as it is.
TEST(VirtualListBoxOrder, DropTable) {
  struct Case {
    TBooleanArray selected;
    int32_t target;
    TIntArray expected;
  } cases[] = {
      {{false, true, false, true, false}, 2, {0, 1, 3, 2, 4}},
      {{false, true, false, true, false}, -1, {0, 2, 4, 1, 3}},
      {{false, true, false, true, false}, 0, {1, 3, 0, 2, 4}},
      {{true, false, false}, 2, {1, 0, 2}},  // moving down still lands before the target
      {{false, false, false}, 1, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualListBoxDropOrder(c.selected, c.target), c.expected) << c.target;
  }
}

// The id list is corrected in place. An extra unknown id is dropped, as 99 in the list of four,
// and an entry that is not named goes to the end, as 20 after {30, 10}. The two refused lists are
// as long as the entries but repeat an id or name an unknown one; they stay unchanged and the
// order stays empty.
TEST(VirtualListBoxOrder, OrderOfIDsTable) {
  const TIntArray entries = {10, 20, 30};
  struct Case {
    TIntArray ids;
    bool ok;
    TIntArray order;
    TIntArray corrected;
  } cases[] = {
      {{30, 10, 20}, true, {2, 0, 1}, {30, 10, 20}},
      {{30, 99, 20, 10}, true, {2, 1, 0}, {30, 20, 10}},
      {{30, 10}, true, {2, 0, 1}, {30, 10, 20}},
      {{30, 30, 10}, false, {}, {30, 30, 10}},
      {{30, 99, 10}, false, {}, {30, 99, 10}},
  };
  for (const Case& c : cases) {
    TIntArray ids = c.ids;
    TIntArray order;
    EXPECT_EQ(VirtualListBoxOrderOfIDs(entries, ids, order), c.ok);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(ids, c.corrected);
  }
  TIntArray none;
  TIntArray order;
  EXPECT_TRUE(VirtualListBoxOrderOfIDs({}, none, order));
}

// A new order must name each index exactly once. Too few, a repeated and an out-of-range index are
// refused before anything moves, so the ids are still in their first sequence.
TEST(VirtualListBox, SetOrderRefusesWhatIsNoPermutation) {
  TVirtualListBox box;
  Fill(box, {10, 20, 30});
  EXPECT_FALSE(box.SetOrder({0, 1}));
  EXPECT_FALSE(box.SetOrder({0, 0, 1}));
  EXPECT_FALSE(box.SetOrder({0, 1, 3}));
  EXPECT_EQ(box.GetIDs(), (TIntArray{10, 20, 30}));
  EXPECT_TRUE(box.SetOrder({2, 0, 1}));
  EXPECT_EQ(box.GetIDs(), (TIntArray{30, 10, 20}));
  EXPECT_EQ(box.IndexOfIntID(20), 2);
  EXPECT_EQ(box.IndexOfIntID(99), -1);

  // The ids are passed as a variable because the call may correct them; a refusal must again leave
  // the box as it was.
  TIntArray ids = {30, 30, 10};
  EXPECT_FALSE(box.SetOrderByIDs(ids));
  EXPECT_EQ(box.GetIDs(), (TIntArray{30, 10, 20}));
  ids = {10, 20, 30};
  EXPECT_TRUE(box.SetOrderByIDs(ids));
  EXPECT_EQ(box.GetIDs(), (TIntArray{10, 20, 30}));
}

TEST(VirtualListBox, DropAsksAndKeepsSelectionAtItsRows) {
  TVirtualListBox box;
  box.SetMultiSelect(true);
  Fill(box, {0, 1, 2, 3, 4});
  box.SetSelected(1, true);
  box.SetSelected(3, true);
  int done = 0;
  bool allow = false;
  TIntArray asked;
  // The handler receives the order that is about to be applied and decides through the reference.
  // It is asked even when the answer is no, but OnRearrangingDone follows a real change only.
  box.OnRearrangingInit = [&](TVirtualListBox&, const TIntArray& AOrder, bool& ACan) {
    asked = AOrder;
    ACan = allow;
  };
  box.OnRearrangingDone = [&](TVirtualListBox&) { ++done; };
  EXPECT_FALSE(box.DropSelectedAt(2));
  EXPECT_EQ(asked, (TIntArray{0, 1, 3, 2, 4}));
  EXPECT_EQ(box.GetIDs(), (TIntArray{0, 1, 2, 3, 4}));
  EXPECT_EQ(done, 0);
  allow = true;
  EXPECT_TRUE(box.DropSelectedAt(-1));
  EXPECT_EQ(box.GetIDs(), (TIntArray{0, 2, 4, 1, 3}));
  EXPECT_EQ(done, 1);
  // Rows 1 and 3 are still selected although they now hold the entries 2 and 1. The selection does
  // not travel with the moved entries.
  EXPECT_TRUE(box.Selected(1));
  EXPECT_TRUE(box.Selected(3));
  EXPECT_FALSE(box.Selected(4));
}

TEST(VirtualListBox, DropEventOfOwnEntriesOnly) {
  TVirtualListBox box;
  box.SetMultiSelect(true);
  box.SetItemHeight(20);
  box.resize(200, 200);
  Fill(box, {0, 1, 2, 3, 4});
  box.SetSelected(1, true);
  box.SetSelected(3, true);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  // The mime data stays with the caller of an event, so the helper deletes it after both events
  // have been sent.
  auto drop = [&box](QMimeData* AData, QPoint APoint) {
    // As a real drag: the drop goes to the widget that accepted the enter.
    QDragEnterEvent enter(APoint, Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &enter);
    QDropEvent event(APoint, Qt::MoveAction, AData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &event);
    delete AData;
  };
  auto* foreign = new QMimeData();
  foreign->setText(QStringLiteral("x"));
  // With rows of 20 px, y = 50 lies on row 2. Data from elsewhere must not move anything there,
  // even though two entries are selected.
  drop(foreign, QPoint(10, 50));
  EXPECT_EQ(box.GetIDs(), (TIntArray{0, 1, 2, 3, 4}));
  drop(box.MakeDragMimeData(), QPoint(10, 50));  // onto entry 2
  EXPECT_EQ(box.GetIDs(), (TIntArray{0, 1, 3, 2, 4}));
  box.SetAllowItemRearranging(false);
  // y = 190 is below the five rows, which end at 100. Rows 1 and 3 are still selected, so an
  // accepted drop would visibly change the order.
  drop(box.MakeDragMimeData(), QPoint(10, 190));
  EXPECT_EQ(box.GetIDs(), (TIntArray{0, 1, 3, 2, 4}));
}

TEST(VirtualListBox, DeleteSelected) {
  TVirtualListBox box;
  box.SetMultiSelect(true);
  Fill(box, {0, 1, 2, 3});
  int deletions = 0;
  box.OnDeletionDone = [&](TVirtualListBox&) { ++deletions; };
  box.DeleteSelected();  // nothing selected
  EXPECT_EQ(deletions, 0);

  // The handler keeps entry 2.
  std::vector<std::string> askedStr;
  // The handler is asked once per selected entry, from top to bottom. The index it gets is the one
  // before any deletion: entry 2 is reported at 2 even though entry 1 is about to go.
  box.OnDeleteItem = [&](TVirtualListBox&, int32_t AIndex, int32_t AIntID,
                         const std::string& AStrID, bool& ACan) {
    askedStr.push_back(AStrID);
    EXPECT_EQ(AIndex, AIntID);
    ACan = AIntID != 2;
  };
  box.SetSelected(1, true);
  box.SetSelected(2, true);
  box.DeleteSelected();
  EXPECT_EQ(askedStr, (std::vector<std::string>{"s1", "s2"}));
  EXPECT_EQ(box.GetIDs(), (TIntArray{0, 2, 3}));
  EXPECT_EQ(deletions, 1);
  // Entry 2 was kept and has moved up to row 1, but it is no longer selected.
  EXPECT_FALSE(box.Selected(1));
  // The model must report the new count as well, or the view would go on asking for rows that are
  // gone.
  EXPECT_EQ(box.model()->rowCount(), 3);

  // All selected and no handler: cleared, one event. Delete key with Ctrl+A.
  box.OnDeleteItem = nullptr;
  QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.Count(), 0);
  EXPECT_EQ(box.model()->rowCount(), 0);
  // Three entries were removed in one go, which counts as one deletion.
  EXPECT_EQ(deletions, 2);

  // Without AllowDelKey the key does nothing.
  Fill(box, {5});
  box.SetAllowDelKey(false);
  box.SetSelected(0, true);
  QTest::keyClick(&box, Qt::Key_Delete);
  EXPECT_EQ(box.Count(), 1);
}

// The height leaves room for one row more than there are entries, four for three. An item height
// of 0 means the height of the font.
TEST(VirtualListBox, PreferredHeight) {
  TVirtualListBox box;
  Fill(box, {1, 2, 3});
  const int text = QFontMetrics(box.font()).height();
  box.SetItemHeight(0);
  EXPECT_EQ(box.PreferredHeight(), 4 * text);
  EXPECT_EQ(box.sizeHint().height(), 4 * text);
  box.SetItemHeight(20);
  EXPECT_EQ(box.PreferredHeight(), 80);
}

TEST(VirtualListBox, DisabledSelectedEntryIsGrey) {
  TVirtualListBox box;
  box.resize(200, 120);
  box.SetItemHeight(24);
  box.AddItem("WWWWWWWW", 1, "", true);
  box.AddItem("WWWWWWWW", 2, "", false);
  box.SetColorHighlight(RGBToColor(0, 0, 255));
  box.SetColorFontDisabled(RGBToColor(255, 0, 0));  // kept only
  box.SetItemIndex(1);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  const QImage image = box.viewport()->grab().toImage();
  // Collects the colours found in one row of 24 px, with the alpha byte masked off so that they
  // compare with plain RGB values.
  auto colours = [&](int ARow) {
    std::set<QRgb> found;
    for (int y = ARow * 24; y < ARow * 24 + 24; ++y) {
      for (int x = 0; x < 120; ++x) found.insert(image.pixel(x, y) & 0xFFFFFF);
    }
    return found;
  };
  const auto selected = colours(1);
  // The disabled entry keeps its grey text on the highlight, and the red set above must not appear
  // in it. The first row confirms that an enabled entry is drawn in black.
  EXPECT_TRUE(selected.count(0x808080)) << "grey text";
  EXPECT_TRUE(selected.count(0x0000FF)) << "highlight";
  EXPECT_FALSE(selected.count(0xFF0000));
  EXPECT_TRUE(colours(0).count(0x000000)) << "black text";
}

}  // namespace
}  // namespace tally
