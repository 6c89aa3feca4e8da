// The text outputs: TXT, CSV, HTML and DIF, flat and grouped, and the
// clipboard text.
#include "FileListExportFixture.h"
#include "core/QKLColors.h"

#include <QString>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// Runs text exports of a small list and compares them byte for byte, or looks for fragments in
// them. The base fixture supplies the list, its options and the Text(kind) helper. Each test first
// fills the list, picks columns and totals, optionally groups, then changes fields of the one
// ExportFormat() object and exports again. Those settings stay in force until changed, so later
// expectations within a test depend on the earlier steps. Line ends are always written out as CR
// LF in the expected texts.
class ExportText : public ExportFixture {
 protected:
  // Name, Size, Ext ("Format"), totals of count and size, no heading.
  void Standard() {
    // The three files are a.txt (1,023 bytes, docs), b.jpg (2.000 KB, pics) and c.txt (5 bytes,
    // pics). Their sum is 1023 + 2048 + 5 = 3076 bytes, and 3076 / 1024 gives the "3.004 KB" that
    // the totals lines expect.
    AddThree();
    SetColumns({flvColName, flvColSize, flvColExt});
    Totals(true, true);
  }
};

constexpr int32_t kTXT = TFileListView::kExportTextTXT;
constexpr int32_t kCSV = TFileListView::kExportTextCSV;
constexpr int32_t kHTML = TFileListView::kExportTextHTML;
constexpr int32_t kDIF = TFileListView::kExportTextDIF;

}  // namespace

// With no items even an enabled heading must not produce output, so callers can take an empty
// string as "nothing to export". This holds for the flat and the grouped list alike.
TEST_F(ExportText, EmptyListAndUnknownKindsGiveNothing) {
  SetColumns({flvColName, flvColSize});
  list.ExportFormat().OverallHeading = true;
  for (bool grouped : {false, true}) {
    if (grouped) Group({flvColExt});
    for (int32_t kind : {kTXT, kCSV, kHTML, kDIF}) EXPECT_EQ("", Text(kind)) << kind << grouped;
    // Starts with old content to prove that GetClipboardText replaces the string instead of
    // appending to it or leaving it alone when there is nothing to copy.
    std::string clip = "stale";
    list.GetClipboardText(clip);
    EXPECT_EQ("", clip);
  }
  // The grouping set in the loop's second pass is still active, so the unknown kinds are tried on
  // a filled, grouped list. An empty result now comes from the kind and no longer from the missing
  // items.
  AddThree();
  for (int32_t kind : {2, 5, -1}) EXPECT_EQ("", Text(kind)) << kind;
}

// Column widths are those of the widest cell, captions included: 5 for the names, 10 for "1,023
// Byte", 6 for "Format". With two blanks between columns the rule is 5 + 2 + 10 + 2 + 6 = 25
// characters. Centring "TXT" in 6 leaves 3 fill characters, one on the left and two on the right.
TEST_F(ExportText, FlatTxtAlignsRulesAndEndsWithTheTotals) {
  Standard();
  list.ExportFormat().OverallHeading = true;
  list.ExportFormat().ColumnFormats[flvColExt].Alignment = taCenter;
  std::string text;
  list.GetExportTextTXT(text);
  EXPECT_EQ(
      "File List\r\n\r\n"
      "Name         Size  Format\r\n"
      "-------------------------\r\n"
      "a.txt  1,023 Byte   TXT  \r\n"
      "b.jpg    2.000 KB   JPG  \r\n"
      "c.txt      5 Byte   TXT  \r\n"
      "-------------------------\r\n"
      "3 Files - 3.004 KB",
      text);

  // Without totals the last row has no line end; totals that are on but
  // have nothing to say leave the rule and its line end.
  Totals(false, false);
  list.ExportFormat().TxtHorizontalLines = false;
  // Without captions "Format" no longer counts for the width, so the last column shrinks from 6 to
  // 3 and the centred "TXT" needs no fill at all.
  list.ExportFormat().ColumnHeaders = false;
  list.ExportFormat().OverallHeading = false;
  EXPECT_EQ(
      "a.txt  1,023 Byte  TXT\r\n"
      "b.jpg    2.000 KB  JPG\r\n"
      "c.txt      5 Byte  TXT",
      Text(kTXT));
  list.ExportFormat().TotalsDuration = true;  // no playing times: nothing to say
  list.ExportFormat().TxtHorizontalLines = true;
  // The separator's own length enters the rule: 5 + 1 + 10 + 1 + 3 = 20 signs, where the default
  // two blanks would give 22.
  list.ExportFormat().TxtVerticalSeparator = "|";
  list.ExportFormat().TxtHorizontalSeparator = "=";
  EXPECT_EQ(
      "a.txt|1,023 Byte|TXT\r\n"
      "b.jpg|  2.000 KB|JPG\r\n"
      "c.txt|    5 Byte|TXT\r\n"
      "====================\r\n",
      Text(kTXT));
}

// Fill and rule strings may hold several characters. They are repeated and cut to the exact width:
// "xy" lacks 3 characters, so "ab" becomes "aba", and "=-" over width 5 becomes "=-=-=". An empty
// rule still leaves its line end, while an empty fill gives up the alignment.
TEST_F(ExportText, TxtFillsAndRules) {
  struct Case {
    const char* fill;
    const char* rule;
    TAlignment alignment;
    const char* expected;  // caption line, rule and the first row
  };
  // Captions "Name" (4) against "abcde" (5) and "xy" (2): width 5.
  const Case cases[] = {
      {" ", "-", taLeftJustify, "Name \r\n-----\r\nabcde\r\nxy   "},
      {"", "-", taLeftJustify, "Name\r\n-----\r\nabcde\r\nxy"},  // nothing lines up
      {"ab", "-", taLeftJustify, "Namea\r\n-----\r\nabcde\r\nxyaba"},  // half a pair
      {"ab", "=-", taRightJustify, "aName\r\n=-=-=\r\nabcde\r\nabaxy"},
      {".", "", taCenter, "Name.\r\n\r\nabcde\r\n.xy.."},  // the larger half goes right
      {"\xC3\xA4", "\xE2\x94\x80", taCenter, "Name\xC3\xA4\r\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
                                              "\xE2\x94\x80\xE2\x94\x80\r\nabcde\r\n\xC3\xA4xy\xC3\xA4\xC3\xA4"},
  };
  // The names are chosen so that one fills the column exactly and the other needs an odd number of
  // fill characters, which shows how centring splits the remainder.
  Add("/d/abcde", "", kTextKind, 0);
  Add("/d/xy", "", kTextKind, 0);
  SetColumns({flvColName});
  Totals(false, false);
  for (const Case& c : cases) {
    TFileListViewExportFormatInfo& f = list.ExportFormat();
    // The last case uses characters of two and three bytes. Widths count characters and not bytes,
    // so one missing place takes a whole "\xC3\xA4" and the rule repeats its three-byte sign five
    // times.
    f.TxtFillCharacter = c.fill;
    f.TxtHorizontalSeparator = c.rule;
    f.ColumnFormats[flvColName].Alignment = c.alignment;
    EXPECT_EQ(c.expected, Text(kTXT)) << "fill '" << c.fill << "' rule '" << c.rule << "'";
  }
}

// Widths are measured over all groups together: each block has the same 25-character rule,
// although "c.txt" with "5 Byte" alone would need less. A totals part without a value is dropped,
// so the image group shows no line count, and a count of one takes the singular. The group sum of
// 1023 bytes reads "0.999 KB" while its cell reads "1,023 Byte".
TEST_F(ExportText, GroupedTxtWithHeadingsCaptionsAndTotals) {
  Standard();
  Totals(true, true, true);
  Group({flvColType, flvColFolder});
  EXPECT_EQ(
      "Images > pics\r\n"
      "-------------------------\r\n"
      "Name         Size  Format\r\n"
      "-------------------------\r\n"
      "b.jpg    2.000 KB  JPG   \r\n"
      "-------------------------\r\n"
      "1 File - 2.000 KB\r\n"
      "\r\n"
      "Texts > docs\r\n"
      "-------------------------\r\n"
      "Name         Size  Format\r\n"
      "-------------------------\r\n"
      "a.txt  1,023 Byte  TXT   \r\n"
      "-------------------------\r\n"
      "1 File - 0.999 KB - 10 Lines\r\n"
      "\r\n"
      "Texts > pics\r\n"
      "-------------------------\r\n"
      "Name         Size  Format\r\n"
      "-------------------------\r\n"
      "c.txt      5 Byte  TXT   \r\n"
      "-------------------------\r\n"
      "1 File - 5 Byte - 1 Line\r\n"
      "\r\n"
      "-------------------------\r\n"
      "3 Files - 3.004 KB - 11 Lines",
      Text(kTXT));
}

// Trimming the finished grouped text may only touch its end. The first caption is right-aligned,
// so "Size" in a column of 10 begins the text with 6 blanks, and trimming both ends would shift it
// against the rows below.
TEST_F(ExportText, GroupedTxtKeepsTheFillBeforeARightAlignedFirstCaption) {
  Standard();
  Totals(false, false);
  SetColumns({flvColSize, flvColName});
  Group({flvColExt});
  TFileListViewExportFormatInfo& f = list.ExportFormat();
  f.GroupHeadings = false;
  f.TxtHorizontalLines = false;
  // One caption line on top (no per-group captions); the end is trimmed.
  f.GroupColumnHeaders = false;
  EXPECT_EQ(
      "      Size  Name \r\n"
      "  2.000 KB  b.jpg\r\n"
      "\r\n"
      "1,023 Byte  a.txt\r\n"
      "    5 Byte  c.txt",
      Text(kTXT));
  // Per-group captions count for the widths even without ColumnHeaders.
  f.ColumnHeaders = false;
  f.GroupColumnHeaders = true;
  // The caption of 9 characters widens the name column, so "b.jpg" gets 4 trailing blanks. The
  // last row loses the same blanks because the end of a grouped text is trimmed, whereas a flat
  // text keeps them, as the "xy   " case in TxtFillsAndRules shows.
  list.ExportFormat().ColumnFormats[flvColName].Caption = "Long name";
  EXPECT_EQ(
      "      Size  Long name\r\n"
      "  2.000 KB  b.jpg    \r\n"
      "\r\n"
      "      Size  Long name\r\n"
      "1,023 Byte  a.txt    \r\n"
      "    5 Byte  c.txt",
      Text(kTXT));
}

// A field needs quotes when it holds the separator, the quote sign, CR or LF; blanks alone do not
// count. Inside a quoted field the quote sign is doubled. The same six names run through each
// setting, so a name that is quoted in one case can stay bare in another: "a;b" needs quotes only
// while ";" is the separator.
TEST_F(ExportText, CsvSeparatorsAndQuoting) {
  Add("/d/plain", "", kTextKind, 0);
  Add("/d/say \"hi\"", "", kTextKind, 0);
  Add("/d/a;b", "", kTextKind, 0);
  Add("/d/tab\there", "", kTextKind, 0);
  Add("/d/line\nbreak", "", kTextKind, 0);
  Add("/d/cr\rlf", "", kTextKind, 0);
  SetColumns({flvColName, flvColExt});
  TFileListViewExportFormatInfo& f = list.ExportFormat();
  struct Case {
    const char* separator;
    const char* quote;
    bool onlyIfNecessary;
    const char* expected;
  };
  // In the third case the quote is an apostrophe, so the double quotes in a name are plain text,
  // and even empty fields are quoted. In the fourth the quote is itself a tab: the name with a tab
  // gets it doubled and is wrapped in tabs, while a;b stays bare.
  const Case cases[] = {
      {";", "\"", true,
       "Name;Format\r\nplain;\r\n\"say \"\"hi\"\"\";\r\n\"a;b\";\r\ntab\there;\r\n"
       "\"line\nbreak\";\r\n\"cr\rlf\";\r\n"},
      {"%TAB%", "", false,  // an empty quote quotes with " and only where needed
       "Name\tFormat\r\nplain\t\r\n\"say \"\"hi\"\"\"\t\r\na;b\t\r\n\"tab\there\"\t\r\n"
       "\"line\nbreak\"\t\r\n\"cr\rlf\"\t\r\n"},
      {",", "'", false,
       "'Name','Format'\r\n'plain',''\r\n'say \"hi\"',''\r\n'a;b',''\r\n'tab\there',''\r\n"
       "'line\nbreak',''\r\n'cr\rlf',''\r\n"},
      {"x%tab%", "%Tab%", true,  // markers in any case, in both settings
       "Namex\tFormat\r\nplainx\t\r\nsay \"hi\"x\t\r\na;bx\t\r\n\ttab\t\there\tx\t\r\n"
       "\tline\nbreak\tx\t\r\n\tcr\rlf\tx\t\r\n"},
  };
  for (const Case& c : cases) {
    f.CsvFieldSeparator = c.separator;
    f.CsvQuoteCharacter = c.quote;
    f.CsvQuoteOnlyIfNecessary = c.onlyIfNecessary;
    std::string text;
    list.GetExportTextCSV(text);
    EXPECT_EQ(c.expected, text) << c.separator << " " << c.quote;
  }
}

// CSV has one caption row on top and no totals, although Standard() switches totals on. Each
// heading comes after an empty line, the first one included.
TEST_F(ExportText, GroupedCsvHeadingsFollowAnEmptyLine) {
  Standard();
  // With these arguments "JPG > pics" stands between the two TXT groups, yet each heading still
  // names the extension before the folder, in the order of the column list.
  Group({flvColExt, flvColFolder}, 2);
  list.ExportFormat().GroupHeadings = false;  // CSV writes them anyway
  EXPECT_EQ(
      "Name;Size;Format\r\n"
      "\r\nTXT > docs\r\n"
      "a.txt;1,023 Byte;TXT\r\n"
      "\r\nJPG > pics\r\n"
      "b.jpg;2.000 KB;JPG\r\n"
      "\r\nTXT > pics\r\n"
      "c.txt;5 Byte;TXT\r\n",
      Text(kCSV));

  // A heading is written as it is, unless a line break would split it.
  Add("/data/two\nlines/d.txt", "TXT", kTextKind, 0);
  // Quoting of headings differs from that of cells: the separator inside "semi;colon" does not
  // cause quotes, only the line break in the folder above does. Both files are added after
  // Group(), and the export is expected to show them in groups of their own without a second call.
  Add("/data/semi;colon/e.txt", "TXT", kTextKind, 0);
  const std::string text = Text(kCSV);
  EXPECT_NE(std::string::npos, text.find("\r\n\"TXT > two\nlines\"\r\nd.txt;0 Byte;TXT\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\r\nTXT > semi;colon\r\ne.txt;0 Byte;TXT\r\n")) << text;
}

// The clipboard text is CSV with a tab as separator and quotes only where needed, whatever the CSV
// options say. The name holding a tab is therefore quoted and "a;b" is not.
TEST_F(ExportText, ClipboardTextUsesTabsAndLeavesTheOptionsAlone) {
  Add("/d/plain", "", kTextKind, 0);
  Add("/d/tab\there", "", kTextKind, 0);
  Add("/d/a;b", "", kTextKind, 0);
  SetColumns({flvColName, flvColExt});
  TFileListViewExportFormatInfo& f = list.ExportFormat();
  f.CsvFieldSeparator = ";";
  f.CsvQuoteOnlyIfNecessary = false;
  std::string text;
  list.GetClipboardText(text);
  EXPECT_EQ("Name\tFormat\r\nplain\t\r\n\"tab\there\"\t\r\na;b\t\r\n", text);
  // The options belong to the user's file export, so a copy to the clipboard must leave them as
  // they were. A version that sets them for the call has to put them back.
  EXPECT_EQ(";", f.CsvFieldSeparator);
  EXPECT_FALSE(f.CsvQuoteOnlyIfNecessary);
}

// The custom heading appears only in the h1 element and is escaped there; the page title stays
// "File List". The text also fixes small details such as the blank after the closing style tag, so
// a change of layout in the writer shows up here.
TEST_F(ExportText, FlatHtmlPage) {
  Standard();
  list.ExportFormat().OverallHeading = true;
  list.ExportFormat().OverallHeadingText = "Mine & yours";
  list.ExportFormat().HtmlFontColor = RGBToColor(0x99, 0x66, 0x33);
  EXPECT_EQ(
      "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>File List</title>\r\n"
      "<style type=\"text/css\">\r\n<!--\r\n"
      "body{font-family:\"Arial\";font-size:12px;color:#996633;line-height:1.5;"
      "background-color:#FFFFFF}\r\n"
      "-->\r\n</style> \r\n"
      "</head><body>\r\n"
      "<h1>Mine &amp; yours</h1>\r\n"
      "<table style=\"width:100%\">\r\n"
      "<tr><td style=\"font-weight:bold\">Name</td>"
      "<td style=\"text-align:right;font-weight:bold\">Size</td>"
      "<td style=\"font-weight:bold\">Format</td></tr>\r\n"
      "<tr><td>a.txt</td><td style=\"text-align:right\">1,023 Byte</td><td>TXT</td></tr>\r\n"
      "<tr><td>b.jpg</td><td style=\"text-align:right\">2.000 KB</td><td>JPG</td></tr>\r\n"
      "<tr><td>c.txt</td><td style=\"text-align:right\">5 Byte</td><td>TXT</td></tr>\r\n"
      "</table>\r\n"
      "<p style=\"font-style:italic\">3 Files - 3.004 KB</p>\r\n"
      "</body></html>",
      Text(kHTML));

  // Level 1: the same table without the style block; level 0: plain.
  list.ExportFormat().OverallHeading = false;
  // The levels build on each other. Level 1 drops the style block but keeps inline styles such as
  // the right alignment. Level 0 drops those as well, along with the table width and the italics
  // of the totals.
  list.ExportFormat().HtmlFormattingLevel = 1;
  std::string level1 = Text(kHTML);
  EXPECT_EQ(std::string::npos, level1.find("<style"));
  EXPECT_NE(std::string::npos, level1.find("<td style=\"text-align:right\">2.000 KB</td>"));
  list.ExportFormat().HtmlFormattingLevel = 0;
  list.ExportFormat().ColumnHeaders = false;
  EXPECT_EQ(
      "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>File List</title>\r\n"
      "</head><body>\r\n"
      "<table>\r\n"
      "<tr><td>a.txt</td><td>1,023 Byte</td><td>TXT</td></tr>\r\n"
      "<tr><td>b.jpg</td><td>2.000 KB</td><td>JPG</td></tr>\r\n"
      "<tr><td>c.txt</td><td>5 Byte</td><td>TXT</td></tr>\r\n"
      "</table>\r\n"
      "<p>3 Files - 3.004 KB</p>\r\n"
      "</body></html>",
      Text(kHTML));
}

// A link passes two steps: the path is percent-encoded as a URL, then the result is escaped for
// the attribute. "&" is allowed in the URL and becomes "&amp;" only in the second step. "#" and
// "%" must become %23 and %25, or a browser would read them as a fragment or an escape. The
// visible name is only escaped, never percent-encoded.
TEST_F(ExportText, HtmlLinksAreEncodedFileUrlsAndTextsAreEscaped) {
  Add("/data/R&D <1>/50% off #2 \"x\".txt", "TXT", kTextKind, 0);
  Add("/data/\xC3\xA4 b/c.txt", "TXT", kTextKind, 0);
  SetColumns({flvColName});
  Totals(false, false);
  list.ExportFormat().NameAsLink = true;
  list.ExportFormat().HtmlFormattingLevel = 0;
  list.ExportFormat().ColumnHeaders = false;
  const std::string text = Text(kHTML);
  EXPECT_NE(std::string::npos,
            text.find("<tr><td><a href=\"file:///data/R&amp;D%20%3C1%3E/50%25%20off%20%232%20%22x%22.txt\">"
                      "50% off #2 &quot;x&quot;.txt</a></td></tr>\r\n"))
      << text;
  EXPECT_NE(std::string::npos, text.find("<a href=\"file:///data/%C3%A4%20b/c.txt\">c.txt</a>"))
      << text;

  // Grouped: the row's item comes from the group.
  Group({flvColExt});
  list.ExportFormat().GroupColumnHeaders = false;
  EXPECT_NE(std::string::npos, Text(kHTML).find("<a href=\"file:///data/%C3%A4%20b/c.txt\">c.txt</a>"));
}

// Style settings are free strings that end up inside a CSS rule. A value with signs that would
// close the string, the rule or the style element must not carry them into the page.
TEST_F(ExportText, HtmlStyleSettingsCannotInjectMarkup) {
  Standard();
  TFileListViewExportFormatInfo& f = list.ExportFormat();
  // Each of the three values starts with the setting that GroupedHtmlPage shows for untouched
  // options. The expected rule is thus the usual one, and the test does not tell whether the
  // writer cuts the value or falls back to a default.
  f.HtmlFontName = "Arial\"</style><script>alert(1)</script>";
  f.HtmlFontSize = "12px}body{display:none";
  f.HtmlLineSpacing = "1.5;\n";
  EXPECT_NE(std::string::npos,
            Text(kHTML).find("body{font-family:\"Arial\";font-size:12px;color:#000000;"
                             "line-height:1.5;background-color:#FFFFFF}\r\n"));
  // Well-formed values have to pass unchanged: commas, blanks and a hyphen in the font name, a
  // decimal size with another unit, and a spacing without a fraction.
  f.HtmlFontName = "DejaVu Sans, sans-serif";
  f.HtmlFontSize = "1.2em";
  f.HtmlLineSpacing = "2";
  EXPECT_NE(std::string::npos, Text(kHTML).find("body{font-family:\"DejaVu Sans, sans-serif\";"
                                                "font-size:1.2em;color:#000000;line-height:2;"));
}

// Each group is a table of its own, so the caption cells carry widths to keep the columns of all
// tables in line. They come from the text widths: the total is 5 + 2 + 10 + 2 + 6 = 25, which
// gives 5/25 = 20%, 10/25 = 40% and 6/25 = 24%. The missing 16% are the two separators. The flat
// page has a single table and no widths.
TEST_F(ExportText, GroupedHtmlPage) {
  Standard();
  Group({flvColType});
  EXPECT_EQ(
      "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>File List</title>\r\n"
      "<style type=\"text/css\">\r\n<!--\r\n"
      "body{font-family:\"Arial\";font-size:12px;color:#000000;line-height:1.5;"
      "background-color:#FFFFFF}\r\n"
      "-->\r\n</style> \r\n"
      "</head><body>\r\n"
      "<h2>Images</h2>\r\n"
      "<table style=\"width:100%\">\r\n"
      "<tr><td style=\"font-weight:bold;width:20.00%\">Name</td>"
      "<td style=\"text-align:right;font-weight:bold;width:40.00%\">Size</td>"
      "<td style=\"font-weight:bold;width:24.00%\">Format</td></tr>\r\n"
      "<tr><td>b.jpg</td><td style=\"text-align:right\">2.000 KB</td><td>JPG</td></tr>\r\n"
      "</table>\r\n"
      "<p style=\"font-style:italic\">1 File - 2.000 KB</p>\r\n"
      "<h2>Texts</h2>\r\n"
      "<table style=\"width:100%\">\r\n"
      "<tr><td style=\"font-weight:bold;width:20.00%\">Name</td>"
      "<td style=\"text-align:right;font-weight:bold;width:40.00%\">Size</td>"
      "<td style=\"font-weight:bold;width:24.00%\">Format</td></tr>\r\n"
      "<tr><td>a.txt</td><td style=\"text-align:right\">1,023 Byte</td><td>TXT</td></tr>\r\n"
      "<tr><td>c.txt</td><td style=\"text-align:right\">5 Byte</td><td>TXT</td></tr>\r\n"
      "</table>\r\n"
      "<p style=\"font-style:italic\">2 Files - 1.004 KB</p>\r\n"
      "<p style=\"font-style:italic\">3 Files - 3.004 KB</p>\r\n"
      "</body></html>",
      Text(kHTML));
}

// Captions and cells are empty here, so the total width is 0 and no share can be computed from it.
// Each of the three columns then gets 100 / 3 = 33.33%.
TEST_F(ExportText, GroupedHtmlOfAnEmptyTableSharesTheWidthEqually) {
  Add("/d/a", "", kTextKind, 0);
  SetColumns({flvColCustomStr, flvColCustomInt, flvColCustomDynamicContent});
  // The separators count towards the total width. With the default two blanks the total would be 4
  // and not 0, and the case of the empty table would not be reached.
  list.ExportFormat().TxtVerticalSeparator = "";
  Group({flvColExt});
  const std::string text = Text(kHTML);
  EXPECT_NE(std::string::npos, text.find("<tr><td style=\"font-weight:bold;width:33.33%\"></td>"
                                         "<td style=\"font-weight:bold;width:33.33%\"></td>"
                                         "<td style=\"font-weight:bold;width:33.33%\"></td></tr>"))
      << text;
}

TEST_F(ExportText, HtmlPagesPassAnHtml5Parser) {
  // The parser is an optional Python module. Trying the import first turns a machine without it
  // into a skipped test instead of a failed one.
  if (std::system("/usr/bin/python3 -c 'import html5lib' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "html5lib is not installed";
  }
  Add("/data/R&D <1>/a \"b\" #1.txt", "TXT", kTextKind, 1);
  AddThree();
  SetColumns({flvColName, flvColSize, flvColExt});
  list.ExportFormat().NameAsLink = true;
  list.ExportFormat().OverallHeading = true;
  // Numbers the files, so that the six pages, three levels flat and three grouped, get different
  // names.
  int page = 0;
  for (bool grouped : {false, true}) {
    if (grouped) Group({flvColType, flvColFolder});
    for (int32_t level : {0, 1, 2}) {
      list.ExportFormat().HtmlFormattingLevel = level;
      const std::string path = ::testing::TempDir() + "tally_export_page_" + std::to_string(page++) + ".html";
      // The stream is a temporary that is destroyed at the end of this statement, which flushes
      // and closes the file before the parser opens it. A named stream would have to be closed
      // first. Binary mode keeps the line ends as exported.
      std::ofstream(path, std::ios::binary) << Text(kHTML);
      const std::string command =
          "/usr/bin/python3 -c 'import sys,html5lib; "
          "html5lib.HTMLParser(strict=True).parse(open(sys.argv[1],\"rb\").read())' " + path;
      // In strict mode the parser raises an exception at the first error. Python then exits with a
      // non-zero status, and that is all this check looks at.
      EXPECT_EQ(0, std::system(command.c_str())) << "level " << level << " grouped " << grouped;
      std::remove(path.c_str());
    }
  }
}

// The header announces the size of the table: 3 columns, and 5 rows made up of the captions and
// four files. Totals are switched on but are neither written nor counted.
TEST_F(ExportText, DifTextHoldsTheCaptionRowFirst) {
  Standard();
  Add("/d/say \"hi\"\r\nnow", "", kTextKind, 0);
  const std::string text = Text(kDIF);
  EXPECT_EQ(0u, text.find("TABLE\r\n0,1\r\n\"File List\"\r\nVECTORS\r\n0,3\r\n\"\"\r\nTUPLES\r\n0,5\r\n"));
  EXPECT_NE(std::string::npos,
            text.find("BOT\r\n1,0\r\n\"Name\"\r\n1,0\r\n\"Size\"\r\n1,0\r\n\"Format\"\r\n-1,0\r\n"
                      "BOT\r\n1,0\r\n\"a.txt\"\r\n"));
  // A quote is doubled and a line break becomes a blank.
  EXPECT_NE(std::string::npos, text.find("\"say \"\"hi\"\" now\""));
  // "EOD" must be the last three characters, with no line end after it.
  EXPECT_EQ(text.size() - 3, text.rfind("EOD"));
}

// Heading rows and the empty row between groups are ordinary table rows, so they belong in the
// TUPLES count: 1 caption row + 2 headings + 3 files + 1 empty row = 7. A heading fills the first
// cell and is followed by empty ones.
TEST_F(ExportText, GroupedDifKeepsOneCaptionRowOnTopWithoutGroupCaptions) {
  Standard();
  Group({flvColType});
  list.ExportFormat().GroupColumnHeaders = false;
  std::string text;
  list.GetExportTextDIF(text);
  // Rows: captions, heading, b.jpg, empty, heading, a.txt, c.txt.
  EXPECT_NE(std::string::npos, text.find("TUPLES\r\n0,7\r\n"));
  EXPECT_NE(std::string::npos,
            text.find("BOT\r\n1,0\r\n\"Name\"\r\n1,0\r\n\"Size\"\r\n1,0\r\n\"Format\"\r\n-1,0\r\n"
                      "BOT\r\n1,0\r\n\"Images\"\r\n1,0\r\n\"\"\r\n"));
}

// Qt serves as an independent reference for the encoding, so the exporter's own table of
// characters is compared with it one by one.
TEST_F(ExportText, HtmlLinkAddressesMatchQtFileUrls) {
  std::vector<std::string> paths;
  for (int c = 1; c < 128; ++c) {
    // A slash would divide the name into folder and file. The loop also starts at 1, as a path
    // cannot hold a zero byte.
    if (c == '/') continue;
    paths.push_back(std::string("/d/a") + static_cast<char>(c) + "b");
  }
  paths.push_back("/d/\xC3\xA4\xE2\x82\xAC x");
  for (const std::string& path : paths) Add(path, "", kTextKind, 0);
  SetColumns({flvColName});
  list.ExportFormat().NameAsLink = true;
  const std::string text = Text(kHTML);
  for (const std::string& path : paths) {
    // fromLocalFile takes the path literally, so "%", "#" and "?" in a name are encoded and not
    // read as parts of a URL.
    std::string url = QUrl::fromLocalFile(QString::fromStdString(path))
                          .toString(QUrl::FullyEncoded)
                          .toStdString();
    // Qt leaves "&" bare, while the page holds it escaped. The search goes on behind the sign just
    // written, because "&amp;" begins with "&" itself and would be found again without end.
    for (size_t pos = url.find('&'); pos != std::string::npos; pos = url.find('&', pos + 1)) {
      url.replace(pos, 1, "&amp;");
    }
    EXPECT_NE(std::string::npos, text.find("<a href=\"" + url + "\">")) << url;
  }
}

// Switches the parts of the grouped text off one by one. The top captions are followed by an empty
// line only because headings are on; with headings off, the rows follow directly, as in
// GroupedTxtKeepsTheFillBeforeARightAlignedFirstCaption.
TEST_F(ExportText, GroupedTxtSwitches) {
  Standard();
  Group({flvColExt});
  TFileListViewExportFormatInfo& f = list.ExportFormat();
  // One caption line on top, an empty line before the first heading, no
  // group totals.
  f.GroupColumnHeaders = false;
  f.GroupTotals = false;
  EXPECT_EQ(
      "Name         Size  Format\r\n"
      "-------------------------\r\n"
      "\r\n"
      "JPG\r\n"
      "-------------------------\r\n"
      "b.jpg    2.000 KB  JPG   \r\n"
      "\r\n"
      "TXT\r\n"
      "-------------------------\r\n"
      "a.txt  1,023 Byte  TXT   \r\n"
      "c.txt      5 Byte  TXT   \r\n"
      "\r\n"
      "-------------------------\r\n"
      "3 Files - 3.004 KB",
      Text(kTXT));

  // Totals that have nothing to say: each group keeps its rule, the text
  // ends with the last rule; without captions they do not count for widths.
  f.ColumnHeaders = false;
  // With all captions gone the last column is 3 wide and the rule 5 + 2 + 10 + 2 + 3 = 22. The
  // closing rule has no line end here, unlike in the flat text, which keeps it.
  f.GroupHeadings = false;
  f.GroupTotals = true;
  Totals(false, false);
  f.TotalsDuration = true;
  EXPECT_EQ(
      "b.jpg    2.000 KB  JPG\r\n"
      "----------------------\r\n"
      "\r\n"
      "a.txt  1,023 Byte  TXT\r\n"
      "c.txt      5 Byte  TXT\r\n"
      "----------------------\r\n"
      "\r\n"
      "----------------------",
      Text(kTXT));
}

// Totals without a value behave differently at the two places: a group writes no paragraph after
// its table, while the end of the page still gets one empty paragraph. Level 0 also leaves out the
// column widths that the grouped page has otherwise.
TEST_F(ExportText, GroupedHtmlLevelZeroAndEmptyGroupTotals) {
  Standard();
  Group({flvColExt});
  TFileListViewExportFormatInfo& f = list.ExportFormat();
  f.HtmlFormattingLevel = 0;
  f.GroupHeadings = false;
  Totals(false, false);
  f.TotalsDuration = true;  // no playing times: empty lines
  EXPECT_EQ(
      "<!DOCTYPE HTML>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>File List</title>\r\n"
      "</head><body>\r\n"
      "<table>\r\n"
      "<tr><td>Name</td><td>Size</td><td>Format</td></tr>\r\n"
      "<tr><td>b.jpg</td><td>2.000 KB</td><td>JPG</td></tr>\r\n"
      "</table>\r\n"
      "<table>\r\n"
      "<tr><td>Name</td><td>Size</td><td>Format</td></tr>\r\n"
      "<tr><td>a.txt</td><td>1,023 Byte</td><td>TXT</td></tr>\r\n"
      "<tr><td>c.txt</td><td>5 Byte</td><td>TXT</td></tr>\r\n"
      "</table>\r\n"
      "<p></p>\r\n"
      "</body></html>",
      Text(kHTML));
}

namespace {

// A preview capped at two rows: every kind shows the first two items only,
// and the totals and group sums still count all three.
TEST_F(ExportText, CappedTextsShowTheFirstRowsAndTotalsOfTheWholeList) {
  Standard();
  for (const int32_t kind : {TFileListView::kExportTextTXT, TFileListView::kExportTextCSV,
                             TFileListView::kExportTextHTML, TFileListView::kExportTextDIF}) {
    SCOPED_TRACE(kind);
    std::string capped;
    list.BuildExportText(kind, capped, 2);
    EXPECT_NE(capped.find("a.txt"), std::string::npos);
    EXPECT_NE(capped.find("b.jpg"), std::string::npos);
    EXPECT_EQ(capped.find("c.txt"), std::string::npos);
    std::string whole;
    list.BuildExportText(kind, whole, 100);
    EXPECT_EQ(whole, Text(kind));  // a cap above the row count changes nothing
  }
  std::string txt;
  list.BuildExportText(TFileListView::kExportTextTXT, txt, 2);
  EXPECT_NE(txt.find("3 Files"), std::string::npos) << txt;

  // Grouped by extension (JPG before TXT): the cap ends inside the TXT
  // group, whose sum still covers both of its files.
  Group({flvColExt});
  list.ExportFormat().GroupHeadings = true;
  list.ExportFormat().GroupTotals = true;
  std::string grouped;
  // In group order the rows are b.jpg, a.txt, c.txt, so a cap of 2 shows one file of each group.
  // Only the TXT group has two files, which is why "2 Files" can come from nowhere else.
  list.BuildExportText(TFileListView::kExportTextTXT, grouped, 2);
  EXPECT_NE(grouped.find("b.jpg"), std::string::npos) << grouped;
  EXPECT_NE(grouped.find("a.txt"), std::string::npos) << grouped;
  EXPECT_EQ(grouped.find("c.txt"), std::string::npos) << grouped;
  EXPECT_NE(grouped.find("2 Files"), std::string::npos) << grouped;  // the TXT group
  EXPECT_NE(grouped.find("3 Files"), std::string::npos) << grouped;  // the whole list
  std::string one;
  // A cap of 1 is used up by b.jpg. "TXT" would appear in the next group's heading and its cells,
  // so its absence shows that the whole group is gone.
  list.BuildExportText(TFileListView::kExportTextTXT, one, 1);
  EXPECT_EQ(one.find("TXT"), std::string::npos) << one;  // the group after the cap is left out
}

}  // namespace

// A list long enough that the column widths are measured on several threads
// at once: the widest cells of each column, wherever they lie, set the
// widths of every row.
TEST_F(ExportText, LongListsAreMeasuredAsAWhole) {
  constexpr int32_t kItems = 30000;
  for (int32_t i = 0; i < kItems; ++i) {
    const bool text = i % 3 == 0;
    // Item 29998 is not divisible by 3, so it is a .jpg file and its name has 40 + 4 = 44
    // characters, the width of the first column.
    const std::string name = (i == kItems - 2 ? std::string(40, 'w') : "f" + std::to_string(i));
    const std::string path = "/data/d" + std::to_string(i % 7) + "/" + name + (text ? ".txt" : ".jpg");
    if (text) lines[path] = i;
    Add(path, text ? "TXT" : "JPG", text ? kTextKind : kImageKind, i == 5 ? 123456789012 : i);
  }
  ReadAll();
  SetColumns({flvColName, flvColSize, flvColTextLineCount, flvColFolderLevel, flvColExt});
  Totals(false, false);
  list.ExportFormat().TxtHorizontalLines = false;
  list.ExportFormat().ColumnHeaders = false;
  const std::string text = Text(kTXT);

  std::vector<std::string> rows;
  // Splits at CR LF. The last row has no line end, so the search result is limited to the text
  // size and the step of 2 then ends the loop. A line end after the last row would add an empty
  // row and fail the count below.
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find("\r\n", at), text.size());
    rows.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  // Must stop the test on failure, since the checks below use fixed indices into the rows.
  ASSERT_EQ(rows.size(), static_cast<size_t>(kItems));
  // Every row equally wide; the longest name and the largest size fit.
  for (const std::string& row : rows) ASSERT_EQ(row.size(), rows[0].size()) << row;
  EXPECT_EQ(rows[kItems - 2].rfind(std::string(40, 'w') + ".jpg  ", 0), 0u) << rows[kItems - 2];
  // "f1.jpg" has 6 characters, so 38 blanks fill it up to 44 and the separator adds 2, which makes
  // 40.
  EXPECT_EQ(rows[1].rfind("f1.jpg" + std::string(40, ' '), 0), 0u) << rows[1];
  // 123456789012 / 1024³ is 114.978, so this is the widest size cell, with 10 characters.
  const size_t largest = rows[5].find("114.978 GB");
  ASSERT_NE(largest, std::string::npos) << rows[5];
  // Sizes are right-aligned, so both cells must end in the same place: " 1 Byte" is 7 characters
  // long and "114.978 GB" is 10.
  EXPECT_EQ(rows[1].find(" 1 Byte") + 7, largest + 10) << rows[1] << "\n" << rows[5];
}
