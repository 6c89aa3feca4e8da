#include "fileinfo/QKLTextInfo.h"

#include "core/QKLCodePageTables.h"
#include "core/QKLPlatform.h"
#include "core/QKLTextFiles.h"
#include "fileinfo/QKLBinaryReader.h"
#include "fileinfo/QKLHashBase.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#define TALLY_TEXT_X86 1
#include <immintrin.h>
#endif

namespace tally {

namespace {

constexpr size_t kScanBlock = 64;              // bytes classified at once (one bit each in a 64-bit mask)
constexpr size_t kReadBlock = 256 * 1024;      // bytes asked of one read; a multiple of kScanBlock
constexpr size_t kMarkHeadSize = 5;            // the longest byte-order mark we look at, plus one
constexpr char32_t kReplacementChar = 0xFFFD;  // stands for a lone surrogate

int32_t Saturate(uint64_t AValue) {
  return AValue > uint64_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(AValue);
}

// Control characters that plain text does not hold: 0..8, 14..20, 22..25, 27..31.
constexpr bool IsBinaryControl(uint32_t AChar) {
  return AChar < 32 && !(AChar >= 9 && AChar <= 13) && AChar != 21 && AChar != 26;
}

// The bytes that end a word: LF, CR, blank, "!", "." and "?".
constexpr std::array<bool, 256> MakeSeparatorTable() {
  std::array<bool, 256> T{};
  for (unsigned char C : {'\n', '\r', ' ', '!', '.', '?'}) T[C] = true;
  return T;
}
constexpr std::array<bool, 256> kSeparator = MakeSeparatorTable();

// What a count of the text ends up as: code points, words and the breaks of
// every kind.
struct TTextTally {
  uint64_t Chars = 0;
  uint64_t Words = 0;
  uint64_t CRLF = 0;
  uint64_t LF = 0;
  uint64_t CR = 0;
  uint64_t NL = 0;
  uint64_t FF = 0;
  uint64_t NEL = 0;
  uint64_t LS = 0;
  uint64_t PS = 0;
  uint64_t VT = 0;
};

// The detected break (the first kind present, in the order that ranks them)
// and the number of lines: its occurrences plus one, 0 for an empty text.
void FinishLines(const TTextTally& ATally, int32_t& ALineBreak, int32_t& ALines) {
  const std::pair<uint64_t, int32_t> Kinds[] = {
      {ATally.CRLF, kLineBreakCRLF}, {ATally.LF, kLineBreakLF},   {ATally.CR, kLineBreakCR},
      {ATally.NL, kLineBreakNL},     {ATally.FF, kLineBreakFF},   {ATally.NEL, kLineBreakNEL},
      {ATally.LS, kLineBreakLS},     {ATally.PS, kLineBreakPS},   {ATally.VT, kLineBreakVT},
  };
  ALineBreak = kLineBreakNone;
  uint64_t Count = 0;
  for (const auto& [N, Code] : Kinds) {
    if (N > 0) {
      ALineBreak = Code;
      Count = N;
      break;
    }
  }
  ALines = ATally.Chars == 0 ? 0 : Saturate(Count + 1);
}

// What a byte of the ANSI code page decodes to, as far as line breaks go.
enum : uint8_t { kAnsiPlain = 0, kAnsiNEL, kAnsiLS, kAnsiPS };
using TAnsiBreakTable = std::array<uint8_t, 128>;  // index = byte - 0x80

TAnsiBreakTable MakeAnsiBreakTable() {
  TAnsiBreakTable T{};
  const char16_t* High = CodePageHighHalf(SystemAnsiCodePage());
  for (size_t I = 0; I < T.size(); ++I) {
    // Without a table the bytes decode as Latin-1.
    const char32_t C = High ? High[I] : static_cast<char32_t>(0x80 + I);
    T[I] = C == 0x85 ? kAnsiNEL : C == 0x2028 ? kAnsiLS : C == 0x2029 ? kAnsiPS : kAnsiPlain;
  }
  return T;
}

// First-continuation ranges of well-formed UTF-8 by lead byte (as the core's
// code-point routines decode): the number of continuation bytes (0: no
// lead) and the range the first one must lie in.
struct TUtf8Lead {
  uint8_t Need = 0;
  uint8_t Lo = 0x80;
  uint8_t Hi = 0xBF;
};
constexpr std::array<TUtf8Lead, 256> MakeUtf8LeadTable() {
  std::array<TUtf8Lead, 256> T{};
  for (int B = 0xC2; B <= 0xDF; ++B) T[B] = {1, 0x80, 0xBF};
  for (int B = 0xE0; B <= 0xEF; ++B) T[B] = {2, 0x80, 0xBF};
  T[0xE0].Lo = 0xA0;  // overlong below
  T[0xED].Hi = 0x9F;  // surrogates above
  for (int B = 0xF0; B <= 0xF4; ++B) T[B] = {3, 0x80, 0xBF};
  T[0xF0].Lo = 0x90;  // overlong below
  T[0xF4].Hi = 0x8F;  // beyond U+10FFFF above
  return T;
}
constexpr std::array<TUtf8Lead, 256> kUtf8Lead = MakeUtf8LeadTable();

std::atomic<bool> GVectorPathEnabled{true};
std::atomic<bool> GAvx512Enabled{true};

// Whether the AVX2 block scanner runs (the processor has it and it is not
// switched off).
bool UseVectorPath() {
  static const bool kHave = CpuHasAvx2Bmi2();
  return kHave && GVectorPathEnabled.load(std::memory_order_relaxed);
}

// Whether the fused pass takes 64-byte registers (within the vector path).
bool UseAvx512Blocks() {
  static const bool kHave = CpuHasAvx512Bw();
  return kHave && GAvx512Enabled.load(std::memory_order_relaxed);
}

#if TALLY_TEXT_X86
// 64 bytes as two AVX2 registers, and the masks made of them (bit I for
// byte I).
#define TALLY_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt"), always_inline)) inline
#define TALLY_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx2,bmi,bmi2,popcnt"))) inline

TALLY_AVX2 uint64_t Mask64(__m256i A, __m256i B) {
  return uint64_t(uint32_t(_mm256_movemask_epi8(A))) | (uint64_t(uint32_t(_mm256_movemask_epi8(B))) << 32);
}
TALLY_AVX2 uint64_t EqualMask(__m256i A, __m256i B, char AByte) {
  const __m256i C = _mm256_set1_epi8(AByte);
  return Mask64(_mm256_cmpeq_epi8(A, C), _mm256_cmpeq_epi8(B, C));
}

// The sum of 32 byte lanes that hold minus counts (0..255 each).
TALLY_AVX2 uint64_t SumNegativeLanes(__m256i ALanes) {
  const __m256i Sums = _mm256_sad_epu8(_mm256_sub_epi8(_mm256_setzero_si256(), ALanes), _mm256_setzero_si256());
  return uint64_t(_mm256_extract_epi64(Sums, 0)) + uint64_t(_mm256_extract_epi64(Sums, 1)) +
         uint64_t(_mm256_extract_epi64(Sums, 2)) + uint64_t(_mm256_extract_epi64(Sums, 3));
}

// The bytes of AIn shifted by N places, the last N of APrev in front.
template <int N>
TALLY_AVX2 __m256i PrevBytes(__m256i AIn, __m256i APrev) {
  return _mm256_alignr_epi8(AIn, _mm256_permute2x128_si256(APrev, AIn, 0x21), 16 - N);
}

// Strict UTF-8 validation of 32 bytes after APrev, by looking up the
// nibbles of each byte and the one before it (the method of Keiser and
// Lemire): a byte of the result is non-zero where a sequence is malformed
// (overlong, surrogate, beyond U+10FFFF, a lead without its continuation
// bytes or a continuation byte without a lead). A sequence cut off by the
// end of AIn is not an error here.
TALLY_AVX2 __m256i Utf8Errors(__m256i AIn, __m256i Prev1, __m256i Prev2, __m256i Prev3) {
  constexpr uint8_t TooShort = 1 << 0;   // lead followed by a lead or ASCII
  constexpr uint8_t TooLong = 1 << 1;    // ASCII followed by a continuation
  constexpr uint8_t Overlong3 = 1 << 2;  // E0 80..9F
  constexpr uint8_t TooLarge = 1 << 3;   // F4 90..BF, F5..FF 90..BF
  constexpr uint8_t Surrogate = 1 << 4;  // ED A0..BF
  constexpr uint8_t Overlong2 = 1 << 5;  // C0, C1
  constexpr uint8_t TooLarge1000 = 1 << 6;  // F5..FF 80..8F
  constexpr uint8_t Overlong4 = 1 << 6;     // F0 80..8F
  constexpr uint8_t TwoConts = 1 << 7;      // continuation after continuation
  constexpr uint8_t Carry = TooShort | TooLong | TwoConts;
  const __m256i Nibble = _mm256_set1_epi8(0x0F);
  const __m256i Byte1High = _mm256_shuffle_epi8(
      _mm256_setr_epi8(TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TwoConts, TwoConts,
                       TwoConts, TwoConts, TooShort | Overlong2, TooShort, TooShort | Overlong3 | Surrogate,
                       char(TooShort | TooLarge | TooLarge1000 | Overlong4), TooLong, TooLong, TooLong, TooLong,
                       TooLong, TooLong, TooLong, TooLong, TwoConts, TwoConts, TwoConts, TwoConts,
                       TooShort | Overlong2, TooShort, TooShort | Overlong3 | Surrogate,
                       char(TooShort | TooLarge | TooLarge1000 | Overlong4)),
      _mm256_and_si256(_mm256_srli_epi16(Prev1, 4), Nibble));
  constexpr char L0 = char(Carry | Overlong3 | Overlong2 | Overlong4);
  constexpr char L1 = char(Carry | Overlong2);
  constexpr char L2 = char(Carry);
  constexpr char L4 = char(Carry | TooLarge);
  constexpr char L5 = char(Carry | TooLarge | TooLarge1000);
  constexpr char LD = char(Carry | TooLarge | TooLarge1000 | Surrogate);
  const __m256i Byte1Low = _mm256_shuffle_epi8(
      _mm256_setr_epi8(L0, L1, L2, L2, L4, L5, L5, L5, L5, L5, L5, L5, L5, LD, L5, L5,  //
                       L0, L1, L2, L2, L4, L5, L5, L5, L5, L5, L5, L5, L5, LD, L5, L5),
      _mm256_and_si256(Prev1, Nibble));
  constexpr char H8 = char(TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4);
  constexpr char H9 = char(TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge);
  constexpr char HA = char(TooLong | Overlong2 | TwoConts | Surrogate | TooLarge);
  constexpr char S = char(TooShort);
  const __m256i Byte2High = _mm256_shuffle_epi8(
      _mm256_setr_epi8(S, S, S, S, S, S, S, S, H8, H9, HA, HA, S, S, S, S,  //
                       S, S, S, S, S, S, S, S, H8, H9, HA, HA, S, S, S, S),
      _mm256_and_si256(_mm256_srli_epi16(AIn, 4), Nibble));
  const __m256i Special = _mm256_and_si256(_mm256_and_si256(Byte1High, Byte1Low), Byte2High);
  // Third and fourth bytes of a sequence must be continuation bytes: the
  // TwoConts bit of those places is expected, anywhere else an error.
  const __m256i Third = _mm256_subs_epu8(Prev2, _mm256_set1_epi8(char(0xE0 - 0x80)));
  const __m256i Fourth = _mm256_subs_epu8(Prev3, _mm256_set1_epi8(char(0xF0 - 0x80)));
  const __m256i Must = _mm256_and_si256(_mm256_or_si256(Third, Fourth), _mm256_set1_epi8(char(0x80)));
  return _mm256_xor_si256(Must, Special);
}
TALLY_AVX2 __m256i Utf8Errors(__m256i AIn, __m256i APrev) {
  return Utf8Errors(AIn, PrevBytes<1>(AIn, APrev), PrevBytes<2>(AIn, APrev), PrevBytes<3>(AIn, APrev));
}
#endif

#if TALLY_TEXT_X86
// What a run of whole blocks read as UTF-8 gathers: validation errors (and
// the rare NEL, LS and PS, which the block path counts), continuation bytes
// and bytes 0x85, counted in byte lanes (0 or -1 each) and summed before a
// lane can wrap.
struct TUtf8Run {
  static constexpr int kMaxRounds = 255;
  __m256i Prev, Errors, ContLanes, Lanes85;
  uint64_t Cont = 0, Count85 = 0;
  int Rounds = 0;
  bool AnyHigh = false;
  bool Bad = false;  // an error found by the two-byte check

  TALLY_AVX2 void Start() { Prev = Errors = ContLanes = Lanes85 = _mm256_setzero_si256(); }

  TALLY_AVX2 void Block(__m256i V0, __m256i V1) {
    const uint64_t High = Mask64(V0, V1);
    if (High == 0) {
      // An ASCII block: only a sequence cut off before it can be wrong.
      const __m256i IncompleteMax =
          _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                           -1, -1, -1, -1, -1, -1, -1, char(0xF0 - 1), char(0xE0 - 1), char(0xC0 - 1));
      Errors = _mm256_or_si256(Errors, _mm256_subs_epu8(Prev, IncompleteMax));
      Prev = _mm256_setzero_si256();
      return;
    }
    AnyHigh = true;
    if (!TwoByteBlock(V0, V1, High)) {
      Add(V0);
      Add(V1);
    }
  }

  // Most accented Latin text has no sequence longer than two bytes. A block
  // without bytes of E0 and more, after bytes that leave at most a two-byte
  // lead open, is checked on bit masks: every lead C2..DF followed by one
  // continuation byte, every continuation byte behind a lead. False (and
  // nothing changed) when the block needs the full check.
  TALLY_AVX2 bool TwoByteBlock(__m256i V0, __m256i V1, uint64_t AHigh) {
    const __m256i Max = _mm256_max_epu8(V0, V1);
    const __m256i Long = _mm256_subs_epu8(Max, _mm256_set1_epi8(char(0xDF)));
    if (!_mm256_testz_si256(Long, Long)) return false;
    const uint32_t Top = static_cast<uint32_t>(_mm256_extract_epi32(Prev, 7));  // bytes 28..31
    const uint8_t Last = static_cast<uint8_t>(Top >> 24);
    if (Last >= 0xE0 || static_cast<uint8_t>(Top >> 16) >= 0xE0 || static_cast<uint8_t>(Top >> 8) >= 0xF0 ||
        Last == 0xC0 || Last == 0xC1)
      return false;
    const __m256i ContLimit = _mm256_set1_epi8(char(0xC0));  // signed: 80..BF lie below
    const uint64_t ContMask = Mask64(_mm256_cmpgt_epi8(ContLimit, V0), _mm256_cmpgt_epi8(ContLimit, V1));
    const uint64_t Leads = AHigh & ~ContMask;  // C0..DF here
    const uint64_t Carry = Last >= 0xC0 ? 1 : 0;
    const __m256i NoLowBit = _mm256_set1_epi8(char(0xFE));
    const __m256i C0 = _mm256_set1_epi8(char(0xC0));
    const uint64_t Overlong = Mask64(_mm256_cmpeq_epi8(_mm256_and_si256(V0, NoLowBit), C0),
                                     _mm256_cmpeq_epi8(_mm256_and_si256(V1, NoLowBit), C0));
    if (((Leads << 1) | Carry) != ContMask || Overlong != 0) Bad = true;
    Cont += static_cast<uint64_t>(__builtin_popcountll(ContMask));
    const uint64_t Mask85 = EqualMask(V0, V1, char(0x85));
    if (Mask85 != 0) {
      Count85 += static_cast<uint64_t>(__builtin_popcountll(Mask85));
      // C2 85 is NEL, which the block path counts.
      if ((((EqualMask(V0, V1, char(0xC2)) << 1) | (Last == 0xC2 ? 1 : 0)) & Mask85) != 0) Bad = true;
    }
    Prev = V1;
    return true;
  }

  TALLY_AVX2 void Add(__m256i In) {
    const __m256i Prev1 = PrevBytes<1>(In, Prev);
    Errors = _mm256_or_si256(Errors, Utf8Errors(In, Prev1, PrevBytes<2>(In, Prev), PrevBytes<3>(In, Prev)));
    // Signed: 80..BF lie below C0.
    ContLanes = _mm256_add_epi8(ContLanes, _mm256_cmpgt_epi8(_mm256_set1_epi8(char(0xC0)), In));
    const __m256i Is85 = _mm256_cmpeq_epi8(In, _mm256_set1_epi8(char(0x85)));
    Lanes85 = _mm256_add_epi8(Lanes85, Is85);
    if (++Rounds == kMaxRounds) Finish();
    // C2 85 (NEL), and 80 A8 or 80 A9 (most of them LS and PS behind E2).
    const __m256i Nel = _mm256_and_si256(Is85, _mm256_cmpeq_epi8(Prev1, _mm256_set1_epi8(char(0xC2))));
    const __m256i LsPs = _mm256_and_si256(
        _mm256_cmpeq_epi8(Prev1, _mm256_set1_epi8(char(0x80))),
        _mm256_cmpeq_epi8(_mm256_or_si256(In, _mm256_set1_epi8(1)), _mm256_set1_epi8(char(0xA9))));
    Errors = _mm256_or_si256(Errors, _mm256_or_si256(Nel, LsPs));
    Prev = In;
  }

  // Sums the lanes into the counts.
  TALLY_AVX2 void Finish() {
    Cont += SumNegativeLanes(ContLanes);
    Count85 += SumNegativeLanes(Lanes85);
    ContLanes = Lanes85 = _mm256_setzero_si256();
    Rounds = 0;
  }
};
#endif

// ---------------------------------------------------------------------------
// TRawScanner: the statistics of a byte stream read as it stands
// ---------------------------------------------------------------------------
// Fed the bytes in any number of pieces, it keeps at once what each way of
// decoding them needs:
// * words and the breaks made of ASCII bytes (the same in every reading,
//   since no decoding here turns a byte of 128 or more into one below 128);
// * the encoding walk of the detection (ASCII, well-formed UTF-8 or else);
// * code points read as UTF-8, each byte outside a well-formed sequence
//   counting one (bytes minus the continuation bytes of complete sequences);
// * NEL, LS and PS as UTF-8 byte runs, as Latin-1 bytes and as bytes of the
//   ANSI code page;
// * whether a byte makes the text binary (it stops there if asked to).
// Every statistic is a state machine that takes one byte after the other,
// so where the pieces are cut does not matter.
class TRawScanner {
 public:
  // AUtf8OnlyIfDetected: the UTF-8 counts are asked for only when the
  // detection ends at UTF-8, so they need not be kept once its walk failed.
  TRawScanner(bool AStopOnBinary, const TAnsiBreakTable* AAnsi, bool AUtf8OnlyIfDetected = false)
      : FStopOnBinary(AStopOnBinary), FAnsi(AAnsi), FUtf8OnlyIfDetected(AUtf8OnlyIfDetected) {
    if (FAnsi) {
      FAnsi85 = (*FAnsi)[0x85 - 0x80];
      for (size_t I = 0; I < FAnsi->size(); ++I)
        if (I != 0x85 - 0x80 && (*FAnsi)[I] != kAnsiPlain) FAnsiOthers = true;
    }
  }

  // False once a binary byte was seen and the scanner stops on it.
  bool Feed(const uint8_t* AData, size_t ASize) {
#if TALLY_TEXT_X86
    if (UseVectorPath()) return FeedVector(AData, ASize);
#endif
    size_t I = 0;
    for (; ASize - I >= kScanBlock; I += kScanBlock) {
      ScanBlock(AData + I);
      if (FBinary && FStopOnBinary) return false;
    }
    for (; I < ASize; ++I) {
      StepAscii(AData[I]);
      StepHigh(AData[I]);
      if (FBinary && FStopOnBinary) return false;
    }
    FBytes += ASize;
    return true;
  }

  bool Binary() const { return FBinary; }
  uint64_t Bytes() const { return FBytes; }

  // The detection's verdict on everything fed: 0 ASCII, 65001 well-formed
  // UTF-8 (a sequence cut off by the end is not), 1 anything else.
  int32_t DetectedEncoding() const {
    if (FWalkBad || FWalkNeed > 0) return kCodeAnsi;
    return FWalkHigh ? kCodeUTF8 : kCodeASCII;
  }

  // The counts of the bytes read as UTF-8.
  TTextTally Utf8Tally() const {
    TTextTally T = Common();
    T.Chars = FBytes - FSeqContinuations;
    T.NEL = FUtf8NEL;
    T.LS = FUtf8LS;
    T.PS = FUtf8PS;
    return T;
  }
  // The counts of the bytes read one character each, as Latin-1 or (with
  // AAnsi) through the ANSI code page.
  TTextTally SingleByteTally(bool AAnsi) const {
    TTextTally T = Common();
    T.Chars = FBytes;
    T.NEL = AAnsi ? FAnsiNEL : FLatin1NEL;
    T.LS = AAnsi ? FAnsiLS : 0;
    T.PS = AAnsi ? FAnsiPS : 0;
    return T;
  }

 private:
  TTextTally Common() const {
    TTextTally T;
    T.Words = FWords;
    T.CRLF = FCRLF;
    T.LF = FLF;
    T.CR = FCR;
    T.NL = FNL;
    T.FF = FFF;
    T.VT = FVT;
    return T;
  }

  // Words, breaks of ASCII bytes and the binary test for one byte.
  void StepAscii(uint8_t B) {
    const bool Sep = kSeparator[B];
    if (!Sep && FPrevSep) ++FWords;
    FPrevSep = Sep;
    if (B == '\n') {
      ++FLF;
      if (FPrevCR) ++FCRLF;
    }
    FPrevCR = B == '\r';
    if (B < 32) {
      if (B == '\r') ++FCR;
      else StepControl(B);
    }
  }

  // A control byte other than LF and CR.
  void StepControl(uint8_t B) {
    switch (B) {
      case 0x0B: ++FVT; break;
      case 0x0C: ++FFF; break;
      case 0x15: ++FNL; break;
      default:
        if (IsBinaryControl(B)) FBinary = true;
        break;
    }
  }

  // The state machines that bytes of 128 and more drive; an ASCII byte
  // only ends what is pending.
  void StepHigh(uint8_t B) {
    // The detection's walk: leads C0..DF, E0..EF, F0..F7 with 1, 2, 3
    // continuation bytes; overlong forms and surrogates pass.
    if (!FWalkBad) {
      if (FWalkNeed > 0) {
        if ((B & 0xC0) == 0x80) {
          --FWalkNeed;
        } else {
          FWalkBad = true;
          FWalkNeed = 0;
        }
      } else if (B >= 0x80) {
        FWalkHigh = true;
        if (B >= 0xC0 && B <= 0xDF) FWalkNeed = 1;
        else if (B >= 0xE0 && B <= 0xEF) FWalkNeed = 2;
        else if (B >= 0xF0 && B <= 0xF7) FWalkNeed = 3;
        else FWalkBad = true;
      }
    }
    // Well-formed sequences: a byte that breaks one starts afresh, and the
    // bytes taken so far count one character each.
    bool Taken = false;
    if (FSeqNeed > 0) {
      if (B >= FSeqLo && B <= FSeqHi) {
        Taken = true;
        FSeqLo = 0x80;
        FSeqHi = 0xBF;
        if (--FSeqNeed == 0) FSeqContinuations += FSeqLength - 1;
      } else {
        FSeqNeed = 0;
      }
    }
    if (!Taken) {
      const TUtf8Lead& Lead = kUtf8Lead[B];
      if (Lead.Need > 0) {
        FSeqNeed = Lead.Need;
        FSeqLength = static_cast<uint8_t>(Lead.Need + 1);
        FSeqLo = Lead.Lo;
        FSeqHi = Lead.Hi;
      }
    }
    // NEL (C2 85), LS (E2 80 A8) and PS (E2 80 A9) in each reading.
    if (B >= 0x80) {
      if (B == 0x85) {
        ++FLatin1NEL;
        if (FPrev1 == 0xC2) ++FUtf8NEL;
      } else if ((B == 0xA8 || B == 0xA9) && FPrev1 == 0x80 && FPrev2 == 0xE2) {
        ++(B == 0xA8 ? FUtf8LS : FUtf8PS);
      }
      if (FAnsi) {
        switch ((*FAnsi)[B - 0x80]) {
          case kAnsiNEL: ++FAnsiNEL; break;
          case kAnsiLS: ++FAnsiLS; break;
          case kAnsiPS: ++FAnsiPS; break;
          default: break;
        }
      }
    }
    FPrev2 = FPrev1;
    FPrev1 = B;
  }

  bool Pending() const { return FWalkNeed > 0 || FSeqNeed > 0; }

  // The bytes of a block that has bytes of 128 and more (bit I of AHigh for
  // byte I): ASCII runs with nothing pending are skipped.
  void ScanHighBytes(const uint8_t* P, uint64_t AHigh, size_t AStart = 0) {
    size_t I = AStart;
    while (I < kScanBlock) {
      if (!Pending()) {
        const uint64_t Rest = AHigh & (~uint64_t(0) << I);
        if (Rest == 0) {
          FPrev1 = FPrev2 = 0;  // an ASCII byte came last
          return;
        }
        const size_t J = static_cast<size_t>(std::countr_zero(Rest));
        if (J > I) {
          FPrev1 = FPrev2 = 0;
          I = J;
        }
      }
      StepHigh(P[I]);
      ++I;
    }
  }

  // After a block of ASCII bytes nothing is pending any more.
  void AsciiBlockDone() {
    if (FWalkNeed > 0) {
      FWalkBad = true;
      FWalkNeed = 0;
    }
    FSeqNeed = 0;
    FPrev1 = FPrev2 = 0;
  }

  // The ASCII statistics that the blocks add to. A run of blocks keeps them
  // in locals and stores them once at its end: kept in the members, every
  // block would store them and the next one wait for the stores.
  struct TAsciiCounts {
    uint64_t Words, LF, CR, CRLF;
    bool PrevSep, PrevCR;
  };
  TAsciiCounts TakeAsciiCounts() const { return {FWords, FLF, FCR, FCRLF, FPrevSep, FPrevCR}; }
  void PutAsciiCounts(const TAsciiCounts& ACounts) {
    FWords = ACounts.Words;
    FLF = ACounts.LF;
    FCR = ACounts.CR;
    FCRLF = ACounts.CRLF;
    FPrevSep = ACounts.PrevSep;
    FPrevCR = ACounts.PrevCR;
  }

#if TALLY_TEXT_X86
  // A block's line feeds, carriage returns and separators (bit I for byte I).
  TALLY_AVX2 static void AddAsciiMasks(TAsciiCounts& ACounts, uint64_t ALF, uint64_t ACR, uint64_t ASep) {
    ACounts.Words += static_cast<uint64_t>(__builtin_popcountll(~ASep & ((ASep << 1) | uint64_t(ACounts.PrevSep))));
    ACounts.PrevSep = (ASep >> 63) != 0;
    ACounts.LF += static_cast<uint64_t>(__builtin_popcountll(ALF));
    ACounts.CR += static_cast<uint64_t>(__builtin_popcountll(ACR));
    ACounts.CRLF += static_cast<uint64_t>(__builtin_popcountll(((ACR << 1) | uint64_t(ACounts.PrevCR)) & ALF));
    ACounts.PrevCR = (ACR >> 63) != 0;
  }

  // Two passes over the bytes: the ASCII statistics block by block, then
  // the readings of bytes of 128 and more (ScanHighRange). The two sets of
  // state machines share nothing, so their order does not matter.
  // The common case (UTF-8 wanted, nothing pending) reads every block once
  // for both (FusedBlocks).
  __attribute__((target("avx2,bmi,bmi2,popcnt"))) bool FeedVector(const uint8_t* AData, size_t ASize) {
    const size_t Full = ASize - ASize % kScanBlock;
    bool HighDone = false;
    if (Full > 0 && !FAnsiOthers && !(FWalkBad && FUtf8OnlyIfDetected) && !Pending()) {
      bool Utf8Done = false;
      if (!(UseAvx512Blocks() ? FusedBlocks512(AData, Full, Utf8Done) : FusedBlocks(AData, Full, Utf8Done)))
        return false;
      if (!Utf8Done) ScanHighBlocks(AData, Full);
      HighDone = true;
    } else {
      for (size_t I = 0; I < Full; I += kScanBlock) {
        ScanAsciiVector(AData + I);
        if (FBinary && FStopOnBinary) return false;
      }
    }
    for (size_t I = Full; I < ASize; ++I) {
      StepAscii(AData[I]);
      if (FBinary && FStopOnBinary) return false;
    }
    if (HighDone) {
      for (size_t I = Full; I < ASize; ++I) StepHigh(AData[I]);
    } else {
      ScanHighRange(AData, ASize);
    }
    FBytes += ASize;
    return true;
  }

  // The high readings of whole blocks, one block after the other.
  TALLY_AVX2 void ScanHighBlocks(const uint8_t* P, size_t ASize) {
    for (size_t J = 0; J < ASize; J += kScanBlock) {
      const __m256i V0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + J));
      const __m256i V1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + J + 32));
      const uint64_t High = Mask64(V0, V1);
      if (High == 0) AsciiBlockDone();
      else ScanHighVector(P + J, V0, V1, High);
    }
  }

  // The block scanner of the SSE2 path on AVX2 registers, ASCII part.
  TALLY_AVX2 void ScanAsciiVector(const uint8_t* P) {
    ScanAsciiVector(P, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P)),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 32)));
  }
  TALLY_AVX2 void ScanAsciiVector(const uint8_t* P, __m256i V0, __m256i V1) {
    TAsciiCounts Counts = TakeAsciiCounts();
    ScanAsciiVector(P, V0, V1, Counts);
    PutAsciiCounts(Counts);
  }
  TALLY_AVX2 void ScanAsciiVector(const uint8_t* P, __m256i V0, __m256i V1, TAsciiCounts& ACounts) {
    const __m256i Max = _mm256_set1_epi8(31);
    const uint64_t Control = Mask64(_mm256_cmpeq_epi8(_mm256_min_epu8(V0, Max), V0),
                                    _mm256_cmpeq_epi8(_mm256_min_epu8(V1, Max), V1));
    const uint64_t LF = EqualMask(V0, V1, '\n');
    const uint64_t CR = EqualMask(V0, V1, '\r');
    // The six separators have six different low nibbles: a byte is one when
    // it equals the entry of its low nibble (bytes of 128 and more look up
    // 0, which none of them equals; the other entries have another low
    // nibble than their index, so no byte equals them).
    const __m256i SepOfNibble = _mm256_setr_epi8(' ', '!', 0x03, 0x02, 0x05, 0x04, 0x07, 0x06, 0x09, 0x08, '\n',
                                                 0x0A, 0x0D, '\r', '.', '?',  //
                                                 ' ', '!', 0x03, 0x02, 0x05, 0x04, 0x07, 0x06, 0x09, 0x08, '\n',
                                                 0x0A, 0x0D, '\r', '.', '?');
    const uint64_t Sep = Mask64(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(SepOfNibble, V0), V0),
                                _mm256_cmpeq_epi8(_mm256_shuffle_epi8(SepOfNibble, V1), V1));
    // Most blocks of text hold a line break, few another control byte: the
    // test is on the rare ones alone, so that it is nearly always foreseen.
    const uint64_t Tab = EqualMask(V0, V1, '\t');
    for (uint64_t Rare = Control & ~(LF | CR | Tab); Rare != 0; Rare &= Rare - 1) {
      StepControl(P[__builtin_ctzll(Rare)]);
      if (FBinary && FStopOnBinary) return;
    }
    AddAsciiMasks(ACounts, LF, CR, Sep);
  }

  // The bytes' high readings. Once nothing is pending, a run of whole
  // blocks that is well-formed UTF-8 throughout is counted in one go
  // (BulkUtf8); a run that is not goes block by block (ScanHighVector), and
  // what is left over byte by byte.
  TALLY_AVX2 void ScanHighRange(const uint8_t* P, size_t N) {
    size_t I = 0;
    if (FAnsiOthers) {
      for (; N - I >= kScanBlock; I += kScanBlock) {
        const uint64_t High = Mask64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + I)),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + I + 32)));
        if (High == 0) AsciiBlockDone();
        else ScanHighBytes(P + I, High);
      }
    } else if (FWalkBad && FUtf8OnlyIfDetected) {
      // Only the single-byte readings are left to count.
      uint64_t Count85 = 0;
      for (; N - I >= 32; I += 32) {
        const __m256i V = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + I));
        Count85 += static_cast<uint64_t>(
            __builtin_popcount(uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(V, _mm256_set1_epi8(char(0x85)))))));
      }
      FLatin1NEL += Count85;
      AddAnsi85(Count85);
    } else {
      while (I < N && Pending()) StepHigh(P[I++]);
      const size_t End = I + (N - I) / kScanBlock * kScanBlock;
      if (End > I && !BulkUtf8(P + I, End - I)) ScanHighBlocks(P + I, End - I);
      I = End;
    }
    for (; I < N; ++I) StepHigh(P[I]);
  }

  // ASize bytes (whole blocks) with nothing pending before them: when they
  // are well-formed UTF-8 (a sequence cut off by their end included) and
  // hold no UTF-8 NEL, LS or PS, counts them and returns true; otherwise
  // changes nothing and returns false.
  TALLY_AVX2 bool BulkUtf8(const uint8_t* P, size_t ASize) {
    TUtf8Run Run;
    Run.Start();
    for (size_t J = 0; J < ASize; J += kScanBlock) {
      const __m256i V0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + J));
      const __m256i V1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + J + 32));
      Run.Block(V0, V1);
    }
    return ApplyUtf8Run(P, ASize, Run);
  }

  // FeedVector's two passes in one for ASize bytes (whole blocks) with
  // nothing pending before them. False when the ASCII statistics stopped on
  // a binary byte. AUtf8Done tells whether the bytes' high readings were
  // counted too; when not, nothing of them changed.
  TALLY_AVX2 bool FusedBlocks(const uint8_t* P, size_t ASize, bool& AUtf8Done) {
    TUtf8Run Run;
    Run.Start();
    TAsciiCounts Counts = TakeAsciiCounts();
    for (size_t J = 0; J < ASize; J += kScanBlock) {
      const __m256i V0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + J));
      const __m256i V1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + J + 32));
      ScanAsciiVector(P + J, V0, V1, Counts);
      if (FBinary && FStopOnBinary) return false;
      Run.Block(V0, V1);
    }
    PutAsciiCounts(Counts);
    AUtf8Done = ApplyUtf8Run(P, ASize, Run);
    return true;
  }

  // Applies what TUtf8Run gathered over ASize bytes from P; false (and
  // nothing changed) when the block path must decide them.
  // FusedBlocks on 64-byte registers: the ASCII statistics and the blocks
  // of ASCII or two-byte UTF-8 from one register each, their masks straight
  // from the compares; any other block goes through TUtf8Run's full check
  // as its two halves. The same state as FusedBlocks throughout.
  TALLY_AVX512 bool FusedBlocks512(const uint8_t* P, size_t ASize, bool& AUtf8Done) {
    TUtf8Run Run;
    Run.Start();
    TAsciiCounts Counts = TakeAsciiCounts();
    for (size_t J = 0; J < ASize; J += kScanBlock) {
      const __m512i V = _mm512_loadu_si512(P + J);
      ScanAscii512(P + J, V, Counts);
      if (FBinary && FStopOnBinary) return false;
      const uint64_t High = _mm512_movepi8_mask(V);
      if (High == 0 || !TwoByteBlock512(Run, V, High))
        Run.Block(_mm512_castsi512_si256(V), _mm512_extracti64x4_epi64(V, 1));
    }
    PutAsciiCounts(Counts);
    AUtf8Done = ApplyUtf8Run(P, ASize, Run);
    return true;
  }

  TALLY_AVX512 void ScanAscii512(const uint8_t* P, __m512i V, TAsciiCounts& ACounts) {
    const uint64_t Control = _mm512_cmple_epu8_mask(V, _mm512_set1_epi8(31));
    const uint64_t LF = _mm512_cmpeq_epi8_mask(V, _mm512_set1_epi8('\n'));
    const uint64_t CR = _mm512_cmpeq_epi8_mask(V, _mm512_set1_epi8('\r'));
    // As in ScanAsciiVector: the separator of each low nibble.
    const __m512i SepOfNibble = _mm512_broadcast_i32x4(
        _mm_setr_epi8(' ', '!', 0x03, 0x02, 0x05, 0x04, 0x07, 0x06, 0x09, 0x08, '\n', 0x0A, 0x0D, '\r', '.', '?'));
    const uint64_t Sep = _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(SepOfNibble, V), V);
    const uint64_t Tab = _mm512_cmpeq_epi8_mask(V, _mm512_set1_epi8('\t'));
    for (uint64_t Rare = Control & ~(LF | CR | Tab); Rare != 0; Rare &= Rare - 1) {
      StepControl(P[__builtin_ctzll(Rare)]);
      if (FBinary && FStopOnBinary) return;
    }
    AddAsciiMasks(ACounts, LF, CR, Sep);
  }

  // TUtf8Run::TwoByteBlock on one register: false (and nothing changed)
  // when the block needs the full check.
  TALLY_AVX512 static bool TwoByteBlock512(TUtf8Run& ARun, __m512i V, uint64_t AHigh) {
    if (_mm512_cmpge_epu8_mask(V, _mm512_set1_epi8(char(0xE0))) != 0) return false;
    const uint32_t Top = static_cast<uint32_t>(_mm256_extract_epi32(ARun.Prev, 7));  // bytes 28..31
    const uint8_t Last = static_cast<uint8_t>(Top >> 24);
    if (Last >= 0xE0 || static_cast<uint8_t>(Top >> 16) >= 0xE0 || static_cast<uint8_t>(Top >> 8) >= 0xF0 ||
        Last == 0xC0 || Last == 0xC1)
      return false;
    ARun.AnyHigh = true;
    // Signed: 80..BF lie below C0.
    const uint64_t ContMask = _mm512_cmplt_epi8_mask(V, _mm512_set1_epi8(char(0xC0)));
    const uint64_t Leads = AHigh & ~ContMask;  // C0..DF here
    const uint64_t Carry = Last >= 0xC0 ? 1 : 0;
    const uint64_t Overlong =
        _mm512_cmpeq_epi8_mask(_mm512_and_si512(V, _mm512_set1_epi8(char(0xFE))), _mm512_set1_epi8(char(0xC0)));
    if (((Leads << 1) | Carry) != ContMask || Overlong != 0) ARun.Bad = true;
    ARun.Cont += static_cast<uint64_t>(__builtin_popcountll(ContMask));
    const uint64_t Mask85 = _mm512_cmpeq_epi8_mask(V, _mm512_set1_epi8(char(0x85)));
    if (Mask85 != 0) {
      ARun.Count85 += static_cast<uint64_t>(__builtin_popcountll(Mask85));
      // C2 85 is NEL, which the block path counts.
      const uint64_t C2 = _mm512_cmpeq_epi8_mask(V, _mm512_set1_epi8(char(0xC2)));
      if ((((C2 << 1) | (Last == 0xC2 ? 1 : 0)) & Mask85) != 0) ARun.Bad = true;
    }
    ARun.Prev = _mm512_extracti64x4_epi64(V, 1);
    return true;
  }

  TALLY_AVX2 bool ApplyUtf8Run(const uint8_t* P, size_t ASize, TUtf8Run& ARun) {
    ARun.Finish();
    const uint64_t Cont = ARun.Cont, Count85 = ARun.Count85;
    if (ARun.Bad || !_mm256_testz_si256(ARun.Errors, ARun.Errors)) return false;
    const uint8_t Last1 = P[ASize - 1], Last2 = P[ASize - 2], Last3 = P[ASize - 3];
    if (!EndWellFormed(Last1, Last2, Last3, Cont, ARun.AnyHigh)) return false;
    FLatin1NEL += Count85;
    AddAnsi85(Count85);
    FPrev2 = Last2;
    FPrev1 = Last1;
    return true;
  }

  // The end of well-formed UTF-8 with nothing pending before it, ending in
  // ALast3, ALast2, ALast1 (0 for bytes not to look at), holding
  // AContinuations continuation bytes and, with AHigh, bytes of 128 and
  // more: counts the continuation bytes of its complete sequences and opens
  // the sequence the end cuts off, if any. False (nothing changed) when the
  // last byte is C0, C1 or F5..FF: no lead to these counts, but one to the
  // walk, so the byte steps must decide.
  bool EndWellFormed(uint8_t ALast1, uint8_t ALast2, uint8_t ALast3, uint64_t AContinuations, bool AHigh) {
    size_t Taken = 0;
    uint8_t Lead = 0;
    if (ALast1 >= 0xC0) {
      Lead = ALast1;
    } else if (ALast2 >= 0xE0) {
      Lead = ALast2;
      Taken = 1;
    } else if (ALast3 >= 0xF0) {
      Lead = ALast3;
      Taken = 2;
    }
    if (Lead != 0 && kUtf8Lead[Lead].Need == 0) return false;
    FSeqContinuations += AContinuations - Taken;
    if (Lead != 0) {
      const TUtf8Lead& L = kUtf8Lead[Lead];
      FSeqNeed = L.Need - static_cast<int>(Taken);
      FSeqLength = static_cast<uint8_t>(L.Need + 1);
      FSeqLo = Taken == 0 ? L.Lo : 0x80;
      FSeqHi = Taken == 0 ? L.Hi : 0xBF;
    }
    if (!FWalkBad) {
      // Well-formed UTF-8 passes the walk, which then waits as long.
      if (AHigh) FWalkHigh = true;
      FWalkNeed = FSeqNeed;
    }
    return true;
  }

  // A block with bytes of 128 and more. Once nothing is pending, a block
  // that is well-formed UTF-8 from there on (a sequence cut off by its end
  // included) is counted from masks; any other goes through the byte
  // steps, which also decide every malformed case.
  TALLY_AVX2 void ScanHighVector(const uint8_t* P, __m256i V0, __m256i V1, uint64_t AHigh) {
    if (FAnsiOthers) {
      ScanHighBytes(P, AHigh);
      return;
    }
    const uint64_t Is85 = EqualMask(V0, V1, char(0x85));
    if (FWalkBad && FUtf8OnlyIfDetected) {
      // Only the single-byte readings are left to count.
      FLatin1NEL += static_cast<uint64_t>(__builtin_popcountll(Is85));
      AddAnsi85(static_cast<uint64_t>(__builtin_popcountll(Is85)));
      FPrev2 = P[kScanBlock - 2];
      FPrev1 = P[kScanBlock - 1];
      return;
    }
    size_t Start = 0;
    while (Pending() && Start < kScanBlock) StepHigh(P[Start++]);
    if (Start == kScanBlock) return;
    // The bytes already stepped through read as ASCII from here on.
    __m256i W0 = V0, W1 = V1;
    if (Start > 0) {
      const __m256i Index0 = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                              20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
      const __m256i Limit = _mm256_set1_epi8(static_cast<char>(Start - 1));
      W0 = _mm256_and_si256(V0, _mm256_cmpgt_epi8(Index0, Limit));
      W1 = _mm256_and_si256(V1, _mm256_cmpgt_epi8(_mm256_add_epi8(Index0, _mm256_set1_epi8(32)), Limit));
    }
    const __m256i Errors =
        _mm256_or_si256(Utf8Errors(W0, _mm256_setzero_si256()), Utf8Errors(W1, W0));
    if (!_mm256_testz_si256(Errors, Errors)) {
      ScanHighBytes(P, AHigh & (~uint64_t(0) << Start), Start);
      return;
    }
    const __m256i ContLimit = _mm256_set1_epi8(char(0xC0));  // signed: 80..BF lie below
    const uint64_t Cont = Mask64(_mm256_cmpgt_epi8(ContLimit, W0), _mm256_cmpgt_epi8(ContLimit, W1));
    const uint64_t W85 = Is85 & (~uint64_t(0) << Start);
    const uint8_t Last1 = P[kScanBlock - 1];
    const uint8_t Last2 = Start <= kScanBlock - 2 ? P[kScanBlock - 2] : 0;
    const uint8_t Last3 = Start <= kScanBlock - 3 ? P[kScanBlock - 3] : 0;
    if (!EndWellFormed(Last1, Last2, Last3, static_cast<uint64_t>(__builtin_popcountll(Cont)),
                       (AHigh >> Start) != 0)) {
      ScanHighBytes(P, AHigh, Start);
      return;
    }
    // NEL, LS and PS are rare: their masks only when their bytes are there.
    if (W85 != 0) {
      FLatin1NEL += static_cast<uint64_t>(__builtin_popcountll(W85));
      AddAnsi85(static_cast<uint64_t>(__builtin_popcountll(W85)));
      FUtf8NEL += static_cast<uint64_t>(__builtin_popcountll((EqualMask(W0, W1, char(0xC2)) << 1) & W85));
    }
    if (const uint64_t E2 = EqualMask(W0, W1, char(0xE2)); E2 != 0) {
      const uint64_t E280 = (E2 << 2) & (EqualMask(W0, W1, char(0x80)) << 1);
      FUtf8LS += static_cast<uint64_t>(__builtin_popcountll(E280 & EqualMask(W0, W1, char(0xA8))));
      FUtf8PS += static_cast<uint64_t>(__builtin_popcountll(E280 & EqualMask(W0, W1, char(0xA9))));
    }
    FPrev2 = P[kScanBlock - 2];
    FPrev1 = P[kScanBlock - 1];
  }
#endif

  // ACount bytes 0x85 in the ANSI reading (the only byte of 128 and more
  // that may be a break there when FAnsiOthers is false).
  void AddAnsi85(uint64_t ACount) {
    if (!FAnsi) return;
    switch (FAnsi85) {
      case kAnsiNEL: FAnsiNEL += ACount; break;
      case kAnsiLS: FAnsiLS += ACount; break;
      case kAnsiPS: FAnsiPS += ACount; break;
      default: break;
    }
  }

#if defined(__SSE2__)
  static uint64_t Bits(__m128i A, __m128i B, __m128i C, __m128i D) {
    return uint64_t(uint16_t(_mm_movemask_epi8(A))) | (uint64_t(uint16_t(_mm_movemask_epi8(B))) << 16) |
           (uint64_t(uint16_t(_mm_movemask_epi8(C))) << 32) | (uint64_t(uint16_t(_mm_movemask_epi8(D))) << 48);
  }

  // The classes of the 16 bytes of V, one bit each.
  struct TClasses {
    __m128i LF, CR, Sep, Tab, Control;
  };
  static TClasses Classify(__m128i V) {
    const __m128i LF = _mm_cmpeq_epi8(V, _mm_set1_epi8('\n'));
    const __m128i CR = _mm_cmpeq_epi8(V, _mm_set1_epi8('\r'));
    __m128i Sep = _mm_or_si128(LF, CR);
    Sep = _mm_or_si128(Sep, _mm_cmpeq_epi8(V, _mm_set1_epi8(' ')));
    Sep = _mm_or_si128(Sep, _mm_cmpeq_epi8(V, _mm_set1_epi8('!')));
    Sep = _mm_or_si128(Sep, _mm_cmpeq_epi8(V, _mm_set1_epi8('.')));
    Sep = _mm_or_si128(Sep, _mm_cmpeq_epi8(V, _mm_set1_epi8('?')));
    const __m128i Tab = _mm_cmpeq_epi8(V, _mm_set1_epi8('\t'));
    // Unsigned V <= 31: min(V, 31) == V.
    const __m128i Control = _mm_cmpeq_epi8(_mm_min_epu8(V, _mm_set1_epi8(31)), V);
    return {LF, CR, Sep, Tab, Control};
  }

  void ScanBlock(const uint8_t* P) {
    const __m128i V0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const __m128i V1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 16));
    const __m128i V2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 32));
    const __m128i V3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 48));
    const TClasses C0 = Classify(V0), C1 = Classify(V1), C2 = Classify(V2), C3 = Classify(V3);
    const uint64_t High = Bits(V0, V1, V2, V3);
    const uint64_t LF = Bits(C0.LF, C1.LF, C2.LF, C3.LF);
    const uint64_t CR = Bits(C0.CR, C1.CR, C2.CR, C3.CR);
    const uint64_t Sep = Bits(C0.Sep, C1.Sep, C2.Sep, C3.Sep);
    const uint64_t Tab = Bits(C0.Tab, C1.Tab, C2.Tab, C3.Tab);
    const uint64_t Control = Bits(C0.Control, C1.Control, C2.Control, C3.Control);
    // Other control bytes are rare: one at a time.
    for (uint64_t Rare = Control & ~(LF | CR | Tab); Rare != 0; Rare &= Rare - 1) {
      StepControl(P[std::countr_zero(Rare)]);
      if (FBinary && FStopOnBinary) return;
    }
    FWords += static_cast<uint64_t>(std::popcount(~Sep & ((Sep << 1) | uint64_t(FPrevSep))));
    FPrevSep = (Sep >> 63) != 0;
    FLF += static_cast<uint64_t>(std::popcount(LF));
    FCR += static_cast<uint64_t>(std::popcount(CR));
    FCRLF += static_cast<uint64_t>(std::popcount(((CR << 1) | uint64_t(FPrevCR)) & LF));
    FPrevCR = (CR >> 63) != 0;
    if (High == 0) AsciiBlockDone();
    else ScanHighBytes(P, High);
  }
#else
  void ScanBlock(const uint8_t* P) {
    uint64_t High = 0;
    for (size_t I = 0; I < kScanBlock; ++I) {
      StepAscii(P[I]);
      if (FBinary && FStopOnBinary) return;
      High |= uint64_t(P[I] >> 7) << I;
    }
    if (High == 0) AsciiBlockDone();
    else ScanHighBytes(P, High);
  }
#endif

  const bool FStopOnBinary;
  const TAnsiBreakTable* FAnsi;  // not owned; nullptr: no ANSI reading wanted
  const bool FUtf8OnlyIfDetected;
  uint8_t FAnsi85 = kAnsiPlain;  // what byte 0x85 is in the ANSI reading
  bool FAnsiOthers = false;      // another byte is a break in the ANSI reading
  bool FBinary = false;
  uint64_t FBytes = 0;
  // Words and ASCII breaks.
  bool FPrevSep = true;  // the start of the text is not inside a word
  bool FPrevCR = false;
  uint64_t FWords = 0, FLF = 0, FCR = 0, FCRLF = 0, FNL = 0, FFF = 0, FVT = 0;
  // The detection's walk.
  int FWalkNeed = 0;
  bool FWalkHigh = false;
  bool FWalkBad = false;
  // Well-formed UTF-8 sequences.
  int FSeqNeed = 0;
  uint8_t FSeqLength = 0;
  uint8_t FSeqLo = 0x80;
  uint8_t FSeqHi = 0xBF;
  uint64_t FSeqContinuations = 0;
  // NEL, LS and PS.
  uint8_t FPrev1 = 0;
  uint8_t FPrev2 = 0;
  uint64_t FUtf8NEL = 0, FUtf8LS = 0, FUtf8PS = 0;
  uint64_t FLatin1NEL = 0;
  uint64_t FAnsiNEL = 0, FAnsiLS = 0, FAnsiPS = 0;
};

// ---------------------------------------------------------------------------
// TCodePointCounter: the statistics of decoded characters
// ---------------------------------------------------------------------------
// For the encodings whose bytes must be decoded first (UTF-16, UTF-32,
// UTF-7). The characters it is fed are what the UTF-8 text would hold, so a
// character of U+0080 and above is never a separator and never a control.
class TCodePointCounter {
 public:
  // False once the character makes the text binary.
  bool Feed(char32_t C) {
    ++FTally.Chars;
    if (C < 0x80) {
      const bool Sep = kSeparator[C];
      if (!Sep && FPrevSep) ++FTally.Words;
      FPrevSep = Sep;
      if (C == '\n') {
        ++FTally.LF;
        if (FPrevCR) ++FTally.CRLF;
      }
      FPrevCR = C == '\r';
      if (C < 32) {
        switch (C) {
          case '\r': ++FTally.CR; break;
          case 0x0B: ++FTally.VT; break;
          case 0x0C: ++FTally.FF; break;
          case 0x15: ++FTally.NL; break;
          default:
            if (IsBinaryControl(C)) FBinary = true;
            break;
        }
      }
      return !FBinary;
    }
    if (FPrevSep) ++FTally.Words;
    FPrevSep = false;
    FPrevCR = false;
    if (C == 0x85) ++FTally.NEL;
    else if (C == 0x2028) ++FTally.LS;
    else if (C == 0x2029) ++FTally.PS;
    return true;
  }

  bool Binary() const { return FBinary; }
  const TTextTally& Tally() const { return FTally; }

 private:
  TTextTally FTally;
  bool FPrevSep = true;
  bool FPrevCR = false;
  bool FBinary = false;
};

// Joins UTF-16 units into characters as the decoder does: a high surrogate
// followed by a low one is one character; any other surrogate is U+FFFD.
class TSurrogateJoiner {
 public:
  // False when the counter stopped.
  bool Unit(char16_t U, TCodePointCounter& ACounter) {
    const bool IsHigh = U >= 0xD800 && U <= 0xDBFF;
    const bool IsLow = U >= 0xDC00 && U <= 0xDFFF;
    if (FHigh != 0) {
      const char32_t High = FHigh;
      FHigh = 0;
      if (IsLow) return ACounter.Feed(0x10000 + ((High - 0xD800) << 10) + (U - 0xDC00));
      if (!ACounter.Feed(kReplacementChar)) return false;
    }
    if (IsHigh) {
      FHigh = U;
      return true;
    }
    return ACounter.Feed(IsLow ? kReplacementChar : char32_t(U));
  }
  // The end of the text: a high surrogate still open is U+FFFD.
  bool End(TCodePointCounter& ACounter) {
    if (FHigh == 0) return true;
    FHigh = 0;
    return ACounter.Feed(kReplacementChar);
  }

 private:
  char32_t FHigh = 0;
};

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// Owns a file descriptor.
class TFd {
 public:
  explicit TFd(int AFd) : FFd(AFd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  int Get() const { return FFd; }

 private:
  int FFd;
};

// The file's bytes in blocks. The first block is read on construction; Next
// keeps the last AKeep bytes of the block (a unit cut by its end) in front
// of the next one.
class TBlockStream {
 public:
  TBlockStream(int AFd, size_t ACapacity) : FFd(AFd), FCapacity(ACapacity), FBuffer(ACapacity) { Fill(0); }
  bool Failed() const { return FFailed; }
  // True when the block holds the last bytes of the file.
  bool AtEnd() const { return FAtEnd; }
  const uint8_t* Data() const { return FBuffer.Data(); }
  size_t Size() const { return FSize; }
  // Reads the next block; false at the end or on a read error.
  bool Next(size_t AKeep) {
    if (FAtEnd || FFailed) return false;
    AKeep = std::min(AKeep, FSize);
    if (AKeep > 0) std::memmove(FBuffer.Data(), FBuffer.Data() + FSize - AKeep, AKeep);
    Fill(AKeep);
    return !FFailed;
  }

 private:
  void Fill(size_t AHave) {
    const ssize_t R = ReadWhole(FFd, FBuffer.Data() + AHave, FCapacity - AHave);
    if (R < 0) {
      FFailed = true;
      FSize = 0;
      return;
    }
    FSize = AHave + static_cast<size_t>(R);
    FAtEnd = FSize < FCapacity;
  }

  int FFd;
  size_t FCapacity;
  // Where the kernel copies fast (QKLBinaryReader.h). Blocks are read on
  // this thread: the counting outruns the reading, so with a reader thread
  // ahead of it the counting would wait for every block, and the hand-over
  // costs more than the overlap gains (unlike the checksums, which read
  // ahead).
  TReadBuffer FBuffer;
  size_t FSize = 0;
  bool FAtEnd = false;
  bool FFailed = false;
};

enum class TScanEnd { Text, Binary, ReadError };

// Feeds the stream from AStart of its first block to the raw scanner.
TScanEnd ScanRaw(TBlockStream& AStream, size_t AStart, TRawScanner& AScanner) {
  size_t Start = std::min(AStart, AStream.Size());
  for (;;) {
    if (!AScanner.Feed(AStream.Data() + Start, AStream.Size() - Start)) return TScanEnd::Binary;
    Start = 0;
    if (!AStream.Next(0)) return AStream.Failed() ? TScanEnd::ReadError : TScanEnd::Text;
  }
}

// UTF-16 units from AStart on; an odd byte at the end is dropped.
TScanEnd ScanUTF16(TBlockStream& AStream, size_t AStart, bool ALittleEndian, TCodePointCounter& ACounter) {
  TSurrogateJoiner Joiner;
  size_t Start = std::min(AStart, AStream.Size());
  for (;;) {
    const uint8_t* P = AStream.Data();
    const size_t N = AStream.Size();
    size_t I = Start;
    for (; N - I >= 2; I += 2) {
      const char16_t U = static_cast<char16_t>(ALittleEndian ? (P[I] | (P[I + 1] << 8)) : ((P[I] << 8) | P[I + 1]));
      if (!Joiner.Unit(U, ACounter)) return TScanEnd::Binary;
    }
    Start = 0;
    if (!AStream.Next(N - I)) break;
  }
  if (AStream.Failed()) return TScanEnd::ReadError;
  return Joiner.End(ACounter) ? TScanEnd::Text : TScanEnd::Binary;
}

// UTF-32 units from AStart on; values that are no character read as "?",
// a cut unit at the end is dropped.
TScanEnd ScanUTF32(TBlockStream& AStream, size_t AStart, bool ALittleEndian, TCodePointCounter& ACounter) {
  size_t Start = std::min(AStart, AStream.Size());
  for (;;) {
    const uint8_t* P = AStream.Data();
    const size_t N = AStream.Size();
    size_t I = Start;
    for (; N - I >= 4; I += 4) {
      const uint32_t V = ALittleEndian ? (uint32_t(P[I]) | uint32_t(P[I + 1]) << 8 | uint32_t(P[I + 2]) << 16 |
                                          uint32_t(P[I + 3]) << 24)
                                       : (uint32_t(P[I]) << 24 | uint32_t(P[I + 1]) << 16 |
                                          uint32_t(P[I + 2]) << 8 | uint32_t(P[I + 3]));
      const char32_t C = (V > 0x10FFFF || (V >= 0xD800 && V <= 0xDFFF)) ? U'?' : V;
      if (!ACounter.Feed(C)) return TScanEnd::Binary;
    }
    Start = 0;
    if (!AStream.Next(N - I)) break;
  }
  return AStream.Failed() ? TScanEnd::ReadError : TScanEnd::Text;
}

// UTF-7 from AStart on, the decoder's state carried from block to block.
TScanEnd ScanUTF7(TBlockStream& AStream, size_t AStart, TCodePointCounter& ACounter) {
  TSurrogateJoiner Joiner;
  TUTF7DecodeState State;
  constexpr size_t kUnits = 4096;  // units decoded at a time
  std::unique_ptr<char16_t[]> Units = std::make_unique_for_overwrite<char16_t[]>(kUnits);
  size_t Start = std::min(AStart, AStream.Size());
  for (;;) {
    const char* Src = reinterpret_cast<const char*>(AStream.Data()) + Start;
    const char* SrcEnd = reinterpret_cast<const char*>(AStream.Data()) + AStream.Size();
    while (Src < SrcEnd) {
      char16_t* Dst = Units.get();
      ConvertUTF7ToUTF16(Src, SrcEnd, Dst, Units.get() + kUnits, State);
      for (const char16_t* U = Units.get(); U < Dst; ++U)
        if (!Joiner.Unit(*U, ACounter)) return TScanEnd::Binary;
    }
    Start = 0;
    if (!AStream.Next(0)) break;
  }
  if (AStream.Failed()) return TScanEnd::ReadError;
  return Joiner.End(ACounter) ? TScanEnd::Text : TScanEnd::Binary;
}

}  // namespace

void SetTextInfoVectorPathEnabled(bool AEnabled) { GVectorPathEnabled.store(AEnabled, std::memory_order_relaxed); }
bool TextInfoVectorPathEnabled() { return GVectorPathEnabled.load(std::memory_order_relaxed); }
void SetTextInfoAvx512Enabled(bool AEnabled) { GAvx512Enabled.store(AEnabled, std::memory_order_relaxed); }
bool TextInfoAvx512Enabled() { return GAvx512Enabled.load(std::memory_order_relaxed); }

// ---------------------------------------------------------------------------
// TTextInfo
// ---------------------------------------------------------------------------

TTextInfo::TTextInfo(const std::string& AFileName) {
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TTextInfo::Clear() {
  FEncoding = 0;
  FLineBreak = 0;
  FLineCount = 0;
  FCharCount = 0;
  FWordCount = 0;
  FHasBOM = false;
}

bool TTextInfo::CountText(std::string_view AText) {
  TRawScanner Scanner(false, nullptr);
  Scanner.Feed(reinterpret_cast<const uint8_t*>(AText.data()), AText.size());
  const TTextTally Tally = Scanner.Utf8Tally();
  FCharCount = Saturate(Tally.Chars);
  FWordCount = Saturate(Tally.Words);
  FinishLines(Tally, FLineBreak, FLineCount);
  return true;
}

bool TTextInfo::ReadFromFile(const std::string& AFileName) {
  if (AFileName.empty() || AFileName.find('\0') != std::string::npos) return false;
  struct stat St;
  if (::stat(AFileName.c_str(), &St) != 0) {
    // Missing: nothing changes. Anything else (no right to look) is a file
    // that cannot be read.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    Clear();
    return false;
  }
  if (S_ISDIR(St.st_mode)) return false;
  Clear();
  try {
    if (!S_ISREG(St.st_mode)) return false;
    const int F = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (F < 0) return false;
    const TFd Fd(F);
    // The name may have been swapped for something else since the stat.
    if (::fstat(F, &St) != 0 || !S_ISREG(St.st_mode)) return false;
    // Made up while read and maybe without end: a file that cannot be read.
    if (St.st_size == 0 && IsSizelessPseudoFile(F)) return false;
    (void)::posix_fadvise(F, 0, 0, POSIX_FADV_SEQUENTIAL);

    // A small file gets a small buffer; one byte more than its size lets
    // the first read see the end.
    const uint64_t Wanted = static_cast<uint64_t>(St.st_size) + 1;
    const size_t Capacity = static_cast<size_t>(std::clamp<uint64_t>(Wanted, kScanBlock, kReadBlock));
    TBlockStream Stream(F, Capacity);
    if (Stream.Failed()) return false;

    // The byte-order mark, by the text files' own rules on the first bytes.
    const size_t HeadSize = std::min(Stream.Size(), kMarkHeadSize);
    const std::string Head(reinterpret_cast<const char*>(Stream.Data()), HeadSize);
    const int32_t Detected = GetTextDataEncoding(Head, true);
    const bool HasMark = Detected > kEncodingMarkFlag;
    const int32_t MarkCode = HasMark ? Detected - kEncodingMarkFlag : 0;

    TTextTally Tally;
    TScanEnd End;
    int32_t Code = MarkCode;
    if (!HasMark) {
      const TAnsiBreakTable Ansi = MakeAnsiBreakTable();
      TRawScanner Scanner(true, &Ansi, true);
      End = ScanRaw(Stream, 0, Scanner);
      if (End == TScanEnd::Text) {
        Code = Scanner.Bytes() <= 1 ? kCodeASCII : Scanner.DetectedEncoding();
        Tally = Code == kCodeUTF8 ? Scanner.Utf8Tally() : Scanner.SingleByteTally(Code == kCodeAnsi);
      }
    } else if (MarkCode == kCodeUTF16LE || MarkCode == kCodeUTF16BE || MarkCode == kCodeUTF32LE ||
               MarkCode == kCodeUTF32BE || MarkCode == kCodeUTF7) {
      TCodePointCounter Counter;
      if (MarkCode == kCodeUTF16LE || MarkCode == kCodeUTF16BE) {
        End = ScanUTF16(Stream, 2, MarkCode == kCodeUTF16LE, Counter);
      } else if (MarkCode == kCodeUTF32LE || MarkCode == kCodeUTF32BE) {
        End = ScanUTF32(Stream, 4, MarkCode == kCodeUTF32LE, Counter);
      } else {
        // Only the exact form "+/v8-" is dropped; other forms of the mark
        // decode to a character of the text.
        const bool Skip = HeadSize == kMarkHeadSize && std::memcmp(Head.data(), "+/v8-", kMarkHeadSize) == 0;
        End = ScanUTF7(Stream, Skip ? kMarkHeadSize : 0, Counter);
      }
      Tally = Counter.Tally();
    } else {
      // UTF-8 loses its mark; codes without a conversion keep their bytes.
      TRawScanner Scanner(true, nullptr);
      End = ScanRaw(Stream, MarkCode == kCodeUTF8BOM ? 3 : 0, Scanner);
      Tally = Scanner.Utf8Tally();
    }

    if (End == TScanEnd::ReadError) {
      Clear();
      return false;
    }
    FHasBOM = HasMark;
    if (End == TScanEnd::Binary) {
      FEncoding = kCodeBinary;
      FLineBreak = kLineBreakBinary;
      return false;
    }
    FEncoding = Code;
    FCharCount = Saturate(Tally.Chars);
    FWordCount = Saturate(Tally.Words);
    FinishLines(Tally, FLineBreak, FLineCount);
    return true;
  } catch (...) {
    // Out of memory for the buffer: the file could not be read.
    Clear();
    return false;
  }
}

}  // namespace tally
