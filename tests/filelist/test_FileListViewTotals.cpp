// The totals of the list and of export groups.
#include "FileListExportFixture.h"

#include <string>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// Checks the totals line built from the list's items and from an export group's sums. Tests add
// files, let ReadAll fetch the line counts and durations, switch parts on in the export format and
// compare the text. TotalsText passes in a non-empty string, so a list without totals must clear
// it.
class ExportTotals : public ExportFixture {
 protected:
  std::string TotalsText() const {
    std::string text = "stale";
    list.GetTotalsText(text);
    return text;
  }
};

}  // namespace

TEST_F(ExportTotals, EmptyOneAndNoSwitches) {
  Totals(true, true, true);
  EXPECT_TRUE(list.HasTotals());
  EXPECT_EQ("0 Files - 0 Byte", TotalsText());
  Add("/d/a.txt", "TXT", kTextKind, 5);
  ReadAll();
  // One file: the singular; no lines read: no line part at all.
  EXPECT_EQ("1 File - 5 Byte", TotalsText());
  Totals(false, false);
  EXPECT_FALSE(list.HasTotals());
  EXPECT_EQ("", TotalsText());
  for (bool TFileListViewExportFormatInfo::*flag :
       {&TFileListViewExportFormatInfo::TotalsCount, &TFileListViewExportFormatInfo::TotalsSize,
        &TFileListViewExportFormatInfo::TotalsDuration, &TFileListViewExportFormatInfo::TotalsLineCount,
        &TFileListViewExportFormatInfo::TotalsCharCount, &TFileListViewExportFormatInfo::TotalsWordCount}) {
    // Resets the switches on each turn, so every flag has to make HasTotals true by itself.
    Totals(false, false);
    list.ExportFormat().*flag = true;
    EXPECT_TRUE(list.HasTotals());
  }
}

TEST_F(ExportTotals, PartsComeInAFixedOrderWithTheDurationLast) {
  // Set before ReadAll, which needs these values when it reads the files.
  lines["/d/a.txt"] = 1;
  lines["/d/b.txt"] = 2;
  seconds["/d/s.mp3"] = 3725.25;
  Add("/d/a.txt", "TXT", kTextKind, 1024);
  Add("/d/b.txt", "TXT", kTextKind, 1024);
  Add("/d/s.mp3", "MP3", kAudioKind, 0);
  ReadAll();
  TFileListViewExportFormatInfo& f = list.ExportFormat();
  f.TotalsCount = f.TotalsSize = f.TotalsDuration = f.TotalsLineCount = f.TotalsCharCount =
      f.TotalsWordCount = true;
  EXPECT_EQ(3, list.GetFileCount());
  EXPECT_EQ(2048, list.GetTotalSize());
  EXPECT_EQ(3, list.GetTotalLineCount());
  EXPECT_EQ(30, list.GetTotalCharCount());
  EXPECT_EQ(6, list.GetTotalWordCount());
  EXPECT_DOUBLE_EQ(3725.25, list.GetTotalDuration());
  // 1024 + 1024 + 0 bytes give 2.000 KB, and 3725.25 seconds are 1 hour, 2 minutes and 5 seconds;
  // the remaining 250 milliseconds show up once the option below is on.
  EXPECT_EQ("3 Files - 2.000 KB - 3 Lines - 30 Characters - 6 Words - 01:02:05", TotalsText());
  f.VideoDurationMilliseconds = true;
  EXPECT_EQ("3 Files - 2.000 KB - 3 Lines - 30 Characters - 6 Words - 01:02:05:250", TotalsText());

  // A group's line from its sums; exactly 1 takes the singular.
  TFileListView::TFileListViewExportGroup group;
  group.ItemCount = 1;
  group.SizeSum = 0;
  group.LineCountSum = 1;
  group.CharCountSum = 1;
  group.WordCountSum = 0;
  group.DurationSum = 0;
  std::string text;
  list.GetGroupTotalsText(group, text);
  // Word count and duration of 0 drop out of the line, while a size of 0 is still written as "0
  // Byte".
  EXPECT_EQ("1 File - 0 Byte - 1 Line - 1 Character", text);
}
