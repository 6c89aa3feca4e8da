#pragma once
// TColumnLabel: a caption of lines and TAB-separated cells shown as a table
// with aligned columns. Rows break at CR LF, cells at TAB. A cell that begins
// with "#CLS#" does not widen its column (the marker is dropped), so a
// heading can run across the following columns. With FormattingEnabled a
// cell may begin with codes: "\b\cRRGGBB text" draws "text" bold and in the
// colour RRGGBB; the codes end at the first blank.
//
// The column positions and what each cell draws are computed by
// LayoutColumnLabel from a text measurer, so the rules are tested without a
// display. Column widths measure the stored cell text (codes included).

#include "controls/QKLGraphicsHelpers.h"
#include "core/QKLBasic.h"
#include "core/QKLColors.h"

#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

namespace tally {

// Rows of cells split from a caption, with the "#CLS#" flag of each cell
// (same shape as ACells); the marker is removed from flagged cells.
void ParseColumnLabelCaption(std::string_view ACaption, TStrArray2D& ACells, TBooleanArray2D& AClsFlags);

// The x position of every column for automatic widths: column c is as wide
// as its widest unflagged cell + kColumnLabelGap; positions are the running
// sums (column 0 at 0). A column with only flagged cells has width 0.
inline constexpr int kColumnLabelGap = 20;  // space after the widest cell of a column
TIntArray ColumnLabelPositions(const TStrArray2D& ACells, const TBooleanArray2D& AClsFlags,
                               const TTextMeasurer& AMeasurer);

// What one cell draws: its text, style and colour (clDefault: the control's
// font colour, as without formatting).
struct TColumnLabelCellStyle {
  std::string Text;
  bool Bold = false;
  TColor Color = clDefault;
};

// The style of a cell under FormattingEnabled: black and normal unless the
// cell begins with a backslash and holds a blank, in which case the part
// before the first blank is split at backslashes ("b" bold, "c" + six hex
// digits a colour, black when not hexadecimal) and the rest is drawn.
TColumnLabelCellStyle ColumnLabelCellStyle(std::string_view ACell);

struct TColumnLabelDrawItem {
  int X = 0;
  int Y = 0;
  TColumnLabelCellStyle Style;
};

// Every cell placed: row r at r * line height; cell 0 at x 0, cell c at
// c * AFixedColumnWidth when that is above 0, else at the column position.
std::vector<TColumnLabelDrawItem> LayoutColumnLabel(const TStrArray2D& ACells, const TBooleanArray2D& AClsFlags,
                                                    int AFixedColumnWidth, bool AFormattingEnabled,
                                                    const TTextMeasurer& AMeasurer);

// Line height x rows, or kColumnLabelEmptyHeight without rows.
inline constexpr int kColumnLabelEmptyHeight = 21;
int ColumnLabelPreferredHeight(size_t ARowCount, const TTextMeasurer& AMeasurer);

// The labels' AutoSize: with it the widget's height is fixed at AHeight,
// without it the height is left to the layout. Shared with TMultiLabel.
void ApplyLabelAutoHeight(QWidget& AWidget, bool AAutoSize, int AHeight);

class TColumnLabel : public QWidget {
 public:
  explicit TColumnLabel(QWidget* AParent = nullptr);

  const std::string& Caption() const { return FCaption; }
  // Parses the cells and repaints.
  void SetCaption(std::string_view AValue);
  bool FormattingEnabled() const { return FFormattingEnabled; }
  void SetFormattingEnabled(bool AValue);
  // 0: automatic column widths; negative values are taken as 0.
  int FixedColumnWidth() const { return FFixedColumnWidth; }
  void SetFixedColumnWidth(int AValue);
  // True from the constructor: the height follows the rows.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);

  const TStrArray2D& Cells() const { return FCells; }
  const TBooleanArray2D& ClsFlags() const { return FClsFlags; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  void UpdateSize();

  std::string FCaption;
  bool FFormattingEnabled = false;
  int FFixedColumnWidth = 0;
  bool FAutoSize = true;
  TStrArray2D FCells;
  TBooleanArray2D FClsFlags;
};

}  // namespace tally
