/*
 * Shows a caption header above a content area that can be hidden. Header clicks and the arrow box
 * both end in SetOpen, which updates the state, the arrow, the tab's visibility and the panel's
 * size. The tab is found or created late, in EnsureTab, so that a caller can first add its own;
 * until then FOpen alone holds the state.
 */
#include "controls/CollapsiblePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tally {

namespace {
constexpr int kInitialWidth = 150;
constexpr int kInitialHeight = 100;
}  // namespace

TCollapsiblePanel::TCollapsiblePanel(QWidget* AParent)
    : QWidget(AParent),
      FHeader(new TRawPanel(this)),
      FLabel(new QLabel(FHeader)),
      FOpenCheckBox(new TImageCheckBox(FHeader)),
      FHeaderLayout(new QHBoxLayout(FHeader)),
      FLayout(new QVBoxLayout(this)) {
  FHeader->setObjectName(QStringLiteral("HeaderPanel"));
  FLabel->setTextFormat(Qt::PlainText);
  FLabel->setText(QStringLiteral("CollapsiblePanel"));
  FLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Presses on the caption reach the header, which toggles.
  FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  FOpenCheckBox->SetIconSize(kOpenIconSize);
  FOpenCheckBox->setFixedSize(FOpenCheckBox->sizeHint());
  FOpenCheckBox->SetChecked(true);
  FHeaderLayout->addWidget(FLabel, 1);
  FHeaderLayout->addWidget(FOpenCheckBox, 0, Qt::AlignVCenter);
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(0);
  FLayout->addWidget(FHeader);
  // A click on the header inverts the state, while the arrow box below passes on the state it has
  // already taken.
  FHeader->OnClick = [this](TRawPanel*) { SetOpen(!FOpen); };
  FOpenCheckBox->OnChange = [this](TImageCheckBox& ABox) { SetOpen(ABox.Checked()); };
  // The setter has no equality check, so this applies the bold font although FCaptionBold already
  // starts as true.
  SetCaptionBold(true);
  ApplySpacings();
  ApplySizePolicy();
  resize(kInitialWidth, kInitialHeight);
}

std::string TCollapsiblePanel::Caption() const { return FLabel->text().toStdString(); }

void TCollapsiblePanel::SetCaption(const std::string& AValue) { FLabel->setText(QString::fromStdString(AValue)); }

void TCollapsiblePanel::SetCaptionBold(bool AValue) {
  FCaptionBold = AValue;
  QFont font = FLabel->font();
  font.setBold(AValue);
  FLabel->setFont(font);
}

void TCollapsiblePanel::SetCaptionBorderSpacingLeft(int AValue) {
  FSpacingLeft = AValue;
  ApplySpacings();
}
void TCollapsiblePanel::SetCaptionBorderSpacingRight(int AValue) {
  FSpacingRight = AValue;
  ApplySpacings();
}
void TCollapsiblePanel::SetCaptionBorderSpacingTop(int AValue) {
  FSpacingTop = AValue;
  ApplySpacings();
}
void TCollapsiblePanel::SetCaptionBorderSpacingBottom(int AValue) {
  FSpacingBottom = AValue;
  ApplySpacings();
}

void TCollapsiblePanel::ApplySpacings() {
  // The label's left spacing, the check box's right one, and top and bottom
  // of both.
  FHeaderLayout->setContentsMargins(FSpacingLeft, FSpacingTop, FSpacingRight, FSpacingBottom);
}

void TCollapsiblePanel::SetAutoSize(bool AValue) {
  if (AValue == FAutoSize) return;
  FAutoSize = AValue;
  ApplySizePolicy();
}

// A fixed vertical policy holds the panel to its size hint in a layout, so it follows the tab as
// it shows and hides. Without AutoSize the layout may stretch or squeeze it.
void TCollapsiblePanel::ApplySizePolicy() {
  setSizePolicy(QSizePolicy::Preferred, FAutoSize ? QSizePolicy::Fixed : QSizePolicy::Preferred);
  updateGeometry();
}

void TCollapsiblePanel::SetOpen(bool AValue) {
  if (AValue == FOpen) return;
  // This must be set before the check box is written: its OnChange calls SetOpen again, and the
  // equality test above ends that second call.
  FOpen = AValue;
  FOpenCheckBox->SetChecked(AValue);  // raises its OnChange, which finds Open already set
  if (FTab) FTab->setVisible(AValue);
  updateGeometry();
  // Done after the tab's visibility changes, because a layout's size hint leaves hidden widgets
  // out.
  if (FAutoSize) adjustSize();
}

void TCollapsiblePanel::EnsureTab() {
  if (FTab) return;
  // Only direct children are searched, so a tab nested inside another child widget is not adopted.
  for (QObject* child : children()) {
    if (auto* tab = dynamic_cast<TCollapsiblePanelTab*>(child)) {
      FTab = tab;
      break;
    }
  }
  if (!FTab) {
    FTab = new TCollapsiblePanelTab(this);
    FTab->SetMadeByPanel(true);
  }
  // The stretch of 1 gives the tab the spare height and leaves the header at its own.
  FLayout->addWidget(FTab, 1);
  // Catches up with SetOpen calls made before there was a tab: a panel closed earlier gets a
  // hidden one.
  FTab->setVisible(FOpen);
  updateGeometry();
}

TCollapsiblePanelTab* TCollapsiblePanel::Tab() {
  EnsureTab();
  return FTab;
}

void TCollapsiblePanel::showEvent(QShowEvent* AEvent) {
  EnsureTab();
  QWidget::showEvent(AEvent);
}

void TCollapsiblePanel::mousePressEvent(QMouseEvent* AEvent) {
  QWidget::mousePressEvent(AEvent);
  if (OnClick) OnClick(*this);
}

}  // namespace tally
