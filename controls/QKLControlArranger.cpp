/*
 * Places widgets by moving a cursor, CurrentLeft and CurrentTop, and remembering the size of the
 * last placement. Downward placements first step past LastHeight, and rightward ones past
 * LastWidth, so the order of calls decides the layout. Widths must be final before placing, which
 * is why the Fit variants measure first. The font functions at the end are independent of the
 * cursor: one group picks a family by preference, the other searches for a point size by
 * measuring.
 */
#include "controls/QKLControlArranger.h"

#include "controls/QKLControlHelpers.h"

#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace tally {

namespace {

// The text whose height FontSizeForTextHeight matches.
constexpr char kHeightProbe[] = "Wg";

}  // namespace

TControlArranger::TControlArranger() : measurer_(std::make_unique<TFontMetricsMeasurer>()) {}

// A null measurer is replaced by the default one, so the dereferences of measurer_ elsewhere
// always have an object.
TControlArranger::TControlArranger(std::unique_ptr<TTextMeasurer> AMeasurer)
    : measurer_(AMeasurer ? std::move(AMeasurer) : std::make_unique<TFontMetricsMeasurer>()) {}

TControlArranger::~TControlArranger() = default;

// Only the start point changes here; the cursor moves there on the next Reset.
void TControlArranger::SetStart(int ALeft, int ATop) {
  StartLeft = ALeft;
  StartTop = ATop;
  LastHeight = 0;
  LastWidth = 0;
}

void TControlArranger::Reset() {
  CurrentLeft = StartLeft;
  CurrentTop = StartTop;
  LastHeight = 0;
  LastWidth = 0;
}

// LastHeight is kept, so the next downward placement still clears the row just finished.
void TControlArranger::ResetLeft() {
  CurrentLeft = StartLeft;
  LastWidth = 0;
}

void TControlArranger::SetCurrent(int ALeft, int ATop) {
  CurrentLeft = ALeft;
  CurrentTop = ATop;
  LastHeight = 0;
  LastWidth = 0;
}

int TControlArranger::GetBottom() const { return CurrentTop + LastHeight + RowSpacing; }

// LastHeight stays as it is, so this gap adds to the normal one: 18 + 7 gives 25 pixels between
// two rows.
void TControlArranger::AddSpace() { CurrentTop += SectionSpacing; }
void TControlArranger::AddHalfSpace() { CurrentTop += SectionSpacing / 2; }
void TControlArranger::AddThirdSpace() { CurrentTop += SectionSpacing / 3; }

void TControlArranger::PlaceControl(QWidget* AC) {
  if (!AC) return;
  // A zero LastHeight means nothing stands above, so the first control sits exactly at CurrentTop.
  // With top 10, height 25 and spacing 7, the second control lands at 42.
  if (LastHeight > 0) CurrentTop += LastHeight + RowSpacing;
  AC->move(CurrentLeft, CurrentTop);
  LastHeight = AC->height();
  LastWidth = AC->width();
}

void TControlArranger::PlaceControls(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4,
                                     QWidget* AC5, QWidget* AC6, QWidget* AC7, QWidget* AC8,
                                     QWidget* AC9, QWidget* AC10, QWidget* AC11) {
  for (QWidget* control : {AC1, AC2, AC3, AC4, AC5, AC6, AC7, AC8, AC9, AC10, AC11}) {
    if (control) PlaceControl(control);
  }
}

void TControlArranger::FitAndPlaceControl(QWidget* AC) {
  FitControlWidth(AC);
  PlaceControl(AC);
}

void TControlArranger::PlaceRowAt(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4,
                                  QWidget* AC5) {
  const int height = MaxControlHeight(AC1, AC2, AC3, AC4, AC5);
  int x = CurrentLeft;
  for (QWidget* control : {AC1, AC2, AC3, AC4, AC5}) {
    if (!control) continue;
    // In a row 25 high, a control 15 high moves down by 5.
    control->move(x, CurrentTop + (height - control->height()) / 2);
    x += control->width() + ColumnSpacing;
  }
  LastHeight = height;
  LastWidth = x;
}

void TControlArranger::PlaceRow(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4,
                                QWidget* AC5) {
  if (LastHeight > 0) CurrentTop += LastHeight + RowSpacing;
  PlaceRowAt(AC1, AC2, AC3, AC4, AC5);
}

void TControlArranger::FitAndPlaceRow(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4,
                                      QWidget* AC5) {
  // Fitting runs over the whole row first, because each control's left depends on the widths
  // before it.
  for (QWidget* control : {AC1, AC2, AC3, AC4, AC5}) {
    if (control) FitControlWidth(control);
  }
  PlaceRow(AC1, AC2, AC3, AC4, AC5);
}

void TControlArranger::PlaceControlRight(QWidget* AC) {
  if (!AC) return;
  // CurrentLeft stays at the new control afterwards; call ResetLeft before a row that should begin
  // at StartLeft again.
  if (LastWidth > 0) CurrentLeft += LastWidth + ColumnSpacing;
  AC->move(CurrentLeft, CurrentTop);
  LastHeight = AC->height();
  LastWidth = AC->width();
}

void TControlArranger::PlaceRowRight(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4,
                                     QWidget* AC5) {
  if (LastWidth > 0) CurrentLeft += LastWidth + ColumnSpacing;
  PlaceRowAt(AC1, AC2, AC3, AC4, AC5);
}

void TControlArranger::PlaceSideBySide(QWidget* AC1, QWidget* AC2, QWidget* AC3, QWidget* AC4,
                                       QWidget* AC5) {
  bool started = false;
  int x = 0;
  for (QWidget* control : {AC1, AC2, AC3, AC4, AC5}) {
    if (!control) continue;
    FitControlWidth(control);
    if (!started) {
      x = control->x();
      started = true;
    } else {
      control->move(x, control->y());
    }
    x += control->width() + ColumnSpacing;
  }
}

int TControlArranger::FitControlWidth(QWidget* AC) {
  // The qualifier selects the free function; the bare name would find this member.
  return tally::FitControlWidth(AC, *measurer_, MinControlWidth, CaptionPadding);
}

void TControlArranger::StretchToParentWidth(QWidget* AC, bool AWithMargin) {
  if (!AC || !AC->parentWidget()) return;
  QWidget* parent = AC->parentWidget();
  int width = parent->width();
  // Inside a scroll area the parent is the area's content widget, whose
  // parent is the viewport: use the viewport as if the bar were hidden.
  QWidget* viewport = parent->parentWidget();
  auto* area = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
  // The comparison rules out other children of a scroll area, such as a corner widget.
  if (area && area->viewport() == viewport) {
    width = viewport->width();
    QScrollBar* bar = area->verticalScrollBar();
    // Adding back a visible bar gives the same width whether or not it is showing: a viewport of
    // 380 and a bar of 16 give 396.
    if (bar && bar->isVisible()) width += bar->width();
    width = std::min(width, area->width());
  }
  int left = 0;
  if (AWithMargin) {
    left = CurrentLeft;
    width -= 2 * CurrentLeft;
  }
  AC->setGeometry(left, AC->y(), std::max(0, width), AC->height());
}

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

const TStrArray& MonospaceFontCandidates() {
  static const TStrArray kCandidates = {
      "Consolas",         "Lucida Console",      "Courier New",
      "Menlo",            "Andale Mono",         "Courier 10 Pitch",
      "Courier 10 Pitch BT", "Courier 10 Pitch BT Roman", "Liberation Mono",
      "FreeMono",         "Courier",
  };
  return kCandidates;
}

std::string GetMonospaceFontName(const std::string& ADefault,
                                 const TStrArray& AInstalledFamilies) {
  // Candidates form the outer loop, so their order decides and not that of the installed families.
  for (const std::string& candidate : MonospaceFontCandidates()) {
    if (std::find(AInstalledFamilies.begin(), AInstalledFamilies.end(), candidate) !=
        AInstalledFamilies.end()) {
      return candidate;
    }
  }
  return ADefault;
}

std::string GetMonospaceFontName(const std::string& ADefault) {
  TStrArray families;
  // QFontDatabase needs a GUI application; without one the list stays empty and ADefault is
  // returned.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    for (const QString& family : QFontDatabase::families()) families.push_back(family.toStdString());
  }
  return GetMonospaceFontName(ADefault, families);
}

int FontSizeForTextHeight(const std::function<int(int)>& AHeightAtSize, int APixelHeight) {
  // Sizes are tried upwards, so the first hit is the smallest. The upper bound itself is returned
  // without being measured.
  for (int size = 1; size < kMaxFontSizeForHeight; ++size) {
    if (AHeightAtSize(size) >= APixelHeight) return size;
  }
  return kMaxFontSizeForHeight;
}

int FontSizeForTextHeight(const std::string& AFontName, int APixelHeight) {
  QFont font(QString::fromStdString(AFontName));
  // The lambda changes the local font through a reference, which is valid because it is used only
  // during this call.
  return FontSizeForTextHeight(
      [&font](int ASize) {
        font.setPointSize(ASize);
        return TFontMetricsMeasurer(font).TextHeight(kHeightProbe);
      },
      APixelHeight);
}

}  // namespace tally
