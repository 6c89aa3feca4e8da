#pragma once
// TLineBreakComboBox: a drop-down list of line breaks (see TCodeComboBox for
// values, fills and events).
//
// Items: "Auto Detect" (2), "Keep" (3) and "System" (4) when switched on,
// then CRLF, LF, CR and, with ShowExtendedItems (the default), NL, FF, NEL,
// LS, PS and VT. The value starts as 1310 (CR LF), which a fresh box
// selects.

#include "controls/CodeComboBox.h"

#include <functional>
#include <string>

namespace tally {

class TLineBreakComboBox;
using TLineBreakComboBoxChangeNotification = std::function<void(TLineBreakComboBox& ASender, int32_t ALineBreak)>;

// The items the line-break box shows for its switches and name function.
TCodeComboItems LineBreakComboBoxItems(bool AShowItemAutoDetect, bool AShowItemKeep, bool AShowItemSystem,
                                       bool AShowExtendedItems, const TDisplayNameFunc& ANameFunc);

class TLineBreakComboBox : public TCodeComboBox {
 public:
  explicit TLineBreakComboBox(QWidget* AParent = nullptr);

  int32_t LineBreak() const { return CodeValue(); }
  void SetLineBreak(int32_t AValue) { SetCodeValue(AValue); }

  // LineBreakToDisplayName short form.
  std::string LineBreakAsString() const;
  // LineBreakToShortName ("CRLF", "LF", ...): the stored form.
  std::string LineBreakAsIsoString() const;
  // Both parse the text with ParseLineBreak and write LineBreak.
  void SetLineBreakAsString(const std::string& AText);
  void SetLineBreakAsIsoString(const std::string& AText) { SetLineBreakAsString(AText); }

  bool ShowItemSystem() const { return FShowItemSystem; }
  void SetShowItemSystem(bool AValue);
  bool ShowExtendedItems() const { return FShowExtendedItems; }
  void SetShowExtendedItems(bool AValue);

  TLineBreakComboBoxChangeNotification OnSelectionChange;

 protected:
  TCodeComboItems BuildItems() const override;
  void SelectionChange(int32_t ACode) override;

 private:
  bool FShowItemSystem = false;
  bool FShowExtendedItems = true;
};

}  // namespace tally
