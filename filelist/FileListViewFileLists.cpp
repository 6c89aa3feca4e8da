// Path-list files: the list's items written as one full path per line, and
// such files read back through the adding rules.
#include "filelist/FileListView.h"

#include "core/QKLTextFiles.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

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

}  // namespace

bool TFileListView::ExportFileList(const std::string& APath) const {
  size_t length = 0;
  for (const TFileListViewItem& item : fileItems_) length += item.FullPath.size() + kLineEnd.size();
  std::string text;
  text.reserve(length);
  for (const TFileListViewItem& item : fileItems_) {
    text += item.FullPath;
    text += kLineEnd;
  }
  return WriteTextFile(text, APath, kCodeUTF8, false, false);
}

bool TFileListView::ImportFileList(const std::string& APath, bool ADoFinish) {
  if (!IsExistingFile(APath)) return false;
  std::string key = CanonicalPath(APath);
  // A list that names itself, directly or through others, is read once;
  // the depth cap stops chains the canonical names do not reveal.
  const bool beingRead =
      std::find(importingLists_.begin(), importingLists_.end(), key) != importingLists_.end();
  if (!beingRead && importingLists_.size() < static_cast<size_t>(kMaxFileListImportDepth)) {
    const ImportScope scope(importingLists_, std::move(key));
    const TStrArray lines = TextToLines(ReadTextFile(APath));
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
