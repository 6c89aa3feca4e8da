/*
 * Translates a save-target panel's captions and box texts into the chosen language and lets its
 * folder button ask for a directory. SetLanguage stores the language first; captions, box texts,
 * held values and row widths then follow in that order. Loading and resetting run the base panel's
 * work and translate the boxes again afterwards, because texts coming from a file need not be in
 * the current language. Every translation passes through the English placeholder forms, so no
 * table is needed for each pair of languages. The folder dialog is one procedure shared by all
 * panels of the process.
 */
#include "controls/SaveSettingsContainerSpr.h"

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"
#include "lang/SprResGlobal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

#include <utility>

namespace tally {

namespace {

// The static inside the function is built on first use, so a dialog can be installed even while
// other static objects are still being set up. The reference lets SetSaveTargetFolderDialog assign
// to it.
TSaveTargetFolderDialogProc& FolderDialog() {
  static TSaveTargetFolderDialogProc proc;
  return proc;
}

bool ToolkitFolderDialog(std::string& AFolder) {
  const QString chosen = QFileDialog::getExistingDirectory(nullptr, {}, QString::fromStdString(AFolder));
  // The toolkit reports a cancelled dialog as an empty string; AFolder then keeps the start folder
  // it came with.
  if (chosen.isEmpty()) return false;
  AFolder = chosen.toStdString();
  return true;
}

// Each pair works on the result of the pairs before it, so a longer pattern has to stand ahead of
// a shorter one it contains.
std::string ReplaceEach(std::string AText, std::initializer_list<std::pair<const char*, const char*>> APairs) {
  for (const auto& [from, to] : APairs) AText = ReplaceAll(AText, from, to);
  return AText;
}

}  // namespace

std::string LocalizePlaceholders(std::string_view AText, int32_t ALanguage) {
  if (AText.empty()) return std::string(AText);
  std::string result = LocalizeKeepToken(AText, ALanguage);
  // Without a percent sign there is no placeholder to translate, and the keep token is already
  // done.
  if (result.find('%') == std::string::npos) return result;
  // First to English. The subfolder forms lead: with "%ordner" replaced first, "%ordner%\neu"
  // would become "%folder%\neu" and "neu" would no longer be recognised.
  result = ReplaceEach(std::move(result), {{"%ordner%\\neu", "%folder%\\new"},
                                           {"%carpeta%\\nuevo", "%folder%\\new"},
                                           {"%dossier%\\nouveau", "%folder%\\new"},
                                           {"%ordner", "%folder"},
                                           {"%dossier", "%folder"},
                                           {"%carpeta", "%folder"},
                                           {"%jjjj%", "%yyyy%"},
                                           {"%jj%", "%yy%"},
                                           {"%tt%", "%dd%"},
                                           {"%t%", "%d%"}});
  // Then from English to the target. For French, "%ordner%\neu" has become "%folder%\new" above
  // and leaves here as "%dossier%\nouveau"; for English it stays as it is.
  switch (ALanguage) {
    case kSaveTargetLanguageGerman:
      return ReplaceEach(std::move(result), {{"%folder%\\new", "%ordner%\\neu"},
                                             {"%folder", "%ordner"},
                                             {"%yyyy%", "%jjjj%"},
                                             {"%yy%", "%jj%"},
                                             {"%dd%", "%tt%"},
                                             {"%d%", "%t%"}});
    case kSaveTargetLanguageSpanish:
      return ReplaceEach(std::move(result), {{"%folder%\\new", "%carpeta%\\nuevo"}, {"%folder", "%carpeta"}});
    case kSaveTargetLanguageFrench:
      return ReplaceEach(std::move(result), {{"%folder%\\new", "%dossier%\\nouveau"}, {"%folder", "%dossier"}});
    default: return result;
  }
}

std::string SaveTargetFormatCaption(TCaptionFormatSpr AForm, const std::string& AFormat,
                                    const std::string& AFileExtension, const std::string& AExtension) {
  // The length is counted in bytes, so an accented UTF-8 letter weighs more than one. A word of
  // exactly 17 bytes is still taken.
  const std::string& word = AFileExtension.size() > kMaxExtensionWordBytes ? AExtension : AFileExtension;
  switch (AForm) {
    case capFileExtension: return word + ":";
    case capFormatAndFileExt: return AFormat + "/" + word + ":";
    default: return AFormat + ":";
  }
}

void SetSaveTargetFolderDialog(TSaveTargetFolderDialogProc AProc) { FolderDialog() = std::move(AProc); }

TSaveSettingsContainerSpr::TSaveSettingsContainerSpr(QWidget* AParent) : TSaveSettingsContainer(AParent) {}

void TSaveSettingsContainerSpr::SetLanguage(int32_t ALanguage) {
  // Has to be set before LocalizeBoxes, which reads it.
  language_ = ALanguage;
  OverwriteButton()->SetCaption(Text(kSprTextOverwriteOriginal));
  NewFileButton()->SetCaption(Text(kSprTextSaveAsNewFile) + ":");
  SetCaptionFolder(Text(kSprTextFolder) + ":");
  SetCaptionName(Text(kSprTextName) + ":");
  SetCaptionFormat(SaveTargetFormatCaption(captionFormatSpr_, Text(kSprTextFormat),
                                           Text(kSprTextFileExtension), Text(kSprTextExtension)));
  OpenAfterBox()->SetCaption(Text(kSprTextOpenAfterCreating));
  DeleteOriginalBox()->SetCaption(Text(kSprTextDeleteOriginal));
  LocalizeBoxes();
  // Comes last, since the new captions have other lengths.
  UpdateWidths();
}

void TSaveSettingsContainerSpr::LocalizeComboBox(QComboBox* ABox, int32_t ALanguage) {
  // Selection and shown text are taken before the items are rewritten, because renaming the
  // current item also changes what an editable box shows.
  const int selected = ABox->currentIndex();
  const std::string text = LocalizePlaceholders(ABox->currentText().toStdString(), ALanguage);
  for (int i = 0; i < ABox->count(); ++i)
    ABox->setItemText(i, QString::fromStdString(LocalizePlaceholders(ABox->itemText(i).toStdString(), ALanguage)));
  ABox->setCurrentIndex(selected);
  // Brings back typed text that matches no item, in translated form; selecting an index alone
  // would lose it.
  if (ABox->isEditable()) ABox->setEditText(QString::fromStdString(text));
}

void TSaveSettingsContainerSpr::LocalizeBoxes() {
  for (QComboBox* box : {FolderBox(), NameBox(), FormatBox()}) LocalizeComboBox(box, language_);
  // What is saved is what the boxes now show, in the words of the language.
  TakeValuesFromBoxes();
}

void TSaveSettingsContainerSpr::LoadFromINI(const TDocINI& AIni, const std::string& ASection) {
  TSaveSettingsContainer::LoadFromINI(AIni, ASection);
  // The file may have been written under another language, so its placeholders are translated once
  // more.
  LocalizeBoxes();
}

void TSaveSettingsContainerSpr::ResetToDefaults() {
  TSaveSettingsContainer::ResetToDefaults();
  LocalizeBoxes();
}

void TSaveSettingsContainerSpr::FolderButtonClicked() {
  const QFileInfo current(QString::fromStdString(ValFolder()));
  // A placeholder such as "%folder%\new" or the keep token is no existing directory; the dialog
  // then opens without a start folder.
  std::string folder = current.isDir() ? ValFolder() : std::string();
  const bool chosen = FolderDialog() ? FolderDialog()(folder) : ToolkitFolderDialog(folder);
  if (!chosen) return;
  // The setter raises no event, but this is a change by the user, so OnChange is called by hand.
  SetValFolder(folder);
  if (OnChange) OnChange(*this);
}

}  // namespace tally
