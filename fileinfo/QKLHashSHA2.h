#pragma once
// The SHA-2 digests of FIPS 180-4: SHA-224 (checksum id 7002) and SHA-256
// (7003) on 64-byte blocks of 32-bit words, SHA-384 (7004) and SHA-512
// (7005) on 128-byte blocks of 64-bit words. Each pair shares its base class
// (padding and compression); the subclass gives the starting words and how
// many of the final words make the digest.
//
// SHA-224/256 use the processor's SHA instructions where it has them (chosen
// at run time), else written-out steps. SHA-384/512 are written-out C++
// steps, built for the baseline processor (one block at a time, the
// schedule in 128-bit vectors) and for AVX2 with BMI2 and for AVX-512VL
// (two blocks at a time, both schedules in 256-bit registers), chosen at run
// time. Every path gives the same digests; the compressions are reachable
// directly for tests.

#include "fileinfo/QKLHashBase.h"

namespace tally {

class THashSHA2_256Base : public TBlockHash {
 protected:
  explicit THashSHA2_256Base(int32_t AHashSize) : TBlockHash(AHashSize, 64) {}
  void Finish() override;
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
  // The first AWords state words, most significant byte first.
  THashBytes StateBytes(int AWords) const;

  uint32_t FState[8] = {};
};

class THashSHA2_224 : public THashSHA2_256Base {
 public:
  THashSHA2_224() : THashSHA2_256Base(28) {}
  std::string GetName() const override { return "THashSHA2_224"; }
  void Initialize() override;

 protected:
  THashBytes GetResult() override { return StateBytes(7); }
};

class THashSHA2_256 : public THashSHA2_256Base {
 public:
  THashSHA2_256() : THashSHA2_256Base(32) {}
  std::string GetName() const override { return "THashSHA2_256"; }
  void Initialize() override;

 protected:
  THashBytes GetResult() override { return StateBytes(8); }
};

class THashSHA2_512Base : public TBlockHash {
 protected:
  explicit THashSHA2_512Base(int32_t AHashSize) : TBlockHash(AHashSize, 128) {}
  void Finish() override;
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
  THashBytes StateBytes(int AWords) const;

  uint64_t FState[8] = {};
};

class THashSHA2_384 : public THashSHA2_512Base {
 public:
  THashSHA2_384() : THashSHA2_512Base(48) {}
  std::string GetName() const override { return "THashSHA2_384"; }
  void Initialize() override;

 protected:
  THashBytes GetResult() override { return StateBytes(6); }
};

class THashSHA2_512 : public THashSHA2_512Base {
 public:
  THashSHA2_512() : THashSHA2_512Base(64) {}
  std::string GetName() const override { return "THashSHA2_512"; }
  void Initialize() override;

 protected:
  THashBytes GetResult() override { return StateBytes(8); }
};

// The SHA-256 compression of ACount 64-byte blocks into AState.
void Sha256CompressPortable(uint32_t AState[8], const uint8_t* AData, size_t ACount);
// The same with the SHA instructions; only when CpuHasShaExtensions().
void Sha256CompressShaNi(uint32_t AState[8], const uint8_t* AData, size_t ACount);
// The SHA-512 compression of ACount 128-byte blocks into AState, compiled
// for the baseline processor, for AVX2 with BMI2 and for AVX-512VL;
// Sha512Compress picks.
void Sha512Compress(uint64_t AState[8], const uint8_t* AData, size_t ACount);
void Sha512CompressPortable(uint64_t AState[8], const uint8_t* AData, size_t ACount);
// Only when CpuHasAvx2Bmi2().
void Sha512CompressAvx2(uint64_t AState[8], const uint8_t* AData, size_t ACount);
// Only when CpuHasAvx512Vl().
void Sha512CompressAvx512(uint64_t AState[8], const uint8_t* AData, size_t ACount);

}  // namespace tally
