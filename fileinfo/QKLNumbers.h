#pragma once
// Big unsigned numbers as digit arrays in a base from 2 to 62, the base
// conversion built on them, and the shortening of a path to a width.
//
// TBigNumber exists for ConvertNumberBase, which shows a digest (upper-case
// hex) in another base such as decimal; inputs are a few hundred characters
// at most, so the digits are plain 32-bit integers and the arithmetic is
// schoolbook. Digit alphabet of every base: 0-9, then A-Z (10..35), then
// a-z (36..61). Bases up to 36 read letters in either case; above 36 case
// matters.
//
// ShortenPathToWidth measures through a function the caller passes, so this
// module needs no widgets; the search progress window gives it its label's
// text width.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/QKLBasic.h"

namespace tally {

// The value of a digit character: 0..61, and 0 for any other character.
int32_t DigitValue(char AChar);
// The character of a digit value 0..61; "" for any other value.
std::string DigitChar(int32_t AValue);

class TBigNumber {
 public:
  // Bases outside 2..62 throw std::invalid_argument.
  explicit TBigNumber(uint8_t ABase);

  // Adds the number written in AText in ATextBase (on a new number: sets
  // it). Characters below 33 at both ends are ignored, other characters
  // outside the alphabet count as 0 and a digit not below ATextBase counts
  // with its value. Bases up to 36 read letters in either case. When
  // ATextBase is the number's own base the characters become digits one by
  // one, so leading zeros are kept.
  void SetValue(const std::string& AText, int32_t ATextBase);
  // Adds a small non-negative integer to the lowest digit (no digits: it
  // becomes the only digit).
  void AddInt(int32_t AValue);
  // Multiplies by a small non-negative integer.
  void MulInt(int32_t AFactor);
  // Adds a digit array of the same base, least significant digit first.
  void AddDigits(const TIntArray& AOther);
  // Carries until every digit is below the base.
  void Normalize();

  // The digits, least significant first; empty for zero.
  TIntArray GetDigits() const { return FDigits; }
  // The digits most significant first, leading zeros included; "0" for no
  // digits.
  std::string ToText() const;
  uint8_t Base() const { return FBase; }
  // When set (the default) every change is followed by Normalize.
  bool AutoNormalize() const { return FAutoNormalize; }
  void SetAutoNormalize(bool AValue) { FAutoNormalize = AValue; }

 private:
  void AutoNormalizeNow() {
    if (FAutoNormalize) Normalize();
  }

  TIntArray FDigits;
  uint8_t FBase;
  bool FAutoNormalize = true;
};

// AText (in AFromBase) written in AToBase. "0" for an empty text or zero;
// "" when either base is outside 2..62. A text in the target base itself
// keeps its leading zeros.
std::string ConvertNumberBase(const std::string& AText, int32_t AFromBase, int32_t AToBase);

// Width in pixels of a text, as the caller's font measures it.
using TTextWidthFunction = std::function<int(const std::string&)>;

// APath itself when it fits AMaxWidth or holds no "/"; otherwise the path
// with leading folders replaced by "..." ("/.../Reports/2019/a.txt"),
// dropping folders until it fits; the bare file name when even "/.../name"
// does not fit (it may still be wider than AMaxWidth).
std::string ShortenPathToWidth(const std::string& APath, const TTextWidthFunction& ATextWidth,
                               int AMaxWidth);

}  // namespace tally
