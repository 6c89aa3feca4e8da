#pragma once
// TTabbedLabel: a row of texts shown as clickable tabs, with optional
// separator lines and tab outlines, the selected tab in bold. It is not a
// QTabBar: it has its own look and its own hit rule (a click selects the
// first tab whose right edge lies beyond the pointer), raises OnTabClick
// before TabIndex changes, and reacts to any mouse button.
//
// LayoutTabbedLabel computes the texts, lines and tab edges of one paint
// from two measurers (normal and bold), so the rules are tested without a
// display; TabbedLabelHitTest and TabbedLabelPreferredWidth complete it.

#include "controls/QKLGraphicsHelpers.h"
#include "core/QKLBasic.h"
#include "core/QKLColors.h"

#include <QLine>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace tally {

enum TTabbedLabelAlignment { tlaLeft, tlaRight, tlaCenter };

struct TTabbedLabelOptions {
  int TabIndex = -1;
  bool TabSelectedBold = true;
  int FixedTabWidth = 0;
  int TabSpacing = 15;
  bool TabSpacingSidewards = false;
  int TabStartPosition = 0;
  bool DrawTabBorders = true;
  bool DrawTabRects = false;
};

struct TTabbedLabelText {
  int X = 0;
  int Y = 0;
  std::string Text;
  bool Bold = false;
};

struct TTabbedLabelLayout {
  std::vector<TTabbedLabelText> Texts;
  std::vector<QLine> Lines;  // end points included in the line, drawn in TabBorderColor
  TIntArray TabEdges;        // x of each tab's right edge
  bool HandCursor = false;   // two or more tabs
};

// One paint of a AWidth x AHeight label. Lines run from their first point
// up to, not including, their second (as the classic line call does), and
// are given here with the end point already pulled in by one pixel.
TTabbedLabelLayout LayoutTabbedLabel(const TStrArray& ATabs, const TTabbedLabelOptions& AOptions, int AWidth,
                                     int AHeight, const TTextMeasurer& ANormal, const TTextMeasurer& ABold);

// The tab a press at AX selects: the first whose edge is beyond AX, or -1.
int TabbedLabelHitTest(const TIntArray& ATabEdges, int AX);

// TabStartPosition + tabs x FixedTabWidth, or TabStartPosition + text widths
// + tabs x 2 x TabSpacing, less one TabSpacing with TabSpacingSidewards.
int TabbedLabelPreferredWidth(const TStrArray& ATabs, const TTabbedLabelOptions& AOptions,
                              const TTextMeasurer& ANormal);
// Text height of "Wg" x 3 / 2.
int TabbedLabelPreferredHeight(const TTextMeasurer& ANormal);

class TTabbedLabel : public QWidget {
 public:
  static constexpr int kDefaultWidth = 250;
  static constexpr int kDefaultHeight = 25;

  explicit TTabbedLabel(QWidget* AParent = nullptr);

  const TStrArray& Tabs() const { return FTabs; }
  // Copies the list; a non-empty list selects tab 0; repaints.
  void SetTabs(const TStrArray& AValue);
  int TabCount() const { return static_cast<int>(FTabs.size()); }
  int TabIndex() const { return FOptions.TabIndex; }
  void SetTabIndex(int AValue);
  bool TabSelectedBold() const { return FOptions.TabSelectedBold; }
  void SetTabSelectedBold(bool AValue);
  int FixedTabWidth() const { return FOptions.FixedTabWidth; }
  void SetFixedTabWidth(int AValue);
  int TabSpacing() const { return FOptions.TabSpacing; }
  void SetTabSpacing(int AValue);
  bool TabSpacingSidewards() const { return FOptions.TabSpacingSidewards; }
  void SetTabSpacingSidewards(bool AValue);
  int TabStartPosition() const { return FOptions.TabStartPosition; }
  void SetTabStartPosition(int AValue);
  bool DrawTabBorders() const { return FOptions.DrawTabBorders; }
  void SetDrawTabBorders(bool AValue);
  bool DrawTabRects() const { return FOptions.DrawTabRects; }
  void SetDrawTabRects(bool AValue);
  // clDefault: the palette's button-shadow colour.
  TColor TabBorderColor() const { return FTabBorderColor; }
  void SetTabBorderColor(TColor AValue);
  // Stored only; the drawing does not use it.
  TTabbedLabelAlignment TabAlignment() const { return FTabAlignment; }
  void SetTabAlignment(TTabbedLabelAlignment AValue);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);

  // The edges recorded by the last paint (empty before the first).
  const TIntArray& TabEdges() const { return FTabEdges; }

  // A tab was clicked; TabIndex still holds the old tab.
  std::function<void(TTabbedLabel& ASender, int ATab)> OnTabClick;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  template <typename T>
  void SetOption(T& AField, T AValue, bool AResize);
  void UpdateSize();
  TTabbedLabelLayout Layout() const;

  TStrArray FTabs;
  TTabbedLabelOptions FOptions;
  TColor FTabBorderColor = clDefault;
  TTabbedLabelAlignment FTabAlignment = tlaLeft;
  bool FAutoSize = false;
  TIntArray FTabEdges;
};

}  // namespace tally
