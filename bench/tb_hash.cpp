// tallybench hash: the checksum text of a file, for comparison with other
// tools and for speed measurements.
//   tallybench hash ID FILE [--base N] [--portable]
//   tallybench hash ID1,ID2,... FILE [--base N] [--portable]
// One id prints the text of HashFileById; a list prints "ID TEXT" per id
// through the multi-digest path (one read of the file). --portable switches
// the processor's SHA and carry-less multiply paths off.

#include <cstdlib>
#include <iostream>

#include "fileinfo/QKLHash64Funcs.h"
#include "tallybench.h"

namespace {

constexpr const char* kSynopsis = "hash ID[,ID...] FILE [--base N] [--portable]";

bool ParseInt(const std::string& AText, int& AValue) {
  if (AText.empty()) return false;
  char* End = nullptr;
  const long V = std::strtol(AText.c_str(), &End, 10);
  if (*End != '\0' || V < -2147483647L || V > 2147483647L) return false;
  AValue = static_cast<int>(V);
  return true;
}

int RunHash(const tallybench::Args& AArgs) {
  std::vector<std::string> Positional;
  int Base = tally::kHashBaseHex;
  for (size_t I = 0; I < AArgs.size(); ++I) {
    if (AArgs[I] == "--base") {
      if (I + 1 >= AArgs.size() || !ParseInt(AArgs[I + 1], Base)) return tallybench::Usage(kSynopsis);
      ++I;
    } else if (AArgs[I] == "--portable") {
      tally::SetHashAccelerationEnabled(false);
    } else {
      Positional.push_back(AArgs[I]);
    }
  }
  if (Positional.size() != 2) return tallybench::Usage(kSynopsis);
  std::vector<int32_t> Ids;
  for (const std::string& Piece : tally::SplitString(Positional[0], ',')) {
    int Id = 0;
    if (!ParseInt(Piece, Id)) return tallybench::Usage(kSynopsis);
    Ids.push_back(Id);
  }
  const std::string& File = Positional[1];
  if (Ids.size() == 1) {
    std::cout << tally::HashFileById(File, Ids[0], Base) << "\n";
    return 0;
  }
  const std::vector<std::string> Texts = tally::HashFileByIds(File, Ids, Base);
  for (size_t I = 0; I < Ids.size(); ++I) std::cout << Ids[I] << " " << Texts[I] << "\n";
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("hash", kSynopsis, RunHash);
