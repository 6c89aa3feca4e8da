/*
 * Converts a vertical alignment between value, text and number, and puts a typed face on the
 * ordinal list it derives from. Both text readers compare against AlignmentVerticalToText, so a
 * changed word there changes what they accept.
 */
#include "controls/AlignmentVerticalComboBox.h"

namespace tally {

namespace {
constexpr int kAlignmentRows = 3;
}  // namespace

std::string AlignmentVerticalToText(TAlignmentVertical AAlignment) {
  switch (AAlignment) {
    case tavTop:
      return "top";
    case tavCenter:
      return "center";
    case tavBottom:
      return "bottom";
  }
  return {};
}

TAlignmentVertical StrToAlignmentVertical(const std::string& AText, TAlignmentVertical ADefault) {
  for (TAlignmentVertical a : {tavTop, tavCenter, tavBottom})
    if (AText == AlignmentVerticalToText(a)) return a;
  return ADefault;
}

// The cases are spelled out instead of cast, so a number such as 7 or -1 becomes tavTop and not a
// value outside the enumeration.
TAlignmentVertical IntToAlignmentVertical(int AValue) {
  switch (AValue) {
    case 1:
      return tavCenter;
    case 2:
      return tavBottom;
    default:
      return tavTop;
  }
}

TAlignmentVerticalComboBox::TAlignmentVerticalComboBox(QWidget* AParent)
    : TEnumComboBox(AParent, {tavTop, tavBottom, tavCenter}, {"Top", "Center", "Bottom"}) {
  SetDropDownCount(kAlignmentRows);
}

void TAlignmentVerticalComboBox::SetAlignmentAsText(const std::string& AText) {
  // Text such as "middle" matches no value, so the loop ends without calling SetAlignment and the
  // selection stays.
  for (TAlignmentVertical a : {tavTop, tavCenter, tavBottom}) {
    if (AText == AlignmentVerticalToText(a)) {
      SetAlignment(a);
      return;
    }
  }
}

void TAlignmentVerticalComboBox::SetLanguageTexts(const std::string& ATop, const std::string& ABottom,
                                                  const std::string& ACenter) {
  ShowTexts({ATop, ACenter, ABottom});
}

void TAlignmentVerticalComboBox::SelectionChange(int AOrdinal) {
  if (OnSelectionChange) OnSelectionChange(*this, static_cast<TAlignmentVertical>(AOrdinal));
}

}  // namespace tally
