#pragma once
// The common ground of every checksum and digest class: the base classes
// THashBase (streaming) and TBlockHash (block buffer, processed-byte count),
// the digest object THashResult, the byte streams the classes read, the
// byte-order helpers and the conversions between bytes, hex and text.
//
// A hash object is a context with Initialize / TransformBytes /
// TransformFinal; ComputeBytes, ComputeString and ComputeStream run the three
// in one go. TransformFinal leaves the object initialized, so one object can
// hash any number of messages in turn. Objects and their digests belong to
// one thread; nothing here is shared or locked, and the lookup tables of the
// algorithms are compile-time constants.
//
// What this module deliberately does not do: it opens no files (the
// front-end QKLHash64Funcs does), it throws no errors of its own (a stream
// that fails or a cancelled read makes ComputeStream return an empty digest
// pointer instead), and it knows no algorithm ids (the registry of
// QKLHash64Funcs does).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/QKLBasic.h"
#include "fileinfo/QKLBinaryReader.h"

namespace tally {

// Bytes of a digest or of a message.
using THashBytes = std::vector<uint8_t>;

// True on hosts that store integers least significant byte first. The
// byte-order helpers below consult it; it is fixed at compile time, so it
// needs no start-up step and is safe on every thread.
inline constexpr bool IsLittleEndian = std::endian::native == std::endian::little;

// Chunk size in which streams are read. Large reads keep the per-call cost of
// the file system small next to the fastest algorithms (CRC-32 runs at many
// GB/s); callers with small inputs get a buffer of the input's size instead.
inline constexpr int32_t kHashDefaultBufferSize = 1 << 20;

// ---------------------------------------------------------------------------
// Accelerated code paths
// ---------------------------------------------------------------------------

// Whether the algorithms may use the processor's SHA and carry-less multiply
// instructions where it has them (default: yes). Switching off makes every
// class take its portable path; both give the same digests. Meant for tests
// and benchmarks; a relaxed atomic, so it may be flipped between hashes.
bool HashAccelerationEnabled();
void SetHashAccelerationEnabled(bool AEnabled);

// What the processor offers (fixed for the run; false off x86).
bool CpuHasShaExtensions();   // SHA-1 / SHA-256 instructions with SSE4.1
bool CpuHasCarrylessMultiply();  // PCLMULQDQ with SSE4.1
bool CpuHasWideCarrylessMultiply();  // VPCLMULQDQ with AVX2 and the above
bool CpuHasAvx2Bmi2();        // AVX2, BMI1 and BMI2, with the OS saving YMM state
bool CpuHasAvx512Vl();        // the above and AVX-512 F and VL, with the OS saving ZMM state
bool CpuHasAvx512Bw();        // the above and AVX-512 BW

// ---------------------------------------------------------------------------
// Streams
// ---------------------------------------------------------------------------

// A readable source of bytes with a position, as the hash classes read it.
class THashStream {
 public:
  virtual ~THashStream() = default;
  // Reads up to ACount bytes into ABuffer. Returns the count read, 0 at the
  // end of the stream, or -1 on a read error.
  virtual int64_t Read(uint8_t* ABuffer, int64_t ACount) = 0;
  // The current position; 0 for a stream without one.
  virtual int64_t Position() const = 0;
  // The total size in bytes; -1 when the stream cannot tell.
  virtual int64_t Size() const = 0;
};

// A stream over bytes that the caller keeps alive while the stream is used.
class TMemoryHashStream : public THashStream {
 public:
  TMemoryHashStream(const void* AData, size_t ASize);
  int64_t Read(uint8_t* ABuffer, int64_t ACount) override;
  int64_t Position() const override { return static_cast<int64_t>(FPos); }
  int64_t Size() const override { return static_cast<int64_t>(FSize); }
  // Moves the position; a position beyond the end is clamped to the end.
  void Seek(int64_t APosition);

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

// A stream over an open file descriptor, read from its current offset. The
// caller owns the descriptor and closes it; reads interrupted by a signal are
// repeated.
class TFileDescriptorHashStream : public THashStream {
 public:
  explicit TFileDescriptorHashStream(int AFd);
  int64_t Read(uint8_t* ABuffer, int64_t ACount) override;
  int64_t Position() const override;
  int64_t Size() const override;

 private:
  int FFd;
};

// The buffer streams are read into: placed where the kernel copies file
// data fast (fileinfo/QKLBinaryReader.h).
using THashReadBuffer = TReadBuffer;

// ---------------------------------------------------------------------------
// Text encodings for ComputeString, StringToBytes and BytesToString
// ---------------------------------------------------------------------------

enum class THashTextEncoding { hteUTF8, hteUTF16LE, hteUTF16BE };

// ---------------------------------------------------------------------------
// Digest
// ---------------------------------------------------------------------------

class THashResult;
// A digest as handed out by every hash class; shared and immutable. An empty
// pointer stands for "no digest" (a failed or cancelled stream).
using IHashDigest = std::shared_ptr<const THashResult>;

// The bytes of one digest with their text forms.
class THashResult {
 public:
  static IHashDigest CreateFromBytes(THashBytes ABytes);
  static IHashDigest CreateFromUInt8(uint8_t AValue);
  // The multi-byte constructors store the number most significant byte first.
  static IHashDigest CreateFromUInt16(uint16_t AValue);
  static IHashDigest CreateFromInt32(int32_t AValue);
  static IHashDigest CreateFromUInt64(uint64_t AValue);

  const THashBytes& GetBytes() const { return FBytes; }
  // The digest as a number, first byte most significant. Each gives 0 unless
  // the digest has exactly the number's size.
  uint8_t GetUInt8() const;
  uint16_t GetUInt16() const;
  uint32_t GetUInt32() const;
  int32_t GetInt32() const;
  uint64_t GetUInt64() const;
  // Upper-case hex, two digits per byte; with AGroup set, runs of 4 bytes are
  // separated by "-" (digests of 1 or 2 bytes never are). "" for no bytes.
  std::string ToString(bool AGroup = false) const;
  std::string ToPlainHex() const;
  // Same bytes (compared in constant time); false for an empty pointer.
  bool Equals(const IHashDigest& AOther) const;
  // A 32-bit code over the Base64 text of the digest bytes read as UTF-8.
  uint32_t GetHashCode() const;

 private:
  explicit THashResult(THashBytes ABytes) : FBytes(std::move(ABytes)) {}
  THashBytes FBytes;
};

// ---------------------------------------------------------------------------
// Base classes
// ---------------------------------------------------------------------------

// Base of every algorithm. Sizes are in bytes; BlockSize is 1 for the
// byte-wise checksums.
class THashBase {
 public:
  virtual ~THashBase() = default;
  THashBase(const THashBase&) = delete;
  THashBase& operator=(const THashBase&) = delete;

  int32_t BufferSize() const { return FBufferSize; }
  virtual int32_t GetBlockSize() const { return FBlockSize; }
  virtual void SetBlockSize(int32_t AValue) { FBlockSize = AValue; }
  virtual int32_t GetHashSize() const { return FHashSize; }
  virtual void SetHashSize(int32_t AValue) { FHashSize = AValue; }
  // The class name, such as "THashMD5".
  virtual std::string GetName() const = 0;

  // Digest of the text converted into AEncoding; no encoding hashes no bytes.
  virtual IHashDigest ComputeString(const std::string& AText,
                                    std::optional<THashTextEncoding> AEncoding);
  virtual IHashDigest ComputeBytes(const THashBytes& ABytes);
  IHashDigest ComputeBytes(const void* AData, size_t ALength);
  // Digest of the stream from its position: ALength bytes, or to its end for
  // -1. Empty pointer when the stream fails or AStop is requested between
  // chunks; the object is initialized again either way.
  IHashDigest ComputeStream(THashStream* AStream, int64_t ALength = -1,
                            std::stop_token AStop = {});
  // Feeds the stream to TransformBytes as ComputeStream does. A length
  // beyond what the stream holds is taken to its end. False on a read error
  // or a stop request; what was read up to then has been fed.
  bool TransformStream(THashStream* AStream, int64_t ALength = -1,
                       std::stop_token AStop = {});

  // Feeds ALength bytes. A length of 0 changes nothing.
  virtual void TransformBytes(const uint8_t* AData, size_t ALength) = 0;
  // The same over part of an array; a range outside the array is cut to it.
  void TransformBytes(const THashBytes& AData, int64_t AIndex, int64_t ALength);
  // Starts a new message.
  virtual void Initialize() = 0;
  // Ends the message, returns its digest and initializes the object again.
  virtual IHashDigest TransformFinal() = 0;

 protected:
  THashBase(int32_t AHashSize, int32_t ABlockSize)
      : FHashSize(AHashSize), FBlockSize(ABlockSize) {}

 private:
  int32_t FBufferSize = kHashDefaultBufferSize;
  int32_t FHashSize;
  int32_t FBlockSize;
};

// Base of the algorithms that compress blocks of more than one byte: keeps
// the bytes of an incomplete block and the number of bytes taken. Whole
// blocks are compressed straight from the caller's bytes.
class TBlockHash : public THashBase {
 public:
  void TransformBytes(const uint8_t* AData, size_t ALength) override;
  using THashBase::TransformBytes;
  void Initialize() override;
  IHashDigest TransformFinal() override;
  // Message bytes taken so far, padding fed by Finish included.
  uint64_t ProcessedBytes() const { return FProcessedBytes; }

 protected:
  // The block buffer holds one block.
  TBlockHash(int32_t AHashSize, int32_t ABlockSize);

  // Appends padding and length through TransformBytes (or compresses the
  // buffer itself).
  virtual void Finish() = 0;
  // Compresses one block of GetBlockSize() bytes.
  virtual void TransformBlock(const uint8_t* ABlock) = 0;
  // Compresses ACount consecutive blocks; the default calls TransformBlock
  // for each. Algorithms override it to keep their state in registers.
  virtual void TransformBlocks(const uint8_t* AData, size_t ACount);
  // The chaining state as digest bytes.
  virtual THashBytes GetResult() = 0;

  // The bytes of an incomplete block: Data has the block size, Pos bytes of
  // it are filled.
  struct THashBuffer {
    THashBytes Data;
    int32_t Pos = 0;
  };
  THashBuffer FBuffer;
  uint64_t FProcessedBytes = 0;
};

// ---------------------------------------------------------------------------
// Byte order and words
// ---------------------------------------------------------------------------

// Copies ASize bytes from ASource + ASourceIndex to ADest + ADestIndex,
// reversing the bytes of every 4-byte (8-byte) group. When both indexes and
// the size are multiples of the group size, whole words are swapped.
// Otherwise byte k goes to position (ADestIndex + k) xor 3 (xor 7), so the
// destination must hold every group that range touches.
void SwapCopy32(const void* ASource, size_t ASourceIndex, void* ADest,
                size_t ADestIndex, size_t ASize);
void SwapCopy64(const void* ASource, size_t ASourceIndex, void* ADest,
                size_t ADestIndex, size_t ASize);
// Big- and little-endian words to or from native words: a swap or a plain
// copy, as the host's byte order asks.
void CopyBigEndian32(const void* ASource, size_t ASourceIndex, void* ADest,
                     size_t ADestIndex, size_t ASize);
void CopyBigEndian64(const void* ASource, size_t ASourceIndex, void* ADest,
                     size_t ADestIndex, size_t ASize);
void CopyLittleEndian32(const void* ASource, size_t ASourceIndex, void* ADest,
                        size_t ADestIndex, size_t ASize);
void CopyLittleEndian64(const void* ASource, size_t ASourceIndex, void* ADest,
                        size_t ADestIndex, size_t ASize);

// Word access for the compression functions (any alignment).
inline uint32_t LoadBE32(const uint8_t* P) {
  uint32_t V;
  std::memcpy(&V, P, 4);
  return IsLittleEndian ? __builtin_bswap32(V) : V;
}
inline uint64_t LoadBE64(const uint8_t* P) {
  uint64_t V;
  std::memcpy(&V, P, 8);
  return IsLittleEndian ? __builtin_bswap64(V) : V;
}
inline uint32_t LoadLE32(const uint8_t* P) {
  uint32_t V;
  std::memcpy(&V, P, 4);
  return IsLittleEndian ? V : __builtin_bswap32(V);
}
inline void StoreBE32(uint8_t* P, uint32_t V) {
  if (IsLittleEndian) V = __builtin_bswap32(V);
  std::memcpy(P, &V, 4);
}
inline void StoreBE64(uint8_t* P, uint64_t V) {
  if (IsLittleEndian) V = __builtin_bswap64(V);
  std::memcpy(P, &V, 8);
}
inline void StoreLE32(uint8_t* P, uint32_t V) {
  if (!IsLittleEndian) V = __builtin_bswap32(V);
  std::memcpy(P, &V, 4);
}
inline void StoreLE64(uint8_t* P, uint64_t V) {
  if (!IsLittleEndian) V = __builtin_bswap64(V);
  std::memcpy(P, &V, 8);
}

// Zero-fills memory in a way the compiler keeps (message words left on the
// stack by a compression function).
void SecureZero(void* AData, size_t ASize);

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

// "0A-1B-2C"; "" for no bytes.
std::string BytesToDashedHex(const THashBytes& ABytes);
// See THashResult::ToString.
std::string BytesToHexString(const THashBytes& ABytes, bool AGroup);
// "0A1B2C"; "" for no bytes.
std::string BytesToPlainHex(const THashBytes& ABytes);
// The UTF-8 text as UTF-16, then encoded; invalid UTF-8 becomes U+FFFD.
// No encoding gives no bytes.
THashBytes StringToBytes(const std::string& AText,
                         std::optional<THashTextEncoding> AEncoding);
// The reverse: bytes decoded by AEncoding, as UTF-8. Invalid sequences
// become U+FFFD; no encoding gives "".
std::string BytesToString(const THashBytes& ABytes,
                          std::optional<THashTextEncoding> AEncoding);
// The pieces between ASeparator; n separators give n + 1 pieces.
TStrArray SplitString(const std::string& AText, char ASeparator);
// Same length and bytes; takes the same time wherever the arrays differ.
bool ConstantTimeEquals(const THashBytes& A, const THashBytes& B);

}  // namespace tally
