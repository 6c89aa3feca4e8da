#pragma once
// Small helpers of the combo-box tests: user input sent as real key events
// and a recorder of the events a box raises.

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

namespace tally::combotest {

// The user presses Down in the box (selects the next item and activates it).
inline void PressDown(QComboBox& ABox) { QTest::keyClick(&ABox, Qt::Key_Down); }

// The user types a text into an editable box, key by key, then Enter when
// asked to.
inline void Type(QComboBox& ABox, const QString& AText, bool AEnter = false) {
  QLineEdit* edit = ABox.lineEdit();
  if (!edit) return;
  QTest::keyClicks(edit, AText);
  if (AEnter) QTest::keyClick(edit, Qt::Key_Return);
}

// Replaces the whole text of an editable box as a user would.
inline void Retype(QComboBox& ABox, const QString& AText) {
  QLineEdit* edit = ABox.lineEdit();
  if (!edit) return;
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, AText);
}

// Event names in the order they were raised.
using TEventLog = std::vector<std::string>;

}  // namespace tally::combotest
