#pragma once
// MD4 of RFC 1320 (checksum id 5002), 16-byte digest. Padding, length and
// the digest's byte order come from THashMDBase; the 48 steps are written
// out and run on local chaining words across a whole run of blocks.

#include "fileinfo/QKLHashMDBase.h"

namespace tally {

class THashMD4 : public THashMDBase {
 public:
  THashMD4() : THashMDBase(4, 16) {}
  std::string GetName() const override { return "THashMD4"; }

 protected:
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
};

}  // namespace tally
