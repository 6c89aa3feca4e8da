#include "app/u_prog.h"

#include "app/GridPreviewModel.h"
#include "app/QKLProcessExit.h"
#include "app/QKLSettingsObjectWindow.h"
#include "app/QKLSplashScreen.h"

#include "controls/CheckBoxML.h"
#include "controls/CollapsiblePanel.h"
#include "controls/ImageScrollBox.h"
#include "controls/PaddingButton.h"
#include "controls/QKLControlHelpers.h"
#include "controls/QKLPrinterTarget.h"
#include "controls/RawPanel.h"
#include "controls/SettingsContainerSpr.h"
#include "controls/StyleSplitter.h"
#include "core/QKLNumberFormat.h"
#include "core/QKLImageAndPrintObj.h"
#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"
#include "core/QKLTextFiles.h"
#include "filelist/FileListViewSpr.h"
#include "filelist/FileListViewWidget.h"
#include "filelist/FileListViewWidgetOutputs.h"
#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"
#include "search/QKLDirSelectDialogSpr.h"
#include "search/QKLFileAndDirFuncs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>


#include <algorithm>
#include <cmath>

namespace tally {

namespace {

// Window size as designed, and the smallest the window may become.
constexpr int kWindowWidth = 1079;
constexpr int kWindowHeight = 791;
constexpr int kWindowMinWidth = 700;
constexpr int kWindowMinHeight = 500;
// Heights of the button strips and the status bar.
constexpr int kBottomPanelHeight = 40;
constexpr int kFilesBottomHeight = 33;
constexpr int kStatusBarHeight = 12;
constexpr int kFilesHeight = 360;
constexpr int kButtonMinWidth = 120;
// Width of the left/right splitter's handle, height of the other one.
constexpr int kSplitterHandle = 10;
constexpr int kCloseAfterSearchRetryMs = 10;  // a close during a search is tried again this often
// Rows the storage-format list shows when open.
constexpr int kStorageFormatRows = 12;
// Width of the row-number column of the spreadsheet preview.
constexpr int kGridFixedColumnWidth = 40;
// Rows the picture previews draw: the preview is rebuilt on every change of
// the list, and a picture of every row of a large list would take seconds
// and hundreds of megabytes each time. Saves and print draw every row.
constexpr int32_t kPreviewPictureMaxRows = 250;
// Rows the text previews (TXT, CSV, HTML, DIF) show, for the same reason:
// a whole text of 150,000 rows takes seconds and hundreds of megabytes to
// build and to show, on every change.
constexpr int32_t kPreviewTextMaxRows = 1000;
// The pause after typing into an option edit before the preview follows.
constexpr int kTypingPreviewDelayMs = 150;
// How long a note stays in the status line.
constexpr int kStatusNoteMs = 15000;

// Text ids of the captions.
constexpr int32_t kTextInformation = 1;
constexpr int32_t kTextWarning = 3;
constexpr int32_t kTextError = 7;
constexpr int32_t kTextFile = 9;
constexpr int32_t kTextFiles = 10;
constexpr int32_t kTextPreview = 15;
constexpr int32_t kTextShowPreview = 16;
constexpr int32_t kTextRemoveAll = 43;
constexpr int32_t kTextRemoveAllFiles = 44;
constexpr int32_t kTextRemoveSelected = 50;
constexpr int32_t kTextRemoveNotSelected = 51;
constexpr int32_t kTextFilter = 72;
constexpr int32_t kTextFileNotCreated = 115;
constexpr int32_t kTextOpenAfterCreating = 143;
constexpr int32_t kTextYes = 147;
constexpr int32_t kTextNo = 148;
constexpr int32_t kTextCancel = 154;
constexpr int32_t kTextSave = 157;
constexpr int32_t kTextExportFormat = 168;
constexpr int32_t kTextExit = 177;
constexpr int32_t kTextPrint = 183;
constexpr int32_t kTextFolders = 202;
constexpr int32_t kTextFilesAndFolders = 205;
constexpr int32_t kTextFileList = 206;
constexpr int32_t kTextFileLists = 207;
constexpr int32_t kTextImportFileList = 212;
constexpr int32_t kTextExportFileList = 213;
constexpr int32_t kTextAttributes = 271;
constexpr int32_t kTextCheckSums = 288;
constexpr int32_t kTextAddFiles = 432;
constexpr int32_t kTextSearchFolder = 434;
constexpr int32_t kTextDragHint = 437;
constexpr int32_t kTextCurrentFolder = 445;
constexpr int32_t kTextSearchedFiles = 446;
constexpr int32_t kTextSearchedFolders = 447;
constexpr int32_t kTextFound = 448;
constexpr int32_t kTextLastFound = 449;
constexpr int32_t kTextInclude = 440;
constexpr int32_t kTextClipboard = 459;
constexpr int32_t kTextTextFiles = 480;
constexpr int32_t kTextColumns = 491;
constexpr int32_t kTextDocuments = 493;
constexpr int32_t kTextImages = 499;
constexpr int32_t kTextAudioFiles = 599;
constexpr int32_t kTextAudioInformation = 601;
constexpr int32_t kTextReadingOut = 612;
constexpr int32_t kTextVideos = 615;
constexpr int32_t kTextSaveList = 786;
constexpr int32_t kTextPrintList = 787;
constexpr int32_t kTextCopyList = 788;
// The info window's help texts: what the program does, how to use it, where
// to read more.
constexpr int32_t kTextInfoDescription = 957;
constexpr int32_t kTextInfoHowTo = 958;
constexpr int32_t kTextInfoWebSite = 959;
constexpr int32_t kTextDataMedium = 802;
constexpr int32_t kTextNoExport = 834;
constexpr int32_t kTextAddOneFile = 835;
constexpr int32_t kTextSelectColumn = 836;
constexpr int32_t kTextNotReadYet = 837;
constexpr int32_t kTextNoFullExport = 838;
constexpr int32_t kTextMissingInfo = 839;
constexpr int32_t kTextSaveUnfinished = 841;
constexpr int32_t kTextPreviewNote = 960;
constexpr int32_t kTextPictureTooLarge = 961;
constexpr int32_t kTextPictureAlternatives = 962;
constexpr int32_t kTextDrawingRows = 963;
constexpr int32_t kTextWritingRows = 977;
constexpr int32_t kTextPrintingPage = 964;
constexpr int32_t kTextOpenFailed = 965;
constexpr int32_t kTextEncodingFallback = 966;
// The question before a print job that is wider than the page, the note
// after a cancelled one, and the reasons a print job or a picture failed.
constexpr int32_t kTextColumnsBeyondPage = 967;
constexpr int32_t kTextLinesBeyondPage = 968;
constexpr int32_t kTextWholeWidthHint = 969;
constexpr int32_t kTextPrintAnyway = 970;
constexpr int32_t kTextPrintCancelled = 971;
constexpr int32_t kTextPrintNotStarted = 972;
constexpr int32_t kTextPrintNotCompleted = 973;
constexpr int32_t kTextPictureTooLargeToMake = 974;
constexpr int32_t kTextPictureNoMemory = 975;
constexpr int32_t kTextPictureTooWide = 976;
// The yes/no texts of the byte-order-mark, hidden and read-only columns.
constexpr int32_t kYesNoControlIds[] = {140, 141, 158, 159, 162, 163};
// Keys of the export tabs read here.
constexpr const char* kTabExportText = "export_text";
constexpr const char* kTabExportCsv = "export_csv";
constexpr const char* kTabExportHtml = "export_html";
constexpr const char* kKeyEncoding = "encoding";
constexpr const char* kKeyBom = "bom";
constexpr const char* kKeyPreviewFontName = "preview_fontname";
constexpr const char* kKeyPreviewFontSize = "preview_fontsize";
// Keys of the main window in [main] and in the window-size section.
constexpr const char* kSectionMain = "main";
constexpr const char* kKeyStorageFormat = "storage_format";
constexpr const char* kKeyInitialDirSave = "initialdir_save";
constexpr const char* kKeyRatioVertical = "ratio_vertical";
constexpr const char* kKeyRatioHorizontal = "ratio_horizontal";

const char* const kCRLF = "\r\n";

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

// The renderer's progress of one phase of an output (its own steps of its
// own total) as rows of the list: the phase covers the share AFrom .. ATo
// of the whole output.
TIPOProgressProc PhaseProgress(TOutputJobProgress& AProgress, int64_t ARows, double AFrom, double ATo) {
  return [&AProgress, ARows, AFrom, ATo](int64_t ADone, int64_t ATotal) {
    const double share = ATotal > 0 ? static_cast<double>(ADone) / static_cast<double>(ATotal) : 0.0;
    const double whole = AFrom + (ATo - AFrom) * share;
    return AProgress.Report(static_cast<int64_t>(whole * static_cast<double>(ARows)), ARows);
  };
}

// Rows a prepared render draws (table rows, or text lines in text style).
int64_t RenderRows(const TFileListView::TFileListViewPreparedRender& ARender) {
  if (ARender.TextStyle) return TImageAndPrintObj::CountTextLines(ARender.Text);
  return static_cast<int64_t>(ARender.Table.size());
}

// Columns the print question lists one per line; more are joined into one
// paragraph (up to 72 lines would make a box taller than the screen).
constexpr size_t kQuestionColumnLines = 12;

// Share of a picture output spent drawing; the rest is writing the file.
constexpr double kPictureDrawShare = 0.7;

// A text with its <X> and <Y> replaced by numbers with thousands separators.
std::string TextWithNumbers(int32_t AId, int64_t AX, int64_t AY) {
  return ReplaceAll(ReplaceAll(Text(AId), "<X>", FormatInteger(AX, true)), "<Y>", FormatInteger(AY, true));
}

// A renderer's failure in the program's words, with the system's own
// reason on a line of its own where there is one; "" when there is
// nothing to say (a cancel).
std::string OutputFailureReason(TIPOFailure AFailure, const std::string& ADetail) {
  std::string reason;
  switch (AFailure) {
    case TIPOFailure::NoTarget:
    case TIPOFailure::JobStart: reason = Text(kTextPrintNotStarted); break;
    case TIPOFailure::JobEnd: reason = Text(kTextPrintNotCompleted); break;
    case TIPOFailure::TooLarge: reason = Text(kTextPictureTooLargeToMake); break;
    case TIPOFailure::OutOfMemory: reason = Text(kTextPictureNoMemory); break;
    case TIPOFailure::Write:  // the system's reason says it all
    case TIPOFailure::None:
    case TIPOFailure::Cancelled:
    case TIPOFailure::NoPicture: break;
  }
  if (!ADetail.empty()) reason += (reason.empty() ? "" : kCRLF) + ADetail;
  return reason;
}

// The failure of a finished or refused renderer, kept past its life.
struct TOutputFailure {
  TIPOFailure Failure = TIPOFailure::None;
  std::string Detail;
  void From(const TImageAndPrintObj& AObj) {
    Failure = AObj.LastFailure();
    Detail = AObj.LastFailureDetail();
  }
  std::string Reason() const { return OutputFailureReason(Failure, Detail); }
};

// A panel with a layout of its own and no margins.
template <typename TLayout>
TLayout* MakeLayout(QWidget* AOwner) {
  auto* layout = new TLayout(AOwner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

QWidget* MakePanel(const char* AName, QWidget* AParent) {
  auto* panel = new TRawPanel(AParent);
  panel->setObjectName(QString::fromLatin1(AName));
  return panel;
}

}  // namespace

// ---------------------------------------------------------------------------
// Free helpers
// ---------------------------------------------------------------------------

const std::array<TStorageFormatItem, 10>& StorageFormatItems() {
  static const std::array<TStorageFormatItem, 10> kItems = {{
      {"txt", sfTXT, 866},
      {"html", sfHTML, 871},
      {"csv", sfCSV, 870},
      {"xlsx", sfXLSX, 872},
      {"ods", sfODS, 873},
      {"dif", sfDIF, 874},
      {"png", sfPNG, 868},
      {"jpg", sfJPG, 869},
      {"bmp", sfBMP, 867},
      {"print", sfPrint, 875},
  }};
  return kItems;
}

std::string ReadingOutStatusText(int32_t AFileCurrent, int32_t AFileCount,
                                 const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr,
                                 int32_t& APercent) {
  std::string text = Text(kTextReadingOut) + ": ";
  for (const TFileListViewReadingOutStatusInfoRec& info : AStatusInfoArr) {
    text += info.Caption;
    text += " (";
    text += std::to_string(info.Current);
    text += '/';
    text += std::to_string(info.Count);
    text += ") - ";
  }
  // Rounded down to the hundredth, so that 100 % means every file is read
  // (157,611 of 157,613 is 99.99 %, not 100.00 %).
  const int64_t hundredths =
      AFileCount > 0 ? static_cast<int64_t>(AFileCurrent) * 10000 / AFileCount : 0;
  AppendFixed(text, static_cast<double>(hundredths) / 100.0, 2, false);
  text += " % ";
  const int64_t whole = hundredths / 100;
  APercent = whole < 0 ? 0 : whole > 100 ? 100 : static_cast<int32_t>(whole);
  return text;
}

std::string PrintOverflowQuestion(const TFileListView::TFileListViewPrintOverflow& AOverflow) {
  std::string message;
  if (!AOverflow.Columns.empty()) {
    message = Text(kTextColumnsBeyondPage) + kCRLF;
    if (AOverflow.Columns.size() <= kQuestionColumnLines) {
      for (const std::string& caption : AOverflow.Columns) message += "- " + caption + kCRLF;
    } else {
      // Many columns: one wrapped paragraph, so the box stays on the screen.
      for (size_t c = 0; c < AOverflow.Columns.size(); ++c) message += (c > 0 ? ", " : "") + AOverflow.Columns[c];
      message += kCRLF;
    }
  } else {
    message = Text(kTextLinesBeyondPage) + kCRLF;
  }
  message += kCRLF + Text(kTextWholeWidthHint) + kCRLF + kCRLF + Text(kTextPrintAnyway);
  return message;
}

std::string UnfinishedListQuestion(const std::array<bool, kFileListViewReaderKindCount>& ABusy) {
  std::string message = Text(kTextNotReadYet) + " " + Text(kTextNoFullExport) + kCRLF + kCRLF +
                        Text(kTextMissingInfo) + ": " + kCRLF;
  static constexpr std::pair<TFileListViewReaderKind, int32_t> kBusyLines[] = {
      {flvReaderAudio, kTextAudioInformation}, {flvReaderVideo, kTextVideos},
      {flvReaderImage, kTextImages},           {flvReaderText, kTextTextFiles},
      {flvReaderDocument, kTextDocuments},     {flvReaderCheckSum, kTextCheckSums},
      {flvReaderVolume, kTextDataMedium},
  };
  for (const auto& [kind, textId] : kBusyLines) {
    if (ABusy[static_cast<size_t>(kind)]) message += "- " + Text(textId) + kCRLF;
  }
  message += kCRLF + Text(kTextSaveUnfinished);
  return message;
}

int32_t FilesPreviewSplitterTop(int32_t APaTopHeight, int32_t& ARatio, bool AShowPreview,
                                int32_t ACurrentTop) {
  if (ARatio == 0) {
    const int32_t top = APaTopHeight / 2;
    if (APaTopHeight > 0) {
      ARatio = static_cast<int32_t>(static_cast<int64_t>(top) * kSplitterRatioScale / APaTopHeight);
    }
    return top;
  }
  if (!AShowPreview) return ACurrentTop;
  int64_t top = static_cast<int64_t>(APaTopHeight) * ARatio / kSplitterRatioScale;
  if (top < kFilesMinHeight) top = kFilesMinHeight;
  const int64_t upper = static_cast<int64_t>(APaTopHeight) - kPreviewMinHeight - kSplitterClampMargin;
  if (top > upper) top = upper;
  return static_cast<int32_t>(top);
}

int32_t ClampLeftRightSplitterPos(int32_t APos, int32_t APaTopWidth) {
  int32_t pos = APos < kLeftMinWidth ? kLeftMinWidth : APos;
  const int32_t upper = APaTopWidth - kRightMinWidth - kSplitterClampMargin;
  if (pos > upper) pos = upper;
  return pos;
}

int32_t FindCustomControl(const TSettingsObj& ASettings, std::string_view ATabName, std::string_view AKey) {
  const std::vector<TSOCustomTabRec>& tabs = ASettings.CustomTabs();
  const std::vector<TSOCustomControlRec>& controls = ASettings.CustomControls();
  for (size_t i = 0; i < controls.size(); ++i) {
    const TSOCustomControlRec& rec = controls[i];
    if (rec.Key != AKey || rec.TabIndex < 0 || static_cast<size_t>(rec.TabIndex) >= tabs.size()) continue;
    if (tabs[static_cast<size_t>(rec.TabIndex)].Name == ATabName) return static_cast<int32_t>(i);
  }
  return -1;
}

TTextSaveEncoding ResolveTextSaveEncoding(int32_t ACode, bool ABOM) {
  TTextSaveEncoding result;
  result.BOM = ABOM;
  const TIntArray writable = GetCodePageList();
  if (std::find(writable.begin(), writable.end(), ACode) != writable.end()) {
    result.Code = ACode;
  } else {
    result.Code = kCodeUTF8;
    result.FellBack = true;
  }
  return result;
}

QFont PreviewFontFor(const std::string& AName, int32_t ASize, const QFont& AFallback) {
  QFont font = AFallback;
  if (!AName.empty() && AName != NoneMarker()) {
    const QString family = Q(AName);
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) font.setFamily(family);
  }
  if (ASize > 0) font.setPointSize(std::clamp(ASize, kPreviewFontMinSize, kPreviewFontMaxSize));
  return font;
}

const char* PreviewFontTabOf(int32_t AStorageFormat) {
  switch (AStorageFormat) {
    case sfTXT:
    case sfDIF: return kTabExportText;
    case sfCSV: return kTabExportCsv;
    case sfHTML: return kTabExportHtml;
    default: return "";
  }
}

TStrArray LocalPathsFromUrls(const QList<QUrl>& AUrls) {
  TStrArray paths;
  for (const QUrl& url : AUrls) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

void SplitCommandLinePaths(const TStrArray& AArgs, TStrArray& AFiles, TStrArray& AFolders) {
  AFiles.clear();
  AFolders.clear();
  for (const std::string& arg : AArgs) {
    if (arg.empty()) continue;
    const QFileInfo info(Q(arg));
    if (!info.exists()) continue;
    const std::string path = info.absoluteFilePath().toStdString();
    (info.isDir() ? AFolders : AFiles).push_back(path);
  }
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

namespace {

// A check box as the settings object saves it: "1" or "0".
// The option container as the settings object saves, loads and resets it:
// one section per tab.
class TContainerRegistration : public TSORegisteredObject {
 public:
  explicit TContainerRegistration(TSettingsContainerSpr* AContainer) : sc_(AContainer) {}
  void SaveToINI(TDocINI& ADocument, const std::string&, bool) override { sc_->SaveToINI(ADocument); }
  void LoadFromINI(const TDocINI& ADocument, const std::string&) override { sc_->LoadFromINI(ADocument); }
  // One section per tab.
  bool ReadsFrom(const TDocINI& ADocument, const std::string&) const override {
    for (const TSettingsContainerTab& tab : sc_->Tabs()) {
      if (!tab.INISection.empty() && ADocument.SectionExists(tab.INISection)) return true;
    }
    return false;
  }
  void ResetToDefaults() override { sc_->ResetToDefaults(); }
  void SetLanguage(int32_t ALanguage) override { sc_->SetLanguage(ALanguage); }
  void CreateControls() override { sc_->CreateControls(); }

 private:
  TSettingsContainerSpr* sc_;
};

// The file list's own section (filters, search switches, column widths).
class TFileListRegistration : public TSORegisteredObject {
 public:
  explicit TFileListRegistration(TFileListViewSpr* AList) : list_(AList) {}
  void SaveToINI(TDocINI& ADocument, const std::string& ASection, bool ASaveWindowSize) override {
    list_->SaveToINI(ADocument, ASaveWindowSize, ASection);
  }
  void LoadFromINI(const TDocINI& ADocument, const std::string& ASection) override {
    list_->LoadFromINI(ADocument, ASection);
  }
  void SetLanguage(int32_t) override { list_->SetLanguage(); }

 private:
  TFileListViewSpr* list_;
};

class TSavedCheckBox : public TSORegisteredObject {
 public:
  explicit TSavedCheckBox(QCheckBox* ABox) : box_(ABox) {}
  std::string ValueText() const override { return box_->isChecked() ? "1" : "0"; }
  void SetValueText(const std::string& AValue) override { box_->setChecked(AValue == "1"); }

 private:
  QCheckBox* box_;
};

}  // namespace

Tprog::Tprog(TAppDialogs* ADialogs, QWidget* AParent, const TStrArray& AArguments)
    : QMainWindow(AParent), dialogs_(ADialogs) {
  setObjectName(QStringLiteral("prog"));
  SP_ = std::make_unique<TQKTProgObj>(this);
  startArguments_ = AArguments;
  SetDialogMainWindow(this);  // the run-time dialogs centre on the main window
  openDocument_ = [](const std::string& APath) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(APath)));
  };
  BuildControls();
  BuildMenu();
  ConnectHandlers();
  SetUpProgObj();
  FormCreate();
}

void Tprog::SetUpProgObj() {
  // The values stored with the program object: identity, languages,
  // pictures, switches and the window's handlers of its events.
  TQKTProgObj& sp = SP();
  sp.SetProgID("TY");
  sp.SetProgName("Tallyscope");
  sp.SetProgNameDE("Zaehlsicht");
  sp.SetProgFileExtSettings("tys");
  sp.SetProgYear("2009");
  TLanguageSet languages = TLanguageSet::All();
  languages.Exclude(langSR);
  sp.SetLanguages(languages);
  sp.SettingsTabAutoStart = true;
  sp.AllowMultipleInstances = true;
  sp.ImgSplashScreenEN = QPixmap(QString::fromLatin1(kSplashPictureEN));
  sp.ImgSplashScreenDE = QPixmap(QString::fromLatin1(kSplashPictureDE));
  sp.ImgHeaderEN = QPixmap(QString::fromLatin1(kHeaderPictureEN));
  sp.ImgHeaderDE = QPixmap(QString::fromLatin1(kHeaderPictureDE));
  sp.OnOpenFiles = [this](const TStrArray& AFiles, const TStrArray& AFolders) { SPOpenFiles(AFiles, AFolders); };
  sp.OnLanguageChange = [this](int32_t ALanguage) { SPLanguageChange(ALanguage); };
  InstallSettingsWindow(sp.Settings());
  sp.ShowSettingsWindowProc = [&sp](int32_t ATab) { sp.Settings().ShowSettingsWindow(ATab); };
  sp.OnSettingsCustomInputChange = [this](int32_t AId, const std::string& AValue, int32_t AValueInt) {
    SPSettingsCustomInputChange(AId, AValue, AValueInt);
  };
  sp.OnSettingsSave = [this](TConfigSaver& ASettings) { SPSettingsSave(ASettings); };
  sp.OnSettingsReset = [this] { SPSettingsReset(); };
  sp.OnSettingsLoad = [this](TConfigSaver& ASettings) { SPSettingsLoad(ASettings); };
  sp.OnWindowSizeSave = [this](const std::string& ASection, TConfigSaver& ASettings) {
    SPWindowSizeSave(ASection, ASettings);
  };
  sp.OnWindowSizeLoad = [this](const std::string& ASection, TConfigSaver& ASettings) {
    SPWindowSizeLoad(ASection, ASettings);
  };
}

Tprog::~Tprog() {
  // The list's events point into this window, which goes first.
  TFileListView& list = List();
  list.OnAddingDone = nullptr;
  list.OnDeletionDone = nullptr;
  list.OnSortingDone = nullptr;
  list.OnRearrangingDone = nullptr;
  list.OnReadingOutDone = nullptr;
  list.OnReadingOutStatus = nullptr;
}

TFileListView& Tprog::List() { return lv_files->List(); }

TAppDialogs& Tprog::Dialogs() {
  if (dialogs_ != nullptr) return *dialogs_;
  if (!ownDialogs_) ownDialogs_ = std::make_unique<TQtAppDialogs>(this);
  return *ownDialogs_;
}

void Tprog::BuildControls() {
  setWindowTitle(QStringLiteral("prog"));
  resize(kWindowWidth, kWindowHeight);
  setMinimumSize(kWindowMinWidth, kWindowMinHeight);
  setAcceptDrops(true);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("central"));
  auto* centralLayout = MakeLayout<QVBoxLayout>(central);
  setCentralWidget(central);

  // The list and options on top, the Save and Clipboard strip below.
  pa_top = MakePanel("pa_top", central);
  pa_bottom = MakePanel("pa_bottom", central);
  pa_bottom->setFixedHeight(kBottomPanelHeight);
  centralLayout->addWidget(pa_top, 1);
  centralLayout->addWidget(pa_bottom);

  auto* bottomLayout = MakeLayout<QHBoxLayout>(pa_bottom);
  bottomLayout->setContentsMargins(10, 5, 10, 5);
  bottomLayout->setSpacing(6);
  la_donate = new QLabel(pa_bottom);
  la_donate->setObjectName(QStringLiteral("la_donate"));
  la_donate->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  bt_clipbrd = new QPushButton(pa_bottom);
  bt_clipbrd->setObjectName(QStringLiteral("bt_clipbrd"));
  bt_clipbrd->setMinimumWidth(kButtonMinWidth);
  bt_save = new QPushButton(pa_bottom);
  bt_save->setObjectName(QStringLiteral("bt_save"));
  bt_save->setMinimumWidth(kButtonMinWidth);
  bottomLayout->addWidget(la_donate, 1);
  bottomLayout->addWidget(bt_clipbrd);
  bottomLayout->addWidget(bt_save);

  auto* topLayout = MakeLayout<QHBoxLayout>(pa_top);
  splitter_left_right = new TStyleHandleSplitter(Qt::Horizontal, pa_top, ssStyleNone);
  splitter_left_right->setObjectName(QStringLiteral("splitter_left_right"));
  splitter_left_right->setHandleWidth(kSplitterHandle);
  splitter_left_right->setChildrenCollapsible(false);
  topLayout->addWidget(splitter_left_right);

  pa_left = MakePanel("pa_left", splitter_left_right);
  pa_left->setMinimumWidth(kLeftMinWidth);
  pa_right = MakePanel("pa_right", splitter_left_right);
  pa_right->setMinimumWidth(kRightMinWidth);
  splitter_left_right->addWidget(pa_left);
  splitter_left_right->addWidget(pa_right);
  splitter_left_right->setStretchFactor(0, 1);
  splitter_left_right->setStretchFactor(1, 0);

  // Right side: include options, the option container, the storage format.
  auto* rightLayout = MakeLayout<QVBoxLayout>(pa_right);
  pa_actions_top = MakePanel("pa_actions_top", pa_right);
  pa_actions_client = MakePanel("pa_actions_client", pa_right);
  pa_actions_bottom = MakePanel("pa_actions_bottom", pa_right);
  pa_actions_bottom->setFixedHeight(3);
  rightLayout->addWidget(pa_actions_top);
  rightLayout->addWidget(pa_actions_client, 1);
  rightLayout->addWidget(pa_actions_bottom);

  auto* clientLayout = MakeLayout<QVBoxLayout>(pa_actions_client);
  clientLayout->setContentsMargins(5, 10, 10, 0);
  pa_include = new TCollapsiblePanel(pa_actions_client);
  pa_include->setObjectName(QStringLiteral("pa_include"));
  pa_include->SetCaptionBorderSpacingLeft(5);
  pa_include->SetCaptionBorderSpacingRight(10);
  pa_include->SetCaptionBorderSpacingTop(10);
  pa_include->SetCaptionBorderSpacingBottom(5);
  QWidget* includeTab = pa_include->Tab();
  auto* includeLayout = new QVBoxLayout(includeTab);
  cb_files = new QCheckBox(includeTab);
  cb_files->setObjectName(QStringLiteral("cb_files"));
  cb_files->setChecked(true);
  cb_folders = new QCheckBox(includeTab);
  cb_folders->setObjectName(QStringLiteral("cb_folders"));
  cb_folders->setChecked(false);
  QWidget* rawPanel1 = MakePanel("RawPanel1", includeTab);
  auto* rawLayout = MakeLayout<QHBoxLayout>(rawPanel1);
  bt_filter = new TPaddingButton(rawPanel1);
  bt_filter->setObjectName(QStringLiteral("bt_filter"));
  bt_filter->SetPaddingVertical(2);
  rawLayout->addWidget(bt_filter);
  rawLayout->addStretch(1);
  includeLayout->addWidget(cb_files);
  includeLayout->addWidget(cb_folders);
  includeLayout->addWidget(rawPanel1);

  la_columns = new QLabel(pa_actions_client);
  la_columns->setObjectName(QStringLiteral("la_columns"));
  QFont bold = la_columns->font();
  bold.setBold(true);
  la_columns->setFont(bold);
  la_columns->setContentsMargins(0, 15, 0, 9);
  SC = new TSettingsContainerSpr(pa_actions_client);
  SC->setObjectName(QStringLiteral("SC"));
  SC->SetFolderDialog([](QWidget*, const std::string& AInitialDir) -> std::optional<std::string> {
    TDirSelectDialogSpr dialog(false);
    dialog.SetInitialDir(AInitialDir);
    if (!dialog.Execute()) return std::nullopt;
    return dialog.InitialDir();
  });
  SC->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  SC->setContentsMargins(5, 0, 10, 0);
  SC->SetOpenWithCheckBox(false);
  SC->SetStrCaptionOptionButtons("Options");

  pa_storageformat = new TCollapsiblePanel(pa_actions_client);
  pa_storageformat->setObjectName(QStringLiteral("pa_storageformat"));
  QWidget* formatTab = pa_storageformat->Tab();
  auto* formatLayout = new QVBoxLayout(formatTab);
  cb_storageformat = new TComboBoxSpr(formatTab);
  cb_storageformat->setObjectName(QStringLiteral("cb_storageformat"));
  cb_storageformat->SetStyle(csDropDownList);
  cb_storageformat->SetDropDownCount(kStorageFormatRows);
  cb_openfileaftercreation = new TCheckBoxML(formatTab);
  cb_openfileaftercreation->setObjectName(QStringLiteral("cb_openfileaftercreation"));
  cb_openfileaftercreation->setChecked(true);
  cb_showpreview = new TCheckBoxML(formatTab);
  cb_showpreview->setObjectName(QStringLiteral("cb_showpreview"));
  cb_showpreview->setChecked(true);
  formatLayout->addWidget(cb_storageformat);
  formatLayout->addWidget(cb_openfileaftercreation);
  formatLayout->addWidget(cb_showpreview);

  clientLayout->addWidget(pa_include);
  clientLayout->addWidget(la_columns);
  clientLayout->addWidget(SC, 1);
  clientLayout->addSpacing(15);
  clientLayout->addWidget(pa_storageformat);

  // Left side: the list above, the preview below.
  auto* leftLayout = MakeLayout<QVBoxLayout>(pa_left);
  splitter_files_preview = new TStyleHandleSplitter(Qt::Vertical, pa_left, ssStyleNone);
  splitter_files_preview->setObjectName(QStringLiteral("splitter_files_preview"));
  splitter_files_preview->setHandleWidth(kSplitterHandle);
  splitter_files_preview->setChildrenCollapsible(false);
  leftLayout->addWidget(splitter_files_preview);

  pa_files = MakePanel("pa_files", splitter_files_preview);
  pa_files->setMinimumHeight(kFilesMinHeight);
  pa_files->resize(pa_files->width(), kFilesHeight);
  pa_preview = MakePanel("pa_preview", splitter_files_preview);
  pa_preview->setMinimumHeight(kPreviewMinHeight);
  splitter_files_preview->addWidget(pa_files);
  splitter_files_preview->addWidget(pa_preview);

  auto* filesLayout = MakeLayout<QVBoxLayout>(pa_files);
  filesLayout->setContentsMargins(0, 0, 0, 5);
  pa_files_client = MakePanel("pa_files_client", pa_files);
  pa_files_bottom = MakePanel("pa_files_bottom", pa_files);
  pa_files_bottom->setFixedHeight(kFilesBottomHeight);
  filesLayout->addWidget(pa_files_client, 1);
  filesLayout->addWidget(pa_files_bottom);

  auto* filesBottomLayout = MakeLayout<QHBoxLayout>(pa_files_bottom);
  filesBottomLayout->setContentsMargins(10, 4, 5, 4);
  filesBottomLayout->setSpacing(6);
  bt_addfiles = new TPaddingButton(pa_files_bottom);
  bt_addfiles->setObjectName(QStringLiteral("bt_addfiles"));
  bt_addfiles->SetPaddingVertical(4);
  bt_searchdir = new TPaddingButton(pa_files_bottom);
  bt_searchdir->setObjectName(QStringLiteral("bt_searchdir"));
  bt_searchdir->SetPaddingVertical(4);
  bt_removeall = new TPaddingButton(pa_files_bottom);
  bt_removeall->setObjectName(QStringLiteral("bt_removeall"));
  bt_removeall->SetPaddingVertical(4);
  filesBottomLayout->addWidget(bt_addfiles);
  filesBottomLayout->addWidget(bt_searchdir);
  filesBottomLayout->addStretch(1);
  filesBottomLayout->addWidget(bt_removeall);

  auto* filesClientLayout = MakeLayout<QVBoxLayout>(pa_files_client);
  la_files = new QLabel(pa_files_client);
  la_files->setObjectName(QStringLiteral("la_files"));
  la_files->setFont(bold);
  la_files->setContentsMargins(10, 10, 10, 7);
  la_files_desc = new QLabel(pa_files_client);
  la_files_desc->setObjectName(QStringLiteral("la_files_desc"));
  la_files_desc->setWordWrap(true);
  la_files_desc->setContentsMargins(10, 0, 10, 5);
  {
    auto list = std::make_unique<TFileListViewSpr>();
    listSpr_ = list.get();
    lv_files = new TFileListViewWidget(std::move(list), pa_files_client);
  }
  lv_files->setObjectName(QStringLiteral("lv_files"));
  lv_files->SetMultiSelect(true);
  pa_status = MakePanel("pa_status", pa_files_client);
  auto* statusLayout = MakeLayout<QVBoxLayout>(pa_status);
  statusLayout->setContentsMargins(10, 3, 5, 0);
  pb_status = new QProgressBar(pa_status);
  pb_status->setObjectName(QStringLiteral("pb_status"));
  pb_status->setFixedHeight(kStatusBarHeight);
  pb_status->setRange(0, 100);
  pb_status->setTextVisible(false);
  la_status = new QLabel(pa_status);
  la_status->setObjectName(QStringLiteral("la_status"));
  statusLayout->addWidget(pb_status);
  statusLayout->addWidget(la_status);
  pa_status->hide();

  QWidget* listHolder = MakePanel("pa_files_list", pa_files_client);
  auto* listLayout = MakeLayout<QVBoxLayout>(listHolder);
  listLayout->setContentsMargins(10, 0, 5, 0);
  listLayout->addWidget(lv_files);
  filesClientLayout->addWidget(la_files);
  filesClientLayout->addWidget(la_files_desc);
  filesClientLayout->addWidget(listHolder, 1);
  filesClientLayout->addWidget(pa_status);

  auto* previewLayout = MakeLayout<QVBoxLayout>(pa_preview);
  previewLayout->setContentsMargins(0, 0, 0, 3);
  la_preview = new QLabel(pa_preview);
  la_preview->setObjectName(QStringLiteral("la_preview"));
  la_preview->setFont(bold);
  la_preview->setContentsMargins(10, 5, 10, 5);
  pa_previewarea = MakePanel("pa_previewarea", pa_preview);
  previewLayout->addWidget(la_preview);
  previewLayout->addWidget(pa_previewarea, 1);

  auto* areaLayout = MakeLayout<QVBoxLayout>(pa_previewarea);
  areaLayout->setContentsMargins(10, 0, 5, 0);
  memo_preview = new QPlainTextEdit(pa_previewarea);
  memo_preview->setObjectName(QStringLiteral("memo_preview"));
  memo_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_preview->setReadOnly(true);
  imagescrollbox_preview = new TImageScrollBox(pa_previewarea);
  imagescrollbox_preview->setObjectName(QStringLiteral("imagescrollbox_preview"));
  imagescrollbox_preview->SetZoomType(isZoomTypeOriginalSize);
  imagescrollbox_preview->SetZoomFactor(1);
  imagescrollbox_preview->hide();
  grid_preview = new QTableView(pa_previewarea);
  grid_preview->setObjectName(QStringLiteral("grid_preview"));
  gridModel_ = new TGridPreviewModel(grid_preview);
  grid_preview->setModel(gridModel_);
  grid_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One line per cell: long paths are cut off at the column's edge instead
  // of wrapping into a row that is too low to show them.
  grid_preview->setWordWrap(false);
  grid_preview->horizontalHeader()->setDefaultSectionSize(100);
  grid_preview->verticalHeader()->setFixedWidth(kGridFixedColumnWidth);
  grid_preview->hide();
  la_previewnote = new QLabel(pa_previewarea);
  la_previewnote->setObjectName(QStringLiteral("la_previewnote"));
  la_previewnote->hide();
  la_previewnote->setWordWrap(true);
  la_previewnote->setContentsMargins(0, 3, 0, 0);
  areaLayout->addWidget(memo_preview);
  areaLayout->addWidget(imagescrollbox_preview);
  areaLayout->addWidget(grid_preview);
  areaLayout->addWidget(la_previewnote);

  pa_left->installEventFilter(this);
}

void Tprog::BuildMenu() {
  m_file = menuBar()->addMenu(QString());
  m_file->setObjectName(QStringLiteral("m_file"));
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  auto add = [this](const char* AName) {
    QAction* action = m_file->addAction(QString());
    action->setObjectName(QString::fromLatin1(AName));
    return action;
  };
  auto divider = [this](const char* AName) {
    QAction* action = m_file->addSeparator();
    action->setObjectName(QString::fromLatin1(AName));
  };
  m_save = add("m_save");
  m_print = add("m_print");
  m_clipbrd = add("m_clipbrd");
  divider("m_file_divider1");
  m_addfiles = add("m_addfiles");
  m_searchdir = add("m_searchdir");
  divider("m_file_divider2");
  m_removeselected = add("m_removeselected");
  m_removenotselected = add("m_removenotselected");
  m_removeall = add("m_removeall");
  divider("MenuItem3");
  m_exportfilelist = add("m_exportfilelist");
  m_importfilelist = add("m_importfilelist");
  divider("m_file_divider3");
  m_exit = add("m_exit");
}

void Tprog::ConnectHandlers() {
  connect(bt_save, &QPushButton::clicked, this, [this] { bt_saveClick(); });
  connect(m_save, &QAction::triggered, this, [this] { bt_saveClick(); });
  connect(bt_clipbrd, &QPushButton::clicked, this, [this] { bt_clipbrdClick(); });
  connect(m_clipbrd, &QAction::triggered, this, [this] { bt_clipbrdClick(); });
  connect(m_print, &QAction::triggered, this, [this] { m_printClick(); });
  connect(bt_addfiles, &QPushButton::clicked, this, [this] { List().ShowAddFilesDialog(); });
  connect(m_addfiles, &QAction::triggered, this, [this] { List().ShowAddFilesDialog(); });
  connect(bt_searchdir, &QPushButton::clicked, this, [this] { List().ShowAddFolderDialog(); });
  connect(m_searchdir, &QAction::triggered, this, [this] { List().ShowAddFolderDialog(); });
  connect(bt_filter, &QPushButton::clicked, this, [this] { List().ShowFilterOptionsDialog(); });
  connect(bt_removeall, &QPushButton::clicked, this, [this] { List().RemoveAll(); });
  connect(m_removeall, &QAction::triggered, this, [this] { List().RemoveAll(); });
  connect(m_removeselected, &QAction::triggered, this, [this] { List().RemoveSelected(); });
  connect(m_removenotselected, &QAction::triggered, this, [this] { List().RemoveNotSelected(); });
  connect(m_exportfilelist, &QAction::triggered, this, [this] { List().ShowExportFileListDialog(); });
  connect(m_importfilelist, &QAction::triggered, this, [this] { List().ShowImportFileListDialog(); });
  connect(m_exit, &QAction::triggered, this, [this] { close(); });
  connect(cb_files, &QCheckBox::toggled, this, [this] { RefreshFileFolderOption(); });
  connect(cb_folders, &QCheckBox::toggled, this, [this] { RefreshFileFolderOption(); });
  connect(cb_showpreview, &QCheckBox::toggled, this, [this] { RefreshShowPreview(); });
  // Only a pick by the user switches the format; a value set by code
  // raises nothing.
  cb_storageformat->OnSelectionChange = [this](TComboBoxSpr&, const std::string&, int32_t AElementIntID) {
    SetStorageFormat(AElementIntID);
    CreatePreview();
  };
  connect(splitter_files_preview, &QSplitter::splitterMoved, this, [this](int APos, int) {
    const int h = pa_top->height();
    if (h > 0) {
      filesPreviewRatio_ =
          static_cast<int32_t>(static_cast<int64_t>(APos) * kSplitterRatioScale / h);
    }
  });

  TFileListView& list = List();
  list.OnAddingDone = [this](TFileListView&, const TIntArray&) {
    RefreshFileCount();
    SchedulePreview();
  };
  list.OnDeletionDone = [this](TFileListView&) {
    RefreshFileCount();
    SchedulePreview();
  };
  list.OnSortingDone = [this](TFileListView&) { SchedulePreview(); };
  list.OnRearrangingDone = [this](TFileListView&) { SchedulePreview(); };
  list.OnReadingOutDone = [this](TFileListView&) { lv_filesReadingOutDone(); };
  list.OnReadingOutStatus = [this](TFileListView&, int32_t ACurrent, int32_t ACount,
                                   const TFileListViewReadingOutStatusInfoArray& AInfo) {
    lv_filesReadingOutStatus(ACurrent, ACount, AInfo);
  };
}

void Tprog::StartStep(int32_t AStep) { startLog_.push_back("step " + std::to_string(AStep)); }

void Tprog::NoteStart(const char* AWhat) {
  if (!startDone_) startLog_.emplace_back(AWhat);
}

void Tprog::FormCreate() {
  // 1. The private state.
  FInitDone = false;
  FPreviewOn = true;
  FStorageFormat = sfTXT;
  FPendingSplitterPos = 0;
  FInitialDirSave.clear();
  StartStep(1);

  // 2. The window's size from design pixels to the screen: the toolkit
  // scales every size by the screen's device-pixel ratio itself, so the
  // designed size stands as it is.
  StartStep(2);

  // 3. An empty list with the window's stored list properties.
  TFileListView& list = List();
  list.ClearList();
  list.SetAllowDublicates(false);
  list.SetOpenFileOnDoubleClick(false);
  list.SetShowFileIcons(true);
  list.SetShowStandardPopUpMenu(true);
  list.SetShowFilterOptOnlyTextFiles(true);
  list.SetDateFormat("dd.mm.yyyy hh:nn:ss");
  list.SetCollectFilesRemoved(true);
  list.SetFileListExportExt("filelist");
  list.SetReadOutDates(true);
  list.SetAddFiles(cb_files->isChecked());
  list.SetAddFolders(cb_folders->isChecked());
  // Folder searches (Search Folder, dropped folders, the command line)
  // show the progress window that the list's view installs.
  StartStep(3);

  // 4. The monospace font and size the preview fonts default to, and the
  // other defaults that depend on the system (the date format, the decimal
  // separator). Without a monospace font the options default to Qt's fixed
  // font, so no none marker reaches the settings files.
  GetMonospaceFontAndSize(la_donate, monoFontName_, monoFontSize_);
  {
    std::string monoName = monoFontName_;
    if (monoName == NoneMarker() || monoName.empty())
      monoName = QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString();
    catalogueDefaults_ = CatalogueDefaultsFor(QLocale::system(), monoName, monoFontSize_);
  }
  StartStep(4);

  // 5. The check boxes saved in [main].
  TQKTProgObj& sp = SP();
  const std::pair<QCheckBox*, std::pair<const char*, bool>> saved[] = {
      {cb_files, {"add_files", true}},
      {cb_folders, {"add_folders", false}},
      {cb_openfileaftercreation, {"open_after_creation", true}},
      {cb_showpreview, {"show_preview", true}}};
  for (const auto& [box, keyAndDefault] : saved) {
    savedBoxes_.push_back(std::make_unique<TSavedCheckBox>(box));
    sp.RegisterCheckBox(savedBoxes_.back().get(), kSectionMain, keyAndDefault.second, keyAndDefault.first);
  }
  StartStep(5);

  // 6. The custom tabs of the settings window (export options).
  customIds_ = DeclareCustomTabs(sp, catalogueDefaults_);
  for (const auto& [key, id] : customIds_) customKeyOfId_[id] = key;
  StartStep(6);

  // 7. The link label in the bottom strip (the thanks page, hand cursor).
  sp.RegisterWebLinkLabel(la_donate);
  StartStep(7);

  // 8. The info window's texts: the program's pages and the thanks lines.
  if (const TMakerProgram* own = MakerProgramById("TY")) {
    sp.ProgWebsiteEN = MakerPageAddress(own->Slug, kLanguageNumberEN);
    sp.ProgWebsiteDE = MakerPageAddress(own->Slug, kLanguageNumberDE);
    sp.ProgWebsiteES = MakerPageAddress(own->Slug, kLanguageNumberES);
    sp.ProgWebsiteFR = MakerPageAddress(own->Slug, kLanguageNumberFR);
  }
  sp.InfoThanks.assign(MakerCatalogue().Thanks.begin(), MakerCatalogue().Thanks.end());
  sp.SetInfoTexts(kTextInfoDescription - kProgramTextBase, kTextInfoHowTo - kProgramTextBase,
                  kTextInfoWebSite - kProgramTextBase);
  StartStep(8);

  // 9. The option container's 84 tabs; its events reach the list from now
  // on (RefreshColumns waits for the end of the start sequence).
  DeclareSettingsContainer(*SC, catalogueDefaults_);
  SC->OnCustomTabValueChange = [this](TSettingsContainerCore&, int32_t AId, const std::string& AValue,
                                      int32_t AValueInt, double AValueDouble) {
    SCCustomTabValueChange(AId, AValue, AValueInt, AValueDouble);
  };
  SC->OnTabActivationChange = [this](TSettingsContainerCore&, int32_t ATabID, bool ANewState) {
    SCTabActivationChange(ATabID, ANewState);
  };
  StartStep(9);

  // 10. The storage formats.
  for (const TStorageFormatItem& item : StorageFormatItems())
    cb_storageformat->AddItemProg(item.TextId - kProgramTextBase, item.StrId, item.IntId);
  cb_storageformat->SetSelectedIntId(sfTXT);
  StartStep(10);

  // 11. The option container and the list; registration order is the order
  // of the sections in settings files (the check boxes first).
  scRegistration_ = std::make_unique<TContainerRegistration>(SC);
  sp.RegisterSettingsContainer(scRegistration_.get());
  listRegistration_ = std::make_unique<TFileListRegistration>(listSpr_);
  sp.RegisterFileList(listRegistration_.get(), "filelist");
  StartStep(11);

  // 12. The program object's start-up: language, title, splash, start
  // settings (SPSettingsLoad, SPWindowSizeLoad), command line, menus.
  sp.Init(startArguments_);
  StartStep(12);

  // 13. Captions (the container's controls are built first, so that they
  // take theirs).
  SC->CreateControls();
  SetLanguage(sp.Language());
  StartStep(13);

  // 14. From here on every change refreshes the preview.
  FInitDone = true;
  StartStep(14);

  // 15. Columns and readers from the options, then the preview.
  RefreshColumns(true, true);
  RefreshFileCount();
  StartStep(15);

  // 16. Every option into the list (builds no preview).
  ApplySettings();
  StartStep(16);

  // 17. The preview widget of the chosen format.
  SetStorageFormat(FStorageFormat);
  StartStep(17);

  // 18. The list/preview splitter.
  SplitterResize(true);
  StartStep(18);
  startDone_ = true;
}

// ---------------------------------------------------------------------------
// Language
// ---------------------------------------------------------------------------

void Tprog::SetLanguage(int32_t ALanguage) {
  NoteStart("captions");
  language_ = ALanguage;
  const auto dots = [](int32_t AId) { return Q(Text(AId) + "..."); };
  m_file->setTitle(Q(Text(kTextFile)));
  m_save->setText(dots(kTextSaveList));
  m_print->setText(dots(kTextPrintList));
  m_clipbrd->setText(Q(Text(kTextCopyList)));
  m_addfiles->setText(dots(kTextAddFiles));
  m_searchdir->setText(dots(kTextSearchFolder));
  m_removeselected->setText(Q(Text(kTextRemoveSelected)));
  m_removenotselected->setText(Q(Text(kTextRemoveNotSelected)));
  m_removeall->setText(Q(Text(kTextRemoveAllFiles)));
  m_exportfilelist->setText(dots(kTextExportFileList));
  m_importfilelist->setText(dots(kTextImportFileList));
  m_exit->setText(Q(Text(kTextExit)));
  RefreshFileCount();
  la_files_desc->setText(Q(Text(kTextDragHint)));
  bt_addfiles->setText(dots(kTextAddFiles));
  bt_searchdir->setText(dots(kTextSearchFolder));
  bt_removeall->setText(Q(Text(kTextRemoveAll)));
  la_preview->setText(Q(Text(kTextPreview)));
  pa_include->SetCaption(Text(kTextInclude));
  cb_files->setText(Q(Text(kTextFiles)));
  cb_folders->setText(Q(Text(kTextFolders)));
  bt_filter->setText(dots(kTextFilter));
  la_columns->setText(Q(Text(kTextColumns)));
  pa_storageformat->SetCaption(Text(kTextExportFormat));
  cb_openfileaftercreation->SetCaption(Text(kTextOpenAfterCreating));
  cb_showpreview->SetCaption(Text(kTextShowPreview));
  bt_save->setText(dots(FStorageFormat == sfPrint ? kTextPrint : kTextSave));
  bt_clipbrd->setText(Q(Text(kTextClipboard)));

  SC->SetLanguage(ALanguage);
  cb_storageformat->SetLanguage();
  ApplyFileListTexts();
  CopyYesNoTexts();
}

void Tprog::CopyYesNoTexts() {
  // The values the container holds after its language switch: those still
  // at their defaults are the new language's "yes" and "no", those the user
  // typed stay as typed.
  for (const int32_t id : kYesNoControlIds) {
    if (const TOptMapping* mapping = OptionMappingOfControl(id))
      ApplyContainerValue(*mapping, SC->GetValueText(id, ""), SC->GetValueInt(id, 0));
  }
}

// The list's own texts (columns, menus, dialogs, status texts) from the
// loaded language.
void Tprog::ApplyFileListTexts() { listSpr_->SetLanguage(); }

// ---------------------------------------------------------------------------
// List handlers
// ---------------------------------------------------------------------------

void Tprog::OpenCommandLine(const TStrArray& AArgs) {
  TStrArray files, folders;
  SplitCommandLinePaths(AArgs, files, folders);
  if (!files.empty() || !folders.empty()) List().AddFilesAndFolders(files, folders, true);
}

void Tprog::OpenCommandLineAfterFirstPaint(const TStrArray& AArgs) {
  TStrArray files, folders;
  SplitCommandLinePaths(AArgs, files, folders);
  pendingFiles_.insert(pendingFiles_.end(), files.begin(), files.end());
  pendingFolders_.insert(pendingFolders_.end(), folders.begin(), folders.end());
  commandLinePending_ = true;
  // Already on screen: after the paint that is due.
  if (painted_ || (windowHandle() != nullptr && windowHandle()->isExposed())) {
    QTimer::singleShot(0, this, [this] { RunPendingCommandLine(); });
  }
}

void Tprog::RunPendingCommandLine() {
  if (!commandLinePending_) return;
  commandLinePending_ = false;
  const TStrArray files = std::move(pendingFiles_);
  const TStrArray folders = std::move(pendingFolders_);
  pendingFiles_.clear();
  pendingFolders_.clear();
  if (!files.empty() || !folders.empty()) List().AddFilesAndFolders(files, folders, true);
}

void Tprog::SPOpenFiles(const TStrArray& AFiles, const TStrArray& AFolders) {
  NoteStart("open files");
  TStrArray paths = AFiles;
  paths.insert(paths.end(), AFolders.begin(), AFolders.end());
  // At start the window has not painted yet: the search waits for it. An
  // output reading the list on its thread finishes first.
  if (painted_ && outputRunning_) {
    TStrArray files, folders;
    SplitCommandLinePaths(paths, files, folders);
    pendingFiles_.insert(pendingFiles_.end(), files.begin(), files.end());
    pendingFolders_.insert(pendingFolders_.end(), folders.begin(), folders.end());
    commandLinePending_ = true;
  } else if (painted_)
    OpenCommandLine(paths);
  else
    OpenCommandLineAfterFirstPaint(paths);
}

void Tprog::SPLanguageChange(int32_t ANewLanguage) {
  SetLanguage(ANewLanguage);
  // Headers and yes/no texts still at their defaults follow the language;
  // those the user typed stay.
  if (FInitDone) ApplySettings();
  if (FInitDone && FPreviewOn) SchedulePreview();
}

void Tprog::FormDropFiles(const TStrArray& AFileNames) { List().AddFileArray(AFileNames, true); }

void Tprog::RefreshFileCount() {
  la_files->setText(Q(FormatCaptionWithCount(List().GetFileCount(), cb_files->isChecked(),
                                             cb_folders->isChecked(), Text(kTextFiles),
                                             Text(kTextFolders), Text(kTextFilesAndFolders))));
}

void Tprog::RefreshFileFolderOption() {
  const bool files = cb_files->isChecked();
  const bool folders = cb_folders->isChecked();
  TFileListView& list = List();
  list.RemoveFilesOrFolders(!files, !folders);
  list.SetAddFiles(files);
  list.SetAddFolders(folders);
  RefreshFileCount();
  SchedulePreview();
}

void Tprog::RefreshShowPreview() {
  FPreviewOn = cb_showpreview->isChecked();
  auto* filesLayout = pa_files->layout();
  if (FPreviewOn) {
    pa_preview->show();
    splitter_files_preview->handle(1)->show();
    filesLayout->setContentsMargins(0, 0, 0, 5);
  } else {
    pa_preview->hide();
    splitter_files_preview->handle(1)->hide();
    filesLayout->setContentsMargins(0, 0, 0, 0);
  }
  SplitterResize(true);
  if (FInitDone && FPreviewOn) CreatePreview();
}

void Tprog::SplitterResize(bool AApply) {
  if (!AApply || splitter_files_preview == nullptr) return;
  const QList<int> sizes = splitter_files_preview->sizes();
  const int current = sizes.isEmpty() ? 0 : sizes.first();
  const int32_t top =
      FilesPreviewSplitterTop(pa_top->height(), filesPreviewRatio_, cb_showpreview->isChecked(),
                              current);
  if (!cb_showpreview->isChecked() || top == current) return;
  const int total = splitter_files_preview->height() - splitter_files_preview->handleWidth();
  splitter_files_preview->setSizes({top, total > top ? total - top : 0});
}

void Tprog::ApplyLeftRightSplitterPos(int32_t APos) {
  FPendingSplitterPos = APos;
  const int32_t pos = ClampLeftRightSplitterPos(APos, pa_top->width());
  // Before the window has its size pa_top may be narrower than both
  // minimum widths; the position is applied again when the window is shown.
  if (pos <= 0) return;
  const int total = splitter_left_right->width() - splitter_left_right->handleWidth();
  splitter_left_right->setSizes({pos, total > pos ? total - pos : 0});
}

int32_t Tprog::LeftRightSplitterPos() const {
  const QList<int> sizes = splitter_left_right->sizes();
  return sizes.isEmpty() ? 0 : sizes.first();
}

void Tprog::lv_filesReadingOutStatus(int32_t AFileCurrent, int32_t AFileCount,
                                     const TFileListViewReadingOutStatusInfoArray& AStatusInfoArr) {
  int32_t percent = 0;
  const std::string text = ReadingOutStatusText(AFileCurrent, AFileCount, AStatusInfoArr, percent);
  pa_status->show();
  pb_status->show();
  la_status->setText(Q(text));
  pb_status->setValue(percent);
}

void Tprog::ShowStatusNote(const std::string& AText) {
  pa_status->show();
  pb_status->hide();
  la_status->setText(Q(AText));
  const uint64_t serial = ++statusNoteSerial_;
  QTimer::singleShot(kStatusNoteMs, this, [this, serial] {
    // Only this note goes; a newer note or the reading-out status stays.
    if (serial == statusNoteSerial_ && pb_status->isHidden()) pa_status->hide();
  });
}

void Tprog::lv_filesReadingOutDone() {
  SchedulePreview();
  pa_status->hide();
  pb_status->setValue(0);
}

// ---------------------------------------------------------------------------
// Window events
// ---------------------------------------------------------------------------

void Tprog::showEvent(QShowEvent* AEvent) {
  QMainWindow::showEvent(AEvent);
  if (AEvent->spontaneous()) return;
  // The command line waits for the window's first exposure (see eventFilter).
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  bt_save->setFocus();
  if (FPendingSplitterPos != 0) {
    ApplyLeftRightSplitterPos(FPendingSplitterPos);
    FPendingSplitterPos = 0;
  }
  SplitterResize(true);
}

void Tprog::closeEvent(QCloseEvent* AEvent) {
  if (outputRunning_) {
    // The running output is cancelled; the window closes when it has ended.
    closeAfterOutput_ = true;
    if (auto* dialog = findChild<QProgressDialog*>()) dialog->cancel();
    AEvent->ignore();
    return;
  }
  if (List().Searching()) {
    // The search is cancelled; the window closes once it has returned (the
    // close is tried again a moment later, after the search's own events).
    lv_files->CancelSearch();
    AEvent->ignore();
    QTimer::singleShot(kCloseAfterSearchRetryMs, this, [this] { close(); });
    return;
  }
  // Readers end at their next file; nothing waits for them here.
  List().RequestReadersStop();
  QMainWindow::closeEvent(AEvent);
  // The program ends with this window: the splash picture, the info window
  // and the settings window go with it (the start settings are saved by now).
  if (AEvent->isAccepted()) SP().CloseOwnWindows();
}

void EndProgramAfterEventLoop(Tprog& AWindow, int AResult) {
  AWindow.List().RequestReadersStop();
  ExitProcessAtOnce(AResult);
}

bool Tprog::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == pa_left && AEvent->type() == QEvent::Resize) SplitterResize(true);
  // The expose is delivered after this filter and paints the window; the
  // search starts in the turn after that.
  if (AEvent->type() == QEvent::Expose && AWatched == windowHandle() && windowHandle()->isExposed()) {
    painted_ = true;
    if (commandLinePending_) QTimer::singleShot(0, this, [this] { RunPendingCommandLine(); });
  }
  return QMainWindow::eventFilter(AWatched, AEvent);
}

void Tprog::dragEnterEvent(QDragEnterEvent* AEvent) {
  if (AEvent->mimeData()->hasUrls() && !LocalPathsFromUrls(AEvent->mimeData()->urls()).empty()) {
    AEvent->acceptProposedAction();
  }
}

void Tprog::dragMoveEvent(QDragMoveEvent* AEvent) {
  if (AEvent->mimeData()->hasUrls()) AEvent->acceptProposedAction();
}

void Tprog::dropEvent(QDropEvent* AEvent) {
  const TStrArray paths = LocalPathsFromUrls(AEvent->mimeData()->urls());
  if (paths.empty()) return;
  AEvent->acceptProposedAction();
  FormDropFiles(paths);
}

// ---------------------------------------------------------------------------
// Storage format and preview
// ---------------------------------------------------------------------------

QFont Tprog::PreviewFontOf(StorageFormatIndex AFormat) const {
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const char* tab = PreviewFontTabOf(AFormat);
  if (*tab == '\0') return fixed;
  const TSettingsObj& settings = SP_->Settings();
  const std::string name =
      SP_->GetCustomText(FindCustomControl(settings, tab, kKeyPreviewFontName), monoFontName_);
  const int32_t size = SP_->GetCustomInt(FindCustomControl(settings, tab, kKeyPreviewFontSize), 0);
  return PreviewFontFor(name, size, fixed);
}

void Tprog::ApplyPreviewFont() {
  if (*PreviewFontTabOf(FStorageFormat) != '\0') memo_preview->setFont(PreviewFontOf(FStorageFormat));
}

void Tprog::SetStorageFormat(int32_t AIndex) {
  // A number that names no format gives TXT.
  const auto index = AIndex < sfTXT || AIndex > sfPrint ? sfTXT : static_cast<StorageFormatIndex>(AIndex);
  if (index == sfPrint && FStorageFormat != sfPrint) {
    bt_save->setText(Q(Text(kTextPrint) + "..."));
  } else if (index != sfPrint && FStorageFormat == sfPrint) {
    bt_save->setText(Q(Text(kTextSave) + "..."));
  }
  FStorageFormat = index;
  cb_storageformat->SetSelectedIntId(index);
  switch (index) {
    case sfTXT:
    case sfCSV:
    case sfHTML:
    case sfDIF:
      imagescrollbox_preview->hide();
      la_previewnote->hide();
      grid_preview->hide();
      ApplyPreviewFont();
      memo_preview->show();
      break;
    case sfXLSX:
    case sfODS:
      imagescrollbox_preview->hide();
      la_previewnote->hide();
      memo_preview->hide();
      grid_preview->show();
      break;
    default:
      memo_preview->hide();
      grid_preview->hide();
      imagescrollbox_preview->show();
      break;
  }
}

void Tprog::SchedulePreview() {
  if (previewPending_) return;
  previewPending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!previewPending_) return;  // built in the meantime
    previewPending_ = false;
    // A search lets events run while it adds; the preview follows its
    // adding-done event instead of being built from a half-filled list.
    if (List().Searching()) return;
    CreatePreview();
  });
}

std::string Tprog::TextOfFormat(StorageFormatIndex AFormat, int32_t AMaxRows) const {
  std::string text;
  const TFileListView& list = lv_files->List();
  switch (AFormat) {
    case sfTXT: list.BuildExportText(TFileListView::kExportTextTXT, text, AMaxRows); break;
    case sfCSV: list.BuildExportText(TFileListView::kExportTextCSV, text, AMaxRows); break;
    case sfHTML: list.BuildExportText(TFileListView::kExportTextHTML, text, AMaxRows); break;
    case sfDIF: list.BuildExportText(TFileListView::kExportTextDIF, text, AMaxRows); break;
    default: break;
  }
  return text;
}

void Tprog::SetPreviewNote(int64_t AShown, int64_t ATotal) {
  if (ATotal <= AShown) {
    la_previewnote->hide();
    return;
  }
  la_previewnote->setText(Q(TextWithNumbers(kTextPreviewNote, AShown, ATotal)));
  la_previewnote->show();
}

void Tprog::CreatePreview() {
  if (!FInitDone || !FPreviewOn) return;
  previewPending_ = false;  // this build serves a pending request too
  ++previewBuildCount_;
  NoteStart("preview");
  switch (FStorageFormat) {
    case sfTXT:
    case sfCSV:
    case sfHTML:
    case sfDIF:
      memo_preview->setPlainText(Q(TextOfFormat(FStorageFormat, kPreviewTextMaxRows)));
      SetPreviewNote(kPreviewTextMaxRows, List().GetFileCount());
      break;
    case sfXLSX:
    case sfODS:
      CreatePreviewSpreadSheet();
      break;
    case sfBMP:
    case sfPNG:
    case sfJPG:
      CreatePreviewImg(false);
      break;
    case sfPrint:
      CreatePreviewImg(true);
      break;
  }
}

void Tprog::CreatePreviewImg(bool APrintLayout) {
  const TFileListView& list = lv_files->List();
  std::unique_ptr<TImageAndPrintObj> picture;
  if (list.GetFileCount() > 0) {
    picture = list.CreateExportImage(APrintLayout ? TFileListView::kExportRenderPrintLayoutImage
                                                  : TFileListView::kExportRenderImage,
                                     nullptr, kPreviewPictureMaxRows);
  }
  if (!picture) {
    la_previewnote->hide();
    imagescrollbox_preview->ClearImage();
    return;
  }
  // A picture that cannot be made leaves the box empty and says why.
  if (!picture->Ok()) {
    imagescrollbox_preview->ClearImage();
    TOutputFailure failure;
    failure.From(*picture);
    const std::string reason = failure.Reason();
    la_previewnote->setText(Q(reason.empty() ? picture->LastError() : reason));
    la_previewnote->show();
    return;
  }
  SetPreviewNote(kPreviewPictureMaxRows, list.GetFileCount());
  imagescrollbox_preview->ShowImageObj(*picture);
}

QImage Tprog::PreviewPicture() const { return imagescrollbox_preview->Image(); }

void Tprog::ClearGridPreview() { gridModel_->Clear(); }

void Tprog::CreatePreviewSpreadSheet() {
  const TFileListView& list = lv_files->List();
  TStrArray2D table;
  list.GetExportTable(true, table, true);
  if (list.GetFileCount() == 0 || table.empty()) {
    ClearGridPreview();
    return;
  }
  TFileListViewExportColumnFormatInfoArray formats;
  list.GetExportColumnFormats(formats);
  std::vector<TAlignment> alignments;
  alignments.reserve(formats.size());
  for (const TFileListViewExportColumnFormatInfo& format : formats) alignments.push_back(format.Alignment);
  gridModel_->SetTable(std::move(table), std::move(alignments));
}

// ---------------------------------------------------------------------------
// Outputs
// ---------------------------------------------------------------------------

bool Tprog::CheckListBeforeOutput(bool AShowMessages) {
  const TFileListView& list = lv_files->List();
  const std::string blank = std::string(kCRLF) + kCRLF;
  if (list.GetFileCount() == 0 || list.ExportColumns().empty()) {
    if (AShowMessages) {
      const int32_t second = list.GetFileCount() == 0 ? kTextAddOneFile : kTextSelectColumn;
      Dialogs().ShowError(Text(kTextError), Text(kTextNoExport) + blank + Text(second));
    }
    return false;
  }
  if (list.IsReadingOutDone()) return true;
  if (!AShowMessages) return false;
  std::array<bool, kFileListViewReaderKindCount> busy{};
  for (int32_t k = 0; k < kFileListViewReaderKindCount; ++k) {
    busy[static_cast<size_t>(k)] = list.ReaderBusy(static_cast<TFileListViewReaderKind>(k));
  }
  const std::string message = UnfinishedListQuestion(busy);
  return Dialogs().AskYesNo(Text(kTextInformation), message, Text(kTextYes), Text(kTextCancel));
}

std::string Tprog::AskSavePath(const std::string& AFormatWord, bool AConfirmOverwrite) {
  std::string name = Text(kTextFileList);
  if (AFormatWord != "TXT") {
    std::string compact;
    for (char c : name) {
      if (c != ' ') compact += c;
    }
    name = UTF8LowerCase(compact);
  }
  // The remembered folder while it exists, else the user's home folder
  // (never the working folder the program happened to be started in).
  std::string start = FInitialDirSave;
  if (start.empty() || !FolderExists(start)) start = GetSpecialFolderPath(kSpecialFolderProfile);
  const std::string path = ShowSaveFileDialog(Dialogs(), name, AFormatWord, start, AConfirmOverwrite);
  if (path == NoneMarker()) return path;
  std::string folder, file;
  if (SplitFolderAndName(path, folder, file)) FInitialDirSave = IncludeTrailingPathDelimiter(folder);
  return path;
}

void Tprog::ShowSaveFailed(const std::string& APath, int AError) {
  // The system's reason follows when there is one ("No space left on
  // device"): the text table has no words of its own for them.
  ShowSaveFailed(APath, AError != 0 ? SystemErrorText(AError) : std::string());
}

void Tprog::ShowSaveFailed(const std::string& APath, const std::string& AReason) {
  std::string message = Text(kTextFileNotCreated);
  if (!APath.empty()) message += std::string(kCRLF) + kCRLF + APath;
  if (!AReason.empty()) message += std::string(kCRLF) + kCRLF + AReason;
  Dialogs().ShowError(Text(kTextError), message);
}

void Tprog::OpenAfterCreation(const std::string& APath) {
  if (cb_openfileaftercreation->isChecked() && FileExists(APath) && openDocument_) {
    // No program for the type: the file is there, the user is told why
    // nothing opened.
    if (!openDocument_(APath)) ShowStatusNote(Text(kTextOpenFailed) + " " + APath);
  }
}

bool Tprog::CheckPictureSize(int32_t AMode) {
  const TFileListView::TFileListViewExportImageSize size = List().GetExportImageSize(AMode, maxPictureSide_);
  if (size.Fits) return true;
  // Too wide: fewer rows would not help.
  const std::string limit = size.TooWide ? TextWithNumbers(kTextPictureTooWide, size.Width, maxPictureSide_)
                                         : TextWithNumbers(kTextPictureTooLarge, size.ItemRows, size.MaxRows);
  Dialogs().ShowError(Text(kTextError), limit + kCRLF + kCRLF + Text(kTextPictureAlternatives));
  return false;
}

TOutputJobResult Tprog::RunOutput(int32_t ATitleId, bool APages, const TOutputJob::TWork& AWork,
                                  int32_t ARowsTextId) {
  outputRunning_ = true;
  if (ARowsTextId < 0) ARowsTextId = kTextDrawingRows;
  const auto label = [APages, ARowsTextId](const TOutputJobProgress& AProgress) {
    // A print job measures its rows before the first page is drawn.
    if (APages && AProgress.Page.load() > 1) {
      return ReplaceAll(Text(kTextPrintingPage), "<X>", FormatInteger(AProgress.Page.load(), true));
    }
    return TextWithNumbers(ARowsTextId, AProgress.Done.load(), AProgress.Total.load());
  };
  // The work may read the list: no reader writes into it meanwhile (the
  // dialog is window-modal, so the user changes nothing either).
  TFileListView& list = List();
  list.HoldReaderResults(true);
  const TOutputJobResult result = TOutputJob::Run(this, Text(ATitleId), label, AWork, outputPollHook_);
  list.HoldReaderResults(false);
  outputRunning_ = false;
  // Files handed over meanwhile are added now.
  if (commandLinePending_ && painted_) QTimer::singleShot(0, this, [this] { RunPendingCommandLine(); });
  outputEndedByClose_ = closeAfterOutput_;
  if (closeAfterOutput_) {
    closeAfterOutput_ = false;
    QTimer::singleShot(0, this, [this] { close(); });
  }
  return result;
}

void Tprog::SaveAsText(StorageFormatIndex AFormat) {
  static constexpr const char* kWords[] = {"TXT", "CSV", "HTML"};
  const std::string word = kWords[AFormat];
  const std::string path = AskSavePath(word, true);
  if (path == NoneMarker()) return;
  // HTML is always UTF-8 without mark; TXT and CSV as their tabs say.
  TTextSaveEncoding encoding;
  if (AFormat != sfHTML) encoding = TextSaveEncoding(AFormat == sfTXT ? kTabExportText : kTabExportCsv);
  // Written as the rows are formatted: the whole text is never held.
  static constexpr int32_t kKinds[] = {TFileListView::kExportTextTXT, TFileListView::kExportTextCSV,
                                       TFileListView::kExportTextHTML};
  // On the job's thread; the old file stays when it is cancelled.
  const TFileListView& list = List();
  int error = 0;
  const TOutputJobResult result = RunOutput(
      kTextSaveList, false,
      [&](TOutputJobProgress& AProgress) {
        return list.SaveExportText(kKinds[AFormat], path, encoding.Code, encoding.BOM, &error,
                                   [&AProgress](int64_t ADone, int64_t ATotal) { return AProgress.Report(ADone, ATotal); });
      },
      kTextWritingRows);
  if (result == TOutputJobResult::Cancelled) return;
  if (result == TOutputJobResult::Failed) {
    ShowSaveFailed(path, error);
    return;
  }
  if (encoding.FellBack) ShowStatusNote(ReplaceAll(Text(kTextEncodingFallback), "<X>", encoding.Name));
  OpenAfterCreation(path);
}

TTextSaveEncoding Tprog::TextSaveEncoding(const char* ATabName) const {
  const TSettingsObj& settings = SP_->Settings();
  const int32_t index = FindCustomControl(settings, ATabName, kKeyEncoding);
  const int32_t code = SP_->GetCustomInt(index, kCodeUTF8);
  const bool bom = SP_->GetCustomBool(FindCustomControl(settings, ATabName, kKeyBom), false);
  TTextSaveEncoding encoding = ResolveTextSaveEncoding(code, bom);
  if (encoding.FellBack) encoding.Name = std::to_string(code);
  // A name in a settings file that names no encoding reads as UTF-8; it is
  // told as one the writer cannot produce.
  const std::string name = Trim(SP_->GetCustomText(index, ""));
  int32_t number = 0;
  int parsed = 0;
  if (index >= 0 && !name.empty() && !TryStrToInt(name, number) && !TryParseCodePage(name, parsed)) {
    encoding.Code = kCodeUTF8;
    encoding.FellBack = true;
    encoding.Name = name;
  }
  return encoding;
}

void Tprog::SaveAsTable(StorageFormatIndex AFormat) {
  const std::string word = AFormat == sfXLSX ? "XLSX" : AFormat == sfODS ? "ODS" : "DIF";
  const std::string path = AskSavePath(word, true);
  if (path == NoneMarker()) return;
  const TFileListView& list = lv_files->List();
  int error = 0;
  // On the job's thread; the old file stays when it is cancelled.
  const TOutputJobResult result = RunOutput(
      kTextSaveList, false,
      [&](TOutputJobProgress& AProgress) {
        const auto progress = [&AProgress](int64_t ADone, int64_t ATotal) { return AProgress.Report(ADone, ATotal); };
        return AFormat == sfXLSX  ? list.SaveAsXLSX(path, &error, progress)
               : AFormat == sfODS ? list.SaveAsODS(path, &error, progress)
                                  : list.SaveAsDIF(path, &error, progress);
      },
      kTextWritingRows);
  if (result == TOutputJobResult::Cancelled) return;
  if (result == TOutputJobResult::Failed) {
    ShowSaveFailed(path, error);
    return;
  }
  OpenAfterCreation(path);
}

void Tprog::SaveAsImage(StorageFormatIndex AFormat) {
  // Too large a picture is refused before a name is asked for.
  if (!CheckPictureSize(TFileListView::kExportRenderImage)) return;
  const std::string word = AFormat == sfBMP ? "BMP" : AFormat == sfPNG ? "PNG" : "JPG";
  // An existing picture is replaced without a question.
  const std::string path = AskSavePath(word, false);
  if (path == NoneMarker()) return;
  const TFileListView::TFileListViewPreparedRender render =
      List().PrepareRender(TFileListView::kExportRenderImage);
  TOutputFailure failure;
  const TOutputJobResult result = RunOutput(kTextSaveList, false, [&](TOutputJobProgress& AProgress) {
    const int64_t rows = RenderRows(render);
    const std::unique_ptr<TImageAndPrintObj> picture = TFileListView::CreatePreparedImage(
        render, PhaseProgress(AProgress, rows, 0.0, kPictureDrawShare));
    if (!picture->Ok()) {
      failure.From(*picture);
      return false;
    }
    picture->SetProgressProc(PhaseProgress(AProgress, rows, kPictureDrawShare, 1.0));
    // The save replaces the file only once it is complete; a cancel in it
    // leaves the old file as it was.
    const bool saved = AFormat == sfBMP   ? picture->SaveAsBMP(path)
                       : AFormat == sfPNG ? picture->SaveAsPNG(path)
                                          : picture->SaveAsJPG(path);
    if (!saved) failure.From(*picture);
    return saved;
  });
  if (result == TOutputJobResult::Cancelled) return;
  if (result == TOutputJobResult::Failed) {
    ShowSaveFailed(path, failure.Reason());
    return;
  }
  OpenAfterCreation(path);
}

void Tprog::CopyPictureToClipboard(bool APrintLayout) {
  const int32_t mode =
      APrintLayout ? TFileListView::kExportRenderPrintLayoutImage : TFileListView::kExportRenderImage;
  if (!CheckPictureSize(mode)) return;
  const TFileListView::TFileListViewPreparedRender render = List().PrepareRender(mode);
  QImage picture;
  TOutputFailure failure;
  std::string failureText;
  const TOutputJobResult result = RunOutput(kTextCopyList, false, [&](TOutputJobProgress& AProgress) {
    const std::unique_ptr<TImageAndPrintObj> obj =
        TFileListView::CreatePreparedImage(render, PhaseProgress(AProgress, RenderRows(render), 0.0, 1.0));
    if (obj->Ok()) picture = obj->GetBitmap();  // shared, outlives the renderer
    if (!obj->Ok() || picture.isNull()) {
      failure.From(*obj);
      failureText = obj->LastError();
      return false;
    }
    return true;
  });
  if (result == TOutputJobResult::Done) {
    QGuiApplication::clipboard()->setImage(picture);
  } else if (result == TOutputJobResult::Failed) {
    // Nothing reached the clipboard: the user learns why.
    const std::string reason = failure.Reason();
    Dialogs().ShowError(Text(kTextError), reason.empty() ? failureText : reason);
  }
}

void Tprog::bt_saveClick() {
  if (outputRunning_) return;  // one output at a time
  if (!CheckListBeforeOutput(true)) return;
  switch (FStorageFormat) {
    case sfTXT:
    case sfCSV:
    case sfHTML:
      SaveAsText(FStorageFormat);
      break;
    case sfXLSX:
    case sfODS:
    case sfDIF:
      SaveAsTable(FStorageFormat);
      break;
    case sfBMP:
    case sfPNG:
    case sfJPG:
      SaveAsImage(FStorageFormat);
      break;
    case sfPrint:
      PrintList();
      break;
  }
}

void Tprog::bt_clipbrdClick() {
  if (outputRunning_) return;
  if (!CheckListBeforeOutput(true)) return;
  int32_t kind = -1;  // the spreadsheet formats copy the tab-separated text
  switch (FStorageFormat) {
    case sfTXT: kind = TFileListView::kExportTextTXT; break;
    case sfCSV: kind = TFileListView::kExportTextCSV; break;
    case sfHTML: kind = TFileListView::kExportTextHTML; break;
    case sfDIF: kind = TFileListView::kExportTextDIF; break;
    case sfXLSX:
    case sfODS:
      break;
    case sfBMP:
    case sfPNG:
    case sfJPG:
    case sfPrint:
      CopyPictureToClipboard(FStorageFormat == sfPrint);
      return;
  }
  // The text is made on the job's thread (and as a QString there too); the
  // clipboard gets it only when it is complete.
  const TFileListView& list = List();
  QString text;
  const TOutputJobResult result = RunOutput(
      kTextCopyList, false,
      [&](TOutputJobProgress& AProgress) {
        const auto progress = [&AProgress](int64_t ADone, int64_t ATotal) { return AProgress.Report(ADone, ATotal); };
        std::string utf8;
        const bool made = kind >= 0 ? list.BuildExportText(kind, utf8, -1, progress)
                                    : list.GetClipboardText(utf8, progress);
        if (made) text = Q(utf8);
        return made;
      },
      kTextWritingRows);
  if (result == TOutputJobResult::Done) QGuiApplication::clipboard()->setText(text);
}

void Tprog::m_printClick() {
  if (outputRunning_) return;
  if (CheckListBeforeOutput(true)) PrintList();
}

void Tprog::PrintList() {
  QPrinter printer(QPrinter::HighResolution);
  if (!Dialogs().SetUpPrinter(Text(kTextPrintList), printer)) return;
  // Pages before the chosen range are laid out but not drawn; after it the
  // job ends.
  int32_t from = 0, to = 0;
  if (printer.printRange() == QPrinter::PageRange) {
    from = printer.fromPage();
    to = printer.toPage();
  }
  const TFileListView::TFileListViewPreparedRender render =
      List().PrepareRender(TFileListView::kExportRenderPrinter);
  const std::string title = Text(kTextFileList);
  // The page is known now (size, orientation, resolution): before anything
  // is printed, the user learns which columns the page cannot hold.
  const int32_t pageWidth = printer.width(), pageHeight = printer.height();
  const int32_t dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
  TFileListView::TFileListViewPrintOverflow overflow;
  const TOutputJobResult measured = RunOutput(kTextPrintList, false, [&](TOutputJobProgress& AProgress) {
    // A printer that tells no page size before its job starts is not
    // measured; the print job itself says what is wrong.
    if (pageWidth <= 0 || pageHeight <= 0) return true;
    const std::unique_ptr<TImageAndPrintObj> layout = TImageAndPrintObj::CreatePrinterOrAuto(
        false, title, std::make_unique<TIPOLayoutTarget>(pageWidth, pageHeight, dpiX, dpiY));
    if (!layout->Ok()) return true;
    overflow = TFileListView::PrintOverflow(render, *layout, PhaseProgress(AProgress, RenderRows(render), 0.0, 1.0));
    return !overflow.Cancelled;
  });
  // The window closing during the measuring ends the command.
  if (outputEndedByClose_) return;
  // The measuring only advises: had it failed, the job still runs.
  if (measured == TOutputJobResult::Cancelled ||
      (overflow.Any() &&
       !Dialogs().AskYesNo(Text(kTextWarning), PrintOverflowQuestion(overflow), Text(kTextPrint), Text(kTextCancel)))) {
    ShowStatusNote(Text(kTextPrintCancelled));
    return;
  }
  // Printing into a file: the box names it.
  const std::string outputFile = printer.outputFileName().toStdString();
  TOutputFailure failure;
  const TOutputJobResult result = RunOutput(kTextPrintList, true, [&](TOutputJobProgress& AProgress) {
    const std::unique_ptr<TImageAndPrintObj> job = TImageAndPrintObj::CreatePrinterOrAuto(
        false, title, std::make_unique<TQKLPrinterTarget>(&printer));
    if (!job->Ok()) {
      failure.From(*job);
      return false;
    }
    job->SetPageRange(from, to);
    TImageAndPrintObj* raw = job.get();
    const TIPOProgressProc rows = PhaseProgress(AProgress, RenderRows(render), 0.0, 1.0);
    job->SetProgressProc([&AProgress, raw, rows](int64_t ADone, int64_t ATotal) {
      AProgress.Page.store(raw->PageNumber());
      return rows(ADone, ATotal);
    });
    TFileListView::RenderPrepared(render, *job);
    // A cancelled job is given up: nothing reaches the printer.
    const bool printed = job->Finish();
    if (!printed) failure.From(*job);
    return printed;
  });
  if (result == TOutputJobResult::Cancelled) {
    ShowStatusNote(Text(kTextPrintCancelled));
  } else if (result == TOutputJobResult::Failed) {
    ShowSaveFailed(outputFile, failure.Reason());
  }
}

// ---------------------------------------------------------------------------
// Options into the list
// ---------------------------------------------------------------------------

void Tprog::RefreshColumns(bool ARebuildColumns, bool APreview) {
  if (!FInitDone) return;
  TFileListView& list = List();
  TIntArray ids;
  SC->ReadOrderAsIntIDs(kOptIdColumnOrder, true, ids);
  TFileListViewColumnTypeIndexRecArr columns;
  uint32_t readers = orgNone;
  for (int32_t id : ids) {
    const TOptColumnTab* tab = OptColumnTabOf(id);
    if (tab == nullptr) continue;
    columns.push_back({tab->Kind, 0});
    readers |= ReaderGroupsOfColumnKind(tab->Kind);
  }
  if (SC->GetValueBool(kOptIdGrouping, false)) {
    for (TFileListViewColumnType kind : list.ExportGroupColumns()) readers |= ReaderGroupsOfColumnKind(kind);
  }
  // The setters do nothing for an unchanged value, so a reader is started
  // once however often this runs during a load.
  list.SetReadOutAudioInfo((readers & orgAudio) != 0);
  list.SetReadOutVideoInfo((readers & orgVideo) != 0);
  list.SetReadOutImageInfo((readers & orgImage) != 0);
  list.SetReadOutTextInfo((readers & orgText) != 0);
  list.SetReadOutDocumentInfo((readers & orgDocument) != 0);
  list.SetReadOutAttributes((readers & orgAttributes) != 0);
  list.SetReadOutCheckSums((readers & orgCheckSums) != 0);
  if (list.ReadOutVolumeInfo() != ((readers & orgVolume) != 0)) list.SetReadOutVolumeInfo((readers & orgVolume) != 0);
  if (ARebuildColumns) {
    if (columns != list.ExportColumns()) list.SetColumnsByTypeAndId(columns);
    list.SetExportColumns(columns);
  }
  if (ARebuildColumns || APreview) SchedulePreview();
}

void Tprog::ApplyContainerValue(const TOptMapping& AMapping, const std::string& AText, int32_t AInt) {
  TFileListView& list = List();
  const TOptValue value = ConvertOptionValue(AMapping.Conversion, AText, AInt, AMapping.DefaultText);
  if (AMapping.Set != nullptr) {
    AMapping.Set(list.ExportFormat(), value);
  } else if (AMapping.Kind != flvColNone && AMapping.Conversion == ocvText) {
    list.SetExportColumnCaptionFromSettings(AMapping.Kind, value.Text);
  } else if (AMapping.Kind != flvColNone) {
    list.ExportFormat().ColumnFormats[static_cast<size_t>(AMapping.Kind)].Alignment =
        static_cast<TAlignment>(value.Int);
  }
}

void Tprog::ApplyCustomValue(const TOptMapping& AMapping, const std::string& AText, int32_t AInt) {
  const TOptValue value = ConvertOptionValue(AMapping.Conversion, AText, AInt, AMapping.DefaultText);
  if (AMapping.Set != nullptr) AMapping.Set(List().ExportFormat(), value);
  const auto id = customIds_.find(CustomKey(AMapping.Section, AMapping.Key));
  if (id != customIds_.end()) StoreSoundCustomValue(AMapping, id->second, value);
}

void Tprog::StoreSoundCustomValue(const TOptMapping& AMapping, int32_t AIndex, const TOptValue& AValue) {
  // Margins and sizes outside their range are kept as clamped, so the
  // settings window shows and the next save writes what the list uses.
  const TOptConversion conversion = AMapping.Conversion;
  if (conversion != ocvMargin && conversion != ocvFloatMargin && conversion != ocvFontSize) return;
  TSOCustomControlRec* rec = SP().Settings().CustomControl(AIndex);
  if (rec == nullptr) return;
  double read = 0;
  if (!TryStrToFloatAnySeparator(rec->ValueText, read)) return;  // unreadable: the default is used
  const double used = conversion == ocvFloatMargin ? AValue.Float : static_cast<double>(AValue.Int);
  if (read == used || (conversion == ocvMargin && read >= 0 && read <= 1000)) return;
  // A font size of 0 or less means "not set" and stays as written.
  if (conversion == ocvFontSize && std::nearbyint(read) <= 0) return;
  rec->ValueText = conversion == ocvFloatMargin ? OneDecimalText(AValue.Float, catalogueDefaults_.DecimalSeparator)
                                                : std::to_string(AValue.Int);
  rec->ValueInt = AValue.Int;
}

void Tprog::ApplySettings() {
  TFileListView& list = List();
  TQKTProgObj& sp = SP();
  for (const TOptMapping& m : OptionMappings()) {
    if (!m.Custom) {
      ApplyContainerValue(m, SC->GetValueText(m.ControlId, ""), SC->GetValueInt(m.ControlId, 0));
      continue;
    }
    const auto id = customIds_.find(CustomKey(m.Section, m.Key));
    if (id == customIds_.end()) continue;
    const bool numeric = m.Conversion == ocvBool || m.Conversion == ocvInt;
    const int32_t number =
        m.Conversion == ocvBool ? (sp.GetCustomBool(id->second, m.DefaultText == "1") ? 1 : 0)
                                : numeric ? sp.GetCustomInt(id->second, StrToIntDef(m.DefaultText, 0)) : 0;
    ApplyCustomValue(m, sp.GetCustomText(id->second, m.DefaultText), number);
  }
  // The folder column: the direct folder, or the level chosen.
  list.ExportFormat().FolderColumnLevel =
      SC->GetValueInt(kOptIdFolderFormat, 1) == 1 ? -1 : SC->GetValueInt(kOptIdFolderLevel, 1);
  list.SetExportGrouping(SC->GetValueBool(kOptIdGrouping, false));
  RefreshGrouping();
  list.SetExportGroupOrder(OptGroupOrder(SC->GetValueInt(kOptIdGroupOrder, 0)));
  lv_files->RepaintAll();
}

void Tprog::RefreshGrouping() {
  const std::string a = GroupingKeyToColumnId(SC->GetValueText(kOptIdGroupingCol1, "none"));
  const std::string b = GroupingKeyToColumnId(SC->GetValueText(kOptIdGroupingCol2, "none"));
  const std::string c = GroupingKeyToColumnId(SC->GetValueText(kOptIdGroupingCol3, "none"));
  List().SetExportGroupColumns(a, b, c);
  RefreshColumns(false, true);
}

void Tprog::SCCustomTabValueChange(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt,
                                   double /*ANewValueDouble*/) {
  TFileListView& list = List();
  switch (AControlID) {
    case kOptIdFolderFormat:
      list.ExportFormat().FolderColumnLevel = ANewValueInt == 1 ? -1 : SC->GetValueInt(kOptIdFolderLevel, 1);
      lv_files->RepaintAll();
      break;
    case kOptIdFolderLevel:
      if (SC->GetValueInt(kOptIdFolderFormat, 1) == 2) list.ExportFormat().FolderColumnLevel = ANewValueInt;
      lv_files->RepaintAll();
      break;
    case kOptIdColumnOrder:
      RefreshColumns(true, false);
      break;
    case kOptIdGrouping:
      list.SetExportGrouping(ANewValueInt == 1);
      RefreshColumns(false, true);
      break;
    case kOptIdGroupingCol1:
    case kOptIdGroupingCol2:
    case kOptIdGroupingCol3:
      RefreshGrouping();
      break;
    case kOptIdGroupOrder:
      list.SetExportGroupOrder(OptGroupOrder(ANewValueInt));
      break;
    default:
      if (const TOptMapping* m = OptionMappingOfControl(AControlID)) {
        ApplyContainerValue(*m, ANewValue, ANewValueInt);
        lv_files->RepaintAll();
        if (m->Conversion == ocvText) {
          ScheduleTypedPreview();
          return;
        }
      }
      break;
  }
  SchedulePreview();
}

void Tprog::ScheduleTypedPreview() {
  // Typing: one preview once the keys pause.
  if (typingTimer_ == nullptr) {
    typingTimer_ = new QTimer(this);
    typingTimer_->setSingleShot(true);
    typingTimer_->setInterval(kTypingPreviewDelayMs);
    connect(typingTimer_, &QTimer::timeout, this, [this] { SchedulePreview(); });
  }
  typingTimer_->start();
}

void Tprog::SCTabActivationChange(int32_t /*ATabID*/, bool /*ANewState*/) { RefreshColumns(true, true); }

void Tprog::SPSettingsCustomInputChange(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt) {
  const auto key = customKeyOfId_.find(AControlID);
  if (key == customKeyOfId_.end()) return;
  const size_t slash = key->second.find('/');
  const std::string tab = key->second.substr(0, slash);
  const std::string name = key->second.substr(slash + 1);
  if (const TOptMapping* m = OptionMappingOfCustom(tab, name)) {
    // Decimal numbers are read with either separator at once, as a load
    // reads them.
    ApplyCustomValue(*m, ANewValue, ANewValueInt);
  }
  if (name == "preview_fontname" || name == "preview_fontsize") ApplyPreviewFont();
  const TOptMapping* m = OptionMappingOfCustom(tab, name);
  if (m != nullptr && m->Conversion == ocvText)
    ScheduleTypedPreview();
  else
    SchedulePreview();
}

void Tprog::SPSettingsLoad(TConfigSaver& ASettings) {
  NoteStart("settings load");
  cb_storageformat->SetSelectedStrId(
      ASettings.ReadString("main", "storage_format", cb_storageformat->SelectedStrId()));
  FInitialDirSave = ASettings.ReadString("main", "initialdir_save", FInitialDirSave);
  ApplySettings();
  RefreshColumns(true, true);
  SetStorageFormat(cb_storageformat->SelectedIntId());
  RefreshShowPreview();
}

void Tprog::SPSettingsSave(TConfigSaver& ASettings) {
  ASettings.WriteString("main", "storage_format", cb_storageformat->SelectedStrId());
  ASettings.WriteString("main", "initialdir_save", FInitialDirSave);
}

void Tprog::SPSettingsReset() {
  cb_storageformat->SetSelectedIntId(sfTXT);
  FInitialDirSave = IncludeTrailingPathDelimiter(QDir::currentPath().toStdString());
  ApplySettings();
  RefreshColumns(true, true);
  SetStorageFormat(cb_storageformat->SelectedIntId());
  RefreshShowPreview();
}

void Tprog::SPWindowSizeLoad(const std::string& APreferredSection, TConfigSaver& ASettings) {
  NoteStart("window size load");
  int32_t value = 0;
  if (ASettings.TryReadInteger(APreferredSection, "ratio_vertical", value)) {
    filesPreviewRatio_ = std::clamp(value, 0, kSplitterRatioScale);
  }
  if (ASettings.TryReadInteger(APreferredSection, "ratio_horizontal", value) && value > 0) {
    ApplyLeftRightSplitterPos(value);
  }
}

void Tprog::SPWindowSizeSave(const std::string& APreferredSection, TConfigSaver& ASettings) {
  ASettings.WriteInteger(APreferredSection, kKeyRatioVertical, filesPreviewRatio_);
  ASettings.WriteInteger(APreferredSection, kKeyRatioHorizontal, LeftRightSplitterPos());
}

}  // namespace tally
