// The memory of the list's large arrays: blocks mapped on their own and
// blocks prepared ahead of an array's growth.
#include "filelist/FileListLargeArrays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace tally;

namespace {

constexpr size_t kHuge = size_t{2} << 20;

TEST(LargeArrays, AGrowingArrayTakesThePreparedBlockAndAnUntakenOneIsFreed) {
  ReleasePreparedLargeArrays();
  using TArray = std::vector<uint64_t, TLargeArrayAllocator<uint64_t>>;
  TArray array;
  array.reserve(kHuge / sizeof(uint64_t));  // one block mapped on its own
  const size_t capacity = array.capacity();
  const size_t mappedBefore = LargeArrayBytesMapped();
  // Three quarters full: the next block is prepared.
  while (array.size() < capacity - capacity / 4) array.push_back(array.size());
  PrepareLargeArrayGrowth(array);
  array.push_back(0);
  PrepareLargeArrayGrowth(array);  // past the mark: nothing more
  EXPECT_EQ(1u, PreparedLargeArrayCount());
  while (array.size() < capacity) array.push_back(array.size());
  array.push_back(7);  // grows into the prepared block
  EXPECT_EQ(0u, PreparedLargeArrayCount());
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(array.data()) % kHuge);
  for (size_t i = 0; i + 1 < capacity - capacity / 4; ++i) ASSERT_EQ(i, array[i]);
  EXPECT_EQ(7u, array.back());
  EXPECT_EQ(mappedBefore - kHuge + 2 * kHuge, LargeArrayBytesMapped());

  // A prepared block that no array takes goes with the release.
  PrepareLargeArray(8 * kHuge, 8 * kHuge);
  ReleasePreparedLargeArrays();
  EXPECT_EQ(0u, PreparedLargeArrayCount());
  // Small sizes are never prepared.
  PrepareLargeArray(kHuge / 2, kHuge / 2);
  EXPECT_EQ(0u, PreparedLargeArrayCount());

  // A block prepared and freed while its worker may still run is safe to
  // write through and to free.
  PrepareLargeArray(16 * kHuge, 16 * kHuge);
  void* block = AllocateLargeArray(16 * kHuge);
  std::memset(block, 0x5A, 16 * kHuge);
  EXPECT_EQ(0x5A, static_cast<unsigned char*>(block)[16 * kHuge - 1]);
  FreeLargeArray(block, 16 * kHuge);
  EXPECT_EQ(0u, PreparedLargeArrayCount());
}

}  // namespace
