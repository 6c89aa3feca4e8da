// libFuzzer harness: WavPack headers and their APE tag from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/QKLAudioInfoWAVPACK.h"
#include "fileinfo/QKLBinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tally::TBinaryReader Reader(std::span<const uint8_t>(AData, ASize));
  tally::TWavePackTag Tag;
  Tag.ReadFromStream(Reader);
  return 0;
}
