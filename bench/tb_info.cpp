// tallybench info: the properties the readers find in one file, as
// key=value lines, for comparison with other tools.
//   tallybench info FILE
// Each section below runs one reader and prints its keys only when that
// reader recognised the file, so a picture prints no text keys and a text
// file no picture keys. A new reader adds one section function and one line
// in kSections; keys are lower case and stay stable, since scripts compare
// them.
#include "tallybench.h"

#include "fileinfo/QKLImageInfo.h"

#include <sys/stat.h>

#include <iostream>
#include <string>

namespace tallybench {

namespace {

constexpr const char* kInfoSynopsis = "info FILE";

using InfoSection = void (*)(const std::string& file, std::ostream& out);

// Picture headers: printed for every file whose image format was recognised.
// aspect is the reduced ratio with the larger number first ("16:9"),
// empty while a side is below 1.
void ImageSection(const std::string& file, std::ostream& out) {
  tally::TImageInfo info;
  info.ReadFromFile(file);
  if (info.Format() == tally::iifUnknow) return;
  out << "width=" << info.Width() << '\n'
      << "height=" << info.Height() << '\n'
      << "colordepth=" << info.ColorDepth() << '\n'
      << "resx=" << info.ResolutionX() << '\n'
      << "resy=" << info.ResolutionY() << '\n'
      << "resunit=" << info.ResolutionUnit() << '\n'
      << "images=" << info.ImageCount() << '\n'
      << "aspect=" << info.AspectRatioStr() << '\n';
}

constexpr InfoSection kSections[] = {
    &ImageSection,
};

int RunInfo(const Args& args) {
  if (args.size() != 1) return Usage(kInfoSynopsis);
  const std::string& file = args[0];
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::cerr << "tallybench: no such file '" << file << "'\n";
    return 1;
  }
  for (InfoSection section : kSections) section(file, std::cout);
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("info", kInfoSynopsis, RunInfo);

}  // namespace tallybench
