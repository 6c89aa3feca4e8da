// libFuzzer harness: WAVE files (the chunk walk) from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/QKLAudioInfoWAV.h"
#include "fileinfo/QKLBinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tally::TBinaryReader Reader(std::span<const uint8_t>(AData, ASize));
  tally::TWAVTag Tag;
  Tag.ReadFromStream(Reader);
  return 0;
}
