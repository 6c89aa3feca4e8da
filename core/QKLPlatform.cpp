#include "core/QKLPlatform.h"

#include "core/QKLPaths.h"

#include <QCoreApplication>
#include <QStorageInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace tally {

std::string GetProgramFolder() {
  static const std::string folder = [] {
    std::string buf(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) {
      if (QCoreApplication::instance() == nullptr) return std::string();
      return IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath().toStdString());
    }
    buf.resize(static_cast<size_t>(n));
    const size_t slash = buf.rfind(PathDelim);
    return slash == std::string::npos ? std::string() : buf.substr(0, slash + 1);
  }();
  return folder;
}

bool IsRunningFromZipArchive() { return false; }

TStrArray GetCommandLineParams() {
  TStrArray params;
  if (QCoreApplication::instance() != nullptr) {
    for (const QString& arg : QCoreApplication::arguments()) params.push_back(arg.toStdString());
    return params;
  }
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    params.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return params;
}

bool HasCommandLineParam(std::string_view text, const TStrArray& params) {
  for (size_t i = 1; i < params.size(); ++i)
    if (params[i] == text) return true;
  return false;
}

bool HasCommandLineParam(std::string_view text) { return HasCommandLineParam(text, GetCommandLineParams()); }

bool FolderExists(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  const std::string p = ExcludeTrailingPathDelimiter(path);
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  const std::string p(path);
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string GetShortPath83(std::string_view path) { return std::string(path); }

std::string GetDriveVolumeName(std::string_view path) {
  if (path.empty()) return "";
  const QStorageInfo info(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
  if (!info.isValid()) return "";
  return info.name().toStdString();
}

}  // namespace tally
