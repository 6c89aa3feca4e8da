#pragma once
// TRadioButtonML: the radio button of TCheckBoxML (see CheckBoxML.h): a
// caption that wraps and a height that follows the lines. Radio buttons with
// one parent form one group (QRadioButton's auto-exclusive rule).
//
// A click (or the space key) switches a radio button on, never off, also
// where it stands alone or outside any exclusive group: only code unchecks
// it (setChecked(false)), as when another button of its group is chosen.

#include "controls/CheckBoxML.h"

#include <QRadioButton>

namespace tally {

class TRadioButtonML
    : public TWordWrapButton<QRadioButton, QStyle::PE_IndicatorRadioButton, QStyle::PM_RadioButtonLabelSpacing> {
 public:
  using TWordWrapButton::TWordWrapButton;

 protected:
  void nextCheckState() override {
    if (!isChecked()) setChecked(true);
  }
};

}  // namespace tally
