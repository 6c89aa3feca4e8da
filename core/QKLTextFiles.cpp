#include "core/QKLTextFiles.h"

#include "core/QKLCodePageTables.h"
#include "core/QKLPlatform.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tally {

namespace {

// ---------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------

constexpr char32_t kReplacementChar = 0xFFFD;  // stands for malformed input
constexpr size_t kReadChunkSize = 256 * 1024;  // streaming reads go in blocks of this size

// Drops leading and trailing bytes with values up to 32.
std::string TrimControls(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// Control characters that plain text does not hold: 0..8, 14..20, 22..25, 27..31.
constexpr bool IsBinaryControl(uint32_t c) {
  return c < 32 && !(c >= 9 && c <= 13) && c != 21 && c != 26;
}

void AppendUTF8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Reads one code point of UTF-8 at p[i] and advances i past it. A byte that
// begins no well-formed sequence (bad lead, missing or bad continuation,
// overlong form, surrogate, above U+10FFFF) gives U+FFFD and advances one
// byte. Never reads at or past p[n].
char32_t NextUTF8(const unsigned char* p, size_t n, size_t& i) {
  const unsigned char b = p[i];
  if (b < 0x80) {
    ++i;
    return b;
  }
  int len;
  char32_t cp;
  char32_t min;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacementChar;
  }
  if (n - i < static_cast<size_t>(len)) {
    ++i;
    return kReplacementChar;
  }
  for (int k = 1; k < len; ++k) {
    const unsigned char c = p[i + k];
    if ((c & 0xC0) != 0x80) {
      ++i;
      return kReplacementChar;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacementChar;
  }
  i += len;
  return cp;
}

// Calls fn(code point) for every character of the UTF-8 text.
template <typename Fn>
void ForEachCodePoint(const std::string& text, Fn fn) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) fn(NextUTF8(p, n, i));
}

void AppendUTF16Unit(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    const char32_t v = cp - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
  }
}

// Joins UTF-16 units to UTF-8, pairing surrogates; a lone surrogate is U+FFFD.
void AppendUTF16AsUTF8(std::string& out, const char16_t* u, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      AppendUTF8(out, 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      AppendUTF8(out, kReplacementChar);
    } else {
      AppendUTF8(out, c);
    }
  }
}

bool StartsWith(const std::string& data, const char* mark, size_t len) {
  return data.size() >= len && std::memcmp(data.data(), mark, len) == 0;
}

// The code point of a UTF-32 unit as decoding passes it on: the value when it
// is a character, '?' for a surrogate or a value above U+10FFFF.
constexpr char32_t UTF32Char(uint32_t v) {
  return (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) ? U'?' : v;
}

// Byte-order marks as written and as skipped on reading.
constexpr char kMarkUTF8[] = "\xEF\xBB\xBF";
constexpr char kMarkUTF16LE[] = "\xFF\xFE";
constexpr char kMarkUTF16BE[] = "\xFE\xFF";
constexpr char kMarkUTF32LE[] = "\xFF\xFE\x00\x00";
constexpr char kMarkUTF32BE[] = "\x00\x00\xFE\xFF";
// The UTF-7 form of U+FEFF followed by "-" that a mark-carrying UTF-7 file
// starts with when its first character is a base64 letter or "-".
constexpr char kMarkUTF7Skipped[] = "+/v8-";

// ---------------------------------------------------------------------------
// UTF-7 tables (RFC 2152), built at compile time
// ---------------------------------------------------------------------------

constexpr char kBase64Chars[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kDirectChars[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789'(),-./:? \t\r\n";
constexpr char kOptionalDirectChars[] = "!\"#$%&*;<=>@[]^_`{|}";

struct UTF7Tables {
  std::array<bool, 128> mustShiftSafe{};      // only the direct set goes out as is
  std::array<bool, 128> mustShiftOptional{};  // the optional set goes out as is too
  std::array<int8_t, 128> base64Value{};      // -1 for a character outside the base64 set
};

constexpr UTF7Tables MakeUTF7Tables() {
  UTF7Tables t;
  for (int i = 0; i < 128; ++i) {
    t.mustShiftSafe[i] = true;
    t.mustShiftOptional[i] = true;
    t.base64Value[i] = -1;
  }
  for (const char* p = kDirectChars; *p; ++p) {
    t.mustShiftSafe[static_cast<unsigned char>(*p)] = false;
    t.mustShiftOptional[static_cast<unsigned char>(*p)] = false;
  }
  for (const char* p = kOptionalDirectChars; *p; ++p)
    t.mustShiftOptional[static_cast<unsigned char>(*p)] = false;
  for (int v = 0; v < 64; ++v) t.base64Value[static_cast<unsigned char>(kBase64Chars[v])] = static_cast<int8_t>(v);
  return t;
}

constexpr UTF7Tables kUTF7 = MakeUTF7Tables();

// Room the encoder keeps before taking another unit: up to 3 bytes for the
// unit itself and 2 for closing a run afterwards.
constexpr ptrdiff_t kUTF7UnitReserve = 5;

// ---------------------------------------------------------------------------
// Detection
// ---------------------------------------------------------------------------

// Encoding given by a mark at the start of the file; 0 when there is none.
// head holds the first bytes (missing ones as 0), size the file's length.
int MarkEncoding(const unsigned char* h, uint64_t size) {
  if (h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF) return kCodeUTF8BOM;
  if (h[0] == 0x2B && h[1] == 0x2F && h[2] == 0x76 &&
      (h[3] == 0x38 || h[3] == 0x39 || h[3] == 0x2B || h[3] == 0x2F))
    return kCodeUTF7;
  if (size >= 4 && h[0] == 0xFF && h[1] == 0xFE && h[2] == 0 && h[3] == 0) return kCodeUTF32LE;
  if (h[0] == 0 && h[1] == 0 && h[2] == 0xFE && h[3] == 0xFF) return kCodeUTF32BE;
  if (h[0] == 0xFF && h[1] == 0xFE) return kCodeUTF16LE;
  if (h[0] == 0xFE && h[1] == 0xFF) return kCodeUTF16BE;
  if (h[0] == 0xF7 && h[1] == 0x64 && h[2] == 0x4C) return kCodeUTF1;
  if (h[0] == 0x0E && h[1] == 0xFE && h[2] == 0xFF) return kCodeSCSU;
  if (h[0] == 0xFB && h[1] == 0xEE && h[2] == 0x28) return kCodeBOCU1;
  if (h[0] == 0xDD && h[1] == 0x73 && h[2] == 0x66 && h[3] == 0x73) return kCodeUTFEBCDIC;
  if (h[0] == 0x84 && h[1] == 0x31 && h[2] == 0x95 && h[3] == 0x33) return kCodeGB18030;
  return 0;
}

constexpr size_t kHeadSize = 5;  // detection looks at this many leading bytes

// Walks bytes in any number of pieces: a byte of 128 and up must begin a
// sequence C0..DF + 1, E0..EF + 2 or F0..F7 + 3 continuation bytes (overlong
// forms and surrogates pass). The first byte that begins none ends the walk.
class Utf8Walker {
 public:
  // False once the walk has ended on a bad byte.
  bool Feed(const unsigned char* p, size_t n) {
    size_t i = 0;
    while (i < n && !bad_) {
      if (need_ > 0) {
        if ((p[i] & 0xC0) != 0x80) {
          bad_ = true;
          break;
        }
        --need_;
        ++i;
        continue;
      }
      // Fast path over ASCII, eight bytes at a time.
      while (n - i >= 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull) break;
        i += 8;
      }
      if (i >= n) break;
      const unsigned char b = p[i++];
      if (b < 0x80) continue;
      high_ = true;
      if (b >= 0xC0 && b <= 0xDF) need_ = 1;
      else if (b >= 0xE0 && b <= 0xEF) need_ = 2;
      else if (b >= 0xF0 && b <= 0xF7) need_ = 3;
      else bad_ = true;
    }
    return !bad_;
  }
  // The encoding of everything fed: 0 all ASCII, 65001 well-formed, 1 else
  // (a sequence cut off by the end is not well-formed).
  int Result() const {
    if (bad_ || need_ > 0) return kCodeAnsi;
    return high_ ? kCodeUTF8 : kCodeASCII;
  }

 private:
  int need_ = 0;
  bool high_ = false;
  bool bad_ = false;
};

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

enum class OpenResult { Opened, Missing, Failed };

// Owns a file descriptor.
class Fd {
 public:
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int Get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // False when closing reports an error (for a written file: data may be lost).
  bool Close() {
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_ = -1;
};

// Opens a regular file for reading. A FIFO, device or folder is never
// opened: it counts as a failure, like a file without read permission.
OpenResult OpenForRead(const std::string& path, Fd& fd) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return (errno == ENOENT || errno == ENOTDIR) ? OpenResult::Missing : OpenResult::Failed;
  if (!S_ISREG(st.st_mode)) return OpenResult::Failed;
  const int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (f < 0) return errno == ENOENT ? OpenResult::Missing : OpenResult::Failed;
  fd.Reset(f);
  // The name may have been swapped for something else since the stat.
  if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    fd.Close();
    return OpenResult::Failed;
  }
  return OpenResult::Opened;
}

// A kernel pseudo-file without a size (procfs, sysfs) is read only this far:
// the small ones ("status", "cpuinfo") fit, an endless one ("pagemap")
// fails instead of filling the memory.
constexpr size_t kPseudoFileReadLimit = 16u << 20;

// Reads the whole rest of the file; false on a read error.
bool ReadAll(int fd, std::string& out) {
  constexpr uint64_t kMaxReserve = uint64_t(1) << 30;  // the size is a hint: the file may shrink or grow
  out.clear();
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  if (known && st.st_size > 0)
    out.reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(st.st_size), kMaxReserve)));
  const bool pseudo = known && st.st_size == 0 && IsSizelessPseudoFile(fd);
  std::string chunk(kReadChunkSize, '\0');
  for (;;) {
    const ssize_t r = ReadWhole(fd, reinterpret_cast<unsigned char*>(chunk.data()), chunk.size());
    if (r < 0) return false;
    out.append(chunk.data(), static_cast<size_t>(r));
    if (pseudo && out.size() > kPseudoFileReadLimit) {
      out.clear();
      return false;
    }
    if (static_cast<size_t>(r) < chunk.size()) return true;
  }
}

// Reads the whole file. ok is false for a file that exists but cannot be read.
std::string LoadFile(const std::string& path, bool& ok) {
  ok = true;
  Fd fd;
  const OpenResult r = OpenForRead(path, fd);
  if (r == OpenResult::Missing) return {};
  if (r == OpenResult::Failed) {
    ok = false;
    return {};
  }
  std::string data;
  try {
    if (!ReadAll(fd.Get(), data)) {
      ok = false;
      return {};
    }
  } catch (const std::bad_alloc&) {
    ok = false;
    return {};
  }
  return data;
}

void SetOk(bool* ok, bool value) {
  if (ok) *ok = value;
}

// Reads the leading bytes into head (missing ones stay 0) and returns how
// many there were, -1 on a read error.
ssize_t ReadHead(int fd, unsigned char (&head)[kHeadSize]) {
  std::memset(head, 0, sizeof head);
  return ReadWhole(fd, head, kHeadSize);
}

// The folder part of a path (everything before the last "/"), "" when the
// path holds no "/", "/" for a file in the root.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the folder with all missing parents; 0 when it exists
// afterwards, else the error number.
int MakeFolders(const std::string& folder) {
  if (folder.empty() || IsFolder(folder)) return 0;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = folder.find('/', pos + 1);
    const std::string part = folder.substr(0, pos);
    if (part.empty() || IsFolder(part)) continue;
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  }
  return IsFolder(folder) ? 0 : ENOTDIR;
}

bool WriteAllBytes(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

bool IsSymbolicLink(const std::string& path) {
  struct stat lst;
  return ::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
}

// Appends to an existing regular file; 0, or the error number.
int AppendToFile(const std::string& target, const std::string& bytes) {
  struct stat st;
  if (::stat(target.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  const int f = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
  if (f < 0) return errno;
  Fd fd;
  fd.Reset(f);
  if (::fstat(f, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  const off_t oldSize = st.st_size;
  int error = WriteAllBytes(f, bytes) ? 0 : errno;
  if (error != 0) {
    // Keep the old content whole rather than a part of the new text.
    if (::ftruncate(f, oldSize) != 0) { /* nothing more can be done */ }
  }
  if (!fd.Close() && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

// Codes whose bytes are the UTF-8 text itself (after the mark, if any).
bool WritesUTF8Bytes(int code) {
  switch (code) {
    case kCodeASCII:
    case kCodeAnsi:
    case kCodeWindows1250:
    case kCodeWindows1251:
    case kCodeWindows1252:
    case kCodeWindows1253:
    case kCodeLatin1:
    case kCodeLatin2:
    case kCodeUTF16LE:
    case kCodeUTF16BE:
    case kCodeUTF32LE:
    case kCodeUTF32BE:
    case kCodeUTF7Ansi:
    case kCodeUTF7:
      return false;
    default:
      return true;
  }
}

constexpr size_t kConvertChunkSize = 256 * 1024;  // UTF-8 gathered before it is converted
constexpr size_t kWriteChunkSize = 1024 * 1024;   // converted bytes gathered before a write

// ---------------------------------------------------------------------------
// Single-byte code pages
// ---------------------------------------------------------------------------

// Decodes through a table of the bytes 0x80..0xFF (nullptr: Latin-1).
std::string DecodeSingleByte(const unsigned char* p, size_t n, const char16_t* high) {
  std::string out;
  out.reserve(n + n / 4);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char b = p[i];
    if (b < 0x80) out.push_back(static_cast<char>(b));
    else AppendUTF8(out, high ? high[b - 0x80] : b);
  }
  return out;
}

// Encodes into a single-byte page; a character it lacks becomes one "?".
std::string EncodeSingleByte(const std::string& text, int page) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t cp) {
    int b;
    if (cp < 0x80) b = static_cast<int>(cp);
    else if (page == kCodeLatin1) b = cp < 0x100 ? static_cast<int>(cp) : -1;
    else b = UnicodeToCodePageByte(page, cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  });
  return out;
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

struct CodePageName {
  int code;
  const char* display;
  const char* displayDescription;
  const char* shortName;
};

constexpr CodePageName kCodePageNames[] = {
    {0, "ASCII", "ASCII (7 BIT)", "US-ASCII"},
    {1, "WINDOWS ANSI", "WINDOWS CODEPAGE (ANSI)", "WIN-ANSI"},
    {2, "AUTO", "Auto Detect", "AUTO"},
    {3, "KEEP", "Keep", "KEEP"},
    {5, "BINARY", "BINARY", "BINARY"},
    {100, "UTF-1", "UTF-1", "UTF-1"},
    {101, "SCSU", "SCSU", "SCSU"},
    {102, "BOCU-1", "BOCU-1", "BOCU-1"},
    {103, "UTF-EBCDIC", "UTF-EBCDIC", "UTF-EBCDIC"},
    {1200, "UTF-16 LE", "UTF-16 Little Endian", "UTF-16LE"},
    {1201, "UTF-16 BE", "UTF-16 Big Endian", "UTF-16BE"},
    {1250, "WINDOWS-1250", "WINDOWS-1250 (Central European)", "WIN-1250"},
    {1251, "WINDOWS-1251", "WINDOWS-1251 (Cyrillic)", "WIN-1251"},
    {1252, "WINDOWS-1252", "WINDOWS-1252 (Western European)", "WIN-1252"},
    {1253, "WINDOWS-1253", "WINDOWS-1253 (Greek)", "WIN-1253"},
    {12000, "UTF-32 LE", "UTF-32 Little Endian", "UTF-32LE"},
    {12001, "UTF-32 BE", "UTF-32 Big Endian", "UTF-32BE"},
    {54936, "GB-18030", "GB-18030", "GB-18030"},
    {64999, "UTF-7 ANSI", "UTF-7 ANSI", "UTF-7"},
    {65000, "UTF-7", "UTF-7", "UTF-7"},
    {65001, "UTF-8", "UTF-8", "UTF-8"},
    {65002, "UTF-8 BOM", "UTF-8 BOM", "UTF-8"},
    {88591, "LATIN-1", "LATIN-1 (ISO 8859-1)", "ISO-8859-1"},
    {88592, "LATIN-2", "LATIN-2 (ISO 8859-2)", "ISO-8859-2"},
};

const CodePageName* FindCodePageName(int code) {
  for (const CodePageName& n : kCodePageNames)
    if (n.code == code) return &n;
  return nullptr;
}

struct Spelling {
  const char* text;
  int code;
};

// Spellings after trimming, upper-casing and removing " -_()".
constexpr Spelling kCodePageSpellings[] = {
    {"USASCII", 0}, {"ASCII7BIT", 0}, {"ASCII", 0},
    {"WINDOWSCODEPAGEANSI", 1}, {"WINDOWSCODEPAGE", 1}, {"WINDOWSANSI", 1},
    {"WINCODEPAGEANSI", 1}, {"WINCODEPAGE", 1}, {"WINANSI", 1},
    {"AUTODETECT", 2}, {"AUTO", 2},
    {"KEEP", 3},
    {"BINARY", 5},
    {"UTF1", 100}, {"SCSU", 101}, {"BOCU1", 102}, {"UTFEBCDIC", 103},
    {"UTF16LITTLEENDIAN", 1200}, {"UTF16LE", 1200},
    {"UTF16BIGENDIAN", 1201}, {"UTF16BE", 1201},
    {"WINDOWS1250CENTRALEUROPEAN", 1250}, {"WINDOWS1250", 1250}, {"WIN1250", 1250},
    {"WINDOWS1251CYRILLIC", 1251}, {"WINDOWS1251", 1251}, {"WIN1251", 1251},
    {"WINDOWS1252WESTERNEUROPEAN", 1252}, {"WINDOWS1252", 1252}, {"WIN1252", 1252},
    {"WINDOWS1253GREEK", 1253}, {"WINDOWS1253", 1253}, {"WIN1253", 1253},
    {"UTF32LITTLEENDIAN", 12000}, {"UTF32LE", 12000},
    {"UTF32BIGENDIAN", 12001}, {"UTF32BE", 12001},
    {"GB18030", 54936},
    {"UTF7ANSI", 64999}, {"UTF7", 65000},
    {"UTF8", 65001}, {"UTF8BOM", 65002},
    {"LATIN1ISO88591", 88591}, {"LATIN1", 88591}, {"ISO88591", 88591},
    {"LATIN2ISO88592", 88592}, {"LATIN2", 88592}, {"ISO88592", 88592},
};

struct LineBreakName {
  int code;
  const char* chars;
  size_t charCount;
  const char* shortName;
  const char* display;             // without description
  const char* displayDescription;  // with description
};

constexpr LineBreakName kLineBreakNames[] = {
    {2, "", 0, "AUTO", "AUTO", "Auto Detect"},
    {3, "", 0, "KEEP", "KEEP", "Keep"},
    {4, "", 0, "SYSTEM", "SYSTEM", "System"},
    {5, "", 0, "BINARY", "BINARY", "BINARY"},
    {10, "\n", 1, "LF", "LF - Unix, Linux, macOS, Mac OS X, AmigaOS, BSD (U+000A)", nullptr},
    {11, "\x0B", 1, "VT", "VT - Vertical Tab (U+000B)", nullptr},
    {13, "\r", 1, "CR", "CR - Classic Mac OS, Apple II, Commodore (U+000D)", nullptr},
    {21, "\x15", 1, "NL", "NL - AIX OS, IBM Mainframe Systems, OS/390 (U+0015)", nullptr},
    {1310, "\r\n", 2, "CRLF", "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)", nullptr},
    {10000, "\x0C", 1, "FF", "FF - Unicode Form Feed (U+000C)", nullptr},
    {10085, "\xC2\x85", 2, "NEL", "NEL - Unicode New Line (U+0085)", nullptr},
    {12028, "\xE2\x80\xA8", 3, "LS", "LS - Unicode Line Seperator (U+2028)", nullptr},
    {12029, "\xE2\x80\xA9", 3, "PS", "PS - Unicode Paragraph Separator (U+2029)", nullptr},
};

const LineBreakName* FindLineBreakName(int code) {
  for (const LineBreakName& n : kLineBreakNames)
    if (n.code == code) return &n;
  return nullptr;
}

// Names after trimming, upper-casing and cutting at " - ". "AUTO DETECT" is
// the display name of 2 with description, so that every name we show parses
// back.
constexpr Spelling kLineBreakSpellings[] = {
    {"VT", 11}, {"SYSTEM", 4}, {"PS", 12029}, {"NL", 21}, {"NEL", 10085}, {"LS", 12028},
    {"LF", 10}, {"KEEP", 3}, {"FF", 10000}, {"CRLF", 1310}, {"CR", 13}, {"BINARY", 5},
    {"AUTODETECT", 2}, {"AUTO DETECT", 2}, {"AUTO", 2},
};

constexpr int kUnknownNameCode = 65001;  // what an unknown name parses to; a combo box relies on it

std::atomic<int> gAnsiCodePage{kDefaultAnsiCodePage};

}  // namespace

// ---------------------------------------------------------------------------
// Encoding codes and names
// ---------------------------------------------------------------------------

std::string CodePageToDisplayName(int code, bool withDescription) {
  const CodePageName* n = FindCodePageName(code);
  if (!n) return withDescription ? "Unknown" : "UNKOWN";
  return withDescription ? n->displayDescription : n->display;
}

std::string CodePageToShortName(int code) {
  const CodePageName* n = FindCodePageName(code);
  return n ? n->shortName : "UNKOWN";
}

std::string CodePageToShortNameBOM(int code, bool withBOM) {
  std::string s = CodePageToShortName(code);
  if (withBOM) s += " BOM";
  return s;
}

bool TryParseCodePage(const std::string& name, int& code) {
  const std::string upper = ASCIIUpperCase(TrimControls(name));
  std::string key;
  key.reserve(upper.size());
  for (char c : upper)
    if (c != ' ' && c != '-' && c != '_' && c != '(' && c != ')') key.push_back(c);
  for (const Spelling& s : kCodePageSpellings) {
    if (key == s.text) {
      code = s.code;
      return true;
    }
  }
  return false;
}

int ParseCodePage(const std::string& name) {
  int code = kUnknownNameCode;
  return TryParseCodePage(name, code) ? code : kUnknownNameCode;
}

TIntArray GetCodePageList() {
  return {0, 88591, 88592, 1, 1250, 1251, 1252, 1253, 65000, 65001, 1200, 1201, 12000, 12001, 64999, 65002};
}

int SystemAnsiCodePage() { return gAnsiCodePage.load(std::memory_order_relaxed); }

bool SetSystemAnsiCodePage(int code) {
  if (code < kCodeWindows1250 || code > kCodeWindows1253) return false;
  gAnsiCodePage.store(code, std::memory_order_relaxed);
  return true;
}

int AnsiCodePageForLocale(const std::string& localeName) {
  std::string lang;
  for (char c : localeName) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    lang.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  for (const char* l : {"pl", "cs", "hu", "sk", "sl", "hr"})
    if (lang == l) return kCodeWindows1250;
  for (const char* l : {"ru", "uk", "bg", "sr"})
    if (lang == l) return kCodeWindows1251;
  if (lang == "el") return kCodeWindows1253;
  return kDefaultAnsiCodePage;
}

// ---------------------------------------------------------------------------
// Line-break codes
// ---------------------------------------------------------------------------

std::string LineBreakToDisplayName(int code, bool withDescription) {
  const LineBreakName* n = FindLineBreakName(code);
  if (!n) return withDescription ? "Unknown" : "UNKOWN";
  return (withDescription && n->displayDescription) ? n->displayDescription : n->display;
}

std::string LineBreakToShortName(int code) {
  const LineBreakName* n = FindLineBreakName(code);
  return n ? n->shortName : "UNKOWN";
}

int ParseLineBreak(const std::string& name) {
  std::string key = ASCIIUpperCase(TrimControls(name));
  const size_t dash = key.find(" - ");
  if (dash != std::string::npos) key = TrimControls(key.substr(0, dash));
  for (const Spelling& s : kLineBreakSpellings)
    if (key == s.text) return s.code;
  return kUnknownNameCode;
}

TIntArray GetLineBreakList(bool withUnicodeBreaks) {
  if (!withUnicodeBreaks) return {1310, 10, 13};
  return {1310, 10, 13, 21, 10000, 10085, 12028, 12029, 11};
}

std::string LineBreakToString(int code) {
  const LineBreakName* n = FindLineBreakName(code);
  if (!n || n->charCount == 0) return "\r\n";
  return std::string(n->chars, n->charCount);
}

int DetectLineBreak(const std::string& text) {
  // One pass that notes every kind; CR LF ends it at once since it ranks first.
  bool lf = false, cr = false, nl = false, ff = false, nel = false, ls = false, ps = false, vt = false;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    switch (p[i]) {
      case '\r':
        if (i + 1 < n && p[i + 1] == '\n') return kLineBreakCRLF;
        cr = true;
        break;
      case '\n': lf = true; break;
      case 0x15: nl = true; break;
      case 0x0C: ff = true; break;
      case 0x0B: vt = true; break;
      case 0xC2:
        if (i + 1 < n && p[i + 1] == 0x85) nel = true;
        break;
      case 0xE2:
        if (i + 2 < n && p[i + 1] == 0x80) {
          if (p[i + 2] == 0xA8) ls = true;
          else if (p[i + 2] == 0xA9) ps = true;
        }
        break;
      default: break;
    }
  }
  if (lf) return kLineBreakLF;
  if (cr) return kLineBreakCR;
  if (nl) return kLineBreakNL;
  if (ff) return kLineBreakFF;
  if (nel) return kLineBreakNEL;
  if (ls) return kLineBreakLS;
  if (ps) return kLineBreakPS;
  if (vt) return kLineBreakVT;
  return kLineBreakNone;
}

std::string LineBreakOfText(const std::string& text) { return LineBreakToString(DetectLineBreak(text)); }

int CountLineBreaks(const std::string& text, int code) {
  const std::string brk = LineBreakToString(code);
  int count = 0;
  size_t pos = text.find(brk);
  while (pos != std::string::npos) {
    ++count;
    pos = text.find(brk, pos + 1);
  }
  return count;
}

TStrArray TextToLines(const std::string& text) { return SplitText(LineBreakOfText(text), text); }

// ---------------------------------------------------------------------------
// Conversions in memory
// ---------------------------------------------------------------------------

int GetTextDataEncoding(const std::string& data, bool reportMark) {
  if (data.size() <= 1) return kCodeASCII;
  unsigned char head[kHeadSize] = {};
  std::memcpy(head, data.data(), data.size() < kHeadSize ? data.size() : kHeadSize);
  const int mark = MarkEncoding(head, data.size());
  if (mark != 0) return reportMark ? mark + kEncodingMarkFlag : mark;
  Utf8Walker walker;
  walker.Feed(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return walker.Result();
}

std::string DecodeTextData(const std::string& data, int code) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const size_t n = data.size();
  std::string out;
  switch (code) {
    case kCodeUTF16LE:
    case kCodeUTF16BE: {
      const bool le = code == kCodeUTF16LE;
      const size_t start = StartsWith(data, le ? kMarkUTF16LE : kMarkUTF16BE, 2) ? 2 : 0;
      if (n - start < 2) return {};
      std::u16string units;
      units.reserve((n - start) / 2);
      for (size_t i = start; i + 1 < n; i += 2)
        units.push_back(static_cast<char16_t>(le ? (p[i] | (p[i + 1] << 8)) : ((p[i] << 8) | p[i + 1])));
      out.reserve(units.size() + units.size() / 2);
      AppendUTF16AsUTF8(out, units.data(), units.size());
      return out;
    }
    case kCodeUTF32LE:
    case kCodeUTF32BE: {
      const bool le = code == kCodeUTF32LE;
      const size_t start = StartsWith(data, le ? kMarkUTF32LE : kMarkUTF32BE, 4) ? 4 : 0;
      out.reserve((n - start) / 4);
      for (size_t i = start; n - i >= 4; i += 4) {
        const uint32_t v = le ? (uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 | uint32_t(p[i + 2]) << 16 |
                                 uint32_t(p[i + 3]) << 24)
                              : (uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 |
                                 uint32_t(p[i + 3]));
        AppendUTF8(out, UTF32Char(v));
      }
      return out;
    }
    case kCodeUTF7Ansi:
    case kCodeUTF7: {
      const size_t start = StartsWith(data, kMarkUTF7Skipped, 5) ? 5 : 0;
      const std::u16string units = UTF7ToUTF16(data.substr(start));
      out.reserve(units.size());
      AppendUTF16AsUTF8(out, units.data(), units.size());
      return out;
    }
    case kCodeUTF8:
    case kCodeUTF8BOM:
      return StartsWith(data, kMarkUTF8, 3) ? data.substr(3) : data;
    case kCodeASCII:
    case kCodeLatin1:
      return DecodeSingleByte(p, n, nullptr);
    case kCodeAnsi:
      return DecodeSingleByte(p, n, CodePageHighHalf(SystemAnsiCodePage()));
    case kCodeWindows1250:
    case kCodeWindows1251:
    case kCodeWindows1252:
    case kCodeWindows1253:
    case kCodeLatin2:
      return DecodeSingleByte(p, n, CodePageHighHalf(code));
    default:
      return data;
  }
}

std::string EncodeTextData(const std::string& text, int code, bool withMark) {
  std::string out;
  switch (code) {
    case kCodeASCII:
      out = text;
      for (char& c : out)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
      return out;
    case kCodeAnsi:
      return EncodeSingleByte(text, SystemAnsiCodePage());
    case kCodeWindows1250:
    case kCodeWindows1251:
    case kCodeWindows1252:
    case kCodeWindows1253:
    case kCodeLatin1:
    case kCodeLatin2:
      return EncodeSingleByte(text, code);
    case kCodeUTF16LE:
    case kCodeUTF16BE: {
      const bool le = code == kCodeUTF16LE;
      out.reserve(text.size() * 2 + 2);
      if (withMark) out.append(le ? kMarkUTF16LE : kMarkUTF16BE, 2);
      const std::u16string units = UTF8ToUTF16(text);
      for (char16_t u : units) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out.push_back(le ? lo : hi);
        out.push_back(le ? hi : lo);
      }
      return out;
    }
    case kCodeUTF32LE:
    case kCodeUTF32BE: {
      const bool le = code == kCodeUTF32LE;
      out.reserve(text.size() * 4 + 4);
      if (withMark) out.append(le ? kMarkUTF32LE : kMarkUTF32BE, 4);
      ForEachCodePoint(text, [&](char32_t cp) {
        for (int k = 0; k < 4; ++k) {
          const int shift = le ? 8 * k : 8 * (3 - k);
          out.push_back(static_cast<char>((cp >> shift) & 0xFF));
        }
      });
      return out;
    }
    case kCodeUTF7Ansi:
    case kCodeUTF7: {
      std::u16string units;
      if (code == kCodeUTF7 && withMark) units.push_back(0xFEFF);
      units += UTF8ToUTF16(text);
      return UTF16ToUTF7(units);
    }
    case kCodeUTF8:
    case kCodeUTF8BOM:
      if (withMark || code == kCodeUTF8BOM) {
        out.reserve(text.size() + 3);
        out.append(kMarkUTF8, 3);
        out += text;
        return out;
      }
      return text;
    default:
      return text;
  }
}

// ---------------------------------------------------------------------------
// Text files
// ---------------------------------------------------------------------------

std::string DecodeTextFile(const std::string& path, int code, bool* ok) {
  bool readOk = true;
  std::string data = LoadFile(path, readOk);
  SetOk(ok, readOk);
  if (!readOk || data.empty()) return {};
  try {
    return DecodeTextData(data, code);
  } catch (const std::bad_alloc&) {
    SetOk(ok, false);
    return {};
  }
}

int GetTextFileEncoding(const std::string& path, bool reportMark, bool* ok) {
  SetOk(ok, true);
  Fd fd;
  const OpenResult r = OpenForRead(path, fd);
  if (r != OpenResult::Opened) {
    SetOk(ok, r == OpenResult::Missing);
    return kCodeASCII;
  }
  unsigned char head[kHeadSize];
  const ssize_t got = ReadHead(fd.Get(), head);
  if (got < 0) {
    SetOk(ok, false);
    return kCodeASCII;
  }
  if (got <= 1) return kCodeASCII;
  // The bytes read stand for the length: the UTF-32 test only asks for four.
  const int mark = MarkEncoding(head, static_cast<uint64_t>(got));
  if (mark != 0) return reportMark ? mark + kEncodingMarkFlag : mark;
  // Walk from the start: the head goes first in the first block.
  Utf8Walker walker;
  std::string chunk(kReadChunkSize, '\0');
  auto* buf = reinterpret_cast<unsigned char*>(chunk.data());
  size_t have = static_cast<size_t>(got);
  std::memcpy(buf, head, have);
  bool atEnd = have < kHeadSize;
  for (;;) {
    if (!atEnd) {
      const ssize_t n = ReadWhole(fd.Get(), buf + have, chunk.size() - have);
      if (n < 0) {
        SetOk(ok, false);
        return kCodeASCII;
      }
      have += static_cast<size_t>(n);
      atEnd = have < chunk.size();
    }
    if (!walker.Feed(buf, have) || atEnd) return walker.Result();
    have = 0;
  }
}

bool DetectTextFileEncoding(const std::string& path, int& code, bool& hasMark) {
  bool ok = true;
  const int r = GetTextFileEncoding(path, true, &ok);
  if (r > kEncodingMarkFlag) {
    code = r - kEncodingMarkFlag;
    hasMark = true;
  } else {
    code = r;
    hasMark = false;
  }
  return ok;
}

std::string ReadTextFile(const std::string& path, bool* ok) {
  // One read of the file: detection runs on the loaded bytes.
  bool readOk = true;
  std::string data = LoadFile(path, readOk);
  SetOk(ok, readOk);
  if (!readOk || data.empty()) return {};
  try {
    return DecodeTextData(data, GetTextDataEncoding(data, false));
  } catch (const std::bad_alloc&) {
    SetOk(ok, false);
    return {};
  }
}

bool WriteTextFile(const std::string& text, const std::string& path, int code, bool withMark,
                   bool append, int* error) {
  int failure = 0;
  struct stat st;
  if (append && !path.empty() && path.back() != '/' && ::stat(path.c_str(), &st) == 0) {
    // An existing file (a link's target too) gets the bytes at its end.
    try {
      failure = AppendToFile(path, EncodeTextData(text, code, withMark));
    } catch (const std::bad_alloc&) {
      failure = ENOMEM;
    }
  } else {
    TTextFileWriter writer(path, code, withMark);
    writer.Write(text);
    if (!writer.Commit()) failure = writer.Error();
  }
  if (error != nullptr) *error = failure;
  return failure == 0;
}

// ---------------------------------------------------------------------------
// TTextFileWriter
// ---------------------------------------------------------------------------

TTextFileWriter::TTextFileWriter(const std::string& APath, int ACode, bool AWithMark)
    : code_(ACode), withMark_(AWithMark), utf8Bytes_(WritesUTF8Bytes(ACode)) {
  if (APath.empty()) {
    error_ = ENOENT;
    return;
  }
  if (APath.back() == '/') {
    error_ = EISDIR;
    return;
  }
  // Missing folders are made for a plain path; behind a link the link's
  // own folder decides (the save fails when it is gone).
  if (!IsSymbolicLink(APath)) {
    error_ = MakeFolders(FolderOf(APath));
    if (error_ != 0) return;
  }
  if (!file_.Open(APath)) error_ = file_.Error();
}

TTextFileWriter::~TTextFileWriter() = default;

bool TTextFileWriter::Fail(int AError) {
  if (error_ == 0) error_ = AError != 0 ? AError : EIO;
  out_.clear();
  pending_.clear();
  file_.Discard();
  return false;
}

bool TTextFileWriter::WriteOut(bool AAll) {
  if (out_.empty() || (!AAll && out_.size() < kWriteChunkSize)) return true;
  if (!file_.Write(out_)) return Fail(file_.Error());
  out_.clear();
  return true;
}

bool TTextFileWriter::Convert(std::string_view AText) {
  try {
    if (first_) {
      out_ += EncodeTextData(std::string(AText), code_, withMark_);
      first_ = false;
    } else {
      // The mark went with the first piece.
      out_ += EncodeTextData(std::string(AText), code_, false);
    }
  } catch (const std::bad_alloc&) {
    return Fail(ENOMEM);
  }
  return WriteOut(false);
}

bool TTextFileWriter::ConvertLines(std::string_view& AText) {
  // Whole lines only, in pieces of about kConvertChunkSize; the rest waits.
  while (AText.size() >= kConvertChunkSize) {
    size_t cut = AText.rfind('\n', kConvertChunkSize);
    if (cut == std::string_view::npos) cut = AText.find('\n', kConvertChunkSize);
    if (cut == std::string_view::npos) break;
    if (!Convert(AText.substr(0, cut + 1))) return false;
    AText.remove_prefix(cut + 1);
  }
  return true;
}

bool TTextFileWriter::Write(std::string_view AText) {
  if (error_ != 0) return false;
  if (utf8Bytes_) {
    if (first_) {
      // The mark alone (none for the codes without one).
      out_ += EncodeTextData(std::string(), code_, withMark_);
      first_ = false;
    }
    if (AText.size() >= kWriteChunkSize) {
      if (!WriteOut(true)) return false;
      if (!file_.Write(AText)) return Fail(file_.Error());
      return true;
    }
    out_.append(AText);
    return WriteOut(false);
  }
  try {
    if (pending_.empty() && AText.size() >= kConvertChunkSize) {
      if (!ConvertLines(AText)) return false;
      pending_.assign(AText);
      return true;
    }
    pending_.append(AText);
    if (pending_.size() < kConvertChunkSize) return true;
    std::string_view rest(pending_);
    if (!ConvertLines(rest)) return false;
    pending_.erase(0, pending_.size() - rest.size());
  } catch (const std::bad_alloc&) {
    return Fail(ENOMEM);
  }
  return true;
}

bool TTextFileWriter::Commit() {
  if (error_ != 0) return false;
  if (utf8Bytes_) {
    if (first_ && !Write(std::string_view())) return false;
  } else if (first_ || !pending_.empty()) {
    // The last piece, or the whole text (the mark alone for an empty one).
    if (!Convert(pending_)) return false;
    pending_.clear();
  }
  if (!WriteOut(true)) return false;
  if (!file_.Commit()) return Fail(file_.Error());
  return true;
}

bool IsBinaryFile(const std::string& path, bool* ok) {
  SetOk(ok, true);
  Fd fd;
  const OpenResult r = OpenForRead(path, fd);
  if (r != OpenResult::Opened) {
    SetOk(ok, r == OpenResult::Missing);
    return false;
  }
  unsigned char head[kHeadSize];
  const ssize_t got = ReadHead(fd.Get(), head);
  if (got < 0) {
    SetOk(ok, false);
    return false;
  }
  // Only the UTF-16, UTF-32 and UTF-7 marks change what the bytes mean; every
  // other code maps bytes below 32 to themselves and never makes one.
  int code = got <= 1 ? 0 : MarkEncoding(head, static_cast<uint64_t>(got));
  size_t skip = 0;
  switch (code) {
    case kCodeUTF16LE:
    case kCodeUTF16BE: skip = 2; break;
    case kCodeUTF32LE:
    case kCodeUTF32BE: skip = 4; break;
    case kCodeUTF7:
      skip = (got == static_cast<ssize_t>(kHeadSize) && std::memcmp(head, kMarkUTF7Skipped, 5) == 0) ? 5 : 0;
      break;
    default: code = 0; break;
  }

  std::string chunk(kReadChunkSize, '\0');
  auto* buf = reinterpret_cast<unsigned char*>(chunk.data());
  // Carry the head into the first block, minus the mark.
  size_t have = static_cast<size_t>(got) - skip;
  std::memcpy(buf, head + skip, have);
  bool atEnd = got < static_cast<ssize_t>(kHeadSize);
  TUTF7DecodeState utf7;
  std::u16string units(kReadChunkSize, u'\0');
  for (;;) {
    if (!atEnd) {
      const ssize_t n = ReadWhole(fd.Get(), buf + have, chunk.size() - have);
      if (n < 0) {
        SetOk(ok, false);
        return false;
      }
      have += static_cast<size_t>(n);
      atEnd = have < chunk.size();
    }
    size_t used = have;  // bytes of this block that are done with
    switch (code) {
      case 0:
        if (HasBinaryControlChars(std::string_view(reinterpret_cast<const char*>(buf), have))) return true;
        break;
      case kCodeUTF16LE:
      case kCodeUTF16BE:
        used = have & ~size_t(1);
        for (size_t i = 0; i < used; i += 2) {
          const uint32_t u = code == kCodeUTF16LE ? (buf[i] | (buf[i + 1] << 8)) : ((buf[i] << 8) | buf[i + 1]);
          if (IsBinaryControl(u)) return true;
        }
        break;
      case kCodeUTF32LE:
      case kCodeUTF32BE:
        used = have & ~size_t(3);
        for (size_t i = 0; i < used; i += 4) {
          const uint32_t v = code == kCodeUTF32LE
                                 ? (uint32_t(buf[i]) | uint32_t(buf[i + 1]) << 8 | uint32_t(buf[i + 2]) << 16 |
                                    uint32_t(buf[i + 3]) << 24)
                                 : (uint32_t(buf[i]) << 24 | uint32_t(buf[i + 1]) << 16 |
                                    uint32_t(buf[i + 2]) << 8 | uint32_t(buf[i + 3]));
          if (IsBinaryControl(UTF32Char(v))) return true;
        }
        break;
      case kCodeUTF7: {
        const char* src = reinterpret_cast<const char*>(buf);
        const char* srcEnd = src + have;
        while (src < srcEnd) {
          char16_t* dst = units.data();
          ConvertUTF7ToUTF16(src, srcEnd, dst, units.data() + units.size(), utf7);
          for (const char16_t* u = units.data(); u < dst; ++u)
            if (IsBinaryControl(*u)) return true;
        }
        break;
      }
      default: break;
    }
    if (atEnd) return false;
    // A unit cut by the block end moves to the front of the next block.
    const size_t rest = have - used;
    std::memmove(buf, buf + used, rest);
    have = rest;
  }
}

// ---------------------------------------------------------------------------
// UTF-16 and UTF-7
// ---------------------------------------------------------------------------

void SwapUTF16ByteOrder(std::u16string& buffer) {
  for (char16_t& u : buffer) {
    if (u == 0) break;
    u = static_cast<char16_t>((u >> 8) | (u << 8));
  }
}

std::u16string CodePointToUTF16(uint32_t codePoint) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return u"?";
  std::u16string s;
  AppendUTF16Unit(s, codePoint);
  return s;
}

std::string UTF16ToUTF8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  AppendUTF16AsUTF8(out, text.data(), text.size());
  return out;
}

std::u16string UTF8ToUTF16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t cp) { AppendUTF16Unit(out, cp); });
  return out;
}

void ConvertUTF16ToUTF7(const char16_t*& source, const char16_t* sourceEnd, char*& target,
                        char* targetEnd, bool optionalDirect, bool alwaysEndRun) {
  const std::array<bool, 128>& mustShift = optionalDirect ? kUTF7.mustShiftOptional : kUTF7.mustShiftSafe;
  bool inRun = false;
  uint32_t bits = 0;  // fewer than six bits wait here between units
  int bitCount = 0;
  auto closeRun = [&](bool dash) {
    if (bitCount > 0) *target++ = kBase64Chars[(bits << (6 - bitCount)) & 0x3F];
    bits = 0;
    bitCount = 0;
    if (dash) *target++ = '-';
    inRun = false;
  };
  while (source < sourceEnd) {
    if (targetEnd - target < kUTF7UnitReserve) break;
    const char16_t u = *source;
    if (u >= 128 || mustShift[u]) {
      if (!inRun) {
        *target++ = '+';
        if (u == u'+') {
          *target++ = '-';
          ++source;
          continue;
        }
        inRun = true;
      }
      bits = (bits << 16) | u;
      bitCount += 16;
      while (bitCount >= 6) {
        bitCount -= 6;
        *target++ = kBase64Chars[(bits >> bitCount) & 0x3F];
      }
      bits &= (1u << bitCount) - 1;
    } else {
      if (inRun) closeRun(alwaysEndRun || kUTF7.base64Value[u] >= 0 || u == u'-');
      *target++ = static_cast<char>(u);
    }
    ++source;
  }
  if (inRun) closeRun(alwaysEndRun);
}

void ConvertUTF7ToUTF16(const char*& source, const char* sourceEnd, char16_t*& target,
                        char16_t* targetEnd, TUTF7DecodeState& state) {
  while (source < sourceEnd && target < targetEnd) {
    const auto b = static_cast<unsigned char>(*source);
    if (state.InRun) {
      const int v = b < 128 ? kUTF7.base64Value[b] : -1;
      if (v >= 0) {
        state.Bits = (state.Bits << 6) | static_cast<uint32_t>(v);  // below 2^21: leftovers are masked
        state.BitCount += 6;
        state.RunHasBase64 = true;
        if (state.BitCount >= 16) {
          state.BitCount -= 16;
          *target++ = static_cast<char16_t>((state.Bits >> state.BitCount) & 0xFFFF);
          state.Bits &= (1u << state.BitCount) - 1;
        }
        ++source;
        continue;
      }
      // Any other byte ends the run; leftover bits are dropped.
      const bool hadBase64 = state.RunHasBase64;
      state = TUTF7DecodeState();
      if (b == '-' || b == '+') {
        ++source;
        if (!hadBase64 && b == '-') *target++ = u'+';
        continue;
      }
    }
    ++source;
    if (b == '+') {
      state.InRun = true;
      continue;
    }
    *target++ = static_cast<char16_t>(b);
  }
}

std::string UTF16ToUTF7(const std::u16string& text) {
  if (text.empty()) return {};
  std::string out(text.size() * kUTF7MaxBytesPerUnit, '\0');
  const char16_t* src = text.data();
  char* dst = out.data();
  ConvertUTF16ToUTF7(src, text.data() + text.size(), dst, out.data() + out.size(), true, false);
  out.resize(static_cast<size_t>(dst - out.data()));
  return out;
}

std::u16string UTF7ToUTF16(const std::string& data) {
  if (data.empty()) return {};
  std::u16string out(data.size(), u'\0');  // each byte gives at most one unit
  const char* src = data.data();
  char16_t* dst = out.data();
  TUTF7DecodeState state;
  ConvertUTF7ToUTF16(src, data.data() + data.size(), dst, out.data() + out.size(), state);
  out.resize(static_cast<size_t>(dst - out.data()));
  return out;
}

}  // namespace tally
