// The padding button, the edit with button, the word-wrapping boxes and the
// collapsible panel.
#include "controls/CheckBoxML.h"
#include "controls/CollapsiblePanel.h"
#include "controls/EditWithButton.h"
#include "controls/PaddingButton.h"
#include "controls/RadioButtonML.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace tally {
namespace {

// The button asks for its caption plus 24 px in width and 6 px in height. A vertical padding
// counts twice, above and below: setting it to 2 turns the 6 into 4.
TEST(PaddingButton, AsksForTheCaptionPlusThePaddings) {
  TPaddingButton button(QStringLiteral("OK"));
  const QFontMetrics metrics(button.font());
  const int okWidth = metrics.size(Qt::TextShowMnemonic, "OK").width();
  EXPECT_EQ(button.sizeHint(), QSize(okWidth + 24, metrics.height() + 6));
  button.SetPaddingVertical(2);
  EXPECT_EQ(button.sizeHint().height(), metrics.height() + 4);
  button.setText(QStringLiteral("&Save"));  // the mnemonic marker takes no room
  EXPECT_EQ(button.sizeHint().width(), metrics.size(Qt::TextShowMnemonic, "&Save").width() + 24);
}

// The event is tied to a change of the value, whether it comes from SetValue or from typing, so
// writing the same path again must not raise it.
TEST(EditWithButton, ValueWritesRaiseOnChangeOnceAndTheButtonItsClick) {
  TEditWithButton edit;
  int changes = 0;
  int clicks = 0;
  edit.OnChange = [&](TEditWithButton&) { ++changes; };
  edit.OnButtonClick = [&](TEditWithButton&) { ++clicks; };
  edit.SetValue("/home/a b");
  EXPECT_EQ(changes, 1);
  edit.SetValue("/home/a b");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit.EditBox()->toolTip().toStdString(), "/home/a b");
  edit.ButtonControl()->click();
  EXPECT_EQ(clicks, 1);
  // Setting a text leaves the cursor at its end, so the typed "x" is appended and counts as the
  // second change.
  QTest::keyClicks(edit.EditBox(), "x");
  EXPECT_EQ(edit.Value(), "/home/a bx");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(edit.focusProxy(), edit.EditBox());
}

// The usable width is the given width less the 14 px of "ww". In the second check 63 px hold 9
// characters: "aa bb cc" needs 8, a fourth word would need 11. Eight words thus fill three lines,
// 48 px. One line of 16 px does not lower the 20 px passed in.
TEST(CheckBoxML, PreferredHeightFollowsTheWrappedLines) {
  const TFixedPitchMeasurer m;  // 7 px a character, 16 px a line; "ww" is 14
  // fits: 10 characters (70 px) in 114 - 14 = 100 px
  EXPECT_EQ(WordWrapPreferredHeight("aaaa bbbbb", 114, 20, true, m), 20);
  // three short words per line at most: 3 lines of 16 px
  EXPECT_EQ(WordWrapPreferredHeight("aa bb cc dd ee ff gg hh", 14 + 63, 20, true, m), 48);
  // Without word wrap, or with an empty caption, the height passed in comes back unchanged,
  // however narrow the box is.
  EXPECT_EQ(WordWrapPreferredHeight("aa bb cc dd ee ff gg hh", 14 + 63, 20, false, m), 20);
  EXPECT_EQ(WordWrapPreferredHeight("", 10, 20, true, m), 20);
}

TEST(CheckBoxML, LineBreaksBecomeBlanksOnlyWithWordWrap) {
  EXPECT_EQ(NormalizeWordWrapCaption("one\r\ntwo"), "one two");
  EXPECT_EQ(NormalizeWordWrapCaption("a  b"), "a  b");  // no break: left alone
  // Three breaks become three blanks, and a single pass turns the first pair into one and keeps
  // the third, which leaves two.
  EXPECT_EQ(NormalizeWordWrapCaption("a\n\n\nb"), "a  b");  // one pass of folding
  TCheckBoxML box;
  box.SetCaption("one\r\ntwo");
  EXPECT_EQ(box.Caption(), "one two");
  box.SetWordWrap(false);
  box.SetCaption("one\ntwo");
  EXPECT_EQ(box.Caption(), "one\ntwo");
  // Turning word wrap on also converts a caption that is already set, so the order of the two
  // calls does not matter.
  box.SetWordWrap(true);
  EXPECT_EQ(box.Caption(), "one two");
}

TEST(CheckBoxML, ANarrowBoxGrowsTallerAndTheWholeRectToggles) {
  TCheckBoxML box("a caption that is far too long for a narrow box of this width");
  EXPECT_TRUE(box.hasHeightForWidth());
  EXPECT_GT(box.heightForWidth(80), box.heightForWidth(2000));
  box.resize(80, box.heightForWidth(80));
  box.show();
  // The click lands near the lower right corner, away from the check mark, and must toggle the box
  // all the same.
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(75, box.height() - 2));
  EXPECT_TRUE(box.isChecked());
  TRadioButtonML radio("radio");
  EXPECT_NE(dynamic_cast<QRadioButton*>(&radio), nullptr);
}

TEST(CollapsiblePanel, ClosingShrinksToTheHeaderAndAnOwnTabIsAdopted) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* panel = new TCollapsiblePanel(&window);
  // The tab is created as a child of the panel before the panel is shown. The panel must take it
  // over and not add a second one, which the count of children below confirms.
  auto* own = new TCollapsiblePanelTab(panel);
  own->setMinimumHeight(80);
  layout->addWidget(panel);
  // The stretch takes up the spare height of the window, so the panel can shrink when it closes.
  layout->addStretch(1);
  window.resize(300, 400);
  window.show();
  EXPECT_EQ(panel->Tab(), own);
  EXPECT_FALSE(own->MadeByPanel());
  int tabs = 0;
  for (QObject* child : panel->children()) tabs += dynamic_cast<TCollapsiblePanelTab*>(child) != nullptr;
  EXPECT_EQ(tabs, 1);
  // Layout changes are handled through the event loop, so pending events are processed before a
  // height is read, here and after closing.
  QApplication::processEvents();
  const int openHeight = panel->height();
  panel->SetOpen(false);
  QApplication::processEvents();
  EXPECT_EQ(panel->height(), panel->HeaderPanel()->sizeHint().height());
  EXPECT_LT(panel->height(), openHeight);
  EXPECT_FALSE(panel->OpenCheckBox()->Checked());
  QTest::mouseClick(panel->HeaderPanel(), Qt::LeftButton);  // a press on the header opens it again
  EXPECT_TRUE(panel->Open());
}

TEST(CollapsiblePanel, MakesItsOwnTabWhenNoneIsGiven) {
  TCollapsiblePanel panel;
  panel.SetCaption("Include");
  panel.SetCaptionBorderSpacingLeft(5);
  ASSERT_NE(panel.Tab(), nullptr);
  EXPECT_TRUE(panel.Tab()->MadeByPanel());
  EXPECT_TRUE(panel.CaptionLabel()->font().bold());
  // Open state and check box are linked both ways: the test above closes the panel and reads the
  // box, this one unchecks the box and reads the panel.
  panel.OpenCheckBox()->SetChecked(false);  // the arrow closes the panel
  EXPECT_FALSE(panel.Open());
}

}  // namespace
}  // namespace tally
