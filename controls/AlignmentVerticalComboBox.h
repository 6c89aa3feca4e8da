#pragma once
// TAlignmentVerticalComboBox: a drop-down list for a vertical alignment.
//
// Items, in this order: top, bottom, center (center last, as in the
// horizontal box, although tavCenter is the middle value); captions
// StrAlignTop, StrAlignBottom, StrAlignCenter ("Top", "Bottom", "Center" at
// first). The first is selected and the value is tavTop. The text form is
// "top", "center" or "bottom", compared exactly.

#include "controls/EnumComboBox.h"
#include "core/QKLBasic.h"

#include <functional>
#include <string>

namespace tally {

class TAlignmentVerticalComboBox;
using TAlignmentVerticalComboBoxChangeNotification =
    std::function<void(TAlignmentVerticalComboBox& ASender, TAlignmentVertical AVerticalAlignment)>;

// "top", "center", "bottom"; "" outside the enumeration.
std::string AlignmentVerticalToText(TAlignmentVertical AAlignment);
// "top", "center", "bottom" (exact, case-sensitive) to the value; any other
// text gives ADefault.
TAlignmentVertical StrToAlignmentVertical(const std::string& AText, TAlignmentVertical ADefault);
// 0 top, 1 center, 2 bottom; any other number gives tavTop.
TAlignmentVertical IntToAlignmentVertical(int AValue);

class TAlignmentVerticalComboBox : public TEnumComboBox {
 public:
  explicit TAlignmentVerticalComboBox(QWidget* AParent = nullptr);

  TAlignmentVertical Alignment() const { return static_cast<TAlignmentVertical>(ValueOrdinal()); }
  void SetAlignment(TAlignmentVertical AValue) { SetValueWhenChanged(AValue); }

  std::string AlignmentAsText() const { return AlignmentVerticalToText(Alignment()); }
  void SetAlignmentAsText(const std::string& AText);

  std::string StrAlignTop() const { return Caption(tavTop); }
  void SetStrAlignTop(const std::string& AText) { SetCaption(tavTop, AText); }
  std::string StrAlignBottom() const { return Caption(tavBottom); }
  void SetStrAlignBottom(const std::string& AText) { SetCaption(tavBottom, AText); }
  std::string StrAlignCenter() const { return Caption(tavCenter); }
  void SetStrAlignCenter(const std::string& AText) { SetCaption(tavCenter, AText); }

  // Shows the three texts without changing the caption properties.
  void SetLanguageTexts(const std::string& ATop, const std::string& ABottom, const std::string& ACenter);

  TAlignmentVerticalComboBoxChangeNotification OnSelectionChange;

 protected:
  void SelectionChange(int AOrdinal) override;
};

}  // namespace tally
