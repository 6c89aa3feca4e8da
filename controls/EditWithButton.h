#pragma once
// TEditWithButton: a one-line edit with a "..." button at its right, for
// values picked from a dialog (a folder, a font) that can also be typed.
// The control itself takes no focus: focus and focus queries go to the
// edit. The full text shows as the edit's tooltip.

#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;
class QToolButton;

namespace tally {

class TEditWithButton : public QWidget {
 public:
  static constexpr int kDefaultWidth = 100;
  static constexpr int kButtonSpacing = 4;  // pixels between the edit and the button

  explicit TEditWithButton(QWidget* AParent = nullptr);

  const std::string& Value() const { return FValue; }
  // A new text is stored and shown; the edit's change then raises OnChange
  // once. The same text again does nothing.
  void SetValue(const std::string& AValue);

  QLineEdit* EditBox() const { return FEdit; }
  QToolButton* ButtonControl() const { return FButton; }

  // Raised at every change of the edit's text (typed or written).
  std::function<void(TEditWithButton& ASender)> OnChange;
  // Raised by a click on the button.
  std::function<void(TEditWithButton& ASender)> OnButtonClick;

 private:
  void EditChanged(const QString& AText);

  QLineEdit* FEdit;
  QToolButton* FButton;
  std::string FValue;
};

}  // namespace tally
