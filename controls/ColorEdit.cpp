/*
 * Keeps an edit box, its background and a stored colour in agreement. Typing, the picker and calls
 * from code all pass through SetColorAsTColor, which rewrites the text in its standard form and
 * repaints the box. OnChange is raised by the two user paths, BoxChanged and PickColor, after the
 * colour is stored, so a handler reads the new value.
 */
#include "controls/ColorEdit.h"

#include "controls/QKLGraphicsHelpers.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace tally {

bool ColorEditAcceptsChar(QChar AChar, bool ACtrlHeld) {
  if (ACtrlHeld) return true;
  const char16_t c = AChar.unicode();
  return c == u'\b' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

TColorEdit::TColorEdit(QWidget* AParent)
    : QWidget(AParent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
  edit_->setObjectName(QStringLiteral("EditBox"));
  button_->setObjectName(QStringLiteral("ButtonControl"));
  button_->setText(QStringLiteral("..."));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kButtonSpacing);
  layout->addWidget(edit_, 1);
  layout->addWidget(button_);
  setFocusPolicy(Qt::NoFocus);
  // The control takes no focus itself; setting focus on it from code goes to the edit box.
  setFocusProxy(edit_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  edit_->installEventFilter(this);
  resize(kDefaultWidth, sizeHint().height());
  QObject::connect(edit_, &QLineEdit::textChanged, this, [this] { BoxChanged(); });
  QObject::connect(button_, &QToolButton::clicked, this, [this] { PickColor(); });
  SetColorAsTColor(clWhite);
}

void TColorEdit::SetColorAsTColor(TColor AColor) {
  color_ = AColor;
  // setText emits textChanged synchronously, and the flag makes BoxChanged ignore it. Without it,
  // writes from code would raise OnChange.
  writing_ = true;
  edit_->setText(QString::fromStdString("#" + ColorToHex(AColor)));
  writing_ = false;
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Base, ColorToQColor(AColor));
  palette.setColor(QPalette::Text, ColorToQColor(ContrastTextColor(AColor)));
  edit_->setPalette(palette);
}

std::string TColorEdit::ColorAsHexColor() const { return ColorToHex(color_); }

void TColorEdit::SetColorAsHexColor(const std::string& AText) {
  const std::string text = Trim(AText);
  if (IsHexColor(text)) SetColorAsTColor(HexToColorDef(text, color_));
}

void TColorEdit::BoxChanged() {
  if (writing_) return;
  // Typing the last digit of "ff0000" stores red and rewrites the box as "#FF0000". A partial text
  // such as "ff00" changes neither the colour nor the box.
  SetColorAsHexColor(edit_->text().toStdString());
  // The box is read again because the call above may have rewritten it; an incomplete text raises
  // nothing.
  if (OnChange && IsHexColor(edit_->text().toStdString())) OnChange(*this);
}

void TColorEdit::PickColor() {
  TColor picked = color_;
  bool confirmed = false;
  if (OnPickColor) {
    confirmed = OnPickColor(*this, picked);
  } else {
    const QColor chosen = QColorDialog::getColor(ColorToQColor(color_), this);
    // The dialog returns an invalid colour when it is cancelled.
    confirmed = chosen.isValid();
    if (confirmed) picked = QColorToColor(chosen);
  }
  if (!confirmed) return;
  SetColorAsTColor(picked);
  if (OnChange) OnChange(*this);  // a pick is the user's change
}

bool TColorEdit::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == edit_ && AEvent->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(AEvent);
    const QString text = key->text();
    const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
    // Returning true swallows the key. Keys without printable text, such as the arrows, pass
    // through to the box. A typed "#" is swallowed, while a pasted one does not come through this
    // test.
    if (!text.isEmpty() && text.at(0).isPrint() && !ColorEditAcceptsChar(text.at(0), ctrl)) return true;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

}  // namespace tally
