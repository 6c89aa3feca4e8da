// The checksum reader after the list is emptied: a 3 GiB file (sparse) is
// being hashed when the user removes everything and adds a 9-byte file. The
// figure is the time from RemoveAll until the small file's MD5 is in the
// list, through the program's own road (real threads, the Qt dispatcher on
// this thread's event loop, the real hash). For comparison, the time the
// whole 3 GiB hash takes: what a run that went on after the emptying would
// have kept the new file waiting for, at most.
#include "fileinfo/QKLHash64Funcs.h"
#include "filelist/FileListView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

using namespace tally;

namespace {

constexpr off_t kHugeSize = off_t{3} << 30;
// The hash has been running this long when the list is emptied.
constexpr std::chrono::milliseconds kBusyBeforeRemoval{300};
// Only keeps a broken run from hanging the benchmark.
constexpr std::chrono::seconds kGuard{120};

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "bench_filelist_readers";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

struct Files {
  QTemporaryDir dir;
  std::string huge;
  std::string small;
  Files() {
    if (!dir.isValid()) throw std::runtime_error("no temporary folder");
    huge = dir.filePath("huge.bin").toStdString();
    small = dir.filePath("small.txt").toStdString();
    const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, kHugeSize) != 0) throw std::runtime_error("no sparse file");
    ::close(fd);
    std::ofstream(small, std::ios::binary) << "123456789";
  }
};

Files& Shared() {
  static Files files;
  return files;
}

// Pumps the event loop until ADone holds; false when the guard passed.
template <typename TDone>
bool PumpUntil(TDone ADone) {
  const auto until = std::chrono::steady_clock::now() + kGuard;
  while (!ADone()) {
    if (std::chrono::steady_clock::now() > until) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void BM_NewFileAfterRemoveAllWhileHashing(benchmark::State& state) {
  App();
  Files& files = Shared();
  for (auto _ : state) {
    TFileListView list;
    list.SetVisibleColumns(flvColName, flvColCheckSumMD5);
    list.SetReadOutCheckSums(true);
    list.AddFile(files.huge, true);
    if (!list.ReaderBusy(flvReaderCheckSum)) {
      state.SkipWithError("the checksum reader did not start");
      return;
    }
    const auto busySince = std::chrono::steady_clock::now();
    PumpUntil([&] { return std::chrono::steady_clock::now() - busySince > kBusyBeforeRemoval; });

    const auto start = std::chrono::steady_clock::now();
    list.RemoveAll();
    list.AddFile(files.small, true);
    const bool read = PumpUntil([&] {
      const auto& infos = list.CheckSumInfos();
      return !infos.empty() && !infos[0][kFlvCheckSumSlotMD5].empty();
    });
    const auto end = std::chrono::steady_clock::now();
    if (!read || list.CheckSumInfos()[0][kFlvCheckSumSlotMD5] != "25F9E794323B453885F5181F1B624D0B") {
      state.SkipWithError("the new file's MD5 did not arrive");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    PumpUntil([&] { return list.IsReadingOutDone(); });
  }
}
BENCHMARK(BM_NewFileAfterRemoveAllWhileHashing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WholeHugeHash(benchmark::State& state) {
  Files& files = Shared();
  for (auto _ : state) {
    const TStrArray digests = HashFileByIds(files.huge, {kHashIdMD5}, kHashBaseHex);
    benchmark::DoNotOptimize(digests);
  }
}
BENCHMARK(BM_WholeHugeHash)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
