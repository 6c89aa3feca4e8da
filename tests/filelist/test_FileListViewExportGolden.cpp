// Every output of one list, byte for byte, against files written by an
// earlier build (which held the whole table and text in memory): the text
// kinds (also capped for previews), the text files saved as the rows are
// formatted, DIF, XLSX and ODS, flat and grouped in five option sets. The list holds
// what the writers must get right: non-ASCII names, quotes, separators,
// ampersands and angle brackets, line breaks and tabs inside cell texts,
// empty group keys, sizes in every unit.
//
// The ZIP packages carry the time they were written; it is zeroed on both
// sides before comparing. TALLY_WRITE_GOLDEN=1 writes the expected files
// anew (into the source tree) instead of comparing.
#include "FileListExportFixture.h"
#include "core/QKLTextFiles.h"

#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace tally;
using namespace tally::filelisttest;

namespace {

const std::string kGoldenDir = std::string(TALLY_FIXTURES_DIR) + "/export-golden/";

bool WritingGolden() {
  const char* v = std::getenv("TALLY_WRITE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

std::string ReadBytes(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t U32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
uint16_t U16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

// The archive with the DOS time and date of every local and central header
// set to zero; "" when the archive cannot be walked.
std::string WithoutZipTimes(std::string zip) {
  size_t at = 0;
  while (at + 30 <= zip.size() && U32(zip, at) == 0x04034b50) {
    for (size_t k = 10; k < 14; ++k) zip[at + k] = 0;
    at += 30 + U32(zip, at + 18) + U16(zip, at + 26) + U16(zip, at + 28);
  }
  while (at + 46 <= zip.size() && U32(zip, at) == 0x02014b50) {
    for (size_t k = 12; k < 16; ++k) zip[at + k] = 0;
    at += 46 + U16(zip, at + 28) + U16(zip, at + 30) + U16(zip, at + 32);
  }
  if (at + 22 > zip.size() || U32(zip, at) != 0x06054b50) return {};
  return zip;
}

class ExportGolden : public ExportFixture {
 protected:
  void SetUp() override {
    // Tag texts hold what file names cannot: line breaks, tabs, quotes.
    list.InfoReaders().Audio = [this] {
      return std::make_unique<LambdaReader<TFileListViewAudioInfo>>(
          [this](const std::string& APath, TFileListViewAudioInfo& AInfo) {
            static const char* const kTitles[] = {"Line one\r\nLine two", "Tab\there \"quoted\"", "",
                                                  "Only LF\nhere"};
            AInfo.Title = kTitles[APath.size() % 4];
            const auto it = seconds.find(APath);
            if (it != seconds.end()) AInfo.Duration = it->second;
          });
    };
    const auto add = [this](const std::string& APath, const std::string& AExt, int32_t AKind, int64_t ASize,
                            double ADate) {
      const int32_t index = Add(APath, AExt, AKind, ASize);
      list.Item(index)->Date = ADate;
    };
    lines["/data/docs/a.txt"] = 10;
    lines["/data/docs/Übersicht \"neu\".txt"] = 3;
    lines["/data/pics/c.txt"] = 1;
    seconds["/data/music/one; two.mp3"] = 201.4;
    seconds["/data/music/Ärger & <Co>.mp3"] = 3599.5;
    seconds["/data/music/日本語/歌.mp3"] = 59.94;
    add("/data/docs/a.txt", "TXT", kTextKind, 1023, 45000.25);
    add("/data/pics/b.jpg", "JPG", kImageKind, 2048, 45001.5);
    add("/data/docs/Übersicht \"neu\".txt", "TXT", kTextKind, 1048576, 44000.0);
    add("/data/music/one; two.mp3", "MP3", kAudioKind, 5LL * 1024 * 1024 * 1024, 45123.999);
    add("/data/music/Ärger & <Co>.mp3", "MP3", kAudioKind, 1536, 0);
    add("/data/pics/c.txt", "TXT", kTextKind, 5, 45010.75);
    add("/data/music/日本語/歌.mp3", "MP3", kAudioKind, 3LL * 1024 * 1024 * 1024 * 1024, 40000.1);
    add("/data/pics/noext", "", kImageKind, 0, 45002.0);
    add("/data/pics/.hidden", "HIDDEN", kImageKind, 999, 45003.0);
    add("/data/docs/comma,name.txt", "TXT", kTextKind, 123456789, 45004.0);
    add("/x.mp3", "MP3", kAudioKind, 77, 45005.0);
    ReadAll();
    SetColumns({flvColNumbering, flvColName, flvColExt, flvColType, flvColSize, flvColDate, flvColPath,
                flvColFolder, flvColAudioTitle, flvColAudioDuration, flvColTextLineCount});
    TFileListViewExportFormatInfo& f = list.ExportFormat();
    f.ColumnFormats[flvColSize].Alignment = taRightJustify;
    f.ColumnFormats[flvColExt].Alignment = taCenter;
    f.ColumnFormats[flvColNumbering].Alignment = taRightJustify;
    ASSERT_TRUE(dir.isValid());
  }

  // The option sets; each changes the list's options from the defaults.
  void Options(int ACase) {
    TFileListViewExportFormatInfo& f = list.ExportFormat();
    list.SetExportGrouping(false);
    switch (ACase) {
      case 0:  // flat, defaults, totals of count and size
        Totals(true, true);
        break;
      case 1:  // flat, no captions, heading, links, forced quotes, level 1
        Totals(true, true, true);
        f.ColumnHeaders = false;
        f.OverallHeading = true;
        f.OverallHeadingText = "All <files> & \"more\"";
        f.NameAsLink = true;
        f.CsvQuoteOnlyIfNecessary = false;
        f.CsvFieldSeparator = "%TAB%";
        f.HtmlFormattingLevel = 1;
        f.TxtFillCharacter = "·-";
        f.TxtVerticalSeparator = " | ";
        f.TxtHorizontalSeparator = "=~";
        break;
      case 2:  // grouped by kind and folder, ascending, every group part on
        Totals(true, true, true);
        f.ColumnHeaders = true;
        f.GroupHeadings = true;
        f.GroupColumnHeaders = true;
        f.GroupTotals = true;
        f.HtmlFormattingLevel = 2;
        Group({flvColType, flvColFolder}, 0);
        break;
      case 3:  // grouped by title (empty keys) and extension, first appearance
        Totals(false, false);
        f.ColumnHeaders = true;
        f.GroupHeadings = false;
        f.GroupColumnHeaders = false;
        f.GroupTotals = false;
        f.CsvQuoteCharacter = "";
        f.HtmlFormattingLevel = 0;
        f.NameAsLink = true;
        f.TxtHorizontalLines = false;
        Group({flvColAudioTitle, flvColExt}, 2);
        break;
      case 4:  // grouped descending by extension, headings and captions per group
        Totals(true, false);
        f.ColumnHeaders = false;
        f.GroupHeadings = true;
        f.GroupColumnHeaders = true;
        f.GroupTotals = true;
        f.HtmlFormattingLevel = 1;
        Group({flvColExt}, 1);
        break;
    }
  }

  // Compares AGot with the expected file, or writes it.
  void Check(const std::string& AName, const std::string& AGot) {
    const std::string path = kGoldenDir + AName;
    if (WritingGolden()) {
      std::ofstream(path, std::ios::binary) << AGot;
      return;
    }
    const std::string want = ReadBytes(path);
    ASSERT_FALSE(want.empty()) << "missing " << path;
    EXPECT_TRUE(want == AGot) << AName << ": " << AGot.size() << " bytes, expected " << want.size();
  }

  std::string Out(const std::string& AName) const { return dir.path().toStdString() + "/" + AName; }

  // Every output of the current options under the names "<case>.<kind>".
  void CheckAll(int ACase) {
    const std::string c = std::to_string(ACase);
    const struct {
      int32_t Kind;
      const char* Ext;
    } kinds[] = {{TFileListView::kExportTextTXT, "txt"},
                 {TFileListView::kExportTextCSV, "csv"},
                 {TFileListView::kExportTextHTML, "html"},
                 {TFileListView::kExportTextDIF, "dif"}};
    for (const auto& k : kinds) {
      std::string text = "stale";
      list.BuildExportText(k.Kind, text);
      Check(c + "." + k.Ext, text);
      list.BuildExportText(k.Kind, text, 4);
      Check(c + ".cap4." + k.Ext, text);
      if (WritingGolden()) continue;
      int error = -1;
      ASSERT_TRUE(list.SaveExportText(k.Kind, Out("t.text"), kCodeUTF8, false, &error));
      EXPECT_EQ(0, error);
      Check(c + "." + k.Ext, ReadBytes(Out("t.text")));
    }
    std::string clip;
    list.GetClipboardText(clip);
    Check(c + ".clip", clip);
    TStrArray2D table;
    list.GetExportTable(true, table, true);
    std::string flat;
    for (const TStrArray& row : table) {
      for (const std::string& cell : row) flat += cell + "\x1F";
      flat += "\x1E\n";
    }
    Check(c + ".table", flat);

    int error = -1;
    ASSERT_TRUE(list.SaveAsDIF(Out("t.dif"), &error));
    EXPECT_EQ(0, error);
    Check(c + ".file.dif", ReadBytes(Out("t.dif")));
    ASSERT_TRUE(list.SaveAsXLSX(Out("t.xlsx")));
    Check(c + ".xlsx", WithoutZipTimes(ReadBytes(Out("t.xlsx"))));
    ASSERT_TRUE(list.SaveAsODS(Out("t.ods")));
    Check(c + ".ods", WithoutZipTimes(ReadBytes(Out("t.ods"))));
  }

  QTemporaryDir dir;
};

}  // namespace

TEST_F(ExportGolden, EveryOutputOfFiveOptionSets) {
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    Options(c);
    CheckAll(c);
  }
}

// A list large enough for the streamed texts to go out in many pieces: they
// join to the text built whole, in every kind, flat and grouped, and no
// piece holds more than a small part of it.
TEST_F(ExportGolden, StreamedPiecesJoinToTheWholeText) {
  for (int i = 0; i < 4000; ++i) {
    Add("/data/many/folder" + std::to_string(i % 7) + "/" + std::string(30 + i % 40, 'n') + std::to_string(i) + ".txt",
        "TXT", kTextKind, i * 1000);
  }
  ReadAll();
  for (int c : {0, 2, 3, 4}) {
    Options(c);
    for (int32_t kind : {TFileListView::kExportTextTXT, TFileListView::kExportTextCSV,
                         TFileListView::kExportTextHTML, TFileListView::kExportTextDIF}) {
      SCOPED_TRACE(std::to_string(c) + " kind " + std::to_string(kind));
      std::string whole;
      list.BuildExportText(kind, whole);
      std::string joined;
      size_t pieces = 0, largest = 0;
      ASSERT_TRUE(list.WriteExportText(kind, [&](std::string_view APiece) {
        joined += APiece;
        ++pieces;
        largest = std::max(largest, APiece.size());
        return true;
      }));
      EXPECT_TRUE(whole == joined) << whole.size() << " against " << joined.size();
      EXPECT_GT(pieces, 2u);
      EXPECT_LT(largest, 300u * 1024) << whole.size();
      // A sink that refuses stops the output.
      size_t calls = 0;
      EXPECT_FALSE(list.WriteExportText(kind, [&](std::string_view) { return ++calls < 2; }));
      EXPECT_EQ(2u, calls);
    }
  }
}

// A failed text save keeps the old file and tells why.
TEST_F(ExportGolden, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  Options(0);
  const std::string link = Out("link.txt");
  ASSERT_EQ(0, ::symlink((dir.path().toStdString() + "/gone/list.txt").c_str(), link.c_str()));
  int error = 0;
  EXPECT_FALSE(list.SaveExportText(TFileListView::kExportTextCSV, link, kCodeUTF8, false, &error));
  EXPECT_EQ(ENOENT, error);
  EXPECT_FALSE(list.SaveAsXLSX(link, &error));
  EXPECT_EQ(ENOENT, error);
  EXPECT_FALSE(list.SaveAsDIF(link, &error));
  EXPECT_EQ(ENOENT, error);
}
