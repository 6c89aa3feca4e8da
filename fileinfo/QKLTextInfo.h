#pragma once
// TTextInfo: a file described as text: its encoding code and byte-order
// mark, its kind of line break, and its numbers of lines, characters
// (Unicode code points) and words. Files holding control characters that
// plain text does not hold (0..8, 14..20, 22..25, 27..31 after decoding) are
// binary: encoding and line break 5, counts 0.
//
// The rules (the file list's text columns and stored lists depend on them):
// * Encoding: a byte-order mark decides (core/QKLTextFiles.h); without one
//   the whole content picks 0 ASCII, 65001 UTF-8 or 1 the ANSI code page;
//   a file of at most one byte is 0.
// * The text is the file decoded to UTF-8 as DecodeTextData does it (the
//   mark dropped where that routine drops it; codes without a conversion
//   keep their bytes as they are).
// * Chars: code points of the text, each invalid UTF-8 byte counting one.
// * Words: maximal runs of bytes that are none of LF, CR, blank, "!", "."
//   and "?" (so "well-known" and "a,b" are one word each).
// * LineBreak: the first kind present in the order CR LF, LF, CR, NL, FF,
//   NEL, LS, PS, VT; 0 when the text holds none.
// * Lines: 0 for an empty text, else the occurrences of the detected break
//   plus one (a final break opens one more, empty line; breaks of other
//   kinds do not count).
//
// How it reads: never the whole file at once (a video in the list must not
// be loaded into memory). Without a byte-order mark one streaming pass both
// detects the encoding and counts every statistic for each possible outcome,
// and stops at the first byte that makes the file binary. With a mark the
// file is decoded and counted in one streaming pass. Partial UTF-8, UTF-16
// and UTF-32 sequences, a CR at a block edge and the in-word state carry
// from one block to the next, so the results equal those of decoding the
// whole file and counting the text.
//
// What it deliberately does not do: convert encodings it has no table for
// (their bytes are counted as UTF-8), or read anything but regular files (a
// FIFO or device is never opened, since reading it could block for ever).
// Counts above 2^31 - 1 saturate at that value.
//
// One object is used by one thread at a time; objects share nothing.

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// Whether blocks are counted with the processor's AVX2 and POPCNT
// instructions where it has them (default: yes). Both paths give the same
// results; switching off is meant for tests and benchmarks.
void SetTextInfoVectorPathEnabled(bool AEnabled);
bool TextInfoVectorPathEnabled();
// Within the vector path, whether whole blocks of ASCII and two-byte UTF-8
// are counted with AVX-512BW where the processor has it (default: yes);
// else with AVX2. The same results; for tests and benchmarks.
void SetTextInfoAvx512Enabled(bool AEnabled);
bool TextInfoAvx512Enabled();

class TTextInfo {
 public:
  // Cleared, Tag 0; reads the file when the name is not empty.
  explicit TTextInfo(const std::string& AFileName = {});

  // Every field but Tag becomes 0 or false.
  void Clear();

  // True when the file was read as text (an empty file included). False
  // for a missing file or a folder (no field changes), for a binary file
  // (Encoding and LineBreak 5, HasBOM as detected, counts 0), and for a file
  // that exists but cannot be opened or read (every field 0; so is a
  // pseudo-file of the kernel without a size, see IsSizelessPseudoFile in
  // core/QKLPlatform.h, which may never end). Nothing
  // throws out of it.
  bool ReadFromFile(const std::string& AFileName);

  // Fills CharCount, WordCount, LineBreak and LineCount from a UTF-8 text
  // (invalid bytes count one character each) by the rules above; the text is
  // not tested for binary characters. Always true.
  bool CountText(std::string_view AText);

  // Encoding code (core/QKLTextFiles.h): 0 ASCII, 1 ANSI code page, 65001
  // UTF-8, 65002 UTF-8 with mark, 1200 UTF-16 LE ...; 5 for a binary file;
  // 0 when nothing was read.
  int32_t Encoding() const { return FEncoding; }
  // Line-break code: 1310 CR LF, 10 LF, 13 CR, 21 NL, 10000 FF, 10085 NEL,
  // 12028 LS, 12029 PS, 11 VT; 0 when the text holds none; 5 for a binary
  // file.
  int32_t LineBreak() const { return FLineBreak; }
  // Each count is 0 when nothing was read, for an empty text and for a
  // binary file.
  int32_t LineCount() const { return FLineCount; }
  int32_t CharCount() const { return FCharCount; }
  int32_t WordCount() const { return FWordCount; }
  // True when the file starts with a byte-order mark.
  bool HasBOM() const { return FHasBOM; }

  // The caller's value: 0 after construction; Clear and reads leave it.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }

 private:
  int32_t FEncoding = 0;
  int32_t FLineBreak = 0;
  int32_t FLineCount = 0;
  int32_t FCharCount = 0;
  int32_t FWordCount = 0;
  bool FHasBOM = false;
  int32_t FTag = 0;
};

}  // namespace tally
