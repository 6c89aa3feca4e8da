#pragma once
// THTMLPanel: a self-drawn panel that shows text in a small mark-up
// language of its own: bold, italic, underline and strike-out runs,
// colours, line and paragraph breaks, absolute and relative positioning,
// column limits, remembered positions, clickable links, areas with a hover
// hint, and pictures from the program's resources. It word-wraps by pixel
// width (before the last fitting blank, or before any fitting code point
// above 10000, so Chinese and Japanese text breaks anywhere), computes the
// height its content needs and, with AutoSize, asks for that height.
//
// It does not use QTextDocument or rich-text labels: their wrapping rules
// and link areas differ from this language's. LayoutHTMLPanel is a pure
// engine (mark-up, width, properties, measurer and picture sizes in; draw
// operations, link and hint areas and the content height out); the widget
// caches its result per (mark-up, width, font, properties) and replays the
// draw operations on paint.
//
// Tag rules: tags compare exactly (case matters); an unknown tag, "</a>"
// without an open link and "</hint>" without an open hint are drawn as
// text; a tag with a bad number does nothing; a "<" without a closing ">"
// draws the rest as text and ends the pass. Every pass starts from the
// panel's font with no style.

#include "controls/QKLGraphicsHelpers.h"
#include "core/QKLColors.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tally {

struct THTMLPanelStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const THTMLPanelStyle&) const = default;
};

// Widths of text in a style of the panel's font, and the panel's line height.
class THTMLPanelMeasurer {
 public:
  virtual ~THTMLPanelMeasurer();
  virtual int TextWidth(std::string_view AText, const THTMLPanelStyle& AStyle) const = 0;
  // The text height of "Wg" in the panel's font.
  virtual int LineHeight() const = 0;
};

// Any style measures like the given text measurer (the tests' fixed pitch).
class THTMLPanelPlainMeasurer : public THTMLPanelMeasurer {
 public:
  explicit THTMLPanelPlainMeasurer(const TTextMeasurer& AMeasurer) : FMeasurer(AMeasurer) {}
  int TextWidth(std::string_view AText, const THTMLPanelStyle&) const override;
  int LineHeight() const override;

 private:
  const TTextMeasurer& FMeasurer;
};

// Measures with the font metrics of a font in each style.
class THTMLPanelFontMeasurer : public THTMLPanelMeasurer {
 public:
  explicit THTMLPanelFontMeasurer(const QFont& AFont);
  int TextWidth(std::string_view AText, const THTMLPanelStyle& AStyle) const override;
  int LineHeight() const override;
  static QFont StyledFont(const QFont& ABase, const THTMLPanelStyle& AStyle);

 private:
  const QFontMetrics& Metrics(const THTMLPanelStyle& AStyle) const;
  QFont FFont;
  mutable std::array<std::optional<QFontMetrics>, 16> FMetrics;
};

struct THTMLPanelProperties {
  int LineHeight = 0;         // added to the text height of "Wg"
  int ParagraphHeight = 10;   // extra space of "<p>"
  int ParagraphHeight2 = 10;  // extra space of "<p2>"
  TColor LinkColor = 0xFF0000;  // blue
  int Padding = 0;
  int PaddingTop = 0;
  int PaddingRight = 0;
  int PaddingBottom = 0;
  int PaddingLeft = 0;
  int StartX = 0;
  int StartY = 0;
  int EndX = 0;
  bool operator==(const THTMLPanelProperties&) const = default;
};

// A link's address or a hint's text with its rectangle (client
// coordinates; right and bottom exclusive).
struct THTMLPanelArea {
  std::string Text;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool Contains(int AX, int AY) const { return Left <= AX && AX < Right && Top <= AY && AY < Bottom; }
};

struct THTMLPanelDrawOp {
  enum TKind { hdoText, hdoPicture };
  TKind Kind = hdoText;
  int X = 0;  // top-left corner
  int Y = 0;
  std::string Text;  // the text, or the picture's name
  THTMLPanelStyle Style;
  TColor Color = clDefault;
};

struct THTMLPanelLayout {
  std::vector<THTMLPanelDrawOp> Ops;
  std::vector<THTMLPanelArea> Links;
  std::vector<THTMLPanelArea> Hints;
  int ContentHeight = 0;
  bool ShowHint = false;  // a hint area was closed
};

// The size of the named picture, or an empty size when there is none.
using THTMLPanelPictureSizeFunc = std::function<QSize(const std::string& AName)>;

// One pass over AHTML for a panel AWidth pixels wide.
THTMLPanelLayout LayoutHTMLPanel(std::string_view AHTML, int AWidth, const THTMLPanelProperties& AProps,
                                 const THTMLPanelMeasurer& AMeasurer, const THTMLPanelPictureSizeFunc& APictureSize);

// CR LF to "<p>" (ALineBreaks), then bare web addresses with a path,
// preceded by a blank, to links showing themselves (ALinks).
std::string ApplyAutoMarkup(std::string_view AText, bool ALinks, bool ALineBreaks);

// The address a click on a link opens: one that carries a scheme
// ("https://...", "mailto:...") as it is; "es." and "fr." and "www." get
// "http://"; anything else "http://www.". AAppendix is added when
// AAppendixForURLPart is not empty and occurs in the address, letter case
// ignored.
std::string ResolveHTMLPanelURL(std::string_view AAddress, std::string_view AAppendix,
                                std::string_view AAppendixForURLPart);

class THTMLPanel : public QWidget {
 public:
  static constexpr int kDefaultWidth = 250;
  static constexpr int kDefaultHeight = 50;

  explicit THTMLPanel(QWidget* AParent = nullptr);
  ~THTMLPanel() override;

  const std::string& HTML() const { return FHTML; }
  // Passes the value through ApplyAutoMarkup when AutoCreateLinks or
  // AutoCreateLineBreaks is on, stores it and repaints.
  void SetHTML(std::string_view AValue);

  const THTMLPanelProperties& Properties() const { return FProps; }
  void SetProperties(const THTMLPanelProperties& AValue);
  int LineHeight() const { return FProps.LineHeight; }
  void SetLineHeight(int AValue);
  int ParagraphHeight() const { return FProps.ParagraphHeight; }
  void SetParagraphHeight(int AValue);
  int ParagraphHeight2() const { return FProps.ParagraphHeight2; }
  void SetParagraphHeight2(int AValue);
  TColor LinkColor() const { return FProps.LinkColor; }
  void SetLinkColor(TColor AValue);
  int Padding() const { return FProps.Padding; }
  void SetPadding(int AValue);
  void SetPaddingTop(int AValue);
  void SetPaddingRight(int AValue);
  void SetPaddingBottom(int AValue);
  void SetPaddingLeft(int AValue);
  void SetStartX(int AValue);
  void SetStartY(int AValue);
  void SetEndX(int AValue);
  // clNone (the start value): pictures are drawn as they are.
  TColor TransparentColorBitmapRes() const { return FTransparentColor; }
  void SetTransparentColorBitmapRes(TColor AValue);
  bool AutoCreateLinks() const { return FAutoCreateLinks; }
  void SetAutoCreateLinks(bool AValue) { FAutoCreateLinks = AValue; }
  bool AutoCreateLineBreaks() const { return FAutoCreateLineBreaks; }
  void SetAutoCreateLineBreaks(bool AValue) { FAutoCreateLineBreaks = AValue; }
  const std::string& URLAppendix() const { return FURLAppendix; }
  void SetURLAppendix(std::string_view AValue) { FURLAppendix = std::string(AValue); }
  const std::string& URLAppendixForURLPart() const { return FURLAppendixForURLPart; }
  void SetURLAppendixForURLPart(std::string_view AValue) { FURLAppendixForURLPart = std::string(AValue); }
  // False at first: the height is left to the layout; true: the panel asks
  // for its content height.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);

  // The height the content needs at the current width (lays out when the
  // cached layout is stale).
  int ContentHeight() const;
  // The layout at the current width (cached).
  const THTMLPanelLayout& Layout() const;
  // The hint text at a point (the last containing area wins), or empty.
  std::string HintAt(QPoint APos) const;
  // The address of the first link at a point, or empty.
  std::string LinkAt(QPoint APos) const;

  // Where "<img=" pictures come from: the program's resources (":/" + name
  // as raw data, else ":/" + name + ".bmp" as a bitmap) unless replaced.
  // The transparent colour applies to bitmaps only. Replacing it forgets
  // the pictures already loaded.
  void SetPictureSource(std::function<QImage(const std::string& AName)> ASource);

  // Opens a resolved address; QDesktopServices::openUrl unless replaced.
  std::function<void(const std::string& AURL)> URLOpener;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int AWidth) const override;
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  const THTMLPanelLayout& LayoutFor(int AWidth) const;
  void Changed();
  QSize PictureSize(const std::string& AName) const;
  const QImage* Picture(const std::string& AName) const;

  std::string FHTML;
  THTMLPanelProperties FProps;
  TColor FTransparentColor = clNone;
  bool FAutoCreateLinks = false;
  bool FAutoCreateLineBreaks = false;
  std::string FURLAppendix;
  std::string FURLAppendixForURLPart;
  bool FAutoSize = false;

  // The cached layout and the width and font it was made for.
  mutable std::optional<THTMLPanelLayout> FLayout;
  mutable int FLayoutWidth = -1;
  mutable QFont FLayoutFont;
  // The last height-for-width answer for another width (-1: none).
  mutable int FHeightForWidthWidth = -1;
  mutable int FHeightForWidthHeight = 0;
  std::function<QImage(const std::string& AName)> FPictureSource;
  // Pictures loaded from the resources (null image: not present).
  mutable std::map<std::string, QImage> FPictures;
};

}  // namespace tally
