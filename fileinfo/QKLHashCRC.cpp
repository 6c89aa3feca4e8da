/*
 * Computes CRCs of 3 to 64 bits, with faster routes for the CRC-32 polynomial.
 * Crc32ReflectedUpdate and Crc32NormalUpdate advance a raw 32-bit register, picking table lookup
 * or carry-less folding by input length and processor; folding hands its last few bytes back to
 * the table code, so both routes end in the same register. THashCRC keeps a register between calls
 * and sends data bit by bit below width 8, and otherwise through those kernels or its own
 * 256-entry table. Its settings decide which table is valid, Initialize loads the register, and
 * TransformFinal shapes the digest and starts over. The ZIP classes skip that machinery and keep
 * the finished, inverted CRC as their state.
 */
#include "fileinfo/QKLHashCRC.h"

#include <algorithm>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TALLY_HASH_X86 1
#endif

namespace tally {

namespace {

// The x^32 term is implied, not stored. The two constants are the same polynomial read in opposite
// bit directions and must change together, since the folding constants are derived from the normal
// form even for reflected data.
constexpr uint32_t kCrc32Poly = 0x04C11DB7u;           // normal form
constexpr uint32_t kCrc32PolyReflected = 0xEDB88320u;  // bit-reversed form

// Below this many bytes the folding set-up costs more than it saves.
constexpr size_t kClmulMinLength = 128;
// Must stay at or above 128, because FoldBlocksWide loads its first 128 bytes without checking the
// length.
constexpr size_t kWideClmulMinLength = 512;

constexpr TCrc32SlicingTables MakeReflectedTables(uint32_t P) {
  TCrc32SlicingTables T{};
  for (uint32_t I = 0; I < 256; ++I) {
    uint32_t V = I;
    for (int K = 0; K < 16; ++K) {
      for (int B = 0; B < 8; ++B) V = (V >> 1) ^ ((V & 1u) ? P : 0u);
      T[K][I] = V;
    }
  }
  return T;
}

// Most significant bit first: T[0][i] is the register after byte i from 0,
// T[k][i] the same followed by k zero bytes.
constexpr TCrc32SlicingTables MakeNormalTables(uint32_t P) {
  TCrc32SlicingTables T{};
  for (uint32_t I = 0; I < 256; ++I) {
    uint32_t V = I << 24;
    for (int B = 0; B < 8; ++B) V = (V << 1) ^ ((V & 0x80000000u) ? P : 0u);
    T[0][I] = V;
  }
  for (int K = 1; K < 16; ++K)
    for (uint32_t I = 0; I < 256; ++I) {
      // Appends one more zero byte to the entry of the previous table: the top byte leaves the
      // register and its remainder comes from T[0]. T[0] must therefore be complete before this
      // loop starts.
      const uint32_t V = T[K - 1][I];
      T[K][I] = (V << 8) ^ T[0][V >> 24];
    }
  return T;
}

// Evaluated at compile time, so the kernels need no initialization and can be called during static
// construction.
constexpr TCrc32SlicingTables kReflectedTables = MakeReflectedTables(kCrc32PolyReflected);
constexpr TCrc32SlicingTables kNormalTables = MakeNormalTables(kCrc32Poly);

}  // namespace

// Expects the bit-reversed form of the polynomial, such as 0xEDB88320 and not 0x04C11DB7.
TCrc32SlicingTables BuildSlicingTables(uint32_t AReflectedPolynomial) {
  return MakeReflectedTables(AReflectedPolynomial);
}

// ---------------------------------------------------------------------------
// Portable kernels
// ---------------------------------------------------------------------------

uint32_t Crc32ReflectedUpdatePortable(uint32_t C, const uint8_t* P, size_t N) {
  const auto& T = kReflectedTables;
  while (N >= 16) {
    // The CRC is linear, so the register can be merged into the first four bytes and the 16 bytes
    // looked up independently. P[0] is followed by 15 more bytes and uses T[15]; P[15] is followed
    // by none and uses T[0]. The little-endian load puts P[0] in the low byte, where this form
    // expects the next byte.
    C ^= LoadLE32(P);
    C = T[15][C & 0xFF] ^ T[14][(C >> 8) & 0xFF] ^ T[13][(C >> 16) & 0xFF] ^
        T[12][C >> 24] ^ T[11][P[4]] ^ T[10][P[5]] ^ T[9][P[6]] ^ T[8][P[7]] ^
        T[7][P[8]] ^ T[6][P[9]] ^ T[5][P[10]] ^ T[4][P[11]] ^ T[3][P[12]] ^
        T[2][P[13]] ^ T[1][P[14]] ^ T[0][P[15]];
    P += 16;
    N -= 16;
  }
  while (N--) C = T[0][(C ^ *P++) & 0xFF] ^ (C >> 8);
  // The register is returned raw: inverting it before and after is up to the caller. With N = 0 it
  // comes back unchanged, so a message may be split at any point.
  return C;
}

uint32_t Crc32NormalUpdatePortable(uint32_t C, const uint8_t* P, size_t N) {
  const auto& T = kNormalTables;
  while (N >= 16) {
    // Here the next message byte meets the top of the register, hence the big-endian load and the
    // table indexes running from C >> 24 downwards.
    C ^= LoadBE32(P);
    C = T[15][C >> 24] ^ T[14][(C >> 16) & 0xFF] ^ T[13][(C >> 8) & 0xFF] ^
        T[12][C & 0xFF] ^ T[11][P[4]] ^ T[10][P[5]] ^ T[9][P[6]] ^ T[8][P[7]] ^
        T[7][P[8]] ^ T[6][P[9]] ^ T[5][P[10]] ^ T[4][P[11]] ^ T[3][P[12]] ^
        T[2][P[13]] ^ T[1][P[14]] ^ T[0][P[15]];
    P += 16;
    N -= 16;
  }
  while (N--) C = (C << 8) ^ T[0][(C >> 24) ^ *P++];
  return C;
}

// ---------------------------------------------------------------------------
// Folding with carry-less multiplication
// ---------------------------------------------------------------------------
// A run of 128-bit blocks A0 A1 ... is folded into accumulators: A * x^D + B
// is replaced by Ahi * (x^(D+64) mod P) + Alo * (x^D mod P) + B, which is
// congruent modulo P and fits 128 bits again. The last accumulator is
// turned back into 16 message bytes whose CRC from a zero register, taken
// with the tables, is the register of everything folded so far.
//
// Normal form: a block is byte-swapped, so bit i of the 128-bit value is the
// coefficient of x^i. Reflected form: the block is loaded as it is, so bit i
// stands for x^(127-i), and each 64-bit product comes out one place too far
// (the product of two reversed 64-bit values is the reversed 127-bit
// product); the constants use one power of x less to make up for it.

namespace {

// Multiplies by x once per step and subtracts P whenever x^32 appears, so R stays below 2^32. For
// exponent 32 the single bit reaches position 32 in the last step and is replaced by 0x04C11DB7.
constexpr uint32_t XPowModP(unsigned AExponent) {
  uint64_t R = 1;
  for (unsigned I = 0; I < AExponent; ++I) {
    R <<= 1;
    if (R & 0x100000000ull) R ^= 0x100000000ull | kCrc32Poly;
  }
  return static_cast<uint32_t>(R);
}

// Reversal over 64 bits moves a 32-bit remainder into the upper half of the qword: 1 becomes
// 0x8000000000000000.
constexpr uint64_t Reverse64(uint64_t V) {
  uint64_t R = 0;
  for (int I = 0; I < 64; ++I) {
    R = (R << 1) | (V & 1);
    V >>= 1;
  }
  return R;
}

// Constants as (high-qword factor, low-qword factor) for a fold distance.
struct TFoldConstants {
  uint64_t Hi;
  uint64_t Lo;
};

// The high qword stands 64 powers above the low one, so its factor does too. For distance 128 the
// factors are x^192 and x^128 modulo P.
constexpr TFoldConstants NormalFold(unsigned ADistance) {
  return {XPowModP(ADistance + 64), XPowModP(ADistance)};
}

// For distance 128 the exponents are 127 for the high qword and 191 for the low one, each one less
// than in the normal form.
constexpr TFoldConstants ReflectedFold(unsigned ADistance) {
  // The low qword holds the high-degree half here.
  return {Reverse64(XPowModP(ADistance - 1)), Reverse64(XPowModP(ADistance + 63))};
}

// A distance is the number of message bits between an accumulator and the block folded into it:
// 1024 and 512 are the strides of the wide and narrow main loops, while 256 and 128 join the
// accumulators afterwards.
constexpr TFoldConstants kNormal1024 = NormalFold(1024);
constexpr TFoldConstants kNormal512 = NormalFold(512);
constexpr TFoldConstants kNormal256 = NormalFold(256);
constexpr TFoldConstants kNormal128 = NormalFold(128);
constexpr TFoldConstants kReflected1024 = ReflectedFold(1024);
constexpr TFoldConstants kReflected512 = ReflectedFold(512);
constexpr TFoldConstants kReflected256 = ReflectedFold(256);
constexpr TFoldConstants kReflected128 = ReflectedFold(128);

}  // namespace

#if TALLY_HASH_X86

namespace {

// The target attribute lets this compile without global instruction-set flags, so the caller must
// make sure the processor has the instructions. Selector 0x00 multiplies the two low qwords and
// 0x11 the two high ones, so K must carry its factors in the same halves as X.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i X, __m128i K, __m128i Data) {
  const __m128i Lo = _mm_clmulepi64_si128(X, K, 0x00);
  const __m128i Hi = _mm_clmulepi64_si128(X, K, 0x11);
  return _mm_xor_si128(_mm_xor_si128(Lo, Hi), Data);
}

// A 16-byte block as a 128-bit value of the form's bit order.
template <bool AReflected>
__attribute__((target("pclmul,sse4.1"))) inline __m128i LoadBlock(const uint8_t* Q, __m128i ASwap) {
  // The unaligned load accepts any message address. In the normal form the shuffle brings the
  // first message byte to the top of the value, where the highest powers belong.
  const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Q));
  if constexpr (AReflected)
    return V;
  else
    return _mm_shuffle_epi8(V, ASwap);
}

// The end of both fold widths: folds the remaining whole 16-byte blocks
// into X, reduces it to the register over everything folded and tells in
// *AConsumed how many bytes from AStart that was.
template <bool AReflected>
__attribute__((target("pclmul,sse4.1"))) inline uint32_t FoldTail(__m128i X, __m128i K128, __m128i ASwap,
                                                                   const uint8_t* AStart, const uint8_t* P,
                                                                   size_t N, size_t* AConsumed) {
  while (N >= 16) {
    X = Fold(X, K128, LoadBlock<AReflected>(P, ASwap));
    P += 16;
    N -= 16;
  }
  alignas(16) uint8_t Bytes[16];
  // Undoes the byte swap of LoadBlock, so that the stored bytes are in message order again, as the
  // table code reads them.
  if constexpr (!AReflected) X = _mm_shuffle_epi8(X, ASwap);
  _mm_store_si128(reinterpret_cast<__m128i*>(Bytes), X);
  *AConsumed = static_cast<size_t>(P - AStart);
  // Starts from zero because the incoming register was already merged into the first block;
  // passing it again would count it twice.
  return AReflected ? Crc32ReflectedUpdatePortable(0, Bytes, 16)
                    : Crc32NormalUpdatePortable(0, Bytes, 16);
}

// Folds whole 16-byte blocks (at least kClmulMinLength bytes) and returns the
// register over them; *AConsumed tells how many bytes that was.
template <bool AReflected>
__attribute__((target("pclmul,sse4.1"))) inline uint32_t FoldBlocks(uint32_t AReg, const uint8_t* P,
                                                                     size_t N, size_t* AConsumed) {
  // The arguments run from byte 15 down to byte 0, so this mask reverses all 16 bytes.
  const __m128i Swap = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  constexpr TFoldConstants C512 = AReflected ? kReflected512 : kNormal512;
  constexpr TFoldConstants C128 = AReflected ? kReflected128 : kNormal128;
  const __m128i K512 = _mm_set_epi64x(static_cast<long long>(C512.Hi), static_cast<long long>(C512.Lo));
  const __m128i K128 = _mm_set_epi64x(static_cast<long long>(C128.Hi), static_cast<long long>(C128.Lo));

  const uint8_t* const Start = P;
  // Four independent accumulators let the multiplications overlap instead of each waiting for the
  // one before. The first 64 bytes are loaded unchecked, which relies on the minimum length tested
  // by the callers.
  __m128i X0 = LoadBlock<AReflected>(P, Swap);
  __m128i X1 = LoadBlock<AReflected>(P + 16, Swap);
  __m128i X2 = LoadBlock<AReflected>(P + 32, Swap);
  __m128i X3 = LoadBlock<AReflected>(P + 48, Swap);
  // The register belongs over the first 32 message bits.
  if constexpr (AReflected)
    X0 = _mm_xor_si128(X0, _mm_cvtsi32_si128(static_cast<int>(AReg)));
  else
    X0 = _mm_xor_si128(X0, _mm_set_epi32(static_cast<int>(AReg), 0, 0, 0));
  P += 64;
  N -= 64;
  // Each accumulator meets the block 64 bytes further on, hence the 512-bit constants. With N =
  // 200, two rounds follow the first load, 8 bytes remain, FoldTail finds no whole block and 192
  // bytes are reported as consumed.
  while (N >= 64) {
    X0 = Fold(X0, K512, LoadBlock<AReflected>(P, Swap));
    X1 = Fold(X1, K512, LoadBlock<AReflected>(P + 16, Swap));
    X2 = Fold(X2, K512, LoadBlock<AReflected>(P + 32, Swap));
    X3 = Fold(X3, K512, LoadBlock<AReflected>(P + 48, Swap));
    P += 64;
    N -= 64;
  }
  // The accumulators now stand for four neighbouring blocks, so joining them in message order
  // takes the 128-bit distance at every step.
  __m128i X = Fold(X0, K128, X1);
  X = Fold(X, K128, X2);
  X = Fold(X, K128, X3);
  return FoldTail<AReflected>(X, K128, Swap, Start, P, N, AConsumed);
}

// The same with 256-bit registers: each holds two 128-bit accumulators, so
// one instruction folds two blocks. Needs at least kWideClmulMinLength bytes.
template <bool AReflected>
__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m256i LoadBlock2(const uint8_t* Q,
                                                                                 __m256i ASwap) {
  // The 256-bit shuffle works inside each 128-bit lane, so the bytes of each block are reversed
  // while the two blocks keep their order.
  const __m256i V = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Q));
  if constexpr (AReflected)
    return V;
  else
    return _mm256_shuffle_epi8(V, ASwap);
}

__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m256i Fold2(__m256i X, __m256i K,
                                                                            __m256i Data) {
  const __m256i Lo = _mm256_clmulepi64_epi128(X, K, 0x00);
  const __m256i Hi = _mm256_clmulepi64_epi128(X, K, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(Lo, Hi), Data);
}

// With N = 1000, the first load takes 128 bytes and six rounds take 768; FoldTail then folds six
// of the remaining 16-byte blocks, and 992 bytes are reported as consumed.
template <bool AReflected>
__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) uint32_t FoldBlocksWide(uint32_t AReg,
                                                                                const uint8_t* P,
                                                                                size_t N,
                                                                                size_t* AConsumed) {
  const __m128i Swap = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m256i Swap2 = _mm256_broadcastsi128_si256(Swap);
  constexpr TFoldConstants C1024 = AReflected ? kReflected1024 : kNormal1024;
  constexpr TFoldConstants C256 = AReflected ? kReflected256 : kNormal256;
  constexpr TFoldConstants C128 = AReflected ? kReflected128 : kNormal128;
  // The pair of factors is repeated because each lane is multiplied separately.
  const __m256i K1024 = _mm256_set_epi64x(static_cast<long long>(C1024.Hi), static_cast<long long>(C1024.Lo),
                                          static_cast<long long>(C1024.Hi), static_cast<long long>(C1024.Lo));
  const __m256i K256 = _mm256_set_epi64x(static_cast<long long>(C256.Hi), static_cast<long long>(C256.Lo),
                                         static_cast<long long>(C256.Hi), static_cast<long long>(C256.Lo));
  const __m128i K128 = _mm_set_epi64x(static_cast<long long>(C128.Hi), static_cast<long long>(C128.Lo));

  const uint8_t* const Start = P;
  __m256i Y0 = LoadBlock2<AReflected>(P, Swap2);
  __m256i Y1 = LoadBlock2<AReflected>(P + 32, Swap2);
  __m256i Y2 = LoadBlock2<AReflected>(P + 64, Swap2);
  __m256i Y3 = LoadBlock2<AReflected>(P + 96, Swap2);
  // Only the first block may receive the register. The zero-extending conversion guarantees a
  // clear upper lane, which a plain cast would leave undefined.
  if constexpr (AReflected)
    Y0 = _mm256_xor_si256(Y0, _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(AReg))));
  else
    Y0 = _mm256_xor_si256(Y0, _mm256_zextsi128_si256(_mm_set_epi32(static_cast<int>(AReg), 0, 0, 0)));
  P += 128;
  N -= 128;
  while (N >= 128) {
    Y0 = Fold2(Y0, K1024, LoadBlock2<AReflected>(P, Swap2));
    Y1 = Fold2(Y1, K1024, LoadBlock2<AReflected>(P + 32, Swap2));
    Y2 = Fold2(Y2, K1024, LoadBlock2<AReflected>(P + 64, Swap2));
    Y3 = Fold2(Y3, K1024, LoadBlock2<AReflected>(P + 96, Swap2));
    P += 128;
    N -= 128;
  }
  // Each register pair is 256 bits apart, lane by lane.
  __m256i Y = Fold2(Y0, K256, Y1);
  Y = Fold2(Y, K256, Y2);
  Y = Fold2(Y, K256, Y3);
  // The low lane holds the earlier block, so it is moved 128 bits forward onto the high lane.
  __m128i X = Fold(_mm256_castsi256_si128(Y), K128, _mm256_extracti128_si256(Y, 1));
  return FoldTail<AReflected>(X, K128, Swap, Start, P, N, AConsumed);
}

}  // namespace

// Does not test the processor itself; Crc32Path does that before choosing it. Short input goes to
// the narrow version, which applies its own minimum in turn. After folding, fewer than 16 bytes
// are left for the tables.
uint32_t Crc32ReflectedUpdateClmulWide(uint32_t AReg, const uint8_t* P, size_t N) {
  if (N < kWideClmulMinLength) return Crc32ReflectedUpdateClmul(AReg, P, N);
  size_t Used = 0;
  const uint32_t R = FoldBlocksWide<true>(AReg, P, N, &Used);
  return Crc32ReflectedUpdatePortable(R, P + Used, N - Used);
}

uint32_t Crc32NormalUpdateClmulWide(uint32_t AReg, const uint8_t* P, size_t N) {
  if (N < kWideClmulMinLength) return Crc32NormalUpdateClmul(AReg, P, N);
  size_t Used = 0;
  const uint32_t R = FoldBlocksWide<false>(AReg, P, N, &Used);
  return Crc32NormalUpdatePortable(R, P + Used, N - Used);
}

uint32_t Crc32ReflectedUpdateClmul(uint32_t AReg, const uint8_t* P, size_t N) {
  if (N < kClmulMinLength) return Crc32ReflectedUpdatePortable(AReg, P, N);
  size_t Used = 0;
  const uint32_t R = FoldBlocks<true>(AReg, P, N, &Used);
  return Crc32ReflectedUpdatePortable(R, P + Used, N - Used);
}

// Subject to the same processor requirement as the wide version, but only for the 128-bit
// instructions.
uint32_t Crc32NormalUpdateClmul(uint32_t AReg, const uint8_t* P, size_t N) {
  if (N < kClmulMinLength) return Crc32NormalUpdatePortable(AReg, P, N);
  size_t Used = 0;
  const uint32_t R = FoldBlocks<false>(AReg, P, N, &Used);
  return Crc32NormalUpdatePortable(R, P + Used, N - Used);
}

#else

// Off x86 the folding entry points still exist and give the same results through the tables, so
// callers need no platform checks.
uint32_t Crc32ReflectedUpdateClmulWide(uint32_t AReg, const uint8_t* P, size_t N) {
  return Crc32ReflectedUpdatePortable(AReg, P, N);
}

uint32_t Crc32NormalUpdateClmulWide(uint32_t AReg, const uint8_t* P, size_t N) {
  return Crc32NormalUpdatePortable(AReg, P, N);
}

uint32_t Crc32ReflectedUpdateClmul(uint32_t AReg, const uint8_t* P, size_t N) {
  return Crc32ReflectedUpdatePortable(AReg, P, N);
}

uint32_t Crc32NormalUpdateClmul(uint32_t AReg, const uint8_t* P, size_t N) {
  return Crc32NormalUpdatePortable(AReg, P, N);
}

#endif

namespace {

// 0 portable, 1 carry-less multiply, 2 the same on 256-bit registers.
int Crc32Path(size_t ALength) {
  // The length is tested first, so short updates never query the switch or the processor. Long
  // input on a processor without the wide instructions falls through to path 1.
  if (ALength < kClmulMinLength || !HashAccelerationEnabled()) return 0;
  if (ALength >= kWideClmulMinLength && CpuHasWideCarrylessMultiply()) return 2;
  return CpuHasCarrylessMultiply() ? 1 : 0;
}

}  // namespace

// The path is chosen anew on each call. Since all paths return the same register, the chunks of
// one message may take different ones.
uint32_t Crc32ReflectedUpdate(uint32_t AReg, const uint8_t* AData, size_t ALength) {
  switch (Crc32Path(ALength)) {
    case 2: return Crc32ReflectedUpdateClmulWide(AReg, AData, ALength);
    case 1: return Crc32ReflectedUpdateClmul(AReg, AData, ALength);
    default: return Crc32ReflectedUpdatePortable(AReg, AData, ALength);
  }
}

uint32_t Crc32NormalUpdate(uint32_t AReg, const uint8_t* AData, size_t ALength) {
  switch (Crc32Path(ALength)) {
    case 2: return Crc32NormalUpdateClmulWide(AReg, AData, ALength);
    case 1: return Crc32NormalUpdateClmul(AReg, AData, ALength);
    default: return Crc32NormalUpdatePortable(AReg, AData, ALength);
  }
}

// ---------------------------------------------------------------------------
// THashCRC
// ---------------------------------------------------------------------------

namespace {

// The digest is stored in 1, 2, 4 or 8 bytes, so in-between widths get leading zero bits: a 24-bit
// CRC fills four bytes, the first of them zero.
int32_t HashSizeForWidth(int32_t AWidth) {
  if (AWidth < 8) return 1;
  if (AWidth <= 16) return 2;
  if (AWidth <= 32) return 4;
  return 8;
}

// Swaps nibbles, then bit pairs, then single bits: 0x01 becomes 0x10, 0x40 and finally 0x80.
constexpr uint8_t Reflect8(uint8_t V) {
  V = static_cast<uint8_t>(((V & 0xF0) >> 4) | ((V & 0x0F) << 4));
  V = static_cast<uint8_t>(((V & 0xCC) >> 2) | ((V & 0x33) << 2));
  V = static_cast<uint8_t>(((V & 0xAA) >> 1) | ((V & 0x55) << 1));
  return V;
}

}  // namespace

THashCRC::THashCRC(int32_t AWidth, uint64_t APolynomial, uint64_t AInit, bool AReflectIn,
                   bool AReflectOut, uint64_t AXorOut, uint64_t ACheckValue,
                   bool AReverseResultBytes)
    : THashBase(4, 1), FReverseResultBytes(AReverseResultBytes) {
  // Replaces the hash size of 4 given to the base class and throws for a width out of range, in
  // which case no object is created.
  SetWidth(AWidth);
  SetPolynomial(APolynomial);
  SetInit(AInit);
  SetReflectIn(AReflectIn);
  SetReflectOut(AReflectOut);
  SetXorOut(AXorOut);
  SetCheckValue(ACheckValue);
}

void THashCRC::SetWidth(int32_t AValue) {
  // Checked before anything is stored, so a rejected width leaves the object as it was. The limits
  // also keep the shifts by FWidth - 1 below within 64 bits.
  if (AValue < 3 || AValue > 64) throw std::invalid_argument("THashCRC: width must be 3..64");
  FWidth = AValue;
  SetHashSize(HashSizeForWidth(AValue));
  // 2^width - 1 without shifting by 64.
  FCRCMask = (((uint64_t{1} << (FWidth - 1)) - 1) << 1) | 1;
  FCRCHighBitMask = uint64_t{1} << (FWidth - 1);
  // Table entries depend on width, polynomial and input reflection, so each of those setters drops
  // the table. It is rebuilt on next use.
  FIsTableGenerated = false;
}

void THashCRC::SetPolynomial(uint64_t AValue) {
  FPolynomial = AValue;
  FIsTableGenerated = false;
}

void THashCRC::SetReflectIn(bool AValue) {
  // The register is not converted here, so a change in the middle of a message leaves it in the
  // old bit order until Initialize runs.
  FReflectIn = AValue;
  FIsTableGenerated = false;
}

// Only the low AWidth bits are read and higher ones are dropped: 0x06 at width 5 (00110) becomes
// 0x0C (01100).
uint64_t THashCRC::Reflect(uint64_t AValue, int32_t AWidth) {
  uint64_t R = 0;
  for (int32_t I = 0; I < AWidth && I < 64; ++I) {
    R = (R << 1) | (AValue & 1);
    AValue >>= 1;
  }
  return R;
}

void THashCRC::Initialize() {
  FRegister = FInit;
  if (FWidth >= 8) {
    if (!FIsTableGenerated && !UsesCrc32Kernels()) GenerateTable();
    // With reflected input the table method keeps the register in reversed bit order, so the start
    // value must be turned too. Widths below 8 stay unreflected because UpdateBitwise reflects the
    // data bytes instead.
    if (FReflectIn) FRegister = Reflect(FRegister, FWidth);
  }
}

void THashCRC::GenerateTable() {
  for (uint32_t I = 0; I < 256; ++I) {
    uint64_t V = FReflectIn ? Reflect8(static_cast<uint8_t>(I)) : I;
    // Needs a width of at least 8, or the shift count would be negative. Example: width 16,
    // polynomial 0x1021, no reflection, I = 1: V starts at 0x0100, reaches 0x8000 after seven
    // shifts, and the eighth leaves 0x1021 once masked.
    V <<= (FWidth - 8);
    for (int B = 0; B < 8; ++B) {
      const uint64_t T = V & FCRCHighBitMask;
      V <<= 1;
      if (T != 0) V ^= FPolynomial;
    }
    if (FReflectIn) V = Reflect(V, FWidth);
    FCRCTable[I] = V & FCRCMask;
  }
  FIsTableGenerated = true;
}

void THashCRC::UpdateBitwise(const uint8_t* AData, size_t ALength) {
  for (size_t I = 0; I < ALength; ++I) {
    const uint8_t C = FReflectIn ? Reflect8(AData[I]) : AData[I];
    for (uint8_t M = 0x80; M != 0; M >>= 1) {
      // The polynomial is applied when the top register bit and the message bit differ. Width 5,
      // polynomial 0x05, register 0x1F, message bit 0: the shift gives 0x3E and the XOR 0x3B. Bits
      // above the width are left in place, as only the top-bit test and the final mask matter.
      uint64_t T = FRegister & FCRCHighBitMask;
      FRegister <<= 1;
      if (C & M) T ^= FCRCHighBitMask;
      if (T != 0) FRegister ^= FPolynomial;
    }
  }
}

void THashCRC::UpdateByTable(const uint8_t* AData, size_t ALength) {
  if (UsesCrc32Kernels()) {
    // Bits above the width may sit in the register; the kernels never see
    // them and the final mask would drop them anyway.
    const uint32_t R = static_cast<uint32_t>(FRegister);
    FRegister = FReflectIn ? Crc32ReflectedUpdate(R, AData, ALength)
                           : Crc32NormalUpdate(R, AData, ALength);
    return;
  }
  // Covers a setter called after Initialize, which would otherwise leave a table for the old
  // settings in use.
  if (!FIsTableGenerated) GenerateTable();
  uint64_t R = FRegister;
  if (FReflectIn) {
    for (size_t I = 0; I < ALength; ++I) R = (R >> 8) ^ FCRCTable[(R ^ AData[I]) & 0xFF];
  } else {
    // Brings the top eight bits of the register down to the index. Bits pushed above the width are
    // cut off by the 0xFF mask here and by FCRCMask at the end.
    const int32_t Shift = FWidth - 8;
    for (size_t I = 0; I < ALength; ++I)
      R = (R << 8) ^ FCRCTable[((R >> Shift) ^ AData[I]) & 0xFF];
  }
  FRegister = R;
}

void THashCRC::TransformBytes(const uint8_t* AData, size_t ALength) {
  if (!AData || ALength == 0) return;
  if (FWidth < 8)
    UpdateBitwise(AData, ALength);
  else
    UpdateByTable(AData, ALength);
}

IHashDigest THashCRC::TransformFinal() {
  // Below width 8 the register is always unreflected, so FReflectOut alone decides. From 8 up it
  // already has the order of FReflectIn and is turned only when the output wants the other one.
  if (FWidth < 8 ? FReflectOut : FReflectIn != FReflectOut) FRegister = Reflect(FRegister, FWidth);
  const uint64_t V = (FRegister ^ FXorOut) & FCRCMask;
  const size_t Size = static_cast<size_t>(HashSizeForWidth(FWidth));
  THashBytes Bytes(Size);
  // Most significant byte first: with two bytes, 0x1234 is stored as 12 34. FReverseResultBytes
  // then flips whole bytes, not bits.
  for (size_t I = 0; I < Size; ++I) Bytes[I] = static_cast<uint8_t>(V >> (8 * (Size - 1 - I)));
  if (FReverseResultBytes) std::reverse(Bytes.begin(), Bytes.end());
  // Resets the register for the next message; the digest is already held in Bytes.
  Initialize();
  return THashResult::CreateFromBytes(std::move(Bytes));
}

// The last argument stores the digest least significant byte first, so a CRC of 0xFC891918 comes
// out as 18 19 89 FC.
THashCRC32_BZIP2_REVERSED::THashCRC32_BZIP2_REVERSED()
    : THashCRC(32, kCrc32Poly, 0xFFFFFFFFu, false, false, 0xFFFFFFFFu, 0xFC891918u, true) {}

// ---------------------------------------------------------------------------
// CRC-32 of ZIP
// ---------------------------------------------------------------------------

IHashDigest THashCRC32Fast::TransformFinal() {
  // Copied first because Initialize starts a new message and the state would be lost.
  const uint32_t V = FCurrentCRC;
  Initialize();
  return THashResult::CreateFromInt32(static_cast<int32_t>(V));
}

void THashCRC32_PKZIP::TransformBytes(const uint8_t* AData, size_t ALength) {
  if (!AData || ALength == 0) return;
  // FCurrentCRC holds the inverted register. Undoing the inversion before the update and redoing
  // it afterwards lets successive calls continue one message, and the state is a finished CRC
  // after each of them.
  FCurrentCRC = ~Crc32ReflectedUpdate(~FCurrentCRC, AData, ALength);
}

IHashDigest THashCRC32_PKZIP_REVERSED::TransformFinal() {
  // CreateFromInt32 writes the most significant byte first, so swapping beforehand yields the
  // opposite order: 0xCBF43926 becomes the bytes 26 39 F4 CB.
  const uint32_t V = __builtin_bswap32(FCurrentCRC);
  Initialize();
  return THashResult::CreateFromInt32(static_cast<int32_t>(V));
}

}  // namespace tally
