#pragma once
// Encoding and line-break codes, and whole text files between disk and UTF-8.
//
// Every place that reads, writes, shows or stores a text encoding or a line
// break passes the integer codes of this module:
//
// * An encoding code is mostly a Windows code-page number (1200 UTF-16 LE,
//   1252 Windows-1252, 65001 UTF-8 ...) plus our own codes: 0 US-ASCII,
//   1 the process's ANSI code page (see SystemAnsiCodePage), 2 detect, 3 keep,
//   5 binary, 100..103 UTF-1/SCSU/BOCU-1/UTF-EBCDIC, 64999 UTF-7 that never
//   carries a byte-order mark, 65002 UTF-8 that always carries one, 88591 and
//   88592 ISO 8859-1 and -2. Whether a byte-order mark is present or wanted
//   travels beside the code as a separate flag; only GetTextFileEncoding folds
//   it in by adding kEncodingMarkFlag.
// * A line-break code names the characters of the break: 10 LF, 13 CR,
//   1310 CR LF, 11 VT, 21 NL, 10000 FF, 10085 NEL, 12028 LS, 12029 PS; and
//   2 detect, 3 keep, 4 the system's break, 5 binary.
//
// Names, short names and parsers: stored settings and combo boxes depend on
// the exact spellings, misspelled "UNKOWN" and "Seperator" included.
//
// Reading detects the encoding from the byte-order mark and the content (or
// takes a given code), drops the mark and converts to UTF-8. Writing converts
// UTF-8 into any code, optionally puts the mark first, creates missing folders
// and replaces the target atomically (temporary file in the same folder, then
// rename) or appends to it. Only regular files are read: a FIFO or device is
// never opened, since reading it could block for ever.
//
// What this module deliberately does not do: it converts no code page it has
// no table for (UTF-1, SCSU, BOCU-1, UTF-EBCDIC and GB 18030 are recognised by
// their marks and passed through as bytes), it validates no UTF-8 that it
// hands on unchanged (codes 65001 and 65002 read the bytes as they are), and
// it keeps no state apart from the ANSI code-page setting. All routines are
// reentrant; the UTF-7 tables are compile-time constants.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/QKLBasic.h"
#include "core/QKLPlatform.h"

namespace tally {

// ---------------------------------------------------------------------------
// Encoding codes
// ---------------------------------------------------------------------------

constexpr int kCodeASCII = 0;        // US-ASCII, 7 bit
constexpr int kCodeAnsi = 1;         // the process's ANSI code page
constexpr int kCodeAutoDetect = 2;   // detect on reading
constexpr int kCodeKeep = 3;         // keep the file's own encoding
constexpr int kCodeBinary = 5;       // not text
constexpr int kCodeUTF1 = 100;
constexpr int kCodeSCSU = 101;
constexpr int kCodeBOCU1 = 102;
constexpr int kCodeUTFEBCDIC = 103;
constexpr int kCodeUTF16LE = 1200;
constexpr int kCodeUTF16BE = 1201;
constexpr int kCodeWindows1250 = 1250;
constexpr int kCodeWindows1251 = 1251;
constexpr int kCodeWindows1252 = 1252;
constexpr int kCodeWindows1253 = 1253;
constexpr int kCodeUTF32LE = 12000;
constexpr int kCodeUTF32BE = 12001;
constexpr int kCodeGB18030 = 54936;
constexpr int kCodeUTF7Ansi = 64999;  // UTF-7 that never carries a mark
constexpr int kCodeUTF7 = 65000;
constexpr int kCodeUTF8 = 65001;
constexpr int kCodeUTF8BOM = 65002;   // UTF-8 that always carries the mark
constexpr int kCodeLatin1 = 88591;
constexpr int kCodeLatin2 = 88592;

// Added to a detected code by GetTextFileEncoding when a mark was found and
// the caller asked for it (100000 + 65002: UTF-8 with mark).
constexpr int kEncodingMarkFlag = 100000;

// "ASCII"/"ASCII (7 BIT)", "UTF-16 LE"/"UTF-16 Little Endian" ...; settings
// files store the variant without description. An unknown code (negative ones
// and 4 included) gives "UNKOWN" without and "Unknown" with description.
std::string CodePageToDisplayName(int code, bool withDescription);

// "US-ASCII", "WIN-1252", "UTF-16LE" ...; 64999 and 65000 both give "UTF-7",
// 65001 and 65002 both "UTF-8"; "UNKOWN" for an unknown code.
std::string CodePageToShortName(int code);

// CodePageToShortName followed by " BOM" when withBOM is set (for every
// code, unknown ones too).
std::string CodePageToShortNameBOM(int code, bool withBOM);

// The encoding code of a display name, short name or common spelling:
// trimmed, ASCII upper-cased, with every " ", "-", "_", "(" and ")" removed.
// Every display name of either variant parses back to its own code; an
// unknown or empty name gives 65001 (UTF-8).
int ParseCodePage(const std::string& name);
// The same, telling an unknown or empty name apart: false (code unchanged)
// for a name that names no encoding.
bool TryParseCodePage(const std::string& name, int& code);

// The sixteen codes a user may choose for writing, in the order the
// selection controls show them: 0, 88591, 88592, 1, 1250, 1251, 1252, 1253,
// 65000, 65001, 1200, 1201, 12000, 12001, 64999, 65002.
TIntArray GetCodePageList();

// ---------------------------------------------------------------------------
// The process's ANSI code page
// ---------------------------------------------------------------------------
// Code 1 stands for this single-byte code page. It is one of 1250..1253 and
// is 1252 until the program sets it (normally once at start, from the
// locale). Reads and writes are atomic, so a reader thread always sees one
// whole value; changing it while files are being converted affects only the
// conversions that start afterwards.

constexpr int kDefaultAnsiCodePage = 1252;

// The current ANSI code page: 1250, 1251, 1252 or 1253.
int SystemAnsiCodePage();

// Sets the ANSI code page; false, and no change, for a code other than
// 1250..1253.
bool SetSystemAnsiCodePage(int code);

// The ANSI code page that goes with a locale or language name such as
// "pl_PL.UTF-8", "ru", "el-GR": 1250 for pl, cs, hu, sk, sl, hr; 1251 for
// ru, uk, bg, sr; 1253 for el; 1252 for every other name, the empty one too.
int AnsiCodePageForLocale(const std::string& localeName);

// ---------------------------------------------------------------------------
// Line-break codes
// ---------------------------------------------------------------------------

constexpr int kLineBreakNone = 0;  // DetectLineBreak: the text holds no break
constexpr int kLineBreakAutoDetect = 2;
constexpr int kLineBreakKeep = 3;
constexpr int kLineBreakSystem = 4;
constexpr int kLineBreakBinary = 5;
constexpr int kLineBreakLF = 10;
constexpr int kLineBreakVT = 11;
constexpr int kLineBreakCR = 13;
constexpr int kLineBreakNL = 21;
constexpr int kLineBreakCRLF = 1310;
constexpr int kLineBreakFF = 10000;
constexpr int kLineBreakNEL = 10085;
constexpr int kLineBreakLS = 12028;
constexpr int kLineBreakPS = 12029;

// "CRLF - Windows, DOS, OS/2, CP/M, TOS (U+000D + U+000A)" ... in both
// variants; only 2, 3, 4 and unknown codes differ ("AUTO"/"Auto Detect",
// "KEEP"/"Keep", "SYSTEM"/"System", "UNKOWN"/"Unknown").
std::string LineBreakToDisplayName(int code, bool withDescription);

// "CRLF", "LF", "CR", "NL", "FF", "NEL", "LS", "PS", "VT", "AUTO", "KEEP",
// "SYSTEM", "BINARY"; "UNKOWN" for any other code.
std::string LineBreakToShortName(int code);

// The line-break code of a short or display name of either variant (trimmed,
// ASCII upper-cased, cut at the first " - "). A name that matches none gives
// 65001, which every routine here treats as an unknown break; a combo box
// relies on that value.
int ParseLineBreak(const std::string& name);

// 1310, 10, 13 and, with Unicode breaks, also 21, 10000, 10085, 12028, 12029,
// 11, in this order.
TIntArray GetLineBreakList(bool withUnicodeBreaks);

// The UTF-8 characters of the break; CR LF for 0, 2, 3, 4, 5 and every code
// outside the table.
std::string LineBreakToString(int code);

// The first kind of break the text contains, tested in the order CR LF, LF,
// CR, NL, FF, NEL, LS, PS, VT (not the first break in the text: a lone LF
// before a later CR LF reports 1310); 0 when the text holds none.
int DetectLineBreak(const std::string& text);

// LineBreakToString(DetectLineBreak(text)): CR LF for a text without breaks.
std::string LineBreakOfText(const std::string& text);

// How often the characters of LineBreakToString(code) occur in the text; for
// CR LF only complete pairs count. 0 for an empty text.
int CountLineBreaks(const std::string& text, int code);

// The text split at LineBreakOfText(text); breaks of other kinds stay inside
// the lines. A text without breaks gives one line (the empty text one empty
// line); a text ending in a break gives an empty last line.
TStrArray TextToLines(const std::string& text);

// ---------------------------------------------------------------------------
// Conversions in memory
// ---------------------------------------------------------------------------

// The encoding code of the bytes of a file by the rules of
// GetTextFileEncoding, plus kEncodingMarkFlag when a mark was found and
// reportMark is set.
int GetTextDataEncoding(const std::string& data, bool reportMark);

// The bytes of a file converted from the encoding code to UTF-8, its mark
// dropped, as DecodeTextFile does it. Undefined bytes of a code page become
// U+FFFD, invalid UTF-32 values "?"; codes without a conversion (2, 3, 5,
// 100..103, 54936, unknown) hand the bytes on unchanged.
std::string DecodeTextData(const std::string& data, int code);

// The UTF-8 text converted to the encoding code, with the code's mark first
// when withMark is set (65002 always has one; 64999 and the single-byte codes
// never). A character a single-byte code page lacks becomes one "?"; with
// code 0 every byte of 128 and up becomes "?" (so one per UTF-8 byte).
// Invalid UTF-8 counts as U+FFFD per bad byte.
std::string EncodeTextData(const std::string& text, int code, bool withMark);

// ---------------------------------------------------------------------------
// Text files
// ---------------------------------------------------------------------------
// The optional flag `ok` of the readers is set to false when the path names
// something that exists but cannot be read as a file (no permission, a
// folder, a FIFO or device, a read error), and to true otherwise; a missing
// file is not an error and reads as the empty text, so an unreadable file
// and an empty one can be told apart.

// The file's text in UTF-8 with its encoding detected; "" when the file does
// not exist or cannot be read.
std::string ReadTextFile(const std::string& path, bool* ok = nullptr);

// The file's content converted from the encoding code to UTF-8 (see
// DecodeTextData); "" when the file does not exist or cannot be read.
std::string DecodeTextFile(const std::string& path, int code, bool* ok = nullptr);

// The detected encoding code of a file: from its byte-order mark, else 0
// when no byte is 128 or above, 65001 when the bytes are well-formed UTF-8,
// else 1 (the ANSI code page). A file of at most one byte, a missing file and
// an unreadable one give 0. With reportMark, kEncodingMarkFlag is added when
// a mark was found. Large files are walked in chunks, never loaded whole.
int GetTextFileEncoding(const std::string& path, bool reportMark, bool* ok = nullptr);

// GetTextFileEncoding with the mark split off into hasMark. Returns false
// (code 0, no mark) when the file exists but cannot be read; true otherwise,
// a missing file included.
bool DetectTextFileEncoding(const std::string& path, int& code, bool& hasMark);

// Writes the UTF-8 text converted to the encoding code (see EncodeTextData),
// with the mark first when withMark is set, creating missing folders. Without
// append (or when the file does not exist yet) the target is replaced
// atomically (TTextFileWriter): a failed write leaves the old file whole and
// no temporary file behind. With append the bytes go to the end of the
// existing file (a mark, if wanted, too); only a regular file is appended
// to, and a failed append cuts the file back to its old length. A symbolic
// link as target stays: the file it points to is written (created in its
// folder when the link dangles; behind a link no folder is made). Returns
// true when the whole text was written; otherwise *error (when given) is
// the system's error number, else 0.
bool WriteTextFile(const std::string& text, const std::string& path, int code,
                   bool withMark, bool append, int* error = nullptr);

// TTextFileWriter writes a text file piece by piece: the UTF-8 pieces are
// converted to the encoding code as they come and the file replaces its
// target atomically on Commit (TSaveFile), so a large text is never held
// whole. The bytes are those WriteTextFile writes for all pieces joined:
// pieces are converted up to a line feed, after which every conversion
// starts afresh (no UTF-8 sequence and no UTF-7 run spans one), so a piece
// may end anywhere, inside a character too.
//
// As WriteTextFile: missing folders of the path are made, a symbolic link's
// target is written. After the first failure every call returns false and
// Error() tells the system's error number; an uncommitted writer leaves the
// old file as it was.
class TTextFileWriter {
 public:
  TTextFileWriter(const std::string& APath, int ACode, bool AWithMark);
  TTextFileWriter(const TTextFileWriter&) = delete;
  TTextFileWriter& operator=(const TTextFileWriter&) = delete;
  ~TTextFileWriter();

  // False once a step failed.
  bool Ok() const { return error_ == 0; }
  // Appends UTF-8 text.
  bool Write(std::string_view AText);
  // Writes the rest and puts the file in place; true when the whole text
  // is in place.
  bool Commit();
  // The error number of the first failure; 0 while all went well.
  int Error() const { return error_; }

 private:
  bool Fail(int AError);
  bool Convert(std::string_view AText);
  bool ConvertLines(std::string_view& AText);
  bool WriteOut(bool AAll);

  TSaveFile file_;
  int code_;
  bool withMark_;
  bool utf8Bytes_;      // the code writes the UTF-8 bytes as they are
  bool first_ = true;   // nothing converted yet: the mark goes first
  int error_ = 0;
  std::string pending_;  // UTF-8 not converted yet
  std::string out_;      // converted bytes not written yet
};

// True when the file is not plain text: its decoded text holds a character
// 0..8, 14..20, 22..25 or 27..31. TAB, LF, VT, FF, CR, NL (21), SUB (26) and
// everything from 32 up are text. False for plain text, an empty, missing or
// unreadable file. The file is streamed in chunks and the test stops at the
// first character that is not text.
bool IsBinaryFile(const std::string& path, bool* ok = nullptr);

// ---------------------------------------------------------------------------
// UTF-16 and UTF-7
// ---------------------------------------------------------------------------

// Swaps the two bytes of every unit in place, up to the first zero unit or
// the end (little endian <-> big endian).
void SwapUTF16ByteOrder(std::u16string& buffer);

// One character as UTF-16: one unit below U+10000, a surrogate pair up to
// U+10FFFF, "?" for a value above U+10FFFF or in U+D800..U+DFFF.
std::u16string CodePointToUTF16(uint32_t codePoint);

// UTF-16 to UTF-8 (a lone surrogate becomes U+FFFD) and back (invalid UTF-8
// becomes U+FFFD per bad byte).
std::string UTF16ToUTF8(const std::u16string& text);
std::u16string UTF8ToUTF16(const std::string& text);

// Encodes UTF-16 units as UTF-7 (RFC 2152) from [source, sourceEnd) into
// [target, targetEnd), advancing both. With optionalDirect the characters
// ! " # $ % & * ; < = > @ [ ] ^ _ ` { | } are written directly, else they are
// shifted; with alwaysEndRun every base64 run ends with "-", else only when
// the next character would be taken for part of the run. The run open at the
// end of the source is closed without "-" (unless alwaysEndRun). The encoder
// stops early, with the run closed, when the target has less room than one
// more unit may need; kUTF7MaxBytesPerUnit bytes per unit always suffice.
constexpr int kUTF7MaxBytesPerUnit = 7;  // a unit needs at most 3 bytes, closing a run 2 more
void ConvertUTF16ToUTF7(const char16_t*& source, const char16_t* sourceEnd,
                        char*& target, char* targetEnd, bool optionalDirect,
                        bool alwaysEndRun);

// The decoder's state between calls: an open base64 run and its bits.
struct TUTF7DecodeState {
  bool InRun = false;
  bool RunHasBase64 = false;  // a base64 character was seen since "+"
  uint32_t Bits = 0;
  int BitCount = 0;
};

// Decodes UTF-7 bytes from [source, sourceEnd) into UTF-16 units in
// [target, targetEnd), advancing both; stops when either range is used up.
// Each byte gives at most one unit. The state carries an open run from one
// call to the next; the end of the data closes it, dropping leftover bits,
// so nothing is left to flush. Malformed input is never an error.
void ConvertUTF7ToUTF16(const char*& source, const char* sourceEnd,
                        char16_t*& target, char16_t* targetEnd,
                        TUTF7DecodeState& state);

// Whole-text wrappers: the optional direct set on, no forced "-" at the end
// of a run. An empty input gives an empty output.
std::string UTF16ToUTF7(const std::u16string& text);
std::u16string UTF7ToUTF16(const std::string& data);

}  // namespace tally
