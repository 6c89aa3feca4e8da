// The colour edit: values written by code, typing, pasting and the colour
// dialog.
#include "controls/ColorEdit.h"

#include "controls/QKLGraphicsHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace tally {
namespace {

// Colours are compared in TColor form, where red sits in the lowest byte and blue in the third,
// the reverse of the RRGGBB order in the text.
TColor TextColor(const TColorEdit& AEdit) { return QColorToColor(AEdit.EditBox()->palette().color(QPalette::Text)); }
TColor BoxColor(const TColorEdit& AEdit) { return QColorToColor(AEdit.EditBox()->palette().color(QPalette::Base)); }

TEST(ColorEdit, CodeWritesSetTheColourWithoutOnChange) {
  TColorEdit edit;
  int changes = 0;
  edit.OnChange = [&](TColorEdit&) { ++changes; };
  EXPECT_EQ(edit.ColorAsTColor(), clWhite);
  EXPECT_EQ(edit.EditBox()->text().toStdString(), "#FFFFFF");

  // Blanks around the digits, lower case and a missing "#" are all accepted. Red FF, green 80 and
  // blue 00 become 0x000080FF.
  edit.SetColorAsHexColor(" ff8000 ");
  EXPECT_EQ(edit.ColorAsTColor(), 0x000080FFu);
  EXPECT_EQ(edit.EditBox()->text().toStdString(), "#FF8000");
  EXPECT_EQ(edit.ColorAsHexColor(), "FF8000");
  EXPECT_EQ(TextColor(edit), clBlack);
  EXPECT_EQ(BoxColor(edit), 0x000080FFu);

  // Only the red byte is set, so the text reads #800000, and the text colour turns white to stay
  // readable on the dark box.
  edit.SetColorAsTColor(0x00000080);  // dark red
  EXPECT_EQ(TextColor(edit), clWhite);
  EXPECT_EQ(edit.EditBox()->text().toStdString(), "#800000");

  // A rejected text must leave the last valid colour, here dark red, instead of falling back to
  // white.
  for (const char* bad : {"#", "GG0000", "12345", "1234567", ""}) {
    edit.SetColorAsHexColor(bad);
    EXPECT_EQ(edit.ColorAsTColor(), 0x00000080u) << bad;
  }
  EXPECT_EQ(changes, 0);
}

TEST(ColorEdit, TypingTakesHexDigitsAndTheSixthRaisesOneChange) {
  TColorEdit edit;
  int changes = 0;
  edit.OnChange = [&](TColorEdit&) { ++changes; };
  QLineEdit* box = edit.EditBox();
  // With everything selected, an accepted key would replace the whole text, so the unchanged text
  // shows that both keys were refused.
  box->selectAll();
  QTest::keyClicks(box, "#G");  // neither is a hexadecimal digit
  EXPECT_EQ(box->text().toStdString(), "#FFFFFF");
  EXPECT_EQ(changes, 0);
  box->selectAll();
  // Five digits replace the selected text, "#" included, but are no colour yet. The sixth
  // completes the colour and puts the "#" back.
  QTest::keyClicks(box, "00ff0");
  EXPECT_EQ(box->text().toStdString(), "00ff0");
  EXPECT_EQ(edit.ColorAsTColor(), clWhite);
  EXPECT_EQ(changes, 0);
  QTest::keyClicks(box, "0");
  EXPECT_EQ(edit.ColorAsTColor(), 0x0000FF00u);
  EXPECT_EQ(box->text().toStdString(), "#00FF00");
  EXPECT_EQ(changes, 1);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text().toStdString(), "#00FF0");
  EXPECT_EQ(edit.ColorAsTColor(), 0x0000FF00u);
  EXPECT_EQ(changes, 1);
}

TEST(ColorEdit, PasteWithCtrlAndThePickedColour) {
  TColorEdit edit;
  int changes = 0;
  edit.OnChange = [&](TColorEdit&) { ++changes; };
  QApplication::clipboard()->setText(QStringLiteral("#0000FF"));
  edit.EditBox()->selectAll();
  // A paste brings six digits at once and still counts as one change.
  QTest::keyClick(edit.EditBox(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.ColorAsTColor(), 0x00FF0000u);
  EXPECT_EQ(changes, 1);

  TColor offered = 0;
  // AColor goes in as the current colour and comes out as the picked one. It is taken over only
  // when the handler returns true.
  edit.OnPickColor = [&](TColorEdit&, TColor& AColor) {
    offered = AColor;
    AColor = 0x00123456;
    return true;
  };
  edit.ButtonControl()->click();
  EXPECT_EQ(offered, 0x00FF0000u);
  EXPECT_EQ(edit.ColorAsTColor(), 0x00123456u);
  EXPECT_EQ(changes, 2);
  edit.OnPickColor = [](TColorEdit&, TColor&) { return false; };
  edit.ButtonControl()->click();
  EXPECT_EQ(edit.ColorAsTColor(), 0x00123456u);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(ColorEditAcceptsChar(QChar('x'), true));
  EXPECT_FALSE(ColorEditAcceptsChar(QChar('x'), false));
}

}  // namespace
}  // namespace tally
