/*
 * Checks how combo boxes find, show and report their entries by text id, string id and integer id.
 * The fixture installs the program texts and loads English before each test, because items with a
 * text id take their text from the loaded language and one test switches to German. The tests add
 * items, write ids from code or simulate keys, then compare the visible row, the selected ids and
 * the logged events. Writes from code must stay silent, while a user's pick reports the selection
 * first and the change after it.
 */
#include "controls/ComboBoxSpr.h"
#include "controls/IDComboBox.h"
#include "controls/QKLControlHelpers.h"
#include "lang/ProgramTexts.h"
#include "lang/SprConsts.h"
#include "lang/SprResGlobal.h"

#include "ComboBoxTestUtil.h"

#include <gtest/gtest.h>

#include <limits>

namespace tally {
namespace {

using combotest::TEventLog;

class IDComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallProgramTexts();
    LoadLanguage(kLanguageNumberEN);
  }
  // The loaded language outlasts a test, so English is put back for whatever runs next in the same
  // process.
  void TearDown() override { LoadLanguage(kLanguageNumberEN); }

  // Records the events of a box in order.
  static void Record(TComboBoxSpr& ABox, TEventLog& ALog) {
    // The log is held by reference, so it must stay in place for as long as the box can raise
    // events.
    ABox.OnSelectionChange = [&ALog](TComboBoxSpr&, const std::string& AStrId, int32_t AIntId) {
      ALog.push_back("selection(" + AStrId + "," + std::to_string(AIntId) + ")");
    };
    ABox.OnChange = [&ALog](TCustomComboBox&) { ALog.push_back("change"); };
  }
};

TEST_F(IDComboBoxTest, FreshBoxesSelectNothingAndStartWithTheNoneMarker) {
  // Both styles are tried because a plain non-editable QComboBox makes its first inserted item
  // current, whereas these boxes must stay at -1.
  for (TComboBoxStyle style : {csDropDown, csDropDownList}) {
    TComboBoxSpr box;
    EXPECT_EQ(box.Style(), csDropDown);  // editable until told otherwise
    box.SetStyle(style);
    EXPECT_EQ(box.AddItem(-1, "One", "a", 1), 0);
    EXPECT_EQ(box.AddItem(-1, "Two", "b", 2), 1);
    EXPECT_EQ(box.ItemIndex(), -1) << style;
    EXPECT_EQ(box.Text(), "");
    EXPECT_EQ(box.SelectedIntId(), -1);
    EXPECT_EQ(box.SelectedStrId(), kNoneMarker);
  }

  TIDComboBox id;
  EXPECT_TRUE(id.AllowEditing());
  id.SetAllowEditing(false);
  EXPECT_EQ(id.Style(), csDropDownList);
  EXPECT_EQ(id.AddItem(5, "key", 50), 0);
  EXPECT_EQ(id.AddItem(-1, "Own caption", "other", 60), 1);
  EXPECT_EQ(id.Count(), 2);
  EXPECT_EQ(id.ItemIndex(), -1);
  // The owner writes the visible texts.
  EXPECT_EQ(id.ItemText(0), "");
  EXPECT_EQ(id.ItemText(1), "");
  EXPECT_EQ(id.GetTextId(0), 5);
  EXPECT_EQ(id.GetCaption(1), "Own caption");
  // With two items, index 2 is one past the end. Indexes outside the list give -1 or an empty
  // caption instead of failing.
  EXPECT_EQ(id.GetTextId(2), -1);
  EXPECT_EQ(id.GetTextId(-1), -1);
  EXPECT_EQ(id.GetCaption(7), "");
  id.SetItemText(1, "Shown");
  EXPECT_EQ(id.ItemText(1), "Shown");
}

TEST_F(IDComboBoxTest, SelectingByIdTakesTheFirstMatchAndIgnoresUnknownAndRepeatedIds) {
  TComboBoxSpr box;
  box.SetStyle(csDropDownList);
  box.AddItem(-1, "A", "a", 10);
  box.AddItem(-1, "Empty id", "", 20);
  box.AddItem(-1, "C", "c", 10);  // same integer id as the first
  box.AddItem(-1, "A again", "a", 30);

  EXPECT_EQ(box.IndexOfIntId(10), 0);
  EXPECT_EQ(box.IndexOfIntId(30), 3);
  EXPECT_EQ(box.IndexOfIntId(99), -1);
  EXPECT_EQ(box.IndexOfStrId("a"), 0);
  EXPECT_EQ(box.IndexOfStrId("A"), -1);  // exact and case-sensitive
  EXPECT_EQ(box.IndexOfStrId(""), 1);

  // The empty string id differs from the initial none marker, so it selects.
  box.SetSelectedStrId("");
  EXPECT_EQ(box.ItemIndex(), 1);
  EXPECT_EQ(box.SelectedIntId(), 20);

  // Items 0 and 2 both carry 10, and the first one wins. The string id follows the item, so it
  // becomes "a".
  box.SetSelectedIntId(10);
  EXPECT_EQ(box.ItemIndex(), 0);
  EXPECT_EQ(box.SelectedStrId(), "a");

  box.SetSelectedIntId(99);  // nobody carries it
  box.SetSelectedStrId("zzz");
  EXPECT_EQ(box.ItemIndex(), 0);
  EXPECT_EQ(box.SelectedIntId(), 10);
  EXPECT_EQ(box.SelectedStrId(), "a");

  // Writing the id that is selected already does nothing, even when the
  // visible selection moved since.
  box.SetItemIndex(2);
  // A new search would jump to item 0, the first carrier of 10. The row stays at 2 because 10 is
  // already the selected id.
  box.SetSelectedIntId(10);
  EXPECT_EQ(box.ItemIndex(), 2);
  box.SetSelectedStrId("c");
  EXPECT_EQ(box.ItemIndex(), 2);
  // Item 2 carries 10 as well, so selecting "c" leaves the integer id as it was.
  EXPECT_EQ(box.SelectedIntId(), 10);
}

TEST_F(IDComboBoxTest, AddItemProgTakesOnlyNumbersRoundedHalfToEven) {
  struct Case {
    QVariant Number;
    int32_t TextId;  // -1: nothing added
  };
  // The expected text id is 786 plus the rounded number: 2.5 rounds to 2 and gives 788, 3.5 rounds
  // to 4 and gives 790.
  const Case cases[] = {
      {QVariant(3), 789},
      {QVariant(2.5), 788},
      {QVariant(3.5), 790},
      {QVariant(qlonglong(4)), 790},
      {QVariant(QStringLiteral("x")), -1},
      {QVariant(QStringLiteral("3")), -1},  // a text holding a number is no number
      {QVariant(), -1},
      {QVariant(std::numeric_limits<double>::infinity()), -1},
      {QVariant(qlonglong(1) << 40), -1},  // its text id would not fit
  };
  for (const Case& c : cases) {
    // A new box for each case makes 0 the index of an accepted number and both counts 0 after a
    // refused one.
    TComboBoxSpr box;
    const int index = box.AddItemProg(c.Number, "id", 1);
    SCOPED_TRACE(c.Number.toString().toStdString());
    if (c.TextId < 0) {
      EXPECT_EQ(index, -1);
      EXPECT_EQ(box.Count(), 0);
      EXPECT_EQ(box.count(), 0);
    } else {
      EXPECT_EQ(index, 0);
      EXPECT_EQ(box.Items()[0].TextId, c.TextId);
      EXPECT_EQ(box.Items()[0].Caption, "");
      EXPECT_EQ(box.ItemText(0), Text(c.TextId));
      EXPECT_FALSE(box.ItemText(0).empty());
    }
  }
}

TEST_F(IDComboBoxTest, SetLanguageRereadsCaptionsAndKeepsTheSelection) {
  TComboBoxSpr box;
  box.SetStyle(csDropDownList);
  // The text id takes precedence over the caption, even where the table has no such id, as with
  // 100000 below.
  box.AddItem(243, "ignored", "auto", 1);
  box.AddItem(-1, "Own", "own", 2);
  box.AddItem(100000, "beyond the table", "far", 3);
  EXPECT_EQ(box.ItemText(0), "Auto Detect");
  EXPECT_EQ(box.ItemText(1), "Own");
  EXPECT_EQ(box.ItemText(2), "");  // an id outside the table shows nothing
  box.SetSelectedIntId(2);

  LoadLanguage(kLanguageNumberDE);
  // Must follow LoadLanguage, or the box would read the English texts again. The item with text id
  // -1 has nothing to look up and keeps its caption.
  box.SetLanguage();
  EXPECT_EQ(box.ItemText(0), "Automatisch erkennen");
  EXPECT_EQ(box.ItemText(1), "Own");
  EXPECT_EQ(box.ItemText(2), "");
  EXPECT_EQ(box.ItemIndex(), 1);
  EXPECT_EQ(box.SelectedIntId(), 2);
}

TEST_F(IDComboBoxTest, UserPicksRaiseSelectionBeforeChangeAndCodeWritesRaiseNothing) {
  TComboBoxSpr box;
  box.SetStyle(csDropDownList);
  box.AddItem(-1, "A", "a", 1);
  box.AddItem(-1, "B", "b", 7);
  TEventLog log;
  Record(box, log);

  box.SetSelectedIntId(1);
  box.SetSelectedStrId("b");
  box.SetLanguage();
  box.AddItem(-1, "C", "c", 9);
  EXPECT_TRUE(log.empty());

  // Goes back to the first item so that Down has a next one to reach. This write is silent too, so
  // the log holds just the events of the key.
  box.SetSelectedIntId(1);
  combotest::PressDown(box);
  EXPECT_EQ(log, (TEventLog{"selection(b,7)", "change"}));
  EXPECT_EQ(box.SelectedIntId(), 7);
  EXPECT_EQ(box.SelectedStrId(), "b");

  // A fresh box without a selection: Down picks the first item.
  TComboBoxSpr fresh;
  fresh.SetStyle(csDropDownList);
  fresh.AddItem(-1, "A", "a", 1);
  TEventLog freshLog;
  Record(fresh, freshLog);
  combotest::PressDown(fresh);
  EXPECT_EQ(freshLog, (TEventLog{"selection(a,1)", "change"}));
}

TEST_F(IDComboBoxTest, EditableBoxAddsNothingOnEnterAndTakesOnlyTypedItemTexts) {
  TComboBoxSpr box;  // editable
  box.AddItem(-1, "Alpha", "a", 1);
  box.AddItem(-1, "Beta", "b", 2);
  TEventLog log;
  Record(box, log);

  // By default an editable QComboBox inserts an unknown text on Enter. Here "Gamma" must leave two
  // items, no event and no selection.
  combotest::Type(box, QStringLiteral("Gamma"), true);
  EXPECT_EQ(box.count(), 2);
  EXPECT_EQ(box.Count(), 2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(box.SelectedIntId(), -1);

  combotest::Retype(box, QStringLiteral("Beta"));
  EXPECT_EQ(log, (TEventLog{"selection(b,2)", "change"}));
  EXPECT_EQ(box.SelectedIntId(), 2);
  EXPECT_EQ(box.ItemIndex(), 1);
  combotest::Type(box, QString(), true);  // Enter reports the pick no second time
  EXPECT_EQ(box.count(), 2);
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
}  // namespace tally
