// Pages of the run-time dialogs: each shows its dialog alone at start
// (caption "Demo"), prints result=N (and text=... for inputs, with line
// breaks as \n, or text=<none> for the none marker) and ends.
#include "demo_controls.h"

#include "controls/QKLControlHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

#include <memory>
#include <string>

namespace tally::demo {

namespace {

const std::string kCaption = "Demo";

struct TDialogOutcome {
  int32_t Result = mrNone;
  std::string Text;
  bool HasText = false;
};

// The text on one state line: line breaks as \n, backslashes doubled.
std::string OneLine(const std::string& AText) {
  std::string line;
  for (char c : AText) {
    if (c == '\\') line += "\\\\";
    else if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else line += c;
  }
  return line;
}

// Ctrl+Q while a dialog is up: the window's shortcut is blocked by the
// modal dialog, so the key is caught for the whole application here.
class TQuitKeyFilter : public QObject {
 public:
  explicit TQuitKeyFilter(std::function<void()> AQuit) : quit_(std::move(AQuit)) {}

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(AEvent);
      if (key->key() == Qt::Key_Q && (key->modifiers() & Qt::ControlModifier)) {
        quit_();  // prints the state; the main loop has not started yet
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
          dialog->done(0);
        }
        return true;
      }
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

 private:
  std::function<void()> quit_;
};

// Runs ARun at once (before the window shows), keeps its outcome for the
// state and ends the program right after. AInput: the page prints text=.
void RunDialogPage(TDemoContext& AContext, bool AInput,
                   const std::function<TDialogOutcome()>& ARun) {
  auto outcome = std::make_shared<TDialogOutcome>();
  outcome->HasText = AInput;
  outcome->Text = kNoneMarker;
  AContext.OnState = [outcome](TDemoState& AState) {
    AState.emplace_back("result", std::to_string(outcome->Result));
    if (outcome->HasText) {
      AState.emplace_back("text", IsNoneMarker(outcome->Text) ? "<none>" : OneLine(outcome->Text));
    }
  };
  auto* filter = new TQuitKeyFilter(AContext.Quit);
  filter->setParent(AContext.Window);
  qApp->installEventFilter(filter);
  *outcome = ARun();
  outcome->HasText = AInput;
  QTimer::singleShot(0, AContext.Window, AContext.Quit);
}

TDialogOutcome ResultOnly(int32_t AResult) {
  TDialogOutcome outcome;
  outcome.Result = AResult;
  return outcome;
}

// The outcome of an input dialog: OK when a text came back.
TDialogOutcome InputOutcome(const std::string& AResult) {
  TDialogOutcome outcome;
  outcome.Result = IsNoneMarker(AResult) ? mrCancel : mrOk;
  outcome.Text = AResult;
  outcome.HasText = true;
  return outcome;
}

}  // namespace

TALLY_DEMO_PAGE("message", [](TDemoContext& c) {
  RunDialogPage(c, false, [] {
    ShowMessageDialog(kCaption, "The list was saved.\r\nIt holds 1,234 files.", "OK");
    return ResultOnly(mrOk);
  });
});

TALLY_DEMO_PAGE("question", [](TDemoContext& c) {
  RunDialogPage(c, false, [] {
    return ResultOnly(QuestionDialog(kCaption, "Remove all files from the list?", "Yes", "No",
                                         kNoneMarker, kNoneMarker, true));
  });
});

TALLY_DEMO_PAGE("question3", [](TDemoContext& c) {
  RunDialogPage(c, false, [] {
    return ResultOnly(QuestionDialog(
        kCaption,
        "The file \"report.txt\" exists already. Do you want to replace it with the new list "
        "or keep the file that is there?",
        "Yes", "No", "Skip", "Give the same answer for all further files", true));
  });
});

TALLY_DEMO_PAGE("input", [](TDemoContext& c) {
  RunDialogPage(c, true, [] {
    std::string result;
    InputDialogEdit(kCaption, "Name of the new profile:", "OK", "Cancel", "", false, result);
    return InputOutcome(result);
  });
});

TALLY_DEMO_PAGE("password", [](TDemoContext& c) {
  RunDialogPage(c, true, [] {
    std::string result;
    InputDialogEdit(kCaption, "Password:", "OK", "Cancel", "", true, result);
    return InputOutcome(result);
  });
});

TALLY_DEMO_PAGE("memo", [](TDemoContext& c) {
  RunDialogPage(c, true, [] {
    std::string result;
    InputDialogMemo(kCaption, "Notes for the header of the list:", "OK", "Cancel", "", result);
    return InputOutcome(result);
  });
});

TALLY_DEMO_PAGE("combo", [](TDemoContext& c) {
  RunDialogPage(c, true, [] {
    std::string result;
    InputDialogCombo(kCaption, "Pick a number:", "OK", "Cancel", "two", {"one", "two", "three"},
                     result);
    return InputOutcome(result);
  });
});

}  // namespace tally::demo
