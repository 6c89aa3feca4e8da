// tallybench find: the folder search on a real tree, so that its result and
// speed can be compared with find(1). Prints every accepted path on its own
// line ("path<TAB>size" with --print-size) in search order; with --sort the
// accepted folders come first in search order, then the sorted files. The
// counters go to standard error. --measure prints the folder measures of DIR
// instead of searching.
#include "tallybench.h"

#include "search/QKLFileAndDirFuncs.h"
#include "search/QKLFileFinderObjects.h"

#include <charconv>
#include <cstdio>
#include <iostream>

namespace tallybench {

namespace {

// Turns the command line into a FindOptions, then either prints the folder measures or sets up one
// finder and runs it. An unsorted search stores nothing: a callback prints each hit while Execute
// runs. A sorted search has no callback; its results are read from the finder's lists once Execute
// has returned. Both ways write through one LineWriter, which is flushed before the counters are
// printed.
constexpr const char* kFindSynopsis =
    "find DIR [--folders] [--hidden] [--no-subdirs] [--ext jpg,png] [--name TEXT [--regex] [--case]] "
    "[--text-only] [--sort name|date|size] [--print-size] [--measure]";

// Output is collected and written in large blocks: a search prints hundreds
// of thousands of short lines.
constexpr size_t kOutputFlushSize = 1 << 20;

// Lines gather in buffer_ and reach stdout in blocks. The destructor flushes too, so lines already
// collected still come out when RunFind returns early.
class LineWriter {
 public:
  ~LineWriter() { Flush(); }
  void Line(const std::string& path, bool withSize, int64_t size) {
    buffer_ += path;
    if (withSize) {
      // The longest int64_t text, "-9223372036854775808", has 20 characters, so 24 are enough.
      // to_chars writes no terminating zero, which is why the append below ends at r.ptr.
      char digits[24];
      const auto r = std::to_chars(digits, digits + sizeof digits, size);
      buffer_ += '\t';
      buffer_.append(digits, r.ptr);
    }
    buffer_ += '\n';
    // Tested after the whole line is in, so a block ends at a line end and may exceed the limit by
    // part of a line.
    if (buffer_.size() >= kOutputFlushSize) Flush();
  }
  void Flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    buffer_.clear();
    std::fflush(stdout);
  }

 private:
  std::string buffer_;
};

// An empty ext or sort means the option was not given. The name needs hasName for that, because an
// empty --name text still counts as given.
struct FindOptions {
  std::string folder;
  bool folders = false, hidden = false, subdirs = true, regex = false, matchCase = false;
  bool textOnly = false, printSize = false, measure = false;
  bool hasName = false;
  std::string ext, name, sort;
};

// Returns false for an unknown option, a missing value, a second folder or no folder at all; the
// caller then shows the usage text.
bool ParseFindArgs(const Args& args, FindOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves the loop's own index on, so the value is not parsed again as an argument. The next
    // argument is taken whatever it looks like: "--name --case" searches for the text "--case".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    if (a == "--folders") o.folders = true;
    else if (a == "--hidden") o.hidden = true;
    else if (a == "--no-subdirs") o.subdirs = false;
    else if (a == "--regex") o.regex = true;
    else if (a == "--case") o.matchCase = true;
    else if (a == "--text-only") o.textOnly = true;
    else if (a == "--print-size") o.printSize = true;
    else if (a == "--measure") o.measure = true;
    else if (a == "--ext") {
      if (!value(o.ext)) return false;
    } else if (a == "--name") {
      if (!value(o.name)) return false;
      o.hasName = true;
    } else if (a == "--sort") {
      if (!value(o.sort) || (o.sort != "name" && o.sort != "date" && o.sort != "size")) return false;
    } else if (!a.empty() && a[0] == '-') {
      // A folder whose name begins with "-" therefore has to be given as "./-name".
      return false;
    } else if (o.folder.empty()) {
      o.folder = a;
    } else {
      return false;
    }
  }
  // --regex and --case only qualify --name: "DIR --case" is refused, "DIR --name a --case" is
  // accepted.
  return !o.folder.empty() && (o.hasName || (!o.regex && !o.matchCase));
}

int RunMeasure(const std::string& folder) {
  int64_t filesTotal = 0, filesDirect = 0, foldersTotal = 0, foldersDirect = 0, size = 0;
  int32_t depth = 0;
  if (!tally::GetFolderSizeAndCounts(folder, filesTotal, filesDirect, foldersTotal, foldersDirect, size, depth,
                                     false)) {
    std::cerr << "tallybench: no such folder '" << folder << "'\n";
    return 1;
  }
  std::cout << "files total\t" << filesTotal << "\nfiles direct\t" << filesDirect << "\nfolders total\t"
            << foldersTotal << "\nfolders direct\t" << foldersDirect << "\nsize\t" << size << "\ndepth\t" << depth
            << '\n';
  return 0;
}

int RunFind(const Args& args) {
  FindOptions o;
  if (!ParseFindArgs(args, o)) return Usage(kFindSynopsis);
  // Only the folder is passed on, so search options given beside --measure have no effect on it.
  if (o.measure) return RunMeasure(o.folder);

  tally::TFileFinderObj finder(o.folder, o.subdirs);
  finder.IncludeFolders = o.folders;
  finder.IncludeHiddenFiles = o.hidden;
  finder.OnlyTextFiles = o.textOnly;
  if (!o.ext.empty()) finder.ExtensionFilter.SetCurrentFilterStr(o.ext);
  if (o.hasName) finder.NameFilter.SetFilter(o.name, o.regex, o.matchCase);
  // Can only be asked after SetFilter. The run goes on after the warning, and the exit code does
  // not show it.
  if (o.regex && !finder.NameFilter.FilterStrIsRegex())
    std::cerr << "tallybench: the expression does not compile; searching for the text instead\n";

  LineWriter out;
  const bool sorted = !o.sort.empty();
  if (sorted) {
    // ParseFindArgs let through just these three words, so exactly one of the flags becomes true.
    finder.SortByName = o.sort == "name";
    finder.SortByDate = o.sort == "date";
    finder.SortBySize = o.sort == "size";
  } else {
    finder.StoreResults = false;
    if (o.printSize) {
      finder.OnFoundSearchRec = [&](tally::TFileFinderObj&, const std::string& path, tally::TSearchRec& rec,
                                    int64_t, int64_t, int64_t, int64_t, int64_t, bool isFolder) {
        // Folders print 0 as their size, the same as in the sorted listing below.
        out.Line(path, true, isFolder ? 0 : rec.Size);
      };
    } else {
      // Names only: no entry's size or times are read.
      finder.CountTotalSize = false;
      finder.OnFound = [&](tally::TFileFinderObj&, const std::string& path, int64_t, int64_t, int64_t, int64_t,
                           bool) { out.Line(path, false, 0); };
    }
  }
  if (!finder.Execute()) {
    std::cerr << "tallybench: no such folder '" << o.folder << "'\n";
    return 1;
  }
  if (sorted) {
    for (const tally::TAdvandedFileRec& r : finder.FolderDetails) out.Line(r.FileName, o.printSize, 0);
    for (const tally::TAdvandedFileRec& r : finder.FileDetails) out.Line(r.FileName, o.printSize, r.Size);
  }
  // Needed before the counters: without it the last block would appear after them when both
  // streams go to one terminal.
  out.Flush();
  std::cerr << "files found " << finder.FilesFound() << "\nfiles searched " << finder.FilesSearched()
            << "\nfolders found " << finder.FoldersFound() << "\nfolders searched " << finder.FoldersSearched()
            << "\nunreadable folders " << finder.UnreadableFolders() << '\n';
  return 0;
}

}  // namespace

TALLYBENCH_COMMAND("find", kFindSynopsis, RunFind);

}  // namespace tallybench
