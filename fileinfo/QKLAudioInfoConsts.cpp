/*
 * Checks and converts text bytes, splits file names and rounds doubles for the audio tag readers.
 * One validator measures a single UTF-8 sequence, and both the yes/no check and the repair loop
 * advance by the length it returns, so they agree on what is malformed. Nothing here keeps state
 * between calls; bad input shows in the result as a replacement character, an empty artist or a
 * clamped bound.
 */
#include "fileinfo/QKLAudioInfoConsts.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"

namespace tally {

namespace {

// Length of the well-formed UTF-8 sequence at P (1..4), or 0 when the bytes
// there do not start one.
size_t ValidSequenceLength(const unsigned char* P, size_t ARemaining) {
  const unsigned char C = P[0];
  if (C < 0x80) return 1;
  size_t Len;
  // Bounds for the second byte only, narrowed by some lead bytes. E0 9F BF would spell U+07FF,
  // which fits in two bytes, so after E0 the second byte must be at least A0.
  unsigned char Lo = 0x80, Hi = 0xBF;
  if (C >= 0xC2 && C <= 0xDF) {
    Len = 2;
  } else if (C >= 0xE0 && C <= 0xEF) {
    Len = 3;
    if (C == 0xE0) Lo = 0xA0;
    if (C == 0xED) Hi = 0x9F;  // no surrogates
  } else if (C >= 0xF0 && C <= 0xF4) {
    Len = 4;
    if (C == 0xF0) Lo = 0x90;
    if (C == 0xF4) Hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // Must come before P[1] is read: a sequence cut off by the end of the text counts as malformed.
  if (ARemaining < Len) return 0;
  if (P[1] < Lo || P[1] > Hi) return 0;
  for (size_t K = 2; K < Len; ++K)
    if (P[K] < 0x80 || P[K] > 0xBF) return 0;
  return Len;
}

}  // namespace

bool IsValidUTF8(std::string_view AText) {
  const auto* P = reinterpret_cast<const unsigned char*>(AText.data());
  size_t I = 0;
  while (I < AText.size()) {
    const size_t Len = ValidSequenceLength(P + I, AText.size() - I);
    if (Len == 0) return false;
    I += Len;
  }
  return true;
}

std::string SanitizeUTF8(std::string_view AText) {
  if (IsValidUTF8(AText)) return std::string(AText);
  const auto* P = reinterpret_cast<const unsigned char*>(AText.data());
  std::string Out;
  Out.reserve(AText.size() + 8);
  size_t I = 0;
  while (I < AText.size()) {
    const size_t Len = ValidSequenceLength(P + I, AText.size() - I);
    if (Len == 0) {
      Out += "\xEF\xBF\xBD";
      // Stepping a single byte keeps whatever valid text follows: E2 82 41 becomes two U+FFFD and
      // then "A".
      ++I;
    } else {
      Out.append(AText.data() + I, Len);
      I += Len;
    }
  }
  return Out;
}

std::string UTF16BytesToUTF8(const uint8_t* AData, size_t ACount, bool ABigEndian) {
  std::string Out;
  const size_t Units = ACount / 2;
  Out.reserve(Units);
  for (size_t K = 0; K < Units; ++K) {
    const uint8_t* P = AData + 2 * K;
    const char16_t U = ABigEndian ? char16_t((P[0] << 8) | P[1]) : char16_t(P[0] | (P[1] << 8));
    char32_t CP = U;
    if (U >= 0xD800 && U <= 0xDBFF && K + 1 < Units) {
      const uint8_t* Q = P + 2;
      const char16_t L = ABigEndian ? char16_t((Q[0] << 8) | Q[1]) : char16_t(Q[0] | (Q[1] << 8));
      if (L >= 0xDC00 && L <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra ++K below consumes the low
        // unit.
        CP = 0x10000 + ((char32_t(U) - 0xD800) << 10) + (char32_t(L) - 0xDC00);
        ++K;
      } else {
        // K stays put, so the unit after a lone high surrogate is still decoded by itself.
        CP = 0xFFFD;
      }
    } else if (U >= 0xD800 && U <= 0xDFFF) {
      CP = 0xFFFD;
    }
    UTF8AppendCodePoint(Out, CP);
  }
  return Out;
}

std::string TrimRightBelow33(std::string_view AText) {
  size_t N = AText.size();
  while (N > 0 && static_cast<unsigned char>(AText[N - 1]) < 33) --N;
  return std::string(AText.substr(0, N));
}

bool AudioFileExists(const std::string& AFileName) {
  struct stat St;
  // c_str() ends at the first NUL, so a name with one inside would make stat test a different,
  // shorter path.
  return !AFileName.empty() && AFileName.find('\0') == std::string::npos && ::stat(AFileName.c_str(), &St) == 0 &&
         !S_ISDIR(St.st_mode);
}

std::string AudioBaseName(const std::string& AFileName) { return GetFileNameOnly(AFileName); }

bool SplitArtistTitle(const std::string& ABaseName, std::string& AArtist, std::string& ATitle) {
  const size_t At = ABaseName.find(" - ");
  if (At == std::string::npos) {
    AArtist.clear();
    ATitle = ABaseName;
    return false;
  }
  AArtist = Trim(std::string_view(ABaseName).substr(0, At));
  // 3 is the length of " - ". Later separators stay in the title: "A - B - C" gives "A" and "B -
  // C".
  ATitle = Trim(std::string_view(ABaseName).substr(At + 3));
  return true;
}

int32_t RoundToInt32(double AValue) {
  if (std::isnan(AValue)) return 0;
  const double R = std::nearbyint(AValue);
  // The bounds are tested before the cast because converting an out-of-range double to an integer
  // is undefined.
  if (R >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (R <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(R);
}

int64_t RoundToInt64(double AValue) {
  if (std::isnan(AValue)) return 0;
  const double R = std::nearbyint(AValue);
  // 2^63 is exactly representable; anything at or above it does not fit.
  if (R >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (R <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(R);
}

}  // namespace tally
