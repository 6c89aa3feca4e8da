/*
 * Sets up a list whose text and audio readers answer from two in-memory maps, so export tests need
 * no real files. A test fills the maps and adds items, then calls ReadAll to turn map entries into
 * records. Columns, totals and grouping are chosen on the list before Text builds the output.
 */
#pragma once
// A small list for the export tests: three files in two folders, of two
// kinds, two with text statistics and one with a playing time, with English
// words for the totals lines and the kind names, and the number format
// pinned to "." and ",".

#include "FileListReaderTestUtil.h"
#include "FileListTestUtil.h"
#include "core/QKLNumberFormat.h"
#include "filelist/FileListReaderDispatch.h"
#include "filelist/FileListView.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace tally::filelisttest {

constexpr int32_t kTextKind = 1;
constexpr int32_t kImageKind = 2;
constexpr int32_t kAudioKind = 3;

class ExportFixture : public ::testing::Test {
 protected:
  ExportFixture() : list(TestEnvironment()) {
    // The format is global state; saved took the previous one before this body ran, and the
    // destructor puts it back for later tests.
    SetNumberFormat(NumberFormat{".", ","});
    TFileListViewStrRes& s = list.StrRes();
    s.File = "File";
    s.Files = "Files";
    s.Line = "Line";
    s.Lines = "Lines";
    s.FileListTitle = "File List";
    s.CategoryNames[kTextKind] = "Text";
    s.CategoryNamesPlural[kTextKind] = "Texts";
    s.CategoryNames[kImageKind] = "Image";
    s.CategoryNamesPlural[kImageKind] = "Images";
    s.CategoryNames[kAudioKind] = "Song";
    s.CategoryNamesPlural[kAudioKind] = "Songs";
    // ReadAll does not wait and the maps have no lock, so the fixture relies on reading being
    // finished when the start calls return.
    list.SetReaderDispatcher(std::make_shared<TFileListInlineDispatcher>());
    list.InfoReaders().Text = [this] {
      return std::make_unique<LambdaReader<TFileListViewTextInfo>>(
          [this](const std::string& APath, TFileListViewTextInfo& AInfo) {
            const auto it = lines.find(APath);
            // A path missing from the map leaves the record as it was handed in.
            if (it == lines.end()) return;
            AInfo.LineCount = it->second;
            // Derived from the line count: 10 lines give 100 characters and 20 words.
            AInfo.CharCount = it->second * 10;
            AInfo.WordCount = it->second * 2;
          });
    };
    list.InfoReaders().Audio = [this] {
      return std::make_unique<LambdaReader<TFileListViewAudioInfo>>(
          [this](const std::string& APath, TFileListViewAudioInfo& AInfo) {
            const auto it = seconds.find(APath);
            if (it != seconds.end()) AInfo.Duration = it->second;
          });
    };
  }
  ~ExportFixture() override { SetNumberFormat(saved); }

  int32_t Add(const std::string& APath, const std::string& AExt, int32_t AKind, int64_t ASize) {
    TFileListViewItem item = MakeReaderItem(APath, AKind, AExt, ASize);
    item.PathLength = static_cast<int32_t>(item.FullPath.size());
    // The record is appended first because the item stores its index; other kinds keep their
    // initial index.
    if (AKind == kAudioKind) item.AudioInfoIndex = list.AppendAudioInfo(APath);
    return list.AppendItem(std::move(item));
  }

  // a.txt (10 lines), b.jpg and c.txt (1 line) in two folders.
  void AddThree() {
    // The maps must be filled before ReadAll. Totals over the three files are 11 lines and a size
    // of 3076.
    lines["/data/docs/a.txt"] = 10;
    lines["/data/pics/c.txt"] = 1;
    Add("/data/docs/a.txt", "TXT", kTextKind, 1023);
    Add("/data/pics/b.jpg", "JPG", kImageKind, 2048);
    Add("/data/pics/c.txt", "TXT", kTextKind, 5);
    ReadAll();
  }

  // Fills the text and audio records (every item gets a text record; the
  // files without statistics keep 0).
  void ReadAll() {
    list.StartTextReader(true);
    list.StartAudioReader(true);
  }

  void SetColumns(std::initializer_list<TFileListViewColumnType> AKinds) {
    TFileListViewColumnTypeIndexRecArr columns;
    for (TFileListViewColumnType kind : AKinds) columns.push_back({kind, 0});
    list.SetExportColumns(columns);
  }

  void Totals(bool ACount, bool ASize, bool ALines = false) {
    // Sets all six flags, so nothing carries over from an earlier call; characters, words and
    // duration stay off.
    TFileListViewExportFormatInfo& f = list.ExportFormat();
    f.TotalsCount = ACount;
    f.TotalsSize = ASize;
    f.TotalsLineCount = ALines;
    f.TotalsCharCount = false;
    f.TotalsWordCount = false;
    f.TotalsDuration = false;
  }

  void Group(std::initializer_list<TFileListViewColumnType> AKinds, int32_t AOrder = 0) {
    list.SetExportGroupColumnTypes(AKinds);
    list.SetExportGrouping(true);
    list.SetExportGroupOrder(AOrder);
  }

  std::string Text(int32_t AKind) const {
    // Starts non-empty so that an export which appends to the text or leaves it untouched shows up
    // in the comparison.
    std::string text = "stale";
    list.BuildExportText(AKind, text);
    return text;
  }

  NumberFormat saved = GetNumberFormat();
  std::map<std::string, int32_t> lines;
  std::map<std::string, double> seconds;
  // Declared last and so destroyed first, while the maps its readers reach through this still
  // exist.
  TFileListView list;
};

}  // namespace tally::filelisttest
