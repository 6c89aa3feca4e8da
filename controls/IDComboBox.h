#pragma once
// Combo boxes whose items carry identifiers beside their visible text, so
// that callers select, store and compare items by id, never by position or
// caption.
//
// TIDComboBoxBase keeps one record per visible item, index-aligned with the
// list (items are added only through AddRecord, which appends to both), and
// does the selecting by id. Ids need not be unique: every lookup takes the
// first match, string ids compared exactly. Writing SelectedIntId or
// SelectedStrId selects without any event; a pick by the user stores both
// ids from the record and raises the selection event, then OnChange.
//
// TIDComboBox never reads the text table: its owner (the settings container)
// writes the visible texts from GetTextId / GetCaption with SetItemText.
// TComboBoxSpr (ComboBoxSpr.h) reads its captions from the text table.
//
// In an editable box a typed text counts as a pick (and makes that item
// current) only when it equals an item's text exactly; any other typed text
// raises nothing and keeps the ids.

#include "controls/CustomComboBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tally {

struct TIDComboBoxItem {
  int32_t TextId = -1;    // text id of the caption; negative: Caption is shown
  std::string StrId;      // free text, may be empty
  int32_t IntId = 0;
  std::string Caption;    // shown when TextId is negative
};
using TIDComboBoxItems = std::vector<TIDComboBoxItem>;

class TIDComboBoxBase : public TCustomComboBox {
 public:
  explicit TIDComboBoxBase(QWidget* AParent = nullptr);

  // -1 until an item is selected.
  int32_t SelectedIntId() const { return FSelectedIntId; }
  // Selects the first record with that integer id. Nothing happens when the
  // id is the one selected already (even if the items changed since) or no
  // record carries it.
  void SetSelectedIntId(int32_t AValue);

  // The none marker until an item is selected, so that the first write of
  // any string id, the empty one included, takes effect.
  const std::string& SelectedStrId() const { return FSelectedStrId; }
  void SetSelectedStrId(const std::string& AValue);

  // Index of the first record with that id, -1 when none.
  int IndexOfIntId(int32_t AIntId) const;
  int IndexOfStrId(const std::string& AStrId) const;

  int Count() const { return static_cast<int>(FItems.size()); }
  const TIDComboBoxItems& Items() const { return FItems; }
  // The record's text id, -1 outside the records.
  int32_t GetTextId(int AIndex) const;
  // The record's caption, "" outside the records.
  std::string GetCaption(int AIndex) const;

 protected:
  // Appends the record and a visible item with AVisibleText; the current
  // item stays. Returns the new index.
  int AddRecord(const TIDComboBoxItem& AItem, const std::string& AVisibleText);
  // Raises the box's own selection event.
  virtual void SelectionChange(const std::string& AStrId, int32_t AIntId) = 0;

  void UserPicked(int AIndex) override;
  void UserEdited(const QString& AText) override;

 private:
  TIDComboBoxItems FItems;
  int32_t FSelectedIntId = -1;
  std::string FSelectedStrId;
};

class TIDComboBox;
using TIDComboBoxChangeNotification =
    std::function<void(TIDComboBox& ASender, const std::string& AElementStrID, int32_t AElementIntID)>;

class TIDComboBox : public TIDComboBoxBase {
 public:
  explicit TIDComboBox(QWidget* AParent = nullptr);

  // Appends a record (empty caption) and an item with empty visible text.
  int AddItem(int32_t ATextId, const std::string& AStrId, int32_t AIntId);
  // The same with a stored caption; the visible text is still empty.
  int AddItem(int32_t ATextId, const std::string& ACaption, const std::string& AStrId, int32_t AIntId);

  // The visible text of an item, written by the owner.
  void SetItemText(int AIndex, const std::string& AText);

  // True exactly when the box is editable.
  bool AllowEditing() const { return Style() == csDropDown; }
  void SetAllowEditing(bool AValue) { SetStyle(AValue ? csDropDown : csDropDownList); }

  TIDComboBoxChangeNotification OnSelectionChange;

 protected:
  void SelectionChange(const std::string& AStrId, int32_t AIntId) override;
};

}  // namespace tally
