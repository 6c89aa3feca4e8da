/*
 * Computes SHA-3 digests by running the Keccak sponge over a state of 25 64-bit lanes. Initialize
 * clears the state, TransformBlocks passes whole message blocks to KeccakAbsorb, Finish pads and
 * absorbs what is left in the buffer, and GetResult reads the digest out of the state, so they
 * must run in that order. KeccakAbsorb picks between two builds of one inlined loop, which xors a
 * block into the leading lanes and then permutes.
 */
#include "fileinfo/QKLHashSHA3.h"

#include <array>
#include <bit>

namespace tally {

namespace {

constexpr int kRounds = 24;  // Keccak-f[1600]
// 25 lanes of 8 bytes. The constructor takes twice the digest size off this to get the rate: 32
// bytes give 200 - 64 = 136.
constexpr size_t kStateBytes = 200;

// FIPS 202 algorithm 5: bit t of the LFSR x^8 + x^6 + x^5 + x^4 + 1.
constexpr bool RoundConstantBit(int T) {
  uint8_t R = 1;
  // The bit shifted out stands for x^8, which reduces to x^6 + x^5 + x^4 + 1 = 0x71; the sequence
  // repeats after 255 steps. After 7 steps R is 0x80, and the eighth gives 0x100 ^ 0x71 = 0x171,
  // cut to 0x71, so bit 8 is 1.
  for (int I = 0; I < T % 255; ++I) R = static_cast<uint8_t>((R << 1) ^ ((R & 0x80) ? 0x71 : 0));
  return R & 1;
}

// FIPS 202 algorithm 6: bit 2^j - 1 of round constant i is rc(j + 7i).
constexpr std::array<uint64_t, kRounds> MakeRoundConstants() {
  // For i = 1, bits 7 to 13 of the sequence are 0, 1, 0, 1, 1, 0, 0; the ones at j = 1, 3 and 4
  // set bits 1, 7 and 15, giving 0x8082.
  std::array<uint64_t, kRounds> RC{};
  for (int I = 0; I < kRounds; ++I)
    for (int J = 0; J < 7; ++J)
      if (RoundConstantBit(J + 7 * I)) RC[I] |= uint64_t{1} << ((1 << J) - 1);
  return RC;
}

constexpr std::array<uint64_t, kRounds> kRoundConstants = MakeRoundConstants();
static_assert(kRoundConstants[1] == 0x0000000000008082ull &&
              kRoundConstants[23] == 0x8000000080008008ull);

// memcpy lets P have any alignment; the swap gives big-endian hosts the same lane values.
[[gnu::always_inline]] inline uint64_t LoadLE64(const uint8_t* P) {
  uint64_t V;
  std::memcpy(&V, P, 8);
  return IsLittleEndian ? V : __builtin_bswap64(V);
}

}  // namespace

// One round from the lanes I## into the lanes O##. Lane names: the row
// b, g, k, m, s (y = 0..4), then the column a, e, i, o, u (x = 0..4). Each
// output row takes five lanes through theta and rho, placed by pi, then chi;
// iota on the first lane.
#define KECCAK_CHI(O, R, RC)           \
  O##R##a = B0 ^ (~B1 & B2) ^ (RC);    \
  O##R##e = B1 ^ (~B2 & B3);           \
  O##R##i = B2 ^ (~B3 & B4);           \
  O##R##o = B3 ^ (~B4 & B0);           \
  O##R##u = B4 ^ (~B0 & B1)
#define KECCAK_ROUND(I, O, RC)                                                     \
  {                                                                                \
    const uint64_t Ca = I##ba ^ I##ga ^ I##ka ^ I##ma ^ I##sa;                     \
    const uint64_t Ce = I##be ^ I##ge ^ I##ke ^ I##me ^ I##se;                     \
    const uint64_t Ci = I##bi ^ I##gi ^ I##ki ^ I##mi ^ I##si;                     \
    const uint64_t Co = I##bo ^ I##go ^ I##ko ^ I##mo ^ I##so;                     \
    const uint64_t Cu = I##bu ^ I##gu ^ I##ku ^ I##mu ^ I##su;                     \
    const uint64_t Da = Cu ^ std::rotl(Ce, 1);                                     \
    const uint64_t De = Ca ^ std::rotl(Ci, 1);                                     \
    const uint64_t Di = Ce ^ std::rotl(Co, 1);                                     \
    const uint64_t Do = Ci ^ std::rotl(Cu, 1);                                     \
    const uint64_t Du = Co ^ std::rotl(Ca, 1);                                     \
    uint64_t B0 = I##ba ^ Da, B1 = std::rotl(I##ge ^ De, 44),                      \
             B2 = std::rotl(I##ki ^ Di, 43), B3 = std::rotl(I##mo ^ Do, 21),       \
             B4 = std::rotl(I##su ^ Du, 14);                                       \
    KECCAK_CHI(O, b, RC);                                                          \
    B0 = std::rotl(I##bo ^ Do, 28);                                                \
    B1 = std::rotl(I##gu ^ Du, 20);                                                \
    B2 = std::rotl(I##ka ^ Da, 3);                                                 \
    B3 = std::rotl(I##me ^ De, 45);                                                \
    B4 = std::rotl(I##si ^ Di, 61);                                                \
    KECCAK_CHI(O, g, 0);                                                           \
    B0 = std::rotl(I##be ^ De, 1);                                                 \
    B1 = std::rotl(I##gi ^ Di, 6);                                                 \
    B2 = std::rotl(I##ko ^ Do, 25);                                                \
    B3 = std::rotl(I##mu ^ Du, 8);                                                 \
    B4 = std::rotl(I##sa ^ Da, 18);                                                \
    KECCAK_CHI(O, k, 0);                                                           \
    B0 = std::rotl(I##bu ^ Du, 27);                                                \
    B1 = std::rotl(I##ga ^ Da, 36);                                                \
    B2 = std::rotl(I##ke ^ De, 10);                                                \
    B3 = std::rotl(I##mi ^ Di, 15);                                                \
    B4 = std::rotl(I##so ^ Do, 56);                                                \
    KECCAK_CHI(O, m, 0);                                                           \
    B0 = std::rotl(I##bi ^ Di, 62);                                                \
    B1 = std::rotl(I##go ^ Do, 55);                                                \
    B2 = std::rotl(I##ku ^ Du, 39);                                                \
    B3 = std::rotl(I##ma ^ Da, 41);                                                \
    B4 = std::rotl(I##se ^ De, 2);                                                 \
    KECCAK_CHI(O, s, 0);                                                           \
  }
#define KECCAK_LANES(P) \
  P##ba, P##be, P##bi, P##bo, P##bu, P##ga, P##ge, P##gi, P##go, P##gu, P##ka, P##ke, P##ki, \
      P##ko, P##ku, P##ma, P##me, P##mi, P##mo, P##mu, P##sa, P##se, P##si, P##so, P##su

namespace {

// The permutation on S, with the state in locals: rounds alternate between
// the lanes A.. and E.., so no lane is copied.
[[gnu::always_inline]] inline void KeccakF1600(uint64_t* S) {
  uint64_t Aba = S[0], Abe = S[1], Abi = S[2], Abo = S[3], Abu = S[4];
  uint64_t Aga = S[5], Age = S[6], Agi = S[7], Ago = S[8], Agu = S[9];
  uint64_t Aka = S[10], Ake = S[11], Aki = S[12], Ako = S[13], Aku = S[14];
  uint64_t Ama = S[15], Ame = S[16], Ami = S[17], Amo = S[18], Amu = S[19];
  uint64_t Asa = S[20], Ase = S[21], Asi = S[22], Aso = S[23], Asu = S[24];
  // Left unset: the first round writes all 25 E lanes before the second reads them.
  uint64_t KECCAK_LANES(E);
  // kRounds must be even: a pass does two rounds, reads constants R and R + 1, and leaves the
  // state back in the A lanes for the stores below.
  for (int R = 0; R < kRounds; R += 2) {
    KECCAK_ROUND(A, E, kRoundConstants[R]);
    KECCAK_ROUND(E, A, kRoundConstants[R + 1]);
  }
  S[0] = Aba, S[1] = Abe, S[2] = Abi, S[3] = Abo, S[4] = Abu;
  S[5] = Aga, S[6] = Age, S[7] = Agi, S[8] = Ago, S[9] = Agu;
  S[10] = Aka, S[11] = Ake, S[12] = Aki, S[13] = Ako, S[14] = Aku;
  S[15] = Ama, S[16] = Ame, S[17] = Ami, S[18] = Amo, S[19] = Amu;
  S[20] = Asa, S[21] = Ase, S[22] = Asi, S[23] = Aso, S[24] = Asu;
}

// Forced inline so that the loop and the permutation are compiled inside each caller with its
// target instructions. A count of 0 leaves S unchanged.
[[gnu::always_inline]] inline void Absorb(uint64_t* S, const uint8_t* P, size_t ACount,
                                          size_t ARateBytes) {
  // A rate of 136 gives 17 lanes; the other 8 are the capacity, which input reaches only through
  // the permutation.
  const size_t Lanes = ARateBytes / 8;
  for (; ACount > 0; --ACount, P += ARateBytes) {
    for (size_t I = 0; I < Lanes; ++I) S[I] ^= LoadLE64(P + 8 * I);
    KeccakF1600(S);
  }
}

}  // namespace

#undef KECCAK_CHI
#undef KECCAK_ROUND
#undef KECCAK_LANES

void KeccakAbsorbPortable(uint64_t S[25], const uint8_t* P, size_t ACount, size_t ARateBytes) {
  Absorb(S, P, ACount, ARateBytes);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2,bmi,bmi2"))) void KeccakAbsorbAvx2(uint64_t S[25], const uint8_t* P,
                                                               size_t ACount, size_t ARateBytes) {
  Absorb(S, P, ACount, ARateBytes);
}
#else
void KeccakAbsorbAvx2(uint64_t S[25], const uint8_t* P, size_t ACount, size_t ARateBytes) {
  Absorb(S, P, ACount, ARateBytes);
}
#endif

// The choice is made once per call, not per block, so passing many blocks together spreads its
// cost.
void KeccakAbsorb(uint64_t S[25], const uint8_t* P, size_t ACount, size_t ARateBytes) {
  if (CpuHasAvx2Bmi2() && HashAccelerationEnabled())
    KeccakAbsorbAvx2(S, P, ACount, ARateBytes);
  else
    KeccakAbsorbPortable(S, P, ACount, ARateBytes);
}

// ---------------------------------------------------------------------------
// THashSHA3
// ---------------------------------------------------------------------------

THashSHA3::THashSHA3(int32_t AHashSize)
    : TBlockHash(AHashSize, static_cast<int32_t>(kStateBytes) - 2 * AHashSize),
      FRate(static_cast<int32_t>(kStateBytes) - 2 * AHashSize) {}

void THashSHA3::Initialize() {
  std::memset(FState, 0, sizeof(FState));
  TBlockHash::Initialize();
}

void THashSHA3::TransformBlocks(const uint8_t* AData, size_t ACount) {
  KeccakAbsorb(FState, AData, ACount, static_cast<size_t>(FRate));
}

void THashSHA3::Finish() {
  // The buffer always has room for at least one byte; a single free byte
  // becomes 0x06 ^ 0x80 = 0x86.
  uint8_t* Block = FBuffer.Data.data();
  const size_t Pos = static_cast<size_t>(FBuffer.Pos);
  // Clears stale bytes of earlier input before the padding is set. With rate 136 and Pos 3, byte 3
  // becomes 0x06, bytes 4 to 134 stay 0 and byte 135 becomes 0x80. With Pos 0 the whole block is
  // padding.
  std::memset(Block + Pos, 0, static_cast<size_t>(FRate) - Pos);
  Block[Pos] = kPaddingByte;
  Block[FRate - 1] ^= 0x80;
  FBuffer.Pos = 0;
  TransformBlock(Block);
}

// No further permutation is needed, because the longest digest (64 bytes) is shorter than its rate
// (72). Lanes become bytes before the cut, since a 28-byte digest ends halfway through the fourth
// lane.
THashBytes THashSHA3::GetResult() {
  THashBytes Out(static_cast<size_t>(GetHashSize()));
  uint8_t Bytes[kStateBytes];
  for (int I = 0; I < 25; ++I) StoreLE64(Bytes + 8 * I, FState[I]);
  std::memcpy(Out.data(), Bytes, Out.size());
  SecureZero(Bytes, sizeof(Bytes));
  return Out;
}

}  // namespace tally
