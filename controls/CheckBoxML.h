#pragma once
// TCheckBoxML: a check box whose caption wraps onto several lines when it is
// wider than the box, with a height for the width that grows with the
// lines, so that option pages lay long captions out cleanly in every
// language. TRadioButtonML (module RadioButtonML) is the same on a radio
// button. Both stay QCheckBox / QRadioButton subclasses, so code that treats
// check boxes and radio buttons by their class keeps working.
//
// The caption is set with SetCaption (QAbstractButton::setText is not
// virtual). While WordWrap is on, a caption holding CR or LF loses its line
// breaks for good (each becomes a blank, then one pass folds double
// blanks); with WordWrap off it keeps them. The whole rectangle is the hit
// area; the indicator is the style's, drawn at the left and centred
// vertically, and the wrapped lines are centred vertically beside it.

#include "controls/QKLGraphicsHelpers.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QStyle>

#include <string>
#include <string_view>

namespace tally {

// The caption with line breaks turned into blanks and one pass of double
// blanks folded; a caption without CR and LF comes back unchanged.
std::string NormalizeWordWrapCaption(std::string_view ACaption);

// The height a word-wrapping box of AWidth pixels asks for: ADefaultHeight
// unless word wrap is on, the caption is not empty and it is at least as
// wide as AWidth less the width of "ww"; then the number of wrapped lines
// times the line height.
int WordWrapPreferredHeight(std::string_view ACaption, int AWidth, int ADefaultHeight, bool AWordWrap,
                            const TTextMeasurer& AMeasurer);

// The lines a box of AWidth pixels shows (the caption as one line when it
// fits or word wrap is off).
TStrArray WordWrapLines(std::string_view ACaption, int AWidth, bool AWordWrap, const TTextMeasurer& AMeasurer);

// Painting and sizing shared by the two word-wrapping buttons.
namespace wordwrap {
void Paint(QAbstractButton& AButton, QStyle::PrimitiveElement AIndicator, QStyle::PixelMetric ALabelSpacing,
           bool AWordWrap);
int HeightForWidth(const QAbstractButton& AButton, int AWidth, int ADefaultHeight, bool AWordWrap);
// The narrowest a word-wrapping button may get: a few characters of caption.
int MinimumWidth(const QAbstractButton& AButton);
}  // namespace wordwrap

// The word-wrapping behaviour over a check box or radio button base.
template <class TBase, QStyle::PrimitiveElement kIndicator, QStyle::PixelMetric kLabelSpacing>
class TWordWrapButton : public TBase {
 public:
  explicit TWordWrapButton(QWidget* AParent = nullptr) : TBase(AParent) {
    QSizePolicy policy = this->sizePolicy();
    policy.setHeightForWidth(true);
    this->setSizePolicy(policy);
  }
  TWordWrapButton(const std::string& ACaption, QWidget* AParent = nullptr) : TWordWrapButton(AParent) {
    SetCaption(ACaption);
  }

  bool WordWrap() const { return FWordWrap; }
  // Switching it on normalises the caption; the same value does nothing.
  void SetWordWrap(bool AValue) {
    if (AValue == FWordWrap) return;
    FWordWrap = AValue;
    if (FWordWrap) this->setText(QString::fromStdString(NormalizeWordWrapCaption(Caption())));
    QSizePolicy policy = this->sizePolicy();
    policy.setHeightForWidth(FWordWrap);
    this->setSizePolicy(policy);
    this->updateGeometry();
    this->update();
  }

  std::string Caption() const { return this->text().toStdString(); }
  void SetCaption(const std::string& ACaption) {
    this->setText(QString::fromStdString(FWordWrap ? NormalizeWordWrapCaption(ACaption) : ACaption));
    this->updateGeometry();
  }

  bool hasHeightForWidth() const override { return FWordWrap; }
  int heightForWidth(int AWidth) const override {
    return wordwrap::HeightForWidth(*this, AWidth, TBase::sizeHint().height(), FWordWrap);
  }
  QSize minimumSizeHint() const override {
    if (!FWordWrap) return TBase::minimumSizeHint();
    return {wordwrap::MinimumWidth(*this), TBase::minimumSizeHint().height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override { wordwrap::Paint(*this, kIndicator, kLabelSpacing, FWordWrap); }
  bool hitButton(const QPoint& APos) const override { return this->rect().contains(APos); }

 private:
  bool FWordWrap = true;
};

class TCheckBoxML
    : public TWordWrapButton<QCheckBox, QStyle::PE_IndicatorCheckBox, QStyle::PM_CheckBoxLabelSpacing> {
 public:
  using TWordWrapButton::TWordWrapButton;
};

}  // namespace tally
