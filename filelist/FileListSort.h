#pragma once
// The sort phase of the file list: arrays of (key, item index) entries put
// in order by the list's own quicksort, optionally followed by its stable
// pass.
//
// The list computes one key per item before it sorts (a text compared as
// unsigned bytes with the shorter text first on a common prefix, a signed
// 64-bit integer, or a double), sorts the entries here and then moves its
// item records once into the order of the entries' indexes. Keeping the
// keys beside the items, not in them, keeps the comparisons in one compact
// array and lets the records move exactly once.
//
// The quicksort is a Hoare partition around the key in the middle of the
// range; equal keys stop both scans and are exchanged, so it is not stable
// and its order of equal keys is observable (stored outputs and callers
// with the stable pass switched off see it). It recurses into the smaller
// part and loops on the larger, so the stack stays O(log n) whatever the
// keys; the order it leaves does not depend on which part goes first. A
// NaN compares neither less, greater nor equal to anything: both scans stop
// at it, and the stable pass never groups it with another key.
//
// Deliberately not here: computing the keys and moving the items (the
// list's sorting face), and any notion of columns.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tally {

template <typename TKey>
struct TFileListSortEntry {
  TKey Key{};
  int32_t Index = 0;  // the item's index before the sort
};
// Text keys view strings that the caller keeps alive and unchanged while
// the entries are sorted.
using TFileListTextSortEntries = std::vector<TFileListSortEntry<std::string_view>>;
using TFileListIntSortEntries = std::vector<TFileListSortEntry<int64_t>>;
using TFileListFloatSortEntries = std::vector<TFileListSortEntry<double>>;

// The list's quicksort over the whole array.
void QuickSortFileListEntries(TFileListTextSortEntries& AEntries, bool AAscending);
void QuickSortFileListEntries(TFileListIntSortEntries& AEntries, bool AAscending);
void QuickSortFileListEntries(TFileListFloatSortEntries& AEntries, bool AAscending);

// The stable pass over sorted entries: every run of neighbours with equal
// keys (two or more, at the end too) is put in ascending order of Index.
void StableFileListPass(TFileListTextSortEntries& AEntries);
void StableFileListPass(TFileListIntSortEntries& AEntries);
void StableFileListPass(TFileListFloatSortEntries& AEntries);

// The sort phase as the list runs it: the quicksort, then with AStable the
// stable pass.
void SortFileListEntries(TFileListTextSortEntries& AEntries, bool AAscending, bool AStable);
void SortFileListEntries(TFileListIntSortEntries& AEntries, bool AAscending, bool AStable);
void SortFileListEntries(TFileListFloatSortEntries& AEntries, bool AAscending, bool AStable);

}  // namespace tally
