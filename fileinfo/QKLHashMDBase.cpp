/*
 * Supplies the start values, padding and digest output for hashes with 64-byte blocks and
 * little-endian words, working on the FState that the subclass's compression updates.
 */
#include "fileinfo/QKLHashMDBase.h"

#include <algorithm>

namespace tally {

THashMDBase::THashMDBase(int32_t AStateWords, int32_t AHashSize)
    : TBlockHash(AHashSize, 64), FStateWords(std::clamp(AStateWords, 1, kMaxStateWords)) {}

void THashMDBase::Initialize() {
  static constexpr uint32_t kStart[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  for (int32_t I = 0; I < 4 && I < FStateWords; ++I) FState[static_cast<size_t>(I)] = kStart[I];
  TBlockHash::Initialize();
}

void THashMDBase::Finish() {
  const uint64_t Bits = FProcessedBytes * 8;
  const size_t Pos = static_cast<size_t>(FBuffer.Pos);
  // Leaves room for the 8 count bytes: Pos 55 pads 1 byte and ends at 64, Pos 56 pads 64 and ends
  // at 128.
  const size_t PadLength = Pos < 56 ? 56 - Pos : 120 - Pos;
  uint8_t Pad[128] = {0x80};
  StoreLE64(Pad + PadLength, Bits);
  TransformBytes(Pad, PadLength + 8);
}

THashBytes THashMDBase::GetResult() {
  THashBytes Out(static_cast<size_t>(FStateWords) * 4);
  for (int32_t I = 0; I < FStateWords; ++I)
    StoreLE32(Out.data() + 4 * I, FState[static_cast<size_t>(I)]);
  return Out;
}

}  // namespace tally
