/*
 * Folds 64-byte blocks into the four-word MD4 state. The words are loaded into locals once, run
 * through three rounds of sixteen steps per block, and are stored back after the last block, so
 * FState is stale while the loop runs. With a count of zero the state is written back unchanged.
 */
#include "fileinfo/QKLHashMD4.h"

#include <bit>

namespace tally {

namespace {

constexpr uint32_t kRound2 = 0x5a827999u;  // square root of 2
constexpr uint32_t kRound3 = 0x6ed9eba1u;  // square root of 3

}  // namespace

// Bitwise choice: where a bit of B is 1 the result takes C, where it is 0 it takes D. The macros
// read the local X by name and expand to two statements, so they need braces under an if or a
// loop.
#define MD4_F(A, B, C, D, K, S)                 \
  A += ((((C) ^ (D)) & (B)) ^ (D)) + X[K];      \
  A = std::rotl(A, S)
// Bitwise majority: a result bit is 1 when at least two of B, C and D have it set.
#define MD4_G(A, B, C, D, K, S)                                      \
  A += (((B) & (C)) | ((D) & ((B) | (C)))) + X[K] + kRound2;         \
  A = std::rotl(A, S)
#define MD4_H(A, B, C, D, K, S)                 \
  A += ((B) ^ (C) ^ (D)) + X[K] + kRound3;      \
  A = std::rotl(A, S)

void THashMD4::TransformBlocks(const uint8_t* P, size_t ACount) {
  uint32_t A = FState[0], B = FState[1], C = FState[2], D = FState[3];
  uint32_t X[16];
  for (; ACount > 0; --ACount, P += 64) {
    for (int I = 0; I < 16; ++I) X[I] = LoadLE32(P + 4 * I);
    // Kept for the additions after the rounds.
    const uint32_t A0 = A, B0 = B, C0 = C, D0 = D;

    // The roles rotate instead of the values, so four steps update A, D, C and B once each.
    MD4_F(A, B, C, D, 0, 3);
    MD4_F(D, A, B, C, 1, 7);
    MD4_F(C, D, A, B, 2, 11);
    MD4_F(B, C, D, A, 3, 19);
    MD4_F(A, B, C, D, 4, 3);
    MD4_F(D, A, B, C, 5, 7);
    MD4_F(C, D, A, B, 6, 11);
    MD4_F(B, C, D, A, 7, 19);
    MD4_F(A, B, C, D, 8, 3);
    MD4_F(D, A, B, C, 9, 7);
    MD4_F(C, D, A, B, 10, 11);
    MD4_F(B, C, D, A, 11, 19);
    MD4_F(A, B, C, D, 12, 3);
    MD4_F(D, A, B, C, 13, 7);
    MD4_F(C, D, A, B, 14, 11);
    MD4_F(B, C, D, A, 15, 19);

    // Round 2 takes the message words by columns: 0, 4, 8, 12, then 1, 5, 9, 13.
    MD4_G(A, B, C, D, 0, 3);
    MD4_G(D, A, B, C, 4, 5);
    MD4_G(C, D, A, B, 8, 9);
    MD4_G(B, C, D, A, 12, 13);
    MD4_G(A, B, C, D, 1, 3);
    MD4_G(D, A, B, C, 5, 5);
    MD4_G(C, D, A, B, 9, 9);
    MD4_G(B, C, D, A, 13, 13);
    MD4_G(A, B, C, D, 2, 3);
    MD4_G(D, A, B, C, 6, 5);
    MD4_G(C, D, A, B, 10, 9);
    MD4_G(B, C, D, A, 14, 13);
    MD4_G(A, B, C, D, 3, 3);
    MD4_G(D, A, B, C, 7, 5);
    MD4_G(C, D, A, B, 11, 9);
    MD4_G(B, C, D, A, 15, 13);

    // Round 3 takes the words in bit-reversed order: step 1 (0001) uses word 8 (1000).
    MD4_H(A, B, C, D, 0, 3);
    MD4_H(D, A, B, C, 8, 9);
    MD4_H(C, D, A, B, 4, 11);
    MD4_H(B, C, D, A, 12, 15);
    MD4_H(A, B, C, D, 2, 3);
    MD4_H(D, A, B, C, 10, 9);
    MD4_H(C, D, A, B, 6, 11);
    MD4_H(B, C, D, A, 14, 15);
    MD4_H(A, B, C, D, 1, 3);
    MD4_H(D, A, B, C, 9, 9);
    MD4_H(C, D, A, B, 5, 11);
    MD4_H(B, C, D, A, 13, 15);
    MD4_H(A, B, C, D, 3, 3);
    MD4_H(D, A, B, C, 11, 9);
    MD4_H(C, D, A, B, 7, 11);
    MD4_H(B, C, D, A, 15, 15);

    // Adding the saved words, modulo 2^32, keeps the block step from being run backwards.
    A += A0;
    B += B0;
    C += C0;
    D += D0;
  }
  FState[0] = A;
  FState[1] = B;
  FState[2] = C;
  FState[3] = D;
  SecureZero(X, sizeof(X));
}

#undef MD4_F
#undef MD4_G
#undef MD4_H

}  // namespace tally
