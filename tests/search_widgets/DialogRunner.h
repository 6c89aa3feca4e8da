#pragma once
// Running the search's modal dialogs in tests: a named child of the open
// window, and Execute with the test's actions applied to the open window.

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include <functional>

namespace tally::testing {

template <class T>
T* Find(QDialog* AWindow, const char* AName) {
  T* widget = AWindow->findChild<T*>(QString::fromLatin1(AName));
  EXPECT_NE(widget, nullptr) << AName;
  return widget;
}

// Runs the dialog with AAct applied to its open window; a window that AAct
// left open is cancelled afterwards, so no test can hang.
template <class TDialog>
auto RunDialog(TDialog& ADialog, const std::function<void(QDialog*)>& AAct) {
  bool acted = false;
  QTimer::singleShot(0, [&ADialog, &acted, AAct] {
    QDialog* window = ADialog.Window();
    if (window == nullptr) return;
    acted = true;
    AAct(window);
    if (ADialog.Window()) QTimer::singleShot(0, ADialog.Window(), &QDialog::reject);
  });
  const auto result = ADialog.Execute();
  EXPECT_TRUE(acted);
  return result;
}

}  // namespace tally::testing
