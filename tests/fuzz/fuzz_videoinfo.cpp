// libFuzzer harness of the video header reader. The first input byte picks
// the extension the bytes are read under (every reader, and the signature
// pass after a reader that fails); the rest is the file.
#include "fileinfo/QKLVideoInfo.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static const char* const kExtensions[] = {"avi", "mp4", "mov", "m4v", "f4v", "flv", "mkv", "webm", "dat"};
  constexpr size_t kCount = sizeof kExtensions / sizeof kExtensions[0];
  if (ASize == 0) return 0;
  tally::TVideoInfo Info;
  Info.ReadFromBuffer(std::span<const uint8_t>(AData + 1, ASize - 1), kExtensions[AData[0] % kCount]);
  return 0;
}
