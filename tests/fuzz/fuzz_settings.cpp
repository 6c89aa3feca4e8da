// libFuzzer harness of the settings-file load: each input is a settings
// file, read through the real file path (an in-memory file, so no disk is
// touched) into a settings object that declares every kind of custom
// control and registers objects of every kind; then the state is written
// out again and reset. A crash, a hang or a sanitizer report is a finding.
//
// Run e.g. build-fuzz/tests/fuzz_settings -max_total_time=60 tests/app/fixtures/settings

#include "app/QKLSettingsObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace tally;

// Keeps what the settings object hands it, so that values flow back into
// the next save.
struct Holder : TSORegisteredObject {
  std::string section;
  std::string key = "k";
  std::string value;
  TStrArray2D items;
  void SaveToINI(TDocINI& ADoc, const std::string& ASection, bool) override {
    ADoc.WriteString(ASection.empty() ? "container" : ASection, key, value);
  }
  void LoadFromINI(const TDocINI& ADoc, const std::string& ASection) override {
    value = ADoc.ReadString(ASection.empty() ? "container" : ASection, key, value);
  }
  std::string ValueText() const override { return value; }
  void SetValueText(const std::string& AValue) override { value = AValue; }
  TStrArray2D Items() const override { return items; }
  void SetItems(const TStrArray2D& AItems) override { items = AItems; }
};

struct Harness {
  TSettingsObj settings;
  Holder holders[9];
  int fd = -1;
  std::string path;

  Harness() {
    settings.SetProgName("Tallyscope");
    settings.SetProgFileExtSettings("tys");
    settings.SetTabCodePage(true);
    const char* sections[] = {"", "filelist", "save", "main", "main", "main", "main", "windowsize", "list"};
    for (int k = 0; k < 9; ++k) {
      holders[k].key = "k" + std::to_string(k);
      settings.RegisterItem(&holders[k], static_cast<TSORegisteredKind>(k), sections[k],
                            holders[k].key, 0, "");
    }
    const int32_t tab = settings.AddCustomTab(1, "t");
    const int32_t tab2 = settings.AddCustomTab(2, "main");  // shares a section name
    settings.AddCustomEdit(tab, 1, true, "edit", "12", false, 0, 0);
    settings.AddCustomCheckBox(tab, 1, false, "box", true, false, 0);
    settings.AddCustomColorEdit(tab, 1, false, "color", "#000000", false, 0, 0);
    settings.AddCustomFontNameBox(tab2, 1, false, "font", "Arial", false, 0, 0);
    settings.AddCustomEncodingBox(tab2, 1, false, "enc", 65001, false, 0, 0);
    const int32_t group = settings.AddCustomRadioGroup(tab, "group", 1);
    settings.AddCustomRadioItem(tab, group, 0, "a", 1, false, 0, 0);
    settings.AddCustomRadioItem(tab, group, 1, "b", 1, false, 0, 0);
    for (TSOControlType kind : {ctAlignmentComboBoxTextTop, ctAlignmentVerticalComboBoxTextRight}) {
      const int32_t i = settings.AddCustomControl(tab2, 1, true, "align" + std::to_string(kind), 0,
                                                  "left", false, 0, 0);
      settings.CustomControl(i)->Kind = kind;
    }
    fd = ::memfd_create("settings", 0);
    path = "/proc/self/fd/" + std::to_string(fd);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness h;
  if (h.fd < 0) return 0;
  if (::ftruncate(h.fd, 0) != 0 || ::lseek(h.fd, 0, SEEK_SET) != 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(h.fd, data + done, size - done);
    if (n <= 0) return 0;
    done += static_cast<size_t>(n);
  }
  h.settings.LoadSettingsFromPath(h.path, false);
  for (int32_t i = 0; i < h.settings.CustomControlCount(); ++i) {
    (void)h.settings.GetCustomInt(i, 0);
    (void)h.settings.GetCustomFloat(i, 0);
    (void)h.settings.GetCustomColor(i, clNone);
  }
  TConfigSaver doc = h.settings.BuildSettingsDocument();
  h.settings.SaveSplitterPositions(doc);
  h.settings.LoadSplitterPositions(doc);
  (void)doc.SaveToString();
  h.settings.ResetSettings();
  return 0;
}
