/*
 * Checks a MurmurHash2 function and the two containers keyed by it, a string-to-integer hash table
 * and a Bloom filter. The hash is pinned to fixed values first, because the bucket and bit
 * positions expected further down are worked out from the hash of "abc", 0x1C94221B. Each test
 * builds its own containers, so the tests share no state.
 */
#include "core/QKLHashTables.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <numeric>

using namespace tally;

TEST(QKLHashTables, MurmurHash2KnownAnswers) {
  // "abc" is the documented value; the others come from an independent
  // Python transcription of the published reference code, covering every
  // tail length (0..3 bytes after the four-byte blocks).
  const struct {
    const char* key;
    uint32_t hash;
  } cases[] = {
      {"", 0x106E08D9u},        {"a", 0xA2D0B27Cu},     {"ab", 0x12D8262Au},
      {"abc", 0x1C94221Bu},     {"abcd", 0xB11AB5F4u},  {"abcde", 0x1B897EDDu},
      {"Hello, world!", 0xBEBA9B12u}, {"Gr\u00FC\u00DFe", 0x46FA89A7u},
  };
  for (const auto& c : cases) EXPECT_EQ(c.hash, MurmurHash2(c.key)) << c.key;
  // Seed 0 and length 0 start the state at 0, and the final mixing keeps it there.
  EXPECT_EQ(0u, MurmurHash2("", 0, 0));
}

TEST(QKLHashTables, MurmurHash2IgnoresAlignment) {
  const char text[] = "The quick brown fox jumps over the lazy dog";
  char buffer[64];
  for (size_t shift = 1; shift < 4; ++shift) {
    std::memcpy(buffer + shift, text, sizeof text - 1);
    EXPECT_EQ(MurmurHash2(text, sizeof text - 1, kMurmurHash2Seed),
              MurmurHash2(buffer + shift, sizeof text - 1, kMurmurHash2Seed));
  }
}

TEST(QKLHashTables, TableBucketsAndValues) {
  TStrIntHashTable table(263);
  // 0x1C94221B is 479470107, and 479470107 % 263 is 67.
  EXPECT_EQ(67u, table.BucketOf("abc"));
  EXPECT_FALSE(table.Contains("abc"));
  EXPECT_FALSE(table.ContainsItems());
  EXPECT_EQ(-1, table.Get("abc", -1));

  table.Put("abc", 1);
  table.Put("abc", 2);    // overwrite
  table.Put("ABC", 3);    // another key
  table.Put("", 4);       // the empty key is a key too
  EXPECT_EQ(3, table.Count());
  EXPECT_EQ(2, table.Get("abc", -1));
  EXPECT_EQ(3, table.Get("ABC", -1));
  EXPECT_EQ(4, table.Get("", -1));
  EXPECT_EQ(-7, table.Get("abd", -7));
  EXPECT_TRUE(table.ContainsItems());

  table.Clear();
  // Clear drops the entries but keeps the bucket count, so the table can be filled again.
  EXPECT_EQ(263u, table.BucketCount());
  EXPECT_EQ(0, table.Count());
  EXPECT_FALSE(table.ContainsItems());
  EXPECT_FALSE(table.Contains("abc"));
  table.Put("abc", 5);
  EXPECT_EQ(5, table.Get("abc", 0));
}

TEST(QKLHashTables, TableManyKeysShareBuckets) {
  TStrIntHashTable table(7);
  // 1000 keys in 7 buckets put at least 143 in one of them, so lookups must tell keys within a
  // bucket apart.
  for (int i = 0; i < 1000; ++i) table.Put("key" + std::to_string(i), i);
  EXPECT_EQ(1000, table.Count());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(i, table.Get("key" + std::to_string(i), -1));
}

TEST(QKLHashTables, BucketAndBitCountsBelowOneBecomeOne) {
  for (int64_t n : {int64_t{0}, int64_t{-5}}) {
    TStrIntHashTable table(n);
    EXPECT_EQ(1u, table.BucketCount());
    table.Put("x", 1);
    table.Put("y", 2);
    EXPECT_EQ(2, table.Get("y", 0));
    TBloomFilter filter(n);
    EXPECT_EQ(1u, filter.FilterSize());
    EXPECT_EQ(1, filter.ByteCount());
  }
}

TEST(QKLHashTables, BloomFilterBits) {
  TBloomFilter filter(4027);
  // 503 bytes hold 4024 bits; the remaining 3 need one more byte.
  EXPECT_EQ(504, filter.ByteCount());
  EXPECT_FALSE(filter.Contains("abc"));

  const uint32_t bit = 0x1C94221Bu % 4027;  // 3406
  EXPECT_EQ(bit, filter.BitOf("abc"));
  filter.Add("abc");
  filter.Add("abc");
  // The counter counts calls of Add, not distinct keys.
  EXPECT_EQ(2, filter.CountItemsAdded());
  EXPECT_TRUE(filter.Contains("abc"));
  size_t setBits = 0;
  for (uint8_t byte : filter.Bits()) setBits += std::bitset<8>(byte).count();
  EXPECT_EQ(1u, setBits);
  // 3406 is 425 * 8 + 6, so byte 425 must hold 1 << 6 = 64.
  EXPECT_EQ(1u << (bit % 8), filter.Bits()[bit / 8]);  // least significant bit first

  filter.Clear();
  EXPECT_EQ(0, filter.CountItemsAdded());
  EXPECT_FALSE(filter.Contains("abc"));
}

TEST(QKLHashTables, OneBitFilterHoldsEverything) {
  TBloomFilter filter(1);
  EXPECT_EQ(1, filter.ByteCount());
  EXPECT_FALSE(filter.Contains("anything"));
  filter.Add("x");
  // Any hash % 1 is 0, so one Add makes every key look present.
  EXPECT_TRUE(filter.Contains("anything"));
  EXPECT_TRUE(filter.Contains(""));
}
