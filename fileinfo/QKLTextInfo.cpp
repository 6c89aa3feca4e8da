#include "fileinfo/QKLTextInfo.h"

#include "core/QKLCodePageTables.h"
#include "core/QKLTextFiles.h"

#include <algorithm>
#include <array>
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
  TRawScanner(bool AStopOnBinary, const TAnsiBreakTable* AAnsi) : FStopOnBinary(AStopOnBinary), FAnsi(AAnsi) {}

  // False once a binary byte was seen and the scanner stops on it.
  bool Feed(const uint8_t* AData, size_t ASize) {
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
  void ScanHighBytes(const uint8_t* P, uint64_t AHigh) {
    size_t I = 0;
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

// Reads up to ACount bytes; fewer only at the end of the file. -1 on error.
ssize_t ReadFull(int AFd, uint8_t* ABuf, size_t ACount) {
  size_t Got = 0;
  while (Got < ACount) {
    const ssize_t R = ::read(AFd, ABuf + Got, ACount - Got);
    if (R < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (R == 0) break;
    Got += static_cast<size_t>(R);
  }
  return static_cast<ssize_t>(Got);
}

// The file's bytes in blocks. The first block is read on construction; Next
// keeps the last AKeep bytes of the block (a unit cut by its end) in front
// of the next one.
class TBlockStream {
 public:
  TBlockStream(int AFd, size_t ACapacity)
      : FFd(AFd), FCapacity(ACapacity), FBuffer(std::make_unique_for_overwrite<uint8_t[]>(ACapacity)) {
    Fill(0);
  }
  bool Failed() const { return FFailed; }
  // True when the block holds the last bytes of the file.
  bool AtEnd() const { return FAtEnd; }
  const uint8_t* Data() const { return FBuffer.get(); }
  size_t Size() const { return FSize; }
  // Reads the next block; false at the end or on a read error.
  bool Next(size_t AKeep) {
    if (FAtEnd || FFailed) return false;
    AKeep = std::min(AKeep, FSize);
    std::memmove(FBuffer.get(), FBuffer.get() + FSize - AKeep, AKeep);
    Fill(AKeep);
    return !FFailed;
  }

 private:
  void Fill(size_t AHave) {
    const ssize_t R = ReadFull(FFd, FBuffer.get() + AHave, FCapacity - AHave);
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
  std::unique_ptr<uint8_t[]> FBuffer;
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
      TRawScanner Scanner(true, &Ansi);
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
