/*
 * The button and direct callers share one path: the dialog's InitialFont takes the current name in
 * and brings the confirmed name back; cancelling leaves the field unchanged.
 */
#include "controls/FontNameEditSpr.h"

#include "controls/QKLFontSelectDialogSpr.h"

#include <QToolButton>

namespace tally {

TFontNameEditSpr::TFontNameEditSpr(QWidget* AParent) : TEditWithButton(AParent) {
  OnButtonClick = [this](TEditWithButton&) { ShowFontDialog(); };
}

bool TFontNameEditSpr::ShowFontDialog() {
  TFontSelectDialogSpr dialog(true, FontPlatform);
  dialog.InitialFont = FontName();
  dialog.OnShown = OnDialogShown;
  if (!dialog.Execute()) return false;
  SetFontName(dialog.InitialFont);
  return true;
}

}  // namespace tally
