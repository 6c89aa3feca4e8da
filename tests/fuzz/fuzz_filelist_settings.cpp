// libFuzzer harness of the file list's settings section: each input is an
// INI text whose [filelist] section is loaded into a file list that allows
// column customization, then saved and loaded twice more. From the second
// save on the text must stay the same: what the list takes from a file it
// has written it writes back unchanged. (The first save may still differ:
// an extension part is trimmed before its "*" and "." are removed, so
// "*<control character>X" loses the control character one load later.)
//
// Run e.g. build-fuzz/tests/fuzz_filelist_settings -dict=tests/fuzz/ini.dict -max_total_time=60 CORPUS

#include "core/QKLDocINI.h"
#include "filelist/FileListView.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tally;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDocINI input;
  if (!input.LoadFromString(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  TFileListViewEnvironment environment;
  TFileListView list(environment);
  list.SetAllowColumnCustomization(true);
  list.LoadFromINI(input, "filelist");

  TDocINI first;
  list.SaveToINI(first, true, "filelist");
  list.LoadFromINI(first, "filelist");
  TDocINI second;
  list.SaveToINI(second, true, "filelist");
  const std::string savedAgain = second.SaveToString();
  list.LoadFromINI(second, "filelist");
  TDocINI third;
  list.SaveToINI(third, true, "filelist");
  if (third.SaveToString() != savedAgain) std::abort();
  return 0;
}
