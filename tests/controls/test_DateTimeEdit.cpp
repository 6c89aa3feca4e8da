#include "controls/DateTimeEdit.h"

#include <gtest/gtest.h>

#include <QTest>

namespace tally {
namespace {

struct FormatCase {
  const char* ShortDate;  // in the classic letters, as core's format settings hold them
  const char* LongTime;
  const char* FormatString;
  const char* Mask;
  const char* QtMask;
};

TEST(DateTimeEdit, FormatTable) {
  const FormatCase cases[] = {
      // German: already fixed-width apart from the year
      {"dd.mm.yy", "hh:nn:ss", "dd.mm.yyyy hh:nn:ss", "!99.99.9999 99:99:99;1;_", "99.99.9999 99:99:99;_"},
      // US: one-letter fields widened, the AM/PM marker dropped
      {"m/d/yy", "h:nn:ss AM/PM", "mm/dd/yyyy hh:nn:ss", "!99/99/9999 99:99:99;1;_", "99/99/9999 99:99:99;_"},
      // a single capital M is lowered only after the widening: one digit
      {"dd.M.yyyy", "hh:nn:ss", "dd.m.yyyy hh:nn:ss", "!99.9.9999 99:99:99;1;_", "99.9.9999 99:99:99;_"},
      // a literal that QLineEdit would read as a mask letter is escaped
      {"yyyy#mm#dd", "hh:nn", "yyyy#mm#dd hh:nn", "!9999#99#99 99:99;1;_", "9999\\#99\\#99 99:99;_"},
      // month names become numbers, day names go
      {"dddd, d mmm yyyy", "hh:nn:ss", "dd mm yyyy hh:nn:ss", "!99 99 9999 99:99:99;1;_", "99 99 9999 99:99:99;_"},
      // quoted literals and milliseconds cannot be typed into the mask
      {"dd.mm.yyyy", "hh:nn:ss.zzz \"Uhr\"", "dd.mm.yyyy hh:nn:ss", "!99.99.9999 99:99:99;1;_",
       "99.99.9999 99:99:99;_"},
  };
  for (const FormatCase& c : cases) {
    const TDateTimeEditFormatStrings f = DateTimeEditFormatFor(c.ShortDate, c.LongTime);
    EXPECT_EQ(f.FormatString, c.FormatString) << c.ShortDate << " " << c.LongTime;
    EXPECT_EQ(f.Mask, c.Mask) << c.ShortDate << " " << c.LongTime;
    EXPECT_EQ(f.QtMask.toStdString(), c.QtMask) << c.ShortDate << " " << c.LongTime;
  }
}

TEST(DateTimeEdit, DigitsRoundTripAndAnImpossibleDateKeepsTheValue) {
  TDateTimeEdit edit("dd.mm.yyyy", "hh:nn:ss");
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20231231235958");
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20231231235958");
  EXPECT_EQ(edit.text().toStdString(), "31.12.2023 23:59:58");
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20231301000000");
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20231231235958");
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20240229");
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20240229000000");
}

TEST(DateTimeEdit, TypingChangesTheValueAtOnceAndReturnReportsOnlyAChange) {
  TDateTimeEdit edit("dd.mm.yyyy", "hh:nn:ss");
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20000101000000");
  int reports = 0;
  TDateTime reported = 0;
  edit.OnDateTimeChange = [&](TDateTimeEdit&, TDateTime AValue) {
    ++reports;
    reported = AValue;
  };
  edit.show();
  edit.setFocus();
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, "24122021103000");
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20211224103000");
  EXPECT_EQ(reports, 0);
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(reported, edit.DateTime());
  QTest::keyClick(&edit, Qt::Key_Return);  // nothing changed since
  EXPECT_EQ(reports, 1);
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20000101000000");  // by code: no report
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(reports, 1);
}

TEST(DateTimeEdit, AnUnfinishedTextLeavesTheValue) {
  TDateTimeEdit edit("dd.mm.yyyy", "hh:nn:ss");
  edit.SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator("20000101000000");
  edit.show();
  edit.setFocus();
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Delete);  // every field blank
  QTest::keyClicks(&edit, "3");            // "3_.__.____ ..." does not parse
  EXPECT_EQ(edit.DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(), "20000101000000");
}

}  // namespace
}  // namespace tally
