// GOST R 34.11-94 with the test parameters: the standard's own examples and
// the control sum's carry through words of FFFFFFFF (expected values from
// rhash --gost94). Everything else is in the vector table.

#include <gtest/gtest.h>

#include "fileinfo/QKLHashGOST.h"

using namespace tally;

namespace {

std::string Digest(const std::string& AText) {
  THashGost Hash;
  return Hash.ComputeBytes(AText.data(), AText.size())->ToString();
}

}  // namespace

TEST(QKLHashGOST, StandardExamples) {
  EXPECT_EQ("B1C466D37519B82E8319819FF32595E047A28CB6F83EFF1C6916A815A637FFFA",
            Digest("This is message, length=32 bytes"));
  EXPECT_EQ("471ABA57A60A770D3A76130635C1FBEA4EF14DE51F78B4AE57DD893B62F55208",
            Digest("Suppose the original message has length = 50 bytes"));
}

TEST(QKLHashGOST, ControlSumCarriesThroughFullWords) {
  // The second block adds FFFFFFFF to FFFFFFFF with a carry coming in: the
  // word is FFFFFFFF again and the carry must go on. A carry rule of "the
  // new word is smaller than one of the two added" drops it here and gives
  // 613B4152...256D.
  EXPECT_EQ("13416C4EC74A63C3EC90CB1748FD462C7572C6C6B41844E48CC1184D1E916098",
            Digest(std::string(64, '\xff')));
  // Three blocks: the carry out of the top word is dropped (the sum is
  // modulo 2^256).
  EXPECT_EQ("1FD385E758E22055AD1512E634B269673EEC03EC046A8846D53444957891AEE6",
            Digest(std::string(96, '\xff')));
}
