#pragma once
// TFontSelectDialog: a modal dialog that lets the user pick a font by
// looking at it. A name box at the top, the font list (TFontListBox) with
// every font drawn in its own face above its name, and an optional side
// panel ("Advanced...") with the example text ("%name%" stands for the
// font's name), a name filter and the eight class switches of the font
// manager. Built from Qt widgets: QFontDialog has no name filter, no class
// switches and no example text.
//
// The dialog object owns its font manager, loaded once at creation; every
// Execute builds a new window, which is freed when it closes. The captions
// are plain properties (English by default); TFontSelectDialogSpr fills
// them from the text table.
//
// The classes behind the class switches are drawn on a worker thread (see
// TFontManager), started when the side panel opens: the window stays
// usable, and with a switch off the list fills in as the classes arrive
// (the cursor over it shows that more are coming); the current font stays
// selected meanwhile.
//
// A name typed into the name box that is no installed font is returned as
// typed. FilterNameMatchCase, FilterNameIsRegEx and the captions StrName,
// StrOptionen, StrFormat and StrInterpretAsRegex are stored and not used:
// the name filter is the manager's case-insensitive term filter.

#include "controls/QKLFontManager.h"

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace tally {

class TFontListBox;

class TFontSelectDialog {
 public:
  static constexpr int kWindowWidth = 400;
  static constexpr int kWindowHeight = 550;
  static constexpr int kMinWidth = 350;
  static constexpr int kMinHeight = 470;
  static constexpr int kAdvancedWidth = 200;  // the side panel's width, added to the window's
  static constexpr int kButtonMinWidth = 75;
  static constexpr int kListFontSize = 16;
  static constexpr int kClassSwitchCount = 8;
  static constexpr int kClassPollMs = 50;       // the worker's results are taken this often
  static constexpr int kListRefreshMs = 400;    // a filtered list shows new classes at most this often

  // Without a platform, the installed fonts.
  explicit TFontSelectDialog(bool AShowAdvanced, std::shared_ptr<TFontPlatform> APlatform = nullptr);
  virtual ~TFontSelectDialog();
  TFontSelectDialog(const TFontSelectDialog&) = delete;
  TFontSelectDialog& operator=(const TFontSelectDialog&) = delete;

  // Builds the window, shows it modally; true only when it was closed with
  // OK (Escape and the title bar's close count as Cancel). Either way
  // InitialFont becomes the name box's text.
  bool Execute();

  std::string InitialFont = "Arial";
  std::string FilterNameStr;
  bool FilterNameMatchCase = true;
  bool FilterNameIsRegEx = false;
  std::string StrCaption = "Select Font";
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrAdvanced = "Advanced";
  std::string StrExampleText = "Example Text";
  std::string StrFilter = "Filter";
  std::string StrFilterDesMultiCommaSemicolon;
  std::string StrType = "Type";
  std::string StrSerif = "Serif";
  std::string StrSansSerif = "Sans Serif";
  std::string StrOthers = "Others";
  std::string StrCharacterWidth = "Character Width";
  std::string StrFixedWidth = "Fixed Width";
  std::string StrVariableWidth = "Variable Width";
  std::string StrLineWeight = "Line Weight";
  std::string StrThin = "Thin";
  std::string StrAverage = "Average";
  std::string StrThick = "Thick";
  std::string StrName = "Name";
  std::string StrOptionen = "Options";
  std::string StrFormat = "Format";
  std::string StrInterpretAsRegex = "Interpret as Regular Expression";

  bool ShowAdvanced() const { return showAdvanced_; }
  TFontManager& FontManager() { return *manager_; }

  // Raised once the window is shown and its modal loop runs (tests and
  // scripts drive the dialog from here).
  std::function<void(TFontSelectDialog& ASender)> OnShown;

  // The window and its controls while Execute runs, else nullptr.
  QDialog* Window() const { return window_; }
  QLineEdit* NameBox() const { return nameBox_; }
  TFontListBox* FontList() const { return fontList_; }
  QLineEdit* ExampleBox() const { return exampleBox_; }
  QLineEdit* FilterBox() const { return filterBox_; }
  QWidget* SidePanel() const { return sidePanel_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QPushButton* AdvancedButton() const { return advancedButton_; }
  // Serif, sans serif, others, fixed width, variable width, thin, average,
  // thick (the order of the panel).
  QCheckBox* ClassSwitch(int AIndex) const;

 private:
  void BuildWindow();
  void ShowWindow();
  void ApplyClassSwitches();
  // Starts the worker (when fonts are left) and the timer that takes its results.
  void StartClassifying();
  // Takes the worker's results; the list follows them while a switch is off.
  void PollClasses();
  void ListChanged();
  // ListChanged, keeping the current font selected when it is still listed.
  void RefreshKeepingSelection();
  bool AnySwitchOff() const;

  bool showAdvanced_;
  std::unique_ptr<TFontManager> manager_;
  QDialog* window_ = nullptr;
  QLineEdit* nameBox_ = nullptr;
  TFontListBox* fontList_ = nullptr;
  QLineEdit* exampleBox_ = nullptr;
  QLineEdit* filterBox_ = nullptr;
  QWidget* sidePanel_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* advancedButton_ = nullptr;
  QCheckBox* switches_[kClassSwitchCount] = {};
  bool applied_[kClassSwitchCount] = {};  // the switches the manager filters by
  QTimer* classTimer_ = nullptr;          // while the worker's results are awaited (a child of the window)
  qint64 lastRefreshMs_ = 0;              // when the list last showed new classes
};

// The example text of a row: every "%name%" (exact case) replaced by the
// font's name.
std::string FontExampleText(const std::string& AExample, const std::string& AFontName);

}  // namespace tally
