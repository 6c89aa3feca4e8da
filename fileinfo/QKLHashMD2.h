#pragma once
// MD2 of RFC 1319 (checksum id 5001), 16-byte digest over 16-byte blocks.
// The state and the running checksum are 16 bytes each; the padding appends
// n bytes of value n (1 to 16, so a message that fills its last block gets a
// whole block of sixteen 16s), then the checksum as one more block. The
// checksum step xors the substituted byte into the checksum byte, as the
// RFC's reference code does; a plain assignment, as its prose can be read,
// gives other digests than every other MD2 in use.
//
// MD2 is slow by design: 18 serial passes of 48 table look-ups per block.
// It is offered for old checksum lists, not for speed.

#include "fileinfo/QKLHashBase.h"

namespace tally {

class THashMD2 : public TBlockHash {
 public:
  THashMD2() : TBlockHash(16, 16) {}
  std::string GetName() const override { return "THashMD2"; }
  void Initialize() override;

 protected:
  void Finish() override;
  void TransformBlock(const uint8_t* ABlock) override;
  THashBytes GetResult() override;

 private:
  uint8_t FState[16] = {};
  uint8_t FChecksum[16] = {};
};

}  // namespace tally
