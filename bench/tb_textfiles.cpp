// tallybench detect / convert: the text-file routines on real files, so that
// their results can be compared with iconv and uchardet. tallybench
// textinfo: the text columns' counts of a file (for comparison with wc and
// for speed), --scalar without the vector block path, --no-avx512 with
// AVX2 registers only.
#include "tallybench.h"

#include "core/QKLTextFiles.h"
#include "fileinfo/QKLTextInfo.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace tallybench {

namespace {

constexpr const char* kDetectSynopsis = "detect FILE";
constexpr const char* kConvertSynopsis = "convert FILE CODE [--bom] OUT";
constexpr const char* kTextInfoSynopsis = "textinfo FILE [--scalar] [--no-avx512]";

// The readers take a missing file for an empty one; here it is an error.
bool Exists(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return true;
  std::cerr << "tallybench: no such file '" << path << "'\n";
  return false;
}

// Prints: encoding code, its short name (with " BOM" when the file has a
// mark), line-break code and its short name, separated by tabs.
int RunDetect(const Args& args) {
  if (args.size() != 1) return Usage(kDetectSynopsis);
  const std::string& path = args[0];
  if (!Exists(path)) return 1;
  int code = 0;
  bool mark = false;
  if (!tally::DetectTextFileEncoding(path, code, mark)) {
    std::cerr << "tallybench: cannot read '" << path << "'\n";
    return 1;
  }
  bool ok = true;
  const std::string text = tally::DecodeTextFile(path, code, &ok);
  if (!ok) {
    std::cerr << "tallybench: cannot read '" << path << "'\n";
    return 1;
  }
  const int lineBreak = tally::DetectLineBreak(text);
  std::cout << code << '\t' << tally::CodePageToShortNameBOM(code, mark) << '\t' << lineBreak << '\t'
            << tally::LineBreakToShortName(lineBreak) << '\n';
  return 0;
}

// CODE is a number or any name ParseCodePage knows ("UTF-16 LE", "WIN-1252").
int ParseCodeArgument(const std::string& s) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (!s.empty() && end && *end == '\0') return static_cast<int>(v);
  return tally::ParseCodePage(s);
}

int RunConvert(const Args& args) {
  if (args.size() != 3 && args.size() != 4) return Usage(kConvertSynopsis);
  bool bom = false;
  if (args.size() == 4) {
    if (args[2] != "--bom") return Usage(kConvertSynopsis);
    bom = true;
  }
  const std::string& in = args[0];
  const std::string& out = args.back();
  const int code = ParseCodeArgument(args[1]);
  if (!Exists(in)) return 1;
  bool ok = true;
  const std::string text = tally::ReadTextFile(in, &ok);
  if (!ok) {
    std::cerr << "tallybench: cannot read '" << in << "'\n";
    return 1;
  }
  if (!tally::WriteTextFile(text, out, code, bom, false)) {
    std::cerr << "tallybench: cannot write '" << out << "'\n";
    return 1;
  }
  std::cout << "wrote " << out << " as " << code << ' ' << tally::CodePageToDisplayName(code, true)
            << (bom ? " with mark" : "") << '\n';
  return 0;
}

// Prints encoding, line break, lines, chars and words, tab-separated; exit
// code 1 when the file was not read as text.
int RunTextInfo(const Args& args) {
  if (args.empty()) return Usage(kTextInfoSynopsis);
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--scalar") {
      tally::SetTextInfoVectorPathEnabled(false);
    } else if (args[i] == "--no-avx512") {
      tally::SetTextInfoAvx512Enabled(false);
    } else {
      return Usage(kTextInfoSynopsis);
    }
  }
  if (!Exists(args[0])) return 1;
  tally::TTextInfo info;
  const bool ok = info.ReadFromFile(args[0]);
  std::cout << info.Encoding() << '\t' << info.LineBreak() << '\t' << info.LineCount() << '\t' << info.CharCount()
            << '\t' << info.WordCount() << '\n';
  return ok ? 0 : 1;
}

}  // namespace

TALLYBENCH_COMMAND("textinfo", kTextInfoSynopsis, RunTextInfo);
TALLYBENCH_COMMAND("detect", kDetectSynopsis, RunDetect);
TALLYBENCH_COMMAND("convert", kConvertSynopsis, RunConvert);

}  // namespace tallybench
