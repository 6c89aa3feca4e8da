#pragma once
// Tprog: the program's main window. It holds the file list (lv_files) with
// its add, search and remove buttons, the include options, the
// storage-format chooser, the preview of the chosen format and the Save and
// Clipboard buttons, and wires the list's events to the captions, the
// reading-out status line and the preview.
//
// Every control carries its object name (pa_files, lv_files, bt_save, ...),
// so later parts of the program and the scenario tests find them by name.
// Panels are raw panels, the include and storage-format boxes collapsible
// panels, the two splitters QSplitters with the program's style handles.
//
// The program object (SP) gives the title, settings files, the language
// and the Settings, Software and Info menus after File (F1: the info
// window).
//
// The options live in two places: the settings container SC on the right
// (columns, their order, headers, alignments, grouping, totals) and the
// export tabs of the settings window behind the program object. The window
// keeps no copy of them: RefreshColumns and ApplySettings copy them into
// the file list (which columns are shown and written, which readers run,
// every export option) after start, load and reset, and the change
// handlers copy single values as they change, both through the one mapping
// table of app/u_prog_options.h.
//
// TXT and CSV are written in the encoding and with the byte-order mark of
// their export tabs ("encoding", "bom" of [export_text] and [export_csv],
// read when saving); an encoding the text writer cannot produce gives UTF-8
// and one note in the status line. HTML is always UTF-8 without mark. The
// text previews take the font of their export tab ("preview_fontname",
// "preview_fontsize"): a family that is not installed gives the fixed font,
// a size outside kPreviewFontMinSize..kPreviewFontMaxSize is clamped.
//
// The start runs in eighteen numbered steps (FormCreate): the list, the
// defaults measured on la_donate, the saved check boxes, the export tabs,
// the option container, the storage formats and the registrations, then
// the program object's start-up (language, title, splash picture, start
// settings, command line), the captions, and only then, with FInitDone
// set, columns, options, the preview widget and the splitter. Nothing
// builds a preview before that; StartLog records the order.
//
// The preview is rebuilt once per event-loop turn after any number of list
// changes (SchedulePreview), never while a folder search is adding (the
// list's adding-done event brings it afterwards); CreatePreview rebuilds it
// at once. Text previews show the first kPreviewTextMaxRows rows and
// picture previews the first kPreviewPictureMaxRows, with a note under the
// preview; totals are always those of the whole list.
//
// Pictures are refused before anything is drawn when a side would pass the
// largest size common viewers open (kIPOMaxPictureSide) or the picture the
// renderer's memory limit, with a box that names the rows and the most rows
// that fit (or the width, when no row count helps). Pictures, the clipboard
// picture and printing are drawn from a prepared copy of the list on a
// worker thread under a progress dialog with Cancel (app/OutputJob.h);
// printing honours the print dialog's page range.
//
// A printed table runs past the right edge of the page, as the renderer
// lays it out. Once the print dialog has fixed the page, the job is laid
// out on nothing first, and when columns (text style: lines) pass the
// printable width the user is asked whether to print anyway, with those
// columns named. A print job that fails shows text 115 with the output
// file and the reason; a cancelled one (also at that question) leaves a
// note in the status line. A picture, clipboard picture or picture preview
// that cannot be made says why (the preview in its note).
//
// Message and save boxes go through TAppDialogs
// (QKLSystemIntegrationDialogsSpr.h), so tests answer them without showing
// a window.

#include "app/OutputJob.h"
#include "app/QKLSystemIntegrationDialogsSpr.h"
#include "app/QKTProgObj.h"
#include "app/u_prog_options.h"
#include "controls/ComboBoxSpr.h"
#include "core/QKLBasic.h"
#include "core/QKLImageAndPrintObj.h"
#include "filelist/FileListView.h"

#include <QFont>
#include <QList>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPixmap;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTableView;
class QTimer;
class QUrl;

namespace tally {

class TCheckBoxML;
class TCollapsiblePanel;
class TFileListViewWidget;
class TFileListViewSpr;
class TImageScrollBox;
class TPaddingButton;
class TSettingsContainerSpr;
class TStyleHandleSplitter;
class TGridPreviewModel;

// Storage format index: the value behind each entry of cb_storageformat;
// stored settings rely on these numbers.
enum StorageFormatIndex : int32_t {
  sfTXT = 0,
  sfCSV = 1,
  sfHTML = 2,
  sfBMP = 3,
  sfPNG = 4,
  sfJPG = 5,
  sfXLSX = 6,
  sfODS = 7,
  sfDIF = 8,
  sfPrint = 9,
};

// One entry of the storage-format list, in list order.
struct TStorageFormatItem {
  const char* StrId;          // stored in settings files
  StorageFormatIndex IntId;
  int32_t TextId;             // caption
};
// The ten entries: txt, html, csv, xlsx, ods, dif, png, jpg, bmp, print.
const std::array<TStorageFormatItem, 10>& StorageFormatItems();

// The reading-out status line: text 612 + ": ", "caption (done/total) - "
// per entry, then the share AFileCurrent / AFileCount as a percentage with
// two decimals (0.00 when AFileCount is 0 or less) + " % ". APercent gets
// the whole percent, for the progress bar (0..100). Both are rounded down,
// so that 100 % and a full bar mean that every file is read.
std::string ReadingOutStatusText(int32_t AFileCurrent, int32_t AFileCount,
                                 const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr,
                                 int32_t& APercent);

// The question asked before a print job whose table is wider than the
// page: text 967 and one "- caption" line per column that does not fit
// (more than a dozen: the captions joined by ", " in one paragraph; text
// 968 in text style, where lines are too wide), then the ways to print the
// whole width (969) and whether to print anyway (970).
std::string PrintOverflowQuestion(const TFileListView::TFileListViewPrintOverflow& AOverflow);

// The question asked before an output while readers are busy (ABusy
// indexed by TFileListViewReaderKind): texts 837, 838, 839, one "- " line
// per busy reader in the order audio, video, image, text, document,
// checksum, volume (a busy attribute reader adds none), then text 841.
std::string UnfinishedListQuestion(const std::array<bool, kFileListViewReaderKindCount>& ABusy);

// Minimum sizes of the panels the splitters divide, and the margin kept
// below the preview when the lower bound is applied.
constexpr int32_t kFilesMinHeight = 200;
constexpr int32_t kPreviewMinHeight = 200;
constexpr int32_t kLeftMinWidth = 450;
constexpr int32_t kRightMinWidth = 240;
constexpr int32_t kSplitterClampMargin = 40;
// The list/preview ratio is kept in 1/10000 of pa_top's height.
constexpr int32_t kSplitterRatioScale = 10000;

// Position of the list/preview splitter for a pa_top height: with ARatio 0
// (never set) the middle, and ARatio is set from it; otherwise, only while
// the preview is shown, height x ratio, at least kFilesMinHeight, at most
// height - kPreviewMinHeight - kSplitterClampMargin (the upper bound wins).
// Returns ACurrentTop when nothing applies. All steps truncate.
int32_t FilesPreviewSplitterTop(int32_t APaTopHeight, int32_t& ARatio, bool AShowPreview,
                                int32_t ACurrentTop);
// A stored left/right splitter position clamped: at least kLeftMinWidth,
// then at most the width - kRightMinWidth - kSplitterClampMargin.
int32_t ClampLeftRightSplitterPos(int32_t APos, int32_t APaTopWidth);

// The local paths of dropped URLs, in order; other URLs are left out.
TStrArray LocalPathsFromUrls(const QList<QUrl>& AUrls);
// The arguments that name existing files or folders, made absolute, split
// into files and folders in order; the others are left out.
void SplitCommandLinePaths(const TStrArray& AArgs, TStrArray& AFiles, TStrArray& AFolders);

// The index of the custom control keyed AKey on the custom tab named
// ATabName (also its INI section); -1 when there is none (the values read
// through it are then the callers' defaults).
int32_t FindCustomControl(const TSettingsObj& ASettings, std::string_view ATabName, std::string_view AKey);

// The encoding a TXT or CSV save writes: ACode when the text writer can
// produce it (one of GetCodePageList), else UTF-8 with FellBack set; the
// byte-order mark as asked.
struct TTextSaveEncoding {
  int32_t Code = 65001;
  bool BOM = false;
  bool FellBack = false;
  std::string Name;  // with FellBack: the code asked for, as text
};
TTextSaveEncoding ResolveTextSaveEncoding(int32_t ACode, bool ABOM);

// Sizes the text previews accept; others are clamped.
constexpr int32_t kPreviewFontMinSize = kFontSizeMin;
constexpr int32_t kPreviewFontMaxSize = kFontSizeMax;
// The font of the text previews for an export tab's font name and size: the
// family when it is installed, else AFallback's; the size clamped to
// kPreviewFontMinSize..kPreviewFontMaxSize, and AFallback's size when ASize
// is 0 or less (not set).
QFont PreviewFontFor(const std::string& AName, int32_t ASize, const QFont& AFallback);

// The export tab whose preview font a storage format uses ("export_text"
// for TXT and DIF, "export_csv", "export_html"); "" for the others.
const char* PreviewFontTabOf(int32_t AStorageFormat);

class Tprog : public QMainWindow {
 public:
  // Builds the window and runs the start sequence, the program object's
  // start-up among it over AArguments (the command line after the program
  // itself). ADialogs (not owned, may be null for the real boxes) answers
  // every message and save box.
  explicit Tprog(TAppDialogs* ADialogs = nullptr, QWidget* AParent = nullptr,
                 const TStrArray& AArguments = {});
  ~Tprog() override;
  Tprog(const Tprog&) = delete;
  Tprog& operator=(const Tprog&) = delete;

  TFileListView& List();
  TFileListViewWidget& ListWidget() { return *lv_files; }
  // The program object (identity, language, settings files, command line).
  TQKTProgObj& SP() { return *SP_; }

  // Opens a file with the system's default application after a save and
  // says whether that worked (a failure is told in the status line); tests
  // replace it. Empty: nothing is opened.
  using TOpenDocumentProc = std::function<bool(const std::string& APath)>;
  void SetOpenDocumentProc(TOpenDocumentProc AProc) { openDocument_ = std::move(AProc); }

  // The paths of the command line (or of another instance): existing
  // files and folders are added, made absolute, in one update.
  void OpenCommandLine(const TStrArray& AArgs);
  // The same once the window has been shown and painted: the program's
  // start hands over its arguments this way, so that a large folder is
  // searched under the search's progress window and not behind a window
  // that has not painted yet.
  void OpenCommandLineAfterFirstPaint(const TStrArray& AArgs);
  bool CommandLinePending() const { return commandLinePending_; }
  // The program object's files and folders of the command line: added once
  // the window has been painted (at once when it already was), made
  // absolute, in one update.
  void SPOpenFiles(const TStrArray& AFiles, const TStrArray& AFolders);
  // The program object's language event: captions, then the preview.
  void SPLanguageChange(int32_t ANewLanguage);
  // Dropped files and folders, added in one update.
  void FormDropFiles(const TStrArray& AFileNames);

  // The chosen storage format and the switch to another one (Save or
  // Print caption, preview widget). SetStorageFormat builds no preview.
  StorageFormatIndex StorageFormat() const { return FStorageFormat; }
  void SetStorageFormat(int32_t AIndex);
  // Captions from the text table of the current language, then the option
  // container's and the storage-format list's; the list's yes/no texts
  // follow the values their settings hold.
  void SetLanguage(int32_t ALanguage);
  // The font memo_preview uses for a text format now.
  QFont PreviewFontOf(StorageFormatIndex AFormat) const;
  // memo_preview takes the preview font of the current format's export tab
  // (nothing for the formats without one).
  void ApplyPreviewFont();
  // The monospace font and size measured on la_donate at start (the
  // defaults of the preview fonts); the none marker and 12 without one.
  const std::string& MonospaceFontName() const { return monoFontName_; }
  int32_t MonospaceFontSize() const { return monoFontSize_; }

  // What the start sequence did, in order: "step 1" .. "step 18" as each
  // ends, and between them "settings load", "window size load", "open
  // files", "captions" and "preview" where those handlers ran (tests check
  // the order).
  const TStrArray& StartLog() const { return startLog_; }

  // The left/right splitter's left position (pixels).
  int32_t LeftRightSplitterPos() const;

  // True when an output may go ahead: the list has items, columns are
  // chosen, and no reader is busy or the user agreed to output what has
  // been read so far. Without AShowMessages no box is shown and a busy
  // reader gives false.
  bool CheckListBeforeOutput(bool AShowMessages);

  // Rebuilds the preview now (nothing before the start sequence ended or
  // while the preview is off).
  void CreatePreview();
  // Asks for one rebuild in the next event-loop turn; repeated calls
  // before it runs cost nothing.
  void SchedulePreview();
  bool PreviewPending() const { return previewPending_; }
  // How many previews were built (tests check the coalescing).
  int32_t PreviewBuildCount() const { return previewBuildCount_; }

  // The picture shown by the picture preview; null when there is none.
  QImage PreviewPicture() const;

  // Largest side of a picture saved or copied (pixels); tests lower it.
  int64_t MaxPictureSide() const { return maxPictureSide_; }
  void SetMaxPictureSide(int64_t APixels) { maxPictureSide_ = APixels; }
  // Called on every poll of a running output with its progress dialog
  // (tests press Cancel through it).
  void SetOutputPollHook(TOutputJob::TPollHook AHook) { outputPollHook_ = std::move(AHook); }
  // Whether an output (picture, clipboard picture, print job) is running.
  bool OutputRunning() const { return outputRunning_; }

  // The folder in which the save dialogs open; the chosen file's folder
  // with a trailing "/" after every choice.
  const std::string& InitialDirSave() const { return FInitialDirSave; }
  void SetInitialDirSave(std::string_view ADir) { FInitialDirSave = ADir; }

  // The option container on the right and the settings window's export
  // controls (their indexes by "tab/key").
  TSettingsContainerSpr& SettingsContainer() { return *SC; }
  const TCustomControlIds& CustomControlIds() const { return customIds_; }
  // The system-dependent defaults the options were declared with.
  const TCatalogueDefaults& CatalogueDefaults() const { return catalogueDefaults_; }

  // Options into the list. RefreshColumns: the active column tabs in the
  // order of "column_order" become the shown and exported columns (with
  // ARebuildColumns) and decide which readers run; then the preview.
  // Nothing before the start sequence has ended.
  void RefreshColumns(bool ARebuildColumns, bool APreview);
  // Every mapped value at once (no preview).
  void ApplySettings();
  // The three grouping columns, then the readers and the preview.
  void RefreshGrouping();
  // One value of the container or of the settings window changed.
  void SCCustomTabValueChange(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt,
                              double ANewValueDouble);
  void SCTabActivationChange(int32_t ATabID, bool ANewState);
  void SPSettingsCustomInputChange(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt);
  // The settings hooks: [main] storage_format and initialdir_save, and the
  // two splitter keys of the window-size section.
  void SPSettingsLoad(TConfigSaver& ASettings);
  void SPSettingsSave(TConfigSaver& ASettings);
  void SPSettingsReset();
  void SPWindowSizeLoad(const std::string& APreferredSection, TConfigSaver& ASettings);
  void SPWindowSizeSave(const std::string& APreferredSection, TConfigSaver& ASettings);

  // Handlers, public so that menus, buttons and tests reach the same code.
  void bt_saveClick();
  void bt_clipbrdClick();
  void m_printClick();
  void RefreshFileCount();
  void RefreshFileFolderOption();
  void RefreshShowPreview();
  void SplitterResize(bool AApply);
  void lv_filesReadingOutStatus(int32_t AFileCurrent, int32_t AFileCount,
                                const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr);
  void lv_filesReadingOutDone();
  // The list/preview ratio (1/10000 of pa_top's height; 0 never set).
  int32_t FilesPreviewRatio() const { return filesPreviewRatio_; }
  void SetFilesPreviewRatio(int32_t ARatio) { filesPreviewRatio_ = ARatio; }
  // A left/right splitter position from the settings: applied clamped now
  // and once more when the window is shown.
  void ApplyLeftRightSplitterPos(int32_t APos);

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void BuildControls();
  void BuildMenu();
  void ConnectHandlers();
  void SetUpProgObj();
  void FormCreate();
  void ApplyFileListTexts();
  // The list's yes/no texts of the hidden, read-only and byte-order-mark
  // columns from the values their settings hold now.
  void CopyYesNoTexts();
  void CreatePreviewImg(bool APrintLayout);
  void CreatePreviewSpreadSheet();
  void ClearGridPreview();
  // One step of the start sequence is done.
  void StartStep(int32_t AStep);
  // Something of note happened during the start sequence (for StartLog).
  void NoteStart(const char* AWhat);
  // The text save's encoding from the export tab ATabName.
  TTextSaveEncoding TextSaveEncoding(const char* ATabName) const;
  // The save routines: dialog, writing, open-after.
  void SaveAsText(StorageFormatIndex AFormat);
  void SaveAsTable(StorageFormatIndex AFormat);
  void SaveAsImage(StorageFormatIndex AFormat);
  void PrintList();
  void CopyPictureToClipboard(bool APrintLayout);
  // True when a picture of render mode AMode fits; otherwise the refusal
  // box is shown and nothing is drawn.
  bool CheckPictureSize(int32_t AMode);
  // Runs AWork under the progress dialog titled ATitleId; the label shows
  // rows done in the words of text ARowsTextId (-1: those of a drawing),
  // or, with APages, the page being printed. Meanwhile the list's items stay as they are: the readers'
  // results wait, and files handed over by another start wait too, so the
  // work may read the list on its thread.
  TOutputJobResult RunOutput(int32_t ATitleId, bool APages, const TOutputJob::TWork& AWork,
                             int32_t ARowsTextId = -1);
  // A note in the status line under the list, taken down after a while.
  void ShowStatusNote(const std::string& AText);
  void RunPendingCommandLine();
  // Asks for a path (NoneMarker() when nothing was chosen) and remembers
  // its folder.
  std::string AskSavePath(const std::string& AFormatWord, bool AConfirmOverwrite);
  // The text of a text format (TXT, CSV, HTML, DIF), "" for the others;
  // with AMaxRows >= 0 only that many rows (a preview).
  std::string TextOfFormat(StorageFormatIndex AFormat, int32_t AMaxRows = -1) const;
  // The preview note for AShown of ATotal rows; hidden when all are shown.
  void SetPreviewNote(int64_t AShown, int64_t ATotal);
  // Text 115 with the path (when there is one) and the reason (when there
  // is one), each after a blank line.
  void ShowSaveFailed(const std::string& APath, const std::string& AReason = {});
  // The same with the system's error number AError (0: no reason).
  void ShowSaveFailed(const std::string& APath, int AError);
  void OpenAfterCreation(const std::string& APath);
  TAppDialogs& Dialogs();

  // Controls (children of the window; Qt owns them).
  QWidget* pa_bottom = nullptr;
  QLabel* la_donate = nullptr;
  QPushButton* bt_clipbrd = nullptr;
  QPushButton* bt_save = nullptr;
  QWidget* pa_top = nullptr;
  TStyleHandleSplitter* splitter_left_right = nullptr;
  QWidget* pa_left = nullptr;
  QWidget* pa_right = nullptr;
  QWidget* pa_actions_top = nullptr;
  QWidget* pa_actions_bottom = nullptr;
  QWidget* pa_actions_client = nullptr;
  TCollapsiblePanel* pa_include = nullptr;
  QCheckBox* cb_files = nullptr;
  QCheckBox* cb_folders = nullptr;
  TPaddingButton* bt_filter = nullptr;
  QLabel* la_columns = nullptr;
  // The option container: built at start and re-captioned at every
  // language switch; it holds no tabs until the option catalogue is declared.
  TSettingsContainerSpr* SC = nullptr;
  TCollapsiblePanel* pa_storageformat = nullptr;
  TComboBoxSpr* cb_storageformat = nullptr;
  TCheckBoxML* cb_openfileaftercreation = nullptr;
  TCheckBoxML* cb_showpreview = nullptr;
  QWidget* pa_files = nullptr;
  QWidget* pa_files_bottom = nullptr;
  TPaddingButton* bt_addfiles = nullptr;
  TPaddingButton* bt_searchdir = nullptr;
  TPaddingButton* bt_removeall = nullptr;
  QWidget* pa_files_client = nullptr;
  QLabel* la_files = nullptr;
  QLabel* la_files_desc = nullptr;
  TFileListViewWidget* lv_files = nullptr;
  TFileListViewSpr* listSpr_ = nullptr;  // the list lv_files owns
  QWidget* pa_status = nullptr;
  QProgressBar* pb_status = nullptr;
  QLabel* la_status = nullptr;
  TStyleHandleSplitter* splitter_files_preview = nullptr;
  QWidget* pa_preview = nullptr;
  QLabel* la_preview = nullptr;
  QWidget* pa_previewarea = nullptr;
  QPlainTextEdit* memo_preview = nullptr;
  TImageScrollBox* imagescrollbox_preview = nullptr;
  QTableView* grid_preview = nullptr;
  QLabel* la_previewnote = nullptr;  // says when a picture preview shows only the first rows
  QMenu* m_file = nullptr;
  QAction* m_save = nullptr;
  QAction* m_print = nullptr;
  QAction* m_clipbrd = nullptr;
  QAction* m_addfiles = nullptr;
  QAction* m_searchdir = nullptr;
  QAction* m_removeselected = nullptr;
  QAction* m_removenotselected = nullptr;
  QAction* m_removeall = nullptr;
  QAction* m_exportfilelist = nullptr;
  QAction* m_importfilelist = nullptr;
  QAction* m_exit = nullptr;

  // State.
  bool FInitDone = false;
  bool FPreviewOn = true;
  StorageFormatIndex FStorageFormat = sfTXT;
  int32_t FPendingSplitterPos = 0;
  std::string FInitialDirSave;
  int32_t filesPreviewRatio_ = 0;  // the Tag of splitter_files_preview
  bool previewPending_ = false;
  TGridPreviewModel* gridModel_ = nullptr;  // owned by grid_preview
  int32_t previewBuildCount_ = 0;
  int32_t language_ = 0;
  TAppDialogs* dialogs_ = nullptr;  // not owned
  std::unique_ptr<TQtAppDialogs> ownDialogs_;
  TOpenDocumentProc openDocument_;
  int64_t maxPictureSide_ = kIPOMaxPictureSide;
  TOutputJob::TPollHook outputPollHook_;
  bool outputRunning_ = false;
  bool closeAfterOutput_ = false;
  bool outputEndedByClose_ = false;  // the last output ended because the window is closing
  TStrArray pendingFiles_;
  TStrArray pendingFolders_;
  bool commandLinePending_ = false;
  bool painted_ = false;  // the window has been exposed once
  std::unique_ptr<TQKTProgObj> SP_;
  TStrArray startArguments_;
  // The check boxes saved in [main], as the settings object sees them.
  std::vector<std::unique_ptr<TSORegisteredObject>> savedBoxes_;
  uint64_t statusNoteSerial_ = 0;
  std::string monoFontName_;
  int32_t monoFontSize_ = 12;
  TStrArray startLog_;
  bool startDone_ = false;
  // Options: the defaults they were declared with, the settings window's
  // control indexes (and back), the registrations of SC and the list.
  TCatalogueDefaults catalogueDefaults_;
  TCustomControlIds customIds_;
  std::map<int32_t, std::string> customKeyOfId_;
  std::unique_ptr<TSORegisteredObject> scRegistration_;
  std::unique_ptr<TSORegisteredObject> listRegistration_;
  // Applies one mapped value of the container (ApplySettings and the change
  // handler share it).
  void ApplyContainerValue(const TOptMapping& AMapping, const std::string& AText, int32_t AInt);
  void ApplyCustomValue(const TOptMapping& AMapping, const std::string& AText, int32_t AInt);
  // The preview after typing into an option edit: once per pause.
  void ScheduleTypedPreview();
  QTimer* typingTimer_ = nullptr;  // owned by the window
  // Custom values that were out of range are stored back as read.
  void StoreSoundCustomValue(const TOptMapping& AMapping, int32_t AIndex, const TOptValue& AValue);
};

// The end of the program once its event loop has returned (the main block
// and the closing benchmark share it): the readers are asked to stop and
// the process ends at once with AResult (ExitProcessAtOnce), without
// tearing down the window and its list or joining a reader that is blocked
// in a read. Every save is complete before the event loop can end.
[[noreturn]] void EndProgramAfterEventLoop(Tprog& AWindow, int AResult);

}  // namespace tally
