#pragma once
// THashMDBase: the common part of MD4, MD5 and the RIPEMD family. It keeps
// up to ten 32-bit chaining words, starts them with the four common values
// (subclasses with more words set those first), pads the message with 0x80,
// zero bytes and the 64-bit bit count least significant byte first, and
// gives the chaining words least significant byte first as the digest. The
// compression function is the subclass's.

#include "fileinfo/QKLHashBase.h"

#include <array>

namespace tally {

class THashMDBase : public TBlockHash {
 public:
  void Initialize() override;

 protected:
  // AStateWords from 1 to kMaxStateWords; the block size is 64.
  THashMDBase(int32_t AStateWords, int32_t AHashSize);
  void Finish() override;
  THashBytes GetResult() override;

  // RIPEMD-320 has the most chaining words.
  static constexpr int32_t kMaxStateWords = 10;
  std::array<uint32_t, kMaxStateWords> FState{};
  int32_t FStateWords;
};

}  // namespace tally
