/*
 * Computes MD2 over 16-byte blocks, with two 16-byte values carried between blocks: the state and
 * a running checksum. Each block is mixed into the state first, then into the checksum, which
 * depends on the message alone and never on the state. Finish sends the padding and then the
 * checksum through TransformBytes, and GetResult copies out the state, so it has to come after
 * Finish.
 */
#include "fileinfo/QKLHashMD2.h"

#include <array>

namespace tally {

namespace {

// RFC 1319 section 3.2: a permutation of 0..255 made from the digits of pi.
constexpr uint8_t kPiSubst[256] = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,
    98,  167, 5,   243, 192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202,
    30,  155, 87,  60,  253, 212, 224, 22,  103, 66,  111, 24,  138, 23,  229, 18,
    190, 78,  196, 214, 218, 158, 222, 73,  160, 251, 245, 142, 187, 47,  238, 122,
    169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137, 11,  34,  95,  33,
    128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151, 3,
    255, 25,  48,  179, 72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198,
    79,  184, 56,  210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4,   241,
    69,  157, 112, 89,  100, 113, 135, 32,  134, 91,  207, 101, 230, 45,  168, 2,
    27,  96,  37,  173, 174, 176, 185, 246, 28,  70,  97,  105, 52,  64,  126, 15,
    85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249, 206, 186, 197, 234, 38,
    44,  83,  13,  110, 133, 40,  132, 9,   211, 223, 205, 244, 65,  129, 77,  82,
    106, 220, 55,  200, 108, 193, 171, 250, 36,  225, 123, 8,   12,  189, 177, 74,
    120, 136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254, 59,  0,   29,  57,
    242, 239, 183, 14,  102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,
    49,  68,  80,  180, 143, 237, 31,  26,  219, 153, 141, 51,  159, 17,  131, 20};

constexpr bool IsPermutation() {
  std::array<bool, 256> Seen{};
  for (uint8_t V : kPiSubst) {
    // A table of 256 bytes without a repeat must hold every value from 0 to 255, so looking for
    // duplicates is enough.
    if (Seen[V]) return false;
    Seen[V] = true;
  }
  return true;
}
static_assert(IsPermutation(), "the MD2 substitution must be a permutation");

constexpr int kPasses = 18;  // RFC 1319 section 3.4

}  // namespace

void THashMD2::Initialize() {
  std::memset(FState, 0, sizeof(FState));
  std::memset(FChecksum, 0, sizeof(FChecksum));
  TBlockHash::Initialize();
}

void THashMD2::TransformBlock(const uint8_t* ABlock) {
  uint8_t X[48];
  for (int J = 0; J < 16; ++J) {
    X[J] = FState[J];
    X[16 + J] = ABlock[J];
    X[32 + J] = static_cast<uint8_t>(FState[J] ^ ABlock[J]);
  }
  uint8_t T = 0;
  for (int Pass = 0; Pass < kPasses; ++Pass) {
    // T carries each new byte into the next look-up and from one pass to the next, so the 48 steps
    // depend on each other and cannot be reordered.
    for (uint8_t& B : X) T = B ^= kPiSubst[T];
    T = static_cast<uint8_t>(T + Pass);
  }
  // Only the first 16 of the 48 bytes survive as the new state.
  std::memcpy(FState, X, sizeof(FState));

  uint8_t L = FChecksum[15];
  // L is the checksum byte just written. From a zero checksum, a first block byte of 0 looks up
  // entry 0, so checksum byte 0 and L both become 41.
  for (int J = 0; J < 16; ++J) L = FChecksum[J] ^= kPiSubst[ABlock[J] ^ L];
  SecureZero(X, sizeof(X));
}

void THashMD2::Finish() {
  // With 13 bytes buffered N is 3 and three bytes of value 3 follow; with none buffered N is 16.
  const int N = 16 - FBuffer.Pos;  // 1 to 16
  uint8_t Pad[16];
  std::memset(Pad, N, sizeof(Pad));
  // The padding must go in before the checksum is copied, because the checksum covers it too.
  TransformBytes(Pad, static_cast<size_t>(N));
  // The block compression updates the checksum: hash a copy of it.
  uint8_t Checksum[16];
  std::memcpy(Checksum, FChecksum, sizeof(Checksum));
  TransformBytes(Checksum, sizeof(Checksum));
}

THashBytes THashMD2::GetResult() { return THashBytes(FState, FState + 16); }

}  // namespace tally
