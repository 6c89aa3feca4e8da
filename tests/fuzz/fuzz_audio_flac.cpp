// libFuzzer harness: FLAC files, native and in Ogg, with their Vorbis
// comments, from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/QKLAudioInfoFLAC.h"
#include "fileinfo/QKLBinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tally::TBinaryReader Reader(std::span<const uint8_t>(AData, ASize));
  tally::TFlacTag Tag;
  Tag.ReadFromStream(Reader, true);
  (void)Tag.GetDuration();
  return 0;
}
