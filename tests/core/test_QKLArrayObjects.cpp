/*
 * Pins down how key/value lists, integer/string tables and two-dimensional string tables behave
 * through their public calls. Within a test the calls build on each other, so an expectation often
 * depends on entries that earlier lines left behind. Attribute text is checked in both directions:
 * text is parsed into items, and written text is parsed again to show that the items survive.
 */
#include "core/QKLArrayObjects.h"

#include <gtest/gtest.h>

using namespace tally;

namespace {

// Uses a fresh list for each text, because ParseAttributes adds to the items already present. The
// items are returned by value and so outlive the local list.
TKeyValueArrayObjItems Parsed(std::string_view text) {
  TKeyValueArrayObj list;
  list.ParseAttributes(text);
  return list.Items;
}

}  // namespace

TEST(QKLArrayObjects, ParseAttributes) {
  // A value runs from its opening quote to the next quote of the same kind, so the other kind may
  // stand inside it. Without a closing quote it runs to the end of the text, and a text without
  // any quote gives no item.
  const struct {
    const char* text;
    TKeyValueArrayObjItems items;
  } cases[] = {
      {"id=\"main\" class='a \"b\"'", {{"id", "main"}, {"class", "a \"b\""}}},
      {"a=1 b=\"2\"", {{"a", "2"}}},  // the key is fixed at the first "="
      {"title=\"unfinished", {{"title", "unfinished"}}},
      {"  key  =  \"v\"  \t next='w'", {{"key", "v"}, {"next", "w"}}},
      {"\"lonely\"", {{"", "lonely"}}},
      {"k=\"\"", {{"k", ""}}},
      {"k=\"x='y'\"", {{"k", "x='y'"}}},
      {"plain text", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.items, Parsed(c.text)) << c.text;

  TKeyValueArrayObj list;
  list.Add("keep", "me");
  list.ParseAttributes("a=\"1\"");
  EXPECT_EQ(2, list.Count());  // existing items stay
}

TEST(QKLArrayObjects, ToAttributesReadsBack) {
  TKeyValueArrayObj list;
  EXPECT_EQ("", list.ToAttributes());
  list.Add("a", "1");
  list.Add("b", "2");
  EXPECT_EQ("a=\"1\" b=\"2\"", list.ToAttributes());

  // A value that contains double quotes is written in single ones. No value here holds both kinds,
  // so parsing gives back the same items.
  list.Items.clear();
  list.Add("q", "say \"hi\"");
  list.Add("s", "it's");
  list.Add("e", "");
  EXPECT_EQ("q='say \"hi\"' s=\"it's\" e=\"\"", list.ToAttributes());
  EXPECT_EQ(list.Items, Parsed(list.ToAttributes()));

  // With both kinds inside, neither can delimit the value unchanged, so the inner double quotes
  // become entities.
  list.Items = {{"both", "it's \"x\""}};
  EXPECT_EQ("both=\"it's &quot;x&quot;\"", list.ToAttributes());
}

TEST(QKLArrayObjects, KeyValueLookups) {
  TKeyValueArrayObj list;
  // Duplicate keys are accepted: "name" now sits at 0 and 2, and the lookups below find the first.
  EXPECT_EQ(0, list.Add("name", "y"));
  EXPECT_EQ(1, list.Add("Other", "z"));
  EXPECT_EQ(2, list.Add("name", "dup"));

  EXPECT_EQ(0, list.AddOrSetCI("Name", "x"));  // keeps the stored spelling
  EXPECT_EQ("name", list.GetKey(0));
  EXPECT_EQ("x", list.GetValue(0));
  EXPECT_EQ(3, list.Count());

  EXPECT_EQ(1, list.IndexOfCI("OTHER"));
  EXPECT_EQ(-1, list.IndexOf("OTHER"));
  // No key is spelled exactly "OTHER", so this appends at index 3, while the next call finds
  // "Other" and changes item 1 in place. SetValue adds nothing for an absent key, so the count
  // stays 4.
  EXPECT_EQ(3, list.AddOrSet("OTHER", "w"));
  EXPECT_EQ(1, list.AddOrSet("Other", "v"));
  EXPECT_EQ(-1, list.SetValue("absent", "q"));
  EXPECT_EQ(4, list.Count());

  std::string value;
  EXPECT_TRUE(list.TryGetValue("name", value, "def"));
  EXPECT_EQ("x", value);
  EXPECT_FALSE(list.TryGetValue("NAME", value, "def"));
  EXPECT_EQ("def", value);
  EXPECT_TRUE(list.TryGetValueCI("\u00C4\u00D6", value) == false);
  list.Add("\u00E4\u00F6", "umlaut");
  EXPECT_TRUE(list.TryGetValueCI("\u00C4\u00D6", value));  // Unicode lower-casing
  EXPECT_EQ("umlaut", value);

  EXPECT_EQ("v", list.GetValueDef("Other", "d"));
  EXPECT_EQ("d", list.GetValueDef("other", "d"));
  EXPECT_EQ("OTHER", list.KeyOfValue("w", "none"));
  EXPECT_EQ("none", list.KeyOfValue("W", "none"));
  EXPECT_EQ("", list.GetKey(-1));
  EXPECT_EQ("", list.GetKey(list.Count()));
  EXPECT_EQ("", list.GetValue(list.Count()));

  TKeyValueArrayObj copy;
  copy.AddAll(list);
  // When source and target are the same list, the item count has to be taken before the list
  // grows, or the loop would never reach its end. Here 5 items become 10.
  copy.AddAll(copy);
  EXPECT_EQ(2 * list.Count(), copy.Count());
  EXPECT_EQ(list.Items.back(), copy.Items.back());
}

TEST(QKLArrayObjects, IntStrCountingTable) {
  TIntStrArrayObj table;
  // Index 3 is past the end of the empty table, so rows 0 to 2 are filled with {0, ""} first.
  table.InsertAt(3, 7, "x");
  ASSERT_EQ(4, table.Count());
  EXPECT_EQ((TIntStrArrayObjItem{0, ""}), table.Items[0]);
  EXPECT_EQ((TIntStrArrayObjItem{7, "x"}), table.Items[3]);

  table.InsertAt(1, 5, "y");  // moves the rest up
  EXPECT_EQ(5, table.Count());
  EXPECT_EQ(5, table.IntAt(1));
  EXPECT_EQ(7, table.IntAt(4));
  EXPECT_EQ(0, table.IntAt(5));
  EXPECT_EQ(0, table.IntAt(-1));

  table.IncAt(1, 2);
  EXPECT_EQ(7, table.IntAt(1));
  table.IncAt(6, 9);  // grows
  EXPECT_EQ(7, table.Count());
  EXPECT_EQ(9, table.IntAt(6));
  // Negative indexes are ignored by both calls; the table keeps its 7 rows.
  table.IncAt(-1, 1);
  table.InsertAt(-2, 1, "neg");
  EXPECT_EQ(7, table.Count());

  TIntStrArrayObj words;
  for (const char* w : {"a", "b", "a", "c", "a"}) words.IncByStr(w, 1);
  EXPECT_EQ(3, words.Count());
  EXPECT_EQ(3, words.IntByStr("a", -1));
  EXPECT_EQ(-1, words.IntByStr("A", -1));
  EXPECT_EQ(2, words.IndexOfStr("c"));
  EXPECT_EQ(-1, words.IndexOfStr("d"));
  EXPECT_EQ(3, words.Append(1, "a"));  // duplicates allowed
  EXPECT_EQ(0, words.IndexOfStr("a"));

  words.Items[0].Int = INT32_MAX;
  // Signed overflow is undefined in C++, so a plain int addition could not promise this result.
  words.IncAt(0, 1);
  EXPECT_EQ(INT32_MIN, words.IntAt(0));  // wraps
}

TEST(QKLArrayObjects, StrArray2DGrowsOnDemand) {
  TStrArray2DObj table;
  EXPECT_TRUE(table.ExpandLinesToSameLength());
  // The arguments are the highest line and column index that must exist, not sizes: (2, 4) gives 3
  // lines of 5 cells.
  table.EnsureSize(2, 4);
  ASSERT_EQ(3, table.LineCount());
  for (const auto& line : table.Lines) EXPECT_EQ(5u, line.size());

  TStrArray2DObj ragged;
  ragged.SetExpandLinesToSameLength(false);
  ragged.EnsureSize(2, 4);
  ASSERT_EQ(3, ragged.LineCount());
  EXPECT_TRUE(ragged.Lines[0].empty());
  EXPECT_TRUE(ragged.Lines[1].empty());
  EXPECT_EQ(5u, ragged.Lines[2].size());
  ragged.EnsureSize(0, 1);
  EXPECT_EQ(2u, ragged.Lines[0].size());
  EXPECT_EQ(5u, ragged.Lines[2].size());  // never shrinks

  // A single blank counts as content; only empty strings are left out of the count.
  table.Lines[1][3] = " ";
  EXPECT_EQ(1, table.CountNonEmpty());
  table.EnsureSize(-1, 2);
  EXPECT_EQ(3, table.LineCount());
  table.Clear();
  EXPECT_EQ(0, table.LineCount());
  EXPECT_EQ(0, table.CountNonEmpty());

  TStrArrayObj list;
  list.Items.push_back("x");
  EXPECT_EQ(1, list.Count());
}
