#include "fileinfo/QKLNumbers.h"

#include <stdexcept>
#include <vector>

#include "core/QKLPaths.h"

namespace tally {

namespace {

constexpr int32_t kMinBase = 2;
constexpr int32_t kMaxBase = 62;  // digits 0-9, A-Z, a-z
constexpr char kEllipsis[] = "...";

bool ValidBase(int32_t ABase) { return ABase >= kMinBase && ABase <= kMaxBase; }

bool IsBlank(char C) { return static_cast<unsigned char>(C) < 33; }

}  // namespace

int32_t DigitValue(char AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'A' && AChar <= 'Z') return AChar - 'A' + 10;
  if (AChar >= 'a' && AChar <= 'z') return AChar - 'a' + 36;
  return 0;
}

std::string DigitChar(int32_t AValue) {
  static constexpr char kAlphabet[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  if (AValue < 0 || AValue >= kMaxBase) return {};
  return std::string(1, kAlphabet[AValue]);
}

TBigNumber::TBigNumber(uint8_t ABase) : FBase(ABase) {
  if (!ValidBase(ABase)) throw std::invalid_argument("TBigNumber: base must be 2..62");
}

void TBigNumber::Normalize() {
  // One carry walk from the lowest digit; the arithmetic is 64-bit so that
  // a digit plus its carry cannot overflow.
  int64_t Carry = 0;
  for (size_t J = 0; J < FDigits.size() || Carry > 0; ++J) {
    if (J == FDigits.size()) FDigits.push_back(0);
    const int64_t V = FDigits[J] + Carry;
    if (V >= FBase) {
      FDigits[J] = static_cast<int32_t>(V % FBase);
      Carry = V / FBase;
    } else {
      FDigits[J] = static_cast<int32_t>(V);
      Carry = 0;
    }
  }
}

void TBigNumber::AddInt(int32_t AValue) {
  if (FDigits.empty())
    FDigits.push_back(AValue);
  else
    FDigits[0] = static_cast<int32_t>(int64_t{FDigits[0]} + AValue);
  AutoNormalizeNow();
}

void TBigNumber::MulInt(int32_t AFactor) {
  if (FAutoNormalize && AFactor >= 0) {
    // Multiply and carry in one pass: the same result as multiplying every
    // digit and normalising, without 32-bit intermediate digits.
    int64_t Carry = 0;
    for (int32_t& D : FDigits) {
      const int64_t V = int64_t{D} * AFactor + Carry;
      if (V >= FBase || V < 0) {
        D = static_cast<int32_t>(V % FBase);
        Carry = V / FBase;
      } else {
        D = static_cast<int32_t>(V);
        Carry = 0;
      }
    }
    while (Carry > 0) {
      FDigits.push_back(static_cast<int32_t>(Carry % FBase));
      Carry /= FBase;
    }
    return;
  }
  for (int32_t& D : FDigits) D = static_cast<int32_t>(int64_t{D} * AFactor);
  AutoNormalizeNow();
}

void TBigNumber::AddDigits(const TIntArray& AOther) {
  if (AOther.size() > FDigits.size()) FDigits.resize(AOther.size(), 0);
  for (size_t I = 0; I < AOther.size(); ++I)
    FDigits[I] = static_cast<int32_t>(int64_t{FDigits[I]} + AOther[I]);
  AutoNormalizeNow();
}

void TBigNumber::SetValue(const std::string& AText, int32_t ATextBase) {
  if (AText.empty()) return;
  size_t First = 0, Last = AText.size();
  while (First < Last && IsBlank(AText[First])) ++First;
  while (Last > First && IsBlank(AText[Last - 1])) --Last;
  const bool AnyCase = ATextBase <= 36;
  const auto ValueAt = [&](size_t I) {
    char C = AText[I];
    if (AnyCase && C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return DigitValue(C);
  };

  if (ATextBase == FBase) {
    TIntArray Digits;
    Digits.reserve(Last - First);
    for (size_t I = Last; I > First; --I) Digits.push_back(ValueAt(I - 1));
    AddDigits(Digits);
    return;
  }
  // Horner's scheme over the characters, most significant first, in this
  // number's base; zeros before the first non-zero digit add no digits.
  TBigNumber Value(FBase);
  for (size_t I = First; I < Last; ++I) {
    const int32_t D = ValueAt(I);
    Value.MulInt(ATextBase);
    if (D != 0 || !Value.FDigits.empty()) Value.AddInt(D);
  }
  AddDigits(Value.FDigits);
}

std::string TBigNumber::ToText() const {
  if (FDigits.empty()) return "0";
  std::string Out;
  Out.reserve(FDigits.size());
  for (size_t I = FDigits.size(); I > 0; --I) Out += DigitChar(FDigits[I - 1]);
  return Out;
}

std::string ConvertNumberBase(const std::string& AText, int32_t AFromBase, int32_t AToBase) {
  if (!ValidBase(AFromBase) || !ValidBase(AToBase)) return {};
  TBigNumber Number(static_cast<uint8_t>(AToBase));
  Number.SetValue(AText, AFromBase);
  return Number.ToText();
}

std::string ShortenPathToWidth(const std::string& APath, const TTextWidthFunction& ATextWidth,
                               int AMaxWidth) {
  const size_t LastDelim = APath.rfind(PathDelim);
  if (LastDelim == std::string::npos || !ATextWidth || ATextWidth(APath) <= AMaxWidth)
    return APath;
  const std::string Name = APath.substr(LastDelim + 1);
  std::string Folders = APath.substr(0, LastDelim + 1);
  // Leading delimiters (the root) stay in front of the ellipsis.
  size_t RootEnd = Folders.find_first_not_of(PathDelim);
  if (RootEnd == std::string::npos) RootEnd = Folders.size();
  const std::string Prefix = Folders.substr(0, RootEnd);
  Folders.erase(0, RootEnd);
  if (Folders.empty()) return Name;

  // Where the folders left over start once the first k are dropped
  // (Starts[k - 1]); the last start is the end, where none is left.
  std::vector<size_t> Starts;
  for (size_t At = 0; At < Folders.size();) {
    const size_t P = Folders.find(PathDelim, At);
    At = P == std::string::npos ? Folders.size() : P + 1;
    Starts.push_back(At);
  }
  const auto CandidateAfter = [&](size_t ADropped) {
    return Prefix + kEllipsis + PathDelim + Folders.substr(Starts[ADropped - 1]) + Name;
  };
  // Fewest folders dropped such that the rest fits. The width only shrinks
  // with every folder dropped, so a binary search finds it: a path of
  // thousands of folders is measured a dozen times, not thousands.
  size_t Fits = Starts.size();
  if (ATextWidth(CandidateAfter(Fits)) > AMaxWidth) return Name;
  size_t TooWide = 0;  // dropping this many does not fit (0: the whole path)
  while (Fits - TooWide > 1) {
    const size_t Middle = TooWide + (Fits - TooWide) / 2;
    if (ATextWidth(CandidateAfter(Middle)) <= AMaxWidth)
      Fits = Middle;
    else
      TooWide = Middle;
  }
  return CandidateAfter(Fits);
}

}  // namespace tally
