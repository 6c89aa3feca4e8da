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
// --columns shows the columns of the ids given (separated by commas) and
// reads what they need to the end; --remove-all-and-again then removes
// every item and adds the folder once more, printing the resident memory
// after the first add, after the removal (its anonymous and file parts and
// the threads) and the peak of each add.
#include "tallybench.h"

#include "core/QKLBasic.h"
#include "core/QKLDocINI.h"
#include "filelist/FileListColumnIds.h"
#include "filelist/FileListReaderDispatch.h"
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
    "[--settings-in INI] [--settings-out INI] [--columns ID[,ID...]] [--remove-all-and-again]";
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

// The resident set split into anonymous memory (heap, stacks, mapped
// blocks) and pages of mapped files (the program's code), in KiB, and the
// threads of the process.
struct ResidentParts {
  long Anon = 0;
  long File = 0;
  long Threads = 0;
};

ResidentParts ReadResidentParts() {
  ResidentParts parts;
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "RssAnon:") status >> parts.Anon;
    if (key == "RssFile:") status >> parts.File;
    if (key == "Threads:") status >> parts.Threads;
    status.ignore(1 << 10, '\n');
  }
  return parts;
}

// Starts a new peak: the kernel's high-water mark of the resident set is
// set to the current size. False where the system does not offer it.
bool ResetPeakMemory() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  refs.flush();
  return static_cast<bool>(refs);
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
  std::string importList, exportList, settingsIn, settingsOut, columnList;
  bool removeAllAndAgain = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string* value = a == "--import-list"    ? &importList
                         : a == "--export-list"  ? &exportList
                         : a == "--settings-in"  ? &settingsIn
                         : a == "--settings-out" ? &settingsOut
                         : a == "--columns"      ? &columnList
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
    } else if (a == "--remove-all-and-again") {
      removeAllAndAgain = true;
    } else if (a.empty() || a[0] == '-' || !folder.empty()) {
      return Usage(kAddSynopsis);
    } else {
      folder = a;
    }
  }
  if (folder.empty()) return Usage(kAddSynopsis);

  long rssBefore = 0, peakBefore = 0;
  ReadMemory(rssBefore, peakBefore);
  const ResidentParts emptyParts = ReadResidentParts();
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
  if (!columnList.empty()) {
    tally::TFileListViewColumnTypeIndexRecArr columns;
    for (const std::string& id : tally::SplitText(",", columnList)) {
      tally::TFileListViewColumnType kind = tally::flvColNone;
      int32_t custom = 0;
      if (!tally::ColumnIdToType(id, kind, custom)) {
        std::cerr << "tallybench add: unknown column id '" << id << "'\n";
        return kExitUsage;
      }
      columns.push_back({kind, custom});
      if (kind == tally::flvColDateModified || kind == tally::flvColDateCreated ||
          kind == tally::flvColDateAccessed) {
        list.SetReadOutDates(true);
      }
    }
    // Every reader run completes inside the start step that launches it.
    list.SetReaderDispatcher(std::make_shared<tally::TFileListInlineDispatcher>());
    list.SetColumnsByTypeAndId(columns);
    list.UpdateReadOutFlags();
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
  if (removeAllAndAgain) {
    const auto removeStart = std::chrono::steady_clock::now();
    list.RemoveAll();
    const double removeSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - removeStart).count();
    long rssRemoved = 0, peakIgnored = 0;
    ReadMemory(rssRemoved, peakIgnored);
    const size_t heapRemoved = HeapInUse();
    const ResidentParts removedParts = ReadResidentParts();
    const bool peakReset = ResetPeakMemory();
    list.AddFolder(folder);
    long rssAgain = 0, peakAgain = 0;
    ReadMemory(rssAgain, peakAgain);
    std::cout << "rss_empty_kib\t" << rssBefore << "\nrss_added_kib\t" << rss
              << "\nremove_all_seconds\t" << removeSeconds << "\nrss_after_remove_all_kib\t" << rssRemoved
              << "\nrss_anon_empty_kib\t" << emptyParts.Anon << "\nrss_file_empty_kib\t" << emptyParts.File
              << "\nrss_anon_after_remove_all_kib\t" << removedParts.Anon
              << "\nrss_file_after_remove_all_kib\t" << removedParts.File
              << "\nthreads_after_remove_all\t" << removedParts.Threads
              << "\nheap_after_remove_all_kib\t" << heapRemoved / 1024 << "\nheap_empty_kib\t" << heapBefore / 1024
              << "\nitems_again\t" << list.GetFileCount() << "\nrss_again_kib\t" << rssAgain
              << "\npeak_again_kib\t" << (peakReset ? std::to_string(peakAgain) : std::string("unknown"))
              << '\n';
  }
  return items > 0 ? 0 : 1;
}

}  // namespace

TALLYBENCH_COMMAND("add", kAddSynopsis, RunAdd);

}  // namespace tallybench
