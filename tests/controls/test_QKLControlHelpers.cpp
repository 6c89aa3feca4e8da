/*
 * Tests the dialog helpers from pure layout up to real windows, then the small widget helpers.
 * Geometry tests feed captions with chosen pixel widths into the layout computation and compare
 * rectangles, without opening a window. Service tests install a recording fake through a scope
 * object and read back the calls that the free functions made. The Qt tests call the same
 * functions with real modal dialogs, where a timer acts as the user while the call blocks. The
 * remaining tests cover centring, width fitting, silent checking and monospace fonts.
 */
#include "controls/QKLControlHelpers.h"

#include "controls/QKLControlArranger.h"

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
  // Lets a test state a width directly: "@400" measures 400, while a lone "@" falls through to the
  // fixed pitch and measures 7. What follows a longer "@" must start with a number, because
  // std::stoi throws otherwise.
  int TextWidth(std::string_view AText) const override {
    if (AText.size() > 1 && AText[0] == '@') return std::stoi(std::string(AText.substr(1)));
    return TFixedPitchMeasurer::TextWidth(AText);
  }
};
const TNamedWidthMeasurer kNamed;

// A text of AWidth pixels in the fixed-pitch font (AWidth a multiple of 7).
std::string TextOfWidth(int AWidth) { return std::string(static_cast<size_t>(AWidth / 7), 'x'); }

// The defaults describe a dialog with a single OK button: an empty second caption means no second
// button, and the marker means no third. Items and the check box can't be set here, so tests that
// need them fill the input themselves.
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
  // A 100-px line plus 50 is 150, below the minimum of each kind, so the minimums show: 300 for
  // input, 350 for a question and 330 for a message.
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
  // List items get 80 px on top of their width where text lines get 50: 500 + 80 = 580. The widest
  // item counts, not the first.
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
  // The message keeps its trailing space when measured: 30 times "word " is 150 characters, or
  // 1050 px, plus 50.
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
  // 30 + 40 = 70 stays as it is here, while the same caption in an input dialog was raised to 85.
  EXPECT_EQ(g.ButtonWidth, 70);
  EXPECT_EQ(g.Buttons[1].left(), 350 - 14 - 70);
  EXPECT_EQ(g.Buttons[0].left(), 350 - 14 - 70 - 70 - 10);
  // A question puts 8 px more between text and buttons than a message does: 46 here against 38 in
  // the message case below.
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
  // "Skip all" has 8 characters, so 56 + 40 = 96, and the three buttons share that width. Their
  // left edges come out at 240, 134 and 28.
  const int bw = 8 * 7 + 40;
  EXPECT_EQ(g.ButtonWidth, bw);
  ASSERT_EQ(g.Buttons.size(), 3u);
  EXPECT_EQ(g.Buttons[2].left(), 350 - 14 - bw);
  EXPECT_EQ(g.Buttons[1].left(), 350 - 14 - bw - bw - 10);
  EXPECT_EQ(g.Buttons[0].left(), 350 - 14 - 3 * bw - 20);
  EXPECT_EQ(g.CheckBox, QRect(14, 38, 322, 20));
  // The check box goes between text and buttons, and its 20 px plus a gap of 8 push the buttons
  // from 46 down to 74.
  EXPECT_EQ(g.Buttons[0].top(), 38 + 20 + 8 + 8);
  EXPECT_EQ(g.ClientHeight, 38 + 20 + 8 + 8 + 27 + 14);
}

// Captions too wide for the minimum client width must widen the dialog instead of pushing the
// first button over the left margin. Two 180-px buttons in an input dialog, for example, need 28 +
// 360 + 10 = 398, more than the minimum of 300.
TEST(RuntimeDialogGeometry, EveryButtonFitsTheDialog) {
  const std::string wide = TextOfWidth(140);  // 180-px buttons
  for (const TRuntimeDialogGeometry& g :
       {Geometry(rdkQuestion, "?", wide, wide, wide), Geometry(rdkInputEdit, "?", wide, wide),
        Geometry(rdkMessage, "!", TextOfWidth(420))}) {
    ASSERT_FALSE(g.Buttons.empty());
    EXPECT_GE(g.Buttons.front().left(), 14);
    // QRect::right() is left + width - 1, so 1 is added to get the true edge. The same holds for
    // the gap check in the loop.
    EXPECT_EQ(g.Buttons.back().right() + 1, g.ClientWidth - 14);
    for (size_t i = 1; i < g.Buttons.size(); ++i) {
      EXPECT_EQ(g.Buttons[i].left(), g.Buttons[i - 1].right() + 1 + 10);
    }
  }
  // Two margins of 14, three buttons of 180 and two gaps of 10 make 588, well above a question's
  // minimum of 350.
  EXPECT_EQ(Geometry(rdkQuestion, "?", wide, wide, wide).ClientWidth, 28 + 3 * 180 + 20);
}

TEST(RuntimeDialogGeometry, MemoIsResizableAboveItsButtons) {
  const TRuntimeDialogGeometry g = Geometry(rdkInputMemo, "  Notes:  ", "OK", "Cancel");
  EXPECT_EQ(g.Lines, TStrArray{"Notes:"});  // the prompt is trimmed for measuring
  EXPECT_EQ(g.Control, QRect(14, 38, 272, 140));
  // The gap above a memo's buttons is 10, where a single-line edit has 14.
  EXPECT_EQ(g.Buttons[0].top(), 38 + 140 + 10);
  EXPECT_EQ(g.MinClientHeight, 38 + 140 + 10);
}

// A ticked box turns yes and no into their "to all" forms. It has no effect on mrAbort, and a tick
// is ignored when the dialog has no box, as the last case shows.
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
  // The fake hands these out in order, one for each question.
  fake.QuestionAnswers = {mrYes, mrNo, mrYesToAll};
  EXPECT_TRUE(AskYesNo("Q", "Sure?", "Yes", "No", true));
  EXPECT_FALSE(AskYesNo("Q", "Sure?", "Yes", "No", true));
  EXPECT_FALSE(AskYesNo("Q", "Sure?", "Yes", "No", true));  // only Yes itself is yes
  ASSERT_EQ(fake.Calls.size(), 3u);
  EXPECT_EQ(fake.Calls[0].ThirdCaption, kNoneMarker);
  EXPECT_EQ(fake.Calls[0].CheckBoxCaption, kNoneMarker);

  std::string result = "old";
  // One answer is queued for two input calls. The edit call uses it up, so the combo call below
  // gets the marker, the same result as a cancelled dialog.
  fake.InputAnswers = {""};
  InputDialogEdit("C", "P", "OK", "Cancel", "d", true, result);
  EXPECT_EQ(result, "");  // an empty entry confirmed is a value
  InputDialogCombo("C", "P", "OK", "Cancel", "two", {"one", "two"}, result);
  EXPECT_EQ(result, kNoneMarker);
  // The three questions take Calls[0] to Calls[2], so the two input calls are at 3 and 4.
  EXPECT_TRUE(fake.Calls[3].Password);
  EXPECT_EQ(fake.Calls[4].Kind, rdkInputCombo);
  // The extra parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(fake.Calls[4].Items, (TStrArray{"one", "two"}));
}

// The limit itself already counts as long: 399 characters go to a message box in quotes, 400 go
// unquoted into a memo. The memo call carries the text as its default value and leaves the prompt
// and both captions empty.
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

// ---------------------------------------------------------------------------
// The Qt dialogs, driven offscreen by a timer
// ---------------------------------------------------------------------------

namespace {

// Runs AAct on the modal dialog as soon as it shows, while ARun waits in it.
void WithModalDialog(const std::function<void(QDialog&)>& AAct, const std::function<void()>& ARun) {
  bool acted = false;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // The first ticks may come before a modal dialog is up; they do nothing and the timer tries
    // again 5 ms later.
    if (!dialog || acted) return;
    // Set before AAct runs, because simulated input can process events and let another tick in.
    acted = true;
    timer.stop();
    AAct(*dialog);
  });
  timer.start();
  ARun();
  // Catches an ARun that returned without opening a dialog, in which case the checks inside AAct
  // never ran.
  EXPECT_TRUE(acted);
}

// Compares the whole caption, case included. The recorded failure names the caption that wasn't
// found.
QPushButton* ButtonByText(QDialog& ADialog, const QString& AText) {
  for (QPushButton* button : ADialog.findChildren<QPushButton*>()) {
    if (button->text() == AText) return button;
  }
  ADD_FAILURE() << "no button " << AText.toStdString();
  return nullptr;
}

void PressEscape(QDialog& ADialog) { QTest::keyClick(&ADialog, Qt::Key_Escape); }

}  // namespace

// One result string is reused through four runs: typed text, a confirmed empty entry, Cancel and
// Escape. An empty string and the marker must stay distinct, since that is how a caller tells an
// empty answer from a cancelled dialog.
TEST(RuntimeDialogsQt, InputEditResults) {
  TQtDialogService qt;
  TScopedDialogService scope(qt);
  std::string result;
  WithModalDialog(
      [](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("start"));
        // The edit opens with "start" in it, so it is emptied first to leave "typed" as the full
        // text.
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("typed"));
        ButtonByText(d, QStringLiteral("OK"))->click();
      },
      [&] { InputDialogEdit("Demo", "Name:", "OK", "Cancel", "start", false, result); });
  EXPECT_EQ(result, "typed");

  WithModalDialog(
      [](QDialog& d) {
        d.findChild<QLineEdit*>()->clear();
        ButtonByText(d, QStringLiteral("OK"))->click();
      },
      [&] { InputDialogEdit("Demo", "Name:", "OK", "Cancel", "start", false, result); });
  EXPECT_EQ(result, "");  // confirmed empty: a value, not the marker

  WithModalDialog([](QDialog& d) { ButtonByText(d, QStringLiteral("Cancel"))->click(); },
                  [&] { InputDialogEdit("Demo", "Name:", "OK", "Cancel", "x", false, result); });
  EXPECT_EQ(result, kNoneMarker);

  // With a Cancel button present, Escape gives the same result as Cancel. The sixth argument is
  // true here, so the password form is covered as well.
  WithModalDialog([](QDialog& d) { PressEscape(d); },
                  [&] { InputDialogEdit("Demo", "Name:", "OK", "Cancel", "x", true, result); });
  EXPECT_EQ(result, kNoneMarker);
}

// An empty Cancel caption leaves one button and no way to cancel, so Escape must not close the
// dialog. No service is installed here; the call goes to the one in place by default, which has to
// open a real dialog.
TEST(RuntimeDialogsQt, InputWithoutCancelIgnoresEscape) {
  std::string result;
  WithModalDialog(
      [](QDialog& d) {
        EXPECT_EQ(d.findChildren<QPushButton*>().size(), 1);
        PressEscape(d);
        EXPECT_TRUE(d.isVisible());
        ButtonByText(d, QStringLiteral("OK"))->click();
      },
      [&] { InputDialogEdit("Demo", "Name:", "OK", "", "kept", false, result); });
  EXPECT_EQ(result, "kept");
}

TEST(RuntimeDialogsQt, ComboSelectsTheDefaultAndMemoIsResizable) {
  std::string result;
  WithModalDialog(
      [](QDialog& d) {
        auto* combo = d.findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->isEditable());
        // The default is looked up by its text among the items, not by position.
        EXPECT_EQ(combo->currentText(), QStringLiteral("two"));
        combo->setCurrentIndex(2);
        ButtonByText(d, QStringLiteral("OK"))->click();
      },
      [&] { InputDialogCombo("Demo", "Pick:", "OK", "Cancel", "two", {"one", "two", "three"}, result); });
  EXPECT_EQ(result, "three");
  WithModalDialog(
      [](QDialog& d) {
        // A default that isn't in the list selects the first item.
        EXPECT_EQ(d.findChild<QComboBox*>()->currentText(), QStringLiteral("one"));
        ButtonByText(d, QStringLiteral("OK"))->click();
      },
      [&] { InputDialogCombo("Demo", "Pick:", "OK", "Cancel", "absent", {"one", "two"}, result); });
  EXPECT_EQ(result, "one");

  WithModalDialog(
      [](QDialog& d) {
        auto* memo = d.findChild<QPlainTextEdit*>();
        ASSERT_NE(memo, nullptr);
        QPushButton* ok = ButtonByText(d, QStringLiteral("OK"));
        const QRect memoBefore = memo->geometry();
        const QPoint okBefore = ok->pos();
        d.resize(d.width() + 40, d.height() + 30);
        // Only the right and bottom edges move: the memo takes up the whole growth of 40 by 30,
        // while the OK button keeps its size and shifts by the same amounts.
        EXPECT_EQ(memo->geometry(), memoBefore.adjusted(0, 0, 40, 30));
        EXPECT_EQ(ok->pos(), okBefore + QPoint(40, 30));
        memo->setPlainText(QStringLiteral("line 1\nline 2"));
        ok->click();
      },
      [&] { InputDialogMemo("Demo", "Notes:", "OK", "Cancel", "", result); });
  EXPECT_EQ(result, "line 1\nline 2");
}

TEST(RuntimeDialogsQt, QuestionResults) {
  struct Case {
    QString press;   // a button caption, or "" for Escape
    bool tick;
    bool third;
    int32_t result;
  };
  // Escape stands for the mildest answer on offer: mrNo in a two-button question, mrAbort once
  // there is a third button. The third flag adds both the "Skip" button and the check box, so a
  // tick appears just in cases that have it.
  const Case cases[] = {
      {QStringLiteral("Yes"), false, false, mrYes},   {QStringLiteral("No"), false, false, mrNo},
      {QStringLiteral("Yes"), true, true, mrYesToAll}, {QStringLiteral("No"), true, true, mrNoToAll},
      {QStringLiteral("Skip"), true, true, mrAbort},  {QStringLiteral("Skip"), false, true, mrAbort},
      {QString(), false, false, mrNo},                {QString(), false, true, mrAbort},
  };
  for (const Case& c : cases) {
    // A value that none of the cases expects, so a result left unset can't pass.
    int32_t result = -1;
    WithModalDialog(
        [&c](QDialog& d) {
          EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
          EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
          // Without a check box the search returns null and the tick is passed over.
          if (auto* box = d.findChild<QCheckBox*>()) box->setChecked(c.tick);
          if (c.press.isEmpty()) {
            PressEscape(d);
          } else {
            ButtonByText(d, c.press)->click();
          }
        },
        [&] {
          result = QuestionDialog("Demo", "Go on?", "Yes", "No", c.third ? "Skip" : kNoneMarker,
                                  c.third ? "For all" : kNoneMarker, true);
        });
    EXPECT_EQ(result, c.result) << c.press.toStdString() << c.tick << c.third;
  }
}

TEST(RuntimeDialogsQt, EscapeLeavesTheMessageDialogOpen) {
  WithModalDialog(
      [](QDialog& d) {
        auto* label = d.findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        // The label gets a plain "\n" where the caller passed "\r\n".
        EXPECT_EQ(label->text(), QStringLiteral("one\ntwo"));
        PressEscape(d);
        EXPECT_TRUE(d.isVisible());
        ButtonByText(d, QStringLiteral("Fine"))->click();
      },
      [] { ShowMessageDialog("Demo", "one\r\ntwo", "Fine"); });
}

// ---------------------------------------------------------------------------
// Placement helpers
// ---------------------------------------------------------------------------

TEST(ControlHelpers, EmptyArraysAndEmptyEntries) {
  // With nothing to compare, the minimum stays at the largest 32-bit integer. Callers must not use
  // it as a position without checking for an empty array.
  EXPECT_EQ(MinControlArrayTop({}), 2147483647);
  EXPECT_EQ(MinControlArrayTop({nullptr, nullptr}), 2147483647);
  EXPECT_EQ(MaxControlArrayHeight({nullptr}), 0);
  EXPECT_EQ(MaxControlHeight(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  CenterControlsVertically({nullptr});  // nothing to move, nothing breaks

  QWidget parent;
  auto* a = new QWidget(&parent);
  auto* b = new QWidget(&parent);
  a->setGeometry(0, 10, 50, 15);
  b->setGeometry(60, 12, 50, 24);
  EXPECT_EQ(MaxControlHeight(a, nullptr, b), 24);
  EXPECT_EQ(MinControlArrayTop({nullptr, b, a}), 10);
  // The group is centred in a band that starts at the smallest top, 10, and is as high as the
  // tallest control, 24. Integer division gives 9 / 2 = 4, so a lands at 14, and b moves up from
  // 12 to 10.
  CenterControlsVertically({a, nullptr, b});
  EXPECT_EQ(a->y(), 10 + (24 - 15) / 2);
  EXPECT_EQ(b->y(), 10);
}

TEST(ControlHelpers, FitControlWidthByKind) {
  QWidget parent;
  auto* check = new QCheckBox(QStringLiteral("abcdefghij"), &parent);  // 70 px
  check->resize(33, 20);
  // For a check box the result is just reported: 70 px of text plus 25, with the widget itself
  // left at 33.
  EXPECT_EQ(FitControlWidth(check, kFixed, 75, 13), 95);
  EXPECT_EQ(check->width(), 33);  // check boxes keep their width
  auto* button = new QPushButton(QStringLiteral("abcdefghij"), &parent);
  // The last argument is padding for each side, so 70 + 2 * 13 = 96, and the argument before it is
  // a minimum.
  EXPECT_EQ(FitControlWidth(button, kFixed, 75, 13), 96);
  EXPECT_EQ(button->width(), 96);
  EXPECT_EQ(FitControlWidth(button, kFixed, 120, 13), 120);
  auto* label = new QLabel(QStringLiteral("ab"), &parent);
  label->setMaximumWidth(50);
  // The text needs 14 + 26 = 40, the minimum raises that to 75, and the label's own maximum cuts
  // it to 50. The return value is the width the widget really took.
  EXPECT_EQ(FitControlWidth(label, kFixed, 75, 13), 50);  // as read back
  auto* radio = new QRadioButton(QStringLiteral("abc"), &parent);
  EXPECT_EQ(FitControlWidth(radio, kFixed, 10, 5), 31);
  EXPECT_EQ(radio->width(), 31);
}

// Both check box signals are connected, so one ordinary change counts twice. That is why the later
// setChecked brings the counter to 2, which also proves that signals are delivered again
// afterwards.
TEST(ControlHelpers, SetCheckedSilentlyRaisesNothing) {
  QCheckBox box;
  QRadioButton radio;
  int raised = 0;
  QObject::connect(&box, &QCheckBox::toggled, [&] { ++raised; });
  QObject::connect(&box, &QCheckBox::stateChanged, [&] { ++raised; });
  QObject::connect(&radio, &QRadioButton::toggled, [&] { ++raised; });
  SetCheckedSilently(&box, true);
  SetCheckedSilently(&radio, true);
  EXPECT_TRUE(box.isChecked());
  EXPECT_TRUE(radio.isChecked());
  EXPECT_EQ(raised, 0);
  box.setChecked(false);
  EXPECT_EQ(raised, 2);  // the handlers are back
  QPushButton toggle;
  toggle.setCheckable(true);
  SetCheckedSilently(&toggle, true);
  EXPECT_FALSE(toggle.isChecked());  // other controls are left alone
}

// Works with or without a suitable font on the machine. When none is found, the name becomes the
// marker, the size is 12 and the label keeps its font; otherwise the size is picked to match the
// height of the label's original font.
TEST(ControlHelpers, MonospaceFontOfAControl) {
  QLabel label(QStringLiteral("Wg"));
  std::string name = "stale";
  int size = 0;
  GetMonospaceFontAndSize(&label, name, size);
  const std::string installed = GetMonospaceFontName(kNoneMarker);
  EXPECT_EQ(name, installed);
  const QString before = label.font().family();
  SetMonospaceFont(&label);
  if (IsNoneMarker(installed)) {
    EXPECT_EQ(size, 12);
    EXPECT_EQ(label.font().family(), before);  // no font found: the font stays
  } else {
    // A fresh label supplies the default font, because this label's own font has been replaced by
    // now.
    EXPECT_EQ(size, FontSizeForTextHeight(installed, QFontMetrics(QLabel().font()).height()));
    EXPECT_EQ(label.font().family().toStdString(), installed);
  }
}
