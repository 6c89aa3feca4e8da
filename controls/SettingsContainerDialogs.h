#pragma once
// TSettingsContainerVirtualListViewDialog: the form the "Add" button of a
// settings-container list opens, one input per column of the list (a
// multi-line text, a one-line text or a yes/no option).
//
// It is deliberately only a viewer of the fields it was given: the form is
// built once, on the first Execute, and shown again by later calls (fields
// added after that are not shown); Execute returns true whatever closed
// the form, and the entered values are not read back. Callers that need a
// value make a new dialog object per use.

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QDialog;

namespace tally {

// Kinds of a field.
inline constexpr int kSCDialogFieldMemo = 0;    // multi-line text
inline constexpr int kSCDialogFieldEdit = 1;    // one-line text
inline constexpr int kSCDialogFieldOption = 2;  // yes/no option, checked when the value is "1"

struct TSettingsContainerVirtualListViewDialogControl {
  int Kind = kSCDialogFieldEdit;
  std::string Caption;
  std::string Value;
};
using TSettingsContainerVirtualListViewDialogControls =
    std::vector<TSettingsContainerVirtualListViewDialogControl>;

class TSettingsContainerVirtualListViewDialog {
 public:
  TSettingsContainerVirtualListViewDialog();
  ~TSettingsContainerVirtualListViewDialog();

  std::string StrCaption;   // the form's title
  std::string StrCancel;    // the Cancel button's caption
  std::string StrOk;        // kept for callers; the OK button reads "OK"
  std::string StrSearchSubDirs;
  bool SearchSubDirs = false;

  // Appends a field; returns its index.
  int AddControl(int AKind, const std::string& ACaption, const std::string& AValue);
  const TSettingsContainerVirtualListViewDialogControls& Controls() const { return controls_; }

  // Builds the form on the first call and shows it modally; always true.
  bool Execute();
  // The form, nullptr before the first Execute.
  QDialog* Form() const { return form_.get(); }

 private:
  void BuildForm();
  TSettingsContainerVirtualListViewDialogControls controls_;
  std::unique_ptr<QDialog> form_;
};

}  // namespace tally
