// libFuzzer harness of the PDF reader: the input is the whole file. The
// first byte switches the metadata reading off when it is 0, so the page
// scan alone is exercised too.
#include "fileinfo/QKLDocumentInfoPDF.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tally::TDocumentInfoPDF Info;
  Info.SetReadOutMetaInfo(ASize == 0 || AData[0] != 0);
  Info.ReadFromBuffer(std::span<const uint8_t>(AData, ASize));
  Info.MetaCreatedAsDateTime();
  return 0;
}
