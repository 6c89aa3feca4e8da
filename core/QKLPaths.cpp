/*
 * Splits, compares and shortens paths purely as text, without touching the file system. Most
 * functions find the last delimiter first and look for the extension's dot only behind it, so a
 * dot in a folder name never counts. No state is shared; results are new strings or are written to
 * the caller's out-parameters.
 */
#include "core/QKLPaths.h"

#include "core/QKLBasic.h"

#include <vector>

namespace tally {

namespace {

constexpr std::string_view kEllipsis = "...";

// Offset of the name part: behind the last "/", or 0.
size_t NameStart(std::string_view path) {
  // A path ending in the delimiter gives path.size(), which is still a valid substr offset and
  // yields an empty name.
  const size_t slash = path.rfind(PathDelim);
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The folder before a "/" at `slash`, the root keeping its "/".
std::string FolderBefore(std::string_view path, size_t slash) {
  // For "/a" the text before the slash is empty, which would lose the fact that the path is
  // absolute.
  if (slash == 0) return std::string(1, PathDelim);
  return std::string(path.substr(0, slash));
}

// The first `count` code points of text.
std::string_view HeadCodePoints(std::string_view text, size_t count) {
  size_t pos = 0;
  while (count > 0 && pos < text.size()) {
    // Steps by whole characters so that a cut never falls inside a multi-byte sequence. If a
    // truncated last character pushes pos past the end, substr clamps it.
    pos += UTF8CharLen(text, pos);
    --count;
  }
  return text.substr(0, pos);
}

// The last `count` code points of text.
std::string_view TailCodePoints(std::string_view text, size_t count) {
  const size_t total = UTF8Length(text);
  if (count >= total) return text;
  const size_t skip = HeadCodePoints(text, total - count).size();
  return text.substr(skip);
}

}  // namespace

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  // An empty path stays empty; adding the delimiter would turn it into the root.
  if (!out.empty() && out.back() != PathDelim) out.push_back(PathDelim);
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  // Stopping at 1 keeps the root: "a//" becomes "a", but "///" becomes "/".
  size_t end = path.size();
  while (end > 1 && path[end - 1] == PathDelim) --end;
  return std::string(path.substr(0, end));
}

std::string GetFileNameOnly(std::string_view fileName) {
  const std::string_view name = fileName.substr(NameStart(fileName));
  // Only the last dot cuts: "a.tar.gz" gives "a.tar", and ".profile" gives an empty name.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string GetFileExtension(std::string_view fileName) {
  const std::string_view name = fileName.substr(NameStart(fileName));
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  return std::string(name.substr(dot + 1));
}

bool HasFileExtension(std::string_view fileName, std::string_view extension) {
  // The name's extension (no dot in it) against the given one without its
  // dots, ASCII letters compared without case; no copies, since adding a
  // folder asks this of every file.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const std::string_view name = fileName.substr(NameStart(fileName));
  const size_t dot = name.rfind('.');
  const std::string_view own = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  size_t at = 0;
  for (const char c : extension) {
    // Dots in the argument are skipped, so ".PDF" and "pdf" both match "x.pdf".
    if (c == '.') continue;
    if (at >= own.size() || lower(own[at]) != lower(c)) return false;
    ++at;
  }
  // Both sides must be used up, otherwise "htm" would match "x.html". An empty extension therefore
  // matches only names with no extension or with a final dot.
  return at == own.size();
}

bool HasEitherFileExtension(std::string_view fileName, std::string_view extension1,
                            std::string_view extension2) {
  return HasFileExtension(fileName, extension1) || HasFileExtension(fileName, extension2);
}

// Without a delimiter both outputs are cleared, so a bare "x.txt" is not returned in name. The
// path must not be a view into folder, which is overwritten before name is read from it.
bool SplitFolderAndName(std::string_view path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind(PathDelim);
  if (slash == std::string_view::npos) {
    folder.clear();
    name.clear();
    return false;
  }
  folder = FolderBefore(path, slash);
  name = std::string(path.substr(slash + 1));
  return true;
}

bool SplitFileNameExt(std::string_view fileName, std::string& name, std::string& extension) {
  const size_t start = NameStart(fileName);
  const size_t dot = fileName.substr(start).rfind('.');
  // The name keeps its folder: "/a/b.txt" gives "/a/b" and "txt". For "/a/b." the dot is dropped,
  // yet the result is false because the extension is empty.
  name = std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, start + dot));
  extension = GetFileExtension(fileName);
  return !extension.empty();
}

// True needs both a dot in the name and a delimiter. False has two outcomes: without a dot all
// outputs are cleared, even if there was a folder; with a dot but no delimiter, name and extension
// are filled and only folder is empty.
bool SplitPathParts(std::string_view path, std::string& folder, std::string& name,
                    std::string& extension) {
  const size_t slash = path.rfind(PathDelim);
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dotInName = path.substr(start).rfind('.');
  if (dotInName == std::string_view::npos) {
    folder.clear();
    name.clear();
    extension.clear();
    return false;
  }
  const size_t dot = start + dotInName;
  extension = std::string(path.substr(dot + 1));
  name = std::string(path.substr(start, dot - start));
  if (slash == std::string_view::npos) {
    folder.clear();
    return false;
  }
  folder = FolderBefore(path, slash);
  return true;
}

// Levels count the folders above the last part, with the root as a level of its own. "/a/b/c.txt"
// has "/", "a" and "b": level 1 is "a", -1 is "b", and 3 is out of range and gives an empty
// string.
std::string GetFolderAtLevel(std::string_view path, int level) {
  // The parent folder: strip a trailing "/", cut behind the last "/", strip
  // that "/" again.
  std::string_view p = path;
  if (p.size() > 1 && p.back() == PathDelim) p.remove_suffix(1);
  const size_t slash = p.rfind(PathDelim);
  std::string_view parent = slash == std::string_view::npos ? std::string_view() : p.substr(0, slash + 1);

  std::vector<std::string_view> levels;
  if (!parent.empty() && parent.front() == PathDelim) {
    levels.push_back(parent.substr(0, 1));  // the root
    parent.remove_prefix(1);
  }
  if (!parent.empty() && parent.back() == PathDelim) parent.remove_suffix(1);
  // Skipped when the parent is just the root, which would otherwise gain an empty second level.
  if (!parent.empty() || levels.empty()) {
    size_t start = 0;
    for (;;) {
      const size_t next = parent.find(PathDelim, start);
      levels.push_back(parent.substr(start, next == std::string_view::npos ? next : next - start));
      if (next == std::string_view::npos) break;
      start = next + 1;
    }
  }
  const int64_t count = static_cast<int64_t>(levels.size());
  const int64_t index = level >= 0 ? level : count + level;
  if (index < 0 || index >= count) return "";
  return std::string(levels[static_cast<size_t>(index)]);
}

// Positive levels count delimiters from the left, negative ones from the right: for "/a/b/c", both
// 2 and -1 give "/b/c". With too few delimiters, a positive level gives the root and a negative
// one the whole path.
std::string GetPathFromLevel(std::string_view path, int level) {
  if (level == 0) return std::string(path);
  if (level > 0) {
    int seen = 0;
    for (size_t i = 0; i < path.size(); ++i)
      if (path[i] == PathDelim && ++seen == level) return std::string(path.substr(i));
    return std::string(1, PathDelim);
  }
  // Widened before negating, because the smallest int has no positive counterpart in int.
  const int64_t wanted = -int64_t(level) + 1;
  int64_t seen = 0;
  for (size_t i = path.size(); i > 0; --i)
    if (path[i - 1] == PathDelim && ++seen == wanted) return std::string(path.substr(i - 1));
  return std::string(path);
}

int GetFolderDepth(std::string_view path) {
  int count = 0;
  for (char c : path)
    if (c == PathDelim) ++count;
  // One delimiter is not counted, so "/a/b/c.txt" has depth 2, and both "/a" and "a" have 0.
  return count > 0 ? count - 1 : 0;
}

std::string ShortenPath(std::string_view path, int maxLength) {
  const size_t limit = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
  // Lengths are in code points, not bytes, so accented names are not shortened too early.
  if (path.find(PathDelim) == std::string_view::npos || UTF8Length(path) <= limit)
    return std::string(path);

  size_t prefixEnd = 0;
  while (prefixEnd < path.size() && path[prefixEnd] == PathDelim) ++prefixEnd;
  const std::string_view prefix = path.substr(0, prefixEnd);
  const std::string_view rest = path.substr(prefixEnd);
  const size_t lastSlash = rest.rfind(PathDelim);
  const std::string_view name = lastSlash == std::string_view::npos ? rest : rest.substr(lastSlash + 1);
  std::string_view folders = lastSlash == std::string_view::npos ? std::string_view() : rest.substr(0, lastSlash + 1);
  // With no folder to drop, the bare name is returned even if it exceeds the limit.
  if (folders.empty()) return std::string(name);

  std::string candidate;
  // Drops folders from the left until the text fits. With limit 20, "/home/user/docs/file.txt"
  // first becomes "/.../user/docs/file.txt" (23), then "/.../docs/file.txt" (18), which is
  // returned.
  for (;;) {
    const size_t first = folders.find(PathDelim);
    folders.remove_prefix(first == std::string_view::npos ? folders.size() : first + 1);
    candidate.assign(prefix);
    candidate.append(kEllipsis);
    candidate.push_back(PathDelim);
    candidate.append(folders);
    candidate.append(name);
    if (UTF8Length(candidate) <= limit) return candidate;
    if (folders.empty()) break;
  }
  constexpr int kMinCutLength = 5;  // shorter limits leave no room for both ends
  if (maxLength <= kMinCutLength) return std::string(name);
  // Even with no folders left the name is too long, so the middle is cut out. Limit 20 gives half
  // 10: 8 leading code points, 3 dots and 9 trailing ones make 20. The check above ensures half is
  // at least 3, so half - 2 cannot wrap around.
  const size_t half = limit / 2;
  std::string out(HeadCodePoints(candidate, half - 2));
  out.append(kEllipsis);
  out.append(TailCodePoints(candidate, half - 1));
  return out;
}

}  // namespace tally
