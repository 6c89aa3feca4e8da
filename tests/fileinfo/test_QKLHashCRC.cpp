/*
 * Checks the CRC and Adler-32 hashes against sources that do not share their code: published check
 * values, a bit-by-bit CRC worked out from its definition, and zlib. The definition is itself
 * tested on the catalogue and also judges the faster code on random data. Digests are mostly
 * compared as hex text, so byte order and padding to the result size count as well. Some tests
 * feed the same data in uneven pieces to show that the register is carried over between calls.
 */
#include "fileinfo/QKLHashCRC.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "fileinfo/QKLHashAdler32.h"

using namespace tally;

namespace {

const std::string kCheckInput = "123456789";

// Poly is written with the highest power on the left and without the leading term, also for
// reflected sets. RefIn takes the bits of each byte lowest first, RefOut reverses the register
// before XorOut is applied, and Check is the CRC of kCheckInput.
struct TCrcParams {
  const char* Name;
  int Width;
  uint64_t Poly, Init;
  bool RefIn, RefOut;
  uint64_t XorOut, Check;
};

// Check values as the usual CRC catalogue lists them.
const TCrcParams kCatalogue[] = {
    {"CRC-3/ROHC", 3, 0x3, 0x7, true, true, 0x0, 0x6},
    {"CRC-5/USB", 5, 0x05, 0x1f, true, true, 0x1f, 0x19},
    {"CRC-7/MMC", 7, 0x09, 0x00, false, false, 0x00, 0x75},
    {"CRC-8/SMBUS", 8, 0x07, 0x00, false, false, 0x00, 0xf4},
    {"CRC-8/MAXIM-DOW", 8, 0x31, 0x00, true, true, 0x00, 0xa1},
    {"CRC-12/UMTS", 12, 0x80f, 0x000, false, true, 0x000, 0xdaf},
    {"CRC-16/ARC", 16, 0x8005, 0x0000, true, true, 0x0000, 0xbb3d},
    {"CRC-16/XMODEM", 16, 0x1021, 0x0000, false, false, 0x0000, 0x31c3},
    {"CRC-16/IBM-3740", 16, 0x1021, 0xffff, false, false, 0x0000, 0x29b1},
    {"CRC-24/OPENPGP", 24, 0x864cfb, 0xb704ce, false, false, 0x000000, 0x21cf02},
    {"CRC-32/ISO-HDLC", 32, 0x04c11db7, 0xffffffff, true, true, 0xffffffff, 0xcbf43926},
    {"CRC-32/BZIP2", 32, 0x04c11db7, 0xffffffff, false, false, 0xffffffff, 0xfc891918},
    {"CRC-32/MPEG-2", 32, 0x04c11db7, 0xffffffff, false, false, 0x00000000, 0x0376e6e7},
    {"CRC-32/JAMCRC", 32, 0x04c11db7, 0xffffffff, true, true, 0x00000000, 0x340bc6d9},
    {"CRC-32/ISCSI", 32, 0x1edc6f41, 0xffffffff, true, true, 0xffffffff, 0xe3069283},
    {"CRC-40/GSM", 40, 0x0004820009, 0x0, false, false, 0xffffffffff, 0xd4164fc646},
    {"CRC-64/ECMA-182", 64, 0x42f0e1eba9ea3693, 0x0, false, false, 0x0, 0x6c40df5f0b497347},
    {"CRC-64/XZ", 64, 0x42f0e1eba9ea3693, ~0ull, true, true, ~0ull, 0x995dc9bbdf1939fa},
};

// Reverses the low N bits and drops the rest: 6 (110) with N = 3 gives 3 (011).
uint64_t ReflectBits(uint64_t V, int N) {
  uint64_t R = 0;
  for (int I = 0; I < N; ++I, V >>= 1) R = (R << 1) | (V & 1);
  return R;
}

// The CRC straight from its definition, one bit at a time.
uint64_t ReferenceCrc(const TCrcParams& P, const uint8_t* D, size_t N) {
  const uint64_t Top = 1ull << (P.Width - 1);
  // Built from Top because a shift by 64 is undefined at width 64. Width 3 gives Top 4 and Mask 7.
  const uint64_t Mask = ((Top - 1) << 1) | 1;
  uint64_t Reg = P.Init & Mask;
  for (size_t I = 0; I < N; ++I) {
    const uint64_t B = P.RefIn ? ReflectBits(D[I], 8) : D[I];
    for (int K = 7; K >= 0; --K) {
      // The bit that the shift is about to drop decides, together with the message bit, so it must
      // be read first. Going bit by bit also works for widths below 8.
      const bool Feedback = ((Reg & Top) != 0) != (((B >> K) & 1) != 0);
      Reg = (Reg << 1) & Mask;
      if (Feedback) Reg ^= P.Poly;
    }
  }
  if (P.RefOut) Reg = ReflectBits(Reg, P.Width);
  return (Reg ^ P.XorOut) & Mask;
}

std::string HexOfWidth(uint64_t V, int AWidth) {
  // The result size is 1, 2, 4 or 8 bytes, and shorter CRCs are padded in front: CRC-24 prints as
  // 0021CF02. Width 8 falls in the 2-byte group.
  const int Bytes = AWidth < 8 ? 1 : AWidth <= 16 ? 2 : AWidth <= 32 ? 4 : 8;
  std::string Out;
  static const char* kHex = "0123456789ABCDEF";
  for (int I = Bytes - 1; I >= 0; --I) {
    const unsigned B = (V >> (8 * I)) & 0xFF;
    Out += kHex[B >> 4];
    Out += kHex[B & 15];
  }
  return Out;
}

std::vector<uint8_t> RandomBytes(size_t N, uint32_t ASeed) {
  std::mt19937 Rng(ASeed);
  std::vector<uint8_t> Out(N);
  for (auto& B : Out) B = static_cast<uint8_t>(Rng());
  return Out;
}

// Feeds the data in pieces of the given lengths, cycling through them.
std::string DigestInPieces(THashBase& AHash, const std::vector<uint8_t>& AData,
                           const std::vector<size_t>& APieces) {
  AHash.Initialize();
  size_t Off = 0, K = 0;
  while (Off < AData.size()) {
    // The last piece is cut to what is left: 777 bytes in pieces of 1, 15, 16, 17 and 200 make
    // three rounds of 249 and then 1, 15 and 14. APieces needs at least one length above 0, or the
    // loop would not advance.
    const size_t N = std::min(APieces[K++ % APieces.size()], AData.size() - Off);
    AHash.TransformBytes(AData.data() + Off, N);
    Off += N;
  }
  return AHash.TransformFinal()->ToString();
}

}  // namespace

TEST(QKLHashCRC, CheckValuesOfTheProgramsClasses) {
  const auto Text = [](THashBase&& H) {
    return H.ComputeBytes(kCheckInput.data(), kCheckInput.size())->ToString();
  };
  EXPECT_EQ("091E01DE", Text(THashAdler32()));
  // FC891918 with its bytes in reverse order. CheckValue below still returns the unreversed
  // number.
  EXPECT_EQ("181989FC", Text(THashCRC32_BZIP2_REVERSED()));
  EXPECT_EQ("CBF43926", Text(THashCRC32_PKZIP()));
  EXPECT_EQ("2639F4CB", Text(THashCRC32_PKZIP_REVERSED()));
  // Adler-32 starts its first sum at 1, while for these CRCs the all-ones start and the final xor
  // cancel to 0.
  EXPECT_EQ("00000001", THashAdler32().ComputeBytes(nullptr, 0)->ToString());
  EXPECT_EQ("00000000", THashCRC32_BZIP2_REVERSED().ComputeBytes(nullptr, 0)->ToString());
  EXPECT_EQ("00000000", THashCRC32_PKZIP().ComputeBytes(nullptr, 0)->ToString());
  EXPECT_EQ("00000000", THashCRC32_PKZIP_REVERSED().ComputeBytes(nullptr, 0)->ToString());
  EXPECT_EQ(0xFC891918u, THashCRC32_BZIP2_REVERSED().CheckValue());
}

TEST(QKLHashCRC, GenericEngineMatchesCatalogueAndDefinition) {
  const std::vector<uint8_t> Random = RandomBytes(777, 1);
  for (const TCrcParams& P : kCatalogue) {
    SCOPED_TRACE(P.Name);
    const auto Check = reinterpret_cast<const uint8_t*>(kCheckInput.data());
    ASSERT_EQ(P.Check, ReferenceCrc(P, Check, kCheckInput.size()));
    for (bool Reverse : {false, true}) {
      THashCRC Crc(P.Width, P.Poly, P.Init, P.RefIn, P.RefOut, P.XorOut, P.Check, Reverse);
      std::string Expected = HexOfWidth(P.Check, P.Width);
      // A byte is two hex digits, so the swap moves pairs: BB3D becomes 3DBB.
      if (Reverse)
        for (size_t I = 0, J = Expected.size() - 2; I < J; I += 2, J -= 2) {
          std::swap(Expected[I], Expected[J]);
          std::swap(Expected[I + 1], Expected[J + 1]);
        }
      EXPECT_EQ(Expected, Crc.ComputeBytes(Check, kCheckInput.size())->ToString());
      if (!Reverse) {
        EXPECT_EQ(HexOfWidth(ReferenceCrc(P, Random.data(), Random.size()), P.Width),
                  DigestInPieces(Crc, Random, {1, 15, 16, 17, 200}));
      }
    }
  }
  // Width 8 gives two bytes, the first of them 0.
  EXPECT_EQ("00F4", THashCRC(8, 0x07, 0, false, false, 0, 0xf4, false)
                        .ComputeBytes(kCheckInput.data(), kCheckInput.size())->ToString());
  // Widths 2 and 65 lie just outside the accepted 3 to 64, and both of those ends are in the
  // catalogue.
  EXPECT_THROW(THashCRC(2, 1, 0, false, false, 0, 0, false), std::invalid_argument);
  EXPECT_THROW(THashCRC(65, 1, 0, false, false, 0, 0, false), std::invalid_argument);
}

TEST(QKLHashCRC, ChangedParametersTakeEffect) {
  // The byte table follows a new polynomial instead of keeping the old one.
  THashCRC Crc(16, 0x8005, 0, true, true, 0, 0, false);
  // The digest is thrown away; the run makes the engine work with the old polynomial once before
  // it changes.
  Crc.ComputeBytes(kCheckInput.data(), kCheckInput.size());
  Crc.SetPolynomial(0x1021);
  Crc.SetReflectIn(false);
  Crc.SetReflectOut(false);
  EXPECT_EQ("31C3", Crc.ComputeBytes(kCheckInput.data(), kCheckInput.size())->ToString());
  Crc.SetWidth(32);
  Crc.SetPolynomial(0x04c11db7);
  Crc.SetInit(0xffffffff);
  Crc.SetXorOut(0xffffffff);
  EXPECT_EQ(4, Crc.GetHashSize());
  EXPECT_EQ("FC891918", Crc.ComputeBytes(kCheckInput.data(), kCheckInput.size())->ToString());
}

TEST(QKLHashCRC, KernelPathsAgree) {
  const std::vector<uint8_t> Data = RandomBytes(200000, 7);
  std::mt19937 Rng(3);
  // Rows 10 and 11 are CRC-32/ISO-HDLC and CRC-32/BZIP2, so a row inserted above them would shift
  // these picks.
  const TCrcParams& Zip = kCatalogue[10];
  const TCrcParams& Bzip = kCatalogue[11];
  std::vector<size_t> Lengths;
  for (size_t N = 0; N <= 300; ++N) Lengths.push_back(N);
  for (size_t N = 500; N <= 700; N += 3) Lengths.push_back(N);
  for (size_t N : {1023u, 4096u, 4109u, 65535u, 65536u, 65537u, 200000u}) Lengths.push_back(N);
  for (size_t N : Lengths) {
    SCOPED_TRACE(N);
    // The full length has to start at 0; shorter ones leave room for an offset of up to 15.
    const size_t Start = N < Data.size() ? Rng() % 16 : 0;  // unaligned starts too
    const size_t Len = std::min(N, Data.size() - Start);
    const uint8_t* P = Data.data() + Start;
    // The kernels take and return the bare register, so a random one stands for a message already
    // under way.
    const uint32_t Reg = static_cast<uint32_t>(Rng());
    const uint32_t Reflected = Crc32ReflectedUpdatePortable(Reg, P, Len);
    const uint32_t Normal = Crc32NormalUpdatePortable(Reg, P, Len);
    if (CpuHasCarrylessMultiply()) {
      EXPECT_EQ(Reflected, Crc32ReflectedUpdateClmul(Reg, P, Len));
      EXPECT_EQ(Normal, Crc32NormalUpdateClmul(Reg, P, Len));
    }
    if (CpuHasWideCarrylessMultiply()) {
      EXPECT_EQ(Reflected, Crc32ReflectedUpdateClmulWide(Reg, P, Len));
      EXPECT_EQ(Normal, Crc32NormalUpdateClmulWide(Reg, P, Len));
    }
    if (Len <= 4109) {
      // Against the definition: the standard sets start from all ones.
      EXPECT_EQ(ReferenceCrc(Zip, P, Len), ~Crc32ReflectedUpdatePortable(~0u, P, Len));
      // Starting at ~0 and inverting the result supplies the Init and XorOut that the kernels
      // leave out.
      EXPECT_EQ(ReferenceCrc(Bzip, P, Len), ~Crc32NormalUpdatePortable(~0u, P, Len));
    }
  }
  // Comes last so that the portable code is checked before the test is reported as skipped.
  if (!CpuHasCarrylessMultiply()) GTEST_SKIP() << "no carry-less multiply on this processor";
}

TEST(QKLHashCRC, SlicingTablesFollowTheirDefinition) {
  // 0xEDB88320 is 0x04C11DB7 with its 32 bits reversed.
  const TCrc32SlicingTables T = BuildSlicingTables(0xEDB88320u);
  EXPECT_EQ(0u, T[0][0]);
  EXPECT_EQ(0x77073096u, T[0][1]);
  // T[k][i] is the register after byte i and k zero bytes.
  for (uint32_t I : {1u, 77u, 255u}) {
    uint32_t C = T[0][I];
    for (int K = 1; K < 16; ++K) {
      // Feeds one zero byte, so the table index is the low byte of the register itself.
      C = T[0][C & 0xFF] ^ (C >> 8);
      EXPECT_EQ(C, T[K][I]);
    }
  }
}

TEST(QKLHashCRC, ZipCrcAndAdlerMatchZlib) {
  const std::vector<uint8_t> Data = RandomBytes(300000, 11);
  char Hex[16];
  THashCRC32_PKZIP Crc;
  std::snprintf(Hex, sizeof Hex, "%08lX", ::crc32(0, Data.data(), static_cast<uInt>(Data.size())));
  EXPECT_EQ(Hex, DigestInPieces(Crc, Data, {Data.size()}));
  EXPECT_EQ(Hex, DigestInPieces(Crc, Data, {1, 15, 16, 17, 4095, 70000}));

  THashAdler32 Adler;
  std::snprintf(Hex, sizeof Hex, "%08lX", ::adler32(1, Data.data(), static_cast<uInt>(Data.size())));
  EXPECT_EQ(Hex, DigestInPieces(Adler, Data, {Data.size()}));
  EXPECT_EQ(Hex, DigestInPieces(Adler, Data, {1, 3799, 3800, 3801, 9}));

  // Long runs of 0xFF are the worst case for the deferred reduction.
  const std::vector<uint8_t> Ones(100000, 0xFF);
  // Without reduction modulo 65521 on the way, the second sum would reach about 255 * 100000 *
  // 100001 / 2, some 1.27e12, far beyond 32 bits.
  std::snprintf(Hex, sizeof Hex, "%08lX", ::adler32(1, Ones.data(), static_cast<uInt>(Ones.size())));
  EXPECT_EQ(Hex, DigestInPieces(Adler, Ones, {Ones.size()}));
}

TEST(QKLHashCRC, ReverseAndPlainFormsDifferOnlyInByteOrder) {
  const std::vector<uint8_t> Data = RandomBytes(5000, 5);
  THashCRC32_PKZIP Zip;
  THashCRC32_PKZIP_REVERSED ZipReversed;
  const uint32_t V = Zip.ComputeBytes(Data.data(), Data.size())->GetUInt32();
  EXPECT_EQ(__builtin_bswap32(V), ZipReversed.ComputeBytes(Data.data(), Data.size())->GetUInt32());
  // The ZIP and BZIP2 checksums are different functions.
  EXPECT_NE(V, THashCRC32_BZIP2_REVERSED().ComputeBytes(Data.data(), Data.size())->GetUInt32());
}
