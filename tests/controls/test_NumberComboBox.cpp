#include "controls/NumberComboBox.h"

#include "ComboBoxTestUtil.h"

#include <gtest/gtest.h>

#include <limits>

namespace tally {
namespace {

using combotest::TEventLog;
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(NumberComboBox, ItemListsForRangesAndIntervals) {
  struct Case {
    int32_t Min, Max, Interval;
    size_t Count;
    const char* First;
    const char* Last;
  };
  const Case cases[] = {
      {0, 10, 1, 11, "0", "10"},
      {5, 5, 1, 1, "5", "5"},
      {12, 10, 1, 1, "12", "12"},  // the first number is always there
      {-7, 7, 1, 15, "-7", "7"},
      {0, 10, 3, 4, "0", "9"},
      {0, 10, 0, 11, "0", "10"},   // an interval below 1 steps by 1
      {0, 10, -5, 11, "0", "10"},
      {kMax - 1, kMax, 1, 2, "2147483646", "2147483647"},  // no overflow at the end
      {kMin, kMax, 1, kNumberComboBoxMaxItems, "-2147483648", "-2147473649"},
      {kMin, kMax, kMax, 3, "-2147483648", "2147483646"},
  };
  for (const Case& c : cases) {
    const TStrArray items = NumberComboBoxItems(c.Min, c.Max, c.Interval);
    SCOPED_TRACE(std::to_string(c.Min) + ".." + std::to_string(c.Max) + " step " + std::to_string(c.Interval));
    ASSERT_EQ(items.size(), c.Count);
    EXPECT_EQ(items.front(), c.First);
    EXPECT_EQ(items.back(), c.Last);
  }
}

TEST(NumberComboBox, FreshBoxAndRangeSetters) {
  TNumberComboBox box;
  EXPECT_EQ(box.count(), 11);
  EXPECT_EQ(box.ItemIndex(), 0);
  EXPECT_EQ(box.Value(), 0);
  EXPECT_EQ(box.Style(), csDropDownList);
  EXPECT_FALSE(box.AllowEditing());
  EXPECT_EQ(box.DropDownCount(), 15);

  // A declared range, the minimum first: it ends as declared.
  box.SetValueMin(12);
  EXPECT_EQ(box.count(), 1);
  box.SetValueMax(20);
  EXPECT_EQ(box.count(), 9);
  EXPECT_EQ(box.ItemText(0), "12");
  EXPECT_EQ(box.ItemIndex(), -1);  // a refill selects nothing
  box.SetValue(15);
  EXPECT_EQ(box.ItemText(box.ItemIndex()), "15");
  box.SetValueInterval(4);
  EXPECT_EQ(box.count(), 3);  // 12, 16, 20
}

TEST(NumberComboBox, ValueWritesSelectOnlyOfferedNumbersThatDiffer) {
  TNumberComboBox box;
  box.SetValueMin(-7);
  box.SetValueMax(7);
  box.SetValue(0);  // the stored value: nothing, no item selected
  EXPECT_EQ(box.ItemIndex(), -1);
  box.SetValue(3);
  EXPECT_EQ(box.ItemText(box.ItemIndex()), "3");
  EXPECT_EQ(box.Value(), 3);
  box.SetValue(99);  // not offered
  EXPECT_EQ(box.Value(), 3);
  EXPECT_EQ(box.ItemText(box.ItemIndex()), "3");
  box.SetValueAsString("x");
  box.SetValueAsString("4 ");
  EXPECT_EQ(box.Value(), 3);
  box.SetValueAsString("-2");
  EXPECT_EQ(box.ValueAsString(), "-2");
  EXPECT_EQ(box.ItemText(box.ItemIndex()), "-2");
}

TEST(NumberComboBox, TypedNumbersAreTakenAsTypedAndLaterWritesStillSelect) {
  TNumberComboBox box;
  box.SetAllowEditing(true);
  EXPECT_EQ(box.Style(), csDropDown);
  TEventLog log;
  box.OnChange = [&log, &box](TCustomComboBox&) { log.push_back("change" + std::to_string(box.Value())); };

  combotest::Retype(box, QStringLiteral("42"));
  EXPECT_EQ(box.Value(), 42);  // outside the range, but typed
  EXPECT_EQ(log.back(), "change42");
  combotest::Type(box, QStringLiteral("x"));
  EXPECT_EQ(box.Value(), 42);  // "42x" is no number; the change is still told
  EXPECT_EQ(log.back(), "change42");

  // A reset after an out-of-range value is still taken.
  log.clear();
  box.SetValue(0);
  EXPECT_EQ(box.Value(), 0);
  EXPECT_EQ(box.ItemText(box.ItemIndex()), "0");
  EXPECT_TRUE(log.empty());

  combotest::Retype(box, QStringLiteral("7"));
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  EXPECT_EQ(box.count(), 11);  // Enter adds nothing
  EXPECT_EQ(box.Value(), 7);
}

// ShowValue shows the number whatever the box held: also the value it
// keeps, after a refill that selected nothing.
TEST(NumberComboBox, ShowValueShowsTheNumberWhateverTheBoxHeld) {
  struct Case {
    bool Editable;
    int32_t Value;
    bool Shown;
    const char* Text;  // what the box then shows
    int32_t Kept;      // the value it then keeps
  };
  const Case cases[] = {
      {false, 0, true, "0", 0},       // the value kept since construction
      {false, -7, true, "-7", -7},
      {false, 7, true, "7", 7},
      {false, 99, false, "", 0},      // not offered: nothing selected, value kept
      {true, 0, true, "0", 0},
      {true, 42, true, "42", 42},     // an editable box shows it as its text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Value) + (c.Editable ? " editable" : ""));
    TNumberComboBox box;
    box.SetAllowEditing(c.Editable);
    box.SetValueMin(-7);
    box.SetValueMax(7);
    ASSERT_EQ(box.ItemIndex(), -1);
    TEventLog log;
    box.OnChange = [&log](TCustomComboBox&) { log.push_back("change"); };
    EXPECT_EQ(box.ShowValue(c.Value), c.Shown);
    EXPECT_EQ(box.Text(), c.Text);
    EXPECT_EQ(box.Value(), c.Kept);
    EXPECT_TRUE(log.empty());
  }
}

TEST(NumberComboBox, PicksStoreTheNumber) {
  TNumberComboBox box;
  TEventLog log;
  box.OnChange = [&log, &box](TCustomComboBox&) { log.push_back("change" + std::to_string(box.Value())); };
  combotest::PressDown(box);
  combotest::PressDown(box);
  EXPECT_EQ(log, (TEventLog{"change1", "change2"}));
}

}  // namespace
}  // namespace tally
