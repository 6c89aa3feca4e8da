#pragma once
// TPaddingButton: a push button that sizes itself to its caption plus fixed
// inner margins, so that buttons of one row keep their captions' widths in
// every language. Writing a padding re-measures the button.

#include <QPushButton>

namespace tally {

class TPaddingButton : public QPushButton {
 public:
  static constexpr int kDefaultPaddingHorizontal = 12;  // pixels left and right of the caption
  static constexpr int kDefaultPaddingVertical = 3;     // pixels above and below the caption

  explicit TPaddingButton(QWidget* AParent = nullptr);
  TPaddingButton(const QString& ACaption, QWidget* AParent = nullptr);

  int PaddingHorizontal() const { return FPaddingHorizontal; }
  void SetPaddingHorizontal(int AValue);
  int PaddingVertical() const { return FPaddingVertical; }
  void SetPaddingVertical(int AValue);

  // The caption's text size (mnemonic "&" not counted) plus twice the
  // paddings.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  int FPaddingHorizontal = kDefaultPaddingHorizontal;
  int FPaddingVertical = kDefaultPaddingVertical;
};

// The preferred size of a caption of ATextWidth x ATextHeight pixels.
inline QSize PaddingButtonSize(int ATextWidth, int ATextHeight, int APaddingHorizontal,
                               int APaddingVertical) {
  return {ATextWidth + 2 * APaddingHorizontal, ATextHeight + 2 * APaddingVertical};
}

}  // namespace tally
