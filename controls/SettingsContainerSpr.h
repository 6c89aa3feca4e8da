#pragma once
// The language-bound settings container: a settings container whose visible
// texts come from the global text table. Captions are declared as text ids
// and are applied again at every language change (SetLanguage); the default
// text of an edit or memo may name a text id too and then follows the
// language until the user changes the value or a settings file sets it to
// a text of its own. A file that holds the default text of any language
// (every saved settings file holds the defaults it was written with) leaves
// the value a default.
//
// Program texts: a caption given as a program text number n (the "Prog"
// forms) means text id 786 + n. A caption without number (std::nullopt)
// stands for no text id (-1); AddTabProg then adds no tab at all.
//
// Every text is read through Text(id), which gives "" for an id outside the
// table.

#include "controls/SettingsContainer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tally {

class TSettingsContainerSpr;

// Asks the user for a folder; gives the chosen folder, or nothing when the
// user cancelled. AInitialDir is the folder to start in.
using TSettingsContainerFolderDialog =
    std::function<std::optional<std::string>(QWidget* AParent, const std::string& AInitialDir)>;

class TSettingsContainerSpr : public TSettingsContainer {
 public:
  // The first program text id: a program text number n is text 786 + n.
  static constexpr int32_t kProgTextBase = 786;

  explicit TSettingsContainerSpr(QWidget* AParent = nullptr);
  ~TSettingsContainerSpr() override;

  // The language number last passed to SetLanguage (0 until then).
  int32_t Language() const { return FLanguage; }

  // 786 + n for a program text number n; -1 for none (or a number whose id
  // would not fit 32 bits).
  static int32_t VariantToProgTextId(std::optional<int> AValue);

  // The text with id ATextId of the loaded table ("" outside it).
  static std::string GetLanguageText(int32_t ATextId);

  // ---- Declaring with text ids ---------------------------------------------

  using TSettingsContainerCore::AddTab;
  // The tab's caption is Text(ATextId); CaptionSprId := ATextId.
  int32_t AddTab(int32_t ATextId, const std::string& AINISection, int32_t ATabID, bool ADefaultValueActive,
                 bool ADefaultValueOpen, TSettingsContainerTabType ATabType = scTabTypeDefault,
                 int32_t AGroupMode = 0, int32_t AOpenMode = 0, bool ABoldCaption = false,
                 bool ASpaceBefore = false, bool AExecuteValueChangeAlsoIfThisTabIsNotActive = false);
  // Without a number no tab is added and the result is -1.
  int32_t AddTabProg(std::optional<int> AProgText, const std::string& AINISection, int32_t ATabID,
                     bool ADefaultValueActive, bool ADefaultValueOpen,
                     TSettingsContainerTabType ATabType = scTabTypeDefault, int32_t AGroupMode = 0,
                     int32_t AOpenMode = 0, bool ABoldCaption = false, bool ASpaceBefore = false,
                     bool AExecuteValueChangeAlsoIfThisTabIsNotActive = false);

  // AddLabel, AddLabeledEdit, AddCheckBox, AddControlItem and
  // AddAlignmentComboBox take text ids as the base forms do.
  int32_t AddLabelProg(int32_t ATab, std::optional<int> AProgText, bool ASpaceBefore = false);
  int32_t AddLabeledEditProg(int32_t ATab, const std::string& AINIKey, const std::string& ADefaultText,
                             std::optional<int> AProgText, int32_t AControlID = -1,
                             int32_t ADefaultTextId = -1, bool ASpaceBefore = false);
  int32_t AddCheckBoxProg(int32_t ATab, const std::string& AINIKey, bool ADefault, std::optional<int> AProgText,
                          int32_t AControlID = -1, bool ASpaceBefore = false);
  int32_t AddRadioButtonProg(int32_t ATab, int32_t AGroup, int32_t AValue, const std::string& AKey,
                             std::optional<int> AProgText);
  using TSettingsContainerCore::AddOrderedIDListItem;
  int32_t AddOrderedIDListItem(int32_t ATab, int32_t AList, int32_t AItemId, const std::string& AKey,
                               int32_t ATextId);
  int32_t AddOrderedIDListItemProg(int32_t ATab, int32_t AList, int32_t AItemId, const std::string& AKey,
                                   std::optional<int> AProgText);
  // An ID combo box under a caption line with text ATextId.
  int32_t AddIDComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefaultInt,
                        const std::string& ADefaultText, int32_t ATextId, int32_t AControlID = -1,
                        bool AAllowEditing = false, bool ASpaceBefore = false);
  int32_t AddControlItemProg(int32_t AControl, int32_t AValue, const std::string& AKey,
                             std::optional<int> AProgText);
  // Always without space before.
  int32_t AddSizeTypeComboBox(int32_t ATab, const std::string& AINIKey, TSizeType ADefault, int32_t ATextId,
                              int32_t AControlID = -1);
  // A number combo box under a caption line with text ATextId.
  int32_t AddNumberComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefault, int32_t AMin,
                            int32_t AMax, int32_t AStep, int32_t ATextId, int32_t AControlID = -1,
                            bool AAllowEditing = false, bool ASpaceBefore = false);

  // ---- Building and language -------------------------------------------------

  // Builds the controls (once), then wires the code-page and line-break
  // boxes to the localised display names and the buttons of edits with
  // button to the folder dialog.
  void CreateControls() override;
  // Applies the texts of the loaded table (nothing but Language changes
  // while the table is empty).
  void SetLanguage(int32_t ALanguage);
  // Default texts with a text id take the loaded language first.
  void ResetToDefaults() override;
  // The button of an edit with button (kind 28): asks for a folder starting
  // at the record's value; a chosen folder becomes the value and the edit
  // shows it.
  void FolderButtonClick(int32_t AControlID);

  // The folder dialog; by default the toolkit's folder chooser.
  void SetFolderDialog(TSettingsContainerFolderDialog ADialog) { FFolderDialog = std::move(ADialog); }

 protected:
  // The default text of an edit or memo whose default has a text id, when
  // AText is that text in the loaded language or in any other: a file
  // written in one language keeps its defaults following the language.
  std::optional<std::string> LoadedDefaultText(const TSettingsContainerControl& ARecord,
                                               const std::string& AText) const override;

 private:
  int32_t FLanguage = 0;
  TSettingsContainerFolderDialog FFolderDialog;
};

}  // namespace tally
