/*
 * Builds paths into the per-user folder and the program folder and moves text files, single values
 * and INI documents between them and memory. GetConfigFolder is the common base for the per-user
 * side, and GetProgramFolder for the portable side; Join adds the file name to a folder that
 * already ends in a delimiter. Value readers fetch the whole text first and then search it with
 * ValueOfFirstLine. No path is cached, so a changed environment takes effect at the next call.
 */
#include "core/QKLConfig.h"

#include "core/QKLPaths.h"
#include "core/QKLPlatform.h"
#include "core/QKLTextFiles.h"

#include <QDir>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tally {

namespace {

namespace fs = std::filesystem;

// The folder that holds the per-user configuration folders of all
// programs, without trailing "/". Relative or empty values of the variable
// are ignored, as the freedesktop base-directory rules ask.
std::string UserConfigRoot() {
  // The test of the first character also covers an empty value, whose first character is the
  // terminating zero.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == PathDelim) return ExcludeTrailingPathDelimiter(xdg);
  return ExcludeTrailingPathDelimiter(QDir::homePath().toStdString()) + "/.config";
}

std::string Join(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += name;
  return path;
}

// The "=" is part of the compared prefix, so the key "Lang" does not match "Language=de". The
// value keeps later equals signs: "Lang=de=AT" gives "de=AT". The search ends at the first match
// even when its value is empty.
std::string ValueOfFirstLine(const std::string& text, std::string_view key) {
  if (text.empty()) return "";
  std::string start(key);
  start += '=';
  for (const std::string& line : TextToLines(text)) {
    if (line.starts_with(start)) return line.substr(line.find('=') + 1);
  }
  return "";
}

// Success is judged by looking at the folder again, not by the error code, so a folder that
// another process creates in the meantime counts as made.
bool MakeFolder(const std::string& folder) {
  if (FolderExists(folder)) return true;
  std::error_code ec;
  fs::create_directories(ExcludeTrailingPathDelimiter(folder), ec);
  return FolderExists(folder);
}

// An embedded zero character is refused because system calls end a path there: the name "a", zero,
// "b" would address the folder "a".
bool ReachesOutside(std::string_view programName) {
  return programName.empty() || programName == "." || programName == ".." ||
         programName.find(PathDelim) != std::string_view::npos ||
         programName.find('\0') != std::string_view::npos;
}

// Whether nothing, not even a dangling link, is at the path; a path that
// cannot be looked at counts as still there.
bool IsGone(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}

}  // namespace

std::string GetConfigFolder(std::string_view programName) {
  std::string folder = UserConfigRoot();
  folder += PathDelim;
  folder += kConfigMakerFolder;
  folder += PathDelim;
  folder += programName;
  return IncludeTrailingPathDelimiter(folder);
}

bool SaveConfigTextFile(std::string_view programName, std::string_view fileName,
                        const std::string& text) {
  // An empty program name would make GetConfigFolder return the folder shared by all programs, so
  // it is refused before anything is created.
  if (programName.empty() || fileName.empty()) return false;
  const std::string folder = GetConfigFolder(programName);
  if (!MakeFolder(folder)) return false;
  return WriteTextFile(text, Join(folder, fileName), kCodeASCII, false, false);
}

bool SavePortableTextFile(std::string_view fileName, const std::string& text) {
  const std::string folder = GetProgramFolder();
  // An empty folder must stop here: Join would then yield the bare file name, which the system
  // resolves against the current directory.
  if (folder.empty() || fileName.empty() || text.empty()) return false;
  return WriteTextFile(text, Join(folder, fileName), kCodeASCII, false, false);
}

std::string ReadConfigTextFile(std::string_view programName, std::string_view fileName) {
  if (programName.empty() || fileName.empty()) return "";
  return ReadTextFile(Join(GetConfigFolder(programName), fileName));
}

std::string ReadPortableTextFile(std::string_view fileName) {
  const std::string folder = GetProgramFolder();
  if (folder.empty() || fileName.empty()) return "";
  return ReadTextFile(Join(folder, fileName));
}

std::string ReadConfigFolderValue(std::string_view programName, std::string_view fileName,
                                  std::string_view key) {
  if (key.empty()) return "";
  return ValueOfFirstLine(ReadConfigTextFile(programName, fileName), key);
}

std::string ReadPortableValue(std::string_view fileName, std::string_view key) {
  if (key.empty()) return "";
  return ValueOfFirstLine(ReadPortableTextFile(fileName), key);
}

std::string ReadConfigValue(std::string_view programName, std::string_view fileName,
                            std::string_view key, bool programFolderFirst) {
  std::string value = programFolderFirst ? ReadPortableValue(fileName, key)
                                         : ReadConfigFolderValue(programName, fileName, key);
  // A line "key=" in the preferred place yields "" and therefore falls through to the other place,
  // just like a missing file.
  if (!value.empty()) return value;
  return programFolderFirst ? ReadConfigFolderValue(programName, fileName, key)
                            : ReadPortableValue(fileName, key);
}

bool DeleteConfigFolder(std::string_view programName) {
  if (ReachesOutside(programName)) return false;
  // The trailing delimiter has to go: a path ending in "/" makes the system follow a link at that
  // position, and the link's target would be examined instead of the link.
  const fs::path folder(ExcludeTrailingPathDelimiter(GetConfigFolder(programName)));
  // symlink_status and remove_all look at links themselves and never walk
  // into what they point to.
  if (IsGone(folder)) return true;
  std::error_code ec;
  fs::remove_all(folder, ec);
  // The final state decides, not the error code. If some entries could not be removed, the folder
  // still exists and the result is false, although other entries may already be gone.
  return IsGone(folder);
}

// ---------------------------------------------------------------------------
// TConfigSaver
// ---------------------------------------------------------------------------

bool TConfigSaver::SaveToConfigFolder(std::string_view fileName,
                                      std::string_view programName) const {
  if (fileName.empty()) return false;
  return SaveToFile(Join(GetConfigFolder(programName), fileName));
}

bool TConfigSaver::SaveToProgramFolder(std::string_view fileName) const {
  const std::string folder = GetProgramFolder();
  if (folder.empty() || fileName.empty()) return false;
  return SaveToFile(Join(folder, fileName));
}

bool TConfigSaver::LoadFromConfigFolder(std::string_view fileName, std::string_view programName) {
  if (fileName.empty()) return false;
  return LoadFromFile(Join(GetConfigFolder(programName), fileName));
}

bool TConfigSaver::LoadFromProgramFolder(std::string_view fileName) {
  const std::string folder = GetProgramFolder();
  if (folder.empty() || fileName.empty()) return false;
  return LoadFromFile(Join(folder, fileName));
}

bool TConfigSaver::LoadWithPreference(std::string_view fileName, std::string_view programName,
                                      bool programFolderFirst) {
  if (programFolderFirst) {
    // The || runs the second load only after the first has failed, which keeps the two files from
    // being merged.
    return LoadFromProgramFolder(fileName) || LoadFromConfigFolder(fileName, programName);
  }
  return LoadFromConfigFolder(fileName, programName) || LoadFromProgramFolder(fileName);
}

}  // namespace tally
