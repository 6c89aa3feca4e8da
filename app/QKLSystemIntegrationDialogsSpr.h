#pragma once
// The save dialog of the main window's output commands, and the small
// dialog interface the main window shows its boxes through.
//
// ShowSaveFileDialog builds the title and filter of a save dialog from a
// format word ("TXT", "PNG") and, when asked to, confirms the replacement
// of an existing file. It never deletes the old file: it only checks that
// the file and its folder can be written, and the writer then replaces the
// file atomically, so a failed write keeps the old content.
//
// The dialogs themselves (file dialog, question, error box) go through
// TAppDialogs, so the logic runs in tests without showing a window;
// TQtAppDialogs is the real one (QFileDialog, the run-time question and
// message dialogs of the controls).

#include <string>
#include <string_view>

class QPrinter;
class QWidget;

namespace tally {

// The none marker (kNoneMarker of the controls): the one-character text
// holding U+0000, which callers compare with (not with "") to learn that
// nothing was chosen.
const std::string& NoneMarker();

// The modal boxes of the main window and its save dialog.
class TAppDialogs {
 public:
  virtual ~TAppDialogs();
  // A save dialog (the path must exist, no overwrite prompt of its own).
  // AFilter is in the form "Caption (*.ext)|*.ext" (caption and pattern
  // alternating, joined with "|"). Returns the chosen path, or "" when
  // the dialog was cancelled.
  virtual std::string SaveFileName(const std::string& ATitle, const std::string& AFilter,
                                   const std::string& AFolder, const std::string& AFileName,
                                   const std::string& ADefaultExt) = 0;
  // A question with two buttons; true only when AYes was chosen.
  virtual bool AskYesNo(const std::string& ACaption, const std::string& AMessage,
                        const std::string& AYes, const std::string& ANo) = 0;
  // An error box with an OK button.
  virtual void ShowError(const std::string& ACaption, const std::string& AMessage) = 0;
  // The print dialog titled ATitle, which sets up APrinter; true when the
  // user confirmed it.
  virtual bool SetUpPrinter(const std::string& ATitle, QPrinter& APrinter) = 0;
};

// The real dialogs. AParent (not owned, may be null) parents every box.
class TQtAppDialogs : public TAppDialogs {
 public:
  explicit TQtAppDialogs(QWidget* AParent = nullptr) : parent_(AParent) {}
  std::string SaveFileName(const std::string& ATitle, const std::string& AFilter,
                           const std::string& AFolder, const std::string& AFileName,
                           const std::string& ADefaultExt) override;
  bool AskYesNo(const std::string& ACaption, const std::string& AMessage, const std::string& AYes,
                const std::string& ANo) override;
  void ShowError(const std::string& ACaption, const std::string& AMessage) override;
  bool SetUpPrinter(const std::string& ATitle, QPrinter& APrinter) override;

 private:
  QWidget* parent_;
};

// The description of a format word by its file-type group, singular or
// plural: "Text File(s)" for the text group; for every other group the
// word in upper case and "-" first ("PNG-Image", "HTML-Web Pages",
// "XLSX-Documents", "DIF-Files").
std::string SaveFormatDescription(std::string_view AFormatWord, bool APlural);

// The dialog filter of a format word: AFilterText + " (*.ext)|*.ext", or
// the plural description as a dialog filter entry when AFilterText is "".
std::string SaveDialogFilter(std::string_view AFormatWord, std::string_view AFilterText);

// The pipe-separated filter as Qt's name filter list ("Caption (*.x);;...").
std::string PipeFilterToQtFilter(std::string_view AFilter);

// Shows the save dialog: title ATitle, else text 158 "Save as", a blank and
// the singular description; the default extension is the word in lower
// case. Returns the chosen path, or NoneMarker() when cancelled. With
// AConfirmOverwrite and an existing file the user is asked (texts 2, 120,
// 121, 147, 148); No gives NoneMarker(). On Yes the file is left in place
// for the writer to replace; when it or its folder cannot be written an
// error box (texts 7, 115, 132) follows and the result is NoneMarker().
std::string ShowSaveFileDialog(TAppDialogs& ADialogs, const std::string& ADefaultFileName,
                               const std::string& AFormatWord, const std::string& AInitialDir,
                               bool AConfirmOverwrite, const std::string& ATitle = {},
                               const std::string& AFilterText = {});

}  // namespace tally
