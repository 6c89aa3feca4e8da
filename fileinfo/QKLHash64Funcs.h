#pragma once
// The checksum front-end: an algorithm id and a file (or stream) in, the
// digest as upper-case hex text out, or the same number in another base.
// It is the only way the rest of the program reaches the hash classes.
//
// Every call creates and frees its own stream and hash objects, so the
// routines may run on any thread and on several at once. Nothing here
// throws or reports errors: an unknown id, a path that is not a regular
// file, an open or read error and a stop request all give "". Files are read
// in large chunks, never whole.
//
// The registry lists the algorithms this build offers; an id from the
// table below that is not registered counts as unknown. Adding an algorithm
// is one line in the registry of QKLHash64Funcs.cpp.

#include "fileinfo/QKLHashBase.h"

#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace tally {

// Checksum algorithm ids (grouped by family in the thousands digit).
// Settings files and the file list's checksum columns store them.
enum : int32_t {
  kHashIdAdler32 = 1000,
  kHashIdWhirlpool = 1001,
  kHashIdCRC32_BZIP2_REVERSED = 2001,  // column "CRC32"
  kHashIdCRC32_PKZIP = 2002,           // column "CRC32B"
  kHashIdCRC32_PKZIP_REVERSED = 2003,
  kHashIdGost = 3001,
  kHashIdMD2 = 5001,
  kHashIdMD4 = 5002,
  kHashIdMD5 = 5003,
  kHashIdRIPEMD = 6000,
  kHashIdRIPEMD128 = 6001,
  kHashIdRIPEMD160 = 6002,
  kHashIdRIPEMD256 = 6003,
  kHashIdRIPEMD320 = 6004,
  kHashIdSHA1 = 7001,
  kHashIdSHA2_224 = 7002,
  kHashIdSHA2_256 = 7003,
  kHashIdSHA2_384 = 7004,
  kHashIdSHA2_512 = 7005,
  kHashIdSHA3_224 = 7006,
  kHashIdSHA3_256 = 7007,
  kHashIdSHA3_384 = 7008,
  kHashIdSHA3_512 = 7009,
};

// The output base that leaves the hex text as it is.
inline constexpr int kHashBaseHex = 16;

struct THashAlgorithmInfo {
  int32_t Id;
  const char* ClassName;  // "THashMD5"
  int32_t HexDigits;      // length of the hex text
  std::unique_ptr<THashBase> (*Create)();
};

// The registered algorithms in id order.
const std::vector<THashAlgorithmInfo>& HashAlgorithms();
// The entry of AId; nullptr when the id is unknown.
const THashAlgorithmInfo* FindHashAlgorithm(int32_t AId);
// A new object of the class of AId; nullptr when the id is unknown.
std::unique_ptr<THashBase> CreateHashById(int32_t AId);

// The digest of AStream from its position to its end, as hex (ABase 16) or
// in ABase 2..62; no stream gives the digest of no bytes. "" for an unknown
// id or a base outside 2..62 (the stream is not read), and when the stream
// fails or AStop is requested.
std::string HashStreamById(THashStream* AStream, int32_t AId, int ABase = kHashBaseHex,
                           std::stop_token AStop = {});

// The digest of the whole regular file AFileName (UTF-8), as HashStreamById
// gives it; a large file is read ahead on the calling thread while a worker
// hashes (HashStreamByIds). "" for a missing file, a folder, a FIFO or device, a file that
// cannot be opened and any read error, and for a pseudo-file of the kernel
// without a size (procfs, sysfs: made up while read, maybe without end; see
// IsSizelessPseudoFile).
std::string HashFileById(const std::string& AFileName, int32_t AId, int ABase = kHashBaseHex,
                         std::stop_token AStop = {});

// Reads AFileName once and gives one text per element of AIds, in order,
// each exactly what HashFileById would give for it (unknown ids give "").
// When the file cannot be read or AStop is requested, every text is "".
// AThreads caps the threads it keeps busy (0: the cores; 1: the calling
// thread only), for a caller that hashes several files at once; the digests
// are spread over them as HashStreamByIds does.
TStrArray HashFileByIds(const std::string& AFileName, const TIntArray& AIds,
                        int ABase = kHashBaseHex, std::stop_token AStop = {}, size_t AThreads = 0);

// The same over a stream, from its position to its end.
//
// With several distinct digests and at least 256 KiB to read (or a stream
// of unknown size), the digests are fed on worker threads while the calling
// thread reads ahead: as many workers as the process has cores, never more
// than digests, the digests dealt to them by cost (the slowest first, each
// to the worker with the least work so far); the texts are those of the
// sequential path. A single digest of such a stream is computed on one
// worker while the calling thread reads ahead. A stop request is seen
// between 64 KiB slices.
TStrArray HashStreamByIds(THashStream* AStream, const TIntArray& AIds,
                          int ABase = kHashBaseHex, std::stop_token AStop = {});

// HashStreamByIds with the choices made by the caller, for tests and
// benchmarks: AThreads workers (0: chosen as above; 1: the calling thread
// only) and a read chunk of AChunk bytes (0: chosen from the size).
TStrArray HashStreamByIdsOnThreads(THashStream* AStream, const TIntArray& AIds, size_t AThreads,
                                   size_t AChunk, int ABase = kHashBaseHex, std::stop_token AStop = {});

}  // namespace tally
