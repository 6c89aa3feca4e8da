/*
 * Hashes text keys with MurmurHash2 and takes the hash modulo a fixed size, once to pick a bucket
 * of a chained map and once to pick a single bit of a filter. Put and Find walk just the one
 * bucket a key falls into, so long chains cost time but do not change answers. The filter stores
 * no keys, so two texts that share a bit cannot be told apart.
 */
#include "core/QKLHashTables.h"

#include <algorithm>
#include <limits>

namespace tally {

namespace {

// The lower bound of 1 keeps the later modulo from dividing by zero: 0 and -5 both become 1.
uint32_t ClampToCount(int64_t n) {
  constexpr int64_t kMax = std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(std::clamp<int64_t>(n, 1, kMax));
}

}  // namespace

uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed) {
  constexpr uint32_t m = 0x5BD1E995u;
  constexpr int r = 24;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  uint32_t h = seed ^ static_cast<uint32_t>(length);
  size_t len = length;
  while (len >= 4) {
    uint32_t k = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    k *= m;
    k ^= k >> r;
    k *= m;
    h *= m;
    h ^= k;
    p += 4;
    len -= 4;
  }
  // The one to three bytes left over are folded in from the highest down, with a single
  // multiplication at the end. For "abcde" the loop takes "abcd" and only case 1 runs.
  switch (len) {
    case 3:
      h ^= uint32_t(p[2]) << 16;
      [[fallthrough]];
    case 2:
      h ^= uint32_t(p[1]) << 8;
      [[fallthrough]];
    case 1:
      h ^= uint32_t(p[0]);
      h *= m;
      break;
    default:
      break;
  }
  h ^= h >> 13;
  h *= m;
  h ^= h >> 15;
  return h;
}

uint32_t MurmurHash2(std::string_view key) { return MurmurHash2(key.data(), key.size(), kMurmurHash2Seed); }

// ---------------------------------------------------------------------------

TStrIntHashTable::TStrIntHashTable(int64_t bucketCount) : buckets_(ClampToCount(bucketCount)) {}

uint32_t TStrIntHashTable::BucketOf(std::string_view key) const {
  return MurmurHash2(key) % BucketCount();
}

const TStrIntHashTable::Entry* TStrIntHashTable::Find(std::string_view key) const {
  for (const Entry& e : buckets_[BucketOf(key)])
    if (e.Key == key) return &e;
  return nullptr;
}

void TStrIntHashTable::Put(std::string_view key, int32_t value) {
  std::vector<Entry>& bucket = buckets_[BucketOf(key)];
  for (Entry& e : bucket)
    if (e.Key == key) {
      e.Value = value;
      return;
    }
  // Reached only when no equal key was found, so a key occurs once at most and Find may stop at
  // its first match.
  bucket.push_back({std::string(key), value});
}

int32_t TStrIntHashTable::Get(std::string_view key, int32_t def) const {
  const Entry* e = Find(key);
  return e ? e->Value : def;
}

bool TStrIntHashTable::Contains(std::string_view key) const { return Find(key) != nullptr; }

void TStrIntHashTable::Clear() {
  for (auto& bucket : buckets_) bucket.clear();
}

int32_t TStrIntHashTable::Count() const {
  size_t n = 0;
  for (const auto& bucket : buckets_) n += bucket.size();
  return static_cast<int32_t>(n);
}

bool TStrIntHashTable::ContainsItems() const {
  for (const auto& bucket : buckets_)
    if (!bucket.empty()) return true;
  return false;
}

// ---------------------------------------------------------------------------

TBloomFilter::TBloomFilter(int64_t filterSize)
    : filterSize_(ClampToCount(filterSize)), bits_((size_t(filterSize_) + 7) / 8, 0) {}

uint32_t TBloomFilter::BitOf(std::string_view key) const { return MurmurHash2(key) % filterSize_; }

void TBloomFilter::Add(std::string_view key) {
  const uint32_t b = BitOf(key);
  // Bit 13 lies in byte 1 (13 >> 3) under the mask 1 << 5.
  bits_[b >> 3] |= static_cast<uint8_t>(1u << (b & 7));
  countItemsAdded_ = static_cast<int32_t>(static_cast<uint32_t>(countItemsAdded_) + 1u);  // wraps, no overflow
}

bool TBloomFilter::Contains(std::string_view key) const {
  const uint32_t b = BitOf(key);
  return (bits_[b >> 3] >> (b & 7)) & 1;
}

void TBloomFilter::Clear() {
  std::fill(bits_.begin(), bits_.end(), uint8_t{0});
  countItemsAdded_ = 0;
}

}  // namespace tally
