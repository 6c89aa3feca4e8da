/*
 * Keeps a drop-down list in step with a stored ordinal through FIndexOfValue, which gives the item
 * index of each ordinal. Writes by code go from ordinal to index; a user's pick goes back from
 * index to ordinal and is the one path here that calls RaiseChange.
 */
#include "controls/EnumComboBox.h"

namespace tally {

TEnumComboBox::TEnumComboBox(QWidget* AParent, const std::vector<int>& AItemOrder,
                             std::vector<std::string> ACaptions)
    : TCustomComboBox(AParent), FIndexOfValue(ACaptions.size(), -1), FCaptions(std::move(ACaptions)) {
  SetStyle(csDropDownList);
  QStringList texts;
  for (size_t i = 0; i < AItemOrder.size(); ++i) {
    const int ordinal = AItemOrder[i];
    // Each ordinal must be below the number of captions, as it is not checked here. The order {2,
    // 0, 1} gives the table {1, 2, 0}; an ordinal left out keeps -1.
    FIndexOfValue[static_cast<size_t>(ordinal)] = static_cast<int>(i);
    texts << ComboQ(FCaptions[static_cast<size_t>(ordinal)]);
  }
  FValue = AItemOrder.empty() ? 0 : AItemOrder.front();
  ReplaceItems(texts, 0);
}

void TEnumComboBox::SetValueWhenChanged(int AOrdinal) {
  if (AOrdinal == FValue) return;
  StoreValue(AOrdinal);
}

void TEnumComboBox::StoreValue(int AOrdinal) {
  FValue = AOrdinal;
  // An ordinal outside the table is still stored, and the selection stays as it was.
  if (AOrdinal >= 0 && AOrdinal < static_cast<int>(FIndexOfValue.size()))
    SetItemIndex(FIndexOfValue[static_cast<size_t>(AOrdinal)]);
}

std::string TEnumComboBox::Caption(int AOrdinal) const {
  if (AOrdinal < 0 || AOrdinal >= static_cast<int>(FCaptions.size())) return {};
  return FCaptions[static_cast<size_t>(AOrdinal)];
}

void TEnumComboBox::SetCaption(int AOrdinal, const std::string& ACaption) {
  if (AOrdinal < 0 || AOrdinal >= static_cast<int>(FCaptions.size())) return;
  if (FCaptions[static_cast<size_t>(AOrdinal)] == ACaption) return;
  FCaptions[static_cast<size_t>(AOrdinal)] = ACaption;
  SetItemTextAt(FIndexOfValue[static_cast<size_t>(AOrdinal)], ComboQ(ACaption));
}

void TEnumComboBox::ShowTexts(const std::vector<std::string>& ATexts) {
  for (size_t i = 0; i < ATexts.size() && i < FIndexOfValue.size(); ++i)
    SetItemTextAt(FIndexOfValue[i], ComboQ(ATexts[i]));
}

void TEnumComboBox::UserPicked(int AIndex) {
  for (size_t i = 0; i < FIndexOfValue.size(); ++i) {
    if (FIndexOfValue[i] != AIndex) continue;
    // Stored before both events, so that their handlers read the new value.
    FValue = static_cast<int>(i);
    SelectionChange(FValue);
    RaiseChange();
    return;
  }
}

}  // namespace tally
