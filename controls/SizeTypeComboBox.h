#pragma once
// TSizeTypeComboBox: a drop-down list for the unit of displayed file sizes.
//
// Items, one per TSizeType in enumeration order: StrBestUnit ("Best Unit" at
// first), "Byte", "KB", "MB", "GB", "TB"; the first is selected. The text
// form is SizeTypeToStr / StrToSizeType ("BestUnit" ... "TB", exact): an
// unknown text selects the best unit.

#include "controls/EnumComboBox.h"
#include "core/QKLBasic.h"

#include <functional>
#include <string>

namespace tally {

class TSizeTypeComboBox;
using TSizeTypeComboBoxChangeNotification =
    std::function<void(TSizeTypeComboBox& ASender, TSizeType ASizeType)>;

class TSizeTypeComboBox : public TEnumComboBox {
 public:
  explicit TSizeTypeComboBox(QWidget* AParent = nullptr);

  TSizeType SizeType() const { return static_cast<TSizeType>(ValueOrdinal()); }
  // Stores the value every time; a defined one also selects its item.
  void SetSizeType(TSizeType AValue) { StoreValue(AValue); }

  std::string SizeTypeAsString() const { return SizeTypeToStr(SizeType()); }
  void SetSizeTypeAsString(const std::string& AText) { SetSizeType(StrToSizeType(AText, sizeTypeBestUnit)); }

  std::string StrBestUnit() const { return Caption(sizeTypeBestUnit); }
  void SetStrBestUnit(const std::string& AText) { SetCaption(sizeTypeBestUnit, AText); }

  TSizeTypeComboBoxChangeNotification OnSelectionChange;

 protected:
  void SelectionChange(int AOrdinal) override;
};

}  // namespace tally
