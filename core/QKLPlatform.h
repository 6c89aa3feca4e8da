#pragma once
// The small layer between the program and the operating system: where the
// program lives, its command line, whether a folder exists, and the label of
// the volume that holds a path. Linux only, on POSIX calls and QtCore.
//
// Deliberately thin: short (8.3) path names and programs run from inside ZIP
// archives do not exist on Linux, so those two routines only keep their
// callers' code paths alive. Nothing here shows a dialog or throws.

#include "core/QKLBasic.h"

#include <string>
#include <string_view>

namespace tally {

// The folder of the running executable with a trailing "/"; "" when the
// system cannot tell.
std::string GetProgramFolder();

// Always false on Linux: no program runs from inside a ZIP archive that a
// file manager shows as a folder.
bool IsRunningFromZipArchive();

// The process's command line, the program itself first: QCoreApplication's
// arguments when an application object exists, else /proc/self/cmdline.
TStrArray GetCommandLineParams();

// Whether one of the arguments after the program itself equals the text
// exactly (case-sensitive, whole argument).
bool HasCommandLineParam(std::string_view text);
// The same over a given argument list (element 0 is the program, skipped).
bool HasCommandLineParam(std::string_view text, const TStrArray& params);

// Whether the path names an existing folder (a trailing "/" is ignored; a
// symbolic link to a folder counts). "" gives false.
bool FolderExists(std::string_view path);

// Whether the path names an existing regular file (links followed). ""
// gives false.
bool FileExists(std::string_view path);

// The path unchanged: Linux has no short names.
std::string GetShortPath83(std::string_view path);

// The label of the file system that holds the path (its disk label, as
// QStorageInfo::name() reports it); "" when it has none or the path does not
// exist.
std::string GetDriveVolumeName(std::string_view path);

}  // namespace tally
