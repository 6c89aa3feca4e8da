/*
 * Computes the SHA-2 family in two halves: 64-byte blocks with 32-bit words for SHA-224 and
 * SHA-256, and 128-byte blocks with 64-bit words for SHA-384 and SHA-512. In both, Initialize
 * loads FState, TransformBlocks folds in blocks, Finish sends the padding along the same path, and
 * StateBytes reads out as many words as the digest needs. Each half has several compression
 * functions that take and leave the eight state words in the same order, so the choice between
 * them can change from one call to the next.
 */
#include "fileinfo/QKLHashSHA2.h"

#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Without this definition the #if blocks below take their #else branches, where the accelerated
// names run the generic code.
#define TALLY_HASH_X86 1
#endif

namespace tally {

namespace {

// FIPS 180-4 section 4.2.2: the first 32 bits of the fractional parts of the
// cube roots of the first 64 primes.
alignas(16) constexpr uint32_t kK256[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u,
    0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u,
    0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu,
    0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u,
    0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u,
    0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u,
    0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u,
    0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u,
    0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u
};

// FIPS 180-4 section 4.2.3: the same with 64 bits, first 80 primes.
constexpr uint64_t kK512[80] = {
    0x428a2f98d728ae22ull, 0x7137449123ef65cdull,
    0xb5c0fbcfec4d3b2full, 0xe9b5dba58189dbbcull,
    0x3956c25bf348b538ull, 0x59f111f1b605d019ull,
    0x923f82a4af194f9bull, 0xab1c5ed5da6d8118ull,
    0xd807aa98a3030242ull, 0x12835b0145706fbeull,
    0x243185be4ee4b28cull, 0x550c7dc3d5ffb4e2ull,
    0x72be5d74f27b896full, 0x80deb1fe3b1696b1ull,
    0x9bdc06a725c71235ull, 0xc19bf174cf692694ull,
    0xe49b69c19ef14ad2ull, 0xefbe4786384f25e3ull,
    0x0fc19dc68b8cd5b5ull, 0x240ca1cc77ac9c65ull,
    0x2de92c6f592b0275ull, 0x4a7484aa6ea6e483ull,
    0x5cb0a9dcbd41fbd4ull, 0x76f988da831153b5ull,
    0x983e5152ee66dfabull, 0xa831c66d2db43210ull,
    0xb00327c898fb213full, 0xbf597fc7beef0ee4ull,
    0xc6e00bf33da88fc2ull, 0xd5a79147930aa725ull,
    0x06ca6351e003826full, 0x142929670a0e6e70ull,
    0x27b70a8546d22ffcull, 0x2e1b21385c26c926ull,
    0x4d2c6dfc5ac42aedull, 0x53380d139d95b3dfull,
    0x650a73548baf63deull, 0x766a0abb3c77b2a8ull,
    0x81c2c92e47edaee6ull, 0x92722c851482353bull,
    0xa2bfe8a14cf10364ull, 0xa81a664bbc423001ull,
    0xc24b8b70d0f89791ull, 0xc76c51a30654be30ull,
    0xd192e819d6ef5218ull, 0xd69906245565a910ull,
    0xf40e35855771202aull, 0x106aa07032bbd1b8ull,
    0x19a4c116b8d2d0c8ull, 0x1e376c085141ab53ull,
    0x2748774cdf8eeb99ull, 0x34b0bcb5e19b48a8ull,
    0x391c0cb3c5c95a63ull, 0x4ed8aa4ae3418acbull,
    0x5b9cca4f7763e373ull, 0x682e6ff3d6b2b8a3ull,
    0x748f82ee5defb2fcull, 0x78a5636f43172f60ull,
    0x84c87814a1f0ab72ull, 0x8cc702081a6439ecull,
    0x90befffa23631e28ull, 0xa4506cebde82bde9ull,
    0xbef9a3f7b2c67915ull, 0xc67178f2e372532bull,
    0xca273eceea26619cull, 0xd186b8c721c0c207ull,
    0xeada7dd6cde0eb1eull, 0xf57d4f7fee6ed178ull,
    0x06f067aa72176fbaull, 0x0a637dc5a2c898a6ull,
    0x113f9804bef90daeull, 0x1b710b35131c471bull,
    0x28db77f523047d84ull, 0x32caab7b40c72493ull,
    0x3c9ebe0a15c9bebcull, 0x431d67c49c100d4cull,
    0x4cc5d4becb3e42b6ull, 0x597f299cfc657e2aull,
    0x5fcb6fab3ad6faecull, 0x6c44198c4a475817ull
};

// FIPS 180-4 section 5.3.
constexpr uint32_t kStart224[8] = {
    0xc1059ed8u, 0x367cd507u, 0x3070dd17u, 0xf70e5939u,
    0xffc00b31u, 0x68581511u, 0x64f98fa7u, 0xbefa4fa4u
};
// These are the upper halves of the words in kStart512, in the same order, which gives a quick
// check after any edit.
constexpr uint32_t kStart256[8] = {
    0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
    0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u
};
// The lower halves of these words are the kStart224 values.
constexpr uint64_t kStart384[8] = {
    0xcbbb9d5dc1059ed8ull, 0x629a292a367cd507ull,
    0x9159015a3070dd17ull, 0x152fecd8f70e5939ull,
    0x67332667ffc00b31ull, 0x8eb44a8768581511ull,
    0xdb0c2e0d64f98fa7ull, 0x47b5481dbefa4fa4ull
};
constexpr uint64_t kStart512[8] = {
    0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull,
    0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
    0x510e527fade682d1ull, 0x9b05688c2b3e6c1full,
    0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull
};

// E chooses bit by bit: F where it is 1, G where it is 0.
inline uint32_t Ch32(uint32_t E, uint32_t F, uint32_t G) { return G ^ (E & (F ^ G)); }
// A majority vote per bit: A and B decide when both are set, otherwise C decides if either is.
inline uint32_t Maj32(uint32_t A, uint32_t B, uint32_t C) { return (A & B) | (C & (A | B)); }
inline uint64_t Ch64(uint64_t E, uint64_t F, uint64_t G) { return G ^ (E & (F ^ G)); }
inline uint64_t Maj64(uint64_t A, uint64_t B, uint64_t C) { return (A & B) | (C & (A | B)); }

}  // namespace

// ---------------------------------------------------------------------------
// SHA-224 / SHA-256
// ---------------------------------------------------------------------------

void THashSHA2_224::Initialize() {
  // The size comes from FState, so that array must hold exactly the eight words of the table.
  std::memcpy(FState, kStart224, sizeof(FState));
  TBlockHash::Initialize();
}

void THashSHA2_256::Initialize() {
  std::memcpy(FState, kStart256, sizeof(FState));
  TBlockHash::Initialize();
}

void THashSHA2_256Base::Finish() {
  // Taken before the padding goes through TransformBytes, so that the count describes the message
  // alone.
  const uint64_t Bits = FProcessedBytes * 8;
  const size_t Pos = static_cast<size_t>(FBuffer.Pos);
  // At least one byte is needed for the 0x80 mark and eight for the length. A 3-byte message gets
  // 53 + 8 bytes and fills one block with a bit count of 24; with 56 bytes pending, 64 + 8 bytes
  // run into a second block.
  const size_t PadLength = Pos < 56 ? 56 - Pos : 120 - Pos;
  uint8_t Pad[128] = {0x80};
  StoreBE64(Pad + PadLength, Bits);
  TransformBytes(Pad, PadLength + 8);
}

// Writes the leading AWords state words most significant byte first. Seven words give the 28 bytes
// of SHA-224, eight the 32 bytes of SHA-256; AWords must not exceed eight.
THashBytes THashSHA2_256Base::StateBytes(int AWords) const {
  THashBytes Out(static_cast<size_t>(AWords) * 4);
  for (int I = 0; I < AWords; ++I) StoreBE32(Out.data() + 4 * I, FState[I]);
  return Out;
}

void THashSHA2_256Base::TransformBlocks(const uint8_t* AData, size_t ACount) {
  // The processor test must come before the SHA path is entered, as its instructions fault where
  // they do not exist. The second test lets the portable path be used even on a processor that has
  // them.
  if (CpuHasShaExtensions() && HashAccelerationEnabled())
    Sha256CompressShaNi(FState, AData, ACount);
  else
    Sha256CompressPortable(FState, AData, ACount);
}

// One step with the working variables renamed instead of moved; W(I) gives
// schedule word J + I.
#define SHA256_STEP(A, B, C, D, E, F, G, H, I)                                        \
  H += (std::rotr(E, 6) ^ std::rotr(E, 11) ^ std::rotr(E, 25)) + Ch32(E, F, G) +     \
       kK256[J + (I)] + SHA256_W(I);                                                  \
  D += H;                                                                             \
  H += (std::rotr(A, 2) ^ std::rotr(A, 13) ^ std::rotr(A, 22)) + Maj32(A, B, C)
// Eight steps bring the renamed variables home, so sixteen make two full turns and the block can
// be repeated as it stands. It expects J and SHA256_W to be defined at the place of use.
#define SHA256_SIXTEEN                         \
  SHA256_STEP(A, B, C, D, E, F, G, H, 0);      \
  SHA256_STEP(H, A, B, C, D, E, F, G, 1);      \
  SHA256_STEP(G, H, A, B, C, D, E, F, 2);      \
  SHA256_STEP(F, G, H, A, B, C, D, E, 3);      \
  SHA256_STEP(E, F, G, H, A, B, C, D, 4);      \
  SHA256_STEP(D, E, F, G, H, A, B, C, 5);      \
  SHA256_STEP(C, D, E, F, G, H, A, B, 6);      \
  SHA256_STEP(B, C, D, E, F, G, H, A, 7);      \
  SHA256_STEP(A, B, C, D, E, F, G, H, 8);      \
  SHA256_STEP(H, A, B, C, D, E, F, G, 9);      \
  SHA256_STEP(G, H, A, B, C, D, E, F, 10);     \
  SHA256_STEP(F, G, H, A, B, C, D, E, 11);     \
  SHA256_STEP(E, F, G, H, A, B, C, D, 12);     \
  SHA256_STEP(D, E, F, G, H, A, B, C, 13);     \
  SHA256_STEP(C, D, E, F, G, H, A, B, 14);     \
  SHA256_STEP(B, C, D, E, F, G, H, A, 15)

void Sha256CompressPortable(uint32_t S[8], const uint8_t* P, size_t ACount) {
  // A window over the last sixteen schedule words, enough because the recurrence looks back no
  // further than sixteen.
  uint32_t W[16];
  for (; ACount > 0; --ACount, P += 64) {
    uint32_t A = S[0], B = S[1], C = S[2], D = S[3], E = S[4], F = S[5], G = S[6], H = S[7];
    {
      // The step macro indexes the constants with J + I, so the first sixteen steps need a J as
      // well; as a constant it folds away.
      constexpr int J = 0;
// SHA256_W is looked up when SHA256_SIXTEEN expands, so defining it differently gives the same
// steps another source of words. Here it loads the message and fills the window.
#define SHA256_W(I) (W[I] = LoadBE32(P + 4 * (I)))
      SHA256_SIXTEEN;
#undef SHA256_W
    }
    for (int J = 16; J < 64; J += 16) {
#define SHA256_W(I)                                                                        \
  (W[I] += (std::rotr(W[((I) + 14) & 15], 17) ^ std::rotr(W[((I) + 14) & 15], 19) ^        \
            (W[((I) + 14) & 15] >> 10)) +                                                  \
           W[((I) + 9) & 15] +                                                             \
           (std::rotr(W[((I) + 1) & 15], 7) ^ std::rotr(W[((I) + 1) & 15], 18) ^           \
            (W[((I) + 1) & 15] >> 3)))
      SHA256_SIXTEEN;
#undef SHA256_W
    }
    // The names are back in place after 64 steps, so each sum joins matching words and becomes the
    // start of the next block.
    S[0] += A;
    S[1] += B;
    S[2] += C;
    S[3] += D;
    S[4] += E;
    S[5] += F;
    S[6] += G;
    S[7] += H;
  }
  // Once after the last block is enough, because every block overwrites the same sixteen slots.
  SecureZero(W, sizeof(W));
}

#undef SHA256_STEP
#undef SHA256_SIXTEEN

#if TALLY_HASH_X86

// Four steps: schedule words plus constants, two rounds, then the other two.
#define SHA256NI_GROUP(M, G)                                                          \
  Msg = _mm_add_epi32(M, _mm_load_si128(reinterpret_cast<const __m128i*>(kK256 + 4 * (G)))); \
  State1 = _mm_sha256rnds2_epu32(State1, State0, Msg);                                \
  State0 = _mm_sha256rnds2_epu32(State0, State1, _mm_shuffle_epi32(Msg, 0x0E))
// Next four schedule words into M0 (which held the words 16 steps back).
#define SHA256NI_SCHEDULE(M0, M1, M2, M3)                                            \
  M0 = _mm_sha256msg2_epu32(                                                         \
      _mm_add_epi32(_mm_sha256msg1_epu32(M0, M1), _mm_alignr_epi8(M3, M2, 4)), M3)

// Call this only after CpuHasShaExtensions() has returned true. S and P may have any alignment,
// since they are read and written with unaligned instructions.
__attribute__((target("sha,sse4.1"))) void Sha256CompressShaNi(uint32_t S[8], const uint8_t* P,
                                                              size_t ACount) {
  // Reverses the bytes within each 32-bit word but leaves the words in order, so the earliest word
  // stays in the lowest lane.
  const __m128i Swap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  // The instructions keep the state as ABEF and CDGH.
  __m128i Tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S)), 0xB1);
  // Listing lanes from low to high, Tmp is now B, A, D, C and State1 is H, G, F, E.
  __m128i State1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 4)), 0x1B);
  // Takes the upper half of State1 and the lower half of Tmp: F, E, B, A.
  __m128i State0 = _mm_alignr_epi8(Tmp, State1, 8);
  // Gives H, G, D, C. It overwrites State1, so it has to follow the line that still needs E and F.
  State1 = _mm_blend_epi16(State1, Tmp, 0xF0);
  __m128i Msg;
  for (; ACount > 0; --ACount, P += 64) {
    // Saved in the instructions' own layout, so the final additions work lane by lane without
    // reordering.
    const __m128i Save0 = State0;
    const __m128i Save1 = State1;
    __m128i M0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)), Swap);
    __m128i M1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16)), Swap);
    __m128i M2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 32)), Swap);
    __m128i M3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 48)), Swap);
    // Each rounds instruction does two steps with the two low words of Msg. The old ABEF then
    // serves as CDGH, which is why the two state registers alternate as destination; the 0x0E
    // shuffle brings the upper two words down for the second pair.
    SHA256NI_GROUP(M0, 0);
    SHA256NI_GROUP(M1, 1);
    SHA256NI_GROUP(M2, 2);
    SHA256NI_GROUP(M3, 3);
    // For words 16 to 19, msg1 combines words 0 to 3 with 1 to 4, the byte shift picks words 9 to
    // 12 out of M2 and M3, and msg2 adds the part that depends on words 14 to 17, working out 16
    // and 17 itself.
    SHA256NI_SCHEDULE(M0, M1, M2, M3);
    // The group number times four is the first constant's index, so group 4 covers steps 16 to 19.
    SHA256NI_GROUP(M0, 4);
    SHA256NI_SCHEDULE(M1, M2, M3, M0);
    SHA256NI_GROUP(M1, 5);
    SHA256NI_SCHEDULE(M2, M3, M0, M1);
    SHA256NI_GROUP(M2, 6);
    SHA256NI_SCHEDULE(M3, M0, M1, M2);
    SHA256NI_GROUP(M3, 7);
    // Four schedule calls have replaced all four registers, so the names are back in their first
    // order and the pattern repeats.
    SHA256NI_SCHEDULE(M0, M1, M2, M3);
    SHA256NI_GROUP(M0, 8);
    SHA256NI_SCHEDULE(M1, M2, M3, M0);
    SHA256NI_GROUP(M1, 9);
    SHA256NI_SCHEDULE(M2, M3, M0, M1);
    SHA256NI_GROUP(M2, 10);
    SHA256NI_SCHEDULE(M3, M0, M1, M2);
    SHA256NI_GROUP(M3, 11);
    SHA256NI_SCHEDULE(M0, M1, M2, M3);
    SHA256NI_GROUP(M0, 12);
    SHA256NI_SCHEDULE(M1, M2, M3, M0);
    SHA256NI_GROUP(M1, 13);
    SHA256NI_SCHEDULE(M2, M3, M0, M1);
    SHA256NI_GROUP(M2, 14);
    SHA256NI_SCHEDULE(M3, M0, M1, M2);
    // The last group uses words 60 to 63, so no further schedule follows it.
    SHA256NI_GROUP(M3, 15);
    State0 = _mm_add_epi32(State0, Save0);
    State1 = _mm_add_epi32(State1, Save1);
  }
  // Undoes the entry shuffle. From low to high, Tmp becomes A, B, E, F and State1 becomes G, H, C,
  // D.
  Tmp = _mm_shuffle_epi32(State0, 0x1B);
  State1 = _mm_shuffle_epi32(State1, 0xB1);
  // Joins the low half of Tmp with the high half of State1 to A, B, C, D. State1 must stay intact
  // until the next line has built E, F, G, H.
  State0 = _mm_blend_epi16(Tmp, State1, 0xF0);
  State1 = _mm_alignr_epi8(State1, Tmp, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(S), State0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(S + 4), State1);
}

#undef SHA256NI_GROUP
#undef SHA256NI_SCHEDULE

#else

// Gives the declared function a body on other processors, so callers need no conditional code.
void Sha256CompressShaNi(uint32_t S[8], const uint8_t* P, size_t ACount) {
  Sha256CompressPortable(S, P, ACount);
}

#endif

// ---------------------------------------------------------------------------
// SHA-384 / SHA-512
// ---------------------------------------------------------------------------

void THashSHA2_384::Initialize() {
  // SHA-384 shares its compression and padding with SHA-512 and starts from other values, so its
  // digest is not simply a shortened SHA-512 digest.
  std::memcpy(FState, kStart384, sizeof(FState));
  TBlockHash::Initialize();
}

void THashSHA2_512::Initialize() {
  std::memcpy(FState, kStart512, sizeof(FState));
  TBlockHash::Initialize();
}

void THashSHA2_512Base::Finish() {
  // The bit count is 128 bits: high part, then low part.
  const uint64_t High = FProcessedBytes >> 61;
  // Multiplying by eight can push three bits out of 64, and those are the ones kept in High. A
  // count of 2^61 bytes gives High 1 and Low 0.
  const uint64_t Low = FProcessedBytes << 3;
  const size_t Pos = static_cast<size_t>(FBuffer.Pos);
  // The length takes 16 bytes here, so 112 is the limit in a 128-byte block. Pos 111 adds 1 + 16
  // bytes and ends at 128; Pos 112 adds 128 + 16 and ends at 256. The latter is the longest
  // padding, and 144 bytes fit in Pad.
  const size_t PadLength = Pos < 112 ? 112 - Pos : 240 - Pos;
  uint8_t Pad[256] = {0x80};
  StoreBE64(Pad + PadLength, High);
  StoreBE64(Pad + PadLength + 8, Low);
  TransformBytes(Pad, PadLength + 16);
}

// Six words give the 48 bytes of SHA-384, eight the 64 bytes of SHA-512. The state has no more
// than eight to give.
THashBytes THashSHA2_512Base::StateBytes(int AWords) const {
  THashBytes Out(static_cast<size_t>(AWords) * 8);
  for (int I = 0; I < AWords; ++I) StoreBE64(Out.data() + 8 * I, FState[I]);
  return Out;
}

void THashSHA2_512Base::TransformBlocks(const uint8_t* AData, size_t ACount) {
  Sha512Compress(FState, AData, ACount);
}

// SHA-512 compression. The message schedule runs two words at a time in
// 128-bit vectors (the compiler's generic vector type, so the source stays
// portable), two steps ahead of the rounds that use it, while the rounds run
// on scalar registers: the two kinds of work overlap instead of queueing for
// the same units. The same source is compiled twice: for the baseline
// processor and for processors with AVX2 and BMI2, whose three-operand forms
// and rotate instructions make it about a third faster. Chosen at run time.

namespace {

using TU64x2 = uint64_t __attribute__((vector_size(16)));

// N must lie between 1 and 63, because a shift by the full 64 bits is undefined.
inline TU64x2 RotrV(TU64x2 X, int N) { return (X >> N) | (X << (64 - N)); }

// The odd word of A and the even word of B: {A[1], B[0]}.
inline TU64x2 MiddleV(TU64x2 A, TU64x2 B) {
#if defined(__clang__)
  // Indexes 0 and 1 name the words of A, 2 and 3 those of B, so 1 and 2 straddle the two
  // registers. The schedule needs this for pairs that begin at an odd word.
  return __builtin_shufflevector(A, B, 1, 2);
#else
  return __builtin_shuffle(A, B, TU64x2{1, 2});
#endif
}

inline TU64x2 LoadK512(int T) {
  TU64x2 V;
  // Copied with memcpy because kK512 is not declared with 16-byte alignment. Two constants are
  // read, so T may be at most 78.
  std::memcpy(&V, kK512 + T, 16);
  return V;
}

}  // namespace

// One step; WK holds schedule word plus constant. BC carries B xor C into
// the next step's majority.
#define SHA512_ROUND(A, B, C, D, E, F, G, H, T)                                      \
  {                                                                                  \
    uint64_t T1 = H + WK[T];                                                         \
    T1 += G ^ (E & (F ^ G));                                                         \
    T1 += std::rotr(E, 14) ^ std::rotr(E, 18) ^ std::rotr(E, 41);                    \
    D += T1;                                                                         \
    const uint64_t AB = A ^ B;                                                       \
    H = T1 + ((std::rotr(A, 28) ^ std::rotr(A, 34) ^ std::rotr(A, 39)) + ((AB & BC) ^ B)); \
    BC = AB;                                                                         \
  }
// Schedule words T and T+1 into X##M, which held words T-16 and T-15; the
// eight registers X0..X7 are a window over the last sixteen words.
#define SHA512_SCHEDULE(M, M1, M4, M5, M7, T)                                        \
  {                                                                                  \
    const TU64x2 S0 = MiddleV(X##M, X##M1);                                          \
    const TU64x2 S1 = X##M7;                                                         \
    X##M += (RotrV(S0, 1) ^ RotrV(S0, 8) ^ (S0 >> 7)) + MiddleV(X##M4, X##M5) +      \
            (RotrV(S1, 19) ^ RotrV(S1, 61) ^ (S1 >> 6));                             \
    const TU64x2 Sum = X##M + LoadK512(T);                                           \
    std::memcpy(WK + (T), &Sum, 16);                                                 \
  }
// Each schedule call stores the pair sixteen places ahead of the two rounds that follow it, so a
// pass over J consumes words J to J + 15 and prepares J + 16 to J + 31. Two words can be made at
// once because word T + 1 depends on T - 1 and older, not on T. For T = 16 the inputs are words 0
// and 1, 1 and 2, 9 and 10, and 14 and 15.
#define SHA512_SIXTEEN_SCHEDULED(J)                                                  \
  SHA512_SCHEDULE(0, 1, 4, 5, 7, (J) + 16);                                          \
  SHA512_ROUND(A, B, C, D, E, F, G, H, (J) + 0);                                     \
  SHA512_ROUND(H, A, B, C, D, E, F, G, (J) + 1);                                     \
  SHA512_SCHEDULE(1, 2, 5, 6, 0, (J) + 18);                                          \
  SHA512_ROUND(G, H, A, B, C, D, E, F, (J) + 2);                                     \
  SHA512_ROUND(F, G, H, A, B, C, D, E, (J) + 3);                                     \
  SHA512_SCHEDULE(2, 3, 6, 7, 1, (J) + 20);                                          \
  SHA512_ROUND(E, F, G, H, A, B, C, D, (J) + 4);                                     \
  SHA512_ROUND(D, E, F, G, H, A, B, C, (J) + 5);                                     \
  SHA512_SCHEDULE(3, 4, 7, 0, 2, (J) + 22);                                          \
  SHA512_ROUND(C, D, E, F, G, H, A, B, (J) + 6);                                     \
  SHA512_ROUND(B, C, D, E, F, G, H, A, (J) + 7);                                     \
  SHA512_SCHEDULE(4, 5, 0, 1, 3, (J) + 24);                                          \
  SHA512_ROUND(A, B, C, D, E, F, G, H, (J) + 8);                                     \
  SHA512_ROUND(H, A, B, C, D, E, F, G, (J) + 9);                                     \
  SHA512_SCHEDULE(5, 6, 1, 2, 4, (J) + 26);                                          \
  SHA512_ROUND(G, H, A, B, C, D, E, F, (J) + 10);                                    \
  SHA512_ROUND(F, G, H, A, B, C, D, E, (J) + 11);                                    \
  SHA512_SCHEDULE(6, 7, 2, 3, 5, (J) + 28);                                          \
  SHA512_ROUND(E, F, G, H, A, B, C, D, (J) + 12);                                    \
  SHA512_ROUND(D, E, F, G, H, A, B, C, (J) + 13);                                    \
  SHA512_SCHEDULE(7, 0, 3, 4, 6, (J) + 30);                                          \
  SHA512_ROUND(C, D, E, F, G, H, A, B, (J) + 14);                                    \
  SHA512_ROUND(B, C, D, E, F, G, H, A, (J) + 15)
// For the last sixteen rounds, whose words are already in WK. Scheduling here would write past
// WK[79].
#define SHA512_SIXTEEN(J)                                                            \
  SHA512_ROUND(A, B, C, D, E, F, G, H, (J) + 0);                                     \
  SHA512_ROUND(H, A, B, C, D, E, F, G, (J) + 1);                                     \
  SHA512_ROUND(G, H, A, B, C, D, E, F, (J) + 2);                                     \
  SHA512_ROUND(F, G, H, A, B, C, D, E, (J) + 3);                                     \
  SHA512_ROUND(E, F, G, H, A, B, C, D, (J) + 4);                                     \
  SHA512_ROUND(D, E, F, G, H, A, B, C, (J) + 5);                                     \
  SHA512_ROUND(C, D, E, F, G, H, A, B, (J) + 6);                                     \
  SHA512_ROUND(B, C, D, E, F, G, H, A, (J) + 7);                                     \
  SHA512_ROUND(A, B, C, D, E, F, G, H, (J) + 8);                                     \
  SHA512_ROUND(H, A, B, C, D, E, F, G, (J) + 9);                                     \
  SHA512_ROUND(G, H, A, B, C, D, E, F, (J) + 10);                                    \
  SHA512_ROUND(F, G, H, A, B, C, D, E, (J) + 11);                                    \
  SHA512_ROUND(E, F, G, H, A, B, C, D, (J) + 12);                                    \
  SHA512_ROUND(D, E, F, G, H, A, B, C, (J) + 13);                                    \
  SHA512_ROUND(C, D, E, F, G, H, A, B, (J) + 14);                                    \
  SHA512_ROUND(B, C, D, E, F, G, H, A, (J) + 15)

namespace {

// Inlining is forced so that the body is compiled with the instruction set of whichever function
// contains it; as a separate function it would have just one version.
__attribute__((always_inline)) inline void Sha512Blocks(uint64_t S[8], const uint8_t* P,
                                                       size_t ACount) {
  // Holds schedule words with their constants already added, so a round has a single value to
  // fetch.
  alignas(16) uint64_t WK[80];
  alignas(16) uint64_t M[16];
  for (; ACount > 0; --ACount, P += 128) {
    for (int T = 0; T < 16; ++T) {
      // M keeps the bare words, because the schedule recurrence works on words without the
      // constants, while WK gets the sums.
      M[T] = LoadBE64(P + 8 * T);
      WK[T] = M[T] + kK512[T];
    }
    // Register Xn starts with words 2n and 2n + 1, the arrangement SHA512_SCHEDULE counts on.
    TU64x2 X0 = {M[0], M[1]}, X1 = {M[2], M[3]}, X2 = {M[4], M[5]}, X3 = {M[6], M[7]};
    TU64x2 X4 = {M[8], M[9]}, X5 = {M[10], M[11]}, X6 = {M[12], M[13]}, X7 = {M[14], M[15]};
    uint64_t A = S[0], B = S[1], C = S[2], D = S[3], E = S[4], F = S[5], G = S[6], H = S[7];
    // The round computes the majority as ((A ^ B) & (B ^ C)) ^ B. Because the names shift, A ^ B
    // of one round is B ^ C of the next and is reused; the first round has no predecessor, so its
    // value is set here.
    uint64_t BC = B ^ C;
    // The four scheduled passes run rounds 0 to 63 and store words 16 to 79. Eight schedule calls
    // per pass return X0 to X7 to their starting roles.
    SHA512_SIXTEEN_SCHEDULED(0);
    SHA512_SIXTEEN_SCHEDULED(16);
    SHA512_SIXTEEN_SCHEDULED(32);
    SHA512_SIXTEEN_SCHEDULED(48);
    SHA512_SIXTEEN(64);
    // A to H match S[0] to S[7] again, as eighty rounds are ten full turns of the names.
    S[0] += A;
    S[1] += B;
    S[2] += C;
    S[3] += D;
    S[4] += E;
    S[5] += F;
    S[6] += G;
    S[7] += H;
  }
  // Both arrays hold values computed from the message, so both are cleared; with ACount zero this
  // still runs and S is left as it was.
  SecureZero(WK, sizeof(WK));
  SecureZero(M, sizeof(M));
}

}  // namespace

#undef SHA512_ROUND
#undef SHA512_SCHEDULE
#undef SHA512_SIXTEEN_SCHEDULED
#undef SHA512_SIXTEEN

// Compiled for the build's baseline processor, so it needs no processor check before the call.
void Sha512CompressPortable(uint64_t S[8], const uint8_t* P, size_t ACount) {
  Sha512Blocks(S, P, ACount);
}

#if TALLY_HASH_X86

// Two blocks at a time: the schedules of both run side by side in 256-bit
// registers (block one in the low half of each register, block two in the
// high half) during the rounds of the first block, and the rounds of the
// second block then only read their words. Half the vector work per block
// of the path above, and the second block's rounds have the processor to
// themselves. The same source is compiled for AVX2 and for AVX-512VL, whose
// rotate and three-way xor instructions shorten the schedule once more.

namespace {

using TU64x4 = uint64_t __attribute__((vector_size(32)));

// The constants in pairs, each pair twice: {K[T], K[T+1], K[T], K[T+1]} at
// index 2T for even T, matching a schedule register.
struct TK512Pairs {
  // Eighty constants, each stored twice. The 32-byte alignment fits the width of one schedule
  // register.
  alignas(32) uint64_t V[160];
};
constexpr TK512Pairs MakeK512Pairs() {
  TK512Pairs P{};
  for (int T = 0; T < 80; T += 2) {
    // For T = 2, V[4] and V[6] get constant 2, and V[5] and V[7] get constant 3, so one 32-byte
    // load serves the same two steps of both blocks.
    P.V[2 * T] = P.V[2 * T + 2] = kK512[T];
    P.V[2 * T + 1] = P.V[2 * T + 3] = kK512[T + 1];
  }
  return P;
}
// Built at compile time from kK512, so the two tables cannot drift apart.
constexpr TK512Pairs kK512Pairs = MakeK512Pairs();

// The helpers use AVX2 types and must be inlined, so each function that uses them has to enable at
// least these three features. That is why the AVX-512 version lists them too.
#define TALLY_SHA512X2 __attribute__((target("avx2,bmi,bmi2"), always_inline)) inline

TALLY_SHA512X2 TU64x4 RotrV4(TU64x4 X, int N) { return (X >> N) | (X << (64 - N)); }

// {A[1], B[0], A[3], B[2]}: the odd word of A and the even word of B, in
// each half.
TALLY_SHA512X2 TU64x4 MiddleV4(TU64x4 A, TU64x4 B) {
#if defined(__clang__)
  // Indexes 4 to 7 name the words of B. The low half of the result draws on low halves and the
  // high half on high halves, so the two blocks never mix.
  return __builtin_shufflevector(A, B, 1, 4, 3, 6);
#else
  return __builtin_shuffle(A, B, TU64x4{1, 4, 3, 6});
#endif
}

// Words 2I and 2I + 1 of both blocks, each read most significant byte
// first.
TALLY_SHA512X2 TU64x4 LoadWordPairs(const uint8_t* APFirst, const uint8_t* APSecond) {
  // The byte shuffle works within each 128-bit half, so the pattern is given twice with indexes 0
  // to 15. It reverses the eight bytes of each word and keeps the word order.
  const __m256i Swap = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                                        7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  // The first block goes into the low half and the second into the high half; the WK indexing
  // below depends on this placement.
  const __m256i V = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(APFirst))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(APSecond)), 1);
  return reinterpret_cast<TU64x4>(_mm256_shuffle_epi8(V, Swap));
}

TALLY_SHA512X2 TU64x4 LoadKPairs(int T) {
  TU64x4 V;
  // T must be even: the pair for T starts at 2T, while an odd T would land in the middle of a
  // group.
  std::memcpy(&V, kK512Pairs.V + 2 * T, 32);
  return V;
}

}  // namespace

// Word T plus constant of the first and of the second block in WK, where
// the schedule stores them pairwise: {first T, first T+1, second T, second
// T+1} from index 2T for even T.
#define SHA512X2_WK1(T) WK[2 * (T) - ((T) & 1)]
// For T = 5 the group starts at index 8, so the first block's word is at 9 and the second's at 11:
// 2 * 5 - 1, and 2 more.
#define SHA512X2_WK2(T) WK[2 * (T) - ((T) & 1) + 2]

// H + WK[T]: an add from memory. Written out so that the word is read from
// where the schedule stored it: left to itself the compiler keeps the words
// in vector registers and pays a move out of a vector in every round.
#define SHA512X2_ADD_WK(H, WKT)                                                      \
  ({                                                                                 \
    uint64_t Sum_ = H;                                                               \
    __asm__("addq %1, %0" : "+r"(Sum_) : "m"(WKT) : "cc");                           \
    Sum_;                                                                            \
  })
// Takes the word itself as an argument instead of its index, so the same round serves either
// block. The word must be something in memory, because the addition reads it from there.
#define SHA512X2_ROUND(A, B, C, D, E, F, G, H, WKT)                                  \
  {                                                                                  \
    uint64_t T1 = SHA512X2_ADD_WK(H, WKT);                                           \
    T1 += G ^ (E & (F ^ G));                                                         \
    T1 += std::rotr(E, 14) ^ std::rotr(E, 18) ^ std::rotr(E, 41);                    \
    D += T1;                                                                         \
    const uint64_t AB = A ^ B;                                                       \
    H = T1 + ((std::rotr(A, 28) ^ std::rotr(A, 34) ^ std::rotr(A, 39)) + ((AB & BC) ^ B)); \
    BC = AB;                                                                         \
  }
// Schedule words T and T+1 of both blocks into X##M, which held words T-16
// and T-15; X0..X7 are a window over the last sixteen words.
#define SHA512X2_SCHEDULE(M, M1, M4, M5, M7, T)                                      \
  {                                                                                  \
    const TU64x4 S0 = MiddleV4(X##M, X##M1);                                         \
    const TU64x4 S1 = X##M7;                                                         \
    X##M += (RotrV4(S0, 1) ^ RotrV4(S0, 8) ^ (S0 >> 7)) + MiddleV4(X##M4, X##M5) +   \
            (RotrV4(S1, 19) ^ RotrV4(S1, 61) ^ (S1 >> 6));                           \
    const TU64x4 Sum = X##M + LoadKPairs(T);                                         \
    std::memcpy(WK + 2 * (T), &Sum, 32);                                             \
  }
// WKOF is the name of an indexing macro, which decides whose words are used. Eight rounds return
// the names to their places, so calls can follow one another directly.
#define SHA512X2_EIGHT(J, WKOF)                                                      \
  SHA512X2_ROUND(A, B, C, D, E, F, G, H, WKOF((J) + 0));                             \
  SHA512X2_ROUND(H, A, B, C, D, E, F, G, WKOF((J) + 1));                             \
  SHA512X2_ROUND(G, H, A, B, C, D, E, F, WKOF((J) + 2));                             \
  SHA512X2_ROUND(F, G, H, A, B, C, D, E, WKOF((J) + 3));                             \
  SHA512X2_ROUND(E, F, G, H, A, B, C, D, WKOF((J) + 4));                             \
  SHA512X2_ROUND(D, E, F, G, H, A, B, C, WKOF((J) + 5));                             \
  SHA512X2_ROUND(C, D, E, F, G, H, A, B, WKOF((J) + 6));                             \
  SHA512X2_ROUND(B, C, D, E, F, G, H, A, WKOF((J) + 7))
// The rounds here belong to the first block alone, while each schedule call prepares words for
// both. The second block's words wait in WK until its own rounds begin.
#define SHA512X2_SIXTEEN_SCHEDULED(J)                                                \
  SHA512X2_SCHEDULE(0, 1, 4, 5, 7, (J) + 16);                                        \
  SHA512X2_ROUND(A, B, C, D, E, F, G, H, SHA512X2_WK1((J) + 0));                     \
  SHA512X2_ROUND(H, A, B, C, D, E, F, G, SHA512X2_WK1((J) + 1));                     \
  SHA512X2_SCHEDULE(1, 2, 5, 6, 0, (J) + 18);                                        \
  SHA512X2_ROUND(G, H, A, B, C, D, E, F, SHA512X2_WK1((J) + 2));                     \
  SHA512X2_ROUND(F, G, H, A, B, C, D, E, SHA512X2_WK1((J) + 3));                     \
  SHA512X2_SCHEDULE(2, 3, 6, 7, 1, (J) + 20);                                        \
  SHA512X2_ROUND(E, F, G, H, A, B, C, D, SHA512X2_WK1((J) + 4));                     \
  SHA512X2_ROUND(D, E, F, G, H, A, B, C, SHA512X2_WK1((J) + 5));                     \
  SHA512X2_SCHEDULE(3, 4, 7, 0, 2, (J) + 22);                                        \
  SHA512X2_ROUND(C, D, E, F, G, H, A, B, SHA512X2_WK1((J) + 6));                     \
  SHA512X2_ROUND(B, C, D, E, F, G, H, A, SHA512X2_WK1((J) + 7));                     \
  SHA512X2_SCHEDULE(4, 5, 0, 1, 3, (J) + 24);                                        \
  SHA512X2_ROUND(A, B, C, D, E, F, G, H, SHA512X2_WK1((J) + 8));                     \
  SHA512X2_ROUND(H, A, B, C, D, E, F, G, SHA512X2_WK1((J) + 9));                     \
  SHA512X2_SCHEDULE(5, 6, 1, 2, 4, (J) + 26);                                        \
  SHA512X2_ROUND(G, H, A, B, C, D, E, F, SHA512X2_WK1((J) + 10));                    \
  SHA512X2_ROUND(F, G, H, A, B, C, D, E, SHA512X2_WK1((J) + 11));                    \
  SHA512X2_SCHEDULE(6, 7, 2, 3, 5, (J) + 28);                                        \
  SHA512X2_ROUND(E, F, G, H, A, B, C, D, SHA512X2_WK1((J) + 12));                    \
  SHA512X2_ROUND(D, E, F, G, H, A, B, C, SHA512X2_WK1((J) + 13));                    \
  SHA512X2_SCHEDULE(7, 0, 3, 4, 6, (J) + 30);                                        \
  SHA512X2_ROUND(C, D, E, F, G, H, A, B, SHA512X2_WK1((J) + 14));                    \
  SHA512X2_ROUND(B, C, D, E, F, G, H, A, SHA512X2_WK1((J) + 15))

namespace {

// Blocks P and P + 128 into S. WK: 160 words of scratch (the caller
// zero-fills it when done).
TALLY_SHA512X2 void Sha512TwoBlocks(uint64_t S[8], const uint8_t* P, uint64_t* WK) {
  TU64x4 X0 = LoadWordPairs(P, P + 128), X1 = LoadWordPairs(P + 16, P + 144);
  TU64x4 X2 = LoadWordPairs(P + 32, P + 160), X3 = LoadWordPairs(P + 48, P + 176);
  TU64x4 X4 = LoadWordPairs(P + 64, P + 192), X5 = LoadWordPairs(P + 80, P + 208);
  TU64x4 X6 = LoadWordPairs(P + 96, P + 224), X7 = LoadWordPairs(P + 112, P + 240);
  {
    TU64x4 Sum;
// Stores words 2I and 2I + 1 of both blocks at index 4I, the same place the schedule would use for
// T = 2I. Together the eight calls fill WK[0] to WK[63], the first sixteen words of each block.
#define SHA512X2_FIRST(I) (Sum = X##I + LoadKPairs(2 * (I)), std::memcpy(WK + 4 * (I), &Sum, 32))
    SHA512X2_FIRST(0);
    SHA512X2_FIRST(1);
    SHA512X2_FIRST(2);
    SHA512X2_FIRST(3);
    SHA512X2_FIRST(4);
    SHA512X2_FIRST(5);
    SHA512X2_FIRST(6);
    SHA512X2_FIRST(7);
#undef SHA512X2_FIRST
  }
  uint64_t A = S[0], B = S[1], C = S[2], D = S[3], E = S[4], F = S[5], G = S[6], H = S[7];
  uint64_t BC = B ^ C;
  // These four calls take the first block through round 63 and leave the complete schedules of
  // both blocks in WK.
  SHA512X2_SIXTEEN_SCHEDULED(0);
  SHA512X2_SIXTEEN_SCHEDULED(16);
  SHA512X2_SIXTEEN_SCHEDULED(32);
  SHA512X2_SIXTEEN_SCHEDULED(48);
  // Rounds 64 to 79 need no new words, so the plain eight-round form finishes the first block.
  SHA512X2_EIGHT(64, SHA512X2_WK1);
  SHA512X2_EIGHT(72, SHA512X2_WK1);
  // The second block must start from the first one's result, so each sum goes into the state and
  // into the working variable at once. This dependency is why the two blocks share their schedule
  // work but not their rounds.
  A = S[0] += A;
  B = S[1] += B;
  C = S[2] += C;
  D = S[3] += D;
  E = S[4] += E;
  F = S[5] += F;
  G = S[6] += G;
  H = S[7] += H;
  // B and C have just changed, so the value carried over from round 79 no longer fits and has to
  // be formed again.
  BC = B ^ C;
  // From here the rounds merely read what was stored, ten groups of eight for the second block.
  SHA512X2_EIGHT(0, SHA512X2_WK2);
  SHA512X2_EIGHT(8, SHA512X2_WK2);
  SHA512X2_EIGHT(16, SHA512X2_WK2);
  SHA512X2_EIGHT(24, SHA512X2_WK2);
  SHA512X2_EIGHT(32, SHA512X2_WK2);
  SHA512X2_EIGHT(40, SHA512X2_WK2);
  SHA512X2_EIGHT(48, SHA512X2_WK2);
  SHA512X2_EIGHT(56, SHA512X2_WK2);
  SHA512X2_EIGHT(64, SHA512X2_WK2);
  SHA512X2_EIGHT(72, SHA512X2_WK2);
  // Completes the pair: S now includes both blocks and is ready for the next two.
  S[0] += A;
  S[1] += B;
  S[2] += C;
  S[3] += D;
  S[4] += E;
  S[5] += F;
  S[6] += G;
  S[7] += H;
}

}  // namespace

#undef SHA512X2_WK1
#undef SHA512X2_WK2
#undef SHA512X2_ADD_WK
#undef SHA512X2_ROUND
#undef SHA512X2_SCHEDULE
#undef SHA512X2_EIGHT
#undef SHA512X2_SIXTEEN_SCHEDULED

// Requires a processor with AVX2, BMI1 and BMI2; Sha512Compress checks for this before calling.
__attribute__((target("avx2,bmi,bmi2"))) void Sha512CompressAvx2(uint64_t S[8], const uint8_t* P,
                                                                 size_t ACount) {
  // Shared by all pairs of the run, as each pair overwrites all 160 words, and cleared once at the
  // end.
  alignas(32) uint64_t WK[160];
  for (; ACount >= 2; ACount -= 2, P += 256) Sha512TwoBlocks(S, P, WK);
  // An odd count leaves one block for the single-block code. Five blocks make two pairs and one
  // single, and the single has to come last to keep the message order.
  if (ACount > 0) Sha512Blocks(S, P, ACount);
  SecureZero(WK, sizeof(WK));
}

// The body matches the AVX2 function; what differs is the target, which lets the compiler use the
// AVX-512 forms for the inlined helpers. It must not be entered without the matching processor
// check.
__attribute__((target("avx512f,avx512vl,avx2,bmi,bmi2"))) void Sha512CompressAvx512(uint64_t S[8],
                                                                                   const uint8_t* P,
                                                                                   size_t ACount) {
  alignas(32) uint64_t WK[160];
  for (; ACount >= 2; ACount -= 2, P += 256) Sha512TwoBlocks(S, P, WK);
  if (ACount > 0) Sha512Blocks(S, P, ACount);
  SecureZero(WK, sizeof(WK));
}

#undef TALLY_SHA512X2

#else

// On other processors both accelerated names exist but run the single-block code, so
// Sha512Compress can be written without conditional compilation.
void Sha512CompressAvx2(uint64_t S[8], const uint8_t* P, size_t ACount) {
  Sha512Blocks(S, P, ACount);
}

void Sha512CompressAvx512(uint64_t S[8], const uint8_t* P, size_t ACount) {
  Sha512Blocks(S, P, ACount);
}

#endif

// The switch for acceleration is tested first and overrides the processor checks. After that the
// AVX-512 version is preferred over AVX2, and the portable code remains for processors with
// neither. The order affects speed, not the resulting state.
void Sha512Compress(uint64_t S[8], const uint8_t* P, size_t ACount) {
  if (!HashAccelerationEnabled())
    Sha512CompressPortable(S, P, ACount);
  else if (CpuHasAvx512Vl())
    Sha512CompressAvx512(S, P, ACount);
  else if (CpuHasAvx2Bmi2())
    Sha512CompressAvx2(S, P, ACount);
  else
    Sha512CompressPortable(S, P, ACount);
}

}  // namespace tally
