// The options panel: check boxes in columns, reported as a separated text.
#include "search/OptionsPanel.h"

#include "controls/CheckBoxML.h"

#include <QResizeEvent>

#include <algorithm>

namespace tally {

namespace {

// Turns a list of options into check boxes and reads the checked ones back. SetOptions only
// prepares a list and hands it to SetOptionArray, which removes the old boxes, copies the options
// and builds new boxes. From then on each option's Control links it to its box, and the box, not
// the Checked field, holds the current state. The column count and fixed width are read while
// building, so they must be set before the options.
constexpr TCharSet kOptionSeparators(",;");

TStrArray SplitOptionText(std::string_view AText) {
  TStrArray parts;
  SplitByCharSetTrimmed(AText, true, true, parts, kOptionSeparators, true);
  return parts;
}

}  // namespace

int32_t AddOptionsPanelOption(TOptionsPanelOptions& AOptions, int32_t AKind,
                              const std::string& ACaption, bool AChecked, int32_t AIntID,
                              const std::string& AStrID) {
  TOptionsPanelOption option;
  option.Kind = AKind;
  option.Caption = ACaption;
  option.StrID = AStrID;
  option.IntID = AIntID;
  option.Checked = AChecked;
  AOptions.push_back(std::move(option));
  return static_cast<int32_t>(AOptions.size()) - 1;
}

TOptionsPanel::TOptionsPanel(QWidget* AParent) : TRawPanel(AParent), layout_(new TAlignLayout(this)) {
  resize(kStartWidth, kStartHeight);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TOptionsPanel::~TOptionsPanel() {
  // The boxes go with the panel; nothing may report to OnChange meanwhile.
  OnChange = nullptr;
  for (TOptionsPanelOption& option : options_) {
    if (option.Control) QObject::disconnect(option.Control, nullptr, nullptr, nullptr);
  }
}

void TOptionsPanel::SetOptions(std::string_view AChecked, std::string_view AAll) {
  const TStrArray checked = SplitOptionText(AChecked);
  TOptionsPanelOptions options;
  // AAll decides which options exist and their order. With AChecked "h;zip" and AAll "cpp,h", the
  // result is cpp unchecked and h checked; zip is dropped because it is not in AAll.
  for (const std::string& part : SplitOptionText(AAll)) {
    bool isChecked = false;
    for (const std::string& c : checked) {
      if (c == part) {
        isChecked = true;
        break;
      }
    }
    AddOptionsPanelOption(options, kOptionKindCheckBox, part, isChecked, 0, part);
  }
  SetOptionArray(options);
}

void TOptionsPanel::SetOptionArray(const TOptionsPanelOptions& AOptions) {
  ClearControls();
  options_ = AOptions;
  // A copied option may carry a pointer to a box of another panel. Unless reset, ClearControls
  // here would later delete that box.
  for (TOptionsPanelOption& option : options_) option.Control = nullptr;
  BuildControls();
}

void TOptionsPanel::ClearControls() {
  for (TOptionsPanelOption& option : options_) {
    if (!option.Control) continue;
    QObject::disconnect(option.Control, nullptr, nullptr, nullptr);
    delete option.Control;
    option.Control = nullptr;
  }
  // Rows go after the boxes: deleting a row also deletes its child widgets, which would leave
  // Control dangling for the loop above.
  for (QWidget* row : rows_) delete row;
  rows_.clear();
  options_.clear();
}

void TOptionsPanel::BuildControls() {
  TAlignLayout* rowLayout = nullptr;
  int32_t column = 0;
  int32_t rowCount = 0;
  for (size_t i = 0; i < options_.size(); ++i) {
    TOptionsPanelOption& option = options_[i];
    // Other kinds stay in options_ without a box, so their Control is null and later loops must
    // test it. They take no column either.
    if (option.Kind != kOptionKindCheckBox) continue;
    auto* box = new TCheckBoxML();
    box->SetCaption(option.Caption);
    box->setChecked(option.Checked);
    box->setProperty("tag", static_cast<int>(i));
    box->setMinimumWidth(fixedControlWidth_);
    const TBorderSpacing spacing{0, kBoxSpacing, 0, kBoxSpacing};
    if (columns_ == 1) {
      layout_->AddWidget(box, alTop, spacing, static_cast<int>(i));
    } else if (columns_ > 1) {
      // Column 0 starts a new row. Seven boxes in 3 columns give rows of 3, 3 and 1.
      if (column == 0) {
        auto* row = new TRawPanel();
        rowLayout = new TAlignLayout(row);
        layout_->AddWidget(row, alTop, {}, rowCount++);
        rows_.push_back(row);
      }
      rowLayout->AddWidget(box, alLeft, spacing, column);
      column = (column + 1) % columns_;
    } else {
      layout_->AddWidget(box, alLeft, spacing, static_cast<int>(i));
    }
    // Connected after setChecked, so setting the initial state does not raise OnChange.
    QObject::connect(box, &QCheckBox::toggled, this, [this](bool) {
      if (OnChange) OnChange(this);
    });
    option.Control = box;
  }
  ApplyColumnWidths();
  updateGeometry();
}

void TOptionsPanel::ApplyColumnWidths() {
  if (fixedControlWidth_ != 0 || columns_ <= 1) return;
  // A panel 300 wide with 3 columns gives 300 / 3 - 3 = 97 per box. A very narrow panel makes this
  // negative, hence the clamp to 0 below.
  const int minWidth = width() / columns_ - columns_;
  for (TOptionsPanelOption& option : options_) {
    if (option.Control) option.Control->setMinimumWidth(std::max(0, minWidth));
  }
}

QSize TOptionsPanel::sizeHint() const {
  const QSize hint = layout_->sizeHint();
  if (fixedControlWidth_ != 0 || columns_ <= 1) return hint;
  int widest = 0;
  for (const TOptionsPanelOption& option : options_) {
    if (option.Control) widest = std::max(widest, option.Control->sizeHint().width());
  }
  return {widest * columns_, hint.height()};
}

QSize TOptionsPanel::minimumSizeHint() const {
  if (fixedControlWidth_ != 0 || columns_ <= 1) return TRawPanel::minimumSizeHint();
  // Width 0 lets the panel shrink below the widths its boxes last received; the following resize
  // then lowers their minimums.
  return {0, sizeHint().height()};
}

void TOptionsPanel::resizeEvent(QResizeEvent* AEvent) {
  ApplyColumnWidths();
  TRawPanel::resizeEvent(AEvent);
}

TStrArray TOptionsPanel::GetCheckedOptions() const {
  TStrArray result;
  for (const TOptionsPanelOption& option : options_) {
    if (option.Kind == kOptionKindCheckBox && option.Control && option.Control->isChecked())
      result.push_back(option.StrID);
  }
  return result;
}

std::string TOptionsPanel::GetOptionsText(std::string_view ASeparator) const {
  std::string text;
  const TStrArray checked = GetCheckedOptions();
  for (size_t i = 0; i < checked.size(); ++i) {
    if (i > 0) text += ASeparator;
    text += checked[i];
  }
  return text;
}

}  // namespace tally
