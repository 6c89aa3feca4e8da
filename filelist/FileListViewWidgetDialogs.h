#pragma once
// The file list's dialogs: the toolkit's own file dialogs (a multi-select
// open dialog in the detail view, a save dialog that takes the name as
// typed), the search library's folder dialog in its file-search form and
// its filter options dialog, the columns dialog and an error box. All are
// modal.

#include "filelist/FileListViewServices.h"

#include <QPointer>
#include <QString>

#include <string>

class QWidget;

namespace tally {

// A filter of the list ("Caption|*.a;*.b|Caption|*.*") in the toolkit's
// form ("Caption (*.a *.b);;Caption (*.*)"). A caption that already ends in
// a parenthesised pattern list loses it, so the patterns are not shown
// twice. An empty filter or a caption without patterns gives "".
QString ToQtFileDialogFilter(const std::string& AFilter);

class TFileListViewWidgetDialogs : public TFileListViewDialogs {
 public:
  // AParent (not owned, may be null) parents every dialog.
  explicit TFileListViewWidgetDialogs(QWidget* AParent = nullptr) : parent_(AParent) {}

  bool OpenFiles(const std::string& ACaption, const std::string& AFilter, std::string& AFolder,
                 TStrArray& AFiles) override;
  bool SaveFile(const std::string& ACaption, const std::string& AFilter,
                const std::string& AFolder, std::string& APath) override;
  // TDirSelectDialogSpr in its file-search form.
  bool SelectSearchFolder(const TFileListViewFilterDialogTexts& ATexts,
                          TFileListViewFilterValues& AValues) override;
  // TFileFilterOptionsDialog.
  bool EditFilterOptions(const TFileListViewFilterDialogTexts& ATexts,
                         TFileListViewFilterValues& AValues) override;
  void ShowError(const std::string& ACaption, const std::string& AMessage,
                 const std::string& AOk) override;
  // The columns dialog of the controls library, captioned from AList's texts.
  bool EditColumnLayout(const TFileListView& AList,
                        std::vector<TFileListViewColumnVisInfoRec>& ALayout) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace tally
