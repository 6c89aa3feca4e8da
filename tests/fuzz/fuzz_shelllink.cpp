// libFuzzer harness: Windows shortcut files from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/QKLShellLinks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tally::TShellLinkData Link;
  tally::ParseShellLink(std::span<const uint8_t>(AData, ASize), Link);
  (void)tally::StoredShellLinkTarget(Link);
  return 0;
}
