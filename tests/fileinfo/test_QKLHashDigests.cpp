// MD5, SHA-0/1 and SHA-2: the standards' vectors, padding edges against an
// independent implementation (Qt's), and the processor paths against the
// portable ones.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <random>

#include "fileinfo/QKLHashMD5.h"
#include "fileinfo/QKLHashSHA1.h"
#include "fileinfo/QKLHashSHA2.h"

using namespace tally;

namespace {

// ToString gives upper-case hex, while the vectors here and Qt's toHex use lower case. The cast is
// needed because tolower is undefined for negative char values.
std::string Lower(std::string S) {
  for (char& C : S) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

std::string Digest(THashBase& AHash, const std::string& AText) {
  return Lower(AHash.ComputeBytes(AText.data(), AText.size())->ToString());
}

// A fixed seed gives the same bytes in each run, so a failure can be repeated.
std::vector<uint8_t> RandomBytes(size_t N, uint32_t ASeed) {
  std::mt19937 Rng(ASeed);
  std::vector<uint8_t> Out(N);
  for (auto& B : Out) B = static_cast<uint8_t>(Rng());
  return Out;
}

// Restores the process-wide switch however a test ends.
class TAccelerationGuard {
 public:
  // The old setting has to be read before the new one is set; the initializer list runs before the
  // body, which ensures that. Guards may be nested as long as they end in reverse order, as locals
  // do.
  explicit TAccelerationGuard(bool AOn) : FWas(HashAccelerationEnabled()) { SetHashAccelerationEnabled(AOn); }
  ~TAccelerationGuard() { SetHashAccelerationEnabled(FWas); }

 private:
  bool FWas;
};

// Holds a maker function instead of a hash, so that a test can create the object after it has set
// the acceleration switch.
struct TAlgorithm {
  const char* Name;
  std::unique_ptr<THashBase> (*Create)();
  QCryptographicHash::Algorithm Reference;
};

// Gives the concrete classes one common function type, so they can sit in constant tables. The
// caller owns the returned object.
template <class T>
std::unique_ptr<THashBase> Make() {
  return std::make_unique<T>();
}

// SHA-0 has no row because QCryptographicHash has no such algorithm; it is checked by a fixed
// vector instead.
const TAlgorithm kAlgorithms[] = {
    {"MD5", &Make<THashMD5>, QCryptographicHash::Md5},
    {"SHA-1", &Make<THashSHA1>, QCryptographicHash::Sha1},
    {"SHA-224", &Make<THashSHA2_224>, QCryptographicHash::Sha224},
    {"SHA-256", &Make<THashSHA2_256>, QCryptographicHash::Sha256},
    {"SHA-384", &Make<THashSHA2_384>, QCryptographicHash::Sha384},
    {"SHA-512", &Make<THashSHA2_512>, QCryptographicHash::Sha512},
};

// 56 bytes, or 448 bits. With the 0x80 byte and the 8-byte length that makes 65, one more than a
// 64-byte block holds, so the padding spills into a second block.
const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// 112 bytes, the same edge for 128-byte blocks: 112 + 1 + 16 = 129.
const std::string k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopq"
    "rsmnopqrstnopqrstu";

}  // namespace

TEST(QKLHashDigests, StandardVectors) {
  struct TCase {
    std::unique_ptr<THashBase> (*Create)();
    std::string Text, Hex;
  };
  const TCase kCases[] = {
      // RFC 1321 appendix A.5
      {&Make<THashMD5>, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {&Make<THashMD5>, "a", "0cc175b9c0f1b6a831c399e269772661"},
      {&Make<THashMD5>, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {&Make<THashMD5>, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {&Make<THashMD5>, "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {&Make<THashMD5>,
       "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {&Make<THashMD5>, "123456789", "25f9e794323b453885f5181f1b624d0b"},
      // FIPS 180 example (SHA-0)
      {&Make<THashSHA0>, "abc", "0164b8a914cd2a5e74c4f7ff082c4d97f1edf880"},
      // FIPS 180-4 examples
      {&Make<THashSHA1>, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {&Make<THashSHA1>, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {&Make<THashSHA1>, k448, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {&Make<THashSHA2_224>, "", "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
      {&Make<THashSHA2_224>, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
      {&Make<THashSHA2_224>, k448, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
      {&Make<THashSHA2_256>, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {&Make<THashSHA2_256>, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {&Make<THashSHA2_256>, k448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {&Make<THashSHA2_384>, "",
       "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
      {&Make<THashSHA2_384>, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {&Make<THashSHA2_384>, k896,
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
      {&Make<THashSHA2_512>, "",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f"
       "63b931bd47417a81a538327af927da3e"},
      {&Make<THashSHA2_512>, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
       "454d4423643ce80e2a9ac94fa54ca49f"},
      {&Make<THashSHA2_512>, k896,
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433a"
       "c7d329eeb6dd26545e96e55b874be909"},
  };
  // The expected digests do not depend on the switch, so one table serves both settings. The guard
  // lives inside the loop and puts the old setting back after each pass.
  for (bool Accelerated : {true, false}) {
    TAccelerationGuard Guard(Accelerated);
    for (const TCase& C : kCases) {
      auto H = C.Create();
      SCOPED_TRACE(H->GetName() + " \"" + C.Text + "\"");
      EXPECT_EQ(C.Hex, Digest(*H, C.Text));
    }
  }
  // SHA-0 and SHA-1 differ only in the schedule's rotation.
  THashSHA0 Sha0;
  THashSHA1 Sha1;
  // A schedule shared by mistake between the two classes would give equal digests here.
  EXPECT_NE(Digest(Sha0, k448), Digest(Sha1, k448));
}

TEST(QKLHashDigests, MillionLetterA) {
  // 1000 is 15 * 64 + 40, so the first chunk ends inside a block and the hash must keep the rest
  // for the next call. The fill level comes back to 0 after 8 chunks (8000 = 125 * 64).
  const std::string Chunk(1000, 'a');
  const std::pair<std::unique_ptr<THashBase> (*)(), const char*> kCases[] = {
      {&Make<THashMD5>, "7707d6ae4e027c70eea2a935c2296f21"},
      {&Make<THashSHA1>, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {&Make<THashSHA2_256>, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [Create, Hex] : kCases) {
    auto H = Create();
    SCOPED_TRACE(H->GetName());
    H->Initialize();
    for (int I = 0; I < 1000; ++I) H->TransformBytes(reinterpret_cast<const uint8_t*>(Chunk.data()), Chunk.size());
    EXPECT_EQ(Hex, Lower(H->TransformFinal()->ToString()));
  }
}

TEST(QKLHashDigests, PaddingEdgesMatchIndependentImplementation) {
  const std::vector<uint8_t> Data = RandomBytes(70000, 42);
  for (bool Accelerated : {true, false}) {
    TAccelerationGuard Guard(Accelerated);
    for (const TAlgorithm& A : kAlgorithms) {
      auto H = A.Create();
      const size_t B = static_cast<size_t>(H->GetBlockSize());
      // The padding adds one 0x80 byte and a length of 8 bytes, or 16 for 128-byte blocks. For B =
      // 64, 55 bytes still fit (55 + 1 + 8 = 64) and 56 need another block. For B = 128 the same
      // edge lies between 111 and 112, which are B - 17 and B - 16.
      for (size_t N : {B - 1, B, B + 1, B - 9, B - 8, B - 17, B - 16, 2 * B + 1, size_t{65535},
                       size_t{65536}, size_t{65537}}) {
        SCOPED_TRACE(std::string(A.Name) + " length " + std::to_string(N) +
                     (Accelerated ? " accelerated" : " portable"));
        const QByteArray Ref = QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(N)),
            A.Reference);
        EXPECT_EQ(Ref.toHex().toStdString(), Lower(H->ComputeBytes(Data.data(), N)->ToString()));
      }
    }
  }
}

TEST(QKLHashDigests, ProcessorPathsMatchPortableCompression) {
  // 4736 bytes: 37 blocks of SHA-512 or 74 of the 64-byte kind, which are the largest counts used
  // below.
  const std::vector<uint8_t> Data = RandomBytes(128 * 37, 9);
  std::mt19937 Rng(17);
  // Stands before the skip below, so a processor with AVX2 but no SHA instructions still gets this
  // part.
  if (CpuHasAvx2Bmi2()) {
    for (size_t Blocks : {1u, 2u, 37u}) {
      uint64_t A[8], B[8];
      for (auto& W : A) W = (uint64_t{Rng()} << 32) | Rng();
      // Both paths update the state in place, so each needs its own copy of the same start.
      std::copy(std::begin(A), std::end(A), B);
      Sha512CompressPortable(A, Data.data(), Blocks);
      Sha512CompressAvx2(B, Data.data(), Blocks);
      EXPECT_TRUE(std::equal(std::begin(A), std::end(A), B)) << Blocks;
    }
  }
  if (!CpuHasShaExtensions()) GTEST_SKIP() << "no SHA instructions on this processor";
  for (size_t Blocks : {1u, 2u, 5u, 37u, 74u}) {
    uint32_t S1a[5], S1b[5], S2a[8], S2b[8];
    for (auto& W : S1a) W = static_cast<uint32_t>(Rng());
    for (auto& W : S2a) W = static_cast<uint32_t>(Rng());
    std::copy(std::begin(S1a), std::end(S1a), S1b);
    std::copy(std::begin(S2a), std::end(S2a), S2b);
    Sha1CompressPortable(S1a, Data.data(), Blocks);
    Sha1CompressShaNi(S1b, Data.data(), Blocks);
    Sha256CompressPortable(S2a, Data.data(), Blocks);
    Sha256CompressShaNi(S2b, Data.data(), Blocks);
    EXPECT_TRUE(std::equal(std::begin(S1a), std::end(S1a), S1b)) << Blocks;
    EXPECT_TRUE(std::equal(std::begin(S2a), std::end(S2a), S2b)) << Blocks;
  }
}

// The two-block SHA-512 compressions (AVX2 and AVX-512VL) against the
// one-block portable one: every block count up to ten and some larger, odd
// and even, from sources at every alignment to a word; and whole SHA-384 and
// SHA-512 digests of every length up to nine blocks, from four alignments,
// against an independent implementation.
TEST(QKLHashDigests, Sha512TwoBlockPathsMatchTheScalarPath) {
  using TCompress = void (*)(uint64_t*, const uint8_t*, size_t);
  // Holds the paths this processor can run, since calling the others would hit an illegal
  // instruction.
  std::vector<std::pair<const char*, TCompress>> Paths;
  if (CpuHasAvx2Bmi2()) Paths.emplace_back("AVX2", &Sha512CompressAvx2);
  if (CpuHasAvx512Vl()) Paths.emplace_back("AVX-512VL", &Sha512CompressAvx512);
  // The furthest read is 38 blocks from offset 13, 38 * 128 + 13 = 4877 bytes, within the 5136
  // here. Larger counts or offsets need a larger buffer.
  const std::vector<uint8_t> Data = RandomBytes(128 * 40 + 16, 512);
  std::mt19937 Rng(384);
  for (const auto& [Name, Compress] : Paths) {
    // 0 blocks must leave the state as it was. Odd counts leave one block over after the pairs.
    for (size_t Blocks : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 37u, 38u}) {
      for (size_t Offset : {0u, 1u, 3u, 7u, 8u, 13u}) {
        uint64_t A[8], B[8];
        for (auto& W : A) W = (uint64_t{Rng()} << 32) | Rng();
        std::copy(std::begin(A), std::end(A), B);
        Sha512CompressPortable(A, Data.data() + Offset, Blocks);
        Compress(B, Data.data() + Offset, Blocks);
        EXPECT_TRUE(std::equal(std::begin(A), std::end(A), B)) << Name << ", " << Blocks << " blocks at +" << Offset;
      }
    }
  }
  // With an empty list the loop above has checked nothing, so the test is reported as skipped.
  if (Paths.empty()) GTEST_SKIP() << "no two-block path on this processor";
  TAccelerationGuard Guard(true);
  const std::pair<std::unique_ptr<THashBase> (*)(), QCryptographicHash::Algorithm> kDigests[] = {
      {&Make<THashSHA2_384>, QCryptographicHash::Sha384}, {&Make<THashSHA2_512>, QCryptographicHash::Sha512}};
  for (const auto& [Create, Reference] : kDigests) {
    auto H = Create();
    for (size_t Offset : {0u, 1u, 4u, 9u}) {
      // 0 to 1152 bytes covers each fill level of the last 128-byte block, and so both padding
      // cases, after even and odd numbers of full blocks.
      for (size_t N = 0; N <= 9 * 128; ++N) {
        const QByteArrayView View(reinterpret_cast<const char*>(Data.data() + Offset), static_cast<qsizetype>(N));
        // Stops at the first mismatch; EXPECT could print thousands of failures, as there are 1153
        // lengths for each offset.
        ASSERT_EQ(QCryptographicHash::hash(View, Reference).toHex().toStdString(),
                  Lower(H->ComputeBytes(Data.data() + Offset, N)->ToString()))
            << H->GetName() << ", " << N << " bytes at +" << Offset;
      }
    }
  }
}

TEST(QKLHashDigests, SizesAndNames) {
  // The numbers are the digest and the block size in bytes. SHA-224 and SHA-384 are shortened
  // forms: 28 and 48 bytes, with the block sizes of SHA-256 and SHA-512.
  const std::tuple<std::unique_ptr<THashBase> (*)(), const char*, int, int> kCases[] = {
      {&Make<THashMD5>, "THashMD5", 16, 64},        {&Make<THashSHA0>, "THashSHA0", 20, 64},
      {&Make<THashSHA1>, "THashSHA1", 20, 64},      {&Make<THashSHA2_224>, "THashSHA2_224", 28, 64},
      {&Make<THashSHA2_256>, "THashSHA2_256", 32, 64}, {&Make<THashSHA2_384>, "THashSHA2_384", 48, 128},
      {&Make<THashSHA2_512>, "THashSHA2_512", 64, 128},
  };
  for (const auto& [Create, Name, HashSize, BlockSize] : kCases) {
    auto H = Create();
    EXPECT_EQ(Name, H->GetName());
    EXPECT_EQ(HashSize, H->GetHashSize());
    EXPECT_EQ(BlockSize, H->GetBlockSize());
    // Compares the announced size with a digest really made, here from no bytes.
    EXPECT_EQ(static_cast<size_t>(HashSize), H->ComputeBytes(nullptr, 0)->GetBytes().size());
  }
}
