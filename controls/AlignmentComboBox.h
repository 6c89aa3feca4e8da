#pragma once
// TAlignmentComboBox: a drop-down list for a horizontal alignment.
//
// Items, in this order: left, right, center (captions StrAlignLeft,
// StrAlignRight, StrAlignCenter; "Left", "Right", "Center" at first); the
// first is selected and the value is taLeftJustify. The text form
// (AlignmentAsText) is "left", "right" or "center", compared exactly; any
// other text written changes nothing.

#include "controls/EnumComboBox.h"
#include "core/QKLAlignment.h"

#include <functional>
#include <string>

namespace tally {

class TAlignmentComboBox;
using TAlignmentComboBoxChangeNotification =
    std::function<void(TAlignmentComboBox& ASender, TAlignment AAlignment)>;

// "left", "right", "center"; "" outside the enumeration.
std::string AlignmentToText(TAlignment AAlignment);

class TAlignmentComboBox : public TEnumComboBox {
 public:
  explicit TAlignmentComboBox(QWidget* AParent = nullptr);

  TAlignment Alignment() const { return static_cast<TAlignment>(ValueOrdinal()); }
  void SetAlignment(TAlignment AValue) { SetValueWhenChanged(AValue); }

  std::string AlignmentAsText() const { return AlignmentToText(Alignment()); }
  void SetAlignmentAsText(const std::string& AText);

  std::string StrAlignLeft() const { return Caption(taLeftJustify); }
  void SetStrAlignLeft(const std::string& AText) { SetCaption(taLeftJustify, AText); }
  std::string StrAlignRight() const { return Caption(taRightJustify); }
  void SetStrAlignRight(const std::string& AText) { SetCaption(taRightJustify, AText); }
  std::string StrAlignCenter() const { return Caption(taCenter); }
  void SetStrAlignCenter(const std::string& AText) { SetCaption(taCenter, AText); }

  // Shows the three texts without changing the caption properties.
  void SetLanguageTexts(const std::string& ALeft, const std::string& ARight, const std::string& ACenter);

  TAlignmentComboBoxChangeNotification OnSelectionChange;

 protected:
  void SelectionChange(int AOrdinal) override;
};

}  // namespace tally
