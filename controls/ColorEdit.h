#pragma once
// TColorEdit: a compact field for one colour: an edit box showing "#" and
// six hexadecimal digits (red, green, blue), painted in that colour with
// black or white text, whichever reads better, and a "..." button that
// opens Qt's colour dialog at the current colour. The settings window uses
// it for colour options, stored as "#RRGGBB".
//
// The box takes only hexadecimal digits and backspace from the keyboard
// unless Ctrl is held, so that copy, cut and paste keep working. A text
// that is no colour leaves the colour as it is; the box keeps what the
// user typed until it becomes one. OnChange is raised once per change the
// user makes that leaves a colour text in the box (typing, pasting, a
// colour picked in the dialog), never for values written by code.

#include "core/QKLColors.h"

#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;
class QToolButton;

namespace tally {

class TColorEdit : public QWidget {
 public:
  static constexpr int kDefaultWidth = 100;
  static constexpr int kButtonSpacing = 4;

  explicit TColorEdit(QWidget* AParent = nullptr);

  TColor ColorAsTColor() const { return color_; }
  // Also on equal values: the box shows "#" and the digits, on the colour.
  void SetColorAsTColor(TColor AColor);
  // Six upper-case digits, red first, without "#".
  std::string ColorAsHexColor() const;
  // The trimmed text, when it is a colour text (six digits, optionally
  // after "#"), sets the colour; any other text changes nothing.
  void SetColorAsHexColor(const std::string& AText);

  QLineEdit* EditBox() const { return edit_; }
  QToolButton* ButtonControl() const { return button_; }

  std::function<void(TColorEdit& ASender)> OnChange;
  // Asks the user for a colour starting at AColor; false when cancelled.
  // Unset: Qt's colour dialog.
  std::function<bool(TColorEdit& ASender, TColor& AColor)> OnPickColor;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void BoxChanged();
  void PickColor();

  QLineEdit* edit_;
  QToolButton* button_;
  TColor color_ = clWhite;
  bool writing_ = false;  // set while the control itself writes the box
};

// Whether a typed character is taken by the colour box: backspace and the
// hexadecimal digits; anything while Ctrl is held.
bool ColorEditAcceptsChar(QChar AChar, bool ACtrlHeld);

}  // namespace tally
