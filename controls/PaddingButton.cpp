/*
 * Derives a button's size from its caption, font and paddings; a changed padding makes the layout
 * ask for that size again.
 */
#include "controls/PaddingButton.h"

#include <QFontMetrics>

namespace tally {

TPaddingButton::TPaddingButton(QWidget* AParent) : QPushButton(AParent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TPaddingButton::TPaddingButton(const QString& ACaption, QWidget* AParent) : TPaddingButton(AParent) {
  setText(ACaption);
}

void TPaddingButton::SetPaddingHorizontal(int AValue) {
  if (AValue == FPaddingHorizontal) return;
  FPaddingHorizontal = AValue;
  updateGeometry();
}

void TPaddingButton::SetPaddingVertical(int AValue) {
  if (AValue == FPaddingVertical) return;
  FPaddingVertical = AValue;
  updateGeometry();
}

QSize TPaddingButton::sizeHint() const {
  const int captionWidth = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
  // A caption 60 wide and 16 high with the default paddings gives 84 by 22.
  return PaddingButtonSize(captionWidth, fontMetrics().height(), FPaddingHorizontal, FPaddingVertical);
}

}  // namespace tally
