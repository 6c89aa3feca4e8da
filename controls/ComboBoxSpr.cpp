/*
 * Fills an ID combo box whose rows can follow the program's language. Both ways of adding build a
 * record with a text id and a caption of its own, which the base class keeps beside the visible
 * row. Because the record holds the id and not just the text shown, a language change can work out
 * the captions again from the stored records.
 */
#include "controls/ComboBoxSpr.h"

#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <cmath>
#include <limits>

namespace tally {

namespace {

std::string CaptionOf(const TIDComboBoxItem& AItem) {
  return AItem.TextId >= 0 ? Text(AItem.TextId) : AItem.Caption;
}

// The program text number held by a dynamically typed value, or false.
bool ProgramTextNumber(const QVariant& AValue, int64_t& ANumber) {
  // The stored type decides, not whether a conversion would succeed, so a QVariant holding the
  // text "12" or a bool is refused.
  switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      ANumber = AValue.toLongLong();
      return true;
    case QMetaType::ULongLong: {
      const qulonglong value = AValue.toULongLong();
      if (value > static_cast<qulonglong>(std::numeric_limits<int64_t>::max())) return false;
      ANumber = static_cast<int64_t>(value);
      return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double rounded = std::nearbyint(AValue.toDouble());
      // NaN and infinities stop here, and the size limit keeps the cast to int64_t defined. With
      // the default rounding mode 2.5 gives 2 and 3.5 gives 4.
      if (!std::isfinite(rounded) || std::fabs(rounded) > 1e15) return false;
      ANumber = static_cast<int64_t>(rounded);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

TComboBoxSpr::TComboBoxSpr(QWidget* AParent) : TIDComboBoxBase(AParent) {}

int TComboBoxSpr::AddItem(int32_t ATextId, const std::string& ACaption, const std::string& AStrId,
                          int32_t AIntId) {
  const TIDComboBoxItem item{ATextId, AStrId, AIntId, ACaption};
  return AddRecord(item, CaptionOf(item));
}

int TComboBoxSpr::AddItemProg(const QVariant& ATextNumber, const std::string& AStrId, int32_t AIntId) {
  int64_t number = 0;
  if (!ProgramTextNumber(ATextNumber, number)) return -1;
  const int64_t textId = kProgramTextBase + number;
  if (textId < std::numeric_limits<int32_t>::min() || textId > std::numeric_limits<int32_t>::max())
    return -1;
  return AddItem(static_cast<int32_t>(textId), std::string(), AStrId, AIntId);
}

void TComboBoxSpr::SetLanguage() {
  // Row i must show record i, so nothing is rewritten when the two counts differ; with an empty
  // table, captions that have an id would turn blank.
  if (LanguageTextCount() == 0 || Count() != count()) return;
  for (int i = 0; i < Count(); ++i) SetItemTextAt(i, ComboQ(CaptionOf(Items()[static_cast<size_t>(i)])));
}

void TComboBoxSpr::SelectionChange(const std::string& AStrId, int32_t AIntId) {
  if (OnSelectionChange) OnSelectionChange(*this, AStrId, AIntId);
}

}  // namespace tally
