// libFuzzer harness of the freedesktop readers: each input is read as a
// desktop entry, as a mimeapps.list and as a shared-mime-info package. The
// desktop entry's values are looked up by the groups and keys it found, and
// the lists of mimeapps.list are searched by their own types.
//
// Run e.g. build-fuzz/tests/fuzz_xdg -dict=tests/fuzz/xdg.dict -max_total_time=60 CORPUS

#include "app/QKLSystemIntegration.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace tally;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const TXdgKeyFile entry = ParseDesktopEntry(bytes);
  for (const TXdgGroup& group : entry.Groups) {
    (void)entry.Group(group.Name);
    for (const TKeyValueArrayObjItem& item : group.Keys.Items) (void)entry.Value(group.Name, item.Key, "");
  }
  (void)entry.Value("Desktop Entry", "Exec");

  const TMimeAppsList apps = ParseMimeAppsList(bytes);
  for (const auto* list : {&apps.Defaults, &apps.Added, &apps.Removed})
    for (const TMimeAppsList::TEntry& item : *list) (void)TMimeAppsList::Find(*list, item.MimeType);

  const TMimePackage package = ParseMimePackage(bytes);
  if (!package.Types.empty()) {
    const TMimePackage::TType& type = package.Types.front();
    (void)ParseMimePackage(BuildMimePackage(type.Type, type.Comment, type.Globs));
  }
  return 0;
}
