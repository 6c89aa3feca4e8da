#include "fileinfo/QKLHash64Funcs.h"

#include "fileinfo/QKLBinaryReader.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tally;

namespace {

std::vector<uint8_t> RandomBytes(size_t N, uint32_t ASeed) {
  std::mt19937 Rng(ASeed);
  std::vector<uint8_t> Out(N);
  for (auto& B : Out) B = static_cast<uint8_t>(Rng());
  return Out;
}

class QKLHash64FuncsTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& AName) const {
    return FDir.path().toStdString() + "/" + AName;
  }
  std::string Write(const std::string& AName, const void* AData, size_t ASize) {
    const std::string P = Path(AName);
    std::ofstream(P, std::ios::binary).write(static_cast<const char*>(AData),
                                              static_cast<std::streamsize>(ASize));
    return P;
  }
  std::string Write(const std::string& AName, const std::string& AText) {
    return Write(AName, AText.data(), AText.size());
  }

  QTemporaryDir FDir;
};

// Checksum of "123456789" for every id this build offers.
const std::pair<int32_t, const char*> kCheckTexts[] = {
    {kHashIdAdler32, "091E01DE"},            // RFC 1950 Adler-32
    {kHashIdWhirlpool,                       // rhash --whirlpool
     "21D5CB651222C347EA1284C0ACF162000B4D3E34766F0D00312E3480F633088822809B6A54BA7EDFA17E8FCB5713F891"
     "2EE3A218DD98D88C38BBF611B1B1ED2B"},
    {kHashIdCRC32_BZIP2_REVERSED, "181989FC"},  // catalogue FC891918, bytes reversed
    {kHashIdCRC32_PKZIP, "CBF43926"},        // catalogue check value
    {kHashIdCRC32_PKZIP_REVERSED, "2639F4CB"},
    {kHashIdGost, "264B4E433DEE474AEC465FA9C725FE963BC4B4ABC4FDAC63B7F73B671663AFC9"},  // rhash --gost94
    {kHashIdMD2, "12BD4EFDD922B5C8C7B773F26EF4E35F"},  // php hash("md2")
    {kHashIdMD4, "2AE523785D0CAF4D2FB557C12016185C"},  // rhash --md4
    {kHashIdMD5, "25F9E794323B453885F5181F1B624D0B"},  // md5sum
    // No outside tool has the first RIPEMD; the class meets its designers'
    // vectors (test_QKLHashRIPEMD.cpp), and this is its value.
    {kHashIdRIPEMD, "C905B44C6429AD0A1934550037D4816F"},
    {kHashIdRIPEMD128, "1886DB8ACDCBFEAB1E7EE3780400536F"},          // php hash("ripemd128")
    {kHashIdRIPEMD160, "D3D0379126C1E5E0BA70AD6E5E53FF6AEAB9F4FA"},  // rhash --ripemd160
    {kHashIdRIPEMD256, "6BE43FF65DD40EA4F2FF4AD58A7C1ACC7C8019137698945B16149EB95DF244B7"},  // php
    {kHashIdRIPEMD320,  // php hash("ripemd320")
     "7E36771775A8D279475D4FD76B0C8E412B6AD085A0002475A148923CCFA5D71492E12FA88EEAF1A9"},
    {kHashIdSHA1, "F7C3BC1D808E04732ADF679965CCC34CA7AE3441"},  // sha1sum
    {kHashIdSHA2_224, "9B3E61BF29F17C75572FAE2E86E17809A4513D07C8A18152ACF34521"},
    {kHashIdSHA2_256, "15E2B0D3C33891EBB0F1EF609EC419420C20E320CE94C65FBC8C3312448EB225"},
    {kHashIdSHA2_384,
     "EB455D56D2C1A69DE64E832011F3393D45F3FA31D6842F21AF92D2FE469C499DA5E3179847334A18479C8D1DEDEA1BE3"},
    {kHashIdSHA2_512,
     "D9E6762DD1C8EAF6D61B3C6192FC408D4D6D5F1176D0C29169BC24E71C3F274AD27FCD5811B313D681F7E55EC02D73D4"
     "99C95455B6B5BB503ACF574FBA8FFE85"},
    // openssl dgst -sha3-224 ... -sha3-512
    {kHashIdSHA3_224, "5795C3D628FD638C9835A4C79A55809F265068C88729A1A3FCDF8522"},
    {kHashIdSHA3_256, "87CD084D190E436F147322B90E7384F6A8E0676C99D21EF519EA718E51D45F9C"},
    {kHashIdSHA3_384,
     "8B90EDE4D095409F1A12492C2520599683A9478DC70B7566D23B3E41ECE8538C6CDE92382A5E38786490375C54672ABF"},
    {kHashIdSHA3_512,
     "E1E44D20556E97A180B6DD3ED7AE5C465CAFD553FA8747DCA038FB95635B77A37318F7DDF7AEC1F6C3C14BB160BA2497"
     "007DECF38DD361CAB199E3B8C8FE1F5C"},
};

}  // namespace

TEST_F(QKLHash64FuncsTest, CheckTextsOfEveryId) {
  const std::string File = Write("check.txt", "123456789");
  ASSERT_EQ(std::size(kCheckTexts), HashAlgorithms().size());
  for (const auto& [Id, Text] : kCheckTexts) {
    SCOPED_TRACE(Id);
    EXPECT_EQ(Text, HashFileById(File, Id));
    ASSERT_NE(nullptr, FindHashAlgorithm(Id));
    EXPECT_EQ(FindHashAlgorithm(Id)->HexDigits, static_cast<int32_t>(std::string(Text).size()));
  }
}

TEST_F(QKLHash64FuncsTest, EveryIdWithItsClassAndSizes) {
  struct TRow {
    int32_t Id;
    const char* ClassName;
    int32_t HexDigits, BlockSize;
  };
  // Settings files store these ids; the hex lengths are those the checksum
  // columns and the base conversion expect.
  const TRow kRows[] = {
      {1000, "THashAdler32", 8, 1},
      {1001, "THashWhirlPool", 128, 64},
      {2001, "THashCRC32_BZIP2_REVERSED", 8, 1},
      {2002, "THashCRC32_PKZIP", 8, 1},
      {2003, "THashCRC32_PKZIP_REVERSED", 8, 1},
      {3001, "THashGost", 64, 32},
      {5001, "THashMD2", 32, 16},
      {5002, "THashMD4", 32, 64},
      {5003, "THashMD5", 32, 64},
      {6000, "THashRIPEMD", 32, 64},
      {6001, "THashRIPEMD128", 32, 64},
      {6002, "THashRIPEMD160", 40, 64},
      {6003, "THashRIPEMD256", 64, 64},
      {6004, "THashRIPEMD320", 80, 64},
      {7001, "THashSHA1", 40, 64},
      {7002, "THashSHA2_224", 56, 64},
      {7003, "THashSHA2_256", 64, 64},
      {7004, "THashSHA2_384", 96, 128},
      {7005, "THashSHA2_512", 128, 128},
      {7006, "THashSHA3_224", 56, 144},
      {7007, "THashSHA3_256", 64, 136},
      {7008, "THashSHA3_384", 96, 104},
      {7009, "THashSHA3_512", 128, 72},
  };
  ASSERT_EQ(std::size(kRows), HashAlgorithms().size());
  const std::string Empty = Write("empty", "");
  for (const TRow& R : kRows) {
    SCOPED_TRACE(R.ClassName);
    const THashAlgorithmInfo* A = FindHashAlgorithm(R.Id);
    ASSERT_NE(nullptr, A);
    EXPECT_STREQ(R.ClassName, A->ClassName);
    EXPECT_EQ(R.HexDigits, A->HexDigits);
    EXPECT_EQ(R.BlockSize, CreateHashById(R.Id)->GetBlockSize());
    // Even the empty file gives a digest of the full length.
    EXPECT_EQ(static_cast<size_t>(R.HexDigits), HashFileById(Empty, R.Id).size());
  }
}

TEST_F(QKLHash64FuncsTest, RegistryIsConsistent) {
  int32_t Previous = 0;
  for (const THashAlgorithmInfo& A : HashAlgorithms()) {
    SCOPED_TRACE(A.ClassName);
    EXPECT_LT(Previous, A.Id);
    Previous = A.Id;
    auto H = CreateHashById(A.Id);
    ASSERT_NE(nullptr, H);
    EXPECT_EQ(A.ClassName, H->GetName());
    EXPECT_EQ(A.HexDigits, 2 * H->GetHashSize());
  }
  for (int32_t Unknown : {0, -1, 1999, 9999}) EXPECT_EQ(nullptr, CreateHashById(Unknown));
}

TEST_F(QKLHash64FuncsTest, EmptyFileGivesDigestOfNoBytes) {
  const std::string File = Write("empty", "");
  EXPECT_EQ("00000001", HashFileById(File, kHashIdAdler32));
  EXPECT_EQ("00000000", HashFileById(File, kHashIdCRC32_BZIP2_REVERSED));
  EXPECT_EQ("00000000", HashFileById(File, kHashIdCRC32_PKZIP));
  EXPECT_EQ("D41D8CD98F00B204E9800998ECF8427E", HashFileById(File, kHashIdMD5));
  EXPECT_EQ("E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
            HashFileById(File, kHashIdSHA2_256));
  // The same number in decimal and other bases.
  EXPECT_EQ("281949768489412648962353822266799178366", HashFileById(File, kHashIdMD5, 10));
  EXPECT_EQ("0", HashFileById(File, kHashIdCRC32_PKZIP, 10));  // leading zero digits drop
  EXPECT_EQ("1", HashFileById(File, kHashIdAdler32, 2));
}

TEST_F(QKLHash64FuncsTest, WhatGivesAnEmptyText) {
  const std::string File = Write("data", "123456789");
  // Unknown ids, whatever the base.
  for (int Base : {16, 10, 2, 62, 0, 1, 63})
    EXPECT_EQ("", HashFileById(File, 9999, Base)) << Base;
  // Bases outside 2..62.
  for (int Base : {-1, 0, 1, 63, 256, 272})
    EXPECT_EQ("", HashFileById(File, kHashIdMD5, Base)) << Base;
  EXPECT_EQ("", HashFileById(Path("missing"), kHashIdMD5));
  EXPECT_EQ("", HashFileById(File + "/below-a-file", kHashIdMD5));  // the open fails
  EXPECT_EQ("", HashFileById(FDir.path().toStdString(), kHashIdMD5));
  EXPECT_EQ("", HashFileById("", kHashIdMD5));
  EXPECT_EQ("", HashFileById(std::string("data\0x", 6), kHashIdMD5));
  // A FIFO without a writer would block a plain open.
  const std::string Fifo = Path("fifo");
  ASSERT_EQ(0, ::mkfifo(Fifo.c_str(), 0600));
  EXPECT_EQ("", HashFileById(Fifo, kHashIdMD5));
  EXPECT_EQ(std::vector<std::string>(2), HashFileByIds(Fifo, {kHashIdMD5, kHashIdSHA1}));
  EXPECT_EQ("", HashFileById("/dev/null", kHashIdMD5));

  std::stop_source Stop;
  Stop.request_stop();
  EXPECT_EQ("", HashFileById(File, kHashIdMD5, 16, Stop.get_token()));
  EXPECT_EQ(std::vector<std::string>(2),
            HashFileByIds(File, {kHashIdMD5, kHashIdSHA1}, 16, Stop.get_token()));
}

TEST_F(QKLHash64FuncsTest, UnreadableFileGivesEmptyText) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  const std::string File = Write("locked", "123456789");
  ASSERT_EQ(0, ::chmod(File.c_str(), 0));
  EXPECT_EQ("", HashFileById(File, kHashIdMD5));
}

TEST_F(QKLHash64FuncsTest, LargeFilesAcrossChunkEdges) {
  const std::vector<uint8_t> Data = RandomBytes((1 << 20) * 2 + 17, 23);
  for (size_t N : {size_t{65535}, size_t{65536}, size_t{65537}, size_t{1} << 20, Data.size()}) {
    SCOPED_TRACE(N);
    const std::string File = Write("big" + std::to_string(N), Data.data(), N);
    const QByteArrayView View(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(N));
    EXPECT_EQ(QCryptographicHash::hash(View, QCryptographicHash::Sha512).toHex().toUpper().toStdString(),
              HashFileById(File, kHashIdSHA2_512));
    EXPECT_EQ(QCryptographicHash::hash(View, QCryptographicHash::Md5).toHex().toUpper().toStdString(),
              HashFileById(File, kHashIdMD5));
  }
}

TEST_F(QKLHash64FuncsTest, MultiDigestGivesTheSingleTexts) {
  const std::vector<uint8_t> Data = RandomBytes(300001, 31);
  const std::string File = Write("multi", Data.data(), Data.size());
  std::vector<int32_t> Ids;
  for (const THashAlgorithmInfo& A : HashAlgorithms()) Ids.push_back(A.Id);
  Ids.push_back(9999);          // unknown: ""
  Ids.push_back(kHashIdMD5);    // twice
  for (int Base : {16, 10, 62}) {
    SCOPED_TRACE(Base);
    const std::vector<std::string> Texts = HashFileByIds(File, Ids, Base);
    ASSERT_EQ(Ids.size(), Texts.size());
    for (size_t I = 0; I < Ids.size(); ++I) EXPECT_EQ(HashFileById(File, Ids[I], Base), Texts[I]) << Ids[I];
  }
  EXPECT_TRUE(HashFileByIds(File, {}).empty());
  EXPECT_EQ(std::vector<std::string>{""}, HashFileByIds(File, {9999}));
}

TEST_F(QKLHash64FuncsTest, EveryAlgorithmIsSplitInvariant) {
  const std::vector<uint8_t> Data = RandomBytes(5000, 77);
  // An unaligned start: the same bytes one place further into a buffer.
  std::vector<uint8_t> Shifted(Data.size() + 1);
  std::copy(Data.begin(), Data.end(), Shifted.begin() + 1);
  const std::vector<std::vector<size_t>> Splits = {{1}, {15, 16, 17}, {63, 64, 65}, {127, 129}, {4999, 1}};
  for (const THashAlgorithmInfo& A : HashAlgorithms()) {
    SCOPED_TRACE(A.ClassName);
    auto H = CreateHashById(A.Id);
    const std::string Whole = H->ComputeBytes(Data.data(), Data.size())->ToString();
    EXPECT_EQ(Whole, H->ComputeBytes(Shifted.data() + 1, Data.size())->ToString());
    for (const auto& Pieces : Splits) {
      H->Initialize();
      size_t Off = 0, K = 0;
      while (Off < Data.size()) {
        const size_t N = std::min(Pieces[K++ % Pieces.size()], Data.size() - Off);
        H->TransformBytes(Data.data() + Off, N);
        Off += N;
      }
      EXPECT_EQ(Whole, H->TransformFinal()->ToString());
    }
    // Both processor paths give the same text.
    SetHashAccelerationEnabled(false);
    EXPECT_EQ(Whole, H->ComputeBytes(Data.data(), Data.size())->ToString());
    SetHashAccelerationEnabled(true);
    // Two runs over a stream on one object agree.
    TMemoryHashStream Stream(Data.data(), Data.size());
    EXPECT_EQ(Whole, H->ComputeStream(&Stream)->ToString());
    Stream.Seek(0);
    EXPECT_EQ(Whole, H->ComputeStream(&Stream)->ToString());
  }
}

TEST_F(QKLHash64FuncsTest, StreamIsHashedFromItsPosition) {
  const std::string Text = "xyz123456789";
  TMemoryHashStream Stream(Text.data(), Text.size());
  Stream.Seek(3);
  EXPECT_EQ("CBF43926", HashStreamById(&Stream, kHashIdCRC32_PKZIP));
  Stream.Seek(3);
  EXPECT_EQ("3421780262", HashStreamById(&Stream, kHashIdCRC32_PKZIP, 10));
  Stream.Seek(3);
  EXPECT_EQ("", HashStreamById(&Stream, 9999));
  EXPECT_EQ(3, Stream.Position());  // an unknown id reads nothing
  Stream.Seek(3);
  EXPECT_EQ((std::vector<std::string>{"CBF43926", "", "181989FC"}),
            HashStreamByIds(&Stream, {kHashIdCRC32_PKZIP, 1, kHashIdCRC32_BZIP2_REVERSED}));
  // The whole file, however the caller got there.
  const std::string File = Write("offset", Text);
  EXPECT_NE("CBF43926", HashFileById(File, kHashIdCRC32_PKZIP));
  // No stream: the digest of no bytes.
  EXPECT_EQ("00000000", HashStreamById(nullptr, kHashIdCRC32_PKZIP));
}

TEST_F(QKLHash64FuncsTest, ReadErrorIsNeverADigest) {
  // Gives some bytes, then fails: what was read must not count as the file.
  class TBrokenStream : public THashStream {
   public:
    int64_t Read(uint8_t* ABuffer, int64_t ACount) override {
      if (FCalls++ > 0) return -1;
      const int64_t N = std::min<int64_t>(ACount, 10);
      std::memset(ABuffer, 'a', static_cast<size_t>(N));
      return N;
    }
    int64_t Position() const override { return 0; }
    int64_t Size() const override { return 1000; }

   private:
    int FCalls = 0;
  };
  TBrokenStream Single;
  EXPECT_EQ("", HashStreamById(&Single, kHashIdMD5));
  TBrokenStream Multi;
  EXPECT_EQ(std::vector<std::string>(2), HashStreamByIds(&Multi, {kHashIdMD5, kHashIdCRC32_PKZIP}));
}

// The digests of the checksum columns, fed on worker threads, against the
// calling thread alone: every pair and all eight, around the chunk edges.
TEST_F(QKLHash64FuncsTest, WorkerThreadsGiveTheSequentialTexts) {
  const std::vector<int32_t> Columns = {kHashIdMD5,     kHashIdCRC32_BZIP2_REVERSED, kHashIdCRC32_PKZIP,
                                        kHashIdSHA1,    kHashIdSHA2_224,             kHashIdSHA2_256,
                                        kHashIdSHA2_384, kHashIdSHA2_512};
  std::vector<std::vector<int32_t>> Sets = {Columns};
  for (size_t I = 0; I < Columns.size(); ++I)
    for (size_t J = I + 1; J < Columns.size(); ++J) Sets.push_back({Columns[I], Columns[J]});
  const std::vector<uint8_t> Data = RandomBytes(65537, 41);
  for (size_t N : {size_t{0}, size_t{1}, size_t{65537}}) {
    for (const auto& Ids : Sets) {
      SCOPED_TRACE(testing::Message() << N << " bytes, " << Ids.size() << " digests from " << Ids[0]);
      TMemoryHashStream One(Data.data(), N);
      const TStrArray Expected = HashStreamByIdsOnThreads(&One, Ids, 1, 0);
      for (size_t I = 0; I < Ids.size(); ++I) ASSERT_EQ(HashFileById(Write("s", Data.data(), N), Ids[I]), Expected[I]);
      for (size_t Threads : {size_t{2}, size_t{8}}) {
        for (size_t Chunk : {size_t{0}, size_t{4096}}) {  // one read, and many phases
          TMemoryHashStream Many(Data.data(), N);
          EXPECT_EQ(Expected, HashStreamByIdsOnThreads(&Many, Ids, Threads, Chunk)) << Threads << " " << Chunk;
        }
      }
    }
  }
  // The automatic choice over a file large enough for the workers.
  const std::vector<uint8_t> Big = RandomBytes(3 * (1 << 20) + 5, 42);
  const std::string File = Write("big", Big.data(), Big.size());
  const TStrArray Texts = HashFileByIds(File, Columns);
  for (size_t I = 0; I < Columns.size(); ++I) EXPECT_EQ(HashFileById(File, Columns[I]), Texts[I]) << Columns[I];
}

// A read error or a stop on the worker path gives no digest, and a stop ends
// the reading at once.
TEST_F(QKLHash64FuncsTest, WorkerThreadsStopAndFailLikeTheSequentialPath) {
  class TCountingStream : public THashStream {
   public:
    TCountingStream(int AFailAt, std::stop_source* AStopAt) : FFailAt(AFailAt), FStopAt(AStopAt) {}
    int64_t Read(uint8_t* ABuffer, int64_t ACount) override {
      if (++FCalls == FFailAt) return -1;
      if (FStopAt && FCalls == 3) FStopAt->request_stop();
      std::memset(ABuffer, 'b', static_cast<size_t>(ACount));
      return ACount;
    }
    int64_t Position() const override { return 0; }
    int64_t Size() const override { return -1; }  // endless
    int FCalls = 0;

   private:
    int FFailAt;
    std::stop_source* FStopAt;
  };
  const TIntArray Ids = {kHashIdMD5, kHashIdSHA2_512, kHashIdSHA1};
  TCountingStream Failing(5, nullptr);
  EXPECT_EQ(TStrArray(3), HashStreamByIdsOnThreads(&Failing, Ids, 3, 4096));
  EXPECT_EQ(5, Failing.FCalls);
  std::stop_source Stop;
  TCountingStream Stopped(-1, &Stop);
  EXPECT_EQ(TStrArray(3), HashStreamByIds(&Stopped, Ids, kHashBaseHex, Stop.get_token()));
  EXPECT_EQ(3, Stopped.FCalls);
}

// A thread budget changes how the digests are spread, never their texts:
// one thread, two and three (the digests dealt unevenly by cost) and the
// cores; a single digest of a large file is read ahead on its own worker.
TEST_F(QKLHash64FuncsTest, ThreadBudgetsGiveTheSameTexts) {
  const std::vector<int32_t> Columns = {kHashIdMD5,     kHashIdCRC32_BZIP2_REVERSED, kHashIdCRC32_PKZIP,
                                        kHashIdSHA1,    kHashIdSHA2_224,             kHashIdSHA2_256,
                                        kHashIdSHA2_384, kHashIdSHA2_512, kHashIdSHA3_256, kHashIdWhirlpool};
  const std::vector<uint8_t> Data = RandomBytes((1 << 20) + 4097, 43);
  const std::string File = Write("budget", Data.data(), Data.size());
  TStrArray Single;
  for (const int32_t Id : Columns) {
    TMemoryHashStream Stream(Data.data(), Data.size());
    Single.push_back(HashStreamById(&Stream, Id));  // the plain road: one read per digest, this thread
    EXPECT_EQ(Single.back(), HashFileById(File, Id)) << Id;
  }
  for (size_t Budget : {size_t{1}, size_t{2}, size_t{3}, size_t{0}})
    EXPECT_EQ(Single, HashFileByIds(File, Columns, kHashBaseHex, {}, Budget)) << Budget;
}

// A pseudo-file of the kernel without a size may never end (procfs
// "self/pagemap" gives bytes for as long as one reads): it gets no digest,
// and the call comes back. A regular empty file still has its digest.
TEST_F(QKLHash64FuncsTest, PseudoFilesWithoutASizeGiveNoDigest) {
  struct stat St;
  if (::stat("/proc/self/pagemap", &St) != 0 || St.st_size != 0) GTEST_SKIP() << "no procfs here";
  for (const char* Pseudo : {"/proc/self/pagemap", "/proc/self/status"}) {
    SCOPED_TRACE(Pseudo);
    EXPECT_EQ("", HashFileById(Pseudo, kHashIdMD5));
    EXPECT_EQ(TStrArray(2), HashFileByIds(Pseudo, {kHashIdMD5, kHashIdSHA2_512}));
    const int Fd = ::open(Pseudo, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Fd, 0);
    EXPECT_TRUE(IsSizelessPseudoFile(Fd));
    ::close(Fd);
  }
  const std::string Empty = Write("empty", "");
  const int Fd = ::open(Empty.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(Fd, 0);
  EXPECT_FALSE(IsSizelessPseudoFile(Fd));
  ::close(Fd);
  EXPECT_EQ("D41D8CD98F00B204E9800998ECF8427E", HashFileById(Empty, kHashIdMD5));
}
