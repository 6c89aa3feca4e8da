#pragma once
// Memory for the file list's large arrays (the items, their records, the
// path index). A block of 2 MiB or more is mapped on its own (and handed
// back to the system when it is freed); smaller blocks come from the
// ordinary heap.
//
// Growing such an array moves it into a block twice its size, whose fresh
// pages the system must provide first; on some machines that costs several
// milliseconds a megabyte, all of it on the thread that appends. An array
// that is about to grow can have its next block prepared ahead: mapped at
// once and its pages put in place by a worker thread (MADV_POPULATE_WRITE,
// which touches no byte, so the block can be handed out while the worker
// is still at it). The growth then finds the block ready. A prepared block
// nobody took is freed by ReleasePreparedLargeArrays.
//
// The blocks use normal pages. Transparent huge pages would save page
// faults, but where the system makes them on demand (the usual "madvise"
// setting) a fault may wait for memory to be compacted, for a second and
// more on a busy machine, and a worker populating ahead holds up the
// appending thread meanwhile: the window would stand still.

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace tally {

// ABytes of memory aligned for any object; throws std::bad_alloc.
void* AllocateLargeArray(size_t ABytes);
// Frees a block of AllocateLargeArray; ABytes as asked for.
void FreeLargeArray(void* APtr, size_t ABytes) noexcept;
// Bytes held in blocks mapped on their own (the heap's statistics do not
// see them), for measuring memory; prepared blocks count once taken.
size_t LargeArrayBytesMapped();

// Prepares a block that an AllocateLargeArray(ABytes) takes, with its first
// APopulateBytes put in place by a worker. Nothing for a size that is not
// mapped on its own, when eight blocks wait already, or when the system
// cannot populate ahead.
void PrepareLargeArray(size_t ABytes, size_t APopulateBytes);
// Frees the prepared blocks that were not taken (after a batch of adding).
void ReleasePreparedLargeArrays() noexcept;
// Prepared blocks waiting to be taken (tests).
size_t PreparedLargeArrayCount();

template <typename T>
struct TLargeArrayAllocator {
  using value_type = T;

  TLargeArrayAllocator() = default;
  template <typename U>
  TLargeArrayAllocator(const TLargeArrayAllocator<U>& /*AOther*/) noexcept {}

  T* allocate(size_t ACount) {
    if (ACount > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLargeArray(ACount * sizeof(T)));
  }
  void deallocate(T* APtr, size_t ACount) noexcept { FreeLargeArray(APtr, ACount * sizeof(T)); }

  friend bool operator==(const TLargeArrayAllocator&, const TLargeArrayAllocator&) { return true; }
};

// Call before appending one element: when the array has just reached three
// quarters of its capacity, prepares the block it grows into when full
// (twice the capacity), with the part that the move fills populated.
template <typename T>
void PrepareLargeArrayGrowth(const std::vector<T, TLargeArrayAllocator<T>>& AArray) {
  const size_t capacity = AArray.capacity();
  if (capacity < 4 || AArray.size() != capacity - capacity / 4) return;
  if (capacity > std::numeric_limits<size_t>::max() / 2 / sizeof(T)) return;
  PrepareLargeArray(2 * capacity * sizeof(T), capacity * sizeof(T));
}
// Arrays on the ordinary heap grow as they always do.
template <typename TArray>
void PrepareLargeArrayGrowth(const TArray& /*AArray*/) {}

}  // namespace tally
