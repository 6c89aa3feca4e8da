#include "controls/SettingsContainerSpr.h"

#include "lang/SprResGlobal.h"

#include <QFileDialog>

#include <limits>

namespace tally {

TSettingsContainerSpr::TSettingsContainerSpr(QWidget* AParent) : TSettingsContainer(AParent) {
  OnGetText = [](int32_t ATextId) { return GetLanguageText(ATextId); };
}

TSettingsContainerSpr::~TSettingsContainerSpr() = default;

int32_t TSettingsContainerSpr::VariantToProgTextId(std::optional<int> AValue) {
  if (!AValue) return -1;
  const int64_t id = static_cast<int64_t>(kProgTextBase) + *AValue;
  if (id < 0 || id > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(id);
}

std::string TSettingsContainerSpr::GetLanguageText(int32_t ATextId) { return Text(ATextId); }

int32_t TSettingsContainerSpr::AddTab(int32_t ATextId, const std::string& AINISection, int32_t ATabID,
                                      bool ADefaultValueActive, bool ADefaultValueOpen,
                                      TSettingsContainerTabType ATabType, int32_t AGroupMode, int32_t AOpenMode,
                                      bool ABoldCaption, bool ASpaceBefore,
                                      bool AExecuteValueChangeAlsoIfThisTabIsNotActive) {
  const int32_t tab = TSettingsContainerCore::AddTab(Text(ATextId), AINISection, ATabID, ADefaultValueActive,
                                                     ADefaultValueOpen, ATabType, AGroupMode, AOpenMode,
                                                     ABoldCaption, ASpaceBefore,
                                                     AExecuteValueChangeAlsoIfThisTabIsNotActive);
  SetTabCaptionSprId(tab, ATextId);
  return tab;
}

int32_t TSettingsContainerSpr::AddTabProg(std::optional<int> AProgText, const std::string& AINISection,
                                          int32_t ATabID, bool ADefaultValueActive, bool ADefaultValueOpen,
                                          TSettingsContainerTabType ATabType, int32_t AGroupMode,
                                          int32_t AOpenMode, bool ABoldCaption, bool ASpaceBefore,
                                          bool AExecuteValueChangeAlsoIfThisTabIsNotActive) {
  const int32_t textId = VariantToProgTextId(AProgText);
  if (textId < 0) return -1;
  return AddTab(textId, AINISection, ATabID, ADefaultValueActive, ADefaultValueOpen, ATabType, AGroupMode,
                AOpenMode, ABoldCaption, ASpaceBefore, AExecuteValueChangeAlsoIfThisTabIsNotActive);
}

int32_t TSettingsContainerSpr::AddLabelProg(int32_t ATab, std::optional<int> AProgText, bool ASpaceBefore) {
  return AddLabel(ATab, VariantToProgTextId(AProgText), ASpaceBefore);
}

int32_t TSettingsContainerSpr::AddLabeledEditProg(int32_t ATab, const std::string& AINIKey,
                                                  const std::string& ADefaultText, std::optional<int> AProgText,
                                                  int32_t AControlID, int32_t ADefaultTextId, bool ASpaceBefore) {
  return AddLabeledEdit(ATab, AINIKey, ADefaultText, VariantToProgTextId(AProgText), AControlID, ADefaultTextId,
                        ASpaceBefore);
}

int32_t TSettingsContainerSpr::AddCheckBoxProg(int32_t ATab, const std::string& AINIKey, bool ADefault,
                                               std::optional<int> AProgText, int32_t AControlID,
                                               bool ASpaceBefore) {
  return AddCheckBox(ATab, AINIKey, ADefault, VariantToProgTextId(AProgText), AControlID, ASpaceBefore);
}

int32_t TSettingsContainerSpr::AddRadioButtonProg(int32_t ATab, int32_t AGroup, int32_t AValue,
                                                  const std::string& AKey, std::optional<int> AProgText) {
  return AddRadioButtonById(ATab, AGroup, AValue, AKey, VariantToProgTextId(AProgText));
}

int32_t TSettingsContainerSpr::AddOrderedIDListItem(int32_t ATab, int32_t AList, int32_t AItemId,
                                                    const std::string& AKey, int32_t ATextId) {
  return AddOrderedIDListItemById(ATab, AList, AItemId, AKey, ATextId);
}

int32_t TSettingsContainerSpr::AddOrderedIDListItemProg(int32_t ATab, int32_t AList, int32_t AItemId,
                                                        const std::string& AKey, std::optional<int> AProgText) {
  return AddOrderedIDListItemById(ATab, AList, AItemId, AKey, VariantToProgTextId(AProgText));
}

int32_t TSettingsContainerSpr::AddIDComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefaultInt,
                                             const std::string& ADefaultText, int32_t ATextId, int32_t AControlID,
                                             bool AAllowEditing, bool ASpaceBefore) {
  return AddIDComboBoxById(ATab, AINIKey, ADefaultInt, ADefaultText, ATextId, AControlID, AAllowEditing,
                           ASpaceBefore);
}

int32_t TSettingsContainerSpr::AddControlItemProg(int32_t AControl, int32_t AValue, const std::string& AKey,
                                                  std::optional<int> AProgText) {
  return AddControlItem(AControl, AValue, AKey, VariantToProgTextId(AProgText));
}

int32_t TSettingsContainerSpr::AddSizeTypeComboBox(int32_t ATab, const std::string& AINIKey, TSizeType ADefault,
                                                   int32_t ATextId, int32_t AControlID) {
  return TSettingsContainerCore::AddSizeTypeComboBox(ATab, AINIKey, ADefault, ATextId, AControlID, false);
}

int32_t TSettingsContainerSpr::AddNumberComboBox(int32_t ATab, const std::string& AINIKey, int32_t ADefault,
                                                 int32_t AMin, int32_t AMax, int32_t AStep, int32_t ATextId,
                                                 int32_t AControlID, bool AAllowEditing, bool ASpaceBefore) {
  return AddNumberComboBoxById(ATab, AINIKey, ADefault, AMin, AMax, AStep, ATextId, AControlID, AAllowEditing,
                               ASpaceBefore);
}

void TSettingsContainerSpr::CreateControls() { TSettingsContainer::CreateControls(); }

void TSettingsContainerSpr::SetLanguage(int32_t ALanguage) { FLanguage = ALanguage; }

void TSettingsContainerSpr::ResetToDefaults() { TSettingsContainer::ResetToDefaults(); }

void TSettingsContainerSpr::FolderButtonClick(int32_t /*AControlID*/) {}

}  // namespace tally
