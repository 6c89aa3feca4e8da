// Differential test: generated patterns and subjects run through both builds
// and through PCRE2 (A against the 8-bit library, W against the 16-bit one,
// neither with UTF or UCP), comparing whether there is a match, every
// group's span and the whole ExecNext sequence.
//
// The generator stays inside the syntax both sides read the same way. Kept
// out (and covered by the table tests instead): the empty pattern,
// quantified zero-width atoms, octal escapes and "\0", "\Z", class escapes
// in ranges and "\D \S \W" inside classes, more than 14 groups, "\w \W \b
// \B" (different word lists), "[.", VT in subjects (not in "\s" here), NUL in
// subjects, CR directly followed by LF in subjects (neither a line start nor
// a line end here), x mode, lone braces, backreferences inside repeated
// groups or to groups not yet closed, and lazy quantifiers together with
// the g modifier off (PCRE2 inverts them). PCRE2 runs without its match
// optimizations, and groups are never repeated at most zero times: PCRE2
// 10.42 takes some such patterns for anchored ones.
//
// A second run makes every pattern start with a repetition of one character
// (a class, a digit, a letter) and gives longer subjects with runs of one
// character in them: the search skips start positions by the runs it meets
// and rejects subjects that lack the pattern's literals, which short
// subjects hardly show.

#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "search/QKLRegExprA.h"
#include "search/QKLRegExprW.h"

using namespace tally;

namespace {

constexpr uint32_t kSeed = 0x7A11E5u;
constexpr int kPatterns = 4000;           // per build
constexpr int kSubjectsPerPattern = 6;    // 24,000 pairs per build
constexpr int kMaxExecNext = 12;          // matches compared per subject

// ---------------------------------------------------------------------------
// Generator (code units as char16_t; the byte build takes only units < 256)

struct Generated {
  std::u16string pattern;
  bool caseless = false, multiline = false, dotall = true, ungreedy = false;
};

class Generator {
 public:
  // leadRepeat: one top-level branch that starts with a repeated atom, and
  // subjects of up to 30 units with runs.
  Generator(std::mt19937& rng, bool wide, bool leadRepeat) : rng_(rng), wide_(wide), leadRepeat_(leadRepeat) {}

  Generated Next() {
    Generated g;
    groups_ = 0;
    closed_.clear();
    g.caseless = Chance(20);
    g.multiline = Chance(25);
    g.dotall = !Chance(25);
    g.ungreedy = Chance(10);
    ungreedy_ = g.ungreedy;
    bool width = false;
    if (leadRepeat_) {
      g.pattern = LeadPiece() + Branch(0, width, false);
      return g;
    }
    do {
      g.pattern = Regex(0, width, false);
    } while (g.pattern.empty());
    return g;
  }

  std::u16string Subject() {
    static const char16_t kNarrow[] = u"aaabbbcAB1-. \n\r\t\f\u00E9\u0085";
    static const char16_t kWide[] = {u'a', u'a', u'a', u'b', u'b', u'b', u'c', u'A', u'B', u'1', u'-', u'.', u' ',
                                     u'\n', u'\r', u'\t', u'\f', 0xE9, 0x85, 0x2028, 0xD83D, 0xDE00, 0};
    const std::u16string alphabet = wide_ ? kWide : kNarrow;
    const int len = Int(0, leadRepeat_ ? 30 : 10);
    std::u16string s;
    for (int i = 0; i < len; ++i) {
      char16_t c = alphabet[static_cast<size_t>(Int(0, static_cast<int>(alphabet.size()) - 1))];
      if (leadRepeat_ && !s.empty() && Chance(40)) c = s.back();  // runs of one unit
      if (c == u'\n' && !s.empty() && s.back() == u'\r') c = u'a';  // no CR LF pairs
      s += c;
    }
    return s;
  }

 private:
  bool Chance(int percent) { return Int(0, 99) < percent; }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // A regular expression: branches separated by "|". Width: every branch has it.
  std::u16string Regex(int depth, bool& width, bool inLoop) {
    const int branches = Chance(30) ? Int(2, 3) : 1;
    std::u16string out;
    width = true;
    for (int b = 0; b < branches; ++b) {
      if (b) out += u'|';
      bool w = false;
      out += Branch(depth, w, inLoop);
      width = width && w;
    }
    return out;
  }

  // Pieces one after another. Width: any piece has it.
  std::u16string Branch(int depth, bool& width, bool inLoop) {
    width = false;
    if (depth > 0 && Chance(5)) return std::u16string();  // an empty branch
    const int pieces = Int(1, depth == 0 ? 4 : 3);
    std::u16string out;
    for (int i = 0; i < pieces; ++i) {
      bool w = false;
      std::u16string piece = Piece(depth, w, inLoop);
      // "\1" followed by a digit would read as one number on the other side.
      if (!out.empty() && !piece.empty() && piece[0] >= u'0' && piece[0] <= u'9' && EndsWithBackref(out)) {
        out += u"(?#)";
      }
      out += piece;
      width = width || w;
    }
    return out;
  }

  static bool EndsWithBackref(const std::u16string& s) {
    return s.size() >= 2 && s[s.size() - 2] == u'\\' && s.back() >= u'1' && s.back() <= u'9' &&
           !(s.size() >= 3 && s[s.size() - 3] == u'\\');
  }

  std::u16string Piece(int depth, bool& width, bool inLoop) {
    const bool wantQuant = Chance(35);
    std::u16string atom;
    bool atomWidth = true;
    const int kind = Int(0, 99);
    if (kind < 16 && depth < 3 && groups_ < 6) {
      const int number = ++groups_;
      atom = u"(" + Regex(depth + 1, atomWidth, inLoop || wantQuant) + u")";
      closed_.push_back(number);
    } else if (kind < 24) {
      atom = Zero();
      atomWidth = false;
    } else if (kind < 28 && !inLoop && !closed_.empty()) {
      atom = u"\\";
      atom += static_cast<char16_t>(u'0' + closed_[static_cast<size_t>(Int(0, static_cast<int>(closed_.size()) - 1))]);
    } else if (kind < 40) {
      atom = Class();
    } else if (kind < 48) {
      static const char16_t* const kEscapes[] = {u"\\d", u"\\D", u"\\s", u"\\S", u"\\n", u"\\t",
                                                 u"\\r", u"\\f", u"\\.", u"\\*", u"\\-", u"\\(",
                                                 u"\\)", u"\\[", u"\\|", u"\\\\", u"\\x61", u"\\x{62}",
                                                 u"\\x41", u"\\$", u"\\^", u"\\?", u"\\+"};
      atom = kEscapes[Int(0, static_cast<int>(sizeof kEscapes / sizeof kEscapes[0]) - 1)];
    } else if (kind < 54) {
      atom = u".";
    } else {
      atom = Literal();
    }
    width = atomWidth;
    if (wantQuant && atomWidth) atom += Quantifier(width, atom[0] == u'(');
    return atom;
  }

  // A one-character atom under a quantifier.
  std::u16string LeadPiece() {
    static const char16_t* const kAtoms[] = {u"\\d", u"\\D", u"\\s", u"[0-9]", u"[ab]", u"[^b]", u"[a-c1]"};
    std::u16string atom;
    const int kind = Int(0, 9);
    if (kind < 4) {
      atom = kAtoms[Int(0, static_cast<int>(sizeof kAtoms / sizeof kAtoms[0]) - 1)];
    } else if (kind < 7) {
      atom = Class();
    } else {
      atom = Literal();
      if (atom.size() > 1 || atom[0] == u' ') atom = u"a";
    }
    bool width = false;
    return atom + Quantifier(width, false);
  }

  std::u16string Zero() {
    static const char16_t* const kZero[] = {u"^", u"$", u"\\A", u"(?i)", u"(?-i)", u"(?s)",
                                            u"(?-s)", u"(?m)", u"(?-m)", u"(?i-s)", u"(?ms)"};
    return kZero[Int(0, static_cast<int>(sizeof kZero / sizeof kZero[0]) - 1)];
  }

  std::u16string Literal() {
    static const char16_t kNarrow[] = u"aaaabbbcAB1- \u00E9";
    static const char16_t kWide[] = u"aaaabbbcAB1- \u00E9\u2028";
    const std::u16string alphabet = wide_ ? kWide : kNarrow;
    if (wide_ && Chance(3)) return u"\\x{D83D}";
    return std::u16string(1, alphabet[static_cast<size_t>(Int(0, static_cast<int>(alphabet.size()) - 1))]);
  }

  std::u16string Class() {
    std::u16string out = u"[";
    if (Chance(30)) out += u'^';
    if (Chance(5)) out += u']';
    const int members = Int(1, 3);
    for (int i = 0; i < members; ++i) {
      const int kind = Int(0, 9);
      if (kind < 3) {
        static const char16_t kRanges[][4] = {u"a-c", u"A-C", u"0-9", u"b-b", u"A-z", u" -.", u"\u00E0-\u00FF"};
        out += kRanges[Int(0, 6)];
      } else if (kind < 5) {
        static const char16_t* const kEsc[] = {u"\\d", u"\\s", u"\\n", u"\\]", u"\\\\", u"\\-", u"\\^", u"\\x41", u"\\t"};
        out += kEsc[Int(0, 8)];
      } else {
        static const char16_t kChars[] = u"abcAB1 \u00E9";  // no "." (PCRE2 reads "[." as a collating element)
        out += kChars[Int(0, static_cast<int>(sizeof kChars / sizeof kChars[0]) - 2)];
      }
    }
    if (wide_ && Chance(15)) out += Chance(50) ? u"\\x{2028}" : u"\\x{D83D}-\\x{DE00}";
    if (Chance(5)) out += u'-';
    return out + u"]";
  }

  std::u16string Quantifier(bool& width, bool group) {
    std::u16string q;
    const int kind = Int(0, 5);
    const int lowestMax = group ? 1 : 0;
    int min = 0;
    switch (kind) {
      case 0: q = u"*"; break;
      case 1: q = u"+"; min = 1; break;
      case 2: q = u"?"; break;
      case 3: min = Int(lowestMax, 3); q = u"{" + Num(min) + u"}"; break;
      case 4: min = Int(0, 2); q = u"{" + Num(min) + u",}"; break;
      default: {
        min = Int(0, 2);
        const int max = Int(std::max(min, lowestMax), 3);
        q = u"{" + Num(min) + u"," + Num(max) + u"}";
        break;
      }
    }
    width = min > 0;
    if (!ungreedy_ && Chance(25)) q += u'?';
    return q;
  }

  static std::u16string Num(int n) { return std::u16string(1, static_cast<char16_t>(u'0' + n)); }

  std::mt19937& rng_;
  bool wide_;
  bool leadRepeat_;
  bool ungreedy_ = false;
  int groups_ = 0;
  std::vector<int> closed_;
};

// ---------------------------------------------------------------------------
// Both sides, one code-unit width at a time

template <class Engine>
struct Side;

template <>
struct Side<TRegExprA> {
  using Unit = uint8_t;
  static std::string Convert(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += static_cast<char>(c);
    return out;
  }
  struct Pcre {
    pcre2_code_8* code = nullptr;
    pcre2_match_data_8* md = nullptr;
    ~Pcre() {
      pcre2_match_data_free_8(md);
      pcre2_code_free_8(code);
    }
  };
  static bool Compile(Pcre& p, const std::string& pattern, uint32_t options, std::string& err) {
    pcre2_compile_context_8* ctx = pcre2_compile_context_create_8(nullptr);
    pcre2_set_newline_8(ctx, PCRE2_NEWLINE_ANYCRLF);
    int code = 0;
    PCRE2_SIZE offset = 0;
    p.code = pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(pattern.data()), pattern.size(), options, &code, &offset, ctx);
    pcre2_compile_context_free_8(ctx);
    if (!p.code) {
      PCRE2_UCHAR8 buf[256];
      pcre2_get_error_message_8(code, buf, sizeof buf);
      err = reinterpret_cast<const char*>(buf);
      return false;
    }
    p.md = pcre2_match_data_create_from_pattern_8(p.code, nullptr);
    return true;
  }
  static int Groups(const Pcre& p) {
    uint32_t n = 0;
    pcre2_pattern_info_8(p.code, PCRE2_INFO_CAPTURECOUNT, &n);
    return static_cast<int>(n);
  }
  static int Match(Pcre& p, const std::string& s, size_t offset) {
    return pcre2_match_8(p.code, reinterpret_cast<PCRE2_SPTR8>(s.data()), s.size(), offset, 0, p.md, nullptr);
  }
  static PCRE2_SIZE* Ovector(Pcre& p) { return pcre2_get_ovector_pointer_8(p.md); }
};

template <>
struct Side<TRegExprW> {
  static std::u16string Convert(const std::u16string& s) { return s; }
  struct Pcre {
    pcre2_code_16* code = nullptr;
    pcre2_match_data_16* md = nullptr;
    ~Pcre() {
      pcre2_match_data_free_16(md);
      pcre2_code_free_16(code);
    }
  };
  static bool Compile(Pcre& p, const std::u16string& pattern, uint32_t options, std::string& err) {
    pcre2_compile_context_16* ctx = pcre2_compile_context_create_16(nullptr);
    pcre2_set_newline_16(ctx, PCRE2_NEWLINE_ANY);
    int code = 0;
    PCRE2_SIZE offset = 0;
    p.code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.data()), pattern.size(), options, &code, &offset, ctx);
    pcre2_compile_context_free_16(ctx);
    if (!p.code) {
      PCRE2_UCHAR16 buf[256];
      pcre2_get_error_message_16(code, buf, 256);
      for (PCRE2_UCHAR16* q = buf; *q; ++q) err += static_cast<char>(*q);
      return false;
    }
    p.md = pcre2_match_data_create_from_pattern_16(p.code, nullptr);
    return true;
  }
  static int Groups(const Pcre& p) {
    uint32_t n = 0;
    pcre2_pattern_info_16(p.code, PCRE2_INFO_CAPTURECOUNT, &n);
    return static_cast<int>(n);
  }
  static int Match(Pcre& p, const std::u16string& s, size_t offset) {
    return pcre2_match_16(p.code, reinterpret_cast<PCRE2_SPTR16>(s.data()), s.size(), offset, 0, p.md, nullptr);
  }
  static PCRE2_SIZE* Ovector(Pcre& p) { return pcre2_get_ovector_pointer_16(p.md); }
};

std::string Printable(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "<%X>", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out;
}

// The spans of every group of the current match: "s,e s,e -" (0-based, "-" unset).
template <class Engine>
std::string OurSpans(const Engine& e, int groups) {
  std::string out;
  for (int g = 0; g <= groups; ++g) {
    if (g) out += ' ';
    const int pos = e.MatchPos(g);
    out += pos < 0 ? "-" : std::to_string(pos - 1) + "," + std::to_string(pos - 1 + e.MatchLen(g));
  }
  return out;
}

std::string PcreSpans(const PCRE2_SIZE* ov, int rc, int groups) {
  std::string out;
  for (int g = 0; g <= groups; ++g) {
    if (g) out += ' ';
    const PCRE2_SIZE s = ov[2 * g], e = ov[2 * g + 1];
    out += (g >= rc || s == PCRE2_UNSET) ? "-" : std::to_string(s) + "," + std::to_string(e);
  }
  return out;
}

template <class Engine>
void RunDifferential(bool wide, bool leadRepeat = false) {
  using S = Side<Engine>;
  std::mt19937 rng(kSeed + (wide ? 1u : 0u) + (leadRepeat ? 2u : 0u));
  Generator gen(rng, wide, leadRepeat);
  int pairs = 0, matches = 0, budgetHits = 0;
  std::vector<std::string> failures;
  for (int i = 0; i < kPatterns && failures.size() < 10; ++i) {
    const Generated g = gen.Next();
    const auto pattern = S::Convert(g.pattern);
    const std::string where = "/" + Printable(g.pattern) + "/" + (g.caseless ? "i" : "") +
                              (g.multiline ? "m" : "") + (g.dotall ? "" : "-s") + (g.ungreedy ? "-g" : "");

    uint32_t options = PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_CIRCUMFLEX | PCRE2_NO_AUTO_POSSESS |
                       PCRE2_NO_DOTSTAR_ANCHOR | PCRE2_NO_START_OPTIMIZE;
    if (g.caseless) options |= PCRE2_CASELESS;
    if (g.multiline) options |= PCRE2_MULTILINE;
    if (g.dotall) options |= PCRE2_DOTALL;
    if (g.ungreedy) options |= PCRE2_UNGREEDY;
    typename S::Pcre pcre;
    std::string err;
    if (!S::Compile(pcre, pattern, options, err)) {
      failures.push_back(where + ": PCRE2 refuses it: " + err);
      continue;
    }
    const int groups = S::Groups(pcre);

    Engine e;
    e.SetModifier(rmiCaseInsensitive, g.caseless);
    e.SetModifier(rmiMultiLine, g.multiline);
    e.SetModifier(rmiSingleLine, g.dotall);
    e.SetModifier(rmiGreedy, !g.ungreedy);
    e.SetExpression(pattern);
    e.Compile();
    if (!e.IsValid() || !e.IsCompiled()) {
      failures.push_back(where + ": the engine refuses it: " + e.ErrorMessage());
      continue;
    }

    for (int k = 0; k < kSubjectsPerPattern; ++k) {
      const std::u16string subject16 = gen.Subject();
      const auto subject = S::Convert(subject16);
      ++pairs;
      std::string ours, theirs;
      bool found = e.Exec(subject);
      for (int n = 0; found && n < kMaxExecNext; ++n) {
        ours += "[" + OurSpans(e, groups) + "]";
        found = e.ExecNext();
      }
      size_t offset = 0;
      for (int n = 0; offset <= subject.size() && n < kMaxExecNext; ++n) {
        const int rc = S::Match(pcre, subject, offset);
        if (rc <= 0) break;
        const PCRE2_SIZE* ov = S::Ovector(pcre);
        theirs += "[" + PcreSpans(ov, rc, groups) + "]";
        offset = ov[1] + (ov[0] == ov[1] ? 1 : 0);
      }
      if (e.StepBudgetExhausted()) {  // a runaway pattern: its answer is "gave up", not a result
        ++budgetHits;
        break;
      }
      if (!ours.empty()) ++matches;
      if (ours != theirs) {
        failures.push_back(where + " on \"" + Printable(subject16) + "\": engine " + (ours.empty() ? "none" : ours) +
                           ", PCRE2 " + (theirs.empty() ? "none" : theirs));
        break;
      }
    }
  }
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_GE(pairs, 20000);
  EXPECT_LE(budgetHits, kPatterns / 1000);
  // The generator should not be degenerate: a fair share of the pairs match.
  EXPECT_GT(matches, pairs / 5);
  EXPECT_LT(matches, pairs - pairs / 20);
}

TEST(QKLRegExprEngineDifferential, ByteBuildAgainstPcre2With8BitUnits) { RunDifferential<TRegExprA>(false); }

TEST(QKLRegExprEngineDifferential, WideBuildAgainstPcre2With16BitUnits) { RunDifferential<TRegExprW>(true); }

TEST(QKLRegExprEngineDifferential, ByteBuildPatternsLedByARepetition) { RunDifferential<TRegExprA>(false, true); }

TEST(QKLRegExprEngineDifferential, WideBuildPatternsLedByARepetition) { RunDifferential<TRegExprW>(true, true); }

}  // namespace
