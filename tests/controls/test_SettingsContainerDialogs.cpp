/*
 * Runs the settings dialog modally and inspects its form while Execute is still blocking. Each run
 * first arms a timer through OnModal, then calls Execute; the timer fires in the modal loop,
 * checks the form and presses a button so that Execute can return. The form is built by the first
 * Execute and reused by the second, so fields added in between do not appear.
 */
#include "controls/SettingsContainerDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tally;

namespace {

// Calls AAct on the modal form once it shows, then closes it with the
// button captioned AClose.
void OnModal(const std::function<void(QDialog&)>& AAct, const QString& AClose) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, AAct, AClose] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // The form is not up yet; the timer keeps running and tries again.
    if (!dialog) return;
    // Stopped before AAct runs, so events processed in there cannot start it twice. The timer is
    // emitting its own signal here, hence deleteLater and not delete.
    timer->stop();
    timer->deleteLater();
    AAct(*dialog);
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == AClose) button->click();
    }
  });
  timer->start();
}

}  // namespace

TEST(SettingsContainerDialog, FieldsOptionsAndReuse) {
  TSettingsContainerVirtualListViewDialog dialog;
  dialog.StrCaption = "Add entry";
  dialog.StrCancel = "Cancel";
  // AddControl returns the field's position, counted from 0 across all kinds.
  EXPECT_EQ(dialog.AddControl(kSCDialogFieldOption, "First", "1"), 0);
  EXPECT_EQ(dialog.AddControl(kSCDialogFieldEdit, "Name", "value"), 1);
  EXPECT_EQ(dialog.AddControl(kSCDialogFieldOption, "Second", "0"), 2);
  dialog.AddControl(kSCDialogFieldOption, "Third", "true");
  dialog.AddControl(kSCDialogFieldMemo, "Notes", "a\nb");
  dialog.AddControl(7, "Unknown kind", "x");
  // Adding fields only records them; no form exists until Execute.
  EXPECT_EQ(dialog.Form(), nullptr);

  OnModal(
      [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Add entry"));
        EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
        int options = 0;
        for (QLabel* label : d.findChildren<QLabel*>()) {
          if (label->text() == QStringLiteral("Options")) ++options;
          EXPECT_TRUE(label->font().bold());
        }
        // Three option fields share one heading.
        EXPECT_EQ(options, 1);
        const QList<QCheckBox*> boxes = d.findChildren<QCheckBox*>();
        ASSERT_EQ(boxes.size(), 3);
        EXPECT_TRUE(boxes[0]->isChecked());
        EXPECT_FALSE(boxes[1]->isChecked());
        EXPECT_FALSE(boxes[2]->isChecked());  // only "1" checks
        ASSERT_NE(d.findChild<QLineEdit*>(), nullptr);
        EXPECT_EQ(d.findChild<QLineEdit*>()->text(), QStringLiteral("value"));
        EXPECT_EQ(d.findChild<QPlainTextEdit*>()->toPlainText(), QStringLiteral("a\nb"));
        EXPECT_GE(d.findChild<QPlainTextEdit*>()->minimumHeight(), 120);
        // The "Options" label stands before the first check box.
        QLabel* optionsLabel = nullptr;
        for (QLabel* label : d.findChildren<QLabel*>()) {
          if (label->text() == QStringLiteral("Options")) optionsLabel = label;
        }
        ASSERT_NE(optionsLabel, nullptr);
        EXPECT_LT(optionsLabel->geometry().top(), boxes[0]->geometry().top());
        EXPECT_LT(boxes[0]->geometry().top(), d.findChild<QLineEdit*>()->geometry().top());
        EXPECT_GE(d.width(), 400);
      },
      QStringLiteral("Cancel"));
  EXPECT_TRUE(dialog.Execute());  // true also after Cancel
  QDialog* form = dialog.Form();
  ASSERT_NE(form, nullptr);

  dialog.AddControl(kSCDialogFieldEdit, "Late", "");
  // "Late" was added after the form was built, so "Name" is still the only line edit.
  OnModal([](QDialog& d) { EXPECT_EQ(d.findChildren<QLineEdit*>().size(), 1); },
          QStringLiteral("OK"));
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Form(), form);  // built once, shown again
}
