// tallybench add: adds a folder to a file list the way the folder button
// does (search, admission rules, items and their records, finish step) and
// prints how many items it holds, how long it took and what the process
// used: items per second, the peak resident memory per item and the heap
// the list holds per item once adding is done, so that adding can be
// checked for linear time and for its memory. Duplicates are off unless --allow-duplicates;
// --twice adds the folder a second time (every entry is then a duplicate).
// The list's own routines around it: --settings-in loads the "filelist"
// section of an INI file first, --import-list reads a path-list file after
// the folder (a refused list exits with 1 and one line on standard error),
// --export-list writes the list and prints how many paths it left out, and
// --settings-out saves the section (with widths) at the end.
#include "tallybench.h"

#include "core/QKLDocINI.h"
#include "filelist/FileListView.h"

#include <malloc.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

namespace tallybench {

namespace {

constexpr const char* kAddSynopsis =
    "add DIR [--allow-duplicates] [--twice] [--hidden] [--import-list F] [--export-list F] "
    "[--settings-in INI] [--settings-out INI]";
constexpr const char* kSettingsSection = "filelist";

// Resident set size (current and peak) of this process in KiB; 0 when the
// system does not say.
void ReadMemory(long& current, long& peak) {
  current = peak = 0;
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") status >> current;
    if (key == "VmHWM:") status >> peak;
    status.ignore(1 << 10, '\n');
  }
}

// Bytes in use on the heap, mmapped blocks and the list's own large arrays
// included.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + tally::LargeArrayBytesMapped();
}

int RunAdd(const Args& args) {
  std::string folder;
  bool duplicates = false, twice = false, hidden = false;
  std::string importList, exportList, settingsIn, settingsOut;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string* value = a == "--import-list"    ? &importList
                         : a == "--export-list"  ? &exportList
                         : a == "--settings-in"  ? &settingsIn
                         : a == "--settings-out" ? &settingsOut
                                                 : nullptr;
    if (value != nullptr) {
      if (i + 1 >= args.size() || args[i + 1].empty()) return Usage(kAddSynopsis);
      *value = args[++i];
    } else if (a == "--allow-duplicates") {
      duplicates = true;
    } else if (a == "--twice") {
      twice = true;
    } else if (a == "--hidden") {
      hidden = true;
    } else if (a.empty() || a[0] == '-' || !folder.empty()) {
      return Usage(kAddSynopsis);
    } else {
      folder = a;
    }
  }
  if (folder.empty()) return Usage(kAddSynopsis);

  long rssBefore = 0, peakBefore = 0;
  ReadMemory(rssBefore, peakBefore);
  const size_t heapBefore = HeapInUse();
  tally::TFileListView list;
  list.SetAllowDublicates(duplicates);
  list.SetAddHiddenFiles(hidden);
  list.SetShowFileSearchProgressDialog(false);
  if (!settingsIn.empty()) {
    tally::TDocINI ini;
    if (!ini.LoadFromFile(settingsIn)) {
      std::cerr << "tallybench add: cannot read settings " << settingsIn << '\n';
      return 1;
    }
    list.LoadFromINI(ini, kSettingsSection);
  }

  const auto start = std::chrono::steady_clock::now();
  list.AddFolder(folder);
  if (twice) list.AddFolder(folder);
  if (!importList.empty() && !list.ImportFileList(importList, true)) {
    std::cerr << "tallybench add: cannot import path list " << importList << '\n';
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  int32_t skipped = 0;
  if (!exportList.empty() && !list.ExportFileList(exportList, skipped)) {
    std::cerr << "tallybench add: cannot write path list " << exportList << '\n';
    return 1;
  }
  if (!settingsOut.empty()) {
    tally::TDocINI ini;
    ini.LoadFromFile(settingsOut);  // other sections of an existing file stay
    list.SaveToINI(ini, true, kSettingsSection);
    if (!ini.SaveToFile(settingsOut)) {
      std::cerr << "tallybench add: cannot write settings " << settingsOut << '\n';
      return 1;
    }
  }

  long rss = 0, peak = 0;
  ReadMemory(rss, peak);
  const size_t heap = HeapInUse();
  const int32_t items = list.GetFileCount();
  std::cout << "items\t" << items << "\nseconds\t" << seconds << "\nitems_per_second\t"
            << (seconds > 0 ? items / seconds : 0) << "\npeak_rss_kib\t" << peak
            << "\nbytes_per_item\t"
            << (items > 0 ? static_cast<double>(peak - rssBefore) * 1024.0 / items : 0)
            << "\nheap_bytes_per_item\t"
            << (items > 0 ? static_cast<double>(heap - heapBefore) / items : 0) << '\n';
  if (!exportList.empty()) std::cout << "skipped\t" << skipped << '\n';
  return items > 0 ? 0 : 1;
}

}  // namespace

TALLYBENCH_COMMAND("add", kAddSynopsis, RunAdd);

}  // namespace tallybench
