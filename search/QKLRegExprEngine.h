#pragma once
// The regular-expression engine shared by the byte build (TRegExprA) and the
// UTF-16 build (TRegExprW).
//
// One template, TRegExprEngine<Traits>, compiles a pattern into a program of
// linked nodes (a buffer of code units that starts with the magic unit 216)
// and runs it with a backtracking matcher. The traits class holds what
// differs between the builds: the code unit, the default character lists,
// the default case swap, the width of "\x{...}" and the byte build's class
// nodes and first-character set. Both builds share one syntax, one error
// model and one program layout; only the class and "\w"/"\s" nodes and the
// node widths differ.
//
// Errors never throw: Error(code) clears IsValid, keeps a message and a
// position, and the routine that met the error returns its failure value.
// IsValid never goes back to true. Compile errors are numbered 100..128,
// match-time errors 1000..1017 (all of which show "Unknown Error").
//
// The matcher keeps its backtracking state on the heap, in a stack that
// grows as needed, so a loop over a long subject is bounded by memory and not
// by the thread's stack. Every search is bounded: at most kStepBudget node
// visits (past it the search gives no match and error 1017 is recorded; the
// next search starts with a full budget again) and at most
// kRegExprMaxBacktrackBytes of backtracking state (past it that attempt
// fails with error 1016 and the search goes on at the next position). A pass
// over many subjects (StartPass) also has a total of kRegExprPassBudgets
// step budgets; once it is used up every further search of the pass answers
// "no match" at once and error 1017 stays recorded. The engine deliberately
// has no Unicode case folding, no Unicode classes and no lookaround: the
// syntax is the small one users type into the name and column filters.
//
// A NUL character written into the pattern ("\x00", "\x{}") is an ordinary
// character: literal operands carry their length. The subject's first NUL
// ends it, so such a literal never matches; a raw NUL ends the pattern.
//
// Positions reported to callers are 1-based code-unit indexes; lengths are in
// code units. An engine belongs to one thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// Node kinds of a compiled program. The numbers are part of the program
// layout (tests and the program dump rely on them).
enum TRegExprOp : uint8_t {
  opEnd = 0,
  opInputStart = 1,
  opInputEnd = 2,
  opAnyChar = 3,
  opAnyOf = 4,         // wide build only
  opNoneOf = 5,        // wide build only
  opAlternative = 6,
  opJumpBack = 7,
  opLiteral = 8,
  opEmpty = 9,
  opStar = 10,
  opPlus = 11,
  opDigit = 12,
  opNonDigit = 13,
  opWordChar = 14,     // wide build only
  opNonWordChar = 15,  // wide build only
  opSpaceChar = 16,    // wide build only
  opNonSpaceChar = 17, // wide build only
  opRepeat = 18,
  opComment = 19,
  opLiteralCI = 20,
  opAnyOfCI = 21,      // wide build only
  opNoneOfCI = 22,     // wide build only
  opLoopEntry = 23,
  opLoop = 24,
  opAnyOfTiny = 25,    // byte build only
  opNoneOfTiny = 26,   // byte build only
  opAnyOfBitmap = 27,  // byte build only
  opBackRef = 28,
  opBackRefCI = 29,
  opStarLazy = 30,
  opPlusLazy = 31,
  opRepeatLazy = 32,
  opLoopLazy = 33,
  opLineStart = 34,
  opLineEnd = 35,
  opAnyButLineBreak = 36,
  opWordBoundary = 37,
  opNotWordBoundary = 38,
  opGroupOpen = 39,   // + group number 1..14
  opGroupClose = 54,  // + group number 1..14
};

// Error codes recorded through Error().
enum TRegExprError : int {
  reNoError = 0,
  reCompNullArgument = 100,
  reCompRegExpTooBig = 101,
  reCompParseRegTooManyBrackets = 102,
  reCompParseRegUnmatchedBrackets = 103,
  reCompParseRegUnmatchedBrackets2 = 104,
  reCompParseRegJunkOnEnd = 105,
  reCompPlusStarOperandCouldBeEmpty = 106,
  reCompNestedSQP = 107,
  reCompBadHexDigit = 108,
  reCompInvalidRange = 109,
  reCompParseAtomTrailingBackSlash = 110,
  reCompNoHexCodeAfterBSlashX = 111,
  reCompHexCodeAfterBSlashXTooBig = 112,
  reCompUnmatchedSqBrackets = 113,
  reCompInternalUrp = 114,
  reCompQuantifierFollowsNothing = 115,
  reCompTrailingBackSlash = 116,
  reCompRarseAtomInternalDisaster = 119,
  reCompBracesArgTooBig = 122,
  reCompBracesMinParamGreaterMax = 124,
  reCompUnclosedComment = 125,
  reCompUnrecognizedModifier = 127,
  reCompBadLinePairedSeparator = 128,
  reMatchRepeatOfNonRepeatable = 1000,
  reMatchUndefinedOpcode = 1001,
  reMatchChainWithoutEnd = 1002,
  reMatchNoExpression = 1003,
  reMatchBadMagic = 1004,
  reMatchNoSubject = 1005,
  reMatchOffsetBelowOne = 1006,
  reMatchExecNextWithoutExec = 1007,
  reMatchBadModifierIndex = 1013,
  reMatchLoopStackExceeded = 1014,
  reMatchLoopWithoutEntry = 1015,
  reMatchRecursionTooDeep = 1016,
  reMatchStepBudgetExceeded = 1017,
};

// Modifier indexes of SetModifier (1-based, as in the settings and the pattern letters i r s g m x).
enum TRegExprModifierIndex : int {
  rmiCaseInsensitive = 1,  // i, default off
  rmiRussianRanges = 2,    // r, default on
  rmiSingleLine = 3,       // s, default on: "." matches line separators too
  rmiGreedy = 4,           // g, default on
  rmiMultiLine = 5,        // m, default off
  rmiExtended = 6,         // x, default off
};

// Modifier bits (bit = 1 << (index - 1)).
constexpr int kRegExprModI = 1;
constexpr int kRegExprModR = 2;
constexpr int kRegExprModS = 4;
constexpr int kRegExprModG = 8;
constexpr int kRegExprModM = 16;
constexpr int kRegExprModX = 32;

// First unit of every compiled program.
constexpr int kRegExprMagic = 216;
// Group 0 (the whole match) plus groups 1..14.
constexpr int kRegExprSubExpressions = 15;
// Counted loops that may be active at once.
constexpr int kRegExprLoopStackSize = 10;
// Maximum of "*" and "+" repetitions.
constexpr int32_t kRegExprInfinite = 2147483647;
// Maximum of "{n,}" and of the lazy loops that stand for "*?" and "+?".
constexpr int32_t kRegExprBracesInfinite = 2147483646;
// Brace numbers longer than this record error 122.
constexpr int kRegExprMaxBracesDigits = 8;
// Node visits one search may make before it gives up (keeps a pattern like
// "(a|aa)*b" on a long run of "a" from freezing the window).
constexpr long kRegExprStepBudget = 10'000'000;
// Step budgets one pass over many subjects may use in all (StartPass).
constexpr long kRegExprPassBudgets = 100;
// Backtracking state one attempt may hold (a loop pass over a group costs
// some 160 bytes, so about 400,000 passes fit).
constexpr size_t kRegExprMaxBacktrackBytes = size_t{64} << 20;

// Byte build: one byte per character; classes become up-to-three-byte lists
// or 256-bit sets while compiling.
struct TRegExprTraitsA {
  using Char = char;
  static constexpr bool kWide = false;
  static constexpr int kHexBraceDigits = 2;  // "\x{" holds at most this many digits
  static uint32_t Code(Char c) { return static_cast<unsigned char>(c); }
  static Char DefaultCaseSwap(Char c);
  static std::basic_string<Char> DefaultWordChars();
  static std::basic_string<Char> DefaultSpaceChars();
  static std::basic_string<Char> DefaultLineSeparators();
  // Code-page 1251 letters for the r modifier.
  static constexpr uint32_t kCyrLowerFirst = 0xE0, kCyrLowerLast = 0xFF, kCyrLowerYo = 0xB8;
  static constexpr uint32_t kCyrUpperFirst = 0xC0, kCyrUpperLast = 0xDF, kCyrUpperYo = 0xA8;
};

// Wide build: one UTF-16 code unit per character; a surrogate pair counts as
// two characters and nothing treats it specially.
struct TRegExprTraitsW {
  using Char = char16_t;
  static constexpr bool kWide = true;
  static constexpr int kHexBraceDigits = 4;
  static uint32_t Code(Char c) { return c; }
  static Char DefaultCaseSwap(Char c);
  static std::basic_string<Char> DefaultWordChars();
  static std::basic_string<Char> DefaultSpaceChars();
  static std::basic_string<Char> DefaultLineSeparators();
  static constexpr uint32_t kCyrLowerFirst = 0x430, kCyrLowerLast = 0x44F, kCyrLowerYo = 0x451;
  static constexpr uint32_t kCyrUpperFirst = 0x410, kCyrUpperLast = 0x42F, kCyrUpperYo = 0x401;
};

// One node of a compiled program, for inspection (tests, tallybench --dump).
struct TRegExprNodeInfo {
  int offset = 0;           // position of the node in the program (units)
  int op = 0;               // TRegExprOp
  int next = -1;            // offset of the next node, -1 for none
  std::u16string text;      // literal text, class members or tiny-class bytes (as code units)
  std::vector<bool> bitmap; // opAnyOfBitmap: 256 flags
  int32_t min = 0, max = 0; // opRepeat*, opLoop*
  int back = -1;            // opLoop*: offset of the loop's atom
  int group = 0;            // opBackRef*, opGroupOpen/Close: group number
};

template <class Traits>
class TRegExprEngine {
 public:
  using Char = typename Traits::Char;
  using String = std::basic_string<Char>;
  using StringView = std::basic_string_view<Char>;
  // Case swap used by every case-insensitive comparison; context is passed back unchanged.
  using TCaseSwapFn = Char (*)(void* context, Char c);

  // A new engine: no pattern, valid, English messages, modifiers r s g on.
  TRegExprEngine();
  virtual ~TRegExprEngine();
  TRegExprEngine(const TRegExprEngine&) = delete;
  TRegExprEngine& operator=(const TRegExprEngine&) = delete;

  // Stores the pattern (up to its first NUL) without compiling. The same
  // pattern on a compiled engine changes nothing; otherwise the program is dropped.
  void SetExpression(StringView pattern);
  // The stored pattern; empty when there is none.
  const String& Expression() const { return pattern_; }

  // Index 1..6 (TRegExprModifierIndex) sets or clears that modifier; any other
  // index records error 1013 and changes nothing. The next search recompiles.
  void SetModifier(int index, bool on);
  // The modifier's state; false for an index outside 1..6.
  bool GetModifier(int index) const;
  // The modifier bit set (kRegExprMod*).
  int Modifiers() const { return modifiers_; }

  // Compiles the stored pattern; with none, records error 1003. Read IsValid afterwards.
  void Compile();

  // Stores a copy of the subject (up to its first NUL) and searches from position 1.
  bool Exec(StringView subject);
  // Stores the subject like Exec but tries a match at position 1 only: the
  // result and the groups are those of Exec's first attempt (there is no
  // end anchoring). For callers that need a match covering the whole text,
  // which can only start at position 1.
  bool ExecAnchored(StringView subject);
  // Searches again after the last match (one further after an empty match);
  // error 1007 when there is no last match.
  bool ExecNext();
  // Searches the stored subject from the 1-based offset; error 1006 below 1,
  // false above the subject's length + 1.
  bool ExecFrom(int offset);

  // 1-based start of group n (0 = whole match); -1 when n is outside 0..14,
  // there is no subject, or the group did not take part in the last match.
  int MatchPos(int n) const;
  // Length of group n in code units; -1 under the same conditions as MatchPos.
  int MatchLen(int n) const;
  // Text of group n; empty when MatchPos(n) is -1.
  String Match(int n) const;
  // Code units of the stored subject (up to its first NUL); 0 when there is
  // none. A match covers the whole subject when MatchPos(0) is 1 and
  // MatchLen(0) is this.
  size_t SubjectLength() const { return hasSubject_ ? static_cast<size_t>(end_ - start_) : 0; }

  // The template with "$0" "$&" "${n}" "$n" replaced by the groups of the last
  // match and "\c" by c; empty on a program or subject failure.
  String Substitute(StringView tmpl);

  // Records an error: IsValid false, message, position (during compilation the
  // number of pattern characters before the parse position, else 0).
  virtual void Error(int code);
  // The text of an error code in the language of MessageLanguage (1 German, else English).
  virtual std::string ErrorMsg(int code) const;

  // True until the first error.
  bool IsValid() const { return isValid_; }
  // Message of the last error (UTF-8); empty when there was none.
  const std::string& ErrorMessage() const { return errorMessage_; }
  // Position of the last error; 0 when there was none or it was met outside compilation.
  int ErrorPosition() const { return errorPosition_; }
  int MessageLanguage() const { return messageLanguage_; }
  void SetMessageLanguage(int language) { messageLanguage_ = language; }

  // Characters of "\s"; setting a list drops the program.
  const String& SpaceCharList() const { return spaceChars_; }
  void SetSpaceCharList(StringView chars);
  // Characters of "\w" and of word boundaries.
  const String& WordCharList() const { return wordChars_; }
  void SetWordCharList(StringView chars);
  // Single characters that end a line for "^", "$" (m on) and "." (s off).
  const String& LineSeparatorList() const { return lineSeparators_; }
  void SetLineSeparatorList(StringView chars);
  // The two-character line break that counts as one (CR LF at creation);
  // empty when none. Setting anything but "" or two different characters
  // records error 128 and changes nothing.
  String LinePairedSeparator() const;
  void SetLinePairedSeparator(StringView pair);

  // Replaces the case swap; nullptr restores the build's default. Drops the program.
  void SetCaseSwap(TCaseSwapFn fn, void* context);
  // The build's default: ASCII letters swap case, everything else stays.
  static Char DefaultCaseSwap(Char c) { return Traits::DefaultCaseSwap(c); }

  // --- Inspection (tests and tallybench) ---
  // True when the current pattern compiled into a program.
  bool IsCompiled() const { return compiled_; }
  // The compiled program; empty when there is none.
  const std::vector<Char>& Program() const { return code_; }
  // The program's nodes in layout order; empty when there is none.
  std::vector<TRegExprNodeInfo> Nodes() const;
  // One line per node, readable; "" when there is no program.
  std::string DumpProgram() const;
  // First-character hint as a code unit; -1 when there is none.
  int FirstCharHint() const { return firstChar_; }
  // True when the program can only match at the search's start (starts with "\A" or "^" without m).
  bool Anchored() const { return anchored_; }
  // The literal every match must contain; empty when there is none.
  String RequiredLiteral() const;
  // Byte build: whether a match may start at a unit of this value (256
  // flags; the NUL stands for the end). Wide build: empty.
  std::vector<bool> FirstCharSet() const;
  // True when the last search ran out of its step budget, or while the
  // current pass has used up its total.
  bool StepBudgetExhausted() const { return budgetExhausted_ || passExhausted_; }
  // Node visits allowed per search (kRegExprStepBudget at creation).
  long StepBudget() const { return stepBudget_; }
  void SetStepBudget(long steps) { stepBudget_ = steps > 0 ? steps : 1; }
  // Backtracking state allowed per attempt (kRegExprMaxBacktrackBytes at
  // creation; at least one entry).
  size_t MaxBacktrackBytes() const { return maxBacktrackBytes_; }
  void SetMaxBacktrackBytes(size_t bytes) { maxBacktrackBytes_ = bytes; }

  // --- Passes over many subjects ---
  // Starts a pass: the searches from now on share kRegExprPassBudgets step
  // budgets in all (each search still has its own). Once the total is used
  // up, error 1017 is recorded and every search answers false at once until
  // the next StartPass or EndPass. A new pass starts with a full total.
  void StartPass();
  // Ends the pass: searches have no total any more.
  void EndPass();
  // True while the current pass has used up its total.
  bool PassBudgetExhausted() const { return passExhausted_; }

 protected:
  // For a build that converts its callers' texts itself, straight into the
  // subject copy: a buffer for at least `units` code units (the previous
  // copy is gone), then SetSubjectLength with the units written, none of
  // them a NUL; then SearchSubject runs Exec's search (or ExecAnchored's
  // single attempt) on it.
  Char* SubjectBuffer(size_t units);
  void SetSubjectLength(size_t units);
  bool SearchSubject(bool firstOnly) { return Search(1, firstOnly); }

 private:
  struct TCharSet {
    uint8_t low[256] = {};        // code < 256
    std::vector<Char> high;       // code >= 256 (wide build)
    void Assign(const String& chars);
    bool Has(Char c) const;
  };
  struct TClassAccel {            // wide build: fast member test of one class node
    uint8_t low[256] = {};
    bool hasHigh = false;
    int members = 0;              // offset of the NUL-terminated member list
    // The members of 256 and up, sorted and once each: a range such as
    // "[!-\x{FFFF}]" lists tens of thousands, which one step of the
    // matcher must not walk.
    std::vector<Char> high;
  };

  // Compiler
  void DropProgram();
  int ParseReg(bool paren, int& flags);
  int ParseBranch(int& flags);
  int ParsePiece(int& flags);
  int ParseAtom(int& flags);
  int ParseClass();
  int ParseLiteralRun(int& flags);
  uint32_t ParseEscapedChar();
  uint32_t ParseHexCode();
  int32_t ParseBracesNumber(const Char* from, const Char* to);
  bool ConsumeLazy();
  int EmitNode(int op);
  void EmitChar(uint32_t c);
  void EmitInt(int32_t v);
  void InsertOperator(int op, int at, int size);
  void Tail(int p, int val);
  void OpTail(int p, int val);
  void EmitCountedLoop(int atom, int32_t min, int32_t max, bool lazy);
  int EmitClassNode(const std::vector<uint32_t>& members, bool negated, bool caseInsensitive);
  void AddCyrillic(std::vector<uint32_t>& members, bool lower) const;
  void ComputeHints(int topFlags);
  void ComputeFirstCharSet();
  bool BranchesStartWithLiterals(const Char* alt) const;
  bool AddFirstChars(const Char* node, uint8_t* set, int budget);
  void AddAtomFirstChars(const Char* atom, uint8_t* set);
  void MarkAll(uint8_t* set);
  void MarkUnit(uint8_t* set, Char c);
  void MarkCharSet(uint8_t* set, const TCharSet& chars, bool negated);
  static bool IsAtomNode(int op);
  void BuildAccelerators();
  int NodeSize(const Char* node) const;

  // Matcher
  // One entry of the backtracking stack: a choice to resume or a change to
  // undo when the path after it fails.
  struct TBacktrack {
    const Char* node;  // the node the entry belongs to
    const Char* pos;   // position to restore (a group entry: the old group bound)
    ptrdiff_t a;       // kind-specific numbers
    ptrdiff_t b;
    int32_t step;      // repetitions: units per copy
    int32_t kind;
  };
  // How the search may skip start positions after a failed attempt: the
  // program starts with ".*" or ".+" at top level.
  enum TLeadingDots : int { ldNone = 0, ldAnyChar = 1, ldLineChars = 2 };

  // A literal of the top-level chain that every match holds, for the
  // pre-search filter: the node, and the character searched for first (one
  // without case where the literal has one, so that a plain scan finds it).
  struct TFilterLiteral {
    int node;
    int anchor;     // index of that character in the literal
    bool twoCase;   // no such character: the first one is searched in both cases
  };

  bool CheckProgram();
  void StoreSubject(StringView subject);
  void ClearGroups();
  bool Search(int offset, bool firstOnly);
  bool Scan(const Char* s);
  bool Attempt(const Char* p);
  bool MatchPrim(const Char* scan);
  bool Backtrack(const Char*& scan);
  bool Push(int kind, const Char* node, const Char* pos, ptrdiff_t a, ptrdiff_t b, ptrdiff_t step);
  bool GrowStack();
  bool RepeatFrom(const Char* node, const Char* from, ptrdiff_t count, ptrdiff_t min, ptrdiff_t step,
                  const Char*& scan);
  bool RepeatLazyFrom(const Char* node, const Char* from, ptrdiff_t k, ptrdiff_t count, ptrdiff_t step,
                      const Char*& scan);
  void RepeatBounds(const Char* node, const Char*& atom, int32_t& min, int32_t& max) const;
  bool FollowFits(const Char* next) const;
  bool LeadLiteralFits(const Char* p) const;
  const Char* NextCandidate(const Char* p) const;
  bool LiteralAt(const Char* node, const Char* p) const;
  const Char* ViableBranch(const Char* alt) const;
  const Char* LineCharsEnd(const Char* p) const;
  const Char* SoleFirstItem() const;
  void ComputeLeadingDots();
  bool StepsExhausted();
  ptrdiff_t CountRepeats(const Char* atom, ptrdiff_t min, ptrdiff_t max, ptrdiff_t& step);
  bool ClassHas(const Char* node, Char c) const;
  bool IsSeparator(Char c) const { return separators_.Has(c); }
  bool IsWordChar(Char c) const { return wordSet_.Has(c); }
  Char Swap(Char c) const;
  bool FindRequired(const Char* from) const;
  void ComputeFilterLiterals(const Char* branch);
  bool FilterLiteralsFit(const Char* from) const;
  const Char* FindFilterLiteral(const TFilterLiteral& lit, const Char* from) const;
  void ComputeLeadRepeat();

  // Settings
  int modifiers_ = 0;
  int programModifiers_ = 0;
  int compileModifiers_ = 0;
  String spaceChars_, wordChars_, lineSeparators_;
  TCharSet spaceSet_, wordSet_, separators_;
  bool pairSet_ = false;
  Char pairHead_ = 0, pairTail_ = 0;
  TCaseSwapFn caseSwap_ = nullptr;
  void* caseSwapContext_ = nullptr;
  Char caseTable_[256] = {};  // case swap of the codes below 256, filled when compiling
  int messageLanguage_ = 0;
  std::string errorMessage_;
  int errorPosition_ = 0;
  bool isValid_ = true;

  // Pattern and program
  String pattern_;
  bool hasPattern_ = false;
  bool compiled_ = false;
  std::vector<Char> code_;
  const Char* parse_ = nullptr;
  const Char* patternStart_ = nullptr;
  int nextGroup_ = 1;
  int firstChar_ = -1;
  bool anchored_ = false;
  TLeadingDots leadingDots_ = ldNone;
  int leadLiteral_ = -1;   // offset of the literal every match starts with; -1 for none
  int leadBranches_ = -1;  // offset of leading alternatives that all start with a literal; -1 for none
  int requiredPos_ = -1;
  int requiredLen_ = 0;
  // The literals of the top-level chain in their order (when the pattern
  // starts with a repetition): a subject that does not hold them one after
  // another cannot match, and is rejected before any attempt.
  std::vector<TFilterLiteral> filterLiterals_;
  // Offset of the one-character repetition that the program starts with
  // ("[0-9]{4}...", "\w+..."); -1 for none. An attempt at p tries the rest
  // after every count of copies from p, which covers the later starts in the
  // same run: after a clean failure the search goes on past the run.
  int leadRepeat_ = -1;
  uint8_t firstSet_[256] = {};  // units that may start a match (the NUL stands for the end)
  bool firstHigh_ = true;         // wide build: a unit of 256 or more may start a match
  bool firstSetAll_ = true;
  std::vector<int32_t> accelIndex_;
  std::vector<TClassAccel> accel_;

  // Match state
  std::vector<Char> subject_;  // the subject's copy and its NUL (the buffer may be longer)
  bool hasSubject_ = false;
  const Char* start_ = nullptr;
  const Char* end_ = nullptr;
  const Char* pos_ = nullptr;
  const Char* startp_[kRegExprSubExpressions] = {};
  const Char* endp_[kRegExprSubExpressions] = {};
  bool groupsSet_ = false;  // some group bound may be set (after a match or an abandoned attempt)
  int loopStack_[kRegExprLoopStackSize + 1] = {};
  int loopDepth_ = 0;
  long stepBudget_ = kRegExprStepBudget;
  long stepsLeft_ = 0;
  bool attemptAborted_ = false;
  bool searchAborted_ = false;
  bool budgetExhausted_ = false;
  size_t maxBacktrackBytes_ = kRegExprMaxBacktrackBytes;
  std::vector<TBacktrack> stack_;
  size_t sp_ = 0;  // entries in use
  bool inPass_ = false;
  long passStepsLeft_ = 0;
  bool passExhausted_ = false;
};

extern template class TRegExprEngine<TRegExprTraitsA>;
extern template class TRegExprEngine<TRegExprTraitsW>;

// UTF-8 to UTF-16; each malformed sequence becomes U+FFFD.
std::u16string RegExprUtf8ToUtf16(std::string_view text);
// The same into out (its buffer is reused).
void RegExprUtf8ToUtf16Into(std::u16string& out, std::string_view text);
// The same into a buffer of at least text.size() units (UTF-16 never needs
// more units than UTF-8 has bytes); returns the units written.
size_t RegExprUtf8ToUtf16Raw(char16_t* out, std::string_view text);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string RegExprUtf16ToUtf8(std::u16string_view text);

}  // namespace tally
