#include "search/QKLFileFilterObjects.h"

#include "TempTree.h"
#include "search/QKLFileFinderObjects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tally {
namespace {

TEST(ExtensionFilter, EmptyListsAllowEverything) {
  TFileExtensionFilterObj f;
  EXPECT_TRUE(f.AllowAllExtensions());
  EXPECT_FALSE(f.ContainsGeneralAllowedExtensions());
  EXPECT_TRUE(f.IsAllowed("", false));
  EXPECT_TRUE(f.IsAllowed("ANY", true));
  EXPECT_EQ(f.GetDialogFilter(), "All Files|*.*");
  f.SetStrAllFiles("Alle Dateien");
  EXPECT_EQ(f.GetDialogFilter(), "Alle Dateien|*.*");
}

TEST(ExtensionFilter, ParsesListTexts) {
  struct Case {
    const char* text;
    const char* joined;
  };
  const Case cases[] = {
      {"*.JPG ; .png,,txt", "JPG,PNG,TXT"},
      {"  jpg  ", "JPG"},
      {"tar.gz", "TARGZ"},
      {"*.*, ., ;;", ""},
      {"", ""},
      {"\xC3\xA4h,jpg,jpg", "\xC3\x84H,JPG,JPG"},  // upper-cased beyond ASCII, duplicates kept
      {"a b", "A B"},
  };
  for (const Case& c : cases) {
    TFileExtensionFilterObj f;
    f.SetCurrentFilterStr(c.text);
    EXPECT_EQ(f.GetCurrentExtensionsText(","), c.joined) << c.text;
    EXPECT_EQ(f.AllowAllExtensions(), std::string(c.joined).empty()) << c.text;
  }
}

TEST(ExtensionFilter, CurrentListStaysInsideGeneralList) {
  TFileExtensionFilterObj f("gif,png", "JPG,PNG");
  EXPECT_EQ(f.GetGeneralExtensionsText(";"), "JPG;PNG");
  EXPECT_EQ(f.GetCurrentExtensionsText(","), "PNG");
  EXPECT_TRUE(f.ContainsGeneralAllowedExtensions());
  EXPECT_FALSE(f.AllowAllExtensions());
  EXPECT_FALSE(f.IsAllowed("GIF", false));
  EXPECT_TRUE(f.IsAllowed("PNG", false));
  EXPECT_FALSE(f.IsAllowed("JPG", false));
  EXPECT_TRUE(f.IsAllowed("JPG", true));
  EXPECT_FALSE(f.IsAllowed("png", false)) << "callers upper-case first";
  EXPECT_FALSE(f.IsAllowed("", false));

  // An empty current list falls back to the general list for the current test.
  f.SetCurrentFilterStr("");
  EXPECT_TRUE(f.IsAllowed("JPG", false));
  EXPECT_TRUE(f.IsAllowed("PNG", false));
  EXPECT_FALSE(f.IsAllowed("GIF", false));
  EXPECT_EQ(f.GetDialogFilter(), "Images (*.jpg;*.png)|*.jpg;*.png");
}

TEST(ExtensionFilter, CurrentListOnlyRestrictsCurrentTest) {
  TFileExtensionFilterObj f;
  f.SetCurrentFilterStr("txt");
  EXPECT_FALSE(f.AllowAllExtensions());
  EXPECT_TRUE(f.IsAllowed("TXT", false));
  EXPECT_FALSE(f.IsAllowed("", false));
  EXPECT_TRUE(f.IsAllowed("JPG", true)) << "no general list: the general test allows all";
  EXPECT_EQ(f.GetDialogFilter(), "");
}

TEST(ExtensionFilter, DialogFilterGroupsGeneralList) {
  TFileExtensionFilterObj f("", "png,txt,jpg,ttf,odt,mp3,xyz");
  EXPECT_EQ(f.GetDialogFilter(),
            "Images (*.png;*.jpg)|*.png;*.jpg|Text Files (*.txt)|*.txt|Fonts (*.ttf)|*.ttf|"
            "Documents (*.odt)|*.odt|Files (*.mp3)|*.mp3|Files (*.xyz)|*.xyz");
}

TEST(ExtensionFilter, AddAssignAndReapply) {
  TFileExtensionFilterObj f("png", "JPG,PNG");
  f.AddCurrentExtensions("gif-.bmp--", "-", false);  // unchecked against the general list
  EXPECT_EQ(f.GetCurrentExtensionsText(","), "PNG,GIF,BMP");
  EXPECT_TRUE(f.IsAllowed("GIF", false));
  f.AddCurrentExtensions("tif", "-", true);
  EXPECT_EQ(f.GetCurrentExtensionsText(","), "TIF");

  TFileExtensionFilterObj copy;
  copy.SetStrImages("Bilder");
  copy.Assign(f);  // goes through parsing: TIF is outside the general list
  EXPECT_EQ(copy.GetGeneralExtensionsText(","), "JPG,PNG");
  EXPECT_EQ(copy.GetCurrentExtensionsText(","), "");
  EXPECT_TRUE(copy.IsAllowed("JPG", false));
  EXPECT_EQ(copy.StrImages(), "Bilder");
  EXPECT_EQ(copy.DefaultGeneralFilterStr(), "");

  f.ReapplyFilterStrs();
  EXPECT_EQ(f.GetCurrentExtensionsText(","), "PNG");
  f.SetFilterStrs("", "");
  EXPECT_TRUE(f.AllowAllExtensions());
  f.Assign(f);
  EXPECT_TRUE(f.AllowAllExtensions());
}

TEST(NameFilter, EmptyTextAllowsAll) {
  TFileNameFilterObj f;
  EXPECT_TRUE(f.AllowAllNames());
  EXPECT_TRUE(f.Matches(".hidden"));
  EXPECT_TRUE(f.Matches(""));
  EXPECT_TRUE(f.FilterStrMatchCase());
  EXPECT_FALSE(f.FilterStrIsRegex());
}

struct NameCase {
  const char* filter;
  bool regex;
  bool matchCase;
  const char* name;
  bool matches;
};

TEST(NameFilter, MatchTable) {
  const NameCase cases[] = {
      // substring
      {"ab", false, false, "xABy.txt", true},
      {"ab", false, true, "xABy.txt", false},
      {"AB", false, true, "xABy.txt", true},
      {"ab.c", false, false, "ab.c", false},  // the name part is "ab"
      {"txt", false, false, "/dir/notes.txt", false},  // extension is never tested
      {"dir", false, false, "/dir/notes.txt", false},  // neither is the folder
      {"a", false, false, ".abc", false},              // empty name part
      {"\xC3\xA4", false, false, "X\xC3\x84Y", true},    // case-free beyond ASCII
      {"b.c", false, true, "a.b.c.d", true},              // only the last extension goes
      // whole-name regular expressions
      {"a.c", true, true, "abc", true},
      {"a.c", true, true, "xabc", false},
      {"a.c", true, true, "abc.txt", true},
      {"a.c", true, true, "abcd", false},
      {"a|ab", true, true, "ab", false},  // the leftmost match is shorter than the name
      {"ab|a", true, true, "ab", true},
      {"[a-c]+", true, false, "CabBA.jpg", true},
      {"[a-c]+", true, true, "CabBA.jpg", false},
      {"\\d+", true, false, "2024", true},  // the escape keeps its meaning without case
      {"\\d+", true, false, "abc", false},
      {"x\\w+", true, false, "XYZ", true},
      {"\\\\d", true, false, "\\D", true},  // an escaped backslash is followed by a plain "d"
      {"img_\\d{3}", true, false, "IMG_042.png", true},
      {"IMG", true, false, "/photos/img.JPG", true},
      // names that are not UTF-8 are tested byte for byte
      {"\xFF", false, false, "x\xFFy", true},
      {"a.b", true, true, "a\xFF" "b", true},
  };
  for (const NameCase& c : cases) {
    TFileNameFilterObj f(c.filter, c.regex, c.matchCase);
    EXPECT_FALSE(f.AllowAllNames());
    EXPECT_EQ(f.FilterStrIsRegex(), c.regex) << c.filter;
    EXPECT_EQ(f.Matches(c.name), c.matches) << c.filter << " / " << c.name;
  }
}

TEST(NameFilter, RegexPassesAndNulPatterns) {
  TFileNameFilterObj f;
  f.SetFilter("(a|aa)*b", true, true);
  f.StartPass();
  // A name that uses up a search's steps drops only itself.
  EXPECT_FALSE(f.Matches("/x/" + std::string(40, 'a') + "c.txt"));
  EXPECT_TRUE(f.Matches("/x/aab.txt"));
  EXPECT_FALSE(f.RegExPassBudgetExhausted());
  // The first match must be the whole name part.
  f.SetFilter("a|abc", true, true);
  EXPECT_FALSE(f.Matches("abc.txt"));
  f.SetFilter("abc|a", true, false);
  EXPECT_TRUE(f.Matches("ABC.txt"));
  for (const char* pattern : {"\\x00|[bc]", "a\\x00[bc]", "a\\x00", "\\x{}*"}) {
    for (bool matchCase : {true, false}) {
      f.SetFilter(pattern, true, matchCase);
      EXPECT_TRUE(f.FilterStrIsRegex()) << pattern;
      EXPECT_FALSE(f.Matches("abc.txt")) << pattern;
    }
  }
  f.SetFilter("\\x00|[bc]", true, true);
  EXPECT_TRUE(f.Matches("b.txt"));
}

TEST(NameFilter, FolderSearchKeepsNamesAfterAPathologicalOne) {
  tally::testing::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File(std::string(40, 'a') + "cb.txt");  // uses up a search's steps
  tree.File("aab.txt");
  tree.File("zzb.txt");
  tree.File("other.txt");
  TFileFinderObj finder(tree.Root(), false);
  finder.NameFilter.SetFilter("(a|aa)*b|z*b", true, true);
  ASSERT_TRUE(finder.Execute());
  ASSERT_EQ(2u, finder.Files.size());
  EXPECT_FALSE(finder.NameFilter.RegExPassBudgetExhausted());
}

TEST(NameFilter, BrokenExpressionBecomesSubstringFilter) {
  TFileNameFilterObj f;
  f.SetFilter("[ab", true, true);
  EXPECT_FALSE(f.FilterStrIsRegex());
  EXPECT_TRUE(f.Matches("x[aby.txt"));
  EXPECT_FALSE(f.Matches("ab"));

  TFileNameFilterObj copy;
  copy.Assign(f);
  EXPECT_FALSE(copy.FilterStrIsRegex());
  EXPECT_EQ(copy.FilterStr(), "[ab");
}

TEST(NameFilter, SettersAndDefaults) {
  TFileNameFilterObj f("photo", false, false);
  EXPECT_EQ(f.DefaultFilterStr(), "photo");
  EXPECT_EQ(f.FilterStrUpper(), "PHOTO");

  f.SetFilterStr("p.o");
  f.SetFilterStrIsRegex(true);
  EXPECT_TRUE(f.FilterStrIsRegex());
  EXPECT_TRUE(f.Matches("PHO.jpg"));
  f.SetFilterStrMatchCase(true);
  EXPECT_FALSE(f.Matches("PHO.jpg"));
  EXPECT_TRUE(f.Matches("pho.jpg"));

  f.ReapplyFilter();  // default text and regex flag come back, match case stays
  EXPECT_EQ(f.FilterStr(), "photo");
  EXPECT_FALSE(f.FilterStrIsRegex());
  EXPECT_TRUE(f.FilterStrMatchCase());
  EXPECT_FALSE(f.Matches("PHOTO1"));

  f.SetFilterStr("");
  EXPECT_TRUE(f.AllowAllNames());
  EXPECT_EQ(f.FilterStrUpper(), "");
}

// A regular-expression name filter whose class holds a range of some
// fifty thousand UTF-16 units, over a name of invalid UTF-8: each class test
// used to walk the whole member list, so one name kept the search busy for
// seconds. The fixture is the input as found: flags byte, current and
// general extension list, name filter, file name, separated by NULs.
TEST(NameFilter, WideClassRangeOverInvalidName) {
  std::ifstream file(std::string(TALLY_FIXTURES_DIR) + "/regex/name-filter-wide-range-freeze.bin",
                     std::ios::binary);
  ASSERT_TRUE(file);
  const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> parts;
  size_t start = 1;
  for (size_t k = 1; k <= data.size(); ++k) {
    if (k == data.size() || data[k] == '\0') {
      parts.push_back(data.substr(start, k - start));
      start = k + 1;
    }
  }
  ASSERT_GE(parts.size(), 4u);
  TFileNameFilterObj filter;
  filter.SetFilter(parts[2], true, false);
  ASSERT_TRUE(filter.FilterStrIsRegex());
  filter.StartPass();
  EXPECT_FALSE(filter.Matches(parts[3]));
  EXPECT_FALSE(filter.Matches(parts[3] + "t&"));
}

}  // namespace
}  // namespace tally
