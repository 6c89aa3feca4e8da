// libFuzzer harness of the single-instance frame decoder: each input is the
// bytes a later instance might send. Frames are decoded one after the other
// as the first instance does; a decoded frame always consumes bytes, and its
// encoding decodes to the same frame (not always to the same bytes: a null
// byte array and an empty one both read as an empty argument).
//
// Run e.g. build-fuzz/tests/fuzz_instance_frame -max_total_time=60 CORPUS

#include "app/QKLInstanceManagerFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tally;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    TInstanceFrame frame;
    std::size_t consumed = 0;
    const TInstanceFrameResult result = DecodeInstanceFrame(rest, frame, consumed);
    if (result != ifrComplete) break;
    if (consumed == 0 || consumed > rest.size()) std::abort();
    const std::string encoded = EncodeInstanceFrame(frame);
    TInstanceFrame again;
    std::size_t againConsumed = 0;
    if (DecodeInstanceFrame(encoded, again, againConsumed) != ifrComplete || againConsumed != encoded.size() ||
        again.MessageType != frame.MessageType || again.Arguments != frame.Arguments)
      std::abort();
    (void)IsBatchArguments(frame.Arguments);
    rest.remove_prefix(consumed);
  }
  return 0;
}
