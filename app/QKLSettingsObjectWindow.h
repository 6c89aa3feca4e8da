#pragma once
// TSOWindow: the settings window of TSettingsObj. It is built from the
// settings object's records each time it opens and freed when it closes;
// every value lives in the settings object, so closing loses nothing.
//
// One page per custom tab ("tab" + index, tag = index), then the standard
// pages that are switched on: "tab_codepage" (7000), "tab_systemintegration"
// (7003), "tab_lang" (7001), "tab_save" (7002). Controls of custom record n
// are named by the kind's prefix + n ("cb12", labels "la12") and carry n in
// the property "tag"; standard controls carry -1 or their code / language.
//
// Captions and placing follow the language: LanguageToWindow captions the
// window and every tab and lays out only the page shown (LayoutCustomTab and
// the standard pages, with TControlArranger), and grows the window to fit;
// it never shrinks it. Values are shown without raising change events.

#include "app/QKLSettingsObject.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QTabWidget;

namespace tally {

class TControlArranger;

// Standard tab ids (the tags of their pages).
inline constexpr int32_t kSOTabCodePage = 7000;
inline constexpr int32_t kSOTabLanguage = 7001;
inline constexpr int32_t kSOTabSave = 7002;
inline constexpr int32_t kSOTabSystemIntegration = 7003;

inline constexpr int kSOWindowWidth = 720;
inline constexpr int kSOWindowHeight = 480;
inline constexpr int kSOWindowMinWidth = 500;
inline constexpr int kSOWindowMinHeight = 300;
// Space under the last control that the window keeps (tab bar and border).
inline constexpr int kSOWindowBottomReserve = 45;
// Link colour of the help panels as a colour value (red 84, green 114, blue 181).
inline constexpr TColor kSOHelpLinkColor = 0xB57254;

// Topics of the help panels and their addresses (the maker's pages: German
// for language 1, Spanish 4, French 6, English otherwise) and the site word
// the panels append the referrer suffix for.
enum class TSOHelpTopic { Unicode, SystemIntegration, Translation, Settings };
std::string SettingsHelpAddress(TSOHelpTopic ATopic, int32_t ALanguage);
inline constexpr const char* kSettingsHelpSiteWord = "quillmark";
// The help panel's mark-up: AIntroTextId (when above 0) and a blank, then
// the link to the topic's page.
std::string SettingsHelpHTML(int32_t AIntroTextId, TSOHelpTopic ATopic, int32_t ALanguage);

// The new window height after laying out a page whose bottom is ABottom:
// ABottom + ASectionSpacing + 45 when AHeight < ABottom + 45, else AHeight.
int SettingsWindowHeight(int AHeight, int ABottom, int ASectionSpacing);

// Places the records of custom tab ATabIndex on APage (captions first) by
// the arranger rules; controls are found on APage by name and type.
void LayoutCustomTab(TSettingsObj& ASettings, int32_t ATabIndex, QWidget* APage,
                     TControlArranger& AArranger);

class TSOWindow : public QWidget, public TSOWindowView {
 public:
  // Builds every page and registers itself as ASettings' window view.
  explicit TSOWindow(TSettingsObj& ASettings);
  ~TSOWindow() override;

  QTabWidget* PageControl() const { return pc_; }
  // Makes the page tagged ATabId current; an id that names no page
  // changes nothing.
  void SelectTab(int32_t ATabId);
  // The tag of the current page; -1 when there is none.
  int32_t ActiveTabId() const;

  void ValuesToWindow() override;
  void ValueToWindow(int32_t AIndex) override { ValueToWindow(AIndex, false); }
  void ValueToWindow(int32_t AIndex, bool ARaiseChange);
  void LanguageToWindow() override;
  void Release() override;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void BuildCustomTab(int32_t ATabIndex, TControlArranger& AArranger);
  void BuildCodePageTab(TControlArranger& AArranger);
  void BuildSystemIntegrationTab(TControlArranger& AArranger);
  void BuildLanguageTab(TControlArranger& AArranger);
  void BuildSaveTab(TControlArranger& AArranger);
  QWidget* NewPage(const QString& AName, int32_t ATag);
  void LayoutStandardTab(int32_t ATabId, TControlArranger& AArranger);
  // The state the change handler reads, from record AIndex's control.
  TSOControlState ReadControl(int32_t AIndex) const;
  void ControlChanged(int32_t AIndex);
  void ButtonClicked(int32_t AIndex);

  TSettingsObj& settings_;
  QTabWidget* pc_ = nullptr;
  bool updating_ = false;  // values are being shown: no change events
  bool released_ = false;  // the settings object is gone
};

// Installs the window (ShowWindowProc) and the Qt dialogs of the settings
// files into ASettings. The dialogs object is shared and stateless.
void InstallSettingsWindow(TSettingsObj& ASettings);

// The message, input and file dialogs of the settings object, with texts
// from the text table.
class TQtSettingsDialogs : public TSettingsDialogs {
 public:
  void ShowMessage(TSOMessageType AType, int32_t ATitleTextId, int32_t ATextId) override;
  std::optional<std::string> InputText(int32_t ATitleTextId, int32_t APromptTextId,
                                       int32_t AOkTextId, int32_t ACancelTextId,
                                       const std::string& ADefault) override;
  std::optional<std::string> ChooseItem(int32_t ATitleTextId, int32_t APromptTextId,
                                        int32_t AOkTextId, int32_t ACancelTextId,
                                        const TStrArray& AItems) override;
  std::string SaveFileName(int32_t ATitleTextId, const std::string& AFilter,
                           const std::string& AFileName, const std::string& ADefaultExt) override;
  std::string OpenFileName(int32_t ATitleTextId, const std::string& AFilter,
                           const std::string& ADefaultExt) override;
};

}  // namespace tally
