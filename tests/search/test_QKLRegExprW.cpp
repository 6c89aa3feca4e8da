// The UTF-16 build: member lists, Cyrillic ranges, the wide defaults and the UTF-8 boundary.

#include "search/QKLRegExprW.h"

#include <gtest/gtest.h>

#include "RegExprTestUtil.h"

using namespace tally;
using namespace tally::regexprtest;

namespace {

// Checks the UTF-16 regular expression engine from two sides: the node list a pattern compiles to,
// and the position and length a search reports. The small helpers build a fresh engine for each
// pattern, so no modifier or earlier match carries over between rows; tests that change settings
// or keep a subject hold their own engine. UTF-8 patterns and subjects are converted on the way
// in, so positions count UTF-16 units and not bytes. Other tests call the conversion and the
// NUL-terminated text routines directly.
std::string ShapeOf(std::string_view pattern) {
  TRegExprW e;
  e.SetExpression(pattern);
  e.Compile();
  return Shape(e);
}

// Exec compiles the pattern on demand, as nothing calls Compile first. The answer is
// "position,length" with positions from 1, or "-1" when nothing matches.
std::string First(std::string_view pattern, std::string_view subject) {
  TRegExprW e;
  e.SetExpression(pattern);
  e.Exec(subject);
  return Span(e);
}

// Node 0 is the Alternative that opens the program, so a pattern made of one class has its members
// in node 1. The engine is passed in so that a caller can switch a modifier before the class is
// expanded. Without a second node the result is empty, which fails the size checks instead of
// reading out of range.
std::u16string Members(TRegExprW& e, std::string_view pattern) {
  e.SetExpression(pattern);
  e.Compile();
  const auto nodes = e.Nodes();
  return nodes.size() > 1 ? nodes[1].text : std::u16string();
}

TEST(QKLRegExprW, ClassMemberLists) {
  struct Row {
    const char* pattern;
    const char* shape;
  };
  // Ranges are expanded in pattern order. In "[a-c-e]" the range gives abc, and the second dash,
  // coming right after a range, is a plain member before e. A dash before \d cannot form a range
  // either, so it stays too.
  const Row rows[] = {
      {"[]a]", "Alternative; AnyOf \"]a\"; End"},
      {"[a-]", "Alternative; AnyOf \"a-\"; End"},
      {"[-a]", "Alternative; AnyOf \"-a\"; End"},
      {"[a-c-e]", "Alternative; AnyOf \"abc-e\"; End"},
      {"[a-\\d]", "Alternative; AnyOf \"a-0123456789\"; End"},
      {"[aa]", "Alternative; AnyOf \"aa\"; End"},  // duplicates stay
      {"[^ab]", "Alternative; NoneOf \"ab\"; End"},
      {"(?i)[ab]", "Alternative; Comment; AnyOfCI \"ab\"; End"},
      {"(?i)[^ab]", "Alternative; Comment; NoneOfCI \"ab\"; End"},
      {"[\\s]", "Alternative; AnyOf \" \\x09\\x0A\\x0D\\x0C\"; End"},
      {"\\w\\W\\s\\S", "Alternative; WordChar; NonWordChar; SpaceChar; NonSpaceChar; End"},
      {"\\x{2028}", "Alternative; Literal \"\\x{2028}\"; End"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.shape, ShapeOf(row.pattern)) << row.pattern;
}

TEST(QKLRegExprW, RussianRanges) {
  TRegExprW e;
  const std::u16string lower = Members(e, "[\u0430-\u044F]");
  // U+0430 to U+044F are 32 code units; yo, U+0451, lies outside them and is added as the 33rd.
  ASSERT_EQ(33u, lower.size());
  EXPECT_EQ(u'\u0435', lower[5]);
  EXPECT_EQ(u'\u0451', lower[6]);  // yo after ie
  const std::u16string upper = Members(e, "[\u0410-\u042F]");
  ASSERT_EQ(33u, upper.size());
  EXPECT_EQ(u'\u0401', upper[6]);
  // By code this range runs backwards, from 0x0430 to 0x042F. Here it means both cases, 2 * 33 =
  // 66 members.
  EXPECT_EQ(66u, Members(e, "[\u0430-\u042F]").size());
  EXPECT_EQ("1,1", First("[\u0430-\u044F]", "\u0451"));

  Recording<TRegExprW> off;
  // The modifier has to change before the pattern compiles, because the members are expanded then.
  // Without it the mixed-case range is only a reversed one and is reported as code 109.
  off.SetModifier(rmiRussianRanges, false);
  EXPECT_EQ(32u, Members(off, "[\u0430-\u044F]").size());
  off.SetExpression("[\u0430-\u042F]");
  off.Compile();
  EXPECT_EQ(std::vector<int>{109}, off.codes);
}

TEST(QKLRegExprW, HexBraceHoldsFourDigits) {
  Recording<TRegExprW> e;
  e.SetExpression("\\x{10000}");
  e.Compile();
  // The error is reported but compiling goes on. Four digits give U+1000, the fifth is used up
  // where the closing brace was expected, and the brace is left as a literal.
  EXPECT_EQ(std::vector<int>{112}, e.codes);
  EXPECT_EQ("Alternative; Literal \"\\x{1000}\"; Literal \"}\"; End", Shape(e));
  EXPECT_TRUE(e.IsCompiled());
}

TEST(QKLRegExprW, WideDefaults) {
  TRegExprW e;
  EXPECT_EQ(70u, e.WordCharList().size());
  EXPECT_EQ(u'_', e.WordCharList().back());
  EXPECT_EQ(u"\r\n\u000B\u000C\u2028\u2029\u0085", e.LineSeparatorList());
  EXPECT_EQ(u'\u00E4', TRegExprW::DefaultCaseSwap(u'\u00E4'));
  EXPECT_EQ(u'Q', TRegExprW::DefaultCaseSwap(u'q'));

  EXPECT_EQ("1,1", First("\\w", "_"));
  EXPECT_EQ("1,1", First("\\w", "\u00E4"));
  // The boundary uses the same word characters as \w. A space before U+00E4 makes one, so the
  // match is at 2, while the underscores around foo leave none.
  EXPECT_EQ("2,1", First("\\b\u00E4", " \u00E4"));
  EXPECT_EQ("-1", First("\\bfoo\\b", "_foo_"));
  EXPECT_EQ("-1", First("(?i)\u00E4", "\u00C4"));  // only ASCII letters fold
  EXPECT_EQ("1,1", First("(?i)\u00E4", "\u00E4"));
  EXPECT_EQ("1,1", First("(?i)a", "A"));
  for (const char* sep : {"\u2028", "\u2029", "\u0085", "\f", "\x0B"}) {
    // Each separator is tried from both sides: the dot refuses it without the s modifier, and with
    // m a line starts right after it, at position 3, however many UTF-8 bytes it takes.
    EXPECT_EQ("-1", First(std::string("(?-s)a.b"), std::string("a") + sep + "b")) << sep;
    EXPECT_EQ("3,1", First("(?m)^b", std::string("a") + sep + "b")) << sep;
  }
  // The empty match lies before the separator, which is the second character.
  EXPECT_EQ("2,0", First("(?m)$", "a\u0085"));
}

TEST(QKLRegExprW, Utf8BoundaryAndSurrogates) {
  TRegExprW e;
  e.SetExpression(std::string("\u00E4+"));
  ASSERT_TRUE(e.Exec(std::string("x\u00E4\u00E4y")));
  EXPECT_EQ("2,2", Span(e));  // UTF-16 positions
  EXPECT_EQ("\u00E4\u00E4", e.MatchUtf8(0));
  EXPECT_EQ("[\u00E4\u00E4]", e.Substitute(std::string("[$0]")));

  // U+1F600 is the pair D83D DE00: two dots are needed to cover it, and a class can match its
  // first half alone.
  EXPECT_EQ("1,2", First("^..$", "\U0001F600"));  // a surrogate pair is two characters
  EXPECT_EQ("1,1", First("[\\x{D83D}]", "\U0001F600"));
}

// Adds one pair to the default swap, in both directions. Everything else goes on to the default,
// so ASCII letters still fold.
char16_t SwapUmlaut(void*, char16_t c) {
  if (c == u'\u00E4') return u'\u00C4';
  if (c == u'\u00C4') return u'\u00E4';
  return TRegExprW::DefaultCaseSwap(c);
}

TEST(QKLRegExprW, ClassesWithWideMembers) {
  EXPECT_EQ("2,1", First("[\u03B1-\u03B3]", "x\u03B2"));
  EXPECT_EQ("-1", First("(?i)[\u03B1]", "\u0391"));
  EXPECT_EQ("1,2", First("(?i)[^\u03B1]+", "Ab\u03B1"));
  // A NUL member never matches and does not hide the members after it.
  EXPECT_EQ("1,1", First("[\\x{0}-b]", "b"));

  TRegExprW e;
  // The subject is two capitals. The first is compared with a class member and the second with a
  // literal, so both kinds of comparison have to use the hook.
  e.SetCaseSwap(&SwapUmlaut, nullptr);
  e.SetExpression(std::string("(?i)[\u00E4]\u00E4"));
  EXPECT_TRUE(e.Exec(std::string("\u00C4\u00C4")));
  const std::u16string high = u"\u4E00\u4E01";
  e.SetExpression(u"(?i)[\u4E01]+");
  ASSERT_TRUE(e.Exec(high));
  EXPECT_EQ("2,1", Span(e));
}

TEST(QKLRegExprW, Utf8Conversion) {
  EXPECT_EQ(u"a\u00E4\u20AC\U0001F600", RegExprUtf8ToUtf16("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"));
  // Malformed input: a lone continuation byte, a cut sequence, an overlong form, a surrogate.
  EXPECT_EQ(u"\uFFFDa", RegExprUtf8ToUtf16("\x80" "a"));
  // A cut sequence gives one replacement for its two bytes, and the letter after it is kept. Bytes
  // that cannot begin a valid sequence are replaced one by one: C0 AF gives two, ED A0 80 gives
  // three.
  EXPECT_EQ(u"\uFFFDa", RegExprUtf8ToUtf16("\xE2\x82" "a"));
  EXPECT_EQ(u"\uFFFD\uFFFD", RegExprUtf8ToUtf16("\xC0\xAF"));
  EXPECT_EQ(u"\uFFFD\uFFFD\uFFFD", RegExprUtf8ToUtf16("\xED\xA0\x80"));
  // This would be U+110000, just past the last code point. Only the first unit is compared, so the
  // number of replacements is left open.
  EXPECT_EQ(u"\uFFFD", RegExprUtf8ToUtf16("\xF4\x90\x80\x80").substr(0, 1));
  EXPECT_EQ("a\xC3\xA4\xF0\x9F\x98\x80", RegExprUtf16ToUtf8(u"a\u00E4\U0001F600"));
  // The literals are split because a hex escape would take the following "a" as one more digit.
  EXPECT_EQ("\xEF\xBF\xBD" "a\xEF\xBF\xBD", RegExprUtf16ToUtf8(std::u16string(u"\xD83D" "a") + u'\xDC00'));
  // ASCII goes in blocks: a multi-byte or malformed sequence at every offset
  // of a block, and text after it.
  for (size_t k = 0; k < 40; ++k) {
    // Each round moves the first multi-byte sequence one byte further. The letters behind it show
    // that reading resumes at the right byte.
    const std::string ascii(k, 'a');
    EXPECT_EQ(std::u16string(k, u'a') + u"\u00E4" + std::u16string(20, u'b') + u"\U0001F600c",
              RegExprUtf8ToUtf16(ascii + "\xC3\xA4" + std::string(20, 'b') + "\xF0\x9F\x98\x80" "c"))
        << k;
    EXPECT_EQ(std::u16string(k, u'a') + u"\uFFFD" + std::u16string(17, u'b'),
              RegExprUtf8ToUtf16(ascii + "\xE2\x82" + std::string(17, 'b')))
        << k;
  }
  std::u16string reused = u"a longer text than the next one";
  RegExprUtf8ToUtf16Into(reused, "x\xC3\xA4");
  EXPECT_EQ(u"x\u00E4", reused);
}

TEST(QKLRegExprW, Utf8SubjectsGoStraightIntoTheCopy) {
  TRegExprW e;
  e.SetExpression(std::string("b\u00E4+$"));
  ASSERT_TRUE(e.Exec(std::string("ab\u00E4\u00E4")));
  EXPECT_EQ("2,3", Span(e));
  EXPECT_EQ(4u, e.SubjectLength());
  // The first NUL ends the subject, as it does for UTF-16 subjects.
  EXPECT_TRUE(e.Exec(std::string_view("ab\u00E4\0cd", 6)));
  // The explicit length 6 brings the NUL into the view: a, b, two bytes for U+00E4, the NUL and c.
  // Three units come before the NUL, and $ matches there.
  EXPECT_EQ(3u, e.SubjectLength());
  EXPECT_FALSE(e.ExecAnchored(std::string("xb\u00E4")));  // one attempt, at the start
  EXPECT_TRUE(e.ExecAnchored(std::string("b\u00E4\u00E4")));
  EXPECT_EQ("1,3", Span(e));
  EXPECT_FALSE(e.ExecNext());
  // A malformed byte is one U+FFFD.
  e.SetExpression(std::string("^.b$"));
  EXPECT_TRUE(e.Exec(std::string("\xFF" "b")));
  EXPECT_FALSE(e.Exec(std::string("")));
  EXPECT_EQ(0u, e.SubjectLength());
}

TEST(QKLRegExprW, NulTerminatedTextRoutines) {
  const char16_t text[] = u"ab\u00E4c";
  char16_t copy[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  EXPECT_EQ(copy, RegExprStrCopyW(copy, text));
  EXPECT_EQ(std::u16string(text), std::u16string(copy));
  EXPECT_EQ(u'x', copy[5]);  // nothing written past the NUL
  EXPECT_EQ(4u, RegExprStrLenW(text));
  EXPECT_EQ(0u, RegExprStrLenW(nullptr));
  // A limit of 2 never reaches the differing third character. In the lines below, EXPECT_GT(0,
  // ...) asks for a negative result, the first text sorting lower.
  EXPECT_EQ(0, RegExprStrLCompW(u"abX", u"abY", 2));
  EXPECT_GT(0, RegExprStrLCompW(u"abX", u"abY", 3));
  EXPECT_LT(0, RegExprStrLCompW(u"b", u"a", 5));
  EXPECT_EQ(0, RegExprStrLCompW(u"ab", u"ab", 10));  // stops at the NUL
  EXPECT_GT(0, RegExprStrLCompW(u"ab", u"abc", 10));
  EXPECT_EQ(text + 2, RegExprStrScanW(text, u'\u00E4'));
  // The terminator can be searched for as well and is found at its own place; null is for a
  // character that is absent.
  EXPECT_EQ(text + 4, RegExprStrScanW(text, u'\0'));
  EXPECT_EQ(nullptr, RegExprStrScanW(text, u'z'));
}

}  // namespace

// Members of 256 and up are looked up in a sorted table: the answers are
// those of the member list, for wide ranges, duplicates, unsorted lists,
// negation and case-insensitive classes.
TEST(QKLRegExprW, WideClassMembership) {
  struct Row {
    std::u16string pattern;
    char16_t ch;
    bool match;
  };
  // A range up to a lead surrogate unit: some fifty thousand members.
  const std::u16string wide = u"[.-" + std::u16string(1, char16_t{0xD83D}) + u"z]";
  // The wide range runs from "." (0x2E) to 0xD83D, so "-" (0x2D) and 0xD83E are its nearest
  // neighbours outside. The z lies inside the range and is thus a duplicate.
  const Row rows[] = {
      {wide, u'.', true},
      {wide, u'-', false},
      {wide, u'z', true},
      {wide, u'\u0100', true},
      {wide, char16_t{0xD83D}, true},
      {wide, char16_t{0xD83E}, false},
      {wide, u'\uFFFD', false},
      {u"[\u4E2F\u0100\u4E2D\u4E2D]", u'\u4E2D', true},
      {u"[\u4E2F\u0100\u4E2D\u4E2D]", u'\u4E2E', false},
      {u"[\u4E2F\u0100\u4E2D\u4E2D]", u'\u0100', true},
      {u"[^\u0400-\u04FF]", u'\u0450', false},
      {u"[^\u0400-\u04FF]", u'\u0500', true},
      {u"(?i)[\u0100-\u0200a-c]", u'B', true},
      {u"(?i)[\u0100-\u0200a-c]", u'\u0150', true},
      {u"(?i)[\u0430-\u044F]", u'\u0416', false},  // no case swap above 127
  };
  for (const Row& row : rows) {
    TRegExprW e;
    e.SetExpression(std::u16string_view(row.pattern));
    // The subject is a view of exactly one unit with no NUL behind it, so the result tells whether
    // the class accepts that unit.
    EXPECT_EQ(row.match, e.Exec(std::u16string_view(&row.ch, 1)))
        << RegExprUtf16ToUtf8(row.pattern) << " on U+" << std::hex << static_cast<int>(row.ch);
  }
}
