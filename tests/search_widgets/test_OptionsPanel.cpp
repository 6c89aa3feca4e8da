// The options panel: which boxes are checked, the three layouts, the column
// widths and the change event.
#include "controls/CheckBoxML.h"
#include "search/OptionsPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>

#include <algorithm>
#include <string>
#include <vector>

using namespace tally;

namespace {

// Sets up the options panel through its properties and inspects the check boxes it builds. Option
// texts are split into captions, each caption gets a box, and the checked ones are read back as a
// list or as one joined string. Tests that compare positions show the panel and run the event loop
// first, since Qt lays the boxes out only then. The state helper reads every option's Control, so
// it must be used only on panels whose options all have a box.
std::vector<bool> CheckedStates(const TOptionsPanel& APanel) {
  std::vector<bool> states;
  for (const TOptionsPanelOption& option : APanel.Options()) states.push_back(option.Control->isChecked());
  return states;
}

TEST(OptionsPanelTest, CheckedOptionsCompareWithCase) {
  TOptionsPanel panel;
  // A comma and a semicolon both separate options, and blanks around them are trimmed. The first
  // argument names the options to check.
  panel.SetOptions("png", "JPG, PNG;GIF");
  ASSERT_EQ(panel.Options().size(), 3u);
  EXPECT_EQ(panel.Options()[1].Caption, "PNG");
  EXPECT_EQ(panel.Options()[1].StrID, "PNG");
  EXPECT_EQ(CheckedStates(panel), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(panel.GetOptionsText(","), "");

  TOptionsPanel second;
  // The empty part between the two semicolons adds no box, and the checked list is trimmed in the
  // same way.
  second.SetOptions(" PNG ;", " JPG, PNG;;GIF ");
  EXPECT_EQ(CheckedStates(second), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(second.GetOptionsText(","), "PNG");
  second.Options()[2].Control->setChecked(true);
  EXPECT_EQ(second.GetCheckedOptions(), (TStrArray{"PNG", "GIF"}));
  EXPECT_EQ(second.GetOptionsText(" | "), "PNG | GIF");
}

TEST(OptionsPanelTest, RowsOfColumnsAndTheirWidths) {
  TOptionsPanel panel;
  panel.SetColumns(3);
  panel.SetOptions("", "A,B,C,D,E,F,G");
  panel.resize(300, 100);
  panel.show();
  QApplication::processEvents();
  // Rows of 3, 3 and 1 boxes, each row its own panel.
  std::vector<QWidget*> rows;
  std::vector<int> perRow;
  for (const TOptionsPanelOption& option : panel.Options()) {
    QWidget* row = option.Control->parentWidget();
    ASSERT_NE(row, &panel);
    // A change of parent starts a new row. Comparing with the last row alone is enough because the
    // options come in row order; a row met twice would spoil the counts.
    if (rows.empty() || rows.back() != row) {
      rows.push_back(row);
      perRow.push_back(0);
    }
    ++perRow.back();
    EXPECT_EQ(option.Control->minimumWidth(), 97);  // 300 / 3 - 3
  }
  EXPECT_EQ(perRow, (std::vector<int>{3, 3, 1}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_LT(rows[0]->y(), rows[1]->y());
  EXPECT_LT(rows[1]->y(), rows[2]->y());
  // Boxes of one column line up.
  EXPECT_EQ(panel.Options()[1].Control->x(), panel.Options()[4].Control->x());
  EXPECT_LT(panel.Options()[0].Control->x(), panel.Options()[1].Control->x());

  // The width asked for comes from the boxes, not from the last resize.
  int widest = 0;
  for (const TOptionsPanelOption& option : panel.Options())
    widest = std::max(widest, option.Control->sizeHint().width());
  EXPECT_EQ(panel.sizeHint().width(), 3 * widest);

  // A fixed width wins over the shared one.
  TOptionsPanel fixed;
  fixed.SetColumns(3);
  fixed.SetFixedControlWidth(120);
  fixed.SetOptions("", "A,B");
  fixed.resize(300, 100);
  // The shared width would again be 97, so 120 can only come from the fixed setting.
  EXPECT_EQ(fixed.Options()[0].Control->minimumWidth(), 120);
}

TEST(OptionsPanelTest, OneColumnStacksAndNoColumnsMakeOneRow) {
  struct Case {
    int columns;
    bool stacked;
  };
  for (const Case& c : {Case{1, true}, Case{0, false}, Case{-2, false}}) {
    TOptionsPanel panel;
    panel.SetColumns(c.columns);
    panel.SetOptions("", "One,Two,Three");
    panel.resize(400, 200);
    panel.show();
    QApplication::processEvents();
    // A negative count is stored as 0, so -2 gives the one-row layout.
    EXPECT_EQ(panel.Columns(), c.columns < 0 ? 0 : c.columns);
    const QWidget* a = panel.Options()[0].Control;
    const QWidget* b = panel.Options()[1].Control;
    // Unlike the three-column layout, these two put the boxes straight into the panel, with no row
    // widget between.
    EXPECT_EQ(a->parentWidget(), &panel);
    if (c.stacked) {
      EXPECT_EQ(a->x(), b->x()) << c.columns;
      EXPECT_LT(a->y(), b->y()) << c.columns;
    } else {
      EXPECT_EQ(a->y(), b->y()) << c.columns;
      EXPECT_LT(a->x(), b->x()) << c.columns;
    }
  }
}

TEST(OptionsPanelTest, ChangeFiresOncePerToggleAndARefillDropsTheOldBoxes) {
  TOptionsPanel panel;
  panel.SetColumns(2);
  std::vector<TOptionsPanel*> senders;
  panel.OnChange = [&senders](TOptionsPanel* ASender) { senders.push_back(ASender); };
  panel.SetOptions("B", "A,B,C");
  EXPECT_TRUE(senders.empty());  // building reports nothing
  panel.Options()[0].Control->click();
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], &panel);
  // A was checked after B, yet comes first: the text follows the order of the options.
  EXPECT_EQ(panel.GetOptionsText(","), "A,B");

  panel.SetOptions("Y", "X,Y");
  // The count is taken without running the event loop, so the old boxes must be gone by the time
  // SetOptions returns; otherwise there would be 3 + 2 = 5.
  EXPECT_EQ(panel.findChildren<TCheckBoxML*>().size(), 2);
  EXPECT_EQ(panel.GetOptionsText(","), "Y");
  panel.Options()[0].Control->click();
  // The handler outlives the refill, and the new box is connected once: one click, one more call.
  EXPECT_EQ(senders.size(), 2u);
  EXPECT_EQ(panel.GetOptionsText(","), "X,Y");

  TOptionsPanelOptions options;
  // The function returns the index of the new entry. Kind 1 is not the check box kind, so that
  // entry gets no Control, and its checked flag does not bring "NONE" into the checked options.
  EXPECT_EQ(AddOptionsPanelOption(options, kOptionKindCheckBox, "Text files", true, 7, "TXT"), 0);
  EXPECT_EQ(AddOptionsPanelOption(options, 1, "not a box", true, 8, "NONE"), 1);
  panel.SetOptionArray(options);
  EXPECT_EQ(panel.findChildren<TCheckBoxML*>().size(), 1);
  EXPECT_EQ(panel.Options()[1].Control, nullptr);
  EXPECT_EQ(panel.Options()[0].Control->text(), QStringLiteral("Text files"));
  EXPECT_EQ(panel.GetCheckedOptions(), (TStrArray{"TXT"}));
}

}  // namespace
