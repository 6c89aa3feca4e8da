// Compiler, matcher and substitution of the shared engine, run on both builds.

#include "search/QKLRegExprEngine.h"

#include <gtest/gtest.h>

#include "RegExprTestUtil.h"

using namespace tally;
using namespace tally::regexprtest;

namespace {

template <class Engine>
class RegExprEngine : public ::testing::Test {
 protected:
  using E = Recording<Engine>;
  static constexpr bool kWide = !std::is_same_v<typename Engine::Char, char>;

  // Applies a modifier string such as "im-s" (letters after "-" are switched off).
  static void ApplyMods(E& e, std::string_view mods) {
    bool on = true;
    for (char c : mods) {
      if (c == '-') {
        on = false;
        continue;
      }
      const std::string letters = "irsgmx";
      e.SetModifier(static_cast<int>(letters.find(c)) + 1, on);
    }
  }
  static void Compile(E& e, std::string_view pattern, std::string_view mods = "") {
    ApplyMods(e, mods);
    e.SetExpression(T<Engine>(pattern));
    e.Compile();
  }
  // "pos,len" of the first match, or "-1".
  static std::string First(std::string_view pattern, std::string_view subject, std::string_view mods = "") {
    E e;
    ApplyMods(e, mods);
    e.SetExpression(T<Engine>(pattern));
    e.Exec(T<Engine>(subject));
    return Span(e);
  }
  // The spans of Exec and every ExecNext, separated by blanks.
  static std::string All(std::string_view pattern, std::string_view subject, std::string_view mods = "") {
    E e;
    ApplyMods(e, mods);
    e.SetExpression(T<Engine>(pattern));
    std::string out;
    for (bool found = e.Exec(T<Engine>(subject)); found; found = e.ExecNext()) {
      if (!out.empty()) out += ' ';
      out += Span(e);
    }
    return out;
  }
};

using Builds = ::testing::Types<TRegExprA, TRegExprW>;
class BuildNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, TRegExprA> ? "A" : "W";
  }
};
TYPED_TEST_SUITE(RegExprEngine, Builds, BuildNames);

// ---------------------------------------------------------------------------
// Program layout and shapes

TYPED_TEST(RegExprEngine, ProgramLayoutStartsWithMagicAndHasBuildWidths) {
  typename TestFixture::E e;
  TestFixture::Compile(e, "a{2,5}");
  ASSERT_TRUE(e.IsCompiled());
  EXPECT_EQ(216u, static_cast<unsigned>(static_cast<std::make_unsigned_t<typename TypeParam::Char>>(e.Program()[0])));
  const auto nodes = e.Nodes();
  ASSERT_EQ(4u, nodes.size());
  // Header: 1 opcode unit + a 32-bit next distance (2 UTF-16 units or 4 bytes).
  const int hdr = TestFixture::kWide ? 3 : 5;
  const int word = TestFixture::kWide ? 2 : 4;
  EXPECT_EQ(1, nodes[0].offset);
  EXPECT_EQ(1 + hdr, nodes[1].offset);
  EXPECT_EQ(1 + 2 * hdr + 2 * word, nodes[2].offset);  // the atom follows the two numbers
  EXPECT_EQ(nodes[3].offset, nodes[1].next);           // the repetition leads to the end
  EXPECT_EQ(-1, nodes[3].next);
  EXPECT_EQ(static_cast<size_t>(nodes[3].offset + hdr), e.Program().size());
}

TYPED_TEST(RegExprEngine, ProgramShapes) {
  struct Row {
    const char* pattern;
    const char* shape;
  };
  const Row rows[] = {
      {"a{2,5}", "Alternative; Repeat {2,5}; Literal \"a\"; End"},
      {"abc*", "Alternative; Literal \"ab\"; Star; Literal \"c\"; End"},
      {"ab{2}", "Alternative; Literal \"a\"; Repeat {2,2}; Literal \"b\"; End"},
      {"a+?b*?", "Alternative; PlusLazy; Literal \"a\"; StarLazy; Literal \"b\"; End"},
      {"a??", "Alternative; RepeatLazy {0,1}; Literal \"a\"; End"},
      {"(ab){2,5}", "Alternative; LoopEntry; GroupOpen1; Alternative; Literal \"ab\"; GroupClose1; Loop {2,5}; End"},
      {"(ab)*?", "Alternative; LoopEntry; GroupOpen1; Alternative; Literal \"ab\"; GroupClose1; LoopLazy {0,2147483646}; End"},
      {"(ab)*", "Alternative; Alternative; GroupOpen1; Alternative; Literal \"ab\"; GroupClose1; JumpBack; Alternative; Empty; End"},
      {"(ab)+", "Alternative; GroupOpen1; Alternative; Literal \"ab\"; GroupClose1; Alternative; JumpBack; Alternative; Empty; End"},
      {"a|b", "Alternative; Literal \"a\"; Alternative; Literal \"b\"; End"},
      {"a|", "Alternative; Literal \"a\"; Alternative; Empty; End"},
      {"(?i)Ab\\1", "Alternative; Comment; LiteralCI \"Ab\"; BackRefCI1; End"},
      {"\\A\\Z\\b\\B\\d\\D", "Alternative; InputStart; InputEnd; WordBoundary; NotWordBoundary; Digit; NonDigit; End"},
      {"(?#note)^$", "Alternative; Comment; InputStart; InputEnd; End"},
      {"(?m)^$", "Alternative; Comment; LineStart; LineEnd; End"},
      {"(?-s).", "Alternative; Comment; AnyButLineBreak; End"},
      // A brace that is no quantifier is literal text.
      {"a{", "Alternative; Literal \"a\"; Literal \"{\"; End"},
      {"a{x}", "Alternative; Literal \"a\"; Literal \"{x}\"; End"},
      {"a{,3}", "Alternative; Literal \"a\"; Literal \"{,3}\"; End"},
      {"a{2,x}", "Alternative; Literal \"a\"; Literal \"{2,x}\"; End"},
      {"a{12345678}", "Alternative; Repeat {12345678,12345678}; Literal \"a\"; End"},
      {"a{2,}", "Alternative; Repeat {2,2147483646}; Literal \"a\"; End"},
      {"\\x41\\x{42}\\0\\e", "Alternative; Literal \"A\"; Literal \"B\"; Literal \"0\"; Literal \"\\x1B\"; End"},
  };
  for (const Row& row : rows) {
    typename TestFixture::E e;
    TestFixture::Compile(e, row.pattern);
    EXPECT_TRUE(e.IsValid()) << row.pattern;
    EXPECT_EQ(row.shape, Shape(e)) << row.pattern;
  }
}

TYPED_TEST(RegExprEngine, CountedLoopLeadsBackToTheGroup) {
  typename TestFixture::E e;
  TestFixture::Compile(e, "(ab){2,5}");
  const auto nodes = e.Nodes();
  ASSERT_EQ(8u, nodes.size());
  EXPECT_EQ(opLoopEntry, nodes[1].op);
  EXPECT_EQ(nodes[6].offset, nodes[1].next);  // the entry leads to the loop node
  EXPECT_EQ(opLoop, nodes[6].op);
  EXPECT_EQ(nodes[2].offset, nodes[6].back);  // the loop leads back to the group's open node
  EXPECT_EQ(nodes[6].offset, nodes[5].next);  // the group's close node leads to the loop
  EXPECT_LT(nodes[6].back, nodes[6].offset);
}

// ---------------------------------------------------------------------------
// Compile errors: the recorded codes, whether a program remains, validity

TYPED_TEST(RegExprEngine, CompileErrorTable) {
  struct Row {
    const char* pattern;
    std::vector<int> codes;
    bool compiles;
    const char* shape;  // checked when not null
  };
  const Row rows[] = {
      {"a**", {107, 115}, false, nullptr},
      {"a*+", {107, 115}, false, nullptr},
      {"a*?+", {107, 115}, false, nullptr},
      {"a*{2}", {107}, true, "Alternative; Star; Literal \"a\"; Literal \"{2}\"; End"},
      {"(a?)*", {106, 115}, false, nullptr},
      {"(a*)+", {106, 115}, false, nullptr},
      {"(|a)*", {106, 115}, false, nullptr},
      {"(a{0,3})*", {106, 115}, false, nullptr},
      {"(a{1,3})*", {}, true, nullptr},
      {"^*", {106, 115}, false, nullptr},
      {"^{x", {106}, true, "Alternative; InputStart; Literal \"{x\"; End"},
      {"a{5,2}", {124}, true, "Alternative; Literal \"a\"; Literal \"}\"; End"},
      {"a{123456789}", {122}, true, "Alternative; Repeat {0,0}; Literal \"a\"; End"},
      {"*a", {115}, false, nullptr},
      {"a|?", {115}, false, nullptr},
      {"(ab", {103}, false, nullptr},
      {"ab)", {104}, false, nullptr},
      {"[abc", {113}, false, nullptr},
      {"[a\\", {110}, false, nullptr},
      {"[a-\\", {110}, false, nullptr},
      {"ab\\", {116}, false, nullptr},
      {"[z-a]", {109}, false, nullptr},
      {"(?#open", {125}, false, nullptr},
      {"(?i", {127}, false, nullptr},
      {"(?q)", {127}, false, nullptr},
      {"(?:a)", {127}, false, nullptr},
      {"\\xg1", {108}, true, "Alternative; Literal \"\\x01\"; End"},
      {"\\x4", {111}, true, "Alternative; Literal \"\\x04\"; End"},
      {"\\x", {111}, true, nullptr},
      {"\\x{4", {111}, true, "Alternative; Literal \"\\x04\"; End"},
      {"[\\x", {111, 113}, false, nullptr},
      {"[a-\\x", {111, 109}, false, nullptr},
  };
  for (const Row& row : rows) {
    typename TestFixture::E e;
    TestFixture::Compile(e, row.pattern);
    EXPECT_EQ(row.codes, e.codes) << row.pattern;
    EXPECT_EQ(row.compiles, e.IsCompiled()) << row.pattern;
    EXPECT_EQ(row.codes.empty(), e.IsValid()) << row.pattern;
    if (row.shape) {
      EXPECT_EQ(row.shape, Shape(e)) << row.pattern;
    }
  }
}

TYPED_TEST(RegExprEngine, FourteenGroupsCompileAndTheFifteenthFails) {
  std::string fourteen;
  for (int i = 0; i < 14; ++i) fourteen += "(a)";
  typename TestFixture::E ok;
  TestFixture::Compile(ok, "(?i)(?#x)" + fourteen);  // modifier and comment groups do not count
  EXPECT_TRUE(ok.IsValid());
  EXPECT_TRUE(ok.IsCompiled());

  typename TestFixture::E tooMany;
  TestFixture::Compile(tooMany, fourteen + "(a)");
  EXPECT_EQ(std::vector<int>{102}, tooMany.codes);
  EXPECT_FALSE(tooMany.IsCompiled());
}

TYPED_TEST(RegExprEngine, ErrorMessagesPositionsAndLanguage) {
  typename TestFixture::E e;
  TestFixture::Compile(e, "a**");
  EXPECT_EQ("Meta Character ?+*{ without reference", e.ErrorMessage());  // the last error wins

  typename TestFixture::E bracket;
  TestFixture::Compile(bracket, "ab)");
  EXPECT_EQ("Unmatched Bracket ()", bracket.ErrorMessage());
  EXPECT_EQ(2, bracket.ErrorPosition());  // characters before the parse position

  typename TestFixture::E german;
  german.SetMessageLanguage(1);
  TestFixture::Compile(german, "[abc");
  EXPECT_EQ("Fehlende Klammer []", german.ErrorMessage());
  EXPECT_EQ(4, german.ErrorPosition());

  EXPECT_EQ("Abschlie\xC3\x9F" "endes \\", german.ErrorMsg(116));
  EXPECT_EQ("Unbekannter Fehler", german.ErrorMsg(1017));
  EXPECT_EQ("Trailing \\", e.ErrorMsg(110));
  EXPECT_EQ("No Errors", e.ErrorMsg(0));
  EXPECT_EQ("LinePairedSeparator must countain two different chars or no chars at all", e.ErrorMsg(128));
  EXPECT_EQ("Brace Min Param Greater then Max", e.ErrorMsg(124));
  for (int code : {-1, 117, 1000, 1007, 1016, 1017}) EXPECT_EQ("Unknown Error", e.ErrorMsg(code)) << code;
}

TYPED_TEST(RegExprEngine, ModifierIndexAndMissingPattern) {
  typename TestFixture::E e;
  const int before = e.Modifiers();
  EXPECT_EQ(kRegExprModR | kRegExprModS | kRegExprModG, before);
  e.SetModifier(7, true);
  e.SetModifier(0, true);
  EXPECT_EQ((std::vector<int>{1013, 1013}), e.codes);
  EXPECT_EQ(before, e.Modifiers());
  EXPECT_EQ(0, e.ErrorPosition());

  typename TestFixture::E none;
  none.Compile();
  EXPECT_EQ(std::vector<int>{1003}, none.codes);
  EXPECT_EQ("Unknown Error", none.ErrorMessage());
  EXPECT_FALSE(none.Exec(T<TypeParam>("abc")));  // an empty pattern never matches
}

TYPED_TEST(RegExprEngine, ValidityNeverComesBack) {
  typename TestFixture::E e;
  TestFixture::Compile(e, "a{5,2}");
  EXPECT_TRUE(e.IsCompiled());
  EXPECT_FALSE(e.IsValid());
  TestFixture::Compile(e, "abc");
  EXPECT_TRUE(e.IsCompiled());
  EXPECT_FALSE(e.IsValid());
  EXPECT_TRUE(e.Exec(T<TypeParam>("xabc")));
}

TYPED_TEST(RegExprEngine, LinePairedSeparatorValues) {
  typename TestFixture::E e;
  EXPECT_EQ(T<TypeParam>("\r\n"), e.LinePairedSeparator());
  e.SetLinePairedSeparator(T<TypeParam>("\n"));
  e.SetLinePairedSeparator(T<TypeParam>("aa"));
  e.SetLinePairedSeparator(T<TypeParam>("abc"));
  EXPECT_EQ((std::vector<int>{128, 128, 128}), e.codes);
  EXPECT_EQ(T<TypeParam>("\r\n"), e.LinePairedSeparator());
  e.SetLinePairedSeparator(T<TypeParam>("\n\r"));
  EXPECT_EQ(T<TypeParam>("\n\r"), e.LinePairedSeparator());
  e.SetLinePairedSeparator(T<TypeParam>(""));
  EXPECT_TRUE(e.LinePairedSeparator().empty());
  EXPECT_EQ(3u, e.codes.size());
}

TYPED_TEST(RegExprEngine, ExtendedSyntax) {
  typename TestFixture::E e;
  TestFixture::Compile(e, "a b #note\r\nc", "x");
  EXPECT_TRUE(e.IsValid());
  EXPECT_EQ("Alternative; Literal \"ab\"; Comment; Literal \"c\"; End", Shape(e));

  typename TestFixture::E star;
  TestFixture::Compile(star, "a *", "x");  // the quantifier follows the ignored blank
  EXPECT_EQ((std::vector<int>{106, 115}), star.codes);
  EXPECT_FALSE(star.IsCompiled());

  // Blanks stay inside classes; "(?x)" switches it on for the rest of the group.
  EXPECT_EQ("1,3", TestFixture::First("(?x) a [ ] b", "a b"));
  EXPECT_EQ("-1", TestFixture::First("(?x) a [ ] b", "ab"));
  EXPECT_EQ("1,4", TestFixture::First("(a(?x) b) c", "ab c"));
}

TYPED_TEST(RegExprEngine, SearchHints) {
  typename TestFixture::E e;
  TestFixture::Compile(e, "abc");
  EXPECT_EQ('a', e.FirstCharHint());
  EXPECT_FALSE(e.Anchored());
  EXPECT_TRUE(e.RequiredLiteral().empty());

  TestFixture::Compile(e, "^abc");
  EXPECT_EQ(-1, e.FirstCharHint());
  EXPECT_TRUE(e.Anchored());

  TestFixture::Compile(e, "(?m)^abc");  // a line start is no anchor
  EXPECT_FALSE(e.Anchored());

  TestFixture::Compile(e, "x*abc(d)e*fgh");
  EXPECT_EQ(T<TypeParam>("fgh"), e.RequiredLiteral());  // the longest, the later among equals

  TestFixture::Compile(e, "x*(abcd)e");  // literals inside groups are not on the chain
  EXPECT_EQ(T<TypeParam>("e"), e.RequiredLiteral());

  TestFixture::Compile(e, "x*abc|d");  // two branches: no hints
  EXPECT_TRUE(e.RequiredLiteral().empty());
  EXPECT_EQ(-1, e.FirstCharHint());

  TestFixture::Compile(e, "a{2}bcd");  // only a starting repetition looks for a required literal
  EXPECT_EQ(T<TypeParam>("bcd"), e.RequiredLiteral());
  TestFixture::Compile(e, "(a)bcd");
  EXPECT_TRUE(e.RequiredLiteral().empty());
}

// ---------------------------------------------------------------------------
// Matching

TYPED_TEST(RegExprEngine, FirstMatchTable) {
  struct Row {
    const char* pattern;
    const char* subject;
    const char* mods;
    const char* span;
  };
  const Row rows[] = {
      {"a*", "bcd", "", "1,0"},
      {"x", "abc", "", "-1"},
      {"a|ab", "ab", "", "1,1"},
      {"a+", "aaa", "", "1,3"},
      {"a+?", "aaa", "", "1,1"},
      {"a+", "aaa", "-g", "1,1"},
      {"a+?", "aaa", "-g", "1,1"},  // no inversion with g off
      {"a{2,3}?b", "aaab", "", "1,4"},
      {"a{2,3}", "aaaa", "", "1,3"},
      {"a{0}b", "ab", "", "2,1"},
      {"$", "abc", "", "4,0"},
      {"a.b", "a\nb", "-s", "-1"},
      {"a.b", "a\nb", "", "1,3"},
      {"a.c", "a\r\nc", "-s", "-1"},
      {"\\bfoo\\b", "a foo b", "", "3,3"},
      {"\\bfoo\\b", "afoob", "", "-1"},
      {"\\Bo\\B", "foo", "", "2,1"},
      {"A", "a", "i", "1,1"},
      {"[a-c]+", "xabcd", "", "2,3"},
      {"[a-c]+", "xABC", "i", "2,3"},
      {"[^a-c]", "ABCd", "i", "4,1"},
      {"[^a]", "ab", "", "2,1"},
      {"[]a]+", "x]a]", "", "2,3"},
      {"[\\x41-\\x43]+", "ABCD", "", "1,3"},
      {"[\\d.]+", "v1.20", "", "2,4"},
      {"[a-\\d]+", "-a9z", "", "1,3"},
      {"\\t\\n\\r\\f\\a\\e", "\t\n\r\f\a\x1b", "", "1,6"},
      {"\\0", "x0", "", "2,1"},
      {"\\.\\*", "a.*", "", "2,2"},
      {"\\d+\\D", "ab12c", "", "3,3"},
      {"\\s\\S", "a b", "", "2,2"},
      {"(a(?i)b)c", "aBc", "", "1,3"},
      {"(a(?i)b)c", "aBC", "", "-1"},
      {"a(?i)b|c", "C", "", "1,1"},  // a modifier carries into the following branches
      {"(?i)a(?-i)b", "Ab", "", "1,2"},
      {"(?i)a(?-i)b", "AB", "", "-1"},
      {"\\Aab", "ab", "m", "1,2"},
      {"b\\Z", "ab\n", "m", "-1"},
      {"b$", "ab\n", "m", "2,1"},
      {"b$", "ab\n", "", "-1"},
      {"^b", "a\r\nb", "m", "4,1"},
      {"^b", "a\r\nb", "", "-1"},
      {"^b", "a\rb", "m", "3,1"},
      {"$", "a\r\nb", "m", "2,0"},
      {"(ab)*c", "ababc", "", "1,5"},
      {"(ab|a)*b", "aab", "", "1,3"},
      {"(a|b)*", "abba", "", "1,4"},
      {"(ab)+?", "abab", "", "1,2"},
      {"(ab)*?c", "ababc", "", "1,5"},
      {"(ab){2,3}", "abababab", "", "1,6"},
      {"(ab){2,3}?", "ababab", "", "1,4"},
      {"(ab){2,}x", "ababababx", "", "1,9"},
      {"(a|ab)(c|bcd)(d*)", "abcd", "", "1,4"},
      // A loop whose first pass picked the wrong alternative retries it with the loop state of that pass.
      {"(a|ab){1,2}c", "abc", "", "1,3"},
      {"(a|ab){2}c", "aabc", "", "1,4"},
      // A lazy loop leaves its level before the rest of the pattern runs.
      {"((ab)*?c){2}", "abcabc", "", "1,6"},
      {"((a)+?b){2}", "aabab", "", "1,5"},
      {"(a+)b\\1", "aabaa", "", "1,5"},
      {"(a)\\1", "aA", "i", "1,2"},
      {"(a)\\1", "aA", "", "-1"},
      {"(b)?\\1c", "c", "", "-1"},  // a group that did not take part matches nothing
      // Quantified backreferences step by the group's length.
      {"(a)\\1*", "aaaa", "", "1,4"},
      {"(ab)\\1*", "abababa", "", "1,6"},
      {"(ab)\\1{2}", "abababab", "", "1,6"},
      {"(ab)\\1*?c", "abababc", "", "1,7"},
      {"(ab)\\1*abc", "abababc", "", "1,7"},
      {"(Ab)\\1+", "AbaBAB", "i", "1,6"},
      // An empty group counts as its minimum of zero-width copies.
      {"(a*)\\1+b", "b", "", "1,1"},
      {"(x)?\\1*y", "y", "", "1,1"},
      {"(x)?\\1+y", "y", "", "-1"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.span, TestFixture::First(row.pattern, row.subject, row.mods))
        << "/" << row.pattern << "/" << row.mods << " on \"" << row.subject << "\"";
  }
}

TYPED_TEST(RegExprEngine, GroupsAfterMatch) {
  typename TestFixture::E e;
  e.SetExpression(T<TypeParam>("(a)|b"));
  ASSERT_TRUE(e.Exec(T<TypeParam>("b")));
  EXPECT_EQ("1,1", Span(e, 0));
  EXPECT_EQ("-1", Span(e, 1));
  EXPECT_EQ(-1, e.MatchPos(15));
  EXPECT_EQ(-1, e.MatchLen(-1));

  e.SetExpression(T<TypeParam>("(a|b)+"));  // the last pass wins
  ASSERT_TRUE(e.Exec(T<TypeParam>("ab")));
  EXPECT_EQ("2,1", Span(e, 1));

  e.SetExpression(T<TypeParam>("((a)|b)+"));  // an inner group keeps an earlier pass
  ASSERT_TRUE(e.Exec(T<TypeParam>("ab")));
  EXPECT_EQ("2,1", Span(e, 1));
  EXPECT_EQ("1,1", Span(e, 2));

  EXPECT_FALSE(e.Exec(T<TypeParam>("x")));
  EXPECT_EQ("-1", Span(e, 0));
  EXPECT_EQ("-1", Span(e, 1));
}

TYPED_TEST(RegExprEngine, ExecNextSequences) {
  EXPECT_EQ("1,0 2,3 5,0", TestFixture::All("a*", "baaa"));
  EXPECT_EQ("4,0", TestFixture::All("$", "abc"));  // ExecNext's offset 5 lies beyond the end
  EXPECT_EQ("1,1 3,2", TestFixture::All("a+", "abaa"));
  EXPECT_EQ("1,0 2,0 3,0", TestFixture::All("x*", "ab"));
  // Between CR and LF is neither a line start nor a line end.
  EXPECT_EQ("1,0 3,0", TestFixture::All("^", "\r\n", "m"));
  EXPECT_EQ("1,0 3,0", TestFixture::All("$", "\r\n", "m"));
  EXPECT_EQ("1,0 2,0 3,0", TestFixture::All("^", "\n\n", "m"));
  EXPECT_EQ("", TestFixture::All(".", "\r\n", "-s"));
}

TYPED_TEST(RegExprEngine, OffsetsAndMissingState) {
  typename TestFixture::E e;
  e.SetExpression(T<TypeParam>("x"));
  EXPECT_FALSE(e.ExecFrom(1));  // no subject yet
  EXPECT_EQ(std::vector<int>{1005}, e.codes);
  EXPECT_TRUE(e.Substitute(T<TypeParam>("$0")).empty());
  EXPECT_EQ(2u, e.codes.size());

  EXPECT_FALSE(e.Exec(T<TypeParam>("abc")));
  EXPECT_EQ(-1, e.MatchPos(0));
  EXPECT_FALSE(e.ExecNext());
  EXPECT_EQ(1007, e.codes.back());

  e.SetExpression(T<TypeParam>("b"));
  ASSERT_TRUE(e.Exec(T<TypeParam>("abcb")));
  EXPECT_TRUE(e.ExecFrom(3));
  EXPECT_EQ(4, e.MatchPos(0));
  const size_t before = e.codes.size();
  EXPECT_FALSE(e.ExecFrom(6));  // beyond length + 1: no error
  EXPECT_EQ(before, e.codes.size());
  EXPECT_FALSE(e.ExecFrom(0));
  EXPECT_EQ(1006, e.codes.back());

  // A NUL ends the subject for the engine.
  using String = typename TypeParam::String;
  String withNul = T<TypeParam>("ab");
  withNul += typename TypeParam::Char(0);
  withNul += T<TypeParam>("b");
  e.SetExpression(T<TypeParam>("b$"));
  EXPECT_TRUE(e.Exec(withNul));
  EXPECT_EQ("2,1", Span(e));
}

TYPED_TEST(RegExprEngine, ModifierChangeRecompiles) {
  typename TestFixture::E e;
  e.SetExpression(T<TypeParam>("ab"));
  EXPECT_FALSE(e.Exec(T<TypeParam>("AB")));
  e.SetModifier(rmiCaseInsensitive, true);
  EXPECT_TRUE(e.Exec(T<TypeParam>("AB")));
  EXPECT_TRUE(e.codes.empty());
}

TYPED_TEST(RegExprEngine, CountedLoopNestingLimit) {
  auto nested = [](int levels) {
    std::string p = "a";
    for (int i = 0; i < levels; ++i) p = "(" + p + "){1}";
    return p;
  };
  typename TestFixture::E ten;
  ten.SetExpression(T<TypeParam>(nested(10)));
  EXPECT_TRUE(ten.Exec(T<TypeParam>("a")));
  EXPECT_TRUE(ten.codes.empty());

  typename TestFixture::E eleven;
  eleven.SetExpression(T<TypeParam>(nested(11) + "|a"));  // the first branch fails, the second still runs
  EXPECT_TRUE(eleven.Exec(T<TypeParam>("xa")));
  EXPECT_EQ("2,1", Span(eleven));
  ASSERT_FALSE(eleven.codes.empty());
  EXPECT_EQ(1014, eleven.codes.front());
  EXPECT_TRUE(eleven.Exec(T<TypeParam>("a")));
}

TYPED_TEST(RegExprEngine, StepBudgetIsPerSearch) {
  typename TestFixture::E e;
  e.SetExpression(T<TypeParam>("(a|aa)*b"));
  EXPECT_FALSE(e.Exec(T<TypeParam>(std::string(40, 'a'))));  // the required "b" is missing
  EXPECT_TRUE(e.codes.empty());

  EXPECT_FALSE(e.Exec(T<TypeParam>(std::string(40, 'a') + "cb")));
  EXPECT_EQ(std::vector<int>{1017}, e.codes);
  EXPECT_TRUE(e.StepBudgetExhausted());
  EXPECT_FALSE(e.IsValid());
  EXPECT_EQ(-1, e.MatchPos(1));  // nothing of the abandoned search is left
  // The next subject gets a budget of its own.
  EXPECT_TRUE(e.Exec(T<TypeParam>("ab")));
  EXPECT_EQ("1,2", Span(e));
  EXPECT_FALSE(e.StepBudgetExhausted());
  EXPECT_EQ(1u, e.codes.size());

  typename TestFixture::E small;
  small.SetStepBudget(50);
  small.SetExpression(T<TypeParam>("(a|b)*c"));
  EXPECT_FALSE(small.Exec(T<TypeParam>("abababababababababababc")));
  EXPECT_EQ(std::vector<int>{1017}, small.codes);
}

TYPED_TEST(RegExprEngine, PassHasATotalBudget) {
  typename TestFixture::E e;
  e.SetStepBudget(5000);
  e.SetExpression(T<TypeParam>("(a|aa)*b|x"));
  const auto bad = T<TypeParam>(std::string(30, 'a'));  // uses up a whole budget
  const auto good = T<TypeParam>("ax");
  e.StartPass();
  // An ordinary subject after a pathological one still matches.
  EXPECT_FALSE(e.Exec(bad));
  EXPECT_TRUE(e.StepBudgetExhausted());
  EXPECT_TRUE(e.Exec(good));
  EXPECT_EQ("2,1", Span(e));
  EXPECT_FALSE(e.PassBudgetExhausted());
  int tried = 2;
  while (!e.PassBudgetExhausted() && tried < 1000) {
    e.Exec(bad);
    ++tried;
  }
  EXPECT_EQ(101, tried);  // one budget per bad subject, 100 in all; the good one cost little
  // The rest of the pass is not tried; the error stays recorded.
  EXPECT_FALSE(e.Exec(good));
  EXPECT_FALSE(e.ExecAnchored(T<TypeParam>("x")));
  EXPECT_TRUE(e.StepBudgetExhausted());
  EXPECT_EQ(1017, e.codes.back());
  EXPECT_FALSE(e.IsValid());
  // A new pass starts afresh, and so do searches outside a pass.
  e.StartPass();
  EXPECT_TRUE(e.Exec(good));
  EXPECT_FALSE(e.PassBudgetExhausted());
  e.EndPass();
  for (int i = 0; i < 120; ++i) e.Exec(bad);
  EXPECT_TRUE(e.Exec(good));
}

TYPED_TEST(RegExprEngine, LongSubjectsMatch) {
  // Loops over groups across long subjects: the backtracking state lives on
  // the heap, so depth costs memory, not the thread's stack.
  struct Row {
    const char* pattern;
    std::string subject;
    std::string span;
  };
  std::string abs;
  for (int i = 0; i < 66666; ++i) abs += "ab ";
  const Row rows[] = {
      {"(a|b)*c", std::string(200000, 'a') + "c", "1,200001"},
      {"(a|bc)+$", [] { std::string s; for (int i = 0; i < 100000; ++i) s += "bc"; return s; }(), "1,200000"},
      {"(\\w+\\s?)*x", abs + "x", "1,199999"},
      {"(a|b)*c", std::string(2000, 'a') + "c", "1,2001"},
  };
  for (const Row& row : rows) {
    typename TestFixture::E e;
    e.SetExpression(T<TypeParam>(row.pattern));
    e.Exec(T<TypeParam>(row.subject));
    EXPECT_EQ(row.span, Span(e)) << row.pattern;
    if (row.span != "-1") {
      EXPECT_TRUE(e.codes.empty()) << row.pattern;
    }
  }
}

TYPED_TEST(RegExprEngine, BacktrackingRoomIsBounded) {
  typename TestFixture::E e;
  e.SetMaxBacktrackBytes(64 * 1024);
  e.SetExpression(T<TypeParam>("(a|b)*c"));
  // Each pass of the loop keeps a few entries, so the first attempts run out
  // of room and fail; a later start position fits and matches to the end.
  ASSERT_TRUE(e.Exec(T<TypeParam>(std::string(2000, 'a') + "c")));
  EXPECT_GT(e.MatchPos(0), 1);
  EXPECT_EQ(2001, e.MatchPos(0) + e.MatchLen(0) - 1);
  ASSERT_FALSE(e.codes.empty());
  EXPECT_EQ(1016, e.codes.front());
  EXPECT_FALSE(e.IsValid());
  EXPECT_FALSE(e.StepBudgetExhausted());
  // The next search starts with an empty stack again.
  EXPECT_TRUE(e.Exec(T<TypeParam>("abc")));
  EXPECT_EQ("1,3", Span(e));
}

TYPED_TEST(RegExprEngine, NulInPatternIsAnOrdinaryCharacter) {
  // The subject's NUL ends it, so a NUL of the pattern never matches, but it
  // takes its place in every operand, hint and dump.
  struct Row {
    const char* pattern;
    const char* subject;
    const char* span;
  };
  const Row rows[] = {
      {"\\x00|[bc]", "abc", "2,1"}, {"a\\x00[bc]", "abc", "-1"}, {"a\\x00", "abc", "-1"},
      {"\\x{}*", "abc", "1,0"},      {"a\\x{0}b|b", "ab", "2,1"}, {"a\\x0", "a", "-1"},
      {"[\\x00b]+", "abba", "2,2"},  {"[^\\x00]", "a", "1,1"},    {"(?i)A\\x00|B", "ab", "2,1"},
      {"\\x00*a", "ba", "2,1"},      {"x\\x00+|y", "xy", "2,1"},  {"\\x00{2}|c", "abc", "3,1"},
  };
  for (const Row& row : rows) {
    typename TestFixture::E e;
    e.SetExpression(T<TypeParam>(row.pattern));
    e.Compile();
    ASSERT_TRUE(e.IsCompiled()) << row.pattern;
    const std::string dump = e.DumpProgram();
    EXPECT_NE(std::string::npos, dump.find("End -> none")) << row.pattern;
    EXPECT_EQ(opEnd, e.Nodes().back().op) << row.pattern;
    e.Exec(T<TypeParam>(row.subject));
    EXPECT_EQ(row.span, Span(e)) << row.pattern;
  }
  typename TestFixture::E e;
  TestFixture::Compile(e, "a\\x00");
  EXPECT_EQ("Alternative; Literal \"a\"; Literal \"\\x00\"; End", Shape(e));
  typename TestFixture::E required;
  TestFixture::Compile(required, ".*\\x00");
  EXPECT_EQ(typename TypeParam::String(1, 0), required.RequiredLiteral());
  EXPECT_FALSE(required.Exec(T<TypeParam>("abc")));
  // A raw NUL ends the pattern.
  typename TestFixture::E raw;
  raw.SetExpression(T<TypeParam>(std::string("ab\0c", 4)));
  EXPECT_EQ(T<TypeParam>("ab"), raw.Expression());
  EXPECT_TRUE(raw.Exec(T<TypeParam>("xab")));
}

TYPED_TEST(RegExprEngine, AnchoredExecutionIsTheFirstAttempt) {
  // ExecAnchored gives what Exec's attempt at position 1 gives: the same
  // spans and groups when Exec matches there, no match otherwise.
  const char* const patterns[] = {".*", ".+", ".*b", ".+c", "a|abc", "abc|a", "(a|ab)(c|bcd)", ".*(x)",
                                  "(?-s).*c", "(?-s).+b", "x*", "^a", "b", "(b)|a", ".*?c", "(a)+$"};
  const char* const subjects[] = {"abc", "", "a\nbc", "xab", "abcabc", "a\r\nb\r\nc", "aaa", "bcd"};
  for (const char* pattern : patterns) {
    for (const char* subject : subjects) {
      typename TestFixture::E full, first;
      full.SetExpression(T<TypeParam>(pattern));
      first.SetExpression(T<TypeParam>(pattern));
      const bool found = full.Exec(T<TypeParam>(subject));
      const bool anchored = first.ExecAnchored(T<TypeParam>(subject));
      const bool atStart = found && full.MatchPos(0) == 1;
      EXPECT_EQ(atStart, anchored) << pattern << " / " << subject;
      if (atStart && anchored) {
        for (int g = 0; g < 3; ++g) EXPECT_EQ(Span(full, g), Span(first, g)) << pattern << " / " << subject;
      }
    }
  }
}

TYPED_TEST(RegExprEngine, LeadingLiteralsKeepEveryResult) {
  // Starts are tested against the leading literal (or the literals of the
  // leading alternatives) before an attempt; a leading empty group turns
  // that test off without changing the whole match.
  const char* const patterns[] = {"(jpg|png|gif)", "jpg|png|gif", "(?i)(ab|CD)x", "((a|b)c|d)", "(ab|a)|c",
                                  "abc", "(?i)aBc", "(a|ab)(c|bcd)", "(x|xy)+z", "(b|)a", "(?i)(?#c)x|(?-i)X"};
  const char* const subjects[] = {"a.png.jpg", "xabcdx", "ABCDX", "bcd", "aab", "", "xxyz", "ba"};
  for (const char* pattern : patterns) {
    for (const char* subject : subjects) {
      EXPECT_EQ(TestFixture::All(std::string("()") + pattern, subject), TestFixture::All(pattern, subject))
          << pattern << " / " << subject;
    }
  }
}

TYPED_TEST(RegExprEngine, LeadingDotsKeepEveryResult) {
  // ".*" and ".+" at the front let the search skip start positions; the
  // counted forms are the same patterns without that shortcut.
  struct Row {
    const char* fast;
    const char* slow;
  };
  const Row rows[] = {
      {".*b", ".{0,99999999}b"},     {".+b", ".{1,99999999}b"},   {".*?b", ".{0,99999999}?b"},
      {".+?c", ".{1,99999999}?c"},   {".*(b)c", ".{0,99999999}(b)c"}, {".*", ".{0,99999999}"},
      {".*\\bc", ".{0,99999999}\\bc"}, {".+^b", ".{1,99999999}^b"},
  };
  const char* const subjects[] = {"abc",       "",          "b",       "a\nb\nc",       "bcbc",
                                  "a\r\nbc\rb", "xx\nyy",    "cab\n\nb", "\n\nb\r\nbc", "aaa"};
  for (const char* mods : {"", "-s", "m-s", "m"}) {
    for (const Row& row : rows) {
      for (const char* subject : subjects) {
        EXPECT_EQ(TestFixture::All(row.slow, subject, mods), TestFixture::All(row.fast, subject, mods))
            << row.fast << " / " << mods << " / " << subject;
      }
    }
  }
}

TYPED_TEST(RegExprEngine, LeadingRepetitionsAndChainLiteralsKeepEveryResult) {
  // A pattern that starts with a repetition of one character skips the
  // rest of a run after a failed attempt and rejects a subject that lacks
  // its chain's literals in order. A leading empty group turns both off
  // (so no row holds a backreference, which the group would renumber).
  struct Row {
    const char* pattern;
    const char* mods;
  };
  const Row rows[] = {
      {"[0-9]{4}-[0-9]{2}", ""},  {"[0-9]{4}-[0-9]{2}\\.(jpg|png)$", ""}, {"\\d+x", ""},
      {"a{2}b", ""},               {"a{2,3}?b", ""},                      {"[ab]*c", ""},
      {"\\D+1", ""},             {"[a-c]+X", "i"},                      {"b{0}a", ""},
      {"a{1,2}a{2}", ""},          {"x*ab(c)de", ""},                     {"\\s*-", ""},
      {".*/file_1[0-9]+ - title [0-9]*7\\.mp3", "i"},                   {"[^/]*/FILE_1", "i"},
      {"a*?b(a)", ""},             {"[ab]+(?i)AB", ""},                   {"a+$", "m"},
      {"[ab]+?a", ""},             {"(?i).*/FILE_1[0-9]+ - title", ""},   {"(?i)x?ab", ""},
  };
  const char* const subjects[] = {"12345-67.png", "2020-01-0x", "aaab",  "aaaab", "ab",  "",
                                  "aab aab",      "1-2-3",      "ccXabX", "baaba", "xab", "abcdeab cde",
                                  "/data/FILE_123 - TITLE 17.MP3", "xyz/file_1a - title 7.mp3/file_12 - Title 007.Mp3",
                                  "aa\nba\na",  " -  -",      "9999-99 9999-99.jpg"};
  for (const Row& row : rows) {
    for (const char* subject : subjects) {
      EXPECT_EQ(TestFixture::All(std::string("()") + row.pattern, subject, row.mods),
                TestFixture::All(row.pattern, subject, row.mods))
          << row.pattern << " / " << row.mods << " / " << subject;
    }
  }
  EXPECT_EQ("4,7", TestFixture::First("[0-9]{4}-[0-9]{2}", "x 12345-678"));
  EXPECT_EQ("3,3", TestFixture::First("a{2}b", "aaaab"));
  EXPECT_EQ("1,27", TestFixture::First(".*/file_1[0-9]+ - title [0-9]*7\\.mp3", "xyz/FILE_12 - TITLE 007.MP3", "i"));
}

// ---------------------------------------------------------------------------
// Substitution

TYPED_TEST(RegExprEngine, SubstituteTemplates) {
  typename TestFixture::E e;
  e.SetExpression(T<TypeParam>("(\\w+):(\\w+)"));
  ASSERT_TRUE(e.Exec(T<TypeParam>("joe:host")));
  struct Row {
    const char* tmpl;
    const char* result;
  };
  const Row rows[] = {
      {"$2 at $1", "host at joe"}, {"\\$1", "$1"},       {"$&", "joe:host"},   {"$0", "joe:host"},
      {"${0}", "joe:host"},        {"${}", "joe:host"}, {"${1}x", "joex"},     {"$9", ""},
      {"$12", ""},                 {"${12}", ""},       {"$15", ""},           {"$99999999999999999999", ""},
      {"${1", "${1"},              {"$", "$"},          {"$x", "$x"},         {"a\\", "a\\"},
      {"\\\\", "\\"},              {"", ""},            {"$01", "joe"},       {"${&}", "joe:host"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(T<TypeParam>(row.result), e.Substitute(T<TypeParam>(row.tmpl))) << row.tmpl;
  }
  EXPECT_TRUE(e.codes.empty());
}

}  // namespace
