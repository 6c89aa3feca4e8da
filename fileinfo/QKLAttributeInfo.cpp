/*
 * Reads a path's rating and link target into one reusable object. ReadFromFile resets the fields,
 * then fills them from the file system; a false result can still leave the name and a link target
 * set.
 */
#include "fileinfo/QKLAttributeInfo.h"

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"
#include "fileinfo/QKLShellLinks.h"

#include <sys/stat.h>

namespace tally {

TAttributeInfo::TAttributeInfo(const std::string& AFileName, const IRatingSource* ARatingSource)
    : FRatingSource(ARatingSource) {
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TAttributeInfo::Clear() {
  FFileName.clear();
  FLink.clear();
  FRating = 0;
}

bool TAttributeInfo::ReadFromFile(const std::string& AFileName) {
  try {
    Clear();
    FFileName = AFileName;
    // An embedded NUL would end the path early at c_str(), so stat would examine a different file.
    if (AFileName.empty() || AFileName.find('\0') != std::string::npos) return false;
    struct stat St;
    if (::stat(AFileName.c_str(), &St) != 0) {
      // A dangling or looping symbolic link: no file, but the link column
      // still shows where it points.
      FLink = GetSymbolicLinkTarget(AFileName);
      return false;
    }
    // stat follows links, so a link to a folder also stops here, with FLink empty.
    if (S_ISDIR(St.st_mode)) return false;
    const std::string Ext = ASCIIUpperCase(GetFileExtension(AFileName));
    if (IsRatedExtension(Ext))
      FRating = GetShellFileRating(AFileName, FRatingSource ? *FRatingSource : DefaultRatingSource());
    struct stat Lst;
    // Only lstat sees the link itself. It goes first, so a symbolic link named a.lnk gives its own
    // target, not the shortcut's.
    if (::lstat(AFileName.c_str(), &Lst) == 0 && S_ISLNK(Lst.st_mode)) FLink = GetSymbolicLinkTarget(AFileName);
    else if (Ext == "LNK") FLink = GetShortcutTarget(AFileName);
    else if (Ext == "URL") FLink = GetInternetShortcutURL(AFileName);
    else if (Ext == "DESKTOP") FLink = GetDesktopLinkURL(AFileName);
    return true;
  } catch (...) {
    // Out of memory: what was found so far stays.
    return false;
  }
}

}  // namespace tally
