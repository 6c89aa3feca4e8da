#pragma once
// Helpers of the reader tests: a clock the test moves, readers that record
// the files they were given, item records built without the file system,
// and a recorder of the reading-out events.

#include "FileListTestUtil.h"
#include "filelist/FileListView.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tally::filelisttest {

// Long enough for any real run in these tests; only keeps a broken test
// from hanging.
inline constexpr std::chrono::milliseconds kHangGuard{30000};

class FakeClock {
 public:
  TFileListReaderClock Clock() {
    return [this] { return now_.load(); };
  }
  void Advance(uint64_t AMs) { now_ += AMs; }

 private:
  std::atomic<uint64_t> now_{0};
};

// The paths a fake reader was given, in order; safe from reader threads.
class PathLog {
 public:
  void Add(const std::string& APath) {
    std::lock_guard lock(mutex_);
    paths_.push_back(APath);
  }
  std::vector<std::string> Paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    paths_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
};

template <typename TInfo>
class LambdaReader final : public TFileListInfoReader<TInfo> {
 public:
  using TFill = std::function<void(const std::string&, TInfo&)>;
  explicit LambdaReader(TFill AFill) : fill_(std::move(AFill)) {}
  void ReadInfo(const std::string& APath, TInfo& AInfo) override { fill_(APath, AInfo); }

 private:
  TFill fill_;
};

// A factory of readers that log each path and then call AFill (if any).
template <typename TInfo>
TFileListInfoReaderFactory<TInfo> LoggingFactory(
    std::shared_ptr<PathLog> ALog, std::function<void(const std::string&, TInfo&)> AFill = {}) {
  return [ALog, AFill] {
    return std::make_unique<LambdaReader<TInfo>>([ALog, AFill](const std::string& APath, TInfo& AInfo) {
      ALog->Add(APath);
      if (AFill) AFill(APath, AInfo);
    });
  };
}

// A checksum function that logs (path, asked ids) and gives "<id>:<path>"
// texts, so a test sees which digests were computed for which file.
struct HashCall {
  std::string Path;
  TIntArray Ids;
};
class HashLog {
 public:
  void Add(HashCall ACall) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(ACall));
  }
  std::vector<HashCall> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const HashCall& call : Calls()) paths.push_back(call.Path);
    return paths;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<HashCall> calls_;
};
inline TFileListCheckSumFunc FakeHash(std::shared_ptr<HashLog> ALog, std::function<void()> AEach = {}) {
  return [ALog, AEach](const std::string& APath, const TIntArray& AIds, std::stop_token) {
    ALog->Add({APath, AIds});
    if (AEach) AEach();
    TStrArray texts;
    for (const int32_t id : AIds) texts.push_back(std::to_string(id) + ":" + APath);
    return texts;
  };
}

// An item as the adding would make it, without the file system. The
// information indexes start as "not applicable" / "no record yet".
inline TFileListViewItem MakeReaderItem(const std::string& APath, int32_t ACategory,
                                        const std::string& AExt = "", int64_t ASize = 0) {
  TFileListViewItem item;
  item.FullPath = APath;
  item.Ext = AExt;
  item.Category = ACategory;
  item.Size = ASize;
  return item;
}

// What the reading-out events reported.
struct StatusEvent {
  int32_t Current = 0;
  int32_t Count = 0;
  TFileListViewReadingOutStatusInfoArray Records;
};
struct ReadingOutLog {
  std::vector<StatusEvent> Status;
  int32_t Done = 0;
  std::function<void()> OnStatus;  // runs inside each status event

  void Attach(TFileListView& AList) {
    AList.OnReadingOutStatus = [this](TFileListView&, int32_t ACurrent, int32_t ACount,
                                      const TFileListViewReadingOutStatusInfoArray& ARecords) {
      Status.push_back({ACurrent, ACount, ARecords});
      if (OnStatus) OnStatus();
    };
    AList.OnReadingOutDone = [this](TFileListView&) { ++Done; };
  }
};

// Fake readers for every property kind (logging into one log) and the fake
// checksum function.
inline void UseFakeReaders(TFileListView& AList, std::shared_ptr<PathLog> ALog,
                           std::shared_ptr<HashLog> AHashes) {
  TFileListView::TInfoReaderSet& readers = AList.InfoReaders();
  readers.Audio = LoggingFactory<TFileListViewAudioInfo>(ALog);
  readers.Video = LoggingFactory<TFileListViewVideoInfo>(ALog);
  readers.Image = LoggingFactory<TFileListViewImageInfo>(ALog);
  readers.Text = LoggingFactory<TFileListViewTextInfo>(ALog);
  readers.Document = LoggingFactory<TFileListViewDocumentInfo>(ALog);
  readers.Attribute = LoggingFactory<TFileListViewAttributeInfo>(ALog);
  readers.Volume = LoggingFactory<TFileListViewVolumeInfo>(ALog);
  readers.CheckSums = FakeHash(std::move(AHashes));
}

}  // namespace tally::filelisttest
