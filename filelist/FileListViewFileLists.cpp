// Path-list files: the list's items written as one full path per line, and
// such files read back through the adding rules.
#include "filelist/FileListView.h"

#include "core/QKLTextFiles.h"
#include "search/QKLDirEntries.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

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

// Whether the text is well-formed UTF-8: no stray continuation byte, no
// cut sequence, no overlong form, no surrogate, nothing above U+10FFFF.
// One path that breaks it would make the reader take the whole list for
// the ANSI code page, and a malformed sequence would not read back as the
// bytes that were written.
bool IsWellFormedUTF8(std::string_view AText) {
  const auto* p = reinterpret_cast<const unsigned char*>(AText.data());
  const size_t n = AText.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    // Lead byte: length and the range of the first continuation byte,
    // which rules out overlong forms, surrogates and code points past
    // U+10FFFF.
    size_t len = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < len || p[i + 1] < low || p[i + 1] > high) return false;
    for (size_t k = 2; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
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
    if (HoldsLineBreak(item.FullPath) || !IsWellFormedUTF8(item.FullPath)) {
      ++ASkipped;
      continue;
    }
    text += item.FullPath;
    text += kLineEnd;
  }
  return WriteTextFile(text, APath, kCodeUTF8, false, false);
}

// ---------------------------------------------------------------------------
// Import
// ---------------------------------------------------------------------------

namespace {

// A list file's text and line break, read on a worker thread while the
// window's events run. Shared with the worker, which may outlive the
// import when the user cancels while the file is still being read.
struct TListTextJob {
  std::mutex Mutex;
  std::condition_variable Ready;
  bool Done = false;
  bool Readable = false;
  std::string Text;
  std::string LineBreak;
  size_t Lines = 0;
};

// Reads the list file (encoding detected), finds its line break and counts
// its lines.
void ReadListText(const std::string& APath, bool& AReadable, std::string& AText, std::string& ALineBreak,
                  size_t& ALines) {
  AReadable = false;
  try {
    bool readable = true;
    std::string text = ReadTextFile(APath, &readable);
    if (!readable) return;
    ALineBreak = LineBreakOfText(text);
    ALines = 1;
    if (!ALineBreak.empty()) {
      for (size_t at = text.find(ALineBreak); at != std::string::npos; at = text.find(ALineBreak, at + ALineBreak.size()))
        ++ALines;
    }
    AText = std::move(text);
    AReadable = true;
  } catch (const std::exception&) {
    // too little memory: nothing read
  }
}

// How long the window's thread waits between two looks at the worker.
constexpr std::chrono::milliseconds kReadWaitSlice{10};

}  // namespace

bool TFileListView::ImportCanceled() const {
  return searchProgressDialog_ != nullptr && searchProgressDialog_->Canceled();
}

bool TFileListView::BeginImportProgress() {
  if (searching_ || !showFileSearchProgressDialog_ || !searchProgressFactory_) return false;
  searchProgressDialog_ = searchProgressFactory_();
  if (!searchProgressDialog_) return false;
  TFileListViewSearchProgressTexts texts;
  texts.Caption = strRes_.ImportFileList.empty() ? std::string("Import File List") : strRes_.ImportFileList;
  texts.Found = strRes_.Found + ":";
  texts.LastFound = strRes_.LastFound + ":";
  texts.CurrentFolder = strRes_.CurrentFolder + ":";
  texts.SearchedFiles = strRes_.SearchedFiles + ":";
  texts.SearchedFolders = strRes_.SearchedFolders + ":";
  texts.Cancel = strRes_.Cancel;
  searchProgressDialog_->SetTexts(texts);
  searchProgressDialog_->Show();
  // Events run while the list is read: the list is busy as during a search.
  searching_ = true;
  importing_ = true;
  Port().BeginUpdate();
  return true;
}

void TFileListView::EndImportProgress() {
  Port().EndUpdate();
  searching_ = false;
  importing_ = false;
  searchProgressDialog_.reset();
  // A limit lowered while the import ran is applied now.
  CutToFileLimit();
}

bool TFileListView::ReadPathListText(const std::string& APath, std::string& AText,
                                     std::string& ALineBreak, size_t& ALines) {
  if (!searchProgressDialog_) {
    bool readable = false;
    ReadListText(APath, readable, AText, ALineBreak, ALines);
    return readable;
  }
  auto job = std::make_shared<TListTextJob>();
  try {
    std::thread([job, path = APath] {
      bool readable = false;
      std::string text, lineBreak;
      size_t lines = 0;
      ReadListText(path, readable, text, lineBreak, lines);
      const std::lock_guard<std::mutex> lock(job->Mutex);
      job->Readable = readable;
      job->Text = std::move(text);
      job->LineBreak = std::move(lineBreak);
      job->Lines = lines;
      job->Done = true;
      job->Ready.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    bool readable = false;  // no thread to spare: read here
    ReadListText(APath, readable, AText, ALineBreak, ALines);
    return readable;
  }
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(job->Mutex);
      if (job->Ready.wait_for(lock, kReadWaitSlice, [&job] { return job->Done; })) {
        AText = std::move(job->Text);
        ALineBreak = std::move(job->LineBreak);
        ALines = job->Lines;
        return job->Readable;
      }
    }
    if (searchProgressDialog_) searchProgressDialog_->UpdateLabels();
    // Cancelled while the file is read: the worker finishes on its own and
    // its text goes with it.
    if (ImportCanceled() || !searchProgressDialog_) {
      AText.clear();
      return true;
    }
  }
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
  if (!beingRead && importingLists_.size() < static_cast<size_t>(kMaxFileListImportDepth) &&
      !ImportCanceled()) {
    const ImportScope scope(importingLists_, std::move(key));
    const bool window = BeginImportProgress();
    bool readable = false;
    {
      const TScopeExit endWindow([this, window] {
        if (window) EndImportProgress();
      });
      readable = ImportPathList(APath);
    }
    // An unreadable list (no permission, a read error, too little memory)
    // adds nothing and does not escape into a drop or a multi-list import.
    if (!readable) return false;
  }
  if (ADoFinish) FinishAdding();
  return true;
}

bool TFileListView::ImportPathList(const std::string& APath) {
  std::string text, lineBreak;
  size_t lineCount = 0;
  if (!ReadPathListText(APath, text, lineBreak, lineCount)) return false;
  // A long list grows the arrays once, not step by step while it is added.
  if (!text.empty()) ReserveForAdding(lineCount);
  // The window is this import's (or an outer import's); inside a folder
  // search it belongs to the search, whose rows stay its own.
  const bool report = importing_ && searchProgressDialog_ != nullptr;
  if (report) searchProgressDialog_->SetCurrentFolder(APath);
  const std::string_view all(text);
  int64_t lines = 0;
  TSearchRec rec;
  size_t start = 0;
  bool more = true;  // the empty text is one empty line
  while (more) {
    if (ImportCanceled()) break;
    const size_t end = lineBreak.empty() ? std::string_view::npos : all.find(lineBreak, start);
    const std::string_view line =
        all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    more = end != std::string_view::npos;
    if (more) start = end + lineBreak.size();
    ++lines;
    const std::string_view trimmed = TrimView(line);
    if (!trimmed.empty()) {
      const std::string path(trimmed);
      // Only an existing regular file (links followed) is added.
      if (DescribeExistingFile(path, rec)) {
        AddDescribedFile(path, rec);
        if (report && searchProgressDialog_) searchProgressDialog_->SetCurrentFile(path);
      }
    }
    if (searchProgressDialog_) {
      if (report) searchProgressDialog_->SetSearchedFiles(static_cast<int32_t>(std::min<int64_t>(lines, INT32_MAX)));
      searchProgressDialog_->UpdateLabels();
    }
  }
  return true;
}

bool TFileListView::ImportFileLists(const TStrArray& APaths, bool ADoFinish) {
  if (APaths.empty()) return false;
  const TStrArray paths = APaths;  // the caller's array may belong to the list
  {
    const bool window = BeginImportProgress();
    const TScopeExit endWindow([this, window] {
      if (window) EndImportProgress();
    });
    for (const std::string& path : paths) {
      if (ImportCanceled()) break;
      ImportFileList(path, false);
    }
  }
  if (ADoFinish) FinishAdding();
  return true;
}

}  // namespace tally
