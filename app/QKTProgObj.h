#pragma once
// TQKTProgObj: the program object the main window carries. It holds the
// program's identity (id, names, year, build date, settings extension), the
// offered and the current language, the start-up switches, and it owns the
// settings object. The main window declares its option tabs and controls
// through the custom-settings forwards, registers what is saved, and then
// calls Init once, which runs the start-up: language, title, splash, start
// settings, command line, menus.
//
// Menus: with an owner window it builds the Settings, Software and Info
// menus through a TProgMenuBar of its own (QKLProgMenuBar.h; SetMenus
// replaces it), owns the info window object and opens web links (always
// through QUrl and the desktop services, never a command). The settings
// window is opened through ShowSettingsWindowProc.
//
// What it deliberately does not do itself: draw the splash window
// (ShowSplashProc, by default the program's TSplashScreen), or hand
// arguments between instances (this program allows several instances, so
// the single-instance manager is never created). Batch mode, "-hide" and
// "-tray" exist as switches and stay off here.
//
// The pure decisions (version texts, start language, command-line sorting,
// window placement, the close rule) are free functions below, tested
// without a window.

#include "app/QKLProgMenus.h"
#include "app/QKLSettingsObject.h"
#include "core/QKLArrayObjects.h"
#include "core/QKLBasic.h"
#include "lang/SprConsts.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLabel;
class QMainWindow;
class QMenu;
class QSystemTrayIcon;
class QTranslator;
class QUrl;

namespace tally {

class TInfoDialogObj;

// ---------------------------------------------------------------------------
// Pure decisions
// ---------------------------------------------------------------------------

// The build date written by CMake at configure time, "YYYY/MM/DD".
const char* ProgBuildDate();

// The year of a build date: "" unless the text is longer than 5 characters;
// then its first four characters when they are a number, else its last four
// when they are, else "".
std::string ProgCompilationYearOf(std::string_view ADate);
// "YY.M.D" (month and day without leading zeros) of a "YYYY/MM/DD" or
// "DD/MM/YYYY" date longer than 9 characters; any other text unchanged.
std::string ProgVersionOf(std::string_view ADate);
// "YYMMDD" of the same two forms; any other text unchanged.
std::string ProgVersionYYMMDDOf(std::string_view ADate);

// The program text id a caption Variant names: 786 + n for a number n
// (integers, and floating numbers rounded half to even); nothing for any
// other Variant.
std::optional<int32_t> VariantToProgTextId(const QVariant& AValue);

// The start language from the "lang" value of lang.cfg (empty: not set)
// and the system locale's name ("pt_BR"; used only when the value is
// empty): substring tests in a fixed order over " value" or " ll ll_cc",
// lower case, each hit overriding the earlier ones, only for offered
// languages; English when nothing matches.
int32_t ChooseStartLanguage(std::string_view ALangConfigValue, std::string_view ALocaleName,
                            TLanguageSet AOffered);

// The arguments sorted by the first rule that applies: settings file (by
// extension), existing folder (trailing "/" removed, but "/" stays "/"),
// existing file, a skipped batch switch, a word (no "="), else a key=value
// pair split at the first "=" that replaces the value of an equal key.
struct TCommandLineSorting {
  TStrArray SettingsFiles;
  TStrArray Folders;
  TStrArray Files;
  TStrArray Words;
  std::vector<std::pair<std::string, std::string>> KeyValues;
};
struct TCommandLineFileSystem {
  std::function<bool(const std::string&)> FolderExists;
  std::function<bool(const std::string&)> FileExists;
};
// The file system of the machine.
TCommandLineFileSystem RealCommandLineFileSystem();
TCommandLineSorting SortCommandLine(const TStrArray& AParams, std::string_view ASettingsExtension,
                                    const std::vector<std::pair<std::string, std::string>>& ADefaults,
                                    const TCommandLineFileSystem& AFileSystem);

// The batch parameter defaults, in their order.
std::vector<std::pair<std::string, std::string>> BatchParameterDefaults();

// A window size as a settings file holds it (missing keys empty).
struct TStoredWindowSize {
  bool Maximized = false;
  std::optional<int32_t> Top, Left, Width, Height;
};
// What to apply: with Maximize nothing else; otherwise top and left only
// when present and 50 px inside the screen, width and height when present,
// clamped to the available area and raised to the minimum size.
struct TWindowPlacement {
  bool Maximize = false;
  std::optional<int32_t> Top, Left, Width, Height;
};
TWindowPlacement DecideWindowPlacement(const TStoredWindowSize& AStored, QSize AScreen, QSize AAvailable,
                                       QSize AMinimum);

// Whether a window of that size gets maximized at start.
bool AutoMaximizeNeeded(QSize AWindow, QSize AScreen);

// The close rule: false (hide to the tray instead) only with close-to-tray
// on, a tray icon, a system tray to show it in and no quit requested.
bool CloseQueryCanClose(bool ATrayCloseToTrayIcon, bool ATrayIconExists, bool ATrayAvailable,
                        bool AQuitRequested);

// The toolkit's own catalogue for a language: "qtbase_<locale>.qm" in
// AFolder (LanguageNumberToLocaleName gives the locale) when that file
// exists, else "" (English, and languages the toolkit has no catalogue for,
// whose dialogs then stay English).
std::string QtTranslationFile(int32_t ALanguage, const std::string& AFolder);
// The folder the toolkit's catalogues are installed in.
std::string QtTranslationsFolder();

// Gives every open window of the program its title again, so that the
// program's name the window system shows after each title is the current
// one (the toolkit adds it only when a title is set).
void RefreshWindowTitles();

// ---------------------------------------------------------------------------
// The program object
// ---------------------------------------------------------------------------

// The menus the program object builds and captions (the window installs
// them; without one nothing is built).
class TProgObjMenus {
 public:
  virtual ~TProgObjMenus() = default;
  virtual void BuildSettingsMenus() {}
  virtual void BuildProfilesMenu() {}
  virtual void SetLanguage(int32_t /*ALanguage*/) {}
};

using TProgObjOpenFilesNotification = std::function<void(const TStrArray& AFiles, const TStrArray& AFolders)>;
using TProgObjBatchProcessProc = std::function<void(const TStrArray& AFiles, const TStrArray& AFolders,
                                                    const TStrArray& AParameters, TKeyValueArrayObj& AKeyValues)>;
using TProgObjNewInstanceProc = std::function<void(const TStrArray& AParams, bool ABatchProcess)>;
using TWindowSizeLoadOrSaveNotification =
    std::function<void(const std::string& APreferredSection, TConfigSaver& ASettings)>;

class TQKTProgObj : public QObject {
 public:
  // The program text ids start here: a caption number n is text 786 + n.
  static constexpr int32_t kProgTextBase = 786;
  static constexpr int32_t kDefaultSplashDuration = 2500;  // ms
  static constexpr const char* kWindowSizeSection = "windowsize";
  static constexpr int kScreenEdgeMargin = 50;  // px a stored position must stay inside the screen
  static constexpr QSize kMinimumWindowSize{700, 500};

  // AOwner: the main window (may be null in tests); not owned.
  explicit TQKTProgObj(QMainWindow* AOwner = nullptr);
  ~TQKTProgObj() override;

  TSettingsObj& Settings() { return *settings_; }
  const TSettingsObj& Settings() const { return *settings_; }
  QMainWindow* OwnerForm() const { return form_; }

  // ---- Identity --------------------------------------------------------------
  const std::string& ProgID() const { return progID_; }
  void SetProgID(const std::string& AValue) { progID_ = AValue; }
  const std::string& ProgName() const { return progName_; }
  void SetProgName(const std::string& AValue);
  const std::string& ProgNameDE() const { return progNameDE_; }
  void SetProgNameDE(const std::string& AValue) { progNameDE_ = AValue; }
  std::string ProgWebsiteEN, ProgWebsiteDE, ProgWebsiteES, ProgWebsiteFR;
  const std::string& ProgYear() const { return progYear_; }
  void SetProgYear(const std::string& AValue) { progYear_ = AValue; }
  const std::string& ProgCompilationDate() const { return compilationDate_; }
  // Tests and tools set another build date; the program keeps CMake's.
  void SetProgCompilationDate(const std::string& AValue) { compilationDate_ = AValue; }
  std::string ProgCompilationYear() const { return ProgCompilationYearOf(compilationDate_); }
  std::string ProgVersion() const { return ProgVersionOf(compilationDate_); }
  std::string GetVersionYYMMDD() const { return ProgVersionYYMMDDOf(compilationDate_); }
  const std::string& ProgFileExtSettings() const { return progFileExtSettings_; }
  void SetProgFileExtSettings(const std::string& AValue);

  // ---- Language and code page -----------------------------------------------
  int32_t Language() const { return language_; }
  TLanguageSet Languages() const { return languages_; }
  void SetLanguages(TLanguageSet AValue);
  int32_t CodePage() const { return codePage_; }
  bool CodePageWriteBOM() const { return codePageWriteBOM_; }

  // ---- Switches ----------------------------------------------------------------
  bool ShowWarningIfAppIsNotExtracted = true;
  bool SplashScreenAutoShow = true;
  int32_t SplashScreenDuration = kDefaultSplashDuration;
  QPixmap ImgSplashScreenEN, ImgSplashScreenDE, ImgHeaderEN, ImgHeaderDE;
  bool AllowMultipleInstances = true;
  bool EnableParameterHide = false;
  bool EnableBatchProcessor = false;
  bool EnableAutoMaximizeIfProgIsTooBigForScreen = true;
  bool EnableParameterTray() const { return enableParameterTray_; }
  void SetEnableParameterTray(bool AValue);
  bool BatchMode() const { return batchMode_; }
  bool InstanceWillBeClosed() const { return instanceWillBeClosed_; }
  bool SettingsTabCodePage() const { return tabCodePage_; }
  void SetSettingsTabCodePage(bool AValue);
  bool SettingsTabLanguage() const { return tabLanguage_; }
  void SetSettingsTabLanguage(bool AValue);
  bool SettingsTabSaveSettings() const { return tabSaveSettings_; }
  void SetSettingsTabSaveSettings(bool AValue);
  bool SettingsTabFileAssociations = true;
  bool SettingsTabContextMenu = false;
  bool SettingsTabProgramShortCut = false;
  bool SettingsTabAutoStart = false;
  bool MenuSettings = true, MenuSettingsShowReset = true, MenuSoftware = true, MenuInfo = true;
  bool SettingsSaveToAppDir() const { return settingsSaveToAppDir_; }
  void SetSettingsSaveToAppDir(bool AValue);
  bool SettingsAutoSaveOnExit() const { return settingsAutoSaveOnExit_; }
  void SetSettingsAutoSaveOnExit(bool AValue);
  bool SettingsSaveWindowSize() const { return settingsSaveWindowSize_; }
  void SetSettingsSaveWindowSize(bool AValue);
  bool TrayMinimizeToTrayIcon = false;
  bool TrayCloseToTrayIcon = false;
  bool TrayIconAlwaysVisible = false;
  TStrArray InfoThanks;
  const TStrArray& FileExtensions() const { return fileExtensions_; }
  void SetFileExtensions(const TStrArray& AValue);
  bool FileExtensionSettings() const { return fileExtensionSettings_; }
  void SetFileExtensionSettings(bool AValue);
  // The info window's help texts (program text ids), from SetInfoTexts.
  const std::vector<int32_t>& HelpTexts() const { return helpTexts_; }

  // ---- Events ------------------------------------------------------------------
  TProgObjOpenFilesNotification OnOpenFiles;
  TProgObjBatchProcessProc OnBatchProcess;
  TProgObjNewInstanceProc OnNewInstance;
  TLanguageChangeNotification OnLanguageChange;
  TCodePageChangeNotification OnCodePageChange;
  TTabCustomControlChangeNotification OnSettingsCustomInputChange;
  TSettingsLoadOrSaveNotification OnSettingsSave;
  TSettingsLoadOrSaveNotification OnSettingsLoad;
  std::function<void()> OnSettingsReset;
  TSettingsButtonClickNotification OnSettingsButtonClick;
  TWindowSizeLoadOrSaveNotification OnWindowSizeSave;
  TWindowSizeLoadOrSaveNotification OnWindowSizeLoad;

  // ---- Collaborators (not owned) -------------------------------------------
  // Replaces the menus (null: none are built).
  void SetMenus(TProgObjMenus* AMenus) { menus_ = AMenus; }
  // Opens the settings window on a tab: custom tabs by index, 7000 code
  // page, 7001 language, 7002 save and load, 7003 system integration.
  // Empty: the Settings menu's items do nothing.
  std::function<void(int32_t ATab)> ShowSettingsWindowProc;
  // Opens a URL (default: QDesktopServices::openUrl). Only http and https
  // URLs reach it.
  std::function<void(const QUrl& AURL)> OpenURLProc;
  // Shows a splash picture for a duration (default: ShowSplashScreen of
  // QKLSplashScreen.h); empty: no splash.
  std::function<void(const QPixmap& APicture, int32_t ADurationMs)> ShowSplashProc;
  // The title text for the display name (default: the name itself).
  std::function<std::string(const std::string& ADisplayName)> TitleProc;
  // Screen size and available area for the window decisions (default: the
  // primary screen).
  std::function<QRect()> ScreenGeometryProc;
  std::function<QRect()> AvailableGeometryProc;
  // The system locale's name for the start language (default: QLocale).
  std::function<std::string()> LocaleNameProc;
  // Whether a system tray exists (default: QSystemTrayIcon's answer).
  std::function<bool()> TrayAvailableProc;
  // The file system the command line is sorted against.
  TCommandLineFileSystem CommandLineFileSystem = RealCommandLineFileSystem();

  // ---- Custom settings forwards ---------------------------------------------
  void SetCustomTabDescription(int32_t ATabIndex, const QVariant& ACaption);
  int32_t AddCustomTabById(int32_t ACaptionTextId, const std::string& ATabName);
  int32_t AddCustomTab(const QVariant& ACaption, const std::string& ATabName);
  // The arguments after the caption are those of the settings object's
  // operation of the same name.
  int32_t AddCustomLabelById(int32_t ATabIndex, int32_t ACaptionTextId, bool AHeading, bool ABeside,
                             int32_t AIndent, int32_t AWidth);
  int32_t AddCustomLabel(int32_t ATabIndex, const QVariant& ACaption, bool AHeading, bool ABeside,
                         int32_t AIndent, int32_t AWidth);
  int32_t AddCustomCheckBoxById(int32_t ATabIndex, int32_t ACaptionTextId, bool AAsRadioButton,
                                const std::string& AKey, bool AChecked, bool ABeside, int32_t AIndent);
  int32_t AddCustomCheckBox(int32_t ATabIndex, const QVariant& ACaption, bool AAsRadioButton,
                            const std::string& AKey, bool AChecked, bool ABeside, int32_t AIndent);
  int32_t AddCustomRadioGroup(int32_t ATabIndex, const std::string& AKey, int32_t ADefaultValue);
  int32_t AddCustomRadioItem(int32_t ATabIndex, int32_t AGroupIndex, const QVariant& ACaption,
                             int32_t AItemValue, const std::string& AItemKey, bool ABeside, int32_t AIndent,
                             int32_t AWidth);
  int32_t AddCustomComboEditById(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                                 const std::string& AKey, const std::string& ADefaultText, bool ABeside,
                                 int32_t AIndent, int32_t AWidth);
  int32_t AddCustomEdit(int32_t ATabIndex, const QVariant& ACaption, bool ALabelBeside, const std::string& AKey,
                        const std::string& ADefaultText, bool ABeside, int32_t AIndent, int32_t AWidth);
  int32_t AddCustomColorEdit(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                             const std::string& AKey, const std::string& ADefaultText, bool ABeside,
                             int32_t AIndent, int32_t AWidth);
  int32_t AddCustomFontNameBox(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                               const std::string& AKey, const std::string& ADefaultText, bool ABeside,
                               int32_t AIndent, int32_t AWidth);
  int32_t AddCustomEncodingBox(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                               const std::string& AKey, int32_t ADefaultCodePage, bool ABeside, int32_t AIndent,
                               int32_t AWidth);
  std::string GetCustomText(int32_t AIndex, const std::string& ADefault) const;
  bool GetCustomBool(int32_t AIndex, bool ADefault) const;
  int32_t GetCustomInt(int32_t AIndex, int32_t ADefault) const;
  double GetCustomFloat(int32_t AIndex, double ADefault) const;
  TColor GetCustomColor(int32_t AIndex, TColor ADefault) const;
  int32_t RegisterSettingsContainer(TSORegisteredObject* AContainer);
  int32_t RegisterFileList(TSORegisteredObject* AFileList, const std::string& ASection);
  int32_t RegisterCheckBox(TSORegisteredObject* ACheckBox, const std::string& ASection, bool ADefault,
                           const std::string& AKey);
  // The program text ids of the Variants that hold numbers, in order.
  void SetInfoTexts(const QVariant& A1, const QVariant& A2, const QVariant& A3);

  // The referrer fragment of web links for a source letter.
  std::string ReferrerFragment(char ASourceLetter) const;

  // ---- Menus and web links -----------------------------------------------------
  // Builds the Settings, Software and Info menus (Init does, once).
  void BuildSettingsMenus();
  // Rebuilds the profile items at the end of the Settings menu (Init and
  // every profile change do).
  void BuildProfilesMenu();
  // The referrer fragment for source letter(s) L: "&rf=" + lower-case
  // ProgID + L + "w" + language code + YYMMDD of the build date.
  std::string GetWebLink(const std::string& L) const;
  // The address of a link kind in the current language ("" for unknown).
  std::string GetInfoLink(int32_t AKind) const;
  // Opens an address (or a caption "address - text") with the referrer
  // fragment for L ("" for none) when it is on the maker's site.
  void OpenWebLink(const std::string& AAddress, const std::string& L);
  // The URL OpenWebLink opens.
  std::string WebLinkURL(const std::string& AAddress, const std::string& L) const;
  // A label that shows link kind 0 + " - " + "Thank you" and opens it on a
  // click (hand cursor). Null is ignored. The label is not owned.
  void RegisterWebLinkLabel(QLabel* ALabel);
  void ShowSettingsWindow(int32_t ATab);
  TInfoDialogObj& InfoDialog() { return *infoDialog_; }
  TProgWebsites Websites() const { return {ProgWebsiteEN, ProgWebsiteDE, ProgWebsiteES, ProgWebsiteFR}; }
  TProgMenuCaptionContext MenuCaptionContext() const;

  // ---- Start-up and after ------------------------------------------------------
  // The start-up sequence over the arguments after the program itself. True
  // when the program goes on interactively.
  bool Init(const TStrArray& AArguments);
  void InitLanguage();
  // Loads the language's texts (through the settings object), the
  // toolkit's catalogue of it, the program's title, then re-captions the
  // settings window, the containers, the info window and the menus.
  void SetLanguage(int32_t ANewLanguage);
  void UpdateTitle();
  void ShowSplashScreen();
  void ProcessParameters(bool ABatchProcess, const TStrArray& AParams);
  void SaveWindowSize(TConfigSaver& ASettings);
  void LoadWindowSize(TConfigSaver& ASettings);
  // Whether a settings file placed the window (a stored position or the
  // maximized state), so that the start does not centre it again.
  bool WindowPositionLoaded() const { return windowPositionLoaded_; }
  void AutoMaximize();
  void CreateTrayIcon();
  bool TrayIconCreated() const { return trayIcon_ != nullptr; }
  // Another instance has started: raise the window, or show it when hidden.
  void NewInstanceNotification();
  // Closes the program's other windows: the splash picture, the info window
  // and the settings window. The main window calls it once its close is
  // accepted, so that none of them stays on screen or keeps the program
  // running (none of them counts as a window the program waits for, either).
  // The settings window keeps nothing of its own: its values live in the
  // settings object, which the close hook has saved by then.
  void CloseOwnWindows();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void LoadQtTranslation(int32_t ALanguage);
  void ShowFromTray();
  QRect ScreenGeometry() const;
  QRect AvailableGeometry() const;

  QMainWindow* form_ = nullptr;
  std::unique_ptr<TSettingsObj> settings_;
  TProgObjMenus* menus_ = nullptr;
  std::unique_ptr<TProgObjMenus> ownMenus_;
  std::unique_ptr<TInfoDialogObj> infoDialog_;
  std::vector<QPointer<QLabel>> webLinkLabels_;
  std::vector<std::pair<std::string, std::string>> batchDefaults_;
  std::string progID_ = "XX";
  std::string progName_ = "ProgName";
  std::string progNameDE_;
  std::string progYear_ = "2008";
  std::string compilationDate_;
  std::string progFileExtSettings_ = "cfg";
  int32_t language_ = 0;
  TLanguageSet languages_{langEN, langDE};
  int32_t codePage_ = 65001;
  bool codePageWriteBOM_ = false;
  bool enableParameterTray_ = false;
  bool batchMode_ = false;
  bool instanceWillBeClosed_ = false;
  bool tabCodePage_ = false, tabLanguage_ = true, tabSaveSettings_ = true;
  bool settingsSaveToAppDir_ = false, settingsAutoSaveOnExit_ = false, settingsSaveWindowSize_ = true;
  TStrArray fileExtensions_;
  bool fileExtensionSettings_ = true;
  std::vector<int32_t> helpTexts_;
  TStrArray arguments_;
  QSystemTrayIcon* trayIcon_ = nullptr;
  std::unique_ptr<QMenu> trayMenu_;
  bool quitRequested_ = false;
  bool windowPositionLoaded_ = false;
  bool hookInstalled_ = false;
  // The toolkit's catalogue of the current language, installed in the
  // application while it lives.
  std::unique_ptr<QTranslator> qtTranslator_;
  int32_t qtTranslationLanguage_ = -1;
};

}  // namespace tally
