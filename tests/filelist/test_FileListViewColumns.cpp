// The column registry of the file list: descriptions, shown columns,
// layouts and header widths.
#include "filelist/FileListView.h"

#include "FileListTestUtil.h"

#include <gtest/gtest.h>

using namespace tally;
using namespace tally::filelisttest;

namespace {

// Registers a customizable custom text column and returns its index.
int32_t AddCustom(TFileListView& list, int32_t custom, const char* caption, bool visible) {
  // Width and ID are derived from the custom index, so each column can be recognised by its
  // numbers: custom index 2 gives width 52 and ID 102.
  return list.AddColumnInfo(flvColCustomStr, custom, caption, 50 + custom, 100 + custom,
                            taLeftJustify, flvEditText, flvFormatDefault, {"a", "b"}, true, visible);
}

// Attaches a port that records header requests as text, such as "rebuild 1 0 0", where the digits
// are the three arguments of RebuildColumns in order. Tests also set its headerWidths to play the
// part of a header that the user has resized.
class FileListViewColumns : public ::testing::Test {
 protected:
  void SetUp() override { list.SetViewPort(&port); }
  // The port is declared after the list and so destroyed before it. Detaching it here keeps the
  // list from holding a pointer to a dead port.
  void TearDown() override { list.SetViewPort(nullptr); }

  TFileListView list{TestEnvironment()};
  RecordingPort port;
};

}  // namespace

TEST_F(FileListViewColumns, FindAndRegisterDescriptions) {
  EXPECT_EQ(1, list.FindColumnInfo(flvColSize, 0, false));
  // The key is the pair of type and custom index, so the size column is not found under custom
  // index 1.
  EXPECT_EQ(-1, list.FindColumnInfo(flvColSize, 1, false));
  EXPECT_EQ(-1, list.FindColumnInfo(flvColCustomInt, 0, false));

  // An appended description carries its key, so the next lookup finds it.
  const int32_t appended = list.FindColumnInfo(flvColCustomInt, 4, true);
  // A new list has 69 built-in descriptions at 0 to 68, so the first added one gets index 69.
  // Passing true makes the lookup append when nothing is found.
  EXPECT_EQ(69, appended);
  EXPECT_EQ(appended, list.FindColumnInfo(flvColCustomInt, 4, true));
  EXPECT_EQ(70u, list.ColumnInfos().size());
  const TFileListViewColumnInfo& empty = list.ColumnInfos()[69];
  EXPECT_EQ(flvColCustomInt, empty.ColumnType);
  EXPECT_EQ(4, empty.CustomIndex);
  EXPECT_EQ("", empty.Caption);
  EXPECT_EQ(0, empty.Width);

  // Registering an existing pair updates it in place.
  const int32_t tag = AddCustom(list, 2, "Tag", true);
  EXPECT_EQ(70, tag);
  const TFileListViewColumnInfo& info = list.ColumnInfos()[70];
  EXPECT_EQ("Tag", info.Caption);
  EXPECT_EQ(52, info.Width);
  EXPECT_EQ(52, info.DefaultWidth);
  EXPECT_EQ(102, info.ID);
  EXPECT_TRUE(info.Visible);
  EXPECT_TRUE(info.DefaultVisible);
  EXPECT_TRUE(info.Customizable);
  EXPECT_EQ(flvEditText, info.EditType);
  EXPECT_EQ((TStrArray{"a", "b"}), info.DropDownItems);
  EXPECT_EQ(70, info.DefaultPosition);
  // The pair exists, so its index 1 is returned and the number of descriptions stays at 71.
  // Caption, alignment and the other given values are replaced.
  EXPECT_EQ(1, list.AddColumnInfo(flvColSize, 0, "Bytes", 77, 9, taCenter, flvEditNone,
                                  flvFormatBytesToBestUnit, {}, true, false));
  EXPECT_EQ(71u, list.ColumnInfos().size());
  EXPECT_EQ("Bytes", list.ColumnInfos()[1].Caption);
  EXPECT_EQ(taCenter, list.ColumnInfos()[1].Alignment);
  EXPECT_EQ(1, list.ColumnInfos()[1].DefaultPosition);  // an existing description keeps it

  // Both -1 and 71, one past the last description, are refused.
  EXPECT_FALSE(list.UpdateColumnInfo(-1, "x", 1, 0, taLeftJustify, flvEditNone, flvFormatDefault,
                                     {}, false, false));
  EXPECT_FALSE(list.UpdateColumnInfo(71, "x", 1, 0, taLeftJustify, flvEditNone, flvFormatDefault,
                                     {}, false, false));
  // An update replaces the whole description: the empty option list clears "a" and "b", and the
  // column stops being customizable.
  EXPECT_TRUE(list.UpdateColumnInfo(70, "Label", 33, 1, taRightJustify, flvEditNone,
                                    flvFormatDefault, {}, false, false));
  EXPECT_TRUE(list.ColumnInfos()[70].DropDownItems.empty());
  EXPECT_FALSE(list.ColumnInfos()[70].Customizable);
}

TEST_F(FileListViewColumns, ChoosingShownColumns) {
  // flvColNone is skipped and leaves no gap between the columns around it. The whole choice causes
  // one header rebuild.
  list.SetVisibleColumns(flvColPath, flvColNone, flvColSize);
  EXPECT_EQ((std::vector<TFileListViewColumnType>{flvColPath, flvColSize}), VisibleKinds(list));
  EXPECT_EQ((std::vector<std::string>{"rebuild 1 1 1"}), port.calls);

  // Reordering keeps every stored width.
  port.headerWidths = {310, 111};
  // The header shows path and then size, so 310 is stored for the path and 111 for the size.
  // Widths belong to the descriptions, which is why they follow their columns when the order is
  // swapped below.
  list.StoreColumnWidths();
  list.SetColumnsByTypeAndId({{flvColSize, 0}, {flvColPath, 0}});
  EXPECT_EQ((std::vector<TFileListViewColumnType>{flvColSize, flvColPath}), VisibleKinds(list));
  EXPECT_EQ(111, list.ColumnInfos()[1].Width);
  EXPECT_EQ(310, list.ColumnInfos()[5].Width);
  // Auto sizing is off, so the client width of 1000 has no influence.
  EXPECT_EQ((TIntArray{111, 310}), list.HeaderColumnWidths(1000));

  // A pair without a description gets one.
  list.SetColumnsByTypeAndId({{flvColCustomDynamicContent, 7}, {flvColName, 0}});
  EXPECT_EQ(70u, list.ColumnInfos().size());
  TFileListViewColumnType kind = flvColNone;
  // A value that no column uses, so the checks below prove that the call really writes its output.
  int32_t custom = -5;
  EXPECT_TRUE(list.GetVisibleColumnKind(0, kind, custom));
  EXPECT_EQ(flvColCustomDynamicContent, kind);
  EXPECT_EQ(7, custom);
  EXPECT_TRUE(list.GetVisibleColumnKind(1, kind, custom));
  EXPECT_EQ(flvColName, kind);
  EXPECT_EQ(0, custom);
  // Position 2 is just past the two shown columns. A failed call resets both outputs, so the kind
  // left by the previous call does not survive.
  for (int32_t beyond : {2, -1}) {
    EXPECT_FALSE(list.GetVisibleColumnKind(beyond, kind, custom));
    EXPECT_EQ(flvColNone, kind);
    EXPECT_EQ(0, custom);
  }
  EXPECT_TRUE(list.IsColumnTypeVisible(flvColCustomDynamicContent));
  EXPECT_FALSE(list.IsColumnTypeVisible(flvColSize));
}

TEST_F(FileListViewColumns, StoringWidthsTakesOnlyExistingHeaderColumns) {
  port.headerWidths = {10, 20};  // fewer header columns than shown ones
  list.StoreColumnWidths();
  // Header widths are matched by shown position and not by description index: the second header
  // column is the date, whose description sits at index 2.
  EXPECT_EQ(10, list.ColumnInfos()[0].Width);  // Name
  EXPECT_EQ(20, list.ColumnInfos()[2].Width);  // Date
  EXPECT_EQ(100, list.ColumnInfos()[1].Width); // Size untouched
  list.SetViewPort(nullptr);
  list.StoreColumnWidths();  // without a view nothing changes
  EXPECT_EQ(10, list.ColumnInfos()[0].Width);
}

TEST_F(FileListViewColumns, Layouts) {
  const int32_t a = AddCustom(list, 1, "A", true);
  const int32_t b = AddCustom(list, 2, "B", false);
  const int32_t c = AddCustom(list, 3, "C", true);
  // Only the customizable columns appear in a layout; the built-in ones are left out. Hidden
  // columns are listed too, with false.
  EXPECT_EQ((TFileListViewColumnVisInfoArray{{a, true}, {b, false}, {c, true}}),
            list.GetDefaultColumnLayout());
  EXPECT_EQ(list.GetDefaultColumnLayout(), list.GetColumnLayout());

  // Drops the calls recorded so far, so that the next check covers SetColumnLayout alone.
  port.calls.clear();
  // The first argument decides whether the header is rebuilt: false leaves the port untouched
  // here, and true causes one rebuild further down.
  list.SetColumnLayout(false, false, {{c, true}, {a, false}, {b, true}});
  EXPECT_TRUE(port.calls.empty());
  // The order keeps the hidden column a, while the shown columns contain only c and b.
  EXPECT_EQ((TIntArray{c, a, b}), list.ColumnOrder());
  EXPECT_EQ((TIntArray{c, b}), list.VisibleColumns());
  EXPECT_EQ((TFileListViewColumnVisInfoArray{{c, true}, {a, false}, {b, true}}),
            list.GetColumnLayout());
  // The default layout is untouched by an applied one.
  EXPECT_EQ((TFileListViewColumnVisInfoArray{{a, true}, {b, false}, {c, true}}),
            list.GetDefaultColumnLayout());

  // Entries naming no description are skipped; positions stay the layout's.
  list.SetColumnLayout(true, false, {{999, true}, {b, true}, {-3, true}, {a, true}});
  EXPECT_EQ((std::vector<std::string>{"rebuild 1 1 1"}), port.calls);
  EXPECT_EQ((TIntArray{b, a}), list.ColumnOrder());
  EXPECT_EQ((TIntArray{b, a}), list.VisibleColumns());
  // The skipped entries still use up places: b is entry 1 and a is entry 3, although they end up
  // next to each other in the order.
  EXPECT_EQ(1, list.ColumnInfos()[static_cast<size_t>(b)].Position);
  EXPECT_EQ(3, list.ColumnInfos()[static_cast<size_t>(a)].Position);
}

TEST_F(FileListViewColumns, LayoutPositionsThatCollideOrFallOutside) {
  const int32_t x = AddCustom(list, 1, "X", true);   // positions 69
  const int32_t y = AddCustom(list, 2, "Y", false);  // 70
  const int32_t z = AddCustom(list, 3, "Z", true);   // 71
  // A description the layout leaves out keeps its position.
  list.SetColumnLayout(false, false, {{z, false}, {x, true}});
  // Layouts are listed by position: z has 0, x has 1, and y still has its original 70.
  EXPECT_EQ((TFileListViewColumnVisInfoArray{{z, false}, {x, true}, {y, false}}),
            list.GetColumnLayout());

  // z placed at 70, where y still sits: the later description wins (x keeps
  // place 1). The other places hold a built-in description, which never
  // shows in layouts.
  TFileListViewColumnVisInfoArray collide(71, {0, false});
  collide[70] = {z, true};
  list.SetColumnLayout(false, false, collide);
  // y is missing from the result because z took its place. A position can list only one
  // description.
  EXPECT_EQ((TFileListViewColumnVisInfoArray{{x, true}, {z, true}}), list.GetColumnLayout());

  // A place beyond ColumnInfos cannot be listed.
  TFileListViewColumnVisInfoArray outside(80, {0, false});
  outside[79] = {x, true};
  outside[3] = {y, true};
  list.SetColumnLayout(false, false, outside);
  EXPECT_EQ((TFileListViewColumnVisInfoArray{{y, true}, {z, true}}), list.GetColumnLayout());
  // The default layout only ever follows the registration.
  EXPECT_EQ((TFileListViewColumnVisInfoArray{{x, true}, {y, false}, {z, true}}),
            list.GetDefaultColumnLayout());
}

TEST_F(FileListViewColumns, SyncVisibleFlags) {
  // Registering a column as visible sets its flag but does not add it to the shown columns. The
  // sync then takes the flags from the shown columns, so this one is cleared.
  const int32_t a = AddCustom(list, 1, "A", true);
  list.SyncColumnVisibleFlags();
  EXPECT_FALSE(list.ColumnInfos()[static_cast<size_t>(a)].Visible);  // not shown
  for (int32_t index : list.VisibleColumns()) {
    EXPECT_TRUE(list.ColumnInfos()[static_cast<size_t>(index)].Visible);
  }
  EXPECT_FALSE(list.ColumnInfos()[3].Visible);  // Format
}

TEST_F(FileListViewColumns, AutoSizedHeaderWidths) {
  list.SetVisibleColumns(flvColSize, flvColPath);
  port.headerWidths = {100, 300};
  list.StoreColumnWidths();
  EXPECT_EQ((TIntArray{100, 300}), list.HeaderColumnWidths(225));  // off: stored widths

  port.calls.clear();
  list.SetColumnAutoSize(true);
  list.SetColumnAutoSize(true);  // unchanged: no second rebuild
  EXPECT_EQ((std::vector<std::string>{"rebuild 0 1 0"}), port.calls);
  // 25 is taken off the given width before it is shared: 425 leaves 400, exactly the sum of 100
  // and 300. A width of 225 leaves 200, so each column gets half.
  EXPECT_EQ((TIntArray{100, 300}), list.HeaderColumnWidths(425));
  EXPECT_EQ((TIntArray{50, 150}), list.HeaderColumnWidths(225));
  // 158 leaves 133, and 133 * 100 / 400 = 33.25. Rounding down keeps the sum from exceeding the
  // available room.
  EXPECT_EQ((TIntArray{33, 99}), list.HeaderColumnWidths(158));  // 33.25, 99.75 rounded down
  EXPECT_EQ(100, list.ColumnInfos()[1].Width);  // stored widths never change
  // No room or nothing to share: the stored widths, never a division by 0.
  EXPECT_EQ((TIntArray{100, 300}), list.HeaderColumnWidths(25));
  EXPECT_EQ((TIntArray{100, 300}), list.HeaderColumnWidths(-10));
  port.headerWidths = {0, 0};
  list.StoreColumnWidths();
  EXPECT_EQ((TIntArray{0, 0}), list.HeaderColumnWidths(425));
}

TEST_F(FileListViewColumns, CaptionsAndRebuildLock) {
  list.SetColumnCaption(flvColSize, "Bytes");
  EXPECT_EQ("Bytes", list.ColumnInfos()[1].Caption);
  // A new caption asks for a rebuild with only the first flag set, while choosing columns sets all
  // three.
  EXPECT_EQ((std::vector<std::string>{"rebuild 1 0 0"}), port.calls);

  port.calls.clear();
  // Setting a caption never registers a column, so an unknown pair leaves both the descriptions
  // and the header alone.
  list.SetCustomColumnCaption(flvColCustomStr, 9, "Nothing");  // no such description
  EXPECT_TRUE(port.calls.empty());
  EXPECT_EQ(69u, list.ColumnInfos().size());

  // The lock holds back only the calls to the view. Captions and shown columns change at once, so
  // the list can be ahead of its header until a rebuild is requested.
  list.SetColumnRebuildLock(true);
  list.SetColumnCaption(flvColName, "File");
  list.SetVisibleColumns(flvColName);
  EXPECT_EQ("File", list.ColumnInfos()[0].Caption);
  EXPECT_EQ((std::vector<TFileListViewColumnType>{flvColName}), VisibleKinds(list));
  EXPECT_TRUE(port.calls.empty());  // the header waits for the lock to end
  list.SetColumnRebuildLock(false);
  // Ending the lock does not make up for the rebuilds that were held back. The one recorded call
  // comes from this explicit request.
  list.RebuildColumns(true, false, false);
  EXPECT_EQ((std::vector<std::string>{"rebuild 1 0 0"}), port.calls);
}

TEST_F(FileListViewColumns, GroupNames) {
  EXPECT_EQ("NOT IMPLEMENTED", list.GetColumnTypeGroupName(flvColAudioArtist));
  list.SetGroupNameProc([](TFileListViewColumnType kind, std::string& text) {
    // The range test depends on the order of the enum: the audio kinds must lie between the artist
    // and the channels, both included.
    text = kind >= flvColAudioArtist && kind <= flvColAudioChannels ? "Audio" : "Other";
  });
  EXPECT_EQ("Audio", list.GetColumnTypeGroupName(flvColAudioArtist));
  EXPECT_EQ("Other", list.GetColumnTypeGroupName(flvColName));
  // Removing the callback brings back the default text, so the list must test for an empty
  // function before calling it.
  list.SetGroupNameProc(nullptr);
  EXPECT_EQ("NOT IMPLEMENTED", list.GetColumnTypeGroupName(flvColAudioArtist));
}
