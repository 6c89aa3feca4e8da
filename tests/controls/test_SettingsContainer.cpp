/*
 * These tests cover a settings page made of tabs and controls, first as a core without widgets and
 * then as a Qt widget built on it. Tabs and controls are declared first and get ids that later
 * calls use. Values then come from defaults, INI sections or change reports and leave through
 * typed readers, events and saving. CreateControls marks the point from which values are pushed to
 * adapters, group captions are refreshed and tab activation is reported. The helpers at the top
 * supply a recording adapter, a shared sample page and shortcuts for errors and documents.
 */
#include "controls/SettingsContainer.h"

#include "controls/ImageCheckBox.h"
#include "controls/PaddingButton.h"
#include "controls/QKLControlHelpers.h"
#include "controls/RawPanel.h"
#include "core/QKLDocINI.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tally;

namespace {

// Records every push; answers reads from a table of values per control id.
class TRecordingAdapter : public TSettingsContainerKindAdapter {
 public:
  // Holds a copy of the record's text and number at the moment of the push, so later changes to
  // the record do not alter the log.
  struct TPush {
    int32_t Id;
    std::string Text;
    int32_t Int;
  };
  std::vector<TPush> Pushes;
  std::map<int32_t, TSettingsContainerValue> Shown;
  // A control that reports a change while its value is pushed.
  bool EchoOnPush = false;

  void PushValue(TSettingsContainerCore& ACore, int32_t AControlID) override {
    const TSettingsContainerControl& record = ACore.Control(AControlID);
    Pushes.push_back({AControlID, record.ValueText, record.ValueInt});
    // Calls back into the core while the push is still running, as a widget does that signals
    // every value it is given. The core must drop this report, or "echo" and 99 would replace the
    // value being pushed.
    if (EchoOnPush) ACore.ControlValueChange(AControlID, TSettingsContainerValue{"echo", 99, 0});
  }
  // An id without a table entry gives no value at all, which differs from an empty text or a zero.
  std::optional<TSettingsContainerValue> ReadValue(const TSettingsContainerCore&, int32_t AControlID) override {
    const auto it = Shown.find(AControlID);
    if (it == Shown.end()) return std::nullopt;
    return it->second;
  }
};

// Keeps the arguments of one value-change event. The floating-point argument is not recorded.
struct TEvent {
  int32_t Id;
  std::string Text;
  int32_t Int;
};

// The demo page's declarations: a label tab and four check-box tabs.
struct TDemoDeclaration {
  // The ids stay at -1, which is no valid control id, until Declare has run.
  int32_t PathMaxLen = -1, GeneralX = -1, ColumnX = -1, Len = -1, Format = -1, Order = -1;
  int32_t ItemA = -1, ItemB = -1, ItemC = -1, CodePage = -1;

  // Needs a core without tabs, because the tab numbers 0 to 4 are written out and match only if
  // AddTab starts at 0. The order of the calls also fixes the order of the saved keys.
  void Declare(TSettingsContainerCore& C) {
    C.AddTab("General", "general", -1, false, false, scTabTypeLabel);
    PathMaxLen = C.AddEdit(0, "path_max_len", "65");
    GeneralX = C.AddCheckBox(0, "x", true);
    C.AddTab("Column name", "column_name", -1, false, false, scTabTypeCheckBox);
    ColumnX = C.AddCheckBox(1, "x", true);
    Len = C.AddEdit(1, "len", " 65");
    C.AddTab("Structure", "structure", -1, false, false, scTabTypeCheckBox);
    // The group holds the value, and each button adds a number and a key for it: 0 is "flat", 1 is
    // "tree" and 2 is "grouped". Files may name the choice by either.
    Format = C.AddRadioGroup(2, "format", 0);
    C.AddRadioButton(2, Format, 0, "flat", -1, "Flat");
    C.AddRadioButton(2, Format, 1, "tree", -1, "Tree");
    C.AddRadioButton(2, Format, 2, "grouped", -1, "Grouped");
    C.AddTab("Order", "order", -1, false, false, scTabTypeCheckBox);
    // The last argument is false because the items stand for plain numbers and not for tabs. Items
    // are stored by key, so a saved order reads like "c|a|b".
    Order = C.AddOrderedIDList(3, "order", false);
    ItemA = C.AddOrderedIDListItem(3, Order, 1, "a", -1, "A");
    ItemB = C.AddOrderedIDListItem(3, Order, 2, "b", -1, "B");
    ItemC = C.AddOrderedIDListItem(3, Order, 3, "c", -1, "C");
    C.AddTab("Text", "text", -1, false, false, scTabTypeCheckBox);
    CodePage = C.AddCodePageComboBox(4, "codepage", 65001, -1);
  }
};

// Returns the message so that a test can compare the whole text. Only the container's own
// exception type is caught; another type leaves the helper and fails the test.
std::string ErrorText(const std::function<void()>& AProc) {
  try {
    AProc();
  } catch (const ESettingsContainerError& e) {
    return e.what();
  }
  return "(no error)";
}

TDocINI Doc(const std::string& AText) {
  TDocINI doc;
  doc.LoadFromString(AText);
  return doc;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tabs and ids
// ---------------------------------------------------------------------------

TEST(SettingsContainerCore, TabIdsInOrderAndWrongIdLeavesCount) {
  TSettingsContainerCore c;
  EXPECT_EQ(c.AddTab("A", "a", -1, false, false), 0);
  EXPECT_EQ(c.AddTab("B", "b", 1, false, false), 1);
  EXPECT_EQ(c.AddTab("C", "c", 2, false, false), 2);
  // A tab id is either -1 for the next free one or exactly that next number. With three tabs only
  // 3 would pass, so 5 would leave a gap and 1 is taken. Neither failed call changes the count.
  EXPECT_EQ(ErrorText([&] { c.AddTab("X", "x", 5, false, false); }), "SC-TAB-ID 5 INCORRECT - REQUIRED=3");
  EXPECT_EQ(ErrorText([&] { c.AddTab("X", "x", 1, false, false); }), "SC-TAB-ID 1 INCORRECT - REQUIRED=3");
  EXPECT_EQ(c.TabCount(), 3);
  EXPECT_EQ(c.Tab(2).TabType, scTabTypeCheckBox);  // the default type
  EXPECT_EQ(ErrorText([&] { c.SetTabOpen(3, true); }), "SC-TAB-ID 3 NOT DECLARED - LEN=3");
}

TEST(SettingsContainerCore, OpenModesLabelTabsAndGroups) {
  TSettingsContainerCore c;
  c.SetDefaultTabOpen(true);
  c.AddTab("L", "l", -1, false, false, scTabTypeLabel, 0, 0);
  // The two trailing numbers are the group flag and the open mode. Mode 1 opens the tab and mode 2
  // closes it, both regardless of the default, while mode 0 follows the default.
  c.AddTab("G", "g", -1, false, false, scTabTypeCheckBox, 1, 2);
  c.AddTab("In", "in", -1, false, false, scTabTypeCheckBox, 0, 1);
  // Ends the group, so the next tab gets -1 as its parent instead of 1.
  c.EndSubTabs();
  c.AddTab("Out", "out", -1, false, false, scTabTypeDefault, 0, 7);
  EXPECT_TRUE(c.Tab(0).TabOpen);  // mode 0: DefaultTabOpen
  EXPECT_TRUE(c.Tab(0).TabActive);  // a label tab is active from its declaration
  EXPECT_FALSE(c.Tab(1).TabOpen);
  EXPECT_TRUE(c.Tab(2).TabOpen);
  EXPECT_EQ(c.Tab(2).ParentGroup, 1);
  EXPECT_EQ(c.Tab(3).ParentGroup, -1);
  // The label tab is the one counted, since the check-box tabs start inactive.
  EXPECT_EQ(c.TabActiveCount(), 1);
}

TEST(SettingsContainerCore, ControlIdsWithGapsAndReuse) {
  TSettingsContainerCore c;
  c.AddTab("A", "a", -1, false, false);
  // Asking for id 10 in an empty container grows the list to 11 records. Those from 0 to 9 are
  // placeholders that are not in use and can be claimed later.
  EXPECT_EQ(c.AddControl(sckEdit, 0, -1, "", true, "k", 10, 0, "", false), 10);
  EXPECT_EQ(c.ControlCount(), 11);
  for (int32_t id = 0; id < 10; ++id) EXPECT_FALSE(c.Controls()[static_cast<size_t>(id)].InUse) << id;
  EXPECT_TRUE(c.IsControl(10));
  EXPECT_EQ(ErrorText([&] { c.AddControl(sckEdit, 0, -1, "", true, "k", 10, 0, "", false); }),
            "SC-CONTROL-ID 10 ALREADY IN USE - LEN=11");
  // Without a requested id the new control goes to the end of the list, at 11, and does not fill a
  // gap.
  EXPECT_EQ(c.AddCheckBox(0, "n", false), 11);
  EXPECT_EQ(c.AddCheckBox(0, "gap", false, -1, 3), 3);  // a gap record is taken
  EXPECT_EQ(c.ControlCount(), 12);
  EXPECT_EQ(ErrorText([&] { c.AllocateControlId(-2); }), "SC-CONTROL-ID -2 INCORRECT - LEN=12");
  // Targets are checked before anything is allocated.
  EXPECT_EQ(ErrorText([&] { c.AddCheckBox(4, "x", false); }), "SC-TAB-ID 4 NOT DECLARED - LEN=1");
  EXPECT_EQ(ErrorText([&] { c.AddRadioButton(0, 10, 0, "k", -1, ""); }), "SC-CONTROL-ID 10 NOT A RADIO GROUP - KIND=4");
  // Id 5 lies inside the list but is an unused gap record, so it counts as not declared.
  EXPECT_EQ(ErrorText([&] { c.AddOrderedIDListItem(0, 5, 0, "k", -1, ""); }),
            "SC-CONTROL-ID 5 NOT DECLARED - LEN=12");
  EXPECT_EQ(ErrorText([&] { c.AddListViewColumn(0, 11, 0, -1); }), "SC-CONTROL-ID 11 NOT A LIST VIEW - KIND=11");
  // The count is still 12, so none of the refused calls left a half-made record behind.
  EXPECT_EQ(c.ControlCount(), 12);
}

TEST(SettingsContainerCore, TypedDefaults) {
  TSettingsContainerCore c;
  c.AddTab("A", "a", -1, false, false);
  // The number is parsed from the trimmed text, so " 65 " gives 65 while the text keeps its
  // blanks. Text that is not wholly a number, such as "6x", gives 0.
  const int32_t e1 = c.AddEdit(0, "e1", " 65 ");
  const int32_t e2 = c.AddEdit(0, "e2", "6x");
  EXPECT_EQ(c.Control(e1).DefaultInt, 65);
  EXPECT_EQ(c.Control(e1).DefaultText, " 65 ");
  EXPECT_EQ(c.Control(e2).DefaultInt, 0);
  EXPECT_EQ(c.Control(e2).Kind, sckEdit);
  EXPECT_TRUE(c.Control(e2).Stored);
  const int32_t e3 = c.AddPlainEdit(0, "e3", "-4", 9, -1, 12);
  EXPECT_EQ(c.Control(e3).Kind, sckEditPlain);
  EXPECT_EQ(c.Control(e3).DefaultInt, -4);
  EXPECT_EQ(c.Control(e3).DefaultTextId, 12);
  const int32_t memo = c.AddMemo(0, "m", "a\nb", 80, true, 3);
  EXPECT_EQ(c.Control(memo).Kind, sckLabeledMemo);
  EXPECT_EQ(c.Control(memo).IntList, (TIntArray{80}));
  // The line break is passed as its character code, 10, and stored as the text "LF". The four
  // flags end up in IntList as 0 or 1, in argument order.
  const int32_t lb = c.AddLineBreakComboBox(0, "lb", 10, -1, false, true, false, true);
  EXPECT_EQ(c.Control(lb).DefaultText, "LF");
  EXPECT_EQ(c.Control(lb).IntList, (TIntArray{0, 1, 0, 1}));

  const int32_t group = c.AddRadioGroup(0, "g", 2);
  // The group takes its default before it has buttons, so the text is the plain number until one
  // is chosen.
  EXPECT_EQ(c.Control(group).ValueText, "2");
  std::vector<int32_t> buttons;
  for (int32_t v = 0; v < 3; ++v) buttons.push_back(c.AddRadioButtonById(0, group, v, "k" + std::to_string(v), -1));
  EXPECT_EQ(c.Control(group).Children, TIntArray(buttons.begin(), buttons.end()));
  // A button's default is "1" if its number equals the group's default and "0" otherwise. With a
  // default of 2 and buttons 0, 1 and 2, only the last one is set.
  const char* expected[] = {"0", "0", "1"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(c.Control(buttons[i]).DefaultText, expected[i]);
    EXPECT_EQ(c.Control(buttons[i]).ParentControl, group);
    // Buttons are not stored themselves, since the group already writes the choice under its own
    // key.
    EXPECT_FALSE(c.Control(buttons[i]).Stored);
  }

  EXPECT_EQ(c.Control(c.AddAlignmentComboBox(0, "al", 1, -1)).DefaultText, "right");
  // A number outside the known alignments has no name and gives an empty text.
  EXPECT_EQ(c.Control(c.AddAlignmentComboBox(0, "al7", 7, -1)).DefaultText, "");
  EXPECT_EQ(c.Control(c.AddSizeTypeComboBox(0, "st", sizeTypeMB, -1)).DefaultText, "MB");
  // The code page number is translated to its name for storage, and the readers turn the name back
  // into the number.
  const int32_t cp = c.AddCodePageComboBox(0, "cp", 65001, -1, true, false);
  EXPECT_EQ(c.Control(cp).DefaultText, "UTF-8");
  EXPECT_EQ(c.Control(cp).IntList, (TIntArray{1, 0}));
  const int32_t num = c.AddNumberComboBoxNoCaption(0, "fromlevel", 2, -7, 7, 1, 22, true);
  EXPECT_EQ(num, 22);
  EXPECT_EQ(c.Control(num).Kind, sckNumberComboBox);
  EXPECT_EQ(c.Control(num).IntList, (TIntArray{-7, 7, 1}));
  EXPECT_TRUE(c.Control(num).AllowEditing);
  EXPECT_EQ(c.Control(c.AddIDComboBoxNoCaption(0, "id", 3, "three")).Kind, sckLabeledIDComboBox);

  const int32_t list = c.AddOrderedIDList(0, "order", false);
  const int32_t a = c.AddOrderedIDListItemById(0, list, 1, "a", -1);
  const int32_t b = c.AddOrderedIDListItemById(0, list, 2, "b", -1);
  const int32_t d = c.AddOrderedIDListItemById(0, list, 3, "c", -1);
  // Both lists start in declaration order. IntList is the one that holds the current order and
  // changes when the user or a file rearranges the items.
  EXPECT_EQ(c.Control(list).IntList, (TIntArray{a, b, d}));
  EXPECT_EQ(c.Control(list).IntList2, (TIntArray{a, b, d}));
  EXPECT_EQ(c.OrderToText(list), "a|b|c");

  const int32_t view = c.AddListView(0);
  const int32_t col = c.AddListViewColumn(0, view, c.AddColumnDefinition(1, 5), 5);
  const int32_t row = c.AddListButtonRow(0, view);
  EXPECT_EQ(c.Control(view).Children, (TIntArray{col}));
  EXPECT_EQ(c.Control(col).IntParam, 0);
  // The button row remembers the list view it belongs to by that view's control id.
  EXPECT_EQ(c.Control(row).ValueInt, view);
}

// ---------------------------------------------------------------------------
// Group captions
// ---------------------------------------------------------------------------

TEST(SettingsContainerCore, GroupCaptionsCountActiveCheckBoxTabs) {
  TSettingsContainerCore c;
  // The 1 at the end makes this label tab a group head, so the tabs added before EndSubTabs count
  // towards its caption.
  c.AddTab("Export (XLSX)", "", -1, false, false, scTabTypeLabel, 1);
  for (int i = 0; i < 3; ++i) c.AddTab("T" + std::to_string(i), "", -1, false, false, scTabTypeCheckBox);
  c.EndSubTabs();
  c.SetTabActive(1, true);
  c.SetTabActive(3, true);
  EXPECT_EQ(c.Tab(0).ShownCaption, "Export (XLSX)");  // not refreshed before the controls exist
  c.CreateControls();
  // Two of the three tabs are active, so " (2)" is added. The brackets already in the caption are
  // left alone.
  EXPECT_EQ(c.Tab(0).ShownCaption, "Export (XLSX) (2)");
  c.SetShowNumberOfCheckedTabs(false);
  EXPECT_EQ(c.Tab(0).ShownCaption, "Export (XLSX)");
  c.SetShowNumberOfCheckedTabs(true);
  c.TabCheckBoxChanged(1, false);
  c.TabCheckBoxChanged(3, false);
  // A count of zero adds no suffix. The number goes only into ShownCaption, so the declared
  // Caption stays the base for the next refresh.
  EXPECT_EQ(c.Tab(0).ShownCaption, "Export (XLSX)");
  EXPECT_EQ(c.Tab(0).Caption, "Export (XLSX)");
  c.TabCheckBoxChanged(2, true);
  EXPECT_EQ(c.Tab(0).ShownCaption, "Export (XLSX) (1)");
}

// ---------------------------------------------------------------------------
// Saving and loading
// ---------------------------------------------------------------------------

TEST(SettingsContainerCore, SaveWritesSectionsInTabAndIdOrder) {
  TSettingsContainerCore c;
  TDemoDeclaration d;
  d.Declare(c);
  // Activating the tab also opens it, which is why the expected text has open=1 for this section
  // alone.
  c.SetTabActive(3, true);
  c.Control(d.Order).IntList = {d.ItemC, d.ItemA, d.ItemB};
  TDocINI doc;
  c.SaveToINI(doc);
  // The label tab writes no "active" key because it is active at all times. The edit keeps its
  // leading blank in "len= 65", the order is written as keys, and the code page by name.
  EXPECT_EQ(doc.SaveToString(),
            "[general]\r\nopen=0\r\npath_max_len=65\r\nx=1\r\n"
            "[column_name]\r\nactive=0\r\nopen=0\r\nx=1\r\nlen= 65\r\n"
            "[structure]\r\nactive=0\r\nopen=0\r\nformat=0\r\n"
            "[order]\r\nactive=1\r\nopen=1\r\norder=c|a|b\r\n"
            "[text]\r\nactive=0\r\nopen=0\r\ncodepage=UTF-8\r\n");
}

TEST(SettingsContainerCore, LoadReadsKeysAndFallsBack) {
  TSettingsContainerCore c;
  TDemoDeclaration d;
  d.Declare(c);
  const int32_t dt = c.AddDateTimeEdit(1, "when", "20000101000000", true);
  const int32_t ids = c.AddIDComboBoxById(1, "ids", 1, "one", -1);
  // The items must exist before loading, because the stored text "two" is turned into the number 2
  // by searching them.
  c.AddControlItem(ids, 1, "one", -1);
  c.AddControlItem(ids, 2, "two", -1);
  const int32_t al = c.AddAlignmentComboBox(1, "al", 0, -1);
  c.LoadFromINI(Doc("[general]\r\nactive=0\r\npath_max_len=  12 \r\n"
                    "[column_name]\r\nactive=1\r\nopen=0\r\nlen=6x\r\nwhen=20240131120000\r\nids=two\r\nal=center\r\n"
                    "[structure]\r\nactive=0\r\nformat=tree\r\n"
                    "[order]\r\norder=b|x|b\r\n"
                    "[text]\r\ncodepage=WINDOWS-1252\r\n"));
  // The text is kept exactly as the file has it, and only the number is taken from a trimmed copy.
  EXPECT_EQ(c.GetValueText(d.PathMaxLen, ""), "  12 ");
  EXPECT_EQ(c.GetValueInt(d.PathMaxLen, -1), 12);
  EXPECT_TRUE(c.Tab(0).TabActive);  // label tab whatever the file says
  EXPECT_TRUE(c.Tab(1).TabActive);
  EXPECT_FALSE(c.Tab(1).TabOpen);  // "open" decides after the check box opened it
  EXPECT_EQ(c.GetValueInt(d.Len, -1), 0);  // a loaded non-number gives 0
  EXPECT_EQ(c.GetValueInt(dt, -1), 0);     // 14 digits are no 32-bit number
  EXPECT_EQ(c.GetValueInt(ids, -1), 2);    // resolved from the items
  EXPECT_EQ(c.GetValueAlignment(al, taLeftJustify), taCenter);
  EXPECT_EQ(c.GetValueInt(d.Format, -1), 1);
  // From "b|x|b" the first b is taken, the unknown x and the repeated b are skipped, and the items
  // not named, a and c, follow in declared order.
  EXPECT_EQ(c.Control(d.Order).IntList, (TIntArray{d.ItemB, d.ItemA, d.ItemC}));
  EXPECT_EQ(c.GetValueInt(d.CodePage, -1), 1252);
  EXPECT_TRUE(c.Control(d.GeneralX).Modified);  // missing key: kept, but read

  // No button has the key "2", so the text is read as a button number.
  c.LoadFromINI(Doc("[structure]\r\nformat=2\r\n"));
  EXPECT_EQ(c.GetValueInt(d.Format, -1), 2);
  c.LoadFromINI(Doc("[structure]\r\nformat=unknown\r\n"));
  EXPECT_EQ(c.GetValueInt(d.Format, -1), 0);  // the group's default
}

TEST(SettingsContainerCore, MissingSectionKeepsTheTab) {
  TSettingsContainerCore c;
  TDemoDeclaration d;
  d.Declare(c);
  c.SetTabActive(1, true);
  c.ControlValueChange(d.Len, TSettingsContainerValue{"7", 0, 0});
  // Reset undoes the typed "7" and clears the Modified flags, so the flags checked below can only
  // come from loading. It also deactivates the tab, which has to be switched on again.
  c.ResetToDefaults();
  c.SetTabActive(1, true);  // the check box opens it too
  ASSERT_TRUE(c.Tab(1).TabOpen);
  // The file has no section for tab 1, so its state and values must stay as they are. Its controls
  // are still marked as read.
  c.LoadFromINI(Doc("[general]\r\nopen=1\r\n"));
  EXPECT_TRUE(c.Tab(1).TabActive);
  EXPECT_TRUE(c.Tab(1).TabOpen);
  EXPECT_EQ(c.GetValueText(d.Len, ""), " 65");
  EXPECT_TRUE(c.Control(d.Len).Modified);
  EXPECT_TRUE(c.Control(d.ColumnX).Modified);
  EXPECT_TRUE(c.Tab(0).TabOpen);
}

TEST(SettingsContainerCore, BadInputLoadsAndSavesWhole) {
  TSettingsContainerCore c;
  TDemoDeclaration d;
  d.Declare(c);
  // The value starts with control characters and bytes that are not valid UTF-8, followed by
  // 100000 letters. It must pass through loading and saving without being cut or altered.
  std::string binary = "[column_name]\r\nlen=\x01\x02\xff\xfe";
  binary += std::string(100000, 'z') + "\r\nunknown=1\r\nx=yes\r\nactive=maybe\r\n[order]\r\norder=||||\r\n";
  c.LoadFromINI(Doc(binary));
  EXPECT_EQ(c.GetValueText(d.Len, "").size(), 4u + 100000u);
  // "yes" is no number and therefore counts as 0, but its text is kept and saved again as "yes".
  // Likewise "maybe" does not activate the tab.
  EXPECT_EQ(c.GetValueInt(d.ColumnX, -1), 0);
  EXPECT_FALSE(c.Tab(1).TabActive);
  // An order made of separators alone names no item, so the declared order results.
  EXPECT_EQ(c.Control(d.Order).IntList, (TIntArray{d.ItemA, d.ItemB, d.ItemC}));
  TDocINI doc;
  c.SaveToINI(doc);
  EXPECT_EQ(doc.ReadString("column_name", "len", ""), c.GetValueText(d.Len, ""));
  EXPECT_EQ(doc.ReadString("column_name", "x", ""), "yes");
  EXPECT_EQ(doc.ReadString("order", "order", ""), "a|b|c");
  EXPECT_EQ(doc.ReadString("text", "codepage", ""), "UTF-8");
}

TEST(SettingsContainerCore, TextToOrderCases) {
  TSettingsContainerCore c;
  TDemoDeclaration d;
  d.Declare(c);
  const struct {
    std::string Text;
    TIntArray Order;
  } cases[] = {
      {"b|x|b", {d.ItemB, d.ItemA, d.ItemC}},
      {"c|b|a", {d.ItemC, d.ItemB, d.ItemA}},
      {"", {d.ItemA, d.ItemB, d.ItemC}},
      {"C|a", {d.ItemA, d.ItemB, d.ItemC}},  // keys match exactly
      {std::to_string(d.ItemC) + "|a", {d.ItemC, d.ItemA, d.ItemB}},  // a raw item id
      {"1|c", {d.ItemC, d.ItemA, d.ItemB}},  // "1" is neither a key nor an item's control id
  };
  // The parts are matched against item keys first and then against control ids. The numbers given
  // to the items play no part: item a has the number 1, yet "1|c" does not move it to the front.
  for (const auto& test : cases) EXPECT_EQ(c.TextToOrder(d.Order, test.Text), test.Order) << test.Text;
  // A control that is not an ordered list gives an empty order.
  EXPECT_TRUE(c.TextToOrder(d.PathMaxLen, "a").empty());

  // Keys made of digits are keys, also when the whole text is one number,
  // and never another item's control id.
  const int32_t next = c.ControlCount();
  const int32_t digits = c.AddOrderedIDList(3, "digits", false);
  // The new list gets id next, and its items get next+1, next+2 and next+3. The first item's key
  // is the third item's id and the other way round, so a text that matches both shows which wins.
  const int32_t one = c.AddOrderedIDListItemById(3, digits, 0, std::to_string(next + 3), -1);
  const int32_t two = c.AddOrderedIDListItemById(3, digits, 1, "2", -1);
  const int32_t three = c.AddOrderedIDListItemById(3, digits, 2, std::to_string(next + 1), -1);
  ASSERT_EQ(three, next + 3);
  // The text is both the id of the third item and the key of the first. The key wins, so the first
  // item leads and the declared order comes out.
  EXPECT_EQ(c.TextToOrder(digits, std::to_string(three)), (TIntArray{one, two, three}));
  c.LoadFromINI(Doc("[order]\r\ndigits=2\r\n"));
  EXPECT_EQ(c.Control(digits).IntList, (TIntArray{two, one, three}));
}

TEST(SettingsContainerCore, ResetRestoresDefaultsAndLabelTabs) {
  TSettingsContainerCore c;
  TDemoDeclaration d;
  d.Declare(c);
  c.LoadFromINI(Doc("[general]\r\npath_max_len=3\r\n[column_name]\r\nactive=1\r\nopen=1\r\n[order]\r\norder=c\r\n"));
  // Reset goes back to the declared values, not to those last loaded, and clears the Modified
  // flags. The label tab must come out active again, unlike the check-box tab.
  c.ResetToDefaults();
  EXPECT_TRUE(c.Tab(0).TabActive);
  EXPECT_FALSE(c.Tab(1).TabActive);
  EXPECT_FALSE(c.Tab(1).TabOpen);
  EXPECT_EQ(c.GetValueText(d.PathMaxLen, ""), "65");
  EXPECT_EQ(c.GetValueInt(d.PathMaxLen, -1), 65);
  EXPECT_FALSE(c.Control(d.PathMaxLen).Modified);
  EXPECT_EQ(c.OrderToText(d.Order), "a|b|c");
}

// ---------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------

TEST(SettingsContainerCore, ReadersFallBack) {
  TSettingsContainerCore c;
  c.AddTab("A", "a", -1, false, false);
  // Requesting id 2 in an empty list leaves records 0 and 1 as gaps for the checks below.
  const int32_t e = c.AddEdit(0, "e", "5", 2);
  // The fallback is used for ids outside the list, here -1 and 3. A gap record does exist, so it
  // answers with its own empty text and zero instead.
  EXPECT_EQ(c.GetValueText(-1, "def"), "def");
  EXPECT_EQ(c.GetValueText(3, "def"), "def");
  EXPECT_EQ(c.GetValueText(0, "def"), "");  // a gap record
  EXPECT_EQ(c.GetValueInt(1, 7), 0);
  EXPECT_TRUE(c.GetValueBool(9, true));
  // Typed readers also check the range. The number 5 is a valid size unit but not a valid
  // alignment, aspect ratio format or resolution unit, so only the size reader uses it.
  EXPECT_EQ(c.GetValueAlignment(e, taCenter), taCenter);  // 5 is no alignment
  EXPECT_EQ(c.GetValueSizeType(e, sizeTypeKB), sizeTypeTB);
  EXPECT_EQ(c.GetValueAspectRatioFormat(e, 1), 1);
  EXPECT_EQ(c.GetValueResolutionUnit(e, 0), 0);
  // The number passed along is 0, but the core derives 7 from the text.
  c.ControlValueChange(e, TSettingsContainerValue{"7", 0, 0});
  EXPECT_EQ(c.GetValueSizeType(e, sizeTypeKB), sizeTypeBestUnit);
  c.ControlValueChange(e, TSettingsContainerValue{"4", 0, 0});
  EXPECT_EQ(c.GetValueResolutionUnit(e, 0), 4);
}

TEST(SettingsContainerCore, ReadOrderAsIntIDsOnlyActive) {
  TSettingsContainerCore c;
  for (int i = 0; i < 4; ++i) c.AddTab("T" + std::to_string(i), "", -1, false, false);
  // The last argument is true because the numbers of these items are tab ids, which lets the
  // reader ask whether a tab is active.
  const int32_t tabs = c.AddOrderedIDList(0, "cols", true);
  std::vector<int32_t> items;
  for (int32_t t : {3, 0, 2, 1}) items.push_back(c.AddOrderedIDListItemById(0, tabs, t, "k" + std::to_string(t), -1));
  c.SetTabActive(0, true);
  c.SetTabActive(1, true);
  c.SetTabActive(3, true);
  TIntArray ids;
  c.ReadOrderAsIntIDs(tabs, false, ids);
  // Without the filter, the numbers of all items come back in list order, whether their tabs are
  // active or not.
  EXPECT_EQ(ids, (TIntArray{3, 0, 2, 1}));
  // The call replaces the contents of the array instead of appending: it held four numbers before
  // and holds two afterwards.
  c.ReadOrderAsIntIDs(tabs, true, ids);
  EXPECT_EQ(ids, (TIntArray{3, 1}));

  const int32_t plain = c.AddOrderedIDList(0, "plain", false);
  c.AddOrderedIDListItemById(0, plain, 5, "p", -1);
  TRecordingDialogService dialogs;
  // While this scope lives, messages go to the recorder instead of opening a dialog that would
  // block the test.
  TScopedDialogService scope(dialogs);
  c.ReadOrderAsIntIDs(plain, true, ids);
  // A list whose items are not tabs cannot be filtered by activity. The call empties the array and
  // reports this through a dialog.
  EXPECT_TRUE(ids.empty());
  ASSERT_EQ(dialogs.Calls.size(), 1u);
  EXPECT_NE(dialogs.Calls[0].Text.find("ReadOrderAsIntIDs - General - not implemented"), std::string::npos);
  c.ReadOrderAsIntIDs(items[0], false, ids);
  EXPECT_TRUE(ids.empty());
}

// ---------------------------------------------------------------------------
// Changes and events
// ---------------------------------------------------------------------------

TEST(SettingsContainerCore, ValueChangeEventsFollowTheActiveTabRule) {
  TSettingsContainerCore c;
  c.AddTab("Label", "l", -1, false, false, scTabTypeLabel);
  c.AddTab("Off", "off", -1, false, false, scTabTypeCheckBox);
  // The last argument lets this tab report value changes even while it is inactive.
  c.AddTab("OffButReported", "r", -1, false, false, scTabTypeCheckBox, 0, 0, false, false, true);
  const int32_t inLabel = c.AddEdit(0, "a", "1");
  const int32_t inOff = c.AddEdit(1, "b", "1");
  const int32_t inReported = c.AddEdit(2, "c", "1");
  std::vector<TEvent> events;
  c.OnCustomTabValueChange = [&](TSettingsContainerCore&, int32_t AId, const std::string& AText, int32_t AInt,
                                 double) { events.push_back({AId, AText, AInt}); };
  const struct {
    int32_t Id;
    bool OnlyIfActive;
    bool Fires;
  } cases[] = {
      {inLabel, true, true}, {inOff, true, false}, {inReported, true, true}, {inOff, false, true},
  };
  for (const auto& test : cases) {
    events.clear();
    c.SetExecuteValueChangeOnlyIfTabActive(test.OnlyIfActive);
    // The number is passed as 0 and must be derived from the trimmed text. It is checked for every
    // case, since a suppressed event must not keep the value from being stored.
    c.ControlValueChange(test.Id, TSettingsContainerValue{"  12 ", 0, 0});
    EXPECT_EQ(events.size(), test.Fires ? 1u : 0u) << test.Id << " " << test.OnlyIfActive;
    EXPECT_EQ(c.GetValueText(test.Id, ""), "  12 ");
    EXPECT_EQ(c.GetValueInt(test.Id, -1), 12);
    EXPECT_TRUE(c.Control(test.Id).Modified);
  }
  c.ControlValueChange(inLabel, TSettingsContainerValue{"letters", 0, 0});
  // This differs from loading, where the same kind of text gives 0: here the declared default of 1
  // is used.
  EXPECT_EQ(c.GetValueInt(inLabel, -1), 1);  // typed non-numbers give the default number
}

TEST(SettingsContainerCore, RadioButtonReportsItsGroup) {
  TSettingsContainerCore c;
  c.AddTab("Structure", "structure", -1, false, false, scTabTypeLabel);
  c.AddControl(sckLabel, 0, -1, "", false, "", 16, 0, "", false);
  const int32_t group = c.AddRadioGroup(0, "format", 0, 17);
  c.AddRadioButtonById(0, group, 0, "flat", -1);
  const int32_t level = c.AddRadioButtonById(0, group, 3, "fromfolderlevel", -1);
  std::vector<TEvent> events;
  c.OnCustomTabValueChange = [&](TSettingsContainerCore&, int32_t AId, const std::string& AText, int32_t AInt,
                                 double) { events.push_back({AId, AText, AInt}); };
  c.ControlValueChange(level, std::nullopt);  // became unchecked: no value
  EXPECT_TRUE(events.empty());
  // The button reports its own checked state, but the event names the group. It carries the
  // button's key and its number, 3, instead of "1" and 1.
  c.ControlValueChange(level, TSettingsContainerValue{"1", 1, 0});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Id, 17);
  EXPECT_EQ(events[0].Text, "fromfolderlevel");
  EXPECT_EQ(events[0].Int, 3);
  TDocINI doc;
  c.SaveToINI(doc);
  EXPECT_EQ(doc.ReadString("structure", "format", ""), "fromfolderlevel");
  // Reset puts the group back to 0 first, so the 3 below can only come from finding the button by
  // its saved key.
  c.ResetToDefaults();
  c.LoadFromINI(doc);
  EXPECT_EQ(c.GetValueInt(group, -1), 3);
}

TEST(SettingsContainerCore, CheckBoxTabsReportActivationOnceControlsExist) {
  TSettingsContainerCore c;
  c.AddTab("A", "a", -1, false, false);
  std::vector<std::pair<int32_t, bool>> events;
  c.OnTabActivationChange = [&](TSettingsContainerCore&, int32_t ATab, bool AState) {
    events.emplace_back(ATab, AState);
  };
  // Before CreateControls the change takes effect, and also opens the tab, but no event is raised.
  c.TabCheckBoxChanged(0, true);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(c.Tab(0).TabOpen);
  c.CreateControls();
  // With this option off, the check box no longer moves the open state, so the tab stays open
  // after it is unticked.
  c.SetOpenWithCheckBox(false);
  c.TabCheckBoxChanged(0, false);
  EXPECT_EQ(events, (std::vector<std::pair<int32_t, bool>>{{0, false}}));
  EXPECT_TRUE(c.Tab(0).TabOpen);
  c.LoadFromINI(Doc("[a]\r\nactive=1\r\nopen=1\r\n"));  // loading reports nothing
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(c.Tab(0).TabActive);
}

TEST(SettingsContainerCore, AdaptersPushValuesSilently) {
  TSettingsContainerCore c;
  TDemoDeclaration d;
  d.Declare(c);
  auto adapter = std::make_shared<TRecordingAdapter>();
  adapter->EchoOnPush = true;
  // Adapters are registered per control kind. The sample page has two controls of this kind, so
  // two pushes are expected.
  c.SetKindAdapter(sckEdit, adapter);
  int events = 0;
  c.OnCustomTabValueChange = [&](TSettingsContainerCore&, int32_t, const std::string&, int32_t, double) { ++events; };
  c.LoadFromINI(Doc("[general]\r\npath_max_len=40\r\n"));
  EXPECT_TRUE(adapter->Pushes.empty());  // nothing is pushed before the controls exist
  c.CreateControls();
  ASSERT_EQ(adapter->Pushes.size(), 2u);
  // Pushes follow the control ids, and the first one carries the loaded "40" instead of the
  // declared "65".
  EXPECT_EQ(adapter->Pushes[0].Id, d.PathMaxLen);
  EXPECT_EQ(adapter->Pushes[0].Text, "40");
  EXPECT_EQ(adapter->Pushes[1].Id, d.Len);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(c.GetValueText(d.PathMaxLen, ""), "40");  // the echo was ignored
  // A second call does nothing, so the values are not pushed twice.
  c.CreateControls();
  EXPECT_EQ(adapter->Pushes.size(), 2u);

  // Clears the Modified flags left by loading, so the last check shows that rearranging does not
  // set one.
  c.ResetToDefaults();
  c.OrderedListRearranged(d.Order, {d.ItemC, d.ItemB, d.ItemA});
  EXPECT_EQ(events, 1);  // whatever the tab's state
  EXPECT_EQ(c.OrderToText(d.Order), "c|b|a");
  EXPECT_FALSE(c.Control(d.Order).Modified);
}

// ---------------------------------------------------------------------------
// The widget
// ---------------------------------------------------------------------------

TEST(SettingsContainerWidget, HeaderControlsAndScrollArea) {
  TSettingsContainer sc;
  EXPECT_EQ(sc.size(), QSize(150, 300));
  EXPECT_EQ(sc.ScrollBox()->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(sc.ScrollBox()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_TRUE(sc.ScrollBox()->widgetResizable());
  sc.AddTab("Group", "", -1, false, false, scTabTypeLabel, 1, 1);
  sc.AddTab("Inner", "inner", -1, false, false, scTabTypeCheckBox);
  sc.EndSubTabs();
  sc.AddTab("Heading", "", -1, false, false, scTabTypeHeader);
  // The option control depends on the tab type: a group head gets an image check box, an ordinary
  // tab a button, and a header tab nothing.
  EXPECT_NE(dynamic_cast<TImageCheckBox*>(sc.TabOptionControl(0)), nullptr);
  EXPECT_TRUE(static_cast<TImageCheckBox*>(sc.TabOptionControl(0))->Checked());
  auto* button = dynamic_cast<TPaddingButton*>(sc.TabOptionControl(1));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->objectName(), "bt_tab1");
  EXPECT_EQ(button->text(), "Options");
  EXPECT_GE(button->width(), 75);
  EXPECT_EQ(sc.TabOptionControl(2), nullptr);
  // Inner tabs are placed inside the group's content panel, so closing the group hides them along
  // with it.
  EXPECT_EQ(sc.TabOuterPanel(1)->parentWidget(), sc.TabContentPanel(0));
  EXPECT_EQ(sc.TabContentPanel(1)->Color(), 0x00FFFFFFu);
  EXPECT_EQ(sc.TabContentPanel(0)->Color(), clDefault);
  // Buttons that already exist take the new caption at once.
  sc.SetStrCaptionOptionButtons("More");
  EXPECT_EQ(button->text(), "More");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(sc.Tab(1).TabOpen);
  static_cast<TImageCheckBox*>(sc.TabOptionControl(0))->SetChecked(false);
  EXPECT_FALSE(sc.Tab(0).TabOpen);
  // The window is never shown, so isVisible() would be false in any case. isVisibleTo() asks
  // whether the panel would be visible if its parent were.
  EXPECT_FALSE(sc.TabContentPanel(0)->isVisibleTo(sc.TabOuterPanel(0)));
  // A click on a header label or a group head's header toggles the tab;
  // the image check box follows.
  QTest::mouseClick(sc.TabHeaderControl(0), Qt::LeftButton);
  EXPECT_TRUE(sc.Tab(0).TabOpen);
  EXPECT_TRUE(static_cast<TImageCheckBox*>(sc.TabOptionControl(0))->Checked());
  // The click goes to the corner of the panel, to hit the panel itself and not the label on it.
  QTest::mouseClick(sc.TabHeaderPanel(0), Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_FALSE(sc.Tab(0).TabOpen);
  QTest::mouseClick(sc.TabHeaderControl(2), Qt::LeftButton);
  EXPECT_TRUE(sc.Tab(2).TabOpen);
  sc.SetTabCaption(1, "Renamed");
  EXPECT_EQ(static_cast<QCheckBox*>(sc.TabHeaderControl(1))->text(), "Renamed");
  sc.SetTabVisible(2, false);
  EXPECT_FALSE(sc.TabOuterPanel(2)->isVisibleTo(&sc));
}

TEST(SettingsContainerWidget, ClickingTheHeaderCheckBoxOpensWithOpenWithCheckBox) {
  // Runs the same click with both settings. Only the open state may differ; the activation and its
  // event must not.
  for (const bool openWith : {true, false}) {
    TSettingsContainer sc;
    sc.SetOpenWithCheckBox(openWith);
    for (int i = 0; i < 4; ++i) sc.AddTab("Tab " + std::to_string(i), "t" + std::to_string(i), -1, false, false);
    sc.CreateControls();
    std::vector<std::pair<int32_t, bool>> events;
    sc.OnTabActivationChange = [&](TSettingsContainerCore&, int32_t ATab, bool AState) {
      events.emplace_back(ATab, AState);
    };
    sc.show();
    // The check box is found by its object name, which is "cb_tab" followed by the tab id.
    auto* box = sc.findChild<QCheckBox*>("cb_tab3");
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(sc.Tab(3).TabActive);
    EXPECT_EQ(sc.Tab(3).TabOpen, openWith);
    EXPECT_EQ(events, (std::vector<std::pair<int32_t, bool>>{{3, true}}));
    sc.SetTabActive(3, false);  // code moves the box along, as a click would
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(events.size(), 2u);
    // The tab is closed in both runs: with the option on, deactivating it closes it, and with the
    // option off it was never opened.
    EXPECT_FALSE(sc.Tab(3).TabOpen);
  }
}

TEST(SettingsContainerWidget, WheelScrollsATenthOfTheDelta) {
  TSettingsContainer sc;
  // A small window with thirty open tabs gives a scroll range large enough that the steps below do
  // not hit either end.
  sc.resize(200, 120);
  for (int i = 0; i < 30; ++i) sc.AddTab("Tab " + std::to_string(i), "", -1, false, false, scTabTypeCheckBox, 0, 1);
  sc.show();
  // The layout must run first, because the scroll bar has no usable range before that.
  QApplication::processEvents();
  QScrollBar* bar = sc.ScrollBox()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(20);
  QWidget* target = sc.TabHeaderPanel(0);
  QWheelEvent down(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  // The event is sent to a tab's header panel and not to the scroll area, so it has to find its
  // way there. A delta of -120 moves the bar down by 12, from 20 to 32.
  QApplication::sendEvent(target, &down);
  EXPECT_EQ(bar->value(), 32);
  QWheelEvent up(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 55), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(sc.TabOptionControl(1), &up);
  EXPECT_EQ(bar->value(), 27);  // 55 / 10 truncates to 5
}

TEST(SettingsContainerWidget, ControlChangedReadsThroughTheAdapter) {
  TSettingsContainer sc;
  sc.AddTab("General", "general", -1, false, false, scTabTypeLabel);
  const int32_t edit = sc.AddEdit(0, "e", "1");
  auto adapter = std::make_shared<TRecordingAdapter>();
  adapter->Shown[edit] = {" 33", 0, 0};
  sc.SetKindAdapter(sckEdit, adapter);
  QWidget control;
  // The tag is the only link between a widget and its control id. ControlChanged reads the id from
  // it, asks the adapter of that kind for the value and stores the result.
  SetSettingsContainerTag(&control, edit);
  sc.ControlChanged(&control);
  EXPECT_EQ(sc.GetValueText(edit, ""), " 33");
  EXPECT_EQ(sc.GetValueInt(edit, -1), 33);
  QWidget untagged;
  // A widget without a tag gives -1. Reports from it and from a null pointer are ignored, so the
  // stored value stays.
  EXPECT_EQ(SettingsContainerTag(&untagged), -1);
  sc.ControlChanged(&untagged);
  sc.ControlChanged(nullptr);
  EXPECT_EQ(sc.GetValueText(edit, ""), " 33");
}
