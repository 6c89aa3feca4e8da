// demo_controls page of the virtual list view:
//   list  [--rows N] a virtual list of N generated items (default 1000):
//         name and group texts, a size in the best unit, a duration and a
//         percent, with check boxes, several rows selectable, rearranging
//         by dragging and Delete on. A header click sorts (the direction
//         alternates); the field above the list shows only the items whose
//         name contains its text. Prints items=, rows=, checked=, sorts=,
//         deletions=, rearranged= and filter=.
#include "demo_controls.h"

#include "controls/VirtualListView.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

using namespace tally;
using namespace tally::demo;

namespace {

// Fills a virtual list with generated rows and reports what the user did to it. The page first
// creates the columns, then adds the rows in one update block, and only then attaches the event
// handlers, so filling the list is not counted. The handlers raise shared counters and renew a
// status line, while the field above the list drives its filter. At exit the counters are printed
// together with values read from the list itself.
constexpr int32_t kDefaultRows = 1000;
constexpr int32_t kMaxRows = 10000000;  // a bound for the argument, not for the list

struct TListDemoCounts {
  int Sorts = 0;
  int Deletions = 0;
  int Rearranged = 0;
};

int32_t CheckedCount(const TVirtualListViewCore& AList) {
  int32_t count = 0;
  // Walks the whole item list on each call, so with millions of rows a status update costs a full
  // pass.
  for (const TVirtualListViewItem& item : AList.Items()) count += item.Checked ? 1 : 0;
  return count;
}

void ListPage(TDemoContext& AContext) {
  bool ok = false;
  int32_t rows = DemoArg(AContext, QStringLiteral("--rows"), QString::number(kDefaultRows)).toInt(&ok);
  // Text, a negative number or one too large for an int gives 1000 rows; 0 is kept and gives an
  // empty list.
  if (!ok || rows < 0) rows = kDefaultRows;
  rows = std::min(rows, kMaxRows);

  QWidget* window = AContext.Window;
  window->resize(900, 600);
  auto* layout = new QVBoxLayout(window);
  auto* filter = new QLineEdit(window);
  filter->setPlaceholderText(QStringLiteral("Filter: name contains"));
  layout->addWidget(filter);
  auto* list = new TVirtualListView(window);
  layout->addWidget(list, 1);
  auto* status = new QLabel(window);
  layout->addWidget(status);

  list->AddColumn(vlvColCustomStr, 0, "Name", 220, 1);
  list->AddColumn(vlvColCustomStr, 1, "Group", 120, 2, taLeftJustify, vlvEditNone,
                  vlvFormatShowOption, {"a = Audio", "p = Pictures", "d = Documents"});
  list->AddColumn(vlvColCustomInt, 0, "Size", 120, 3, taRightJustify, vlvEditNone,
                  vlvFormatBytesToBestUnit);
  list->AddColumn(vlvColCustomInt, 1, "Duration", 100, 4, taRightJustify, vlvEditNone,
                  vlvFormatSecToMSorHMS);
  list->AddColumn(vlvColCustomInt, 2, "Share", 100, 5, taRightJustify, vlvEditNone,
                  vlvFormat100To1Percent);
  list->SetCheckboxes(true);
  list->SetMultiSelect(true);
  list->SetAllowItemRearranging(true);
  list->SetAllowDelKey(true);

  static const char* const kGroups[] = {"a", "p", "d"};
  // Must be paired with EndUpdate after the loop.
  list->BeginUpdate();
  char name[40];
  for (int32_t i = 0; i < rows; ++i) {
    // The product wraps at 32 bits, which scatters the values but keeps them the same on each run.
    // For i = 1 the key is 2654435761, so the name is "Item 0000001-5761", the duration 5761 and
    // the share 344; for i = 0 all numbers are 0.
    const uint32_t key = static_cast<uint32_t>(i) * 2654435761u;
    std::snprintf(name, sizeof(name), "Item %07d-%04u", i, key % 10000u);
    const int32_t index = list->AddItem(i % 3 == 0, i, name, kGroups[i % 3]);
    TVirtualListViewItem* item = list->ItemAt(index);
    // The index into Numbers matches the second argument of the vlvColCustomInt columns above: 0
    // size, 1 duration, 2 share.
    item->Numbers[0] = static_cast<int64_t>(key % 5000000000u);
    item->Numbers[1] = static_cast<int64_t>(key % 10000u);
    item->Numbers[2] = static_cast<int64_t>(key % 10001u);
    // The two marks are independent: rows 0, 77 and 154 are both blue and bold.
    if (i % 7 == 0) item->FontColor = RGBToColor(0, 0, 160);
    if (i % 11 == 0) item->FontStyle = vlvFontBold;
  }
  list->EndUpdate();

  auto counts = std::make_shared<TListDemoCounts>();
  auto updateStatus = [list, status] {
    status->setText(QStringLiteral("%1 items, %2 shown, %3 checked")
                        .arg(list->ItemCount())
                        .arg(list->RowCount())
                        .arg(CheckedCount(*list)));
  };
  // No status update here, since sorting changes none of the three numbers shown.
  list->OnSortingDone = [counts](TVirtualListViewCore&) { ++counts->Sorts; };
  list->OnDeletionDone = [counts, updateStatus](TVirtualListViewCore&) {
    ++counts->Deletions;
    updateStatus();
  };
  list->OnRearrangingDone = [counts](TVirtualListViewCore&) { ++counts->Rearranged; };
  list->OnCheckItem = [updateStatus](TVirtualListViewCore&, int32_t, bool, int32_t, int32_t) {
    updateStatus();
  };
  QObject::connect(filter, &QLineEdit::textChanged, list, [list, updateStatus](const QString& AText) {
    // The rule is replaced before the filter is switched or applied, so both work with the new
    // text. Typing "ab" switches the filter on at "a" and applies it again at "b"; clearing the
    // field switches it off.
    list->FilterRules = {{vlvColCustomStr, 0, AText.toStdString(), 0, vlvFilterContains, 0, 0}};
    if (AText.isEmpty()) {
      list->SetFilterOn(false);
    } else if (list->FilterOn()) {
      list->ApplyFilter();
    } else {
      list->SetFilterOn(true);
    }
    updateStatus();
  });
  updateStatus();
  list->setFocus();

  AContext.OnState = [list, filter, counts](TDemoState& AState) {
    AState.emplace_back("items", std::to_string(list->ItemCount()));
    AState.emplace_back("rows", std::to_string(list->RowCount()));
    AState.emplace_back("checked", std::to_string(CheckedCount(*list)));
    AState.emplace_back("sorts", std::to_string(counts->Sorts));
    AState.emplace_back("deletions", std::to_string(counts->Deletions));
    AState.emplace_back("rearranged", std::to_string(counts->Rearranged));
    AState.emplace_back("filter", filter->text().toStdString());
    // front() is undefined on an empty list, so the count is checked first; with --rows 0 or after
    // deleting everything the value is empty.
    AState.emplace_back("first", list->ItemCount() > 0 ? list->Items().front().Texts[0] : "");
  };
}

TALLY_DEMO_PAGE("list", ListPage);

}  // namespace
