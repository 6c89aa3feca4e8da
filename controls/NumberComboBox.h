#pragma once
// TNumberComboBox: a drop-down list of whole numbers from a range, for
// counts such as decimal places or folder levels.
//
// The list holds ValueMin, ValueMin + ValueInterval, ... up to ValueMax; the
// first number is always there, even when ValueMin exceeds ValueMax. The fill
// counts in 64 bits, steps by at least 1 and stops at kNumberComboBoxMaxItems
// items, so no range or interval can make it run away.
//
// Value is kept beside the list. Writing it selects the item showing that
// number and stores it; a number the list does not offer, or the stored
// value again, changes nothing (so after a refill, which selects nothing,
// the stored value itself does not select its item until another value was
// written; ShowValue does). With AllowEditing the user may type any whole
// number, which is taken as typed, inside the range or not. Picks and
// typing raise OnChange; the box has no selection event of its own.

#include "controls/CustomComboBox.h"
#include "core/QKLBasic.h"

#include <cstdint>
#include <string>

namespace tally {

// Most items one list holds; a range beyond it is cut off.
constexpr int kNumberComboBoxMaxItems = 10000;

// The decimal texts the list offers for a range (an interval below 1 counts
// as 1).
TStrArray NumberComboBoxItems(int32_t AValueMin, int32_t AValueMax, int32_t AValueInterval);

class TNumberComboBox : public TCustomComboBox {
 public:
  // A drop-down list of 0 .. 10 with "0" selected.
  explicit TNumberComboBox(QWidget* AParent = nullptr);

  int32_t Value() const { return FValue; }
  void SetValue(int32_t AValue);
  // Shows AValue whatever the box held before (also the stored value again,
  // after a refill that selected nothing): the item of that number is
  // selected and the value stored; an editable box shows a number it does
  // not offer as its text. A list box without that number selects nothing
  // and keeps its value; false then.
  bool ShowValue(int32_t AValue);

  int32_t ValueMin() const { return FValueMin; }
  int32_t ValueMax() const { return FValueMax; }
  int32_t ValueInterval() const { return FValueInterval; }
  // Each stores a different value and refills the list (no item selected).
  void SetValueMin(int32_t AValue);
  void SetValueMax(int32_t AValue);
  void SetValueInterval(int32_t AValue);

  std::string ValueAsString() const;
  // Writes Value when the text is a whole decimal number; else nothing.
  void SetValueAsString(const std::string& AText);

  bool AllowEditing() const { return FAllowEditing; }
  void SetAllowEditing(bool AValue);

 protected:
  void UserPicked(int AIndex) override;
  void UserEdited(const QString& AText) override;

 private:
  void FillItems();
  void TakeText(const QString& AText);

  int32_t FValue = 0;
  int32_t FValueMin = 0;
  int32_t FValueMax = 10;
  int32_t FValueInterval = 1;
  bool FAllowEditing = false;
};

}  // namespace tally
