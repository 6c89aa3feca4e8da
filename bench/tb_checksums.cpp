// tallybench checksums: the file list's whole road of reading checksums,
// without a window. Adds DIR's files (subfolders included, hidden entries
// not) to a list core with the chosen checksum columns shown and checksum
// reading on, lets the finish step start the checksum reader on its own
// thread, runs a Qt event loop for the hand-overs until the list reports
// reading done, then prints "path<TAB>digest<TAB>digest..." per file, sorted
// by path, digests in the order of --algos.
//   tallybench checksums DIR [--algos md5,crc32,crc32b,sha1,sha224,sha256,sha384,sha512]
#include "tallybench.h"

#include "filelist/FileListView.h"

#include <QCoreApplication>

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace tallybench {

namespace {

constexpr const char* kChecksumsSynopsis =
    "checksums DIR [--algos md5,crc32,crc32b,sha1,sha224,sha256,sha384,sha512]";

const std::pair<const char*, tally::TFileListViewColumnType> kAlgoColumns[] = {
    {"md5", tally::flvColCheckSumMD5},       {"crc32", tally::flvColCheckSumCRC32},
    {"crc32b", tally::flvColCheckSumCRC32B}, {"sha1", tally::flvColCheckSumSHA1},
    {"sha224", tally::flvColCheckSumSHA2_224}, {"sha256", tally::flvColCheckSumSHA2_256},
    {"sha384", tally::flvColCheckSumSHA2_384}, {"sha512", tally::flvColCheckSumSHA2_512},
};

bool ParseAlgos(const std::string& AText, std::vector<tally::TFileListViewColumnType>& AColumns) {
  std::vector<std::string> names;
  for (size_t from = 0;;) {
    const size_t comma = AText.find(',', from);
    names.push_back(AText.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  for (const std::string& name : names) {
    const auto it = std::find_if(std::begin(kAlgoColumns), std::end(kAlgoColumns),
                                 [&](const auto& AEntry) { return name == AEntry.first; });
    if (it == std::end(kAlgoColumns)) return false;
    AColumns.push_back(it->second);
  }
  return !AColumns.empty();
}

int RunChecksums(const Args& args) {
  std::string folder;
  std::vector<tally::TFileListViewColumnType> columns;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--algos") {
      if (i + 1 >= args.size() || !ParseAlgos(args[i + 1], columns)) return Usage(kChecksumsSynopsis);
      ++i;
    } else if (args[i].empty() || args[i][0] == '-' || !folder.empty()) {
      return Usage(kChecksumsSynopsis);
    } else {
      folder = args[i];
    }
  }
  if (folder.empty()) return Usage(kChecksumsSynopsis);
  if (columns.empty()) columns.push_back(tally::flvColCheckSumMD5);

  int argc = 1;
  char name[] = "tallybench";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  tally::TFileListView list;
  list.SetShowFileSearchProgressDialog(false);
  tally::TFileListViewColumnTypeArr shown = {tally::flvColName};
  shown.insert(shown.end(), columns.begin(), columns.end());
  list.SetVisibleColumnTypes(shown);
  list.SetReadOutCheckSums(true);
  list.OnReadingOutDone = [](tally::TFileListView&) { QCoreApplication::quit(); };

  list.AddFile(folder, true);  // the finish step starts the checksum reader
  if (!list.IsReadingOutDone()) app.exec();

  std::vector<const tally::TFileListViewItem*> items;
  for (const tally::TFileListViewItem& item : list.FileItems()) items.push_back(&item);
  std::sort(items.begin(), items.end(),
            [](const auto* ALeft, const auto* ARight) { return ALeft->FullPath < ARight->FullPath; });
  for (const tally::TFileListViewItem* item : items) {
    std::cout << item->FullPath;
    const int32_t record = item->CheckSumInfoIndex;
    for (const tally::TFileListViewColumnType column : columns) {
      std::cout << '\t';
      if (record >= 0 && static_cast<size_t>(record) < list.CheckSumInfos().size()) {
        std::cout << list.CheckSumInfos()[static_cast<size_t>(record)]
                                         [static_cast<size_t>(column - tally::flvColCheckSumMD5)];
      }
    }
    std::cout << '\n';
  }
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("checksums", kChecksumsSynopsis, RunChecksums);

}  // namespace tallybench
