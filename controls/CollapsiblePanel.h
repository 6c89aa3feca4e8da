#pragma once
// TCollapsiblePanel: a panel with a caption header that opens and closes its
// content area, the tab (TCollapsiblePanelTab). Clicking the header or its
// caption, or the arrow at its right, toggles Open. With AutoSize on (the
// default) the panel asks for its header's height while closed and for the
// header plus the tab while open, so a layout shrinks and grows it.
//
// The tab: a caller may place its own TCollapsiblePanelTab into the panel
// (the panel adopts the first one it finds); otherwise the panel makes one
// the first time it is shown or its Tab() is asked for. Tab widgets are Qt
// children of the panel and go with it.

#include "controls/ImageCheckBox.h"
#include "controls/RawPanel.h"

#include <QWidget>

#include <functional>
#include <string>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tally {

class TCollapsiblePanelTab : public QWidget {
 public:
  explicit TCollapsiblePanelTab(QWidget* AParent = nullptr) : QWidget(AParent) {}
  // Set when the panel made this tab itself.
  bool MadeByPanel() const { return FMadeByPanel; }
  void SetMadeByPanel(bool AValue) { FMadeByPanel = AValue; }

 private:
  bool FMadeByPanel = false;
};

class TCollapsiblePanel : public QWidget {
 public:
  static constexpr int kOpenIconSize = 10;

  explicit TCollapsiblePanel(QWidget* AParent = nullptr);

  bool Open() const { return FOpen; }
  // Shows or hides the tab and sets the arrow; the same value does nothing.
  void SetOpen(bool AValue);

  std::string Caption() const;
  void SetCaption(const std::string& AValue);
  bool CaptionBold() const { return FCaptionBold; }
  void SetCaptionBold(bool AValue);

  int CaptionBorderSpacingLeft() const { return FSpacingLeft; }
  void SetCaptionBorderSpacingLeft(int AValue);
  int CaptionBorderSpacingRight() const { return FSpacingRight; }
  void SetCaptionBorderSpacingRight(int AValue);
  int CaptionBorderSpacingTop() const { return FSpacingTop; }
  void SetCaptionBorderSpacingTop(int AValue);
  int CaptionBorderSpacingBottom() const { return FSpacingBottom; }
  void SetCaptionBorderSpacingBottom(int AValue);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);

  TRawPanel* HeaderPanel() const { return FHeader; }
  QLabel* CaptionLabel() const { return FLabel; }
  TImageCheckBox* OpenCheckBox() const { return FOpenCheckBox; }
  // The content area (adopted or made on first use).
  TCollapsiblePanelTab* Tab();
  // Adopts a tab placed into the panel, or makes one, when it has none.
  void EnsureTab();

  // Raised by a mouse press on the panel's own surface (not the header).
  std::function<void(TCollapsiblePanel& ASender)> OnClick;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  void ApplySpacings();
  void ApplySizePolicy();

  TRawPanel* FHeader;
  QLabel* FLabel;
  TImageCheckBox* FOpenCheckBox;
  QHBoxLayout* FHeaderLayout;
  QVBoxLayout* FLayout;
  TCollapsiblePanelTab* FTab = nullptr;
  bool FOpen = true;
  bool FCaptionBold = true;
  bool FAutoSize = true;
  int FSpacingLeft = 0;
  int FSpacingRight = 0;
  int FSpacingTop = 0;
  int FSpacingBottom = 0;
};

}  // namespace tally
