// demo_controls pages of the settings container:
//   settings  [--load FILE] [--save FILE] [--quit] a settings container with
//             a label tab "General" and the check-box tabs "Column name",
//             "Structure", "Order" and "Text", all inactive and closed by
//             default. --load reads FILE into it before the controls are
//             built; --save writes it to FILE when the page ends. With
//             --quit the page ends at once, without showing its window.
//             Prints loaded=, saved=, every tab's <section>.active and
//             <section>.open and every stored value as <section>.<key>=.
#include "demo_controls.h"

#include "controls/SettingsContainer.h"
#include "core/QKLDocINI.h"

#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace tally;
using namespace tally::demo;

namespace {

void Declare(TSettingsContainer& ASC) {
  const int32_t general = ASC.AddTab("General", "general", -1, false, false, scTabTypeLabel);
  ASC.AddEdit(general, "path_max_len", "65");
  ASC.AddCheckBox(general, "x", true);

  const int32_t columnName = ASC.AddTab("Column name", "column_name", -1, false, false, scTabTypeCheckBox);
  ASC.AddCheckBox(columnName, "x", true);
  ASC.AddEdit(columnName, "len", " 65");

  const int32_t structure = ASC.AddTab("Structure", "structure", -1, false, false, scTabTypeCheckBox);
  const int32_t format = ASC.AddRadioGroup(structure, "format", 0);
  ASC.AddRadioButton(structure, format, 0, "flat", -1, "Flat");
  ASC.AddRadioButton(structure, format, 1, "tree", -1, "Tree");
  ASC.AddRadioButton(structure, format, 2, "grouped", -1, "Grouped");

  const int32_t order = ASC.AddTab("Order", "order", -1, false, false, scTabTypeCheckBox);
  const int32_t list = ASC.AddOrderedIDList(order, "order", false);
  ASC.AddOrderedIDListItem(order, list, 1, "a", -1, "A");
  ASC.AddOrderedIDListItem(order, list, 2, "b", -1, "B");
  ASC.AddOrderedIDListItem(order, list, 3, "c", -1, "C");

  const int32_t text = ASC.AddTab("Text", "text", -1, false, false, scTabTypeCheckBox);
  ASC.AddCodePageComboBox(text, "codepage", 65001, -1);
}

void State(const TSettingsContainer& ASC, TDemoState& AState) {
  for (const TSettingsContainerTab& tab : ASC.Tabs()) {
    AState.emplace_back(tab.INISection + ".active", BoolToStr01(tab.TabActive));
    AState.emplace_back(tab.INISection + ".open", BoolToStr01(tab.TabOpen));
  }
  const TSettingsContainerControls& records = ASC.Controls();
  for (size_t id = 0; id < records.size(); ++id) {
    const TSettingsContainerControl& record = records[id];
    if (!record.InUse || !record.Stored || record.INIKey.empty()) continue;
    const std::string key = ASC.Tab(record.TabIndex).INISection + "." + record.INIKey;
    const auto controlId = static_cast<int32_t>(id);
    AState.emplace_back(key, IsSettingsContainerOrderedList(record.Kind) ? ASC.OrderToText(controlId)
                                                                         : record.ValueText);
    AState.emplace_back(key + ".int", std::to_string(record.ValueInt));
  }
}

void SettingsPage(TDemoContext& AContext) {
  auto* layout = new QVBoxLayout(AContext.Window);
  auto* sc = new TSettingsContainer(AContext.Window);
  layout->addWidget(sc);
  AContext.Window->resize(420, 360);
  Declare(*sc);

  auto loaded = std::make_shared<std::string>("none");
  const std::string loadPath = DemoArg(AContext, QStringLiteral("--load")).toStdString();
  if (!loadPath.empty()) {
    TDocINI document;
    const bool ok = document.LoadFromFile(loadPath);
    *loaded = ok ? "1" : "0";
    if (ok) sc->LoadFromINI(document);  // a missing or unreadable file changes nothing
  }
  sc->CreateControls();

  const std::string savePath = DemoArg(AContext, QStringLiteral("--save")).toStdString();
  AContext.OnState = [sc, loaded, savePath](TDemoState& AState) {
    std::string saved = "none";
    if (!savePath.empty()) {
      TDocINI document;
      sc->SaveToINI(document);
      saved = document.SaveToFile(savePath) ? "1" : "0";
    }
    AState.emplace_back("loaded", *loaded);
    AState.emplace_back("saved", saved);
    State(*sc, AState);
  };

  if (AContext.Args.contains(QStringLiteral("--quit"))) {
    AContext.Window->setAttribute(Qt::WA_DontShowOnScreen);
    QTimer::singleShot(0, AContext.Window, AContext.Quit);
  }
}

}  // namespace

TALLY_DEMO_PAGE("settings", SettingsPage);
