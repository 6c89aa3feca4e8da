// libFuzzer harness: APE tags from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/QKLAudioInfoAPE.h"
#include "fileinfo/QKLBinaryReader.h"

// Reads a tag from the input, then asks each frame it found for its text, so text decoding is
// exercised along with parsing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tally::TBinaryReader Reader(std::span<const uint8_t>(AData, ASize));
  tally::TAPEv2Tag Tag;
  Tag.ReadFromFile(Reader);
  for (int32_t K = 0; K < Tag.FrameCount(); ++K) (void)Tag.Frame(K).GetText();
  return 0;
}
