// The first RIPEMD, which no outside tool offers: its designers' published
// vectors and a published collision pair, which holds only when every step
// of the compression is exact. (RIPEMD-128 to -320 are in the vector table.)

#include <gtest/gtest.h>

#include "fileinfo/QKLHashRIPEMD.h"

using namespace tally;

namespace {

std::string Digest(THashBase& AHash, const std::string& AText) {
  return AHash.ComputeBytes(AText.data(), AText.size())->ToString();
}

std::string FromHex(const std::string& AHex) {
  std::string Out;
  for (size_t I = 0; I + 1 < AHex.size(); I += 2)
    Out += static_cast<char>(std::stoi(AHex.substr(I, 2), nullptr, 16));
  return Out;
}

}  // namespace

TEST(QKLHashRIPEMD, DesignersVectors) {
  // RIPE Integrity Primitives, final report of RACE project R1040 (LNCS
  // 1007, 1995), the test values of RIPEMD.
  const std::pair<std::string, const char*> kCases[] = {
      {"", "9F73AA9B372A9DACFB86A6108852E2D9"},
      {"a", "486F74F790BC95EF7963CD2382B4BBC9"},
      {"abc", "3F14BAD4C2F9B0EA805E5485D3D6882D"},
      {"message digest", "5F5C7EBE1ABBB3C7036482942D5F9D49"},
      {"abcdefghijklmnopqrstuvwxyz", "FF6E1547494251A1CCA6F005A6EAA2B4"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "FF418A5AED3763D8F2DDF88A29E62486"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "DFD6B45F60FE79BBBDE87C6BFC6580A5"},
  };
  THashRIPEMD Hash;
  for (const auto& [Text, Hex] : kCases) EXPECT_EQ(Hex, Digest(Hash, Text)) << '"' << Text << '"';
}

TEST(QKLHashRIPEMD, PublishedCollisionPairCollides) {
  // Wang, Lai, Feng, Chen and Yu, "Cryptanalysis of the hash functions MD4
  // and RIPEMD" (Eurocrypt 2005): two one-block messages with one digest.
  const std::string M1 = FromHex(
      "8eaf9f5779f5ec09ba6a4a5711354178a410b4a29f6c2fad2c20560b1179754de7aade0bf291bc787d6dbc47"
      "b1d1bd9a15205da4ff047181a8584726a54e0661");
  const std::string M2 = FromHex(
      "8eaf9f5779f5ec09ba6a4a5711355178a410b4a29f6c2fad2c20560b1179754de7aade0bf291bc787d6dc0c7"
      "b1d1bd9a15205da4ff047181a8584726a54e06e1");
  ASSERT_EQ(64u, M1.size());
  ASSERT_NE(M1, M2);
  THashRIPEMD Hash;
  EXPECT_EQ(Digest(Hash, M1), Digest(Hash, M2));
  // The same pair does not collide under RIPEMD-128.
  THashRIPEMD128 Hash128;
  EXPECT_NE(Digest(Hash128, M1), Digest(Hash128, M2));
}
