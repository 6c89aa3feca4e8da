// demo_controls pages of the small controls:
//   small     every small control: the three image check box icons, a
//             collapsible panel holding a word-wrapping check box and radio
//             buttons, two style splitters, a padding button, an edit with
//             button and a date-time edit.
//   datetime  [--set DIGITS] one date-time edit, focused with the cursor at
//             the start, at 2000-01-01 00:00:00 or at the 14 digits given;
//             Return is editing done. Prints format=, datetime= and changes=.
#include "demo_controls.h"

#include "controls/CheckBoxML.h"
#include "controls/CollapsiblePanel.h"
#include "controls/DateTimeEdit.h"
#include "controls/EditWithButton.h"
#include "controls/ImageCheckBox.h"
#include "controls/PaddingButton.h"
#include "controls/RadioButtonML.h"
#include "controls/StyleSplitter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace tally;
using namespace tally::demo;

namespace {

void SmallPage(TDemoContext& AContext) {
  QWidget* window = AContext.Window;
  auto* outer = new QHBoxLayout(window);
  auto* splitter = new TStyleHandleSplitter(Qt::Horizontal, window, ssStyleDots);
  outer->addWidget(splitter);

  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  auto* icons = new QHBoxLayout;
  auto checked = std::make_shared<int>(0);
  for (const TImageCheckBoxIconType type : {itArrow, itSquare, itCircle}) {
    auto* box = new TImageCheckBox(left);
    box->SetIconType(type);
    box->setFixedSize(25, 25);
    box->OnChange = [checked](TImageCheckBox& ABox) { *checked += ABox.Checked() ? 1 : -1; };
    icons->addWidget(box);
  }
  icons->addStretch(1);
  leftLayout->addLayout(icons);

  auto* panel = new TCollapsiblePanel(left);
  panel->SetCaption("Include");
  panel->SetCaptionBorderSpacingLeft(5);
  panel->SetCaptionBorderSpacingRight(10);
  panel->SetCaptionBorderSpacingTop(10);
  panel->SetCaptionBorderSpacingBottom(5);
  auto* tabLayout = new QVBoxLayout(panel->Tab());
  tabLayout->addWidget(new TCheckBoxML(
      "A word-wrapping check box whose caption is long enough to need a second line", panel->Tab()));
  tabLayout->addWidget(new TRadioButtonML("First radio button of the group", panel->Tab()));
  tabLayout->addWidget(new TRadioButtonML("Second radio button, also with a rather long caption", panel->Tab()));
  leftLayout->addWidget(panel);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(new TPaddingButton(QStringLiteral("Add Files..."), left));
  buttonRow->addWidget(new TPaddingButton(QStringLiteral("OK"), left));
  buttonRow->addStretch(1);
  leftLayout->addLayout(buttonRow);
  auto* edit = new TEditWithButton(left);
  edit->SetValue("/home");
  leftLayout->addWidget(edit);
  leftLayout->addWidget(new TDateTimeEdit(left));
  leftLayout->addStretch(1);
  splitter->addWidget(left);

  // The right pane: a raw panel with a standalone orthogonal-line splitter
  // that resizes the coloured block on its left.
  auto* right = new TRawPanel;
  auto* rightLayout = new QHBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  auto* block = new QLabel(QStringLiteral("drag the bar"), right);
  block->setAutoFillBackground(true);
  block->setFixedWidth(120);
  auto* bar = new TStyleSplitter(right);
  bar->SetStyle(ssStyleOrthLine);
  bar->SetAlign(alLeft);
  bar->setFixedWidth(10);
  bar->SetResizeControl(block);
  rightLayout->addWidget(block);
  rightLayout->addWidget(bar);
  rightLayout->addStretch(1);
  splitter->addWidget(right);

  window->resize(760, 420);
  AContext.OnState = [panel, checked](TDemoState& AState) {
    AState.emplace_back("panel_open", panel->Open() ? "1" : "0");
    AState.emplace_back("icons_checked", std::to_string(*checked));
  };
}

void DateTimePage(TDemoContext& AContext) {
  QWidget* window = AContext.Window;
  auto* layout = new QVBoxLayout(window);
  auto* edit = new TDateTimeEdit(window);
  edit->SetDateTimeAsYYYYMMDDHHIISSStringWithoutSeparator(
      DemoArg(AContext, QStringLiteral("--set"), QStringLiteral("20000101000000")).toStdString());
  auto changes = std::make_shared<int>(0);
  edit->OnDateTimeChange = [changes](TDateTimeEdit&, TDateTime) { ++*changes; };
  layout->addWidget(edit);
  layout->addStretch(1);
  window->resize(320, 80);
  QTimer::singleShot(0, edit, [edit] {
    edit->setFocus();
    edit->setCursorPosition(0);
  });
  AContext.OnState = [edit, changes](TDemoState& AState) {
    AState.emplace_back("format", edit->FormatString());
    AState.emplace_back("datetime", edit->DateTimeAsYYYYMMDDHHIISSStringWithoutSeparator());
    AState.emplace_back("changes", std::to_string(*changes));
  };
}

}  // namespace

TALLY_DEMO_PAGE("small", SmallPage);
TALLY_DEMO_PAGE("datetime", DateTimePage);
