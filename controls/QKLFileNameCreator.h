#pragma once
// TFileNameCreatorObj holds the description of one produced file: the old
// file name split into folder, name and extension, the new folder, name and
// extension as the user wrote them (with placeholders such as "%name%" and
// the token "<keep>"), the number of the file being processed and the
// number of files. It only holds these texts; nothing here turns them into
// a path.
//
// Whoever does turn them into a target path must treat them as untrusted
// (they come from settings files and the command line): keep the new name
// and extension single path components (no "/" and no "..") and delete an
// original file only when it is not the target and only after the new file
// has been written in full.
//
// LocalizeKeepToken turns "<keep>" into its form in a language: "<beibehalten>"
// (German, language 1), "<preservar>" (Spanish, 4), "<conserver>" (French, 6),
// "<keep>" for any other language; any of these forms is read.

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

inline constexpr int32_t kSaveTargetLanguageGerman = 1;
inline constexpr int32_t kSaveTargetLanguageSpanish = 4;
inline constexpr int32_t kSaveTargetLanguageFrench = 6;

std::string LocalizeKeepToken(std::string_view AText, int32_t ALanguage);

class TFileNameCreatorObj {
 public:
  TFileNameCreatorObj() { Clear(); }

  // The seven texts empty, FileNumber and FileCount 1.
  void Clear();

  const std::string& FileNameOld() const { return fileNameOld_; }
  // Stores the path and splits it into FolderOld, NameOld (without the
  // extension) and ExtensionOld (without the dot); a name without an
  // extension keeps its whole name in NameOld.
  void SetFileNameOld(std::string_view AValue);
  const std::string& FolderOld() const { return folderOld_; }
  void SetFolderOld(std::string_view AValue) { folderOld_ = AValue; }
  const std::string& NameOld() const { return nameOld_; }
  void SetNameOld(std::string_view AValue) { nameOld_ = AValue; }
  const std::string& ExtensionOld() const { return extensionOld_; }
  void SetExtensionOld(std::string_view AValue) { extensionOld_ = AValue; }

  // The new texts are stored trimmed of characters below 33 at both ends.
  const std::string& FolderNew() const { return folderNew_; }
  void SetFolderNew(std::string_view AValue);
  const std::string& NameNew() const { return nameNew_; }
  void SetNameNew(std::string_view AValue);
  const std::string& ExtensionNew() const { return extensionNew_; }
  void SetExtensionNew(std::string_view AValue);

  int32_t FileNumber() const { return fileNumber_; }
  void SetFileNumber(int32_t AValue) { fileNumber_ = AValue; }
  int32_t FileCount() const { return fileCount_; }
  void SetFileCount(int32_t AValue) { fileCount_ = AValue; }
  bool ExtensionAlwaysLowerCase() const { return extensionAlwaysLowerCase_; }  // [true]
  void SetExtensionAlwaysLowerCase(bool AValue) { extensionAlwaysLowerCase_ = AValue; }

 private:
  std::string fileNameOld_;
  std::string folderOld_;
  std::string nameOld_;
  std::string extensionOld_;
  std::string folderNew_;
  std::string nameNew_;
  std::string extensionNew_;
  int32_t fileNumber_ = 1;
  int32_t fileCount_ = 1;
  bool extensionAlwaysLowerCase_ = true;
};

}  // namespace tally
