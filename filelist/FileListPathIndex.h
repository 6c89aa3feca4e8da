#pragma once
// TFileListPathIndex: the exact half of the file list's duplicate test. It
// knows which paths the list's items carry and how many items carry each,
// without a copy of any path: a slot holds a 64-bit hash of the path, the
// index of one item that carries it and the number of such items; equal
// hashes are told apart by comparing the full path of that item.
//
// The items own the paths. An item index in a slot goes stale when the
// items move (a sort, a rearrangement, a removal); the owner says so with
// MarkMoved, and from then on a slot whose item no longer carries the path
// makes a lookup answer Stale, after which the owner rebuilds the index
// from its items. A hash found nowhere is an exact "not present" at any
// time, since moving items changes no path.
//
// The table is open addressing with linear probing and backward-shift
// removal, one 16-byte slot per distinct path, at most 7/8 full.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tally {

class TFileListPathIndex {
 public:
  enum class TLookup { Absent, Present, Stale };

  static uint64_t HashOf(std::string_view APath);

  void Clear();
  // Room for ACount distinct paths without growing.
  void Reserve(size_t ACount);
  // Distinct paths held.
  size_t Size() const { return used_; }
  // Bytes the table takes.
  size_t MemoryBytes() const { return slots_.capacity() * sizeof(TSlot); }

  // Item indexes may have moved since the last rebuild.
  void MarkMoved() { verified_ = false; }
  // The index was just rebuilt from the items in their current order.
  void MarkVerified() { verified_ = true; }

  // APathAt(i) gives the path of item i for any i below AItemCount.
  template <typename PathAt>
  TLookup Find(std::string_view APath, size_t AItemCount, const PathAt& APathAt) const {
    if (slots_.empty()) return TLookup::Absent;
    const uint64_t hash = HashOf(APath);
    for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const TSlot& slot = slots_[at];
      if (slot.Count == 0) return TLookup::Absent;
      if (slot.Hash != hash) continue;
      if (slot.Item < AItemCount && APathAt(slot.Item) == APath) return TLookup::Present;
      if (!verified_) return TLookup::Stale;
      // Verified: another path with the same hash; go on probing.
    }
  }

  // Counts one more item, AItem, carrying APath. False when a slot of the
  // same hash cannot be checked (stale): the index is then out of step and
  // the owner rebuilds it before the next lookup.
  template <typename PathAt>
  bool Add(std::string_view APath, uint32_t AItem, size_t AItemCount, const PathAt& APathAt) {
    if ((used_ + 1) * kMaxLoadDenominator > slots_.size() * kMaxLoadNumerator) Grow(used_ + 1);
    const uint64_t hash = HashOf(APath);
    for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
      TSlot& slot = slots_[at];
      if (slot.Count == 0) {
        slot = TSlot{hash, AItem, 1};
        ++used_;
        return true;
      }
      if (slot.Hash != hash) continue;
      if (slot.Item < AItemCount && APathAt(slot.Item) == APath) {
        ++slot.Count;
        return true;
      }
      if (!verified_) return false;
    }
  }

  // Counts one item carrying APath less. False when it cannot tell which
  // slot is the path's (two paths of one hash while stale, or no slot).
  bool Remove(std::string_view APath);

 private:
  struct TSlot {
    uint64_t Hash = 0;
    uint32_t Item = 0;
    int32_t Count = 0;  // 0: empty slot
  };
  static constexpr size_t kMaxLoadNumerator = 7;
  static constexpr size_t kMaxLoadDenominator = 8;
  static constexpr size_t kMinSlots = 16;

  void Grow(size_t ACount);
  void EraseAt(size_t AAt);

  std::vector<TSlot> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
  bool verified_ = true;
};

}  // namespace tally
