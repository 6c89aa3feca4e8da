/*
 * Supplies what the hash classes share: input streams, digest objects, the feeding of data,
 * byte-order copies, text conversion and processor detection. A one-shot call runs Initialize,
 * then TransformBytes as data arrives, then TransformFinal, which hands back the digest; streams
 * take the same path through TransformStream, one buffer at a time. Block hashes add a layer that
 * cuts input of any length into whole blocks before a derived class sees it. A hash object carries
 * running state between those calls, so it serves one message at a time. The acceleration flag and
 * the detected processor features are shared by the whole process.
 */
#include "fileinfo/QKLHashBase.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tally {

// ---------------------------------------------------------------------------
// Accelerated code paths
// ---------------------------------------------------------------------------

namespace {

// Process-wide switch, on by default. It does not change what the CpuHas functions report: they
// describe the processor even while the switch is off.
std::atomic<bool> GAccelerationEnabled{true};

// Each flag stands for a set of instructions that are needed together, not for a single CPUID bit.
// All stay false on processors other than x86.
struct TCpuFeatures {
  bool Sha = false;
  bool Clmul = false;
  bool Avx2Bmi2 = false;
  bool Avx512Vl = false;
  bool Avx512Bw = false;
  bool WideClmul = false;
};

// Reads CPUID leaf 1, then leaf 7. The leaf 1 bits must be copied into locals first, because the
// second query overwrites A to D.
TCpuFeatures DetectCpuFeatures() {
  TCpuFeatures F;
#if defined(__x86_64__) || defined(__i386__)
  unsigned A = 0, B = 0, C = 0, D = 0;
  if (!__get_cpuid(1, &A, &B, &C, &D)) return F;
  const bool Ssse3 = (C & (1u << 9)) != 0;
  const bool Sse41 = (C & (1u << 19)) != 0;
  const bool Pclmul = (C & (1u << 1)) != 0;
  F.Clmul = Pclmul && Sse41 && Ssse3;
  // AVX state must be enabled by the operating system (XSAVE, XCR0 bits 1, 2).
  bool OsAvx = false;
  bool OsAvx512 = false;
  // Bit 27 says the system has enabled XSAVE; without it xgetbv raises an invalid-opcode fault, so
  // the test must come before the instruction. Bit 28 is AVX itself.
  if ((C & (1u << 27)) && (C & (1u << 28))) {
    unsigned Lo = 0, Hi = 0;
    __asm__("xgetbv" : "=a"(Lo), "=d"(Hi) : "c"(0));
    // Mask 6 covers the XMM and YMM state; both bits must be set, or the system would not preserve
    // the registers across a task switch.
    OsAvx = (Lo & 6u) == 6u;
    OsAvx512 = (Lo & 0xE6u) == 0xE6u;  // also the mask and upper ZMM registers
  }
  if (__get_cpuid_count(7, 0, &A, &B, &C, &D)) {
    const bool Sha = (B & (1u << 29)) != 0;
    F.Sha = Sha && Sse41 && Ssse3;
    const bool Avx2 = (B & (1u << 5)) != 0;
    const bool Bmi1 = (B & (1u << 3)) != 0;
    const bool Bmi2 = (B & (1u << 8)) != 0;
    F.Avx2Bmi2 = OsAvx && Avx2 && Bmi1 && Bmi2;
    const bool Avx512F = (B & (1u << 16)) != 0;
    const bool Avx512VL = (B & (1u << 31)) != 0;
    // Builds on Avx2Bmi2, and Avx512Bw builds on this flag in turn, so a caller that tests the
    // highest level may rely on the lower ones.
    F.Avx512Vl = F.Avx2Bmi2 && OsAvx512 && Avx512F && Avx512VL;
    F.Avx512Bw = F.Avx512Vl && (B & (1u << 30)) != 0;
    const bool Vpclmul = (C & (1u << 10)) != 0;
    F.WideClmul = F.Clmul && OsAvx && Avx2 && Vpclmul;
  }
#endif
  return F;
}

const TCpuFeatures& CpuFeatures() {
  // Detection runs once, on first use; C++ makes the initialization of a local static thread-safe,
  // so hashes on several threads may ask at the same time.
  static const TCpuFeatures F = DetectCpuFeatures();
  return F;
}

}  // namespace

bool HashAccelerationEnabled() {
  // Relaxed order is enough because the flag guards no other data; a thread may merely see a
  // change a little later.
  return GAccelerationEnabled.load(std::memory_order_relaxed);
}

void SetHashAccelerationEnabled(bool AEnabled) {
  GAccelerationEnabled.store(AEnabled, std::memory_order_relaxed);
}

bool CpuHasShaExtensions() { return CpuFeatures().Sha; }
bool CpuHasCarrylessMultiply() { return CpuFeatures().Clmul; }
bool CpuHasAvx2Bmi2() { return CpuFeatures().Avx2Bmi2; }
bool CpuHasAvx512Vl() { return CpuFeatures().Avx512Vl; }
bool CpuHasAvx512Bw() { return CpuFeatures().Avx512Bw; }
bool CpuHasWideCarrylessMultiply() { return CpuFeatures().WideClmul; }

// ---------------------------------------------------------------------------
// Streams
// ---------------------------------------------------------------------------

TMemoryHashStream::TMemoryHashStream(const void* AData, size_t ASize)
    : FData(static_cast<const uint8_t*>(AData)), FSize(AData ? ASize : 0) {}

// Returns the bytes copied, which may be fewer than asked, and 0 at the end. The subtraction
// cannot wrap because FPos never exceeds FSize, a rule that Seek keeps too.
int64_t TMemoryHashStream::Read(uint8_t* ABuffer, int64_t ACount) {
  if (ACount <= 0 || FPos >= FSize) return 0;
  const size_t N = std::min(static_cast<size_t>(ACount), FSize - FPos);
  std::memcpy(ABuffer, FData + FPos, N);
  FPos += N;
  return static_cast<int64_t>(N);
}

void TMemoryHashStream::Seek(int64_t APosition) {
  // Clamps to the data: with 10 bytes, -5 goes to 0 and 50 goes to 10, where the next Read returns
  // 0. Testing the sign first keeps a negative value from becoming a huge size_t.
  FPos = APosition <= 0 ? 0 : std::min(static_cast<size_t>(APosition), FSize);
}

TFileDescriptorHashStream::TFileDescriptorHashStream(int AFd) : FFd(AFd) {}

int64_t TFileDescriptorHashStream::Read(uint8_t* ABuffer, int64_t ACount) {
  if (ACount <= 0) return 0;
  // A signal that interrupts read before any data arrives is not an error, so the call is
  // repeated. Other failures give -1, which TransformStream turns into false; 0 is the end of the
  // input.
  for (;;) {
    const ssize_t N = ::read(FFd, ABuffer, static_cast<size_t>(ACount));
    if (N >= 0) return N;
    if (errno != EINTR) return -1;
  }
}

int64_t TFileDescriptorHashStream::Position() const {
  const off_t P = ::lseek(FFd, 0, SEEK_CUR);
  // A descriptor that cannot seek, such as a pipe, reports position 0. Size gives -1 for it, so
  // TransformStream does not use the position to work out a remainder.
  return P < 0 ? 0 : P;
}

int64_t TFileDescriptorHashStream::Size() const {
  struct stat St;
  // Only a regular file has a size worth planning with; -1 means unknown and makes TransformStream
  // read until the stream ends.
  if (::fstat(FFd, &St) != 0 || !S_ISREG(St.st_mode)) return -1;
  return St.st_size;
}

// ---------------------------------------------------------------------------
// Digest
// ---------------------------------------------------------------------------

IHashDigest THashResult::CreateFromBytes(THashBytes ABytes) {
  return IHashDigest(new THashResult(std::move(ABytes)));
}

IHashDigest THashResult::CreateFromUInt8(uint8_t AValue) {
  return CreateFromBytes(THashBytes{AValue});
}

IHashDigest THashResult::CreateFromUInt16(uint16_t AValue) {
  // Most significant byte first, so the hex text reads like the number: 0x1234 becomes the bytes
  // 12 34. The wider factories keep the same order.
  return CreateFromBytes(THashBytes{static_cast<uint8_t>(AValue >> 8),
                                    static_cast<uint8_t>(AValue)});
}

IHashDigest THashResult::CreateFromInt32(int32_t AValue) {
  THashBytes B(4);
  StoreBE32(B.data(), static_cast<uint32_t>(AValue));
  return CreateFromBytes(std::move(B));
}

IHashDigest THashResult::CreateFromUInt64(uint64_t AValue) {
  THashBytes B(8);
  StoreBE64(B.data(), AValue);
  return CreateFromBytes(std::move(B));
}

uint8_t THashResult::GetUInt8() const {
  // The numeric getters demand the exact digest length and give 0 otherwise, so a 0 can mean
  // either a zero digest or one of another size.
  return FBytes.size() == 1 ? FBytes[0] : 0;
}

uint16_t THashResult::GetUInt16() const {
  return FBytes.size() == 2 ? static_cast<uint16_t>((FBytes[0] << 8) | FBytes[1]) : 0;
}

uint32_t THashResult::GetUInt32() const {
  return FBytes.size() == 4 ? LoadBE32(FBytes.data()) : 0;
}

int32_t THashResult::GetInt32() const {
  return static_cast<int32_t>(GetUInt32());
}

uint64_t THashResult::GetUInt64() const {
  return FBytes.size() == 8 ? LoadBE64(FBytes.data()) : 0;
}

std::string THashResult::ToString(bool AGroup) const {
  return BytesToHexString(FBytes, AGroup);
}

std::string THashResult::ToPlainHex() const { return BytesToPlainHex(FBytes); }

bool THashResult::Equals(const IHashDigest& AOther) const {
  // A null AOther compares unequal and is never dereferenced.
  return AOther && ConstantTimeEquals(FBytes, AOther->FBytes);
}

namespace {

// Standard Base64 with padding: three bytes become four characters, and a rest of one or two bytes
// is filled up with "=". The single byte 00 gives "AA==".
std::string Base64Encode(const std::string& AData) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string Out;
  Out.reserve((AData.size() + 2) / 3 * 4);
  size_t I = 0;
  const auto Byte = [&](size_t K) { return static_cast<uint8_t>(AData[K]); };
  for (; I + 3 <= AData.size(); I += 3) {
    const uint32_t V = (Byte(I) << 16) | (Byte(I + 1) << 8) | Byte(I + 2);
    Out += kAlphabet[(V >> 18) & 63];
    Out += kAlphabet[(V >> 12) & 63];
    Out += kAlphabet[(V >> 6) & 63];
    Out += kAlphabet[V & 63];
  }
  const size_t Rest = AData.size() - I;
  if (Rest > 0) {
    // The missing low bytes count as zero. With one byte left, two characters carry data and two
    // are padding; with two left, three carry data.
    const uint32_t V = (Byte(I) << 16) | (Rest == 2 ? Byte(I + 1) << 8 : 0);
    Out += kAlphabet[(V >> 18) & 63];
    Out += kAlphabet[(V >> 12) & 63];
    Out += Rest == 2 ? kAlphabet[(V >> 6) & 63] : '=';
    Out += '=';
  }
  return Out;
}

}  // namespace

// Hashes a text form of the digest, not its bytes. Bytes that are not valid UTF-8 turn into U+FFFD
// first and letter case is dropped, so equal digests give equal codes but different digests may
// share one. Equals must decide.
uint32_t THashResult::GetHashCode() const {
  std::string Text =
      Base64Encode(BytesToString(FBytes, THashTextEncoding::hteUTF8));
  uint32_t Code = 0;
  for (char C : Text) {
    // Folds ASCII letters to upper case before mixing. For the digest byte 00 the text is "AA=="
    // and Code goes 0x41, 0x861, 0x10C1D, 0x21839D.
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    Code = std::rotl(Code, 5) ^ static_cast<uint8_t>(C);
  }
  return Code;
}

// ---------------------------------------------------------------------------
// THashBase
// ---------------------------------------------------------------------------

IHashDigest THashBase::ComputeString(const std::string& AText,
                                     std::optional<THashTextEncoding> AEncoding) {
  // Without an encoding StringToBytes gives no bytes, so the result is the digest of empty input
  // whatever AText holds.
  return ComputeBytes(StringToBytes(AText, AEncoding));
}

IHashDigest THashBase::ComputeBytes(const THashBytes& ABytes) {
  return ComputeBytes(ABytes.data(), ABytes.size());
}

IHashDigest THashBase::ComputeBytes(const void* AData, size_t ALength) {
  Initialize();
  // A null pointer forces the length to 0, which yields the digest of no bytes. Initialize comes
  // first, so data fed earlier but not finalized is dropped.
  TransformBytes(static_cast<const uint8_t*>(AData), AData ? ALength : 0);
  return TransformFinal();
}

IHashDigest THashBase::ComputeStream(THashStream* AStream, int64_t ALength,
                                     std::stop_token AStop) {
  Initialize();
  if (!TransformStream(AStream, ALength, AStop)) {
    // A failed or stopped read leaves part of the input in the state. Resetting here keeps it out
    // of the next message, and the null result tells the caller that there is no digest.
    Initialize();
    return nullptr;
  }
  return TransformFinal();
}

namespace {

// Smallest read buffer: small files still read in one call.
constexpr int64_t kMinStreamChunk = 4096;

}  // namespace

// Feeds the stream into the current state without initializing or finalizing, so ComputeStream
// wraps it. False means a read error, a stop request or fewer bytes than promised. An ALength of
// -1 reads to the end; 0, a value below -1 or a null stream feeds nothing and returns true.
bool THashBase::TransformStream(THashStream* AStream, int64_t ALength,
                                std::stop_token AStop) {
  if (!AStream || ALength == 0) return true;
  const int64_t Size = AStream->Size();
  const int64_t Remaining = Size >= 0 ? std::max<int64_t>(Size - AStream->Position(), 0) : -1;
  // Asking for more than a sized stream holds becomes "read to the end": 500 bytes wanted with 200
  // left hashes the 200. A stream of unknown size keeps its ALength and fails if it ends early.
  if (ALength > 0 && Remaining >= 0 && ALength > Remaining) ALength = -1;
  if (ALength < -1) return true;

  // One buffer per call, no larger than the input needs: a file that grows
  // while it is read is still read to its end, in more calls.
  int64_t Chunk = std::max<int64_t>(BufferSize(), kMinStreamChunk);
  if (ALength > 0)
    Chunk = std::min(Chunk, ALength);
  else if (Remaining >= 0)
    Chunk = std::clamp(Remaining + 1, kMinStreamChunk, Chunk);
  THashReadBuffer Buffer(static_cast<size_t>(Chunk));

  int64_t Total = 0;
  for (;;) {
    // Checked once per chunk, so a stop request takes effect after the current read and transform,
    // not in the middle of them.
    if (AStop.stop_requested()) return false;
    // Never asks for bytes past ALength, so the stream is left standing right behind the hashed
    // range.
    const int64_t Want = ALength < 0 ? Chunk : std::min(Chunk, ALength - Total);
    const int64_t N = AStream->Read(Buffer.Data(), Want);
    if (N < 0) return false;
    if (N == 0) return ALength < 0;  // a stream that ends early did not give ALength bytes
    TransformBytes(Buffer.Data(), static_cast<size_t>(N));
    Total += N;
    if (ALength >= 0 && Total >= ALength) return true;
  }
}

void THashBase::TransformBytes(const THashBytes& AData, int64_t AIndex, int64_t ALength) {
  const int64_t Size = static_cast<int64_t>(AData.size());
  // A start outside the data or a length of 0 or less feeds nothing; a length that runs over the
  // end is cut. With 10 bytes, index 8 and length 5 feed the last 2.
  if (AIndex < 0 || AIndex >= Size || ALength <= 0) return;
  ALength = std::min(ALength, Size - AIndex);
  TransformBytes(AData.data() + AIndex, static_cast<size_t>(ALength));
}

// ---------------------------------------------------------------------------
// TBlockHash
// ---------------------------------------------------------------------------

TBlockHash::TBlockHash(int32_t AHashSize, int32_t ABlockSize)
    : THashBase(AHashSize, ABlockSize) {
  // The buffer length serves as the block size in the methods below. At least 1 byte keeps the
  // division in TransformBytes from dividing by zero.
  FBuffer.Data.assign(static_cast<size_t>(ABlockSize > 0 ? ABlockSize : 1), 0);
}

// Works in three steps: fill up a started block, pass whole blocks straight from the input, keep
// the tail. With 64-byte blocks, 10 bytes waiting and 200 arriving, 54 complete the first block,
// 128 go through as two blocks and 18 stay buffered.
void TBlockHash::TransformBytes(const uint8_t* AData, size_t ALength) {
  if (!AData || ALength == 0) return;
  const size_t B = FBuffer.Data.size();
  if (FBuffer.Pos > 0) {
    const size_t N = std::min(B - static_cast<size_t>(FBuffer.Pos), ALength);
    std::memcpy(FBuffer.Data.data() + FBuffer.Pos, AData, N);
    FBuffer.Pos += static_cast<int32_t>(N);
    FProcessedBytes += N;
    AData += N;
    ALength -= N;
    if (static_cast<size_t>(FBuffer.Pos) == B) {
      // The block is complete, so Pos returns to 0 at once and the buffer is never left full
      // between calls. If the input did not complete it, ALength is 0 here and the steps below do
      // nothing.
      FBuffer.Pos = 0;
      TransformBlock(FBuffer.Data.data());
    }
  }
  if (ALength >= B) {
    const size_t Count = ALength / B;
    // Counted before the blocks are transformed, as in the buffered case above, so FProcessedBytes
    // already includes the bytes being processed when a derived class sees them.
    FProcessedBytes += Count * B;
    TransformBlocks(AData, Count);
    AData += Count * B;
    ALength -= Count * B;
  }
  if (ALength > 0) {
    std::memcpy(FBuffer.Data.data() + FBuffer.Pos, AData, ALength);
    FBuffer.Pos += static_cast<int32_t>(ALength);
    FProcessedBytes += ALength;
  }
}

// Default that goes block by block; TransformBytes hands over whole runs, so an override can
// process several blocks in one go.
void TBlockHash::TransformBlocks(const uint8_t* AData, size_t ACount) {
  const size_t B = FBuffer.Data.size();
  for (size_t I = 0; I < ACount; ++I) TransformBlock(AData + I * B);
}

// Resets the buffering layer alone; chaining values that a derived class holds are not touched
// here.
void TBlockHash::Initialize() {
  FBuffer.Pos = 0;
  std::fill(FBuffer.Data.begin(), FBuffer.Data.end(), 0);
  FProcessedBytes = 0;
}

IHashDigest TBlockHash::TransformFinal() {
  Finish();
  // The digest must be taken before Initialize, which clears the state. Afterwards the object is
  // ready for another message.
  THashBytes Result = GetResult();
  Initialize();
  return THashResult::CreateFromBytes(std::move(Result));
}

// ---------------------------------------------------------------------------
// Byte order
// ---------------------------------------------------------------------------

namespace {

// Copies bytes so that each N-byte word arrives reversed. Indexes and size count bytes, not words.
// N must be 4 or 8, because the masks need a power of two and the fast branch knows just these two
// widths.
template <size_t N>
void SwapCopyN(const void* ASource, size_t ASourceIndex, void* ADest,
               size_t ADestIndex, size_t ASize) {
  const uint8_t* S = static_cast<const uint8_t*>(ASource) + ASourceIndex;
  uint8_t* D = static_cast<uint8_t*>(ADest);
  // Whole words at word offsets take the fast branch. Going through memcpy lets the addresses
  // themselves be unaligned, and each word is loaded before it is stored, so a buffer may be
  // swapped onto itself here.
  if (ASourceIndex % N == 0 && ADestIndex % N == 0 && ASize % N == 0) {
    D += ADestIndex;
    for (size_t I = 0; I < ASize; I += N) {
      if constexpr (N == 4) {
        uint32_t W;
        std::memcpy(&W, S + I, 4);
        W = __builtin_bswap32(W);
        std::memcpy(D + I, &W, 4);
      } else {
        uint64_t W;
        std::memcpy(&W, S + I, 8);
        W = __builtin_bswap64(W);
        std::memcpy(D + I, &W, 8);
      }
    }
    return;
  }
  // XOR with N - 1 mirrors the position inside its word: for N = 4, positions 0, 1, 2, 3 map to 3,
  // 2, 1, 0. A partial word can therefore write beyond ADestIndex + ASize, so the destination
  // needs room for the full word. Source and destination must not overlap in this branch.
  for (size_t K = 0; K < ASize; ++K) D[(ADestIndex + K) ^ (N - 1)] = S[K];
}

void PlainCopy(const void* ASource, size_t ASourceIndex, void* ADest,
               size_t ADestIndex, size_t ASize) {
  // Returns early because memmove does not accept null pointers even for a size of 0.
  if (ASize == 0) return;
  std::memmove(static_cast<uint8_t*>(ADest) + ADestIndex,
               static_cast<const uint8_t*>(ASource) + ASourceIndex, ASize);
}

}  // namespace

void SwapCopy32(const void* ASource, size_t ASourceIndex, void* ADest,
                size_t ADestIndex, size_t ASize) {
  SwapCopyN<4>(ASource, ASourceIndex, ADest, ADestIndex, ASize);
}

void SwapCopy64(const void* ASource, size_t ASourceIndex, void* ADest,
                size_t ADestIndex, size_t ASize) {
  SwapCopyN<8>(ASource, ASourceIndex, ADest, ADestIndex, ASize);
}

void CopyBigEndian32(const void* ASource, size_t ASourceIndex, void* ADest,
                     size_t ADestIndex, size_t ASize) {
  // Converts between big-endian bytes and native words, and works the same in both directions.
  // Little-endian processors swap; others copy as is.
  if (IsLittleEndian)
    SwapCopy32(ASource, ASourceIndex, ADest, ADestIndex, ASize);
  else
    PlainCopy(ASource, ASourceIndex, ADest, ADestIndex, ASize);
}

void CopyBigEndian64(const void* ASource, size_t ASourceIndex, void* ADest,
                     size_t ADestIndex, size_t ASize) {
  if (IsLittleEndian)
    SwapCopy64(ASource, ASourceIndex, ADest, ADestIndex, ASize);
  else
    PlainCopy(ASource, ASourceIndex, ADest, ADestIndex, ASize);
}

void CopyLittleEndian32(const void* ASource, size_t ASourceIndex, void* ADest,
                        size_t ADestIndex, size_t ASize) {
  // The mirror case of CopyBigEndian32: here the little-endian processor copies plainly and the
  // others swap.
  if (IsLittleEndian)
    PlainCopy(ASource, ASourceIndex, ADest, ADestIndex, ASize);
  else
    SwapCopy32(ASource, ASourceIndex, ADest, ADestIndex, ASize);
}

void CopyLittleEndian64(const void* ASource, size_t ASourceIndex, void* ADest,
                        size_t ADestIndex, size_t ASize) {
  if (IsLittleEndian)
    PlainCopy(ASource, ASourceIndex, ADest, ADestIndex, ASize);
  else
    SwapCopy64(ASource, ASourceIndex, ADest, ADestIndex, ASize);
}

void SecureZero(void* AData, size_t ASize) {
  if (ASize == 0) return;
  std::memset(AData, 0, ASize);
  // Tells the compiler the zeroed memory is read, so the store stays.
  __asm__ __volatile__("" : : "r"(AData) : "memory");
}

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// The Unicode replacement character, put in wherever the decoders meet input they cannot accept.
constexpr char32_t kReplacement = 0xFFFD;

void AppendHexByte(std::string& AOut, uint8_t AByte) {
  AOut += kHexDigits[AByte >> 4];
  AOut += kHexDigits[AByte & 15];
}

// Decodes UTF-8; every byte that does not start a valid sequence becomes
// U+FFFD (overlong forms, surrogates and values above U+10FFFF included).
std::u32string DecodeUtf8(const uint8_t* P, size_t N) {
  std::u32string Out;
  Out.reserve(N);
  size_t I = 0;
  while (I < N) {
    const uint8_t B0 = P[I];
    if (B0 < 0x80) {
      Out += B0;
      ++I;
      continue;
    }
    size_t Len = 0;
    char32_t Cp = 0, Min = 0;
    // The lead byte fixes the length, its payload bits and the smallest code point that needs that
    // length. Min exposes overlong forms: C0 80 decodes to 0, which is below 0x80, and is
    // rejected.
    if ((B0 & 0xE0) == 0xC0) { Len = 2; Cp = B0 & 0x1F; Min = 0x80; }
    else if ((B0 & 0xF0) == 0xE0) { Len = 3; Cp = B0 & 0x0F; Min = 0x800; }
    else if ((B0 & 0xF8) == 0xF0) { Len = 4; Cp = B0 & 0x07; Min = 0x10000; }
    // The length is checked against the input before any continuation byte is read, so a sequence
    // cut off at the end never reads past N.
    bool Ok = Len > 0 && I + Len <= N;
    for (size_t K = 1; Ok && K < Len; ++K) {
      if ((P[I + K] & 0xC0) != 0x80) Ok = false;
      else Cp = (Cp << 6) | (P[I + K] & 0x3F);
    }
    if (Ok && (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF))) Ok = false;
    if (Ok) {
      Out += Cp;
      I += Len;
    } else {
      Out += kReplacement;
      // Moves on by one byte, not by Len, so a valid character right behind a broken lead byte is
      // still found. The truncated pair E2 82 gives two replacement characters.
      ++I;
    }
  }
  return Out;
}

// Appends one code point in its shortest form and does not check it; the decoders pass on neither
// surrogates nor values above U+10FFFF. U+20AC becomes E2 82 AC.
void EncodeUtf8(char32_t Cp, std::string& AOut) {
  if (Cp < 0x80) {
    AOut += static_cast<char>(Cp);
  } else if (Cp < 0x800) {
    AOut += static_cast<char>(0xC0 | (Cp >> 6));
    AOut += static_cast<char>(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    AOut += static_cast<char>(0xE0 | (Cp >> 12));
    AOut += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (Cp & 0x3F));
  } else {
    AOut += static_cast<char>(0xF0 | (Cp >> 18));
    AOut += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
    AOut += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (Cp & 0x3F));
  }
}

void AppendUnit16(THashBytes& AOut, uint16_t U, bool ABigEndian) {
  if (ABigEndian) {
    AOut.push_back(static_cast<uint8_t>(U >> 8));
    AOut.push_back(static_cast<uint8_t>(U));
  } else {
    AOut.push_back(static_cast<uint8_t>(U));
    AOut.push_back(static_cast<uint8_t>(U >> 8));
  }
}

// Decodes UTF-16; lone surrogates and an odd last byte become U+FFFD.
std::u32string DecodeUtf16(const uint8_t* P, size_t N, bool ABigEndian) {
  std::u32string Out;
  const auto Unit = [&](size_t I) -> char32_t {
    return ABigEndian ? (P[I] << 8) | P[I + 1] : (P[I + 1] << 8) | P[I];
  };
  size_t I = 0;
  while (I + 2 <= N) {
    const char32_t U = Unit(I);
    I += 2;
    // A high surrogate needs a low one right behind it: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600. If the next unit does not fit, it is not consumed and is decoded on its
    // own.
    if (U >= 0xD800 && U <= 0xDBFF && I + 2 <= N) {
      const char32_t L = Unit(I);
      if (L >= 0xDC00 && L <= 0xDFFF) {
        Out += 0x10000 + ((U - 0xD800) << 10) + (L - 0xDC00);
        I += 2;
        continue;
      }
    }
    Out += (U >= 0xD800 && U <= 0xDFFF) ? kReplacement : U;
  }
  if (I < N) Out += kReplacement;
  return Out;
}

}  // namespace

std::string BytesToDashedHex(const THashBytes& ABytes) {
  std::string Out;
  for (size_t I = 0; I < ABytes.size(); ++I) {
    if (I > 0) Out += '-';
    AppendHexByte(Out, ABytes[I]);
  }
  return Out;
}

std::string BytesToHexString(const THashBytes& ABytes, bool AGroup) {
  // Digests of one or two bytes are never grouped. Longer ones get a dash after every fourth byte:
  // 01 02 03 04 05 becomes "01020304-05".
  if (!AGroup || ABytes.size() <= 2) return BytesToPlainHex(ABytes);
  std::string Out;
  for (size_t I = 0; I < ABytes.size(); ++I) {
    if (I > 0 && I % 4 == 0) Out += '-';
    AppendHexByte(Out, ABytes[I]);
  }
  return Out;
}

std::string BytesToPlainHex(const THashBytes& ABytes) {
  std::string Out;
  Out.reserve(ABytes.size() * 2);
  for (uint8_t B : ABytes) AppendHexByte(Out, B);
  return Out;
}

// Takes AText as UTF-8 and re-encodes it. Even for hteUTF8 it is decoded first, so an invalid byte
// ends up as EF BF BD in the output, not as itself. No encoding gives no bytes.
THashBytes StringToBytes(const std::string& AText,
                         std::optional<THashTextEncoding> AEncoding) {
  THashBytes Out;
  if (!AEncoding) return Out;
  const std::u32string Cps =
      DecodeUtf8(reinterpret_cast<const uint8_t*>(AText.data()), AText.size());
  if (*AEncoding == THashTextEncoding::hteUTF8) {
    std::string S;
    for (char32_t Cp : Cps) EncodeUtf8(Cp, S);
    return THashBytes(S.begin(), S.end());
  }
  // Any encoding other than hteUTF8 and hteUTF16BE is written as little-endian UTF-16. No byte
  // order mark is added.
  const bool Big = *AEncoding == THashTextEncoding::hteUTF16BE;
  for (char32_t Cp : Cps) {
    if (Cp < 0x10000) {
      AppendUnit16(Out, static_cast<uint16_t>(Cp), Big);
    } else {
      // Splits a code point above U+FFFF into a surrogate pair: for U+1F600, V is 0xF600, which
      // gives D83D and DE00.
      const char32_t V = Cp - 0x10000;
      AppendUnit16(Out, static_cast<uint16_t>(0xD800 + (V >> 10)), Big);
      AppendUnit16(Out, static_cast<uint16_t>(0xDC00 + (V & 0x3FF)), Big);
    }
  }
  return Out;
}

// The result is UTF-8 whatever AEncoding says; the encoding describes the input bytes. Converting
// back need not restore them, since malformed input has become U+FFFD.
std::string BytesToString(const THashBytes& ABytes,
                          std::optional<THashTextEncoding> AEncoding) {
  if (!AEncoding) return {};
  const std::u32string Cps =
      *AEncoding == THashTextEncoding::hteUTF8
          ? DecodeUtf8(ABytes.data(), ABytes.size())
          : DecodeUtf16(ABytes.data(), ABytes.size(),
                        *AEncoding == THashTextEncoding::hteUTF16BE);
  std::string Out;
  for (char32_t Cp : Cps) EncodeUtf8(Cp, Out);
  return Out;
}

// Gives one element more than there are separators, keeping empty pieces: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty string.
TStrArray SplitString(const std::string& AText, char ASeparator) {
  TStrArray Out;
  size_t Start = 0;
  for (;;) {
    const size_t P = AText.find(ASeparator, Start);
    if (P == std::string::npos) {
      Out.push_back(AText.substr(Start));
      return Out;
    }
    Out.push_back(AText.substr(Start, P - Start));
    Start = P + 1;
  }
}

bool ConstantTimeEquals(const THashBytes& A, const THashBytes& B) {
  // Differences are gathered in D with no early exit, so the time depends on the lengths and not
  // on where the bytes differ. Seeding D with the XOR of the sizes makes unequal lengths fail even
  // if the shared part matches.
  size_t D = A.size() ^ B.size();
  const size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) D |= static_cast<size_t>(A[I] ^ B[I]);
  return D == 0;
}

}  // namespace tally
