/*
 * Wraps Qt's combo box so that the two signals a user sets off, activated and the line edit's
 * textEdited, lead through virtual handlers to OnChange. Members that write text, items or
 * selection hold a QSignalBlocker for the length of the call. Switching to the editable style
 * makes a new line edit, which has to be connected again.
 */
#include "controls/CustomComboBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace tally {

TCustomComboBox::TCustomComboBox(QWidget* AParent) : QComboBox(AParent) {
  setInsertPolicy(QComboBox::NoInsert);
  connect(this, &QComboBox::activated, this, [this](int AIndex) {
    if (AIndex >= 0 && AIndex < count()) UserPicked(AIndex);
  });
  SetStyle(csDropDown);
}

TComboBoxStyle TCustomComboBox::Style() const { return isEditable() ? csDropDown : csDropDownList; }

void TCustomComboBox::SetStyle(TComboBoxStyle AStyle) {
  const bool editable = AStyle == csDropDown;
  // Returning when the style already holds keeps textEdited from being connected twice to one line
  // edit, which would report each edit twice. A fresh QComboBox is not editable, so the
  // constructor's call gets past this test.
  if (editable == isEditable() && (!editable || lineEdit())) return;
  const QSignalBlocker blocker(this);
  setEditable(editable);
  if (editable) ConnectLineEdit();
}

void TCustomComboBox::ConnectLineEdit() {
  // Qt gives a new line edit an inline completer, which would turn a typed
  // "1" into "10"; the boxes report exactly what was typed.
  setCompleter(nullptr);
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  connect(edit, &QLineEdit::textEdited, this, [this](const QString& AText) { UserEdited(AText); });
}

void TCustomComboBox::SetDropDownCount(int ACount) { setMaxVisibleItems(ACount < 1 ? 1 : ACount); }

std::string TCustomComboBox::Text() const { return currentText().toStdString(); }

void TCustomComboBox::SetText(const std::string& AText) {
  if (!isEditable()) return;
  const QSignalBlocker blocker(this);
  setEditText(ComboQ(AText));
}

void TCustomComboBox::SetItemIndex(int AIndex) {
  if (AIndex < -1 || AIndex >= count()) return;
  const QSignalBlocker blocker(this);
  setCurrentIndex(AIndex);
}

std::string TCustomComboBox::ItemText(int AIndex) const {
  if (AIndex < 0 || AIndex >= count()) return {};
  return itemText(AIndex).toStdString();
}

void TCustomComboBox::UserPicked(int) { RaiseChange(); }

void TCustomComboBox::UserEdited(const QString&) { RaiseChange(); }

void TCustomComboBox::RaiseChange() {
  if (OnChange) OnChange(*this);
}

void TCustomComboBox::ReplaceItems(const QStringList& ATexts, int AIndex) {
  const QSignalBlocker blocker(this);
  clear();
  addItems(ATexts);
  // Filling an empty box can make Qt select the first item, so the index is set in every case; one
  // out of range becomes -1.
  setCurrentIndex(AIndex >= 0 && AIndex < count() ? AIndex : -1);
  if (currentIndex() < 0 && isEditable()) setEditText(QString());
}

void TCustomComboBox::AppendItem(const QString& AText) {
  const QSignalBlocker blocker(this);
  const int index = currentIndex();
  // Adding the first item to an empty box makes Qt select it and replace typed text: with "ab"
  // typed and index -1, the index becomes 0, is set back to -1, and "ab" is then restored.
  const QString shown = isEditable() ? currentText() : QString();
  addItem(AText);
  if (currentIndex() != index) setCurrentIndex(index);
  if (isEditable() && currentText() != shown) setEditText(shown);
}

void TCustomComboBox::SetItemTextAt(int AIndex, const QString& AText) {
  if (AIndex < 0 || AIndex >= count()) return;
  const QSignalBlocker blocker(this);
  setItemText(AIndex, AText);
}

}  // namespace tally
