/*
 * Gives the enum list it derives from its three alignments and casts the ordinals that come back;
 * text is read by comparing it with what AlignmentToText writes, so both directions share one set
 * of words.
 */
#include "controls/AlignmentComboBox.h"

namespace tally {

namespace {
// Matches the number of values passed to the constructor; change them together.
constexpr int kAlignmentRows = 3;
}  // namespace

std::string AlignmentToText(TAlignment AAlignment) {
  switch (AAlignment) {
    case taLeftJustify:
      return "left";
    case taRightJustify:
      return "right";
    case taCenter:
      return "center";
  }
  return {};
}

TAlignmentComboBox::TAlignmentComboBox(QWidget* AParent)
    : TEnumComboBox(AParent, {taLeftJustify, taRightJustify, taCenter}, {"Left", "Right", "Center"}) {
  SetDropDownCount(kAlignmentRows);
}

void TAlignmentComboBox::SetAlignmentAsText(const std::string& AText) {
  for (TAlignment a : {taRightJustify, taLeftJustify, taCenter}) {
    if (AText == AlignmentToText(a)) {
      SetAlignment(a);
      return;
    }
  }
}

void TAlignmentComboBox::SetLanguageTexts(const std::string& ALeft, const std::string& ARight,
                                          const std::string& ACenter) {
  ShowTexts({ALeft, ARight, ACenter});
}

void TAlignmentComboBox::SelectionChange(int AOrdinal) {
  // Calling an empty std::function throws, so an unset handler is skipped.
  if (OnSelectionChange) OnSelectionChange(*this, static_cast<TAlignment>(AOrdinal));
}

}  // namespace tally
