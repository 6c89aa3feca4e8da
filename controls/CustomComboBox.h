#pragma once
// TCustomComboBox: the common ground of every combo box of the library.
//
// It fixes three behaviours that Qt's QComboBox leaves open and that every
// box here relies on:
//  - Only the user raises events. A pick (QComboBox::activated, also from the
//    keyboard and the mouse wheel) calls UserPicked, typing into an editable
//    box (the line edit's textEdited) calls UserEdited; both end in OnChange
//    by default. Values written by code, fills and refills raise nothing.
//  - Items change only through the derived classes: Qt's own adding,
//    inserting, removing and clearing members are protected here, so a box
//    whose items run parallel to records or codes cannot lose the alignment.
//  - An editable box never adds what the user typed (QComboBox::NoInsert) and
//    completes nothing by itself, so the text it reports is the text typed.
//
// After a fill the derived class says which item is current, often none
// (-1): a fresh non-editable QComboBox would otherwise select its first item
// on its own.
//
// Deliberately not here: values, ids and captions (the derived classes own
// them) and any drawing of its own.

#include <QComboBox>
#include <QStringList>

#include <functional>
#include <string>

namespace tally {

// The two styles a box can have: editable, or a plain drop-down list.
enum TComboBoxStyle { csDropDown, csDropDownList };

class TCustomComboBox;
using TComboBoxNotification = std::function<void(TCustomComboBox& ASender)>;

class TCustomComboBox : public QComboBox {
 public:
  // A fresh box is editable (csDropDown) and has no items.
  explicit TCustomComboBox(QWidget* AParent = nullptr);

  TComboBoxStyle Style() const;
  void SetStyle(TComboBoxStyle AStyle);

  // Rows the open list shows before it scrolls.
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int ACount);

  // The text shown in the box (the current item's, or what was typed); ""
  // when nothing is selected in a drop-down list.
  std::string Text() const;
  // Sets the shown text of an editable box without any event; a drop-down
  // list ignores it.
  void SetText(const std::string& AText);

  int ItemIndex() const { return currentIndex(); }
  // Selects an item (-1: none) without any event.
  void SetItemIndex(int AIndex);

  std::string ItemText(int AIndex) const;

  // Raised after every pick and edit by the user that the box accepts.
  TComboBoxNotification OnChange;

 protected:
  using QComboBox::addItem;
  using QComboBox::addItems;
  using QComboBox::clear;
  using QComboBox::insertItem;
  using QComboBox::insertItems;
  using QComboBox::insertSeparator;
  using QComboBox::removeItem;
  using QComboBox::setEditable;
  using QComboBox::setItemText;
  using QComboBox::setModel;

  // A pick by the user of item AIndex (0 or more). Default: RaiseChange.
  virtual void UserPicked(int AIndex);
  // A text typed by the user into an editable box. Default: RaiseChange.
  virtual void UserEdited(const QString& AText);
  // Calls OnChange when assigned.
  void RaiseChange();

  // Replaces all items without any event and makes AIndex current (-1:
  // none; an editable box then shows no text).
  void ReplaceItems(const QStringList& ATexts, int AIndex);
  // Appends one item without any event; the current item and, in an
  // editable box, the shown text stay as they were.
  void AppendItem(const QString& AText);
  // Sets the visible text of one item; out-of-range indexes are ignored.
  void SetItemTextAt(int AIndex, const QString& AText);

 private:
  void ConnectLineEdit();
};

// UTF-8 <-> QString at the Qt calls of the combo boxes.
inline QString ComboQ(const std::string& AText) { return QString::fromStdString(AText); }

}  // namespace tally
