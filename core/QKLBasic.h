#pragma once
// The bottom layer of the program: the shared array types and enumerations,
// number, size and column-letter texts, and the string and array routines
// that split settings values and user lists, clean and replace texts, and
// treat a UTF-8 text as a set of code points.
//
// Texts are UTF-8 std::string. Unless a routine says it counts code points,
// it works on bytes, and a "character set" (TCharSet) is a set of byte
// values. Case-insensitive work uses the simple one-to-one Unicode case
// mapping per code point (UnicodeUpperCase): it never turns one character
// into several, so "ß" stays "ß" and lengths in code points never change.
// Invalid UTF-8 bytes are carried through unchanged and count as one code
// point each.
//
// Numbers shown to the user use the process-wide NumberFormat of
// core/QKLNumberFormat.h; nothing here looks up a locale.
//
// Deliberately not here: paths and dates (QKLPaths, QKLDateTime), text files
// and encodings (QKLTextFiles). No routine throws for any input.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tally {

// ---------------------------------------------------------------------------
// Shared arrays. An empty array and an absent one are the same thing. A
// routine that "fills" an array sets its length; one that "appends" leaves
// the elements already there alone.
// ---------------------------------------------------------------------------

// One boolean in one byte. Unlike std::vector<bool>, an array of these hands
// out real references and lets different threads write different elements.
struct TBool {
  bool Value = false;
  constexpr TBool() = default;
  constexpr TBool(bool value) : Value(value) {}  // NOLINT: implicit by design
  constexpr operator bool() const { return Value; }
  friend constexpr bool operator==(TBool, TBool) = default;
};

// A plain pair of two 32-bit integers, such as (checksum id, checksum slot).
struct TIntInt {
  int32_t Int1 = 0;
  int32_t Int2 = 0;
  friend constexpr bool operator==(const TIntInt&, const TIntInt&) = default;
};

using TStrArray = std::vector<std::string>;
using TStrArray2D = std::vector<TStrArray>;  // rows may differ in length
using TIntArray = std::vector<int32_t>;
using TInt64Array = std::vector<int64_t>;
using TBooleanArray = std::vector<TBool>;
using TBooleanArray2D = std::vector<TBooleanArray>;
using TIntIntArray = std::vector<TIntInt>;

// ---------------------------------------------------------------------------
// Enumerations; the ordinals (from 0, in declaration order) are stored in
// settings files.
// ---------------------------------------------------------------------------

// Unit of a displayed file size. Text ids: "BestUnit", "Byte", "KB", "MB",
// "GB", "TB". Units are 1024-based.
enum TSizeType { sizeTypeBestUnit, sizeTypeByte, sizeTypeKB, sizeTypeMB, sizeTypeGB, sizeTypeTB };

// A three-way choice for confirmations.
enum TAlwaysNeverAskOption { anaOptAlways, anaOptNever, anaOptAsk };

// Vertical alignment of text in outputs and controls.
enum TAlignmentVertical { tavTop, tavCenter, tavBottom };

// ---------------------------------------------------------------------------
// Byte sets
// ---------------------------------------------------------------------------

// A set of byte values, built from the bytes of a text: TCharSet(",;").
class TCharSet {
 public:
  constexpr TCharSet() = default;
  constexpr TCharSet(std::string_view bytes) {  // NOLINT: implicit by design
    for (char c : bytes) Add(static_cast<unsigned char>(c));
  }
  constexpr TCharSet(const char* bytes) : TCharSet(std::string_view(bytes)) {}  // NOLINT
  constexpr void Add(unsigned char c) { bits_[c >> 6] |= uint64_t{1} << (c & 63); }
  constexpr bool Contains(unsigned char c) const { return (bits_[c >> 6] >> (c & 63)) & 1; }
  constexpr bool Contains(char c) const { return Contains(static_cast<unsigned char>(c)); }

 private:
  std::array<uint64_t, 4> bits_{};
};

// ---------------------------------------------------------------------------
// Numbers, booleans and sizes
// ---------------------------------------------------------------------------

// The number in the text, with "," or "." as decimal separator whatever the
// number format says: characters below 33 are trimmed, then the first "."
// becomes the format's separator when that is ",", else the first "," becomes
// ".". Accepted: optional sign, digits with at most one separator, optional
// exponent ("1e3"). Not numbers: "", "1,234.5" (two separators), "inf",
// "nan", hex. Gives `def` when the text is no number.
double StrToFloatAnySeparator(std::string_view text, double def);

// The same test; true and the number, or false and 0.
bool TryStrToFloatAnySeparator(std::string_view text, double& value);

// A whole decimal number with an optional "+" or "-" and nothing else (no
// blanks) that fits the type; false and an unchanged value otherwise.
bool TryStrToInt(std::string_view text, int32_t& value);
bool TryStrToInt64(std::string_view text, int64_t& value);

// TryStrToInt, or `def` when the text is no 32-bit integer.
int32_t StrToIntDef(std::string_view text, int32_t def);

constexpr int BoolToInt(bool value) { return value ? 1 : 0; }
inline std::string BoolToStr01(bool value) { return value ? "1" : "0"; }

// The text id of the size type ("BestUnit" ... "TB"); "" for a value outside
// the enumeration.
std::string SizeTypeToStr(TSizeType type);

// The size type whose text id equals the text exactly (case-sensitive), else
// `def`.
TSizeType StrToSizeType(std::string_view text, TSizeType def);

// The size type with that ordinal (0..5), else `def`.
TSizeType IntToSizeType(int value, TSizeType def);

// The size with a unit chosen by the number of decimal digits of the count:
// up to 3 digits the count and " Byte"; 4..6 digits count/1024 " KB"; 7..9
// " MB"; 10..12 " GB"; more " TB"; divided values with three decimals and
// thousands separators. So 1000 bytes show as "0.977 KB".
std::string FormatFileSize(int64_t count);

// The size in the given unit. Best unit: Byte below 1024 (and for negative
// counts), KB below 2^20, MB below 2^30, GB below 2^40, else TB. With
// decimals above 0 or the thousands flag, the divided value is rounded to
// that many decimals (bytes never show decimals), with thousands separators
// only under the flag; otherwise the integer quotient, truncated toward zero.
// With `withUnit` the suffix " Byte", " KB" ... " TB" follows.
std::string FormatFileSizeByType(TSizeType type, int decimals, bool withUnit, int64_t count,
                                 bool thousands);

// Spreadsheet column letters in bijective base 26 (1 "A", 26 "Z", 27 "AA",
// 703 "AAA"), lower-cased unless `upperCase`. 0 gives "Z" ("z"); a negative
// value gives "".
std::string IntToColumnLetters(int64_t value, bool upperCase);

// One or two upper-case letters for 1..702 ("A" ... "ZZ"); other values give
// the letters of IntToColumnLetters(value, true).
std::string IntToColumnLettersShort(int32_t value);

// Aspect ratio of width x height. Mode 1: the quotient with two decimals
// ("0.00" when a side is 0); modes 0 and 2: both sides reduced by their
// greatest common divisor and joined by the separator; mode 0 shows the
// quotient with two decimals instead when both reduced terms are 20 or more.
// With `largerFirst` the larger term (or quotient) comes first. Equal sides
// give "1.00" (mode 1) or "1" + separator + "1".
std::string FormatAspectRatio(int width, int height, int mode, bool largerFirst,
                              std::string_view separator);

// The caption above a list: s3 when both flags are set, s1 with only
// flagA, s2 with only flagB, with neither s3 (s1 when s3 is empty); then
// " (count)" when count is above 0.
std::string FormatCaptionWithCount(int count, bool flagA, bool flagB, std::string_view s1,
                                   std::string_view s2, std::string_view s3);

// ---------------------------------------------------------------------------
// UTF-8 code points and case
// ---------------------------------------------------------------------------

// Bytes of the UTF-8 sequence starting at `pos` (1 to 4); 1 for a byte that
// starts no well-formed sequence (and for pos at or past the end).
size_t UTF8CharLen(std::string_view text, size_t pos);

// Number of code points; each invalid byte counts as one.
size_t UTF8Length(std::string_view text);

// Appends the UTF-8 bytes of a code point; values above U+10FFFF and
// surrogates become U+FFFD.
void UTF8AppendCodePoint(std::string& out, char32_t codePoint);

// Simple (one-to-one) Unicode case mapping of one code point; code points
// without a mapping are returned unchanged.
char32_t UnicodeUpperCase(char32_t codePoint);
char32_t UnicodeLowerCase(char32_t codePoint);

// The text with every code point mapped by UnicodeUpperCase /
// UnicodeLowerCase. A mapped character may change its byte length (U+0131
// "ı" has two bytes, "I" one). Invalid bytes are copied unchanged.
std::string UTF8UpperCase(std::string_view text);
std::string UTF8LowerCase(std::string_view text);

// UTF8UpperCase appended to `out`; reuses out's capacity in loops.
void UTF8UpperCaseAppend(std::string& out, std::string_view text);

// Compares UTF8UpperCase(a) with UTF8UpperCase(b) byte for byte (which is
// code-point order) without building either: negative, 0 or positive.
int UTF8CompareUpperCase(std::string_view a, std::string_view b);

// Whether UTF8LowerCase(a) equals UTF8LowerCase(b), without building either.
bool UTF8SameTextLowerCase(std::string_view a, std::string_view b);

// ASCII letters only; every other byte unchanged.
std::string ASCIIUpperCase(std::string_view text);
std::string ASCIILowerCase(std::string_view text);

// ---------------------------------------------------------------------------
// Splitting. The array routines append to the caller's array (callers pass
// an empty one) and return the number of parts they produced.
// ---------------------------------------------------------------------------

// The parts between non-overlapping occurrences of the delimiter, scanning
// from the left ("a---b" at "--" gives "a", "-b"). n delimiters give n + 1
// parts; the empty text gives one empty part. An empty delimiter gives the
// whole text as one part.
int SplitText(TStrArray& parts, std::string_view delimiter, std::string_view text);
TStrArray SplitText(std::string_view delimiter, std::string_view text);

// The lines of the text, split at one kind of break for the whole text: CR LF
// when the text holds one, else LF, else CR. Breaks of other kinds stay
// inside the lines. A text without breaks gives one line.
int SplitLines(TStrArray& lines, std::string_view text);

// Parts between separator bytes. Each separator ends the current part; with
// `keepSeparator` it is the last byte of that part. A separator right after
// a separator produces an empty part (never holding the separator). The
// rest after the last separator is the last part (empty when the text ends
// with one). ",a;;b" at ",;" gives "", "a", "", "b" (kept: ",", "a;", "", "b").
int SplitByCharSet(TStrArray& parts, const TCharSet& separators, std::string_view text,
                   bool keepSeparator);

// `parts` is emptied, then filled with the parts of SplitByCharSet (without
// separators), each trimmed of characters below 33 when `trimParts`; the
// whole text is trimmed first when `trimText`. An empty text gives no parts;
// empty parts are dropped when `dropEmpty`.
void SplitByCharSetTrimmed(std::string_view text, bool trimText, bool trimParts,
                           TStrArray& parts, const TCharSet& separators, bool dropEmpty);

// Splits at the delimiter (SplitText), trims each part (characters below
// 33) and appends each part that is a 32-bit decimal integer; returns the
// number appended.
int StrToIntArray(TIntArray& values, std::string_view delimiter, std::string_view text);

// Appends one row per part at the row delimiter, each split at the column
// delimiter (both by SplitText).
void SplitTextToStrArray2D(TStrArray2D& rows, std::string_view text, std::string_view rowDelimiter,
                           std::string_view columnDelimiter);

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------

// The array with `count` elements (none for count <= 0), each `value`.
void FillIntArray(int count, int32_t value, TIntArray& values);
void FillBooleanArray(int count, bool value, TBooleanArray& values);

// The sum, wrapping around silently on overflow; 0 for an empty array.
int32_t SumIntArray(const TIntArray& values);

// Sorted by UTF8UpperCase of the elements, compared byte for byte. Elements
// with equal upper-case forms keep their relative order.
void SortStrArrayAscending(TStrArray& values);
void SortStrArrayDescending(TStrArray& values);

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

// The text without leading and trailing characters below 33 (blanks and
// control characters).
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);

// The text without leading and trailing bytes of the set.
std::string TrimCharSet(std::string_view text, const TCharSet& set);
// The text without trailing bytes of the set.
std::string TrimRightCharSet(std::string_view text, const TCharSet& set);

// Every run of blanks (byte 32) shortened to one blank.
std::string RemoveDoubleSpaces(std::string_view text);

// The text with `pad` put in front until it has `length` code points; a
// longer text is returned unchanged.
std::string PadText(std::string_view text, char pad, int length);

// Every occurrence of `search` replaced, case-sensitively, scanning from the
// left and going on behind each match ("aaa", "aa" -> "ab" gives "aba"). An
// empty search text changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);

enum TReplaceFlag : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };
using TReplaceFlags = unsigned;  // rfReplaceAll | rfIgnoreCase

// The first occurrence of `search` replaced, every one with rfReplaceAll.
// With rfIgnoreCase the search runs on the UTF8UpperCase forms and matches
// are mapped back to the original text by code point, so the text outside
// the matches keeps its case. An empty search text changes nothing.
std::string ReplaceTextEx(std::string_view text, std::string_view search,
                          std::string_view replacement, TReplaceFlags flags);

// The first run of decimal digits ("abc123def456" gives "123"); "" when the
// text has none.
std::string OnlyDigits(std::string_view text);

// The digits, ASCII upper-case and ASCII lower-case letters of the text
// that the flags keep, in order; upper-cased at the end with `upperCaseResult`.
std::string FilterChars(std::string_view text, bool keepDigits, bool keepUpper, bool keepLower,
                        bool upperCaseResult);

// Number of words: maximal runs of bytes that are none of LF, CR, blank,
// "!", "." and "?" (a TAB, a comma or a hyphen belongs to a word). The last
// run counts too: "Hello world" gives 2, "one - two" 3.
int CountWords(std::string_view text);

// True when the text holds a byte below 32 other than TAB, LF, VT, FF, CR
// (9..13), NL (21) and SUB (26): content that is not plain text.
bool HasBinaryControlChars(std::string_view text);

// Undoes the line-break escapes of stored values: backslash-r becomes CR and
// backslash-n LF, while a doubled backslash before the letter stands for a
// literal backslash and letter. Texts without escapes are returned as they are.
std::string UnescapeLineBreaks(std::string_view text);

// `out` is emptied and filled with the lines, where a line longer than
// maxLength code points, or holding CR LF, is wrapped: each piece ends at the
// rightmost break byte within the next maxLength code points (or is cut hard
// after maxLength code points when there is none), is trimmed of characters
// below 33 and becomes a line of its own (also when empty). CR LF inside a
// line ends a piece too. maxLength below 1 counts as 1.
void WrapLinesToLength(int maxLength, const TCharSet& breakChars, TStrArray& out,
                       const TStrArray& lines);

// A date-time pattern without its letters "a" and "A" that stand outside
// single quotes ("hh:nn a/p" gives "hh:nn /p"; "hh 'am'" stays).
std::string RemoveUnquotedLetterA(std::string_view pattern);

// ---------------------------------------------------------------------------
// Texts as sets of code points. The walks stop at the end of a text or at a
// code point 0.
// ---------------------------------------------------------------------------

// a followed by each code point of b that the growing result lacks ("ab",
// "bca" gives "abc").
std::string UTF8MergeChars(std::string_view a, std::string_view b);

// The code points of a (in order, repeats kept) that do not occur in b.
std::string UTF8CharsNotIn(std::string_view a, std::string_view b);

// Whether every code point of b occurs in a; true for an empty b.
bool UTF8AllCharsIn(std::string_view a, std::string_view b);

// Runs a step when the scope ends, also when a handler throws.
template <typename F>
class TScopeExit {
 public:
  explicit TScopeExit(F AFn) : fn_(std::move(AFn)) {}
  ~TScopeExit() { fn_(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F fn_;
};

}  // namespace tally
