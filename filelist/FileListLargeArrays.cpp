#include "filelist/FileListLargeArrays.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <sys/mman.h>
#include <thread>

namespace tally {

namespace {

constexpr size_t kHugePageSize = size_t{2} << 20;
// Prepared blocks at once: the items, three record arrays and the path
// index may grow in the same stretch of adding.
constexpr size_t kMaxPreparedBlocks = 8;

size_t RoundUpToHugePage(size_t ABytes) { return (ABytes + kHugePageSize - 1) & ~(kHugePageSize - 1); }

std::atomic<size_t> gBytesMapped{0};

// A mapping of ASize bytes (a multiple of 2 MiB) aligned to 2 MiB; nullptr
// when the system refuses.
void* MapBlock(size_t ASize) {
  // Map one huge page more and cut the ends off, so the block starts on a
  // huge-page boundary.
  const size_t mapped = ASize + kHugePageSize;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePageSize - 1) & ~(uintptr_t{kHugePageSize} - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const uintptr_t end = start + mapped;
  if (end > aligned + ASize) ::munmap(reinterpret_cast<void*>(aligned + ASize), end - (aligned + ASize));
  return reinterpret_cast<void*>(aligned);
}

// One block mapped ahead, with the worker that puts its pages in place.
struct TPreparedBlock {
  void* Block = nullptr;
  size_t Size = 0;      // rounded to huge pages
  bool Taken = false;   // handed out by AllocateLargeArray
  std::atomic<bool> Stop{false};
  std::atomic<bool> Done{false};
  std::thread Worker;
};

class TPreparedBlocks {
 public:
  void Prepare(size_t ASize, size_t APopulate) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (unsupported_.load()) return;
    ReapLocked();
    if (blocks_.size() >= kMaxPreparedBlocks) return;
    void* block = MapBlock(ASize);
    if (block == nullptr) return;
    auto entry = std::make_unique<TPreparedBlock>();
    entry->Block = block;
    entry->Size = ASize;
    TPreparedBlock* raw = entry.get();
    const size_t populate = std::min(RoundUpToHugePage(APopulate), ASize);
    try {
      raw->Worker = std::thread([this, raw, populate] {
        auto* bytes = static_cast<char*>(raw->Block);
        for (size_t at = 0; at < populate && !raw->Stop.load(std::memory_order_relaxed); at += kHugePageSize) {
          if (::madvise(bytes + at, std::min(kHugePageSize, populate - at), MADV_POPULATE_WRITE) != 0) {
            // A system without it (EINVAL) is not asked again.
            if (errno == EINVAL) unsupported_.store(true);
            break;
          }
        }
        raw->Done.store(true);
      });
    } catch (const std::system_error&) {
      ::munmap(block, ASize);  // no thread to spare: the growth faults its pages itself
      return;
    }
    blocks_.push_back(std::move(entry));
  }

  // A prepared block of the size, or nullptr.
  void* Take(size_t ASize) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : blocks_) {
      if (!entry->Taken && entry->Size == ASize) {
        entry->Taken = true;
        return entry->Block;
      }
    }
    return nullptr;
  }

  // Before a block is unmapped: its worker (if any) has stopped.
  void Forget(void* ABlock) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = std::find_if(blocks_.begin(), blocks_.end(),
                                 [ABlock](const auto& AEntry) { return AEntry->Block == ABlock; });
    if (it == blocks_.end()) return;
    Finish(**it);
    blocks_.erase(it);
  }

  void ReleaseUntaken() {
    std::vector<std::unique_ptr<TPreparedBlock>> untaken;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = blocks_.begin(); it != blocks_.end();) {
        if ((*it)->Taken) {
          ++it;
          continue;
        }
        untaken.push_back(std::move(*it));
        it = blocks_.erase(it);
      }
      ReapLocked();
    }
    if (untaken.empty()) return;
    for (auto& entry : untaken) entry->Stop.store(true);
    // Handing back populated pages takes a while (a tenth of a second for a
    // few hundred megabytes): a thread of its own does it.
    const auto free = [](std::vector<std::unique_ptr<TPreparedBlock>>& ABlocks) {
      for (auto& entry : ABlocks) {
        Finish(*entry);
        ::munmap(entry->Block, entry->Size);
      }
    };
    auto blocks = std::make_shared<std::vector<std::unique_ptr<TPreparedBlock>>>(std::move(untaken));
    try {
      std::thread([free, blocks] { free(*blocks); }).detach();
    } catch (const std::system_error&) {
      free(*blocks);
    }
  }

  size_t Untaken() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(
        std::count_if(blocks_.begin(), blocks_.end(), [](const auto& AEntry) { return !AEntry->Taken; }));
  }

 private:
  static void Finish(TPreparedBlock& AEntry) {
    AEntry.Stop.store(true);
    if (AEntry.Worker.joinable()) AEntry.Worker.join();
  }
  // Taken blocks whose worker is done need no entry any more.
  void ReapLocked() {
    for (auto it = blocks_.begin(); it != blocks_.end();) {
      if ((*it)->Taken && (*it)->Done.load()) {
        Finish(**it);
        it = blocks_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex mutex_;
  std::vector<std::unique_ptr<TPreparedBlock>> blocks_;
  std::atomic<bool> unsupported_{false};
};

// Never destroyed: arrays freed by static objects at exit still find it,
// and a worker still running then ends with the process.
TPreparedBlocks& PreparedBlocks() {
  static auto* blocks = new TPreparedBlocks();
  return *blocks;
}

}  // namespace

void* AllocateLargeArray(size_t ABytes) {
  if (ABytes < kHugePageSize) return ::operator new(ABytes);
  const size_t size = RoundUpToHugePage(ABytes);
  void* block = PreparedBlocks().Take(size);
  if (block == nullptr) block = MapBlock(size);
  if (block == nullptr) throw std::bad_alloc();
  gBytesMapped += size;
  return block;
}

void FreeLargeArray(void* APtr, size_t ABytes) noexcept {
  if (APtr == nullptr) return;
  if (ABytes < kHugePageSize) {
    ::operator delete(APtr);
    return;
  }
  PreparedBlocks().Forget(APtr);
  ::munmap(APtr, RoundUpToHugePage(ABytes));
  gBytesMapped -= RoundUpToHugePage(ABytes);
}

size_t LargeArrayBytesMapped() { return gBytesMapped.load(); }

void PrepareLargeArray(size_t ABytes, size_t APopulateBytes) {
  if (ABytes < kHugePageSize) return;
  PreparedBlocks().Prepare(RoundUpToHugePage(ABytes), APopulateBytes);
}

void ReleasePreparedLargeArrays() noexcept { PreparedBlocks().ReleaseUntaken(); }

size_t PreparedLargeArrayCount() { return PreparedBlocks().Untaken(); }

}  // namespace tally
