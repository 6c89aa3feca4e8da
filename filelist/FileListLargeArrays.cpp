#include "filelist/FileListLargeArrays.h"

#include <atomic>
#include <cstdint>
#include <sys/mman.h>

namespace tally {

namespace {

constexpr size_t kHugePageSize = size_t{2} << 20;

size_t RoundUpToHugePage(size_t ABytes) { return (ABytes + kHugePageSize - 1) & ~(kHugePageSize - 1); }

std::atomic<size_t> gBytesMapped{0};

}  // namespace

void* AllocateLargeArray(size_t ABytes) {
  if (ABytes < kHugePageSize) return ::operator new(ABytes);
  const size_t size = RoundUpToHugePage(ABytes);
  // Map one huge page more and cut the ends off, so the block starts on a
  // huge-page boundary.
  const size_t mapped = size + kHugePageSize;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePageSize - 1) & ~(uintptr_t{kHugePageSize} - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const uintptr_t end = start + mapped;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* block = reinterpret_cast<void*>(aligned);
  ::madvise(block, size, MADV_HUGEPAGE);  // a hint: without huge pages the block still works
  gBytesMapped += size;
  return block;
}

void FreeLargeArray(void* APtr, size_t ABytes) noexcept {
  if (APtr == nullptr) return;
  if (ABytes < kHugePageSize) {
    ::operator delete(APtr);
    return;
  }
  ::munmap(APtr, RoundUpToHugePage(ABytes));
  gBytesMapped -= RoundUpToHugePage(ABytes);
}

size_t LargeArrayBytesMapped() { return gBytesMapped.load(); }

}  // namespace tally
