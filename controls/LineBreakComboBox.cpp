/*
 * Builds the entries of a drop-down of line breaks and passes the chosen code on to a callback.
 * The box's own two switches and the two it inherits go through BuildItems into the free function
 * LineBreakComboBoxItems, which works from its arguments alone. Text setters turn their input into
 * a code and end in SetLineBreak.
 */
#include "controls/LineBreakComboBox.h"

#include "core/QKLTextFiles.h"

namespace tally {

TCodeComboItems LineBreakComboBoxItems(bool AShowItemAutoDetect, bool AShowItemKeep, bool AShowItemSystem,
                                       bool AShowExtendedItems, const TDisplayNameFunc& ANameFunc) {
  TIntArray specials;
  if (AShowItemAutoDetect) specials.push_back(kLineBreakAutoDetect);
  if (AShowItemKeep) specials.push_back(kLineBreakKeep);
  if (AShowItemSystem) specials.push_back(kLineBreakSystem);
  return CodeComboItems(specials, GetLineBreakList(AShowExtendedItems), ANameFunc, false);
}

TLineBreakComboBox::TLineBreakComboBox(QWidget* AParent)
    : TCodeComboBox(AParent, kLineBreakCRLF, LineBreakToDisplayName) {
  // By this point the switches hold their initial values and virtual calls reach this class's
  // BuildItems; neither is true while the base constructor runs.
  FillItems();
}

std::string TLineBreakComboBox::LineBreakAsString() const { return LineBreakToDisplayName(LineBreak(), false); }

std::string TLineBreakComboBox::LineBreakAsIsoString() const { return LineBreakToShortName(LineBreak()); }

void TLineBreakComboBox::SetLineBreakAsString(const std::string& AText) { SetLineBreak(ParseLineBreak(AText)); }

void TLineBreakComboBox::SetShowItemSystem(bool AValue) { SetSwitch(FShowItemSystem, AValue); }
void TLineBreakComboBox::SetShowExtendedItems(bool AValue) { SetSwitch(FShowExtendedItems, AValue); }

TCodeComboItems TLineBreakComboBox::BuildItems() const {
  return LineBreakComboBoxItems(ShowItemAutoDetect(), ShowItemKeep(), FShowItemSystem, FShowExtendedItems,
                                DisplayNameFunc());
}

void TLineBreakComboBox::SelectionChange(int32_t ACode) {
  // Calling an empty std::function throws, so a box without a handler must skip the call.
  if (OnSelectionChange) OnSelectionChange(*this, ACode);
}

}  // namespace tally
