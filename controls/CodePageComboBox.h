#pragma once
// TCodePageComboBox: a drop-down list of the encodings a user may choose for
// writing text (see TCodeComboBox for values, fills and events).
//
// Items: "Auto Detect" (code 2) with ShowItemAutoDetect and "Keep" (code 3)
// with ShowItemKeep first, then GetCodePageList without 64999 (UTF-7 ANSI)
// and 65002 (UTF-8 with mark), every "WINDOWS" of a caption shortened to
// "WIN". The value starts as 65001 (UTF-8), which a fresh box selects.

#include "controls/CodeComboBox.h"

#include <functional>
#include <string>

namespace tally {

class TCodePageComboBox;
using TCodePageComboBoxChangeNotification = std::function<void(TCodePageComboBox& ASender, int32_t ACodePage)>;

// The items the encoding box shows for its switches and name function.
TCodeComboItems CodePageComboBoxItems(bool AShowItemAutoDetect, bool AShowItemKeep,
                                      const TDisplayNameFunc& ANameFunc);

// Whether a box with these switches has an item for ACode, so that it can
// show it and give it back: not for 64999 and 65002, nor for 2 and 3 unless
// their special item is switched on, nor for codes outside the list.
bool CodePageComboBoxOffers(int32_t ACode, bool AShowItemAutoDetect, bool AShowItemKeep);

class TCodePageComboBox : public TCodeComboBox {
 public:
  explicit TCodePageComboBox(QWidget* AParent = nullptr);

  int32_t CodePage() const { return CodeValue(); }
  void SetCodePage(int32_t AValue) { SetCodeValue(AValue); }

  // CodePageToDisplayName short form ("UTF-8", "WINDOWS-1252", "UTF-16 LE").
  std::string CodePageAsString() const;
  // CodePageToShortName ("UTF-8", "WIN-1252", "UTF-16LE"): the stored form.
  std::string CodePageAsIsoString() const;
  // Both parse the text with ParseCodePage and write CodePage.
  void SetCodePageAsString(const std::string& AText);
  void SetCodePageAsIsoString(const std::string& AText) { SetCodePageAsString(AText); }

  TCodePageComboBoxChangeNotification OnSelectionChange;

 protected:
  TCodeComboItems BuildItems() const override;
  void SelectionChange(int32_t ACode) override;
};

}  // namespace tally
