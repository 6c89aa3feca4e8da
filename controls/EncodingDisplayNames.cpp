/*
 * Picks the caption for an encoding or line-break code, looking translated words up with Text at
 * each call and leaving the other codes to the default name functions. No state is kept between
 * calls. The short captions chosen here, such as AUTO and KEEP, are fixed words that do not come
 * from the text table.
 */
#include "controls/EncodingDisplayNames.h"

#include "core/QKLTextFiles.h"
#include "lang/SprResGlobal.h"

namespace tally {

namespace {

// Text ids of the translated words.
constexpr int kTextAutoDetect = 243;
constexpr int kTextKeep = 94;
constexpr int kTextSystemLineBreak = 109;
constexpr int kTextCentralEuropean = 386;
constexpr int kTextCyrillic = 379;
constexpr int kTextWesternEuropean = 387;
constexpr int kTextGreek = 378;

// The code-page name stays untranslated in front, and only the region in brackets depends on the
// language.
std::string WindowsRegion(const char* APrefix, int ATextId) {
  return std::string(APrefix) + " (" + Text(ATextId) + ")";
}

}  // namespace

std::string GetEncodingDisplayNames(int ACode, bool ALongForm) {
  switch (ACode) {
    case kCodeAutoDetect:
      return ALongForm ? Text(kTextAutoDetect) : "AUTO";
    case kCodeKeep:
      return ALongForm ? Text(kTextKeep) : "KEEP";
    default:
      break;
  }
  // Only the long form carries a region, so a short caption of these four pages falls through to
  // the default name below.
  if (ALongForm) {
    switch (ACode) {
      case kCodeWindows1250:
        return WindowsRegion("WINDOWS-1250", kTextCentralEuropean);
      case kCodeWindows1251:
        return WindowsRegion("WINDOWS-1251", kTextCyrillic);
      case kCodeWindows1252:
        return WindowsRegion("WINDOWS-1252", kTextWesternEuropean);
      case kCodeWindows1253:
        return WindowsRegion("WINDOWS-1253", kTextGreek);
      default:
        break;
    }
  }
  return CodePageToDisplayName(ACode, ALongForm);
}

std::string GetLineBreakDisplayNames(int ACode, bool ALongForm) {
  switch (ACode) {
    case kLineBreakAutoDetect:
      return ALongForm ? Text(kTextAutoDetect) : "AUTO";
    case kLineBreakKeep:
      return ALongForm ? Text(kTextKeep) : "KEEP";
    case kLineBreakSystem:
      return ALongForm ? Text(kTextSystemLineBreak) : "SYSTEM";
    default:
      // Binary and the nine breaks have one caption in both forms.
      return LineBreakToDisplayName(ACode, ALongForm);
  }
}

}  // namespace tally
