#include "fileinfo/QKLHashGOST.h"

#include <array>
#include <bit>

namespace tally {

namespace {

// The test parameter set of GOST R 34.11-94 (RFC 4357: id-GostR3411-94-
// TestParamSet). Row k substitutes nibble k of a 32-bit word, row 0 the
// least significant.
constexpr uint8_t kSBox[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},
    {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},
    {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},
    {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},
    {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12}};

// Table k maps byte k of x to its two substituted nibbles, already in place
// and rotated left by 11: the round function of GOST 28147-89 is the xor of
// the four look-ups.
using TTables = std::array<std::array<uint32_t, 256>, 4>;
constexpr TTables MakeTables() {
  TTables T{};
  for (int K = 0; K < 4; ++K)
    for (unsigned A = 0; A < 16; ++A)
      for (unsigned B = 0; B < 16; ++B) {
        const uint32_t V = (static_cast<uint32_t>(kSBox[2 * K + 1][A]) << 4) | kSBox[2 * K][B];
        T[K][16 * A + B] = std::rotl(V << (8 * K), 11);
      }
  return T;
}

constexpr TTables kTables = MakeTables();

[[gnu::always_inline]] inline uint32_t G(uint32_t X) {
  return kTables[0][X & 0xff] ^ kTables[1][(X >> 8) & 0xff] ^ kTables[2][(X >> 16) & 0xff] ^
         kTables[3][X >> 24];
}

// GOST 28147-89 encryption of the four 64-bit parts of S (words 2i and
// 2i + 1, least significant first) under the keys K[i]: three passes
// forward over each key, one backward, no swap after the last round. Each
// encryption is a chain of dependent rounds, so the four run side by side.
[[gnu::always_inline]] inline void Encrypt4(const uint32_t (*K)[8], uint32_t* S) {
  uint32_t N1[4], N2[4];
  for (int I = 0; I < 4; ++I) {
    N1[I] = S[2 * I];
    N2[I] = S[2 * I + 1];
  }
  const auto Rounds = [&](int J1, int J2) {
#pragma GCC unroll 4
    for (int I = 0; I < 4; ++I) N2[I] ^= G(N1[I] + K[I][J1]);
#pragma GCC unroll 4
    for (int I = 0; I < 4; ++I) N1[I] ^= G(N2[I] + K[I][J2]);
  };
  for (int Pass = 0; Pass < 3; ++Pass) {
#pragma GCC unroll 4
    for (int J = 0; J < 8; J += 2) Rounds(J, J + 1);
  }
#pragma GCC unroll 4
  for (int J = 7; J > 0; J -= 2) Rounds(J, J - 1);
  for (int I = 0; I < 4; ++I) {
    S[2 * I] = N2[I];
    S[2 * I + 1] = N1[I];
  }
}

// A(Y) = (y1 ^ y2) || y4 || y3 || y2 on the 64-bit parts y1 (least
// significant) to y4.
[[gnu::always_inline]] inline void TransformA(uint32_t* Y) {
  const uint32_t Lo = Y[0] ^ Y[2], Hi = Y[1] ^ Y[3];
  for (int I = 0; I < 6; ++I) Y[I] = Y[I + 2];
  Y[6] = Lo;
  Y[7] = Hi;
}

// P: byte i + 4k of the result (k = 0..7, i = 0..3) is byte 8i + k of W.
[[gnu::always_inline]] inline void TransformP(const uint32_t* W, uint32_t* AKey) {
  const auto Byte = [W](int N) { return (W[N >> 2] >> (8 * (N & 3))) & 0xff; };
#pragma GCC unroll 8
  for (int K = 0; K < 8; ++K)
    AKey[K] = Byte(K) | (Byte(K + 8) << 8) | (Byte(K + 16) << 16) | (Byte(K + 24) << 24);
}

// The constant C3 of the key generation (C2 and C4 are zero).
constexpr uint32_t kC3[8] = {0xff00ff00u, 0xff00ff00u, 0x00ff00ffu, 0x00ff00ffu,
                             0x00ffff00u, 0xff0000ffu, 0x000000ffu, 0xff00ffffu};

// psi shifts the sixteen 16-bit parts down by one and puts y1 ^ y2 ^ y3 ^
// y4 ^ y13 ^ y16 on top. It is linear over the parts, so psi^n is a 16 x 16
// bit matrix: part i of psi^n(Y) is the xor of the parts j of Y whose bit j
// is set in row i.
using TPsiMatrix = std::array<uint16_t, 16>;
constexpr TPsiMatrix PsiPower(int N) {
  TPsiMatrix M{};
  for (int I = 0; I < 16; ++I) M[I] = static_cast<uint16_t>(1u << I);
  for (int R = 0; R < N; ++R) {
    const uint16_t Top = M[0] ^ M[1] ^ M[2] ^ M[3] ^ M[12] ^ M[15];
    for (int I = 0; I < 15; ++I) M[I] = M[I + 1];
    M[15] = Top;
  }
  return M;
}

constexpr TPsiMatrix kPsi12 = PsiPower(12);
constexpr TPsiMatrix kPsi61 = PsiPower(61);

template <const TPsiMatrix& M>
[[gnu::always_inline]] inline void ApplyPsi(const uint16_t* In, uint16_t* Out) {
#pragma GCC unroll 16
  for (int I = 0; I < 16; ++I) {
    uint16_t Acc = 0;
#pragma GCC unroll 16
    for (int J = 0; J < 16; ++J)
      if ((M[I] >> J) & 1) Acc ^= In[J];
    Out[I] = Acc;
  }
}

[[gnu::always_inline]] inline void ToParts(const uint32_t* W, uint16_t* Y) {
  for (int I = 0; I < 8; ++I) {
    Y[2 * I] = static_cast<uint16_t>(W[I]);
    Y[2 * I + 1] = static_cast<uint16_t>(W[I] >> 16);
  }
}

}  // namespace

void GostStep(uint32_t H[8], const uint32_t M[8]) {
  // Key generation, then the encryption: S holds the four encrypted parts
  // of H.
  uint32_t U[8], V[8], W[8], Key[4][8], S[8];
  for (int I = 0; I < 8; ++I) {
    U[I] = H[I];
    V[I] = M[I];
    S[I] = H[I];
  }
  for (int Part = 0; Part < 4; ++Part) {
    if (Part > 0) {
      TransformA(U);
      if (Part == 2)
        for (int I = 0; I < 8; ++I) U[I] ^= kC3[I];
      TransformA(V);
      TransformA(V);
    }
    for (int I = 0; I < 8; ++I) W[I] = U[I] ^ V[I];
    TransformP(W, Key[Part]);
  }
  Encrypt4(Key, S);

  // H := psi^61(H ^ psi(M ^ psi^12(S))).
  uint16_t YS[16], YM[16], YH[16], X[16];
  ToParts(S, YS);
  ToParts(M, YM);
  ToParts(H, YH);
  ApplyPsi<kPsi12>(YS, X);
  for (int I = 0; I < 16; ++I) X[I] ^= YM[I];
  const uint16_t Top = X[0] ^ X[1] ^ X[2] ^ X[3] ^ X[12] ^ X[15];
  for (int I = 0; I < 15; ++I) X[I] = static_cast<uint16_t>(X[I + 1] ^ YH[I]);
  X[15] = static_cast<uint16_t>(Top ^ YH[15]);
  ApplyPsi<kPsi61>(X, YH);
  for (int I = 0; I < 8; ++I) H[I] = YH[2 * I] | (static_cast<uint32_t>(YH[2 * I + 1]) << 16);

  SecureZero(U, sizeof(U));
  SecureZero(V, sizeof(V));
  SecureZero(W, sizeof(W));
  SecureZero(Key, sizeof(Key));
  SecureZero(S, sizeof(S));
  SecureZero(YS, sizeof(YS));
  SecureZero(YM, sizeof(YM));
  SecureZero(X, sizeof(X));
}

void THashGost::Initialize() {
  std::memset(FSum, 0, sizeof(FSum));
  std::memset(FState, 0, sizeof(FState));
  TBlockHash::Initialize();
}

void THashGost::TransformBlocks(const uint8_t* P, size_t ACount) {
  uint32_t M[8];
  for (; ACount > 0; --ACount, P += 32) {
    // The control sum is one 256-bit addition: the carry is added exactly,
    // in 64 bits, so a word of FFFFFFFF plus FFFFFFFF plus a carry still
    // carries on.
    uint64_t Carry = 0;
    for (int I = 0; I < 8; ++I) {
      M[I] = LoadLE32(P + 4 * I);
      const uint64_t T = uint64_t{FSum[I]} + M[I] + Carry;
      FSum[I] = static_cast<uint32_t>(T);
      Carry = T >> 32;
    }
    GostStep(FState, M);
  }
  SecureZero(M, sizeof(M));
}

void THashGost::Finish() {
  const uint64_t Bits = FProcessedBytes * 8;
  if (FBuffer.Pos > 0) {
    const uint8_t Zeros[32] = {};
    TransformBytes(Zeros, static_cast<size_t>(32 - FBuffer.Pos));
  }
  const uint32_t Length[8] = {static_cast<uint32_t>(Bits), static_cast<uint32_t>(Bits >> 32)};
  GostStep(FState, Length);
  GostStep(FState, FSum);
}

THashBytes THashGost::GetResult() {
  THashBytes Out(32);
  for (int I = 0; I < 8; ++I) StoreLE32(Out.data() + 4 * I, FState[I]);
  return Out;
}

}  // namespace tally
