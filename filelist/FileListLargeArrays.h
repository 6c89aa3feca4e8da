#pragma once
// Memory for the file list's large arrays (the items, their records, the
// path index). A block of 2 MiB or more is mapped on its own, aligned to
// 2 MiB and marked for transparent huge pages: a list of a few hundred
// thousand items then costs a few hundred page faults instead of tens of
// thousands, and random access into it (the path index) misses the TLB far
// less. Smaller blocks come from the ordinary heap. Where the system gives
// no huge pages the mapping works with normal pages.

#include <cstddef>
#include <limits>
#include <new>

namespace tally {

// ABytes of memory aligned for any object; throws std::bad_alloc.
void* AllocateLargeArray(size_t ABytes);
// Frees a block of AllocateLargeArray; ABytes as asked for.
void FreeLargeArray(void* APtr, size_t ABytes) noexcept;
// Bytes held in blocks mapped on their own (the heap's statistics do not
// see them), for measuring memory.
size_t LargeArrayBytesMapped();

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

}  // namespace tally
