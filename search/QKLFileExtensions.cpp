/*
 * Classifies extensions with two sorted constant tables, one for the finer file kinds and one for
 * the coarser dialog groups, both searched by the same Lookup. A kind number then serves as the
 * index into the caption table, which yields either the fixed English words or a text table
 * number. The filter builders at the end turn captions and extensions into "caption
 * (patterns)|patterns" strings. The tables are constant and the functions keep no state of their
 * own.
 */
#include "search/QKLFileExtensions.h"

#include "lang/SprResGlobal.h"

#include <algorithm>
#include <array>

namespace tally {

namespace {

// Value is a kind in one table and a group in the other. The two numberings differ: TXT is kind 1
// but group 0.
struct ExtEntry {
  std::string_view Ext;
  int32_t Value;
};

// Longest extension in either table; anything longer is unknown.
constexpr size_t kMaxKnownExtLength = 5;

// Kinds by extension, sorted by extension for the binary search.
constexpr ExtEntry kKindTable[] = {
    {"7Z", 10},    {"AAC", 3},   {"AC3", 3},   {"AFM", 8},   {"AIFF", 3},  {"AMR", 3},
    {"APE", 3},    {"APP", 9},   {"ASX", 11},  {"AU", 3},    {"AVI", 4},   {"BAT", 9},
    {"BMP", 2},    {"BWF", 3},   {"CUR", 2},   {"DFONT", 8}, {"DIB", 2},   {"DOC", 5},
    {"DOCX", 5},   {"EMP", 11},  {"EXE", 9},   {"F4V", 4},   {"FLAC", 3},  {"FLV", 4},
    {"FNT", 8},    {"FON", 8},   {"FOT", 8},   {"GIF", 2},   {"GZ", 10},   {"HTM", 7},
    {"HTML", 7},   {"ICNS", 2},  {"ICO", 2},   {"ISO", 10},  {"JAR", 9},   {"JFIF", 2},
    {"JPE", 2},    {"JPEG", 2},  {"JPG", 2},   {"M2TS", 4},  {"M3U", 11},  {"M3U8", 11},
    {"M4A", 3},    {"M4V", 4},   {"MID", 3},   {"MKA", 3},   {"MKV", 4},   {"MMM", 8},
    {"MOV", 4},    {"MP3", 3},   {"MP4", 4},   {"MPEG", 4},  {"MPG", 4},   {"ODS", 6},
    {"ODT", 5},    {"OGG", 3},   {"OGV", 4},   {"OPUS", 3},  {"OTF", 8},   {"PAM", 2},
    {"PBM", 2},    {"PDD", 2},   {"PDF", 5},   {"PFA", 8},   {"PFB", 8},   {"PFM", 8},
    {"PGM", 2},    {"PLS", 11},  {"PNG", 2},   {"PNM", 2},   {"PPM", 2},   {"PSD", 2},
    {"RA", 3},     {"RAR", 10},  {"RTF", 5},   {"SH", 9},    {"SPX", 3},   {"SVG", 2},
    {"TAR", 10},   {"TGA", 2},   {"TIF", 2},   {"TIFF", 2},  {"TS", 4},    {"TTC", 8},
    {"TTF", 8},    {"TXT", 1},   {"VOC", 3},   {"WAV", 3},   {"WAVE", 3},  {"WEBM", 4},
    {"WMA", 3},    {"WMV", 4},   {"WPL", 11},  {"WV", 3},    {"XLSX", 6},  {"XLX", 6},
    {"XSPF", 11},  {"ZIP", 10},
};

// Dialog file-type groups by extension, sorted.
constexpr ExtEntry kGroupTable[] = {
    {"AFM", 6},  {"AVI", 3},   {"BMP", 1},  {"DFONT", 6}, {"DOC", 4},  {"DOCX", 4}, {"FLAC", 2},
    {"FLV", 3},  {"FNT", 6},   {"FON", 6},  {"FOT", 6},   {"GIF", 1},  {"HTM", 5},  {"HTML", 5},
    {"ICNS", 1}, {"ICO", 1},   {"JPEG", 1}, {"JPG", 1},   {"MMM", 6},  {"MP3", 2},  {"MP4", 3},
    {"MPEG", 3}, {"ODT", 4},   {"OGG", 2},  {"OTF", 6},   {"PFA", 6},  {"PFB", 6},  {"PFM", 6},
    {"PNG", 1},  {"PSD", 1},   {"RTF", 4},  {"SVG", 1},   {"TIF", 1},  {"TIFF", 1}, {"TTC", 6},
    {"TTF", 6},  {"TXT", 0},   {"WMA", 2},
};

// Demands strictly rising order, so a duplicate extension fails as well as a misplaced one.
template <size_t N>
constexpr bool IsSorted(const ExtEntry (&table)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (!(table[i - 1].Ext < table[i].Ext)) return false;
  return true;
}
// Checked at compile time because the binary search in Lookup would silently miss entries of an
// unsorted table. A new extension must go in at its alphabetical place and in upper case.
static_assert(IsSorted(kKindTable), "kind table must stay sorted");
static_assert(IsSorted(kGroupTable), "group table must stay sorted");

// Finds ext in a sorted table without regard to ASCII letter case, or returns def. The key is
// built in a small stack buffer, so a lookup allocates nothing.
template <size_t N>
int32_t Lookup(const ExtEntry (&table)[N], std::string_view ext, int32_t def) {
  // The length test also protects buf from overrun. An extension longer than kMaxKnownExtLength
  // could stand in a table yet never be found, so a longer entry needs that constant raised too.
  if (ext.empty() || ext.size() > kMaxKnownExtLength) return def;
  std::array<char, kMaxKnownExtLength> buf{};
  for (size_t i = 0; i < ext.size(); ++i) {
    const char c = ext[i];
    // Only a to z are changed, independent of the locale; digits and other bytes pass through and
    // must match exactly.
    buf[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view key(buf.data(), ext.size());
  const auto* end = table + N;
  const auto* it =
      std::lower_bound(table, end, key, [](const ExtEntry& e, std::string_view k) { return e.Ext < k; });
  // lower_bound gives the first entry not less than the key, which may be a neighbour. "xls"
  // becomes "XLS" and lands on "XLSX"; the equality test rejects it, so the kind is 12.
  return (it != end && it->Ext == key) ? it->Value : def;
}

// The English words serve GetFileKindName in every case, and the language-dependent routines only
// where the number is negative.
struct KindCaption {
  std::string_view Singular;
  std::string_view Plural;
  int32_t SingularId;  // -1: fixed English caption in every language
  int32_t PluralId;
};

// The row position is the kind number, so the rows must stay in the order of the kFileKind
// constants. The last row uses text 568 for both singular and plural.
constexpr KindCaption kKindCaptions[kFileKindMax + 1] = {
    {"Folder", "Folders", 200, 202},
    {"Text", "Text Files", 478, 480},
    {"Image", "Images", 498, 499},
    {"Audio", "Audio Files", 598, 599},
    {"Video", "Videos", 614, 615},
    {"Document", "Documents", 492, 493},
    {"Spreadsheet", "Spreadsheets", 494, 495},
    {"Website", "Websites", 487, 484},
    {"Font", "Fonts", 503, 504},
    {"Executable", "Executables", 278, 279},
    {"Archive", "Archives", 496, 497},
    {"Playlist", "Playlists", -1, -1},
    {"Other", "Others", 568, 568},
};

// Guards each index into kKindCaptions.
bool ValidKind(int32_t kind) { return kind >= 0 && kind <= kFileKindMax; }

// Shared by the four language-dependent caption routines. An invalid kind returns before text is
// touched, so the caller's previous value survives.
void KindNameSpr(int32_t kind, bool plural, std::string& text) {
  if (!ValidKind(kind)) return;
  const KindCaption& c = kKindCaptions[kind];
  const int32_t id = plural ? c.PluralId : c.SingularId;
  if (id < 0)
    text = plural ? c.Plural : c.Singular;
  else
    text = Text(id);
}

// Appends to out rather than replacing it, which lets MakeGroupFilterEntry use it for both halves.
// {"JPG", "png"} adds "*.jpg;*.png", with a semicolon before each pattern but the first.
void AppendPatterns(std::string& out, const TStrArray& extensions) {
  if (extensions.empty()) {
    out += "*.*";
    return;
  }
  for (size_t i = 0; i < extensions.size(); ++i) {
    if (i > 0) out += ';';
    out += "*.";
    out += ASCIILowerCase(extensions[i]);
  }
}

}  // namespace

int32_t GetFileKindByExtension(std::string_view AExt) { return Lookup(kKindTable, AExt, kFileKindOther); }

void GetFileKindName(int32_t AKind, bool APlural, std::string& AText) {
  if (!ValidKind(AKind)) return;
  AText = APlural ? kKindCaptions[AKind].Plural : kKindCaptions[AKind].Singular;
}

// The text starts empty and stays so for an invalid kind, which is how the result becomes "".
std::string GetFileKindName(int32_t AKind, bool APlural) {
  std::string text;
  GetFileKindName(AKind, APlural, text);
  return text;
}

void GetFileKindNameSpr(int32_t AKind, std::string& AText) { KindNameSpr(AKind, false, AText); }
void GetFileKindPluralNameSpr(int32_t AKind, std::string& AText) { KindNameSpr(AKind, true, AText); }

std::string GetFileKindNameSpr(int32_t AKind) {
  std::string text;
  KindNameSpr(AKind, false, text);
  return text;
}

std::string GetFileKindPluralNameSpr(int32_t AKind) {
  std::string text;
  KindNameSpr(AKind, true, text);
  return text;
}

// Covers fewer extensions than the kinds do: "zip" is kind 10 but has no row here, so it falls to
// group 7.
int32_t GetFileTypeGroupByExtension(std::string_view AExt) {
  return Lookup(kGroupTable, AExt, kFileTypeGroupOther);
}

// {"jpg", "txt", "png"} gives group 1 with jpg and png, then group 0 with txt. There are at most
// eight groups, so the linear search for each extension stays cheap.
TFileExtensionFileTypeRecArr GroupExtensionsByFileType(const TStrArray& AExtensions) {
  TFileExtensionFileTypeRecArr groups;
  for (const std::string& ext : AExtensions) {
    const int32_t group = GetFileTypeGroupByExtension(ext);
    auto it = std::find_if(groups.begin(), groups.end(),
                           [group](const TFileExtensionFileTypeRec& r) { return r.FileType == group; });
    if (it == groups.end()) {
      groups.push_back(TFileExtensionFileTypeRec{group, {}});
      // push_back may move the vector's storage and invalidate it, so the iterator is taken again
      // before use.
      it = groups.end() - 1;
    }
    // The extension is stored as given; lower-casing happens later, when a filter entry is built.
    it->Extensions.push_back(ext);
  }
  return groups;
}

// The patterns appear twice: in brackets as part of the visible caption, and after the bar as the
// filter itself. Both come from the same helper, so they cannot differ.
std::string MakeGroupFilterEntry(std::string_view ACaption, const TStrArray& AExtensions) {
  std::string out(ACaption);
  out += " (";
  AppendPatterns(out, AExtensions);
  out += ")|";
  AppendPatterns(out, AExtensions);
  return out;
}

// Takes the extension without its dot, since "*." is added here. The fallback to "*.*" for a
// missing extension exists only in the group form.
std::string MakeDialogFilterEntry(std::string_view ACaption, std::string_view AExt) {
  const std::string ext = ASCIILowerCase(AExt);
  std::string out(ACaption);
  out += " (*.";
  out += ext;
  out += ")|*.";
  out += ext;
  return out;
}

}  // namespace tally
