/*
 * Checks an INI document from parsing through merging, editing and typed access to saving. A load
 * into an empty document keeps repeated headers as separate sections, while a load into a filled
 * one merges by section name and replaces the keys of the sections it finds. Writers store values
 * in escaped form and refuse names that would parse differently, so saved text reads back the same
 * apart from one known case. Many tests compare the whole SaveToString text, which checks order,
 * comments and line ends together. The file tests each work in a temporary folder of their own.
 */
#include "core/QKLDocINI.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace tally {
namespace {

namespace fs = std::filesystem;

// Opens in binary mode so that CR LF and a byte order mark arrive unchanged. A file that cannot be
// opened reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Lines joined with CR LF, each ended by one: the form SaveToString writes.
std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

// Loads into a new document, so repeated headers stay apart. The result of the load is not looked
// at; tests that care about refusal call LoadFromString themselves.
TDocINI Parse(std::string_view text) {
  TDocINI doc;
  doc.LoadFromString(text);
  return doc;
}

// ---------------------------------------------------------------------------
// Parsing
// ---------------------------------------------------------------------------

struct LineCase {
  const char* line;
  const char* key;      // nullptr: no key line
  const char* value;
  bool comment;         // kept as a comment under the header
};

TEST(DocINIParse, ClassifiesLinesInsideASection) {
  const LineCase cases[] = {
      {"x=1", "x", "1", false},
      {" x=1", " x", "1", false},         // blanks belong to the key
      {"a= b ", "a", " b ", false},       // and to the value
      {"k=v=w", "k", "v=w", false},       // the first "=" splits
      {"#x=1", nullptr, nullptr, true},   // comment character
      {"xy", nullptr, nullptr, true},     // no "="
      {"=abc", nullptr, nullptr, true},   // "=" first
      {"[]", nullptr, nullptr, true},     // too short for a header
      {"[a]b", nullptr, nullptr, true},   // "]" not last
      {"x", nullptr, nullptr, false},     // one character: dropped
      {" \t ", nullptr, nullptr, false},  // blanks only: dropped
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The closing "z=0" is needed because a header without keys makes no section, and then there
    // would be nothing to inspect for comment lines and dropped lines.
    const TDocINI doc = Parse(Crlf({"[s]", c.line, "z=0"}));
    ASSERT_EQ(doc.SectionCount(), 1);
    const TDocINISection& s = doc.Sections()[0];
    if (c.key != nullptr) {
      // Two keys are the line under test and "z"; a line that is no key leaves "z" alone.
      ASSERT_EQ(s.Keys.size(), 2u);
      EXPECT_EQ(s.Keys[0].Key, c.key);
      EXPECT_EQ(s.Keys[0].Value, c.value);
    } else {
      ASSERT_EQ(s.Keys.size(), 1u);
      EXPECT_EQ(s.Comment, c.comment ? c.line : "");
    }
  }
}

TEST(DocINIParse, HeadersAndTheLinesBeforeThem) {
  // Three headers give one section, since only "[a|b]" is followed by a key. The blanks around
  // that header are ignored, unlike blanks around a key.
  TDocINI doc = Parse(Crlf({"x=1", "[empty]", "# under empty", "  [a|b] ", "k=v", "[c]"}));
  // A key line before any header is a comment; a header without keys makes
  // no section and its comments go to the next section made.
  EXPECT_EQ(doc.LeadingComment(), "x=1");
  ASSERT_EQ(doc.SectionCount(), 1);
  EXPECT_EQ(doc.Sections()[0].Name, "a|b");
  EXPECT_EQ(doc.Sections()[0].Comment, "# under empty");
  EXPECT_EQ(doc.ReadString("a|b", "k", ""), "v");
  EXPECT_FALSE(doc.SectionExists("empty"));
  EXPECT_FALSE(doc.SectionExists("c"));
}

TEST(DocINIParse, SplitsAtOneKindOfBreakAndSkipsTheMark) {
  // With CR LF somewhere, a lone LF stays inside its line.
  TDocINI doc = Parse("\xEF\xBB\xBF[s]\r\na=1\nb=2\r\n");
  EXPECT_EQ(doc.ReadString("s", "a", ""), "1\nb=2");
  // "b=2" is part of the value of "a" here, so no such key exists.
  EXPECT_EQ(doc.IndexOfKey("s", "b"), -1);

  // Without any CR LF in the text a lone LF does split lines, and saving then writes CR LF.
  TDocINI lf = Parse("[s]\na=1\nb=2");
  EXPECT_EQ(lf.ReadString("s", "b", ""), "2");
  EXPECT_EQ(lf.SaveToString(), Crlf({"[s]", "a=1", "b=2"}));
}

TEST(DocINIParse, EmptyTextIsRefused) {
  TDocINI doc;
  doc.WriteString("s", "k", "v");
  const std::string before = doc.SaveToString();
  EXPECT_FALSE(doc.LoadFromString(""));
  // A byte order mark alone counts as empty text.
  EXPECT_FALSE(doc.LoadFromString("\xEF\xBB\xBF"));
  EXPECT_EQ(doc.SaveToString(), before);
  // Text without any section is still accepted; only empty text is refused.
  EXPECT_TRUE(TDocINI().LoadFromString("only a comment"));
}

// ---------------------------------------------------------------------------
// Repeated sections and merging
// ---------------------------------------------------------------------------

TEST(DocINIRepeated, NewDocumentKeepsRepeatedHeadersApart) {
  TDocINI doc = Parse(Crlf({"[a]", "x=1", "flag=0", "[a]", "x=2", "flag=1"}));
  ASSERT_EQ(doc.SectionCount(), 2);
  EXPECT_EQ(doc.IndexOfSection("a"), 0);
  // String and Try readers take the first section, ReadBool and ReadInteger
  // the last one holding the key.
  EXPECT_EQ(doc.ReadString("a", "x", ""), "1");
  // The markers in this test differ from the expected results, so a reader that leaves its output
  // alone is noticed.
  int32_t i = -1;
  EXPECT_TRUE(doc.TryReadInteger("a", "x", i));
  EXPECT_EQ(i, 1);
  EXPECT_EQ(doc.ReadInteger("a", "x", 0), 2);
  EXPECT_TRUE(doc.ReadBool("a", "flag", false));
  bool b = true;
  EXPECT_TRUE(doc.TryReadBool("a", "flag", b));
  // The return value says that the key was found, and the output holds what the first section
  // stores, flag=0. ReadBool just above answers from the second section.
  EXPECT_FALSE(b);
  // Keys present only in the second section are found there.
  doc.LoadFromString(Crlf({"[a]", "late=9"}));  // merges into the first a
  EXPECT_EQ(doc.IndexOfKey("a", "late"), 0);
  // The merge replaced all keys of the first section, so "x" and "flag" are gone from it and
  // readers now reach the second section for them.
  EXPECT_EQ(doc.Sections()[0].Keys.size(), 1u);
  EXPECT_EQ(doc.ReadString("a", "x", "none"), "2");  // now only in section 1
  EXPECT_EQ(doc.SaveToString(), Crlf({"[a]", "late=9", "[a]", "x=2", "flag=1"}));
}

TEST(DocINIRepeated, ParsingIntoADocumentReplacesTheSectionsKeys) {
  TDocINI doc;
  doc.WriteString("a", "y", "1");
  doc.WriteString("a", "z", "2");
  doc.WriteString("b", "keep", "3");
  // Both "[a]" blocks meet the one existing section, so the second replaces the keys of the first
  // and only x=2 is left. Sections the text does not name stay, and new ones go to the end.
  ASSERT_TRUE(doc.LoadFromString(Crlf({"[a]", "x=1", "[a]", "x=2", "[new]", "n=1"})));
  EXPECT_EQ(doc.SaveToString(), Crlf({"[a]", "x=2", "[b]", "keep=3", "[new]", "n=1"}));
}

// ---------------------------------------------------------------------------
// Comments
// ---------------------------------------------------------------------------

const std::string kCommented = Crlf({
    ";note",
    "[first]",
    "#about",
    "a=1",
    "# under a",
    "xy",
    "b=2",
    "[second]",
    "c=3",
    "#under c",
});

TEST(DocINIComments, StayWhereTheyWere) {
  TDocINI doc = Parse(kCommented);
  EXPECT_EQ(doc.SaveToString(), kCommented);

  // Row 0 holds the text before the first header. Each further row belongs to one section: its
  // header comment first, then one cell for each key with the lines that follow that key, so "b"
  // has an empty cell.
  const TStrArray2DObj table = doc.Comments();
  ASSERT_EQ(table.LineCount(), 3);
  EXPECT_EQ(table.Lines[0], TStrArray{";note"});
  EXPECT_EQ(table.Lines[1], (TStrArray{"#about", "# under a\r\nxy", ""}));
  EXPECT_EQ(table.Lines[2], (TStrArray{"", "#under c"}));

  // With the switch off the saved text has no comments, even though they had been loaded.
  doc.SetKeepComments(false);
  EXPECT_EQ(doc.SaveToString(), Crlf({"[first]", "a=1", "b=2", "[second]", "c=3"}));

  TDocINI dropped;
  dropped.SetKeepComments(false);
  dropped.LoadFromString(kCommented);
  // Comments skipped while loading are lost; turning the switch on afterwards does not bring them
  // back.
  dropped.SetKeepComments(true);
  EXPECT_EQ(dropped.SaveToString(), Crlf({"[first]", "a=1", "b=2", "[second]", "c=3"}));
}

TEST(DocINIComments, FollowTheirKeyOrGoWithIt) {
  TDocINI doc = Parse(kCommented);
  ASSERT_TRUE(doc.DeleteKey("first", "a"));
  // The row shrinks along with the keys: the header cell and the empty one of "b" remain.
  EXPECT_EQ(doc.Comments().Lines[1], (TStrArray{"#about", ""}));  // b has none

  doc = Parse(kCommented);
  doc.WriteString("first", "a", "changed");  // rewriting a value keeps its comment
  // The comment under "c" goes with its key. The emptied section is still saved as a bare header,
  // although a later parse would not make a section of it.
  ASSERT_TRUE(doc.DeleteKeysWithPrefix("second", "c"));
  EXPECT_EQ(doc.SaveToString(), Crlf({";note", "[first]", "#about", "a=changed", "# under a",
                                      "xy", "b=2", "[second]"}));

  // Replacing the keys drops their comments; the header keeps its own.
  doc = Parse(kCommented);
  TKeyValueArrayObj keys;
  keys.Add("b", "20");
  keys.Add("a", "10");
  // The result is the index of the section that was filled, 0 for "first", and -1 would mean
  // refusal.
  EXPECT_EQ(doc.SetSectionKeys("first", keys, false), 0);
  EXPECT_EQ(doc.Comments().Lines[1], (TStrArray{"#about", "", ""}));

  // Merging a text brings the comments of the text with its keys.
  doc = Parse(kCommented);
  doc.LoadFromString(Crlf({"[first]", "z=0", "#new note"}));
  // The loaded text replaces the keys and their comments, but the existing header comment stays.
  EXPECT_EQ(doc.Comments().Lines[1], (TStrArray{"#about", "#new note"}));
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

TEST(DocINIValues, LineBreaksAreEscapedOnOneLine) {
  TDocINI doc;
  doc.WriteString("s", "text", "line 1\r\nline 2");
  // Both backslashes stand before "n" and "r". Unless they were doubled, reading back would turn
  // them into line breaks.
  doc.WriteString("s", "path", "C:\\new\\raw");
  const std::string saved = doc.SaveToString();
  EXPECT_EQ(saved, Crlf({"[s]", "text=line 1\\r\\nline 2", "path=C:\\\\new\\\\raw"}));
  TDocINI back = Parse(saved);
  EXPECT_EQ(back.ReadString("s", "text", ""), "line 1\r\nline 2");
  EXPECT_EQ(back.ReadString("s", "path", ""), "C:\\new\\raw");
}

TEST(DocINIValues, EveryValueRoundTripsExceptABackslashBeforeABreak) {
  // All texts up to five characters over the characters that matter.
  const char alphabet[] = {'\\', 'r', 'n', '\r', '\n', 'x'};
  // Holds every text of the current length, and each pass extends all of them by each of the six
  // characters. That makes 1 + 6 + 36 + 216 + 1296 + 7776 = 9331 texts tested.
  std::vector<std::string> level{""};
  for (int len = 0; len <= 5; ++len) {
    std::vector<std::string> next;
    for (const std::string& s : level) {
      const std::string back = UnescapeLineBreaks(EscapeINIValue(s));
      // Holds for the lossy texts too: a raw break in a stored value would split its line on the
      // next load.
      EXPECT_EQ(EscapeINIValue(s).find_first_of("\r\n"), std::string::npos);
      const bool lossy = s.find("\\\r") != std::string::npos || s.find("\\\n") != std::string::npos;
      if (!lossy) {
        EXPECT_EQ(back, s);
      }
      for (char c : alphabet) next.push_back(s + c);
    }
    level = std::move(next);
  }
  // The lossy case: the break after a backslash reads back as a letter.
  EXPECT_EQ(UnescapeLineBreaks(EscapeINIValue("a\\\nb")), "a\\nb");
  EXPECT_EQ(UnescapeLineBreaks(EscapeINIValue("a\\\rb")), "a\\rb");
}

TEST(DocINIValues, BooleansAndIntegers) {
  TDocINI doc;
  doc.WriteBool("s", "t", true);
  doc.WriteBool("s", "f", false);
  // The smallest value is the hard one, since its magnitude does not fit a positive int32_t.
  doc.WriteInteger("s", "min", INT32_MIN);
  EXPECT_EQ(doc.SaveToString(), Crlf({"[s]", "t=1", "f=0", "min=-2147483648"}));
  EXPECT_EQ(doc.ReadInteger("s", "min", 0), INT32_MIN);

  struct Case {
    const char* stored;
    int boolRead;  // ReadBool with default true: 1/0; -1 means the default
    int32_t intRead;  // ReadInteger with default 99
    bool tryInt;
  };
  // Only "1" and "0" are booleans. An integer must fill the whole text and fit 32 bits, so
  // "12abc", "12 " and 2147483648 all give the default.
  const Case cases[] = {
      {"1", 1, 1, true},       {"0", 0, 0, true},         {"true", -1, 99, false},
      {"yes", -1, 99, false},  {"-7", -1, -7, true},      {"12abc", -1, 99, false},
      {"12 ", -1, 99, false},  {"", -1, 99, false},       {"2147483648", -1, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Parsed from raw text so that the reader sees exactly the stored characters, without passing
    // through a writer.
    TDocINI d = Parse(std::string("[s]\r\nk=") + c.stored + "\r\n");
    // Reading with both defaults separates a stored value from a fallback: for -1 the first call
    // must give true and the second false.
    EXPECT_EQ(d.ReadBool("s", "k", true), c.boolRead != 0);
    EXPECT_EQ(d.ReadBool("s", "k", false), c.boolRead == 1);
    bool b = true;
    EXPECT_TRUE(d.TryReadBool("s", "k", b));  // the key exists
    EXPECT_EQ(b, c.boolRead == 1);
    EXPECT_EQ(d.ReadInteger("s", "k", 99), c.intRead);
    int32_t i = 5;
    EXPECT_EQ(d.TryReadInteger("s", "k", i), c.tryInt);
    // A failed conversion sets the output to 0 and does not keep the 5.
    EXPECT_EQ(i, c.tryInt ? c.intRead : 0);
  }

  const TDocINI empty;
  std::string s = "x";
  bool b = true;
  int32_t i = 5;
  EXPECT_EQ(empty.ReadString("s", "k", "def"), "def");
  EXPECT_FALSE(empty.TryReadString("s", "k", s));
  EXPECT_FALSE(empty.TryReadBool("s", "k", b));
  EXPECT_FALSE(empty.TryReadInteger("s", "k", i));
  // When the key is missing, the outputs are cleared too, so callers cannot count on an earlier
  // value surviving.
  EXPECT_EQ(s, "");
  EXPECT_FALSE(b);
  EXPECT_EQ(i, 0);
}

TEST(DocINIValues, WritersRefuseNamesThatWouldNotReadBack) {
  // Each of these would come back as something else: "=" would split early, a break would end the
  // line, and "#" would make a comment. A leading "[" could make a header, as key "[a" with value
  // "v]" gives the line "[a=v]".
  const char* badKeys[] = {"", "a=b", "a\rb", "a\nb", "#a", "[a", " [a]", "\t[x"};
  const char* badSections[] = {"", "a]b", "a\rb", "a\nb"};
  TDocINI doc = Parse(Crlf({"[s]", "k=v"}));
  const std::string before = doc.SaveToString();
  for (const char* key : badKeys) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(doc.WriteString("s", key, "1"));
    EXPECT_FALSE(doc.WriteBool("s", key, true));
    // A refused key must not leave the section "new" behind either; the comparison with the
    // earlier text at the end would show it.
    EXPECT_FALSE(doc.WriteInteger("new", key, 1));
    EXPECT_FALSE(doc.WriteStrArray2D("s", key, {{"1"}}));
    TKeyValueArrayObj keys;
    keys.Add("ok", "1");
    // One bad key refuses the whole list. The good key before it must not have been stored.
    keys.Add(key, "1");
    EXPECT_EQ(doc.SetSectionKeys("s", keys, false), -1);
  }
  for (const char* section : badSections) {
    SCOPED_TRACE(section);
    EXPECT_FALSE(doc.WriteString(section, "k", "1"));
    // AddSection is called for its effect only, so a refusal shows in the final comparison of the
    // saved text.
    doc.AddSection(section, true);
    EXPECT_EQ(doc.SetSectionKeys(section, TKeyValueArrayObj(), true), -1);
  }
  TKeyValueArrayObj raw;
  raw.Add("k", "two\nlines");  // values are handed over in stored form
  EXPECT_EQ(doc.SetSectionKeys("s", raw, false), -1);
  EXPECT_EQ(doc.SaveToString(), before);

  // The comment character decides which keys are allowed: "#" becomes an ordinary first character
  // and ";" is now refused.
  doc.SetCommentChar(';');
  EXPECT_TRUE(doc.WriteString("s", "#now ok", "1"));
  EXPECT_FALSE(doc.WriteString("s", ";not", "1"));
  // Names that are odd but read back as they are.
  EXPECT_TRUE(doc.WriteString(" [x ", "a[b", "[v]"));
  EXPECT_TRUE(doc.WriteString("s", " k ", "v"));
  TDocINI back;
  // The reading document needs the same comment character before it loads, otherwise the line
  // "#now ok=1" would be kept as a comment.
  back.SetCommentChar(';');
  back.LoadFromString(doc.SaveToString());
  EXPECT_EQ(back.ReadString(" [x ", "a[b", ""), "[v]");
  EXPECT_EQ(back.ReadString("s", "#now ok", ""), "1");
  EXPECT_EQ(back.ReadString("s", " k ", ""), "v");
  EXPECT_EQ(back.SaveToString(), doc.SaveToString());
}

// ---------------------------------------------------------------------------
// Sections, keys and arrays
// ---------------------------------------------------------------------------

TEST(DocINIKeys, SectionsAndKeys) {
  TDocINI doc;
  // The flag says whether a second section of the same name may be added; with false an existing
  // one is left as it is.
  doc.AddSection("a", false);
  doc.AddSection("a", false);
  EXPECT_EQ(doc.SectionCount(), 1);
  doc.AddSection("a", true);
  EXPECT_EQ(doc.SectionCount(), 2);

  doc.WriteString("a", "k", "1");
  doc.WriteString("a", "k", "2");  // the first key of the name is rewritten
  EXPECT_EQ(doc.Sections()[0].Keys.size(), 1u);
  EXPECT_EQ(doc.Sections()[1].Keys.size(), 0u);

  TKeyValueArrayObj keys;
  keys.Add("d", "1");
  keys.Add("d", "2");  // duplicates kept
  // With true the keys go into a new section at index 2 despite the two existing ones. With false
  // the name is looked up first, and as "z" is missing it is added at index 3.
  EXPECT_EQ(doc.SetSectionKeys("a", keys, true), 2);
  EXPECT_EQ(doc.SetSectionKeys("z", keys, false), 3);
  // Sections without the key are passed over, and the result is the position within the section
  // that has it, not the number of that section.
  EXPECT_EQ(doc.IndexOfKey("a", "d"), 0);  // in the first a that holds it
  EXPECT_EQ(doc.ReadString("a", "d", ""), "1");
  EXPECT_FALSE(doc.DeleteKey("a", "d"));  // looks in the first a only
  EXPECT_FALSE(doc.DeleteKey("a", "none"));
  EXPECT_FALSE(doc.DeleteKey("none", "d"));
  EXPECT_TRUE(doc.DeleteKey("z", "d"));
  EXPECT_EQ(doc.Sections()[3].Keys.size(), 1u);
  EXPECT_EQ(doc.ReadString("z", "d", ""), "2");  // the second d is left

  EXPECT_FALSE(doc.DeleteKeysWithPrefix("none", ""));
  // True means that the section exists, not that a key was removed.
  EXPECT_TRUE(doc.DeleteKeysWithPrefix("a", "nothing"));
  // An empty prefix matches every key, but again only in the first section of that name.
  EXPECT_TRUE(doc.DeleteKeysWithPrefix("a", ""));
  EXPECT_EQ(doc.Sections()[0].Keys.size(), 0u);
}

TEST(DocINIArrays, RoundTripAndReplaceOlderCells) {
  TDocINI doc;
  doc.WriteStrArray2D("s", "grid", {{"a", "b", "c"}, {"d", "e", "f"}, {"old", "old", "old"}});
  doc.WriteString("s", "other", "x");
  const TStrArray2D grid{{"1", "", "3\r\n"}, {"4", "5", "6"}};
  // All older cells are removed before the new ones are added at the end. Otherwise the third row
  // of the larger grid would survive and be read back as part of the new one.
  ASSERT_TRUE(doc.WriteStrArray2D("s", "grid", grid));
  EXPECT_EQ(doc.SaveToString(),
            Crlf({"[s]", "other=x", "grid|0|0=1", "grid|0|1=", "grid|0|2=3\\r\\n", "grid|1|0=4",
                  "grid|1|1=5", "grid|1|2=6"}));
  TStrArray2D back{{"stale"}};
  ASSERT_TRUE(Parse(doc.SaveToString()).ReadStrArray2D("s", "grid", back));
  EXPECT_EQ(back, grid);

  // An empty row writes no keys, so reading finds nothing for row 1 and stops there, before "c" in
  // row 2.
  doc.WriteStrArray2D("s", "grid", {{"a"}, {}, {"c"}});  // rows after an empty one are lost
  ASSERT_TRUE(doc.ReadStrArray2D("s", "grid", back));
  EXPECT_EQ(back, (TStrArray2D{{"a"}}));

  EXPECT_TRUE(doc.WriteStrArray2D("s", "grid", {}));  // only removes
  EXPECT_FALSE(doc.ReadStrArray2D("s", "grid", back));
  // A failed read empties the output, so no cells of an earlier array remain.
  EXPECT_TRUE(back.empty());
  EXPECT_EQ(doc.SaveToString(), Crlf({"[s]", "other=x"}));
}

TEST(DocINIArrays, ReadsOnlyTheCellsReadStringWouldFind) {
  TDocINI doc = Parse(Crlf({"[s]", "g|0|0=a", "g|0|2=gap", "g|00|1=padded", "g|x|0|0=other key",
                            "g|1|0=b", "[s]", "g|0|1=from second", "g|0|0=hidden", "g|2|0=c"}));
  TStrArray2D back;
  ASSERT_TRUE(doc.ReadStrArray2D("s", "g", back));
  // Cells are looked up by their exact key across both sections: column 1 comes from the second
  // and closes the gap before "gap". "g|00|1" is not the key "g|0|1", "g|x|0|0" belongs to another
  // name, and the second "g|0|0" is hidden by the first.
  EXPECT_EQ(back, (TStrArray2D{{"a", "from second", "gap"}, {"b"}, {"c"}}));
  EXPECT_EQ(doc.ReadString("s", "g|0|1", ""), "from second");
  EXPECT_FALSE(doc.ReadStrArray2D("s", "none", back));
  EXPECT_FALSE(doc.ReadStrArray2D("none", "g", back));
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

class DocINIFiles : public ::testing::Test {
 protected:
  // mkdtemp writes the final name into its argument, so the template must be a writable array and
  // not a pointer to a literal.
  void SetUp() override {
    char tmpl[] = "/tmp/tally-docini-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

TEST_F(DocINIFiles, SaveCreatesFoldersAndLoadMerges) {
  TDocINI doc;
  doc.WriteString("s", "name", "caf\xC3\xA9");
  // Neither "new" nor "deeper" exists yet, so the save has to create both levels.
  const std::string path = Path("new/deeper/settings.ini");
  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_EQ(Slurp(path), "[s]\r\nname=caf\xC3\xA9\r\n");  // no mark, CR LF at the end

  TDocINI loaded = TDocINI::CreateFromFile(path);
  EXPECT_EQ(loaded.ReadString("s", "name", ""), "caf\xC3\xA9");

  // The unnamed stream is destroyed at the end of the statement, which writes and closes the file
  // before the load opens it.
  std::ofstream(Path("more.ini"), std::ios::binary) << "\xEF\xBB\xBF[s]\r\nname=other\r\n[t]\r\nk=1";
  ASSERT_TRUE(loaded.LoadFromFile(Path("more.ini")));
  EXPECT_EQ(loaded.SaveToString(), Crlf({"[s]", "name=other", "[t]", "k=1"}));

  EXPECT_FALSE(loaded.LoadFromFile(Path("missing.ini")));
  std::ofstream(Path("mark-only.ini"), std::ios::binary) << "\xEF\xBB\xBF";
  EXPECT_FALSE(loaded.LoadFromFile(Path("mark-only.ini")));
  EXPECT_FALSE(loaded.LoadFromFile(dir_));  // a folder is no file
  // None of the three failed loads may have changed the document.
  EXPECT_EQ(loaded.SectionCount(), 2);
}

TEST_F(DocINIFiles, AFailedSaveKeepsTheOldFile) {
  const std::string path = Path("keep.ini");
  std::ofstream(path, std::ios::binary) << "[old]\r\nk=1\r\n";
  TDocINI doc;
  doc.WriteString("s", "big", std::string(4096, 'x'));

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Passing the size limit raises SIGXFSZ, which by default ends the process. Ignoring it makes
  // the write return an error that SaveToFile can report.
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lim = old;
  // Only the soft limit is lowered, so the process may raise it again afterwards. The
  // 4096-character value goes well past it.
  lim.rlim_cur = 100;  // writes past this many bytes fail, as on a full disk
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
  // The result is checked only after limit and signal handler are restored, so a failing check
  // cannot leave them changed for later tests.
  const bool saved = doc.SaveToFile(path);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, handler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(Slurp(path), "[old]\r\nk=1\r\n");
  // A single entry means that the failed save left no partial file beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  // A folder that cannot be made.
  std::ofstream(Path("plain-file"), std::ios::binary) << "x";
  // A plain file stands where a folder would be needed, so creating the path fails and the save
  // must report false.
  EXPECT_FALSE(doc.SaveToFile(Path("plain-file/sub/a.ini")));
}

}  // namespace
}  // namespace tally
