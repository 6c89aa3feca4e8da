// demo_controls pages of in-place editing and of the virtual list box:
//   edit     a virtual list of three rows (the second disabled) with a text
//            column (line edit), a number column shown through the options
//            "low", "middle", "high" (fixed drop-down), a text column of
//            keys shown as colours (editable drop-down) and a column
//            without editing. Double click a cell to edit it; Enter, Tab,
//            Shift+Tab and Escape work as in the lists of the settings.
//            Every edit event is logged in the status line; prints log=
//            (the events joined by "; ") and cells= (the rows' raw texts).
//   listbox  a list box of six entries (the fourth disabled), several
//            selectable, reordered by dragging, Delete removes. Prints
//            order= (the int ids joined by ",") and deletions=.
#include "demo_controls.h"

#include "controls/VirtualListBox.h"
#include "controls/VirtualListView.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

using namespace tally;
using namespace tally::demo;

namespace {

std::string Joined(const std::vector<std::string>& AParts, const char* ASeparator) {
  std::string text;
  for (const std::string& part : AParts) {
    if (!text.empty()) text += ASeparator;
    text += part;
  }
  return text;
}

void EditPage(TDemoContext& AContext) {
  QWidget* window = AContext.Window;
  window->resize(640, 260);
  auto* layout = new QVBoxLayout(window);
  auto* list = new TVirtualListView(window);
  layout->addWidget(list, 1);
  auto* status = new QLabel(QStringLiteral("Double click a cell to edit it"), window);
  layout->addWidget(status);

  list->AddColumn(vlvColCustomStr, 0, "Name", 180, 1, taLeftJustify, vlvEditText);
  list->AddColumn(vlvColCustomInt, 0, "Level", 120, 2, taLeftJustify, vlvEditDropDownList,
                  vlvFormatShowOption, {"low", "middle", "high"});
  list->AddColumn(vlvColCustomStr, 1, "Colour", 140, 3, taLeftJustify, vlvEditDropDown,
                  vlvFormatShowOption, {"r = red", "g = green", "b = blue"});
  list->AddColumn(vlvColCustomStr, 2, "Note", 160, 4);
  const char* const kNames[] = {"Alpha", "Beta (disabled)", "Gamma"};
  const char* const kColours[] = {"r", "g", "b"};
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t index = list->AddItem(false, i + 1, kNames[i], kColours[i], "not editable");
    list->ItemAt(index)->Numbers[0] = i;
  }
  list->ItemAt(1)->Enabled = false;
  list->ItemAt(1)->FontColor = RGBToColor(128, 128, 128);

  auto log = std::make_shared<std::vector<std::string>>();
  auto note = [log, status](const std::string& AEvent) {
    log->push_back(AEvent);
    status->setText(QString::fromStdString(AEvent));
  };
  list->OnCellChangeInit = [note](TVirtualListViewCore&, const TVirtualListViewCellInfo& ACell,
                                  int32_t, int32_t AID, std::string& AValue, bool&, bool&) {
    note("init " + std::to_string(AID) + "/" + std::to_string(ACell.ColumnID) + " " + AValue);
  };
  list->OnCellChange = [note](TVirtualListViewCore&, const TVirtualListViewCellInfo& ACell,
                              int32_t, int32_t AID, const std::string& AOld,
                              const std::string& ANew, bool&) {
    note("change " + std::to_string(AID) + "/" + std::to_string(ACell.ColumnID) + " " + AOld +
         ">" + ANew);
  };
  list->OnCellChangeDone = [note](TVirtualListViewCore&) { note("done"); };
  list->setFocus();

  AContext.OnState = [list, log](TDemoState& AState) {
    AState.emplace_back("log", Joined(*log, "; "));
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list->ItemCount(); ++i) {
      std::vector<std::string> cells;
      for (int32_t column = 0; column < list->ViewColumnCount(); ++column) {
        cells.push_back(list->GetCellText(i, column));
      }
      rows.push_back(Joined(cells, "|"));
    }
    AState.emplace_back("cells", Joined(rows, "; "));
  };
}

void ListBoxPage(TDemoContext& AContext) {
  QWidget* window = AContext.Window;
  window->resize(320, 300);
  auto* layout = new QVBoxLayout(window);
  auto* box = new TVirtualListBox(window);
  box->SetMultiSelect(true);
  const char* const kTexts[] = {"Name", "Size", "Date", "Path (disabled)", "Type", "Checksum"};
  for (int32_t i = 0; i < 6; ++i) {
    box->AddItem(kTexts[i], (i + 1) * 10, "id" + std::to_string(i), i != 3);
  }
  layout->addWidget(box);
  auto* status = new QLabel(window);
  layout->addWidget(status);
  layout->addStretch(1);

  auto deletions = std::make_shared<int>(0);
  auto showOrder = [box, status] {
    std::vector<std::string> ids;
    for (int32_t id : box->GetIDs()) ids.push_back(std::to_string(id));
    status->setText(QStringLiteral("Order: ") + QString::fromStdString(Joined(ids, ",")));
  };
  box->OnRearrangingDone = [showOrder](TVirtualListBox&) { showOrder(); };
  box->OnDeletionDone = [showOrder, deletions](TVirtualListBox&) {
    ++*deletions;
    showOrder();
  };
  showOrder();
  box->setFocus();

  AContext.OnState = [box, deletions](TDemoState& AState) {
    std::vector<std::string> ids;
    for (int32_t id : box->GetIDs()) ids.push_back(std::to_string(id));
    AState.emplace_back("order", Joined(ids, ","));
    AState.emplace_back("deletions", std::to_string(*deletions));
  };
}

TALLY_DEMO_PAGE("edit", EditPage);
TALLY_DEMO_PAGE("listbox", ListBoxPage);

}  // namespace
