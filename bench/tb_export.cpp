// tallybench export: builds a file list from a folder the way the folder
// button does, reads what the chosen columns need to the end, and prints
// one of the list's outputs. "table" is the export table itself, the cells
// every output starts from: one line per row, cells separated by tabs, the
// captions first unless --no-header. "txt", "csv" and "html" are the
// list's text outputs with its default export options (--no-header switches
// their caption rows off), on standard output or with --out in that file
// (UTF-8, no byte-order mark, replaced atomically); the spreadsheet, picture
// and print formats write the file --out names. --group names up to three
// columns whose values group the output. Columns
// are named by their ids ("name", "size", "image_width", "checksum_md5" ...).
// Readers this build lacks leave their columns at the values records have
// before reading.
#include "tallybench.h"

#include "core/QKLBasic.h"
#include "core/QKLPlatform.h"
#include "core/QKLTextFiles.h"
#include "filelist/FileListColumnIds.h"
#include "filelist/FileListReaderDispatch.h"
#include "filelist/FileListView.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace tallybench {

namespace {

constexpr const char* kExportSynopsis =
    "export DIR --columns ID[,ID...] [--format table] [--recursive] [--no-header]"
    " [--format txt|csv|html [--out FILE]] [--format xlsx|ods|dif|png|jpg|bmp|pdf --out FILE]"
    " [--group ID[,ID[,ID]]] [--memory]";

// UTF-8 for the text outputs.
constexpr int kUtf8CodePage = 65001;

// The list's text kind of a text format; -1 for any other format.
int32_t TextKindOfFormat(const std::string& AFormat) {
  if (AFormat == "txt") return tally::TFileListView::kExportTextTXT;
  if (AFormat == "csv") return tally::TFileListView::kExportTextCSV;
  if (AFormat == "html") return tally::TFileListView::kExportTextHTML;
  return -1;
}

// A cell on one line: tabs and line breaks inside it would split the row,
// so every character below 32 becomes a blank.
void WriteCell(std::ostream& AOut, const std::string& ACell) {
  for (char c : ACell) AOut.put(static_cast<unsigned char>(c) < 32 ? ' ' : c);
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when unknown.
long StatusKiB(const std::string& AKey) {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == AKey + ":") {
      status >> value;
      return value;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

// --memory: the resident size once the list is built, then (the kernel's
// peak set back to it) the peak while the output is written, and the time
// that took.
class TExportMemoryReport {
 public:
  explicit TExportMemoryReport(bool AOn) : on_(AOn) {}
  void ListBuilt() {
    if (!on_) return;
    listKiB_ = StatusKiB("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = std::chrono::steady_clock::now();
  }
  void OutputWritten() const {
    if (!on_) return;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
    std::cerr << "list_rss_kib\t" << listKiB_ << "\n"
              << "export_peak_kib\t" << StatusKiB("VmHWM") << "\n"
              << "export_seconds\t" << took.count() << "\n";
  }

 private:
  bool on_;
  long listKiB_ = 0;
  std::chrono::steady_clock::time_point start_;
};

// File targets: spreadsheets, pictures and the print layout as a PDF.
bool IsFileTargetFormat(const std::string& AFormat) {
  return AFormat == "xlsx" || AFormat == "ods" || AFormat == "dif" || AFormat == "png" ||
         AFormat == "jpg" || AFormat == "bmp" || AFormat == "pdf";
}

// Writes the list to AOut in a file target format; the exit code.
int WriteFileTarget(const tally::TFileListView& AList, const std::string& AFormat,
                    const std::string& AOut) {
  // Pictures and pages measure text, which needs a GUI application; a
  // command-line run draws off screen.
  static int argc = 1;
  static char name[] = "tallybench";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QGuiApplication> app;
  if (QCoreApplication::instance() == nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  bool ok = false;
  int error = 0;
  if (AFormat == "xlsx") {
    ok = AList.SaveAsXLSX(AOut, &error);
  } else if (AFormat == "ods") {
    ok = AList.SaveAsODS(AOut, &error);
  } else if (AFormat == "dif") {
    ok = AList.SaveAsDIF(AOut, &error);
  } else if (AFormat == "png") {
    ok = AList.SaveAsPNG(AOut);
  } else if (AFormat == "jpg") {
    ok = AList.SaveAsJPG(AOut);
  } else if (AFormat == "bmp") {
    ok = AList.SaveAsBMP(AOut);
  } else if (AFormat == "pdf") {
    ok = AList.PrintListToPDF(AOut, AList.FileListTitle());
  }
  if (!ok) {
    std::cerr << "tallybench export: writing '" << AOut << "' as " << AFormat << " failed";
    if (error != 0) std::cerr << ": " << tally::SystemErrorText(error);
    std::cerr << "\n";
    return 1;
  }
  return 0;
}

int RunExport(const Args& args) {
  std::string folder, columnList, format = "table", out, groupList;
  bool recursive = false, header = true, memory = false;
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "--recursive") {
      recursive = true;
    } else if (a == "--no-header") {
      header = false;
    } else if (a == "--memory") {
      memory = true;
    } else if (a == "--out" && k + 1 < args.size()) {
      out = args[++k];
    } else if ((a == "--columns" || a == "--format" || a == "--group") && k + 1 < args.size()) {
      std::string& target = a == "--columns" ? columnList : a == "--format" ? format : groupList;
      target = args[++k];
    } else if (a.empty() || a[0] == '-' || !folder.empty()) {
      return Usage(kExportSynopsis);
    } else {
      folder = a;
    }
  }
  if (folder.empty() || columnList.empty()) return Usage(kExportSynopsis);
  if (IsFileTargetFormat(format) && out.empty()) return Usage(kExportSynopsis);
  const int32_t textKind = TextKindOfFormat(format);
  if (format != "table" && textKind < 0 && !IsFileTargetFormat(format)) {
    std::cerr << "tallybench export: unknown format '" << format
              << "' (known: table, txt, csv, html, xlsx, ods, dif, png, jpg, bmp, pdf)\n";
    return kExitUsage;
  }
  tally::TStrArray groupIds;
  if (!groupList.empty()) {
    groupIds = tally::SplitText(",", groupList);
    if (groupIds.size() > tally::TFileListView::kMaxExportGroupColumns) {
      std::cerr << "tallybench export: at most " << tally::TFileListView::kMaxExportGroupColumns
                << " group columns\n";
      return kExitUsage;
    }
    for (const std::string& id : groupIds) {
      tally::TFileListViewColumnType kind = tally::flvColNone;
      int32_t custom = 0;
      if (!tally::ColumnIdToType(id, kind, custom)) {
        std::cerr << "tallybench export: unknown group column id '" << id << "'\n";
        return kExitUsage;
      }
    }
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
  // No language is applied here: the words of titles and totals lines that
  // only a language fills in get their English forms.
  tally::TFileListViewStrRes& words = list.StrRes();
  if (words.FileListTitle.empty()) words.FileListTitle = "File List";
  if (words.File.empty()) words.File = "File";
  if (words.Files.empty()) words.Files = "Files";
  if (words.Line.empty()) words.Line = "Line";
  if (words.Lines.empty()) words.Lines = "Lines";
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
  if (!groupIds.empty()) {
    groupIds.resize(tally::TFileListView::kMaxExportGroupColumns);
    list.SetExportGroupColumns(groupIds[0], groupIds[1], groupIds[2]);
    list.SetExportGrouping(true);
  }
  TExportMemoryReport report(memory);
  report.ListBuilt();
  if (IsFileTargetFormat(format)) {
    const int rc = WriteFileTarget(list, format, out);
    report.OutputWritten();
    return rc;
  }

  if (textKind >= 0) {
    list.ExportFormat().ColumnHeaders = header;
    int error = 0;
    if (out.empty()) {
      list.WriteExportText(textKind, [](std::string_view APiece) {
        std::cout.write(APiece.data(), static_cast<std::streamsize>(APiece.size()));
        return static_cast<bool>(std::cout);
      });
    } else if (!list.SaveExportText(textKind, out, kUtf8CodePage, false, &error)) {
      std::cerr << "tallybench export: cannot write '" << out << "': " << tally::SystemErrorText(error) << "\n";
      return 1;
    }
    report.OutputWritten();
    return 0;
  }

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
