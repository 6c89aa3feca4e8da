#pragma once
// Whirlpool (checksum id 1001), the final version adopted in ISO/IEC
// 10118-3:2004: a 512-bit block cipher W in Miyaguchi-Preneel chaining, 10
// rounds, 64-byte blocks, a 256-bit length field, 64-byte digest. (The two
// earlier versions of the design, with another S-box or diffusion matrix,
// give other digests and are not offered.)
//
// One round of W costs 64 look-ups into eight tables of 256 64-bit words,
// each the S-box combined with one column of the diffusion matrix. The
// tables, the S-box and the round constants are computed at compile time
// from the S-box's mini-boxes, so nothing is built at start-up.

#include "fileinfo/QKLHashBase.h"

namespace tally {

class THashWhirlPool : public TBlockHash {
 public:
  THashWhirlPool() : TBlockHash(64, 64) {}
  std::string GetName() const override { return "THashWhirlPool"; }
  void Initialize() override;

 protected:
  void Finish() override;
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
  THashBytes GetResult() override;

 private:
  uint64_t FState[8] = {};  // the 8 x 8 byte hash matrix, row by row
};

}  // namespace tally
