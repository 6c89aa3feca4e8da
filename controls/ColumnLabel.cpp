/*
 * Draws a caption as a table of text, with line breaks making rows and tabs making cells.
 * SetCaption parses the text once into cells and a parallel array of flags. LayoutColumnLabel then
 * turns these into positioned items for both sizeHint and paintEvent, so measuring and drawing
 * share the same column positions. Nothing measured is cached: a changed font needs only
 * UpdateSize to renew the height, and the next paint computes the positions afresh.
 */
#include "controls/ColumnLabel.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace tally {

namespace {

constexpr std::string_view kClsMarker = "#CLS#";
constexpr std::string_view kLineProbe = "Wg";  // the text whose height is the line height
constexpr size_t kColorCodeLength = 7;        // "c" + six hexadecimal digits

}  // namespace

void ParseColumnLabelCaption(std::string_view ACaption, TStrArray2D& ACells, TBooleanArray2D& AClsFlags) {
  ACells.clear();
  AClsFlags.clear();
  SplitTextToStrArray2D(ACells, ACaption, "\r\n", "\t");
  // The flags take the same shape as the cells, row by row, so the same indices are valid in both.
  AClsFlags.resize(ACells.size());
  for (size_t r = 0; r < ACells.size(); ++r) {
    AClsFlags[r].assign(ACells[r].size(), false);
    for (size_t c = 0; c < ACells[r].size(); ++c) {
      std::string& cell = ACells[r][c];
      // Only a marker at the very start counts, and it is removed from the text: "#CLS#Total"
      // becomes "Total" with its flag set.
      if (cell.compare(0, kClsMarker.size(), kClsMarker) == 0) {
        AClsFlags[r][c] = true;
        cell.erase(0, kClsMarker.size());
      }
    }
  }
}

// Each column is as wide as its widest unflagged cell plus the gap, and starts where the widths
// before it end. Widths of 40, 25 and 60, gap included, give the positions 0, 40 and 65. A flagged
// cell is not measured, so a long heading can run on to the right without pushing the later
// columns away.
TIntArray ColumnLabelPositions(const TStrArray2D& ACells, const TBooleanArray2D& AClsFlags,
                               const TTextMeasurer& AMeasurer) {
  size_t columns = 0;
  for (const TStrArray& row : ACells) columns = std::max(columns, row.size());
  // Rows may differ in length; the longest sets the number of columns, and one holding only
  // flagged cells keeps width 0.
  TIntArray widths(columns, 0);
  for (size_t r = 0; r < ACells.size(); ++r) {
    for (size_t c = 0; c < ACells[r].size(); ++c) {
      const bool flagged = r < AClsFlags.size() && c < AClsFlags[r].size() && AClsFlags[r][c];
      if (flagged) continue;
      widths[c] = std::max(widths[c], AMeasurer.TextWidth(ACells[r][c]) + kColumnLabelGap);
    }
  }
  TIntArray positions(columns, 0);
  int sum = 0;
  for (size_t c = 0; c < columns; ++c) {
    positions[c] = sum;
    sum += widths[c];
  }
  return positions;
}

// Reads format codes from the front of a cell, up to the first blank. "\b\cFF0000 Total" splits
// into an empty part, "b" and "cFF0000", giving bold red "Total". A cell with no leading
// backslash, or with no blank after it, is kept whole. Once both are there, the text before the
// blank is dropped even if no part of it is a known code.
TColumnLabelCellStyle ColumnLabelCellStyle(std::string_view ACell) {
  TColumnLabelCellStyle style;
  style.Color = clBlack;
  style.Text = std::string(ACell);
  if (ACell.empty() || ACell.front() != '\\') return style;
  const size_t blank = ACell.find(' ');
  if (blank == std::string_view::npos) return style;
  const std::string_view codes = ACell.substr(0, blank);
  style.Text = std::string(ACell.substr(blank + 1));
  size_t start = 0;
  // The condition allows start to equal the size, where substr still validly returns an empty
  // part; the step past the end then stops the loop.
  while (start <= codes.size()) {
    size_t end = codes.find('\\', start);
    if (end == std::string_view::npos) end = codes.size();
    const std::string_view part = codes.substr(start, end - start);
    if (part == "b") {
      style.Bold = true;
    } else if (part.size() == kColorCodeLength && part.front() == 'c') {
      // A part of the right length whose digits are not a colour falls back to black.
      style.Color = HexToColorDef(part.substr(1), clBlack);
    }
    start = end + 1;
  }
  return style;
}

std::vector<TColumnLabelDrawItem> LayoutColumnLabel(const TStrArray2D& ACells, const TBooleanArray2D& AClsFlags,
                                                    int AFixedColumnWidth, bool AFormattingEnabled,
                                                    const TTextMeasurer& AMeasurer) {
  std::vector<TColumnLabelDrawItem> items;
  const int lineHeight = AMeasurer.TextHeight(kLineProbe);
  TIntArray positions;
  // With a fixed width the positions stay empty, so the branches below must test for that width
  // before they index the array.
  if (AFixedColumnWidth <= 0) positions = ColumnLabelPositions(ACells, AClsFlags, AMeasurer);
  for (size_t r = 0; r < ACells.size(); ++r) {
    for (size_t c = 0; c < ACells[r].size(); ++c) {
      TColumnLabelDrawItem item;
      item.Y = static_cast<int>(r) * lineHeight;
      if (c == 0)
        item.X = 0;
      else if (AFixedColumnWidth > 0)
        item.X = static_cast<int>(c) * AFixedColumnWidth;
      else
        item.X = positions[c];
      if (AFormattingEnabled) {
        item.Style = ColumnLabelCellStyle(ACells[r][c]);
      } else {
        item.Style.Text = ACells[r][c];
      }
      items.push_back(std::move(item));
    }
  }
  return items;
}

int ColumnLabelPreferredHeight(size_t ARowCount, const TTextMeasurer& AMeasurer) {
  if (ARowCount == 0) return kColumnLabelEmptyHeight;
  return AMeasurer.TextHeight(kLineProbe) * static_cast<int>(ARowCount);
}

// setFixedHeight sets both the minimum and the maximum height, so switching AutoSize off has to
// release both before the widget can be resized vertically again.
void ApplyLabelAutoHeight(QWidget& AWidget, bool AAutoSize, int AHeight) {
  if (AAutoSize) {
    AWidget.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    AWidget.setFixedHeight(AHeight);
  } else {
    AWidget.setMinimumHeight(0);
    AWidget.setMaximumHeight(QWIDGETSIZE_MAX);
    AWidget.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  AWidget.updateGeometry();
}

// ---------------------------------------------------------------------------

TColumnLabel::TColumnLabel(QWidget* AParent) : QWidget(AParent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  UpdateSize();
}

void TColumnLabel::SetCaption(std::string_view AValue) {
  FCaption = std::string(AValue);
  ParseColumnLabelCaption(FCaption, FCells, FClsFlags);
  UpdateSize();
  update();
}

void TColumnLabel::SetFormattingEnabled(bool AValue) {
  if (AValue == FFormattingEnabled) return;
  FFormattingEnabled = AValue;
  update();
}

void TColumnLabel::SetFixedColumnWidth(int AValue) {
  // Negative widths become 0, which means columns measured from their text.
  AValue = std::max(0, AValue);
  if (AValue == FFixedColumnWidth) return;
  FFixedColumnWidth = AValue;
  // Column width affects only the width hint, so the fixed height needs no update here.
  updateGeometry();
  update();
}

void TColumnLabel::SetAutoSize(bool AValue) {
  if (AValue == FAutoSize) return;
  FAutoSize = AValue;
  UpdateSize();
}

void TColumnLabel::UpdateSize() {
  ApplyLabelAutoHeight(*this, FAutoSize, sizeHint().height());
}

QSize TColumnLabel::sizeHint() const {
  const TFontMetricsMeasurer measurer(font());
  int width = 0;
  for (const TColumnLabelDrawItem& item :
       LayoutColumnLabel(FCells, FClsFlags, FFixedColumnWidth, false, measurer))
    width = std::max(width, item.X + measurer.TextWidth(item.Style.Text));
  return {width, ColumnLabelPreferredHeight(FCells.size(), measurer)};
}

// The zero width lets a layout make the label narrower than its text, while the height for all
// rows is kept.
QSize TColumnLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void TColumnLabel::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  // The row height comes from the font, so a fixed height set for the old font would no longer
  // fit.
  if (AEvent->type() == QEvent::FontChange) UpdateSize();
}

void TColumnLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TFontMetricsMeasurer measurer(font());
  const int lineHeight = measurer.TextHeight(kLineProbe);
  for (const TColumnLabelDrawItem& item :
       LayoutColumnLabel(FCells, FClsFlags, FFixedColumnWidth, FFormattingEnabled, measurer)) {
    // Starting from the widget's font for each cell keeps bold from carrying over to the next one.
    QFont cellFont = font();
    if (FFormattingEnabled) cellFont.setBold(item.Style.Bold);
    painter.setFont(cellFont);
    painter.setPen(ColorToQColor(item.Style.Color, palette()));
    // The cell may use all the space up to the right edge, not just its column. One that starts
    // beyond the edge gets width 0 instead of a negative width.
    painter.drawText(QRect(item.X, item.Y, std::max(0, width() - item.X), lineHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(item.Style.Text));
  }
}

}  // namespace tally
