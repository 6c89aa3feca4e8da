#pragma once
// Where the program keeps its configuration, and whole configuration files
// moved there and back. There are two places:
// * the per-user folder of a program: $XDG_CONFIG_HOME (or ~/.config when
//   that is unset, empty or relative) + "/Quillmark Media/" + program name +
//   "/" (GetConfigFolder);
// * the program folder, the folder of the running executable: the portable
//   place, for a copy that carries its settings with it.
//
// Plain text files in either place are written as US-ASCII without mark
// (every byte of a character outside ASCII becomes "?") and read with
// encoding detection. A value file is a list of key=value lines; the
// value readers take the first line that starts with key + "=" (exact,
// untrimmed). TConfigSaver is the INI document that saves itself to and
// loads itself from either place.
//
// Every routine computes its paths when called (tests point XDG_CONFIG_HOME
// at a temporary folder). Deliberately not here: the layout of any settings
// file, and checks on the file names callers pass (they are used as given,
// relative to the folder). Nothing throws; files that are missing or cannot
// be read give "" or false.

#include "core/QKLDocINI.h"

#include <string>
#include <string_view>

namespace tally {

// The maker's folder that holds the per-user folders of all its programs.
inline constexpr std::string_view kConfigMakerFolder = "Quillmark Media";

// The per-user folder of the program with a trailing "/". Only computes the
// path. An empty program name gives the maker's folder itself.
std::string GetConfigFolder(std::string_view programName);

// Writes the text into the per-user folder (created with its parents when
// missing), replacing the file atomically. False, writing nothing, when the
// program name or the file name is empty or the folder cannot be created;
// else whether the new content is in place. An empty text makes an empty
// file.
bool SaveConfigTextFile(std::string_view programName, std::string_view fileName,
                        const std::string& text);

// The same into the program folder, which is not created. False, writing
// nothing, when the file name or the text is empty.
bool SavePortableTextFile(std::string_view fileName, const std::string& text);

// The text of the file in the per-user folder / the program folder; "" when
// a name is empty or the file is missing or cannot be read.
std::string ReadConfigTextFile(std::string_view programName, std::string_view fileName);
std::string ReadPortableTextFile(std::string_view fileName);

// The rest of the first line of the file that starts with key + "=" (after
// the line's first "="); "" when a name or the key is empty, the file is
// missing or no line matches.
std::string ReadConfigFolderValue(std::string_view programName, std::string_view fileName,
                                  std::string_view key);
std::string ReadPortableValue(std::string_view fileName, std::string_view key);

// The value from the program folder and, when that gives "", from the
// per-user folder (the other way round without programFolderFirst). An
// empty value counts as not found.
std::string ReadConfigValue(std::string_view programName, std::string_view fileName,
                            std::string_view key, bool programFolderFirst);

// Deletes the program's per-user folder with everything in it; symbolic
// links inside are removed, never followed (a link in place of the folder
// itself is removed as a link). True when the folder is gone afterwards or
// never existed. A name that is empty, "." or "..", or that holds "/",
// would reach beyond the program's own folder: nothing is deleted and the
// result is false.
bool DeleteConfigFolder(std::string_view programName);

// An INI document that knows the two places. Loading merges into the
// document as TDocINI::LoadFromFile does.
class TConfigSaver : public TDocINI {
 public:
  // SaveToFile into the per-user folder (created when missing) / the
  // program folder. True when the new content is in place.
  bool SaveToConfigFolder(std::string_view fileName, std::string_view programName) const;
  bool SaveToProgramFolder(std::string_view fileName) const;

  // LoadFromFile of the file in that place.
  bool LoadFromConfigFolder(std::string_view fileName, std::string_view programName);
  bool LoadFromProgramFolder(std::string_view fileName);

  // Loads from the program folder and, when that fails, from the per-user
  // folder (the other way round without programFolderFirst); the result is
  // that of the last load tried. A failed load adds nothing, so the second
  // place never merges over the first.
  bool LoadWithPreference(std::string_view fileName, std::string_view programName,
                          bool programFolderFirst);
};

}  // namespace tally
