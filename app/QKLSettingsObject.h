#pragma once
// TSettingsObj: the settings manager behind the program object. It keeps
// * the standard settings: text encoding (code page and byte-order mark),
//   language, where settings files are stored, automatic saving on exit and
//   whether window sizes are saved;
// * the custom tabs and custom controls the main window declares for the
//   settings window, with their values (they live here whether a window is
//   open or not);
// * the objects registered for saving, loading and resetting (settings
//   containers, the file list, check boxes ...);
// and it writes all of that into one settings file and reads it back: the
// start settings, named profiles, files chosen by the user or named on the
// command line, and the language choice "lang.cfg".
//
// Deliberately toolkit-free: no widget is created or touched here. The
// settings window adapts this model through TSOWindowView; messages go out
// through TSettingsDialogs; registered objects sit behind
// TSORegisteredObject. All three are optional and not owned.
//
// Records (tabs, controls, registered items) are only ever appended; the
// index of a record is its identity (the control id) for the whole run.
//
// Places: the program folder (the folder of the executable unless set with
// SetProgramFolder) and the per-user folder GetConfigFolder(ProgName)
// ($XDG_CONFIG_HOME or ~/.config, then "Quillmark Media/" + ProgName).
// Settings and profiles given by name are looked up in these two folders
// only, never in the current working folder; only paths from the command
// line and the load dialog are taken as paths (LoadSettingsFromPath).
//
// Settings files come from strangers: a file over kMaxSettingsFileBytes or
// one that is not a regular file (a FIFO, a device) is refused before
// reading, and a file that names no section of this program's settings (a
// picture, random bytes, a copy in UTF-16) is refused after reading, each
// with its own message and nothing changed; anything else loads what it
// can and keeps the current values for the rest. Every save replaces its
// file atomically.
// Everything runs on the main thread; nothing throws.

#include "core/QKLBasic.h"
#include "core/QKLColors.h"
#include "core/QKLConfig.h"
#include "lang/SprConsts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

class QWidget;
class QObject;

namespace tally {

// A settings file larger than this is refused before a byte of it is read
// (real files are a few hundred kilobytes at most).
inline constexpr int64_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

// The file of the language choice, in the folder SaveToAppDir chooses.
inline constexpr const char* kLanguageConfigFile = "lang.cfg";

// Save modes of TSettingsObj::SaveSettings.
inline constexpr int kSaveModeProgramFolder = 0;  // a file name in the program folder
inline constexpr int kSaveModeUserFolder = 1;     // a file name in the per-user folder
inline constexpr int kSaveModePath = 2;           // a full path

// Kinds of custom control records; the ordinals are part of the window's
// control naming and of no file.
enum TSOControlType : int32_t {
  ctHeading,
  ctLabel,
  ctCheckBox,
  ctRadioButton,
  ctEdit,
  ctEditTextTop,
  ctEditTextRight,
  ctComboBox,
  ctComboBoxTextTop,
  ctComboBoxTextRight,
  ctButtonTextInput,
  ctButtonEvent,
  ctRadioGroup,
  ctRadioItem,
  ctColorEditTextTop,
  ctColorEditTextRight,
  ctFontNameEditTextTop,
  ctFontNameEditTextRight,
  ctCodePageComboBoxTextTop,
  ctCodePageComboBoxTextRight,
  ctAlignmentComboBoxTextTop,
  ctAlignmentComboBoxTextRight,
  ctAlignmentVerticalComboBoxTextTop,
  ctAlignmentVerticalComboBoxTextRight,
  ctButtonResetControls,
  ctButtonColumnsDialog,
  ctCheckBoxChars,
};

// Kinds of registered objects: they decide what saving, loading and
// resetting do with the object.
enum TSORegisteredKind : int32_t {
  rkSettingsContainer,   // writes its own sections
  rkFileList,            // writes its keys into Section
  rkSaveTargetPanel,     // writes its keys into Section
  rkCheckBox,            // [Section] Key = "1" / "0"
  rkRadioButton,         // [Section] Key = "1" / "0"
  rkComboBox,            // [Section] Key = its text
  rkTextComboBox,        // [Section] Key = its raw text
  rkSplitterPanel,       // position, only through Save/LoadSplitterPositions
  rkVirtualListView,     // items as a 2-D array under Section and Key
};

struct TSORegisteredItemRec;

// What the settings object needs of a registered object. Which calls are
// made depends on the kind of its registration:
// * kinds 0 to 2: SaveToINI, LoadFromINI and ResetToDefaults; LoadFromINI
//   must leave the object unchanged for sections the document lacks (kinds 1
//   and 2 are not even asked when their section is missing);
// * kinds 3 to 7: ValueText and SetValueText ("1"/"0" for check boxes and
//   radio buttons, the text of combo boxes, the raw text of text combo
//   boxes, the decimal position of splitter panels);
// * kind 8: Items and SetItems;
// * SetLanguage for kinds 0, 1, 2 and 6; CreateControls and SetLinkBase for
//   kind 0.
// Every call has a default that does nothing (or gives empty values).
class TSORegisteredObject {
 public:
  virtual ~TSORegisteredObject() = default;

  virtual void SaveToINI(TDocINI& ADocument, const std::string& ASection, bool ASaveWindowSize);
  virtual void LoadFromINI(const TDocINI& ADocument, const std::string& ASection);
  // Whether ADocument holds a section this object reads (a file without
  // any is no settings file). By default: whether ASection exists.
  virtual bool ReadsFrom(const TDocINI& ADocument, const std::string& ASection) const;
  virtual void ResetToDefaults();
  virtual void SetLanguage(int32_t ALanguage);

  virtual void CreateControls();
  virtual void SetLinkBase(const std::string& AAppendix, const std::string& ASiteWord);

  // "" by default.
  virtual std::string ValueText() const;
  virtual void SetValueText(const std::string& AValue);

  // Empty by default.
  virtual TStrArray2D Items() const;
  virtual void SetItems(const TStrArray2D& AItems);
};

// One custom tab of the settings window.
struct TSOCustomTabRec {
  int32_t CaptionTextId = -1;      // caption of the tab in the window
  int32_t MenuCaptionTextId = -1;  // caption of its item in the Settings menu
  bool MenuDivider = false;        // a divider after its menu item
  std::string Name;                // also the INI section of its saved controls
};

// One custom control. Every value exists as text (ValueText, the form
// written to files) and as integer (ValueInt).
struct TSOCustomControlRec {
  int32_t TabIndex = 0;
  int32_t ItemValue = 0;   // own index; radio item: the value its group takes
  std::string ItemKey;     // radio item: the text its group stores
  int32_t GroupIndex = -1; // radio item: index of its group record
  bool Saved = false;      // written to and read from settings files
  int32_t CaptionTextId = -1;
  int32_t PromptTextId = 0;
  TSOControlType Kind = ctLabel;
  int32_t LinkedIndex = -1;          // kind 26: the record whose text it edits
  QObject* LinkedObject = nullptr;   // kind 25: the file list of its dialog
  int32_t Indent = 0;
  int32_t Width = 0;  // 0 natural, above 0 fixed, -1 stretched
  std::string Key;
  int32_t ValueInt = 0;
  int32_t DefaultInt = 0;
  std::string ValueText;
  std::string DefaultText;
  bool Beside = false;
  QWidget* Control = nullptr;       // set by the window while it exists
  QWidget* LabelControl = nullptr;  // set by the window while it exists
  TIntArray Items;       // radio group: its item records, in adding order
  TStrArray ComboItems;  // kinds 7 to 9
};

// One registered object; Obj is not owned and must outlive the settings
// object (or at least every save, load and reset).
struct TSORegisteredItemRec {
  TSORegisteredObject* Obj = nullptr;
  std::string Section;
  std::string Key;
  int32_t DefaultInt = 0;
  std::string DefaultText;
  TSORegisteredKind Kind = rkSettingsContainer;
  bool ListOption1 = false;  // always false: passed to the list export (kind 8)
  bool ListOption2 = false;  // always false: passed to the list import (kind 8)
};

// How the settings window follows the model. The window registers itself
// while it exists.
class TSOWindowView {
 public:
  virtual ~TSOWindowView() = default;
  // Shows every record's value and the standard settings.
  virtual void ValuesToWindow() = 0;
  // Shows one record's value (after ResetCustomControl).
  virtual void ValueToWindow(int32_t AIndex) = 0;
  // Re-captions and lays out the page shown (after SetLanguage).
  virtual void LanguageToWindow() = 0;
  // The settings object is going away: the window must close and forget it.
  virtual void Release() {}
};

enum class TSOMessageType { Information, Error };

// The message boxes of the settings files: an OK box with a title and a
// text, both given as text ids of the text table.
// The input dialogs of the save tab's commands have defaults that answer
// "cancelled", so a dialogs object that only shows messages works too.
class TSettingsDialogs {
 public:
  virtual ~TSettingsDialogs() = default;
  virtual void ShowMessage(TSOMessageType AType, int32_t ATitleTextId, int32_t ATextId) = 0;
  // A one-line edit; the typed text, or std::nullopt when cancelled.
  virtual std::optional<std::string> InputText(int32_t /*ATitleTextId*/, int32_t /*APromptTextId*/,
                                               int32_t /*AOkTextId*/, int32_t /*ACancelTextId*/,
                                               const std::string& /*ADefault*/) {
    return std::nullopt;
  }
  // A pick from AItems; std::nullopt when cancelled.
  virtual std::optional<std::string> ChooseItem(int32_t /*ATitleTextId*/, int32_t /*APromptTextId*/,
                                                int32_t /*AOkTextId*/, int32_t /*ACancelTextId*/,
                                                const TStrArray& /*AItems*/) {
    return std::nullopt;
  }
  // File dialogs: AFilter is "Caption (*.ext)|*.ext". The chosen path, or
  // "" when cancelled. The open dialog accepts existing files only.
  virtual std::string SaveFileName(int32_t /*ATitleTextId*/, const std::string& /*AFilter*/,
                                   const std::string& /*AFileName*/,
                                   const std::string& /*ADefaultExt*/) {
    return {};
  }
  virtual std::string OpenFileName(int32_t /*ATitleTextId*/, const std::string& /*AFilter*/,
                                   const std::string& /*ADefaultExt*/) {
    return {};
  }
};

// What the window reads from a custom control when it changes; which
// fields count depends on the record's kind (see CustomControlChange).
struct TSOControlState {
  bool Checked = false;  // check boxes and radio buttons
  std::string Text;      // edits, combo boxes, "#RRGGBB" colours, font names, short encoding names
  int32_t Code = 0;      // the colour, encoding code or alignment
};

// (extension, description) pairs offered in the file-association dialog.
using TFileAssociationPairs = std::vector<std::pair<std::string, std::string>>;

// The system-integration dialogs, given by the program: program name,
// path of the executable, and the pairs / the two switches of the
// autostart dialog (7 or 3 with or without the tray parameter, 1 or 0
// with or without the batch processor).
using TShowFileAssociationsDialogProc = std::function<void(
    const std::string& AProgName, const std::string& AExePath, const TFileAssociationPairs& APairs)>;
using TShowAutostartDialogProc =
    std::function<void(const std::string& AProgName, const std::string& AExePath,
                       int32_t AParameterOptions, int32_t ABatchOptions)>;

// Text ids of the messages.
inline constexpr int32_t kTextIdInformation = 1;      // "Information"
inline constexpr int32_t kTextIdError = 7;            // "Error"
inline constexpr int32_t kTextIdSaved = 140;          // "The settings have been saved successfully."
inline constexpr int32_t kTextIdNotCreated = 115;     // "File could not be created."
inline constexpr int32_t kTextIdLoaded = 141;         // "The settings have been loaded successfully."
inline constexpr int32_t kTextIdNoStoredSettings = 685;  // "At the moment, you do not have any stored settings."
inline constexpr int32_t kTextIdFileNotFound = 116;   // "File not found."
inline constexpr int32_t kTextIdDeleted = 137;        // "Deleted successfully."
inline constexpr int32_t kTextIdNotDeleted = 138;     // "The deletion was not successfully."
inline constexpr int32_t kTextIdInvalidFileName = 110; // "Invalid Filename"
inline constexpr int32_t kTextIdNoSettingsInFile = 720;  // "This file does not contain any settings of this program. ..."
inline constexpr int32_t kTextIdSettingsFileTooLarge = 721;  // "This file is too large to be a settings file. ..."
inline constexpr int32_t kTextIdNotARegularFile = 722;   // "This is not a regular file. ..."

using TCodePageChangeNotification = std::function<void(int32_t ANewCodePage, bool AWriteBOM)>;
using TSettingsObjChangeNotification = std::function<void()>;
using TSettingsButtonClickNotification = std::function<void(int32_t AControlID)>;
using TSettingsLoadOrSaveNotification = std::function<void(TConfigSaver& ASettings)>;
class TSettingsObj;
using TShowSettingsWindowProc = std::function<void(TSettingsObj& ASettings, int32_t ATabId)>;
using TSettingsNotifyEvent = std::function<void(TSettingsObj* ASender)>;
using TTabCustomControlChangeNotification =
    std::function<void(int32_t AControlID, const std::string& ANewValue, int32_t ANewValueInt)>;

class TSettingsObj {
 public:
  // Defaults as the properties below say; the extension "cfg".
  TSettingsObj();
  // Releases an open window.
  ~TSettingsObj();
  TSettingsObj(const TSettingsObj&) = delete;
  TSettingsObj& operator=(const TSettingsObj&) = delete;

  // ---- Identity ------------------------------------------------------------
  const std::string& ProgName() const { return progName_; }
  void SetProgName(const std::string& AValue) { progName_ = AValue; }
  const std::string& ProgNameDE() const { return progNameDE_; }
  void SetProgNameDE(const std::string& AValue) { progNameDE_ = AValue; }
  const std::string& ProgID() const { return progID_; }
  void SetProgID(const std::string& AValue) { progID_ = AValue; }
  const std::string& ProgVersionAsYYMMDD() const { return progVersion_; }
  void SetProgVersionAsYYMMDD(const std::string& AValue) { progVersion_ = AValue; }
  // The settings extension without dot ("cfg" by default); setting it also
  // sets StartSettingsFile to "start." + extension.
  const std::string& ProgFileExtSettings() const { return progFileExtSettings_; }
  void SetProgFileExtSettings(const std::string& AExt);
  const std::string& StartSettingsFile() const { return startSettingsFile_; }
  const std::string& ProgURLRef() const { return progURLRef_; }
  void SetProgURLRef(const std::string& AValue) { progURLRef_ = AValue; }
  const std::string& ProgWebsiteDE() const { return websiteDE_; }
  void SetProgWebsiteDE(const std::string& AValue) { websiteDE_ = AValue; }
  const std::string& ProgWebsiteEN() const { return websiteEN_; }
  void SetProgWebsiteEN(const std::string& AValue) { websiteEN_ = AValue; }
  const std::string& ProgWebsiteES() const { return websiteES_; }
  void SetProgWebsiteES(const std::string& AValue) { websiteES_ = AValue; }
  const std::string& ProgWebsiteFR() const { return websiteFR_; }
  void SetProgWebsiteFR(const std::string& AValue) { websiteFR_ = AValue; }

  // ---- Language and switches ---------------------------------------------
  int32_t Language() const { return language_; }
  // Loads the text table when the number differs from Language, stores it,
  // then lets an open window re-caption itself.
  void SetLanguage(int32_t ANewLanguage);
  TLanguageSet Languages() const { return languages_; }
  void SetLanguages(TLanguageSet AValue) { languages_ = AValue; }
  bool EnableParameterTray() const { return enableParameterTray_; }
  void SetEnableParameterTray(bool AValue) { enableParameterTray_ = AValue; }
  bool EnableBatchProcessor() const { return enableBatchProcessor_; }
  void SetEnableBatchProcessor(bool AValue) { enableBatchProcessor_ = AValue; }
  // A batch run loads no start settings and saves nothing on exit.
  bool BatchMode() const { return batchMode_; }
  void SetBatchMode(bool AValue) { batchMode_ = AValue; }

  int32_t CodePage() const { return codePage_; }
  void SetCodePage(int32_t AValue) { codePage_ = AValue; }
  bool CodePageWriteBOM() const { return codePageWriteBOM_; }
  void SetCodePageWriteBOM(bool AValue) { codePageWriteBOM_ = AValue; }
  // CodePage 65001, no byte-order mark.
  void ResetCodePage();

  // Lines "extension|description" for the file-association dialog.
  const TStrArray& FileExtensions() const { return fileExtensions_; }
  void SetFileExtensions(const TStrArray& AList) { fileExtensions_ = AList; }
  bool FileExtensionSettings() const { return fileExtensionSettings_; }
  void SetFileExtensionSettings(bool AValue) { fileExtensionSettings_ = AValue; }

  bool TabCodePage() const { return tabCodePage_; }
  void SetTabCodePage(bool AValue) { tabCodePage_ = AValue; }
  bool TabLanguage() const { return tabLanguage_; }
  void SetTabLanguage(bool AValue) { tabLanguage_ = AValue; }
  bool TabSaveSettings() const { return tabSaveSettings_; }
  void SetTabSaveSettings(bool AValue) { tabSaveSettings_ = AValue; }
  bool TabFileAssociations() const { return tabFileAssociations_; }
  void SetTabFileAssociations(bool AValue) { tabFileAssociations_ = AValue; }
  bool TabContextMenu() const { return tabContextMenu_; }
  void SetTabContextMenu(bool AValue) { tabContextMenu_ = AValue; }
  bool TabProgramShortCut() const { return tabProgramShortCut_; }
  void SetTabProgramShortCut(bool AValue) { tabProgramShortCut_ = AValue; }
  bool TabAutoStart() const { return tabAutoStart_; }
  void SetTabAutoStart(bool AValue) { tabAutoStart_ = AValue; }

  // The three setters raise OnSaveSettingsChange when the value changes, and
  // do nothing for an equal value. Settings files set the values silently.
  bool SaveToAppDir() const { return saveToAppDir_; }
  void SetSaveToAppDir(bool AValue);
  bool SaveWindowSize() const { return saveWindowSize_; }
  void SetSaveWindowSize(bool AValue);
  bool AutoSaveOnExit() const { return autoSaveOnExit_; }
  void SetAutoSaveOnExit(bool AValue);

  int32_t ControlArrangementStartPositionLeft() const { return arrangeLeft_; }
  void SetControlArrangementStartPositionLeft(int32_t AValue) { arrangeLeft_ = AValue; }
  int32_t ControlArrangementStartPositionTop() const { return arrangeTop_; }
  void SetControlArrangementStartPositionTop(int32_t AValue) { arrangeTop_ = AValue; }
  int32_t ControlArrangementSpaceVertical() const { return arrangeSpace_; }
  void SetControlArrangementSpaceVertical(int32_t AValue) { arrangeSpace_ = AValue; }
  int32_t ControlArrangementSpaceVerticalBetweenControls() const { return arrangeRowSpace_; }
  void SetControlArrangementSpaceVerticalBetweenControls(int32_t AValue) { arrangeRowSpace_ = AValue; }

  // ---- Places, window and dialogs ------------------------------------------
  // The program folder with a trailing "/": the one set here, else the
  // executable's folder ("" when the system cannot tell).
  std::string ProgramFolder() const;
  void SetProgramFolder(const std::string& AFolder);
  // The per-user folder with a trailing "/" (only computed).
  std::string UserFolder() const { return GetConfigFolder(progName_); }
  // The folder SaveToAppDir chooses, and the matching save mode.
  std::string StorageFolder() const { return saveToAppDir_ ? ProgramFolder() : UserFolder(); }
  int StorageSaveMode() const { return saveToAppDir_ ? kSaveModeProgramFolder : kSaveModeUserFolder; }

  // Not owned; nullptr (the default) means no window / no messages.
  TSOWindowView* WindowView() const { return window_; }
  void SetWindowView(TSOWindowView* AView) { window_ = AView; }
  void SetDialogs(TSettingsDialogs* ADialogs) { dialogs_ = ADialogs; }

  // ---- Custom tabs ---------------------------------------------------------
  // Appends a tab (menu caption = caption, no divider); returns its index.
  int32_t AddCustomTab(int32_t ACaptionTextId, const std::string& AName);
  // The Settings-menu caption of the tab; nothing for an index out of range.
  void SetCustomTabTextId(int32_t AIndex, int32_t ATextId);
  int32_t CustomTabCount() const { return static_cast<int32_t>(tabs_.size()); }
  int32_t GetCustomTabCount() const { return CustomTabCount(); }
  // The text of the tab's menu caption; "" for an index out of range.
  std::string GetCustomTabCaption(int32_t AIndex) const;
  // false for an index out of range.
  bool HasCustomTabDivider(int32_t AIndex) const;
  const std::vector<TSOCustomTabRec>& CustomTabs() const { return tabs_; }

  // ---- Custom controls (each returns the new record's index) --------------
  int32_t AddCustomControl(int32_t ATabIndex, int32_t ACaptionTextId, bool ASaved,
                           const std::string& AKey, int32_t AValueInt,
                           const std::string& AValueText, bool ABeside, int32_t AIndent,
                           int32_t AWidth);
  int32_t AddCustomLabel(int32_t ATabIndex, int32_t ACaptionTextId, bool AHeading, bool ABeside,
                         int32_t AIndent, int32_t AWidth);
  int32_t AddCustomCheckBox(int32_t ATabIndex, int32_t ACaptionTextId, bool AAsRadioButton,
                            const std::string& AKey, bool AChecked, bool ABeside,
                            int32_t AIndent);
  int32_t AddCustomEdit(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                        const std::string& AKey, const std::string& ADefaultText, bool ABeside,
                        int32_t AIndent, int32_t AWidth);
  int32_t AddCustomColorEdit(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                             const std::string& AKey, const std::string& ADefaultText,
                             bool ABeside, int32_t AIndent, int32_t AWidth);
  int32_t AddCustomFontNameBox(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                               const std::string& AKey, const std::string& ADefaultText,
                               bool ABeside, int32_t AIndent, int32_t AWidth);
  int32_t AddCustomEncodingBox(int32_t ATabIndex, int32_t ACaptionTextId, bool ALabelBeside,
                               const std::string& AKey, int32_t ADefaultCodePage, bool ABeside,
                               int32_t AIndent, int32_t AWidth);
  int32_t AddCustomRadioGroup(int32_t ATabIndex, const std::string& AKey, int32_t ADefaultValue);
  // Checked when the group's DefaultInt equals AItemValue. An index that
  // names no radio group gives an item of no group (GroupIndex -1).
  int32_t AddCustomRadioItem(int32_t ATabIndex, int32_t AGroupIndex, int32_t AItemValue,
                             const std::string& AItemKey, int32_t ACaptionTextId, bool ABeside,
                             int32_t AIndent, int32_t AWidth);

  int32_t CustomControlCount() const { return static_cast<int32_t>(controls_.size()); }
  const std::vector<TSOCustomControlRec>& CustomControls() const { return controls_; }
  // The record for the window; nullptr for an index out of range.
  TSOCustomControlRec* CustomControl(int32_t AIndex);

  // ---- Values (an index out of range gives the default) -------------------
  std::string GetCustomText(int32_t AIndex, const std::string& ADefault) const;
  // ValueInt = 1.
  bool GetCustomBool(int32_t AIndex, bool ADefault) const;
  // The trimmed text as integer; else the text read as a decimal number
  // with "." or "," (ValueInt when it is none), rounded half to even; a
  // number outside 32 bits gives ValueInt.
  int32_t GetCustomInt(int32_t AIndex, int32_t ADefault) const;
  // The trimmed text read as a decimal number with "." or ","; ADefault
  // when it is none.
  double GetCustomFloat(int32_t AIndex, double ADefault) const;
  // The colour of a trimmed "#RRGGBB" text; ADefault for anything else.
  TColor GetCustomColor(int32_t AIndex, TColor ADefault) const;
  // ItemValue of the group's item whose ItemKey equals the text; the
  // group's DefaultInt when none does; 0 when AGroupIndex names no record.
  int32_t FindRadioItemValue(int32_t AGroupIndex, const std::string& AItemKey) const;
  // Back to the default values; an open window shows them.
  void ResetCustomControl(int32_t AIndex);

  // ---- Registered objects (each returns the new record's index) -----------
  int32_t RegisterItem(TSORegisteredObject* AObj, TSORegisteredKind AKind,
                       const std::string& ASection, const std::string& AKey, int32_t ADefaultInt,
                       const std::string& ADefaultText);
  int32_t RegisterContainer(TSORegisteredObject* AContainer);
  int32_t RegisterFileList(TSORegisteredObject* AFileList, const std::string& ASection);
  int32_t RegisterCheckBox(TSORegisteredObject* ACheckBox, const std::string& ASection,
                           const std::string& AKey, bool ADefault);
  const std::vector<TSORegisteredItemRec>& RegisteredItems() const { return registered_; }

  // Every settings container builds its controls.
  void RefreshContainers();
  // Containers, file lists, save-target panels and text combo boxes take the
  // language.
  void SetContainersLanguage(int32_t ALanguage);
  // Every settings container gets the link suffix and its site word.
  void SetContainersLinkBase(const std::string& AAppendix, const std::string& ASiteWord);

  // Code page, custom values and registered objects back to their defaults,
  // an open window shows them, then OnResetSettings once. Language and the
  // three storage switches stay.
  void ResetSettings();

  // ---- Settings files --------------------------------------------------------
  // The whole settings document as SaveSettings writes it.
  TConfigSaver BuildSettingsDocument();
  // Writes the settings: mode 0 file name AName in the program folder, 1 in
  // the per-user folder (created when missing), 2 the path AName. A file
  // name that is empty, "." or "..", or holds "/", "\" or NUL is refused.
  // True when the new content is in place; a failed save keeps the old file.
  // With AShowMessage: "saved" or "File could not be created.".
  bool SaveSettings(int AMode, const std::string& AName, bool AShowMessage);
  // Loads the settings file named AName from the program folder, else the
  // per-user folder, else AName + "." + extension from the two in the same
  // order. Names are never looked up in the working folder. True when a file
  // was read and applied; nothing is changed otherwise. A candidate that is
  // too large, not a regular file, or names no section of the settings
  // (HoldsSettings) is passed over. With AShowMessage: "loaded"; when
  // nothing loaded, why the first refused candidate was refused, else "no
  // stored settings" for the start settings and "File not found." for the
  // others.
  bool LoadSettings(const std::string& AName, bool AShowMessage);
  // The same for a path given by the user (command line, load dialog):
  // absolute, or relative to the working folder.
  bool LoadSettingsFromPath(const std::string& APath, bool AShowMessage);
  // Applies a document read from a settings file (as LoadSettings does).
  void ApplySettingsDocument(TConfigSaver& ADocument);
  // Whether ADocument names a section that loading reads: one of a
  // registered object (ReadsFrom), of a custom tab, or the settings
  // object's own [settings], [savesetting] or [textfiles] when their tabs
  // are on.
  bool HoldsSettings(const TDocINI& ADocument) const;

  // Unless in batch mode, the start settings; then every argument whose
  // extension is the settings extension (any case), in order, as a path.
  // The result is that of the last load (true when nothing was loaded in
  // batch mode). The first overload takes the process's command line.
  bool LoadStartSettings();
  bool LoadStartSettings(const TStrArray& AArguments);
  // Saves the start settings into the storage folder when AutoSaveOnExit is
  // on and BatchMode off; true when nothing needed saving or it succeeded.
  bool SaveOnExit();
  // Saves a profile: AName + "." + extension in the storage folder, then
  // OnProfilesChange. An empty name does nothing (false); a name that is
  // "." or "..", or holds "/", "\" or NUL, is refused with "File could not
  // be created." and nothing is written.
  bool SaveProfile(const std::string& AName, bool AShowMessage);
  // Writes "lang=" + the lower-case code of Language, 7-bit, without line
  // break or mark, into the storage folder; always shows a message.
  bool SaveLanguageConfig();
  // Deletes the per-user folder with every file in it, then shows
  // "Deleted successfully." and raises OnProfilesChange, or shows the
  // failure.
  bool DeleteStoredSettings();

  // Full paths of the "*." + extension files directly in the per-user
  // folder, then the program folder, without StartSettingsFile (exact
  // name), sorted.
  TStrArray GetProfileFiles(bool AInProgramFolder, bool AInUserFolder) const;
  // Their names without folder and extension, sorted, each name once
  // (letter case ignored).
  TStrArray GetProfileNames(bool AInProgramFolder, bool AInUserFolder) const;

  // Positions of the registered splitter panels: [Section] Key = position,
  // only when above 0; loading applies each key that holds an integer.
  bool SaveSplitterPositions(TDocINI& ADocument);
  bool LoadSplitterPositions(const TDocINI& ADocument);

  // ---- Settings window -------------------------------------------------------
  // Builds the window when none is open (through ShowWindowProc, which the
  // window module installs), shows it and selects the tab ATabId.
  void ShowSettingsWindow(int32_t ATabId);
  TShowSettingsWindowProc ShowWindowProc;

  // The change handler of a custom control, with what the window read from
  // it. Builds text and value by the record's kind (edits: the text, its
  // integer or DefaultInt; colours: "#RRGGBB" only; unchecked radio
  // buttons report nothing), stores them, passes a radio item's choice to
  // its group and raises OnCustomControlChange with the group's index.
  // Nothing for an index out of range.
  void CustomControlChange(int32_t AIndex, const TSOControlState& AState);
  // The text of a kind-10 button's dialog: stored, then reported.
  void TextInputDone(int32_t AIndex, const std::string& AText);
  // A kind-24 button: every record listed in its ValueText back to its
  // default.
  void ResetControlsButtonClick(int32_t AIndex);
  // A kind-26 box toggled: adds its characters to, or removes them from,
  // the linked record's text; returns the linked index (-1 when none).
  int32_t CharsCheckBoxChange(int32_t AIndex, bool AChecked);
  // Whether a kind-26 box shows checked: every one of its characters is in
  // the linked record's text (false without a valid link).
  bool CharsCheckBoxChecked(int32_t AIndex) const;

  // The pairs of the file-association dialog: the settings extension with
  // text 11 first (when FileExtensionSettings), then every FileExtensions
  // line holding a "|", trimmed on both sides of the first bar.
  TFileAssociationPairs FileAssociationPairs() const;
  // The system-integration buttons: run the dialog procs; false when the
  // program gave none (the window then shows a stand-in).
  bool FileAssociationsButtonClick();
  bool AutostartButtonClick();
  TShowFileAssociationsDialogProc ShowFileAssociationsDialogProc;
  TShowAutostartDialogProc ShowAutostartDialogProc;
  // A kind-25 button: opens the column dialog of the record's LinkedObject
  // (the program gives the file list's dialog; nothing without it).
  std::function<void(QObject* ALinkedObject)> ShowColumnsDialogProc;

  // The save tab's buttons, by the button's object name:
  // "bt_save_save_start", "bt_save_save_profile", "bt_save_save_file" and
  // "bt_save_load_start", "bt_save_load_profile", "bt_save_load_file".
  // Any other name does nothing.
  void SaveButtonClick(const std::string& AButtonName);
  void LoadButtonClick(const std::string& AButtonName);
  // The filter of the settings file dialogs.
  std::string SettingsFileFilter() const;

  // ---- Events --------------------------------------------------------------
  TLanguageChangeNotification OnLanguageChange;
  TCodePageChangeNotification OnCodePageChange;
  TSettingsObjChangeNotification OnSaveSettingsChange;
  TSettingsObjChangeNotification OnProfilesChange;
  TSettingsButtonClickNotification OnButtonClick;
  TSettingsLoadOrSaveNotification OnSaveSettings;
  TSettingsLoadOrSaveNotification OnLoadSettings;
  TSettingsNotifyEvent OnResetSettings;  // sender: this object
  TTabCustomControlChangeNotification OnCustomControlChange;

 private:
  bool ValidIndex(int32_t AIndex) const {
    return AIndex >= 0 && AIndex < static_cast<int32_t>(controls_.size());
  }
  // AddCustomControl of a saved control, then its kind.
  int32_t AddSavedControl(TSOControlType AKind, int32_t ATabIndex, int32_t ACaptionTextId,
                          const std::string& AKey, int32_t AValueInt,
                          const std::string& AValueText, bool ABeside, int32_t AIndent,
                          int32_t AWidth);
  void Message(TSOMessageType AType, int32_t ATextId) const;
  // Reads the first of the candidate files that loads; false when none.
  bool LoadCandidates(const TStrArray& APaths, bool AShowMessage, bool AIsStart);
  // ValueInt of a loaded text by the record's kind.
  int32_t LoadedValueInt(const TSOCustomControlRec& ARec) const;

  std::string progName_, progNameDE_, progID_, progVersion_;
  std::string progFileExtSettings_, startSettingsFile_, progURLRef_;
  std::string websiteDE_, websiteEN_, websiteES_, websiteFR_;
  int32_t language_ = 0;
  TLanguageSet languages_;
  bool enableParameterTray_ = false, enableBatchProcessor_ = false, batchMode_ = false;
  int32_t codePage_ = 65001;
  bool codePageWriteBOM_ = false;
  TStrArray fileExtensions_;
  bool fileExtensionSettings_ = true;
  bool tabCodePage_ = false, tabLanguage_ = true, tabSaveSettings_ = true;
  bool tabFileAssociations_ = false, tabContextMenu_ = false, tabProgramShortCut_ = false,
       tabAutoStart_ = false;
  bool saveToAppDir_ = false, saveWindowSize_ = true, autoSaveOnExit_ = false;
  int32_t arrangeLeft_ = 12, arrangeTop_ = 16, arrangeSpace_ = 12, arrangeRowSpace_ = 7;

  std::string programFolder_;  // "" = the executable's folder
  TSOWindowView* window_ = nullptr;
  TSettingsDialogs* dialogs_ = nullptr;

  std::vector<TSOCustomTabRec> tabs_;
  std::vector<TSOCustomControlRec> controls_;
  std::vector<TSORegisteredItemRec> registered_;
};

}  // namespace tally
