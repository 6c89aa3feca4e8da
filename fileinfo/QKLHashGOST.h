#pragma once
// The hash function of GOST R 34.11-94 (checksum id 3001) with the S-boxes
// of the standard's test parameter set, 32-byte blocks and digest, every
// message and hash word least significant byte first.
//
// Per block: the 256-bit control sum takes the block (a plain 256-bit
// addition; the carry runs through all eight words), then the step function
// mixes the block into the hash: four keys from the hash and the block,
// GOST 28147-89 encryption of the four 64-bit parts of the hash, and the
// linear output transformation. At the end the last block is completed with
// zero bytes, then the bit length and the control sum go through the step
// function. A message whose length is a multiple of 32 bytes (also the
// empty message) gets no zero block.
//
// Not offered: the CryptoPro parameter set, which gives other digests.

#include "fileinfo/QKLHashBase.h"

namespace tally {

class THashGost : public TBlockHash {
 public:
  THashGost() : TBlockHash(32, 32) {}
  std::string GetName() const override { return "THashGost"; }
  void Initialize() override;

 protected:
  void Finish() override;
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
  THashBytes GetResult() override;

 private:
  uint32_t FSum[8] = {};    // control sum; word 0 is the least significant
  uint32_t FState[8] = {};  // the hash value
};

// The step function H := f(H, M) on eight words each (word 0 least
// significant), for tests.
void GostStep(uint32_t AHash[8], const uint32_t AMessage[8]);

}  // namespace tally
