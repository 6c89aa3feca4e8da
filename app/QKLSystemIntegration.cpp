/*
 * Ties the program into a freedesktop desktop with plain files in the XDG folders: autostart
 * entries, shortcuts and file associations. Small text parsers and builders do the format work,
 * and the functions above them read and write the files. Registering an association writes a MIME
 * package, then a desktop entry, then the default in mimeapps.list; lookups go the same way back,
 * from extension to type to entry to program. Markers inside the association files decide which of
 * them may be changed or removed. The desktop's own databases are refreshed afterwards by external
 * tools run one after another. Callers can go through a backend object, which forwards to the free
 * functions and can be exchanged.
 */
#include "app/QKLSystemIntegration.h"

#include "core/QKLBasic.h"
#include "core/QKLPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include <unistd.h>

namespace tally {

namespace {

// The marker that tells our own association files from another program's.
constexpr std::string_view kPackageMarker = "<!-- qkl-file-association -->";
// Written as "true" into each association entry. IsOurEntryFile looks for it before an entry is
// replaced or removed, so changing the name would make entries written earlier count as foreign.
constexpr const char* kEntryMarkerKey = "X-QKL-Association";
constexpr const char* kDesktopEntryGroup = "Desktop Entry";
constexpr const char* kDefaultsGroup = "Default Applications";
// How many package files of one folder are looked at.
constexpr int kPackageFileLimit = 1000;
// The none marker of the controls (no widgets here): U+0000 alone.
const std::string kNoAssociation(1, '\0');

// Both conversions go through UTF-8, the encoding of the std::string texts here.
QString Q(const std::string& AText) { return QString::fromStdString(AText); }
std::string S(const QString& AText) { return AText.toStdString(); }

// Changes only A to Z and does not depend on the locale; bytes of UTF-8 sequences pass through
// unchanged.
std::string AsciiLower(std::string_view AText) {
  std::string r(AText);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// True for a regular file or a link to one; a folder or a dangling link gives false.
bool FileExists(const std::string& APath) { return QFileInfo(Q(APath)).isFile(); }

// The file's bytes; false when it cannot be read or is over the limit.
bool ReadSmallFile(const std::string& APath, std::string& ABytes) {
  // Emptied first, so every failing return leaves the caller with an empty text.
  ABytes.clear();
  QFile file(Q(APath));
  if (!file.open(QIODevice::ReadOnly)) return false;
  if (file.size() > static_cast<qint64>(kXdgFileLimit)) return false;
  // Asks for one byte more than the limit: a file that grew after the size check, or that reports
  // no true size, is still caught by the next test.
  const QByteArray data = file.read(static_cast<qint64>(kXdgFileLimit) + 1);
  if (data.size() > static_cast<qsizetype>(kXdgFileLimit)) return false;
  ABytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return true;
}

// Replaces APath atomically with ABytes, creating its folder.
bool WriteFileAtomically(const std::string& APath, const std::string& ABytes) {
  const QFileInfo info(Q(APath));
  // QSaveFile does not create folders, so the path is made first; mkpath also succeeds when the
  // folder is already there.
  if (!QDir().mkpath(info.absolutePath())) return false;
  // The bytes go to a temporary file that commit() renames over the target. Until then the old
  // file stays whole, so a full disk or a crash does not leave half a mimeapps.list.
  QSaveFile file(Q(APath));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(ABytes.data(), static_cast<qint64>(ABytes.size())) !=
      static_cast<qint64>(ABytes.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// A file that is not there counts as removed. exists() follows links and is false for a dangling
// one, so isSymLink is asked as well and such a link is still deleted.
bool RemoveFile(const std::string& APath) {
  if (!QFileInfo::exists(Q(APath)) && !QFileInfo(Q(APath)).isSymLink()) return true;
  return QFile::remove(Q(APath));
}

// A name usable as one file name of ours: not empty, no delimiter, no
// control character, not "." or "..".
bool IsPlainFileName(std::string_view AName) {
  if (AName.empty() || AName == "." || AName == "..") return false;
  // Read as unsigned, since with a signed char the bytes of UTF-8 letters would be negative and
  // fall under the "< 32" test.
  for (unsigned char c : AName)
    if (c == '/' || c < 32 || c == 127) return false;
  return true;
}

// Lets files with CR LF line ends parse like those with LF alone; one CR at most is taken off.
std::string_view StripCR(std::string_view ALine) {
  if (!ALine.empty() && ALine.back() == '\r') ALine.remove_suffix(1);
  return ALine;
}

// Calls AOnLine for each line of ABytes (without the line break).
template <typename F>
void ForEachLine(std::string_view ABytes, F&& AOnLine) {
  std::size_t pos = 0;
  // The "<=" lets the empty rest after a final line break count as a line: "a\n" calls AOnLine
  // with "a" and then with "". An empty text gives one call, so callbacks must accept empty lines.
  while (pos <= ABytes.size()) {
    std::size_t end = ABytes.find('\n', pos);
    if (end == std::string_view::npos) end = ABytes.size();
    AOnLine(StripCR(ABytes.substr(pos, end - pos)));
    if (end == ABytes.size()) break;
    pos = end + 1;
  }
}

// Undoes EscapeKeyFileValue, one level only. An Exec value with \\$ in the file becomes \$ here,
// and SplitExecValue then turns that into $.
std::string UnescapeKeyFileValue(std::string_view AValue) {
  std::string r;
  r.reserve(AValue.size());
  for (std::size_t i = 0; i < AValue.size(); ++i) {
    const char c = AValue[i];
    // A backslash at the very end has nothing to escape and is kept.
    if (c != '\\' || i + 1 >= AValue.size()) {
      r += c;
      continue;
    }
    const char n = AValue[i + 1];
    switch (n) {
      case 's':
        r += ' ';
        ++i;
        break;
      case 'n':
        r += '\n';
        ++i;
        break;
      case 't':
        r += '\t';
        ++i;
        break;
      case 'r':
        r += '\r';
        ++i;
        break;
      case '\\':
        r += '\\';
        ++i;
        break;
      default:
        // Only the backslash is added and i stays on it, so the next turn copies the following
        // character: \; comes out as \; unchanged.
        r += c;
        break;  // kept for the next level (Exec quoting, lists)
    }
  }
  return r;
}

// Cuts at each ";" and drops empty pieces, so the closing delimiter adds no item:
// "a.desktop;b.desktop;" gives two.
std::vector<std::string> SplitList(std::string_view AValue) {
  std::vector<std::string> r;
  std::size_t pos = 0;
  while (pos <= AValue.size()) {
    std::size_t end = AValue.find(';', pos);
    if (end == std::string_view::npos) end = AValue.size();
    std::string item = Trim(AValue.substr(pos, end - pos));
    if (!item.empty()) r.push_back(std::move(item));
    if (end == AValue.size()) break;
    pos = end + 1;
  }
  return r;
}

// Puts ";" after the last item too, the form the lists in key files have. No items give "".
std::string JoinList(const std::vector<std::string>& AItems) {
  std::string r;
  for (const std::string& i : AItems) r += i + ";";
  return r;
}

// AFrom = 1 skips the program of an argument list and leaves its arguments; a start past the end
// gives "".
std::string JoinBlank(const std::vector<std::string>& AItems, std::size_t AFrom) {
  std::string r;
  for (std::size_t i = AFrom; i < AItems.size(); ++i) {
    if (!r.empty()) r += ' ';
    r += AItems[i];
  }
  return r;
}

// Splits at runs of blanks and tabs and gives quotes no meaning: -x "a b" becomes the three pieces
// -x, "a and b". Callers compare argument texts after this split, so the amount of blank space
// does not matter.
std::vector<std::string> SplitBlank(std::string_view AText) {
  std::vector<std::string> r;
  std::size_t pos = 0;
  while (pos < AText.size()) {
    while (pos < AText.size() && (AText[pos] == ' ' || AText[pos] == '\t')) ++pos;
    std::size_t end = pos;
    while (end < AText.size() && AText[end] != ' ' && AText[end] != '\t') ++end;
    if (end > pos) r.emplace_back(AText.substr(pos, end - pos));
    pos = end;
  }
  return r;
}

// Only an absolute path is taken; a variable that is unset, empty or relative gives the fallback.
std::string EnvFolder(const char* AName, const std::string& AFallback) {
  const char* v = std::getenv(AName);
  if (v != nullptr && v[0] == '/') return ExcludeTrailingPathDelimiter(v);
  return AFallback;
}

// HOME goes first, and Qt's idea of the home folder serves only when HOME is unset or not
// absolute.
std::string HomeFolder() {
  const char* h = std::getenv("HOME");
  if (h != nullptr && h[0] == '/') return ExcludeTrailingPathDelimiter(h);
  return S(QDir::homePath());
}

std::vector<std::string> EnvFolderList(const char* AName, const std::string& AFallback) {
  const char* v = std::getenv(AName);
  // The fallback stands in for an unset or empty variable only. One that holds nothing but
  // relative paths gives an empty list, which callers must expect.
  std::string text = (v != nullptr && v[0] != '\0') ? std::string(v) : AFallback;
  std::vector<std::string> r;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(':', pos);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(pos, end - pos);
    if (!item.empty() && item[0] == '/') r.push_back(ExcludeTrailingPathDelimiter(item));
    if (end == text.size()) break;
    pos = end + 1;
  }
  return r;
}

// XML attribute and text decoding of the few entities a package uses.
std::string XmlDecode(std::string_view AText) {
  std::string r;
  for (std::size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] != '&') {
      r += AText[i];
      continue;
    }
    const std::size_t semi = AText.find(';', i);
    // A "&" without a ";" within the next eight characters is plain text and is kept; the limit
    // stops a distant ";" from being taken as the end of an entity.
    if (semi == std::string_view::npos || semi - i > 8) {
      r += '&';
      continue;
    }
    const std::string_view ent = AText.substr(i + 1, semi - i - 1);
    if (ent == "amp")
      r += '&';
    else if (ent == "lt")
      r += '<';
    else if (ent == "gt")
      r += '>';
    else if (ent == "quot")
      r += '"';
    else if (ent == "apos")
      r += '\'';
    else {
      // Names not listed above, numeric references among them, stay as written: only the "&" is
      // added and the rest follows character by character.
      r += '&';
      continue;
    }
    // Goes on after the ";", since the loop adds one to i.
    i = semi;
  }
  return r;
}

// Escapes both kinds of quotes as well, so the result fits an attribute value and element text
// alike, and XmlDecode restores it exactly.
std::string XmlEscape(std::string_view AText) {
  std::string r;
  for (char c : AText) {
    switch (c) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '>':
        r += "&gt;";
        break;
      case '"':
        r += "&quot;";
        break;
      case '\'':
        r += "&apos;";
        break;
      default:
        r += c;
    }
  }
  return r;
}

// The value of attribute AName inside the tag text ATag ("" when absent).
std::string XmlAttribute(std::string_view ATag, std::string_view AName) {
  std::size_t pos = 0;
  while (pos < ATag.size()) {
    const std::size_t at = ATag.find(AName, pos);
    if (at == std::string_view::npos) return {};
    pos = at + AName.size();
    // A hit counts only after white space. Looking for "type" in mime-type type="a/b" first finds
    // the end of the element name, which follows a "-" and is passed over; the second hit is the
    // attribute.
    const bool startOk = at > 0 && (ATag[at - 1] == ' ' || ATag[at - 1] == '\t' ||
                                    ATag[at - 1] == '\n' || ATag[at - 1] == '\r');
    std::size_t p = pos;
    while (p < ATag.size() && (ATag[p] == ' ' || ATag[p] == '\t')) ++p;
    if (!startOk || p >= ATag.size() || ATag[p] != '=') continue;
    ++p;
    while (p < ATag.size() && (ATag[p] == ' ' || ATag[p] == '\t')) ++p;
    // Values may stand in either kind of quotes; the same kind must close them.
    if (p >= ATag.size() || (ATag[p] != '"' && ATag[p] != '\'')) continue;
    const char quote = ATag[p];
    const std::size_t end = ATag.find(quote, p + 1);
    if (end == std::string_view::npos) return {};
    return XmlDecode(ATag.substr(p + 1, end - p - 1));
  }
  return {};
}

// Whether ATag (the text after "<") starts the element AName.
bool IsTag(std::string_view ATag, std::string_view AName) {
  if (ATag.substr(0, AName.size()) != AName) return false;
  if (ATag.size() == AName.size()) return true;
  // The name has to end here, so "glob pattern=..." is a glob while "glob-deleteall" is not.
  const char c = ATag[AName.size()];
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/' || c == '>';
}

// ALowerExt must be lower case already, as NormalizeExtension returns it. The whole glob is
// compared: "*.tar.gz" matches "tar.gz" but not "gz".
bool GlobMatchesExtension(const std::string& AGlob, const std::string& ALowerExt) {
  return AsciiLower(AGlob) == "*." + ALowerExt;
}

// The extension as we use it: trimmed, without a leading ".", lower case;
// "" when it is empty or holds a character a glob or a file name would take
// for something else.
std::string NormalizeExtension(const std::string& AExtension) {
  std::string ext = Trim(AExtension);
  // Takes off one dot only, so ".TXT" and "txt" both end up as "txt".
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  ext = AsciiLower(ext);
  if (ext.empty() || ext.size() > 64) return {};
  for (unsigned char c : ext)
    if (c < 33 || c == 127 || c == '/' || c == '*' || c == '?' || c == '[' || c == ']' ||
        c == '\\' || c == ':')
      return {};
  return ext;
}

// Package files of a folder, sorted by name, at most kPackageFileLimit.
std::vector<std::string> PackageFiles(const std::string& AFolder) {
  QDir dir(Q(AFolder));
  QStringList names = dir.entryList(QStringList{QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
  std::vector<std::string> r;
  for (const QString& n : names) {
    // The names are sorted before the cut, so an unchanged folder gives the same files in the same
    // order on each call.
    if (static_cast<int>(r.size()) >= kPackageFileLimit) break;
    r.push_back(IncludeTrailingPathDelimiter(AFolder) + S(n));
  }
  return r;
}

// The type of the first package in AFolder that declares "*.ext" (our own
// packages first).
std::string TypeFromPackages(const std::string& AFolder, const std::string& ALowerExt) {
  std::string other;
  for (const std::string& path : PackageFiles(AFolder)) {
    std::string bytes;
    if (!ReadSmallFile(path, bytes)) continue;
    const TMimePackage pkg = ParseMimePackage(bytes);
    for (const TMimePackage::TType& t : pkg.Types) {
      for (const std::string& g : t.Globs) {
        if (!GlobMatchesExtension(g, ALowerExt)) continue;
        // One of our own packages ends the search at once; a foreign one is only remembered, the
        // first by file name, and used when no package of ours declares the extension.
        if (pkg.Ours) return t.Type;
        if (other.empty()) other = t.Type;
      }
    }
  }
  return other;
}

// The type of the highest-weighted "*.ext" line of a globs2 file.
std::string TypeFromGlobs2(const std::string& APath, const std::string& ALowerExt) {
  std::string bytes;
  if (!ReadSmallFile(APath, bytes)) return {};
  std::string best;
  int bestWeight = -1;
  // A line is weight:type:glob with optional flags after a third colon. In "50:text/plain:*.txt"
  // the first colon ends the weight 50, the second the type, and the glob runs to the end of the
  // line.
  ForEachLine(bytes, [&](std::string_view line) {
    if (line.empty() || line[0] == '#') return;
    const std::size_t c1 = line.find(':');
    if (c1 == std::string_view::npos) return;
    const std::size_t c2 = line.find(':', c1 + 1);
    if (c2 == std::string_view::npos) return;
    std::size_t c3 = line.find(':', c2 + 1);
    if (c3 == std::string_view::npos) c3 = line.size();
    const std::string glob(line.substr(c2 + 1, c3 - c2 - 1));
    if (!GlobMatchesExtension(glob, ALowerExt)) return;
    int weight = 0;
    for (char ch : line.substr(0, c1)) {
      // A weight with anything but digits drops the line. The bound is tested before each further
      // digit, so the number cannot pass 10009 and never overflows.
      if (ch < '0' || ch > '9' || weight > 1000) return;
      weight = weight * 10 + (ch - '0');
    }
    // Strictly greater, so of two lines with the same weight the earlier one wins.
    if (weight > bestWeight) {
      bestWeight = weight;
      best = std::string(line.substr(c1 + 1, c2 - c1 - 1));
    }
  });
  return best;
}

// The lower-case desktop names of $XDG_CURRENT_DESKTOP.
std::vector<std::string> CurrentDesktops() {
  std::vector<std::string> r;
  const char* v = std::getenv("XDG_CURRENT_DESKTOP");
  if (v == nullptr) return r;
  const std::string text(v);
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(':', pos);
    if (end == std::string::npos) end = text.size();
    std::string item = AsciiLower(text.substr(pos, end - pos));
    // The name becomes part of a file name in MimeAppsListFiles, so one with a "/" or a control
    // character is left out. "ubuntu:GNOME" gives "ubuntu" and "gnome".
    if (IsPlainFileName(item)) r.push_back(std::move(item));
    if (end == text.size()) break;
    pos = end + 1;
  }
  return r;
}

// The mimeapps.list files in the order the desktop consults them.
std::vector<std::string> MimeAppsListFiles() {
  std::vector<std::string> folders;
  // The order is the precedence: the user's configuration, the system's, then the applications
  // folders of the user's and the system's data. DefaultDesktopEntry takes the first usable hit,
  // so moving a folder changes which program is found.
  folders.push_back(XdgConfigHome());
  for (const std::string& d : XdgConfigDirs()) folders.push_back(d);
  folders.push_back(XdgDataHome() + "/applications");
  for (const std::string& d : XdgDataDirs()) folders.push_back(d + "/applications");
  const std::vector<std::string> desktops = CurrentDesktops();
  std::vector<std::string> r;
  for (const std::string& f : folders) {
    // Within one folder, the lists made for the running desktop come before the general one.
    for (const std::string& d : desktops) r.push_back(f + "/" + d + "-mimeapps.list");
    r.push_back(f + "/mimeapps.list");
  }
  return r;
}

// The installed desktop entry of a desktop file id ("" when none).
std::string DesktopEntryPath(const std::string& AId) {
  // ".desktop" has 8 characters, so an id needs at least 9 to have a name in front of it. The
  // plain-name test keeps an id read from a list file from leading out of the applications
  // folders.
  if (!IsPlainFileName(AId) || AId.size() < 9 || AId.substr(AId.size() - 8) != ".desktop")
    return {};
  // The user's folder is searched first, so a personal copy of an entry hides the system's one of
  // the same id.
  std::vector<std::string> folders{XdgDataHome()};
  for (const std::string& d : XdgDataDirs()) folders.push_back(d);
  for (const std::string& f : folders) {
    const std::string p = f + "/applications/" + AId;
    if (FileExists(p)) return p;
  }
  return {};
}

// The desktop entry that opens AType ("" when none).
std::string DefaultDesktopEntry(const std::string& AType) {
  std::vector<TMimeAppsList> lists;
  for (const std::string& path : MimeAppsListFiles()) {
    std::string bytes;
    if (ReadSmallFile(path, bytes)) lists.push_back(ParseMimeAppsList(bytes));
  }
  // Defaults of all files are tried before any added association, so a default in a system file
  // beats an added one in the user's file. Ids whose entry is not installed are passed over and
  // the next one is tried.
  for (const TMimeAppsList& l : lists)
    if (const auto* ids = TMimeAppsList::Find(l.Defaults, AType))
      for (const std::string& id : *ids)
        if (std::string p = DesktopEntryPath(id); !p.empty()) return p;
  for (const TMimeAppsList& l : lists)
    if (const auto* ids = TMimeAppsList::Find(l.Added, AType))
      for (const std::string& id : *ids)
        if (std::string p = DesktopEntryPath(id); !p.empty()) return p;
  return {};
}

// The program and arguments of a desktop entry file; false when it cannot
// be read or has no usable Exec.
bool ReadEntryCommand(const std::string& APath, TXdgKeyFile& AFile,
                      std::vector<std::string>& AArguments) {
  std::string bytes;
  AArguments.clear();
  if (!ReadSmallFile(APath, bytes)) return false;
  AFile = ParseDesktopEntry(bytes);
  const std::string exec = AFile.Value(kDesktopEntryGroup, "Exec");
  // Fails on an unclosed quote and on a missing or empty Exec, so after true there is at least one
  // argument. Field codes such as "%f" stay in the list as arguments.
  return SplitExecValue(exec, AArguments) && !AArguments.empty();
}

// Takes the values raw and escapes them here; a caller that escaped them too would double every
// backslash. The keys come out in the order given.
std::string BuildEntry(const std::vector<std::pair<std::string, std::string>>& AKeys) {
  std::string r = "[Desktop Entry]\n";
  for (const auto& [k, v] : AKeys) r += k + "=" + EscapeKeyFileValue(v) + "\n";
  return r;
}

// A file that cannot be read counts as foreign, so it is neither overwritten nor deleted.
bool IsOurEntryFile(const std::string& APath) {
  std::string bytes;
  if (!ReadSmallFile(APath, bytes)) return false;
  return ParseDesktopEntry(bytes).Value(kDesktopEntryGroup, kEntryMarkerKey) == "true";
}

// APackage is filled whenever the file can be read, also when the result is false; after a failed
// read it is left as it was.
bool IsOurPackageFile(const std::string& APath, TMimePackage& APackage) {
  std::string bytes;
  if (!ReadSmallFile(APath, bytes)) return false;
  APackage = ParseMimePackage(bytes);
  return APackage.Ours;
}

// The user's own list, and the only mimeapps.list this code writes; the others are just read.
std::string MimeAppsPath() { return XdgConfigHome() + "/mimeapps.list"; }

TSystemIntegrationBackend& DefaultBackend() {
  static TSystemIntegrationBackend backend;
  return backend;
}
// Null stands for the built-in back end. The pointer does not own its object.
TSystemIntegrationBackend* gBackend = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// Key files
// ---------------------------------------------------------------------------

const TXdgGroup* TXdgKeyFile::Group(std::string_view AName) const {
  // Finds the first group of that name only; the pointer holds as long as Groups is not changed.
  for (const TXdgGroup& g : Groups)
    if (g.Name == AName) return &g;
  return nullptr;
}

std::string TXdgKeyFile::Value(std::string_view AGroup, std::string_view AKey,
                               std::string_view ADefault) const {
  const TXdgGroup* g = Group(AGroup);
  if (g == nullptr) return std::string(ADefault);
  std::string v;
  if (g->Keys.TryGetValue(AKey, v)) return v;
  return std::string(ADefault);
}

// Reads any key file, mimeapps.list included, and never reports an error: a text over the limit
// gives no groups, and lines that are no header, comment or key are skipped.
TXdgKeyFile ParseDesktopEntry(std::string_view ABytes) {
  TXdgKeyFile file;
  if (ABytes.size() > kXdgFileLimit) return file;
  std::unordered_set<std::string> seen;  // keys of the current group
  ForEachLine(ABytes, [&](std::string_view line) {
    const std::string_view t = TrimView(line);
    if (t.empty() || t[0] == '#') return;
    if (t[0] == '[') {
      const std::size_t close = t.find(']');
      if (close == std::string_view::npos) return;
      file.Groups.push_back({std::string(t.substr(1, close - 1)), {}});
      // Keys repeat legitimately from group to group, so the set starts anew with each header.
      seen.clear();
      return;
    }
    // A key ahead of the first header belongs to no group and is dropped.
    if (file.Groups.empty()) return;
    // Only the first "=" divides, so a value may contain more of them.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string key = Trim(line.substr(0, eq));
    if (key.empty()) return;
    std::string_view value = line.substr(eq + 1);
    // Blanks are stripped before the escapes are resolved, which is why a leading blank written as
    // \s survives: "Name= \sX" gives " X".
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    TKeyValueArrayObj& keys = file.Groups.back().Keys;
    // The first of several equal keys in a group wins; later ones are ignored.
    if (seen.insert(key).second) keys.Add(key, UnescapeKeyFileValue(value));
  });
  return file;
}

// Compares the type exactly, including case, and returns the first entry for it. The pointer leads
// into AList and is good only while that list is unchanged.
const std::vector<std::string>* TMimeAppsList::Find(const std::vector<TEntry>& AList,
                                                    std::string_view AMimeType) {
  for (const TEntry& e : AList)
    if (e.MimeType == AMimeType) return &e.DesktopIds;
  return nullptr;
}

TMimeAppsList ParseMimeAppsList(std::string_view ABytes) {
  TMimeAppsList list;
  const TXdgKeyFile file = ParseDesktopEntry(ABytes);
  const auto fill = [&](const char* AGroup, std::vector<TMimeAppsList::TEntry>& AOut) {
    // Walks all groups instead of asking Group(), so the entries of a repeated section are
    // collected too. They are appended in file order, and Find then prefers the earlier one.
    for (const TXdgGroup& g : file.Groups) {
      if (g.Name != AGroup) continue;
      for (const TKeyValueArrayObjItem& item : g.Keys.Items)
        AOut.push_back({item.Key, SplitList(item.Value)});
    }
  };
  fill(kDefaultsGroup, list.Defaults);
  fill("Added Associations", list.Added);
  fill("Removed Associations", list.Removed);
  return list;
}

// A forward scan for the few tags needed, not a full XML parser. A text that breaks off inside a
// tag or comment ends the scan and keeps what was found up to there.
TMimePackage ParseMimePackage(std::string_view ABytes) {
  TMimePackage pkg;
  if (ABytes.size() > kXdgFileLimit) return pkg;
  // Searched in the raw text, because the scan below skips comments and would pass over the
  // marker.
  pkg.Ours = ABytes.find(kPackageMarker) != std::string_view::npos;
  std::size_t pos = 0;
  // True while a mime-type element is open. Types.back() is used only under this flag, which
  // guarantees that the list is not empty.
  bool inType = false;
  while (pos < ABytes.size()) {
    const std::size_t lt = ABytes.find('<', pos);
    if (lt == std::string_view::npos) break;
    // Skipped as a whole, so tags that are commented out do not count.
    if (ABytes.substr(lt, 4) == "<!--") {
      const std::size_t end = ABytes.find("-->", lt + 4);
      if (end == std::string_view::npos) break;
      pos = end + 3;
      continue;
    }
    const std::size_t gt = ABytes.find('>', lt + 1);
    if (gt == std::string_view::npos) break;
    const std::string_view tag = ABytes.substr(lt + 1, gt - lt - 1);
    pos = gt + 1;
    if (IsTag(tag, "mime-type")) {
      pkg.Types.push_back({XmlAttribute(tag, "type"), {}, {}});
      // An element closed in its own tag ("/" before the ">") has no content, so a glob after it
      // must not be added to it.
      inType = !tag.empty() && tag.back() != '/';
    } else if (IsTag(tag, "/mime-type")) {
      inType = false;
    } else if (inType && IsTag(tag, "glob")) {
      std::string pattern = XmlAttribute(tag, "pattern");
      if (!pattern.empty()) pkg.Types.back().Globs.push_back(std::move(pattern));
    } else if (inType && IsTag(tag, "comment") && tag.find("xml:lang") == std::string_view::npos &&
               pkg.Types.back().Comment.empty()) {
      // Only a comment without a language is taken, and the first one with text is kept. The text
      // ends at the next "<", and the scan goes on right there with the closing tag.
      const std::size_t end = ABytes.find('<', pos);
      if (end == std::string_view::npos) break;
      pkg.Types.back().Comment = XmlDecode(ABytes.substr(pos, end - pos));
      pos = end;
    }
  }
  return pkg;
}

// Must stay readable by ParseMimePackage: the marker makes the file ours, and
// UnregisterFileAssociation handles only packages with exactly one type. Comment and globs are
// read back from here when the package is rewritten.
std::string BuildMimePackage(const std::string& AType, const std::string& AComment,
                             const std::vector<std::string>& AGlobs) {
  std::string r = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  r += std::string(kPackageMarker) + "\n";
  r += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  r += "  <mime-type type=\"" + XmlEscape(AType) + "\">\n";
  r += "    <comment>" + XmlEscape(AComment) + "</comment>\n";
  // 60 lies above the standard's default weight of 50, so these globs win over others that leave
  // the weight out.
  for (const std::string& g : AGlobs)
    r += "    <glob pattern=\"" + XmlEscape(g) + "\" weight=\"60\"/>\n";
  r += "  </mime-type>\n</mime-info>\n";
  return r;
}

// Quotes one argument for an Exec line: a b becomes "a b", $5 becomes "\$5", and 50% becomes 50%%
// without quotes. The escaping of the key file itself is a second level, added by BuildEntry.
std::string QuoteExecArgument(const std::string& AArgument) {
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string body;
  // An empty argument has to be written as "", otherwise it would vanish between the blanks.
  bool quote = AArgument.empty();
  for (char c : AArgument) {
    if (kReserved.find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 32)
      quote = true;
  }
  for (char c : AArgument) {
    // These four keep a special meaning inside quotes. All of them are in kReserved, so quote is
    // already set whenever one occurs.
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) body += '\\';
    body += c;
    // A single "%" would start a field code, so it is doubled; this applies inside and outside of
    // quotes.
    if (c == '%') body += '%';
  }
  return quote ? "\"" + body + "\"" : body;
}

std::string BuildExecValue(const std::string& AProgram, const std::vector<std::string>& AArguments,
                           const std::string& AFieldCode) {
  std::string r = QuoteExecArgument(AProgram);
  for (const std::string& a : AArguments) r += " " + QuoteExecArgument(a);
  // The field code is added as it is: through QuoteExecArgument "%f" would become "%%f", a literal
  // text instead of the file's place. /opt/a b with "%f" gives "/opt/a b" %f.
  if (!AFieldCode.empty()) r += " " + AFieldCode;
  return r;
}

// The reverse of BuildExecValue. Quoted and plain parts that touch form one argument, so a"b c"d
// gives ab cd.
bool SplitExecValue(std::string_view AValue, std::vector<std::string>& AArguments) {
  AArguments.clear();
  std::string current;
  // Tells an argument that is empty from none at all: "" sets it through the quote, so an empty
  // string is added, while a run of blanks adds nothing.
  bool have = false;
  bool inQuote = false;
  for (std::size_t i = 0; i < AValue.size(); ++i) {
    const char c = AValue[i];
    if (inQuote) {
      if (c == '"') {
        inQuote = false;
      } else if (c == '\\' && i + 1 < AValue.size() &&
                 (AValue[i + 1] == '"' || AValue[i + 1] == '`' || AValue[i + 1] == '$' ||
                  AValue[i + 1] == '\\')) {
        // Only the four characters that QuoteExecArgument escapes lose their backslash; before any
        // other character it is kept.
        current += AValue[++i];
      } else if (c == '%' && i + 1 < AValue.size() && AValue[i + 1] == '%') {
        current += '%';
        ++i;
      } else {
        current += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      if (have) AArguments.push_back(std::move(current));
      // A moved-from string has no defined content, so it is emptied before the next argument
      // collects in it.
      current.clear();
      have = false;
    } else if (c == '"') {
      inQuote = true;
      have = true;
    } else if (c == '%' && i + 1 < AValue.size() && AValue[i + 1] == '%') {
      current += '%';
      have = true;
      ++i;
    } else {
      current += c;
      have = true;
    }
  }
  // A quote left open makes the whole value invalid; the parts read so far are dropped, not
  // returned.
  if (inQuote) {
    AArguments.clear();
    return false;
  }
  if (have) AArguments.push_back(std::move(current));
  return true;
}

// The file level of escaping, applied last: the Exec text "\$5" is stored as "\\$5".
// UnescapeKeyFileValue takes it off again.
std::string EscapeKeyFileValue(std::string_view AValue) {
  std::string r;
  for (std::size_t i = 0; i < AValue.size(); ++i) {
    const char c = AValue[i];
    switch (c) {
      case '\\':
        r += "\\\\";
        break;
      case '\n':
        r += "\\n";
        break;
      case '\t':
        r += "\\t";
        break;
      case '\r':
        r += "\\r";
        break;
      case ' ':
        // Only a blank in first place needs the escape, since the parser strips leading blanks
        // from a value; later ones are kept as they are.
        r += (i == 0) ? "\\s" : " ";
        break;
      default:
        r += c;
    }
  }
  return r;
}

namespace {

// The lines of a text, each with its line break (the last may have none).
std::vector<std::string> LinesWithBreaks(std::string_view AText) {
  std::vector<std::string> r;
  std::size_t pos = 0;
  while (pos < AText.size()) {
    std::size_t end = AText.find('\n', pos);
    // Includes the line break, so no line is empty and back() may be called on each. Joined again
    // with Concat the lines give the same text, which lets the edits below keep comments, blank
    // lines and other groups untouched.
    end = (end == std::string_view::npos) ? AText.size() : end + 1;
    r.emplace_back(AText.substr(pos, end - pos));
    pos = end;
  }
  return r;
}

// A line without "=" has no key and gives "". A commented line keeps its "#" in the key and so
// matches no type.
std::string LineKey(std::string_view ALine) {
  const std::size_t eq = ALine.find('=');
  if (eq == std::string_view::npos) return {};
  return Trim(ALine.substr(0, eq));
}

// Uses the same rule for a header as ParseDesktopEntry, so editing and reading agree on where a
// group starts. AName is written only when the result is true.
bool IsGroupLine(std::string_view ALine, std::string* AName = nullptr) {
  const std::string_view t = TrimView(ALine);
  if (t.empty() || t[0] != '[') return false;
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  if (AName) *AName = std::string(t.substr(1, close - 1));
  return true;
}

// Index range [begin, end) of the lines inside the first defaults group;
// begin == -1 when there is none.
void DefaultsRange(const std::vector<std::string>& ALines, int& ABegin, int& AEnd) {
  ABegin = -1;
  AEnd = -1;
  for (int i = 0; i < static_cast<int>(ALines.size()); ++i) {
    std::string name;
    if (!IsGroupLine(ALines[i], &name)) continue;
    // Any header after the defaults group closes the range, even a second one of the same name.
    if (ABegin >= 0) {
      AEnd = i;
      return;
    }
    if (name == kDefaultsGroup) ABegin = i + 1;
  }
  // No header followed, so the group runs to the end of the text.
  if (ABegin >= 0) AEnd = static_cast<int>(ALines.size());
}

std::string Concat(const std::vector<std::string>& ALines) {
  std::string r;
  for (const std::string& l : ALines) r += l;
  return r;
}

}  // namespace

// Changes one line and leaves the rest of the text as it is. In a group holding one key line and a
// blank line, a new type goes directly after the key line, ahead of the blank one.
std::string SetMimeAppsDefault(std::string_view AText, const std::string& AType,
                               const std::string& ADesktopId) {
  std::vector<std::string> lines = LinesWithBreaks(AText);
  const std::string ourLine = AType + "=" + ADesktopId + ";\n";
  int begin = 0, end = 0;
  DefaultsRange(lines, begin, end);
  if (begin < 0) {
    // A last line without a break would otherwise run together with the new header.
    if (!lines.empty() && lines.back().back() != '\n') lines.back() += '\n';
    lines.push_back("[" + std::string(kDefaultsGroup) + "]\n");
    lines.push_back(ourLine);
    return Concat(lines);
  }
  // Starts at the header, so in an empty group the new line goes right below it.
  int lastContent = begin - 1;
  for (int i = begin; i < end; ++i) {
    if (LineKey(lines[i]) == AType) {
      // Replaces the whole line, so programs listed there before for this type are dropped and
      // ADesktopId is the only default.
      lines[i] = ourLine;
      return Concat(lines);
    }
    if (!TrimView(lines[i]).empty()) lastContent = i;
  }
  // The line above may be the last of the file and lack its break.
  if (lastContent >= 0 && lines[lastContent].back() != '\n') lines[lastContent] += '\n';
  lines.insert(lines.begin() + lastContent + 1, ourLine);
  return Concat(lines);
}

// Takes out ADesktopId only; with "t=a.desktop;b.desktop;" removing a.desktop leaves
// "t=b.desktop;". When nothing matches the text comes back unchanged, which the caller uses to
// skip the write.
std::string RemoveMimeAppsDefault(std::string_view AText, const std::string& AType,
                                  const std::string& ADesktopId) {
  std::vector<std::string> lines = LinesWithBreaks(AText);
  int begin = 0, end = 0;
  DefaultsRange(lines, begin, end);
  if (begin < 0) return std::string(AText);
  for (int i = begin; i < end; ++i) {
    if (LineKey(lines[i]) != AType) continue;
    const std::string& line = lines[i];
    // The key matched, so the line has a "=". The cut takes what follows it, without the line
    // break and a CR before that.
    std::vector<std::string> ids = SplitList(StripCR(std::string_view(line).substr(
        line.find('=') + 1, line.size() - line.find('=') - 1 - (line.back() == '\n' ? 1 : 0))));
    const auto it = std::find(ids.begin(), ids.end(), ADesktopId);
    if (it == ids.end()) continue;
    ids.erase(it);
    // Without any id left the whole line goes, so no empty default stays behind.
    if (ids.empty())
      lines.erase(lines.begin() + i);
    else
      lines[i] = AType + "=" + JoinList(ids) + "\n";
    // Must leave the loop here: after an erase, i and end no longer fit the lines.
    break;
  }
  return Concat(lines);
}

// ---------------------------------------------------------------------------
// Names and places
// ---------------------------------------------------------------------------

std::string AutostartName(const std::string& AProgramName) {
  std::string r;
  // Drops all blanks, so "My Tool" gives "MyTool".
  for (char c : AProgramName)
    if (c != ' ') r += c;
  return Trim(r);
}

std::string AssociationProgId(const std::string& ADescription) {
  // The result names the package and the desktop entry and goes into the MIME type. With another
  // rule, existing associations would no longer be found under their description.
  return FilterChars(ADescription, true, true, true, false);
}

std::string AssociationMimeType(const std::string& AProgId) {
  // The id "TallyDoc" gives "application/x-tallydoc", so ids that differ only in case share a
  // type. UnregisterFileAssociation derives the type from the file name in the same way and skips
  // packages where the two disagree.
  return "application/x-" + AsciiLower(AProgId);
}

// The folders are worked out anew on each call, so a changed environment takes effect at once.
std::string XdgConfigHome() { return EnvFolder("XDG_CONFIG_HOME", HomeFolder() + "/.config"); }
std::string XdgDataHome() { return EnvFolder("XDG_DATA_HOME", HomeFolder() + "/.local/share"); }
std::vector<std::string> XdgConfigDirs() { return EnvFolderList("XDG_CONFIG_DIRS", "/etc/xdg"); }
std::vector<std::string> XdgDataDirs() {
  return EnvFolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

std::string AutostartFolder(bool AAllUsers) {
  if (!AAllUsers) return XdgConfigHome() + "/autostart";
  const std::vector<std::string> dirs = XdgConfigDirs();
  // The first folder has the highest precedence. The list is empty when the variable names no
  // absolute path, hence the fallback.
  return (dirs.empty() ? std::string("/etc/xdg") : dirs.front()) + "/autostart";
}

// Asks for the effective user, so a process raised to root counts as admin whoever started it.
bool IsUserAdmin() { return ::geteuid() == 0; }

// ---------------------------------------------------------------------------
// Autostart and shortcuts
// ---------------------------------------------------------------------------

namespace {

// Arguments are split at blanks and quoted one by one, so a "$" or "%" in them reaches the program
// literally. X-GNOME-Autostart-enabled is written for autostart entries only.
bool WriteLauncher(const std::string& APath, const std::string& AName,
                   const std::string& AProgramPath, const std::string& AArguments,
                   bool AAutostart) {
  std::vector<std::pair<std::string, std::string>> keys{
      {"Type", "Application"},
      {"Name", AName},
      {"Exec", BuildExecValue(AProgramPath, SplitBlank(AArguments))}};
  // No "Path": the program starts in the user's home folder, as every
  // launcher does, not in its own folder.
  if (AAutostart) keys.emplace_back("X-GNOME-Autostart-enabled", "true");
  return WriteFileAtomically(APath, BuildEntry(keys));
}

// Whether the entry at APath is enabled and runs AProgramPath.
bool ReadLauncher(const std::string& APath, const std::string& AProgramPath,
                  std::string& AArguments) {
  AArguments.clear();
  TXdgKeyFile file;
  std::vector<std::string> argv;
  if (!ReadEntryCommand(APath, file, argv)) return false;
  // In the autostart standard, Hidden means that the entry counts as deleted, although its file
  // exists.
  if (file.Value(kDesktopEntryGroup, "Hidden") == "true") return false;
  // A missing key counts as enabled; only an explicit "false" turns the entry off.
  if (file.Value(kDesktopEntryGroup, "X-GNOME-Autostart-enabled", "true") == "false") return false;
  // Compares the path text exactly, so an entry that still points to an earlier place of the
  // program reads as not set.
  if (argv.front() != AProgramPath) return false;
  AArguments = JoinBlank(argv, 1);
  return true;
}

}  // namespace

bool SetAutostartEntry(const std::string& AName, const std::string& AProgramPath,
                       const std::string& AArguments, bool ADelete, bool AAllUsers) {
  // The name becomes a file name, so one with a "/" is refused before any path is built from it.
  if (AName.empty() || AProgramPath.empty() || !IsPlainFileName(AName + ".desktop")) return false;
  const std::string path = AutostartFolder(AAllUsers) + "/" + AName + ".desktop";
  // Deleting an entry that does not exist succeeds: the result tells that it is gone, not that it
  // was there.
  if (ADelete) return RemoveFile(path) && !QFileInfo::exists(Q(path));
  if (!WriteLauncher(path, AName, AProgramPath, AArguments, true)) return false;
  std::string back;
  // Reads the file back and reports success only if the entry is enabled, starts this program and
  // has the same arguments. Both sides have single blanks, so "-a   -b" is compared as "-a -b".
  return ReadLauncher(path, AProgramPath, back) && back == JoinBlank(SplitBlank(AArguments), 0);
}

bool GetAutostartEntry(const std::string& AName, const std::string& AProgramPath, bool AAllUsers,
                       std::string& AArguments) {
  AArguments.clear();
  if (AName.empty() || AProgramPath.empty() || !IsPlainFileName(AName + ".desktop")) return false;
  return ReadLauncher(AutostartFolder(AAllUsers) + "/" + AName + ".desktop", AProgramPath,
                      AArguments);
}

std::string GetShortcutPath(const std::string& AName, int AKind, const std::string& AFolder) {
  if (!IsPlainFileName(AName + ".desktop")) return {};
  std::string folder;
  // Kind 0 is the desktop, 1 the user's autostart folder, 3 the one for all users and 5 the folder
  // passed in; AFolder is ignored for the others. Any other number gives "", which the callers
  // take as failure.
  switch (AKind) {
    case 0:
      folder = S(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
      break;
    case 1:
      folder = AutostartFolder(false);
      break;
    case 3:
      folder = AutostartFolder(true);
      break;
    case 5:
      folder = AFolder;
      break;
    default:
      return {};
  }
  if (folder.empty()) return {};
  return IncludeTrailingPathDelimiter(folder) + AName + ".desktop";
}

bool CreateShortcut(const std::string& AProgramPath, const std::string& AArguments,
                    const std::string& AName, const std::string& AFolder, int AKind) {
  const std::string path = GetShortcutPath(AName, AKind, AFolder);
  if (path.empty() || AProgramPath.empty()) return false;
  // Kinds 1 and 3 lie in autostart folders and get the autostart key, so GetAutostartEntry can
  // read them too.
  if (!WriteLauncher(path, AName, AProgramPath, AArguments, AKind == 1 || AKind == 3)) return false;
  if (AKind == 0 || AKind == 5) {
    // A launcher on the desktop must be executable to be started there.
    QFile::setPermissions(
        Q(path), QFile::permissions(Q(path)) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  }
  return FileExists(path);
}

bool ShortcutExists(const std::string& AName, int AKind, const std::string& AFolder) {
  const std::string path = GetShortcutPath(AName, AKind, AFolder);
  // Looks only for the file; unlike GetAutostartEntry it does not check which program it starts.
  return !path.empty() && FileExists(path);
}

bool DeleteShortcut(const std::string& AName, int AKind, const std::string& AFolder) {
  const std::string path = GetShortcutPath(AName, AKind, AFolder);
  if (path.empty()) return false;
  // A shortcut that is already gone counts as deleted; only an unusable name, kind or folder, or a
  // failed removal, gives false.
  return RemoveFile(path) && !QFileInfo::exists(Q(path));
}

// ---------------------------------------------------------------------------
// File associations
// ---------------------------------------------------------------------------

std::string MimeTypeOfExtension(const std::string& AExtension) {
  const std::string ext = NormalizeExtension(AExtension);
  if (ext.empty()) return {};
  const std::string home = XdgDataHome() + "/mime";
  // The user's packages come first because RegisterFileAssociation writes there: a new association
  // is found even before update-mime-database has rebuilt globs2.
  std::string type = TypeFromPackages(home + "/packages", ext);
  if (type.empty()) type = TypeFromGlobs2(home + "/globs2", ext);
  for (const std::string& d : XdgDataDirs()) {
    // Tested at the start of each turn, so a type found in the user's folder skips all system
    // folders. Among those, globs2 is asked before the packages.
    if (!type.empty()) break;
    type = TypeFromGlobs2(d + "/mime/globs2", ext);
    if (type.empty()) type = TypeFromPackages(d + "/mime/packages", ext);
  }
  return type;
}

// Follows extension, type, entry and command; a gap at any step gives the none marker. Only the
// program is returned, without its arguments.
std::string GetFileAssociationText(const std::string& AExtension) {
  const std::string type = MimeTypeOfExtension(AExtension);
  if (type.empty()) return kNoAssociation;
  const std::string entry = DefaultDesktopEntry(type);
  if (entry.empty()) return kNoAssociation;
  TXdgKeyFile file;
  std::vector<std::string> argv;
  if (!ReadEntryCommand(entry, file, argv) || argv.front().empty()) return kNoAssociation;
  return argv.front();
}

// Does all checks and reads before the first write, so a refusal changes nothing on disk. A write
// that fails later ends the call and leaves the files written before it in place. With the id
// "Tally" the files are Tally.xml and Tally.desktop, and the type is application/x-tally.
bool RegisterFileAssociation(const std::string& AExtension, const std::string& ADescription,
                             const std::string& AProgramPath, bool ANotify,
                             const std::string& AIconText, const std::string& ACommandArgument) {
  const std::string ext = NormalizeExtension(AExtension);
  const std::string id = AssociationProgId(ADescription);
  if (ext.empty() || id.empty() || AProgramPath.empty()) return false;
  const std::string type = AssociationMimeType(id);
  const std::string glob = "*." + ext;
  const std::string packagePath = XdgDataHome() + "/mime/packages/" + id + ".xml";
  const std::string entryPath = XdgDataHome() + "/applications/" + id + ".desktop";

  // Files of that name that are not ours are left alone.
  std::vector<std::string> globs;
  if (QFileInfo::exists(Q(packagePath))) {
    TMimePackage pkg;
    if (!IsOurPackageFile(packagePath, pkg)) return false;
    // Takes over the globs registered before, so a second extension with the same description
    // joins the first: "*.a" and then "*.b" gives a package with both.
    for (const TMimePackage::TType& t : pkg.Types)
      if (t.Type == type) globs = t.Globs;
  }
  if (QFileInfo::exists(Q(entryPath)) && !IsOurEntryFile(entryPath)) return false;
  std::string mimeApps;
  const std::string mimeAppsPath = MimeAppsPath();
  // A list that exists but cannot be read must stop the call. Going on with an empty text would
  // replace all of the user's defaults with this single one.
  if (QFileInfo::exists(Q(mimeAppsPath)) && !ReadSmallFile(mimeAppsPath, mimeApps)) return false;

  // Registering the same extension again adds no second glob.
  if (std::find(globs.begin(), globs.end(), glob) == globs.end()) globs.push_back(glob);
  if (!WriteFileAtomically(packagePath, BuildMimePackage(type, ADescription, globs))) return false;

  // "%1" of the open command is the file argument "%f" here.
  (void)ACommandArgument;
  // NoDisplay keeps the entry out of the menus; it exists only to open files. "%f" is where the
  // desktop puts the path of the file.
  std::vector<std::pair<std::string, std::string>> keys{
      {"Type", "Application"},
      {"Name", ADescription},
      {"Exec", BuildExecValue(AProgramPath, {}, "%f")},
      {"MimeType", type + ";"},
      {"NoDisplay", "true"},
      {"Terminal", "false"}};
  if (!AIconText.empty()) keys.emplace_back("Icon", AIconText);
  keys.emplace_back(kEntryMarkerKey, "true");
  if (!WriteFileAtomically(entryPath, BuildEntry(keys))) return false;

  // Written last, so the default does not name an entry that is not there yet.
  if (!WriteFileAtomically(mimeAppsPath, SetMimeAppsDefault(mimeApps, type, id + ".desktop")))
    return false;
  // Waits for the tools to end. To avoid the wait, pass false and use StartDatabaseUpdates of the
  // back end.
  if (ANotify) RunXdgDatabaseUpdates();
  return true;
}

bool UnregisterFileAssociation(const std::string& AExtension, bool ANotify) {
  const std::string ext = NormalizeExtension(AExtension);
  if (ext.empty()) return false;
  const std::string folder = XdgDataHome() + "/mime/packages";
  bool found = false;
  bool ok = true;
  // The list of paths is complete before the loop starts, so removing files inside it does not
  // disturb the walk.
  for (const std::string& path : PackageFiles(folder)) {
    TMimePackage pkg;
    if (!IsOurPackageFile(path, pkg) || pkg.Types.size() != 1) continue;
    std::string id, extension;
    SplitFileNameExt(GetFileNameOnly(path), id, extension);
    const TMimePackage::TType& t = pkg.Types.front();
    // The type must follow from the file's own name, as registration makes it; the id taken from
    // that name then leads to the entry and the default.
    if (t.Type != AssociationMimeType(id)) continue;
    std::vector<std::string> globs;
    for (const std::string& g : t.Globs)
      if (!GlobMatchesExtension(g, ext)) globs.push_back(g);
    // Nothing was filtered out, so this package does not declare the extension.
    if (globs.size() == t.Globs.size()) continue;
    found = true;
    if (!globs.empty()) {
      // Other extensions still use the type, so only the package shrinks; entry and default stay.
      // The call stands before "&& ok" so that it runs even after an earlier failure.
      ok = WriteFileAtomically(path, BuildMimePackage(t.Type, t.Comment, globs)) && ok;
      continue;
    }
    if (!RemoveFile(path)) {
      ok = false;
      // While the package remains, its entry and default are kept with it.
      continue;
    }
    const std::string entryPath = XdgDataHome() + "/applications/" + id + ".desktop";
    if (QFileInfo::exists(Q(entryPath)) && IsOurEntryFile(entryPath))
      ok = RemoveFile(entryPath) && ok;
    const std::string mimeAppsPath = MimeAppsPath();
    std::string mimeApps;
    if (QFileInfo::exists(Q(mimeAppsPath))) {
      if (!ReadSmallFile(mimeAppsPath, mimeApps)) {
        ok = false;
        continue;
      }
      const std::string changed = RemoveMimeAppsDefault(mimeApps, t.Type, id + ".desktop");
      // Written only when the id was really there, so an unaffected list keeps its file.
      if (changed != mimeApps) ok = WriteFileAtomically(mimeAppsPath, changed) && ok;
    }
  }
  if (found && ok && ANotify) RunXdgDatabaseUpdates();
  // An extension that none of our packages declares gives false as well.
  return found && ok;
}

// ---------------------------------------------------------------------------
// Database updates
// ---------------------------------------------------------------------------

TXdgDatabaseUpdate::TXdgDatabaseUpdate() = default;

TXdgDatabaseUpdate::~TXdgDatabaseUpdate() {
  // The callback is dropped, not called: whoever waits for it gets no notice once this object
  // goes.
  onDone_ = nullptr;
  if (process_) {
    // Must come before kill(): the finished signal would otherwise call StartNext on an object
    // that is being destroyed.
    process_->disconnect();
    if (process_->state() != QProcess::NotRunning) {
      process_->kill();
      process_->waitForFinished(2000);
    }
  }
}

// Can be called during a run: the old process is killed, its remaining steps are dropped, and its
// callback is replaced without being called.
void TXdgDatabaseUpdate::Start(std::function<void()> AOnDone) {
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->disconnect();
    process_->kill();
    process_->waitForFinished(2000);
    retired_.push_back(std::move(process_));
  }
  retired_.clear();  // processes of the run before, finished
  onDone_ = std::move(AOnDone);
  steps_.clear();
  next_ = 0;
  const std::string mime = XdgDataHome() + "/mime";
  const std::string apps = XdgDataHome() + "/applications";
  // Both tools are optional. A step is added only if the program is found and its folder exists,
  // so there are zero to two steps, the MIME database first.
  const QString updateMime = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
  const QString updateDesktop =
      QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (!updateMime.isEmpty() && QFileInfo(Q(mime + "/packages")).isDir())
    steps_.emplace_back(S(updateMime), mime);
  if (!updateDesktop.isEmpty() && QFileInfo(Q(apps)).isDir())
    steps_.emplace_back(S(updateDesktop), apps);
  // Without any step this calls AOnDone at once, inside Start, so the caller must be ready for
  // that.
  StartNext();
}

bool TXdgDatabaseUpdate::Running() const {
  // The first part covers steps not yet started, the second the one at work.
  return next_ < steps_.size() || (process_ && process_->state() != QProcess::NotRunning);
}

void TXdgDatabaseUpdate::StartNext() {
  // A finished process is kept until this object goes (this may run in its
  // own finished signal, where it cannot be deleted).
  if (process_) {
    process_->disconnect();
    retired_.push_back(std::move(process_));
  }
  if (next_ >= steps_.size()) {
    // Reset before the callback, so Running() is already false when it is called.
    steps_.clear();
    next_ = 0;
    // Moved into a local and cleared first, so it is called once per run and a new callback set
    // from inside it is not overwritten.
    if (auto done = std::move(onDone_)) {
      onDone_ = nullptr;
      done();
    }
    return;
  }
  // A copy, not a reference into steps_. The index moves on before the start, so a step that fails
  // is not tried again.
  const auto [program, folder] = steps_[next_++];
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::MergedChannels);
  // Error output is merged into standard output, so this one redirection discards both.
  process_->setStandardOutputFile(QProcess::nullDevice());
  QProcess* p = process_.get();
  // The exit code is ignored: a tool that fails does not keep the next one from running.
  QObject::connect(p, &QProcess::finished, p, [this](int, QProcess::ExitStatus) { StartNext(); });
  QObject::connect(p, &QProcess::errorOccurred, p, [this, p](QProcess::ProcessError e) {
    // QProcess sends no finished signal when the program cannot be started, so the chain is
    // continued from here. The comparison ignores a process that has already been replaced.
    if (e == QProcess::FailedToStart && p == process_.get()) StartNext();
  });
  p->start(Q(program), QStringList{Q(folder)});
}

// The time limit applies to each tool, not to the whole run.
void TXdgDatabaseUpdate::WaitForFinished(int AMsecEach) {
  while (Running()) {
    QProcess* p = process_.get();
    if (p == nullptr) break;
    // The wait itself can raise the finished signal, and StartNext then puts the next process in
    // place. p stays valid after that because the old process is kept in retired_.
    if (!p->waitForFinished(AMsecEach)) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(2000);
      }
      // If the signal has already led to the next step, process_ is no longer p; without this test
      // a step would be skipped.
      if (p == process_.get()) StartNext();
    }
  }
}

// Blocks until both tools have ended or were killed, so no event loop is needed.
void RunXdgDatabaseUpdates() {
  TXdgDatabaseUpdate update;
  update.Start(nullptr);
  update.WaitForFinished();
}

// ---------------------------------------------------------------------------
// Back end
// ---------------------------------------------------------------------------

TSystemIntegrationBackend::~TSystemIntegrationBackend() = default;

// The namespace must be written out in these forwarders: the bare name would find the method
// itself and recurse without end.
bool TSystemIntegrationBackend::IsUserAdmin() { return tally::IsUserAdmin(); }

bool TSystemIntegrationBackend::SetAutostartEntry(const std::string& AName,
                                                  const std::string& AProgramPath,
                                                  const std::string& AArguments, bool ADelete,
                                                  bool AAllUsers) {
  return tally::SetAutostartEntry(AName, AProgramPath, AArguments, ADelete, AAllUsers);
}

bool TSystemIntegrationBackend::GetAutostartEntry(const std::string& AName,
                                                  const std::string& AProgramPath, bool AAllUsers,
                                                  std::string& AArguments) {
  return tally::GetAutostartEntry(AName, AProgramPath, AAllUsers, AArguments);
}

bool TSystemIntegrationBackend::CreateShortcut(const std::string& AProgramPath,
                                               const std::string& AArguments,
                                               const std::string& AName, const std::string& AFolder,
                                               int AKind) {
  return tally::CreateShortcut(AProgramPath, AArguments, AName, AFolder, AKind);
}

bool TSystemIntegrationBackend::ShortcutExists(const std::string& AName, int AKind,
                                               const std::string& AFolder) {
  return tally::ShortcutExists(AName, AKind, AFolder);
}

bool TSystemIntegrationBackend::DeleteShortcut(const std::string& AName, int AKind,
                                               const std::string& AFolder) {
  return tally::DeleteShortcut(AName, AKind, AFolder);
}

bool TSystemIntegrationBackend::RegisterFileAssociation(const std::string& AExtension,
                                                        const std::string& ADescription,
                                                        const std::string& AProgramPath,
                                                        bool ANotify, const std::string& AIconText,
                                                        const std::string& ACommandArgument) {
  return tally::RegisterFileAssociation(AExtension, ADescription, AProgramPath, ANotify, AIconText,
                                        ACommandArgument);
}

bool TSystemIntegrationBackend::UnregisterFileAssociation(const std::string& AExtension,
                                                          bool ANotify) {
  return tally::UnregisterFileAssociation(AExtension, ANotify);
}

std::string TSystemIntegrationBackend::GetFileAssociationText(const std::string& AExtension) {
  return tally::GetFileAssociationText(AExtension);
}

void TSystemIntegrationBackend::StartDatabaseUpdates(std::function<void()> AOnDone) {
  // Replacing the updater destroys the one before, which kills a run still in progress and drops
  // its callback.
  update_ = std::make_unique<TXdgDatabaseUpdate>();
  update_->Start(std::move(AOnDone));
}

TSystemIntegrationBackend& SystemIntegrationBackend() {
  // Asked on each call, so an exchanged back end takes effect at the next use.
  return gBackend != nullptr ? *gBackend : DefaultBackend();
}

// Ownership stays with the caller: ABackend must live as long as it is set. The returned pointer
// lets the caller restore the former one; null means the built-in back end, both as argument and
// as result.
TSystemIntegrationBackend* SetSystemIntegrationBackend(TSystemIntegrationBackend* ABackend) {
  TSystemIntegrationBackend* previous = gBackend;
  gBackend = ABackend;
  return previous;
}

}  // namespace tally
