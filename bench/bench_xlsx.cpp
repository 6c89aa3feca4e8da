// The XLSX writer against libxlsxwriter on the same generated table of
// 100,000 rows by 10 columns of mixed text and numbers, both deflating at
// zlib's default level 6. libxlsxwriter runs twice: in its default mode
// (shared strings, cells kept in memory) and in its constant-memory mode
// (inline strings, rows streamed), the mode closest to ours. Each benchmark
// reports the file size as the counter "bytes" and, as "peak_KiB", how far
// the resident set rose above what it was before the writer started (the
// kernel's peak is reset before each save, so the table both sides hold and
// the copy ours is handed do not count). Whole-process peaks come from
// running one benchmark per process under /usr/bin/time. BM_TallyXLSXRows
// takes the same cells from a row source that makes each row when it is
// asked for (twice: once for the widths), as the file list's export does,
// so it holds no table at all.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DocBenchTable.h"
#include "core/QKLDocXLSXMinimal.h"

#ifdef TALLY_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

constexpr size_t kRows = 100000;
constexpr size_t kColumns = 10;

const tally::TStrArray2D& Table() {
  static const tally::TStrArray2D table = tallybench::GeneratedTable(kRows, kColumns, true);
  return table;
}

std::string OutPath(const char* name) {
  static QTemporaryDir dir;
  return dir.path().toStdString() + "/" + name;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when unknown.
double StatusKiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, key.size() + 1, key + ":") == 0) return std::strtod(line.c_str() + key.size() + 1, nullptr);
  return 0;
}

// Starts a measurement of the resident set's peak: the kernel's peak is set
// back to what is resident now.
double StartPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKiB("VmRSS");
}

void NotePeak(benchmark::State& state, double base, double& worst) {
  worst = std::max(worst, StatusKiB("VmHWM") - base);
  state.counters["peak_KiB"] = worst;
}

void SetFileSize(benchmark::State& state, const std::string& path) {
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
}

void BM_TallyXLSX(benchmark::State& state) {
  const std::string path = OutPath("tally.xlsx");
  double worst = 0;
  for (auto _ : state) {
    tally::TDocXLSXMinimal doc;
    doc.SetDynamicColumnWidth(true);
    tallybench::GeneratedSpecification(doc.ColumnSpecifications(), kColumns);
    state.PauseTiming();
    // The writer owns its data: the table is made for it (not timed), so
    // that the process holds one table, as libxlsxwriter's does.
    doc.SetData(tallybench::GeneratedTable(kRows, kColumns, true));
    const double base = StartPeak();
    state.ResumeTiming();
    if (!doc.SaveToFile(path)) state.SkipWithError("save failed");
    NotePeak(state, base, worst);
  }
  SetFileSize(state, path);
}
BENCHMARK(BM_TallyXLSX)->Unit(benchmark::kMillisecond)->Iterations(5);

// The generated table, one row at a time.
class TGeneratedRows : public tally::TSpreadsheetRowSource {
 public:
  size_t RowCount() const override { return kRows + 1; }
  size_t ColumnCount() const override { return kColumns; }
  bool ForEachRow(const tally::TSpreadsheetRowVisitor& AVisit) const override {
    tally::TStrArray row(kColumns);
    for (size_t c = 0; c < kColumns; ++c) row[c] = "Column " + std::to_string(c + 1);
    if (!AVisit(row)) return false;
    for (size_t r = 0; r < kRows; ++r) {
      for (size_t c = 0; c < kColumns; ++c) row[c] = tallybench::GeneratedCell(r, c);
      if (!AVisit(row)) return false;
    }
    return true;
  }
};

void BM_TallyXLSXRows(benchmark::State& state) {
  const std::string path = OutPath("tally-rows.xlsx");
  const TGeneratedRows rows;
  double worst = 0;
  for (auto _ : state) {
    tally::TDocXLSXMinimal doc;
    doc.SetDynamicColumnWidth(true);
    tallybench::GeneratedSpecification(doc.ColumnSpecifications(), kColumns);
    doc.SetRowSource(&rows);
    const double base = StartPeak();
    if (!doc.SaveToFile(path)) state.SkipWithError("save failed");
    NotePeak(state, base, worst);
  }
  SetFileSize(state, path);
}
BENCHMARK(BM_TallyXLSXRows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

#ifdef TALLY_HAVE_XLSXWRITER

// The numbers as doubles, converted before timing so libxlsxwriter gets its
// input the way it wants it.
const std::vector<std::vector<double>>& Numbers() {
  static const std::vector<std::vector<double>> numbers = [] {
    std::vector<std::vector<double>> n(Table().size(), std::vector<double>(kColumns, 0));
    for (size_t r = 1; r < Table().size(); ++r)
      for (size_t c = 0; c < kColumns; ++c)
        if (tallybench::IsNumberColumn(c)) n[r][c] = std::strtod(Table()[r][c].c_str(), nullptr);
    return n;
  }();
  return numbers;
}

void WriteWithLibXlsxWriter(benchmark::State& state, const std::string& path, bool constantMemory) {
  lxw_workbook_options options = {};
  options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* right = workbook_add_format(workbook);
  format_set_align(right, LXW_ALIGN_RIGHT);
  const auto& table = Table();
  const auto& numbers = Numbers();
  for (size_t r = 0; r < table.size(); ++r)
    for (size_t c = 0; c < kColumns; ++c) {
      if (r > 0 && tallybench::IsNumberColumn(c))
        worksheet_write_number(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), numbers[r][c], right);
      else
        worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), table[r][c].c_str(),
                               nullptr);
    }
  if (workbook_close(workbook) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
}

void BM_LibXlsxWriter(benchmark::State& state) {
  const std::string path = OutPath("libxlsxwriter.xlsx");
  Numbers();
  double worst = 0;
  for (auto _ : state) {
    const double base = StartPeak();
    WriteWithLibXlsxWriter(state, path, false);
    NotePeak(state, base, worst);
  }
  SetFileSize(state, path);
}
BENCHMARK(BM_LibXlsxWriter)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LibXlsxWriterConstantMemory(benchmark::State& state) {
  const std::string path = OutPath("libxlsxwriter-cm.xlsx");
  Numbers();
  double worst = 0;
  for (auto _ : state) {
    const double base = StartPeak();
    WriteWithLibXlsxWriter(state, path, true);
    NotePeak(state, base, worst);
  }
  SetFileSize(state, path);
}
BENCHMARK(BM_LibXlsxWriterConstantMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

#endif

}  // namespace
