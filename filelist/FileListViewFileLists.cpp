// Path-list files: the list's items written as one full path per line, and
// such files read back through the adding rules.
#include "filelist/FileListView.h"

#include "core/QKLTextFiles.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <memory>

#include <sys/stat.h>

namespace tally {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The path with links and "." / ".." resolved, so that one list file named
// in two ways is recognised; the path itself when it cannot be resolved.
std::string CanonicalPath(const std::string& APath) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(APath.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : APath;
}

// Pops the innermost list file when its import ends, also when a handler throws.
class ImportScope {
 public:
  ImportScope(TStrArray& AStack, std::string AKey) : stack_(AStack) {
    stack_.push_back(std::move(AKey));
  }
  ~ImportScope() { stack_.pop_back(); }
  ImportScope(const ImportScope&) = delete;
  ImportScope& operator=(const ImportScope&) = delete;

 private:
  TStrArray& stack_;
};

// Whether the text holds a character at which the line splitter may break
// a line: CR, LF, VT, FF, NEL (U+0085), LS (U+2028) or PS (U+2029).
bool HoldsLineBreak(std::string_view AText) {
  for (size_t i = 0; i < AText.size(); ++i) {
    const auto c = static_cast<unsigned char>(AText[i]);
    if (c == '\r' || c == '\n' || c == '\v' || c == '\f') return true;
    if (c == 0xC2 && i + 1 < AText.size() && static_cast<unsigned char>(AText[i + 1]) == 0x85) {
      return true;
    }
    if (c == 0xE2 && i + 2 < AText.size() && static_cast<unsigned char>(AText[i + 1]) == 0x80) {
      const auto third = static_cast<unsigned char>(AText[i + 2]);
      if (third == 0xA8 || third == 0xA9) return true;
    }
  }
  return false;
}

// The size of a regular file in bytes; -1 when it cannot be told.
int64_t FileSizeOf(const std::string& APath) {
  struct stat info {};
  if (::stat(APath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

}  // namespace

bool TFileListView::ExportFileList(const std::string& APath) const {
  int32_t skipped = 0;
  return ExportFileList(APath, skipped);
}

bool TFileListView::ExportFileList(const std::string& APath, int32_t& ASkipped) const {
  ASkipped = 0;
  size_t length = 0;
  for (const TFileListViewItem& item : fileItems_) length += item.FullPath.size() + kLineEnd.size();
  std::string text;
  text.reserve(length);
  for (const TFileListViewItem& item : fileItems_) {
    if (HoldsLineBreak(item.FullPath)) {
      ++ASkipped;
      continue;
    }
    text += item.FullPath;
    text += kLineEnd;
  }
  return WriteTextFile(text, APath, kCodeUTF8, false, false);
}

bool TFileListView::ImportFileList(const std::string& APath, bool ADoFinish) {
  if (!IsExistingFile(APath)) return false;
  const int64_t size = FileSizeOf(APath);
  if (size < 0 || size > kMaxFileListImportBytes) return false;
  std::string key = CanonicalPath(APath);
  // A list that names itself, directly or through others, is read once;
  // the depth cap stops chains the canonical names do not reveal.
  const bool beingRead =
      std::find(importingLists_.begin(), importingLists_.end(), key) != importingLists_.end();
  if (!beingRead && importingLists_.size() < static_cast<size_t>(kMaxFileListImportDepth)) {
    const ImportScope scope(importingLists_, std::move(key));
    // An unreadable list (no permission, a read error, too little memory)
    // adds nothing and does not escape into a drop or a multi-list import.
    TStrArray lines;
    try {
      bool readable = true;
      const std::string text = ReadTextFile(APath, &readable);
      if (!readable) return false;
      lines = TextToLines(text);
    } catch (const std::exception&) {
      return false;
    }
    for (const std::string& line : lines) {
      const std::string_view trimmed = TrimView(line);
      if (trimmed.empty()) continue;
      const std::string path(trimmed);
      if (IsExistingFile(path)) AddFile(path, false);
    }
  }
  if (ADoFinish) FinishAdding();
  return true;
}

bool TFileListView::ImportFileLists(const TStrArray& APaths, bool ADoFinish) {
  if (APaths.empty()) return false;
  const TStrArray paths = APaths;  // the caller's array may belong to the list
  for (const std::string& path : paths) ImportFileList(path, false);
  if (ADoFinish) FinishAdding();
  return true;
}

}  // namespace tally
