#pragma once
// TFontNameEditSpr: a compact field for a font name: an edit box and a
// "..." button that opens the language-bound font selection dialog (with
// its Advanced panel) at the current name. The settings window uses it for
// font-name options. Built on TEditWithButton: FontName is its value, and
// OnChange is raised at every change of the box's text, typed or written
// (a write of the same name does nothing).

#include "controls/EditWithButton.h"
#include "controls/QKLFontManager.h"

#include <functional>
#include <memory>
#include <string>

namespace tally {

class TFontSelectDialog;

class TFontNameEditSpr : public TEditWithButton {
 public:
  explicit TFontNameEditSpr(QWidget* AParent = nullptr);

  const std::string& FontName() const { return Value(); }
  void SetFontName(const std::string& AName) { SetValue(AName); }

  // Opens the dialog as "..." does; true when it was confirmed.
  bool ShowFontDialog();

  // The fonts the dialog offers (nullptr: the installed ones).
  std::shared_ptr<TFontPlatform> FontPlatform;
  // Handed to every dialog the button opens (tests drive it from here).
  std::function<void(TFontSelectDialog& ADialog)> OnDialogShown;
};

}  // namespace tally
