#pragma once
// A font platform with given family names and classes, for the font
// manager, the font list and the font dialog tests.

#include "controls/QKLFontManager.h"

#include <map>
#include <string>
#include <vector>

namespace tally {

class TTestFontPlatform : public TFontPlatform {
 public:
  TStrArray Names;
  std::map<std::string, TFMFontClass> Classes;  // absent: sans serif, average, variable
  mutable int ClassifyCalls = 0;
  std::vector<std::string> RemovedPrivate;
  std::vector<std::string> RemovedSystem;
  bool RemoveResult = true;

  TStrArray Families() const override { return Names; }
  TFMFontClass Classify(const std::string& AFamily) const override {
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
