/*
 * Computes SHA-0 and SHA-1 over 64-byte blocks, with five 32-bit chaining words in FState.
 * Initialize sets them, the block transforms update them, Finish feeds the padding through the
 * same transforms, and GetResult writes them out, so the calls have to come in that order. SHA-0
 * uses a plain loop over a full 80-word schedule. SHA-1 passes whole runs of blocks to one of two
 * compression functions, chosen on every call, which keep the same state layout and can therefore
 * take over from each other between runs.
 */
#include "fileinfo/QKLHashSHA1.h"

#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TALLY_HASH_X86 1
#endif

namespace tally {

namespace {

constexpr uint32_t kK1 = 0x5a827999u;  // steps 0 to 19
constexpr uint32_t kK2 = 0x6ed9eba1u;  // steps 20 to 39
constexpr uint32_t kK3 = 0x8f1bbcdcu;  // steps 40 to 59
constexpr uint32_t kK4 = 0xca62c1d6u;  // steps 60 to 79

// Picks the bit of C where B is 1 and the bit of D where B is 0, without needing a NOT.
inline uint32_t Ch(uint32_t B, uint32_t C, uint32_t D) { return D ^ (B & (C ^ D)); }
inline uint32_t Parity(uint32_t B, uint32_t C, uint32_t D) { return B ^ C ^ D; }
// Each result bit is the value that at least two of the three inputs have.
inline uint32_t Maj(uint32_t B, uint32_t C, uint32_t D) { return (B & C) | (D & (B | C)); }

}  // namespace

void THashSHA0::Initialize() {
  FState[0] = 0x67452301u;
  FState[1] = 0xefcdab89u;
  FState[2] = 0x98badcfeu;
  FState[3] = 0x10325476u;
  FState[4] = 0xc3d2e1f0u;
  TBlockHash::Initialize();
}

void THashSHA0::Finish() {
  // The length is read before the padding is fed in, so it covers the message alone.
  const uint64_t Bits = FProcessedBytes * 8;
  const size_t Pos = static_cast<size_t>(FBuffer.Pos);
  // Message, padding and the 8 length bytes must end on a block boundary. Pos 3 gives 53 + 8 bytes
  // and one block; Pos 60 gives 60 + 8 bytes and ends at 128. The longest case, Pos 56, uses 72
  // bytes of Pad.
  const size_t PadLength = Pos < 56 ? 56 - Pos : 120 - Pos;
  uint8_t Pad[128] = {0x80};
  StoreBE64(Pad + PadLength, Bits);
  TransformBytes(Pad, PadLength + 8);
}

THashBytes THashSHA0::GetResult() {
  THashBytes Out(20);
  for (int I = 0; I < 5; ++I) StoreBE32(Out.data() + 4 * I, FState[I]);
  return Out;
}

// Each new word depends on earlier ones, down to three places back, so the loop must run upwards.
void THashSHA0::Expand(uint32_t* W) {
  for (int T = 16; T < 80; ++T) W[T] = W[T - 3] ^ W[T - 8] ^ W[T - 14] ^ W[T - 16];
}

// Expand is virtual, so a subclass can change the schedule while the 80 steps stay as they are.
void THashSHA0::TransformBlock(const uint8_t* ABlock) {
  uint32_t W[80];
  for (int T = 0; T < 16; ++T) W[T] = LoadBE32(ABlock + 4 * T);
  Expand(W);
  uint32_t A = FState[0], B = FState[1], C = FState[2], D = FState[3], E = FState[4];
  for (int T = 0; T < 80; ++T) {
    uint32_t F, K;
    if (T < 20) { F = Ch(B, C, D); K = kK1; }
    else if (T < 40) { F = Parity(B, C, D); K = kK2; }
    else if (T < 60) { F = Maj(B, C, D); K = kK3; }
    else { F = Parity(B, C, D); K = kK4; }
    // Tmp needs the old values of all five words, so it is computed before they are moved along.
    const uint32_t Tmp = std::rotl(A, 5) + F + E + K + W[T];
    E = D;
    D = C;
    C = std::rotl(B, 30);
    B = A;
    A = Tmp;
  }
  FState[0] += A;
  FState[1] += B;
  FState[2] += C;
  FState[3] += D;
  FState[4] += E;
  // The schedule is derived from the message, so it is wiped from the stack before returning.
  SecureZero(W, sizeof(W));
}

void THashSHA1::Expand(uint32_t* W) {
  for (int T = 16; T < 80; ++T)
    W[T] = std::rotl(W[T - 3] ^ W[T - 8] ^ W[T - 14] ^ W[T - 16], 1);
}

// ---------------------------------------------------------------------------
// Portable SHA-1: the 80 steps written out over a rolling 16-word schedule,
// with the working variables renamed instead of moved.
// ---------------------------------------------------------------------------

#define SHA1_W(T) \
  (W[(T) & 15] = std::rotl(W[((T) + 13) & 15] ^ W[((T) + 8) & 15] ^ W[((T) + 2) & 15] ^ W[(T) & 15], 1))
// Loads the message word inside the step that first uses it and leaves it in W for the later
// schedule.
#define SHA1_STEP0(A, B, C, D, E, T) \
  E += std::rotl(A, 5) + Ch(B, C, D) + kK1 + (W[T] = LoadBE32(P + 4 * (T))); B = std::rotl(B, 30)
// SHA1_W finds older words by index modulo 16. For T = 16 it reads slots 13, 8, 2 and 0, then
// overwrites slot 0, whose old word is not needed again. It stores as it computes, so it may run
// once per step and in step order.
#define SHA1_STEP(A, B, C, D, E, T, FN, K) \
  E += std::rotl(A, 5) + FN(B, C, D) + (K) + SHA1_W(T); B = std::rotl(B, 30)
// Five steps bring the renamed variables back to their places, so every use can start from the
// same A to E.
#define SHA1_FIVE(T, FN, K)                 \
  SHA1_STEP(A, B, C, D, E, (T), FN, K);     \
  SHA1_STEP(E, A, B, C, D, (T) + 1, FN, K); \
  SHA1_STEP(D, E, A, B, C, (T) + 2, FN, K); \
  SHA1_STEP(C, D, E, A, B, (T) + 3, FN, K); \
  SHA1_STEP(B, C, D, E, A, (T) + 4, FN, K)

void Sha1CompressPortable(uint32_t S[5], const uint8_t* P, size_t ACount) {
  uint32_t W[16];
  for (; ACount > 0; --ACount, P += 64) {
    uint32_t A = S[0], B = S[1], C = S[2], D = S[3], E = S[4];
    SHA1_STEP0(A, B, C, D, E, 0);
    SHA1_STEP0(E, A, B, C, D, 1);
    SHA1_STEP0(D, E, A, B, C, 2);
    SHA1_STEP0(C, D, E, A, B, 3);
    SHA1_STEP0(B, C, D, E, A, 4);
    SHA1_STEP0(A, B, C, D, E, 5);
    SHA1_STEP0(E, A, B, C, D, 6);
    SHA1_STEP0(D, E, A, B, C, 7);
    SHA1_STEP0(C, D, E, A, B, 8);
    SHA1_STEP0(B, C, D, E, A, 9);
    SHA1_STEP0(A, B, C, D, E, 10);
    SHA1_STEP0(E, A, B, C, D, 11);
    SHA1_STEP0(D, E, A, B, C, 12);
    SHA1_STEP0(C, D, E, A, B, 13);
    SHA1_STEP0(B, C, D, E, A, 14);
    SHA1_STEP0(A, B, C, D, E, 15);
    // Step 15 ended with A in the updated role, so E is next. These four steps finish the first
    // twenty and let SHA1_FIVE start at step 20 with the names in place.
    SHA1_STEP(E, A, B, C, D, 16, Ch, kK1);
    SHA1_STEP(D, E, A, B, C, 17, Ch, kK1);
    SHA1_STEP(C, D, E, A, B, 18, Ch, kK1);
    SHA1_STEP(B, C, D, E, A, 19, Ch, kK1);
    SHA1_FIVE(20, Parity, kK2);
    SHA1_FIVE(25, Parity, kK2);
    SHA1_FIVE(30, Parity, kK2);
    SHA1_FIVE(35, Parity, kK2);
    SHA1_FIVE(40, Maj, kK3);
    SHA1_FIVE(45, Maj, kK3);
    SHA1_FIVE(50, Maj, kK3);
    SHA1_FIVE(55, Maj, kK3);
    SHA1_FIVE(60, Parity, kK4);
    SHA1_FIVE(65, Parity, kK4);
    SHA1_FIVE(70, Parity, kK4);
    SHA1_FIVE(75, Parity, kK4);
    // Eighty is a multiple of five, so A to E again match S[0] to S[4] here.
    S[0] += A;
    S[1] += B;
    S[2] += C;
    S[3] += D;
    S[4] += E;
  }
  SecureZero(W, sizeof(W));
}

#undef SHA1_W
#undef SHA1_STEP0
#undef SHA1_STEP
#undef SHA1_FIVE

// ---------------------------------------------------------------------------
// SHA-1 with the SHA instructions: four steps per instruction, the schedule
// in four registers of four words each.
// ---------------------------------------------------------------------------

#if TALLY_HASH_X86

// Four steps: E_NEXT takes the rotated A of the previous group plus the
// message words, then four rounds of function FN update ABCD.
#define SHA1NI_GROUP(EIN, EOUT, MSG, FN)        \
  EIN = _mm_sha1nexte_epu32(EIN, MSG);          \
  EOUT = Abcd;                                  \
  Abcd = _mm_sha1rnds4_epu32(Abcd, EIN, FN)
// Next four schedule words into M0 (which held the words 16 steps back).
#define SHA1NI_SCHEDULE(M0, M1, M2, M3) \
  M0 = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(M0, M1), M2), M3)

__attribute__((target("sha,sse4.1"))) void Sha1CompressShaNi(uint32_t S[5], const uint8_t* P,
                                                            size_t ACount) {
  // Reverses all 16 bytes, which makes the words big-endian and also puts the earliest word in the
  // top lane, where the SHA-1 instructions expect it.
  const __m128i Swap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  // 0x1B reverses the four words, placing A in the top lane; the same shuffle undoes this at the
  // end.
  __m128i Abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(S)), 0x1B);
  __m128i E0 = _mm_set_epi32(static_cast<int>(S[4]), 0, 0, 0);
  __m128i E1;
  for (; ACount > 0; --ACount, P += 64) {
    const __m128i AbcdSave = Abcd;
    const __m128i ESave = E0;
    __m128i M0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)), Swap);
    __m128i M1 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16)), Swap);
    __m128i M2 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 32)), Swap);
    __m128i M3 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 48)), Swap);

    // Steps 0-3: E is added to the first message words directly.
    E0 = _mm_add_epi32(E0, M0);
    // Keeps the state from before the four rounds: its A, rotated by 30, is the E of the next
    // group.
    E1 = Abcd;
    Abcd = _mm_sha1rnds4_epu32(Abcd, E0, 0);
    // E0 and E1 swap roles from group to group, one being consumed while the other saves Abcd for
    // the group after.
    SHA1NI_GROUP(E1, E0, M1, 0);  // 4-7
    SHA1NI_GROUP(E0, E1, M2, 0);  // 8-11
    SHA1NI_GROUP(E1, E0, M3, 0);  // 12-15
    // Builds words 16 to 19 from the previous sixteen. The register names then rotate by one per
    // call, so the oldest four words are the ones replaced.
    SHA1NI_SCHEDULE(M0, M1, M2, M3);
    SHA1NI_GROUP(E0, E1, M0, 0);  // 16-19
    SHA1NI_SCHEDULE(M1, M2, M3, M0);
    // The last argument selects function and constant together, and changes at steps 20, 40 and
    // 60.
    SHA1NI_GROUP(E1, E0, M1, 1);  // 20-23
    SHA1NI_SCHEDULE(M2, M3, M0, M1);
    SHA1NI_GROUP(E0, E1, M2, 1);  // 24-27
    SHA1NI_SCHEDULE(M3, M0, M1, M2);
    SHA1NI_GROUP(E1, E0, M3, 1);  // 28-31
    SHA1NI_SCHEDULE(M0, M1, M2, M3);
    SHA1NI_GROUP(E0, E1, M0, 1);  // 32-35
    SHA1NI_SCHEDULE(M1, M2, M3, M0);
    SHA1NI_GROUP(E1, E0, M1, 1);  // 36-39
    SHA1NI_SCHEDULE(M2, M3, M0, M1);
    SHA1NI_GROUP(E0, E1, M2, 2);  // 40-43
    SHA1NI_SCHEDULE(M3, M0, M1, M2);
    SHA1NI_GROUP(E1, E0, M3, 2);  // 44-47
    SHA1NI_SCHEDULE(M0, M1, M2, M3);
    SHA1NI_GROUP(E0, E1, M0, 2);  // 48-51
    SHA1NI_SCHEDULE(M1, M2, M3, M0);
    SHA1NI_GROUP(E1, E0, M1, 2);  // 52-55
    SHA1NI_SCHEDULE(M2, M3, M0, M1);
    SHA1NI_GROUP(E0, E1, M2, 2);  // 56-59
    SHA1NI_SCHEDULE(M3, M0, M1, M2);
    SHA1NI_GROUP(E1, E0, M3, 3);  // 60-63
    SHA1NI_SCHEDULE(M0, M1, M2, M3);
    SHA1NI_GROUP(E0, E1, M0, 3);  // 64-67
    SHA1NI_SCHEDULE(M1, M2, M3, M0);
    SHA1NI_GROUP(E1, E0, M1, 3);  // 68-71
    SHA1NI_SCHEDULE(M2, M3, M0, M1);
    SHA1NI_GROUP(E0, E1, M2, 3);  // 72-75
    SHA1NI_SCHEDULE(M3, M0, M1, M2);
    SHA1NI_GROUP(E1, E0, M3, 3);  // 76-79

    // The rotated A of the last group plus the saved E is the new E.
    E0 = _mm_sha1nexte_epu32(E0, ESave);
    Abcd = _mm_add_epi32(Abcd, AbcdSave);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(S), _mm_shuffle_epi32(Abcd, 0x1B));
  // E travels in the top lane, so it is taken from lane 3.
  S[4] = static_cast<uint32_t>(_mm_extract_epi32(E0, 3));
}

#undef SHA1NI_GROUP
#undef SHA1NI_SCHEDULE

#else

// Keeps the name defined on other processors, with the same result.
void Sha1CompressShaNi(uint32_t S[5], const uint8_t* P, size_t ACount) {
  Sha1CompressPortable(S, P, ACount);
}

#endif

void THashSHA1::TransformBlocks(const uint8_t* AData, size_t ACount) {
  if (CpuHasShaExtensions() && HashAccelerationEnabled())
    Sha1CompressShaNi(FState, AData, ACount);
  else
    Sha1CompressPortable(FState, AData, ACount);
}

}  // namespace tally
