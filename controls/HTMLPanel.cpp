/*
 * Turns tagged text into positioned draw operations in one pass from front to back, then paints
 * them and answers mouse queries from the stored result. LayoutHTMLPanel splits the text at its
 * tags: text runs advance the x, y position and wrap, while tags change the style, position or
 * limits for what follows. The widget keeps the last layout, and painting, hints and link clicks
 * all read it, so they agree on where things are. A change of mark-up, properties or picture
 * source must go through Changed(), because the cache compares just width and font. Pictures load
 * on first use, usually during layout, since their sizes move the text.
 */
#include "controls/HTMLPanel.h"

#include "search/QKLRegExprFuncs.h"

#include <QDesktopServices>
#include <QFile>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tally {

namespace {

constexpr std::string_view kLineProbe = "Wg";
constexpr char32_t kBreakAnywhereAbove = 10000;  // code points above this break anywhere (CJK)

// Control characters count as blank too. The cast keeps UTF-8 bytes from 0x80 up from turning
// negative where char is signed, which would make them blank.
bool IsBlank(char AChar) { return static_cast<unsigned char>(AChar) < 33; }

std::string_view TrimLeft(std::string_view AText) {
  size_t k = 0;
  while (k < AText.size() && IsBlank(AText[k])) ++k;
  return AText.substr(k);
}

bool IsAllBlank(std::string_view AText) { return TrimLeft(AText).empty(); }

// The code point at AText[AOffset] and its length in bytes; a broken
// sequence counts as one byte.
char32_t DecodeAt(std::string_view AText, size_t AOffset, size_t& ALength) {
  // AOffset must lie inside AText. For the bytes E4 B8 AD the lead gives 4, then 4 * 64 + 0x38 =
  // 0x138, then 0x138 * 64 + 0x2D = 0x4E2D, which is 20013 and so above kBreakAnywhereAbove.
  const auto lead = static_cast<unsigned char>(AText[AOffset]);
  size_t length = 1;
  char32_t cp = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
    cp = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = lead < 0xF0 ? 3 : 1;
    cp = lead & 0x0F;
  } else if (lead >= 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  }
  // A stray continuation byte, a lead from 0xF8 up and a sequence cut off by the end of the text
  // all end here. The byte itself is returned, at most 255, so broken input never counts as a
  // break-anywhere character.
  if (length == 1 || AOffset + length > AText.size()) {
    ALength = 1;
    return lead;
  }
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(AText[AOffset + k]);
    if ((next & 0xC0) != 0x80) {
      ALength = 1;
      return lead;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  ALength = length;
  return cp;
}

bool ParseInt32(std::string_view AText, int32_t& AValue) {
  if (AText.empty()) return false;
  const char* first = AText.data();
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over
  // first.
  if (*first == '+') ++first;
  const char* last = AText.data() + AText.size();
  const auto [ptr, ec] = std::from_chars(first, last, AValue);
  // The number must fill the whole text: "12px" stops at "p" and fails, as does a value outside 32
  // bits. AValue may already be written on failure, so callers must look at the result first.
  return ec == std::errc() && ptr == last;
}

int HexDigit(char AChar) {
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'a' && AChar <= 'f') return AChar - 'a' + 10;
  if (AChar >= 'A' && AChar <= 'F') return AChar - 'A' + 10;
  return -1;
}

bool StartsWith(std::string_view AText, std::string_view APrefix) {
  return AText.size() >= APrefix.size() && AText.compare(0, APrefix.size(), APrefix) == 0;
}

// The number N of a tag APrefix + N + ">".
bool TagNumber(std::string_view ATag, std::string_view APrefix, int32_t& AValue) {
  // The caller has checked the prefix and that at least one character stands before ">". For
  // "<setx=40>" the size is 9 and the prefix 6, so 9 - 6 - 1 = 2 characters are parsed: "40".
  return ParseInt32(ATag.substr(APrefix.size(), ATag.size() - APrefix.size() - 1), AValue);
}

// One layout pass: the running position, limits, style and open areas.
class TLayoutPass {
 public:
  // The properties, measurer and picture function are held by reference and must outlive the pass.
  // R is the right edge inside the padding and L the current wrap limit, which tags may move. With
  // width 250, Padding 5 and EndX 20, LS starts at 5, R is 245 and L is 225.
  TLayoutPass(int AWidth, const THTMLPanelProperties& AProps, const THTMLPanelMeasurer& AMeasurer,
              const THTMLPanelPictureSizeFunc& APictureSize)
      : P(AProps), M(AMeasurer), PictureSize(APictureSize) {
    LH = M.LineHeight() + P.LineHeight;
    LS = P.Padding + P.PaddingLeft + P.StartX;
    x = LS;
    y = P.Padding + P.PaddingTop + P.StartY;
    MaxY = y;
    R = AWidth - P.Padding - P.PaddingRight;
    L = R - P.EndX;
  }

  THTMLPanelLayout Run(std::string_view AHTML) {
    size_t p = 0;
    while (true) {
      const size_t a = AHTML.find('<', p);
      if (a == std::string_view::npos) {
        DrawRun(AHTML.substr(p));
        break;
      }
      // The text before a tag is placed first, so it still gets the style and limits that held
      // before the tag.
      DrawRun(AHTML.substr(p, a - p));
      const size_t b = AHTML.find('>', a);
      if (b == std::string_view::npos) {
        DrawRun(AHTML.substr(a));  // an unclosed tag shows as text and ends the pass
        break;
      }
      p = b + 1;
      ApplyTag(AHTML.substr(a, b - a + 1));
      MaxY = std::max(MaxY, y);
    }
    // <sety=>, <movey=> and <setremy> can leave y above an earlier position, so the height uses
    // the larger of y and MaxY. Adding LH counts the last line itself, which gives even empty
    // mark-up the height of one line.
    y = std::max(y, MaxY);
    Out.ContentHeight = y + LH + P.Padding + P.PaddingBottom;
    // The result is moved out of the member, so a pass object serves for one Run.
    return std::move(Out);
  }

 private:
  int Width(std::string_view AText) const { return M.TextWidth(AText, Style); }

  void Draw(std::string_view AText) {
    Out.Ops.push_back({THTMLPanelDrawOp::hdoText, x, y, std::string(AText), Style, Color});
  }

  // An open link or hint area starts again on the new line: a wrapped one
  // is clickable on its last line.
  void NewLine() {
    x = LS;
    y += LH;
    if (LinkOpen) LinkStart = {x, y};
    if (HintOpen) HintStart = {x, y};
  }

  void DrawRun(std::string_view ARun) {
    // In mid-line the first word, with the blank after it, is tested before anything is drawn.
    // With x = 200, L = 250 and a word 60 wide, 260 passes the limit, so the word starts a new
    // line whole instead of being cut. Leading blanks are dropped only when this wrap happens;
    // otherwise they stay and separate the run from the text before it.
    if (x > LS) {
      const std::string_view trimmed = TrimLeft(ARun);
      const size_t space = trimmed.find(' ');
      const std::string_view word = space == std::string_view::npos ? trimmed : trimmed.substr(0, space + 1);
      if (!word.empty() && x + Width(word) >= L) {
        NewLine();
        ARun = trimmed;
      }
    }
    // Blanks alone draw nothing and leave x where it is, so a blank standing between two tags adds
    // no space.
    if (IsAllBlank(ARun)) return;
    const int runWidth = Width(ARun);
    // The limit is exclusive here and in every other fit test: text ending exactly at L does not
    // fit.
    if (x + runWidth < L) {
      Draw(ARun);
      x += runWidth;
      return;
    }
    std::string_view rest = ARun;
    while (!rest.empty()) {
      const size_t cut = CutPosition(rest);
      std::string_view piece;
      // Not even one code point fits, so the whole rest is drawn past the limit. This also
      // guarantees that the loop ends in a column too narrow for any text.
      if (cut == 0) {
        piece = rest;
        rest = {};
      } else {
        piece = rest.substr(0, cut);
        rest = rest.substr(cut);
      }
      if (!piece.empty()) {
        Draw(piece);
        NewLine();
        // The cut falls before the blank, so the blank leads the rest and must go, or the new line
        // would be indented.
        rest = TrimLeft(rest);
      }
      if (!rest.empty()) {
        // The last part is drawn without a new line after it, so x stays at its end and the next
        // run continues on the same line.
        const int restWidth = Width(rest);
        if (x + restWidth < L) {
          Draw(rest);
          x += restWidth;
          rest = {};
        }
      }
    }
  }

  // Bytes of ARun to put on this line: before the last fitting blank or
  // code point above kBreakAnywhereAbove when there is one past the start,
  // else every fitting code point (0 when none fits).
  size_t CutPosition(std::string_view ARun) const {
    // Cuts are made only at these offsets, so a multi-byte character is never split between two
    // lines.
    std::vector<size_t> ends;  // byte end of each code point
    for (size_t off = 0; off < ARun.size();) {
      size_t length = 1;
      DecodeAt(ARun, off, length);
      off += length;
      ends.push_back(off);
    }
    // Widths of prefixes grow with their length: find the longest that fits.
    size_t lo = 0;
    size_t hi = ends.size();
    while (lo < hi) {
      // The first lo code points are known to fit and more than hi are known not to. Rounding mid
      // up is needed for progress: with lo = 3 and hi = 4, rounding down would test 3 again
      // forever.
      const size_t mid = (lo + hi + 1) / 2;
      if (x + Width(ARun.substr(0, ends[mid - 1])) < L)
        lo = mid;
      else
        hi = mid - 1;
    }
    const size_t fit = lo == 0 ? 0 : ends[lo - 1];
    size_t breakAt = 0;
    for (size_t off = 0; off < fit;) {
      size_t length = 1;
      const char32_t cp = DecodeAt(ARun, off, length);
      // The offset before the character is kept. With 10 pixels per character, x = 0 and L = 85,
      // eight characters of "hello world" fit; the blank at offset 5 gives the cut, so "hello" is
      // drawn and " world" is left. A blank at offset 0 does not count, as it would give an empty
      // piece.
      if (cp == U' ' || cp > kBreakAnywhereAbove) breakAt = off;
      off += length;
    }
    return breakAt > 0 ? breakAt : fit;
  }

  // The tag is placed on the current line without any wrapping, even if it passes the limit.
  void DrawTagAsText(std::string_view ATag) {
    Draw(ATag);
    x += Width(ATag);
  }

  // Changes the state for the text that follows. Tags that need a value test the length as well as
  // the prefix, so one with an empty value falls through to the end and is shown as text.
  void ApplyTag(std::string_view ATag) {
    const size_t n = ATag.size();
    int32_t value = 0;
    if (ATag == "<b>" || ATag == "</b>") {
      Style.Bold = ATag == "<b>";
    } else if (ATag == "<i>" || ATag == "</i>") {
      Style.Italic = ATag == "<i>";
    } else if (ATag == "<u>" || ATag == "</u>") {
      Style.Underline = ATag == "<u>";
    } else if (ATag == "<s>" || ATag == "</s>") {
      Style.StrikeOut = ATag == "<s>";
    } else if (ATag == "<p>") {
      // Both paragraph tags step down a full line plus their own extra space: with LH 16 and
      // ParagraphHeight 10, y grows by 26.
      x = LS;
      y += LH + P.ParagraphHeight;
    } else if (ATag == "<p2>") {
      x = LS;
      y += LH + P.ParagraphHeight2;
    } else if (ATag == "<br>") {
      NewLine();
    } else if (n == 12 && StartsWith(ATag, "<col=")) {
      int d[6];
      bool ok = true;
      // The assignment stands before "&& ok" so that each digit is stored even after a bad one. A
      // bad digit leaves the colour as it was, and the tag is not shown as text.
      for (int k = 0; k < 6; ++k) ok = (d[k] = HexDigit(ATag[5 + k])) >= 0 && ok;
      if (ok)
        Color = RGBToColor(static_cast<uint8_t>(d[0] * 16 + d[1]), static_cast<uint8_t>(d[2] * 16 + d[3]),
                           static_cast<uint8_t>(d[4] * 16 + d[5]));
    } else if (n == 9 && StartsWith(ATag, "<col=")) {
      int d[3];
      bool ok = true;
      // Each single digit is doubled by the factor 17: "<col=f80>" gives 15 * 17 = 255, 8 * 17 =
      // 136 and 0, the same as ff8800.
      for (int k = 0; k < 3; ++k) ok = (d[k] = HexDigit(ATag[5 + k])) >= 0 && ok;
      if (ok)
        Color = RGBToColor(static_cast<uint8_t>(d[0] * 17), static_cast<uint8_t>(d[1] * 17),
                           static_cast<uint8_t>(d[2] * 17));
    } else if (ATag == "</col>") {
      // Goes back to the default colour, not to the one before the matching tag; colours are not
      // stacked.
      Color = clDefault;
    } else if (StartsWith(ATag, "<a=") && n > 5) {
      // The colour in force is put aside for "</a>". The clickable area is recorded at that
      // closing tag, so a link left open is coloured but cannot be clicked.
      SavedColor = Color;
      Color = P.LinkColor;
      LinkAddress = std::string(ATag.substr(3, n - 4));
      LinkStart = {x, y};
      LinkOpen = true;
    } else if (ATag == "</a>" && LinkOpen) {
      Color = SavedColor;
      Out.Links.push_back({LinkAddress, LinkStart.first, LinkStart.second, x, y + LH});
      LinkOpen = false;
    } else if (StartsWith(ATag, "<hint=") && n > 7) {
      HintText = std::string(ATag.substr(6, n - 7));
      HintStart = {x, y};
      HintOpen = true;
    } else if (ATag == "</hint>" && HintOpen) {
      Out.Hints.push_back({HintText, HintStart.first, HintStart.second, x, y + LH});
      HintOpen = false;
      Out.ShowHint = true;
    } else if (StartsWith(ATag, "<setx=") && n > 7) {
      // Counts from the panel's left edge, without padding or StartX, whereas <column=> below
      // counts from LS.
      if (TagNumber(ATag, "<setx=", value)) x = value;
    } else if (StartsWith(ATag, "<sety=") && n > 7) {
      if (TagNumber(ATag, "<sety=", value)) y = value;
    } else if (StartsWith(ATag, "<movex=") && n > 8) {
      if (TagNumber(ATag, "<movex=", value)) x += value;
    } else if (StartsWith(ATag, "<movey=") && n > 8) {
      if (TagNumber(ATag, "<movey=", value)) y += value;
    } else if (StartsWith(ATag, "<column=") && n > 9) {
      // Moves just the wrap limit: with LS = 5, "<column=100>" wraps at 105. The start of the line
      // stays the same.
      if (TagNumber(ATag, "<column=", value)) L = LS + value;
    } else if (ATag == "</column>") {
      L = R;
    } else if (ATag == "<remx>") {
      // One position is remembered per axis, and a later tag overwrites it. Both start at 0, so
      // recalling one that was never set goes to the panel's edge.
      RememberedX = x;
    } else if (ATag == "<remy>") {
      RememberedY = y;
    } else if (ATag == "<setremx>") {
      x = RememberedX;
    } else if (ATag == "<setremy>") {
      y = RememberedY;
    } else if (StartsWith(ATag, "<setstartx=") && n > 12) {
      // Replaces StartX rather than adding to it: with PaddingLeft 5 and Padding 0,
      // "<setstartx=20>" makes LS 25. x moves there at once, on the same line.
      if (TagNumber(ATag, "<setstartx=", value)) LS = value + P.Padding + P.PaddingLeft;
      x = LS;
    } else if (StartsWith(ATag, "<setendx=") && n > 10) {
      if (TagNumber(ATag, "<setendx=", value)) L = R - value;
    } else if (StartsWith(ATag, "<img=") && n > 6) {
      const std::string name(ATag.substr(5, n - 6));
      const QSize size = PictureSize ? PictureSize(name) : QSize();
      // An unknown or empty picture leaves no trace: nothing is drawn and the position stays.
      if (!size.isEmpty()) {
        Out.Ops.push_back({THTMLPanelDrawOp::hdoPicture, x, y, name, Style, Color});
        // Lines up the following text with the bottom of the picture: a picture 40 high at y = 0
        // with LH 16 moves y to 24, so the text line spans 24 to 40. The picture itself is not
        // wrapped.
        y += size.height() - LH;
        x += size.width();
      }
    } else {
      DrawTagAsText(ATag);
    }
  }

  const THTMLPanelProperties& P;
  const THTMLPanelMeasurer& M;
  const THTMLPanelPictureSizeFunc& PictureSize;
  THTMLPanelLayout Out;
  // LH is the step between lines, LS the x where lines start, and MaxY the largest y seen at the
  // start or after a tag.
  int LH = 0, LS = 0, x = 0, y = 0, MaxY = 0, R = 0, L = 0;
  int RememberedX = 0, RememberedY = 0;
  THTMLPanelStyle Style;
  TColor Color = clDefault;
  TColor SavedColor = clDefault;
  bool LinkOpen = false;
  bool HintOpen = false;
  std::string LinkAddress;
  std::string HintText;
  std::pair<int, int> LinkStart{0, 0};
  std::pair<int, int> HintStart{0, 0};
};

}  // namespace

THTMLPanelMeasurer::~THTMLPanelMeasurer() = default;

// FMeasurer is a reference, so the measurer given to the constructor must outlive this object.
int THTMLPanelPlainMeasurer::TextWidth(std::string_view AText, const THTMLPanelStyle&) const {
  return FMeasurer.TextWidth(AText);
}
int THTMLPanelPlainMeasurer::LineHeight() const { return FMeasurer.TextHeight(kLineProbe); }

THTMLPanelFontMeasurer::THTMLPanelFontMeasurer(const QFont& AFont) : FFont(AFont) {}

// Used both for measuring and in paintEvent; if the two built their fonts differently, drawn text
// would no longer match the computed wraps and link areas.
QFont THTMLPanelFontMeasurer::StyledFont(const QFont& ABase, const THTMLPanelStyle& AStyle) {
  QFont font = ABase;
  font.setBold(AStyle.Bold);
  font.setItalic(AStyle.Italic);
  font.setUnderline(AStyle.Underline);
  font.setStrikeOut(AStyle.StrikeOut);
  return font;
}

const QFontMetrics& THTMLPanelFontMeasurer::Metrics(const THTMLPanelStyle& AStyle) const {
  // Each style flag is one bit, so bold italic is 1 + 2 = 3 and all four together 15, the last of
  // the 16 slots. A slot is filled at first use and stays valid, because the font is fixed at
  // construction.
  const size_t index = (AStyle.Bold ? 1 : 0) | (AStyle.Italic ? 2 : 0) | (AStyle.Underline ? 4 : 0) |
                       (AStyle.StrikeOut ? 8 : 0);
  if (!FMetrics[index]) FMetrics[index].emplace(StyledFont(FFont, AStyle));
  return *FMetrics[index];
}

int THTMLPanelFontMeasurer::TextWidth(std::string_view AText, const THTMLPanelStyle& AStyle) const {
  return Metrics(AStyle).horizontalAdvance(QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size())));
}

int THTMLPanelFontMeasurer::LineHeight() const {
  // Measured without any style, so lines keep the same distance whatever styles they contain.
  return TFontMetricsMeasurer(StyledFont(FFont, {})).TextHeight(kLineProbe);
}

THTMLPanelLayout LayoutHTMLPanel(std::string_view AHTML, int AWidth, const THTMLPanelProperties& AProps,
                                 const THTMLPanelMeasurer& AMeasurer, const THTMLPanelPictureSizeFunc& APictureSize) {
  return TLayoutPass(AWidth, AProps, AMeasurer, APictureSize).Run(AHTML);
}

std::string ApplyAutoMarkup(std::string_view AText, bool ALinks, bool ALineBreaks) {
  std::string text(AText);
  if (ALineBreaks) text = RegExprReplaceAll(text, "\r\n", "<p>");
  if (ALinks) {
    static constexpr std::string_view kAddress = "([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+)";
    const std::string address(kAddress);
    // The forms with a full stop come first. The path pattern accepts dots, so the plain forms
    // would otherwise take the stop that ends a sentence into the link. An address already
    // converted follows "=" or ">" instead of a blank, so later replacements pass over it.
    text = RegExprReplaceAll(text, " " + address + "\\. ", " <a=$1>$1</a>\\. ");
    text = RegExprReplaceAll(text, " " + address + "\\.$", " <a=$1>$1</a>\\.");
    text = RegExprReplaceAll(text, " " + address + " ", " <a=$1>$1</a> ");
    text = RegExprReplaceAll(text, " " + address + "$", " <a=$1>$1</a>");
  }
  return text;
}

namespace {

// True when the address begins with a scheme of its own: letters, digits,
// "+", "-" or "." after a letter, then "://", or "mailto:".
bool HasScheme(std::string_view AAddress) {
  if (StartsWith(AAddress, "mailto:")) return true;
  const size_t colon = AAddress.find("://");
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(AAddress[0]))) return false;
  // Checks everything before "://", so an address that merely carries another one in its path or
  // query is not taken to have a scheme: the "/" or "?" on the way fails the test.
  return std::all_of(AAddress.begin(), AAddress.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

}  // namespace

std::string ResolveHTMLPanelURL(std::string_view AAddress, std::string_view AAppendix,
                                std::string_view AAppendixForURLPart) {
  std::string url;
  if (HasScheme(AAddress))
    url = std::string(AAddress);
  else if (StartsWith(AAddress, "es.") || StartsWith(AAddress, "fr.") || StartsWith(AAddress, "www."))
    url = "http://" + std::string(AAddress);
  else
    url = "http://www." + std::string(AAddress);
  if (!AAppendixForURLPart.empty()) {
    // The search runs on the finished address, so it can also match the prefix added above.
    const QString upperUrl = QString::fromStdString(url).toUpper();
    const QString upperPart =
        QString::fromUtf8(AAppendixForURLPart.data(), static_cast<qsizetype>(AAppendixForURLPart.size())).toUpper();
    if (upperUrl.contains(upperPart)) url += AAppendix;
  }
  return url;
}

// ---------------------------------------------------------------------------

THTMLPanel::THTMLPanel(QWidget* AParent) : QWidget(AParent) {
  resize(kDefaultWidth, kDefaultHeight);
  // Without tracking, move events come only while a button is held, and the hand cursor would not
  // appear on hover.
  setMouseTracking(true);
  URLOpener = [](const std::string& AURL) { QDesktopServices::openUrl(QUrl(QString::fromStdString(AURL))); };
}

THTMLPanel::~THTMLPanel() = default;

// Call it after the new state is stored. It drops both cached results, asks the parent layout to
// query the size again and schedules a paint.
void THTMLPanel::Changed() {
  FLayout.reset();
  FHeightForWidthWidth = -1;
  updateGeometry();
  update();
}

// The automatic mark-up is applied here once, so switching it on or off later affects the next
// text set, and HTML() returns the converted text.
void THTMLPanel::SetHTML(std::string_view AValue) {
  FHTML = (FAutoCreateLinks || FAutoCreateLineBreaks) ? ApplyAutoMarkup(AValue, FAutoCreateLinks, FAutoCreateLineBreaks)
                                                      : std::string(AValue);
  Changed();
  // Paints at once, where Changed() alone would wait for the event loop.
  repaint();
}

void THTMLPanel::SetProperties(const THTMLPanelProperties& AValue) {
  if (AValue == FProps) return;
  FProps = AValue;
  Changed();
}

// Each generated setter changes one field in a copy and hands it to SetProperties, which ignores
// equal values and otherwise drops the cached layout.
#define TALLY_HTMLPANEL_SETTER(Name, Field)  \
  void THTMLPanel::Set##Name(int AValue) {   \
    THTMLPanelProperties props = FProps;     \
    props.Field = AValue;                    \
    SetProperties(props);                    \
  }
TALLY_HTMLPANEL_SETTER(LineHeight, LineHeight)
TALLY_HTMLPANEL_SETTER(ParagraphHeight, ParagraphHeight)
TALLY_HTMLPANEL_SETTER(ParagraphHeight2, ParagraphHeight2)
TALLY_HTMLPANEL_SETTER(Padding, Padding)
TALLY_HTMLPANEL_SETTER(PaddingTop, PaddingTop)
TALLY_HTMLPANEL_SETTER(PaddingRight, PaddingRight)
TALLY_HTMLPANEL_SETTER(PaddingBottom, PaddingBottom)
TALLY_HTMLPANEL_SETTER(PaddingLeft, PaddingLeft)
TALLY_HTMLPANEL_SETTER(StartX, StartX)
TALLY_HTMLPANEL_SETTER(StartY, StartY)
TALLY_HTMLPANEL_SETTER(EndX, EndX)
#undef TALLY_HTMLPANEL_SETTER

void THTMLPanel::SetLinkColor(TColor AValue) {
  THTMLPanelProperties props = FProps;
  props.LinkColor = AValue;
  SetProperties(props);
}

void THTMLPanel::SetTransparentColorBitmapRes(TColor AValue) {
  if (AValue == FTransparentColor) return;
  FTransparentColor = AValue;
  // Cached bitmaps already have the old colour cut out, so they must be loaded again. Their sizes
  // do not depend on it, so the layout is kept.
  FPictures.clear();
  update();
}

void THTMLPanel::SetAutoSize(bool AValue) {
  if (AValue == FAutoSize) return;
  FAutoSize = AValue;
  // With the fixed policy the parent layout holds the panel at the height it asks for, and the
  // height-for-width flag makes that height follow the width.
  QSizePolicy policy(QSizePolicy::Preferred, FAutoSize ? QSizePolicy::Fixed : QSizePolicy::Preferred);
  policy.setHeightForWidth(FAutoSize);
  setSizePolicy(policy);
  updateGeometry();
}

// A failed load is stored as a null image, so a missing picture is looked up once. The returned
// pointer stays valid when other pictures are added, as std::map does not move its entries, but
// not after FPictures is cleared.
const QImage* THTMLPanel::Picture(const std::string& AName) const {
  auto it = FPictures.find(AName);
  if (it == FPictures.end()) {
    // Raw data first (any format recognised from its content), then a
    // bitmap, which takes the transparent colour.
    const QString base = QStringLiteral(":/") + QString::fromStdString(AName);
    QImage image;
    if (FPictureSource)
      image = FPictureSource(AName);
    else if (QFile::exists(base))
      image.load(base);
    if (image.isNull() && !FPictureSource && QFile::exists(base + QStringLiteral(".bmp"))) {
      image.load(base + QStringLiteral(".bmp"));
      if (!image.isNull() && FTransparentColor != clNone) {
        const QColor key = ColorToQColor(FTransparentColor, palette());
        // This format makes each pixel one QRgb with alpha, which the loop relies on. The
        // comparison ignores alpha, and a matching pixel becomes 0, fully transparent.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int r = 0; r < image.height(); ++r) {
          auto* line = reinterpret_cast<QRgb*>(image.scanLine(r));
          for (int c = 0; c < image.width(); ++c)
            if ((line[c] & 0xFFFFFF) == (key.rgb() & 0xFFFFFF)) line[c] = 0;
        }
      }
    }
    it = FPictures.emplace(AName, std::move(image)).first;
  }
  return it->second.isNull() ? nullptr : &it->second;
}

void THTMLPanel::SetPictureSource(std::function<QImage(const std::string& AName)> ASource) {
  FPictureSource = std::move(ASource);
  FPictures.clear();
  // New pictures may have other sizes, so the text around them must be laid out again.
  Changed();
}

QSize THTMLPanel::PictureSize(const std::string& AName) const {
  const QImage* image = Picture(AName);
  return image ? image->size() : QSize();
}

const THTMLPanelLayout& THTMLPanel::LayoutFor(int AWidth) const {
  // The mark-up and properties are not compared here; Changed() has to reset FLayout for them. The
  // returned reference holds until the next layout or reset.
  if (!FLayout || FLayoutWidth != AWidth || FLayoutFont != font()) {
    const THTMLPanelFontMeasurer measurer(font());
    FLayout = LayoutHTMLPanel(FHTML, AWidth, FProps, measurer,
                              [this](const std::string& AName) { return PictureSize(AName); });
    FLayoutWidth = AWidth;
    FLayoutFont = font();
  }
  return *FLayout;
}

const THTMLPanelLayout& THTMLPanel::Layout() const { return LayoutFor(width()); }

int THTMLPanel::ContentHeight() const { return Layout().ContentHeight; }

int THTMLPanel::heightForWidth(int AWidth) const {
  // A query for another width measures without disturbing the cache of the
  // shown width.
  if (AWidth == width()) return ContentHeight();
  // This result is keyed by width alone. A font change clears it through changeEvent, and other
  // changes through Changed().
  if (AWidth != FHeightForWidthWidth) {
    const THTMLPanelFontMeasurer measurer(font());
    FHeightForWidthHeight = LayoutHTMLPanel(FHTML, AWidth, FProps, measurer,
                                            [this](const std::string& AName) { return PictureSize(AName); })
                                .ContentHeight;
    FHeightForWidthWidth = AWidth;
  }
  return FHeightForWidthHeight;
}

QSize THTMLPanel::sizeHint() const {
  const int height = ContentHeight();
  return {kDefaultWidth, FAutoSize && height > 0 ? height : kDefaultHeight};
}

std::string THTMLPanel::HintAt(QPoint APos) const {
  std::string hint;
  for (const THTMLPanelArea& area : Layout().Hints)
    if (area.Contains(APos.x(), APos.y())) hint = area.Text;
  return hint;
}

std::string THTMLPanel::LinkAt(QPoint APos) const {
  for (const THTMLPanelArea& area : Layout().Links)
    if (area.Contains(APos.x(), APos.y())) return area.Text;
  return {};
}

bool THTMLPanel::event(QEvent* AEvent) {
  if (AEvent->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(AEvent);
    const std::string hint = HintAt(help->pos());
    if (hint.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), QString::fromStdString(hint), this);
    return true;
  }
  return QWidget::event(AEvent);
}

void THTMLPanel::mouseMoveEvent(QMouseEvent* AEvent) {
  QWidget::mouseMoveEvent(AEvent);
  if (!LinkAt(AEvent->position().toPoint()).empty())
    setCursor(Qt::PointingHandCursor);
  else if (cursor().shape() != Qt::ArrowCursor)
    setCursor(Qt::ArrowCursor);
}

void THTMLPanel::mouseReleaseEvent(QMouseEvent* AEvent) {
  QWidget::mouseReleaseEvent(AEvent);
  // The widget keeps receiving the mouse while a button is held, so the release can come from
  // outside it and must not open a link.
  if (AEvent->button() != Qt::LeftButton || !rect().contains(AEvent->position().toPoint())) return;
  // The address is a copy, so nothing here refers to the cached layout while the opener runs.
  const std::string address = LinkAt(AEvent->position().toPoint());
  if (address.empty() || !URLOpener) return;
  URLOpener(ResolveHTMLPanelURL(address, FURLAppendix, FURLAppendixForURLPart));
}

void THTMLPanel::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  // Dropping the layout on a font change also clears the height kept for another width, which has
  // no font check of its own.
  if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::PaletteChange) Changed();
}

void THTMLPanel::paintEvent(QPaintEvent*) {
  const THTMLPanelLayout& layout = Layout();
  QPainter painter(this);
  const QFont base = font();
  // Operations are painted in the order of the mark-up, so where positioning tags make them
  // overlap, the later one lies on top.
  for (const THTMLPanelDrawOp& op : layout.Ops) {
    if (op.Kind == THTMLPanelDrawOp::hdoPicture) {
      if (const QImage* image = Picture(op.Text)) painter.drawImage(op.X, op.Y, *image);
      continue;
    }
    const QFont styled = THTMLPanelFontMeasurer::StyledFont(base, op.Style);
    painter.setFont(styled);
    // Colours are resolved at paint time, so default-coloured text follows the current palette.
    painter.setPen(ColorToQColor(op.Color, palette()));
    // drawText expects the baseline while Y is the top of the line, so the ascent is added: Y = 32
    // with ascent 12 draws at 44.
    painter.drawText(QPoint(op.X, op.Y + QFontMetrics(styled).ascent()), QString::fromStdString(op.Text));
  }
}

}  // namespace tally
