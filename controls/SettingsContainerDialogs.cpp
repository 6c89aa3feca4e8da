/*
 * Turns a list of field records into a modal Qt form with Cancel and OK. Callers add records
 * through AddControl and then call Execute, which has BuildForm read them a single time and keeps
 * the finished form for later calls. Each known kind becomes one input in the order of adding, and
 * both buttons merely end the modal run.
 */
#include "controls/SettingsContainerDialogs.h"

#include "controls/RawPanel.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tally {

namespace {

constexpr int kFormWidth = 400;
constexpr int kFormHeight = 500;
constexpr int kFormMinHeight = 100;
constexpr int kPanelSpacing = 10;    // around the two panels
constexpr int kFieldSpacing = 5;     // below every field control
constexpr int kButtonSpacing = 6;    // right of each button
constexpr int kMemoMinHeight = 120;

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

QLabel* BoldLabel(const std::string& ACaption, QWidget* AParent) {
  auto* label = new QLabel(Q(ACaption), AParent);
  // Fixed to plain text because QLabel otherwise guesses the format, and a caption such as
  // "<b>x</b>" would lose its tags.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

TSettingsContainerVirtualListViewDialog::TSettingsContainerVirtualListViewDialog() = default;

TSettingsContainerVirtualListViewDialog::~TSettingsContainerVirtualListViewDialog() {
  controls_.clear();
}

// AKind is not checked here: a record of an unknown kind still takes an index, but BuildForm gives
// it no widget.
int TSettingsContainerVirtualListViewDialog::AddControl(int AKind, const std::string& ACaption,
                                                        const std::string& AValue) {
  controls_.push_back({AKind, ACaption, AValue});
  return static_cast<int>(controls_.size()) - 1;
}

void TSettingsContainerVirtualListViewDialog::BuildForm() {
  form_ = std::make_unique<QDialog>();
  QDialog& form = *form_;
  form.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                      Qt::WindowStaysOnTopHint);
  form.setWindowTitle(Q(StrCaption));
  form.setMinimumSize(kFormWidth, kFormMinHeight);
  auto* formLayout = new TAlignLayout(&form);

  // Both panels are top-aligned; the fields come first, the buttons below.
  auto* buttons = new TRawPanel;
  auto* fields = new TRawPanel;
  // The last argument is the position among the top-aligned panels, so the buttons, though created
  // first, sit below the fields (1 after 0).
  formLayout->AddWidget(buttons, alTop, TBorderSpacing::All(kPanelSpacing), 1);
  formLayout->AddWidget(fields, alTop, TBorderSpacing::All(kPanelSpacing), 0);

  auto* fieldsLayout = new TAlignLayout(fields);
  int order = 0;
  bool optionsShown = false;
  auto add = [&](QWidget* AControl) {
    // The running number keeps a bold caption directly above its input.
    fieldsLayout->AddWidget(AControl, alTop, {0, 0, 0, kFieldSpacing}, order++);
  };
  for (const TSettingsContainerVirtualListViewDialogControl& field : controls_) {
    switch (field.Kind) {
      case kSCDialogFieldEdit: {
        add(BoldLabel(field.Caption, fields));
        add(new QLineEdit(Q(field.Value), fields));
        break;
      }
      case kSCDialogFieldMemo: {
        add(BoldLabel(field.Caption, fields));
        auto* memo = new QPlainTextEdit(Q(field.Value), fields);
        memo->setMinimumHeight(kMemoMinHeight);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        add(memo);
        break;
      }
      case kSCDialogFieldOption: {
        // The heading is added before the first option only, so options separated by an edit still
        // share that single heading.
        if (!optionsShown) {
          optionsShown = true;
          add(BoldLabel("Options", fields));
        }
        auto* box = new QCheckBox(Q(field.Caption), fields);
        // Only the exact text "1" ticks the box; "true" or "01" leaves it clear.
        box->setChecked(field.Value == "1");
        add(box);
        break;
      }
      default:
        break;
    }
  }

  auto* buttonsLayout = new TAlignLayout(buttons);
  auto* cancel = new QPushButton(Q(StrCancel));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  buttonsLayout->AddWidget(cancel, alLeft, {0, 0, kButtonSpacing, 0}, 0);
  buttonsLayout->AddWidget(ok, alLeft, {0, 0, kButtonSpacing, 0}, 1);
  ok->setDefault(true);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);

  // Sized to its content (auto size), starting from the stated size.
  form.resize(kFormWidth, kFormHeight);
  // Captions wrap, so the height depends on the width. A needed height of 60 ends as 100, one of
  // 320 stays 320; kFormHeight lasts only until the resize below.
  const int height = formLayout->hasHeightForWidth() ? formLayout->heightForWidth(kFormWidth)
                                                     : formLayout->sizeHint().height();
  form.resize(kFormWidth, std::max(kFormMinHeight, height));
}

bool TSettingsContainerVirtualListViewDialog::Execute() {
  if (!form_) BuildForm();
  form_->exec();
  return true;
}

}  // namespace tally
