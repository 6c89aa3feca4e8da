#pragma once
// TFileListPathIndex: the exact half of the file list's duplicate test. It
// knows which paths the list's items carry, without a copy of any path: a
// slot holds 32 bits of the path's hash and the index of one item carrying
// the path, one slot per item (a path that several items carry has several
// slots); equal hashes are told apart by comparing the full path of the
// slot's item.
//
// The items own the paths. An item index in a slot goes stale when the
// items move (a sort, a rearrangement, a removal); the owner says so with
// MarkMoved, and from then on a slot whose item no longer carries the path
// makes a lookup answer Stale, after which the owner rebuilds the index
// from its items. A hash found nowhere is an exact "not present" at any
// time, since moving items changes no path.
//
// The table is open addressing with linear probing and backward-shift
// removal, one 8-byte slot per item, at most 7/8 full.

#include "filelist/FileListLargeArrays.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tally {

class TFileListPathIndex {
 public:
  enum class TLookup { Absent, Present, Stale };

  static uint32_t HashOf(std::string_view APath);

  void Clear();
  // Room for ACount distinct paths without growing.
  void Reserve(size_t ACount);
  // Items counted.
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
    const uint32_t hash = HashOf(APath);
    bool stale = false;
    for (size_t at = Home(hash);; at = (at + 1) & mask_) {
      const TSlot& slot = slots_[at];
      if (slot.Item == kEmpty) return stale ? TLookup::Stale : TLookup::Absent;
      if (slot.Hash != hash) continue;
      if (slot.Item < AItemCount && APathAt(slot.Item) == APath) return TLookup::Present;
      // Another path of the same hash, or an item that moved: only a
      // verified index can tell.
      if (!verified_) stale = true;
    }
  }

  // Counts one more item, AItem, carrying APath.
  void Add(std::string_view APath, uint32_t AItem) {
    // Three quarters of the way to the next growth, its table is prepared.
    if (used_ + 1 == slots_.size() * kMaxLoadNumerator / kMaxLoadDenominator * 3 / 4 && slots_.size() >= kMinSlots)
      PrepareLargeArray(2 * slots_.size() * sizeof(TSlot), 2 * slots_.size() * sizeof(TSlot));
    if ((used_ + 1) * kMaxLoadDenominator > slots_.size() * kMaxLoadNumerator) Grow(used_ + 1);
    const uint32_t hash = HashOf(APath);
    size_t at = Home(hash);
    while (slots_[at].Item != kEmpty) at = (at + 1) & mask_;
    slots_[at] = TSlot{hash, AItem};
    ++used_;
  }

  // Counts one item carrying APath less. False when it cannot tell which
  // slot to drop (slots of one hash that may belong to other paths, or no
  // slot at all); the owner then rebuilds.
  template <typename PathAt>
  bool Remove(std::string_view APath, size_t AItemCount, const PathAt& APathAt) {
    if (slots_.empty()) return false;
    const uint32_t hash = HashOf(APath);
    size_t found = slots_.size();
    size_t candidates = 0;
    for (size_t at = Home(hash);; at = (at + 1) & mask_) {
      const TSlot& slot = slots_[at];
      if (slot.Item == kEmpty) break;
      if (slot.Hash != hash) continue;
      ++candidates;
      if (found == slots_.size() && slot.Item < AItemCount && APathAt(slot.Item) == APath) found = at;
    }
    // One candidate is the path's own slot whatever item it names now.
    if (found == slots_.size() && candidates == 1) {
      for (size_t at = Home(hash);; at = (at + 1) & mask_) {
        if (slots_[at].Hash == hash && slots_[at].Item != kEmpty) {
          found = at;
          break;
        }
      }
    }
    if (found == slots_.size()) return false;
    verified_ = false;  // the items are compacted after a removal
    EraseAt(found);
    return true;
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;  // Item of an empty slot
  struct TSlot {
    uint32_t Hash = 0;
    uint32_t Item = kEmpty;
  };
  static constexpr size_t kMaxLoadNumerator = 7;
  static constexpr size_t kMaxLoadDenominator = 8;
  static constexpr size_t kMinSlots = 16;

  size_t Home(uint32_t AHash) const { return AHash & mask_; }
  void Grow(size_t ACount);
  void EraseAt(size_t AAt);

  std::vector<TSlot, TLargeArrayAllocator<TSlot>> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
  bool verified_ = true;
};

}  // namespace tally
