#pragma once
// Helpers shared by the tests of the spreadsheet writers and the ZIP module:
// a temporary folder, a device that fails after N bytes, a listing of an
// archive through libzip (independent of our writer) and running an outside
// program such as the Debian Python with openpyxl or odfpy.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zip.h>

namespace tally::testing {

// A test with a private temporary folder, removed afterwards.
class DocWriterDir : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  QTemporaryDir dir_;
};

inline bool Has(const std::string& text, const std::string& snippet) {
  return text.find(snippet) != std::string::npos;
}

inline std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Takes the first `limit` bytes, then refuses every write.
class FailingDevice : public QIODevice {
 public:
  explicit FailingDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
  qint64 Written() const { return written_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 len) override {
    if (written_ >= limit_) return -1;
    const qint64 n = std::min(len, limit_ - written_);
    written_ += n;
    return n;
  }

 private:
  qint64 limit_;
  qint64 written_ = 0;
};

struct ZipMember {
  std::string Name;  // raw bytes of the name
  int Method = -1;
  uint64_t Size = 0;
};

// The members of an archive in directory order, read by libzip; empty when
// libzip cannot open it.
inline std::vector<ZipMember> ListZip(const std::string& path) {
  std::vector<ZipMember> members;
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!za) return members;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st);
    members.push_back({st.name ? st.name : "", static_cast<int>(st.comp_method), st.size});
  }
  zip_discard(za);
  return members;
}

// Every member's name and unpacked bytes, in directory order, as one text
// (the archive without its times); "" when libzip cannot open it.
inline std::string ZipContents(const std::string& path) {
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!za) return {};
  std::string all;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st);
    all += std::string(st.name ? st.name : "") + '\n';
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!f) continue;
    char buffer[65536];
    zip_int64_t got = 0;
    while ((got = zip_fread(f, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(got));
    zip_fclose(f);
    all += '\n';
  }
  zip_discard(za);
  return all;
}

inline std::vector<std::string> MemberNames(const std::vector<ZipMember>& members) {
  std::vector<std::string> names;
  for (const ZipMember& m : members) names.push_back(m.Name);
  return names;
}

// The Debian interpreter, which has openpyxl and odfpy; the python3 on PATH
// may be another one.
constexpr const char* kDebianPython = "/usr/bin/python3";

// Whether the Debian Python can import the module.
inline bool PythonHasModule(const std::string& module) {
  if (!std::filesystem::exists(kDebianPython)) return false;
  QProcess p;
  p.start(kDebianPython, {"-c", QString::fromStdString("import " + module)});
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs the script with the arguments and parses what it prints as JSON; a
// null document when the script failed (its error output goes to `error`).
inline QJsonDocument RunPythonJson(const std::string& script, const QStringList& args,
                                   std::string& error) {
  QProcess p;
  QStringList all{"-c", QString::fromStdString(script)};
  all.append(args);
  p.start(kDebianPython, all);
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    error = p.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput());
}

// The LibreOffice program, or "" when it is not installed.
inline QString LibreOfficeProgram() {
  QString exe = QStandardPaths::findExecutable("libreoffice");
  if (exe.isEmpty()) exe = QStandardPaths::findExecutable("soffice");
  return exe;
}

// Converts a document to CSV (comma, double quotes, UTF-8) with a private
// profile; the CSV text, or "" when the conversion failed.
inline std::string LibreOfficeToCSV(const QString& program, const std::string& document,
                                    const std::string& outDir) {
  QProcess p;
  const QString profile = QString::fromStdString("file://" + outDir + "/lo-profile");
  p.start(program, {"-env:UserInstallation=" + profile, "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir",
                    QString::fromStdString(outDir), QString::fromStdString(document)});
  if (!p.waitForFinished(180000) || p.exitCode() != 0) return {};
  const std::filesystem::path csv =
      std::filesystem::path(outDir) / (std::filesystem::path(document).stem().string() + ".csv");
  return Slurp(csv.string());
}

// Rows of a CSV text written with "," and double quotes (quotes doubled
// inside quoted fields, line breaks allowed inside them).
inline std::vector<std::vector<std::string>> ParseCSV(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  bool any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    any = true;
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field.push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field.push_back(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(field);
      field.clear();
      rows.push_back(row);
      row.clear();
      any = false;
    } else {
      field.push_back(c);
    }
  }
  if (any) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace tally::testing

#include "core/QKLBasic.h"
#include "core/QKLColumnSpecificationObj.h"

namespace tally::testing {

// A fixed table for the writers' tests: markup characters, UTF-8 of one to
// four bytes, a control character, TAB and LF, booleans, percentages, dates,
// integers and numbers, empty cells, and a header row that is text in every
// column. Columns: Name (text, right-aligned), Count (dynamic), Share
// (percentage), Flag (boolean, centred), Date (date), Size (number, fixed
// width 3).
inline TStrArray2D SampleTable() {
  return {
      {"Name", "Count", "Share", "Flag", "Date", "Size"},
      {"a<b & 'c' \"q\"", "42", "50%", "true", "2021-02-28", "1024"},
      {"\xC3\x9C" "bersicht \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", "4.2", "12,5 %", "0",
       "2021-02-30", "1.5e3"},
      {"tab\there\nnext line", "", "abc", "yes", "28.02.2021", "n/a"},
      {"ctl\x01x", "-7", "0.25", "1", "2020-02-29", "-3"},
      {"", "0x10", "%", "false", "", ""},
  };
}

inline void SampleSpecification(TColumnSpecificationObj& spec) {
  spec.Add(csDataStr, csWidthDynamic, 0, csAlignRight);
  spec.Add(csDataDynamic, csWidthDynamic, 0, csAlignDefault);
  spec.Add(csDataPercentage, csWidthDynamic, 0, csAlignDefault);
  spec.Add(csDataBoolean, csWidthDynamic, 0, csAlignCenter);
  spec.Add(csDataDate, csWidthDynamic, 0, csAlignDefault);
  spec.Add(csDataNumber, csWidthFixed, 3, csAlignDefault);
}

// One cell as an independent reader reports it: its kind and its value as
// text (numbers in Python's '.15g' form).
using ReadCell = std::pair<std::string, std::string>;
using ReadTable = std::vector<std::vector<ReadCell>>;

inline ReadTable JsonToTable(const QJsonDocument& doc) {
  ReadTable table;
  for (const auto row : doc.array()) {
    std::vector<ReadCell> cells;
    for (const auto cell : row.toArray())
      cells.emplace_back(cell.toArray()[0].toString().toStdString(),
                         cell.toArray()[1].toString().toStdString());
    table.push_back(cells);
  }
  return table;
}

}  // namespace tally::testing
