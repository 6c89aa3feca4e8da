#include "filelist/FileListSort.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tally {

namespace {

// One routine per direction, as the scans differ only in their comparison.
// The pivot is copied before the partition, since its entry may move.
template <bool Ascending, typename TKey>
void QuickSortRange(TFileListSortEntry<TKey>* AEntries, ptrdiff_t L, ptrdiff_t R) {
  while (L < R) {
    ptrdiff_t i = L;
    ptrdiff_t j = R;
    const TKey pivot = AEntries[L + (R - L) / 2].Key;
    do {
      if constexpr (Ascending) {
        while (AEntries[i].Key < pivot) ++i;
        while (pivot < AEntries[j].Key) --j;
      } else {
        while (pivot < AEntries[i].Key) ++i;
        while (AEntries[j].Key < pivot) --j;
      }
      if (i <= j) {
        if (i != j) std::swap(AEntries[i], AEntries[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // L..J and I..R are disjoint, so sorting either first gives the same
    // order; the smaller one recurses to bound the stack.
    if (j - L < R - i) {
      if (L < j) QuickSortRange<Ascending>(AEntries, L, j);
      L = i;
    } else {
      if (i < R) QuickSortRange<Ascending>(AEntries, i, R);
      R = j;
    }
  }
}

template <typename TKey>
void QuickSortAll(std::vector<TFileListSortEntry<TKey>>& AEntries, bool AAscending) {
  if (AEntries.size() < 2) return;
  const auto last = static_cast<ptrdiff_t>(AEntries.size()) - 1;
  if (AAscending) {
    QuickSortRange<true>(AEntries.data(), 0, last);
  } else {
    QuickSortRange<false>(AEntries.data(), 0, last);
  }
}

template <typename TKey>
void StablePass(std::vector<TFileListSortEntry<TKey>>& AEntries) {
  const auto byIndex = [](const TFileListSortEntry<TKey>& a, const TFileListSortEntry<TKey>& b) {
    return a.Index < b.Index;
  };
  size_t first = 0;
  while (first < AEntries.size()) {
    size_t end = first + 1;
    // A NaN is equal to nothing, itself included, so it stays alone.
    while (end < AEntries.size() && AEntries[end].Key == AEntries[first].Key) ++end;
    // Indexes are distinct, so any correct sort gives the one order.
    if (end - first > 1) std::sort(AEntries.begin() + static_cast<ptrdiff_t>(first),
                                   AEntries.begin() + static_cast<ptrdiff_t>(end), byIndex);
    first = end;
  }
}

template <typename TKey>
void SortAll(std::vector<TFileListSortEntry<TKey>>& AEntries, bool AAscending, bool AStable) {
  QuickSortAll(AEntries, AAscending);
  if (AStable) StablePass(AEntries);
}

}  // namespace

void QuickSortFileListEntries(TFileListTextSortEntries& AEntries, bool AAscending) {
  QuickSortAll(AEntries, AAscending);
}
void QuickSortFileListEntries(TFileListIntSortEntries& AEntries, bool AAscending) {
  QuickSortAll(AEntries, AAscending);
}
void QuickSortFileListEntries(TFileListFloatSortEntries& AEntries, bool AAscending) {
  QuickSortAll(AEntries, AAscending);
}

void StableFileListPass(TFileListTextSortEntries& AEntries) { StablePass(AEntries); }
void StableFileListPass(TFileListIntSortEntries& AEntries) { StablePass(AEntries); }
void StableFileListPass(TFileListFloatSortEntries& AEntries) { StablePass(AEntries); }

void SortFileListEntries(TFileListTextSortEntries& AEntries, bool AAscending, bool AStable) {
  SortAll(AEntries, AAscending, AStable);
}
void SortFileListEntries(TFileListIntSortEntries& AEntries, bool AAscending, bool AStable) {
  SortAll(AEntries, AAscending, AStable);
}
void SortFileListEntries(TFileListFloatSortEntries& AEntries, bool AAscending, bool AStable) {
  SortAll(AEntries, AAscending, AStable);
}

}  // namespace tally
