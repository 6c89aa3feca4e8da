#pragma once
// The SHA-3 digests of FIPS 202 (checksum ids 7006 to 7009): the Keccak
// sponge with the 1600-bit permutation, rate 200 - 2 * digest size bytes
// (144, 136, 104 and 72), and the SHA-3 domain padding 0x06 ... 0x80. The
// subclasses only choose the digest size.
//
// The permutation is written out two rounds at a time on 25 local lanes. It
// is compiled once for the baseline processor and once for processors with
// AVX2, BMI1 and BMI2 (and-not and rotate-without-flags instructions), chosen
// at run time; both give the same digests and are reachable for tests.
//
// Not offered: the original Keccak padding (0x01), SHAKE and other rates.

#include "fileinfo/QKLHashBase.h"

namespace tally {

class THashSHA3 : public TBlockHash {
 public:
  void Initialize() override;

 protected:
  // AHashSize is 28, 32, 48 or 64 bytes.
  explicit THashSHA3(int32_t AHashSize);
  void Finish() override;
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
  THashBytes GetResult() override;

  // The byte placed right after the message: the SHA-3 domain bits 01 and
  // the first bit of the padding.
  static constexpr uint8_t kPaddingByte = 0x06;

  uint64_t FState[25] = {};
  int32_t FRate;  // bytes per block
};

class THashSHA3_224 : public THashSHA3 {
 public:
  THashSHA3_224() : THashSHA3(28) {}
  std::string GetName() const override { return "THashSHA3_224"; }
};

class THashSHA3_256 : public THashSHA3 {
 public:
  THashSHA3_256() : THashSHA3(32) {}
  std::string GetName() const override { return "THashSHA3_256"; }
};

class THashSHA3_384 : public THashSHA3 {
 public:
  THashSHA3_384() : THashSHA3(48) {}
  std::string GetName() const override { return "THashSHA3_384"; }
};

class THashSHA3_512 : public THashSHA3 {
 public:
  THashSHA3_512() : THashSHA3(64) {}
  std::string GetName() const override { return "THashSHA3_512"; }
};

// Xors ACount blocks of ARateBytes (a multiple of 8, at most 200) into the
// state, permuting after each: portable, with AVX2/BMI2 (only when
// CpuHasAvx2Bmi2()), and the choice between the two.
void KeccakAbsorbPortable(uint64_t AState[25], const uint8_t* AData, size_t ACount,
                          size_t ARateBytes);
void KeccakAbsorbAvx2(uint64_t AState[25], const uint8_t* AData, size_t ACount,
                      size_t ARateBytes);
void KeccakAbsorb(uint64_t AState[25], const uint8_t* AData, size_t ACount, size_t ARateBytes);

}  // namespace tally
