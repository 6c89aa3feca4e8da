// demo_controls pages of the panels and the columns dialog:
//   columns     the columns dialog over twelve sample columns, opened at
//               start (and again with the button); OK prints
//               layout=INDEX:0|1,... at once and at the end.
//   savetarget  the language-bound save-target panel with a profile switch
//               [--lang N]; the end prints its INI section's keys.
//   splitter    [--behavior proportional|fixeda|fixedb|middle|third1|third2]
//               a 405 x 200 window that is one horizontal splitter panel;
//               after the first layout it calls SetPositionInt(5000) and
//               prints total= first= second= splitter= ratio_int= on one
//               line, and again at the end.
#include "demo_controls.h"

#include "controls/QKLFileListViewColumnsDialog.h"
#include "controls/SaveSettingsContainerSpr.h"
#include "controls/SplitterPanel.h"
#include "core/QKLDocINI.h"
#include "lang/SprResGlobal.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <string>

using namespace tally;
using namespace tally::demo;

namespace {

// Holds three demo pages, for a columns dialog, a save-target panel and a splitter, together with
// the sample data source behind the dialog. The source answers by column index, 0 to 11, and the
// page keeps the last accepted layout in a shared vector that seeds the next opening. The other
// two pages read an option from the arguments, set up one panel and report from that live panel.
// Zero-delay timers put off the dialog and the first splitter measurement until the event loop
// runs, after the page function has returned.
class TSampleColumns : public TFileListViewColumnsDialogSource {
 public:
  int32_t ColumnCount() const override { return 12; }
  // Splits the captions below into two groups: 0 to 5, "Name" to "Folder", are type 0, and 6 to
  // 11, "Width" to "MD5", are type 1.
  int32_t ColumnType(int32_t AIndex) const override { return AIndex < 6 ? 0 : 1; }
  std::string ColumnCaption(int32_t AIndex) const override {
    // AIndex must lie within 0 to 11, as there is no range check. A new column needs a name here
    // and a change to the 12 in ColumnCount and in DefaultColumnLayout.
    static const char* const names[] = {"Name", "Extension", "Size", "Date", "Path", "Folder",
                                        "Width", "Height", "Duration", "Artist", "Title", "MD5"};
    return names[AIndex];
  }
  std::string ColumnTypeGroupName(int32_t AColumnType) const override {
    return AColumnType == 0 ? "File" : "Properties";
  }
  TFileListViewColumnsDialogVisArray DefaultColumnLayout() const override {
    TFileListViewColumnsDialogVisArray layout;
    for (int32_t i = 0; i < 12; ++i) layout.push_back({i, i < 4});
    return layout;
  }
};

std::string LayoutText(const TFileListViewColumnsDialogVisArray& ALayout) {
  std::string text;
  for (const auto& entry : ALayout) {
    if (!text.empty()) text += ",";
    // Entries keep their order in the vector, so {2, visible} followed by {0, hidden} gives
    // "2:1,0:0". An empty layout gives an empty text.
    text += std::to_string(entry.ColumnIndex) + ":" + (entry.Visible ? "1" : "0");
  }
  return text;
}

void ColumnsPage(TDemoContext& AContext) {
  auto source = std::make_shared<TSampleColumns>();
  auto dialog = std::make_shared<TFileListViewColumnsDialog>(*source);
  auto layout = std::make_shared<TFileListViewColumnsDialogVisArray>(source->DefaultColumnLayout());
  auto* box = new QVBoxLayout(AContext.Window);
  auto* button = new QPushButton("Columns...", AContext.Window);
  box->addWidget(button);
  auto run = [dialog, layout] {
    dialog->SetColumnInfo(*layout);
    // Any other result returns before the assignment, so a cancelled dialog leaves the stored
    // layout as it was.
    if (dialog->Execute() != kColumnsDialogResultOk) return;
    *layout = dialog->GetColumnVisibility();
    std::printf("layout=%s\n", LayoutText(*layout).c_str());
    // Output to a pipe is usually buffered in blocks; the flush makes the line visible while the
    // page is still running.
    std::fflush(stdout);
  };
  QObject::connect(button, &QPushButton::clicked, button, run);
  // Execute does not return before the dialog has a result. Calling it directly here would hold up
  // the OnState assignment below.
  QTimer::singleShot(0, button, run);
  // source is not read in the body. It is captured to stay alive after this function returns,
  // because the dialog was built on a reference to it.
  AContext.OnState = [source, dialog, layout](TDemoState& AState) {
    AState.emplace_back("layout", LayoutText(*layout));
  };
}

void SaveTargetPage(TDemoContext& AContext) {
  auto* box = new QVBoxLayout(AContext.Window);
  auto* profiles = new QComboBox(AContext.Window);
  // The order must match TSaveSettingsContainerStorageProfile, since the chosen index is cast to
  // it.
  for (const char* name : {"spCustom", "spImgDefFromFile", "spImgDefNew", "spImgAllFromFile",
                           "spImgAllNew", "spTextDefFromFile", "spTextDefNew",
                           "spTextAndImgDefFromFile", "spTextAndImgDefNew"})
    profiles->addItem(name);
  auto* panel = new TSaveSettingsContainerSpr(AContext.Window);
  panel->SetCaptionFormatSpr(capFormatAndFileExt);
  const int language = DemoArg(AContext, "--lang", "0").toInt();
  LoadLanguage(language);
  panel->SetLanguage(language);
  auto* changes = new QLabel("changes=0", AContext.Window);
  auto count = std::make_shared<int>(0);
  // Installed after SetLanguage, so changes raised during the setup are not counted.
  panel->OnChange = [changes, count](TSaveSettingsContainer&) {
    changes->setText(QString("changes=%1").arg(++*count));
  };
  // activated fires on the user's choice only, and also when the current entry is picked again, so
  // a profile can be applied twice in a row.
  QObject::connect(profiles, &QComboBox::activated, panel, [panel](int AIndex) {
    panel->SetStorageProfile(static_cast<TSaveSettingsContainerStorageProfile>(AIndex));
    panel->SetLanguage(panel->Language());
  });
  box->addWidget(profiles);
  box->addWidget(panel, 1);
  box->addWidget(changes);
  AContext.Window->resize(360, 300);
  AContext.OnState = [panel, count](TDemoState& AState) {
    // The panel is saved to a document in memory and read back from it. A key the panel did not
    // write is left out of the report.
    TDocINI ini;
    panel->SaveToINI(ini, "savetarget");
    for (const char* key : {"folder", "name", "format", "overwrite_file", "delete_original_file",
                            "open_file_after_creating"}) {
      std::string value;
      if (ini.TryReadString("savetarget", key, value)) AState.emplace_back(key, value);
    }
    AState.emplace_back("changes", std::to_string(*count));
  };
}

void SplitterPage(TDemoContext& AContext) {
  const QString behavior = DemoArg(AContext, "--behavior", "proportional");
  static const std::pair<const char*, TSplitterPanelResizeBehavior> rules[] = {
      {"proportional", rbProportional}, {"fixeda", rbFixedSideA}, {"fixedb", rbFixedSideB},
      {"middle", rbMiddle},             {"third1", rbThirdOne},   {"third2", rbThirdTwo}};
  auto* box = new QVBoxLayout(AContext.Window);
  box->setContentsMargins(0, 0, 0, 0);
  auto* panel = new TSplitterPanel(AContext.Window);
  panel->SetSplitterStyle(ssStyleDots);
  // A name that matches none of the rules leaves the panel's default behavior in place.
  for (const auto& [name, rule] : rules)
    if (behavior == name) panel->SetResizeBehavior(rule);
  for (TSplitterPanelSide* side : {panel->SideA(), panel->SideB()}) {
    // The sides get no layout here, so the label is a plain child placed by move.
    auto* label = new QLabel(side == panel->SideA() ? "A" : "B", side);
    label->move(10, 10);
    side->setAutoFillBackground(true);
  }
  box->addWidget(panel);
  AContext.Window->resize(405, 200);
  auto line = [panel] {
    const QList<int> sizes = panel->Splitter()->sizes();
    const int first = sizes.value(0);
    // The text starts with the bare width because both callers supply the name "total" themselves.
    // value() gives 0 for a missing size, and handle(1) is the bar between the two sides, as
    // QSplitter keeps handle 0 hidden.
    return std::to_string(panel->width()) + " first=" + std::to_string(first) +
           " second=" + std::to_string(sizes.value(1)) + " splitter=" + std::to_string(panel->Splitter()->handle(1)->x()) +
           " ratio_int=" + std::to_string(panel->GetPositionInt());
  };
  QTimer::singleShot(0, panel, [panel, line] {
    panel->SetPositionInt(5000);
    std::printf("total=%s\n", line().c_str());
    std::fflush(stdout);
  });
  AContext.OnState = [line](TDemoState& AState) { AState.emplace_back("total", line()); };
}

}  // namespace

TALLY_DEMO_PAGE("columns", ColumnsPage);
TALLY_DEMO_PAGE("savetarget", SaveTargetPage);
TALLY_DEMO_PAGE("splitter", SplitterPage);
