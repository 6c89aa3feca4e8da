#pragma once
// TComboBoxSpr: an ID combo box whose captions come from the text table.
//
// Each item names its caption by a text id (read through the bounds-checked
// Text(), so an id outside the table shows "") or, with a negative text id,
// by a caption of its own. SetLanguage re-reads every caption after a
// language change and leaves the selection alone. Ids, selection and events
// are those of TIDComboBoxBase (IDComboBox.h).
//
// A fresh box is editable; a box meant as a plain list says so with
// SetStyle(csDropDownList).

#include "controls/IDComboBox.h"

#include <QVariant>

#include <cstdint>
#include <functional>
#include <string>

namespace tally {

using TComboBoxSprItem = TIDComboBoxItem;
using TComboBoxSprItems = TIDComboBoxItems;

class TComboBoxSpr;
using TComboBoxSprChangeNotification =
    std::function<void(TComboBoxSpr& ASender, const std::string& AElementStrID, int32_t AElementIntID)>;

class TComboBoxSpr : public TIDComboBoxBase {
 public:
  explicit TComboBoxSpr(QWidget* AParent = nullptr);

  // Appends an item; its visible text is Text(ATextId), or ACaption when
  // ATextId is negative. Returns the new index.
  int AddItem(int32_t ATextId, const std::string& ACaption, const std::string& AStrId, int32_t AIntId);

  // The same with a program text number n (text id 786 + n, empty caption).
  // Only integer and floating-point values are numbers; a floating-point one
  // is rounded half to even. For any other value, and for a number whose
  // text id would not fit 32 bits, nothing is added and the result is -1.
  int AddItemProg(const QVariant& ATextNumber, const std::string& AStrId, int32_t AIntId);

  // Re-reads every caption. Does nothing while the text table is empty.
  void SetLanguage();

  TComboBoxSprChangeNotification OnSelectionChange;

 protected:
  void SelectionChange(const std::string& AStrId, int32_t AIntId) override;
};

}  // namespace tally
