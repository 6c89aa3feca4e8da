/*
 * Keeps a number beside a combo box list generated from a range. Code writes the number through
 * SetValue or ShowValue, which look up its decimal text in the list, while user input arrives
 * through TakeText, which reads the number back from the text. Changing the range rebuilds the
 * list but leaves the stored number alone, even if the new range excludes it.
 */
#include "controls/NumberComboBox.h"

namespace tally {

namespace {
constexpr int kNumberRows = 15;
}  // namespace

TStrArray NumberComboBoxItems(int32_t AValueMin, int32_t AValueMax, int32_t AValueInterval) {
  const int64_t step = AValueInterval < 1 ? 1 : AValueInterval;
  TStrArray items;
  // The 64-bit counter can step past the largest int32_t without overflowing. For 0 to 10 by 3 it
  // yields 0, 3, 6, 9 and stops at 12.
  int64_t number = AValueMin;
  do {
    items.push_back(std::to_string(number));
    number += step;
  } while (number <= AValueMax && static_cast<int>(items.size()) < kNumberComboBoxMaxItems);
  return items;
}

TNumberComboBox::TNumberComboBox(QWidget* AParent) : TCustomComboBox(AParent) {
  SetStyle(csDropDownList);
  SetDropDownCount(kNumberRows);
  FillItems();
  // FillItems selects nothing, so the first item, "0", is selected here to agree with the initial
  // FValue.
  SetItemIndex(0);
}

void TNumberComboBox::FillItems() {
  QStringList texts;
  for (const std::string& item : NumberComboBoxItems(FValueMin, FValueMax, FValueInterval))
    texts << ComboQ(item);
  ReplaceItems(texts, -1);
}

void TNumberComboBox::SetValue(int32_t AValue) {
  if (AValue == FValue) return;
  const int index = findText(ComboQ(std::to_string(AValue)), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) return;
  SetItemIndex(index);
  FValue = AValue;
}

bool TNumberComboBox::ShowValue(int32_t AValue) {
  const QString text = ComboQ(std::to_string(AValue));
  const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index >= 0) {
    SetItemIndex(index);
  } else if (FAllowEditing) {
    // The selection is cleared before the text is written, because changing the index of an
    // editable combo box also replaces its edit text.
    SetItemIndex(-1);
    SetText(std::to_string(AValue));
  } else {
    SetItemIndex(-1);
    return false;
  }
  FValue = AValue;
  return true;
}

void TNumberComboBox::SetValueMin(int32_t AValue) {
  if (AValue == FValueMin) return;
  FValueMin = AValue;
  FillItems();
}

void TNumberComboBox::SetValueMax(int32_t AValue) {
  if (AValue == FValueMax) return;
  FValueMax = AValue;
  FillItems();
}

void TNumberComboBox::SetValueInterval(int32_t AValue) {
  if (AValue == FValueInterval) return;
  FValueInterval = AValue;
  FillItems();
}

std::string TNumberComboBox::ValueAsString() const { return std::to_string(FValue); }

void TNumberComboBox::SetValueAsString(const std::string& AText) {
  int32_t value = 0;
  if (TryStrToInt(AText, value)) SetValue(value);
}

void TNumberComboBox::SetAllowEditing(bool AValue) {
  if (AValue == FAllowEditing) return;
  FAllowEditing = AValue;
  SetStyle(AValue ? csDropDown : csDropDownList);
}

void TNumberComboBox::TakeText(const QString& AText) {
  int32_t value = 0;
  // Text that is not a whole number leaves the last good value in place, yet the change is still
  // raised.
  if (TryStrToInt(AText.toStdString(), value)) FValue = value;
  RaiseChange();
}

void TNumberComboBox::UserPicked(int AIndex) { TakeText(itemText(AIndex)); }

void TNumberComboBox::UserEdited(const QString& AText) { TakeText(AText); }

}  // namespace tally
