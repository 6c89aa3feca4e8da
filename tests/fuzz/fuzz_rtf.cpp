// libFuzzer harness of the RTF info-group reader.
#include "fileinfo/QKLDocumentInfo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tally::TDocumentInfo Info;
  Info.ReadRTFText(std::string_view(reinterpret_cast<const char*>(AData), ASize));
  return 0;
}
