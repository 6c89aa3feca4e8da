#pragma once
// The RIPEMD family (checksum ids 6000 to 6004), all on THashMDBase (64-byte
// blocks, MD4-style padding, chaining words least significant byte first):
//
// - THashRIPEMD: the first RIPEMD of the RIPE project (1992), two parallel
//   lines of three 16-step rounds, 128-bit digest. Superseded by RIPEMD-128
//   and -160 and found weak; offered for old checksum lists.
// - THashRIPEMD128 and THashRIPEMD160 (ISO/IEC 10118-3): two lines of four
//   or five rounds, combined into one chain at the end of each block.
// - THashRIPEMD256 and THashRIPEMD320: the same lines kept as two separate
//   chains that swap one word after every round; twice the digest length of
//   RIPEMD-128 and -160 without a higher security level.
//
// The steps are generated at compile time from the tables of the designers'
// descriptions, so every step runs on local words with constant indexes.

#include "fileinfo/QKLHashMDBase.h"

namespace tally {

class THashRIPEMD : public THashMDBase {
 public:
  THashRIPEMD() : THashMDBase(4, 16) {}
  std::string GetName() const override { return "THashRIPEMD"; }

 protected:
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
};

class THashRIPEMD128 : public THashMDBase {
 public:
  THashRIPEMD128() : THashMDBase(4, 16) {}
  std::string GetName() const override { return "THashRIPEMD128"; }

 protected:
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
};

class THashRIPEMD160 : public THashMDBase {
 public:
  THashRIPEMD160() : THashMDBase(5, 20) {}
  std::string GetName() const override { return "THashRIPEMD160"; }
  void Initialize() override;

 protected:
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
};

class THashRIPEMD256 : public THashMDBase {
 public:
  THashRIPEMD256() : THashMDBase(8, 32) {}
  std::string GetName() const override { return "THashRIPEMD256"; }
  void Initialize() override;

 protected:
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
};

class THashRIPEMD320 : public THashMDBase {
 public:
  THashRIPEMD320() : THashMDBase(10, 40) {}
  std::string GetName() const override { return "THashRIPEMD320"; }
  void Initialize() override;

 protected:
  void TransformBlock(const uint8_t* ABlock) override { TransformBlocks(ABlock, 1); }
  void TransformBlocks(const uint8_t* AData, size_t ACount) override;
};

}  // namespace tally
