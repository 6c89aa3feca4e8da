// The one-call wrappers: engine choice, whole matches, replacement, the cache.

#include "search/QKLRegExprFuncs.h"

#include "search/QKLRegExprEngine.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tally;

namespace {

class RegExprFuncs : public ::testing::Test {
 protected:
  void SetUp() override { RegExprClearCache(); }
  void TearDown() override { RegExprClearCache(); }
};

TEST_F(RegExprFuncs, NeedsWideEngine) {
  EXPECT_FALSE(RegExprNeedsWideEngine(""));
  EXPECT_FALSE(RegExprNeedsWideEngine("plain text\twith\r\nbreaks\x1A\x7F"));
  EXPECT_TRUE(RegExprNeedsWideEngine("\xC3\xA4"));
  EXPECT_TRUE(RegExprNeedsWideEngine("caf\xC3\xA9"));
  EXPECT_TRUE(RegExprNeedsWideEngine(std::string("a\x01") + "b"));
  EXPECT_TRUE(RegExprNeedsWideEngine("abc\x01"));  // the last byte counts too
  EXPECT_TRUE(RegExprNeedsWideEngine(std::string("a\0b", 3)));
}

TEST_F(RegExprFuncs, WholeMatch) {
  EXPECT_TRUE(RegExprWholeMatch("abc", "abc"));
  EXPECT_FALSE(RegExprWholeMatch("abc", "b"));
  EXPECT_FALSE(RegExprWholeMatch("abc", "a|abc"));  // the first match is "a"
  EXPECT_TRUE(RegExprWholeMatch("abc", "abc|a"));
  EXPECT_FALSE(RegExprWholeMatch("\xC3\xA4", "^.$"));  // plain pattern: the byte engine sees two bytes
  EXPECT_TRUE(RegExprWholeMatch("\xC3\xA4", "^\xC3\xA4$"));
  EXPECT_TRUE(RegExprWholeMatchW("\xC3\xA4", "^.$"));
  EXPECT_FALSE(RegExprWholeMatch("abc", ""));
  EXPECT_FALSE(RegExprWholeMatch("abc", "(abc"));
  EXPECT_FALSE(RegExprWholeMatch("", ""));
  EXPECT_TRUE(RegExprWholeMatch("", "x*"));
  EXPECT_FALSE(RegExprWholeMatch(std::string("ab\0c", 4), "ab"));  // the engine stops at the NUL
  EXPECT_TRUE(RegExprWholeMatchA("a}", "a{5,2}"));  // compiled with an error, still used
}

TEST_F(RegExprFuncs, ReplaceAll) {
  EXPECT_EQ("a#b#", RegExprReplaceAll("a1b22", "\\d+", "#"));
  EXPECT_EQ("-a-b-c-", RegExprReplaceAll("abc", "x*", "-"));
  EXPECT_EQ("ba", RegExprReplaceAll("ab", "(a)(b)", "$2$1"));
  EXPECT_EQ("a1b[", RegExprReplaceAll("a1b[", "b[", "x"));  // a pattern ending in "[" changes nothing
  EXPECT_EQ("a1b", RegExprReplaceAll("a1b", "(a", "x"));
  EXPECT_EQ("a1b", RegExprReplaceAll("a1b", "", "x"));
  EXPECT_EQ("a<p>b<p>", RegExprReplaceAll("a\r\nb\r\n", "\r\n", "<p>"));
  EXPECT_EQ("x$1y", RegExprReplaceAll("xay", "a", "\\$1"));
  EXPECT_EQ(std::string("X\0b", 3), RegExprReplaceAll(std::string("a\0b", 3), "a", "X"));
  // The link pass of the HTML panel.
  EXPECT_EQ("see <a=www.example.com/page>www.example.com/page</a> now",
            RegExprReplaceAll("see www.example.com/page now", " ([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+) ",
                              " <a=$1>$1</a> "));
}

TEST_F(RegExprFuncs, ReplaceAllKeepsUtf8Valid) {
  // A non-ASCII subject goes to the wide engine even with a plain pattern.
  EXPECT_EQ("<\xC3\xA4><\xC3\xB6>", RegExprReplaceAll("\xC3\xA4\xC3\xB6", ".", "<$0>"));
  EXPECT_EQ("-\xC3\xA4-\xF0\x9F\x98\x80-", RegExprReplaceAll("\xC3\xA4\xF0\x9F\x98\x80", "x*", "-"));
  EXPECT_EQ("-\xF0\x9F\x98\x80-", RegExprReplaceAllW("\xF0\x9F\x98\x80", "x*", "-"));
  EXPECT_EQ("x\xC3\xA4", RegExprReplaceAll("a\xC3\xA4", "a", "x"));
  // A match of half a pair leaves the other half; it becomes U+FFFD, never a broken byte run.
  EXPECT_EQ("x\xEF\xBF\xBD", RegExprReplaceAll("\xF0\x9F\x98\x80", "\\x{D83D}", "x"));
  // The byte build on its own splits characters, as asked.
  EXPECT_EQ("<\xC3><\xA4>", RegExprReplaceAllA("\xC3\xA4", ".", "<$0>"));
}

TEST_F(RegExprFuncs, CachedEngineStartsEveryCallFresh) {
  // Alternating patterns and builds give the same answers as fresh engines.
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(RegExprWholeMatch("abc", "a.c"));
    EXPECT_FALSE(RegExprWholeMatch("abd", "a.c"));
    EXPECT_TRUE(RegExprWholeMatch("\xC3\xA4", "\xC3\xA4"));
    EXPECT_EQ("x-y", RegExprReplaceAll("x_y", "_", "-"));
  }
  const std::string runaway = "(a|aa)*b";
  EXPECT_FALSE(RegExprWholeMatch(std::string(40, 'a') + "cb", runaway));
  EXPECT_TRUE(RegExprWholeMatch("b", runaway));  // a budget of its own
  EXPECT_EQ("x", RegExprReplaceAll("b", runaway, "x"));
  EXPECT_FALSE(RegExprWholeMatch(std::string(40, 'a') + "cb", runaway));
  EXPECT_TRUE(RegExprWholeMatch("aab", runaway));

  // Another thread has its own cache.
  bool other = false;
  std::thread([&] { other = RegExprWholeMatch("b", runaway); }).join();
  EXPECT_TRUE(other);
}

TEST_F(RegExprFuncs, WholeMatchTriesTheFirstPositionOnly) {
  struct Row {
    const char* text;
    const char* pattern;
    bool whole;
  };
  const Row rows[] = {
      {"abc", "a|abc", false}, {"abc", "abc|a", true},  {"abc", "b", false},      {"abc", ".*", true},
      {"abc", ".+c", true},    {"abc", ".*b", false},   {"xabc", "abc", false},   {"a\nb", "(?-s).*", false},
      {"a\nb", ".*", true},    {"", ".*", true},        {"\xC3\xA4x", ".*x", true}, {"\xC3\xA4x", "\xC3\xA4|\xC3\xA4x", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.whole, RegExprWholeMatch(row.text, row.pattern)) << row.text << " / " << row.pattern;
    EXPECT_EQ(row.whole, RegExprWholeMatchW(row.text, row.pattern)) << row.text << " / " << row.pattern;
  }
}

TEST_F(RegExprFuncs, NulPatternsAreSafe) {
  for (const char* pattern : {"\\x00|[bc]", "a\\x00[bc]", "a\\x00", "\\x{}*", "\\x0", "\\x{0}|b"}) {
    EXPECT_FALSE(RegExprWholeMatchA("abc", pattern)) << pattern;
    EXPECT_FALSE(RegExprWholeMatchW("abc", pattern)) << pattern;
  }
  EXPECT_TRUE(RegExprWholeMatchA("b", "\\x00|[bc]"));
  EXPECT_TRUE(RegExprWholeMatchW("b", "\\x00|[bc]"));
  EXPECT_EQ("a--", RegExprReplaceAllA("abc", "\\x00|[bc]", "-"));
  EXPECT_EQ("a--", RegExprReplaceAllW("abc", "\\x00|[bc]", "-"));
  EXPECT_EQ("abc", RegExprReplaceAllA("abc", "a\\x00[bc]", "-"));
  EXPECT_EQ("abc", RegExprReplaceAllW("abc", "a\\x00[bc]", "-"));
  EXPECT_EQ("-a-b-c-", RegExprReplaceAll("abc", "\\x{}*", "-"));
}

TEST_F(RegExprFuncs, ReplaceAllIsBoundedAsAWhole) {
  RegExprSetStepBudget(20000);
  const std::string pattern = "(a|aa)*b|x";
  const std::string copy = std::string(12, 'a') + "x";
  // One copy fits a search's budget; many copies use up the call's total,
  // and then the text comes back unchanged rather than half-replaced.
  EXPECT_EQ(std::string(12, 'a') + "-", RegExprReplaceAll(copy, pattern, "-"));
  std::string many;
  for (int i = 0; i < 400; ++i) many += copy;
  EXPECT_EQ(many, RegExprReplaceAllA(many, pattern, "-"));
  EXPECT_EQ(many, RegExprReplaceAllW(many, pattern, "-"));
  // One search out of steps: unchanged as well.
  EXPECT_EQ(std::string(40, 'a') + "x", RegExprReplaceAll(std::string(40, 'a') + "x", pattern, "-"));
  RegExprSetStepBudget(kRegExprStepBudget);
  EXPECT_EQ(std::string(12, 'a') + "-" + std::string(12, 'a') + "-",
            RegExprReplaceAll(copy + copy, pattern, "-"));
}

}  // namespace
