/*
 * Draws a list of fonts row by row from texts fetched through OnData, and handles its selection
 * and scrolling. Painting does more than draw: it stores each row's height and name, which mouse
 * hits, MakeVisible and FireSelect read later. A height of 0 means not measured, and fittingRows_
 * of 0 asks a later paint to measure the end of the list again. items_ holds exactly count_
 * records, so an index below count_ is valid in it. topIndex_ follows the scroll bar through its
 * valueChanged signal, except where the signals are blocked.
 */
#include "controls/FontListBox.h"

#include "controls/QKLGraphicsHelpers.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace tally {

namespace {

constexpr int kInitialPageStep = 3;
constexpr int kEndRowsFactor = 3;  // the end of the list is measured with 3 x SpacingBetweenItems a row

QColor Q(TColor AColor) { return ColorToQColor(AColor); }

// Stores a new value; false when it equals the stored one.
template <class T, class V>
bool Assign(T& AField, const V& AValue) {
  if (AField == AValue) return false;
  AField = AValue;
  return true;
}

}  // namespace

TStrArray SplitRowLines(const std::string& AText) {
  TStrArray lines;
  if (AText.empty()) return lines;
  size_t start = 0;
  for (;;) {
    // Each CR LF ends a line, so "a\r\nb" gives "a" and "b", and "a\r\n" gives "a" and an empty
    // line that still takes up height.
    const size_t end = AText.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(AText.substr(start));
      return lines;
    }
    lines.push_back(AText.substr(start, end - start));
    start = end + 2;
  }
}

TFontListBox::TFontListBox(QWidget* AParent) : QWidget(AParent), scrollBar_(new QScrollBar(Qt::Vertical, this)) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
  // list area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(kDefaultSize, kDefaultSize);
  scrollBar_->setRange(0, 0);
  scrollBar_->setPageStep(kInitialPageStep);
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  QObject::connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int AValue) {
    // While fittingRows_ is 0 the scroll range reaches up to count_, which is no row; the test
    // keeps topIndex_ off it.
    if (AValue < count_) {
      topIndex_ = AValue;
      update();
    }
  });
}

TFontListBox::~TFontListBox() = default;

int TFontListBox::ListWidth() const { return std::max(0, width() - scrollBar_->width()); }

bool TFontListBox::Selected(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < static_cast<int32_t>(items_.size()) && items_[static_cast<size_t>(AIndex)].Selected;
}

void TFontListBox::SetCount(int32_t ACount) {
  ACount = std::max(0, ACount);
  if (ACount == count_) return;
  if (ownerData_) count_ = ACount;
  ResetItems();
  UpdateScrollRange();
  if (count_ < scrollBar_->value()) scrollBar_->setValue(0);
  update();
}

void TFontListBox::UpdateScrollRange() {
  // A smaller range can clamp the bar's value; blocking the signal keeps that from changing
  // topIndex_, even in the middle of a paint. With 100 rows of which 12 fit, the range ends at 88.
  const QSignalBlocker block(scrollBar_);
  scrollBar_->setRange(0, std::max(0, count_ - fittingRows_));
}

void TFontListBox::ForgetHeights() {
  for (TFontListBoxItemInfoRec& item : items_) item.Height = 0;
  fittingRows_ = 0;
}

// The setters of values that change the rows' heights measure them again;
// the others only repaint.
void TFontListBox::HeightsChanged() {
  ForgetHeights();
  update();
}

void TFontListBox::SetShowFont(bool AValue) { if (Assign(showFont_, AValue)) HeightsChanged(); }
void TFontListBox::SetShowSubTitle(bool AValue) { if (Assign(showSubTitle_, AValue)) HeightsChanged(); }
void TFontListBox::SetFontSize(int32_t AValue) { if (Assign(fontSize_, AValue)) HeightsChanged(); }
void TFontListBox::SetSpacingBetweenItems(int32_t AValue) { if (Assign(spacingBetween_, AValue)) HeightsChanged(); }
void TFontListBox::SetSpacingInItems(int32_t AValue) { if (Assign(spacingIn_, AValue)) HeightsChanged(); }
void TFontListBox::SetFontColor(TColor AValue) { if (Assign(fontColor_, AValue)) update(); }
void TFontListBox::SetSubTitleFont(const std::string& AValue) { if (Assign(subTitleFont_, AValue)) update(); }
void TFontListBox::SetSubTitleFontColor(TColor AValue) { if (Assign(subTitleFontColor_, AValue)) update(); }

void TFontListBox::SetSubTitleFontSize(int32_t AValue) {
  if (!Assign(subTitleFontSize_, AValue)) return;
  // The old subtitle height no longer holds. At 0 it also holds back MeasureEnd until a paint has
  // found the new one.
  subTitleHeight_ = 0;
  HeightsChanged();
}

void TFontListBox::SetBackgroundColor(TColor AValue) {
  if (AValue == backgroundColor_) return;
  backgroundColor_ = AValue;
  // Runs the unchanged highlight through its setter, which derives the selection colour from the
  // new background and repaints.
  SetHighlightColor(highlightColor_);
}

void TFontListBox::SetHighlightColor(TColor AValue) {
  // There is no test for an equal value here, because SetBackgroundColor relies on this call
  // taking effect with the same highlight.
  highlightColor_ = AValue;
  selectionColor_ = backgroundColor_ == clWhite ? highlightColor_ : ShiftColor(backgroundColor_);
  update();
}

void TFontListBox::ResetItems() {
  // Does not repaint; SetCount does so after it. count_ must be set before this call, as it gives
  // the number of records.
  items_.assign(static_cast<size_t>(count_), TFontListBoxItemInfoRec{});
  itemIndex_ = -1;
  fittingRows_ = 0;
  subTitleHeight_ = 0;
  if (count_ < topIndex_) topIndex_ = 0;
}

void TFontListBox::ClearSelection() {
  for (TFontListBoxItemInfoRec& item : items_) item.Selected = false;
  update();
}

void TFontListBox::SelectAll() {
  for (TFontListBoxItemInfoRec& item : items_) item.Selected = true;
  update();
}

void TFontListBox::SelectIndex(int32_t AIndex, bool AClearOthers) {
  if (count_ <= 0) return;
  if (AClearOthers) ClearSelection();
  // Clamping lets MoveSelection step past either end: down from the last row stays there, and with
  // no current row (-1) both directions land on row 0.
  AIndex = std::clamp(AIndex, 0, count_ - 1);
  items_[static_cast<size_t>(AIndex)].Selected = true;
  itemIndex_ = AIndex;
  MakeVisible(AIndex);
  update();
}

void TFontListBox::MoveSelection(bool AClearOthers, bool AUp) {
  SelectIndex(AUp ? itemIndex_ - 1 : itemIndex_ + 1, AClearOthers);
}

void TFontListBox::MakeVisible(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= count_) return;
  if (AIndex >= topIndex_) {
    // Rows not painted yet have no height: below the top row they are not
    // known to fit.
    int sum = 0;
    bool known = true;
    for (int32_t i = topIndex_; i <= AIndex; ++i) {
      sum += items_[static_cast<size_t>(i)].Height;
      // The top row may be unmeasured, since it is in view anyway. With rows of 40 pixels, a list
      // of 100 and top row 5, row 6 fits (80) but row 7 does not (120), so the list scrolls to it.
      known = known && (items_[static_cast<size_t>(i)].Height > 0 || i == topIndex_);
    }
    if (known && sum <= ListHeight()) return;
  }
  // topIndex_ is set directly below, so the signal is not needed.
  const QSignalBlocker block(scrollBar_);
  scrollBar_->setValue(AIndex);
  // The scroll range ends where the last page starts, so the last rows show
  // as a full page.
  topIndex_ = std::min(AIndex, scrollBar_->maximum());
  update();
}

int32_t TFontListBox::ItemAtY(int AY) const {
  int sum = 0;
  for (int32_t i = topIndex_; i < count_; ++i) {
    sum += items_[static_cast<size_t>(i)].Height;
    // A row covers the pixels from its top up to, but not including, its bottom: with rows of 40
    // pixels, y 39 hits the first and y 40 the second. Unmeasured rows add nothing and cannot be
    // hit.
    if (sum > AY) return i;
    if (sum > ListHeight()) break;
  }
  return -1;
}

TFontListBox::TRowTexts TFontListBox::RowTexts(int32_t AIndex) {
  TRowTexts texts;
  // Without owner data or a handler the texts stay empty. The handler must not change Count:
  // callers hold a reference into items_ across this call, and SetCount refills that vector.
  if (ownerData_ && OnData) OnData(*this, texts.FontName, texts.TextFont, texts.SubTitle, texts.Styles, AIndex);
  return texts;
}

void TFontListBox::FireSelect() {
  if (itemIndex_ < 0 || itemIndex_ >= count_) return;
  TFontListBoxItemInfoRec& item = items_[static_cast<size_t>(itemIndex_)];
  // A row reached by the keys may not have been painted yet.
  if (item.Name.empty()) item.Name = RowTexts(itemIndex_).FontName;
  const std::string previous = initialFontName_;
  // Updated before the event, so a handler that reads InitialFontName gets the new name. Choosing
  // a row with the same name again raises nothing.
  initialFontName_ = item.Name;
  if (initialFontName_ != previous && OnSelectFont) OnSelectFont(*this, initialFontName_);
}

const TFontListBox::TCachedFont& TFontListBox::CachedFont(const std::string& AName, int32_t ASize,
                                                          TFontStyles AStyles) {
  // pointSize is -1 for a font set in pixels, hence the lower limit of 1.
  const int32_t size = ASize > 0 ? ASize : std::max(1, font().pointSize());
  // The separator keeps name and size apart; without it, "A1" at size 2 and "A" at size 12 would
  // give the same start of a key.
  const std::string key = AName + '\x1f' + std::to_string(size) + '\x1f' + std::to_string(AStyles);
  const auto found = fontIndex_.find(key);
  if (found != fontIndex_.end()) {
    // Moves the entry to the front as the most recent. splice keeps list iterators valid, so the
    // one stored in fontIndex_ needs no update.
    fontCache_.splice(fontCache_.begin(), fontCache_, found->second);
    return found->second->second;
  }
  TCachedFont cached;
  cached.Font = QFont(AName.empty() ? font().family() : QString::fromStdString(AName));
  cached.Font.setPointSize(size);
  cached.Font.setBold((AStyles & fsBold) != 0);
  cached.Font.setItalic((AStyles & fsItalic) != 0);
  cached.Font.setUnderline((AStyles & fsUnderline) != 0);
  cached.Font.setStrikeOut((AStyles & fsStrikeOut) != 0);
  const QFontMetrics metrics(cached.Font, this);
  cached.LineHeight = std::max(metrics.boundingRect(QStringLiteral("Wg")).height(), metrics.height());
  cached.Ascent = metrics.ascent();
  fontCache_.emplace_front(key, std::move(cached));
  fontIndex_[key] = fontCache_.begin();
  if (static_cast<int>(fontCache_.size()) > kFontCacheSize) {
    // The index entry goes first, because its key is read from the list node that is removed next.
    // A reference returned earlier ends with its node, so callers should not keep it across many
    // lookups.
    fontIndex_.erase(fontCache_.back().first);
    fontCache_.pop_back();
  }
  return fontCache_.front().second;
}

void TFontListBox::MeasureEnd() {
  int sum = 0;
  int32_t fitting = 0;
  for (int32_t i = count_ - 1; i >= 0; --i) {
    TFontListBoxItemInfoRec& item = items_[static_cast<size_t>(i)];
    if (item.Height == 0) {
      const TRowTexts texts = RowTexts(i);
      if (ownerData_ && OnData) item.Name = texts.FontName;
      const TCachedFont& cached = CachedFont(item.Name, fontSize_, texts.Styles);
      // An estimate that the next paint of the row replaces. With spacing 8, a subtitle of 16 and
      // one line of 20 it is 24 + 16 + 20 = 60; a list 300 pixels high then fits 5 rows, and 100
      // rows scroll up to 95.
      item.Height = kEndRowsFactor * spacingBetween_ + subTitleHeight_ +
                    static_cast<int32_t>(SplitRowLines(texts.TextFont).size()) * cached.LineHeight;
    }
    sum += item.Height;
    if (sum > ListHeight()) break;
    ++fitting;
  }
  fittingRows_ = fitting;
  UpdateScrollRange();
}

void TFontListBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (showSubTitle_ && subTitleFont_.empty()) subTitleFont_ = font().family().toStdString();
  // The subtitle height comes from rows already drawn, so the end is measured at a later paint
  // than the first one.
  if (fittingRows_ == 0 && subTitleHeight_ > 0 && count_ > 0) MeasureEnd();
  const int width = ListWidth();
  const int height = ListHeight();
  painter.fillRect(0, 0, width, height, Q(backgroundColor_));
  painter.setBackgroundMode(Qt::TransparentMode);
  int y = 0;
  for (int32_t i = topIndex_; i < count_; ++i) {
    TFontListBoxItemInfoRec& item = items_[static_cast<size_t>(i)];
    const int rowTop = y;
    // The height of an unmeasured row is known only after its texts are drawn, so its fill runs to
    // the bottom of the list and a following row paints over the surplus.
    const int h = item.Height > 0 ? item.Height : height - y;
    if (item.Selected)
      painter.fillRect(0, y, width, std::max(0, h - 1), Q(selectionColor_));
    else
      painter.fillRect(0, y, width, h, Q(backgroundColor_));
    y += spacingBetween_;
    TRowTexts texts;
    if (ownerData_) {
      texts = RowTexts(i);
      item.Name = texts.FontName;
    }
    if (showFont_) {
      const TCachedFont& cached = CachedFont(texts.FontName, fontSize_, texts.Styles);
      painter.setFont(cached.Font);
      painter.setPen(Q(fontColor_));
      const int ascent = cached.Ascent;
      for (const std::string& line : SplitRowLines(texts.TextFont)) {
        // drawText takes the baseline, so the ascent is added to the top of the line.
        painter.drawText(kTextLeft, y + ascent, QString::fromStdString(line));
        y += cached.LineHeight;
      }
    }
    if (showFont_ && showSubTitle_) y += spacingIn_;
    if (showSubTitle_) {
      const TCachedFont& cached = CachedFont(subTitleFont_, subTitleFontSize_, 0);
      painter.setFont(cached.Font);
      painter.setPen(Q(subTitleFontColor_));
      const int ascent = cached.Ascent;
      const TStrArray lines = SplitRowLines(texts.SubTitle);
      int lineTop = y;
      for (const std::string& line : lines) {
        painter.drawText(kTextLeft, lineTop + ascent, QString::fromStdString(line));
        lineTop += cached.LineHeight;
      }
      // Kept for MeasureEnd, which uses the last drawn row's subtitle height for the rows it
      // estimates.
      subTitleHeight_ = static_cast<int32_t>(lines.size()) * cached.LineHeight;
      y += subTitleHeight_;
    }
    y += spacingBetween_;
    // With the default spacings, a line of 20 and a subtitle of 16, this is 8 + 20 + 4 + 16 + 8 =
    // 56.
    item.Height = y - rowTop;
    if (y > height) {
      // Row i is cut off at the bottom. With top row 10 and row 15 cut off, five rows show in full
      // and the page step is 4, so paging keeps one row in view.
      scrollBar_->setPageStep(std::max(1, i - topIndex_ - 1));
      break;
    }
  }
  // The single border.
  painter.setPen(palette().color(QPalette::Mid));
  painter.setBrush(Qt::NoBrush);
  // Drawn last, since the row fills would cover it. A one-pixel outline reaches one pixel past the
  // given size, hence the - 1.
  painter.drawRect(0, 0, width - 1, height - 1);
}

void TFontListBox::mousePressEvent(QMouseEvent* AEvent) {
  setFocus(Qt::MouseFocusReason);
  if (AEvent->buttons() & Qt::RightButton) return;
  const bool ctrl = (AEvent->modifiers() & Qt::ControlModifier) != 0;
  const bool shift = (AEvent->modifiers() & Qt::ShiftModifier) != 0;
  if (!multiSelect_ || !ctrl)
    for (TFontListBoxItemInfoRec& item : items_) item.Selected = false;
  const int32_t clicked = ItemAtY(static_cast<int>(AEvent->position().y()));
  // The range starts at the previous current row, so this must run before itemIndex_ is
  // overwritten. A click below the rows gives -1 and leaves no current row.
  if (multiSelect_ && shift && itemIndex_ >= 0 && clicked >= 0) {
    const int32_t from = std::min(itemIndex_, clicked);
    const int32_t to = std::max(itemIndex_, clicked);
    for (int32_t i = from; i <= to && i < count_; ++i) items_[static_cast<size_t>(i)].Selected = true;
  }
  if (clicked >= 0) items_[static_cast<size_t>(clicked)].Selected = true;
  itemIndex_ = clicked;
  FireSelect();
  update();
}

void TFontListBox::wheelEvent(QWheelEvent* AEvent) {
  const int delta = AEvent->angleDelta().y();
  const int target = std::clamp(scrollBar_->value() + (delta <= 0 ? kWheelRows : -kWheelRows), 0, count_);
  // The bar clamps the target to its own range, and its signal then moves topIndex_ and repaints.
  scrollBar_->setValue(target);
  AEvent->accept();
}

void TFontListBox::keyPressEvent(QKeyEvent* AEvent) {
  // The handler runs before the list acts, and the list handles the key afterwards in either case.
  if (OnKeyDown) OnKeyDown(*this, AEvent);
  const bool ctrl = (AEvent->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
  const int page = scrollBar_->pageStep();
  switch (AEvent->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
      MoveSelection(!ctrl, AEvent->key() == Qt::Key_Up);
      FireSelect();
      break;
    case Qt::Key_Home:
      if (count_ > 0) {
        SelectIndex(0, true);
        FireSelect();
      }
      break;
    case Qt::Key_End:
      if (count_ > 0) {
        SelectIndex(count_ - 1, true);
        FireSelect();
      }
      break;
    case Qt::Key_PageUp:
      if (count_ > 0) {
        SelectIndex(std::max(0, itemIndex_ - page), true);
        FireSelect();
      }
      break;
    case Qt::Key_PageDown:
      if (count_ > 0) {
        const int32_t i = std::max(0, std::min(count_ - 1, itemIndex_ + page));
        SelectIndex(i, true);
        // Puts the new row at the end of the page, not at its top. From row 10 with a step of 4,
        // row 14 is selected and may become the top row; asking for row 11 then scrolls back so
        // that 11 to 14 show.
        MakeVisible(std::max(0, std::min(count_ - 1, i - page + 1)));
        FireSelect();
      }
      break;
    case Qt::Key_A:
      if (ctrl) SelectAll();
      break;
    default:
      break;
  }
  // The base class ignores the event, so the key also travels on to the parent widget.
  QWidget::keyPressEvent(AEvent);
}

void TFontListBox::resizeEvent(QResizeEvent* AEvent) {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  scrollBar_->setGeometry(width() - extent, 0, extent, height());
  // The number of fitting rows depends on the list's height. The rows' own heights stay valid,
  // because lines are not wrapped to the width.
  fittingRows_ = 0;
  QWidget::resizeEvent(AEvent);
}

}  // namespace tally
