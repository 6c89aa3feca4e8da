#pragma once
// TCodeComboBox: the common design of the encoding and line-break boxes.
//
// The value is a code (an encoding or line-break code of QKLTextFiles). The
// items run parallel to an array of codes (entry i is the code of item i)
// and are rebuilt from a pure item list (CodePageComboBoxItems,
// LineBreakComboBoxItems) whose captions come from DisplayNameFunc. A few
// switches put special items (detect, keep, system) in front; a fill never
// selects a special item, even when the value is its code.
//
// Writing the value selects the first item with that code and stores it; a
// code the box does not offer, or the stored one again, changes nothing.
// A pick by the user stores the picked item's code, raises the derived box's
// selection event, then OnChange. Fills and writes raise nothing.

#include "controls/CustomComboBox.h"
#include "core/QKLBasic.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tally {

// Makes the caption of a code, in its long (with description) or short form.
using TDisplayNameFunc = std::function<std::string(int ACode, bool ALongForm)>;

struct TCodeComboItem {
  int32_t Code = 0;
  std::string Caption;
  bool Special = false;  // one of the switched-on items in front
};
using TCodeComboItems = std::vector<TCodeComboItem>;

// The special codes first, then the codes of AList except 64999 and 65002,
// each captioned by the long form of ANameFunc. With AShortenWindows every
// "WINDOWS" in the captions of the list's codes becomes "WIN".
TCodeComboItems CodeComboItems(const TIntArray& ASpecialCodes, const TIntArray& AList,
                               const TDisplayNameFunc& ANameFunc, bool AShortenWindows);

class TCodeComboBox : public TCustomComboBox {
 public:
  const TDisplayNameFunc& DisplayNameFunc() const { return FDisplayNameFunc; }
  // Takes effect at the next rebuild; an empty function means the default.
  void SetDisplayNameFunc(TDisplayNameFunc AFunc);

  // Rebuilds the items and keeps the item index (the number, not the code).
  void RefreshItems();

  // The code of each item, in item order.
  const TIntArray& Codes() const { return FCodes; }

  // The special items both boxes offer: detect (code 2) and keep (code 3);
  // switching one rebuilds the items.
  bool ShowItemAutoDetect() const { return FShowItemAutoDetect; }
  void SetShowItemAutoDetect(bool AValue) { SetSwitch(FShowItemAutoDetect, AValue); }
  bool ShowItemKeep() const { return FShowItemKeep; }
  void SetShowItemKeep(bool AValue) { SetSwitch(FShowItemKeep, AValue); }

 protected:
  TCodeComboBox(QWidget* AParent, int32_t AValue, TDisplayNameFunc ADefaultNameFunc);

  int32_t CodeValue() const { return FValue; }
  void SetCodeValue(int32_t ACode);

  // Rebuilds the items from BuildItems and selects the value's item when it
  // is not a special one (else none).
  void FillItems();
  virtual TCodeComboItems BuildItems() const = 0;
  // Stores a different switch value and rebuilds the items.
  void SetSwitch(bool& ASwitch, bool AValue);
  virtual void SelectionChange(int32_t ACode) = 0;
  void UserPicked(int AIndex) override;

 private:
  int32_t FValue;
  TIntArray FCodes;
  bool FShowItemAutoDetect = false;
  bool FShowItemKeep = false;
  TDisplayNameFunc FDefaultNameFunc;
  TDisplayNameFunc FDisplayNameFunc;
};

}  // namespace tally
