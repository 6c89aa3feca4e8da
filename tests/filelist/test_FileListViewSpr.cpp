// The language binding of the file list, driven by a made-up text table.
#include "filelist/FileListViewSpr.h"

#include "FileListTestUtil.h"
#include "lang/SprResGlobal.h"

#include <gtest/gtest.h>

#include <string>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// Fills the table with "T<id>" and puts English back afterwards.
struct FileListSprTest : ::testing::Test {
  TFileListViewSpr list{TestEnvironment()};

  // The text table is global, so a numbered or empty table left behind would reach tests that
  // expect English.
  void TearDown() override { LoadLanguage(0); }

  // Each text names its own id, so an expectation such as "T190" states directly which table entry
  // a caption must come from. The ids run from 0 to 965; the count is set before the texts are
  // stored.
  static void FillNumberedTable() {
    constexpr int32_t kCount = 966;
    SetLanguageTextCount(kCount);
    for (int32_t id = 0; id < kCount; ++id) SetLanguageText(id, "T" + std::to_string(id));
  }
  // Looks the column up by kind, and the result is used as an index unchecked, so the kind must be
  // one the list has.
  std::string Caption(TFileListViewColumnType AKind) {
    return list.ColumnInfos()[static_cast<size_t>(list.FindColumnInfo(AKind, 0, false))].Caption;
  }
  // Export formats are indexed by the kind itself, with no lookup.
  std::string ExportCaption(TFileListViewColumnType AKind) const {
    return list.ExportFormat().ColumnFormats[static_cast<size_t>(AKind)].Caption;
  }
};

TEST_F(FileListSprTest, SetLanguageCopiesTheTexts) {
  TFileListView::TFileListViewPopUpCustomItemRec own, bound;
  own.Caption = "Mine";
  // Only this entry is tied to a text id. The other has just a caption, which the language switch
  // must leave alone.
  bound.TextID = 27;
  list.PopupCustomItems() = {own, bound};
  // Switched on before the language is set, so that there is a popup whose texts can be checked at
  // the end.
  list.SetShowStandardPopUpMenu(true);
  RecordingPort port;
  list.SetViewPort(&port);
  FillNumberedTable();
  list.SetLanguage();
  // The port is a local and goes away before the fixture's list, so it is detached here.
  list.SetViewPort(nullptr);

  EXPECT_EQ("T190", Caption(flvColName));
  // Some captions join two table texts, while abbreviations such as MD5 stay fixed whatever the
  // table holds.
  EXPECT_EQ("T10 T309", Caption(flvColFileCountDirect));
  EXPECT_EQ("MD5", Caption(flvColCheckSumMD5));
  EXPECT_EQ("BOM", Caption(flvColTextBOM));
  EXPECT_EQ("FPS", Caption(flvColVideoFPS));
  EXPECT_EQ("T193", ExportCaption(flvColSize));
  EXPECT_EQ("SHA512", ExportCaption(flvColCheckSumSHA2_512));
  EXPECT_EQ("T147", list.StrRes().Yes);
  EXPECT_EQ("T206", list.FileListTitle());
  EXPECT_EQ("T599", list.StrRes().ReaderCaptions[flvReaderAudio]);
  EXPECT_EQ("T500", list.FileExtensionFilter().StrAllFiles());
  EXPECT_EQ("T187", list.GetStatusText(0));
  EXPECT_EQ("T7 - T116", list.GetStatusText(5));
  EXPECT_EQ("T7 - T113", list.GetStatusText(10));
  EXPECT_EQ("Mine", list.PopupCustomItems()[0].Caption);
  EXPECT_EQ("T27", list.PopupCustomItems()[1].Caption);
  EXPECT_EQ("T189", list.GetColumnTypeGroupName(flvColCombinedWidth));
  EXPECT_EQ("T479 T262", list.GetColumnTypeGroupName(flvColTextLineCount));
  EXPECT_EQ("T557", list.GetColumnTypeGroupName(flvColCustomStr));
  // The header is rebuilt once, captions only, after every caption is in.
  EXPECT_EQ((std::vector<std::string>{"rebuild 1 0 0"}), port.calls);
  // The popup follows the new texts.
  ASSERT_NE(nullptr, list.StandardPopupMenu());
  bool found = false;
  for (const auto& entry : *list.StandardPopupMenu()) found |= entry.Caption == "T27";
  EXPECT_TRUE(found);
}

TEST_F(FileListSprTest, DotsAreRemovedFromTheFileNotFoundStatus) {
  LoadLanguage(0);
  list.SetLanguage();
  // The first part is read from the English table, the second is spelled out without dots to show
  // that they were taken off.
  EXPECT_EQ(Text(7) + " - " + "File not found", list.GetStatusText(5));
  EXPECT_EQ("File Name", list.GetColumnTypeGroupName(flvColName));
}

TEST_F(FileListSprTest, AnEmptyTableChangesNothing) {
  SetLanguageTextCount(0);
  // Captions and texts are saved before the call and compared after it: with no entries in the
  // table, SetLanguage must not blank them.
  const std::string name = Caption(flvColName);
  const std::string yes = list.StrRes().Yes;
  const TStrArray status = list.StatusTexts();
  const std::string exportSize = ExportCaption(flvColSize);
  list.SetLanguage();
  EXPECT_EQ(name, Caption(flvColName));
  EXPECT_EQ(yes, list.StrRes().Yes);
  EXPECT_EQ(status, list.StatusTexts());
  EXPECT_EQ(exportSize, ExportCaption(flvColSize));
  EXPECT_EQ("", list.FileListTitle());
}

TEST_F(FileListSprTest, AUserHeaderSurvivesALanguageSwitch) {
  // A header set from the settings is marked as such, and SetLanguage skips it while still
  // translating the Name column.
  list.SetExportColumnCaptionFromSettings(flvColSize, "Bytes");
  FillNumberedTable();
  list.SetLanguage();
  EXPECT_EQ("Bytes", ExportCaption(flvColSize));
  EXPECT_EQ("T190", ExportCaption(flvColName));
  EXPECT_TRUE(list.ExportColumnCaptionFromSettings(flvColSize));
  // Clearing the marks hands the header back to the language; the next SetLanguage then replaces
  // "Bytes".
  list.ClearExportColumnCaptionsFromSettings();
  list.SetLanguage();
  EXPECT_EQ("T193", ExportCaption(flvColSize));
}

TEST(FileListGroupCaption, ThePlainListAnswersNotImplemented) {
  // Uses the base list without the language binding, which has no group names of its own to offer.
  TFileListView plain(TestEnvironment());
  EXPECT_EQ("NOT IMPLEMENTED", plain.GetColumnTypeGroupName(flvColName));
}

}  // namespace
