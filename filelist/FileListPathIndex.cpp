#include "filelist/FileListPathIndex.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace tally {

uint32_t TFileListPathIndex::HashOf(std::string_view APath) {
  const uint64_t hash = std::hash<std::string_view>{}(APath);
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

void TFileListPathIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  mask_ = 0;
  used_ = 0;
  verified_ = true;
}

void TFileListPathIndex::Reserve(size_t ACount) {
  if (ACount * kMaxLoadDenominator > slots_.size() * kMaxLoadNumerator) Grow(ACount);
}

void TFileListPathIndex::Grow(size_t ACount) {
  size_t size = std::bit_ceil(std::max(kMinSlots, ACount * kMaxLoadDenominator / kMaxLoadNumerator + 1));
  if (size <= slots_.size()) size = slots_.size() * 2;
  std::vector<TSlot, TLargeArrayAllocator<TSlot>> old(size);
  old.swap(slots_);
  mask_ = size - 1;
  for (const TSlot& slot : old) {
    if (slot.Item == kEmpty) continue;
    size_t at = Home(slot.Hash);
    while (slots_[at].Item != kEmpty) at = (at + 1) & mask_;
    slots_[at] = slot;
  }
}

void TFileListPathIndex::EraseAt(size_t AAt) {
  // Backward shift: later slots of the same probe run move up into the gap,
  // so no lookup stops early at it.
  size_t gap = AAt;
  for (size_t at = (AAt + 1) & mask_;; at = (at + 1) & mask_) {
    const TSlot& slot = slots_[at];
    if (slot.Item == kEmpty) break;
    const size_t home = Home(slot.Hash);
    // The slot may fill the gap when its home is not in (gap, at].
    const bool homeBetween = gap <= at ? (home > gap && home <= at) : (home > gap || home <= at);
    if (!homeBetween) {
      slots_[gap] = slot;
      gap = at;
    }
  }
  slots_[gap] = TSlot{};
  --used_;
}

}  // namespace tally
