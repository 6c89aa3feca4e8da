#pragma once
// A font platform with given family names and classes, for the font
// manager, the font list and the font dialog tests.

#include "controls/QKLFontManager.h"

#include <atomic>
#include <map>
#include <mutex>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tally {

class TTestFontPlatform : public TFontPlatform {
 public:
  TStrArray Names;
  std::map<std::string, TFMFontClass> Classes;  // absent: sans serif, average, variable
  mutable std::atomic<int> ClassifyCalls{0};
  // With Gated set, each Classify waits for a permit (Release) first, so a
  // test decides how far a worker gets.
  std::atomic<bool> Gated{false};
  mutable std::counting_semaphore<1 << 20> Permits{0};
  void Release(int ACount) { Permits.release(ACount); }
  // The threads Classify ran on.
  mutable std::mutex ThreadsLock;
  mutable std::set<std::thread::id> Threads;
  std::vector<std::string> RemovedPrivate;
  std::vector<std::string> RemovedSystem;
  bool RemoveResult = true;

  TStrArray Families() const override { return Names; }
  TFMFontClass Classify(const std::string& AFamily) const override {
    if (Gated) Permits.acquire();
    {
      std::lock_guard<std::mutex> guard(ThreadsLock);
      Threads.insert(std::this_thread::get_id());
    }
    ++ClassifyCalls;
    const auto it = Classes.find(AFamily);
    return it == Classes.end() ? TFMFontClass{} : it->second;
  }
  bool AddPrivateFontFile(const std::string&, TStrArray&) override { return false; }
  bool RemovePrivateFontFile(const std::string& AFile) override {
    RemovedPrivate.push_back(AFile);
    return RemoveResult;
  }
  bool RemoveSystemFontFile(const std::string& AFile) override {
    RemovedSystem.push_back(AFile);
    return false;
  }
};

}  // namespace tally
