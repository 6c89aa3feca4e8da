#pragma once
// TFileListViewSpr: the language-bound file list. It adds texts only:
// SetLanguage copies the column captions, the export captions, the list's
// interface texts, the status texts, the extension filter's group captions,
// the file-kind names and the captions of text-bound popup items from the
// global text table (lang/SprResGlobal.h), and the columns dialog gets the
// category caption of each column kind from ColumnGroupCaption.
//
// Texts are copied: a later language switch needs another call. Export
// captions the user set in the settings (ExportColumnCaptionFromSettings)
// are left alone.

#include "filelist/FileListView.h"

#include <string>

namespace tally {

class TFileListViewSpr : public TFileListView {
 public:
  // The list's construction, then the category captions of this class.
  TFileListViewSpr();
  explicit TFileListViewSpr(const TFileListViewEnvironment& AEnvironment);

  // Applies the loaded language; nothing while the text table is empty.
  // Ends with one caption rebuild of the header and a popup rebuild (when
  // the popup is on).
  void SetLanguage();

  // The category caption of a column kind in the loaded language.
  static std::string ColumnGroupCaption(TFileListViewColumnType AColumnType);
};

}  // namespace tally
