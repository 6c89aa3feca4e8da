#include "fileinfo/QKLDocumentInfoPDF.h"

#include "core/QKLArrayObjects.h"
#include "fileinfo/QKLAudioInfoMP3.h"
#include "fileinfo/QKLBinaryReader.h"
#include "fileinfo/QKLDocDOM.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace tally {

namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr size_t kNpos = std::string_view::npos;

// Files shorter than this hold no metadata worth looking for.
constexpr uint64_t kMinMetaFileSize = 35;
// The end of the file searched for "startxref", the offset and "%%EOF".
constexpr size_t kTailBytes = 34;
// Bytes read from the start for the "%PDF-x.y" header.
constexpr size_t kHeaderBytes = 9;
// Sections and objects are read in chunks of this size until their end
// marker shows; a chunk shorter than kMinChunk means the end of the file.
constexpr size_t kTextChunk = 1000;
constexpr size_t kMinChunk = 10;
// The page scan reads the file in chunks of this size.
constexpr size_t kPageScanChunk = 1u << 20;
// The page scan looks this far back for "/Type" before "/Page".
constexpr size_t kPageLookBehind = 8;
// Inflated cross-reference streams come out in pieces of this size.
constexpr size_t kInflatePiece = 4096;
// A cross-reference stream row (type byte and three fields) is longer
// than 1 byte and no longer than this.
constexpr int64_t kMaxXRefRowLength = 64;

constexpr std::string_view kStartXRef = "startxref";
constexpr std::string_view kEndObj = "endobj";
// What an Info dictionary without a date gives; the XMP date replaces it.
constexpr std::string_view kNoDate = "0000-00-00 00:00:00";

bool IsAsciiLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

bool StartsWith(std::string_view AText, std::string_view APrefix) {
  return AText.substr(0, APrefix.size()) == APrefix;
}

// Reads chunks from AOffset and appends them to AText until it holds
// AMarker, a short chunk came (the end of the file) or ACap bytes were
// read. Only the new chunk and the marker length minus one byte before it
// are searched each time. The marker's position, or kNpos.
size_t ReadUntilMarker(TBinaryReader& AReader, uint64_t AOffset, std::string_view AMarker,
                       uint64_t ACap, std::string& AText) {
  char Chunk[kTextChunk];
  uint64_t Pos = AOffset;
  while (AText.size() < ACap) {
    const size_t Want = static_cast<size_t>(std::min<uint64_t>(kTextChunk, ACap - AText.size()));
    const size_t Got = AReader.ReadSomeAt(Pos, Chunk, Want);
    const size_t From = AText.size() >= AMarker.size() - 1 ? AText.size() - (AMarker.size() - 1) : 0;
    AText.append(Chunk, Got);
    Pos += Got;
    const size_t Found = AText.find(AMarker, From);
    if (Found != kNpos) return Found;
    if (Got < kMinChunk) break;
  }
  return kNpos;
}

// A number as the trailer keys hold it: the first run of digits, 0 when
// there is none or it does not fit 64 bits.
int64_t FirstNumber(std::string_view AText) {
  int64_t Value = 0;
  return TryStrToInt64(OnlyDigits(AText), Value) ? Value : 0;
}

// The same for a 32-bit field; values beyond it count as absent.
int32_t FirstNumber32(std::string_view AText) {
  const int64_t Value = FirstNumber(AText);
  return Value <= kInt32Max ? static_cast<int32_t>(Value) : 0;
}

TIntArray IntegerList(std::string_view AText) {
  static const TCharSet kListTrim("\n\r []");
  TIntArray Values;
  StrToIntArray(Values, " ", TrimCharSet(AText, kListTrim));
  return Values;
}

TXRefTrailer ParseTrailer(std::string_view AText) {
  TXRefTrailer T;
  for (const std::string& Raw : SplitText("/", AText)) {
    const std::string_view Piece = TrimView(Raw);
    if (StartsWith(Piece, "Info ")) T.Info = FirstNumber32(Piece.substr(5));
    else if (StartsWith(Piece, "Prev ")) T.Prev = FirstNumber(Piece.substr(5));
    else if (StartsWith(Piece, "Length ")) T.Length = FirstNumber32(Piece.substr(7));
    else if (StartsWith(Piece, "Root ")) T.Root = FirstNumber32(Piece.substr(5));
    else if (StartsWith(Piece, "Predictor ")) T.Predictor = FirstNumber32(Piece.substr(10));
    else if (StartsWith(Piece, "W[") || StartsWith(Piece, "W [")) T.W = IntegerList(Piece.substr(1));
    else if (StartsWith(Piece, "Index[") || StartsWith(Piece, "Index ["))
      T.Index = IntegerList(Piece.substr(5));
  }
  return T;
}

// The lines of a text split at CR LF, LF or CR, each kind anywhere.
TStrArray SplitAnyLines(std::string_view AText) {
  TStrArray Lines;
  size_t Start = 0;
  for (size_t I = 0; I < AText.size(); ++I) {
    if (AText[I] != '\r' && AText[I] != '\n') continue;
    Lines.emplace_back(AText.substr(Start, I - Start));
    if (AText[I] == '\r' && I + 1 < AText.size() && AText[I + 1] == '\n') ++I;
    Start = I + 1;
  }
  Lines.emplace_back(AText.substr(Start));
  return Lines;
}

std::string Latin1ToUTF8(std::string_view AText) {
  std::string Out;
  Out.reserve(AText.size());
  for (char C : AText) UTF8AppendCodePoint(Out, static_cast<unsigned char>(C));
  return Out;
}

// A string value of the Info dictionary as text: hexadecimal strings by
// their byte-order mark, literal strings with "\(" and "\)" undone as ISO
// 8859-1; anything else unchanged.
std::string DecodeString(std::string_view AText) {
  if (AText.size() >= 2 && AText.front() == '<' && AText.back() == '>') {
    std::string Hex(AText.substr(1, AText.size() - 2));
    if (Hex.size() % 2 != 0) Hex.push_back('0');
    return BytesToUTF8Text(HexToBytes(Hex, ""));
  }
  if (AText.size() >= 2 && AText.front() == '(' && AText.back() == ')') {
    std::string Inner(AText.substr(1, AText.size() - 2));
    if (Inner.find('\\') != std::string::npos)
      Inner = ReplaceAll(ReplaceAll(Inner, "\\(", "("), "\\)", ")");
    return Latin1ToUTF8(Inner);
  }
  return std::string(AText);
}

// "D:20200503103000+02'00'" as "2020-05-03 10:30:00"; "" for a text that is
// no date, "0000-00-00 00:00:00" for an empty one.
std::string ParseDate(std::string_view AText) {
  if (StartsWith(AText, "D:")) AText.remove_prefix(2);
  return FormatYYYYMMDDHHIISS(AText.substr(0, 14));
}

// The key/value pairs of a dictionary whose values are strings. A value of
// another kind joins the text of the next key, so that key does not match.
TKeyValueArrayObj ReadStringDictionary(std::string_view AText) {
  TKeyValueArrayObj Pairs;
  static const TCharSet kLeadTrim("< \r\n");
  static const TCharSet kKeyTrim("\n\r /");
  size_t Start = 0;
  while (Start < AText.size() && kLeadTrim.Contains(AText[Start])) ++Start;
  AText.remove_prefix(Start);
  if (AText.empty()) return Pairs;
  std::string Key;
  std::string Value;
  bool InValue = false;
  bool Escaped = false;
  // The last character is not examined.
  for (size_t I = 0; I + 1 < AText.size(); ++I) {
    const char C = AText[I];
    if (!InValue) {
      if (C == '(' || C == '<') {
        InValue = true;
        Value.push_back(C);
      } else {
        Key.push_back(C);
      }
      continue;
    }
    Value.push_back(C);
    if (Escaped) {
      Escaped = false;
    } else if (C == '\\') {
      Escaped = true;
    } else if (C == ')' || C == '>') {
      const std::string Name = TrimCharSet(Key, kKeyTrim);
      if (!Name.empty()) Pairs.Add(Name, DecodeString(Value));
      Key.clear();
      Value.clear();
      InValue = false;
    }
  }
  return Pairs;
}

enum class TInflateResult { Ok, Error, TooLarge };

// Inflates a zlib stream in pieces; output beyond ACap bytes is refused
// (TooLarge). A stream that just stops gives what came out so far. AProduced
// (when given) learns how much came out, also when the result is refused.
TInflateResult Inflate(const std::string& AInput, std::string& AOutput,
                       uint64_t ACap = kMaxPDFTextBytes, uint64_t* AProduced = nullptr) {
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) return TInflateResult::Error;
  Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AInput.data()));
  Z.avail_in = static_cast<uInt>(AInput.size());
  unsigned char Piece[kInflatePiece];
  TInflateResult Result = TInflateResult::Ok;
  for (;;) {
    Z.next_out = Piece;
    Z.avail_out = sizeof Piece;
    const int Ret = inflate(&Z, Z_NO_FLUSH);
    if (Ret != Z_OK && Ret != Z_STREAM_END && Ret != Z_BUF_ERROR) {
      Result = TInflateResult::Error;
      break;
    }
    const size_t Produced = sizeof Piece - Z.avail_out;
    if (AOutput.size() + Produced > ACap) {
      Result = TInflateResult::TooLarge;
      break;
    }
    AOutput.append(reinterpret_cast<const char*>(Piece), Produced);
    if (Ret == Z_STREAM_END || Produced == 0) break;
  }
  if (AProduced) *AProduced = Z.total_out;
  inflateEnd(&Z);
  if (Result != TInflateResult::Ok) AOutput.clear();
  return Result;
}

// Big-endian field of 1 to 4 bytes; 0 for other widths.
uint32_t ReadField(const unsigned char* AData, int32_t AWidth) {
  if (AWidth < 1 || AWidth > 4) return 0;
  uint32_t Value = 0;
  for (int32_t I = 0; I < AWidth; ++I) Value = (Value << 8) | AData[I];
  return Value;
}

// The object numbers an Index list of (start, count) pairs gives, one per
// row in order, without building the list.
class TIndexWalker {
 public:
  explicit TIndexWalker(const TIntArray& AIndex) : FIndex(AIndex) {}
  // The next number; false when the list is used up.
  bool Next(int64_t& ANumber) {
    while (FPair + 1 < FIndex.size()) {
      if (FTaken < FIndex[FPair + 1]) {
        ANumber = int64_t{FIndex[FPair]} + FTaken++;
        return true;
      }
      FPair += 2;
      FTaken = 0;
    }
    return false;
  }

 private:
  const TIntArray& FIndex;
  size_t FPair = 0;
  int64_t FTaken = 0;
};

// A counted "/Page" at AHit of AText: followed by a character that is no
// letter (so "/Pages" does not count), with "/Type" at the end of the 8
// characters before it, trimmed. The caller makes sure the character after
// it is there.
bool IsPageMark(std::string_view AText, size_t AHit, size_t AMarkSize) {
  if (IsAsciiLetter(AText[AHit + AMarkSize])) return false;
  const size_t From = AHit >= kPageLookBehind ? AHit - kPageLookBehind : 0;
  const std::string_view Before = TrimView(AText.substr(From, AHit - From));
  return Before.size() >= 5 && Before.substr(Before.size() - 5) == "/Type";
}

constexpr std::string_view kPageMark = "/Page";

// The counted "/Page" occurrences of a text held whole.
int64_t CountPageMarks(std::string_view AText) {
  int64_t Count = 0;
  for (size_t Hit = AText.find(kPageMark); Hit != kNpos && Hit + kPageMark.size() < AText.size();
       Hit = AText.find(kPageMark, Hit + 1)) {
    if (IsPageMark(AText, Hit, kPageMark.size())) ++Count;
  }
  return Count;
}

// The keys of an object stream's dictionary that the reading needs.
struct TObjStmKeys {
  bool IsObjStm = false;
  bool Flate = false;
  bool OtherFilter = false;
  bool Predicted = false;
  int64_t N = -1;
  int64_t First = -1;
  int64_t Length = -1;
  int32_t LengthRef = 0;  // the object holding the length, for "/Length 12 0 R"
};

TObjStmKeys ParseObjStmKeys(std::string_view ADict) {
  TObjStmKeys K;
  const TStrArray Pieces = SplitText("/", ADict);
  for (size_t I = 0; I < Pieces.size(); ++I) {
    const std::string_view Piece = TrimView(Pieces[I]);
    const std::string_view Next = I + 1 < Pieces.size() ? TrimView(Pieces[I + 1]) : std::string_view();
    if (Piece == "Type") {
      K.IsObjStm = StartsWith(Next, "ObjStm");
    } else if (Piece == "Filter" || Piece == "Filter [" || Piece == "Filter[") {
      // One filter, also as a list of one; a chain is not decoded.
      if (StartsWith(Next, "FlateDecode")) K.Flate = true;
      else K.OtherFilter = true;
      if (Piece != "Filter" && Next.find(']') == kNpos) K.OtherFilter = true;
    } else if (StartsWith(Piece, "N ")) {
      K.N = FirstNumber(Piece.substr(2));
    } else if (StartsWith(Piece, "First ")) {
      K.First = FirstNumber(Piece.substr(6));
    } else if (StartsWith(Piece, "Length ")) {
      static const TCharSet kValueTrim(" \t\r\n<>");
      const std::string Value = TrimCharSet(Piece.substr(7), kValueTrim);
      if (!Value.empty() && Value.back() == 'R') K.LengthRef = FirstNumber32(Value);
      else K.Length = FirstNumber(Value);
    } else if (StartsWith(Piece, "Predictor ")) {
      K.Predicted = FirstNumber(Piece.substr(10)) > 1;
    }
  }
  return K;
}

// The integers of an object stream's header, (number, offset) pairs, at
// most ACount pairs.
std::vector<std::pair<int64_t, int64_t>> ObjStmHeader(std::string_view AText, int64_t ACount) {
  std::vector<std::pair<int64_t, int64_t>> Pairs;
  int64_t Values[2] = {};
  int Have = 0;
  size_t I = 0;
  while (I < AText.size() && static_cast<int64_t>(Pairs.size()) < ACount) {
    while (I < AText.size() && (AText[I] < '0' || AText[I] > '9')) {
      if (AText[I] != ' ' && AText[I] != '\r' && AText[I] != '\n' && AText[I] != '\t' &&
          AText[I] != '\f' && AText[I] != '\0')
        return Pairs;  // not a header of integers
      ++I;
    }
    const size_t Start = I;
    while (I < AText.size() && AText[I] >= '0' && AText[I] <= '9') ++I;
    if (Start == I) break;
    int64_t Value = 0;
    if (!TryStrToInt64(AText.substr(Start, I - Start), Value)) return Pairs;
    Values[Have++] = Value;
    if (Have == 2) {
      Pairs.emplace_back(Values[0], Values[1]);
      Have = 0;
    }
  }
  return Pairs;
}

bool FileExists(const std::string& AFileName) {
  if (AFileName.empty() || AFileName.find('\0') != std::string::npos) return false;
  struct stat St;
  return ::stat(AFileName.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

}  // namespace

TDocumentInfoPDF::TDocumentInfoPDF(const std::string& AFileName, bool AReadOutMetaInfo)
    : FReadOutMetaInfo(AReadOutMetaInfo) {
  Clear();
  if (!AFileName.empty()) ReadFromFile(AFileName);
}

void TDocumentInfoPDF::Clear() {
  FPageCount = 0;
  FMetaApplication.clear();
  FMetaAuthor.clear();
  FMetaCreated.clear();
  FMetaCreatedWith.clear();
  FMetaKeywords.clear();
  FMetaModified.clear();
  FMetaTitle.clear();
  FMetaSubject.clear();
  FPDFVersion.clear();
  FXRef.clear();
  FXRefLength = 0;
  FInfoObject = FRootObject = FMetadataObject = 0;
  FObjStm = TObjStm();
  FObjStmBudget = kMaxPDFObjStmBytesTotal;
}

TDateTime TDocumentInfoPDF::MetaCreatedAsDateTime() const { return StrToDateTimeISO(FMetaCreated); }
TDateTime TDocumentInfoPDF::MetaModifiedAsDateTime() const { return StrToDateTimeISO(FMetaModified); }

const TXRefEntry* TDocumentInfoPDF::XRefEntry(int32_t ANumber) const {
  for (const TXRefEntry& E : FXRef)
    if (E.Number == ANumber) return &E;
  return nullptr;
}

bool TDocumentInfoPDF::ReadFromFile(const std::string& AFileName) {
  if (!FileExists(AFileName)) return false;
  try {
    TBinaryReader Reader;
    Reader.Open(AFileName);  // when this fails, ReadFrom reports it
    return ReadFrom(Reader);
  } catch (...) {
    return false;  // out of memory: the fields read so far stay
  }
}

bool TDocumentInfoPDF::ReadFromBuffer(std::span<const uint8_t> AData) {
  try {
    TBinaryReader Reader(AData);
    return ReadFrom(Reader);
  } catch (...) {
    return false;
  }
}

bool TDocumentInfoPDF::ReadFrom(TBinaryReader& AReader) {
  CountPages(AReader);
  if (!AReader.IsOpen()) return !FReadOutMetaInfo;
  FFileSize = AReader.Size();
  if (FFileSize < kMinMetaFileSize) return true;
  if (FReadOutMetaInfo) ReadVersion(AReader);

  char Tail[kTailBytes];
  const size_t Got = AReader.ReadSomeAt(FFileSize - kTailBytes, Tail, kTailBytes);
  const std::string_view TailText(Tail, Got);
  const size_t XRefPos = TailText.find(kStartXRef);
  if (XRefPos == kNpos) return true;
  const std::string_view AfterXRef = TailText.substr(XRefPos + kStartXRef.size());
  const size_t EofPos = AfterXRef.find("%%EOF");
  if (EofPos == kNpos) return true;
  int32_t Offset = 0;
  if (!TryStrToInt(TrimView(AfterXRef.substr(0, EofPos)), Offset) || Offset < 0) return true;

  // The cross-reference also names the object streams, whose pages the
  // page count takes in; so it is read without metadata too.
  const bool XRefRead = ReadXRef(AReader, Offset);
  if (FReadOutMetaInfo && XRefRead) {
    if (FInfoObject > 0) ReadInfo(AReader);
    if (FRootObject > 0) ReadCatalog(AReader);
    if (FMetadataObject > 0) ReadXMP(AReader);
  }
  CountObjectStreamPages(AReader);
  return XRefRead || !FReadOutMetaInfo;
}

void TDocumentInfoPDF::CountPages(TBinaryReader& AReader) {
  // The file is scanned in chunks (IsPageMark says what counts), keeping
  // the look-behind and a possibly cut "/Page" for the next chunk.
  constexpr std::string_view kPage = kPageMark;
  FPageCount = 0;
  if (!AReader.IsOpen()) return;
  std::string Buf;
  std::vector<char> Chunk(kPageScanChunk);
  size_t Scan = 0;
  uint64_t Pos = 0;
  for (;;) {
    const size_t Got = AReader.ReadSomeAt(Pos, Chunk.data(), Chunk.size());
    Pos += Got;
    Buf.append(Chunk.data(), Got);
    size_t Hit;
    while ((Hit = Buf.find(kPage, Scan)) != kNpos) {
      if (Hit + kPage.size() >= Buf.size()) break;  // the next character is not read yet
      Scan = Hit + 1;
      if (IsPageMark(Buf, Hit, kPage.size()) && FPageCount < kInt32Max) ++FPageCount;
    }
    if (Hit != kNpos) Scan = Hit;
    else if (Buf.size() >= kPage.size()) Scan = std::max(Scan, Buf.size() - (kPage.size() - 1));
    if (Got == 0) break;
    const size_t Keep = Scan >= kPageLookBehind ? Scan - kPageLookBehind : 0;
    Buf.erase(0, Keep);
    Scan -= Keep;
  }
}

void TDocumentInfoPDF::ReadVersion(TBinaryReader& AReader) {
  char Head[kHeaderBytes];
  const size_t Got = AReader.ReadSomeAt(0, Head, kHeaderBytes);
  const std::string_view Text(Head, Got);
  if (StartsWith(Text, "%PDF-")) FPDFVersion = Trim(Text.substr(5, 4));
}

bool TDocumentInfoPDF::ReadXRef(TBinaryReader& AReader, int64_t AOffset) {
  // The chain of sections, newest first. An offset seen before ends it, so
  // a cycle of /Prev offsets stops.
  std::unordered_set<int64_t> Seen;
  uint64_t Budget = kMaxPDFXRefBytesTotal;
  int64_t Offset = AOffset;
  for (int Section = 0; Section < kMaxXRefSections && Budget > 0; ++Section) {
    if (!Seen.insert(Offset).second) break;

    // The section text: from the offset up to "startxref"; the trailer
    // dictionary ends the text when there is one.
    std::string Text;
    const uint64_t Cap = std::min(kMaxPDFTextBytes, Budget);
    const size_t Marker = ReadUntilMarker(AReader, static_cast<uint64_t>(Offset), kStartXRef, Cap, Text);
    Budget -= std::min<uint64_t>(Budget, std::max<uint64_t>(Text.size(), 1));
    std::string_view View(Text);
    size_t LeadingTrim = 0;
    if (Marker != kNpos) {
      View = View.substr(0, Marker);
      const std::string_view Trimmed = TrimView(View);
      LeadingTrim = Trimmed.empty() ? 0 : static_cast<size_t>(Trimmed.data() - View.data());
      View = Trimmed;
    }
    const size_t TrailerPos = View.find("trailer");
    if (TrailerPos != kNpos && View.find(">>", TrailerPos) != kNpos) {
      int Depth = 0;
      bool Opened = false;
      for (size_t I = TrailerPos; I + 1 < View.size(); ++I) {
        if (View[I] == '<' && View[I + 1] == '<') {
          ++Depth;
          Opened = true;
          ++I;
        } else if (View[I] == '>' && View[I + 1] == '>') {
          --Depth;
          ++I;
          if (Opened && Depth == 0) {
            View = View.substr(0, I + 1);
            break;
          }
        }
      }
    }

    int64_t Prev = 0;
    if (StartsWith(View, "xref")) {
      ParseXRefTable(View, Prev);
    } else if (!ParseXRefStream(AReader, View, Offset, LeadingTrim, Prev)) {
      return false;
    }
    if (Prev <= 0) break;
    Offset = Prev;
  }
  return true;
}

void TDocumentInfoPDF::ParseXRefTable(std::string_view AText, int64_t& APrev) {
  AText = TrimView(AText.substr(4));
  std::string_view Table = AText;
  std::string_view TrailerText;
  const size_t TrailerPos = AText.find("trailer");
  if (TrailerPos != kNpos) {
    Table = TrimView(AText.substr(0, TrailerPos));
    TrailerText = TrimView(AText.substr(TrailerPos + 7));
  }
  int64_t Number = 0;
  for (const std::string& Raw : SplitAnyLines(Table)) {
    const std::string_view Line = TrimView(Raw);
    if (Line.size() > 14) {
      // "0000000017 00000 n": offset, generation, kind.
      const size_t Blank1 = Line.find(' ');
      if (Blank1 == kNpos) continue;
      const size_t Blank2 = Line.find(' ', Blank1 + 1);
      if (Blank2 == kNpos) continue;
      int32_t Offset = 0;
      int32_t Generation = 0;
      if (!TryStrToInt(TrimView(Line.substr(0, Blank1)), Offset) ||
          !TryStrToInt(TrimView(Line.substr(Blank1 + 1, Blank2 - Blank1 - 1)), Generation))
        continue;
      const std::string_view Kind = TrimView(Line.substr(Blank2 + 1));
      AddXRefEntry(Number, Generation, Kind.empty() ? '\0' : Kind.front(), Offset);
      ++Number;
    } else {
      // A subsection header "10 2": the first number starts the count.
      const size_t Blank = Line.find(' ');
      int32_t First = 0;
      if (Blank != kNpos && TryStrToInt(TrimView(Line.substr(0, Blank)), First)) Number = First;
    }
  }
  const TXRefTrailer Trailer = ParseTrailer(TrailerText);
  ApplyTrailer(Trailer);
  APrev = Trailer.Prev;
}

bool TDocumentInfoPDF::ParseXRefStream(TBinaryReader& AReader, std::string_view AText,
                                       int64_t AOffset, size_t ALeadingTrim, int64_t& APrev) {
  APrev = 0;
  int32_t Own = 0;
  if (TryStrToInt(OnlyDigits(AText), Own)) AddXRefEntry(Own, 0, 'n', AOffset);

  const size_t DictPos = AText.find("<<");
  const size_t StreamPos = AText.find("stream");
  if (DictPos == kNpos || StreamPos == kNpos) return true;
  std::string_view Dict;
  if (StreamPos > DictPos + 3) Dict = AText.substr(DictPos + 2, StreamPos - 1 - (DictPos + 2));
  static const TCharSet kDictTrim("\n\r<>");
  const TXRefTrailer Trailer = ParseTrailer(TrimCharSet(Dict, kDictTrim));
  ApplyTrailer(Trailer);
  APrev = Trailer.Prev;

  if (Trailer.Length < 1) return true;
  // The data follow "stream" and its line end (CR LF or one character).
  const uint64_t AfterKeyword =
      static_cast<uint64_t>(AOffset) + ALeadingTrim + StreamPos + std::string_view("stream").size();
  char Eol[2] = {};
  const bool CrLf = AReader.ReadAt(AfterKeyword, Eol, 2) && Eol[0] == '\r' && Eol[1] == '\n';
  const uint64_t DataStart = AfterKeyword + (CrLf ? 2 : 1);
  const auto Length = static_cast<uint64_t>(Trailer.Length);
  if (DataStart > FFileSize || Length > FFileSize - DataStart) {
    APrev = 0;
    return false;  // the declared data run past the end of the file
  }
  if (Length > kMaxPDFTextBytes) return true;  // no cross-reference stream is this large

  // A stream without a filter holds its rows as they stand (an incremental
  // update by a metadata tool, a file written with uncompressed streams);
  // a Flate stream is inflated and its rows carry a predictor byte; any
  // other filter is not decoded.
  const TObjStmKeys Keys = ParseObjStmKeys(Dict);
  if (Keys.OtherFilter) return true;
  const bool Plain = !Keys.Flate;
  std::string Data;
  {
    std::string Packed(static_cast<size_t>(Length), '\0');
    if (!AReader.ReadAt(DataStart, Packed.data(), Packed.size())) return true;
    if (Plain) Data = std::move(Packed);
    else if (Inflate(Packed, Data) != TInflateResult::Ok) return true;
  }

  const TIntArray& W = Trailer.W;
  if (W.size() != 3 || W[0] < 0 || W[1] < 0 || W[2] < 0) return true;
  const size_t FieldsAt = Plain ? 0 : 1;  // the predictor byte comes first
  const int64_t RowLength = int64_t{W[0]} + W[1] + W[2] + static_cast<int64_t>(FieldsAt);
  if (RowLength <= static_cast<int64_t>(FieldsAt) || RowLength > kMaxXRefRowLength) return true;
  const auto Row = static_cast<size_t>(RowLength);
  if (Data.empty() || Data.size() % Row != 0) return true;
  if (Plain) {
    // No predictor: DecodeParms belong to a filter.
  } else if (Trailer.Predictor == 12) {
    for (size_t R = Row; R < Data.size(); R += Row)
      for (size_t C = 1; C < Row; ++C)
        Data[R + C] = static_cast<char>(static_cast<unsigned char>(Data[R + C]) +
                                        static_cast<unsigned char>(Data[R + C - Row]));
  } else if (Trailer.Predictor != 1 && Trailer.Predictor != 10) {
    return true;
  }

  // Object numbers: a counter from the first Index number (two numbers) or
  // 0, or the (start, count) pairs of a longer even list, one per row.
  const TIntArray& Index = Trailer.Index;
  const bool ByList = Index.size() >= 4 && Index.size() % 2 == 0;
  int64_t Counter = Index.size() == 2 ? Index[0] : 0;
  TIndexWalker Walker(Index);
  const auto* Bytes = reinterpret_cast<const unsigned char*>(Data.data());
  for (size_t R = 0; R < Data.size(); R += Row) {
    int64_t Number = Counter;
    if (ByList && !Walker.Next(Number)) break;  // rows beyond the list
    const unsigned char* P = Bytes + R;
    if (!Plain && P[0] != 2) continue;
    P += FieldsAt;
    const uint32_t Type = ReadField(P, W[0]);
    const uint32_t Offset = ReadField(P + W[0], W[1]);
    const uint32_t Generation = ReadField(P + W[0] + W[1], W[2]);
    if (Type == 1)
      AddXRefEntry(Number, static_cast<int32_t>(Generation), 'x', static_cast<int32_t>(Offset));
    else if (Type == 2)
      AddCompressedXRefEntry(Number, Offset, Generation);  // stream number, index
    ++Counter;
  }
  return true;
}

void TDocumentInfoPDF::ApplyTrailer(const TXRefTrailer& ATrailer) {
  if (FInfoObject == 0) FInfoObject = ATrailer.Info;
  if (FRootObject == 0) FRootObject = ATrailer.Root;
}

void TDocumentInfoPDF::AddXRefEntry(int64_t ANumber, int32_t AGeneration, char AKind,
                                    int64_t AOffset) {
  if (AOffset < 0 || static_cast<uint64_t>(AOffset) > FFileSize) return;
  if (ANumber < 0 || ANumber > kInt32Max) return;
  if (FXRef.size() >= kMaxXRefEntries) return;
  // Later entries of a number are kept but never read: the first one wins,
  // and the newest section is read first.
  FXRef.push_back({static_cast<int32_t>(ANumber), AGeneration, AOffset, AKind});
  FXRefLength = std::max(FXRefLength, ANumber + 1);
}

void TDocumentInfoPDF::AddCompressedXRefEntry(int64_t ANumber, uint32_t AStream, uint32_t AIndex) {
  if (ANumber < 0 || ANumber > kInt32Max) return;
  if (AStream == 0 || AStream > static_cast<uint32_t>(kInt32Max) || AIndex > static_cast<uint32_t>(kInt32Max))
    return;
  if (FXRef.size() >= kMaxXRefEntries) return;
  TXRefEntry Entry;
  Entry.Number = static_cast<int32_t>(ANumber);
  Entry.Kind = 'c';
  Entry.Stream = static_cast<int32_t>(AStream);
  Entry.StreamIndex = static_cast<int32_t>(AIndex);
  FXRef.push_back(Entry);
  FXRefLength = std::max(FXRefLength, ANumber + 1);
}

std::string TDocumentInfoPDF::ReadObject(TBinaryReader& AReader, int32_t ANumber) {
  if (ANumber <= 0 || ANumber >= FXRefLength) return {};
  // An undefined number inside the table reads at offset 0.
  const TXRefEntry* Entry = XRefEntry(ANumber);
  if (Entry && Entry->Kind == 'c') return ReadCompressedObject(AReader, *Entry);
  const uint64_t Offset = Entry ? static_cast<uint64_t>(Entry->Offset) : 0;
  std::string Text;
  const size_t End = ReadUntilMarker(AReader, Offset, kEndObj, kMaxPDFTextBytes, Text);
  if (End == kNpos) return Text;
  const size_t Obj = Text.find("obj");
  if (Obj == kNpos || Obj + 3 > End) return {};
  return Trim(std::string_view(Text).substr(Obj + 3, End - Obj - 3));
}

bool TDocumentInfoPDF::LoadObjectStream(TBinaryReader& AReader, int64_t AOffset) {
  if (FObjStm.Offset == AOffset) return FObjStm.Ok;
  FObjStm = TObjStm();
  FObjStm.Offset = AOffset;

  // The dictionary: from the object's start up to "stream".
  constexpr std::string_view kStream = "stream";
  std::string Head;
  const uint64_t HeadCap = std::min<uint64_t>(kMaxPDFTextBytes, FObjStmBudget);
  const size_t StreamPos = ReadUntilMarker(AReader, static_cast<uint64_t>(AOffset), kStream, HeadCap, Head);
  FObjStmBudget -= std::min<uint64_t>(FObjStmBudget, std::max<uint64_t>(Head.size(), 1));
  if (StreamPos == kNpos) return false;
  const size_t DictPos = Head.find("<<");
  const size_t ObjPos = Head.find("obj");
  if (DictPos == kNpos || ObjPos == kNpos || DictPos > StreamPos || ObjPos > DictPos) return false;
  const TObjStmKeys Keys = ParseObjStmKeys(std::string_view(Head).substr(DictPos, StreamPos - DictPos));
  if (!Keys.IsObjStm || Keys.OtherFilter || Keys.Predicted || Keys.N < 0 || Keys.First < 0) return false;
  int64_t Length = Keys.Length;
  if (Keys.LengthRef > 0) {
    // The length lives in an object of its own, which must be a plain one.
    const TXRefEntry* LengthEntry = XRefEntry(Keys.LengthRef);
    if (!LengthEntry || LengthEntry->Kind == 'c') return false;
    Length = FirstNumber(ReadObject(AReader, Keys.LengthRef));
  }
  if (Length < 1) return false;

  // The data follow "stream" and its line end (CR LF or LF).
  const uint64_t AfterKeyword = static_cast<uint64_t>(AOffset) + StreamPos + kStream.size();
  char Eol[2] = {};
  const size_t EolGot = AReader.ReadSomeAt(AfterKeyword, Eol, 2);
  const bool CrLf = EolGot == 2 && Eol[0] == '\r' && Eol[1] == '\n';
  const uint64_t DataStart = AfterKeyword + (CrLf ? 2 : 1);
  const auto Size = static_cast<uint64_t>(Length);
  if (DataStart > FFileSize || Size > FFileSize - DataStart || Size > kMaxPDFTextBytes) return false;
  if (Size > FObjStmBudget) return false;
  std::string Packed(static_cast<size_t>(Size), '\0');
  if (!AReader.ReadAt(DataStart, Packed.data(), Packed.size())) return false;
  FObjStmBudget -= Size;
  if (Keys.Flate) {
    const uint64_t Cap = std::min(kMaxPDFTextBytes, FObjStmBudget);
    uint64_t Produced = 0;
    const TInflateResult Result = Inflate(Packed, FObjStm.Data, Cap, &Produced);
    FObjStmBudget -= std::min<uint64_t>(FObjStmBudget, Produced);
    // Past the cap the whole budget is spent, so a file of many such
    // streams cannot make the reader inflate on and on.
    if (Result == TInflateResult::TooLarge) FObjStmBudget = 0;
    if (Result != TInflateResult::Ok) return false;
    FObjStm.Compressed = true;
  } else {
    FObjStm.Data = std::move(Packed);
  }
  // Every object takes at least two numbers of the header.
  const auto DataSize = static_cast<int64_t>(FObjStm.Data.size());
  if (Keys.First > DataSize || Keys.N > static_cast<int64_t>(kMaxXRefEntries) || Keys.N > Keys.First) {
    FObjStm.Data.clear();
    return false;
  }
  FObjStm.Count = Keys.N;
  FObjStm.First = Keys.First;
  FObjStm.Ok = true;
  return true;
}

std::string TDocumentInfoPDF::ReadCompressedObject(TBinaryReader& AReader, const TXRefEntry& AEntry) {
  // The containing stream is a plain object: streams do not nest.
  const TXRefEntry* Stream = XRefEntry(AEntry.Stream);
  if (!Stream || Stream->Kind == 'c' || Stream->Kind == 'f') return {};
  if (!LoadObjectStream(AReader, Stream->Offset)) return {};
  const std::string_view Data(FObjStm.Data);
  const auto Pairs = ObjStmHeader(Data.substr(0, static_cast<size_t>(FObjStm.First)), FObjStm.Count);
  // The index of the entry names the place; a header that disagrees is
  // searched by number instead.
  size_t Place = static_cast<size_t>(AEntry.StreamIndex);
  if (Place >= Pairs.size() || Pairs[Place].first != AEntry.Number) {
    Place = Pairs.size();
    for (size_t I = 0; I < Pairs.size(); ++I) {
      if (Pairs[I].first == AEntry.Number) {
        Place = I;
        break;
      }
    }
    if (Place == Pairs.size()) return {};
  }
  const int64_t Start = FObjStm.First + Pairs[Place].second;
  if (Pairs[Place].second < 0 || Start > static_cast<int64_t>(Data.size())) return {};
  int64_t End = static_cast<int64_t>(Data.size());
  if (Place + 1 < Pairs.size()) {
    const int64_t NextStart = FObjStm.First + Pairs[Place + 1].second;
    if (NextStart >= Start && NextStart < End) End = NextStart;
  }
  return Trim(Data.substr(static_cast<size_t>(Start), static_cast<size_t>(End - Start)));
}

void TDocumentInfoPDF::CountObjectStreamPages(TBinaryReader& AReader) {
  // Every recorded definition of every object stream that an entry names,
  // each place in the file once; only inflated data, since the bytes of an
  // uncompressed stream were scanned with the file.
  std::unordered_set<int32_t> Streams;
  for (const TXRefEntry& E : FXRef)
    if (E.Kind == 'c') Streams.insert(E.Stream);
  if (Streams.empty()) return;
  std::unordered_set<int64_t> Scanned;
  for (const TXRefEntry& E : FXRef) {
    if (FObjStmBudget == 0) break;
    if (E.Kind == 'c' || E.Kind == 'f' || !Streams.count(E.Number)) continue;
    if (!Scanned.insert(E.Offset).second) continue;
    if (!LoadObjectStream(AReader, E.Offset) || !FObjStm.Compressed) continue;
    const int64_t Pages = CountPageMarks(FObjStm.Data);
    FPageCount = static_cast<int32_t>(std::min<int64_t>(kInt32Max, int64_t{FPageCount} + Pages));
  }
}

void TDocumentInfoPDF::ReadInfo(TBinaryReader& AReader) {
  if (FInfoObject <= 0 || FInfoObject >= FXRefLength) return;
  const TKeyValueArrayObj Dict = ReadStringDictionary(ReadObject(AReader, FInfoObject));
  if (Dict.Count() == 0) return;
  FMetaTitle = Dict.GetValueDef("Title", "");
  FMetaAuthor = Dict.GetValueDef("Author", "");
  FMetaSubject = Dict.GetValueDef("Subject", "");
  FMetaKeywords = Dict.GetValueDef("Keywords", "");
  FMetaApplication = Dict.GetValueDef("Creator", "");
  FMetaCreatedWith = Dict.GetValueDef("Producer", "");
  FMetaCreated = ParseDate(Dict.GetValueDef("CreationDate", ""));
  FMetaModified = ParseDate(Dict.GetValueDef("ModDate", ""));
}

void TDocumentInfoPDF::ReadCatalog(TBinaryReader& AReader) {
  for (const std::string& Raw : SplitText("/", ReadObject(AReader, FRootObject))) {
    const std::string_view Piece = TrimView(Raw);
    if (!StartsWith(Piece, "Metadata ")) continue;
    const int32_t Number = FirstNumber32(Piece.substr(9));
    if (Number > 0) FMetadataObject = Number;
  }
}

void TDocumentInfoPDF::ReadXMP(TBinaryReader& AReader) {
  const std::string Text = ReadObject(AReader, FMetadataObject);
  const size_t Start = Text.find("stream");
  const size_t End = Text.find("endstream");
  if (Start == std::string::npos || End == std::string::npos) return;
  std::string_view Xml;
  if (End > Start + 6) Xml = std::string_view(Text).substr(Start + 6, End - Start - 6);
  TDocDOM Dom;
  Dom.Parse(TrimView(Xml));

  auto Fill = [&Dom](std::string& AField, std::string_view ATag, bool AIsDate) {
    if (!AField.empty() && !(AIsDate && AField == kNoDate)) return;
    const TDOMNode* Node = Dom.FindNode(ATag);
    std::string Value = Node ? DecodeXMLEntities(Trim(Node->GetText(" "))) : std::string();
    if (AIsDate) {
      if (Value.size() > kNoDate.size()) Value.resize(kNoDate.size());
      std::replace(Value.begin(), Value.end(), 'T', ' ');
    }
    AField = std::move(Value);
  };
  Fill(FMetaTitle, "dc:title", false);
  Fill(FMetaAuthor, "dc:creator", false);
  Fill(FMetaSubject, "dc:subject", false);
  Fill(FMetaKeywords, "pdf:Keywords", false);
  Fill(FMetaCreated, "xmp:CreateDate", true);
  Fill(FMetaModified, "xmp:ModifyDate", true);
  Fill(FMetaApplication, "xmp:CreatorTool", false);
  Fill(FMetaCreatedWith, "pdf:Producer", false);
}

}  // namespace tally
