#include "filelist/FileListPathIndex.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace tally {

uint64_t TFileListPathIndex::HashOf(std::string_view APath) {
  return static_cast<uint64_t>(std::hash<std::string_view>{}(APath));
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
  std::vector<TSlot> old(size);
  old.swap(slots_);
  mask_ = size - 1;
  for (const TSlot& slot : old) {
    if (slot.Count == 0) continue;
    size_t at = slot.Hash & mask_;
    while (slots_[at].Count != 0) at = (at + 1) & mask_;
    slots_[at] = slot;
  }
}

void TFileListPathIndex::EraseAt(size_t AAt) {
  // Backward shift: later slots of the same probe run move up into the gap,
  // so no lookup stops early at it.
  size_t gap = AAt;
  for (size_t at = (AAt + 1) & mask_;; at = (at + 1) & mask_) {
    const TSlot& slot = slots_[at];
    if (slot.Count == 0) break;
    const size_t home = slot.Hash & mask_;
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

bool TFileListPathIndex::Remove(std::string_view APath) {
  if (slots_.empty()) return false;
  const uint64_t hash = HashOf(APath);
  size_t found = slots_.size();
  for (size_t at = hash & mask_;; at = (at + 1) & mask_) {
    const TSlot& slot = slots_[at];
    if (slot.Count == 0) break;
    if (slot.Hash != hash) continue;
    if (found != slots_.size()) return false;  // two paths of one hash: cannot tell
    found = at;
  }
  if (found == slots_.size()) return false;
  verified_ = false;  // the removed item may be the one the slot names
  if (--slots_[found].Count <= 0) EraseAt(found);
  return true;
}

}  // namespace tally
