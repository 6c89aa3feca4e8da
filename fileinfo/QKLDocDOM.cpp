/*
 * Builds a tree of element and text nodes from marked-up text, searches it and writes it back as
 * markup. LoadFromFile hands the text from ReadDocumentTextFile to Parse, which makes one pass
 * over the characters, adds nodes below a moving current element and counts open names to resolve
 * closing tags. Parents own their children and children point back with a plain pointer, so a node
 * pointer lasts only as long as its place in the tree. Tree walks use explicit stacks, so deep
 * nesting cannot exhaust the call stack. The entity decoders stand apart: Parse stores text as
 * written.
 */
#include "fileinfo/QKLDocDOM.h"

#include "core/QKLBasic.h"
#include "core/QKLTextFiles.h"
#include "fileinfo/QKLBinaryReader.h"
#include "fileinfo/QKLHTMLEntities.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace tally {

namespace {

constexpr std::ptrdiff_t kUnset = -1;

// Hash for string keys that can be looked up by string_view without
// building a string.
struct TNameHash {
  using is_transparent = void;
  // Lookup by string_view needs both is_transparent here and equal_to<> in the map; dropping
  // either makes find() take a std::string again.
  size_t operator()(std::string_view AText) const { return std::hash<std::string_view>{}(AText); }
};

// Open elements per tag name on the path from the root to the current node.
using TOpenCounts = std::unordered_map<std::string, int64_t, TNameHash, std::equal_to<>>;

// The entry goes away when its count reaches zero, so IsOpen needs only to test that the name is
// present. With two open "div" elements, the first close leaves 1 and the second removes the
// entry.
void DecOpen(TOpenCounts& ACounts, const std::string& AName) {
  auto It = ACounts.find(AName);
  if (It != ACounts.end() && --It->second <= 0) ACounts.erase(It);
}

bool IsOpen(const TOpenCounts& ACounts, std::string_view AName) {
  return ACounts.find(AName) != ACounts.end();
}

// Length of the tail of a cut UTF-8 text that is an incomplete sequence
// (0 when the text ends on a whole character).
size_t IncompleteUTF8Tail(const std::string& AText) {
  const size_t Size = AText.size();
  // With the first two bytes of a euro sign, E2 82, at the end, the loop skips 82, finds at Back 2
  // that E2 needs 3 bytes, and returns 2. Four continuation bytes in a row give 0, since no lead
  // byte is within reach.
  for (size_t Back = 1; Back <= 4 && Back <= Size; ++Back) {
    const auto C = static_cast<unsigned char>(AText[Size - Back]);
    if ((C & 0xC0) == 0x80) continue;  // continuation byte: look further back
    size_t Need = 1;
    if ((C & 0xE0) == 0xC0) Need = 2;
    else if ((C & 0xF0) == 0xE0) Need = 3;
    else if ((C & 0xF8) == 0xF0) Need = 4;
    return Need > Back ? Back : 0;
  }
  return 0;
}

// The attribute part of an element's markup: "" or a blank and the pairs.
void AppendAttributes(const TDOMNode& ANode, std::string& AOut) {
  if (ANode.Attributes.Count() == 0) return;
  AOut.push_back(' ');
  AOut += ANode.Attributes.ToAttributes();
}

// The outer markup of ANode appended to AOut, with an explicit stack.
void AppendOuterXML(const TDOMNode& ANode, std::string& AOut) {
  struct TFrame {
    const TDOMNode* Node;
    size_t Next;
  };
  std::vector<TFrame> Stack;
  // Writes the opening part; true when the node's children and closing tag
  // are still to come.
  auto Enter = [&AOut](const TDOMNode& N) -> bool {
    if (N.NodeType() == dntText) {
      AOut += N.Text;
      return false;
    }
    if (N.NodeType() == dntRoot) return true;
    AOut.push_back('<');
    AOut += N.TagName();
    AppendAttributes(N, AOut);
    // An element without children and with a recorded closing form is complete here: "/>" or, for
    // dncNone, a bare ">". One that has children takes the normal path even when marked
    // self-closing, so it gets a closing tag below.
    if (N.ClosingType() != dncDefault && N.Count() == 0) {
      AOut += N.ClosingType() == dncSelfClosing ? "/>" : ">";
      return false;
    }
    AOut.push_back('>');
    return true;
  };
  if (Enter(ANode)) Stack.push_back({&ANode, 0});
  while (!Stack.empty()) {
    TFrame& Top = Stack.back();
    if (Top.Next < Top.Node->Children().size()) {
      const TDOMNode& Child = *Top.Node->Children()[Top.Next++];
      // Top refers into Stack, which push_back may reallocate, so Top must not be used after this
      // line.
      if (Enter(Child)) Stack.push_back({&Child, 0});
      continue;
    }
    const TDOMNode& Done = *Top.Node;
    Stack.pop_back();
    if (Done.NodeType() == dntNode && Done.ClosingType() != dncNone) {
      AOut += "</";
      AOut += Done.TagName();
      AOut.push_back('>');
    }
  }
}

}  // namespace

std::string DecodeXMLEntities(std::string_view AText) {
  // Longest reference decoded: "&#x" and six hex digits, or seven decimal
  // digits, and ";" (leading zeros beyond that are left as written).
  constexpr size_t kMaxReference = 10;
  struct TNamed {
    std::string_view Name;
    char Value;
  };
  static constexpr TNamed kNamed[] = {
      {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  std::string Out;
  Out.reserve(AText.size());
  size_t Pos = 0;
  while (Pos < AText.size()) {
    const size_t Amp = AText.find('&', Pos);
    if (Amp == std::string_view::npos) break;
    Out.append(AText.substr(Pos, Amp - Pos));
    const std::string_view Rest = AText.substr(Amp + 1);
    size_t Used = 0;  // characters after "&" taken by the reference
    for (const TNamed& N : kNamed) {
      if (Rest.substr(0, N.Name.size()) == N.Name) {
        Out.push_back(N.Value);
        Used = N.Name.size();
        break;
      }
    }
    if (Used == 0 && !Rest.empty() && Rest[0] == '#') {
      const bool Hex = Rest.size() > 1 && (Rest[1] == 'x' || Rest[1] == 'X');
      const size_t DigitsAt = Hex ? 2 : 1;
      size_t End = DigitsAt;
      uint32_t Code = 0;
      // The length limit also keeps Code from wrapping, as FFFFFFFF and 999999999 both fit in 32
      // bits.
      while (End < Rest.size() && End < kMaxReference) {
        const char C = Rest[End];
        uint32_t Digit;
        if (C >= '0' && C <= '9') Digit = static_cast<uint32_t>(C - '0');
        else if (Hex && C >= 'a' && C <= 'f') Digit = static_cast<uint32_t>(C - 'a' + 10);
        else if (Hex && C >= 'A' && C <= 'F') Digit = static_cast<uint32_t>(C - 'A' + 10);
        else break;
        Code = Code * (Hex ? 16 : 10) + Digit;
        ++End;
      }
      const bool Valid = End > DigitsAt && End < Rest.size() && Rest[End] == ';' && Code != 0 &&
                         Code <= 0x10FFFF && (Code < 0xD800 || Code > 0xDFFF);
      if (Valid) {
        UTF8AppendCodePoint(Out, static_cast<char32_t>(Code));
        Used = End + 1;
      }
    }
    if (Used == 0) Out.push_back('&');
    // Scanning goes on behind the reference in the source, never in the output, so text is decoded
    // once: "&amp;lt;" gives "&lt;".
    Pos = Amp + 1 + Used;
  }
  if (Pos < AText.size()) Out.append(AText.substr(Pos));
  return Out;
}

std::string DecodeHTMLEntities(std::string_view AText, bool AInAttribute) {
  constexpr uint32_t kPastUnicode = 0x110000;  // a numeric value past Unicode stops growing here
  auto IsAlnum = [](char C) {
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
  };
  std::string Out;
  Out.reserve(AText.size());
  size_t Pos = 0;
  while (Pos < AText.size()) {
    const size_t Amp = AText.find('&', Pos);
    if (Amp == std::string_view::npos) break;
    Out.append(AText.substr(Pos, Amp - Pos));
    const std::string_view Rest = AText.substr(Amp + 1);
    Pos = Amp + 1;  // an "&" that starts no reference stays as it is
    if (!Rest.empty() && Rest[0] == '#') {
      const bool Hex = Rest.size() > 1 && (Rest[1] == 'x' || Rest[1] == 'X');
      size_t End = Hex ? 2 : 1;
      const size_t DigitsAt = End;
      uint32_t Code = 0;
      for (; End < Rest.size(); ++End) {
        const char C = Rest[End];
        uint32_t Digit;
        if (C >= '0' && C <= '9') Digit = static_cast<uint32_t>(C - '0');
        else if (Hex && C >= 'a' && C <= 'f') Digit = static_cast<uint32_t>(C - 'a' + 10);
        else if (Hex && C >= 'A' && C <= 'F') Digit = static_cast<uint32_t>(C - 'A' + 10);
        else break;
        // Clamping at every digit lets the loop run over any number of digits: 0x110000 x 16 + 15
        // still fits in 32 bits, and a clamped value stays past Unicode.
        Code = std::min(kPastUnicode, Code * (Hex ? 16 : 10) + Digit);
      }
      if (End == DigitsAt) {
        Out.push_back('&');
        continue;
      }
      // The ";" is optional here, unlike in DecodeXMLEntities: "&#65 " gives "A" and a blank.
      if (End < Rest.size() && Rest[End] == ';') ++End;
      if (Code == 0 || Code >= kPastUnicode || (Code >= 0xD800 && Code <= 0xDFFF)) Code = 0xFFFD;
      UTF8AppendCodePoint(Out, static_cast<char32_t>(HTMLNumericReferenceReplacement(Code)));
      Pos = Amp + 1 + End;
      continue;
    }
    // The longest name that stands here: the whole run of letters and
    // digits with its ";", else the longest prefix that is a name alone.
    size_t Run = 0;
    while (Run < Rest.size() && Run < kHTMLMaxReferenceName && IsAlnum(Rest[Run])) ++Run;
    std::string_view Value;
    size_t Len = 0;
    if (Run > 0 && Run < Rest.size() && Rest[Run] == ';') {
      Value = HTMLNamedReference(Rest.substr(0, Run + 1));
      if (!Value.empty()) Len = Run + 1;
    }
    // For "&notit;" the name "notit;" is unknown, so shorter prefixes are tried until "not"
    // matches; "it;" then stays as text. A nonzero Len ends the loop.
    for (size_t L = Run; Len == 0 && L > 0; --L) {
      Value = HTMLNamedReference(Rest.substr(0, L));
      if (!Value.empty()) Len = L;
    }
    // In an attribute value a name without ";" before "=" or a letter or
    // digit is text ("?a=1&copy=2").
    const bool Text = Len == 0 || (AInAttribute && Rest[Len - 1] != ';' && Len < Rest.size() &&
                                   (Rest[Len] == '=' || IsAlnum(Rest[Len])));
    if (Text) {
      Out.push_back('&');
      continue;
    }
    Out.append(Value);
    Pos = Amp + 1 + Len;
  }
  if (Pos < AText.size()) Out.append(AText.substr(Pos));
  return Out;
}

std::string ReadDocumentTextFile(const std::string& AFileName, bool* AOk) {
  if (AOk) *AOk = true;
  TBinaryReader Reader;
  if (!Reader.Open(AFileName)) {
    // Open does not say why it failed, so stat asks again: a file that does not exist counts as
    // success with empty text, while a folder or an unreadable file is a failure.
    struct stat St;
    const bool Missing = AFileName.find('\0') == std::string::npos &&
                         ::stat(AFileName.c_str(), &St) != 0 && errno == ENOENT;
    if (AOk) *AOk = Missing;
    return {};
  }
  const uint64_t Count = CapCount(Reader.Size(), kMaxDocumentTextBytes);
  std::string Data = Reader.ReadString(Count, kMaxDocumentTextBytes);
  if (Reader.Failed()) {
    if (AOk) *AOk = false;
    return {};
  }
  if (Count < Reader.Size()) {
    // The limit may cut a UTF-8 character, which would make the head look
    // like ANSI text: detect without the cut character first.
    const size_t Tail = IncompleteUTF8Tail(Data);
    if (Tail > 0) {
      const std::string Whole = Data.substr(0, Data.size() - Tail);
      const int Code = GetTextDataEncoding(Whole, false);
      // Only a UTF-8 verdict uses the shortened text; in other encodings the trailing bytes may be
      // real characters, so the full data is detected and decoded below.
      if (Code == kCodeUTF8 || Code == kCodeUTF8BOM) return DecodeTextData(Whole, Code);
    }
  }
  return DecodeTextData(Data, GetTextDataEncoding(Data, false));
}

// ---------------------------------------------------------------------------
// TDOMNode
// ---------------------------------------------------------------------------

TDOMNode::TDOMNode(TDOMNode* AParent, std::string_view AAttributes, TDOMNodeType AType,
                   std::string_view ANameOrText)
    : FNodeType(AType), FParent(AParent) {
  if (AType == dntText)
    Text = ANameOrText;
  else
    FTagName = ANameOrText;
  if (AAttributes.empty()) return;
  Attributes.ParseAttributes(AAttributes);
  const int IdIndex = Attributes.IndexOfCI("id");
  if (IdIndex >= 0) FID = Attributes.Items[IdIndex].Value;
  const int ClassIndex = Attributes.IndexOfCI("class");
  if (ClassIndex >= 0) {
    for (const std::string& Word : SplitText(" ", Attributes.Items[ClassIndex].Value)) {
      std::string Trimmed = Trim(Word);
      if (!Trimmed.empty()) Classes.Items.push_back(std::move(Trimmed));
    }
  }
}

TDOMNode::~TDOMNode() { Clear(); }

void TDOMNode::Clear() {
  // Each node is taken out of the tree with its child list emptied first, so
  // that destroying it never recurses.
  TDOMNodeList Pending = std::move(FChildren);
  FChildren.clear();
  while (!Pending.empty()) {
    std::unique_ptr<TDOMNode> Node = std::move(Pending.back());
    Pending.pop_back();
    // The children move to Pending before Node goes out of scope, so its destructor's own Clear()
    // finds an empty list.
    for (auto& Child : Node->FChildren) Pending.push_back(std::move(Child));
    Node->FChildren.clear();
  }
}

void TDOMNode::SetID(std::string_view AValue) {
  if (AValue == FID) return;
  // The id lives both in FID and in the attribute list, so both are set; otherwise GetAttribute
  // and the written markup would still show the old one.
  FID = AValue;
  Attributes.AddOrSetCI("id", AValue);
}

void TDOMNode::SetCaseSensitive(bool AValue) {
  std::vector<TDOMNode*> Stack{this};
  while (!Stack.empty()) {
    TDOMNode* Node = Stack.back();
    Stack.pop_back();
    if (Node->FCaseSensitive == AValue) continue;
    Node->FCaseSensitive = AValue;
    for (auto& Child : Node->FChildren) Stack.push_back(Child.get());
  }
}

int32_t TDOMNode::Position() const {
  if (!FParent) return -1;
  const TDOMNodeList& Siblings = FParent->FChildren;
  for (size_t I = 0; I < Siblings.size(); ++I)
    if (Siblings[I].get() == this) return static_cast<int32_t>(I);
  return -1;
}

TDOMNode* TDOMNode::Child(int32_t AIndex) const {
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FChildren.size()) return nullptr;
  return FChildren[static_cast<size_t>(AIndex)].get();
}

TDOMNode* TDOMNode::AddChild(std::string_view ANameOrText, TDOMNodeType AType,
                             std::string_view AAttributes) {
  // The list holds pointers, so the returned node keeps its address when more siblings are added;
  // it is destroyed when Clear empties the list.
  FChildren.push_back(std::make_unique<TDOMNode>(this, AAttributes, AType, ANameOrText));
  return FChildren.back().get();
}

std::string TDOMNode::GetAttribute(std::string_view AName) const {
  const int Index = FCaseSensitive ? Attributes.IndexOf(AName) : Attributes.IndexOfCI(AName);
  return Index >= 0 ? Attributes.Items[Index].Value : std::string();
}

int32_t TDOMNode::GetAttributeInteger(std::string_view AName, int32_t ADefault) const {
  int32_t Value = 0;
  // The temporary string from GetAttribute lives until the end of this statement, so the trimmed
  // view stays valid while it is parsed. Storing the view in a variable first would leave it
  // dangling.
  return TryStrToInt(TrimView(GetAttribute(AName)), Value) ? Value : ADefault;
}

TDOMNode* TDOMNode::FindAncestor(std::string_view AName) const {
  for (TDOMNode* Node = FParent; Node; Node = Node->FParent)
    if (Node->FTagName == AName) return Node;
  return nullptr;
}

std::string TDOMNode::GetOuterXML() const {
  std::string Out;
  AppendOuterXML(*this, Out);
  return Out;
}

std::string TDOMNode::GetInnerXML() const {
  if (FNodeType == dntText) return Text;
  std::string Out;
  for (const auto& Child : FChildren) AppendOuterXML(*Child, Out);
  return Out;
}

std::string TDOMNode::GetText(std::string_view ASeparator) const {
  // Joining each child's joined text equals joining every non-empty text of
  // the subtree in document order, which needs no recursion.
  std::string Out;
  std::vector<const TDOMNode*> Stack{this};
  while (!Stack.empty()) {
    const TDOMNode* Node = Stack.back();
    Stack.pop_back();
    if (!Node->Text.empty()) {
      if (!Out.empty()) Out += ASeparator;
      Out += Node->Text;
    }
    // Children are pushed last to first, so the first one is popped next and the texts come out in
    // document order.
    for (auto It = Node->FChildren.rbegin(); It != Node->FChildren.rend(); ++It)
      Stack.push_back(It->get());
  }
  return Out;
}

// ---------------------------------------------------------------------------
// TDocDOM
// ---------------------------------------------------------------------------

TDocDOM::TDocDOM() : FDocument(std::make_unique<TDOMNode>(nullptr, "", dntRoot, "")) {}

TDocDOM::~TDocDOM() = default;

void TDocDOM::SetCaseSensitive(bool AValue) {
  if (AValue == FCaseSensitive) return;
  FCaseSensitive = AValue;
  FDocument->SetCaseSensitive(AValue);
}

bool TDocDOM::Parse(std::string_view AText) {
  TDOMNode* const Root = FDocument.get();
  Root->Clear();

  // Where the walk starts: a text with "<!" or "<?" starts at its first tag
  // of another kind, and what comes before is the prolog.
  size_t Start = 0;
  if (AText.find("<!") != std::string_view::npos || AText.find("<?") != std::string_view::npos) {
    // For "<?xml?><!DOCTYPE html><html>" the search passes 0 and 7 and stops at 22, so the first
    // 22 characters are the prolog. When no such tag exists, the whole text is prolog and the tree
    // stays empty.
    size_t First = std::string_view::npos;
    for (size_t I = AText.find('<'); I != std::string_view::npos && I + 1 < AText.size();
         I = AText.find('<', I + 1)) {
      if (AText[I + 1] != '!' && AText[I + 1] != '?') {
        First = I;
        break;
      }
    }
    if (First == std::string_view::npos) {
      FProlog = AText;
      return true;
    }
    FProlog = AText.substr(0, First);
    Start = First;
  }

  TOpenCounts Open;
  Open[std::string()] = 1;  // the root, whose empty name a "</>" closes to
  TDOMNode* Current = Root;
  bool InTag = false;
  std::ptrdiff_t NameStart = kUnset;
  std::ptrdiff_t NameEnd = kUnset;
  std::ptrdiff_t TextStart = kUnset;
  const auto Len = static_cast<std::ptrdiff_t>(AText.size());

  for (std::ptrdiff_t I = static_cast<std::ptrdiff_t>(Start); I < Len; ++I) {
    const char C = AText[I];
    // A blank never starts a text run, so blanks right after a tag are dropped while later ones
    // are kept: "<b>  x y</b>" stores "x y".
    if (C == ' ') {
      if (InTag && NameEnd == kUnset) NameEnd = I - 1;
    } else if (C == '<') {
      InTag = true;
      NameStart = I + 1;
      if (TextStart != kUnset) {
        Current->AddChild(AText.substr(TextStart, I - TextStart), dntText, "");
        TextStart = kUnset;
      }
    } else if (C == '>') {
      if (InTag && NameStart != kUnset) {
        // NameEnd is inclusive. In "<a b>" the blank at 2 sets it to 1, the name is "a", and the
        // attribute part is " b", trimmed to "b".
        if (NameEnd == kUnset) NameEnd = I - 1;
        std::string_view Name;
        // In "< a>" the blank directly behind "<" puts NameEnd before NameStart; the name stays
        // empty and the tag adds no node.
        if (NameEnd >= NameStart) Name = AText.substr(NameStart, NameEnd - NameStart + 1);
        std::string_view Attrs;
        if (NameEnd + 1 < I) {
          Attrs = AText.substr(NameEnd + 1, I - NameEnd - 1);
          while (!Attrs.empty() && Attrs.back() == '/') Attrs.remove_suffix(1);
          Attrs = TrimView(Attrs);
        }
        if (!Name.empty()) {
          if (Name.front() == '/') {
            Name.remove_prefix(1);
            // A closing tag for the current element is the plain case. Any other name is looked up
            // in Open first, so a stray closing tag is ignored without a walk up to the root.
            if (Current->TagName() == Name) {
              // The root is never counted down, so its empty name stays open and "</>" keeps
              // working.
              if (Current != Root) DecOpen(Open, Current->TagName());
              Current = Current->Parent() ? Current->Parent() : Root;
            } else if (IsOpen(Open, Name)) {
              // The nearest open ancestor of that name exists: everything
              // below it on the path was left open and is closed implicitly.
              TDOMNode* Node = Current;
              while (Node->TagName() != Name) {
                // Marked so that the markup is written back without a closing tag. In
                // "<ul><li>a<li>b</ul>" the second li sits inside the first; "</ul>" marks both,
                // and Current becomes the parent of ul.
                Node->SetClosingType(dncNone);
                DecOpen(Open, Node->TagName());
                Node = Node->Parent();
              }
              if (Node != Root) DecOpen(Open, Node->TagName());
              Current = Node->Parent() ? Node->Parent() : Root;
            }
          } else if (I > 1 && AText[I - 1] == '/') {
            // Without a blank before it, the slash of "<br/>" is part of the name "br/" and is
            // taken out here. The node does not become Current and is not counted as open, since
            // no closing tag is expected for it.
            std::string Bare;
            Bare.reserve(Name.size());
            for (char N : Name)
              if (N != '/') Bare.push_back(N);
            Current->AddChild(Bare, dntNode, Attrs)->SetClosingType(dncSelfClosing);
          } else {
            Current = Current->AddChild(Name, dntNode, Attrs);
            ++Open[Current->TagName()];
          }
        }
      }
      InTag = false;
      NameStart = kUnset;
      NameEnd = kUnset;
    } else if (!InTag && TextStart == kUnset) {
      TextStart = I;
    }
  }
  return true;
}

bool TDocDOM::LoadFromFile(const std::string& AFileName) {
  bool Ok = true;
  const std::string Text = ReadDocumentTextFile(AFileName, &Ok);
  // A missing file arrives here with Ok true and empty text, so it gives an empty document and
  // true.
  if (!Ok) {
    FDocument->Clear();
    return false;
  }
  return Parse(Text);
}

TDOMNode* TDocDOM::FindNode(std::string_view ATagName) const {
  std::vector<TDOMNode*> Stack{FDocument.get()};
  while (!Stack.empty()) {
    TDOMNode* Node = Stack.back();
    Stack.pop_back();
    // The walk goes in document order and includes the root, so an empty name finds the root
    // itself. Names are compared exactly.
    if (Node->TagName() == ATagName) return Node;
    const TDOMNodeList& Children = Node->Children();
    for (auto It = Children.rbegin(); It != Children.rend(); ++It) Stack.push_back(It->get());
  }
  return nullptr;
}

TDOMNodeArray TDocDOM::FindNodes(std::string_view ATagName, bool ADescendIntoMatches) const {
  TDOMNodeArray Found;
  std::vector<TDOMNode*> Stack{FDocument.get()};
  while (!Stack.empty()) {
    TDOMNode* Node = Stack.back();
    Stack.pop_back();
    if (Node->TagName() == ATagName) {
      Found.push_back(Node);
      // Skipping the children leaves out nested matches: in "<div><div></div></div>" a search for
      // "div" then gives only the outer one.
      if (!ADescendIntoMatches) continue;
    }
    const TDOMNodeList& Children = Node->Children();
    for (auto It = Children.rbegin(); It != Children.rend(); ++It) Stack.push_back(It->get());
  }
  return Found;
}

std::string TDocDOM::GetNodeText(std::string_view ATagName, bool ATrim,
                                 std::string_view ADefault) const {
  const TDOMNode* Node = FindNode(ATagName);
  // The default stands only for a missing element; one that is there but empty gives an empty
  // string.
  if (!Node) return std::string(ADefault);
  std::string Inner = Node->GetInnerXML();
  return ATrim ? Trim(Inner) : Inner;
}

int32_t TDocDOM::GetNodeInteger(std::string_view ATagName, int32_t ADefault) const {
  const TDOMNode* Node = FindNode(ATagName);
  if (!Node) return ADefault;
  int32_t Value = 0;
  // Here the default also covers an element whose content is no integer, nested markup included,
  // as GetInnerXML returns that as written.
  return TryStrToInt(TrimView(Node->GetInnerXML()), Value) ? Value : ADefault;
}

}  // namespace tally
