#pragma once
// Fakes and a scratch environment for the settings object tests: a
// registered object that records every call, a message recorder, a window
// that logs what the model asks of it, and temporary per-user, program and
// working folders (XDG_CONFIG_HOME points at the first).

#include "app/QKLSettingsObject.h"
#include "lang/ProgramTexts.h"
#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace tally::settingstest {

namespace fs = std::filesystem;

inline std::string ReadAll(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& APath, const std::string& AData) {
  fs::create_directories(fs::path(APath).parent_path());
  std::ofstream(APath, std::ios::binary) << AData;
}

// A registered object of any kind. Kinds 0 to 2 write their `keys` into
// their section (a container into each section named in `sections`) and
// read them back; the value kinds keep `value` and `items`. Every call is
// appended to `log` (shared, so the order across objects shows).
struct FakeObject : TSORegisteredObject {
  FakeObject(std::string AName, std::vector<std::string>* ALog) : name(std::move(AName)), log(ALog) {}

  std::string name;
  std::vector<std::string>* log;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;  // container
  std::vector<std::pair<std::string, std::string>> keys;  // file list / panel
  std::vector<std::pair<std::string, std::string>> defaults;
  std::string value;
  TStrArray2D items;
  int language = -1;

  void Note(const std::string& AWhat) {
    if (log != nullptr) log->push_back(name + ":" + AWhat);
  }
  void SaveToINI(TDocINI& ADoc, const std::string& ASection, bool ASaveWindowSize) override {
    Note("save" + std::string(ASaveWindowSize ? "+ws" : ""));
    for (const auto& [section, pairs] : sections)
      for (const auto& [k, v] : pairs) ADoc.WriteString(section, k, v);
    for (const auto& [k, v] : keys) ADoc.WriteString(ASection, k, v);
  }
  void LoadFromINI(const TDocINI& ADoc, const std::string& ASection) override {
    Note("load");
    for (auto& [section, pairs] : sections)
      for (auto& [k, v] : pairs) v = ADoc.ReadString(section, k, v);
    for (auto& [k, v] : keys) v = ADoc.ReadString(ASection, k, v);
  }
  bool ReadsFrom(const TDocINI& ADoc, const std::string& ASection) const override {
    for (const auto& entry : sections)
      if (ADoc.SectionExists(entry.first)) return true;
    return TSORegisteredObject::ReadsFrom(ADoc, ASection);
  }
  void ResetToDefaults() override {
    Note("reset");
    keys = defaults;
  }
  void SetLanguage(int32_t ALanguage) override {
    Note("lang" + std::to_string(ALanguage));
    language = ALanguage;
  }
  void CreateControls() override { Note("create"); }
  void SetLinkBase(const std::string& AAppendix, const std::string& ASiteWord) override {
    Note("link " + AAppendix + " " + ASiteWord);
  }
  std::string ValueText() const override { return value; }
  void SetValueText(const std::string& AValue) override {
    Note("set " + AValue);
    value = AValue;
  }
  TStrArray2D Items() const override { return items; }
  void SetItems(const TStrArray2D& AItems) override {
    Note("items " + std::to_string(AItems.size()));
    items = AItems;
  }
};

struct FakeMessages : TSettingsDialogs {
  struct Shown {
    TSOMessageType Type;
    int32_t Title;
    int32_t Text;
  };
  std::vector<Shown> shown;
  void ShowMessage(TSOMessageType AType, int32_t ATitleTextId, int32_t ATextId) override {
    shown.push_back({AType, ATitleTextId, ATextId});
  }
  // The text ids shown so far, then forgets them.
  std::vector<int32_t> Take() {
    std::vector<int32_t> ids;
    for (const Shown& s : shown) ids.push_back(s.Text);
    shown.clear();
    return ids;
  }
};

struct FakeWindow : TSOWindowView {
  explicit FakeWindow(std::vector<std::string>* ALog) : log(ALog) {}
  std::vector<std::string>* log;
  void ValuesToWindow() override { log->push_back("window:values"); }
  void ValueToWindow(int32_t AIndex) override { log->push_back("window:value" + std::to_string(AIndex)); }
  void LanguageToWindow() override { log->push_back("window:language"); }
};

// Fresh folders per test: <root>/config (XDG_CONFIG_HOME), <root>/program
// (the program folder) and <root>/work (a working folder to change into).
class SettingsFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tally-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ + "/program");
    fs::create_directories(root_ + "/work");
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg_ = old;
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    InstallProgramTexts();
    LoadLanguage(0);
  }
  void TearDown() override {
    if (oldXdg_) ::setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // A settings object with this program's identity and the two folders.
  void Identify(TSettingsObj& AObj) {
    AObj.SetProgName("Tallyscope");
    AObj.SetProgFileExtSettings("tys");
    AObj.SetProgramFolder(ProgramDir());
    AObj.SetDialogs(&messages_);
  }
  std::string UserDir() const { return root_ + "/config/Quillmark Media/Tallyscope/"; }
  std::string ProgramDir() const { return root_ + "/program/"; }
  std::string WorkDir() const { return root_ + "/work/"; }

  std::string root_;
  std::optional<std::string> oldXdg_;
  FakeMessages messages_;
};

}  // namespace tally::settingstest
