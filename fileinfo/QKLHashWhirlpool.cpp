#include "fileinfo/QKLHashWhirlpool.h"

#include <array>
#include <bit>

namespace tally {

namespace {

constexpr int kRounds = 10;
constexpr unsigned kReduction = 0x11d;  // x^8 + x^4 + x^3 + x^2 + 1

// The S-box from its three 4-bit mini-boxes E, E^-1 and R: the high nibble
// through E, the low one through E^-1, both mixed through R.
constexpr std::array<uint8_t, 256> MakeSBox() {
  constexpr uint8_t E[16] = {0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3,
                             0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0};
  constexpr uint8_t R[16] = {0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF,
                             0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0};
  uint8_t EInv[16] = {};
  for (uint8_t I = 0; I < 16; ++I) EInv[E[I]] = I;
  std::array<uint8_t, 256> S{};
  for (unsigned U = 0; U < 256; ++U) {
    const uint8_t A = E[U >> 4], B = EInv[U & 15];
    const uint8_t C = R[A ^ B];
    S[U] = static_cast<uint8_t>((E[A ^ C] << 4) | EInv[B ^ C]);
  }
  return S;
}

constexpr std::array<uint8_t, 256> kSBox = MakeSBox();
// The published table begins 18 23 C6 E8 87 B8 01 4F.
static_assert(kSBox[0] == 0x18 && kSBox[1] == 0x23 && kSBox[2] == 0xC6 && kSBox[3] == 0xE8 &&
              kSBox[4] == 0x87 && kSBox[5] == 0xB8 && kSBox[6] == 0x01 && kSBox[7] == 0x4F);

constexpr uint8_t GfMul(uint8_t A, uint8_t B) {
  unsigned P = 0, X = A;
  for (; B; B >>= 1) {
    if (B & 1) P ^= X;
    X <<= 1;
    if (X & 0x100) X ^= kReduction;
  }
  return static_cast<uint8_t>(P);
}

// C0[x] holds, from its most significant byte, s, s, 4s, s, 8s, 5s, 2s, 9s
// for s = S(x) (the first row of the circulant matrix (1, 1, 4, 1, 8, 5, 2,
// 9)); table k is C0 rotated right by 8k bits.
using TTables = std::array<std::array<uint64_t, 256>, 8>;
constexpr TTables MakeTables() {
  constexpr uint8_t kRow[8] = {1, 1, 4, 1, 8, 5, 2, 9};
  TTables T{};
  for (unsigned X = 0; X < 256; ++X) {
    uint64_t V = 0;
    for (uint8_t M : kRow) V = (V << 8) | GfMul(kSBox[X], M);
    for (int K = 0; K < 8; ++K) T[K][X] = std::rotr(V, 8 * K);
  }
  return T;
}

constexpr TTables kTables = MakeTables();

// Round constant r (1-based) holds S(8(r-1)) .. S(8(r-1)+7), most
// significant byte first; it enters the first row of the key only.
constexpr std::array<uint64_t, kRounds + 1> MakeRoundConstants() {
  std::array<uint64_t, kRounds + 1> RC{};
  for (int R = 1; R <= kRounds; ++R)
    for (int J = 0; J < 8; ++J) RC[R] = (RC[R] << 8) | kSBox[8 * (R - 1) + J];
  return RC;
}

constexpr std::array<uint64_t, kRounds + 1> kRoundConstants = MakeRoundConstants();

// Row I of rho(In): S-box, column shift and diffusion in one step; table k
// takes byte 7 - k of row I - k.
[[gnu::always_inline]] inline uint64_t Rho(const uint64_t* In, int I) {
  const auto Byte = [In, I](int K) {
    return static_cast<uint8_t>(In[(I - K) & 7] >> (56 - 8 * K));
  };
  return kTables[0][Byte(0)] ^ kTables[1][Byte(1)] ^ kTables[2][Byte(2)] ^ kTables[3][Byte(3)] ^
         kTables[4][Byte(4)] ^ kTables[5][Byte(5)] ^ kTables[6][Byte(6)] ^ kTables[7][Byte(7)];
}

}  // namespace

void THashWhirlPool::Initialize() {
  std::memset(FState, 0, sizeof(FState));
  TBlockHash::Initialize();
}

void THashWhirlPool::TransformBlocks(const uint8_t* P, size_t ACount) {
  uint64_t M[8], K[8], L[8], T[8];
  for (; ACount > 0; --ACount, P += 64) {
    for (int I = 0; I < 8; ++I) {
      M[I] = LoadBE64(P + 8 * I);
      K[I] = FState[I];
      L[I] = M[I] ^ K[I];
    }
    for (int R = 1; R <= kRounds; ++R) {
#pragma GCC unroll 8
      for (int I = 0; I < 8; ++I) T[I] = Rho(K, I);
      T[0] ^= kRoundConstants[R];
#pragma GCC unroll 8
      for (int I = 0; I < 8; ++I) K[I] = T[I];
#pragma GCC unroll 8
      for (int I = 0; I < 8; ++I) T[I] = Rho(L, I) ^ K[I];
#pragma GCC unroll 8
      for (int I = 0; I < 8; ++I) L[I] = T[I];
    }
    for (int I = 0; I < 8; ++I) FState[I] ^= L[I] ^ M[I];
  }
  SecureZero(M, sizeof(M));
  SecureZero(K, sizeof(K));
  SecureZero(L, sizeof(L));
  SecureZero(T, sizeof(T));
}

void THashWhirlPool::Finish() {
  const uint64_t Bits = FProcessedBytes * 8;
  const size_t Pos = static_cast<size_t>(FBuffer.Pos);
  // 0x80, zero bytes, then a 32-byte length field: 24 zero bytes and the
  // bit count most significant byte first.
  const size_t PadLength = Pos < 32 ? 64 - Pos : 128 - Pos;
  uint8_t Pad[128] = {0x80};
  StoreBE64(Pad + PadLength - 8, Bits);
  TransformBytes(Pad, PadLength);
}

THashBytes THashWhirlPool::GetResult() {
  THashBytes Out(64);
  for (int I = 0; I < 8; ++I) StoreBE64(Out.data() + 8 * I, FState[I]);
  return Out;
}

}  // namespace tally
