// The file list's dialogs: QFileDialog for files, the search library's
// folder and filter dialogs, the run-time message dialog for errors.
#include "filelist/FileListViewWidgetDialogs.h"

#include "controls/QKLControlHelpers.h"
#include "controls/QKLFileListViewColumnsDialog.h"
#include "filelist/FileListView.h"
#include "core/QKLBasic.h"
#include "search/QKLDirSelectDialogSpr.h"
#include "search/QKLFileFilterOptionsDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace tally {

namespace {

// Runs the file list's modal dialogs and carries values between the caller's records and the
// dialogs. The five calls that return bool share one pattern: fill a local dialog from the
// arguments, execute it, and copy the results back once the user has accepted. A false result
// therefore leaves the in/out arguments exactly as the caller passed them, and new code should
// keep early returns ahead of the first write. Strings cross into Qt as UTF-8 and come back the
// same way. The small helpers turn filters into Qt's form, let the columns dialog read a list, and
// supply English fallback captions.
QString ToQString(const std::string& AText) { return QString::fromUtf8(AText); }

// The caption without a trailing "(...)" pattern list.
QString BareCaption(QString ACaption) {
  ACaption = ACaption.trimmed();
  // Only a caption that ends in ")" is cut, from its last "(" onwards: "Text files (*.txt)"
  // becomes "Text files", while "Logs (old) files" stays whole.
  if (ACaption.endsWith(QLatin1Char(')'))) {
    const qsizetype open = ACaption.lastIndexOf(QLatin1Char('('));
    // A ")" without any "(" gives -1 here, and the caption is kept as it is.
    if (open >= 0) ACaption = ACaption.left(open).trimmed();
  }
  return ACaption;
}

// The columns dialog's view of a file list.
class TListColumnSource : public TFileListViewColumnsDialogSource {
 public:
  // Keeps a reference, not a copy, so the list must outlive this source and any dialog reading
  // through it.
  explicit TListColumnSource(const TFileListView& AList) : list_(AList) {}
  int32_t ColumnCount() const override { return static_cast<int32_t>(list_.ColumnInfos().size()); }
  int32_t ColumnType(int32_t AIndex) const override {
    // The index is not range-checked: callers must stay within 0 to ColumnCount() - 1. The enum
    // travels as a plain int32_t because the dialog's interface uses integers; ColumnTypeGroupName
    // casts it back.
    return static_cast<int32_t>(list_.ColumnInfos()[static_cast<size_t>(AIndex)].ColumnType);
  }
  std::string ColumnCaption(int32_t AIndex) const override {
    return list_.ColumnInfos()[static_cast<size_t>(AIndex)].Caption;
  }
  std::string ColumnTypeGroupName(int32_t AColumnType) const override {
    return list_.GetColumnTypeGroupName(static_cast<TFileListViewColumnType>(AColumnType));
  }
  // Rebuilds the list's default layout entry by entry, in the same order, because the list and the
  // dialog use different record types for the same pair of column index and visibility.
  TFileListViewColumnsDialogVisArray DefaultColumnLayout() const override {
    TFileListViewColumnsDialogVisArray result;
    for (const TFileListViewColumnVisInfoRec& entry : list_.GetDefaultColumnLayout())
      result.push_back({entry.ColumnIndex, entry.Visible});
    return result;
  }

 private:
  const TFileListView& list_;
};

// Chooses the fallback for an empty text only; any other text, even a single blank, is used
// unchanged.
std::string TextOrEnglish(const std::string& AText, const char* AEnglish) {
  return AText.empty() ? std::string(AEnglish) : AText;
}

}  // namespace

// Reads the filter as caption and pattern pairs separated by "|". For example, "Text
// (*.txt)|*.txt; *.log|All|" splits into four parts; the first pair gives "Text (*.txt *.log)",
// the second has no patterns and is dropped, so that one entry is the whole result.
QString ToQtFileDialogFilter(const std::string& AFilter) {
  const QStringList parts = ToQString(AFilter).split(QLatin1Char('|'));
  QStringList entries;
  // The i + 1 test leaves out a last caption that has no partner. An empty filter splits into one
  // empty part, so the loop does not run and the result is "".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) pattern = pattern.trimmed();
    // SkipEmptyParts drops only parts of zero length; a part made of blanks becomes empty in the
    // trim above and has to be removed here, or it would count as a pattern.
    patterns.removeAll(QString());
    if (patterns.isEmpty()) continue;
    entries.push_back(BareCaption(parts[i]) + QStringLiteral(" (") +
                      patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}

// AFolder is both the starting folder and, on success, the folder the dialog was showing when
// accepted, so a caller can pass it in again next time. AFiles is replaced, not appended to.
bool TFileListViewWidgetDialogs::OpenFiles(const std::string& ACaption, const std::string& AFilter,
                                           std::string& AFolder, TStrArray& AFiles) {
  QFileDialog dialog(parent_, ToQString(ACaption), ToQString(AFolder),
                     ToQtFileDialogFilter(AFilter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFiles lets the user pick several files, all of which must exist.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setViewMode(QFileDialog::Detail);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  AFiles.clear();
  for (const QString& file : files) AFiles.push_back(file.toStdString());
  AFolder = dialog.directory().absolutePath().toStdString();
  return true;
}

// APath goes in as the suggested name and comes out as the chosen path. Unlike OpenFiles, the
// folder is input only.
bool TFileListViewWidgetDialogs::SaveFile(const std::string& ACaption, const std::string& AFilter,
                                          const std::string& AFolder, std::string& APath) {
  QFileDialog dialog(parent_, ToQString(ACaption), ToQString(AFolder),
                     ToQtFileDialogFilter(AFilter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile permits a name that does not exist yet, which saving a new file needs.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.selectFile(ToQString(APath));
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  // An accepted dialog without a usable name is treated like a cancel, so true means APath is not
  // empty.
  if (files.isEmpty() || files.front().isEmpty()) return false;
  APath = files.front().toStdString();
  return true;
}

bool TFileListViewWidgetDialogs::SelectSearchFolder(const TFileListViewFilterDialogTexts& ATexts,
                                                    TFileListViewFilterValues& AValues) {
  // The dialog reads its captions from the text table first; the list's
  // own texts (filled from the same table) then take their place.
  TDirSelectDialogSpr dialog(true);
  dialog.SetStrCaption(ATexts.Caption);
  dialog.SetStrOk(ATexts.Ok);
  dialog.SetStrCancel(ATexts.Cancel);
  dialog.SetStrName(ATexts.Name);
  dialog.SetStrInterpretAsRegex(ATexts.InterpretAsRegex);
  dialog.SetStrExtension(ATexts.Extension);
  dialog.SetStrFilterDesMultiCommaSemicolon(ATexts.FilterDesMultiCommaSemicolon);
  dialog.SetStrOptionen(ATexts.Optionen);
  dialog.SetStrSearchSubDirs(ATexts.SearchSubDirs);
  dialog.SetStrIncludeHiddenFilesAndFolders(ATexts.IncludeHiddenFilesAndFolders);
  dialog.SetStrFormat(ATexts.Format);
  dialog.SetStrMatchCase(ATexts.MatchCase);
  dialog.SetStrFilter(ATexts.Filter);
  dialog.SetStrOnlyTextFiles(ATexts.OnlyTextFiles);

  // InitialDir works in both directions: it sets the starting folder here and is read after
  // Execute as the folder the user chose.
  dialog.SetInitialDir(AValues.Folder);
  dialog.SetSearchSubDirs(AValues.SearchSubDirs);
  dialog.SetAddHiddenFiles(AValues.AddHiddenFiles);
  dialog.SetAddOnlyTextFiles(AValues.AddOnlyTextFiles);
  dialog.SetShowOptionOnlyTextFiles(AValues.ShowOptionOnlyTextFiles);
  dialog.SetFilterExtensionCurrent(AValues.FilterExtensionCurrent);
  dialog.SetFilterExtensionGeneral(AValues.FilterExtensionGeneral);
  dialog.SetFilterNameStr(AValues.FilterNameStr);
  dialog.SetFilterNameIsRegEx(AValues.FilterNameIsRegEx);
  dialog.SetFilterNameMatchCase(AValues.FilterNameMatchCase);
  // AValues is still untouched at this point, so cancelling discards all edits made in the dialog.
  if (!dialog.Execute()) return false;

  // FilterExtensionGeneral and ShowOptionOnlyTextFiles are not copied back: they are inputs that
  // the caller keeps unchanged. A new editable option needs a line both above Execute and here.
  AValues.Folder = dialog.InitialDir();
  AValues.SearchSubDirs = dialog.SearchSubDirs();
  AValues.AddHiddenFiles = dialog.AddHiddenFiles();
  AValues.AddOnlyTextFiles = dialog.AddOnlyTextFiles();
  AValues.FilterExtensionCurrent = dialog.FilterExtensionCurrent();
  AValues.FilterNameStr = dialog.FilterNameStr();
  AValues.FilterNameIsRegEx = dialog.FilterNameIsRegEx();
  AValues.FilterNameMatchCase = dialog.FilterNameMatchCase();
  return true;
}

// Works like SelectSearchFolder but through public fields instead of setters. It has no folder, so
// AValues.Folder is neither read nor written, and it adds the choices on single files and on
// updating the list after a filter change.
bool TFileListViewWidgetDialogs::EditFilterOptions(const TFileListViewFilterDialogTexts& ATexts,
                                                   TFileListViewFilterValues& AValues) {
  TFileFilterOptionsDialog dialog;
  dialog.StrCaption = ATexts.Caption;
  dialog.StrName = ATexts.Name;
  dialog.StrInterpretAsRegex = ATexts.InterpretAsRegex;
  dialog.StrExtension = ATexts.Extension;
  dialog.StrFilterDesMultiCommaSemicolon = ATexts.FilterDesMultiCommaSemicolon;
  dialog.StrOptionen = ATexts.Optionen;
  dialog.StrSearchSubDirs = ATexts.SearchSubDirs;
  dialog.StrIncludeHiddenFilesAndFolders = ATexts.IncludeHiddenFilesAndFolders;
  dialog.StrApplyFilterOnlyForFolderSearch = ATexts.ApplyFilterOnlyForFolderSearch;
  dialog.StrApplyFilterAlsoForSingleFiles = ATexts.ApplyFilterAlsoForSingleFiles;
  dialog.StrOk = ATexts.Ok;
  dialog.StrCancel = ATexts.Cancel;
  dialog.StrFormat = ATexts.Format;
  dialog.StrMatchCase = ATexts.MatchCase;
  dialog.StrOnlyTextFiles = ATexts.OnlyTextFiles;
  dialog.StrUpdateFileListAfterFilterChange = ATexts.UpdateFileListAfterFilterChange;
  dialog.StrAlways = ATexts.Always;
  dialog.StrAsk = ATexts.Ask;
  dialog.StrNever = ATexts.Never;
  dialog.StrSettings = ATexts.Settings;
  dialog.StrUpdateN = ATexts.UpdateN;
  dialog.StrApplicationApply = ATexts.ApplicationApply;

  dialog.SearchSubDirs = AValues.SearchSubDirs;
  dialog.AddHiddenFiles = AValues.AddHiddenFiles;
  dialog.AddOnlyTextFiles = AValues.AddOnlyTextFiles;
  dialog.ApplyFilterForSingleFiles = AValues.ApplyFilterForSingleFiles;
  dialog.FilterExtensionCurrent = AValues.FilterExtensionCurrent;
  dialog.FilterExtensionGeneral = AValues.FilterExtensionGeneral;
  dialog.FilterNameStr = AValues.FilterNameStr;
  dialog.FilterNameIsRegEx = AValues.FilterNameIsRegEx;
  dialog.FilterNameMatchCase = AValues.FilterNameMatchCase;
  dialog.UpdateFileListAfterFilterChange = AValues.UpdateFileListAfterFilterChange;
  dialog.ShowOptionOnlyTextFiles = AValues.ShowOptionOnlyTextFiles;
  // Execute returns a result code here, not a bool; every code other than kResultOk counts as a
  // cancel.
  if (dialog.Execute() != TFileFilterOptionsDialog::kResultOk) return false;

  AValues.SearchSubDirs = dialog.SearchSubDirs;
  AValues.AddHiddenFiles = dialog.AddHiddenFiles;
  AValues.AddOnlyTextFiles = dialog.AddOnlyTextFiles;
  AValues.ApplyFilterForSingleFiles = dialog.ApplyFilterForSingleFiles;
  AValues.FilterExtensionCurrent = dialog.FilterExtensionCurrent;
  AValues.FilterNameStr = dialog.FilterNameStr;
  AValues.FilterNameIsRegEx = dialog.FilterNameIsRegEx;
  AValues.FilterNameMatchCase = dialog.FilterNameMatchCase;
  AValues.UpdateFileListAfterFilterChange = dialog.UpdateFileListAfterFilterChange;
  return true;
}

// Passes its three texts on unchanged and returns nothing, so the caller does not learn how the
// box was closed.
void TFileListViewWidgetDialogs::ShowError(const std::string& ACaption,
                                           const std::string& AMessage, const std::string& AOk) {
  ShowMessageDialog(ACaption, AMessage, AOk);
}

// ALayout is the layout being edited, while AList supplies the column captions, types, default
// layout and dialog texts. The list itself is const here, so applying the new layout is left to
// the caller.
bool TFileListViewWidgetDialogs::EditColumnLayout(const TFileListView& AList,
                                                  TFileListViewColumnVisInfoArray& ALayout) {
  // Declared before the dialog that uses it, so it is destroyed after the dialog.
  const TListColumnSource source(AList);
  TFileListViewColumnsDialog dialog(source);
  const TFileListViewStrRes& texts = AList.StrRes();
  dialog.StrColumns = TextOrEnglish(texts.Columns, "Columns");
  dialog.StrColumn = TextOrEnglish(texts.Column, "Column");
  dialog.StrCategory = TextOrEnglish(texts.Category, "Category");
  dialog.StrOk = TextOrEnglish(texts.OK, "OK");
  dialog.StrCancel = TextOrEnglish(texts.Cancel, "Cancel");
  dialog.StrReset = TextOrEnglish(texts.Reset, "Reset");
  dialog.StrResetToDefault = TextOrEnglish(texts.ResetToDefault, "Reset to Default");
  TFileListViewColumnsDialogVisArray layout;
  for (const TFileListViewColumnVisInfoRec& entry : ALayout) layout.push_back({entry.ColumnIndex, entry.Visible});
  dialog.SetColumnInfo(layout);
  if (dialog.Execute() != kColumnsDialogResultOk) return false;
  // Cleared only after OK, then refilled in the order the dialog returns, which replaces the old
  // layout as a whole.
  ALayout.clear();
  for (const TFileListViewColumnsDialogVisRec& entry : dialog.GetColumnVisibility())
    ALayout.push_back({entry.ColumnIndex, entry.Visible});
  return true;
}

}  // namespace tally
