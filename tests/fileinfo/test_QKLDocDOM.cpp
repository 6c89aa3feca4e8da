#include "fileinfo/QKLDocDOM.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace tally {
namespace {

std::string WriteFile(const QTemporaryDir& ADir, const std::string& AName, const std::string& AData) {
  const std::string Path = ADir.path().toStdString() + "/" + AName;
  std::ofstream(Path, std::ios::binary) << AData;
  return Path;
}

// The tree as a compact outline: name(closing)[children], text as 'text'.
std::string Outline(const TDOMNode& ANode) {
  std::string Out;
  for (const auto& Child : ANode.Children()) {
    if (!Out.empty()) Out += ",";
    if (Child->NodeType() == dntText) {
      Out += "'" + Child->Text + "'";
      continue;
    }
    Out += Child->TagName();
    if (Child->ClosingType() == dncSelfClosing) Out += "/";
    if (Child->ClosingType() == dncNone) Out += "~";
    if (Child->Count() > 0) Out += "[" + Outline(*Child) + "]";
  }
  return Out;
}

std::string ParseOutline(std::string_view AText) {
  TDocDOM Dom;
  Dom.Parse(AText);
  return Outline(*Dom.Document());
}

TEST(DocDOMTest, TolerantNesting) {
  // "~" marks an element closed by an ancestor's closing tag, "/" a
  // self-closing one.
  struct TCase {
    const char* Text;
    const char* Expected;
  };
  const TCase kCases[] = {
      {"<a><b>x</b></a>", "a[b['x']]"},
      {"<a><b>x</a><c/>", "a[b~['x']],c/"},              // b left open, closed by </a>
      {"<a></z><b/></a>", "a[b/]"},                      // stray closing tag ignored
      {"</z><a/>", "a/"},
      {"<br /><br/>", "br/,br/"},
      {"<a><b><c></a>x<d>", "a[b~[c~]],'x',d"},
      {"no tags at all", ""},
      {"<a>x</a>trailing text", "a['x']"},               // text after the last tag: no node
      {"<a> <b/> </a>", "a[b/]"},                        // blanks alone make no text node
      {"<a>\n  <b/></a>", "a['\n  ',b/]"},               // a line break starts a text run
      {"<a x=\"1>2\">y</a>", "a['2\">y']"},              // ">" in a value ends the tag
      {"<>x<  >y", "'x'"},                               // empty tags are skipped
      {"<a><!-- note --><b/></a><c/>", "a[!--~[b/]],c/"},  // a late comment nests what follows
  };
  for (const TCase& C : kCases) EXPECT_EQ(ParseOutline(C.Text), C.Expected) << C.Text;
}

TEST(DocDOMTest, PrologAndStartPosition) {
  TDocDOM Dom;
  Dom.Parse("<?xml version=\"1.0\"?>\n<!-- c --><cp:core><dc:title>Report</dc:title></cp:core>");
  EXPECT_EQ(Dom.Prolog(), "<?xml version=\"1.0\"?>\n<!-- c -->");
  EXPECT_EQ(Dom.GetNodeText("dc:title", true, "none"), "Report");
  EXPECT_EQ(Outline(*Dom.Document()), "cp:core[dc:title['Report']]");

  // Only declarations and comments: an empty tree.
  Dom.Parse("<?xml version=\"1.0\"?><!-- only -->");
  EXPECT_EQ(Dom.Document()->Count(), 0);
  EXPECT_EQ(Dom.Prolog(), "<?xml version=\"1.0\"?><!-- only -->");

  // Without "<!" and "<?" the prolog stays as it was and the walk starts at
  // the first character.
  Dom.Parse("lead <a/>");
  EXPECT_EQ(Dom.Prolog(), "<?xml version=\"1.0\"?><!-- only -->");
  EXPECT_EQ(Outline(*Dom.Document()), "'lead ',a/");
}

TEST(DocDOMTest, AttributesIdAndClasses) {
  TDocDOM Dom;
  Dom.Parse("<div ID='main' class=\" big  red \" Data-X=\"&amp;\"><br /><img src='a.png'/></div>");
  TDOMNode* Div = Dom.FindNode("div");
  ASSERT_NE(Div, nullptr);
  EXPECT_EQ(Div->ID(), "main");
  EXPECT_EQ(Div->Classes.Items, (TStrArray{"big", "red"}));
  EXPECT_EQ(Div->GetAttribute("data-x"), "&amp;");  // entities stay, name case ignored
  EXPECT_EQ(Div->GetAttribute("missing"), "");
  Dom.SetCaseSensitive(true);
  EXPECT_EQ(Div->GetAttribute("data-x"), "");
  EXPECT_EQ(Div->GetAttribute("Data-X"), "&amp;");
  Dom.SetCaseSensitive(false);

  TDOMNode* Br = Dom.FindNode("br");
  ASSERT_NE(Br, nullptr);
  EXPECT_EQ(Br->ClosingType(), dncSelfClosing);
  EXPECT_EQ(Br->Attributes.Count(), 0);
  EXPECT_EQ(Br->Position(), 0);
  EXPECT_EQ(Dom.FindNode("img")->GetAttribute("src"), "a.png");
  EXPECT_EQ(Dom.FindNode("img")->Position(), 1);
  EXPECT_EQ(Br->FindAncestor("div"), Div);
  EXPECT_EQ(Br->FindAncestor("body"), nullptr);

  Div->SetID("other");
  EXPECT_EQ(Div->GetAttribute("id"), "other");
  EXPECT_EQ(Div->Attributes.Count(), 3);
  Br->SetID("b1");
  EXPECT_EQ(Br->GetOuterXML(), "<br id=\"b1\"/>");
}

TEST(DocDOMTest, IntegersFromTextAndAttributes) {
  TDocDOM Dom;
  Dom.Parse("<p n=' 42 ' bad='4x'><Pages> 12 </Pages><Words>many</Words></p>");
  EXPECT_EQ(Dom.GetNodeInteger("Pages", -1), 12);
  EXPECT_EQ(Dom.GetNodeInteger("Words", -1), -1);
  EXPECT_EQ(Dom.GetNodeInteger("Lines", -1), -1);
  EXPECT_EQ(Dom.FindNode("p")->GetAttributeInteger("N", 0), 42);
  EXPECT_EQ(Dom.FindNode("p")->GetAttributeInteger("bad", 7), 7);
  EXPECT_EQ(Dom.GetNodeText("Lines", true, "dflt"), "dflt");
}

TEST(DocDOMTest, LookupsAreExactAndInDocumentOrder) {
  TDocDOM Dom;
  // Unclosed meta elements nest the ones after them until </head>.
  Dom.Parse("<html><head><TITLE>Up</TITLE><meta a='1'><meta a='2'><title>t</title></head>"
            "<body><meta a='3'/></body></html>");
  EXPECT_EQ(Dom.GetNodeText("title", true, ""), "t");
  EXPECT_EQ(Dom.GetNodeText("TITLE", true, ""), "Up");
  EXPECT_EQ(Dom.FindNode("Meta"), nullptr);

  std::string Found;
  for (TDOMNode* Node : Dom.FindNodes("meta", true)) Found += Node->GetAttribute("a");
  EXPECT_EQ(Found, "123");
  Found.clear();
  for (TDOMNode* Node : Dom.FindNodes("meta", false)) Found += Node->GetAttribute("a");
  EXPECT_EQ(Found, "13");
  EXPECT_TRUE(Dom.FindNodes("none", true).empty());
}

TEST(DocDOMTest, SerialisingAndText) {
  TDocDOM Dom;
  Dom.Parse("<r><p k=\"v\" j='w'>x<i>y</i></p><q><open>z</q><e></e></r>");
  const TDOMNode* P = Dom.FindNode("p");
  EXPECT_EQ(P->GetText(" "), "x y");
  EXPECT_EQ(P->GetInnerXML(), "x<i>y</i>");
  EXPECT_EQ(P->GetOuterXML(), "<p k=\"v\" j=\"w\">x<i>y</i></p>");
  // An implicitly closed element has no closing tag of its own.
  EXPECT_EQ(Dom.FindNode("q")->GetOuterXML(), "<q><open>z</q>");
  EXPECT_EQ(Dom.Document()->GetOuterXML(),
            "<r><p k=\"v\" j=\"w\">x<i>y</i></p><q><open>z</q><e></e></r>");
  EXPECT_EQ(Dom.FindNode("e")->GetText("|"), "");
  EXPECT_EQ(Dom.Document()->GetText("|"), "x|y|z");
  EXPECT_EQ(Dom.FindNode("i")->Child(0)->GetInnerXML(), "y");
}

TEST(DocDOMTest, ReparseReplacesTheTree) {
  TDocDOM Dom;
  Dom.Parse("<a><b/></a>");
  Dom.Parse("<c/>");
  EXPECT_EQ(Outline(*Dom.Document()), "c/");
  EXPECT_EQ(Dom.FindNode("b"), nullptr);
  EXPECT_EQ(Dom.FindNode("")->NodeType(), dntRoot);  // the root comes first
}

TEST(DocDOMTest, DeepDocumentsNeedNoRecursion) {
  // 200,000 unclosed tags form one chain of that depth; every walk, the
  // implicit close and freeing must cope without running out of stack.
  constexpr int kDepth = 200000;
  std::string Text = "<html>";
  for (int I = 0; I < kDepth; ++I) Text += "<br>";
  Text += "x";
  for (int I = 0; I < kDepth; ++I) Text += "</nope>";  // stray closings, each ignored
  Text += "</html><tail/>";
  {
    TDocDOM Dom;
    Dom.Parse(Text);
    EXPECT_EQ(Dom.Document()->Count(), 2);
    EXPECT_EQ(Dom.FindNode("missing"), nullptr);
    EXPECT_EQ(Dom.FindNodes("br", true).size(), static_cast<size_t>(kDepth));
    EXPECT_EQ(Dom.FindNodes("br", false).size(), 1u);
    const TDOMNode* Deepest = Dom.FindNodes("br", true).back();
    EXPECT_EQ(Deepest->ClosingType(), dncNone);
    EXPECT_EQ(Deepest->GetText(" "), "x");
    EXPECT_EQ(Dom.Document()->GetText(" "), "x");
    EXPECT_EQ(Dom.FindNode("html")->GetInnerXML().size(), static_cast<size_t>(kDepth) * 4 + 1);
    Dom.SetCaseSensitive(true);
    EXPECT_TRUE(Deepest->CaseSensitive());
  }
  // Still open at the end of the text: the document frees the chain.
  std::string Unclosed;
  for (int I = 0; I < kDepth; ++I) Unclosed += "<m>";
  TDocDOM Open;
  Open.Parse(Unclosed);
  EXPECT_EQ(Open.FindNodes("m", true).size(), static_cast<size_t>(kDepth));
}

TEST(DocDOMTest, LoadFromFile) {
  QTemporaryDir Dir;
  // UTF-16 with a byte-order mark is decoded before parsing.
  const std::string U16 = WriteFile(Dir, "u16.html", std::string("\xFF\xFE<\0t\0>\0\xE9\0<\0/\0t\0>\0", 18));
  TDocDOM Dom;
  EXPECT_TRUE(Dom.LoadFromFile(U16));
  EXPECT_EQ(Dom.GetNodeText("t", false, ""), "\xC3\xA9");

  EXPECT_TRUE(Dom.LoadFromFile(Dir.path().toStdString() + "/missing.html"));
  EXPECT_EQ(Dom.Document()->Count(), 0);
  Dom.Parse("<a/>");
  EXPECT_FALSE(Dom.LoadFromFile(Dir.path().toStdString()));  // a folder cannot be read
  EXPECT_EQ(Dom.Document()->Count(), 0);
}

TEST(DocDOMTest, ReadDocumentTextFileStopsAtTheLimit) {
  QTemporaryDir Dir;
  // UTF-8 text whose two-byte character is cut by the limit: the head is
  // still read as UTF-8, without the cut character.
  std::string Data = "<title>\xC3\xA9</title>";
  Data.resize(kMaxDocumentTextBytes - 1, 'a');
  Data += "\xC3\xA9 and more after the limit";
  const std::string Path = WriteFile(Dir, "big.html", Data);
  bool Ok = false;
  const std::string Text = ReadDocumentTextFile(Path, &Ok);
  EXPECT_TRUE(Ok);
  EXPECT_EQ(Text.size(), kMaxDocumentTextBytes - 1);
  EXPECT_EQ(Text.substr(0, 9), "<title>\xC3\xA9");
}

TEST(DocDOMTest, DecodeXMLEntities) {
  struct TCase {
    const char* Text;
    const char* Decoded;
  };
  const TCase kCases[] = {
      {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
      {"&#233;&#xE9;&#XE9;&#x1F600;", "\xC3\xA9\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80"},
      {"&amp;lt; once", "&lt; once"},
      // Left as written: unknown names, no ";", no digits, no character.
      {"&nbsp; &amp &# &#; &#x; &#12a; &#0; &#xD800; &#x110000; &#99999999999;",
       "&nbsp; &amp &# &#; &#x; &#12a; &#0; &#xD800; &#x110000; &#99999999999;"},
      {"&", "&"},
      {"tail &#65", "tail &#65"},
      {"", ""},
  };
  for (const TCase& C : kCases) EXPECT_EQ(DecodeXMLEntities(C.Text), C.Decoded) << C.Text;
}

TEST(DocDOMTest, DecodeHTMLEntities) {
  struct TCase {
    const char* Text;
    bool InAttribute;
    const char* Decoded;
  };
  // Every expected text is what html5lib gives for the same text in a
  // title element (or in a meta element's content).
  const TCase kCases[] = {
      {"Caf&eacute; &copy; 2024", false, "Caf\xC3\xA9 \xC2\xA9 2024"},
      {"a&nbsp;b", false, "a\xC2\xA0" "b"},
      // The longest name that stands there; old names also without ";".
      {"&notit; &notin; &not", false, "\xC2\xACit; \xE2\x88\x89 \xC2\xAC"},
      {"&copy &COPY; &Copy;", false, "\xC2\xA9 \xC2\xA9 &Copy;"},
      {"&ampx &AMP &lt3", false, "&x & <3"},
      {"&amp;lt; once", false, "&lt; once"},
      {"&NotEqualTilde; &acE;", false, "\xE2\x89\x82\xCC\xB8 \xE2\x88\xBE\xCC\xB3"},  // two characters each
      {"&unknown; & &; &#", false, "&unknown; & &; &#"},
      // Numeric references with or without ";"; no character, or one in the C1 range.
      {"&#233&#xe9;&#X1F600;", false, "\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80"},
      {"&#0; &#xD800; &#x110000; &#99999999999;", false,
       "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD"},
      {"&#150; &#x80; &#129;", false, "\xE2\x80\x93 \xE2\x82\xAC \xC2\x81"},
      {"&# &#x; &#; &#xg", false, "&# &#x; &#; &#xg"},
      // In attribute values an old name without ";" before "=" or a letter
      // or digit is text.
      {"?a=1&copy=2", true, "?a=1&copy=2"},
      {"&copy2 &copy; &copy", true, "&copy2 \xC2\xA9 \xC2\xA9"},
      {"x&notit;y &noti", true, "x&notit;y &noti"},
      {"&amp=&lt&gt;", true, "&amp=<>"},
      {"&copy2", false, "\xC2\xA9" "2"},
      {"", false, ""},
      {"&", true, "&"},
  };
  for (const TCase& C : kCases) EXPECT_EQ(DecodeHTMLEntities(C.Text, C.InAttribute), C.Decoded) << C.Text;
  // A name as long as the longest one, and a run of letters far longer.
  EXPECT_EQ(DecodeHTMLEntities("&CounterClockwiseContourIntegral;", false), "\xE2\x88\xB3");
  EXPECT_EQ(DecodeHTMLEntities("&" + std::string(100, 'a') + ";", false), "&" + std::string(100, 'a') + ";");
}

}  // namespace
}  // namespace tally
