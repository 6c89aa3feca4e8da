/*
 * Pins down the contract of TBinaryReader that parsers build on: reads past the end give zeros,
 * set a failure flag that lasts until ClearError, and move to the end. Absolute and partial reads
 * are the exceptions and leave the flag alone. The same rules are checked over memory and over
 * files, where a buffer sits between the reader and the disk.
 */
#include "fileinfo/QKLBinaryReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <random>

#include <sys/stat.h>

using namespace tally;

namespace {

// Each byte is its offset plus one, so an expected value shows which bytes were read.
const std::vector<uint8_t> kBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};

std::string WriteFile(const QTemporaryDir& ADir, const std::string& AName,
                      const std::vector<uint8_t>& AData) {
  const std::string P = ADir.path().toStdString() + "/" + AName;
  // The stream is a temporary, so the file is flushed and closed before the path is returned.
  std::ofstream(P, std::ios::binary)
      .write(reinterpret_cast<const char*>(AData.data()), static_cast<std::streamsize>(AData.size()));
  return P;
}

}  // namespace

TEST(QKLBinaryReaderTest, ReadsBothByteOrdersAtEveryWidth) {
  TBinaryReader R(kBytes);
  EXPECT_EQ(R.U8(), 0x01);
  EXPECT_EQ(R.U16LE(), 0x0302);
  EXPECT_EQ(R.U16BE(), 0x0405);
  EXPECT_EQ(R.U24LE(), 0x080706u);
  EXPECT_EQ(R.Position(), 8u);
  R.Seek(0);
  EXPECT_EQ(R.U24BE(), 0x010203u);
  EXPECT_EQ(R.U32(TByteOrder::BigEndian), 0x04050607u);
  R.Seek(1);
  EXPECT_EQ(R.U64LE(), 0x0908070605040302ull);
  R.Seek(1);
  EXPECT_EQ(R.U64BE(), 0x0203040506070809ull);
  R.Seek(0);
  EXPECT_EQ(R.U32LE(), 0x04030201u);
  EXPECT_FALSE(R.Failed());

  const std::vector<uint8_t> Neg = {0xFF, 0xFE, 0x80, 0x00, 0x00, 0x00};
  TBinaryReader S(Neg);
  // FF FE in little-endian order is FEFF, which is 65279 - 65536 = -257 when signed.
  EXPECT_EQ(S.S16LE(), -257);
  EXPECT_EQ(S.S32BE(), INT32_MIN);
  const std::vector<uint8_t> One = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
  TBinaryReader F(One);
  EXPECT_EQ(F.F64BE(), 1.0);
}

TEST(QKLBinaryReaderTest, ShortReadGivesZeroFailsAndMovesToEnd) {
  TBinaryReader R(kBytes);
  R.Seek(7);
  EXPECT_EQ(R.U32LE(), 0u);  // two bytes left, none interpreted
  EXPECT_TRUE(R.Failed());
  EXPECT_EQ(R.Position(), R.Size());
  EXPECT_EQ(R.U8(), 0u);

  // A loop that never checks the flag still ends.
  R.ClearError();
  R.Seek(0);
  int Steps = 0;
  while (!R.AtEnd() && Steps < 100) {
    R.U16BE();
    ++Steps;
  }
  // Four full reads use 8 of the 9 bytes; the fifth is short and jumps to the end, which stops the
  // loop.
  EXPECT_EQ(Steps, 5);
  EXPECT_TRUE(R.Failed());

  uint8_t Buf[4] = {9, 9, 9, 9};
  R.ClearError();
  R.Seek(6);
  // Three bytes are left for a read of four, and the whole buffer is zeroed rather than partly
  // filled.
  EXPECT_FALSE(R.Read(Buf, 4));
  EXPECT_EQ(Buf[0], 0);
  EXPECT_EQ(Buf[3], 0);
}

TEST(QKLBinaryReaderTest, SeekSkipAndAbsoluteReads) {
  TBinaryReader R(kBytes);
  EXPECT_TRUE(R.Seek(9));  // the end itself is a valid position
  EXPECT_FALSE(R.Failed());
  EXPECT_FALSE(R.Seek(10));
  EXPECT_TRUE(R.Failed());
  EXPECT_EQ(R.Position(), 9u);

  R.ClearError();
  R.Seek(2);
  // An unchecked 2 + UINT64_MAX would wrap to 1, a position that looks valid.
  EXPECT_FALSE(R.Skip(UINT64_MAX));  // no wrap-around
  EXPECT_EQ(R.Position(), 9u);

  R.ClearError();
  R.Seek(1);
  uint8_t Two[2];
  EXPECT_TRUE(R.ReadAt(7, Two, 2));
  EXPECT_EQ(Two[1], 0x09);
  EXPECT_FALSE(R.ReadAt(8, Two, 2));
  EXPECT_FALSE(R.ReadAt(UINT64_MAX, Two, 2));
  // ReadAt neither moves the position nor sets the flag, even when it fails.
  EXPECT_EQ(R.Position(), 1u);
  EXPECT_FALSE(R.Failed());

  uint8_t Some[16];
  // From position 1 only 8 of the 16 bytes exist; ReadSome reports the count and does not treat
  // this as a failure.
  EXPECT_EQ(R.ReadSome(Some, sizeof Some), 8u);
  EXPECT_EQ(R.ReadSome(Some, sizeof Some), 0u);
  EXPECT_FALSE(R.Failed());
}

TEST(QKLBinaryReaderTest, ReadBytesHonoursTheCap) {
  TBinaryReader R(kBytes);
  EXPECT_TRUE(R.ReadBytes(5, 4).empty());
  EXPECT_TRUE(R.Failed());
  EXPECT_EQ(R.Position(), 0u);  // a refused length does not consume input
  R.ClearError();
  EXPECT_EQ(R.ReadBytes(4, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(R.ReadString(2), std::string("\x05\x06"));
  // Refused by the default cap, so the three remaining bytes are still there for the next call,
  // which is within the cap but too long and therefore moves to the end.
  EXPECT_TRUE(R.ReadBytes(UINT64_MAX).empty());
  EXPECT_TRUE(R.ReadBytes(4).empty());  // three left
  EXPECT_TRUE(R.Failed());
  EXPECT_TRUE(R.AtEnd());

  std::vector<uint8_t> Owned = {7, 8};
  TBinaryReader O;
  O.TakeMemory(std::move(Owned));
  TBinaryReader Moved(std::move(O));
  EXPECT_EQ(Moved.U16BE(), 0x0708);
  // The bytes went with the move; the source acts like a reader that was never opened.
  EXPECT_FALSE(O.IsOpen());
  EXPECT_EQ(O.U8(), 0);
}

// The file path (buffered pread) must give exactly what the memory path
// gives, across buffer boundaries and for reads larger than the buffer.
TEST(QKLBinaryReaderTest, FileReadsMatchMemoryReads) {
  QTemporaryDir Dir;
  std::mt19937 Rng(7);
  // Three full buffers and a partial one give inner boundaries as well as a short last fill.
  std::vector<uint8_t> Data(3 * kBinaryReaderBufferSize + 123);
  for (auto& B : Data) B = static_cast<uint8_t>(Rng());
  const std::string Path = WriteFile(Dir, "data.bin", Data);

  TBinaryReader F, M(Data);
  ASSERT_TRUE(F.Open(Path));
  EXPECT_TRUE(F.IsFile());
  EXPECT_EQ(F.Size(), Data.size());
  // The 8-byte read crosses a buffer boundary from the second and third start, and runs past the
  // end from the last two.
  const uint64_t Starts[] = {0, kBinaryReaderBufferSize - 3, kBinaryReaderBufferSize - 1,
                             2 * kBinaryReaderBufferSize + 5, Data.size() - 5, Data.size() - 1};
  for (uint64_t Start : Starts) {
    SCOPED_TRACE(Start);
    F.Seek(Start);
    M.Seek(Start);
    EXPECT_EQ(F.U64BE(), M.U64BE());
    EXPECT_EQ(F.U32LE(), M.U32LE());
    EXPECT_EQ(F.Position(), M.Position());
    EXPECT_EQ(F.Failed(), M.Failed());
    F.ClearError();
    M.ClearError();
  }
  // Random mix of sizes, including reads larger than the buffer.
  std::uniform_int_distribution<uint64_t> Pos(0, Data.size());
  // Positions include the end itself, and lengths run from zero to 1000 bytes more than the buffer
  // holds.
  std::uniform_int_distribution<size_t> Len(0, kBinaryReaderBufferSize + 1000);
  for (int I = 0; I < 200; ++I) {
    const uint64_t At = Pos(Rng);
    const size_t N = Len(Rng);
    std::vector<uint8_t> A(N), B(N);
    EXPECT_EQ(F.ReadSomeAt(At, A.data(), N), M.ReadSomeAt(At, B.data(), N));
    // Whole vectors are compared, so the part beyond a short read must match too.
    EXPECT_EQ(A, B);
  }
  F.Seek(Data.size() - 2);
  EXPECT_EQ(F.U32BE(), 0u);
  EXPECT_TRUE(F.Failed());
}

TEST(QKLBinaryReaderTest, OpensRegularFilesOnly) {
  QTemporaryDir Dir;
  const std::string Base = Dir.path().toStdString();
  const std::string Fifo = Base + "/fifo";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  TBinaryReader R;
  EXPECT_FALSE(R.Open(Fifo));  // must not block waiting for a writer
  EXPECT_FALSE(R.Open(Base));
  EXPECT_FALSE(R.Open(Base + "/missing"));
  EXPECT_FALSE(R.Open(""));
  // Passed on as a C string, this name would be cut at the NUL and open "a" instead.
  EXPECT_FALSE(R.Open(std::string("a\0b", 3)));
  EXPECT_FALSE(R.IsOpen());
  EXPECT_EQ(R.U32LE(), 0u);

  const std::string Empty = WriteFile(Dir, "empty", {});
  // The same reader can be opened after failed attempts; an empty file opens but is at its end at
  // once.
  ASSERT_TRUE(R.Open(Empty));
  EXPECT_EQ(R.Size(), 0u);
  EXPECT_TRUE(R.AtEnd());
  EXPECT_EQ(R.U8(), 0u);
  EXPECT_TRUE(R.Failed());
}
