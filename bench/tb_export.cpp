// tallybench export: builds a file list from a folder the way the folder
// button does, reads what the chosen columns need to the end, and prints
// one of the list's outputs. "table" is the export table itself, the cells
// every output starts from: one line per row, cells separated by tabs, the
// captions first unless --no-header. Columns are named by their ids
// ("name", "size", "image_width", "checksum_md5" ...). Readers this build
// lacks leave their columns at the values records have before reading.
#include "tallybench.h"

#include "core/QKLBasic.h"
#include "filelist/FileListColumnIds.h"
#include "filelist/FileListReaderDispatch.h"
#include "filelist/FileListView.h"

#include <iostream>
#include <memory>
#include <string>

namespace tallybench {

namespace {

constexpr const char* kExportSynopsis =
    "export DIR --columns ID[,ID...] [--format table] [--recursive] [--no-header]";

// A cell on one line: tabs and line breaks inside it would split the row,
// so every character below 32 becomes a blank.
void WriteCell(std::ostream& AOut, const std::string& ACell) {
  for (char c : ACell) AOut.put(static_cast<unsigned char>(c) < 32 ? ' ' : c);
}

int RunExport(const Args& args) {
  std::string folder, columnList, format = "table";
  bool recursive = false, header = true;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "--recursive") {
      recursive = true;
    } else if (a == "--no-header") {
      header = false;
    } else if ((a == "--columns" || a == "--format") && k + 1 < args.size()) {
      (a == "--columns" ? columnList : format) = args[++k];
    } else if (a.empty() || a[0] == '-' || !folder.empty()) {
      return Usage(kExportSynopsis);
    } else {
      folder = a;
    }
  }
  if (folder.empty() || columnList.empty()) return Usage(kExportSynopsis);
  if (format != "table") {
    std::cerr << "tallybench export: unknown format '" << format << "' (known: table)\n";
    return kExitUsage;
  }

  tally::TFileListViewColumnTypeIndexRecArr columns;
  for (const std::string& id : tally::SplitText(",", columnList)) {
    tally::TFileListViewColumnType kind = tally::flvColNone;
    int32_t custom = 0;
    if (!tally::ColumnIdToType(id, kind, custom)) {
      std::cerr << "tallybench export: unknown column id '" << id << "'\n";
      return kExitUsage;
    }
    columns.push_back({kind, custom});
  }

  tally::TFileListView list;
  list.SetShowFileSearchProgressDialog(false);
  list.SetSearchSubDirectories(recursive);
  // Every reader run completes inside the start step that launches it, so
  // the list is fully read when adding returns.
  list.SetReaderDispatcher(std::make_shared<tally::TFileListInlineDispatcher>());
  list.SetColumnsByTypeAndId(columns);  // the checksum reader reads the shown columns
  list.UpdateReadOutFlags();
  list.SetExportColumns(columns);
  // The three file dates are taken while adding, and only when asked for.
  for (const tally::TFileListViewColumnTypeIndexRec& column : columns) {
    if (column.ColumnType == tally::flvColDateModified ||
        column.ColumnType == tally::flvColDateCreated ||
        column.ColumnType == tally::flvColDateAccessed) {
      list.SetReadOutDates(true);
    }
  }
  list.AddFolder(folder);

  tally::TStrArray2D table;
  list.GetExportTable(header, table, true);
  for (const tally::TStrArray& row : table) {
    for (size_t j = 0; j < row.size(); ++j) {
      if (j > 0) std::cout.put('\t');
      WriteCell(std::cout, row[j]);
    }
    std::cout.put('\n');
  }
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("export", kExportSynopsis, RunExport);

}  // namespace tallybench
