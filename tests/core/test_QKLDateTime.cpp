/*
 * Runs table-driven checks over dates held as a double: whole days counted from 1899-12-30, with
 * the time of day as the fraction. They cover encoding and decoding, digit stamps, ISO and pattern
 * text, the letter-driven formatter, the translation of Qt format strings, and duration texts.
 * Expected values mostly come from DT, so those checks rest on TryEncodeDateTime working. Two
 * tests change process-wide state, the TZ variable and the default format settings, and put it
 * back before they end.
 */
#include "core/QKLDateTime.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <ctime>

using namespace tally;

namespace {

// Turns a failed encode into a reported test failure plus the value -1e9, far from the dates used
// here, so a later comparison cannot match by accident. EXPECT is needed because ASSERT cannot be
// used in a function that returns a value.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  TDateTime v = -1e9;
  EXPECT_TRUE(TryEncodeDateTime(y, m, d, h, n, s, ms, v)) << y << "-" << m << "-" << d;
  return v;
}

constexpr double kDef = -7;  // a default no valid input produces

// 2024-01-31 13:05:07.009, a Wednesday.
const TDateTime kSample = DT(2024, 1, 31, 13, 5, 7, 9);

}  // namespace

// ---------------------------------------------------------------------------
// Civil dates
// ---------------------------------------------------------------------------

TEST(QKLDateTime, DateSerials) {
  // Serial 61 for 1900-03-01 pins February 1900 to 28 days: January 1 is 2, February 1 is 33, and
  // 33 + 28 = 61. The last two rows are the ends of the supported range, years 1 to 9999.
  const struct {
    int y, m, d;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},   {1899, 12, 29, -1},  {1900, 1, 1, 2},
      {1900, 3, 1, 61},     {1970, 1, 1, 25569}, {2000, 2, 29, 36585}, {2024, 1, 31, 45322},
      {2024, 2, 29, 45351}, {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    TDateTime v = 0;
    // Stops the test on failure, since decoding a value that was never set would only add
    // misleading errors.
    ASSERT_TRUE(TryEncodeDate(c.y, c.m, c.d, v)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(c.serial, v) << c.y << "-" << c.m << "-" << c.d;
    const TDateTimeParts p = DecodeDateTime(v);
    EXPECT_EQ(c.y, p.Year);
    EXPECT_EQ(c.m, p.Month);
    EXPECT_EQ(c.d, p.Day);
  }
  // Covers both sides of each limit: months 0 and 13, day 0, day 31 in a 30-day month, years 0 and
  // 10000, and February 29 in a common year and in 1900, a century year not divisible by 400.
  const struct {
    int y, m, d;
  } invalid[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1},
                 {2024, 4, 31}, {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const auto& c : invalid) {
    // The marker 123 shows that a refused date leaves the caller's variable untouched.
    TDateTime v = 123;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, v)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(123, v);
  }
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_EQ(29, DaysInMonth(2024, 2));
  // A month outside 1 to 12 has zero days, so no day number can be valid in it.
  EXPECT_EQ(0, DaysInMonth(2024, 13));
}

TEST(QKLDateTime, DecodeTimesAndWeekdays) {
  TDateTimeParts p = DecodeDateTime(kSample);
  EXPECT_EQ(13, p.Hour);
  EXPECT_EQ(5, p.Minute);
  EXPECT_EQ(7, p.Second);
  EXPECT_EQ(9, p.MilliSecond);
  EXPECT_EQ(4, p.DayOfWeek);  // Wednesday

  // Weekdays run from 1 for Sunday to 7 for Saturday, so serial 0 gives 7.
  p = DecodeDateTime(0);
  EXPECT_EQ(7, p.DayOfWeek);  // 1899-12-30 was a Saturday

  // Decoding rounds to the nearest millisecond: 0.4 ms past 23:59:59.999 still belongs to January
  // 31, whereas rounding up would move the date to February 1.
  p = DecodeDateTime(DT(2024, 1, 31, 23, 59, 59, 999) + 0.4 / kMSecsPerDay);
  EXPECT_EQ(1, p.Month);
  EXPECT_EQ(31, p.Day);
  EXPECT_EQ(999, p.MilliSecond);
  // The value lies about 9 microseconds before midnight, so rounding must carry into the date as
  // well, giving serial 45323 and hour 0 instead of an hour 24.
  p = DecodeDateTime(45322.9999999999);  // rounds into the next day
  EXPECT_EQ(2, p.Month);
  EXPECT_EQ(1, p.Day);
  EXPECT_EQ(0, p.Hour);

  // Before day 0 the time still counts forward from the start of the day.
  EXPECT_DOUBLE_EQ(-1.25, DT(1899, 12, 29, 6));
  // The whole part, cut towards zero, picks the day and the size of the fraction picks the time:
  // -1 is December 29 and 0.25 is 06:00. Rounding down to -2 would give December 28, 18:00.
  p = DecodeDateTime(-1.25);
  EXPECT_EQ(29, p.Day);
  EXPECT_EQ(6, p.Hour);
  EXPECT_EQ(6, p.DayOfWeek);  // Friday

  // NaN, infinity and values far beyond the supported years all decode as day 0.
  for (double bad : {std::nan(""), double(INFINITY), 1e300, -1e12}) {
    p = DecodeDateTime(bad);
    EXPECT_EQ(1899, p.Year);
    EXPECT_EQ(30, p.Day);
  }
}

TEST(QKLDateTime, UnixTimeIsLocal) {
  // 2024-01-31 12:05:07 UTC is 13:05:07 CET, 2024-07-01 10:00:00 UTC is
  // 12:00:00 CEST.
  const char* oldTz = std::getenv("TZ");
  // Copied before setenv runs, because changing the environment may invalidate the pointer getenv
  // returned. Later oldTz is only compared with null, to tell an unset variable from an empty one.
  const std::string saved = oldTz ? oldTz : "";
  setenv("TZ", "Europe/Berlin", 1);
  // The C library takes over the new TZ value only when tzset runs, so the conversions must come
  // after it.
  tzset();
  // The second argument is in nanoseconds, and 9.5 ms must be cut to 9 ms. The tolerance of 1e-9
  // days is about 0.09 ms, so neither 9.5 nor 10 ms would pass.
  EXPECT_NEAR(DT(2024, 1, 31, 13, 5, 7, 9), UnixTimeToLocalDateTime(1706702707, 9500000), 1e-9);
  EXPECT_NEAR(DT(2024, 7, 1, 12), UnixTimeToLocalDateTime(1719828000), 1e-9);
  EXPECT_GT(NowLocal(), DT(2024, 1, 1));
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // Puts the restored zone into effect for tests that run later in the same process.
  tzset();
}

// ---------------------------------------------------------------------------
// Stamps and fixed layouts
// ---------------------------------------------------------------------------

TEST(QKLDateTime, Stamps) {
  // The stamp has no place for milliseconds, so the 9 ms of the sample are dropped.
  EXPECT_EQ("20240131130507", DateTimeToYYYYMMDDHHIISS(kSample));
  EXPECT_EQ("18991230000000", DateTimeToYYYYMMDDHHIISS(0));

  // Stamps shorter than 14 digits are filled with zeros on the right, so eight digits mean
  // midnight of that day. The filled stamp must still be a valid date and time, otherwise the
  // default comes back.
  const struct {
    const char* stamp;
    double value;
  } cases[] = {
      {"20240131130507", DT(2024, 1, 31, 13, 5, 7)},
      {"20240131", DT(2024, 1, 31)},
      {"2024", kDef},  // pads to month 00
      {"", kDef},      // pads to year 0000
      {"2024013a", kDef},
      {"202401311305071", kDef},  // 15 characters
      {"20241331000000", kDef},
      {"20240131240000", kDef},
      {"20240230000000", kDef},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, YYYYMMDDHHIISSToDateTime(c.stamp, kDef)) << c.stamp;

  // Fills up to 14 digits in the same way but only inserts separators, so impossible dates pass
  // through.
  EXPECT_EQ("2024-01-31 00:00:00", FormatYYYYMMDDHHIISS("20240131"));
  EXPECT_EQ("2024-01-31 13:05:07", FormatYYYYMMDDHHIISS("20240131130507"));
  EXPECT_EQ("9999-99-99 99:99:99", FormatYYYYMMDDHHIISS("99999999999999"));  // not checked
  EXPECT_EQ("", FormatYYYYMMDDHHIISS("2024-01-31"));
  EXPECT_EQ("", FormatYYYYMMDDHHIISS("202401311305071"));
}

TEST(QKLDateTime, IsoText) {
  // Date and time are judged separately and added: a bad date with a good time leaves the time,
  // 0.5 for noon, and a bad time leaves the date at midnight. Text with neither gives 0, which is
  // also the serial of 1899-12-30.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"2024-02-30 12:00:00", 0.5},  // the time alone
      {"2024-01-31 13:05:07", DT(2024, 1, 31, 13, 5, 7)},
      {"  2024-01-31 \r\n", DT(2024, 1, 31)},
      {"2024-01-31T13:05:07", DT(2024, 1, 31, 13, 5, 7)},  // separators are not checked
      {"2024-01-31 1:2:3", DT(2024, 1, 31)},               // a time needs 19 characters
      {"2024-01-31 25:00:00", DT(2024, 1, 31)},
      {"2024-1-31", 0},
      {"abcd-ef-gh", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, StrToDateTimeISO(c.text)) << c.text;
}

TEST(QKLDateTime, ReadByPattern) {
  // Numbers in the text are matched in order with the letter groups of the pattern, and their
  // counts must agree. For "1/2/2024" with "d/m/yyyy", 1 is the day and 2 the month. A missing
  // date, an impossible date or an overflowing number gives the default.
  const struct {
    const char *text, *pattern;
    double value;
  } cases[] = {
      {"31.01.2024", "dd.mm.yyyy", DT(2024, 1, 31)},
      {"31.01.2024 10:15", "dd.mm.yyyy", kDef},  // five numbers, three letters
      {"31.01.2024 10:15", "dd.mm.yyyy hh:mm", DT(2024, 1, 31, 10, 15)},  // m after h: minutes
      {"2024-01-31 10:15:30", "yyyy-mm-dd hh:nn:ss", DT(2024, 1, 31, 10, 15, 30)},
      {"1/2/2024", "d/m/yyyy", DT(2024, 2, 1)},
      {"2024-01-31 10", "yyyy-mm-dd hh", DT(2024, 1, 31, 10)},
      {"10:15", "hh:nn", kDef},  // no date
      {"31/02/2024", "dd/mm/yyyy", kDef},
      {"31.01.99999999999", "dd.mm.yyyy", kDef},
      {"", "dd", kDef},
      {"31", "", kDef},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.value, StrToDateTimeByFormat(c.text, c.pattern, kDef)) << c.text << " / " << c.pattern;
}

TEST(QKLDateTime, IsDateTextYMD) {
  EXPECT_TRUE(IsDateTextYMD("2024-02-29", "-"));
  EXPECT_FALSE(IsDateTextYMD("2023-02-29", "-"));
  EXPECT_FALSE(IsDateTextYMD("2024/02/29", "-"));
  EXPECT_FALSE(IsDateTextYMD("2024-02-29", "--"));
  // The trailing blank brings this text to the right length of ten, so only the check of the
  // single positions can refuse it.
  EXPECT_FALSE(IsDateTextYMD("2024-2-29 ", "-"));
  EXPECT_FALSE(IsDateTextYMD("0000-01-01", "-"));
  EXPECT_FALSE(IsDateTextYMD("20a4-01-01", "-"));
  EXPECT_TRUE(IsDateTextYMD("2024.12.31", "."));
}

// ---------------------------------------------------------------------------
// Formatter
// ---------------------------------------------------------------------------

TEST(QKLDateTime, FormatLetters) {
  const TDateTimeFormatSettings english;
  // An hour turns a following "mm" into minutes until another field such as "dd" comes between. An
  // am/pm mark anywhere in the format makes hours run from 12 through 11, so 0:30 prints as 12:30.
  // An open quote runs to the end, and "c" leaves out the time at midnight.
  const struct {
    const char* format;
    TDateTime value;
    const char* text;
  } cases[] = {
      {"dd.mm.yyyy hh:nn:ss", kSample, "31.01.2024 13:05:07"},
      {"DD.MM.YYYY", kSample, "31.01.2024"},
      {"d/m/yy", DT(2024, 2, 3), "3/2/24"},
      {"ddd dddd mmm mmmm", kSample, "Wed Wednesday Jan January"},
      {"hh:mm", kSample, "13:05"},  // minutes after an hour
      {"hh:mm dd mm", kSample, "13:05 31 01"},
      {"h:nn am/pm", kSample, "1:05 pm"},
      {"hh:nn AM/PM", kSample, "01:05 PM"},
      {"h A/P", kSample, "1 P"},
      {"h ampm", kSample, "1 PM"},
      {"h:nn am/pm", DT(2024, 1, 31, 0, 30), "12:30 am"},
      {"h:nn am/pm", DT(2024, 1, 31, 12, 0), "12:00 pm"},
      {"s.zzz z", kSample, "7.009 9"},
      {"'hh' \"mm\" hh", kSample, "hh mm 13"},
      {"yyyy 'open", kSample, "2024 open"},
      {"x yyyy\u5E74", kSample, "x 2024\u5E74"},
      {"c", kSample, "31/01/2024 13:05:07"},
      {"c", DT(2024, 1, 31), "31/01/2024"},
      {"ddddd|dddddd", kSample, "31/01/2024|Wednesday, 31 January 2024"},
      {"t|tt", kSample, "13:05|13:05:07"},
      {"dd.mm.yyyy hh:nn:ss", 0, "30.12.1899 00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, FormatDateTime(c.format, c.value, english)) << c.format;
}

TEST(QKLDateTime, FormatSettingsAreInjectable) {
  TDateTimeFormatSettings german;
  german.LongMonthNames[0] = "Januar";
  // Day names start with Sunday at index 0, so Wednesday is index 3 although DecodeDateTime
  // numbers it 4.
  german.ShortDayNames[3] = "Mi";
  // A "/" or ":" in a format stands for the configured separator and is not copied as it is.
  german.DateSeparator = "-";
  german.TimeSeparator = ".";
  EXPECT_EQ("31-01-2024 13.05 Januar Mi", FormatDateTime("dd/mm/yyyy hh:nn mmmm ddd", kSample, german));

  // Keeps a copy of the defaults, as the call without settings reads them and later tests depend
  // on the English names.
  const TDateTimeFormatSettings saved = DefaultDateTimeFormatSettings();
  SetDefaultDateTimeFormatSettings(german);
  EXPECT_EQ("Januar", FormatDateTime("mmmm", kSample));
  SetDefaultDateTimeFormatSettings(saved);
  EXPECT_EQ("January", FormatDateTime("mmmm", kSample));

  TDateTimeFormatSettings loop;  // formats that name themselves end
  loop.ShortDateFormat = "ddddd";
  loop.LongTimeFormat = "c";
  EXPECT_EQ("", FormatDateTime("ddddd", kSample, loop));
  // "tt" leads to "c", which asks for the date and "tt" again. Cutting the loop may leave the
  // blank between date and time, so blanks are accepted here.
  EXPECT_EQ(std::string::npos, FormatDateTime("tt", kSample, loop).find_first_not_of(' '));
}

TEST(QKLDateTime, QtFormatsBecomeFormatLetters) {
  // Qt tells months from minutes by case, so "mm" must become "nn". The zone letter has no
  // counterpart and goes together with the blank before it, and a doubled quote inside quoted text
  // becomes a single apostrophe.
  const struct {
    const char *qt, *ours;
  } cases[] = {
      {"dd.MM.yyyy", "dd.mm.yyyy"},
      {"HH:mm:ss", "hh:nn:ss"},
      {"h:mm AP", "h:nn AM/PM"},
      {"h:mm ap", "h:nn am/pm"},
      {"HH:mm:ss t", "hh:nn:ss"},
      {"dddd, d. MMMM yyyy", "dddd, d. mmmm yyyy"},
      {"yy-M-d", "yy-m-d"},
      {"'Week' d", "\"Week\" d"},
      {"h 'o''clock'", "h \"o'clock\""},
      {"HH.mm.ss.zzz", "hh.nn.ss.zzz"},
      {"s.z", "s.zzz"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.ours, QtToDateTimeFormat(c.qt)) << c.qt;
}

TEST(QKLDateTime, QtFormatsGiveQtsTexts) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // Must be the same moment as kSample, because Qt's own output serves as the expected text.
  const QDateTime moment(QDate(2024, 1, 31), QTime(13, 5, 7, 9));
  const TDateTimeFormatSettings settings;
  for (const char* qt : {"dd.MM.yyyy HH:mm:ss", "d/M/yy h:mm AP", "dddd, d MMMM yyyy", "ddd MMM d HH:mm:ss.zzz",
                         "h:mm ap 'o''clock'", "'Month' M, 'at' s.z"}) {
    EXPECT_EQ(english.toString(moment, QString::fromUtf8(qt)).toStdString(),
              FormatDateTime(QtToDateTimeFormat(qt), kSample, settings))
        << qt;
  }
  // System settings differ between machines, so only their presence can be checked; index 11 is
  // the last month.
  EXPECT_FALSE(SystemDefaultDateTimeFormat().empty());
  EXPECT_FALSE(DateTimeFormatSettingsFromSystem().LongMonthNames[11].empty());
}

// ---------------------------------------------------------------------------
// Durations
// ---------------------------------------------------------------------------

TEST(QKLDateTime, Durations) {
  EXPECT_EQ("01:02:05", FormatDurationHMS(3725, ":"));
  // Hours are not wrapped into days and may take more than two digits: 360000 / 3600 = 100.
  EXPECT_EQ("100:00:00", FormatDurationHMS(360000, ":"));
  EXPECT_EQ("00:00:59", FormatDurationHMS(59, ":"));
  EXPECT_EQ("00:00:00", FormatDurationHMS(-5, ":"));
  // This variant shows hours only when there are some: 125 s is 02:05, 3725 s is 01:02:05.
  EXPECT_EQ("02:05", FormatDurationLong(125, ":"));
  EXPECT_EQ("01:02:05", FormatDurationLong(3725, ":"));
  EXPECT_EQ("00:00", FormatDurationLong(0, ":"));
  EXPECT_EQ("00:00", FormatDurationLong(-1, ":"));
  EXPECT_EQ("00h00", FormatDurationLong(0, "h"));

  // The plain form rounds to whole seconds and the other to whole milliseconds, each before
  // splitting: 125.5 s becomes 126 s, 02:06, but also 125500 ms, 02:05:500. Negative and NaN
  // durations count as zero.
  const struct {
    double seconds;
    const char *plain, *fraction;
  } cases[] = {
      {125.5, "02:06", "02:05:500"},
      {3725.25, "01:02:05", "01:02:05:250"},
      {59.9996, "01:00", "01:00:000"},  // rounded before splitting
      {2.5, "00:02", "00:02:500"},       // halves to even
      {3.5, "00:04", "00:03:500"},
      {0.25, "00:00", "00:00:250"},
      {1.0625, "00:01", "00:01:062"},  // 1062.5 ms: half to even
      {-3.0, "00:00", "00:00:000"},
      {std::nan(""), "00:00", "00:00:000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.plain, FormatDuration(false, ":", c.seconds)) << c.seconds;
    EXPECT_EQ(c.fraction, FormatDuration(true, ":", c.seconds)) << c.seconds;
    EXPECT_EQ(c.fraction, FormatDurationWithMilliseconds(":", c.seconds)) << c.seconds;
  }
  EXPECT_FALSE(FormatDuration(true, ":", 1e300).empty());  // clamped, no overflow
}
