#pragma once
// TFontSelectDialogSpr: the font selection dialog with its captions taken
// from the text table (SetLanguage, also run at creation). "Serif" and
// "Sans Serif" keep their English texts in every language.

#include "controls/QKLFontSelectDialog.h"

namespace tally {

class TFontSelectDialogSpr : public TFontSelectDialog {
 public:
  explicit TFontSelectDialogSpr(bool AShowAdvanced, std::shared_ptr<TFontPlatform> APlatform = nullptr);
  // Reads every caption from the text table; nothing before a language
  // was loaded.
  void SetLanguage();
};

}  // namespace tally
