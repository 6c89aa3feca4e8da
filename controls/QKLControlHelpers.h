#pragma once
// Helpers shared by the controls: the none marker, the dialogs built at run
// time (message, question, input), and the small routines that place, size
// and silence controls.
//
// The none marker is the one-character text holding U+0000. It stands for
// "no value" where the empty text is a value of its own (an input dialog
// that was cancelled, an absent cell). Compare with it by equality only.
//
// The dialogs are QDialogs placed by hand from one pure geometry function
// (ComputeRuntimeDialogGeometry) over a text measurer, so their sizes and
// positions are fixed numbers that tests assert with the fixed-pitch
// measurer. Every dialog is modal, stays on top, has no close button, and
// is freed before its function returns. They are reached through the
// current TDialogService: the program uses the Qt one, tests install a
// TRecordingDialogService and run the asking logic without a modal loop.
// All texts come from the caller (who takes them from the text table).

#include "controls/QKLGraphicsHelpers.h"
#include "core/QKLBasic.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

class QDropEvent;
class QMimeData;
class QObject;
class QWidget;

namespace tally {

// "No value": one NUL character, which differs from the empty text.
inline const std::string kNoneMarker(1, '\0');

// The same marker at Qt calls.
inline QString NoneMarkerQ() { return QString(QChar(0)); }

inline bool IsNoneMarker(const std::string& AText) { return AText == kNoneMarker; }

// ---------------------------------------------------------------------------
// Modal results (the numbers callers compare with)
// ---------------------------------------------------------------------------

inline constexpr int32_t mrNone = 0;
inline constexpr int32_t mrOk = 1;
inline constexpr int32_t mrCancel = 2;
inline constexpr int32_t mrAbort = 3;  // the question dialog's third button
inline constexpr int32_t mrYes = 6;
inline constexpr int32_t mrNo = 7;
inline constexpr int32_t mrNoToAll = 9;
inline constexpr int32_t mrYesToAll = 10;

// The question dialog's answer from the button pressed: with a check box
// that is ticked, Yes becomes YesToAll and No NoToAll; the third button
// (Abort) stays as it is.
int32_t QuestionResult(int32_t AButtonResult, bool AHasCheckBox, bool AChecked);

// ---------------------------------------------------------------------------
// Dialog geometry
// ---------------------------------------------------------------------------

enum TRuntimeDialogKind {
  rdkMessage,     // one OK button
  rdkQuestion,    // Yes, No, optional third button and check box
  rdkInputEdit,   // one-line edit
  rdkInputCombo,  // drop-down list, pick only
  rdkInputMemo,   // multi-line memo, resizable dialog
};

inline constexpr int kDialogMargin = 14;        // outer margin on every side
inline constexpr int kDialogSpacing = 8;        // vertical gap between parts
inline constexpr int kDialogButtonHeight = 27;
inline constexpr int kDialogButtonGap = 10;     // between two buttons
inline constexpr int kDialogMemoHeight = 140;
inline constexpr int kDialogQuestionWrap = 80;  // question lines wrap at this many characters

// What decides a dialog's geometry.
struct TRuntimeDialogLayoutInput {
  TRuntimeDialogKind Kind = rdkMessage;
  std::string Text;            // message text, question text or prompt
  std::string FirstCaption;    // OK or Yes
  std::string SecondCaption;   // No or Cancel ("" on an input: no Cancel button)
  std::string ThirdCaption;    // question only; kNoneMarker: no third button
  bool HasCheckBox = false;    // question only
  int CheckBoxHeight = 0;      // the check box's own height
  int ControlHeight = 0;       // the edit's or combo box's own height
  TStrArray Items;             // combo only
};

// Where everything goes, in client coordinates. Buttons are in the order
// first (OK / Yes), second (Cancel / No), third; absent ones are missing.
struct TRuntimeDialogGeometry {
  int ClientWidth = 0;
  int ClientHeight = 0;
  int MinClientHeight = 0;  // memo only: the smallest height when resized
  TStrArray Lines;          // the label's lines (question: wrapped)
  int LineHeight = 0;
  QRect Label;
  QRect CheckBox;  // empty when there is none
  QRect Control;   // edit, combo or memo; empty on message and question
  int ButtonWidth = 0;
  std::vector<QRect> Buttons;
};

TRuntimeDialogGeometry ComputeRuntimeDialogGeometry(const TRuntimeDialogLayoutInput& AInput,
                                                    const TTextMeasurer& AMeasurer);

// ---------------------------------------------------------------------------
// The dialog service
// ---------------------------------------------------------------------------

// The three dialog builders behind the free functions below.
class TDialogService {
 public:
  virtual ~TDialogService();
  virtual void MessageDialog(const std::string& ACaption, const std::string& AText,
                             const std::string& AOkCaption) = 0;
  // The question dialog's result (mrYes, mrNo, mrAbort, mrYesToAll, mrNoToAll).
  virtual int32_t QuestionDialog(const std::string& ACaption, const std::string& AText,
                                 const std::string& AYesCaption, const std::string& ANoCaption,
                                 const std::string& AThirdCaption,
                                 const std::string& ACheckBoxCaption, bool AShowIcons) = 0;
  // The entered text on OK, else kNoneMarker. AItems: combo only;
  // APassword: edit only.
  virtual std::string InputDialog(TRuntimeDialogKind AKind, const std::string& ACaption,
                                  const std::string& APrompt, const std::string& AOkCaption,
                                  const std::string& ACancelCaption, const std::string& ADefault,
                                  bool APassword, const TStrArray& AItems) = 0;
};

// The real dialogs. Input and question dialogs centre on the main window
// (SetDialogMainWindow, else the active window), the message on the screen.
class TQtDialogService : public TDialogService {
 public:
  void MessageDialog(const std::string& ACaption, const std::string& AText,
                     const std::string& AOkCaption) override;
  int32_t QuestionDialog(const std::string& ACaption, const std::string& AText,
                         const std::string& AYesCaption, const std::string& ANoCaption,
                         const std::string& AThirdCaption, const std::string& ACheckBoxCaption,
                         bool AShowIcons) override;
  std::string InputDialog(TRuntimeDialogKind AKind, const std::string& ACaption,
                          const std::string& APrompt, const std::string& AOkCaption,
                          const std::string& ACancelCaption, const std::string& ADefault,
                          bool APassword, const TStrArray& AItems) override;
};

// Records every call and answers from queues; empty queues answer No
// (questions) and kNoneMarker (inputs).
class TRecordingDialogService : public TDialogService {
 public:
  struct TCall {
    TRuntimeDialogKind Kind = rdkMessage;
    std::string Caption, Text, FirstCaption, SecondCaption, ThirdCaption, CheckBoxCaption;
    std::string Default;
    bool ShowIcons = false;
    bool Password = false;
    TStrArray Items;
  };
  std::vector<TCall> Calls;
  std::deque<int32_t> QuestionAnswers;
  std::deque<std::string> InputAnswers;

  void MessageDialog(const std::string& ACaption, const std::string& AText,
                     const std::string& AOkCaption) override;
  int32_t QuestionDialog(const std::string& ACaption, const std::string& AText,
                         const std::string& AYesCaption, const std::string& ANoCaption,
                         const std::string& AThirdCaption, const std::string& ACheckBoxCaption,
                         bool AShowIcons) override;
  std::string InputDialog(TRuntimeDialogKind AKind, const std::string& ACaption,
                          const std::string& APrompt, const std::string& AOkCaption,
                          const std::string& ACancelCaption, const std::string& ADefault,
                          bool APassword, const TStrArray& AItems) override;
};

// The service the free functions use (the Qt one unless one is installed).
TDialogService& DialogService();
// Installs AService (not owned; nullptr goes back to the Qt one). Returns
// the one installed before.
TDialogService* SetDialogService(TDialogService* AService);

// RAII: installs a service for one scope (tests).
class TScopedDialogService {
 public:
  explicit TScopedDialogService(TDialogService& AService)
      : previous_(SetDialogService(&AService)) {}
  ~TScopedDialogService() { SetDialogService(previous_); }
  TScopedDialogService(const TScopedDialogService&) = delete;
  TScopedDialogService& operator=(const TScopedDialogService&) = delete;

 private:
  TDialogService* previous_;
};

// The window the input and question dialogs centre on (not owned; nullptr:
// the active window). The main window registers itself.
void SetDialogMainWindow(QWidget* AWindow);

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

void ShowMessageDialog(const std::string& ACaption, const std::string& AText,
                       const std::string& AOkCaption);

// AThirdCaption and ACheckBoxCaption take kNoneMarker when not wanted.
int32_t QuestionDialog(const std::string& ACaption, const std::string& AText,
                       const std::string& AYesCaption, const std::string& ANoCaption,
                       const std::string& AThirdCaption, const std::string& ACheckBoxCaption,
                       bool AShowIcons);

// A question with Yes and No only; true exactly when Yes was pressed.
bool AskYesNo(const std::string& ACaption, const std::string& AText,
              const std::string& AYesCaption, const std::string& ANoCaption, bool AShowIcons);

// The input dialogs set AResult to kNoneMarker, then to the entered text
// when the user confirms with OK. An empty ACancelCaption means no Cancel
// button (and Escape does nothing).
void InputDialogEdit(const std::string& ACaption, const std::string& APrompt,
                     const std::string& AOkCaption, const std::string& ACancelCaption,
                     const std::string& ADefault, bool APassword, std::string& AResult);
// The item equal to ADefault starts selected, else the first.
void InputDialogCombo(const std::string& ACaption, const std::string& APrompt,
                      const std::string& AOkCaption, const std::string& ACancelCaption,
                      const std::string& ADefault, const TStrArray& AItems, std::string& AResult);
void InputDialogMemo(const std::string& ACaption, const std::string& APrompt,
                     const std::string& AOkCaption, const std::string& ACancelCaption,
                     const std::string& ADefault, std::string& AResult);

// A text shorter than ALimit bytes in the message dialog (in double
// quotes); a longer one in the memo dialog, to be read and copied.
void ShowTextDialog(const std::string& ACaption, const std::string& AText, int ALimit);
// ShowTextDialog("String", AText, 400): diagnostic texts.
void ShowDebugString(const std::string& AText);

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

// The control's font becomes the installed monospace font when there is one.
void SetMonospaceFont(QWidget* AControl);
// AFontName := the installed monospace font and AFontSize the size at which
// it is as high as AControl's text; kNoneMarker and 12 when none is installed.
void GetMonospaceFontAndSize(const QWidget* AControl, std::string& AFontName, int& AFontSize);

// ---------------------------------------------------------------------------
// Placement helpers
// ---------------------------------------------------------------------------

// Controls, not owned; entries may be nullptr and are then skipped.
using TControlArray = std::vector<QWidget*>;

inline constexpr int kNoControlTop = std::numeric_limits<int32_t>::max();

// The largest height among the given controls; 0 when all are nullptr.
int MaxControlHeight(const QWidget* AC1, const QWidget* AC2 = nullptr,
                     const QWidget* AC3 = nullptr, const QWidget* AC4 = nullptr,
                     const QWidget* AC5 = nullptr);
int MaxControlArrayHeight(const TControlArray& AControls);  // 0 when empty
int MinControlArrayTop(const TControlArray& AControls);     // kNoControlTop when empty
// Centres every entry on the row from the topmost top, as high as the tallest.
void CenterControlsVertically(const TControlArray& AControls);

// Fits the width to the caption measured with AMeasurer: a check box gives
// max(AMinWidth, text + 25) and keeps its width (it sizes itself); a push
// or tool button becomes max(AMinWidth, text + 2 x APadding) wide and that
// is the result; any other control (radio buttons included) is given that
// width and the result is its width as read back.
int FitControlWidth(QWidget* AControl, const TTextMeasurer& AMeasurer, int AMinWidth,
                    int APadding);

// Sets the mark of a check box or radio button without raising any of its
// signals; other controls are left alone.
void SetCheckedSilently(QWidget* AControl, bool AChecked);

// The payload of a drag that only the view that made it recognises: a
// random token of that view under a format of the view's kind. A drag of
// another widget, even another view of the same kind, never counts as own.
class TOwnDragToken {
 public:
  explicit TOwnDragToken(const char* AFormat);
  const char* Format() const { return format_; }
  // A new payload holding the token (the caller owns it).
  QMimeData* MakeMimeData() const;
  // Whether the drop comes from AView with this token.
  bool IsOwnDrag(const QDropEvent* AEvent, const QObject* AView) const;

 private:
  const char* format_;
  QByteArray token_;
};

}  // namespace tally
