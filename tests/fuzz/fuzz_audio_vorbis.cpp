// libFuzzer harness: Ogg Vorbis, Opus, Speex and Theora headers and comment
// packets from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "fileinfo/QKLAudioInfoVORBIS.h"
#include "fileinfo/QKLBinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  tally::TBinaryReader Reader(std::span<const uint8_t>(AData, ASize));
  tally::TVorbisTag Tag;
  Tag.ReadFromStream(Reader);
  (void)Tag.GetDuration();
  (void)Tag.GetChannels();
  return 0;
}
