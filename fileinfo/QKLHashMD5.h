#pragma once
// MD5 of RFC 1321 (checksum id 5003), 16-byte digest. The 64 steps are
// written out and run on local chaining words across a whole run of blocks,
// reading the message words straight from the caller's bytes.

#include "fileinfo/QKLHashMDBase.h"

namespace tally {

class THashMD5 : public THashMDBase {
 public:
  THashMD5() : THashMDBase(4, 16) {}
  std::string GetName() const override { return "THashMD5"; }

 protected:
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
};

}  // namespace tally
