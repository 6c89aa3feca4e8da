// libFuzzer harness of path-list import: each input is a path-list file
// (an in-memory file), imported into a fresh file list. Lines may name the
// files of a small fixed folder the harness makes under /tmp: two files, a
// folder and a path-list file that names itself and a file, so nesting and
// the self-reference guard are reached. Each line adds at most the item it
// names and what the nested list adds, so the list holds at most three
// items per line.
//
// Run e.g. build-fuzz/tests/fuzz_pathlist -dict=tests/fuzz/pathlist.dict -max_total_time=60 CORPUS

#include "FuzzInput.h"

#include "filelist/FileListView.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tally;

namespace {

constexpr const char* kFolder = "/tmp/tally-fuzz-pathlist";

// Writes the file unless it exists (parallel runs share the folder).
void MakeFile(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return;
  if (::write(fd, text.data(), text.size()) < 0) std::perror("write");
  ::close(fd);
}

struct Folder {
  Folder() {
    const std::string root = kFolder;
    ::mkdir(root.c_str(), 0700);
    ::mkdir((root + "/sub").c_str(), 0700);
    MakeFile(root + "/a.txt", "a\n");
    MakeFile(root + "/b c.csv", "b\n");
    MakeFile(root + "/list.filelist", root + "/a.txt\r\n" + root + "/list.filelist\r\n" + root + "/sub\r\n");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  static fuzzinput::MemFile file("pathlist");
  if (!file.Valid() || !file.Set(data, size)) return 0;
  TFileListViewEnvironment environment;
  TFileListView list(environment);
  if (!list.ImportFileList(file.Path(), size % 2 == 0)) return 0;
  // An upper bound of the lines in any encoding: every byte that is or
  // may carry a break the splitter knows (CR, LF, VT, FF, NL, NEL; LS and
  // PS by their UTF-8 lead byte and their low UTF-16 byte).
  size_t lines = 1;
  for (size_t k = 0; k < size; ++k) {
    const uint8_t c = data[k];
    lines += c == 0x0A || c == 0x0D || c == 0x0B || c == 0x0C || c == 0x15 || c == 0x85 || c == 0xE2 ||
             c == 0x28 || c == 0x29;
  }
  if (static_cast<size_t>(list.GetFileCount()) > 3 * lines) std::abort();
  return 0;
}
