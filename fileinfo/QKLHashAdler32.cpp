/*
 * Keeps two running sums across TransformBytes calls; TransformFinal packs them into four bytes
 * and resets for the next message.
 */
#include "fileinfo/QKLHashAdler32.h"

#include <algorithm>

namespace tally {

namespace {

constexpr uint32_t kAdlerModulus = 65521;  // largest prime below 2^16
// Bytes between reductions: SumB stays below 2^32 for any bytes.
constexpr size_t kAdlerRun = 3800;

}  // namespace

void THashAdler32::Initialize() {
  // SumA starts at 1, so no input gives 00000001.
  FSumA = 1;
  FSumB = 0;
}

void THashAdler32::TransformBytes(const uint8_t* AData, size_t ALength) {
  if (!AData) return;
  // Both sums enter below 65521, so after a run B is at most 65520 + 3800 * 65520 + 255 * 3800 *
  // 3801 / 2, about 2.09e9.
  uint32_t A = FSumA, B = FSumB;
  while (ALength > 0) {
    size_t N = std::min(kAdlerRun, ALength);
    ALength -= N;
    for (; N >= 8; N -= 8, AData += 8) {
      A += AData[0]; B += A;
      A += AData[1]; B += A;
      A += AData[2]; B += A;
      A += AData[3]; B += A;
      A += AData[4]; B += A;
      A += AData[5]; B += A;
      A += AData[6]; B += A;
      A += AData[7]; B += A;
    }
    for (; N > 0; --N) {
      A += *AData++;
      B += A;
    }
    A %= kAdlerModulus;
    B %= kAdlerModulus;
  }
  FSumA = A;
  FSumB = B;
}

IHashDigest THashAdler32::TransformFinal() {
  const uint32_t V = (FSumB << 16) | FSumA;
  Initialize();
  return THashResult::CreateFromInt32(static_cast<int32_t>(V));
}

}  // namespace tally
