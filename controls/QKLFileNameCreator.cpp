/*
 * Stores the old and new name texts of one file and translates the keep token between its language
 * forms. SetFileNameOld derives the three old parts from a path, while their own setters can
 * overwrite each part without changing the stored path.
 */
#include "controls/QKLFileNameCreator.h"

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"

namespace tally {

std::string LocalizeKeepToken(std::string_view AText, int32_t ALanguage) {
  std::string result(AText);
  if (result.find('<') == std::string::npos) return result;
  // All forms first become "<keep>", so one replacement per language is enough: "<preservar>_x"
  // turns into "<keep>_x" and, for German, into "<beibehalten>_x".
  for (const char* form : {"<beibehalten>", "<preservar>", "<conserver>"})
    result = ReplaceAll(result, form, "<keep>");
  switch (ALanguage) {
    case kSaveTargetLanguageGerman: return ReplaceAll(result, "<keep>", "<beibehalten>");
    case kSaveTargetLanguageSpanish: return ReplaceAll(result, "<keep>", "<preservar>");
    case kSaveTargetLanguageFrench: return ReplaceAll(result, "<keep>", "<conserver>");
    default: return result;
  }
}

// ExtensionAlwaysLowerCase is left as it is.
void TFileNameCreatorObj::Clear() {
  fileNameOld_.clear();
  folderOld_.clear();
  nameOld_.clear();
  extensionOld_.clear();
  folderNew_.clear();
  nameNew_.clear();
  extensionNew_.clear();
  fileNumber_ = 1;
  fileCount_ = 1;
}

void TFileNameCreatorObj::SetFileNameOld(std::string_view AValue) {
  fileNameOld_ = AValue;
  folderOld_.clear();
  nameOld_.clear();
  extensionOld_.clear();
  // The fallback runs only if the first split failed and left no name.
  if (!SplitPathParts(AValue, folderOld_, nameOld_, extensionOld_) && nameOld_.empty()) {
    // No extension: the folder and the whole name.
    std::string folder, name;
    if (SplitFolderAndName(AValue, folder, name)) {
      folderOld_ = folder;
      nameOld_ = name;
    } else {
      // Neither split worked, so the whole value is the name and the folder stays empty.
      nameOld_ = AValue;
    }
  }
}

void TFileNameCreatorObj::SetFolderNew(std::string_view AValue) { folderNew_ = Trim(AValue); }
void TFileNameCreatorObj::SetNameNew(std::string_view AValue) { nameNew_ = Trim(AValue); }
void TFileNameCreatorObj::SetExtensionNew(std::string_view AValue) { extensionNew_ = Trim(AValue); }

}  // namespace tally
