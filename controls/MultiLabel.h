#pragma once
// TMultiLabel: three captions in one line, at the left edge, centred and at
// the right edge, drawn on a transparent background in the control's font.
// An empty caption is not drawn. Placement comes from LayoutMultiLabel.

#include "controls/QKLGraphicsHelpers.h"

#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

namespace tally {

struct TMultiLabelDrawItem {
  int X = 0;
  std::string Text;
};

// Left at 0, then right at AWidth - its width, then centre at
// (AWidth - its width) / 2, skipping empty captions (in that order).
std::vector<TMultiLabelDrawItem> LayoutMultiLabel(std::string_view ALeft, std::string_view ACenter,
                                                  std::string_view ARight, int AWidth,
                                                  const TTextMeasurer& AMeasurer);

class TMultiLabel : public QWidget {
 public:
  static constexpr int kDefaultWidth = 200;
  static constexpr int kDefaultHeight = 25;

  explicit TMultiLabel(QWidget* AParent = nullptr);

  const std::string& CaptionLeft() const { return FCaptionLeft; }
  const std::string& CaptionCenter() const { return FCaptionCenter; }
  const std::string& CaptionRight() const { return FCaptionRight; }
  // Each stores and repaints when changed.
  void SetCaptionLeft(std::string_view AValue);
  void SetCaptionCenter(std::string_view AValue);
  void SetCaptionRight(std::string_view AValue);
  // True from the constructor: the height is one line of text.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void changeEvent(QEvent* AEvent) override;

 private:
  void SetCaption(std::string& AField, std::string_view AValue);
  void UpdateSize();

  std::string FCaptionLeft = "Left";
  std::string FCaptionCenter = "Center";
  std::string FCaptionRight = "Right";
  bool FAutoSize = true;
};

}  // namespace tally
