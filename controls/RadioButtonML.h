#pragma once
// TRadioButtonML: the radio button of TCheckBoxML (see CheckBoxML.h): a
// caption that wraps and a height that follows the lines. Radio buttons with
// one parent form one group (QRadioButton's auto-exclusive rule).

#include "controls/CheckBoxML.h"

#include <QRadioButton>

namespace tally {

class TRadioButtonML
    : public TWordWrapButton<QRadioButton, QStyle::PE_IndicatorRadioButton, QStyle::PM_RadioButtonLabelSpacing> {
 public:
  using TWordWrapButton::TWordWrapButton;
};

}  // namespace tally
