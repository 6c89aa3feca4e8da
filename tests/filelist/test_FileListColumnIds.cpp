/*
 * Checks the conversion of a column kind and its custom number into a text id and back. One test
 * sends the kinds through both directions and collects the ids to find duplicates. The other two
 * hold fixed tables, one for the exact spellings and one for what the parser accepts and what it
 * leaves in its outputs on failure.
 */
#include "filelist/FileListColumnIds.h"

#include <gtest/gtest.h>

#include <set>

using namespace tally;

TEST(FileListColumnIds, EveryKindRoundTrips) {
  std::set<std::string> ids;
  // Relies on the kinds being numbered without gaps between these two; a kind added after the last
  // one is not covered until the bound moves.
  for (int32_t kind = flvColName; kind <= flvColCustomDynamicContent; ++kind) {
    const auto type = static_cast<TFileListViewColumnType>(kind);
    for (int32_t custom : {0, 3, -1}) {
      // Built-in kinds drop the number from their id, so only 0 can come back.
      if (!IsCustomColumnKind(kind) && custom != 0) continue;
      const std::string id = ColumnTypeToId(type, custom);
      ASSERT_NE("unknown", id) << kind;
      // Neither start value is an expected result, so an output left unwritten fails the
      // comparison.
      TFileListViewColumnType back = flvColMax;
      int32_t backCustom = 99;
      EXPECT_TRUE(ColumnIdToType(id, back, backCustom)) << id;
      EXPECT_EQ(type, back) << id;
      EXPECT_EQ(custom, backCustom) << id;
      EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
    }
  }
  // 69 built-in kinds with one id each, plus 3 custom kinds with 3 numbers each, make 78.
  EXPECT_EQ(69u + 3u * 3u, ids.size());
}

TEST(FileListColumnIds, StoredSpellings) {
  // Settings files hold these; a changed spelling loses the user's columns.
  const struct {
    TFileListViewColumnType kind;
    int32_t custom;
    const char* id;
  } cases[] = {
      {flvColName, 0, "name"},
      {flvColName, 7, "name"},  // built-in kinds ignore the number
      {flvColFileCountDirect, 0, "filecount_direct"},
      {flvColTextEncodingWithBOM, 0, "text_encodingwithbom"},
      {flvColImageImgCount, 0, "image_imgcount"},
      {flvColAudioSampleRate, 0, "audio_samplerate"},
      {flvColDocumentPageCount, 0, "document_pagecount"},
      {flvColCheckSumSHA2_224, 0, "checksum_sha224"},
      {flvColCheckSumSHA2_512, 0, "checksum_sha512"},
      {flvColCombinedAspectRatio, 0, "combined_aspectratio"},
      {flvColStatus, 0, "status"},
      {flvColCustomStr, 3, "str3"},
      {flvColCustomInt, 12, "int12"},
      {flvColCustomDynamicContent, -1, "dyn-1"},
      {flvColNone, 0, "unknown"},
      {flvColMax, 0, "unknown"},
      {static_cast<TFileListViewColumnType>(-4), 0, "unknown"},
      {static_cast<TFileListViewColumnType>(500), 0, "unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.id, ColumnTypeToId(c.kind, c.custom)) << c.kind;
  }
}

TEST(FileListColumnIds, ParsingIds) {
  const struct {
    const char* id;
    bool ok;
    TFileListViewColumnType kind;
    int32_t custom;
  } cases[] = {
      {"size", true, flvColSize, 0},
      {"Name", false, flvColNone, 0},  // case-sensitive
      {" name", false, flvColNone, 0},
      {"int12", true, flvColCustomInt, 12},
      {"str+5", true, flvColCustomStr, 5},
      {"dyn-1", true, flvColCustomDynamicContent, -1},
      {"str", false, flvColNone, 0},            // no number
      {"strx", false, flvColNone, 0},           // not a number
      {"str 1", false, flvColNone, 0},
      {"int99999999999", false, flvColNone, 0},  // beyond 32 bits
      {"abc12", false, flvColNone, 12},         // unknown prefix keeps the number
      {"unknown", false, flvColNone, 0},
      {"", false, flvColNone, 0},
  };
  for (const auto& c : cases) {
    TFileListViewColumnType kind = flvColMax;
    // On failure the number is reset to 0, except after an unknown prefix with a readable number:
    // "abc12" leaves 12.
    int32_t custom = 77;
    EXPECT_EQ(c.ok, ColumnIdToType(c.id, kind, custom)) << c.id;
    EXPECT_EQ(c.kind, kind) << c.id;
    EXPECT_EQ(c.custom, custom) << c.id;
  }
}
