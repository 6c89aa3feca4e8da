// libFuzzer harness: the MPEG audio frame scan from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/QKLAudioInfoMP3.h"
#include "fileinfo/QKLBinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tally::TBinaryReader Reader(std::span<const uint8_t>(AData, ASize));
  tally::TMpegInfo Info;
  Info.ReadFromStream(Reader);
  return 0;
}
