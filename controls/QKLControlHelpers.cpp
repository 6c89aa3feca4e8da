/*
 * Builds modal dialogs by hand and adds small helpers that size, place and silence widgets and
 * mark drags. A free dialog function forwards to the service that DialogService() picks: an
 * installed one, or else the Qt one. The Qt service creates the controls whose own height counts,
 * lets ComputeRuntimeDialogGeometry turn texts and heights into rectangles, then places label,
 * controls and buttons and runs exec(). The button captions and the no-value marker thus decide
 * both the layout and which results can come back. The installed service and the main window are
 * globals without a lock, as GUI code runs on one thread.
 */
#include "controls/QKLControlHelpers.h"

#include "controls/QKLControlArranger.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace tally {

namespace {

constexpr int kMinWidthInput = 300;
constexpr int kMinWidthQuestion = 350;
constexpr int kMinWidthMessage = 330;
// Larger than the two outer margins together (28), so the label ends up 22 wider than its widest
// measured line and word wrap does not break that line again.
constexpr int kLinePadding = 50;         // client width beyond the widest line
constexpr int kItemPadding = 80;         // client width beyond the widest list item
constexpr int kButtonCaptionPadding = 40;
constexpr int kMinInputButtonWidth = 85;
constexpr int kMemoButtonGap = 8 + 2;    // between the memo and the buttons
constexpr int kCheckBoxCaptionRoom = 25; // box and gap beside a check box's caption
constexpr int kDebugTextLimit = 400;
constexpr int kNoFontSize = 12;          // the size reported when no monospace font exists
constexpr int kButtonIconSize = 16;

// Reads the bytes as UTF-8 and takes the length from the string, so an embedded NUL does not cut
// the text short.
QString Q(const std::string& AText) { return QString::fromStdString(AText); }

// Not owned. Null stands for the Qt service, so whoever installs another one must keep it alive
// until it is replaced.
TDialogService* g_service = nullptr;
// A QPointer turns null by itself when the window is destroyed, so a dialog opened later falls
// back to the active window instead of using a dangling pointer.
QPointer<QWidget> g_mainWindow;

TQtDialogService& QtService() {
  static TQtDialogService service;
  return service;
}

// Gives 0 for an empty list, so callers can add their padding to the result without a special
// case.
int MaxWidth(const TStrArray& ATexts, const TTextMeasurer& AMeasurer) {
  int width = 0;
  for (const std::string& text : ATexts) width = std::max(width, AMeasurer.TextWidth(text));
  return width;
}

// The label text as Qt shows it: every kind of line break as LF.
QString DisplayText(const TStrArray& ALines) {
  QStringList lines;
  for (const std::string& line : ALines) lines.push_back(Q(line));
  return lines.join(QLatin1Char('\n'));
}

// Splits with the same SplitLines the geometry uses for a message, so the label shows as many
// lines as its height was computed for.
QString DisplayText(const std::string& AText) {
  TStrArray lines;
  SplitLines(lines, AText);
  return DisplayText(lines);
}

// ---------------------------------------------------------------------------
// The Qt dialogs
// ---------------------------------------------------------------------------

// The two button glyphs, looked up among the program's resources by name;
// without such a resource a small check mark or cross is drawn.
QIcon ButtonIcon(const char* AResourceName) {
  const QString path = QStringLiteral(":/icons/") + QLatin1String(AResourceName) +
                       QStringLiteral(".png");
  if (QFile::exists(path)) return QIcon(path);
  QPixmap pixmap(kButtonIconSize, kButtonIconSize);
  // A new pixmap has undefined contents; without this fill, stray pixels could show around the
  // glyph.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Any name other than this one gets the red cross, so a further icon name needs either a
  // resource or a branch of its own.
  const bool ok = qstrcmp(AResourceName, "icon_ok_small") == 0;
  painter.setPen(QPen(ok ? QColor(0x2E, 0x8B, 0x2E) : QColor(0xC8, 0x28, 0x28), 2.2,
                      Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (ok) {
    QPainterPath tick;
    tick.moveTo(3, 8.5);
    tick.lineTo(6.5, 12);
    tick.lineTo(13, 4);
    painter.drawPath(tick);
  } else {
    painter.drawLine(QPointF(4, 4), QPointF(12, 12));
    painter.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  return QIcon(pixmap);
}

// Password characters shown as "*".
class TStarPasswordStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint AHint, const QStyleOption* AOption, const QWidget* AWidget,
                QStyleHintReturn* AReturn) const override {
    // Qt expects the character code as the hint's value. All other hints go on to the base style,
    // so the edit otherwise keeps its usual look.
    if (AHint == QStyle::SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(AHint, AOption, AWidget, AReturn);
  }
};

// A run-time dialog: Escape answers with the designated cancel button's
// result or does nothing; the memo follows a resize with the buttons kept
// at the bottom right.
class TRuntimeDialog : public QDialog {
 public:
  int CancelResult = -1;  // Escape's result; -1: Escape does nothing
  QWidget* Memo = nullptr;
  // In the order they were added, and owned by the dialog as its children. startButtons_ is
  // matched to this list by index.
  std::vector<QPushButton*> Buttons;

  explicit TRuntimeDialog(QWidget* AParent) : QDialog(AParent) {
    // This replaces the whole set of window flags. CustomizeWindowHint switches off the default
    // decorations, so just the title is asked for and no close button appears.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    // The dialogs live on the stack of the function that shows them, so Qt must not delete them
    // when they close.
    setAttribute(Qt::WA_DeleteOnClose, false);
  }

  QPushButton* AddButton(const std::string& ACaption, int AResult, const QRect& AGeometry,
                         const char* AIcon) {
    auto* button = new QPushButton(Q(ACaption), this);
    button->setGeometry(AGeometry);
    if (AIcon) button->setIcon(ButtonIcon(AIcon));
    // The result is captured by value, and done() ends exec() with it. Callers therefore see the
    // mr number of the button itself.
    QObject::connect(button, &QPushButton::clicked, this, [this, AResult] { done(AResult); });
    Buttons.push_back(button);
    return button;
  }

  // Remembers the start so that a resize moves from it.
  void FixStart() {
    // Call this once, after the controls have their geometry and the last button is added, and
    // before exec(). A second call would append positions behind the old ones, and resizeEvent
    // would go on using the old ones.
    startSize_ = size();
    if (Memo) startMemo_ = Memo->geometry();
    for (QPushButton* button : Buttons) startButtons_.push_back(button->pos());
  }

  // Qt also comes here when the window is asked to close by other means than a button. Without a
  // cancel button the answer is then mrCancel, which InputDialog treats as not confirmed.
  void reject() override { done(CancelResult >= 0 ? CancelResult : mrCancel); }

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override {
    // Caught before QDialog sees it, since QDialog would call reject() and close the dialog even
    // when CancelResult is -1. The event is accepted in both cases so that it does not travel on.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
      if (CancelResult >= 0) done(CancelResult);
      AEvent->accept();
      return;
    }
    QDialog::keyPressEvent(AEvent);
  }

  void resizeEvent(QResizeEvent* AEvent) override {
    QDialog::resizeEvent(AEvent);
    // The default QSize counts as empty, so the resize done while the form is being set up, before
    // FixStart, moves nothing.
    if (!Memo || startSize_.isEmpty()) return;
    // Measured from the start and not from the previous size, so repeated resizes add up no drift.
    // Growing by 50 x 30 makes the memo 50 wider and 30 higher and moves each button by (50, 30)
    // from its starting place.
    const int dx = width() - startSize_.width();
    const int dy = height() - startSize_.height();
    Memo->setGeometry(startMemo_.adjusted(0, 0, dx, dy));
    for (size_t i = 0; i < Buttons.size() && i < startButtons_.size(); ++i) {
      Buttons[i]->move(startButtons_[i] + QPoint(dx, dy));
    }
  }

 private:
  QSize startSize_;
  QRect startMemo_;
  std::vector<QPoint> startButtons_;
};

QWidget* DialogMainWindow() {
  if (g_mainWindow) return g_mainWindow;
  // May be null when no window of the program is active. The dialog then has no parent and is
  // centred on the primary screen.
  return QApplication::activeWindow();
}

// Caption, label, client size, position. Input and question dialogs centre
// on the main window, the message on the screen.
void SetUpForm(TRuntimeDialog& ADialog, const std::string& ACaption,
               const TRuntimeDialogGeometry& AGeometry, const QString& ALabelText,
               bool AOnMainWindow, bool AResizable) {
  ADialog.setWindowTitle(Q(ACaption));
  auto* label = new QLabel(ALabelText, &ADialog);
  // Without this, Qt would guess the format, and a text that looks like markup would be rendered
  // instead of shown as written.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // Qt spaces the lines by the font's line spacing, which may exceed the
  // text height the geometry counts with: the label may reach a little
  // lower (it paints no background), the placement stays as computed.
  QRect labelRect = AGeometry.Label;
  const int lineSpacing = QFontMetrics(label->font()).lineSpacing();
  // With 3 lines, a counted height of 15 and a line spacing of 17, the label becomes 51 high
  // instead of 45.
  labelRect.setHeight(std::max(labelRect.height(),
                               static_cast<int>(AGeometry.Lines.size()) * lineSpacing));
  label->setGeometry(labelRect);
  const QSize client(AGeometry.ClientWidth, AGeometry.ClientHeight);
  if (AResizable) {
    // The starting width is also the smallest one, so the memo and the buttons can move sideways
    // only outwards; the height may go below the start, down to MinClientHeight.
    ADialog.setMinimumSize(AGeometry.ClientWidth, AGeometry.MinClientHeight);
    ADialog.resize(client);
  } else {
    ADialog.setFixedSize(client);
  }
  QWidget* main = AOnMainWindow ? DialogMainWindow() : nullptr;
  QRect around;
  // A hidden or not yet shown main window has no useful place on the screen, so its screen's free
  // area is used instead. If no screen is found either, the rectangle stays empty and the window
  // system places the dialog.
  if (main && main->isVisible()) {
    around = main->frameGeometry();
  } else if (QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen()) {
    around = screen->availableGeometry();
  }
  if (!around.isEmpty()) ADialog.move(around.center() - QPoint(client.width() / 2, client.height() / 2));
}

// The measurer of a new form's default font.
TFontMetricsMeasurer FormMeasurer(const QWidget& AForm) { return TFontMetricsMeasurer(AForm.font()); }

}  // namespace

// ---------------------------------------------------------------------------
// Results and geometry
// ---------------------------------------------------------------------------

int32_t QuestionResult(int32_t AButtonResult, bool AHasCheckBox, bool AChecked) {
  if (!AHasCheckBox || !AChecked) return AButtonResult;
  if (AButtonResult == mrYes) return mrYesToAll;
  if (AButtonResult == mrNo) return mrNoToAll;
  return AButtonResult;
}

// Works from the text down: lines, then client width, then the parts stacked from top to bottom.
// Nothing here touches a widget, so the caller must fill in the heights of the check box, edit or
// combo box beforehand. At least one button rectangle comes back for each kind.
TRuntimeDialogGeometry ComputeRuntimeDialogGeometry(const TRuntimeDialogLayoutInput& AInput,
                                                    const TTextMeasurer& AMeasurer) {
  TRuntimeDialogGeometry g;
  const bool isInput = AInput.Kind == rdkInputEdit || AInput.Kind == rdkInputCombo ||
                       AInput.Kind == rdkInputMemo;
  const bool isQuestion = AInput.Kind == rdkQuestion;
  // The lines of the text.
  if (isQuestion) {
    // Existing line breaks are kept as starting points, and then long lines are wrapped at spaces.
    // QuestionDialog must show g.Lines and not the raw text, or the label and its height would
    // disagree.
    TStrArray lines;
    SplitLines(lines, AInput.Text);
    WrapLinesToLength(kDialogQuestionWrap, TCharSet(" "), g.Lines, lines);
  } else {
    SplitLines(g.Lines, isInput ? Trim(AInput.Text) : AInput.Text);
  }
  // The kind sets a lower limit; the steps below can only widen it. A widest line of 400 gives a
  // client width of 450.
  int width = isInput ? kMinWidthInput : isQuestion ? kMinWidthQuestion : kMinWidthMessage;
  for (const std::string& line : g.Lines) {
    width = std::max(width, AMeasurer.TextWidth(line) + kLinePadding);
    // The tallest line sets the height for all of them, so the text block is simply the number of
    // lines times this value.
    g.LineHeight = std::max(g.LineHeight, AMeasurer.TextHeight(line));
  }
  if (AInput.Kind == rdkInputCombo) {
    for (const std::string& item : AInput.Items) {
      // The combo box is 28 narrower than the client area, which leaves 52 beside the longest item
      // for its frame and arrow.
      width = std::max(width, AMeasurer.TextWidth(item) + kItemPadding);
    }
  }
  // The buttons, and room for all of them.
  const bool hasThird = isQuestion && !IsNoneMarker(AInput.ThirdCaption);
  int buttons = 1;
  if (isQuestion) {
    TStrArray captions = {AInput.FirstCaption, AInput.SecondCaption};
    if (hasThird) captions.push_back(AInput.ThirdCaption);
    // The buttons share one width, that of the widest caption, so that they can be placed in equal
    // steps.
    g.ButtonWidth = MaxWidth(captions, AMeasurer) + kButtonCaptionPadding;
    buttons = hasThird ? 3 : 2;
  } else if (isInput) {
    g.ButtonWidth = std::max(
        kMinInputButtonWidth,
        MaxWidth({AInput.FirstCaption, AInput.SecondCaption}, AMeasurer) + kButtonCaptionPadding);
    // InputDialog tests the same caption before it reads the second button rectangle; the two
    // conditions must stay alike.
    buttons = AInput.SecondCaption.empty() ? 1 : 2;
  } else {
    g.ButtonWidth = AMeasurer.TextWidth(AInput.FirstCaption) + kButtonCaptionPadding;
  }
  const int bw = g.ButtonWidth;
  // Three captions of at most 60 give buttons of 100 and need 28 + 300 + 20 = 348, so the 350 of a
  // question holds. At 70 the buttons are 110 wide and the dialog grows to 378.
  width = std::max(width, 2 * kDialogMargin + buttons * bw + (buttons - 1) * kDialogButtonGap);
  g.ClientWidth = width;

  const int textHeight = static_cast<int>(g.Lines.size()) * g.LineHeight;
  g.Label = QRect(kDialogMargin, kDialogMargin, width - 2 * kDialogMargin, textHeight);
  // The label starts at the margin, so two lines of 15 end at 44, and the next part begins 8
  // lower, at 52.
  const int y0 = textHeight + kDialogMargin + kDialogSpacing;
  // The buttons are laid out from the right edge. In a client width of 350 with buttons of 100,
  // the rightmost starts at 236, and each step to the left is 110.
  const int right = width - kDialogMargin - bw;  // left of the rightmost button
  const int step = bw + kDialogButtonGap;
  auto button = [&](int ALeft, int ATop) { return QRect(ALeft, ATop, bw, kDialogButtonHeight); };

  switch (AInput.Kind) {
    case rdkMessage:
      g.Buttons = {button(right, y0)};
      g.ClientHeight = y0 + kDialogButtonHeight + kDialogMargin;
      break;
    case rdkQuestion: {
      int y = y0;
      if (AInput.HasCheckBox) {
        g.CheckBox = QRect(kDialogMargin, y0, width - 2 * kDialogMargin, AInput.CheckBoxHeight);
        y = y0 + AInput.CheckBoxHeight + kDialogSpacing;
      }
      // Added with or without a check box, so a question's buttons stand further from the text
      // than a message's. With y0 at 52 and a check box 20 high, they start at 52 + 20 + 8 + 8 =
      // 88.
      y += kDialogSpacing;
      // A third button takes the rightmost place and pushes the other two one step left: 16, 126
      // and 236 in the example of width 350, against 126 and 236 without it.
      const int shift = hasThird ? step : 0;
      g.Buttons = {button(right - step - shift, y), button(right - shift, y)};
      if (hasThird) g.Buttons.push_back(button(right, y));
      g.ClientHeight = y + kDialogButtonHeight + kDialogMargin;
      break;
    }
    default: {
      const int cw = width - 2 * kDialogMargin;
      int y = 0;
      if (AInput.Kind == rdkInputMemo) {
        // The memo's height is fixed; ControlHeight is not looked at for this kind.
        g.Control = QRect(kDialogMargin, y0, cw, kDialogMemoHeight);
        y = y0 + kDialogMemoHeight + kMemoButtonGap;
        // This is 39 less than the starting height set below (27 + 14 - 2). At the smallest size
        // the memo has therefore shrunk from 140 to 101, and the buttons have moved up with it.
        g.MinClientHeight = y;
      } else {
        g.Control = QRect(kDialogMargin, y0, cw, AInput.ControlHeight);
        y = y0 + AInput.ControlHeight + kDialogMargin;
      }
      const bool hasCancel = !AInput.SecondCaption.empty();
      // Without Cancel, OK moves to the rightmost place instead of leaving a gap there.
      g.Buttons = {button(hasCancel ? right - step : right, y)};
      if (hasCancel) g.Buttons.push_back(button(right, y));
      g.ClientHeight = y + kDialogButtonHeight + kDialogMargin - 2;
      break;
    }
  }
  return g;
}

// ---------------------------------------------------------------------------
// Dialog services
// ---------------------------------------------------------------------------

TDialogService::~TDialogService() = default;

void TQtDialogService::MessageDialog(const std::string& ACaption, const std::string& AText,
                                     const std::string& AOkCaption) {
  // CancelResult keeps its -1 here, so Escape does not dismiss a message; the OK button has to be
  // pressed.
  TRuntimeDialog dialog(nullptr);
  TRuntimeDialogLayoutInput input;
  input.Kind = rdkMessage;
  input.Text = AText;
  input.FirstCaption = AOkCaption;
  const TRuntimeDialogGeometry g = ComputeRuntimeDialogGeometry(input, FormMeasurer(dialog));
  SetUpForm(dialog, ACaption, g, DisplayText(AText), false, false);
  QPushButton* ok = dialog.AddButton(AOkCaption, mrOk, g.Buttons[0], "icon_ok_small");
  ok->setDefault(true);
  ok->setFocus();
  dialog.exec();
}

int32_t TQtDialogService::QuestionDialog(const std::string& ACaption, const std::string& AText,
                                         const std::string& AYesCaption,
                                         const std::string& ANoCaption,
                                         const std::string& AThirdCaption,
                                         const std::string& ACheckBoxCaption, bool AShowIcons) {
  TRuntimeDialog dialog(DialogMainWindow());
  const bool hasCheckBox = !IsNoneMarker(ACheckBoxCaption);
  const bool hasThird = !IsNoneMarker(AThirdCaption);
  // Created before the geometry is computed, because its size hint is part of the input. As a
  // child it is destroyed together with the dialog.
  QCheckBox* checkBox = hasCheckBox ? new QCheckBox(Q(ACheckBoxCaption), &dialog) : nullptr;
  TRuntimeDialogLayoutInput input;
  input.Kind = rdkQuestion;
  input.Text = AText;
  input.FirstCaption = AYesCaption;
  input.SecondCaption = ANoCaption;
  input.ThirdCaption = AThirdCaption;
  input.HasCheckBox = hasCheckBox;
  input.CheckBoxHeight = checkBox ? checkBox->sizeHint().height() : 0;
  const TRuntimeDialogGeometry g = ComputeRuntimeDialogGeometry(input, FormMeasurer(dialog));
  SetUpForm(dialog, ACaption, g, DisplayText(g.Lines), true, false);
  if (checkBox) checkBox->setGeometry(g.CheckBox);
  QPushButton* yes = dialog.AddButton(AYesCaption, mrYes, g.Buttons[0],
                                      AShowIcons ? "icon_ok_small" : nullptr);
  dialog.AddButton(ANoCaption, mrNo, g.Buttons[1], AShowIcons ? "icon_cancel_small" : nullptr);
  // Escape answers No unless a third button takes over this role below.
  dialog.CancelResult = mrNo;
  if (hasThird) {
    dialog.AddButton(AThirdCaption, mrAbort, g.Buttons[2],
                     AShowIcons ? "icon_cancel_small" : nullptr);
    dialog.CancelResult = mrAbort;  // set up last, so it answers Escape
  }
  yes->setDefault(true);
  yes->setFocus();
  const int result = dialog.exec();
  // Whatever is neither Yes nor the third button counts as No, so an unexpected way of closing
  // never agrees to anything.
  const int32_t button = result == mrYes || result == mrAbort ? result : mrNo;
  // The check box is read after exec(), while the dialog still exists. It counts for Escape too:
  // in a two-button question with the box ticked, Escape returns mrNoToAll.
  return QuestionResult(button, hasCheckBox, checkBox && checkBox->isChecked());
}

std::string TQtDialogService::InputDialog(TRuntimeDialogKind AKind, const std::string& ACaption,
                                          const std::string& APrompt,
                                          const std::string& AOkCaption,
                                          const std::string& ACancelCaption,
                                          const std::string& ADefault, bool APassword,
                                          const TStrArray& AItems) {
  TStarPasswordStyle passwordStyle;  // outlives the dialog that uses it
  TRuntimeDialog dialog(DialogMainWindow());
  QLineEdit* edit = nullptr;
  QComboBox* combo = nullptr;
  QPlainTextEdit* memo = nullptr;
  QWidget* control = nullptr;
  if (AKind == rdkInputCombo) {
    combo = new QComboBox(&dialog);
    combo->setEditable(false);
    for (const std::string& item : AItems) combo->addItem(Q(item));
    const auto found = std::find(AItems.begin(), AItems.end(), ADefault);
    // With duplicates the first match is selected. Without any items no index is valid, and OK
    // then returns the empty text, not the marker.
    combo->setCurrentIndex(found != AItems.end() ? static_cast<int>(found - AItems.begin()) : 0);
    control = combo;
  } else if (AKind == rdkInputMemo) {
    memo = new QPlainTextEdit(Q(ADefault), &dialog);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setTabChangesFocus(true);  // Tab goes on to the buttons
    control = memo;
    // Turns on the resize handling; for the other kinds the pointer stays null and resizeEvent
    // does nothing more.
    dialog.Memo = memo;
  } else {
    edit = new QLineEdit(Q(ADefault), &dialog);
    if (APassword) {
      edit->setStyle(&passwordStyle);
      // Only the display is masked; text() still returns what was typed.
      edit->setEchoMode(QLineEdit::Password);
    }
    control = edit;
  }
  TRuntimeDialogLayoutInput input;
  // Any other kind got a line edit above, so it must be laid out as one. Passed on as a message or
  // question, it would come back with an empty Control rectangle.
  input.Kind = AKind == rdkInputCombo || AKind == rdkInputMemo ? AKind : rdkInputEdit;
  input.Text = APrompt;
  input.FirstCaption = AOkCaption;
  input.SecondCaption = ACancelCaption;
  input.ControlHeight = control->sizeHint().height();
  input.Items = AItems;
  const TRuntimeDialogGeometry g = ComputeRuntimeDialogGeometry(input, FormMeasurer(dialog));
  SetUpForm(dialog, ACaption, g, DisplayText(APrompt), true, memo != nullptr);
  control->setGeometry(g.Control);
  QPushButton* ok = dialog.AddButton(AOkCaption, mrOk, g.Buttons[0], "icon_ok_small");
  ok->setDefault(true);
  if (!ACancelCaption.empty()) {
    dialog.AddButton(ACancelCaption, mrCancel, g.Buttons[1], "icon_cancel_small");
    dialog.CancelResult = mrCancel;
  }
  // Needed here, once all parts are in place, as resizes start to count from this moment.
  dialog.FixStart();
  control->setFocus();
  const int result = dialog.exec();
  // An OK on an empty field gives the empty text, which callers can tell apart from this marker.
  // Just one of the three control pointers is set, so one of the tests below applies.
  std::string text = kNoneMarker;
  if (result == mrOk) {
    if (edit) text = edit->text().toStdString();
    if (combo) text = combo->currentText().toStdString();
    if (memo) text = memo->toPlainText().toStdString();
  }
  return text;
}

void TRecordingDialogService::MessageDialog(const std::string& ACaption, const std::string& AText,
                                            const std::string& AOkCaption) {
  TCall call;
  call.Kind = rdkMessage;
  call.Caption = ACaption;
  call.Text = AText;
  call.FirstCaption = AOkCaption;
  Calls.push_back(std::move(call));
}

int32_t TRecordingDialogService::QuestionDialog(const std::string& ACaption,
                                                const std::string& AText,
                                                const std::string& AYesCaption,
                                                const std::string& ANoCaption,
                                                const std::string& AThirdCaption,
                                                const std::string& ACheckBoxCaption,
                                                bool AShowIcons) {
  TCall call;
  call.Kind = rdkQuestion;
  call.Caption = ACaption;
  call.Text = AText;
  call.FirstCaption = AYesCaption;
  call.SecondCaption = ANoCaption;
  call.ThirdCaption = AThirdCaption;
  call.CheckBoxCaption = ACheckBoxCaption;
  call.ShowIcons = AShowIcons;
  Calls.push_back(std::move(call));
  // The call is recorded before an answer is looked for. Queued answers are returned as they are,
  // without QuestionResult, so a test that wants the effect of a ticked box must queue mrYesToAll
  // or mrNoToAll itself.
  if (QuestionAnswers.empty()) return mrNo;
  const int32_t answer = QuestionAnswers.front();
  QuestionAnswers.pop_front();
  return answer;
}

std::string TRecordingDialogService::InputDialog(TRuntimeDialogKind AKind,
                                                 const std::string& ACaption,
                                                 const std::string& APrompt,
                                                 const std::string& AOkCaption,
                                                 const std::string& ACancelCaption,
                                                 const std::string& ADefault, bool APassword,
                                                 const TStrArray& AItems) {
  TCall call;
  call.Kind = AKind;
  call.Caption = ACaption;
  call.Text = APrompt;
  call.FirstCaption = AOkCaption;
  call.SecondCaption = ACancelCaption;
  call.Default = ADefault;
  call.Password = APassword;
  call.Items = AItems;
  Calls.push_back(std::move(call));
  if (InputAnswers.empty()) return kNoneMarker;
  // Moved out before pop_front(), which destroys the element.
  std::string answer = std::move(InputAnswers.front());
  InputAnswers.pop_front();
  return answer;
}

// Looked up anew for each dialog, so a newly installed service takes effect with the next call.
TDialogService& DialogService() { return g_service ? *g_service : QtService(); }

TDialogService* SetDialogService(TDialogService* AService) {
  // Null when the Qt service was in use. Handing the returned value back restores that state,
  // which lets scoped replacements nest.
  TDialogService* previous = g_service;
  g_service = AService;
  return previous;
}

void SetDialogMainWindow(QWidget* AWindow) { g_mainWindow = AWindow; }

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

void ShowMessageDialog(const std::string& ACaption, const std::string& AText,
                       const std::string& AOkCaption) {
  DialogService().MessageDialog(ACaption, AText, AOkCaption);
}

int32_t QuestionDialog(const std::string& ACaption, const std::string& AText,
                       const std::string& AYesCaption, const std::string& ANoCaption,
                       const std::string& AThirdCaption, const std::string& ACheckBoxCaption,
                       bool AShowIcons) {
  return DialogService().QuestionDialog(ACaption, AText, AYesCaption, ANoCaption, AThirdCaption,
                                        ACheckBoxCaption, AShowIcons);
}

bool AskYesNo(const std::string& ACaption, const std::string& AText,
              const std::string& AYesCaption, const std::string& ANoCaption, bool AShowIcons) {
  // The comparison is with mrYes alone, so a mrYesToAll from a recording service counts as no.
  return QuestionDialog(ACaption, AText, AYesCaption, ANoCaption, kNoneMarker, kNoneMarker,
                        AShowIcons) == mrYes;
}

void InputDialogEdit(const std::string& ACaption, const std::string& APrompt,
                     const std::string& AOkCaption, const std::string& ACancelCaption,
                     const std::string& ADefault, bool APassword, std::string& AResult) {
  // Written before the other arguments are used, so AResult must not be the same string as
  // ADefault or a caption; the dialog would otherwise start with the marker.
  AResult = kNoneMarker;
  AResult = DialogService().InputDialog(rdkInputEdit, ACaption, APrompt, AOkCaption,
                                        ACancelCaption, ADefault, APassword, {});
}

void InputDialogCombo(const std::string& ACaption, const std::string& APrompt,
                      const std::string& AOkCaption, const std::string& ACancelCaption,
                      const std::string& ADefault, const TStrArray& AItems, std::string& AResult) {
  AResult = kNoneMarker;
  AResult = DialogService().InputDialog(rdkInputCombo, ACaption, APrompt, AOkCaption,
                                        ACancelCaption, ADefault, false, AItems);
}

void InputDialogMemo(const std::string& ACaption, const std::string& APrompt,
                     const std::string& AOkCaption, const std::string& ACancelCaption,
                     const std::string& ADefault, std::string& AResult) {
  AResult = kNoneMarker;
  AResult = DialogService().InputDialog(rdkInputMemo, ACaption, APrompt, AOkCaption,
                                        ACancelCaption, ADefault, false, {});
}

void ShowTextDialog(const std::string& ACaption, const std::string& AText, int ALimit) {
  // Counts UTF-8 bytes, not characters. With a limit of 400, a text of 399 bytes goes to the
  // message and one of 400 to the memo. The cast keeps the comparison signed, so a limit of zero
  // or below selects the memo.
  if (static_cast<int64_t>(AText.size()) < ALimit) {
    ShowMessageDialog(ACaption, "\"" + AText + "\"", "OK");
    return;
  }
  std::string ignored;
  // The empty cancel caption leaves one button and a dead Escape key. Edits made in the memo are
  // dropped with the result.
  InputDialogMemo(ACaption, "", "", "", AText, ignored);
}

void ShowDebugString(const std::string& AText) {
  ShowTextDialog("String", AText, kDebugTextLimit);
}

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

void SetMonospaceFont(QWidget* AControl) {
  if (!AControl) return;
  const std::string name = GetMonospaceFontName(kNoneMarker);
  if (IsNoneMarker(name)) return;
  // Starts from the control's own font so that size, weight and style stay and only the family
  // changes.
  QFont font = AControl->font();
  font.setFamily(Q(name));
  AControl->setFont(font);
}

void GetMonospaceFontAndSize(const QWidget* AControl, std::string& AFontName, int& AFontSize) {
  AFontName = GetMonospaceFontName(kNoneMarker);
  // A null control also gives size 12, but a font name that was found is still returned.
  if (IsNoneMarker(AFontName) || !AControl) {
    AFontSize = kNoFontSize;
    return;
  }
  const int height = TFontMetricsMeasurer(AControl->font()).TextHeight("Wg");
  AFontSize = FontSizeForTextHeight(AFontName, height);
}

// ---------------------------------------------------------------------------
// Placement helpers
// ---------------------------------------------------------------------------

int MaxControlHeight(const QWidget* AC1, const QWidget* AC2, const QWidget* AC3,
                     const QWidget* AC4, const QWidget* AC5) {
  int height = 0;
  for (const QWidget* control : {AC1, AC2, AC3, AC4, AC5}) {
    if (control) height = std::max(height, control->height());
  }
  return height;
}

int MaxControlArrayHeight(const TControlArray& AControls) {
  int height = 0;
  for (const QWidget* control : AControls) {
    if (control) height = std::max(height, control->height());
  }
  return height;
}

int MinControlArrayTop(const TControlArray& AControls) {
  // Starts at the largest int so that the first real control replaces it. A list of null entries
  // returns it too, so test for kNoControlTop before adding to the result.
  int top = kNoControlTop;
  for (const QWidget* control : AControls) {
    if (control) top = std::min(top, control->y());
  }
  return top;
}

void CenterControlsVertically(const TControlArray& AControls) {
  // The top and height are taken before anything moves, because each move changes a y. Heights 20
  // and 30 at tops 12 and 10 give a row from 10 to 40: the first control goes to 15, the second
  // stays at 10.
  const int top = MinControlArrayTop(AControls);
  const int height = MaxControlArrayHeight(AControls);
  for (QWidget* control : AControls) {
    if (control) control->move(control->x(), top + (height - control->height()) / 2);
  }
}

int FitControlWidth(QWidget* AControl, const TTextMeasurer& AMeasurer, int AMinWidth,
                    int APadding) {
  if (!AControl) return 0;
  // Read through the property system, so different kinds of widget work without a cast. One
  // without a text property yields the empty caption.
  const std::string caption = AControl->property("text").toString().toStdString();
  const int textWidth = AMeasurer.TextWidth(caption);
  if (qobject_cast<QCheckBox*>(AControl)) {
    return std::max(AMinWidth, textWidth + kCheckBoxCaptionRoom);
  }
  const int width = std::max(AMinWidth, textWidth + 2 * APadding);
  // With a caption of 60, a padding of 10 and a minimum of 70, the width becomes 80.
  AControl->resize(width, AControl->height());
  if (qobject_cast<QPushButton*>(AControl) || qobject_cast<QToolButton*>(AControl)) return width;
  // Read back because the control's own minimum or maximum size may have limited the resize.
  return AControl->width();
}

void SetCheckedSilently(QWidget* AControl, bool AChecked) {
  // The cast gives null for a null control as well, so the test below covers both cases.
  auto* button = qobject_cast<QAbstractButton*>(AControl);
  if (!button || !(qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))) {
    return;
  }
  // Ends with the scope and restores the earlier blocking state. It covers this button only: a
  // radio button that loses its mark through exclusivity still raises its own signals.
  const QSignalBlocker blocker(button);
  button->setChecked(AChecked);
}

// The pointer is kept, not the characters, so AFormat must outlive the token; a string literal
// does.
TOwnDragToken::TOwnDragToken(const char* AFormat) : format_(AFormat), token_(16, '\0') {
  // Four 32-bit numbers fill the 16 bytes exactly; the two sizes must change together.
  QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(token_.data()), 4);
}

QMimeData* TOwnDragToken::MakeMimeData() const {
  auto* data = new QMimeData();
  data->setData(QString::fromLatin1(format_), token_);
  return data;
}

bool TOwnDragToken::IsOwnDrag(const QDropEvent* AEvent, const QObject* AView) const {
  // Qt reports a null source for drags from another application. Those are not refused here but
  // have to pass the token comparison below.
  if (AEvent->source() != nullptr && AEvent->source() != AView) return false;
  const QMimeData* data = AEvent->mimeData();
  // When the format is absent, data() returns an empty array, which never equals the 16-byte
  // token.
  return data != nullptr && data->data(QString::fromLatin1(format_)) == token_;
}

}  // namespace tally
