/*
 * Lays out, paints and hit-tests a row of clickable texts. LayoutTabbedLabel walks the tabs from
 * left to right with one running x and yields texts, lines and right edges; paintEvent draws that
 * result and keeps the edges in FTabEdges. A mouse press looks its position up in those edges,
 * calls OnTabClick and only then stores the new index. The setters go through SetOption or
 * UpdateSize, so a changed value leads to a repaint and, where asked for, a new size.
 */
#include "controls/TabbedLabel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tally {

namespace {

// A capital and a letter with a descender give one line height for the whole row, whatever the
// tabs contain.
constexpr std::string_view kLineProbe = "Wg";

// A line from (x1, y1) up to, not including, (x2, y2); horizontal or
// vertical only. Nothing when the two points are equal.
void AddLine(std::vector<QLine>& ALines, int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  // The end moves one pixel back toward the start, whichever way the line runs: 0 to 55 ends at
  // 54, and 55 to 0 ends at 1.
  if (y1 == y2)
    x2 += x2 > x1 ? -1 : 1;
  else
    y2 += y2 > y1 ? -1 : 1;
  ALines.emplace_back(x1, y1, x2, y2);
}

}  // namespace

TTabbedLabelLayout LayoutTabbedLabel(const TStrArray& ATabs, const TTabbedLabelOptions& AOptions, int AWidth,
                                     int AHeight, const TTextMeasurer& ANormal, const TTextMeasurer& ABold) {
  TTabbedLabelLayout layout;
  const int y = (AHeight - ANormal.TextHeight(kLineProbe)) / 2;
  int x = AOptions.TabStartPosition;
  layout.HandCursor = ATabs.size() >= 2;
  if (AOptions.DrawTabRects && AOptions.TabStartPosition > 0)
    AddLine(layout.Lines, 0, AHeight - 1, AOptions.TabStartPosition, AHeight - 1);
  const int fixed = AOptions.FixedTabWidth;
  for (size_t k = 0; k < ATabs.size(); ++k) {
    const int i = static_cast<int>(k);
    // The tab's left edge, kept because x moves on to the text and then to the right edge.
    const int start = x;
    const int textWidth = ANormal.TextWidth(ATabs[k]);
    if (fixed > 0) {
      // Centres the text in its slot: with a fixed width of 80, a 50 pixel text in tab 1 starts at
      // 80 + 15 = 95, and the tab ends at 160.
      x = i * fixed + (fixed - textWidth) / 2;
    } else if (i > 0 || AOptions.TabSpacingSidewards) {
      // The first tab gets this left gap only with TabSpacingSidewards. With spacing 15, start 0
      // and texts of 40 and 60 pixels, the texts start at 0 and 70 and the edges are 55 and 145;
      // sidewards they start at 15 and 85, with edges 70 and 160.
      x += AOptions.TabSpacing;
    }
    TTabbedLabelText text{x, y, ATabs[k], false};
    if (i == AOptions.TabIndex && AOptions.TabSelectedBold) {
      text.Bold = true;
      // Bold text is wider, so it moves left by half the difference to stay centred: 56 against 50
      // pixels moves it by 3. x itself keeps the normal width, so selecting a tab never shifts its
      // neighbours.
      text.X = std::max(0, x - (ABold.TextWidth(ATabs[k]) - textWidth) / 2);
    }
    layout.Texts.push_back(std::move(text));
    if (fixed > 0)
      x = (i + 1) * fixed;
    else
      x += textWidth + AOptions.TabSpacing;
    const bool last = k + 1 == ATabs.size();
    // Without outlines the borders are mere separators, so the last tab gets none. With outlines
    // each tab closes on its right, and the first also on its left.
    if (AOptions.DrawTabBorders && (AOptions.DrawTabRects || !last)) {
      AddLine(layout.Lines, x, 0, x, AHeight);
      if (i == 0 && AOptions.DrawTabRects) AddLine(layout.Lines, start, 0, start, AHeight);
    }
    if (AOptions.DrawTabRects) {
      AddLine(layout.Lines, start, 0, x, 0);
      // The selected tab has no bottom line, so it looks open toward whatever lies below.
      if (i != AOptions.TabIndex) AddLine(layout.Lines, start, AHeight - 1, x, AHeight - 1);
    }
    layout.TabEdges.push_back(x);
  }
  // Carries the bottom line on from the last tab to the label's right side.
  if (AOptions.DrawTabRects) AddLine(layout.Lines, x, AHeight - 1, AWidth, AHeight - 1);
  return layout;
}

int TabbedLabelHitTest(const TIntArray& ATabEdges, int AX) {
  // An edge belongs to the next tab: with edges 55 and 145, x = 54 gives tab 0, 55 gives tab 1 and
  // 145 gives -1. A position left of the first tab also gives tab 0.
  for (size_t k = 0; k < ATabEdges.size(); ++k)
    if (ATabEdges[k] > AX) return static_cast<int>(k);
  return -1;
}

int TabbedLabelPreferredWidth(const TStrArray& ATabs, const TTabbedLabelOptions& AOptions,
                              const TTextMeasurer& ANormal) {
  const int count = static_cast<int>(ATabs.size());
  if (AOptions.FixedTabWidth > 0) return AOptions.TabStartPosition + count * AOptions.FixedTabWidth;
  int width = AOptions.TabStartPosition;
  for (const std::string& tab : ATabs) width += ANormal.TextWidth(tab);
  width += count * 2 * AOptions.TabSpacing;
  if (AOptions.TabSpacingSidewards) width -= AOptions.TabSpacing;
  return width;
}

// Multiplying before dividing keeps the half: a height of 17 gives 51 / 2 = 25.
int TabbedLabelPreferredHeight(const TTextMeasurer& ANormal) { return ANormal.TextHeight(kLineProbe) * 3 / 2; }

// ---------------------------------------------------------------------------

TTabbedLabel::TTabbedLabel(QWidget* AParent) : QWidget(AParent) {
  resize(kDefaultWidth, kDefaultHeight);
  setCursor(Qt::ArrowCursor);
}

template <typename T>
void TTabbedLabel::SetOption(T& AField, T AValue, bool AResize) {
  if (AField == AValue) return;
  // The value must be stored before UpdateSize, whose size hint reads the options.
  AField = AValue;
  if (AResize) UpdateSize();
  update();
}

void TTabbedLabel::SetTabs(const TStrArray& AValue) {
  FTabs = AValue;
  // Set directly, so OnTabClick is not raised. An empty list leaves the index as it was.
  if (!FTabs.empty()) FOptions.TabIndex = 0;
  setCursor(FTabs.size() >= 2 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  UpdateSize();
  update();
}

// Preferred sizes are measured without the bold font, so changing the selected tab or its boldness
// needs a repaint but no new size.
void TTabbedLabel::SetTabIndex(int AValue) { SetOption(FOptions.TabIndex, AValue, false); }
void TTabbedLabel::SetTabSelectedBold(bool AValue) { SetOption(FOptions.TabSelectedBold, AValue, false); }
void TTabbedLabel::SetFixedTabWidth(int AValue) { SetOption(FOptions.FixedTabWidth, AValue, true); }
void TTabbedLabel::SetTabSpacing(int AValue) { SetOption(FOptions.TabSpacing, AValue, true); }
void TTabbedLabel::SetTabSpacingSidewards(bool AValue) { SetOption(FOptions.TabSpacingSidewards, AValue, true); }
void TTabbedLabel::SetTabStartPosition(int AValue) { SetOption(FOptions.TabStartPosition, AValue, false); }
void TTabbedLabel::SetDrawTabBorders(bool AValue) { SetOption(FOptions.DrawTabBorders, AValue, false); }
void TTabbedLabel::SetDrawTabRects(bool AValue) { SetOption(FOptions.DrawTabRects, AValue, false); }
void TTabbedLabel::SetTabBorderColor(TColor AValue) { SetOption(FTabBorderColor, AValue, false); }
void TTabbedLabel::SetTabAlignment(TTabbedLabelAlignment AValue) { SetOption(FTabAlignment, AValue, false); }

void TTabbedLabel::SetAutoSize(bool AValue) {
  if (AValue == FAutoSize) return;
  FAutoSize = AValue;
  UpdateSize();
}

void TTabbedLabel::UpdateSize() {
  // Tells a parent layout about the new hint even when AutoSize is off; the label resizes itself
  // only when it is on.
  updateGeometry();
  if (FAutoSize) resize(sizeHint());
}

QSize TTabbedLabel::sizeHint() const {
  const TFontMetricsMeasurer normal(font());
  return {TabbedLabelPreferredWidth(FTabs, FOptions, normal), TabbedLabelPreferredHeight(normal)};
}

TTabbedLabelLayout TTabbedLabel::Layout() const {
  QFont bold = font();
  bold.setBold(true);
  return LayoutTabbedLabel(FTabs, FOptions, width(), height(), TFontMetricsMeasurer(font()),
                           TFontMetricsMeasurer(bold));
}

void TTabbedLabel::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  // Other text widths and heights follow from a new font, so the preferred size changes with it.
  if (AEvent->type() == QEvent::FontChange) UpdateSize();
}

void TTabbedLabel::paintEvent(QPaintEvent*) {
  const TTabbedLabelLayout layout = Layout();
  // Presses are tested against these edges, so a click matches what is on the screen.
  FTabEdges = layout.TabEdges;
  QPainter painter(this);
  QFont normal = font();
  normal.setBold(false);
  QFont bold = font();
  bold.setBold(true);
  const int lineHeight = TFontMetricsMeasurer(font()).TextHeight(kLineProbe);
  for (const TTabbedLabelText& text : layout.Texts) {
    painter.setFont(text.Bold ? bold : normal);
    // The width stays at least 1 for a text that starts beyond the right side.
    painter.drawText(QRect(text.X, text.Y, std::max(1, width() - text.X), lineHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(text.Text));
  }
  const QColor lineColor = FTabBorderColor == clDefault ? palette().color(QPalette::Dark)
                                                        : ColorToQColor(FTabBorderColor, palette());
  // Width 0 is Qt's cosmetic pen, one pixel wide under any scaling.
  painter.setPen(QPen(lineColor, 0));
  for (const QLine& line : layout.Lines) painter.drawLine(line);
}

void TTabbedLabel::mousePressEvent(QMouseEvent* AEvent) {
  QWidget::mousePressEvent(AEvent);
  // The edges of the last paint; a label clicked before it ever painted
  // lays out now.
  const TIntArray edges = FTabEdges.empty() ? Layout().TabEdges : FTabEdges;
  const int tab = TabbedLabelHitTest(edges, AEvent->position().toPoint().x());
  if (tab < 0) return;
  if (OnTabClick) OnTabClick(*this, tab);
  // Written after the handler returns, so the clicked tab replaces any index the handler has set.
  // Clicking the selected tab raises OnTabClick as well.
  FOptions.TabIndex = tab;
  update();
}

}  // namespace tally
