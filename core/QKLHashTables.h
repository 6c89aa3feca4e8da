#pragma once
// Fast lookups by text: a map from UTF-8 texts to 32-bit integers with a
// fixed number of buckets (TStrIntHashTable), and a one-probe Bloom filter
// that answers "possibly added" or "certainly not added" (TBloomFilter).
//
// Both hash the bytes of the key with MurmurHash2 (32-bit, seed 0x9747B28C)
// and compare keys byte for byte: keys that differ in case or in Unicode
// normalisation are different keys, so callers that want case-insensitive
// keys fold them first. Neither class locks; lookups allocate nothing.
// Sizes are fixed at construction: a Bloom filter cannot forget a key, its
// owner clears it or replaces it by a larger one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// The seed every table and filter hashes with; stored bucket and bit layouts
// depend on it.
constexpr uint32_t kMurmurHash2Seed = 0x9747B28Cu;

// MurmurHash2 in its published 32-bit form (multiplier 0x5BD1E995, shift 24,
// four-byte blocks read little-endian, then the tail and the final mix). The
// length enters the hash as a 32-bit number.
uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed);

// MurmurHash2 of the text's bytes with kMurmurHash2Seed.
uint32_t MurmurHash2(std::string_view key);

class TStrIntHashTable {
 public:
  // A table with that many empty buckets; counts below 1 give one bucket.
  explicit TStrIntHashTable(int64_t bucketCount);

  // Sets the value of the key, adding the key when it is new.
  void Put(std::string_view key, int32_t value);

  // The key's value, or `def` when the key is absent.
  int32_t Get(std::string_view key, int32_t def) const;

  bool Contains(std::string_view key) const;

  // Removes every entry; the bucket count stays.
  void Clear();

  // Total number of entries (counted on each call); 0 for an empty table.
  int32_t Count() const;

  // Whether any bucket holds an entry.
  bool ContainsItems() const;

  uint32_t BucketCount() const { return static_cast<uint32_t>(buckets_.size()); }

  // The bucket a key falls into: MurmurHash2(key) mod BucketCount().
  uint32_t BucketOf(std::string_view key) const;

 private:
  struct Entry {
    std::string Key;
    int32_t Value;
  };
  const Entry* Find(std::string_view key) const;

  std::vector<std::vector<Entry>> buckets_;  // entries of a bucket in insertion order
};

class TBloomFilter {
 public:
  // An all-clear filter of that many bits; sizes below 1 give one bit.
  explicit TBloomFilter(int64_t filterSize);

  // Sets the key's bit and counts the call (duplicates count again).
  void Add(std::string_view key);

  // Whether the key's bit is set: false means the key was certainly never
  // added since the last Clear.
  bool Contains(std::string_view key) const;

  // Clears every bit and sets CountItemsAdded() to 0.
  void Clear();

  // Size in bits.
  uint32_t FilterSize() const { return filterSize_; }
  // FilterSize() / 8, rounded up.
  int32_t ByteCount() const { return static_cast<int32_t>(bits_.size()); }
  // Add calls since construction or the last Clear.
  int32_t CountItemsAdded() const { return countItemsAdded_; }

  // The key's bit: MurmurHash2(key) mod FilterSize(). Bit b lives in byte
  // b / 8 at bit b % 8, least significant bit first.
  uint32_t BitOf(std::string_view key) const;
  const std::vector<uint8_t>& Bits() const { return bits_; }

 private:
  uint32_t filterSize_;
  std::vector<uint8_t> bits_;
  int32_t countItemsAdded_ = 0;
};

}  // namespace tally
