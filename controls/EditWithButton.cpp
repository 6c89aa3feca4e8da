/*
 * Puts a line edit and a button side by side in one widget and mirrors the edit's text in FValue.
 * Typing and SetValue share one path: the edit's textChanged signal runs EditChanged, which
 * updates the copy and then notifies.
 */
#include "controls/EditWithButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tally {

TEditWithButton::TEditWithButton(QWidget* AParent)
    : QWidget(AParent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this)) {
  FEdit->setObjectName(QStringLiteral("EditBox"));
  FButton->setObjectName(QStringLiteral("ButtonControl"));
  FButton->setText(QStringLiteral("..."));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kButtonSpacing);
  layout->addWidget(FEdit, 1);
  layout->addWidget(FButton);
  setFocusPolicy(Qt::NoFocus);
  setFocusProxy(FEdit);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The layout must already hold both controls, because the size hint that supplies the height
  // comes from it.
  resize(kDefaultWidth, sizeHint().height());
  QObject::connect(FEdit, &QLineEdit::textChanged, this, [this](const QString& AText) { EditChanged(AText); });
  QObject::connect(FButton, &QToolButton::clicked, this, [this] {
    if (OnButtonClick) OnButtonClick(*this);
  });
}

void TEditWithButton::SetValue(const std::string& AValue) {
  if (AValue == FValue) return;
  FEdit->setText(QString::fromStdString(AValue));  // raises OnChange through EditChanged
}

void TEditWithButton::EditChanged(const QString& AText) {
  // Updated before OnChange is called, so a handler that reads the value gets the new text.
  FValue = AText.toStdString();
  FEdit->setToolTip(AText);
  if (OnChange) OnChange(*this);
}

}  // namespace tally
