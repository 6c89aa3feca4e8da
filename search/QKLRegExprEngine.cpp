/*
 * Compiles a regular expression into a flat array of linked nodes and runs that program over a
 * private copy of the subject with a backtracking matcher; UTF-8/UTF-16 helpers close the code.
 * Setting a pattern only stores it: the first search compiles it through ParseReg, ParseBranch,
 * ParsePiece and ParseAtom, then derives hints from the finished nodes. Search applies the hints,
 * Scan picks start positions, and Attempt runs MatchPrim, which keeps its choices on an explicit
 * stack instead of recursing. Group bounds are pointers into the subject copy, read by Match and
 * Substitute, so they last until the next subject or search. Settings that are built into nodes or
 * hints discard the program when they change.
 */
#include "search/QKLRegExprEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tally {

namespace {

// Parse flags returned with every node the compiler produces.
constexpr int kHasWidth = 1;  // always consumes at least one character
// Decides how ParsePiece repeats an atom: a simple one gets a single repetition node whose copies
// CountRepeats counts in one sweep, while others become a cycle of nodes or a counted loop.
constexpr int kSimple = 2;    // always consumes exactly one character
constexpr int kSpStart = 4;   // starts with a repetition (required-literal hint)

// Cap on the nodes the byte build's first-character walk visits; past it the
// set becomes "every byte", which is always a safe answer.
constexpr int kFirstSetWalkBudget = 4096;

// ASCII digits only; digits of other scripts count as non-digits in both builds.
bool IsDigitCode(uint32_t c) { return c >= '0' && c <= '9'; }
// A "{" is only a possible quantifier: ParsePiece reads on and hands it back as text when no valid
// count follows.
bool IsQuantCode(uint32_t c) { return c == '*' || c == '+' || c == '?' || c == '{'; }
// The characters that end a run of literal text. "]" and "}" are absent, so outside a class they
// stand for themselves.
bool IsMetaCode(uint32_t c) {
  switch (c) {
    case '^': case '$': case '.': case '[': case '(': case ')': case '|':
    case '?': case '+': case '*': case '\\': case '{':
      return true;
    default:
      return false;
  }
}
bool IsXBlank(uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Gives 0 to 15 for a hex digit of either case, -1 for any other code, the NUL at the pattern's
// end included.
int HexValue(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}
// Returns 0 for an unknown letter. The NUL at the end of the pattern gives 0 too, so ParseAtom
// reports an unclosed "(?i" without a separate end test.
int ModifierBit(uint32_t c) {
  switch (c) {
    case 'i': case 'I': return kRegExprModI;
    case 'r': case 'R': return kRegExprModR;
    case 's': case 'S': return kRegExprModS;
    case 'g': case 'G': return kRegExprModG;
    case 'm': case 'M': return kRegExprModM;
    case 'x': case 'X': return kRegExprModX;
    default: return 0;
  }
}

// Layout of a node: opcode (1 unit), next distance (32-bit), operand.
template <class Char>
struct Layout {
  // 4 units with 8-bit characters, 2 with 16-bit ones. Offsets and sizes in the program are
  // counted in units, not bytes, so layout sums must go through this constant.
  static constexpr int kInt = static_cast<int>(4 / sizeof(Char));  // units of a 32-bit value
  // 5 units in the byte build, 3 in the wide one.
  static constexpr int kHdr = 1 + kInt;                             // units of a node header
  // Goes through the unsigned type so that an opcode above 127 stored in a signed char does not
  // read back negative.
  static int Op(const Char* n) { return static_cast<int>(static_cast<std::make_unsigned_t<Char>>(n[0])); }
  // Copies the bytes because the value can start at any unit of the program and need not be
  // aligned for a 32-bit read.
  static int32_t ReadInt(const Char* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void WriteInt(Char* p, int32_t v) { std::memcpy(p, &v, sizeof v); }
  // Distances count from the node itself and may be negative, as for a jump back. 0 marks the end
  // of a chain, so no node can link to itself. Relative links also let InsertOperator shift a
  // finished piece without repairing the links inside it.
  static const Char* Next(const Char* n) {
    const int32_t d = ReadInt(n + 1);
    return d == 0 ? nullptr : n + d;
  }
  static const Char* Operand(const Char* n) { return n + kHdr; }
  // Literal operands: a 32-bit length, then the characters (a NUL among them
  // is an ordinary character).
  static int32_t LiteralLen(const Char* n) { return ReadInt(n + kHdr); }
  static const Char* LiteralText(const Char* n) { return n + kHdr + kInt; }
};

// One error text in both languages; the strings are UTF-8.
struct MessageRow {
  int code;
  const char* en;
  const char* de;
};

// Searched by code, so gaps in the numbers do no harm. Some German strings are split in two right
// after a hex escape: the next letter is itself a hex digit ("e") and would otherwise be read as
// part of the escape.
constexpr MessageRow kMessages[] = {
    {0, "No Errors", "Keine Fehler"},
    {100, "Null Argument", "Null Argument"},
    {101, "Regular Expression Too Big", "Regul\xC3\xA4rer Ausdruck ist zu lang"},
    {102, "Too Many Brackets ()", "Zu viele Klammern"},
    {103, "Unmatched Bracket ()", "Fehlende Klammer ()"},
    {104, "Unmatched Bracket ()", "Fehlende Klammer ()"},
    {105, "Junk On End", "Fehlerhaftes Ende des regul\xC3\xA4ren Ausdrucks"},
    {106, "*+ Operand Could Be Empty", "*+ Operant kann leer sein"},
    {107, "Nested *?+", "Verschachteltes *?+"},
    {108, "Bad Hex Digit", "Falsche HEX Zahl"},
    {109, "Invalid [] Range", "Invalide Menge []"},
    {110, "Trailing \\", "Abschlie\xC3\x9F" "endes \\"},
    {111, "No Hex Code After \\x", "Kein HEX Code nach \\x"},
    {112, "Hex Code After \\x Too Big", "HEX Code nach \\x zu gro\xC3\x9F"},
    {113, "Unmatched []", "Fehlende Klammer []"},
    {114, "Internal Urp", "Internal Urp"},
    {115, "Meta Character ?+*{ without reference", "Metazeichen ?+*{ ohne Bezug"},
    {116, "Trailing \\", "Abschlie\xC3\x9F" "endes \\"},
    {119, "RarseAtom Internal Disaster", "RarseAtom Internal Disaster"},
    {122, "Braces Argument Too Big", "Quantor {} zu gro\xC3\x9F"},
    {124, "Brace Min Param Greater then Max", "Min-Quantor gr\xC3\xB6\xC3\x9F" "er als Max-Quantor"},
    {125, "Unclosed (?#Comment)", "Ungeschlossener (?#Kommentar)"},
    {127, "Urecognized Modifier", "Unbekannter Modifikator"},
    {128, "LinePairedSeparator must countain two different chars or no chars at all",
     "LinePairedSeparator muss zwei verschiedene oder kein Char enthalten"},
};
constexpr const char* kUnknownEn = "Unknown Error";
constexpr const char* kUnknownDe = "Unbekannter Fehler";

// Names a node for DumpProgram. The table is indexed by opcode, so its order has to follow the
// opcode numbers. Group nodes have one opcode per group number, starting at 1, and are recognised
// by range.
const char* OpName(int op) {
  static const char* const kNames[] = {
      "End",          "InputStart",    "InputEnd",      "AnyChar",        "AnyOf",
      "NoneOf",       "Alternative",   "JumpBack",      "Literal",        "Empty",
      "Star",         "Plus",          "Digit",         "NonDigit",       "WordChar",
      "NonWordChar",  "SpaceChar",     "NonSpaceChar",  "Repeat",         "Comment",
      "LiteralCI",    "AnyOfCI",       "NoneOfCI",      "LoopEntry",      "Loop",
      "AnyOfTiny",    "NoneOfTiny",    "AnyOfBitmap",   "BackRef",        "BackRefCI",
      "StarLazy",     "PlusLazy",      "RepeatLazy",    "LoopLazy",       "LineStart",
      "LineEnd",      "AnyButLineBreak", "WordBoundary", "NotWordBoundary"};
  if (op >= 0 && op < static_cast<int>(sizeof kNames / sizeof kNames[0])) return kNames[op];
  if (op > opGroupOpen && op < opGroupOpen + kRegExprSubExpressions) return "GroupOpen";
  if (op > opGroupClose && op < opGroupClose + kRegExprSubExpressions) return "GroupClose";
  return "Undefined";
}

// Escapes the quote and the backslash as well, so that the end of a quoted text in a dump is
// unambiguous: a quote appears as \x22, a code above 255 as \x{0416}.
void AppendCodeForDump(std::string& out, uint32_t c) {
  char buf[16];
  if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
    out += static_cast<char>(c);
  } else if (c < 0x100) {
    std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
    out += buf;
  } else {
    std::snprintf(buf, sizeof buf, "\\x{%04X}", static_cast<unsigned>(c));
    out += buf;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Character sets

template <class Traits>
void TRegExprEngine<Traits>::TCharSet::Assign(const String& chars) {
  // Codes below 256 go into a flag table for a direct lookup, higher ones into a short list
  // without duplicates. The old contents are dropped first, so one set can be assigned again and
  // again.
  std::memset(low, 0, sizeof low);
  high.clear();
  for (Char c : chars) {
    const uint32_t u = Traits::Code(c);
    if (u == 0) continue;  // the NUL ends every text; it is never a member
    if (u < 256) {
      low[u] = 1;
    } else if (std::find(high.begin(), high.end(), c) == high.end()) {
      high.push_back(c);
    }
  }
}

// Searches the high members one after the other, which suits the short lists of word, space and
// separator characters. Classes written in a pattern use the sorted lists of BuildAccelerators
// instead.
template <class Traits>
bool TRegExprEngine<Traits>::TCharSet::Has(Char c) const {
  const uint32_t u = Traits::Code(c);
  if (u < 256) return low[u] != 0;
  return std::find(high.begin(), high.end(), c) != high.end();
}

// ---------------------------------------------------------------------------
// Creation and settings

template <class Traits>
TRegExprEngine<Traits>::TRegExprEngine() {
  // Starting state: case matters, "." takes line breaks too, quantifiers are greedy, and "^" and
  // "$" mean the ends of the whole text. The character lists come from the traits, and each list
  // is kept twice, as text and as a lookup set; the two must be changed together.
  SetModifier(rmiCaseInsensitive, false);
  SetModifier(rmiRussianRanges, true);
  SetModifier(rmiSingleLine, true);
  SetModifier(rmiGreedy, true);
  SetModifier(rmiMultiLine, false);
  spaceChars_ = Traits::DefaultSpaceChars();
  wordChars_ = Traits::DefaultWordChars();
  lineSeparators_ = Traits::DefaultLineSeparators();
  spaceSet_.Assign(spaceChars_);
  wordSet_.Assign(wordChars_);
  separators_.Assign(lineSeparators_);
  // CR followed by LF counts as one line break from the start, next to the single separators of
  // the list.
  pairSet_ = true;
  pairHead_ = Char('\r');
  pairTail_ = Char('\n');
}

template <class Traits>
TRegExprEngine<Traits>::~TRegExprEngine() = default;

// Only stores the pattern; syntax errors show up at the first search or Compile. Setting the same
// pattern again keeps a program that compiled, which makes repeated calls cheap. Changed modifiers
// need no test here, as CheckProgram compares them before each use.
template <class Traits>
void TRegExprEngine<Traits>::SetExpression(StringView pattern) {
  // The parser takes a NUL as the end of the pattern, so the stored text is cut there as well and
  // the comparison below sees what would be compiled.
  const size_t nul = pattern.find(Char(0));
  if (nul != StringView::npos) pattern = pattern.substr(0, nul);
  if (compiled_ && hasPattern_ && pattern == StringView(pattern_)) return;
  DropProgram();
  pattern_.assign(pattern.data(), pattern.size());
  // An empty pattern counts as no pattern: Compile then reports an error instead of building a
  // program that matches everywhere.
  hasPattern_ = !pattern_.empty();
}

// Does not drop the program itself. CheckProgram notices that the modifiers differ from those
// compiled in, so switching one off and on again between two searches costs no compilation. A bad
// index records an error and changes nothing.
template <class Traits>
void TRegExprEngine<Traits>::SetModifier(int index, bool on) {
  if (index < rmiCaseInsensitive || index > rmiExtended) {
    Error(reMatchBadModifierIndex);
    return;
  }
  const int bit = 1 << (index - 1);
  modifiers_ = on ? (modifiers_ | bit) : (modifiers_ & ~bit);
}

template <class Traits>
bool TRegExprEngine<Traits>::GetModifier(int index) const {
  if (index < rmiCaseInsensitive || index > rmiExtended) return false;
  return (modifiers_ & (1 << (index - 1))) != 0;
}

// Class members such as "[\s]" are copied into nodes at compile time and the first-character set
// is derived from the list, so a program built with the old list has to go. The same holds for the
// word characters below.
template <class Traits>
void TRegExprEngine<Traits>::SetSpaceCharList(StringView chars) {
  spaceChars_.assign(chars.data(), chars.size());
  spaceSet_.Assign(spaceChars_);
  DropProgram();
}

template <class Traits>
void TRegExprEngine<Traits>::SetWordCharList(StringView chars) {
  wordChars_.assign(chars.data(), chars.size());
  wordSet_.Assign(wordChars_);
  DropProgram();
}

// The separators are read while matching, but they also decide whether "^" and "$" compile into
// line tests and which characters can start a match, hence the new compilation.
template <class Traits>
void TRegExprEngine<Traits>::SetLineSeparatorList(StringView chars) {
  lineSeparators_.assign(chars.data(), chars.size());
  separators_.Assign(lineSeparators_);
  DropProgram();
}

template <class Traits>
typename TRegExprEngine<Traits>::String TRegExprEngine<Traits>::LinePairedSeparator() const {
  if (!pairSet_) return String();
  String s;
  s += pairHead_;
  s += pairTail_;
  return s;
}

// Takes either nothing, which switches the pair off, or exactly two different characters. Any
// other input records an error and leaves the previous pair in force.
template <class Traits>
void TRegExprEngine<Traits>::SetLinePairedSeparator(StringView pair) {
  if (pair.empty()) {
    pairSet_ = false;
    DropProgram();
    return;
  }
  if (pair.size() == 2 && pair[0] != pair[1]) {
    // Setting the pair already in use keeps the program.
    if (!pairSet_ || pairHead_ != pair[0] || pairTail_ != pair[1]) DropProgram();
    pairSet_ = true;
    pairHead_ = pair[0];
    pairTail_ = pair[1];
    return;
  }
  Error(reCompBadLinePairedSeparator);
}

// A null function returns to the default swap and forgets the context. The table that Swap reads
// for codes below 256 is filled by Compile, so dropping the program is what brings the new
// function into effect there.
template <class Traits>
void TRegExprEngine<Traits>::SetCaseSwap(TCaseSwapFn fn, void* context) {
  caseSwap_ = fn;
  caseSwapContext_ = fn ? context : nullptr;
  DropProgram();
}

// Returns the other case of a character, or the character itself when it has none. Codes below 256
// come from a table that Compile fills before it parses, so nothing may call this before a
// compilation has begun.
template <class Traits>
typename TRegExprEngine<Traits>::Char TRegExprEngine<Traits>::Swap(Char c) const {
  const uint32_t u = Traits::Code(c);
  if (u < 256) return caseTable_[u];
  return caseSwap_ ? caseSwap_(caseSwapContext_, c) : Traits::DefaultCaseSwap(c);
}

// ---------------------------------------------------------------------------
// Errors

template <class Traits>
void TRegExprEngine<Traits>::Error(int code) {
  // Records the error and returns; it stops nothing. The caller decides whether to give up or go
  // on, and a later error replaces the message and position of an earlier one. The position is a
  // zero-based offset into the pattern while compiling and 0 for errors raised during matching,
  // when patternStart_ is null.
  isValid_ = false;
  errorMessage_ = ErrorMsg(code);
  errorPosition_ = patternStart_ ? static_cast<int>(parse_ - patternStart_) : 0;
}

// Language 1 selects German, every other value English. An unlisted code gets a general text,
// never an empty one.
template <class Traits>
std::string TRegExprEngine<Traits>::ErrorMsg(int code) const {
  const bool german = messageLanguage_ == 1;
  for (const MessageRow& row : kMessages) {
    if (row.code == code) return german ? row.de : row.en;
  }
  return german ? kUnknownDe : kUnknownEn;
}

// ---------------------------------------------------------------------------
// Compiler

template <class Traits>
void TRegExprEngine<Traits>::DropProgram() {
  // An empty code_ is the sign that a compilation is due. All hints have to be reset with it,
  // since most of them are offsets into code_ and would point into the next program. Here -1
  // stands for "no such hint" and firstSetAll_ for "no start position can be ruled out". Pattern,
  // settings and subject stay.
  code_.clear();
  compiled_ = false;
  firstChar_ = -1;
  anchored_ = false;
  requiredPos_ = -1;
  requiredLen_ = 0;
  firstSetAll_ = true;
  leadingDots_ = ldNone;
  leadLiteral_ = -1;
  leadBranches_ = -1;
  filterLiterals_.clear();
  leadRepeat_ = -1;
  accel_.clear();
  accelIndex_.clear();
  budgetExhausted_ = false;
}

// Builds the program in three steps: fill the case table, parse, derive the hints. The hints need
// the complete node array, as insertions during parsing still move nodes.
template <class Traits>
void TRegExprEngine<Traits>::Compile() {
  if (!hasPattern_) {
    Error(reMatchNoExpression);
    return;
  }
  DropProgram();
  // programModifiers_ keeps what this program was built for, and CheckProgram compares against it.
  // compileModifiers_ is the working copy that inline modifiers such as "(?i)" change while
  // parsing.
  programModifiers_ = modifiers_;
  compileModifiers_ = modifiers_;
  // Has to come before parsing, because class nodes of the byte build fold the case of their
  // members through Swap.
  for (uint32_t u = 0; u < 256; ++u) {
    const Char c = static_cast<Char>(u);
    caseTable_[u] = caseSwap_ ? caseSwap_(caseSwapContext_, c) : Traits::DefaultCaseSwap(c);
  }
  patternStart_ = pattern_.c_str();
  parse_ = patternStart_;
  nextGroup_ = 1;
  code_.reserve(pattern_.size() * 2 + 16);
  // The marker takes unit 0, so the first node stands at offset 1 and CheckProgram can tell a
  // program from other contents.
  code_.push_back(static_cast<Char>(kRegExprMagic));
  int flags = 0;
  const int top = ParseReg(false, flags);
  // Only a negative result discards the program. Some errors, a bad hex digit for example, are
  // recorded and stepped over; then the program is still built although the error is set.
  if (top < 0) {
    code_.clear();
    compiled_ = false;
  } else {
    ComputeHints(flags);
    ComputeLeadingDots();
    ComputeLeadRepeat();
    // Runs after the last insertion, because the index is keyed by node offset, and before the
    // first-character set, which asks ClassHas about class nodes.
    if constexpr (Traits::kWide) BuildAccelerators();
    // The wide build's set is only a search filter for units below 256
    // (plus "a higher unit may start"); it never changes a result.
    ComputeFirstCharSet();
    compiled_ = true;
  }
  // From here on errors no longer belong to a place in the pattern, and Error reports position 0.
  patternStart_ = nullptr;
  parse_ = nullptr;
}

// Appends a node header with its link still open (distance 0) and returns its offset. Callers keep
// offsets, not pointers, as the vector may move whenever it grows.
template <class Traits>
int TRegExprEngine<Traits>::EmitNode(int op) {
  using L = Layout<Char>;
  const int at = static_cast<int>(code_.size());
  code_.push_back(static_cast<Char>(op));
  code_.insert(code_.end(), L::kInt, Char(0));
  return at;
}

template <class Traits>
void TRegExprEngine<Traits>::EmitChar(uint32_t c) {
  code_.push_back(static_cast<Char>(c));
}

// Appends a 32-bit value spread over as many units as it needs; Layout::ReadInt is the
// counterpart.
template <class Traits>
void TRegExprEngine<Traits>::EmitInt(int32_t v) {
  using L = Layout<Char>;
  const size_t at = code_.size();
  code_.resize(at + L::kInt);
  L::WriteInt(&code_[at], v);
}

// Opens a gap of the given size in front of a piece that is already emitted and writes an opcode
// there; the rest of the gap is zero, which leaves the link open. It is used on the piece emitted
// last: its inner links are relative and move along, and nothing before it has been linked to it
// or past it yet.
template <class Traits>
void TRegExprEngine<Traits>::InsertOperator(int op, int at, int size) {
  code_.insert(code_.begin() + at, static_cast<size_t>(size), Char(0));
  code_[static_cast<size_t>(at)] = static_cast<Char>(op);
}

// Follows the links from p to the last node of the chain and links that one to val. The value
// stored is val minus the position of that last node, so it turns negative when val lies earlier,
// as for a jump back. The chain must not be a cycle yet, or the walk would not end.
template <class Traits>
void TRegExprEngine<Traits>::Tail(int p, int val) {
  using L = Layout<Char>;
  int scan = p;
  for (;;) {
    const int32_t d = L::ReadInt(&code_[static_cast<size_t>(scan) + 1]);
    if (d == 0) break;
    scan += d;
  }
  L::WriteInt(&code_[static_cast<size_t>(scan) + 1], val - scan);
}

// Does what Tail does, but for the contents of an alternative, whose first node stands directly
// behind the header. Nodes of other kinds are ignored, so callers can pass each node of a chain
// without testing it.
template <class Traits>
void TRegExprEngine<Traits>::OpTail(int p, int val) {
  using L = Layout<Char>;
  if (p < 0 || L::Op(&code_[static_cast<size_t>(p)]) != opAlternative) return;
  Tail(p + L::kHdr, val);
}

// Parses alternatives up to the closing bracket or the end of the pattern and returns the offset
// of the first node, or -1. For "a|b" the byte build emits Alternative at 1, Literal a at 6,
// Alternative at 16, Literal b at 21 and End at 31. The alternatives are chained 1 to 16 to 31,
// and both literals lead to 31, so whichever branch matches, the match goes on at the same place.
template <class Traits>
int TRegExprEngine<Traits>::ParseReg(bool paren, int& flags) {
  using L = Layout<Char>;
  // Starts from "has width" and loses it as soon as one branch can be empty: a choice is sure to
  // consume something only when all its branches do.
  flags = kHasWidth;
  const int savedModifiers = compileModifiers_;
  int ret = -1;
  int group = 0;
  if (paren) {
    // Group 0 is the whole match, so the numbers from 1 up to one below the limit are available to
    // brackets.
    if (nextGroup_ >= kRegExprSubExpressions) {
      Error(reCompParseRegTooManyBrackets);
      return -1;
    }
    // Numbers are given at the opening bracket, before the contents are parsed, so nested groups
    // count from the outside in.
    group = nextGroup_++;
    ret = EmitNode(opGroupOpen + group);
  }
  int branchFlags = 0;
  int br = ParseBranch(branchFlags);
  if (br < 0) return -1;
  if (ret >= 0) {
    Tail(ret, br);
  } else {
    ret = br;
  }
  if (!(branchFlags & kHasWidth)) flags &= ~kHasWidth;
  flags |= branchFlags & kSpStart;
  while (Traits::Code(*parse_) == '|') {
    ++parse_;
    br = ParseBranch(branchFlags);
    if (br < 0) return -1;
    Tail(ret, br);
    if (!(branchFlags & kHasWidth)) flags &= ~kHasWidth;
    flags |= branchFlags & kSpStart;
  }
  const int ender = EmitNode(paren ? opGroupClose + group : opEnd);
  Tail(ret, ender);
  // Ties the open end of each branch to the closing node. The walk starts at the group's opening
  // node, if there is one, which OpTail passes over, and ends at the closing node, whose own link
  // is still open.
  for (int b = ret;;) {
    OpTail(b, ender);
    const int32_t d = L::ReadInt(&code_[static_cast<size_t>(b) + 1]);
    if (d == 0) break;
    b += d;
  }
  if (paren) {
    if (Traits::Code(*parse_) != ')') {
      Error(reCompParseRegUnmatchedBrackets);
      return -1;
    }
    ++parse_;
  } else if (*parse_ != 0) {
    Error(Traits::Code(*parse_) == ')' ? reCompParseRegUnmatchedBrackets2 : reCompParseRegJunkOnEnd);
    return -1;
  }
  // An inline modifier lasts until the end of the group it stands in. It does carry over a "|": in
  // "a(?i)b|c" the c ignores case too.
  compileModifiers_ = savedModifiers;
  return ret;
}

// Parses one alternative: an Alternative header, then the pieces chained one to the next. Returns
// the header's offset, or -1. Width is assured once any piece has it, while the repetition hint is
// taken from the first piece alone.
template <class Traits>
int TRegExprEngine<Traits>::ParseBranch(int& flags) {
  flags = 0;
  const int ret = EmitNode(opAlternative);
  int chain = -1;
  for (;;) {
    const uint32_t c = Traits::Code(*parse_);
    if (c == 0 || c == '|' || c == ')') break;
    int pieceFlags = 0;
    const int latest = ParsePiece(pieceFlags);
    if (latest < 0) return -1;
    flags |= pieceFlags & kHasWidth;
    if (chain < 0) {
      flags |= pieceFlags & kSpStart;
    } else {
      Tail(chain, latest);
    }
    chain = latest;
  }
  // A branch without pieces, as in "a|" or "()", still needs a node as its contents, since the
  // matcher steps into whatever follows the header.
  if (chain < 0) EmitNode(opEmpty);
  return ret;
}

// Called right after a quantifier was read. A "?" makes that one lazy; without it the greedy
// modifier decides. With greedy switched off, "a*" and "a*?" therefore mean the same.
template <class Traits>
bool TRegExprEngine<Traits>::ConsumeLazy() {
  if (Traits::Code(*parse_) == '?') {
    ++parse_;
    return true;
  }
  return (compileModifiers_ & kRegExprModG) == 0;
}

// Expects only digits between from and to. The number of digits is limited before any arithmetic;
// a longer run records an error and counts as 0.
template <class Traits>
int32_t TRegExprEngine<Traits>::ParseBracesNumber(const Char* from, const Char* to) {
  if (to - from > kRegExprMaxBracesDigits) {
    Error(reCompBracesArgTooBig);
    return 0;
  }
  int32_t n = 0;
  for (const Char* p = from; p < to; ++p) n = n * 10 + static_cast<int32_t>(Traits::Code(*p) - '0');
  return n;
}

// Encloses an atom in LoopEntry in front and a loop node behind, which holds minimum, maximum and
// the distance back to the atom. For "(ab){2,3}" at offset 6 in the byte build, the entry takes 6,
// the group moves to 11 and ends before 37, where the loop node goes, so the distance back is 11 -
// 37 = -26.
template <class Traits>
void TRegExprEngine<Traits>::EmitCountedLoop(int atom, int32_t min, int32_t max, bool lazy) {
  using L = Layout<Char>;
  InsertOperator(opLoopEntry, atom, L::kHdr);
  const int loop = EmitNode(lazy ? opLoopLazy : opLoop);
  EmitInt(min);
  EmitInt(max);
  EmitInt((atom + L::kHdr) - loop);
  Tail(atom, loop);           // the entry leads to the loop node
  Tail(atom + L::kHdr, loop);  // the atom's contents end at the loop node
}

// Parses an atom and the quantifier behind it, if any, and rewrites the emitted atom into its
// repeated form. Returns the offset where the piece starts, which stays the same even when an
// operator is inserted in front of the atom.
template <class Traits>
int TRegExprEngine<Traits>::ParsePiece(int& flags) {
  using L = Layout<Char>;
  int atomFlags = 0;
  const int ret = ParseAtom(atomFlags);
  if (ret < 0) return -1;
  const uint32_t op = Traits::Code(*parse_);
  if (!IsQuantCode(op)) {
    flags = atomFlags;
    return ret;
  }
  // A repeated operand that can match nothing could go round without moving on. "?" is exempt
  // because it never runs its operand twice.
  if (!(atomFlags & kHasWidth) && op != '?') {
    Error(reCompPlusStarOperandCouldBeEmpty);
    flags = atomFlags;
    return ret;
  }
  const bool simple = (atomFlags & kSimple) != 0;
  switch (op) {
    case '*': {
      flags = kSpStart;
      ++parse_;
      const bool lazy = ConsumeLazy();
      if (simple) {
        InsertOperator(lazy ? opStarLazy : opStar, ret, L::kHdr);
      } else if (lazy) {
        EmitCountedLoop(ret, 0, kRegExprBracesInfinite, true);
      } else {
        // The greedy star over something longer becomes Alternative(atom, JumpBack to this
        // alternative) followed by Alternative(Empty). The order of the calls matters: the atom is
        // first led to the jump, then the same chain, now ending at the jump, is led back to the
        // start, and only then does the empty way out follow.
        InsertOperator(opAlternative, ret, L::kHdr);
        OpTail(ret, EmitNode(opJumpBack));
        OpTail(ret, ret);
        Tail(ret, EmitNode(opAlternative));
        Tail(ret, EmitNode(opEmpty));
      }
      break;
    }
    case '+': {
      flags = kHasWidth | kSpStart;
      ++parse_;
      const bool lazy = ConsumeLazy();
      if (simple) {
        InsertOperator(lazy ? opPlusLazy : opPlus, ret, L::kHdr);
      } else if (lazy) {
        EmitCountedLoop(ret, 1, kRegExprBracesInfinite, true);
      } else {
        // The atom stands first and is run once unconditionally; behind it come
        // Alternative(JumpBack to the atom) and Alternative(Empty). ComputeLeadingDots recognises
        // this shape and that of the star, so the three have to change together.
        const int next = EmitNode(opAlternative);
        Tail(ret, next);
        Tail(EmitNode(opJumpBack), ret);
        Tail(next, EmitNode(opAlternative));
        Tail(ret, EmitNode(opEmpty));
      }
      break;
    }
    case '?': {
      flags = 0;
      ++parse_;
      const bool lazy = ConsumeLazy();
      if (lazy) {
        if (simple) {
          // Makes room for the header and both bounds at once; the bounds, here 0 and 1, go
          // between the header and the atom.
          InsertOperator(opRepeatLazy, ret, L::kHdr + 2 * L::kInt);
          L::WriteInt(&code_[static_cast<size_t>(ret + L::kHdr)], 0);
          L::WriteInt(&code_[static_cast<size_t>(ret + L::kHdr + L::kInt)], 1);
        } else {
          EmitCountedLoop(ret, 0, 1, true);
        }
      } else {
        // A greedy "x?" is a plain choice between the atom and Empty, also for a single character.
        // Both ways end at the Empty node, to which the next piece is linked.
        InsertOperator(opAlternative, ret, L::kHdr);
        Tail(ret, EmitNode(opAlternative));
        const int n = EmitNode(opEmpty);
        Tail(ret, n);
        OpTail(ret, n);
      }
      break;
    }
    default: {  // '{'
      const Char* brace = parse_;
      ++parse_;
      const Char* d1 = parse_;
      while (IsDigitCode(Traits::Code(*parse_))) ++parse_;
      const Char* d1End = parse_;
      if (d1 == d1End || (Traits::Code(*parse_) != '}' && Traits::Code(*parse_) != ',')) {
        // Restores the position so that "a{x}" or "a{,3}" match those very characters.
        // ParseLiteralRun then takes the brace as the first character of a literal.
        parse_ = brace;  // no quantifier: the brace starts literal text
        flags = atomFlags;
        return ret;
      }
      const int32_t n = ParseBracesNumber(d1, d1End);
      int32_t m = n;
      if (Traits::Code(*parse_) == ',') {
        ++parse_;
        const Char* d2 = parse_;
        while (IsDigitCode(Traits::Code(*parse_))) ++parse_;
        if (Traits::Code(*parse_) != '}') {
          parse_ = brace;
          flags = atomFlags;
          return ret;
        }
        // "{2,}" has no upper bound, and "{2}" keeps the maximum equal to the minimum set above.
        m = d2 == parse_ ? kRegExprBracesInfinite : ParseBracesNumber(d2, parse_);
      }
      if (n > m) {
        Error(reCompBracesMinParamGreaterMax);
        flags = atomFlags;
        return ret;  // the "}" stays and becomes text
      }
      // "x{0,5}" can match nothing, so it gives no width, and a later "*" around a group with only
      // this in it is refused.
      flags = (n > 0 ? kHasWidth : 0) | (m > 0 ? kSpStart : 0);
      ++parse_;  // past "}"
      const bool lazy = ConsumeLazy();
      if (simple) {
        // The two bounds stand between the header and the atom; RepeatBounds and AddFirstChars
        // skip them to reach it.
        InsertOperator(lazy ? opRepeatLazy : opRepeat, ret, L::kHdr + 2 * L::kInt);
        L::WriteInt(&code_[static_cast<size_t>(ret + L::kHdr)], n);
        L::WriteInt(&code_[static_cast<size_t>(ret + L::kHdr + L::kInt)], m);
      } else {
        EmitCountedLoop(ret, n, m, lazy);
      }
      break;
    }
  }
  // Catches "a**" or "a+{2}". A single "?" behind a quantifier never gets here, as ConsumeLazy has
  // taken it.
  if (IsQuantCode(Traits::Code(*parse_))) Error(reCompNestedSQP);
  return ret;
}

// Reads the character behind a backslash, which the caller has checked is not the end of the
// pattern. An unlisted character stands for itself, so "\." is a plain dot.
template <class Traits>
uint32_t TRegExprEngine<Traits>::ParseEscapedChar() {
  const uint32_t c = Traits::Code(*parse_);
  ++parse_;
  switch (c) {
    case 'a': return 7;
    case 'e': return 27;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'x': return ParseHexCode();
    default: return c;
  }
}

// Reads "\xHH" with exactly two digits, or "\x{...}" with a limited number. "\x41" gives 4 * 16 +
// 1 = 65. A bad digit is recorded as an error and counts as 0, so that parsing can continue; the
// position always moves on.
template <class Traits>
uint32_t TRegExprEngine<Traits>::ParseHexCode() {
  uint32_t v = 0;
  if (*parse_ == 0) {
    Error(reCompNoHexCodeAfterBSlashX);
    return 0;
  }
  if (Traits::Code(*parse_) == '{') {
    ++parse_;
    int digits = 0;
    for (;;) {
      const uint32_t d = Traits::Code(*parse_);
      if (d == 0) {
        Error(reCompNoHexCodeAfterBSlashX);
        return v;
      }
      // Empty braces give code 0.
      if (d == '}') {
        ++parse_;
        return v;
      }
      if (digits == Traits::kHexBraceDigits) {
        ++parse_;  // the extra digit is dropped; the "}" becomes text
        Error(reCompHexCodeAfterBSlashXTooBig);
        return v;
      }
      int h = HexValue(d);
      if (h < 0) {
        Error(reCompBadHexDigit);
        h = 0;
      }
      v = v * 16 + static_cast<uint32_t>(h);
      ++digits;
      ++parse_;
    }
  }
  int h = HexValue(Traits::Code(*parse_));
  if (h < 0) {
    Error(reCompBadHexDigit);
    h = 0;
  }
  v = static_cast<uint32_t>(h);
  ++parse_;
  if (*parse_ == 0) {
    Error(reCompNoHexCodeAfterBSlashX);
    return v;
  }
  h = HexValue(Traits::Code(*parse_));
  if (h < 0) {
    Error(reCompBadHexDigit);
    h = 0;
  }
  v = v * 16 + static_cast<uint32_t>(h);
  ++parse_;
  return v;
}

// Appends one case of the alphabet, used for the full ranges that the r modifier treats specially.
// Yo has a code of its own, so it is inserted by hand at its place in the alphabet.
template <class Traits>
void TRegExprEngine<Traits>::AddCyrillic(std::vector<uint32_t>& members, bool lower) const {
  const uint32_t first = lower ? Traits::kCyrLowerFirst : Traits::kCyrUpperFirst;
  const uint32_t last = lower ? Traits::kCyrLowerLast : Traits::kCyrUpperLast;
  const uint32_t yo = lower ? Traits::kCyrLowerYo : Traits::kCyrUpperYo;
  for (uint32_t c = first; c <= last; ++c) {
    members.push_back(c);
    if (c == first + 5) members.push_back(yo);  // after the sixth letter (ie)
  }
}

// Parses a class from behind its "[" up to and including the "]", collects the member codes, and
// leaves the choice of node to EmitClassNode. Returns -1 when the class cannot be finished.
// Duplicates among the members are allowed.
template <class Traits>
int TRegExprEngine<Traits>::ParseClass() {
  bool negated = false;
  if (Traits::Code(*parse_) == '^') {
    negated = true;
    ++parse_;
  }
  std::vector<uint32_t> members;
  bool canRange = false;  // the last member read was a single character
  uint32_t last = 0;
  // A "]" in first place is a member, also after "^": "[]a]" matches "]" or "a".
  if (Traits::Code(*parse_) == ']') {
    members.push_back(']');
    last = ']';
    canRange = true;
    ++parse_;
  }
  auto addList = [&members](const String& list) {
    for (Char c : list) members.push_back(Traits::Code(c));
  };
  for (;;) {
    const uint32_t c = Traits::Code(*parse_);
    if (c == 0) {
      Error(reCompUnmatchedSqBrackets);
      return -1;
    }
    if (c == ']') {
      ++parse_;
      break;
    }
    // A hyphen forms a range only between two single characters. At the start, before the closing
    // bracket, or after a range or a list such as "\d", it is an ordinary member.
    if (c == '-' && canRange && Traits::Code(parse_[1]) != ']' && parse_[1] != 0) {
      ++parse_;
      uint32_t endCode = 0;
      if (Traits::Code(*parse_) == '\\') {
        const uint32_t e = Traits::Code(parse_[1]);
        if (e == 0) {
          ++parse_;
          Error(reCompParseAtomTrailingBackSlash);
          return -1;
        }
        if (e == 'd' || e == 'D' || e == 's' || e == 'S' || e == 'w' || e == 'W') {
          members.push_back('-');  // no range: the escape is the next member
          last = '-';
          canRange = true;
          continue;
        }
        ++parse_;
        endCode = ParseEscapedChar();
      } else {
        endCode = Traits::Code(*parse_);
        ++parse_;
      }
      const uint32_t startCode = last;
      const bool russian = (compileModifiers_ & kRegExprModR) != 0;
      // The start letter is already among the members, so it is taken out before the whole
      // alphabet is added.
      if (russian && startCode == Traits::kCyrLowerFirst && endCode == Traits::kCyrLowerLast) {
        members.pop_back();
        AddCyrillic(members, true);
      } else if (russian && startCode == Traits::kCyrUpperFirst && endCode == Traits::kCyrUpperLast) {
        members.pop_back();
        AddCyrillic(members, false);
      } else if (russian && startCode == Traits::kCyrLowerFirst && endCode == Traits::kCyrUpperLast) {
        members.pop_back();
        AddCyrillic(members, true);
        AddCyrillic(members, false);
      } else if (endCode < startCode) {
        Error(reCompInvalidRange);
        return -1;
      } else {
        // Begins one past the start, which was added when it was read: "[a-d]" already holds a and
        // gets b, c and d here.
        for (uint32_t x = startCode + 1; x <= endCode; ++x) members.push_back(x);
      }
      // The end of a range cannot start another one: "[a-c-e]" is a, b, c, the hyphen and e.
      canRange = false;
      continue;
    }
    if (c == '\\') {
      const uint32_t e = Traits::Code(parse_[1]);
      if (e == 0) {
        ++parse_;
        Error(reCompParseAtomTrailingBackSlash);
        return -1;
      }
      if (e == 'd' || e == 's' || e == 'w') {
        if (e == 'd') {
          for (uint32_t x = '0'; x <= '9'; ++x) members.push_back(x);
        } else {
          addList(e == 's' ? spaceChars_ : wordChars_);
        }
        parse_ += 2;
        canRange = false;
        continue;
      }
      ++parse_;
      const uint32_t code = ParseEscapedChar();
      members.push_back(code);
      last = code;
      canRange = true;
      continue;
    }
    members.push_back(c);
    last = c;
    canRange = true;
    ++parse_;
  }
  return EmitClassNode(members, negated, (compileModifiers_ & kRegExprModI) != 0);
}

// Turns the collected members into a node. The wide build stores them as a list that ends in 0 and
// leaves case and negation to the opcode. The byte build settles case here by adding the other
// case of each member, then picks the shorter of two forms.
template <class Traits>
int TRegExprEngine<Traits>::EmitClassNode(const std::vector<uint32_t>& members, bool negated,
                                          bool caseInsensitive) {
  if constexpr (Traits::kWide) {
    const int op = negated ? (caseInsensitive ? opNoneOfCI : opNoneOf)
                           : (caseInsensitive ? opAnyOfCI : opAnyOf);
    const int ret = EmitNode(op);
    // A NUL member could never match and would end the list early.
    for (uint32_t m : members) {
      if (m != 0) EmitChar(m);
    }
    EmitChar(0);
    return ret;
  } else {
    bool set[256] = {};
    for (uint32_t m : members) set[m & 0xFF] = true;
    if (caseInsensitive) {
      for (uint32_t m : members) set[Traits::Code(Swap(static_cast<Char>(m)))] = true;
    }
    // Keeps the first three members while counting all of them, so one pass over the set decides
    // between the two forms.
    uint32_t chosen[3] = {0, 0, 0};
    int distinct = 0;
    for (uint32_t b = 0; b < 256; ++b) {
      if (!set[b]) continue;
      if (distinct < 3) chosen[distinct] = b;
      ++distinct;
    }
    if (distinct <= 3) {
      const int ret = EmitNode(negated ? opNoneOfTiny : opAnyOfTiny);
      // Unused places repeat the last member, so they match nothing extra: the class "[ab]" is
      // stored as a, b, b.
      for (int i = distinct; i < 3 && distinct > 0; ++i) chosen[i] = chosen[distinct - 1];
      for (uint32_t b : chosen) EmitChar(b);
      return ret;
    }
    // Negation is worked into the bits, so one opcode serves both kinds. Character c is bit (c &
    // 7) of unit (c >> 3): "A", code 65, is bit 1 of unit 8. CountRepeats, AddAtomFirstChars,
    // Nodes and MatchPrim read this layout.
    const int ret = EmitNode(opAnyOfBitmap);
    for (int byte = 0; byte < 32; ++byte) {
      uint32_t bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if (set[byte * 8 + bit] != negated) bits |= 1u << bit;
      }
      EmitChar(bits);
    }
    return ret;
  }
}

// Takes ordinary characters up to the next special one into a single literal node. ParseAtom calls
// it with at least one character to take, which may be a brace that turned out to be no
// quantifier.
template <class Traits>
int TRegExprEngine<Traits>::ParseLiteralRun(int& flags) {
  const Char* begin = parse_;
  ptrdiff_t len = 0;
  while (begin[len] != 0 && !IsMetaCode(Traits::Code(begin[len]))) ++len;
  if (len == 0) {
    if (Traits::Code(*begin) != '{') {
      Error(reCompRarseAtomInternalDisaster);
      return -1;
    }
    len = 1;  // a brace that was no quantifier
    while (begin[len] != 0 && !IsMetaCode(Traits::Code(begin[len]))) ++len;
  }
  // In "abc*" the star belongs to c alone. The run is cut to "ab", and the next call finds "c" as
  // a literal of its own, short enough to be repeated as a simple atom.
  if (len > 1 && IsQuantCode(Traits::Code(begin[len]))) --len;  // the quantifier takes the last one
  flags = kHasWidth | (len == 1 ? kSimple : 0);
  using L = Layout<Char>;
  const int ret = EmitNode((compileModifiers_ & kRegExprModI) ? opLiteralCI : opLiteral);
  const size_t lengthAt = code_.size();
  // A placeholder: with the x modifier blanks are dropped and a "#" ends the run early, so the
  // length is known only after copying.
  EmitInt(0);
  const bool extended = (compileModifiers_ & kRegExprModX) != 0;
  const Char* p = begin;
  const Char* stop = begin + len;
  while (p < stop) {
    const uint32_t c = Traits::Code(*p);
    if (extended) {
      if (c == '#') break;
      if (IsXBlank(c)) {
        ++p;
        continue;
      }
    }
    EmitChar(c);
    ++p;
  }
  L::WriteInt(&code_[lengthAt], static_cast<int32_t>(code_.size() - lengthAt - L::kInt));
  // Stops at a "#" if there was one, and ParseAtom then skips the comment.
  parse_ = p;
  return ret;
}

// Parses the smallest unit: an anchor, a class, an escape, a bracket or a run of text. Returns its
// node offset, or -1, and reports in flags whether it has width and whether it is simple. Anchors
// and comments leave the flags at 0, so a "*" or "+" behind them is refused.
template <class Traits>
int TRegExprEngine<Traits>::ParseAtom(int& flags) {
  flags = 0;
  const uint32_t c = Traits::Code(*parse_);
  const bool ci = (compileModifiers_ & kRegExprModI) != 0;
  // With neither single separators nor a pair there are no lines, and "^" and "$" mean the ends of
  // the text even under the m modifier.
  const bool lineMode =
      (compileModifiers_ & kRegExprModM) != 0 && (!lineSeparators_.empty() || pairSet_);
  switch (c) {
    // ParseBranch ends a branch at these characters, so they are not expected here.
    case 0:
    case ')':
    case '|':
      Error(reCompInternalUrp);
      return -1;
    case '^':
      ++parse_;
      return EmitNode(lineMode ? opLineStart : opInputStart);
    case '$':
      ++parse_;
      return EmitNode(lineMode ? opLineEnd : opInputEnd);
    case '.':
      ++parse_;
      // With s on, "." takes any character and is simple. Otherwise it must look at the next
      // character for a paired break, which the single-node repetition does not do, so ".*"
      // becomes a cycle of nodes.
      if (compileModifiers_ & kRegExprModS) {
        flags = kHasWidth | kSimple;
        return EmitNode(opAnyChar);
      }
      flags = kHasWidth;
      return EmitNode(opAnyButLineBreak);
    case '(': {
      // "(?" begins a comment or a list of modifiers; neither opens a numbered group. Both leave
      // an opComment node, which matches nothing, so that the piece has something to link.
      if (Traits::Code(parse_[1]) == '?') {
        if (Traits::Code(parse_[2]) == '#') {
          const Char* p = parse_ + 3;
          while (*p != 0 && Traits::Code(*p) != ')') ++p;
          parse_ = p;
          if (*p == 0) {
            Error(reCompUnclosedComment);
            return -1;
          }
          ++parse_;
          return EmitNode(opComment);
        }
        // Letters switch modifiers on until a "-", after which they switch them off: "(?i-s)" sets
        // i and clears s. The result is applied only at the closing bracket.
        parse_ += 2;
        int mods = compileModifiers_;
        bool on = true;
        for (;;) {
          const uint32_t m = Traits::Code(*parse_);
          if (m == ')') break;
          if (m == '-') {
            on = false;
          } else {
            const int bit = ModifierBit(m);
            if (bit == 0) {  // also the end of the pattern
              Error(reCompUnrecognizedModifier);
              return -1;
            }
            mods = on ? (mods | bit) : (mods & ~bit);
          }
          ++parse_;
        }
        ++parse_;
        compileModifiers_ = mods;
        return EmitNode(opComment);
      }
      ++parse_;
      int groupFlags = 0;
      const int ret = ParseReg(true, groupFlags);
      if (ret < 0) return -1;
      // A group is never simple, not even "(a)", because repeating it must also record its bounds
      // each time round.
      flags = groupFlags & (kHasWidth | kSpStart);
      return ret;
    }
    case '*':
    case '+':
    case '?':
      ++parse_;
      Error(reCompQuantifierFollowsNothing);
      return -1;
    case '[': {
      ++parse_;
      const int ret = ParseClass();
      if (ret < 0) return -1;
      flags = kHasWidth | kSimple;
      return ret;
    }
    case '\\': {
      ++parse_;
      const uint32_t e = Traits::Code(*parse_);
      if (e == 0) {
        Error(reCompTrailingBackSlash);
        return -1;
      }
      // One digit only: "\10" is group 1 followed by the text 0. It counts as simple although a
      // copy may be longer than one character; CountRepeats reports the length of a copy for this
      // reason.
      if (e >= '1' && e <= '9') {
        ++parse_;
        const int ret = EmitNode(ci ? opBackRefCI : opBackRef);
        EmitChar(e - '0');
        flags = kHasWidth | kSimple;
        return ret;
      }
      switch (e) {
        case 'A': ++parse_; return EmitNode(opInputStart);
        case 'Z': ++parse_; return EmitNode(opInputEnd);
        case 'b': ++parse_; return EmitNode(opWordBoundary);
        case 'B': ++parse_; return EmitNode(opNotWordBoundary);
        case 'd': ++parse_; flags = kHasWidth | kSimple; return EmitNode(opDigit);
        case 'D': ++parse_; flags = kHasWidth | kSimple; return EmitNode(opNonDigit);
        case 'w': case 'W': case 's': case 'S': {
          ++parse_;
          flags = kHasWidth | kSimple;
          // The wide build tests "\w" and "\s" against the sets while matching; the byte build
          // compiles the present lists into a class node. Case is left out there, as the list is
          // taken exactly as given.
          if constexpr (Traits::kWide) {
            return EmitNode(e == 'w' ? opWordChar : e == 'W' ? opNonWordChar
                            : e == 's' ? opSpaceChar : opNonSpaceChar);
          } else {
            const String& list = (e == 'w' || e == 'W') ? wordChars_ : spaceChars_;
            std::vector<uint32_t> members;
            for (Char ch : list) members.push_back(Traits::Code(ch));
            return EmitClassNode(members, e == 'W' || e == 'S', false);
          }
        }
        default: {
          const uint32_t code = ParseEscapedChar();
          const int ret = EmitNode(ci ? opLiteralCI : opLiteral);
          EmitInt(1);
          EmitChar(code);  // a NUL too: the length keeps it
          flags = kHasWidth | kSimple;
          return ret;
        }
      }
    }
    default:
      // With the x modifier blanks and "#" comments between atoms are skipped. The comment node
      // without width keeps them out of the match.
      if (compileModifiers_ & kRegExprModX) {
        if (IsXBlank(c)) {
          while (IsXBlank(Traits::Code(*parse_))) ++parse_;
          return EmitNode(opComment);
        }
        if (c == '#') {
          while (*parse_ != 0 && Traits::Code(*parse_) != '\r' && Traits::Code(*parse_) != '\n') ++parse_;
          while (Traits::Code(*parse_) == '\r' || Traits::Code(*parse_) == '\n') ++parse_;
          return EmitNode(opComment);
        }
      }
      return ParseLiteralRun(flags);
  }
}

// Derives from the finished program what lets a search reject a text or a start position without
// running the matcher. The hints may only rule out places where no match can start; when a pattern
// does not fit a shape, the hint stays unset.
template <class Traits>
void TRegExprEngine<Traits>::ComputeHints(int topFlags) {
  using L = Layout<Char>;
  const Char* prog = code_.data();
  const Char* first = prog + 1;
  // With a single top-level branch the first Alternative links straight to End. Several branches
  // offer just one hint, and only if all of them begin with a literal.
  const Char* afterFirst = L::Next(first);
  if (!afterFirst || L::Op(afterFirst) != opEnd) {  // more than one top-level branch
    if (BranchesStartWithLiterals(first)) leadBranches_ = 1;
    return;
  }
  const Char* scan = L::Operand(first);
  const Char* lead = scan;  // the first node that does something ("(?i)" compiles into a comment)
  while (lead && L::Op(lead) == opComment) lead = L::Next(lead);
  if (lead && (L::Op(lead) == opLiteral || L::Op(lead) == opLiteralCI) && L::LiteralLen(lead) > 0) {
    leadLiteral_ = static_cast<int>(lead - prog);
  } else {
    // Groups opening at the start, then alternatives that all begin with a literal.
    const Char* alt = lead;
    while (alt && L::Op(alt) > opGroupOpen && L::Op(alt) < opGroupOpen + kRegExprSubExpressions) alt = L::Next(alt);
    const Char* after = alt ? L::Next(alt) : nullptr;
    if (alt && L::Op(alt) == opAlternative && after && L::Op(after) == opAlternative && BranchesStartWithLiterals(alt)) {
      leadBranches_ = static_cast<int>(alt - prog);
    }
  }
  // Looks at the first node itself, not past comments, and only at case-sensitive text. An
  // anchored pattern needs a single attempt, as it can match nowhere but at the start of the text.
  if (L::Op(scan) == opLiteral) {
    if (L::LiteralLen(scan) > 0) firstChar_ = static_cast<int>(Traits::Code(L::LiteralText(scan)[0]));
  } else if (L::Op(scan) == opInputStart) {
    anchored_ = true;
  }
  // Picks the longest literal that has to occur in the text, the later one on equal length. Only
  // nodes on the top-level chain are seen: text inside a group or an optional part hangs below an
  // Alternative or a loop and might not take part in a match.
  if (topFlags & kSpStart) {
    int bestLen = 0;
    int bestPos = -1;
    // The chain of a top-level branch has no cycles; the bound only guards the walk.
    for (size_t guard = 0; scan && guard < code_.size(); ++guard, scan = L::Next(scan)) {
      if (L::Op(scan) != opLiteral) continue;
      const Char* lit = L::LiteralText(scan);
      const int len = L::LiteralLen(scan);
      if (len > 0 && len >= bestLen) {
        bestLen = len;
        bestPos = static_cast<int>(lit - prog);
      }
    }
    requiredPos_ = bestPos;
    requiredLen_ = bestPos >= 0 ? bestLen : 0;
  }
  // The literal filter pays where candidate starts are poorly known: a
  // pattern that starts with a repetition, also after inline modifiers
  // ("(?i).*x"), which the required-literal hint does not look past.
  bool leadRepeats = (topFlags & kSpStart) != 0;
  if (!leadRepeats && lead) {
    switch (L::Op(lead)) {
      case opStar: case opPlus: case opRepeat: case opStarLazy: case opPlusLazy: case opRepeatLazy:
      case opLoopEntry:
        leadRepeats = true;
        break;
      case opAlternative: {  // "x*" and "x?" over more than one character
        const Char* after = L::Next(lead);
        leadRepeats = after && L::Op(after) == opAlternative;
        break;
      }
      default:
        break;
    }
  }
  if (leadRepeats) ComputeFilterLiterals(L::Operand(first));
}

template <class Traits>
void TRegExprEngine<Traits>::ComputeFilterLiterals(const Char* scan) {
  // Every literal on the chain of the only top-level branch stands in every
  // match, in chain order and without overlapping: the filter looks for
  // each after the end of the one before.
  using L = Layout<Char>;
  filterLiterals_.clear();
  const Char* prog = code_.data();
  for (size_t guard = 0; scan && guard < code_.size(); ++guard, scan = L::Next(scan)) {
    const int op = L::Op(scan);
    const int len = (op == opLiteral || op == opLiteralCI) ? L::LiteralLen(scan) : 0;
    if (len <= 0) continue;
    // Starts with the literal's first character as the one to search for and a single case, which
    // is right as it stands for case-sensitive text.
    TFilterLiteral lit{static_cast<int>(scan - prog), 0, false};
    if (op == opLiteralCI) {
      // A character without case is found by a plain scan; a blank only
      // when there is no other (names hold many blanks).
      const Char* text = L::LiteralText(scan);
      // Chooses the character to scan for: the first without case that is no blank, else a blank.
      // In "ab 1", a and b have case, the blank at 2 is taken for now, and the 1 at 3 replaces it
      // and ends the loop.
      int anchor = -1;
      for (int i = 0; i < len; ++i) {
        if (Swap(text[i]) != text[i]) continue;
        if (anchor < 0 || Traits::Code(text[anchor]) == ' ') anchor = i;
        if (Traits::Code(text[i]) != ' ') break;
      }
      if (anchor >= 0) {
        lit.anchor = anchor;
      } else {
        // Each character has two cases, so the first one is looked for in both.
        lit.twoCase = true;
      }
    }
    filterLiterals_.push_back(lit);
  }
}

// Returns the first place at or after from where the literal stands, or nullptr. Case-sensitive
// text uses the library search; otherwise one chosen character is located and the whole literal
// compared around it.
template <class Traits>
const typename TRegExprEngine<Traits>::Char* TRegExprEngine<Traits>::FindFilterLiteral(const TFilterLiteral& lit,
                                                                                       const Char* from) const {
  using L = Layout<Char>;
  const Char* node = code_.data() + lit.node;
  const ptrdiff_t len = L::LiteralLen(node);
  if (end_ - from < len) return nullptr;
  const Char* text = L::LiteralText(node);
  if (L::Op(node) == opLiteral) {
    const StringView hay(from, static_cast<size_t>(end_ - from));
    const size_t at = hay.find(StringView(text, static_cast<size_t>(len)));
    return at == StringView::npos ? nullptr : from + at;
  }
  // Candidates where the anchor character stands, then the whole literal.
  const Char a = text[lit.anchor];
  const Char b = lit.twoCase ? Swap(a) : a;
  // With 10 characters of text, a literal of 4 and the anchor at its index 2, the last place is 10
  // - 4 + 2 = 8, which puts the literal at 6 to 9.
  const Char* last = end_ - len + lit.anchor;  // the last place the anchor can stand
  for (const Char* p = from + lit.anchor; p <= last; ++p) {
    // A character without case can be jumped to; one with two cases is tested position by
    // position.
    if (a == b) {
      const size_t at = StringView(p, static_cast<size_t>(last - p + 1)).find(a);
      if (at == StringView::npos) return nullptr;
      p += at;
    } else if (*p != a && *p != b) {
      continue;
    }
    if (LiteralAt(node, p - lit.anchor)) return p - lit.anchor;
  }
  return nullptr;
}

// Taking the earliest place for each literal leaves the most room for the next, so if this fails,
// no other placement can succeed. Success proves nothing yet; the matcher still has to run.
template <class Traits>
bool TRegExprEngine<Traits>::FilterLiteralsFit(const Char* from) const {
  using L = Layout<Char>;
  for (const TFilterLiteral& lit : filterLiterals_) {
    const Char* at = FindFilterLiteral(lit, from);
    if (!at) return false;
    from = at + L::LiteralLen(code_.data() + lit.node);
  }
  return true;
}

// The first item of a pattern without top-level alternation (comments
// skipped); null when there is none or the pattern has alternatives.
template <class Traits>
auto TRegExprEngine<Traits>::SoleFirstItem() const -> const Char* {
  using L = Layout<Char>;
  const Char* first = code_.data() + 1;
  // The first Alternative links to End only when there is no second branch.
  const Char* afterFirst = L::Next(first);
  if (!afterFirst || L::Op(afterFirst) != opEnd) return nullptr;
  const Char* f = L::Operand(first);
  while (f && L::Op(f) == opComment) f = L::Next(f);
  return f;
}

// Marks a program that starts with a repetition of a one-character atom, for the skipping loop in
// Scan. Any character and backreferences are left out by IsAtomNode.
template <class Traits>
void TRegExprEngine<Traits>::ComputeLeadRepeat() {
  using L = Layout<Char>;
  leadRepeat_ = -1;
  const Char* f = SoleFirstItem();
  if (!f) return;
  switch (L::Op(f)) {
    case opStar: case opPlus: case opRepeat: case opStarLazy: case opPlusLazy: case opRepeatLazy:
      break;
    default:
      return;
  }
  const Char* atom;
  int32_t min, max;
  RepeatBounds(f, atom, min, max);
  // One character per copy; "." is the leading-dots case. The atom of a
  // literal is its first character (the compiler gives it no more).
  const int op = L::Op(atom);
  if (!IsAtomNode(op) || min < 0 || max < min) return;
  if ((op == opLiteral || op == opLiteralCI) && L::LiteralLen(atom) <= 0) return;
  leadRepeat_ = static_cast<int>(f - code_.data());
}

// True when each alternative from alt on begins with a non-empty literal, in either case mode.
// Callers pass an Alternative node, so there is at least one branch to judge.
template <class Traits>
bool TRegExprEngine<Traits>::BranchesStartWithLiterals(const Char* alt) const {
  using L = Layout<Char>;
  for (; alt && L::Op(alt) == opAlternative; alt = L::Next(alt)) {
    const Char* lit = L::Operand(alt);
    if ((L::Op(lit) != opLiteral && L::Op(lit) != opLiteralCI) || L::LiteralLen(lit) <= 0) return false;
  }
  return true;
}

// Gives up on filtering: any unit, and the end of the text, may start a match.
template <class Traits>
void TRegExprEngine<Traits>::MarkAll(uint8_t* set) {
  std::memset(set, 1, 256);
  firstHigh_ = true;
}

// Units of 256 and more share one flag, so a single high starter lets all high units through.
template <class Traits>
void TRegExprEngine<Traits>::MarkUnit(uint8_t* set, Char c) {
  const uint32_t u = Traits::Code(c);
  if (u < 256) {
    set[u] = 1;
  } else {
    firstHigh_ = true;
  }
}

// Adds to the set and never clears an entry, as several atoms can contribute to it. A negated set
// contains high units in any case.
template <class Traits>
void TRegExprEngine<Traits>::MarkCharSet(uint8_t* set, const TCharSet& chars, bool negated) {
  for (uint32_t c = 0; c < 256; ++c) {
    if ((chars.low[c] != 0) != negated) set[c] = 1;
  }
  if (negated || !chars.high.empty()) firstHigh_ = true;
}

// Adds the characters with which one copy of an atom can begin. The set may hold too many, which
// costs time, but never too few, which would lose matches; for this reason whatever is not handled
// ends in MarkAll.
template <class Traits>
void TRegExprEngine<Traits>::AddAtomFirstChars(const Char* atom, uint8_t* set) {
  using L = Layout<Char>;
  const Char* opnd = L::Operand(atom);
  const int op = L::Op(atom);
  switch (op) {
    case opLiteral:
    case opLiteralCI: {
      if (L::LiteralLen(atom) <= 0) break;  // empty: any position
      const Char c = L::LiteralText(atom)[0];
      MarkUnit(set, c);
      if (op == opLiteralCI) MarkUnit(set, Swap(c));
      return;
    }
    case opDigit:
      for (uint32_t c = '0'; c <= '9'; ++c) set[c] = 1;
      return;
    case opNonDigit:
      for (uint32_t c = 0; c < 256; ++c) {
        if (!IsDigitCode(c)) set[c] = 1;
      }
      firstHigh_ = true;
      return;
    default:
      break;
  }
  if constexpr (Traits::kWide) {
    switch (op) {
      case opAnyOf:
      case opNoneOf:
      case opAnyOfCI:
      case opNoneOfCI: {
        const bool ci = op == opAnyOfCI || op == opNoneOfCI;
        const bool negated = op == opNoneOf || op == opNoneOfCI;
        // Applies the same test as MatchPrim for these opcodes, including the swapped case of the
        // text character, so that filter and matcher agree.
        for (uint32_t c = 0; c < 256; ++c) {
          const Char ch = static_cast<Char>(c);
          const bool member = ClassHas(atom, ch) || (ci && ClassHas(atom, Swap(ch)));
          if (member != negated) set[c] = 1;
        }
        // Units of 256 and more are not looked at one by one: any of them may start.
        const TClassAccel& a = accel_[static_cast<size_t>(accelIndex_[static_cast<size_t>(atom - code_.data())])];
        if (negated || ci || a.hasHigh) firstHigh_ = true;
        return;
      }
      case opWordChar:
      case opNonWordChar:
        MarkCharSet(set, wordSet_, op == opNonWordChar);
        return;
      case opSpaceChar:
      case opNonSpaceChar:
        MarkCharSet(set, spaceSet_, op == opNonSpaceChar);
        return;
      default:
        break;
    }
  } else {
    switch (op) {
      case opAnyOfTiny:
        for (int i = 0; i < 3; ++i) set[Traits::Code(opnd[i])] = 1;
        return;
      case opNoneOfTiny:
        for (uint32_t c = 0; c < 256; ++c) {
          if (c != Traits::Code(opnd[0]) && c != Traits::Code(opnd[1]) && c != Traits::Code(opnd[2])) set[c] = 1;
        }
        return;
      case opAnyOfBitmap:
        for (uint32_t c = 0; c < 256; ++c) {
          if ((Traits::Code(opnd[c >> 3]) >> (c & 7)) & 1) set[c] = 1;
        }
        return;
      default:
        break;
    }
  }
  MarkAll(set);  // any character, backreferences and anything unexpected
}

// Nodes that AddAtomFirstChars can describe by their first character. opAnyChar is missing on
// purpose: it would fill the set and has its own handling in the callers.
template <class Traits>
bool TRegExprEngine<Traits>::IsAtomNode(int op) {
  switch (op) {
    case opLiteral: case opLiteralCI: case opDigit: case opNonDigit:
    case opAnyOf: case opNoneOf: case opAnyOfCI: case opNoneOfCI:
    case opWordChar: case opNonWordChar: case opSpaceChar: case opNonSpaceChar:
    case opAnyOfTiny: case opNoneOfTiny: case opAnyOfBitmap:
      return true;
    default:
      return false;
  }
}

// Walks the program from scan and adds the characters that can start a match there, passing over
// nodes that may consume nothing. The result is a superset, because the conditions of anchors and
// word boundaries are ignored. The budget is halved for each nested walk, which keeps long or
// deeply nested patterns bounded.
template <class Traits>
bool TRegExprEngine<Traits>::AddFirstChars(const Char* scan, uint8_t* set, int budget) {
  using L = Layout<Char>;
  // Returns false once the walk ran out of its budget (the set is then full).
  while (scan) {
    if (--budget < 0) {
      MarkAll(set);
      return false;
    }
    const Char* next = L::Next(scan);
    const int op = L::Op(scan);
    if (IsAtomNode(op)) {
      AddAtomFirstChars(scan, set);
      return true;
    }
    switch (op) {
      // Reaching End means that an empty match is possible, and that can start anywhere.
      case opEnd:
      case opAnyChar:
      case opAnyButLineBreak:
      case opBackRef:
      case opBackRefCI:
        MarkAll(set);
        return true;
      case opInputStart:
      case opLineStart:
      case opWordBoundary:
      case opNotWordBoundary:
      case opJumpBack:
      case opEmpty:
      case opComment:
      case opLoopEntry:
        scan = next;
        continue;
      // Entry 0 stands for the end of the text: NextCandidate offers the end position only when it
      // is set.
      case opInputEnd:
        set[0] = 1;
        return true;
      case opLineEnd:
        set[0] = 1;
        MarkCharSet(set, separators_, false);
        return true;
      case opAlternative:
        // The last alternative, or a single one, is no choice, so the walk simply continues inside
        // it.
        if (!next || L::Op(next) != opAlternative) {
          scan = L::Operand(scan);
          continue;
        }
        // Each branch's chain runs on into what follows the choice, so nothing is left to add
        // after the loop.
        for (const Char* a = scan; a && L::Op(a) == opAlternative; a = L::Next(a)) {
          if (!AddFirstChars(L::Operand(a), set, budget / 2)) return false;
        }
        return true;
      // There may be no copy at all, so what follows the repetition can start the match too.
      case opStar:
      case opStarLazy:
        AddAtomFirstChars(L::Operand(scan), set);
        scan = next;
        continue;
      case opPlus:
      case opPlusLazy:
        AddAtomFirstChars(L::Operand(scan), set);
        return true;
      case opRepeat:
      case opRepeatLazy: {
        const Char* opnd = L::Operand(scan);
        AddAtomFirstChars(opnd + 2 * L::kInt, set);
        // With a minimum of at least one copy the next node cannot be first; "x{0,3}y" can start
        // with x or y.
        if (L::ReadInt(opnd) > 0) return true;
        scan = next;
        continue;
      }
      case opLoop:
      case opLoopLazy: {
        const Char* opnd = L::Operand(scan);
        // The third value of the loop node is the distance back to the contents, whose first
        // characters count. Only with a minimum of 0 does what follows the loop count as well.
        if (!AddFirstChars(scan + L::ReadInt(opnd + 2 * L::kInt), set, budget / 2)) return false;
        if (L::ReadInt(opnd) != 0) return true;
        scan = next;
        continue;
      }
      default:
        if ((op > opGroupOpen && op < opGroupOpen + kRegExprSubExpressions) ||
            (op > opGroupClose && op < opGroupClose + kRegExprSubExpressions)) {
          scan = next;
          continue;
        }
        Error(reMatchUndefinedOpcode);
        MarkAll(set);
        return false;
    }
  }
  return true;
}

// Turns the walk's result into a filter. firstSetAll_ tells Scan that the filter would exclude
// nothing; a single unmarked entry is enough to make it useful. High units matter for this only in
// the wide build.
template <class Traits>
void TRegExprEngine<Traits>::ComputeFirstCharSet() {
  std::memset(firstSet_, 0, sizeof firstSet_);
  firstHigh_ = false;
  AddFirstChars(code_.data() + 1, firstSet_, kFirstSetWalkBudget);
  firstSetAll_ = firstHigh_ || !Traits::kWide;
  for (uint8_t b : firstSet_) {
    if (!b) {
      firstSetAll_ = false;
      break;
    }
  }
}

// Units from a node to its physical neighbour, for walks over the whole array instead of along the
// links. It has to agree with what the emitting methods write. Repetition nodes count only their
// header and bounds, since their atom follows as a node of its own.
template <class Traits>
int TRegExprEngine<Traits>::NodeSize(const Char* node) const {
  using L = Layout<Char>;
  const Char* opnd = L::Operand(node);
  switch (L::Op(node)) {
    case opAnyOf:
    case opNoneOf:
    case opAnyOfCI:
    case opNoneOfCI: {
      int n = 0;
      while (opnd[n] != 0) ++n;
      return L::kHdr + n + 1;
    }
    case opLiteral:
    case opLiteralCI:
      // In the byte build the literal "ab" takes 5 + 4 + 2 = 11 units.
      return L::kHdr + L::kInt + L::LiteralLen(node);
    case opRepeat:
    case opRepeatLazy:
      return L::kHdr + 2 * L::kInt;
    case opLoop:
    case opLoopLazy:
      return L::kHdr + 3 * L::kInt;
    case opAnyOfTiny:
    case opNoneOfTiny:
      return L::kHdr + 3;
    case opAnyOfBitmap:
      return L::kHdr + 32;
    case opBackRef:
    case opBackRefCI:
      return L::kHdr + 1;
    default:
      return L::kHdr;
  }
}

// Gives each class node of the wide build a table for codes below 256 and a sorted list for the
// others, found through an index with one entry per program unit. Entries that belong to no class
// stay -1 and must not be looked up.
template <class Traits>
void TRegExprEngine<Traits>::BuildAccelerators() {
  using L = Layout<Char>;
  accel_.clear();
  accelIndex_.assign(code_.size(), -1);
  const Char* prog = code_.data();
  for (size_t at = 1; at < code_.size();) {
    const Char* node = prog + at;
    const int op = L::Op(node);
    if (op == opAnyOf || op == opNoneOf || op == opAnyOfCI || op == opNoneOfCI) {
      TClassAccel a;
      a.members = static_cast<int>(at) + L::kHdr;
      for (const Char* m = L::Operand(node); *m != 0; ++m) {
        const uint32_t u = Traits::Code(*m);
        if (u < 256) {
          a.low[u] = 1;
        } else {
          a.hasHigh = true;
          a.high.push_back(*m);
        }
      }
      // ClassHas searches this list by halving, so it has to be sorted.
      std::sort(a.high.begin(), a.high.end());
      a.high.erase(std::unique(a.high.begin(), a.high.end()), a.high.end());
      accelIndex_[at] = static_cast<int32_t>(accel_.size());
      accel_.push_back(a);
    }
    at += static_cast<size_t>(NodeSize(node));
  }
}

// Lists the nodes in storage order with their operands decoded, for inspection only. Links and the
// loop's way back are turned from distances into absolute offsets, with -1 where a link is open.
template <class Traits>
std::vector<TRegExprNodeInfo> TRegExprEngine<Traits>::Nodes() const {
  using L = Layout<Char>;
  std::vector<TRegExprNodeInfo> out;
  const Char* prog = code_.data();
  for (size_t at = 1; at < code_.size();) {
    const Char* node = prog + at;
    TRegExprNodeInfo info;
    info.offset = static_cast<int>(at);
    info.op = L::Op(node);
    const int32_t d = L::ReadInt(node + 1);
    info.next = d == 0 ? -1 : static_cast<int>(at) + d;
    const Char* opnd = L::Operand(node);
    switch (info.op) {
      case opAnyOf: case opNoneOf: case opAnyOfCI: case opNoneOfCI:
        for (const Char* p = opnd; *p != 0; ++p) info.text += static_cast<char16_t>(Traits::Code(*p));
        break;
      case opLiteral: case opLiteralCI: {
        const Char* lit = L::LiteralText(node);
        for (int32_t i = 0; i < L::LiteralLen(node); ++i) info.text += static_cast<char16_t>(Traits::Code(lit[i]));
        break;
      }
      case opAnyOfTiny: case opNoneOfTiny:
        for (int i = 0; i < 3; ++i) info.text += static_cast<char16_t>(Traits::Code(opnd[i]));
        break;
      case opAnyOfBitmap:
        info.bitmap.resize(256);
        for (uint32_t c = 0; c < 256; ++c) info.bitmap[c] = ((Traits::Code(opnd[c >> 3]) >> (c & 7)) & 1) != 0;
        break;
      case opRepeat: case opRepeatLazy:
        info.min = L::ReadInt(opnd);
        info.max = L::ReadInt(opnd + L::kInt);
        break;
      case opLoop: case opLoopLazy:
        info.min = L::ReadInt(opnd);
        info.max = L::ReadInt(opnd + L::kInt);
        info.back = static_cast<int>(at) + L::ReadInt(opnd + 2 * L::kInt);
        break;
      case opBackRef: case opBackRefCI:
        info.group = static_cast<int>(Traits::Code(opnd[0]));
        break;
      default:
        if (info.op > opGroupOpen && info.op < opGroupOpen + kRegExprSubExpressions) info.group = info.op - opGroupOpen;
        if (info.op > opGroupClose && info.op < opGroupClose + kRegExprSubExpressions) info.group = info.op - opGroupClose;
        break;
    }
    out.push_back(std::move(info));
    at += static_cast<size_t>(NodeSize(node));
  }
  return out;
}

// Writes one line per node and a last line with the hints. It does not compile: without a program
// the result is empty.
template <class Traits>
std::string TRegExprEngine<Traits>::DumpProgram() const {
  if (code_.empty()) return std::string();
  std::string out;
  char buf[64];
  for (const TRegExprNodeInfo& n : Nodes()) {
    std::snprintf(buf, sizeof buf, "%5d: %s", n.offset, OpName(n.op));
    out += buf;
    if (n.group > 0) out += std::to_string(n.group);
    // A literal of length 0 is still shown, as an empty pair of quotes.
    if (!n.text.empty() || n.op == opLiteral || n.op == opLiteralCI) {
      out += " \"";
      for (char16_t c : n.text) AppendCodeForDump(out, c);
      out += '"';
    }
    if (!n.bitmap.empty()) {
      out += " [";
      for (uint32_t c = 0; c < 256; ++c) {
        if (n.bitmap[c]) AppendCodeForDump(out, c);
      }
      out += ']';
    }
    if (n.op == opRepeat || n.op == opRepeatLazy || n.op == opLoop || n.op == opLoopLazy) {
      out += " {" + std::to_string(n.min) + "," + std::to_string(n.max) + "}";
    }
    if (n.back >= 0) out += " back " + std::to_string(n.back);
    out += n.next >= 0 ? " -> " + std::to_string(n.next) : std::string(" -> none");
    out += '\n';
  }
  char hints[96];
  std::snprintf(hints, sizeof hints, "first char %d, anchored %d, required literal length %d\n",
                firstChar_, anchored_ ? 1 : 0, requiredLen_);
  out += hints;
  return out;
}

// Empty when the pattern does not start with a repetition or has no literal on its top-level
// chain.
template <class Traits>
typename TRegExprEngine<Traits>::String TRegExprEngine<Traits>::RequiredLiteral() const {
  if (requiredPos_ < 0 || requiredLen_ <= 0) return String();
  return String(code_.data() + requiredPos_, static_cast<size_t>(requiredLen_));
}

// Answers for the byte build only; the wide one returns an empty vector. Before a compilation, or
// when nothing can be excluded, all entries are true.
template <class Traits>
std::vector<bool> TRegExprEngine<Traits>::FirstCharSet() const {
  if constexpr (Traits::kWide) {
    return {};
  } else {
    std::vector<bool> out(256, true);
    if (!code_.empty() && !firstSetAll_) {
      for (int c = 0; c < 256; ++c) out[static_cast<size_t>(c)] = firstSet_[c] != 0;
    }
    return out;
  }
}

// ---------------------------------------------------------------------------
// Matcher

template <class Traits>
bool TRegExprEngine<Traits>::CheckProgram() {
  // Makes sure that a program exists and fits the present modifiers, compiling if needed. The
  // second test of code_ catches a failed compilation. A broken pattern leaves code_ empty, so
  // each further search compiles and reports it again.
  if (!code_.empty() && modifiers_ != programModifiers_) DropProgram();
  if (code_.empty()) Compile();
  if (code_.empty()) return false;
  if (Traits::Code(code_[0]) != static_cast<uint32_t>(kRegExprMagic)) {
    Error(reMatchBadMagic);
    return false;
  }
  return true;
}

// Copies the text, cut at its first NUL, so the caller's buffer may go away after the call while
// groups still point into the copy.
template <class Traits>
void TRegExprEngine<Traits>::StoreSubject(StringView subject) {
  const size_t nul = subject.find(Char(0));
  if (nul != StringView::npos) subject = subject.substr(0, nul);
  const size_t n = subject.size();
  Char* buffer = SubjectBuffer(n);
  if (n > 0) std::memcpy(buffer, subject.data(), n * sizeof(Char));
  SetSubjectLength(n);
}

// Returns room for the given number of units plus the closing NUL, for callers that write the text
// directly. SetSubjectLength must follow before a search. Growing adds half as much again: 100
// units ask for 151.
template <class Traits>
typename TRegExprEngine<Traits>::Char* TRegExprEngine<Traits>::SubjectBuffer(size_t units) {
  // The copy keeps its buffer (a filter pass sees texts of similar length)
  // and ends in a NUL, which the matcher may read at the end.
  if (subject_.size() < units + 1) subject_.resize(units + 1 + units / 2);
  // Until the length is set the contents are unfinished, and a search in between reports a missing
  // subject.
  hasSubject_ = false;
  return subject_.data();
}

// Completes what SubjectBuffer began; units may not exceed the number requested there. Start and
// end are taken anew because the buffer may have moved.
template <class Traits>
void TRegExprEngine<Traits>::SetSubjectLength(size_t units) {
  subject_[units] = Char(0);
  hasSubject_ = true;
  start_ = subject_.data();
  end_ = start_ + units;
}

template <class Traits>
void TRegExprEngine<Traits>::ClearGroups() {
  // A search that failed cleanly has undone every group it set.
  if (!groupsSet_) return;
  std::fill(std::begin(startp_), std::end(startp_), nullptr);
  std::fill(std::begin(endp_), std::end(endp_), nullptr);
  groupsSet_ = false;
}

// Offsets are 1-based throughout the searching methods, so 1 is the first character.
template <class Traits>
bool TRegExprEngine<Traits>::Exec(StringView subject) {
  StoreSubject(subject);
  return ExecFrom(1);
}

// Continues behind the last match and needs a successful search before it. A match of the
// characters with indexes 2 to 4 ends at 5, so the next offset is 6, again index 5.
template <class Traits>
bool TRegExprEngine<Traits>::ExecNext() {
  if (!startp_[0] || !endp_[0]) {
    Error(reMatchExecNextWithoutExec);
    return false;
  }
  int offset = static_cast<int>(endp_[0] - start_) + 1;
  // After an empty match the search moves on one character, or it would find the same empty match
  // forever.
  if (endp_[0] == startp_[0]) ++offset;
  return ExecFrom(offset);
}

template <class Traits>
bool TRegExprEngine<Traits>::FindRequired(const Char* from) const {
  const StringView hay(from, static_cast<size_t>(end_ - from));
  const StringView lit(code_.data() + requiredPos_, static_cast<size_t>(requiredLen_));
  return hay.find(lit) != StringView::npos;
}

template <class Traits>
bool TRegExprEngine<Traits>::ExecFrom(int offset) {
  return Search(offset, false);
}

// Tries the first position only; the pattern may still end anywhere in the text.
template <class Traits>
bool TRegExprEngine<Traits>::ExecAnchored(StringView subject) {
  StoreSubject(subject);
  return Search(1, true);
}

// Begins a series of searches that share one step allowance besides the budget of each single
// search. Once it is used up, the remaining searches of the pass return false at once, until
// EndPass.
template <class Traits>
void TRegExprEngine<Traits>::StartPass() {
  inPass_ = true;
  passStepsLeft_ = stepBudget_ * kRegExprPassBudgets;
  passExhausted_ = false;
}

template <class Traits>
void TRegExprEngine<Traits>::EndPass() {
  inPass_ = false;
  passExhausted_ = false;
}

// The common path of all searches: clear old results, make sure of program and subject, check the
// offset, try the cheap filters, then match. firstOnly limits the search to the start position
// itself.
template <class Traits>
bool TRegExprEngine<Traits>::Search(int offset, bool firstOnly) {
  ClearGroups();
  budgetExhausted_ = false;
  if (!CheckProgram()) return false;
  if (!hasSubject_) {
    Error(reMatchNoSubject);
    return false;
  }
  const ptrdiff_t len = end_ - start_;
  if (offset < 1) {
    Error(reMatchOffsetBelowOne);
    return false;
  }
  // The offset just behind the last character is allowed, because an empty match can stand there.
  // Beyond it there is simply no match, and no error.
  if (offset > len + 1) return false;
  if (passExhausted_) return false;
  const Char* s = start_ + (offset - 1);
  // The literal filter looks for all top-level literals in order, so the test for the single
  // required literal is needed only where that filter was not built.
  if (!filterLiterals_.empty()) {
    if (!FilterLiteralsFit(s)) return false;
  } else if (requiredLen_ > 0 && !FindRequired(s)) {
    return false;
  }
  loopDepth_ = 0;
  // The smaller of the single budget and what the pass has left.
  long budget = stepBudget_;
  if (inPass_ && passStepsLeft_ < budget) budget = passStepsLeft_;
  stepsLeft_ = budget;
  searchAborted_ = false;
  attemptAborted_ = false;
  bool found;
  if (firstOnly || anchored_) {
    found = Attempt(s);
  } else {
    found = Scan(s);
  }
  if (inPass_) {
    // stepsLeft_ ends at -1 when the steps ran out and is raised to 0, so that exactly the budget
    // is charged. A budget of 1000 with 400 left charges 600.
    passStepsLeft_ -= budget - std::max(stepsLeft_, 0L);
    if (passStepsLeft_ <= 0) {
      passExhausted_ = true;
      // The search that uses up the pass may have ended normally; the error then tells that later
      // ones will not run.
      if (!searchAborted_) Error(reMatchStepBudgetExceeded);
    }
  }
  // A long search may have grown the stack far; do not keep that much.
  constexpr size_t kKeptEntries = 4096;
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  if (stack_.size() > kKeptEntries) std::vector<TBacktrack>().swap(stack_);
  return found;
}

template <class Traits>
typename TRegExprEngine<Traits>::Char const* TRegExprEngine<Traits>::LineCharsEnd(const Char* p) const {
  // The first position from p on where "." (s off) matches nothing.
  for (; p < end_; ++p) {
    // At the last character p[1] is the closing NUL of the copy, so reading it stays inside the
    // buffer.
    if (pairSet_ && *p == pairHead_ && p[1] == pairTail_) return p;
    if (IsSeparator(*p)) return p;
  }
  return end_;
}

template <class Traits>
bool TRegExprEngine<Traits>::Scan(const Char* s) {
  // Scan tries start positions from left to right and returns at the first success, so the
  // leftmost match wins. The strategies below differ only in which positions they skip, the most
  // selective first. This one jumps between places of a fixed first character.
  if (firstChar_ >= 0) {
    const Char c = static_cast<Char>(firstChar_);
    for (const Char* p = s;;) {
      if (c == Char(0)) {
        p = end_;
      } else {
        const size_t at = StringView(p, static_cast<size_t>(end_ - p)).find(c);
        if (at == StringView::npos) return false;
        p += at;
      }
      if (LeadLiteralFits(p) && Attempt(p)) return true;
      // The end of the text is a valid start and is the last one tried.
      if (searchAborted_ || p == end_) return false;
      ++p;
    }
  }
  if (leadRepeat_ >= 0) {
    // The program starts with a repetition of one character: an attempt at
    // p tries the rest after every count of copies from p (up to the
    // maximum), and a later start q inside the same run tries a subset of
    // those places. So after a clean failure, and when the run ended before
    // the maximum, the next start worth trying lies past the run. A run too
    // short for the minimum needs no attempt at all.
    const Char* atom;
    int32_t min, max;
    RepeatBounds(code_.data() + leadRepeat_, atom, min, max);
    // Counts one copy beyond the maximum, so that a run cut off there can be told from one that
    // ended by itself. For "{2,3}" up to 4 are counted, and 4 means the run was longer.
    const ptrdiff_t cap = max == kRegExprInfinite ? ptrdiff_t{max} : ptrdiff_t{max} + 1;
    for (const Char* p = s;;) {
      if (!firstSetAll_) {
        p = NextCandidate(p);
        if (!p) return false;
      }
      // CountRepeats counts from pos_, and Attempt sets it again itself.
      pos_ = p;
      ptrdiff_t step = 1;
      const ptrdiff_t run = CountRepeats(atom, min, cap, step);
      if (run >= min) {
        if (Attempt(p)) return true;
        if (searchAborted_) return false;
        // Not a clean failure, or the run was cut at the maximum: nothing is
        // known about later starts.
        if (attemptAborted_ || run > max || run >= kRegExprInfinite) {
          if (p == end_) return false;
          ++p;
          continue;
        }
      }
      // The character that ended the run is passed as well: with no copy there, the rest was
      // already tried at that place or the minimum is missed. For "a+b" on "aaac ab", after
      // failing at 0 with a run of 3, the search goes on at 4.
      p += run;
      if (p >= end_) return false;
      ++p;
    }
  }
  if (leadingDots_ != ldNone) {
    // The program starts with ".*" or ".+": an attempt at p tries the rest
    // at every position the dots reach from p, which covers every later
    // start up to the first character "." does not take. So after an
    // attempt that failed cleanly only the position after that character
    // is left to try (none when "." takes everything).
    for (const Char* p = s;;) {
      if (Attempt(p)) return true;
      if (searchAborted_ || p == end_) return false;
      if (attemptAborted_) {  // not a clean failure: nothing is known about later starts
        ++p;
        continue;
      }
      if (leadingDots_ == ldAnyChar) return false;
      p = LineCharsEnd(p);
      if (p == end_) return false;
      ++p;
    }
  }
  if (!firstSetAll_) {
    // The end counts as a candidate when an attempt there can succeed; nothing follows it, so the
    // loop stops.
    for (const Char* p = NextCandidate(s); p; p = p == end_ ? nullptr : NextCandidate(p + 1)) {
      if (LeadLiteralFits(p)) {
        if (Attempt(p)) return true;
        if (searchAborted_) return false;
      }
    }
    return false;
  }
  // Without any usable hint each position is tried, the end included.
  for (const Char* p = s;; ++p) {
    if (Attempt(p)) return true;
    if (searchAborted_ || p == end_) return false;
  }
}

template <class Traits>
inline const typename TRegExprEngine<Traits>::Char* TRegExprEngine<Traits>::NextCandidate(const Char* p) const {
  // The first position from p on (the end included) whose unit is in the
  // first-character set; nullptr when there is none.
  for (; p < end_; ++p) {
    const uint32_t u = Traits::Code(*p);
    if constexpr (Traits::kWide) {
      if (u < 256 ? firstSet_[u] != 0 : firstHigh_) return p;
    } else {
      if (firstSet_[u] != 0) return p;
    }
  }
  // Entry 0 tells whether an attempt at the end of the text has a chance, for example for "$" or a
  // pattern that may match nothing.
  return firstSet_[0] != 0 ? end_ : nullptr;
}

template <class Traits>
inline bool TRegExprEngine<Traits>::LeadLiteralFits(const Char* p) const {
  // Every match starts with the leading literal, or with the literal of one
  // of the leading alternatives: test that before setting up an attempt.
  using L = Layout<Char>;
  if (leadLiteral_ >= 0) return LiteralAt(code_.data() + leadLiteral_, p);
  if (leadBranches_ < 0) return true;
  for (const Char* a = code_.data() + leadBranches_; a && L::Op(a) == opAlternative; a = L::Next(a)) {
    if (LiteralAt(L::Operand(a), p)) return true;
  }
  return false;
}

// Whether the literal node's text (either case of each character for
// opLiteralCI) stands at p.
template <class Traits>
inline bool TRegExprEngine<Traits>::LiteralAt(const Char* node, const Char* p) const {
  using L = Layout<Char>;
  const ptrdiff_t n = L::LiteralLen(node);
  // Tested before any comparison, so the loops below cannot run past the end.
  if (end_ - p < n) return false;
  const Char* lit = L::LiteralText(node);
  if (L::Op(node) == opLiteral) {
    for (ptrdiff_t i = 0; i < n; ++i) {
      if (p[i] != lit[i]) return false;
    }
  } else {
    for (ptrdiff_t i = 0; i < n; ++i) {
      if (p[i] != lit[i] && p[i] != Swap(lit[i])) return false;
    }
  }
  return true;
}

// Recognises programs that begin with ".*" or ".+", greedy or lazy, by the shape of their nodes,
// so that Scan can skip hopeless starts. Counted forms such as ".{2,}" and the lazy loops without
// s are not recognised and take the general path.
template <class Traits>
void TRegExprEngine<Traits>::ComputeLeadingDots() {
  using L = Layout<Char>;
  leadingDots_ = ldNone;
  const Char* f = SoleFirstItem();
  if (!f) return;
  const int op = L::Op(f);
  // With s on the dot is a simple atom, so one repetition node with opAnyChar as its atom is the
  // whole shape.
  if (op == opStar || op == opPlus || op == opStarLazy || op == opPlusLazy) {
    if (L::Op(L::Operand(f)) == opAnyChar) leadingDots_ = ldAnyChar;
    return;
  }
  // Without s, "." is no simple atom: ".*" is Alternative(".", JumpBack to
  // it) followed by Alternative(Empty); ".+" is "." followed by
  // Alternative(JumpBack to ".") and Alternative(Empty).
  auto isEmptyBranch = [](const Char* alt) {
    return alt && L::Op(alt) == opAlternative && L::Op(L::Operand(alt)) == opEmpty;
  };
  if (op == opAlternative) {
    const Char* dot = L::Operand(f);
    if (L::Op(dot) != opAnyButLineBreak) return;
    const Char* back = L::Next(dot);
    // The jump has to lead back to this same node and the only other way must be empty; otherwise
    // the cycle would hold more than the dot.
    if (back && L::Op(back) == opJumpBack && L::Next(back) == f && isEmptyBranch(L::Next(f))) {
      leadingDots_ = ldLineChars;
    }
    return;
  }
  if (op == opAnyButLineBreak) {
    const Char* alt = L::Next(f);
    if (!alt || L::Op(alt) != opAlternative) return;
    const Char* back = L::Operand(alt);
    if (L::Op(back) == opJumpBack && L::Next(back) == f && isEmptyBranch(L::Next(alt))) {
      leadingDots_ = ldLineChars;
    }
  }
}

// Runs the program once at p. On success group 0 gets the bounds, from p to where the matcher
// stopped. After a clean failure the undo entries have already restored the groups and the loop
// depth.
template <class Traits>
bool TRegExprEngine<Traits>::Attempt(const Char* p) {
  pos_ = p;
  attemptAborted_ = false;
  if (MatchPrim(code_.data() + 1)) {
    startp_[0] = p;
    endp_[0] = pos_;
    groupsSet_ = true;
    return true;
  }
  if (attemptAborted_ || searchAborted_) {
    // Given up without undoing: out of backtracking room (this attempt
    // failed, the search goes on) or out of steps (the search ends).
    loopDepth_ = 0;
    // Set by hand because groups may have been written on the way, and ClearGroups does nothing
    // without this flag.
    groupsSet_ = true;
    ClearGroups();
  }
  return false;
}

// Returns false in each case, so that MatchPrim can leave with its result. The flag ends the whole
// search, not just this attempt, and keeps the error from being recorded twice.
template <class Traits>
bool TRegExprEngine<Traits>::StepsExhausted() {
  if (!searchAborted_) {
    searchAborted_ = true;
    budgetExhausted_ = true;
    Error(reMatchStepBudgetExceeded);
  }
  return false;
}

// Only for class nodes of the wide build, which are the ones with an entry in the index. It tells
// membership in the list; case and negation are up to the caller.
template <class Traits>
bool TRegExprEngine<Traits>::ClassHas(const Char* node, Char c) const {
  const TClassAccel& a = accel_[static_cast<size_t>(accelIndex_[static_cast<size_t>(node - code_.data())])];
  const uint32_t u = Traits::Code(c);
  if (u < 256) return a.low[u] != 0;
  if (!a.hasHigh) return false;
  return std::binary_search(a.high.begin(), a.high.end(), c);
}

// Counts how many copies of an atom stand in a row from pos_ on, up to max, without moving pos_.
// step receives the length of one copy, which is 1 except for backreferences. min matters only for
// an empty group; the caller compares the result with its minimum itself.
template <class Traits>
ptrdiff_t TRegExprEngine<Traits>::CountRepeats(const Char* atom, ptrdiff_t min, ptrdiff_t max,
                                               ptrdiff_t& step) {
  using L = Layout<Char>;
  const Char* p = pos_;
  const ptrdiff_t limit = std::min<ptrdiff_t>(max, end_ - p);
  const Char* opnd = L::Operand(atom);
  ptrdiff_t n = 0;
  step = 1;
  switch (L::Op(atom)) {
    case opAnyChar:
      return limit;
    case opLiteral: {
      const Char c = L::LiteralText(atom)[0];
      while (n < limit && p[n] == c) ++n;
      return n;
    }
    case opLiteralCI: {
      const Char c = L::LiteralText(atom)[0];
      const Char s = Swap(c);
      while (n < limit && (p[n] == c || p[n] == s)) ++n;
      return n;
    }
    case opDigit:
      while (n < limit && IsDigitCode(Traits::Code(p[n]))) ++n;
      return n;
    case opNonDigit:
      while (n < limit && !IsDigitCode(Traits::Code(p[n]))) ++n;
      return n;
    case opAnyOfTiny:
      while (n < limit && (p[n] == opnd[0] || p[n] == opnd[1] || p[n] == opnd[2])) ++n;
      return n;
    case opNoneOfTiny:
      while (n < limit && p[n] != opnd[0] && p[n] != opnd[1] && p[n] != opnd[2]) ++n;
      return n;
    case opAnyOfBitmap:
      while (n < limit) {
        const uint32_t c = Traits::Code(p[n]);
        if (!((Traits::Code(opnd[c >> 3]) >> (c & 7)) & 1)) break;
        ++n;
      }
      return n;
    case opBackRef:
    case opBackRefCI: {
      // Whole copies of the group's text; an empty group yields its minimum
      // number of zero-width copies.
      const int g = static_cast<int>(Traits::Code(opnd[0]));
      // A group that has not been closed yet in this attempt has no text, so there are no copies
      // of it.
      if (g <= 0 || g >= kRegExprSubExpressions || !startp_[g] || !endp_[g] || endp_[g] < startp_[g]) return 0;
      const Char* gs = startp_[g];
      const ptrdiff_t glen = endp_[g] - gs;
      if (glen == 0) {
        step = 0;
        return min;
      }
      step = glen;
      const bool ci = L::Op(atom) == opBackRefCI;
      const Char* q = p;
      // Bounded by max and the remaining text rather than by limit, as a copy can be longer than
      // one character. With "ab" in the group and "ababa" ahead, the result is 2 copies with a
      // step of 2.
      while (n < max && end_ - q >= glen) {
        ptrdiff_t i = 0;
        for (; i < glen; ++i) {
          if (q[i] != gs[i] && !(ci && q[i] == Swap(gs[i]))) break;
        }
        if (i < glen) break;
        q += glen;
        ++n;
      }
      return n;
    }
    default:
      break;
  }
  if constexpr (Traits::kWide) {
    switch (L::Op(atom)) {
      case opAnyOf:
        while (n < limit && ClassHas(atom, p[n])) ++n;
        return n;
      case opNoneOf:
        while (n < limit && !ClassHas(atom, p[n])) ++n;
        return n;
      case opAnyOfCI:
        while (n < limit && (ClassHas(atom, p[n]) || ClassHas(atom, Swap(p[n])))) ++n;
        return n;
      case opNoneOfCI:
        while (n < limit && !ClassHas(atom, p[n]) && !ClassHas(atom, Swap(p[n]))) ++n;
        return n;
      case opWordChar:
        while (n < limit && IsWordChar(p[n])) ++n;
        return n;
      case opNonWordChar:
        while (n < limit && !IsWordChar(p[n])) ++n;
        return n;
      case opSpaceChar:
        while (n < limit && spaceSet_.Has(p[n])) ++n;
        return n;
      case opNonSpaceChar:
        while (n < limit && !spaceSet_.Has(p[n])) ++n;
        return n;
      default:
        break;
    }
  }
  // Reached only if the node is no atom that this build can repeat.
  Error(reMatchRepeatOfNonRepeatable);
  return 0;
}

namespace {

// Kinds of backtracking entries.
enum TBacktrackKind : int32_t {
  bkAlternative,    // node: the alternative being tried; pos: where it started
  bkRepeatGreedy,   // node: the repetition; pos: start; a: copies tried; b: minimum
  bkRepeatLazy,     // node: the repetition; pos: start; a: copies tried; b: copies found
  bkLoopExit,       // node: the greedy loop node; pos: saved; a: counter; b: depth
  bkLoopLazyMore,   // node: the lazy loop node; pos: saved; a: counter; b: depth
  bkUndoLoopEntry,  // a: the counter the entry replaced; pos: saved
  bkUndoCounter,    // a: counter; b: depth; pos: saved
  bkUndoDepth,      // b: depth; pos: saved
  bkUndoGroupStart, // a: group; pos: its old start
  bkUndoGroupEnd,   // a: group; pos: its old end
};

}  // namespace

// Doubles the stack, from at least 256 entries, up to the number that fits into
// maxBacktrackBytes_; at least one entry is always allowed. False means that the limit is reached.
template <class Traits>
bool TRegExprEngine<Traits>::GrowStack() {
  const size_t limit = std::max<size_t>(1, maxBacktrackBytes_ / sizeof(TBacktrack));
  if (stack_.size() >= limit) return false;
  stack_.resize(std::min(limit, std::max<size_t>(256, stack_.size() * 2)));
  return true;
}

template <class Traits>
inline bool TRegExprEngine<Traits>::Push(int kind, const Char* node, const Char* pos, ptrdiff_t a, ptrdiff_t b,
                                         ptrdiff_t step) {
  // sp_ counts the entries in use, while the vector's size is the room available; it is not shrunk
  // between attempts. After false the caller has to return at once, as the state can no longer be
  // undone completely and Attempt clears it instead.
  if (sp_ == stack_.size() && !GrowStack()) {
    if (!attemptAborted_) {
      attemptAborted_ = true;
      Error(reMatchRecursionTooDeep);
    }
    return false;
  }
  stack_[sp_++] = TBacktrack{node, pos, a, b, static_cast<int32_t>(step), static_cast<int32_t>(kind)};
  return true;
}

// Decodes the repetition opcodes into atom, minimum and maximum. Star and plus carry no numbers;
// the counted forms hold both in front of the atom.
template <class Traits>
void TRegExprEngine<Traits>::RepeatBounds(const Char* node, const Char*& atom, int32_t& min, int32_t& max) const {
  using L = Layout<Char>;
  const int op = L::Op(node);
  atom = L::Operand(node);
  min = 0;
  max = kRegExprInfinite;
  if (op == opPlus || op == opPlusLazy) {
    min = 1;
  } else if (op == opRepeat || op == opRepeatLazy) {
    min = L::ReadInt(atom);
    max = L::ReadInt(atom + L::kInt);
    atom += 2 * L::kInt;
  }
}

template <class Traits>
inline bool TRegExprEngine<Traits>::FollowFits(const Char* next) const {
  // When a literal follows, the rest can only match where its first
  // character stands (a case-free literal: either case of it).
  using L = Layout<Char>;
  if (!next) return true;
  const int op = L::Op(next);
  if ((op != opLiteral && op != opLiteralCI) || L::LiteralLen(next) <= 0) return true;
  const Char c = L::LiteralText(next)[0];
  // At the end of the text this reads the closing NUL, so no test for the end is needed.
  if (*pos_ == c) return true;
  return op == opLiteralCI && *pos_ == Swap(c);
}

// Tries the rest behind count copies, then fewer, down to min, skipping counts after which the
// next literal cannot stand. For "a*ab" on "aaab" 3 copies leave "b", so 2 are chosen, and the
// entry pushed lets Backtrack go on with 1. False without an abort means that no count fits.
template <class Traits>
bool TRegExprEngine<Traits>::RepeatFrom(const Char* node, const Char* from, ptrdiff_t count, ptrdiff_t min,
                                        ptrdiff_t step, const Char*& scan) {
  using L = Layout<Char>;
  const Char* next = L::Next(node);
  for (; count >= min; --count) {
    pos_ = from + count * step;
    if (FollowFits(next)) {
      // The last candidate needs no entry: nothing is left to resume.
      if (count > min && !Push(bkRepeatGreedy, node, from, count, min, step)) return false;
      scan = next;
      return true;
    }
  }
  return false;
}

// The mirror image of RepeatFrom: starts with k copies and goes up to count. All copies were
// counted beforehand, so resuming only moves the position and compares nothing again.
template <class Traits>
bool TRegExprEngine<Traits>::RepeatLazyFrom(const Char* node, const Char* from, ptrdiff_t k, ptrdiff_t count,
                                            ptrdiff_t step, const Char*& scan) {
  using L = Layout<Char>;
  const Char* next = L::Next(node);
  for (; k <= count; ++k) {
    pos_ = from + k * step;
    if (FollowFits(next)) {
      if (k < count && !Push(bkRepeatLazy, node, from, k, count, step)) return false;
      scan = next;
      return true;
    }
  }
  return false;
}

// The first alternative from alt on (along the chain of alternatives) that
// can match here: one starting with a literal needs its first character at
// the position. nullptr when none is left.
template <class Traits>
inline const typename TRegExprEngine<Traits>::Char* TRegExprEngine<Traits>::ViableBranch(const Char* alt) const {
  using L = Layout<Char>;
  for (; alt && L::Op(alt) == opAlternative; alt = L::Next(alt)) {
    const Char* first = L::Operand(alt);
    const int op = L::Op(first);
    if ((op != opLiteral && op != opLiteralCI) || L::LiteralLen(first) <= 0) return alt;
    const Char c = L::LiteralText(first)[0];
    if (*pos_ == c || (op == opLiteralCI && *pos_ == Swap(c))) return alt;
  }
  return nullptr;
}

// Undoes entries until one offers another way on; false when none is left
// (or the attempt ran out of room), so the attempt fails.
template <class Traits>
bool TRegExprEngine<Traits>::Backtrack(const Char*& scan) {
  using L = Layout<Char>;
  while (sp_ > 0 && !attemptAborted_) {
    const TBacktrack e = stack_[--sp_];
    switch (e.kind) {
      case bkAlternative: {
        pos_ = e.pos;
        // Continues with the alternative after the one that failed. A new entry is pushed only if
        // yet another follows.
        const Char* alt = ViableBranch(L::Next(e.node));
        if (!alt) break;
        const Char* after = L::Next(alt);
        if (after && L::Op(after) == opAlternative && !Push(bkAlternative, alt, e.pos, 0, 0, 0)) return false;
        scan = L::Operand(alt);
        return true;
      }
      case bkRepeatGreedy:
        // Resumes with one copy less than last time. When no count is left, or there was no room
        // for the new entry, the loop condition decides how to go on.
        if (RepeatFrom(e.node, e.pos, e.a - 1, e.b, e.step, scan)) return true;
        break;
      case bkRepeatLazy:
        if (RepeatLazyFrom(e.node, e.pos, e.a + 1, e.b, e.step, scan)) return true;
        break;
      // An optional further round of a greedy loop failed. The counter returns to its value before
      // that round, and the match goes on behind the loop.
      case bkLoopExit: {
        const int d = static_cast<int>(e.b);
        loopStack_[d] = static_cast<int>(e.a);
        pos_ = e.pos;
        // If what follows the loop fails too, this entry brings the depth back to d for the older
        // entries below it.
        if (!Push(bkUndoDepth, e.node, e.pos, 0, d, 0)) return false;
        loopDepth_ = d - 1;  // leave the loop
        scan = L::Next(e.node);
        return true;
      }
      // The lazy loop was left and the rest failed, so one more round is tried, unless the maximum
      // is reached.
      case bkLoopLazyMore: {
        const int d = static_cast<int>(e.b);
        const int c = static_cast<int>(e.a);
        loopDepth_ = d;
        pos_ = e.pos;
        const Char* opnd = L::Operand(e.node);
        if (c >= L::ReadInt(opnd + L::kInt)) break;
        if (!Push(bkUndoCounter, e.node, e.pos, c, d, 0)) return false;
        loopStack_[d] = c + 1;
        scan = e.node + L::ReadInt(opnd + 2 * L::kInt);
        return true;
      }
      // Restores the counter slot before lowering the depth, as the slot is found through the
      // depth. This relies on newer entries having already brought the depth back to this loop's
      // level.
      case bkUndoLoopEntry:
        loopStack_[loopDepth_] = static_cast<int>(e.a);
        --loopDepth_;
        pos_ = e.pos;
        break;
      case bkUndoCounter:
        loopStack_[e.b] = static_cast<int>(e.a);
        pos_ = e.pos;
        break;
      case bkUndoDepth:
        loopDepth_ = static_cast<int>(e.b);
        pos_ = e.pos;
        break;
      case bkUndoGroupStart:
        startp_[e.a] = e.pos;
        break;
      case bkUndoGroupEnd:
        endp_[e.a] = e.pos;
        break;
      default:
        break;
    }
  }
  return false;
}

// Runs the program from scan at pos_ until End is reached or no choice is left. Each node either
// sets where to go next or jumps to fail, where Backtrack picks another way. The plain "return
// false" lines give the attempt up without undoing; they belong to exhausted steps or stack room.
template <class Traits>
bool TRegExprEngine<Traits>::MatchPrim(const Char* scan) {
  using L = Layout<Char>;
  sp_ = 0;
  for (;;) {
    {
      if (!scan) {
        Error(reMatchChainWithoutEnd);
        goto fail;
      }
      // Each node visited costs one step, which bounds patterns whose number of ways explodes.
      if (--stepsLeft_ < 0) return StepsExhausted();
      const Char* next = L::Next(scan);
      const int op = L::Op(scan);
      switch (op) {
        case opEnd:
          return true;
        case opInputStart:
          if (pos_ != start_) goto fail;
          break;
        case opInputEnd:
          if (pos_ != end_) goto fail;
          break;
        case opAnyChar:
          if (pos_ == end_) goto fail;
          ++pos_;
          break;
        case opLiteral:
        case opLiteralCI:
          if (!LiteralAt(scan, pos_)) goto fail;
          pos_ += L::LiteralLen(scan);
          break;
        case opDigit:
          if (pos_ == end_ || !IsDigitCode(Traits::Code(*pos_))) goto fail;
          ++pos_;
          break;
        case opNonDigit:
          if (pos_ == end_ || IsDigitCode(Traits::Code(*pos_))) goto fail;
          ++pos_;
          break;
        case opBackRef:
        case opBackRefCI: {
          const int g = static_cast<int>(Traits::Code(L::Operand(scan)[0]));
          if (g <= 0 || g >= kRegExprSubExpressions) {
            Error(reMatchUndefinedOpcode);
            goto fail;
          }
          const Char* gs = startp_[g];
          const Char* ge = endp_[g];
          // A group that has not matched yet makes the reference fail; it does not count as empty
          // text.
          if (!gs || !ge || ge < gs) goto fail;
          const ptrdiff_t glen = ge - gs;
          if (end_ - pos_ < glen) goto fail;
          const bool ci = op == opBackRefCI;
          for (ptrdiff_t i = 0; i < glen; ++i) {
            if (pos_[i] != gs[i] && !(ci && pos_[i] == Swap(gs[i]))) goto fail;
          }
          pos_ += glen;
          break;
        }
        // A line starts at the beginning of the text, behind a pair, or behind a single separator,
        // but not between the two halves of a pair. With CR LF in "a\r\nb" that is at 0 and 3, not
        // at 2.
        case opLineStart: {
          bool ok = pos_ == start_;
          if (!ok && pairSet_ && pos_ - start_ >= 2 && pos_[-2] == pairHead_ && pos_[-1] == pairTail_) ok = true;
          if (!ok && pos_ > start_ && IsSeparator(pos_[-1]) &&
              !(pairSet_ && pos_[-1] == pairHead_ && pos_ < end_ && *pos_ == pairTail_)) {
            ok = true;
          }
          if (!ok) goto fail;
          break;
        }
        // The counterpart of the line start: at the end of the text, before a pair or before a
        // single separator, but not inside a pair. In "a\r\nb" that is at 1 and 4.
        case opLineEnd: {
          if (pos_ != end_) {
            if (pairSet_ && *pos_ == pairHead_ && pos_[1] == pairTail_) {
              // the end of a line before a paired break
            } else if (pairSet_ && *pos_ == pairTail_ && pos_ > start_ && pos_[-1] == pairHead_) {
              goto fail;
            } else if (!IsSeparator(*pos_)) {
              goto fail;
            }
          }
          break;
        }
        case opAnyButLineBreak:
          if (pos_ == end_) goto fail;
          if (pairSet_ && *pos_ == pairHead_ && pos_[1] == pairTail_) goto fail;
          if (IsSeparator(*pos_)) goto fail;
          ++pos_;
          break;
        case opWordBoundary:
        case opNotWordBoundary: {
          // The places before the text and behind it count as non-word characters. The test uses
          // the start of the whole text, so a search that begins further on still sees the
          // character before it.
          const bool before = pos_ > start_ && IsWordChar(pos_[-1]);
          const bool after = pos_ < end_ && IsWordChar(*pos_);
          if ((before != after) != (op == opWordBoundary)) goto fail;
          break;
        }
        // These only lead on; for the jump back, its link does the work.
        case opEmpty:
        case opComment:
        case opJumpBack:
          break;
        case opAlternative:
          if (next && L::Op(next) == opAlternative) {
            // Several alternatives: the later ones wait on the stack.
            scan = ViableBranch(scan);
            if (!scan) goto fail;
            next = L::Next(scan);
            if (next && L::Op(next) == opAlternative && !Push(bkAlternative, scan, pos_, 0, 0, 0)) return false;
          }
          // The last or only alternative needs no entry on the stack: if it fails, there is
          // nothing of this choice left to try.
          next = L::Operand(scan);
          break;
        case opStar:
        case opPlus:
        case opRepeat:
        case opStarLazy:
        case opPlusLazy:
        case opRepeatLazy: {
          const Char* atom;
          int32_t min, max;
          RepeatBounds(scan, atom, min, max);
          const Char* from = pos_;
          ptrdiff_t step = 1;
          // The copies are counted once here; giving some back later only changes the position, as
          // all of them have the same length.
          const ptrdiff_t count = CountRepeats(atom, min, max, step);
          const bool found = (op == opStarLazy || op == opPlusLazy || op == opRepeatLazy)
                                 ? RepeatLazyFrom(scan, from, min, count, step, next)
                                 : RepeatFrom(scan, from, count, min, step, next);
          if (!found) {
            // Failure here can mean that no count fits, which backtracking handles, or that the
            // stack is full, which ends the attempt.
            if (attemptAborted_) return false;
            goto fail;
          }
          break;
        }
        case opLoopEntry: {
          if (loopDepth_ >= kRegExprLoopStackSize) {
            Error(reMatchLoopStackExceeded);
            goto fail;
          }
          // Saves the counter of the level about to be used, because an earlier loop at the same
          // depth may still need it when the match backtracks into it. Nested loops each use a
          // level of their own, starting at 1.
          if (!Push(bkUndoLoopEntry, scan, pos_, loopStack_[loopDepth_ + 1], 0, 0)) return false;
          ++loopDepth_;
          loopStack_[loopDepth_] = 0;
          break;
        }
        case opLoop:
        case opLoopLazy: {
          // Every failing path leaves the counter, the depth and the
          // position as it found them (through the undo entries), so that
          // an alternative tried afterwards sees the loop state of its own path.
          if (loopDepth_ <= 0) {
            Error(reMatchLoopWithoutEntry);
            goto fail;
          }
          const Char* opnd = L::Operand(scan);
          const int32_t min = L::ReadInt(opnd);
          const int32_t max = L::ReadInt(opnd + L::kInt);
          const Char* atom = scan + L::ReadInt(opnd + 2 * L::kInt);
          const int d = loopDepth_;
          const int c = loopStack_[d];
          // Rounds below the minimum are not a choice, so only the counter change is noted. For
          // "(ab){2,3}" on "ababab" the first two rounds are forced, the third is optional with a
          // way out on the stack, and at a count of 3 the loop is left.
          if (c < min) {
            if (!Push(bkUndoCounter, scan, pos_, c, d, 0)) return false;
            loopStack_[d] = c + 1;
            next = atom;
          } else if (op == opLoop) {
            if (c < max) {
              // The entry stands for leaving the loop with c rounds, in case the further round
              // fails.
              if (!Push(bkLoopExit, scan, pos_, c, d, 0)) return false;
              loopStack_[d] = c + 1;
              next = atom;
            } else {
              if (!Push(bkUndoDepth, scan, pos_, 0, d, 0)) return false;
              loopDepth_ = d - 1;  // leave the loop
            }
          } else {
            if (!Push(bkLoopLazyMore, scan, pos_, c, d, 0)) return false;
            loopDepth_ = d - 1;  // lazy: try to leave the loop first
          }
          break;
        }
        default: {
          if (op > opGroupOpen && op < opGroupOpen + kRegExprSubExpressions) {
            const int g = op - opGroupOpen;
            // The old start is kept, so that backtracking out of a repeated group brings back the
            // bounds of the round before.
            if (!Push(bkUndoGroupStart, scan, startp_[g], g, 0, 0)) return false;
            startp_[g] = pos_;
            break;
          }
          if (op > opGroupClose && op < opGroupClose + kRegExprSubExpressions) {
            const int g = op - opGroupClose;
            if (!Push(bkUndoGroupEnd, scan, endp_[g], g, 0, 0)) return false;
            endp_[g] = pos_;
            break;
          }
          bool handled = false;
          // Class nodes of either build share this tail: each takes exactly one character, so pos_
          // moves on in one place below. An opcode that belongs to the other build ends as
          // undefined.
          if constexpr (Traits::kWide) {
            handled = true;
            const bool atEnd = pos_ == end_;
            switch (op) {
              case opAnyOf:
                if (atEnd || !ClassHas(scan, *pos_)) goto fail;
                break;
              case opNoneOf:
                if (atEnd || ClassHas(scan, *pos_)) goto fail;
                break;
              case opAnyOfCI:
                if (atEnd || !(ClassHas(scan, *pos_) || ClassHas(scan, Swap(*pos_)))) goto fail;
                break;
              case opNoneOfCI:
                if (atEnd || ClassHas(scan, *pos_) || ClassHas(scan, Swap(*pos_))) goto fail;
                break;
              case opWordChar:
                if (atEnd || !IsWordChar(*pos_)) goto fail;
                break;
              case opNonWordChar:
                if (atEnd || IsWordChar(*pos_)) goto fail;
                break;
              case opSpaceChar:
                if (atEnd || !spaceSet_.Has(*pos_)) goto fail;
                break;
              case opNonSpaceChar:
                if (atEnd || spaceSet_.Has(*pos_)) goto fail;
                break;
              default:
                handled = false;
                break;
            }
          } else {
            handled = true;
            const Char* opnd = L::Operand(scan);
            const bool atEnd = pos_ == end_;
            switch (op) {
              case opAnyOfTiny:
                if (atEnd || (*pos_ != opnd[0] && *pos_ != opnd[1] && *pos_ != opnd[2])) goto fail;
                break;
              case opNoneOfTiny:
                if (atEnd || *pos_ == opnd[0] || *pos_ == opnd[1] || *pos_ == opnd[2]) goto fail;
                break;
              case opAnyOfBitmap: {
                if (atEnd) goto fail;
                const uint32_t c = Traits::Code(*pos_);
                if (!((Traits::Code(opnd[c >> 3]) >> (c & 7)) & 1)) goto fail;
                break;
              }
              default:
                handled = false;
                break;
            }
          }
          if (!handled) {
            Error(reMatchUndefinedOpcode);
            goto fail;
          }
          ++pos_;
          break;
        }
      }
      scan = next;
      continue;
    }
  fail:
    if (!Backtrack(scan)) return false;
  }
}

// ---------------------------------------------------------------------------
// Results and substitution

template <class Traits>
int TRegExprEngine<Traits>::MatchPos(int n) const {
  // A 1-based position, or -1 if the group took no part in the match, the number is out of range
  // or there was no match.
  if (n < 0 || n >= kRegExprSubExpressions || !hasSubject_ || !startp_[n] || !endp_[n]) return -1;
  return static_cast<int>(startp_[n] - start_) + 1;
}

// 0 for a group that matched empty text, -1 for one that did not take part.
template <class Traits>
int TRegExprEngine<Traits>::MatchLen(int n) const {
  if (n < 0 || n >= kRegExprSubExpressions || !hasSubject_ || !startp_[n] || !endp_[n]) return -1;
  return static_cast<int>(endp_[n] - startp_[n]);
}

// An unset group and an empty one both give an empty string; MatchPos tells them apart.
template <class Traits>
typename TRegExprEngine<Traits>::String TRegExprEngine<Traits>::Match(int n) const {
  if (MatchPos(n) < 0 || endp_[n] < startp_[n]) return String();
  return String(startp_[n], static_cast<size_t>(endp_[n] - startp_[n]));
}

// Expands a template with the groups of the last match: "$1", "${1}", "$&" and "${}" insert text,
// and a backslash makes the next character plain. References to groups that are unset or do not
// exist insert nothing.
template <class Traits>
typename TRegExprEngine<Traits>::String TRegExprEngine<Traits>::Substitute(StringView tmpl) {
  if (!CheckProgram()) return String();
  if (!hasSubject_) {
    Error(reMatchNoSubject);
    return String();
  }
  String out;
  const size_t n = tmpl.size();
  for (size_t i = 0; i < n;) {
    const uint32_t c = Traits::Code(tmpl[i]);
    if (c == '$') {
      size_t j = i + 1;
      const bool brace = j < n && Traits::Code(tmpl[j]) == '{';
      if (brace) ++j;
      int group = -1;
      bool reference = false;
      if (j < n && Traits::Code(tmpl[j]) == '&') {
        group = 0;
        reference = true;
        ++j;
      } else if (j < n && IsDigitCode(Traits::Code(tmpl[j]))) {
        group = 0;
        reference = true;
        // Takes all digits that follow, so "$12" is group 12; group 1 followed by a 2 is written
        // "${1}2".
        for (; j < n && IsDigitCode(Traits::Code(tmpl[j])); ++j) {
          // Numbers from kRegExprSubExpressions up give nothing; stop growing there.
          if (group < kRegExprSubExpressions) group = group * 10 + static_cast<int>(Traits::Code(tmpl[j]) - '0');
        }
      } else if (brace) {
        group = 0;  // "${}" is the whole match
        reference = true;
      }
      if (reference && brace) {
        if (j < n && Traits::Code(tmpl[j]) == '}') {
          ++j;
        } else {
          // Without the closing brace it is no reference: only the "$" is copied, and the rest is
          // read as ordinary text.
          reference = false;
        }
      }
      if (reference) {
        if (group >= 0 && group < kRegExprSubExpressions && startp_[group] && endp_[group] &&
            endp_[group] >= startp_[group]) {
          out.append(startp_[group], static_cast<size_t>(endp_[group] - startp_[group]));
        }
        i = j;
        continue;
      }
      out += tmpl[i];
      ++i;
      continue;
    }
    // The next character is copied as it stands, so "\$" gives a dollar sign and "\n" the letter
    // n. A backslash at the very end stays a backslash.
    if (c == '\\' && i + 1 < n) {
      out += tmpl[i + 1];
      i += 2;
      continue;
    }
    out += tmpl[i];
    ++i;
  }
  return out;
}

// The method bodies exist only here, so the two builds have to be instantiated explicitly for
// other units to link against them.
template class TRegExprEngine<TRegExprTraitsA>;
template class TRegExprEngine<TRegExprTraitsW>;

// ---------------------------------------------------------------------------
// UTF conversions

std::u16string RegExprUtf8ToUtf16(std::string_view text) {
  std::u16string out;
  // The other function sizes the result; this is the form for callers without a buffer to reuse.
  RegExprUtf8ToUtf16Into(out, text);
  return out;
}

// Decodes UTF-8 and returns the number of units written, without a closing NUL. out needs room for
// text.size() units: one to three bytes give one unit and four bytes give two, so the output never
// has more units than the input has bytes. Malformed bytes become U+FFFD.
size_t RegExprUtf8ToUtf16Raw(char16_t* out, std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  char16_t* const first = out;
  size_t i = 0;
  while (i < n) {
    // Runs of ASCII, the usual case, 16 bytes at a time.
#if defined(__SSE2__)
    while (n - i >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      // The mask collects the top bit of each byte, so any non-zero value means a byte outside
      // ASCII; the code below then handles the text up to there.
      if (_mm_movemask_epi8(bytes) != 0) break;
      const __m128i zero = _mm_setzero_si128();
      // Interleaving with zero bytes widens each ASCII byte to a 16-bit unit.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
      out += 16;
      i += 16;
    }
    if (n - i >= 8) {  // the short tail of a file name
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
      if ((_mm_movemask_epi8(bytes) & 0xFF) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
        out += 8;
        i += 8;
      }
    }
    if (i >= n) break;
#endif
    const unsigned char b = s[i];
    if (b < 0x80) {
      *out++ = static_cast<char16_t>(b);
      ++i;
      continue;
    }
    // Expected length and the allowed range of the second byte (rejects
    // overlong forms, surrogates and values above U+10FFFF).
    int len = 0;
    uint32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // Lead bytes C0, C1 and F5 to FF, as well as stray continuation bytes, match none of these
    // ranges and are replaced one by one.
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      *out++ = u'\uFFFD';
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k < static_cast<size_t>(len); ++k) {
      if (i + k >= n) break;
      const unsigned char t = s[i + k];
      const unsigned char tlo = k == 1 ? lo : 0x80;
      const unsigned char thi = k == 1 ? hi : 0xBF;
      // The offending byte is not consumed; it is looked at again as a possible start of the next
      // character.
      if (t < tlo || t > thi) break;
      cp = (cp << 6) | (t & 0x3F);
    }
    if (k < static_cast<size_t>(len)) {
      *out++ = u'\uFFFD';  // one replacement for the maximal valid prefix
      // The bytes E2 82 41 stop at k = 2: one replacement character stands for the first two, and
      // 41 is then read as "A".
      i += k;
      continue;
    }
    if (cp >= 0x10000) {  // four bytes give two units
      // U+1F600 leaves F600 here; its upper part 3D gives D83D and its lower ten bits 200 give
      // DE00.
      cp -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(cp);
    }
    i += static_cast<size_t>(len);
  }
  return static_cast<size_t>(out - first);
}

void RegExprUtf8ToUtf16Into(std::u16string& out, std::string_view text) {
  // Makes room for the largest possible result first, then cuts it to the length written. A string
  // used repeatedly keeps its memory.
  out.resize(text.size());
  out.resize(RegExprUtf8ToUtf16Raw(out.data(), text));
}

// Encodes UTF-16 as UTF-8. A correct surrogate pair becomes one character of four bytes; a
// surrogate without its partner becomes U+FFFD, so the result is always well-formed UTF-8.
std::string RegExprUtf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // The low half was used up together with the high one.
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      // U+20AC gives E2, 82 and AC: the top four bits, then twice six bits.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace tally
