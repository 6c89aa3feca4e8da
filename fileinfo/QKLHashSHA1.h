#pragma once
// SHA-0 (FIPS 180) and SHA-1 (FIPS 180-4, checksum id 7001), 20-byte
// digests. THashSHA0 is the base: the two differ only in the message
// schedule (Expand), where SHA-1 rotates every new word left by one bit.
//
// THashSHA1 runs whole runs of blocks at once: with the processor's SHA
// instructions where it has them (chosen at run time), else with written-out
// steps over a rolling 16-word schedule. Both give the same digests; the
// portable one is also reachable directly for tests.

#include "fileinfo/QKLHashBase.h"

namespace tally {

class THashSHA0 : public TBlockHash {
 public:
  THashSHA0() : TBlockHash(20, 64) {}
  std::string GetName() const override { return "THashSHA0"; }
  void Initialize() override;

 protected:
  void Finish() override;
  void TransformBlock(const uint8_t* ABlock) override;
  THashBytes GetResult() override;
  // Fills words 16 to 79 of the schedule from the first 16.
  virtual void Expand(uint32_t* AW);

  uint32_t FState[5] = {};
};

class THashSHA1 : public THashSHA0 {
 public:
  THashSHA1() = default;
  std::string GetName() const override { return "THashSHA1"; }

 protected:
  void Expand(uint32_t* AW) override;
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
};

// The SHA-1 compression of ACount 64-byte blocks into AState.
void Sha1CompressPortable(uint32_t AState[5], const uint8_t* AData, size_t ACount);
// The same with the SHA instructions; only when CpuHasShaExtensions().
void Sha1CompressShaNi(uint32_t AState[5], const uint8_t* AData, size_t ACount);

}  // namespace tally
