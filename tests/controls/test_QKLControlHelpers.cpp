#include "controls/QKLControlHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tally;

namespace {

const TFixedPitchMeasurer kFixed;  // 7 px per character, 16 px per line

// Texts "@N" measure N pixels; the rest as the fixed-pitch font.
class TNamedWidthMeasurer : public TFixedPitchMeasurer {
 public:
  int TextWidth(std::string_view AText) const override {
    if (AText.size() > 1 && AText[0] == '@') return std::stoi(std::string(AText.substr(1)));
    return TFixedPitchMeasurer::TextWidth(AText);
  }
};
const TNamedWidthMeasurer kNamed;

// A text of AWidth pixels in the fixed-pitch font (AWidth a multiple of 7).
std::string TextOfWidth(int AWidth) { return std::string(static_cast<size_t>(AWidth / 7), 'x'); }

TRuntimeDialogGeometry Geometry(TRuntimeDialogKind AKind, const std::string& AText,
                                const std::string& AFirst = "OK", const std::string& ASecond = "",
                                const std::string& AThird = kNoneMarker) {
  TRuntimeDialogLayoutInput input;
  input.Kind = AKind;
  input.Text = AText;
  input.FirstCaption = AFirst;
  input.SecondCaption = ASecond;
  input.ThirdCaption = AThird;
  input.ControlHeight = 23;
  return ComputeRuntimeDialogGeometry(input, kNamed);
}

}  // namespace

TEST(RuntimeDialogGeometry, ClientWidthFromLinesItemsAndMinimums) {
  EXPECT_EQ(Geometry(rdkInputEdit, "@100").ClientWidth, 300);
  EXPECT_EQ(Geometry(rdkQuestion, "@100", "Yes", "No").ClientWidth, 350);
  EXPECT_EQ(Geometry(rdkMessage, "@100").ClientWidth, 330);
  // The widest line of several counts, plus 50.
  EXPECT_EQ(Geometry(rdkMessage, "@20\r\n@400\r\n@30").ClientWidth, 450);
  EXPECT_EQ(Geometry(rdkInputEdit, "@400").ClientWidth, 450);
  EXPECT_EQ(Geometry(rdkQuestion, "@400", "Yes", "No").ClientWidth, 450);
  // A 500-px item of a drop-down list gives 580.
  TRuntimeDialogLayoutInput combo;
  combo.Kind = rdkInputCombo;
  combo.Text = "Pick";
  combo.FirstCaption = "OK";
  combo.Items = {"a", "@500", "@20"};
  EXPECT_EQ(ComputeRuntimeDialogGeometry(combo, kNamed).ClientWidth, 580);
}

TEST(RuntimeDialogGeometry, QuestionTextWrapsAt80CharactersMessageDoesNot) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word ";  // 150 characters
  const TRuntimeDialogGeometry question = Geometry(rdkQuestion, words, "Yes", "No");
  EXPECT_GE(question.Lines.size(), 2u);
  for (const std::string& line : question.Lines) EXPECT_LE(line.size(), 80u);
  const TRuntimeDialogGeometry message = Geometry(rdkMessage, words);
  EXPECT_EQ(message.Lines.size(), 1u);
  EXPECT_EQ(message.ClientWidth, 150 * 7 + 50);
}

TEST(RuntimeDialogGeometry, ButtonWidthsAndPlaces) {
  const std::string c30 = "@30";
  const std::string c20 = "@20";
  // Input: at least 85 wide; OK at W - 14 - BW without Cancel.
  TRuntimeDialogGeometry g = Geometry(rdkInputEdit, "Prompt", c30, "");
  EXPECT_EQ(g.ButtonWidth, 85);
  ASSERT_EQ(g.Buttons.size(), 1u);
  EXPECT_EQ(g.Buttons[0], QRect(300 - 14 - 85, 14 + 16 + 8 + 23 + 14, 85, 27));
  EXPECT_EQ(g.Control, QRect(14, 38, 272, 23));
  EXPECT_EQ(g.ClientHeight, g.Buttons[0].top() + 27 + 14 - 2);
  // With Cancel, OK stands BW + 10 left of it.
  g = Geometry(rdkInputEdit, "Prompt", c30, c20);
  ASSERT_EQ(g.Buttons.size(), 2u);
  EXPECT_EQ(g.Buttons[1].left(), 300 - 14 - 85);
  EXPECT_EQ(g.Buttons[0].left(), g.Buttons[1].left() - 85 - 10);
  // Question: the wider caption + 40, no minimum.
  g = Geometry(rdkQuestion, "Go on?", c30, c20);
  EXPECT_EQ(g.ButtonWidth, 70);
  EXPECT_EQ(g.Buttons[1].left(), 350 - 14 - 70);
  EXPECT_EQ(g.Buttons[0].left(), 350 - 14 - 70 - 70 - 10);
  EXPECT_EQ(g.Buttons[0].top(), 14 + 16 + 8 + 8);
  // Message: OK caption + 40.
  g = Geometry(rdkMessage, "Done", c20);
  EXPECT_EQ(g.Buttons[0], QRect(330 - 14 - 60, 38, 60, 27));
  EXPECT_EQ(g.ClientHeight, 38 + 27 + 14);
}

TEST(RuntimeDialogGeometry, ThirdButtonAndCheckBox) {
  TRuntimeDialogLayoutInput input;
  input.Kind = rdkQuestion;
  input.Text = "Replace?";
  input.FirstCaption = "Yes";
  input.SecondCaption = "No";
  input.ThirdCaption = "Skip all";  // the widest caption is measured too
  input.HasCheckBox = true;
  input.CheckBoxHeight = 20;
  const TRuntimeDialogGeometry g = ComputeRuntimeDialogGeometry(input, kFixed);
  const int bw = 8 * 7 + 40;
  EXPECT_EQ(g.ButtonWidth, bw);
  ASSERT_EQ(g.Buttons.size(), 3u);
  EXPECT_EQ(g.Buttons[2].left(), 350 - 14 - bw);
  EXPECT_EQ(g.Buttons[1].left(), 350 - 14 - bw - bw - 10);
  EXPECT_EQ(g.Buttons[0].left(), 350 - 14 - 3 * bw - 20);
  EXPECT_EQ(g.CheckBox, QRect(14, 38, 322, 20));
  EXPECT_EQ(g.Buttons[0].top(), 38 + 20 + 8 + 8);
  EXPECT_EQ(g.ClientHeight, 38 + 20 + 8 + 8 + 27 + 14);
}

TEST(RuntimeDialogGeometry, EveryButtonFitsTheDialog) {
  const std::string wide = TextOfWidth(140);  // 180-px buttons
  for (const TRuntimeDialogGeometry& g :
       {Geometry(rdkQuestion, "?", wide, wide, wide), Geometry(rdkInputEdit, "?", wide, wide),
        Geometry(rdkMessage, "!", TextOfWidth(420))}) {
    ASSERT_FALSE(g.Buttons.empty());
    EXPECT_GE(g.Buttons.front().left(), 14);
    EXPECT_EQ(g.Buttons.back().right() + 1, g.ClientWidth - 14);
    for (size_t i = 1; i < g.Buttons.size(); ++i) {
      EXPECT_EQ(g.Buttons[i].left(), g.Buttons[i - 1].right() + 1 + 10);
    }
  }
  EXPECT_EQ(Geometry(rdkQuestion, "?", wide, wide, wide).ClientWidth, 28 + 3 * 180 + 20);
}

TEST(RuntimeDialogGeometry, MemoIsResizableAboveItsButtons) {
  const TRuntimeDialogGeometry g = Geometry(rdkInputMemo, "  Notes:  ", "OK", "Cancel");
  EXPECT_EQ(g.Lines, TStrArray{"Notes:"});  // the prompt is trimmed for measuring
  EXPECT_EQ(g.Control, QRect(14, 38, 272, 140));
  EXPECT_EQ(g.Buttons[0].top(), 38 + 140 + 10);
  EXPECT_EQ(g.MinClientHeight, 38 + 140 + 10);
}

TEST(RuntimeDialogs, QuestionResultMapping) {
  const struct {
    int32_t button;
    bool hasBox, checked;
    int32_t result;
  } cases[] = {
      {mrYes, false, false, mrYes}, {mrNo, false, false, mrNo},     {mrYes, true, false, mrYes},
      {mrYes, true, true, mrYesToAll}, {mrNo, true, true, mrNoToAll}, {mrAbort, true, true, mrAbort},
      {mrAbort, true, false, mrAbort}, {mrYes, false, true, mrYes},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuestionResult(c.button, c.hasBox, c.checked), c.result)
        << c.button << c.hasBox << c.checked;
  }
}

TEST(RuntimeDialogs, FreeFunctionsGoThroughTheService) {
  TRecordingDialogService fake;
  TScopedDialogService scope(fake);
  fake.QuestionAnswers = {mrYes, mrNo, mrYesToAll};
  EXPECT_TRUE(AskYesNo("Q", "Sure?", "Yes", "No", true));
  EXPECT_FALSE(AskYesNo("Q", "Sure?", "Yes", "No", true));
  EXPECT_FALSE(AskYesNo("Q", "Sure?", "Yes", "No", true));  // only Yes itself is yes
  ASSERT_EQ(fake.Calls.size(), 3u);
  EXPECT_EQ(fake.Calls[0].ThirdCaption, kNoneMarker);
  EXPECT_EQ(fake.Calls[0].CheckBoxCaption, kNoneMarker);

  std::string result = "old";
  fake.InputAnswers = {""};
  InputDialogEdit("C", "P", "OK", "Cancel", "d", true, result);
  EXPECT_EQ(result, "");  // an empty entry confirmed is a value
  InputDialogCombo("C", "P", "OK", "Cancel", "two", {"one", "two"}, result);
  EXPECT_EQ(result, kNoneMarker);
  EXPECT_TRUE(fake.Calls[3].Password);
  EXPECT_EQ(fake.Calls[4].Kind, rdkInputCombo);
  EXPECT_EQ(fake.Calls[4].Items, (TStrArray{"one", "two"}));
}

TEST(RuntimeDialogs, ShowTextDialogChoosesByLength) {
  TRecordingDialogService fake;
  TScopedDialogService scope(fake);
  ShowTextDialog("T", std::string(399, 'a'), 400);
  ShowTextDialog("T", std::string(400, 'a'), 400);
  ShowDebugString("short");
  ASSERT_EQ(fake.Calls.size(), 3u);
  EXPECT_EQ(fake.Calls[0].Kind, rdkMessage);
  EXPECT_EQ(fake.Calls[0].Text, "\"" + std::string(399, 'a') + "\"");
  EXPECT_EQ(fake.Calls[0].FirstCaption, "OK");
  EXPECT_EQ(fake.Calls[1].Kind, rdkInputMemo);
  EXPECT_EQ(fake.Calls[1].Default, std::string(400, 'a'));
  EXPECT_EQ(fake.Calls[1].Text, "");
  EXPECT_EQ(fake.Calls[1].FirstCaption, "");
  EXPECT_EQ(fake.Calls[1].SecondCaption, "");
  EXPECT_EQ(fake.Calls[2].Caption, "String");
  EXPECT_EQ(fake.Calls[2].Text, "\"short\"");
}
