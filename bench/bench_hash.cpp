// Throughput of the checksum kernels and classes on a buffer in memory (no
// file reading), portable and processor paths side by side.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "fileinfo/QKLHash64Funcs.h"
#include "fileinfo/QKLHashCRC.h"
#include "fileinfo/QKLHashSHA1.h"
#include "fileinfo/QKLHashSHA2.h"

namespace {

// Runs checksum code repeatedly over one shared block of pseudo-random bytes and reports bytes per
// second. The two kernel templates take a compression function as a template argument and call it
// directly, while BM_HashById makes a hash object from an id and feeds it through the object's own
// methods. That second path also depends on an acceleration switch outside the object, which it
// sets for the run and turns back on afterwards.
constexpr size_t kBufferSize = 1 << 20;  // one read chunk of the front-end

const std::vector<uint8_t>& Buffer() {
  // The fixed seed gives the same bytes in every run. The static is filled once, on the first
  // call, which the benchmarks make before their timed loops.
  static const std::vector<uint8_t> B = [] {
    std::vector<uint8_t> V(kBufferSize);
    std::mt19937 Rng(1);
    for (auto& X : V) X = static_cast<uint8_t>(Rng());
    return V;
  }();
  return B;
}

template <uint32_t (*Kernel)(uint32_t, const uint8_t*, size_t)>
void BM_Crc32Kernel(benchmark::State& AState) {
  const auto& B = Buffer();
  uint32_t R = 0;
  for (auto _ : AState) {
    // Each pass starts from the previous result, so the calls form one dependent chain.
    R = Kernel(R, B.data(), B.size());
    benchmark::DoNotOptimize(R);
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * B.size()));
}

// The SHA-512 compressions of the whole buffer; a path the processor lacks
// is skipped.
template <void (*Kernel)(uint64_t*, const uint8_t*, size_t), bool (*Available)()>
void BM_Sha512Kernel(benchmark::State& AState) {
  // A null Available means there is nothing to check, as for the portable kernel.
  if (Available && !Available()) {
    AState.SkipWithError("not on this processor");
    return;
  }
  const auto& B = Buffer();
  uint64_t S[8] = {};
  for (auto _ : AState) {
    // The kernel counts in blocks of 128 bytes, so 1,048,576 bytes make 8,192 blocks with no
    // remainder.
    Kernel(S, B.data(), B.size() / 128);
    benchmark::DoNotOptimize(S);
  }
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * B.size()));
}

void BM_HashById(benchmark::State& AState) {
  const int32_t Id = static_cast<int32_t>(AState.range(0));
  // Set before the object is made and kept until after TransformFinal, so one setting covers the
  // whole run.
  tally::SetHashAccelerationEnabled(AState.range(1) != 0);
  auto H = tally::CreateHashById(Id);
  const auto& B = Buffer();
  H->Initialize();
  // The iterations extend one long message; Initialize and the final padding stay outside the
  // timing.
  for (auto _ : AState) H->TransformBytes(B.data(), B.size());
  benchmark::DoNotOptimize(H->TransformFinal());
  tally::SetHashAccelerationEnabled(true);
  AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations() * B.size()));
  AState.SetLabel(H->GetName() + (AState.range(1) ? "" : " portable"));
}

}  // namespace

BENCHMARK(BM_Crc32Kernel<tally::Crc32ReflectedUpdatePortable>);
BENCHMARK(BM_Crc32Kernel<tally::Crc32ReflectedUpdateClmul>);
BENCHMARK(BM_Crc32Kernel<tally::Crc32ReflectedUpdateClmulWide>);
BENCHMARK(BM_Crc32Kernel<tally::Crc32NormalUpdatePortable>);
BENCHMARK(BM_Crc32Kernel<tally::Crc32NormalUpdateClmul>);
BENCHMARK(BM_Crc32Kernel<tally::Crc32NormalUpdateClmulWide>);
BENCHMARK(BM_Sha512Kernel<tally::Sha512CompressPortable, nullptr>);
BENCHMARK(BM_Sha512Kernel<tally::Sha512CompressAvx2, tally::CpuHasAvx2Bmi2>);
BENCHMARK(BM_Sha512Kernel<tally::Sha512CompressAvx512, tally::CpuHasAvx512Vl>);
BENCHMARK(BM_HashById)
    ->ArgsProduct({{tally::kHashIdAdler32, tally::kHashIdCRC32_BZIP2_REVERSED, tally::kHashIdCRC32_PKZIP,
                    tally::kHashIdMD5, tally::kHashIdSHA1, tally::kHashIdSHA2_256, tally::kHashIdSHA2_512,
                    tally::kHashIdSHA3_256, tally::kHashIdSHA3_512},
                   {1, 0}});
// Algorithms with a single code path.
BENCHMARK(BM_HashById)
    ->ArgsProduct({{tally::kHashIdWhirlpool, tally::kHashIdGost, tally::kHashIdMD2, tally::kHashIdMD4,
                    tally::kHashIdRIPEMD, tally::kHashIdRIPEMD128, tally::kHashIdRIPEMD160,
                    tally::kHashIdRIPEMD256, tally::kHashIdRIPEMD320},
                   {1}});
