#include "fileinfo/QKLHash64Funcs.h"

#include <algorithm>
#include <cerrno>
#include <exception>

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

// Opens a regular file for sequential reading; -1 for anything else.
int OpenRegularFile(const std::string& AFileName) {
  uint64_t Size = 0;
  const int Fd = OpenRegularFileForReading(AFileName, Size);
  if (Fd >= 0) ::posix_fadvise(Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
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

std::string HashFileById(const std::string& AFileName, int32_t AId, int ABase,
                         std::stop_token AStop) {
  if (!FindHashAlgorithm(AId) || (ABase != kHashBaseHex && !ValidOutputBase(ABase))) return {};
  const TFdGuard File(OpenRegularFile(AFileName));
  if (File.Fd() < 0) return {};
  TFileDescriptorHashStream Stream(File.Fd());
  return HashStreamById(&Stream, AId, ABase, AStop);
}

namespace {

TStrArray FeedAll(THashStream* AStream, const TIntArray& AIds, int ABase, std::stop_token AStop) {
  TStrArray Texts(AIds.size());
  if (ABase != kHashBaseHex && !ValidOutputBase(ABase)) return Texts;
  // One object per distinct known id; Slot[i] is the object of AIds[i].
  TIntArray Ids;
  std::vector<std::unique_ptr<THashBase>> Hashes;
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
    int64_t Chunk = kHashDefaultBufferSize;
    if (Size >= 0)
      Chunk = std::clamp(std::max<int64_t>(Size - AStream->Position(), 0) + 1, kMinReadChunk, Chunk);
    const THashReadBuffer Buffer(static_cast<size_t>(Chunk));
    for (;;) {
      if (AStop.stop_requested()) return Texts;
      const int64_t N = AStream->Read(Buffer.Data(), Chunk);
      if (N < 0) return Texts;
      if (N == 0) break;
      for (size_t Off = 0; Off < static_cast<size_t>(N); Off += kMultiDigestSlice) {
        const size_t Len = std::min(kMultiDigestSlice, static_cast<size_t>(N) - Off);
        for (auto& Hash : Hashes) Hash->TransformBytes(Buffer.Data() + Off, Len);
      }
    }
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
  try {
    return FeedAll(AStream, AIds, ABase, AStop);
  } catch (const std::exception&) {
    return TStrArray(AIds.size());
  }
}

TStrArray HashFileByIds(const std::string& AFileName, const TIntArray& AIds, int ABase,
                        std::stop_token AStop) {
  const bool AnyKnown = std::any_of(AIds.begin(), AIds.end(),
                                    [](int32_t Id) { return FindHashAlgorithm(Id) != nullptr; });
  if (!AnyKnown || (ABase != kHashBaseHex && !ValidOutputBase(ABase)))
    return TStrArray(AIds.size());
  const TFdGuard File(OpenRegularFile(AFileName));
  if (File.Fd() < 0) return TStrArray(AIds.size());
  TFileDescriptorHashStream Stream(File.Fd());
  return HashStreamByIds(&Stream, AIds, ABase, AStop);
}

}  // namespace tally
