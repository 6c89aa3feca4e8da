// tallybench writexlsx / writeods / writedif: writes a generated table of
// mixed text and numbers through the document writers, so that the files
// can be opened in other programs and the writers timed on large tables.
#include "tallybench.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "DocBenchTable.h"
#include "core/QKLDocDIF.h"
#include "core/QKLDocODSMinimal.h"
#include "core/QKLDocXLSXMinimal.h"

namespace tallybench {

namespace {

constexpr const char* kXLSXSynopsis = "writexlsx ROWS COLS OUT";
constexpr const char* kODSSynopsis = "writeods ROWS COLS OUT";
constexpr const char* kDIFSynopsis = "writedif ROWS COLS OUT";
constexpr unsigned long kMaxCount = 100000000;  // guards against typing errors, not a format limit

bool ParseCount(const std::string& s, size_t& value) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(s.c_str(), &end, 10);
  if (s.empty() || !end || *end != '\0' || v > kMaxCount) return false;
  value = v;
  return true;
}

// Prints the size of the written file and the time spent in the writer.
int Report(bool ok, const std::string& out, std::chrono::steady_clock::duration spent,
           const std::string& error) {
  if (!ok) {
    std::cerr << "tallybench: cannot write '" << out << "'" << (error.empty() ? "" : ": " + error) << "\n";
    return 1;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(out, ec);
  std::cout << out << '\t' << size << " bytes\t"
            << std::chrono::duration_cast<std::chrono::milliseconds>(spent).count() << " ms\n";
  return 0;
}

template <typename Doc>
int RunZipped(const Args& args, const char* synopsis) {
  size_t rows = 0, cols = 0;
  if (args.size() != 3 || !ParseCount(args[0], rows) || !ParseCount(args[1], cols) || cols == 0)
    return Usage(synopsis);
  Doc doc;
  doc.SetDynamicColumnWidth(true);
  GeneratedSpecification(doc.ColumnSpecifications(), cols);
  doc.SetData(GeneratedTable(rows, cols, true));
  const auto start = std::chrono::steady_clock::now();
  const bool ok = doc.SaveToFile(args[2]);
  return Report(ok, args[2], std::chrono::steady_clock::now() - start, tally::ZipErrorToStr(doc.LastError()));
}

int RunXLSX(const Args& args) { return RunZipped<tally::TDocXLSXMinimal>(args, kXLSXSynopsis); }
int RunODS(const Args& args) { return RunZipped<tally::TDocODSMinimal>(args, kODSSynopsis); }

int RunDIF(const Args& args) {
  size_t rows = 0, cols = 0;
  if (args.size() != 3 || !ParseCount(args[0], rows) || !ParseCount(args[1], cols) || cols == 0)
    return Usage(kDIFSynopsis);
  tally::TDocDIF doc;
  doc.SetData(GeneratedTable(rows, cols, true));
  const auto start = std::chrono::steady_clock::now();
  const bool ok = doc.SaveToFile(args[2]);
  return Report(ok, args[2], std::chrono::steady_clock::now() - start, "");
}

}  // namespace

TALLYBENCH_COMMAND("writexlsx", kXLSXSynopsis, RunXLSX);
TALLYBENCH_COMMAND("writeods", kODSSynopsis, RunODS);
TALLYBENCH_COMMAND("writedif", kDIFSynopsis, RunDIF);

}  // namespace tallybench
