/*
 * Turns a half-star number kept in an extended attribute into 0 to 5 stars. GetShellFileRating
 * asks the source for a shell-scale value, which the xattr source builds through
 * HalfStarsToShellRating, and ShellRatingToStars maps it back. A missing, unreadable or malformed
 * value ends as 0.
 */
#include "fileinfo/QKLShellRating.h"

#include <array>

#include <sys/xattr.h>

namespace tally {

namespace {

constexpr int32_t kMaxHalfStars = 10;     // the attribute's scale ends here
constexpr size_t kMaxAttributeBytes = 16;  // a half-star number is two digits; room for blanks

// The shell's value of 1..5 stars, as its own rating dialog stores them.
constexpr std::array<int32_t, 6> kShellValueOfStars = {0, 1, 25, 50, 75, 99};

}  // namespace

int32_t TXattrRatingSource::ShellRating(const std::string& AFileName) const {
  if (AFileName.empty() || AFileName.find('\0') != std::string::npos) return 0;
  char Buf[kMaxAttributeBytes];
  // A value longer than the buffer makes the call fail with ERANGE, so it counts as no rating
  // instead of being cut.
  const ssize_t N = ::getxattr(AFileName.c_str(), kRatingAttributeName, Buf, sizeof Buf);
  if (N <= 0) return 0;
  // Decimal digits, blanks and a final NUL around them allowed.
  size_t I = 0;
  const size_t End = static_cast<size_t>(N);
  while (I < End && Buf[I] == ' ') ++I;
  int32_t Value = 0;
  size_t Digits = 0;
  for (; I < End && Buf[I] >= '0' && Buf[I] <= '9'; ++I, ++Digits) {
    // Once above 10, Value stops growing, so it peaks at 109 and a long digit run cannot overflow;
    // the remaining digits are still consumed.
    if (Value <= kMaxHalfStars) Value = Value * 10 + (Buf[I] - '0');
  }
  while (I < End && (Buf[I] == ' ' || Buf[I] == '\n' || Buf[I] == '\0')) ++I;
  // Leftover bytes reject the whole value: "7.5" gives 0, not 7.
  if (Digits == 0 || I != End) return 0;
  return HalfStarsToShellRating(Value);
}

int32_t HalfStarsToShellRating(int32_t AHalfStars) {
  if (AHalfStars <= 0) return 0;
  if (AHalfStars > kMaxHalfStars) AHalfStars = kMaxHalfStars;
  // The clamps keep the index within 1..5; 7 half stars give index 4, hence 75.
  return kShellValueOfStars[static_cast<size_t>((AHalfStars + 1) / 2)];
}

int32_t ShellRatingToStars(int32_t AShellRating) {
  if (AShellRating <= 0) return 0;
  if (AShellRating <= 11) return 1;
  if (AShellRating <= 35) return 2;
  if (AShellRating <= 66) return 3;
  if (AShellRating <= 85) return 4;
  return 5;
}

const IRatingSource& DefaultRatingSource() {
  static const TXattrRatingSource Source;
  return Source;
}

int32_t GetShellFileRating(const std::string& AFileName, const IRatingSource& ASource) {
  return ShellRatingToStars(ASource.ShellRating(AFileName));
}

bool IsRatedExtension(std::string_view AUpperExtension) {
  static constexpr std::string_view kRated[] = {"WMV", "WMA", "TIFF", "TIF", "MP4", "MP3",
                                                "MOV", "M4A", "JPG",  "JFIF", "AVI"};
  for (std::string_view E : kRated)
    if (E == AUpperExtension) return true;
  return false;
}

}  // namespace tally
