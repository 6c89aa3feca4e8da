// The byte build: class nodes, first-character set, defaults and case swap.

#include "search/QKLRegExprA.h"

#include <gtest/gtest.h>

#include "RegExprTestUtil.h"

using namespace tally;
using namespace tally::regexprtest;

namespace {

// Checks what the byte build makes of a pattern: its compiled nodes, the set of bytes a match can
// start with, and the spans found under default and custom character lists and case swaps. Three
// helpers turn engine state into text so that table rows compare as strings. They configure a
// fresh engine, set the pattern, then compile or execute it. No engine outlives its test or helper
// call, so rows cannot affect each other; tests that reuse an engine do so to check recompilation.
std::string ShapeOf(std::string_view pattern, bool russian = true) {
  Recording<TRegExprA> e;
  e.SetModifier(rmiRussianRanges, russian);
  e.SetExpression(pattern);
  e.Compile();
  return Shape(e);
}

// The members of the first-character set as text, the NUL written as "0".
std::string FirstSet(std::string_view pattern) {
  TRegExprA e;
  e.SetExpression(pattern);
  e.Compile();
  const std::vector<bool> set = e.FirstCharSet();
  int count = 0;
  std::string out;
  // Ascending byte order fixes the expected text, so "(jpg|png|gif)" reads "gjp". NUL and the
  // digit both print as "0": in "a*$" it is NUL, in "\\d+x" the digit.
  for (int c = 0; c < 256; ++c) {
    if (!set[static_cast<size_t>(c)]) continue;
    ++count;
    out += c == 0 ? '0' : static_cast<char>(c);
  }
  return count == 256 ? "all" : out;
}

// Exec compiles on demand. The result is "pos,len" with positions from 1, or "-1" without a match.
std::string First(std::string_view pattern, std::string_view subject) {
  TRegExprA e;
  e.SetExpression(pattern);
  e.Exec(subject);
  return Span(e);
}

// Up to three distinct members give a tiny node with a three-character operand; four or more give
// a bitmap.
TEST(QKLRegExprA, ClassNodes) {
  struct Row {
    const char* pattern;
    const char* shape;
  };
  const Row rows[] = {
      {"[]a]", "Alternative; AnyOfTiny \"]aa\"; End"},  // ascending, filled with the highest
      {"[a-]", "Alternative; AnyOfTiny \"-aa\"; End"},
      {"[-a]", "Alternative; AnyOfTiny \"-aa\"; End"},
      {"[cba]", "Alternative; AnyOfTiny \"abc\"; End"},
      {"[aaa]", "Alternative; AnyOfTiny \"aaa\"; End"},
      {"[^a]", "Alternative; NoneOfTiny \"aaa\"; End"},
      {"(?i)[a]", "Alternative; Comment; AnyOfTiny \"Aaa\"; End"},  // case forms added while compiling
      {"[a-c-e]", "Alternative; AnyOfBitmap [-abce]; End"},
      {"[a-\\d]", "Alternative; AnyOfBitmap [-0123456789a]; End"},
      {"[\\D\\S\\W]", "Alternative; AnyOfTiny \"DSW\"; End"},  // letters inside a class
      {"\\s", "Alternative; AnyOfBitmap [\\x09\\x0A\\x0C\\x0D ]; End"},
      {"(?i)\\d", "Alternative; Comment; Digit; End"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.shape, ShapeOf(row.pattern)) << row.pattern;

  // A negated bitmap holds the complement.
  TRegExprA e;
  // Four members are too many for a tiny node. Negation then goes into the bits, not the opcode,
  // so the node is still AnyOf.
  e.SetExpression("[^abcd]");
  e.Compile();
  const auto nodes = e.Nodes();
  ASSERT_EQ(opAnyOfBitmap, nodes[1].op);
  EXPECT_FALSE(nodes[1].bitmap['a']);
  EXPECT_TRUE(nodes[1].bitmap['e']);
  EXPECT_TRUE(nodes[1].bitmap[0]);
}

TEST(QKLRegExprA, WordAndSpaceListsBecomeClasses) {
  TRegExprA e;
  e.SetExpression("\\w");
  e.Compile();
  auto nodes = e.Nodes();
  ASSERT_EQ(opAnyOfBitmap, nodes[1].op);
  int members = 0;
  for (bool b : nodes[1].bitmap) members += b ? 1 : 0;
  // 26 + 26 letters + 10 digits.
  EXPECT_EQ(62, members);  // letters and digits, no underscore
  EXPECT_FALSE(nodes[1].bitmap['_']);

  TRegExprA few;
  few.SetWordCharList("ab");
  few.SetSpaceCharList(" ");
  // Two word characters pad to "abb" and one blank to three, so both shorthands fit tiny nodes.
  few.SetExpression("\\W\\s");
  few.Compile();
  EXPECT_EQ("Alternative; NoneOfTiny \"abb\"; AnyOfTiny \"   \"; End", Shape(few));
}

TEST(QKLRegExprA, RussianRangesUseCodePage1251) {
  // With r on, the lower-case range holds yo (0xB8) as well; the mixed range holds both alphabets.
  TRegExprA e;
  e.SetExpression("[\xE0-\xFF]");
  e.Compile();
  auto bitmap = e.Nodes()[1].bitmap;
  EXPECT_TRUE(bitmap[0xB8]);
  EXPECT_FALSE(bitmap[0xA8]);

  // 0xE0 lies above 0xDF, so this range is valid only with the modifier on. It holds two alphabets
  // of 32 letters plus both forms of yo: 2 * 33 = 66.
  e.SetExpression("[\xE0-\xDF]");
  e.Compile();
  bitmap = e.Nodes()[1].bitmap;
  int members = 0;
  for (bool b : bitmap) members += b ? 1 : 0;
  EXPECT_EQ(66, members);
  EXPECT_TRUE(bitmap[0xA8]);
  EXPECT_TRUE(bitmap[0xB8]);

  Recording<TRegExprA> off;
  off.SetModifier(rmiRussianRanges, false);
  off.SetExpression("[\xE0-\xFF]");
  off.Compile();
  EXPECT_FALSE(off.Nodes()[1].bitmap[0xB8]);
  off.SetExpression("[\xE0-\xDF]");
  off.Compile();
  // Comparing the whole list also shows that the first pattern recorded no error.
  EXPECT_EQ(std::vector<int>{109}, off.codes);
}

TEST(QKLRegExprA, HexBraceHoldsTwoDigits) {
  EXPECT_EQ("Alternative; Literal \"A\"; End", ShapeOf("\\x{41}"));
  Recording<TRegExprA> e;
  // The digits 1 and 2 make 0x12. The 3 stands where the brace should close: it records 112 and is
  // consumed, leaving "}" as a literal.
  e.SetExpression("\\x{123}");
  e.Compile();
  EXPECT_EQ(std::vector<int>{112}, e.codes);
  EXPECT_EQ("Alternative; Literal \"\\x12\"; Literal \"}\"; End", Shape(e));
}

// An item that may be skipped adds the start of what follows: "a?b" gives "ab", while "(ab){2}c"
// gives only "a". NUL joins where a match can begin at the subject's end, and a pattern that can
// match empty, such as "a|", gives all bytes.
TEST(QKLRegExprA, FirstCharacterSet) {
  struct Row {
    const char* pattern;
    const char* set;
  };
  const Row rows[] = {
      {"(jpg|png|gif)", "gjp"},
      {"a*$", "0a"},
      {"\\d+x", "0123456789"},
      {"(?i)readme", "Rr"},
      {"(?m)$", "0\n\r"},
      {"(ab)*?c", "ac"},
      {"(ab)*c", "ac"},
      {"a?b", "ab"},
      {"x{0,2}y", "xy"},
      {"(ab){2}c", "a"},
      {"\\bfoo", "f"},
      {"[^\\x01-\\xFF]", "0"},
      {".", "all"},
      {"(a)\\1", "a"},
      {"\\1", "all"},
      {"a|", "all"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.set, FirstSet(row.pattern)) << row.pattern;
}

TEST(QKLRegExprA, DefaultsAndCaseSwap) {
  EXPECT_EQ('A', TRegExprA::DefaultCaseSwap('a'));
  EXPECT_EQ('z', TRegExprA::DefaultCaseSwap('Z'));
  EXPECT_EQ('1', TRegExprA::DefaultCaseSwap('1'));
  EXPECT_EQ('\xE4', TRegExprA::DefaultCaseSwap('\xE4'));  // bytes of 128 and more keep their value
  TRegExprA e;
  EXPECT_EQ("\r\n", e.LineSeparatorList());
  EXPECT_EQ(" \t\n\r\f", e.SpaceCharList());

  EXPECT_EQ("-1", First("\\w", "_"));
  EXPECT_EQ("-1", First("\\w", "\xC3\xA4"));
  EXPECT_EQ("2,3", First("\\bfoo\\b", "_foo_"));   // the underscore is no word character here
  EXPECT_EQ("-1", First("(?i)\xC3\xA4", "\xC3\x84"));  // no folding of UTF-8 bytes
  EXPECT_EQ("1,3", First("(?-s)a.b", "a\fb"));     // only CR and LF end lines
  // The literal is split because "\x0Bb" would read the b as another hex digit.
  EXPECT_EQ("1,3", First("(?-s)a.b", "a\x0B" "b"));
}

// Swaps only lower-case x and y, so "XX" cannot match while it is installed.
char SwapXY(void*, char c) {
  if (c == 'x') return 'y';
  if (c == 'y') return 'x';
  return c;
}

TEST(QKLRegExprA, CustomCaseSwapAndSeparators) {
  TRegExprA e;
  e.SetCaseSwap(&SwapXY, nullptr);
  e.SetExpression("(?i)x[x]");
  EXPECT_TRUE(e.Exec("yy"));
  EXPECT_FALSE(e.Exec("XX"));
  // Null restores the default swap. The pattern is not set again, yet its class holds case forms
  // added at compile time, so changing the swap must force a recompile.
  e.SetCaseSwap(nullptr, nullptr);
  EXPECT_TRUE(e.Exec("XX"));

  TRegExprA lines;
  // The list replaces the default, so "\n" no longer starts a line.
  lines.SetLineSeparatorList(";");
  lines.SetModifier(rmiMultiLine, true);
  lines.SetExpression("^b");
  ASSERT_TRUE(lines.Exec("a;b"));
  EXPECT_EQ("3,1", Span(lines));
  EXPECT_FALSE(lines.Exec("a\nb"));
}

}  // namespace
