// libFuzzer harness: the text counts of arbitrary bytes, checked against
// the whole-text routines of the core (an abort marks a difference).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/QKLBasic.h"
#include "core/QKLTextFiles.h"
#include "fileinfo/QKLTextInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string Text(reinterpret_cast<const char*>(AData), ASize);
  tally::TTextInfo Info;
  Info.CountText(Text);
  const int LineBreak = tally::DetectLineBreak(Text);
  const int Lines = Text.empty() ? 0 : tally::CountLineBreaks(Text, LineBreak) + 1;
  if (Info.CharCount() != static_cast<int32_t>(tally::UTF8Length(Text)) ||
      Info.WordCount() != tally::CountWords(Text) || Info.LineBreak() != LineBreak || Info.LineCount() != Lines)
    std::abort();
  return 0;
}
