/*
 * Turns audio values into cell texts: both rate formatters go through one helper and differ only
 * in the unit they pass, channel codes map to fixed names, and a number field is either copied or
 * reduced by OnlyDigits.
 */
#include "fileinfo/QKLAudioValueTexts.h"

#include <charconv>

#include "core/QKLBasic.h"

namespace tally {

namespace {

constexpr std::string_view kBitRateUnit = " kb/s";
constexpr std::string_view kSampleRateUnit = " Hz";

// The decimal digits of the value, then the unit when asked for; one
// allocation at most.
std::string NumberWithUnit(int32_t AValue, bool AShowUnit, std::string_view AUnit) {
  // Sixteen characters cover the whole int32_t range, whose longest text, -2147483648, has 11, so
  // to_chars cannot fail here and only its end pointer is used.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, AValue).ptr;
  const size_t count = static_cast<size_t>(end - digits);
  std::string out;
  out.reserve(count + (AShowUnit ? AUnit.size() : 0));
  out.append(digits, count);
  if (AShowUnit) out.append(AUnit);
  return out;
}

}  // namespace

std::string AudioChannelsToStr(int32_t AChannels) {
  switch (AChannels) {
    case aicMono: return "Mono";
    case aicStereo: return "Stereo";
    case aicMultiChannel: return "MultiChannel";
    case aicUnknown: return "Unknown";
    default: return std::string();
  }
}

std::string FormatBitRate(int32_t ABitRate, bool AShowUnit) {
  return NumberWithUnit(ABitRate, AShowUnit, kBitRateUnit);
}

std::string FormatSampleRate(int32_t ASampleRate, bool AShowUnit) {
  return NumberWithUnit(ASampleRate, AShowUnit, kSampleRateUnit);
}

std::string FormatNumberField(std::string_view AText, bool ADigitsOnly) {
  if (!ADigitsOnly) return std::string(AText);
  return OnlyDigits(AText);
}

}  // namespace tally
