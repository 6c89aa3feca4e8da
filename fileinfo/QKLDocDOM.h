#pragma once
// TDocDOM and TDOMNode: a tolerant tree parser for the XML and HTML texts
// that the document readers meet (the metadata parts of DOCX and ODT
// packages, HTML pages, the XMP packet of PDF files). It never rejects input
// and does not validate: unclosed elements stay open and nest what follows
// until an ancestor's closing tag closes them implicitly, a stray closing
// tag is ignored, and an empty tag is skipped. The readers look elements up
// by their exact tag name and take inner markup, text or attributes.
//
// What it deliberately does not do, since stored results and the readers
// rely on the raw texts: it decodes no character or entity reference (texts
// and attribute values keep "&amp;" as written; DecodeXMLEntities is there
// for the texts a reader shows), treats no quotation mark as
// special while scanning a tag (a ">" inside a value ends the tag there), and
// recognises comments, declarations and CDATA sections only before the first
// element (they go to Prolog()); later ones become elements named "!--",
// "!DOCTYPE", "?xml" and so on that nest what follows. Tag names are compared
// exactly, letter case and namespace prefix included; attribute names
// ignore letter case unless CaseSensitive() is set.
//
// Trees can be as deep as the number of unclosed tags (a page of 200,000
// unclosed <br> tags is one chain of 200,000 levels), so no walk here
// recurses: lookups, serialising, text, case setting and freeing all use
// explicit stacks, and a closing tag finds its open element through a count
// of open elements per name on the current path instead of climbing the
// chain.
//
// A document owns its tree; a node owns its children. Pointers handed out by
// the lookups stay valid until the next Parse or until the document is freed.
// One document is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/QKLArrayObjects.h"

namespace tally {

enum TDOMNodeType { dntRoot, dntNode, dntText };

// How an element ended: by its own closing tag or still open at the end of
// the text (dncDefault), written as "<name/>" (dncSelfClosing), or closed
// implicitly by the closing tag of an ancestor (dncNone).
enum TDOMNodeClosingType { dncDefault, dncSelfClosing, dncNone };

class TDOMNode;

// Lookup results: pointers into a tree, not owned.
using TDOMNodeArray = std::vector<TDOMNode*>;
// The children of a node, owned by it.
using TDOMNodeList = std::vector<std::unique_ptr<TDOMNode>>;

// Most bytes LoadFromFile (and ReadDocumentTextFile) take from the start of a
// file: the parts the readers need (an HTML head, an RTF info group) lie at
// the start, and it bounds what one huge file can cost.
inline constexpr uint64_t kMaxDocumentTextBytes = 16u * 1024u * 1024u;

// The first kMaxDocumentTextBytes of a file as UTF-8, the encoding detected
// from those bytes (byte-order mark, else content) as ReadTextFile does it; a
// multi-byte UTF-8 sequence cut by the limit is dropped. "" for a missing or
// unreadable file; `AOk` (when given) becomes false only when the file exists
// but cannot be read.
std::string ReadDocumentTextFile(const std::string& AFileName, bool* AOk = nullptr);

// A text of a tree as a reader shows it: the five XML entities ("&amp;",
// "&lt;", "&gt;", "&quot;", "&apos;") and decimal and hexadecimal character
// references ("&#233;", "&#xE9;") decoded, in one pass (so "&amp;lt;" gives
// "&lt;"). Any other "&" text, and a reference to no valid character (0, a
// surrogate, past U+10FFFF), stays as written.
std::string DecodeXMLEntities(std::string_view AText);

// A text of an HTML page as a browser shows it: HTML's character references
// decoded as the HTML standard's tokenizer does, in one pass. Named ones by
// HTML's table (case-sensitive; the longest name that stands there, the old
// names such as "&copy" also without ";", except in an attribute value
// (AInAttribute) when "=" or a letter or digit follows); numeric ones with
// or without ";", those to 0, to surrogates or past U+10FFFF giving U+FFFD
// and those to the C1 range giving the Windows-1252 characters. Any other
// "&" text stays as written.
std::string DecodeHTMLEntities(std::string_view AText, bool AInAttribute);

class TDOMNode {
 public:
  // A node that is in no child list yet. For a text node ANameOrText becomes
  // Text and TagName() stays empty; otherwise it becomes TagName(). A
  // non-empty attribute text is parsed into Attributes; the first attribute
  // named "id" gives ID(), the words of the first "class" attribute (split at
  // blanks, empty words dropped) fill Classes; both names ignore letter case.
  TDOMNode(TDOMNode* AParent, std::string_view AAttributes, TDOMNodeType AType,
           std::string_view ANameOrText);
  // Frees the whole subtree without recursing.
  ~TDOMNode();
  TDOMNode(const TDOMNode&) = delete;
  TDOMNode& operator=(const TDOMNode&) = delete;

  // The name as written ("dc:title", "META"); empty for the root and for
  // text nodes.
  const std::string& TagName() const { return FTagName; }
  void SetTagName(std::string_view AValue) { FTagName = AValue; }
  TDOMNodeType NodeType() const { return FNodeType; }
  void SetNodeType(TDOMNodeType AValue) { FNodeType = AValue; }
  // The parent; nullptr for the root. SetParent only changes the pointer, it
  // moves the node into no child list.
  TDOMNode* Parent() const { return FParent; }
  void SetParent(TDOMNode* AValue) { FParent = AValue; }
  // dncDefault after creation.
  TDOMNodeClosingType ClosingType() const { return FClosingType; }
  void SetClosingType(TDOMNodeClosingType AValue) { FClosingType = AValue; }
  // The value of the "id" attribute at creation; "" when there was none.
  const std::string& ID() const { return FID; }
  // Stores the value and writes it to the first attribute named "id" (letter
  // case ignored), appending one when there is none; nothing when unchanged.
  void SetID(std::string_view AValue);
  // Whether GetAttribute compares names exactly; false after creation.
  bool CaseSensitive() const { return FCaseSensitive; }
  // When the value differs, stores it and applies it to the children, and so
  // on down (a subtree whose top already holds the value is left alone).
  void SetCaseSensitive(bool AValue);

  // Number of children.
  int32_t Count() const { return static_cast<int32_t>(FChildren.size()); }
  // Index among the parent's children; -1 without a parent.
  int32_t Position() const;
  const TDOMNodeList& Children() const { return FChildren; }
  // Child AIndex; nullptr outside 0 .. Count() - 1.
  TDOMNode* Child(int32_t AIndex) const;

  // Creates a node with this node as parent, appends it and returns it.
  TDOMNode* AddChild(std::string_view ANameOrText, TDOMNodeType AType, std::string_view AAttributes);
  // Frees all children.
  void Clear();

  // The value of the first attribute with that name (see CaseSensitive());
  // "" when there is none.
  std::string GetAttribute(std::string_view AName) const;
  // The attribute's trimmed value as a 32-bit integer; ADefault when it is
  // absent or no integer.
  int32_t GetAttributeInteger(std::string_view AName, int32_t ADefault) const;

  // The nearest ancestor, starting at Parent(), whose TagName() equals the
  // name exactly; nullptr when there is none.
  TDOMNode* FindAncestor(std::string_view AName) const;

  // The node as markup: a text node its Text; the root the markup of its
  // children; an element "<name attrs>", its children and "</name>", where an
  // element closed implicitly has no closing tag and one without children
  // that is self-closing or implicitly closed is written "<name attrs/>" or
  // "<name attrs>". Attributes are written as ToAttributes() gives them.
  std::string GetOuterXML() const;
  // A text node's Text; otherwise the outer markup of the children in order.
  std::string GetInnerXML() const;
  // The non-empty texts of this node and its descendants in document order,
  // joined by the separator; "" when there are none.
  std::string GetText(std::string_view ASeparator) const;

  // The characters of a text node; "" for elements.
  std::string Text;
  // The attributes in source order, duplicates kept. Empty for the root.
  TKeyValueArrayObj Attributes;
  // The words of the "class" attribute.
  TStrArrayObj Classes;

 private:
  std::string FTagName;
  TDOMNodeType FNodeType;
  TDOMNode* FParent;
  TDOMNodeClosingType FClosingType = dncDefault;
  std::string FID;
  bool FCaseSensitive = false;
  TDOMNodeList FChildren;
};

class TDocDOM {
 public:
  // An empty document: a root node without name, parent or children.
  TDocDOM();
  ~TDocDOM();
  TDocDOM(const TDocDOM&) = delete;
  TDocDOM& operator=(const TDocDOM&) = delete;

  // The root node (dntRoot); always there.
  TDOMNode* Document() const { return FDocument.get(); }
  // False after creation. Nodes made by a later Parse start case-insensitive.
  bool CaseSensitive() const { return FCaseSensitive; }
  // When the value differs, stores it and applies it to the root and so to
  // every node (TDOMNode::SetCaseSensitive).
  void SetCaseSensitive(bool AValue);
  // When the text holds "<!" or "<?": the text before the first tag that
  // starts with another character (the XML declaration, a leading comment or
  // document type), or the whole text when there is no such tag. Parse leaves
  // it unchanged for a text holding neither "<!" nor "<?"; "" at first.
  const std::string& Prolog() const { return FProlog; }

  // Replaces the tree by the parse of the text (the root stays). Always true.
  // A text holding "<!" or "<?" but no ordinary tag gives an empty tree.
  bool Parse(std::string_view AText);
  // Parses ReadDocumentTextFile of the file (its first kMaxDocumentTextBytes).
  // False, and the tree emptied, when the file exists but cannot be read; a
  // missing file parses as the empty text.
  bool LoadFromFile(const std::string& AFileName);

  // The first node in document order (pre-order, the root first) whose
  // TagName() equals the name exactly; nullptr when there is none.
  TDOMNode* FindNode(std::string_view ATagName) const;
  // All nodes with that exact name in document order; below a match only
  // when ADescendIntoMatches is set. Empty when there are none.
  TDOMNodeArray FindNodes(std::string_view ATagName, bool ADescendIntoMatches) const;
  // The inner markup of FindNode's node, trimmed of characters below 33 when
  // ATrim is set; ADefault when there is no such node.
  std::string GetNodeText(std::string_view ATagName, bool ATrim, std::string_view ADefault) const;
  // The node's trimmed inner markup as a 32-bit integer; ADefault when there
  // is no such node or the text is no integer.
  int32_t GetNodeInteger(std::string_view ATagName, int32_t ADefault) const;

 private:
  std::unique_ptr<TDOMNode> FDocument;
  bool FCaseSensitive = false;
  std::string FProlog;
};

}  // namespace tally
