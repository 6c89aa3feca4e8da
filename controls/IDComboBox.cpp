/*
 * Keeps a vector of id records beside the visible combo items and translates between list index,
 * integer id and string id. Writing an id looks up its record, makes that item current and stores
 * both ids. A user pick runs the other way: from index to record to stored ids, then
 * SelectionChange of the derived class and RaiseChange. All of this relies on a record and its
 * visible item having the same index.
 */
#include "controls/IDComboBox.h"

#include "controls/QKLControlHelpers.h"

namespace tally {

// ---------------------------------------------------------------------------
// TIDComboBoxBase
// ---------------------------------------------------------------------------

TIDComboBoxBase::TIDComboBoxBase(QWidget* AParent)
    : TCustomComboBox(AParent), FSelectedStrId(kNoneMarker) {}

// The first test compares ids, not positions: if the user picked the second of two records with id
// 7, writing 7 leaves that one selected. An unknown id returns before anything is changed, so the
// old selection stays whole.
void TIDComboBoxBase::SetSelectedIntId(int32_t AValue) {
  if (AValue == FSelectedIntId) return;
  const int index = IndexOfIntId(AValue);
  if (index < 0) return;
  SetItemIndex(index);
  FSelectedIntId = AValue;
  FSelectedStrId = FItems[static_cast<size_t>(index)].StrId;
}

void TIDComboBoxBase::SetSelectedStrId(const std::string& AValue) {
  if (AValue == FSelectedStrId) return;
  const int index = IndexOfStrId(AValue);
  if (index < 0) return;
  SetItemIndex(index);
  FSelectedStrId = AValue;
  FSelectedIntId = FItems[static_cast<size_t>(index)].IntId;
}

int TIDComboBoxBase::IndexOfIntId(int32_t AIntId) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].IntId == AIntId) return static_cast<int>(i);
  return -1;
}

int TIDComboBoxBase::IndexOfStrId(const std::string& AStrId) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].StrId == AStrId) return static_cast<int>(i);
  return -1;
}

int32_t TIDComboBoxBase::GetTextId(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return -1;
  return FItems[static_cast<size_t>(AIndex)].TextId;
}

std::string TIDComboBoxBase::GetCaption(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return {};
  return FItems[static_cast<size_t>(AIndex)].Caption;
}

int TIDComboBoxBase::AddRecord(const TIDComboBoxItem& AItem, const std::string& AVisibleText) {
  FItems.push_back(AItem);
  AppendItem(ComboQ(AVisibleText));
  return Count() - 1;
}

void TIDComboBoxBase::UserPicked(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  const TIDComboBoxItem& item = FItems[static_cast<size_t>(AIndex)];
  // Stored before any event is raised, so a handler that reads SelectedIntId or SelectedStrId sees
  // the new pick.
  FSelectedIntId = item.IntId;
  FSelectedStrId = item.StrId;
  // Copies: the handler may add items, which moves the records.
  const std::string strId = item.StrId;
  const int32_t intId = item.IntId;
  SelectionChange(strId, intId);
  RaiseChange();
}

void TIDComboBoxBase::UserEdited(const QString& AText) {
  // findText returns the first match, so of two items with the same text the earlier one is
  // picked.
  const int index = findText(AText, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) return;
  // Current at once, so that leaving the box does not report the pick again.
  SetItemIndex(index);
  UserPicked(index);
}

// ---------------------------------------------------------------------------
// TIDComboBox
// ---------------------------------------------------------------------------

TIDComboBox::TIDComboBox(QWidget* AParent) : TIDComboBoxBase(AParent) {}

int TIDComboBox::AddItem(int32_t ATextId, const std::string& AStrId, int32_t AIntId) {
  return AddItem(ATextId, std::string(), AStrId, AIntId);
}

int TIDComboBox::AddItem(int32_t ATextId, const std::string& ACaption, const std::string& AStrId,
                         int32_t AIntId) {
  return AddRecord(TIDComboBoxItem{ATextId, AStrId, AIntId, ACaption}, std::string());
}

void TIDComboBox::SetItemText(int AIndex, const std::string& AText) {
  SetItemTextAt(AIndex, ComboQ(AText));
}

void TIDComboBox::SelectionChange(const std::string& AStrId, int32_t AIntId) {
  // Calling an empty std::function throws, so an unset handler is tested for first.
  if (OnSelectionChange) OnSelectionChange(*this, AStrId, AIntId);
}

}  // namespace tally
