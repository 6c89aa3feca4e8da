#include "fileinfo/QKLHash64Funcs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <sched.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileinfo/QKLBinaryReader.h"
#include "fileinfo/QKLHashAdler32.h"
#include "fileinfo/QKLHashCRC.h"
#include "fileinfo/QKLHashGOST.h"
#include "fileinfo/QKLHashMD2.h"
#include "fileinfo/QKLHashMD4.h"
#include "fileinfo/QKLHashMD5.h"
#include "fileinfo/QKLHashRIPEMD.h"
#include "fileinfo/QKLHashSHA1.h"
#include "fileinfo/QKLHashSHA2.h"
#include "fileinfo/QKLHashSHA3.h"
#include "fileinfo/QKLHashWhirlpool.h"
#include "fileinfo/QKLNumbers.h"

namespace tally {

namespace {

template <class T>
std::unique_ptr<THashBase> Make() {
  return std::make_unique<T>();
}

// The multi-digest path hands every algorithm this much of a chunk before
// the next, so the bytes are still in the cache for the next algorithm.
constexpr size_t kMultiDigestSlice = 64 * 1024;
// Smallest read buffer: small files still read in one call.
constexpr int64_t kMinReadChunk = 4096;

bool ValidOutputBase(int ABase) { return ABase >= 2 && ABase <= 62; }

std::string DigestText(const IHashDigest& ADigest, int ABase) {
  if (!ADigest) return {};
  std::string Hex = ADigest->ToString(false);
  return ABase == kHashBaseHex ? Hex : ConvertNumberBase(Hex, kHashBaseHex, ABase);
}

// Closes the descriptor on every path.
class TFdGuard {
 public:
  explicit TFdGuard(int AFd) : FFd(AFd) {}
  ~TFdGuard() {
    if (FFd >= 0) ::close(FFd);
  }
  TFdGuard(const TFdGuard&) = delete;
  TFdGuard& operator=(const TFdGuard&) = delete;
  int Fd() const { return FFd; }

 private:
  int FFd;
};

// Opens a regular file for sequential reading; -1 for anything else,
// a pseudo-file without a size included (it may never end).
int OpenRegularFile(const std::string& AFileName) {
  uint64_t Size = 0;
  const int Fd = OpenRegularFileForReading(AFileName, Size);
  if (Fd < 0) return -1;
  if (Size == 0 && IsSizelessPseudoFile(Fd)) {
    ::close(Fd);
    return -1;
  }
  ::posix_fadvise(Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return Fd;
}

}  // namespace

const std::vector<THashAlgorithmInfo>& HashAlgorithms() {
  static const std::vector<THashAlgorithmInfo> kAlgorithms = {
      {kHashIdAdler32, "THashAdler32", 8, &Make<THashAdler32>},
      {kHashIdWhirlpool, "THashWhirlPool", 128, &Make<THashWhirlPool>},
      {kHashIdCRC32_BZIP2_REVERSED, "THashCRC32_BZIP2_REVERSED", 8, &Make<THashCRC32_BZIP2_REVERSED>},
      {kHashIdCRC32_PKZIP, "THashCRC32_PKZIP", 8, &Make<THashCRC32_PKZIP>},
      {kHashIdCRC32_PKZIP_REVERSED, "THashCRC32_PKZIP_REVERSED", 8, &Make<THashCRC32_PKZIP_REVERSED>},
      {kHashIdGost, "THashGost", 64, &Make<THashGost>},
      {kHashIdMD2, "THashMD2", 32, &Make<THashMD2>},
      {kHashIdMD4, "THashMD4", 32, &Make<THashMD4>},
      {kHashIdMD5, "THashMD5", 32, &Make<THashMD5>},
      {kHashIdRIPEMD, "THashRIPEMD", 32, &Make<THashRIPEMD>},
      {kHashIdRIPEMD128, "THashRIPEMD128", 32, &Make<THashRIPEMD128>},
      {kHashIdRIPEMD160, "THashRIPEMD160", 40, &Make<THashRIPEMD160>},
      {kHashIdRIPEMD256, "THashRIPEMD256", 64, &Make<THashRIPEMD256>},
      {kHashIdRIPEMD320, "THashRIPEMD320", 80, &Make<THashRIPEMD320>},
      {kHashIdSHA1, "THashSHA1", 40, &Make<THashSHA1>},
      {kHashIdSHA2_224, "THashSHA2_224", 56, &Make<THashSHA2_224>},
      {kHashIdSHA2_256, "THashSHA2_256", 64, &Make<THashSHA2_256>},
      {kHashIdSHA2_384, "THashSHA2_384", 96, &Make<THashSHA2_384>},
      {kHashIdSHA2_512, "THashSHA2_512", 128, &Make<THashSHA2_512>},
      {kHashIdSHA3_224, "THashSHA3_224", 56, &Make<THashSHA3_224>},
      {kHashIdSHA3_256, "THashSHA3_256", 64, &Make<THashSHA3_256>},
      {kHashIdSHA3_384, "THashSHA3_384", 96, &Make<THashSHA3_384>},
      {kHashIdSHA3_512, "THashSHA3_512", 128, &Make<THashSHA3_512>},
  };
  return kAlgorithms;
}

const THashAlgorithmInfo* FindHashAlgorithm(int32_t AId) {
  for (const THashAlgorithmInfo& A : HashAlgorithms())
    if (A.Id == AId) return &A;
  return nullptr;
}

std::unique_ptr<THashBase> CreateHashById(int32_t AId) {
  const THashAlgorithmInfo* A = FindHashAlgorithm(AId);
  return A ? A->Create() : nullptr;
}

std::string HashStreamById(THashStream* AStream, int32_t AId, int ABase, std::stop_token AStop) {
  if (ABase != kHashBaseHex && !ValidOutputBase(ABase)) return {};
  try {
    std::unique_ptr<THashBase> Hash = CreateHashById(AId);
    if (!Hash) return {};
    return DigestText(Hash->ComputeStream(AStream, -1, AStop), ABase);
  } catch (const std::exception&) {
    return {};  // out of memory: the reader threads rely on getting a text back
  }
}

namespace {

using THashes = std::vector<std::unique_ptr<THashBase>>;

// A file smaller than this is hashed on the calling thread even when it has
// several digests: starting the workers would cost more than they save.
constexpr int64_t kParallelMinBytes = 256 * 1024;

// The cores this process may run on (at least 1).
size_t AvailableCores() {
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (::sched_getaffinity(0, sizeof(Set), &Set) == 0) {
    const int N = CPU_COUNT(&Set);
    if (N > 0) return static_cast<size_t>(N);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// Reads the stream to its end on the calling thread, each chunk handed to
// every digest in slices. False on a read error or a stop request.
bool FeedSequential(THashStream* AStream, THashes& AHashes, size_t AChunk, std::stop_token AStop) {
  const THashReadBuffer Buffer(AChunk);
  for (;;) {
    if (AStop.stop_requested()) return false;
    const int64_t N = AStream->Read(Buffer.Data(), static_cast<int64_t>(AChunk));
    if (N < 0) return false;
    if (N == 0) return true;
    for (size_t Off = 0; Off < static_cast<size_t>(N); Off += kMultiDigestSlice) {
      const size_t Len = std::min(kMultiDigestSlice, static_cast<size_t>(N) - Off);
      for (auto& Hash : AHashes) Hash->TransformBytes(Buffer.Data() + Off, Len);
    }
  }
}

// Read-ahead depth of the worker path, in chunks.
constexpr size_t kRingChunks = 4;

// Read buffers of the default size kept for the next file: a fresh buffer
// costs a page fault per page, which on a list of many files adds up to
// more than the reading itself.
class TBufferPool {
 public:
  std::unique_ptr<THashReadBuffer> Take(size_t ASize) {
    if (ASize == static_cast<size_t>(kHashDefaultBufferSize)) {
      const std::lock_guard Guard(FLock);
      if (!FFree.empty()) {
        std::unique_ptr<THashReadBuffer> B = std::move(FFree.back());
        FFree.pop_back();
        return B;
      }
    }
    return std::make_unique<THashReadBuffer>(ASize);
  }
  void Give(std::unique_ptr<THashReadBuffer> ABuffer) {
    if (!ABuffer || ABuffer->Size() != static_cast<size_t>(kHashDefaultBufferSize)) return;
    const std::lock_guard Guard(FLock);
    if (FFree.size() < kKept) FFree.push_back(std::move(ABuffer));
  }

 private:
  static constexpr size_t kKept = 2 * kRingChunks;
  std::mutex FLock;
  std::vector<std::unique_ptr<THashReadBuffer>> FFree;
};

TBufferPool& BufferPool() {
  static TBufferPool Pool;
  return Pool;
}

// Ring buffers taken from the pool and given back on every path.
struct TRing {
  struct TSlot {
    std::unique_ptr<THashReadBuffer> Buffer;
    size_t Size = 0;
  };
  explicit TRing(size_t AChunk) : Slots(kRingChunks) {
    for (TSlot& Slot : Slots) Slot.Buffer = BufferPool().Take(AChunk);
  }
  ~TRing() {
    for (TSlot& Slot : Slots) BufferPool().Give(std::move(Slot.Buffer));
  }
  TRing(const TRing&) = delete;
  TRing& operator=(const TRing&) = delete;
  std::vector<TSlot> Slots;
};

// Time per byte of each algorithm relative to the others, as bench_hash
// measures them on one thread of an x86-64 with SHA, carry-less multiply
// and AVX2 instructions: the processor's paths where the algorithm has them
// and they are on, else the portable ones.
// Only the order and rough ratios matter: they decide which digests share
// a worker.
double HashCost(int32_t AId) {
  const bool Fast = HashAccelerationEnabled();
  switch (AId) {
    case kHashIdAdler32: return 0.35;
    case kHashIdCRC32_BZIP2_REVERSED:
    case kHashIdCRC32_PKZIP:
    case kHashIdCRC32_PKZIP_REVERSED: return Fast && CpuHasCarrylessMultiply() ? 0.05 : 0.25;
    case kHashIdMD4: return 1.1;
    case kHashIdMD5: return 1.5;
    case kHashIdSHA1: return Fast && CpuHasShaExtensions() ? 0.7 : 1.2;
    case kHashIdSHA2_224:
    case kHashIdSHA2_256: return Fast && CpuHasShaExtensions() ? 0.72 : 2.7;
    case kHashIdSHA2_384:
    case kHashIdSHA2_512: return Fast && CpuHasAvx2Bmi2() ? 1.1 : 1.6;
    case kHashIdRIPEMD: return 1.2;
    case kHashIdRIPEMD128:
    case kHashIdRIPEMD256: return 1.7;
    case kHashIdRIPEMD160:
    case kHashIdRIPEMD320: return 2.5;
    case kHashIdSHA3_224: return 2.8;
    case kHashIdSHA3_256: return 3.0;
    case kHashIdSHA3_384: return 3.9;
    case kHashIdSHA3_512: return 6.4;
    case kHashIdWhirlpool: return 6.4;
    case kHashIdGost: return 10.6;
    case kHashIdMD2: return 116.0;
    default: return 1.0;
  }
}

// Deals the digests to AWorkers workers by cost, the most expensive first,
// each to the worker with the least so far (ties to the lower worker).
// Result[W] lists the indexes into AIds of worker W's digests.
std::vector<std::vector<size_t>> DealByCost(const TIntArray& AIds, size_t AWorkers) {
  std::vector<size_t> Order(AIds.size());
  for (size_t I = 0; I < Order.size(); ++I) Order[I] = I;
  std::stable_sort(Order.begin(), Order.end(),
                   [&](size_t A, size_t B) { return HashCost(AIds[A]) > HashCost(AIds[B]); });
  std::vector<std::vector<size_t>> Deal(AWorkers);
  std::vector<double> Load(AWorkers, 0.0);
  for (const size_t I : Order) {
    const size_t W = static_cast<size_t>(std::min_element(Load.begin(), Load.end()) - Load.begin());
    Deal[W].push_back(I);
    Load[W] += HashCost(AIds[I]);
  }
  return Deal;
}

// The same with AWorkers threads (1 or more) that hash while the calling
// thread reads ahead into a ring of kRingChunks buffers. The digests are
// dealt to the workers by cost (DealByCost), so that no worker holds two
// slow ones while another idles; each digest sees the chunks in order, so
// the results equal the sequential ones. Workers run at their own pace (a slow
// digest does not hold the fast ones back chunk by chunk); the reader waits
// only for a buffer that every worker is done with. Workers look at the stop
// request between slices, so a stop is seen within one slice of the slowest
// digest. False on a read error or a stop; sets AStarted false (and reads
// nothing) when the threads cannot be started, so that the caller can fall
// back to the sequential path.
bool FeedParallel(THashStream* AStream, THashes& AHashes, const TIntArray& AIds, size_t AChunk, size_t AWorkers,
                  std::stop_token AStop, bool& AStarted) {
  const std::vector<std::vector<size_t>> Deal = DealByCost(AIds, AWorkers);
  TRing Buffers(AChunk);
  std::vector<TRing::TSlot>& Ring = Buffers.Slots;
  std::mutex Lock;
  std::condition_variable ChunkReady, SlotFree;
  size_t Produced = 0;      // chunks published
  bool Ended = false;       // no chunk after the last published one
  std::vector<size_t> Consumed(AWorkers, 0);  // chunks each worker is done with
  std::atomic<bool> Quit{false};

  auto Work = [&](size_t AWorker) {
    for (size_t Next = 0;; ++Next) {
      size_t Size = 0;
      const uint8_t* Data = nullptr;
      {
        std::unique_lock Guard(Lock);
        ChunkReady.wait(Guard, [&] { return Produced > Next || Ended; });
        if (Produced <= Next) return;
        Data = Ring[Next % kRingChunks].Buffer->Data();
        Size = Ring[Next % kRingChunks].Size;
      }
      for (size_t Off = 0; Off < Size; Off += kMultiDigestSlice) {
        if (Quit.load(std::memory_order_relaxed) || AStop.stop_requested()) break;
        const size_t Len = std::min(kMultiDigestSlice, Size - Off);
        for (const size_t H : Deal[AWorker]) AHashes[H]->TransformBytes(Data + Off, Len);
      }
      {
        const std::lock_guard Guard(Lock);
        Consumed[AWorker] = Next + 1;
      }
      SlotFree.notify_one();
    }
  };

  std::vector<std::jthread> Threads;
  AStarted = true;
  try {
    Threads.reserve(AWorkers);
    while (Threads.size() < AWorkers) Threads.emplace_back(Work, Threads.size());
  } catch (const std::exception&) {
    // The ones that run see the end at once.
    AStarted = false;
    {
      const std::lock_guard Guard(Lock);
      Ended = true;
    }
    ChunkReady.notify_all();
    return false;
  }

  bool Ok = true;
  for (size_t Chunk = 0;; ++Chunk) {
    {
      // The buffer of this chunk once held chunk - kRingChunks.
      std::unique_lock Guard(Lock);
      SlotFree.wait(Guard, [&] {
        return Chunk < kRingChunks || *std::min_element(Consumed.begin(), Consumed.end()) > Chunk - kRingChunks;
      });
    }
    TRing::TSlot& Slot = Ring[Chunk % kRingChunks];
    int64_t N = 0;
    if (AStop.stop_requested()) {
      Ok = false;
    } else {
      N = AStream->Read(Slot.Buffer->Data(), static_cast<int64_t>(AChunk));
      if (N < 0) Ok = false;
    }
    {
      const std::lock_guard Guard(Lock);
      if (Ok && N > 0) {
        Slot.Size = static_cast<size_t>(N);
        ++Produced;
      } else {
        Ended = true;
      }
    }
    if (!Ok) Quit.store(true, std::memory_order_relaxed);
    ChunkReady.notify_all();
    if (!Ok || N == 0) break;
  }
  Threads.clear();  // joins
  return Ok && !AStop.stop_requested();
}

// AThreads workers, or with 0 as many as the size asks for, up to ABudget
// (0: the cores).
TStrArray FeedAll(THashStream* AStream, const TIntArray& AIds, int ABase, std::stop_token AStop, size_t AThreads,
                  size_t AChunk, size_t ABudget = 0) {
  TStrArray Texts(AIds.size());
  if (ABase != kHashBaseHex && !ValidOutputBase(ABase)) return Texts;
  // One object per distinct known id; Slot[i] is the object of AIds[i].
  TIntArray Ids;
  THashes Hashes;
  std::vector<int> Slot(AIds.size(), -1);
  for (size_t I = 0; I < AIds.size(); ++I) {
    const auto Seen = std::find(Ids.begin(), Ids.end(), AIds[I]);
    if (Seen != Ids.end()) {
      Slot[I] = static_cast<int>(Seen - Ids.begin());
      continue;
    }
    std::unique_ptr<THashBase> Hash = CreateHashById(AIds[I]);
    if (!Hash) continue;
    Hash->Initialize();
    Slot[I] = static_cast<int>(Hashes.size());
    Ids.push_back(AIds[I]);
    Hashes.push_back(std::move(Hash));
  }
  if (Hashes.empty()) return Texts;

  if (AStream) {
    const int64_t Size = AStream->Size();
    const int64_t Left = Size >= 0 ? std::max<int64_t>(Size - AStream->Position(), 0) : -1;
    size_t Chunk = AChunk;
    if (Chunk == 0) {
      Chunk = kHashDefaultBufferSize;
      if (Left >= 0) Chunk = static_cast<size_t>(std::clamp<int64_t>(Left + 1, kMinReadChunk, kHashDefaultBufferSize));
    }
    size_t Workers = AThreads;
    bool ReadAhead = false;  // a worker hashes while this thread reads, even for one digest
    if (Workers == 0) {
      Workers = 1;
      const size_t Budget = ABudget > 0 ? ABudget : AvailableCores();
      if ((Left < 0 || Left >= kParallelMinBytes) && Budget >= 2) {
        Workers = Budget;
        ReadAhead = true;
      }
    }
    Workers = std::min(Workers, Hashes.size());
    bool Started = false;
    bool Ok = false;
    if (Workers >= 2 || ReadAhead) Ok = FeedParallel(AStream, Hashes, Ids, Chunk, Workers, AStop, Started);
    if (!Started) Ok = FeedSequential(AStream, Hashes, Chunk, AStop);
    if (!Ok) return Texts;
  }
  TStrArray Digests;
  Digests.reserve(Hashes.size());
  for (auto& Hash : Hashes) Digests.push_back(DigestText(Hash->TransformFinal(), ABase));
  for (size_t I = 0; I < AIds.size(); ++I)
    if (Slot[I] >= 0) Texts[I] = Digests[static_cast<size_t>(Slot[I])];
  return Texts;
}

}  // namespace

TStrArray HashStreamByIds(THashStream* AStream, const TIntArray& AIds, int ABase,
                          std::stop_token AStop) {
  return HashStreamByIdsOnThreads(AStream, AIds, 0, 0, ABase, std::move(AStop));
}

TStrArray HashStreamByIdsOnThreads(THashStream* AStream, const TIntArray& AIds, size_t AThreads, size_t AChunk,
                                   int ABase, std::stop_token AStop) {
  try {
    return FeedAll(AStream, AIds, ABase, std::move(AStop), AThreads, AChunk);
  } catch (const std::exception&) {
    return TStrArray(AIds.size());
  }
}

std::string HashFileById(const std::string& AFileName, int32_t AId, int ABase,
                         std::stop_token AStop) {
  if (!FindHashAlgorithm(AId) || (ABase != kHashBaseHex && !ValidOutputBase(ABase))) return {};
  const TFdGuard File(OpenRegularFile(AFileName));
  if (File.Fd() < 0) return {};
  TFileDescriptorHashStream Stream(File.Fd());
  try {
    // The multi-digest road: a large file is read ahead while it is hashed.
    return FeedAll(&Stream, {AId}, ABase, std::move(AStop), 0, 0).front();
  } catch (const std::exception&) {
    return {};
  }
}

TStrArray HashFileByIds(const std::string& AFileName, const TIntArray& AIds, int ABase,
                        std::stop_token AStop, size_t AThreads) {
  const bool AnyKnown = std::any_of(AIds.begin(), AIds.end(),
                                    [](int32_t Id) { return FindHashAlgorithm(Id) != nullptr; });
  if (!AnyKnown || (ABase != kHashBaseHex && !ValidOutputBase(ABase)))
    return TStrArray(AIds.size());
  const TFdGuard File(OpenRegularFile(AFileName));
  if (File.Fd() < 0) return TStrArray(AIds.size());
  TFileDescriptorHashStream Stream(File.Fd());
  try {
    return FeedAll(&Stream, AIds, ABase, std::move(AStop), 0, 0, AThreads);
  } catch (const std::exception&) {
    return TStrArray(AIds.size());
  }
}

}  // namespace tally
