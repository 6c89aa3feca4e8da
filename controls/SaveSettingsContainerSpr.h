#pragma once
// TSaveSettingsContainerSpr: the save-target panel with its captions from
// the text table, a folder button that opens the folder dialog, and
// placeholders and "<keep>" shown in the words of the current language
// (German 1, Spanish 4, French 6, English otherwise). The English form is
// the canonical one; LocalizePlaceholders reads every form. Stored texts
// keep their bytes ("%folder%\new", "%tt%"): a "\" in them becomes the
// path delimiter only where a path is made.
//
// The folder dialog is a small hook so that a library above this one can
// install the program's own dialog; until then the toolkit's folder dialog
// is used.

#include "controls/SaveSettingsContainer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tally {

enum TCaptionFormatSpr { capFormat, capFileExtension, capFormatAndFileExt };

// Text ids of the panel's captions.
inline constexpr int32_t kSprTextOpenAfterCreating = 143;
inline constexpr int32_t kSprTextName = 190;
inline constexpr int32_t kSprTextFolder = 200;
inline constexpr int32_t kSprTextFormat = 241;
inline constexpr int32_t kSprTextFileExtension = 244;
inline constexpr int32_t kSprTextExtension = 245;
inline constexpr int32_t kSprTextSaveAsNewFile = 424;
inline constexpr int32_t kSprTextOverwriteOriginal = 425;
inline constexpr int32_t kSprTextDeleteOriginal = 426;
inline constexpr size_t kMaxExtensionWordBytes = 17;  // a longer "File Extension" gives "Extension"

// Placeholders and "<keep>" of AText in the forms of ALanguage.
std::string LocalizePlaceholders(std::string_view AText, int32_t ALanguage);
// The format row's caption in the form: "Format:", "<extension word>:" or
// "Format/<extension word>:", with the extension word AFileExtension, or
// AExtension when AFileExtension is longer than 17 bytes.
std::string SaveTargetFormatCaption(TCaptionFormatSpr AForm, const std::string& AFormat,
                                    const std::string& AFileExtension, const std::string& AExtension);

// Asks for a folder; AFolder holds the start folder (empty: none) and, on
// true, the chosen one.
using TSaveTargetFolderDialogProc = std::function<bool(std::string& AFolder)>;
// Installs the folder dialog of every language-bound panel; an empty
// procedure restores the toolkit's dialog.
void SetSaveTargetFolderDialog(TSaveTargetFolderDialogProc AProc);

class TSaveSettingsContainerSpr : public TSaveSettingsContainer {
 public:
  explicit TSaveSettingsContainerSpr(QWidget* AParent = nullptr);

  // Writing only stores it; the caption follows at the next SetLanguage.
  TCaptionFormatSpr CaptionFormatSpr() const { return captionFormatSpr_; }
  void SetCaptionFormatSpr(TCaptionFormatSpr AValue) { captionFormatSpr_ = AValue; }
  int32_t Language() const { return language_; }

  // Captions from the text table, then the boxes in the language's words.
  void SetLanguage(int32_t ALanguage);
  void LoadFromINI(const TDocINI& AIni, const std::string& ASection) override;
  void ResetToDefaults() override;
  // The box's text and items in ALanguage's words, its selection kept.
  static void LocalizeComboBox(QComboBox* ABox, int32_t ALanguage);

 protected:
  void FolderButtonClicked() override;

 private:
  void LocalizeBoxes();

  TCaptionFormatSpr captionFormatSpr_ = capFormat;
  int32_t language_ = 0;
};

}  // namespace tally
