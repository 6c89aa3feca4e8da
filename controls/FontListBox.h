#pragma once
// TFontListBox: a self-drawn list in owner-data style for choosing a font.
// It holds no texts of its own: for every row it paints it asks its owner
// (OnData) for a font name, a text drawn in that font, a subtitle and font
// styles, and draws the row in that font. Single and multiple selection by
// mouse and keys, its own vertical scroll bar that scrolls by whole rows
// from a top index, and the wheel (3 rows a notch).
//
// It is written by hand rather than on QListView: a view whose rows differ
// in height measures every row before it shows one, which with thousands of
// fonts means thousands of font lookups. This list asks only for the rows
// it paints (and, once, for the rows at the end of the list that decide the
// scroll range), remembers each row's height once painted, and keeps the
// fonts and metrics of recently drawn families.
//
// Row heights are known only for rows that were painted or measured; a row
// never painted has height 0, which ItemAtY and MakeVisible take as such.

#include "controls/QKLFontManager.h"
#include "core/QKLColors.h"

#include <QFont>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class QScrollBar;

namespace tally {

class TFontListBox;

using TFontListBoxOnDataProc =
    std::function<void(TFontListBox& ASender, std::string& AFontName, std::string& ATextFont,
                       std::string& ATextSubTitle, TFontStyles& AFontStyles, int32_t AIndex)>;
using TFontListBoxSelectItemProc = std::function<void(TFontListBox& ASender, const std::string& AFontName)>;

struct TFontListBoxItemInfoRec {
  bool Selected = false;
  int32_t Height = 0;  // pixels; 0: not measured
  std::string Name;    // the last font name OnData gave
};
using TFontListBoxItemInfoRecArr = std::vector<TFontListBoxItemInfoRec>;

class TFontListBox : public QWidget {
 public:
  static constexpr int kDefaultSize = 100;
  static constexpr int kTextLeft = 8;          // x of every drawn line
  static constexpr int kWheelRows = 3;         // rows per wheel notch
  static constexpr int kFontCacheSize = 64;    // fonts and metrics kept
  static constexpr TColor kDefaultHighlight = 0xFFEBD7;
  static constexpr TColor kDefaultSubTitleColor = 0x808080;

  explicit TFontListBox(QWidget* AParent = nullptr);
  ~TFontListBox() override;

  int32_t Count() const { return count_; }
  // A new value is stored only while OwnerData is on; then the rows are
  // reset (ResetItems), the scroll range set again and the list repainted.
  void SetCount(int32_t ACount);
  bool OwnerData() const { return ownerData_; }
  void SetOwnerData(bool AValue) { ownerData_ = AValue; }
  bool ShowFont() const { return showFont_; }
  void SetShowFont(bool AValue);
  bool ShowSubTitle() const { return showSubTitle_; }
  void SetShowSubTitle(bool AValue);
  // 0: the control's own font size.
  int32_t FontSize() const { return fontSize_; }
  void SetFontSize(int32_t AValue);
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor AValue);
  // Empty: the control's own font name, taken at the next paint.
  const std::string& SubTitleFont() const { return subTitleFont_; }
  void SetSubTitleFont(const std::string& AValue);
  TColor SubTitleFontColor() const { return subTitleFontColor_; }
  void SetSubTitleFontColor(TColor AValue);
  int32_t SubTitleFontSize() const { return subTitleFontSize_; }
  void SetSubTitleFontSize(int32_t AValue);
  int32_t SpacingBetweenItems() const { return spacingBetween_; }
  void SetSpacingBetweenItems(int32_t AValue);
  int32_t SpacingInItems() const { return spacingIn_; }
  void SetSpacingInItems(int32_t AValue);
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor AValue);
  TColor HighlightColor() const { return highlightColor_; }
  // The selection colour becomes this colour on a white background, else
  // ShiftColor of the background.
  void SetHighlightColor(TColor AValue);
  // The colour selected rows are filled with.
  TColor SelectionColor() const { return selectionColor_; }
  int32_t ItemIndex() const { return itemIndex_; }
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool AValue) { multiSelect_ = AValue; }
  const std::string& InitialFontName() const { return initialFontName_; }
  void SetInitialFontName(const std::string& AValue) { initialFontName_ = AValue; }
  bool AllowDelKey() const { return allowDelKey_; }
  void SetAllowDelKey(bool AValue) { allowDelKey_ = AValue; }
  int32_t TopIndex() const { return topIndex_; }
  QScrollBar* ScrollBar() const { return scrollBar_; }
  const TFontListBoxItemInfoRecArr& Items() const { return items_; }
  bool Selected(int32_t AIndex) const;

  TFontListBoxOnDataProc OnData;
  TFontListBoxSelectItemProc OnSelectFont;
  // Raised first on every key press.
  std::function<void(TFontListBox& ASender, QKeyEvent* AEvent)> OnKeyDown;

  // Every row unselected, unmeasured and nameless; no current row.
  void ResetItems();
  void ClearSelection();
  void SelectAll();
  // Selects one row (clamped to the rows) and makes it current and visible.
  // Nothing with Count 0.
  void SelectIndex(int32_t AIndex, bool AClearOthers);
  void MoveSelection(bool AClearOthers, bool AUp);
  void MakeVisible(int32_t AIndex);
  // The row at client y by the stored heights from the top index, or -1.
  int32_t ItemAtY(int AY) const;
  // Takes the current row's name; raises OnSelectFont when it is a new one.
  void FireSelect();

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  struct TRowTexts {
    std::string FontName, TextFont, SubTitle;
    TFontStyles Styles = 0;
  };
  struct TCachedFont {
    QFont Font;
    int LineHeight = 0;  // height of "Wg"
    int Ascent = 0;
  };
  TRowTexts RowTexts(int32_t AIndex);
  const TCachedFont& CachedFont(const std::string& AName, int32_t ASize, TFontStyles AStyles);
  void ForgetHeights();
  void HeightsChanged();  // ForgetHeights, then repaint
  void MeasureEnd();
  void UpdateScrollRange();
  int ListHeight() const { return height(); }
  int ListWidth() const;

  QScrollBar* scrollBar_;
  int32_t count_ = 0;
  bool ownerData_ = false;
  bool showFont_ = true;
  bool showSubTitle_ = false;
  int32_t fontSize_ = 0;
  TColor fontColor_ = clBlack;
  std::string subTitleFont_;
  TColor subTitleFontColor_ = kDefaultSubTitleColor;
  int32_t subTitleFontSize_ = 0;
  int32_t spacingBetween_ = 8;
  int32_t spacingIn_ = 4;
  TColor backgroundColor_ = clWhite;
  TColor highlightColor_ = kDefaultHighlight;
  TColor selectionColor_ = kDefaultHighlight;
  int32_t itemIndex_ = -1;
  bool multiSelect_ = false;
  std::string initialFontName_;
  bool allowDelKey_ = false;
  TFontListBoxItemInfoRecArr items_;
  int32_t topIndex_ = 0;
  int32_t subTitleHeight_ = 0;
  int32_t fittingRows_ = 0;
  // Recently drawn fonts, most recent first.
  std::list<std::pair<std::string, TCachedFont>> fontCache_;
  std::unordered_map<std::string, std::list<std::pair<std::string, TCachedFont>>::iterator> fontIndex_;
};

// The lines of a row text cut at CR LF; an empty text has no line.
TStrArray SplitRowLines(const std::string& AText);

}  // namespace tally
