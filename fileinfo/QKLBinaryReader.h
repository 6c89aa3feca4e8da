#pragma once
// TBinaryReader: the bounded byte reader under every reader of outside files
// in fileinfo/ (pictures, audio, video, documents). It reads a regular file
// or a span of memory through one interface and never reads past the end:
// every fixed-size read checks the remaining bytes first, and a read that
// does not fit delivers 0 (or zero bytes), sets the sticky Failed() flag and
// moves the position to the end, so that a parsing loop which forgets to
// check the flag still runs out of input and ends. Nothing here throws.
//
// What it deliberately does not do: interpret formats, follow offsets on its
// own, or grow its memory from a file's size fields. ReadBytes() and
// ReadString() take a cap, and a count or length read from a file should go
// through CapCount() before it sizes anything.
//
// Files: Open() takes regular files only (a FIFO, device or folder fails
// without blocking). The file is opened read-only and shared, so that other
// readers and writers may have it open at the same time. Reads go through a
// buffer with pread(), at 64-bit offsets; Seek() and Skip() only move the
// position. The size is the one fstat() gave at Open(); a file
// that shrinks afterwards makes the reads at its missing tail fail. After a
// jump the buffer fills a small window first and grows to the full buffer
// while reading goes on sequentially.
//
// Memory: OpenMemory() reads a span that the caller keeps alive for as long
// as the reader uses it; TakeMemory() makes the reader own a byte vector
// (handy for parsing a block taken out of a file with ReadBytes()).
//
// One object is used by one thread at a time; objects share nothing.

#include "core/QKLPlatform.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace tally {

enum class TByteOrder { LittleEndian, BigEndian };

// Default cap of ReadBytes()/ReadString(): no header field of the formats we
// read needs more, and it bounds what one bad length can allocate.
inline constexpr uint64_t kBinaryReaderDefaultCap = 16u * 1024u * 1024u;

// Size of the file read buffer: reading on sequentially fills all of it.
inline constexpr size_t kBinaryReaderBufferSize = 64u * 1024u;
// Bytes read after a jump: enough for the headers of most files, little
// for walks from one small structure to the next far away.
inline constexpr size_t kBinaryReaderSeekWindow = 4u * 1024u;

// The smaller of a count taken from a file and the caller's cap.
constexpr uint64_t CapCount(uint64_t ACount, uint64_t ACap) { return ACount < ACap ? ACount : ACap; }

// Decoding of bytes already in memory (the caller has checked that the
// bytes are there).
inline uint16_t GetU16LE(const uint8_t* P) { return uint16_t(P[0] | (P[1] << 8)); }
inline uint16_t GetU16BE(const uint8_t* P) { return uint16_t((P[0] << 8) | P[1]); }
inline uint32_t GetU24LE(const uint8_t* P) { return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16); }
inline uint32_t GetU24BE(const uint8_t* P) { return (uint32_t(P[0]) << 16) | (uint32_t(P[1]) << 8) | uint32_t(P[2]); }
inline uint32_t GetU32LE(const uint8_t* P) { return GetU16LE(P) | (uint32_t(GetU16LE(P + 2)) << 16); }
inline uint32_t GetU32BE(const uint8_t* P) { return (uint32_t(GetU16BE(P)) << 16) | GetU16BE(P + 2); }
inline uint64_t GetU64LE(const uint8_t* P) { return GetU32LE(P) | (uint64_t(GetU32LE(P + 4)) << 32); }
inline uint64_t GetU64BE(const uint8_t* P) { return (uint64_t(GetU32BE(P)) << 32) | GetU32BE(P + 4); }
inline uint16_t GetU16(const uint8_t* P, TByteOrder O) { return O == TByteOrder::BigEndian ? GetU16BE(P) : GetU16LE(P); }
inline uint32_t GetU32(const uint8_t* P, TByteOrder O) { return O == TByteOrder::BigEndian ? GetU32BE(P) : GetU32LE(P); }
inline uint64_t GetU64(const uint8_t* P, TByteOrder O) { return O == TByteOrder::BigEndian ? GetU64BE(P) : GetU64LE(P); }

// Opens a regular file read-only without blocking on a FIFO, then switches
// blocking reads back on; the descriptor (the caller closes it) and the
// file's size, or -1 for anything but a regular file. Other openers are not
// locked out (Linux has no share modes on open).
int OpenRegularFileForReading(const std::string& AFileName, uint64_t& ASize);

// Where the buffers that read() fills start: this many bytes past a 4 KiB
// page boundary. The kernel copies file data out of the page cache, whose
// pages start on such a boundary, and on some processors (seen on an AMD
// server part) that copy takes three to four times as long when the
// destination lies only a few bytes past the source's alignment, which is
// where a large heap block lands (16 bytes past a page). 64 bytes keeps
// the buffer on a cache line too.
inline constexpr size_t kReadBufferPageOffset = 64;

// A buffer for large reads, starting kReadBufferPageOffset bytes past a
// page boundary; its bytes are not initialized. Throws std::bad_alloc when
// the memory is not there. A default-made buffer is empty (Data() nullptr).
class TReadBuffer {
 public:
  TReadBuffer() = default;
  explicit TReadBuffer(size_t ASize);
  ~TReadBuffer();
  TReadBuffer(TReadBuffer&& AOther) noexcept;
  TReadBuffer& operator=(TReadBuffer&& AOther) noexcept;
  TReadBuffer(const TReadBuffer&) = delete;
  TReadBuffer& operator=(const TReadBuffer&) = delete;
  uint8_t* Data() const { return FData; }
  size_t Size() const { return FSize; }

 private:
  void* FBlock = nullptr;
  uint8_t* FData = nullptr;
  size_t FSize = 0;
};

class TBinaryReader {
 public:
  // A closed reader: Size() 0, every read fails.
  TBinaryReader();
  // Reads the span (not owned; see OpenMemory).
  explicit TBinaryReader(std::span<const uint8_t> AData);
  ~TBinaryReader();
  TBinaryReader(const TBinaryReader&) = delete;
  TBinaryReader& operator=(const TBinaryReader&) = delete;
  TBinaryReader(TBinaryReader&& AOther) noexcept;
  TBinaryReader& operator=(TBinaryReader&& AOther) noexcept;

  // Opens a regular file for reading (closing what was open before). False
  // for a missing file, a folder, a FIFO or device, no right to read, or a
  // name with a NUL byte; the reader is then closed.
  bool Open(const std::string& AFileName);
  // Reads the caller's bytes; the caller keeps them alive while the reader
  // uses them. Always true.
  bool OpenMemory(std::span<const uint8_t> AData);
  // Reads bytes the reader now owns. Always true.
  bool TakeMemory(std::vector<uint8_t>&& AData);
  void Close();
  // True after a successful Open/OpenMemory/TakeMemory until Close.
  bool IsOpen() const { return FOpen; }
  // True when the reader reads a file (not memory).
  bool IsFile() const { return FFd >= 0; }

  // Size in bytes; 0 when closed.
  uint64_t Size() const { return FSize; }
  // Read position, 0 .. Size().
  uint64_t Position() const { return FPos; }
  uint64_t Remaining() const { return FSize - FPos; }
  bool Has(uint64_t ANeed) const { return Remaining() >= ANeed; }
  bool AtEnd() const { return FPos >= FSize; }

  // Sticky: a read, seek or skip failed since opening or ClearError().
  bool Failed() const { return FFailed; }
  void ClearError() { FFailed = false; }

  // Moves to an absolute offset (Size() included). Beyond the end: false,
  // Failed() set and the position at the end.
  bool Seek(uint64_t AOffset);
  // Moves forward; the same rules as Seek.
  bool Skip(uint64_t ACount);

  // Fixed-size reads. Not enough bytes left: 0, Failed() set, position at
  // the end.
  uint8_t U8();
  uint16_t U16LE() { return ReadFixed<2>(&GetU16LE); }
  uint16_t U16BE() { return ReadFixed<2>(&GetU16BE); }
  uint32_t U24LE() { return ReadFixed<3>(&GetU24LE); }
  uint32_t U24BE() { return ReadFixed<3>(&GetU24BE); }
  uint32_t U32LE() { return ReadFixed<4>(&GetU32LE); }
  uint32_t U32BE() { return ReadFixed<4>(&GetU32BE); }
  uint64_t U64LE() { return ReadFixed<8>(&GetU64LE); }
  uint64_t U64BE() { return ReadFixed<8>(&GetU64BE); }
  uint16_t U16(TByteOrder AOrder) { return AOrder == TByteOrder::BigEndian ? U16BE() : U16LE(); }
  uint32_t U32(TByteOrder AOrder) { return AOrder == TByteOrder::BigEndian ? U32BE() : U32LE(); }
  uint64_t U64(TByteOrder AOrder) { return AOrder == TByteOrder::BigEndian ? U64BE() : U64LE(); }
  int8_t S8() { return static_cast<int8_t>(U8()); }
  int16_t S16LE() { return static_cast<int16_t>(U16LE()); }
  int16_t S16BE() { return static_cast<int16_t>(U16BE()); }
  int32_t S32LE() { return static_cast<int32_t>(U32LE()); }
  int32_t S32BE() { return static_cast<int32_t>(U32BE()); }
  int64_t S64LE() { return static_cast<int64_t>(U64LE()); }
  int64_t S64BE() { return static_cast<int64_t>(U64BE()); }
  // IEEE 754 single and double precision.
  float F32LE();
  float F32BE();
  double F64LE();
  double F64BE();

  // Exactly ACount bytes into ADest, or false: ADest zero-filled, Failed()
  // set, position at the end.
  bool Read(void* ADest, size_t ACount);
  // Up to ACount bytes (fewer near the end); returns how many. Never sets
  // Failed() for a short read; reading at the end gives 0.
  size_t ReadSome(void* ADest, size_t ACount);
  // ACount bytes at an absolute offset, without moving the position or
  // touching Failed(): false (ADest zero-filled) when they are not all there.
  bool ReadAt(uint64_t AOffset, void* ADest, size_t ACount);
  // Up to ACount bytes at an absolute offset without moving the position;
  // returns how many.
  size_t ReadSomeAt(uint64_t AOffset, void* ADest, size_t ACount);

  // ACount bytes as a new vector. Empty (with Failed() set and the position
  // unchanged) when ACount exceeds ACap; empty (Failed(), position at the
  // end) when fewer bytes are left. ACount 0 gives an empty vector and no
  // failure.
  std::vector<uint8_t> ReadBytes(uint64_t ACount, uint64_t ACap = kBinaryReaderDefaultCap);
  // The same as a byte string (may hold NUL bytes).
  std::string ReadString(uint64_t ACount, uint64_t ACap = kBinaryReaderDefaultCap);

 private:
  template <size_t N, typename T>
  T ReadFixed(T (*ADecode)(const uint8_t*)) {
    if (FPos >= FBufStart && FPos - FBufStart + N <= FBufLen) {
      const uint8_t* P = FBufData + (FPos - FBufStart);
      FPos += N;
      return ADecode(P);
    }
    uint8_t Tmp[N];
    if (!Read(Tmp, N)) return 0;
    return ADecode(Tmp);
  }
  // Makes the buffer cover [AOffset, AOffset + ACount) when possible
  // (ACount <= buffer size); false when the file did not deliver them.
  bool Fill(uint64_t AOffset, size_t ACount);
  size_t PRead(uint64_t AOffset, void* ADest, size_t ACount);
  void FailToEnd();
  void Reset();
  // ReadBytes and ReadString: ACount bytes into a fresh container.
  template <typename TContainer>
  TContainer ReadCapped(uint64_t ACount, uint64_t ACap);

  int FFd = -1;
  bool FOpen = false;
  bool FFailed = false;
  uint64_t FSize = 0;
  uint64_t FPos = 0;
  // The bytes [FBufStart, FBufStart + FBufLen) of the input are at FBufData:
  // the whole input for memory, the buffer for a file.
  const uint8_t* FBufData = nullptr;
  uint64_t FBufStart = 0;
  size_t FBufLen = 0;
  std::vector<uint8_t> FOwned;   // TakeMemory's bytes
  TReadBuffer FBuffer;           // file buffer, allocated at Open
};

}  // namespace tally
