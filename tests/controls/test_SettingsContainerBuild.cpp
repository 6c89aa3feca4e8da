/*
 * Declares tabs and controls on a settings container and checks three results: the layout plan
 * computed from the records, the widgets that CreateControls builds from them, and the eliding and
 * scrolling of the finished page. The ids returned by the Add calls tie each record to its widget,
 * so records are adjusted before the build and compared with widgets after it. Input on a widget
 * must travel to its record, while a load or a reset must travel from the record to the widget.
 * INI documents carry values between states, with the tab's second name as section and the
 * control's name as key. Geometry is read only after the container is shown and events are
 * processed.
 */
#include "controls/SettingsContainer.h"

#include "controls/CheckBoxML.h"
#include "controls/CodePageComboBox.h"
#include "controls/IDComboBox.h"
#include "controls/ImageCheckBox.h"
#include "controls/NumberComboBox.h"
#include "controls/PaddingButton.h"
#include "controls/RadioButtonML.h"
#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"
#include "core/QKLDocINI.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tally;

namespace {

// The planner gets this as its indent and must return it as the left spacing, so the expected
// table follows whatever value stands here.
constexpr int kIndent = 20;

// One reported change without its floating-point argument. The defaulted comparison lets whole
// event lists be compared, so an extra report fails a check just as a missing one does.
struct TEvent {
  int32_t Id;
  std::string Text;
  int32_t Int;
  bool operator==(const TEvent&) const = default;
};

// The handler holds a reference to AEvents, so the vector must stay alive and in place while
// changes can be reported.
void RecordEvents(TSettingsContainerCore& ASC, std::vector<TEvent>& AEvents) {
  ASC.OnCustomTabValueChange = [&AEvents](TSettingsContainerCore&, int32_t AId, const std::string& AText,
                                          int32_t AInt, double) { AEvents.push_back({AId, AText, AInt}); };
}

// The result points into APlan and is valid only while that plan exists unchanged. A null result
// means that the control got no placement, which is itself an expected outcome for a radio group.
const TSettingsContainerPlacement* Find(const TSettingsContainerPlacements& APlan, int32_t AId) {
  for (const TSettingsContainerPlacement& p : APlan) {
    if (p.ControlID == AId) return &p;
  }
  return nullptr;
}

}  // namespace

TEST(SettingsContainerPlan, SpacingsCaptionLinesAndLastOfTab) {
  TSettingsContainerCore sc;
  sc.AddTab("First", "first", -1, true, true, scTabTypeLabel);
  sc.AddTab("Empty", "empty", -1, true, true, scTabTypeLabel);
  sc.AddTab("Last", "last", -1, true, true, scTabTypeLabel);
  const int32_t labeled = sc.AddLabeledEdit(0, "name", "", -1, -1, -1, true);
  const int32_t number = sc.AddNumberComboBoxNoCaption(0, "n", 1, 0, 9, 1, -1, false, true);
  const int32_t check = sc.AddCheckBox(0, "c", false, -1, -1, true);
  // Tab 0 ends here and further tabs follow, so the bottom spacing is 6 instead of the 3 of the
  // controls above it.
  const int32_t last0 = sc.AddEdit(0, "e", "");
  const int32_t multi = sc.AddMultiLabelEdit(2, "m", "", -1, -1);
  const int32_t view = sc.AddListView(2);
  sc.AddListViewColumn(2, view, 0, -1);
  const int32_t row = sc.AddListButtonRow(2, view);

  const TSettingsContainerPlacements plan = PlanSettingsContainerLayout(sc.Controls(), sc.TabCount(), kIndent);
  // Seven placements stand for seven controls: a caption line shares the entry of its control and
  // does not add one.
  ASSERT_EQ(plan.size(), 7u);  // the column builds nothing
  struct TCase {
    int32_t Id;
    TBorderSpacing Spacing;
    TSettingsContainerCaptionLine Caption;
    int CaptionTop;
  };
  // In each spacing the second number is the top and the fourth the bottom. Asking for space
  // before raises the check box's top from the usual 3 to 11. For the labeled edit the 11 goes to
  // the caption and the edit below keeps 3. CaptionTop is compared only in rows with a caption
  // line.
  const TCase cases[] = {
      {labeled, {kIndent, 3, 8, 3}, sccLabel, 11},   // the caption line takes the space before
      {number, {kIndent, 3, 8, 3}, sccNone, 0},      // no space before for this kind
      {check, {kIndent, 11, 8, 3}, sccNone, 0},
      {last0, {kIndent, 3, 8, 6}, sccNone, 0},       // last of a tab followed by another tab
      {multi, {kIndent, 3, 8, 3}, sccMultiLabel, 3},
      {view, {kIndent, 3, 8, 3}, sccNone, 0},
      {row, {kIndent, 0, 8, 0}, sccNone, 0},         // the row of the last tab keeps its spacing
  };
  for (const TCase& c : cases) {
    const TSettingsContainerPlacement* p = Find(plan, c.Id);
    // A missing placement has to end the test here, because the pointer is dereferenced right
    // below.
    ASSERT_NE(p, nullptr) << c.Id;
    EXPECT_EQ(p->Spacing, c.Spacing) << c.Id;
    EXPECT_EQ(p->CaptionLine, c.Caption) << c.Id;
    if (c.Caption != sccNone) {
      EXPECT_EQ(p->CaptionSpacing.Top, c.CaptionTop) << c.Id;
      // The caption needs the smaller order to be laid out ahead of the control it describes.
      EXPECT_LT(p->CaptionOrder, p->Order) << c.Id;
    }
  }
  EXPECT_TRUE(Find(plan, row)->ButtonRow);
  EXPECT_EQ(Find(plan, multi)->TabIndex, 2);
  // Orders follow the ids inside a tab.
  EXPECT_LT(Find(plan, labeled)->Order, Find(plan, number)->Order);
  EXPECT_LT(Find(plan, multi)->Order, Find(plan, view)->Order);
}

TEST(SettingsContainerPlan, RadioGroupTabAndTabsInTabOrder) {
  TSettingsContainerCore sc;
  sc.AddTab("A", "a", -1, true, true, scTabTypeLabel);
  sc.AddTab("B", "b", -1, true, true, scTabTypeLabel);
  // Declared out of tab order: the plan still goes tab by tab.
  const int32_t late = sc.AddEdit(0, "late", "", 40);
  const int32_t group = sc.AddRadioGroup(1, "g", 2, 10);
  const int32_t one = sc.AddRadioButton(1, group, 1, "one", -1, "One");
  const int32_t two = sc.AddRadioButton(1, group, 2, "two", -1, "Two");
  const TSettingsContainerPlacements plan = PlanSettingsContainerLayout(sc.Controls(), sc.TabCount(), kIndent);
  // One edit and two radio buttons are placed; the group that owns the buttons is not counted.
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].ControlID, late);
  // Tab B follows, so the last control of tab A gets 6 below. The last button of tab B ends the
  // plan and keeps 3.
  EXPECT_EQ(plan[0].Spacing.Bottom, 6);
  // A group record holds the value its buttons share but has no widget of its own to place.
  EXPECT_EQ(Find(plan, group), nullptr);
  EXPECT_EQ(plan[1].ControlID, one);
  EXPECT_EQ(plan[2].ControlID, two);
  EXPECT_EQ(plan[2].Spacing.Bottom, 3);
}

TEST(SettingsContainerBuild, BuildsOnceWithTagsCaptionsAndShortLists) {
  TSettingsContainer sc;
  sc.AddTab("General", "general", -1, true, true, scTabTypeLabel);
  const int32_t labeled = sc.AddLabeledEdit(0, "name", "abc", -1);
  // The caption is put on the record before CreateControls, which copies it into the label it
  // builds.
  sc.Control(labeled).Caption = "Name";
  const int32_t memo = sc.AddMemo(0, "memo", "m", 40, false);
  const int32_t number = sc.AddNumberComboBoxNoCaption(0, "n", 3, 1, 9, 1);
  const int32_t codes = sc.AddCodePageComboBox(0, "cp", 65001, -1);
  const int32_t check = sc.AddCheckBox(0, "c", true);
  sc.Control(check).Caption = "Check";
  // Single radio buttons are yes/no switches of their own.
  const int32_t single1 = sc.AddSingleRadioButton(0, "s1", true);
  const int32_t single2 = sc.AddSingleRadioButton(0, "s2", true);
  // Lists shorter than the kind expects read as 0.
  sc.Control(memo).IntList.clear();
  sc.Control(number).IntList = {1};
  sc.Control(codes).IntList.clear();
  sc.CreateControls();
  // The count covers all descendants, not just direct children, so widgets added at any depth by
  // the second CreateControls would show up.
  QWidget* content = sc.TabContentPanel(0);
  const int children = static_cast<int>(content->findChildren<QWidget*>().size());
  sc.CreateControls();
  EXPECT_EQ(static_cast<int>(content->findChildren<QWidget*>().size()), children);

  auto* edit = qobject_cast<QLineEdit*>(sc.Control(labeled).Control);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "abc");
  // The tag holds the control id, which leads from a widget back to its record.
  EXPECT_EQ(SettingsContainerTag(edit), labeled);
  auto* caption = qobject_cast<QLabel*>(sc.Control(labeled).CaptionLabel);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Name");
  // With the automatic text format of QLabel a caption that looks like markup would be rendered as
  // rich text. Plain text shows it literally.
  EXPECT_EQ(caption->textFormat(), Qt::PlainText);
  EXPECT_TRUE(caption->wordWrap());
  // The memo's height comes from its integer list. The list was cleared above, so the height reads
  // as 0 and the build still succeeds.
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(sc.Control(memo).Control)->height(), 0);
  EXPECT_NE(dynamic_cast<TNumberComboBox*>(sc.Control(number).Control), nullptr);
  // The selected code survives the cleared list, so it does not depend on the list's entries.
  EXPECT_EQ(dynamic_cast<TCodePageComboBox*>(sc.Control(codes).Control)->CodePage(), 65001);
  auto* box = dynamic_cast<TCheckBoxML*>(sc.Control(check).Control);
  ASSERT_NE(box, nullptr);
  // The check box receives the record's caption with two more characters, "Check" turning into
  // "Checkxx", so its text is not equal to the record's.
  EXPECT_EQ(box->Caption(), "Checkxx");
  EXPECT_TRUE(box->isChecked());
  // Radio buttons with a common parent exclude each other in Qt by default. Both can be checked
  // only if that exclusion does not apply to them.
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(sc.Control(single1).Control)->isChecked());
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(sc.Control(single2).Control)->isChecked());
  EXPECT_FALSE(sc.Control(single1).Modified);  // building reported nothing
}

TEST(SettingsContainerBuild, UserChangesReachTheRecords) {
  TSettingsContainer sc;
  sc.AddTab("General", "general", -1, true, true, scTabTypeLabel);
  const int32_t edit = sc.AddEdit(0, "e", "1");
  const int32_t combo = sc.AddIDComboBoxNoCaption(0, "combo", 1, "a");
  sc.AddControlItem(combo, 1, "a", -1);
  sc.AddControlItem(combo, 2, "b", -1);
  const int32_t group = sc.AddRadioGroup(0, "g", 1);
  sc.AddRadioButton(0, group, 1, "one", -1, "One");
  const int32_t two = sc.AddRadioButton(0, group, 2, "two", -1, "Two");
  // A second group in the same tab does not interfere.
  const int32_t other = sc.AddRadioGroup(0, "h", 5);
  const int32_t five = sc.AddRadioButton(0, other, 5, "five", -1, "Five");
  const int32_t list = sc.AddOrderedIDList(0, "order", false);
  const int32_t itemA = sc.AddOrderedIDListItem(0, list, 1, "a", -1, "A");
  const int32_t itemB = sc.AddOrderedIDListItem(0, list, 2, "b", -1, "B");
  sc.CreateControls();
  // Recording starts after the build, so the lists below contain only what the following steps
  // cause.
  std::vector<TEvent> events;
  RecordEvents(sc, events);

  auto* line = qobject_cast<QLineEdit*>(sc.Control(edit).Control);
  // The key is added behind the existing "1". One key gives one event, which carries the text "12"
  // and also its integer value 12.
  QTest::keyClicks(line, "2");
  EXPECT_EQ(sc.GetValueText(edit, ""), "12");
  EXPECT_EQ(events, (std::vector<TEvent>{{edit, "12", 12}}));
  events.clear();
  // The trailing space must survive: the record keeps the text exactly as the edit holds it,
  // without trimming.
  line->setText("12 ");
  EXPECT_EQ(sc.GetValueText(edit, ""), "12 ");
  events.clear();

  auto* box = dynamic_cast<TIDComboBox*>(sc.Control(combo).Control);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->SelectedStrId(), "a");
  // Qt does not raise activated for an index set by code, so the signal is emitted by hand. Only
  // the last event is compared, because the index change may already have been reported on its
  // own.
  box->setCurrentIndex(1);
  emit box->activated(1);  // what a pick in the list raises
  EXPECT_EQ(sc.GetValueText(combo, ""), "b");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), (TEvent{combo, "b", 2}));
  events.clear();

  auto* radioTwo = qobject_cast<QAbstractButton*>(sc.Control(two).Control);
  auto* radioFive = qobject_cast<QAbstractButton*>(sc.Control(five).Control);
  EXPECT_TRUE(radioFive->isChecked());
  radioTwo->click();
  // The event names the group and not the clicked button. It carries the button's string id "two"
  // and its number 2.
  EXPECT_EQ(events, (std::vector<TEvent>{{group, "two", 2}}));
  EXPECT_EQ(sc.GetValueInt(group, 0), 2);
  EXPECT_TRUE(radioFive->isChecked());
  events.clear();

  // A value that matches no button shows none checked.
  TDocINI ini;
  // The group's buttons stand for 1 and 2, so a stored 9 fits neither of them.
  ini.WriteString("general", "g", "9");
  sc.LoadFromINI(ini);
  EXPECT_FALSE(radioTwo->isChecked());
  // Ids are handed out in sequence, so two - 1 is the button "one" declared just before.
  EXPECT_FALSE(qobject_cast<QAbstractButton*>(sc.Control(two - 1).Control)->isChecked());
  // A load updates the widgets without reporting changes, unlike the click above.
  EXPECT_TRUE(events.empty());

  auto* order = dynamic_cast<TVirtualListBox*>(sc.Control(list).Control);
  ASSERT_NE(order, nullptr);
  // The list box identifies its rows by the control ids of the items, not by the 1 and 2 given
  // when they were declared.
  EXPECT_EQ(order->GetIDs(), (TIntArray{itemA, itemB}));
  // Row 1 must be the only selected row before the drop, so that "b" alone moves to position 0 and
  // the order a, b becomes b, a.
  order->SetSelected(0, false);
  order->SetSelected(1, true);
  order->SetItemIndex(1);
  ASSERT_TRUE(order->DropSelectedAt(0));
  // A new order is reported with empty text and 0, so a handler learns only that it changed and
  // has to ask OrderToText for the result.
  EXPECT_EQ(events, (std::vector<TEvent>{{list, "", 0}}));
  EXPECT_EQ(sc.OrderToText(list), "b|a");
}

TEST(SettingsContainerBuild, ButtonRowClearsItsListView) {
  TSettingsContainer sc;
  sc.AddTab("General", "general", -1, true, true, scTabTypeLabel);
  sc.AddLabel(0, -1);  // the row's id must not be 0
  const int32_t view = sc.AddListView(0);
  sc.AddListViewColumn(0, view, 0, -1);
  sc.AddListViewColumn(0, view, 0, -1);
  const int32_t row = sc.AddListButtonRow(0, view);
  sc.CreateControls();
  auto* list = dynamic_cast<TVirtualListView*>(sc.Control(view).Control);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ColumnInfos().size(), 2u);
  list->AddItem(false, 1, "x", "y");
  list->AddItem(false, 2, "z", "w");
  int deletions = 0;
  list->OnDeletionDone = [&](TVirtualListViewCore&) { ++deletions; };
  const auto buttons = sc.Control(row).Control->findChildren<TPaddingButton*>();
  ASSERT_EQ(buttons.size(), 4);
  EXPECT_EQ(buttons[0]->text(), "Button1");
  // Buttons are picked by their tag, so the checks do not depend on the order in which
  // findChildren returns them. Tag 2 must leave both rows in the list.
  for (TPaddingButton* button : buttons) {
    if (SettingsContainerTag(button) == 2) button->click();  // no action
  }
  EXPECT_EQ(list->ItemCount(), 2);
  for (TPaddingButton* button : buttons) {
    if (SettingsContainerTag(button) == 4) button->click();
  }
  EXPECT_EQ(list->ItemCount(), 0);
  // Clearing removes both rows as one deletion, so the handler runs once and not once per row.
  EXPECT_EQ(deletions, 1);
}

TEST(SettingsContainerBuild, SaveResetAndLoadShowInTheWidgets) {
  TSettingsContainer sc;
  sc.AddTab("General", "general", -1, true, true, scTabTypeLabel);
  const int32_t edit = sc.AddEdit(0, "e", "start");
  const int32_t check = sc.AddCheckBox(0, "c", false);
  const int32_t number = sc.AddNumberComboBoxNoCaption(0, "n", 3, 1, 9, 1);
  sc.CreateControls();
  auto* line = qobject_cast<QLineEdit*>(sc.Control(edit).Control);
  auto* box = qobject_cast<QAbstractButton*>(sc.Control(check).Control);
  auto* numbers = dynamic_cast<TNumberComboBox*>(sc.Control(number).Control);
  line->setText("changed");
  box->click();
  numbers->SetValue(7);
  // The number was set by code, so the change is passed on by hand. The record has to hold 7
  // before SaveToINI reads it.
  sc.ControlChanged(numbers);
  TDocINI saved;
  sc.SaveToINI(saved);
  EXPECT_EQ(saved.ReadString("general", "e", ""), "changed");
  EXPECT_EQ(saved.ReadString("general", "c", ""), "1");
  EXPECT_EQ(saved.ReadString("general", "n", ""), "7");
  // The widget pointers taken before the reset are used again below, so reset and load must update
  // the existing widgets and not build new ones.
  sc.ResetToDefaults();
  EXPECT_EQ(line->text(), "start");
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(numbers->Value(), 3);
  sc.LoadFromINI(saved);
  EXPECT_EQ(line->text(), "changed");
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(numbers->Value(), 7);
}

// A number box shows its record's value after building and after a load,
// also 0, which the box keeps from its construction while its range refill
// left it without a selection.
TEST(SettingsContainerBuild, NumberBoxesShowTheirValueAlsoZero) {
  struct Case {
    int32_t Default;
    const char* Stored;
    const char* Built;   // shown after building with the default
    const char* Loaded;  // shown after loading the stored value
  };
  // Default and stored value differ in each row, so a box that misses an update is noticed. Zero
  // appears both as default and as stored value, and -7 and 7 are the ends of the allowed range.
  // For {2, "0"} the box shows 2 after building, 0 after the load and 2 again after the reset.
  const Case cases[] = {{0, "3", "0", "3"}, {2, "0", "2", "0"}, {-7, "7", "-7", "7"}, {2, "-7", "2", "-7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Default) + " -> " + c.Stored);
    TSettingsContainer sc;
    sc.AddTab("Path", "column_path", -1, true, true, scTabTypeLabel);
    const int32_t number = sc.AddNumberComboBoxNoCaption(0, "fromlevel", c.Default, -7, 7, 1);
    sc.CreateControls();
    auto* box = dynamic_cast<TNumberComboBox*>(sc.Control(number).Control);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text(), c.Built);
    TDocINI ini;
    ini.WriteString("column_path", "fromlevel", c.Stored);
    sc.LoadFromINI(ini);
    EXPECT_EQ(box->Text(), c.Loaded);
    EXPECT_EQ(sc.GetValueText(number, ""), c.Loaded);
    sc.ResetToDefaults();
    EXPECT_EQ(box->Text(), c.Built);
  }
}

// A single radio button is switched on by a click and never off: its record
// keeps saying what the button shows. Code still switches it off.
TEST(SettingsContainerBuild, ASingleRadioButtonIsSwitchedOnButNotOffByTheUser) {
  TSettingsContainer sc;
  sc.AddTab("General", "general", -1, true, true, scTabTypeLabel);
  const int32_t single = sc.AddSingleRadioButton(0, "s", false);
  sc.CreateControls();
  std::vector<TEvent> events;
  RecordEvents(sc, events);
  auto* radio = qobject_cast<QAbstractButton*>(sc.Control(single).Control);
  ASSERT_NE(radio, nullptr);
  // The first click switches the button on. The second finds it on already and must change neither
  // the button nor the record.
  for (int click = 0; click < 2; ++click) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
    EXPECT_TRUE(radio->isChecked()) << click;
    EXPECT_EQ(sc.GetValueText(single, ""), "1") << click;
  }
  // The keyboard is a second way to toggle a button, and it must not switch this one off either.
  QTest::keyClick(radio, Qt::Key_Space);
  EXPECT_TRUE(radio->isChecked());
  // Two clicks and a key press give a single event, because only the first click changed the
  // value.
  EXPECT_EQ(events, (std::vector<TEvent>{{single, "1", 1}}));
  TDocINI ini;
  ini.WriteString("general", "s", "0");
  sc.LoadFromINI(ini);
  EXPECT_FALSE(radio->isChecked());
  // Saving reads the record, so "0" here proves that the load switched off the record together
  // with the button.
  TDocINI saved;
  sc.SaveToINI(saved);
  EXPECT_EQ(saved.ReadString("general", "s", ""), "0");
}

// Enter in the editable combo box takes the typed text as the value and
// leaves the item list as declared.
TEST(SettingsContainerBuild, EnterInTheEditableComboBoxAddsNoItem) {
  TSettingsContainer sc;
  sc.AddTab("General", "general", -1, true, true, scTabTypeLabel);
  const int32_t combo = sc.AddComboBox(0, "ext", "txt", -1);
  sc.AddControlItem(combo, 0, "txt", -1);
  sc.AddControlItem(combo, 0, "log", -1);
  sc.CreateControls();
  auto* box = qobject_cast<QComboBox*>(sc.Control(combo).Control);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isEditable());
  // With the old text selected the typed keys replace it. Otherwise "csv" would be added to "txt".
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), "csv");
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  // An editable QComboBox by default inserts the typed text as an item on Enter, which would make
  // the count 3.
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(box->currentText(), "csv");
  EXPECT_EQ(sc.GetValueText(combo, ""), "csv");
}

// The default of a code-page box must be one of its items: every offered
// code comes back from a save and a load as itself and shows in the box;
// codes that share a short name with another one, and special items that
// are switched off, are refused when declared.
TEST(SettingsContainerBuild, CodePageDefaultsRoundTripOrAreRefused) {
  struct Case {
    int32_t Code;
    bool AutoDetect, Keep;
    bool Offered;
  };
  // Each special code depends on its own switch: 2 is accepted with AutoDetect and refused with
  // only Keep, and 3 is the reverse. 64999 is refused even with both switches on.
  const Case cases[] = {
      {65001, false, false, true},  {65000, false, false, true}, {1252, false, false, true},
      {88592, false, false, true},  {1, false, false, true},     {12001, false, false, true},
      {2, true, false, true},       {3, false, true, true},      {65002, false, false, false},
      {64999, true, true, false},   {2, false, true, false},     {3, true, false, false},
      {54936, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    TSettingsContainer sc;
    sc.AddTab("Text", "text", -1, true, true, scTabTypeLabel);
    if (!c.Offered) {
      EXPECT_THROW(sc.AddCodePageComboBox(0, "cp", c.Code, -1, c.AutoDetect, c.Keep), ESettingsContainerError);
      // A refused declaration must leave no half-added control behind.
      EXPECT_EQ(sc.ControlCount(), 0);
      continue;
    }
    const int32_t id = sc.AddCodePageComboBox(0, "cp", c.Code, -1, c.AutoDetect, c.Keep);
    sc.CreateControls();
    TDocINI ini;
    sc.SaveToINI(ini);
    TSettingsContainer other;
    other.AddTab("Text", "text", -1, true, true, scTabTypeLabel);
    // The second container starts from 65001, so any other code it shows afterwards can only have
    // come from the loaded document.
    const int32_t otherId = other.AddCodePageComboBox(0, "cp", 65001, -1, c.AutoDetect, c.Keep);
    other.CreateControls();
    other.LoadFromINI(ini);
    EXPECT_EQ(other.GetValueInt(otherId, -1), c.Code);
    EXPECT_EQ(dynamic_cast<TCodePageComboBox*>(other.Control(otherId).Control)->CodePage(), c.Code);
    EXPECT_EQ(dynamic_cast<TCodePageComboBox*>(sc.Control(id).Control)->CodePage(), c.Code);
  }
}

namespace {

// Every visible widget of the page lies inside the view's width.
void ExpectPageFitsItsView(TSettingsContainer& ASC) {
  QWidget* view = ASC.ScrollBox()->viewport();
  QWidget* page = ASC.ScrollBox()->widget();
  EXPECT_LE(page->width(), view->width());
  EXPECT_FALSE(ASC.ScrollBox()->horizontalScrollBar()->isVisible());
  for (QWidget* w : page->findChildren<QWidget*>()) {
    // isVisibleTo ignores whether the page itself is on screen and leaves out widgets hidden
    // inside it, whose geometry may never have been laid out.
    if (!w->isVisibleTo(page)) continue;
    // QRect::right() is left + width - 1, so a widget that fills a view 220 wide ends at 219,
    // which is just allowed.
    const QRect r(w->mapTo(view, QPoint(0, 0)), w->size());
    EXPECT_LE(r.right(), view->width() - 1) << w->metaObject()->className() << " " << w->objectName().toStdString();
  }
}

// Handling one layout or resize event can post further ones, so a single pass might leave the
// geometry unsettled.
void ProcessEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace

// A header caption wider than the room left of its options button is cut
// with an ellipsis and shows whole as its tooltip; the page never grows
// past the view, so every options button and group arrow stays in sight.
TEST(SettingsContainerLayout, LongHeadersAreCutAndTheButtonsStayInSight) {
  const std::string longCaption = "Byte-Order-Mark (BOM) in Dateien schreiben und Tausendertrennzeichen anzeigen";
  TSettingsContainer sc;
  sc.resize(220, 400);
  // The trailing 1 opens a group: the tabs added next are its members until EndSubTabs.
  sc.AddTab("Spalten mit einer sehr langen Gruppenueberschrift", "head", -1, false, true, scTabTypeLabel, 1);
  const int32_t check = sc.AddTab(longCaption, "bom", -1, true, true, scTabTypeCheckBox);
  const int32_t box = sc.AddCheckBox(check, "thousands", true, -1);
  sc.Control(box).Caption = longCaption;
  const int32_t breaks = sc.AddLineBreakComboBox(check, "lb", 1310, -1, true, true, true, true);
  sc.Control(breaks).Caption = longCaption;
  sc.EndSubTabs();
  const int32_t label = sc.AddTab("Short", "short", -1, true, true, scTabTypeLabel);
  sc.CreateControls();
  // All tabs are opened so that the width check below also covers their contents.
  for (int32_t tab = 0; tab < sc.TabCount(); ++tab) sc.SetTabOpen(tab, true);
  sc.show();
  ProcessEvents();
  ExpectPageFitsItsView(sc);

  EXPECT_TRUE(SettingsContainerHeaderElided(sc.TabHeaderControl(check)));
  EXPECT_EQ(sc.TabHeaderControl(check)->toolTip().toStdString(), longCaption);
  EXPECT_TRUE(SettingsContainerHeaderElided(sc.TabHeaderControl(0)));
  EXPECT_FALSE(SettingsContainerHeaderElided(sc.TabHeaderControl(label)));
  EXPECT_TRUE(sc.TabHeaderControl(label)->toolTip().isEmpty());
  // The check box caption wraps instead.
  EXPECT_GT(sc.Control(box).Control->height(), sc.TabOptionControl(check)->height());

  // Room enough: the whole caption again, without a tooltip.
  sc.resize(2000, 400);
  ProcessEvents();
  EXPECT_FALSE(SettingsContainerHeaderElided(sc.TabHeaderControl(check)));
  EXPECT_TRUE(sc.TabHeaderControl(check)->toolTip().isEmpty());
  // Five copies of the caption are too wide even for 2000 pixels. No events are processed before
  // the check, so SetTabCaption has to renew the cut at once.
  sc.SetTabCaption(check, longCaption + longCaption + longCaption + longCaption + longCaption);
  EXPECT_TRUE(SettingsContainerHeaderElided(sc.TabHeaderControl(check)));
  ExpectPageFitsItsView(sc);
}

TEST(SettingsContainerLayout, ScrollPositionThatShowsARange) {
  struct Case {
    int Value, View, Top, Bottom, Expected;
  };
  // A range below the view gives Bottom - View: 150 - 100 = 50. For 80..300 in a view of 100 that
  // rule would give 200 and scroll the top out of sight, so the top, 80, is used instead.
  const Case cases[] = {
      {0, 100, 10, 60, 0},      // shows already
      {0, 100, 80, 150, 50},    // below: the least move
      {200, 100, 120, 180, 120},  // above: its top at the top
      {0, 100, 80, 300, 80},    // taller than the view: its top
      {50, 100, 50, 150, 50},   // exactly the view
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsContainerScrollToShow(c.Value, c.View, c.Top, c.Bottom), c.Expected)
        << c.Value << " " << c.Top << ".." << c.Bottom;
  }
}

// Opening a tab by its options button or a group by its arrow scrolls it
// into view; opening by code (loading, resetting) leaves the page where it is.
TEST(SettingsContainerLayout, OpeningATabScrollsItIntoView) {
  TSettingsContainer sc;
  // The view is kept small so that twelve tabs cannot fit and the page has to scroll.
  sc.resize(260, 220);
  for (int t = 0; t < 12; ++t) {
    const int32_t tab = sc.AddTab("Tab " + std::to_string(t), "t" + std::to_string(t), -1, true, false,
                                  scTabTypeCheckBox);
    for (int c = 0; c < 3; ++c) sc.AddCheckBox(tab, "c" + std::to_string(c), false, -1);
  }
  const int32_t group = sc.AddTab("Group", "group", -1, false, false, scTabTypeLabel, 1);
  for (int t = 0; t < 6; ++t) {
    const int32_t tab = sc.AddTab("Member " + std::to_string(t), "m" + std::to_string(t), -1, true, false,
                                  scTabTypeCheckBox);
    sc.AddCheckBox(tab, "c", false, -1);
  }
  sc.EndSubTabs();
  sc.CreateControls();
  sc.show();
  ProcessEvents();
  QScrollBar* bar = sc.ScrollBox()->verticalScrollBar();
  // The panel's top is measured on the page, so it does not move with the scroll bar. A panel
  // counts as shown when it lies wholly in the view, or when it is taller than the view and starts
  // exactly at its top.
  const auto shows = [&sc, bar](int32_t ATab) {
    QWidget* outer = sc.TabOuterPanel(ATab);
    const int top = outer->mapTo(sc.ScrollBox()->widget(), QPoint(0, 0)).y();
    const int view = sc.ScrollBox()->viewport()->height();
    return top >= bar->value() &&
           (top + outer->height() <= bar->value() + view || (outer->height() > view && top == bar->value()));
  };
  // If tab 11 were in sight from the start, the checks after the click would prove nothing about
  // scrolling.
  ASSERT_FALSE(shows(11));

  qobject_cast<QAbstractButton*>(sc.TabOptionControl(11))->click();
  ProcessEvents();
  EXPECT_TRUE(sc.Tab(11).TabOpen);
  EXPECT_TRUE(shows(11));

  // Tab 0 lies above the current position, so this covers scrolling up; the click on tab 11
  // covered scrolling down.
  qobject_cast<QAbstractButton*>(sc.TabOptionControl(0))->click();
  ProcessEvents();
  EXPECT_TRUE(shows(0));
  EXPECT_EQ(bar->value(), 0);

  auto* arrow = dynamic_cast<TImageCheckBox*>(sc.TabOptionControl(group));
  ASSERT_NE(arrow, nullptr);
  // Checking the arrow itself has to reach the container like a user's action, unlike SetTabOpen
  // below, which opens a tab without scrolling.
  arrow->SetChecked(true);
  ProcessEvents();
  EXPECT_TRUE(sc.Tab(group).TabOpen);
  EXPECT_TRUE(shows(group));

  bar->setValue(0);
  // Tab 11 is still open from the click above, so it is closed first to make the next call really
  // open it.
  sc.SetTabOpen(11, false);
  sc.SetTabOpen(11, true);
  ProcessEvents();
  EXPECT_EQ(bar->value(), 0);
}
