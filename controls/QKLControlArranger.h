#pragma once
// TControlArranger lays out controls created at run time from top to
// bottom in rows, by setting their geometry directly (Qt has no layout that
// works this way, and the pages built with it rely on the exact numbers):
// it keeps a current position and the size of the last placement, advances
// by fixed gaps, centres a row's controls on the tallest, continues a row
// to the right, fits button widths to their captions and stretches a
// control to its parent's width. It owns nothing but its measurer; the
// controls stay with their parents.
//
// The module also chooses an installed monospace font and the font size
// that matches a pixel height.

#include "controls/QKLGraphicsHelpers.h"
#include "core/QKLBasic.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace tally {

class TControlArranger {
 public:
  // Measures captions in the application's default font.
  TControlArranger();
  // Measures captions with AMeasurer (tests pass the fixed-pitch one).
  explicit TControlArranger(std::unique_ptr<TTextMeasurer> AMeasurer);
  ~TControlArranger();

  int StartLeft = 0;        // where Reset and ResetLeft return to
  int StartTop = 0;         // where Reset returns to
  int CurrentLeft = 0;      // left of the next placement in the row
  int CurrentTop = 0;       // top of the current row
  int RowSpacing = 7;       // between two rows
  int ColumnSpacing = 7;    // between two controls of a row
  int SectionSpacing = 18;  // added by AddSpace
  int MinControlWidth = 75; // FitControlWidth's minimum
  int CaptionPadding = 13;  // FitControlWidth's space on each side of a caption
  int LastWidth = 0;        // last control's width; after a row, the left that follows it
  int LastHeight = 0;       // last control's or row's height; 0: nothing since the reset

  void SetStart(int ALeft, int ATop);
  void Reset();
  void ResetLeft();
  void SetCurrent(int ALeft, int ATop);
  // CurrentTop + LastHeight + RowSpacing: the top the next row gets.
  int GetBottom() const;

  void AddSpace();
  void AddHalfSpace();
  void AddThirdSpace();

  // A new row holding AC.
  void PlaceControl(QWidget* AC);
  // One row per given control, in order; nullptr entries are skipped.
  void PlaceControls(QWidget* AC1, QWidget* AC2 = nullptr, QWidget* AC3 = nullptr,
                     QWidget* AC4 = nullptr, QWidget* AC5 = nullptr, QWidget* AC6 = nullptr,
                     QWidget* AC7 = nullptr, QWidget* AC8 = nullptr, QWidget* AC9 = nullptr,
                     QWidget* AC10 = nullptr, QWidget* AC11 = nullptr);
  void FitAndPlaceControl(QWidget* AC);
  // A new row with the controls side by side, centred on the tallest.
  void PlaceRow(QWidget* AC1, QWidget* AC2, QWidget* AC3 = nullptr, QWidget* AC4 = nullptr,
                QWidget* AC5 = nullptr);
  void FitAndPlaceRow(QWidget* AC1, QWidget* AC2, QWidget* AC3 = nullptr,
                      QWidget* AC4 = nullptr, QWidget* AC5 = nullptr);
  // Continues the current row with AC to the right of the last placement.
  void PlaceControlRight(QWidget* AC);
  // Continues the current row with the controls, centred among themselves.
  void PlaceRowRight(QWidget* AC1, QWidget* AC2, QWidget* AC3 = nullptr,
                     QWidget* AC4 = nullptr, QWidget* AC5 = nullptr);
  // Fits the given controls and lines them up after the first given one,
  // which keeps its place; tops and the arranger's fields stay.
  void PlaceSideBySide(QWidget* AC1, QWidget* AC2 = nullptr, QWidget* AC3 = nullptr,
                       QWidget* AC4 = nullptr, QWidget* AC5 = nullptr);
  // FitControlWidth of the control helpers with MinControlWidth and
  // CaptionPadding.
  int FitControlWidth(QWidget* AC);
  // AC as wide as its parent (inside a scroll area: as its client area
  // without the vertical scroll bar); with AWithMargin it starts at
  // CurrentLeft and keeps the same margin on the right. Never negative.
  void StretchToParentWidth(QWidget* AC, bool AWithMargin);

  const TTextMeasurer& Measurer() const { return *measurer_; }

 private:
  void PlaceRowAt(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4, QWidget* AC5);
  std::unique_ptr<TTextMeasurer> measurer_;
};

// The eleven monospace families looked for, in this order.
const TStrArray& MonospaceFontCandidates();

// The first candidate installed (exact, case-sensitive name), else ADefault.
std::string GetMonospaceFontName(const std::string& ADefault, const TStrArray& AInstalledFamilies);
// The same over the system's font families (none without a GUI application).
std::string GetMonospaceFontName(const std::string& ADefault);

// Upper bound of FontSizeForTextHeight: a font that never gets high enough
// stops here instead of looping on.
inline constexpr int kMaxFontSizeForHeight = 1000;

// The smallest point size from 1 up at which AHeightAtSize(size) is at
// least APixelHeight; kMaxFontSizeForHeight when none is.
int FontSizeForTextHeight(const std::function<int(int)>& AHeightAtSize, int APixelHeight);
// The same for the text "Wg" in the font named AFontName.
int FontSizeForTextHeight(const std::string& AFontName, int APixelHeight);

}  // namespace tally
