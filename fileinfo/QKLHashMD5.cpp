/*
 * Folds runs of 64-byte blocks into the four MD5 chaining words. THashMDBase sets the start
 * values, pads the message and turns FState into the digest, so FState carries the hash from one
 * call to the next. Within a call the words stay in locals, and the blocks must arrive in message
 * order because each one starts from the result of the one before.
 */
#include "fileinfo/QKLHashMD5.h"

#include <bit>

namespace tally {

namespace {

// The four round functions; G is written as a sum of disjoint terms so that
// its halves can be added independently.
#define MD5_F(A, B, C, D, M, K, S)                  \
  A += ((((C) ^ (D)) & (B)) ^ (D)) + (M) + (K);     \
  A = std::rotl(A, S) + (B)
// The two masks share no bit, since one needs D clear and the other D set, so adding them equals
// OR-ing them. With B=1100, C=0110, D=1010 the terms are 0100 and 1000, giving 1100.
#define MD5_G(A, B, C, D, M, K, S)                  \
  A += ((~(D)) & (C)) + (M) + (K) + ((D) & (B));    \
  A = std::rotl(A, S) + (B)
#define MD5_H(A, B, C, D, M, K, S)                  \
  A += ((B) ^ (C) ^ (D)) + (M) + (K);               \
  A = std::rotl(A, S) + (B)
#define MD5_I(A, B, C, D, M, K, S)                  \
  A += ((C) ^ ((B) | ~(D))) + (M) + (K);            \
  A = std::rotl(A, S) + (B)

}  // namespace

// P must point at ACount * 64 readable bytes; a count of zero writes FState back unchanged.
void THashMD5::TransformBlocks(const uint8_t* P, size_t ACount) {
  uint32_t A = FState[0], B = FState[1], C = FState[2], D = FState[3];
  for (; ACount > 0; --ACount, P += 64) {
    // The lambda copies P, so it has to be created anew for each block; made outside the loop it
    // would keep reading the first block.
    const auto M = [P](int I) { return LoadLE32(P + 4 * I); };
    const uint32_t A0 = A, B0 = B, C0 = C, D0 = D;

    // The first argument is the word being updated. The names shift by one place per step and are
    // home again after four.
    MD5_F(A, B, C, D, M(0), 0xd76aa478u, 7);
    MD5_F(D, A, B, C, M(1), 0xe8c7b756u, 12);
    MD5_F(C, D, A, B, M(2), 0x242070dbu, 17);
    MD5_F(B, C, D, A, M(3), 0xc1bdceeeu, 22);
    MD5_F(A, B, C, D, M(4), 0xf57c0fafu, 7);
    MD5_F(D, A, B, C, M(5), 0x4787c62au, 12);
    MD5_F(C, D, A, B, M(6), 0xa8304613u, 17);
    MD5_F(B, C, D, A, M(7), 0xfd469501u, 22);
    MD5_F(A, B, C, D, M(8), 0x698098d8u, 7);
    MD5_F(D, A, B, C, M(9), 0x8b44f7afu, 12);
    MD5_F(C, D, A, B, M(10), 0xffff5bb1u, 17);
    MD5_F(B, C, D, A, M(11), 0x895cd7beu, 22);
    MD5_F(A, B, C, D, M(12), 0x6b901122u, 7);
    MD5_F(D, A, B, C, M(13), 0xfd987193u, 12);
    MD5_F(C, D, A, B, M(14), 0xa679438eu, 17);
    MD5_F(B, C, D, A, M(15), 0x49b40821u, 22);

    // Here the message index advances by 5 modulo 16: 1, 6, 11, 0.
    MD5_G(A, B, C, D, M(1), 0xf61e2562u, 5);
    MD5_G(D, A, B, C, M(6), 0xc040b340u, 9);
    MD5_G(C, D, A, B, M(11), 0x265e5a51u, 14);
    MD5_G(B, C, D, A, M(0), 0xe9b6c7aau, 20);
    MD5_G(A, B, C, D, M(5), 0xd62f105du, 5);
    MD5_G(D, A, B, C, M(10), 0x02441453u, 9);
    MD5_G(C, D, A, B, M(15), 0xd8a1e681u, 14);
    MD5_G(B, C, D, A, M(4), 0xe7d3fbc8u, 20);
    MD5_G(A, B, C, D, M(9), 0x21e1cde6u, 5);
    MD5_G(D, A, B, C, M(14), 0xc33707d6u, 9);
    MD5_G(C, D, A, B, M(3), 0xf4d50d87u, 14);
    MD5_G(B, C, D, A, M(8), 0x455a14edu, 20);
    MD5_G(A, B, C, D, M(13), 0xa9e3e905u, 5);
    MD5_G(D, A, B, C, M(2), 0xfcefa3f8u, 9);
    MD5_G(C, D, A, B, M(7), 0x676f02d9u, 14);
    MD5_G(B, C, D, A, M(12), 0x8d2a4c8au, 20);

    // The index now advances by 3 from 5: 5, 8, 11, 14.
    MD5_H(A, B, C, D, M(5), 0xfffa3942u, 4);
    MD5_H(D, A, B, C, M(8), 0x8771f681u, 11);
    MD5_H(C, D, A, B, M(11), 0x6d9d6122u, 16);
    MD5_H(B, C, D, A, M(14), 0xfde5380cu, 23);
    MD5_H(A, B, C, D, M(1), 0xa4beea44u, 4);
    MD5_H(D, A, B, C, M(4), 0x4bdecfa9u, 11);
    MD5_H(C, D, A, B, M(7), 0xf6bb4b60u, 16);
    MD5_H(B, C, D, A, M(10), 0xbebfbc70u, 23);
    MD5_H(A, B, C, D, M(13), 0x289b7ec6u, 4);
    MD5_H(D, A, B, C, M(0), 0xeaa127fau, 11);
    MD5_H(C, D, A, B, M(3), 0xd4ef3085u, 16);
    MD5_H(B, C, D, A, M(6), 0x04881d05u, 23);
    MD5_H(A, B, C, D, M(9), 0xd9d4d039u, 4);
    MD5_H(D, A, B, C, M(12), 0xe6db99e5u, 11);
    MD5_H(C, D, A, B, M(15), 0x1fa27cf8u, 16);
    MD5_H(B, C, D, A, M(2), 0xc4ac5665u, 23);

    // The last round advances by 7 from 0: 0, 7, 14, 5.
    MD5_I(A, B, C, D, M(0), 0xf4292244u, 6);
    MD5_I(D, A, B, C, M(7), 0x432aff97u, 10);
    MD5_I(C, D, A, B, M(14), 0xab9423a7u, 15);
    MD5_I(B, C, D, A, M(5), 0xfc93a039u, 21);
    MD5_I(A, B, C, D, M(12), 0x655b59c3u, 6);
    MD5_I(D, A, B, C, M(3), 0x8f0ccc92u, 10);
    MD5_I(C, D, A, B, M(10), 0xffeff47du, 15);
    MD5_I(B, C, D, A, M(1), 0x85845dd1u, 21);
    MD5_I(A, B, C, D, M(8), 0x6fa87e4fu, 6);
    MD5_I(D, A, B, C, M(15), 0xfe2ce6e0u, 10);
    MD5_I(C, D, A, B, M(6), 0xa3014314u, 15);
    MD5_I(B, C, D, A, M(13), 0x4e0811a1u, 21);
    MD5_I(A, B, C, D, M(4), 0xf7537e82u, 6);
    MD5_I(D, A, B, C, M(11), 0xbd3af235u, 10);
    MD5_I(C, D, A, B, M(2), 0x2ad7d2bbu, 15);
    MD5_I(B, C, D, A, M(9), 0xeb86d391u, 21);

    // These sums are both the block's result and the next block's starting values.
    A += A0;
    B += B0;
    C += C0;
    D += D0;
  }
  FState[0] = A;
  FState[1] = B;
  FState[2] = C;
  FState[3] = D;
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

}  // namespace tally
