#pragma once
// Targets of link files, for the file list's link column:
// * Windows shortcuts (.lnk): our own parser of the shell-link binary
//   format. The target is the local base path of the link information plus
//   its common path suffix (or the network share name plus the suffix);
//   when the link has no such information, the relative path of its string
//   data, taken from the shortcut's own folder.
// * Internet shortcuts (.url): the URL key of the [InternetShortcut]
//   section.
// * Desktop entries (.desktop) of Type=Link: their URL key.
// * Symbolic links: the target as the link stores it.
//
// A target that is a POSIX path ("/...") is given only while something
// exists there; Windows paths (drive letters, shares) cannot be checked on
// this system and are given as the shortcut stores them. Short (8.3) names
// in old shortcuts are not expanded, and the shell's search for a moved
// target does not exist here.
//
// Every size and offset in a shortcut is untrusted: reads are bounded by
// the bytes present (at most kMaxLinkFileBytes of the file are read), a
// string must end inside its structure, and a damaged shortcut gives an
// empty target. Nothing throws; the routines are reentrant.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tally {

// Link files are read up to this many bytes; the parts we use come first.
inline constexpr size_t kMaxLinkFileBytes = 1024 * 1024;

// Bits of the shell-link header's flags that the parser reads.
enum : uint32_t {
  kShellLinkHasTargetIDList = 0x01,
  kShellLinkHasLinkInfo = 0x02,
  kShellLinkHasName = 0x04,
  kShellLinkHasRelativePath = 0x08,
  kShellLinkHasWorkingDir = 0x10,
  kShellLinkHasArguments = 0x20,
  kShellLinkHasIconLocation = 0x40,
  kShellLinkIsUnicode = 0x80,
  kShellLinkForceNoLinkInfo = 0x100,
};

// What a shortcut file holds, texts in UTF-8 (ANSI strings decoded through
// the process's ANSI code page). Each text is "" when the shortcut lacks it
// or its structure is damaged.
struct TShellLinkData {
  uint32_t Flags = 0;
  std::string LocalBasePath;
  std::string CommonPathSuffix;
  std::string NetName;  // "\\server\share" of a link to a network share
  std::string Name;     // the description
  std::string RelativePath;
  std::string WorkingDir;
  std::string Arguments;
  std::string IconLocation;
};

// Parses the bytes of a shortcut file. False (and AData cleared) when the
// header is not that of a shell link; a damaged part after the header ends
// the parse with what was found before it.
bool ParseShellLink(std::span<const uint8_t> ABytes, TShellLinkData& AData);

// The target a shortcut stores in its link information: local base path
// plus suffix, else share name, "\" and suffix; "" when neither is there or
// the link information is to be ignored.
std::string StoredShellLinkTarget(const TShellLinkData& AData);

// The target of the shortcut file (see the rules above); "" when the file
// is missing, is no shortcut, holds no target, or its POSIX target is gone.
std::string GetShortcutTarget(const std::string& AFileName);

// The URL of an internet shortcut file; "" when the file is missing or the
// section or key is.
std::string GetInternetShortcutURL(const std::string& AFileName);

// The URL of a desktop entry whose Type is Link; "" for other entries.
std::string GetDesktopLinkURL(const std::string& AFileName);

// The target stored in a symbolic link, as it stands (possibly relative);
// "" when the path is no symbolic link.
std::string GetSymbolicLinkTarget(const std::string& AFileName);

}  // namespace tally
