/*
 * Converts between TDateTime (days since 1899-12-30, the fraction being the time of day), separate
 * calendar fields and text. The parsers for stamps, ISO text and patterns extract numbers and
 * leave range checks to TryEncodeDate and TryEncodeTime; output goes the other way, through
 * DecodeDateTime and then AppendNumber or DateTimeFormatter. System formats arrive in Qt's
 * notation and pass through QtToDateTimeFormat before the formatter can use them. One settings
 * object is shared by the whole process and replaced in place by SetDefaultDateTimeFormatSettings.
 * Durations are plain second counts and do not touch the calendar code.
 */
#include "core/QKLDateTime.h"

#include "core/QKLBasic.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace tally {

namespace {

// Day 0 (1899-12-30) counted from 1970-01-01.
constexpr int64_t kUnixEpochSerial = 25569;
// Values this far from day 0 or farther decode as 0; keeps ms in int64.
constexpr double kMaxDecodableDays = 1e11;
// Nested formats (ddddd, t, c) may expand this deep; deeper ones give nothing.
constexpr int kMaxFormatNesting = 2;

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, so January and February belong to the previous year and the leap
  // day comes last. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  // Division in C++ truncates towards zero; subtracting 399 first turns it into a floor for
  // negative years, so yoe stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The term (153 * k + 2) / 5 gives the days before month k counted from March: 0 for March, 31
  // for April, 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, using the same years that begin in March and 400-year eras of
// 146097 days. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1970-01-01. Both
// functions must keep the same offset 719468, or dates would shift on a round trip.
void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days that have accumulated before dividing by 365; without this the last
  // days of a year late in the era would be counted into the next one.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted to the previous year, so the calendar year is one higher for
  // them.
  y = yoe + era * 400 + (m <= 2);
}

// Writes the digits in reverse into buf and then copies them backwards. minDigits pads with zeros
// but never shortens: 7 with 3 gives "007", 1234 with 2 gives "1234". The sign is not counted, so
// -5 with 2 gives "-05".
void AppendNumber(std::string& out, int64_t value, int minDigits) {
  char buf[24];
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
  // counterpart does not fit the signed type.
  uint64_t v = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) out.push_back('-');
  for (int i = n; i < minDigits; ++i) out.push_back('0');
  while (n > 0) out.push_back(buf[--n]);
}

bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Pads a stamp to 14 digits; false when it is longer or holds a non-digit.
bool NormaliseStamp(std::string_view stamp, std::string& out) {
  constexpr size_t kStampLength = 14;
  // Tested before resize, which would otherwise silently cut a longer stamp to 14 characters.
  if (stamp.size() > kStampLength) return false;
  out.assign(stamp);
  // Padding fills missing fields with zeros: "20240315" becomes midnight of that day, while "2024"
  // gets month 00 and day 00, which a later date check rejects.
  out.resize(kStampLength, '0');
  return AllDigits(out);
}

// Expects digits alone, and at most nine of them so that the result fits an int; callers check
// both beforehand.
int DigitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view prefix) {
  // pos must not lie beyond the end of s, because the unsigned subtraction would wrap around.
  if (s.size() - pos < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (AsciiUpper(s[pos + i]) != AsciiUpper(prefix[i])) return false;
  return true;
}

// Whether the format holds an unquoted am/pm, a/p or ampm.
bool UsesTwelveHourClock(std::string_view f) {
  // The whole format is scanned ahead because the hour usually stands before the marker that
  // decides how it is written. Quoted parts are skipped, so an "am/pm" inside a literal has no
  // effect.
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '\'' || c == '"') {
      const size_t close = f.find(c, i + 1);
      // An opening quote without a partner makes the rest of the format literal, so no marker can
      // follow.
      if (close == std::string_view::npos) return false;
      i = close;
    } else if ((c == 'a' || c == 'A') &&
               (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
                StartsWithNoCase(f, i, "ampm"))) {
      return true;
    }
  }
  return false;
}

// Decodes the value once in the constructor and then expands format strings from those fields, so
// nested formats see the same moment. The settings are held by reference and must outlive the
// formatter.
class DateTimeFormatter {
 public:
  DateTimeFormatter(const TDateTimeFormatSettings& settings, TDateTime value)
      : s_(settings), p_(DecodeDateTime(value)) {}

  // Appends the expansion of f to out by walking over runs of equal letters, ignoring case. The
  // call recurses for tokens that stand for a format from the settings; depth is what ends the
  // recursion when such a format refers to itself. The 12-hour choice is made separately for each
  // nested format. timeOnly tells that f is a time format, where "m" means minutes.
  void Format(std::string& out, std::string_view f, int depth, bool timeOnly) const {
    if (depth > kMaxFormatNesting) return;
    const bool clock12 = UsesTwelveHourClock(f);
    char lastLetter = 0;
    size_t i = 0;
    const size_t n = f.size();
    while (i < n) {
      const char c = f[i];
      if (!IsAsciiLetter(c)) {
        ++i;
        if (c == '/') {
          out += s_.DateSeparator;
        } else if (c == ':') {
          out += s_.TimeSeparator;
        } else if (c == '\'' || c == '"') {
          // i is already past the opening quote, so the search finds the closing one. Without a
          // closing quote, everything up to the end is copied.
          const size_t close = f.find(c, i);
          const size_t end = close == std::string_view::npos ? n : close;
          out.append(f.substr(i, end - i));
          i = close == std::string_view::npos ? n : close + 1;
        } else {
          out.push_back(c);
        }
        continue;
      }
      char token = AsciiUpper(c);
      size_t count = 1;
      while (i + count < n && AsciiUpper(f[i + count]) == token) ++count;
      // "m" directly after an hour token means minutes: in "yyyy-mm-dd hh:mm" the first pair is
      // the month, the second the minute. Separators and literals leave lastLetter alone, so the
      // colon does not break the link.
      if (token == 'M' && (lastLetter == 'H' || timeOnly)) token = 'N';

      switch (token) {
        case 'Y':
          if (count <= 2)
            AppendNumber(out, p_.Year % 100, 2);
          else
            AppendNumber(out, p_.Year, 4);
          break;
        case 'M':
          if (count <= 2)
            AppendNumber(out, p_.Month, static_cast<int>(count));
          else
            out += (count == 3 ? s_.ShortMonthNames : s_.LongMonthNames)[p_.Month - 1];
          break;
        case 'D':
          if (count <= 2)
            AppendNumber(out, p_.Day, static_cast<int>(count));
          else if (count <= 4)
            out += (count == 3 ? s_.ShortDayNames : s_.LongDayNames)[p_.DayOfWeek - 1];
          else
            Format(out, count == 5 ? s_.ShortDateFormat : s_.LongDateFormat, depth + 1, false);
          break;
        case 'H': {
          int hour = p_.Hour;
          if (clock12) {
            // Maps 0 to 12, 12 to 12 and 13 to 1.
            hour %= 12;
            if (hour == 0) hour = 12;
          }
          AppendNumber(out, hour, count >= 2 ? 2 : 1);
          break;
        }
        case 'N':
          AppendNumber(out, p_.Minute, count >= 2 ? 2 : 1);
          break;
        case 'S':
          AppendNumber(out, p_.Second, count >= 2 ? 2 : 1);
          break;
        case 'Z':
          // The count sets the padding and does not cut digits: 7 ms gives "7" for "z" and "007"
          // for "zzz", but 250 ms gives "250" for both.
          AppendNumber(out, p_.MilliSecond, static_cast<int>(std::min<size_t>(count, 3)));
          break;
        case 'T':
          Format(out, count == 1 ? s_.ShortTimeFormat : s_.LongTimeFormat, depth + 1, true);
          break;
        case 'C':
          Format(out, s_.ShortDateFormat, depth + 1, false);
          // At midnight just the date is written. Milliseconds are not considered, so 00:00:00.500
          // also counts as midnight here.
          if (p_.Hour != 0 || p_.Minute != 0 || p_.Second != 0) {
            out.push_back(' ');
            Format(out, s_.LongTimeFormat, depth + 1, true);
          }
          break;
        case 'A':
          count = 1;  // the marker decides how much it takes
          if (StartsWithNoCase(f, i, "am/pm")) {
            // The marker is copied from the format itself, which keeps its letter case: at 15:00
            // "AM/PM" gives "PM" and "am/pm" gives "pm". The offset 3 skips "am/"; "a/p" below
            // works the same way with offset 2.
            out.append(f.substr(p_.Hour < 12 ? i : i + 3, 2));
            count = 5;
          } else if (StartsWithNoCase(f, i, "a/p")) {
            out.push_back(f[p_.Hour < 12 ? i : i + 2]);
            count = 3;
          } else if (StartsWithNoCase(f, i, "ampm")) {
            out += p_.Hour < 12 ? s_.TimeAMString : s_.TimePMString;
            count = 4;
          } else {
            // An "a" that starts no marker is written as it is, and count stays 1, so a marker
            // beginning at the very next letter is still recognised.
            out.push_back(c);
          }
          break;
        default:
          out.append(f.substr(i, count));
          break;
      }
      // Stores the token after the change from M to N, so in "hh:mm mm" the second "mm" follows an
      // N and is the month, unless timeOnly is set.
      lastLetter = token;
      i += count;
    }
  }

 private:
  const TDateTimeFormatSettings& s_;
  TDateTimeParts p_;
};

TDateTimeFormatSettings& GlobalFormatSettings() {
  // Constructed at first use, so it is ready even when code running during static initialisation
  // asks for it.
  static TDateTimeFormatSettings settings;
  return settings;
}

// A literal for our formatter that writes `text` unchanged.
void AppendQuoted(std::string& out, std::string_view text) {
  if (text.empty()) return;
  if (text.find('"') == std::string_view::npos) {
    out.push_back('"');
    out.append(text);
    out.push_back('"');
  } else if (text.find('\'') == std::string_view::npos) {
    out.push_back('\'');
    out.append(text);
    out.push_back('\'');
  } else {
    // The formatter has no escape for quotes inside a literal. Text with both kinds is therefore
    // written as one literal per character; a single character holds at most one kind, so the
    // recursion goes no deeper.
    for (char c : text) AppendQuoted(out, std::string_view(&c, 1));
  }
}

// The first character of a Qt format that is neither a letter nor a quote.
std::string FirstSeparator(std::string_view qtFormat, std::string_view fallback) {
  // "dd.MM.yy" gives "."; quotes and blanks are passed over, and the fallback is used when nothing
  // else is found.
  for (char c : qtFormat)
    if (!IsAsciiLetter(c) && c != '\'' && c != ' ') return std::string(1, c);
  return std::string(fallback);
}

}  // namespace

// ---------------------------------------------------------------------------
// Civil dates
// ---------------------------------------------------------------------------

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Returning 0 lets IsValidDate reject a bad month without a test of its own, since no day from 1
  // upwards can be within 0.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int milliSecond) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
         milliSecond >= 0 && milliSecond <= 999;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  if (!IsValidDate(year, month, day)) return false;
  // DaysFromCivil counts from 1970, so the offset moves the origin: 1970-01-01 becomes 25569 and
  // 1899-12-30 becomes 0. On failure value is left untouched.
  value = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochSerial);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int milliSecond, TDateTime& value) {
  if (!IsValidTime(hour, minute, second, milliSecond)) return false;
  const int64_t ms = ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + milliSecond;
  // Whole milliseconds are divided once, so 06:00 gives exactly 0.25.
  value = static_cast<double>(ms) / static_cast<double>(kMSecsPerDay);
  return true;
}

// Before day 0 the fraction is subtracted, because its size is the time of day whatever the sign:
// day -1 with 0.5 gives -1.5, meaning noon on 1899-12-29. Plain addition would give -0.5, which
// decodes to noon on 1899-12-30. DecodeDateTime relies on this convention.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  const double day = std::trunc(date);
  const double fraction = std::fabs(time - std::trunc(time));
  return day < 0 ? day - fraction : day + fraction;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int milliSecond, TDateTime& value) {
  TDateTime date, time;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, milliSecond, time))
    return false;
  value = ComposeDateTime(date, time);
  return true;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  // NaN, infinities and huge values become day 0, since converting them to int64_t below would be
  // undefined. At the limit, 1e11 days are about 8.64e18 ms, still below the int64_t maximum of
  // about 9.22e18.
  if (!std::isfinite(value) || std::fabs(value) >= kMaxDecodableDays) value = 0;
  double scaled = value * static_cast<double>(kMSecsPerDay);
  // Rounds to the nearest millisecond, as the cast merely truncates and binary fractions often
  // fall just short. It happens before day and time are split, so a time that rounds up to
  // midnight carries into the next day.
  scaled = scaled < 0 ? scaled - 0.5 : scaled + 0.5;
  const int64_t total = static_cast<int64_t>(scaled);
  // The time comes from the absolute value while the division below truncates towards zero, which
  // together undo ComposeDateTime: -1.5 gives serial -1 and 12:00.
  const int64_t ms = (total < 0 ? -total : total) % kMSecsPerDay;
  const int64_t serial = total / kMSecsPerDay;

  TDateTimeParts p;
  int64_t year;
  CivilFromDays(serial - kUnixEpochSerial, year, p.Month, p.Day);
  p.Year = static_cast<int>(year);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.MilliSecond = static_cast<int>(ms % 1000);
  // 1899-12-30 was a Saturday (7).
  const int64_t weekday = ((serial + 6) % 7 + 7) % 7;  // 0 Sunday
  p.DayOfWeek = static_cast<int>(weekday) + 1;
  return p;
}

TDateTime UnixTimeToLocalDateTime(int64_t seconds, int32_t nanoseconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  // A moment the system cannot convert gives 0, the same result as a year outside 1 to 9999
  // further down.
  if (localtime_r(&t, &local) == nullptr) return 0;
  int ms = nanoseconds > 0 ? nanoseconds / 1000000 : 0;
  if (ms > 999) ms = 999;
  // The result of the encoder is ignored on purpose of this start value: a failed call leaves the
  // 0 in place. The minimum of 59 below is needed because tm_sec can be 60 in a leap second, which
  // TryEncodeTime refuses.
  TDateTime value = 0;
  TryEncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    std::min(local.tm_sec, 59), ms, value);
  return value;
}

TDateTime NowLocal() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return UnixTimeToLocalDateTime(ts.tv_sec, static_cast<int32_t>(ts.tv_nsec));
}

// ---------------------------------------------------------------------------
// Stamps and fixed layouts
// ---------------------------------------------------------------------------

std::string DateTimeToYYYYMMDDHHIISS(TDateTime value) {
  // Milliseconds are dropped, not rounded into the seconds. With four-digit years the fields have
  // fixed widths from largest to smallest, so stamps sort as text in time order.
  const TDateTimeParts p = DecodeDateTime(value);
  std::string out;
  out.reserve(14);
  AppendNumber(out, p.Year, 4);
  AppendNumber(out, p.Month, 2);
  AppendNumber(out, p.Day, 2);
  AppendNumber(out, p.Hour, 2);
  AppendNumber(out, p.Minute, 2);
  AppendNumber(out, p.Second, 2);
  return out;
}

TDateTime YYYYMMDDHHIISSToDateTime(std::string_view stamp, TDateTime def) {
  std::string s;
  // Padding makes the fixed positions below valid for shorter stamps. An empty stamp turns into 14
  // zeros and ends in def, because year 0 is not a valid date.
  if (!NormaliseStamp(stamp, s)) return def;
  const std::string_view v(s);
  TDateTime value;
  if (!TryEncodeDateTime(DigitsValue(v.substr(0, 4)), DigitsValue(v.substr(4, 2)), DigitsValue(v.substr(6, 2)),
                         DigitsValue(v.substr(8, 2)), DigitsValue(v.substr(10, 2)),
                         DigitsValue(v.substr(12, 2)), 0, value))
    return def;
  return value;
}

std::string FormatYYYYMMDDHHIISS(std::string_view stamp) {
  std::string s;
  // Checks just length and digits, not the calendar: "2024" gives "2024-00-00 00:00:00".
  if (!NormaliseStamp(stamp, s)) return "";
  std::string out;
  out.reserve(19);
  out.append(s, 0, 4).append("-").append(s, 4, 2).append("-").append(s, 6, 2);
  out.append(" ").append(s, 8, 2).append(":").append(s, 10, 2).append(":").append(s, 12, 2);
  return out;
}

// Reads fields by position and does not look at the characters between them, so "T" or a blank
// before the time are equally accepted. Date and time fail separately, each becoming 0:
// "2024-02-30 06:00:00" gives 0.25.
TDateTime StrToDateTimeISO(std::string_view text) {
  const std::string_view t = TrimView(text);
  constexpr size_t kDateLength = 10;
  constexpr size_t kDateTimeLength = 19;
  TDateTime date = 0, time = 0;
  if (t.size() >= kDateLength) {
    int y, m, d;
    if (!(TryStrToInt(t.substr(0, 4), y) && TryStrToInt(t.substr(5, 2), m) && TryStrToInt(t.substr(8, 2), d) &&
          TryEncodeDate(y, m, d, date)))
      date = 0;
  }
  // The time needs exactly 19 characters after trimming; with "2024-03-15 06:00" or a trailing
  // zone, only the date is taken.
  if (t.size() == kDateTimeLength) {
    int h, n, s;
    if (!(TryStrToInt(t.substr(11, 2), h) && TryStrToInt(t.substr(14, 2), n) &&
          TryStrToInt(t.substr(17, 2), s) && TryEncodeTime(h, n, s, 0, time)))
      time = 0;
  }
  return ComposeDateTime(date, time);
}

// Reduces the pattern to an ordered list of fields and the text to an ordered list of numbers,
// then pairs them. "dd.mm.yyyy hh:mm" gives d, m, y, h, n, and "15.3.2024 14:30" gives 15, 3,
// 2024, 14, 30. Separators and digit counts need not agree with the pattern, but the text must
// have some non-digit between fields: "20240315" is one number and fails against "yyyymmdd".
TDateTime StrToDateTimeByFormat(std::string_view text, std::string_view pattern, TDateTime def) {
  if (text.empty() || pattern.empty()) return def;
  std::vector<char> letters;
  char previous = 0;
  for (char c : pattern) {
    if (c != 'y' && c != 'm' && c != 'd' && c != 'h' && c != 'n' && c != 's') continue;
    if (c == previous) continue;
    const char kind = (c == 'm' && !letters.empty() && letters.back() == 'h') ? 'n' : c;
    letters.push_back(kind);
    // Remembers the letter of the pattern, not kind. After "h" the first "m" is stored as "n";
    // comparing the next "m" with that would add the minute field twice.
    previous = c;
  }
  std::vector<int> numbers;
  constexpr size_t kMaxDigits = 9;  // more can hold no valid field
  for (size_t i = 0; i < text.size();) {
    if (!(text[i] >= '0' && text[i] <= '9')) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j - i > kMaxDigits) return def;
    numbers.push_back(DigitsValue(text.substr(i, j - i)));
    i = j;
  }
  // A missing or surplus number makes the pairing ambiguous, so nothing is guessed.
  if (numbers.size() != letters.size()) return def;
  // Fields absent from the pattern stay 0. That is fine for times, but a pattern without year,
  // month or day ends in def, as 0 is out of range there.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  for (size_t k = 0; k < letters.size(); ++k) {
    switch (letters[k]) {
      case 'y': y = numbers[k]; break;
      case 'm': mo = numbers[k]; break;
      case 'd': d = numbers[k]; break;
      case 'h': h = numbers[k]; break;
      case 'n': mi = numbers[k]; break;
      default: s = numbers[k]; break;
    }
  }
  TDateTime value;
  return TryEncodeDateTime(y, mo, d, h, mi, s, 0, value) ? value : def;
}

bool IsDateTextYMD(std::string_view text, std::string_view separator) {
  if (text.size() != 10 || separator.size() != 1) return false;
  if (text[4] != separator[0] || text[7] != separator[0]) return false;
  const std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  // Must come before DigitsValue, which does not check its characters. The calendar test then
  // accepts "2024-02-29" and refuses "2023-02-29".
  if (!AllDigits(y) || !AllDigits(m) || !AllDigits(d)) return false;
  return IsValidDate(DigitsValue(y), DigitsValue(m), DigitsValue(d));
}

// ---------------------------------------------------------------------------
// Formatter
// ---------------------------------------------------------------------------

const TDateTimeFormatSettings& DefaultDateTimeFormatSettings() { return GlobalFormatSettings(); }

void SetDefaultDateTimeFormatSettings(const TDateTimeFormatSettings& settings) {
  // Assigns into the shared object, so references obtained earlier from
  // DefaultDateTimeFormatSettings show the new values.
  GlobalFormatSettings() = settings;
}

std::string FormatDateTime(std::string_view format, TDateTime value, const TDateTimeFormatSettings& settings) {
  std::string out;
  out.reserve(format.size() + 8);
  DateTimeFormatter(settings, value).Format(out, format, 0, false);
  return out;
}

// Translates letter by letter into the notation DateTimeFormatter reads: "dd.MM.yyyy HH:mm"
// becomes "dd.mm.yyyy hh:nn". Literals are unpacked and quoted anew, because the two notations
// escape quotes differently.
std::string QtToDateTimeFormat(std::string_view q) {
  std::string out;
  const size_t n = q.size();
  size_t i = 0;
  while (i < n) {
    const char c = q[i];
    if (c == '\'') {
      std::string literal;
      size_t j = i + 1;
      if (j < n && q[j] == '\'') {  // '' outside a literal: one quote
        AppendQuoted(out, "'");
        i = j + 1;
        continue;
      }
      while (j < n) {
        if (q[j] == '\'') {
          // Inside a literal a doubled quote stands for one quote character and does not end it.
          if (j + 1 < n && q[j + 1] == '\'') {
            literal.push_back('\'');
            j += 2;
            continue;
          }
          break;
        }
        literal.push_back(q[j++]);
      }
      AppendQuoted(out, literal);
      i = j < n ? j + 1 : n;
      continue;
    }
    if (!IsAsciiLetter(c)) {
      // A double quote is ordinary text for Qt but would open a literal in the formatter, so it
      // gets quoted itself.
      if (c == '"')
        AppendQuoted(out, "\"");
      else
        out.push_back(c);
      ++i;
      continue;
    }
    // Runs are compared with case, unlike in the formatter, since Qt separates "M" for month from
    // "m" for minute.
    size_t run = 1;
    while (i + run < n && q[i + run] == c) ++run;
    switch (c) {
      // The cap of 4 matters: five or more would make the formatter insert a complete date format.
      case 'd': out.append(std::min<size_t>(run, 4), 'd'); break;
      case 'M': out.append(std::min<size_t>(run, 4), 'm'); break;
      case 'y': out += run <= 2 ? "yy" : "yyyy"; break;
      case 'h':
      case 'H': out.append(std::min<size_t>(run, 2), 'h'); break;
      // Minutes become "n", which spares the formatter from inferring them from a preceding hour.
      case 'm': out.append(std::min<size_t>(run, 2), 'n'); break;
      case 's': out.append(std::min<size_t>(run, 2), 's'); break;
      case 'z': out += "zzz"; break;  // Qt's z drops trailing zeros only, so keep all three
      case 'A':
      case 'a':
        out += c == 'A' ? "AM/PM" : "am/pm";
        // Qt writes the marker as "AP", "ap" or "A" alone; a following "P" is consumed with it so
        // that it does not show up as text.
        if (run == 1 && i + 1 < n && (q[i + 1] == 'P' || q[i + 1] == 'p')) ++run;
        break;
      case 't': break;  // the time zone has no letter here
      // Unknown letters are quoted, as some of them, such as "c" or "n", have a meaning in the
      // formatter.
      default: AppendQuoted(out, q.substr(i, run)); break;
    }
    i += run;
  }
  // Trimming removes the blank left behind by a dropped time zone: "HH:mm:ss t" ends as
  // "hh:nn:ss".
  return std::string(TrimView(out));
}

std::string SystemDefaultDateTimeFormat() {
  const QLocale locale = QLocale::system();
  return QtToDateTimeFormat(locale.dateFormat(QLocale::ShortFormat).toStdString()) + " " +
         QtToDateTimeFormat(locale.timeFormat(QLocale::LongFormat).toStdString());
}

TDateTimeFormatSettings DateTimeFormatSettingsFromSystem() {
  const QLocale locale = QLocale::system();
  TDateTimeFormatSettings s;
  for (int i = 0; i < 12; ++i) {
    s.ShortMonthNames[i] = locale.monthName(i + 1, QLocale::ShortFormat).toStdString();
    s.LongMonthNames[i] = locale.monthName(i + 1, QLocale::LongFormat).toStdString();
  }
  // Index 0 is Sunday, matching the formatter, which looks names up with DayOfWeek - 1.
  for (int i = 0; i < 7; ++i) {
    const int qtDay = i == 0 ? 7 : i;  // Qt counts from Monday (1) to Sunday (7)
    s.ShortDayNames[i] = locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
    s.LongDayNames[i] = locale.dayName(qtDay, QLocale::LongFormat).toStdString();
  }
  // Both short formats are kept in Qt's notation because the separators below are searched in
  // them.
  const std::string shortDate = locale.dateFormat(QLocale::ShortFormat).toStdString();
  const std::string shortTime = locale.timeFormat(QLocale::ShortFormat).toStdString();
  s.ShortDateFormat = QtToDateTimeFormat(shortDate);
  s.LongDateFormat = QtToDateTimeFormat(locale.dateFormat(QLocale::LongFormat).toStdString());
  s.ShortTimeFormat = QtToDateTimeFormat(shortTime);
  s.LongTimeFormat = QtToDateTimeFormat(locale.timeFormat(QLocale::LongFormat).toStdString());
  s.DateSeparator = FirstSeparator(shortDate, "/");
  s.TimeSeparator = FirstSeparator(shortTime, ":");
  // A locale without such a text leaves the value that the settings start with.
  if (!locale.amText().isEmpty()) s.TimeAMString = locale.amText().toStdString();
  if (!locale.pmText().isEmpty()) s.TimePMString = locale.pmText().toStdString();
  return s;
}

// ---------------------------------------------------------------------------
// Durations
// ---------------------------------------------------------------------------

namespace {

int64_t ClampSeconds(int64_t seconds) { return std::clamp<int64_t>(seconds, 0, kMaxDurationSeconds); }

double ClampSeconds(double seconds) {
  // Written as a negated comparison because any comparison with NaN is false; infinity ends at the
  // upper limit in the next line.
  if (!(seconds > 0)) return 0;  // negative and NaN
  return std::min(seconds, static_cast<double>(kMaxDurationSeconds));
}

// Expects a clamped, non-negative count. Hours are not wrapped into days: 90000 seconds give
// "25:00:00" with ":" as separator.
void AppendDuration(std::string& out, int64_t seconds, std::string_view separator, bool alwaysHours) {
  const int64_t hours = seconds / 3600;
  if (alwaysHours || hours != 0) {
    AppendNumber(out, hours, 2);
    out.append(separator);
  }
  AppendNumber(out, seconds % 3600 / 60, 2);
  out.append(separator);
  AppendNumber(out, seconds % 60, 2);
}

}  // namespace

std::string FormatDurationHMS(int64_t seconds, std::string_view separator) {
  std::string out;
  AppendDuration(out, ClampSeconds(seconds), separator, true);
  return out;
}

std::string FormatDurationLong(int64_t seconds, std::string_view separator) {
  std::string out;
  // Leaves out the hours below one hour: 59 gives "00:59" and 3661 gives "01:01:01", where
  // FormatDurationHMS writes "00:00:59" for the former.
  AppendDuration(out, ClampSeconds(seconds), separator, false);
  return out;
}

std::string FormatDurationWithMilliseconds(std::string_view separator, double seconds) {
  // Clamping comes first so that the cast stays in range. Rounding the total before it is split
  // lets it carry: 59.9996 becomes 60000 ms and prints as "01:00:000" with ":", not as 59 seconds
  // and 1000 ms.
  const int64_t ms = static_cast<int64_t>(std::nearbyint(ClampSeconds(seconds) * 1000.0));
  std::string out;
  AppendDuration(out, ms / 1000, separator, false);
  out.append(separator);
  AppendNumber(out, ms % 1000, 3);
  return out;
}

std::string FormatDuration(bool withFraction, std::string_view separator, double seconds) {
  if (withFraction) return FormatDurationWithMilliseconds(separator, seconds);
  // Rounds to whole seconds instead of cutting; in the default rounding mode halves go to the even
  // number, so 2.5 gives 2 and 59.5 gives 60, printed as "01:00" with ":".
  return FormatDurationLong(static_cast<int64_t>(std::nearbyint(ClampSeconds(seconds))), separator);
}

}  // namespace tally
