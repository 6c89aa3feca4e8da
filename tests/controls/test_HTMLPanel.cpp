/*
 * Checks a panel that lays out a small markup language, from the pure functions up to the widget.
 * The layout tests turn markup into draw operations, link areas and hint areas, using a measurer
 * with fixed character sizes so that positions can be worked out by hand. Address resolving and
 * automatic markup are tested as plain string functions. The last test joins them in a real panel,
 * where hovering and clicking depend on the areas of the layout.
 */
#include "controls/HTMLPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace tally {
namespace {

const TFixedPitchMeasurer kFake;  // 7 px per code point, 16 px high
// Built from kFake, which must therefore stay declared above it.
const THTMLPanelPlainMeasurer kMeasurer(kFake);

THTMLPanelLayout Lay(std::string_view AHTML, int AWidth = 250, THTMLPanelProperties AProps = {},
                     THTMLPanelPictureSizeFunc APictures = {}) {
  return LayoutHTMLPanel(AHTML, AWidth, AProps, kMeasurer, APictures);
}

// Writes each operation as [text@x,y], so one string comparison covers order, wording and
// position. A picture appears under its name.
std::string Texts(const THTMLPanelLayout& ALayout) {
  std::string out;
  for (const THTMLPanelDrawOp& op : ALayout.Ops)
    out += "[" + op.Text + "@" + std::to_string(op.X) + "," + std::to_string(op.Y) + "]";
  return out;
}

TEST(HTMLPanelLayout, EmptyTextHeightAndPaddings) {
  // Even an empty text takes up one line of 16 px.
  EXPECT_EQ(Lay("").ContentHeight, 16);
  THTMLPanelProperties props;
  props.Padding = 5;
  props.PaddingTop = 2;
  props.StartY = 3;
  props.PaddingBottom = 4;
  props.LineHeight = 1;
  // Padding counts at top and bottom, and LineHeight is added to the 16 px of the line: 36 in
  // total.
  EXPECT_EQ(Lay("", 250, props).ContentHeight, 5 + 2 + 3 + 17 + 5 + 4);
  EXPECT_TRUE(Lay("").Ops.empty());
}

TEST(HTMLPanelLayout, BlanksBetweenStyledRuns) {
  const auto apart = Lay("<b>a</b> <i>b</i>");
  // The blank between the two tags takes no room, so b starts at 7. Inside the bold run it is
  // kept, and b starts at 14.
  EXPECT_EQ(Texts(apart), "[a@0,0][b@7,0]");
  EXPECT_TRUE(apart.Ops[0].Style.Bold);
  EXPECT_TRUE(apart.Ops[1].Style.Italic);
  EXPECT_FALSE(apart.Ops[1].Style.Bold);
  EXPECT_EQ(Texts(Lay("<b>a </b><i>b</i>")), "[a @0,0][b@14,0]");
}

TEST(HTMLPanelLayout, ColourTags) {
  const TColor green = RGBToColor(0, 255, 0);
  EXPECT_EQ(Lay("<col=00ff00>g").Ops[0].Color, green);
  EXPECT_EQ(Lay("<col=0F0>g").Ops[0].Color, green);
  // In the short form each digit is doubled: f80 becomes ff8800.
  EXPECT_EQ(Lay("<col=f80>g").Ops[0].Color, RGBToColor(0xff, 0x88, 0));
  EXPECT_EQ(Lay("<col=00ff00>g</col>h").Ops[1].Color, clDefault);
  // Forms that count but are not hexadecimal do nothing; others are text.
  EXPECT_EQ(Texts(Lay("<col=zzzzzz>g")), "[g@0,0]");
  // With the "#" the tag is no longer recognised and is drawn as 13 characters of 7 px, so g
  // starts at 91. Upper-case COL likewise takes 9 characters, or 63 px.
  EXPECT_EQ(Texts(Lay("<col=#00ff00>g")), "[<col=#00ff00>@0,0][g@91,0]");
  EXPECT_EQ(Texts(Lay("<COL=0f0>g")), "[<COL=0f0>@0,0][g@63,0]");
  // An unclosed "<" shows the rest as text.
  EXPECT_EQ(Texts(Lay("a<b")), "[a@0,0][<b@7,0]");
}

TEST(HTMLPanelLayout, LinksAndHints) {
  // A one-character address makes no link, so both tags stay visible as text. Two characters, as
  // in "xy" below, are enough.
  auto layout = Lay("<a=x>t</a>");
  EXPECT_EQ(Texts(layout), "[<a=x>@0,0][t@35,0][</a>@42,0]");
  EXPECT_TRUE(layout.Links.empty());

  layout = Lay("<col=ff0000>r<a=xy>t</a>r");
  ASSERT_EQ(layout.Links.size(), 1u);
  EXPECT_EQ(layout.Links[0].Text, "xy");
  EXPECT_EQ((std::vector<int>{layout.Links[0].Left, layout.Links[0].Top, layout.Links[0].Right,
                              layout.Links[0].Bottom}),
            (std::vector<int>{7, 0, 14, 16}));
  EXPECT_EQ(layout.Ops[1].Color, THTMLPanelProperties{}.LinkColor);
  EXPECT_EQ(layout.Ops[2].Color, RGBToColor(255, 0, 0));  // the colour before the link comes back

  // A wrapped link is clickable on its last line only.
  layout = Lay("<a=ab>aaaa bbbb cccc dddd</a>", 100);
  EXPECT_EQ(Texts(layout), "[aaaa bbbb@0,0][cccc dddd@0,16]");
  ASSERT_EQ(layout.Links.size(), 1u);
  EXPECT_FALSE(layout.Links[0].Contains(10, 5));
  EXPECT_TRUE(layout.Links[0].Contains(10, 20));
  // The second line has 9 characters and ends at 63. The right edge itself is outside the area.
  EXPECT_FALSE(layout.Links[0].Contains(63, 20));
  // Also when the link's first word moves to the next line, and after a
  // line break inside the link.
  for (const char* html : {"aaaaaaaaaa <a=ab>bbbbb</a>", "aaaaaaaaaa <a=ab>aa<br>bbbbb</a>"}) {
    layout = Lay(html, 100);
    ASSERT_EQ(layout.Links.size(), 1u) << html;
    // The first text reaches x = 77 before the link word wraps. An area still starting there but
    // ending at 35 on the next line would be inside out and never hit.
    EXPECT_LT(layout.Links[0].Left, layout.Links[0].Right) << html;
    EXPECT_TRUE(layout.Links[0].Contains(10, 20)) << html;
  }

  layout = Lay("x<hint=Tip>yy</hint><hint=open>z");
  ASSERT_EQ(layout.Hints.size(), 1u);  // an unclosed hint adds no area
  EXPECT_EQ(layout.Hints[0].Left, 7);
  EXPECT_EQ(layout.Hints[0].Right, 21);
  EXPECT_TRUE(layout.ShowHint);
  EXPECT_EQ(Texts(Lay("</hint>")), "[</hint>@0,0]");
}

TEST(HTMLPanelLayout, PositionsAndNumbers) {
  // b ends at 57, plus 3 puts c at 60. The shift down by 2 lasts for the rest of the line, and the
  // invalid "q" moves nothing.
  EXPECT_EQ(Texts(Lay("a<setx=50>b<movex=3>c<movey=2>d<setx=q>e")), "[a@0,0][b@50,0][c@60,0][d@67,2][e@74,2]");
  // remx stores x = 7 behind a, and setremx returns to it on the next line. Both <p> and <p2> move
  // down 26 px here.
  EXPECT_EQ(Texts(Lay("a<remx><br>b<setremx>c<p>d<p2>e")), "[a@0,0][b@0,16][c@7,16][d@0,42][e@0,68]");
  // A column limit wraps at LS + N; </column> goes back to the right edge.
  EXPECT_EQ(Texts(Lay("<column=30>ab cd ef</column>")), "[ab@0,0][cd@0,16][ef@0,32]");
  THTMLPanelProperties props;
  props.Padding = 2;
  props.StartX = 10;
  // The left edge is Padding + StartX = 12. Setting the start to 5 moves c to 2 + 5 = 7 at once
  // and holds for the next line. An invalid "z" keeps that start but still returns to it, so e
  // lands on d.
  EXPECT_EQ(Texts(Lay("a<br>b<setstartx=5>c<br>d<setstartx=z>e", 250, props)),
            "[a@12,2][b@12,18][c@7,18][d@7,34][e@7,34]");
}

TEST(HTMLPanelLayout, PicturesAndSetYKeepTheLowestLine) {
  // An unknown name gives an invalid size, for which no picture is drawn and no room is taken.
  const auto pictures = [](const std::string& AName) { return AName == "pic" ? QSize(20, 40) : QSize(); };
  const auto layout = Lay("a<img=pic>b<br>c<img=none>d", 250, {}, pictures);
  // Text after the picture sits at its bottom, 40 - 16 = 24, while a, placed before it, stays at
  // the top. The next line begins at 40.
  EXPECT_EQ(Texts(layout), "[a@0,0][pic@7,0][b@27,24][c@0,40][d@7,40]");
  EXPECT_EQ(layout.Ops[1].Kind, THTMLPanelDrawOp::hdoPicture);
  EXPECT_EQ(layout.ContentHeight, 56);
  // Moving back up to y = 0 must not shrink the content: three lines of 16 px remain 48.
  EXPECT_EQ(Lay("a<br>b<br>c<sety=0>d").ContentHeight, 48);
}

TEST(HTMLPanelLayout, Wrapping) {
  // Chinese text breaks anywhere (before the last fitting character).
  std::string chinese;
  for (int k = 0; k < 13; ++k) chinese += "\xE4\xB8\xAD";  // U+4E2D
  const auto cjk = Lay(chinese, 50);
  ASSERT_EQ(cjk.Ops.size(), 2u);
  // Sizes count bytes, three for each of these characters in UTF-8.
  EXPECT_EQ(cjk.Ops[0].Text.size(), 6u * 3);
  EXPECT_EQ(cjk.Ops[1].Text.size(), 7u * 3);  // 49 px: the rest fits the second line
  EXPECT_EQ(cjk.Ops[1].Y, 16);
  // A long Latin word breaks at the last character that fits.
  EXPECT_EQ(Texts(Lay("abcdefghijklmnop", 50)), "[abcdefg@0,0][hijklmn@0,16][op@0,32]");
  // A word that no longer fits after earlier text starts a new line.
  EXPECT_EQ(Texts(Lay("<b>abcd</b> efgh", 50)), "[abcd@0,0][efgh@0,16]");
  // Narrower than the paddings (L <= LS): every run whole where it stands.
  THTMLPanelProperties props;
  props.StartX = 20;
  const auto narrow = Lay("abc def<br>ghi", 10, props);
  EXPECT_EQ(Texts(narrow), "[abc def@20,0][ghi@20,32]");
  EXPECT_EQ(narrow.ContentHeight, 64);
}

TEST(HTMLPanelURL, ResolvesAddresses) {
  struct Case {
    const char* address;
    const char* url;
  };
  for (const Case& c : {Case{"example.com/x", "http://www.example.com/x"}, Case{"www.a.org", "http://www.a.org"},
                        Case{"es.a.org", "http://es.a.org"}, Case{"fr.a.org", "http://fr.a.org"},
                        Case{"http://www.a.org", "http://www.a.org"}, Case{"https://www.a.org", "https://www.a.org"},
                        Case{"https://example.com", "https://example.com"}, Case{"mailto:a@b.c", "mailto:a@b.c"}}) {
    EXPECT_EQ(ResolveHTMLPanelURL(c.address, "", ""), c.url) << c.address;
  }
  // The suffix is appended only if the host matches the third argument, ignoring case.
  EXPECT_EQ(ResolveHTMLPanelURL("quill.org/buy", "?ref=app", "QUILL.ORG"), "http://www.quill.org/buy?ref=app");
  EXPECT_EQ(ResolveHTMLPanelURL("other.org/buy", "?ref=app", "quill.org"), "http://www.other.org/buy");
}

TEST(HTMLPanelAutoMarkup, PatternsAndNeighbours) {
  // The full stop ending the sentence stays outside the link.
  EXPECT_EQ(ApplyAutoMarkup("see ab.org/x. ", true, false), "see <a=ab.org/x>ab.org/x</a>. ");
  EXPECT_EQ(ApplyAutoMarkup("see ab.org/x.", true, false), "see <a=ab.org/x>ab.org/x</a>.");
  EXPECT_EQ(ApplyAutoMarkup("see ab.org/x y", true, false), "see <a=ab.org/x>ab.org/x</a> y");
  EXPECT_EQ(ApplyAutoMarkup("see ab.org/x", true, false), "see <a=ab.org/x>ab.org/x</a>");
  // Only the first of two neighbouring addresses is marked up.
  EXPECT_EQ(ApplyAutoMarkup("a ab.org/x cd.net/y z", true, false), "a <a=ab.org/x>ab.org/x</a> cd.net/y z");
  // No link arises without a slash after the host, nor where the host itself follows a slash.
  EXPECT_EQ(ApplyAutoMarkup("see ab.org and x/ab.org/y", true, false), "see ab.org and x/ab.org/y");
  // The first flag marks up addresses, the second turns line breaks into <p>. They work
  // independently.
  EXPECT_EQ(ApplyAutoMarkup("a\r\nb", false, true), "a<p>b");
  EXPECT_EQ(ApplyAutoMarkup("a\r\nb", true, false), "a\r\nb");
}

TEST(HTMLPanelWidget, HintClickAndCache) {
  THTMLPanel panel;
  panel.resize(300, 60);
  std::vector<std::string> opened;
  // Collects the resolved addresses, so clicks can be checked by what they would open.
  panel.URLOpener = [&](const std::string& AURL) { opened.push_back(AURL); };
  panel.SetHTML("<hint=Tip>hover</hint> <a=example.com/x>go</a>");
  const THTMLPanelLayout& layout = panel.Layout();
  ASSERT_EQ(layout.Links.size(), 1u);
  ASSERT_EQ(layout.Hints.size(), 1u);
  EXPECT_EQ(&panel.Layout(), &layout);  // unchanged panel: no new layout
  // The points are copied out of the layout now, so later steps do not depend on the reference
  // into the panel.
  const QPoint hintPoint(layout.Hints[0].Left + 1, layout.Hints[0].Top + 1);
  const QPoint linkPoint(layout.Links[0].Left + 1, layout.Links[0].Top + 1);
  EXPECT_EQ(panel.HintAt(hintPoint), "Tip");
  EXPECT_EQ(panel.HintAt(linkPoint), "");

  panel.show();
  // The tooltip event is sent directly, sparing the test the hover delay.
  QHelpEvent help(QEvent::ToolTip, hintPoint, panel.mapToGlobal(hintPoint));
  QApplication::sendEvent(&panel, &help);
  EXPECT_EQ(QToolTip::text(), "Tip");
  QToolTip::hideText();

  QTest::mouseMove(&panel, linkPoint);
  EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(&panel, hintPoint);
  EXPECT_EQ(panel.cursor().shape(), Qt::ArrowCursor);
  QTest::mouseClick(&panel, Qt::LeftButton, {}, hintPoint);
  EXPECT_TRUE(opened.empty());
  QTest::mouseClick(&panel, Qt::LeftButton, {}, linkPoint);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com/x"}));

  panel.SetAutoCreateLineBreaks(true);
  panel.SetHTML("a\r\nb");
  // HTML() returns the converted markup, not the text that was passed in.
  EXPECT_EQ(panel.HTML(), "a<p>b");
  // The paragraph gap comes on top of two text lines, hence strictly greater.
  EXPECT_GT(panel.heightForWidth(300), 2 * QFontMetrics(panel.font()).height());
}

}  // namespace
}  // namespace tally
