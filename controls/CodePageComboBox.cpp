/*
 * Supplies the encoding items for the shared code box and converts its value to and from text. One
 * item builder serves both the fill and the membership test, so the two agree on what is offered.
 */
#include "controls/CodePageComboBox.h"

#include "core/QKLTextFiles.h"

namespace tally {

TCodeComboItems CodePageComboBoxItems(bool AShowItemAutoDetect, bool AShowItemKeep,
                                      const TDisplayNameFunc& ANameFunc) {
  TIntArray specials;
  if (AShowItemAutoDetect) specials.push_back(kCodeAutoDetect);
  if (AShowItemKeep) specials.push_back(kCodeKeep);
  return CodeComboItems(specials, GetCodePageList(), ANameFunc, true);
}

bool CodePageComboBoxOffers(int32_t ACode, bool AShowItemAutoDetect, bool AShowItemKeep) {
  // Only the codes are compared, so empty captions spare the name lookup.
  const TDisplayNameFunc noName = [](int, bool) { return std::string(); };
  for (const TCodeComboItem& item : CodePageComboBoxItems(AShowItemAutoDetect, AShowItemKeep, noName)) {
    if (item.Code == ACode) return true;
  }
  return false;
}

TCodePageComboBox::TCodePageComboBox(QWidget* AParent)
    : TCodeComboBox(AParent, kCodeUTF8, CodePageToDisplayName) {
  // Filling has to wait until here, as the base constructor cannot reach this class's BuildItems.
  // FValue is already UTF-8, so the fill looks for that item.
  FillItems();
}

std::string TCodePageComboBox::CodePageAsString() const { return CodePageToDisplayName(CodePage(), false); }

std::string TCodePageComboBox::CodePageAsIsoString() const { return CodePageToShortName(CodePage()); }

void TCodePageComboBox::SetCodePageAsString(const std::string& AText) { SetCodePage(ParseCodePage(AText)); }

TCodeComboItems TCodePageComboBox::BuildItems() const {
  return CodePageComboBoxItems(ShowItemAutoDetect(), ShowItemKeep(), DisplayNameFunc());
}

void TCodePageComboBox::SelectionChange(int32_t ACode) {
  if (OnSelectionChange) OnSelectionChange(*this, ACode);
}

}  // namespace tally
