#pragma once
// The folder tree T = {A/B/, A/.x/, C/, D/.h/, .h/} in a temporary folder,
// with HOME pointed at T and XDG_CONFIG_HOME at T/.h (so the desktop folder
// is T/Desktop, which does not exist unless a test makes it). The old
// values come back when the fixture ends.

#include "search/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tally::testing {

class FolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.Ok());
    for (const char* dir : {"A", "A/B", "A/.x", "C", "D", "D/.h", ".h"}) tree_.Dir(dir);
    Save("HOME", home_);
    Save("XDG_CONFIG_HOME", config_);
    setenv("HOME", T().c_str(), 1);
    setenv("XDG_CONFIG_HOME", tree_.Path(".h").c_str(), 1);
  }
  void TearDown() override {
    Restore("HOME", home_);
    Restore("XDG_CONFIG_HOME", config_);
  }

  // T without a trailing "/", and paths inside it.
  const std::string& T() const { return tree_.Root(); }
  std::string P(const std::string& ARelative) const { return tree_.Path(ARelative); }
  const TempTree& Tree() const { return tree_; }

 private:
  static void Save(const char* AName, std::optional<std::string>& AValue) {
    const char* value = std::getenv(AName);
    if (value) AValue = value;
  }
  static void Restore(const char* AName, const std::optional<std::string>& AValue) {
    if (AValue)
      setenv(AName, AValue->c_str(), 1);
    else
      unsetenv(AName);
  }

  TempTree tree_;
  std::optional<std::string> home_;
  std::optional<std::string> config_;
};

}  // namespace tally::testing
