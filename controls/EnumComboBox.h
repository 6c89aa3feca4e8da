#pragma once
// TEnumComboBox: the common shape of the drop-down lists that stand for one
// value of a small enumeration (alignment, vertical alignment, size unit).
//
// The list is fixed at construction: one item per value, in an order that
// need not be the enumeration order, each with a caption of its own. The box
// remembers at which index each value's item sits. A pick by the user stores
// the value of the picked item, raises the derived box's selection event,
// then OnChange; values and captions written by code raise nothing.
//
// Values are passed as ordinals (0 .. number of values - 1); the derived
// boxes convert to their enumeration.

#include "controls/CustomComboBox.h"

#include <string>
#include <vector>

namespace tally {

class TEnumComboBox : public TCustomComboBox {
 public:
  // The ordinal of the stored value.
  int ValueOrdinal() const { return FValue; }

 protected:
  // AItemOrder lists the value ordinals in item order; ACaptions holds the
  // caption of each ordinal. The box is a drop-down list with the first item
  // selected, and its value is AItemOrder[0].
  TEnumComboBox(QWidget* AParent, const std::vector<int>& AItemOrder, std::vector<std::string> ACaptions);

  // Stores the value and selects its item; nothing when it is stored already.
  void SetValueWhenChanged(int AOrdinal);
  // Stores any value; selects its item when the ordinal is one of the list.
  void StoreValue(int AOrdinal);

  // The caption of a value ("" outside the ordinals).
  std::string Caption(int AOrdinal) const;
  // Stores a new caption and shows it; nothing when it equals the stored one.
  void SetCaption(int AOrdinal, const std::string& ACaption);
  // Shows ATexts (one per ordinal) as the items' texts; the stored captions
  // stay.
  void ShowTexts(const std::vector<std::string>& ATexts);

  virtual void SelectionChange(int AOrdinal) = 0;
  void UserPicked(int AIndex) override;

 private:
  int FValue = 0;
  std::vector<int> FIndexOfValue;  // item index per ordinal
  std::vector<std::string> FCaptions;
};

}  // namespace tally
