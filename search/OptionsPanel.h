#pragma once
// TOptionsPanel: a container that shows a list of options as check boxes in
// a given number of columns and reports the checked ones, for the format
// choice of the folder dialog and the filter options dialog (the general
// extension list becomes the options, the current list the checked ones).
//
// Layouts: Columns 1 stacks the boxes from the top; Columns > 1 puts them
// in rows of that many boxes, each row a borderless panel; Columns 0 (or a
// negative count) puts all boxes in one row. With FixedControlWidth 0 and
// more than one column, every box gets the minimum width
// (panel width / Columns) - Columns at each resize, so the columns line up.
// Set Columns before the options: existing boxes are not rearranged.
//
// Filling the panel again deletes the earlier boxes first. Do not refill it
// from inside OnChange (the box that fired would be deleted under its own
// signal).

#include "controls/RawPanel.h"
#include "core/QKLBasic.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QResizeEvent;

namespace tally {

// The one option kind that gets a control.
inline constexpr int32_t kOptionKindCheckBox = 0;

struct TOptionsPanelOption {
  int32_t Kind = kOptionKindCheckBox;
  std::string Caption;
  std::string StrID;  // what GetCheckedOptions reports while checked
  int32_t IntID = 0;
  bool Checked = false;         // the initial state
  QCheckBox* Control = nullptr;  // made by the panel, owned by it
};
using TOptionsPanelOptions = std::vector<TOptionsPanelOption>;

// Appends an option (no control yet); returns its index.
int32_t AddOptionsPanelOption(TOptionsPanelOptions& AOptions, int32_t AKind,
                              const std::string& ACaption, bool AChecked, int32_t AIntID,
                              const std::string& AStrID);

class TOptionsPanel : public TRawPanel {
 public:
  static constexpr int kStartWidth = 300;
  static constexpr int kStartHeight = 50;
  static constexpr int kBoxSpacing = 2;  // above and below every box

  explicit TOptionsPanel(QWidget* AParent = nullptr);
  ~TOptionsPanel() override;

  int32_t Columns() const { return columns_; }
  // Negative counts as 0.
  void SetColumns(int32_t AValue) { columns_ = AValue < 0 ? 0 : AValue; }
  int32_t FixedControlWidth() const { return fixedControlWidth_; }
  void SetFixedControlWidth(int32_t AValue) { fixedControlWidth_ = AValue < 0 ? 0 : AValue; }

  // Both texts split at "," and ";", trimmed, empty parts dropped; every
  // part of AAll becomes an option, checked when the same text (exact,
  // with case) is a part of AChecked.
  void SetOptions(std::string_view AChecked, std::string_view AAll);
  // Replaces the options by copies of AOptions and builds their boxes.
  void SetOptionArray(const TOptionsPanelOptions& AOptions);
  const TOptionsPanelOptions& Options() const { return options_; }

  // The StrID of every checked box, in option order.
  TStrArray GetCheckedOptions() const;
  // Those ids joined with ASeparator; "" when none is checked.
  std::string GetOptionsText(std::string_view ASeparator) const;

  // Raised once per toggle of any box, with the panel as sender.
  std::function<void(TOptionsPanel* ASender)> OnChange;

  // With shared column widths the width asked for is Columns times the
  // widest box's own width, not what the last resize handed out (which
  // would hold the panel at its first width).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  void ClearControls();
  void BuildControls();
  void ApplyColumnWidths();

  TAlignLayout* layout_;
  int32_t columns_ = 1;
  int32_t fixedControlWidth_ = 0;
  TOptionsPanelOptions options_;
  std::vector<QWidget*> rows_;  // the row panels of the multi-column layout
};

}  // namespace tally
