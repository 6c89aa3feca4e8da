#pragma once
// TDirSelectDialogSpr: the folder dialog with its captions taken from the
// text table of the current language (when a language is loaded).

#include "search/QKLDirSelectDialog.h"

namespace tally {

class TDirSelectDialogSpr : public TDirSelectDialog {
 public:
  explicit TDirSelectDialogSpr(bool AFileSearchDialog);

  // Every caption from the text table; nothing while the table is empty.
  void SetLanguage();
};

}  // namespace tally
