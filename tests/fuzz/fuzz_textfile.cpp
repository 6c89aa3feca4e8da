// libFuzzer harness of text-file decoding: each input is the bytes of a
// file. The encoding is detected in memory and through the file readers
// (an in-memory file), the bytes are decoded with the detected code and
// with a code picked by the input's last byte, the text is split into lines
// and encoded back. Detection in memory and from the file must agree.
//
// Run e.g. build-fuzz/tests/fuzz_textfile -max_total_time=60 tests/core/fixtures/textfiles

#include "FuzzInput.h"

#include "core/QKLTextFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tally;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzinput::MemFile file("textfile");
  static const TIntArray codes = [] {
    TIntArray all = GetCodePageList();
    for (int extra : {kCodeAutoDetect, kCodeKeep, kCodeBinary, kCodeUTF1, kCodeSCSU, kCodeBOCU1,
                      kCodeUTFEBCDIC, kCodeGB18030, kCodeUTF7, -1, 4})
      all.push_back(extra);
    return all;
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const int detected = GetTextDataEncoding(bytes, true);
  const std::string text = DecodeTextData(bytes, detected % kEncodingMarkFlag);
  const int picked = size > 0 ? codes[data[size - 1] % codes.size()] : kCodeUTF8;
  const std::string other = DecodeTextData(bytes, picked);

  (void)DetectLineBreak(text);
  (void)CountLineBreaks(text, DetectLineBreak(other));
  (void)TextToLines(text);
  (void)TextToLines(other);
  (void)EncodeTextData(text, picked, size % 2 == 0);
  (void)EncodeTextData(other, detected % kEncodingMarkFlag, true);

  if (file.Valid() && file.Set(data, size)) {
    bool ok = false;
    const int fromFile = GetTextFileEncoding(file.Path(), true, &ok);
    // A file of at most one byte is ASCII without looking.
    if (ok && size > 1 && fromFile != detected) std::abort();
    const std::string read = ReadTextFile(file.Path(), &ok);
    if (ok && size > 1 && read != text) std::abort();
    (void)IsBinaryFile(file.Path(), &ok);
  }
  return 0;
}
