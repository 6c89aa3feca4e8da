#pragma once
// Path texts: names and extensions, folder levels, and paths shortened for
// display. Pure text work on UTF-8 paths with "/" as the only folder
// separator ("\" and ":" are ordinary name characters on Linux); nothing
// here touches the file system (see QKLPlatform for that).
//
// The root "/" is a path's level 0 and keeps its slash wherever a routine
// strips a trailing separator, so the folder of "/a.txt" is "/".
// The folder-level routines count separators: "/a/b/c.txt" holds three,
// its levels are "/", "a", "b", and it has depth 2.

#include <string>
#include <string_view>

namespace tally {

// The folder separator of every path the program handles.
inline constexpr char PathDelim = '/';

// The path with one trailing "/" added when it has none ("" stays "").
std::string IncludeTrailingPathDelimiter(std::string_view path);

// The path without its trailing "/"s; the root "/" stays "/".
std::string ExcludeTrailingPathDelimiter(std::string_view path);

// The name after the last "/" without its extension ("archive.tar" for
// "/x/archive.tar.gz"); a name without "." is taken whole; a name whose
// only "." is its first character (".bashrc") gives "".
std::string GetFileNameOnly(std::string_view fileName);

// The characters after the last "." of the name part, case kept ("gz" for
// "archive.tar.gz"); "" when the name has no "." or ends with one. A dot in
// a folder name does not count.
std::string GetFileExtension(std::string_view fileName);

// Whether the file's extension equals `extension`, ignoring dots and ASCII
// case: "JPG", ".jpg" and "jpg" all match "a.Jpg"; "jpeg" does not.
bool HasFileExtension(std::string_view fileName, std::string_view extension);
bool HasEitherFileExtension(std::string_view fileName, std::string_view extension1,
                            std::string_view extension2);

// Splits at the last "/": the folder before it (the root keeps its "/") and
// the name after it. Without a "/" both are empty and the result is false.
bool SplitFolderAndName(std::string_view path, std::string& folder, std::string& name);

// name: the file name without its extension and dot (folder kept);
// extension: GetFileExtension. True when the extension is not empty.
bool SplitFileNameExt(std::string_view fileName, std::string& name, std::string& extension);

// Folder, name and extension of a path whose name part holds a ".". Without
// such a dot all three are empty and the result is false; with a dot but no
// "/" the name is the text before the dot, the folder is empty and the
// result is false. The root keeps its "/" as folder.
bool SplitPathParts(std::string_view path, std::string& folder, std::string& name,
                    std::string& extension);

// One folder of the item's parent folder: level 0 is the root "/" (the
// first folder of a relative path), higher levels count down from it, -1 is
// the parent folder itself, -2 its parent, and so on. For a folder path with
// a trailing "/" the folder itself is not among them. "" beyond the levels.
std::string GetFolderAtLevel(std::string_view path, int level);

// Level 0: the path unchanged. Level n > 0: the path from its n-th "/" on
// (that "/" included), "/" when it has fewer. Level -n: the last n folders
// and the name, from the (n + 1)-th "/" counted from the end; the path
// unchanged when it has too few. For "/a/b/c.txt" level 2 gives "/b/c.txt",
// level -1 "/b/c.txt" and level -2 "/a/b/c.txt".
std::string GetPathFromLevel(std::string_view path, int level);

// Number of "/" in the path minus one, never below 0.
int GetFolderDepth(std::string_view path);

// The path shortened to at most maxLength code points for display: folders
// after the root are replaced by "..." one by one from the front
// ("/.../Projects/file.txt"). A path without "/" or short enough is
// returned unchanged; with no folder left to drop the name alone is given
// (even when it is longer). When even root + ".../" + name is too long, the
// middle of that text is cut out ("..." between its ends), or for
// maxLength 5 or less the name alone is given.
std::string ShortenPath(std::string_view path, int maxLength);

}  // namespace tally
