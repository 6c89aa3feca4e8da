/*
 * Turns codes into captioned items and keeps the box's selection in step with one stored code. A
 * fill takes items from the derived class and records their codes in text order, so an item index
 * also finds its code when the user picks. The constructor leaves the box empty because BuildItems
 * is still pure virtual there; the derived constructor must call FillItems.
 */
#include "controls/CodeComboBox.h"

#include "core/QKLTextFiles.h"

namespace tally {

TCodeComboItems CodeComboItems(const TIntArray& ASpecialCodes, const TIntArray& AList,
                               const TDisplayNameFunc& ANameFunc, bool AShortenWindows) {
  TCodeComboItems items;
  for (int32_t code : ASpecialCodes) items.push_back({code, ANameFunc(code, true), true});
  for (int32_t code : AList) {
    if (code == kCodeUTF7Ansi || code == kCodeUTF8BOM) continue;
    std::string caption = ANameFunc(code, true);
    if (AShortenWindows) caption = ReplaceAll(caption, "WINDOWS", "WIN");
    items.push_back({code, std::move(caption), false});
  }
  return items;
}

// FDefaultNameFunc must stay declared before FDisplayNameFunc: the argument is copied first and
// moved from second.
TCodeComboBox::TCodeComboBox(QWidget* AParent, int32_t AValue, TDisplayNameFunc ADefaultNameFunc)
    : TCustomComboBox(AParent),
      FValue(AValue),
      FDefaultNameFunc(ADefaultNameFunc),
      FDisplayNameFunc(std::move(ADefaultNameFunc)) {
  SetStyle(csDropDownList);
}

void TCodeComboBox::SetDisplayNameFunc(TDisplayNameFunc AFunc) {
  FDisplayNameFunc = AFunc ? std::move(AFunc) : FDefaultNameFunc;
}

void TCodeComboBox::FillItems() {
  const TCodeComboItems items = BuildItems();
  QStringList texts;
  FCodes.clear();
  int index = -1;
  for (const TCodeComboItem& item : items) {
    // The size before the push is this item's index. The first ordinary match wins, and without
    // one -1 selects nothing.
    if (index < 0 && !item.Special && item.Code == FValue) index = static_cast<int>(FCodes.size());
    FCodes.push_back(item.Code);
    texts << ComboQ(item.Caption);
  }
  ReplaceItems(texts, index);
  SetDropDownCount(static_cast<int>(items.size()));
}

void TCodeComboBox::SetSwitch(bool& ASwitch, bool AValue) {
  if (AValue == ASwitch) return;
  ASwitch = AValue;
  FillItems();
}

void TCodeComboBox::RefreshItems() {
  // Read before the fill, which selects by value and would lose the old index.
  const int index = ItemIndex();
  FillItems();
  SetItemIndex(index);
}

void TCodeComboBox::SetCodeValue(int32_t ACode) {
  if (ACode == FValue) return;
  for (size_t i = 0; i < FCodes.size(); ++i) {
    if (FCodes[i] != ACode) continue;
    SetItemIndex(static_cast<int>(i));
    FValue = ACode;
    return;
  }
}

void TCodeComboBox::UserPicked(int AIndex) {
  if (AIndex < 0 || AIndex >= static_cast<int>(FCodes.size())) return;
  FValue = FCodes[static_cast<size_t>(AIndex)];
  SelectionChange(FValue);
  RaiseChange();
}

}  // namespace tally
