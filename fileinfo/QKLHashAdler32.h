#pragma once
// Adler-32 of RFC 1950 (checksum id 1000): two running sums modulo 65521,
// the result SumB * 65536 + SumA, most significant byte first. The sums are
// reduced once per run of bytes instead of once per byte.

#include "fileinfo/QKLHashBase.h"

namespace tally {

class THashAdler32 : public THashBase {
 public:
  THashAdler32() : THashBase(4, 1) {}
  std::string GetName() const override { return "THashAdler32"; }
  void Initialize() override;
  void TransformBytes(const uint8_t* AData, size_t ALength) override;
  using THashBase::TransformBytes;
  IHashDigest TransformFinal() override;

 private:
  uint32_t FSumA = 1;
  uint32_t FSumB = 0;
};

}  // namespace tally
