#include "fileinfo/QKLHashRIPEMD.h"

#include <bit>
#include <utility>

namespace tally {

namespace {

// One line of a RIPEMD compression: for each step the message word and the
// rotation, for each round of 16 steps the boolean function and the
// constant. Functions 1 to 5 are those of RIPEMD-128/160 (f1..f5); 6 is the
// majority function of the first RIPEMD.
struct TLine {
  uint8_t R[80];
  uint8_t S[80];
  uint8_t Fn[5];
  uint32_t K[5];
};

enum : uint8_t { kF1 = 1, kF2, kF3, kF4, kF5, kMaj };

// Message word order and rotations of RIPEMD-128/160 (the first four rounds
// serve RIPEMD-128 and -256, all five RIPEMD-160 and -320).
constexpr uint8_t kOrderLeft[80] = {
    0, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    7, 4,  13, 1,  10, 6,  15, 3,  12, 0,  9,  5,  2,  14, 11, 8,
    3, 10, 14, 4,  9,  15, 8,  1,  2,  7,  0,  6,  13, 11, 5,  12,
    1, 9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15, 14, 5,  6,  2,
    4, 0,  5,  9,  7,  12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
constexpr uint8_t kOrderRight[80] = {
    5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12,
    6,  11, 3,  7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,
    15, 5,  1,  3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13,
    8,  6,  4,  1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14,
    12, 15, 10, 4, 1, 5,  8,  7,  6,  2,  13, 14, 0,  3,  9,  11};
constexpr uint8_t kShiftLeft[80] = {
    11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,
    7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,
    11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,
    11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12,
    9,  15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t kShiftRight[80] = {
    8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,
    9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,
    9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,
    15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8,
    8,  5,  12, 9,  12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};

// The first RIPEMD: both lines take the words in one order with one set of
// rotations; they differ in their constants.
constexpr uint8_t kOrder0[48] = {
    0, 1,  2,  3, 4, 5,  6, 7, 8,  9, 10, 11, 12, 13, 14, 15,
    7, 4,  13, 1, 10, 6, 15, 3, 12, 0, 9,  5,  14, 2,  11, 8,
    3, 10, 2,  4, 9, 15, 8, 1, 14, 7, 0,  6,  11, 13, 5,  12};
constexpr uint8_t kShift0[48] = {
    11, 14, 15, 12, 5,  8, 7, 9,  11, 13, 14, 15, 6,  7, 9, 8,
    7,  6,  8,  13, 11, 9, 7, 15, 7,  12, 15, 9,  7,  11, 13, 12,
    11, 13, 14, 7,  14, 9, 13, 15, 6, 8,  13, 6,  12, 5, 7, 5};

constexpr TLine MakeLine(const uint8_t* AOrder, const uint8_t* AShift, int ASteps,
                         std::initializer_list<uint8_t> AFn, std::initializer_list<uint32_t> AK) {
  TLine L{};
  for (int J = 0; J < ASteps; ++J) {
    L.R[J] = AOrder[J];
    L.S[J] = AShift[J];
  }
  int I = 0;
  for (uint8_t F : AFn) L.Fn[I++] = F;
  I = 0;
  for (uint32_t K : AK) L.K[I++] = K;
  return L;
}

constexpr TLine kLine0Left = MakeLine(kOrder0, kShift0, 48, {kF2, kMaj, kF1},
                                      {0, 0x5a827999u, 0x6ed9eba1u});
constexpr TLine kLine0Right = MakeLine(kOrder0, kShift0, 48, {kF2, kMaj, kF1},
                                       {0x50a28be6u, 0, 0x5c4dd124u});
constexpr TLine kLine128Left = MakeLine(kOrderLeft, kShiftLeft, 64, {kF1, kF2, kF3, kF4},
                                        {0, 0x5a827999u, 0x6ed9eba1u, 0x8f1bbcdcu});
constexpr TLine kLine128Right = MakeLine(kOrderRight, kShiftRight, 64, {kF4, kF3, kF2, kF1},
                                         {0x50a28be6u, 0x5c4dd124u, 0x6d703ef3u, 0});
constexpr TLine kLine160Left =
    MakeLine(kOrderLeft, kShiftLeft, 80, {kF1, kF2, kF3, kF4, kF5},
             {0, 0x5a827999u, 0x6ed9eba1u, 0x8f1bbcdcu, 0xa953fd4eu});
constexpr TLine kLine160Right =
    MakeLine(kOrderRight, kShiftRight, 80, {kF5, kF4, kF3, kF2, kF1},
             {0x50a28be6u, 0x5c4dd124u, 0x6d703ef3u, 0x7a6d76e9u, 0});

template <uint8_t Fn>
[[gnu::always_inline]] inline uint32_t F(uint32_t X, uint32_t Y, uint32_t Z) {
  if constexpr (Fn == kF1) return X ^ Y ^ Z;
  else if constexpr (Fn == kF2) return Z ^ (X & (Y ^ Z));  // (X & Y) | (~X & Z)
  else if constexpr (Fn == kF3) return (X | ~Y) ^ Z;
  else if constexpr (Fn == kF4) return Y ^ (Z & (X ^ Y));  // (X & Z) | (Y & ~Z)
  else if constexpr (Fn == kF5) return X ^ (Y | ~Z);
  else return (X & Y) | (Z & (X | Y));                     // majority
}

// Step J of a line on N chaining words. The words are renamed instead of
// moved: step J's A is word (N - J) mod N. Lines of five words add E and
// rotate C by 10, as RIPEMD-160 does.
template <int N, const TLine& L, int J>
[[gnu::always_inline]] inline void Step(uint32_t* V, const uint32_t* X) {
  constexpr int I = J % N;
  constexpr int Round = J / 16;
  uint32_t& A = V[(N - I) % N];
  uint32_t& B = V[(N + 1 - I) % N];
  uint32_t& C = V[(N + 2 - I) % N];
  uint32_t& D = V[(N + 3 - I) % N];
  const uint32_t T = A + F<L.Fn[Round]>(B, C, D) + X[L.R[J]] + L.K[Round];
  if constexpr (N == 4) {
    A = std::rotl(T, L.S[J]);
  } else {
    uint32_t& E = V[(N + 4 - I) % N];
    A = std::rotl(T, L.S[J]) + E;
    C = std::rotl(C, 10);
  }
}

// Steps First to First + Count - 1 of both lines, interleaved: each line
// is one chain of dependent steps, so the two chains run side by side.
template <int N, const TLine& Left, const TLine& Right, int First, size_t... J>
[[gnu::always_inline]] inline void StepsOf(uint32_t* L, uint32_t* R, const uint32_t* X,
                                           std::index_sequence<J...>) {
  ((Step<N, Left, First + static_cast<int>(J)>(L, X),
    Step<N, Right, First + static_cast<int>(J)>(R, X)),
   ...);
}

template <int N, const TLine& Left, const TLine& Right, int First, int Count>
[[gnu::always_inline]] inline void Steps(uint32_t* L, uint32_t* R, const uint32_t* X) {
  StepsOf<N, Left, Right, First>(L, R, X, std::make_index_sequence<Count>{});
}

[[gnu::always_inline]] inline void LoadBlock(uint32_t* X, const uint8_t* P) {
  for (int I = 0; I < 16; ++I) X[I] = LoadLE32(P + 4 * I);
}

// RIPEMD and RIPEMD-128: two 4-word lines over Rounds rounds, combined
// crosswise into the chain.
template <const TLine& Left, const TLine& Right, int Rounds>
void Compress4(uint32_t* H, const uint8_t* P, size_t ACount) {
  uint32_t X[16];
  for (; ACount > 0; --ACount, P += 64) {
    LoadBlock(X, P);
    uint32_t L[4] = {H[0], H[1], H[2], H[3]};
    uint32_t R[4] = {H[0], H[1], H[2], H[3]};
    Steps<4, Left, Right, 0, 16 * Rounds>(L, R, X);
    const uint32_t T = H[1] + L[2] + R[3];
    H[1] = H[2] + L[3] + R[0];
    H[2] = H[3] + L[0] + R[1];
    H[3] = H[0] + L[1] + R[2];
    H[0] = T;
  }
  SecureZero(X, sizeof(X));
}

// One round of both lines of RIPEMD-256 and -320, which keep two chains.
// After round r the lines swap their word r, counted in the renamed words:
// A, B, C, D after the four rounds of RIPEMD-256; for RIPEMD-320 these are
// the words that are B, D, A, C and E when each round ends.
template <int N, const TLine& Left, const TLine& Right, int Round>
[[gnu::always_inline]] inline void RoundAndSwap(uint32_t* L, uint32_t* R, const uint32_t* X) {
  Steps<N, Left, Right, 16 * Round, 16>(L, R, X);
  std::swap(L[Round], R[Round]);
}

}  // namespace

void THashRIPEMD::TransformBlocks(const uint8_t* AData, size_t ACount) {
  Compress4<kLine0Left, kLine0Right, 3>(FState.data(), AData, ACount);
}

void THashRIPEMD128::TransformBlocks(const uint8_t* AData, size_t ACount) {
  Compress4<kLine128Left, kLine128Right, 4>(FState.data(), AData, ACount);
}

void THashRIPEMD160::Initialize() {
  FState[4] = 0xc3d2e1f0u;
  THashMDBase::Initialize();
}

void THashRIPEMD160::TransformBlocks(const uint8_t* P, size_t ACount) {
  uint32_t* H = FState.data();
  uint32_t X[16];
  for (; ACount > 0; --ACount, P += 64) {
    LoadBlock(X, P);
    uint32_t L[5] = {H[0], H[1], H[2], H[3], H[4]};
    uint32_t R[5] = {H[0], H[1], H[2], H[3], H[4]};
    Steps<5, kLine160Left, kLine160Right, 0, 80>(L, R, X);
    const uint32_t T = H[1] + L[2] + R[3];
    H[1] = H[2] + L[3] + R[4];
    H[2] = H[3] + L[4] + R[0];
    H[3] = H[4] + L[0] + R[1];
    H[4] = H[0] + L[1] + R[2];
    H[0] = T;
  }
  SecureZero(X, sizeof(X));
}

void THashRIPEMD256::Initialize() {
  FState[4] = 0x76543210u;
  FState[5] = 0xfedcba98u;
  FState[6] = 0x89abcdefu;
  FState[7] = 0x01234567u;
  THashMDBase::Initialize();
}

void THashRIPEMD256::TransformBlocks(const uint8_t* P, size_t ACount) {
  uint32_t* H = FState.data();
  uint32_t X[16];
  for (; ACount > 0; --ACount, P += 64) {
    LoadBlock(X, P);
    uint32_t L[4] = {H[0], H[1], H[2], H[3]};
    uint32_t R[4] = {H[4], H[5], H[6], H[7]};
    RoundAndSwap<4, kLine128Left, kLine128Right, 0>(L, R, X);
    RoundAndSwap<4, kLine128Left, kLine128Right, 1>(L, R, X);
    RoundAndSwap<4, kLine128Left, kLine128Right, 2>(L, R, X);
    RoundAndSwap<4, kLine128Left, kLine128Right, 3>(L, R, X);
    for (int I = 0; I < 4; ++I) {
      H[I] += L[I];
      H[4 + I] += R[I];
    }
  }
  SecureZero(X, sizeof(X));
}

void THashRIPEMD320::Initialize() {
  FState[4] = 0xc3d2e1f0u;
  FState[5] = 0x76543210u;
  FState[6] = 0xfedcba98u;
  FState[7] = 0x89abcdefu;
  FState[8] = 0x01234567u;
  FState[9] = 0x3c2d1e0fu;
  THashMDBase::Initialize();
}

void THashRIPEMD320::TransformBlocks(const uint8_t* P, size_t ACount) {
  uint32_t* H = FState.data();
  uint32_t X[16];
  for (; ACount > 0; --ACount, P += 64) {
    LoadBlock(X, P);
    uint32_t L[5] = {H[0], H[1], H[2], H[3], H[4]};
    uint32_t R[5] = {H[5], H[6], H[7], H[8], H[9]};
    RoundAndSwap<5, kLine160Left, kLine160Right, 0>(L, R, X);
    RoundAndSwap<5, kLine160Left, kLine160Right, 1>(L, R, X);
    RoundAndSwap<5, kLine160Left, kLine160Right, 2>(L, R, X);
    RoundAndSwap<5, kLine160Left, kLine160Right, 3>(L, R, X);
    RoundAndSwap<5, kLine160Left, kLine160Right, 4>(L, R, X);
    for (int I = 0; I < 5; ++I) {
      H[I] += L[I];
      H[5 + I] += R[I];
    }
  }
  SecureZero(X, sizeof(X));
}

}  // namespace tally
