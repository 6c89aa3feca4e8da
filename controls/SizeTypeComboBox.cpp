/*
 * Pairs the six size units with their captions in matching order and passes a selection change to
 * OnSelectionChange, if set, as a typed unit.
 */
#include "controls/SizeTypeComboBox.h"

namespace tally {

TSizeTypeComboBox::TSizeTypeComboBox(QWidget* AParent)
    : TEnumComboBox(AParent,
                    {sizeTypeBestUnit, sizeTypeByte, sizeTypeKB, sizeTypeMB, sizeTypeGB, sizeTypeTB},
                    {"Best Unit", "Byte", "KB", "MB", "GB", "TB"}) {}

void TSizeTypeComboBox::SelectionChange(int AOrdinal) {
  if (OnSelectionChange) OnSelectionChange(*this, static_cast<TSizeType>(AOrdinal));
}

}  // namespace tally
