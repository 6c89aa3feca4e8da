#pragma once
// Dates, times and durations.
//
// A date-time is a double: whole days since 1899-12-30 00:00 local time plus
// the fraction of the day (0 means "no date"; 2024-01-31 is 45322). For
// values before that day the whole part counts days back and the fraction
// still counts forward within the day, so -1.25 is 1899-12-29 06:00. Years
// 1..9999 can be encoded; the civil-date arithmetic is our own (proleptic
// Gregorian calendar) and needs no locale or time-zone data, except where a
// routine says "local".
//
// Here: encoding and decoding, the 14-digit stamps "yyyymmddhhnnss", the
// ISO layout "yyyy-mm-dd hh:nn:ss", reading by a pattern's letters, the
// date-time formatter with the classic format letters, the turning of a Qt
// locale format into those letters, and duration texts. No routine throws;
// invalid input gives the caller's default, 0 or "".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

using TDateTime = double;

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMSecsPerDay = 86400000;

// ---------------------------------------------------------------------------
// Civil dates
// ---------------------------------------------------------------------------

bool IsLeapYear(int year);
// Days of the month (28..31); 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
// Year 1..9999, month 1..12, day within the month.
bool IsValidDate(int year, int month, int day);
// Hour 0..23, minute and second 0..59, millisecond 0..999.
bool IsValidTime(int hour, int minute, int second, int milliSecond);

// The date (whole days) or the time of day (fraction); false, and `value`
// unchanged, for invalid fields.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int milliSecond, TDateTime& value);

// A date and a time of day joined into one value; for dates before
// 1899-12-30 the time is subtracted, so that it still counts forward.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Both parts at once; false, and `value` unchanged, for invalid fields.
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                       int milliSecond, TDateTime& value);

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
  int DayOfWeek = 7;  // 1 Sunday .. 7 Saturday
};

// The fields of a value, rounded to the millisecond. NaN, infinities and
// values of 10^11 days or more either way decode as 0 (1899-12-30 00:00).
TDateTimeParts DecodeDateTime(TDateTime value);

// The local date-time of a moment in Unix time (seconds since 1970 UTC plus
// nanoseconds), through the time-zone rules of the C library.
TDateTime UnixTimeToLocalDateTime(int64_t seconds, int32_t nanoseconds = 0);

// The current local date-time.
TDateTime NowLocal();

// ---------------------------------------------------------------------------
// Stamps and fixed layouts
// ---------------------------------------------------------------------------

// "yyyymmddhhnnss": four-digit year, then two digits each.
std::string DateTimeToYYYYMMDDHHIISS(TDateTime value);

// A stamp of up to 14 digits, padded on the right with "0" to 14 ("20240131"
// is midnight of that day). A longer text, any other character, or digits
// that form no valid date and time ("2024" pads to month 00) give `def`.
TDateTime YYYYMMDDHHIISSToDateTime(std::string_view stamp, TDateTime def);

// The stamp laid out as "yyyy-mm-dd hh:nn:ss" after the same length, padding
// and digit tests ("" when they fail); the values are not checked.
std::string FormatYYYYMMDDHHIISS(std::string_view stamp);

// Fixed positions of "yyyy-mm-dd hh:nn:ss" (the separator characters are
// not checked) after trimming: the date when the text has at least 10
// characters and they form a valid date, plus the time when the text has
// exactly 19 and they form a valid time. A part that fails gives nothing:
// "2024-02-30 12:00:00" gives 0.5. Shorter texts give 0.
TDateTime StrToDateTimeISO(std::string_view text);

// Reads the runs of digits of the text by the letters y, m, d, h, n, s of
// the pattern (lower case; repeated letters count once, other characters do
// not matter; an "m" run that follows an "h" run means minutes). The counts
// of runs and letters must agree and the fields (missing ones 0) must form a
// valid date and time, else `def`; so a pattern of time letters only always
// gives `def`. An empty text or pattern gives `def`.
TDateTime StrToDateTimeByFormat(std::string_view text, std::string_view pattern, TDateTime def);

// True for "yyyy" sep "mm" sep "dd" with digits that form a valid date; the
// separator must be one character.
bool IsDateTextYMD(std::string_view text, std::string_view separator);

// ---------------------------------------------------------------------------
// Formatter
// ---------------------------------------------------------------------------

// Names, formats and separators the formatter uses. The defaults are
// English ("Jan", "January", "Sun", "Sunday", "AM"). Day names start with
// Sunday.
struct TDateTimeFormatSettings {
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d mmmm yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string DateSeparator = "/";  // written for "/" in a format
  std::string TimeSeparator = ":";  // written for ":" in a format
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
};

// The settings FormatDateTime uses when none are given (English until set).
const TDateTimeFormatSettings& DefaultDateTimeFormatSettings();
// Replaces them; not locked, so set them while no other thread formats.
void SetDefaultDateTimeFormatSettings(const TDateTimeFormatSettings& settings);

// Formats by the classic letters (case-insensitive):
//   d dd         day without / with leading zero; ddd dddd short / long day name;
//   ddddd dddddd the short / long date format
//   m mm         month; mmm mmmm short / long month name; minutes instead
//                when the last letter before it was an h (or inside t, tt)
//   yy yyyy      two- / four-digit year
//   h hh n nn s ss  hour, minute, second without / with leading zero
//   z zzz        milliseconds without / with leading zeros
//   t tt         the short / long time format
//   am/pm a/p    12-hour clock with the letters as written; ampm: the AM/PM
//                strings; any of them anywhere outside quotes makes h, hh 12-hour
//   c            short date format, then " " and the long time format unless
//                the time is midnight
//   / :          the date and time separators
//   "..." '...'  literal text; every other character is copied
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TDateTimeFormatSettings& settings = DefaultDateTimeFormatSettings());

// A Qt date/time format ("dd.MM.yyyy HH:mm:ss") in the letters above
// ("dd.mm.yyyy hh:nn:ss"): M to m, minutes m to n, H to h, z and zzz to zzz,
// AP/ap (A/a) to AM/PM (am/pm); quoted Qt literals become quoted literals; the time zone
// "t" and letters without a meaning here are dropped or quoted; surrounding
// blanks are trimmed.
std::string QtToDateTimeFormat(std::string_view qtFormat);

// The system's short date format, a blank and its long time format, from
// QLocale::system(), in the letters above.
std::string SystemDefaultDateTimeFormat();

// Settings with formats, separators, AM/PM strings and month and day names
// of QLocale::system().
TDateTimeFormatSettings DateTimeFormatSettingsFromSystem();

// ---------------------------------------------------------------------------
// Durations. Fields have at least two digits (milliseconds three); negative
// and NaN durations count as 0; values above kMaxDurationSeconds are
// clamped to it.
// ---------------------------------------------------------------------------

constexpr int64_t kMaxDurationSeconds = 1000000000000000;  // 10^15 s keeps milliseconds in int64

// Hours, minutes, seconds: 3725 gives "01:02:05", 360000 "100:00:00".
std::string FormatDurationHMS(int64_t seconds, std::string_view separator);

// Minutes and seconds, hours in front only when there are any: 125 gives
// "02:05", 3725 "01:02:05".
std::string FormatDurationLong(int64_t seconds, std::string_view separator);

// The value rounded to whole milliseconds (halves to even) first, then
// FormatDurationLong of the seconds, the separator and three-digit
// milliseconds: 125.5 gives "02:05:500"; 59.9996 gives "01:00:000".
std::string FormatDurationWithMilliseconds(std::string_view separator, double seconds);

// FormatDurationWithMilliseconds with the flag; without it the seconds are
// rounded to whole seconds (halves to even) for FormatDurationLong: 2.5
// gives "00:02", 3.5 "00:04".
std::string FormatDuration(bool withFraction, std::string_view separator, double seconds);

}  // namespace tally
