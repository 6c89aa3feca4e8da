/*
 * Serves reads from a file descriptor or from memory through one window of bytes, FBufData with
 * FBufStart and FBufLen. Memory input is one window covering everything; for a file, ReadSomeAt
 * refills the window through Fill and PRead, or bypasses it for large blocks. Read checks the
 * remaining bytes, goes through ReadAt and then moves FPos, or ends in FailToEnd. Opening starts
 * with Close, so an earlier descriptor, owned bytes and error flag are gone before the new input
 * is set up.
 */
#include "fileinfo/QKLBinaryReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <bit>
#include <utility>

namespace tally {

int OpenRegularFileForReading(const std::string& AFileName, uint64_t& ASize) {
  // c_str() would end at an embedded NUL and open a different, shorter name, so such names are
  // refused.
  if (AFileName.empty() || AFileName.find('\0') != std::string::npos) return -1;
  int Fd;
  do {
    Fd = ::open(AFileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (Fd < 0 && errno == EINTR);
  if (Fd < 0) return -1;
  struct stat St;
  const int Flags = ::fcntl(Fd, F_GETFL);
  if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode) || St.st_size < 0 || Flags < 0 ||
      ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK) != 0) {
    ::close(Fd);
    return -1;
  }
  ASize = static_cast<uint64_t>(St.st_size);
  return Fd;
}

namespace {

constexpr size_t kPageSize = 4096;

}  // namespace

TReadBuffer::TReadBuffer(size_t ASize) : FSize(ASize) {
  // aligned_alloc wants a size that is a multiple of the alignment, so the offset is added and the
  // sum rounded up to whole pages: 65536 + 64 gives 17 pages, 69632 bytes.
  const size_t Bytes = (ASize + kReadBufferPageOffset + kPageSize - 1) / kPageSize * kPageSize;
  FBlock = std::aligned_alloc(kPageSize, Bytes);
  if (!FBlock) throw std::bad_alloc();
  FData = static_cast<uint8_t*>(FBlock) + kReadBufferPageOffset;
}

TReadBuffer::~TReadBuffer() { std::free(FBlock); }

TReadBuffer::TReadBuffer(TReadBuffer&& AOther) noexcept
    : FBlock(std::exchange(AOther.FBlock, nullptr)),
      FData(std::exchange(AOther.FData, nullptr)),
      FSize(std::exchange(AOther.FSize, 0)) {}

TReadBuffer& TReadBuffer::operator=(TReadBuffer&& AOther) noexcept {
  if (this != &AOther) {
    std::free(FBlock);
    FBlock = std::exchange(AOther.FBlock, nullptr);
    FData = std::exchange(AOther.FData, nullptr);
    FSize = std::exchange(AOther.FSize, 0);
  }
  return *this;
}

TBinaryReader::TBinaryReader() = default;

TBinaryReader::TBinaryReader(std::span<const uint8_t> AData) { OpenMemory(AData); }

TBinaryReader::~TBinaryReader() { Close(); }

TBinaryReader::TBinaryReader(TBinaryReader&& AOther) noexcept { *this = std::move(AOther); }

TBinaryReader& TBinaryReader::operator=(TBinaryReader&& AOther) noexcept {
  if (this == &AOther) return *this;
  Close();
  // Both comparisons must come before the exchanges and moves below, which clear FBufData and hand
  // the storage over. A window over the caller's memory matches neither and is taken as it is,
  // while one inside the source's own storage is pointed at the storage now held here.
  const bool OwnedData = AOther.FBufData != nullptr && AOther.FBufData == AOther.FOwned.data();
  const bool BufferData = AOther.FBufData != nullptr && AOther.FBufData == AOther.FBuffer.Data();
  FFd = std::exchange(AOther.FFd, -1);
  FOpen = std::exchange(AOther.FOpen, false);
  FFailed = std::exchange(AOther.FFailed, false);
  FSize = std::exchange(AOther.FSize, 0);
  FPos = std::exchange(AOther.FPos, 0);
  FBufData = std::exchange(AOther.FBufData, nullptr);
  FBufStart = std::exchange(AOther.FBufStart, 0);
  FBufLen = std::exchange(AOther.FBufLen, 0);
  FOwned = std::move(AOther.FOwned);
  FBuffer = std::move(AOther.FBuffer);
  AOther.FOwned.clear();
  if (OwnedData) FBufData = FOwned.data();
  if (BufferData) FBufData = FBuffer.Data();
  return *this;
}

void TBinaryReader::Reset() {
  FOpen = false;
  FFailed = false;
  FSize = 0;
  FPos = 0;
  FBufData = nullptr;
  FBufStart = 0;
  FBufLen = 0;
}

void TBinaryReader::Close() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  // Owned bytes are given up here, whereas the file buffer stays allocated for the next Open.
  FOwned.clear();
  FOwned.shrink_to_fit();
  Reset();
}

bool TBinaryReader::Open(const std::string& AFileName) {
  Close();
  uint64_t Size = 0;
  const int Fd = OpenRegularFileForReading(AFileName, Size);
  if (Fd < 0) return false;
  FFd = Fd;
  FSize = Size;
  if (FBuffer.Size() != kBinaryReaderBufferSize) FBuffer = TReadBuffer(kBinaryReaderBufferSize);
  FBufData = FBuffer.Data();
  FOpen = true;
  return true;
}

bool TBinaryReader::OpenMemory(std::span<const uint8_t> AData) {
  Close();
  FSize = AData.size();
  FBufData = AData.data();
  FBufLen = AData.size();
  FOpen = true;
  return true;
}

bool TBinaryReader::TakeMemory(std::vector<uint8_t>&& AData) {
  Close();
  FOwned = std::move(AData);
  FSize = FOwned.size();
  FBufData = FOwned.data();
  FBufLen = FOwned.size();
  FOpen = true;
  return true;
}

void TBinaryReader::FailToEnd() {
  FFailed = true;
  FPos = FSize;
}

bool TBinaryReader::Seek(uint64_t AOffset) {
  if (AOffset > FSize) {
    FailToEnd();
    return false;
  }
  FPos = AOffset;
  return true;
}

bool TBinaryReader::Skip(uint64_t ACount) {
  // Comparing with Remaining() instead of adding to FPos first keeps a huge count from wrapping
  // round.
  if (ACount > Remaining()) {
    FailToEnd();
    return false;
  }
  FPos += ACount;
  return true;
}

size_t TBinaryReader::PRead(uint64_t AOffset, void* ADest, size_t ACount) {
  size_t Done = 0;
  auto* Out = static_cast<uint8_t*>(ADest);
  while (Done < ACount) {
    const uint64_t At = AOffset + Done;
    if (At > static_cast<uint64_t>(INT64_MAX)) break;
    const ssize_t N = ::pread(FFd, Out + Done, ACount - Done, static_cast<off_t>(At));
    if (N < 0 && errno == EINTR) continue;
    // Zero means the file ended earlier than its recorded size; like an error, it ends the loop,
    // and the caller gets the shorter count.
    if (N <= 0) break;
    Done += static_cast<size_t>(N);
  }
  return Done;
}

bool TBinaryReader::Fill(uint64_t AOffset, size_t ACount) {
  if (FFd < 0 || ACount > FBuffer.Size()) return false;
  // Reading on where the buffer ends fills all of it; a jump elsewhere
  // (the next directory of a TIFF, an atom header far down a file) reads
  // a small window, so that walks through large files stay cheap.
  const bool Sequential = FBufLen > 0 && AOffset == FBufStart + FBufLen;
  // In a large file, 4 bytes at offset 1000000 after a jump load 4096 bytes, and a read going on
  // at 1004096 loads 65536. A request larger than the small window raises it to ACount.
  const size_t Window = Sequential ? FBuffer.Size() : std::max(ACount, kBinaryReaderSeekWindow);
  const uint64_t Want = std::min<uint64_t>(Window, FSize - AOffset);
  FBufStart = AOffset;
  FBufLen = PRead(AOffset, FBuffer.Data(), static_cast<size_t>(Want));
  return FBufLen >= ACount;
}

size_t TBinaryReader::ReadSomeAt(uint64_t AOffset, void* ADest, size_t ACount) {
  if (!FOpen || AOffset >= FSize || ACount == 0) return 0;
  const size_t Count = static_cast<size_t>(std::min<uint64_t>(ACount, FSize - AOffset));
  auto* Out = static_cast<uint8_t*>(ADest);
  // Served from the buffer (always so for memory).
  if (AOffset >= FBufStart && AOffset - FBufStart < FBufLen) {
    const size_t InBuf = std::min<size_t>(Count, FBufLen - static_cast<size_t>(AOffset - FBufStart));
    std::memcpy(Out, FBufData + (AOffset - FBufStart), InBuf);
    if (InBuf == Count || FFd < 0) return InBuf;
    // The rest starts right where the window ends, so Fill treats it as sequential. It is then
    // served by one PRead or one Fill, which keeps this recursion one level deep.
    return InBuf + ReadSomeAt(AOffset + InBuf, Out + InBuf, Count - InBuf);
  }
  if (FFd < 0) return 0;
  // Passing a block of buffer size or more through the buffer would gain nothing, so it goes
  // straight to the caller and the window stays as it was.
  if (Count >= FBuffer.Size()) return PRead(AOffset, Out, Count);
  Fill(AOffset, Count);
  const size_t Got = std::min(Count, FBufLen);
  std::memcpy(Out, FBufData, Got);
  return Got;
}

bool TBinaryReader::ReadAt(uint64_t AOffset, void* ADest, size_t ACount) {
  if (ACount == 0) return FOpen && AOffset <= FSize;
  const size_t Got = (AOffset <= FSize && ACount <= FSize - AOffset) ? ReadSomeAt(AOffset, ADest, ACount) : 0;
  if (Got == ACount) return true;
  std::memset(ADest, 0, ACount);
  return false;
}

size_t TBinaryReader::ReadSome(void* ADest, size_t ACount) {
  const size_t Got = ReadSomeAt(FPos, ADest, ACount);
  FPos += Got;
  return Got;
}

bool TBinaryReader::Read(void* ADest, size_t ACount) {
  if (ACount == 0) return true;
  if (ACount > Remaining() || !ReadAt(FPos, ADest, ACount)) {
    std::memset(ADest, 0, ACount);
    FailToEnd();
    return false;
  }
  FPos += ACount;
  return true;
}

uint8_t TBinaryReader::U8() {
  // A closed reader has FBufLen 0, so it falls through to Read, which sets the failure flag.
  if (FPos >= FBufStart && FPos - FBufStart < FBufLen) return FBufData[FPos++ - FBufStart];
  uint8_t B = 0;
  Read(&B, 1);
  return B;
}

float TBinaryReader::F32LE() { return std::bit_cast<float>(U32LE()); }
float TBinaryReader::F32BE() { return std::bit_cast<float>(U32BE()); }
double TBinaryReader::F64LE() { return std::bit_cast<double>(U64LE()); }
double TBinaryReader::F64BE() { return std::bit_cast<double>(U64BE()); }

template <typename TContainer>
TContainer TBinaryReader::ReadCapped(uint64_t ACount, uint64_t ACap) {
  TContainer Out;
  if (ACount == 0) return Out;
  // The container is sized only after both checks, so a bad length costs no memory. The cap comes
  // first: a count that breaks both limits leaves the position where it was.
  if (ACount > ACap) {
    FFailed = true;
    return Out;
  }
  if (ACount > Remaining()) {
    FailToEnd();
    return Out;
  }
  Out.resize(static_cast<size_t>(ACount));
  if (!Read(Out.data(), Out.size())) Out.clear();
  return Out;
}

std::vector<uint8_t> TBinaryReader::ReadBytes(uint64_t ACount, uint64_t ACap) {
  return ReadCapped<std::vector<uint8_t>>(ACount, ACap);
}

std::string TBinaryReader::ReadString(uint64_t ACount, uint64_t ACap) {
  return ReadCapped<std::string>(ACount, ACap);
}

}  // namespace tally
