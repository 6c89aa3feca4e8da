/*
 * Supplies the basic text, number and array routines that other code builds on. Everything that
 * walks UTF-8 rests on one strict decoder, which reports a malformed byte as a step of length 1,
 * so each walk moves forward and broken bytes can be carried through unchanged. Case conversion
 * and case-insensitive comparison share the same code point mapping; one builds a new string, the
 * other compares byte by byte without building any. The splitters append to the caller's array
 * unless they clear it first, and the higher routines for tables, number lists and line wrapping
 * are built on them. No state is kept between calls, but reading floats depends on the current
 * number format.
 */
#include "core/QKLBasic.h"

#include "core/QKLNumberFormat.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace tally {

namespace {

// The value lies above U+10FFFF, so no decoded sequence can be mistaken for it.
constexpr char32_t kInvalidCodePoint = 0xFFFFFFFFu;  // marks a byte that starts no sequence
constexpr char32_t kReplacementChar = 0xFFFD;

// Bytes below this are trimmed as blanks and control characters.
constexpr unsigned char kTrimLimit = 33;

// Continuation bytes have the bit pattern 10xxxxxx.
constexpr bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes the well-formed sequence at pos; kInvalidCodePoint and len 1 for
// a byte that starts none.
char32_t DecodeAt(std::string_view s, size_t pos, size_t& len) {
  // Set before any check, so that each early return means "step over one byte". Callers add len to
  // their position without testing it and still cannot stall.
  len = 1;
  const size_t n = s.size();
  if (pos >= n) return kInvalidCodePoint;
  const unsigned char c0 = static_cast<unsigned char>(s[pos]);
  if (c0 < 0x80) return c0;
  // Bytes 80 to BF only continue a sequence, C0 and C1 could only start overlong forms, and bytes
  // above F4 would lead beyond U+10FFFF.
  if (c0 < 0xC2 || c0 > 0xF4) return kInvalidCodePoint;
  if (c0 < 0xE0) {
    if (pos + 1 >= n) return kInvalidCodePoint;
    const unsigned char c1 = static_cast<unsigned char>(s[pos + 1]);
    if (!IsCont(c1)) return kInvalidCodePoint;
    len = 2;
    // The lead byte gives the high bits and the continuation byte the low six: C3 A4 gives (3 <<
    // 6) | 0x24 = 0xE4.
    return (char32_t(c0 & 0x1F) << 6) | (c1 & 0x3F);
  }
  if (c0 < 0xF0) {
    if (pos + 2 >= n) return kInvalidCodePoint;
    const unsigned char c1 = static_cast<unsigned char>(s[pos + 1]);
    const unsigned char c2 = static_cast<unsigned char>(s[pos + 2]);
    if (!IsCont(c1) || !IsCont(c2)) return kInvalidCodePoint;
    if (c0 == 0xE0 && c1 < 0xA0) return kInvalidCodePoint;  // overlong
    if (c0 == 0xED && c1 > 0x9F) return kInvalidCodePoint;  // surrogate
    len = 3;
    return (char32_t(c0 & 0x0F) << 12) | (char32_t(c1 & 0x3F) << 6) | (c2 & 0x3F);
  }
  if (pos + 3 >= n) return kInvalidCodePoint;
  const unsigned char c1 = static_cast<unsigned char>(s[pos + 1]);
  const unsigned char c2 = static_cast<unsigned char>(s[pos + 2]);
  const unsigned char c3 = static_cast<unsigned char>(s[pos + 3]);
  if (!IsCont(c1) || !IsCont(c2) || !IsCont(c3)) return kInvalidCodePoint;
  if (c0 == 0xF0 && c1 < 0x90) return kInvalidCodePoint;  // overlong
  if (c0 == 0xF4 && c1 > 0x8F) return kInvalidCodePoint;  // above U+10FFFF
  len = 4;
  return (char32_t(c0 & 0x07) << 18) | (char32_t(c1 & 0x3F) << 12) | (char32_t(c2 & 0x3F) << 6) |
         (c3 & 0x3F);
}

// Encodes into buf (at least 4 bytes); returns the byte count.
int EncodeCodePoint(char32_t cp, char* buf) {
  // Surrogates and values above U+10FFFF have no UTF-8 form. They become U+FFFD, which takes three
  // bytes, so the result is never empty.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    buf[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (cp >> 6));
    buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    // U+20AC shows the split into 4, 6 and 6 bits: 2, 2 and 0x2C, which gives the bytes E2 82 AC.
    buf[0] = static_cast<char>(0xE0 | (cp >> 12));
    buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  buf[0] = static_cast<char>(0xF0 | (cp >> 18));
  buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

constexpr unsigned char AsciiUpper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
constexpr unsigned char AsciiLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// Appends text with every code point mapped by `map`; unchanged code points
// and invalid bytes are copied as they are.
template <typename Map, typename AsciiMap>
void AppendMapped(std::string& out, std::string_view text, Map map, AsciiMap asciiMap) {
  const size_t n = text.size();
  size_t pos = 0;
  while (pos < n) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(asciiMap(c)));
      ++pos;
      continue;
    }
    size_t len;
    const char32_t cp = DecodeAt(text, pos, len);
    // The marker for a malformed byte is not a character and bypasses map. It then equals itself
    // below, so the original byte is copied with len 1.
    const char32_t mapped = cp == kInvalidCodePoint ? cp : map(cp);
    if (mapped == cp) {
      out.append(text.data() + pos, len);
    } else {
      // The mapped character can need a different number of bytes than the original, so out may
      // end up shorter or longer than text.
      char buf[4];
      out.append(buf, static_cast<size_t>(EncodeCodePoint(mapped, buf)));
    }
    pos += len;
  }
}

// Yields the bytes of the case-mapped form of a text one at a time.
template <typename Map, typename AsciiMap>
class MappedByteStream {
 public:
  MappedByteStream(std::string_view text, Map map, AsciiMap asciiMap)
      : text_(text), map_(map), asciiMap_(asciiMap) {}

  bool Next(unsigned char& out) {
    // Bytes left over from the last encoded character go out before any more text is decoded.
    if (bufPos_ < bufLen_) {
      out = static_cast<unsigned char>(buf_[bufPos_++]);
      return true;
    }
    if (pos_ >= text_.size()) return false;
    const unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c < 0x80) {
      out = asciiMap_(c);
      ++pos_;
      return true;
    }
    size_t len;
    const char32_t cp = DecodeAt(text_, pos_, len);
    pos_ += len;
    // A malformed byte is passed on as it stands, just as AppendMapped copies it, so comparing
    // streams agrees with comparing mapped strings.
    if (cp == kInvalidCodePoint) {
      out = c;
      return true;
    }
    bufLen_ = EncodeCodePoint(map_(cp), buf_);
    // The first byte is returned by this call, so the buffer resumes at the second.
    bufPos_ = 1;
    out = static_cast<unsigned char>(buf_[0]);
    return true;
  }

 private:
  // Only a view is held; the text must outlive the stream.
  std::string_view text_;
  Map map_;
  AsciiMap asciiMap_;
  size_t pos_ = 0;
  char buf_[4] = {};
  int bufLen_ = 0;
  int bufPos_ = 0;
};

// Compares the mapped forms as unsigned bytes, which gives the same order as comparing two mapped
// strings but allocates nothing and stops at the first difference. For valid UTF-8 this is also
// the order of the code points.
template <typename Map, typename AsciiMap>
int CompareMapped(std::string_view a, std::string_view b, Map map, AsciiMap asciiMap) {
  MappedByteStream<Map, AsciiMap> sa(a, map, asciiMap), sb(b, map, asciiMap);
  for (;;) {
    unsigned char ca = 0, cb = 0;
    const bool ha = sa.Next(ca);
    const bool hb = sb.Next(cb);
    // When one text ends first it is the smaller one: "ab" sorts before "abc". Both ending
    // together means equal.
    if (!ha || !hb) return ha ? 1 : (hb ? -1 : 0);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

// Code-point walk for the set routines: calls fn(bytes of one code point)
// for each code point up to the end or a code point 0.
template <typename Fn>
void ForEachCodePoint(std::string_view text, Fn fn) {
  size_t pos = 0;
  while (pos < text.size() && text[pos] != '\0') {
    const size_t len = UTF8CharLen(text, pos);
    fn(text.substr(pos, len));
    pos += len;
  }
}

// Digits of |value| in decimal (0 has one digit).
int DecimalDigits(int64_t value) {
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude does not
  // fit the signed type.
  uint64_t v = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  int digits = 1;
  while (v >= 10) {
    v /= 10;
    ++digits;
  }
  return digits;
}

// Indexed by the TSizeType ordinal, so the order must follow the enum. kSizeSuffixes has no entry
// for BestUnit and is therefore shifted by one against this table.
const char* const kSizeTypeIds[] = {"BestUnit", "Byte", "KB", "MB", "GB", "TB"};
const char* const kSizeSuffixes[] = {" Byte", " KB", " MB", " GB", " TB"};  // by power of 1024

// Checks the float syntax accepted by StrToFloatAnySeparator, with `point`
// as the only decimal separator.
bool IsFloatSyntax(std::string_view s, char point) {
  // Accepts an optional sign, digits with at most one point, and an optional exponent. ".5" and
  // "5." pass; ".", "1e" and "1.2.3" fail. It also keeps out "inf" and "nan", which
  // std::from_chars would accept.
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t mantissaDigits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++mantissaDigits;
  if (i < n && s[i] == point) {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == n;
}

// Reads the whole text as a decimal integer. Blanks, trailing characters and numbers outside the
// range of T make it fail, and value is then left as it was.
template <typename T>
bool TryStrToIntegral(std::string_view text, T& value) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') {
    ++begin;
    // std::from_chars takes "-" but not "+", so the plus is skipped by hand. Without this check
    // "+-5" would then be read as -5.
    if (begin == end || *begin == '-') return false;
  }
  T v{};
  auto res = std::from_chars(begin, end, v, 10);
  if (res.ec != std::errc() || res.ptr != end) return false;
  value = v;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Numbers, booleans and sizes
// ---------------------------------------------------------------------------

bool TryStrToFloatAnySeparator(std::string_view text, double& value) {
  // Unlike the integer versions, this one sets value to 0 on failure.
  value = 0;
  std::string s(TrimView(text));
  const bool commaSystem = GetNumberFormat().DecimalSeparator == ",";
  const char point = commaSystem ? ',' : '.';
  const size_t other = s.find(commaSystem ? '.' : ',');
  // Only the first foreign separator is converted. With "." as the system's point, "1,5" becomes
  // "1.5" and "1,234" reads as 1.234, while "1,234.5" becomes "1.234.5" and fails the syntax
  // check.
  if (other != std::string::npos) s[other] = point;
  if (!IsFloatSyntax(s, point)) return false;
  // from_chars wants "." and no "+".
  for (char& c : s)
    if (c == point) c = '.';
  const char* begin = s.data();
  const char* end = begin + s.size();
  if (*begin == '+') ++begin;
  double v = 0;
  auto res = std::from_chars(begin, end, v, std::chars_format::general);
  if (res.ptr != end) return false;
  // The syntax check knows nothing of magnitude: "1e999" passes it, but does not fit a double and
  // is refused here.
  if (res.ec == std::errc::result_out_of_range) return false;
  if (res.ec != std::errc()) return false;
  value = v;
  return true;
}

double StrToFloatAnySeparator(std::string_view text, double def) {
  double v;
  return TryStrToFloatAnySeparator(text, v) ? v : def;
}

bool TryStrToInt(std::string_view text, int32_t& value) { return TryStrToIntegral(text, value); }
bool TryStrToInt64(std::string_view text, int64_t& value) { return TryStrToIntegral(text, value); }

int32_t StrToIntDef(std::string_view text, int32_t def) {
  int32_t v = def;
  return TryStrToInt(text, v) ? v : def;
}

std::string SizeTypeToStr(TSizeType type) {
  const int i = static_cast<int>(type);
  // The type may have been cast from any integer, so the ordinal is checked before it indexes the
  // table.
  if (i < 0 || i > sizeTypeTB) return "";
  return kSizeTypeIds[i];
}

TSizeType StrToSizeType(std::string_view text, TSizeType def) {
  // The comparison is exact: "KB" is found, but "kb" gives def.
  for (int i = 0; i <= sizeTypeTB; ++i)
    if (text == kSizeTypeIds[i]) return static_cast<TSizeType>(i);
  return def;
}

TSizeType IntToSizeType(int value, TSizeType def) {
  if (value < sizeTypeBestUnit || value > sizeTypeTB) return def;
  return static_cast<TSizeType>(value);
}

std::string FormatFileSize(int64_t count) {
  // The unit follows the number of decimal digits, not the 1024 limits, so that the number before
  // the unit stays short. 1000 has 4 digits and is shown in KB as 1000 / 1024 = 0.9765625 before
  // rounding; 1000000 has 7 and goes to MB. The sign does not count as a digit, and everything
  // from 13 digits up stays in TB.
  const int digits = DecimalDigits(count);
  if (digits < 4) return FormatInteger(count, false) + kSizeSuffixes[0];
  int power;
  if (digits <= 6)
    power = 1;
  else if (digits <= 9)
    power = 2;
  else if (digits <= 12)
    power = 3;
  else
    power = 4;
  // ldexp(1.0, 10 * power) is 1024 to the given power, which a double holds exactly.
  const double value = static_cast<double>(count) / std::ldexp(1.0, 10 * power);
  std::string out = FormatFixed(value, 3, true);
  out += kSizeSuffixes[power];
  return out;
}

std::string FormatFileSizeByType(TSizeType type, int decimals, bool withUnit, int64_t count,
                                 bool thousands) {
  int power;  // 0 Byte .. 4 TB
  // A fixed unit is used whatever the count. Any other type picks the largest unit that the count
  // reaches, so 1000 stays in Byte here, whereas FormatFileSize shows it in KB. Negative counts
  // fall below the first limit and also stay in Byte.
  if (type >= sizeTypeByte && type <= sizeTypeTB) {
    power = type - sizeTypeByte;
  } else if (count < (int64_t{1} << 10)) {
    power = 0;
  } else if (count < (int64_t{1} << 20)) {
    power = 1;
  } else if (count < (int64_t{1} << 30)) {
    power = 2;
  } else if (count < (int64_t{1} << 40)) {
    power = 3;
  } else {
    power = 4;
  }
  std::string out;
  if (decimals > 0 || thousands) {
    if (power == 0)
      out = FormatInteger(count, thousands);
    else
      out = FormatFixed(static_cast<double>(count) / std::ldexp(1.0, 10 * power), decimals, thousands);
  } else {
    // Integer division drops the fraction instead of rounding: 2047 in KB gives 1. Asking for
    // decimals or thousands takes the floating-point path above instead.
    out = FormatInteger(count / (int64_t{1} << (10 * power)), false);
  }
  if (withUnit) out += kSizeSuffixes[power];
  return out;
}

std::string IntToColumnLetters(int64_t value, bool upperCase) {
  if (value < 0) return "";
  // Letters come out last one first. For 28 the remainder 2 gives B and 28 / 26 = 1 gives A, which
  // reversed reads AB.
  std::string reversed;
  const char base = upperCase ? 'A' : 'a';
  do {
    const int64_t r = value % 26;
    if (r == 0) {
      reversed.push_back(static_cast<char>(base + 25));
      // The letters run from 1 to 26 with no zero, so a remainder of 0 stands for Z and must
      // borrow one from the next place. 52 gives Z, then 51 / 26 = 1 gives A: "AZ". Without the
      // borrow it would be "BZ".
      value -= 1;
    } else {
      reversed.push_back(static_cast<char>(base + r - 1));
    }
    value /= 26;
  } while (value != 0);
  return std::string(reversed.rbegin(), reversed.rend());
}

std::string IntToColumnLettersShort(int32_t value) {
  // There are 26 single letters and 26 * 26 pairs, 702 in all. 703 is the first value with three
  // letters ("AAA") and goes to the general routine.
  constexpr int32_t kMaxTwoLetters = 702;  // "ZZ"
  if (value < 1 || value > kMaxTwoLetters) return IntToColumnLetters(value, true);
  if (value <= 26) return std::string(1, static_cast<char>(64 + value));
  std::string out;
  // Subtracting 1 first makes both places count from 0: for 28, 27 / 26 = 1 gives A and 27 % 26 =
  // 1 gives B.
  out.push_back(static_cast<char>(64 + (value - 1) / 26));
  out.push_back(static_cast<char>(65 + (value - 1) % 26));
  return out;
}

std::string FormatAspectRatio(int width, int height, int mode, bool largerFirst,
                              std::string_view separator) {
  auto joined = [&](int64_t a, int64_t b) {
    std::string out = std::to_string(a);
    out.append(separator);
    out += std::to_string(b);
    return out;
  };
  // Equal sides are settled first. This includes 0 by 0, which would otherwise leave a greatest
  // common divisor of 0 to divide by.
  if (width == height) return mode == 1 ? FormatFixed(1.0, 2, false) : joined(1, 1);
  if (mode == 1) {
    if (width == 0 || height == 0) return FormatFixed(0.0, 2, false);
    // With largerFirst a portrait size gives the same number as its landscape twin: 1080 by 1920
    // yields 1.78 rather than 0.56.
    const double q = (width > height || !largerFirst) ? double(width) / height : double(height) / width;
    return FormatFixed(q, 2, false);
  }
  // Euclid on the magnitudes; both zero was handled above, so g > 0.
  int64_t a = width < 0 ? -int64_t(width) : width;
  // Widening before the negation matters, because the magnitude of the smallest int does not fit
  // an int.
  int64_t b = height < 0 ? -int64_t(height) : height;
  while (b != 0) {
    const int64_t t = a % b;
    a = b;
    b = t;
  }
  const int64_t g = a;
  int64_t w = width / g, h = height / g;
  if (!(w > h || !largerFirst)) std::swap(w, h);
  constexpr int64_t kMinDecimalTerm = 20;  // smaller terms read better as whole numbers
  // 1920 by 1080 reduces to 16 and 9 and is written as a pair. 1366 by 768 reduces to 683 and 384,
  // so it becomes the decimal 1.78 unless mode is 2. A zero term is below the limit and returns
  // here, so the division below never sees h = 0.
  if (mode == 2 || w < kMinDecimalTerm || h < kMinDecimalTerm) return joined(w, h);
  return FormatFixed(double(w) / double(h), 2, false);
}

std::string FormatCaptionWithCount(int count, bool flagA, bool flagB, std::string_view s1,
                                   std::string_view s2, std::string_view s3) {
  std::string out;
  // s3 serves both "both flags" and "no flag"; only in the latter case does s1 stand in when s3 is
  // empty. With flagA alone and a count of 12 the result is s1 followed by " (12)"; a count of 0
  // or less adds nothing.
  if (flagA && flagB)
    out = s3;
  else if (flagA)
    out = s1;
  else if (flagB)
    out = s2;
  else
    out = s3.empty() ? s1 : s3;
  if (count > 0) {
    out += " (";
    out += std::to_string(count);
    out += ')';
  }
  return out;
}

// ---------------------------------------------------------------------------
// UTF-8 code points and case
// ---------------------------------------------------------------------------

size_t UTF8CharLen(std::string_view text, size_t pos) {
  size_t len;
  // The decoded value is not needed. A malformed byte, or a position at the end, gives 1, so loops
  // that add this length always finish.
  DecodeAt(text, pos, len);
  return len;
}

size_t UTF8Length(std::string_view text) {
  size_t count = 0;
  size_t pos = 0;
  const size_t n = text.size();
  while (pos < n) {
    // ASCII bytes skip the decoder. Each malformed byte counts as one character, so the bytes 61
    // C3 A4 FF have length 3.
    if (static_cast<unsigned char>(text[pos]) < 0x80)
      ++pos;
    else
      pos += UTF8CharLen(text, pos);
    ++count;
  }
  return count;
}

void UTF8AppendCodePoint(std::string& out, char32_t codePoint) {
  char buf[4];
  out.append(buf, static_cast<size_t>(EncodeCodePoint(codePoint, buf)));
}

char32_t UnicodeUpperCase(char32_t codePoint) {
  if (codePoint < 0x80) return AsciiUpper(static_cast<unsigned char>(codePoint));
  // Values outside Unicode are returned unchanged rather than handed to Qt.
  if (codePoint > 0x10FFFF) return codePoint;
  // Qt maps one code point to exactly one code point here, so characters whose upper case would
  // need two letters, such as the German sharp s, stay as they are.
  return QChar::toUpper(codePoint);
}

char32_t UnicodeLowerCase(char32_t codePoint) {
  if (codePoint < 0x80) return AsciiLower(static_cast<unsigned char>(codePoint));
  if (codePoint > 0x10FFFF) return codePoint;
  return QChar::toLower(codePoint);
}

void UTF8UpperCaseAppend(std::string& out, std::string_view text) {
  // text must not be a view of out, since appending may move the buffer that is being read.
  AppendMapped(out, text, UnicodeUpperCase, AsciiUpper);
}

std::string UTF8UpperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendMapped(out, text, UnicodeUpperCase, AsciiUpper);
  return out;
}

std::string UTF8LowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendMapped(out, text, UnicodeLowerCase, AsciiLower);
  return out;
}

int UTF8CompareUpperCase(std::string_view a, std::string_view b) {
  // Gives -1, 0 or 1 in the same order as comparing the two UTF8UpperCase results.
  return CompareMapped(a, b, UnicodeUpperCase, AsciiUpper);
}

bool UTF8SameTextLowerCase(std::string_view a, std::string_view b) {
  // Lower and upper case do not always agree on equality: the two small sigmas of Greek share one
  // capital but differ here.
  return CompareMapped(a, b, UnicodeLowerCase, AsciiLower) == 0;
}

std::string ASCIIUpperCase(std::string_view text) {
  std::string out(text);
  // Bytes from 80 up are left alone, so UTF-8 letters outside ASCII survive but keep their case.
  for (char& c : out) c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
  return out;
}

std::string ASCIILowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
  return out;
}

// ---------------------------------------------------------------------------
// Splitting
// ---------------------------------------------------------------------------

int SplitText(TStrArray& parts, std::string_view delimiter, std::string_view text) {
  // An empty delimiter would be found at start again and again without moving on, so the text is
  // returned as one part.
  if (delimiter.empty()) {
    parts.emplace_back(text);
    return 1;
  }
  int count = 0;
  size_t start = 0;
  for (;;) {
    const size_t hit = text.find(delimiter, start);
    if (hit == std::string_view::npos) break;
    parts.emplace_back(text.substr(start, hit - start));
    ++count;
    start = hit + delimiter.size();
  }
  // The rest is added even when empty, so there is one part more than delimiters: "a,,b" gives a,
  // "", b, and an empty text gives one empty part. Existing entries of parts are kept, and the
  // count covers only the new ones.
  parts.emplace_back(text.substr(start));
  return count + 1;
}

TStrArray SplitText(std::string_view delimiter, std::string_view text) {
  TStrArray parts;
  SplitText(parts, delimiter, text);
  return parts;
}

int SplitLines(TStrArray& lines, std::string_view text) {
  std::string_view lineBreak;
  // One kind of line break is chosen for the whole text, CR LF before LF before CR. In "a\r\nb\nc"
  // only the CR LF splits, and the second line keeps its single LF.
  if (text.find("\r\n") != std::string_view::npos)
    lineBreak = "\r\n";
  else if (text.find('\n') != std::string_view::npos)
    lineBreak = "\n";
  else if (text.find('\r') != std::string_view::npos)
    lineBreak = "\r";
  if (lineBreak.empty()) {
    lines.emplace_back(text);
    return 1;
  }
  return SplitText(lines, lineBreak, text);
}

int SplitByCharSet(TStrArray& parts, const TCharSet& separators, std::string_view text,
                   bool keepSeparator) {
  int count = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!separators.Contains(text[i])) continue;
    // A separator directly behind another one gives an empty part, even with keepSeparator.
    // Splitting "a, b" at comma and blank with separators kept gives "a,", "" and "b".
    if (i > 0 && separators.Contains(text[i - 1]))
      parts.emplace_back();
    else
      parts.emplace_back(text.substr(start, i - start + (keepSeparator ? 1 : 0)));
    ++count;
    start = i + 1;
  }
  parts.emplace_back(text.substr(start));
  return count + 1;
}

void SplitByCharSetTrimmed(std::string_view text, bool trimText, bool trimParts,
                           TStrArray& parts, const TCharSet& separators, bool dropEmpty) {
  // The result replaces the old contents of parts, unlike SplitByCharSet, which appends. text must
  // therefore not view into parts.
  parts.clear();
  if (trimText) text = TrimView(text);
  // A text that is empty at this point gives no parts at all, even with dropEmpty off, where
  // SplitByCharSet would deliver one empty part.
  if (text.empty()) return;
  TStrArray raw;
  SplitByCharSet(raw, separators, text, false);
  for (std::string& part : raw) {
    if (trimParts) {
      const std::string_view t = TrimView(part);
      if (t.size() != part.size()) part = std::string(t);
    }
    // Tested after trimming, so with trimParts a part made only of blanks also counts as empty.
    if (!part.empty() || !dropEmpty) parts.push_back(std::move(part));
  }
}

int StrToIntArray(TIntArray& values, std::string_view delimiter, std::string_view text) {
  TStrArray parts;
  SplitText(parts, delimiter, text);
  int appended = 0;
  for (const std::string& part : parts) {
    int32_t v;
    // Parts that are not integers are skipped without a placeholder: "1,x,3" appends 1 and 3 and
    // returns 2, so positions in values need not match positions in the text.
    if (TryStrToInt(TrimView(part), v)) {
      values.push_back(v);
      ++appended;
    }
  }
  return appended;
}

void SplitTextToStrArray2D(TStrArray2D& rows, std::string_view text, std::string_view rowDelimiter,
                           std::string_view columnDelimiter) {
  TStrArray lines;
  SplitText(lines, rowDelimiter, text);
  // Rows are appended and may differ in their number of cells. An empty text still adds one row
  // with one empty cell.
  for (const std::string& line : lines) {
    TStrArray cells;
    SplitText(cells, columnDelimiter, line);
    rows.push_back(std::move(cells));
  }
}

// ---------------------------------------------------------------------------
// Arrays
// ---------------------------------------------------------------------------

void FillIntArray(int count, int32_t value, TIntArray& values) {
  // assign replaces the old contents; a count of 0 or less leaves the array empty. The check comes
  // before the cast, which would turn a negative count into a huge one.
  values.assign(count > 0 ? static_cast<size_t>(count) : 0, value);
}

void FillBooleanArray(int count, bool value, TBooleanArray& values) {
  values.assign(count > 0 ? static_cast<size_t>(count) : 0, TBool(value));
}

int32_t SumIntArray(const TIntArray& values) {
  // Summing in unsigned arithmetic makes an overflow wrap around instead of being undefined.
  uint32_t sum = 0;
  for (int32_t v : values) sum += static_cast<uint32_t>(v);
  return static_cast<int32_t>(sum);
}

namespace {

void SortByUpperKeys(TStrArray& values, bool descending) {
  const size_t n = values.size();
  if (n < 2) return;
  // Keys are computed once; the sort moves only indexes.
  std::vector<std::string> keys;
  keys.reserve(n);
  for (const std::string& v : values) keys.push_back(UTF8UpperCase(v));
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  // The descending sort swaps the operands instead of reversing an ascending result, so texts that
  // differ only in case keep their input order in both directions.
  if (descending)
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[b] < keys[a]; });
  else
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  TStrArray sorted;
  sorted.reserve(n);
  // order holds each index exactly once, so no text is moved from twice.
  for (size_t i : order) sorted.push_back(std::move(values[i]));
  values = std::move(sorted);
}

}  // namespace

void SortStrArrayAscending(TStrArray& values) { SortByUpperKeys(values, false); }
void SortStrArrayDescending(TStrArray& values) { SortByUpperKeys(values, true); }

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

std::string_view TrimView(std::string_view text) {
  // The casts to unsigned char are needed where char is signed: UTF-8 bytes from 80 up would be
  // negative there and be trimmed as blanks. The result points into text and is valid only as long
  // as its owner.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) < kTrimLimit) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) < kTrimLimit) --e;
  return text.substr(b, e - b);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string TrimCharSet(std::string_view text, const TCharSet& set) {
  size_t b = 0, e = text.size();
  while (b < e && set.Contains(text[b])) ++b;
  while (e > b && set.Contains(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::string TrimRightCharSet(std::string_view text, const TCharSet& set) {
  size_t e = text.size();
  while (e > 0 && set.Contains(text[e - 1])) --e;
  return std::string(text.substr(0, e));
}

std::string RemoveDoubleSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Looks at the input, not at out, so a run of any length shrinks to its first space. Tabs and
    // line breaks are not touched.
    if (text[i] == ' ' && i > 0 && text[i - 1] == ' ') continue;
    out.push_back(text[i]);
  }
  return out;
}

std::string PadText(std::string_view text, char pad, int length) {
  const size_t have = UTF8Length(text);
  std::string out;
  // The padding goes in front and the length counts characters, not bytes: PadText("7", '0', 3)
  // gives "007". A text that is already long enough is not cut. Testing length > 0 first keeps a
  // negative value from becoming huge in the cast.
  if (length > 0 && have < static_cast<size_t>(length)) out.assign(static_cast<size_t>(length) - have, pad);
  out.append(text);
  return out;
}

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
  if (search.empty()) return std::string(text);
  if (search.size() == replacement.size()) {
    // Same length: overwrite in place on a copy.
    std::string out(text);
    size_t pos = 0;
    while ((pos = out.find(search, pos)) != std::string::npos) {
      out.replace(pos, search.size(), replacement);
      // Continues behind the inserted text, so a replacement that contains the search text is not
      // replaced again.
      pos += search.size();
    }
    return out;
  }
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (;;) {
    const size_t hit = text.find(search, start);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(start, hit - start));
    out.append(replacement);
    // Matches are taken from left to right without overlap: replacing "aa" by "b" in "aaa" gives
    // "ba".
    start = hit + search.size();
  }
  out.append(text.substr(start));
  return out;
}

std::string ReplaceTextEx(std::string_view text, std::string_view search,
                          std::string_view replacement, TReplaceFlags flags) {
  if (search.empty()) return std::string(text);
  const bool all = (flags & rfReplaceAll) != 0;
  if ((flags & rfIgnoreCase) == 0) {
    if (all) return ReplaceAll(text, search, replacement);
    const size_t hit = text.find(search);
    std::string out(text);
    if (hit != std::string_view::npos) out.replace(hit, search.size(), replacement);
    return out;
  }
  // Upper-case the text and remember, for each upper-case byte that starts a
  // code point, where that code point starts in the original.
  constexpr size_t kNoBoundary = std::string::npos;
  std::string upper;
  upper.reserve(text.size());
  std::vector<size_t> origin;
  origin.reserve(text.size() + 1);
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t len = UTF8CharLen(text, pos);
    UTF8UpperCaseAppend(upper, text.substr(pos, len));
    origin.push_back(pos);
    origin.resize(upper.size(), kNoBoundary);
    pos += len;
  }
  // The extra entry lets a match that reaches the end of upper look up where it ends in the
  // original.
  origin.push_back(text.size());
  const std::string key = UTF8UpperCase(search);

  std::string out;
  out.reserve(text.size());
  size_t copied = 0;  // original bytes already handled
  size_t from = 0;
  for (;;) {
    const size_t hit = upper.find(key, from);
    if (hit == std::string::npos) break;
    const size_t begin = origin[hit];
    const size_t end = origin[hit + key.size()];
    if (begin == kNoBoundary || end == kNoBoundary) {
      from = hit + 1;  // the match starts or ends inside a character
      continue;
    }
    // The unmatched stretch is taken from the original text, so it keeps its case. copied counts
    // bytes of the original and from counts bytes of upper; the two can drift apart and must not
    // be mixed.
    out.append(text.substr(copied, begin - copied));
    out.append(replacement);
    copied = end;
    from = hit + key.size();
    if (!all) break;
  }
  out.append(text.substr(copied));
  return out;
}

std::string OnlyDigits(std::string_view text) {
  size_t b = 0;
  while (b < text.size() && !(text[b] >= '0' && text[b] <= '9')) ++b;
  // Only the first run of digits is returned: "ab12c34" gives "12", and a text without digits
  // gives "".
  size_t e = b;
  while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
  return std::string(text.substr(b, e - b));
}

std::string FilterChars(std::string_view text, bool keepDigits, bool keepUpper, bool keepLower,
                        bool upperCaseResult) {
  std::string out;
  // Works on single bytes and ASCII ranges, so characters outside ASCII are dropped. The filter
  // sees the original case: with only keepLower and upperCaseResult, "aB1" gives "A".
  for (char c : text) {
    if ((keepDigits && c >= '0' && c <= '9') || (keepUpper && c >= 'A' && c <= 'Z') ||
        (keepLower && c >= 'a' && c <= 'z'))
      out.push_back(c);
  }
  return upperCaseResult ? UTF8UpperCase(out) : out;
}

int CountWords(std::string_view text) {
  // Only these characters end a word. Tabs and commas do not, so "a,b" is one word, while "one
  // two.three" has three.
  static constexpr TCharSet kSeparators("\n\r !.?");
  int words = 0;
  bool inWord = false;
  for (char c : text) {
    if (kSeparators.Contains(c)) {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      // Counting at the first character of a word makes runs of separators harmless and needs no
      // special step at the end.
      ++words;
    }
  }
  return words;
}

bool HasBinaryControlChars(std::string_view text) {
  for (char ch : text) {
    // Without the cast, UTF-8 bytes could be negative and be taken for control characters.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 32) continue;
    // 9 to 13 run from tab to carriage return and are normal in text; 21 and 26 are accepted as
    // well. Any other value below 32, including 0, makes the result true.
    if ((c >= 9 && c <= 13) || c == 21 || c == 26) continue;
    return true;
  }
  return false;
}

std::string UnescapeLineBreaks(std::string_view text) {
  if (text.find("\\r") == std::string_view::npos && text.find("\\n") == std::string_view::npos)
    return std::string(text);
  std::string s(text);
  for (const char letter : {'r', 'n'}) {
    const std::string plain{'\\', letter};
    const std::string doubled{'\\', '\\', letter};
    const std::string control(1, letter == 'r' ? '\r' : '\n');
    if (s.find(doubled) == std::string::npos) {
      s = ReplaceAll(s, plain, control);
      continue;
    }
    TStrArray pieces;
    // The doubled form is cut out first, because its last two characters look like the plain form
    // and would be converted. Each cut is then rejoined with one backslash and the letter:
    // a\nb\\nc becomes a, a line feed, then b\nc as text.
    SplitText(pieces, doubled, s);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) joined += plain;
      joined += ReplaceAll(pieces[i], plain, control);
    }
    s = std::move(joined);
  }
  return s;
}

void WrapLinesToLength(int maxLength, const TCharSet& breakChars, TStrArray& out,
                       const TStrArray& lines) {
  // out is emptied before lines is read, so the two must be different arrays.
  out.clear();
  // A width of at least 1 makes each round of the loop below take at least one character.
  const size_t m = maxLength < 1 ? 1 : static_cast<size_t>(maxLength);
  std::vector<size_t> starts;  // byte offset of each code point, then the end
  for (const std::string& line : lines) {
    const bool hasCrLf = line.find("\r\n") != std::string::npos;
    // A line holding CR LF takes the long way even if it is short, because SplitLines at the end
    // is what breaks it up.
    if (!hasCrLf && UTF8Length(line) <= m) {
      out.push_back(line);
      continue;
    }
    starts.clear();
    for (size_t pos = 0; pos < line.size(); pos += UTF8CharLen(line, pos)) starts.push_back(pos);
    const size_t n = starts.size();
    // The end offset lets starts[k + 1] give the end of the last character too.
    starts.push_back(line.size());
    auto isBreak = [&](size_t k) {
      // A character set holds single bytes, so only one-byte characters can be break points.
      return starts[k + 1] - starts[k] == 1 && breakChars.Contains(line[starts[k]]);
    };
    std::string joined;
    size_t s = 0;
    bool first = true;
    while (s < n) {
      size_t next;
      if (s + m >= n) {
        next = n;
      } else {
        next = s + m;  // hard cut unless a break is found
        // Searches backwards from the last character that fits, so the piece is as long as
        // possible and ends with the break character. With a width of 5 and a blank as break, "ab
        // cdefg" finds the blank at 2 and gives "ab" and "cdefg". The first character of a piece
        // is not considered, and a width of 1 always cuts hard.
        for (size_t k = s + m - 1; k >= s + 1; --k)
          if (isBreak(k)) {
            next = k + 1;
            break;
          }
      }
      if (!first) joined += "\r\n";
      first = false;
      joined.append(TrimView(std::string_view(line).substr(starts[s], starts[next] - starts[s])));
      s = next;
    }
    // The CR LF put between the pieces and any already in the line are split together here.
    SplitLines(out, joined);
  }
}

std::string RemoveUnquotedLetterA(std::string_view pattern) {
  if (pattern.find_first_of("aA") == std::string_view::npos) return std::string(pattern);
  std::string out;
  out.reserve(pattern.size());
  bool quoted = false;
  for (char c : pattern) {
    // Each quote switches the state and is itself kept. A doubled quote switches twice and so
    // changes nothing. An a inside quotes is literal text and stays.
    if (c == '\'') quoted = !quoted;
    if (!quoted && (c == 'a' || c == 'A')) continue;
    out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Texts as sets of code points
// ---------------------------------------------------------------------------

std::string UTF8MergeChars(std::string_view a, std::string_view b) {
  std::string out(a);
  ForEachCodePoint(b, [&](std::string_view cp) {
    // Searches the growing result, so a character repeated in b is added once: "abc" merged with
    // "cdd" gives "abcd". Repeats already in a are kept.
    if (out.find(cp) == std::string::npos) out.append(cp);
  });
  return out;
}

std::string UTF8CharsNotIn(std::string_view a, std::string_view b) {
  std::string out;
  ForEachCodePoint(a, [&](std::string_view cp) {
    // Order and repeats of a are kept: "banana" without "n" gives "baaa".
    if (b.find(cp) == std::string_view::npos) out.append(cp);
  });
  return out;
}

bool UTF8AllCharsIn(std::string_view a, std::string_view b) {
  bool all = true;
  ForEachCodePoint(b, [&](std::string_view cp) {
    // Checks that a contains the characters of b, not the reverse; an empty b gives true. The walk
    // cannot be stopped early, so after the first miss all only suppresses further searches.
    if (all && a.find(cp) == std::string_view::npos) all = false;
  });
  return all;
}

}  // namespace tally
